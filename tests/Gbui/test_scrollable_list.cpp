// Scrollable lists: the content sized to the rows, the keys that select
// and keep the row in view, hover over the visible rows, the wheel after a
// click, and the list read from a layout.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../ZqLibs/ZQMisc/ArchiveTestUtil.h"
#include "ScrollTestSupport.h"
#include "gbuiGUIPartition.h"
#include "gbuiKeyboardSource.h"
#include "gbuiKeys.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiScrollablePanel.h"
#include "gbuiScrollbar.h"
#include "gbuiStatic.h"

namespace {

// Builds lists of 20-high rows in a 100 x 100 window and checks that selection, content size and
// scroll offset stay in step. Keys and mouse events go to the inner list, which changes the
// selection, anchor and caret; the outer list is asked for the scroll position and the bar. Rows
// are numbered from 0, and a row's top is its index times 20, which gives the offsets in the
// tests. The last tests take a list through a saved layout and drive it by polled keys.
class ScrollableLists : public gbuitest::ScrollTest {
protected:
    ScrollableLists() { m_thumb.AddRectangle(); }

    // 100 x 100 with a bar on the right; `rows` rows of pitch 20.
    std::unique_ptr<gbuiScrollableListOfStrings> List(int rows, uint32_t flags = 0)
    {
        // The bar covers x from 80 to 100, so the rows are 80 wide. Height 18 plus spacing 2 makes
        // the pitch of 20 that the tests count in.
        auto list = std::make_unique<gbuiScrollableListOfStrings>(3, nullptr, 0, 0, 100, 100, nullptr, nullptr);
        list->SetVerticalScroller(ScreenRect(80, 100, 0, 100), &m_frame.style, &m_thumb.style);
        list->GetInternalList()->m_listFlags = flags;
        list->SetItemHeight(18);
        list->SetVerticalSpacing(2);
        list->SetItemWidth(80);
        for (int i = 0; i < rows; ++i)
            list->AddString(("row " + std::to_string(i)).c_str());
        list->Show(true);
        return list;
    }
    // Sets the selection, the anchor and the caret together, so that a key starts from one known
    // row whatever the previous case left behind.
    static void Select(gbuiScrollableListOfStrings& list, int row)
    {
        gbuiInternalScrollableListOfStrings* inner = list.GetInternalList();
        inner->SetSelectedIndex(row, true, true);
        inner->SetAnchorRowIndex(float(row));
        inner->SetCaretRowIndex(float(row));
    }

