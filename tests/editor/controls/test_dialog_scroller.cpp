// The scroller's bars, steps and wheel.
#include <gtest/gtest.h>

#include "editor/controls/DialogScroller.h"
#include "platform/mfc/MfcControls.h"
#include "platform/mfc/MfcDriver.h"
#include "platform/mfc/MfcSystem.h"

using mfc::ScopedUi;

namespace {
// Drives a CDialogScroller through a plain window that hands its size, scroll and wheel messages
// on to it. A test calls Make, sets the display size, sends input through ScopedUi or calls the
// scroller directly, and then reads the position from the scroller and from the window's bars.
// Make attaches the scroller before it creates the window, so messages sent during creation
// already find it attached.
class Scrolled : public CWnd {
public:
    DECLARE_MESSAGE_MAP()
    CDialogScroller scroller;
    void OnSize(UINT type, int cx, int cy) { scroller.OnSize(type, cx, cy); }
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) { scroller.OnHScroll(code, pos, bar); }
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) { scroller.OnVScroll(code, pos, bar); }
    BOOL OnMouseWheel(UINT flags, short delta, CPoint p) { return scroller.OnMouseWheel(flags, delta, p); }
    bool Make(int width, int height)
    {
        scroller.Attach(this);
        return Create("", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, width, height), nullptr, 0);
    }
    SCROLLINFO Bar(int bar)
    {
        // The size and the mask must be filled in before the call: they tell GetScrollInfo which
        // fields to return.
        SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
        GetScrollInfo(bar, &si);
        return si;
    }
};
// Without these entries the messages would not reach the handlers above, and the scroller would
// never hear of them.
BEGIN_MESSAGE_MAP(Scrolled, CWnd)
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()
}  // namespace

TEST(DialogScroller, BarsCoverALargeDisplayAndAFittingOneGetsNone)
{
    ScopedUi ui;
    Scrolled w;
    ASSERT_TRUE(w.Make(600, 400));
    w.scroller.SetDisplaySize(1170, 848);
    // A bar's range starts at 0 and includes nMax, so 1170 pixels end at 1169 and 848 at 847. The
    // page is the window's own height, 400.
    EXPECT_EQ(w.Bar(SB_HORZ).nMax, 1169);
    EXPECT_EQ(w.Bar(SB_VERT).nMax, 847);
    EXPECT_EQ(w.Bar(SB_VERT).nPage, 400u);
    EXPECT_EQ(w.scroller.m_pageWidth, 600);
    // 500 by 300 fits into 600 by 400, so the earlier ranges must shrink to nothing and both bars
    // go disabled.
    w.scroller.SetDisplaySize(500, 300);
    EXPECT_EQ(w.Bar(SB_HORZ).nMax, 0);
    EXPECT_EQ(w.Bar(SB_VERT).nPos, 0);
    EXPECT_FALSE(mfc::FindWindow(w.m_hWnd)->scroll[SB_VERT].enabled);
    EXPECT_FALSE(mfc::FindWindow(w.m_hWnd)->scroll[SB_HORZ].enabled);
}

TEST(DialogScroller, LinesPagesAndTheThumbStayWithinTheDisplay)
{
    ScopedUi ui;
    Scrolled w;
    ASSERT_TRUE(w.Make(600, 400));
    w.scroller.SetDisplaySize(1170, 848);
    // The steps build on each other. The last position is 848 - 400 = 448, so a page down from 60
    // stops there instead of at 460, and so does a thumb dropped at 5000. A page up gives 48, and
    // the next line up stops at 0 instead of -12.
    struct Step {
        UINT code;
        int track;
        int pos;
    } steps[] = {{SB_LINEDOWN, 0, 60}, {SB_PAGEDOWN, 0, 460 - 12}, {SB_LINEUP, 0, 388},
                 {SB_THUMBTRACK, 100, 100}, {SB_THUMBPOSITION, 5000, 448}, {SB_PAGEUP, 0, 48}, {SB_LINEUP, 0, 0},
                 {SB_LINEUP, 0, 0}, {SB_ENDSCROLL, 0, 0}};
    int scrolled = 0;
    for (const Step& s : steps) {
        ui.Scroll(w.m_hWnd, SB_VERT, s.code, s.track);
        EXPECT_EQ(w.scroller.m_vPos, s.pos) << s.code;
        EXPECT_EQ(w.GetScrollPos(SB_VERT), s.pos);
        scrolled = s.pos;
        // The content moves against the position: at position 60 it has been shifted by -60 in
        // all.
        EXPECT_EQ(mfc::FindWindow(w.m_hWnd)->scrolled.y, -scrolled);
    }
    // The horizontal position is kept apart from the vertical one, so one line right gives 60 from
    // 0.
    ui.Scroll(w.m_hWnd, SB_HORZ, SB_LINERIGHT);
    EXPECT_EQ(w.scroller.m_hPos, 60);
}

