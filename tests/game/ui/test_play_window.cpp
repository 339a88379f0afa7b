// The sample played in a real window at 1024 x 768 under an X server of the
// test's own, with xdotool's pointer moves, clicks and typing only: past the
// splash, New Campaign, Start, the estimate closed, a tactic built in the
// strip by clicking its three areas and choosing in each pop-up, Submit,
// then Menu, Save Game, a typed name and Save. Each step waits for what it
// shows on screen; the save file and the state the program writes when it
// ends (--dump) hold the tactic.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "FakeApplication.h"
#include "PlayScript.h"
#include "ShippedData.h"
#include "VltrProcess.h"
#include "XClient.h"
#include "XvfbServer.h"

// Named: the unity build joins this file to the headless play-through.
namespace play_window {

struct At {
    int x, y;
};
// Where things are on the 1024 x 768 screens of the shipped layouts.
constexpr At kSplash{100, 100}, kNewCampaign{511, 285}, kStart{903, 701}, kEstimateClose{975, 54};
constexpr At kStripActor{280, 658}, kStripTactic{440, 658}, kStripTarget{636, 658};
constexpr At kFirstCharacter{420, 110}, kChooseCharacter{745, 645};
constexpr At kCommunicateBox{137, 234}, kDistributeLiterature{250, 258}, kSelectorOk{838, 640};
constexpr At kUniversityHill{257, 386}, kSubmit{745, 658}, kMenu{835, 731};
constexpr At kSaveGame{511, 128}, kSaveName{511, 96}, kSaveButton{608, 420};

constexpr int kLimitMs = 60000;

bool Near(uint32_t p, uint32_t want, int tolerance = 12)
{
    for (int shift : {16, 8, 0}) {
        if (std::abs(int(p >> shift & 0xFF) - int(want >> shift & 0xFF)) > tolerance)
            return false;
    }
    return true;
}

// Light pixels (text in the toolkit's light colours) of an area.
long LightPixels(const xclient::Area& a)
{
    return std::count_if(a.rgb.begin(), a.rgb.end(),
                         [](uint32_t p) { return (p >> 16 & 0xFF) > 200 && (p >> 8 & 0xFF) > 190; });
}

class PlayWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* headless = std::getenv("VLTR_HEADLESS");
        if (headless && *headless && std::string(headless) != "0")
            GTEST_SKIP() << "the window play-through runs as its own test (vltr_play_window), not headless";
        if (!xclient::OnPath("Xvfb") || !xclient::OnPath("xdotool"))
            GTEST_SKIP() << "Xvfb or xdotool is not installed (make deps installs them)";
        // Room for the 1024 x 768 window.
        ASSERT_TRUE(m_server.Start("1280x1024x24"));
        fakes::CopyShippedData(m_work.Path());
        m_work.Write("App.ini", "[ApplicationSettings]\nWindowed = 1\nScreenWidth = 1024\nScreenHeight = 768\n"
                                "ColorDepth = 32\n");
    }

    // A click at the point, the pointer coming from elsewhere: the toolkit
    // finds the control under the pointer as it moves.
    void Click(At at)
    {
        const std::string w = std::to_string(m_window);
        xclient::Shell(Env() + "xdotool mousemove --window " + w + " 10 10 mousemove --window " + w + " " +
                       std::to_string(at.x) + " " + std::to_string(at.y) + " click 1");
    }
    std::string Env() const { return "env DISPLAY=" + m_server.Display() + " "; }
    uint32_t Pixel(At at)
    {
        std::vector<uint32_t> rgb;
        return xclient::GrabWindow(m_server.Display(), m_window, at.x, at.y, 1, 1, &rgb) ? rgb[0] : 0xFFFFFFFF;
    }
    bool PixelNear(At at, uint32_t want) { return Near(Pixel(at), want); }
    xclient::Area Grab(int x, int y, int width, int height)
    {
        xclient::Area a{x, y, width, height, {}};
        xclient::GrabWindow(m_server.Display(), m_window, x, y, width, height, &a.rgb);
        return a;
    }
    bool Until(const std::function<bool()>& ready, int ms = kLimitMs)
    {
        return xclient::WaitFor([&] { return ready() || !m_vltr->Running(); }, ms) && m_vltr->Running();
    }

    xclient::Xvfb m_server;
    fakes::ScopedWorkFolder m_work;
    std::unique_ptr<fakes::VltrProcess> m_vltr;
    unsigned long m_window = 0;
};

