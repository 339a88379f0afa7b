// The city as the game model sees it: buildings by label and neighbourhoods
// by name, over the grid's own lookups.
#include "CCity.h"

#include "CCityTileBldg.h"
#include "CCityTileInstance.h"
#include "CCityTileNeighborhood.h"
#include "Matrix3x3.h"
#include "NiAVObject.h"

bool CCity::HasBuilding(const std::string& label) const
{
    return FindBuildingByLabel(label) != nullptr;
}

std::string CCity::BuildingNeighborhoodLabel(const std::string& buildingLabel) const
{
    // An unknown building and a building without a neighbourhood both give an empty string, so the
    // caller cannot tell them apart.
    const CCityTileBldg* building = FindBuildingByLabel(buildingLabel);
    if (!building)
        return std::string();
    const CCityTileNeighborhood* neighborhood = GetBuildingNeighborhood(building);
    return neighborhood ? neighborhood->m_Label : std::string();
}

void CCity::SetBuildingState(const std::string& label, int32_t state)
{
    if (CCityTileBldg* building = FindBuildingByLabel(label))
        building->SetState(state);
}

void CCity::ShowBuildingGraffiti(const std::string& label, bool show)
{
    // A building may have no instance, in which case the request is dropped and not remembered for
    // later.
    CCityTileBldg* building = FindBuildingByLabel(label);
    if (building && building->m_pkInstance)
        building->m_pkInstance->ShowGraffiti(show);
}

std::vector<model::SceneMarker> CCity::FindBuildingMarkers(const std::string& label, const std::string& marker)
{
    std::vector<model::SceneMarker> found;
    const CCityTileBldg* building = FindBuildingByLabel(label);
    if (!building)
        return found;
    std::vector<CCityMarker> markers;
    // The building's tile id is passed along to tie the search to that building's tile. No match
    // leaves the list empty, the same answer as for an unknown label.
    FindNodesByName(markers, marker, building->m_uiTileID, 0.0f, 0.0f, 0.0f, 0.0f, -1);
    for (const CCityMarker& one : markers) {
        model::SceneMarker out;
        float a = 0.0f;
        float b = 0.0f;
        float c = 0.0f;
        // Only the third angle becomes the heading; a marker's tilt in the other two is discarded.
        one.GetRotation().ExtractEulerAngles(a, b, c);
        out.heading = c;
        const NiPoint3 at = one.GetWorldPosition();
        out.x = at.x;
        out.y = at.y;
        out.z = at.z;
        found.push_back(out);
    }
    return found;
}

void CCity::SetNeighborhoodGraffiti(const std::string& label, void* texture, bool visible)
{
    // The name is turned into an index first, then the index into the neighbourhood; a null result
    // changes nothing.
    CCityTileNeighborhood* neighborhood = GetNeighborhood(CCityTileGrid::FindNeighborhoodIndex(label));
    if (!neighborhood)
        return;
    // A null texture keeps the current one while the visibility still applies, so null with false
    // just hides the graffiti. The pointer must really be a NiTexture, since the cast checks
    // nothing.
    if (texture)
        neighborhood->SetGraffitiTexture(static_cast<NiTexture*>(texture));
    neighborhood->SetGraffitiVisible(visible);
}

void CCity::SetNeighborhoodTileState(const std::string& label, int32_t state)
{
    if (CCityTileNeighborhood* neighborhood = GetNeighborhood(CCityTileGrid::FindNeighborhoodIndex(label)))
        neighborhood->SetTileState(state);
}
