// What the regime AI's turn costs: days per second of the day advance on a
// copy of the sample scenario with ten times its people and groups, played a
// year first, with the AI's turn and without it, and their ratio; and the
// same day with the movement's count of violent tactics set as high as a
// file or a script can set it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AIController.h"
#include "GameData.h"
#include "PoliticalOrg.h"
#include "RatioReporter.h"
#include "SampleScenario.h"

namespace fs = std::filesystem;

namespace {

using bench_sample::kDifficulty;
using bench_sample::ScaledData;
using bench_sample::StartSample;

constexpr const char* kWithAI = "BM_DayWithRegimeAI";
constexpr const char* kWithoutAI = "BM_DayWithoutRegimeAI";
constexpr const char* kHostileCount = "BM_DayWithAHostileViolenceCount";

// The scaled scenario after a year of play, saved once; each benchmark
// starts from its own copy.
const fs::path& YearSave()
{
    static fs::path path;
    if (!path.empty())
        return path;
    auto game = StartSample(ScaledData());
    if (!game)
        return path;
    game->MaxDays = 1 << 30;  // the sample ends after a year; play on
    for (int i = 0; i < 365 && !game->bGameEnd; ++i)
        game->AdvanceDay();
    const fs::path folder = fs::temp_directory_path() / "vltr-bench-regime-ai";
    fs::create_directories(folder);
    game->PrepareSave();
    if (game->SaveGame("year.sav", folder.string() + "/"))
        path = folder / "year.sav";
    GameData::SetCurrent(nullptr);
    return path;
}

std::unique_ptr<GameData> LoadYear()
{
    const fs::path& save = YearSave();
    if (save.empty())
        return nullptr;
    GameData caller;
    std::unique_ptr<GameData> game(caller.LoadGame(save.string(), kDifficulty));
    if (game)
        GameData::SetCurrent(game.get());
    return game;
}

void AdvanceDays(benchmark::State& state, bool withAI, bool hostileCount = false)
{
    std::unique_ptr<GameData> game = LoadYear();
    if (!game || game->bGameEnd) {
        state.SkipWithError("the year-old scaled sample did not load");
        return;
    }
    if (hostileCount) {
        if (PoliticalOrg* movement = game->GetMovementOrg())
            movement->numViolentTactics = std::numeric_limits<int32_t>::max();
    }
    // Without the AI's turn: the day runs as it would with no regime AI.
    AIController* ai = game->RegimeAI;
    if (!withAI)
        game->RegimeAI = nullptr;
    int64_t days = 0;
    for (auto _ : state) {
        if (game->AdvanceDay() == 1) {
            state.SkipWithError("the game ended");
            break;
        }
        ++days;
    }
    game->RegimeAI = ai;
    state.SetItemsProcessed(days);
    state.counters["days/s"] = benchmark::Counter(static_cast<double>(days), benchmark::Counter::kIsRate);
    game.reset();
    GameData::SetCurrent(nullptr);
}

void BM_DayWithRegimeAI(benchmark::State& state) { AdvanceDays(state, true); }
void BM_DayWithoutRegimeAI(benchmark::State& state) { AdvanceDays(state, false); }
void BM_DayWithAHostileViolenceCount(benchmark::State& state) { AdvanceDays(state, true, true); }

}  // namespace

BENCHMARK(BM_DayWithRegimeAI)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DayWithoutRegimeAI)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DayWithAHostileViolenceCount)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto with = reporter.times.find(kWithAI);
    const auto without = reporter.times.find(kWithoutAI);
    if (with != reporter.times.end() && without != reporter.times.end() && without->second > 0.0)
        std::printf("day with the regime AI / day without: %.2f (target at most 3)\n", with->second / without->second);
    const auto hostile = reporter.times.find(kHostileCount);
    if (with != reporter.times.end() && hostile != reporter.times.end() && with->second > 0.0)
        std::printf("day with a violence count of 2^31 - 1 / ordinary day: %.2f (target at most 2)\n",
                    hostile->second / with->second);
    benchmark::Shutdown();
    return 0;
}
