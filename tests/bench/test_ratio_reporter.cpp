/*
 * Checks that the reporter reduces the runs of a benchmark to one real and one CPU time, in
 * seconds per iteration, kept under the full run name. Small builders make the runs, which go in
 * through ReportRuns in one or several calls, and the tests then read the `times` and `cpuTimes`
 * maps. The printed report goes to a string stream and is not looked at.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "RatioReporter.h"

namespace {

using BenchRun = benchmark::BenchmarkReporter::Run;

// One repetition of "BM_X": `seconds` per iteration over 10 iterations.
BenchRun Repetition(double seconds, benchmark::TimeUnit unit = benchmark::kMicrosecond)
{
    BenchRun run;
    run.run_name.function_name = "BM_X";
    run.run_type = BenchRun::RT_Iteration;
    run.iterations = 10;
    run.time_unit = unit;
    // The library keeps totals, so ten iterations of 2e-6 s are stored as 2e-5 s. CPU time is half
    // the real time, so the two cannot be confused.
    run.real_accumulated_time = seconds * 10;
    run.cpu_accumulated_time = seconds * 5;
    return run;
}

// An aggregate of three repetitions as the library makes it: iterations is
// the repetition count and the accumulated times are scaled to match.
BenchRun Aggregate(const char* name, double seconds)
{
    BenchRun run = Repetition(seconds);
    run.run_type = BenchRun::RT_Aggregate;
    run.aggregate_name = name;
    run.iterations = 3;
    run.real_accumulated_time = seconds * 3;
    run.cpu_accumulated_time = seconds * 1.5;
    return run;
}

// Each inner vector of `calls` is passed to ReportRuns in a call of its own, and `seconds` is the
// real time expected at the end.
struct ReportCase {
    const char* what;
    std::vector<std::vector<BenchRun>> calls;
    double seconds;
};

class RatioReporterTest : public testing::TestWithParam<ReportCase> {};

TEST_P(RatioReporterTest, KeepsTheRunsTimePerIteration)
{
    RatioReporter reporter;
    std::ostringstream out;
    reporter.SetOutputStream(&out);
    reporter.SetErrorStream(&out);
    for (const std::vector<BenchRun>& runs : GetParam().calls)
        reporter.ReportRuns(runs);
    ASSERT_EQ(reporter.times.count("BM_X"), 1u);
    EXPECT_DOUBLE_EQ(reporter.times.at("BM_X"), GetParam().seconds);
    EXPECT_DOUBLE_EQ(reporter.cpuTimes.at("BM_X"), GetParam().seconds / 2);
    // Repetitions and aggregates share one key, so no extra entry may appear for "mean" or
    // "median".
    EXPECT_EQ(reporter.times.size(), 1u);
}

// The numbers are chosen to tell wrong picks apart. In "repetitions" the last run gives 9e-6, the
// middle one 5e-6 and the mean aggregate 5.5e-6, while only the median aggregate gives 4e-6.
INSTANTIATE_TEST_SUITE_P(
    Runs, RatioReporterTest,
    testing::Values(
        ReportCase{"single", {{Repetition(2e-6)}}, 2e-6},
        ReportCase{"single_in_ms", {{Repetition(3e-3, benchmark::kMillisecond)}}, 3e-3},
        // The median, not the last repetition nor the mean.
        ReportCase{"repetitions",
                   {{Repetition(1e-6), Repetition(5e-6), Repetition(9e-6), Aggregate("mean", 5.5e-6),
                     Aggregate("median", 4e-6), Aggregate("stddev", 1e-6), Aggregate("cv", 0.2)}},
                   4e-6},
        // --benchmark_report_aggregates_only: no repetitions reach the reporter.
        ReportCase{"aggregates_only",
                   {{Aggregate("mean", 5.5e-6), Aggregate("median", 4e-6), Aggregate("stddev", 1e-6)}},
                   4e-6},
        // Interleaved repetitions arrive one call each, the aggregates last.
        ReportCase{"interleaved",
                   {{Repetition(1e-6)}, {Repetition(9e-6)}, {Aggregate("median", 6e-6)}},
                   6e-6}),
    [](const testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.what); });

TEST(RatioReporter, SkipsFailedRuns)
{
    RatioReporter reporter;
    std::ostringstream out;
    reporter.SetOutputStream(&out);
    reporter.SetErrorStream(&out);
    BenchRun failed = Repetition(1e-6);
    // The run still carries a time, but a failed one must not leave an entry in either map.
    failed.error_occurred = true;
    failed.error_message = "no data";
    reporter.ReportRuns({failed});
    EXPECT_TRUE(reporter.times.empty());
    EXPECT_TRUE(reporter.cpuTimes.empty());
}

// Arguments and time type are joined to the function name with slashes, so variants of one
// benchmark keep separate entries.
TEST(RatioReporter, KeysByTheFullRunName)
{
    RatioReporter reporter;
    std::ostringstream out;
    reporter.SetOutputStream(&out);
    BenchRun run = Aggregate("median", 2e-6);
    run.run_name.args = "12";
    run.run_name.time_type = "real_time";
    reporter.ReportRuns({run});
    EXPECT_EQ(reporter.times.count("BM_X/12/real_time"), 1u);
}

} // namespace
