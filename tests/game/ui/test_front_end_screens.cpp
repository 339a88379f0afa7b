// The options, credits, load, evaluation and hall-of-fame screens in the
// headless game on a copy of the shipped data: what the menu reaches, a save
// loaded back onto its view, a record written at the end of a game and
// listed, and each screen's look against its golden image.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <set>
#include <string>

#include "CreditsScreen.h"
#include "EvaluationScreen.h"
#include "GameData.h"
#include "HallOfFameScreen.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "LoadSavedGameScreen.h"
#include "MainMenuScreen.h"
#include "OptionsScreen.h"
#include "Phase.h"
#include "PaneHost.h"
#include "ScenarioSelector.h"
#include "UiTestSupport.h"
#include "gbuiBasicControl.h"
#include "gbuiScrollableListOfStrings.h"
#include "platform/win32/Keyboard.h"
#include "platform/d3d9/PngFile.h"
#include "tests/game/ui/estimate/WrappedText.h"
#include "tests/platform/GoldenImage.h"

namespace {

using fakes::HeadlessGame;

HeadlessGame::Options ScreensMenuFirst(bool gl = false)
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    if (gl)
        options.backend = platform::d3d9::Backend::OpenGL;
    return options;
}

bool ScreensEnterSample(HeadlessGame& game)
{
    return game.Started() && game.Click(MainMenuPane::kNewGame) && game.Click(ScenarioSelectorPane::kStartId) &&
           ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); });
}

EvaluationScreen* CurrentEvaluation()
{
    InGameRoot* root = InGameRoot::Get();
    GameView* view = root ? root->GetViewAt(InGameRoot::kEvaluationView) : nullptr;
    return view ? dynamic_cast<EvaluationScreen*>(view->GetPane(1)) : nullptr;
}

void ClickIn(HeadlessGame& game, GamePane& pane, int32_t id)
{
    gbuiBasicControl* control = pane.GetLayout().GetControlById(id);
    ASSERT_NE(control, nullptr) << id;
    game.ClickControl(control);
}

std::string ScreensReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Pixels in [x0, x1) x [y0, y1) darker than the paper (text drawn on it).
int ScreensDarkPixels(const platform::d3d9::RgbaImage& image, int x0, int y0, int x1, int y1)
{
    int dark = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const size_t at = (static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 4;
            if (at + 2 < image.pixels.size() && image.pixels[at] + image.pixels[at + 1] + image.pixels[at + 2] < 400)
                ++dark;
        }
    }
    return dark;
}

// Pixels in [x0, x1) x [y0, y1) that are not the colour given.
int ScreensPixelsOtherThan(const platform::d3d9::RgbaImage& image, int x0, int y0, int x1, int y1, int r, int g, int b)
{
    int other = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const size_t at = (static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 4;
            if (at + 2 >= image.pixels.size() || std::abs(image.pixels[at] - r) > 8 ||
                std::abs(image.pixels[at + 1] - g) > 8 || std::abs(image.pixels[at + 2] - b) > 8)
                ++other;
        }
    }
    return other;
}

// Pixels in the box more than a little away from the colour.
int ScreensPixelsAwayFrom(const platform::d3d9::RgbaImage& image, int left, int top, int right, int bottom, int r,
                          int g, int b)
{
    int away = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const size_t at = (static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 4;
            away += std::abs(image.pixels[at] - r) > 8 || std::abs(image.pixels[at + 1] - g) > 8 ||
                    std::abs(image.pixels[at + 2] - b) > 8;
        }
    }
    return away;
}

// The text of the control the keyboard is at, empty when none is.
std::string ScreensActiveText()
{
    const gbuiBasicControl* active = gbuiBasicControl::GetRoles().active;
    return active && active->GetText() ? active->GetText() : "";
}

bool Shoot(HeadlessGame& game, platform::d3d9::RgbaImage& image)
{
    game.Frames(2);
    const std::filesystem::path shot = game.Folder() / "shot.png";
    return game.Shot(shot.string()) && platform::d3d9::ReadPng(shot.string(), &image);
}

}  // namespace

