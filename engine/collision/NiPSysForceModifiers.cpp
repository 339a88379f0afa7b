// The bomb, gravity and drag modifiers: their steps, stream forms, copies,
// comparisons and debug lines.
#include "NiPSysForceModifiers.h"

#include <cmath>

#include "CloningContext.h"
#include "NiPSysData.h"
#include "NiPSysEmitter.h"
#include "NiPSysSpace.h"
#include "NiParticleSystem.h"
#include "NiStream.h"
#include "VectorOps.h"

// Applies bomb, gravity and drag forces to a particle system's velocities, and carries the
// settings of those forces through files, copies, comparisons and debug text. Each Update places
// its force by the shared scene object, brought into the system's space by ObjectToSystem, then
// walks the live particles and scales the change by the time since that particle's m_fLastUpdate.
// Only velocities are written here; positions and update times are read and left alone. A load
// runs in order: LoadFromStream reads the values, LinkAfterLoad resolves the object,
// AfterLinkFixUps checks its scene. A copy likewise needs MakeCopy first and FixUpClone
// afterwards.
const NiTypeRecord NiPSysBombModifier::ms_RTTI("NiPSysBombModifier", &NiPSysModifier::ms_RTTI);
// The three records name NiPSysModifier as their parent, so the shared base NiPSysObjectForce does
// not appear in the type chain.
const NiTypeRecord NiPSysGravityModifier::ms_RTTI("NiPSysGravityModifier", &NiPSysModifier::ms_RTTI);
const NiTypeRecord NiPSysDragModifier::ms_RTTI("NiPSysDragModifier", &NiPSysModifier::ms_RTTI);

namespace {

NiPoint3 Rotated(const Matrix3x3& rotation, const NiPoint3& v)
{
    NiPoint3 out;
    rotation.TransformVector(out, v);
    return out;
}

const char* DecayTypeName(uint32_t type)
{
    // The type is a raw number read from the file, so a value outside the enum is possible and
    // prints as "Unknown".
    switch (type) {
    case NiPSysBombModifier::NONE: return "NONE";
    case NiPSysBombModifier::LINEAR: return "LINEAR";
    case NiPSysBombModifier::EXPONENTIAL: return "EXPONENTIAL";
    default: return "Unknown";
    }
}

const char* SymmTypeName(uint32_t type)
{
    switch (type) {
    case NiPSysBombModifier::SPHERICAL: return "SPHERICAL";
    case NiPSysBombModifier::CYLINDRICAL: return "CYLINDRICAL";
    case NiPSysBombModifier::PLANAR: return "PLANAR";
    default: return "Unknown";
    }
}

const char* ForceTypeName(uint32_t type)
{
    switch (type) {
    case NiPSysGravityModifier::FORCE_PLANAR: return "FORCE_PLANAR";
    case NiPSysGravityModifier::FORCE_SPHERICAL: return "FORCE_SPHERICAL";
    default: return "Unknown";
    }
}

}  // namespace

// --- Shared object reference

void NiPSysObjectForce::AfterLinkFixUps(NiStream& stream)
{
    // Runs after LinkObject has set the pointer. The object is not counted, so only a shared scene
    // tree ties its lifetime to the system's; a pointer to anything else is cleared before the
    // load is failed, so that no later step can follow it.
    NiPSysModifier::AfterLinkFixUps(stream);
    if (m_pkObject && !SharesSceneWithTarget(m_pkObject)) {
        m_pkObject = nullptr;
        stream.Fail("a particle modifier's object outside its system's scene");
    }
}

void NiPSysObjectForce::FixUpClone(CloningContext& context)
{
    // MakeCopy leaves the copy pointing at the original's object. This runs on the original once
    // the copies are registered: it finds its own copy, then the object's copy, and redirects the
    // pointer. If the object was not part of the cloning, the copy keeps sharing the original
    // object.
    NiPSysModifier::FixUpClone(context);
    NiObject* found = nullptr;
    if (!m_pkObject || !context.m_kCopies.Lookup(this, found) || !found)
        return;
    NiObject* object = nullptr;
    if (context.m_kCopies.Lookup(m_pkObject, object) && object)
        static_cast<NiPSysObjectForce*>(found)->m_pkObject = static_cast<NiAVObject*>(object);
}

// --- Bomb

