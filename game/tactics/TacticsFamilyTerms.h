// Terms the training, money, event and travel tactics share: the source's
// skills, the survey rating from a count of skills and safe sums.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "Character.h"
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

}  // namespace family_terms
