// The HUD in a running game on a copy of the shipped data: the navigation
// panel advances a turn of the typed length, the menu saves under a name,
// closing the window asks first and saves before it goes, and Escape closes
// the pop-up in front.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "AtomicFileWriter.h"
#include "ExitPrompt.h"
#include "GameApp.h"
#include "GameData.h"
#include "HeadlessGame.h"
#include "InGameMenu.h"
#include "InGameRoot.h"
#include "InfoScreen.h"
#include "MainMenuScreen.h"
#include "NavPanel.h"
#include "OrgFilterChooser.h"
#include "OrgScreen.h"
#include "PaneHost.h"
#include "Phase.h"
#include "SavePopups.h"
#include "ScenarioSelector.h"
#include "CMessageSystem.h"
#include "GameScreens.h"
#include "UiTestSupport.h"
#include "gbuiBasicControl.h"
#include "gbuiLib.h"
#include "platform/d3d9/PngFile.h"
#include "tests/platform/GoldenImage.h"

namespace {

using fakes::HeadlessGame;

HeadlessGame::Options HudMenuFirst()
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    return options;
}

// A click at the centre of a control of one of the host's panes.
bool ClickPaneControl(HeadlessGame& game, int32_t pane, int32_t id)
{
    PaneHostScreen* host = InGameRoot::Get() ? InGameRoot::Get()->GetPaneHost() : nullptr;
    GamePane* p = host ? host->GetPaneByNumber(pane) : nullptr;
    gbuiBasicControl* control = p ? p->GetLayout().GetControlById(id) : nullptr;
    return game.ClickControl(control);
}

bool EnterSample(HeadlessGame& game)
{
    return game.Started() && game.Click(MainMenuPane::kNewGame) && game.Click(ScenarioSelectorPane::kStartId) &&
           ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); });
}

}  // namespace

TEST(HudGame, PlusThenAdvanceTimeRunsATurnOfTwoDays)
{
    HeadlessGame game(HudMenuFirst());
    ASSERT_TRUE(EnterSample(game));
    InGameRoot* root = InGameRoot::Get();
    PaneHostScreen* host = root->GetPaneHost();
    GameData* data = GameData::GetCurrent();
    ASSERT_NE(data, nullptr);
    // The game opens on the strategic estimate: closed, the HUD shows.
    ASSERT_TRUE(ClickPaneControl(game, 49, 135));
    ASSERT_TRUE(host->IsPaneShown(NavPanel::kPaneNumber));
    root->SetDaysToAdvance(1);
    ASSERT_TRUE(ClickPaneControl(game, NavPanel::kPaneNumber, NavPanel::kMoreId));
    EXPECT_EQ(root->GetDaysToAdvance(), 2);
    // No victory condition chosen: the next-turn pop-up. (The Sample's start
    // already marks one chosen.)
    for (VictoryCondition* condition : data->VictoryConditions)
        condition->selectedAsVC = false;
    ASSERT_TRUE(ClickPaneControl(game, NavPanel::kPaneNumber, NavPanel::kAdvanceId));
    EXPECT_TRUE(host->IsPaneShown(LayoutPopupNextTurn::kPaneNumber));
    ASSERT_TRUE(ClickPaneControl(game, LayoutPopupNextTurn::kPaneNumber, LayoutPopupNextTurn::kCloseId));
    EXPECT_FALSE(host->IsPaneShown(LayoutPopupNextTurn::kPaneNumber));
    // The estimate pages are stand-ins: choose a condition in the game state.
    ASSERT_FALSE(data->VictoryConditions.empty());
    data->VictoryConditions[0]->selectedAsVC = true;
    const int32_t before = data->DayCount;
    ASSERT_TRUE(ClickPaneControl(game, NavPanel::kPaneNumber, NavPanel::kAdvanceId));
    ASSERT_TRUE(ui_test::FramesUntil(game, 2000, [&] { return root->GetDaysAdvanced() > 0 && !root->IsAdvancing(); }));
    EXPECT_GE(data->DayCount - before, 1);
    EXPECT_LE(data->DayCount - before, 2);
    if (!data->Messages || !data->Messages->UrgentMessageWaiting) {
        EXPECT_EQ(data->DayCount - before, 2);
    }
}

