// The five-band gauge beside the editor's 0-to-10 sliders: an owner-drawn
// button (ScaleGauge.cpp).
#pragma once

#include <string>

#include "platform/mfc/MfcControls.h"

class CScaleGauge : public CButton {
public:
    CScaleGauge() = default;
    DECLARE_MESSAGE_MAP()

    // Bands from the bottom: a = 1.5 x, then three of b = 3 x, the top band
    // taking the rest (x = height / 12). Labels sit at each band's top left,
    // in both states; disabled, the whole gauge is one grey rectangle.
    void DrawItem(DRAWITEMSTRUCT* item) override;

    // The labels of bands 0 to 4, used when the label row is -1.
    std::string m_labels[5];
    // A row of the policy level texts (its five entries, band 0 first), or -1.
    int m_labelRow = 0;

    // The label drawn in a band.
    std::string Label(int band) const;
};
