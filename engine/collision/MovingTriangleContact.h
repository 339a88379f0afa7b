// The earliest contact of two box-tree leaves' triangles moving with their
// trees: each triangle's edges swept against the other's plane, in the
// other's rest frame, both ways round.
#pragma once

#include "NiPoint3.h"

class BoxTreeLeaf;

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
// first contact; false when there is none.
bool FindMovingTriangleContact(const BoxTreeLeaf& a, const BoxTreeLeaf& b, float& time, NiPoint3& point);
