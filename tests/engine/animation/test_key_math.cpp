// The interpolation formulas: Hermite, fast normalisation and slerp, TCB
// tangents and controls, hemisphere fix-up, Euler angles and curve frames.
#include <gtest/gtest.h>

#include <cmath>

#include "AnimKeyMath.h"
#include "KeyBuilders.h"

namespace {
// Checks the key formulas on short tracks whose answers can be worked out by hand. The track tests
// set times, values and tangents first and then call Fill, because the evaluators and tangent
// checks rely on what Fill derives from the finished keys. Rotations about z are read back here as
// degrees: w holds the cosine and z the sine of half the angle, hence the doubled atan2.
float DegreesAboutZ(const NiQuaternion& q) { return 2.0f * std::atan2(q.z, q.w) * 180.0f / 3.14159265f; }
}

TEST(KeyMath, HermiteEndsAndStraightSegment)
{
    // With ends 0 and 1 and both tangents 1 the cubic is a straight line: 0.5 + 0.125 - 0.125 =
    // 0.5.
    EXPECT_FLOAT_EQ(HermiteValue(0.5f, 0, 1, 1, 1), 0.5f);
    // At parameters 0 and 1 the tangent weights vanish, so 7 and -2 must not show in the result.
    EXPECT_FLOAT_EQ(HermiteValue(0, 3, 7, 9, -2), 3);
    EXPECT_FLOAT_EQ(HermiteValue(1, 3, 7, 9, -2), 9);
}

TEST(KeyMath, FastNormalizeAndSlerp)
{
    NiQuaternion q(1, 0, 0, 0);
    q.FastNormalize();
    // The fast form is an approximation: even a unit quaternion comes back about 0.00036 short.
    EXPECT_FLOAT_EQ(q.w, 0.9996371f);
    // Short quaternions take more steps and land near unit length.
    NiQuaternion shortQ(0.5f, 0.5f, 0, 0);
    shortQ.FastNormalize();
    EXPECT_NEAR(shortQ.Dot(shortQ), 1.0f, 2e-3f);

    TestTrack<RotKey> t(KEY_ROT, LINKEY, 2);
    t[0].m_fTime = 0; t[0].m_Quat = NiQuaternion(1, 0, 0, 0);
    t[1].m_fTime = 1; t[1].m_Quat = AboutZ(90);
    t.Fill();
    NiQuaternion out;
    uint32_t idx = 0;
    RotKeysValueAtTime(out, 0.5f, t.keys, LINKEY, 2, idx, t.Size());
    // Halfway to 90 degrees is a 45 degree turn, so w lies near cos 22.5 = 0.9239 and z near sin
    // 22.5 = 0.3827.
    EXPECT_NEAR(out.w, 0.92378f, 1e-4f);
    EXPECT_NEAR(out.x, 0, 1e-6f);
    EXPECT_NEAR(out.z, 0.38264f, 1e-4f);
    NiQuaternion zero;
    // The exponential of zero has angle 0, where sin(a)/a cannot be divided out; it must still
    // give the identity.
    NiQuaternion::Exp(zero, NiQuaternion(0, 0, 0, 0));
    EXPECT_FALSE(zero.NotEqual(NiQuaternion(1, 0, 0, 0)));
}

TEST(KeyMath, HemisphereFixAndClamp)
{
    TestTrack<RotKey> t(KEY_ROT, LINKEY, 2);
    // One float step above 1, which acos would turn into NaN; Fill must bring it back to exactly
    // 1.
    t[0].m_Quat = NiQuaternion(1.0000001f, 0, 0, 0);
    t[1].m_fTime = 1;
    // The negated quaternion is the same rotation, so Fill flips its sign to match the first key.
    t[1].m_Quat = NiQuaternion(-1, 0, 0, 0);
    t.Fill();
    EXPECT_EQ(t[0].m_Quat.w, 1.0f);
    EXPECT_FALSE(t[0].m_Quat.NotEqual(t[1].m_Quat));
}

TEST(KeyMath, TCBRotationKeysTurnThroughTheQuarters)
{
    TestTrack<RotTCBKey> t(KEY_ROT, TCBKEY, 4);
    for (uint32_t i = 0; i < 4; ++i) {
        t[i].m_fTime = static_cast<float>(i);
        t[i].m_Quat = AboutZ(90.0f * static_cast<float>(i));
    }
    t.Fill();
    NiQuaternion out;
    uint32_t idx = 0;
    RotKeysValueAtTime(out, 1.5f, t.keys, TCBKEY, 4, idx, t.Size());
    EXPECT_NEAR(DegreesAboutZ(out), 135.0f, 0.01f);
    RotKeysValueAtTime(out, 0.5f, t.keys, TCBKEY, 4, idx, t.Size());
    // The first segment has a neighbour on one side only, so its midpoint is not 45 degrees. The
    // index carried over from time 1.5 also makes this lookup go backwards.
    EXPECT_NEAR(DegreesAboutZ(out), 33.749f, 0.01f);
}

TEST(KeyMath, FloatTCBTangentsOfAStraightLine)
{
    TestTrack<FloatTCBKey> t(KEY_FLOAT, TCBKEY, 3);
    for (uint32_t i = 0; i < 3; ++i) {
        t[i].m_fTime = t[i].m_fValue = static_cast<float>(i);
        t[i].m_fTension = t[i].m_fContinuity = t[i].m_fBias = 0;
    }
    t.Fill();
    for (uint32_t i = 0; i < 3; ++i) {
        // Value equals time, so with neutral controls both tangents are the slope 1, at the end
        // keys too.
        EXPECT_FLOAT_EQ(t[i].m_fDS, 1) << i;
        EXPECT_FLOAT_EQ(t[i].m_fDD, 1) << i;
    }
    uint32_t idx = 0;
    EXPECT_FLOAT_EQ(FloatKeysValueAtTime(1.25f, t.keys, TCBKEY, 3, idx, t.Size()), 1.25f);
}

TEST(KeyMath, FrenetFrameAndCurvatureOfAStraightTrack)
{
    TestTrack<PosBezKey> t(KEY_POS, BEZKEY, 2);
    t[0].m_fTime = 0; t[0].m_Pos = NiPoint3(0, 0, 0);
    t[0].m_InTan = t[0].m_OutTan = NiPoint3(1, 0, 0);
    t[1].m_fTime = 1; t[1].m_Pos = NiPoint3(1, 0, 0);
    t[1].m_InTan = t[1].m_OutTan = NiPoint3(1, 0, 0);
    t.Fill();
    NiPoint3 tangent, normal, binormal;
    float curvature = -1;
    PosKeysFrenetFrame(0.5f, &t[0], &t[1], BEZKEY, tangent, normal, binormal, curvature);
    // A straight track bends nowhere, so no normal follows from the curve. The expected frame is a
    // fixed choice that still satisfies binormal = tangent x normal.
    EXPECT_EQ(curvature, 0);
    EXPECT_TRUE(tangent.Equals(NiPoint3(1, 0, 0)));
    EXPECT_TRUE(normal.Equals(NiPoint3(0, -1, 0)));
    EXPECT_TRUE(binormal.Equals(NiPoint3(0, 0, -1)));
    EXPECT_EQ(AnimKeyRegistry::MaxCurvature[AnimKeyKind(KEY_POS, BEZKEY)](t.keys, 2), 0);
}
