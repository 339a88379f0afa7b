#include "SavedHeaderList.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "AssetFolderTable.h"
#include "ControlStates.h"
#include "GameData.h"
#include "GameDataFile.h"
#include "GameServices.h"
#include "Phase.h"
#include "ScreenRect.h"
#include "TextFit.h"
#include "platform/crt/RegularFile.h"
#include "gbuiAutoScrollPanel.h"
#include "gbuiBasicControl.h"
#include "gbuiBatch.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiScrollbar.h"
#include "gbuiStatic.h"
#include "platform/win32/FileSearch.h"
#include "platform/win32/Path.h"

namespace {

// Bytes read from the start of each listed file: a page holds a usual
// saved game's header; a longer one is read again this far, then whole.
constexpr size_t kSavedHeaderStartBytes = 4096;
constexpr size_t kSavedHeaderLongStartBytes = 65536;

// Reads the header at the start of the file at `path`, which the folder
// search has just found to be a regular file, through `start` (a buffer
// kept for the next file); false when the file holds none.
bool ReadSavedHeaderStart(const std::string& path, std::vector<uint8_t>& start, GameDataHeader& header)
{
    for (const size_t want : {kSavedHeaderStartBytes, kSavedHeaderLongStartBytes}) {
        if (start.size() < want)
            start.resize(want);
        const int64_t got = ReadFoundFileStart(path.c_str(), start.data(), want);
        if (got > 0 && header.ReadFromBytes(start.data(), static_cast<size_t>(got)) != 0)
            return true;
        // A file shorter than the read holds nothing more.
        if (got < static_cast<int64_t>(want))
            break;
    }
    // Any other form the full reader knows.
    return header.ReadFromFile(path) != 0;
}

std::string SavedHeaderText(const char* id)
{
    GameServices* services = GetGameServices();
    return services ? services->GetLocalizedString(id) : std::string();
}

// The name without its extension.
std::string SavedHeaderStem(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

bool SaveNameLess(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int x = std::tolower(static_cast<unsigned char>(a[i]));
        const int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

std::vector<SavedHeaderEntry> ReadSavedHeaders(const std::string& folder, const char* pattern)
{
    std::vector<SavedHeaderEntry> entries;
    // The header reader takes a real path: the folder is found once, and the
    // names come from the folder as they are.
    std::error_code error;
    const auto realFolder = platform::PathResolver(std::filesystem::current_path(error)).Resolve(folder);
    if (error || !realFolder)
        return entries;
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((folder + pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return entries;
    std::string realPath = realFolder->string();
    if (realPath.empty() || realPath.back() != '/')
        realPath += '/';
    const size_t realFolderLength = realPath.size();
    // One buffer for the start of every file.
    std::vector<uint8_t> start;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == ".." ||
            (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)))
            continue;
        const std::string path = folder + name;
        realPath.resize(realFolderLength);
        realPath += name;
        auto header = std::make_unique<GameDataHeader>();
        if (!ReadSavedHeaderStart(realPath, start, *header))
            continue;
        SavedHeaderEntry entry;
        entry.path = path;
        entry.header = std::move(header);
        entry.writeHigh = found.ftLastWriteTime.dwHighDateTime;
        entry.writeLow = found.ftLastWriteTime.dwLowDateTime;
        entries.push_back(std::move(entry));
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return entries;
}

int32_t NewestSavedHeader(const std::vector<SavedHeaderEntry>& entries, const char* skipName)
{
    int32_t newest = -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        const SavedHeaderEntry& e = entries[i];
        if (skipName) {
            const size_t slash = e.path.find_last_of("\\/");
            const std::string name = slash == std::string::npos ? e.path : e.path.substr(slash + 1);
            if (name == skipName)
                continue;
        }
        if (newest < 0) {
            newest = static_cast<int32_t>(i);
            continue;
        }
        const SavedHeaderEntry& best = entries[static_cast<size_t>(newest)];
        if (e.writeHigh > best.writeHigh || (e.writeHigh == best.writeHigh && e.writeLow > best.writeLow))
            newest = static_cast<int32_t>(i);
    }
    return newest < 0 ? 0 : newest;
}

std::vector<const VictoryCondition*> SelectedByPriority(const GameDataHeader& header)
{
    std::vector<const VictoryCondition*> chosen;
    for (const VictoryCondition* vc : header.m_victoryConditions) {
        if (vc && vc->selectedAsVC)
            chosen.push_back(vc);
    }
    std::stable_sort(chosen.begin(), chosen.end(), [](const VictoryCondition* a, const VictoryCondition* b) {
        return a->playerPriority < b->playerPriority;
    });
    return chosen;
}

SavedHeaderListPane::~SavedHeaderListPane()
{
    m_lines.clear();
    if (auto* panel = dynamic_cast<gbuiAutoScrollPanel*>(m_layout.GetControlById(kPanelId)))
        panel->SetContentSize(0.0f, false);
    m_layout.Clear();
}

void SavedHeaderListPane::HideAndDelete()
{
    m_entries.clear();
    m_selected = -1;
    GamePane::HideAndDelete();
}

bool SavedHeaderListPane::CreateList(const ListRules& rules)
{
    if (!LoadLayout(kLayout, kTextTable, true))
        return false;
    m_pkLoad = m_layout.GetControlById(kLoadId);
    m_pkList = dynamic_cast<gbuiScrollableListOfStrings*>(m_layout.GetControlById(kListId));
    if (m_pkList && GameData::GetCurrent()) {
        AssetFolderTable& folders = AssetFolderTable::Instance();
        folders.Push(rules.folder);
        const std::string folder = folders.GetCurrentPath();
        if (rules.loadEvents) {
            m_pkList->EnableEvent(4);
            m_pkList->EnableEvent(1);
        }
        // Both screens show the details of the row chosen: the list reports
        // each new choice, under the list's own id (its inner list and bars
        // come from the layout without it).
        m_pkList->SetId(kListId);
        m_pkList->EnableEvent(25);
        // The pointer on a row cut to its width shows the name whole.
        for (int32_t code : {int32_t{kHoverBegin}, int32_t{kHoverMove}, int32_t{kHoverEnd}})
            m_pkList->EnableEvent(code);
        m_pkList->RemoveAllStrings();
        m_entries = ReadSavedHeaders(folder, rules.pattern);
        if (rules.byName) {
            std::stable_sort(m_entries.begin(), m_entries.end(), [](const SavedHeaderEntry& a, const SavedHeaderEntry& b) {
                const auto stem = [](const std::string& path) {
                    const size_t slash = path.find_last_of("\\/");
                    return SavedHeaderStem(path.substr(slash == std::string::npos ? 0 : slash + 1));
                };
                return SaveNameLess(stem(a.path), stem(b.path));
            });
        }
        {
            gbuiBatch batch;
            m_pkList->ReserveStrings(m_entries.size());
            for (const SavedHeaderEntry& e : m_entries) {
                const size_t slash = e.path.find_last_of("\\/");
                m_pkList->AddString(
                    SavedHeaderStem(e.path.substr(slash == std::string::npos ? 0 : slash + 1)).c_str());
            }
        }
        // A name longer than a row ends with "..." at the row's edge, whole
        // in the row's tooltip; the list keeps it whole.
        for (int32_t row = 0; row < m_pkList->GetStringCount(); ++row) {
            if (gbuiStatic* item = m_pkList->GetItem(row))
                CutToWidth(*item, m_pkList->GetString(row));
        }
        // More rows than the list shows: a scroll bar with a thumb over the
        // track its picture draws, as the details have (the layout gives
        // the list none).
        auto* inner = m_pkList->GetInternalList();
        if (inner && inner->m_h > m_pkList->m_h && !m_pkList->GetVerticalScrollbar()) {
            BasicControlStyle* track = m_layout.FindStyleById(kBarStyle);
            BasicControlStyle* thumb = m_layout.FindStyleById(kThumbStyle);
            if (track && thumb) {
                m_pkList->SetVerticalScroller(ScreenRect(m_pkList->m_w - kBarWidth, m_pkList->m_w, 0.0f, m_pkList->m_h),
                                              track, thumb);
                m_pkList->UpdateScrollbars();
            }
        }
        if (!m_entries.empty()) {
            const int32_t row = NewestSavedHeader(m_entries, rules.skipName);
            m_pkList->SetSelectedIndex(row, true, true);
            // The row chosen in view, the rows below it too as far as they go.
            ScrollRowIntoView(*m_pkList, row);
        }
        folders.Pop(1);
    }
    if (m_pkList && m_pkList->GetInternalList() && m_pkList->GetStringCount() > kRowsBeforeContentHeight)
        m_pkList->SetContentSize(m_pkList->GetInternalList()->m_h * rules.contentFactor, true);
    ShowDetails();
    if (gbuiBasicControl* root = m_layout.GetRootControl())
        root->Show(false);
    if (m_pkList && m_pkList->GetVerticalScrollbar() && m_pkList->GetVerticalScrollbar()->GetThumb())
        m_pkList->GetVerticalScrollbar()->GetThumb()->SetFocus();
    return Show();
}

void SavedHeaderListPane::ShowDetails()
{
    if (m_pkLoad)
        m_pkLoad->Disable(true);
    if (m_pkList) {
        const int32_t index = m_pkList->GetSelectedIndex();
        if (index != m_selected && index < m_pkList->GetStringCount())
            m_selected = index;
    }
    const GameDataHeader* header = nullptr;
    if (m_selected >= 0 && static_cast<size_t>(m_selected) < m_entries.size())
        header = m_entries[static_cast<size_t>(m_selected)].header.get();
    std::string title, date, difficulty, heading;
    // Greyed, Load says why; live, it has its own tooltip again. Load acts
    // on whatever it reports, so it is given no pointer events of its own.
    if (m_pkLoad) {
        if (!m_loadTipKept) {
            const char* own = m_pkLoad->GetToolTipText();
            m_loadTip = own ? own : "";
            m_loadTipKept = true;
        }
        SetToolTipIfChanged(m_pkLoad, header ? m_loadTip.c_str() : m_entries.empty() ? kNoSaves : kChooseASave);
    }
    if (header) {
        if (m_pkLoad)
            m_pkLoad->Enable(true);
        title = header->m_sTitle;
        date = header->m_date.Format();
        const std::string level = "UI_DIFFICULTY_LEVEL" + std::to_string(header->m_nDifficulty - 1);
        difficulty = SavedHeaderText("UI_LOADSAVED_DIFFICULTY") + SavedHeaderText(level.c_str());
        heading = SavedHeaderText("UI_LOADSAVED_VICTORYCONDITIONS");
    }
    const std::pair<int32_t, const std::string*> texts[] = {
        {kTitleId, &title}, {kDateId, &date}, {kDifficultyId, &difficulty}, {kConditionsHeadingId, &heading}};
    for (const auto& [id, text] : texts) {
        if (gbuiBasicControl* control = m_layout.GetControlById(id))
            control->SetText(text->c_str());
    }
    m_lines.clear();
    auto* panel = dynamic_cast<gbuiAutoScrollPanel*>(m_layout.GetControlById(kPanelId));
    if (!panel)
        return;
    panel->SetContentSize(0.0f, true);
    if (header)
        panel->SetContentSize(BuildLines(*panel, *header), true);
}
