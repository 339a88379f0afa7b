// The simple edit box: length limit, editing keys, numeric filter,
// clipboard commands and their failures, word moves and selection, sideways
// scrolling, leaving with events 17 and 1, read-only and code-built boxes,
// polled keys and its edit style read from a layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../ZqLibs/ZQMisc/ArchiveTestUtil.h"
#include "ControlStyles.h"
#include "GbuiTestSupport.h"
#include "NiSystem.h"
#include "gbuiButton.h"
#include "gbuiFiles.h"
#include "gbuiGUIPartition.h"
#include "gbuiKeyboardSource.h"
#include "gbuiKeys.h"
#include "gbuiPanel.h"
#include "gbuiScreenMetrics.h"
#include "gbuiString2D.h"
#include "gbuiSimpleEditBox.h"
#include "gbuiSimpleMultilineEditBox.h"
#include "platform/win32/Clipboard.h"
#include "platform/win32/Clock.h"

namespace {

using platform::win32::ClipboardText;

// Drives edit boxes through their character, key and mouse handlers and checks the text, the
// caret, the anchor and the events left in the library's queue. EditCodes() picks one control's
// codes in queue order, so a test compares the whole sequence and notices extra events too.
// Showing and activating a box may queue events of its own, which is why tests clear the queue
// just before the step they measure. The clipboard, the key state and the clock are simulated, and
// the fixture resets the clipboard and the elapsed time around each test. Handlers return 1 for
// input they took and 0 for input left to others.
std::vector<int> EditCodes(const gbuiEventQueue& queue, int id)
{
    std::vector<int> out;
    for (int i = 0; i < queue.GetCount(); ++i) {
        if (queue.GetEvent(i).m_controlId == id)
            out.push_back(queue.GetEvent(i).m_code);
    }
    return out;
}

// Keys newly pressed this frame, with one modifier word.
class EditKeyboard : public gbuiKeyboardSource {
public:
    bool KeyWasPressed(uint32_t code) const override { return code == pressed; }
    uint32_t GetModifiers() const override { return modifiers; }
    // With caps lock off, letters typed through the key table come out in lower case.
    bool CapsLock() const override { return false; }
    uint32_t pressed = 0;
    uint32_t modifiers = 0;
};

class EditBox : public gbuitest::ToolkitTest {
protected:
    EditBox()
    {
        // The members are initialised before this body runs, so the virtual clock is already in
        // place here.
        ResetElapsedSeconds();
        QueryElapsedSeconds();
        platform::win32::ResetClipboard();
        m_lib = gbuiLib::Get();
    }
    ~EditBox() override
    {
        // The clipboard is shared by all tests, so it is emptied on the way out as well as on the
        // way in.
        platform::win32::ResetClipboard();
        ResetElapsedSeconds();
    }

    gbuiEventQueue& Queue() { return m_lib->m_eventQueue; }
    static void EnableAll(gbuiBasicControl& c)
    {
        // Walks the event numbers one by one, because a control does not queue an event that is
        // not enabled.
        for (uint32_t e = 0; e < GBUI_EVENT_BITS; ++e)
            c.EnableEvent(int32_t(e));
    }
    // A shown, active box of the text with the style's settings.
    static void Enter(gbuiSimpleEditBox& box)
    {
        // Events are enabled first, so nothing that Show() and Activate() report is lost.
        EnableAll(box);
        box.Show(true);
        box.Activate();
    }
    static void Type(gbuiSimpleEditBox& box, const std::string& text)
    {
        for (char c : text)
            box.OnChar(c, 0);
    }
    // A string style with the shipped font, under "Fonts".
    void UseFont(gbuitest::OwnedStyle& s)
    {
        AddShippedFont("Fonts/f.cel");
        SetGbuiRootFolder("Fonts", nullptr);
        // The style keeps a bare pointer to the string style owned by s, so s has to outlive every
        // control that uses it. Tests declare it before their box for that reason.
        s.text = std::make_unique<StringStyle>();
        s.text->SetFont("f.cel");
        s.style.m_stringStyle = s.text.get();
    }

