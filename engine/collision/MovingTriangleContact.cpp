// Moving triangle contact: edge sweeps against planes and triangles.
#include "MovingTriangleContact.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "BoxTree.h"
#include "VectorOps.h"

using namespace cv;

namespace {

// The same bits: the same results from the same formulas.
bool SameFloat(float a, float b)
{
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

// An edge's ends against a plane: P at time 0 (K) and T (F), Q at time 0
// (G) and T (E), each Dot(n, end) - d.
struct EdgeSides {
    float K, G, F, E;
};

bool SweptEdgeAgainstFrame(const NiPoint3& P, const NiPoint3& Q, const BarycentricFrame& frame, const EdgeSides& sides,
                           const NiPoint3& V, float T, float& best, NiPoint3& point);

} // namespace

void TriangleBarycentric(const NiPoint3& y0, const NiPoint3& y1, const NiPoint3& y2, const NiPoint3& p,
                         float& alpha, float& beta, float& gamma)
{
    BarycentricFrame(y0, y1, y2).Weights(p, alpha, beta, gamma);
}

namespace {

// The plane sweep with the edge's sides worked out by the caller.
bool SweptEdgeAcrossPlane(float T, const NiPoint3& V, const NiPoint3& P, const NiPoint3& Q, float K, float G, float F,
                          float E, float& t0, NiPoint3& point0, float& t1, NiPoint3& point1)
{
    const NiPoint3 PT = AddScaled(P, T, V);
    const NiPoint3 QT = AddScaled(Q, T, V);

    int found = 0;
    float times[2] = {0, 0};
    NiPoint3 points[2];
    auto add = [&](float t, const NiPoint3& p) {
        times[found] = t;
        points[found] = p;
        ++found;
    };
    auto whole = [&](float ta, const NiPoint3& pa, float tb, const NiPoint3& pb) {
        t0 = ta;
        point0 = pa;
        t1 = tb;
        point1 = pb;
        return true;
    };

    // The edge at time 0.
    bool crossedAtZero = false;
    NiPoint3 crossingAtZero;
    if (G * K <= 0.0f) {
        if (G == 0.0f && K == 0.0f)
            return whole(0.0f, P, 0.0f, Q);
        const float s = K / (K - G);
        crossingAtZero = Add(Scale(s, Q), Scale(1.0f - s, P));
        crossedAtZero = true;
        add(0.0f, crossingAtZero);
    }
    // The path of P.
    if (K * F <= 0.0f) {
        if (K == 0.0f && F == 0.0f)
            return whole(0.0f, P, T, PT);
        const float tau = K * T / (K - F);
        add(tau, AddScaled(P, tau, V));
    }
    // The path of Q.
    if (found < 2 && G * E <= 0.0f) {
        if (G == 0.0f && E == 0.0f)
            return whole(0.0f, Q, T, QT);
        const float tau = G * T / (G - E);
        add(tau, AddScaled(Q, tau, V));
    }
    // The edge at time T. Sides that have not changed (an edge still
    // against the plane) cross where they did at time 0.
    if (found < 2 && F * E <= 0.0f) {
        if (F == 0.0f && E == 0.0f)
            return whole(T, PT, T, QT);
        if (crossedAtZero && SameFloat(F, K) && SameFloat(E, G)) {
            add(T, AddScaled(crossingAtZero, T, V));
        } else {
            const float s = F / (F - E);
            add(T, AddScaled(Add(Scale(s, Q), Scale(1.0f - s, P)), T, V));
        }
    }
    if (found == 0)
        return false;
    if (found == 1) {
        times[1] = times[0];
        points[1] = points[0];
    }
    if (times[0] > times[1])
        return whole(times[1], points[1], times[0], points[0]);
    return whole(times[0], points[0], times[1], points[1]);
}

} // namespace

bool SweptEdgeAgainstPlane(float T, const NiPoint3& n, float d, const NiPoint3& V, const NiPoint3& P,
                           const NiPoint3& Q, float& t0, NiPoint3& point0, float& t1, NiPoint3& point1)
{
    const float K = Dot(n, P) - d;
    const float G = Dot(n, Q) - d;
    const float F = Dot(n, AddScaled(P, T, V)) - d;
    const float E = Dot(n, AddScaled(Q, T, V)) - d;
    return SweptEdgeAcrossPlane(T, V, P, Q, K, G, F, E, t0, point0, t1, point1);
}

bool SweptEdgeAgainstTriangle(const NiPoint3& P, const NiPoint3& Q, const NiPoint3* const y[3], const NiPoint3& n,
                              float d, const NiPoint3& V, float T, float& best, NiPoint3& point)
{
    const EdgeSides sides{Dot(n, P) - d, Dot(n, Q) - d, Dot(n, AddScaled(P, T, V)) - d, Dot(n, AddScaled(Q, T, V)) - d};
    return SweptEdgeAgainstFrame(P, Q, BarycentricFrame(*y[0], *y[1], *y[2]), sides, V, T, best, point);
}

namespace {

VLTR_AVX_CLONES bool SweptEdgeAgainstFrame(const NiPoint3& P, const NiPoint3& Q, const BarycentricFrame& frame,
                                           const EdgeSides& sides, const NiPoint3& V, float T, float& best,
                                           NiPoint3& point)
{
    float t0, t1;
    NiPoint3 p0, p1;
    if (!SweptEdgeAcrossPlane(T, V, P, Q, sides.K, sides.G, sides.F, sides.E, t0, p0, t1, p1))
        return false;
    float w0[3], w1[3];
    frame.Weights(p0, w0[0], w0[1], w0[2]);
    if (SameFloat(p1.x, p0.x) && SameFloat(p1.y, p0.y) && SameFloat(p1.z, p0.z)) {
        for (int i = 0; i < 3; ++i)
            w1[i] = w0[i];
    } else {
        frame.Weights(p1, w1[0], w1[1], w1[2]);
    }
    // A degenerate triangle has no weights; unchecked, they would read as
    // inside and report a contact anywhere in its plane.
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(w0[i]) || !std::isfinite(w1[i]))
            return false;
    }
    // Walking from point 0 toward point 1, where the segment enters.
    float s = 0.0f;
    int entering = -1;
    for (int i = 0; i < 3; ++i) {
        if (w0[i] < 0.0f) {
            if (w1[i] < 0.0f)
                return false;
            s = w0[i] / (w0[i] - w1[i]);
            for (int o = 0; o < 3; ++o) {
                if (o != i && w0[o] * (1.0f - s) + w1[o] * s < 0.0f)
                    return false;
            }
            entering = i;
            break;
        }
    }
    if (entering < 0) {
        if (t0 < best) {
            best = t0;
            point = p0;
        }
        return true;
    }
    const float tau = (1.0f - s) * t0 + s * t1;
    if (tau < best) {
        best = tau;
        point = Add(Scale(1.0f - s, p0), Scale(s, p1));
    }
    return true;
}

