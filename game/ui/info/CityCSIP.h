// The information panes of a neighbourhood (pane 12) and of a city (pane
// 13), both on the region pane's layout. A city's figures come from its
// neighbourhoods: the largest one's levels and the population-weighted
// economic well-being.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "InfoPaneFrame.h"

class CityData;
class Neighborhood;

// The controls of "RegionCSIP.uil" the three region-like panes share.
struct RegionLayoutIds {
    enum : int32_t {
        kFrameId = 511,
        kTitleId = 512,
        kBackId = 513,
        kCloseId = 514,
        kTargetId = 515,
        kForwardId = 516,
        kListCaptionId = 517,
        kListId = 519,
        kRegimeSupportId = 521,
        kMovementSupportId = 523,
        kWellBeingId = 527,
        kPopulationId = 531,
        kFearId = 533,
        kEnthusiasmId = 535,
        kPlaceId = 539,
        kNotesId = 541,
        kCulturalId = 544,
    };
};

class NeighborhoodCSIP : public InfoPaneOn<Neighborhood>, public RegionLayoutIds {
public:
    static constexpr int32_t kPaneNumber = 12;
    static constexpr const char* kLayout = "RegionCSIP.uil";
    NeighborhoodCSIP();

protected:
    std::string TargetTooltip() const override { return "Target this neighborhood with a Tactic"; }
    void CreateOwn() override;
    void RefreshOwn(GameData& game) override;
    bool OnOwnCommand(const gbuiEvent& event) override;
};

class CityCSIP : public InfoPaneOn<CityData>, public RegionLayoutIds {
public:
    static constexpr int32_t kPaneNumber = 13;
    static constexpr const char* kLayout = "RegionCSIP.uil";
    CityCSIP();

    // The city's neighbourhoods in the game's order.
    static std::vector<Neighborhood*> Gather(const GameData& game, const std::string& city);
    // The greatest share, the earliest on ties; null when no share is above 0.
    static Neighborhood* Largest(const std::vector<Neighborhood*>& parts);
    // The five lines of the cultural pop-up: ethnicity, religion, gender,
    // age group, misc.
    static std::vector<std::string> CulturalLines(const GameData& game, const std::vector<Neighborhood*>& parts);

protected:
    std::string TargetTooltip() const override { return "Target this city with a Tactic"; }
    void CreateOwn() override;
    void RefreshOwn(GameData& game) override;
    bool OnOwnCommand(const gbuiEvent& event) override;
};
