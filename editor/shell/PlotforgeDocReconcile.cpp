// Bringing the scenario into line with its national map and city maps:
// every object whose map object is gone is reported and dropped with the
// references to it. Names compare exactly.
#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Code/Common/NationalMap/CVectorMap.h"
#include "Code/Common/NationalMap/InteractiveMapFeature.h"
#include "editor/shell/PlotforgeDoc.h"
#include "game/city/CCityTileGrid.h"
#include "game/model/Building.h"
#include "game/model/Character.h"
#include "game/model/GameData.h"
#include "game/model/GameNationalMap.h"
#include "game/model/Group.h"
#include "game/model/NationalMapFeature.h"
#include "game/model/Neighborhood.h"
#include "game/model/Scenario.h"

namespace {

// Compares the scenario's objects with the names found on the maps, in a fixed order: map
// features, cities, regions, then neighbourhoods and buildings. The city map labels are gathered
// first, and the later steps ask them whether an object still has its counterpart. Each step
// collects the vanished objects, tells the author and deletes them; for features, neighbourhoods
// and buildings it first clears the pointers others hold. Cities go before the city map checks
// because the names of the remaining cities decide whether an object without loaded labels is
// kept.
constexpr UINT kIdsCity = 3003;
constexpr UINT kIdsBuilding = 3042;
constexpr UINT kIdsGroup = 3043;
constexpr UINT kIdsCharacter = 3044;
constexpr UINT kIdsNeighbourhood = 3045;
constexpr UINT kIdsGoneCityMap = 3046;
constexpr UINT kIdsAffiliatedWith = 3047;
constexpr UINT kIdsBuildingGone = 3048;
constexpr UINT kIdsStartingLocationWas = 3049;
constexpr UINT kIdsBuildingMissing = 3050;
constexpr UINT kIdsNeighbourhoodMissing = 3051;
constexpr UINT kIdsRegion = 3052;
constexpr UINT kIdsMapFeature = 3053;
constexpr UINT kIdsRegionMissing = 3054;
constexpr UINT kIdsFeatureMissing = 3055;
constexpr UINT kIdsGoneNationalMap = 3056;
constexpr UINT kIdsFeatureGone = 3068;
constexpr UINT kIdsCityGone = 3069;

using editor::EditorString;
using editor::ShowEditorMessage;

// Compares by address. An item that is not in the list is no error, and a second entry for the
// same item would stay.
template <typename T>
void EraseFirst(std::vector<T*>& list, const void* item)
{
    const auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
}

// Takes the object out of the model's list (looked up again) and deletes it.
template <typename T>
void DropFromList(std::vector<T*>& list, T* item)
{
    // The list owns its objects, so taking out and deleting go together; an item the list does not
    // hold is not deleted.
    const auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end())
        return;
    list.erase(it);
    delete item;
}

}  // namespace

