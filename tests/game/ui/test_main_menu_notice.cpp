// The main menu's help notice (no browser to open the help, here headless):
// it stands clear of the other buttons and goes once the pointer leaves the
// help button, so a click beside it reaches the button under the pointer.
#include <gtest/gtest.h>

#include <cstdint>

#include "HallOfFameScreen.h"
#include "HeadlessGame.h"
#include "MainMenuScreen.h"
#include "TooltipLayer.h"
#include "UiTestSupport.h"
#include "gbuiBasicControl.h"

namespace {

using fakes::HeadlessGame;

struct Box {
    float left, top, right, bottom;
};

Box ScreenBox(const gbuiBasicControl& control)
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    control.GetScreenPosition(x, y, z);
    return {x + control.m_hotspot.left, y + control.m_hotspot.top, x + control.m_hotspot.right,
            y + control.m_hotspot.bottom};
}

bool Overlap(const Box& a, const Box& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST(MainMenuNotice, TheHelpNoticeCoversNoButtonAndGoesWithThePointer)
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    HeadlessGame game(options);
    ASSERT_TRUE(game.Started()) << game.Debug();
    ASSERT_NE(game.CurrentPane<MainMenuPane>(), nullptr);
    ASSERT_TRUE(game.Click(MainMenuPane::kHelp));
    TooltipLayer* notice = GetPaneTooltipLayer();
    ASSERT_NE(notice, nullptr);
    ASSERT_TRUE(ui_test::FramesUntil(game, 10, [&] { return !notice->IsHidden(); }));
    const gbuiBasicControl* box = notice->GetTooltipControl();
    ASSERT_NE(box, nullptr);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    box->GetScreenPosition(x, y, z);
    const Box shown{x, y, x + box->m_w, y + box->m_h};
    for (int32_t id : {MainMenuPane::kNewGame, MainMenuPane::kLoadGame, MainMenuPane::kOptions,
                       MainMenuPane::kHallOfFame, MainMenuPane::kHelp, MainMenuPane::kQuit}) {
        const gbuiBasicControl* button = game.Control(id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_FALSE(Overlap(shown, ScreenBox(*button))) << id;
    }
    // Onto Hall of Fame: the notice goes, and the click opens the hall.
    ASSERT_TRUE(game.Click(MainMenuPane::kHallOfFame));
    EXPECT_TRUE(notice->IsHidden());
    ASSERT_TRUE(ui_test::FramesUntil(game, 60, [&] { return game.CurrentPane<HallOfFamePane>() != nullptr; }));
}

}  // namespace
