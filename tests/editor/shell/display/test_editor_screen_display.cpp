// plotforge on the wx back end under an X server of the test's own, on the
// shipped sample saved as a scenario file with the game's pictures beside
// it: pictures drawn into their frames, a note in its red, a page's last
// row drawn whole; every dialog opened twice on a 1024 x 768 desktop (a
// window manager framing it) inside the screen, its OK and Cancel pressed
// by mouse, scrolling where the dialog is larger, a dialog cut to the
// screen resized and maximised, with nothing on the toolkit's warning
// stream; Return after a pick from a grid cell's list, typing on cells that take no edit, and the tool
// bar shown and hidden from the View menu; the main window within a
// 1024 x 768 screen, its form scrolled to the worklist's foot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "FormDialogs.h"
#include "PlotforgeDisplayRun.h"
#include "XClient.h"
#include "XvfbServer.h"
#include "editor/resources/PlotforgeIds.h"
#include "platform/mfc/MfcResources.h"

namespace {

using namespace plotforge_display;

bool Tools() { return xclient::OnPath("Xvfb") && xclient::OnPath("xdotool"); }

// Pixels of a colour within a rectangle of a grab.
long CountIn(const Grab& g, uint32_t colour, int left, int top, int right, int bottom)
{
    long n = 0;
    for (int y = std::max(0, top); y < std::min(g.height, bottom); ++y)
        for (int x = std::max(0, left); x < std::min(g.width, right); ++x)
            n += g.rgb[size_t(y) * size_t(g.width) + size_t(x)] == colour;
    return n;
}

// Grabs the window until `enough` of the colour shows in the rectangle.
bool WaitForColour(const EditorOnSample& run, unsigned long window, uint32_t colour, int left, int top, int right,
                   int bottom, long enough, long* seen)
{
    Grab g;
    return xclient::WaitFor(
        [&] {
            *seen = g.Take(run.display, window) ? CountIn(g, colour, left, top, right, bottom) : -1;
            return *seen >= enough;
        },
        EditorOnSample::kStartMs);
}

inline void ClickTimes(unsigned long window, int x, int y, int times)
{
    xclient::Shell("xdotool mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " +
                   std::to_string(y) + " click --repeat " + std::to_string(times) + " --delay 90 1");
}

// The rectangle's pixels of a grab, row by row.
std::vector<uint32_t> Area(const Grab& g, int left, int top, int right, int bottom)
{
    std::vector<uint32_t> out;
    for (int y = top; y < bottom && y < g.height; ++y)
        for (int x = left; x < right && x < g.width; ++x)
            out.push_back(g.rgb[size_t(y) * size_t(g.width) + size_t(x)]);
    return out;
}

// The first red pixel of the form's inflation gauge down its column 100 of
// a grab: where the form stands in its window; -1 without one.
int GaugeTopIn(const Grab& g)
{
    for (int y = 0; y < g.height && g.width > 100; ++y)
        if (g.rgb[size_t(y) * size_t(g.width) + 100] == 0xFF0000)
            return y;
    return -1;
}

// The same of a grab taken now; for polling only (the window may be
// between two pictures).
int GaugeTop(const EditorOnSample& run)
{
    Grab g;
    return g.Take(run.display, run.window) ? GaugeTopIn(g) : -1;
}

// The gauge's top once the main window shows it and is done drawing (a
// dialog just closed over it, a bar just hidden); -1 when it never did.
int SteadyGaugeTop(const EditorOnSample& run)
{
    Grab g;
    if (!g.WaitSteady(run.display, run.window, [](const Grab& now) { return GaugeTopIn(now) > 0; },
                      EditorOnSample::kStartMs))
        return -1;
    return GaugeTopIn(g);
}

// Visible windows of the program without a title of their own (a list's
// drop-down among them).
size_t Untitled(const EditorOnSample& run) { return xclient::VisibleWindows(run.display, "^plotforge$").size(); }

}  // namespace