namespace editor {

// Must run while the vanished object is still alive: the messages read its Name and the location
// test its nationalMapIMF. ReconcileModel passes map features here as well as buildings, with a
// different ending text for each.
void DropBuildingReferencesOf(GameData& game, Building* vanished, UINT textId, UINT captionId)
{
    if (!vanished)
        return;
    const std::string ending = EditorString(textId);
    for (Group* g : game.Groups) {
        if (!g)
            continue;
        const auto it = std::find(g->Buildings.begin(), g->Buildings.end(), vanished);
        if (it == g->Buildings.end())
            continue;
        ShowEditorMessage(EditorString(kIdsGroup) + g->Name + EditorString(kIdsAffiliatedWith) + vanished->Name + ending,
                          captionId);
        g->Buildings.erase(it);
    }
    for (auto* list : {&game.Characters, &game.SecondCharacters})
        for (Character* c : *list) {
            if (!c)
                continue;
            // The null test matters: without it, a vanished object that has no nationalMapIMF
            // would match every character without a location.
            const bool pointsThere = c->CurrentLocation && c->CurrentLocation == vanished->nationalMapIMF;
            if (!pointsThere && c->LocationName != vanished->Name)
                continue;
            ShowEditorMessage(EditorString(kIdsCharacter) + c->Name + EditorString(kIdsStartingLocationWas) +
                                  vanished->Name + ending,
                              captionId);
            // A character can match by pointer or by name alone, so both are cleared; either one
            // left behind would still lead to the deleted place.
            c->CurrentLocation = nullptr;
            c->LocationName.clear();
        }
}

namespace {
constexpr size_t kNoBuilding = static_cast<size_t>(-1);
}  // namespace

void CityBuildingLabels::Reserve(size_t count)
{
    m_labels.reserve(count);
    m_met.reserve(count);
}

// Keeps a view, not a copy, so the string behind the label must outlive this object. m_met grows
// in step with m_labels, and the index is marked stale because it does not know the new entry.
void CityBuildingLabels::Append(std::string_view label)
{
    m_labels.push_back(label);
    m_met.push_back(0);
    m_indexed = false;
}

// Links the buildings of equal label. For the labels A, B, A the loop visits 2, 1, 0: A maps to 2,
// B to 1, then A moves to 0 with m_sameNext[0] = 2, so the chain for A runs 0, 2, end.
void CityBuildingLabels::Index()
{
    if (m_indexed)
        return;
    m_first.clear();
    m_first.reserve(m_labels.size());
    m_sameNext.assign(m_labels.size(), kNoBuilding);
    // From the back, so that each label's entry ends at its first building.
    for (size_t i = m_labels.size(); i-- > 0;) {
        const auto [it, added] = m_first.try_emplace(m_labels[i], i);
        if (!added) {
            m_sameNext[i] = it->second;
            it->second = i;
        }
    }
    m_indexed = true;
}

// Tries the building after the last match first, so names asked for in map order need no index.
// Otherwise it marks the first building with the label and puts the cursor behind it. With A, B, A
// and the cursor at 2, asking for A marks building 2, not 0.
bool CityBuildingLabels::Meet(std::string_view label)
{
    if (m_cursor < m_labels.size() && m_labels[m_cursor] == label) {
        m_met[m_cursor++] = 1;
        return true;
    }
    Index();
    const auto it = m_first.find(label);
    if (it == m_first.end())
        return false;
    m_met[it->second] = 1;
    m_cursor = it->second + 1;
    return true;
}

// An index past the end counts as not met. With A, B, A and building 2 marked, Met(0) finds its
// own mark unset, follows the chain from 0 to 2 and returns true.
bool CityBuildingLabels::Met(size_t i)
{
    if (i >= m_labels.size())
        return false;
    if (m_met[i])
        return true;
    // Another building of the map may carry the same label.
    Index();
    // The lookup cannot fail: Index has entered each label held, the one at i included.
    for (size_t k = m_first.at(m_labels[i]); k != kNoBuilding; k = m_sameNext[k])
        if (m_met[k])
            return true;
    return false;
}

CityMapLabels LabelsOfCityMaps(const std::vector<LoadedCityMap>& cityMaps)
{
    CityMapLabels labels;
    for (const LoadedCityMap& m : cityMaps) {
        // A map without a grid makes no entry for its city, which later reads as a layout not
        // loaded. A grid without objects does make one, and the city's objects then count as gone.
        if (!m.grid)
            continue;
        // Several maps of one city share this entry, so a label found on one of them is enough.
        CityMapLabels::City& city = labels.cities[m.city];
        for (const auto& n : m.grid->GetNeighborhoods())
            if (n)
                city.hoods.insert(n->m_Label);
        // Reserve takes a total, so labels from an earlier map of the city are counted in: with 40
        // held and 25 new it asks for 65.
        city.buildings.Reserve(city.buildings.Size() + m.grid->GetBuildings().size());
        for (const auto& b : m.grid->GetBuildings())
            if (b)
                city.buildings.Append(b->m_sLabel);
    }
    return labels;
}

// The labels end with this call, and the marks set by Meet with them; the other overload leaves
// the marks in the caller's labels.
void ReconcileModel(GameData& game, const std::vector<LoadedCityMap>& cityMaps)
{
    CityMapLabels labels = LabelsOfCityMaps(cityMaps);
    ReconcileModel(game, labels);
}

void ReconcileModel(GameData& game, CityMapLabels& labels)
{
    // Without a national map of this type, features, cities and regions stay as they are, and the
    // city map checks still run.
    auto* national = dynamic_cast<model::GameNationalMap*>(game.GetNationalMap());
    if (national) {
        const CVectorMap& map = national->Map();
        // Map objects with a 3D map are matched with cities, the others with features. A feature
        // whose name survives only on a city marker is therefore gone.
        std::unordered_set<std::string> markers, features;
        for (const InteractiveMapFeature* f : map.m_features)
            if (f)
                (f->m_has3dMap ? markers : features).insert(f->m_name);

        // Collected first, because DropFromList erases from game.MapFeatures and would invalidate
        // a loop running over it. The steps below do the same.
        std::vector<NationalInteractiveMapFeature*> goneFeatures;
        for (NationalInteractiveMapFeature* f : game.MapFeatures)
            if (f && !features.count(f->Label3D))
                goneFeatures.push_back(f);
        for (NationalInteractiveMapFeature* f : goneFeatures) {
            ShowEditorMessage(EditorString(kIdsMapFeature) + f->Label3D + EditorString(kIdsGoneNationalMap),
                              kIdsFeatureMissing);
            DropBuildingReferencesOf(game, f, kIdsFeatureGone, kIdsFeatureMissing);
            for (Region* r : game.Regions)
                if (r)
                    EraseFirst(r->MapFeatures, f);
            DropFromList(game.MapFeatures, f);
        }

        std::vector<CityData*> goneCities;
        for (CityData* c : game.Cities)
            if (c && !markers.count(c->Name))
                goneCities.push_back(c);
        for (CityData* c : goneCities) {
            ShowEditorMessage(EditorString(kIdsCity) + c->Name + EditorString(kIdsGoneNationalMap), kIdsCityGone);
            DropFromList(game.Cities, c);
        }

        std::unordered_set<std::string> regions;
        // A display-only region does not count as a counterpart: a scenario region that matches
        // nothing else is dropped.
        for (const CRegionData& r : map.m_regions)
            if (!r.m_displayOnly)
                regions.insert(r.m_name);
        std::vector<Region*> goneRegions;
        for (Region* r : game.Regions)
            if (r && !regions.count(r->Label3D))
                goneRegions.push_back(r);
        for (Region* r : goneRegions) {
            ShowEditorMessage(EditorString(kIdsRegion) + r->Label3D + EditorString(kIdsGoneNationalMap),
                              kIdsRegionMissing);
            DropFromList(game.Regions, r);
        }
    }

    // A city whose layout was not read offers no names: its neighbourhoods
    // and buildings are kept as they are rather than dropped. No city is
    // dropped from here on: the views of their names stay valid.
    std::unordered_set<std::string_view> cityNames;
    for (const CityData* c : game.Cities)
        if (c)
            cityNames.insert(c->Name);
    // Only objects of a city with a loaded layout, or of no city of the
    // scenario at all, are checked against the city maps: gone when their
    // city's map lacks the label. Objects of one city mostly follow one
    // another, so the city is looked up again only when it changes (by
    // value: a neighbourhood dropped below takes its name with it).
    std::string lastCity;
    bool haveLast = false;
    CityMapLabels::City* lastLabels = nullptr;
    bool lastChecked = false;
    auto gone = [&](const std::string& city, const std::string& label, bool building) {
        if (!haveLast || lastCity != city) {
            haveLast = true;
            lastCity = city;
            const auto it = labels.cities.find(city);
            lastLabels = it == labels.cities.end() ? nullptr : &it->second;
            // For a city the scenario lists but whose labels are missing this is false and the
            // object stays; for a name neither side knows it is true and the object goes. A city
            // dropped above for want of a marker falls into the second case unless its map is
            // loaded.
            lastChecked = lastLabels || !cityNames.count(city);
        }
        if (!lastLabels)
            return lastChecked;
        return building ? !lastLabels->buildings.Meet(label) : !lastLabels->hoods.count(label);
    };

    std::vector<Neighborhood*> goneHoods;
    for (Neighborhood* n : game.Neighborhoods)
        if (n && gone(n->CityName, n->Label3D, false))
            goneHoods.push_back(n);
    for (Neighborhood* n : goneHoods) {
        ShowEditorMessage(EditorString(kIdsNeighbourhood) + n->Label3D + EditorString(kIdsGoneCityMap),
                          kIdsNeighbourhoodMissing);
        // The buildings of a dropped neighbourhood stay, now without one, and are judged by their
        // own labels below. A pointer left in place would dangle after the delete.
        for (Building* b : game.Buildings)
            if (b && b->InNeighborhood == n)
                b->InNeighborhood = nullptr;
        DropFromList(game.Neighborhoods, n);
    }

    std::vector<Building*> goneBuildings;
    for (Building* b : game.Buildings)
        if (b && gone(b->CityName, b->Label3D, true))
            goneBuildings.push_back(b);
    for (Building* b : goneBuildings) {
        ShowEditorMessage(EditorString(kIdsBuilding) + b->Label3D + EditorString(kIdsGoneCityMap),
                          kIdsBuildingMissing);
        DropBuildingReferencesOf(game, b, kIdsBuildingGone, kIdsBuildingMissing);
        for (Neighborhood* n : game.Neighborhoods)
            if (n)
                EraseFirst(n->Buildings, b);
        DropFromList(game.Buildings, b);
    }
}

}  // namespace editor

void CPlotforgeDoc::ReconcileWithMaps() { editor::ReconcileModel(*m_pGameData, m_cityMaps); }

void CPlotforgeDoc::DropBuildingReferences(Building* vanished, UINT textId, UINT captionId)
{
    editor::DropBuildingReferencesOf(*m_pGameData, vanished, textId, captionId);
}
