// The plain container: the base control whose left-button release gives up
// the mouse-over it may have taken, so it and its derived controls are
// pressed and clicked like a button.
#pragma once

#include "gbuiBasicControl.h"

class gbuiPanel : public gbuiBasicControl {
    ZQ_DECLARE_SERIAL(gbuiPanel)
public:
    static constexpr int kVersion = -23;

    gbuiPanel() = default;
    gbuiPanel(int32_t id, BasicControlStyle* style, float x, float y, float w, float h, const char* text,
              const char* toolTipText)
        : gbuiBasicControl(id, style, x, y, w, h, text, toolTipText)
    {
    }

    void OnLButtonUp(float x, float y, uint32_t keys) override;

    // The release shared with the button and the panel's derived classes:
    // event 7, the mouse-over given back, then the click when the release
    // is on the control that was pressed.
    static void ReleaseThenClick(gbuiBasicControl& control, float x, float y, uint32_t keys);
};
