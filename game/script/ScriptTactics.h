// The tactics family of the script library: queuing a tactic for a
// character by display name, and the readings over finished tactics.
#pragma once

#include <cstdint>
#include <string>

class Character;
class GameData;
class Tactic;

// The queuing step of AddTacticToQueue, once the actor and the tactic are
// found: the target by its kind of name (reported when it names nothing),
// the class's flag for that kind and its own test of the target, then the
// option (0, or one of the tactic's options; others are reported), the days
// and the queue. Takes the tactic over: queued on the actor (true) or
// deleted (false).
bool QueueScriptTactic(GameData& game, Character& actor, Tactic* tactic, const std::string& targetName,
                       int32_t option, int32_t execDays, int32_t prepDays);
