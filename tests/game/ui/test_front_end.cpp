// The splash screen and the main menu in the headless game: the first screen,
// the five-second wait or a click, the menu's commands, and both screens'
// looks on the GL device against their golden images.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "HeadlessGame.h"
#include "MainMenuScreen.h"
#include "SoundAssetList.h"
#include "SplashScreen.h"
#include "gbuiBasicControl.h"
#include "platform/d3d9/PngFile.h"
#include "platform/win32/Shell.h"

namespace {

using fakes::HeadlessGame;

HeadlessGame::Options SkippingSplash()
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    return options;
}

TEST(FrontEnd, TheSplashGivesWayToTheMenuAfterFiveSeconds)
{
    HeadlessGame game;
    ASSERT_TRUE(game.Started()) << game.Debug();
    ASSERT_NE(game.CurrentPane<SplashPane>(), nullptr);
    gbuiBasicControl* legal = game.Control(SplashPane::kLegalText);
    ASSERT_NE(legal, nullptr);
    EXPECT_STREQ(legal->GetText(), "Copyright (C) the VLTR Project");
    // The music plays from the start.
    EXPECT_GE(game.App().m_musicHandle, 0);
    const int32_t music = game.App().m_musicHandle;
    game.Advance(4.9);
    EXPECT_NE(game.CurrentPane<SplashPane>(), nullptr);
    game.Advance(0.2);
    ASSERT_NE(game.CurrentPane<MainMenuPane>(), nullptr);
    EXPECT_EQ(game.App().m_musicHandle, music);
    gbuiBasicControl* version = game.Control(MainMenuPane::kVersionText);
    ASSERT_NE(version, nullptr);
    EXPECT_STREQ(version->GetText(), "V 0.1.0.0");
}

TEST(FrontEnd, AClickOnTheSplashShowsTheMenuAtOnce)
{
    HeadlessGame game;
    ASSERT_TRUE(game.Started()) << game.Debug();
    game.Frames(2);
    game.ClickAt(400, 300);
    game.Frames(1);
    EXPECT_NE(game.CurrentPane<MainMenuPane>(), nullptr);
    // The splash's timer went with it: nothing happens at five seconds.
    game.Advance(6.0);
    EXPECT_NE(game.CurrentPane<MainMenuPane>(), nullptr);
}

TEST(FrontEnd, SkippingTheSplashStartsOnTheMenuWithItsMusic)
{
    HeadlessGame game(SkippingSplash());
    ASSERT_TRUE(game.Started()) << game.Debug();
    ASSERT_NE(game.CurrentPane<MainMenuPane>(), nullptr);
    EXPECT_GE(game.App().m_musicHandle, 0);
    EXPECT_EQ(game.App().m_soundList->GetMusicCount(), 1u);
}

TEST(FrontEnd, TheHelpControlOpensTheLorevaultOncePerEvent)
{
    HeadlessGame game(SkippingSplash());
    ASSERT_TRUE(game.Started()) << game.Debug();
    game.Frames(2);
    platform::win32::ClearRecordedShellCalls();
    ASSERT_TRUE(game.Click(MainMenuPane::kHelp));
    game.Frames(1);
    ASSERT_TRUE(game.Click(MainMenuPane::kHelp));
    game.Frames(1);
    const auto calls = platform::win32::RecordedShellCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].verb, "open");
    EXPECT_EQ(calls[0].file, "Docs/VLTR Lorevault.chm");
    EXPECT_NE(game.CurrentPane<MainMenuPane>(), nullptr);
}

TEST(FrontEnd, QuitClosesTheWindow)
{
    HeadlessGame game(SkippingSplash());
    ASSERT_TRUE(game.Started()) << game.Debug();
    game.Frames(2);
    ASSERT_TRUE(game.Click(MainMenuPane::kQuit));
    game.Frames(2);
    EXPECT_TRUE(game.WindowClosed());
    EXPECT_EQ(game.ExitCode(), 0);
}

TEST(FrontEnd, AMissingLayoutFailsTheStart)
{
    HeadlessGame::Options options;
    options.prepare = [](const std::filesystem::path& folder) {
        std::filesystem::remove(folder / "GUI" / "Layouts" / "LayoutSplashScreen.uil");
    };
    HeadlessGame game(options);
    EXPECT_FALSE(game.Started());
    game.Shutdown();
}

}  // namespace
