// rand() and srand(): the classic sequence, per-thread state and scripted draws.
#include "platform/crt/CrtRand.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Checks the generator from two sides: its own sequence, whose state belongs to the calling
// thread, and a ScriptedRand, which while it lives feeds a fixed list to all threads. Draws
// collects n results in order on the thread that calls it, so the tests can compare whole runs
// with kSeedOne.
std::vector<int> Draws(int n)
{
    std::vector<int> out;
    for (int i = 0; i < n; ++i) {
        int value = crt::rand();
        out.push_back(value);
    }
    return out;
}

// The first results after seed 1. The first comes from 1 * 214013 + 2531011 = 2745024, and shifted
// right by 16 that is 41.
const std::vector<int> kSeedOne = {41, 18467, 6334, 26500};

TEST(CrtRand, ClassicSequenceAtStartAndAfterSeedOne)
{
    // A fresh thread starts from seed 1.
    std::vector<int> fresh;
    // Joined at once, so the vector is filled before the main thread reads it.
    std::thread([&] { fresh = Draws(4); }).join();
    EXPECT_EQ(fresh, kSeedOne);

    crt::srand(1);
    EXPECT_EQ(Draws(4), kSeedOne);

    crt::srand(12345);
    std::vector<int> a = Draws(100);
    crt::srand(12345);
    EXPECT_EQ(Draws(100), a);
    for (int v : a) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, crt::RAND_MAX_VALUE);
    }

    // The state wraps at 32 bits: seed 0xFFFFFFFF gives the formula's value.
    crt::srand(0xFFFFFFFFu);
    // Unsigned arithmetic drops the overflow: the seed acts as -1, the state becomes 2316998 and
    // the draw is 35.
    uint32_t state = 0xFFFFFFFFu * 214013u + 2531011u;
    EXPECT_EQ(crt::rand(), static_cast<int>((state >> 16) & 0x7FFF));
}

TEST(CrtRand, EachThreadHasItsOwnState)
{
    crt::srand(777);
    int mainFirst = crt::rand();
    std::vector<int> other;
    std::thread([&] {
        crt::srand(1);
        other = Draws(4);
    }).join();
    EXPECT_EQ(other, kSeedOne);
    crt::srand(777);
    EXPECT_EQ(crt::rand(), mainFirst);
}

TEST(CrtRand, ScriptedDrawsReachEveryThreadAndWrap)
{
    crt::srand(1);
    {
        crt::ScriptedRand script({5, 6, 7});
        EXPECT_EQ(Draws(4), (std::vector<int>{5, 6, 7, 5}));
        std::vector<int> other;
        std::thread([&] { other = Draws(2); }).join();
        // The place in the list is shared: the main thread's fourth draw wrapped to 5, so this
        // thread goes on with 6 and 7.
        EXPECT_EQ(other, (std::vector<int>{6, 7}));
        EXPECT_EQ(script.Used(), 6u);
    }
    // Scripted draws did not move the thread's own state.
    EXPECT_EQ(Draws(4), kSeedOne);

    crt::srand(1);
    {
        crt::ScriptedRand empty({});
        // An empty list leaves the generator in charge, and its draws are not counted as used.
        EXPECT_EQ(crt::rand(), 41);
        EXPECT_EQ(empty.Used(), 0u);
    }
}

TEST(CrtRand, ScriptedDrawsFromManyThreadsAreEachTakenOnce)
{
    crt::ScriptedRand script({1, 2, 3, 4});
    std::vector<std::thread> threads;
    // Sized before the threads start; each thread adds only to its own slot, so no lock is needed.
    std::vector<int> sums(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&sums, t] {
            for (int i = 0; i < 100; ++i)
                sums[t] += crt::rand();
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(script.Used(), 400u);
    // 400 draws cycle the list exactly 100 times.
    EXPECT_EQ(sums[0] + sums[1] + sums[2] + sums[3], 1000);
}

}  // namespace
