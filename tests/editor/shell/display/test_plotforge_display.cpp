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

#include "FormDialogs.h"
#include "PlotforgeDisplayRun.h"
#include "XClient.h"
#include "XvfbServer.h"
#include "editor/resources/PlotforgeIds.h"
#include "platform/d3d9/ImageCompare.h"
#include "tests/platform/GoldenImage.h"

namespace {

using namespace plotforge_display;

// The national map's path box, in pixels of the form.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
};
Box MapPathBox()
{
    Box b;
    TemplateRect(plotforge_ids::kMainForm, plotforge_ids::kMapPathEdit, &b.left, &b.top, &b.right, &b.bottom);
    return b;
}

// The grab with the inside of the path box painted white: the path names
// the run's own folder, different on every run. Sets `dark` to the dark
// (text) pixels it covered.
platform::d3d9::RgbaImage WithoutPath(const Grab& g, int formX, int formY, long* dark = nullptr)
{
    const Box b = MapPathBox();
    Grab masked = g;
    long text = 0;
    for (int y = formY + b.top + 3; y < formY + b.bottom - 3 && y < g.height; ++y)
        for (int x = formX + b.left + 3; x < formX + b.right - 3 && x < g.width; ++x) {
            uint32_t& p = masked.rgb[size_t(y) * size_t(g.width) + size_t(x)];
            text += ((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0x80;
            p = 0xFFFFFF;
        }
    if (dark)
        *dark = text;
    return ToImage(masked.rgb, masked.width, masked.height);
}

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
    EditorOnSample run("display");
    ASSERT_EQ(run.Start(), "");
    const std::string& display = run.display;
    const unsigned long window = run.window;

    // The form as it stood drawn and done drawing once started, else as it
    // shows once like its golden image (a busy machine may draw late); the
    // path box apart, its text is the run's folder.
    auto golden = [&](const Grab& g) {
        return fakes::MatchesGoldenQuietly("plotforge_main_form", WithoutPath(g, run.formX, run.formY));
    };
    Grab form = run.form;
    if (!golden(form))
        form.WaitSteady(display, window, golden);
    const int width = form.width, height = form.height;
    const std::vector<uint32_t>& rgb = form.rgb;
    long pathText = 0;
    EXPECT_TRUE(fakes::MatchesGolden("plotforge_main_form", WithoutPath(form, run.formX, run.formY, &pathText)));
    // The path shows, in dark letters, in its box.
    EXPECT_GT(pathText, 150);
    const Box box = MapPathBox();
    EXPECT_GT(box.right - box.left, 200);
    // The box takes no typing and looks it: a light grey face, not the
    // white of a box that takes typing.
    const uint32_t face = rgb[size_t(run.formY + box.bottom - 5) * size_t(width) + size_t(run.formX + box.right - 6)];
    EXPECT_NE(face, 0xFFFFFFu) << "the path box's face";
    for (int shift : {0, 8, 16})
        EXPECT_GT(int((face >> shift) & 0xFF), 200) << "the path box's face " << std::hex << face;
    // So does the Country Name box, disabled while the scenario has a map:
    // the same face.
    Box country;
    TemplateRect(plotforge_ids::kMainForm, plotforge_ids::kCountryEdit, &country.left, &country.top, &country.right,
                 &country.bottom);
    const uint32_t countryFace =
        rgb[size_t(run.formY + country.bottom - 5) * size_t(width) + size_t(run.formX + country.right - 6)];
    EXPECT_EQ(countryFace, face) << "the disabled Country Name box's face " << std::hex << countryFace;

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
