// The interpolator controller bases: stream parts, the one-interpolator
// operations, clones, equivalence and the update step's checks.
#include "NiInterpController.h"

#include "CloningContext.h"
#include "NiAnimationModule.h"

namespace {
NiAnimationModuleGuard s_kInterpControllerGuard;
}

const NiTypeRecord NiInterpController::ms_RTTI("NiInterpController", &NiTimeController::ms_RTTI);
// Each record stores the address of its direct base's record. Only the address is taken, so the
// order in which the records are constructed does not matter.
const NiTypeRecord NiSingleInterpController::ms_RTTI("NiSingleInterpController", &NiInterpController::ms_RTTI);
const NiTypeRecord NiFloatInterpController::ms_RTTI("NiFloatInterpController", &NiSingleInterpController::ms_RTTI);
const NiTypeRecord NiBoolInterpController::ms_RTTI("NiBoolInterpController", &NiSingleInterpController::ms_RTTI);
const NiTypeRecord NiPoint3InterpController::ms_RTTI("NiPoint3InterpController", &NiSingleInterpController::ms_RTTI);

// --- NiInterpController

NiInterpController::NiInterpController() { SetManagerControlled(false); }

// 10.1.0.104 to 10.1.0.108: a manager byte after the base; later files keep
// the bit in the flag word.
void NiInterpController::LoadFromStream(NiStream& stream)
{
    NiTimeController::LoadFromStream(stream);
    const uint32_t version = stream.GetFileVersion();
    // Outside this version range no byte may be consumed, or every field after it would be read
    // from the wrong place.
    if (version >= VERSION_INTERPOLATOR_LINK && version <= VERSION_LAST_MANAGER_BYTE)
        SetManagerControlled(stream.ReadUInt8() != 0);
}

void NiInterpController::AddDebugStrings(NiDebugStrings& lines) const
{
    NiTimeController::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiInterpController"));
    lines.push_back(FormatDebugBool("IsManagerControlled", IsManagerControlled()));
}

// The default for controllers without interpolators of their own: an empty range at 0. Classes
// that hold interpolators override it.
void NiInterpController::RefreshKeyTimes()
{
    m_fLoKeyTime = 0.0f;
    m_fHiKeyTime = 0.0f;
}

// --- NiSingleInterpController

// From 10.1.0.104 the interpolator link (older files: see ReadOldDataLink).
void NiSingleInterpController::LoadFromStream(NiStream& stream)
{
    NiInterpController::LoadFromStream(stream);
    if (stream.GetFileVersion() >= VERSION_INTERPOLATOR_LINK)
        m_spInterpolator = static_cast<NiInterpolator*>(stream.ReadAndResolveLink(&NiInterpolator::ms_RTTI));
}

// Queues the data link of older files and does nothing for newer ones. A derived class calls it at
// the point in its record where the link stands, and has to take the link again when links are
// resolved.
void NiSingleInterpController::ReadOldDataLink(NiStream& stream)
{
    if (stream.GetFileVersion() < VERSION_INTERPOLATOR_LINK)
        stream.ReadObjectIndex();
}

bool NiSingleInterpController::RegisterForSave(NiStream& stream)
{
    if (!NiInterpController::RegisterForSave(stream))
        return false;
    if (m_spInterpolator)
        m_spInterpolator->RegisterForSave(stream);
    return true;
}

void NiSingleInterpController::SaveToStream(NiStream& stream)
{
    NiInterpController::SaveToStream(stream);
    stream.WriteObjectIndex(m_spInterpolator);
}

bool NiSingleInterpController::IsEquivalent(const NiObject* other) const
{
    if (!NiInterpController::IsEquivalent(other))
        return false;
    const NiSingleInterpController* o = static_cast<const NiSingleInterpController*>(other);
    // Two controllers without an interpolator match; one with and one without do not.
    if (!m_spInterpolator || !o->m_spInterpolator)
        return !m_spInterpolator && !o->m_spInterpolator;
    return m_spInterpolator->IsEquivalent(o->m_spInterpolator);
}

void NiSingleInterpController::AddDebugStrings(NiDebugStrings& lines) const
{
    NiInterpController::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiSingleInterpController"));
    if (m_spInterpolator)
        m_spInterpolator->AddDebugStrings(lines);
}

