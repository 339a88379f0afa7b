// Squared distances: the worked values, the degenerate shapes, and every
// routine against a dense sampler on seeded random shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "CollisionTestSupport.h"
#include "OrientedBox.h"
#include "SqrDistance.h"

namespace {

// Checks the squared-distance routines in two ways: on fixed shapes whose results can be worked
// out by hand, and on seeded random shapes against the best of many sampled points. The helpers
// turn the parameters a routine writes back into a point, so a test can confirm that distance and
// parameters describe the same answer. In the sampler the point routines are checked first and
// then serve as the measure for the segment and triangle routines, so a failure there is best read
// from the top down.
NiPoint3 Add(const NiPoint3& a, const NiPoint3& b)
{
    return NiPoint3(a.x + b.x, a.y + b.y, a.z + b.z);
}
NiPoint3 Sub(const NiPoint3& a, const NiPoint3& b)
{
    return NiPoint3(a.x - b.x, a.y - b.y, a.z - b.z);
}
NiPoint3 Scale(float s, const NiPoint3& v)
{
    return NiPoint3(s * v.x, s * v.y, s * v.z);
}
float Dist2(const NiPoint3& a, const NiPoint3& b)
{
    return Sub(a, b).SquaredLength();
}
// The edges are vectors from the origin corner, so the triangle is s >= 0, u >= 0, s + u <= 1.
// Nothing is clamped here: parameters outside that range give a point off the triangle.
NiPoint3 TriPoint(const Triangle& t, float s, float u)
{
    return Add(t.origin, Add(Scale(s, t.edge0), Scale(u, t.edge1)));
}
// Same sum as TriPoint, but each parameter runs over 0..1 on its own, so s = t = 1 is the far
// corner.
NiPoint3 PgmPoint(const Parallelogram& p, float s, float t)
{
    return Add(p.origin, Add(Scale(s, p.edge0), Scale(t, p.edge1)));
}
// The origin is a corner, not the centre: for kUnitBox, p = q = r = 0.5 gives (0, 0, 0).
NiPoint3 BoxPoint(const Parallelepiped& b, float p, float q, float r)
{
    return Add(b.origin, Add(Scale(p, b.edge0), Add(Scale(q, b.edge1), Scale(r, b.edge2))));
}

// Spans -1..1 on each axis, so a coordinate x inside it has the fraction (x + 1) / 2.
const Parallelepiped kUnitBox{NiPoint3(-1, -1, -1), NiPoint3(2, 0, 0), NiPoint3(0, 2, 0), NiPoint3(0, 0, 2)};

// Both ends count, because clamped parameters land exactly on 0 or 1. There is no tolerance, and a
// NaN fails both comparisons.
bool InUnit(float v)
{
    return v >= 0.0f && v <= 1.0f;
}

}  // namespace

TEST(SquaredDistance, WorkedValues)
{
    // Outputs start at -1, outside the valid range, so one left unwritten fails the checks below.
    float p = -1, q = -1, r = -1;
    // The point is 2 beyond the x = 1 face, giving 2 * 2 = 4. p is held at 1, while q and r are (0
    // + 1) / 2.
    EXPECT_EQ(SqrDistPointBox(NiPoint3(3, 0, 0), kUnitBox, p, q, r), 4.0f);
    EXPECT_EQ(p, 1.0f);
    EXPECT_EQ(q, 0.5f);
    EXPECT_EQ(r, 0.5f);

    float r0 = -1, r1 = -1;
    // Parallel segments: x runs 0..4 on the first and 1..5 on the second, one unit apart. Every x
    // in 1..4 is equally near, and the expected pair is the second's start, x = 1, hence r0 = 1/4
    // and r1 = 0.
    EXPECT_EQ(SqrDistSegmentSegment(Segment{NiPoint3(0, 0, 0), NiPoint3(4, 0, 0)},
                                    Segment{NiPoint3(1, 1, 0), NiPoint3(4, 0, 0)}, r0, r1),
              1.0f);
    EXPECT_EQ(r0, 0.25f);
    EXPECT_EQ(r1, 0.0f);

    // A segment wholly inside the box: 0 after the six faces.
    float sr = -1;
    EXPECT_EQ(SqrDistSegmentBox(Segment{NiPoint3(-0.5f, 0, 0), NiPoint3(1, 0, 0)}, kUnitBox, sr, p, q, r), 0.0f);
    // A point inside the box: its own fractions.
    EXPECT_EQ(SqrDistPointBox(NiPoint3(0, 0.5f, -0.5f), kUnitBox, p, q, r), 0.0f);
    EXPECT_EQ(p, 0.5f);
    EXPECT_EQ(q, 0.75f);
    EXPECT_EQ(r, 0.25f);
}

