// plotforge on the wx back end under an X server of the test's own, started
// on the shipped sample saved as a scenario file: its main form as seen on
// the screen against a golden image, the inflation gauge's exact colours,
// and a title typed by a person that Ctrl+S writes into the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "PlotforgeDisplayRun.h"
#include "XClient.h"
#include "XvfbServer.h"
#include "platform/d3d9/ImageCompare.h"
#include "tests/platform/GoldenImage.h"

namespace {

namespace fs = std::filesystem;
using namespace plotforge_display;

// A fixed place, so the map path the form shows is the same on every run.
const fs::path kBase = "/tmp/plotforge-display";

// Where each of the gauge's band colours lies in the grab.
struct Band {
    uint32_t rgb;
    long count = 0;
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};

}  // namespace

TEST(PlotforgeDisplay, TheMainFormOfTheSavedSampleAndATitleTypedAndSaved)
{
    if (!xclient::OnPath("Xvfb") || !xclient::OnPath("xdotool"))
        GTEST_SKIP() << "no Xvfb or xdotool";
    EditorOnSample run(kBase);
    ASSERT_EQ(run.Start(), "");
    const std::string& display = run.display;
    const unsigned long window = run.window;

    int width = 0, height = 0;
    ASSERT_TRUE(xclient::WindowSize(display, window, &width, &height));
    std::vector<uint32_t> rgb;
    ASSERT_TRUE(xclient::GrabWindow(display, window, 0, 0, width, height, &rgb));
    const platform::d3d9::RgbaImage shot = ToImage(rgb, width, height);
    EXPECT_TRUE(fakes::MatchesGolden("plotforge_main_form", shot));

    // The gauge's five bands, bottom to top, in their exact colours.
    Band bands[5] = {{0xFF0000}, {0xFF8000}, {0xFFFF80}, {0x48FF48}, {0x00B400}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (Band& b : bands)
                if (rgb[size_t(y) * size_t(width) + size_t(x)] == b.rgb) {
                    ++b.count;
                    b.minX = std::min(b.minX, x);
                    b.maxX = std::max(b.maxX, x);
                    b.minY = std::min(b.minY, y);
                    b.maxY = std::max(b.maxY, y);
                }
    for (int i = 0; i < 5; ++i) {
        EXPECT_GT(bands[i].count, 500) << "band " << i;
        if (i > 0) {
            EXPECT_LT(bands[i].maxY, bands[i - 1].minY + 2) << "band " << i << " lies above band " << i - 1;
        }
    }

    // A person types a title and saves with Ctrl+S. The title box sits at
    // (10, 27) of the form; the form's left edge is the gauge's less 48.
    const int formX = bands[0].minX - 48;
    const int formY = bands[0].maxY + 1 - 562;
    const std::string w = std::to_string(window);
    xclient::Shell("xdotool mousemove --window " + w + " " + std::to_string(formX + 60) + " " +
                   std::to_string(formY + 33) + " click 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Keys go to the focus as a person's do (the toolkit ignores keys sent
    // to a window).
    xclient::Shell("xdotool key ctrl+a");
    xclient::Shell("xdotool type --delay 20 'Typed Golden Title'");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    xclient::Shell("xdotool key ctrl+s");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    xclient::SendDeleteWindow(display, window);
    run.editor.WaitEnd(5000);
    run.editor.Stop();

    std::ifstream saved(run.scenario, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("Typed Golden Title"), std::string::npos);
}
