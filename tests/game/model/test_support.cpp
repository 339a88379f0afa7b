// Support sets and changes: defaults, limits, daily drift and saved forms.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>

#include "ByteImage.h"
#include "SupportSet.h"
#include "platform/crt/CrtRand.h"

namespace {

// Owns the records a drift appends.
struct History {
    std::vector<SupportChange*> list;
    ~History()
    {
        // The list holds plain heap pointers, so they are freed here, also when an ASSERT leaves a
        // test early. A copied History would delete the same records twice.
        for (SupportChange* c : list)
            delete c;
    }
};

}  // namespace

// The constructor takes alliance, type, delta, new value, old value and day, in that order. The
// floats used here are exact in binary, so they can be compared without a tolerance.
TEST(SupportSet, Defaults)
{
    const SupportSet s;
    EXPECT_EQ(s.Alliance, "default");
    EXPECT_EQ(s.Chance, 75);
    EXPECT_EQ(s.GetTotalSupport(), 0.0f);
    const SupportChange c;
    EXPECT_EQ(c.Alliance, "default");
    EXPECT_EQ(c.SupportType, 0);
    const SupportChange full("Regime", 5, -2, 3.5f, 4.0f, 17);
    EXPECT_EQ(full.Alliance, "Regime");
    EXPECT_EQ(full.SupportType, 5);
    EXPECT_EQ(full.Delta, -2);
    EXPECT_EQ(full.NewValue, 3.5f);
    EXPECT_EQ(full.OldValue, 4.0f);
    EXPECT_EQ(full.DayCount, 17);
}

// Kind 1 is Legitimacy, 2 is Ideology and 3 is Money. Each field gets a different value, so a kind
// that reached the wrong field would show.
TEST(SupportSet, KindsSelectTheirFields)
{
    SupportSet s;
    s.SetSupport(1, 2.5f);
    s.SetSupport(2, 6.0f);
    s.SetSupport(3, 4.0f);
    EXPECT_EQ(s.GetSupport(1), 2.5f);
    EXPECT_EQ(s.GetSupport(2), 6.0f);
    EXPECT_EQ(s.GetSupport(3), 4.0f);
    // SetSupport moves the target along with the value, truncated to a whole number: 2.5 gives 2.
    EXPECT_EQ(s.GetTargetSupport(1), 2);
    EXPECT_EQ(s.GetSupportField(1), &s.Legitimacy);
    EXPECT_EQ(s.GetSupportField(2), &s.Ideology);
    EXPECT_EQ(s.GetSupportField(3), &s.Money);
    EXPECT_EQ(s.GetHighestSupport(), 6.0f);
    EXPECT_EQ(s.GetTotalSupport(), 12.5f);

    // Any other kind reads as 0 and changes nothing.
    for (int32_t kind : {0, 4, 5, -1, INT_MAX}) {
        EXPECT_EQ(s.GetSupport(kind), 0.0f);
        EXPECT_EQ(s.GetTargetSupport(kind), 0);
        EXPECT_EQ(s.GetSupportField(kind), nullptr);
        // The four calls must be harmless for a kind without a field, since GetSupportField has
        // just returned null for it.
        s.SetSupport(kind, 9.0f);
        s.SetTargetSupport(kind, 9);
        s.IncTargetSupport(kind, 9);
        s.SnapToTarget(kind);
    }
    EXPECT_EQ(s.Legitimacy, 2.5f);
    EXPECT_EQ(s.Ideology, 6.0f);
    EXPECT_EQ(s.Money, 4.0f);
    // The targets still stand at 2, 6 and 4 from the first three calls; a stray write of 9 or a
    // stray increment would change the sum.
    EXPECT_EQ(s.TargetLegitimacy + s.TargetIdeology + s.TargetMoney, 12);
}