TEST(SquaredDistance, EdgeCasesOfTheRoutines)
{
    float r = -1, s = -1, t = -1;
    // Beyond the segment's end on its line.
    EXPECT_EQ(SqrDistPointSegment(NiPoint3(6, 0, 0), Segment{NiPoint3(0, 0, 0), NiPoint3(4, 0, 0)}, r), 4.0f);
    // Unclamped, the parameter would be 6 / 4 = 1.5; held at 1 it gives the end (4, 0, 0), 2 away.
    EXPECT_EQ(r, 1.0f);
    // Segment through a triangle's interior.
    const Triangle tri{NiPoint3(0, 0, 0), NiPoint3(2, 0, 0), NiPoint3(0, 2, 0)};
    // The segment meets z = 0 halfway, at (0.5, 0.5, 0); over edges of length 2 that is 0.25 each.
    EXPECT_EQ(SqrDistSegmentTriangle(Segment{NiPoint3(0.5f, 0.5f, -1), NiPoint3(0, 0, 2)}, tri, r, s, t), 0.0f);
    EXPECT_FLOAT_EQ(r, 0.5f);
    EXPECT_FLOAT_EQ(s, 0.25f);
    EXPECT_FLOAT_EQ(t, 0.25f);
    // Parallel above the interior: both ends at 1, the origin (earlier) kept.
    EXPECT_FLOAT_EQ(SqrDistSegmentTriangle(Segment{NiPoint3(0.2f, 0.2f, 1), NiPoint3(0.5f, 0, 0)}, tri, r, s, t), 1.0f);
    EXPECT_EQ(r, 0.0f);
    EXPECT_FLOAT_EQ(s, 0.1f);
    EXPECT_FLOAT_EQ(t, 0.1f);
    // Degenerate parallelogram: the longer edge, or edge 0 on a tie.
    const Parallelogram flat{NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(3, 0, 0)};
    // Edge 1 is the longer, so s stays 0 and the point projects onto x = 2.5 of 3, one unit below
    // it.
    EXPECT_EQ(SqrDistPointParallelogram(NiPoint3(2.5f, 1, 0), flat, s, t), 1.0f);
    EXPECT_EQ(s, 0.0f);
    EXPECT_FLOAT_EQ(t, 2.5f / 3.0f);
    const Parallelogram tie{NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(-1, 0, 0)};
    // The distance shows which edge was taken: edge 0 covers x in 0..1, so the nearest point is
    // the origin and 0.25 + 1 = 1.25. Edge 1 would have given 1.
    EXPECT_EQ(SqrDistPointParallelogram(NiPoint3(-0.5f, 1, 0), tie, s, t), 1.25f);
    EXPECT_EQ(t, 0.0f);
    // Beyond a corner: three faces, the p face kept on ties.
    float p = -1, q = -1;
    // The nearest point is the corner (1, 1, 1), one unit off on each axis: 1 + 1 + 1 = 3.
    EXPECT_EQ(SqrDistPointBox(NiPoint3(2, 2, 2), kUnitBox, p, q, r), 3.0f);
    EXPECT_EQ(p, 1.0f);
    EXPECT_EQ(q, 1.0f);
    EXPECT_EQ(r, 1.0f);
}

