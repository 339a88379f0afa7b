// Neighbourhoods from scripts: look-up, one property by key, creating and
// removing, and the eight setters of a neighbourhood's support and levels
// (by 0-based position or name).
#include <cstdint>
#include <string>

#include "Neighborhood.h"
#include "ScriptConventions.h"
#include "ScriptLibrary.h"
#include "ScriptModel.h"

namespace T = ScriptReportTexts;

namespace {

// Argument 1 as a name; a value without a text form names nothing.
Neighborhood* FindNamed(lua_State* L, std::string& name)
{
    // The name is filled in even when the look-up fails, because callers quote it in their
    // reports.
    const bool hasName = ScriptArgIsText(L, 1);
    name = ScriptArgText(L, 1);
    GameData* game = ScriptModelGame();
    return game && hasName ? game->FindNeighborhood(name) : nullptr;
}

// Argument 1 of the setters: a position in the list, or a name.
Neighborhood* SelectForSetter(lua_State* L, const char* function)
{
    const ScriptObjectArg arg = ScriptArgNameOrIndex(L, 1);
    // Reported here as a wrong type and left at once, so the look-up below only has to tell an
    // index from a name.
    if (arg.kind == ScriptObjectArg::kNone) {
        ReportScriptError(function, T::kWrongType, std::string(T::kTypeString) + T::kTypeInteger);
        return nullptr;
    }
    GameData* game = ScriptModelGame();
    Neighborhood* place = nullptr;
    if (game)
        place = arg.IsIndex() ? game->GetNeighborhood(arg.index) : game->FindNeighborhood(arg.name);
    // Covers a missing game as well as an unmatched name or index. The caller gets null and
    // carries on, since the shared setters accept a null place.
    if (!place)
        ReportScriptError(function, T::kInvalidNeighborhood, arg.ToText());
    return place;
}

// The place is resolved before the value is read, and a null place still goes on. A bad place
// together with a level of 12 therefore gives two reports and stores nothing.
int SetLevel(lua_State* L, const char* function, int32_t Neighborhood::*level)
{
    ScriptShiftArgs(L);
    Neighborhood* place = SelectForSetter(L, function);
    SetScriptPlaceLevel(L, function, place, level);
    return 0;
}

}  // namespace

int ScriptLib::GetNeighborhood(lua_State* L)
{
    ScriptShiftArgs(L);
    std::string name;
    Neighborhood* place = FindNamed(L, name);
    if (!place)
        ReportScriptError("GetNeighborhood", T::kInvalidNeighborhood, name);
    // The script receives one value even after a failed look-up: a null light userdata, which Lua
    // treats as true and as different from nil.
    lua_pushlightuserdata(L, place);
    return 1;
}

int ScriptLib::GetNeighborhoodBasic(lua_State* L)
{
    ScriptShiftArgs(L);
    std::string key = ScriptArgText(L, 2);
    LowerCaseInPlace(key);
    std::string name;
    // A null place is not reported here; it goes on to the property look-up, and the kind that
    // comes back decides whether there is a report.
    Neighborhood* place = FindNamed(L, name);
    GameData* game = ScriptModelGame();
    const ScriptPropertyValue value =
        game ? ToScriptProperty(game->GetNeighborhoodProperty(place, key)) : ScriptPropertyValue{};
    if (value.kind == kPropertyNotFound)
        ReportScriptError("GetNeighborhoodBasic", T::kInvalidNeighborhood, name + " " + key);
    // The report does not end the call: a "not found" value is pushed like the others, and the
    // push decides the number of results.
    return PushScriptProperty(L, value);
}

