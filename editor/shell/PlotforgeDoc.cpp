// The document's life, new scenarios, folders and saving.
#include "editor/shell/PlotforgeDoc.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <string>

#include "SettingsFile.h"
#include "editor/shell/PlotforgeToday.h"
#include "editor/shell/ScriptNameChecks.h"
#include "editor/shell/ScenarioHome.h"
#include "editor/shell/TitleFolder.h"
#include "editor/shell/WorklistPlayChecks.h"
#include "game/city/CCityTileGrid.h"
#include "game/data/GameVocabulary.h"
#include "game/model/CMessageSystem.h"
#include "game/model/GameData.h"
#include "game/model/Group.h"
#include "game/model/PoliticalOrg.h"
#include "game/model/Scenario.h"
#include "platform/mfc/MfcResources.h"
#include "platform/mfc/MfcSystem.h"
#include "platform/win32/Path.h"

namespace fs = std::filesystem;

// The document owns the scenario's GameData and the city maps read for it, and rebuilds both for a
// new scenario through LoadStandardData. Saving runs from OnFileSave or OnFileSaveAs into
// OnSaveDocument, which settles the scenario's folder and title before SaveScenario writes the
// file. An empty path name means the scenario was never saved, and m_tableForm means it has no
// scenario file of its own; both decide where it may be saved and whether its files are carried
// along. The path name is therefore set only after the write succeeded. The settings object is
// shared with the application and written again by the destructor.
IMPLEMENT_DYNCREATE(CPlotforgeDoc, CDocument)

BEGIN_MESSAGE_MAP(CPlotforgeDoc, CDocument)
    ON_COMMAND(ID_FILE_SAVE, &CPlotforgeDoc::OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, &CPlotforgeDoc::OnFileSaveAs)
END_MESSAGE_MAP()

namespace editor {

// An id without a text gives an empty string, so callers can join the result without a test.
std::string EditorString(UINT id)
{
    const char* text = mfc::FindString(id);
    return text ? text : "";
}

int ShowEditorMessage(const std::string& text, UINT captionId, UINT type)
{
    // Without a main window the message is shown with no owner. The result is the button pressed,
    // which ConfirmTitleFolder compares with IDYES.
    CWnd* owner = AfxGetMainWnd();
    return mfc::GetBackend().MessageBox(owner ? owner->GetSafeHwnd() : nullptr, text, EditorString(captionId), type);
}

bool IsPlainFileName(const std::string& name) { return platform::PathResolver::IsPlainName(name); }

// Works byte by byte, so the copy has the same length as the text and a position found in it is
// valid in the original; RememberScenarioFolder depends on that. The unsigned cast is needed
// because tolower is undefined for negative values.
std::string LoweredCopy(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

void SplitFilePath(const std::string& path, std::string& folder, std::string& fileName)
{
    // The path is made absolute and its "." and ".." steps are folded: "/g/Scenarios/A/../B/x.scn"
    // gives the folder "/g/Scenarios/B/" and the name "x.scn". Symbolic links are not resolved.
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(path), ec).lexically_normal();
    // If the absolute path cannot be formed, the path is split as it was given.
    if (ec)
        p = fs::path(path);
    fileName = p.filename().string();
    folder = p.parent_path().string();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
}

}  // namespace editor

namespace {

// String ids of the document's texts.
constexpr UINT kIdsStatusQuo = 3007;
// These three ids must stay equal to the application's own constants for the section and its two
// folders, since both classes read and write the same entries.
constexpr UINT kIdsSettingsSection = 3038;
constexpr UINT kIdsGameDirectory = 3039;
constexpr UINT kIdsCurrentScenarioDir = 3040;
constexpr UINT kIdsNoScenarioPath = 3071;
constexpr UINT kIdsNotFindable = 3072;
constexpr UINT kIdsSaveScenario = 3073;

// Trailing blanks, tabs and line ends go; leading ones stay.
void TrimRight(std::string& text)
{
    // "Coup" followed by a blank, a tab and a line end goes from 7 characters to 4; text of blanks
    // alone becomes empty.
    size_t end = text.size();
    while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    text.erase(end);
}

}  // namespace

CPlotforgeDoc::CPlotforgeDoc() : m_pGameData(std::make_unique<GameData>()) {}

