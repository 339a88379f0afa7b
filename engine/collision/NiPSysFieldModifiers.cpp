// The force fields: their stream forms, copies, comparisons and debug lines,
// and each field's step over the live particles.
#include "NiPSysFieldModifiers.h"

#include <algorithm>
#include <cmath>

#include "CloningContext.h"
#include "NiPSysData.h"
#include "NiPSysEmitter.h"
#include "NiPSysSpace.h"
#include "NiParticleSystem.h"
#include "NiStream.h"
#include "VectorOps.h"

// Six force fields act on a particle system by changing particle velocities; positions and each
// record's last-update time are only read here, so several fields run in one update see the same
// time step. The base holds the strength, falloff, cut-off distance and the scene object that
// places the field, and FieldTransform gives each Update that object's transform in the system's
// space, or tells it to stop. Turbulence and air also keep the time of earlier work between
// updates. Loading reads values first, resolves the object link next and checks its scene last;
// cloning likewise copies first and redirects the link afterwards.
const NiTypeRecord NiPSysFieldModifier::ms_RTTI("NiPSysFieldModifier", &NiPSysModifier::ms_RTTI);
const NiTypeRecord NiPSysAirFieldModifier::ms_RTTI("NiPSysAirFieldModifier", &NiPSysFieldModifier::ms_RTTI);
const NiTypeRecord NiPSysDragFieldModifier::ms_RTTI("NiPSysDragFieldModifier", &NiPSysFieldModifier::ms_RTTI);
const NiTypeRecord NiPSysGravityFieldModifier::ms_RTTI("NiPSysGravityFieldModifier", &NiPSysFieldModifier::ms_RTTI);
const NiTypeRecord NiPSysRadialFieldModifier::ms_RTTI("NiPSysRadialFieldModifier", &NiPSysFieldModifier::ms_RTTI);
const NiTypeRecord NiPSysTurbulenceFieldModifier::ms_RTTI("NiPSysTurbulenceFieldModifier",
                                                          &NiPSysFieldModifier::ms_RTTI);
const NiTypeRecord NiPSysVortexFieldModifier::ms_RTTI("NiPSysVortexFieldModifier", &NiPSysFieldModifier::ms_RTTI);

namespace {

void AddScaledInPlace(NiPoint3& v, float s, const NiPoint3& d)
{
    v.x += s * d.x;
    v.y += s * d.y;
    v.z += s * d.z;
}

// Applies the rotation alone, with no translation or scale, which is what a direction needs when
// it moves from the field object's space to the system's.
NiPoint3 Rotated(const Matrix3x3& rotation, const NiPoint3& v)
{
    NiPoint3 out;
    rotation.TransformVector(out, v);
    return out;
}

}  // namespace

// --- Field base

void NiPSysFieldModifier::LoadFromStream(NiStream& stream)
{
    NiPSysModifier::LoadFromStream(stream);
    // The index is not kept here: LinkAfterLoad resolves it later. The read still has to stand at
    // this point, both to keep the stream in step with SaveToStream and to keep the links in
    // order.
    stream.ReadObjectIndex();
    m_fMagnitude = stream.ReadFloat();
    m_fAttenuation = stream.ReadFloat();
    m_bUseMaxDistance = stream.ReadBool();
    // The distance goes through the setter because the update loops also compare against
    // m_fMaxDistanceSqr, which the stream does not hold.
    SetMaxDistance(stream.ReadFloat());
}

void NiPSysFieldModifier::LinkAfterLoad(NiStream& stream)
{
    // Links are taken in the order their indices were read, so the base class must resolve its own
    // before the field object is asked for.
    NiPSysModifier::LinkAfterLoad(stream);
    m_pkFieldObject = stream.ResolveNextLinkAs<NiAVObject>();
}

void NiPSysFieldModifier::AfterLinkFixUps(NiStream& stream)
{
    NiPSysModifier::AfterLinkFixUps(stream);
    // The field's transform is worked out relative to the particle system, which needs both in one
    // scene. An object from elsewhere is dropped before the load is failed, and without an object
    // FieldTransform returns false, so the field then does nothing.
    if (m_pkFieldObject && !SharesSceneWithTarget(m_pkFieldObject)) {
        m_pkFieldObject = nullptr;
        stream.Fail("a particle field's object outside its system's scene");
    }
}

