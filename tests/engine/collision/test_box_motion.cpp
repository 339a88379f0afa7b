// Boxes and triangles of box-tree nodes in motion: the swept overlap test,
// first contacts of boxes and of triangles, and the ray test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "BoxTree.h"
#include "CollisionTestSupport.h"
#include "MovingTriangleContact.h"
#include "OrientedBox.h"
#include "VectorOps.h"

namespace {

// Relies on a default box having the world axes and extents of 1, so two of these touch at a
// centre distance of 2 along an axis.
OrientedBox UnitBox(const NiPoint3& center)
{
    OrientedBox box;
    box.m_kCenter = center;
    return box;
}

// A tree that only carries a velocity and an interval for the box tests.
struct Mover {
    // The arrays must stay declared before the tree: members are initialised in declaration order,
    // and the tree's constructor is handed both arrays.
    NiPoint3 m_kPoints[3] = {NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0)};
    uint16_t m_ausList[3] = {0, 1, 2};
    BoxTree m_kTree{1, m_ausList, m_kPoints, m_kPoints, 1};

    Mover(const NiPoint3& velocity, float interval)
    {
        m_kTree.SetVelocity(velocity);
        m_kTree.SetTimeInterval(interval);
    }
};

TEST(BoxMotion, ApproachingBoxesTouchAtHalfTheInterval)
{
    Mover a(NiPoint3(0, 0, 0), 1.0f);
    Mover b(NiPoint3(-2, 0, 0), 0.0f);
    const OrientedBox boxA = UnitBox(NiPoint3(0, 0, 0));
    const OrientedBox boxB = UnitBox(NiPoint3(3, 0, 0));
    EXPECT_TRUE(OrientedBox::TestMovingOverlap(boxA, a.m_kTree, boxB, b.m_kTree));
    // A value no contact can have, so a time left unwritten would show.
    float time = -1.0f;
    NiPoint3 point;
    int32_t code = -1;
    ASSERT_TRUE(OrientedBox::FindMovingContact(boxA, a.m_kTree, boxB, b.m_kTree, time, point, &code));
    // The centres start 3 apart and the boxes touch at 2. Closing that gap of 1 at speed 2 takes
    // 0.5.
    EXPECT_FLOAT_EQ(time, 0.5f);
    // The code names the axis of first contact, here A's first; a contact on B's third axis below
    // gives 6.
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(PointNear(point, NiPoint3(1, 0, 0), 1e-6f));

    // Only A's interval counts: with a zero one only time 0 is tested.
    Mover still(NiPoint3(0, 0, 0), 0.0f);
    // At time 0 there is still a gap of 1 between the faces, so without an interval the boxes do
    // not meet.
    EXPECT_FALSE(OrientedBox::TestMovingOverlap(boxA, still.m_kTree, boxB, b.m_kTree));
}

