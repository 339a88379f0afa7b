// Game flow from scripts: EndGame, DisplayMessage, the day-count event timers
// (SetEventTimer, CheckEventTimer), GetRand, LuaError and SetAI.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "CMessageSystem.h"
#include "platform/crt/CrtRand.h"
#include "ScriptConventions.h"
#include "ScriptLibrary.h"
#include "ScriptModel.h"

namespace T = ScriptReportTexts;

namespace {

// Only an argument count of exactly three makes a timer repeatable.
constexpr int kRepeatableTimerArgs = 3;

}  // namespace

int ScriptLib::EndGame(lua_State* L)
{
    ScriptShiftArgs(L);
    // The running day finishes; its end calls the main script's "EndGame".
    if (GameData* game = ScriptModelGame())
        game->bGameEnd = true;
    return 0;
}

int ScriptLib::DisplayMessage(lua_State* L)
{
    ScriptShiftArgs(L);
    const std::string tag = ScriptArgText(L, 1);
    GameData* game = ScriptModelGame();
    const bool posted = game && game->Messages && game->Messages->PostScriptMessage(tag, 0, nullptr);
    if (!posted)
        ReportScriptErrorAs("Displaymessage", T::kInvalidName + tag);
    return 0;
}

int ScriptLib::SetEventTimer(lua_State* L)
{
    ScriptShiftArgs(L);
    const std::string tag = ScriptArgText(L, 1);
    const int32_t days = ScriptArgIntRounded(L, 2);
    const bool repeatable = lua_gettop(L) == kRepeatableTimerArgs && ScriptArgIntRounded(L, 3) != 0;
    if (GameData* game = ScriptModelGame())
        game->SetEventTimer(tag, days, repeatable);  // the due day saturates
    return 0;
}

int ScriptLib::CheckEventTimer(lua_State* L)
{
    ScriptShiftArgs(L);
    const std::string tag = ScriptArgText(L, 1);
    GameData* game = ScriptModelGame();
    PushScriptInt(L, game && game->CheckEventTimer(tag) ? 1 : 0);
    return 1;
}

int ScriptLib::GetRand(lua_State* L)
{
    ScriptShiftArgs(L);
    if (lua_gettop(L) < 2) {
        const int draw = crt::rand();
        PushScriptInt(L, draw);
        return 1;
    }
    const int64_t first = ScriptArgInt(L, 1);
    const int64_t second = ScriptArgInt(L, 2);
    const int64_t spread = std::llabs(second - first);
    // Equal bounds leave nothing to draw from: the first bound, no draw.
    if (spread == 0) {
        PushScriptInt(L, static_cast<int32_t>(first));
        return 1;
    }
    const int draw = crt::rand();
    const int64_t result = first + draw % spread;
    PushScriptInt(L, result > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                                     : static_cast<int32_t>(result));
    return 1;
}

int ScriptLib::LuaError(lua_State* L)
{
    ScriptShiftArgs(L);
    // A value without a text form (nil, a table) adds nothing.
    std::string detail;
    const int count = lua_gettop(L);
    for (int i = 1; i <= count; ++i)
        detail += ScriptArgText(L, i);
    ReportScriptError("ThrowError", detail);
    return 0;
}

int ScriptLib::SetAI(lua_State* L)
{
    ScriptShiftArgs(L);
    // The script names only a column; the weights file is fixed.
    if (GameData* game = ScriptModelGame())
        game->LoadAITacticWeights(ScriptArgText(L, 1));
    return 0;
}