TEST(EditorScreenDisplay, EveryDialogOpensTwiceInsideA1024By768DesktopItsButtonsPressedByMouseWithoutToolkitWarnings)
{
    if (!DesktopTools())
        GTEST_SKIP() << "no Xvfb, xdotool, openbox, xprop or xwininfo";
    EditorOnSample run("screen-buttons");
    run.screen = "1024x768x24";
    run.windowManager = true;
    run.gameImages = true;
    run.errors = (run.base / "errors.txt").string();
    ASSERT_EQ(run.Start(), "");
    EXPECT_TRUE(MainFrameInside(run, 1024, 768));
    EXPECT_EQ(EveryDialogTwice(run, 1024, 768), "");

    run.ClickFormButton(393, 193);
    const unsigned long dialog = run.WaitForDialog("Alliances");
    ASSERT_NE(dialog, 0u);
    xclient::Shell("xdotool windowsize " + std::to_string(dialog) + " 600 420");
    Grab small;
    EXPECT_TRUE(small.WaitSteady(
        run.display, dialog,
        [](const Grab& g) {
            return g.width == 600 && g.height == 420 && BarThickness(g, true) > 0 && BarThickness(g, false) > 0;
        },
        EditorOnSample::kStartMs))
        << "resized to " << small.width << " x " << small.height;
    int fx = 0, fy = 0, fw = 0, fh = 0;
    ASSERT_TRUE(FrameRect(run.display, dialog, &fx, &fy, &fw, &fh));
    // A double click on the title bar maximises in openbox.
    xclient::Shell("xdotool mousemove " + std::to_string(fx + fw / 2) + " " + std::to_string(fy + 6) +
                   " click --repeat 2 --delay 80 1");
    EXPECT_TRUE(xclient::WaitFor(
        [&] { return FrameRect(run.display, dialog, &fx, &fy, &fw, &fh) && fw == 1024 && fh == 768; },
        EditorOnSample::kStartMs))
        << "maximised to a frame of " << fw << " x " << fh << " at (" << fx << ", " << fy << ")";
    Grab large;
    ASSERT_TRUE(large.WaitSteady(run.display, dialog, [&](const Grab& g) { return g.width > 600 && g.height > 420; },
                                 EditorOnSample::kStartMs));
    EXPECT_GT(BarThickness(large, false), 0) << "no bar to reach the dialog's right side";
    xclient::SendDeleteWindow(run.display, dialog);
    ASSERT_TRUE(run.WaitGone("Alliances"));
    EXPECT_TRUE(run.Close());
    const std::string errors = xclient::ReadFile(run.errors);
    EXPECT_EQ(errors.find("Gtk-WARNING"), std::string::npos) << errors.substr(0, 2000);
    EXPECT_EQ(errors.find("Gtk-CRITICAL"), std::string::npos) << errors.substr(0, 2000);
}

