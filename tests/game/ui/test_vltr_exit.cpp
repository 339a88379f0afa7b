// Ways out of a game, played with the pointer through an input script on the
// vltr program (headless, under the sanitizers of the test build): the
// estimate's demographics chooser used and the program ended, Exit to
// Desktop asking first, SIGTERM ending a game without asking anybody, and
// SIGTERM ending a shown city whose scenario script never returns.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/HangLimit.h"
#include "tests/TestPaths.h"
#include "FakeApplication.h"
#include "PlayScript.h"
#include "ShippedData.h"
#include "VltrProcess.h"
#include "platform/d3d9/PngFile.h"

namespace {

using fakes::NoLeaks;

// A left click at a screen position, then time for the screen to follow.
std::string Click(int x, int y)
{
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    return "move " + at + "\nframe\ndown left " + at + "\nup left " + at + "\nframe 10\n";
}

// Splash, main menu, New Campaign, Start: the Sample game on its opening
// strategic estimate.
std::string NewGame()
{
    return "frame 2\nwait 5.5\nframe 3\n" + Click(400, 224) + Click(700, 547) + "frame 60\nwait 3\nframe 10\n";
}

// The estimate closed (its X) and the game menu opened with Escape.
std::string GameMenu() { return NewGame() + Click(755, 44) + "key 27\nframe 10\n"; }

// Neither sanitizer nor a crash reported anything.
bool SanitizersQuiet(const std::string& err)
{
    return err.find("runtime error") == std::string::npos && err.find("AddressSanitizer") == std::string::npos;
}

class VltrExit : public ::testing::Test {
protected:
    void SetUp() override { fakes::CopyShippedData(m_work.Path()); }
    // The program headless on the script, ended after `frames` frames.
    std::unique_ptr<fakes::VltrProcess> Start(const std::string& script, int frames)
    {
        m_work.Write("run.txt", script);
        std::vector<std::string> args = {"--headless", "-win", "--renderer", "gl", "--input", "run.txt"};
        if (frames > 0) {
            args.push_back("--frames");
            args.push_back(std::to_string(frames));
        }
        return std::make_unique<fakes::VltrProcess>(args, m_work.Path(), std::vector<std::string>{"LP_NUM_THREADS=0"});
    }
    bool Exists(const char* name) const { return std::filesystem::exists(m_work.Path() / name); }
    // The colour of a pixel of a shot.
    bool Pixel(const char* shot, int x, int y, uint8_t rgb[3]) const
    {
        platform::d3d9::RgbaImage image;
        if (!platform::d3d9::ReadPng((m_work.Path() / shot).string(), &image) || x >= int(image.width) ||
            y >= int(image.height))
            return false;
        const size_t at = (size_t(y) * image.width + size_t(x)) * 4;
        for (int i = 0; i < 3; ++i)
            rgb[i] = image.pixels[at + size_t(i)];
        return true;
    }