// Escape with a pop-up in front closes it as its own Close (Cancel, No, OK,
// Resume) does, and so opens no game menu over it: every pop-up that names
// such a control, shown in turn over the view it serves (the organisation
// screen's chooser over that screen, the chart's subject picker over the
// information screen, the rest over the map). Its control is one of its
// layout's.
TEST(HudGame, EscapeClosesThePopUpInFront)
{
    HeadlessGame game(HudMenuFirst());
    ASSERT_TRUE(EnterSample(game));
    InGameRoot* root = InGameRoot::Get();
    PaneHostScreen* host = root->GetPaneHost();
    ASSERT_TRUE(ClickPaneControl(game, 49, 135));
    const std::map<int32_t, int32_t> servedView{{OrgFilterChooser::kPaneNumber, OrgScreenView::kViewIndex},
                                                {LayoutOrgScreenPopup::kPaneNumber, InfoScreenView::kViewIndex}};
    size_t closed = 0;
    for (int32_t number = 1; number <= PaneHostScreen::kPaneCount; ++number) {
        auto* popup = dynamic_cast<PopupPane*>(host->GetPaneByNumber(number));
        if (!popup || popup->EscapeControlId() == 0)
            continue;
        SCOPED_TRACE("pane " + std::to_string(number));
        EXPECT_NE(popup->GetLayout().GetControlById(popup->EscapeControlId()), nullptr);
        const auto served = servedView.find(number);
        root->SwitchView(served != servedView.end() ? served->second : InGameRoot::kNationalMapView, false);
        game.Frames(1);
        host->ShowPane(true, number);
        game.Frames(1);
        ASSERT_EQ(gbuiLib::Get()->GetFrontRoot(), popup->GetLayout().GetRootControl());
        game.Key(VK_ESCAPE);
        game.Frames(1);
        EXPECT_FALSE(host->IsPaneShown(number));
        ++closed;
        // What a closing control opens (No on the load prompt gives the
        // menu back) goes before the next pop-up.
        for (int32_t other = 1; other <= PaneHostScreen::kPaneCount; ++other)
            if (dynamic_cast<PopupPane*>(host->GetPaneByNumber(other)) && host->IsPaneShown(other))
                host->ShowPane(false, other);
        game.Frames(1);
    }
    // The messages, the pop-ups of the information screen and panes, the
    // selectors, the menu and its dialogs, the notes, the survey...
    EXPECT_GE(closed, 25u);
}

// Escape over the exit prompt is its Cancel: the prompt goes, the game goes
// on, and what was open under it stays (the game menu the prompt came from),
// whether the prompt came from closing the window, from Quit to Main Menu
// or from Exit to Desktop.
TEST(HudGame, EscapeOverTheExitPromptIsItsCancel)
{
    HeadlessGame game(HudMenuFirst());
    ASSERT_TRUE(EnterSample(game));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    auto* menu = dynamic_cast<LayoutPopupMenu*>(host->GetPaneByNumber(LayoutPopupMenu::kPaneNumber));
    ASSERT_NE(menu, nullptr);
    auto* screen = dynamic_cast<CommonScreen*>(game.Screen());
    ASSERT_NE(screen, nullptr);
    const struct {
        const char* name;
        int32_t menuButton;  // 0: the window is closed
    } cases[] = {{"closing the window", 0},
                 {"Quit to Main Menu", LayoutPopupMenu::kQuitId},
                 {"Exit to Desktop", LayoutPopupMenu::kExitId}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.menuButton == 0) {
            game.Post(WM_CLOSE, 0, 0);
        } else {
            game.Key(VK_ESCAPE);
            ASSERT_TRUE(host->IsPaneShown(LayoutPopupMenu::kPaneNumber));
            ASSERT_TRUE(ClickPaneControl(game, LayoutPopupMenu::kPaneNumber, c.menuButton));
        }
        game.Frames(2);
        ExitPrompt* prompt = c.menuButton == LayoutPopupMenu::kQuitId
                                 ? &menu->GetExitPrompt()
                                 : dynamic_cast<ExitPrompt*>(screen->GetExitPrompt());
        ASSERT_NE(prompt, nullptr);
        ASSERT_TRUE(prompt->IsShown());
        ASSERT_EQ(gbuiLib::Get()->GetFrontRoot(), prompt->GetRootControl());
        game.Key(VK_ESCAPE);
        game.Frames(1);
        EXPECT_FALSE(prompt->IsShown());
        EXPECT_FALSE(game.WindowClosed());
        EXPECT_EQ(game.Screen(), InGameRoot::Get());
        EXPECT_EQ(host->IsPaneShown(LayoutPopupMenu::kPaneNumber), c.menuButton != 0);
        // The next Escape is the menu's Resume.
        if (c.menuButton != 0) {
            game.Key(VK_ESCAPE);
            game.Frames(1);
            EXPECT_FALSE(host->IsPaneShown(LayoutPopupMenu::kPaneNumber));
        }
    }
}

