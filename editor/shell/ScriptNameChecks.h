// The worklist's entries for names the scenario's scripts quote that no
// longer name anything: an object renamed or deleted while its scripts
// still look it up by the old name. Which names once named something is
// known from the scenario as opened, every name given since, and the
// entries kept with the scenario, so a saved and reopened scenario lists
// them again.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "editor/controls/ScriptQuotes.h"
#include "editor/shell/Worklist.h"

class GameData;

namespace editor {

constexpr int32_t kScriptNameKind = 40;

// "The scripts name "Ilse Marhold", which nothing in the scenario is named:
// VC_FreeEditor.lua line 5."
std::string ScriptNameText(const std::string& name, const std::vector<ScriptQuote>& quotes);

// The names of the scenario's characters (both lists), groups, alliances,
// regions, neighbourhoods, map features, buildings, cities, objectives and
// victory conditions (their descriptions).
std::unordered_set<std::string> ScenarioObjectNames(const GameData& game);

// The scenario's names so far join `namesSeen`; then the kind's entries are
// made anew: one for each name of `namesSeen` that a quote of `quotes`
// gives and no object has, in the order the scripts first quote them.
void UpdateScriptNameWarnings(Worklist& list, const GameData& game, const std::vector<ScriptQuote>& quotes,
                              std::unordered_set<std::string>& namesSeen);
// The same with the quotes of the scenario folder's scripts.
void UpdateScriptNameWarnings(Worklist& list, const GameData& game, std::unordered_set<std::string>& namesSeen);

// The kind's entries kept with the scenario, after the other kept entries,
// each as the name it is about; and the names read back into `namesSeen`.
void StoreScriptNameEntries(const Worklist& list, GameData& game);
void RestoreScriptNameEntries(const GameData& game, std::unordered_set<std::string>& namesSeen);

}  // namespace editor
