// Volumes against a moving triangle: spheres, capsules, boxes and
// half-spaces, tests and finds.
#include <gtest/gtest.h>

#include "BoxVolume.h"
#include "CapsuleVolume.h"
#include "CollisionTestSupport.h"
#include "HalfSpaceVolume.h"
#include "PairTests.h"
#include "SphereVolume.h"

namespace {

const NiPoint3 kStill(0, 0, 0);

// The triangle in the plane z = 0 with its normal (0, 0, 1).
const NiPoint3 kP0(0, 0, 0), kP1(4, 0, 0), kP2(0, 4, 0);

struct Contact {
    bool hit = false;
    float time = -1.0f;
    NiPoint3 point, volumeNormal{9, 9, 9}, triangleNormal{9, 9, 9};
};

Contact Find(BoundingVolume& v, const NiPoint3& vv, const NiPoint3& p0, const NiPoint3& p1, const NiPoint3& p2,
             const NiPoint3& vt, float dt = 1.0f)
{
    Contact c;
    c.hit = FindTriangleIntersection(dt, v, vv, p0, p1, p2, vt, c.time, c.point, true, c.volumeNormal,
                                     c.triangleNormal);
    return c;
}

bool Touches(BoundingVolume& v, const NiPoint3& vv, const NiPoint3& p0, const NiPoint3& p1, const NiPoint3& p2,
          const NiPoint3& vt, float dt = 1.0f)
{
    return TestTriangleIntersection(dt, v, vv, p0, p1, p2, vt);
}

class TriangleTests : public ::testing::Test {
    ScopedCollisionModule m_kModule;
};

}  // namespace

TEST_F(TriangleTests, Sphere)
{
    // Resting on the triangle, no relative motion.
    SphereVolume resting(1.0f, NiPoint3(1, 1, 1));
    EXPECT_TRUE(Touches(resting, NiPoint3(2, 2, 0), kP0, kP1, kP2, NiPoint3(2, 2, 0)));
    Contact c = Find(resting, kStill, kP0, kP1, kP2, kStill);
    ASSERT_TRUE(c.hit);
    EXPECT_EQ(c.time, 0.0f);
    EXPECT_TRUE(PointEq(c.point, NiPoint3(1, 1, 0)));
    EXPECT_TRUE(PointEq(c.volumeNormal, NiPoint3(0, 0, 1)));
    EXPECT_TRUE(PointEq(c.triangleNormal, NiPoint3(0, 0, -1)));

    // Falling onto it while the triangle slides: the time is the search's
    // last candidate, the point the last evaluation's nearest triangle point
    // (at 0.6875) carried with the triangle to that time.
    SphereVolume falling(1.0f, NiPoint3(1, 1, 3));
    c = Find(falling, NiPoint3(0, 0, -3), kP0, kP1, kP2, NiPoint3(1, 0, 0));
    ASSERT_TRUE(c.hit);
    EXPECT_EQ(c.time, 0.625f);
    EXPECT_TRUE(PointNear(c.point, NiPoint3(0.9375f, 1, 0), 1e-6f));

    // Through the plane outside the triangle: false both ways.
    SphereVolume outside(0.5f, NiPoint3(5, 5, 3));
    EXPECT_FALSE(Touches(outside, NiPoint3(0, 0, -6), kP0, kP1, kP2, kStill));
    EXPECT_FALSE(Find(outside, NiPoint3(0, 0, -6), kP0, kP1, kP2, kStill).hit);
    // In front moving away, behind moving away, behind stopping short.
    SphereVolume front(0.5f, NiPoint3(1, 1, 3));
    EXPECT_FALSE(Find(front, NiPoint3(0, 0, 1), kP0, kP1, kP2, kStill).hit);
    SphereVolume behind(0.5f, NiPoint3(1, 1, -3));
    EXPECT_FALSE(Find(behind, NiPoint3(0, 0, -1), kP0, kP1, kP2, kStill).hit);
    EXPECT_FALSE(Find(behind, NiPoint3(0, 0, 2.4f), kP0, kP1, kP2, kStill).hit);
    EXPECT_TRUE(Find(behind, NiPoint3(0, 0, 3), kP0, kP1, kP2, kStill).hit);

    // A degenerate triangle: zero normals.
    SphereVolume onLine(1.0f, NiPoint3(1, 0.5f, 0));
    c = Find(onLine, kStill, kP0, kP1, NiPoint3(2, 0, 0), kStill);
    ASSERT_TRUE(c.hit);
    EXPECT_TRUE(PointEq(c.volumeNormal, NiPoint3(0, 0, 0)));
    EXPECT_TRUE(PointEq(c.triangleNormal, NiPoint3(0, 0, 0)));
}