CPlotforgeDoc::~CPlotforgeDoc()
{
    ClearCityMaps();
    m_pGameData.reset();
    const std::string section = editor::EditorString(kIdsSettingsSection);
    // Nothing is written when the settings have no section, which is so while no game folder is
    // known, or when the path is empty, as it is while the application holds the settings.
    if (m_pSettings && m_pSettings->HasSection(section.c_str()) && !m_settingsPath.empty()) {
        m_pSettings->SetValue(section.c_str(), editor::EditorString(kIdsCurrentScenarioDir).c_str(),
                              m_strCurScenarioDir.c_str());
        m_pSettings->Save(m_settingsPath.c_str());
    }
}

// Cities hold no pointer to their grid: the editor finds it by name.
void CPlotforgeDoc::ClearCityMaps() { m_cityMaps.clear(); }

// The name must match exactly, letter case included, and the first match wins. The grid still
// belongs to m_cityMaps: the pointer is dead once that map is removed or the maps are cleared.
const CCityTileGrid* CPlotforgeDoc::FindCityMap(const std::string& city) const
{
    for (const LoadedCityMap& m : m_cityMaps)
        if (m.city == city)
            return m.grid.get();
    return nullptr;
}

bool CPlotforgeDoc::RemoveCityMap(const std::string& city)
{
    for (auto it = m_cityMaps.begin(); it != m_cityMaps.end(); ++it)
        if (it->city == city) {
            // Erasing makes the iterator invalid, so the method returns at once; one call removes
            // one entry at most.
            m_cityMaps.erase(it);
            return true;
        }
    return false;
}

// Clears only what is shown; the scenario's data and the city maps stay.
void CPlotforgeDoc::ResetView()
{
    m_worklist.Clear();
    m_form = CityOnlyForm{};
}

BOOL CPlotforgeDoc::OnNewDocument()
{
    // Each way out below ends the wait cursor that begins here.
    BeginWaitCursor();
    if (!CDocument::OnNewDocument()) {
        EndWaitCursor();
        return FALSE;
    }
    LoadStandardData();
    m_worklist.Clear();
    m_scriptNamesSeen.clear();
    // The warnings are worked out from the new scenario's data, so this follows both
    // LoadStandardData and the clearing of the old worklist.
    editor::UpdatePlayWarnings(m_worklist, *m_pGameData);
    m_form = CityOnlyForm{};
    m_tableForm = false;
    // SetDefaultScenario has just cleared the title, so the saved title starts out empty.
    m_savedTitle = m_pGameData->Title;
    UpdateAllViews(nullptr);
    EndWaitCursor();
    return TRUE;
}

// Also called by the application at start-up, once the folders are known, to build the first
// scenario anew with the game's tables.
void CPlotforgeDoc::LoadStandardData()
{
    ClearCityMaps();
    m_pGameData->Clear();
    m_pGameData->SetNationalMap(nullptr);
    m_pGameData->Reset();
    SetDefaultScenario();
    GameData& g = *m_pGameData;
    // One flat table holds all slots, level after level: the text for a slot and level is at slot
    // * kPolicyLevelCount + level. With 5 levels, slot 2 and level 3 would be at 13. Room is made
    // for all slots, but only the standard policies get texts here.
    g.PolicyLevelTexts.resize(size_t(vocab::kPolicySlotCount) * vocab::kPolicyLevelCount);
    for (int slot = 0; slot < vocab::kStandardPolicyCount; ++slot) {
        const auto texts = vocab::PolicyScaleTexts(vocab::StandardPolicyScale(slot));
        for (int level = 0; level < vocab::kPolicyLevelCount; ++level)
            g.PolicyLevelTexts[size_t(slot * vocab::kPolicyLevelCount + level)] = std::string(texts[size_t(level)]);
    }
}