void NiPSysFieldModifier::SaveToStream(NiStream& stream)
{
    NiPSysModifier::SaveToStream(stream);
    stream.WriteObjectIndex(m_pkFieldObject);
    stream.WriteFloat(m_fMagnitude);
    stream.WriteFloat(m_fAttenuation);
    stream.WriteBool(m_bUseMaxDistance);
    stream.WriteFloat(m_fMaxDistance);
}

bool NiPSysFieldModifier::IsEquivalent(const NiObject* other) const
{
    if (!NiPSysModifier::IsEquivalent(other))
        return false;
    // The cast relies on the base comparison having turned away objects of another type, so that
    // check must stay first. The floats below are compared exactly, without a tolerance.
    const auto* o = static_cast<const NiPSysFieldModifier*>(other);
    return PSysSceneObjectsEquivalent(m_pkFieldObject, o->m_pkFieldObject) && m_fMagnitude == o->m_fMagnitude &&
           m_fAttenuation == o->m_fAttenuation && m_bUseMaxDistance == o->m_bUseMaxDistance &&
           m_fMaxDistance == o->m_fMaxDistance;
}

void NiPSysFieldModifier::AddDebugStrings(NiDebugStrings& lines) const
{
    AddModifierDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysFieldModifier"));
    lines.push_back(FormatDebugText("Field Object", PSysObjectName(m_pkFieldObject)));
    lines.push_back(FormatDebugFloat("Magnitude", m_fMagnitude));
    lines.push_back(FormatDebugFloat("Attenuation", m_fAttenuation));
    lines.push_back(FormatDebugBool("Use Max Distance", m_bUseMaxDistance));
    lines.push_back(FormatDebugFloat("Max Distance", m_fMaxDistance));
}

void NiPSysFieldModifier::CopyIntoClone(NiPSysFieldModifier* copy, CloningContext& context)
{
    NiPSysModifier::CopyIntoClone(copy, context);
    // For now the copy points at the original's field object. FixUpClone replaces it once the
    // copies are known; if the object was not cloned, both modifiers go on sharing it.
    copy->m_pkFieldObject = m_pkFieldObject;
    copy->m_fMagnitude = m_fMagnitude;
    copy->m_fAttenuation = m_fAttenuation;
    copy->m_bUseMaxDistance = m_bUseMaxDistance;
    copy->SetMaxDistance(m_fMaxDistance);
}

// Runs on the original, not on the copy: the context's map leads from this modifier to its copy,
// and from the field object to that object's copy. The link is changed only when both are found.
void NiPSysFieldModifier::FixUpClone(CloningContext& context)
{
    NiPSysModifier::FixUpClone(context);
    NiObject* copyObject = nullptr;
    if (!context.m_kCopies.Lookup(this, copyObject) || !copyObject || !m_pkFieldObject)
        return;
    NiObject* field = nullptr;
    if (context.m_kCopies.Lookup(m_pkFieldObject, field) && field)
        static_cast<NiPSysFieldModifier*>(copyObject)->m_pkFieldObject = static_cast<NiAVObject*>(field);
}

// False means there is nothing to act on: no field object, no data or no live particles. In that
// case `field` is left as it was, so callers must return before using it. A true result also tells
// them that `data` is not null.
bool NiPSysFieldModifier::FieldTransform(const NiPSysData* data, NiTransform& field) const
{
    if (!m_pkFieldObject || !data || data->GetActiveVertexCount() == 0)
        return false;
    field = ObjectToSystem(GetSystem(), m_pkFieldObject);
    return true;
}

// --- Gravity field

void NiPSysGravityFieldModifier::SetDirection(const NiPoint3& direction)
{
    m_kDirection = direction;
    m_kUnitDirection = cv::Unit(direction);
}

