// The information panes of an alliance (pane 9) and of a building or
// national map feature (pane 10).
#pragma once

#include <cstdint>
#include <string>

#include "InfoPaneFrame.h"

class Building;
class PoliticalOrg;

class AllianceCSIP : public InfoPaneOn<PoliticalOrg> {
public:
    static constexpr int32_t kPaneNumber = 9;
    static constexpr const char* kLayout = "AllianceCSIP.uil";
    enum : int32_t {
        kFrameId = 259,
        kTitleId = 260,
        kTypeId = 262,
        kLeaderId = 264,
        kMembersId = 267,
        kManifestoId = 268,
        kBackId = 269,
        kCloseId = 270,
        kTargetId = 271,
        kForwardId = 272,
        kStatusQuoId = 273,
        kImageId = 647,
        kNotesId = 652,
        kDecisionStyleId = 653,
        kSecurityId = 654,
        kEfficiencyId = 655,
    };

    AllianceCSIP();
    // "Regime" for the government even when the player runs it.
    static const char* TypeText(const PoliticalOrg& org);
    // The scale-51 level of a decision-making style: 1 2 3 4 -> 2 5 8 10, else 0.
    static int32_t DecisionStyleLevel(int32_t style);

protected:
    std::string TargetTooltip() const override { return "Target this alliance with a Tactic"; }
    void CreateOwn() override { EnableListEvents(kMembersId); }
    void RefreshOwn(GameData& game) override;
    bool OnOwnCommand(const gbuiEvent& event) override;
};

class MapFeatureCSIP : public InfoPaneOn<Building> {
public:
    static constexpr int32_t kPaneNumber = 10;
    static constexpr const char* kLayout = "MapFeatureCSIP.uil";
    enum : int32_t {
        kFrameId = 241,
        kTitleId = 242,
        kLocationId = 244,
        kStateId = 247,
        kGroupsId = 251,
        kSignificanceId = 253,
        kBackId = 254,
        kCloseId = 255,
        kTargetId = 256,
        kForwardId = 257,
        kNotesId = 662,
        kImageId = 663,
        kSpareId = 664,
    };

    MapFeatureCSIP();
    // A disrupted building reads "Disrupted" even when destroyed too.
    static const char* StateText(const Building& building);

protected:
    std::string TargetTooltip() const override;
    void CreateOwn() override { EnableListEvents(kGroupsId); }
    void RefreshOwn(GameData& game) override;
    bool OnOwnCommand(const gbuiEvent& event) override;
};
