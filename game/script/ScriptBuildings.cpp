// Buildings from scripts: one property by key, links, the associated groups,
// and creating and removing buildings. A building is chosen by its number,
// "random", or its name; the two Basic functions fall back to the national
// map's features by name.
#include <cstdint>
#include <string>

#include "Building.h"
#include "NationalMapFeature.h"
#include "ScriptConventions.h"
#include "ScriptLibrary.h"
#include "ScriptModel.h"

namespace T = ScriptReportTexts;

namespace {

// Compared exactly and without lower-casing, unlike the keys, so "Random" is looked up as an
// ordinary building name. CreateBuilding also uses this text as the name of a building that was
// given only a number.
constexpr const char* kRandom = "random";
// Must stay in lower case: it is compared with a key that has already been lower-cased.
constexpr const char* kAssocGroupList = "assocgrouplist";

std::string WrongTypeDetail() { return std::string(T::kWrongType) + T::kTypeString + T::kTypeInteger; }

// Keeps the argument beside the result, so that callers can tell an argument of the wrong type
// (kind kNone) from a well-formed one that matched nothing (building is null), and can quote it in
// their reports.
struct BuildingArg {
    ScriptObjectArg arg;  // kIndex holds the building's number, not a position
    Building* building = nullptr;
};

// Argument 1 as a building: its BuildingID, "random" (a uniform draw), or
// its exact name; then, when asked, a national map feature of that name.
BuildingArg SelectBuilding(lua_State* L, bool withMapFeatures)
{
    BuildingArg out;
    out.arg = ScriptArgNameOrIndex(L, 1);
    // Without a game the building stays null, but the argument's kind is already set, so callers
    // still report a wrong type as such.
    GameData* game = ScriptModelGame();
    if (!game)
        return out;
    if (out.arg.IsIndex()) {
        out.building = game->FindBuildingById(out.arg.index);
    } else if (out.arg.IsName()) {
        // The draw takes precedence over the name: a building really called "random" cannot be
        // picked by name here, only by its number.
        out.building = out.arg.name == kRandom ? game->GetRandomBuilding() : game->FindBuilding(out.arg.name);
        // Map features come second, so a building hides a feature of the same name. A number that
        // matches no building never gets this far.
        if (!out.building && withMapFeatures)
            out.building = game->FindMapFeature(out.arg.name);
    }
    return out;
}

}  // namespace

// Pushes one property of a building or map feature. Only an argument of the wrong type ends the
// call early; a building that was not found shares its report with an unknown key, which is why
// that report quotes both.
int ScriptLib::GetBuildingBasic(lua_State* L)
{
    ScriptShiftArgs(L);
    std::string key = ScriptArgText(L, 2);
    LowerCaseInPlace(key);
    const BuildingArg b = SelectBuilding(L, true);
    if (b.arg.kind == ScriptObjectArg::kNone) {
        ReportScriptError("GetBuildingBasic", WrongTypeDetail());
        return PushScriptProperty(L, ScriptPropertyValue{});
    }
    GameData* game = ScriptModelGame();
    const ScriptPropertyValue value =
        game ? ToScriptProperty(game->GetBuildingProperty(b.building, key)) : ScriptPropertyValue{};
    if (value.kind == kPropertyNotFound)
        ReportScriptError("GetBuildingBasic", T::kInvalidNameOrAttribute, b.arg.ToText() + " " + key);
    return PushScriptProperty(L, value);
}

// Stores argument 3 in one property. The property's present kind decides how the argument is read,
// so a script can change a value but not its type. Nothing is pushed, and a failure shows only in
// the reports.
int ScriptLib::ChangeBuildingBasic(lua_State* L)
{
    constexpr const char* kName = "ChangeBuildingBasic";
    ScriptShiftArgs(L);
    std::string key = ScriptArgText(L, 2);
    LowerCaseInPlace(key);
    const BuildingArg b = SelectBuilding(L, true);
    if (b.arg.kind == ScriptObjectArg::kNone) {
        ReportScriptError(kName, WrongTypeDetail());
        return 0;
    }
    if (!b.building) {
        ReportScriptError(kName, T::kInvalidBuilding, b.arg.ToText());
        return 0;
    }
    // Needs no null check: SelectBuilding finds a building only through the game, and a null
    // building has already returned.
    GameData* game = ScriptModelGame();
    // Stays false for a kind that the switch does not handle, so such a key ends in the same
    // report as a store that the model refuses.
    bool stored = false;
    switch (game->GetBuildingProperty(b.building, key).kind) {
    case PropertyValue::kText:
        // A value without a text form is not stored as an empty text.
        if (!ScriptArgIsText(L, 3)) {
            ReportScriptError(kName, T::kWrongType, T::kTypeString);
            return 0;
        }
        stored = game->SetBuildingProperty(b.building, key, ScriptArgStoredText(L, 3, kName));
        break;
    case PropertyValue::kInteger:
        stored = game->SetBuildingProperty(b.building, key, ScriptArgInt(L, 3));
        break;
    case PropertyValue::kFlag:
        stored = game->SetBuildingProperty(b.building, key, ScriptArgBool(L, 3));
        break;
    default:
        break;
    }
    if (!stored)
        ReportScriptError(kName, T::kInvalidNameOrAttribute, key);
    return 0;
}

