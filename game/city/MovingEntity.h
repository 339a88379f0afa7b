// The motion model of everything that walks or drives through a city: a
// local frame (side, up, forward, position) kept with the height second, and
// a point mass whose one integration step turns a steering force into a new
// velocity, position and heading.
#pragma once

#include <atomic>
#include <cstdint>

#include "NiPoint3.h"

// Small value arithmetic for the steering code.
inline NiPoint3 Vec3Add(const NiPoint3& a, const NiPoint3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline NiPoint3 Vec3Sub(const NiPoint3& a, const NiPoint3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline NiPoint3 Vec3Scale(const NiPoint3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline NiPoint3 Vec3Cross(const NiPoint3& a, const NiPoint3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// v divided by its length when the length is above 0, else v.
NiPoint3 Vec3Unit(const NiPoint3& v);

// v itself when |v| <= max, else v scaled to length max.
NiPoint3 ClampLength(const NiPoint3& v, float max);
// acc += clamp(rate, 0, 1) * (value - acc).
float BlendToward(float rate, float value, float acc);
NiPoint3 BlendToward(float rate, const NiPoint3& value, const NiPoint3& acc);
// v less its part along the unit vector u.
NiPoint3 PerpendicularPart(const NiPoint3& v, const NiPoint3& u);
// v bent onto the cone of the given cosine around the unit axis, keeping its
// length; v when it already lies inside.
NiPoint3 LimitDeviation(const NiPoint3& v, float cosine, const NiPoint3& axis);

class CMovingEntity {
public:
    CMovingEntity();
    CMovingEntity(const CMovingEntity&) = delete;
    CMovingEntity& operator=(const CMovingEntity&) = delete;

    // --- Local frame; no class overrides these.
    virtual NiPoint3 GetSide() const { return side; }
    virtual NiPoint3 SetSide(NiPoint3 v) { return side = v; }
    virtual NiPoint3 GetUp() const { return up; }
    virtual NiPoint3 SetUp(NiPoint3 v) { return up = v; }
    virtual NiPoint3 GetForward() const { return forward; }
    virtual NiPoint3 SetForward(NiPoint3 v) { return forward = v; }
    virtual NiPoint3 GetPosition() const { return position; }
    virtual NiPoint3 SetPosition(NiPoint3 v) { return position = v; }
    virtual void StorePosition(const NiPoint3& v) { position = v; }
    virtual bool IsRightHanded() const { return true; }
    virtual void ResetOrientation();
    virtual NiPoint3 WorldToLocalDirection(const NiPoint3& d) const;
    virtual NiPoint3 WorldToLocalPoint(const NiPoint3& p) const;
    virtual NiPoint3 LocalToWorldPoint(const NiPoint3& l) const;
    virtual NiPoint3 LocalToWorldDirection(const NiPoint3& l) const;
    virtual void RebuildSide();
    virtual void SetUnitForward(const NiPoint3& f);
    virtual void SetForwardAndUp(const NiPoint3& f, const NiPoint3& u);
    virtual void SetForwardDirection(const NiPoint3& f);
    virtual NiPoint3 SideOfLocalDirection(const NiPoint3& v) const { return {-v.z, v.y, v.x}; }
    virtual NiPoint3 SideOfWorldDirection(const NiPoint3& d) const;

    // --- Motion; no class overrides these.
    virtual float GetMass() const { return mass; }
    virtual float SetMass(float m) { return mass = m; }
    virtual float GetRadius() const { return radius; }
    virtual float SetRadius(float r) { return radius = r; }
    virtual NiPoint3 GetVelocity() const { return Vec3Scale(forward, speed); }
    virtual float GetSpeed() const { return speed; }
    virtual float SetSpeed(float s) { return speed = s; }
    virtual NiPoint3 PredictPosition(float t) const { return Vec3Add(position, Vec3Scale(GetVelocity(), t)); }
    virtual float GetMaxForce() const { return maxForce; }
    virtual float SetMaxForce(float f) { return maxForce = f; }
    virtual float GetMaxSpeed() const { return maxSpeed; }
    virtual float SetMaxSpeed(float s) { return maxSpeed = s; }
    virtual void AlignToVelocity(const NiPoint3& v, float dt);
    // Keeps slow entities from turning on the spot or steering backwards.
    virtual NiPoint3 LimitSlowTurn(const NiPoint3& force, float dt);

    // One integration step.
    void ApplyForce(const NiPoint3& force, float dt);
    // The same step in which the force only turns the entity.
    void ApplyForceKeepSpeed(const NiPoint3& force, float dt);
    void ResetMotion();
    // Measures the signed curvature since the last call (dt > 0 only).
    void TrackCurvature(float dt);

    int32_t GetSerial() const { return serial; }
    float GetCurvature() const { return curvature; }
    float GetSmoothedCurvature() const { return smoothedCurvature; }
    NiPoint3 GetSmoothedAcceleration() const { return smoothedAcceleration; }
    NiPoint3 GetSmoothedPosition() const { return smoothedPosition; }
    NiPoint3 GetLastForward() const { return lastForward; }
    NiPoint3 GetLastPosition() const { return lastPosition; }

protected:
    // No owner deletes through this class; agents add a virtual destructor.
    ~CMovingEntity() = default;

private:
    // Steps 1 to 7 of the integration: the new, clamped velocity.
    NiPoint3 IntegrateVelocity(const NiPoint3& force, float dt);
    // Steps 9 to 12: move, align, measure.
    void MoveWithVelocity(const NiPoint3& v, float dt);

    NiPoint3 side;
    NiPoint3 up;
    NiPoint3 forward;
    NiPoint3 position;
    int32_t serial = 0;
    float mass = 0.0f;
    float radius = 0.0f;
    float speed = 0.0f;
    float maxForce = 0.0f;
    float maxSpeed = 0.0f;
    float curvature = 0.0f;
    NiPoint3 lastForward;
    NiPoint3 lastPosition;
    NiPoint3 smoothedPosition;
    float smoothedCurvature = 0.0f;
    NiPoint3 smoothedAcceleration;

    // Populations make entities on the loading thread too.
    static std::atomic<int32_t> s_nextSerial;
};
