// vltr in a real window: an X server started here, a copy of the shipped
// data as the working folder, the device dialog's own choice (a window), the
// splash drawn through OpenGL into an 800 x 600 window, the window the
// game's size at each screen size, the screenshot, and clicks with xdotool on the splash and on
// the main menu's Quit ending the program with the leak report; SIGINT and
// SIGTERM ending it the same way; stored full-screen settings that still run
// their frames.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <memory>
#include <utility>
#include <vector>

#include "tests/TestPaths.h"
#include "FakeApplication.h"
#include "ShippedData.h"
#include "VltrProcess.h"
#include "XClient.h"
#include "XvfbServer.h"
#include "platform/d3d9/PngFile.h"
#include "tests/platform/GoldenImage.h"
#include "platform/win32/Window.h"

namespace {

std::string Trimmed(std::string s)
{
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

using fakes::WaitFor;

int GeometryValue(const std::string& info, const std::string& name)
{
    const size_t at = info.find(name + ": ");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + name.size() + 2);
}

// Whether the window's area at (x, y), width x height, shows as the same
// area of the golden image: nine pixels in ten within 8 on each channel.
bool ShowsAsGolden(const std::string& display, unsigned long window, const std::string& golden, int x, int y,
                   int width, int height)
{
    platform::d3d9::RgbaImage image;
    std::vector<uint32_t> rgb;
    if (!platform::d3d9::ReadPng(fakes::GoldenPath(golden), &image) || image.width < uint32_t(x + width) ||
        image.height < uint32_t(y + height) || !xclient::GrabWindow(display, window, x, y, width, height, &rgb))
        return false;
    long alike = 0;
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px) {
            const uint8_t* g = &image.pixels[(size_t(y + py) * image.width + size_t(x + px)) * 4];
            const uint32_t p = rgb[size_t(py) * size_t(width) + size_t(px)];
            alike += std::abs(int(p >> 16 & 0xFF) - g[0]) <= 8 && std::abs(int(p >> 8 & 0xFF) - g[1]) <= 8 &&
                     std::abs(int(p & 0xFF) - g[2]) <= 8;
        }
    return alike * 10 >= long(width) * height * 9;
}

// An X server of the test's own and a game folder; skipped when
// the test runs headless or the X tools are missing.
class VltrWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* headless = std::getenv("VLTR_HEADLESS");
        if (headless && *headless && std::string(headless) != "0")
            GTEST_SKIP() << "the window test runs as its own test (vltr_window), not headless";
        if (!xclient::OnPath("Xvfb") || !xclient::OnPath("xdotool") || !xclient::OnPath("xwininfo"))
            GTEST_SKIP() << "Xvfb, xdotool or xwininfo is not installed (make deps installs them)";
        ASSERT_TRUE(m_server.Start());
        fakes::CopyShippedData(m_work.Path());
    }
    std::string Display() { return m_server.Display(); }
    // The program on this server, not headless.
    std::unique_ptr<fakes::VltrProcess> Start(const std::vector<std::string>& args)
    {
        return std::make_unique<fakes::VltrProcess>(
            args, m_work.Path(),
            std::vector<std::string>{"DISPLAY=" + Display(), "SDL_VIDEODRIVER=x11",
                                     "DBUS_SESSION_BUS_ADDRESS=disabled:", "VLTR_HEADLESS"});
    }
    bool Exists(const char* name) { return std::filesystem::exists(m_work.Path() / name); }

    xclient::Xvfb m_server;
    fakes::ScopedWorkFolder m_work;
};

