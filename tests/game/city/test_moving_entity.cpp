// The moving entity's frame, its integration step and its limits.
#include <cmath>

#include <gtest/gtest.h>

#include "MovingEntity.h"

namespace {

// Adds nothing of its own, so the tests see the behaviour of the base class alone.
struct PlainEntity : CMovingEntity {};

// Compares each component within tol. A NaN fails too, because no difference with NaN is within a
// tolerance.
void ExpectVec(const NiPoint3& v, float x, float y, float z, float tol = 1e-6f)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

bool FiniteVec(const NiPoint3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// Side is the cross product of forward and up: (0, 0, 1) x (0, 1, 0) = (-1, 0, 0). The serial
// check needs a and b to be built one straight after the other, with no entity between them.
TEST(MovingEntity, NewEntityDefaultsAndConsecutiveSerials)
{
    PlainEntity a;
    PlainEntity b;
    ExpectVec(a.GetForward(), 0, 0, 1);
    ExpectVec(a.GetUp(), 0, 1, 0);
    ExpectVec(a.GetSide(), -1, 0, 0);
    ExpectVec(a.GetPosition(), 0, 0, 0);
    EXPECT_EQ(a.GetMass(), 1.0f);
    EXPECT_EQ(a.GetRadius(), 0.5f);
    EXPECT_EQ(a.GetSpeed(), 0.0f);
    EXPECT_EQ(a.GetMaxForce(), 0.1f);
    EXPECT_EQ(a.GetMaxSpeed(), 1.0f);
    EXPECT_TRUE(a.IsRightHanded());
    EXPECT_EQ(b.GetSerial(), a.GetSerial() + 1);
}

// From rest and with mass 1, the result is the force times the blend rate. The cases give 0.15,
// 0.4 and 0.27, which fits 9 * dt held between 0.15 and 0.4. The force of 0.05 stays under the
// limit of 0.1, so clamping plays no part.
TEST(MovingEntity, SmoothedAccelerationRateFollowsDt)
{
    const struct {
        float dt;
        float expected;
    } cases[] = {{0.01f, 0.0075f}, {0.1f, 0.02f}, {0.03f, 0.0135f}};
    for (const auto& c : cases) {
        PlainEntity e;
        e.ApplyForce(NiPoint3(0, 0, 0.05f), c.dt);
        ExpectVec(e.GetSmoothedAcceleration(), 0, 0, c.expected, 1e-7f);
        EXPECT_NEAR(e.GetSpeed(), c.expected * c.dt, 1e-7f) << c.dt;
    }
}

TEST(MovingEntity, ForceAndSpeedAreClamped)
{
    PlainEntity e;
    e.ApplyForce(NiPoint3(0, 0, 5.0f), 0.1f);
    // 5 is cut to maxForce 0.1 before the blend at rate 0.4.
    ExpectVec(e.GetSmoothedAcceleration(), 0, 0, 0.04f);

    PlainEntity fast;
    // The force limit is lifted so that the speed limit is the one that acts. The comparison is
    // exact because the speed is cut to the maximum itself.
    fast.SetMaxForce(1000.0f);
    for (int i = 0; i < 20; ++i)
        fast.ApplyForce(NiPoint3(0, 0, 1000.0f), 0.1f);
    EXPECT_EQ(fast.GetSpeed(), fast.GetMaxSpeed());
}

// At rest a sideways force is turned to point forward with its length kept, and a zero force stays
// zero. At 0.3, above the threshold of 0.2, the force passes unchanged, even straight backwards.
TEST(MovingEntity, SlowTurnLimit)
{
    PlainEntity standing;
    ExpectVec(standing.LimitSlowTurn(NiPoint3(1, 0, 0), 0.1f), 0, 0, 1);
    ExpectVec(standing.LimitSlowTurn(NiPoint3(0, 0, 0), 0.1f), 0, 0, 0);

    PlainEntity moving;
    moving.SetSpeed(0.3f);  // above 0.2 * maxSpeed
    ExpectVec(moving.LimitSlowTurn(NiPoint3(1, 0, 0), 0.1f), 1, 0, 0);
    ExpectVec(moving.LimitSlowTurn(NiPoint3(0, 0, -2), 0.1f), 0, 0, -2);
}

// The velocity passed in is not zero; it is the entity's own speed of 0 that keeps the frame as it
// is.
TEST(MovingEntity, AlignToVelocityAtRestDoesNothing)
{
    PlainEntity e;
    e.AlignToVelocity(NiPoint3(1, 0, 0), 0.1f);
    ExpectVec(e.GetForward(), 0, 0, 1);
    ExpectVec(e.GetSide(), -1, 0, 0);
}

// The forces are one above the limit to the side, one straight back, none at all and a small
// diagonal. The exact comparison after ten steps also rules out slow rounding drift.
TEST(MovingEntity, KeepSpeedNeverChangesSpeed)
{
    const NiPoint3 forces[] = {{5, 0, 0}, {0, 0, -5}, {0, 0, 0}, {0.01f, 0, 0.01f}};
    for (const NiPoint3& force : forces) {
        PlainEntity e;
        e.SetSpeed(0.7f);
        for (int i = 0; i < 10; ++i)
            e.ApplyForceKeepSpeed(force, 0.05f);
        EXPECT_EQ(e.GetSpeed(), 0.7f);
    }
}

TEST(MovingEntity, LocalFrameRoundTrip)
{
    PlainEntity e;
    e.SetUnitForward(NiPoint3(1, 0, 0));
    // Undoes the turn to (1, 0, 0). In the default frame side is (-1, 0, 0), so world x of 1
    // becomes local -1. Without the reset the point would come out as (3, 2, 1).
    e.ResetOrientation();
    const NiPoint3 local = e.WorldToLocalPoint(NiPoint3(1, 2, 3));
    ExpectVec(local, -1, 2, 3);
    ExpectVec(e.LocalToWorldPoint(local), 1, 2, 3);
    ExpectVec(Vec3Unit(NiPoint3(0, 3, 4)), 0, 0.6f, 0.8f);
    // A zero forward gives a zero frame.
    e.SetForwardDirection(NiPoint3(0, 0, 0));
    ExpectVec(e.GetForward(), 0, 0, 0);
    ExpectVec(e.GetSide(), 0, 0, 0);
    ExpectVec(e.GetUp(), 0, 0, 0);
}

TEST(MovingEntity, FiniteMotionWhenNothingMoves)
{
    // A zero clamped velocity keeps the heading.
    PlainEntity still;
    still.SetMaxSpeed(0.0f);
    still.ApplyForceKeepSpeed(NiPoint3(0, 0, 1), 0.1f);
    EXPECT_TRUE(FiniteVec(still.GetPosition()));
    EXPECT_TRUE(FiniteVec(still.GetForward()));
    ExpectVec(still.GetForward(), 0, 0, 1);

    // Standing still keeps the curvature and its average, and records.
    PlainEntity e;
    // Moving along z while pushed along x bends the path, which gives a curvature other than zero
    // to hold on to.
    e.SetSpeed(0.5f);
    for (int i = 0; i < 5; ++i)
        e.ApplyForce(NiPoint3(0.1f, 0, 0), 0.1f);
    const float curvature = e.GetCurvature();
    const float smoothed = e.GetSmoothedCurvature();
    EXPECT_NE(curvature, 0.0f);
    // The heading turns but the position does not move, so the two calls below see a turn without
    // any distance covered.
    e.SetUnitForward(NiPoint3(1, 0, 0));
    e.TrackCurvature(0.1f);
    e.TrackCurvature(0.1f);
    EXPECT_EQ(e.GetCurvature(), curvature);
    EXPECT_EQ(e.GetSmoothedCurvature(), smoothed);
    ExpectVec(e.GetLastForward(), 1, 0, 0);
    EXPECT_TRUE(e.GetLastPosition().Equals(e.GetPosition()));
}

TEST(MovingEntity, LimitDeviationKeepsLengthOnTheCone)
{
    const NiPoint3 bent = LimitDeviation(NiPoint3(3, 0, 0), 0.0f, NiPoint3(0, 0, 1));
    ExpectVec(bent, 3, 0, 0);
    const NiPoint3 onCone = LimitDeviation(NiPoint3(0.5f, 0, -2), 0.5f, NiPoint3(0, 0, 1));
    EXPECT_NEAR(std::sqrt(onCone.SquaredLength()), std::sqrt(4.25f), 1e-5f);
    EXPECT_NEAR(onCone.z / std::sqrt(onCone.SquaredLength()), 0.5f, 1e-5f);
    EXPECT_GT(onCone.x, 0.0f);
    ExpectVec(ClampLength(NiPoint3(3, 4, 0), 1.0f), 0.6f, 0.8f, 0);
    EXPECT_FLOAT_EQ(BlendToward(2.0f, 5.0f, 1.0f), 5.0f);
    // The part along the axis, 3 in z, is removed and the rest is left.
    ExpectVec(PerpendicularPart(NiPoint3(1, 2, 3), NiPoint3(0, 0, 1)), 1, 2, 0);
}
