// Into the game headless, as a player goes: the main menu's New Game, the
// Sample in the scenario selector, the loading screen, the in-game root with
// its first panes, and a seven-day turn that ends on the date reached and
// leaves the autosave.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "CMessageSystem.h"
#include "ErrorPanes.h"
#include "ErrorReporter.h"
#include "GameData.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "LoadingHold.h"
#include "LoadFromMenu.h"
#include "LoadingScreen.h"
#include "MainMenuScreen.h"
#include "PaneHost.h"
#include "SEControlLayout.h"
#include "SavedHeaderList.h"
#include "GameDataFile.h"
#include "ScenarioSelector.h"
#include "TurnOverlay.h"
#include "UiTestSupport.h"
#include "platform/d3d9/PngFile.h"
#include "platform/win32/Debug.h"
#include "tests/platform/GoldenImage.h"
#include "gbuiBasicControl.h"

using fakes::HeadlessGame;

namespace {

HeadlessGame::Options MenuFirst()
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    return options;
}

// The menu's New Campaign and the selector's Start, until the game's screen
// is shown.
::testing::AssertionResult StartFromTheMenu(HeadlessGame& game)
{
    if (!game.Click(MainMenuPane::kNewGame) || !game.Click(ScenarioSelectorPane::kStartId))
        return ::testing::AssertionFailure() << "New Campaign or Start did not answer";
    if (!ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); }))
        return ::testing::AssertionFailure() << "the game's screen never came";
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(IntoGame, FromTheMenuThroughTheLoadingScreenToASevenDayTurn)
{
    HeadlessGame game(MenuFirst());
    ASSERT_TRUE(game.Started());
    ASSERT_NE(game.CurrentPane<MainMenuPane>(), nullptr);

    ASSERT_TRUE(game.Click(MainMenuPane::kNewGame));
    auto* selector = game.CurrentPane<ScenarioSelectorPane>();
    ASSERT_NE(selector, nullptr);
    ASSERT_EQ(selector->GetPaths().size(), 1u);
    EXPECT_EQ(selector->GetHeaders()[0]->m_sTitle.empty(), false);

    ASSERT_TRUE(game.Click(ScenarioSelectorPane::kStartId));
    ASSERT_NE(game.CurrentPane<LoadingScreenPane>(), nullptr);
    ASSERT_TRUE(
        ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); }))
        << game.Debug();

    InGameRoot* root = InGameRoot::Get();
    ASSERT_TRUE(root->StartSucceeded());
    // The game opens on the strategic estimate's background page, which is
    // never the current view and covers the HUD.
    EXPECT_EQ(root->GetCurrentViewIndex(), -1);
    PaneHostScreen* host = root->GetPaneHost();
    ASSERT_NE(host, nullptr);
    std::vector<int32_t> shown;
    for (int32_t n = 0; n < PaneHostScreen::kSlotCount; ++n) {
        if (host->IsPaneShown(n))
            shown.push_back(n);
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{49, 50}));

    // Turns of what is left of seven days; an urgent message ends a turn
    // early, and the player reads it (the message pane clears the flag)
    // before the next.
    GameData* gameData = GameData::GetCurrent();
    ASSERT_NE(gameData, nullptr);
    const int32_t firstDay = gameData->DayCount;
    for (int turn = 0; turn < 7 && gameData->DayCount < firstDay + 7; ++turn) {
        if (gameData->Messages)
            gameData->Messages->UrgentMessageWaiting = false;
        root->SetDaysToAdvance(firstDay + 7 - gameData->DayCount);
        root->RequestEndTurn();
        // The date's hold passes in one clock step: its frames would only
        // draw the same picture.
        ASSERT_TRUE(ui_test::PassDateHold(game, *root->GetTurnOverlay(), 2000));
        if (gameData->DayCount >= firstDay + 7)
            break;
        ASSERT_TRUE(
            ui_test::FramesUntil(game, 2000, [&] { return root->GetTurnOverlay()->GetState() == TurnOverlay::kIdle; }));
    }
    EXPECT_EQ(gameData->DayCount, firstDay + 7);
    gbuiBasicControl* date = root->GetTurnOverlay()->GetLayout().GetControlById(TurnOverlay::kDateId);
    ASSERT_NE(date, nullptr);
    EXPECT_STREQ(date->GetText(), "March 21, 2011");
    EXPECT_TRUE(std::filesystem::exists(game.Folder() / "Saves" / "CurrentSave.sav"));
    // The load list reads back the date the top bar shows and the
    // difficulty the game was started on.
    {
        const std::vector<SavedHeaderEntry> saves = ReadSavedHeaders(".\\Saves\\", "*.sav");
        ASSERT_EQ(saves.size(), 1u);
        const GameDataHeader& header = *saves[0].header;
        EXPECT_EQ(header.m_date.Format(), gameData->CurrentDate.Format());
        EXPECT_EQ(header.m_date.day, 21);
        EXPECT_EQ(header.m_nDifficulty, gameData->DifficultyLevel);
    }
    // The date fades out and the game goes on.
    EXPECT_TRUE(
        ui_test::FramesUntil(game, 2000, [&] { return root->GetTurnOverlay()->GetState() == TurnOverlay::kIdle; }));
}

