// The loading thread under the thread sanitizer: the Sample (its cities and
// its national map) loaded behind the loading screen, which the main thread
// keeps drawing on the OpenGL back end off screen, both threads reaching the
// texts, the textures and the progress meanwhile.
#include <gtest/gtest.h>

#include <memory>

#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "LoadingScreen.h"
#include "MainMenuScreen.h"
#include "PaneHost.h"
#include "ScenarioSelector.h"
#include "platform/audio/AudioDevice.h"

using fakes::HeadlessGame;

TEST(LoadingThreads, TheSampleLoadsBehindTheLoadingScreen)
{
    // A silent device of our own: a real one mixes on threads of a library
    // the race checker cannot see into.
    std::unique_ptr<platform::audio::AudioBackend> silent = platform::audio::MakeSilentBackend();
    platform::audio::ScopedBackend sound(silent.get());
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
    // A new game opens on the strategic estimate.
    EXPECT_TRUE(InGameRoot::Get()->GetPaneHost()->IsPaneShown(49));
    game.Frames(2);
}