TEST(EditorScreenDisplay, PicturesShowInTheirFrames)
{
    if (!Tools())
        GTEST_SKIP() << "no Xvfb or xdotool";
    EditorOnSample run("screen-pictures");
    run.gameImages = true;
    ASSERT_EQ(run.Start(), "");
    long seen = 0;

    // Characters: the first character (a religious leader) shows the
    // religious category icon beside its category and its face in the
    // Selection box below the portraits.
    run.ClickFormButton(393, 251);
    unsigned long dialog = run.WaitForDialog("Characters");
    ASSERT_NE(dialog, 0u);
    EXPECT_TRUE(WaitForColour(run, dialog, 0xD2BE78, 560, 100, 660, 170, 300, &seen)) << "category icon: " << seen;
    EXPECT_TRUE(WaitForColour(run, dialog, 0xE6C8AA, 1040, 458, 1140, 550, 500, &seen)) << "selection: " << seen;
    // Another character's portrait (the third in the column, after the
    // two academics' faces no character wears) clicked: the note under
    // the gauges says so in red.
    Click(dialog, 1030, 243);
    EXPECT_TRUE(WaitForColour(run, dialog, 0xFF0000, 640, 420, 900, 450, 40, &seen)) << "note: " << seen;
    // Policy Preferences: the first custom policy's Key box, at the foot
    // of its topic page, drawn whole (its frame's top and bottom edges).
    Click(dialog, 725, 28);
    int span = 0;
    EXPECT_TRUE(xclient::WaitFor(
        [&] {
            Grab g;
            if (!g.Take(run.display, dialog))
                return false;
            int first = -1, last = -1;
            for (int yy = 452; yy < 482; ++yy)
                for (int xx = 338; xx < 356; ++xx) {
                    const uint32_t c = g.rgb[size_t(yy) * size_t(g.width) + size_t(xx)];
                    if (((c >> 16) & 0xFF) < 0xC0 && ((c >> 8) & 0xFF) < 0xC0 && (c & 0xFF) < 0xC0) {
                        first = first < 0 ? yy : first;
                        last = yy;
                    }
                }
            span = first < 0 ? 0 : last - first;
            return span >= 10;
        },
        EditorOnSample::kStartMs))
        << "the custom Key box shows " << span << " rows of its frame";
    ASSERT_TRUE(PressCancel(run, dialog, plotforge_ids::kCharactersDialog, "Characters"));

    // Groups: the first group (dock workers) shows the labour icon beside
    // its category, and its leader's face below the members.
    run.ClickFormButton(393, 222);
    dialog = run.WaitForDialog("Groups");
    ASSERT_NE(dialog, 0u);
    EXPECT_TRUE(WaitForColour(run, dialog, 0xC85A28, 590, 40, 650, 95, 300, &seen)) << "category icon: " << seen;
    EXPECT_TRUE(WaitForColour(run, dialog, 0xE6C8AA, 10, 535, 90, 620, 500, &seen)) << "leader: " << seen;
    ASSERT_TRUE(PressCancel(run, dialog, plotforge_ids::kGroupsDialog, "Groups"));

    // Alliances: the attribute bands of the regime's alliance, and the
    // anchor symbol clicked in the list shown in the Selection box.
    run.ClickFormButton(393, 193);
    dialog = run.WaitForDialog("Alliances");
    ASSERT_NE(dialog, 0u);
    EXPECT_TRUE(WaitForColour(run, dialog, 0xFFFF80, 180, 560, 300, 720, 3000, &seen)) << "bands: " << seen;
    Click(dialog, 351, 467);
    EXPECT_TRUE(WaitForColour(run, dialog, 0x285AAA, 1000, 440, 1070, 505, 60, &seen)) << "symbol: " << seen;
    ASSERT_TRUE(PressCancel(run, dialog, plotforge_ids::kAlliancesDialog, "Alliances"));
}

