// Oriented boxes of box-tree nodes in motion: the swept separating-axis test,
// the first contact's time and point, and the ray test. Axes are used
// unnormalised: the distances and radii along one scale alike.
#include <cmath>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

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

enum class StillAnswer { Apart, Overlap, Undecided };

// Four lanes of floats; lane 3 is kept at 0 so it never separates (0 is
// neither above 0 nor below -0). Each lane's operations are the scalar
// formulas' own, in the same order, so every lane rounds as they do.
typedef float StillLanes __attribute__((vector_size(16)));
typedef int32_t StillMask __attribute__((vector_size(16)));

StillLanes StillAbs(StillLanes v)
{
    return reinterpret_cast<StillLanes>(reinterpret_cast<StillMask>(v) & 0x7fffffff);
}

// The lanes of a comparison's mask that are set, one bit a lane: with SSE
// one instruction rather than a move and an or per lane.
unsigned StillLanesSet(StillMask mask)
{
#if defined(__SSE__)
    return static_cast<unsigned>(_mm_movemask_ps(reinterpret_cast<__m128>(mask)));
#else
    return (mask[0] ? 1u : 0u) | (mask[1] ? 2u : 0u) | (mask[2] ? 4u : 0u) | (mask[3] ? 8u : 0u);
#endif
}

// Lanes rotated by one (j -> j+1) and by two (j -> j+2), lane 3 kept.
StillLanes StillNext(StillLanes v)
{
    return __builtin_shufflevector(v, v, 1, 2, 0, 3);
}
StillLanes StillAfterNext(StillLanes v)
{
    return __builtin_shufflevector(v, v, 2, 0, 1, 3);
}

// A's side of the still test: the components of its three axes, one axis
// a lane (x, y, z), then its extents; lane 3 of each 0.
void StillSideOf(const OrientedBox& A, StillLanes side[4])
{
    const NiPoint3* x = A.m_akAxis;
    side[0] = StillLanes{x[0].x, x[1].x, x[2].x, 0.0f};
    side[1] = StillLanes{x[0].y, x[1].y, x[2].y, 0.0f};
    side[2] = StillLanes{x[0].z, x[1].z, x[2].z, 0.0f};
    side[3] = StillLanes{A.m_afExtent[0], A.m_afExtent[1], A.m_afExtent[2], 0.0f};
}

// The swept test for boxes that do not move against each other (W = 0, T
// finite): with finite axes every projection at time T equals the one at
// time 0 and the six W-axes can never separate, so only the fifteen static
// axes are left, with the same formulas the swept test uses, three axes at
// a time. A cosine that is not finite means an axis that is not either; the
// swept test decides those.
// Inlined into both callers: as a call it spills the lanes.
inline __attribute__((always_inline)) StillAnswer StillBoxesOverlap(const StillLanes side[4], const OrientedBox& A,
                                                                    const OrientedBox& B, const NiPoint3& D)
{
    const NiPoint3* y = B.m_akAxis;
    const StillLanes aX = side[0];
    const StillLanes aY = side[1];
    const StillLanes aZ = side[2];
    const StillLanes bX = {y[0].x, y[1].x, y[2].x, 0.0f};
    const StillLanes bY = {y[0].y, y[1].y, y[2].y, 0.0f};
    const StillLanes bZ = {y[0].z, y[1].z, y[2].z, 0.0f};
    // column[j] holds c[i][j] in lane i, row[i] holds it in lane j: the
    // same products (B's component times A's) moved between lanes.
    StillLanes column[3], absColumn[3];
    for (int j = 0; j < 3; ++j) {
        column[j] = y[j].x * aX + y[j].y * aY + y[j].z * aZ;
        absColumn[j] = StillAbs(column[j]);
    }
    // A sum that is finite has only finite terms.
    const StillLanes sum = column[0] + column[1] + column[2];
    const StillMask finite = (sum - sum) == 0.0f;
    if ((StillLanesSet(finite) & 7u) != 7u)
        return StillAnswer::Undecided;
    const float* a = A.m_afExtent;
    const float* b = B.m_afExtent;
    // A's faces, axis i in lane i: most pairs that part do so here or on
    // B's faces.
    const StillLanes dA = D.x * aX + D.y * aY + D.z * aZ;
    StillLanes R = side[3] + b[0] * absColumn[0] + b[1] * absColumn[1] + b[2] * absColumn[2];
    StillMask apart = (dA > R) | (dA < -R);
    if (StillLanesSet(apart))
        return StillAnswer::Apart;
    const StillLanes zero = {0.0f, 0.0f, 0.0f, 0.0f};
    const StillLanes low = __builtin_shufflevector(column[0], column[1], 0, 4, 1, 5);
    const StillLanes lowLast = __builtin_shufflevector(column[2], zero, 0, 4, 1, 5);
    const StillLanes high = __builtin_shufflevector(column[0], column[1], 2, 6, 3, 7);
    const StillLanes highLast = __builtin_shufflevector(column[2], zero, 2, 6, 3, 7);
    const StillLanes row[3] = {__builtin_shufflevector(low, lowLast, 0, 1, 4, 5),
                               __builtin_shufflevector(low, lowLast, 2, 3, 6, 7),
                               __builtin_shufflevector(high, highLast, 0, 1, 4, 5)};
    const StillLanes absRow[3] = {StillAbs(row[0]), StillAbs(row[1]), StillAbs(row[2])};
    // B's faces, axis j in lane j.
    const StillLanes dB = D.x * bX + D.y * bY + D.z * bZ;
    const StillLanes eB = {b[0], b[1], b[2], 0.0f};
    R = a[0] * absRow[0] + a[1] * absRow[1] + a[2] * absRow[2] + eB;
    apart = (dB > R) | (dB < -R);
    if (StillLanesSet(apart))
        return StillAnswer::Apart;
    // The edges Ai x Bj, j in lane j.
    const StillLanes bNext = StillNext(eB);
    const StillLanes bAfterNext = StillAfterNext(eB);
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        R = a[i1] * absRow[i2] + a[i2] * absRow[i1] + bNext * StillAfterNext(absRow[i]) +
            bAfterNext * StillNext(absRow[i]);
        const StillLanes s = dA[i2] * row[i1] - dA[i1] * row[i2];
        apart |= (s > R) | (s < -R);
    }
    return StillLanesSet(apart) ? StillAnswer::Apart : StillAnswer::Overlap;
}

} // namespace

