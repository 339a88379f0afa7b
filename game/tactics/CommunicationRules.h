// Terms the communication tactics share: the status quo, the source's member
// group, the quality of the alliance's message and the neighbourhoods of a
// city.
#pragma once

#include <cstdint>

#include "Character.h"
#include "Scenario.h"
#include "GameData.h"
#include "Group.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "Tactic.h"

namespace comm_rules {

constexpr int32_t kPolicyExpression = 8;
constexpr int32_t kPolicyElections = 25;

// 5 without a game, as without a status quo.
inline int32_t StatusQuo(const Tactic& t, int32_t policy)
{
    return t.my_GameData ? t.my_GameData->GetStatusQuoPolicy(policy) : 5;
}

// The group the source belongs to; a leader that is no member has none.
inline Group* MemberGroup(const Tactic& t) { return t.my_SourceCharacter ? t.my_SourceCharacter->MemberOf : nullptr; }

// 5 - MessageEffectiveness with an alliance, else nothing: a good message
// makes the tactic easier.
inline int64_t MessageTerm(const Tactic& t)
{
    return t.my_Alliance ? 5 - static_cast<int64_t>(t.my_Alliance->MessageEffectiveness) : 0;
}

// The source's and its member group's enthusiasm move together.
inline void ChangeHeart(const Tactic& t, int32_t delta)
{
    if (Character* source = t.my_SourceCharacter) {
        source->IncEnthusiasm(delta);
        if (Group* g = source->MemberOf)
            g->IncEnthusiasm(delta);
    }
}

// Every neighbourhood of the game whose city name is the city's, in list order.
template <class Fn>
void ForEachNeighborhoodOf(const Tactic& t, const CityData* city, Fn&& fn)
{
    if (!city || !t.my_GameData)
        return;
    for (Neighborhood* n : t.my_GameData->Neighborhoods) {
        if (n && n->CityName == city->Name)
            fn(*n);
    }
}

}  // namespace comm_rules
