// Days per second of the day advance on the sample scenario and on a copy
// with ten times its characters and groups, that copy again with empty
// script functions (what the scripts cost, as a ratio), and the time to save
// and load a game after a year of play.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "GameData.h"
#include "RatioReporter.h"
#include "SampleScenario.h"

namespace fs = std::filesystem;

namespace {

using bench_sample::kDifficulty;
using bench_sample::kSampleData;
using bench_sample::ScaledData;
using bench_sample::StartSample;

constexpr const char* kWithScripts = "BM_AdvanceDayScaled";
constexpr const char* kEmptyScripts = "BM_AdvanceDayScaledEmptyScripts";

// The ten-times copy whose scripts define the same functions with empty
// bodies: the game calls them as usual, and they do nothing.
fs::path EmptyScriptData()
{
    static fs::path root;
    if (!root.empty())
        return root;
    root = fs::temp_directory_path() / "vltr-bench-empty-scripts";
    fs::remove_all(root);
    fs::copy(ScaledData(), root, fs::copy_options::recursive);
    const std::regex function(R"(^function\s+([A-Za-z_][A-Za-z0-9_]*)\s*\()");
    for (const auto& entry : fs::directory_iterator(root / "Scenarios" / "Sample")) {
        if (entry.path().extension() != ".lua")
            continue;
        std::ifstream in(entry.path());
        std::ostringstream empty;
        std::string line;
        std::smatch m;
        while (std::getline(in, line)) {
            if (std::regex_search(line, m, function))
                empty << "function " << m[1] << "() end\n";
        }
        in.close();
        std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << empty.str();
    }
    return root;
}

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
void BM_AdvanceDayScaledEmptyScripts(benchmark::State& state) { AdvanceDays(state, EmptyScriptData()); }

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
BENCHMARK(BM_AdvanceDayScaledEmptyScripts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveLoadAfterAYear)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Days per second with the scripts over days per second without them.
    const auto with = reporter.times.find(kWithScripts);
    const auto empty = reporter.times.find(kEmptyScripts);
    if (with != reporter.times.end() && empty != reporter.times.end() && with->second > 0.0)
        std::printf("days/s with the scripts / days/s with empty script functions: %.2f (target at least 0.75)\n",
                    empty->second / with->second);
    benchmark::Shutdown();
    return 0;
}
