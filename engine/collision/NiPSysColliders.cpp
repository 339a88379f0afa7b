// The colliders and their manager: the chain's checks at load, the sphere
// and plane tests, resolving a hit, the cached placements and the
// collision step.
#include "NiPSysColliders.h"

#include <algorithm>
#include <cmath>

#include "CloningContext.h"
#include "NiPSysData.h"
#include "NiPSysLifeModifiers.h"
#include "NiPSysSpace.h"
#include "NiParticleSystem.h"
#include "NiStream.h"
#include "VectorOps.h"

// Bounces particles off spheres and flat rectangles in the particle system's own space. The
// manager holds a chain of colliders; in a step it refreshes their cached placements, asks the
// chain for a particle's earliest hit and lets the winner resolve it. FindCollision leaves the hit
// time and point in the collider, so Resolve must run before the next particle is tested. The
// derived Resolve methods set the new velocity and then call the base, which moves, spawns and
// removes. Loading checks the plain pointers to managers, spawn modifiers and scene objects once
// the links are in place.
const NiTypeRecord NiPSysCollider::ms_RTTI("NiPSysCollider", &NiObject::ms_RTTI);
const NiTypeRecord NiPSysSphericalCollider::ms_RTTI("NiPSysSphericalCollider", &NiPSysCollider::ms_RTTI);
const NiTypeRecord NiPSysPlanarCollider::ms_RTTI("NiPSysPlanarCollider", &NiPSysCollider::ms_RTTI);
const NiTypeRecord NiPSysColliderManager::ms_RTTI("NiPSysColliderManager", &NiPSysModifier::ms_RTTI);

namespace {

NiPoint3 Rotated(const Matrix3x3& rotation, const NiPoint3& v)
{
    NiPoint3 out;
    rotation.TransformVector(out, v);
    return out;
}

// 2^-21: how far a hit point left on the far side of a plane by rounding
// is moved back, relative to its largest coordinate.
const float PLANE_NUDGE = std::ldexp(1.0f, -21);

// Points a copied pointer at the copy of its target. If the target was not cloned, the pointer is
// left on the original, which is then shared.
template <class T>
void MapToCopy(CloningContext& context, T*& pointer)
{
    NiObject* copy = nullptr;
    if (pointer && context.m_kCopies.Lookup(pointer, copy) && copy)
        pointer = static_cast<T*>(copy);
}

}  // namespace

// --- Collider base: stream, checks, copies

void NiPSysCollider::LoadFromStream(NiStream& stream)
{
    NiObject::LoadFromStream(stream);
    m_fBounce = stream.ReadFloat();
    m_bSpawnOnCollide = stream.ReadBool();
    m_bDieOnCollide = stream.ReadBool();
    // Spawn modifier, manager and next collider; LinkAfterLoad must resolve them in the same
    // order.
    stream.ReadObjectIndex();
    stream.ReadObjectIndex();
    stream.ReadObjectIndex();
}

void NiPSysCollider::LinkAfterLoad(NiStream& stream)
{
    NiObject::LinkAfterLoad(stream);
    m_pkSpawnModifier = stream.ResolveNextLinkAs<NiPSysSpawnModifier>();
    m_pkManager = stream.ResolveNextLinkAs<NiPSysColliderManager>();
    m_spNext = stream.ResolveNextLinkAs<NiPSysCollider>();
    // The links read so far form no loop, so a loop closes here or never:
    // refused at once, it can leak nothing whatever fails later.
    for (const NiPSysCollider* c = m_spNext; c; c = c->m_spNext) {
        // For a loop A to B to A, A links first and sees B with no next yet; B then links to A,
        // walks A to B and finds itself.
        if (c == this) {
            m_spNext = nullptr;
            stream.Fail("a particle collider chain that runs round a loop");
            return;
        }
    }
}

void NiPSysCollider::AfterLinkFixUps(NiStream& stream)
{
    NiObject::AfterLinkFixUps(stream);
    // Waits for this stage because the manager's chain must be fully linked before it can be
    // searched. These plain pointers own nothing, so one that fails its check is simply cleared.
    if (m_pkManager && !m_pkManager->HoldsCollider(this)) {
        m_pkManager = nullptr;
        stream.Fail("a particle collider whose manager does not hold it");
    }
    if (m_pkSpawnModifier && !PSysModifierIsHeld(m_pkSpawnModifier)) {
        m_pkSpawnModifier = nullptr;
        stream.Fail("a particle collider's spawn modifier that no system holds");
    }
}

