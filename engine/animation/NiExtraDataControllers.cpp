// The float, floats-element and colour extra-data controllers: the update,
// pose and blend interpolators, clones and the stream records.
#include <cstdio>
#include <cstring>

#include "CloningContext.h"
#include "NiAnimationModule.h"
#include "NiBlendInterpolators.h"
#include "NiExtraDataController.h"

namespace {
// Animates extra data values through three controllers built alike: for a single float, for one
// element of a float array and for a colour. Update samples an interpolator and writes the result
// to the cached item, while the pose methods go the other way and put the item's present value
// into a constant interpolator. The blend and accept methods have to agree with Update on the kind
// of value, float or colour.
NiAnimationModuleGuard s_kExtraDataControllersGuard;
}

const NiTypeRecord NiFloatExtraDataController::ms_RTTI("NiFloatExtraDataController", &NiExtraDataController::ms_RTTI);
const NiTypeRecord NiFloatsExtraDataController::ms_RTTI("NiFloatsExtraDataController",
                                                        &NiExtraDataController::ms_RTTI);
const NiTypeRecord NiColorExtraDataController::ms_RTTI("NiColorExtraDataController", &NiExtraDataController::ms_RTTI);

// --- NiFloatExtraDataController

NiObject* NiFloatExtraDataController::MakeCopy(CloningContext& context)
{
    NiFloatExtraDataController* copy = new NiFloatExtraDataController;
    CopyIntoClone(copy, context);
    return copy;
}

void NiFloatExtraDataController::LoadFromStream(NiStream& stream)
{
    NiExtraDataController::LoadFromStream(stream);
    // Has to follow the base read, because the link comes after the name; LinkAfterLoad keeps the
    // same order when resolving.
    ReadOldDataLink(stream);
}

void NiFloatExtraDataController::LinkAfterLoad(NiStream& stream)
{
    NiExtraDataController::LinkAfterLoad(stream);
    // The template arguments pair old float data with an interpolator kind that Update can ask for
    // a float.
    ResolveOldDataLink<NiFloatInterpolator, NiFloatData>(stream);
}

void NiFloatExtraDataController::AddDebugStrings(NiDebugStrings& lines) const
{
    NiExtraDataController::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiFloatExtraDataController"));
}

void NiFloatExtraDataController::Update(float time)
{
    // This call comes first because the value is sampled at m_fLastScaledTime, not at the time
    // passed in.
    NiInterpolator* interpolator = InterpolatorForUpdate(time);
    float value = 0.0f;
    // When no value is produced the item keeps its last one; the initial 0 is not written.
    if (!interpolator || !interpolator->GetFloatValue(m_fLastScaledTime, m_pkTarget, value))
        return;
    // The item was found by name alone and may be of another kind, in which case the value is
    // dropped.
    if (NiFloatExtraData* item = ExtraDataAs<NiFloatExtraData>())
        item->m_fValue = value;
}

NiPointer<NiInterpolator> NiFloatExtraDataController::MakePoseInterpolator(uint16_t)
{
    const NiFloatExtraData* item = ExtraDataAs<NiFloatExtraData>();
    // The pose is a constant: an item holding 0.75 gives an interpolator that holds 0.75.
    return NiPointer<NiInterpolator>(new NiFloatInterpolator(item ? item->m_fValue : 0.0f));
}

void NiFloatExtraDataController::SyncPoseInterpolator(NiInterpolator* interpolator, uint16_t)
{
    // A null interpolator or one of another kind is left as it is.
    auto* pose = static_cast<NiFloatInterpolator*>(CastIfKindOf(&NiFloatInterpolator::ms_RTTI, interpolator));
    const NiFloatExtraData* item = ExtraDataAs<NiFloatExtraData>();
    if (pose && item)
        pose->SetConstantValue(item->m_fValue);
}

NiBlendInterpolator* NiFloatExtraDataController::MakeBlendInterpolator(uint16_t, bool managerControlled, bool,
                                                                       float weightThreshold, uint8_t arraySize)
{
    // The index and the accumulate flag have no effect on a float blend, so both stay unnamed.
    return new NiBlendFloatInterpolator(managerControlled, weightThreshold, arraySize);
}

