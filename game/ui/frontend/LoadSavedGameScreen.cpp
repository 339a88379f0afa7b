/*
 * Shows the saved games, starts the load of the chosen one, and runs the in-game prompt that leads
 * to the list. On Yes the prompt writes the running game to a temporary file and gives its path to
 * the new list screen, whose Back loads that file again or, failing that, opens the main menu. The
 * kept file belongs to a file-scope object, so it outlives the panes that use it. A new screen is
 * handed to SetCurrentScreen, and when that refuses, the caller still owns the screen and deletes
 * it.
 */
#include "LoadSavedGameScreen.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "AssetFolderTable.h"
#include "ErrorReporter.h"
#include "GameData.h"
#include "GameDataFile.h"
#include "GameServices.h"
#include "LoadingScreen.h"
#include "MainMenuScreen.h"
#include "PaneHost.h"
#include "Phase.h"
#include "TextFit.h"
#include "gbuiBasicControl.h"
#include "gbuiGUIPartition.h"

namespace {

constexpr int32_t kLoadClickSound = 3;
constexpr int32_t kLoadSelectionChanged = 25;

void PlayLoadClick(int32_t code)
{
    GameServices* services = GetGameServices();
    if (code == 1 && services)
        services->PlaySoundKey(kLoadClickSound);
}

// False when the main menu's Enter refused (this screen stays).
bool SwitchToMainMenu()
{
    GameServices* services = GetGameServices();
    if (!services)
        return false;
    auto* menu = new MainMenuScreen();
    if (services->SetCurrentScreen(menu))
        return true;
    delete menu;
    return false;
}

// The game left for the load list, in a file of the system's temporary
// folder; removed when another is kept and when the program ends.
struct LeftGame {
    // Empty while no file is kept; Forget then has nothing to remove.
    std::string path;
    ~LeftGame() { Forget(); }
    void Forget()
    {
        // The error_code overload reports a failed removal without throwing, which matters because
        // the destructor also comes through here.
        std::error_code error;
        if (!path.empty())
            std::filesystem::remove(path, error);
        path.clear();
    }
};
LeftGame g_leftGame;

GamePane* MakeLoadGamePrompt(const PaneTableEntry&) { return new LayoutLoadGamePrompt(); }

// The initialiser runs at program start for its side effect, giving pane 39 its maker; the value
// itself is not read.
const bool g_loadPromptRegistered = [] {
    PaneHostScreen::SetPaneMaker(LayoutLoadGamePrompt::kPaneNumber, MakeLoadGamePrompt);
    return true;
}();

}  // namespace

bool LoadSavedGamePane::CreateLayout()
{
    // One order with the save pop-up's list.
    return CreateList({kAssetSaves, kPattern, kAutosaveName, true, 1.0f, true});
}

float LoadSavedGamePane::BuildLines(gbuiBasicControl& panel, const GameDataHeader& header)
{
    BasicControlStyle* style = m_layout.FindStyleById(kLineStyle);
    float y = 0.0f;
    int32_t n = 1;
    for (const VictoryCondition* vc : SelectedByPriority(header)) {
        const std::string text = std::to_string(n) + ". " + vc->DescriptionText;
        gbuiStatic* line = AddPanelLine(m_lines, panel, style, kFirstLineId + n - 1, y, LineWrap(panel),
                                        text.c_str());
        // The small addition becomes part of the line's height and so the gap before the next one:
        // a text 0.03 high moves y on by about 0.0383.
        const float h = PanelTextHeight(*line) + 0.008333334f;
        line->SetHeight(h);
        AttachPanelLine(*line, panel, &m_layout.GetEventQueue());
        y += h;
        ++n;
    }
    return y;
}

bool LoadSavedGamePane::LoadSelected()
{
    // Covers both no selection (negative) and an index past the end, so an empty list refuses as
    // well.
    if (m_selected < 0 || static_cast<size_t>(m_selected) >= m_entries.size())
        return false;
    const SavedHeaderEntry& entry = m_entries[static_cast<size_t>(m_selected)];
    return LoadingScreen::StartLoading(entry.path, 0, entry.header->GetLoadingStepCount());
}

