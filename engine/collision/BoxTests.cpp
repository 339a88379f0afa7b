// Box (operand A) against a sphere, a capsule and a box: the tests, the
// sphere and box finds, and the snapping of a contact point onto the boxes.
#include <cmath>

#include "BoxAxes.h"
#include "BoxGap.h"
#include "BoxVolume.h"
#include "CapsuleVolume.h"
#include "PairTests.h"
#include "RootFinder.h"
#include "SphereVolume.h"
#include "SqrDistance.h"
#include "VectorOps.h"

using namespace cv;

namespace {

// Decides whether a moving box touches a sphere, a capsule or another box within a step, and for
// spheres and boxes also finds the time and point. Sphere and capsule queries measure squared
// distances to the box as a corner and three edges, while box pairs go through the separating-axis
// rows. The box-box find then reuses the box-sphere test with a small probe sphere to decide
// whether its contact point must be pulled onto either box. Operands are cast without a check, so
// the caller must pass the kinds each function expects.
constexpr float MIN_MOTION = 1e-5f;
// Compared with squared lengths in FindBoxBox: at or below it a normal counts as zero, and within
// it of 1 as already unit.
constexpr float TINY = 1.1920929e-7f;

const OrientedBox& AsBox(const BoundingVolume& v)
{
    return static_cast<const BoxVolume&>(v).m_kBox;
}

bool CentreInBox(const NiPoint3& point, const OrientedBox& box)
{
    const NiPoint3 offset = Sub(point, box.m_kCenter);
    for (int i = 0; i < 3; ++i) {
        // The projection is a distance only while the box axes have unit length. A point exactly
        // on a face counts as inside.
        if (std::fabs(Dot(offset, box.m_akAxis[i])) > box.m_afExtent[i])
            return false;
    }
    return true;
}

NiPoint3 BoxPoint(const Parallelepiped& box, float s, float t, float u)
{
    return Add(box.origin, Add(Scale(s, box.edge0), Add(Scale(t, box.edge1), Scale(u, box.edge2))));
}

float Sign(float v)
{
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

// Moves the point onto the box where it stands at `time`, coordinate by
// coordinate, when the probe sphere at `probe` does not touch the box.
void SnapOnto(float dt, BoundingVolume& boxVolume, const NiPoint3& velocity, const NiPoint3& probe, float time,
              NiPoint3& point)
{
    SphereVolume sphere(0.01f, probe);
    // The probe stands still while the box sweeps through its whole step; a touch at any moment
    // leaves the point as it is.
    if (TestBoxSphere(dt, boxVolume, velocity, sphere, NiPoint3::ZERO))
        return;
    const OrientedBox& box = AsBox(boxVolume);
    const NiPoint3 centre = AddScaled(box.m_kCenter, time, velocity);
    const NiPoint3 offset = Sub(point, centre);
    NiPoint3 snapped = centre;
    for (int i = 0; i < 3; ++i) {
        float x = Dot(offset, box.m_akAxis[i]);
        const float e = box.m_afExtent[i];
        // Coordinates beyond the box are clamped and those within 1% of a face go onto it: with
        // extent 2, both 5 and 1.99 become 2, while 1.5 stays.
        if (x > 0.99f * e)
            x = e;
        else if (x < -0.99f * e)
            x = -e;
        snapped = AddScaled(snapped, x, box.m_akAxis[i]);
    }
    point = snapped;
}

}  // namespace

VLTR_PAIR_TEST(TestBoxSphere)
{
    const OrientedBox& box = AsBox(a);
    const SphereVolume& sphere = static_cast<const SphereVolume&>(b);
    if (CentreInBox(sphere.m_kCenter, box))
        return true;
    const NiPoint3 w = Sub(velocityB, velocityA);
    const Parallelepiped corners = BoxCorners(box);
    float r = 0.0f, s = 0.0f, t = 0.0f, u = 0.0f;
    // With the box held still, the sphere's centre sweeps a segment of length dt·|w|, so one
    // distance to that segment covers the whole step without a search. Without relative motion the
    // segment would have no length, hence the point version.
    const float distance = IsZero(w) ? SqrDistPointBox(sphere.m_kCenter, corners, s, t, u)
                                     : SqrDistSegmentBox(Segment{sphere.m_kCenter, Scale(dt, w)}, corners, r, s, t, u);
    return distance <= sphere.m_fRadius * sphere.m_fRadius;
}

VLTR_PAIR_TEST(TestBoxCapsule)
{
    const OrientedBox& box = AsBox(a);
    const CapsuleVolume& capsule = static_cast<const CapsuleVolume&>(b);
    if (CentreInBox(capsule.m_kCenter, box))
        return true;
    const Parallelepiped corners = BoxCorners(box);
    CapsuleBoxGapRecord record{};
    record.segmentOrigin = capsule.m_kSegment.origin;
    record.segmentDirection = capsule.m_kSegment.direction;
    record.corner = corners.origin;
    record.edge0 = corners.edge0;
    record.edge1 = corners.edge1;
    record.edge2 = corners.edge2;
    record.radiusSquared = capsule.m_fRadius * capsule.m_fRadius;
    const float g0 = CapsuleBoxGap(0.0f, &record);
    if (g0 <= 0.0f)
        return true;
    const NiPoint3 w = Sub(velocityB, velocityA);
    // With next to no relative motion, the positive gap at the start stands for the whole step.
    if (Dot(w, w) * dt <= MIN_MOTION)
        return false;
    // The record was zeroed, so the velocity must be set before the gap is evaluated at dt or by
    // the finder.
    record.relativeVelocity = w;
    const RootFinder finder(CapsuleBoxGap, 4, 1, &record);
    float found = 0.0f;
    // The existence of a root is the answer; its time is dropped.
    return finder.FindRoot(0.0f, g0, dt, CapsuleBoxGap(dt, &record), found);
}

VLTR_PAIR_TEST(TestBoxBox)
{
    const BoxBoxFrame frame(dt, AsBox(a), velocityA, AsBox(b), velocityB);
    return BoxBoxSeparatingRow(frame) == 0;
}

VLTR_PAIR_FIND(FindBoxSphere)
{
    const OrientedBox& box = AsBox(a);
    const SphereVolume& sphere = static_cast<const SphereVolume&>(b);
    const NiPoint3& cs = sphere.m_kCenter;
    const float r = sphere.m_fRadius;
    const Parallelepiped corners = BoxCorners(box);
    float s = 0.0f, t = 0.0f, u = 0.0f;
    // Besides the gap, this call leaves the fractions of the nearest box point, which the
    // overlapping case below may still use.
    const float g0 = SqrDistPointBox(cs, corners, s, t, u) - r * r;

    if (g0 > 0.0f) {
        const NiPoint3 w = Sub(velocityB, velocityA);
        if (Dot(w, w) * dt <= MIN_MOTION)
            return false;
        SphereBoxGapRecord record{};
        record.point = cs;
        record.relativeVelocity = w;
        record.corner = corners.origin;
        record.edge0 = corners.edge0;
        record.edge1 = corners.edge1;
        record.edge2 = corners.edge2;
        record.radiusSquared = r * r;
        const RootFinder finder(SphereBoxGap, 4, 4, &record);
        float found = 0.0f;
        if (!finder.FindRoot(0.0f, g0, dt, SphereBoxGap(dt, &record), found))
            return false;
        time = found;
        // The search ran in relative motion. Both shapes are now placed where they really stand at
        // the found time, and the fractions are measured afresh there.
        Parallelepiped moved = corners;
        moved.origin = AddScaled(corners.origin, found, velocityA);
        const NiPoint3 centre = AddScaled(cs, found, velocityB);
        SqrDistPointBox(centre, moved, s, t, u);
        point = BoxPoint(moved, s, t, u);
        if (computeNormals) {
            normalB = Unit(Sub(point, centre));
            normalA = Neg(normalB);
        }
        return true;
    }

    time = 0.0f;
    // For shapes that overlap at the start, the faster one decides the contact. Speeds 3 for the
    // box and 1 for the sphere give q = 1 - 9 = -8.
    const float q = SqrLen(velocityB) - SqrLen(velocityA);
    if (q < -MIN_MOTION) {
        // The box moves faster: the sphere's normal follows the box's motion.
        const NiPoint3 m = Unit(velocityA);
        // The normal aims at a point two radii behind the box's centre. With the box at the origin
        // moving along +x, r = 1 and the sphere at (1, 0, 0), it is (-1, 0, 0) and the contact is
        // the origin. It is computed even without computeNormals because the point needs it.
        normalB = Unit(Sub(Sub(box.m_kCenter, Scale(2.0f * r, m)), cs));
        point = AddScaled(cs, r, normalB);
        if (computeNormals)
            normalA = Neg(normalB);
        return true;
    }
    // At nearly equal speeds the contact is midway between the centres; with a faster sphere it is
    // the nearest box point.
    point = q <= MIN_MOTION ? Scale(0.5f, Add(box.m_kCenter, cs)) : BoxPoint(corners, s, t, u);
    if (computeNormals) {
        normalB = Unit(Sub(point, cs));
        normalA = Neg(normalB);
    }
    return true;
}

void SnapContactToBoxes(float dt, BoundingVolume& a, const NiPoint3& velocityA, BoundingVolume& b,
                        const NiPoint3& velocityB, float time, NiPoint3& point)
{
    // The copy keeps both boxes probed at the original point, since the first snap may overwrite
    // it. If both snap, the second starts from the first's result.
    const NiPoint3 probe = point;
    SnapOnto(dt, a, velocityA, probe, time, point);
    SnapOnto(dt, b, velocityB, probe, time, point);
}

VLTR_PAIR_FIND(FindBoxBox)
{
    const OrientedBox& A = AsBox(a);
    const OrientedBox& B = AsBox(b);
    const BoxBoxFrame frame(dt, A, velocityA, B, velocityB);
    time = 0.0f;
    // Axis 0 means that no row found the boxes apart at the start.
    int axis = 0;
    float side = 0.0f;
    for (int row = 1; row <= BOX_BOX_SWEPT_ROWS; ++row) {
        const BoxBoxRow r = BoxBoxRowValues(frame, row);
        if (r.start > r.radius) {
            if (r.end > r.radius)
                return false;
            // The time at which the offset shrinks to the radius: start 5, end 1, radius 2 and dt
            // 1 give (2 - 5) / (1 - 5) = 0.75. The divisor cannot be 0, as end is at most the
            // radius and start is above it.
            const float t = (r.radius - r.start) * dt / (r.end - r.start);
            // The boxes meet only once the last axis has closed, so the latest time wins. A tie
            // keeps the earlier row, which favours faces over edges.
            if (t > time) {
                time = t;
                axis = row;
                side = 1.0f;
            }
        } else if (r.start < -r.radius) {
            if (r.end < -r.radius)
                return false;
            const float t = -(r.radius + r.start) * dt / (r.end - r.start);
            if (t > time) {
                time = t;
                axis = row;
                side = -1.0f;
            }
        }
    }

    const float* ea = A.m_afExtent;
    const float* eb = B.m_afExtent;
    const float(*c)[3] = frame.c;
    NiPoint3 normal;
    if (axis == 0) {
        point = Scale(0.5f, Add(A.m_kCenter, B.m_kCenter));
        // This runs from A's centre to B's and is zero when the centres coincide, which the normal
        // step below handles.
        normal = frame.D;
    } else if (axis <= 3) {
        // B's part nearest A's face.
        const int k = axis - 1;
        // Each B axis is followed towards A by its full extent. A perpendicular axis has sign 0
        // and is not followed, so aligned boxes give the centre of B's face.
        NiPoint3 p = B.m_kCenter;
        for (int j = 0; j < 3; ++j)
            p = AddScaled(p, -side * Sign(c[k][j]) * eb[j], B.m_akAxis[j]);
        point = p;
        SnapContactToBoxes(dt, a, velocityA, b, velocityB, time, point);
        normal = Scale(side, A.m_akAxis[k]);
    } else if (axis <= 6) {
        // A's part nearest B's face.
        const int k = axis - 4;
        NiPoint3 p = A.m_kCenter;
        for (int i = 0; i < 3; ++i)
            p = AddScaled(p, side * Sign(c[i][k]) * ea[i], A.m_akAxis[i]);
        point = p;
        SnapContactToBoxes(dt, a, velocityA, b, velocityB, time, point);
        normal = Scale(side, B.m_akAxis[k]);
    } else {
        // Edge of A along Ai against edge of B along Bj.
        const int i = (axis - 7) / 3;
        const int j = (axis - 7) % 3;
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
        NiPoint3 edgeA = A.m_kCenter;
        // The signs come from the parts of Ai × Bj along the other two axes. They choose the edge
        // of A farthest towards B, and below, the edge of B farthest towards A.
        edgeA = AddScaled(edgeA, -side * Sign(c[i2][j]) * ea[i1], A.m_akAxis[i1]);
        edgeA = AddScaled(edgeA, side * Sign(c[i1][j]) * ea[i2], A.m_akAxis[i2]);
        NiPoint3 edgeB = B.m_kCenter;
        edgeB = AddScaled(edgeB, -side * Sign(c[i][j2]) * eb[j1], B.m_akAxis[j1]);
        edgeB = AddScaled(edgeB, side * Sign(c[i][j1]) * eb[j2], B.m_akAxis[j2]);
        const float cij = c[i][j];
        float along = 0.0f;
        const float denominator = 1.0f - cij * cij;
        // Nearly parallel edges have no single closest point, so the division is skipped and the
        // middle of A's edge is kept. For perpendicular edges, along is simply the distance
        // between the edge middles measured on Ai.
        if (std::fabs(denominator) > 1e-6f) {
            const NiPoint3 between = Sub(edgeB, edgeA);
            along = (Dot(A.m_akAxis[i], between) - cij * Dot(B.m_akAxis[j], between)) / denominator;
        }
        point = AddScaled(edgeA, along, A.m_akAxis[i]);
        SnapContactToBoxes(dt, a, velocityA, b, velocityB, time, point);
        normal = Scale(side, Cross(A.m_akAxis[i], B.m_akAxis[j]));
    }

    if (computeNormals) {
        const float lengthSq = SqrLen(normal);
        // Coinciding centres leave no direction, so a fixed one is used. Face normals are normally
        // unit already, while the centre offset and the edge cross product usually need scaling.
        if (lengthSq <= TINY)
            normal = NiPoint3(1.0f, 0.0f, 0.0f);
        else if (std::fabs(lengthSq - 1.0f) > TINY)
            normal = Unit(normal);
        normalA = normal;
        normalB = Neg(normal);
    }
    return true;
}
