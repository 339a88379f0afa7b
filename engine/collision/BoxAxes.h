// The separating-axis rows of the box pairs: 21 rows for two boxes (15 swept
// over the step, 6 built from the relative velocity) and 13 for a box and a
// triangle. No axis is normalised; the cross-axis rows take each box's axes
// as orthonormal and right-handed.
#pragma once

#include "OrientedBox.h"

// Two boxes A and B: relative velocity V = vB - vA, centre offsets D at the
// start and DT = D + dt·V at the end, cij = Ai·Bj.
struct BoxBoxFrame {
    BoxBoxFrame(float dt, const OrientedBox& a, const NiPoint3& velocityA, const OrientedBox& b,
                const NiPoint3& velocityB);

    const OrientedBox& A;
    const OrientedBox& B;
    NiPoint3 V, D, DT, U;  // U = V × D
    float c[3][3], absC[3][3];
    float aD[3], aDT[3], bD[3], bDT[3];  // Ai·D, Ai·DT, Bj·D, Bj·DT
    float vA[3], vB[3];  // V·Ai, V·Bj
};

struct BoxBoxRow {
    float start;  // the centre term with D (rows 16-21: U·X)
    float end;  // with DT (rows 16-21: the same)
    float radius;
};

constexpr int BOX_BOX_SWEPT_ROWS = 15;
constexpr int BOX_BOX_ROWS = 21;

// Row 1..21 in the order tried.
BoxBoxRow BoxBoxRowValues(const BoxBoxFrame& frame, int row);
// The first row that separates the boxes over the whole step, 0 for none.
int BoxBoxSeparatingRow(const BoxBoxFrame& frame);

// A box and a triangle P0, P1, P2: W = vTriangle - vBox, E0 = P1 - P0,
// E1 = P2 - P0, E2 = E1 - E0, N = E0 × E1, D = P0 - C.
struct BoxTriangleFrame {
    BoxTriangleFrame(const OrientedBox& box, const NiPoint3& boxVelocity, const NiPoint3& p0, const NiPoint3& p1,
                     const NiPoint3& p2, const NiPoint3& triangleVelocity);

    const OrientedBox& box;
    NiPoint3 W, E0, E1, E2, N, D;
};

struct BoxTriangleRow {
    float p;  // P0 on the axis
    float e;  // P1 - P0
    float f;  // P2 - P0
    float radius;
    float speed;  // W on the axis
};

constexpr int BOX_TRIANGLE_ROWS = 13;

// Row 1 (N), 2-4 (A0, A1, A2), 5-13 (Ai × Ej, j running fastest).
BoxTriangleRow BoxTriangleRowValues(const BoxTriangleFrame& frame, int row);
// The axis of a row, built for the contact point and for checks.
NiPoint3 BoxTriangleRowAxis(const BoxTriangleFrame& frame, int row);
// The first row that separates over the whole step, 0 for none.
int BoxTriangleSeparatingRow(const BoxTriangleFrame& frame, float dt);
