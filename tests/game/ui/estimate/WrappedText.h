// Checks that a control's text is wrapped inside a box of the given width
// (screen units, from the control's left edge): the text is laid out in
// screen units, no line reaches past the box from where it is drawn, at least
// one line was wrapped, and every line that wrapping started begins a word.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "FontTextLayout.h"
#include "gbuiBasicControl.h"
#include "gbuiString2D.h"

inline testing::AssertionResult TextWrapsInside(const gbuiBasicControl& control, float boxWidth)
{
    NiPointer<gbuiString2D> drawn = control.GetTextDrawable();
    if (!drawn || !drawn->m_pLayout)
        return testing::AssertionFailure() << "no text laid out";
    if (!drawn->IsRelative())
        return testing::AssertionFailure() << "the text is not laid out in screen units";
    float sx = 0.0f, sy = 0.0f;
    drawn->Scales(sx, sy);
    const float left = drawn->m_position.x;
    const std::string text = control.GetText() ? control.GetText() : "";
    size_t wrapped = 0;
    for (const auto& line : drawn->m_pLayout->m_kLines) {
        // A line's width leaves out the spaces it ends on.
        if (left + line->m_fWidth * sx > boxWidth)
            return testing::AssertionFailure() << "a line " << line->m_fWidth * sx << " wide at " << left
                                               << " in a box " << boxWidth;
        if (!line->m_bContinuation)
            continue;
        ++wrapped;
        const size_t at = static_cast<size_t>(line->m_iFirstIndex);
        if (at == 0 || at > text.size() || (text[at - 1] != ' ' && text[at] != ' '))
            return testing::AssertionFailure() << "a word is cut at " << at << ": \"" << text.substr(at) << "\"";
    }
    if (wrapped == 0)
        return testing::AssertionFailure() << "no line was wrapped";
    return testing::AssertionSuccess();
}
