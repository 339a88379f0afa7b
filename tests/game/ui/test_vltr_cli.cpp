// The vltr program run headless: both renderers end a scripted run with exit
// 0 and no leaked engine object; on GL the screenshot shows the background
// colour; bad options print the usage; without a display it runs headless
// and says so; SIGINT and SIGTERM close it; a run changes no tracked file.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/TestPaths.h"
#include "FakeApplication.h"
#include "ShippedData.h"
#include "VltrProcess.h"
#include "platform/d3d9/PngFile.h"
#include "tests/platform/GoldenImage.h"

namespace {

using fakes::NoLeaks;

// Pixels of the image that are not the colour.
size_t PixelsNot(const platform::d3d9::RgbaImage& image, uint8_t r, uint8_t g, uint8_t b)
{
    size_t wrong = 0;
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4)
        wrong += image.pixels[i] != r || image.pixels[i + 1] != g || image.pixels[i + 2] != b;
    return wrong;
}

TEST(VltrCli, ScriptedRunOnBothRenderers)
{
    for (const char* renderer : {"gl", "recording"}) {
        SCOPED_TRACE(renderer);
        fakes::ScopedWorkFolder work;
        fakes::CopyShippedData(work.Path());
        fakes::VltrProcess vltr({"--headless", "-win", "--frames", "60", "--renderer", renderer}, work.Path());
        EXPECT_EQ(vltr.Wait(), 0) << vltr.Err();
        const std::string err = vltr.Err();
        EXPECT_TRUE(NoLeaks(err)) << err;
        EXPECT_EQ(fakes::Occurrences(err, "running headless"), 1u) << err;
        // Display settings chosen without a display are not kept.
        EXPECT_FALSE(std::filesystem::exists(work.Path() / "App.ini"));
    }
}

TEST(VltrCli, ScreenshotShowsTheSplash)
{
    fakes::ScopedWorkFolder work;
    fakes::CopyShippedData(work.Path());
    fakes::VltrProcess vltr(
        {"--headless", "-win", "--frames", "40", "--screenshot", "shot.png", "--background", "3366CC"},
        work.Path());
    ASSERT_EQ(vltr.Wait(), 0) << vltr.Err();
    EXPECT_TRUE(NoLeaks(vltr.Err())) << vltr.Err();
    platform::d3d9::RgbaImage image;
    ASSERT_TRUE(platform::d3d9::ReadPng((work.Path() / "shot.png").string(), &image));
    EXPECT_EQ(image.width, 800u);
    EXPECT_EQ(image.height, 600u);
    // The splash covers the background colour: its night-blue top left.
    EXPECT_EQ(PixelsNot(image, 0x33, 0x66, 0xCC), size_t(800) * 600);
    ASSERT_EQ(image.pixels.size(), size_t(800) * 600 * 4);
    EXPECT_LT(image.pixels[0], 40);
    EXPECT_LT(image.pixels[1], 40);
    EXPECT_GT(image.pixels[2], image.pixels[0]);
}

// The game folder named by --data holds the game's files (the working
// folder holds none); the command-line file of the working folder replaces
// the switches given to the program.
TEST(VltrCli, DataFolderAndCommandLineFile)
{
    fakes::ScopedWorkFolder work;
    const std::filesystem::path game = work.Path() / "game";
    std::filesystem::create_directories(game);
    fakes::CopyShippedData(game);
    work.Write("cmdline.txt", "-win\r\n");
    fakes::VltrProcess vltr({"--headless", "--frames", "5", "--data", "game", "-fs"}, work.Path());
    EXPECT_EQ(vltr.Wait(), 0) << vltr.Err();
    EXPECT_TRUE(NoLeaks(vltr.Err())) << vltr.Err();
    // Read, never written back headless.
    EXPECT_EQ(work.Read("cmdline.txt"), "-win\r\n");
    EXPECT_FALSE(std::filesystem::exists(work.Path() / "App.ini"));
    EXPECT_FALSE(std::filesystem::exists(game / "App.ini"));
    // The log is opened in the game folder, and written only in debug mode.
    EXPECT_TRUE(std::filesystem::exists(game / "vltrreport.html"));
    EXPECT_FALSE(std::filesystem::exists(work.Path() / "vltrreport.html"));
}

