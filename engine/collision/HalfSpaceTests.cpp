// Half-space entries: the half-space is operand A, the solid n·x >= d; the
// other operand closes on it at the relative speed s = (vX - vH)·n.
#include <cmath>

#include "BoxVolume.h"
#include "CapsuleVolume.h"
#include "HalfSpaceVolume.h"
#include "PairTests.h"
#include "SphereVolume.h"
#include "VectorOps.h"

using namespace cv;

namespace {

// Decides whether, and when, a sphere, box, capsule, triangle or second half-space reaches a
// half-space. Each routine turns the other shape into signed heights over the plane, negative
// outside the solid, plus a reach towards it where the shape has one. A pair that already touches
// is answered before the speed is looked at; otherwise the closing speed must be positive and must
// cover the gap within dt. The find routines then divide the gap by that speed, which the earlier
// check keeps from being zero.
constexpr float OPPOSED = -0.999999f;

// The cast is unchecked, so the half-space has to be passed as the first volume.
const Plane& PlaneOf(const BoundingVolume& v)
{
    return static_cast<const HalfSpaceVolume&>(v).m_kPlane;
}

// Positive when X gains on the solid along n. With n = (0, 1, 0), a half-space rising at 1 and a
// shape rising at 4 close at 3.
float ClosingSpeed(const Plane& plane, const NiPoint3& velocityH, const NiPoint3& velocityX)
{
    return Dot(Sub(velocityX, velocityH), plane.m_kNormal);
}

// Half the box's width along n. Extents 2 and 2 on axes at 45 degrees to n, with the third
// perpendicular, give 1.414 + 1.414 = 2.83. The absolute value makes the direction of an axis
// irrelevant.
float BoxReach(const Plane& plane, const OrientedBox& box)
{
    float reach = 0.0f;
    for (int i = 0; i < 3; ++i)
        reach += std::fabs(Dot(plane.m_kNormal, box.m_akAxis[i]) * box.m_afExtent[i]);
    return reach;
}

// Height -5 and reach 2 leave a gap of 3. A speed of 6 over dt = 1 ends at height 1 and touches; a
// speed of 2 ends at -3 and does not. Touching exactly counts as a hit.
bool TestReach(float dt, float height, float reach, float speed)
{
    if (height >= -reach)
        return true;
    if (speed <= 0.0f)
        return false;
    return height + speed * dt >= -reach;
}

// Each normal points out of its own shape towards the other. The outputs stay unwritten when
// normals are not requested.
void WriteNormals(bool computeNormals, const Plane& plane, NiPoint3& normalH, NiPoint3& normalX)
{
    if (computeNormals) {
        normalH = Neg(plane.m_kNormal);
        normalX = plane.m_kNormal;
    }
}

}  // namespace

VLTR_PAIR_TEST(TestHalfSpaceSphere)
{
    const Plane& plane = PlaneOf(a);
    const SphereVolume& sphere = static_cast<const SphereVolume&>(b);
    return TestReach(dt, plane.Distance(sphere.m_kCenter), sphere.m_fRadius, ClosingSpeed(plane, velocityA, velocityB));
}

VLTR_PAIR_TEST(TestHalfSpaceBox)
{
    const Plane& plane = PlaneOf(a);
    const OrientedBox& box = static_cast<const BoxVolume&>(b).m_kBox;
    return TestReach(dt, plane.Distance(box.m_kCenter), BoxReach(plane, box), ClosingSpeed(plane, velocityA, velocityB));
}

VLTR_PAIR_TEST(TestHalfSpaceCapsule)
{
    const Plane& plane = PlaneOf(a);
    const CapsuleVolume& capsule = static_cast<const CapsuleVolume&>(b);
    const float h0 = plane.Distance(capsule.m_kSegment.origin);
    const float h1 = plane.Distance(capsule.m_kSegment.PointAt(1.0f));
    const float radius = capsule.m_fRadius;
    // Height changes linearly along the core, so its highest point is at an end and testing the
    // two ends is enough.
    if (h0 >= -radius || h1 >= -radius)
        return true;
    const float speed = ClosingSpeed(plane, velocityA, velocityB);
    if (speed <= 0.0f)
        return false;
    return std::fmax(h0, h1) + speed * dt >= -radius;
}

VLTR_PAIR_TEST(TestHalfSpaceHalfSpace)
{
    const Plane& pa = PlaneOf(a);
    const Plane& pb = PlaneOf(b);
    // Half-spaces whose normals are not opposed overlap somewhere, whatever their constants.
    if (Dot(pa.m_kNormal, pb.m_kNormal) > OPPOSED)
        return true;
    // With opposed normals B is the region nA·x <= -dB. Constants 3 and -5 leave a shared slab
    // from 3 to 5; constants 3 and -1 leave a gap of 2.
    if (-pb.m_fConstant >= pa.m_fConstant)
        return true;
    const float speed = ClosingSpeed(pa, velocityA, velocityB);
    if (speed <= 0.0f)
        return false;
    return pa.m_fConstant <= speed * dt - pb.m_fConstant;
}

