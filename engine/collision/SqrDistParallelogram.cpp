// Squared distances to a parallelogram: from a point, a segment and a
// triangle. The nine regions of the unit square name the edges to try.
#include <cmath>

#include "SqrDistance.h"
#include "VectorOps.h"

using namespace cv;

namespace {

// Measures how near a point, a segment or a triangle comes to a parallelogram and reports where on
// the shapes that happens. The point and segment routines solve for the free minimum first; when
// it breaks a bound, candidates on the broken bounds go to a Best, which keeps the nearest. The
// segment routine uses the point routine for its ends, and the triangle routine combines segment
// tests in both directions.
NiPoint3 ParallelogramPoint(const Parallelogram& pgm, float s, float t)
{
    return Add(pgm.origin, Add(Scale(s, pgm.edge0), Scale(t, pgm.edge1)));
}

// The slots have no fixed meaning: the point routine keeps s and t in a and b, the segment routine
// keeps r, s and t in a to c, and the triangle routine uses all four. A NaN distance loses the
// comparison and is dropped.
struct Best {
    float distance = 3.4028235e38f;
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
    // Later candidates win only when strictly nearer.
    void Offer(float dist, float ca, float cb, float cc, float cd = 0.0f)
    {
        if (dist < distance) {
            distance = dist;
            a = ca;
            b = cb;
            c = cc;
            d = cd;
        }
    }
};

}  // namespace

float SqrDistPointParallelogram(const NiPoint3& point, const Parallelogram& pgm, float& s, float& t)
{
    const float a00 = Dot(pgm.edge0, pgm.edge0);
    const float a01 = Dot(pgm.edge0, pgm.edge1);
    const float a11 = Dot(pgm.edge1, pgm.edge1);
    const float det = std::fabs(a00 * a11 - a01 * a01);
    if (det < 0.00001f) {
        // Flat: the longer edge, or edge 0 when they are equally long.
        if (a11 <= a00) {
            t = 0.0f;
            return SqrDistPointSegment(point, Segment{pgm.origin, pgm.edge0}, s);
        }
        s = 0.0f;
        return SqrDistPointSegment(point, Segment{pgm.origin, pgm.edge1}, t);
    }
    const NiPoint3 diff = Sub(pgm.origin, point);
    const float b0 = Dot(diff, pgm.edge0);
    const float b1 = Dot(diff, pgm.edge1);
    // Setting both slopes of the squared distance to zero gives s = sn / det and t = tn / det. The
    // range tests use the undivided values.
    const float sn = a01 * b1 - a11 * b0;
    const float tn = a01 * b0 - a00 * b1;
    if (sn >= 0.0f && sn <= det && tn >= 0.0f && tn <= det) {
        const float inverse = 1.0f / det;
        s = sn * inverse;
        t = tn * inverse;
        return SqrLen(Sub(ParallelogramPoint(pgm, s, t), point));
    }
    // The edges next to the region, each minimised in closed form.
    auto clampedMin = [](float a, float b) { return b >= 0.0f ? 0.0f : (-b >= a ? 1.0f : -b / a); };
    Best best;
    auto offer = [&](float cs, float ct) {
        best.Offer(SqrLen(Sub(ParallelogramPoint(pgm, cs, ct), point)), cs, ct, 0.0f);
    };
    // A corner region breaks two bounds and offers two edges. For edges (2, 0, 0) and (0, 2, 0) at
    // the origin and point (1, 5, 0), sn = 8, tn = 40 and det = 16, so just t = 1 is tried; s
    // comes out as 0.5 and the squared distance is 9.
    if (sn < 0.0f)
        offer(0.0f, clampedMin(a11, b1));
    else if (sn > det)
        offer(1.0f, clampedMin(a11, a01 + b1));
    if (tn < 0.0f)
        offer(clampedMin(a00, b0), 0.0f);
    else if (tn > det)
        offer(clampedMin(a00, a01 + b0), 1.0f);
    s = best.a;
    t = best.b;
    return best.distance;
}

namespace {

// The segment against the parallelogram's edge `which` (0: t = 0, 1: s = 0,
// 2: t = 1, 3: s = 1).
void OfferEdge(Best& best, const Segment& segment, const Parallelogram& pgm, int which)
{
    // The distance is taken before the parameters it writes are read.
    float r = 0.0f, x = 0.0f;
    float d = 0.0f;
    // x runs along the chosen edge, so it goes in the s slot for edges 0 and 2 and in the t slot
    // for 1 and 3; the other slot gets the edge's fixed value.
    switch (which) {
    case 0:
        d = SqrDistSegmentSegment(segment, Segment{pgm.origin, pgm.edge0}, r, x);
        best.Offer(d, r, x, 0.0f);
        break;
    case 1:
        d = SqrDistSegmentSegment(segment, Segment{pgm.origin, pgm.edge1}, r, x);
        best.Offer(d, r, 0.0f, x);
        break;
    case 2:
        d = SqrDistSegmentSegment(segment, Segment{Add(pgm.origin, pgm.edge1), pgm.edge0}, r, x);
        best.Offer(d, r, x, 1.0f);
        break;
    default:
        d = SqrDistSegmentSegment(segment, Segment{Add(pgm.origin, pgm.edge0), pgm.edge1}, r, x);
        best.Offer(d, r, 1.0f, x);
        break;
    }
}

// Covers a nearest pair that has a segment end over the inside of the parallelogram, which the
// edge tests cannot find.
void OfferEnd(Best& best, const Segment& segment, const Parallelogram& pgm, float r)
{
    float s = 0.0f, t = 0.0f;
    const float d = SqrDistPointParallelogram(segment.PointAt(r), pgm, s, t);
    best.Offer(d, r, s, t);
}

}  // namespace

