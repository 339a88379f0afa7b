// The list of strings: selection by click and keys in each list kind, rows
// kept in step with the texts, hit testing, its record and its rebuild from
// a layout.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "../ZqLibs/ZQMisc/ArchiveTestUtil.h"
#include "GbuiTestSupport.h"
#include "NiSystem.h"
#include "gbuiGUIPartition.h"
#include "gbuiKeyboardSource.h"
#include "gbuiKeys.h"
#include "gbuiSimpleListOfStrings.h"
#include "gbuiStatic.h"
#include "platform/win32/Clock.h"

namespace {

constexpr float kListRowHeight = 10.0f;

// Reports one key as pressed, the code a test puts in `pressed`, with whatever modifiers it sets.
// The list asks for keys through this interface in OnNavigationKey, while OnKeyDown is handed its
// key directly.
class ListPolledKey : public gbuiKeyboardSource {
public:
    bool KeyWasPressed(uint32_t code) const override { return code == pressed; }
    uint32_t GetModifiers() const override { return modifiers; }
    bool CapsLock() const override { return false; }
    uint32_t pressed = 0;
    uint32_t modifiers = 0;
};

class ListOfStrings : public gbuitest::ToolkitTest {
protected:
    // Members are built before this body runs, so the virtual clock is already in place when the
    // elapsed time is reset and first queried. The destructor resets it again while that clock
    // still exists, so no virtual time is carried into another test.
    ListOfStrings()
    {
        ResetElapsedSeconds();
        QueryElapsedSeconds();
        m_lib = gbuiLib::Get();
    }
    ~ListOfStrings() override { ResetElapsedSeconds(); }

    gbuiEventQueue& Queue() { return m_lib->m_eventQueue; }
    // Only looks at the queue and takes nothing out, so a test clears the queue before the step
    // whose events it wants to count.
    int Count(int code) const
    {
        int n = 0;
        for (int i = 0; i < m_lib->m_eventQueue.GetCount(); ++i)
            n += m_lib->m_eventQueue.GetEvent(i).m_code == code ? 1 : 0;
        return n;
    }
    // Keeps the order of posting, for tests where the sequence matters and not just the number.
    std::vector<int> Codes() const
    {
        std::vector<int> out;
        for (int i = 0; i < m_lib->m_eventQueue.GetCount(); ++i)
            out.push_back(m_lib->m_eventQueue.GetEvent(i).m_code);
        return out;
    }
    // Five rows "a" to "e", 10 high, at the screen's top left.
    static std::unique_ptr<gbuiSimpleListOfStrings> FiveRows(uint32_t flags)
    {
        // The list is exactly five rows high: 5 * 10 = 50. Row i covers y from i * 10 up to, but
        // not including, i * 10 + 10.
        auto list = std::make_unique<gbuiSimpleListOfStrings>(9, nullptr, 0, 0, 100, 50, nullptr, nullptr);
        list->m_listFlags = flags;
        list->SetHeightOfListItems(kListRowHeight);
        list->SetWidthOfListItems(100);
        for (const char* t : {"a", "b", "c", "d", "e"})
            list->AddString(t);
        return list;
    }
    // The selection is kept twice, as the list's flag for the row and as a state bit on the row's
    // own control. Each row is checked for agreement between the two before its index is
    // collected, in ascending order.
    static std::vector<int> Selected(const gbuiSimpleListOfStrings& list)
    {
        std::vector<int> out;
        for (int i = 0; i < list.GetStringCount(); ++i) {
            const bool flag = list.IsRowSelected(i);
            EXPECT_EQ(flag, (list.GetItem(i)->m_state & GBUI_STATE_SELECTED) != 0) << "row " << i;
            if (flag)
                out.push_back(i);
        }
        return out;
    }