// Expects data that was just cleared, as LoadStandardData leaves it: the two alliances below are
// appended, not put in place of earlier ones.
void CPlotforgeDoc::SetDefaultScenario()
{
    GameData& g = *m_pGameData;
    const editor::LocalDate today = editor::Today();
    g.StartDate = sDate(today.day, today.month, today.year);
    g.CurrentDate = g.StartDate;
    g.Description.clear();
    g.Title.clear();
    g.sScenPath.clear();
    g.MapFile.clear();
    // GameData holds this object by a raw pointer, so the old one is deleted before it is
    // replaced; deleting null does nothing. StatusQuo and pScenario are handled in the same way.
    delete g.Messages;
    g.Messages = new CMessageSystem();
    g.Messages->my_GameData = &g;
    g.SetDemographicLabelNames();
    // Both lists are sized before the loop, which writes to them by index.
    g.PolicyNames.resize(vocab::kPolicySlotCount);
    g.PolicyCategories.resize(vocab::kPolicySlotCount);
    for (int slot = 0; slot < vocab::kPolicySlotCount; ++slot) {
        g.PolicyNames[size_t(slot)] = std::string(vocab::PolicyNames[slot]);
        g.PolicyCategories[size_t(slot)] = vocab::StandardPolicyCategory(slot);
    }
    auto* regime = new PoliticalOrg();
    regime->Name = "Regime";
    regime->IsGovernment = true;
    regime->my_GameData = &g;
    auto* movement = new PoliticalOrg();
    movement->Name = "Movement";
    movement->IsPlayerControlled = true;
    movement->my_GameData = &g;
    g.PoliticalOrgs.push_back(regime);
    g.PoliticalOrgs.push_back(movement);
    // The two names repeat those of the alliances made above and must be changed along with them.
    g.RegimeName = "Regime";
    g.MovementName = "Movement";
    g.ActiveAlliance = movement;
    delete g.StatusQuo;
    g.StatusQuo = new Group();
    g.StatusQuo->Name = editor::EditorString(kIdsStatusQuo);
    g.StatusQuo->my_GameData = &g;
    delete g.pScenario;
    g.pScenario = new Scenario();
    // The tables can be read only when the Scenarios folder is known. During the first File New it
    // is not, and the tables come with a later call.
    if (!m_strScenariosDir.empty())
        LoadGameTables("Scenarios\\");
}

void CPlotforgeDoc::LoadGameTables(const std::string& folder)
{
    m_pGameData->LoadTacticTables(folder);
    UpdateAllViews(nullptr);
}

void CPlotforgeDoc::RememberScenarioFolder(const std::string& path)
{
    std::string folder, name;
    editor::SplitFilePath(path, folder, name);
    // The current folder changes on every call. What follows runs only while the settings have no
    // section, that is, until a game folder has been recorded.
    m_strCurScenarioDir = folder;
    const std::string section = editor::EditorString(kIdsSettingsSection);
    if (!m_pSettings || m_pSettings->HasSection(section.c_str()))
        return;
    // The game folder is the one holding "vltr/scenarios", in any letter case;
    // the folder keeps its own case.
    std::string lowered = editor::LoweredCopy(folder);
    // Swapping one character for another keeps the length, so `at` still fits the original folder
    // text.
    std::replace(lowered.begin(), lowered.end(), '\\', '/');
    const size_t at = lowered.find("vltr/scenarios");
    if (at == std::string::npos)
        return;
    m_pSettings->AddSection(section.c_str());
    // The 5 characters added are "vltr" and its slash: for "/g/VLTR/Scenarios/A/" the match is at
    // 3, and the first 8 characters give "/g/VLTR/".
    m_strGameDir = folder.substr(0, at + 5);
    m_strScenariosDir = m_strGameDir + "Scenarios/";
    m_strImagesDir = m_strGameDir + "gui/images/";
    // Tactics already loaded are kept. When there are none, the data root has to be set before the
    // tables are read.
    if (m_pGameData->TacticPrototypes.empty()) {
        GameData::SetDataRoot(m_strGameDir);
        LoadGameTables("Scenarios\\");
    }
    m_pSettings->SetValue(section.c_str(), editor::EditorString(kIdsGameDirectory).c_str(), m_strGameDir.c_str());
    // An empty path means the settings are held. The values stay in the shared object, and the
    // destructor writes them once EndSettingsHold has given the document its path.
    if (!m_settingsPath.empty())
        m_pSettings->Save(m_settingsPath.c_str());
}

// --- Saving

void CPlotforgeDoc::OnFileSave()
{
    const std::string& path = GetPathName();
    struct stat st {};
    // Only a file that exists and can be written is saved in place; a path that is empty, gone or
    // read-only leads to Save As, where another place can be chosen.
    const bool readable = !path.empty() && ::stat(path.c_str(), &st) == 0;
    // A table-form document has no scenario file: saving over its
    // "Scenario.csv" would replace the table with a saved game.
    if (!readable || m_tableForm || ::access(path.c_str(), W_OK) != 0)
        OnFileSaveAs();
    else
        OnSaveDocument(path.c_str());
    SetTitle(GetPathName().c_str());
}

