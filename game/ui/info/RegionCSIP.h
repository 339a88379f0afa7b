// The information pane of a region of the national map (pane 11): its
// levels, population share, cities and map features.
#pragma once

#include <cstdint>
#include <string>

#include "CityCSIP.h"

class Region;

class RegionCSIP : public InfoPaneOn<Region>, public RegionLayoutIds {
public:
    static constexpr int32_t kPaneNumber = 11;
    static constexpr const char* kLayout = "RegionCSIP.uil";
    enum : int32_t { kPlaceCaptionId = 538 };
    RegionCSIP();

protected:
    std::string TargetTooltip() const override { return "Target this region with a Tactic"; }
    void CreateOwn() override;
    void RefreshOwn(GameData& game) override;
    bool OnOwnCommand(const gbuiEvent& event) override;
};
