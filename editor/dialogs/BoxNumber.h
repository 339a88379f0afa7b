// A whole number typed or pasted into a box, read by one rule: the digits
// are the number, a sign at its start is allowed, and every other
// character, blanks included, is dropped; digits past a limit far above any
// box's range only keep it there.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

#include "platform/mfc/MfcControls.h"
#include "platform/win32/Clock.h"

struct BoxNumberText {
    long value = 0;
    std::string dropped;  // the characters that are no part of a number, in order
};

inline BoxNumberText ReadBoxNumberText(const std::string& text)
{
    BoxNumberText read;
    size_t i = 0;
    // Blanks before the sign are dropped as any other character is.
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        read.dropped += text[i++];
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    const size_t end = text.size();
    const size_t sign = i > 0 && (text[i - 1] == '-' || text[i - 1] == '+') ? i - 1 : std::string::npos;
    long n = 0;
    bool digits = false;
    for (; i < end; ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            n = n > 100000 ? n : n * 10 + (text[i] - '0');
            digits = true;
        } else {
            read.dropped += text[i];
        }
    }
    // A sign with no digit is no number either.
    if (!digits && sign != std::string::npos)
        read.dropped.insert(sign, 1, text[sign]);
    read.value = negative ? -n : n;
    return read;
}

inline long ReadBoxNumber(const std::string& text) { return ReadBoxNumberText(text).value; }

// The note last shown on a number box for what was dropped or brought into
// range, while it stands beside the box: the keys typed after it change the
// number, and the note is told again with the number the box now holds.
struct BoxNumberNote {
    std::string dropped;
    const char* caption = "";
    uint32_t shownAt = 0;
};
inline std::map<HWND, BoxNumberNote>& BoxNumberNotes()
{
    static std::map<HWND, BoxNumberNote> notes;
    return notes;
}
// As long as a note stands beside its box.
constexpr uint32_t kBoxNumberNoteMs = 3500;

inline std::string BoxNumberNoteText(long largest, const std::string& dropped, const std::string& shown)
{
    std::string message = "This box takes numbers from 0 to " + std::to_string(largest);
    if (dropped.empty())
        return message + "; " + shown + " is kept.";
    return message + " in digits only; \"" + dropped + "\" " + (dropped.size() == 1 ? "was" : "were") +
           " dropped and " + shown + " is kept.";
}

// The number a box from 0 to `largest` keeps, and the box made to show
// exactly it: an emptied box shows "0" selected, so the digit typed next
// replaces it instead of standing before it; the caret stands after the
// number. A number outside the box's range is brought into it, and
// characters that are no digits are dropped, with a word to the person when
// they typed or pasted them (`owner` set): a note beside the box, which
// leaves the keys typed next to the box and names the number it holds.
inline int32_t KeepBoxNumber(CEdit& box, long largest, bool& rewriting, CWnd* owner)
{
    const std::string text = box.GetWindowTextString();
    const BoxNumberText read = ReadBoxNumberText(text);
    const long value = std::clamp(read.value, 0L, largest);
    const std::string shown = std::to_string(value);
    const HWND handle = box.GetSafeHwnd();
    const uint32_t now = platform::GetClock().Milliseconds();
    if (text == shown) {
        // A digit typed while the note stands: it names the new number.
        auto note = BoxNumberNotes().find(handle);
        if (note != BoxNumberNotes().end()) {
            if (owner && now - note->second.shownAt < kBoxNumberNoteMs)
                box.ShowBalloonTip(note->second.caption,
                                   BoxNumberNoteText(largest, note->second.dropped, shown).c_str(), TTI_WARNING);
            else
                BoxNumberNotes().erase(note);
        }
        return int32_t(value);
    }
    rewriting = true;
    box.SetWindowText(shown);
    if (value == 0)
        box.SetSel(0, -1);
    else
        box.SetSel(int(shown.size()), int(shown.size()));
    rewriting = false;
    const bool outside = read.value != value;
    if ((outside || !read.dropped.empty()) && owner) {
        const char* caption = !read.dropped.empty() ? "Digits Only"
                              : read.value > largest ? "Number Too Large"
                                                     : "Number Too Small";
        box.ShowBalloonTip(caption, BoxNumberNoteText(largest, read.dropped, shown).c_str(), TTI_WARNING);
        BoxNumberNotes()[handle] = {read.dropped, caption, now};
    } else {
        BoxNumberNotes().erase(handle);
    }
    return int32_t(value);
}
