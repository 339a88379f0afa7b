/*
 * Turns a steering force into a new speed, position and heading, one time step at a time.
 * ApplyForce and ApplyForceKeepSpeed both get a velocity from IntegrateVelocity and pass it to
 * MoveWithVelocity, but only the first lets the speed change. Velocity is not stored: it is
 * forward times speed, so forward has to stay a unit vector. The smoothed acceleration and the
 * last heading and position carry over between steps until ResetMotion clears them.
 */
#include "MovingEntity.h"

#include <algorithm>
#include <cmath>

std::atomic<int32_t> CMovingEntity::s_nextSerial{0};

NiPoint3 Vec3Unit(const NiPoint3& v)
{
    const float length = std::sqrt(v.SquaredLength());
    return length > 0.0f ? Vec3Scale(v, 1.0f / length) : v;
}

NiPoint3 ClampLength(const NiPoint3& v, float max)
{
    const float lengthSq = v.SquaredLength();
    if (lengthSq <= max * max)
        return v;
    return Vec3Scale(v, max / std::sqrt(lengthSq));
}

float BlendToward(float rate, float value, float acc)
{
    return acc + std::clamp(rate, 0.0f, 1.0f) * (value - acc);
}

NiPoint3 BlendToward(float rate, const NiPoint3& value, const NiPoint3& acc)
{
    return Vec3Add(acc, Vec3Scale(Vec3Sub(value, acc), std::clamp(rate, 0.0f, 1.0f)));
}

NiPoint3 PerpendicularPart(const NiPoint3& v, const NiPoint3& u)
{
    return Vec3Sub(v, Vec3Scale(u, v.Dot(u)));
}

NiPoint3 LimitDeviation(const NiPoint3& v, float cosine, const NiPoint3& axis)
{
    const float length = std::sqrt(v.SquaredLength());
    if (length == 0.0f)
        return v;
    if (Vec3Scale(v, 1.0f / length).Dot(axis) >= cosine)
        return v;
    // The result is built from its parts along and across the axis: for cosine 0.6 they are 0.6
    // and 0.8 of the length.
    const NiPoint3 across = Vec3Unit(PerpendicularPart(v, axis));
    const float sine = std::sqrt(std::max(0.0f, 1.0f - cosine * cosine));
    return Vec3Scale(Vec3Add(Vec3Scale(axis, cosine), Vec3Scale(across, sine)), length);
}

CMovingEntity::CMovingEntity()
{
    ResetOrientation();
    ResetMotion();
    serial = s_nextSerial.fetch_add(1, std::memory_order_relaxed);
}

void CMovingEntity::ResetOrientation()
{
    forward = NiPoint3(0.0f, 0.0f, 1.0f);
    side = SideOfLocalDirection(forward);
    up = NiPoint3(0.0f, 1.0f, 0.0f);
    position = NiPoint3::ZERO;
}

NiPoint3 CMovingEntity::WorldToLocalDirection(const NiPoint3& d) const
{
    return {d.Dot(side), d.Dot(up), d.Dot(forward)};
}

NiPoint3 CMovingEntity::WorldToLocalPoint(const NiPoint3& p) const
{
    return WorldToLocalDirection(Vec3Sub(p, position));
}

NiPoint3 CMovingEntity::LocalToWorldPoint(const NiPoint3& l) const
{
    return Vec3Add(position, LocalToWorldDirection(l));
}

NiPoint3 CMovingEntity::LocalToWorldDirection(const NiPoint3& l) const
{
    return Vec3Add(Vec3Add(Vec3Scale(side, l.x), Vec3Scale(up, l.y)), Vec3Scale(forward, l.z));
}

void CMovingEntity::RebuildSide()
{
    side = Vec3Unit(Vec3Cross(forward, up));
}

void CMovingEntity::SetUnitForward(const NiPoint3& f)
{
    // The order matters: side is taken from the new forward and the old up, then up is rebuilt
    // square to both. So f must have length 1 and must not lie along the old up.
    forward = f;
    RebuildSide();
    up = Vec3Cross(side, forward);
}

void CMovingEntity::SetForwardAndUp(const NiPoint3& f, const NiPoint3& u)
{
    up = u;
    SetForwardDirection(f);
}

void CMovingEntity::SetForwardDirection(const NiPoint3& f)
{
    SetUnitForward(Vec3Unit(f));
}

NiPoint3 CMovingEntity::SideOfWorldDirection(const NiPoint3& d) const
{
    return LocalToWorldDirection(SideOfLocalDirection(WorldToLocalDirection(d)));
}

void CMovingEntity::AlignToVelocity(const NiPoint3& v, float)
{
    if (GetSpeed() > 0.0f)
        SetUnitForward(Vec3Scale(v, 1.0f / GetSpeed()));
}