void NiPSysBombModifier::Update(float time, NiPSysData* data)
{
    if (!data)
        return;
    NiPoint3 B;
    // Without an object the axis is used as stored, unrotated; unlike gravity and drag, the bomb
    // still works then.
    NiPoint3 a = m_kBombAxis;
    if (m_pkObject) {
        const NiTransform bomb = ObjectToSystem(GetSystem(), m_pkObject);
        B = bomb.m_Translate;
        a = Rotated(bomb.m_Rotate, m_kBombAxis);
    }
    const uint16_t count = data->GetActiveVertexCount();
    const NiPoint3* positions = data->GetVertices();
    ParticleRecord* records = data->GetParticleInfo();
    for (uint16_t i = 0; i < count; ++i) {
        // Only particles that are behind the current time are pushed, so dt below is above zero.
        if (!(records[i].m_fLastUpdate < time))
            continue;
        const float dt = time - records[i].m_fLastUpdate;
        const NiPoint3 d = cv::Sub(positions[i], B);
        const float dist = d.Length();
        // The cut-off uses the straight distance to the bomb in every symmetry, while the falloff
        // below uses the distance from the point, axis or plane. NONE has no cut-off at all.
        if (m_eDecayType != NONE && dist > m_fDecay)
            continue;
        NiPoint3 u;
        float distance = dist;
        if (m_eSymmType == SPHERICAL) {
            if (dist == 0.0f)
                continue;
            u = cv::Scale(1.0f / dist, d);
        } else if (m_eSymmType == CYLINDRICAL) {
            // Taking away the part of d along the axis leaves the offset from the axis, which
            // holds only for an axis of length 1. With a = (1, 0, 0) and d = (3, 4, 0), e is (0,
            // 4, 0): the push goes along +Y and the falloff distance is 4, though dist is 5.
            const NiPoint3 e = cv::AddScaled(d, -cv::Dot(d, a), a);
            u = cv::Unit(e);
            distance = e.Length();
        } else {
            // Any symmetry value other than the first two lands here. The sign flip makes the push
            // point away from the plane on both sides: with a = (1, 0, 0) and d = (-3, 0, 0) the
            // product is -3, so u becomes (-1, 0, 0) and distance 3.
            u = a;
            distance = cv::Dot(d, a);
            if (distance < 0.0f) {
                u = cv::Neg(u);
                distance = -distance;
            }
        }
        // With a decay of 10 and a distance of 4, LINEAR gives 0.6 and EXPONENTIAL about 0.67. An
        // unknown decay type keeps 1, but is still subject to the cut-off above.
        float f = 1.0f;
        if (m_eDecayType == LINEAR)
            f = (m_fDecay - distance) / m_fDecay;
        else if (m_eDecayType == EXPONENTIAL)
            f = std::exp(-distance / m_fDecay);
        // A decay of 0 leaves 0 / 0 for a particle at the bomb itself.
        if (!std::isfinite(f))
            continue;
        // m_fDeltaV acts as a rate per second: with f = 0.6, a value of 50 and dt = 0.02 the
        // velocity gains 0.6 along u.
        records[i].m_kVelocity = cv::AddScaled(records[i].m_kVelocity, f * m_fDeltaV * dt, u);
    }
}

void NiPSysBombModifier::LoadFromStream(NiStream& stream)
{
    NiPSysModifier::LoadFromStream(stream);
    // The index is not kept here; the stream hands the link back in LinkAfterLoad. The reads must
    // stay in the order SaveToStream writes them.
    stream.ReadObjectIndex();
    stream.ReadPoint3(m_kBombAxis);
    m_fDecay = stream.ReadFloat();
    m_fDeltaV = stream.ReadFloat();
    m_eDecayType = stream.ReadUInt32();
    m_eSymmType = stream.ReadUInt32();
}

void NiPSysBombModifier::LinkAfterLoad(NiStream& stream)
{
    // Links are resolved one after another, so the base must take its own before LinkObject takes
    // the next.
    NiPSysModifier::LinkAfterLoad(stream);
    LinkObject(stream);
}

void NiPSysBombModifier::SaveToStream(NiStream& stream)
{
    NiPSysModifier::SaveToStream(stream);
    stream.WriteObjectIndex(m_pkObject);
    stream.WritePoint3(m_kBombAxis);
    stream.WriteFloat(m_fDecay);
    stream.WriteFloat(m_fDeltaV);
    stream.WriteUInt32(m_eDecayType);
    stream.WriteUInt32(m_eSymmType);
}

