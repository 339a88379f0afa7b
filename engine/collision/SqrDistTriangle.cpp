// Point-triangle and segment-triangle squared distances: the seven regions
// of the triangle's parameter plane.
#include <cmath>

#include "SqrDistance.h"
#include "VectorOps.h"

using namespace cv;

namespace {

// Finds where a triangle comes nearest to a point or a segment, as s and t with s >= 0, t >= 0 and
// s + t <= 1. For a point, the free minimum in the triangle's plane falls in one of seven regions,
// and the region tells which sides can hold the answer. For a segment, the place where its line
// meets the plane decides which sides and ends go to a Best; the ends reuse the point routine.
NiPoint3 TrianglePoint(const Triangle& tri, float s, float t)
{
    return Add(tri.origin, Add(Scale(s, tri.edge0), Scale(t, tri.edge1)));
}

// A triangle with no area: the point against its longest edge.
float PointAgainstLongestEdge(const NiPoint3& point, const Triangle& tri, float& s, float& t)
{
    const NiPoint3 edge2 = Sub(tri.edge1, tri.edge0);
    const float l0 = SqrLen(tri.edge0);
    const float l1 = SqrLen(tri.edge1);
    const float l2 = SqrLen(edge2);
    float x = 0.0f;
    // The sides lie on one line here, so the longest covers the other two. Ties go to edge0, then
    // edge1; a triangle shrunk to a point takes this first branch.
    if (l0 >= l1 && l0 >= l2) {
        const float d = SqrDistPointSegment(point, Segment{tri.origin, tri.edge0}, x);
        s = x;
        t = 0.0f;
        return d;
    }
    if (l1 >= l2) {
        const float d = SqrDistPointSegment(point, Segment{tri.origin, tri.edge1}, x);
        s = 0.0f;
        t = x;
        return d;
    }
    const float d = SqrDistPointSegment(point, Segment{Add(tri.origin, tri.edge0), edge2}, x);
    // x runs from the tip of edge0 to the tip of edge1, so s falls as t rises and their sum stays
    // 1.
    s = 1.0f - x;
    t = x;
    return d;
}

}  // namespace

float SqrDistPointTriangle(const NiPoint3& point, const Triangle& tri, float& s, float& t)
{
    const NiPoint3 diff = Sub(tri.origin, point);
    const float a00 = Dot(tri.edge0, tri.edge0);
    const float a01 = Dot(tri.edge0, tri.edge1);
    const float a11 = Dot(tri.edge1, tri.edge1);
    const float b0 = Dot(diff, tri.edge0);
    const float b1 = Dot(diff, tri.edge1);
    const float det = std::fabs(a00 * a11 - a01 * a01);
    // No area: the region formulas would divide by zero.
    if (det == 0.0f)
        return PointAgainstLongestEdge(point, tri, s, t);

    // s and t hold numerators over det until a branch below divides or replaces them, which is why
    // their sum is compared with det and not with 1.
    s = a01 * b1 - a11 * b0;
    t = a01 * b0 - a00 * b1;
    if (s + t <= det) {
        if (s < 0.0f) {
            if (t < 0.0f) {  // region 4
                // b0 is half the slope along edge0 at the origin corner. Negative means that
                // moving along edge0 gets nearer, so the answer is on that side; otherwise it is
                // on edge1 or at the corner.
                if (b0 < 0.0f) {
                    t = 0.0f;
                    s = -b0 >= a00 ? 1.0f : -b0 / a00;
                } else {
                    s = 0.0f;
                    t = b1 >= 0.0f ? 0.0f : (-b1 >= a11 ? 1.0f : -b1 / a11);
                }
            } else {  // region 3
                s = 0.0f;
                t = b1 >= 0.0f ? 0.0f : (-b1 >= a11 ? 1.0f : -b1 / a11);
            }
        } else if (t < 0.0f) {  // region 5
            t = 0.0f;
            s = b0 >= 0.0f ? 0.0f : (-b0 >= a00 ? 1.0f : -b0 / a00);
        } else {  // region 0
            const float inverse = 1.0f / det;
            s *= inverse;
            t *= inverse;
        }
    } else {
        // The squared length of the third side, which is not zero when the triangle has area.
        const float denom = a00 - 2.0f * a01 + a11;
        if (s < 0.0f) {  // region 2
            const float tmp0 = a01 + b0;
            const float tmp1 = a11 + b1;
            // Compares slopes at the corner (0, 1): when tmp1 is larger, moving from there along
            // the third side gets nearer; otherwise the answer is on the side s = 0.
            if (tmp1 > tmp0) {
                const float numer = tmp1 - tmp0;
                if (numer >= denom) {
                    s = 1.0f;
                    t = 0.0f;
                } else {
                    s = numer / denom;
                    t = 1.0f - s;
                }
            } else {
                s = 0.0f;
                t = tmp1 <= 0.0f ? 1.0f : (b1 >= 0.0f ? 0.0f : -b1 / a11);
            }
        } else if (t < 0.0f) {  // region 6
            // Region 2 with the two edges exchanged, so the corner in question is (1, 0).
            const float tmp0 = a01 + b1;
            const float tmp1 = a00 + b0;
            if (tmp1 > tmp0) {
                const float numer = tmp1 - tmp0;
                if (numer >= denom) {
                    t = 1.0f;
                    s = 0.0f;
                } else {
                    t = numer / denom;
                    s = 1.0f - t;
                }
            } else {
                t = 0.0f;
                s = tmp1 <= 0.0f ? 1.0f : (b0 >= 0.0f ? 0.0f : -b0 / a00);
            }
        } else {  // region 1
            // With edges (1, 0, 0) and (0, 1, 0) at the origin and point (2, 2, 0), b0 = b1 = -2,
            // numer = 1 - 2 - 0 + 2 = 1 and denom = 2, so s = t = 0.5 and the squared distance is
            // 4.5.
            const float numer = a11 + b1 - a01 - b0;
            if (numer <= 0.0f) {
                s = 0.0f;
                t = 1.0f;
            } else if (numer >= denom) {
                s = 1.0f;
                t = 0.0f;
            } else {
                s = numer / denom;
                t = 1.0f - s;
            }
        }
    }
    return SqrLen(Sub(TrianglePoint(tri, s, t), point));
}