TEST(EditorScreenDisplay, GridCellsAndTheToolBarAsAPersonUsesThem)
{
    if (!Tools())
        GTEST_SKIP() << "no Xvfb or xdotool";
    EditorOnSample run("screen-grids");
    ASSERT_EQ(run.Start(), "");

    // Custom Policies: the first policy's category cell opened by a double
    // click, its list dropped down, "Military" picked, then Return: the
    // sheet stays, and Cancel still closes it.
    run.ClickFormButton(393, 134);
    const unsigned long sheet = run.WaitForDialog("Policies");
    ASSERT_NE(sheet, 0u);
    Click(sheet, 200, 18);
    ASSERT_TRUE(xclient::WaitForPixel(run.display, sheet, 790, 280, 0xFF0000, EditorOnSample::kStartMs));
    Click(sheet, 320, 97);
    ClickTimes(sheet, 320, 97, 2);
    const size_t before = Untitled(run);
    Grab opened;
    ASSERT_TRUE(opened.WaitSteady(run.display, sheet));
    Click(sheet, 369, 99);  // the cell editor's arrow
    ASSERT_TRUE(xclient::WaitFor([&] { return Untitled(run) > before; }, EditorOnSample::kStartMs))
        << "no drop-down list";
    Click(sheet, 300, 253);  // "Military", over the sheet
    ASSERT_TRUE(xclient::WaitFor([&] { return Untitled(run) == before; }, EditorOnSample::kStartMs));
    Key("Return");
    Grab after;
    EXPECT_TRUE(after.WaitSteady(run.display, sheet));
    EXPECT_EQ(xclient::VisibleWindows(run.display, "^Policies$").size(), 1u) << "Return closed the sheet";
    Click(sheet, 853, 532);  // Cancel
    ASSERT_TRUE(run.WaitGone("Policies"));

    // Tactics: a tactic's name cell, double-clicked and typed on, shows no
    // editor and no typed text.
    run.ClickFormButton(393, 163);
    const unsigned long tactics = run.WaitForDialog("Tactics");
    ASSERT_NE(tactics, 0u);
    // The grid's grey name cells drawn (a window just mapped may still show
    // what lay under it), then the clicked cell's black frame down its left
    // edge: each grab is of the state it is compared in.
    constexpr uint32_t kNameCell = 0xC8C8C8;
    auto drawn = [&](const Grab& g) { return CountIn(g, kNameCell, 0, 80, 240, 120) >= 4000; };
    auto framed = [&](const Grab& g) { return drawn(g) && CountIn(g, 0x000000, 10, 92, 11, 108) >= 12; };
    Grab shownGrid;
    ASSERT_TRUE(shownGrid.WaitSteady(run.display, tactics, drawn, EditorOnSample::kStartMs));
    Click(tactics, 100, 100);
    Grab chosen;
    ASSERT_TRUE(chosen.WaitSteady(run.display, tactics, framed, EditorOnSample::kStartMs));
    ClickTimes(tactics, 100, 100, 2);
    Type("zzz");
    Grab typed;
    ASSERT_TRUE(typed.WaitSteady(run.display, tactics, drawn, EditorOnSample::kStartMs));
    EXPECT_TRUE(Area(typed, 0, 80, 240, 120) == Area(chosen, 0, 80, 240, 120)) << "the name cell took an edit";
    ASSERT_TRUE(PressCancel(run, tactics, plotforge_ids::kTacticsDialog, "Tactics"));

    // View > Toolbar hides the tool bar (the form moves up into its room)
    // and shows it again.
    const int shown = SteadyGaugeTop(run);
    ASSERT_GT(shown, 0);
    const size_t closed = Untitled(run);
    Click(run.window, 60, 12);  // View
    ASSERT_TRUE(xclient::WaitFor([&] { return Untitled(run) > closed; }, EditorOnSample::kStartMs));
    Click(run.window, 93, 37);  // Toolbar
    EXPECT_TRUE(xclient::WaitFor([&] { return GaugeTop(run) > 0 && GaugeTop(run) < shown - 20; },
                                 EditorOnSample::kStartMs))
        << "the tool bar did not hide";
    const int hidden = SteadyGaugeTop(run);
    ASSERT_TRUE(xclient::WaitFor([&] { return Untitled(run) == closed; }, EditorOnSample::kStartMs));
    Click(run.window, 60, 12);
    ASSERT_TRUE(xclient::WaitFor([&] { return Untitled(run) > closed; }, EditorOnSample::kStartMs));
    Click(run.window, 93, 37);
    EXPECT_TRUE(xclient::WaitFor([&] { return GaugeTop(run) == shown; }, EditorOnSample::kStartMs))
        << "the tool bar did not show again (form at " << GaugeTop(run) << ", hidden " << hidden << ")";
}