TEST(FrontEndScreens, OptionsApplyLandsInTheSettingsFile)
{
    HeadlessGame game(ScreensMenuFirst());
    ASSERT_TRUE(game.Started()) << game.Debug();
    ASSERT_TRUE(game.Click(MainMenuPane::kOptions));
    ASSERT_NE(game.CurrentPane<OptionsPane>(), nullptr);
    ASSERT_TRUE(game.Click(305));
    ASSERT_TRUE(game.Click(282));
    ASSERT_NE(game.CurrentPane<OptionsPane>(), nullptr);
    EXPECT_EQ(game.CurrentPane<OptionsPane>()->GetTab(), OptionsPane::kGraphics);
    ASSERT_TRUE(game.Click(251));
    ASSERT_TRUE(game.Click(OptionsPane::kGraphicsApply));
    EXPECT_NE(game.CurrentPane<MainMenuPane>(), nullptr);
    EXPECT_EQ(game.App().m_options.m_messageRetention, 1);
    EXPECT_EQ(game.App().m_options.m_building, 1);
    const std::string settings = ScreensReadFile(game.Folder() / "App.ini");
    EXPECT_NE(settings.find("messageretention"), std::string::npos) << settings;
    EXPECT_NE(settings.find("building"), std::string::npos) << settings;
}

TEST(FrontEndScreens, CreditsFromTheOptionsAndBack)
{
    HeadlessGame game(ScreensMenuFirst());
    ASSERT_TRUE(game.Started()) << game.Debug();
    ASSERT_TRUE(game.Click(MainMenuPane::kOptions));
    ASSERT_TRUE(game.Click(OptionsPane::kCreditsId));
    CreditsPane* credits = game.CurrentPane<CreditsPane>();
    ASSERT_NE(credits, nullptr);
    // The shipped credits: its first line is a heading.
    ASSERT_FALSE(credits->GetLines().empty());
    EXPECT_STREQ(credits->GetLines()[0]->GetText(), "Design and programming\n");
    ASSERT_TRUE(game.Click(CreditsPane::kBackId));
    ASSERT_NE(game.CurrentPane<OptionsPane>(), nullptr);
    EXPECT_EQ(game.CurrentPane<OptionsPane>()->GetTab(), OptionsPane::kGeneral);
}

TEST(FrontEndScreens, ASaveLoadsBackOntoItsView)
{
    HeadlessGame game(ScreensMenuFirst());
    ASSERT_TRUE(ScreensEnterSample(game)) << game.Debug();
    InGameRoot::Get()->SwitchView(InGameRoot::kNationalMapView, false);
    ASSERT_TRUE(game.App().SaveGame("Mine.sav"));
    // Back to the menu as the game goes there: the views leave before the
    // game they show is cleared.
    auto* menu = new MainMenuScreen();
    ASSERT_TRUE(GameApp::SetCurrentScreen(menu));
    ASSERT_TRUE(ui_test::FramesUntil(game, 100, [&] { return game.CurrentPane<MainMenuPane>() != nullptr; }));
    game.App().ClearGame();
    ASSERT_TRUE(game.Click(MainMenuPane::kLoadGame));
    LoadSavedGamePane* load = game.CurrentPane<LoadSavedGamePane>();
    ASSERT_NE(load, nullptr);
    auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(game.Control(SavedHeaderListPane::kListId));
    ASSERT_NE(list, nullptr);
    ASSERT_GE(load->GetSelectedIndex(), 0);
    EXPECT_EQ(list->GetString(load->GetSelectedIndex()), "Mine");
    ASSERT_TRUE(game.Click(SavedHeaderListPane::kLoadId));
    ASSERT_TRUE(
        ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); }))
        << game.Debug();
    EXPECT_EQ(InGameRoot::Get()->GetCurrentViewIndex(), InGameRoot::kNationalMapView);
}

TEST(FrontEndScreens, TheMenusLoadPromptLeadsToTheLoadScreen)
{
    HeadlessGame game(ScreensMenuFirst());
    ASSERT_TRUE(ScreensEnterSample(game)) << game.Debug();
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    game.Key(VK_ESCAPE);
    ASSERT_TRUE(host->IsPaneShown(36));
    GamePane* menu = host->GetPaneByNumber(36);
    ClickIn(game, *menu, 602);
    ASSERT_TRUE(host->IsPaneShown(LayoutLoadGamePrompt::kPaneNumber));
    ClickIn(game, *host->GetPaneByNumber(LayoutLoadGamePrompt::kPaneNumber), LayoutLoadGamePrompt::kNoId);
    EXPECT_FALSE(host->IsPaneShown(LayoutLoadGamePrompt::kPaneNumber));
    EXPECT_TRUE(host->IsPaneShown(36));
    ClickIn(game, *menu, 602);
    ClickIn(game, *host->GetPaneByNumber(LayoutLoadGamePrompt::kPaneNumber), LayoutLoadGamePrompt::kYesId);
    ASSERT_TRUE(ui_test::FramesUntil(game, 100, [&] { return game.CurrentPane<LoadSavedGamePane>() != nullptr; }));
}

