// Worklist entries for what keeps a scenario from being played at all: the
// game refuses to advance a day without a victory condition to choose, and
// a regime whose base does not pass its collapse threshold collapses on the
// first day.
#pragma once

#include <cstdint>
#include <string>

class GameData;

namespace editor {

class Worklist;

// Keeps one entry of the kind with the text (none for ""): an entry whose
// text changed with the scenario is replaced.
void KeepOneEntry(Worklist& list, int32_t kind, const std::string& text, const std::string& object);

constexpr int32_t kNoVictoryConditionKind = 30;
constexpr int32_t kRegimeCollapseKind = 31;

// The entry's text, or "" when the scenario has no such gap.
std::string NoVictoryConditionText(const GameData& game);
std::string RegimeCollapseText(const GameData& game);

// The list holds one entry of the kind while the gap stands, with its
// text as it stands now, and none otherwise.
void UpdateVictoryConditionWarning(Worklist& list, const GameData& game);
void UpdateRegimeCollapseWarning(Worklist& list, const GameData& game);
// Both.
void UpdatePlayWarnings(Worklist& list, const GameData& game);

}  // namespace editor