void NiPSysGravityFieldModifier::Update(float time, NiPSysData* data)
{
    NiTransform field;
    if (m_fMagnitude == 0.0f || !FieldTransform(data, field))
        return;
    const uint16_t count = data->GetActiveVertexCount();
    const NiPoint3* positions = data->GetVertices();
    ParticleRecord* records = data->GetParticleInfo();
    // With neither cut-off nor falloff the pull is the same everywhere, so it is computed once and
    // positions are not needed. Magnitude 10 over a step of 0.1 adds 1 along the direction.
    if (!m_bUseMaxDistance && m_fAttenuation == 0.0f) {
        const NiPoint3 g = cv::Scale(m_fMagnitude, cv::Unit(Rotated(field.m_Rotate, m_kDirection)));
        for (uint16_t i = 0; i < count; ++i) {
            const float dt = time - records[i].m_fLastUpdate;
            if (dt != 0.0f)
                AddScaledInPlace(records[i].m_kVelocity, dt, g);
        }
        return;
    }
    const NiPoint3 u = Rotated(field.m_Rotate, m_kUnitDirection);
    for (uint16_t i = 0; i < count; ++i) {
        const float dt = time - records[i].m_fLastUpdate;
        if (dt == 0.0f)
            continue;
        const float distSqr = cv::SqrLen(cv::Sub(positions[i], field.m_Translate));
        // Comparing squares avoids a square root per particle. A particle exactly at the maximum
        // distance is still pulled.
        if (m_bUseMaxDistance && distSqr > m_fMaxDistanceSqr)
            continue;
        float f = dt;
        // Halving the exponent turns the squared distance into distance to the power of the
        // attenuation. At distance 2 with attenuation 2, pow(4, 1) is 4, so a step of 0.1 counts
        // as 0.025. The floor of 1 keeps the pull from growing above its full strength close to
        // the field.
        if (m_fAttenuation != 0.0f && distSqr != 0.0f)
            f = dt / std::max(1.0f, std::pow(distSqr, m_fAttenuation * 0.5f));
        AddScaledInPlace(records[i].m_kVelocity, f * m_fMagnitude, u);
    }
}

// --- Drag field

void NiPSysDragFieldModifier::Update(float time, NiPSysData* data)
{
    NiTransform field;
    if (m_fMagnitude == 0.0f || !FieldTransform(data, field))
        return;
    const uint16_t count = data->GetActiveVertexCount();
    const NiPoint3* positions = data->GetVertices();
    ParticleRecord* records = data->GetParticleInfo();
    // Drag that is equal in every direction and has no falloff needs only one factor per particle.
    // The position is looked at only when there is a cut-off and the step is not zero.
    if (!m_bUseDirection && m_fAttenuation == 0.0f) {
        for (uint16_t i = 0; i < count; ++i) {
            const float x = (time - records[i].m_fLastUpdate) * m_fMagnitude;
            if (m_bUseMaxDistance &&
                (x == 0.0f || cv::SqrLen(cv::Sub(positions[i], field.m_Translate)) > m_fMaxDistanceSqr))
                continue;
            NiPoint3& v = records[i].m_kVelocity;
            // Magnitude 2 over a step of 0.1 gives x = 0.2, which leaves 80 percent of the
            // velocity. From x = 1 on the particle is stopped, because a larger x would turn it
            // round.
            v = x < 1.0f ? cv::Scale(1.0f - x, v) : NiPoint3::ZERO;
        }
        return;
    }
    // A zero direction has no axis to brake along: such a field brakes in
    // every direction, as one without a direction does.
    const bool along = m_bUseDirection && !cv::IsZero(m_kDirection);
    const NiPoint3 w = along ? cv::Unit(Rotated(field.m_Rotate, m_kDirection)) : NiPoint3::ZERO;
    for (uint16_t i = 0; i < count; ++i) {
        const float dt = time - records[i].m_fLastUpdate;
        if (dt == 0.0f)
            continue;
        const float dist = cv::Sub(positions[i], field.m_Translate).Length();
        if (m_bUseMaxDistance && dist > m_fMaxDistance)
            continue;
        NiPoint3& v = records[i].m_kVelocity;
        // The share of the particle's motion that points along the axis: 1 when it moves straight
        // along it, 0 when it moves square to it and so is not braked.
        const float k = along ? cv::Dot(w, cv::Unit(v)) : 1.0f;
        // The added 1 keeps the divisor at 1 at the field's own position. With k = 1, a step of
        // 0.1, magnitude 4, distance 2 and attenuation 0.5, x is 0.4 / 2 = 0.2. The whole velocity
        // is then scaled by 1 - x, not just its part along the axis.
        const float x = k * dt * m_fMagnitude / (dist * m_fAttenuation + 1.0f);
        if (x >= 1.0f)
            v = NiPoint3::ZERO;
        else
            v = cv::AddScaled(v, -x, v);
    }
}

