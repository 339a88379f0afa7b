// A console reporter that keeps each benchmark's time per iteration, in
// seconds, so a program can print the ratio of two of its runs at the end.
// With repetitions the median aggregate is kept, not the last repetition:
// it comes after the repetitions, and alone when only aggregates are shown.
// A benchmark that adds a "min" statistic (AddMinimum) has it kept too.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const bool single = run.run_type == Run::RT_Iteration;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool minimum = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
            // The adjusted times are what the console prints, in the run's unit.
            const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (!run.error_occurred && run.iterations > 0 && minimum)
                minTimes[run.run_name.str()] = run.GetAdjustedRealTime() / unit;
            if (run.error_occurred || run.iterations <= 0 || !(single || median))
                continue;
            times[run.run_name.str()] = run.GetAdjustedRealTime() / unit;
            cpuTimes[run.run_name.str()] = run.GetAdjustedCPUTime() / unit;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;     // real time
    std::map<std::string, double> cpuTimes;
    std::map<std::string, double> minTimes;  // real time, the fastest repetition
};

// The fastest repetition as an aggregate named "min", beside the median.
inline benchmark::internal::Benchmark* AddMinimum(benchmark::internal::Benchmark* b)
{
    return b->ComputeStatistics("min", [](const std::vector<double>& v) {
        double low = v.empty() ? 0.0 : v.front();
        for (double x : v)
            low = x < low ? x : low;
        return low;
    });
}

// "speed-up WHAT: Nx", the peer's time over ours, when both ran.
inline void PrintRatio(const RatioReporter& reporter, const char* ours, const char* peer, const char* what)
{
    const auto a = reporter.times.find(ours);
    const auto b = reporter.times.find(peer);
    if (a != reporter.times.end() && b != reporter.times.end() && a->second > 0)
        std::printf("speed-up %s: %.2fx\n", what, b->second / a->second);
}

// benchmark::Initialize with the repetitions of the benchmarks run in a
// random order among each other, so a busy machine's swings fall on both
// sides of a ratio; a later flag on the command line still wins. False
// (after saying which) when arguments are left that no one knows.
inline bool InitializeInterleaved(int argc, char** argv)
{
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    return !benchmark::ReportUnrecognizedArguments(count, args.data());
}
