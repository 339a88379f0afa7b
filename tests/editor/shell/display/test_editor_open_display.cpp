// plotforge on a 1280 x 1024 desktop under a window manager, opening files
// as an author does, by the File menu, its file chooser and its recent
// files, in one run of the editor: Background & Goal opens at the Goal's
// first line; a file opened from the recent list titles the window with its
// whole path; copies of the sample whose groups table has the wrong shape
// are each told: a header the game cannot read refuses the file in a box
// and keeps the open document, rows of another width open the file and
// lead the worklist, where an entry cut at the box's edge shows whole in a
// tooltip.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "FormDialogs.h"
#include "PlotforgeDisplayRun.h"
#include "XClient.h"
#include "XvfbServer.h"
#include "editor/resources/GoalIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "tests/CsvLines.h"
#include "tests/platform/GoldenImage.h"

namespace {

using namespace plotforge_display;
namespace fs = std::filesystem;

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

Rect ControlRect(UINT layout, int id)
{
    Rect r;
    EXPECT_TRUE(TemplateRect(layout, id, &r.left, &r.top, &r.right, &r.bottom)) << "no control " << id;
    return r;
}

uint32_t PixelOf(const Grab& g, int x, int y)
{
    if (x < 0 || y < 0 || x >= g.width || y >= g.height)
        return 0xFF00FF;
    return g.rgb[size_t(y) * size_t(g.width) + size_t(x)];
}

bool Dark(uint32_t c) { return ((c >> 16) & 0xFF) < 0x80 && ((c >> 8) & 0xFF) < 0x80 && (c & 0xFF) < 0x80; }

// The first row below `r`'s top edge holding a dark (text) pixel between
// its sides less `clear` at the right (a scroll bar); -1 without one.
int FirstInkRow(const Grab& g, const Rect& r, int clear)
{
    for (int y = r.top + 1; y < r.bottom - 1; ++y)
        for (int x = r.left + 2; x < r.right - clear; ++x)
            if (Dark(PixelOf(g, x, y)))
                return y;
    return -1;
}

// The window's title, as its manager reads it.
std::string TitleOf(unsigned long window)
{
    return FirstLine(xclient::Shell("xdotool getwindowname " + std::to_string(window) + " 2>/dev/null"));
}

bool WaitForTitle(const EditorOnSample& run, const std::string& title)
{
    return xclient::WaitFor([&] { return TitleOf(run.window) == title; }, EditorOnSample::kStartMs);
}

std::string WindowTitle(const fs::path& file) { return file.string() + " - VLTR Plotforge"; }

// Visible windows of the program without a title of their own: its menus'
// pop-ups and its tooltips.
std::vector<unsigned long> Untitled(const EditorOnSample& run)
{
    return xclient::VisibleWindows(run.display, "^plotforge$");
}

// File, then the item `down` steps below its top, by keys, as a person
// picks it once the menu shows.
bool PickFromFileMenu(const EditorOnSample& run, int down)
{
    const size_t before = Untitled(run).size();
    Click(run.window, 20, 12);
    if (!xclient::WaitFor([&] { return Untitled(run).size() > before; }, EditorOnSample::kStartMs))
        return false;
    std::string keys;
    for (int i = 0; i < down; ++i)
        keys += "Down ";
    Key(keys + "Return");
    return true;
}

// File menu: New, Open..., Save, Save As..., then the recent files.
constexpr int kOpenItem = 2;
constexpr int kFirstRecentItem = 5;

using csv_lines::Cells;
using csv_lines::Line;
using csv_lines::Lines;

// The shipped groups table's columns the cases take away.
constexpr size_t kAcronymColumn = 2;
constexpr size_t kCivicDutyColumn = 8;

}  // namespace

