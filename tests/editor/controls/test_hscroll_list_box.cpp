// The scrolling list box's extent as items come and go, measured by the
// headless metric (7 pixels a character, tab stops every 32).
#include <gtest/gtest.h>

#include "editor/controls/HScrollListBox.h"
#include "platform/mfc/MfcDriver.h"

using mfc::ScopedUi;

namespace {

// A list box of the given style in a host window, for a test's scope.
template <class List = CHScrollListBox>
struct ListHost {
    // Declared first, so it is built before the windows and destroyed after them. `list` likewise
    // goes before its parent `top`.
    ScopedUi ui;
    CWnd top;
    List list;
    explicit ListHost(DWORD style = 0)
    {
        top.Create("", "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0);
        list.Create("LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_HSCROLL | LBS_NOTIFY | style, CRect(0, 0, 100, 100),
                    &top, 11);
    }
};

// A list box whose own processing refuses adds, as a full list does.
class FullListBox : public CHScrollListBox {
public:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Refusing here, below the list's own AddString and InsertString, lets their handling of a
        // failed add run as it would with a full list.
        if (message == LB_ADDSTRING || message == LB_INSERTSTRING)
            return LB_ERRSPACE;
        return CHScrollListBox::DefWindowProc(message, wParam, lParam);
    }
};

}  // namespace

TEST(HScrollListBox, ExtentFollowsTheWidestItem)
{
    ListHost<> host;
    CHScrollListBox& list = host.list;
    EXPECT_EQ(list.AddString("abc"), 0);
    // Seven pixels a character plus 3: "abc" gives 3 * 7 + 3 = 24, and "abcdefgh" gives 8 * 7 + 3
    // = 59.
    EXPECT_EQ(list.GetHorizontalExtent(), 24);
    EXPECT_EQ(list.AddString("abcdefgh"), 1);
    EXPECT_EQ(list.GetHorizontalExtent(), 59);
    // The new item is narrower, so the extent stays at 59. It goes in at the front and moves
    // "abcdefgh" from index 1 to 2.
    EXPECT_EQ(list.InsertString(0, "a"), 0);
    EXPECT_EQ(list.GetHorizontalExtent(), 59);

    int cursors = ScopedUi::WaitCursorCount();
    // With the widest item gone, the extent has to come from those that remain, and "abc" brings
    // it back to 24. The wait cursor shows once for this.
    EXPECT_EQ(list.DeleteString(2), 2);  // "abcdefgh"
    EXPECT_EQ(list.GetHorizontalExtent(), 24);
    EXPECT_EQ(ScopedUi::WaitCursorCount(), cursors + 1);
    // The wait cursor must also be taken down again; a depth above 0 would leave it on.
    EXPECT_EQ(mfc::WaitCursorDepth(), 0);

    // The list has two items, so index 7 fails and must change neither the extent nor the cursor
    // count.
    EXPECT_EQ(list.DeleteString(7), LB_ERR);
    EXPECT_EQ(list.GetHorizontalExtent(), 24);
    EXPECT_EQ(ScopedUi::WaitCursorCount(), cursors + 1);

    list.ResetContent();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetHorizontalExtent(), 0);
}

TEST(HScrollListBox, DeletingTheLastItemSetsZeroWithoutTheWaitCursor)
{
    ListHost<> host;
    CHScrollListBox& list = host.list;
    list.AddString("only");
    int cursors = ScopedUi::WaitCursorCount();
    // No items remain to be measured, so the extent is 0 and no wait cursor is shown.
    EXPECT_EQ(list.DeleteString(0), 0);
    EXPECT_EQ(list.GetHorizontalExtent(), 0);
    EXPECT_EQ(ScopedUi::WaitCursorCount(), cursors);
}

TEST(HScrollListBox, TabStopsMeasureTheTabbedText)
{
    ListHost<> host(LBS_USETABSTOPS);
    CHScrollListBox& list = host.list;
    list.AddString("a\tb");
    // Three plain characters would give 3 * 7 + 3 = 24. The larger 41 shows that the tab was
    // carried on to the stop at 32 before the "b".
    EXPECT_EQ(list.GetHorizontalExtent(), 41);
}

TEST(HScrollListBox, ARefusedAddLeavesTheExtent)
{
    ListHost<FullListBox> host;
    FullListBox& list = host.list;
    // A value that neither text would produce: the 40 characters of the first measure 283. If a
    // refused add were measured after all, 17 would be lost.
    list.SetHorizontalExtent(17);
    EXPECT_EQ(list.AddString("a much longer text than seventeen pixels"), LB_ERRSPACE);
    EXPECT_EQ(list.InsertString(0, "another long text"), LB_ERRSPACE);
    EXPECT_EQ(list.GetHorizontalExtent(), 17);
}

TEST(HScrollListBox, TheFontOfTheListIsTheOneMeasured)
{
    ListHost<> host;
    CHScrollListBox& list = host.list;
    // An empty item still has the 3 pixels of margin; four characters make 4 * 7 + 3 = 31.
    EXPECT_EQ(list.MeasureItem(""), 3);
    EXPECT_EQ(list.MeasureItem("abcd"), 31);
}
