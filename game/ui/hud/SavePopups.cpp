#include "SavePopups.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "AssetFolderTable.h"
#include "ControlStates.h"
#include "GameDataFile.h"
#include "GameServices.h"
#include "InGameRoot.h"
#include "PaneHost.h"
#include "PanelLines.h"
#include "SavedHeaderList.h"
#include "TextFit.h"
#include "gbuiBasicControl.h"
#include "gbuiLib.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiScrollbar.h"
#include "gbuiSimpleEditBox.h"
#include "platform/win32/Window.h"

namespace {

constexpr int32_t kSaveMenuPane = 36;
constexpr int32_t kClickSound = 3;
// A placed panel's depth in front of its backdrop.
constexpr float kPanelDepth = -1.0f;

GamePane* MakeSavePopup(const PaneTableEntry&) { return new LayoutPopupSaveGame(); }
GamePane* MakeSaveErrorPopup(const PaneTableEntry&) { return new SaveGameErrorPopup(); }

// A save the player did not ask for (the autosave) failed: the save's
// error pop-up tells it over whatever is shown, the turn going on.
void ShowSaveFailure(const std::string& text)
{
    PaneHostScreen* host = PaneHostScreen::GetCurrent();
    auto* popup = dynamic_cast<SaveGameErrorPopup*>(host ? host->GetPaneByNumber(SaveGameErrorPopup::kPaneNumber)
                                                          : nullptr);
    if (!popup)
        return;
    popup->SetText(text + ".");
    // Shown again when it already was: the text is the new failure's.
    if (host->IsPaneShown(SaveGameErrorPopup::kPaneNumber))
        popup->OnLayoutShown();
    host->ShowPane(true, SaveGameErrorPopup::kPaneNumber);
}

const bool g_savePopupsRegistered = [] {
    PaneHostScreen::SetPaneMaker(LayoutPopupSaveGame::kPaneNumber, MakeSavePopup);
    PaneHostScreen::SetPaneMaker(SaveGameErrorPopup::kPaneNumber, MakeSaveErrorPopup);
    InGameRoot::SetSaveFailureShower(ShowSaveFailure);
    return true;
}();

void ShowSavePane(bool show, int32_t number)
{
    if (PaneHostScreen* host = PaneHostScreen::GetCurrent())
        host->ShowPane(show, number);
}

void PlaySaveClick(const gbuiEvent& event)
{
    GameServices* services = GetGameServices();
    if (event.m_code == 1 && services)
        services->PlaySoundKey(kClickSound);
}

// Makes the panel a child of the root placed at (x, y) and shows the root.
void PlacePanel(gbuiGUIPartition& layout, gbuiBasicControl* panel, float x, float y)
{
    gbuiBasicControl* root = layout.GetRootControl();
    if (!root || !panel)
        return;
    // The layout showed the panel on its own: it leaves the window order and
    // the depth it had there, or it would be drawn over pop-ups shown later.
    if (gbuiLib::Exists())
        gbuiLib::Get()->RemoveRootControl(panel);
    panel->SetParent(root);
    panel->SetPositionXYZ(x, y, kPanelDepth, false);
    root->Show(false);
}

// The title's text, written smaller when it is long, and cut at a word
// only when even that does not fit.
void SetTitleText(gbuiGUIPartition& layout, const std::string& text)
{
    gbuiBasicControl* title = layout.GetControlById(LayoutPopupSaveGame::kTitleId);
    if (!title)
        return;
    title->SetText(text.c_str());
    ShrinkToWidth(*title, 0.6f);
    if (!TextFitsWidth(*title))
        CutToWidth(*title, text);
}

}  // namespace

bool LayoutPopupSaveGame::IsValidName(const std::string& name)
{
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f || std::string(kForbidden).find(static_cast<char>(c)) != std::string::npos)
            return false;
    }
    return true;
}

size_t LayoutPopupSaveGame::LongestName()
{
    // The saves folder's own limit, or the game folder's before it is made.
    AssetFolderTable& folders = AssetFolderTable::Instance();
    folders.Push(kAssetSaves);
    std::string folder = folders.GetCurrentPath();
    folders.Pop(1);
    std::replace(folder.begin(), folder.end(), '\\', '/');
    long limit = -1;
    for (const std::string& place : {folder, std::string(".")}) {
        if (!place.empty() && (limit = ::pathconf(place.c_str(), _PC_NAME_MAX)) > 0)
            break;
    }
    const size_t whole = limit > 0 ? size_t(limit) : 255;
    const size_t extension = std::strlen(kExtension);
    return whole > extension ? whole - extension : 1;
}