TEST(SquaredDistance, DegenerateShapesGiveNoNaN)
{
    float r0 = -1, r1 = -1, s = -1, t = -1;
    // The blank capsule's core: a zero-length first segment is a point.
    const Segment point{NiPoint3(1, 2, 0), NiPoint3(0, 0, 0)};
    // The point (1, 2, 0) projects onto (1, 0, 0), a quarter of the way along the second segment
    // and 2 away.
    const float d = SqrDistSegmentSegment(point, Segment{NiPoint3(0, 0, 0), NiPoint3(4, 0, 0)}, r0, r1);
    EXPECT_EQ(d, 4.0f);
    EXPECT_EQ(r0, 0.0f);
    EXPECT_EQ(r1, 0.25f);
    // Both directions are zero here, so neither segment has a length to divide by.
    EXPECT_EQ(SqrDistSegmentSegment(point, point, r0, r1), 0.0f);

    // Collinear triangles (determinant 0): measured by the longest edge.
    struct Case {
        Triangle tri;
        NiPoint3 point;
        // Squared, like the routine's result. In the second row the corners lie at x = 0, 1 and
        // -3, so the longest edge is the one opposite the origin, from 1 to -3; the point (-2, 0,
        // 2) is 2 above it, giving 4. In the last row all corners coincide and the distance is to
        // that single point.
        float distance;
    } cases[] = {
        {{NiPoint3(0, 0, 0), NiPoint3(4, 0, 0), NiPoint3(2, 0, 0)}, NiPoint3(3, 1, 0), 1.0f},
        {{NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(-3, 0, 0)}, NiPoint3(-2, 0, 2), 4.0f},
        {{NiPoint3(0, 0, 0), NiPoint3(2, 0, 0), NiPoint3(-2, 0, 0)}, NiPoint3(1, 3, 0), 9.0f},
        {{NiPoint3(5, 5, 5), NiPoint3(0, 0, 0), NiPoint3(0, 0, 0)}, NiPoint3(5, 5, 6), 1.0f},
    };
    for (const Case& c : cases) {
        const float got = SqrDistPointTriangle(c.point, c.tri, s, t);
        EXPECT_FALSE(std::isnan(got));
        EXPECT_FLOAT_EQ(got, c.distance);
        // A correct distance with parameters from another edge would pass the check above but fail
        // here.
        EXPECT_FLOAT_EQ(Dist2(TriPoint(c.tri, s, t), c.point), c.distance);
    }
    float r = -1;
    const Triangle line{NiPoint3(0, 0, 0), NiPoint3(4, 0, 0), NiPoint3(2, 0, 0)};
    EXPECT_FLOAT_EQ(SqrDistSegmentTriangle(Segment{NiPoint3(1, 1, -1), NiPoint3(0, 0, 2)}, line, r, s, t), 1.0f);
}

TEST(SquaredDistance, RegionTableNamesTheOutOfRangeFaces)
{
    int one = 0, two = 0, three = 0;
    for (int entry = 0; entry < 27; ++entry) {
        // The index is read in base 3 with the first coordinate as the highest digit: 0 is below
        // the range, 1 inside, 2 above. Entry 14 gives {1, 1, 2}: a single face, coordinate 2, at
        // its one end.
        const int cls[3] = {entry / 9, (entry / 3) % 3, entry % 3};
        const PointBoxRegion& region = PointBoxRegionTable[entry];
        int expected = 0;
        for (int c = 0; c < 3; ++c) {
            if (cls[c] == 1)
                continue;
            // An assert, so the test stops before reading a face past the entry's count.
            ASSERT_LT(expected, region.faceCount) << entry;
            EXPECT_EQ(region.faces[expected].coordinate, c) << entry;
            EXPECT_EQ(region.faces[expected].atOne, cls[c] == 2 ? 1 : 0) << entry;
            ++expected;
        }
        // The loop catches a missing face; this catches a surplus one.
        EXPECT_EQ(region.faceCount, expected) << entry;
        one += expected == 1;
        two += expected == 2;
        three += expected == 3;
    }
    // The faces, edges and corners of a box. With the inside entry, 13, which has no faces, they
    // make up the 27.
    EXPECT_EQ(one, 6);
    EXPECT_EQ(two, 12);
    EXPECT_EQ(three, 8);
}

