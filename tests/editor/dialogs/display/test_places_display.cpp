// plotforge on the wx back end under an X server of the test's own, on the
// shipped sample saved as a scenario file: in Demographics a neighbourhood
// is clicked and a percentage past the top typed into its box by a person.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PlotforgeDisplayRun.h"
#include "XClient.h"
#include "XvfbServer.h"
#include "tests/platform/GoldenImage.h"

using namespace plotforge_display;

TEST(PlacesDisplay, APercentPastTheTopTypedIntoDemographicsShowsOneHundred)
{
    if (!xclient::OnPath("Xvfb") || !xclient::OnPath("xdotool"))
        GTEST_SKIP() << "no Xvfb or xdotool";
    EditorOnSample run("places");
    ASSERT_EQ(run.Start(), "");
    const std::string& display = run.display;

    // The Demographics button lies at (393, 41) of the form.
    run.ClickFormButton(393, 41);
    Grab opened;
    const unsigned long dialog = run.WaitForDialog("Demographics", &opened);
    ASSERT_NE(dialog, 0u) << "no Demographics dialog";
    ASSERT_GE(opened.width, 932);
    ASSERT_GE(opened.height, 50);

    // The tree opens expanded; NBHD_HARBOURSIDE under Vellamar is its sixth
    // row: the click selects it and shows its figures. The percent box lies
    // at (870, 29), 60 by 19.
    Click(dialog, 150, 130);
    Grab selected;
    ASSERT_TRUE(selected.WaitSteady(display, dialog, [&](const Grab& g) { return g.rgb != opened.rgb; }))
        << "the click on the neighbourhood changed nothing";
    Click(dialog, 900, 38);
    Key("ctrl+a");
    Type("150", 120);
    // The box alone: one digit's change is a large share of it. The grab
    // waits for the box to show what is checked, past the keys typed.
    const int boxX = 870, boxY = 29, boxW = 62, boxH = 20;
    std::vector<uint32_t> box;
    auto boxOf = [&](const Grab& g) {
        box.clear();
        for (int y = boxY; y < boxY + boxH; ++y)
            for (int x = boxX; x < boxX + boxW; ++x)
                box.push_back(g.rgb[size_t(y) * size_t(g.width) + size_t(x)]);
        return fakes::MatchesGoldenQuietly("plotforge_demographics_percent", ToImage(box, boxW, boxH));
    };
    Grab typed;
    EXPECT_TRUE(typed.WaitSteady(display, dialog, boxOf)) << "the box never showed the percentage";
    boxOf(typed);
    EXPECT_TRUE(fakes::MatchesGolden("plotforge_demographics_percent", ToImage(box, boxW, boxH)));
    // Dark text on the box's light face.
    long dark = 0;
    for (uint32_t p : box)
        dark += ((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
    EXPECT_GT(dark, 10);
    EXPECT_GT(box[size_t(boxW) * 2 + 10] & 0xFF, 0xE0u);

    EXPECT_TRUE(run.Close()) << "the editor did not end on its close request";
    run.editor.Stop();
}
