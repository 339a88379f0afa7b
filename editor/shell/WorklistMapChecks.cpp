// Checks of the national map, the city maps and their features.
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "Code/Common/NationalMap/CVectorMap.h"
#include "Code/Common/NationalMap/InteractiveMapFeature.h"
#include "Worklist.h"
#include "game/city/CCityTileGrid.h"
#include "game/city/CCityTileNeighborhood.h"
#include "game/model/Building.h"
#include "game/model/GameData.h"
#include "game/model/NationalMapFeature.h"
#include "game/model/Neighborhood.h"

namespace editor {

namespace {

const NationalInteractiveMapFeature* FindMapFeatureByLabel(const GameData& game, const std::string& label)
{
    for (const NationalInteractiveMapFeature* f : game.MapFeatures)
        if (f && f->Label3D == label)
            return f;
    return nullptr;
}

// Both label and city must match, since two cities may each have a building of the same label.
const Building* FindCityFeature(const GameData& game, const std::string& label, const std::string& city)
{
    for (const Building* b : game.Buildings)
        if (b && b->Label3D == label && b->CityName == city)
            return b;
    return nullptr;
}

// Feature entries of `kind` (national) and `kind + 1` (city): added for each
// feature `lacks` answers true for, if absent.
template <class Lacks>
void AddFeatureGaps(Worklist& list, const GameData& game, int32_t kind, Lacks lacks)
{
    // The kinds come in pairs: 9 gives 9 for national features and 10 for city ones, 21 gives 21
    // and 22. `lacks` is called with both types, so it must accept what they share, a Building.
    // Features with equal labels yield the same text and are listed once.
    for (const NationalInteractiveMapFeature* f : game.MapFeatures)
        if (f && !f->Label3D.empty() && lacks(*f))
            list.AddIfAbsent({kind, PrefixedText(kind, f->Label3D), f->Label3D, "", ""});
    for (const Building* b : game.Buildings)
        if (b && !b->Label3D.empty() && lacks(*b))
            list.AddIfAbsent({kind + 1, CityPrefixedText(kind + 1, b->Label3D, b->CityName), b->Label3D, b->CityName, ""});
}

// Deletes the entries of `kind` and `kind + 1` whose feature is gone or no
// longer `lacks`.
template <class Lacks>
void RemoveFeatureGaps(Worklist& list, const GameData& game, int32_t kind, Lacks lacks)
{
    // The feature is found again from the names kept in the entry: the label alone for a national
    // one, label and city for a city one. A relabelled feature is therefore not found, and its old
    // entry goes.
    list.RemoveIf([&](const WorklistEntry& e) {
        const Building* feature = nullptr;
        if (e.kind == kind)
            feature = FindMapFeatureByLabel(game, e.object);
        else if (e.kind == kind + 1)
            feature = FindCityFeature(game, e.object, e.place);
        else
            return false;
        return !feature || !lacks(*feature);
    });
}

}  // namespace

void AddRegionDemographicsWarnings(Worklist& list, const GameData& game, const CVectorMap* map)
{
    if (!map)
        return;
    for (const CRegionData& region : map->m_regions) {
        // Regions that are for display only need no values from the scenario and are passed over.
        if (region.m_displayOnly)
            continue;
        // Starts afresh for each map region; a single scenario region of exactly that name is
        // enough to settle it.
        bool known = false;
        for (const Region* r : game.Regions)
            known = known || (r && r->Name == region.m_name);
        if (!known)
            list.Add({0, RegionDemographicsText(region.m_name), region.m_name, "", ""});
    }
}

void AddMapFeatureWarnings(Worklist& list, const GameData& game, const CVectorMap* map)
{
    if (!map)
        return;
    // Features flagged m_has3dMap are left out; the others need a scenario feature whose Label3D
    // equals the map's name. The entry is added without a test for an equal one, so old entries
    // must be removed before the check is repeated.
    for (const InteractiveMapFeature* f : map->m_features)
        if (f && !f->m_has3dMap && !FindMapFeatureByLabel(game, f->m_name))
            list.Add({3, MapFeatureValuesText(f->m_name), f->m_name, "", ""});
}

// The city's places are gathered once into a hash set: a city map names
// hundreds of them and a scenario holds thousands.
void AddCityDemographicsWarnings(Worklist& list, const GameData& game, const std::string& city, const CityMapNames& map)
{
    // Holds the labels of this one city, so a neighbourhood of the same label elsewhere doesn't
    // hide a gap here.
    std::unordered_set<std::string> known;
    for (const Neighborhood* n : game.Neighborhoods)
        if (n && n->CityName == city)
            known.insert(n->Label3D);
    for (const std::string& name : map.neighbourhoods)
        if (!known.count(name))
            list.Add({1, NeighbourhoodDemographicsText(name, city), name, city, ""});
}

NeighbourhoodNamesOfCities NeighbourhoodNamesByCity(const GameData& game)
{
    // Keys and values are views of the neighbourhoods' own strings, not copies, so the result must
    // not outlive them or be used after one is changed.
    NeighbourhoodNamesOfCities names;
    for (const Neighborhood* n : game.Neighborhoods)
        if (n)
            names[n->CityName].insert(n->Label3D);  // the map's label, as the reconciliation matches it
    return names;
}

void AddCityDemographicsWarnings(Worklist& list, const std::string& city, const CCityTileGrid& grid,
                                 const NeighbourhoodNamesOfCities& names)
{
    // A city with no neighbourhoods in the scenario is absent from `names`. The shared empty set
    // lets `known` be a reference in both cases, with no copy of a set, and all of that city's
    // labels are then reported.
    static const std::unordered_set<std::string_view> none;
    const auto found = names.find(city);
    const std::unordered_set<std::string_view>& known = found == names.end() ? none : found->second;
    // Reads the grid directly instead of through CityMapNamesOf, so it has to skip null places and
    // empty labels itself.
    for (const auto& n : grid.GetNeighborhoods())
        if (n && !n->m_Label.empty() && !known.count(n->m_Label))
            list.Add({1, NeighbourhoodDemographicsText(n->m_Label, city), n->m_Label, city, ""});
}

BuildingLabelsOfCities BuildingLabelsByCity(const GameData& game)
{
    BuildingLabelsOfCities labels;
    // A city's buildings mostly follow one another: its set is looked up
    // again only when the city changes.
    const std::string* city = nullptr;
    // Stays valid while other cities are added, because an unordered_map doesn't move its elements
    // when it grows.
    std::unordered_set<std::string_view>* set = nullptr;
    for (const Building* b : game.Buildings) {
        if (!b)
            continue;
        // Compares the names, not the addresses. For buildings in cities A, A, B, A the set is
        // looked up at the first, third and fourth; the last lookup finds A's existing set and
        // goes on filling it.
        if (!city || *city != b->CityName) {
            city = &b->CityName;
            set = &labels[b->CityName];
        }
        set->insert(b->Label3D);
    }
    return labels;
}

void AddCityFeatureWarnings(Worklist& list, const std::string& city, const CityMapNames& map,
                            const BuildingLabelsOfCities& labels)
{
    static const std::unordered_set<std::string_view> none;
    const auto found = labels.find(city);
    const std::unordered_set<std::string_view>& known = found == labels.end() ? none : found->second;
    // Here the names come from a CityMapNames that the caller may have filled by hand, so empty
    // ones are tested for again.
    for (const std::string& name : map.features)
        if (!name.empty() && !known.count(name))
            list.Add({4, CityFeatureValuesText(name, city), name, city, ""});
}

void AddCityFeatureWarnings(Worklist& list, const GameData& game, const std::string& city, const CityMapNames& map)
{
    // Gathers the labels of all cities to check one. A caller with many cities can gather them
    // once and use the overload that takes them.
    AddCityFeatureWarnings(list, city, map, BuildingLabelsByCity(game));
}

void AddCityDemographicsWarnings(Worklist& list, const GameData& game, const std::string& city,
                                 const CCityTileGrid* grid)
{
    AddCityDemographicsWarnings(list, game, city, CityMapNamesOf(grid));
}

void AddCityFeatureWarnings(Worklist& list, const GameData& game, const std::string& city, const CCityTileGrid* grid)
{
    AddCityFeatureWarnings(list, game, city, CityMapNamesOf(grid));
}

// The entries are found by rebuilding their texts from the grid's labels, so this needs the map
// they were made from. Given a newer map, entries for labels it no longer has would stay.
void RemoveCityDemographicsWarnings(Worklist& list, const std::string& city, const CCityTileGrid* grid)
{
    RemoveCityDemographicsWarnings(list, city, CityMapNamesOf(grid));
}

void RemoveCityFeatureWarnings(Worklist& list, const std::string& city, const CCityTileGrid* grid)
{
    RemoveCityFeatureWarnings(list, city, CityMapNamesOf(grid));
}

void AddCityLayoutWarning(Worklist& list, const std::string& city) { list.Add({2, CityLayoutText(city), city, "", ""}); }

void RemoveMapWarnings(Worklist& list)
{
    // Kinds 0 to 4 are those the map checks add: regions, neighbourhoods, city layouts, national
    // features and city features. Entries about images, names or actors stay.
    list.RemoveIf([](const WorklistEntry& e) { return e.kind >= 0 && e.kind <= 4; });
}

void RemoveCityDemographicsWarnings(Worklist& list, const std::string& city, const CityMapNames& map)
{
    // Takes away one entry per name. A label that stands twice on the map was listed twice by the
    // check, and is removed twice here. A name with no entry is simply passed over.
    for (const std::string& name : map.neighbourhoods)
        list.RemoveEntryText(NeighbourhoodDemographicsText(name, city));
}

void RemoveCityFeatureWarnings(Worklist& list, const std::string& city, const CityMapNames& map)
{
    for (const std::string& name : map.features)
        list.RemoveEntryText(CityFeatureValuesText(name, city));
}

void AddImageWarnings(Worklist& list, const GameData& game)
{
    // Covers kinds 9 and 10. The test here and the one in RemoveImageWarnings must stay the same,
    // or entries would be added that the removal at once drops, or keep standing after the gap is
    // filled.
    AddFeatureGaps(list, game, 9, [](const Building& b) { return b.ImageFilename.empty(); });
}

void RemoveImageWarnings(Worklist& list, const GameData& game)
{
    RemoveFeatureGaps(list, game, 9, [](const Building& b) { return b.ImageFilename.empty(); });
}

void AddShortNameWarnings(Worklist& list, const GameData& game)
{
    // Covers kinds 21 and 22; the alliances' and groups' 23 and 24 follow, so that the entries
    // stand in the order of their kinds.
    AddFeatureGaps(list, game, 21, [](const Building& b) { return b.ShortName.empty(); });
    AddShortNameWarningsOfActors(list, game);
}

void RemoveShortNameWarnings(Worklist& list, const GameData& game)
{
    // Two passes, each touching its own kinds, so their order doesn't affect what remains. The
    // watcher hears at most one change from each.
    RemoveFeatureGaps(list, game, 21, [](const Building& b) { return b.ShortName.empty(); });
    RemoveShortNameWarningsOfActors(list, game);
}

}  // namespace editor
