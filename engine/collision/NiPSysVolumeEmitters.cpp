// Volume emitters: box, cylinder and sphere, placed by an emitter object
// seen from the system.
#include <cmath>

#include "CloningContext.h"
#include "NiAVObject.h"
#include "NiMathConstants.h"
#include "NiPSysEmitter.h"
#include "NiParticleModule.h"
#include "NiStream.h"
#include "ParticleRecord.h"

namespace {
// Picks a random start point inside a box, cylinder or sphere and carries it into the particle
// system's space. The shared base asks the concrete emitter for a point through
// ComputeVolumePoint, then applies the transform of the emitter object, if there is one, to the
// point and to the velocity already in the record. The base also copies, links, saves and compares
// the emitter object reference, while each shape adds only its own dimensions. Loading and saving
// must keep the same field order, base part first.
NiParticleModuleGuard s_kPSysVolumeEmittersGuard;

// 4 · atan(1) · 2, computed once.
const float s_fTwoPi = std::atan(1.0f) * 4.0f * 2.0f;
}  // namespace

const NiTypeRecord NiPSysVolumeEmitter::ms_RTTI("NiPSysVolumeEmitter", &NiPSysEmitter::ms_RTTI);
const NiTypeRecord NiPSysBoxEmitter::ms_RTTI("NiPSysBoxEmitter", &NiPSysVolumeEmitter::ms_RTTI);
const NiTypeRecord NiPSysCylinderEmitter::ms_RTTI("NiPSysCylinderEmitter", &NiPSysVolumeEmitter::ms_RTTI);
const NiTypeRecord NiPSysSphereEmitter::ms_RTTI("NiPSysSphereEmitter", &NiPSysVolumeEmitter::ms_RTTI);

// --- NiPSysVolumeEmitter

void NiPSysVolumeEmitter::ComputeInitialPositionAndVelocity(NiPoint3& position, ParticleRecord& record)
{
    // The point is centred on the origin of the shape's own space. Without an emitter object that
    // space is taken as the system's, and the record's velocity stays as it was.
    NiPoint3 point;
    ComputeVolumePoint(point);
    if (!m_pkEmitterObj) {
        position = point;
        return;
    }
    const NiTransform t = ObjectToSystem(GetSystem(), m_pkEmitterObj);
    NiPoint3 turned;
    t.m_Rotate.TransformVector(turned, point);
    // Scale comes after the rotation and before the translation: a turned x of 1 with scale 2 and
    // translation 10 gives 12.
    position = NiPoint3(turned.x * t.m_fScale + t.m_Translate.x, turned.y * t.m_fScale + t.m_Translate.y,
                        turned.z * t.m_fScale + t.m_Translate.z);
    // The velocity is copied first because the rotation writes its result over the record's field.
    // Only the rotation applies, so the emitter object's scale and position do not change a
    // particle's speed.
    const NiPoint3 velocity = record.m_kVelocity;
    t.m_Rotate.TransformVector(record.m_kVelocity, velocity);
}

void NiPSysVolumeEmitter::CopyIntoClone(NiPSysVolumeEmitter* copy, CloningContext& context)
{
    NiPSysEmitter::CopyIntoClone(copy, context);
    // The copy points at the original's emitter object for now; FixUpClone moves the reference
    // once the copies are known.
    copy->m_pkEmitterObj = m_pkEmitterObj;
}

void NiPSysVolumeEmitter::FixUpClone(CloningContext& context)
{
    NiPSysEmitter::FixUpClone(context);
    NiObject* found = nullptr;
    // Needs this emitter's own copy from the map. An entry that leads back to the emitter itself
    // is skipped, so the original is never redirected.
    if (!m_pkEmitterObj || !context.m_kCopies.Lookup(this, found) || !found || found == this)
        return;
    // If the emitter object was copied too, the new emitter follows that copy. Otherwise it goes
    // on using the original's object.
    NiObject* object = nullptr;
    if (context.m_kCopies.Lookup(m_pkEmitterObj, object) && object)
        static_cast<NiPSysVolumeEmitter*>(found)->m_pkEmitterObj = static_cast<NiAVObject*>(object);
}

void NiPSysVolumeEmitter::LoadFromStream(NiStream& stream)
{
    NiPSysEmitter::LoadFromStream(stream);
    // The index is only consumed here; LinkAfterLoad turns it into a pointer. The base reads its
    // part first in both steps, so that links are taken in the order they were read.
    stream.ReadObjectIndex();
}

void NiPSysVolumeEmitter::LinkAfterLoad(NiStream& stream)
{
    NiPSysEmitter::LinkAfterLoad(stream);
    m_pkEmitterObj = stream.ResolveNextLinkAs<NiAVObject>();
}

