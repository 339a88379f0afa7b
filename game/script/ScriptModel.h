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