TEST(BoxMotion, BoxesThatNeverMeet)
{
    Mover a(NiPoint3(0, 0, 0), 1.0f);
    const OrientedBox boxA = UnitBox(NiPoint3(0, 0, 0));
    float time = 0.0f;
    NiPoint3 point;
    struct Case {
        const char* what;
        NiPoint3 start;
        NiPoint3 velocity;
    };
    const Case cases[] = {
        {"passing far above", NiPoint3(5, 5, 0), NiPoint3(-4, 1, 0)},
        {"moving apart", NiPoint3(3, 0, 0), NiPoint3(2, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mover b(c.velocity, 0.0f);
        // The first case ends at (1, 6, 0): x overlaps by then, but y is never nearer than 5 while
        // the boxes reach only 2.
        EXPECT_FALSE(OrientedBox::TestMovingOverlap(boxA, a.m_kTree, UnitBox(c.start), b.m_kTree));
        EXPECT_FALSE(OrientedBox::FindMovingContact(boxA, a.m_kTree, UnitBox(c.start), b.m_kTree, time, point));
    }
    // Past a corner: every swept axis overlaps at some time, but the path
    // misses along W × A2.
    Mover diagonal(NiPoint3(8, 8, 0), 0.0f);
    // x overlaps only from t = 0.5 on, while y overlaps only at t = 0. On W × A2 = (8, -8, 0) the
    // centre projects to -64 against a reach of 32, so that axis separates them.
    EXPECT_FALSE(OrientedBox::TestMovingOverlap(boxA, a.m_kTree, UnitBox(NiPoint3(-6, 2, 0)), diagonal.m_kTree));
}

TEST(BoxMotion, BoxesTouchingAtTheStartReportTheirMidpoint)
{
    const OrientedBox boxA = UnitBox(NiPoint3(0, 0, 0));
    const OrientedBox boxB = UnitBox(NiPoint3(1, 1, 0));
    // Once with no relative motion and once with some, since the two take different paths through
    // the overlap test but must agree on a start that already overlaps.
    for (const NiPoint3& velocity : {NiPoint3(0, 0, 0), NiPoint3(0, 0, 3)}) {
        Mover a(NiPoint3(0, 0, 0), 1.0f);
        Mover b(velocity, 0.0f);
        float time = -1.0f;
        NiPoint3 point(9, 9, 9);
        int32_t code = -1;
        EXPECT_TRUE(OrientedBox::TestMovingOverlap(boxA, a.m_kTree, boxB, b.m_kTree));
        ASSERT_TRUE(OrientedBox::FindMovingContact(boxA, a.m_kTree, boxB, b.m_kTree, time, point, &code));
        EXPECT_EQ(time, 0.0f);
        // Code 0 means the boxes overlapped at the start, so no axis of first contact exists. The
        // point is then halfway between the centres.
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(PointEq(point, NiPoint3(0.5f, 0.5f, 0)));
    }
}

TEST(BoxMotion, FaceOfBTouchesAVertexOfA)
{
    // A turned 45 degrees about z falls onto B's top face.
    OrientedBox boxA = UnitBox(NiPoint3(0, 0, 5));
    const float h = std::sqrt(0.5f);
    // The first and third axes are tilted by 45 degrees in the x-z plane while the second stays on
    // y, so A comes down on an edge parallel to y.
    boxA.m_akAxis[0] = NiPoint3(h, 0, h);
    boxA.m_akAxis[1] = NiPoint3(0, 1, 0);
    boxA.m_akAxis[2] = NiPoint3(-h, 0, h);
    Mover a(NiPoint3(0, 0, -4), 1.0f);
    Mover b(NiPoint3(0, 0, 0), 0.0f);
    float time = 0.0f;
    NiPoint3 point;
    int32_t code = 0;
    ASSERT_TRUE(OrientedBox::FindMovingContact(boxA, a.m_kTree, UnitBox(NiPoint3(0, 0, 0)), b.m_kTree, time, point,
                                               &code));
    // The lowest corner of A, sqrt(2) below its centre, reaches z = 1.
    const float expected = (4.0f - std::sqrt(2.0f)) / 4.0f;
    // That edge starts at z = 5 - 1.414 = 3.586 and has 2.586 to fall at speed 4, which takes
    // about 0.646.
    EXPECT_NEAR(time, expected, 1e-5f);
    EXPECT_EQ(code, 6);
    EXPECT_NEAR(point.z, 1.0f, 1e-5f);
    // Only x and z are checked: the whole edge lands at once, so its y is not determined by the
    // geometry.
    EXPECT_NEAR(point.x, 0.0f, 1e-5f);
}

// Boxes that do not move against each other take a shorter path through
// the overlap test; with W = 0 no axis's projection changes over the
// interval, so it must answer exactly as the contact search's fifteen axes
// do, boundaries and non-finite axes included.
OrientedBox TurnedBox(uint32_t& seed, float spread)
{
    // The seed is held by reference, so each call moves the caller's sequence on and the next box
    // differs, while a fixed start value keeps a run repeatable.
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits are kept because a float holds 24 bits exactly; using more could round
        // up to 1.
        return static_cast<float>(seed >> 8) / 16777216.0f;  // [0, 1)
    };
    // A unit quaternion from four uniform numbers gives the axes.
    const float q[4] = {next() - 0.5f, next() - 0.5f, next() - 0.5f, next() - 0.5f};
    // Dividing by the length makes the quaternion a unit one. Without that the three axes below
    // would not be of unit length.
    const float n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    const float w = q[0] / n, x = q[1] / n, y = q[2] / n, z = q[3] / n;
    OrientedBox box;
    box.m_akAxis[0] = NiPoint3(1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y));
    box.m_akAxis[1] = NiPoint3(2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x));
    box.m_akAxis[2] = NiPoint3(2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y));
    // Half-widths from 0.05 up to 1.55, so no box is flat.
    for (float& e : box.m_afExtent)
        e = 0.05f + 1.5f * next();
    // The centre stays within half the spread of the origin on each axis, so the spread decides
    // how often two boxes meet.
    box.m_kCenter = NiPoint3(spread * (next() - 0.5f), spread * (next() - 0.5f), spread * (next() - 0.5f));
    return box;
}

