// plotforge on a 1280 x 1024 desktop as an author has it: a window manager
// (openbox) frames every window under an X server of the test's own. Every
// dialog opens twice in one run, each time inside the screen with its
// frame, and its OK and Cancel are pressed by mouse; the Map Features frame
// shows a feature's picture, its tree's rows staying put when clicked; the
// empty Selection frame of Alliances shows; the Status Quo tabs stand on
// their page alone; a city map the editor refuses is told in a box standing over
// City Maps with the keys, and leaves the scenario saved byte for byte as
// before. (The 1024 x 768 desktop is the screen display test's.)
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "FormDialogs.h"
#include "PlotforgeDisplayRun.h"
#include "XClient.h"
#include "XvfbServer.h"
#include "editor/resources/PlaceIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "platform/mfc/MfcResources.h"

namespace {

using namespace plotforge_display;
namespace fs = std::filesystem;

long long ModifiedAt(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return -1;
    return (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
}

// Ctrl+S on the form (its title box focused by a click): true once the
// scenario file has been written again, whatever it holds.
bool SaveNow(EditorOnSample& run)
{
    const long long before = ModifiedAt(run.scenario);
    Click(run.window, run.formX + 60, run.formY + 33);
    Key("ctrl+s");
    return xclient::WaitFor([&] { return ModifiedAt(run.scenario) != before; }, EditorOnSample::kStartMs);
}

// Pixels of a colour within a rectangle of a grab.
long CountIn(const Grab& g, uint32_t colour, int left, int top, int right, int bottom)
{
    long n = 0;
    for (int y = std::max(0, top); y < std::min(g.height, bottom); ++y)
        for (int x = std::max(0, left); x < std::min(g.width, right); ++x)
            n += g.rgb[size_t(y) * size_t(g.width) + size_t(x)] == colour;
    return n;
}

// The rows of the Map Features tree: where its items' green marks are
// centred down the column of the buildings' marks.
std::vector<int> TreeRows(const Grab& g)
{
    std::vector<int> rows;
    int run = 0;
    for (int y = 0; y < g.height && g.width > 96; ++y) {
        const uint32_t c = g.rgb[size_t(y) * size_t(g.width) + 96];
        const bool green = ((c >> 8) & 0xFF) > 0x90 && ((c >> 16) & 0xFF) < 0x60 && (c & 0xFF) < 0x60;
        if (green)
            ++run;
        else if (run > 0) {
            rows.push_back(y - (run + 1) / 2);
            run = 0;
        }
    }
    return rows;
}

// The Map Features preview, in pixels of its dialog.
constexpr int kPreviewLeft = 750, kPreviewTop = 58, kPreviewRight = 879, kPreviewBottom = 186;
// The prison's picture's own violet, most of its 64 x 64 pixels.
constexpr uint32_t kPrisonViolet = 0x9671A2;

}  // namespace

TEST(EditorDesktopDisplay, EveryDialogFitsA1280By1024DesktopAPictureShowsAndARefusedCityMapChangesNothing)
{
    if (!DesktopTools())
        GTEST_SKIP() << "no Xvfb, xdotool, openbox, xprop or xwininfo";
    EditorOnSample run("desktop-large");
    run.screen = "1280x1024x24";
    run.windowManager = true;
    run.gameImages = true;
    ASSERT_EQ(run.Start(), "");
    EXPECT_TRUE(MainFrameInside(run, 1280, 1024));
    EXPECT_EQ(EveryDialogTwice(run, 1280, 1024), "");

    // Map Features: the prison of Vellamar selected shows its picture, from
    // the scenario's own pictures, in the preview's frame.
    run.ClickFormButton(393, 69);
    Grab opened;
    unsigned long dialog = run.WaitForDialog("Map Features", &opened);
    ASSERT_NE(dialog, 0u);
    // The tree's rows keep their pitch once clicked: the row under the
    // pointer stays the one clicked.
    const std::vector<int> rows = TreeRows(opened);
    Click(dialog, 150, 274);  // BLDG_KARSK_PRISON, the tenth of Vellamar's buildings
    long violet = 0;
    Grab picked;
    EXPECT_TRUE(picked.WaitSteady(
        run.display, dialog,
        [&](const Grab& g) {
            violet = CountIn(g, kPrisonViolet, kPreviewLeft, kPreviewTop, kPreviewRight, kPreviewBottom);
            return violet >= 3000;
        },
        EditorOnSample::kStartMs))
        << "the prison's picture shows " << violet << " of its violet pixels";
    EXPECT_EQ(TreeRows(picked), rows) << "the tree's rows moved";
    xclient::SendDeleteWindow(run.display, dialog);
    ASSERT_TRUE(run.WaitGone("Map Features"));

    // Escape and Return work as the tree-led dialogs open, before any click.
    for (const auto& [x, y, title, key] : {std::tuple{393, 69, "Map Features", "Escape"},
                                           std::tuple{393, 40, "Demographics", "Return"}}) {
        run.ClickFormButton(x, y);
        ASSERT_NE(run.WaitForDialog(title), 0u);
        Key(key);
        EXPECT_TRUE(run.WaitGone(title)) << key << " left " << title << " open";
    }

    // Alliances: the empty Selection frame beside "-------->" shows its
    // edge before any symbol is chosen.
    run.ClickFormButton(393, 193);
    dialog = run.WaitForDialog("Alliances");
    ASSERT_NE(dialog, 0u);
    Grab alliances;
    EXPECT_TRUE(alliances.WaitSteady(
        run.display, dialog, [](const Grab& g) { return CountIn(g, 0x000000, 1008, 448, 1054, 496) >= 120; },
        EditorOnSample::kStartMs))
        << "no Selection frame: " << CountIn(alliances, 0x000000, 1008, 448, 1054, 496) << " black pixels";
    xclient::SendDeleteWindow(run.display, dialog);
    ASSERT_TRUE(run.WaitGone("Alliances"));

    // Policies, Status Quo: nothing but the page's white beside and below
    // the inner tabs (no panel of another grey behind them).
    run.ClickFormButton(393, 134);
    dialog = run.WaitForDialog("Policies");
    ASSERT_NE(dialog, 0u);
    Click(dialog, 319, 18);
    Grab quo;
    const long beside = (830 - 812) * (470 - 60), below = (800 - 30) * (490 - 472);
    EXPECT_TRUE(quo.WaitSteady(
        run.display, dialog,
        [&](const Grab& g) {
            return CountIn(g, 0xFF0000, 20, 100, 800, 260) > 0 && CountIn(g, 0xFFFFFF, 812, 60, 830, 470) == beside &&
                   CountIn(g, 0xFFFFFF, 30, 472, 800, 490) == below;
        },
        EditorOnSample::kStartMs))
        << "beside the inner tabs: " << CountIn(quo, 0xFFFFFF, 812, 60, 830, 470) << " of " << beside
        << " white; below: " << CountIn(quo, 0xFFFFFF, 30, 472, 800, 490) << " of " << below;
    xclient::SendDeleteWindow(run.display, dialog);
    ASSERT_TRUE(run.WaitGone("Policies"));

    // City Maps: a file that is no city map chosen for the first row is
    // refused; OK then, and the scenario saved again is the same file.
    ASSERT_TRUE(SaveNow(run));
    const std::string before = xclient::ReadFile(run.scenario);
    ASSERT_FALSE(before.empty());
    const fs::path bad = run.base / "badlay" / "bad.lay";
    fs::create_directories(bad.parent_path());
    std::ofstream(bad) << "%%%% this is not a city layout ;;; \\\\ ####\n";
    run.ClickFormButton(10, 385);
    dialog = run.WaitForDialog("City Maps");
    ASSERT_NE(dialog, 0u);
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(TemplateRect(plotforge_ids::kCityMapsDialog, int(place_ids::CityFileBox(0)), &left, &top, &right,
                             &bottom));
    xclient::Area link{left, top, right - left, bottom - top, {}};
    ASSERT_TRUE(xclient::WaitForSteadyArea(run.display, dialog, &link));
    const std::vector<uint32_t> linked = link.rgb;
    int x = 0, y = 0;
    ASSERT_TRUE(TemplateCentre(plotforge_ids::kCityMapsDialog, int(place_ids::CityBrowseButton(0)), &x, &y));
    Click(dialog, x, y);
    const unsigned long chooser = run.WaitForDialog("Open");
    ASSERT_NE(chooser, 0u) << "no file chooser";
    ASSERT_EQ(run.OpenInChooser(chooser, bad.string()), "");
    const unsigned long told = run.WaitForDialog("City Map Browse");
    ASSERT_NE(told, 0u) << "the refusal was not told";
    EXPECT_EQ(StandsOver(run.display, told, dialog), "");
    Key("Return");
    ASSERT_TRUE(run.WaitGone("City Map Browse"));
    // The row still shows the layout it had.
    ASSERT_TRUE(xclient::WaitForSteadyArea(run.display, dialog, &link));
    EXPECT_TRUE(link.rgb == linked) << "the refused file shows in the row";
    ASSERT_TRUE(TemplateCentre(plotforge_ids::kCityMapsDialog, IDOK, &x, &y));
    Click(dialog, x, y);
    ASSERT_TRUE(run.WaitGone("City Maps"));
    ASSERT_TRUE(SaveNow(run));
    EXPECT_TRUE(xclient::ReadFile(run.scenario) == before) << "the save after the refused city map differs";
    EXPECT_TRUE(run.Close());
}
