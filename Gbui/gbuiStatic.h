// The inert label or picture: never hit by the mouse, never active, never
// in the tab order, and raising no input events. Flags 0x6400 are kept set
// whatever the style says.
#pragma once

#include "gbuiBasicControl.h"

constexpr uint32_t GBUI_STATIC_FLAGS = GBUI_CTRL_NO_TAB | GBUI_CTRL_NO_HIT | GBUI_CTRL_NO_ACTIVATE;

class gbuiStatic : public gbuiBasicControl {
    ZQ_DECLARE_SERIAL(gbuiStatic)
public:
    static constexpr int kVersion = -23;

    gbuiStatic() { m_flags |= GBUI_STATIC_FLAGS; }
    // No tooltip; the hotspot starts empty, whatever the centring flags.
    gbuiStatic(int32_t id, BasicControlStyle* style, float x, float y, float w, float h, const char* text);

    // A null style is ignored.
    void SetStyle(BasicControlStyle* style) override;

    void OnDefaultAction() override {}
    void OnMouseOverGained() override {}
    void OnMouseOverLost() override {}
    void OnActivated() override {}
    void OnDeactivated() override {}
    void OnFocusGained() override {}
    void OnFocusLost() override {}
    // The pointer's coming, moving and going are reported as any control's,
    // when the layout asks for them: a text that explains itself in a
    // tooltip must hear the pointer over it.
    void OnMouseMove(float, float, uint32_t) override {}
    void OnLButtonDown(float, float, uint32_t) override {}
    void OnLButtonUp(float, float, uint32_t) override {}
    void OnLButtonClick(float, float, uint32_t) override {}
    void OnLButtonDoubleClick(float, float, uint32_t) override {}
    int32_t OnLButtonHeld(float, float, uint32_t) override { return 1; }
    void OnRButtonDown(float, float, uint32_t) override {}
    void OnRButtonUp(float, float, uint32_t) override {}
    void OnRButtonHeld(float, float, uint32_t) override {}
    void OnRButtonClick(float, float, uint32_t) override {}
    void OnRButtonDoubleClick(float, float, uint32_t) override {}
    void OnMButtonDown(float, float, uint32_t) override {}
    void OnMButtonUp(float, float, uint32_t) override {}
    void OnMButtonHeld(float, float, uint32_t) override {}
    void OnMButtonClick(float, float, uint32_t) override {}
    void OnMButtonDoubleClick(float, float, uint32_t) override {}
    void OnMouseWheel(float) override {}
    int32_t OnNavigationKey() override { return 0; }
    int32_t OnKeyDown(int32_t, int32_t) override { return 0; }
    int32_t OnKeyUp(int32_t, int32_t) override { return 0; }
    int32_t OnChar(int32_t, int32_t) override { return 0; }
};
