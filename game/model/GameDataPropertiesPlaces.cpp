// Access by key name to buildings (and national-map features), places,
// victory conditions, support sets and changes, the scenario record, dates
// and cities.
#include <algorithm>
#include <array>

#include "Building.h"
#include "GameData.h"
#include "Group.h"
#include "Neighborhood.h"
#include "Phase.h"
#include "PoliticalOrg.h"
#include "PropertyTables.h"
#include "Scenario.h"
#include "SupportSet.h"

using namespace model::props;

namespace {

using R = Route;

// "imagefilename" reads and writes the destroyed flag, not the file name.
constexpr std::array<Row<Building>, 17> kBuildingKeys{{
    Text("name", &Building::Name),
    Text("description", &Building::Description),
    Text("shortname", &Building::ShortName),
    Text("acronym", &Building::Acronym),
    Text("characterpresent", &Building::CharacterPresent),
    Text("grouppresent", &Building::GroupPresent),
    Int("economicsig", &Building::EconomicSig),
    Text("location", &Building::Location),
    Int("buildingid", &Building::BuildingID),
    Flag("isdisrupted", &Building::IsDisrupted),
    Flag("isdestroyed", &Building::IsDestroyed),
    Flag("underattack", &Building::bUnderAttack),
    Int("protectionlevel", &Building::ProtectionLevel),
    Int("disruptionstartdate", &Building::DisruptionStartDate),
    Flag("imagefilename", &Building::IsDestroyed),
    Int("disruptionpenalty", &Building::DisruptionPenalty),
    Int("maxpenalty", &Building::maxPenalty),
}};

// Neighbourhoods and regions.
constexpr std::array<Row<Neighborhood>, 12> kPlaceKeys{{
    Text("name", &Neighborhood::Name),
    Text("cityname", &Neighborhood::CityName),
    Int("id", &Neighborhood::ID),
    Int("enthusiasm", &Neighborhood::Enthusiasm, R::kIncEnthusiasm),
    Int("fear", &Neighborhood::Fear, R::kIncFear),
    Int("startingenthusiasm", &Neighborhood::StartingEnthusiasm),
    Int("startingfear", &Neighborhood::StartingFear),
    Int("economicwellbeing", &Neighborhood::EconomicWellBeing),
    Int("health", &Neighborhood::Health),
    Int("literacy", &Neighborhood::Literacy),
    Int("turnout", &Neighborhood::turnout),
    Real("percentofpopulation", &Neighborhood::PercentOfPopulation),
}};

// The class is named in each row because a member pointer to an inherited member has the type of
// the base class that declares it. Left to deduction, such a row would belong to the base class
// and not fit this table.
constexpr std::array<Row<VictoryCondition>, 11> kVictoryConditionKeys{{
    Text<VictoryCondition>("descriptiontext", &VictoryCondition::DescriptionText),
    Text<VictoryCondition>("successtext", &VictoryCondition::SuccessText),
    Text<VictoryCondition>("failuretext", &VictoryCondition::FailureText),
    Text<VictoryCondition>("scriptfilename", &VictoryCondition::ScriptFilename),  // not loaded here
    Int<VictoryCondition>("playerpriority", &VictoryCondition::playerPriority),
    Int<VictoryCondition>("designerpriority", &VictoryCondition::designerPriority),
    Flag<VictoryCondition>("selected", &VictoryCondition::selected),
    Flag<VictoryCondition>("selectedasvc", &VictoryCondition::selectedAsVC),
    Flag<VictoryCondition>("completed", &VictoryCondition::completed),
    Flag<VictoryCondition>("changed", &VictoryCondition::vcChanged),
    Flag<VictoryCondition>("gameending", &VictoryCondition::bGameEnding),
}};

// The support values read the current value and write the target.
constexpr std::array<Row<SupportSet>, 4> kSupportSetKeys{{
    Text("alliance", &SupportSet::Alliance),
    Real("ideology", &SupportSet::Ideology, R::kTargetSupport, 2),
    Real("money", &SupportSet::Money, R::kTargetSupport, 3),
    Real("legitimacy", &SupportSet::Legitimacy, R::kTargetSupport, 1),
}};

// All four members are stored directly. The support type is an ordinary number here, whereas a
// support set has a separate key for each type.
constexpr std::array<Row<SupportChange>, 4> kSupportChangeKeys{{
    Text("alliance", &SupportChange::Alliance),
    Int("supporttype", &SupportChange::SupportType),
    Int("delta", &SupportChange::Delta),
    Int("daycount", &SupportChange::DayCount),
}};

// The start date is not a row, since it is a structure and not a single value; it has its own pair
// of functions below.
constexpr std::array<Row<Scenario>, 3> kScenarioKeys{{
    Text("title", &Scenario::Title),
    Text("description", &Scenario::Description),
    Text("directory", &Scenario::Directory),
}};

// Each part is written alone, so moving a date to another day, month and year takes three writes.
constexpr std::array<Row<sDate>, 3> kDateKeys{{
    Int("day", &sDate::day),
    Int("month", &sDate::month),
    Int("year", &sDate::year),
}};

constexpr std::array<Row<CityData>, 3> kCityKeys{{
    Text("name", &CityData::Name),
    Text("mapfilename", &CityData::mapfilename),
    Text("imfname", &CityData::IMFname),
}};

}  // namespace