// Whether the plane sweep can find anything: each of its four crossings
// needs one of these products at or below 0 (a NaN side finds none).
bool EdgeMayCross(const EdgeSides& e)
{
    return e.G * e.K <= 0.0f || e.K * e.F <= 0.0f || e.G * e.E <= 0.0f || e.F * e.E <= 0.0f;
}

} // namespace

namespace {

// The edges of x against the still triangle y, whose plane is n·p = d; its
// barycentric terms are worked out here unless `known` brings them.
VLTR_AVX_CLONES bool EdgesAgainstPlane(const NiPoint3* const x[3], const NiPoint3* const y[3], const NiPoint3& n,
                                       float d, const BarycentricFrame* known, const NiPoint3& V, float T,
                                       float& best, NiPoint3& point)
{
    // Each vertex's sides once, shared by its two edges; most pairs a
    // descent hands over have every edge on one side, and then need no
    // barycentric terms at all.
    float now[3], then[3];
    for (int i = 0; i < 3; ++i) {
        now[i] = Dot(n, *x[i]) - d;
        then[i] = Dot(n, AddScaled(*x[i], T, V)) - d;
    }
    const EdgeSides edges[3] = {{now[0], now[1], then[0], then[1]},
                                {now[0], now[2], then[0], then[2]},
                                {now[1], now[2], then[1], then[2]}};
    const bool may[3] = {EdgeMayCross(edges[0]), EdgeMayCross(edges[1]), EdgeMayCross(edges[2])};
    if (!(may[0] || may[1] || may[2]))
        return false;
    BarycentricFrame made;
    if (!known) {
        made = BarycentricFrame(*y[0], *y[1], *y[2]);
        known = &made;
    }
    const bool a = may[0] && SweptEdgeAgainstFrame(*x[0], *x[1], *known, edges[0], V, T, best, point);
    const bool b = may[1] && SweptEdgeAgainstFrame(*x[0], *x[2], *known, edges[1], V, T, best, point);
    const bool c = may[2] && SweptEdgeAgainstFrame(*x[1], *x[2], *known, edges[2], V, T, best, point);
    return a || b || c;
}

} // namespace

