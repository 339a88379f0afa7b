// Elections from scripts: one place's election (did the movement win?) and
// an alliance's share of the national vote. The model counts the votes.
#include <algorithm>
#include <cstdint>
#include <string>

#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "ScriptConventions.h"
#include "ScriptLibrary.h"
#include "ScriptModel.h"

namespace T = ScriptReportTexts;

namespace {

// 1 when the movement's alliance wins the place's election, else 0.
int32_t MovementWins(GameData& game, Neighborhood& place)
{
    const int32_t winner = game.HoldElection(&place);
    const PoliticalOrg* movement = game.FindPoliticalOrg(game.MovementName);
    return movement && game.GetPoliticalOrg(winner) == movement ? 1 : 0;
}

template <class Find>
int HoldElectionIn(lua_State* L, const char* function, const char* notFound, Find find)
{
    ScriptShiftArgs(L);
    // A value without a text form names no place.
    const bool hasName = ScriptArgIsText(L, 1);
    const std::string name = ScriptArgText(L, 1);
    GameData* game = ScriptModelGame();
    Neighborhood* place = game && hasName ? find(*game, name) : nullptr;
    if (!place) {
        ReportScriptError(function, notFound, name);
        PushScriptInt(L, 0);
        return 1;
    }
    PushScriptInt(L, MovementWins(*game, *place));
    return 1;
}

}  // namespace

int ScriptLib::HoldElectionNeighborhood(lua_State* L)
{
    return HoldElectionIn(L, "HoldElectionNeighborhood", T::kInvalidNeighborhood,
                          [](GameData& g, const std::string& n) -> Neighborhood* { return g.FindNeighborhood(n); });
}

int ScriptLib::HoldElectionRegion(lua_State* L)
{
    return HoldElectionIn(L, "HoldElectionRegion", T::kInvalidRegion,
                          [](GameData& g, const std::string& n) -> Neighborhood* { return g.FindRegion(n); });
}

int ScriptLib::GetVoteShare(lua_State* L)
{
    ScriptShiftArgs(L);
    GameData* game = ScriptModelGame();
    int32_t index = 0;  // a name nobody bears counts as the first alliance
    if (lua_isnumber(L, 1)) {
        index = ScriptArgInt(L, 1);
    } else if (ScriptArgIsText(L, 1)) {
        index = game ? game->FindPoliticalOrgIndex(ScriptArgText(L, 1)) : 0;
    } else {
        ReportScriptError("GetVoteShare", T::kWrongType, std::string(T::kTypeString) + T::kTypeInteger);
        PushScriptInt(L, 0);
        return 1;
    }
    // The tally has an entry per alliance, never fewer than two.
    const size_t entries = game ? std::max<size_t>(game->PoliticalOrgs.size(), 2) : 0;
    if (!ScriptIndexInRange(index, entries)) {
        ReportScriptError("GetVoteShare", T::kInvalidNumber, IntToText(index));
        PushScriptInt(L, 0);
        return 1;
    }
    // Entry over the sum of all entries; 0 when nobody votes.
    PushScriptNumber(L, game->GetVoteShare(index));
    return 1;
}