TEST_F(VltrWindow, OpensDrawsAndQuitsFromTheMenu)
{
    const std::string display = Display();
    const std::string env = "env DISPLAY=" + display + " ";
    fakes::ScopedWorkFolder& work = m_work;
    std::unique_ptr<fakes::VltrProcess> started = Start({"--screenshot", "shot.png"});
    fakes::VltrProcess& vltr = *started;

    std::string id;
    ASSERT_TRUE(WaitFor(
        [&] {
            id = Trimmed(xclient::Shell(env + "xdotool search --name '^VLTR - V 0.1.0.0$' 2>/dev/null | head -n1"));
            return !id.empty() || !vltr.Running();
        },
        60))
        << "X server running " << m_server.Running() << ", answering " << m_server.Answers() << "\n"
        << vltr.Err();
    ASSERT_FALSE(id.empty()) << vltr.Err();
    // The screenshot is taken after frame 30: by then frames reach the window.
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(work.Path() / "shot.png") || !vltr.Running(); }, 60))
        << vltr.Err();
    ASSERT_TRUE(vltr.Running()) << vltr.Err();

    // The window is the game's 800 x 600 and no more.
    const std::string info = xclient::Shell(env + "xwininfo -id " + id);
    EXPECT_EQ(GeometryValue(info, "Width"), 800) << info;
    EXPECT_EQ(GeometryValue(info, "Height"), 600) << info;
    platform::d3d9::RgbaImage image;
    ASSERT_TRUE(platform::d3d9::ReadPng((work.Path() / "shot.png").string(), &image));
    EXPECT_EQ(image.width, 800u);
    EXPECT_EQ(image.height, 600u);
    EXPECT_TRUE(fakes::MatchesGolden("front_end_splash", image));

    // A click skips the splash: the menu's Quit button shows; a click on it
    // (its centre) closes.
    xclient::Shell(env + "xdotool mousemove --window " + id + " 400 300 click 1");
    EXPECT_TRUE(WaitFor(
        [&] { return ShowsAsGolden(display, std::stoul(id), "front_end_menu", 280, 460, 240, 38) || !vltr.Running(); },
        60))
        << "no Quit button";
    ASSERT_TRUE(vltr.Running()) << vltr.Err();
    xclient::Shell(env + "xdotool mousemove --window " + id + " 400 478 click 1");
    EXPECT_EQ(vltr.Wait(60), 0) << vltr.Err();
    const std::string err = vltr.Err();
    EXPECT_NE(err.find("Application has no object leaks.\n\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("headless"), std::string::npos) << err;
    // The device let go of its objects while its window could still take
    // them.
    EXPECT_EQ(err.find("cannot make the context current"), std::string::npos) << err;
    // No settings yet: the dialog came up and its driver chose a window.
    EXPECT_NE(err.find("Use Desktop Window"), std::string::npos) << err;

    const std::string ini = work.Read("App.ini");
    EXPECT_NE(ini.find("Windowed = 1\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("ScreenWidth = 800\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("ScreenHeight = 600\n"), std::string::npos) << ini;
    EXPECT_EQ(ini.find("Adapter"), std::string::npos) << ini;
}

// At each screen size the window's drawing area is the game's picture: as
// wide and as high, its bottom rows those of the picture, no strip below.
TEST_F(VltrWindow, TheWindowIsTheGamesSize)
{
    const std::string env = "env DISPLAY=" + Display() + " ";
    for (const auto& [w, h] : {std::pair{640, 480}, std::pair{800, 600}, std::pair{1024, 768}}) {
        const int width = w;
        const int height = h;
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        std::filesystem::remove(m_work.Path() / "shot.png");
        m_work.Write("App.ini", "[ApplicationSettings]\nWindowed = 1\nScreenWidth = " + std::to_string(width) +
                                    "\nScreenHeight = " + std::to_string(height) + "\nSkipSplashScreen = 1\n");
        std::unique_ptr<fakes::VltrProcess> vltr = Start({"--screenshot", "shot.png"});
        std::string id;
        ASSERT_TRUE(WaitFor(
            [&] {
                id = Trimmed(
                    xclient::Shell(env + "xdotool search --name '^VLTR - V 0.1.0.0$' 2>/dev/null | head -n1"));
                return !id.empty() || !vltr->Running();
            },
            60))
            << vltr->Err();
        ASSERT_FALSE(id.empty()) << vltr->Err();
        ASSERT_TRUE(WaitFor([&] { return Exists("shot.png") || !vltr->Running(); }, 60)) << vltr->Err();
        ASSERT_TRUE(vltr->Running()) << vltr->Err();
        const std::string info = xclient::Shell(env + "xwininfo -id " + id);
        EXPECT_EQ(GeometryValue(info, "Width"), width) << info;
        EXPECT_EQ(GeometryValue(info, "Height"), height) << info;
        platform::d3d9::RgbaImage image;
        ASSERT_TRUE(platform::d3d9::ReadPng((m_work.Path() / "shot.png").string(), &image));
        EXPECT_EQ(image.width, uint32_t(width));
        EXPECT_EQ(image.height, uint32_t(height));
        // The window's last rows show the picture's last rows (the menu's
        // background), once its frames reach the window.
        const int rows = 8;
        EXPECT_TRUE(WaitFor(
            [&] {
                std::vector<uint32_t> rgb;
                if (!xclient::GrabWindow(Display(), std::stoul(id), 0, height - rows, width, rows, &rgb))
                    return false;
                long alike = 0;
                for (int y = 0; y < rows; ++y)
                    for (int x = 0; x < width; ++x) {
                        const uint8_t* g = &image.pixels[(size_t(height - rows + y) * image.width + size_t(x)) * 4];
                        const uint32_t p = rgb[size_t(y) * size_t(width) + size_t(x)];
                        alike += std::abs(int(p >> 16 & 0xFF) - g[0]) <= 8 &&
                                 std::abs(int(p >> 8 & 0xFF) - g[1]) <= 8 && std::abs(int(p & 0xFF) - g[2]) <= 8;
                    }
                return alike * 10 >= long(width) * rows * 9;
            },
            30))
            << "the window's bottom rows are not the game's picture";
        vltr->Signal(SIGTERM);
        EXPECT_EQ(vltr->Wait(60), 0) << vltr->Err();
    }
}

// Lorevault on the main menu and Help on the game's panel give the shipped
// page to the desktop's opener: here a script on PATH that writes down the
// one argument it was given.
TEST_F(VltrWindow, HelpGivesTheShippedPageToTheDesktopsOpener)
{
    namespace fs = std::filesystem;
    const fs::path bin = m_work.Path().string() + "-opener";
    const fs::path opened = m_work.Path().string() + "-opened.txt";
    fs::create_directories(bin);
    {
        std::ofstream script(bin / "xdg-open");
        script << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" << opened.string() << "'\n";
    }
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    fakes::VltrProcess vltr({"-win"}, m_work.Path(),
                            {"DISPLAY=" + Display(), "SDL_VIDEODRIVER=x11", "DBUS_SESSION_BUS_ADDRESS=disabled:",
                             "VLTR_HEADLESS", "PATH=" + bin.string() + ":" + (path ? path : "/usr/bin:/bin")});
    const std::string env = "env DISPLAY=" + Display() + " ";
    std::string id;
    ASSERT_TRUE(WaitFor(
        [&] {
            id = Trimmed(xclient::Shell(env + "xdotool search --name '^VLTR - V 0.1.0.0$' 2>/dev/null | head -n1"));
            return !id.empty() || !vltr.Running();
        },
        60))
        << vltr.Err();
    ASSERT_FALSE(id.empty()) << vltr.Err();
    auto lines = [&] {
        std::ifstream in(opened);
        std::vector<std::string> all;
        for (std::string line; std::getline(in, line);)
            all.push_back(line);
        return all;
    };
    const std::string page = fs::canonical(m_work.Path() / "Docs" / "VLTR Lorevault.html").string();
    // A click, then a second for what it did (quicker ones would make a
    // double click); true once the opener has been given something. The
    // pointer comes from elsewhere, as the toolkit finds the control under it
    // when it moves.
    auto clickAt = [&](const char* where, size_t opens) {
        xclient::Shell(env + "xdotool mousemove --window " + id + " 10 10 mousemove --window " + id + " " + where +
                       " click 1");
        return WaitFor([&] { return lines().size() >= opens || !vltr.Running(); }, 1);
    };
    // The first clicks skip the splash; Lorevault's (its centre) then opens the page.
    ASSERT_TRUE(WaitFor([&] { return clickAt("400 427", 1); }, 60)) << vltr.Err();
    ASSERT_EQ(lines(), std::vector<std::string>{"1|" + page}) << vltr.Err();

    // New Game, Start, then the estimate's close button and the panel's Help.
    clickAt("400 223", 2);
    ASSERT_TRUE(WaitFor([&] { return clickAt("706 548", 2) || clickAt("755 44", 2) || clickAt("713 574", 2); }, 120))
        << vltr.Err();
    const std::vector<std::string> all = lines();
    ASSERT_GE(all.size(), 2u);
    for (const std::string& line : all)
        EXPECT_EQ(line, "1|" + page);
    EXPECT_EQ(vltr.Err().find("Help: "), std::string::npos) << vltr.Err();
    // Closing a game would ask whether to save it.
    vltr.Signal(SIGKILL);
    vltr.Wait(60);

    // Without an opener on PATH, one line says so and where the page is.
    fs::remove(bin / "xdg-open");
    fakes::VltrProcess bare({"-win"}, m_work.Path(),
                            {"DISPLAY=" + Display(), "SDL_VIDEODRIVER=x11", "DBUS_SESSION_BUS_ADDRESS=disabled:",
                             "VLTR_HEADLESS", "PATH=" + bin.string()});
    id.clear();
    ASSERT_TRUE(WaitFor(
        [&] {
            id = Trimmed(xclient::Shell(env + "xdotool search --name '^VLTR - V 0.1.0.0$' 2>/dev/null | head -n1"));
            return !id.empty() || !bare.Running();
        },
        60))
        << bare.Err();
    const std::string told = "Help: No program to open the help was found";
    ASSERT_TRUE(WaitFor(
        [&] {
            xclient::Shell(env + "xdotool mousemove --window " + id + " 10 10 mousemove --window " + id +
                           " 400 427 click 1");
            return WaitFor([&] { return bare.Err().find(told) != std::string::npos || !bare.Running(); }, 1);
        },
        60))
        << bare.Err();
    // One line for each try: a busy machine may take a second click before
    // the first one's line shows.
    const size_t tries = fakes::Occurrences(bare.Err(), "shell: xdg-open could not be started");
    EXPECT_GE(tries, 1u) << bare.Err();
    EXPECT_EQ(fakes::Occurrences(bare.Err(), "Help: "), tries) << bare.Err();
    // The page is named by its full path, to open by hand.
    EXPECT_NE(bare.Err().find(told + " (xdg-open). Open " + (fs::canonical(m_work.Path()) / "Docs" /
                                                              "VLTR Lorevault.html").string() + " with a browser."),
              std::string::npos)
        << bare.Err();
    EXPECT_TRUE(lines().size() == all.size());
    bare.Signal(SIGTERM);
    EXPECT_EQ(bare.Wait(60), 0) << bare.Err();
    fs::remove_all(bin);
    fs::remove(opened);
}

// Ctrl-C in the terminal or SIGTERM close the window's game as closing the
// window does.
TEST_F(VltrWindow, SignalsCloseTheWindow)
{
    for (int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(sig));
        std::filesystem::remove(m_work.Path() / "shot.png");
        std::unique_ptr<fakes::VltrProcess> vltr = Start({"-win", "--screenshot", "shot.png"});
        ASSERT_TRUE(WaitFor([&] { return Exists("shot.png") || !vltr->Running(); }, 60)) << vltr->Err();
        ASSERT_TRUE(vltr->Running()) << vltr->Err();
        vltr->Signal(sig);
        EXPECT_EQ(vltr->Wait(60), 0) << vltr->Err();
        EXPECT_TRUE(fakes::NoLeaks(vltr->Err())) << vltr->Err();
        EXPECT_EQ(vltr->Err().find("headless"), std::string::npos) << vltr->Err();
    }
}

// A display that stops answering (its server stopped here) holds the game's
// main thread in its next call to it, before or after it takes the close:
// SIGTERM ends the game all the same, by the signal, within its second and
// saying so. A sanitizer's build has longer.
TEST_F(VltrWindow, SigtermEndsAGameHeldByADisplayThatStoppedAnswering)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's build has longer to end";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    GTEST_SKIP() << "a sanitizer's build has longer to end";
#endif
#endif
    std::unique_ptr<fakes::VltrProcess> vltr = Start({"-win", "--screenshot", "shot.png"});
    ASSERT_TRUE(WaitFor([&] { return Exists("shot.png") || !vltr->Running(); }, 60)) << vltr->Err();
    ASSERT_TRUE(vltr->Running()) << vltr->Err();
    m_server.Pause(true);
    vltr->Signal(SIGTERM);
    // A guard well under the minute a held game once had, not a measure of
    // speed: the line names the limit.
    const bool ended = WaitFor([&] { return !vltr->Running(); }, 5);
    m_server.Pause(false);
    ASSERT_TRUE(ended) << vltr->Err();
    EXPECT_EQ(vltr->EndingSignal(), SIGTERM) << vltr->Err();
    EXPECT_NE(vltr->Err().find(" within 1 s after SIGTERM; ending now\n"), std::string::npos) << vltr->Err();
}

