// The separating-axis rows, row by row: each row's centre term and radius
// are the projections on its axis, for boxes in any orientation.
#include <gtest/gtest.h>

#include <cmath>

#include "BoxAxes.h"
#include "CollisionTestSupport.h"

namespace {

// Returns the product by value, so that it can be used inside an expression.
NiPoint3 Cross(const NiPoint3& a, const NiPoint3& b)
{
    NiPoint3 out;
    a.CrossProduct(out, b);
    return out;
}

// The fitted axes may form a left-handed set. Replacing the third by the cross product of the
// first two can at most flip its sign, so the extents still fit.
OrientedBox RandomOrientedBox()
{
    NiPoint3 points[8];
    for (NiPoint3& p : points)
        p = RandomPoint(2.0f);
    OrientedBox box;
    box.FromPoints(8, points);
    // Right-handed, as the cross rows assume.
    box.m_akAxis[2] = Cross(box.m_akAxis[0], box.m_akAxis[1]);
    return box;
}

// Half the length of the box's shadow on the axis: the sum of each extent times |axis · box axis|.
// The axis need not be of unit length; a box with extents of 1 has radius 2 on (1, 1, 0).
float BoxRadius(const OrientedBox& box, const NiPoint3& axis)
{
    float r = 0.0f;
    for (int i = 0; i < 3; ++i)
        r += box.m_afExtent[i] * std::fabs(axis.Dot(box.m_akAxis[i]));
    return r;
}

// Rows count from 1: 1 to 3 are A's axes, 4 to 6 B's, 7 to 15 the cross products of the two, 16 to
// 18 V with A's axes, and the rest V with B's. Row 12 gives 5 / 3 = 1 and 5 % 3 = 2, so it is A1 ×
// B2.
NiPoint3 BoxBoxAxis(const BoxBoxFrame& f, int row)
{
    if (row <= 3)
        return f.A.m_akAxis[row - 1];
    if (row <= 6)
        return f.B.m_akAxis[row - 4];
    if (row <= 15)
        return Cross(f.A.m_akAxis[(row - 7) / 3], f.B.m_akAxis[(row - 7) % 3]);
    if (row <= 18)
        return Cross(f.V, f.A.m_akAxis[row - 16]);
    return Cross(f.V, f.B.m_akAxis[row - 19]);
}

}  // namespace

TEST(BoxAxisRows, BoxBoxRowsAreProjectionsOnTheirAxes)
{
    crt::srand(2024);
    for (int n = 0; n < 40; ++n) {
        const OrientedBox a = RandomOrientedBox();
        OrientedBox b = RandomOrientedBox();
        b.m_kCenter = RandomPoint(4.0f);
        const NiPoint3 va = RandomPoint(3.0f);
        const NiPoint3 vb = RandomPoint(3.0f);
        const BoxBoxFrame frame(0.75f, a, va, b, vb);
        for (int row = 1; row <= BOX_BOX_ROWS; ++row) {
            const NiPoint3 axis = BoxBoxAxis(frame, row);
            const BoxBoxRow r = BoxBoxRowValues(frame, row);
            // Axes built from V are not unit vectors, and rounding error grows with their length,
            // so the allowance grows too.
            const float scale = 1e-4f * (1.0f + axis.Length() * 30.0f);
            EXPECT_NEAR(r.radius, BoxRadius(a, axis) + BoxRadius(b, axis), scale) << n << " row " << row;
            // Only these rows have a separate value at the end of the interval. An axis V × X is
            // perpendicular to the relative velocity, so the projection on it stays the same
            // throughout.
            if (row <= BOX_BOX_SWEPT_ROWS) {
                EXPECT_NEAR(r.start, axis.Dot(frame.D), scale) << n << " row " << row;
                EXPECT_NEAR(r.end, axis.Dot(frame.DT), scale) << n << " row " << row;
            } else {
                // U·X = (V × D)·X = -(V × X)·D.
                EXPECT_NEAR(r.start, -axis.Dot(frame.D), scale * 10.0f) << n << " row " << row;
            }
        }
    }
}

TEST(BoxAxisRows, BoxTriangleRowsAreProjectionsOnTheirAxes)
{
    crt::srand(77);
    for (int n = 0; n < 40; ++n) {
        const OrientedBox box = RandomOrientedBox();
        const NiPoint3 p0 = RandomPoint(3.0f), p1 = RandomPoint(3.0f), p2 = RandomPoint(3.0f);
        const NiPoint3 vb = RandomPoint(2.0f), vt = RandomPoint(2.0f);
        const BoxTriangleFrame frame(box, vb, p0, p1, p2, vt);
        for (int row = 1; row <= BOX_TRIANGLE_ROWS; ++row) {
            // The axis comes from the code under test here, so this checks that the row values
            // agree with that axis, not that the axis itself is the right one.
            const NiPoint3 axis = BoxTriangleRowAxis(frame, row);
            const BoxTriangleRow r = BoxTriangleRowValues(frame, row);
            const float scale = 1e-4f * (1.0f + axis.Length() * 30.0f);
            EXPECT_NEAR(r.p, axis.Dot(frame.D), scale) << n << " row " << row;
            EXPECT_NEAR(r.e, axis.Dot(frame.E0), scale) << n << " row " << row;
            EXPECT_NEAR(r.f, axis.Dot(frame.E1), scale) << n << " row " << row;
            // The radius covers the box alone; the triangle's extent on the axis is carried by p,
            // e and f.
            EXPECT_NEAR(r.radius, BoxRadius(box, axis), scale) << n << " row " << row;
            EXPECT_NEAR(r.speed, axis.Dot(frame.W), scale) << n << " row " << row;
        }
    }
}

