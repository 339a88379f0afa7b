// Start-up of the headless runner, each iteration a whole process:
// `vltrsim --help` against a minimal program linking Lua 5.1 and the C++
// library, and a headless year of the every-tactic fixture as a process
// against the same year's day loop inside this process.
//
// A whole process is noisy on a busy machine: each side runs many times,
// one run a repetition, the repetitions of all four interleaved in a random
// order so the machine's swings fall on both sides of a ratio. Each ratio is
// printed twice, of the medians and of the fastest runs, beside its target
// and the load average. The process reports its own CPU time ("cpu") too.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CMessageSystem.h"
#include "GameData.h"
#include "GameNationalMap.h"
#include "ModelServices.h"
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
// Short processes (a few ms) need more runs than the year for a steady median.
constexpr int kShortRepetitions = 60;
constexpr int kYearRepetitions = 30;

constexpr const char* kHelp = "BM_VltrsimHelp";
constexpr const char* kPeer = "BM_MinimalLuaProgram";
constexpr const char* kYearProcess = "BM_YearAsProcess";
constexpr const char* kYearInProcess = "BM_YearDayLoopInProcess";

std::vector<std::string> YearArgs()
{
    return {VLTRSIM, "--data", kEverything.string(), "--scenario", kScenario, "--seed", std::to_string(kSeed),
            "--days", std::to_string(kDays)};
}

// Runs the program in the scratch folder (the game writes its log into the
// working folder), its output to `out` (or thrown away) and its errors
// thrown away; false unless it exits 0. `cpuSeconds` gets its user and
// system time.
bool RunProcess(const std::vector<std::string>& args, double& cpuSeconds, const char* out = "/dev/null")
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return false;
    cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void RunEach(benchmark::State& state, const std::vector<std::string>& args)
{
    double cpu = 0.0;
    for (auto _ : state) {
        double one = 0.0;
        if (!RunProcess(args, one)) {
            state.SkipWithError(("failed: " + args[0]).c_str());
            return;
        }
        cpu += one;
    }
    state.counters["cpu"] = benchmark::Counter(cpu * 1e3, benchmark::Counter::kAvgIterations);
}

void BM_VltrsimHelp(benchmark::State& state) { RunEach(state, {VLTRSIM, "--help"}); }
void BM_MinimalLuaProgram(benchmark::State& state) { RunEach(state, {STARTUP_PEER}); }
void BM_YearAsProcess(benchmark::State& state) { RunEach(state, YearArgs()); }

// What the compared year ended with: both sides must play the same one.
struct YearEnd {
    int32_t day = -1;
    size_t messages = 0;
};

// The scenario loaded and started as vltrsim does it (its national map read
// the same way), ready for its days; null when it does not load.
std::unique_ptr<GameData> StartYear()
{
    GameData::SetDataRoot(kEverything.string());
    model::SetNationalMapReader(&model::ReadGameNationalMap);
    GameData::SetScenarioImportSeed(kSeed);
    crt::srand(kSeed);
    auto game = std::make_unique<GameData>();
    GameData* loaded = game->LoadGame(std::string("Scenarios\\") + kScenario + "\\Scenario.csv", kDifficulty);
    if (loaded != game.get() || !game->CanStart(nullptr))
        return nullptr;
    game->Start();
    return game;
}

// The days as vltrsim plays them.
YearEnd PlayYear(GameData& game)
{
    for (int32_t day = 0; day < kDays && !game.bGameEnd; ++day) {
        if (game.AdvanceDay() == 1)
            break;
    }
    return {game.DayCount, game.Messages ? game.Messages->GetMessageCount() : 0};
}

void EndYear(std::unique_ptr<GameData>& game)
{
    GameData::SetCurrent(nullptr);
    game.reset();
    model::SetNationalMapReader(nullptr);
}

// The scenario started as vltrsim starts it; timed are its days only.
void BM_YearDayLoopInProcess(benchmark::State& state)
{
    platform::SetMessageBoxHandler([](const char*, const char*, UINT) { return IDOK; });
    for (auto _ : state) {
        state.PauseTiming();
        auto game = StartYear();
        if (!game) {
            state.SkipWithError("the every-tactic fixture did not load");
            break;
        }
        state.ResumeTiming();
        PlayYear(*game);
        state.PauseTiming();
        EndYear(game);
        state.ResumeTiming();
    }
    platform::SetMessageBoxHandler({});
}