TEST(FrontEndScreens, InAGameTheOptionsPaneShowsTheOptionsAgainAfterAClose)
{
    HeadlessGame game(ScreensMenuFirst());
    ASSERT_TRUE(ScreensEnterSample(game)) << game.Debug();
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    host->ShowPane(true, 42);
    auto* general = dynamic_cast<OptionsPane*>(host->GetPaneByNumber(42));
    ASSERT_NE(general, nullptr);
    EXPECT_TRUE(general->IsInGame());
    EXPECT_FALSE(host->IsPaneShown(27));
    ClickIn(game, *general, 282);
    auto* graphics = dynamic_cast<OptionsPane*>(host->GetPaneByNumber(44));
    ASSERT_TRUE(host->IsPaneShown(44));
    ClickIn(game, *graphics, 251);
    EXPECT_EQ(graphics->GetEdited()[OptionsPane::kBuilding], 1);
    ClickIn(game, *graphics, OptionsPane::kGraphicsClose);
    EXPECT_FALSE(host->IsPaneShown(44));
    EXPECT_FALSE(OptionsPane::Pending().pending);
    host->ShowPane(true, 44);
    EXPECT_EQ(graphics->GetEdited()[OptionsPane::kBuilding], game.App().m_options.m_building);
}

TEST(FrontEndScreens, AnEndedGameLeavesARecordTheHallOfFameLists)
{
    HeadlessGame game(ScreensMenuFirst());
    ASSERT_TRUE(ScreensEnterSample(game)) << game.Debug();
    game.Key(0x77);  // F8
    game.Frames(2);
    EvaluationScreen* evaluation = CurrentEvaluation();
    ASSERT_NE(evaluation, nullptr);
    const std::filesystem::path records = game.Folder() / "Saves" / "HOF";
    int count = 0;
    std::string recordName;
    for (const auto& entry : std::filesystem::directory_iterator(records)) {
        ++count;
        recordName = entry.path().stem().string();
    }
    ASSERT_EQ(count, 1);
    ClickIn(game, *evaluation, EvaluationScreen::kMenuId);
    ASSERT_TRUE(ui_test::FramesUntil(game, 100, [&] { return game.CurrentPane<MainMenuPane>() != nullptr; }));
    ASSERT_TRUE(game.Click(MainMenuPane::kHallOfFame));
    HallOfFamePane* fame = game.CurrentPane<HallOfFamePane>();
    ASSERT_NE(fame, nullptr);
    auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(game.Control(SavedHeaderListPane::kListId));
    ASSERT_EQ(list->GetStringCount(), 1);
    EXPECT_EQ(list->GetString(0), recordName);
    EXPECT_FALSE(fame->GetLines().empty());
}