bool NiPSysBombModifier::IsEquivalent(const NiObject* other) const
{
    if (!NiPSysModifier::IsEquivalent(other))
        return false;
    // The cast needs other to be a bomb modifier, and the base comparison is the only check made
    // before it.
    const auto* o = static_cast<const NiPSysBombModifier*>(other);
    return PSysSceneObjectsEquivalent(m_pkObject, o->m_pkObject) && m_kBombAxis.Equals(o->m_kBombAxis) &&
           m_fDecay == o->m_fDecay && m_fDeltaV == o->m_fDeltaV && m_eDecayType == o->m_eDecayType &&
           m_eSymmType == o->m_eSymmType;
}

NiObject* NiPSysBombModifier::MakeCopy(CloningContext& context)
{
    auto* copy = new NiPSysBombModifier;
    CopyIntoClone(copy, context);
    // Still the original's object; FixUpClone swaps it for the object's copy if there is one.
    copy->m_pkObject = m_pkObject;
    copy->m_kBombAxis = m_kBombAxis;
    copy->m_fDecay = m_fDecay;
    copy->m_fDeltaV = m_fDeltaV;
    copy->m_eDecayType = m_eDecayType;
    copy->m_eSymmType = m_eSymmType;
    return copy;
}

void NiPSysBombModifier::AddDebugStrings(NiDebugStrings& lines) const
{
    AddModifierDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysBombModifier"));
    lines.push_back(FormatDebugText("Bomb Object", PSysObjectName(m_pkObject)));
    lines.push_back(m_kBombAxis.FormatDebug("Bomb Axis"));
    lines.push_back(FormatDebugFloat("Decay", m_fDecay));
    lines.push_back(FormatDebugFloat("DeltaV", m_fDeltaV));
    lines.push_back(FormatDebugText("Decay Type", DecayTypeName(m_eDecayType)));
    lines.push_back(FormatDebugText("Symmetry Type", SymmTypeName(m_eSymmType)));
}

// --- Gravity

void NiPSysGravityModifier::Update(float time, NiPSysData* data)
{
    // Gravity has no place or direction without its object, so a missing one means no force.
    if (!m_pkObject || !data || data->GetActiveVertexCount() == 0)
        return;
    const NiTransform gravity = ObjectToSystem(GetSystem(), m_pkObject);
    const NiPoint3& G = gravity.m_Translate;
    // Unit length, so that the strength alone sets the size of the planar force and the dot
    // product below is a true distance.
    const NiPoint3 a = cv::Unit(Rotated(gravity.m_Rotate, m_kGravityAxis));
    const float k = m_fStrength * 1.6f;
    // Without turbulence no random numbers are drawn. A turbulence scale of 0 makes w zero but
    // still uses up the draws.
    const bool turbulent = m_fTurbulence != 0.0f;
    const float w = m_fTurbulenceScale * m_fTurbulence * 500.0f;
    const uint16_t count = data->GetActiveVertexCount();
    const NiPoint3* positions = data->GetVertices();
    ParticleRecord* records = data->GetParticleInfo();
    for (uint16_t i = 0; i < count; ++i) {
        const float dt = time - records[i].m_fLastUpdate;
        const NiPoint3 toward = cv::Sub(G, positions[i]);
        NiPoint3 force;
        if (m_eForceType == FORCE_SPHERICAL) {
            // Here the decay is a rate per unit of distance, not a range as in the bomb: 0.1 at
            // distance 10 leaves a factor of about 0.37, and 0 means no weakening.
            const float factor = m_fDecay != 0.0f ? std::exp(-m_fDecay * toward.Length()) : 1.0f;
            force = cv::Scale(k * factor, cv::Unit(toward));
        } else {
            // Any type other than FORCE_SPHERICAL is planar. The distance is taken to the plane
            // through the object, but the force points along the axis on both sides of it, not
            // towards the plane.
            const float factor = m_fDecay != 0.0f ? std::exp(-m_fDecay * std::fabs(cv::Dot(toward, a))) : 1.0f;
            force = cv::Scale(k * factor, a);
        }
        if (turbulent) {
            // Separate statements fix the order of the draws; as constructor arguments their order
            // would be unspecified. The kick is added after the decay factor, so it does not
            // weaken with distance.
            NiPoint3 draws;
            draws.x = ParticleRandom11();
            draws.y = ParticleRandom11();
            draws.z = ParticleRandom11();
            force = cv::AddScaled(force, w, draws);
        }
        records[i].m_kVelocity = cv::AddScaled(records[i].m_kVelocity, dt, force);
    }
}

