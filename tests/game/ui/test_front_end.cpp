// The splash screen and the main menu in the headless game: the first screen,
// the five-second wait or a click, the menu's commands, and both screens'
// looks on the GL device against their golden images.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "HeadlessGame.h"
#include "LoadSavedGameScreen.h"
#include "MainMenuScreen.h"
#include "SoundAssetList.h"
#include "SplashScreen.h"
#include "TooltipLayer.h"
#include "UiTestSupport.h"
#include "gbuiBasicControl.h"
#include "platform/d3d9/PngFile.h"
#include "platform/win32/Shell.h"
#include "tests/platform/GoldenImage.h"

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

TEST(FrontEnd, TheHelpControlOpensTheHelpPageOncePerEvent)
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
    EXPECT_EQ(calls[0].file, "Docs/VLTR Lorevault.html");
    EXPECT_NE(game.CurrentPane<MainMenuPane>(), nullptr);
    // Headless, each open writes one line and tells the player where the
    // page is, beside the pointer.
    const std::string line = std::string("Help: ") + HelpNotice(HelpOutcome::kHeadless) + "\n";
    size_t lines = 0;
    for (size_t at = game.Debug().find("Help: "); at != std::string::npos; at = game.Debug().find("Help: ", at + 1))
        ++lines;
    EXPECT_EQ(lines, 2u) << game.Debug();
    EXPECT_NE(game.Debug().find(line), std::string::npos) << game.Debug();
    TooltipLayer* notice = GetPaneTooltipLayer();
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->IsHidden());
    ASSERT_NE(notice->GetTooltipControl(), nullptr);
    EXPECT_STREQ(notice->GetTooltipControl()->GetText(), HelpNotice(HelpOutcome::kHeadless));
    // Its box holds the wrapped lines, not the first alone.
    float textW = 0.0f, textH = 0.0f;
    notice->GetTooltipControl()->GetTextExtent(textW, textH);
    EXPECT_GT(textH, 60.0f);
    EXPECT_GE(notice->GetTooltipControl()->m_h, textH);
    EXPECT_LE(notice->GetTooltipControl()->m_w, TooltipLayer::kWrapWidth + 2.0f * TooltipLayer::kMarginX);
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

// Both screens drawn through OpenGL off screen, as the player sees them.
TEST(FrontEnd, SplashAndMenuMatchTheirGoldenImages)
{
    HeadlessGame::Options options;
    options.backend = platform::d3d9::Backend::OpenGL;
    HeadlessGame game(options);
    ASSERT_TRUE(game.Started()) << game.Debug();
    game.Frames(3);
    const std::filesystem::path shot = game.Folder() / "shot.png";
    platform::d3d9::RgbaImage image;
    ASSERT_TRUE(game.Shot(shot.string()));
    ASSERT_TRUE(platform::d3d9::ReadPng(shot.string(), &image));
    ASSERT_EQ(image.width, 800u);
    ASSERT_EQ(image.height, 600u);
    EXPECT_TRUE(fakes::MatchesGolden("front_end_splash", image));
    // The emblem's gold ring above the title, the night-blue sky.
    EXPECT_TRUE(ui_test::PixelNear(image, 400, 124, 236, 196, 72));
    EXPECT_TRUE(ui_test::PixelNear(image, 700, 40, 21, 24, 51));

    game.Advance(5.5);
    ASSERT_NE(game.CurrentPane<MainMenuPane>(), nullptr);
    game.Frames(2);
    ASSERT_TRUE(game.Shot(shot.string()));
    ASSERT_TRUE(platform::d3d9::ReadPng(shot.string(), &image));
    EXPECT_TRUE(fakes::MatchesGolden("front_end_menu", image));
    // A button's blue face and the emblem's ring at the top; the first
    // button has the keys: a dotted frame round its caption.
    EXPECT_TRUE(ui_test::PixelNear(image, 500, 215, 41, 82, 117));
    EXPECT_TRUE(ui_test::PixelNear(image, 400, 34, 236, 196, 72));
    EXPECT_TRUE(ui_test::PixelNear(image, 341, 213, 0, 0, 0));
    // Lorevault and Quit stand over the background's pattern: their faces
    // beside the captions are the buttons' own blue, none of it through.
    for (const int top : {411, 462}) {
        int through = 0;
        for (int y = top; y < top + 32; ++y)
            for (int x = 284; x < 340; ++x) {
                const size_t at = (static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 4;
                through += std::abs(image.pixels[at] - 41) > 2 || std::abs(image.pixels[at + 1] - 82) > 2 ||
                           std::abs(image.pixels[at + 2] - 117) > 2;
            }
        EXPECT_EQ(through, 0) << "button at " << top;
    }
}

}  // namespace

namespace {

size_t CountIn(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

std::string ReadLog(const std::filesystem::path& folder)
{
    std::ifstream in(folder / "vltrreport.html", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// In debug mode the log shows the sound played for each press, and the
// start-up and shutdown in their order.
TEST(FrontEnd, EveryPressClicksAndTheLogKeepsTheOrder)
{
    HeadlessGame game(HeadlessGame::Options{
        platform::d3d9::Backend::Recording,
        fakes::WindowedSettings() + "SkipSplashScreen = 1\n[options]\nDebugMode = 1\n", {}, true});
    ASSERT_TRUE(game.Started()) << game.Debug();
    game.Frames(2);
    const size_t before = CountIn(ReadLog(game.Folder()), "Play:   ZqSoundFX - GetSource");
    // To the load screen and back: one click for each press.
    ASSERT_TRUE(game.Click(MainMenuPane::kLoadGame));
    game.Frames(1);
    ASSERT_TRUE(game.Click(SavedHeaderListPane::kBackId));
    game.Frames(1);
    EXPECT_EQ(CountIn(ReadLog(game.Folder()), "Play:   ZqSoundFX - GetSource"), before + 2);
    EXPECT_NE(game.CurrentPane<MainMenuPane>(), nullptr);

    game.Shutdown();
    const std::string log = ReadLog(game.Folder());
    const size_t gbuiUp = log.find("Initializing 'GBUI'");
    const size_t soundUp = log.find("Initializing 'ZQSoundFX'");
    const size_t gbuiDown = log.find("Shutting Down 'GBUI'");
    const size_t soundDown = log.find("Shutting Down 'ZQSoundFX'");
    ASSERT_NE(gbuiUp, std::string::npos) << log;
    ASSERT_NE(soundDown, std::string::npos) << log;
    EXPECT_LT(gbuiUp, soundUp);
    EXPECT_LT(soundUp, gbuiDown);
    EXPECT_LT(gbuiDown, soundDown);
}

}  // namespace
