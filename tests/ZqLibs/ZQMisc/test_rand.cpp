// The saved generator: known sequences, bounds, the reseed guard and its saved form.
#include <gtest/gtest.h>

#include "ArchiveTestUtil.h"
#include "ZQRand.h"

namespace {

// Drawing moves the generator on, so a comparison of two generators has to draw equally often from
// both.
std::vector<uint32_t> Draws(CZQRand& r, uint32_t bound, int n)
{
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i)
        out.push_back(r.Next(bound));
    return out;
}

}  // namespace

TEST(CZQRand, KnownSequences)
{
    struct Case {
        uint32_t seed;
        std::vector<uint32_t> draws;
    };
    for (const Case& c : {Case{0, {13, 35, 18, 55}}, Case{1, {46, 41, 39, 60}}}) {
        CZQRand r(1);
        // Reinit sets the state from which the listed draws follow, so the seed alone fixes them.
        r.Reinit(c.seed);
        EXPECT_EQ(Draws(r, 100, 4), c.draws) << "seed " << c.seed;
    }
    CZQRand r(1);
    r.Reinit(0);
    r.Next(100);
    // GetSeed answers the current state, which each draw changes, and not the seed once given.
    EXPECT_EQ(r.GetSeed(), 1013904223u);
}

TEST(CZQRand, BoundsZeroAndOne)
{
    CZQRand a(1), b(1);
    a.Reinit(0);
    b.Reinit(0);
    // A bound of 0 returns before the state moves, so the next draw is still 13, the first of seed
    // 0. A bound of 1 can only give 0 but uses up a draw, so 35, the second, follows.
    EXPECT_EQ(a.Next(0), 0u);
    EXPECT_EQ(a.GetSeed(), 0u);  // no draw
    EXPECT_EQ(a.Next(100), 13u);
    EXPECT_EQ(b.Next(1), 0u);
    EXPECT_NE(b.GetSeed(), 0u);  // still a draw
    EXPECT_EQ(b.Next(100), 35u);
}

TEST(CZQRand, ReseedGuard)
{
    // Built with 0, a generator accepts only its first Reinit and stays on the sequence of seed 0;
    // built with 1, it accepts the second as well.
    CZQRand guarded(0), open(1);
    guarded.Reinit(0);
    guarded.Reinit(1);
    open.Reinit(0);
    open.Reinit(1);
    EXPECT_EQ(Draws(guarded, 100, 4), (std::vector<uint32_t>{13, 35, 18, 55}));
    EXPECT_EQ(Draws(open, 100, 4), (std::vector<uint32_t>{46, 41, 39, 60}));
    EXPECT_EQ(guarded.HasReinit(), 1);

    // Unseeded generators start from one defined state.
    CZQRand x(1), y(1);
    EXPECT_EQ(Draws(x, 1000, 8), Draws(y, 1000, 8));
}

TEST(CZQRand, ArchiveRoundTripContinuesTheSequence)
{
    CZQRand r(0);
    r.Reinit(12345);
    Draws(r, 50, 3);
    CZQRand* p = &r;
    const auto bytes = StoreBytes([&](ZQArchive& ar) { SerializePointer(ar, &p, "rand"); });
    // Record, version 1, seed, permit, has-reinit.
    ASSERT_EQ(bytes.size(), 1u + 4 + 4 + 7 + 2 + 4 + 4 + 4);
    EXPECT_EQ(bytes[16], 1);
    EXPECT_EQ(bytes[17], 0);

    LoadFixture f(bytes);
    CZQRand* back = nullptr;
    SerializePointer(f.ar, &back, "rand");
    ASSERT_NE(back, nullptr);
    // The same five draws are taken from both, which keeps their states equal for the comparison
    // of the seeds below.
    EXPECT_EQ(Draws(*back, 1000, 5), Draws(r, 1000, 5));
    back->Reinit(1);  // the guard travels with the state
    EXPECT_EQ(back->GetSeed(), r.GetSeed());
    delete back;
}
