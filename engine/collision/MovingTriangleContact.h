// The earliest contact of two box-tree leaves' triangles moving with their
// trees: each triangle's edges swept against the other's plane, in the
// other's rest frame, both ways round.
#pragma once

#include "NiPoint3.h"
#include "VectorOps.h"

class BoxTreeLeaf;

// The terms of a triangle's barycentric weights that do not depend on the
// point: worked out once per triangle, not once per point.
struct BarycentricFrame {
    BarycentricFrame() = default;
    BarycentricFrame(const NiPoint3& y0, const NiPoint3& y1, const NiPoint3& y2)
        : m_kY2(y2), m_kE0(cv::Sub(y0, y2)), m_kE1(cv::Sub(y1, y2))
    {
        m_fA = cv::Dot(m_kE1, m_kE1);
        m_fB = cv::Dot(m_kE0, m_kE0);
        m_fC = cv::Dot(m_kE0, m_kE1);
        m_fK = 1.0f / (m_fA * m_fB - m_fC * m_fC);
    }
    void Weights(const NiPoint3& p, float& alpha, float& beta, float& gamma) const
    {
        const NiPoint3 q = cv::Sub(p, m_kY2);
        const float f = cv::Dot(m_kE0, q);
        const float g = cv::Dot(m_kE1, q);
        alpha = m_fK * (m_fA * f - m_fC * g);
        beta = m_fK * (m_fB * g - m_fC * f);
        gamma = 1.0f - alpha - beta;
    }
    NiPoint3 m_kY2, m_kE0, m_kE1;
    float m_fA = 0.0f, m_fB = 0.0f, m_fC = 0.0f, m_fK = 0.0f;
};

// A still triangle's plane (n·p = d, n the cross of its edges from vertex
// 0) and barycentric terms, kept for the contacts of many triangles with it
// (a leaf against the leaves of another tree).
struct TrianglePlane {
    // Worked out afresh unless the vertices still hold, bit for bit, the
    // values it was last worked out from.
    void Fit(const NiPoint3* const y[3]);

    bool m_bFitted = false;
    NiPoint3 m_akVertex[3];
    NiPoint3 m_kNormal;
    float m_fD = 0.0f;
    BarycentricFrame m_kFrame;
};

// Weights (alpha, beta, gamma) of p on y0, y1, y2; not finite for a
// degenerate triangle.
void TriangleBarycentric(const NiPoint3& y0, const NiPoint3& y1, const NiPoint3& y2, const NiPoint3& p,
                         float& alpha, float& beta, float& gamma);

// The edge PQ moving by V·t over [0, T] against the plane n·x = d: the first
// two crossings of the swept quadrilateral's boundary, earlier first.
bool SweptEdgeAgainstPlane(float T, const NiPoint3& n, float d, const NiPoint3& V, const NiPoint3& P,
                           const NiPoint3& Q, float& t0, NiPoint3& point0, float& t1, NiPoint3& point1);

// Where the edge's plane crossing first enters triangle y; lowers `best` and
// moves `point` for an earlier time. A degenerate triangle is never entered.
bool SweptEdgeAgainstTriangle(const NiPoint3& P, const NiPoint3& Q, const NiPoint3* const y[3], const NiPoint3& n,
                              float d, const NiPoint3& V, float T, float& best, NiPoint3& point);

// The three edges of x (x0x1, x0x2, x1x2) against the still triangle y.
bool TriangleEdgesAgainstTriangle(const NiPoint3* const x[3], const NiPoint3* const y[3], const NiPoint3& V, float T,
                                  float& best, NiPoint3& point);

// Time (within the first leaf's tree's interval) and world point of the
// first contact; false when there is none. With `planeA`, a's plane and
// terms come from it (fitted to a first).
bool FindMovingTriangleContact(const BoxTreeLeaf& a, const BoxTreeLeaf& b, float& time, NiPoint3& point,
                               TrianglePlane* planeA = nullptr);