    // The order of these two matters: the scoped clock holds a pointer to the virtual one, so it
    // must be built after it and destroyed before it.
    platform::VirtualClock m_clock;
    platform::ScopedClock m_scopedClock{&m_clock};
    gbuiLib* m_lib = nullptr;
};

enum class ListInput { Click, CtrlClick, ShiftClick, Home, End, Up, Down, ShiftEnd, ShiftHome };

// Clicks land in the middle of the given row, so row 3 is clicked at y = 35. The key inputs ignore
// `row`, because they start from the list's caret; each must return 1, meaning the list took the
// key. The two shifted keys use the left and the right Shift once each, so both modifier bits are
// covered.
void ApplyListInput(gbuiSimpleListOfStrings& list, ListInput input, int row)
{
    const float y = float(row) * kListRowHeight + 5.0f;
    switch (input) {
    case ListInput::Click:
        list.OnLButtonClick(5, y, 0);
        break;
    case ListInput::CtrlClick:
        list.OnLButtonClick(5, y, 0x300);
        break;
    case ListInput::ShiftClick:
        list.OnLButtonClick(5, y, 0xC000);
        break;
    case ListInput::Home:
        EXPECT_EQ(list.OnKeyDown(GBUI_VK_HOME, 0), 1);
        break;
    case ListInput::End:
        EXPECT_EQ(list.OnKeyDown(GBUI_VK_END, 0), 1);
        break;
    case ListInput::Up:
        EXPECT_EQ(list.OnKeyDown(GBUI_VK_UP, 0), 1);
        break;
    case ListInput::Down:
        EXPECT_EQ(list.OnKeyDown(GBUI_VK_DOWN, 0), 1);
        break;
    case ListInput::ShiftEnd:
        EXPECT_EQ(list.OnKeyDown(GBUI_VK_END, GBUI_MOD_LSHIFT), 1);
        break;
    case ListInput::ShiftHome:
        EXPECT_EQ(list.OnKeyDown(GBUI_VK_HOME, GBUI_MOD_RSHIFT), 1);
        break;
    }
}

// From row 1 selected with anchor and caret on it, one input on row 3.
TEST_F(ListOfStrings, EachListKindAnswersEachInput)
{
    // The kinds differ in what a click and Shift do. A single list ignores modifiers. A multiple
    // list replaces the selection on a plain click, flips one row with Ctrl and selects from
    // anchor to input with Shift. A toggle list flips the clicked row and drops the others. With
    // both bits a click flips its row and keeps the others. An unshifted key selects just its
    // target row in every kind.
    constexpr uint32_t kSingle = 0, kMultiple = 0x1, kToggle = 0x2, kBoth = 0x3;
    const struct {
        uint32_t flags;
        ListInput input;
        int row;
        std::vector<int> selected;
        // The anchor is the fixed end of a Shift range and the caret the moving one. From row 1,
        // Shift+End in a multiple list selects 1 to 4 with anchor 1 and caret 4. A click in a
        // toggle list moves only the caret, while an unshifted key moves both.
        float anchor;
        float caret;
        // One input posts one change however many rows it touches: Shift+End from row 1 turns on
        // three more rows and still counts 1.
        int changes;
    } cases[] = {
        {kSingle, ListInput::Click, 3, {3}, 3, 3, 1},
        {kSingle, ListInput::CtrlClick, 3, {3}, 3, 3, 1},
        {kSingle, ListInput::ShiftClick, 3, {3}, 3, 3, 1},
        {kSingle, ListInput::Home, 3, {0}, 0, 0, 1},
        {kSingle, ListInput::End, 3, {4}, 4, 4, 1},
        {kSingle, ListInput::Up, 3, {0}, 0, 0, 1},
        {kSingle, ListInput::Down, 3, {2}, 2, 2, 1},
        {kSingle, ListInput::ShiftEnd, 3, {4}, 4, 4, 1},
        {kSingle, ListInput::ShiftHome, 3, {0}, 0, 0, 1},
        {kMultiple, ListInput::Click, 3, {3}, 3, 3, 1},
        {kMultiple, ListInput::CtrlClick, 3, {1, 3}, 1, 3, 1},
        {kMultiple, ListInput::CtrlClick, 1, {}, 1, 1, 1},
        {kMultiple, ListInput::ShiftClick, 3, {1, 2, 3}, 1, 3, 1},
        {kMultiple, ListInput::Home, 3, {0}, 0, 0, 1},
        {kMultiple, ListInput::End, 3, {4}, 4, 4, 1},
        {kMultiple, ListInput::Up, 3, {0}, 0, 0, 1},
        {kMultiple, ListInput::Down, 3, {2}, 2, 2, 1},
        {kMultiple, ListInput::ShiftEnd, 3, {1, 2, 3, 4}, 1, 4, 1},
        {kMultiple, ListInput::ShiftHome, 3, {0, 1}, 1, 0, 1},
        {kToggle, ListInput::Click, 3, {3}, 1, 3, 1},
        {kToggle, ListInput::Click, 1, {}, 1, 1, 1},
        {kToggle, ListInput::CtrlClick, 3, {3}, 1, 3, 1},
        {kToggle, ListInput::ShiftClick, 3, {3}, 1, 3, 1},
        {kToggle, ListInput::Home, 3, {0}, 0, 0, 1},
        {kToggle, ListInput::End, 3, {4}, 4, 4, 1},
        {kToggle, ListInput::Up, 3, {0}, 0, 0, 1},
        {kToggle, ListInput::Down, 3, {2}, 2, 2, 1},
        {kToggle, ListInput::ShiftEnd, 3, {4}, 4, 4, 1},
        {kToggle, ListInput::ShiftHome, 3, {0}, 0, 0, 1},
        {kBoth, ListInput::Click, 3, {1, 3}, 1, 3, 1},
        {kBoth, ListInput::CtrlClick, 3, {1, 3}, 1, 3, 1},
        {kBoth, ListInput::ShiftClick, 3, {1, 3}, 1, 3, 1},
        {kBoth, ListInput::Home, 3, {0}, 0, 0, 1},
        {kBoth, ListInput::End, 3, {4}, 4, 4, 1},
        {kBoth, ListInput::Up, 3, {0}, 0, 0, 1},
        {kBoth, ListInput::Down, 3, {2}, 2, 2, 1},
        {kBoth, ListInput::ShiftEnd, 3, {1, 2, 3, 4}, 1, 4, 1},
        {kBoth, ListInput::ShiftHome, 3, {0, 1}, 1, 0, 1},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case fails on the same source lines, so the trace number tells which one it was,
        // counted from 0: 0 to 8 are the single list, 9 to 18 the multiple, 19 to 28 the toggle,
        // and 29 to 37 the one with both bits.
        SCOPED_TRACE(n++);
        auto list = FiveRows(c.flags);
        list->EnableEvent(GBUI_EV_SELECTION_CHANGED);
        list->SetSelectedIndex(1, true, true);
        // Set explicitly, so that each case starts from the same anchor and caret whatever the
        // selection call does to them.
        list->SetAnchorRowIndex(1);
        list->SetCaretRowIndex(1);
        // The event is enabled before the starting row is selected, so anything the setup posted
        // has to go before the input is counted.
        Queue().Clear();
        ApplyListInput(*list, c.input, c.row);
        EXPECT_EQ(Selected(*list), c.selected);
        EXPECT_EQ(list->m_anchorRowIndex, c.anchor);
        EXPECT_EQ(list->m_caretRowIndex, c.caret);
        EXPECT_EQ(Count(GBUI_EV_SELECTION_CHANGED), c.changes);
        // Later clicks are no double clicks of this one.
        m_clock.AdvanceMicroseconds(2000000);
    }
}

TEST_F(ListOfStrings, AnEmptyListSelectsNothing)
{
    gbuiSimpleListOfStrings list(9, nullptr, 0, 0, 100, 50, nullptr, nullptr);
    list.EnableEvent(GBUI_EV_SELECTION_CHANGED);
    // Even the empty text is not found: with no rows there is no index to return but -1.
    EXPECT_EQ(list.FindString(""), -1);
    EXPECT_EQ(list.FindString("a"), -1);
    EXPECT_EQ(list.GetSelectedItem(), nullptr);
    EXPECT_EQ(list.SelectString("a"), -1);
    EXPECT_EQ(list.GetSelectedString(), "");
    // The keys still count as taken, yet anchor, caret and selection all stay at -1 instead of
    // moving to a row that does not exist.
    for (int32_t key : {GBUI_VK_UP, GBUI_VK_DOWN, GBUI_VK_END}) {
        EXPECT_EQ(list.OnKeyDown(key, 0), 1);
        EXPECT_EQ(list.m_anchorRowIndex, -1.0f) << key;
        EXPECT_EQ(list.m_caretRowIndex, -1.0f) << key;
        EXPECT_EQ(list.GetSelectedIndex(), -1) << key;
    }
    EXPECT_EQ(Count(GBUI_EV_SELECTION_CHANGED), 0);
    // A letter is not one of the list's keys, so it is reported as not taken and left to others.
    EXPECT_EQ(list.OnKeyDown('A', 0), 0);
}

TEST_F(ListOfStrings, RowsFollowTheTexts)
{
    auto list = FiveRows(0);
    list->SetSelectedIndex(2, true, false);
    EXPECT_EQ(list->GetSelectedString(), "c");
    // Taking out "a" shifts the later texts up by one, so index 2 now stands for "d". The
    // remaining rows must close the gap: the control for "b" moves from y = 10 to 0.
    list->RemoveString(0);
    // The index stays; the text under it is another.
    EXPECT_EQ(list->GetSelectedIndex(), 2);
    EXPECT_EQ(list->GetSelectedString(), "d");
    ASSERT_EQ(list->GetStringCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list->GetItem(i)->m_y, float(i) * kListRowHeight) << i;
        EXPECT_STREQ(list->GetItem(i)->GetText(), list->GetString(i).c_str()) << i;
    }
    // With four texts left, 4 is one past the end and -1 one before the start; both removals are
    // ignored. Reading past the end gives an empty text.
    list->RemoveString(4);
    list->RemoveString(-1);
    EXPECT_EQ(list->GetStringCount(), 4);
    EXPECT_EQ(list->GetString(7), "");

