// The radio button: a button that stays selected once chosen and clears
// the selected state of every other child of its parent control, whatever
// their class (the group is the parent's child list).
#pragma once

#include "gbuiButton.h"

class gbuiRadioButton : public gbuiButton {
    ZQ_DECLARE_SERIAL(gbuiRadioButton)
public:
    static constexpr int kVersion = -23;

    gbuiRadioButton() = default;
    gbuiRadioButton(int32_t id, BasicControlStyle* style, float x, float y, float w, float h, const char* text,
                    const char* toolTipText)
        : gbuiButton(id, style, x, y, w, h, text, toolTipText)
    {
    }

    bool IsSelected() const { return (m_state & GBUI_STATE_SELECTED) != 0; }
    // Clears the group (when there is a parent), then selects itself.
    void Select();
    // Every child of `parent`, in order, loses the selected state.
    static void ClearGroup(gbuiBasicControl& parent);

    // Choosing an unselected radio button selects it and performs the
    // action; a click posts no event 3.
    void OnLButtonClick(float x, float y, uint32_t keys) override;
    // Space chooses an unselected radio button; on a selected one it is not
    // handled.
    int32_t OnNavigationKey() override;
    int32_t OnKeyDown(int32_t key, int32_t modifiers) override;

private:
    // 1 when it chose the button.
    int32_t Choose();
};