// Takes the pointer by reference to clear it. Without a manager there is no scene to compare with,
// so the object is refused then too; a null object passes.
void NiPSysCollider::CheckColliderObject(NiStream& stream, NiAVObject*& object) const
{
    if (object && !(m_pkManager && m_pkManager->SharesSceneWithTarget(object))) {
        object = nullptr;
        stream.Fail("a particle collider's object outside its system's scene");
    }
}

bool NiPSysCollider::RegisterForSave(NiStream& stream)
{
    if (!NiObject::RegisterForSave(stream))
        return false;
    if (m_spNext)
        m_spNext->RegisterForSave(stream);
    return true;
}

void NiPSysCollider::SaveToStream(NiStream& stream)
{
    NiObject::SaveToStream(stream);
    stream.WriteFloat(m_fBounce);
    stream.WriteBool(m_bSpawnOnCollide);
    stream.WriteBool(m_bDieOnCollide);
    stream.WriteObjectIndex(m_pkSpawnModifier);
    stream.WriteObjectIndex(m_pkManager);
    stream.WriteObjectIndex(m_spNext);
}

bool NiPSysCollider::IsEquivalent(const NiObject* other) const
{
    if (!NiObject::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiPSysCollider*>(other);
    if (m_fBounce != o->m_fBounce || m_bSpawnOnCollide != o->m_bSpawnOnCollide ||
        m_bDieOnCollide != o->m_bDieOnCollide)
        return false;
    if (!m_pkSpawnModifier != !o->m_pkSpawnModifier ||
        (m_pkSpawnModifier && !m_pkSpawnModifier->IsEquivalent(o->m_pkSpawnModifier)))
        return false;
    // Managers are compared for presence alone: a manager's IsEquivalent compares its colliders,
    // so going deeper would come straight back here.
    if (!m_pkManager != !o->m_pkManager)
        return false;
    if (!m_spNext || !o->m_spNext)
        return !m_spNext && !o->m_spNext;
    return m_spNext->IsEquivalent(o->m_spNext);
}

void NiPSysCollider::CopyIntoClone(NiPSysCollider* copy, CloningContext& context)
{
    // Recorded before the next collider is cloned. The copy's spawn modifier and manager still
    // name the originals after this method, until FixUpClone maps them.
    RecordCloneMapping(this, copy, context);
    copy->m_fBounce = m_fBounce;
    copy->m_bSpawnOnCollide = m_bSpawnOnCollide;
    copy->m_bDieOnCollide = m_bDieOnCollide;
    copy->m_pkSpawnModifier = m_pkSpawnModifier;
    copy->m_pkManager = m_pkManager;
    if (m_spNext)
        copy->m_spNext = static_cast<NiPSysCollider*>(CloneOrReuse(m_spNext, context));
}

// Runs on the original, not the copy: the copy is looked up in the context and its pointers are
// mapped in place, then the walk goes on down the chain.
void NiPSysCollider::FixUpClone(CloningContext& context)
{
    // A collider shared by two chains is fixed up once.
    bool processed = false;
    if (context.m_kProcessed.Lookup(this, processed) && processed)
        return;
    NiObject::FixUpClone(context);
    NiObject* found = nullptr;
    if (context.m_kCopies.Lookup(this, found) && found && found != this) {
        auto* copy = static_cast<NiPSysCollider*>(found);
        MapToCopy(context, copy->m_pkSpawnModifier);
        MapToCopy(context, copy->m_pkManager);
    }
    if (m_spNext)
        m_spNext->FixUpClone(context);
}

void NiPSysCollider::AddColliderDebugStrings(NiDebugStrings& lines) const
{
    NiObject::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysCollider"));
    lines.push_back(FormatDebugFloat("Bounce", m_fBounce));
    lines.push_back(FormatDebugBool("Spawn on Collide", m_bSpawnOnCollide));
    lines.push_back(FormatDebugBool("Die on Collide", m_bDieOnCollide));
    lines.push_back(FormatDebugText("Spawn Modifier",
                                    m_pkSpawnModifier ? m_pkSpawnModifier->GetName() : "None"));
    lines.push_back(FormatDebugPointer("Manager", m_pkManager));
}

void NiPSysCollider::AddNextDebugStrings(NiDebugStrings& lines) const
{
    if (m_spNext)
        m_spNext->AddDebugStrings(lines);
}

// --- The collision step

bool NiPSysCollider::TakeHit(float start, float t, float& earliest, const NiPoint3& position,
                             const NiPoint3& velocity)
{
    // `t` counts from the step's start: 10.0 plus 0.02 gives 10.02. A time equal to `earliest` is
    // refused, so the first collider in the chain keeps a tie. The negated test also refuses NaN,
    // which a particle at rest inside a sphere gives.
    const float when = start + t;
    if (!(when < earliest))
        return false;
    earliest = when;
    m_fCollisionTime = when;
    m_kCollisionPoint = cv::AddScaled(position, t, velocity);
    return true;
}

NiPSysCollider* NiPSysCollider::FindEarliestCollision(float start, float& earliest, NiPSysData* data,
                                                      uint16_t index)
{
    // `earliest` shrinks with the hits, so a later collider must offer a sooner time and the last
    // one found is the winner. A hit at the start cannot be beaten, which ends the search.
    NiPSysCollider* found = nullptr;
    for (NiPSysCollider* c = this; c; c = c->m_spNext) {
        const Hit hit = c->FindCollision(start, earliest, data, index);
        if (hit == NO_HIT)
            continue;
        found = c;
        if (hit == HIT_AT_ONCE)
            break;
    }
    return found;
}

void NiPSysCollider::UpdateChainCaches(const NiParticleSystem* system)
{
    for (NiPSysCollider* c = this; c; c = c->m_spNext)
        c->UpdateCache(system);
}

void NiPSysCollider::Resolve(float time, NiPSysData* data, uint16_t index)
{
    // Spawning comes after the move and before the removal, because SpawnParticles is given this
    // slot and the removal puts another particle in it. For the same reason derived classes change
    // the velocity before calling this.
    data->GetVertices()[index] = m_kCollisionPoint;
    if (m_bSpawnOnCollide && m_pkSpawnModifier) {
        NiParticleSystem* system = m_pkManager ? m_pkManager->GetSystem() : nullptr;
        if (system)
            m_pkSpawnModifier->SpawnParticles(time, m_fCollisionTime, index, system);
    }
    if (m_bDieOnCollide)
        data->RemoveParticle(index);
}

// --- Sphere

NiPSysSphericalCollider::NiPSysSphericalCollider()
{
    // Never equal to a real placement: the first step computes the cache.
    m_kLastColliderTransform.m_Translate = NiPoint3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    m_kLastColliderTransform.m_fScale = -FLT_MAX;
    m_kLastSystemTransform = m_kLastColliderTransform;
}

NiPSysCollider::Hit NiPSysSphericalCollider::FindCollision(float start, float& earliest, NiPSysData* data,
                                                           uint16_t index)
{
    const NiPoint3& position = data->GetVertices()[index];
    const NiPoint3& velocity = data->GetParticleInfo()[index].m_kVelocity;
    const NiPoint3 d = cv::Sub(position, m_kCenter);
    // Positive outside the sphere, negative inside. Within 0.001 of zero the particle counts as on
    // the surface and gives no hit, so one just placed there is not caught again at once: with
    // radius 2 and distance 2.0001, s is about 0.0004.
    const float s = cv::SqrLen(d) - m_fRadiusSqr;
    const bool inside = -s > 0.001f;
    if (!inside && !(s > 0.001f))
        return NO_HIT;
    const float w = -cv::Dot(d, velocity);
    // From outside, a particle moving away or standing still cannot reach the sphere. This also
    // keeps speedSqr above zero for that case.
    if (!inside && !(w > 0.0f))
        return NO_HIT;
    const float speedSqr = cv::SqrLen(velocity);
    // t0 is the time of closest approach to the centre and q the squared distance then; from
    // outside, q at or above the squared radius is a miss.
    const float t0 = w / speedSqr;
    const float q = cv::SqrLen(cv::AddScaled(d, t0, velocity));
    if (!inside && !(m_fRadiusSqr > q))
        return NO_HIT;
    // h is the time between the closest point and the surface. With radius 1 at the origin,
    // position (-3,0,0) and velocity (2,0,0), t0 is 1.5, q is 0 and h is 0.5: entry is at t = 1,
    // at (-1,0,0). From inside, the way out is t0 + h.
    const float h = std::sqrt((m_fRadiusSqr - q) / speedSqr);
    const float t = inside ? t0 + h : t0 - h;
    return TakeHit(start, t, earliest, position, velocity) ? HIT : NO_HIT;
}

void NiPSysSphericalCollider::Resolve(float time, NiPSysData* data, uint16_t index)
{
    NiPoint3& v = data->GetParticleInfo()[index].m_kVelocity;
    // The hit point lies on the sphere, so dividing by the radius gives a unit normal. Velocity
    // (2,0,0) against normal (-1,0,0) reflects to (-2,0,0), and a bounce of 0.5 makes it (-1,0,0).
    // Bounce scales the whole velocity, not just the part along the normal.
    const NiPoint3 n = cv::Scale(1.0f / m_fScaledRadius, cv::Sub(m_kCollisionPoint, m_kCenter));
    v = cv::Scale(m_fBounce, cv::AddScaled(v, -2.0f * cv::Dot(v, n), n));
    NiPSysCollider::Resolve(time, data, index);
}

void NiPSysSphericalCollider::UpdateCache(const NiParticleSystem* system)
{
    if (!system)
        return;
    // A move of the object or of the system makes the cached centre stale, so either one forces a
    // recompute.
    const bool objectMoved =
        m_pkColliderObject && m_pkColliderObject->GetWorldTransform().NotEqual(m_kLastColliderTransform);
    if (!objectMoved && !system->GetWorldTransform().NotEqual(m_kLastSystemTransform))
        return;
    const NiTransform T = NiPSysModifier::ObjectToSystem(system, m_pkColliderObject);
    m_kCenter = T.m_Translate;
    m_fScaledRadius = T.m_fScale * m_fRadius;
    m_fRadiusSqr = m_fScaledRadius * m_fScaledRadius;
    if (m_pkColliderObject)
        m_kLastColliderTransform = m_pkColliderObject->GetWorldTransform();
    m_kLastSystemTransform = system->GetWorldTransform();
}

// --- Plane

bool NiPSysPlanarCollider::InsideRectangle(const NiPoint3& point) const
{
    // Splits the offset from the centre along the two rotated axes and compares squared lengths.
    // With unit axes and a scaled width of 4 the limit is 4; an offset of 1.5 along x gives 2.25
    // and is inside. A point exactly on the edge is outside.
    const NiPoint3 o = cv::Sub(point, m_kOrigin);
    const NiPoint3 x = Rotated(m_kRotation, m_kXAxis);
    const NiPoint3 y = Rotated(m_kRotation, m_kYAxis);
    return cv::SqrLen(cv::Scale(cv::Dot(o, x), x)) < m_fHalfWidthSqr &&
           cv::SqrLen(cv::Scale(cv::Dot(o, y), y)) < m_fHalfHeightSqr;
}

NiPSysCollider::Hit NiPSysPlanarCollider::FindCollision(float start, float& earliest, NiPSysData* data,
                                                        uint16_t index)
{
    const NiPoint3& n = m_kPlane.m_kNormal;
    if (cv::IsZero(n))
        return NO_HIT;
    const NiPoint3& position = data->GetVertices()[index];
    const NiPoint3& velocity = data->GetParticleInfo()[index].m_kVelocity;
    const float s = cv::Dot(n, position) - m_kPlane.m_fConstant;
    // A particle this close is already touching, so the hit is at the step's start and where it
    // stands, whatever its direction of travel.
    if (std::fabs(s) < 0.001f) {
        if (!InsideRectangle(position))
            return NO_HIT;
        earliest = start;
        m_fCollisionTime = start;
        m_kCollisionPoint = position;
        return HIT_AT_ONCE;
    }
    // D is the time still open, m the distance covered along the normal in it and e the signed
    // distance at its end.
    const float D = earliest - start;
    const float m = D * cv::Dot(velocity, n);
    float e = s + m;
    // An end this close to the plane is not a crossing; the particle is left for a later step,
    // which can find it touching.
    if (std::fabs(e) < 0.001f)
        e = 0.0f;
    if (!(s * e < 0.0f))
        return NO_HIT;
    // Opposite signs of s and e mean that m is not zero. With s = 2, D = 1 and a velocity of -4
    // along the normal, m is -4, e is -2 and t is 0.5.
    const float t = -(D / m) * s;
    NiPoint3 h = cv::AddScaled(position, t, velocity);
    // Rounding can leave h just past the plane, where a later step would take it for a particle on
    // the other side. It is pushed back towards the side it came from; with a largest coordinate
    // of 2048 the push is about 0.001.
    if (s * (cv::Dot(n, h) - m_kPlane.m_fConstant) < 0.0f) {
        const float g = PLANE_NUDGE * std::max({std::fabs(h.x), std::fabs(h.y), std::fabs(h.z)});
        h = cv::AddScaled(h, s > 0.0f ? g : -g, n);
    }
    // Comes before TakeHit, which lowers `earliest`: a miss beside the rectangle must not hide a
    // real hit on another collider.
    if (!InsideRectangle(h))
        return NO_HIT;
    if (!TakeHit(start, t, earliest, position, velocity))
        return NO_HIT;
    // TakeHit stored the point without the push, so it is replaced.
    m_kCollisionPoint = h;
    return HIT;
}

void NiPSysPlanarCollider::Resolve(float time, NiPSysData* data, uint16_t index)
{
    NiPoint3& v = data->GetParticleInfo()[index].m_kVelocity;
    const NiPoint3& n = m_kPlane.m_kNormal;
    const float k = cv::Dot(v, n);
    // The first branch drops the part along the normal, so the particle slides; it takes a
    // touching hit whose start equals `time`, as TakeHit accepts just earlier times. For velocity
    // (1,0,-2), normal (0,0,1) and bounce 0.5, sliding gives (1,0,0) and bouncing (0.5,0,1).
    if (m_fCollisionTime == time && k < 0.001f)
        v = cv::AddScaled(v, -k, n);
    else
        v = cv::Scale(m_fBounce, cv::AddScaled(v, -2.0f * k, n));
    NiPSysCollider::Resolve(time, data, index);
}

void NiPSysPlanarCollider::UpdateCache(const NiParticleSystem* system)
{
    if (!system)
        return;
    // A zero normal and constant stand for a plane not computed yet. Without a collider object the
    // plane is fixed in the system's space, so a move of the system does not count.
    const bool unset = cv::IsZero(m_kPlane.m_kNormal) && m_kPlane.m_fConstant == 0.0f;
    const bool moved = m_pkColliderObject &&
                       (m_pkColliderObject->GetWorldTransform().NotEqual(m_kLastColliderTransform) ||
                        system->GetWorldTransform().NotEqual(m_kLastSystemTransform));
    if (!unset && !moved)
        return;
    m_kOrigin = NiPoint3::ZERO;
    m_kRotation.SetIdentity();
    NiPoint3 normal = cv::Unit(cv::Cross(m_kXAxis, m_kYAxis));
    float w = m_fWidth;
    float h = m_fHeight;
    if (m_pkColliderObject) {
        const NiTransform T = NiPSysModifier::ObjectToSystem(system, m_pkColliderObject);
        m_kOrigin = T.m_Translate;
        m_kRotation = T.m_Rotate;
        normal = cv::Unit(Rotated(m_kRotation, normal));
        // The size follows the object's scale: width 6 at scale 2 becomes 12, and the squared half
        // is 36.
        w *= T.m_fScale;
        h *= T.m_fScale;
        m_kLastColliderTransform = m_pkColliderObject->GetWorldTransform();
        m_kLastSystemTransform = system->GetWorldTransform();
    }
    m_fHalfWidthSqr = (w * 0.5f) * (w * 0.5f);
    m_fHalfHeightSqr = (h * 0.5f) * (h * 0.5f);
    m_kPlane.Set(normal, cv::Dot(normal, m_kOrigin));
}

// --- Stream forms, copies, comparisons and debug lines of the two colliders

void NiPSysSphericalCollider::LoadFromStream(NiStream& stream)
{
    NiPSysCollider::LoadFromStream(stream);
    stream.ReadObjectIndex();
    // Older files carry no radius and keep the value the object was built with.
    if (stream.GetFileVersion() >= VERSION_RADIUS)
        m_fRadius = stream.ReadFloat();
}

void NiPSysSphericalCollider::LinkAfterLoad(NiStream& stream)
{
    NiPSysCollider::LinkAfterLoad(stream);
    m_pkColliderObject = stream.ResolveNextLinkAs<NiAVObject>();
}

void NiPSysSphericalCollider::AfterLinkFixUps(NiStream& stream)
{
    // The base check comes first, since it may clear the manager that CheckColliderObject asks
    // about the scene.
    NiPSysCollider::AfterLinkFixUps(stream);
    CheckColliderObject(stream, m_pkColliderObject);
}

void NiPSysSphericalCollider::SaveToStream(NiStream& stream)
{
    NiPSysCollider::SaveToStream(stream);
    stream.WriteObjectIndex(m_pkColliderObject);
    stream.WriteFloat(m_fRadius);
}

bool NiPSysSphericalCollider::IsEquivalent(const NiObject* other) const
{
    if (!NiPSysCollider::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiPSysSphericalCollider*>(other);
    return PSysSceneObjectsEquivalent(m_pkColliderObject, o->m_pkColliderObject) && m_fRadius == o->m_fRadius;
}

NiObject* NiPSysSphericalCollider::MakeCopy(CloningContext& context)
{
    // The cached placement is not copied; the constructor's impossible transforms make the copy
    // compute its own in its first step.
    auto* copy = new NiPSysSphericalCollider;
    CopyIntoClone(copy, context);
    copy->m_pkColliderObject = m_pkColliderObject;
    copy->m_fRadius = m_fRadius;
    return copy;
}

void NiPSysSphericalCollider::FixUpClone(CloningContext& context)
{
    NiObject* found = nullptr;
    if (context.m_kCopies.Lookup(this, found) && found && found != this)
        MapToCopy(context, static_cast<NiPSysSphericalCollider*>(found)->m_pkColliderObject);
    NiPSysCollider::FixUpClone(context);
}

void NiPSysSphericalCollider::AddDebugStrings(NiDebugStrings& lines) const
{
    AddColliderDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysSphericalCollider"));
    lines.push_back(FormatDebugText("Collider Object", PSysObjectName(m_pkColliderObject)));
    lines.push_back(FormatDebugFloat("Radius", m_fRadius));
    AddNextDebugStrings(lines);
}

void NiPSysPlanarCollider::LoadFromStream(NiStream& stream)
{
    NiPSysCollider::LoadFromStream(stream);
    // The object's index follows the three of the base class, matching the order in which the
    // links are resolved.
    stream.ReadObjectIndex();
    m_fWidth = stream.ReadFloat();
    m_fHeight = stream.ReadFloat();
    stream.ReadPoint3(m_kXAxis);
    stream.ReadPoint3(m_kYAxis);
}

void NiPSysPlanarCollider::LinkAfterLoad(NiStream& stream)
{
    NiPSysCollider::LinkAfterLoad(stream);
    m_pkColliderObject = stream.ResolveNextLinkAs<NiAVObject>();
}

void NiPSysPlanarCollider::AfterLinkFixUps(NiStream& stream)
{
    NiPSysCollider::AfterLinkFixUps(stream);
    CheckColliderObject(stream, m_pkColliderObject);
}

void NiPSysPlanarCollider::SaveToStream(NiStream& stream)
{
    NiPSysCollider::SaveToStream(stream);
    stream.WriteObjectIndex(m_pkColliderObject);
    stream.WriteFloat(m_fWidth);
    stream.WriteFloat(m_fHeight);
    stream.WritePoint3(m_kXAxis);
    stream.WritePoint3(m_kYAxis);
}

bool NiPSysPlanarCollider::IsEquivalent(const NiObject* other) const
{
    if (!NiPSysCollider::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiPSysPlanarCollider*>(other);
    return PSysSceneObjectsEquivalent(m_pkColliderObject, o->m_pkColliderObject) && m_fWidth == o->m_fWidth &&
           m_fHeight == o->m_fHeight && m_kXAxis.Equals(o->m_kXAxis) && m_kYAxis.Equals(o->m_kYAxis);
}

NiObject* NiPSysPlanarCollider::MakeCopy(CloningContext& context)
{
    // The settings are copied but not the plane, which is left for UpdateCache to work out.
    auto* copy = new NiPSysPlanarCollider;
    CopyIntoClone(copy, context);
    copy->m_pkColliderObject = m_pkColliderObject;
    copy->m_fWidth = m_fWidth;
    copy->m_fHeight = m_fHeight;
    copy->m_kXAxis = m_kXAxis;
    copy->m_kYAxis = m_kYAxis;
    return copy;
}

void NiPSysPlanarCollider::FixUpClone(CloningContext& context)
{
    NiObject* found = nullptr;
    if (context.m_kCopies.Lookup(this, found) && found && found != this)
        MapToCopy(context, static_cast<NiPSysPlanarCollider*>(found)->m_pkColliderObject);
    NiPSysCollider::FixUpClone(context);
}

void NiPSysPlanarCollider::AddDebugStrings(NiDebugStrings& lines) const
{
    AddColliderDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysPlanarCollider"));
    lines.push_back(FormatDebugText("Collider Object", PSysObjectName(m_pkColliderObject)));
    lines.push_back(FormatDebugFloat("Width", m_fWidth));
    lines.push_back(FormatDebugFloat("Height", m_fHeight));
    lines.push_back(m_kXAxis.FormatDebug("X-Axis"));
    lines.push_back(m_kYAxis.FormatDebug("Y-Axis"));
    AddNextDebugStrings(lines);
}

// --- Manager

void NiPSysColliderManager::Update(float time, NiPSysData* data)
{
    NiParticleSystem* system = GetSystem();
    if (!m_spCollider || !data || !system || data->GetActiveVertexCount() == 0)
        return;
    // The tests read the cached centres and planes, so these must be current before the first
    // particle.
    m_spCollider->UpdateChainCaches(system);
    ParticleRecord* records = data->GetParticleInfo();
    // The count is read afresh on each pass because resolving a hit can remove a particle.
    for (uint16_t i = 0; i < data->GetActiveVertexCount(); ++i) {
        const float start = system->GetLastTime();
        float earliest = time;
        NiPSysCollider* hit = m_spCollider->FindEarliestCollision(start, earliest, data, i);
        if (hit)
            hit->Resolve(time, data, i);
        // After a removal this is the particle moved into slot i.
        records[i].m_fLastUpdate = hit ? earliest : start;
    }
}

void NiPSysColliderManager::SetCollider(NiPSysCollider* collider)
{
    m_spCollider = collider;
    // Fills the back pointers of the colliders linked now; Resolve needs them to reach the system
    // when it spawns.
    for (NiPSysCollider* c = collider; c; c = c->GetNext())
        c->SetManager(this);
}

bool NiPSysColliderManager::HoldsCollider(const NiPSysCollider* collider) const
{
    for (const NiPSysCollider* c = m_spCollider; c; c = c->GetNext()) {
        if (c == collider)
            return true;
    }
    return false;
}

void NiPSysColliderManager::LoadFromStream(NiStream& stream)
{
    NiPSysModifier::LoadFromStream(stream);
    stream.ReadObjectIndex();
}

void NiPSysColliderManager::LinkAfterLoad(NiStream& stream)
{
    NiPSysModifier::LinkAfterLoad(stream);
    // Just the head is linked here; the rest of the chain hangs on the colliders' own next links.
    m_spCollider = stream.ResolveNextLinkAs<NiPSysCollider>();
}

bool NiPSysColliderManager::RegisterForSave(NiStream& stream)
{
    if (!NiPSysModifier::RegisterForSave(stream))
        return false;
    if (m_spCollider)
        m_spCollider->RegisterForSave(stream);
    return true;
}

void NiPSysColliderManager::SaveToStream(NiStream& stream)
{
    NiPSysModifier::SaveToStream(stream);
    stream.WriteObjectIndex(m_spCollider);
}

bool NiPSysColliderManager::IsEquivalent(const NiObject* other) const
{
    if (!NiPSysModifier::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiPSysColliderManager*>(other);
    if (!m_spCollider || !o->m_spCollider)
        return !m_spCollider && !o->m_spCollider;
    return m_spCollider->IsEquivalent(o->m_spCollider);
}

NiObject* NiPSysColliderManager::MakeCopy(CloningContext& context)
{
    auto* copy = new NiPSysColliderManager;
    CopyIntoClone(copy, context);
    // The cloned colliders' manager pointers name the original until FixUpClone walks the chain.
    if (m_spCollider)
        copy->m_spCollider = static_cast<NiPSysCollider*>(CloneOrReuse(m_spCollider, context));
    return copy;
}

void NiPSysColliderManager::FixUpClone(CloningContext& context)
{
    NiPSysModifier::FixUpClone(context);
    if (m_spCollider)
        m_spCollider->FixUpClone(context);
}

void NiPSysColliderManager::AddDebugStrings(NiDebugStrings& lines) const
{
    AddModifierDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysColliderManager"));
    if (m_spCollider)
        m_spCollider->AddDebugStrings(lines);
}