    // A row's y is its index times height plus spacing. Row 3 goes to 3 * (10 + 2) = 36 here and
    // to 3 * (20 + 2) = 66 once the height is 20. Both setters move rows that already exist.
    list->SetVerticalSpacing(2);
    EXPECT_EQ(list->GetItem(3)->m_y, 36.0f);
    list->SetHeightOfListItems(20);
    EXPECT_EQ(list->GetItem(3)->m_y, 66.0f);
    EXPECT_EQ(list->GetItem(3)->m_h, 20.0f);
    list->SetWidthOfListItems(70);
    EXPECT_EQ(list->GetItem(0)->m_w, 70.0f);

    // The texts are now b, c, d, e, which puts "e" at 3. The search tells upper from lower case,
    // so "E" is not found.
    EXPECT_EQ(list->SelectString("e"), 3);
    EXPECT_EQ(list->GetSelectedIndex(), 3);
    EXPECT_EQ(list->FindString("E"), -1);
    // Unlike the removal of one text, this also resets the selected index and takes the row
    // controls out of the list's children.
    list->RemoveAllStrings();
    EXPECT_EQ(list->GetStringCount(), 0);
    EXPECT_EQ(list->GetSelectedIndex(), -1);
    EXPECT_TRUE(list->m_children.IsEmpty());
}

