// Sphere and capsule against a moving triangle, with their gap functions.
#include <cmath>

#include "CapsuleVolume.h"
#include "PairTests.h"
#include "RootFinder.h"
#include "SphereVolume.h"
#include "SqrDistance.h"
#include "VectorOps.h"

using namespace cv;

namespace {

// Decides whether a sphere or capsule touches a triangle during a step of length dt, and for the
// Find functions also when and where. Both motions are folded into one relative velocity w, so the
// triangle stands still and only the volume moves. The Test functions sweep the volume's centre or
// core along dt·w and compare one squared distance with the squared radius. The Find functions
// first look for an overlap at time 0, then drop steps that cannot hit, and last give RootFinder a
// gap function with a record that carries the triangle parameters back.
constexpr float MIN_MOTION = 1e-5f;
constexpr float PLANE_MARGIN = 0.001f;

// True when the reach sphere about c stays clear of the triangle's plane for
// the whole step, so no contact is possible.
bool RejectedByPlane(float dt, const NiPoint3& normal, const NiPoint3& p0, const NiPoint3& c, float reach,
                     const NiPoint3& w)
{
    const float planeD = Dot(normal, p0);
    // The comparison with reach needs a normal of unit length. Written negated, it also leaves a
    // NaN distance to the full test instead of rejecting it.
    if (!(std::fabs(Dot(normal, Sub(c, p0))) > reach))
        return false;
    // In front of the plane only a motion level with it or away from it rejects; any approach goes
    // on to the full test, even one too short to arrive.
    if (Dot(normal, c) >= planeD)
        return Dot(normal, w) >= 0.0f;
    if (Dot(normal, w) <= 0.0f)
        return true;
    // Behind the plane and approaching, q is the point of the reach sphere nearest the plane. It
    // moves in a straight line, so its start and end cover the whole step. With the plane at 0,
    // reach 1 and the centre at -3, q starts at -2: an approach of 1.5 ends at -0.5 and rejects,
    // one of 2 ends at 0 and does not.
    const NiPoint3 q = AddScaled(c, reach, normal);
    return Dot(normal, q) < planeD - PLANE_MARGIN && Dot(normal, AddScaled(q, dt, w)) < planeD - PLANE_MARGIN;
}

// The gap function receives just a time and a void pointer, so the whole query travels in this
// record.
struct SphereTriangleGapRecord {
    NiPoint3 centre;
    NiPoint3 w;
    Triangle triangle;
    float radiusSquared;
    float s, t;  // of the last evaluation
};

// Positive while apart, zero at touch, negative in overlap: radius 2 at distance 3 gives 9 - 4 =
// 5.
float SphereTriangleGap(float time, void* data)
{
    SphereTriangleGapRecord& r = *static_cast<SphereTriangleGapRecord*>(data);
    return SqrDistPointTriangle(AddScaled(r.centre, time, r.w), r.triangle, r.s, r.t) - r.radiusSquared;
}

struct CapsuleTriangleGapRecord {
    Segment core;
    NiPoint3 w;
    Triangle triangle;
    float radiusSquared;
    float s, t;  // of the last evaluation
};

float CapsuleTriangleGap(float time, void* data)
{
    CapsuleTriangleGapRecord& r = *static_cast<CapsuleTriangleGapRecord*>(data);
    float u = 0.0f;
    // w is a pure translation, so the core keeps its direction and length.
    const Segment moved{AddScaled(r.core.origin, time, r.w), r.core.direction};
    return SqrDistSegmentTriangle(moved, r.triangle, u, r.s, r.t) - r.radiusSquared;
}

NiPoint3 TrianglePoint(const Triangle& tri, float s, float t)
{
    return Add(tri.origin, Add(Scale(s, tri.edge0), Scale(t, tri.edge1)));
}

// The volume gets the face normal and the triangle its opposite, whichever side the volume is on.
void WriteNormals(bool computeNormals, const NiPoint3& normal, NiPoint3& volumeNormal, NiPoint3& triangleNormal)
{
    if (computeNormals) {
        volumeNormal = normal;
        triangleNormal = Neg(normal);
    }
}

}  // namespace

VLTR_TRIANGLE_TEST(TestSphereTriangle)
{
    const SphereVolume& sphere = static_cast<const SphereVolume&>(volume);
    const Triangle tri{p0, Sub(p1, p0), Sub(p2, p0)};
    const NiPoint3 w = Sub(velocity, triangleVelocity);
    float r = 0.0f, s = 0.0f, t = 0.0f;
    // The centre's path is a segment, and its distance to the triangle is the closest approach of
    // the step. Without relative motion that segment would have no length, so the point query
    // takes over.
    const float distance = IsZero(w) ? SqrDistPointTriangle(sphere.m_kCenter, tri, s, t)
                                     : SqrDistSegmentTriangle(Segment{sphere.m_kCenter, Scale(dt, w)}, tri, r, s, t);
    return distance <= sphere.m_fRadius * sphere.m_fRadius;
}

