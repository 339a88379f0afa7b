// The loading thread under the thread sanitizer: the Sample (its cities and
// its national map) loaded behind the loading screen, which the main thread
// keeps drawing on the OpenGL back end off screen, both threads reaching the
// texts, the textures and the progress meanwhile.
#include <gtest/gtest.h>

#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "LoadingScreen.h"
#include "MainMenuScreen.h"
#include "PaneHost.h"
#include "ScenarioSelector.h"

using fakes::HeadlessGame;

TEST(LoadingThreads, TheSampleLoadsBehindTheLoadingScreen)
{
    HeadlessGame::Options options;
    options.backend = platform::d3d9::Backend::OpenGL;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    HeadlessGame game(options);
    ASSERT_TRUE(game.Started()) << game.Debug();
    ASSERT_TRUE(game.Click(MainMenuPane::kNewGame));
    ASSERT_NE(game.CurrentPane<ScenarioSelectorPane>(), nullptr);
    ASSERT_TRUE(game.Click(ScenarioSelectorPane::kStartId));
    ASSERT_NE(game.CurrentPane<LoadingScreenPane>(), nullptr);
    bool entered = false;
    for (int frame = 0; frame < 20000 && !entered; ++frame) {
        // The main thread's lookups while the thread loads.
        EXPECT_FALSE(game.App().GetLocalizedString("UI_LOADSCREEN_MSG0").empty());
        EXPECT_LE(GetLoadingProgressCount(), GetLoadingProgressTotal() + 1);
        ASSERT_TRUE(game.Frames(1));
        entered = InGameRoot::Get() && game.Screen() == InGameRoot::Get();
    }
    ASSERT_TRUE(entered) << game.Debug();
    EXPECT_TRUE(InGameRoot::Get()->StartSucceeded());
    EXPECT_TRUE(InGameRoot::Get()->GetPaneHost()->IsPaneShown(2));
    game.Frames(2);
}