// --- Radial field

void NiPSysRadialFieldModifier::Update(float time, NiPSysData* data)
{
    NiTransform field;
    if (m_fMagnitude == 0.0f || !FieldTransform(data, field))
        return;
    const uint16_t count = data->GetActiveVertexCount();
    const NiPoint3* positions = data->GetVertices();
    ParticleRecord* records = data->GetParticleInfo();
    // A zero radial type makes the divisor below fall back to its floor of 1, just as zero
    // attenuation skips it, so without a cut-off either one lets the loop leave out the distance
    // work.
    const bool plain = !m_bUseMaxDistance && (m_fAttenuation == 0.0f || m_fRadialType == 0.0f);
    for (uint16_t i = 0; i < count; ++i) {
        const float dt = time - records[i].m_fLastUpdate;
        if (dt == 0.0f)
            continue;
        // The offset is not normalised, so before falloff the push grows with distance. A positive
        // magnitude drives particles away from the field and a negative one draws them in.
        const NiPoint3 d = cv::Sub(positions[i], field.m_Translate);
        float s = dt * m_fMagnitude;
        if (!plain) {
            const float distSqr = cv::SqrLen(d);
            if (m_bUseMaxDistance && distSqr > m_fMaxDistanceSqr)
                continue;
            if (m_fAttenuation != 0.0f && distSqr != 0.0f)
                s = s / std::max(1.0f, std::pow(distSqr, m_fAttenuation * 0.5f) * m_fRadialType);
        }
        AddScaledInPlace(records[i].m_kVelocity, s, d);
    }
}

// --- Turbulence field

void NiPSysTurbulenceFieldModifier::SetFrequency(float frequency)
{
    m_fFrequency = frequency;
    // A frequency of 4 gives a period of 0.25. Zero, negative and tiny frequencies get a fixed
    // long period, which avoids dividing by zero or ending up with a negative period.
    m_fPeriod = frequency < 0.0001f ? 10000.0f : 1.0f / frequency;
}

void NiPSysTurbulenceFieldModifier::Update(float time, NiPSysData* data)
{
    // Kicks come at most once per period, and one late update still gives a single kick however
    // many periods have passed. A time earlier than the last kick fails the first test, so a clock
    // that was set back does not silence the field until it catches up.
    if (m_fLastTime <= time && time < m_fLastTime + m_fPeriod)
        return;
    // Recorded before the checks below, so an update with zero magnitude or no live particles uses
    // up its period as well.
    m_fLastTime = time;
    NiTransform field;
    if (m_fMagnitude == 0.0f || !FieldTransform(data, field))
        return;
    const uint16_t count = data->GetActiveVertexCount();
    const NiPoint3* positions = data->GetVertices();
    ParticleRecord* records = data->GetParticleInfo();
    for (uint16_t i = 0; i < count; ++i) {
        const NiPoint3 d = cv::Sub(positions[i], field.m_Translate);
        float a = m_fMagnitude;
        if (m_fAttenuation == 0.0f) {
            if (m_bUseMaxDistance && cv::SqrLen(d) > m_fMaxDistanceSqr)
                continue;
        } else {
            const float dist = d.Length();
            if (m_bUseMaxDistance && dist > m_fMaxDistance)
                continue;
            // Magnitude 6 at distance 4 with attenuation 0.5 gives 6 / 3 = 2.
            a = m_fMagnitude / (dist * m_fAttenuation + 1.0f);
        }
        NiPoint3 kick;
        kick.x = ParticleRandom11();
        kick.y = ParticleRandom11();
        kick.z = ParticleRandom11();
        // The kick is not multiplied by a time step: it is a sudden change once per period, so its
        // total effect over time depends on the frequency.
        AddScaledInPlace(records[i].m_kVelocity, a, kick);
    }
}

// --- Vortex field