void NiPSysVolumeEmitter::AfterLinkFixUps(NiStream& stream)
{
    NiPSysEmitter::AfterLinkFixUps(stream);
    // Runs after linking, since it needs both the emitter object and the system. A reference
    // outside the system's scene is cleared before the load is failed, so the emitter does not
    // keep it.
    if (m_pkEmitterObj && !SharesSceneWithTarget(m_pkEmitterObj)) {
        m_pkEmitterObj = nullptr;
        stream.Fail("an emitter object outside its system's scene");
    }
}

bool NiPSysVolumeEmitter::RegisterForSave(NiStream& stream)
{
    if (!NiPSysEmitter::RegisterForSave(stream))
        return false;
    // The emitter object has to be registered too, because SaveToStream writes its index. When the
    // base returns false, nothing more is registered from here.
    if (m_pkEmitterObj)
        m_pkEmitterObj->RegisterForSave(stream);
    return true;
}

void NiPSysVolumeEmitter::SaveToStream(NiStream& stream)
{
    NiPSysEmitter::SaveToStream(stream);
    stream.WriteObjectIndex(m_pkEmitterObj);
}

bool NiPSysVolumeEmitter::IsEquivalent(const NiObject* other) const
{
    if (!NiPSysEmitter::IsEquivalent(other))
        return false;
    // The cast relies on the base comparison having turned away objects of another type. One
    // emitter with an object and one without are different.
    const NiAVObject* theirs = static_cast<const NiPSysVolumeEmitter*>(other)->m_pkEmitterObj;
    if (!m_pkEmitterObj || !theirs)
        return !m_pkEmitterObj && !theirs;
    // Names only: the objects hold the system above them.
    const char* a = m_pkEmitterObj->NameText();
    const char* b = theirs->NameText();
    // Two unnamed objects match, a named and an unnamed one do not. The null tests also keep a
    // null name from reaching std::string.
    return (!a && !b) || (a && b && std::string(a) == b);
}

// Kept apart from AddDebugStrings so that each shape can add the shared lines before its own.
// Without an emitter object its line is left out.
void NiPSysVolumeEmitter::AddVolumeDebugStrings(NiDebugStrings& lines) const
{
    AddEmitterDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysVolumeEmitter"));
    if (m_pkEmitterObj)
        lines.push_back(FormatDebugText("Emitter Object", m_pkEmitterObj->NameText()));
}

void NiPSysVolumeEmitter::AddDebugStrings(NiDebugStrings& lines) const { AddVolumeDebugStrings(lines); }

// --- NiPSysBoxEmitter

void NiPSysBoxEmitter::ComputeVolumePoint(NiPoint3& point)
{
    // The first draw sets y and the second x. Changing the order would give other positions for
    // the same random sequence.
    const float first = ParticleRandom01();
    const float second = ParticleRandom01();
    const float third = ParticleRandom01();
    // Subtracting 0.5 centres the box on the origin: with a width of 4, a draw of 0.75 gives x = 1
    // and a draw of 0 gives x = -2.
    point = NiPoint3((second - 0.5f) * m_fEmitterWidth, (first - 0.5f) * m_fEmitterHeight,
                     (third - 0.5f) * m_fEmitterDepth);
}

NiObject* NiPSysBoxEmitter::MakeCopy(CloningContext& context)
{
    auto* copy = new NiPSysBoxEmitter;
    CopyIntoClone(copy, context);
    // The dimensions are copied here because the shared CopyIntoClone handles only the part common
    // to volume emitters. A new dimension must be added here and in the load, save and comparison
    // methods.
    copy->m_fEmitterWidth = m_fEmitterWidth;
    copy->m_fEmitterHeight = m_fEmitterHeight;
    copy->m_fEmitterDepth = m_fEmitterDepth;
    return copy;
}

void NiPSysBoxEmitter::LoadFromStream(NiStream& stream)
{
    NiPSysVolumeEmitter::LoadFromStream(stream);
    m_fEmitterWidth = stream.ReadFloat();
    m_fEmitterHeight = stream.ReadFloat();
    m_fEmitterDepth = stream.ReadFloat();
}

void NiPSysBoxEmitter::SaveToStream(NiStream& stream)
{
    NiPSysVolumeEmitter::SaveToStream(stream);
    stream.WriteFloat(m_fEmitterWidth);
    stream.WriteFloat(m_fEmitterHeight);
    stream.WriteFloat(m_fEmitterDepth);
}