bool NiFloatExtraDataController::AcceptsInterpolator(const NiInterpolator* interpolator, uint16_t) const
{
    // Asks what the interpolator can deliver instead of its class, so any kind that supports
    // floats is accepted.
    return interpolator && interpolator->SupportsFloat();
}

// --- NiFloatsExtraDataController

NiFloatsExtraDataController::~NiFloatsExtraDataController() { delete[] m_pcIdentifier; }

NiObject* NiFloatsExtraDataController::MakeCopy(CloningContext& context)
{
    NiFloatsExtraDataController* copy = new NiFloatsExtraDataController;
    CopyIntoClone(copy, context);
    // The identifier is not copied: the clone builds its own on request. Sharing the pointer would
    // make both destructors free one array.
    copy->m_iFloatsExtraDataIndex = m_iFloatsExtraDataIndex;
    return copy;
}

void NiFloatsExtraDataController::LoadFromStream(NiStream& stream)
{
    NiExtraDataController::LoadFromStream(stream);
    // The index lies between the base record and the old data link, so these three reads cannot
    // change places.
    m_iFloatsExtraDataIndex = stream.ReadInt32();
    ReadOldDataLink(stream);
}

void NiFloatsExtraDataController::LinkAfterLoad(NiStream& stream)
{
    NiExtraDataController::LinkAfterLoad(stream);
    ResolveOldDataLink<NiFloatInterpolator, NiFloatData>(stream);
}

void NiFloatsExtraDataController::SaveToStream(NiStream& stream)
{
    NiExtraDataController::SaveToStream(stream);
    // Written directly after the base record, where LoadFromStream expects it.
    stream.WriteInt32(m_iFloatsExtraDataIndex);
}

bool NiFloatsExtraDataController::IsEquivalent(const NiObject* other) const
{
    // The cast is reached only if the base comparison held. The identifier is left out, being
    // derived from name and index.
    return NiExtraDataController::IsEquivalent(other) &&
           m_iFloatsExtraDataIndex == static_cast<const NiFloatsExtraDataController*>(other)->m_iFloatsExtraDataIndex;
}

void NiFloatsExtraDataController::AddDebugStrings(NiDebugStrings& lines) const
{
    NiExtraDataController::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiFloatsExtraDataController"));
    lines.push_back(FormatDebugInt("m_iFloatsExtraDataIndex", m_iFloatsExtraDataIndex));
}

const char* NiFloatsExtraDataController::ControllerId()
{
    // While there is no name nothing is stored, so a later call can still build the identifier.
    if (!m_pcIdentifier && m_pcTargetName) {
        // The first call only measures. Name "Glow" and index 3 give "Glow[3]", 7 characters, so 8
        // bytes are allocated to hold the closing zero.
        const int length = std::snprintf(nullptr, 0, "%s[%d]", m_pcTargetName, m_iFloatsExtraDataIndex);
        m_pcIdentifier = new char[static_cast<size_t>(length) + 1];
        std::snprintf(m_pcIdentifier, static_cast<size_t>(length) + 1, "%s[%d]", m_pcTargetName,
                      m_iFloatsExtraDataIndex);
    }
    return m_pcIdentifier;
}

float NiFloatsExtraDataController::CurrentElement() const
{
    const NiFloatsExtraData* item = ExtraDataAs<NiFloatsExtraData>();
    // The index is taken unsigned: -1 lies past every array.
    return item ? item->ValueAt(static_cast<uint32_t>(m_iFloatsExtraDataIndex)) : 0.0f;
}

void NiFloatsExtraDataController::Update(float time)
{
    NiInterpolator* interpolator = InterpolatorForUpdate(time);
    float value = 0.0f;
    if (!interpolator || !interpolator->GetFloatValue(m_fLastScaledTime, m_pkTarget, value))
        return;
    // Only the one element changes, so controllers with different indices can drive the same
    // array.
    if (NiFloatsExtraData* item = ExtraDataAs<NiFloatsExtraData>())
        item->SetValueAt(static_cast<uint32_t>(m_iFloatsExtraDataIndex), value);
}

