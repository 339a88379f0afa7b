// The one tooltip the panes show: hover begin (18) shows the control's own
// tooltip text at the cursor, hover move (19) follows the cursor, hover end
// (20) hides it. The application owns the layer and hands it to the panes
// with SetPaneTooltipLayer; without one, hover events show nothing.
#pragma once

class TooltipLayer {
public:
    virtual ~TooltipLayer() = default;
    // Cursor positions are in reference-screen pixels.
    virtual void ShowTooltip(float x, float y, const char* text) = 0;
    virtual void SetPosition(float x, float y) = 0;
    virtual void Hide() = 0;
};

// The layer the panes show; null for none. Not owned. Main thread.
void SetPaneTooltipLayer(TooltipLayer* layer);
TooltipLayer* GetPaneTooltipLayer();
