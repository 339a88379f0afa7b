// Victory-condition texts as a designer may write them, longer than the
// evaluation's rows hold, given to the Sample before its game is ended.
#pragma once

#include <string>

#include "GameData.h"
#include "Phase.h"

namespace ui_test {

// The second condition's result, longer than two lines of its row.
inline const std::string kLongConditionResult =
    "The army stayed in its barracks through the spring, but its officers never broke with the Council: "
    "the garrison commanders signed the loyalty pledge, the conscripts were confined to their bases, and "
    "the generals' council met the movement's envoys only once, in secret, and sent them home unanswered.";

// A two-line failure for the first condition, the long result for the
// second, and the last condition left out with a description longer than a
// line (its row stands in the other conditions). False when the scenario has
// fewer than three conditions.
inline bool GiveLongConditionTexts(GameData& data)
{
    if (data.VictoryConditions.size() < 3)
        return false;
    data.VictoryConditions.front()->FailureText =
        "The capital never turned against the Council; only two neighborhoods backed the movement.";
    data.VictoryConditions[1]->SuccessText = kLongConditionResult;
    data.VictoryConditions[1]->FailureText = kLongConditionResult;
    data.VictoryConditions.back()->selectedAsVC = false;
    data.VictoryConditions.back()->DescriptionText =
        "Win Over the Army: the Kestrian Armed Forces back the movement at least as much as the Council";
    return true;
}

}  // namespace ui_test
