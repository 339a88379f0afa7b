// Game flow from scripts: EndGame, DisplayMessage, the day-count event timers
// (SetEventTimer, CheckEventTimer), GetRand, LuaError and SetAI.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "CMessageSystem.h"
#include "platform/crt/CrtRand.h"
#include "ScriptConventions.h"
#include "ScriptLibrary.h"
#include "ScriptModel.h"

namespace T = ScriptReportTexts;

namespace {

// Only an argument count of exactly three makes a timer repeatable.
constexpr int kRepeatableTimerArgs = 3;
// Timers are never removed while the game runs, and every one is saved:
// their number and tags are capped far above what a scenario sets.
constexpr size_t kMaxEventTimers = 4096;
constexpr size_t kMaxTimerTag = 1024;
// Script messages shown in one day.
constexpr int32_t kMaxScriptMessagesADay = 100;

// The tag as timers keep it: setting and checking cut it alike.
std::string TimerTag(lua_State* L, const char* function)
{
    return function ? ScriptArgStoredText(L, 1, function, kMaxTimerTag) : ScriptArgText(L, 1).substr(0, kMaxTimerTag);
}

// Makes room for a timer: a timer that is not repeatable and whose day has
// passed can never be due again. False when the list stays full.
bool RoomForTimer(GameData& game)
{
    if (game.EventTimers.size() < kMaxEventTimers)
        return true;
    const int32_t today = game.DayCount;
    std::erase_if(game.EventTimers, [today](const EventTimer& t) { return !t.repeatable && t.maxDays < today; });
    return game.EventTimers.size() < kMaxEventTimers;
}

// The day of the messages counted, and how many were shown on it.
struct MessagesToday {
    const GameData* game = nullptr;
    int32_t day = 0;
    int32_t shown = 0;
};
MessagesToday g_messagesToday;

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
    // Each message is kept for the rest of the game, and saved.
    MessagesToday& today = g_messagesToday;
    if (game && (today.game != game || today.day != game->DayCount))
        today = MessagesToday{game, game->DayCount, 0};
    if (game && today.shown >= kMaxScriptMessagesADay) {
        ReportScriptRefusal(ScriptRefusal::kMessagesFull, "DisplayMessage", T::kMessagesFull, tag.substr(0, 256));
        return 0;
    }
    const bool posted = game && game->Messages && game->Messages->PostScriptMessage(tag, 0, nullptr);
    if (posted)
        ++today.shown;
    if (!posted)
        ReportScriptErrorAs("Displaymessage", T::kInvalidName + tag);
    return 0;
}

int ScriptLib::SetEventTimer(lua_State* L)
{
    ScriptShiftArgs(L);
    const std::string tag = TimerTag(L, "SetEventTimer");
    const int32_t days = ScriptArgIntRounded(L, 2);
    const bool repeatable = lua_gettop(L) == kRepeatableTimerArgs && ScriptArgIntRounded(L, 3) != 0;
    GameData* game = ScriptModelGame();
    if (!game)
        return 0;
    if (!RoomForTimer(*game)) {
        ReportScriptRefusal(ScriptRefusal::kTimersFull, "SetEventTimer", T::kTimersFull, tag.substr(0, 256));
        return 0;
    }
    game->SetEventTimer(tag, days, repeatable);  // the due day saturates
    return 0;
}

int ScriptLib::CheckEventTimer(lua_State* L)
{
    ScriptShiftArgs(L);
    const std::string tag = TimerTag(L, nullptr);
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
    for (int i = 1; i <= count && detail.size() <= kMaxScriptReportBytes; ++i)
        detail += ScriptArgText(L, i).substr(0, kMaxScriptReportBytes);
    ReportScriptError("ThrowError", detail);
    return 0;
}

int ScriptLib::SetAI(lua_State* L)
{
    ScriptShiftArgs(L);
    // The script names only a column; the weights file is fixed.
    if (GameData* game = ScriptModelGame())
        game->LoadAITacticWeights(ScriptArgStoredText(L, 1, "SetAI"));
    return 0;
}