void NiPSysGravityModifier::LoadFromStream(NiStream& stream)
{
    NiPSysModifier::LoadFromStream(stream);
    stream.ReadObjectIndex();
    stream.ReadPoint3(m_kGravityAxis);
    m_fDecay = stream.ReadFloat();
    m_fStrength = stream.ReadFloat();
    m_eForceType = stream.ReadUInt32();
    // Older files have no turbulence: none, at scale 1.
    if (stream.GetFileVersion() >= VERSION_TURBULENCE) {
        m_fTurbulence = stream.ReadFloat();
        m_fTurbulenceScale = stream.ReadFloat();
    }
}

void NiPSysGravityModifier::LinkAfterLoad(NiStream& stream)
{
    NiPSysModifier::LinkAfterLoad(stream);
    LinkObject(stream);
}

void NiPSysGravityModifier::SaveToStream(NiStream& stream)
{
    // The turbulence is written without a version test, so LoadFromStream reads the whole record
    // back only from a stream marked VERSION_TURBULENCE or later.
    NiPSysModifier::SaveToStream(stream);
    stream.WriteObjectIndex(m_pkObject);
    stream.WritePoint3(m_kGravityAxis);
    stream.WriteFloat(m_fDecay);
    stream.WriteFloat(m_fStrength);
    stream.WriteUInt32(m_eForceType);
    stream.WriteFloat(m_fTurbulence);
    stream.WriteFloat(m_fTurbulenceScale);
}

