// The game's one tooltip: a small layout of its own whose text box follows
// the mouse and shows only after the pointer has rested a second. Panes
// drive it from their hover events: hover begin (18) shows the control's own
// tooltip text at the cursor, hover move (19) follows the cursor, hover end
// (20) hides it. It stays hidden while the end-of-turn overlay covers the
// screen. The application owns the layer and hands it to the panes with
// SetPaneTooltipLayer; without one, hover events show nothing.
#pragma once

#include <cstdint>

#include "gbuiGUIPartition.h"

class gbuiBasicControl;

class TooltipLayer : public gbuiGUIPartition {
public:
    static constexpr const char* kLayout = "Tooltip.uil";
    // Where the layout's font lies, below the game folder.
    static constexpr const char* kFontFolder = "Fonts";
    static constexpr const char* kFontFile = "DejaVuSans.cel";
    static constexpr int32_t kControlId = 5;
    static constexpr float kDelay = 1.0f;
    // Pixels between the text and the box's edges.
    static constexpr int32_t kMarginX = 6;
    static constexpr int32_t kMarginY = 4;
    static constexpr float kWrapWidth = 200.0f;

    TooltipLayer() = default;
    // Hidden before the layout goes.
    ~TooltipLayer() override;

    // Loads the layout from the toolkit's root folder; false without control
    // 5, and every later call then does nothing.
    bool Create();

    // Text, then place, then shown when the wait is over. Cursor positions
    // are in reference-screen pixels.
    virtual void ShowTooltip(float x, float y, const char* text);
    // The same without the wait: a notice the player's own click asked for,
    // gone as a tooltip goes.
    virtual void ShowNotice(float x, float y, const char* text);
    // Fits the box to the text; an empty text hides it.
    void SetText(const char* text);
    // Beside the cursor, kept on screen.
    virtual void SetPosition(float x, float y);
    void Hide() override;
    // The hover of `left` ended: its tooltip goes. One asked for since by
    // the control now under the pointer stays: the panes read their events
    // in turn, so the end of the hover left may come after the start of the
    // one entered in another pane.
    void EndHover(const gbuiBasicControl* left);
    // The wait begins again.
    void RestartTimer();
    // Shown when an end-of-turn overlay is not busy and the wait since the
    // last hide, restart or busy check is over.
    void TryShow();

    // Each frame: a tooltip goes once the pointer has left the control it
    // was asked for over, or what that control opened covers it.
    void Update() override;

    bool IsHidden() const { return m_hidden != 0; }
    gbuiBasicControl* GetTooltipControl() const { return m_pkTooltip; }

private:
    static float Now();
    static bool TurnOverlayBusy();

    // The control under the pointer when the tooltip was asked for (only
    // compared, never followed: it may be gone).
    static const gbuiBasicControl* ControlUnderPointer();

    gbuiBasicControl* m_pkTooltip = nullptr;
    const gbuiBasicControl* m_pkOwner = nullptr;
    bool m_owned = false;
    int32_t m_hidden = 1;
    float m_startTime = 0.0f;
    float m_delay = kDelay;
};

// The layer the panes show; null for none. Not owned. Main thread.
void SetPaneTooltipLayer(TooltipLayer* layer);
TooltipLayer* GetPaneTooltipLayer();