TEST_F(TriangleTests, Capsule)
{
    // Lying across the triangle: time 0, the capsule's normal N.
    CapsuleVolume across(0.5f, 3.0f, NiPoint3(1, 1, 0.2f), NiPoint3(1, 0, 0));
    EXPECT_TRUE(Touches(across, kStill, kP0, kP1, kP2, kStill));
    Contact c = Find(across, kStill, kP0, kP1, kP2, kStill);
    ASSERT_TRUE(c.hit);
    EXPECT_EQ(c.time, 0.0f);
    EXPECT_TRUE(PointEq(c.volumeNormal, NiPoint3(0, 0, 1)));
    // From below, the normal is still N.
    CapsuleVolume below(0.5f, 1.5f, NiPoint3(1, 1, -3), NiPoint3(1, 0, 0));
    EXPECT_TRUE(Touches(below, NiPoint3(0, 0, 4), kP0, kP1, kP2, kStill));
    c = Find(below, NiPoint3(0, 0, 4), kP0, kP1, kP2, kStill);
    ASSERT_TRUE(c.hit);
    EXPECT_NEAR(c.time, 0.625f, 0.07f);
    EXPECT_TRUE(PointEq(c.volumeNormal, NiPoint3(0, 0, 1)));
    // Rejected by the plane: moving away, or stopping short.
    EXPECT_FALSE(Touches(below, NiPoint3(0, 0, -1), kP0, kP1, kP2, kStill));
    EXPECT_FALSE(Find(below, NiPoint3(0, 0, 1), kP0, kP1, kP2, kStill).hit);
    // Sweeping beside the triangle without reaching it.
    CapsuleVolume beside(0.5f, 1.5f, NiPoint3(-3, 2, 0), NiPoint3(0, 1, 0));
    EXPECT_FALSE(Touches(beside, NiPoint3(0, 0, 1), kP0, kP1, kP2, kStill));
}