TEST(BoxMotion, StillBoxesAnswerAsTheContactSearch)
{
    // Both movers get this velocity. It is not zero, so the test also shows that only the relative
    // motion counts.
    const NiPoint3 same(0.25f, -1.0f, 2.0f);
    Mover a(same, 0.5f);
    Mover b(same, 0.0f);
    uint32_t seed = 12345u;
    int meet = 0, apart = 0;
    // The contact search gives the expected answer and the overlap test must match it. The last
    // line raises whichever of the two counters fits the answer.
    auto check = [&](const OrientedBox& boxA, const OrientedBox& boxB) {
        float time = 0.0f;
        NiPoint3 point;
        const bool expected = OrientedBox::FindMovingContact(boxA, a.m_kTree, boxB, b.m_kTree, time, point);
        EXPECT_EQ(OrientedBox::TestMovingOverlap(boxA, a.m_kTree, boxB, b.m_kTree), expected);
        ++(expected ? meet : apart);
    };
    for (int i = 0; i < 4000; ++i)
        check(TurnedBox(seed, 6.0f), TurnedBox(seed, 6.0f));
    // If nearly all pairs met, or nearly none did, an overlap test with a constant answer could
    // almost pass; both outcomes must be frequent.
    EXPECT_GT(meet, 500);
    EXPECT_GT(apart, 500);

    // Faces exactly touching, and one float past touching.
    const OrientedBox unit = UnitBox(NiPoint3(0, 0, 0));
    // Two unit boxes touch at exactly 2. The next floats above and below show that both functions
    // put the boundary in the same place and treat equality alike.
    for (float gap : {2.0f, std::nextafter(2.0f, 3.0f), std::nextafter(2.0f, 1.0f)}) {
        check(unit, UnitBox(NiPoint3(gap, 0, 0)));
        check(unit, UnitBox(NiPoint3(0, -gap, 0)));
        check(unit, UnitBox(NiPoint3(0, 0, gap)));
    }
    // Axes that are not finite, on either box and in any row.
    const float bad[] = {std::nanf(""), INFINITY, -INFINITY};
    for (float value : bad) {
        for (int axis = 0; axis < 3; ++axis) {
            // The small spread keeps the centres close together, so the pair is less likely to be
            // separated by some finite axis before the bad one matters.
            OrientedBox odd = TurnedBox(seed, 1.0f);
            odd.m_akAxis[axis].y = value;
            check(odd, TurnedBox(seed, 1.0f));
            // The same kind of pair with the roles swapped, because A's and B's axes enter the
            // test differently.
            check(TurnedBox(seed, 1.0f), odd);
        }
    }
    // A negative extent.
    OrientedBox inverted = UnitBox(NiPoint3(0.5f, 0, 0));
    // A negative half-width makes the box's reach on that axis smaller than the other box's own;
    // no particular answer is required, only the same one from both.
    inverted.m_afExtent[1] = -1.0f;
    check(unit, inverted);
}

