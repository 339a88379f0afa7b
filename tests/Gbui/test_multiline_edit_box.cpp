// The text area: activation's caret, clicks, the length limit, line feeds,
// Home and End by lines, moves by lines and pages, the one to three
// selection rectangles, undo and leaving, the clipboard, polled keys,
// wrapping set-up and its records (alone and in a layout).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../ZqLibs/ZQMisc/ArchiveTestUtil.h"
#include "ControlStyles.h"
#include "GbuiTestSupport.h"
#include "NiSystem.h"
#include "gbuiButton.h"
#include "gbuiGUIPartition.h"
#include "gbuiKeyboardSource.h"
#include "gbuiKeys.h"
#include "gbuiLib.h"
#include "gbuiOutlineRectangle.h"
#include "gbuiPanel.h"
#include "gbuiSimpleMultilineEditBox.h"
#include "platform/win32/Clipboard.h"
#include "platform/win32/Clock.h"

namespace {

using platform::win32::ClipboardText;

// Keeps the codes in queue order and drops those of other controls, so a test can compare the
// whole sequence one box reported even while a button or panel queues events too.
std::vector<int> MultilineCodes(const gbuiEventQueue& queue, int id)
{
    std::vector<int> out;
    for (int i = 0; i < queue.GetCount(); ++i) {
        if (queue.GetEvent(i).m_controlId == id)
            out.push_back(queue.GetEvent(i).m_code);
    }
    return out;
}

// Stands in for the real keyboard: exactly one code counts as pressed, and it stays pressed
// however often it is asked for, until a test assigns another. The modifiers are handed back as
// set.
class MultilineKeyboard : public gbuiKeyboardSource {
public:
    bool KeyWasPressed(uint32_t code) const override { return code == pressed; }
    uint32_t GetModifiers() const override { return modifiers; }
    bool CapsLock() const override { return false; }
    uint32_t pressed = 0;
    uint32_t modifiers = 0;
};

// A rectangle counts as shown when its node hangs directly under the box's screen node, so hiding
// is tested as detaching. A null rectangle gives false, which covers a box that was not set up.
bool Attached(const gbuiSimpleMultilineEditBox& box, gbuiRectangle* part)
{
    return part && part->GetNode()->GetParent() == box.GetScreenNode();
}

class MultilineBox : public gbuitest::ToolkitTest {
protected:
    // The members are built before this body runs, so the virtual clock is already in place when
    // the elapsed time is reset and read. The styles are then chained by raw pointers: m_edit to
    // m_look.style, and that to the string style with the font. All of them live in the fixture
    // and so outlast the boxes the test bodies create.
    MultilineBox()
    {
        ResetElapsedSeconds();
        QueryElapsedSeconds();
        platform::win32::ResetClipboard();
        m_lib = gbuiLib::Get();
        AddShippedFont("Fonts/f.cel");
        SetGbuiRootFolder("Fonts", nullptr);
        m_look.text = std::make_unique<StringStyle>();
        m_look.text->SetFont("f.cel");
        m_look.style.m_stringStyle = m_look.text.get();
        m_edit.m_basicControlStyle = &m_look.style;
    }
    ~MultilineBox() override
    {
        // Clipboard and elapsed time are shared beyond one test, so both are put back for the next
        // one. This body runs before the members are destroyed, hence still under the virtual
        // clock.
        platform::win32::ResetClipboard();
        ResetElapsedSeconds();
    }

    gbuiEventQueue& Queue() { return m_lib->m_eventQueue; }
    static void EnableAll(gbuiBasicControl& c)
    {
        // Walks the bits from 0 up to GBUI_EVENT_BITS, so a code absent from the queue means the
        // box did not report it, not that the event was switched off.
        for (uint32_t e = 0; e < GBUI_EVENT_BITS; ++e)
            c.EnableEvent(int32_t(e));
    }
    // A code-built box set up to wrap, shown and active.
    static void Enter(gbuiSimpleMultilineEditBox& box)
    {
        // Set-up comes first because it creates the second and third selection rectangles, which
        // do not exist before it. Activation comes last, once the box is shown and its events are
        // enabled; whatever these calls queue has to be cleared by a test that compares codes.
        box.SetUpMultiline();
        EnableAll(box);
        box.Show(true);
        box.Activate();
    }
    // The screen point just inside the character at the index.
    static void PointAt(gbuiSimpleMultilineEditBox& box, uint32_t index, float& x, float& y)
    {
        // CaretPosition answers relative to the box and the mouse calls take screen points, so the
        // box's screen position is added. The extra pixel each way moves the point off the
        // character's edge: for a box at (30, 10) and a caret at (cx, cy) it gives (cx + 31, cy +
        // 11).
        float px = 0.0f, py = 0.0f, pz = 0.0f;
        box.GetScreenPosition(px, py, pz);
        box.CaretPosition(index, x, y);
        x += px + 1.0f;
        y += py + 1.0f;
    }