TEST(EditorOpenDisplay, GoalAtItsFirstLineRecentFilesTitledWholeAndEveryWrongTableShapeTold)
{
    if (!DesktopTools())
        GTEST_SKIP() << "no Xvfb, xdotool, openbox, xprop or xwininfo";
    EditorOnSample run("open");
    run.screen = "1280x1024x24";
    run.windowManager = true;
    ASSERT_EQ(run.Start(), "");
    const fs::path sample = fs::path(run.scenario);
    ASSERT_TRUE(WaitForTitle(run, WindowTitle(sample))) << TitleOf(run.window);

    // Background & Goal: the Goal box, whose text is longer than it, shows
    // its first line whole: its bar's thumb at the top, a blank band above
    // the first line, which stands where the Background's first line does.
    {
        run.ClickFormButton(393, 11);
        Grab shown;
        const unsigned long dialog = run.WaitForDialog("Background & Goal", &shown);
        ASSERT_NE(dialog, 0u);
        const Rect goal = ControlRect(plotforge_ids::kBackgroundGoalDialog, plotforge_ids::kGoalEdit);
        const Rect background = ControlRect(plotforge_ids::kBackgroundGoalDialog, plotforge_ids::kBackgroundEdit);
        constexpr uint32_t kThumb = 0x7E8182;
        int thumbTop = -1, thumbBottom = -1;
        for (int y = goal.top; y < goal.bottom; ++y)
            if (PixelOf(shown, goal.right - 7, y) == kThumb) {
                thumbTop = thumbTop < 0 ? y : thumbTop;
                thumbBottom = y;
            }
        ASSERT_GE(thumbTop, 0) << "the Goal box has no bar";
        EXPECT_LE(thumbTop - goal.top, 6) << "the Goal box is scrolled down";
        EXPECT_GT(goal.bottom - thumbBottom, 10) << "the Goal box is scrolled to its end";
        const int goalInk = FirstInkRow(shown, goal, 20), backgroundInk = FirstInkRow(shown, background, 20);
        ASSERT_GE(goalInk, 0);
        ASSERT_GE(backgroundInk, 0);
        EXPECT_GE(goalInk - goal.top, 2) << "the Goal's top line is cut";
        EXPECT_LE(std::abs((goalInk - goal.top) - (backgroundInk - background.top)), 1)
            << "the Goal's first line stands " << goalInk - goal.top << " below the box's top, the Background's "
            << backgroundInk - background.top;
        ASSERT_TRUE(PressCancel(run, dialog, plotforge_ids::kBackgroundGoalDialog, "Background & Goal"));
    }

    // The copies: each a folder beside the sample with its groups table
    // changed. The folders of the copies that open are named at length,
    // so their worklist entries reach past the box's edge.
    const fs::path scenarios = sample.parent_path().parent_path();
    const std::vector<std::string> groups = Lines(xclient::ReadFile((sample.parent_path() / "groups.csv").string()));
    ASSERT_GT(groups.size(), 4u);
    ASSERT_EQ(Cells(groups[0]).size(), 64u);
    ASSERT_EQ(Cells(groups[0])[kAcronymColumn], "Acronym");
    ASSERT_EQ(Cells(groups[0])[kCivicDutyColumn], "Sense of Civic Duty");
    const struct Case {
        const char* folder;
        std::function<void(std::vector<std::string>&)> damage;
        bool refused;  // told in a box, the open document kept; else opened and in the worklist
        const char* golden;
    } cases[] = {
        {"A copy of the sample whose groups table lost a cell in its fourth line",
         [](std::vector<std::string>& t) {
             std::vector<std::string> cells = Cells(t[3]);
             cells.erase(cells.begin() + 5);
             t[3] = Line(cells);
         },
         false, "plotforge_open_cell_lost"},
        {"NoAcronym",
         [](std::vector<std::string>& t) {
             std::vector<std::string> cells = Cells(t[0]);
             cells[kAcronymColumn].clear();
             t[0] = Line(cells);
         },
         true, "plotforge_open_acronym_lost"},
        {"NoCivicDuty",
         [](std::vector<std::string>& t) {
             for (std::string& line : t) {
                 std::vector<std::string> cells = Cells(line);
                 cells.erase(cells.begin() + long(kCivicDutyColumn));
                 line = Line(cells);
             }
         },
         true, "plotforge_open_civic_duty_lost"},
        {"A copy of the sample whose groups table ends in a line that is no table row",
         [](std::vector<std::string>& t) { t.push_back("%%%% this is not a table row ;;; \\\\ ####"); },
         false, "plotforge_open_no_table_row"},
    };

    const Rect worklist = ControlRect(plotforge_ids::kMainForm, plotforge_ids::kWorklist);
    bool openedLast = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const fs::path copy = scenarios / c.folder;
        fs::copy(sample.parent_path(), copy, fs::copy_options::recursive);
        std::vector<std::string> table = groups;
        c.damage(table);
        std::string text;
        for (const std::string& line : table)
            text += line + "\r\n";
        std::ofstream(copy / "groups.csv", std::ios::binary) << text;

        // The sample again from the recent files: first there, or second
        // behind the copy opened last. The title is its whole path.
        ASSERT_TRUE(PickFromFileMenu(run, kFirstRecentItem + (openedLast ? 1 : 0))) << "no File menu";
        ASSERT_TRUE(WaitForTitle(run, WindowTitle(sample))) << TitleOf(run.window);
        xclient::Area list{run.formX + worklist.left, run.formY + worklist.top, worklist.right - worklist.left,
                           worklist.bottom - worklist.top, {}};
        ASSERT_TRUE(xclient::WaitForSteadyArea(run.display, run.window, &list));
        const std::vector<uint32_t> sampleList = list.rgb;

        // The copy by File > Open and the chooser.
        ASSERT_TRUE(PickFromFileMenu(run, kOpenItem)) << "no File menu";
        const unsigned long chooser = run.WaitForDialog("Open");
        ASSERT_NE(chooser, 0u) << "no file chooser";
        ASSERT_EQ(run.OpenInChooser(chooser, (copy / "Scenario.csv").string()), "");
        if (c.refused) {
            Grab box;
            const unsigned long told = run.WaitForDialog("Open Scenario", &box);
            ASSERT_NE(told, 0u) << "the refusal was not told";
            EXPECT_TRUE(fakes::MatchesGolden(c.golden, ToImage(box.rgb, box.width, box.height)));
            long dark = 0;
            for (const uint32_t p : box.rgb)
                dark += Dark(p);
            EXPECT_GT(dark, 400) << "no message in the box";
            Key("Return");
            ASSERT_TRUE(run.WaitGone("Open Scenario"));
            // The sample stays open: its title and its worklist.
            ASSERT_TRUE(xclient::WaitForSteadyArea(run.display, run.window, &list));
            EXPECT_EQ(TitleOf(run.window), WindowTitle(sample));
            EXPECT_TRUE(list.rgb == sampleList) << "the worklist changed";
            openedLast = false;
            continue;
        }
        // Opened: the window is titled with the copy's whole path and the
        // worklist leads with the table's line, cut at the box's edge.
        ASSERT_TRUE(WaitForTitle(run, WindowTitle(copy / "Scenario.csv"))) << TitleOf(run.window);
        openedLast = true;
        ASSERT_TRUE(xclient::WaitForSteadyArea(run.display, run.window, &list));
        EXPECT_FALSE(list.rgb == sampleList) << "the worklist is the sample's";
        const int rowY = 9, width = list.width;
        long inkAtEdge = 0;
        for (int y = 2; y < 16; ++y)
            for (int x = width - 40; x < width - 4; ++x)
                inkAtEdge += Dark(list.rgb[size_t(y) * size_t(width) + size_t(x)]);
        EXPECT_GT(inkAtEdge, 0) << "the first entry ends before the box's edge";

        // The pointer over the entry: its whole text in a tooltip, light on
        // dark. A tooltip shows once the pointer rests: the pointer steps
        // along the row, resting longer each time, until it shows.
        const std::vector<unsigned long> before = Untitled(run);
        unsigned long tip = 0;
        int step = 0;
        auto moved = std::chrono::steady_clock::now() - std::chrono::hours(1);
        ASSERT_TRUE(xclient::WaitFor(
            [&] {
                const auto now = std::chrono::steady_clock::now();
                if (now - moved > std::chrono::seconds(step)) {
                    xclient::Shell("xdotool mousemove --window " + std::to_string(run.window) + " " +
                                   std::to_string(list.x + 300 + step % 20) + " " + std::to_string(list.y + rowY));
                    ++step;
                    moved = now;
                }
                for (const unsigned long w : Untitled(run))
                    if (std::find(before.begin(), before.end(), w) == before.end())
                        tip = w;
                return tip != 0;
            },
            EditorOnSample::kStartMs))
            << "no tooltip";
        Grab shown;
        ASSERT_TRUE(shown.WaitSteady(run.display, tip, EditorOnSample::kStartMs));
        EXPECT_TRUE(fakes::MatchesGolden(c.golden, ToImage(shown.rgb, shown.width, shown.height)));
        long light = 0;
        for (const uint32_t p : shown.rgb)
            light += ((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) > 0xC0 && (p & 0xFF) > 0xC0;
        EXPECT_GT(shown.width, 300);
        EXPECT_GT(shown.Count(0x000000), long(shown.rgb.size()) / 2) << "the tooltip's dark ground";
        EXPECT_GT(light, 400) << "the tooltip's text";
        // The pointer away from the list: the tooltip goes.
        xclient::Shell("xdotool mousemove --window " + std::to_string(run.window) + " " +
                       std::to_string(run.formX + 650) + " " + std::to_string(run.formY + 300));
        EXPECT_TRUE(xclient::WaitFor(
            [&] {
                const std::vector<unsigned long> now = Untitled(run);
                return std::find(now.begin(), now.end(), tip) == now.end();
            },
            EditorOnSample::kStartMs))
            << "the tooltip stayed";
    }
    EXPECT_TRUE(run.Close());
}
