// The vignette view's caption (place and title, then an aftermath's long
// message) and the evaluation with a long result and its not-selected
// conditions, as drawn at 800 x 600 in the Sample game, each against its
// golden image and a few pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "CityVignetteQueue.h"
#include "EvaluationScreen.h"
#include "GameData.h"
#include "EndScreenTexts.h"
#include "HeadlessGame.h"
#include "UiTestSupport.h"
#include "InGameRoot.h"
#include "MainMenuScreen.h"
#include "OpeningEstimate.h"
#include "PaneHost.h"
#include "PopupVignetteScheduler.h"
#include "ScenarioSelector.h"
#include "TurnOverlay.h"
#include "VignetteView.h"
#include "gbuiComboBox.h"
#include "platform/win32/Keyboard.h"
#include "tests/platform/GoldenImage.h"

namespace {

using fakes::HeadlessGame;
using platform::d3d9::RgbaImage;

bool EndGoldenShot(HeadlessGame& game, RgbaImage* image)
{
    const std::filesystem::path shot = game.Folder() / "end.png";
    return game.Shot(shot.string()) && platform::d3d9::ReadPng(shot.string(), image);
}

// Pixels in the box whose colour passes the test.
template <class Test>
int EndGoldenCount(const RgbaImage& image, int left, int top, int right, int bottom, Test test)
{
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const size_t at = (static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 4;
            count += test(image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]);
        }
    }
    return count;
}

// The caption's white lines and its gold city name.
bool Light(int r, int g, int b) { return r > 180 && g > 150 && b > 100; }
bool Blue(int r, int g, int b) { return b > 150 && r < 110 && g < 110; }
bool Dark(int r, int g, int b) { return r < 90 && g < 90 && b < 90; }
// A control drawn disabled: a dark brown.
bool DisabledBrown(int r, int g, int b)
{
    return std::abs(r - 56) <= 8 && std::abs(g - 46) <= 8 && std::abs(b - 31) <= 8;
}

bool EndGoldenChoose(PopupVignetteScheduler& pane, gbuiComboBox* combo, const std::string& text)
{
    if (!combo)
        return false;
    for (int32_t i = 0; i < combo->GetStringCount(); ++i) {
        combo->SetSelectedIndex(i);
        if (combo->GetSelectedString() == text) {
            gbuiEvent event;
            event.m_code = 25;
            event.m_controlId = combo->m_id;
            pane.OnCommand(event);
            return true;
        }
    }
    return false;
}

VignetteView* EndGoldenVignetteView()
{
    InGameRoot* root = InGameRoot::Get();
    GameView* view = root ? root->GetViewAt(VignetteView::kViewIndex) : nullptr;
    return view && root->GetCurrentViewIndex() == VignetteView::kViewIndex
               ? dynamic_cast<VignetteView*>(view->GetPane(1))
               : nullptr;
}

}  // namespace