float SqrDistSegmentParallelogram(const Segment& segment, const Parallelogram& pgm, float& r, float& s, float& t)
{
    const NiPoint3& d = segment.direction;
    const NiPoint3 normal = Cross(pgm.edge0, pgm.edge1);
    const float nDotD = Dot(normal, d);
    Best best;
    // The 3x3 normal equations of (r, s, t) have the determinant (n·d)².
    if (std::fabs(nDotD) > 0.00001f * normal.Length() * d.Length() && nDotD * nDotD >= 0.00001f) {
        const float lineR = Dot(normal, Sub(pgm.origin, segment.origin)) / nDotD;
        const NiPoint3 offset = Sub(segment.PointAt(lineR), pgm.origin);
        const float a00 = Dot(pgm.edge0, pgm.edge0);
        const float a01 = Dot(pgm.edge0, pgm.edge1);
        const float a11 = Dot(pgm.edge1, pgm.edge1);
        const float c0 = Dot(pgm.edge0, offset);
        const float c1 = Dot(pgm.edge1, offset);
        // Apart from rounding, the divisor is the squared length of normal, which the branch
        // condition requires to be non-zero.
        const float inverse = 1.0f / (a00 * a11 - a01 * a01);
        const float planeS = (a11 * c0 - a01 * c1) * inverse;
        const float planeT = (a00 * c1 - a01 * c0) * inverse;
        const bool sInside = planeS >= 0.0f && planeS <= 1.0f;
        const bool tInside = planeT >= 0.0f && planeT <= 1.0f;
        if (sInside && tInside && lineR >= 0.0f && lineR <= 1.0f) {
            r = lineR;
            s = planeS;
            t = planeT;
            return 0.0f;
        }
        // The squared distance is convex in r, s and t, so the nearest pair lies on a bound that
        // the plane hit breaks, and the other bounds can be left out.
        if (planeT < 0.0f)
            OfferEdge(best, segment, pgm, 0);
        if (planeS < 0.0f)
            OfferEdge(best, segment, pgm, 1);
        if (planeT > 1.0f)
            OfferEdge(best, segment, pgm, 2);
        if (planeS > 1.0f)
            OfferEdge(best, segment, pgm, 3);
        if (lineR < 0.0f)
            OfferEnd(best, segment, pgm, 0.0f);
        else if (lineR > 1.0f)
            OfferEnd(best, segment, pgm, 1.0f);
    } else {
        // A near-parallel segment has no usable plane hit to rule bounds out, so the four edges
        // and both ends are tried.
        for (int edge = 0; edge < 4; ++edge)
            OfferEdge(best, segment, pgm, edge);
        OfferEnd(best, segment, pgm, 0.0f);
        OfferEnd(best, segment, pgm, 1.0f);
    }
    r = best.a;
    s = best.b;
    t = best.c;
    return best.distance;
}

float SqrDistTriangleParallelogram(const Triangle& tri, const Parallelogram& pgm, float& triS, float& triT,
                                   float& pgmS, float& pgmT)
{
    Best best;
    float x = 0.0f, u = 0.0f, v = 0.0f;
    float d = SqrDistSegmentParallelogram(Segment{tri.origin, tri.edge0}, pgm, x, u, v);
    best.Offer(d, x, 0.0f, u, v);
    d = SqrDistSegmentParallelogram(Segment{tri.origin, tri.edge1}, pgm, x, u, v);
    best.Offer(d, 0.0f, x, u, v);
    d = SqrDistSegmentParallelogram(Segment{Add(tri.origin, tri.edge0), Sub(tri.edge1, tri.edge0)}, pgm, x, u, v);
    // This side runs from (1, 0) to (0, 1) in triangle coordinates: x = 0.25 is s = 0.75 and t =
    // 0.25.
    best.Offer(d, 1.0f - x, x, u, v);
    // From here the roles swap: u and v are triangle coordinates and x runs along a side of the
    // parallelogram.
    d = SqrDistSegmentTriangle(Segment{pgm.origin, pgm.edge0}, tri, x, u, v);
    best.Offer(d, u, v, x, 0.0f);
    d = SqrDistSegmentTriangle(Segment{pgm.origin, pgm.edge1}, tri, x, u, v);
    best.Offer(d, u, v, 0.0f, x);
    d = SqrDistSegmentTriangle(Segment{Add(pgm.origin, pgm.edge1), pgm.edge0}, tri, x, u, v);
    best.Offer(d, u, v, x, 1.0f);
    d = SqrDistSegmentTriangle(Segment{Add(pgm.origin, pgm.edge0), pgm.edge1}, tri, x, u, v);
    best.Offer(d, u, v, 1.0f, x);
    triS = best.a;
    triT = best.b;
    pgmS = best.c;
    pgmT = best.d;
    return best.distance;
}