// A probe is prepared once from box A and its tree and then asked about many boxes B. Anything it
// works out in advance must not change an answer that the direct test would give.
TEST(BoxMotion, AProbeAnswersAsTheOverlapTestForEveryBox)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Motion {
        NiPoint3 velocityA, velocityB;
        float interval;
    };
    // Two motions have no relative velocity, one has some, and the last pairs zero velocity with
    // an infinite interval, whose product is NaN in floating point.
    const Motion motions[] = {{NiPoint3(0, 0, 0), NiPoint3(0, 0, 0), 1.0f},
                              {NiPoint3(1, 2, 3), NiPoint3(1, 2, 3), 0.5f},
                              {NiPoint3(0, 0, 0), NiPoint3(-3, 1, 0), 1.0f},
                              {NiPoint3(0, 0, 0), NiPoint3(0, 0, 0), inf}};
    uint32_t seed = 777u;
    int meet = 0, apart = 0;
    for (const Motion& m : motions) {
        Mover a(m.velocityA, m.interval);
        Mover b(m.velocityB, 0.0f);
        for (int round = 0; round < 200; ++round) {
            OrientedBox boxA = TurnedBox(seed, 6.0f);
            // One box in each motion has a NaN axis, so the probe is also compared where ordinary
            // comparisons fail.
            if (round == 7)
                boxA.m_akAxis[1].y = std::numeric_limits<float>::quiet_NaN();
            // Built outside the inner loop on purpose: ten different boxes go through the same
            // probe, which would show any state left over from an earlier question.
            const MovingOverlapProbe probe(boxA, a.m_kTree);
            for (int k = 0; k < 10; ++k) {
                const OrientedBox boxB = TurnedBox(seed, 6.0f);
                const bool expected = OrientedBox::TestMovingOverlap(boxA, a.m_kTree, boxB, b.m_kTree);
                ASSERT_EQ(probe.Overlaps(boxB, b.m_kTree), expected) << "round " << round;
                ++(expected ? meet : apart);
            }
        }
    }
    // There are 4 × 200 × 10 = 8000 comparisons, and each answer has to make up a fair share of
    // them.
    EXPECT_GT(meet, 1000);
    EXPECT_GT(apart, 1000);
}

TEST(BoxMotion, RaysAgainstABox)
{
    const OrientedBox box = UnitBox(NiPoint3(0, 0, 0));
    struct Case {
        const char* what;
        NiPoint3 origin;
        // The direction need not be of unit length, and it may be zero; the test then comes down
        // to whether the origin lies in the box.
        NiPoint3 direction;
        bool hit;
    };
    const Case cases[] = {
        {"from inside", NiPoint3(0.5f, 0, 0), NiPoint3(1, 0, 0), true},
        {"from inside, no direction", NiPoint3(0.5f, 0.5f, 0.5f), NiPoint3(0, 0, 0), true},
        {"from outside, no direction", NiPoint3(3, 0, 0), NiPoint3(0, 0, 0), false},
        {"towards it", NiPoint3(-5, 0.5f, 0), NiPoint3(1, 0, 0), true},
        {"away from it", NiPoint3(-5, 0.5f, 0), NiPoint3(-1, 0, 0), false},
        {"parallel, outside the slab", NiPoint3(-5, 2, 0), NiPoint3(1, 0, 0), false},
        {"slanted past a corner", NiPoint3(-5, 0, 0), NiPoint3(1, 0.5f, 0), false},
        {"slanted through", NiPoint3(-5, -2, 0), NiPoint3(1, 0.5f, 0), true},
    };
    // A ray from (-5, 0, 0) along (1, 0.5, 0) is at y = 2 when it reaches x = -1, above the box.
    // Starting at y = -2 it arrives there at y = 0 and hits.
    for (const Case& c : cases)
        EXPECT_EQ(OrientedBox::IntersectsRay(box, c.origin, c.direction), c.hit) << c.what;
}

