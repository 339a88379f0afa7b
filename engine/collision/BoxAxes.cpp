// The separating-axis rows of the box-box and box-triangle tests.
#include "BoxAxes.h"

#include <cmath>

#include "VectorOps.h"

using namespace cv;

// Projects two moving boxes, or a moving box and a moving triangle, onto candidate axes to find
// one that keeps them apart for a whole step. A frame is built once per pair and holds the shared
// vectors, plus the dot products for two boxes; the row functions turn a row number into an offset
// and a radius from it, and the separating functions walk the rows in order and stop at the first
// that separates. Frames keep references to their boxes, so the boxes must outlive them.
BoxBoxFrame::BoxBoxFrame(float dt, const OrientedBox& a, const NiPoint3& velocityA, const OrientedBox& b,
                         const NiPoint3& velocityB)
    : A(a), B(b)
{
    V = Sub(velocityB, velocityA);
    D = Sub(b.m_kCenter, a.m_kCenter);
    DT = Add(D, Scale(dt, V));
    U = Cross(V, D);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            c[i][j] = Dot(a.m_akAxis[i], b.m_akAxis[j]);
            absC[i][j] = std::fabs(c[i][j]);
        }
        aD[i] = Dot(a.m_akAxis[i], D);
        aDT[i] = Dot(a.m_akAxis[i], DT);
        bD[i] = Dot(b.m_akAxis[i], D);
        bDT[i] = Dot(b.m_akAxis[i], DT);
        vA[i] = Dot(V, a.m_akAxis[i]);
        vB[i] = Dot(V, b.m_akAxis[i]);
    }
}

BoxBoxRow BoxBoxRowValues(const BoxBoxFrame& f, int row)
{
    const float* a = f.A.m_afExtent;
    const float* b = f.B.m_afExtent;
    // A row outside 1..21 keeps these zeros, which never separate because the comparisons are
    // strict.
    BoxBoxRow out{0.0f, 0.0f, 0.0f};
    if (row >= 1 && row <= 3) {
        const int i = row - 1;
        out.start = f.aD[i];
        out.end = f.aDT[i];
        // A box reaches along an axis by its extents times the absolute cosines. Two aligned cubes
        // of extent 1 give radius 1 + 1 = 2, so centres 3 apart on this axis are separated.
        out.radius = a[i] + b[0] * f.absC[i][0] + b[1] * f.absC[i][1] + b[2] * f.absC[i][2];
    } else if (row >= 4 && row <= 6) {
        const int j = row - 4;
        out.start = f.bD[j];
        out.end = f.bDT[j];
        out.radius = b[j] + a[0] * f.absC[0][j] + a[1] * f.absC[1][j] + a[2] * f.absC[2][j];
    } else if (row >= 7 && row <= 15) {
        // Ai × Bj with i1, i2 (and j1, j2) the other axes in cyclic order.
        const int i = (row - 7) / 3;
        const int j = (row - 7) % 3;
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
        // Ai × Bj equals c[i1][j]·Ai2 - c[i2][j]·Ai1, so the stored products suffice and no cross
        // product is built. Row 12 gives i = 1, j = 2, i1 = 2, i2 = 0. For parallel edges offset
        // and radius both vanish, and the row does not separate.
        out.start = f.aD[i2] * f.c[i1][j] - f.aD[i1] * f.c[i2][j];
        out.end = f.aDT[i2] * f.c[i1][j] - f.aDT[i1] * f.c[i2][j];
        out.radius = a[i1] * f.absC[i2][j] + a[i2] * f.absC[i1][j] + b[j1] * f.absC[i][j2] + b[j2] * f.absC[i][j1];
    } else if (row >= 16 && row <= 18) {
        // V × Ai: the other two A axes give V's components, B's through the
        // cross terms.
        const int i = row - 16;
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        // The axis is perpendicular to V, so moving by dt·V does not change the offset and start
        // equals end. U·Ai has the opposite sign to D·(V × Ai), which does not matter because the
        // caller compares its absolute value.
        out.start = out.end = Dot(f.U, f.A.m_akAxis[i]);
        out.radius = a[i1] * std::fabs(f.vA[i2]) + a[i2] * std::fabs(f.vA[i1]);
        for (int j = 0; j < 3; ++j)
            out.radius += b[j] * std::fabs(f.vA[i2] * f.c[i1][j] - f.vA[i1] * f.c[i2][j]);
    } else if (row >= 19 && row <= 21) {
        const int j = row - 19;
        const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
        out.start = out.end = Dot(f.U, f.B.m_akAxis[j]);
        out.radius = b[j1] * std::fabs(f.vB[j2]) + b[j2] * std::fabs(f.vB[j1]);
        for (int i = 0; i < 3; ++i)
            out.radius += a[i] * std::fabs(f.vB[j2] * f.c[i][j1] - f.vB[j1] * f.c[i][j2]);
    }
    return out;
}

