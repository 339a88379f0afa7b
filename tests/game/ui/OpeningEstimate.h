// A new game opens on the strategic estimate, which covers the HUD: tests
// that play on the city view close it first, as the player's X does.
#pragma once

#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "PaneHost.h"
#include "gbuiEvent.h"

inline bool CloseOpeningEstimate(fakes::HeadlessGame& game)
{
    constexpr int32_t kEstimatePane = 49;
    constexpr int32_t kEstimateCloseId = 135;
    InGameRoot* root = InGameRoot::Get();
    GamePane* estimate = root && root->GetPaneHost() ? root->GetPaneHost()->GetPaneByNumber(kEstimatePane) : nullptr;
    if (!estimate)
        return false;
    gbuiEvent close;
    close.m_code = 1;
    close.m_controlId = kEstimateCloseId;
    estimate->OnCommand(close);
    game.Frames(2);
    return root->GetCurrentViewIndex() >= 0;
}
