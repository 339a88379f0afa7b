/*
 * Registers the maker for the estimate's slot in the in-game root and restores the estimate's page
 * when the view's panes are created. The remembered page lives in the section control, not in this
 * view.
 */
#include "StrategicEstimateView.h"

#include "InGameRoot.h"
#include "PaneHost.h"
#include "SEControlLayout.h"
#include "TooltipLayer.h"

namespace {

GameView* MakeStrategicEstimateView() { return new StrategicEstimateView(); }

const bool g_estimateViewRegistered = [] {
    InGameRoot::SetViewMaker(InGameRoot::kEstimateView, MakeStrategicEstimateView);
    return true;
}();

}  // namespace

StrategicEstimateView* GetStrategicEstimateView()
{
    InGameRoot* root = InGameRoot::Get();
    return root ? dynamic_cast<StrategicEstimateView*>(root->GetViewAt(InGameRoot::kEstimateView)) : nullptr;
}

bool StrategicEstimateView::CreatePanes()
{
    (void)g_estimateViewRegistered;
    PaneHostScreen* host = CurrentPaneHost();
    if (!host)
        return false;
    if (auto* control = dynamic_cast<SEControlLayout*>(host->GetPaneByNumber(SEControlLayout::kPaneNumber))) {
        // Handing the control its own stored pair redraws the buttons and shows the page again
        // without changing the selection.
        control->ShowSection(control->GetSection(), control->GetTab());
        if (TooltipLayer* tooltip = GetPaneTooltipLayer())
            tooltip->Hide();
    }
    return GameView::CreatePanes();
}
