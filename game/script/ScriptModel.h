// What the library's model families share: the game they work on and the
// hand-over of the model's property values to the script.
#pragma once

#include <string>
#include <string_view>

#include "GameData.h"
#include "PropertyValue.h"
#include "ScriptConventions.h"

class Character;
class Group;
class Neighborhood;
class PoliticalOrg;

// The current game; null while there is none (every object is then not found).
inline GameData* ScriptModelGame() { return GameData::GetCurrent(); }

// Copies what a property value points at into the form the library pushes.
ScriptPropertyValue ToScriptProperty(const PropertyValue& value);

// Objects given by name or zero-based index; null when not found.
Character* ScriptFindCharacter(const ScriptObjectArg& arg);
Group* ScriptFindGroup(const ScriptObjectArg& arg);
PoliticalOrg* ScriptFindPoliticalOrg(const ScriptObjectArg& arg);

// A report whose function part is given whole (some reports name their
// function without "()").
void ReportScriptErrorAs(std::string_view functionPart, std::string_view detail);

// --- places (neighbourhoods and regions) -------------------------------------
// The level setters: argument 2 truncated; a value outside 0..10 is reported
// ("Invalid attribute given: " + value) and stored all the same, directly,
// without a support change. Nothing is stored without a place.
void SetScriptPlaceLevel(lua_State* L, const char* function, Neighborhood* place, int32_t Neighborhood::*level);
// Argument 2 as a 32-bit float; outside 0..100 it is reported with the value
// truncated and stored all the same. NaN and infinities are reported and
// never stored: the old share stays.
void SetScriptPlacePercent(lua_State* L, const char* function, Neighborhood* place);
// Argument 2 names the alliance whose support target moves by argument 3
// (truncated), held within 0..10; a missing name matches no support set.
void ChangeScriptPlaceSupport(lua_State* L, Neighborhood* place);
