// The strategic estimate as the in-game root's view 3: entering it shows the
// section control with the page the player saw last. The pages belong to the
// pane host, so the view holds no pane and never becomes the current view.
#pragma once

#include "ScreenPart.h"

class StrategicEstimateView : public GameView {
public:
    // Shows pane 49's remembered page and hides the tooltip; always false
    // (the base's answer for a view without panes).
    bool CreatePanes() override;
};

// The in-game root's estimate view; null outside a game or while view 3 is
// another class. The estimate's panes act only while it exists.
StrategicEstimateView* GetStrategicEstimateView();