TEST(SupportSet, SettersLimitValues)
{
    struct Case {
        float value;
        float current;
        int32_t target;
    };
    const Case cases[] = {
        {12.7f, 10.0f, 10}, {3.9f, 3.9f, 3}, {-2.5f, 0.0f, 0}, {0.4f, 0.4f, 0}, {10.0f, 10.0f, 10},
        {std::numeric_limits<float>::infinity(), 10.0f, 10},
        {-std::numeric_limits<float>::infinity(), 0.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0},
        {3.0e9f, 10.0f, 10},
    };
    for (const Case& c : cases) {
        SupportSet s;
        s.SetSupport(2, c.value);
        EXPECT_EQ(s.Ideology, c.current) << c.value;
        EXPECT_EQ(s.TargetIdeology, c.target) << c.value;
    }

    SupportSet s;
    s.SetTargetSupport(3, 14);
    EXPECT_EQ(s.TargetMoney, 10);
    s.SetTargetSupport(3, -1);
    EXPECT_EQ(s.TargetMoney, 0);
    // Increments add to the target and the sum is limited to 0..10: 4 + 3 = 7, then 7 + 8 = 15
    // becomes 10, and 10 - 30 becomes 0.
    s.IncTargetSupport(3, 4);
    s.IncTargetSupport(3, 3);
    EXPECT_EQ(s.TargetMoney, 7);
    s.IncTargetSupport(3, 8);
    EXPECT_EQ(s.TargetMoney, 10);
    s.IncTargetSupport(3, -30);
    EXPECT_EQ(s.TargetMoney, 0);
    EXPECT_EQ(s.Money, 0.0f);  // targets alone leave the value
    s.TargetMoney = INT_MAX;    // as a file may hold
    // The plain 32-bit sum would overflow, and wrapped round to -2 it would be limited to 0. The
    // expected 10 requires a sum that keeps its true sign.
    s.IncTargetSupport(3, INT_MAX);
    EXPECT_EQ(s.TargetMoney, 10);
    // Snapping copies the target into the value at once, with no chance draw and no daily step.
    s.SnapToTarget(3);
    EXPECT_EQ(s.Money, 10.0f);

    // Chance is a percentage, limited to 0..100 with both ends allowed.
    for (auto [in, out] : {std::pair{-5, 0}, {0, 0}, {55, 55}, {100, 100}, {101, 100}}) {
        s.SetChance(in);
        EXPECT_EQ(s.Chance, out);
    }
}

TEST(SupportSet, DriftTowardTarget)
{
    SupportSet s;
    // At 100 every draw passes, so the steps below depend on the values alone.
    s.Chance = 100;
    crt::ScriptedRand draws({0});

    // A rising value closes ceil(gap) x 0.2 a day, then snaps when the gap is below 0.2.
    float v = 3.0f;
    // In float arithmetic the tenth step stops just short of 7 and the eleventh snaps.
    const float rising[] = {3.8f, 4.6f, 5.2f, 5.6f, 6.0f, 6.2f, 6.4f, 6.6f, 6.8f, 7.0f, 7.0f};
    // From 3.0 the gap to 7 is 4, so the step is 0.8. At 3.8 the gap of 3.2 rounds up to 4 for
    // another 0.8, and at 4.6 the gap of 2.4 rounds up to 3 for 0.6. From 6.0 on each step is 0.2.
    for (float want : rising) {
        ASSERT_TRUE(s.DriftTowardTarget(7, v));
        EXPECT_NEAR(v, want, 1e-5f);
    }
    EXPECT_EQ(v, 7.0f);  // exactly at the target: no more draws
    // At the target the function returns false before it draws. A wasted draw here would shift all
    // later draws of a scripted sequence.
    const size_t used = draws.Used();
    EXPECT_FALSE(s.DriftTowardTarget(7, v));
    EXPECT_EQ(draws.Used(), used);

    // A falling value reaches its target in one step.
    float high = 7.5f;
    EXPECT_TRUE(s.DriftTowardTarget(3, high));
    EXPECT_EQ(high, 3.0f);

    // Targets read from a file are not limited; the value is.
    float capped = 9.9f;
    // The gap of 30.1 rounds up to 31, a step of 6.2, so 9.9 would become 16.1 without the limit
    // of 10.
    EXPECT_TRUE(s.DriftTowardTarget(40, capped));
    EXPECT_EQ(capped, 10.0f);
    float floored = 1.0f;
    // Falling goes straight to the target, here -4, and the lower limit then holds the value at 0.
    EXPECT_TRUE(s.DriftTowardTarget(-4, floored));
    EXPECT_EQ(floored, 0.0f);
    float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN is equal to nothing, so it never counts as being at the target. The drift reports a move
    // and leaves a usable value.
    EXPECT_TRUE(s.DriftTowardTarget(4, nan));
    EXPECT_EQ(nan, 4.0f);
}

