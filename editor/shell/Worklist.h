// The main form's worklist: what the scenario still lacks. Entries keep the
// order they were added in; each remembers the names it was built from, so
// removals compare names and kinds, never pieces of the text.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CCityTileGrid;
class CVectorMap;
class GameData;

namespace editor {

struct WorklistEntry {
    int32_t kind = 0;  // 0-24
    std::string text;
    std::string object;  // region, feature, city, actor, objective
    std::string place;   // city of a city item; the actor of kinds 6-8; the leader of kind 20
    std::string policy;  // kinds 6-8
};

// The names a city map offers the checks.
struct CityMapNames {
    std::vector<std::string> neighbourhoods;
    std::vector<std::string> features;
};
// Null grid: no names. Empty labels are left out.
CityMapNames CityMapNamesOf(const CCityTileGrid* grid);

// One city of the scenario as the opening checks see it: its map, or null
// when its layout could not be read.
struct CityCheck {
    std::string name;
    const CityMapNames* map = nullptr;
};

class Worklist {
public:
    const std::vector<WorklistEntry>& Entries() const { return m_entries; }
    size_t Size() const { return m_entries.size(); }
    void Clear();
    // Room for `count` entries in all, so that a batch of adds does not grow
    // the list step by step.
    void Reserve(size_t count);

    void Add(WorklistEntry entry);
    // Adds unless an entry has exactly the same text; true when added.
    bool AddIfAbsent(WorklistEntry entry);
    bool Contains(const std::string& text) const { return m_texts.count(text) != 0; }
    // Deletes the first entry equal to `text`; true when one went.
    bool RemoveEntryText(const std::string& text);
    // Entries of a custom-policy kind (6-8) naming the actor `from` name
    // `to` instead, each in its place; answers how many changed.
    size_t RenameActor(int32_t kind, const std::string& from, const std::string& to);
    // Deletes every entry `doomed` answers true for, from the top; answers
    // how many went. Watchers hear one change per batch.
    size_t RemoveIf(const std::function<bool(const WorklistEntry&)>& doomed);
    // Moves the entries of kinds first..last to the foot of the list, each
    // keeping its order among them.
    void MoveKindsToEnd(int32_t first, int32_t last);

