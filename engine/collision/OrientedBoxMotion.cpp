// Oriented boxes of box-tree nodes in motion: the swept separating-axis test,
// the first contact's time and point, and the ray test. Axes are used
// unnormalised: the distances and radii along one scale alike.
#include <cmath>

#include "BoxTree.h"
#include "OrientedBox.h"
#include "VectorOps.h"

using namespace cv;

namespace {

float Sign(float x)
{
    return x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f);
}

// What every axis is built from: the boxes' axes and extents, the nine
// cosines, and the centre offset D and relative velocity W on both frames.
struct Pair {
    // Everything at once, or (`lazy`) the offsets alone: the overlap test
    // then fills the rest as its axes need it, since most pairs of a
    // descent part on one of the first axes.
    Pair(const OrientedBox& a, const BoxTree& treeA, const OrientedBox& b, const BoxTree& treeB, bool lazy = false)
        : A(a), B(b), vA(treeA.GetVelocity()), vB(treeB.GetVelocity()), T(treeA.GetTimeInterval())
    {
        D = Sub(b.m_kCenter, a.m_kCenter);
        W = Sub(vB, vA);
        if (lazy)
            return;
        for (int i = 0; i < 3; ++i)
            FillRow(i);
        FillB();
    }
    // The cosines of A's axis i with B's axes, and D and W on A's axis i.
    void FillRow(int i)
    {
        for (int j = 0; j < 3; ++j) {
            c[i][j] = Dot(A.m_akAxis[i], B.m_akAxis[j]);
            absC[i][j] = std::fabs(c[i][j]);
        }
        dA[i] = Dot(D, A.m_akAxis[i]);
        wA[i] = Dot(W, A.m_akAxis[i]);
    }
    // D and W on B's axes.
    void FillB()
    {
        for (int j = 0; j < 3; ++j) {
            dB[j] = Dot(D, B.m_akAxis[j]);
            wB[j] = Dot(W, B.m_akAxis[j]);
        }
    }
    // Whether the boxes stay apart along axis k over the whole interval.
    bool ApartAlong(int k) const
    {
        float R, s0, s1;
        SweptAxis(k, R, s0, s1);
        return (s0 > R && s1 > R) || (s0 < -R && s1 < -R);
    }

    // Axis k of 1..15: the radius sum and the projected centre distance at
    // time 0 and at time T.
    void SweptAxis(int k, float& R, float& s0, float& s1) const
    {
        const float* a = A.m_afExtent;
        const float* b = B.m_afExtent;
        if (k <= 3) {
            const int i = k - 1;
            R = a[i] + b[0] * absC[i][0] + b[1] * absC[i][1] + b[2] * absC[i][2];
            s0 = dA[i];
            s1 = dA[i] + T * wA[i];
        } else if (k <= 6) {
            const int j = k - 4;
            R = a[0] * absC[0][j] + a[1] * absC[1][j] + a[2] * absC[2][j] + b[j];
            s0 = dB[j];
            s1 = dB[j] + T * wB[j];
        } else {
            const int i = (k - 7) / 3, j = (k - 7) % 3;
            const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            R = a[i1] * absC[i2][j] + a[i2] * absC[i1][j] + b[j1] * absC[i][j2] + b[j2] * absC[i][j1];
            s0 = dA[i2] * c[i1][j] - dA[i1] * c[i2][j];
            s1 = (dA[i2] + T * wA[i2]) * c[i1][j] - (dA[i1] + T * wA[i1]) * c[i2][j];
        }
    }

    // The six axes W × Ai and W × Bj, along which the motion leaves the
    // projection unchanged.
    bool SeparatedAcrossVelocity() const
    {
        const float* a = A.m_afExtent;
        const float* b = B.m_afExtent;
        const NiPoint3 U = Cross(W, D);
        for (int i = 0; i < 3; ++i) {
            const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
            const float distance = std::fabs(Dot(U, A.m_akAxis[i]));
            const float rA = a[i1] * std::fabs(wA[i2]) + a[i2] * std::fabs(wA[i1]);
            float rB = 0.0f;
            for (int j = 0; j < 3; ++j)
                rB += b[j] * std::fabs(wA[i2] * c[i1][j] - wA[i1] * c[i2][j]);
            if (distance > rA + rB)
                return true;
        }
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float distance = std::fabs(Dot(U, B.m_akAxis[j]));
            const float rB = b[j1] * std::fabs(wB[j2]) + b[j2] * std::fabs(wB[j1]);
            float rA = 0.0f;
            for (int i = 0; i < 3; ++i)
                rA += a[i] * std::fabs(wB[j2] * c[i][j1] - wB[j1] * c[i][j2]);
            if (distance > rA + rB)
                return true;
        }
        return false;
    }

    const OrientedBox& A;
    const OrientedBox& B;
    // The velocities are read where the trees hold them: a copy costs a
    // stalled load on every test.
    const NiPoint3& vA;
    const NiPoint3& vB;
    NiPoint3 D, W;
    float T;
    float c[3][3], absC[3][3], dA[3], wA[3], dB[3], wB[3];
};

} // namespace