// A game saved on the strategic estimate keeps no view (the estimate is
// never the current one) and so reopens on the estimate, as a new game does;
// its Close then goes to the city, whose view a later save keeps.
TEST(IntoGame, AGameSavedOnTheEstimateReopensOnItAndClosesToTheCity)
{
    HeadlessGame game(MenuFirst());
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(StartFromTheMenu(game));
    ASSERT_TRUE(InGameRoot::Get()->GetPaneHost()->IsPaneShown(SEControlLayout::kPaneNumber));
    ASSERT_TRUE(game.App().SaveGame("OnEstimate.sav"));
    EXPECT_EQ(GameData::GetCurrent()->nView, -1);

    ASSERT_TRUE(ui_test::LoadFromMenu(game, "OnEstimate"));
    InGameRoot* root = InGameRoot::Get();
    PaneHostScreen* host = root->GetPaneHost();
    EXPECT_TRUE(host->IsPaneShown(SEControlLayout::kPaneNumber));
    EXPECT_EQ(root->GetCurrentViewIndex(), -1);
    EXPECT_EQ(root->GetPreviousView(), InGameRoot::kCityView);
    ASSERT_TRUE(game.ClickControl(
        host->GetPaneByNumber(SEControlLayout::kPaneNumber)->GetLayout().GetControlById(SEControlLayout::kCloseId)));
    game.Frames(3);
    EXPECT_FALSE(host->IsPaneShown(SEControlLayout::kPaneNumber));
    EXPECT_EQ(root->GetCurrentViewIndex(), InGameRoot::kCityView);

    ASSERT_TRUE(game.App().SaveGame("OnCity.sav"));
    ASSERT_TRUE(ui_test::LoadFromMenu(game, "OnCity"));
    EXPECT_EQ(InGameRoot::Get()->GetCurrentViewIndex(), InGameRoot::kCityView);
    EXPECT_FALSE(InGameRoot::Get()->GetPaneHost()->IsPaneShown(SEControlLayout::kPaneNumber));
}