// --- Triangles

struct MovingTriangle {
    // The tree is built from this array, and a later test rewrites the corners here to change the
    // triangle under an existing tree.
    NiPoint3 m_akPoints[3];
    uint16_t m_ausList[3] = {0, 1, 2};
    std::unique_ptr<BoxTree> m_pkTree;

    MovingTriangle(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c, const NiPoint3& velocity)
        : m_akPoints{a, b, c}
    {
        // Built in the constructor body, when the corners already hold their values.
        m_pkTree = std::make_unique<BoxTree>(1, m_ausList, m_akPoints, m_akPoints, 1);
        m_pkTree->SetVelocity(velocity);
        m_pkTree->SetTimeInterval(1.0f);
    }
    // The cast relies on a tree of one triangle having a leaf as its root. The reference is good
    // only as long as this object lives.
    const BoxTreeLeaf& Leaf() const { return static_cast<const BoxTreeLeaf&>(*m_pkTree->GetRoot()); }
};

TEST(TriangleContact, AFallingTriangleMeetsAStillOne)
{
    const MovingTriangle falling(NiPoint3(1, 1, 1), NiPoint3(2, 1, 3), NiPoint3(1, 2, 3), NiPoint3(0, 0, -4));
    const MovingTriangle still(NiPoint3(0, 0, 0), NiPoint3(4, 0, 0), NiPoint3(0, 4, 0), NiPoint3(0, 0, 0));
    float time = 0.0f;
    NiPoint3 point;
    ASSERT_TRUE(FindMovingTriangleContact(falling.Leaf(), still.Leaf(), time, point));
    // The lowest vertex starts at z = 1 and falls at speed 4, so it reaches the plane at 0.25. It
    // lands at (1, 1), inside the still triangle because 1 + 1 is below 4.
    EXPECT_FLOAT_EQ(time, 0.25f);
    EXPECT_TRUE(PointNear(point, NiPoint3(1, 1, 0), 1e-6f));
    // The other way round: the still triangle's edges find nothing earlier,
    // the falling one's vertex is carried by its own motion.
    ASSERT_TRUE(FindMovingTriangleContact(still.Leaf(), falling.Leaf(), time, point));
    EXPECT_FLOAT_EQ(time, 0.25f);
    EXPECT_TRUE(PointNear(point, NiPoint3(1, 1, 0), 1e-6f));
}

TEST(TriangleContact, StillCrossingTrianglesTouchAtTimeZero)
{
    const MovingTriangle flat(NiPoint3(0, 0, 0), NiPoint3(4, 0, 0), NiPoint3(0, 4, 0), NiPoint3(0, 0, 0));
    const MovingTriangle upright(NiPoint3(1, 1, -1), NiPoint3(1, 1, 1), NiPoint3(2, 1, 1), NiPoint3(0, 0, 0));
    float time = -1.0f;
    NiPoint3 point;
    ASSERT_TRUE(FindMovingTriangleContact(flat.Leaf(), upright.Leaf(), time, point));
    EXPECT_EQ(time, 0.0f);
    // The triangles cross along a segment at y = 1 and z = 0, from x = 1 to x = 1.5. Any point of
    // it is a valid contact, so x is left unchecked.
    EXPECT_NEAR(point.z, 0.0f, 1e-6f);
    EXPECT_NEAR(point.y, 1.0f, 1e-6f);
}

