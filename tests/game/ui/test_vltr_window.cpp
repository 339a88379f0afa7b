// vltr in a real window: an X server started here, an empty working folder,
// the device dialog's own choice (a window), the frame drawn through OpenGL
// into an 800 x 600 render window above the status bar, the screenshot, and
// Esc typed with xdotool ending the program with the leak report.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "FakeApplication.h"
#include "VltrProcess.h"
#include "XClient.h"
#include "XvfbServer.h"
#include "platform/d3d9/PngFile.h"
#include "platform/win32/Window.h"

namespace {

std::string Trimmed(std::string s)
{
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

// Polls until the condition holds or the seconds pass.
template <typename F>
bool WaitFor(F done, int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

int GeometryValue(const std::string& info, const std::string& name)
{
    const size_t at = info.find(name + ": ");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + name.size() + 2);
}

TEST(VltrWindow, OpensDrawsAndClosesOnEsc)
{
    const char* headless = std::getenv("VLTR_HEADLESS");
    if (headless && *headless && std::string(headless) != "0")
        GTEST_SKIP() << "the window test runs as its own test (vltr_window), not headless";
    if (!xclient::OnPath("Xvfb") || !xclient::OnPath("xdotool") || !xclient::OnPath("xwininfo"))
        GTEST_SKIP() << "Xvfb, xdotool or xwininfo is not installed (make deps installs them)";
    xclient::Xvfb server;
    ASSERT_TRUE(server.Start());
    const std::string display = server.Display();
    const std::string env = "env DISPLAY=" + display + " ";

    fakes::ScopedWorkFolder work;
    fakes::VltrProcess vltr({"--background", "3366CC", "--screenshot", "shot.png"}, work.Path(),
                            {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "DBUS_SESSION_BUS_ADDRESS=disabled:",
                             "VLTR_HEADLESS"});

    std::string id;
    ASSERT_TRUE(WaitFor(
        [&] {
            id = Trimmed(xclient::Shell(env + "xdotool search --name '^VLTR$' 2>/dev/null | head -n1"));
            return !id.empty() || !vltr.Running();
        },
        60))
        << vltr.Err();
    ASSERT_FALSE(id.empty()) << vltr.Err();
    // The screenshot is taken after frame 30: by then frames reach the window.
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(work.Path() / "shot.png") || !vltr.Running(); }, 60))
        << vltr.Err();
    ASSERT_TRUE(vltr.Running()) << vltr.Err();

    // The render window is 800 x 600; the status bar adds its height below.
    const std::string info = xclient::Shell(env + "xwininfo -id " + id);
    EXPECT_EQ(GeometryValue(info, "Width"), 800) << info;
    EXPECT_EQ(GeometryValue(info, "Height"), 600 + STATUSBAR_HEIGHT) << info;
    const unsigned long xid = std::stoul(id);
    EXPECT_EQ(xclient::CountPixelsNot(display, xid, 0, 0, 800, 600, 0x3366CC), 0);

    xclient::Shell(env + "xdotool windowfocus --sync " + id);
    xclient::Shell(env + "xdotool keydown --window " + id + " Escape");
    EXPECT_EQ(vltr.Wait(60), 0) << vltr.Err();
    const std::string err = vltr.Err();
    EXPECT_NE(err.find("Application has no object leaks.\n\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("headless"), std::string::npos) << err;
    // No settings yet: the dialog came up and its driver chose a window.
    EXPECT_NE(err.find("Use Desktop Window"), std::string::npos) << err;

    platform::d3d9::RgbaImage image;
    ASSERT_TRUE(platform::d3d9::ReadPng((work.Path() / "shot.png").string(), &image));
    EXPECT_EQ(image.width, 800u);
    EXPECT_EQ(image.height, 600u);
    size_t wrong = 0;
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4)
        wrong += image.pixels[i] != 0x33 || image.pixels[i + 1] != 0x66 || image.pixels[i + 2] != 0xCC;
    EXPECT_EQ(wrong, 0u);

    const std::string ini = work.Read("App.ini");
    EXPECT_NE(ini.find("Windowed = 1\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("ScreenWidth = 800\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("ScreenHeight = 600\n"), std::string::npos) << ini;
    EXPECT_EQ(ini.find("Adapter"), std::string::npos) << ini;
}

}  // namespace