// A scenario whose national map is no map: Start goes back to the main menu
// and a box says why, naming the map.
TEST(IntoGame, ARefusedScenarioSaysWhyAndGoesBackToTheMenu)
{
    HeadlessGame::Options options = MenuFirst();
    options.prepare = [](const std::filesystem::path& folder) {
        const std::filesystem::path scenario = folder / "Scenarios" / "Sample";
        std::ofstream(scenario / "Noise.ntl", std::ios::binary) << std::string(4096, '\x7f');
        std::ifstream in(scenario / "Scenario.csv", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        text.replace(text.find("Kestria.ntl"), 11, "Noise.ntl");
        std::ofstream(scenario / "Scenario.csv", std::ios::binary) << text;
    };
    HeadlessGame game(options);
    ASSERT_TRUE(game.Started());
    platform::ClearRecordedMessageBoxes();
    ASSERT_TRUE(game.Click(MainMenuPane::kNewGame));
    ASSERT_NE(game.CurrentPane<ScenarioSelectorPane>(), nullptr);
    ASSERT_TRUE(game.Click(ScenarioSelectorPane::kStartId));
    ASSERT_TRUE(ui_test::FramesUntil(game, 5000, [&] { return game.CurrentPane<MainMenuPane>() != nullptr; }))
        << game.Debug();
    bool said = false;
    for (const platform::MessageBoxRecord& box : platform::RecordedMessageBoxes())
        said = said || box.text.find("cannot start: Can't open national map file: .\\Scenarios\\Sample\\Noise.ntl: ") !=
                           std::string::npos;
    EXPECT_TRUE(said) << game.Debug();
}

namespace {

// Pixels in the box (right and bottom excluded) as light as the texts.
int IntoGameLightPixels(const platform::d3d9::RgbaImage& image, uint32_t left, uint32_t top, uint32_t right,
                        uint32_t bottom)
{
    int light = 0;
    for (uint32_t y = top; y < bottom; ++y) {
        for (uint32_t x = left; x < right; ++x) {
            const size_t at = (size_t(y) * image.width + x) * 4;
            light += image.pixels[at] > 180 && image.pixels[at + 1] > 180 && image.pixels[at + 2] > 160;
        }
    }
    return light;
}

// Near-black pixels (the focus frame's dots) in the box.
int IntoGameBlackPixels(const platform::d3d9::RgbaImage& image, uint32_t left, uint32_t top, uint32_t right,
                        uint32_t bottom)
{
    int black = 0;
    for (uint32_t y = top; y < bottom; ++y) {
        for (uint32_t x = left; x < right; ++x) {
            const size_t at = (size_t(y) * image.width + x) * 4;
            black += image.pixels[at] < 12 && image.pixels[at + 1] < 12 && image.pixels[at + 2] < 12;
        }
    }
    return black;
}

bool IntoGameActiveIs(int32_t id)
{
    const gbuiBasicControl* active = gbuiBasicControl::GetRoles().active;
    return active && active->GetId() == id;
}

}  // namespace

// The scenario selector and the first in-game frame, drawn through OpenGL off
// screen as the player sees them.
TEST(IntoGame, SelectorAndFirstFrameMatchTheirGoldenImages)
{
    HeadlessGame::Options options = MenuFirst();
    options.backend = platform::d3d9::Backend::OpenGL;
    HeadlessGame game(options);
    ASSERT_TRUE(game.Started()) << game.Debug();
    ASSERT_TRUE(game.Click(MainMenuPane::kNewGame));
    ASSERT_NE(game.CurrentPane<ScenarioSelectorPane>(), nullptr);
    game.Frames(2);
    const std::filesystem::path shot = game.Folder() / "shot.png";
    platform::d3d9::RgbaImage image;
    ASSERT_TRUE(game.Shot(shot.string()));
    ASSERT_TRUE(platform::d3d9::ReadPng(shot.string(), &image));
    EXPECT_TRUE(fakes::MatchesGolden("into_game_selector", image));
    // The dark screen, the list's panel, the start button's brown face left
    // of its centred label.
    EXPECT_TRUE(ui_test::PixelNear(image, 790, 10, 20, 23, 31));
    EXPECT_TRUE(ui_test::PixelNear(image, 100, 400, 41, 43, 56));
    EXPECT_TRUE(ui_test::PixelNear(image, 660, 545, 115, 77, 31));
    // The description's scroll bar: the thumb beside the text.
    EXPECT_TRUE(ui_test::PixelNear(image, 758, 300, 115, 77, 31));
    // The difficulty slider's brown thumb at Normal, two fifths along the
    // bar's own width: the track shows to its left, above and below it; the
    // level's name under the thumb and the slider's label left of the track.
    EXPECT_TRUE(ui_test::PixelNear(image, 583, 497, 115, 77, 31));
    EXPECT_TRUE(ui_test::PixelNear(image, 565, 497, 41, 43, 56));
    EXPECT_TRUE(ui_test::PixelNear(image, 583, 485, 41, 43, 56));
    EXPECT_TRUE(ui_test::PixelNear(image, 583, 508, 41, 43, 56));
    EXPECT_GT(IntoGameLightPixels(image, 550, 512, 616, 530), 40);
    EXPECT_GT(IntoGameLightPixels(image, 344, 488, 440, 506), 40);
    // The title above the list, and the chosen scenario's row lit brown.
    EXPECT_GT(IntoGameLightPixels(image, 31, 20, 200, 42), 40);
    EXPECT_TRUE(ui_test::PixelNear(image, 200, 75, 115, 77, 31));
    // The Sample's picture, not the error texture: its dusk sky near the top
    // and its dark sea at the bottom.
    EXPECT_TRUE(ui_test::PixelNear(image, 350, 73, 75, 57, 88));
    EXPECT_TRUE(ui_test::PixelNear(image, 450, 220, 20, 34, 58));
    // The list's row and the description are drawn: light text inside the
    // panels, none below the row.
    EXPECT_GT(IntoGameLightPixels(image, 31, 63, 311, 90), 40);
    EXPECT_EQ(IntoGameLightPixels(image, 31, 95, 311, 460), 0);
    EXPECT_GT(IntoGameLightPixels(image, 344, 236, 766, 260), 100);
    // The description wraps inside its panel: later lines are drawn and
    // nothing reaches the panel's right edge.
    EXPECT_GT(IntoGameLightPixels(image, 344, 390, 766, 410), 100);
    EXPECT_EQ(IntoGameLightPixels(image, 750, 236, 766, 466), 0);
    // Tabbed to, the slider shows the focus frame around its whole track:
    // dots along its top and bottom edges out to the right end, none left
    // as a box at the track's left end alone.
    for (int tabs = 0; tabs < 8 && !IntoGameActiveIs(ScenarioSelectorPane::kSliderId); ++tabs) {
        game.Key(0x09);
        game.Frames(1);
    }
    ASSERT_TRUE(IntoGameActiveIs(ScenarioSelectorPane::kSliderId));
    game.Frames(2);
    ASSERT_TRUE(game.Shot(shot.string()));
    ASSERT_TRUE(platform::d3d9::ReadPng(shot.string(), &image));
    EXPECT_GT(IntoGameBlackPixels(image, 600, 483, 766, 487), 20);
    EXPECT_GT(IntoGameBlackPixels(image, 600, 506, 766, 510), 20);

    ASSERT_TRUE(game.Click(ScenarioSelectorPane::kStartId));
    ASSERT_TRUE(
        ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); }));
    game.Frames(2);
    ASSERT_TRUE(game.Shot(shot.string()));
    ASSERT_TRUE(platform::d3d9::ReadPng(shot.string(), &image));
    EXPECT_TRUE(fakes::MatchesGolden("into_game_first_frame", image));
    // The game opens on the strategic estimate's background page: the
    // section strip with section I chosen, the scenario's story wrapped in
    // its panel, and nothing of the HUD.
    EXPECT_TRUE(ui_test::PixelNear(image, 8, 40, 77, 115, 158));
    EXPECT_TRUE(ui_test::PixelNear(image, 300, 400, 15, 20, 33));
    EXPECT_GT(IntoGameLightPixels(image, 40, 150, 760, 260), 500);
    EXPECT_EQ(IntoGameLightPixels(image, 762, 150, 800, 480), 0);

    // Closed, the estimate gives way to the city view and its HUD (the
    // city's people move, so no golden image): the information bar along
    // the top, a navigation button and the turn length field at the lower
    // right.
    auto* estimate = InGameRoot::Get()->GetPaneHost()->GetPaneByNumber(49);
    ASSERT_NE(estimate, nullptr);
    gbuiEvent close;
    close.m_code = 1;
    close.m_controlId = 135;
    estimate->OnCommand(close);
    game.Frames(2);
    ASSERT_TRUE(game.Shot(shot.string()));
    ASSERT_TRUE(platform::d3d9::ReadPng(shot.string(), &image));
    EXPECT_TRUE(ui_test::PixelNear(image, 780, 5, 218, 207, 177));
    EXPECT_TRUE(ui_test::PixelNear(image, 640, 520, 39, 77, 110));
    EXPECT_TRUE(ui_test::PixelNear(image, 668, 510, 235, 235, 224));
    // The turn length's digit in the field. Closing the estimate does not
    // hand the field the keys: disabling the estimate's controls leaves the
    // active control alone.
    int digit = 0;
    for (int y = 500; y < 522; ++y)
        for (int x = 650; x < 688; ++x)
            digit += ui_test::PixelNear(image, x, y, 26, 26, 26, 40) ? 1 : 0;
    EXPECT_GT(digit, 20);
    // The tactic strip's prompts wrap inside their boxes: each is drawn,
    // and none runs into the tactic prompt or under the Submit button. The
    // target prompt takes two lines, "Choose a" on the first.
    EXPECT_GT(IntoGameLightPixels(image, 197, 503, 280, 535), 40);
    EXPECT_GT(IntoGameLightPixels(image, 317, 503, 400, 535), 40);
    EXPECT_GT(IntoGameLightPixels(image, 469, 503, 530, 550), 40);
    EXPECT_GT(IntoGameLightPixels(image, 530, 503, 545, 518), 10);
    EXPECT_EQ(IntoGameLightPixels(image, 285, 495, 312, 560), 0);
    EXPECT_EQ(IntoGameLightPixels(image, 546, 495, 552, 560), 0);
    EXPECT_EQ(IntoGameLightPixels(image, 469, 536, 552, 560), 0);
}

