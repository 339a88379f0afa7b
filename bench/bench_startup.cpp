// Start-up of the headless runner, each iteration a whole process:
// `vltrsim --help` against a minimal program linking Lua 5.1 and the C++
// library, and a headless year of the every-tactic fixture as a process
// against the same year's day loop inside this process. Both ratios are
// printed beside their targets, with the load average of the run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameData.h"
#include "RatioReporter.h"
#include "platform/crt/CrtRand.h"
#include "platform/win32/Debug.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kEverything = fs::path(VLTR_SOURCE_DIR) / "tests" / "data" / "tactics" / "everything";
constexpr const char* kScenario = "AllTactics";
constexpr uint32_t kSeed = 7;
constexpr int32_t kDays = 365;
constexpr int32_t kDifficulty = 3;

constexpr const char* kHelp = "BM_VltrsimHelp";
constexpr const char* kPeer = "BM_MinimalLuaProgram";
constexpr const char* kYearProcess = "BM_YearAsProcess";
constexpr const char* kYearInProcess = "BM_YearDayLoopInProcess";

// Runs the program with its output thrown away, in the scratch folder (the
// game writes its log into the working folder); false unless it exits 0.
bool RunProcess(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void RunEach(benchmark::State& state, const std::vector<std::string>& args)
{
    for (auto _ : state) {
        if (!RunProcess(args)) {
            state.SkipWithError(("failed: " + args[0]).c_str());
            return;
        }
    }
}

void BM_VltrsimHelp(benchmark::State& state) { RunEach(state, {VLTRSIM, "--help"}); }
void BM_MinimalLuaProgram(benchmark::State& state) { RunEach(state, {STARTUP_PEER}); }

void BM_YearAsProcess(benchmark::State& state)
{
    RunEach(state, {VLTRSIM, "--data", kEverything.string(), "--scenario", kScenario, "--seed",
                    std::to_string(kSeed), "--days", std::to_string(kDays)});
}

// The scenario started as vltrsim starts it; timed are its days only.
void BM_YearDayLoopInProcess(benchmark::State& state)
{
    platform::SetMessageBoxHandler([](const char*, const char*, UINT) { return IDOK; });
    int64_t days = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GameData::SetDataRoot(kEverything.string());
        GameData::SetScenarioImportSeed(kSeed);
        crt::srand(kSeed);
        auto game = std::make_unique<GameData>();
        GameData* loaded = game->LoadGame(std::string("Scenarios\\") + kScenario + "\\Scenario.csv", kDifficulty);
        if (loaded != game.get() || !game->CanStart(nullptr)) {
            state.SkipWithError("the every-tactic fixture did not load");
            break;
        }
        game->Start();
        state.ResumeTiming();
        for (int32_t day = 0; day < kDays && !game->bGameEnd; ++day) {
            if (game->AdvanceDay() == 1)
                break;
            ++days;
        }
        state.PauseTiming();
        GameData::SetCurrent(nullptr);
        game.reset();
        state.ResumeTiming();
    }
    state.counters["days"] = benchmark::Counter(static_cast<double>(days), benchmark::Counter::kAvgIterations);
    platform::SetMessageBoxHandler({});
}

// "NAME: Nx (target <= T)", ours over the peer's time, when both ran.
void PrintRatioAgainstTarget(const RatioReporter& reporter, const char* ours, const char* peer, const char* what,
                             double target)
{
    const auto a = reporter.times.find(ours);
    const auto b = reporter.times.find(peer);
    if (a == reporter.times.end() || b == reporter.times.end() || b->second <= 0)
        return;
    std::printf("%s: %.2fx (target <= %.1f)\n", what, a->second / b->second, target);
}

}  // namespace

BENCHMARK(BM_VltrsimHelp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinimalLuaProgram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearAsProcess)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearDayLoopInProcess)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The game's log goes to the working folder: a scratch one.
    const fs::path scratch = fs::temp_directory_path() / "vltr-bench-startup";
    fs::create_directories(scratch);
    fs::current_path(scratch);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatioAgainstTarget(reporter, kHelp, kPeer, "start-up: vltrsim --help / minimal Lua program", 1.5);
    PrintRatioAgainstTarget(reporter, kYearProcess, kYearInProcess,
                            "headless year: as a process / its day loop in process", 1.5);
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3)
        std::printf("load average: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    benchmark::Shutdown();
    return 0;
}