VLTR_TRIANGLE_TEST(TestHalfSpaceTriangle)
{
    const Plane& plane = PlaneOf(volume);
    const float h[3] = {plane.Distance(p0), plane.Distance(p1), plane.Distance(p2)};
    if (h[0] >= 0.0f || h[1] >= 0.0f || h[2] >= 0.0f)
        return true;
    const float speed = ClosingSpeed(plane, velocity, triangleVelocity);
    if (speed <= 0.0f)
        return false;
    // A vertex has no radius, so it needs only a starting height of at least -speed * dt.
    const float reach = -speed * dt;
    return h[0] >= reach || h[1] >= reach || h[2] >= reach;
}

VLTR_PAIR_FIND(FindHalfSpaceSphere)
{
    const Plane& plane = PlaneOf(a);
    const SphereVolume& sphere = static_cast<const SphereVolume&>(b);
    const float h = plane.Distance(sphere.m_kCenter);
    const float r = sphere.m_fRadius;
    if (h >= -r) {
        time = 0.0f;
        // Already touching: the point is the sphere's centre projected onto the plane.
        point = Sub(sphere.m_kCenter, Scale(h, plane.m_kNormal));
        WriteNormals(computeNormals, plane, normalA, normalB);
        return true;
    }
    const float speed = ClosingSpeed(plane, velocityA, velocityB);
    if (speed <= 0.0f || h + speed * dt < -r)
        return false;
    // h = -5, r = 2 and speed = 6 give t = 3 / 6 = 0.5. The point is then the sphere's foremost
    // point along n at that time.
    const float t = -(h + r) / speed;
    time = t;
    point = Add(AddScaled(sphere.m_kCenter, t, velocityB), Scale(r, plane.m_kNormal));
    WriteNormals(computeNormals, plane, normalA, normalB);
    return true;
}

VLTR_PAIR_FIND(FindHalfSpaceBox)
{
    const Plane& plane = PlaneOf(a);
    const OrientedBox& box = static_cast<const BoxVolume&>(b).m_kBox;
    const NiPoint3& c = box.m_kCenter;
    const float h = plane.Distance(c);
    float p[3];
    float reach = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // The sign is kept because it later picks the leading corner; the reach needs only the
        // size.
        p[i] = Dot(plane.m_kNormal, box.m_akAxis[i]) * box.m_afExtent[i];
        reach += std::fabs(p[i]);
    }
    if (h >= -reach) {
        time = 0.0f;
        point = Sub(c, Scale(h, plane.m_kNormal));
        WriteNormals(computeNormals, plane, normalA, normalB);
        return true;
    }
    const float speed = ClosingSpeed(plane, velocityA, velocityB);
    if (speed <= 0.0f || h + speed * dt < -reach)
        return false;
    const float t = -(h + reach) / speed;
    time = t;
    NiPoint3 lead = AddScaled(c, t, velocityB);
    for (int i = 0; i < 3; ++i) {
        // An axis nearly parallel to the plane adds no offset, so a face-on box reports the middle
        // of its face and an edge-on box the middle of its edge, not an arbitrary corner.
        if (std::fabs(p[i]) > 0.001f)
            lead = AddScaled(lead, p[i] > 0.0f ? box.m_afExtent[i] : -box.m_afExtent[i], box.m_akAxis[i]);
    }
    point = lead;
    if (computeNormals) {
        normalA = Neg(plane.m_kNormal);
        normalB = Sub(point, c);
    }
    return true;
}

