// The scrolling list box's extent as items come and go, measured by the
// headless metric (7 pixels a character, tab stops every 32).
#include <gtest/gtest.h>

#include "editor/controls/HScrollListBox.h"
#include "platform/mfc/MfcDriver.h"

using mfc::ScopedUi;

namespace {

struct ListHost {
    CWnd top;
    ListHost() { top.Create("", "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0); }
    void Make(CListBox& list, DWORD style)
    {
        list.Create("LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_HSCROLL | LBS_NOTIFY | style, CRect(0, 0, 100, 100),
                    &top, 11);
    }
};

// A list box whose own processing refuses adds, as a full list does.
class FullListBox : public CHScrollListBox {
public:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == LB_ADDSTRING || message == LB_INSERTSTRING)
            return LB_ERRSPACE;
        return CHScrollListBox::DefWindowProc(message, wParam, lParam);
    }
};

}  // namespace

TEST(HScrollListBox, ExtentFollowsTheWidestItem)
{
    ScopedUi ui;
    ListHost host;
    CHScrollListBox list;
    host.Make(list, 0);
    EXPECT_EQ(list.AddString("abc"), 0);
    EXPECT_EQ(list.GetHorizontalExtent(), 24);
    EXPECT_EQ(list.AddString("abcdefgh"), 1);
    EXPECT_EQ(list.GetHorizontalExtent(), 59);
    EXPECT_EQ(list.InsertString(0, "a"), 0);
    EXPECT_EQ(list.GetHorizontalExtent(), 59);

    int cursors = ScopedUi::WaitCursorCount();
    EXPECT_EQ(list.DeleteString(2), 2);  // "abcdefgh"
    EXPECT_EQ(list.GetHorizontalExtent(), 24);
    EXPECT_EQ(ScopedUi::WaitCursorCount(), cursors + 1);
    EXPECT_EQ(mfc::WaitCursorDepth(), 0);

    EXPECT_EQ(list.DeleteString(7), LB_ERR);
    EXPECT_EQ(list.GetHorizontalExtent(), 24);
    EXPECT_EQ(ScopedUi::WaitCursorCount(), cursors + 1);

    list.ResetContent();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetHorizontalExtent(), 0);
}

TEST(HScrollListBox, DeletingTheLastItemSetsZeroWithoutTheWaitCursor)
{
    ScopedUi ui;
    ListHost host;
    CHScrollListBox list;
    host.Make(list, 0);
    list.AddString("only");
    int cursors = ScopedUi::WaitCursorCount();
    EXPECT_EQ(list.DeleteString(0), 0);
    EXPECT_EQ(list.GetHorizontalExtent(), 0);
    EXPECT_EQ(ScopedUi::WaitCursorCount(), cursors);
}

TEST(HScrollListBox, TabStopsMeasureTheTabbedText)
{
    ScopedUi ui;
    ListHost host;
    CHScrollListBox list;
    host.Make(list, LBS_USETABSTOPS);
    list.AddString("a\tb");
    EXPECT_EQ(list.GetHorizontalExtent(), 41);
}

TEST(HScrollListBox, ARefusedAddLeavesTheExtent)
{
    ScopedUi ui;
    ListHost host;
    FullListBox list;
    host.Make(list, 0);
    list.SetHorizontalExtent(17);
    EXPECT_EQ(list.AddString("a much longer text than seventeen pixels"), LB_ERRSPACE);
    EXPECT_EQ(list.InsertString(0, "another long text"), LB_ERRSPACE);
    EXPECT_EQ(list.GetHorizontalExtent(), 17);
}

TEST(HScrollListBox, TheFontOfTheListIsTheOneMeasured)
{
    ScopedUi ui;
    ListHost host;
    CHScrollListBox list;
    host.Make(list, 0);
    EXPECT_EQ(list.MeasureItem(""), 3);
    EXPECT_EQ(list.MeasureItem("abcd"), 31);
}
