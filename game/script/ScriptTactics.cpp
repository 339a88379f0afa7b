// Tactics from scripts: AddTacticToQueue makes a character queue a tactic by
// its display name, as the player's screens do; SupportGetTacticsViolence,
// SupportIsTacticsSuccessful and GetNumSuccessfulTactics look back over the
// characters' finished tactics.
#include "ScriptTactics.h"

#include <memory>
#include <string>

#include "Building.h"
#include "Character.h"
#include "ErrorReporter.h"
#include "GameData.h"
#include "Group.h"
#include "NationalMapFeature.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "ScriptConventions.h"
#include "ScriptLibrary.h"
#include "Tactic.h"

namespace {

constexpr const char* kAddTacticToQueue = "AddTacticToQueue";

// Kinds of name, as the game classifies them.
enum NameKind : int32_t {
    kNameNone = 0,
    kNameCharacter = 1,
    kNameGroup = 2,
    kNameAlliance = 3,
    kNameBuilding = 4,
    kNameNeighborhood = 5,
    kNameRegion = 6,
    kNameMapFeature = 8,
    kNameCity = 9,
};

// Sets the target when the class takes that kind and accepts the object.
template <class Object, class Setter>
bool TakeTarget(Tactic& tactic, bool classTakesKind, Object* object, Character& actor, int32_t kind, Setter set)
{
    if (!classTakesKind || !object || !tactic.IsValidTarget(object, &actor))
        return false;
    tactic.TargetType = kind;
    set(object);
    return true;
}

bool SetTarget(GameData& game, Tactic& t, Character& actor, const std::string& name, int32_t kind)
{
    switch (kind) {
    case kNameCharacter:
        return TakeTarget(t, t.bTargetsCharacter, game.FindCharacter(name), actor, kind,
                          [&t](Character* c) { t.SetTargetCharacter(c); });
    case kNameGroup:
        return TakeTarget(t, t.bTargetsGroup, game.FindGroup(name), actor, kind,
                          [&t](Group* g) { t.SetTargetGroup(g); });
    case kNameAlliance:
        // The alliance is the target's kind only; no target member holds it.
        return TakeTarget(t, t.bTargetsAlliance, game.FindPoliticalOrg(name), actor, kind, [](PoliticalOrg*) {});
    case kNameBuilding:
        return TakeTarget(t, t.bTargetsBuilding, game.FindBuilding(name), actor, kind,
                          [&t](Building* b) { t.SetTargetBuilding(b); });
    case kNameNeighborhood:
        return TakeTarget(t, t.bTargetsNeighborhood, game.FindNeighborhood(name), actor, kind,
                          [&t](Neighborhood* n) { t.SetTargetNeighborhood(n); });
    case kNameRegion:
        return TakeTarget(t, t.bTargetsRegion, game.FindRegion(name), actor, kind,
                          [&t](Region* r) { t.SetTargetRegion(r); });
    case kNameMapFeature:
        // Map features are buildings of the national map.
        return TakeTarget(t, t.bTargetsBuilding, game.FindMapFeature(name), actor, kind,
                          [&t](NationalInteractiveMapFeature* f) { t.SetTargetBuilding(f); });
    case kNameCity:
        return TakeTarget(t, t.bTargetsCity, game.FindCity(name), actor, kind,
                          [&t](CityData* c) { t.SetTargetCity(c); });
    default:
        // "General Public" and the country take no tactic from a script.
        return false;
    }
}

bool IsOfferedOption(const Tactic& tactic, int32_t option)
{
    return option == 0 || (option > 0 && static_cast<size_t>(option) < tactic.Options.size());
}

}  // namespace