TEST(TriangleContact, TrianglesThatNeverMeetOrHaveNoArea)
{
    float time = 0.0f;
    NiPoint3 point;
    const MovingTriangle still(NiPoint3(0, 0, 0), NiPoint3(4, 0, 0), NiPoint3(0, 4, 0), NiPoint3(0, 0, 0));
    const MovingTriangle short_(NiPoint3(1, 1, 5), NiPoint3(2, 1, 6), NiPoint3(1, 2, 6), NiPoint3(0, 0, -4));
    // The lowest vertex falls from z = 5 to z = 1 within the interval and stops short of the
    // plane.
    EXPECT_FALSE(FindMovingTriangleContact(short_.Leaf(), still.Leaf(), time, point));
    // A line of three points has no plane: no contact, wherever it is.
    const MovingTriangle line(NiPoint3(0, 0, 5), NiPoint3(1, 0, 5), NiPoint3(2, 0, 5), NiPoint3(0, 0, 0));
    // Both orders are tried because the two leaves play different parts in the search.
    EXPECT_FALSE(FindMovingTriangleContact(line.Leaf(), still.Leaf(), time, point));
    EXPECT_FALSE(FindMovingTriangleContact(still.Leaf(), line.Leaf(), time, point));
}

TEST(TriangleContact, EdgeSweepsAgainstAPlane)
{
    const NiPoint3 n(0, 0, 1);
    float t0 = -1, t1 = -1;
    NiPoint3 p0, p1;
    // An edge in the plane at time 0 is its own crossing.
    ASSERT_TRUE(SweptEdgeAgainstPlane(1.0f, n, 0.0f, NiPoint3(0, 0, 1), NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), t0, p0,
                                      t1, p1));
    // The two crossings are then the end points themselves, both at time 0, although the edge is
    // moving away from the plane.
    EXPECT_EQ(t0, 0.0f);
    EXPECT_EQ(t1, 0.0f);
    EXPECT_TRUE(PointEq(p0, NiPoint3(0, 0, 0)));
    EXPECT_TRUE(PointEq(p1, NiPoint3(1, 0, 0)));
    // A tilted edge falling through: P's path first, then Q's.
    ASSERT_TRUE(SweptEdgeAgainstPlane(1.0f, n, 0.0f, NiPoint3(0, 0, -4), NiPoint3(0, 0, 3), NiPoint3(1, 0, 1), t0, p0,
                                      t1, p1));
    // Q starts at z = 1 and gets there after 0.25, P starts at z = 3 and needs 0.75. The earlier
    // crossing comes back first, whichever end it belongs to.
    EXPECT_FLOAT_EQ(t0, 0.25f);
    EXPECT_TRUE(PointNear(p0, NiPoint3(1, 0, 0), 1e-6f));
    EXPECT_FLOAT_EQ(t1, 0.75f);
    EXPECT_TRUE(PointNear(p1, NiPoint3(0, 0, 0), 1e-6f));
    // Out of reach.
    EXPECT_FALSE(SweptEdgeAgainstPlane(1.0f, n, 0.0f, NiPoint3(0, 0, -1), NiPoint3(0, 0, 3), NiPoint3(1, 0, 2), t0, p0,
                                       t1, p1));
}

TEST(TriangleContact, BarycentricWeights)
{
    const NiPoint3 y0(0, 0, 0), y1(2, 0, 0), y2(0, 2, 0);
    float a = 0, b = 0, c = 0;
    // The weights belong to y0, y1 and y2 in that order and add up to 1: 0.25 × 2 gives each 0.5
    // of the point, and y0 takes the remaining 0.5.
    TriangleBarycentric(y0, y1, y2, NiPoint3(0.5f, 0.5f, 0), a, b, c);
    EXPECT_NEAR(a, 0.5f, 1e-6f);
    EXPECT_NEAR(b, 0.25f, 1e-6f);
    EXPECT_NEAR(c, 0.25f, 1e-6f);
    TriangleBarycentric(y0, y1, y2, y1, a, b, c);
    EXPECT_NEAR(b, 1.0f, 1e-6f);
    TriangleBarycentric(y0, y0, y0, y1, a, b, c);
    // A triangle without area has no weights. The result is not finite and no failure is reported,
    // so a caller has to check for it.
    EXPECT_FALSE(std::isfinite(a));
}

