// Sphere against sphere, capsule against sphere and capsule against capsule;
// a capsule is its core segment and its radius.
#include <cmath>

#include "CapsuleVolume.h"
#include "PairTests.h"
#include "SphereVolume.h"
#include "SqrDistance.h"
#include "VectorOps.h"

using namespace cv;

namespace {

// Works with relative motion: one operand stands still, the other moves with w, and they touch
// when the squared distance of centres or cores is at most the squared sum of the radii. The finds
// for moving capsules have no time formula of their own. They place a sphere of the capsule's
// radius on its core and pass down, from capsule pair to capsule and sphere to sphere pair, where
// a quadratic gives the time.
constexpr float SLACK = 1e-5f;
// Squared centre distance up to which two centres count as coincident, so that no direction is
// taken from them.
constexpr float TINY = 1.1920929e-7f;

const SphereVolume& AsSphere(const BoundingVolume& v)
{
    return static_cast<const SphereVolume&>(v);
}

const CapsuleVolume& AsCapsule(const BoundingVolume& v)
{
    return static_cast<const CapsuleVolume&>(v);
}

}  // namespace

// The squared centre distance at time t is qa * t * t + 2 * qb * t + k. Its minimum over the step
// lies at 0 when the spheres separate or have no relative motion, at -qb / qa when that is within
// dt, and otherwise at dt. The three returns check these cases in turn.
VLTR_PAIR_TEST(TestSphereSphere)
{
    const SphereVolume& s0 = AsSphere(a);
    const SphereVolume& s1 = AsSphere(b);
    const NiPoint3 w = Sub(velocityB, velocityA);
    const NiPoint3 d = Sub(s1.m_kCenter, s0.m_kCenter);
    const float qa = Dot(w, w);
    const float qb = Dot(d, w);
    const float k = Dot(d, d);
    const float sum = s0.m_fRadius + s1.m_fRadius;
    const float rr = sum * sum;
    if (qa <= 0.0f || qb > 0.0f)
        return k <= rr;
    if (-qa * dt <= qb)
        return qa * rr >= qa * k - qb * qb;
    return (2.0f * qb + qa * dt) * dt + k <= rr;
}

VLTR_PAIR_FIND(FindSphereSphere)
{
    const SphereVolume& s0 = AsSphere(a);
    const SphereVolume& s1 = AsSphere(b);
    const NiPoint3& c0 = s0.m_kCenter;
    const NiPoint3& c1 = s1.m_kCenter;
    const float r0 = s0.m_fRadius;
    const float r1 = s1.m_fRadius;
    const NiPoint3 w = Sub(velocityB, velocityA);
    const NiPoint3 d = Sub(c1, c0);
    const float qa = Dot(w, w);
    const float qb = Dot(d, w);
    const float k = Dot(d, d);
    const float sum = r0 + r1;
    const float rr = sum * sum;
    if (qa > 0.0f && qb <= 0.0f) {
        // The closest approach lies beyond the step, so the distance at dt decides. SLACK lets
        // through a pair that only just touches there, and the clamp below holds its time to dt.
        if (qb < -qa * dt && (2.0f * qb + qa * dt) * dt + k > rr + SLACK)
            return false;
        const float q = qb * qb - qa * (k - rr);
        if (q < 0.0f)
            return false;
        if (k - rr <= 0.0f) {
            time = 0.0f;
            point = Scale(0.5f, Add(c0, c1));
            if (computeNormals) {
                normalA = k <= TINY ? NiPoint3(1.0f, 0.0f, 0.0f) : Unit(d);
                normalB = Neg(normalA);
            }
            return true;
        }
        // The smaller root is the moment of entry. Centres 5 apart, radii 1 and 1 and a closing
        // speed of 2 give qa = 4, qb = -10, q = 100 - 84 = 16 and t = 6 / 4 = 1.5, when the
        // centres are 2 apart.
        float t = -(qb + std::sqrt(q)) / qa;
        t = t < 0.0f ? 0.0f : (t > dt ? dt : t);
        time = t;
        const NiPoint3 dt1 = AddScaled(d, t, w);
        point = AddScaled(AddScaled(c0, t, velocityA), r0 / sum, dt1);
        if (computeNormals) {
            normalA = Unit(dt1);
            normalB = Neg(normalA);
        }
        return true;
    }
    if (k > rr)
        return false;
    // Overlapping and separating or at rest: the normals follow the faster
    // sphere's motion, flag or not.
    time = 0.0f;
    // Moves the faster sphere's centre back along its motion by twice the other's radius and aims
    // the normal there. With B 0.5 along x from A, r0 = 1 and B moving along +x, 0.5 - 2 = -1.5
    // gives normalA = (-1, 0, 0).
    if (SqrLen(velocityA) < SqrLen(velocityB)) {
        const NiPoint3 m = Unit(velocityB);
        normalA = Unit(Sub(Sub(c1, Scale(2.0f * r0, m)), c0));
        point = AddScaled(c0, r0, normalA);
        normalB = Neg(normalA);
    } else {
        const NiPoint3 m = Unit(velocityA);
        normalB = Unit(Sub(Sub(c0, Scale(2.0f * r1, m)), c1));
        point = AddScaled(c1, r1, normalB);
        normalA = Neg(normalB);
    }
    return true;
}