    platform::VirtualClock m_clock;
    // Must stay below m_clock: members are built in declaration order and destroyed in reverse, so
    // the clock exists for as long as this object points to it.
    platform::ScopedClock m_scopedClock{&m_clock};
    gbuiLib* m_lib = nullptr;
    gbuitest::OwnedStyle m_look;
    SimpleEditBoxStyle m_edit;
};

// What is typed next goes after the text, not before its last letter.
TEST_F(MultilineBox, TabPutsTheCaretAfterTheText)
{
    // The expected caret is the length of the text with the line feed counted as one character, so
    // "a\nb" gives 3. The empty text is the edge case where start and end coincide.
    const struct {
        const char* text;
        uint32_t caret;
    } cases[] = {{"abc", 3}, {"", 0}, {"a\nb", 3}};
    for (const auto& c : cases) {
        gbuiPanel root(9, nullptr, 0, 0, 300, 100, nullptr, nullptr);
        // Keeps the panel itself out of the Tab order, leaving the button and the box as the two
        // stops.
        root.m_flags |= GBUI_CTRL_NO_TAB;
        gbuiButton before(2, nullptr, 0, 50, 40, 20, nullptr, nullptr);
        gbuiSimpleMultilineEditBox box(1, &m_edit, 0, 0, 200, 40, c.text, nullptr);
        box.SetUpMultiline();
        // The button is added before the box, so Tab from the button has the box as its next stop.
        before.SetParent(&root);
        box.SetParent(&root);
        root.Show(true);
        before.Activate();
        EXPECT_EQ(before.OnKeyDown(GBUI_VK_TAB, 0), 1);
        ASSERT_EQ(gbuiBasicControl::GetRoles().active, &box);
        EXPECT_EQ(box.GetCaretPos(), c.caret) << c.text;
        EXPECT_EQ(box.GetAnchorPos(), c.caret) << c.text;
        EXPECT_TRUE(Attached(box, box.m_spCaretBar));
    }
}

TEST_F(MultilineBox, AClickPutsTheCaretWhereClickedAndADragSelects)
{
    gbuiSimpleMultilineEditBox box(1, &m_edit, 30, 10, 300, 200, "abc\ndefg\n\nhi", nullptr);
    Enter(box);
    // In this text index 3 is the line feed that ends "abc", 4 the start of the second line, 9 the
    // empty third line, 10 the "h" and 12 the position after the last character. The list thus
    // covers line ends, an empty line and the end of the text.
    for (uint32_t index : {0u, 2u, 3u, 4u, 6u, 9u, 10u, 11u, 12u}) {
        float x = 0.0f, y = 0.0f;
        PointAt(box, index, x, y);
        Queue().Clear();
        box.OnLButtonDown(x, y, 1);
        EXPECT_EQ(box.GetCaretPos(), index);
        EXPECT_EQ(box.GetAnchorPos(), index);
        const std::vector<int> codes = MultilineCodes(Queue(), 1);
        ASSERT_FALSE(codes.empty());
        // Only the first code is pinned to 6; the click may queue others after it.
        EXPECT_EQ(codes.front(), 6) << index;
    }
    float x = 0.0f, y = 0.0f;
    PointAt(box, 1, x, y);
    // The click sets anchor and caret to 1. The move with the button held then carries only the
    // caret to 6, which selects the five characters "bc\nde" across the line feed.
    box.OnLButtonDown(x, y, 1);
    PointAt(box, 6, x, y);
    Queue().Clear();
    box.OnMouseMove(x, y, 1);
    EXPECT_EQ(box.GetAnchorPos(), 1u);
    EXPECT_EQ(box.GetCaretPos(), 6u);
    EXPECT_EQ(MultilineCodes(Queue(), 1), (std::vector<int>{2}));
    // Without the button nothing moves.
    PointAt(box, 11, x, y);
    box.OnMouseMove(x, y, 0);
    EXPECT_EQ(box.GetCaretPos(), 6u);
}

TEST_F(MultilineBox, AtTheLengthLimitOnlyAReplacedSelectionIsTyped)
{
    SimpleEditBoxStyle style;
    // "ab\nde" has five characters, as the line feed counts like any other, so the box starts out
    // exactly full.
    style.m_maxStrLen = 5;
    gbuiSimpleMultilineEditBox box(1, &style, 0, 0, 100, 40, "ab\nde", nullptr);
    Enter(box);
    box.SetSelection(2, 2);
    Queue().Clear();
    // A refused character still returns 1, so the key counts as handled. The refusal shows in the
    // event 23, once for the letter and once for Enter.
    EXPECT_EQ(box.OnChar('x', 0), 1);
    EXPECT_EQ(box.OnChar(13, 0), 1);
    EXPECT_STREQ(box.GetText(), "ab\nde");
    EXPECT_EQ(MultilineCodes(Queue(), 1), (std::vector<int>{23, 23}));
    // Selects just the line feed at index 2. Typing over it takes one character out and puts one
    // in, so the length stays 5 and the limit is kept; the two lines join as "abxde" with the
    // caret behind the new letter.
    box.SetSelection(2, 3);
    EXPECT_EQ(box.OnChar('x', 0), 1);
    EXPECT_STREQ(box.GetText(), "abxde");
    EXPECT_EQ(box.GetCaretPos(), 3u);
    EXPECT_EQ(box.GetAnchorPos(), 3u);
}

TEST_F(MultilineBox, EnterTypesALineFeedAndPasteKeepsLines)
{
    gbuiSimpleMultilineEditBox box(1, &m_edit, 0, 0, 200, 80, "ab", nullptr);
    Enter(box);
    box.SetSelection(1, 1);
    // Character 13 is stored as a single line feed: "ab" with the caret at 1 becomes "a\nb", and
    // the caret moves on by one to 2.
    EXPECT_EQ(box.OnChar(13, 0), 1);
    EXPECT_STREQ(box.GetText(), "a\nb");
    EXPECT_EQ(box.GetCaretPos(), 2u);
    // The line feed starts a line: the caret sits one line below.
    float x0 = 0.0f, y0 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    box.CaretPosition(0, x0, y0);
    box.CaretPosition(2, x2, y2);
    // The same x as index 0 shows that the caret is at the left edge of the new line, not behind
    // the "a".
    EXPECT_EQ(x2, x0);
    EXPECT_EQ(y2 - y0, box.LineHeight());
    platform::win32::SetClipboardText(std::string("x\ny"));
    // Character 22 pastes at the caret. Three characters go in at index 2, so "a\n" + "x\ny" + "b"
    // results and the caret ends at 2 + 3 = 5.
    EXPECT_EQ(box.OnChar(22, 0), 1);
    EXPECT_STREQ(box.GetText(), "a\nx\nyb");
    EXPECT_EQ(box.GetCaretPos(), 5u);
    box.SetSelection(0, 3);
    // Character 24 cuts: the selected range from 0 up to but not including 3, "a\nx", goes to the
    // clipboard with its line feed, and "\nyb" stays behind.
    EXPECT_EQ(box.OnChar(24, 0), 1);
    EXPECT_EQ(ClipboardText(), std::optional<std::string>("a\nx"));
    EXPECT_STREQ(box.GetText(), "\nyb");
    // A busy clipboard changes nothing.
    platform::win32::SetClipboardBusy(true);
    EXPECT_EQ(box.OnChar(22, 0), 1);
    EXPECT_STREQ(box.GetText(), "\nyb");
    platform::win32::SetClipboardBusy(false);
}

TEST_F(MultilineBox, BackspaceAtTheStartStillReportsAChange)
{
    gbuiSimpleMultilineEditBox box(1, nullptr, 0, 0, 100, 40, "a\nb", nullptr);
    Enter(box);
    // The first two cases have nothing to remove, Backspace at 0 and Delete behind the last
    // character, and still report 24. The other two remove the same line feed at index 1 from
    // either side and both leave the caret at 1.
    const struct {
        int32_t key;
        uint32_t caret;
        const char* text;
        uint32_t caretAfter;
    } cases[] = {{GBUI_VK_BACK, 0, "a\nb", 0}, {GBUI_VK_DELETE, 3, "a\nb", 3}, {GBUI_VK_BACK, 2, "ab", 1},
                 {GBUI_VK_DELETE, 1, "ab", 1}};
    for (const auto& c : cases) {
        // The text is restored for each case because a previous one may have joined the lines. The
        // queue is cleared after text and selection are set, so the codes compared below come from
        // the key alone.
        box.SetText("a\nb");
        box.SetSelection(c.caret, c.caret);
        Queue().Clear();
        EXPECT_EQ(box.OnKeyDown(c.key, 0), 1);
        EXPECT_STREQ(box.GetText(), c.text) << c.key << " at " << c.caret;
        EXPECT_EQ(box.GetCaretPos(), c.caretAfter);
        // No 41 of its own.
        EXPECT_EQ(MultilineCodes(Queue(), 1), (std::vector<int>{24}));
    }
}

TEST_F(MultilineBox, SelectionsOverOneTwoAndThreeLinesShowOneTwoAndThreeRectangles)
{
    gbuiSimpleMultilineEditBox box(1, &m_edit, 0, 0, 300, 200, "abc\ndefg\nhij", nullptr);
    Enter(box);
    ASSERT_TRUE(box.m_selectionRectLast && box.m_selectionRectMiddle && box.m_spSelectionBar);
    const float h = box.LineHeight();
    ASSERT_GT(h, 0.0f);
    // The left edge of the text inside the box. The middle and last rectangles start here, while
    // the first starts wherever the selection does.
    const float textX = box.GetTextDrawable()->m_position.x;
    // Lines start at 0, 4 and 9, so 1 to 2 stays in one line, 1 to 6 reaches the second and 1 to
    // 11 the third. Each range is also run backwards: the rectangles depend on the lower and upper
    // index, and only the caret depends on the direction.
    const struct {
        uint32_t anchor, caret;
        bool last, middle;
    } cases[] = {{1, 2, false, false}, {2, 1, false, false}, {1, 6, true, false},
                 {6, 1, true, false},  {1, 11, true, true},  {11, 1, true, true}};
    for (const auto& c : cases) {
        box.SetSelection(c.anchor, c.caret);
        const uint32_t lo = std::min(c.anchor, c.caret), hi = std::max(c.anchor, c.caret);
        float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
        box.CaretPosition(lo, x0, y0);
        box.CaretPosition(hi, x1, y1);
        SCOPED_TRACE(std::to_string(c.anchor) + " to " + std::to_string(c.caret));
        EXPECT_TRUE(Attached(box, box.m_spSelectionBar));
        EXPECT_EQ(Attached(box, box.m_selectionRectLast), c.last);
        EXPECT_EQ(Attached(box, box.m_selectionRectMiddle), c.middle);
        const gbuiRectangle& first = *box.m_spSelectionBar;
        EXPECT_EQ(first.m_position.x, x0);
        EXPECT_EQ(first.m_position.y, y0);
        EXPECT_EQ(first.m_height, h);
        // On one line the rectangle ends at the upper index. If the selection goes on below, it
        // runs to the right edge of the box, 300 - x0.
        EXPECT_EQ(first.m_width, c.last ? 300.0f - x0 : x1 - x0);
        if (c.last) {
            const gbuiRectangle& last = *box.m_selectionRectLast;
            EXPECT_EQ(last.m_position.x, textX);
            EXPECT_EQ(last.m_position.y, y1);
            EXPECT_EQ(last.m_width, x1 - textX);
            EXPECT_EQ(last.m_height, h);
        }
        if (c.middle) {
            const gbuiRectangle& middle = *box.m_selectionRectMiddle;
            EXPECT_EQ(middle.m_position.x, textX);
            EXPECT_EQ(middle.m_position.y, y0 + h);
            EXPECT_EQ(middle.m_width, 300.0f - textX);
            // One line high here because just one whole line lies between the first and the last;
            // it grows with their number.
            EXPECT_EQ(middle.m_height, h);
        }
        // The caret at its own end, one pixel before its character, a line high.
        const float caretX = c.caret == lo ? x0 : x1;
        EXPECT_EQ(box.m_spCaretBar->m_position.x, caretX - 1.0f);
        EXPECT_EQ(box.m_spCaretBar->m_position.y, c.caret == lo ? y0 : y1);
        EXPECT_EQ(box.m_spCaretBar->m_height, h);
    }
    // Leaving hides them all and selects the whole text.
    box.Deactivate();
    for (gbuiRectangle* part : {box.m_spCaretBar.Get(), box.m_spSelectionBar.Get(), box.m_selectionRectLast.Get(),
                                box.m_selectionRectMiddle.Get()})
        EXPECT_FALSE(Attached(box, part));
    // The text has 12 characters, so anchor 0 and caret 12 take in the whole of it.
    EXPECT_EQ(box.GetCaretPos(), 12u);
    EXPECT_EQ(box.GetAnchorPos(), 0u);
    // Moved while inactive, they stay hidden.
    box.SetSelection(1, 11);
    for (gbuiRectangle* part : {box.m_spCaretBar.Get(), box.m_spSelectionBar.Get(), box.m_selectionRectLast.Get(),
                                box.m_selectionRectMiddle.Get()})
        EXPECT_FALSE(Attached(box, part));
}

TEST_F(MultilineBox, HomeAndEndGoToTheLineFeeds)
{
    gbuiSimpleMultilineEditBox box(1, &m_edit, 0, 0, 300, 200, "ab\ncde\nf", nullptr);
    Enter(box);
    // Lines start at 0, 3 and 7, with line feeds at 2 and 6. Home goes to the character after the
    // previous feed and End stops on the next feed, so 4 gives 3 and 6. An index on a feed still
    // belongs to the line it ends: Home from 2 gives 0. Ctrl goes to the ends of the text, and
    // Shift leaves the anchor at 4.
    const struct {
        uint32_t from;
        bool end;
        uint8_t modifiers;
        uint32_t anchor, caret;
    } cases[] = {
        {1, false, 0, 0, 0},  {2, false, 0, 0, 0},  {4, false, 0, 3, 3},  {3, false, 0, 3, 3},  {8, false, 0, 7, 7},
        {1, true, 0, 2, 2},   {3, true, 0, 6, 6},   {7, true, 0, 8, 8},   {8, true, 0, 8, 8},
        {4, false, gbuiSimpleEditBox::kCtrl, 0, 0}, {4, true, gbuiSimpleEditBox::kCtrl, 8, 8},
        {4, false, gbuiSimpleEditBox::kShift, 4, 3}, {4, true, gbuiSimpleEditBox::kShift, 4, 6},
    };
    for (const auto& c : cases) {
        box.SetSelection(c.from, c.from);
        EXPECT_EQ(box.OnKeyDown(c.end ? GBUI_VK_END : GBUI_VK_HOME, c.modifiers), 1);
        EXPECT_EQ(box.GetAnchorPos(), c.anchor) << c.from << (c.end ? " End" : " Home");
        EXPECT_EQ(box.GetCaretPos(), c.caret) << c.from << (c.end ? " End" : " Home");
    }
}

TEST_F(MultilineBox, UpDownAndPagesMoveByLinesKeepingTheColumn)
{
    // Lines "l0" to "l9": line k starts at 3k.
    std::string text;
    for (int k = 0; k < 10; ++k) {
        text += 'l';
        text += std::to_string(k);
        // No feed after the last line, so the text is 29 characters long and does not end in an
        // empty eleventh line.
        if (k < 9)
            text += '\n';
    }
    gbuiSimpleMultilineEditBox box(1, &m_edit, 20, 30, 300, 400, text.c_str(), nullptr);
    Enter(box);
    const struct {
        int32_t key;
        uint8_t modifiers;
        uint32_t from;
        uint32_t anchor, caret;
    } cases[] = {
        {GBUI_VK_DOWN, 0, 1, 4, 4},   {GBUI_VK_DOWN, 0, 3, 6, 6},   {GBUI_VK_UP, 0, 4, 1, 1},
        {GBUI_VK_UP, 0, 1, 1, 1},     {GBUI_VK_DOWN, 0, 28, 28, 28}, {GBUI_VK_NEXT, 0, 3, 18, 18},
        {GBUI_VK_PRIOR, 0, 19, 4, 4}, {GBUI_VK_PRIOR, 0, 7, 1, 1},  {GBUI_VK_NEXT, 0, 22, 28, 28},
        {GBUI_VK_DOWN, gbuiSimpleEditBox::kShift, 1, 1, 4},
    };
    for (const auto& c : cases) {
        box.SetSelection(c.from, c.from);
        Queue().Clear();
        EXPECT_EQ(box.OnKeyDown(c.key, c.modifiers), 1);
        EXPECT_EQ(box.GetAnchorPos(), c.anchor) << c.key << " from " << c.from;
        EXPECT_EQ(box.GetCaretPos(), c.caret) << c.key << " from " << c.from;
        // Moving the caret, even with Shift extending the selection, queues no event for this box.
        EXPECT_TRUE(MultilineCodes(Queue(), 1).empty());
    }
}

TEST_F(MultilineBox, AScaledBoxMovesByLinesToo)
{
    // Both the control and its text for each state are switched to relative coordinates before the
    // box is built. Positions and line heights are then small fractions, and a move by lines has
    // to work in that unit too.
    m_look.style.m_flags = GBUI_CTRL_SCALED;
    for (uint32_t& f : m_look.text->m_textFlagsByState)
        f = GBUI_DRAW_UNIT_COORDS;
    std::string text;
    for (int k = 0; k < 10; ++k) {
        text += 'l';
        text += std::to_string(k);
        if (k < 9)
            text += '\n';
    }
    gbuiSimpleMultilineEditBox box(1, &m_edit, 0.1f, 0.1f, 0.5f, 0.6f, text.c_str(), nullptr);
    Enter(box);
    ASSERT_TRUE(box.GetTextDrawable() && box.GetTextDrawable()->IsRelative());
    for (uint32_t from = 1; from + 3 < 30; from += 3) {
        box.SetSelection(from, from);
        box.OnKeyDown(GBUI_VK_DOWN, 0);
        EXPECT_EQ(box.GetCaretPos(), from + 3);
        box.OnKeyDown(GBUI_VK_UP, 0);
        EXPECT_EQ(box.GetCaretPos(), from);
    }
    box.SetSelection(1, 10);
    EXPECT_TRUE(Attached(box, box.m_selectionRectMiddle));
    EXPECT_EQ(box.m_selectionRectMiddle->m_height, 2.0f * box.LineHeight());
}

TEST_F(MultilineBox, AnUndoneEditLeavesWithoutEvent1)
{
    // Leaving reports 17 in each case. Code 1 follows only if the text differs on leaving, so
    // typing "x" and undoing it ends like typing nothing.
    const struct {
        const char* typed;
        bool undo;
        std::vector<int> codes;
    } cases[] = {{"", false, {17}}, {"x", false, {17, 1}}, {"x", true, {17}}};
    for (const auto& c : cases) {
        gbuiPanel root(9, nullptr, 0, 0, 300, 100, nullptr, nullptr);
        root.m_flags |= GBUI_CTRL_NO_TAB;
        gbuiSimpleMultilineEditBox box(1, nullptr, 0, 0, 100, 40, "a\nb", nullptr);
        gbuiButton next(2, nullptr, 0, 50, 40, 20, nullptr, nullptr);
        box.SetParent(&root);
        next.SetParent(&root);
        box.SetUpMultiline();
        EnableAll(box);
        root.Show(true);
        box.Activate();
        for (const char* p = c.typed; *p; ++p)
            box.OnChar(*p, 0);
        if (c.undo) {
            // Character 26 undoes the edit. Activation had put the caret at 3 and the typed "x"
            // moved it to 4, so undo restores the caret along with the text.
            EXPECT_EQ(box.OnChar(26, 0), 1);
            EXPECT_STREQ(box.GetText(), "a\nb");
            EXPECT_EQ(box.GetCaretPos(), 3u);
        }
        // Drops what activation, typing and undo queued, so the comparison sees only the codes of
        // leaving by Tab.
        Queue().Clear();
        EXPECT_EQ(box.OnKeyDown(GBUI_VK_TAB, 0), 1);
        EXPECT_EQ(gbuiBasicControl::GetRoles().active, &next);
        EXPECT_EQ(MultilineCodes(Queue(), 1), c.codes) << c.typed << c.undo;
    }
}

TEST_F(MultilineBox, AReadOnlyBoxOnlyTabsAndDropsItsSelection)
{
    SimpleEditBoxStyle style;
    style.m_editFlags = GBUI_EDIT_READ_ONLY;
    gbuiSimpleMultilineEditBox box(1, &style, 0, 0, 100, 40, "a\nb", nullptr);
    Enter(box);
    box.SetSelection(0, 2);
    Queue().Clear();
    // Unlike a full box, which returns 1, a read-only box returns 0 and so leaves the key
    // unhandled. The refusal is still reported as 23.
    EXPECT_EQ(box.OnChar('x', 0), 0);
    EXPECT_EQ(box.OnChar(13, 0), 0);
    EXPECT_EQ(MultilineCodes(Queue(), 1), (std::vector<int>{23, 23}));
    EXPECT_EQ(box.OnKeyDown(GBUI_VK_DOWN, 0), 0);
    EXPECT_EQ(box.OnKeyDown(GBUI_VK_BACK, 0), 0);
    EXPECT_EQ(box.OnKeyDown(GBUI_VK_RETURN, 0), 0);
    EXPECT_STREQ(box.GetText(), "a\nb");
    // Escape is handled even here: the anchor joins the caret at 2, which drops the selection
    // without touching the text.
    EXPECT_EQ(box.OnKeyDown(GBUI_VK_ESCAPE, 0), 1);
    EXPECT_EQ(box.GetAnchorPos(), 2u);
    EXPECT_EQ(box.GetCaretPos(), 2u);
}

TEST_F(MultilineBox, PolledKeysMoveEditAndTypeButNeverBreakALine)
{
    // One letter per column, so a column keeps its x on every line; the
    // caret starts after the text.
    gbuiSimpleMultilineEditBox box(1, &m_edit, 0, 0, 300, 200, "ab\nab", nullptr);
    Enter(box);
    MultilineKeyboard keyboard;
    m_lib->SetKeyboardSource(&keyboard);
    // Each step starts from the text and caret the previous one left, so the order matters. Up and
    // Down go between 5 and 2, and Return gives 0 and adds no line. Code 30 types "a" at 3. End
    // with modifier 0x40 keeps the anchor at 4 and selects up to 6, so Backspace removes two
    // characters. Code 30 with Ctrl selects all, and Escape drops that selection.
    const struct {
        uint32_t key;
        uint32_t modifiers;
        int32_t result;
        const char* text;
        uint32_t anchor, caret;
    } steps[] = {
        {GBUI_EK_UP, 0, 1, "ab\nab", 2, 2},        {GBUI_EK_DOWN, 0, 1, "ab\nab", 5, 5},
        {GBUI_EK_HOME, 0, 1, "ab\nab", 3, 3},      {GBUI_EK_RETURN, 0, 0, "ab\nab", 3, 3},
        {30, 0, 1, "ab\naab", 4, 4},               {GBUI_EK_PRIOR, 0, 1, "ab\naab", 1, 1},
        {GBUI_EK_NEXT, 0, 1, "ab\naab", 4, 4},     {GBUI_EK_END, 0x40, 1, "ab\naab", 4, 6},
        {GBUI_EK_BACK, 0, 1, "ab\na", 4, 4},       {30, GBUI_MOD_LCONTROL, 1, "ab\na", 0, 4},
        {GBUI_EK_ESCAPE, 0, 1, "ab\na", 4, 4},
    };
    for (const auto& s : steps) {
        keyboard.pressed = s.key;
        keyboard.modifiers = s.modifiers;
        // Cleared with the queue, so no step depends on a key left pending by the one before.
        m_lib->m_keyPending = 0;
        Queue().Clear();
        EXPECT_EQ(box.OnNavigationKey(), s.result) << s.key;
        EXPECT_STREQ(box.GetText(), s.text) << s.key;
        EXPECT_EQ(box.GetAnchorPos(), s.anchor) << s.key;
        EXPECT_EQ(box.GetCaretPos(), s.caret) << s.key;
        // No 21 of its own.
        for (int code : MultilineCodes(Queue(), 1))
            EXPECT_NE(code, 21);
    }
    // The keyboard is a local object, so the library must let go of it before the test returns.
    m_lib->SetKeyboardSource(nullptr);
}

TEST_F(MultilineBox, SetUpWrapsTheTextAndTheStringStyle)
{
    const std::string words = "one two three four five six seven eight nine ten eleven twelve";
    gbuiSimpleMultilineEditBox box(1, &m_edit, 0, 0, 100, 200, words.c_str(), nullptr);
    float w = 0.0f, h = 0.0f;
    box.GetTextExtent(w, h);
    // Measured before set-up, while the text is still a single line, as the yardstick for the
    // wrapped extent below.
    const float oneLine = h, unwrapped = w;
    EXPECT_GT(w, 100.0f);
    EXPECT_FALSE(box.m_selectionRectLast);
    box.SetUpMultiline();
    ASSERT_TRUE(box.m_selectionRectLast && box.m_selectionRectMiddle);
    EXPECT_EQ(box.m_selectionRectLast->m_position.z, -0.7f);
    // The default margin is 3 pixels on each side.
    EXPECT_EQ(box.m_wordWrapWidth, 94.0f);
    // Set-up writes the width, 100 - 2 * 3 = 94, into the shared string style as well as into the
    // box, and sets the wrap flag for each state. Other controls that use this style are affected
    // too.
    EXPECT_EQ(m_look.text->m_wordWrapWidth, 94.0f);
    for (uint32_t f : m_look.text->m_textFlagsByState)
        EXPECT_TRUE(f & gbuiDrawable::kWrap);
    box.GetTextExtent(w, h);
    EXPECT_LT(w, unwrapped / 2.0f);
    EXPECT_GT(h, 2.0f * oneLine);

    // A style with a wrap width keeps it; one without takes the box's width.
    gbuitest::OwnedStyle other;
    other.text = std::make_unique<StringStyle>();
    other.text->SetFont("f.cel");
    other.style.m_stringStyle = other.text.get();
    other.text->m_wordWrapWidth = 50.0f;
    // The wrap flag is added even though the style keeps its own width of 50.
    box.SetStyle(&other.style);
    EXPECT_EQ(other.text->m_wordWrapWidth, 50.0f);
    EXPECT_TRUE(other.text->m_textFlagsByState[3] & gbuiDrawable::kWrap);
    other.text->m_wordWrapWidth = 0.0f;
    // A null style is ignored, so the box stays with the one it has. Setting that same style again
    // is not skipped: its width is now 0, so it takes the full 100 of the box, without the margin
    // that set-up takes off.
    box.SetStyle(nullptr);
    EXPECT_EQ(box.GetStyle(), &other.style);
    box.SetStyle(&other.style);
    EXPECT_EQ(other.text->m_wordWrapWidth, 100.0f);
    EXPECT_EQ(box.m_wordWrapWidth, 100.0f);
}

TEST_F(MultilineBox, TheSelectionColourReachesEveryRectangle)
{
    gbuiSimpleMultilineEditBox box(1, &m_edit, 0, 0, 100, 40, "a", nullptr);
    box.SetUpMultiline();
    const NiColorA red(1, 0, 0, 1);
    // Called after set-up, because the second and third rectangles exist only from then on.
    box.SetSelectionColor(red);
    for (gbuiRectangle* part : {box.m_spSelectionBar.Get(), box.m_selectionRectLast.Get(),
                                box.m_selectionRectMiddle.Get()}) {
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->m_color.r, 1.0f);
        EXPECT_EQ(part->m_color.g, 0.0f);
    }
}