std::string LayoutPopupSaveGame::NameRefusal(const std::string& name)
{
    if (!name.empty() && name[0] == '.')
        return "A save's name may not begin with a dot: the saved game would be a hidden file.";
    if (name.size() > LongestName())
        return "A save's name may be at most " + std::to_string(LongestName()) + " letters long.";
    return {};
}

bool LayoutPopupSaveGame::CreateLayout()
{
    (void)g_savePopupsRegistered;
    LoadLayout(kLayout, nullptr, true);
    AddBackdrop();
    gbuiBasicControl* panel = m_layout.GetControlById(kPanelId);
    if (m_layout.GetRootControl() && panel) {
        PlacePanel(m_layout, panel, (1.0f - panel->m_w) * 0.5f, 0.0325f);
        m_pkNameEdit = m_layout.GetControlById(kNameId);
        // The box drops a letter outside A to Z; the title says so.
        if (m_pkNameEdit)
            m_pkNameEdit->EnableEvent(GBUI_EV_CHAR);
    }
    // A save picked in the list gives its name.
    RaiseListEventsUnderItsId(m_layout.GetControlById(kListId), {kSelectionChanged});
    if (gbuiBasicControl* title = m_layout.GetControlById(kTitleId))
        title->SetText(kTitle);
    if (gbuiBasicControl* cancel = m_layout.GetControlById(kCancelId))
        cancel->SetText("Cancel");
    if (gbuiBasicControl* save = m_layout.GetControlById(kSaveId))
        save->SetText("Save");
    if (gbuiBasicControl* root = m_layout.GetRootControl())
        root->Hide(false);
    return true;
}

void LayoutPopupSaveGame::SetCloseWindowAfterSave(HWND window)
{
    m_hWindowToClose = window;
    m_bReturnToMenu = false;
}

void LayoutPopupSaveGame::SetReturnToMenuAfterSave()
{
    m_bReturnToMenu = true;
    m_hWindowToClose = nullptr;
}

void LayoutPopupSaveGame::OnLayoutShown()
{
    EndQuestion();
    FillSaveList();
    // The box stops at the longest name the folder can save.
    if (auto* edit = dynamic_cast<gbuiSimpleEditBox*>(m_pkNameEdit)) {
        edit->m_maxStrLen = uint32_t(LongestName());
        edit->ClampToMaxLength();
    }
    ActivateOnOpen(m_layout, m_pkNameEdit);
}

void LayoutPopupSaveGame::FillSaveList()
{
    namespace fs = std::filesystem;
    AssetFolderTable& folders = AssetFolderTable::Instance();
    folders.Push(kAssetSaves);
    std::string folder = folders.GetCurrentPath();
    folders.Pop(1);
    std::replace(folder.begin(), folder.end(), '\\', '/');
    auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(m_layout.GetControlById(kListId));
    if (list)
        list->RemoveAllStrings();
    // The paths follow the list's rows.
    m_kSavePaths.clear();
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error) && it->path().extension() == kExtension)
            files.push_back(it->path());
    }
    // Without regard to case, as the load screen shows them; names that
    // differ only in case keep their byte order.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return SaveNameLess(a.stem().string(), b.stem().string());
    });
    for (const fs::path& file : files) {
        GameDataHeader header;
        if (header.ReadFromFile(file.string()) == 0)
            continue;
        m_kSavePaths.push_back(file.string());
        // A name longer than its row ends with "..." at its edge.
        if (list)
            AddCutString(*list, file.stem().string());
    }
    if (gbuiBasicControl* root = m_layout.GetRootControl())
        root->Show(false);
    // The row lit is the save the box names, or none: the two agree.
    ChooseTypedRow();
    // The wheel scrolls the list; a list that fits has no bar to take it.
    if (list && list->GetVerticalScrollbar() && list->GetVerticalScrollbar()->GetThumb())
        list->GetVerticalScrollbar()->GetThumb()->SetFocus();
}