TEST_F(ListOfStrings, ReservedRoomTakesTheRowsWithoutRegrowing)
{
    auto list = FiveRows(0);
    // The node may hold children besides the rows, so the count is taken from the node and not
    // assumed to be five.
    const uint32_t top = list->m_spChildNode->GetArrayCount();
    // The argument is the number of rows still to come, not a total: room is needed for `top` + 30
    // nodes and for 5 + 30 row controls.
    list->ReserveStrings(30);
    EXPECT_GE(list->m_spChildNode->GetChildCapacity(), top + 30);
    EXPECT_GE(list->m_rowControls.capacity(), 35u);
    const uint32_t room = list->m_spChildNode->GetChildCapacity();
    for (int i = 0; i < 30; ++i)
        list->AddString(std::to_string(i).c_str());
    // An unchanged capacity after thirty additions shows that the node's child array was not grown
    // on the way.
    EXPECT_EQ(list->m_spChildNode->GetChildCapacity(), room);
    // The rows are those AddString alone makes: in order, each under the last.
    ASSERT_EQ(list->GetStringCount(), 35);
    for (int i = 0; i < 35; ++i) {
        EXPECT_EQ(list->GetItem(i)->m_y, float(i) * kListRowHeight) << i;
        EXPECT_STREQ(list->GetItem(i)->GetText(), list->GetString(i).c_str()) << i;
        // The five first rows sit in the last five of the `top` slots, so row i is at top - 5 + i.
        // Row 34 is then at top + 29, the last slot.
        EXPECT_EQ(list->m_spChildNode->GetAt(top - 5 + uint32_t(i)), list->GetItem(i)->GetScreenNode().Get()) << i;
    }
    // Five texts came before the numbers, so index 34 holds the number 34 - 5 = 29.
    EXPECT_EQ(list->GetString(34), "29");
}

