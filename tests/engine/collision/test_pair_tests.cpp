// The pair entries: spheres and capsules, half-spaces, and boxes against
// spheres, capsules and boxes. dt is 1 and "the box" has half-extents 1 at
// the origin, still, unless a row says otherwise.
#include <gtest/gtest.h>

#include <cmath>

#include "BoxVolume.h"
#include "CapsuleVolume.h"
#include "CollisionTestSupport.h"
#include "HalfSpaceVolume.h"
#include "PairTests.h"
#include "SphereVolume.h"

namespace {

const NiPoint3 kStill(0, 0, 0);

struct Contact {
    bool hit = false;
    float time = -1.0f;
    NiPoint3 point, normalA, normalB;
};

Contact Find(BoundingVolume& a, const NiPoint3& va, BoundingVolume& b, const NiPoint3& vb, float dt = 1.0f,
             bool normals = true)
{
    Contact c;
    c.hit = FindIntersection(dt, a, va, b, vb, c.time, c.point, normals, c.normalA, c.normalB);
    return c;
}

class PairTests : public ::testing::Test {
    ScopedCollisionModule m_kModule;
};

}  // namespace

TEST_F(PairTests, SphereSphere)
{
    SphereVolume a(1.0f, NiPoint3(0, 0, 0));
    SphereVolume b(1.0f, NiPoint3(4, 0, 0));
    Contact c = Find(a, kStill, b, NiPoint3(-5, 0, 0));
    ASSERT_TRUE(c.hit);
    EXPECT_FLOAT_EQ(c.time, 0.4f);
    EXPECT_TRUE(PointNear(c.point, NiPoint3(1, 0, 0), 1e-6f));
    EXPECT_TRUE(PointNear(c.normalA, NiPoint3(1, 0, 0), 1e-6f));
    EXPECT_TRUE(PointNear(c.normalB, NiPoint3(-1, 0, 0), 1e-6f));
    EXPECT_TRUE(TestIntersection(1.0f, a, kStill, b, NiPoint3(-5, 0, 0)));
    EXPECT_FALSE(TestIntersection(0.3f, a, kStill, b, NiPoint3(-5, 0, 0)));
    EXPECT_FALSE(Find(a, kStill, b, NiPoint3(-5, 0, 0), 0.3f).hit);

    // Touching at rest: test true, find time 0.
    SphereVolume touching(1.0f, NiPoint3(2, 0, 0));
    EXPECT_TRUE(TestIntersection(1.0f, a, kStill, touching, kStill));
    c = Find(a, kStill, touching, kStill);
    EXPECT_TRUE(c.hit);
    EXPECT_EQ(c.time, 0.0f);
    // Concentric and approaching: time 0, centre, normal (1, 0, 0).
    SphereVolume same(0.5f, NiPoint3(0, 0, 0));
    c = Find(a, kStill, same, NiPoint3(0, 1, 0));
    EXPECT_EQ(c.time, 0.0f);
    EXPECT_TRUE(PointEq(c.point, NiPoint3(0, 0, 0)));
    EXPECT_TRUE(PointEq(c.normalA, NiPoint3(1, 0, 0)));
    // Overlapping and separating: normals from the faster sphere's motion,
    // written even with the flag clear.
    SphereVolume over(1.0f, NiPoint3(1, 0, 0));
    c = Find(a, kStill, over, NiPoint3(3, 3, 0), 1.0f, false);
    ASSERT_TRUE(c.hit);
    EXPECT_EQ(c.time, 0.0f);
    const float m = 1.0f / std::sqrt(2.0f);
    NiPoint3 expected(1.0f - 2.0f * m, -2.0f * m, 0.0f);  // c1 - 2·r0·m - c0
    expected.NormalizeInPlace();
    EXPECT_TRUE(PointNear(c.normalA, expected, 1e-6f));
    EXPECT_TRUE(PointNear(c.normalB, NiPoint3(-expected.x, -expected.y, 0), 1e-6f));
    EXPECT_TRUE(PointNear(c.point, expected, 1e-6f));
}