// The sample city in a window: drawn (the window is not the clear colour
// alone), and Esc typed into it ends the program cleanly.
TEST_F(VltrWindow, ShowsTheCityAndClosesOnEsc)
{
    const std::string env = "env DISPLAY=" + Display() + " ";
    std::unique_ptr<fakes::VltrProcess> vltr =
        Start({"-win", "--show-city", "Sample", "--screenshot", "shot.png"});
    std::string id;
    ASSERT_TRUE(WaitFor(
        [&] {
            id = Trimmed(xclient::Shell(env + "xdotool search --name '^VLTR - V 0.1.0.0$' 2>/dev/null | head -n1"));
            return !id.empty() || !vltr->Running();
        },
        60))
        << vltr->Err();
    ASSERT_FALSE(id.empty()) << vltr->Err();
    ASSERT_TRUE(WaitFor([&] { return Exists("shot.png") || !vltr->Running(); }, 60)) << vltr->Err();
    ASSERT_TRUE(vltr->Running()) << vltr->Err();
    EXPECT_GT(xclient::CountPixelsNot(Display(), std::stoul(id), 0, 0, 800, 600, 0x000000), 400000);

    // Esc held down on the focused window as a person's key is (through the
    // server, which then knows the key is down: the window layer asks it
    // when the window takes the focus), until the program has ended.
    xclient::Shell(env + "xdotool windowfocus --sync " + id);
    xclient::Shell(env + "xdotool keydown Escape");
    EXPECT_EQ(vltr->Wait(60), 0) << vltr->Err();
    xclient::Shell(env + "xdotool keyup Escape");
    EXPECT_NE(vltr->Err().find("Application has no object leaks.\n\n"), std::string::npos) << vltr->Err();
}