// The evaluation by the keys: they start on Main Menu, its frame shown;
// Tab and Shift+Tab come round through Other conditions (one condition was
// left out, so it is live) and back to Main Menu; Escape opens no game menu
// over a game that is over; Return, or the keypad's Enter, leaves for the
// main menu.
TEST(FrontEndScreens, TheEvaluationTakesTheKeysFromMainMenu)
{
    constexpr WPARAM kTab = 0x09, kEscape = 0x1B, kReturn = 0x0D;
    // Shift as the keyboard tells it: Shift and left Shift down.
    constexpr int kShifts[] = {0x10, 0xA0};
    const struct {
        const char* name;
        LPARAM keyData;
    } enters[] = {{"Return", 0}, {"the keypad's Enter", LPARAM(1) << 24}};
    for (const auto& enter : enters) {
        SCOPED_TRACE(enter.name);
        HeadlessGame game(ScreensMenuFirst());
        ASSERT_TRUE(ScreensEnterSample(game)) << game.Debug();
        GameData* data = GameData::GetCurrent();
        ASSERT_NE(data, nullptr);
        ASSERT_GE(data->VictoryConditions.size(), 2u);
        data->VictoryConditions.back()->selectedAsVC = false;
        game.Key(0x77);  // F8
        game.Frames(2);
        EvaluationScreen* evaluation = CurrentEvaluation();
        ASSERT_NE(evaluation, nullptr);
        gbuiBasicControl* menu = evaluation->GetLayout().GetControlById(EvaluationScreen::kMenuId);
        gbuiBasicControl* toggle = evaluation->GetLayout().GetControlById(EvaluationScreen::kToggleId);
        ASSERT_TRUE(menu && toggle);
        const gbuiBasicControl::Roles& roles = gbuiBasicControl::GetRoles();
        EXPECT_EQ(roles.active, menu);
        for (const bool shift : {false, true}) {
            SCOPED_TRACE(shift ? "Shift+Tab" : "Tab");
            std::set<const gbuiBasicControl*> met;
            for (int press = 0; press < 12 && (press == 0 || roles.active != menu); ++press) {
                for (const int key : kShifts)
                    platform::win32::SetKeyDown(key, shift);
                game.Key(kTab);
                for (const int key : kShifts)
                    platform::win32::SetKeyDown(key, false);
                met.insert(roles.active);
            }
            EXPECT_TRUE(met.count(toggle));
            EXPECT_EQ(roles.active, menu) << "the order comes round to Main Menu";
        }
        PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
        game.Key(kEscape);
        game.Frames(2);
        EXPECT_FALSE(host->IsPaneShown(36)) << "the game menu over a game that is over";
        ASSERT_EQ(CurrentEvaluation(), evaluation);
        game.Post(WM_KEYDOWN, kReturn, enter.keyData);
        game.Post(WM_KEYUP, kReturn, enter.keyData);
        EXPECT_TRUE(ui_test::FramesUntil(game, 100, [&] { return game.CurrentPane<MainMenuPane>() != nullptr; }));
    }
}

// Two records, the second game ended for another reason: a click on either
// row shows that record's own evaluation beside the list.
TEST(FrontEndScreens, TheHallOfFameDetailFollowsTheChosenRecord)
{
    HeadlessGame game(ScreensMenuFirst());
    ASSERT_TRUE(ScreensEnterSample(game)) << game.Debug();
    game.Key(0x77);  // F8
    game.Frames(2);
    ASSERT_NE(CurrentEvaluation(), nullptr);
    GameData* ended = GameData::GetCurrent();
    ASSERT_NE(ended, nullptr);
    const std::string firstReason = ended->m_sReasonForEnding;
    ended->m_sReasonForEnding = "The second ending.";
    // A record is named by the second it was written in.
    game.Advance(2.0);
    ASSERT_TRUE(EvaluationScreen::WriteRecord(*ended));
    ClickIn(game, *CurrentEvaluation(), EvaluationScreen::kMenuId);
    ASSERT_TRUE(ui_test::FramesUntil(game, 100, [&] { return game.CurrentPane<MainMenuPane>() != nullptr; }));
    ASSERT_TRUE(game.Click(MainMenuPane::kHallOfFame));
    HallOfFamePane* fame = game.CurrentPane<HallOfFamePane>();
    ASSERT_NE(fame, nullptr);
    auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(game.Control(SavedHeaderListPane::kListId));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetStringCount(), 2);
    std::set<std::string> shown;
    for (int32_t row : {0, 1, 0}) {
        gbuiBasicControl* item = list->GetItem(row);
        ASSERT_NE(item, nullptr);
        game.ClickControl(item);
        game.Frames(1);
        ASSERT_FALSE(fame->GetLines().empty());
        const std::string reason = fame->GetLines().front()->GetText() ? fame->GetLines().front()->GetText() : "";
        EXPECT_TRUE(reason == firstReason || reason == "The second ending.") << reason;
        shown.insert(reason);
    }
    EXPECT_EQ(shown.size(), 2u);
}

