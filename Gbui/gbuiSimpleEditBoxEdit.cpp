// The edit box's caret moves, word bounds, editing primitives, numeric
// filter and clipboard commands.
#include <algorithm>
#include <cctype>

#include "gbuiSimpleEditBox.h"
#include "platform/win32/Clipboard.h"

namespace {
int gbuiEditClass(const std::string& s, uint32_t p)
{
    // A position past the end reads as 0, which is in none of the classes: the result is 1 for
    // whitespace, 2 for letters and digits, 3 for punctuation, 0 for the rest. The cast matters
    // because std::isspace and its kin are undefined for negative char values.
    const unsigned char c = p < s.size() ? static_cast<unsigned char>(s[p]) : 0;
    if (std::isspace(c))
        return 1;
    if (std::isalnum(c))
        return 2;
    if (std::ispunct(c))
        return 3;
    return 0;
}

bool gbuiSetClipboardText(const std::string& text)
{
    if (!OpenClipboard(nullptr))
        return false;
    // SetClipboardData requires a movable block, and CF_TEXT needs the extra byte for its
    // terminating zero.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, text.size() + 1);
    if (!block) {
        CloseClipboard();
        return false;
    }
    auto* bytes = static_cast<char*>(GlobalLock(block));
    if (!bytes) {
        GlobalFree(block);
        CloseClipboard();
        return false;
    }
    std::copy(text.begin(), text.end(), bytes);
    bytes[text.size()] = 0;
    GlobalUnlock(block);
    EmptyClipboard();
    // On success the system owns the block, so it must not be freed or written after this.
    const bool ok = SetClipboardData(CF_TEXT, block) != nullptr;
    // A refused block is still ours.
    if (!ok)
        GlobalFree(block);
    CloseClipboard();
    return ok;
}

bool gbuiGetClipboardText(std::string& out)
{
    out.clear();
    // The format is tested before opening, so this early return has no clipboard to close.
    if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(nullptr))
        return false;
    HANDLE block = GetClipboardData(CF_TEXT);
    const char* bytes = block ? static_cast<const char*>(GlobalLock(block)) : nullptr;
    if (!bytes) {
        CloseClipboard();
        return false;
    }
    // Never past the block, even when its text lacks a terminating zero.
    const size_t size = GlobalSize(block);
    size_t n = 0;
    while (n < size && bytes[n])
        ++n;
    // The text is copied out while the block is locked and the clipboard open. The block belongs
    // to the clipboard and is not freed here.
    out.assign(bytes, n);
    GlobalUnlock(block);
    CloseClipboard();
    return true;
}
}  // namespace

// --- Word bounds

uint32_t gbuiSimpleEditBox::FindWordStart(uint32_t p) const
{
    // Steps back one character, skips whitespace, then walks to the front of the run it landed in.
    // In "ab cd" from 5 it steps to 'd', walks to the space at 2 and returns 3.
    const std::string s = TextString();
    p = std::min<uint32_t>(p, uint32_t(s.size()));
    if (p > 0)
        --p;
    while (p > 0 && gbuiEditClass(s, p) == 1)
        --p;
    for (int run : {2, 3}) {
        if (gbuiEditClass(s, p) != run)
            continue;
        while (gbuiEditClass(s, p) == run) {
            // Position 0 must return before the decrement, which would wrap the unsigned position.
            if (p == 0)
                return 0;
            --p;
        }
        break;
    }
    // The walk stops on the character before the run, so the run starts one further on.
    return p > 0 ? p + 1 : p;
}

uint32_t gbuiSimpleEditBox::FindWordEnd(uint32_t p) const
{
    // Passes the rest of the run under p, then the whitespace after it, so it lands where the next
    // word starts. "ab cd" from 0 gives 3, while "ab, cd" from 0 gives 2 because the comma is a
    // different class.
    const std::string s = TextString();
    const uint32_t n = uint32_t(s.size());
    p = std::min(p, n);
    const int run = gbuiEditClass(s, p);
    if (run == 2 || run == 3) {
        while (p < n && gbuiEditClass(s, p) == run)
            ++p;
    }
    while (p < n && gbuiEditClass(s, p) == 1)
        ++p;
    return p;
}

// --- Caret moves

void gbuiSimpleEditBox::MoveCaretLeft(uint8_t m)
{
    ClampCaret();
    if (m & kCtrl)
        m_caretPos = FindWordStart(m_caretPos);
    else if (m_caretPos > 0)
        --m_caretPos;
    // Without Shift the anchor follows the caret and the selection collapses. With Shift it stays,
    // and the selection is what lies between the two.
    if (!(m & kShift))
        m_anchorPos = m_caretPos;
    UpdateCaret();
}

void gbuiSimpleEditBox::MoveCaretRight(uint8_t m)
{
    ClampCaret();
    if (m & kCtrl)
        m_caretPos = FindWordEnd(m_caretPos);
    else if (m_caretPos < TextLength())
        ++m_caretPos;
    if (!(m & kShift))
        m_anchorPos = m_caretPos;
    UpdateCaret();
}