TEST(SupportSet, DriftChance)
{
    struct Case {
        int32_t chance;
        int draw;
        bool moves;
    };
    // The draw is reduced modulo 100 and must lie below Chance.
    const Case cases[] = {{75, 74, true},   {75, 75, false},   {75, 174, true}, {75, 32767, true},
                          {0, 0, false},    {100, 99, true},   {100, 32699, true}, {1, 100, true},
                          {1, 101, false}};
    // 174 reduces to 74 and passes below 75, and 32699 reduces to 99 and passes below 100. With
    // Chance 1 only a remainder of 0 passes: 100 does, 101 does not.
    for (const Case& c : cases) {
        crt::ScriptedRand draws({c.draw});
        SupportSet s;
        s.Chance = c.chance;
        float v = 2.0f;
        EXPECT_EQ(s.DriftTowardTarget(5, v), c.moves) << c.chance << " / " << c.draw;
        EXPECT_EQ(v != 2.0f, c.moves);
        // One draw is used whether or not the value moves, even at Chance 0.
        EXPECT_EQ(draws.Used(), 1u);
    }
}

// The draws go to Ideology, Legitimacy and Money in that order. One record at most is added for a
// day, and it compares the highest of the three values before and after the drift, not the single
// fields.
TEST(SupportSet, DailyDriftDrawsInOrderAndRecordsTheHighestValue)
{
    SupportSet s;
    s.Alliance = "Movement";
    s.Chance = 50;
    s.Ideology = 1.0f;
    s.TargetIdeology = 2;
    s.Legitimacy = 4.0f;
    s.TargetLegitimacy = 8;
    s.Money = 6.0f;
    s.TargetMoney = 5;
    History h;
    {
        // Ideology moves, Legitimacy does not, Money falls: the maximum was Money's 6, now 5.
        crt::ScriptedRand draws({10, 60, 20});
        s.DailyDrift(h.list, 42);
        EXPECT_EQ(draws.Used(), 3u);
    }
    // The gap from 1 to 2 is 1, so the step is 0.2.
    EXPECT_NEAR(s.Ideology, 1.2f, 1e-6f);
    EXPECT_EQ(s.Legitimacy, 4.0f);
    EXPECT_EQ(s.Money, 5.0f);
    ASSERT_EQ(h.list.size(), 1u);
    const SupportChange& c = *h.list[0];
    EXPECT_EQ(c.Alliance, "Movement");
    // A drift record carries kind 1 and Delta 0 even though it was Money that fell; the change
    // itself is in NewValue and OldValue.
    EXPECT_EQ(c.SupportType, 1);
    EXPECT_EQ(c.Delta, 0);
    EXPECT_EQ(c.NewValue, 5.0f);
    EXPECT_EQ(c.OldValue, 6.0f);
    EXPECT_EQ(c.DayCount, 42);

    {
        // Values move but the maximum (Money 5) stays: no record. Values
        // already at their targets draw nothing.
        s.Money = 5.0f;
        s.TargetMoney = 5;
        crt::ScriptedRand draws({0, 0});
        s.DailyDrift(h.list, 43);
        // Money stands at its target, so only Ideology and Legitimacy draw. Legitimacy has a gap
        // of 4 and rises by 0.8 to 4.8, still below Money's 5.
        EXPECT_EQ(draws.Used(), 2u);
        EXPECT_NEAR(s.Ideology, 1.4f, 1e-6f);
        EXPECT_NEAR(s.Legitimacy, 4.8f, 1e-6f);
    }
    EXPECT_EQ(h.list.size(), 1u);

    {
        // Chance 0: nothing ever moves.
        s.Chance = 0;
        crt::ScriptedRand draws({0});
        s.DailyDrift(h.list, 44);
        EXPECT_NEAR(s.Ideology, 1.4f, 1e-6f);
    }
    EXPECT_EQ(h.list.size(), 1u);
}