TEST(HudGame, TheMenuSavesUnderTheTypedName)
{
    HeadlessGame::Options options = HudMenuFirst();
    options.backend = platform::d3d9::Backend::OpenGL;
    HeadlessGame game(options);
    ASSERT_TRUE(EnterSample(game));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    game.Key(VK_ESCAPE);
    ASSERT_TRUE(host->IsPaneShown(LayoutPopupMenu::kPaneNumber));
    game.Frames(1);
    const std::filesystem::path shot = game.Folder() / "shot.png";
    platform::d3d9::RgbaImage image;
    ASSERT_TRUE(game.Shot(shot.string()));
    ASSERT_TRUE(platform::d3d9::ReadPng(shot.string(), &image));
    EXPECT_TRUE(fakes::MatchesGolden("hud_game_menu", image));
    // The backdrop darkens the strategic estimate the game opens on (its
    // first section button); the menu's panel and its first button.
    EXPECT_TRUE(ui_test::PixelNear(image, 20, 40, 38, 57, 79, 6));
    EXPECT_TRUE(ui_test::PixelNear(image, 290, 40, 30, 40, 59, 6));
    EXPECT_TRUE(ui_test::PixelNear(image, 400, 50, 41, 82, 117, 6));

    ASSERT_TRUE(ClickPaneControl(game, LayoutPopupMenu::kPaneNumber, LayoutPopupMenu::kSaveId));
    ASSERT_TRUE(host->IsPaneShown(LayoutPopupSaveGame::kPaneNumber));
    game.Frames(1);
    ASSERT_TRUE(game.Shot(shot.string()));
    ASSERT_TRUE(platform::d3d9::ReadPng(shot.string(), &image));
    EXPECT_TRUE(fakes::MatchesGolden("hud_save_popup", image));
    // The save panel, its name field and its Save button.
    EXPECT_TRUE(ui_test::PixelNear(image, 250, 300, 31, 41, 60, 6));
    EXPECT_TRUE(ui_test::PixelNear(image, 400, 70, 242, 240, 230, 6));
    EXPECT_TRUE(ui_test::PixelNear(image, 500, 330, 41, 82, 117, 6));
    auto* save = dynamic_cast<LayoutPopupSaveGame*>(host->GetPaneByNumber(LayoutPopupSaveGame::kPaneNumber));
    ASSERT_NE(save, nullptr);
    save->m_pkNameEdit->SetText("Turn1");
    ASSERT_TRUE(ClickPaneControl(game, LayoutPopupSaveGame::kPaneNumber, LayoutPopupSaveGame::kSaveId));
    EXPECT_TRUE(std::filesystem::exists(game.Folder() / "Saves" / "Turn1.sav"));
    EXPECT_FALSE(host->IsPaneShown(LayoutPopupMenu::kPaneNumber));
    EXPECT_FALSE(host->IsPaneShown(LayoutPopupSaveGame::kPaneNumber));
}