TEST_F(PairTests, CapsuleSphereAndCapsule)
{
    // A long capsule along x; a sphere crossing its middle within the step.
    CapsuleVolume capsule(0.5f, 5.0f, NiPoint3(0, 0, 0), NiPoint3(1, 0, 0));
    SphereVolume sphere(0.5f, NiPoint3(0, 3, 0));
    EXPECT_TRUE(TestIntersection(1.0f, capsule, kStill, sphere, NiPoint3(0, -4, 0)));
    Contact c = Find(sphere, NiPoint3(0, -4, 0), capsule, kStill);
    ASSERT_TRUE(c.hit);
    EXPECT_NEAR(c.time, 0.5f, 1e-5f);
    EXPECT_TRUE(PointNear(c.point, NiPoint3(0, 0.5f, 0), 1e-5f));
    EXPECT_TRUE(PointNear(c.normalA, NiPoint3(0, -1, 0), 1e-5f));  // the sphere's own
    EXPECT_TRUE(PointNear(c.normalB, NiPoint3(0, 1, 0), 1e-5f));
    // Near an end: the end sphere.
    SphereVolume nearEnd(0.5f, NiPoint3(4.5f, 3, 0));
    c = Find(capsule, kStill, nearEnd, NiPoint3(0, -4, 0));
    ASSERT_TRUE(c.hit);
    EXPECT_NEAR(c.time, 0.5f, 1e-5f);
    // Both at rest and apart: false.
    SphereVolume apart(0.5f, NiPoint3(0, 3, 0));
    EXPECT_FALSE(Find(capsule, kStill, apart, kStill).hit);
    // A path that stays out of reach of the core: false.
    SphereVolume passing(0.5f, NiPoint3(-6, 1.2f, 0));
    EXPECT_FALSE(Find(capsule, kStill, passing, NiPoint3(12, 0, 0)).hit);
    EXPECT_FALSE(TestIntersection(1.0f, capsule, kStill, passing, NiPoint3(12, 0, 0)));

    // Parallel capsules at rest, overlapping along their length.
    CapsuleVolume other(0.5f, 5.0f, NiPoint3(1, 0.8f, 0), NiPoint3(1, 0, 0));
    EXPECT_TRUE(TestIntersection(1.0f, capsule, kStill, other, kStill));
    c = Find(capsule, kStill, other, kStill);
    ASSERT_TRUE(c.hit);
    EXPECT_EQ(c.time, 0.0f);
    EXPECT_TRUE(PointNear(c.point, NiPoint3(-3.5f, 0.4f, 0), 1e-6f));
    EXPECT_TRUE(PointNear(c.normalA, NiPoint3(0, 1, 0), 1e-6f));
    // Moving capsules: each normal with its own capsule.
    CapsuleVolume high(0.5f, 1.0f, NiPoint3(0, 3, 0), NiPoint3(0, 0, 1));
    c = Find(capsule, kStill, high, NiPoint3(0, -4, 0));
    ASSERT_TRUE(c.hit);
    EXPECT_NEAR(c.time, 0.5f, 1e-5f);
    EXPECT_TRUE(PointNear(c.normalA, NiPoint3(0, 1, 0), 1e-5f));
    EXPECT_TRUE(PointNear(c.normalB, NiPoint3(0, -1, 0), 1e-5f));
}

