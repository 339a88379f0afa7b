// Tactic difficulty from scripts: ChangeDifficultyLocal and
// ChangeDifficultyGlobal append a timed change that the success rolls of
// matching tactics subtract from their difficulty, until the day advance
// counts it out.
#include <string>

#include "GameData.h"
#include "ScriptConventions.h"
#include "ScriptLibrary.h"

namespace {

constexpr int32_t kMaxAmount = 20;

// Out-of-range amounts and durations are reported and appended all the
// same; a duration below 1 goes at the next count-down. Missing texts read
// as empty.
int AppendDifficultyChange(lua_State* L, const char* function, bool local)
{
    ScriptShiftArgs(L);
    DifficultyChange change;
    change.payload = ScriptArgInt(L, 1);
    if (change.payload > kMaxAmount || change.payload < -kMaxAmount)
        ReportScriptError(function, ScriptReportTexts::kInvalidNumber, IntToText(change.payload));
    change.duration = ScriptArgInt(L, 2);
    if (change.duration < 1)
        ReportScriptError(function, ScriptReportTexts::kInvalidDuration, IntToText(change.duration));
    change.tactictype = ScriptArgText(L, 3);
    if (local)
        change.placename = ScriptArgText(L, 4);
    GameData* game = GameData::GetCurrent();
    if (game && ScriptRoomFor(game->DifficultyChanges.size(), kMaxDifficultyChanges, ScriptRefusal::kDifficultyFull,
                              function, "difficulty changes"))
        game->DifficultyChanges.push_back(change);
    return 0;
}

}  // namespace

int ScriptLib::ChangeDifficultyLocal(lua_State* L)
{
    return AppendDifficultyChange(L, "ChangeDifficultyLocal", true);
}

int ScriptLib::ChangeDifficultyGlobal(lua_State* L)
{
    return AppendDifficultyChange(L, "ChangeDifficultyGlobal", false);
}
