/*
 * Converts line ends both ways between a string and a control's text.
 */
#include "editor/controls/MultilineText.h"

#include "platform/mfc/MfcWnd.h"

void SetMultilineText(CWnd* control, const std::string& text)
{
    if (!control)
        return;
    std::string shown;
    // Leaves room for a newline in every eighth character; with more, the string grows.
    shown.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        if (c == '\n')
            shown += '\r';
        shown += c;
    }
    control->SetWindowText(shown);
}

void GetMultilineText(CWnd* control, std::string& text)
{
    text.clear();
    if (!control)
        return;
    std::string shown;
    control->GetWindowText(shown);
    text.reserve(shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        // Drops only the "\r" right before "\n", so "a\r\nb", shown as "a\r\r\nb", reads back
        // unchanged.
        if (shown[i] == '\r' && i + 1 < shown.size() && shown[i + 1] == '\n')
            continue;
        text += shown[i];
    }
}