// --- Sampler: every routine's distance is reached by the points of the
// parameters it writes, lies in range, and is no worse than the best of a
// dense sample of the shapes.
namespace {

constexpr int kCases = 60;
constexpr int kSteps = 80;

// The fixed part leaves room for rounding when the distance is near 0, where a purely relative
// tolerance would vanish.
float Tolerance(float scale)
{
    return 2e-4f * scale + 1e-4f;
}

Segment RandomSegment(int index)
{
    const NiPoint3 origin = RandomPoint(2.0f);
    NiPoint3 direction = RandomPoint(2.0f);
    // The random direction is drawn even when it is replaced, so each call makes the same draws.
    // The degenerate cases of the three generators sit at different remainders (3, 5, 7).
    if (index % 10 == 3)
        direction = NiPoint3(0, 0, 0);
    return Segment{origin, direction};
}

Triangle RandomTriangle(int index)
{
    const NiPoint3 origin = RandomPoint(2.0f);
    const NiPoint3 e0 = RandomPoint(2.0f);
    NiPoint3 e1 = RandomPoint(2.0f);
    // Opposed collinear edges: the longest side is then the one opposite the origin, 1.5 times e0.
    if (index % 10 == 5)
        e1 = Scale(-0.5f, e0);
    return Triangle{origin, e0, e1};
}

Parallelogram RandomParallelogram(int index)
{
    const NiPoint3 origin = RandomPoint(2.0f);
    const NiPoint3 e0 = RandomPoint(2.0f);
    NiPoint3 e1 = RandomPoint(2.0f);
    if (index % 10 == 7)
        e1 = Scale(2.0f, e0);
    return Parallelogram{origin, e0, e1};
}

// An oriented box as corner and edges, with its own clamped distance.
struct TestBox {
    OrientedBox box;
    Parallelepiped corners;

    // Squared, despite the name. It projects the offset from the centre onto each axis and counts
    // only what exceeds the half-extent, so a point inside gives 0. With unit axes and extents of
    // 1, a centred box and the point (3, 0.5, -2) give 4 + 0 + 1 = 5. This needs unit, mutually
    // perpendicular axes.
    float Distance(const NiPoint3& point) const
    {
        const NiPoint3 d = Sub(point, box.m_kCenter);
        float sum = 0.0f;
        for (int i = 0; i < 3; ++i) {
            const float x = d.Dot(box.m_akAxis[i]);
            const float out = std::max(0.0f, std::fabs(x) - box.m_afExtent[i]);
            sum += out * out;
        }
        return sum;
    }
};

TestBox RandomBox()
{
    TestBox t;
    NiPoint3 points[6];
    for (NiPoint3& p : points)
        p = RandomPoint(1.5f);
    t.box.FromPoints(6, points);
    const OrientedBox& b = t.box;
    // Extents are half-lengths, so a full edge is twice the extent.
    t.corners.edge0 = Scale(2 * b.m_afExtent[0], b.m_akAxis[0]);
    t.corners.edge1 = Scale(2 * b.m_afExtent[1], b.m_akAxis[1]);
    t.corners.edge2 = Scale(2 * b.m_afExtent[2], b.m_akAxis[2]);
    // Going back half of all three edges from the centre reaches the corner where p = q = r = 0.
    t.corners.origin = Sub(b.m_kCenter, Scale(0.5f, Add(t.corners.edge0, Add(t.corners.edge1, t.corners.edge2))));
    return t;
}

}  // namespace