TEST(LayoutGoldens, VignetteCaptionsAndEvaluationCommentsAsDrawn)
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n[options]\nDebugMode = 1\n";
    options.backend = platform::d3d9::Backend::OpenGL;
    HeadlessGame game(options);
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.Click(MainMenuPane::kNewGame));
    ASSERT_TRUE(game.Click(ScenarioSelectorPane::kStartId));
    ASSERT_TRUE(
        ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); }));
    ASSERT_TRUE(CloseOpeningEstimate(game));
    InGameRoot* root = InGameRoot::Get();
    PaneHostScreen* host = root->GetPaneHost();

    // A vigil fired on, with its aftermath.
    platform::win32::SetKeyDown(VK_LCONTROL, true);
    game.Key('V');
    platform::win32::SetKeyDown(VK_LCONTROL, false);
    auto* scheduler = dynamic_cast<PopupVignetteScheduler*>(host->GetPaneByNumber(PopupVignetteScheduler::kPaneNumber));
    ASSERT_NE(scheduler, nullptr);
    ASSERT_TRUE(EndGoldenChoose(*scheduler, scheduler->m_pkKind, "Mass Protest: Vigil"));
    ASSERT_TRUE(EndGoldenChoose(*scheduler, scheduler->m_pkLocation, "Liberty Square"));
    ASSERT_TRUE(EndGoldenChoose(*scheduler, scheduler->m_pkOutcome, "Regime Violence (Lethal)"));
    gbuiEvent schedule;
    schedule.m_code = 1;
    schedule.m_controlId = PopupVignetteScheduler::kScheduleId;
    scheduler->OnCommand(schedule);
    ASSERT_EQ(GetRunningVignettes().size(), 2u);
    root->RequestEndTurn();
    ASSERT_TRUE(
        ui_test::FramesUntil(game, 2000, [&] { return root->GetCurrentViewIndex() == VignetteView::kViewIndex; }));
    ASSERT_TRUE(ui_test::PassDateHold(game, *root->GetTurnOverlay()));

    // The caption: x 80 to 720, y 468 to 570; its lines inset 8 pixels.
    RgbaImage image;
    for (const char* name : {"layout_vignette_caption", "layout_vignette_message"}) {
        ASSERT_TRUE(ui_test::FramesUntil(game, 60 * 30, [&] {
            VignetteView* view = EndGoldenVignetteView();
            return !view || view->GetState() == 6;
        })) << name;
        // The turn's fade clears off the caption as it comes in.
        ASSERT_TRUE(ui_test::FramesUntil(
            game, 60 * 5, [&] { return InGameRoot::Get()->GetTurnOverlay()->GetState() == TurnOverlay::kIdle; }));
        ASSERT_NE(EndGoldenVignetteView(), nullptr) << name;
        game.Frames(1);
        ASSERT_TRUE(EndGoldenShot(game, &image));
        const RgbaImage caption = ui_test::Crop(image, 80, 468, 720, 570);
        EXPECT_TRUE(fakes::MatchesGolden(name, caption));
        // Text in the first line; nothing of it right of the lines' box
        // (x 704).
        EXPECT_GT(EndGoldenCount(caption, 16, 10, 200, 29, Light), 40) << name;
        EXPECT_EQ(EndGoldenCount(caption, 625, 0, 640, 102, Light), 0) << name;
        if (std::string(name) == "layout_vignette_caption") {
            // City, title and place on three lines.
            EXPECT_GT(EndGoldenCount(caption, 16, 40, 200, 59, Light), 40);
            EXPECT_GT(EndGoldenCount(caption, 16, 70, 200, 89, Light), 40);
        } else {
            // The message's second line, and nothing on a third.
            EXPECT_GT(EndGoldenCount(caption, 16, 29, 300, 48, Light), 40);
            EXPECT_EQ(EndGoldenCount(caption, 16, 50, 600, 100, Light), 0);
        }
        if (std::string(name) == "layout_vignette_message")
            break;
        // The caption stays its reading time with the scene's clock paused:
        // one step of the clock passes it. A click ends the scene once it
        // has begun.
        game.Clock().AdvanceMicroseconds(std::llround(EndGoldenVignetteView()->GetDuration() * 1e6));
        game.ClickAt(400, 200);
        ASSERT_TRUE(ui_test::FramesUntil(game, 60 * 30, [&] {
            VignetteView* shown = EndGoldenVignetteView();
            return !shown || shown->GetState() != 6;
        }));
    }

    // The game ended (F8) from the aftermath's scene, with the last
    // condition left out: its row in the other conditions.
    GameData* data = GameData::GetCurrent();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(ui_test::GiveLongConditionTexts(*data));
    game.Key(0x77);
    InGameRoot* ended = InGameRoot::Get();
    GameView* view = ended ? ended->GetViewAt(InGameRoot::kEvaluationView) : nullptr;
    auto* evaluation = view ? dynamic_cast<EvaluationScreen*>(view->GetPane(1)) : nullptr;
    ASSERT_NE(evaluation, nullptr);
    // The first condition's long result wraps under its one-line
    // description, clear of the result word's column and of the comment.
    game.Frames(2);
    ASSERT_TRUE(EndGoldenShot(game, &image));
    EXPECT_TRUE(fakes::MatchesGolden("layout_evaluation_long_result", image));
    EXPECT_GT(EndGoldenCount(image, 78, 143, 480, 162, Dark), 150);
    EXPECT_GT(EndGoldenCount(image, 78, 162, 480, 181, Dark), 150);
    EXPECT_EQ(EndGoldenCount(image, 515, 143, 728, 183, Dark), 0);
    EXPECT_GT(EndGoldenCount(image, 72, 183, 700, 207, Blue), 100);
    // The second's result cut to the two lines between its description and
    // its comment, which stays blue on its own line above the row's foot.
    EXPECT_GT(EndGoldenCount(image, 78, 239, 480, 258, Dark), 150);
    EXPECT_GT(EndGoldenCount(image, 78, 258, 480, 277, Dark), 150);
    EXPECT_EQ(EndGoldenCount(image, 72, 279, 728, 306, Dark), 0);
    EXPECT_GT(EndGoldenCount(image, 72, 279, 700, 303, Blue), 100);
    // Every row is in view: the scroll bar's thumb fills its track, drawn
    // disabled, as the bar has nothing to scroll.
    EXPECT_GT(EndGoldenCount(image, 746, 440, 758, 470, DisabledBrown), 200);
    // Every row in view: both arrows are disabled, drawn dark with dim
    // marks.
    for (int y : {124, 490}) {
        const size_t arrow = (static_cast<size_t>(y) * image.width + 744u) * 4u;
        EXPECT_NEAR(image.pixels[arrow], 56, 8) << y;
        EXPECT_NEAR(image.pixels[arrow + 1], 46, 8) << y;
        EXPECT_NEAR(image.pixels[arrow + 2], 31, 8) << y;
    }
    gbuiEvent toggle;
    toggle.m_code = 1;
    toggle.m_controlId = EvaluationScreen::kToggleId;
    evaluation->OnCommand(toggle);
    ASSERT_TRUE(evaluation->IsShowingUnselected());
    game.Frames(2);
    ASSERT_TRUE(EndGoldenShot(game, &image));
    EXPECT_TRUE(fakes::MatchesGolden("layout_evaluation_other_conditions", image));
    // The long description's second line inside its box (x 72 to 512),
    // nothing of it under the result word's column.
    EXPECT_GT(EndGoldenCount(image, 78, 143, 460, 160, Dark), 150);
    EXPECT_EQ(EndGoldenCount(image, 515, 143, 728, 160, Dark), 0);
    // The comment in blue on two lines of the first row's paper, none of it
    // past the paper's right edge (x 728); the next row's paper is bare.
    EXPECT_GT(EndGoldenCount(image, 72, 162, 700, 183, Blue), 100);
    EXPECT_GT(EndGoldenCount(image, 72, 183, 700, 207, Blue), 100);
    EXPECT_EQ(EndGoldenCount(image, 712, 120, 800, 210, Blue), 0);
    EXPECT_EQ(EndGoldenCount(image, 40, 216, 728, 306, Blue), 0);
    // A condition was left out: the other conditions' button is enabled,
    // in the brown of Main Menu.
    const size_t face = (560u * image.width + 230u) * 4u;
    EXPECT_NEAR(image.pixels[face], 115, 8);
    EXPECT_NEAR(image.pixels[face + 1], 77, 8);
    EXPECT_NEAR(image.pixels[face + 2], 31, 8);
}