VLTR_PAIR_TEST(TestCapsuleSphere)
{
    const CapsuleVolume& capsule = AsCapsule(a);
    const SphereVolume& sphere = AsSphere(b);
    const NiPoint3 w = Sub(velocityB, velocityA);
    float u = 0.0f, v = 0.0f;
    float distance = 0.0f;
    if (IsZero(w))
        distance = SqrDistPointSegment(sphere.m_kCenter, capsule.m_kSegment, u);
    else
        distance = SqrDistSegmentSegment(Segment{sphere.m_kCenter, Scale(dt, w)}, capsule.m_kSegment, v, u);
    const float sum = capsule.m_fRadius + sphere.m_fRadius;
    return distance <= sum * sum;
}

VLTR_PAIR_TEST(TestCapsuleCapsule)
{
    const CapsuleVolume& c1 = AsCapsule(a);
    const CapsuleVolume& c2 = AsCapsule(b);
    const NiPoint3 w = Sub(velocityB, velocityA);
    float u1 = 0.0f, u2 = 0.0f, u3 = 0.0f;
    float distance = 0.0f;
    if (IsZero(w)) {
        distance = SqrDistSegmentSegment(c1.m_kSegment, c2.m_kSegment, u1, u2);
    } else {
        // Over the step the second core covers a parallelogram whose edges are the core itself and
        // its relative travel.
        const Parallelogram swept{c2.m_kSegment.origin, c2.m_kSegment.direction, Scale(dt, w)};
        distance = SqrDistSegmentParallelogram(c1.m_kSegment, swept, u1, u2, u3);
    }
    const float sum = c1.m_fRadius + c2.m_fRadius;
    return distance <= sum * sum;
}

VLTR_PAIR_FIND(FindCapsuleSphere)
{
    const CapsuleVolume& capsule = AsCapsule(a);
    SphereVolume& sphere = static_cast<SphereVolume&>(b);
    const Segment& core = capsule.m_kSegment;
    const float radius = capsule.m_fRadius;
    const float sum = radius + sphere.m_fRadius;
    const float rr = sum * sum;
    const NiPoint3 w = Sub(velocityB, velocityA);

    float u = 0.0f;
    // Already overlapping, so a sphere at the nearest core point gives a contact at time 0. The
    // call goes through the dispatcher, so PairFindTable must be set even when this function is
    // called directly.
    if (SqrDistPointSegment(sphere.m_kCenter, core, u) < rr) {
        SphereVolume stand(radius, core.PointAt(u));
        return FindIntersection(dt, stand, velocityA, b, velocityB, time, point, computeNormals, normalA, normalB);
    }
    if (IsZero(w))
        return false;
    float v = 0.0f;
    if (SqrDistSegmentSegment(Segment{sphere.m_kCenter, Scale(dt, w)}, core, v, u) > rr)
        return false;

    // Trial spheres along the core; the earliest contact wins.
    bool found = false;
    float bestTime = 0.0f;
    auto trial = [&](float parameter) {
        SphereVolume stand(radius, core.PointAt(parameter));
        float t = 0.0f;
        NiPoint3 p, na, nb;
        if (!FindIntersection(dt, stand, velocityA, b, velocityB, t, p, computeNormals, na, nb))
            return;
        if (found && !(t < bestTime))
            return;
        found = true;
        bestTime = t;
        time = t;
        point = p;
        if (computeNormals) {
            normalA = na;
            normalB = nb;
        }
    };
    trial(0.0f);
    trial(1.0f);
    // Ends 0 and 1 have been tried, so only an inner u adds a trial. For a core from x = 0 to 10,
    // radii summing to 2 and a sphere falling from (5, 4, 0) at speed 2 for a step of 2, both ends
    // miss and u = 0.5 touches at time 1.
    if (u != 0.0f && u != 1.0f)
        trial(u);
    // No trial sphere touched: no contact within the step.
    return found;
}

VLTR_PAIR_FIND(FindCapsuleCapsule)
{
    CapsuleVolume& c1 = static_cast<CapsuleVolume&>(a);
    CapsuleVolume& c2 = static_cast<CapsuleVolume&>(b);
    const NiPoint3 w = Sub(velocityB, velocityA);
    const float sum = c1.m_fRadius + c2.m_fRadius;
    const float rr = sum * sum;
    float u1 = 0.0f, u2 = 0.0f;
    if (IsZero(w)) {
        if (SqrDistSegmentSegment(c1.m_kSegment, c2.m_kSegment, u1, u2) > rr)
            return false;
        const NiPoint3 p1 = c1.m_kSegment.PointAt(u1);
        const NiPoint3 p2 = c2.m_kSegment.PointAt(u2);
        time = 0.0f;
        point = Scale(0.5f, Add(p1, p2));
        if (computeNormals) {
            normalA = p1.Equals(p2) ? NiPoint3(0.0f, 0.0f, 1.0f) : Unit(Sub(p2, p1));
            normalB = Neg(normalA);
        }
        return true;
    }
    float s = 0.0f, t = 0.0f;
    const Parallelogram swept{c2.m_kSegment.origin, c2.m_kSegment.direction, Scale(dt, w)};
    if (SqrDistSegmentParallelogram(c1.m_kSegment, swept, u1, s, t) > rr)
        return false;
    // Replaces the first capsule by a sphere at its core point nearest to the sweep.
    // FindCapsuleSphere needs the capsule as operand A, so volumes, velocities and normals are all
    // exchanged.
    SphereVolume stand(c1.m_fRadius, c1.m_kSegment.PointAt(u1));
    return FindCapsuleSphere(dt, c2, velocityB, stand, velocityA, time, point, computeNormals, normalB, normalA);
}