TEST(DialogScroller, AControlsOwnVerticalScrollLeavesTheDialogWhereItIs)
{
    ScopedUi ui;
    Scrolled w;
    ASSERT_TRUE(w.Make(600, 400));
    w.scroller.SetDisplaySize(1170, 848);
    CSliderCtrl slider;
    // A slider's WM_VSCROLL reaches a handler with the slider typed as a CScrollBar pointer, and
    // the casts reproduce that. The scroller has to tell by the object's real type that the
    // message is not its own.
    w.scroller.OnVScroll(SB_LINEDOWN, 0, reinterpret_cast<CScrollBar*>(static_cast<CWnd*>(&slider)));
    EXPECT_EQ(w.scroller.m_vPos, 0);
    CScrollBar bar;
    // A real scroll bar object moves the dialog, and so does null, which is what a window's own
    // bar sends.
    w.scroller.OnVScroll(SB_LINEDOWN, 0, &bar);
    EXPECT_EQ(w.scroller.m_vPos, 60);
    w.scroller.OnVScroll(SB_LINEDOWN, 0, nullptr);
    EXPECT_EQ(w.scroller.m_vPos, 120);
}

TEST(DialogScroller, OneWheelNotchIsOneLineOrAPage)
{
    // Three wheel lines make one step of 60, six make two, and a single line still moves a full
    // step. Two notches at once (-240) count twice, a page is the window's 400 pixels, and a notch
    // up at the top stays at 0.
    struct Case {
        UINT lines;
        int delta;
        int expected;
    } cases[] = {{3, -120, 60}, {1, -120, 60}, {6, -120, 120}, {3, -240, 120}, {WHEEL_PAGESCROLL, -120, 400},
                 {3, 120, 0}};
    for (const Case& c : cases) {
        // A new window for each case, so that every position is counted from 0.
        ScopedUi ui;
        Scrolled w;
        ASSERT_TRUE(w.Make(600, 400));
        w.scroller.SetDisplaySize(1170, 2000);
        mfc::SetWheelScrollLines(c.lines);
        ui.Wheel(w.m_hWnd, c.delta);
        EXPECT_EQ(w.scroller.m_vPos, c.expected) << c.lines << " " << c.delta;
    }
}

TEST(DialogScroller, TheWheelOverAnyControlMovesTheDialog)
{
    ScopedUi ui;
    Scrolled w;
    ASSERT_TRUE(w.Make(600, 400));
    w.scroller.SetDisplaySize(1170, 2000);
    mfc::SetWheelScrollLines(3);
    // A box inside a panel inside the dialog, as a page's controls lie.
    CWnd panel;
    ASSERT_TRUE(panel.Create("STATIC", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 500, 300), &w, 1));
    CEdit box;
    ASSERT_TRUE(box.Create("EDIT", "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 30), &panel, 2));
    // The wheel message goes to the innermost box, yet the dialog two levels up is what moves.
    ui.Wheel(box.m_hWnd, -120);
    EXPECT_EQ(w.scroller.m_vPos, 60);
    ui.Wheel(panel.m_hWnd, -120);
    EXPECT_EQ(w.scroller.m_vPos, 120);
    // 240 is two notches up, 2 * 60 = 120, which brings the dialog back to the top.
    ui.Wheel(box.m_hWnd, 240);
    EXPECT_EQ(w.scroller.m_vPos, 0);
}

TEST(DialogScroller, WithoutAWindowOnlyStoresAndTheWheelDoesNothing)
{
    ScopedUi ui;
    Scrolled w;
    // Attached, but the window is not created yet: the display size is kept for later, while the
    // page size stays 0 because there is no client area to measure.
    w.scroller.Attach(&w);
    w.scroller.SetDisplaySize(900, 700);
    EXPECT_EQ(w.scroller.m_displayWidth, 900);
    EXPECT_EQ(w.scroller.m_pageWidth, 0);
    EXPECT_EQ(w.scroller.OnMouseWheel(0, -120, CPoint()), 0);
    ASSERT_TRUE(w.Create("", "", WS_POPUP, CRect(0, 0, 1000, 800), nullptr, 0));
    // Gives the scroller its page size directly. 1000 by 800 holds the stored 900 by 700 display,
    // so the wheel has nowhere to go.
    w.scroller.OnSize(0, 1000, 800);
    EXPECT_EQ(w.scroller.OnMouseWheel(0, -120, CPoint()), 0);  // it fits: no range
}
