// The editor's two owner-drawn push buttons: a bold caption, and a fill of
// the owner's colour (EditorButtons.cpp). Both need BS_OWNERDRAW.
#pragma once

#include "platform/mfc/MfcControls.h"

class CBoldButton : public CButton {
public:
    ~CBoldButton() override;
    // A push frame (pushed while selected), the caption centred on one line
    // in a weight-700 copy of the button's font; grey (150, 150, 150) when
    // disabled, else the context's text colour.
    void DrawItem(LPDRAWITEMSTRUCT item) override;
};

class CColorButton : public CButton {
public:
    ~CColorButton() override;
    // A push frame covered by the fill colour while enabled (a disabled
    // button shows the frame alone), then the caption centred on one line
    // over it, background left as it is.
    void DrawItem(LPDRAWITEMSTRUCT item) override;

    // The owner may change it before the button is drawn.
    COLORREF m_color = RGB(255, 255, 255);
};
