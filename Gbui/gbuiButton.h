// The push button: pressed by the left button, Space, or Return as its
// root's default child, and then performs its action (event 1).
#pragma once

#include <functional>

#include "gbuiBasicControl.h"

class gbuiButton : public gbuiBasicControl {
    ZQ_DECLARE_SERIAL(gbuiButton)
public:
    static constexpr int kVersion = -23;

    gbuiButton() = default;
    gbuiButton(int32_t id, BasicControlStyle* style, float x, float y, float w, float h, const char* text,
               const char* toolTipText)
        : gbuiBasicControl(id, style, x, y, w, h, text, toolTipText)
    {
    }

    int32_t GetDefaultEventSoundMode(int32_t event) const override;
    void OnLButtonDown(float x, float y, uint32_t keys) override;
    void OnLButtonUp(float x, float y, uint32_t keys) override;
    // A click performs the action; the second click of a double click does not.
    void OnLButtonClick(float x, float y, uint32_t keys) override;
    int32_t OnNavigationKey() override;
    int32_t OnKeyDown(int32_t key, int32_t modifiers) override;
    bool TakesKeys() const override { return true; }

    // The press shared with controls that are pressed like a button: to the
    // front, event 6, mouse-over, active, left-pressed, focus with 0x10000.
    static void PressLikeButton(gbuiBasicControl& control);
    // The keys of any control pressed like a button: the base control's
    // handling of the key (polled, or a window key), then Space runs `act`;
    // 1 when handled.
    static int32_t ButtonKeys(gbuiBasicControl& control, int32_t key, int32_t modifiers, bool polled,
                              const std::function<void()>& act);

protected:
    // Records the click; true when it was the second of a double click
    // (event 4 enabled), whose handler has then run.
    bool TakeClick(float x, float y, uint32_t keys);
    // ButtonKeys with one of this button's own actions.
    int32_t SpaceKeys(int32_t key, int32_t modifiers, bool polled, void (gbuiButton::*act)());
    void DefaultAction();
};