// Bit for bit, so a zero's sign or a NaN's payload counts.
bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Compares one coordinate at a time, so only the three floats count and not any other bytes of the
// object.
bool SameBits(const NiPoint3& a, const NiPoint3& b)
{
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

// Vertices on a coarse lattice meet planes exactly (sides of 0) as often as
// they miss them.
NiPoint3 LatticePoint()
{
    // x and y are whole numbers from -2 to 2 and z from -1 to 1, so repeated points and triangles
    // without area come up as well.
    return NiPoint3(static_cast<float>(crt::rand() % 5 - 2), static_cast<float>(crt::rand() % 5 - 2),
                    static_cast<float>(crt::rand() % 3 - 1));
}

TEST(TriangleContact, WholeTriangleAnswersAsItsEdgesOneByOne)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Motion {
        NiPoint3 velocity;
        float interval;
    };
    // Covers a still pair with a normal, a zero and an infinite interval, two real motions, and a
    // NaN interval. The two versions must agree on all of them, sensible or not.
    const Motion motions[] = {{NiPoint3(0, 0, 0), 1.0f},  {NiPoint3(0, 0, 0), 0.0f},   {NiPoint3(0, 0, 0), inf},
                              {NiPoint3(0, 0, -2), 1.0f}, {NiPoint3(1, -1, 0.5f), 0.5f}, {NiPoint3(0, 0, 1), nan}};
    crt::srand(11);
    int contacts = 0;
    for (int round = 0; round < 6000; ++round) {
        const bool lattice = round % 2 == 0;
        NiPoint3 xs[3], ys[3];
        for (int i = 0; i < 3; ++i) {
            xs[i] = lattice ? LatticePoint() : RandomPoint(2.0f);
            ys[i] = lattice ? LatticePoint() : RandomPoint(2.0f);
        }
        // Now and then one corner gets a NaN, which reaches both edges that share it.
        if (round % 97 == 0)
            xs[1].y = nan;
        const NiPoint3* x[3] = {&xs[0], &xs[1], &xs[2]};
        const NiPoint3* y[3] = {&ys[0], &ys[1], &ys[2]};
        // The single-edge function expects the caller to supply the plane as n · X = d. The normal
        // is left at its natural length, and d has to be taken from that same n.
        const NiPoint3 n = cv::Cross(cv::Sub(ys[1], ys[0]), cv::Sub(ys[2], ys[0]));
        const float d = cv::Dot(n, ys[0]);
        for (const Motion& m : motions) {
            // The largest finite float, so any real contact time is earlier. Both versions start
            // from equal values, or the comparison below would mean nothing.
            float best = 3.4028235e38f;
            NiPoint3 point(7, 7, 7);
            const bool whole = TriangleEdgesAgainstTriangle(x, y, m.velocity, m.interval, best, point);
            float oneBest = 3.4028235e38f;
            NiPoint3 onePoint(7, 7, 7);
            // The best time and point carry over from edge to edge. Each result has its own
            // variable because joining the calls with || would skip the later edges after a first
            // hit.
            const bool e0 = SweptEdgeAgainstTriangle(xs[0], xs[1], y, n, d, m.velocity, m.interval, oneBest, onePoint);
            const bool e1 = SweptEdgeAgainstTriangle(xs[0], xs[2], y, n, d, m.velocity, m.interval, oneBest, onePoint);
            const bool e2 = SweptEdgeAgainstTriangle(xs[1], xs[2], y, n, d, m.velocity, m.interval, oneBest, onePoint);
            ASSERT_EQ(whole, e0 || e1 || e2) << "round " << round;
            ASSERT_TRUE(SameBits(best, oneBest)) << "round " << round;
            // Without a contact both points must still hold their starting 7s, so this also checks
            // that a miss writes nothing.
            ASSERT_TRUE(SameBits(point, onePoint)) << "round " << round;
            contacts += whole ? 1 : 0;
        }
    }
    // Both answers must be common for the comparison to mean anything.
    EXPECT_GT(contacts, 3000);
    EXPECT_LT(contacts, 30000);
}

