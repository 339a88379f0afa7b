// The press button: fires (event 1) at once when pressed and again each
// time its event wait time has passed while it is held under the cursor.
// Scroll-bar arrow buttons are built on it.
#pragma once

#include "gbuiBasicControl.h"

class gbuiPressButton : public gbuiBasicControl {
    ZQ_DECLARE_SERIAL(gbuiPressButton)
public:
    static constexpr int kVersion = -23;

    gbuiPressButton() = default;
    gbuiPressButton(int32_t id, BasicControlStyle* style, float x, float y, float w, float h, const char* text,
                    const char* toolTipText)
        : gbuiBasicControl(id, style, x, y, w, h, text, toolTipText)
    {
    }

    // Starts the repeat clock, the base press, then active and event 1.
    void OnLButtonDown(float x, float y, uint32_t keys) override;
    // The base release (event 7, the click over the pressed button), then
    // the mouse-over and the pressed role are given back. The click is the
    // base control's: event 3 or the double click, and no event 1, which
    // the press already gave.
    void OnLButtonUp(float x, float y, uint32_t keys) override;
    // Once more than the event wait time has passed since the last repeat:
    // event 1 when the cursor is over the button; 1 then, else 0.
    int32_t OnLButtonHeld(float x, float y, uint32_t keys) override;
    // The button's keys: Space presses it.
    int32_t OnNavigationKey() override;
    int32_t OnKeyDown(int32_t key, int32_t modifiers) override;
    bool TakesKeys() const override { return true; }
};