// The game's switches typed with '/' as "cmdline.txt" has them; a '/' in
// any other argument (the game folder's path) stays, and a word that is no
// switch is still refused.
TEST(VltrCli, GameSwitchesMayBeWrittenWithASlash)
{
    fakes::ScopedWorkFolder work;
    const std::filesystem::path game = work.Path() / "game";
    std::filesystem::create_directories(game);
    fakes::CopyShippedData(game);
    fakes::VltrProcess vltr({"--headless", "--frames", "5", "--data", game.string(), "/fs", "/win", "/vb", "/hal"},
                            work.Path());
    EXPECT_EQ(vltr.Wait(), 0) << vltr.Err();
    EXPECT_TRUE(NoLeaks(vltr.Err())) << vltr.Err();
    for (const char* stray : {"/bogus", "/win/"}) {
        fakes::VltrProcess refused({"--headless", "--frames", "5", "--data", game.string(), stray}, work.Path());
        EXPECT_EQ(refused.Wait(), 2) << stray;
        EXPECT_NE(refused.Err().find(std::string("vltr: unknown argument ") + stray), std::string::npos)
            << refused.Err();
    }
}

// A malformed command line prints the usage; a value that cannot be used
// (a folder that is not there) is one line naming the option.
TEST(VltrCli, BadOptionsPrintTheUsage)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--renderer", "vulkan"},   {"--frames", "0"},
        {"--frames"},               {"--background", "33GG00"},
        {"--data", "/no/such/folder"}, {"--data", std::string(300, 'd')},
        {"--screenshot"},           {"--bogus"},
        {"-win", "--bogus", "1"},   {"--headless", "--Frames", "5"},
    };
    for (const auto& args : cases) {
        fakes::ScopedWorkFolder work;
        fakes::VltrProcess vltr(args, work.Path());
        EXPECT_EQ(vltr.Wait(), 2) << args[0];
        const std::string err = vltr.Err();
        EXPECT_TRUE(err.find("usage: vltr") != std::string::npos || err.rfind("vltr: " + args[0] + " ", 0) == 0)
            << args[0] << ": " << err;
        EXPECT_FALSE(std::filesystem::exists(work.Path() / "App.ini")) << args[0];
    }
}

TEST(VltrCli, HelpPrintsTheUsageAndExitsZero)
{
    fakes::ScopedWorkFolder work;
    fakes::VltrProcess vltr({"--help"}, work.Path());
    EXPECT_EQ(vltr.Wait(), 0) << vltr.Err();
    EXPECT_FALSE(std::filesystem::exists(work.Path() / "App.ini"));
}

// No display and no --headless: headless, said once, and none of SDL's own
// complaints on the way.
TEST(VltrCli, WithoutADisplayRunsHeadlessAndSaysSo)
{
    fakes::ScopedWorkFolder work;
    fakes::CopyShippedData(work.Path());
    fakes::VltrProcess vltr({"--frames", "5"}, work.Path(),
                            {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "VLTR_HEADLESS"});
    EXPECT_EQ(vltr.Wait(), 0) << vltr.Err();
    const std::string err = vltr.Err();
    EXPECT_EQ(fakes::Occurrences(err, "running headless"), 1u) << err;
    EXPECT_NE(err.find("DISPLAY"), std::string::npos) << err;
    EXPECT_EQ(err.find("XDG_RUNTIME_DIR"), std::string::npos) << err;
    EXPECT_TRUE(NoLeaks(err)) << err;
    EXPECT_FALSE(std::filesystem::exists(work.Path() / "App.ini"));
}