void CPlotforgeDoc::OnFileSaveAs()
{
    // The scenario's own folder and a name from its file (or, for the table
    // form, from its folder: Scenarios/Sample/ suggests "Sample.scn").
    const std::string& scenarioFolder = m_pGameData->sScenPath;
    std::string initial = !scenarioFolder.empty() && fs::is_directory(scenarioFolder) ? scenarioFolder
                                                                                       : m_strCurScenarioDir;
    std::string suggested;
    const fs::path current(GetPathName());
    if (!m_tableForm && current.extension() == ".scn")
        suggested = current.filename().string();
    else if (!scenarioFolder.empty()) {
        // A path ending in a slash has no file name, so its parent is asked instead:
        // "Scenarios/Sample/" gives "Scenarios/Sample" and then "Sample".
        const fs::path folder = fs::path(scenarioFolder).lexically_normal();
        const std::string name = (folder.has_filename() ? folder : folder.parent_path()).filename().string();
        if (!name.empty())
            suggested = name + ".scn";
    }
    // A scenario never saved has no folder yet: the one its map came from
    // is another scenario's. It is offered a folder of its own, named by its
    // title, where the game looks for it; the folder is made for the
    // dialog and taken away again when nothing is saved in it.
    fs::path made;
    if (GetPathName().empty() && !m_tableForm && !m_strScenariosDir.empty()) {
        const std::string own = editor::OwnFolderName(m_pGameData->Title, m_strScenariosDir);
        std::error_code ec;
        // When the title yields no folder name, the dialog opens in the Scenarios folder itself
        // and suggests no file name.
        if (own.empty()) {
            initial = m_strScenariosDir;
            suggested.clear();
        } else {
            const fs::path folder = fs::path(m_strScenariosDir) / own;
            // `made` is set only when the folder was created by this call, so a folder that was
            // there before is never taken away below.
            if (!fs::exists(folder, ec) && fs::create_directories(folder, ec))
                made = folder;
            // Tested apart from the creation, so that an existing folder is offered too. If the
            // folder could not be made, the earlier choice of folder and name stands.
            if (fs::is_directory(folder, ec)) {
                initial = folder.string() + "/";
                suggested = own + ".scn";
            }
        }
    }
    CFileDialog dialog(FALSE, "*.scn", suggested.empty() ? nullptr : suggested.c_str(),
                       OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "Scenario Files (*.scn)|*.scn|All Files (*.*)|*.*||", AfxGetMainWnd());
    dialog.m_ofn.lpstrInitialDir = initial.c_str();
    const bool chose = dialog.DoModal() == IDOK;
    const std::string chosen = chose ? dialog.GetPathName() : std::string();
    const bool saved = chose && OnSaveDocument(chosen.c_str());
    // Runs after a cancelled dialog and a failed save as well as after a good one. A folder that
    // holds anything, such as the new scenario, is left in place.
    if (!made.empty()) {
        std::error_code ec;
        if (fs::is_empty(made, ec))
            fs::remove(made, ec);
    }
    if (!saved)
        return;
    // Set only now because OnSaveDocument takes an empty path name as the sign of a scenario never
    // saved. Setting it earlier would stop the scenario from moving into its new folder.
    SetPathName(chosen.c_str());
    SetTitle(chosen.c_str());
    // From here on the scenario has a file of its own, so Save may write to it directly.
    m_tableForm = false;
}