TEST_F(MultilineBox, WithoutATextDrawableEveryPointIsTheStart)
{
    gbuiSimpleMultilineEditBox box(1, nullptr, 0, 0, 100, 40, "a\nbc", nullptr);
    Enter(box);
    ASSERT_FALSE(box.GetTextDrawable());
    EXPECT_EQ(box.CharIndexAt(50, 30), 0);
    // Starting at 1 shows that CaretPosition really writes zeros when there is no text to measure,
    // and does not just leave its arguments alone.
    float x = 1.0f, y = 1.0f;
    box.CaretPosition(3, x, y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    // No line height: one rectangle, nothing divided.
    box.SetSelection(0, 4);
    EXPECT_FALSE(Attached(box, box.m_selectionRectLast));
    // With every point mapped to index 0, a move by lines ends at the start of the text: the caret
    // goes from 4 to 0.
    box.OnKeyDown(GBUI_VK_DOWN, 0);
    EXPECT_EQ(box.GetCaretPos(), 0u);
}

TEST_F(MultilineBox, TheInternalBoxPagesByItsWrappersHeightLessOneLine)
{
    std::string text;
    for (int k = 0; k < 20; ++k) {
        text += 'l';
        text += std::to_string(k % 10);
        if (k < 19)
            text += '\n';
    }
    // An empty box used only to measure the line height of the font, which is needed before the
    // heights of the real box and its wrappers can be given in lines.
    gbuiInternalSimpleMultilineEditBox probe(1, &m_edit, 0, 0, 300, 100, "", nullptr);
    probe.SetUpMultiline();
    const float h = probe.LineHeight();
    ASSERT_GT(h, 0.0f);
    // Alone it pages by its own height: 5 lines high, 4 lines a page.
    gbuiInternalSimpleMultilineEditBox box(1, &m_edit, 0, 0, 300, 5.0f * h, text.c_str(), nullptr);
    Enter(box);
    box.SetSelection(1, 1);
    box.OnKeyDown(GBUI_VK_NEXT, 0);
    // Four lines of three characters: 1 + 12 = 13.
    EXPECT_EQ(box.GetCaretPos(), 13u);
    box.OnKeyDown(GBUI_VK_PRIOR, 0);
    EXPECT_EQ(box.GetCaretPos(), 1u);
    // Under a wrapper 3 lines high (through its inner panel): 2 lines a page.
    gbuiPanel wrapper(7, nullptr, 0, 0, 300, 3.0f * h, nullptr, nullptr);
    gbuiPanel inner(8, nullptr, 0, 0, 300, 3.0f * h, nullptr, nullptr);
    inner.SetParent(&wrapper);
    box.SetParent(&inner);
    box.SetSelection(1, 1);
    box.OnKeyDown(GBUI_VK_NEXT, 0);
    // The wrapper's height now counts, not the box's own five lines: two lines of three
    // characters, 1 + 6 = 7.
    EXPECT_EQ(box.GetCaretPos(), 7u);
    box.OnKeyDown(GBUI_VK_PRIOR, gbuiSimpleEditBox::kShift);
    EXPECT_EQ(box.GetCaretPos(), 1u);
    EXPECT_EQ(box.GetAnchorPos(), 7u);
    // The panels were declared after the box and are therefore destroyed before it, so the box and
    // the inner panel are taken out of their parents first.
    box.SetParent(nullptr);
    inner.SetParent(nullptr);
}

// The record of the text area is the one-line box's; the internal box adds
// its version.
TEST_F(MultilineBox, RecordsAreTheOneLineBoxsWithTheirOwnNames)
{
    SimpleEditBoxStyle style;
    style.m_maxStrLen = 77;
    style.m_editFlags = GBUI_EDIT_NUMERIC;
    style.m_pixelMargin = 2.5f;
    auto store = [](ZQSerializeBase* obj) {
        return StoreBytes([&](ZQArchive& ar) { SerializePointer(ar, &obj, "object"); });
    };
    // Returns the bytes behind the class name, so records of different classes can be compared
    // without their names. If the name is not found, the expectation fails and the result is
    // empty.
    auto after = [](const std::vector<uint8_t>& bytes, const char* name) {
        const std::string s(bytes.begin(), bytes.end());
        const size_t at = s.find(name);
        EXPECT_NE(at, std::string::npos) << name;
        return at == std::string::npos ? std::vector<uint8_t>() : std::vector<uint8_t>(bytes.begin() + long(at + std::strlen(name)), bytes.end());
    };
    gbuiSimpleEditBox one(4, &style, 1, 2, 80, 20, "a\nb", "tip");
    gbuiSimpleMultilineEditBox multi(4, &style, 1, 2, 80, 20, "a\nb", "tip");
    gbuiInternalSimpleMultilineEditBox internal(4, &style, 1, 2, 80, 20, "a\nb", "tip");
    const auto oneRecord = after(store(&one), "gbuiSimpleEditBox");
    // Without this check two missing records would compare as equal.
    ASSERT_FALSE(oneRecord.empty());
    EXPECT_EQ(after(store(&multi), "gbuiSimpleMultilineEditBox"), oneRecord);
    auto internalRecord = oneRecord;
    // The version is a two-byte number with the low byte first: 0xFFE9 is 65513, and 65513 - 65536
    // = -23.
    internalRecord.push_back(0xE9);  // -23
    internalRecord.push_back(0xFF);
    EXPECT_EQ(after(store(&internal), "gbuiInternalSimpleMultilineEditBox"), internalRecord);
}

TEST_F(MultilineBox, ALayoutReadsBothBoxesSetUpAndWritesThemBack)
{
    // Built from the bottom up, as each object points to the one before: string style, basic
    // style, edit style, controls. They are handed to the partition with the Add calls, and
    // nothing here deletes them.
    gbuiGUIPartition made;
    auto* text = new StringStyle;
    text->SetFont("f.cel");
    made.AddStringStyle(text);
    auto* base = new BasicControlStyle;
    base->m_stringStyle = text;
    made.AddBasicControlStyle(base);
    auto* style = new SimpleEditBoxStyle;
    style->m_maxStrLen = 40;
    style->m_basicControlStyle = base;
    made.AddSimpleEditBoxStyle(style);
    // Set up as an author would: the wrap widths it stores are then the
    // ones a load's set-up keeps.
    auto* first = new gbuiSimpleMultilineEditBox(5, style, 10, 20, 120, 60, "first\nsecond", nullptr);
    auto* second = new gbuiInternalSimpleMultilineEditBox(6, style, 10, 90, 120, 60, "inner", nullptr);
    first->SetUpMultiline();
    second->SetUpMultiline();
    made.AddControl(first);
    made.AddControl(second);
    const auto path = m_root / "Fonts" / "multi.uil";
    ASSERT_TRUE(made.Save(path.string().c_str()));
    const auto bytes = ReadFileBytes(path);

    gbuiGUIPartition p;
    m_debug.Clear();
    // The bare file name is enough because the fixture made "Fonts" the root folder and the layout
    // was saved there. The log was cleared just before, so the check below concerns this load
    // only.
    ASSERT_TRUE(p.Load("multi.uil", nullptr, true));
    EXPECT_FALSE(Logged("Can't load"));
    auto* multi = dynamic_cast<gbuiSimpleMultilineEditBox*>(p.GetControlById(5));
    // The cast to the derived class shows that the record brought back the internal box itself and
    // not a plain text area.
    auto* internal = dynamic_cast<gbuiInternalSimpleMultilineEditBox*>(p.GetControlById(6));
    ASSERT_NE(multi, nullptr);
    ASSERT_NE(internal, nullptr);
    EXPECT_EQ(multi->m_maxStrLen, 40u);
    EXPECT_STREQ(multi->GetText(), "first\nsecond");
    // The cast gives both list entries the same pointer type, without which the loop's list could
    // not be deduced.
    for (gbuiSimpleMultilineEditBox* box : {multi, static_cast<gbuiSimpleMultilineEditBox*>(internal)}) {
        // Rebuild set it up: the rectangles exist and the text wraps.
        EXPECT_TRUE(box->m_selectionRectLast && box->m_selectionRectMiddle);
        ASSERT_TRUE(box->GetTextDrawable());
        EXPECT_TRUE(box->GetTextDrawable()->m_flags & gbuiDrawable::kWrap);
        // The box is 120 wide and loses 3 pixels on each side. The width stored in the style is
        // the same, so loading changes nothing and saving again can give the same bytes.
        EXPECT_EQ(box->m_wordWrapWidth, 114.0f);
    }
    ASSERT_TRUE(p.Save(path.string().c_str()));
    EXPECT_EQ(ReadFileBytes(path), bytes);
}

}  // namespace