bool OrientedBox::TestMovingOverlap(const OrientedBox& a, const BoxTree& treeA, const OrientedBox& b,
                                    const BoxTree& treeB)
{
    Pair p(a, treeA, b, treeB, true);
    // A's face axes, each needing its own row of cosines only.
    for (int i = 0; i < 3; ++i) {
        p.FillRow(i);
        if (p.ApartAlong(i + 1))
            return false;
    }
    p.FillB();
    // Unrolled, each axis's indices are constants.
#pragma GCC unroll 12
    for (int k = 4; k <= 15; ++k)
        if (p.ApartAlong(k))
            return false;
    return !p.SeparatedAcrossVelocity();
}

bool OrientedBox::FindMovingContact(const OrientedBox& a, const BoxTree& treeA, const OrientedBox& b,
                                    const BoxTree& treeB, float& time, NiPoint3& point, int32_t* code)
{
    const Pair p(a, treeA, b, treeB);
    float tFirst = 0.0f;
    float side = 0.0f;
    int k0 = 0;
    for (int k = 1; k <= 15; ++k) {
        float R, s0, s1;
        p.SweptAxis(k, R, s0, s1);
        if (s0 > R) {
            if (s1 > R)
                return false;
            const float t = p.T * (R - s0) / (s1 - s0);
            if (t > tFirst) {
                tFirst = t;
                side = 1.0f;
                k0 = k;
            }
        } else if (s0 < -R) {
            if (s1 < -R)
                return false;
            const float t = p.T * (-R - s0) / (s1 - s0);
            if (t > tFirst) {
                tFirst = t;
                side = -1.0f;
                k0 = k;
            }
        }
    }
    time = tFirst;
    if (code)
        *code = k0;
    const NiPoint3 centerA = AddScaled(a.m_kCenter, tFirst, p.vA);
    const NiPoint3 centerB = AddScaled(b.m_kCenter, tFirst, p.vB);
    if (k0 == 0) {
        // Touching already at time 0: no axis names a feature.
        point = Scale(0.5f, Add(a.m_kCenter, b.m_kCenter));
    } else if (k0 <= 3) {
        // A face of A: B's vertex nearest to A.
        const int i = k0 - 1;
        NiPoint3 q = centerB;
        for (int j = 0; j < 3; ++j)
            q = AddScaled(q, -side * Sign(p.c[i][j]) * b.m_afExtent[j], b.m_akAxis[j]);
        point = q;
    } else if (k0 <= 6) {
        // A face of B: A's vertex nearest to B.
        const int j = k0 - 4;
        NiPoint3 q = centerA;
        for (int i = 0; i < 3; ++i)
            q = AddScaled(q, side * Sign(p.c[i][j]) * a.m_afExtent[i], a.m_akAxis[i]);
        point = q;
    } else {
        // An edge of each: the point on A's edge nearest to B's.
        const int i = (k0 - 7) / 3, j = (k0 - 7) % 3;
        const NiPoint3 L = Cross(a.m_akAxis[i], b.m_akAxis[j]);
        NiPoint3 P = centerA;
        NiPoint3 Q = centerB;
        for (int k = 0; k < 3; ++k) {
            if (k != i)
                P = AddScaled(P, side * Sign(Dot(L, a.m_akAxis[k])) * a.m_afExtent[k], a.m_akAxis[k]);
            if (k != j)
                Q = AddScaled(Q, -side * Sign(Dot(L, b.m_akAxis[k])) * b.m_afExtent[k], b.m_akAxis[k]);
        }
        const float cij = p.c[i][j];
        const float denominator = 1.0f - cij * cij;
        float y = 0.0f;
        if (std::fabs(denominator) > 0.000001f) {
            const NiPoint3 d = Sub(Q, P);
            y = (Dot(d, a.m_akAxis[i]) - cij * Dot(d, b.m_akAxis[j])) / denominator;
        }
        point = AddScaled(P, y, a.m_akAxis[i]);
    }
    return true;
}

bool OrientedBox::IntersectsRay(const OrientedBox& box, const NiPoint3& origin, const NiPoint3& direction)
{
    float tNear = -3.4028235e38f;
    float tFar = 3.4028235e38f;
    const NiPoint3 delta = Sub(box.m_kCenter, origin);
    for (int i = 0; i < 3; ++i) {
        const float e = std::fabs(box.m_afExtent[i]);
        const float p = Dot(delta, box.m_akAxis[i]);
        const float q = Dot(direction, box.m_akAxis[i]);
        if (std::fabs(q) > 1e-7f) {
            float t1 = (p + e) / q;
            float t2 = (p - e) / q;
            if (t1 > t2) {
                const float swap = t1;
                t1 = t2;
                t2 = swap;
            }
            if (t1 > tNear)
                tNear = t1;
            if (t2 < tFar)
                tFar = t2;
            if (tNear > tFar || tFar < 0.0f)
                return false;
        } else if (std::fabs(p) > e) {
            return false;
        }
    }
    return true;
}
