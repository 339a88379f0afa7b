/*
 * Shows one region of the national map in an information pane: its support, well-being, enthusiasm
 * and fear gauges, its population share and a list of places. A static initialiser registers the
 * maker with the pane host, so the pane is built from its number. RefreshOwn reads the subject
 * without testing it, so it has to be set before a refresh, whereas OnOwnCommand tests it itself.
 */
#include "RegionCSIP.h"

#include <vector>

#include "GameData.h"
#include "NationalMapFeature.h"
#include "Neighborhood.h"
#include "Scenario.h"
#include "gbuiBasicControl.h"
#include "gbuiEvent.h"

namespace {

GamePane* MakeRegionCSIP(const PaneTableEntry&) { return new RegionCSIP(); }

const bool g_regionCSIPRegistered = [] {
    PaneHostScreen::SetPaneMaker(RegionCSIP::kPaneNumber, MakeRegionCSIP);
    return true;
}();

constexpr InfoPaneFrame::Roles kRegionRoles = {
    RegionLayoutIds::kFrameId, RegionLayoutIds::kTitleId,  RegionLayoutIds::kBackId,  RegionLayoutIds::kForwardId,
    RegionLayoutIds::kCloseId, RegionLayoutIds::kTargetId, RegionLayoutIds::kNotesId,
};

}  // namespace

RegionCSIP::RegionCSIP() : InfoPaneOn<Region>(kPaneNumber, kLayout, kRegionRoles, TargetSlot::Region, 6)
{
    (void)g_regionCSIPRegistered;
}

void RegionCSIP::CreateOwn()
{
    // The layout's caption names the neighbourhood pane's buildings; a
    // region lists its cities and map features.
    SetText(kListCaptionId, "Cities and Features");
    EnableListEvents(kListId);
}

void RegionCSIP::RefreshOwn(GameData& game)
{
    const Region& r = *subject;
    for (int32_t id : {static_cast<int32_t>(kPlaceId), static_cast<int32_t>(kPlaceCaptionId)}) {
        if (gbuiBasicControl* control = ControlById(id))
            control->Hide(false);
    }
    SetLabelledGauge(ControlById(kRegimeSupportId), 46, r.GetSupport(game.RegimeName));
    SetLabelledGauge(ControlById(kMovementSupportId), 46, r.GetSupport(game.MovementName));
    SetLabelledGauge(ControlById(kWellBeingId), 34, r.EconomicWellBeing);
    SetLabelledGauge(ControlById(kEnthusiasmId), 49, r.Enthusiasm);
    SetLabelledGauge(ControlById(kFearId), 46, r.Fear);
    // The value is printed unscaled, so it must already be a percentage: 12.34 reads as 12.3%.
    if (gbuiBasicControl* share = ControlById(kPopulationId))
        share->SetTextFormat("Percent of Total Population: %3.1f%%", static_cast<double>(r.PercentOfPopulation));
    std::vector<std::string> names;
    // A city belongs to the region when its Location string equals the region's name exactly.
    // Cities are added before the map features, and the list keeps that order.
    for (const CityData* city : game.Cities) {
        if (city && city->Location == r.Name)
            names.push_back(city->Name);
    }
    for (const NationalInteractiveMapFeature* feature : r.MapFeatures) {
        if (feature)
            names.push_back(feature->Name);
    }
    FillNameList(kListId, names);
}

bool RegionCSIP::OnOwnCommand(const gbuiEvent& event)
{
    // List events are offered first; an event that neither test claims returns false, which leaves
    // it to the caller.
    if (OpenListed(event, kListId))
        return true;
    if (event.m_code == 1 && event.m_controlId == kCulturalId && subject) {
        PlayClick();
        OpenCulturalAttributes(subject->CulturalLabelIndices,
                               CulturalLines{"No predominant ethnicity", "No predominant religion",
                                             "No predominant age group", "No predominant gender"},
                               true);
        return true;
    }
    return false;
}
