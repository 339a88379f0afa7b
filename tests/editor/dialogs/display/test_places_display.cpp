// plotforge on the wx back end under an X server of the test's own, on the
// shipped sample saved as a scenario file: in Demographics a neighbourhood
// is clicked and a percentage past the top typed into its box by a person.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PlotforgeDisplayRun.h"
#include "XClient.h"
#include "XvfbServer.h"
#include "tests/platform/GoldenImage.h"

namespace {

namespace fs = std::filesystem;
using namespace plotforge_display;

const fs::path kPlacesBase = "/tmp/plotforge-places-display";

}  // namespace

TEST(PlacesDisplay, APercentPastTheTopTypedIntoDemographicsShowsOneHundred)
{
    if (!xclient::OnPath("Xvfb") || !xclient::OnPath("xdotool"))
        GTEST_SKIP() << "no Xvfb or xdotool";
    EditorOnSample run(kPlacesBase);
    ASSERT_EQ(run.Start(), "");
    const std::string& display = run.display;
    const unsigned long window = run.window;

    // The Demographics button lies at (393, 41) of the form.
    run.ClickFormButton(393, 41);
    const std::string dialogId =
        FirstLine(xclient::Shell("xdotool search --sync --onlyvisible --name '^Demographics$'"));
    ASSERT_FALSE(dialogId.empty()) << "no Demographics dialog";
    const unsigned long dialog = std::strtoul(dialogId.c_str(), nullptr, 10);
    Pause(800);

    // The tree opens expanded; NBHD_HARBOURSIDE under Vellamar is its sixth
    // row. The percent box lies at (870, 29), 60 by 19.
    Click(dialog, 150, 157);
    Pause(500);
    Click(dialog, 900, 38);
    xclient::Shell("xdotool key ctrl+a");
    xclient::Shell("xdotool type --delay 120 150");
    Pause(800);
    Grab typed;
    ASSERT_TRUE(typed.Take(display, dialog));
    ASSERT_GE(typed.width, 932);
    ASSERT_GE(typed.height, 50);
    // The box alone: one digit's change is a large share of it.
    const int boxX = 870, boxY = 29, boxW = 62, boxH = 20;
    std::vector<uint32_t> box;
    for (int y = boxY; y < boxY + boxH; ++y)
        for (int x = boxX; x < boxX + boxW; ++x)
            box.push_back(typed.rgb[size_t(y) * size_t(typed.width) + size_t(x)]);
    EXPECT_TRUE(fakes::MatchesGolden("plotforge_demographics_percent", ToImage(box, boxW, boxH)));
    // Dark text on the box's light face.
    long dark = 0;
    for (uint32_t p : box)
        dark += ((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
    EXPECT_GT(dark, 10);
    EXPECT_GT(box[size_t(boxW) * 2 + 10] & 0xFF, 0xE0u);

    xclient::SendDeleteWindow(display, window);
    run.editor.WaitEnd(5000);
    run.editor.Stop();
}
