// The memory a city costs by its cells: the model runner loads the sample
// scenario, with the whole shipped data, its cities and their scenes
// (--scenes) and plays a day; the peak resident set is read for no city,
// for one city grown to 10 x 12, 16 x 16, 24 x 24 and 32 x 32 cells, and
// for 4, 8 and 16 cities of 32 x 32. The time is the run's; the counters
// give the peak, and the peak over the run without cities per cell of the
// cities loaded: the figures the city limits of a scenario are set from
// (model/CityLimits.h).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GrownCity.h"
#include "RunForPeak.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// A copy of the whole shipped data folder, with the sample scenario as
// Scenarios/M holding `cities` cities, each a copy of a `side` x `side`
// layout grown from the sample capital (0: no city file changed, the sample
// as shipped). The crowd's people, vehicles and animations are most of what
// a cell costs: a folder without them measures a city far too cheap.
struct CityRun {
    fs::path work = fs::temp_directory_path() / ("vltr-bench-city-memory-" + std::to_string(::getpid()));

    CityRun()
    {
        const fs::path source = fs::path(VLTR_SOURCE) / "data";
        fs::remove_all(work);
        fs::create_directories(work / "data" / "Scenarios");
        for (const auto& entry : fs::directory_iterator(source)) {
            if (entry.path().filename() != "Scenarios")
                fs::copy(entry.path(), work / "data" / entry.path().filename(), fs::copy_options::recursive);
        }
        for (const auto& entry : fs::directory_iterator(source / "Scenarios"))
            if (entry.is_regular_file())
                fs::copy_file(entry.path(), work / "data" / "Scenarios" / entry.path().filename());
    }
    ~CityRun() { fs::remove_all(work); }

    // The layout of that side, built by citytool; false when it failed.
    bool MakeLayout(int side, const fs::path& out)
    {
        const std::string text =
            GrownCityText(ReadAll(fs::path(VLTR_SOURCE) / "tools" / "citytool" / "sample" / "Vellamar.txt"), side,
                          side);
        std::ofstream(work / "grown.txt", std::ios::binary) << text;
        return RunForPeak({VLTR_CITYTOOL, "lay-build", (work / "grown.txt").string(),
                           (work / "data" / "CityTiles" / "Default").string(), out.string()},
                          work) >= 0;
    }

    long Peak(int cities, int side)
    {
        const fs::path folder = work / "data" / "Scenarios" / "M";
        fs::remove_all(folder);
        fs::copy(fs::path(VLTR_SOURCE) / "data" / "Scenarios" / "Sample", folder, fs::copy_options::recursive);
        if (side > 0) {
            if (!MakeLayout(side, work / "grown.lay"))
                return -1;
            std::string table = "Name,MapFileName,IMFName\n";
            for (int i = 1; i <= cities; ++i) {
                std::string layout = "C";
                layout += std::to_string(i);
                layout += ".lay";
                fs::copy_file(work / "grown.lay", folder / layout, fs::copy_options::overwrite_existing);
                table += (i == 1 ? std::string("Vellamar") : "City " + std::to_string(i)) + "," + layout +
                         ",Vellamar\n";
            }
            std::ofstream(folder / "Cities.csv", std::ios::binary) << table;
        }
        return RunForPeak({VLTRSIM, "--data", (work / "data").string(), "--scenario", "M", "--days", "1",
                           "--scenes"},
                          work);
    }
};

// The sample without its city: what the cities are measured against.
long BasePeak()
{
    static const long base = [] {
        CityRun run;
        const fs::path folder = run.work / "data" / "Scenarios" / "M";
        fs::copy(fs::path(VLTR_SOURCE) / "data" / "Scenarios" / "Sample", folder, fs::copy_options::recursive);
        // One city whose layout is missing: the game loads it without a map.
        std::ofstream(folder / "Cities.csv", std::ios::binary) << "Name,MapFileName,IMFName\nVellamar,None.lay,Vellamar\n";
        return RunForPeak({VLTRSIM, "--data", (run.work / "data").string(), "--scenario", "M", "--days", "1",
                           "--scenes"},
                          run.work);
    }();
    return base;
}

void BM_CityMemory(benchmark::State& state)
{
    const int cities = static_cast<int>(state.range(0));
    const int side = static_cast<int>(state.range(1));
    CityRun run;
    long peak = -1;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        peak = run.Peak(cities, side);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    if (peak < 0) {
        state.SkipWithError("the model runner or citytool failed");
        return;
    }
    const long base = BasePeak();
    const double cells = static_cast<double>(cities) * side * side;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
    state.counters["base_MB"] = static_cast<double>(base) / 1024.0;
    state.counters["cells"] = cells;
    state.counters["KB_per_cell"] = base > 0 ? static_cast<double>(peak - base) / cells : 0.0;
}

}  // namespace

BENCHMARK(BM_CityMemory)
    ->Args({1, 12})
    ->Args({1, 16})
    ->Args({1, 24})
    ->Args({1, 32})
    ->Args({4, 32})
    ->Args({8, 32})
    ->Args({16, 32})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