VLTR_PAIR_FIND(FindHalfSpaceCapsule)
{
    const Plane& plane = PlaneOf(a);
    const CapsuleVolume& capsule = static_cast<const CapsuleVolume&>(b);
    const NiPoint3& origin = capsule.m_kSegment.origin;
    const NiPoint3& direction = capsule.m_kSegment.direction;
    const NiPoint3 end = Add(origin, direction);
    const float h0 = plane.Distance(origin);
    const float h1 = plane.Distance(end);
    const float radius = capsule.m_fRadius;
    if ((h0 < 0.0f && 0.0f < h1) || (h0 > 0.0f && 0.0f > h1)) {
        time = 0.0f;
        // Heights -1 and 3 put the crossing at -1 / (-1 - 3) = 0.25 of the core. The ends have
        // strictly opposite signs here, so the divisor is not zero.
        point = AddScaled(origin, h0 / (h0 - h1), direction);
        WriteNormals(computeNormals, plane, normalA, normalB);
        return true;
    }
    if (h0 >= -radius) {
        // If both ends touch, the sphere sits at the capsule's centre, whose height is the mean of
        // the two ends; otherwise it sits at the touching end. Either sphere starts in contact, so
        // the sphere routine reports time 0.
        SphereVolume sphere(radius, h1 >= -radius ? capsule.m_kCenter : origin);
        return FindHalfSpaceSphere(dt, a, velocityA, sphere, velocityB, time, point, computeNormals, normalA, normalB);
    }
    if (h1 >= -radius) {
        SphereVolume sphere(radius, end);
        return FindHalfSpaceSphere(dt, a, velocityA, sphere, velocityB, time, point, computeNormals, normalA, normalB);
    }
    const float speed = ClosingSpeed(plane, velocityA, velocityB);
    if (speed <= 0.0f)
        return false;
    // An end below this height still falls short of the plane by more than the radius after dt.
    const float limit = -(speed * dt + radius);
    if (h0 < limit && h1 < limit)
        return false;
    NiPoint3 lead;
    float t = 0.0f;
    // The higher end arrives first. Ends within 1e-6 of each other count as level, and the middle
    // of the core is used so that the point does not jump between ends.
    if (h0 > h1 + 1e-6f) {
        lead = origin;
        t = -(h0 + radius) / speed;
    } else if (h1 > h0 + 1e-6f) {
        lead = end;
        t = -(h1 + radius) / speed;
    } else {
        lead = AddScaled(origin, 0.5f, direction);
        t = -(h1 + radius) / speed;
    }
    time = t;
    point = Add(AddScaled(lead, t, velocityB), Scale(radius, plane.m_kNormal));
    WriteNormals(computeNormals, plane, normalA, normalB);
    return true;
}

VLTR_TRIANGLE_FIND(FindHalfSpaceTriangle)
{
    const Plane& plane = PlaneOf(volume);
    const NiPoint3* vertices[3] = {&p0, &p1, &p2};
    const float h[3] = {plane.Distance(p0), plane.Distance(p1), plane.Distance(p2)};
    // The first vertex inside is taken, in the order p0, p1, p2, even if a later one is deeper.
    for (int k = 0; k < 3; ++k) {
        if (h[k] >= 0.0f) {
            time = 0.0f;
            point = *vertices[k];
            WriteNormals(computeNormals, plane, volumeNormal, triangleNormal);
            return true;
        }
    }
    const float speed = ClosingSpeed(plane, velocity, triangleVelocity);
    const float reach = -speed * dt;
    if (speed <= 0.0f || (h[0] < reach && h[1] < reach && h[2] < reach))
        return false;
    // Picks the highest vertex, and the lower index when the highest are tied.
    int lead = 0;
    if (h[0] < h[1])
        lead = h[1] < h[2] ? 2 : 1;
    else
        lead = h[0] < h[2] ? 2 : 0;
    time = -h[lead] / speed;
    // The leading vertex where it stands at the end of the step.
    point = AddScaled(*vertices[lead], dt, triangleVelocity);
    WriteNormals(computeNormals, plane, volumeNormal, triangleNormal);
    return true;
}

VLTR_PAIR_FIND(FindHalfSpaceHalfSpace)
{
    const Plane& pa = PlaneOf(a);
    const Plane& pb = PlaneOf(b);
    const NiPoint3& nA = pa.m_kNormal;
    const NiPoint3& nB = pb.m_kNormal;
    const float dA = pa.m_fConstant;
    const float dB = pb.m_fConstant;
    const float c = Dot(nA, nB);
    if (c > OPPOSED) {
        time = 0.0f;
        const float denominator = 1.0f - c * c;
        // Normals near opposite went to the other branch, so a tiny denominator here means nearly
        // equal normals.
        if (std::fabs(denominator) <= 1e-6f) {
            // Equal normals: no common line. The deeper plane lies in both.
            point = Scale(std::fmax(dA, dB), nA);
        } else {
            // Solves ca + c·cb = dA and c·ca + cb = dB, which puts the point on both planes. With
            // c = 0.5 and both constants 3, ca = cb = 1.5 / 0.75 = 2.
            const float ca = (dA - c * dB) / denominator;
            const float cb = (dB - c * dA) / denominator;
            point = Add(Scale(ca, nA), Scale(cb, nB));
        }
        if (computeNormals) {
            normalA = Neg(nA);
            normalB = Neg(nB);
        }
        return true;
    }
    if (-dB >= dA) {
        // Opposed and overlapping: A's plane point nearest the origin lies in
        // the slab dA <= nA·x <= -dB.
        time = 0.0f;
        point = Scale(dA, nA);
        if (computeNormals) {
            normalA = nB;
            normalB = nA;
        }
        return true;
    }
    const float speed = ClosingSpeed(pa, velocityA, velocityB);
    if (speed <= 0.0f || dA > speed * dt - dB)
        return false;
    // The gap is dA + dB because B's face lies at -dB along nA. Constants 3 and -1 at speed 4 meet
    // at 0.5.
    const float t = (dA + dB) / speed;
    time = t;
    // The point starts on A's plane, so it travels with A's velocity.
    point = AddScaled(Scale(dA, nA), t, velocityA);
    if (computeNormals) {
        normalA = nB;
        normalB = nA;
    }
    return true;
}