// Pushes the object that a building links to. Map features are not searched here. On failure it
// returns no value, which a script's assignment receives as nil, so a plain test of the result is
// enough.
int ScriptLib::GetBuildingAdvanced(lua_State* L)
{
    ScriptShiftArgs(L);
    std::string key = ScriptArgText(L, 2);
    LowerCaseInPlace(key);
    const BuildingArg b = SelectBuilding(L, false);
    if (b.arg.kind == ScriptObjectArg::kNone) {
        ReportScriptError("GetBuildingAdvanced", WrongTypeDetail());
        return 0;
    }
    GameData* game = ScriptModelGame();
    const PropertyHandle link = game ? game->GetBuildingReference(b.building, key) : PropertyHandle{};
    // An empty link (no neighbourhood, no alliance) counts as nothing.
    if (link.kind == PropertyHandle::kNone || link.IsNull()) {
        ReportScriptError("GetBuildingAdvanced", T::kInvalidNameOrAttribute, b.arg.ToText() + " " + key);
        return 0;
    }
    // Light userdata is a bare pointer: Lua neither owns nor frees the object, and a script that
    // holds the value does not keep the object alive.
    lua_pushlightuserdata(L, link.pointer);
    return 1;
}

// Pushes one entry of a building's group list. The building is looked up by name alone, so
// "random" has no special meaning here. Each failure pushes the error text instead of a link, so a
// script has to compare the result with that text rather than test for nil.
int ScriptLib::GetBuildingList(lua_State* L)
{
    ScriptShiftArgs(L);
    const std::string name = ScriptArgText(L, 1);
    std::string key = ScriptArgText(L, 2);
    LowerCaseInPlace(key);
    const int32_t position = ScriptArgInt(L, 3);  // counted from 1
    GameData* game = ScriptModelGame();
    Building* building = game ? game->FindBuilding(name) : nullptr;
    if (!building || key != kAssocGroupList) {
        ReportScriptError("GetBuildingList", T::kInvalidBuilding, name + " " + key);
        PushScriptText(L, T::kError);
        return 1;
    }
    // Widened before the subtraction, because the lowest 32-bit position minus 1 would overflow.
    // Position 1 becomes index 0, and position 0 becomes -1, which the range check has to turn
    // away.
    const int64_t index = static_cast<int64_t>(position) - 1;
    if (!ScriptIndexInRange(index, building->PresentGroups.size())) {
        ReportScriptError("GetBuildingList", T::kInvalidNumber, IntToText(position));
        PushScriptText(L, T::kError);
        return 1;
    }
    lua_pushlightuserdata(L, building->PresentGroups[static_cast<size_t>(index)]);
    return 1;
}

// Makes a building from a name, a number or both, and pushes the model's answer or the error text.
// The number is no part of the creation; it is stored as a property afterwards.
int ScriptLib::CreateBuilding(lua_State* L)
{
    ScriptShiftArgs(L);
    // A name and a number in any order; the last of each kind counts.
    bool hasName = false;
    bool hasNumber = false;
    std::string name;
    int32_t number = 0;
    const int count = lua_gettop(L);
    for (int i = 1; i <= count; ++i) {
        // Tested before the string type because lua_isnumber also accepts text that reads as a
        // number. CreateBuilding("12") therefore sets only the number and makes a building named
        // "random" with buildingid 12, not one named "12". Arguments of other types are passed
        // over.
        if (lua_isnumber(L, i)) {
            hasNumber = true;
            number = ScriptArgInt(L, i);
        } else if (lua_type(L, i) == LUA_TSTRING) {
            hasName = true;
            name = ScriptArgStoredText(L, i, "CreateBuilding");
        }
    }
    // With nothing to go by, the call makes no building and pushes an empty text without a report.
    if (!hasName && !hasNumber) {
        PushScriptText(L, "");
        return 1;
    }
    if (!hasName)
        name = kRandom;  // a building literally named "random"
    GameData* game = ScriptModelGame();
    if (game && !ScriptRoomFor(game->Buildings.size(), kMaxScriptRecords, ScriptRefusal::kBuildingsFull,
                               "CreateBuilding", "buildings")) {
        PushScriptText(L, T::kError);
        return 1;
    }
    const std::string result = game ? game->CreateBuilding(name) : std::string(T::kError);
    if (result == T::kError) {
        // Quotes what the script passed: the number when the name is only the fallback.
        ReportScriptError("CreateBuilding", T::kInvalidBuilding, hasName ? name : IntToText(number));
    } else if (hasNumber) {
        // Finds the new building as the last of the list, so this relies on CreateBuilding
        // appending it and must run before anything else changes Buildings.
        game->SetBuildingProperty(game->Buildings.back(), "buildingid", number);
    }
    PushScriptText(L, result);
    return 1;
}

// Removes by name only; a number is not matched against building numbers as in SelectBuilding. A
// missing game and an unknown name give the same report.
int ScriptLib::RemoveBuilding(lua_State* L)
{
    ScriptShiftArgs(L);
    const std::string name = ScriptArgText(L, 1);
    GameData* game = ScriptModelGame();
    if (!game || !game->RemoveBuildingByName(name))
        ReportScriptError("RemoveBuilding", T::kInvalidBuilding, name);
    return 0;
}