void NiPSysVortexFieldModifier::Update(float time, NiPSysData* data)
{
    NiTransform field;
    // A zero direction gives no axis to turn around, so the field does nothing.
    if (m_fMagnitude == 0.0f || cv::IsZero(m_kDirection) || !FieldTransform(data, field))
        return;
    const NiPoint3 a = cv::Unit(Rotated(field.m_Rotate, m_kDirection));
    const uint16_t count = data->GetActiveVertexCount();
    const NiPoint3* positions = data->GetVertices();
    ParticleRecord* records = data->GetParticleInfo();
    for (uint16_t i = 0; i < count; ++i) {
        const float dt = time - records[i].m_fLastUpdate;
        if (dt == 0.0f)
            continue;
        const NiPoint3 d = cv::Sub(positions[i], field.m_Translate);
        // Taking out the part of the offset along the axis leaves the arm from the axis to the
        // particle, and the cross product gives the direction of turning. For axis (0, 0, 1) and
        // offset (3, 0, 5) the arm is (3, 0, 0), the cross product (0, 3, 0), and the push points
        // along (0, 1, 0).
        const NiPoint3 s = cv::Unit(cv::Cross(a, cv::AddScaled(d, -cv::Dot(d, a), a)));
        float push = m_fMagnitude * dt;
        if (m_fAttenuation != 0.0f || m_bUseMaxDistance) {
            // This is the distance to the field's position, not to its axis. Zero is skipped
            // because the power below would then be a divisor of zero.
            const float dist = d.Length();
            if (dist == 0.0f || (m_bUseMaxDistance && dist > m_fMaxDistance))
                continue;
            if (m_fAttenuation != 0.0f)
                push = push / std::pow(dist, m_fAttenuation);
        }
        AddScaledInPlace(records[i].m_kVelocity, push, s);
    }
}

// --- Air field

NiPSysAirFieldModifier::NiPSysAirFieldModifier()
{
    SetDirection(m_kDirection);
}

void NiPSysAirFieldModifier::SetDirection(const NiPoint3& direction)
{
    m_kDirection = direction;
    m_kUnitDirection = cv::IsZero(direction) ? NiPoint3(1.0f, 0.0f, 0.0f) : cv::Unit(direction);
    // Covers a direction that is not zero but whose unit form still comes out as zero. Update
    // relies on the unit direction having a length, so the X axis stands in for it; the raw
    // direction stays as given.
    if (cv::IsZero(m_kUnitDirection))
        m_kUnitDirection = NiPoint3(1.0f, 0.0f, 0.0f);
}