TEST_F(ListOfStrings, AnchorAndCaretAreClampedToMinusOneThroughTheCount)
{
    auto list = FiveRows(0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The count itself, 5, is allowed although the last row is 4; 6 and 1e30 come back to it. NaN
    // compares false with every bound, so it needs its own answer, which is -1.
    const struct {
        float in, out;
    } cases[] = {{-7, -1}, {-1, -1}, {2, 2}, {5, 5}, {6, 5}, {1e30f, 5}, {nan, -1}};
    for (const auto& c : cases) {
        list->SetAnchorRowIndex(c.in);
        list->SetCaretRowIndex(c.in);
        EXPECT_EQ(list->m_anchorRowIndex, c.out) << c.in;
        EXPECT_EQ(list->m_caretRowIndex, c.out) << c.in;
    }
}

TEST_F(ListOfStrings, SetIdReachesTheRowsThereAreNow)
{
    auto list = FiveRows(0);
    list->SetId(44);
    EXPECT_EQ(list->GetId(), 44);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list->GetItem(i)->GetId(), 44);
    // A row added later does not inherit the id, so code that wants every row to carry the list's
    // id must set it after filling the list.
    list->AddString("f");
    EXPECT_EQ(list->GetItem(5)->GetId(), 0);
    list->SetScaled(true);
    EXPECT_TRUE(list->GetItem(5)->m_flags & GBUI_CTRL_SCALED);
}

TEST_F(ListOfStrings, PointsMapToRowsByTheListsUnit)
{
    auto list = FiveRows(0);
    // The rows now cover y from 100 up to 150. 99 gives (99 - 100) / 10 = -0.1, which truncates to
    // row 0, while 80 gives -2 and 150 gives 5, both outside the rows.
    list->SetPosition(0, 100, true);
    EXPECT_EQ(list->GetIndexAt(0, 99), 0);  // truncated toward zero
    EXPECT_EQ(list->GetIndexAt(0, 100), 0);
    EXPECT_EQ(list->GetIndexAt(0, 125), 2);
    EXPECT_EQ(list->GetIndexAt(0, 150), -1);
    EXPECT_EQ(list->GetIndexAt(0, 80), -1);
    // Only y decides: x = 999 is far outside the width of 100, and 45 / 10 still gives row 4.
    EXPECT_EQ(list->GetItemAt(999, 145), list->GetItem(4));

    // Scaled: shares of the screen height, 768 here.
    gbuiSimpleListOfStrings scaled(9, nullptr, 0, 0, 0.5f, 0.5f, nullptr, nullptr);
    scaled.SetScaled(true);
    // A row is 0.05 * 768 = 38.4 pixels high, so 40 pixels below the list's top is row 1 and 20
    // pixels below is row 0.
    scaled.SetHeightOfListItems(0.05f);
    scaled.AddString("a");
    scaled.AddString("b");
    scaled.SetPosition(0, 0.125f, true);  // 96 pixels
    EXPECT_EQ(scaled.GetIndexAt(0, 96 + 40), 1);
    EXPECT_EQ(scaled.GetIndexAt(0, 96 + 20), 0);

    gbuiSimpleListOfStrings flat(9, nullptr, 0, 0, 10, 10, nullptr, nullptr);
    flat.AddString("a");
    // A row height of zero cannot be divided by, so the point hits no row.
    EXPECT_EQ(flat.GetIndexAt(0, 0), -1);  // no row height
}

