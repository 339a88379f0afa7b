// The modifier controllers: finding the modifier by name, the bool and
// float update steps, old key data, and the member each class drives.
#include "NiPSysModifierCtlrs.h"

#include <algorithm>

#include "NiBlendInterpolators.h"
#include "NiPSysEmitter.h"
#include "NiPSysFieldModifiers.h"
#include "NiPSysForceModifiers.h"
#include "NiParticleSystem.h"

// Drives one value of a named modifier in a particle system from an interpolator. The base finds
// the modifier by name in the target system and accepts it only if it is of the class that
// RequiredModifierType names. The bool and float layers sample the interpolator in Update and pass
// the result to SetModifierValue, while GetModifierValue supplies the current value for pose
// interpolators. The concrete classes add the required type and the member access. Their casts of
// m_pkModifier are unchecked, so it must only ever hold a modifier that passed the type test.
const NiTypeRecord NiPSysModifierCtlr::ms_RTTI("NiPSysModifierCtlr", &NiSingleInterpController::ms_RTTI);
const NiTypeRecord NiPSysModifierBoolCtlr::ms_RTTI("NiPSysModifierBoolCtlr", &NiPSysModifierCtlr::ms_RTTI);
const NiTypeRecord NiPSysModifierFloatCtlr::ms_RTTI("NiPSysModifierFloatCtlr", &NiPSysModifierCtlr::ms_RTTI);
const NiTypeRecord NiPSysModifierActiveCtlr::ms_RTTI("NiPSysModifierActiveCtlr", &NiPSysModifierBoolCtlr::ms_RTTI);

// --- Modifier controller base

NiObject* NiPSysModifierCtlr::FindNamedTarget() const
{
    // A target that is not a particle system gives null here and so no modifier, as does a missing
    // name.
    const auto* system = static_cast<const NiParticleSystem*>(CastIfKindOf(&NiParticleSystem::ms_RTTI, m_pkTarget));
    if (!system || !m_pcTargetName)
        return nullptr;
    // The name alone is not enough: if a speed controller names a gravity modifier, the type test
    // turns the match into null. The accessors below rely on this when they cast.
    return CastIfKindOf(RequiredModifierType(), system->GetModifierByName(m_pcTargetName));
}

bool NiPSysModifierCtlr::AcceptsTarget(const NiObject* object) const
{
    // The same test as FindNamedTarget, but on the object passed in instead of the current target,
    // so a target can be tried before it is set.
    const auto* system = static_cast<const NiParticleSystem*>(CastIfKindOf(&NiParticleSystem::ms_RTTI, object));
    return system && m_pcTargetName &&
           CastIfKindOf(RequiredModifierType(), system->GetModifierByName(m_pcTargetName)) != nullptr;
}

void NiPSysModifierCtlr::AddDebugStrings(NiDebugStrings& lines) const
{
    NiSingleInterpController::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysModifierCtlr"));
    AddTargetNameDebugString(lines, "Modifier Name");
}

// --- Bool base

void NiPSysModifierBoolCtlr::LoadFromStream(NiStream& stream)
{
    NiPSysModifierCtlr::LoadFromStream(stream);
    // The old data link comes after everything the base reads. LinkAfterLoad keeps the same order,
    // base first, so that each link is resolved by the class that read it.
    ReadOldDataLink(stream);
}

void NiPSysModifierBoolCtlr::LinkAfterLoad(NiStream& stream)
{
    NiPSysModifierCtlr::LinkAfterLoad(stream);
    // The two types are the interpolator and the key data for old bool keys; the float layer names
    // its own pair in the same place.
    ResolveOldDataLink<NiBoolTimelineInterpolator, NiBoolData>(stream);
}

void NiPSysModifierBoolCtlr::AddDebugStrings(NiDebugStrings& lines) const
{
    NiPSysModifierCtlr::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysModifierBoolCtlr"));
}

void NiPSysModifierBoolCtlr::Update(float time)
{
    // The raw time goes only to this call; the value is sampled at m_fLastScaledTime.
    NiInterpolator* interpolator = InterpolatorForUpdate(time);
    bool value = false;
    // The modifier keeps its value when there is no interpolator, no modifier, or no value to be
    // had at this time. The preset false is never written by itself.
    if (interpolator && m_pkModifier && interpolator->GetBoolValue(m_fLastScaledTime, m_pkTarget, value))
        SetModifierValue(value);
}

NiPointer<NiInterpolator> NiPSysModifierBoolCtlr::MakePoseInterpolator(uint16_t)
{
    bool value = false;
    // The result is ignored on purpose of the default: without a modifier the value stays false,
    // and the caller still gets an interpolator that holds false.
    GetModifierValue(value);
    return NiPointer<NiInterpolator>(new NiBoolInterpolator(static_cast<uint8_t>(value ? 1 : 0)));
}

