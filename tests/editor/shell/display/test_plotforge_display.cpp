// plotforge on the wx back end under an X server of the test's own, started
// on the shipped sample saved as a scenario file: its main form as seen on
// the screen against a golden image, the inflation gauge's exact colours,
// and a title typed by a person that Ctrl+S writes into the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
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

    // The form as it stood drawn and done drawing once started, else as it
    // shows once like its golden image (a busy machine may draw late).
    auto golden = [](const Grab& g) {
        return fakes::MatchesGoldenQuietly("plotforge_main_form", ToImage(g.rgb, g.width, g.height));
    };
    Grab form = run.form;
    if (!golden(form))
        form.WaitSteady(display, window, golden);
    const int width = form.width, height = form.height;
    const std::vector<uint32_t>& rgb = form.rgb;
    EXPECT_TRUE(fakes::MatchesGolden("plotforge_main_form", ToImage(rgb, width, height)));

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
    Click(window, formX + 60, formY + 33);
    // Keys go to the focus as a person's do (the toolkit ignores keys sent
    // to a window).
    Key("ctrl+a");
    Type("Typed Golden Title");
    Key("ctrl+s");
    // The new title names a folder without the sample's scripts and maps:
    // the warning, answered Yes, saves all the same.
    EXPECT_NE(run.WaitForDialog("Save Scenario"), 0u) << "no warning about the title's folder";
    Key("alt+y");
    EXPECT_TRUE(xclient::WaitForFile(
        run.scenario, [](const std::string& bytes) { return bytes.find("Typed Golden Title") != std::string::npos; },
        EditorOnSample::kStartMs))
        << "Ctrl+S did not write the title";
    EXPECT_TRUE(run.Close()) << "the editor did not end on its close request";
    run.editor.Stop();

    std::ifstream saved(run.scenario, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("Typed Golden Title"), std::string::npos);
}
