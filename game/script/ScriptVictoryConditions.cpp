// Victory conditions and objectives from scripts: completing them by position
// or name, reading a condition, and one property of a condition by key.
#include <string>

#include "Phase.h"
#include "ScriptConventions.h"
#include "ScriptLibrary.h"
#include "ScriptModel.h"

namespace T = ScriptReportTexts;

namespace {

// The detail for an argument that is neither a number nor text; it names both accepted types.
std::string ConditionTypeDetail() { return std::string(T::kWrongType) + T::kTypeInteger + T::kTypeString; }

// Sets a record completed in the current phase. A position (rounded, halves
// to even) or a name; nothing found does nothing and reports nothing.
template <class Record, class AtIndex, class ByName>
int Complete(lua_State* L, const char* function, AtIndex atIndex, ByName byName)
{
    ScriptShiftArgs(L);
    GameData* game = ScriptModelGame();
    Record* record = nullptr;
    // The number test comes first, and Lua also answers true for text that reads as a number. The
    // text "2" is therefore taken as position 2, and a record whose name is only digits cannot be
    // reached by that name.
    if (lua_isnumber(L, 1)) {
        // Halves go to the even neighbour: 2.5 gives position 2 and 3.5 gives position 4.
        const int32_t index = ScriptArgIntRounded(L, 1);
        record = game ? atIndex(*game, index) : nullptr;
    } else if (ScriptArgIsText(L, 1)) {
        record = game ? byName(*game, ScriptArgText(L, 1)) : nullptr;
    } else {
        ReportScriptError(function, ConditionTypeDetail());
        return 0;
    }
    // A record is found only through a game, so game is not null inside this block. Completing a
    // record again overwrites the phase it was first completed in.
    if (record) {
        record->completed = true;
        record->completedInPhase = game->CurrentPhase;
    }
    return 0;
}

// Null stands for both no game and no match; callers that must tell them apart test the game
// themselves.
VictoryCondition* FindCondition(const std::string& name)
{
    GameData* game = ScriptModelGame();
    return game ? game->FindVictoryCondition(name) : nullptr;
}

}  // namespace

int ScriptLib::CompleteVictoryCondition(lua_State* L)
{
    return Complete<VictoryCondition>(
        L, "CompleteVictoryCondition", [](GameData& g, int32_t i) { return g.GetVictoryCondition(i); },
        [](GameData& g, const std::string& n) { return g.FindVictoryCondition(n); });
}

int ScriptLib::CompleteObjective(lua_State* L)
{
    return Complete<Objective>(
        L, "CompleteObjective", [](GameData& g, int32_t i) { return g.GetObjective(i); },
        [](GameData& g, const std::string& n) { return g.FindObjective(n); });
}

// The result depends on the argument: a position gives 1 or 0 for whether the condition is
// completed, while a name gives a handle to the condition itself.
int ScriptLib::GetVictoryCondition(lua_State* L)
{
    ScriptShiftArgs(L);
    GameData* game = ScriptModelGame();
    if (lua_isnumber(L, 1)) {
        const int32_t index = ScriptArgIntRounded(L, 1);
        const VictoryCondition* vc = game ? game->GetVictoryCondition(index) : nullptr;
        if (!vc)
            ReportScriptError("GetVictoryCondition", T::kInvalidNumber, IntToText(index));
        // A position without a condition is reported and still answers 0, which a script cannot
        // tell from a condition not yet completed.
        PushScriptInt(L, vc && vc->completed ? 1 : 0);
        return 1;
    }
    if (ScriptArgIsText(L, 1)) {
        const std::string name = ScriptArgText(L, 1);
        VictoryCondition* vc = FindCondition(name);
        if (!vc) {
            // nil: nothing a script could take for a condition's handle.
            ReportScriptError("GetVictoryCondition", T::kInvalidName, name);
            lua_pushnil(L);
            return 1;
        }
        // Light userdata is the bare pointer. Lua neither owns the condition nor keeps it alive,
        // so the handle is good only while that record stays at its address.
        lua_pushlightuserdata(L, vc);
        return 1;
    }
    ReportScriptError("GetVictoryCondition", ConditionTypeDetail());
    return 0;
}

int ScriptLib::GetVictoryConditionBasic(lua_State* L)
{
    ScriptShiftArgs(L);
    const std::string name = ScriptArgText(L, 1);
    std::string key = ScriptArgText(L, 2);
    // Keys match whatever their case in the script; the report below shows the lowered form.
    LowerCaseInPlace(key);
    GameData* game = ScriptModelGame();
    // An unknown name reaches the property lookup as a null condition, so that call decides what
    // the script gets. Without a game an empty value is pushed instead.
    const ScriptPropertyValue value =
        game ? ToScriptProperty(game->GetVictoryConditionProperty(FindCondition(name), key)) : ScriptPropertyValue{};
    if (value.kind == kPropertyNotFound)
        ReportScriptError("GetVictoryConditionBasic", T::kInvalidVictoryCondition, name + " " + key);
    return PushScriptProperty(L, value);
}

int ScriptLib::ChangeVictoryConditionBasic(lua_State* L)
{
    ScriptShiftArgs(L);
    const std::string name = ScriptArgText(L, 1);
    std::string key = ScriptArgText(L, 2);
    LowerCaseInPlace(key);
    GameData* game = ScriptModelGame();
    VictoryCondition* vc = FindCondition(name);
    // The present value is read for its kind alone, which decides how argument 3 is converted, so
    // a script cannot change a property's type. The cases below use game directly and count on a
    // default PropertyValue being none of their three kinds.
    const PropertyValue current = game ? game->GetVictoryConditionProperty(vc, key) : PropertyValue{};
    bool stored = false;
    switch (current.kind) {
    case PropertyValue::kText:
        // A value without a text form is not stored as an empty text.
        if (!ScriptArgIsText(L, 3)) {
            // Returning here keeps the general report at the end from following this one.
            ReportScriptError("ChangeVictoryConditionBasic", T::kWrongType, T::kTypeString);
            return 0;
        }
        stored = game->SetVictoryConditionProperty(vc, key, ScriptArgStoredText(L, 3, "ChangeVictoryConditionBasic"));
        break;
    case PropertyValue::kInteger:
        stored = game->SetVictoryConditionProperty(vc, key, ScriptArgInt(L, 3));
        break;
    case PropertyValue::kFlag:
        stored = game->SetVictoryConditionProperty(vc, key, ScriptArgBool(L, 3));
        break;
    default:
        break;
    }
    // One report covers a kind outside the three cases and a setter that refused the value.
    if (!stored)
        ReportScriptError("ChangeVictoryConditionBasic", T::kInvalidVictoryCondition, name + " " + key);
    return 0;
}

int ScriptLib::RemoveVictoryCondition(lua_State* L)
{
    // Conditions are not removed from scripts: the name is read, nothing more.
    ScriptShiftArgs(L);
    (void)ScriptArgText(L, 1);
    return 0;
}
