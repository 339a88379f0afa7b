// The check box: a button that keeps a ticked state (the selected state
// bit, so the style's look shows the tick). Each click, Space key and
// polled Space toggles it and performs the action.
#pragma once

#include "gbuiButton.h"

class gbuiCheckbox : public gbuiButton {
    ZQ_DECLARE_SERIAL(gbuiCheckbox)
public:
    static constexpr int kVersion = -23;

    gbuiCheckbox() = default;
    gbuiCheckbox(int32_t id, BasicControlStyle* style, float x, float y, float w, float h, const char* text,
                 const char* toolTipText)
        : gbuiButton(id, style, x, y, w, h, text, toolTipText)
    {
    }

    bool IsTicked() const { return (m_state & GBUI_STATE_SELECTED) != 0; }
    // Flips the tick, then the action.
    void Toggle();

    // The second click of a double click toggles nothing.
    void OnLButtonClick(float x, float y, uint32_t keys) override;
    int32_t OnNavigationKey() override;
    int32_t OnKeyDown(int32_t key, int32_t modifiers) override;
};