TEST_F(ListOfStrings, HoverDoubleClickAndKeys)
{
    auto list = FiveRows(0);
    // With every event enabled, the code lists below show the full sequence, including any event
    // that should not be there.
    for (uint32_t e = 0; e < GBUI_EVENT_BITS; ++e)
        list->EnableEvent(int32_t(e));
    list->OnMouseMove(5, 25, 0);
    EXPECT_TRUE(list->GetItem(2)->m_state & GBUI_STATE_HOT);
    // At most one row is hot: entering row 3 cools row 2, and leaving the list cools the last one.
    list->OnMouseMove(5, 35, 0);
    EXPECT_FALSE(list->GetItem(2)->m_state & GBUI_STATE_HOT);
    EXPECT_TRUE(list->GetItem(3)->m_state & GBUI_STATE_HOT);
    list->OnCursorLeave();
    EXPECT_FALSE(list->GetItem(3)->m_state & GBUI_STATE_HOT);

    Queue().Clear();
    list->OnLButtonDoubleClick(5, 5, 0);
    EXPECT_EQ(Codes(), (std::vector<int>{4, 1}));

    // A click within the double-click time runs the double click, then
    // selects as a click.
    Queue().Clear();
    list->OnLButtonClick(5, 5, 0);
    // 100000 microseconds is 0.1 s, inside the double-click time; the 2 s step in the table test
    // above is outside it. The second click therefore posts 4 and 1 in place of another 3, and
    // then 25 as the first one did.
    m_clock.AdvanceMicroseconds(100000);
    list->OnLButtonClick(5, 5, 0);
    EXPECT_EQ(Codes(), (std::vector<int>{3, 25, 4, 1, 25}));

    Queue().Clear();
    EXPECT_EQ(list->OnKeyDown(GBUI_VK_RETURN, 0), 1);
    EXPECT_EQ(Codes(), (std::vector<int>{41, 1}));

    // The list is shown before the press, after which it holds two roles shared by all controls:
    // the active one and the one pressed by the left button.
    list->Show(true);
    list->OnLButtonDown(5, 5, 1);
    EXPECT_EQ(gbuiBasicControl::GetRoles().active, list.get());
    EXPECT_EQ(gbuiBasicControl::GetRoles().pressed[gbuiBasicControl::kLeft], list.get());

    // The polled keys: Down with Shift in a single list moves the selection.
    ListPolledKey keyboard;
    // The library keeps a pointer to this local object, so it has to be taken back before the test
    // ends.
    m_lib->SetKeyboardSource(&keyboard);
    list->SetSelectedIndex(1, true, true);
    // Down starts from the caret: 1 becomes 2. Shift selects no range here because the list is
    // single.
    list->SetCaretRowIndex(1);
    keyboard.pressed = GBUI_EK_DOWN;
    keyboard.modifiers = GBUI_MOD_LSHIFT;
    Queue().Clear();
    EXPECT_EQ(list->OnNavigationKey(), 1);
    EXPECT_EQ(Codes(), (std::vector<int>{21, 25}));
    EXPECT_EQ(list->GetSelectedIndex(), 2);
    keyboard.pressed = GBUI_EK_END;
    EXPECT_EQ(list->OnNavigationKey(), 1);
    EXPECT_EQ(list->GetSelectedIndex(), 4);
    // Any key that does not navigate returns 0 and leaves the selection alone.
    keyboard.pressed = 30;
    EXPECT_EQ(list->OnNavigationKey(), 0);
    m_lib->SetKeyboardSource(nullptr);
}

// A record with `texts` texts and `flags` flags, written by hand.
std::vector<uint8_t> ListRecordWithFlags(gbuiSimpleListOfStrings& list, size_t flags)
{
    // The list's flags are swapped for an array of the wanted length, all ones, and put back after
    // storing, so the same list can serve the next length. This yields records whose flag count
    // disagrees with the text count.
    std::vector<int32_t> keep = list.m_selectionFlags;
    list.m_selectionFlags.assign(flags, 1);
    auto bytes = StoreBytes([&](ZQArchive& ar) { EXPECT_TRUE(list.Serialize(ar)); });
    list.m_selectionFlags = keep;
    return bytes;
}

TEST_F(ListOfStrings, ARecordReadsOneFlagPerTextAndClampsAnchorAndCaret)
{
    auto list = FiveRows(GBUI_LIST_MULTIPLE);
    // Written straight into the fields, since the setters would clamp the values before they
    // reached the record. Reading must bring NaN to -1 and 3e9 to the count, 5.
    list->m_anchorRowIndex = std::numeric_limits<float>::quiet_NaN();
    list->m_caretRowIndex = 3e9f;
    for (size_t flags : {size_t(0), size_t(2), size_t(5), size_t(9)}) {
        const auto bytes = ListRecordWithFlags(*list, flags);
        gbuiSimpleListOfStrings read;
        LoadFixture f(bytes);
        // No byte may be left over: with nine stored flags the four surplus ones must still be
        // read past, or whatever follows them in the archive would be read from the wrong place.
        EXPECT_TRUE(read.Serialize(f.ar) && f.ar.IsOk() && f.ar.BytesLeft() == 0) << flags;
        ASSERT_EQ(read.m_strings.size(), 5u);
        ASSERT_EQ(read.m_selectionFlags.size(), 5u) << flags;
        // Flags missing from the record read as 0. With two stored, rows 0 and 1 are on and rows 2
        // to 4 off.
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(read.m_selectionFlags[i], i < flags ? 1 : 0) << flags << " " << i;
        EXPECT_EQ(read.m_anchorRowIndex, -1.0f);
        EXPECT_EQ(read.m_caretRowIndex, 5.0f);
        read.Rebuild(nullptr);
        EXPECT_EQ(read.GetStringCount(), 5);
    }
}