bool NiPSysBoxEmitter::IsEquivalent(const NiObject* other) const
{
    if (!NiPSysVolumeEmitter::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiPSysBoxEmitter*>(other);
    // Dimensions are compared exactly, with no tolerance.
    return m_fEmitterWidth == o->m_fEmitterWidth && m_fEmitterHeight == o->m_fEmitterHeight &&
           m_fEmitterDepth == o->m_fEmitterDepth;
}

void NiPSysBoxEmitter::AddDebugStrings(NiDebugStrings& lines) const
{
    AddVolumeDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysBoxEmitter"));
    lines.push_back(FormatDebugFloat("Width", m_fEmitterWidth));
    lines.push_back(FormatDebugFloat("Height", m_fEmitterHeight));
    lines.push_back(FormatDebugFloat("Depth", m_fEmitterDepth));
}

// --- NiPSysCylinderEmitter

void NiPSysCylinderEmitter::ComputeVolumePoint(NiPoint3& point)
{
    const float radiusDraw = ParticleRandom01();
    const float r = radiusDraw * m_fEmitterRadius;
    const float angleDraw = ParticleRandom01();
    const float a = angleDraw * s_fTwoPi;
    const float heightDraw = ParticleRandom01();
    // The axis is z, with the height centred on the origin. With radius 2, height 6 and draws of
    // 0.5, 0.25 and 1, r is 1 and the angle a quarter turn, so the point is about (0, 1, 3).
    point = NiPoint3(std::cos(a) * r, std::sin(a) * r, (heightDraw - 0.5f) * m_fEmitterHeight);
}

NiObject* NiPSysCylinderEmitter::MakeCopy(CloningContext& context)
{
    auto* copy = new NiPSysCylinderEmitter;
    CopyIntoClone(copy, context);
    copy->m_fEmitterRadius = m_fEmitterRadius;
    copy->m_fEmitterHeight = m_fEmitterHeight;
    return copy;
}

void NiPSysCylinderEmitter::LoadFromStream(NiStream& stream)
{
    NiPSysVolumeEmitter::LoadFromStream(stream);
    // Radius comes before height, as SaveToStream writes them.
    m_fEmitterRadius = stream.ReadFloat();
    m_fEmitterHeight = stream.ReadFloat();
}

void NiPSysCylinderEmitter::SaveToStream(NiStream& stream)
{
    NiPSysVolumeEmitter::SaveToStream(stream);
    stream.WriteFloat(m_fEmitterRadius);
    stream.WriteFloat(m_fEmitterHeight);
}

bool NiPSysCylinderEmitter::IsEquivalent(const NiObject* other) const
{
    if (!NiPSysVolumeEmitter::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiPSysCylinderEmitter*>(other);
    return m_fEmitterRadius == o->m_fEmitterRadius && m_fEmitterHeight == o->m_fEmitterHeight;
}

void NiPSysCylinderEmitter::AddDebugStrings(NiDebugStrings& lines) const
{
    AddVolumeDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysCylinderEmitter"));
    lines.push_back(FormatDebugFloat("Radius", m_fEmitterRadius));
    lines.push_back(FormatDebugFloat("Height", m_fEmitterHeight));
}

// --- NiPSysSphereEmitter

void NiPSysSphereEmitter::ComputeVolumePoint(NiPoint3& point)
{
    const float radiusDraw = ParticleRandom01();
    const float r = radiusDraw * m_fEmitterRadius;
    const float phiDraw = ParticleRandom01();
    const float phi = phiDraw * s_fTwoPi;
    const float thetaDraw = ParticleRandom01();
    const float theta = thetaDraw * s_fTwoPi;
    const float sinTheta = std::sin(theta);
    // Phi turns around the z axis and theta tilts away from it. With radius 2 and draws of 0.5, 0
    // and 0.25, r is 1 and the point about (1, 0, 0). Theta covers a full turn, so its sine can be
    // negative; that puts the point on the opposite side of the axis, still at distance r.
    point = NiPoint3(sinTheta * std::cos(phi) * r, sinTheta * std::sin(phi) * r, std::cos(theta) * r);
}

NiObject* NiPSysSphereEmitter::MakeCopy(CloningContext& context)
{
    auto* copy = new NiPSysSphereEmitter;
    CopyIntoClone(copy, context);
    copy->m_fEmitterRadius = m_fEmitterRadius;
    return copy;
}

void NiPSysSphereEmitter::LoadFromStream(NiStream& stream)
{
    NiPSysVolumeEmitter::LoadFromStream(stream);
    m_fEmitterRadius = stream.ReadFloat();
}

void NiPSysSphereEmitter::SaveToStream(NiStream& stream)
{
    NiPSysVolumeEmitter::SaveToStream(stream);
    stream.WriteFloat(m_fEmitterRadius);
}

bool NiPSysSphereEmitter::IsEquivalent(const NiObject* other) const
{
    if (!NiPSysVolumeEmitter::IsEquivalent(other))
        return false;
    // The cast is reached only after the base comparison has succeeded.
    return m_fEmitterRadius == static_cast<const NiPSysSphereEmitter*>(other)->m_fEmitterRadius;
}

void NiPSysSphereEmitter::AddDebugStrings(NiDebugStrings& lines) const
{
    AddVolumeDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysSphereEmitter"));
    lines.push_back(FormatDebugFloat("Radius", m_fEmitterRadius));
}