// A box whose record gives no caret colour, as the shipped layouts' boxes,
// draws a caret one can see; the focus outline frames the box, not the text
// it held when it took the keys (text typed would soon outgrow that frame).
TEST_F(MultilineBox, TheCaretShowsAndTheFocusOutlineFramesTheBox)
{
    // Built by the default constructor and given no colour, so the values below are the defaults:
    // full alpha and no red, green or blue, an opaque black.
    gbuiInternalSimpleMultilineEditBox read;
    EXPECT_EQ(read.m_caretColor.a, 1.0f);
    EXPECT_EQ(read.m_caretColor.r + read.m_caretColor.g + read.m_caretColor.b, 0.0f);

    gbuiSimpleMultilineEditBox box(1, &m_edit, 10, 20, 100, 40, "a", nullptr);
    Enter(box);
    m_lib->ShowFocusRectangle(&box);
    auto* focus = static_cast<gbuiOutlineRectangle*>(static_cast<gbuiDrawable*>(m_lib->m_spFocusRectangle));
    ASSERT_NE(focus, nullptr);
    // The outline's position is relative to the box: it is (0, 0) although the box is at (10, 20),
    // and its size is the box's 100 by 40 although the text is one letter.
    EXPECT_EQ(focus->m_position.x, 0.0f);
    EXPECT_EQ(focus->m_position.y, 0.0f);
    EXPECT_EQ(focus->m_width, 100.0f);
    EXPECT_EQ(focus->m_height, 40.0f);
    // A one-line box keeps its outline around its text.
    EXPECT_TRUE(gbuiBasicControl(2, &m_look.style, 0, 0, 200, 40, "Label", nullptr).FramesItsTextWhenActive());
}