int BoxBoxSeparatingRow(const BoxBoxFrame& frame)
{
    for (int row = 1; row <= BOX_BOX_SWEPT_ROWS; ++row) {
        const BoxBoxRow r = BoxBoxRowValues(frame, row);
        // The offset changes linearly, so being beyond the radius on the same side at both ends
        // means being beyond it throughout. With radius 2, going from 3 to -3 does not separate,
        // since the boxes pass through each other on this axis.
        if ((r.start > r.radius && r.end > r.radius) || (r.start < -r.radius && r.end < -r.radius))
            return row;
    }
    for (int row = BOX_BOX_SWEPT_ROWS + 1; row <= BOX_BOX_ROWS; ++row) {
        const BoxBoxRow r = BoxBoxRowValues(frame, row);
        if (std::fabs(r.start) > r.radius)
            return row;
    }
    return 0;
}

BoxTriangleFrame::BoxTriangleFrame(const OrientedBox& b, const NiPoint3& boxVelocity, const NiPoint3& p0,
                                   const NiPoint3& p1, const NiPoint3& p2, const NiPoint3& triangleVelocity)
    : box(b)
{
    W = Sub(triangleVelocity, boxVelocity);
    E0 = Sub(p1, p0);
    E1 = Sub(p2, p0);
    E2 = Sub(E1, E0);
    N = Cross(E0, E1);
    D = Sub(p0, b.m_kCenter);
}

BoxTriangleRow BoxTriangleRowValues(const BoxTriangleFrame& f, int row)
{
    const NiPoint3* A = f.box.m_akAxis;
    const float* a = f.box.m_afExtent;
    BoxTriangleRow out{0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    if (row == 1) {
        // The three corners project to the same value on the normal, so e and f stay 0.
        out.p = Dot(f.N, f.D);
        out.radius = a[0] * std::fabs(Dot(f.N, A[0])) + a[1] * std::fabs(Dot(f.N, A[1])) +
                     a[2] * std::fabs(Dot(f.N, A[2]));
        out.speed = Dot(f.N, f.W);
    } else if (row >= 2 && row <= 4) {
        const int k = row - 2;
        out.p = Dot(A[k], f.D);
        out.e = Dot(A[k], f.E0);
        out.f = Dot(A[k], f.E1);
        out.radius = a[k];
        out.speed = Dot(A[k], f.W);
    } else if (row >= 5 && row <= 13) {
        const int i = (row - 5) / 3;
        const int j = (row - 5) % 3;
        const int k = (i + 1) % 3, m = (i + 2) % 3;
        // The triple product gives the corner offsets without more cross products: (Ai × E0)·E1 is
        // Ai·N, and swapping the edges flips the sign.
        const float nA = Dot(f.N, A[i]);
        const NiPoint3 axisE0 = Cross(A[i], f.E0);
        const NiPoint3 axisE1 = Cross(A[i], f.E1);
        // Ak·E2 and the speed on Ai × E2 come from the other two edges.
        const float kE0 = Dot(A[k], f.E0), kE1 = Dot(A[k], f.E1);
        const float mE0 = Dot(A[m], f.E0), mE1 = Dot(A[m], f.E1);
        float kE = 0.0f, mE = 0.0f;
        if (j == 0) {
            out.p = Dot(axisE0, f.D);
            out.e = 0.0f;
            out.f = nA;
            out.speed = Dot(axisE0, f.W);
            kE = kE0;
            mE = mE0;
        } else if (j == 1) {
            out.p = Dot(axisE1, f.D);
            out.e = -nA;
            out.f = 0.0f;
            out.speed = Dot(axisE1, f.W);
            kE = kE1;
            mE = mE1;
        } else {
            out.p = Dot(axisE1, f.D) - Dot(axisE0, f.D);
            out.e = -nA;
            out.f = -nA;
            out.speed = Dot(axisE1, f.W) - Dot(axisE0, f.W);
            kE = kE1 - kE0;
            mE = mE1 - mE0;
        }
        // Ai is perpendicular to the row's axis and adds nothing. The other two box axes swap
        // roles: Ak contributes through the edge's Am component, and Am through its Ak component.
        out.radius = a[k] * std::fabs(mE) + a[m] * std::fabs(kE);
    }
    return out;
}

NiPoint3 BoxTriangleRowAxis(const BoxTriangleFrame& f, int row)
{
    if (row == 1)
        return f.N;
    if (row >= 2 && row <= 4)
        return f.box.m_akAxis[row - 2];
    // The row must lie in 5..13 here, because the indices are not checked.
    const int i = (row - 5) / 3;
    const int j = (row - 5) % 3;
    const NiPoint3& edge = j == 0 ? f.E0 : (j == 1 ? f.E1 : f.E2);
    return Cross(f.box.m_akAxis[i], edge);
}

int BoxTriangleSeparatingRow(const BoxTriangleFrame& frame, float dt)
{
    for (int row = 1; row <= BOX_TRIANGLE_ROWS; ++row) {
        const BoxTriangleRow r = BoxTriangleRowValues(frame, row);
        // The 0 stands for P0 itself, so lo and hi span the three corners. With p = 3, e = -1 and
        // f = 2 the span is 2..5; against radius 1.5 and a move of -0.4 the low end goes from 2 to
        // 1.6, so the row separates.
        const float lo = r.p + std::fmin(0.0f, std::fmin(r.e, r.f));
        const float hi = r.p + std::fmax(0.0f, std::fmax(r.e, r.f));
        const float move = r.speed * dt;
        if ((lo > r.radius && lo + move > r.radius) || (hi < -r.radius && hi + move < -r.radius))
            return row;
    }
    return 0;
}