TEST(TriangleContact, AKeptPlaneAnswersAsAFreshOne)
{
    // The triangles' corners are rewritten in place between contacts: the
    // kept plane must notice when its own have moved.
    MovingTriangle a(NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0), NiPoint3(0, 0, 0));
    MovingTriangle b(NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0), NiPoint3(0, 0, 0));
    const NiPoint3 velocities[] = {NiPoint3(0, 0, 0), NiPoint3(0, 0, -1.5f)};
    // Lives across all the rounds, so what it holds from one contact is offered to the next.
    TrianglePlane plane;
    crt::srand(23);
    int contacts = 0;
    for (int round = 0; round < 4000; ++round) {
        const bool lattice = round % 2 == 0;
        // A keeps its corners for five rounds at a time. In four of them the kept plane is still
        // right, and in the fifth it has to be worked out again.
        if (round % 5 == 0) {
            for (NiPoint3& p : a.m_akPoints)
                p = lattice ? LatticePoint() : RandomPoint(2.0f);
        }
        // B changes in every round while its tree and array stay the same objects, so nothing
        // about B may be kept.
        for (NiPoint3& p : b.m_akPoints)
            p = lattice ? LatticePoint() : RandomPoint(2.0f);
        // Even rounds are still and use lattice points, odd rounds fall at 1.5 and use random
        // ones.
        b.m_pkTree->SetVelocity(velocities[round % 2]);
        float time = -1.0f, keptTime = -1.0f;
        NiPoint3 point(7, 7, 7), keptPoint(7, 7, 7);
        const bool fresh = FindMovingTriangleContact(a.Leaf(), b.Leaf(), time, point);
        // The same contact as the line before, differing only in the kept plane. The results must
        // match to the last bit, not merely closely.
        const bool kept = FindMovingTriangleContact(a.Leaf(), b.Leaf(), keptTime, keptPoint, &plane);
        ASSERT_EQ(kept, fresh) << "round " << round;
        ASSERT_TRUE(SameBits(keptTime, time)) << "round " << round;
        ASSERT_TRUE(SameBits(keptPoint, point)) << "round " << round;
        contacts += fresh ? 1 : 0;
    }
    EXPECT_GT(contacts, 400);
    EXPECT_LT(contacts, 3600);
}

TEST(TriangleContact, AStillEdgeCrossesAtOnePlaceThroughTheInterval)
{
    const NiPoint3 n(0, 0, 1);
    struct Case {
        NiPoint3 P, Q, crossing;
    };
    // The crossing divides the edge in proportion to the heights of its ends. From z = -1 to z = 3
    // it lies a quarter of the way along, so x goes from 0 to 0.25.
    const Case cases[] = {{NiPoint3(0, 0, -1), NiPoint3(1, 0, 3), NiPoint3(0.25f, 0, 0)},
                          {NiPoint3(2, 2, 4), NiPoint3(2, -2, -4), NiPoint3(2, 0, 0)},
                          {NiPoint3(-1, 0, 0.5f), NiPoint3(1, 0, -1.5f), NiPoint3(-0.5f, 0, 0)}};
    for (const Case& c : cases) {
        float t0 = -1, t1 = -1;
        NiPoint3 p0, p1;
        ASSERT_TRUE(SweptEdgeAgainstPlane(2.0f, n, 0.0f, NiPoint3(0, 0, 0), c.P, c.Q, t0, p0, t1, p1));
        EXPECT_EQ(t0, 0.0f);
        // An edge that does not move is in contact for the whole interval, so the second time is
        // the interval's end, 2, and not another crossing.
        EXPECT_EQ(t1, 2.0f);
        EXPECT_TRUE(PointNear(p0, c.crossing, 1e-6f));
        // The second point must be bit for bit the first, since nothing moved between the two
        // times.
        EXPECT_TRUE(SameBits(p1, p0));
    }
}

} // namespace