    fakes::ScopedWorkFolder m_work;
};

// B. Demographics, its geographic tree, the country picked, then a click on
// a view its kind leaves disabled: ending the program afterwards takes the
// panes down without touching a control that is gone.
TEST_F(VltrExit, DemographicsChooserUsedThenTheProgramEnds)
{
    const std::string script = NewGame() + Click(530, 44) + Click(190, 71) + Click(78, 161) + Click(63, 516) +
                               "shot chooser.png\n";
    std::unique_ptr<fakes::VltrProcess> vltr = Start(script, 900);
    EXPECT_EQ(vltr->Wait(240), 0) << vltr->Err();
    const std::string err = vltr->Err();
    EXPECT_TRUE(SanitizersQuiet(err)) << err;
    EXPECT_TRUE(NoLeaks(err)) << err;
    // The country's general page is up beside the chooser: its frame's light
    // border where the screen is black without it.
    uint8_t rgb[3] = {};
    ASSERT_TRUE(Pixel("chooser.png", 362, 300, rgb));
    EXPECT_GT(int(rgb[0]) + rgb[1] + rgb[2], 150) << int(rgb[0]) << " " << int(rgb[1]) << " " << int(rgb[2]);
}

// Exit to Desktop with an unsaved game shows the exit prompt, as closing the
// window does; leaving without saving then ends the program. Without the
// click the frame count would run for many minutes.
TEST_F(VltrExit, ExitToDesktopAsksBeforeLeaving)
{
    const std::string script = GameMenu() + "shot menu.png\n" + Click(400, 233) + "frame 20\nshot prompt.png\n" +
                               Click(400, 95) + "frame 20\n";
    std::unique_ptr<fakes::VltrProcess> vltr = Start(script, 1000000);
    EXPECT_EQ(vltr->Wait(240), 0) << vltr->Err();
    const std::string err = vltr->Err();
    EXPECT_TRUE(SanitizersQuiet(err)) << err;
    EXPECT_TRUE(NoLeaks(err)) << err;
    // The prompt's dark blue box covers the city where the menu left it in
    // view.
    uint8_t before[3] = {}, after[3] = {};
    ASSERT_TRUE(Pixel("menu.png", 250, 130, before));
    ASSERT_TRUE(Pixel("prompt.png", 250, 130, after));
    EXPECT_FALSE(before[2] > before[0] + 20 && before[0] < 60)
        << int(before[0]) << " " << int(before[1]) << " " << int(before[2]);
    EXPECT_TRUE(after[2] > after[0] + 20 && after[0] < 60)
        << int(after[0]) << " " << int(after[1]) << " " << int(after[2]);
}

// Quit to Main Menu, then leaving without saving: the prompt that took the
// click is gone only after its handling is over, the main menu comes back,
// and its Quit then ends the program.
TEST_F(VltrExit, QuitToMainMenuLeavingWithoutSaving)
{
    const std::string script = GameMenu() + Click(400, 188) + "frame 20\nshot prompt.png\n" + Click(400, 95) +
                               "frame 20\nshot back.png\n" + Click(400, 478) + "frame 20\n";
    m_work.Write("run.txt", script);
    fakes::VltrProcess vltr({"--headless", "-win", "--renderer", "gl", "--input", "run.txt", "--frames", "1000000",
                             "--dump", "state.txt"},
                            m_work.Path(), {"LP_NUM_THREADS=0"});
    EXPECT_EQ(vltr.Wait(240), 0) << vltr.Err();
    const std::string err = vltr.Err();
    EXPECT_TRUE(SanitizersQuiet(err)) << err;
    EXPECT_TRUE(NoLeaks(err)) << err;
    const fakes::PlayState state(m_work.Read("state.txt"));
    SCOPED_TRACE(m_work.Read("state.txt"));
    EXPECT_EQ(state.Get("prompt", "screen"), "InGameRoot");
    // The prompt's dark blue box was up when its button was clicked.
    uint8_t box[3] = {};
    ASSERT_TRUE(Pixel("prompt.png", 250, 130, box));
    EXPECT_TRUE(box[2] > box[0] + 20 && box[0] < 60) << int(box[0]) << " " << int(box[1]) << " " << int(box[2]);
    EXPECT_EQ(state.Get("back", "screen"), "MainMenuScreen");
    EXPECT_EQ(state.Get("back", "pane"), "MainMenuPane");
    // Nothing was saved on the way out.
    EXPECT_FALSE(Exists("Saves/CurrentSave.sav"));
}

// SIGTERM in a game ends the program, with exit 0 and the leak report, the
// exit prompt never waiting for a person (a prompt would hold it for good).
TEST_F(VltrExit, SigtermEndsAGameWithoutAsking)
{
    std::unique_ptr<fakes::VltrProcess> vltr = Start(NewGame() + "shot ingame.png\n", 0);
    ASSERT_TRUE(fakes::WaitFor([&] { return Exists("ingame.png") || !vltr->Running(); }, 240)) << vltr->Err();
    ASSERT_TRUE(vltr->Running()) << vltr->Err();
    vltr->Signal(SIGTERM);
    ASSERT_TRUE(fakes::WaitFor([&] { return !vltr->Running(); }, 60)) << vltr->Err();
    EXPECT_EQ(vltr->Wait(1), 0) << vltr->Err();
    const std::string err = vltr->Err();
    EXPECT_TRUE(SanitizersQuiet(err)) << err;
    EXPECT_TRUE(NoLeaks(err)) << err;
    EXPECT_NE(err.find("SIGTERM"), std::string::npos) << err;
    // Nothing was saved on the way out.
    EXPECT_FALSE(Exists("Saves/CurrentSave.sav"));
}

// SIGTERM while the Sample loads behind the loading screen: the loading
// gives up and the program ends by itself with exit 0, the close taken by
// the game (its deadline, which ends a program that never takes it, not
// needed).
TEST_F(VltrExit, SigtermWhileTheGameLoadsEndsIt)
{
    std::ofstream(m_work.Path() / "Scenarios" / "Sample" / "VLTR.lua", std::ios::app)
        << "\nprint('the scenario loads')\n";
    std::unique_ptr<fakes::VltrProcess> vltr = Start(NewGame() + "frame 100000\n", 0);
    ASSERT_TRUE(fakes::WaitFor(
        [&] { return vltr->Err().find("the scenario loads") != std::string::npos || !vltr->Running(); }, 240))
        << vltr->Err();
    ASSERT_TRUE(vltr->Running()) << vltr->Err();
    vltr->Signal(SIGTERM);
    ASSERT_TRUE(fakes::WaitFor([&] { return !vltr->Running(); }, static_cast<int>(testlimits::kHangSeconds)))
        << vltr->Err();
    EXPECT_EQ(vltr->Wait(1), 0) << vltr->Err();
    const std::string err = vltr->Err();
    EXPECT_TRUE(SanitizersQuiet(err)) << err;
    EXPECT_NE(err.find("SIGTERM"), std::string::npos) << err;
    EXPECT_EQ(err.find("ending now"), std::string::npos) << err;
    EXPECT_FALSE(Exists("Saves/CurrentSave.sav"));
}

// A replayed run keeps the game's time on a virtual clock that moves only
// by its frames; a script looping at its top level as the game loads is
// still stopped by the real clock's 5 seconds, and the game goes on.
TEST_F(VltrExit, AScriptLoopingAsTheGameLoadsIsStoppedOnTheRealClock)
{
    const std::filesystem::path script = m_work.Path() / "Scenarios" / "Sample" / "VLTR.lua";
    std::ofstream(script, std::ios::app) << "\nlocal s = string.rep('x', 2 ^ 22)\n"
                                          << "while true do s = s:upper():lower() end\n";
    std::unique_ptr<fakes::VltrProcess> vltr = Start(NewGame() + "frame 100000\n", 0);
    // Its report: the load was stopped (the loop's few instructions are far
    // from the instruction budget, so only the clock stops it).
    const std::string stopped = "Error in Lua Script in file .\\Scenarios\\Sample\\VLTR.lua\nError loading lua script";
    EXPECT_TRUE(
        fakes::WaitFor([&] { return vltr->Err().find(stopped) != std::string::npos || !vltr->Running(); }, 120))
        << vltr->Err();
    EXPECT_NE(vltr->Err().find(stopped), std::string::npos) << vltr->Err();
    EXPECT_TRUE(vltr->Running()) << vltr->Err();
    if (vltr->Running())
        vltr->Signal(SIGTERM);
    ASSERT_TRUE(fakes::WaitFor([&] { return !vltr->Running(); }, 60)) << vltr->Err();
    EXPECT_TRUE(SanitizersQuiet(vltr->Err())) << vltr->Err();
}

// A scenario whose Start never returns: the first SIGTERM stops the script
// and ends the program, with exit 0, before the clock's limit would have
// stopped the script (its report never comes first). The error handler
// loops too (it once ran with the stop switched off, so the signal was
// never seen); the second loop's slow calls use few instructions, so only
// the signal ends it before the clock's limit.
TEST_F(VltrExit, SigtermEndsAShownCityWhoseStartNeverReturns)
{
    const char* const loops[] = {
        "xpcall(function() while true do end end, function() while true do end end)",
        "local s = string.rep('x', 2 ^ 23)\n"
        "  xpcall(function() while true do s:upper() end end, function() while true do s:upper() end end)",
    };
    const std::filesystem::path script = m_work.Path() / "Scenarios" / "Sample" / "VLTR.lua";
    std::string shipped;
    {
        std::ifstream in(script);
        shipped.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (const char* loop : loops) {
        SCOPED_TRACE(loop);
        std::ofstream(script) << shipped << "\nfunction Start()\n  print('Start loops now')\n  " << loop << "\nend\n";
        fakes::VltrProcess vltr({"--headless", "-win", "--renderer", "recording", "--show-city", "Sample"},
                                m_work.Path(), {"LP_NUM_THREADS=0"});
        ASSERT_TRUE(fakes::WaitFor(
            [&] { return vltr.Err().find("Start loops now") != std::string::npos || !vltr.Running(); }, 240))
            << vltr.Err();
        ASSERT_TRUE(vltr.Running()) << vltr.Err();
        vltr.Signal(SIGTERM);
        ASSERT_TRUE(fakes::WaitFor([&] { return !vltr.Running(); }, 60)) << vltr.Err();
        EXPECT_EQ(vltr.Wait(1), 0) << vltr.Err();
        const std::string err = vltr.Err();
        EXPECT_TRUE(SanitizersQuiet(err)) << err;
        EXPECT_TRUE(NoLeaks(err)) << err;
        // The signal, not the clock, stopped the script: however slow the
        // machine, its note comes before any report of the time limit.
        const size_t signal = err.find("SIGTERM");
        ASSERT_NE(signal, std::string::npos) << err;
        EXPECT_LT(signal, err.find("ran longer than")) << err;
    }
}

// Options changed and applied in a headless run take effect in memory only:
// the run writes no "App.ini".
TEST_F(VltrExit, HeadlessOptionsAreNotWritten)
{
    const std::string script =
        "frame 2\nwait 5.5\nframe 3\n" + Click(400, 327) + Click(355, 244) + Click(280, 497) + "frame 10\n";
    std::unique_ptr<fakes::VltrProcess> vltr = Start(script, 400);
    EXPECT_EQ(vltr->Wait(240), 0) << vltr->Err();
    EXPECT_TRUE(NoLeaks(vltr->Err())) << vltr->Err();
    EXPECT_FALSE(Exists("App.ini"));
}

// A game ended in a scripted headless run (F8 in debug mode) leaves a hall
// of fame record named by today's date, though the game's own time is the
// script's.
TEST_F(VltrExit, ARecordIsNamedByTheRealCalendar)
{
    m_work.Write("App.ini", fakes::WindowedSettings() + "[options]\nDebugMode = 1\n");
    std::unique_ptr<fakes::VltrProcess> vltr = Start(NewGame() + Click(755, 44) + "key 119\nframe 10\n", 900);
    EXPECT_EQ(vltr->Wait(240), 0) << vltr->Err();
    const std::filesystem::path records = m_work.Path() / "Saves" / "HOF";
    ASSERT_TRUE(std::filesystem::is_directory(records)) << vltr->Err();
    const std::time_t now = std::time(nullptr);
    char year[8];
    std::strftime(year, sizeof year, "%y", std::localtime(&now));
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(records)) {
        ++count;
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find("01-01-00 "), std::string::npos) << name;
        EXPECT_NE(name.find(std::string("-") + year + " "), std::string::npos) << name;
    }
    EXPECT_EQ(count, 1);
}

}  // namespace