// The frames counted at the state dump's shot of a file name: drawn and
// kept.
struct Frames {
    long drawn = -1, kept = -1;
};
Frames FramesAtShot(const std::string& dump, const std::string& shot)
{
    Frames f;
    const size_t at = dump.find("/" + shot + "]\n");
    const size_t line = at == std::string::npos ? at : dump.find("window.frames=drawn ", at);
    if (line != std::string::npos && line < dump.find("\n[", at + 1))
        std::sscanf(dump.c_str() + line, "window.frames=drawn %ld kept %ld", &f.drawn, &f.kept);
    return f;
}

uint32_t PixelAt(const platform::d3d9::RgbaImage& image, int x, int y)
{
    const uint8_t* p = &image.pixels[(size_t(y) * image.width + size_t(x)) * 4];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

// The main menu left alone keeps the picture it shows instead of drawing it
// 60 times a second; the pointer over a button draws its highlight at once,
// in the program's frames (an input script) and in the window (xdotool).
TEST_F(VltrWindow, IdleMenuKeepsItsPictureAndAChangeDrawsIt)
{
    constexpr uint32_t kButton = 0x295275, kLit = 0x4280B3;  // Quit's opaque face, plain and under the pointer
    const std::filesystem::path dir = m_work.Path();
    m_work.Write("idle.txt", "frame 5\ndown left 400 300\nup left 400 300\nframe 30\nmove 10 10\nframe 30\n"
                             "shot menu.png\nframe 120\nshot idle.png\nmove 400 478\nframe 2\nshot lit.png\n");
    std::unique_ptr<fakes::VltrProcess> vltr = Start({"-win", "--input", "idle.txt", "--dump", "dump.txt"});
    ASSERT_TRUE(xclient::WaitForFile((dir / "dump.txt").string(),
                                     [&](const std::string& d) {
                                         return d.find("[script done]") != std::string::npos || !vltr->Running();
                                     },
                                     120000))
        << vltr->Err();
    ASSERT_TRUE(vltr->Running()) << vltr->Err();
    const std::string dump = m_work.Read("dump.txt");
    const Frames menu = FramesAtShot(dump, "menu.png");
    const Frames idle = FramesAtShot(dump, "idle.png");
    const Frames lit = FramesAtShot(dump, "lit.png");
    ASSERT_GE(menu.drawn, 1) << dump;
    // 120 frames of the menu alone: all but a few kept.
    EXPECT_LE(idle.drawn - menu.drawn, 3) << dump;
    EXPECT_GE(idle.kept - menu.kept, 115) << dump;
    // The pointer over Quit: drawn again, highlighted.
    EXPECT_GE(lit.drawn - idle.drawn, 1) << dump;
    platform::d3d9::RgbaImage before, after;
    ASSERT_TRUE(platform::d3d9::ReadPng((dir / "idle.png").string(), &before));
    ASSERT_TRUE(platform::d3d9::ReadPng((dir / "lit.png").string(), &after));
    EXPECT_EQ(PixelAt(before, 300, 478), kButton);
    EXPECT_EQ(PixelAt(after, 300, 478), kLit);

    // Now the person's pointer, after the program has kept its picture a
    // while: the window shows Options lit and Quit plain, then Quit lit.
    const std::string env = "env DISPLAY=" + Display() + " ";
    const std::string id =
        Trimmed(xclient::Shell(env + "xdotool search --name '^VLTR - V 0.1.0.0$' 2>/dev/null | head -n1"));
    ASSERT_FALSE(id.empty()) << vltr->Err();
    const unsigned long window = std::stoul(id);
    // The buttons' faces let a little of the background through.
    auto shows = [&](int x, int y, uint32_t rgb) {
        return WaitFor(
            [&] {
                std::vector<uint32_t> p;
                if (!xclient::GrabWindow(Display(), window, x, y, 1, 1, &p) || p.size() != 1)
                    return false;
                for (int shift : {16, 8, 0})
                    if (std::abs(int(p[0] >> shift & 0xFF) - int(rgb >> shift & 0xFF)) > 4)
                        return false;
                return true;
            },
            60);
    };
    EXPECT_TRUE(shows(300, 478, kLit));
    xclient::Shell(env + "xdotool mousemove --window " + id + " 400 325");
    EXPECT_TRUE(shows(300, 325, kLit));
    EXPECT_TRUE(shows(300, 478, kButton));
    xclient::Shell(env + "xdotool mousemove --window " + id + " 400 478");
    EXPECT_TRUE(shows(300, 478, kLit));
    EXPECT_TRUE(shows(300, 325, kButton));
    // Another window over its top right corner for a second, away from the
    // pointer: uncovered, the corner shows the kept picture again though
    // nothing in it changed. Then hidden and shown again, all of it.
    if (xclient::OnPath("xev")) {
        xclient::Shell(env + "timeout 1 xev -geometry 300x200+500+0 >/dev/null 2>&1");
        EXPECT_TRUE(shows(600, 100, 0x181836));
    }
    xclient::Shell(env + "xdotool windowunmap --sync " + id + " windowmap --sync " + id);
    EXPECT_TRUE(shows(300, 478, kLit));
    EXPECT_TRUE(shows(100, 100, 0x181836));
    vltr->Signal(SIGTERM);
    EXPECT_EQ(vltr->Wait(60), 0) << vltr->Err();
    EXPECT_TRUE(fakes::NoLeaks(vltr->Err())) << vltr->Err();
}

// Stored full-screen settings on a display that may refuse the mode: the
// frames run, full screen or in the window it falls back to, and the
// program ends on time.
TEST_F(VltrWindow, FullScreenSettingsRunTheirFrames)
{
    m_work.Write("App.ini", "[ApplicationSettings]\nWindowed = 0\nScreenWidth = 800\nScreenHeight = 600\n"
                            "ColorDepth = 32\n");
    std::unique_ptr<fakes::VltrProcess> vltr = Start({"--frames", "40", "--screenshot", "shot.png"});
    EXPECT_EQ(vltr->Wait(90), 0) << vltr->Err();
    EXPECT_TRUE(Exists("shot.png")) << vltr->Err();
    EXPECT_TRUE(fakes::NoLeaks(vltr->Err())) << vltr->Err();
}

}  // namespace