void gbuiSimpleEditBox::MoveCaretHome(uint8_t m)
{
    ClampCaret();
    m_caretPos = 0;
    if (!(m & kShift))
        m_anchorPos = 0;
    UpdateCaret();
}

void gbuiSimpleEditBox::MoveCaretEnd(uint8_t m)
{
    ClampCaret();
    m_caretPos = TextLength();
    if (!(m & kShift))
        m_anchorPos = m_caretPos;
    UpdateCaret();
}

// --- Editing

bool gbuiSimpleEditBox::DeleteSelection()
{
    // Returns whether there was a selection to remove. It does not call OnTextChanged, so the
    // caller must do that.
    ClampCaret();
    if (m_caretPos == m_anchorPos)
        return false;
    const uint32_t s = std::min(m_caretPos, m_anchorPos), e = std::max(m_caretPos, m_anchorPos);
    const std::string t = TextString();
    ReplaceText(t.substr(0, s) + t.substr(e));
    m_caretPos = m_anchorPos = s;
    return true;
}

void gbuiSimpleEditBox::InsertCharacter(char c)
{
    ClampCaret();
    const uint32_t s = std::min(m_caretPos, m_anchorPos), e = std::max(m_caretPos, m_anchorPos);
    // Selected characters are about to be replaced, so they do not count. With a maximum of 5,
    // "hello" with two selected gives 3 and takes the character; with none selected it gives 5 and
    // the call ends without an event.
    if (TextLength() - (e - s) >= MaxLength())
        return;
    const std::string t = TextString();
    ReplaceText(t.substr(0, s) + c + t.substr(e));
    m_caretPos = m_anchorPos = s + 1;
    OnTextChanged();
}

bool gbuiSimpleEditBox::AcceptsCharacter(char c) const
{
    if (!(m_editFlags & GBUI_EDIT_NUMERIC))
        return true;
    // A sign is accepted only with the caret at the very start: '-' passes at 0 in "12" and is
    // refused at 2.
    if (c == '+' || c == '-')
        return (m_editFlags & GBUI_EDIT_SIGN) && std::min(m_caretPos, TextLength()) == 0;
    if (c == '.')
        return (m_editFlags & GBUI_EDIT_POINT) && TextString().find('.') == std::string::npos;
    return c >= '0' && c <= '9';
}

void gbuiSimpleEditBox::ClampToMaxLength()
{
    if (TextLength() <= MaxLength())
        return;
    ReplaceText(TextString().substr(0, MaxLength()));
    OnTextChanged();
}

void gbuiSimpleEditBox::OnTextChanged()
{
    // Common end of an edit: copies m_text into m_pText if there is one, refreshes the caret and
    // raises the event. Code that calls ReplaceText directly has to come here afterwards.
    ClampCaret();
    if (m_pText)
        m_pText->SetText(m_text.GetText());
    UpdateCaret();
    RaiseEvent(GBUI_EV_24, 0, 0);
}

// --- Clipboard

void gbuiSimpleEditBox::Copy()
{
    if (m_editFlags & GBUI_EDIT_PASSWORD)
        return;
    ClampCaret();
    const uint32_t s = std::min(m_caretPos, m_anchorPos), e = std::max(m_caretPos, m_anchorPos);
    gbuiSetClipboardText(TextString().substr(s, e - s));
}

void gbuiSimpleEditBox::Cut()
{
    if (m_editFlags & GBUI_EDIT_PASSWORD)
        return;
    ClampCaret();
    const uint32_t s = std::min(m_caretPos, m_anchorPos), e = std::max(m_caretPos, m_anchorPos);
    // The selection is deleted only once the clipboard has taken the text, so a failed copy loses
    // nothing.
    if (gbuiSetClipboardText(TextString().substr(s, e - s)) && DeleteSelection())
        OnTextChanged();
}

void gbuiSimpleEditBox::Paste()
{
    std::string clip;
    if (!gbuiGetClipboardText(clip))
        return;
    ClampCaret();
    const uint32_t s = std::min(m_caretPos, m_anchorPos), e = std::max(m_caretPos, m_anchorPos);
    const std::string t = TextString();
    ReplaceText(t.substr(0, s) + clip + t.substr(e));
    // Summed in 64 bits and capped, since a 32-bit sum could wrap to a small position.
    m_caretPos = uint32_t(std::min<uint64_t>(uint64_t(s) + clip.size(), 0xFFFFFFFFu));
    ClampToMaxLength();
    // The text may just have been cut, so the caret is cut too. With a maximum of 8, pasting "xyz"
    // at the end of "abcdef" puts the caret at 9, then back to 8.
    m_caretPos = std::min(m_caretPos, MaxLength());
    m_anchorPos = m_caretPos;
    OnTextChanged();
}
