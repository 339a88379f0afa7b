// Page A of section II: the scenario's goals and the player's vision.
#pragma once

#include "SE2Page.h"

class SE2A_Goals_Vision : public SE2Page {
public:
    static constexpr int32_t kPaneNumber = 58;
    static constexpr const char* kLayout = "SE2A_Goals_Vision.uil";
    enum : int32_t { kPanelId = 277, kGoalsId = 278, kVisionId = 282 };

    SE2A_Goals_Vision() : SE2Page(kPanelId, kLayout) {}
    bool CreateLayout() override;
    bool OnCommand(const gbuiEvent& event) override;

protected:
    void ShowPage() override;
};