NiPoint3 CMovingEntity::LimitSlowTurn(const NiPoint3& force, float)
{
    const float limit = 0.2f * GetMaxSpeed();
    if (GetSpeed() > limit || (force.x == 0.0f && force.y == 0.0f && force.z == 0.0f))
        return force;
    const float r = GetSpeed() / limit;
    // At rest the cosine is 1 and the force can act only straight ahead. At r = 0.9 it is about
    // 0.76, a cone of some 41 degrees, and at r = 1 it is -1, which lets every direction pass.
    const float cosine = 1.0f - 2.0f * std::pow(r, 20.0f);
    return LimitDeviation(force, cosine, GetForward());
}

NiPoint3 CMovingEntity::IntegrateVelocity(const NiPoint3& force, float dt)
{
    const NiPoint3 adjusted = LimitSlowTurn(force, dt);
    const NiPoint3 clipped = ClampLength(adjusted, GetMaxForce());
    const NiPoint3 acceleration = Vec3Scale(clipped, 1.0f / GetMass());
    NiPoint3 v = GetVelocity();
    if (dt > 0.0f) {
        // The rate is 0.3 at dt = 1/30; it is held at 0.15 for steps under 1/60 and at 0.4 for
        // long ones.
        const float rate = std::clamp(9.0f * dt, 0.15f, 0.4f);
        smoothedAcceleration = BlendToward(rate, acceleration, smoothedAcceleration);
    }
    v = Vec3Add(v, Vec3Scale(smoothedAcceleration, dt));
    return ClampLength(v, GetMaxSpeed());
}

void CMovingEntity::MoveWithVelocity(const NiPoint3& v, float dt)
{
    SetPosition(Vec3Add(GetPosition(), Vec3Scale(v, dt)));
    AlignToVelocity(v, dt);
    TrackCurvature(dt);
    smoothedPosition = BlendToward(0.06f * dt, GetPosition(), smoothedPosition);
}

void CMovingEntity::ApplyForce(const NiPoint3& force, float dt)
{
    const NiPoint3 v = IntegrateVelocity(force, dt);
    // The speed is stored first because AlignToVelocity divides v by it to get a unit heading.
    SetSpeed(std::sqrt(v.SquaredLength()));
    MoveWithVelocity(v, dt);
}

void CMovingEntity::ApplyForceKeepSpeed(const NiPoint3& force, float dt)
{
    const NiPoint3 clamped = IntegrateVelocity(force, dt);
    const float length = std::sqrt(clamped.SquaredLength());
    // A velocity with no direction steers along the current heading.
    const NiPoint3 direction = length > 0.0f ? Vec3Scale(clamped, 1.0f / length) : GetForward();
    MoveWithVelocity(Vec3Scale(direction, GetSpeed()), dt);
}

void CMovingEntity::ResetMotion()
{
    ResetOrientation();
    SetMass(1.0f);
    SetSpeed(0.0f);
    SetRadius(0.5f);
    SetMaxForce(0.1f);
    SetMaxSpeed(1.0f);
    smoothedPosition = NiPoint3::ZERO;
    // With a zero last heading, the first measured move has no part across forward and gives
    // curvature 0, however far from the origin the entity was placed.
    lastForward = NiPoint3::ZERO;
    lastPosition = NiPoint3::ZERO;
    curvature = 0.0f;
    smoothedCurvature = 0.0f;
    smoothedAcceleration = NiPoint3::ZERO;
}

void CMovingEntity::TrackCurvature(float dt)
{
    if (!(dt > 0.0f))
        return;
    const float moved = std::sqrt(Vec3Sub(lastPosition, position).SquaredLength());
    // Standing still measures nothing: the curvature and its average stay.
    if (moved > 0.0f) {
        // A heading turned by 0.1 radians over 2 units leaves about 0.1 / 2 = 0.05 across forward,
        // the curvature of a circle of radius 20.
        const NiPoint3 turn = Vec3Scale(Vec3Sub(lastForward, forward), 1.0f / moved);
        const NiPoint3 lateral = PerpendicularPart(turn, forward);
        // lastForward - forward points away from the turn, so a negative part along side means a
        // turn toward side, which counts as positive.
        const float sign = lateral.Dot(side) < 0.0f ? 1.0f : -1.0f;
        curvature = std::sqrt(lateral.SquaredLength()) * sign;
        smoothedCurvature = BlendToward(4.0f * dt, curvature, smoothedCurvature);
    }
    // Stored even after standing still, so that a turn on the spot is not charged to the next
    // move.
    lastForward = forward;
    lastPosition = position;
}