bool TriangleEdgesAgainstTriangle(const NiPoint3* const x[3], const NiPoint3* const y[3], const NiPoint3& V, float T,
                                  float& best, NiPoint3& point)
{
    const NiPoint3 n = Cross(Sub(*y[1], *y[0]), Sub(*y[2], *y[0]));
    return EdgesAgainstPlane(x, y, n, Dot(n, *y[0]), nullptr, V, T, best, point);
}

void TrianglePlane::Fit(const NiPoint3* const y[3])
{
    if (m_bFitted && std::memcmp(&m_akVertex[0], y[0], sizeof(NiPoint3)) == 0 &&
        std::memcmp(&m_akVertex[1], y[1], sizeof(NiPoint3)) == 0 &&
        std::memcmp(&m_akVertex[2], y[2], sizeof(NiPoint3)) == 0)
        return;
    for (int i = 0; i < 3; ++i)
        m_akVertex[i] = *y[i];
    m_kNormal = Cross(Sub(*y[1], *y[0]), Sub(*y[2], *y[0]));
    m_fD = Dot(m_kNormal, *y[0]);
    m_kFrame = BarycentricFrame(*y[0], *y[1], *y[2]);
    m_bFitted = true;
}

bool FindMovingTriangleContact(const BoxTreeLeaf& a, const BoxTreeLeaf& b, float& time, NiPoint3& point,
                               TrianglePlane* planeA)
{
    const NiPoint3& vA = a.m_pkOwner->GetVelocity();
    const NiPoint3& vB = b.m_pkOwner->GetVelocity();
    const float T = a.m_pkOwner->GetTimeInterval();
    float tA = 3.4028235e38f;
    float tB = 3.4028235e38f;
    NiPoint3 pA, pB;
    const bool foundA = TriangleEdgesAgainstTriangle(a.m_apkVertex, b.m_apkVertex, Sub(vA, vB), T, tA, pA);
    bool foundB;
    if (planeA) {
        planeA->Fit(a.m_apkVertex);
        foundB = EdgesAgainstPlane(b.m_apkVertex, a.m_apkVertex, planeA->m_kNormal, planeA->m_fD, &planeA->m_kFrame,
                                   Sub(vB, vA), T, tB, pB);
    } else {
        foundB = TriangleEdgesAgainstTriangle(b.m_apkVertex, a.m_apkVertex, Sub(vB, vA), T, tB, pB);
    }
    if (!foundA && !foundB)
        return false;
    // The points lie in the still triangle's frame at time 0; its own motion
    // places them at the contact time.
    if (!foundA || (foundB && tB < tA)) {
        time = tB;
        point = AddScaled(pB, tB, vA);
    } else {
        time = tA;
        point = AddScaled(pA, tA, vB);
    }
    return true;
}