void NiPSysAirFieldModifier::Update(float time, NiPSysData* data)
{
    NiTransform field;
    // Magnitude is not tested here as in the other fields, because a moving field object can make
    // wind through the inherited velocity even when the magnitude is zero.
    if (!FieldTransform(data, field))
        return;
    const uint16_t count = data->GetActiveVertexCount();
    const NiPoint3* positions = data->GetVertices();
    ParticleRecord* records = data->GetParticleInfo();
    const NiPoint3 v = m_bInheritRotation ? Rotated(field.m_Rotate, m_kUnitDirection) : m_kUnitDirection;
    const NiPoint3& P = field.m_Translate;

    if (m_fAttenuation == 0.0f && m_fInheritVelocity == 0.0f && !m_bEnableSpread) {
        if (m_fMagnitude == 0.0f)
            return;
        const NiPoint3 A = cv::Scale(m_fMagnitude, v);
        // This path does not read the position and time, but storing them gives the general path a
        // recent starting point if inherited velocity is turned on later.
        m_kLastFieldPosition = P;
        m_fLastTime = time;
        for (uint16_t i = 0; i < count; ++i) {
            const float dt = time - records[i].m_fLastUpdate;
            if (dt == 0.0f)
                continue;
            if (m_bUseMaxDistance && cv::SqrLen(cv::Sub(positions[i], P)) > m_fMaxDistanceSqr)
                continue;
            NiPoint3& vel = records[i].m_kVelocity;
            // Wind only speeds up particles that are slower than it along its own direction. With
            // wind (4, 0, 0) and velocity (1, 5, 0) the dot product is -12, so friction 0.5 over a
            // step of 0.1 adds 0.2 in x. At an x speed of 4 or more nothing is added.
            if (cv::Dot(cv::Sub(vel, A), A) < 0.0f)
                AddScaledInPlace(vel, m_fAirFriction * dt, A);
        }
        return;
    }

    NiPoint3 F;
    // FLT_MAX marks that there is no earlier sample to measure the field's motion from, and an
    // equal time would divide by zero. With inherited velocity 0.5, a move of 2 in 0.1 seconds
    // adds 0.5 / 0.1 * 2 = 10. This must come before the stored time and position are overwritten.
    if (m_kLastFieldPosition.NotEqual(NiPoint3(FLT_MAX, FLT_MAX, FLT_MAX)) && m_fLastTime != FLT_MAX &&
        m_fLastTime != time)
        F = cv::Scale(m_fInheritVelocity / (time - m_fLastTime), cv::Sub(P, m_kLastFieldPosition));
    m_fLastTime = time;
    m_kLastFieldPosition = P;
    const NiPoint3 A = cv::Add(cv::Scale(m_fMagnitude, v), F);
    // Returning here also protects the division by the length below.
    if (cv::IsZero(A))
        return;
    const float L = A.Length();
    const NiPoint3 u = cv::Scale(1.0f / L, A);
    // The spread sets the half-angle of a cone as a share of 90 degrees: 0.5 gives 45 degrees and
    // a limit of about 0.707, while 1 takes in the whole half-space ahead.
    const float c = m_bEnableSpread ? std::cos(1.5707964f * m_fSpread) : 0.0f;
    for (uint16_t i = 0; i < count; ++i) {
        const float dt = time - records[i].m_fLastUpdate;
        if (dt == 0.0f)
            continue;
        const NiPoint3 d = cv::Sub(positions[i], P);
        if (m_bUseMaxDistance && cv::SqrLen(d) > m_fMaxDistanceSqr)
            continue;
        NiPoint3 wind = A;
        if (m_bEnableSpread) {
            const NiPoint3 out = cv::Unit(d);
            if (cv::Dot(out, u) < c)
                continue;
            // Inside the cone the wind blows straight out from the field's position with unchanged
            // strength, so each particle has its own wind direction. Particles outside the cone
            // are skipped.
            wind = cv::Scale(L, out);
        }
        NiPoint3& vel = records[i].m_kVelocity;
        if (cv::Dot(cv::Sub(vel, wind), wind) >= 0.0f)
            continue;
        float f = dt;
        if (m_bUseMaxDistance && m_fAttenuation != 0.0f)
            f = std::pow(1.0f - d.Length() / m_fMaxDistance, m_fAttenuation) * dt;
        AddScaledInPlace(vel, m_fAirFriction * f, wind);
    }
}

// --- Stream forms, copies, comparisons and debug lines of the six fields

void NiPSysAirFieldModifier::LoadFromStream(NiStream& stream)
{
    NiPSysFieldModifier::LoadFromStream(stream);
    NiPoint3 direction;
    stream.ReadPoint3(direction);
    // Only the raw direction is in the stream; the setter rebuilds the unit direction that Update
    // uses.
    SetDirection(direction);
    m_fAirFriction = stream.ReadFloat();
    m_fInheritVelocity = stream.ReadFloat();
    m_bInheritRotation = stream.ReadBool();
    m_bComponentOnly = stream.ReadBool();
    m_bEnableSpread = stream.ReadBool();
    m_fSpread = stream.ReadFloat();
}

// The base part comes first and the order must match LoadFromStream value for value, since nothing
// written here marks which field is which.
void NiPSysAirFieldModifier::SaveToStream(NiStream& stream)
{
    NiPSysFieldModifier::SaveToStream(stream);
    stream.WritePoint3(m_kDirection);
    stream.WriteFloat(m_fAirFriction);
    stream.WriteFloat(m_fInheritVelocity);
    stream.WriteBool(m_bInheritRotation);
    stream.WriteBool(m_bComponentOnly);
    stream.WriteBool(m_bEnableSpread);
    stream.WriteFloat(m_fSpread);
}

bool NiPSysAirFieldModifier::IsEquivalent(const NiObject* other) const
{
    return NiPSysFieldModifier::IsEquivalent(other) &&
           m_kDirection.Equals(static_cast<const NiPSysAirFieldModifier*>(other)->m_kDirection);
}

