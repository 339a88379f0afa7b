// Squared distances from a point and from a segment to a solid box given as
// a corner and three edges; a point outside is measured to the faces its
// region names.
#include <cmath>

#include "SqrDistance.h"
#include "VectorOps.h"

using namespace cv;

namespace {

// Expresses a point relative to the box as coordinates p, q and r along the edges, where 0 to 1 on
// all three is inside. An inside point has distance 0; for one outside, the classes of its
// coordinates pick a table row whose faces go to the parallelogram routine, and the nearest wins.
// A segment is measured against the six faces, and then one of its points is tested for being
// inside. GramNumerators serves both routines and leaves its results undivided.
constexpr float FLOAT_MAX = 3.4028235e38f;

// Coordinate c fixed at 0 (L) or 1 (H).
constexpr PointBoxRegion::Face P0{0, 0}, P1{0, 1}, Q0{1, 0}, Q1{1, 1}, R0{2, 0}, R1{2, 1};
// Fills unused slots. It equals P0 in value, so a reader must stop at faceCount rather than look
// for it.
constexpr PointBoxRegion::Face NONE{0, 0};

}  // namespace

// The index is 9 * p class + 3 * q class + r class, with 0 below the range, 1 within it and 2
// above. Below in p, within in q and above in r gives 0 + 3 + 2 = 5, the row {P0, R1}. A row lists
// just the faces whose bounds are broken, since the nearest point of a convex box lies on one of
// those.
const PointBoxRegion PointBoxRegionTable[27] = {
    {3, {P0, Q0, R0}}, {2, {P0, Q0, NONE}}, {3, {P0, Q0, R1}},  // p 0, q 0
    {2, {P0, R0, NONE}}, {1, {P0, NONE, NONE}}, {2, {P0, R1, NONE}},  // p 0, q 1
    {3, {P0, Q1, R0}}, {2, {P0, Q1, NONE}}, {3, {P0, Q1, R1}},  // p 0, q 2
    {2, {Q0, R0, NONE}}, {1, {Q0, NONE, NONE}}, {2, {Q0, R1, NONE}},  // p 1, q 0
    {1, {R0, NONE, NONE}}, {0, {NONE, NONE, NONE}}, {1, {R1, NONE, NONE}},  // p 1, q 1
    {2, {Q1, R0, NONE}}, {1, {Q1, NONE, NONE}}, {2, {Q1, R1, NONE}},  // p 1, q 2
    {3, {P1, Q0, R0}}, {2, {P1, Q0, NONE}}, {3, {P1, Q0, R1}},  // p 2, q 0
    {2, {P1, R0, NONE}}, {1, {P1, NONE, NONE}}, {2, {P1, R1, NONE}},  // p 2, q 1
    {3, {P1, Q1, R0}}, {2, {P1, Q1, NONE}}, {3, {P1, Q1, R1}},  // p 2, q 2
};

namespace {

// Numerators of (p, q, r) from the Gram system of the edges, and its
// determinant's magnitude.
void GramNumerators(const NiPoint3& delta, const Parallelepiped& box, float numer[3], float& det)
{
    const float g00 = Dot(box.edge0, box.edge0);
    const float g01 = Dot(box.edge0, box.edge1);
    const float g02 = Dot(box.edge0, box.edge2);
    const float g11 = Dot(box.edge1, box.edge1);
    const float g12 = Dot(box.edge1, box.edge2);
    const float g22 = Dot(box.edge2, box.edge2);
    const float b0 = Dot(box.edge0, delta);
    const float b1 = Dot(box.edge1, delta);
    const float b2 = Dot(box.edge2, delta);
    // Cofactors of the symmetric matrix.
    const float c00 = g11 * g22 - g12 * g12;
    const float c01 = g02 * g12 - g01 * g22;
    const float c02 = g01 * g12 - g02 * g11;
    const float c11 = g00 * g22 - g02 * g02;
    const float c12 = g01 * g02 - g00 * g12;
    const float c22 = g00 * g11 - g01 * g01;
    float d = g00 * c00 + g01 * c01 + g02 * c02;
    float n0 = c00 * b0 + c01 * b1 + c02 * b2;
    float n1 = c01 * b0 + c11 * b1 + c12 * b2;
    float n2 = c02 * b0 + c12 * b1 + c22 * b2;
    // Flipping the signs together keeps the ratios and lets callers test 0 <= numerator <= det
    // without dividing.
    if (d < 0.0f) {
        d = -d;
        n0 = -n0;
        n1 = -n1;
        n2 = -n2;
    }
    numer[0] = n0;
    numer[1] = n1;
    numer[2] = n2;
    det = d;
}

const NiPoint3& Edge(const Parallelepiped& box, int i)
{
    return i == 0 ? box.edge0 : (i == 1 ? box.edge1 : box.edge2);
}

}  // namespace

