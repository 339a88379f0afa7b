// Movement-wide changes (enthusiasm, fear, legitimacy, money) and the global
// change of every character or group of one side.
#include <cmath>

#include "Character.h"
#include "Group.h"
#include "ModelTypes.h"
#include "PoliticalOrg.h"
#include "ScriptConventions.h"
#include "ScriptLibrary.h"
#include "ScriptModel.h"

namespace T = ScriptReportTexts;

namespace {

// Selects the operation that ChangeMovement applies to each member it finds.
enum class MovementChange { kEnthusiasm, kFear, kLegitimacy };

// A template because Character and Group only need to offer the same three operations, not a
// common base. The movement name matters for legitimacy alone, where it names the alliance whose
// support changes.
template <class Member>
void ChangeMovementMember(Member& m, MovementChange change, int32_t amount, const std::string& movement)
{
    switch (change) {
    case MovementChange::kEnthusiasm:
        m.IncEnthusiasm(amount);
        break;
    case MovementChange::kFear:
        m.IncFear(amount);
        break;
    case MovementChange::kLegitimacy:
        m.IncSupportLevel(movement, model::kSupportLegitimacy, amount, true);
        break;
    }
}

// Characters first, then groups, each whose alliance bears the movement's name.
int ChangeMovement(lua_State* L, MovementChange change)
{
    // Argument positions below count from after this call, so it must precede any read.
    ScriptShiftArgs(L);
    const int32_t amount = ScriptArgInt(L, 1);
    GameData* game = ScriptModelGame();
    if (!game)
        return 0;
    // A copy, so both loops compare against one fixed name whatever a change does to the game.
    const std::string movement = game->MovementName;
    // By index: a change may append a recruit to the list.
    for (size_t i = 0; i < game->Characters.size(); ++i) {
        // Fetched anew on each pass, since an append can move the list's storage. The size is
        // re-read too, so a recruit appended during the loop is itself visited and changed if it
        // belongs to the movement.
        Character* c = game->Characters[i];
        if (c && c->Allegiance && c->Allegiance->Name == movement)
            ChangeMovementMember(*c, change, amount, movement);
    }
    for (size_t i = 0; i < game->Groups.size(); ++i) {
        Group* g = game->Groups[i];
        if (g && g->Allegiance && g->Allegiance->Name == movement)
            ChangeMovementMember(*g, change, amount, movement);
    }
    return 0;
}

// A text argument of GlobalChange: reported and empty when not a text.
std::string GlobalChangeText(lua_State* L, int index)
{
    if (ScriptArgIsText(L, index))
        return ScriptArgText(L, index);
    ReportScriptError("GlobalChange", T::kWrongType, T::kTypeString);
    return std::string();
}

}  // namespace

int ScriptLib::IncreaseMovementEnthusiasm(lua_State* L) { return ChangeMovement(L, MovementChange::kEnthusiasm); }

int ScriptLib::IncreaseMovementFear(lua_State* L) { return ChangeMovement(L, MovementChange::kFear); }

int ScriptLib::IncreaseMovementSupportLegitimacy(lua_State* L)
{
    return ChangeMovement(L, MovementChange::kLegitimacy);
}

int ScriptLib::SetMoney(lua_State* L)
{
    ScriptShiftArgs(L);
    const int32_t money = ScriptArgIntRounded(L, 1);
    GameData* game = ScriptModelGame();
    if (!game)
        return 0;
    PoliticalOrg* movement = game->FindPoliticalOrg(game->MovementName);
    if (!movement) {
        ReportScriptError("SetMoney", T::kInvalidPoliticalOrg, game->MovementName);
        return 0;
    }
    // Replaces the balance rather than adding to it: 500 leaves 500 whatever was there before.
    movement->Resources_Money = money;
    return 0;
}

int ScriptLib::GlobalChange(lua_State* L)
{
    ScriptShiftArgs(L);
    // Counted after the shift, so it covers only the script's own arguments; the choice of support
    // alliance below relies on it.
    const int given = lua_gettop(L);
    const std::string alliance = GlobalChangeText(L, 1);
    std::string kind = GlobalChangeText(L, 2);
    // Only the kind is matched without regard to case; the alliance and the change are passed on
    // as written.
    LowerCaseInPlace(kind);
    const std::string change = GlobalChangeText(L, 3);
    // lua_isnumber also accepts a string that converts to a number, so "3" passes as 3.
    const bool amountIsNumber = lua_isnumber(L, 4) != 0;
    if (!amountIsNumber)
        ReportScriptError("GlobalChange", T::kWrongType, T::kTypeInteger);
    const int32_t amount = ScriptArgInt(L, 4);
    // The fifth argument counts only when exactly five were given. With four, the alliance whose
    // members change is also the one whose support is meant.
    const std::string supportAlliance = given == 5 ? GlobalChangeText(L, 5) : alliance;
    GameData* game = ScriptModelGame();
    // Without a number there is no amount to apply.
    if (!game || !amountIsNumber)
        return 0;
    // "all" sets both flags, and groups then change before characters, the reverse of
    // ChangeMovement. Any other unlisted word sets neither, so nothing changes.
    const bool groups = kind == "groups" || kind == "group" || kind == "all";
    const bool characters = kind == "characters" || kind == "character" || kind == "all";
    if (groups)
        game->GlobalChangeGroups(alliance, change, amount, supportAlliance);
    if (characters)
        game->GlobalChangeCharacters(alliance, change, amount, supportAlliance);
    return 0;
}
