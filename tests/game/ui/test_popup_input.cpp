// After any of the game's pop-ups opens and closes again, the screen beneath
// takes the pointer: a click on the days box's + still counts. A pop-up that
// left a window, a backdrop or a held role behind would swallow it.
#include <gtest/gtest.h>

#include <cstdint>

#include "GameScreens.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "MainMenuScreen.h"
#include "NavPanel.h"
#include "PaneHost.h"
#include "ScenarioSelector.h"
#include "UiTestSupport.h"
#include "gbuiBasicControl.h"

namespace popup_input {

using fakes::HeadlessGame;

gbuiBasicControl* PaneControl(int32_t pane, int32_t id)
{
    PaneHostScreen* host = InGameRoot::Get() ? InGameRoot::Get()->GetPaneHost() : nullptr;
    GamePane* p = host ? host->GetPaneByNumber(pane) : nullptr;
    return p ? p->GetLayout().GetControlById(id) : nullptr;
}

TEST(PopupInput, AClickReachesTheScreenBeneathAfterEachPopupCloses)
{
    // The pop-ups of the pane table: the subject panes, the selectors, the
    // message, policy and support panes, the organisation and information
    // screen pop-ups, the turn's and the menu's pop-ups, the date prompt and
    // the vignette scheduler.
    constexpr int32_t kPopups[] = {7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 23, 24, 25, 26,
                                   29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 47, 48};
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    HeadlessGame game(options);
    ASSERT_TRUE(game.Started() && game.Click(MainMenuPane::kNewGame) && game.Click(ScenarioSelectorPane::kStartId));
    ASSERT_TRUE(
        ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); }));
    InGameRoot* root = InGameRoot::Get();
    PaneHostScreen* host = root->GetPaneHost();
    // The estimate the game opens on, closed by its X.
    ASSERT_TRUE(game.ClickControl(PaneControl(49, 135)));
    game.Frames(2);
    ASSERT_TRUE(host->IsPaneShown(NavPanel::kPaneNumber));
    gbuiBasicControl* more = PaneControl(NavPanel::kPaneNumber, NavPanel::kMoreId);
    ASSERT_NE(more, nullptr);
    for (int32_t popup : kPopups) {
        SCOPED_TRACE(popup);
        const int32_t days = root->GetDaysToAdvance();
        host->ShowPane(true, popup);
        game.Frames(3);
        host->ShowPane(false, popup);
        game.Frames(3);
        ASSERT_TRUE(game.ClickControl(more));
        game.Frames(2);
        EXPECT_EQ(root->GetDaysToAdvance(), days + 1);
    }
}

}  // namespace popup_input
