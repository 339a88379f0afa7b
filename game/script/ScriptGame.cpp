// The current game as the script host and library see it.
#include "ScriptGame.h"

#include <atomic>
#include <cstdio>

#include "ErrorReporter.h"
#include "ScriptConventions.h"

namespace {

// Scripts are loaded on the loading thread and called on the main thread,
// never at the same time; atomics keep the hand-over clean.
std::atomic<ScriptGameServices*> g_game{nullptr};
std::atomic<ErrorReporter*> g_reporter{nullptr};
thread_local int t_queueDepth = 0;

}  // namespace

void SetScriptGame(ScriptGameServices* game)
{
    g_game.store(game);
}

ScriptGameServices* GetScriptGame()
{
    return g_game.load();
}

bool IsScriptGameAlive()
{
    ScriptGameServices* game = g_game.load();
    return game && game->IsGameDataAlive();
}

bool FirstScriptRefusal(ScriptRefusal refusal)
{
    ScriptGameServices* game = g_game.load();
    return !game || game->ScriptShare()->FirstRefusal(refusal);
}

void SetScriptErrorReporter(ErrorReporter* reporter)
{
    g_reporter.store(reporter);
    // A fresh reporter starts a fresh count.
    BeginScriptReportDay();
}

ErrorReporter* GetScriptErrorReporter()
{
    ErrorReporter* reporter = g_reporter.load();
    return reporter ? reporter : ErrorReporter::Instance();
}

ScriptReportQueueScope::ScriptReportQueueScope() { ++t_queueDepth; }

ScriptReportQueueScope::~ScriptReportQueueScope() { --t_queueDepth; }

bool ScriptReportsQueuedHere() { return t_queueDepth > 0; }

void ScriptTimeTotal::NoteCall(const std::string& what, double seconds)
{
    // A day makes a few calls a script; the list names the first ones.
    constexpr size_t kCallsNamed = 16;
    // Only calls that took a share of the time worth naming.
    if (seconds < 0.05 || calls.size() > kCallsNamed)
        return;
    if (calls.size() == kCallsNamed) {
        calls.emplace_back("...");
        return;
    }
    char shown[32];
    std::snprintf(shown, sizeof shown, " %.1f s", seconds);
    calls.push_back(what + shown);
}

std::string ScriptTimeTotal::CallList() const
{
    std::string list;
    for (const std::string& call : calls)
        list += (list.empty() ? "" : ", ") + call;
    return list;
}

void ScriptTimeTotal::BeginDay(int64_t seconds)
{
    day = true;
    limitSeconds = seconds;
    spentNs = 0;
    over = false;
    calls.clear();
}