void LayoutPopupSaveGame::ChooseTypedRow()
{
    auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(m_layout.GetControlById(kListId));
    if (!list)
        return;
    const std::string typed = m_pkNameEdit && m_pkNameEdit->GetText() ? m_pkNameEdit->GetText() : "";
    int32_t row = -1;
    for (size_t i = 0; i < m_kSavePaths.size(); ++i) {
        if (std::filesystem::path(m_kSavePaths[i]).stem().string() == typed) {
            row = static_cast<int32_t>(i);
            break;
        }
    }
    const int32_t lit = list->GetSelectedIndex();
    if (row < 0) {
        if (lit >= 0) {
            gbuiBasicControl* rows = list->GetInternalList();
            const bool sends = rows && rows->IsEventEnabled(GBUI_EV_SELECTION_CHANGED);
            if (sends)
                rows->DisableEvent(GBUI_EV_SELECTION_CHANGED);
            list->SetSelectedIndex(lit, false, true);
            if (sends)
                rows->EnableEvent(GBUI_EV_SELECTION_CHANGED);
        }
        return;
    }
    SelectListRowQuietly(*list, row);
    ScrollRowIntoView(*list, row);
}

void LayoutPopupSaveGame::AskReplace(const std::string& name)
{
    m_sReplacing = name;
    SetTitleText(m_layout, kReplaceQuestion + ("\"" + name + "\"?"));
    if (gbuiBasicControl* save = m_layout.GetControlById(kSaveId)) {
        save->SetText(kYes);
        save->Activate();
    }
    if (gbuiBasicControl* cancel = m_layout.GetControlById(kCancelId))
        cancel->SetText(kNo);
}

void LayoutPopupSaveGame::EndQuestion()
{
    const bool asked = !m_sReplacing.empty();
    m_sReplacing.clear();
    SetTitleText(m_layout, kTitle);
    if (gbuiBasicControl* cancel = m_layout.GetControlById(kCancelId))
        cancel->SetText("Cancel");
    if (gbuiBasicControl* save = m_layout.GetControlById(kSaveId))
        save->SetText("Save");
    if (asked && m_pkNameEdit)
        m_pkNameEdit->Activate();
}

void LayoutPopupSaveGame::AfterSave()
{
    if (m_hWindowToClose) {
        DestroyWindow(m_hWindowToClose);
        return;
    }
    ShowSavePane(false, kSaveMenuPane);
    ShowSavePane(false, kPaneNumber);
    m_hWindowToClose = nullptr;
    if (m_bReturnToMenu) {
        m_bReturnToMenu = false;
        if (GameServices* services = GetGameServices())
            services->ReturnToMainMenu();
    }
}

