// A whole number typed into a box, read as atoi reads it but without
// overflow: digits past a limit far above any box's range only keep it there.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/mfc/MfcControls.h"

inline long ReadBoxNumber(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long n = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        n = n > 100000 ? n : n * 10 + (text[i] - '0');
    return negative ? -n : n;
}

// The number a box from 0 to `largest` keeps, and the box made to show
// exactly it: an emptied box shows "0" selected, so the digit typed next
// replaces it instead of standing before it; letters are dropped with the
// caret after the number. A number above the box's largest is cut to it,
// with a word to the person when they typed it (`owner` set).
inline int32_t KeepBoxNumber(CEdit& box, long largest, bool& rewriting, CWnd* owner)
{
    const std::string text = box.GetWindowTextString();
    const long typed = ReadBoxNumber(text);
    const long value = std::clamp(typed, 0L, largest);
    const std::string shown = std::to_string(value);
    if (text != shown) {
        rewriting = true;
        box.SetWindowText(shown);
        if (value == 0)
            box.SetSel(0, -1);
        else
            box.SetSel(int(shown.size()), int(shown.size()));
        rewriting = false;
        if (typed > largest && owner) {
            // Over the dialog, not the page that holds the box.
            while ((owner->GetStyle() & WS_CHILD) && owner->GetParent())
                owner = owner->GetParent();
            const std::string message = "This box takes numbers from 0 to " + shown + "; " + shown + " is kept.";
            owner->MessageBox(message.c_str(), "Number Too Large", MB_ICONEXCLAMATION | MB_OK);
        }
    }
    return int32_t(value);
}