void NiPSysModifierBoolCtlr::SyncPoseInterpolator(NiInterpolator* interpolator, uint16_t)
{
    auto* pose = static_cast<NiBoolInterpolator*>(CastIfKindOf(&NiBoolInterpolator::ms_RTTI, interpolator));
    bool value = false;
    // Unlike MakePoseInterpolator, this does not fall back to a default: if the modifier's value
    // cannot be read, or the interpolator is of another kind, the pose stays as it was.
    if (pose && GetModifierValue(value))
        pose->SetConstantValue(static_cast<uint8_t>(value ? 1 : 0));
}

NiBlendInterpolator* NiPSysModifierBoolCtlr::MakeBlendInterpolator(uint16_t, bool managerControlled, bool,
                                                                   float weightThreshold, uint8_t arraySize)
{
    // The index goes unused, as the controller drives a single value.
    return new NiBlendBoolInterpolator(managerControlled, weightThreshold, arraySize);
}

bool NiPSysModifierBoolCtlr::AcceptsInterpolator(const NiInterpolator* interpolator, uint16_t) const
{
    // Keeps out interpolators that do not offer the bool values Update asks for; null is refused
    // too.
    return interpolator && interpolator->SupportsBool();
}

// --- Float base

void NiPSysModifierFloatCtlr::LoadFromStream(NiStream& stream)
{
    NiPSysModifierCtlr::LoadFromStream(stream);
    // Read after the base's fields, and resolved after the base's links in LinkAfterLoad.
    ReadOldDataLink(stream);
}

void NiPSysModifierFloatCtlr::LinkAfterLoad(NiStream& stream)
{
    NiPSysModifierCtlr::LinkAfterLoad(stream);
    // Old float keys pair NiFloatData with a plain NiFloatInterpolator, where the bool layer uses
    // a timeline interpolator.
    ResolveOldDataLink<NiFloatInterpolator, NiFloatData>(stream);
}

void NiPSysModifierFloatCtlr::AddDebugStrings(NiDebugStrings& lines) const
{
    NiPSysModifierCtlr::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysModifierFloatCtlr"));
}

void NiPSysModifierFloatCtlr::Update(float time)
{
    NiInterpolator* interpolator = InterpolatorForUpdate(time);
    float value = 0.0f;
    // The sampled value is passed on as it is, with no limits applied at this level; a member that
    // needs a range gets it in its own SetModifierValue. If sampling fails, the modifier is left
    // alone instead of being set to 0.
    if (interpolator && m_pkModifier && interpolator->GetFloatValue(m_fLastScaledTime, m_pkTarget, value))
        SetModifierValue(value);
}

NiPointer<NiInterpolator> NiPSysModifierFloatCtlr::MakePoseInterpolator(uint16_t)
{
    float value = 0.0f;
    // Without a modifier the value stays 0, so the new interpolator holds 0.
    GetModifierValue(value);
    return NiPointer<NiInterpolator>(new NiFloatInterpolator(value));
}

void NiPSysModifierFloatCtlr::SyncPoseInterpolator(NiInterpolator* interpolator, uint16_t)
{
    auto* pose = static_cast<NiFloatInterpolator*>(CastIfKindOf(&NiFloatInterpolator::ms_RTTI, interpolator));
    float value = 0.0f;
    // The pose changes only when it is a NiFloatInterpolator and a modifier is there to read from.
    if (pose && GetModifierValue(value))
        pose->SetConstantValue(value);
}

NiBlendInterpolator* NiPSysModifierFloatCtlr::MakeBlendInterpolator(uint16_t, bool managerControlled, bool,
                                                                    float weightThreshold, uint8_t arraySize)
{
    return new NiBlendFloatInterpolator(managerControlled, weightThreshold, arraySize);
}

bool NiPSysModifierFloatCtlr::AcceptsInterpolator(const NiInterpolator* interpolator, uint16_t) const
{
    // Update calls GetFloatValue, so an interpolator without float support is refused here, as is
    // null.
    return interpolator && interpolator->SupportsFloat();
}

// --- Active flag

NiObject* NiPSysModifierActiveCtlr::MakeCopy(CloningContext& context)
{
    auto* copy = new NiPSysModifierActiveCtlr;
    CopyIntoClone(copy, context);
    return copy;
}

void NiPSysModifierActiveCtlr::AddDebugStrings(NiDebugStrings& lines) const
{
    NiPSysModifierBoolCtlr::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysModifierActiveCtlr"));
}

// Needs only the modifier base, which holds the flag. False means there was no modifier to read,
// and `value` is then left untouched.
bool NiPSysModifierActiveCtlr::GetModifierValue(bool& value) const
{
    if (!m_pkModifier)
        return false;
    value = m_pkModifier->GetActive();
    return true;
}

void NiPSysModifierActiveCtlr::SetModifierValue(bool value)
{
    // SetActive is virtual and an override may do more than store the flag, so it is called only
    // on a real change and not at every update with the same value.
    if (m_pkModifier && m_pkModifier->GetActive() != value)
        m_pkModifier->SetActive(value);
}