    // Called after every change (the list box refills from Entries()).
    std::function<void()> onChanged;

private:
    void Changed();
    std::vector<WorklistEntry> m_entries;
    std::unordered_multiset<std::string> m_texts;
};

// A line of an imported table whose cells do not match its header, told
// with the table and the line; it leads to no dialog.
constexpr int32_t kTableLineKind = 26;
void AddTableLineWarnings(Worklist& list, const std::vector<std::string>& texts);

// --- Texts of the kinds (WorklistTexts.cpp)
std::string RegionDemographicsText(const std::string& region);
std::string NeighbourhoodDemographicsText(const std::string& neighbourhood, const std::string& city);
std::string CityLayoutText(const std::string& city);
std::string MapFeatureValuesText(const std::string& feature);
std::string CityFeatureValuesText(const std::string& feature, const std::string& city);
std::string GeneralPublicText();
// kind 6, 7 or 8.
std::string CustomPolicyText(int32_t kind, const std::string& policy, const std::string& actor);
std::string PrefixedText(int32_t kind, const std::string& name);  // kinds 9, 11-19, 21, 23, 24
std::string CityPrefixedText(int32_t kind, const std::string& feature, const std::string& city);  // 10, 22
std::string LeaderText(const std::string& alliance, const std::string& leader);
// A kept kind 6-8 text split into its names; false for a text of no kind-6-8 form.
bool ParseCustomPolicyText(int32_t kind, const std::string& text, std::string& policy, std::string& actor);
// The fixed pieces of the kind 6-8 texts, taken from the string table once
// for many parses.
struct CustomPolicyTextPieces {
    std::string added;      // between the policy and the actor
    std::string ending[3];  // after the actor, kinds 6, 7 and 8
};
CustomPolicyTextPieces CurrentCustomPolicyTextPieces();
bool ParseCustomPolicyText(const CustomPolicyTextPieces& pieces, int32_t kind, const std::string& text,
                           std::string& policy, std::string& actor);

// --- Map checks (WorklistMapChecks.cpp)
void AddRegionDemographicsWarnings(Worklist& list, const GameData& game, const CVectorMap* map);
void AddMapFeatureWarnings(Worklist& list, const GameData& game, const CVectorMap* map);
void AddCityDemographicsWarnings(Worklist& list, const GameData& game, const std::string& city,
                                 const CityMapNames& map);
// Each city's neighbourhood names, gathered in one pass over the scenario;
// views into it, valid while no neighbourhood is renamed or deleted.
using NeighbourhoodNamesOfCities = std::unordered_map<std::string_view, std::unordered_set<std::string_view>>;
NeighbourhoodNamesOfCities NeighbourhoodNamesByCity(const GameData& game);
// The same over a city map as read, with the names already gathered.
void AddCityDemographicsWarnings(Worklist& list, const std::string& city, const CCityTileGrid& grid,
                                 const NeighbourhoodNamesOfCities& names);
void AddCityFeatureWarnings(Worklist& list, const GameData& game, const std::string& city, const CityMapNames& map);
// Each city's building labels, gathered in one pass over the scenario. The
// views point into the scenario's buildings: valid while none is renamed
// or deleted.
using BuildingLabelsOfCities = std::unordered_map<std::string_view, std::unordered_set<std::string_view>>;
BuildingLabelsOfCities BuildingLabelsByCity(const GameData& game);
// The same with the city's building labels already gathered.
void AddCityFeatureWarnings(Worklist& list, const std::string& city, const CityMapNames& map,
                            const BuildingLabelsOfCities& labels);
// The same over a city map as loaded (null: nothing to check).
void AddCityDemographicsWarnings(Worklist& list, const GameData& game, const std::string& city,
                                 const CCityTileGrid* grid);
void AddCityFeatureWarnings(Worklist& list, const GameData& game, const std::string& city, const CCityTileGrid* grid);
void RemoveCityDemographicsWarnings(Worklist& list, const std::string& city, const CCityTileGrid* grid);
void RemoveCityFeatureWarnings(Worklist& list, const std::string& city, const CCityTileGrid* grid);
void AddCityLayoutWarning(Worklist& list, const std::string& city);
void RemoveMapWarnings(Worklist& list);
void RemoveCityDemographicsWarnings(Worklist& list, const std::string& city, const CityMapNames& map);
void RemoveCityFeatureWarnings(Worklist& list, const std::string& city, const CityMapNames& map);
void AddImageWarnings(Worklist& list, const GameData& game);
void RemoveImageWarnings(Worklist& list, const GameData& game);
void AddShortNameWarnings(Worklist& list, const GameData& game);
void RemoveShortNameWarnings(Worklist& list, const GameData& game);

// --- Actor checks (WorklistActorChecks.cpp)
void UpdateGeneralPublicWarning(Worklist& list, const GameData& game, bool adding);
void AddScriptWarnings(Worklist& list, const GameData& game);
void RemoveScriptWarnings(Worklist& list, const GameData& game);
void AddCharacterWarnings(Worklist& list, const GameData& game);
void RemoveCharacterWarnings(Worklist& list, const GameData& game);
void AddSymbolWarnings(Worklist& list, const GameData& game);
void RemoveSymbolWarnings(Worklist& list, const GameData& game);
void AddCategoryWarnings(Worklist& list, const GameData& game);
void RemoveCategoryWarnings(Worklist& list, const GameData& game);
void AddAffiliationWarnings(Worklist& list, const GameData& game);
void RemoveAffiliationWarnings(Worklist& list, const GameData& game);
void AddLeaderWarnings(Worklist& list, const GameData& game);
void RemoveLeaderWarnings(Worklist& list, const GameData& game);
// Kinds 23 and 24 (the short-name checks run them after the features').
void AddShortNameWarningsOfActors(Worklist& list, const GameData& game);
void RemoveShortNameWarningsOfActors(Worklist& list, const GameData& game);

// The opening checks in their order: the list is emptied first.
void RunLoadChecks(Worklist& list, const GameData& game, const CVectorMap* map, const std::vector<CityCheck>& cities);

// --- Custom-policy entries (WorklistPolicyChecks.cpp)
// `addedSlots`: the custom policy places (27-36) added; `deletedPolicies`:
// the names of the custom policies deleted.
void AddCustomPolicyWarnings(Worklist& list, const GameData& game, const std::vector<int32_t>& addedSlots,
                             const std::vector<std::string>& deletedPolicies);

// What a dialog hands over after OK: the deleted actors' names, its live
// non-template actors, the visited topic bits (index * 8 + topic) and the
// category (topic 1-7) of each custom place 27-36.
struct PolicyDialogResult {
    std::vector<std::string> deletedNames;
    struct Actor {
        int32_t index = 0;
        std::string name;
    };
    std::vector<Actor> actors;
    std::set<int32_t> visitedTopics;
    int32_t customCategories[10] = {};
};
void UpdateAlliancePolicyWarnings(Worklist& list, const GameData& game, const PolicyDialogResult& dialog);
void UpdateGroupPolicyWarnings(Worklist& list, const GameData& game, const PolicyDialogResult& dialog);
void UpdateCharacterPolicyWarnings(Worklist& list, const GameData& game, const PolicyDialogResult& dialog);

bool WorklistContains(const Worklist& list, const std::string& text);
bool IsStalePolicyWarning(const GameData& game, const std::string& text);
void StoreKeptEntries(const Worklist& list, GameData& game);
void RestoreKeptEntries(Worklist& list, const GameData& game);

// The checks the main form runs once it shows a scenario: the general
// public, symbols, short names, then the kept entries.
void RunViewChecks(Worklist& list, const GameData& game);

}  // namespace editor
