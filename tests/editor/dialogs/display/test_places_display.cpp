// plotforge on the wx back end under an X server of the test's own, on the
// shipped sample saved as a scenario file: in Demographics a neighbourhood
// is clicked and a percentage past the top typed into its box by a person;
// City Maps draws the rows without a city disabled.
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

namespace {
// The Demographics dialog, opened by its button at (393, 41) of the form;
// 0 when none came.
unsigned long OpenDemographics(EditorOnSample& run, Grab* opened)
{
    run.ClickFormButton(393, 41);
    return run.WaitForDialog("Demographics", opened);
}
}  // namespace

TEST(PlacesDisplay, APercentPastTheTopTypedIntoDemographicsShowsOneHundred)
{
    if (!xclient::OnPath("Xvfb") || !xclient::OnPath("xdotool"))
        GTEST_SKIP() << "no Xvfb or xdotool";
    EditorOnSample run("places");
    ASSERT_EQ(run.Start(), "");
    const std::string& display = run.display;

    Grab opened;
    const unsigned long dialog = OpenDemographics(run, &opened);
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
    // The number cut to the box's largest is told by a note beside the box,
    // which answers nothing and goes by itself.
    EXPECT_NE(run.WaitForDialog("Number Too Large"), 0u) << "no word of the number cut to 100";
    EXPECT_TRUE(run.WaitGone("Number Too Large"));

    // The main window waits for its dialog: closed first, it ends.
    xclient::SendDeleteWindow(display, dialog);
    ASSERT_TRUE(run.WaitGone("Demographics"));
    EXPECT_TRUE(run.Close()) << "the editor did not end on its close request";
    run.editor.Stop();
}

// At 1024 x 768 under a window manager the dialog is cut and scrolls. The
// person scrolls it down, closes a city's row by its button and clicks a
// region: the dialog stays scrolled where they left it, and the city stays
// closed (the tree is not filled anew on each click). A click on the city,
// which the dialog refuses, leaves the region marked.
TEST(PlacesDisplay, ATreeClickKeepsTheDialogScrolledAndAClosedRowClosed)
{
    if (!DesktopTools())
        GTEST_SKIP() << "no Xvfb, xdotool, openbox or the X utilities";
    EditorOnSample run("places_tree");
    run.screen = "1024x768x24";
    run.windowManager = true;
    ASSERT_EQ(run.Start(), "");
    const std::string& display = run.display;
    Grab opened;
    const unsigned long dialog = OpenDemographics(run, &opened);
    ASSERT_NE(dialog, 0u) << "no Demographics dialog";

    // The tree's rows are 18 pixels apart; each place's green disc is drawn
    // 15 pixels right of its level's button. Capital Province's disc, at
    // (65, 58) unscrolled, gives the colour; the neighbourhoods' discs lie
    // at x 96.
    auto at = [](const Grab& g, int x, int y) { return g.rgb[size_t(y) * size_t(g.width) + size_t(x)]; };
    const uint32_t green = at(opened, 65, 58);
    ASSERT_LT((green >> 16) & 0xFF, 0x80u);
    ASSERT_GT((green >> 8) & 0xFF, 0x80u);
    // The top of the discs in a column; -1 for none.
    auto discTop = [&](const Grab& g, int x0, int x1) {
        for (int y = 0; y < g.height; ++y)
            for (int x = x0; x < x1; ++x)
                if (at(g, x, y) == green)
                    return y;
        return -1;
    };
    const int regionTop = discTop(opened, 58, 72), neighbourhoodTop = discTop(opened, 89, 103);
    ASSERT_GT(regionTop, 0);
    ASSERT_GT(neighbourhoodTop, regionTop);

    // Three notches of the wheel on the dialog between the tree and the
    // figures scroll it to its foot.
    xclient::Shell("xdotool mousemove --window " + std::to_string(dialog) + " 345 400 click 5 click 5 click 5");
    Grab scrolled;
    ASSERT_TRUE(scrolled.WaitSteady(display, dialog, [&](const Grab& g) { return discTop(g, 58, 72) < regionTop; }))
        << "the wheel did not scroll the dialog";
    const int offset = regionTop - discTop(scrolled, 58, 72);

    // Vellamar's button closes it: its five neighbourhoods go.
    Click(dialog, 55, 76 - offset);
    Grab closed;
    ASSERT_TRUE(closed.WaitSteady(display, dialog, [&](const Grab& g) { return discTop(g, 89, 103) < 0; }))
        << "Vellamar's button did not close it";

    // Eastern Plains, now the row below Vellamar, chosen.
    Click(dialog, 100, 94 - offset);
    Grab chosen;
    ASSERT_TRUE(chosen.WaitSteady(display, dialog, [&](const Grab& g) { return g.rgb != closed.rgb; }))
        << "the click on Eastern Plains changed nothing";
    EXPECT_EQ(regionTop - discTop(chosen, 58, 72), offset) << "the dialog scrolled back";
    EXPECT_EQ(discTop(chosen, 89, 103), -1) << "Vellamar opened again";
    // The chosen row is marked: the mark's colour just left of its text.
    const uint32_t mark = at(chosen, 76, 94 - offset);
    EXPECT_NE(mark, at(closed, 76, 94 - offset)) << "Eastern Plains is not marked";

    // A city is not chosen here: a click on Vellamar leaves Eastern Plains
    // chosen and marked, so Down goes on from it to Northern Highlands.
    Click(dialog, 100, 76 - offset);
    Key("Down");
    auto marked = [&](const Grab& g, int row) { return at(g, 76, row - offset) == mark; };
    Grab down;
    EXPECT_TRUE(down.WaitSteady(display, dialog, [&](const Grab& g) { return marked(g, 112); }))
        << "Down did not go on from Eastern Plains to Northern Highlands";
    EXPECT_FALSE(marked(down, 76)) << "the refused city is marked";
    EXPECT_FALSE(marked(down, 94)) << "Eastern Plains is still marked";

    xclient::SendDeleteWindow(display, dialog);
    ASSERT_TRUE(run.WaitGone("Demographics"));
    EXPECT_TRUE(run.Close()) << "the editor did not end on its close request";
    run.editor.Stop();
}