TEST_F(PairTests, HalfSpace)
{
    HalfSpaceVolume ground(NiPoint3(0, 0, 0), NiPoint3(0, -1, 0));
    SphereVolume sphere(1.0f, NiPoint3(0, 3, 0));
    Contact c = Find(ground, kStill, sphere, NiPoint3(0, -4, 0));
    ASSERT_TRUE(c.hit);
    EXPECT_EQ(c.time, 0.5f);
    EXPECT_TRUE(PointEq(c.point, NiPoint3(0, 0, 0)));
    EXPECT_TRUE(PointEq(c.normalA, NiPoint3(0, 1, 0)));
    EXPECT_TRUE(PointEq(c.normalB, NiPoint3(0, -1, 0)));
    EXPECT_FALSE(Find(ground, kStill, sphere, NiPoint3(0, -4, 0), 0.4f).hit);
    EXPECT_FALSE(TestIntersection(0.4f, ground, kStill, sphere, NiPoint3(0, -4, 0)));
    // Reaching the plane exactly at dt.
    EXPECT_EQ(Find(ground, kStill, sphere, NiPoint3(0, -4, 0), 0.5f).time, 0.5f);
    // Moving parallel to the plane: never.
    EXPECT_FALSE(Find(ground, kStill, sphere, NiPoint3(5, 0, 0), 100.0f).hit);

    // A box lying flat, moving onto the plane: the middle of its leading face.
    HalfSpaceVolume floor(NiPoint3(0, 0, 0), NiPoint3(0, 0, -1));  // z <= 0
    BoxVolume box(NiPoint3(1, 2, 0.5f), NiPoint3(3, 0, 2.5f), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0),
                  NiPoint3(0, 0, 1));
    c = Find(floor, kStill, box, NiPoint3(0, 0, -4));
    ASSERT_TRUE(c.hit);
    EXPECT_EQ(c.time, 0.5f);
    EXPECT_TRUE(PointEq(c.point, NiPoint3(3, 0, 0)));
    EXPECT_TRUE(PointEq(c.normalB, NiPoint3(0, 0, -2.5f)));  // point - centre at the start

    // A capsule lying across the plane: time 0 at the core's crossing.
    CapsuleVolume across(0.5f, 5.5f, NiPoint3(0, 0, 10), NiPoint3(0, 0, 1));
    HalfSpaceVolume cut(NiPoint3(0, 0, 8), NiPoint3(0, 0, 1));
    c = Find(cut, kStill, across, kStill);
    ASSERT_TRUE(c.hit);
    EXPECT_EQ(c.time, 0.0f);
    EXPECT_TRUE(PointNear(c.point, NiPoint3(0, 0, 8), 1e-5f));

    // The slab 0 <= z <= 1.
    HalfSpaceVolume lower(NiPoint3(0, 0, 0), NiPoint3(0, 0, 1));
    HalfSpaceVolume upper(NiPoint3(0, 0, 1), NiPoint3(0, 0, -1));
    EXPECT_TRUE(TestIntersection(1.0f, lower, kStill, upper, kStill));
    c = Find(lower, kStill, upper, kStill);
    ASSERT_TRUE(c.hit);
    EXPECT_EQ(c.time, 0.0f);
    EXPECT_TRUE(PointEq(c.point, NiPoint3(0, 0, 0)));
    EXPECT_TRUE(PointEq(c.normalA, NiPoint3(0, 0, -1)));
}

TEST_F(PairTests, HalfSpacePairsWithParallelNormals)
{
    struct Case {
        NiPoint3 anchorA, normalA, anchorB, normalB;
        NiPoint3 point;
    } cases[] = {
        // Equal normals: the deeper plane, max(dA, dB)·nA.
        {NiPoint3(0, 0, 2), NiPoint3(0, 0, 1), NiPoint3(0, 0, 5), NiPoint3(0, 0, 1), NiPoint3(0, 0, 5)},
        {NiPoint3(0, 0, -3), NiPoint3(0, 0, 2), NiPoint3(0, 0, -7), NiPoint3(0, 0, 1), NiPoint3(0, 0, -3)},
        // Opposed and overlapping: dA·nA.
        {NiPoint3(0, 2, 0), NiPoint3(0, 1, 0), NiPoint3(0, 6, 0), NiPoint3(0, -1, 0), NiPoint3(0, 2, 0)},
    };
    for (const Case& k : cases) {
        HalfSpaceVolume a(k.anchorA, k.normalA), b(k.anchorB, k.normalB);
        Contact c = Find(a, kStill, b, kStill);
        ASSERT_TRUE(c.hit);
        EXPECT_EQ(c.time, 0.0f);
        EXPECT_TRUE(PointEq(c.point, k.point));
    }
    // Nearly equal normals stay near the planes, not 1e7 away.
    HalfSpaceVolume a(NiPoint3(0, 0, 1), NiPoint3(0, 0, 1));
    HalfSpaceVolume b(NiPoint3(0, 0, 1), NiPoint3(0.0001f, 0, 1));
    Contact c = Find(a, kStill, b, kStill);
    ASSERT_TRUE(c.hit);
    EXPECT_LT(c.point.Length(), 10.0f);
    // Opposed and apart, closing: A's plane point moved with A.
    HalfSpaceVolume up(NiPoint3(0, 0, 2), NiPoint3(0, 0, 1));  // z >= 2
    HalfSpaceVolume down(NiPoint3(0, 0, 0), NiPoint3(0, 0, -1));  // z <= 0
    c = Find(up, kStill, down, NiPoint3(0, 0, 4));
    ASSERT_TRUE(c.hit);
    EXPECT_EQ(c.time, 0.5f);
    EXPECT_TRUE(PointEq(c.point, NiPoint3(0, 0, 2)));
    EXPECT_FALSE(TestIntersection(0.4f, up, kStill, down, NiPoint3(0, 0, 4)));
}