// The order matters: the title is confirmed before any file is copied, and the files are copied
// before the scenario is written. A refused title therefore leaves no copies behind.
BOOL CPlotforgeDoc::OnSaveDocument(const char* path)
{
    std::string folder, fileName;
    editor::SplitFilePath(path ? path : "", folder, fileName);
    // A scenario never saved takes the folder it is saved into as its own,
    // with the files it names from the folder it was built from.
    std::vector<editor::CarriedFile> carried;
    const bool moving = GetPathName().empty() && !m_tableForm && OwnsFolderOnSave(folder);
    // The list is made while sScenPath still names the folder the scenario was built from; further
    // down that path is replaced by the new folder.
    if (moving)
        carried = editor::FilesToCarry(*m_pGameData, m_pGameData->sScenPath, folder, m_strGameDir, m_strImagesDir);
    // A moving scenario is checked against the folder it is about to take. The carried files go
    // along in the check because they have not been copied yet.
    if (!ConfirmTitleFolder(moving ? folder : m_pGameData->sScenPath, carried))
        return FALSE;
    if (moving) {
        std::string why;
        // On failure the method returns before sScenPath changes, so the scenario still points to
        // its old folder.
        if (!editor::CarryFiles(carried, why)) {
            editor::ShowEditorMessage(why + "\n\nThe scenario was not saved.", kIdsSaveScenario, MB_OK | MB_ICONSTOP);
            return FALSE;
        }
        m_pGameData->sScenPath = folder;
        if (!carried.empty())
            editor::ShowEditorMessage(editor::CarriedFilesText(carried, folder), kIdsSaveScenario,
                                      MB_OK | MB_ICONINFORMATION);
    }
    if (!SaveScenario(fileName, folder))
        return FALSE;
    // Taken after SaveScenario, which trims the title, so this is the title as it was written.
    m_savedTitle = m_pGameData->Title;
    editor::UpdateTitleFolderWarning(m_worklist, *m_pGameData, m_strGameDir);
    SetModifiedFlag(FALSE);
    return TRUE;
}

bool CPlotforgeDoc::OwnsFolderOnSave(const std::string& folder) const
{
    // Only a folder of the game's Scenarios folder: one elsewhere is no
    // place the game plays a scenario from.
    if (m_strScenariosDir.empty())
        return false;
    std::error_code ec;
    // Both paths are resolved through symbolic links before they are compared, and the folder need
    // not exist yet. With "/g/vltr/Scenarios/", the folder "/g/vltr/Scenarios/A/" counts, while
    // "/tmp/A/" and the Scenarios folder itself do not.
    const fs::path scenarios = fs::weakly_canonical(fs::path(m_strScenariosDir), ec);
    const fs::path target = fs::weakly_canonical(fs::path(folder), ec);
    return !ec && platform::IsPathWithin(target, scenarios) && target.lexically_normal() != scenarios.lexically_normal();
}

void CPlotforgeDoc::MarkTitleEdited()
{
    // Worked out before SetModifiedFlag, which would make the document count as modified. If each
    // change raises the count by one, a title edit on an unmodified document at 4 stores 5 and a
    // second one stores 6. Another kind of edit then makes the count 7, so the next title edit
    // finds 6 against 7 and stores 0, meaning that more than the title changed.
    const bool titleOnly = !IsModified() || (m_titleOnlyChanges != 0 && m_titleOnlyChanges == ChangeCount());
    SetModifiedFlag(TRUE);
    m_titleOnlyChanges = titleOnly ? ChangeCount() : 0;
}

// Returns true when saving may go on. A title with a colon or one that leads outside the Scenarios
// folder is refused outright; files missing from the title's folder only raise a question, which
// the author can answer with Yes.
bool CPlotforgeDoc::ConfirmTitleFolder(const std::string& ownFolder, const std::vector<editor::CarriedFile>& carried)
{
    GameData& g = *m_pGameData;
    if (g.Title.find(':') != std::string::npos) {
        // A colon names a drive, not a folder of the game's.
        editor::ShowEditorMessage("The title \"" + g.Title +
                                      "\" holds \":\", which a folder's name cannot hold, and the game reads a "
                                      "scenario's scripts and maps from the folder its title names. Choose another "
                                      "title; the scenario was not saved.",
                                  kIdsSaveScenario, MB_OK | MB_ICONSTOP);
        return false;
    }
    if (editor::TitleLeavesScenarios(g.Title)) {
        editor::ShowEditorMessage("The title \"" + g.Title +
                                      "\" names a folder outside the game's Scenarios folder, which the game "
                                      "refuses to read. Choose another title; the scenario was not saved.",
                                  kIdsSaveScenario, MB_OK | MB_ICONSTOP);
        return false;
    }
    // The names of files still to be copied are handed to the check, so that they can be told from
    // files that are really missing.
    std::vector<std::string> carriedNames;
    for (const editor::CarriedFile& f : carried)
        carriedNames.push_back(f.shown);
    const editor::TitleFolder check = editor::CheckTitleFolder(g, m_strGameDir, ownFolder, carriedNames);
    if (check.missing.empty())
        return true;
    const std::string text = "The game will look for this scenario's scripts and maps in the folder its title names: " +
                             editor::TitleFolderText(check) +
                             "\n\nSave anyway? No does not save, and the title stays as it is typed.";
    if (editor::ShowEditorMessage(text, kIdsSaveScenario, MB_YESNO | MB_ICONEXCLAMATION) == IDYES)
        return true;
    // A refusal keeps what was typed: the author mends the title or the
    // folder and saves again.
    editor::UpdateTitleFolderWarning(m_worklist, g, m_strGameDir);
    return false;
}