// ---------------------------------------------------------------------------
// Buildings and national-map features

PropertyValue GameData::GetBuildingProperty(Building* building, const std::string& key)
{
    return ReadByKey(building, kBuildingKeys, key);
}

// Writes one value through the building table. Links and the category are not in that table and go
// through SetBuildingReference.
bool GameData::SetBuildingProperty(Building* building, const std::string& key, const PropertyInput& value)
{
    return WriteTypedByKey(building, kBuildingKeys, key, value);
}

// "category" gives the address of the number inside the building; the other keys give the linked
// object. A link that is not set gives a handle of the right kind holding null, which differs from
// the default handle for an unknown key.
PropertyHandle GameData::GetBuildingReference(Building* building, const std::string& key)
{
    if (!building)
        return {};
    if (key == "category")
        return {PropertyHandle::kInteger, &building->Category};
    if (key == "imagetexture")
        return {PropertyHandle::kTexture, building->ImageTexture};
    if (key == "inneighborhood")
        return {PropertyHandle::kNeighborhood, building->InNeighborhood};
    if (key == "nationalmapimf")
        return {PropertyHandle::kMapFeature, building->nationalMapIMF};
    if (key == "disruptingalliance")
        return {PropertyHandle::kPoliticalOrg, building->DisruptingAlliance};
    return {};
}

// Accepts the getter's keys except "imagetexture", which falls through to the final false. The
// handle is checked before the store, so a refusal leaves the building unchanged.
bool GameData::SetBuildingReference(Building* building, const std::string& key, const PropertyHandle& handle)
{
    if (!building)
        return false;
    if (key == "category") {
        if (handle.kind != PropertyHandle::kInteger || !handle.pointer)
            return false;
        // Copies the number; the building does not stay tied to the handle's source.
        building->Category = *static_cast<const int32_t*>(handle.pointer);
        return true;
    }
    if (key == "inneighborhood") {
        Neighborhood* n = nullptr;
        // A place may be a neighbourhood or a region, so both lists are searched and it is refused
        // only when neither has it. Null skips the search and clears the link.
        if (!TakeHandle(handle, PropertyHandle::kNeighborhood, n) ||
            (n && !Holds(Neighborhoods, n) && !Holds(Regions, n)))
            return false;
        building->InNeighborhood = n;
        return true;
    }
    if (key == "nationalmapimf") {
        InteractiveMapFeature* f = nullptr;
        if (!TakeHandle(handle, PropertyHandle::kMapFeature, f))
            return false;
        building->nationalMapIMF = f;
        return true;
    }
    if (key == "disruptingalliance") {
        PoliticalOrg* org = nullptr;
        // An alliance removed by name has left this list and is refused, even though the object
        // still exists.
        if (!TakeHandle(handle, PropertyHandle::kPoliticalOrg, org) || (org && !Holds(PoliticalOrgs, org)))
            return false;
        building->DisruptingAlliance = org;
        return true;
    }
    // A texture handle does not say which cached texture to hold a use of.
    return false;
}

// "assocgrouplist" is the one list a building offers by key. Another key, a null building or an
// index outside the list gives an empty value.
PropertyValue GameData::GetBuildingListEntry(Building* building, const std::string& key, int32_t index)
{
    if (!building || key != "assocgrouplist" || index < 0 ||
        static_cast<size_t>(index) >= building->PresentGroups.size())
        return {};
    return {building->PresentGroups[static_cast<size_t>(index)], PropertyValue::kObject};
}

bool GameData::SetBuildingListEntry(Building* building, const std::string& key, int32_t index,
                                    const PropertyHandle& handle)
{
    // The index is checked before the handle is looked at, and the list never grows here: with two
    // groups present, index 2 is refused and does not append.
    if (!building || key != "assocgrouplist" || index < 0 ||
        static_cast<size_t>(index) >= building->PresentGroups.size())
        return false;
    Group* g = nullptr;
    // Null is refused, unlike in the reference setters. An entry can be exchanged for another
    // current group but not emptied.
    if (!TakeHandle(handle, PropertyHandle::kGroup, g) || !g || !Holds(Groups, g))
        return false;
    // The building does not own its groups, so the old pointer is simply overwritten and nothing
    // has to be kept, in contrast to the support records.
    building->PresentGroups[static_cast<size_t>(index)] = g;
    return true;
}