// City Maps on the sample, whose one city is Vellamar: the Notes boxes of the
// rows without a city are disabled and drawn on the dialog's face, not
// white like the first row's, which takes a note.
TEST(PlacesDisplay, CityMapsRowsWithoutACityLookDisabled)
{
    if (!xclient::OnPath("Xvfb") || !xclient::OnPath("xdotool"))
        GTEST_SKIP() << "no Xvfb or xdotool";
    EditorOnSample run("places_city_maps");
    ASSERT_EQ(run.Start(), "");
    run.ClickFormButton(11, 385);
    const unsigned long dialog = run.WaitForDialog("City Maps");
    ASSERT_NE(dialog, 0u) << "no City Maps dialog";
    // Beside the form it reaches past the screen's edge: moved to the corner.
    xclient::Shell("xdotool windowmove " + std::to_string(dialog) + " 0 0");
    Grab shown;
    ASSERT_TRUE(shown.WaitSteady(run.display, dialog, [](const Grab& g) {
        return g.width > 1000 && g.rgb[size_t(45) * size_t(g.width) + 990] != 0;
    })) << "the dialog did not come whole into sight";
    // The Notes boxes run from x 687 to 1000, row r from y 36 + 29 r, 19
    // high; a point near each box's right end, clear of its text.
    auto at = [&](int x, int y) { return shown.rgb[size_t(y) * size_t(shown.width) + size_t(x)]; };
    auto white = [](uint32_t p) { return ((p >> 16) & 0xFF) > 0xF5 && ((p >> 8) & 0xFF) > 0xF5 && (p & 0xFF) > 0xF5; };
    EXPECT_TRUE(white(at(990, 45))) << std::hex << at(990, 45);
    for (int row = 1; row < 12; ++row) {
        const uint32_t inside = at(990, 45 + 29 * row);
        EXPECT_FALSE(white(inside)) << "row " << row + 1 << " is drawn white";
        EXPECT_EQ(inside, at(990, 45 + 29)) << "row " << row + 1;
    }
    // Cancel, at (925, 406), 75 x 23.
    Click(dialog, 962, 417);
    EXPECT_TRUE(run.WaitGone("City Maps"));
    EXPECT_TRUE(run.Close()) << "the editor did not end on its close request";
    run.editor.Stop();
}
