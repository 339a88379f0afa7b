// When a character's finished tactics last finished, by name, by target and
// by kind of violence: the "days since used" questions ask it instead of
// walking every finished tactic. Not saved; kept by the tactics' queries.
#pragma once

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

class Tactic;

struct TacticUseRecord {
    static constexpr int32_t kNone = INT32_MIN;
    using NameAndTarget = std::pair<std::string, const void*>;

    // How much of the character's finished tactics the record holds: the
    // count and the last one taken in. A list that no longer starts with
    // what was taken in is read again from its start.
    size_t absorbed = 0;
    const Tactic* lastAbsorbed = nullptr;

    std::map<std::string, int32_t> lastFinish;  // display name -> latest day
    // (display name, target) -> latest day, by kind of target.
    std::map<NameAndTarget, int32_t> lastOnCharacter;
    std::map<NameAndTarget, int32_t> lastOnGroup;
    std::map<NameAndTarget, int32_t> lastOnBuilding;
    std::map<NameAndTarget, int32_t> lastOnPlace;  // neighbourhood or region
    // The day of the last violent one in finishing order.
    int32_t lastViolent = kNone;          // ViolenceLevel 2
    int32_t lastViolentOrTurned = kNone;  // ViolenceLevel 2 or turned violent
    // The latest three successes without violence, latest first.
    std::array<int32_t, 3> peacefulSuccesses{kNone, kNone, kNone};
};
