// The turn overlay's date, shown while days advance behind the fade, on the
// first advance and on the next: the layout check finds it in front of the
// screen camera and the picture shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "CMessageSystem.h"
#include "GameData.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "LayoutCheck.h"
#include "MainMenuScreen.h"
#include "NavPanel.h"
#include "OpeningEstimate.h"
#include "PaneHost.h"
#include "ScenarioSelector.h"
#include "TurnOverlay.h"
#include "UiTestSupport.h"
#include "UnifiedMessagePane.h"
#include "platform/d3d9/PngFile.h"

namespace {

using fakes::HeadlessGame;
using platform::d3d9::RgbaImage;

// Pixels in the box as light as the date's white text.
int TurnOverlayLight(const RgbaImage& image, const fakes::LayoutBox& box)
{
    int light = 0;
    for (int y = std::max(0, int(box.top)); y < std::min(int(image.height), int(box.bottom)); ++y) {
        for (int x = std::max(0, int(box.left)); x < std::min(int(image.width), int(box.right)); ++x) {
            const size_t at = (size_t(y) * image.width + size_t(x)) * 4;
            light += image.pixels[at] > 160 && image.pixels[at + 1] > 160 && image.pixels[at + 2] > 160;
        }
    }
    return light;
}

}  // namespace

TEST(LayoutCheck, TurnOverlayDateIsDrawnOnEveryAdvance)
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    options.backend = platform::d3d9::Backend::OpenGL;
    HeadlessGame game(options);
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.Click(MainMenuPane::kNewGame));
    ASSERT_TRUE(game.Click(ScenarioSelectorPane::kStartId));
    ASSERT_TRUE(
        ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); }));
    ASSERT_TRUE(CloseOpeningEstimate(game));
    InGameRoot* root = InGameRoot::Get();
    TurnOverlay* overlay = root->GetTurnOverlay();
    gbuiBasicControl* date = overlay->GetLayout().GetControlById(TurnOverlay::kDateId);
    ASSERT_NE(date, nullptr);
    PaneHostScreen* host = root->GetPaneHost();
    GamePane* nav = host->GetPaneByNumber(NavPanel::kPaneNumber);
    ASSERT_NE(nav, nullptr);

    std::string before;
    for (int advance = 1; advance <= 2; ++advance) {
        SCOPED_TRACE("advance " + std::to_string(advance));
        GameData* data = GameData::GetCurrent();
        if (data->Messages)
            data->Messages->UrgentMessageWaiting = false;
        root->SetDaysToAdvance(1);
        ASSERT_TRUE(game.ClickControl(nav->GetLayout().GetControlById(NavPanel::kAdvanceId)));
        ASSERT_TRUE(ui_test::FramesUntil(game, 4000, [&] { return overlay->IsHolding(); }));
        game.Frames(2);
        const std::string text = date->GetText() ? date->GetText() : "";
        ASSERT_FALSE(text.empty());
        EXPECT_NE(text, before);
        before = text;

        // Shown, and in front of the screen camera's near plane. The
        // overlay stands apart from the toolkit's window-level controls.
        const fakes::ShownText* shown = nullptr;
        std::vector<fakes::ShownText> texts;
        fakes::layoutcheck::Collect(*overlay->GetLayout().GetControlById(TurnOverlay::kRootId), 0, texts);
        for (const fakes::ShownText& t : texts)
            if (t.control == date)
                shown = &t;
        ASSERT_NE(shown, nullptr) << text;
        std::vector<std::string> behind;
        for (const std::string& fault : fakes::LayoutFaults({*shown}, {}, {}, {}))
            if (fault.rfind("behind", 0) == 0)
                behind.push_back(fault);
        EXPECT_TRUE(behind.empty()) << fakes::Joined(behind);
        // Whole inside its box, about its middle.
        const fakes::LayoutBox box = fakes::layoutcheck::BoxOf(*date);
        EXPECT_TRUE(box.Contains(shown->drawn, fakes::layoutcheck::kLineSlack))
            << shown->drawn.Text() << " in " << box.Text();
        EXPECT_NEAR((shown->drawn.left + shown->drawn.right) / 2.0f, (box.left + box.right) / 2.0f, 2.0f);

        // Its white letters on the black fade.
        RgbaImage image;
        const std::filesystem::path shot = game.Folder() / "overlay.png";
        ASSERT_TRUE(game.Shot(shot.string()) && platform::d3d9::ReadPng(shot.string(), &image));
        EXPECT_GT(TurnOverlayLight(image, shown->drawn), 60) << text << " in " << shown->drawn.Text();
        EXPECT_TRUE(ui_test::PixelNear(image, 10, 10, 0, 0, 0, 24));
        ASSERT_TRUE(ui_test::PassDateHold(game, *overlay));
        ASSERT_TRUE(ui_test::FramesUntil(game, 4000, [&] { return overlay->GetState() == TurnOverlay::kIdle; }));
        // The first day brings the urgent welcome: the player closes it.
        game.Frames(2);
        if (host->IsPaneShown(UnifiedMessagePane::kPaneNumber)) {
            GamePane* messages = host->GetPaneByNumber(UnifiedMessagePane::kPaneNumber);
            ASSERT_TRUE(game.ClickControl(messages->GetLayout().GetControlById(UnifiedMessagePane::kCloseId)));
            ASSERT_FALSE(host->IsPaneShown(UnifiedMessagePane::kPaneNumber));
        }
    }
}