VLTR_TRIANGLE_TEST(TestCapsuleTriangle)
{
    const CapsuleVolume& capsule = static_cast<const CapsuleVolume&>(volume);
    const Triangle tri{p0, Sub(p1, p0), Sub(p2, p0)};
    const NiPoint3 w = Sub(velocity, triangleVelocity);
    const float reach = std::fmax(capsule.m_fExtent, capsule.m_fRadius);
    if (RejectedByPlane(dt, tri.Normal(), p0, capsule.m_kCenter, reach, w))
        return false;
    float r = 0.0f, s = 0.0f, t = 0.0f, u = 0.0f;
    float distance = 0.0f;
    if (IsZero(w)) {
        distance = SqrDistSegmentTriangle(capsule.m_kSegment, tri, r, s, t);
    } else {
        // The moving core covers this parallelogram: r runs along the core, u along the step.
        const Parallelogram swept{capsule.m_kSegment.origin, capsule.m_kSegment.direction, Scale(dt, w)};
        distance = SqrDistTriangleParallelogram(tri, swept, s, t, r, u);
    }
    return distance <= capsule.m_fRadius * capsule.m_fRadius;
}

VLTR_TRIANGLE_FIND(FindSphereTriangle)
{
    const SphereVolume& sphere = static_cast<const SphereVolume&>(volume);
    SphereTriangleGapRecord record{};
    record.centre = sphere.m_kCenter;
    record.triangle = Triangle{p0, Sub(p1, p0), Sub(p2, p0)};
    record.radiusSquared = sphere.m_fRadius * sphere.m_fRadius;
    const NiPoint3 normal = record.triangle.Normal();
    const float g0 = SqrDistPointTriangle(sphere.m_kCenter, record.triangle, record.s, record.t) - record.radiusSquared;
    if (g0 <= 0.0f) {
        time = 0.0f;
        point = TrianglePoint(record.triangle, record.s, record.t);
        WriteNormals(computeNormals, normal, volumeNormal, triangleNormal);
        return true;
    }
    const NiPoint3 w = Sub(velocity, triangleVelocity);
    // This is squared speed times dt: speed 0.005 over 0.1 gives 2.5e-6 and ends without contact.
    // It follows the overlap check, so a resting overlap is still reported.
    if (Dot(w, w) * dt <= MIN_MOTION)
        return false;
    if (RejectedByPlane(dt, normal, p0, sphere.m_kCenter, sphere.m_fRadius, w))
        return false;
    // Must be set before the FindRoot call, whose arguments already evaluate the gap at dt.
    record.w = w;
    const RootFinder finder(SphereTriangleGap, 4, 4, &record);
    float found = 0.0f;
    if (!finder.FindRoot(0.0f, g0, dt, SphereTriangleGap(dt, &record), found))
        return false;
    time = found;
    // The gap held the triangle at its starting place, so the point is carried on by the
    // triangle's own motion: velocity (2, 0, 0) and found 0.25 shift it by 0.5 in x.
    point = AddScaled(TrianglePoint(record.triangle, record.s, record.t), found, triangleVelocity);
    WriteNormals(computeNormals, normal, volumeNormal, triangleNormal);
    return true;
}

VLTR_TRIANGLE_FIND(FindCapsuleTriangle)
{
    const CapsuleVolume& capsule = static_cast<const CapsuleVolume&>(volume);
    CapsuleTriangleGapRecord record{};
    record.core = capsule.m_kSegment;
    record.triangle = Triangle{p0, Sub(p1, p0), Sub(p2, p0)};
    record.radiusSquared = capsule.m_fRadius * capsule.m_fRadius;
    const NiPoint3 normal = record.triangle.Normal();
    // record.w is still zero here, which changes nothing because time 0 cancels it.
    const float g0 = CapsuleTriangleGap(0.0f, &record);
    if (g0 <= 0.0f) {
        time = 0.0f;
        point = TrianglePoint(record.triangle, record.s, record.t);
        WriteNormals(computeNormals, normal, volumeNormal, triangleNormal);
        return true;
    }
    const NiPoint3 w = Sub(velocity, triangleVelocity);
    if (Dot(w, w) * dt <= MIN_MOTION)
        return false;
    if (RejectedByPlane(dt, normal, p0, capsule.m_kCenter, std::fmax(capsule.m_fExtent, capsule.m_fRadius), w))
        return false;
    record.w = w;
    const RootFinder finder(CapsuleTriangleGap, 4, 4, &record);
    float found = 0.0f;
    if (!finder.FindRoot(0.0f, g0, dt, CapsuleTriangleGap(dt, &record), found))
        return false;
    time = found;
    point = AddScaled(TrianglePoint(record.triangle, record.s, record.t), found, triangleVelocity);
    WriteNormals(computeNormals, normal, volumeNormal, triangleNormal);
    return true;
}