float SqrDistPointBox(const NiPoint3& point, const Parallelepiped& box, float& p, float& q, float& r)
{
    float numer[3];
    float det = 0.0f;
    GramNumerators(Sub(point, box.origin), box, numer, det);
    float* out[3] = {&p, &q, &r};
    // A box with next to no volume leaves det too small to divide by, so it returns before the
    // coordinates are classed.
    if (det < 0.00001f) {
        float s = 0.0f, t = 0.0f;
        const float minor = std::fabs(Dot(box.edge1, box.edge1) * Dot(box.edge2, box.edge2) -
                                      Dot(box.edge1, box.edge2) * Dot(box.edge1, box.edge2));
        if (minor <= 0.00001f) {
            const float d = SqrDistPointParallelogram(point, Parallelogram{box.origin, box.edge1, box.edge2}, s, t);
            p = 0.0f;
            q = s;
            r = t;
            return d;
        }
        const float d = SqrDistPointParallelogram(point, Parallelogram{box.origin, box.edge0, box.edge1}, s, t);
        p = s;
        q = t;
        r = 0.0f;
        return d;
    }
    int cls[3];
    for (int i = 0; i < 3; ++i)
        cls[i] = numer[i] < 0.0f ? 0 : (numer[i] <= det ? 1 : 2);
    if (cls[0] == 1 && cls[1] == 1 && cls[2] == 1) {
        const float inverse = 1.0f / det;
        p = numer[0] * inverse;
        q = numer[1] * inverse;
        r = numer[2] * inverse;
        return 0.0f;
    }
    const PointBoxRegion& region = PointBoxRegionTable[9 * cls[0] + 3 * cls[1] + cls[2]];
    float best = FLOAT_MAX;
    for (int f = 0; f < region.faceCount; ++f) {
        const int fixed = region.faces[f].coordinate;
        // a and b are the two coordinates left free on this face, in rising order, so s belongs to
        // a and t to b. For fixed = 1 they are 0 and 2.
        const int a = fixed == 0 ? 1 : 0;
        const int b = fixed == 2 ? 1 : 2;
        NiPoint3 corner = box.origin;
        if (region.faces[f].atOne)
            corner = Add(corner, Edge(box, fixed));
        float s = 0.0f, t = 0.0f;
        const float d = SqrDistPointParallelogram(point, Parallelogram{corner, Edge(box, a), Edge(box, b)}, s, t);
        if (d < best) {
            best = d;
            *out[fixed] = region.faces[f].atOne ? 1.0f : 0.0f;
            *out[a] = s;
            *out[b] = t;
        }
    }
    return best;
}

float SqrDistSegmentBox(const Segment& segment, const Parallelepiped& box, float& segmentParameter, float& p,
                        float& q, float& r)
{
    const NiPoint3 far = Add(box.origin, Add(box.edge0, Add(box.edge1, box.edge2)));
    const NiPoint3 e0 = box.edge0, e1 = box.edge1, e2 = box.edge2;
    // The last three faces start at the far corner with their edges reversed, so the switch turns
    // their parameters round: x = 0.25 on face 3 means p = 0.75. The order here must match the
    // switch cases.
    const Parallelogram faces[6] = {
        {box.origin, e0, e1}, {box.origin, e0, e2}, {box.origin, e1, e2},
        {far, Neg(e0), Neg(e1)}, {far, Neg(e0), Neg(e2)}, {far, Neg(e1), Neg(e2)},
    };
    float best = FLOAT_MAX;
    for (int f = 0; f < 6; ++f) {
        float sr = 0.0f, x = 0.0f, y = 0.0f;
        const float d = SqrDistSegmentParallelogram(segment, faces[f], sr, x, y);
        if (!(d < best))
            continue;
        best = d;
        segmentParameter = sr;
        switch (f) {
        case 0: p = x; q = y; r = 0.0f; break;
        case 1: p = x; q = 0.0f; r = y; break;
        case 2: p = 0.0f; q = x; r = y; break;
        case 3: p = 1.0f - x; q = 1.0f - y; r = 1.0f; break;
        case 4: p = 1.0f - x; q = 1.0f; r = 1.0f - y; break;
        default: p = 1.0f; q = 1.0f - x; r = 1.0f - y; break;
        }
        if (d == 0.0f)
            return 0.0f;
    }
    // No face touched: the segment may still lie inside the box.
    float numer[3];
    float det = 0.0f;
    // A segment that crosses no face of a box with volume is wholly inside or wholly outside, so
    // one of its points is enough for the test.
    GramNumerators(Sub(segment.PointAt(segmentParameter), box.origin), box, numer, det);
    if (numer[0] >= 0.0f && numer[0] <= det && numer[1] >= 0.0f && numer[1] <= det && numer[2] >= 0.0f &&
        numer[2] <= det)
        return 0.0f;
    return best;
}
