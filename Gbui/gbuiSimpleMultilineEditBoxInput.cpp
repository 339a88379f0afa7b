// The text area's caret moves by lines and pages, its keys (window and
// polled), characters and mouse.
#include <iterator>

#include "gbuiButton.h"
#include "gbuiKeys.h"
#include "gbuiLib.h"
#include "gbuiSimpleMultilineEditBox.h"

namespace {
// Lines a page moves without a wrapper.
constexpr float kMultilinePageLines = 5.0f;
constexpr int32_t kMultilineEnter = 13;
}  // namespace

// --- Caret moves

void gbuiSimpleMultilineEditBox::MoveCaretHome(uint8_t m)
{
    // Brings the caret into the text's range first, because the scan below indexes the string with
    // it.
    ClampCaret();
    if (m & kCtrl) {
        m_caretPos = 0;
    } else {
        // A line here ends at a stored line feed, so a wrapped row does not stop the scan. In
        // "ab\ncd" a caret at 4 moves to 3, just after the feed.
        const std::string t = TextString();
        while (m_caretPos > 0 && t[m_caretPos - 1] != '\n')
            --m_caretPos;
    }
    // Without Shift the anchor follows the caret and the selection collapses; with Shift it stays
    // and the selection grows or shrinks. The other caret moves here do the same.
    if (!(m & kShift))
        m_anchorPos = m_caretPos;
    UpdateCaret();
}

void gbuiSimpleMultilineEditBox::MoveCaretEnd(uint8_t m)
{
    ClampCaret();
    const uint32_t n = TextLength();
    if (m & kCtrl) {
        m_caretPos = n;
    } else {
        const std::string t = TextString();
        // Stops before the line feed, not after it: in "ab\ncd" a caret at 0 goes to 2. The length
        // test comes first, so an empty text is never read.
        while (m_caretPos < n && t[m_caretPos] != '\n')
            ++m_caretPos;
    }
    if (!(m & kShift))
        m_anchorPos = m_caretPos;
    UpdateCaret();
}

// Moves by geometry, not by counting characters: it takes the caret's place, shifts it by dy and
// asks CharIndexAt which character lies there. Wrapped rows therefore count as lines.
void gbuiSimpleMultilineEditBox::MoveCaretBy(float dy, uint8_t m)
{
    ClampCaret();
    float x = 0.0f, y = 0.0f;
    CaretPosition(m_caretPos, x, y);
    y += dy;
    // CaretPosition answers in the box's units but CharIndexAt wants screen pixels, so a scaled
    // box divides by its units per pixel.
    if (m_flags & GBUI_CTRL_SCALED) {
        float sx = 1.0f, sy = 1.0f;
        PixelUnits(sx, sy);
        x /= sx;
        y /= sy;
    }
    float px = 0.0f, py = 0.0f, pz = 0.0f;
    GetScreenPosition(px, py, pz);
    // CharIndexAt clamps to 0 and the text length, so the cast to unsigned never sees a negative
    // index.
    m_caretPos = uint32_t(CharIndexAt(px + x, py + y));
    if (!(m & kShift))
        m_anchorPos = m_caretPos;
    UpdateCaret();
}

void gbuiSimpleMultilineEditBox::MoveCaretDown(uint8_t m) { MoveCaretBy(LineHeight(), m); }

void gbuiSimpleMultilineEditBox::MoveCaretUp(uint8_t m) { MoveCaretBy(-LineHeight(), m); }

void gbuiSimpleMultilineEditBox::PageDown(uint8_t m) { MoveCaretBy(kMultilinePageLines * LineHeight(), m); }

void gbuiSimpleMultilineEditBox::PageUp(uint8_t m) { MoveCaretBy(-kMultilinePageLines * LineHeight(), m); }

// --- Keys

int32_t gbuiSimpleMultilineEditBox::OnKeyDown(int32_t key, int32_t modifiers)
{
    const uint8_t m = uint8_t(modifiers);
    // Tab and Escape are handled before the read-only test, so they work in a read-only box too.
    // The paging and arrow keys below it do not.
    if (key == GBUI_VK_TAB)
        return HandleTab((m & kShift) != 0);
    if (key == GBUI_VK_ESCAPE) {
        ClampCaret();
        m_anchorPos = m_caretPos;
        UpdateCaret();
        return 1;
    }
    if (m_editFlags & GBUI_EDIT_READ_ONLY)
        return 0;
    switch (key) {
    case GBUI_VK_PRIOR:
        PageUp(m);
        return 1;
    case GBUI_VK_NEXT:
        PageDown(m);
        return 1;
    case GBUI_VK_UP:
        MoveCaretUp(m);
        return 1;
    case GBUI_VK_DOWN:
        MoveCaretDown(m);
        return 1;
    default:
        // Backspace, Delete, Left, Right, Home and End as on one line.
        return HandleEditKey(key, m);
    }
}

int32_t gbuiSimpleMultilineEditBox::OnNavigationKey()
{
    // No Return: line breaks come from characters.
    static constexpr PolledEditKey kPolledMultilineKeys[] = {
        {GBUI_EK_TAB, GBUI_VK_TAB},     {GBUI_EK_ESCAPE, GBUI_VK_ESCAPE}, {GBUI_EK_BACK, GBUI_VK_BACK},
        {GBUI_EK_HOME, GBUI_VK_HOME},   {GBUI_EK_UP, GBUI_VK_UP},         {GBUI_EK_PRIOR, GBUI_VK_PRIOR},
        {GBUI_EK_LEFT, GBUI_VK_LEFT},   {GBUI_EK_RIGHT, GBUI_VK_RIGHT},   {GBUI_EK_END, GBUI_VK_END},
        {GBUI_EK_DOWN, GBUI_VK_DOWN},   {GBUI_EK_NEXT, GBUI_VK_NEXT},     {GBUI_EK_DELETE, GBUI_VK_DELETE}};
    return PollEditKeys(kPolledMultilineKeys, std::size(kPolledMultilineKeys));
}

// --- Characters

int32_t gbuiSimpleMultilineEditBox::OnChar(int32_t character, int32_t modifiers)
{
    // Calls the basic control's handler directly, passing over the one-line box's own, and ignores
    // its result.
    gbuiBasicControl::OnChar(character, modifiers);
    if (m_editFlags & GBUI_EDIT_READ_ONLY)
        return 0;
    // Return arrives as character 13 but is stored as a line feed, the character that Home and End
    // look for.
    if (character == kMultilineEnter) {
        InsertCharacter('\n');
        return 1;
    }
    // The keyboard's modifier state, not the message's argument.
    return HandleCharacter(character, gbuiLib::GetModifierKeyState());
}

// --- Mouse

void gbuiSimpleMultilineEditBox::OnLButtonDown(float x, float y, uint32_t)
{
    gbuiButton::PressLikeButton(*this);
    // A press drops any selection and sets the anchor from which a drag extends.
    m_caretPos = m_anchorPos = uint32_t(CharIndexAt(x, y));
    UpdateCaret();
}

void gbuiSimpleMultilineEditBox::OnMouseMove(float x, float y, uint32_t keys)
{
    // With the left button held only the caret moves; the anchor stays where the press put it, so
    // the drag selects.
    if (GetRoles().active == this && (keys & 0x1)) {
        m_caretPos = uint32_t(CharIndexAt(x, y));
        UpdateCaret();
    }
    RaiseEvent(GBUI_EV_MOUSE_MOVE, 0, 0);
}