// The screens drawn through OpenGL off screen, as the player sees them.
TEST(FrontEndScreens, TheScreensMatchTheirGoldenImages)
{
    HeadlessGame game(ScreensMenuFirst(true));
    ASSERT_TRUE(game.Started()) << game.Debug();
    platform::d3d9::RgbaImage image;
    ASSERT_TRUE(game.Click(MainMenuPane::kOptions));
    ASSERT_TRUE(Shoot(game, image));
    EXPECT_TRUE(fakes::MatchesGolden("front_end_options", image));
    // The marked 7-day choice in gold, the frame behind it. The choices say
    // the periods the game keeps.
    EXPECT_TRUE(ui_test::PixelNear(image, 290, 180, 217, 158, 51));
    EXPECT_TRUE(ui_test::PixelNear(image, 600, 100, 41, 43, 56));
    // The keyboard starts at the first choice, not at the frame (whose
    // corner stays bare) nor at a tab with its upright caption.
    EXPECT_EQ(ScreensActiveText(), "7 days");
    EXPECT_EQ(ScreensPixelsAwayFrom(image, 122, 62, 134, 90, 41, 43, 56), 0);
    // Captions sit in the middle of their buttons: Apply's ink in its
    // middle, none along its left end; "month" likewise on its choice.
    EXPECT_GT(ui_test::LightPixels(image, 256, 488, 304, 510), 20);
    EXPECT_EQ(ui_test::LightPixels(image, 218, 482, 248, 514), 0);
    EXPECT_GT(ui_test::LightPixels(image, 330, 236, 384, 256), 20);
    EXPECT_EQ(ui_test::LightPixels(image, 314, 233, 326, 259), 0);
    ASSERT_TRUE(game.Click(OptionsPane::kCreditsId));
    ASSERT_TRUE(Shoot(game, image));
    EXPECT_TRUE(fakes::MatchesGolden("front_end_credits", image));
    // The paper under the lines and the back button.
    EXPECT_TRUE(ui_test::PixelNear(image, 400, 450, 242, 240, 230));
    EXPECT_TRUE(ui_test::PixelNear(image, 450, 560, 115, 77, 31));
    ASSERT_TRUE(game.Click(CreditsPane::kBackId));
    // The Sound tab's volume bar: a brown thumb in the middle of its dark
    // track, which stands out from the frame.
    ASSERT_TRUE(game.Click(283));
    ASSERT_TRUE(Shoot(game, image));
    EXPECT_TRUE(fakes::MatchesGolden("front_end_options_sound", image));
    EXPECT_EQ(ScreensActiveText(), "On");
    EXPECT_EQ(ScreensPixelsAwayFrom(image, 122, 62, 134, 90, 41, 43, 56), 0);
    // The thumb at the level in force, narrow, the track beside, above and
    // below it, the frame around the track.
    EXPECT_TRUE(ui_test::PixelNear(image, 363, 318, 115, 77, 31));
    EXPECT_TRUE(ui_test::PixelNear(image, 300, 318, 20, 23, 31));
    EXPECT_TRUE(ui_test::PixelNear(image, 380, 318, 20, 23, 31));
    EXPECT_TRUE(ui_test::PixelNear(image, 363, 307, 20, 23, 31));
    EXPECT_TRUE(ui_test::PixelNear(image, 363, 329, 20, 23, 31));
    EXPECT_TRUE(ui_test::PixelNear(image, 300, 300, 41, 43, 56));
    EXPECT_TRUE(ui_test::PixelNear(image, 630, 318, 41, 43, 56));
    ASSERT_TRUE(game.Click(OptionsPane::kSoundClose));

    // A game ended at once leaves the record the hall of fame shows.
    ASSERT_TRUE(game.Click(MainMenuPane::kNewGame));
    ASSERT_TRUE(game.Click(ScenarioSelectorPane::kStartId));
    ASSERT_TRUE(
        ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); }));
    ASSERT_TRUE(game.App().SaveGame("Turn1.sav"));
    game.Key(0x77);
    ASSERT_NE(CurrentEvaluation(), nullptr);
    ASSERT_TRUE(Shoot(game, image));
    EXPECT_TRUE(fakes::MatchesGolden("front_end_evaluation", image));
    // Why the game ended wraps inside its box, at words.
    const gbuiBasicControl* reason = CurrentEvaluation()->GetLayout().GetControlById(EvaluationScreen::kReasonId);
    ASSERT_NE(reason, nullptr);
    EXPECT_TRUE(TextWrapsInside(*reason, reason->m_w));
    float reasonW = 0.0f, reasonH = 0.0f;
    reason->GetTextExtent(reasonW, reasonH);
    EXPECT_LE(reasonH, reason->m_h);
    // Its second line is drawn on the paper, and nothing of it past the
    // box's right edge (x 728), where the screen's dark ground shows.
    EXPECT_GT(ScreensDarkPixels(image, 45, 67, 290, 77), 50);
    EXPECT_EQ(ScreensPixelsOtherThan(image, 730, 48, 800, 108, 20, 23, 31), 0);
    // A reason longer than the box grows under its scrolling box.
    const gbuiBasicControl* reasonBox =
        CurrentEvaluation()->GetLayout().GetControlById(EvaluationScreen::kReasonPanelId);
    ASSERT_NE(reasonBox, nullptr);
    EXPECT_FLOAT_EQ(reason->m_h, reasonBox->m_h);
    GameData* ended = GameData::GetCurrent();
    ASSERT_NE(ended, nullptr);
    const std::string shortReason = ended->m_sReasonForEnding;
    for (int i = 0; i < 8; ++i)
        ended->m_sReasonForEnding += " " + shortReason;
    CurrentEvaluation()->Refresh();
    EXPECT_TRUE(TextWrapsInside(*reason, reason->m_w));
    reason->GetTextExtent(reasonW, reasonH);
    EXPECT_GT(reasonH, reasonBox->m_h);
    EXPECT_FLOAT_EQ(reason->m_h, reasonH);
    // A row's paper, and the row scroll bar's thumb in the middle of its
    // track: all four rows are shown, so the thumb runs the whole track,
    // drawn disabled (a dark brown) as the bar has nothing to scroll, and
    // neither arrow can move the page (drawn disabled, darker than the Main
    // Menu button).
    EXPECT_TRUE(ui_test::PixelNear(image, 700, 150, 242, 240, 230));
    EXPECT_TRUE(ui_test::PixelNear(image, 752, 300, 56, 46, 31));
    EXPECT_TRUE(ui_test::PixelNear(image, 752, 165, 56, 46, 31));
    EXPECT_TRUE(ui_test::PixelNear(image, 752, 460, 56, 46, 31));
    EXPECT_TRUE(ui_test::PixelNear(image, 742, 165, 41, 43, 56));
    EXPECT_TRUE(ui_test::PixelNear(image, 762, 165, 41, 43, 56));
    for (int32_t id : {EvaluationScreen::kUpId, EvaluationScreen::kDownId}) {
        const gbuiBasicControl* arrow = CurrentEvaluation()->GetLayout().GetControlById(id);
        ASSERT_NE(arrow, nullptr);
        EXPECT_NE(arrow->m_state & GBUI_STATE_DISABLED, 0u) << id;
    }
    // No stray line down the left of the screen, below the panels.
    EXPECT_TRUE(ui_test::PixelNear(image, 44, 580, 20, 23, 31));
    // Every condition was selected: the other conditions' button is drawn
    // disabled, darker than Main Menu beside it.
    EXPECT_TRUE(ui_test::PixelNear(image, 230, 560, 56, 46, 31));
    EXPECT_TRUE(ui_test::PixelNear(image, 750, 560, 115, 77, 31));
    ClickIn(game, *CurrentEvaluation(), EvaluationScreen::kMenuId);
    ASSERT_TRUE(ui_test::FramesUntil(game, 100, [&] { return game.CurrentPane<MainMenuPane>() != nullptr; }));
    ASSERT_TRUE(game.Click(MainMenuPane::kHallOfFame));
    ASSERT_TRUE(Shoot(game, image));
    EXPECT_TRUE(fakes::MatchesGolden("front_end_hall_of_fame", image));
    // The selected record in gold and the details' paper.
    EXPECT_TRUE(ui_test::PixelNear(image, 290, 68, 217, 158, 51));
    EXPECT_TRUE(ui_test::PixelNear(image, 700, 455, 242, 240, 230));
    ASSERT_TRUE(game.Click(SavedHeaderListPane::kBackId));
    ASSERT_TRUE(game.Click(MainMenuPane::kLoadGame));
    ASSERT_TRUE(Shoot(game, image));
    EXPECT_TRUE(fakes::MatchesGolden("front_end_load", image));
    // The background, the selected save in gold.
    EXPECT_TRUE(ui_test::PixelNear(image, 5, 590, 20, 23, 31));
    EXPECT_TRUE(ui_test::PixelNear(image, 290, 68, 217, 158, 51));
}
