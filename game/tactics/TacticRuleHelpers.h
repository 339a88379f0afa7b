// Small helpers the tactic base's life cycle, rolls and responses share.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "ModelTypes.h"

class GameData;
class Tactic;

namespace tactic_rules {

// The game's current tactic is the tactic while the scope lasts; afterwards
// the one before it (none at the top level).
class CurrentTacticScope {
public:
    explicit CurrentTacticScope(Tactic& tactic);
    ~CurrentTacticScope();
    CurrentTacticScope(const CurrentTacticScope&) = delete;
    CurrentTacticScope& operator=(const CurrentTacticScope&) = delete;

private:
    GameData* m_game;
    Tactic* m_previous = nullptr;
};

inline bool IsDeadOrMissing(int32_t status)
{
    return status == model::kStatusMissing || status == model::kStatusMissing2 || status == model::kStatusDead;
}

// The game's day count; 0 without a game.
int32_t Today(const Tactic& tactic);

// Values from files and scripts may be extreme: sums are taken in 64 bits
// and brought back into range.
inline int32_t Saturate(int64_t value)
{
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// A tactic message (the delay notice, "DAY 1", the outcome) through the
// game's message system, or the installed poster when the game has none.
// False when neither is there.
bool PostTacticMessage(Tactic& tactic, const std::string& tag);
// A tagged message from the generic templates; nothing without a game.
void PostMessage(const Tactic& tactic, const std::string& tag, int32_t targetKind, void* target);

}  // namespace tactic_rules