TEST(SquaredDistanceSampler, PointAndSegmentRoutines)
{
    // Seeded once for all rounds, so the shapes of round n depend on every draw before it. Adding
    // or reordering a draw changes all later shapes.
    crt::srand(4711);
    for (int n = 0; n < kCases; ++n) {
        const NiPoint3 point = RandomPoint(3.0f);
        const Segment seg0 = RandomSegment(n);
        const Segment seg1 = RandomSegment(n + 1);
        const Triangle tri = RandomTriangle(n);
        const Parallelogram pgm = RandomParallelogram(n);
        float r = -1, r1 = -1, s = -1, t = -1;

        float best = 3e38f;
        for (int i = 0; i <= kSteps; ++i)
            best = std::min(best, Dist2(point, seg0.PointAt(i / float(kSteps))));
        float d = SqrDistPointSegment(point, seg0, r);
        EXPECT_TRUE(InUnit(r));
        EXPECT_NEAR(Dist2(point, seg0.PointAt(r)), d, Tolerance(d)) << n;
        // One-sided, because a sample can only overestimate the true minimum. A distance that is
        // too small is caught by the check above, since the written parameter must reach it.
        EXPECT_LE(d, best + Tolerance(best)) << n;

        best = 3e38f;
        // The inner loop ends at kSteps - i, which keeps s + t <= 1.
        for (int i = 0; i <= kSteps; ++i)
            for (int j = 0; j <= kSteps - i; ++j)
                best = std::min(best, Dist2(point, TriPoint(tri, i / float(kSteps), j / float(kSteps))));
        d = SqrDistPointTriangle(point, tri, s, t);
        // Only the sum gets slack, for the rounding of two parameters that meet on the third edge.
        EXPECT_TRUE(s >= 0 && t >= 0 && s + t <= 1.0001f) << n;
        EXPECT_NEAR(Dist2(point, TriPoint(tri, s, t)), d, Tolerance(d)) << n;
        EXPECT_LE(d, best + Tolerance(best)) << n;

        best = 3e38f;
        for (int i = 0; i <= kSteps; ++i)
            for (int j = 0; j <= kSteps; ++j)
                best = std::min(best, Dist2(point, PgmPoint(pgm, i / float(kSteps), j / float(kSteps))));
        d = SqrDistPointParallelogram(point, pgm, s, t);
        EXPECT_TRUE(InUnit(s) && InUnit(t)) << n;
        EXPECT_NEAR(Dist2(point, PgmPoint(pgm, s, t)), d, Tolerance(d)) << n;
        EXPECT_LE(d, best + Tolerance(best)) << n;

        // Segments: sampled along the first against the checked point routines.
        float bestSeg = 3e38f, bestTri = 3e38f, bestPgm = 3e38f;
        // Only the first segment is sampled; the point routine finds the nearest point on the
        // other shape, so one finer loop is enough.
        for (int i = 0; i <= 4 * kSteps; ++i) {
            const NiPoint3 p = seg0.PointAt(i / float(4 * kSteps));
            float x, y;
            bestSeg = std::min(bestSeg, SqrDistPointSegment(p, seg1, x));
            bestTri = std::min(bestTri, SqrDistPointTriangle(p, tri, x, y));
            bestPgm = std::min(bestPgm, SqrDistPointParallelogram(p, pgm, x, y));
        }
        d = SqrDistSegmentSegment(seg0, seg1, r, r1);
        EXPECT_TRUE(InUnit(r) && InUnit(r1)) << n;
        EXPECT_NEAR(Dist2(seg0.PointAt(r), seg1.PointAt(r1)), d, Tolerance(d)) << n;
        EXPECT_LE(d, bestSeg + Tolerance(bestSeg)) << n;

        d = SqrDistSegmentTriangle(seg0, tri, r, s, t);
        EXPECT_TRUE(InUnit(r) && s >= 0 && t >= 0 && s + t <= 1.0001f) << n;
        EXPECT_NEAR(Dist2(seg0.PointAt(r), TriPoint(tri, s, t)), d, Tolerance(d)) << n;
        EXPECT_LE(d, bestTri + Tolerance(bestTri)) << n;

        d = SqrDistSegmentParallelogram(seg0, pgm, r, s, t);
        EXPECT_TRUE(InUnit(r) && InUnit(s) && InUnit(t)) << n;
        EXPECT_NEAR(Dist2(seg0.PointAt(r), PgmPoint(pgm, s, t)), d, Tolerance(d)) << n;
        EXPECT_LE(d, bestPgm + Tolerance(bestPgm)) << n;

        // Triangle against parallelogram: sampled triangle points against the
        // parallelogram and parallelogram points against the triangle.
        float bestTp = 3e38f;
        for (int i = 0; i <= kSteps; ++i) {
            for (int j = 0; j <= kSteps; ++j) {
                float x, y;
                // Limits the triangle's samples to its interior and edges; the parallelogram
                // sample below uses the full grid.
                if (i + j <= kSteps)
                    bestTp = std::min(bestTp,
                                      SqrDistPointParallelogram(TriPoint(tri, i / float(kSteps), j / float(kSteps)),
                                                                pgm, x, y));
                bestTp = std::min(bestTp, SqrDistPointTriangle(PgmPoint(pgm, i / float(kSteps), j / float(kSteps)),
                                                               tri, x, y));
            }
        }
        float ts, tt, ps, pt;
        d = SqrDistTriangleParallelogram(tri, pgm, ts, tt, ps, pt);
        EXPECT_TRUE(ts >= 0 && tt >= 0 && ts + tt <= 1.0001f && InUnit(ps) && InUnit(pt)) << n;
        EXPECT_NEAR(Dist2(TriPoint(tri, ts, tt), PgmPoint(pgm, ps, pt)), d, Tolerance(d)) << n;
        EXPECT_LE(d, bestTp + Tolerance(bestTp)) << n;
    }
}

