/*
 * Registers a maker for the in-game root's estimate slot that builds a StrategicEstimateView, and
 * finds that view again through the root.
 */
#include "StrategicEstimateView.h"
#include "InGameRoot.h"
namespace {
GameView* MakeStubView() { return new StrategicEstimateView(); }
const bool g_stubView = [] { InGameRoot::SetViewMaker(InGameRoot::kEstimateView, MakeStubView); return true; }();
}
StrategicEstimateView* GetStrategicEstimateView()
{
    (void)g_stubView;
    InGameRoot* root = InGameRoot::Get();
    return root ? dynamic_cast<StrategicEstimateView*>(root->GetViewAt(InGameRoot::kEstimateView)) : nullptr;
}