    // Must be declared before m_scopedClock, which takes its address and is destroyed first.
    platform::VirtualClock m_clock;
    platform::ScopedClock m_scopedClock{&m_clock};
    gbuiLib* m_lib = nullptr;
};

TEST_F(EditBox, TheLengthLimitDropsCharactersButAReplacedSelectionFits)
{
    SimpleEditBoxStyle style;
    style.m_maxStrLen = 5;
    gbuiSimpleEditBox box(1, &style, 0, 0, 100, 20, "abcde", nullptr);
    Enter(box);
    // The full box drops the character but still returns 1, so the key does not travel on to
    // someone else.
    EXPECT_EQ(box.OnChar('x', 0), 1);
    EXPECT_STREQ(box.GetText(), "abcde");
    // Selects "bc". The limit is checked against what remains: 5 - 2 + 1 is 4, so the character
    // fits and the caret lands behind it at 2.
    box.SetSelection(1, 3);
    EXPECT_EQ(box.OnChar('x', 0), 1);
    EXPECT_STREQ(box.GetText(), "axde");
    EXPECT_EQ(box.GetCaretPos(), 2u);
    EXPECT_EQ(box.GetAnchorPos(), 2u);
}

// A layout record that gives no limit (0) still takes typing, up to the
// default of its kind, and keeps its 0 when written again.
TEST_F(EditBox, ABoxWithoutALengthLimitTakesTheDefaultOfItsKind)
{
    SimpleEditBoxStyle style;
    style.m_maxStrLen = 0;
    gbuiSimpleEditBox box(1, &style, 0, 0, 100, 20, "", nullptr);
    Enter(box);
    EXPECT_EQ(box.OnChar('x', 0), 1);
    EXPECT_STREQ(box.GetText(), "x");
    // The stored limit stays 0, and MaxLength() supplies the default instead.
    EXPECT_EQ(box.m_maxStrLen, 0u);
    EXPECT_EQ(box.MaxLength(), 255u);
    gbuiSimpleMultilineEditBox notes(2, &style, 0, 0, 100, 60, "", nullptr);
    // The same style gives another default here, since the default depends on the kind of box and
    // not on the style.
    EXPECT_EQ(notes.MaxLength(), 32000u);
}

TEST_F(EditBox, EditingKeysAtTheEndsChangeNothingButStillReport)
{
    gbuiSimpleEditBox box(1, nullptr, 0, 0, 100, 20, "abc", nullptr);
    Enter(box);
    // Backspace at 0 and Delete at 3 have nothing to remove. Backspace at 2 takes the "b" and
    // steps back to 1, and Delete at 0 takes the "a" and stays.
    const struct {
        int32_t key;
        uint32_t caret;
        const char* text;
        uint32_t caretAfter;
    } cases[] = {
        {GBUI_VK_BACK, 0, "abc", 0}, {GBUI_VK_DELETE, 3, "abc", 3}, {GBUI_VK_BACK, 2, "ac", 1},
        {GBUI_VK_DELETE, 0, "bc", 0},
    };
    for (const auto& c : cases) {
        box.SetText("abc");
        box.SetSelection(c.caret, c.caret);
        // Cleared after the text and the caret are set, so that just the key's own events are
        // compared.
        Queue().Clear();
        EXPECT_EQ(box.OnKeyDown(c.key, 0), 1);
        EXPECT_STREQ(box.GetText(), c.text) << c.key << " at " << c.caret;
        EXPECT_EQ(box.GetCaretPos(), c.caretAfter);
        // One event 24 per key, whether or not the text changed.
        EXPECT_EQ(EditCodes(Queue(), 1), (std::vector<int>{24}));
    }
}

TEST_F(EditBox, TheNumericFilterTakesDigitsOneSignAndOnePoint)
{
    SimpleEditBoxStyle style;
    style.m_editFlags = GBUI_EDIT_NUMERIC | GBUI_EDIT_SIGN | GBUI_EDIT_POINT;
    gbuiSimpleEditBox box(1, &style, 0, 0, 100, 20, "", nullptr);
    Enter(box);
    // A sign is taken at the very start, so '-' after "5" is refused and '+' before it is not. A
    // second point in "1.5" is refused, while the first one in "15" is fine. Letters and spaces
    // are refused anywhere.
    const struct {
        const char* before;
        uint32_t caret;
        char typed;
        int32_t result;
    } cases[] = {
        {"", 0, '-', 1},    {"5", 1, '-', 0},  {"5", 0, '+', 1},  {"1.5", 3, '.', 0},
        {"15", 2, '.', 1},  {"", 0, '7', 1},   {"", 0, 'a', 0},   {"", 0, ' ', 0},
    };
    for (const auto& c : cases) {
        box.SetText(c.before);
        box.SetSelection(c.caret, c.caret);
        EXPECT_EQ(box.OnChar(c.typed, 0), c.result) << c.before << " + " << c.typed;
    }
    // Pasted text is not filtered.
    box.SetText("");
    platform::win32::SetClipboardText(std::string("1.2.3"));
    // 22 is the control character of Ctrl+V. The pasted text holds two points, which typing would
    // not allow.
    EXPECT_EQ(box.OnChar(22, 0), 1);
    EXPECT_STREQ(box.GetText(), "1.2.3");
}

TEST_F(EditBox, CharactersWithCtrlOrAltAreLeftToHotkeys)
{
    gbuiSimpleEditBox box(1, nullptr, 0, 0, 100, 20, "", nullptr);
    Enter(box);
    // The box looks at the state of the Ctrl key itself; the second argument of OnChar() stays 0
    // in both calls.
    platform::win32::SetKeyDown(VK_LCONTROL, true);
    EXPECT_EQ(box.OnChar('q', 0), 0);
    platform::win32::SetKeyDown(VK_LCONTROL, false);
    EXPECT_EQ(box.OnChar('q', 0), 1);
    // A code above the ASCII range is refused even with no modifier held.
    EXPECT_EQ(box.OnChar(200, 0), 0);
    EXPECT_STREQ(box.GetText(), "q");
}

TEST_F(EditBox, ClipboardCommandsAndTheirFailures)
{
    SimpleEditBoxStyle style;
    style.m_maxStrLen = 8;
    gbuiSimpleEditBox box(1, &style, 0, 0, 100, 20, "hello", nullptr);
    Enter(box);
    box.SetSelection(1, 4);
    // 3 is Ctrl+C and 24 below is Ctrl+X. Characters 1 to 3 of "hello" are "ell", so the cut
    // leaves "ho".
    box.OnChar(3, 0);
    EXPECT_EQ(ClipboardText(), std::optional<std::string>("ell"));
    box.OnChar(24, 0);
    EXPECT_STREQ(box.GetText(), "ho");
    box.SetSelection(2, 2);
    platform::win32::SetClipboardText(std::string("0123456789"));
    // Two characters are there and the limit is 8, so six of the ten pasted ones fit. The caret
    // ends at 2 + 6.
    box.OnChar(22, 0);
    // Cut to the limit, the caret with it.
    EXPECT_STREQ(box.GetText(), "ho012345");
    EXPECT_EQ(box.GetCaretPos(), 8u);

    // Busy, empty and out of memory: nothing changes.
    box.SetText("abc");
    box.SetSelection(0, 3);
    platform::win32::SetClipboardText(std::string("keep"));
    platform::win32::SetClipboardBusy(true);
    // The cut must not delete text it could not put on the clipboard, or the player would lose it.
    box.OnChar(24, 0);
    box.OnChar(22, 0);
    EXPECT_STREQ(box.GetText(), "abc");
    platform::win32::SetClipboardBusy(false);
    // The clipboard opens this time but memory for the copy is refused. Both the selected text and
    // the old clipboard content have to survive.
    platform::win32::SetGlobalAllocFails(true);
    box.OnChar(24, 0);
    EXPECT_STREQ(box.GetText(), "abc");
    EXPECT_EQ(ClipboardText(), std::optional<std::string>("keep"));
    platform::win32::SetGlobalAllocFails(false);
    platform::win32::SetClipboardText(std::nullopt);
    // With no text to paste, the selection is not deleted either.
    box.OnChar(22, 0);
    EXPECT_STREQ(box.GetText(), "abc");
    EXPECT_EQ(box.GetCaretPos(), 3u);
}

TEST_F(EditBox, CtrlArrowsMoveByWordsAndADoubleClickSelectsOne)
{
    gbuiSimpleEditBox box(1, nullptr, 0, 0, 200, 20, "hello world", nullptr);
    Enter(box);
    box.MoveCaretEnd(0);
    // Starting from 11: back to the start of "world" at 6, back to 0, forward over the space to 6,
    // and forward to the end.
    const struct {
        bool right;
        uint32_t to;
    } moves[] = {{false, 6}, {false, 0}, {true, 6}, {true, 11}};
    for (const auto& m : moves) {
        m.right ? box.MoveCaretRight(gbuiSimpleEditBox::kCtrl) : box.MoveCaretLeft(gbuiSimpleEditBox::kCtrl);
        EXPECT_EQ(box.GetCaretPos(), m.to);
        // Without Shift the anchor follows, so no selection is left behind.
        EXPECT_EQ(box.GetAnchorPos(), m.to);
    }
    box.SetSelection(8, 8);
    // The word is looked up around the caret at 8, not at the mouse position, which is 0, 0 here.
    // "world" spans 6 to 11.
    box.OnLButtonDoubleClick(0, 0, 0);
    EXPECT_EQ(box.GetAnchorPos(), 6u);
    EXPECT_EQ(box.GetCaretPos(), 11u);
    // Shift keeps the anchor.
    box.MoveCaretHome(gbuiSimpleEditBox::kShift);
    EXPECT_EQ(box.GetAnchorPos(), 6u);
    EXPECT_EQ(box.GetCaretPos(), 0u);
}

TEST_F(EditBox, ASecondClickWithinTheTimeSelectsAWordEvenWithoutEvent4)
{
    gbuiSimpleEditBox box(1, nullptr, 0, 0, 200, 20, "hello world", nullptr);
    box.Show(true);
    box.Activate();
    // The single click is the one event enabled, so the double click can show itself through the
    // selection alone.
    box.EnableEvent(GBUI_EV_LCLICK);
    box.SetSelection(8, 8);
    Queue().Clear();
    box.OnLButtonClick(0, 0, 0);
    EXPECT_EQ(EditCodes(Queue(), 1), (std::vector<int>{3}));
    // 0.2 seconds on the virtual clock, short enough for the second click to count as a double
    // click.
    m_clock.AdvanceMicroseconds(200000);
    box.OnLButtonClick(0, 0, 0);
    EXPECT_EQ(box.GetAnchorPos(), 6u);
    EXPECT_EQ(box.GetCaretPos(), 11u);
    // The second click was taken as a double click: it queues no further 3, and 4 is not enabled.
    EXPECT_EQ(EditCodes(Queue(), 1), (std::vector<int>{3}));
}

TEST_F(EditBox, APressPlacesTheCaretAndADragSelects)
{
    gbuitest::OwnedStyle s;
    UseFont(s);
    SimpleEditBoxStyle style;
    style.m_basicControlStyle = &s.style;
    gbuiSimpleEditBox box(1, &style, 30, 10, 200, 20, "hello world", nullptr);
    EnableAll(box);
    box.Show(true);
    // Showing a window activates its first tab control.
    box.Deactivate();
    float px = 0.0f, py = 0.0f, pz = 0.0f;
    box.GetScreenPosition(px, py, pz);
    ASSERT_EQ(px, 30.0f);
    // Just inside the left edge of a character, in screen pixels.
    auto at = [&](uint32_t index) { return px + box.GetCharX(index) + 1.0f; };
    Queue().Clear();
    box.OnLButtonDown(at(7), 15, 1);
    // The exact order matters here, so the whole list is compared.
    EXPECT_EQ(EditCodes(Queue(), 1), (std::vector<int>{6, 8, 16}));
    EXPECT_EQ(gbuiBasicControl::GetRoles().active, &box);
    // A plain press selects nothing, so anchor and caret coincide.
    EXPECT_EQ(box.GetCaretPos(), 7u);
    EXPECT_EQ(box.GetAnchorPos(), 7u);
    box.OnMouseMove(at(2), 15, 1);
    // The drag goes leftwards: the anchor stays at the pressed place and the caret passes in front
    // of it.
    EXPECT_EQ(box.GetAnchorPos(), 7u);
    EXPECT_EQ(box.GetCaretPos(), 2u);
    // The bars sit under the box while it is active: the caret one pixel
    // before its character, the selection over the characters.
    ASSERT_TRUE(box.m_spCaretBar && box.m_spSelectionBar);
    EXPECT_EQ(box.m_spCaretBar->GetNode()->GetParent(), box.GetScreenNode());
    EXPECT_EQ(box.m_spCaretBar->m_position.x, box.GetCharX(2) - 1.0f);
    // 4 pixels above, 12 of bar and 4 below make up the box's height of 20.
    EXPECT_EQ(box.m_spCaretBar->m_position.y, 4.0f);
    EXPECT_EQ(box.m_spCaretBar->m_height, 12.0f);
    // The bar starts at the lower of the two places, 2, although the caret is there and the anchor
    // at 7. A width measured from anchor to caret would be negative.
    EXPECT_EQ(box.m_spSelectionBar->m_position.x, box.GetCharX(2) - 1.0f);
    EXPECT_EQ(box.m_spSelectionBar->m_width, box.GetCharX(7) - box.GetCharX(2));
    // Without the button nothing moves.
    box.OnMouseMove(at(9), 15, 0);
    EXPECT_EQ(box.GetCaretPos(), 2u);
    box.Deactivate();
    // Leaving detaches both bars but does not destroy them, as their nodes can still be asked for
    // a parent.
    EXPECT_EQ(box.m_spCaretBar->GetNode()->GetParent(), nullptr);
    EXPECT_EQ(box.m_spSelectionBar->GetNode()->GetParent(), nullptr);
    // Leaving also selects the whole text, from 0 to 11.
    EXPECT_EQ(box.GetCaretPos(), 11u);
    EXPECT_EQ(box.GetAnchorPos(), 0u);
}

TEST_F(EditBox, AnEditStyleCutsTheTextAndRecoloursTheBars)
{
    gbuiSimpleEditBox box(1, nullptr, 0, 0, 100, 20, "abcdefgh", nullptr);
    EnableAll(box);
    gbuitest::OwnedStyle look;
    SimpleEditBoxStyle style;
    style.m_maxStrLen = 4;
    style.m_editFlags = GBUI_EDIT_READ_ONLY;
    style.m_caretColor = NiColorA(1, 0, 0, 1);
    style.m_selectionColor = NiColorA(0, 1, 0, 0.5f);
    style.m_basicControlStyle = &look.style;
    Queue().Clear();
    // A null style is ignored. The single event 24 checked below shows that it reported nothing
    // either.
    box.SetEditStyle(nullptr);
    EXPECT_STREQ(box.GetText(), "abcdefgh");
    box.SetEditStyle(&style);
    // The new limit of 4 applies to text already in the box, and the cut is reported like an edit.
    EXPECT_STREQ(box.GetText(), "abcd");
    EXPECT_EQ(EditCodes(Queue(), 1), (std::vector<int>{24}));
    // The basic style inside the edit style is taken over along with it.
    EXPECT_EQ(box.GetStyle(), &look.style);
    EXPECT_EQ(box.m_editFlags, GBUI_EDIT_READ_ONLY);
    ASSERT_TRUE(box.m_spCaretBar && box.m_spSelectionBar);
    EXPECT_EQ(box.m_spCaretBar->m_color.r, 1.0f);
    EXPECT_EQ(box.m_spSelectionBar->m_color.a, 0.5f);
}

TEST_F(EditBox, AScaledBoxClipsItsPixelTextToItsAreaInPixels)
{
    gbuitest::OwnedStyle look;
    UseFont(look);
    look.style.m_flags = GBUI_CTRL_SCALED;
    // Position and size are fractions of the screen, while the text below is laid out in pixels.
    // The clip rectangle has to be converted from one to the other.
    gbuiSimpleEditBox box(1, nullptr, 0.1f, 0.1f, 0.05f, 0.04f, nullptr, nullptr);
    box.SetStyle(&look.style);
    // As a layout's load leaves it.
    box.Rebuild(nullptr);
    box.SetText("42");
    box.Show(true);
    NiPointer<gbuiString2D> text = box.GetTextDrawable();
    ASSERT_TRUE(text);
    ASSERT_FALSE(text->IsRelative());
    // The area (0.05 of the screen's width less the margins) in the text's
    // pixels, from the text's own corner.
    const ScreenRect& clip = text->m_clipRect;
    ASSERT_FALSE(clip.IsClippedAway());
    const float width = 0.05f * gbuiScreenMetrics::Get()->width;
    // At a screen width of 1024 the box is 51.2 pixels wide, less a margin on each side. The
    // tolerance of 1 leaves room for rounding to whole pixels.
    EXPECT_NEAR(clip.right - clip.left, width - 2.0f * box.m_pixelMargin, 1.0f);
    // A clip left in screen fractions would end near 0.05 and hide the text, so this catches a
    // missed conversion.
    EXPECT_GT(clip.right, 10.0f);
}

TEST_F(EditBox, TypingPastTheEdgeScrollsByAQuarterAndHomeScrollsBack)
{
    gbuitest::OwnedStyle s;
    UseFont(s);
    SimpleEditBoxStyle style;
    style.m_basicControlStyle = &s.style;
    gbuiSimpleEditBox box(1, &style, 0, 0, 100, 20, "", nullptr);
    Enter(box);
    ASSERT_TRUE(box.GetTextDrawable());
    const float home = box.GetTextDrawable()->m_position.x;
    // Forty wide letters cannot fit into 100 pixels, so the text has to scroll.
    Type(box, std::string(40, 'm'));
    const float scrolled = box.GetTextDrawable()->m_position.x;
    EXPECT_LT(scrolled, home);
    // A quarter of the box's width of 100 is 25, and the distance scrolled must be a whole number
    // of such steps.
    const float steps = (home - scrolled) / 25.0f;
    EXPECT_EQ(steps, float(int(steps)));
    // The caret stays inside the box.
    EXPECT_LE(box.GetCharX(box.GetCaretPos()), 100.0f);
    EXPECT_EQ(box.OnKeyDown(GBUI_VK_HOME, 0), 1);
    EXPECT_EQ(box.GetTextDrawable()->m_position.x, home);
    // The caret already stands at 0, so moving left must not shift the text further.
    box.OnKeyDown(GBUI_VK_LEFT, 0);
    EXPECT_EQ(box.GetTextDrawable()->m_position.x, home);
    // Leaving puts the text home.
    box.OnKeyDown(GBUI_VK_END, 0);
    box.Deactivate();
    EXPECT_EQ(box.GetTextDrawable()->m_position.x, home);
}

// A text set by the program while the box has the keys and its text stands
// scrolled (a count the game tidies as the player types) starts at the
// box's left edge again, and stays there after the box loses the keys.
TEST_F(EditBox, ATextSetWhileScrolledStartsAtTheBoxsEdge)
{
    gbuitest::OwnedStyle s;
    UseFont(s);
    SimpleEditBoxStyle style;
    style.m_basicControlStyle = &s.style;
    gbuiSimpleEditBox box(1, &style, 0, 0, 100, 20, "", nullptr);
    Enter(box);
    ASSERT_TRUE(box.GetTextDrawable());
    const float home = box.GetTextDrawable()->m_position.x;
    Type(box, std::string(40, 'm'));
    ASSERT_LT(box.GetTextDrawable()->m_position.x, home);
    // The new text is far shorter than the scrolled distance, and would lie outside the box if the
    // old scroll stayed.
    box.SetText("9");
    EXPECT_EQ(box.GetTextDrawable()->m_position.x, home);
    box.SetText("1");
    EXPECT_EQ(box.GetTextDrawable()->m_position.x, home);
    // A scroll amount left over from the long text would show here as a shift away from home.
    box.Deactivate();
    EXPECT_EQ(box.GetTextDrawable()->m_position.x, home);
    box.SetText("7");
    EXPECT_EQ(box.GetTextDrawable()->m_position.x, home);
}

TEST_F(EditBox, LeavingReportsAChangedTextAndCtrlZRestoresIt)
{
    // Event 17 comes with every leave in this table, and 1 follows it when the text differs from
    // the one at entry. Typing "x" and undoing it restores "abc", so 1 is absent again.
    const struct {
        const char* typed;
        bool undo;
        std::vector<int> codes;
    } cases[] = {{"", false, {17}}, {"x", false, {17, 1}}, {"x", true, {17}}};
    for (const auto& c : cases) {
        gbuiPanel root(9, nullptr, 0, 0, 300, 100, nullptr, nullptr);
        // Keeps the panel itself out of the tab order, so Tab goes from the box to the button.
        root.m_flags |= GBUI_CTRL_NO_TAB;
        gbuiSimpleEditBox box(1, nullptr, 0, 0, 100, 20, "abc", nullptr);
        gbuiButton next(2, nullptr, 0, 50, 40, 20, nullptr, nullptr);
        box.SetParent(&root);
        next.SetParent(&root);
        EnableAll(box);
        root.Show(true);
        box.Activate();
        Type(box, c.typed);
        if (c.undo) {
            // 26 is the control character of Ctrl+Z.
            EXPECT_EQ(box.OnChar(26, 0), 1);
            EXPECT_STREQ(box.GetText(), "abc");
        }
        // Cleared after typing, because the edits have queued their own events and just those of
        // leaving are compared.
        Queue().Clear();
        box.OnKeyDown(GBUI_VK_TAB, 0);
        EXPECT_EQ(gbuiBasicControl::GetRoles().active, &next);
        EXPECT_EQ(EditCodes(Queue(), 1), c.codes) << c.typed << c.undo;
    }
}

TEST_F(EditBox, AReadOnlyBoxStillMovesOnTabAndReactsToReturn)
{
    gbuiPanel root(9, nullptr, 0, 0, 300, 100, nullptr, nullptr);
    root.m_flags |= GBUI_CTRL_NO_TAB;
    SimpleEditBoxStyle style;
    style.m_editFlags = GBUI_EDIT_READ_ONLY;
    gbuiSimpleEditBox box(1, &style, 0, 0, 100, 20, "fixed", nullptr);
    gbuiButton next(2, nullptr, 0, 50, 40, 20, nullptr, nullptr);
    box.SetParent(&root);
    next.SetParent(&root);
    EnableAll(next);
    root.Show(true);
    box.Activate();
    // Typing, Backspace and Paste all return 0, so a read-only box leaves these keys to others
    // instead of swallowing them.
    EXPECT_EQ(box.OnChar('x', 0), 0);
    EXPECT_EQ(box.OnKeyDown(GBUI_VK_BACK, 0), 0);
    EXPECT_EQ(box.OnChar(22, 0), 0);
    EXPECT_STREQ(box.GetText(), "fixed");
    EXPECT_EQ(box.OnKeyDown(GBUI_VK_TAB, 0), 1);
    EXPECT_EQ(gbuiBasicControl::GetRoles().active, &next);
    box.Activate();
    Queue().Clear();
    // Return moves on to the next control just as Tab does.
    EXPECT_EQ(box.OnKeyDown(GBUI_VK_RETURN, 0), 1);
    EXPECT_EQ(gbuiBasicControl::GetRoles().active, &next);
}

TEST_F(EditBox, ACodeBuiltBoxEnteredByTabKeepsItsText)
{
    gbuiPanel root(9, nullptr, 0, 0, 300, 100, nullptr, nullptr);
    root.m_flags |= GBUI_CTRL_NO_TAB;
    gbuiButton before(2, nullptr, 0, 50, 40, 20, nullptr, nullptr);
    gbuiSimpleEditBox box(1, nullptr, 0, 0, 100, 20, "abc", nullptr);
    before.SetParent(&root);
    box.SetParent(&root);
    root.Show(true);
    before.Activate();
    before.OnKeyDown(GBUI_VK_TAB, 0);
    ASSERT_EQ(gbuiBasicControl::GetRoles().active, &box);
    // Just the last letter goes, so entering by Tab puts the caret at the end with nothing
    // selected. Had the text been selected, Backspace would have emptied the box.
    EXPECT_EQ(box.OnKeyDown(GBUI_VK_BACK, 0), 1);
    EXPECT_STREQ(box.GetText(), "ab");
    Type(box, "cd");
    EXPECT_STREQ(box.GetText(), "abcd");
}

TEST_F(EditBox, PolledKeysEditAndTypeThroughTheKeyTable)
{
    gbuiSimpleEditBox box(1, nullptr, 0, 0, 100, 20, "ab", nullptr);
    Enter(box);
    EditKeyboard keyboard;
    m_lib->SetKeyboardSource(&keyboard);
    // Each row continues from the one before. Key 16 types "q" at the start, Delete removes the
    // "a" behind it, and End with 0x40 keeps the anchor, selecting "b" for Backspace to delete.
    // With Ctrl, 30 selects all and 46 copies without changing anything. Left then collapses the
    // selection to its start, and Ctrl with 44 brings back the "ab" the box was entered with.
    const struct {
        uint32_t key;
        uint32_t modifiers;
        const char* text;
        uint32_t anchor, caret;
    } steps[] = {
        {GBUI_EK_HOME, 0, "ab", 0, 0},      {16, 0, "qab", 1, 1},           {GBUI_EK_DELETE, 0, "qb", 1, 1},
        {GBUI_EK_END, 0x40, "qb", 1, 2},    {GBUI_EK_BACK, 0, "q", 1, 1},   {30, GBUI_MOD_LCONTROL, "q", 0, 1},
        {46, GBUI_MOD_LCONTROL, "q", 0, 1}, {GBUI_EK_LEFT, 0, "q", 0, 0},   {GBUI_EK_RIGHT, 0, "q", 1, 1},
        {44, GBUI_MOD_LCONTROL, "ab", 2, 2},
    };
    for (const auto& s : steps) {
        keyboard.pressed = s.key;
        keyboard.modifiers = s.modifiers;
        // A new frame's key.
        m_lib->m_keyPending = 0;
        EXPECT_EQ(box.OnNavigationKey(), 1) << s.key;
        EXPECT_STREQ(box.GetText(), s.text) << s.key;
        EXPECT_EQ(box.GetAnchorPos(), s.anchor) << s.key;
        EXPECT_EQ(box.GetCaretPos(), s.caret) << s.key;
    }
    // Ctrl+C copied the selected "q".
    EXPECT_EQ(ClipboardText(), std::optional<std::string>("q"));
    // The keyboard is a local object, so the library must let go of it before the test returns.
    m_lib->SetKeyboardSource(nullptr);
}

TEST_F(EditBox, APasswordBoxReadFromALayoutMasksAndKeepsItsTextOffTheClipboard)
{
    gbuitest::OwnedStyle look;
    UseFont(look);
    {
        // The inner block destroys the partition that made the file before it is read, so what is
        // checked below comes from the file alone.
        gbuiGUIPartition made;
        auto* text = new StringStyle;
        text->SetFont("f.cel");
        made.AddStringStyle(text);
        auto* base = new BasicControlStyle;
        // The edit style points to this style and this one to the string style. Loading has to
        // restore the whole chain.
        base->m_stringStyle = text;
        made.AddBasicControlStyle(base);
        auto* style = new SimpleEditBoxStyle;
        style->m_editFlags = GBUI_EDIT_PASSWORD;
        style->m_maskChar = '#';
        style->m_basicControlStyle = base;
        made.AddSimpleEditBoxStyle(style);
        auto* box = new gbuiSimpleEditBox(3, style, 0, 0, 100, 20, "secret", nullptr);
        made.AddControl(box);
        ASSERT_TRUE(made.Save((m_root / "Fonts" / "pw.uil").string().c_str()));
    }
    gbuiGUIPartition p;
    // Messages from building and saving are dropped, so the check below sees those of the load
    // alone.
    m_debug.Clear();
    ASSERT_TRUE(p.Load("pw.uil", nullptr, true));
    EXPECT_FALSE(Logged("Can't load"));
    ASSERT_EQ(p.m_editBoxStyles.GetCount(), 1u);
    auto* box = dynamic_cast<gbuiSimpleEditBox*>(p.GetControlById(3));
    ASSERT_NE(box, nullptr);
    // The list and the box must share one style object and not hold two equal copies.
    EXPECT_EQ(p.m_editBoxStyles.First()->m_basicControlStyle, box->GetStyle());
    EXPECT_EQ(p.m_editBoxStyles.First()->m_maskChar, '#');
    ASSERT_TRUE(box->GetTextDrawable());
    // The mask has to reach the drawable, since that is what lays out the glyphs; the box itself
    // keeps the real text.
    EXPECT_EQ(box->GetTextDrawable()->m_maskCharacter, '#');

    box->Show(true);
    box->Activate();
    platform::win32::SetClipboardText(std::string("zz"));
    // 1 is Ctrl+A. With everything selected, copy and cut would replace "zz" if they were allowed.
    box->OnChar(1, 0);
    box->OnChar(3, 0);
    box->OnChar(24, 0);
    EXPECT_EQ(ClipboardText(), std::optional<std::string>("zz"));
    EXPECT_STREQ(box->GetText(), "secret");
    // Pasting is still allowed, and it replaces the whole text because the refused cut left the
    // selection in place.
    box->OnChar(22, 0);
    EXPECT_STREQ(box->GetText(), "zz");
}

TEST_F(EditBox, ALayoutReadsAndWritesItsEditStyles)
{
    gbuiGUIPartition made;
    auto* base = new BasicControlStyle;
    made.AddBasicControlStyle(base);
    auto* style = new SimpleEditBoxStyle;
    style->m_editFlags = GBUI_EDIT_NUMERIC;
    style->m_maxStrLen = 7;
    style->m_basicControlStyle = base;
    made.AddSimpleEditBoxStyle(style);
    made.AddControl(new gbuiSimpleEditBox(4, style, 1, 2, 80, 20, "42", nullptr));
    const auto path = m_root / "styles.uil";
    ASSERT_TRUE(made.Save(path.string().c_str()));
    // Read now, because the second Save() below writes to the same path.
    const auto bytes = ReadFileBytes(path);

    gbuiGUIPartition p;
    ASSERT_TRUE(p.Load("styles.uil", nullptr, true));
    ASSERT_EQ(p.m_editBoxStyles.GetCount(), 1u);
    const SimpleEditBoxStyle* read = p.m_editBoxStyles.First();
    EXPECT_EQ(read->m_maxStrLen, 7u);
    // The pointer must lead to the loaded partition's own style, not to the one in the partition
    // that wrote the file.
    EXPECT_EQ(read->m_basicControlStyle, p.m_controlStyles.First());
    auto* box = dynamic_cast<gbuiSimpleEditBox*>(p.GetControlById(4));
    ASSERT_NE(box, nullptr);
    // The box takes its flags and its limit from the style it was stored with.
    EXPECT_EQ(box->m_editFlags, GBUI_EDIT_NUMERIC);
    EXPECT_EQ(box->m_maxStrLen, 7u);
    EXPECT_STREQ(box->GetText(), "42");
    ASSERT_TRUE(p.Save(path.string().c_str()));
    // Loading and saving again must give the same bytes, which would expose a value lost or
    // altered on either way.
    EXPECT_EQ(ReadFileBytes(path), bytes);
}

}  // namespace