    // The lists are given this style's address, so it belongs to the fixture, which outlives the
    // lists made inside a test.
    gbuitest::OwnedStyle m_thumb;
};

TEST_F(ScrollableLists, KeysOnAnEmptyListSelectNothing)
{
    auto list = List(0);
    gbuiInternalScrollableListOfStrings* inner = list->GetInternalList();
    for (int32_t key : {GBUI_VK_END, GBUI_VK_HOME, GBUI_VK_UP, GBUI_VK_DOWN}) {
        // Set again for each key, because Home leaves both at 0 and the next key would start from
        // there.
        inner->m_anchorRowIndex = inner->m_caretRowIndex = -1.0f;
        EXPECT_EQ(inner->OnKeyDown(key, 0), 1);
        // Home goes to row 0 even with no rows, while the other keys stay at -1. All four count as
        // handled, and none of them selects anything.
        const float expected = key == GBUI_VK_HOME ? 0.0f : -1.0f;
        EXPECT_EQ(inner->m_anchorRowIndex, expected) << key;
        EXPECT_EQ(inner->m_caretRowIndex, expected) << key;
        EXPECT_EQ(list->GetSelectedIndex(), -1);
    }
    EXPECT_EQ(list->GetSelectedString(), "");
    EXPECT_EQ(inner->OnKeyDown('A', 0), 0);
}

TEST_F(ScrollableLists, TheContentFollowsTheRowsAndTheKeysKeepTheRowInView)
{
    auto list = List(10);
    gbuiInternalScrollableListOfStrings* inner = list->GetInternalList();
    gbuiAutoScrollbar* bar = list->GetVerticalScrollbar();
    // Ten rows of 20 make 200; the window shows 100 of it, so the thumb is 100 / 200 = 0.5 and
    // five rows fit. One bar step is one row.
    EXPECT_EQ(list->GetContentPanel()->m_maxScrollableHeight, 200.0f);
    EXPECT_EQ(inner->m_h, 200.0f);
    EXPECT_EQ(bar->GetStepSize(), 20.0f);
    EXPECT_EQ(bar->GetThumbSize(), 0.5f);
    EXPECT_EQ(inner->GetVisibleRowCount(), 5);
    EXPECT_EQ(inner->GetParent(), list->GetContentPanel());

    // A key scrolls just when the new row's top is outside the view. From row 5 at offset 20 the
    // view is 20 to 120: row 6 starts at 120, so Down scrolls one step to 40. End stops at 200 -
    // 100 = 100, the largest offset.
    const struct {
        int from;
        float offset;
        int32_t key;
        int to;
        float offsetAfter;
    } cases[] = {
        {5, 20, GBUI_VK_UP, 4, 20},   // row 4 starts at 80: in view
        {1, 20, GBUI_VK_UP, 0, 0},    // row 0 starts above: one step up
        {5, 20, GBUI_VK_DOWN, 6, 40}, // row 6 starts at 120, the view ends at 120
        {3, 20, GBUI_VK_DOWN, 4, 20},
        {3, 20, GBUI_VK_END, 9, 100},
        {6, 60, GBUI_VK_HOME, 0, 0},
        {9, 100, GBUI_VK_DOWN, 9, 100},
    };
    for (const auto& c : cases) {
        Select(*list, c.from);
        list->SetScrollPosition(0, c.offset, true, false);
        // Stops the test if the starting offset was not taken, as the results below would then
        // mean nothing.
        ASSERT_EQ(list->GetVerticalScrollPosition(), c.offset);
        EXPECT_EQ(inner->OnKeyDown(c.key, 0), 1);
        EXPECT_EQ(list->GetSelectedIndex(), c.to) << c.from << " " << c.key;
        EXPECT_EQ(inner->m_caretRowIndex, float(c.to));
        // The bar and the list each report the offset, and the two must agree after every key.
        EXPECT_EQ(bar->GetValue(), c.offsetAfter) << c.from << " " << c.key;
        EXPECT_EQ(list->GetVerticalScrollPosition(), c.offsetAfter);
    }
    // Follows from the last case, which ends at offset 100: 100 / 20 = 5.
    EXPECT_EQ(inner->GetFirstVisibleRow(), 5);
}

TEST_F(ScrollableLists, ShiftExtendsFromTheAnchorOnlyInAMultipleSelectionList)
{
    for (bool multiple : {true, false}) {
        auto list = List(10, multiple ? GBUI_LIST_MULTIPLE : 0);
        gbuiInternalScrollableListOfStrings* inner = list->GetInternalList();
        Select(*list, 2);
        inner->OnKeyDown(GBUI_VK_DOWN, GBUI_MOD_LSHIFT);
        EXPECT_EQ(inner->m_caretRowIndex, 3.0f);
        EXPECT_EQ(inner->IsRowSelected(2), multiple);
        EXPECT_TRUE(inner->IsRowSelected(3));
        // With multiple selection Shift leaves the anchor at 2 and selects from there to the
        // caret. In a single-selection list Shift has no effect, so the anchor moves along to 3.
        EXPECT_EQ(inner->m_anchorRowIndex, multiple ? 2.0f : 3.0f);
        inner->OnKeyDown(GBUI_VK_END, GBUI_MOD_RSHIFT);
        // The range grows from the same anchor, so End selects rows 2 to 9; the single-selection
        // list has just row 9.
        for (int r = 0; r < 10; ++r)
            EXPECT_EQ(inner->IsRowSelected(r), multiple ? r >= 2 : r == 9) << multiple << r;
    }
}

TEST_F(ScrollableLists, HoverTouchesOnlyTheVisibleRowsAndAClickGivesTheWheelToTheBar)
{
    auto list = List(20);
    gbuiInternalScrollableListOfStrings* inner = list->GetInternalList();
    // Offset 100 puts row 5 at the top of the view.
    list->SetScrollPosition(0, 100, true, false);
    // Marks outside the visible rows (5 .. 10) stay as they are.
    inner->GetItem(0)->m_state |= GBUI_STATE_HOT;
    inner->GetItem(15)->m_state |= GBUI_STATE_HOT;
    // Row 6 is visible, so its mark must be cleared when the mouse is over another row.
    inner->GetItem(6)->m_state |= GBUI_STATE_HOT;
    // The mouse position is relative to the window, so the offset is added: (100 + 45) / 20 gives
    // row 7.
    inner->OnMouseMove(10, 45, 0);  // row 7
    for (int r = 0; r < 20; ++r)
        EXPECT_EQ((inner->GetItem(r)->m_state & GBUI_STATE_HOT) != 0, r == 0 || r == 15 || r == 7) << r;

    inner->OnLButtonDown(10, 45, 1);
    // A click on a row hands the focus to the bar's thumb, and that is how the wheel reaches the
    // bar.
    ASSERT_EQ(gbuiBasicControl::GetRoles().focus, list->GetVerticalScrollbar()->GetThumb());
    // -120 is one notch towards the user and moves one step of 20, from 100 to 120.
    m_lib->OnMouseWheel(0, -120, 10, 45);
    EXPECT_EQ(list->GetVerticalScrollPosition(), 120.0f);

    // Emptied, the list is back at the top.
    list->RemoveAllStrings();
    EXPECT_EQ(list->GetVerticalScrollPosition(), 0.0f);
    EXPECT_EQ(list->GetStringCount(), 0);
    EXPECT_EQ(list->GetSelectedIndex(), -1);
}

TEST_F(ScrollableLists, ALayoutsListReplacesTheDefaultOneAndShowsItsRowsAfterLoading)
{
    gbuiGUIPartition made;
    auto* style = new BasicControlStyle;
    style->m_id = 40;
    made.AddBasicControlStyle(style);
    auto* list = new gbuiScrollableListOfStrings(3, nullptr, 0, 0, 100, 100, nullptr, nullptr);
    list->SetVerticalScroller(ScreenRect(80, 100, 0, 100), style, style);
    list->SetItemHeight(20);
    list->SetItemWidth(80);
    for (int i = 0; i < 8; ++i)
        list->AddString(("row " + std::to_string(i)).c_str());
    // Chosen before saving, so that the loaded list must bring back the selection as well as the
    // rows.
    list->SetSelectedIndex(6, true, true);
    made.AddControl(list);
    const auto path = m_root / "list.uil";
    ASSERT_TRUE(made.Save(path.string().c_str()));

    gbuiGUIPartition loaded;
    ASSERT_TRUE(loaded.Load("list.uil", nullptr, true));
    // Found by its id, and the cast checks that the file restored the right class.
    auto* read = dynamic_cast<gbuiScrollableListOfStrings*>(loaded.GetControlById(3));
    ASSERT_NE(read, nullptr);
    gbuiInternalScrollableListOfStrings* inner = read->GetInternalList();
    // The inner list read from the file must take the place of the one the constructor made,
    // inside the content panel.
    EXPECT_EQ(inner->GetParent(), read->GetContentPanel());
    EXPECT_EQ(read->GetStringCount(), 8);
    EXPECT_EQ(read->GetSelectedString(), "row 6");
    EXPECT_EQ(inner->m_w, 100.0f);
    // No spacing is set here, so eight rows of 20 make 160 and the thumb is 100 / 160 = 0.625.
    EXPECT_EQ(inner->m_h, 160.0f);
    EXPECT_EQ(read->GetVerticalScrollbar()->GetThumbSize(), 100.0f / 160.0f);
    EXPECT_EQ(read->GetVerticalScrollbar()->GetStepSize(), 20.0f);
    // A loaded list (its inner list now sized by the rebuild) saves the
    // same bytes each time.
    const auto again = m_root / "again.uil";
    ASSERT_TRUE(loaded.Save(again.string().c_str()));
    gbuiGUIPartition reloaded;
    ASSERT_TRUE(reloaded.Load("again.uil", nullptr, true));
    const auto third = m_root / "third.uil";
    ASSERT_TRUE(reloaded.Save(third.string().c_str()));
    // Compares the two saves made after a load, not the first file, because loading sizes the
    // inner list.
    EXPECT_EQ(ReadFileBytes(third), ReadFileBytes(again));
}

// A keyboard stub that reports one pressed code and, unlike a fixed one, modifiers a test can set.
class ListKeyboard : public gbuiKeyboardSource {
public:
    bool KeyWasPressed(uint32_t code) const override { return code == pressed; }
    uint32_t GetModifiers() const override { return modifiers; }
    bool CapsLock() const override { return false; }
    uint32_t pressed = 0;
    uint32_t modifiers = 0;
};

// The polled keys follow the same rules, with event 21 instead of 41.
TEST_F(ScrollableLists, PolledKeysSelectAndScrollAsTheKeyEntryDoes)
{
    ListKeyboard keyboard;
    m_lib->SetKeyboardSource(&keyboard);
    auto list = List(10, GBUI_LIST_MULTIPLE);
    gbuiInternalScrollableListOfStrings* inner = list->GetInternalList();
    // The key-down event is enabled too, so its absence from the queue shows that polling posts
    // the navigation event instead.
    gbuitest::EnableEvents(*inner, {GBUI_EV_NAVIGATION, GBUI_EV_KEYDOWN, GBUI_EV_DEFAULT_ACTION});
    Select(*list, 4);
    keyboard.pressed = GBUI_EK_DOWN;
    keyboard.modifiers = GBUI_MOD_LSHIFT;
    Queue().Clear();
    EXPECT_EQ(inner->OnNavigationKey(), 1);
    EXPECT_TRUE(inner->IsRowSelected(4));
    EXPECT_TRUE(inner->IsRowSelected(5));
    // Row 5 starts at 100, just where the view from offset 0 ends, so the list scrolls one step.
    EXPECT_EQ(list->GetVerticalScrollPosition(), 20.0f);
    keyboard.pressed = GBUI_EK_RETURN;
    EXPECT_EQ(inner->OnNavigationKey(), 1);
    // The queue was not cleared between the keys: one navigation event for Down, then one for
    // Return followed by the default action.
    EXPECT_EQ(gbuitest::QueueCodes(Queue(), 0),
              (std::vector<int>{GBUI_EV_NAVIGATION, GBUI_EV_NAVIGATION, GBUI_EV_DEFAULT_ACTION}));
    keyboard.pressed = 30;
    EXPECT_EQ(inner->OnNavigationKey(), 0);
    // The stub is local to this test, so the library must drop it before it goes out of scope.
    m_lib->SetKeyboardSource(nullptr);
}

}  // namespace