TEST(BoxAxisRows, FirstSeparatingRow)
{
    const OrientedBox unit;
    const float h = 1.0f / std::sqrt(2.0f);
    OrientedBox turned;  // turned 45 degrees about z
    turned.m_akAxis[0] = NiPoint3(h, h, 0);
    turned.m_akAxis[1] = NiPoint3(-h, h, 0);
    struct Case {
        const OrientedBox* b;
        NiPoint3 centre, velocity;
        // The first row that separates the boxes, or 0 when none does. For the turned box, row 1
        // sees 2.4 against a reach of 1 + 1.414 and does not separate. Row 4 sees 2.4 × 1.414 =
        // 3.39 against the same 2.414 and does.
        int row;
    } cases[] = {
        {&unit, NiPoint3(5, 0, 0), NiPoint3(0, 0, 0), 1},
        {&unit, NiPoint3(0, -5, 0), NiPoint3(0, 0, 0), 2},
        {&unit, NiPoint3(0, 0, 5), NiPoint3(1, 0, 0), 3},
        {&turned, NiPoint3(2.4f, 2.4f, 0), NiPoint3(0, 0, 0), 4},  // beyond the turned box's own face
        {&unit, NiPoint3(2.5f, 0, 0), NiPoint3(-1, 0, 0), 0},  // reaches the face at the end
        {&unit, NiPoint3(-4, 1, 0), NiPoint3(5, 5, 0), 18},  // |U·A2| 25 > 20
        {&unit, NiPoint3(-3, 1, 0), NiPoint3(5, 5, 0), 0},  // 20, not above
        {&unit, NiPoint3(-5, 0, 0), NiPoint3(10, 0, 0), 0},  // tunnels through
    };
    for (const Case& c : cases) {
        OrientedBox b = *c.b;
        b.m_kCenter = c.centre;
        const BoxBoxFrame frame(1.0f, unit, NiPoint3(0, 0, 0), b, c.velocity);
        // For the centre (-4, 1, 0) moving at (5, 5, 0), V × D has z = 5 × 1 + 5 × 4 = 25. Both
        // boxes together reach 2 × (5 + 5) = 20 on V × A2, so row 18 separates. Starting from x =
        // -3 gives 20, which only touches.
        EXPECT_EQ(BoxBoxSeparatingRow(frame), c.row) << c.centre.x << " " << c.centre.y;
    }

    // Box and triangle.
    struct TriCase {
        NiPoint3 p0, p1, p2, velocity;
        // The degenerate triangle lies on the x axis, so its normal is zero and row 1 cannot
        // separate it. Row 2 does, because its nearest point is at x = 2, beyond the box face at
        // 1.
        int row;
    } triCases[] = {
        {NiPoint3(3, -1, -1), NiPoint3(3, 1, -1), NiPoint3(3, -1, 1), NiPoint3(0, 0, 0), 1},
        {NiPoint3(3, -1, -1), NiPoint3(3, 1, -1), NiPoint3(3, -1, 1), NiPoint3(-4, 0, 0), 0},
        {NiPoint3(1, -1, -1), NiPoint3(1, 1, -1), NiPoint3(1, -1, 1), NiPoint3(0, 0, 0), 0},  // on the face
        {NiPoint3(3, -1, -1), NiPoint3(3, 1, -1), NiPoint3(3, -1, 1), NiPoint3(-10, 0, 0), 0},  // passes through
        {NiPoint3(2, 0, 0), NiPoint3(3, 0, 0), NiPoint3(4, 0, 0), NiPoint3(0, 0, 0), 2},  // degenerate
        // Beside a box edge: only an edge-cross axis separates.
        {NiPoint3(-0.5f, 1.5f, 3.5f), NiPoint3(-3.5f, -3, -2), NiPoint3(-2.5f, -1, 2), NiPoint3(0, 0, 0), 8},
        {NiPoint3(2, 3.5f, 0), NiPoint3(-4, -0.5f, 1), NiPoint3(3, 3.5f, -2), NiPoint3(0, 0, 0), 13},
        // The same, moving across the box within the step: not separated.
        {NiPoint3(2, 3.5f, 0), NiPoint3(-4, -0.5f, 1), NiPoint3(3, 3.5f, -2), NiPoint3(0, -8, 0), 0},
    };
    for (const TriCase& c : triCases) {
        const BoxTriangleFrame frame(unit, NiPoint3(0, 0, 0), c.p0, c.p1, c.p2, c.velocity);
        // Here the interval is passed to the test and not to the frame. With velocity -4 the
        // triangle goes from x = 3 to -1 and meets the box on the way.
        EXPECT_EQ(BoxTriangleSeparatingRow(frame, 1.0f), c.row) << c.p0.x << " " << c.velocity.x;
    }
}
