// The strategic estimate's background page (pane 50): the scenario's
// background story as one scrolling text, with links to the victory
// conditions, the manifesto and the demographics.
#pragma once

#include <cstdint>
#include <string>

#include "ScreenPart.h"

class Scenario;

class SE1A_Background : public GamePane {
public:
    static constexpr int32_t kPaneNumber = 50;
    static constexpr const char* kLayout = "SE1A_Background.uil";
    static constexpr const char* kBackgroundFile = "Background.txt";
    enum : int32_t {
        kPanelId = 136,
        kScrollId = 140,
        kTextId = 141,
        kVictoryLinkId = 143,
        kManifestoLinkId = 144,
        kDemographicsLinkId = 147,
    };

    bool CreateLayout() override;
    void OnLayoutShown() override { ShowPage(); }
    void ShowPage();
    bool OnCommand(const gbuiEvent& event) override;

    // The scenario's background: its own once set, else "Background.txt" of
    // the scenario folder (a data path under the data folder), read once and
    // kept in the scenario. False when there is neither.
    static bool LoadBackground(Scenario& scenario, const std::string& scenarioFolder);
};
