// The worklist's entries for a scenario the game cannot play.
#include "editor/shell/WorklistPlayChecks.h"

#include <algorithm>

#include "editor/shell/Worklist.h"
#include "game/model/GameData.h"
#include "game/model/Phase.h"
#include "game/model/PoliticalOrg.h"

namespace editor {

// Keeps one entry of the kind with the text (none for ""): an entry whose
// text changed with the scenario is replaced.
void KeepOneEntry(Worklist& list, int32_t kind, const std::string& text, const std::string& object)
{
    bool kept = false;
    list.RemoveIf([&](const WorklistEntry& e) {
        if (e.kind != kind)
            return false;
        if (!kept && e.text == text) {
            kept = true;
            return false;
        }
        return true;
    });
    if (!text.empty() && !kept)
        list.Add({kind, text, object, "", ""});
}


std::string NoVictoryConditionText(const GameData& game)
{
    const bool any = std::any_of(game.VictoryConditions.begin(), game.VictoryConditions.end(),
                                 [](const VictoryCondition* v) { return v != nullptr; });
    if (any)
        return "";
    return "No victory condition: the game does not advance a day until the player chooses one, and there is none "
           "to choose.";
}

std::string RegimeCollapseText(const GameData& game)
{
    // The game's own rule, checked at the end of every day: a government
    // alliance whose member groups' regime base does not pass its collapse
    // threshold collapses.
    const PoliticalOrg* regime = nullptr;
    for (const PoliticalOrg* org : game.PoliticalOrgs)
        if (org && org->IsGovernment)
            regime = org;
    if (!regime || game.GetRegimeBaseMargin() >= 1)
        return "";
    return "The regime " + regime->Name + " collapses on the first day: the regime base of its groups (" +
           std::to_string(game.GetRegimeBasePoints()) + ") is not above its collapse threshold (" +
           std::to_string(regime->CollapseThreshold) + ").";
}

void UpdateVictoryConditionWarning(Worklist& list, const GameData& game)
{
    KeepOneEntry(list, kNoVictoryConditionKind, NoVictoryConditionText(game), "");
}

void UpdateRegimeCollapseWarning(Worklist& list, const GameData& game)
{
    const PoliticalOrg* regime = nullptr;
    for (const PoliticalOrg* org : game.PoliticalOrgs)
        if (org && org->IsGovernment)
            regime = org;
    KeepOneEntry(list, kRegimeCollapseKind, RegimeCollapseText(game), regime ? regime->Name : "");
}

void UpdatePlayWarnings(Worklist& list, const GameData& game)
{
    UpdateVictoryConditionWarning(list, game);
    UpdateRegimeCollapseWarning(list, game);
}

}  // namespace editor