NiPointer<NiInterpolator> NiFloatsExtraDataController::MakePoseInterpolator(uint16_t)
{
    return NiPointer<NiInterpolator>(new NiFloatInterpolator(CurrentElement()));
}

void NiFloatsExtraDataController::SyncPoseInterpolator(NiInterpolator* interpolator, uint16_t)
{
    auto* pose = static_cast<NiFloatInterpolator*>(CastIfKindOf(&NiFloatInterpolator::ms_RTTI, interpolator));
    // The item is tested here because CurrentElement gives 0 without one, which would overwrite
    // the pose. With an item present but an index past its end, the pose does become 0.
    if (pose && ExtraDataAs<NiFloatsExtraData>())
        pose->SetConstantValue(CurrentElement());
}

NiBlendInterpolator* NiFloatsExtraDataController::MakeBlendInterpolator(uint16_t, bool managerControlled, bool,
                                                                        float weightThreshold, uint8_t arraySize)
{
    // One element is a plain float, so the blend is the same kind as for the single float
    // controller.
    return new NiBlendFloatInterpolator(managerControlled, weightThreshold, arraySize);
}

bool NiFloatsExtraDataController::AcceptsInterpolator(const NiInterpolator* interpolator, uint16_t) const
{
    return interpolator && interpolator->SupportsFloat();
}

// --- NiColorExtraDataController

NiObject* NiColorExtraDataController::MakeCopy(CloningContext& context)
{
    NiColorExtraDataController* copy = new NiColorExtraDataController;
    CopyIntoClone(copy, context);
    return copy;
}

void NiColorExtraDataController::LoadFromStream(NiStream& stream)
{
    NiExtraDataController::LoadFromStream(stream);
    ReadOldDataLink(stream);
}

void NiColorExtraDataController::LinkAfterLoad(NiStream& stream)
{
    NiExtraDataController::LinkAfterLoad(stream);
    // Here the old data holds colours, so the interpolator paired with it is the colour kind.
    ResolveOldDataLink<NiColorInterpolator, NiColorData>(stream);
}

void NiColorExtraDataController::AddDebugStrings(NiDebugStrings& lines) const
{
    NiExtraDataController::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiColorExtraDataController"));
}

void NiColorExtraDataController::Update(float time)
{
    NiInterpolator* interpolator = InterpolatorForUpdate(time);
    NiColorA value(0.0f, 0.0f, 0.0f, 0.0f);
    // As with the floats, a failed sample leaves the item's colour untouched, alpha included.
    if (!interpolator || !interpolator->GetColorValue(m_fLastScaledTime, m_pkTarget, value))
        return;
    if (NiColorExtraData* item = ExtraDataAs<NiColorExtraData>())
        item->m_kColor = value;
}

NiPointer<NiInterpolator> NiColorExtraDataController::MakePoseInterpolator(uint16_t)
{
    const NiColorExtraData* item = ExtraDataAs<NiColorExtraData>();
    // Takes the colour by value, so the pose does not follow later changes of the item until it is
    // synced.
    const NiColorA value = item ? item->m_kColor : NiColorA(0.0f, 0.0f, 0.0f, 0.0f);
    return NiPointer<NiInterpolator>(new NiColorInterpolator(value));
}

void NiColorExtraDataController::SyncPoseInterpolator(NiInterpolator* interpolator, uint16_t)
{
    // The pose must be of the kind MakePoseInterpolator creates; others are not touched.
    auto* pose = static_cast<NiColorInterpolator*>(CastIfKindOf(&NiColorInterpolator::ms_RTTI, interpolator));
    const NiColorExtraData* item = ExtraDataAs<NiColorExtraData>();
    if (pose && item)
        pose->SetConstantValue(item->m_kColor);
}

NiBlendInterpolator* NiColorExtraDataController::MakeBlendInterpolator(uint16_t, bool managerControlled, bool,
                                                                       float weightThreshold, uint8_t arraySize)
{
    return new NiBlendColorInterpolator(managerControlled, weightThreshold, arraySize);
}

bool NiColorExtraDataController::AcceptsInterpolator(const NiInterpolator* interpolator, uint16_t) const
{
    // Matches GetColorValue in Update: an interpolator that delivers only floats is refused.
    return interpolator && interpolator->SupportsColor();
}
