// Days per second of the day advance on the sample scenario and on a copy
// with ten times its characters and groups, and the time to save and load a
// game after a year of play.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameData.h"
#include "SampleScenario.h"

namespace fs = std::filesystem;

namespace {

using bench_sample::kDifficulty;
using bench_sample::kSampleData;
using bench_sample::ScaledData;
using bench_sample::StartSample;

void AdvanceDays(benchmark::State& state, const fs::path& data)
{
    auto game = StartSample(data);
    if (!game) {
        state.SkipWithError("the sample scenario did not load");
        return;
    }
    int64_t days = 0;
    for (auto _ : state) {
        if (game->bGameEnd || game->AdvanceDay() == 1) {
            state.PauseTiming();
            game.reset();
            game = StartSample(data);
            state.ResumeTiming();
            continue;
        }
        ++days;
    }
    state.SetItemsProcessed(days);
    state.counters["days/s"] = benchmark::Counter(static_cast<double>(days), benchmark::Counter::kIsRate);
    GameData::SetCurrent(nullptr);
}

void BM_AdvanceDaySample(benchmark::State& state) { AdvanceDays(state, kSampleData); }
void BM_AdvanceDayScaled(benchmark::State& state) { AdvanceDays(state, ScaledData()); }

void BM_SaveLoadAfterAYear(benchmark::State& state)
{
    auto game = StartSample(kSampleData);
    if (!game) {
        state.SkipWithError("the sample scenario did not load");
        return;
    }
    for (int i = 0; i < 365 && !game->bGameEnd; ++i)
        game->AdvanceDay();
    const fs::path folder = fs::temp_directory_path() / "vltr-bench-save";
    fs::create_directories(folder);
    const std::string dir = folder.string() + "/";
    int64_t bytes = 0;
    for (auto _ : state) {
        game->PrepareSave();
        if (!game->SaveGame("year.sav", dir)) {
            state.SkipWithError("save failed");
            break;
        }
        GameData* loaded = game->LoadGame(dir + "year.sav", kDifficulty);
        if (!loaded) {
            state.SkipWithError("load failed");
            break;
        }
        GameData::SetCurrent(game.get());
        delete loaded;
        bytes += static_cast<int64_t>(fs::file_size(dir + "year.sav"));
    }
    state.SetBytesProcessed(bytes);
    GameData::SetCurrent(nullptr);
}

}  // namespace

BENCHMARK(BM_AdvanceDaySample)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AdvanceDayScaled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveLoadAfterAYear)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
