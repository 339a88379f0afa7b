// One region or neighbourhood as the Demographics dialog edits it, and the
// rules by which the dialog builds, finds, changes and writes back these
// working copies. Nothing here touches a window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class GameData;
class Neighborhood;
class SupportSet;

// The kinds of place, as the dialog's tree items code them.
constexpr int32_t kDemographicRegion = 2;
constexpr int32_t kDemographicNeighbourhood = 4;

// A category's cultural-label indices: [first, end); empty for an unknown category.
struct CulturalLabelRange {
    int32_t first = 0;
    int32_t end = 0;
    bool Contains(int32_t index) const { return index >= first && index < end; }
};
// 0 gender, 1 age group, 2 religion, 3 ethnicity.
CulturalLabelRange GetCulturalLabelRange(int32_t category);

// The model's `Unemployment` for each position of the dialog's 0..10 scale.
extern const int32_t UnemploymentScaleTable[11];
// The scale position of a model value; values the scale cannot show go to its ends.
int32_t UnemploymentToScale(int32_t unemployment);
// The model value of a scale position, read from the table with the position held to 0..10.
int32_t ScaleToUnemployment(int32_t scale);

struct DemographicRecord {
    DemographicRecord();
    ~DemographicRecord();
    // Copies own copies of the support sets, so no two records share one.
    DemographicRecord(const DemographicRecord& other);
    DemographicRecord& operator=(const DemographicRecord& other);
    DemographicRecord(DemographicRecord&&) noexcept;
    DemographicRecord& operator=(DemographicRecord&&) noexcept;

    // Within the category keeps the first label and drops the others.
    void KeepFirstLabelOfCategory(int32_t category);
    // The first support set for the alliance; null without one.
    SupportSet* FindSupportSet(const std::string& alliance) const;
    // Whether OK writes the record into the model.
    bool ChangedHere() const { return entered != 0 || changed; }

    int32_t kind = kDemographicRegion;
    std::string gameName;  // the place's Name in the model
    std::string cityName;  // the neighbourhood's city; empty for a region
    std::string mapName;   // the place's name on its map (the model's Label3D)
    std::string notes;
    int32_t health = 0;
    int32_t fear = 0;
    int32_t enthusiasm = 0;
    int32_t literacy = 0;
    int32_t economicWellBeing = 0;
    int32_t unemploymentScale = 0;    // 0..10; see UnemploymentScaleTable
    int32_t percentOfPopulation = 0;  // whole percent
    std::vector<std::string> culturalLabels;
    std::vector<int32_t> culturalLabelIndices;  // parallel to culturalLabels; -1 for an unknown name
    std::vector<std::unique_ptr<SupportSet>> supportSets;
    int32_t entered = 0;   // 1 when the dialog made the record for a place without values
    bool changed = false;  // an edit of this run reached the record
};

namespace editor {

// Which place of the dialog's tree a change is for.
struct DemographicPlace {
    int32_t kind = kDemographicRegion;
    std::string mapName;
    std::string cityName;  // for a neighbourhood
};

// A record holding the model object's values (its support sets copied).
DemographicRecord BuildDemographicRecord(const Neighborhood& place, int32_t kind, const std::string& mapName,
                                         const std::string& cityName);

// The first record of the place; a region's city is not compared.
DemographicRecord* FindDemographicRecord(std::vector<DemographicRecord>& list, const DemographicPlace& place);

// Called with each name MakeGameNameUnique gives, for the dialog's name box.
using GameNameShown = std::function<void(const std::string&)>;  // as RecordNameShown

// Changes the record's game name until no record of the list of the same
// kind has it: "Centre" -> "Centre_2", "Centre_9" -> "Centre_10".
void MakeGameNameUnique(const std::vector<DemographicRecord>& list, DemographicRecord& record,
                        const GameNameShown& shown = {});

// The find-or-create rule: the place's record is taken out of the list (or
// made, entered, for a place without one), `change` runs on it, and it goes
// back at the end of the list. A new record, and any record when `renames`,
// then gets a unique game name. Answers the record, now last in the list.
DemographicRecord& ChangeDemographicPlace(std::vector<DemographicRecord>& list, const DemographicPlace& place,
                                          const std::function<void(DemographicRecord&)>& change,
                                          bool renames = false, const GameNameShown& shown = {});

// The alliance's legitimacy (and its target) to `value`, making the set if missing.
void SetAllianceSupport(DemographicRecord& record, const std::string& alliance, int32_t value);

// Replaces the category's label by `text`; "None" clears the category.
void SetCulturalLabelChoice(DemographicRecord& record, const GameData& game, int32_t category,
                            const std::string& text);

// The record into its model object, made and appended when there is none.
// Answers the object.
Neighborhood& WriteDemographicRecord(const DemographicRecord& record, GameData& game);

}  // namespace editor
