// The edit box's keys (window and polled), characters and mouse.
#include <cctype>
#include <iterator>

#include "gbuiButton.h"
#include "gbuiKeys.h"
#include "gbuiLib.h"
#include "gbuiSharedClick.h"
#include "gbuiSimpleEditBox.h"

namespace {
constexpr uint32_t kEditCtrlOrAlt = 0x0f;
// Ctrl with a letter arrives as a control character numbered by the letter's place in the
// alphabet: C is 3, Z is 26.
constexpr int32_t kEditCtrlA = 1, kEditCtrlC = 3, kEditCtrlV = 22, kEditCtrlX = 24, kEditCtrlZ = 26;
}  // namespace

// --- Keys

int32_t gbuiSimpleEditBox::HandleEditKey(int32_t key, uint8_t m)
{
    switch (key) {
    case GBUI_VK_BACK:
        ClampCaret();
        // A selection is deleted in place of the character before the caret, never in addition to
        // it.
        if (!DeleteSelection() && m_caretPos > 0) {
            const std::string t = TextString();
            ReplaceText(t.substr(0, m_caretPos - 1) + t.substr(m_caretPos));
            // The caret moves after the text is rebuilt, because both substr calls use the old
            // position. "abc" with the caret at 2 becomes "ac" with the caret at 1.
            m_anchorPos = --m_caretPos;
        }
        OnTextChanged();
        return 1;
    case GBUI_VK_DELETE:
        ClampCaret();
        if (!DeleteSelection() && m_caretPos < TextLength()) {
            const std::string t = TextString();
            // The caret stays put and the following text closes up. The length test above keeps
            // m_caretPos + 1 within what substr accepts.
            ReplaceText(t.substr(0, m_caretPos) + t.substr(m_caretPos + 1));
            m_anchorPos = m_caretPos;
        }
        OnTextChanged();
        return 1;
    case GBUI_VK_LEFT:
        MoveCaretLeft(m);
        return 1;
    case GBUI_VK_RIGHT:
        MoveCaretRight(m);
        return 1;
    case GBUI_VK_HOME:
        MoveCaretHome(m);
        return 1;
    case GBUI_VK_END:
        MoveCaretEnd(m);
        return 1;
    default:
        return 0;
    }
}

int32_t gbuiSimpleEditBox::OnKeyDown(int32_t key, int32_t modifiers)
{
    const uint8_t m = uint8_t(modifiers);
    // Return, Tab and Escape come before the read-only test, so they still work in a read-only
    // box. The keys of HandleEditKey, caret moves included, do not.
    if (key == GBUI_VK_RETURN)
        return HandleReturn((m & kShift) != 0);
    if (key == GBUI_VK_TAB)
        return HandleTab((m & kShift) != 0);
    if (key == GBUI_VK_ESCAPE) {
        // Escape drops the selection where the caret stands and leaves the text alone.
        ClampCaret();
        m_anchorPos = m_caretPos;
        UpdateCaret();
        return 1;
    }
    if (m_editFlags & GBUI_EDIT_READ_ONLY)
        return 0;
    return HandleEditKey(key, m);
}

int32_t gbuiSimpleEditBox::OnNavigationKey()
{
    // Pairs each polled key code with its window code, so polling ends in the same OnKeyDown.
    // Earlier entries win when several keys are newly pressed at once.
    static constexpr PolledEditKey kPolledEditKeys[] = {
        {GBUI_EK_RETURN, GBUI_VK_RETURN}, {GBUI_EK_NUMPAD_ENTER, GBUI_VK_RETURN}, {GBUI_EK_TAB, GBUI_VK_TAB},
        {GBUI_EK_ESCAPE, GBUI_VK_ESCAPE}, {GBUI_EK_BACK, GBUI_VK_BACK},           {GBUI_EK_HOME, GBUI_VK_HOME},
        {GBUI_EK_LEFT, GBUI_VK_LEFT},     {GBUI_EK_RIGHT, GBUI_VK_RIGHT},         {GBUI_EK_END, GBUI_VK_END},
        {GBUI_EK_DELETE, GBUI_VK_DELETE}};
    return PollEditKeys(kPolledEditKeys, std::size(kPolledEditKeys));
}

