// Box against a moving triangle: the thirteen-axis overlap test and the
// one-pass find of the latest entry time over the same axes.
#include <cmath>

#include "BoxAxes.h"
#include "BoxVolume.h"
#include "PairTests.h"
#include "VectorOps.h"

using namespace cv;

namespace {

// Compares the projections of a box and a moving triangle on a series of candidate axes, numbered
// from row 1. TestBoxTriangle asks only whether some row keeps the pair apart. FindBoxTriangle
// walks the rows itself and takes the triangle's interval, and the feature at each end of it, from
// TriangleExtremes. The row, side and feature behind the latest entry then decide how the contact
// point is built.
float Sign(float v)
{
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

struct Extremes {
    float lo, hi;
    int loFeature, hiFeature;
};

// Row 1 keeps lo = hi = p, because the vertices share one value along the triangle's normal. Rows
// 2 to 4 order p, p + e and p + f, and the feature is the vertex index: p = 1, e = 2, f = -3 gives
// -2 (vertex 2) to 3 (vertex 1). From row 5 on, feature 1 means the second projected value, not
// vertex 1.
Extremes TriangleExtremes(const BoxTriangleRow& r, int row)
{
    Extremes x{r.p, r.p, 0, 0};
    if (row >= 2 && row <= 4) {
        const float e = r.e, f = r.f, p = r.p;
        if (e > 0.0f) {
            if (f >= 0.0f) {
                x.lo = p;
                x.loFeature = 0;
            } else {
                x.lo = p + f;
                x.loFeature = 2;
            }
            if (f < e) {
                x.hi = p + e;
                x.hiFeature = 1;
            } else {
                x.hi = p + f;
                x.hiFeature = 2;
            }
        } else {
            if (f > e) {
                x.lo = p + e;
                x.loFeature = 1;
            } else {
                x.lo = p + f;
                x.loFeature = 2;
            }
            if (f > 0.0f) {
                x.hi = p + f;
                x.hiFeature = 2;
            } else {
                x.hi = p;
                x.hiFeature = 0;
            }
        }
    } else if (row >= 5) {
        // The second projected value: P2 for E0, P1 for E1, P1 and P2 for E2.
        const float o = ((row - 5) % 3 == 0) ? r.f : r.e;
        if (o < 0.0f) {
            x.lo = r.p + o;
            x.loFeature = 1;
        } else {
            x.lo = r.p;
            x.loFeature = 0;
        }
        if (o > 0.0f) {
            x.hi = r.p + o;
            x.hiFeature = 1;
        } else {
            x.hi = r.p;
            x.hiFeature = 0;
        }
    }
    return x;
}

}  // namespace

VLTR_TRIANGLE_TEST(TestBoxTriangle)
{
    const BoxTriangleFrame frame(static_cast<const BoxVolume&>(volume).m_kBox, velocity, p0, p1, p2,
                                 triangleVelocity);
    // Row 0 means that no axis separates the pair.
    return BoxTriangleSeparatingRow(frame, dt) == 0;
}

VLTR_TRIANGLE_FIND(FindBoxTriangle)
{
    const OrientedBox& box = static_cast<const BoxVolume&>(volume).m_kBox;
    const BoxTriangleFrame frame(box, velocity, p0, p1, p2, triangleVelocity);
    time = 0.0f;
    int axis = 0;
    float side = 0.0f;
    int feature = 0;
    for (int row = 1; row <= BOX_TRIANGLE_ROWS; ++row) {
        const BoxTriangleRow r = BoxTriangleRowValues(frame, row);
        const Extremes x = TriangleExtremes(r, row);
        const float move = r.speed * dt;
        // With lo = 5, radius = 2, speed = -6 and dt = 1 the gap closes, and entry is (2 - 5) / -6
        // = 0.5. A zero speed leaves the gap open and returns before the division.
        if (x.lo > r.radius) {
            if (x.lo + move > r.radius)
                return false;
            const float entry = (r.radius - x.lo) / r.speed;
            // On a tie the earlier row stays, so the face normal wins over an edge axis.
            if (entry > time) {
                time = entry;
                axis = row;
                side = 1.0f;
                feature = x.loFeature;
            }
        } else if (x.hi < -r.radius) {
            if (x.hi + move < -r.radius)
                return false;
            const float entry = (x.hi + r.radius) * (-1.0f / r.speed);
            if (entry > time) {
                time = entry;
                axis = row;
                side = -1.0f;
                feature = x.hiFeature;
            }
        }
    }

    const NiPoint3* A = box.m_akAxis;
    const float* a = box.m_afExtent;
    const NiPoint3 centre = AddScaled(box.m_kCenter, time, velocity);
    // Axis 0 means no row was apart at the start, so the point is midway between the box centre
    // and the triangle's centroid.
    if (axis == 0) {
        point = Scale(0.5f, Add(box.m_kCenter, Scale(0.33333334f, Add(p0, Add(p1, p2)))));
    } else if (axis == 1) {
        NiPoint3 p = centre;
        // Sign is 0 for an axis perpendicular to N, which puts the point mid-edge or mid-face when
        // the box lies flat to the triangle.
        for (int k = 0; k < 3; ++k)
            p = AddScaled(p, side * a[k] * Sign(Dot(frame.N, A[k])), A[k]);
        point = p;
    } else if (axis <= 4) {
        const NiPoint3& vertex = feature == 0 ? p0 : (feature == 1 ? p1 : p2);
        point = AddScaled(vertex, time, triangleVelocity);
    } else {
        // Row 9 gives i = 1 and j = 1, box axis 1 against E1.
        const int i = (axis - 5) / 3;
        const int j = (axis - 5) % 3;
        const int k = (i + 1) % 3, m = (i + 2) % 3;
        const NiPoint3 edge = j == 0 ? frame.E0 : (j == 1 ? frame.E1 : Sub(frame.E1, frame.E0));
        const NiPoint3 L = BoxTriangleRowAxis(frame, axis);
        // The box edge along Ai that faces the triangle: side·a·sgn(A·L) on
        // each other axis, that is on Ak through Am·Ej and on Am through Ak·Ej.
        float s[3] = {0.0f, 0.0f, 0.0f};
        s[k] = -side * a[k] * Sign(Dot(A[m], edge));
        s[m] = side * a[m] * Sign(Dot(A[k], edge));
        const NiPoint3 q = Cross(AddScaled(frame.D, time, frame.W), edge);
        const int first = k < m ? k : m;
        const int second = k < m ? m : k;
        float num = Dot(q, L) - s[first] * Dot(Cross(A[first], edge), L) - s[second] * Dot(Cross(A[second], edge), L);
        // Feature 1 moves the edge line to the triangle's other projected vertex, which changes q
        // by plus or minus N.
        if (feature == 1)
            num += j == 0 ? -Dot(frame.N, L) : Dot(frame.N, L);
        // Crossing with the edge removes the unknown position along it, leaving one equation for
        // the distance along Ai.
        s[i] = num / Dot(L, L);
        NiPoint3 p = centre;
        for (int n = 0; n < 3; ++n)
            p = AddScaled(p, s[n], A[n]);
        point = p;
    }

    if (computeNormals) {
        triangleNormal = Unit(frame.N);
        volumeNormal = Neg(triangleNormal);
    }
    return true;
}