bool NiPSysGravityModifier::IsEquivalent(const NiObject* other) const
{
    if (!NiPSysModifier::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiPSysGravityModifier*>(other);
    return PSysSceneObjectsEquivalent(m_pkObject, o->m_pkObject) && m_kGravityAxis.Equals(o->m_kGravityAxis) &&
           m_fDecay == o->m_fDecay && m_fStrength == o->m_fStrength && m_eForceType == o->m_eForceType &&
           m_fTurbulence == o->m_fTurbulence && m_fTurbulenceScale == o->m_fTurbulenceScale;
}

NiObject* NiPSysGravityModifier::MakeCopy(CloningContext& context)
{
    auto* copy = new NiPSysGravityModifier;
    CopyIntoClone(copy, context);
    copy->m_pkObject = m_pkObject;
    copy->m_kGravityAxis = m_kGravityAxis;
    copy->m_fDecay = m_fDecay;
    copy->m_fStrength = m_fStrength;
    copy->m_eForceType = m_eForceType;
    copy->m_fTurbulence = m_fTurbulence;
    copy->m_fTurbulenceScale = m_fTurbulenceScale;
    return copy;
}

void NiPSysGravityModifier::AddDebugStrings(NiDebugStrings& lines) const
{
    AddModifierDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysGravityModifier"));
    lines.push_back(FormatDebugText("Gravity Object", PSysObjectName(m_pkObject)));
    lines.push_back(m_kGravityAxis.FormatDebug("Gravity Axis"));
    lines.push_back(FormatDebugFloat("Decay", m_fDecay));
    lines.push_back(FormatDebugFloat("Strength", m_fStrength));
    lines.push_back(FormatDebugText("Force Type", ForceTypeName(m_eForceType)));
    lines.push_back(FormatDebugFloat("Turbulence", m_fTurbulence));
    lines.push_back(FormatDebugFloat("TurbulenceScale", m_fTurbulenceScale));
}

// --- Drag

void NiPSysDragModifier::Update(float time, NiPSysData* data)
{
    // The negated test also stops on a percentage that is not a number.
    if (!(m_fPercentage > 0.0f) || !m_pkObject || !data || data->GetActiveVertexCount() == 0)
        return;
    const NiTransform drag = ObjectToSystem(GetSystem(), m_pkObject);
    const NiPoint3 Q = drag.m_Translate;
    // The axis is not normalised; dividing by its squared length aa further down makes up for
    // that, and a zero axis has to leave before the division.
    const NiPoint3 a = Rotated(drag.m_Rotate, m_kDragAxis);
    const float aa = cv::Dot(a, a);
    if (aa == 0.0f)
        return;
    // Members in locals: the loop writes velocities the compiler cannot
    // tell apart from them.
    const float percentage = m_fPercentage;
    const float range = m_fRange;
    const float falloff = m_fRangeFalloff;
    const uint16_t count = data->GetActiveVertexCount();
    const NiPoint3* positions = data->GetVertices();
    ParticleRecord* records = data->GetParticleInfo();
    for (uint16_t i = 0; i < count; ++i) {
        const float dist = std::sqrt(cv::SqrLen(cv::Sub(positions[i], Q)));
        float p = percentage;
        // Full strength up to range, then a straight fade to nothing at falloff: with 10 and 20, a
        // particle at 15 gets half. Passing both tests means falloff is greater than range, so the
        // divisor is positive; a falloff at or below range gives a hard edge.
        if (dist > range) {
            if (!(dist < falloff))
                continue;
            p = p * (1.0f - (dist - range) / (falloff - range));
        }
        // Scales the step so that the percentage is the share removed in about a thirtieth of a
        // second; at the default 0.05 such a step takes 5 percent.
        const float m = (time - records[i].m_fLastUpdate) * 30.000028610229492f;
        NiPoint3& v = records[i].m_kVelocity;
        // c times a is the part of v along the axis. With a = (2, 0, 0) and v = (6, 1, 0), aa is 4
        // and c is 3; a share m * p of 0.05 leaves (5.7, 1, 0).
        const float c = cv::Dot(a, v) / aa;
        // A share above 1 would turn the motion round, so a long step removes exactly the whole
        // component instead. One second at 0.05 gives about 1.5 and takes this path.
        if (m * p <= 1.0f)
            v = cv::AddScaled(v, -(c * m * p), a);
        else
            v = cv::AddScaled(v, -c, a);
    }
}

void NiPSysDragModifier::LoadFromStream(NiStream& stream)
{
    NiPSysModifier::LoadFromStream(stream);
    // Holds the object's place in the link order; LinkAfterLoad picks it up after the base's
    // links.
    stream.ReadObjectIndex();
    stream.ReadPoint3(m_kDragAxis);
    m_fPercentage = stream.ReadFloat();
    m_fRange = stream.ReadFloat();
    m_fRangeFalloff = stream.ReadFloat();
}

void NiPSysDragModifier::LinkAfterLoad(NiStream& stream)
{
    NiPSysModifier::LinkAfterLoad(stream);
    LinkObject(stream);
}

void NiPSysDragModifier::SaveToStream(NiStream& stream)
{
    NiPSysModifier::SaveToStream(stream);
    stream.WriteObjectIndex(m_pkObject);
    stream.WritePoint3(m_kDragAxis);
    stream.WriteFloat(m_fPercentage);
    stream.WriteFloat(m_fRange);
    stream.WriteFloat(m_fRangeFalloff);
}

bool NiPSysDragModifier::IsEquivalent(const NiObject* other) const
{
    if (!NiPSysModifier::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiPSysDragModifier*>(other);
    return PSysSceneObjectsEquivalent(m_pkObject, o->m_pkObject) && m_kDragAxis.Equals(o->m_kDragAxis) &&
           m_fPercentage == o->m_fPercentage && m_fRange == o->m_fRange && m_fRangeFalloff == o->m_fRangeFalloff;
}

NiObject* NiPSysDragModifier::MakeCopy(CloningContext& context)
{
    auto* copy = new NiPSysDragModifier;
    // The base part goes first, then the drag's own values; a new member has to be added here as
    // well as in the load, save and comparison methods.
    CopyIntoClone(copy, context);
    copy->m_pkObject = m_pkObject;
    copy->m_kDragAxis = m_kDragAxis;
    copy->m_fPercentage = m_fPercentage;
    copy->m_fRange = m_fRange;
    copy->m_fRangeFalloff = m_fRangeFalloff;
    return copy;
}

void NiPSysDragModifier::AddDebugStrings(NiDebugStrings& lines) const
{
    AddModifierDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysDragModifier"));
    lines.push_back(FormatDebugText("Drag Object", PSysObjectName(m_pkObject)));
    lines.push_back(m_kDragAxis.FormatDebug("Drag Axis"));
    lines.push_back(FormatDebugFloat("Percentage", m_fPercentage));
    lines.push_back(FormatDebugFloat("Range", m_fRange));
    lines.push_back(FormatDebugFloat("RangeFalloff", m_fRangeFalloff));
}