// The highest value is a plain maximum, so two equal leaders give their shared value.
TEST(SupportSet, HighestValueOnTies)
{
    SupportSet s;
    s.Ideology = 3.0f;
    s.Money = 3.0f;
    s.Legitimacy = 2.0f;
    EXPECT_EQ(s.GetHighestSupport(), 3.0f);
    s.Legitimacy = 3.5f;
    EXPECT_EQ(s.GetHighestSupport(), 3.5f);
}

// All seven numbers differ, so a field copied into the wrong place would fail its check.
TEST(SupportSet, AssignFromCopiesTheNameAndTheSevenValues)
{
    SupportSet from;
    from.Alliance = "Front";
    from.Ideology = 1.5f;
    from.Money = 2.25f;
    from.Legitimacy = 7.75f;
    from.TargetIdeology = 3;
    from.TargetMoney = 4;
    from.TargetLegitimacy = 8;
    from.Chance = 60;
    SupportSet to;
    SupportSet& result = to.AssignFrom(from);
    EXPECT_EQ(&result, &to);
    EXPECT_EQ(to.Alliance, "Front");
    EXPECT_EQ(to.Ideology, 1.5f);
    EXPECT_EQ(to.Money, 2.25f);
    EXPECT_EQ(to.Legitimacy, 7.75f);
    EXPECT_EQ(to.TargetIdeology, 3);
    EXPECT_EQ(to.TargetMoney, 4);
    EXPECT_EQ(to.TargetLegitimacy, 8);
    EXPECT_EQ(to.Chance, 60);
    // Assigning a set to itself leaves it whole.
    to.AssignFrom(to);
    EXPECT_EQ(to.Alliance, "Front");
    EXPECT_EQ(to.Chance, 60);
}

TEST(SupportSet, FileForm)
{
    SupportSet s;
    s.Alliance = "Regime";
    s.Ideology = 1.5f;
    s.Money = 2.25f;
    s.Legitimacy = 7.0f;
    s.TargetIdeology = 3;
    s.TargetMoney = 4;
    s.TargetLegitimacy = 6;
    s.Chance = 40;
    const std::vector<uint8_t> body = bytes::StoreBody(s);
    // The file holds Ideology, Money, Legitimacy, then the targets in that same order, then
    // Chance. This is not the order of the kind numbers, and changing it would make saved sets
    // unreadable.
    EXPECT_EQ(body,
              bytes::Image().Version(2).Str("Regime").F32(1.5f).F32(2.25f).F32(7.0f).I32(3).I32(4).I32(6).I32(40).Get());

    SupportSet back;
    ASSERT_TRUE(bytes::LoadBody(back, body));
    EXPECT_EQ(back.Alliance, "Regime");
    EXPECT_EQ(back.Money, 2.25f);
    EXPECT_EQ(back.TargetLegitimacy, 6);
    EXPECT_EQ(back.Chance, 40);

    // Version 1 had no targets: each value truncated is its own target.
    struct Old {
        float value;
        int32_t target;
    };
    const Old olds[] = {{4.8f, 4}, {0.0f, 0}, {9.99f, 9},
                        // reads never clamp, but truncation saturates
                        {-3.5f, -3}, {5.0e9f, INT_MAX}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Old& o : olds) {
        SupportSet v1;
        // A version 1 body ends after the three floats; the middle one is Money. Chance is not in
        // it and keeps the constructor's 75.
        ASSERT_TRUE(bytes::LoadBody(v1, bytes::Image().Version(1).Str("A").F32(1.2f).F32(o.value).F32(6.6f)));
        EXPECT_EQ(v1.TargetMoney, o.target) << o.value;
        EXPECT_EQ(v1.TargetIdeology, 1);
        EXPECT_EQ(v1.TargetLegitimacy, 6);
        EXPECT_EQ(v1.Chance, 75);
    }

    // Hostile lengths and cut images fail cleanly.
    SupportSet bad;
    // The number stands where the length of the name belongs and claims almost 2 GB, with only
    // four bytes behind it.
    EXPECT_FALSE(bytes::LoadBody(bad, bytes::Image().Version(2).I32(0x7FFFFFF0).F32(1.0f)));
    // The body stops after two of the three values.
    EXPECT_FALSE(bytes::LoadBody(bad, bytes::Image().Version(2).Str("A").F32(1.0f).F32(1.0f)));
}