TEST(EditorScreenDisplay, TheMainWindowFitsA1024By768ScreenAndItsFormScrollsToTheWorklistsFoot)
{
    if (!Tools())
        GTEST_SKIP() << "no Xvfb or xdotool";
    EditorOnSample run("screen-main");
    run.screen = "1024x768x24";
    ASSERT_EQ(run.Start(), "");
    int x = -1, y = -1, width = 0, height = 0;
    ASSERT_TRUE(ScreenPlace(run.window, &x, &y));
    ASSERT_TRUE(xclient::WindowSize(run.display, run.window, &width, &height));
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
    EXPECT_LE(x + width, 1024) << "the main window reaches past the screen's right edge";
    EXPECT_LE(y + height, 768) << "the main window reaches past the screen's foot";

    // The worklist, the form's lowest control, ends below the window: a
    // bar beside the form reaches it.
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(TemplateRect(plotforge_ids::kMainForm, plotforge_ids::kWorklist, &left, &top, &right, &bottom));
    ASSERT_GT(run.formY + bottom, height);
    const int across = BarThickness(run.form, true);
    ASSERT_GT(across, 0) << "no bar beside the form";
    const int start = SteadyGaugeTop(run);
    ASSERT_GT(start, 0);
    Drag(run.window, width - across / 2, run.formY + 3, width - across / 2, height - 3);
    int moved = 0;
    Grab scrolled;
    ASSERT_TRUE(scrolled.WaitSteady(run.display, run.window,
                                    [&](const Grab& g) {
                                        const int now = GaugeTopIn(g);
                                        moved = start - now;
                                        return now > 0 && run.formY - moved + bottom <= height;
                                    },
                                    EditorOnSample::kStartMs))
        << "the form moved " << moved << " pixels; the worklist's foot stays below the window";

    // The list's frame shows whole along its foot, and its last entry (the
    // lowest row with text) double-clicked opens that entry's dialog.
    const int formTop = run.formY - moved;
    const int foot = formTop + bottom - 1;
    bool frame = false;
    for (int yy = foot - 2; yy <= foot + 2 && yy < scrolled.height && !frame; ++yy) {
        const uint32_t c = scrolled.rgb[size_t(yy) * size_t(scrolled.width) + size_t(left + 20)];
        frame = ((c >> 16) & 0xFF) < 0xD8 && CountIn(scrolled, c, left + 20, yy, right - 20, yy + 1) == right - left - 40;
    }
    EXPECT_TRUE(frame) << "no frame along the worklist's foot at " << foot;
    int lastRow = -1;
    for (int yy = formTop + top + 3; yy < foot - 3; ++yy)
        for (int xx = left + 4; xx < left + 200 && lastRow != yy; ++xx)
            if ((scrolled.rgb[size_t(yy) * size_t(scrolled.width) + size_t(xx)] & 0xFF) < 0x60)
                lastRow = yy;
    ASSERT_GT(lastRow, 0) << "no entry in the worklist";
    ClickTimes(run.window, left + 60, lastRow - 4, 2);
    const unsigned long dialog = run.WaitForDialog("Characters");
    ASSERT_NE(dialog, 0u) << "the worklist's last entry opened no dialog";
    xclient::SendDeleteWindow(run.display, dialog);
    ASSERT_TRUE(run.WaitGone("Characters"));

    // The wheel over the form brings its top back.
    xclient::Shell("xdotool mousemove --window " + std::to_string(run.window) + " " + std::to_string(right - 60) +
                   " " + std::to_string(formTop + top - 40) + " click --repeat 10 --delay 60 4");
    EXPECT_TRUE(xclient::WaitFor([&] { return GaugeTop(run) == start; }, EditorOnSample::kStartMs))
        << "the wheel left the form at " << GaugeTop(run) << " for " << start;

    // View > Toolbar twice: the tool bar hides and shows again, and the
    // window is as tall as before, its form as high.
    for (int press = 0; press < 2; ++press) {
        const size_t closed = Untitled(run);
        const int before = SteadyGaugeTop(run);
        Click(run.window, 60, 12);  // View
        ASSERT_TRUE(xclient::WaitFor([&] { return Untitled(run) > closed; }, EditorOnSample::kStartMs));
        Click(run.window, 93, 37);  // Toolbar
        ASSERT_TRUE(xclient::WaitFor([&] { return Untitled(run) == closed; }, EditorOnSample::kStartMs));
        EXPECT_TRUE(xclient::WaitFor([&] { const int now = GaugeTop(run); return now > 0 && now != before; },
                                     EditorOnSample::kStartMs))
            << "the tool bar did not " << (press == 0 ? "hide" : "show");
    }
    EXPECT_TRUE(xclient::WaitFor([&] { return SteadyGaugeTop(run) == start; }, EditorOnSample::kStartMs))
        << "the form stands at " << GaugeTop(run) << " for " << start;
    int after = 0;
    ASSERT_TRUE(xclient::WindowSize(run.display, run.window, &width, &after));
    EXPECT_EQ(after, height) << "the window's height changed as the tool bar hid and showed";
}