namespace {

struct Best {
    float distance = 3.4028235e38f;
    float r = 0.0f, s = 0.0f, t = 0.0f;
    // Later candidates win only when strictly nearer.
    void Offer(float d, float cr, float cs, float ct)
    {
        if (d < distance) {
            distance = d;
            r = cr;
            s = cs;
            t = ct;
        }
    }
};

// Named by the bound that holds on the side: s = 0 lies along edge1, t = 0 along edge0, and on the
// hypotenuse s + t = 1.
enum Edge { EDGE_S0, EDGE_T0, EDGE_HYPOTENUSE };

void OfferEdge(Best& best, const Segment& segment, const Triangle& tri, Edge edge)
{
    float r = 0.0f, x = 0.0f;
    switch (edge) {
    case EDGE_T0: {
        const float d = SqrDistSegmentSegment(segment, Segment{tri.origin, tri.edge0}, r, x);
        best.Offer(d, r, x, 0.0f);
        break;
    }
    case EDGE_S0: {
        const float d = SqrDistSegmentSegment(segment, Segment{tri.origin, tri.edge1}, r, x);
        best.Offer(d, r, 0.0f, x);
        break;
    }
    case EDGE_HYPOTENUSE: {
        const Segment side{Add(tri.origin, tri.edge0), Sub(tri.edge1, tri.edge0)};
        const float d = SqrDistSegmentSegment(segment, side, r, x);
        best.Offer(d, r, 1.0f - x, x);
        break;
    }
    }
}

void OfferEnd(Best& best, const Segment& segment, const Triangle& tri, float r)
{
    float s = 0.0f, t = 0.0f;
    const float d = SqrDistPointTriangle(segment.PointAt(r), tri, s, t);
    best.Offer(d, r, s, t);
}

}  // namespace

float SqrDistSegmentTriangle(const Segment& segment, const Triangle& tri, float& r, float& s, float& t)
{
    const NiPoint3& d = segment.direction;
    const NiPoint3 normal = Cross(tri.edge0, tri.edge1);
    const float nDotD = Dot(normal, d);
    Best best;
    // The strict comparison fails when the segment or the normal has zero length, so the division
    // by nDotD is not reached with zero.
    if (std::fabs(nDotD) > 0.00001f * normal.Length() * d.Length()) {
        // Where the segment's line meets the triangle's plane.
        const float lineR = Dot(normal, Sub(tri.origin, segment.origin)) / nDotD;
        const NiPoint3 offset = Sub(segment.PointAt(lineR), tri.origin);
        const float a00 = Dot(tri.edge0, tri.edge0);
        const float a01 = Dot(tri.edge0, tri.edge1);
        const float a11 = Dot(tri.edge1, tri.edge1);
        const float c0 = Dot(tri.edge0, offset);
        const float c1 = Dot(tri.edge1, offset);
        const float inverse = 1.0f / (a00 * a11 - a01 * a01);
        const float planeS = (a11 * c0 - a01 * c1) * inverse;
        const float planeT = (a00 * c1 - a01 * c0) * inverse;
        const bool inside = planeS >= 0.0f && planeT >= 0.0f && planeS + planeT <= 1.0f;
        if (inside && lineR >= 0.0f && lineR <= 1.0f) {
            r = lineR;
            s = planeS;
            t = planeT;
            return 0.0f;
        }
        // A hit inside the triangle but off the segment breaks no side bound, so one segment end
        // is enough. A hit outside breaks one or two side bounds.
        if (!inside) {
            const bool beyond = planeS + planeT > 1.0f;
            if (planeS < 0.0f)
                OfferEdge(best, segment, tri, EDGE_S0);
            if (planeT < 0.0f)
                OfferEdge(best, segment, tri, EDGE_T0);
            if (beyond)
                OfferEdge(best, segment, tri, EDGE_HYPOTENUSE);
        }
        if (lineR < 0.0f)
            OfferEnd(best, segment, tri, 0.0f);
        else if (lineR > 1.0f)
            OfferEnd(best, segment, tri, 1.0f);
    } else {
        // With no plane hit to choose by, the three sides and both ends are tried; the ends cover
        // a segment hovering over the inside.
        OfferEdge(best, segment, tri, EDGE_T0);
        OfferEdge(best, segment, tri, EDGE_S0);
        OfferEdge(best, segment, tri, EDGE_HYPOTENUSE);
        OfferEnd(best, segment, tri, 0.0f);
        OfferEnd(best, segment, tri, 1.0f);
    }
    r = best.r;
    s = best.s;
    t = best.t;
    return best.distance;
}
