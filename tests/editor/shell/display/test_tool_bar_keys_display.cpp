// The tool bar by keyboard, through the real window under a window manager:
// F6 from the form brings the keys to the tool bar, whose first button shows
// the focus mark; Right, Tab and Shift+Tab move the mark over the buttons
// (past the separator, round the ends), Return and Space press the one
// marked as a click does, and Escape gives the keys back to the box they
// came from, the mark gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "FormDialogs.h"
#include "PlotforgeDisplayRun.h"
#include "XClient.h"
#include "editor/resources/PlotforgeIds.h"

namespace {

using namespace plotforge_display;

constexpr int kWait = EditorOnSample::kStartMs;
// The focus mark drawn inside the edge of the tool bar's focused button.
constexpr uint32_t kFocusMark = 0x1858C8;
// Enough of the mark to be a frame about a button, not a stray pixel.
constexpr long kMarkPixels = 40;

// Where the focus mark lies across the window above the form (the menu and
// tool bars): its leftmost and rightmost columns and its pixel count.
struct Mark {
    int left = -1, right = -1;
    long pixels = 0;
};

Mark MarkAbove(const Grab& g, int formTop)
{
    Mark m;
    for (int y = 0; y < std::min(formTop, g.height); ++y)
        for (int x = 0; x < g.width; ++x)
            if (g.rgb[size_t(y) * size_t(g.width) + size_t(x)] == kFocusMark) {
                m.left = m.pixels ? std::min(m.left, x) : x;
                m.right = std::max(m.right, x);
                ++m.pixels;
            }
    return m;
}

// The mark once the window is done drawing and `ready` holds of it.
template <typename Ready>
bool WaitForMark(EditorOnSample& run, Ready ready, Mark* seen)
{
    Grab g;
    return g.WaitSteady(
        run.display, run.window,
        [&](const Grab& shot) {
            *seen = MarkAbove(shot, run.formY);
            return ready(*seen);
        },
        kWait);
}

std::string Describe(const Mark& m)
{
    return std::to_string(m.pixels) + " mark pixels from x " + std::to_string(m.left) + " to " + std::to_string(m.right);
}

}  // namespace

TEST(ToolBarKeysDisplay, F6BringsTheKeysToTheToolBarWhichShowsItsFocusMovesItAndPressesIt)
{
    if (!DesktopTools())
        GTEST_SKIP() << "no Xvfb, xdotool, openbox, xprop or xwininfo";
    EditorOnSample run("tool-bar-keys");
    run.windowManager = true;
    ASSERT_EQ(run.Start(), "");
    Mark mark;
    ASSERT_TRUE(WaitForMark(run, [](const Mark& m) { return m.pixels == 0; }, &mark))
        << "a focus mark before the tool bar had the keys: " << Describe(mark);

    // The description box has the keys at its end; F6 takes them to the
    // tool bar's first button.
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(TemplateRect(plotforge_ids::kMainForm, plotforge_ids::kDescriptionEdit, &left, &top, &right, &bottom));
    Click(run.window, run.formX + (left + right) / 2, run.formY + (top + bottom) / 2);
    Key("ctrl+End");
    Key("F6");
    ASSERT_TRUE(WaitForMark(run, [](const Mark& m) { return m.pixels >= kMarkPixels; }, &mark))
        << "the tool bar shows no focus after F6: " << Describe(mark);
    const Mark first = mark;

    // Right three times: Open, Save, then About past the separator, each
    // marked further right than the one before.
    Mark before = first;
    for (const char* button : {"Open", "Save", "About"}) {
        SCOPED_TRACE(button);
        Key("Right");
        EXPECT_TRUE(WaitForMark(
            run, [&](const Mark& m) { return m.pixels >= kMarkPixels && m.left > before.right; }, &mark))
            << "the mark did not move right of " << Describe(before) << ": " << Describe(mark);
        before = mark;
    }

    // Return presses About: its box opens, and closed, the keys come back
    // to the tool bar with the mark where it was.
    Key("Return");
    const unsigned long about = run.WaitForDialog("About VLTR Plotforge");
    ASSERT_NE(about, 0u) << "Return on the marked button did not do what its click does";
    Key("Return");
    ASSERT_TRUE(run.WaitGone("About VLTR Plotforge"));
    const Mark aboutMark = before;
    EXPECT_TRUE(WaitForMark(
        run, [&](const Mark& m) { return m.pixels >= kMarkPixels && m.left == aboutMark.left; }, &mark))
        << "the mark did not come back to About: " << Describe(mark);

    // Shift+Tab and Tab move the mark as Left and Right do; Space presses
    // as Return does.
    Key("shift+Tab");
    EXPECT_TRUE(WaitForMark(
        run, [&](const Mark& m) { return m.pixels >= kMarkPixels && m.right < aboutMark.left; }, &mark))
        << "Shift+Tab did not move the mark left of About: " << Describe(mark);
    Key("Tab");
    EXPECT_TRUE(WaitForMark(
        run, [&](const Mark& m) { return m.pixels >= kMarkPixels && m.left == aboutMark.left; }, &mark))
        << "Tab did not move the mark back to About: " << Describe(mark);
    Key("space");
    ASSERT_NE(run.WaitForDialog("About VLTR Plotforge"), 0u) << "Space on the marked button did not press it";
    Key("Return");
    ASSERT_TRUE(run.WaitGone("About VLTR Plotforge"));

    // Right rounds to the first button again; letters are no keys of the bar's.
    Key("Right");
    EXPECT_TRUE(WaitForMark(
        run, [&](const Mark& m) { return m.pixels >= kMarkPixels && m.left == first.left; }, &mark))
        << "Right from the last button did not come round to the first: " << Describe(mark);
    Type("q");

    // Escape: the mark goes and the keys are back in the description box,
    // at its end.
    Key("Escape");
    EXPECT_TRUE(WaitForMark(run, [](const Mark& m) { return m.pixels == 0; }, &mark))
        << "the mark stayed after Escape: " << Describe(mark);
    const std::string typed = "Kq7";
    Type(typed);
    ASSERT_TRUE(run.SaveWithCtrlS());
    const std::string saved = xclient::ReadFile(run.scenario);
    EXPECT_NE(saved.find(typed), std::string::npos) << "the keys did not come back to the description box";
    EXPECT_EQ(saved.find("q" + typed), std::string::npos) << "a letter typed into the tool bar reached the box";
    EXPECT_TRUE(run.Close());
}