int32_t gbuiSimpleEditBox::PollEditKeys(const PolledEditKey* keys, size_t count)
{
    gbuiLib* lib = gbuiLib::Get();
    uint32_t mods = 0;
    // The first newly pressed key of the table ends the poll, and no character is read in that
    // call.
    for (size_t i = 0; i < count; ++i) {
        if (lib->GetNewlyPressedKeyModifiers(keys[i].engine, mods))
            return OnKeyDown(keys[i].window, int32_t(mods));
    }
    if (m_editFlags & GBUI_EDIT_READ_ONLY)
        return 0;
    const uint8_t c = lib->GetPressedKeyChar();
    mods = lib->GetPressedKeyModifiers();
    // The table's control characters (Return's line feed among them) are
    // keys, not text.
    if (c < 32 || c > 126)
        return 0;
    // HandleCharacter knows the commands by control code, but polling delivers plain letters, so
    // they are translated here. Lower-casing makes 'C' and 'c' the same command.
    if (mods & kCtrl) {
        switch (std::tolower(c)) {
        case 'a': return HandleCharacter(kEditCtrlA, 0);
        case 'c': return HandleCharacter(kEditCtrlC, 0);
        case 'v': return HandleCharacter(kEditCtrlV, 0);
        case 'x': return HandleCharacter(kEditCtrlX, 0);
        case 'z': return HandleCharacter(kEditCtrlZ, 0);
        default: return 0;
        }
    }
    return HandleCharacter(c, mods);
}

// --- Characters

int32_t gbuiSimpleEditBox::HandleCharacter(int32_t c, uint32_t modifiers)
{
    // The commands must be matched before the printable range test, since their codes lie below 32
    // and would be refused there.
    switch (c) {
    case kEditCtrlZ:
        // Puts back the whole text held in m_textOnActivate, not just the last edit, and leaves
        // the caret at the end with nothing selected.
        m_text = m_textOnActivate.GetText();
        m_caretPos = m_anchorPos = TextLength();
        OnTextChanged();
        return 1;
    case kEditCtrlA:
        // Selecting changes no text, so the caret is updated without a change event.
        m_anchorPos = 0;
        m_caretPos = TextLength();
        UpdateCaret();
        return 1;
    case kEditCtrlX:
        Cut();
        return 1;
    case kEditCtrlC:
        Copy();
        return 1;
    case kEditCtrlV:
        Paste();
        return 1;
    default:
        break;
    }
    if (c < 32 || c > 126)
        return 0;
    if ((modifiers & kEditCtrlOrAlt) || !AcceptsCharacter(char(c)))
        return 0;
    // The character counts as handled even if InsertCharacter drops it because the text is full.
    InsertCharacter(char(c));
    return 1;
}

int32_t gbuiSimpleEditBox::OnChar(int32_t character, int32_t modifiers)
{
    // The base gets the character first, so it sees it in a read-only box as well.
    gbuiBasicControl::OnChar(character, modifiers);
    if (m_editFlags & GBUI_EDIT_READ_ONLY)
        return 0;
    // The keyboard's modifier state, not the message's argument.
    return HandleCharacter(character, gbuiLib::GetModifierKeyState());
}

// --- Mouse

void gbuiSimpleEditBox::OnLButtonDown(float x, float, uint32_t)
{
    gbuiButton::PressLikeButton(*this);
    // Caret and anchor start together; OnMouseMove then moves just the caret, which makes the drag
    // a selection.
    m_caretPos = m_anchorPos = GetCharIndexAt(x);
    UpdateCaret();
}

void gbuiSimpleEditBox::OnMouseMove(float x, float, uint32_t keys)
{
    // The low bit is the left button. A move without it, or while another control is active,
    // raises the event but leaves the caret.
    if (GetRoles().active == this && (keys & 0x1)) {
        m_caretPos = GetCharIndexAt(x);
        UpdateCaret();
    }
    RaiseEvent(GBUI_EV_MOUSE_MOVE, 0, 0);
}

void gbuiSimpleEditBox::OnLButtonUp(float x, float y, uint32_t keys)
{
    FireEvent(GBUI_EV_LUP);
    ClearMouseOver();
    Roles& roles = GetRoles();
    // A release counts as a click only if this control is still the entered one. The pressed role
    // is cleared after the click has run.
    if (roles.entered == this)
        OnLButtonClick(x, y, keys);
    roles.pressed[kLeft] = nullptr;
}

void gbuiSimpleEditBox::OnLButtonClick(float x, float y, uint32_t keys) { gbuiClickOrDoubleClick(*this, x, y, keys); }

void gbuiSimpleEditBox::OnLButtonDoubleClick(float, float, uint32_t)
{
    ClampCaret();
    const uint32_t caret = m_caretPos;
    // FindWordStart first steps back one, so it is given the position after the caret. In "ab cd"
    // with the caret at 3, passing 4 gives 3, while passing 3 would give 0, the previous word.
    m_anchorPos = FindWordStart(caret < TextLength() ? caret + 1 : caret);
    // FindWordEnd also passes trailing whitespace: a double click at 0 in "ab cd" selects 0 to 3,
    // space included.
    m_caretPos = FindWordEnd(caret);
    UpdateCaret();
    RaiseEvent(GBUI_EV_LDOUBLE, 0, 0);
}
