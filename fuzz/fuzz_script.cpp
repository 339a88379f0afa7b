// A scenario's main script from arbitrary bytes: loaded, its "Start" called,
// then three days of the calls the game makes (the daily call, an
// objective's, a victory condition's and a reward), in a small game, with
// the instruction budget and memory cap scaled down. Every call must end.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Character.h"
#include "ErrorReporter.h"
#include "FuzzUtil.h"
#include "GameData.h"
#include "Group.h"
#include "HtmlLog.h"
#include "MessageDebugLog.h"
#include "PoliticalOrg.h"
#include "ScriptGame.h"
#include "ScriptHost.h"
#include "StringTable.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kBudget = 100'000;
constexpr size_t kMemoryLimit = size_t{16} << 20;
// Each call's real-time limit, and how late past it a stop may come before
// the run counts as a hang.
constexpr int64_t kCallSeconds = 1;
constexpr double kLateSeconds = 2.0;

// Calls `name`; a call that outlives its limit by far is a hole in the
// budget.
void TimedCall(ScriptHost& script, const char* name)
{
    const auto start = std::chrono::steady_clock::now();
    script.CallFunction(name);
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > kCallSeconds + kLateSeconds)
        std::abort();
}

// The data root holding the scenario folder "Scenarios/Fuzz", made once.
fs::path DataRoot()
{
    static const fs::path root = [] {
        const fs::path dir = fs::temp_directory_path() / ("vltr-fuzz-script-" + std::to_string(::getpid()));
        fs::create_directories(dir / "Scenarios" / "Fuzz");
        return dir;
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ErrorReporter* reporter = [] {
        model::MessageDebugLog::Get().SetPath("/dev/null");
        GetHtmlLog().SetEnabled(false);
        GameData::SetDataRoot(DataRoot());
        auto* made = new ErrorReporter("/dev/null");
        made->GetLog().SetDebugEcho(false);
        made->GetLog().SetEnabled(false);
        SetScriptErrorReporter(made);
        return made;
    }();

    {
        std::ofstream out(DataRoot() / "Scenarios" / "Fuzz" / "VLTR.lua", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        auto game = std::make_unique<GameData>();
        game->Title = "Fuzz";
        game->sScenPath = "Scenarios\\Fuzz\\";
        game->RegimeName = "Regime";
        game->MovementName = "Movement";
        PoliticalOrg* regime = AddNamed(game->PoliticalOrgs, "Regime");
        PoliticalOrg* movement = AddNamed(game->PoliticalOrgs, "Movement");
        game->ActiveAlliance = movement;
        Character* general = AddNamed(game->Characters, "Gen Moura");
        general->Allegiance = regime;
        Group* army = AddNamed(game->Groups, "Army");
        army->Leader = general;
        army->Allegiance = regime;
        if (!game->stringTable)
            game->stringTable = new StringTable();
        GameData::SetCurrent(game.get());

        game->MainScript->SetInstructionBudget(kBudget);
        game->MainScript->SetMemoryLimit(kMemoryLimit);
        game->MainScript->SetCallSeconds(kCallSeconds);
        if (game->LoadMainScript()) {
            TimedCall(*game->MainScript, "Start");
            for (int day = 0; day < 3; ++day) {
                for (const char* name : {"LuaMain", "Objective", "VictoryCondition", "Reward"})
                    TimedCall(*game->MainScript, name);
            }
            if (game->MainScript->GetMemoryInUse() > kMemoryLimit)
                std::abort();
        }
        GameData::SetCurrent(nullptr);
    }
    while (reporter->HasQueuedReports())
        reporter->ReportNextQueued();
    return 0;
}
