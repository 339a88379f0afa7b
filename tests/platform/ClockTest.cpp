// The clock seam: the real clock, a virtual clock and installing it while
// other threads read.
#include "platform/win32/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(Clock, RealClockAnswersItsFrequencyAndNeverGoesBack)
{
    LARGE_INTEGER frequency{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_GE(frequency.QuadPart, 1000000);

    LARGE_INTEGER first{}, second{};
    ASSERT_TRUE(QueryPerformanceCounter(&first));
    ASSERT_TRUE(QueryPerformanceCounter(&second));
    EXPECT_GE(second.QuadPart, first.QuadPart);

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
        EXPECT_EQ(counter.QuadPart, 1500250);
        EXPECT_EQ(frequency.QuadPart, 1000000);
        EXPECT_EQ(timeGetTime(), 1500u);
        EXPECT_EQ(GetTickCount(), 1500u);

        // The millisecond clock wraps at 2^32.
        clock.AdvanceMilliseconds((int64_t(1) << 32) - 1500 + 7);
        EXPECT_EQ(timeGetTime(), 7u);

        clock.SetHasCounter(false);
        EXPECT_FALSE(QueryPerformanceCounter(&counter));
        EXPECT_FALSE(QueryPerformanceFrequency(&frequency));
        EXPECT_EQ(frequency.QuadPart, 0);
    }
    EXPECT_NE(&platform::GetClock(), &clock);
    LARGE_INTEGER frequency{};
    EXPECT_TRUE(QueryPerformanceFrequency(&frequency));
}

TEST(Clock, InstallingWhileOtherThreadsReadIsSafe)
{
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
    EXPECT_EQ(clock.Counter(), 2000);
}

}  // namespace
