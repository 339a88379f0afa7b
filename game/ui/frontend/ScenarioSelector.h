// The scenario selector: the scenarios found under "Scenarios", the selected
// one's description and picture, five difficulties, and the start through
// the loading screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GameScreens.h"
#include "NiPointer.h"
#include "ScreenPart.h"

class GameDataHeader;
class NiTexture;
class gbuiBasicControl;

class ScenarioSelectorPane : public GamePane {
public:
    static constexpr const char* kLayout = "LayoutScenarioSelector.uil";
    static constexpr const char* kTextTable = "WrappersText.csv";
    static constexpr const char* kPictureName = "Scenario Picture.bmp";
    // Why Start is greyed.
    static constexpr const char* kNoScenarios = "No scenario was found to start.";
    static constexpr const char* kChooseAScenario = "Choose a scenario in the list first.";
    static constexpr int32_t kListId = 47;
    static constexpr int32_t kDescriptionPanelId = 49;
    static constexpr int32_t kDescriptionId = 51;
    static constexpr int32_t kBackId = 58;
    static constexpr int32_t kStartId = 59;
    static constexpr int32_t kPictureId = 61;
    static constexpr int32_t kSliderId = 139;
    static constexpr int32_t kThumbStyleId = 144;
    // The picture's part of its control, in pixels.
    static constexpr float kPictureWidth = 227.0f;
    static constexpr float kPictureHeight = 172.0f;

    ScenarioSelectorPane();
    ~ScenarioSelectorPane() override;

    // The list of scenarios (only with a game state), the difficulty
    // slider, the details of the first entry.
    bool CreateLayout() override;
    void HideAndDelete() override;
    bool OnCommand(const gbuiEvent& event) override;

    // The selected entry's description and picture; the start button
    // enabled only with an entry.
    void ShowDetails();
    // Through the loading screen; false without a selection or when the
    // loading screen could not start.
    bool StartSelected();

    // "Very Easy" .. "Brutal" for 0..4; null otherwise.
    static const char* DifficultyText(int32_t whole);

    int32_t GetSelectedIndex() const { return m_selected; }
    const std::vector<std::string>& GetPaths() const { return m_paths; }
    const std::vector<std::unique_ptr<GameDataHeader>>& GetHeaders() const { return m_headers; }
    const std::string& GetPicturePath() const { return m_picturePath; }

private:
    void ReadScenarios();
    // The picture's drawn size as a share of its own (1, or less where the
    // description panel would cover its bottom).
    float PictureScale(const gbuiBasicControl& picture);

    int32_t m_selected = -1;
    gbuiBasicControl* m_pkStart = nullptr;
    gbuiBasicControl* m_pkSlider = nullptr;
    std::vector<std::string> m_paths;
    std::vector<std::unique_ptr<GameDataHeader>> m_headers;
    NiPointer<NiTexture> m_spPicture;
    std::string m_picturePath;
};

class ScenarioSelectorScreen : public FrontEndScreen {
public:
    ScenarioSelectorScreen() : FrontEndScreen(new ScenarioSelectorPane()) {}
    ScenarioSelectorPane* GetSelectorPane() const { return static_cast<ScenarioSelectorPane*>(GetPane()); }
};
