// Regions of the national map from scripts: one property by key, the support
// target of an alliance and the seven level setters. A region is chosen by
// its ID or its name; changes stay with the region record.
#include <cstdint>
#include <string>

#include "Neighborhood.h"
#include "ScriptConventions.h"
#include "ScriptLibrary.h"
#include "ScriptModel.h"

namespace T = ScriptReportTexts;

namespace {

constexpr int kGetRegionArgs = 2;
constexpr int kChangeRegionArgs = 3;

// Argument 1: a number (the region's ID) or a name.
Region* SelectRegion(lua_State* L, const char* function)
{
    const ScriptObjectArg arg = ScriptArgNameOrIndex(L, 1);
    if (arg.kind == ScriptObjectArg::kNone) {
        ReportScriptError(function, T::kWrongType, std::string(T::kTypeString) + T::kTypeInteger);
        return nullptr;
    }
    GameData* game = ScriptModelGame();
    Region* region = nullptr;
    if (game)
        region = arg.IsIndex() ? game->FindRegionById(arg.index) : game->FindRegion(arg.name);
    if (!region)
        ReportScriptError(function, T::kInvalidRegion, arg.ToText());
    return region;
}

void CheckCount(lua_State* L, const char* function, int expected)
{
    if (lua_gettop(L) != expected)
        ReportScriptError(function, T::kWrongCount, IntToText(expected));
}

// A text argument; otherwise reported, and empty.
std::string TextArg(lua_State* L, int index, const char* function)
{
    if (ScriptArgIsText(L, index))
        return ScriptArgText(L, index);
    ReportScriptError(function, T::kWrongType, T::kTypeString);
    return std::string();
}

int SetRegionLevel(lua_State* L, const char* function, int32_t Neighborhood::*level)
{
    ScriptShiftArgs(L);
    Region* region = SelectRegion(L, function);
    SetScriptPlaceLevel(L, function, region, level);
    return 0;
}

}  // namespace

int ScriptLib::GetRegionBasic(lua_State* L)
{
    constexpr const char* kName = "GetRegionBasic";
    ScriptShiftArgs(L);
    CheckCount(L, kName, kGetRegionArgs);
    Region* region = SelectRegion(L, kName);
    std::string key = TextArg(L, 2, kName);
    LowerCaseInPlace(key);
    GameData* game = ScriptModelGame();
    const ScriptPropertyValue value =
        game ? ToScriptProperty(game->GetRegionProperty(region, key)) : ScriptPropertyValue{};
    if (value.kind == kPropertyNotFound)
        ReportScriptError(kName, T::kInvalidAttribute, key);
    return PushScriptProperty(L, value);
}

int ScriptLib::ChangeRegionBasic(lua_State* L)
{
    constexpr const char* kName = "ChangeRegionBasic";
    ScriptShiftArgs(L);
    CheckCount(L, kName, kChangeRegionArgs);
    Region* region = SelectRegion(L, kName);
    std::string key = TextArg(L, 2, kName);
    LowerCaseInPlace(key);
    const std::string value = TextArg(L, 3, kName);
    // The model reads the text (atoi, atof); a value that is not a finite
    // number is refused for the population share.
    GameData* game = ScriptModelGame();
    if (!game || !game->SetRegionProperty(region, key, value))
        ReportScriptError(kName, T::kInvalidAttribute, key);
    return 0;
}

int ScriptLib::SetRegionSupport(lua_State* L)
{
    ScriptShiftArgs(L);
    Region* region = SelectRegion(L, "SetRegionSupport");
    ChangeScriptPlaceSupport(L, region);
    return 0;
}

int ScriptLib::SetRegionHealth(lua_State* L) { return SetRegionLevel(L, "SetRegionHealth", &Neighborhood::Health); }

int ScriptLib::SetRegionLiteracy(lua_State* L) { return SetRegionLevel(L, "SetRegionLiteracy", &Neighborhood::Literacy); }

int ScriptLib::SetRegionUnemployment(lua_State* L)
{
    return SetRegionLevel(L, "SetRegionUnemployment", &Neighborhood::Unemployment);
}

int ScriptLib::SetRegionEconomicWellBeing(lua_State* L)
{
    return SetRegionLevel(L, "SetRegionEconomicWellBeing", &Neighborhood::EconomicWellBeing);
}

int ScriptLib::SetRegionFear(lua_State* L) { return SetRegionLevel(L, "SetRegionFear", &Neighborhood::Fear); }

int ScriptLib::SetRegionEnthusiasm(lua_State* L)
{
    return SetRegionLevel(L, "SetRegionEnthusiasm", &Neighborhood::Enthusiasm);
}

int ScriptLib::SetRegionPercentPopulation(lua_State* L)
{
    ScriptShiftArgs(L);
    Region* region = SelectRegion(L, "SetRegionPercentPopulation");
    SetScriptPlacePercent(L, "SetRegionPercentPopulation", region);
    return 0;
}