// A run with no frame count ends on SIGINT or SIGTERM the way a closed
// window ends it; a second, different signal while the first is pending
// ends it at once.
TEST(VltrCli, SignalsCloseTheGame)
{
    const struct {
        std::vector<int> signals;
        int code;
    } cases[] = {{{SIGINT}, 0}, {{SIGTERM}, 0}, {{SIGINT, SIGTERM}, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signals.size() == 1 ? strsignal(c.signals[0]) : "two signals");
        fakes::ScopedWorkFolder work;
        fakes::CopyShippedData(work.Path());
        fakes::VltrProcess vltr({"--headless", "--screenshot", "shot.png"}, work.Path());
        // The screenshot is taken after frame 30: the main loop is running.
        ASSERT_TRUE(fakes::WaitFor(
            [&] { return std::filesystem::exists(work.Path() / "shot.png") || !vltr.Running(); }, 60))
            << vltr.Err();
        ASSERT_TRUE(vltr.Running()) << vltr.Err();
        for (int sig : c.signals)
            vltr.Signal(sig);
        EXPECT_EQ(vltr.Wait(60), c.code) << vltr.Err();
        if (c.code == 0) {
            EXPECT_TRUE(NoLeaks(vltr.Err())) << vltr.Err();
            EXPECT_NE(vltr.Err().find("closing"), std::string::npos) << vltr.Err();
        }
    }
}

// The program run in a copy of the repository, as a newcomer runs it,
// leaves every tracked file as it was and adds none that git would show.
TEST(VltrCli, ARunLeavesTheRepositoryClean)
{
    fakes::ScopedWorkFolder work;
    const std::filesystem::path repo = work.Path() / "repo";
    const std::string clone =
        std::string("git clone -q --shared '") + VLTR_SOURCE_DIR + "' '" + repo.string() + "' >/dev/null 2>&1";
    if (std::system(clone.c_str()) != 0)
        GTEST_SKIP() << "the sources are not a git repository here";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--frames", "5", "--data", "data"},
          std::vector<std::string>{"--headless", "-fs", "--frames", "5", "--data", "data"}}) {
        fakes::VltrProcess vltr(args, repo, {"DISPLAY", "WAYLAND_DISPLAY"});
        EXPECT_EQ(vltr.Wait(), 0) << vltr.Err();
    }
    const std::string status = "git -C '" + repo.string() + "' status --porcelain --untracked-files=all > '" +
                               (work.Path() / "status.txt").string() + "'";
    ASSERT_EQ(std::system(status.c_str()), 0);
    EXPECT_EQ(work.Read("status.txt"), "");
}

}  // namespace

namespace {

// A scripted run on a copy of the data: the splash, the menu after five
// seconds of the game's clock, then a click on Quit ends the program.
TEST(VltrCli, AnInputScriptDrivesTheFrontEnd)
{
    fakes::ScopedWorkFolder work;
    fakes::CopyShippedData(work.Path());
    work.Write("run.txt",
               "frame 2\n"
               "shot splash.png\n"
               "wait 5.5\n"
               "frame 3\n"
               "shot menu.png   # the main menu\n"
               "move 400 478\n"
               "frame\n"
               "down left 400 478\n"
               "up left 400 478\n"
               "frame 3\n");
    fakes::VltrProcess vltr({"--headless", "-win", "--renderer", "gl", "--input", "run.txt"}, work.Path(),
                            {"LP_NUM_THREADS=0"});
    ASSERT_EQ(vltr.Wait(), 0) << vltr.Err();
    EXPECT_TRUE(NoLeaks(vltr.Err())) << vltr.Err();
    platform::d3d9::RgbaImage splash, menu;
    ASSERT_TRUE(platform::d3d9::ReadPng((work.Path() / "splash.png").string(), &splash));
    ASSERT_TRUE(platform::d3d9::ReadPng((work.Path() / "menu.png").string(), &menu));
    EXPECT_TRUE(fakes::MatchesGolden("front_end_splash", splash));
    EXPECT_TRUE(fakes::MatchesGolden("front_end_menu", menu));
}

TEST(VltrCli, ABadInputScriptNamesItsLine)
{
    fakes::ScopedWorkFolder work;
    work.Write("bad.txt", "frame 2\nshot\n");
    fakes::VltrProcess vltr({"--headless", "--input", "bad.txt"}, work.Path());
    EXPECT_EQ(vltr.Wait(), 2);
    EXPECT_NE(vltr.Err().find("line 2"), std::string::npos) << vltr.Err();
    work.Write("bad.txt", "frame 2\nshot a.png\njump 3\n");
    fakes::VltrProcess again({"--headless", "--input", "bad.txt"}, work.Path());
    EXPECT_EQ(again.Wait(), 2);
    EXPECT_NE(again.Err().find("line 3"), std::string::npos) << again.Err();
}

}  // namespace
