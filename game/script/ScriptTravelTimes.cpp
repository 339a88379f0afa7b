// Travel times from scripts: ChangeRegionTravelTime, ChangeIMFTravelTime and
// ChangeSingleRouteTravelTime give transport paths of the national map a new
// travel time for a number of days; the day advance gives the old one back.
#include <string>
#include <vector>

#include "CTransportPath.h"
#include "GameData.h"
#include "InteractiveMapFeature.h"
#include "ModelServices.h"
#include "NationalMapFeature.h"
#include "Neighborhood.h"
#include "ScriptConventions.h"
#include "ScriptLibrary.h"

namespace {

constexpr float kMaxDuration = 30.0f;

// What every travel-time call reads: a name, the new time and the days.
struct TravelChange {
    bool hasName = false;  // a missing name matches nothing
    std::string name;
    float time = 0.0f;
    float duration = 0.0f;
};

TravelChange ReadTravelChange(lua_State* L)
{
    ScriptShiftArgs(L);
    TravelChange change;
    change.hasName = ScriptArgIsText(L, 1);
    change.name = ScriptArgText(L, 1);
    change.time = ScriptArgFloat(L, 2);
    change.duration = ScriptArgFloat(L, 3);
    return change;
}

// The current game's national map; null without a game or a map.
const model::INationalMap* CurrentMap(const GameData* game)
{
    return game ? game->GetNationalMap() : nullptr;
}

// The map's paths in the map's order; none when the map hands out none.
std::vector<CTransportPath*> PathsOf(const model::INationalMap* map)
{
    if (const auto* paths = dynamic_cast<const model::INationalMapPaths*>(map))
        return paths->GetTransportPaths();
    return {};
}

bool EndsAt(const CTransportPath* path, const std::string& featureName)
{
    return path && path->m_endIMF && path->m_endIMF->m_name == featureName;
}

// An out-of-range duration is reported and used all the same.
void CheckDuration(const char* function, float duration)
{
    if (duration < 0.0f || duration > kMaxDuration)
        ReportScriptError(function, ScriptReportTexts::kInvalidDuration, IntToText(ScriptNumberToInt(duration)));
}

void Apply(const std::vector<CTransportPath*>& paths, const TravelChange& change)
{
    const int32_t days = ScriptNumberToInt(change.duration);
    for (CTransportPath* path : paths)
        path->ChangeTravelTime(change.time, days);
}

}  // namespace

int ScriptLib::ChangeRegionTravelTime(lua_State* L)
{
    constexpr const char* kName = "ChangeRegionTravelTime";
    const TravelChange change = ReadTravelChange(L);
    GameData* game = GameData::GetCurrent();
    const Region* region = game && change.hasName ? game->FindRegion(change.name) : nullptr;
    if (!region)
        ReportScriptError(kName, ScriptReportTexts::kInvalidRegion, change.name);
    const model::INationalMap* map = CurrentMap(game);
    if (!map)
        return 0;
    CheckDuration(kName, change.duration);
    if (!region)
        return 0;

    // Each path changes once, even when two of the region's features select
    // it: a second change would keep the new time as the one to restore.
    const std::vector<CTransportPath*> all = PathsOf(map);
    std::vector<CTransportPath*> selected;
    for (const NationalInteractiveMapFeature* feature : region->MapFeatures) {
        if (!feature)
            continue;
        for (CTransportPath* path : all) {
            if (!EndsAt(path, feature->Name))
                continue;
            bool already = false;
            for (const CTransportPath* s : selected)
                already = already || s == path;
            if (!already)
                selected.push_back(path);
        }
    }
    Apply(selected, change);
    return 0;
}

int ScriptLib::ChangeIMFTravelTime(lua_State* L)
{
    const TravelChange change = ReadTravelChange(L);
    const model::INationalMap* map = CurrentMap(GameData::GetCurrent());
    if (!map)
        return 0;
    CheckDuration("ChangeIMFTravelTime", change.duration);
    if (!change.hasName)
        return 0;
    // Only where a path ends counts, never where it starts.
    std::vector<CTransportPath*> selected;
    for (CTransportPath* path : PathsOf(map)) {
        if (EndsAt(path, change.name))
            selected.push_back(path);
    }
    Apply(selected, change);
    return 0;
}

int ScriptLib::ChangeSingleRouteTravelTime(lua_State* L)
{
    const TravelChange change = ReadTravelChange(L);
    const model::INationalMap* map = CurrentMap(GameData::GetCurrent());
    if (!map)
        return 0;
    CheckDuration("ChangeSingleRouteTravelTime", change.duration);
    if (!change.hasName)
        return 0;
    std::vector<CTransportPath*> selected;
    for (CTransportPath* path : PathsOf(map)) {
        if (path && path->m_name == change.name)
            selected.push_back(path);
    }
    Apply(selected, change);
    return 0;
}
