// The clock seam: the real clock, a virtual clock and installing it while
// other threads read.
#include "platform/win32/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <thread>
#include <vector>

namespace {

// Exercises the Win32-shaped time calls against whichever clock is installed. With none installed
// they answer from the real clock; a ScopedClock puts a VirtualClock behind them until its scope
// ends, and the test then moves time by hand. The counter, the millisecond ticks and the calendar
// date all follow that one clock. A VirtualClock must be declared before the ScopedClock that
// points at it, so that it is destroyed after it.
TEST(Clock, RealClockAnswersItsFrequencyAndNeverGoesBack)
{
    LARGE_INTEGER frequency{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_GE(frequency.QuadPart, 1000000);

    LARGE_INTEGER first{}, second{};
    ASSERT_TRUE(QueryPerformanceCounter(&first));
    ASSERT_TRUE(QueryPerformanceCounter(&second));
    EXPECT_GE(second.QuadPart, first.QuadPart);

    // A null result pointer is answered with failure, not written through.
    EXPECT_FALSE(QueryPerformanceCounter(nullptr));
    EXPECT_FALSE(QueryPerformanceFrequency(nullptr));
}

TEST(Clock, VirtualClockDrivesEveryTimeSource)
{
    platform::VirtualClock clock;
    {
        platform::ScopedClock installed(&clock);
        EXPECT_EQ(&platform::GetClock(), &clock);

        clock.AdvanceMilliseconds(1500);
        clock.AdvanceMicroseconds(250);
        LARGE_INTEGER counter{}, frequency{};
        ASSERT_TRUE(QueryPerformanceCounter(&counter));
        ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
        // 1500 ms are 1,500,000 ticks at a million a second, plus 250 for the microseconds. The
        // two millisecond calls below drop that remainder and give 1500.
        EXPECT_EQ(counter.QuadPart, 1500250);
        EXPECT_EQ(frequency.QuadPart, 1000000);
        EXPECT_EQ(timeGetTime(), 1500u);
        EXPECT_EQ(GetTickCount(), 1500u);

        // The millisecond clock wraps at 2^32.
        clock.AdvanceMilliseconds((int64_t(1) << 32) - 1500 + 7);
        // The clock stood at 1500 ms, so the advance brings it to 2^32 + 7, and the low 32 bits
        // are 7.
        EXPECT_EQ(timeGetTime(), 7u);

        clock.SetHasCounter(false);
        EXPECT_FALSE(QueryPerformanceCounter(&counter));
        EXPECT_FALSE(QueryPerformanceFrequency(&frequency));
        // The variable still held 1000000 from the earlier query, so zero shows that the failing
        // call writes its result too.
        EXPECT_EQ(frequency.QuadPart, 0);
    }
    // The inner scope has closed. The virtual clock was left without a counter, so the query
    // succeeding below also shows that another clock answers.
    EXPECT_NE(&platform::GetClock(), &clock);
    LARGE_INTEGER frequency{};
    EXPECT_TRUE(QueryPerformanceFrequency(&frequency));
}

TEST(Clock, InstallingWhileOtherThreadsReadIsSafe)
{
    // Declared ahead of the reader threads and joined before it goes, since a reader may still be
    // inside a call on it after a ScopedClock has ended.
    platform::VirtualClock clock;
    std::atomic<bool> stop{false};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i) {
        readers.emplace_back([&] {
            LARGE_INTEGER counter{};
            while (!stop.load()) {
                QueryPerformanceCounter(&counter);
                (void)timeGetTime();
            }
        });
    }
    for (int i = 0; i < 200; ++i) {
        platform::ScopedClock installed(&clock);
        clock.AdvanceMicroseconds(10);
    }
    stop.store(true);
    for (auto& t : readers)
        t.join();
    // 200 rounds of 10 microseconds make 2000; the readers' queries add nothing.
    EXPECT_EQ(clock.Counter(), 2000);
}

}  // namespace

namespace {

// The fields stand in the order the rows give them, with dayOfWeek counted from Sunday as 0, so
// the Thursday of time zero is 4.
struct CalendarCase {
    int64_t unixMs;
    WORD year, month, day, dayOfWeek, hour, minute, second, ms;
};

TEST(Clock, CalendarFieldsOfATime)
{
    // Times before zero must round down, not towards zero: -1 is the last millisecond of the
    // previous day, 23:59:59.999.
    const CalendarCase cases[] = {
        {0, 1970, 1, 1, 4, 0, 0, 0, 0},
        {-1, 1969, 12, 31, 3, 23, 59, 59, 999},
        {951782400000, 2000, 2, 29, 2, 0, 0, 0, 0},     // a leap day of a year divisible by 400
        {1797933045123, 2026, 12, 22, 2, 9, 50, 45, 123},
        {-11644473600000, 1601, 1, 1, 1, 0, 0, 0, 0},
        {-99999999999999, 1601, 1, 1, 1, 0, 0, 0, 0},   // clamped to the first day the fields hold
    };
    for (const CalendarCase& c : cases) {
        const SYSTEMTIME st = platform::ToSystemTime(c.unixMs);
        EXPECT_EQ(st.wYear, c.year) << c.unixMs;
        EXPECT_EQ(st.wMonth, c.month) << c.unixMs;
        EXPECT_EQ(st.wDay, c.day) << c.unixMs;
        EXPECT_EQ(st.wDayOfWeek, c.dayOfWeek) << c.unixMs;
        EXPECT_EQ(st.wHour, c.hour) << c.unixMs;
        EXPECT_EQ(st.wMinute, c.minute) << c.unixMs;
        EXPECT_EQ(st.wSecond, c.second) << c.unixMs;
        EXPECT_EQ(st.wMilliseconds, c.ms) << c.unixMs;
    }
}

TEST(Clock, VirtualClockGivesTheDateItWasSetToAndMovesIt)
{
    platform::VirtualClock clock;
    platform::ScopedClock installed(&clock);
    SYSTEMTIME st{};
    GetSystemTime(&st);
    EXPECT_EQ(st.wYear, 2000);
    EXPECT_EQ(st.wMonth, 1);
    EXPECT_EQ(st.wDay, 1);

    clock.AdvanceMilliseconds(500);
    // Setting the wall time replaces what had built up, so the 500 ms before it do not count: 45 s
    // plus 1500 ms reads 46.500. The second argument is the local offset in minutes, and 60 turns
    // hour 9 into 10 for GetLocalTime.
    clock.SetWallTime(1797933045000, 60);
    clock.AdvanceMilliseconds(1500);
    GetSystemTime(&st);
    EXPECT_EQ(st.wHour, 9);
    EXPECT_EQ(st.wSecond, 46);
    EXPECT_EQ(st.wMilliseconds, 500);
    GetLocalTime(&st);
    EXPECT_EQ(st.wHour, 10);
    EXPECT_EQ(st.wMinute, 50);
    // Nothing is asserted here; the calls pass by returning without writing through null.
    GetSystemTime(nullptr);
    GetLocalTime(nullptr);
}

TEST(Clock, RealClockDateIsNearTheSystemsTime)
{
    SYSTEMTIME st{};
    GetSystemTime(&st);
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ASSERT_TRUE(gmtime_r(&now, &utc));
    EXPECT_EQ(st.wYear, utc.tm_year + 1900);
}

}  // namespace