TEST_F(PairTests, BoxSphereAndBoxCapsule)
{
    BoxVolume box;
    // Centre inside: test true at once.
    SphereVolume inside(0.1f, NiPoint3(0.5f, 0, 0));
    EXPECT_TRUE(TestIntersection(1.0f, box, kStill, inside, kStill));
    // Touching at the start while moving away: time 0.
    SphereVolume touching(1.0f, NiPoint3(2, 0, 0));
    Contact c = Find(box, kStill, touching, NiPoint3(3, 0, 0));
    ASSERT_TRUE(c.hit);
    EXPECT_EQ(c.time, 0.0f);
    EXPECT_TRUE(PointEq(c.point, NiPoint3(1, 0, 0)));
    EXPECT_TRUE(PointEq(c.normalB, NiPoint3(-1, 0, 0)));
    // Apart and moving together: false.
    SphereVolume apart(1.0f, NiPoint3(5, 0, 0));
    EXPECT_FALSE(Find(box, NiPoint3(1, 1, 0), apart, NiPoint3(1, 1, 0)).hit);

    // A capsule approaching a face.
    CapsuleVolume capsule(0.5f, 1.5f, NiPoint3(3.5f, 0, 0), NiPoint3(0, 1, 0));  // core y in [-1, 1] at x 3.5
    EXPECT_TRUE(TestIntersection(1.0f, box, kStill, capsule, NiPoint3(-4, 0, 0)));
    EXPECT_FALSE(TestIntersection(0.25f, box, kStill, capsule, NiPoint3(-4, 0, 0)));
    c = Find(capsule, NiPoint3(-4, 0, 0), box, kStill);
    ASSERT_TRUE(c.hit);
    // The search's last midpoint, its gap (0.3125) not yet within 0.001.
    EXPECT_EQ(c.time, 0.4375f);
    EXPECT_EQ(c.point.x, 1.0f);  // on the face, under the core
    EXPECT_LE(std::fabs(c.point.y), 1.0f);
    EXPECT_TRUE(PointEq(c.normalB, NiPoint3(1, 0, 0)));  // the face's axis, box normal
    EXPECT_TRUE(PointEq(c.normalA, NiPoint3(-1, 0, 0)));
    // Overlapping a face at the start: time 0, the point on the face.
    CapsuleVolume overlap(0.5f, 1.5f, NiPoint3(1.25f, 0, 0), NiPoint3(0, 1, 0));
    c = Find(box, kStill, overlap, kStill);
    ASSERT_TRUE(c.hit);
    EXPECT_EQ(c.time, 0.0f);
    EXPECT_EQ(c.point.x, 1.0f);
    // At rest apart: false whatever dt.
    CapsuleVolume rest(0.5f, 1.5f, NiPoint3(3.5f, 0, 0), NiPoint3(0, 1, 0));
    EXPECT_FALSE(Find(box, kStill, rest, kStill, 1000.0f).hit);
    // A core inside the box touches at time 0 (its distance to the box is 0).
    CapsuleVolume core(0.1f, 0.5f, NiPoint3(0, 0, 0), NiPoint3(1, 0, 0));
    c = Find(box, kStill, core, NiPoint3(1, 0, 0));
    ASSERT_TRUE(c.hit);
    EXPECT_EQ(c.time, 0.0f);
    // Head-on at an edge along one face axis: the other axis is perpendicular
    // to the motion and left out.
    CapsuleVolume edge(0.5f, 1.5f, NiPoint3(3.5f, 1, 0), NiPoint3(0, 0, 1));
    c = Find(box, kStill, edge, NiPoint3(-4, 0, 0));
    ASSERT_TRUE(c.hit);
    EXPECT_TRUE(PointEq(c.normalA, NiPoint3(1, 0, 0)));
    // Without the flag only the time and the point are written.
    c.normalA = NiPoint3(7, 7, 7);
    ASSERT_TRUE(FindIntersection(1.0f, box, kStill, edge, NiPoint3(-4, 0, 0), c.time, c.point, false, c.normalA,
                                 c.normalB));
    EXPECT_TRUE(PointEq(c.normalA, NiPoint3(7, 7, 7)));
}

