// A console reporter that keeps each benchmark's real time per iteration,
// so a program can print the ratio of two of its runs at the end.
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
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                times[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

// "speed-up WHAT: Nx", the peer's time over ours, when both ran.
inline void PrintRatio(const RatioReporter& reporter, const char* ours, const char* peer, const char* what)
{
    const auto a = reporter.times.find(ours);
    const auto b = reporter.times.find(peer);
    if (a != reporter.times.end() && b != reporter.times.end() && a->second > 0)
        std::printf("speed-up %s: %.2fx\n", what, b->second / a->second);
}
