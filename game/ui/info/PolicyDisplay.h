// The policy display (pane 24): the policies of one subject (an alliance's
// manifesto, the status quo, a character's or a group's preferences) as
// names with the subject's level gauge, in a key-policy view and seven
// category views whose tabs take the colour of the category's mean level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "NiPoint3.h"
#include "ScreenPart.h"

class BasicControlStyle;
class gbuiAutoScrollPanel;
class gbuiBasicControl;

class PolicyDisplay : public PopupPane {
public:
    static constexpr int32_t kPaneNumber = 24;
    static constexpr const char* kLayout = "PolicyDisplay.uil";
    static constexpr int32_t kNumPolicies = 37;
    // Why the key policies' tab is greyed: its view is the one on show.
    static constexpr const char* kKeyShown = "The key policies are already shown.";
    enum : int32_t {
        kTabsPanelId = 284,
        kSelectedTabPanelId = 286,
        kWidthId = 287,
        kFirstTabId = 288,
        kLastTabId = 294,
        kPreviousId = 295,
        kCloseId = 296,
        kKeyViewId = 297,
        kNextId = 298,
        kHeadingId = 300,
        kSubheadingId = 302,
        kScrollPanelId = 303,
        kNameStyleId = 89,
        kLevelStyleId = 75,
        kFirstNameRowId = 23000,
        kFirstLevelRowId = 25000,
    };

    ~PolicyDisplay() override;
    bool CreateLayout() override;
    void OnLayoutShown() override { Refresh(); }
    void Refresh();
    bool OnCommand(const gbuiEvent& event) override;
    int32_t EscapeControlId() const override { return kCloseId; }

    void ShowKeyPolicies();
    // Views 1..7.
    void ShowCategory(int32_t view);
    // 1..7 a category, anything else the key policies.
    void ShowView(int32_t view);
    // The name and level rows of one policy at y; the next row's y.
    float AddPolicyRow(int32_t policy, float y);
    void DeleteRows();

    // The band colour of a 0..10 level (clamped).
    static NiColorA GetLevelColour(int32_t level);
    // The category code a view lists and its heading; 0 and "" outside 1..7.
    static int32_t ViewCategory(int32_t view);
    static const char* ViewHeading(int32_t view);
    // The integer mean level of the included policies of a category (0 for none).
    int32_t CategoryAverage(int32_t category) const;

    // Written by the opener; the four inputs point into the model.
    std::string title;
    std::string subtitle;
    const std::vector<int32_t>* policyLevels = nullptr;
    const std::vector<uint8_t>* keyPolicies = nullptr;
    const std::vector<int32_t>* policyIncluded = nullptr;
    const std::vector<int32_t>* policyCategory = nullptr;

    int32_t currentView = 0;
    BasicControlStyle* nameStyle = nullptr;
    BasicControlStyle* levelStyle = nullptr;
    gbuiAutoScrollPanel* scrollPanel = nullptr;
    std::vector<gbuiBasicControl*> nameRows;
    std::vector<gbuiBasicControl*> levelRows;

private:
    // Entry i of a borrowed input, or -1 when it has none.
    static int32_t Entry(const std::vector<int32_t>* values, int32_t i);
    bool IsListed(int32_t policy, int32_t category) const;
    void BeginRows();
    void EndRows(float y);
    bool m_stylesLooked = false;
};