// The loading screen with the thread held at the capital's first step: its
// status line names the city, the bar shows the steps so far and the chosen
// quote is fully faded in.
TEST(IntoGame, TheLoadingScreenMatchesItsGoldenImage)
{
    HeadlessGame::Options options = MenuFirst();
    options.backend = platform::d3d9::Backend::OpenGL;
    HeadlessGame game(options);
    ASSERT_TRUE(game.Started()) << game.Debug();
    ASSERT_TRUE(game.Click(MainMenuPane::kNewGame));
    ASSERT_NE(game.CurrentPane<ScenarioSelectorPane>(), nullptr);
    {
        fakes::LoadingHoldScope hold;
        ASSERT_TRUE(game.Click(ScenarioSelectorPane::kStartId));
        auto* pane = game.CurrentPane<LoadingScreenPane>();
        ASSERT_NE(pane, nullptr);
        ASSERT_TRUE(hold.WaitUntilHeld()) << game.Debug();
        // How far the quotes got while the thread ran depends on its pace:
        // the second quote is shown afresh, then left past its fade-in.
        ASSERT_GE(pane->GetQuotes().size(), 2u);
        for (LoadingQuote& quote : pane->GetQuotes())
            quote.shown = true;
        pane->GetQuotes()[1].shown = false;
        pane->ShowNextQuote();
        RestartLoadingQuoteTimer();
        game.Advance(3.0);
        ASSERT_EQ(pane->GetFadeState(), 0);
        const std::string status = GetLoadingStatusText();
        EXPECT_NE(status.find("Vellamar"), std::string::npos) << status;

        const std::filesystem::path shot = game.Folder() / "shot.png";
        platform::d3d9::RgbaImage image;
        ASSERT_TRUE(game.Shot(shot.string()));
        ASSERT_TRUE(platform::d3d9::ReadPng(shot.string(), &image));
        EXPECT_TRUE(fakes::MatchesGolden("into_game_loading", image));
        // The light page, the bar's filled part up to the steps so far and
        // its empty rest.
        EXPECT_TRUE(ui_test::PixelNear(image, 50, 50, 217, 204, 173));
        EXPECT_TRUE(ui_test::PixelNear(image, 320, 488, 217, 158, 51));
        EXPECT_TRUE(ui_test::PixelNear(image, 416, 488, 217, 158, 51));
        EXPECT_TRUE(ui_test::PixelNear(image, 450, 488, 51, 51, 61));
        // No focus rectangle round the quotation: the page shows at its
        // corner and above its first line.
        EXPECT_TRUE(ui_test::PixelNear(image, 158, 190, 217, 204, 173));
        EXPECT_TRUE(ui_test::PixelNear(image, 300, 181, 217, 204, 173));
        // The quote in black on two lines inside its label, its author below,
        // the status line; nothing between the author and the bar.
        EXPECT_GT(ui_test::DarkPixels(image, 160, 182, 640, 200), 300);
        EXPECT_GT(ui_test::DarkPixels(image, 160, 200, 640, 220), 300);
        EXPECT_EQ(ui_test::DarkPixels(image, 645, 182, 790, 220), 0);
        EXPECT_GT(ui_test::DarkPixels(image, 355, 250, 530, 275), 100);
        EXPECT_EQ(ui_test::DarkPixels(image, 160, 280, 640, 470), 0);
        EXPECT_GT(ui_test::DarkPixels(image, 240, 505, 400, 525), 100);
        // The quote is the active control: its dotted focus frame ends
        // beside the quote, and the page right of it along the quote's top
        // row and below it down the column left of it is bare.
        for (uint32_t x : {700u, 701u})
            EXPECT_TRUE(ui_test::PixelNear(image, x, 180, 217, 204, 173)) << x;
        for (uint32_t y : {400u, 401u})
            EXPECT_TRUE(ui_test::PixelNear(image, 158, y, 217, 204, 173)) << y;
    }
    // Let go, the thread finishes the load and the game is entered.
    EXPECT_TRUE(
        ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); }));
}

// A report that asks to end the program: its button closes the window, so the
// application shuts down as usual (settings written, nothing saved) and the
// program's exit code is 0.
TEST(IntoGame, AReportWithTheQuitFlagEndsTheProgramThroughTheNormalShutdown)
{
    HeadlessGame game(MenuFirst());
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(StartFromTheMenu(game));
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    ErrorReporter::Instance()->Report("The scenario script failed.", "Script", ErrorReporter::kNoticePopup,
                                      ErrorReporter::kActionExit, 0);
    ASSERT_TRUE(host->IsPaneShown(BSODPane::kPaneNumber));
    // A click on the pane's button.
    gbuiBasicControl* button =
        host->GetPaneByNumber(BSODPane::kPaneNumber)->GetLayout().GetControlById(BSODPane::kButtonId);
    ASSERT_TRUE(game.ClickControl(button));
    EXPECT_TRUE(ui_test::FramesUntil(game, 30, [&] { return game.WindowClosed(); }));
    EXPECT_EQ(game.ExitCode(), 0);
    EXPECT_FALSE(std::filesystem::exists(game.Folder() / "Saves" / "CurrentSave.sav"));
}
