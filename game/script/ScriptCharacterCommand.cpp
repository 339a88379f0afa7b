// CallCharacterFunction: one entry point to the character operations, chosen
// by sub-command name.
#include "Character.h"
#include "InteractiveMapFeature.h"
#include "ModelTypes.h"
#include "ScriptConventions.h"
#include "ScriptLibrary.h"
#include "ScriptModel.h"
#include "Tactic.h"

namespace {

constexpr const char* kFunction = "CallCharacterFunction";

// Policies run 0..36; another number is reported and changes nothing.
bool CheckPolicy(int32_t policy)
{
    // With 37 policies, 36 passes while 37 and -1 are reported. Callers test this before they hand
    // the number to the character.
    if (policy >= 0 && policy < model::kNumPolicies)
        return true;
    ReportScriptError(kFunction, ScriptReportTexts::kInvalidNumber, IntToText(policy));
    return false;
}

// Sub-commands that push nothing hand the call's last argument back (nil
// when there is none).
int LastArgument(lua_State* L)
{
    // Returning 1 hands Lua whatever is on top of the stack, so this works only while the
    // sub-command has pushed nothing of its own. After "setsupportlevel" with a trailing 50, the
    // script gets that 50 back.
    if (lua_gettop(L) == 0)
        lua_pushnil(L);
    return 1;
}

std::string PlaceName(const InteractiveMapFeature* place) { return place ? place->m_name : std::string("None"); }

}  // namespace

// Runs one sub-command on the character named by argument 1. The command is lower-cased and
// compared down a chain in which each match returns, so the comparison texts must be in lower
// case. Arguments from 3 on mean whatever the matching branch reads them as. Queries push their
// answer; the others end in LastArgument.
int ScriptLib::CallCharacterFunction(lua_State* L)
{
    ScriptShiftArgs(L);
    const std::string name = ScriptArgText(L, 1);
    std::string command = ScriptArgText(L, 2);
    LowerCaseInPlace(command);
    GameData* game = ScriptModelGame();
    Character* c = game ? game->FindCharacter(name) : nullptr;
    // An unknown character ends the call with no value and no report, before the command is looked
    // at. Past this point the game is not null either, since the character came from it.
    if (!c)
        return 0;

    if (command == "gethighestsupportval") {
        PushScriptInt(L, c->GetHighestSupportLevel(ScriptArgText(L, 3)));
        return 1;
    }
    if (command == "setsupportlevel") {
        c->SetSupportLevel(ScriptArgText(L, 3), ScriptArgInt(L, 4), ScriptArgInt(L, 5));
        return LastArgument(L);
    }
    if (command == "getsupportlevel") {
        PushScriptInt(L, c->GetSupportLevel(ScriptArgText(L, 3), ScriptArgInt(L, 4)));
        return 1;
    }
    if (command == "getstartingsupportlevel") {
        PushScriptInt(L, c->GetStartingSupportLevel(ScriptArgText(L, 3), ScriptArgInt(L, 4)));
        return 1;
    }
    if (command == "incsupportlevel") {
        c->IncSupportLevel(ScriptArgText(L, 3), ScriptArgInt(L, 4), ScriptArgInt(L, 5), ScriptArgBool(L, 6));
        return LastArgument(L);
    }
    if (command == "getlastname") {
        PushScriptText(L, c->GetLastName());
        return 1;
    }
    if (command == "getfirstinitial") {
        PushScriptText(L, c->GetFirstInitial());
        return 1;
    }
    // The queue's room is checked before the tactic is made, so a full queue leaves no tactic
    // without an owner. The script gets its last argument back whether or not a tactic was added,
    // so the result does not tell it which happened.
    if (command == "addtactic") {
        // A name that makes no tactic does nothing.
        if (ScriptRoomFor(c->TacticQueue.size(), kMaxQueuedTactics, ScriptRefusal::kTacticsFull,
                          kFunction, "tactics queued on one character"))
            if (Tactic* t = game->CreateTacticByDisplayName(ScriptArgText(L, 3)))
                c->AddTactic(t);
        return LastArgument(L);
    }
    // Answers with the level, not a boolean. Lua treats 0 as true, so a script has to compare the
    // result with a number.
    if (command == "hasskill") {
        PushScriptInt(L, c->GetSkillLevel(ScriptArgText(L, 3)));
        return 1;
    }
    // The direction and the flag are read only once the policy number has passed the check.
    if (command == "movepolicytowardsvalue") {
        const int32_t policy = ScriptArgInt(L, 3);
        if (CheckPolicy(policy))
            c->MovePolicyTowardsValue(policy, ScriptArgInt(L, 4), ScriptArgBool(L, 5));
        return LastArgument(L);
    }
    // A number out of range is reported and answers false; the && keeps it from reaching
    // IsPolicyKey.
    if (command == "ispolicykey") {
        const int32_t policy = ScriptArgInt(L, 3);
        lua_pushboolean(L, CheckPolicy(policy) && c->IsPolicyKey(policy) ? 1 : 0);
        return 1;
    }
    if (command == "setkeypolicy") {
        const int32_t policy = ScriptArgInt(L, 3);
        if (CheckPolicy(policy))
            c->SetKeyPolicy(policy, ScriptArgBool(L, 4));
        return LastArgument(L);
    }
    if (command == "gettotaltacticdays") {
        PushScriptInt(L, c->GetTotalTacticDays());
        return 1;
    }
    if (command == "checkforleaderrift") {
        lua_pushboolean(L, c->CheckForLeaderRift() ? 1 : 0);
        return 1;
    }
    // Pushes 1 or 0, where the leader's check above pushes a boolean. Since 0 counts as true in
    // Lua, a script must compare this one with 1; making the two alike would change what existing
    // scripts see.
    if (command == "checkforalliancerift") {
        PushScriptInt(L, c->CheckForAllianceRift() ? 1 : 0);
        return 1;
    }
    if (command == "changestatus") {
        c->ChangeStatus(ScriptArgInt(L, 3));
        return LastArgument(L);
    }
    if (command == "incenthusiasm") {
        c->IncEnthusiasm(ScriptArgInt(L, 3));
        return LastArgument(L);
    }
    if (command == "incfear") {
        c->IncFear(ScriptArgInt(L, 3));
        return LastArgument(L);
    }
    if (command == "candotacticsnow") {
        lua_pushboolean(L, c->CanDoTacticsNow() ? 1 : 0);
        return 1;
    }
    if (command == "getdestination") {
        // Where it travels to, else where it is.
        const InteractiveMapFeature* place = c->GetDestination();
        // A character with neither a destination nor a location gives the text "None", so the
        // script receives a text in each case.
        PushScriptText(L, PlaceName(place ? place : c->CurrentLocation));
        return 1;
    }
    if (command == "endcurrenttactic") {
        c->EndCurrentTactic();
        return LastArgument(L);
    }
    // An unknown command is not reported: it answers like the commands that push nothing, so a
    // misspelt one looks to the script like a call that worked.
    return LastArgument(L);
}