TEST(SupportChange, FileForm)
{
    // The constructor takes the day last, but the file has it third among the numbers, so the
    // arguments and the bytes must not be matched by position.
    SupportChange c("Party", 5, 2, 6.5f, 4.5f, 99);
    const std::vector<uint8_t> body = bytes::StoreBody(c);
    // DayCount is written before the two values.
    EXPECT_EQ(body, bytes::Image().Version(2).Str("Party").I32(5).I32(2).I32(99).F32(6.5f).F32(4.5f).Get());

    SupportChange back;
    ASSERT_TRUE(bytes::LoadBody(back, body));
    EXPECT_EQ(back.Alliance, "Party");
    EXPECT_EQ(back.SupportType, 5);
    EXPECT_EQ(back.Delta, 2);
    EXPECT_EQ(back.DayCount, 99);
    EXPECT_EQ(back.NewValue, 6.5f);
    EXPECT_EQ(back.OldValue, 4.5f);

    SupportChange v1;
    // A version 1 record ends with the day, so both values stay 0. A stored empty name replaces
    // the default one.
    ASSERT_TRUE(bytes::LoadBody(v1, bytes::Image().Version(1).Str("").I32(0).I32(-1).I32(12)));
    EXPECT_EQ(v1.Alliance, "");
    EXPECT_EQ(v1.Delta, -1);
    EXPECT_EQ(v1.DayCount, 12);
    EXPECT_EQ(v1.NewValue, 0.0f);
    EXPECT_EQ(v1.OldValue, 0.0f);
}

TEST(SupportChange, ListsOfRecordsThroughTheRegistry)
{
    // Holders save their sets and records as object records.
    SupportSet set;
    set.Alliance = "X";
    SupportChange change("X", 1, 0, 2.0f, 1.0f, 3);
    const std::vector<uint8_t> image = bytes::Store([&](ZQArchive& ar) {
        SupportSet* ps = &set;
        SupportChange* pc = &change;
        SerializePointer(ar, &ps, "set");
        SerializePointer(ar, &pc, "change");
        // The same set is stored a second time to show that a repeated pointer comes back as one
        // object, not as a copy.
        SerializePointer(ar, &ps, "again");
    });
    bytes::Loader l(image);
    SupportSet* ps = nullptr;
    SupportChange* pc = nullptr;
    SupportSet* again = nullptr;
    SerializePointer(l.ar, &ps, "set");
    SerializePointer(l.ar, &pc, "change");
    SerializePointer(l.ar, &again, "again");
    ASSERT_TRUE(l.ar.IsOk());
    // Loading creates new objects that the test must free. Only ps gets an owner, because again
    // points to the same set and a second owner would delete it twice.
    std::unique_ptr<SupportSet> ownSet(ps);
    std::unique_ptr<SupportChange> ownChange(pc);
    ASSERT_NE(ps, nullptr);
    ASSERT_NE(pc, nullptr);
    EXPECT_EQ(again, ps);
    EXPECT_EQ(ps->Alliance, "X");
    EXPECT_EQ(pc->DayCount, 3);
    EXPECT_EQ(ps->GetClassName(), "SupportSet");
    EXPECT_EQ(pc->GetClassName(), "SupportChange");
}