std::string LoadSavedGamePane::KeepGameInPlay(std::string* why)
{
    GameData* game = GameData::GetCurrent();
    if (!game)
        return {};
    // The previous file goes before the new one is written, so a failed save leaves no stale game
    // for Back to return to.
    g_leftGame.Forget();
    std::error_code error;
    std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    // Without a usable temporary folder the current one is used. It also keeps the string
    // non-empty, which folder.back() below requires.
    if (error || temp.empty())
        temp = ".";
    std::string folder = temp.string();
    if (folder.back() != '/')
        folder.push_back('/');
    std::string name = "vltr-game-in-play-";
    // The process id keeps two running copies of the program from overwriting each other's kept
    // game.
    name += std::to_string(::getpid());
    name += ".sav";
    game->PrepareSave();
    if (!game->SaveLoadableGame(name, folder, why))
        return {};
    // Recorded after the save succeeded, so the path handed out names a completely written file.
    g_leftGame.path = folder + name;
    return g_leftGame.path;
}

bool LoadSavedGamePane::GoBack()
{
    GameDataHeader header;
    // The header is read first because its step count sizes the progress bar. No path, an
    // unreadable header or a refused loading screen each fall through to the main menu.
    if (!m_sReturnPath.empty() && header.ReadFromFile(m_sReturnPath) != 0 &&
        LoadingScreen::StartLoading(m_sReturnPath, 0, header.GetLoadingStepCount()))
        return true;
    return SwitchToMainMenu();
}

// Returns false where a switch to another screen succeeded; a refused switch gives true and the
// list stays in use.
bool LoadSavedGamePane::OnCommand(const gbuiEvent& event)
{
    PlayLoadClick(event.m_code);
    switch (event.m_controlId) {
    case kListId:
        if (event.m_code == kLoadSelectionChanged) {
            // The call at the top ignores code 25, so a changed selection passes 1 to get its
            // sound.
            PlayLoadClick(1);
            ShowDetails();
            return true;
        }
        if (event.m_code == 1)
            return !LoadSelected();
        ShowRowTooltip(event, m_pkList);
        return true;
    case kLoadId:
        if (LoadSelected())
            return false;
        if (event.m_code == 1)
            return !SwitchToMainMenu();
        return true;
    case kBackId:
        if (event.m_code == 1)
            return !GoBack();
        return true;
    default: return true;
    }
}

bool LayoutLoadGamePrompt::CreateLayout()
{
    if (!GetGameServices() || !GameData::GetCurrent())
        return false;
    LoadLayout(kLayout, nullptr, true);
    AddBackdrop();
    gbuiBasicControl* root = m_layout.GetRootControl();
    gbuiBasicControl* box = m_layout.GetControlById(kBoxId);
    // Centres the box across the root: a width of 0.4 gives x = 0.3. The comparison keeps a box
    // that is itself the root from becoming its own parent.
    if (root && box && box != root) {
        box->SetParent(root);
        box->SetPosition((1.0f - box->m_w) * 0.5f, 0.0325f, false);
    }
    if (root)
        root->Show(false);
    m_pkYes = m_layout.GetControlById(kYesId);
    m_pkNo = m_layout.GetControlById(kNoId);
    return Show();
}

bool LayoutLoadGamePrompt::OnCommand(const gbuiEvent& event)
{
    GameServices* services = GetGameServices();
    if (!services || !GameData::GetCurrent())
        return false;
    PlayLoadClick(event.m_code);
    PaneHostScreen* host = PaneHostScreen::GetCurrent();
    if (event.m_controlId == kYesId) {
        if (host)
            host->ShowPane(false, kPaneNumber);
        auto* screen = new LoadSavedGameScreen();
        // Back from the list goes on with this game, as it is now.
        std::string why;
        const std::string kept = LoadSavedGamePane::KeepGameInPlay(&why);
        // A failed save does not stop the player: it is logged, and the empty path makes Back lead
        // to the main menu.
        if (kept.empty())
            ErrorReporter::Instance()->Report(("The game in play could not be kept for Back: " + why).c_str(), "Load Game",
                                              ErrorReporter::kLogOnly, 0, 0);
        screen->GetLoadPane()->SetGameToReturnTo(kept);
        if (!services->SetCurrentScreen(screen))
            delete screen;
        return false;
    }
    if (event.m_controlId == kNoId) {
        // Declining swaps the prompt for the menu pane; Escape is mapped to this same control.
        if (host) {
            host->ShowPane(false, kPaneNumber);
            host->ShowPane(true, kMenuPane);
        }
        return false;
    }
    return true;
}