// The day and the message count vltrsim printed in its summary.
YearEnd ReadSummary(const fs::path& file)
{
    YearEnd end;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("day: ", 0) == 0)
            end.day = std::atoi(line.c_str() + 5);
        else if (line.rfind("messages posted: ", 0) == 0)
            end.messages = static_cast<size_t>(std::strtoull(line.c_str() + 17, nullptr, 10));
    }
    return end;
}

// One year each way before the timing: the process and the loop must end
// on the same day with the same messages, or the ratio compares two jobs.
bool SameYearBothWays(const fs::path& scratch, std::string& why)
{
    const fs::path summary = scratch / "year-summary.txt";
    double cpu = 0.0;
    if (!RunProcess(YearArgs(), cpu, summary.c_str())) {
        why = "vltrsim did not play the year";
        return false;
    }
    const YearEnd process = ReadSummary(summary);
    platform::SetMessageBoxHandler([](const char*, const char*, UINT) { return IDOK; });
    auto game = StartYear();
    const YearEnd loop = game ? PlayYear(*game) : YearEnd{};
    if (game)
        EndYear(game);
    platform::SetMessageBoxHandler({});
    if (process.day != loop.day || process.messages != loop.messages) {
        why = "the process ended on day " + std::to_string(process.day) + " with " +
              std::to_string(process.messages) + " messages, the loop on day " + std::to_string(loop.day) +
              " with " + std::to_string(loop.messages);
        return false;
    }
    return true;
}

// The value kept for the benchmark whose run name starts with `name` (the
// names carry their repetition counts).
double Find(const std::map<std::string, double>& values, const char* name)
{
    for (const auto& [run, seconds] : values) {
        if (run.rfind(name, 0) == 0 && (run.size() == std::strlen(name) || run[std::strlen(name)] == '/'))
            return seconds;
    }
    return 0.0;
}

// "WHAT: medians Nx (A / B ms), fastest Mx (C / D ms) (target <= T, load L)",
// ours over the peer's time, when both ran.
void PrintRatioAgainstTarget(const RatioReporter& reporter, const char* ours, const char* peer, const char* what,
                             double target, double load)
{
    const double a = Find(reporter.times, ours);
    const double b = Find(reporter.times, peer);
    const double aMin = Find(reporter.minTimes, ours);
    const double bMin = Find(reporter.minTimes, peer);
    if (a <= 0 || b <= 0 || aMin <= 0 || bMin <= 0)
        return;
    std::printf("%s: medians %.2fx (%.1f / %.1f ms), fastest %.2fx (%.1f / %.1f ms) (target <= %.1f, load %.2f)\n",
                what, a / b, a * 1e3, b * 1e3, aMin / bMin, aMin * 1e3, bMin * 1e3, target, load);
}

double LoadAverage()
{
    double load[3] = {0, 0, 0};
    return getloadavg(load, 3) == 3 ? load[0] : -1.0;
}

void Register(const char* name, void (*fn)(benchmark::State&), int repetitions)
{
    AddMinimum(benchmark::RegisterBenchmark(name, fn))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(true);
}

}  // namespace

int main(int argc, char** argv)
{
    // The game's logs go to the working folder: a scratch one, emptied
    // first (the message log is appended to by every year).
    const fs::path scratch = fs::temp_directory_path() / "vltr-bench-startup";
    std::error_code ec;
    fs::remove_all(scratch, ec);
    fs::create_directories(scratch);
    fs::current_path(scratch);
    InitializeInterleaved(argc, argv);
    std::string why;
    if (!SameYearBothWays(scratch, why)) {
        std::fprintf(stderr, "bench_startup: the two years differ: %s\n", why.c_str());
        return 1;
    }
    Register(kHelp, BM_VltrsimHelp, kShortRepetitions);
    Register(kPeer, BM_MinimalLuaProgram, kShortRepetitions);
    Register(kYearProcess, BM_YearAsProcess, kYearRepetitions);
    Register(kYearInProcess, BM_YearDayLoopInProcess, kYearRepetitions);
    const double loadBefore = LoadAverage();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double load = (loadBefore + LoadAverage()) / 2;
    PrintRatioAgainstTarget(reporter, kHelp, kPeer, "start-up: vltrsim --help / minimal Lua program", 1.5, load);
    PrintRatioAgainstTarget(reporter, kYearProcess, kYearInProcess,
                            "headless year: as a process / its day loop in process", 1.5, load);
    double avg[3] = {0, 0, 0};
    if (getloadavg(avg, 3) == 3)
        std::printf("load average: %.2f %.2f %.2f\n", avg[0], avg[1], avg[2]);
    benchmark::Shutdown();
    return 0;
}