// The last field position and time are not carried over, so the copy does not measure its wind
// from where the original's field object has been.
NiObject* NiPSysAirFieldModifier::MakeCopy(CloningContext& context)
{
    auto* copy = new NiPSysAirFieldModifier;
    CopyIntoClone(copy, context);
    copy->SetDirection(m_kDirection);
    copy->m_fAirFriction = m_fAirFriction;
    copy->m_fInheritVelocity = m_fInheritVelocity;
    copy->m_bInheritRotation = m_bInheritRotation;
    copy->m_bComponentOnly = m_bComponentOnly;
    copy->m_bEnableSpread = m_bEnableSpread;
    copy->m_fSpread = m_fSpread;
    return copy;
}

void NiPSysAirFieldModifier::AddDebugStrings(NiDebugStrings& lines) const
{
    NiPSysFieldModifier::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysAirFieldModifier"));
    lines.push_back(m_kDirection.FormatDebug("Direction"));
    lines.push_back(m_kUnitDirection.FormatDebug("Unit Direction"));
    lines.push_back(FormatDebugFloat("AirFriction", m_fAirFriction));
    lines.push_back(FormatDebugFloat("Inherit Velocity", m_fInheritVelocity));
    lines.push_back(FormatDebugBool("Inherit Rotation", m_bInheritRotation));
    lines.push_back(FormatDebugBool("Component Only", m_bComponentOnly));
    lines.push_back(FormatDebugBool("Enable Spread", m_bEnableSpread));
    lines.push_back(FormatDebugFloat("Spread", m_fSpread));
}

void NiPSysDragFieldModifier::LoadFromStream(NiStream& stream)
{
    NiPSysFieldModifier::LoadFromStream(stream);
    m_bUseDirection = stream.ReadBool();
    // Read straight into the member, since drag keeps no unit form: Update normalises the
    // direction after rotating it.
    stream.ReadPoint3(m_kDirection);
}

void NiPSysDragFieldModifier::SaveToStream(NiStream& stream)
{
    NiPSysFieldModifier::SaveToStream(stream);
    stream.WriteBool(m_bUseDirection);
    stream.WritePoint3(m_kDirection);
}

