// The transform controller: a scene object's local translation, rotation
// and scale from one transform interpolator.
#include <cmath>

#include "NiAVObject.h"
#include "NiAnimationModule.h"
#include "NiBlendInterpolators.h"
#include "NiTransformControllers.h"

namespace {
// Drives a scene object's local translation, rotation and scale from one transform interpolator.
// Update samples the interpolator and writes to the target just the parts that came back valid.
// The pose methods run the other way: they read the target's current transform and store it in an
// interpolator as a constant value. The Accepts methods test targets and interpolators by
// capability, and the stream methods let the base class go first, then handle the data link of old
// files.
NiAnimationModuleGuard s_kTransformControllerGuard;
}

const NiTypeRecord NiTransformController::ms_RTTI("NiTransformController", &NiSingleInterpController::ms_RTTI);

NiObject* NiTransformController::MakeCopy(CloningContext& context)
{
    auto* copy = new NiTransformController;
    CopyIntoClone(copy, context);
    return copy;
}

void NiTransformController::LoadFromStream(NiStream& stream)
{
    NiSingleInterpController::LoadFromStream(stream);
    // Read after the base class's fields, because the stream is sequential. LinkAfterLoad takes
    // the links up in the same order, so the two methods must change together.
    ReadOldDataLink(stream);
}

void NiTransformController::LinkAfterLoad(NiStream& stream)
{
    NiSingleInterpController::LinkAfterLoad(stream);
    ResolveOldDataLink<NiTransformInterpolator, NiTransformData>(stream);
}

bool NiTransformController::IsEquivalent(const NiObject* other) const
{
    return NiSingleInterpController::IsEquivalent(other);
}

void NiTransformController::AddDebugStrings(NiDebugStrings& lines) const
{
    NiSingleInterpController::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiTransformController"));
}

void NiTransformController::Update(float time)
{
    // With no interpolator to sample, the target keeps its transform.
    NiInterpolator* interpolator = InterpolatorForUpdate(time);
    if (!interpolator)
        return;
    NiQuatTransform value;
    // The sample is taken at the scaled time kept by the controller, not at the raw time passed
    // in.
    if (!interpolator->GetTransformValue(m_fLastScaledTime, m_pkTarget, value))
        return;
    // Parts the value lacks leave the target's parts as they are.
    auto* target = static_cast<NiAVObject*>(m_pkTarget);
    if (value.IsTranslateValid())
        target->SetTranslate(value.m_kTranslate);
    if (value.IsRotateValid()) {
        // The interpolator delivers a quaternion while the scene object takes a matrix, hence the
        // conversion.
        Matrix3x3 rotation;
        value.m_kRotate.ToRotationMatrix(rotation);
        target->SetRotate(rotation);
    }
    // The sign of the scale is dropped: a sampled -2 sets a scale of 2.
    if (value.IsScaleValid())
        target->SetScale(std::fabs(value.m_fScale));
}

NiPointer<NiInterpolator> NiTransformController::MakePoseInterpolator(uint16_t)
{
    NiQuatTransform pose;
    // If the target is not a scene object, the interpolator is built from a default-constructed
    // pose.
    if (const auto* target = static_cast<const NiAVObject*>(CastIfKindOf(&NiAVObject::ms_RTTI, m_pkTarget))) {
        pose.m_kTranslate = target->GetTranslate();
        pose.m_kRotate.FromRotationMatrix(target->GetRotate());
        pose.m_fScale = target->GetScale();
    }
    return NiPointer<NiInterpolator>(new NiTransformInterpolator(pose));
}

void NiTransformController::SyncPoseInterpolator(NiInterpolator* interpolator, uint16_t)
{
    auto* pose =
        static_cast<NiTransformInterpolator*>(CastIfKindOf(&NiTransformInterpolator::ms_RTTI, interpolator));
    const auto* target = static_cast<const NiAVObject*>(CastIfKindOf(&NiAVObject::ms_RTTI, m_pkTarget));
    if (!pose || !target)
        return;
    NiQuatTransform value;
    value.m_kTranslate = target->GetTranslate();
    value.m_kRotate.FromRotationMatrix(target->GetRotate());
    value.m_fScale = target->GetScale();
    // SetPoseValue also removes the keys of the channels it sets, so an interpolator that was
    // animated holds the target's present transform from here on.
    pose->SetPoseValue(value);
}

NiBlendInterpolator* NiTransformController::MakeBlendInterpolator(uint16_t, bool managerControlled, bool accumulate,
                                                                  float weightThreshold, uint8_t arraySize)
{
    if (accumulate)
        return new NiBlendAccumTransformInterpolator(managerControlled, weightThreshold, arraySize);
    return new NiBlendTransformInterpolator(managerControlled, weightThreshold, arraySize);
}

bool NiTransformController::AcceptsInterpolator(const NiInterpolator* interpolator, uint16_t) const
{
    // The test asks for transform support, not for one class, so blend interpolators can qualify
    // too. SyncPoseInterpolator therefore has to check the class itself.
    return interpolator && interpolator->SupportsTransform();
}

bool NiTransformController::AcceptsTarget(const NiObject* object) const
{
    return CastIfKindOf(&NiAVObject::ms_RTTI, object) != nullptr;
}
