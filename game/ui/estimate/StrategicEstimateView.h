#pragma once
#include "ScreenPart.h"
class StrategicEstimateView : public GameView {
public:
    bool CreatePanes() override { return GameView::CreatePanes(); }
};
StrategicEstimateView* GetStrategicEstimateView();