// --- The float controllers

namespace {
// Limits a value to the range 0 to 1: 1.7 becomes 1, -0.2 becomes 0, and 0.4 stays.
float Clamp01(float value)
{
    return std::min(std::max(value, 0.0f), 1.0f);
}
}  // namespace

// Name, base record of the modifier it drives, its class, the getter and
// the setter of the member (`value` in the setter).
#define VLTR_PSYS_FLOAT_CTLR_BODY(Name, Modifier, Get, Set)                                 \
    const NiTypeRecord Name::ms_RTTI(#Name, &NiPSysModifierFloatCtlr::ms_RTTI);             \
    NiObject* Name::MakeCopy(CloningContext& context)                                       \
    {                                                                                       \
        auto* copy = new Name;                                                              \
        CopyIntoClone(copy, context);                                                       \
        return copy;                                                                        \
    }                                                                                       \
    void Name::AddDebugStrings(NiDebugStrings& lines) const                                 \
    {                                                                                       \
        NiPSysModifierFloatCtlr::AddDebugStrings(lines);                                    \
        lines.push_back(FormatDebugTitle(#Name));                                           \
    }                                                                                       \
    const NiTypeRecord* Name::RequiredModifierType() const { return &Modifier::ms_RTTI; }   \
    bool Name::GetModifierValue(float& value) const                                         \
    {                                                                                       \
        if (!m_pkModifier)                                                                  \
            return false;                                                                   \
        const auto* modifier = static_cast<const Modifier*>(m_pkModifier);                  \
        value = modifier->Get();                                                            \
        return true;                                                                        \
    }                                                                                       \
    void Name::SetModifierValue(float value)                                                \
    {                                                                                       \
        if (!m_pkModifier)                                                                  \
            return;                                                                         \
        auto* modifier = static_cast<Modifier*>(m_pkModifier);                              \
        Set;                                                                                \
    }

// Each use defines one controller's type record, copying, debug text, required type, getter and
// setter. The last argument is pasted whole into the setter, so it must use the names `modifier`
// and `value` found there. That is how the air field lines clamp: a sampled 1.4 is passed to
// SetAirFriction as 1, while SetSpeed receives 1.4 unchanged. The second argument serves both as
// the required type and as the cast, so it must be the class that has the getter and setter;
// naming NiPSysEmitter lets the controller drive any class derived from it.
VLTR_PSYS_FLOAT_CTLR_BODY(NiPSysEmitterSpeedCtlr, NiPSysEmitter, GetSpeed, modifier->SetSpeed(value))
VLTR_PSYS_FLOAT_CTLR_BODY(NiPSysEmitterDeclinationCtlr, NiPSysEmitter, GetDeclination,
                          modifier->SetDeclination(value))
VLTR_PSYS_FLOAT_CTLR_BODY(NiPSysEmitterPlanarAngleCtlr, NiPSysEmitter, GetPlanarAngle,
                          modifier->SetPlanarAngle(value))
VLTR_PSYS_FLOAT_CTLR_BODY(NiPSysEmitterLifeSpanCtlr, NiPSysEmitter, GetLifeSpan, modifier->SetLifeSpan(value))
VLTR_PSYS_FLOAT_CTLR_BODY(NiPSysEmitterInitialRadiusCtlr, NiPSysEmitter, GetInitialRadius,
                          modifier->SetInitialRadius(value))
VLTR_PSYS_FLOAT_CTLR_BODY(NiPSysFieldMagnitudeCtlr, NiPSysFieldModifier, GetMagnitude, modifier->SetMagnitude(value))
VLTR_PSYS_FLOAT_CTLR_BODY(NiPSysFieldAttenuationCtlr, NiPSysFieldModifier, GetAttenuation,
                          modifier->SetAttenuation(value))
VLTR_PSYS_FLOAT_CTLR_BODY(NiPSysFieldMaxDistanceCtlr, NiPSysFieldModifier, GetMaxDistance,
                          modifier->SetMaxDistance(value))
VLTR_PSYS_FLOAT_CTLR_BODY(NiPSysGravityStrengthCtlr, NiPSysGravityModifier, GetStrength, modifier->SetStrength(value))
VLTR_PSYS_FLOAT_CTLR_BODY(NiPSysAirFieldAirFrictionCtlr, NiPSysAirFieldModifier, GetAirFriction,
                          modifier->SetAirFriction(Clamp01(value)))
VLTR_PSYS_FLOAT_CTLR_BODY(NiPSysAirFieldInheritVelocityCtlr, NiPSysAirFieldModifier, GetInheritVelocity,
                          modifier->SetInheritVelocity(Clamp01(value)))
VLTR_PSYS_FLOAT_CTLR_BODY(NiPSysAirFieldSpreadCtlr, NiPSysAirFieldModifier, GetSpread,
                          modifier->SetSpread(Clamp01(value)))

#undef VLTR_PSYS_FLOAT_CTLR_BODY