TEST_F(PairTests, BoxBox)
{
    BoxVolume a;
    BoxVolume b(NiPoint3(1, 1, 1), NiPoint3(3, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0), NiPoint3(0, 0, 1));
    EXPECT_TRUE(TestIntersection(1.0f, a, kStill, b, NiPoint3(-2, 0, 0)));
    Contact c = Find(a, kStill, b, NiPoint3(-2, 0, 0));
    ASSERT_TRUE(c.hit);
    EXPECT_EQ(c.time, 0.5f);
    EXPECT_TRUE(PointEq(c.point, NiPoint3(1, 0, 0)));
    EXPECT_TRUE(PointEq(c.normalA, NiPoint3(1, 0, 0)));
    EXPECT_TRUE(PointEq(c.normalB, NiPoint3(-1, 0, 0)));
    EXPECT_FALSE(TestIntersection(0.4f, a, kStill, b, NiPoint3(-2, 0, 0)));
    EXPECT_FALSE(Find(a, kStill, b, NiPoint3(-2, 0, 0), 0.4f).hit);

    // Identical boxes overlapping at the start: time 0, midway, A toward B.
    BoxVolume twin(NiPoint3(1, 1, 1), NiPoint3(0, 0.5f, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0), NiPoint3(0, 0, 1));
    c = Find(a, kStill, twin, kStill);
    EXPECT_EQ(c.time, 0.0f);
    EXPECT_TRUE(PointEq(c.point, NiPoint3(0, 0.25f, 0)));
    EXPECT_TRUE(PointEq(c.normalA, NiPoint3(0, 1, 0)));

    // The diagonal slide of rows 16-21: strict at 20.
    struct Row {
        NiPoint3 start;
        bool touches;
    } rows[] = {{NiPoint3(-4, 1, 0), false}, {NiPoint3(-3, 1, 0), true}};
    for (const Row& r : rows) {
        BoxVolume mover(NiPoint3(1, 1, 1), r.start, NiPoint3(1, 0, 0), NiPoint3(0, 1, 0), NiPoint3(0, 0, 1));
        EXPECT_EQ(TestIntersection(1.0f, a, kStill, mover, NiPoint3(5, 5, 0)), r.touches) << r.start.x;
    }

    // A small fast box passing right through: true.
    BoxVolume bullet(NiPoint3(0.1f, 0.1f, 0.1f), NiPoint3(-5, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0),
                     NiPoint3(0, 0, 1));
    EXPECT_TRUE(TestIntersection(1.0f, a, kStill, bullet, NiPoint3(10, 0, 0)));
    // Separated along x, passing along y: false from the x axis.
    BoxVolume passer(NiPoint3(1, 1, 1), NiPoint3(3, -5, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0), NiPoint3(0, 0, 1));
    EXPECT_FALSE(TestIntersection(1.0f, a, kStill, passer, NiPoint3(0, 10, 0)));
    EXPECT_FALSE(Find(a, kStill, passer, NiPoint3(0, 10, 0)).hit);
}

TEST_F(PairTests, SnapContactToBoxes)
{
    BoxVolume a;
    BoxVolume b(NiPoint3(1, 1, 1), NiPoint3(5, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0), NiPoint3(0, 0, 1));
    // A point beyond A's face and inside B's reach: moved onto A only.
    NiPoint3 point(3.0f, 0.995f, 0.2f);
    SnapContactToBoxes(1.0f, a, kStill, b, NiPoint3(-2, 0, 0), 1.0f, point);
    EXPECT_TRUE(PointNear(point, NiPoint3(1, 1, 0.2f), 1e-6f));
    // A point touching both is left where it is.
    NiPoint3 touching(1.0f, 0.0f, 0.0f);
    BoxVolume c(NiPoint3(1, 1, 1), NiPoint3(2, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0), NiPoint3(0, 0, 1));
    SnapContactToBoxes(1.0f, a, kStill, c, kStill, 0.0f, touching);
    EXPECT_TRUE(PointEq(touching, NiPoint3(1, 0, 0)));
}