TEST_F(TriangleTests, Box)
{
    BoxVolume box;
    const NiPoint3 p0(3, -1, -1), p1(3, 1, -1), p2(3, -1, 1);
    // Face-parallel approach: row 1 decides, the face centre at 0.5.
    Contact c = Find(box, kStill, p0, p1, p2, NiPoint3(-4, 0, 0));
    ASSERT_TRUE(c.hit);
    EXPECT_EQ(c.time, 0.5f);
    EXPECT_TRUE(PointEq(c.point, NiPoint3(1, 0, 0)));
    EXPECT_TRUE(PointEq(c.triangleNormal, NiPoint3(1, 0, 0)));
    EXPECT_TRUE(PointEq(c.volumeNormal, NiPoint3(-1, 0, 0)));
    EXPECT_TRUE(Touches(box, kStill, p0, p1, p2, NiPoint3(-4, 0, 0)));
    EXPECT_FALSE(Touches(box, kStill, p0, p1, p2, NiPoint3(-4, 0, 0), 0.4f));
    EXPECT_FALSE(Find(box, kStill, p0, p1, p2, NiPoint3(-4, 0, 0), 0.4f).hit);

    // Intersecting at the start: time 0, midway to the centroid.
    c = Find(box, kStill, NiPoint3(0, 0, 0), NiPoint3(3, 0, 0), NiPoint3(0, 3, 0), kStill);
    ASSERT_TRUE(c.hit);
    EXPECT_EQ(c.time, 0.0f);
    EXPECT_TRUE(PointNear(c.point, NiPoint3(0.5f, 0.5f, 0), 1e-6f));
    EXPECT_TRUE(PointEq(c.triangleNormal, NiPoint3(0, 0, 1)));

    // A vertex striking a face first: the deciding row is the box axis and
    // the point is the vertex at that time.
    c = Find(box, kStill, NiPoint3(3, 0, 0), NiPoint3(5, 1, 0), NiPoint3(5, -1, 0.5f), NiPoint3(-4, 0, 0));
    ASSERT_TRUE(c.hit);
    EXPECT_EQ(c.time, 0.5f);
    EXPECT_TRUE(PointEq(c.point, NiPoint3(1, 0, 0)));

    // A triangle edge crossing a box edge: the deciding row is the cross
    // axis, the point on the box edge where the two edge lines meet.
    const NiPoint3 e0(2.5f, -2.5f, 3.5f);
    c = Find(box, kStill, e0, NiPoint3(3.5f, 1.5f, 2.5f), NiPoint3(4.5f, -2.5f, 5.5f), NiPoint3(-4, 0, -4));
    ASSERT_TRUE(c.hit);
    EXPECT_EQ(c.time, 0.5f);
    EXPECT_TRUE(PointNear(c.point, NiPoint3(1, -0.5f, 1), 1e-6f));
    EXPECT_TRUE(PointNear(c.triangleNormal, NiPoint3(2.0f / 3, -1.0f / 3, -2.0f / 3), 1e-6f));

    // Approaching from behind: the normals still follow N.
    c = Find(box, kStill, p0, p2, p1, NiPoint3(-4, 0, 0));
    ASSERT_TRUE(c.hit);
    EXPECT_TRUE(PointEq(c.triangleNormal, NiPoint3(-1, 0, 0)));
    EXPECT_TRUE(PointEq(c.volumeNormal, NiPoint3(1, 0, 0)));

    // Separated on an axis with no speed on it: false.
    EXPECT_FALSE(Find(box, kStill, p0, p1, p2, NiPoint3(0, 5, 0)).hit);
    // Beyond on one axis at both ends, after an earlier axis raised the time.
    c = Find(box, kStill, NiPoint3(3, 5, 5), NiPoint3(3, 7, 5), NiPoint3(3, 5, 7), NiPoint3(-4, 0, 0));
    EXPECT_FALSE(c.hit);
    EXPECT_EQ(c.time, 0.5f);

    // A degenerate triangle in contact: zero normals.
    c = Find(box, kStill, NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(2, 0, 0), kStill);
    ASSERT_TRUE(c.hit);
    EXPECT_TRUE(PointEq(c.triangleNormal, NiPoint3(0, 0, 0)));
    EXPECT_TRUE(PointEq(c.volumeNormal, NiPoint3(0, 0, 0)));
}

TEST_F(TriangleTests, HalfSpace)
{
    HalfSpaceVolume floor(NiPoint3(0, 0, 0), NiPoint3(0, 0, -1));  // z <= 0
    const NiPoint3 a(0, 0, 2), b(1, 0, 3), c0(0, 1, 4);
    EXPECT_TRUE(Touches(floor, kStill, a, b, c0, NiPoint3(0, 0, -4)));
    EXPECT_FALSE(Touches(floor, kStill, a, b, c0, NiPoint3(0, 0, -1)));
    Contact c = Find(floor, kStill, a, b, c0, NiPoint3(0, 0, -4));
    ASSERT_TRUE(c.hit);
    EXPECT_EQ(c.time, 0.5f);
    // The leading vertex where it stands at the end of the step.
    EXPECT_TRUE(PointEq(c.point, NiPoint3(0, 0, -2)));
    EXPECT_TRUE(PointEq(c.volumeNormal, NiPoint3(0, 0, 1)));
    EXPECT_TRUE(PointEq(c.triangleNormal, NiPoint3(0, 0, -1)));
    // A vertex already inside: time 0 at that vertex.
    c = Find(floor, kStill, a, NiPoint3(1, 1, -1), c0, kStill);
    ASSERT_TRUE(c.hit);
    EXPECT_EQ(c.time, 0.0f);
    EXPECT_TRUE(PointEq(c.point, NiPoint3(1, 1, -1)));
}