TEST(SquaredDistanceSampler, BoxRoutines)
{
    crt::srand(815);
    for (int n = 0; n < kCases; ++n) {
        const TestBox box = RandomBox();
        const NiPoint3 point = RandomPoint(3.0f);
        const Segment seg = RandomSegment(n);
        float p = -1, q = -1, r = -1, sr = -1;

        float d = SqrDistPointBox(point, box.corners, p, q, r);
        EXPECT_TRUE(InUnit(p) && InUnit(q) && InUnit(r)) << n;
        // Compared both ways, since this reference is computed directly rather than sampled.
        EXPECT_NEAR(d, box.Distance(point), Tolerance(d)) << n;
        EXPECT_NEAR(Dist2(point, BoxPoint(box.corners, p, q, r)), d, Tolerance(d)) << n;

        float best = 3e38f;
        for (int i = 0; i <= 8 * kSteps; ++i)
            best = std::min(best, box.Distance(seg.PointAt(i / float(8 * kSteps))));
        d = SqrDistSegmentBox(seg, box.corners, sr, p, q, r);
        EXPECT_TRUE(InUnit(sr) && InUnit(p) && InUnit(q) && InUnit(r)) << n;
        EXPECT_LE(d, best + Tolerance(best)) << n;
        // With the segment apart from the box, the parameters must reach the distance. At 0 they
        // are only checked for range, and the sample must come almost as close.
        if (d > 0.0f)
            EXPECT_NEAR(Dist2(seg.PointAt(sr), BoxPoint(box.corners, p, q, r)), d, Tolerance(d)) << n;
        else
            EXPECT_LE(best, 1e-3f) << n;
    }
}