bool CPlotforgeDoc::SaveScenario(const std::string& fileName, const std::string& folder)
{
    // Done first, before anything is stored or written, so that the file holds the scenario as
    // reconciled with its maps.
    ReconcileWithMaps();
    GameData& g = *m_pGameData;
    // The full path is needed again once the file is written, so only the saved copy gets the
    // shortened form.
    const std::string kept = g.sScenPath;
    // The game finds a scenario by its folder below the game folder.
    const size_t at = g.sScenPath.find("Scenarios/");
    if (at != std::string::npos) {
        // "/g/vltr/Scenarios/Sample/" is written as "Scenarios\Sample\".
        std::string relative = g.sScenPath.substr(at);
        std::replace(relative.begin(), relative.end(), '/', '\\');
        g.sScenPath = relative;
    } else if (!g.sScenPath.empty()) {
        // This message and the one below only inform: the save goes on with the path unchanged.
        editor::ShowEditorMessage(g.sScenPath + editor::EditorString(kIdsNotFindable), kIdsSaveScenario);
    } else {
        editor::ShowEditorMessage(editor::EditorString(kIdsNoScenarioPath), kIdsSaveScenario);
    }
    // What the worklist keeps is put into the game data before SaveGame, since the file is written
    // from that data.
    editor::StoreKeptEntries(m_worklist, g);
    editor::StoreScriptNameEntries(m_worklist, g);
    // Each alliance is written with its estimate texts, as a reader gives it
    // them: a scenario from File > New would otherwise change when reopened.
    if (g.EstimateTexts.size() < g.PoliticalOrgs.size())
        g.EstimateTexts.resize(g.PoliticalOrgs.size());
    TrimRight(g.Title);
    TrimRight(g.Description);
    std::string why;
    const bool written = g.SaveGame(fileName, folder, &why);
    // Restored before the result is tested, so a failed write leaves the document with its full
    // path too.
    g.sScenPath = kept;
    if (!written) {
        editor::ShowEditorMessage(fileName + " could not be saved" + (why.empty() ? std::string() : ": " + why) + ".",
                                  kIdsSaveScenario);
        return false;
    }
    return true;
}

// TRUE lets the caller go on to close or replace the scenario, FALSE stops it. Answering No also
// ends in TRUE, and the changes are dropped.
BOOL CPlotforgeDoc::SaveModified()
{
    if (!IsModified())
        return TRUE;
    // The prompt names the scenario by its file, then by the document's title, then by the
    // framework's text for an untitled document.
    std::string name = GetPathName().empty() ? std::string() : fs::path(GetPathName()).filename().string();
    if (name.empty())
        name = !GetTitle().empty() ? GetTitle() : editor::EditorString(AFX_IDS_UNTITLED);
    std::string prompt;
    // If the framework's prompt text cannot be loaded, a built-in sentence is used, so the
    // question is still asked.
    if (!AfxFormatString1(prompt, AFX_IDP_ASK_TO_SAVE, name.c_str()))
        prompt = "Save changes to " + name + "?";
    const int answer = AfxMessageBox(prompt.c_str(), MB_YESNOCANCEL | MB_ICONEXCLAMATION, AFX_IDP_ASK_TO_SAVE);
    if (answer == IDCANCEL)
        return FALSE;
    if (answer == IDYES) {
        // OnFileSave returns no result. The modified flag serves instead, as OnSaveDocument clears
        // it only after the file was written.
        OnFileSave();
        // Save As cancelled or a failed write keeps the scenario open.
        if (IsModified())
            return FALSE;
    }
    return TRUE;
}