bool NiPSysDragFieldModifier::IsEquivalent(const NiObject* other) const
{
    if (!NiPSysFieldModifier::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiPSysDragFieldModifier*>(other);
    return m_bUseDirection == o->m_bUseDirection && m_kDirection.Equals(o->m_kDirection);
}

NiObject* NiPSysDragFieldModifier::MakeCopy(CloningContext& context)
{
    auto* copy = new NiPSysDragFieldModifier;
    CopyIntoClone(copy, context);
    copy->m_bUseDirection = m_bUseDirection;
    copy->m_kDirection = m_kDirection;
    return copy;
}

void NiPSysDragFieldModifier::AddDebugStrings(NiDebugStrings& lines) const
{
    NiPSysFieldModifier::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysDragFieldModifier"));
    lines.push_back(FormatDebugBool("Use Direction", m_bUseDirection));
    lines.push_back(m_kDirection.FormatDebug("Direction"));
}

void NiPSysGravityFieldModifier::LoadFromStream(NiStream& stream)
{
    NiPSysFieldModifier::LoadFromStream(stream);
    NiPoint3 direction;
    stream.ReadPoint3(direction);
    // As with the air field, the unit direction is not in the stream and has to be derived again.
    SetDirection(direction);
}

void NiPSysGravityFieldModifier::SaveToStream(NiStream& stream)
{
    NiPSysFieldModifier::SaveToStream(stream);
    stream.WritePoint3(m_kDirection);
}

bool NiPSysGravityFieldModifier::IsEquivalent(const NiObject* other) const
{
    return NiPSysFieldModifier::IsEquivalent(other) &&
           m_kDirection.Equals(static_cast<const NiPSysGravityFieldModifier*>(other)->m_kDirection);
}

NiObject* NiPSysGravityFieldModifier::MakeCopy(CloningContext& context)
{
    auto* copy = new NiPSysGravityFieldModifier;
    CopyIntoClone(copy, context);
    copy->SetDirection(m_kDirection);
    return copy;
}

void NiPSysGravityFieldModifier::AddDebugStrings(NiDebugStrings& lines) const
{
    NiPSysFieldModifier::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysGravityFieldModifier"));
    lines.push_back(m_kDirection.FormatDebug("Direction"));
}

void NiPSysRadialFieldModifier::LoadFromStream(NiStream& stream)
{
    NiPSysFieldModifier::LoadFromStream(stream);
    m_fRadialType = stream.ReadFloat();
}

void NiPSysRadialFieldModifier::SaveToStream(NiStream& stream)
{
    NiPSysFieldModifier::SaveToStream(stream);
    stream.WriteFloat(m_fRadialType);
}

bool NiPSysRadialFieldModifier::IsEquivalent(const NiObject* other) const
{
    return NiPSysFieldModifier::IsEquivalent(other) &&
           m_fRadialType == static_cast<const NiPSysRadialFieldModifier*>(other)->m_fRadialType;
}

NiObject* NiPSysRadialFieldModifier::MakeCopy(CloningContext& context)
{
    auto* copy = new NiPSysRadialFieldModifier;
    CopyIntoClone(copy, context);
    copy->m_fRadialType = m_fRadialType;
    return copy;
}

void NiPSysRadialFieldModifier::AddDebugStrings(NiDebugStrings& lines) const
{
    NiPSysFieldModifier::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysRadialFieldModifier"));
    lines.push_back(FormatDebugFloat("RadialType", m_fRadialType));
}

void NiPSysTurbulenceFieldModifier::LoadFromStream(NiStream& stream)
{
    NiPSysFieldModifier::LoadFromStream(stream);
    // The setter also derives the period; assigning the frequency alone would leave the kicks at
    // the old rate.
    SetFrequency(stream.ReadFloat());
}

void NiPSysTurbulenceFieldModifier::SaveToStream(NiStream& stream)
{
    NiPSysFieldModifier::SaveToStream(stream);
    stream.WriteFloat(m_fFrequency);
}

bool NiPSysTurbulenceFieldModifier::IsEquivalent(const NiObject* other) const
{
    return NiPSysFieldModifier::IsEquivalent(other) &&
           m_fFrequency == static_cast<const NiPSysTurbulenceFieldModifier*>(other)->m_fFrequency;
}

// The time of the last kick is not copied, so the copy keeps its own kick timing instead of
// continuing the original's.
NiObject* NiPSysTurbulenceFieldModifier::MakeCopy(CloningContext& context)
{
    auto* copy = new NiPSysTurbulenceFieldModifier;
    CopyIntoClone(copy, context);
    copy->SetFrequency(m_fFrequency);
    return copy;
}

void NiPSysTurbulenceFieldModifier::AddDebugStrings(NiDebugStrings& lines) const
{
    NiPSysFieldModifier::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysTurbulenceFieldModifier"));
    lines.push_back(FormatDebugFloat("Frequency", m_fFrequency));
}

void NiPSysVortexFieldModifier::LoadFromStream(NiStream& stream)
{
    NiPSysFieldModifier::LoadFromStream(stream);
    // Stored as read, even when zero; Update tests for that case and normalises the axis on each
    // call.
    stream.ReadPoint3(m_kDirection);
}

void NiPSysVortexFieldModifier::SaveToStream(NiStream& stream)
{
    NiPSysFieldModifier::SaveToStream(stream);
    stream.WritePoint3(m_kDirection);
}

bool NiPSysVortexFieldModifier::IsEquivalent(const NiObject* other) const
{
    return NiPSysFieldModifier::IsEquivalent(other) &&
           m_kDirection.Equals(static_cast<const NiPSysVortexFieldModifier*>(other)->m_kDirection);
}

NiObject* NiPSysVortexFieldModifier::MakeCopy(CloningContext& context)
{
    auto* copy = new NiPSysVortexFieldModifier;
    CopyIntoClone(copy, context);
    copy->m_kDirection = m_kDirection;
    return copy;
}

void NiPSysVortexFieldModifier::AddDebugStrings(NiDebugStrings& lines) const
{
    NiPSysFieldModifier::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysVortexFieldModifier"));
    lines.push_back(m_kDirection.FormatDebug("Direction"));
}