TEST_F(ListOfStrings, ARecordRoundTripsAndFailsCleanlyWhenCut)
{
    auto list = FiveRows(GBUI_LIST_TOGGLE);
    list->SetSelectedIndex(2, true, false);
    list->SetVerticalSpacing(1.5f);
    list->SetAnchorRowIndex(2);
    const auto bytes = StoreBytes([&](ZQArchive& ar) { EXPECT_TRUE(list->Serialize(ar)); });
    gbuiSimpleListOfStrings read;
    {
        LoadFixture f(bytes);
        EXPECT_TRUE(read.Serialize(f.ar) && f.ar.IsOk() && f.ar.BytesLeft() == 0);
    }
    EXPECT_EQ(read.m_strings, list->m_strings);
    EXPECT_EQ(read.m_listFlags, GBUI_LIST_TOGGLE);
    // Storing the copy again and comparing bytes also covers stored fields that are not compared
    // one by one above.
    EXPECT_EQ(StoreBytes([&](ZQArchive& ar) { read.Serialize(ar); }), bytes);
    // Every shorter record is tried, from none of the bytes to all but the last. The archive's own
    // state must show the failure, whatever Serialize returned.
    for (size_t n = 0; n < bytes.size(); ++n) {
        gbuiSimpleListOfStrings cut;
        LoadFixture f(std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(n)));
        cut.Serialize(f.ar);
        EXPECT_FALSE(f.ar.IsOk()) << n;
    }
}

TEST_F(ListOfStrings, AListReadFromALayoutShowsItsStoredSelection)
{
    gbuiGUIPartition made;
    auto* list = new gbuiSimpleListOfStrings(5, nullptr, 0, 0, 100, 50, nullptr, nullptr);
    list->m_listFlags = GBUI_LIST_MULTIPLE;
    list->SetHeightOfListItems(kListRowHeight);
    for (const char* t : {"a", "b", "c"})
        list->AddString(t);
    list->SetSelectedIndex(0, true, false);
    // With false as the last argument the earlier row stays selected, so rows 0 and 2 are both
    // stored as on.
    list->SetSelectedIndex(2, true, false);
    // The enabled event travels with the record, which is why the list read back can post changes
    // during its rebuild.
    list->EnableEvent(GBUI_EV_SELECTION_CHANGED);
    made.AddControl(list);
    const auto path = m_root / "list.uil";
    ASSERT_TRUE(made.Save(path.string().c_str()));
    const auto bytes = ReadFileBytes(path);

    Queue().Clear();
    gbuiGUIPartition p;
    ASSERT_TRUE(p.Load("list.uil", nullptr, true));
    auto* read = dynamic_cast<gbuiSimpleListOfStrings*>(p.GetControlById(5));
    ASSERT_NE(read, nullptr);
    // One change per stored flag, while the rebuild still posts to the
    // library's queue.
    EXPECT_EQ(Count(GBUI_EV_SELECTION_CHANGED), 3);
    EXPECT_EQ(Selected(*read), (std::vector<int>{0, 2}));
    // Of several selected rows the index names the last one set, here 2.
    EXPECT_EQ(read->GetSelectedIndex(), 2);
    EXPECT_EQ(read->GetItem(2)->m_y, 20.0f);
    EXPECT_EQ(read->GetItem(1)->GetParent(), read);
    // Saving what was loaded must give the same file, so the rebuild may not alter anything that
    // is stored.
    ASSERT_TRUE(p.Save(path.string().c_str()));
    EXPECT_EQ(ReadFileBytes(path), bytes);
}

}  // namespace
