// A national-map feature's game-state side and its registration.
#include "NationalMapFeature.h"

#include <new>

#include "GameData.h"
#include "InteractiveMapFeature.h"
#include "Neighborhood.h"

// Saved with the building's serializer and the building's version object.
const ZQClassInfo NationalInteractiveMapFeature::s_classInfo = {
    "NationalInteractiveMapFeature", static_cast<int32_t>(sizeof(NationalInteractiveMapFeature)), "Building"};

// Returns null instead of throwing when memory runs out.
ZQSerializeBase* NationalInteractiveMapFeature::Create() { return new (std::nothrow) NationalInteractiveMapFeature(); }

static RegisterSerializableClass s_zqRegister_NationalInteractiveMapFeature(
    "NationalInteractiveMapFeature", &NationalInteractiveMapFeature::Create, &NationalInteractiveMapFeature::s_classInfo,
    &Building::s_version);

NationalInteractiveMapFeature::NationalInteractiveMapFeature()
{
    nationalMapIMF = nullptr;
    IsIndirectlyDisrupted = false;
    my_GameData = nullptr;
}

NationalInteractiveMapFeature::~NationalInteractiveMapFeature() = default;

// The first cause wins: on a feature already disrupted or destroyed the call changes nothing, so
// the earlier date and alliance stay.
void NationalInteractiveMapFeature::SetDisrupted(int32_t date, PoliticalOrg* alliance)
{
    if (IsDisrupted || IsDestroyed)
        return;
    DisruptionStartDate = date;
    IsDisrupted = true;
    DisruptingAlliance = alliance;
    if (nationalMapIMF)
        nationalMapIMF->m_disruptedBy = alliance;
}

// Unlike SetDisrupted, this also acts on a disrupted feature and replaces its date and alliance
// with those of the destruction. IsDisrupted keeps its value.
void NationalInteractiveMapFeature::Destroy(int32_t date, PoliticalOrg* alliance)
{
    if (IsDestroyed)
        return;
    IsDestroyed = true;
    DisruptionStartDate = date;
    DisruptingAlliance = alliance;
    ApplyDestructionEffects(alliance);
    if (nationalMapIMF) {
        nationalMapIMF->m_destroyed = true;
        nationalMapIMF->m_disruptedBy = alliance;
    }
}

void NationalInteractiveMapFeature::ClearDisruption()
{
    IsDisrupted = false;
    // After destruction the date and alliance describe the destruction, so only the flag above is
    // dropped; the rest stays until Repair.
    if (IsDestroyed)
        return;
    DisruptionStartDate = 0;
    DisruptingAlliance = nullptr;
    if (nationalMapIMF)
        nationalMapIMF->m_disruptedBy = nullptr;
}

void NationalInteractiveMapFeature::Repair()
{
    // Puts back the stored original value, whatever EconomicSig has become since.
    EconomicSig = OriginalEconomicSig;
    IsDestroyed = false;
    DisruptionStartDate = 0;
    DisruptingAlliance = nullptr;
    if (nationalMapIMF) {
        nationalMapIMF->m_destroyed = false;
        nationalMapIMF->m_disruptedBy = nullptr;
    }
}

// Callers holding only a Building reach the region through this override; null when no region
// matches.
Neighborhood* NationalInteractiveMapFeature::GetNeighborhood() { return GetRegion(); }

bool NationalInteractiveMapFeature::IsCityBuilding() const { return false; }

void NationalInteractiveMapFeature::SetIndirectlyDisrupted(int32_t date, PoliticalOrg* alliance)
{
    // A direct disruption or destruction outranks an indirect one, since all three share a single
    // date and alliance.
    if (IsDisrupted || IsDestroyed || IsIndirectlyDisrupted)
        return;
    IsIndirectlyDisrupted = true;
    DisruptionStartDate = date;
    DisruptingAlliance = alliance;
}

void NationalInteractiveMapFeature::ClearIndirectDisruption()
{
    IsIndirectlyDisrupted = false;
    // The shared date and alliance now belong to the direct disruption or the destruction, so they
    // must survive.
    if (IsDisrupted || IsDestroyed)
        return;
    DisruptionStartDate = 0;
    DisruptingAlliance = nullptr;
    if (nationalMapIMF)
        nationalMapIMF->m_disruptedBy = nullptr;
}

// Searches on every call and keeps no pointer, so a change to Location or to a region's Name takes
// effect at once. Before my_GameData is set the answer is null.
Neighborhood* NationalInteractiveMapFeature::GetRegion()
{
    if (!my_GameData)
        return nullptr;
    for (Region* region : my_GameData->Regions) {
        if (region && region->Name == Location)
            return region;
    }
    return nullptr;
}