// ---------------------------------------------------------------------------
// Places

PropertyValue GameData::GetNeighborhoodProperty(Neighborhood* place, const std::string& key)
{
    return ReadByKey(place, kPlaceKeys, key);
}

// Takes typed input, while the region setter below takes text for the same keys.
bool GameData::SetNeighborhoodProperty(Neighborhood* place, const std::string& key, const PropertyInput& value)
{
    return WriteTypedByKey(place, kPlaceKeys, key, value);
}

PropertyValue GameData::GetRegionProperty(Region* region, const std::string& key)
{
    // The template argument is spelt out because the table's rows are for Neighborhood. Deduced
    // from the region pointer, the type would be Region and would not agree with them.
    return ReadByKey<Neighborhood>(region, kPlaceKeys, key);
}

bool GameData::SetRegionProperty(Region* region, const std::string& key, const std::string& value)
{
    // "percentofpopulation" keeps its decimals.
    return WriteTextByKey<Neighborhood>(region, kPlaceKeys, key, value);
}

// ---------------------------------------------------------------------------
// Victory conditions, support records, the scenario record, dates, cities

PropertyValue GameData::GetVictoryConditionProperty(VictoryCondition* condition, const std::string& key)
{
    return ReadByKey(condition, kVictoryConditionKeys, key);
}

bool GameData::SetVictoryConditionProperty(VictoryCondition* condition, const std::string& key,
                                           const PropertyInput& value)
{
    return WriteTypedByKey(condition, kVictoryConditionKeys, key, value);
}

PropertyValue GameData::GetSupportSetProperty(SupportSet* set, const std::string& key)
{
    return ReadByKey(set, kSupportSetKeys, key);
}

// The three support values are written to the target and read from the current value, so a read
// straight after a write need not show the number just given. "alliance" is stored directly.
bool GameData::SetSupportSetProperty(SupportSet* set, const std::string& key, const PropertyInput& value)
{
    return WriteTypedByKey(set, kSupportSetKeys, key, value);
}

PropertyValue GameData::GetSupportChangeProperty(SupportChange* change, const std::string& key)
{
    return ReadByKey(change, kSupportChangeKeys, key);
}

bool GameData::SetSupportChangeProperty(SupportChange* change, const std::string& key, const PropertyInput& value)
{
    return WriteTypedByKey(change, kSupportChangeKeys, key, value);
}

PropertyValue GameData::GetScenarioProperty(Scenario* scenario, const std::string& key)
{
    return ReadByKey(scenario, kScenarioKeys, key);
}

bool GameData::SetScenarioProperty(Scenario* scenario, const std::string& key, const PropertyInput& value)
{
    return WriteTypedByKey(scenario, kScenarioKeys, key, value);
}

// Returns the address of the scenario's own date, not a copy. Passing it to SetDateProperty with
// "month" and 7 changes the scenario's start month in place. A null scenario or another key gives
// null.
sDate* GameData::GetScenarioStartDate(Scenario* scenario, const std::string& key)
{
    return scenario && key == "startdate" ? &scenario->StartDate : nullptr;
}

bool GameData::SetScenarioStartDate(Scenario* scenario, const std::string& key, const sDate& date)
{
    if (!scenario || key != "startdate")
        return false;
    // The three parts are copied one by one, from a date that may belong to any owner; the
    // scenario keeps no link to it.
    scenario->StartDate.day = date.day;
    scenario->StartDate.month = date.month;
    scenario->StartDate.year = date.year;
    return true;
}

PropertyValue GameData::GetDateProperty(sDate* date, const std::string& key)
{
    return ReadByKey(date, kDateKeys, key);
}

// Works on whichever date the pointer names, so the caller decides whether a scenario's date or a
// separate one is changed.
bool GameData::SetDateProperty(sDate* date, const std::string& key, const PropertyInput& value)
{
    return WriteTypedByKey(date, kDateKeys, key, value);
}

PropertyValue GameData::GetCityProperty(CityData* city, const std::string& key)
{
    return ReadByKey(city, kCityKeys, key);
}

// City keys are all texts. "imfname" is written in lower case although the member is not.
bool GameData::SetCityProperty(CityData* city, const std::string& key, const PropertyInput& value)
{
    return WriteTypedByKey(city, kCityKeys, key, value);
}