int ScriptLib::ChangeNeighborhoodBasic(lua_State* L)
{
    constexpr const char* kName = "ChangeNeighborhoodBasic";
    ScriptShiftArgs(L);
    std::string name;
    Neighborhood* place = FindNamed(L, name);
    if (!place) {
        ReportScriptError(kName, T::kInvalidNeighborhood, name);
        return 0;
    }
    std::string key = ScriptArgText(L, 2);
    LowerCaseInPlace(key);
    GameData* game = ScriptModelGame();
    // The level changes go through the place's own operations (held within
    // 0..10, recorded); the difference is taken in floating point.
    if (key == "enthusiasm" || key == "fear") {
        const bool enthusiasm = key == "enthusiasm";
        const float current = static_cast<float>(enthusiasm ? place->Enthusiasm : place->Fear);
        // The operations take a difference, so the wanted level is turned into one and its
        // fraction dropped. From 4, a wanted 7 gives +3. From 5, a wanted 3.5 gives -1.5, cut to
        // -1, and the level becomes 4; from 1 the same 3.5 gives +2 and ends at 3.
        const int32_t change = ScriptNumberToInt(ScriptArgFloat(L, 3) - current);
        if (enthusiasm)
            place->IncEnthusiasm(change);
        else
            place->IncFear(change);
        return 0;
    }
    // The game cannot be null here, because FindNamed returns a place only when there is one. The
    // kind the property has now decides how argument 3 is read, so a script cannot change a
    // property's type.
    switch (game->GetNeighborhoodProperty(place, key).kind) {
    case PropertyValue::kText:
        // A value without a text form is not stored as an empty text.
        if (!ScriptArgIsText(L, 3))
            ReportScriptError(kName, T::kWrongType, T::kTypeString);
        else
            game->SetNeighborhoodProperty(place, key, ScriptArgStoredText(L, 3, kName));
        return 0;
    case PropertyValue::kInteger:
        game->SetNeighborhoodProperty(place, key, ScriptArgInt(L, 3));
        return 0;
    case PropertyValue::kReal:
        // NaN and infinities are refused; the old value stays.
        if (!game->SetNeighborhoodProperty(place, key, ScriptArgFloat(L, 3)))
            ReportScriptError(kName, T::kInvalidAttribute, key);
        return 0;
    // Flags, objects and unknown keys end here; this entry changes text, integer and real
    // properties only.
    default:
        ReportScriptError(kName, T::kInvalidNameOrAttribute, key);
        return 0;
    }
}

int ScriptLib::CreateNeighborhood(lua_State* L)
{
    ScriptShiftArgs(L);
    const std::string name = ScriptArgStoredText(L, 1, "CreateNeighborhood");
    GameData* game = ScriptModelGame();
    // Checked before creating, so a full list is left untouched. The script still gets its one
    // result, the error text.
    if (game && !ScriptRoomFor(game->Neighborhoods.size(), kMaxScriptRecords, ScriptRefusal::kNeighborhoodsFull,
                               "CreateNeighborhood", "neighborhoods")) {
        PushScriptText(L, T::kError);
        return 1;
    }
    const std::string result = game ? game->CreateNeighborhood(name) : std::string(T::kError);
    // The error text doubles as the failure mark, both for a missing game and for a refused
    // creation. It is returned to the script as well as reported, so a script can test the result.
    if (result == T::kError)
        ReportScriptError("CreateNeighborhood", T::kInvalidNeighborhood, name);
    PushScriptText(L, result);
    return 1;
}

int ScriptLib::RemoveNeighborhood(lua_State* L)
{
    ScriptShiftArgs(L);
    const std::string name = ScriptArgText(L, 1);
    GameData* game = ScriptModelGame();
    // A missing game and an unmatched name give the same report; the short-circuit keeps the null
    // game from being used.
    if (!game || !game->RemoveNeighborhoodByName(name))
        ReportScriptError("RemoveNeighborhood", T::kInvalidNeighborhood, name);
    return 0;
}

int ScriptLib::SetNeighborhoodSupport(lua_State* L)
{
    ScriptShiftArgs(L);
    Neighborhood* place = SelectForSetter(L, "SetNeighborhoodSupport");
    // A null place was already reported by SelectForSetter, and this call then changes nothing.
    ChangeScriptPlaceSupport(L, place);
    return 0;
}

int ScriptLib::SetNeighborhoodHealth(lua_State* L) { return SetLevel(L, "SetNeighborhoodHealth", &Neighborhood::Health); }

int ScriptLib::SetNeighborhoodLiteracy(lua_State* L)
{
    return SetLevel(L, "SetNeighborhoodLiteracy", &Neighborhood::Literacy);
}

int ScriptLib::SetNeighborhoodUnemployment(lua_State* L)
{
    return SetLevel(L, "SetNeighborhoodUnemployment", &Neighborhood::Unemployment);
}

int ScriptLib::SetNeighborhoodEconomicWellBeing(lua_State* L)
{
    return SetLevel(L, "SetNeighborhoodEconomicWellBeing", &Neighborhood::EconomicWellBeing);
}

// Writes the field directly, unlike the "fear" key of ChangeNeighborhoodBasic: 12 is reported and
// stored as 12 here, but held at 10 there.
int ScriptLib::SetNeighborhoodFear(lua_State* L) { return SetLevel(L, "SetNeighborhoodFear", &Neighborhood::Fear); }

int ScriptLib::SetNeighborhoodEnthusiasm(lua_State* L)
{
    return SetLevel(L, "SetNeighborhoodEnthusiasm", &Neighborhood::Enthusiasm);
}

// Does not go through SetLevel because the share is a float with limits of its own, though the
// order is the same: place first, then value.
int ScriptLib::SetNeighborhoodPercentPopulation(lua_State* L)
{
    ScriptShiftArgs(L);
    Neighborhood* place = SelectForSetter(L, "SetNeighborhoodPercentPopulation");
    SetScriptPlacePercent(L, "SetNeighborhoodPercentPopulation", place);
    return 0;
}
