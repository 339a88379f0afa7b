// What a scenario's portraits cost: the game, headless, opens "Choose who
// acts" on the sample with its own portraits (64 x 64) and on the sample
// with all thirty scaled up to 4096 x 4096, the largest picture allowed.
// The time is the whole run's (start, New Campaign, the estimate closed,
// the chooser); the counter gives its peak resident set. The ratio is the
// sample's time over the large portraits' (near 1 when they cost what they
// show), and the peaks of both are printed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "LargePortraits.h"
#include "RatioReporter.h"
#include "RunForPeak.h"

namespace fs = std::filesystem;

namespace {

// A copy of the shipped data folder, the sample's portraits scaled up or not.
struct PortraitRun {
    fs::path work;

    explicit PortraitRun(bool large)
        : work(fs::temp_directory_path() /
               ("vltr-bench-portraits-" + std::to_string(::getpid()) + (large ? "-large" : "-sample")))
    {
        fs::remove_all(work);
        fs::copy(fs::path(VLTR_SOURCE) / "data", work, fs::copy_options::recursive);
        if (large)
            largeportraits::ScaleUpPortraits(work / "Scenarios" / "Sample" / "GUI" / "Images");
        std::ofstream(work / "play.txt", std::ios::binary) << largeportraits::ChooserScript();
    }
    ~PortraitRun() { fs::remove_all(work); }

    // The peak resident set of one run in kilobytes, -1 when it failed.
    long Run() const
    {
        const std::string frames = std::to_string(largeportraits::kChooserFrames);
        const std::vector<std::string> argv = {VLTR_PROGRAM, "--headless", "-win", "--renderer", "gl", "--frames",
                                               frames,       "--input",    "play.txt"};
        return RunForPeak(argv, work, {{"LP_NUM_THREADS", "0"}, {"ALSOFT_DRIVERS", "null"}});
    }
};

std::map<std::string, long> g_peaks;

void BM_Chooser(benchmark::State& state)
{
    const bool large = state.range(0) != 0;
    const PortraitRun run(large);
    long peak = -1;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        peak = run.Run();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    if (peak < 0) {
        state.SkipWithError("vltr failed");
        return;
    }
    state.counters["peak_MB"] = double(peak) / 1024.0;
    g_peaks[large ? "large" : "sample"] = peak;
}

}  // namespace

BENCHMARK(BM_Chooser)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3);

int main(int argc, char** argv)
{
    if (!InitializeInterleaved(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double sample = 0, large = 0;
    for (const auto& [name, seconds] : reporter.times) {
        if (name.rfind("BM_Chooser/0", 0) == 0)
            sample = seconds;
        if (name.rfind("BM_Chooser/1", 0) == 0)
            large = seconds;
    }
    if (sample > 0 && large > 0)
        std::printf("speed-up of the chooser with 4096 x 4096 portraits against the sample's own: %.2fx\n",
                    sample / large);
    for (const auto& [name, peak] : g_peaks)
        std::printf("peak of the run with the %s portraits: %ld MB\n", name.c_str(), peak / 1024);
    benchmark::Shutdown();
    return 0;
}