// Shared first step for a derived MakeCopy, which then copies its own fields. The interpolator is
// copied rather than shared, so changing the clone's keys or pose value does not go through the
// original's interpolator object. Without one, the clone's pointer is left as constructed.
void NiSingleInterpController::CopyIntoClone(NiSingleInterpController* clone, CloningContext& context)
{
    NiTimeController::CopyIntoClone(clone, context);
    if (m_spInterpolator)
        clone->m_spInterpolator = static_cast<NiInterpolator*>(m_spInterpolator->MakeCopy(context));
}

void NiSingleInterpController::FixUpClone(CloningContext& context)
{
    NiInterpController::FixUpClone(context);
    if (m_spInterpolator)
        m_spInterpolator->FixUpClone(context);
}

void NiSingleInterpController::RefreshKeyTimes()
{
    // The zeros are the range reported when there is no interpolator; otherwise both fields are
    // handed over to be filled in.
    m_fLoKeyTime = 0.0f;
    m_fHiKeyTime = 0.0f;
    if (m_spInterpolator)
        m_spInterpolator->GetKeyTimeRange(m_fLoKeyTime, m_fHiKeyTime);
}

void NiSingleInterpController::ExtendInterpolatorRanges(float start, float end)
{
    if (m_spInterpolator)
        m_spInterpolator->AddRangeEndKeys(start, end);
}


// --- Typed bases

void NiFloatInterpController::AddDebugStrings(NiDebugStrings& lines) const
{
    NiSingleInterpController::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiFloatInterpController"));
}

// Captures what the target shows now as a constant interpolator. The value comes from the derived
// class through CurrentTargetValue; a flip controller at index 3, for example, yields a constant
// 3.0. If the override writes nothing, the pose is 0.
NiPointer<NiInterpolator> NiFloatInterpController::MakePoseInterpolator(uint16_t)
{
    float value = 0.0f;
    CurrentTargetValue(value);
    return NiPointer<NiInterpolator>(new NiFloatInterpolator(value));
}

// Refreshes an existing pose interpolator in place, so holders of the pointer see the new value.
// Null or an interpolator of another kind is left alone without an error.
void NiFloatInterpController::SyncPoseInterpolator(NiInterpolator* interpolator, uint16_t)
{
    auto* pose = static_cast<NiFloatInterpolator*>(CastIfKindOf(&NiFloatInterpolator::ms_RTTI, interpolator));
    if (!pose)
        return;
    float value = 0.0f;
    CurrentTargetValue(value);
    pose->SetConstantValue(value);
}


void NiBoolInterpController::AddDebugStrings(NiDebugStrings& lines) const
{
    NiSingleInterpController::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiBoolInterpController"));
}

NiPointer<NiInterpolator> NiBoolInterpController::MakePoseInterpolator(uint16_t)
{
    bool value = false;
    CurrentTargetValue(value);
    // The interpolator takes its constant as a byte, so true is passed as exactly 1 and false as
    // 0.
    return NiPointer<NiInterpolator>(new NiBoolInterpolator(static_cast<uint8_t>(value ? 1 : 0)));
}

// Same in-place refresh as the float version, but only a NiBoolInterpolator is accepted; any other
// kind keeps its value.
void NiBoolInterpController::SyncPoseInterpolator(NiInterpolator* interpolator, uint16_t)
{
    auto* pose = static_cast<NiBoolInterpolator*>(CastIfKindOf(&NiBoolInterpolator::ms_RTTI, interpolator));
    if (!pose)
        return;
    bool value = false;
    CurrentTargetValue(value);
    pose->SetConstantValue(static_cast<uint8_t>(value ? 1 : 0));
}


void NiPoint3InterpController::AddDebugStrings(NiDebugStrings& lines) const
{
    NiSingleInterpController::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPoint3InterpController"));
}

NiPointer<NiInterpolator> NiPoint3InterpController::MakePoseInterpolator(uint16_t)
{
    // Starts at the origin, which becomes the pose if CurrentTargetValue leaves the value
    // untouched.
    NiPoint3 value(0.0f, 0.0f, 0.0f);
    CurrentTargetValue(value);
    return NiPointer<NiInterpolator>(new NiPoint3Interpolator(value));
}

// The kind check comes before the target is read, so an interpolator that is not a
// NiPoint3Interpolator costs no query and stays unchanged.
void NiPoint3InterpController::SyncPoseInterpolator(NiInterpolator* interpolator, uint16_t)
{
    auto* pose = static_cast<NiPoint3Interpolator*>(CastIfKindOf(&NiPoint3Interpolator::ms_RTTI, interpolator));
    if (!pose)
        return;
    NiPoint3 value(0.0f, 0.0f, 0.0f);
    CurrentTargetValue(value);
    pose->SetConstantValue(value);
}