bool LayoutPopupSaveGame::OnCommand(const gbuiEvent& event)
{
    PlaySaveClick(event);
    const int32_t id = event.m_controlId;
    // A character's byte comes signed: one past 126 is a letter of another
    // alphabet, which no save name holds.
    if (event.m_code == GBUI_EV_CHAR && id == kNameId) {
        // A name changed while asked: the question was about another.
        if (!m_sReplacing.empty())
            EndQuestion();
        if (event.m_arg1 < 0 || event.m_arg1 > 126) {
            SetTitleText(m_layout, kLettersOnly);
        }
        return true;
    }
    if (event.m_code == kSelectionChanged && id == kListId) {
        auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(m_layout.GetControlById(kListId));
        if (list && m_pkNameEdit && list->GetSelectedIndex() >= 0)
            m_pkNameEdit->SetText(list->GetSelectedString().c_str());
        if (!m_sReplacing.empty())
            EndQuestion();
        return true;
    }
    if (event.m_code != 1)
        return true;
    if (id == kCancelId && !m_sReplacing.empty()) {
        // No: back to the box, the name kept.
        EndQuestion();
        return false;
    }
    if (id == kCancelId) {
        ShowSavePane(false, kPaneNumber);
        m_bReturnToMenu = false;
        m_hWindowToClose = nullptr;
        return false;
    }
    if (id != kSaveId)
        return true;
    const std::string name = m_pkNameEdit && m_pkNameEdit->GetText() ? m_pkNameEdit->GetText() : "";
    // An empty name saves nothing and says so in the pop-up's title line, the
    // pop-up staying open for the name and any request after the save kept.
    // Spaces alone are no name either.
    if (name.find_first_not_of(' ') == std::string::npos) {
        SetTitleText(m_layout, kNoName);
        // The keys go back to the name box, for the name asked for.
        if (m_pkNameEdit)
            m_pkNameEdit->Activate();
        return false;
    }
    // A name the saves folder cannot hold as one file is refused before
    // anything is written.
    GameServices* services = GetGameServices();
    const std::string refusal = NameRefusal(name);
    const bool valid = IsValidName(name) && refusal.empty();
    // A save already there is replaced only once the player says so.
    if (valid && m_sReplacing != name) {
        EndQuestion();
        AssetFolderTable& folders = AssetFolderTable::Instance();
        folders.Push(kAssetSaves);
        std::string folder = folders.GetCurrentPath();
        folders.Pop(1);
        std::replace(folder.begin(), folder.end(), '\\', '/');
        std::error_code error;
        if (std::filesystem::exists(std::filesystem::path(folder) / (name + kExtension), error)) {
            AskReplace(name);
            return false;
        }
    }
    std::string why;
    const bool saved = valid && services && services->SaveGame((name + kExtension).c_str(), &why);
    EndQuestion();
    if (saved) {
        AfterSave();
        return false;
    }
    PaneHostScreen* host = PaneHostScreen::GetCurrent();
    if (auto* popup = dynamic_cast<SaveGameErrorPopup*>(host ? host->GetPaneByNumber(SaveGameErrorPopup::kPaneNumber)
                                                             : nullptr)) {
        if (valid)
            popup->SetFailure(why);
        else if (IsValidName(name))
            popup->SetRefusal(refusal);
        else
            popup->SetMessage(name);
    }
    ShowSavePane(true, SaveGameErrorPopup::kPaneNumber);
    return false;
}

bool SaveGameErrorPopup::CreateLayout()
{
    (void)g_savePopupsRegistered;
    LoadLayout(kLayout, nullptr, true);
    AddBackdrop();
    gbuiBasicControl* panel = m_layout.GetControlById(kPanelId);
    gbuiBasicControl* width = m_layout.GetControlById(kWidthId);
    if (m_layout.GetRootControl() && panel && width)
        PlacePanel(m_layout, panel, (1.0f - width->m_w) * 0.5f - 0.0375f, 0.26f);
    if (gbuiBasicControl* ok = m_layout.GetControlById(kOkId))
        ok->SetText("OK");
    return Show();
}

void SaveGameErrorPopup::OnLayoutShown()
{
    if (gbuiBasicControl* text = m_layout.GetControlById(kMessageId)) {
        text->SetText(m_sMessage.c_str());
        // Why a save failed takes more than one line: it wraps at words
        // inside the panel.
        text->SetWordWrapWidth(BoxWrapWidth(*text, text->m_w));
    }
}

void SaveGameErrorPopup::SetMessage(const std::string& name)
{
    m_sMessage = kSentence;
    for (const char* c = LayoutPopupSaveGame::kForbidden; *c; ++c) {
        if (name.find(*c) != std::string::npos)
            m_sMessage += *c;
    }
    // A control character cannot be shown as itself.
    std::string controls;
    for (unsigned char c : name) {
        char shown[8];
        std::snprintf(shown, sizeof shown, "\\x%02x", c);
        if ((c < 0x20 || c == 0x7f) && controls.find(shown) == std::string::npos)
            controls += shown;
    }
    m_sMessage += controls;
}

void SaveGameErrorPopup::SetFailure(const std::string& why)
{
    m_sMessage = kNotSaved + (why.empty() ? std::string("the file could not be written") : why) + ".";
}

void SaveGameErrorPopup::SetRefusal(const std::string& sentence) { m_sMessage = sentence; }

void SaveGameErrorPopup::SetText(const std::string& text) { m_sMessage = text; }

bool SaveGameErrorPopup::OnCommand(const gbuiEvent& event)
{
    PlaySaveClick(event);
    if (event.m_code == 1 && event.m_controlId == kOkId) {
        ShowSavePane(false, kPaneNumber);
        return false;
    }
    return true;
}
