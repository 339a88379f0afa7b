// Controllers over one float key track of their own, and the roll
// controller that turns its target about its local Z axis by it.
#include "CloningContext.h"
#include "NiAVObject.h"
#include "NiAnimationModule.h"
#include "NiTransformControllers.h"

namespace {
NiAnimationModuleGuard s_kRollControllerGuard;
// The initializer matters for its call: it registers the key types during static initialization.
const bool s_bRollControllerKeys = AnimKeyRegistry::RegisterAll();
}  // namespace

const NiTypeRecord NiFloatController::ms_RTTI("NiFloatController", &NiTimeController::ms_RTTI);
const NiTypeRecord NiRollController::ms_RTTI("NiRollController", &NiFloatController::ms_RTTI);

// --- Float-key controllers
void NiFloatController::LoadFromStream(NiStream& stream)
{
    NiTimeController::LoadFromStream(stream);
    // The returned index is not kept here; LinkAfterLoad picks the object up by its place in the
    // order of links.
    stream.ReadObjectIndex();
}

void NiFloatController::LinkAfterLoad(NiStream& stream)
{
    NiTimeController::LinkAfterLoad(stream);
    // This has to follow the base class call, which takes the links that were read before this
    // one.
    m_spFloatData = stream.ResolveNextLinkAs<NiFloatData>();
}

bool NiFloatController::RegisterForSave(NiStream& stream)
{
    // When the base class answers false, the key data is not registered from here either.
    if (!NiTimeController::RegisterForSave(stream))
        return false;
    if (m_spFloatData)
        m_spFloatData->RegisterForSave(stream);
    return true;
}

void NiFloatController::SaveToStream(NiStream& stream)
{
    NiTimeController::SaveToStream(stream);
    // An index is written even when there is no data, because LoadFromStream reads one
    // unconditionally.
    stream.WriteObjectIndex(m_spFloatData);
}

void NiFloatController::FixUpClone(CloningContext& context)
{
    NiTimeController::FixUpClone(context);
    if (m_spFloatData)
        m_spFloatData->FixUpClone(context);
}

void NiFloatController::CopyFloatInto(NiFloatController* copy, CloningContext& context)
{
    CopyIntoClone(copy, context);
    // The clone gets its own copy of the track rather than a share of this one; without data its
    // pointer stays null.
    if (m_spFloatData)
        copy->m_spFloatData = static_cast<NiFloatData*>(m_spFloatData->MakeCopy(context));
}

// Evaluates the track at m_fLastScaledTime, which must therefore be current before the call. With
// no data or no keys it answers false and leaves value untouched.
bool NiFloatController::FloatValue(float& value)
{
    if (!m_spFloatData || m_spFloatData->GetNumKeys() == 0)
        return false;
    value = FloatKeysValueAtTime(m_fLastScaledTime, m_spFloatData->GetKeys(), m_spFloatData->GetKeyType(),
                                 m_spFloatData->GetNumKeys(), m_uiLastIdx, m_spFloatData->GetKeySize());
    return true;
}

// --- Roll
NiObject* NiRollController::MakeCopy(CloningContext& context)
{
    auto* copy = new NiRollController;
    CopyFloatInto(copy, context);
    return copy;
}

bool NiRollController::IsEquivalent(const NiObject* other) const
{
    if (!NiFloatController::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiRollController*>(other);
    // Two controllers without data are equivalent, one with and one without are not; only when
    // both have data are the tracks compared.
    if (!m_spFloatData || !o->m_spFloatData)
        return !m_spFloatData && !o->m_spFloatData;
    return m_spFloatData->IsEquivalent(o->m_spFloatData);
}

void NiRollController::AddDebugStrings(NiDebugStrings& lines) const
{
    NiFloatController::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiRollController"));
}

// Update casts the target to NiAVObject without a check and depends on this requirement.
bool NiRollController::TargetIsRequiredType() const { return CastIfKindOf(&NiAVObject::ms_RTTI, m_pkTarget); }

void NiRollController::Update(float time)
{
    // An update judged unneeded must stop here, since each pass adds a further turn: a constant
    // track of 0.1 turns the target by 0.3 after three passes.
    if (!HasUsableTarget() || UpdateIsUnneeded(time))
        return;
    float roll = 0.0f;
    if (!FloatValue(roll))
        return;
    // On top of the rotation the target has now: the previous update's roll
    // is not undone.
    auto* target = static_cast<NiAVObject*>(m_pkTarget);
    Matrix3x3 about, rotation;
    about.RotationAboutZ(-roll);
    // The product goes into a separate matrix, so the target's rotation is not overwritten while
    // it is being read. The new turn is the second factor, which makes it act about the target's
    // own Z axis.
    target->GetRotate().Multiply(rotation, about);
    target->SetRotate(rotation);
}