TEST_F(PlayWindow, ATacticBuiltSubmittedAndSavedWithThePointerAndTyping)
{
    m_vltr = std::make_unique<fakes::VltrProcess>(
        std::vector<std::string>{"-win", "--dump", "state.txt"}, m_work.Path(),
        std::vector<std::string>{"DISPLAY=" + m_server.Display(), "SDL_VIDEODRIVER=x11",
                                 "DBUS_SESSION_BUS_ADDRESS=disabled:", "VLTR_HEADLESS"});
    fakes::VltrProcess& vltr = *m_vltr;
    m_window = xclient::WaitForWindow(m_server.Display(), "^VLTR - V 0.1.0.0$", kLimitMs);
    ASSERT_NE(m_window, 0ul) << vltr.Err();
    int width = 0, height = 0;
    ASSERT_TRUE(xclient::WindowSize(m_server.Display(), m_window, &width, &height));
    EXPECT_EQ(width, 1024);

    // Clicks skip the splash until the main menu's New Campaign button shows.
    ASSERT_TRUE(Until([&] {
        Click(kSplash);
        return xclient::WaitFor([&] { return PixelNear({380, 300}, 0x294E71); }, 1000);
    })) << vltr.Err();
    // New Campaign: the scenario list with its Start button; Start: the
    // estimate, its X close button.
    Click(kNewCampaign);
    ASSERT_TRUE(Until([&] { return PixelNear(kStart, 0x734D1F); })) << vltr.Err();
    Click(kStart);
    // The X's strokes are a few pixels thin: its caption is looked for as
    // light pixels over the button's blue.
    ASSERT_TRUE(Until([&] { return PixelNear({975, 54}, 0x284F71) && LightPixels(Grab(955, 46, 16, 16)) >= 6; },
                      2 * kLimitMs))
        << vltr.Err();
    Click(kEstimateClose);
    // The game: the strip's dark panel, its Submit caption drawn dim while
    // nothing is assembled.
    ASSERT_TRUE(Until([&] { return PixelNear({230, 700}, 0x252F41) && PixelNear({740, 651}, 0x778C98); }))
        << vltr.Err();
    // The empty target area, read once the strip is drawn and still.
    xclient::Area emptyTarget{600, 645, 100, 28, {}};
    ASSERT_TRUE(xclient::WaitForSteadyArea(m_server.Display(), m_window, &emptyTarget)) << vltr.Err();

    // Who acts: the character chooser, its first character, Choose; the
    // strip shows the portrait in its green frame. The chooser's Close opens
    // under the pointer and is drawn hot; its Info beside it is not.
    Click(kStripActor);
    ASSERT_TRUE(Until([&] {
        return PixelNear({215, 400}, 0x1F2A3B) && PixelNear({650, 640}, 0x284F71) && !PixelNear({240, 640}, 0x284F71);
    })) << vltr.Err();
    Click(kFirstCharacter);
    Click(kChooseCharacter);
    ASSERT_TRUE(Until([&] { return PixelNear({276, 660}, 0x46BE5A); })) << vltr.Err();

    // The tactic: the selector, the Communicate group opened, Distribute
    // Literature (its description drawn), OK; the strip shows its end date.
    Click(kStripTactic);
    ASSERT_TRUE(Until([&] { return PixelNear({300, 400}, 0x111622) && PixelNear({840, 640}, 0x295071); }))
        << vltr.Err();
    Click(kCommunicateBox);
    ASSERT_TRUE(Until([&] { return LightPixels(Grab(176, 250, 160, 16)) > 30; })) << vltr.Err();
    Click(kDistributeLiterature);
    ASSERT_TRUE(Until([&] { return LightPixels(Grab(475, 85, 400, 20)) > 30; })) << vltr.Err();
    Click(kSelectorOk);
    ASSERT_TRUE(Until([&] { return LightPixels(Grab(405, 685, 90, 16)) > 20 && PixelNear({230, 700}, 0x252F41); }))
        << vltr.Err();

    // The target: the selector, University Hill, OK; the strip's target
    // area no longer asks for one.
    Click(kStripTarget);
    ASSERT_TRUE(Until([&] { return PixelNear({300, 600}, 0x212B3D) && PixelNear({840, 640}, 0x295071); }))
        << vltr.Err();
    Click(kUniversityHill);
    // The description's heading names its kind, "Neighborhood", longer
    // than the "Description" it had.
    ASSERT_TRUE(Until([&] { return LightPixels(Grab(560, 78, 20, 18)) > 5; })) << vltr.Err();
    Click(kSelectorOk);
    ASSERT_TRUE(Until([&] {
        const xclient::Area target = Grab(600, 645, 100, 28);
        return PixelNear({230, 700}, 0x252F41) && target.rgb != emptyTarget.rgb && LightPixels(target) > 30;
    })) << vltr.Err();

    // Submit empties the strip: the portrait goes, and with no target
    // picture no frame is left behind: the strip's own colour shows.
    Click(kSubmit);
    ASSERT_TRUE(Until([&] { return PixelNear({276, 660}, 0x1F293D); })) << vltr.Err();

    // Menu, Save Game, the name typed at once (the box takes the keys as the
    // pop-up opens), Save: the file appears and the pop-up goes.
    Click(kMenu);
    ASSERT_TRUE(Until([&] { return PixelNear({395, 128}, 0x284F71) && PixelNear({370, 40}, 0x222C3E); }))
        << vltr.Err();
    Click(kSaveGame);
    ASSERT_TRUE(Until([&] { return PixelNear(kSaveName, 0xF2F0E6); })) << vltr.Err();
    xclient::Shell(Env() + "xdotool type --window " + std::to_string(m_window) + " myrun");
    // The whole typed name, dark in the light box: the keys may reach the
    // game a frame or more apart, and Save must not be pressed on "my".
    ASSERT_TRUE(Until([&] {
        const xclient::Area name = Grab(330, 85, 60, 20);
        int right = -1;
        for (size_t i = 0; i < name.rgb.size(); ++i)
            if (Near(name.rgb[i], 0x1E1E1E, 60))
                right = std::max(right, int(i % 60));
        return right >= 34;
    })) << vltr.Err();
    Click(kSaveButton);
    const std::filesystem::path saved = m_work.Path() / "Saves" / "myrun.sav";
    ASSERT_TRUE(Until([&] { return std::filesystem::exists(saved) && !PixelNear(kSaveName, 0xF2F0E6); }))
        << vltr.Err();
    EXPECT_GT(std::filesystem::file_size(saved), 1000u);

    // Ended as Ctrl-C ends it: the state at the end holds the tactic.
    vltr.Signal(SIGTERM);
    ASSERT_EQ(vltr.Wait(60), 0) << vltr.Err();
    EXPECT_TRUE(fakes::NoLeaks(vltr.Err())) << vltr.Err();
    const fakes::PlayState state(m_work.Read("state.txt"));
    SCOPED_TRACE(m_work.Read("state.txt"));
    EXPECT_EQ(state.Get("done", "screen"), "InGameRoot");
    EXPECT_EQ(state.Get("done", "assembly.actor"), "none");
    std::vector<std::string> held = state.All("done", "queued");
    for (const std::string& current : state.All("done", "current"))
        held.push_back(current);
    EXPECT_NE(std::find(held.begin(), held.end(), "Mira Solvane / Distribute Literature / University Hill"),
              held.end());
}

}  // namespace play_window
