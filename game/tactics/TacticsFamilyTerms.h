// Terms the tactic families share: the source's skills, the survey rating
// from a count of skills, the news crew at a scene and the AI's target pick.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "AIController.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "Tactic.h"
#include "TacticRuleHelpers.h"

namespace family_terms {

// 1 when the source has the skill, 0 otherwise or without a source.
inline int32_t Skill(const Tactic& t, const char* name)
{
    return t.my_SourceCharacter ? t.my_SourceCharacter->GetSkillLevel(name) : 0;
}

inline int32_t SkillCount(const Tactic& t, std::initializer_list<const char*> names)
{
    int32_t n = 0;
    for (const char* name : names)
        n += Skill(t, name);
    return n;
}

// The survey's skill rating, -1..2; 0 without a source.
inline int32_t SkillRating(const Tactic& t, std::initializer_list<const char*> names)
{
    if (!t.my_SourceCharacter)
        return 0;
    return std::min(2 * SkillCount(t, names) - 1, 2);
}

// The survey's training rating of a training value: -1 at 0, 1 above 4.
inline int32_t TrainingRating(int32_t training)
{
    if (training == 0)
        return -1;
    return training > 4 ? 1 : 0;
}

// A news crew comes when the country has a media group, or state media.
inline bool HasNewsCrew(const GameData* game)
{
    if (!game)
        return false;
    for (const Group* g : game->Groups) {
        if (g && (g->Category == 9 || (g->Category == 10 && g->bStateOwned)))
            return true;
    }
    return false;
}

// The tactic the AI plans: normally this one; this one when the AI names none.
inline Tactic* Planned(AIController& ai, Tactic& self) { return ai.currentTactic ? ai.currentTactic : &self; }

// Nothing to aim at: the AI gives its plan up (it deletes the tactic).
inline int32_t GiveUp(AIController& ai)
{
    ai.currentTactic = nullptr;
    return 0;
}

// Picks among the candidates the AI weighed and aims the plan at the pick
// with `aim`; with no candidate the plan is given up.
template <class List, class Aim>
int32_t AimAtPick(AIController& ai, Tactic& self, const List& list, Aim aim)
{
    if (ai.CandidateValues.empty())
        return GiveUp(ai);
    const int32_t picked = ai.PickWeighted();
    aim(*Planned(ai, self), list.at(static_cast<size_t>(picked)));
    return 1;
}

// AimAtPick for a list of characters: the plan targets the picked character.
template <class List>
int32_t AimAtCharacterPick(AIController& ai, Tactic& self, const List& list)
{
    return AimAtPick(ai, self, list, [](Tactic& t, Character* c) { t.SetTargetCharacter(c); });
}

}  // namespace family_terms
