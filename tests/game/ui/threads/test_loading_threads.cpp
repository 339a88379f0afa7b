// The loading thread under the thread sanitizer: the Sample (its cities and
// its national map) loaded behind the loading screen, which the main thread
// keeps drawing on the OpenGL back end off screen, both threads reaching the
// texts, the textures and the progress meanwhile; and the loading screen
// left while the main thread holds the toolkit lock.
#include <gtest/gtest.h>

#include <memory>

#include "HeadlessGame.h"
#include "GameServices.h"
#include "InGameRoot.h"
#include "LoadingHold.h"
#include "LoadingScreen.h"
#include "MainMenuScreen.h"
#include "PaneHost.h"
#include "ScenarioSelector.h"
#include "gbuiLock.h"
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

// The loading screen left while the main thread holds the toolkit lock and
// the thread still loads: the join lets the lock go while it waits, so the
// thread, which takes the lock for each picture and view it makes, ends and
// the join with it (the two once waited on each other for ever).
TEST(LoadingThreads, LeavingTheLoadingScreenUnderTheToolkitLockEnds)
{
    std::unique_ptr<platform::audio::AudioBackend> silent = platform::audio::MakeSilentBackend();
    platform::audio::ScopedBackend sound(silent.get());
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    HeadlessGame game(options);
    ASSERT_TRUE(game.Started()) << game.Debug();
    ASSERT_TRUE(game.Click(MainMenuPane::kNewGame));
    fakes::LoadingHoldScope hold;
    ASSERT_TRUE(game.Click(ScenarioSelectorPane::kStartId));
    ASSERT_NE(game.CurrentPane<LoadingScreenPane>(), nullptr);
    ASSERT_TRUE(hold.WaitUntilHeld()) << game.Debug();
    {
        gbuiLockGuard lock;
        hold.Release();
        // The main menu made current: the loading screen leaves at once.
        GetGameServices()->ReturnToMainMenu();
        EXPECT_TRUE(gbuiToolkitLock::HeldByCaller());
    }
    EXPECT_NE(game.CurrentPane<MainMenuPane>(), nullptr);
    // The game the thread made is nobody's.
    ASSERT_NE(InGameRoot::Get(), nullptr);
    delete InGameRoot::Get();
    EXPECT_TRUE(game.Frames(2));
}
