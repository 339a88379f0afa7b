// An owner-drawn button showing several 0..10 values at once as stacked
// bands, each with its level word (ScaleBandButton.cpp).
#pragma once

#include <cstdint>

#include "platform/mfc/MfcControls.h"

class CScaleBandButton : public CButton {
public:
    // Band 0 at the bottom, each of the rectangle's height / N (rounded),
    // the top band taking the rest; black lines on the top edges of all
    // but the top band. Disabled: one grey rectangle. A value outside 0..10
    // leaves its band unpainted; a band count outside 2..10 draws one grey
    // rectangle.
    void DrawItem(DRAWITEMSTRUCT* item) override;

    int32_t m_nBands = 2;
    int32_t m_values[10] = {};
};