namespace {

// The swept test on all twenty-one axes; kept out of line so the still
// test's registers are not spent on it.
__attribute__((noinline)) bool SweptBoxesOverlap(const OrientedBox& a, const BoxTree& treeA, const OrientedBox& b,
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

} // namespace

bool OrientedBox::TestMovingOverlap(const OrientedBox& a, const BoxTree& treeA, const OrientedBox& b,
                                    const BoxTree& treeB)
{
    const NiPoint3& vA = treeA.GetVelocity();
    const NiPoint3& vB = treeB.GetVelocity();
    if (vA.x - vB.x == 0.0f && vA.y - vB.y == 0.0f && vA.z - vB.z == 0.0f &&
        std::isfinite(treeA.GetTimeInterval())) {
        StillLanes side[4];
        StillSideOf(a, side);
        const StillAnswer answer = StillBoxesOverlap(side, a, b, Sub(b.m_kCenter, a.m_kCenter));
        if (answer != StillAnswer::Undecided)
            return answer == StillAnswer::Overlap;
    }
    return SweptBoxesOverlap(a, treeA, b, treeB);
}

MovingOverlapProbe::MovingOverlapProbe(const OrientedBox& a, const BoxTree& treeA) : m_pkBox(&a), m_pkTree(&treeA)
{
    static_assert(sizeof m_aafSide == 4 * sizeof(StillLanes), "one set of lanes a row");
    StillLanes side[4];
    StillSideOf(a, side);
    std::memcpy(m_aafSide, side, sizeof m_aafSide);
}

// With AVX where there is one; TestMovingOverlap keeps the plain build, and
// the tests hold the two to each other.
VLTR_AVX_CLONES bool MovingOverlapProbe::Overlaps(const OrientedBox& b, const BoxTree& treeB) const
{
    const OrientedBox& a = *m_pkBox;
    const NiPoint3& vA = m_pkTree->GetVelocity();
    const NiPoint3& vB = treeB.GetVelocity();
    if (vA.x - vB.x == 0.0f && vA.y - vB.y == 0.0f && vA.z - vB.z == 0.0f &&
        std::isfinite(m_pkTree->GetTimeInterval())) {
        StillLanes side[4];
        std::memcpy(side, m_aafSide, sizeof side);
        const StillAnswer answer = StillBoxesOverlap(side, a, b, Sub(b.m_kCenter, a.m_kCenter));
        if (answer != StillAnswer::Undecided)
            return answer == StillAnswer::Overlap;
    }
    return SweptBoxesOverlap(a, *m_pkTree, b, treeB);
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
