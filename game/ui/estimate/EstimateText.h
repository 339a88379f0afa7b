// Word-wrapping a text of the estimate pages inside a box.
#pragma once

#include "gbuiBasicControl.h"
#include "gbuiStyles.h"

// The wrap width that keeps the text, drawn at its style's inset, inside a
// box of `boxWidth`: the inset is left free on both sides.
inline float EstimateWrapWidth(const gbuiBasicControl& text, float boxWidth)
{
    const StringStyle* style = text.m_style ? text.m_style->m_stringStyle : nullptr;
    const float inset = style ? style->m_textOffsetX : 0.0f;
    return boxWidth - 2.0f * inset;
}
