// The Demographics dialog's working records: building them from the model,
// the find-or-create change rule, unique game names, and the write back.
#include "DemographicRecord.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "editor/places/UniqueRecordName.h"
#include "game/model/GameData.h"
#include "game/model/ModelTypes.h"
#include "game/model/Neighborhood.h"
#include "game/model/SupportSet.h"
#include "platform/mfc/MfcResources.h"

// Converts places between the model and editable records that own their own copies of the support
// sets. BuildDemographicRecord reads a place, ChangeDemographicPlace finds or creates a record in
// the working list and applies an edit, and WriteDemographicRecord copies a record back, adding
// the place to the model if it is not there. A place is identified by kind and map name, plus city
// name for a neighbourhood. Cultural labels are kept as two parallel lists, names and indices,
// which edits have to change together.
const int32_t UnemploymentScaleTable[11] = {-2, -2, 0, 0, 2, 2, 2, 4, 4, 6, 6};

namespace {

constexpr UINT kNoneLabelString = 3122;

std::unique_ptr<SupportSet> CopySupportSet(const SupportSet& from)
{
    auto copy = std::make_unique<SupportSet>();
    copy->AssignFrom(from);
    return copy;
}

// Each entry is dereferenced, so a record's list must hold no nulls; BuildDemographicRecord leaves
// them out when it fills one.
std::vector<std::unique_ptr<SupportSet>> CopySupportSets(const std::vector<std::unique_ptr<SupportSet>>& from)
{
    std::vector<std::unique_ptr<SupportSet>> copies;
    copies.reserve(from.size());
    for (const auto& s : from)
        copies.push_back(CopySupportSet(*s));
    return copies;
}

// Fresh model objects copying the record's sets; the old ones are freed.
void ReplaceModelSupportSets(std::vector<SupportSet*>& sets, const std::vector<std::unique_ptr<SupportSet>>& from)
{
    // The model's list owns its sets through raw pointers, so they are deleted before the list is
    // cleared, and release hands each new copy over to it.
    for (SupportSet* s : sets)
        delete s;
    sets.clear();
    sets.reserve(from.size());
    for (const auto& s : from)
        sets.push_back(CopySupportSet(*s).release());
}

// Only spaces are stripped, not tabs or line breaks, and text made of spaces alone becomes empty.
std::string WithoutLeadingBlanks(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

// The city counts only for neighbourhoods, so two cities may each have one with the same map name
// and still get separate records.
bool IsPlaceOf(const DemographicRecord& r, const editor::DemographicPlace& place)
{
    return r.kind == place.kind && r.mapName == place.mapName &&
           (place.kind != kDemographicNeighbourhood || r.cityName == place.cityName);
}

}  // namespace

// The ranges follow one another, each starting at the number where the one before ends, so
// resizing a category shifts all those after it.
CulturalLabelRange GetCulturalLabelRange(int32_t category)
{
    switch (category) {
    case 0:
        return {0, 2};
    case 1:
        return {2, 5};
    case 2:
        return {5, 11};
    case 3:
        return {11, 17};
    default:
        return {};
    }
}

int32_t UnemploymentToScale(int32_t unemployment)
{
    // Widened first: a value read from a file may sit at the type's limit.
    const int64_t scale = int64_t(unemployment) + 3;
    // The scale is the stored value plus 3, held to 0..10: -2 gives 1, 4 gives 7, and 20 gives 10.
    return static_cast<int32_t>(std::clamp<int64_t>(scale, 0, 10));
}

// Several steps share a value, so the table is coarser than the scale. The values it holds survive
// a round trip, such as 4 to step 7 and back to 4, but a stored 3 goes to step 6 and comes back as
// 2.
int32_t ScaleToUnemployment(int32_t scale) { return UnemploymentScaleTable[model::Clamp(scale, 0, 10)]; }

DemographicRecord::DemographicRecord() = default;
DemographicRecord::~DemographicRecord() = default;
DemographicRecord::DemographicRecord(DemographicRecord&&) noexcept = default;
DemographicRecord& DemographicRecord::operator=(DemographicRecord&&) noexcept = default;

// Written out because a list of unique_ptr cannot be copied by default; the sets are cloned so
// that two records never share one. A new field must be added here too, or copies will lose it.
DemographicRecord::DemographicRecord(const DemographicRecord& other)
    : kind(other.kind),
      gameName(other.gameName),
      cityName(other.cityName),
      mapName(other.mapName),
      notes(other.notes),
      health(other.health),
      fear(other.fear),
      enthusiasm(other.enthusiasm),
      literacy(other.literacy),
      economicWellBeing(other.economicWellBeing),
      unemploymentScale(other.unemploymentScale),
      percentOfPopulation(other.percentOfPopulation),
      culturalLabels(other.culturalLabels),
      culturalLabelIndices(other.culturalLabelIndices),
      supportSets(CopySupportSets(other.supportSets)),
      entered(other.entered),
      changed(other.changed)
{
}

// The full copy is made before anything is assigned, so a failure while copying leaves this record
// as it was.
DemographicRecord& DemographicRecord::operator=(const DemographicRecord& other)
{
    if (&other != this) {
        DemographicRecord copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Keeps the first label of the category and drops the rest, leaving other categories alone. With
// indices 3, 7, 4 and category 1, whose range is 2 to 5, 3 is kept and 4 is dropped, which leaves
// 3, 7.
void DemographicRecord::KeepFirstLabelOfCategory(int32_t category)
{
    const CulturalLabelRange range = GetCulturalLabelRange(category);
    std::vector<int32_t> dropIndices;
    std::vector<std::string> dropLabels;
    bool seen = false;
    for (size_t i = 0; i < culturalLabelIndices.size(); ++i) {
        if (!range.Contains(culturalLabelIndices[i]))
            continue;
        if (!seen) {
            seen = true;
            continue;
        }
        // Removals are only noted during the scan, because erasing at once would shift the
        // positions that pair an index with its label.
        dropIndices.push_back(culturalLabelIndices[i]);
        // The label list may be shorter than the index list, so the position is checked first.
        if (i < culturalLabels.size())
            dropLabels.push_back(culturalLabels[i]);
    }
    for (int32_t index : dropIndices) {
        auto at = std::find(culturalLabelIndices.begin(), culturalLabelIndices.end(), index);
        if (at != culturalLabelIndices.end())
            culturalLabelIndices.erase(at);
    }
    for (const std::string& label : dropLabels) {
        auto at = std::find(culturalLabels.begin(), culturalLabels.end(), label);
        if (at != culturalLabels.end())
            culturalLabels.erase(at);
    }
}

// The record still owns the set that is returned; the pointer is good until that set is removed or
// the record is destroyed.
SupportSet* DemographicRecord::FindSupportSet(const std::string& alliance) const
{
    for (const auto& s : supportSets) {
        if (s->Alliance == alliance)
            return s.get();
    }
    return nullptr;
}

namespace editor {

DemographicRecord BuildDemographicRecord(const Neighborhood& place, int32_t kind, const std::string& mapName,
                                         const std::string& cityName)
{
    DemographicRecord r;
    r.kind = kind;
    r.mapName = mapName;
    if (kind == kDemographicNeighbourhood)
        r.cityName = cityName;
    r.gameName = place.Name;
    r.notes = place.Description;
    r.health = place.Health;
    r.fear = place.Fear;
    r.enthusiasm = place.Enthusiasm;
    r.literacy = place.Literacy;
    r.economicWellBeing = place.EconomicWellBeing;
    r.unemploymentScale = UnemploymentToScale(place.Unemployment);
    // Rounded half up; a value from a file outside 0..100 (or NaN) is held to it.
    const float percent = place.PercentOfPopulation;
    // The test is written so that NaN fails it and gives 0, as negatives do. The upper limit is
    // applied before the cast, since converting a float too large for the integer type is
    // undefined: 49.6 gives 50 and 250 gives 100.
    r.percentOfPopulation = percent >= 0.0f ? static_cast<int32_t>(std::min(percent, 100.0f) + 0.5f) : 0;
    r.culturalLabels = place.CulturalLabels;
    r.culturalLabelIndices = place.CulturalLabelIndices;
    for (const SupportSet* s : place.SupportSets) {
        if (s)
            r.supportSets.push_back(CopySupportSet(*s));
    }
    r.entered = 0;
    // Every label the place has stays: the combos show the first of each
    // category, and only a choice in a combo replaces a category's labels.
    return r;
}

// The result points into the list, so adding or erasing records, as ChangeDemographicPlace does,
// can leave it dangling or on another record.
DemographicRecord* FindDemographicRecord(std::vector<DemographicRecord>& list, const DemographicPlace& place)
{
    for (DemographicRecord& r : list) {
        if (IsPlaceOf(r, place))
            return &r;
    }
    return nullptr;
}

void MakeGameNameUnique(const std::vector<DemographicRecord>& list, DemographicRecord& record,
                        const GameNameShown& shown)
{
    MakeRecordNameUnique(list, record, &DemographicRecord::gameName, shown);
}

// Takes the place's record out of the list, or starts a new one, applies the change and appends
// the result. An edited record therefore moves to the end, and the returned reference holds only
// until the list changes again.
DemographicRecord& ChangeDemographicPlace(std::vector<DemographicRecord>& list, const DemographicPlace& place,
                                          const std::function<void(DemographicRecord&)>& change, bool renames,
                                          const GameNameShown& shown)
{
    DemographicRecord record;
    auto found = std::find_if(list.begin(), list.end(),
                              [&](const DemographicRecord& r) { return IsPlaceOf(r, place); });
    const bool made = found == list.end();
    if (made) {
        record.kind = place.kind;
        // A new record is first named after its map name, and the change may replace that. Its
        // entered mark is 1, where a record built from the model has 0.
        record.gameName = place.mapName;
        record.mapName = place.mapName;
        if (place.kind == kDemographicNeighbourhood)
            record.cityName = place.cityName;
        record.entered = 1;
    } else {
        record = std::move(*found);
        // With the record out of the list, the uniqueness check further down compares its name
        // with the other records and not with itself.
        list.erase(found);
    }
    record.changed = true;
    if (change)
        change(record);
    // An existing record goes through the name check only when the caller says the change renames
    // it, so other edits leave its name alone.
    if (made || renames)
        MakeGameNameUnique(list, record, shown);
    list.push_back(std::move(record));
    return list.back();
}

void SetAllianceSupport(DemographicRecord& record, const std::string& alliance, int32_t value)
{
    SupportSet* set = record.FindSupportSet(alliance);
    // An alliance without a set gets one on first use. Only legitimacy is set here; the new set's
    // other fields keep their defaults.
    if (!set) {
        auto made = std::make_unique<SupportSet>();
        made->Alliance = alliance;
        set = made.get();
        record.supportSets.push_back(std::move(made));
    }
    set->SetSupport(model::kSupportLegitimacy, static_cast<float>(value));
}

// Replaces the first label of the category with the chosen one, which goes to the end of both
// lists. Further labels of the same category stay.
void SetCulturalLabelChoice(DemographicRecord& record, const GameData& game, int32_t category,
                            const std::string& text)
{
    const CulturalLabelRange range = GetCulturalLabelRange(category);
    auto& indices = record.culturalLabelIndices;
    auto& labels = record.culturalLabels;
    for (size_t i = 0; i < indices.size(); ++i) {
        if (!range.Contains(indices[i]))
            continue;
        // The name is copied before anything is erased, because it is then searched for by value
        // in the label list.
        const std::string label = i < labels.size() ? labels[i] : std::string();
        indices.erase(indices.begin() + static_cast<std::ptrdiff_t>(i));
        auto at = std::find(labels.begin(), labels.end(), label);
        if (at != labels.end())
            labels.erase(at);
        break;
    }
    const char* none = mfc::FindString(kNoneLabelString);
    // Choosing the none entry ends here, with the old label removed and nothing added. The
    // built-in text serves when the string resource is not found.
    if (text == (none ? none : "None"))
        return;
    labels.push_back(text);
    indices.push_back(game.FindCulturalLabelIndex(text));
}

// Looks the place up by map name, and for a neighbourhood by city as well, and creates it if there
// is no match. The returned reference is to the object in the model's list, not to a copy.
Neighborhood& WriteDemographicRecord(const DemographicRecord& record, GameData& game)
{
    Neighborhood* place = nullptr;
    if (record.kind == kDemographicNeighbourhood) {
        for (Neighborhood* n : game.Neighborhoods) {
            if (n && n->Label3D == record.mapName && n->CityName == record.cityName) {
                place = n;
                break;
            }
        }
        if (!place) {
            auto* made = new Neighborhood();
            made->Label3D = record.mapName;
            made->CityName = record.cityName;
            made->my_GameData = &game;
            game.Neighborhoods.push_back(made);
            place = made;
        }
    } else {
        for (Region* r : game.Regions) {
            if (r && r->Label3D == record.mapName) {
                place = r;
                break;
            }
        }
        if (!place) {
            // Regions live in a list of their own but share the neighbourhood's fields, so both
            // kinds are filled in by the same code below.
            auto* made = new Region();
            made->Label3D = record.mapName;
            made->my_GameData = &game;
            game.Regions.push_back(made);
            place = made;
        }
    }
    Neighborhood& n = *place;
    n.Name = WithoutLeadingBlanks(record.gameName);
    n.Description = WithoutLeadingBlanks(record.notes);
    n.Health = record.health;
    n.Fear = record.fear;
    // The starting values are written together with the current ones, so an edit sets both to the
    // same number.
    n.StartingFear = record.fear;
    n.Enthusiasm = record.enthusiasm;
    n.StartingEnthusiasm = record.enthusiasm;
    n.Literacy = record.literacy;
    n.EconomicWellBeing = record.economicWellBeing;
    // The place gets the table's value for the step and not the number first read, so an original
    // 3 is written as 2.
    n.Unemployment = ScaleToUnemployment(record.unemploymentScale);
    n.PercentOfPopulation = static_cast<float>(record.percentOfPopulation);
    n.CulturalLabels = record.culturalLabels;
    n.CulturalLabelIndices = record.culturalLabelIndices;
    ReplaceModelSupportSets(n.SupportSets, record.supportSets);
    // The starting sets are cloned separately, because each list deletes its own objects and a
    // shared set would be freed twice.
    ReplaceModelSupportSets(n.StartingSupportSets, record.supportSets);
    return n;
}

}  // namespace editor