// The Save dialog of a running game onto a full disk, into a folder the
// player may not write, in a game folder on a read-only disk (with its Saves
// folder and as shipped, without one) and under a name with a forbidden
// character: each says its own cause, naming the saves folder as the player
// knows it, and the earlier save of that name stays as it was.
TEST(HudGame, AFailedSaveSaysWhyAndKeepsTheEarlierSave)
{
    using Step = AtomicFileWriter::Step;
    HeadlessGame::Options options = HudMenuFirst();
    options.backend = platform::d3d9::Backend::OpenGL;
    HeadlessGame game(options);
    ASSERT_TRUE(EnterSample(game));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    const std::filesystem::path saved = game.Folder() / "Saves" / "Turn1.sav";
    ASSERT_TRUE(game.App().SaveGame("Turn1.sav"));
    std::ifstream in(saved, std::ios::binary);
    const std::string earlier((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(earlier.empty());
    const std::filesystem::path savesFolder = game.Folder() / "Saves";
    const std::filesystem::path setAside = game.Folder() / "Saves.aside";
    const struct Case {
        const char* name;
        Step step;
        int error;
        // 0: the Saves folder as it is; 1: none; 2: a file named Saves.
        int savesFolder;
        const char* said;
    } cases[] = {
        {"Turn1", Step::Write, ENOSPC, 0,
         "Your game was not saved: write failed: no room left on the disk; the old file is kept."},
        {"Turn1", Step::Create, EACCES, 0,
         "Your game was not saved: cannot write in the folder Saves: permission denied; the old file is kept."},
        {"Turn1", Step::Create, EROFS, 0,
         "Your game was not saved: cannot write in the folder Saves: the disk is read-only; the old file is kept."},
        {"Turn1", Step::Folder, EROFS, 1,
         "Your game was not saved: the folder Saves cannot be made: the disk is read-only."},
        {"Turn1", Step::Write, 0, 2, "Your game was not saved: Saves is not a folder."},
        {"Turn:1", Step::Write, 0, 0, "Your save game name is invalid -- it contains an illegal character: :"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        if (!host->IsPaneShown(LayoutPopupMenu::kPaneNumber))
            game.Key(VK_ESCAPE);
        ASSERT_TRUE(host->IsPaneShown(LayoutPopupMenu::kPaneNumber));
        ASSERT_TRUE(ClickPaneControl(game, LayoutPopupMenu::kPaneNumber, LayoutPopupMenu::kSaveId));
        auto* save = dynamic_cast<LayoutPopupSaveGame*>(host->GetPaneByNumber(LayoutPopupSaveGame::kPaneNumber));
        ASSERT_NE(save, nullptr);
        save->m_pkNameEdit->SetText(c.name);
        if (c.savesFolder != 0)
            std::filesystem::rename(savesFolder, setAside);
        if (c.savesFolder == 2)
            std::ofstream(savesFolder) << "not a folder";
        AtomicFileWriter::SetFailureForTests(c.step, c.error);
        bool clicked = ClickPaneControl(game, LayoutPopupSaveGame::kPaneNumber, LayoutPopupSaveGame::kSaveId);
        // Saving over the earlier save asks first; Yes.
        if (clicked && !save->GetReplaceQuestion().empty())
            clicked = ClickPaneControl(game, LayoutPopupSaveGame::kPaneNumber, LayoutPopupSaveGame::kSaveId);
        AtomicFileWriter::SetFailureForTests(c.step, 0);
        if (c.savesFolder == 1) {
            // No folder was made.
            EXPECT_FALSE(std::filesystem::exists(savesFolder));
        }
        if (c.savesFolder == 2) {
            // The file is left as it was.
            EXPECT_TRUE(std::filesystem::is_regular_file(savesFolder));
            std::filesystem::remove(savesFolder);
        }
        if (c.savesFolder != 0)
            std::filesystem::rename(setAside, savesFolder);
        ASSERT_TRUE(clicked);
        ASSERT_TRUE(host->IsPaneShown(SaveGameErrorPopup::kPaneNumber));
        GamePane* error = host->GetPaneByNumber(SaveGameErrorPopup::kPaneNumber);
        gbuiBasicControl* text = error->GetLayout().GetControlById(SaveGameErrorPopup::kMessageId);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text->GetText(), c.said);
        std::ifstream again(saved, std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), earlier);
        game.Frames(1);
        // The cause wraps inside the pop-up's panel (x 240 to 560): none of
        // the text's yellow lies beside it, and the panel's blue is under it.
        const std::filesystem::path shot = game.Folder() / "failed_save.png";
        platform::d3d9::RgbaImage image;
        ASSERT_TRUE(game.Shot(shot.string()));
        ASSERT_TRUE(platform::d3d9::ReadPng(shot.string(), &image));
        auto yellow = [&](int left, int right) {
            int n = 0;
            for (int y = 170; y < 250; ++y) {
                for (int x = left; x < right; ++x) {
                    const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
                    n += p[0] > 200 && p[1] > 180 && p[2] < 170 ? 1 : 0;
                }
            }
            return n;
        };
        EXPECT_GT(yellow(250, 560), 200);
        EXPECT_EQ(yellow(565, 800), 0);
        ASSERT_TRUE(ClickPaneControl(game, SaveGameErrorPopup::kPaneNumber, SaveGameErrorPopup::kOkId));
        EXPECT_FALSE(host->IsPaneShown(SaveGameErrorPopup::kPaneNumber));
        ASSERT_TRUE(ClickPaneControl(game, LayoutPopupSaveGame::kPaneNumber, LayoutPopupSaveGame::kCancelId));
        game.Frames(1);
    }
    // The disk has room again: the same name saves.
    if (!host->IsPaneShown(LayoutPopupMenu::kPaneNumber))
        game.Key(VK_ESCAPE);
    ASSERT_TRUE(ClickPaneControl(game, LayoutPopupMenu::kPaneNumber, LayoutPopupMenu::kSaveId));
    auto* save = dynamic_cast<LayoutPopupSaveGame*>(host->GetPaneByNumber(LayoutPopupSaveGame::kPaneNumber));
    save->m_pkNameEdit->SetText("Turn1");
    ASSERT_TRUE(ClickPaneControl(game, LayoutPopupSaveGame::kPaneNumber, LayoutPopupSaveGame::kSaveId));
    // It asks before replacing the earlier save; Yes.
    EXPECT_EQ(save->GetReplaceQuestion(), "Turn1");
    ASSERT_TRUE(ClickPaneControl(game, LayoutPopupSaveGame::kPaneNumber, LayoutPopupSaveGame::kSaveId));
    EXPECT_FALSE(host->IsPaneShown(SaveGameErrorPopup::kPaneNumber));
    EXPECT_FALSE(host->IsPaneShown(LayoutPopupSaveGame::kPaneNumber));
}

TEST(HudGame, ClosingTheWindowAsksThenSavesAndEnds)
{
    HeadlessGame game(HudMenuFirst());
    ASSERT_TRUE(EnterSample(game));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    game.Post(WM_CLOSE, 0, 0);
    game.Frames(1);
    ASSERT_FALSE(game.WindowClosed());
    auto* screen = dynamic_cast<CommonScreen*>(game.Screen());
    ASSERT_NE(screen, nullptr);
    auto* prompt = dynamic_cast<ExitPrompt*>(screen->GetExitPrompt());
    ASSERT_NE(prompt, nullptr);
    ASSERT_TRUE(prompt->IsShown());
    gbuiBasicControl* saveFirst = prompt->GetControlById(ExitPrompt::kSaveFirstId);
    ASSERT_TRUE(game.ClickControl(saveFirst));
    ASSERT_TRUE(host->IsPaneShown(LayoutPopupSaveGame::kPaneNumber));
    auto* save = dynamic_cast<LayoutPopupSaveGame*>(host->GetPaneByNumber(LayoutPopupSaveGame::kPaneNumber));
    ASSERT_NE(save, nullptr);
    save->m_pkNameEdit->SetText("Last");
    ASSERT_TRUE(ClickPaneControl(game, LayoutPopupSaveGame::kPaneNumber, LayoutPopupSaveGame::kSaveId));
    EXPECT_TRUE(ui_test::FramesUntil(game, 30, [&] { return game.WindowClosed(); }));
    EXPECT_EQ(game.ExitCode(), 0);
    EXPECT_TRUE(std::filesystem::exists(game.Folder() / "Saves" / "Last.sav"));
}

// A run asked to stop after so many frames ends there, in a game too: the
// exit prompt does not ask.
TEST(HudGame, TheFrameLimitEndsAGameWithoutThePrompt)
{
    constexpr uint32_t kLimit = 400;
    GameAppOptions limited;
    limited.m_uiFrames = kLimit;
    SetGameAppOptions(limited);
    HeadlessGame game(HudMenuFirst());
    SetGameAppOptions(GameAppOptions{});
    ASSERT_TRUE(EnterSample(game));
    GameApp* app = GameApp::Get();
    ASSERT_NE(app, nullptr);
    ASSERT_LT(app->GetFrameCount(), kLimit - 10);
    auto* screen = dynamic_cast<CommonScreen*>(game.Screen());
    ASSERT_NE(screen, nullptr);
    const uint32_t left = kLimit - app->GetFrameCount();
    // One frame for the close to go through the window's queue.
    EXPECT_TRUE(ui_test::FramesUntil(game, static_cast<int>(left) + 2, [&] { return game.WindowClosed(); }));
    EXPECT_EQ(game.ExitCode(), 0);
}
