// The name rules of the actor dialogs' Add and of their requests.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/mfc/MfcControls.h"

namespace actor_names {

inline std::string Trimmed(const std::string& text)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t first = 0, last = text.size();
    while (first < last && blank(text[first]))
        ++first;
    while (last > first && blank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

inline bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The list item whose text is exactly the name, or -1: a prefix or another
// letter case selects nothing.
inline int ItemNamed(const CListBox& list, const std::string& name)
{
    for (int i = 0; i < list.GetCount(); ++i) {
        std::string text;
        list.GetText(i, text);
        if (text == name)
            return i;
    }
    return -1;
}

// The first item whose text equals the name in any letter case, or -1.
inline int ItemNamedInAnyCase(const CListBox& list, const std::string& name)
{
    for (int i = 0; i < list.GetCount(); ++i) {
        std::string text;
        list.GetText(i, text);
        if (SameIgnoringCase(text, name))
            return i;
    }
    return -1;
}

// The first item left without a name (its name box cleared), or -1.
inline int FirstNamelessItem(const CListBox& list)
{
    for (int i = 0; i < list.GetCount(); ++i) {
        std::string text;
        list.GetText(i, text);
        if (Trimmed(text).empty())
            return i;
    }
    return -1;
}

// At OK: an item left without a name would be saved so and lost on the
// next opening. The first is selected, shown by `show` and told of; true
// when there was one.
template <class Show>
bool RefuseNameless(CWnd& dialog, CListBox& list, Show show, const char* message, const char* caption)
{
    const int nameless = FirstNamelessItem(list);
    if (nameless < 0)
        return false;
    list.SetCurSel(nameless);
    show();
    dialog.MessageBox(message, caption, MB_ICONEXCLAMATION | MB_OK);
    return true;
}

}  // namespace actor_names