bool QueueScriptTactic(GameData& game, Character& actor, Tactic* tactic, const std::string& targetName,
                       int32_t option, int32_t execDays, int32_t prepDays)
{
    std::unique_ptr<Tactic> owned(tactic);
    if (!owned)
        return false;
    if (!ScriptRoomFor(actor.TacticQueue.size(), kMaxQueuedTactics, ScriptRefusal::kTacticsFull, kAddTacticToQueue,
                       "tactics queued on one character"))
        return false;
    // An empty name (a missing argument) names nothing.
    const int32_t kind = targetName.empty() ? kNameNone : game.ClassifyName(targetName);
    if (kind == kNameNone) {
        ReportScriptError(kAddTacticToQueue, ScriptReportTexts::kInvalidUnitType, targetName);
        return false;
    }
    if (!SetTarget(game, *owned, actor, targetName, kind))
        return false;
    // An option the tactic does not offer would select scenes and texts it
    // has no record of.
    if (!IsOfferedOption(*owned, option)) {
        ReportScriptError(kAddTacticToQueue, ScriptReportTexts::kInvalidNumber, IntToText(option));
        return false;
    }
    owned->SetSelectedOption(option);
    owned->DaysLeft = execDays;
    owned->PrepDaysLeft = prepDays;
    actor.AddTactic(owned.release());
    return true;
}

int ScriptLib::AddTacticToQueue(lua_State* L)
{
    ScriptShiftArgs(L);
    const std::string displayName = ScriptArgText(L, 1);
    const std::string actorName = ScriptArgText(L, 2);
    const std::string targetName = ScriptArgText(L, 3);
    const int32_t option = ScriptArgInt(L, 4);
    const int32_t execDays = ScriptArgInt(L, 5);
    const int32_t prepDays = ScriptArgInt(L, 6);

    GameData* game = GameData::GetCurrent();
    Character* actor = game && !actorName.empty() ? game->FindCharacter(actorName) : nullptr;
    if (!actor) {
        ReportScriptError(kAddTacticToQueue, ScriptReportTexts::kCharacterNotFound, actorName);
        return 0;
    }
    // No class of that name: nothing to queue, and nothing is reported.
    if (Tactic* tactic = game->CreateTacticByDisplayName(displayName))
        QueueScriptTactic(*game, *actor, tactic, targetName, option, execDays, prepDays);
    return 0;
}

int ScriptLib::SupportGetTacticsViolence(lua_State* L)
{
    ScriptShiftArgs(L);
    const int32_t level = ScriptArgInt(L, 1);
    GameData* game = GameData::GetCurrent();
    PushScriptInt(L, game ? game->CountViolentMovementTactics(level) : 0);
    return 1;
}

int ScriptLib::SupportIsTacticsSuccessful(lua_State* L)
{
    ScriptShiftArgs(L);
    GameData* game = GameData::GetCurrent();
    bool found = false;
    // A name that is no text counts nothing.
    if (game && ScriptArgIsText(L, 1)) {
        const std::string displayName = ScriptArgText(L, 1);
        if (lua_gettop(L) < 2)
            found = game->HasMovementSucceededWith(displayName);
        else if (ScriptArgIsText(L, 2))
            found = game->HasMovementSucceededAgainst(displayName, ScriptArgText(L, 2));
    }
    lua_pushboolean(L, found ? 1 : 0);
    return 1;
}

int ScriptLib::GetNumSuccessfulTactics(lua_State* L)
{
    ScriptShiftArgs(L);
    GameData* game = GameData::GetCurrent();
    std::string allianceName;
    if (lua_isnumber(L, 1)) {
        const int32_t which = ScriptArgIntRounded(L, 1);
        if (which != 0 && which != 1) {
            // This report names the function without parentheses.
            SendScriptReport(std::string(ScriptReportTexts::kPrefix) + "GetNumSuccessfulTactics" +
                                 ScriptReportTexts::kEnd + ScriptReportTexts::kInvalidNumber + IntToText(which) +
                                 ScriptReportTexts::kEnd,
                             std::string(), ErrorReporter::kErrorPopup, kScriptReportValue);
            PushScriptInt(L, 0);
            return 1;
        }
        if (game)
            allianceName = which == 0 ? game->RegimeName : game->MovementName;
    } else if (ScriptArgIsText(L, 1)) {
        allianceName = ScriptArgText(L, 1);
    }
    int32_t count = 0;
    if (game && !allianceName.empty() && ScriptArgIsText(L, 2))
        count = game->CountSuccessfulTactics(allianceName, ScriptArgText(L, 2));
    PushScriptInt(L, count);
    return 1;
}
