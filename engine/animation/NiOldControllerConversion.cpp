// Rewrites the roll, look-at and path controllers of files before 10.1.0.104
// into transform controllers over look-at and path interpolators.
#include "NiAnimationModule.h"
#include "NiKeyInterpolators.h"
#include "NiLookAtInterpolator.h"
#include "NiNode.h"
#include "NiTransformControllers.h"

namespace {

// Replaces controllers of an older kind, after a load, with transform controllers whose
// interpolator takes over their data. The hook tests the file version and hands the object to a
// walk down the scene tree, which looks at each controller in an object's chain and calls the
// conversion that fits its kind. A conversion reads the old controller, builds the interpolator,
// places it on a transform controller of the same target and unlinks the old one. A roll track
// goes into a look-at interpolator already on the target, so the order within the chain matters.
constexpr uint32_t VERSION_INTERPOLATORS = (10u << 24) | (1u << 16) | (0u << 8) | 104u;

// Timing moves with the animation; start, last and accumulated times stay.
void CopyControllerTiming(const NiTimeController& from, NiTimeController& to)
{
    constexpr uint16_t mask = NiTimeController::ANIMTYPE_MASK | NiTimeController::CYCLETYPE_MASK |
                              NiTimeController::ACTIVE_MASK | NiTimeController::DIRECTION_MASK;
    // Bits under the mask come from the old controller, the rest stay as they are: with a mask of,
    // say, 0x000F, 0x0035 here and an old 0x004A give 0x003A.
    to.SetFlags(static_cast<uint16_t>((to.GetFlags() & ~mask) | (from.GetFlags() & mask)));
    to.SetFrequency(from.GetFrequency());
    to.SetPhase(from.GetPhase());
    to.SetBeginKeyTime(from.GetBeginKeyTime());
    to.SetEndKeyTime(from.GetEndKeyTime());
}

NiTransformController* FirstTransformController(NiObjectNET* target)
{
    if (!target)
        return nullptr;
    return static_cast<NiTransformController*>(target->FindControllerOfKind(&NiTransformController::ms_RTTI));
}

void ConvertOldLookAtController(NiLookAtController* old)
{
    NiObjectNET* target = old->GetTarget();
    NiPointer<NiTransformController> controller = FirstTransformController(target);
    bool isNew = false;
    // A controller already on the target is used again only when its interpolator is a transform
    // interpolator, whose keys can be taken over; it then keeps its own timing. Otherwise a new
    // controller takes the timing of the old one.
    if (!controller || !NiObject::CastIfKindOf(&NiTransformInterpolator::ms_RTTI, controller->InterpolatorAt(0))) {
        controller = new NiTransformController;
        isNew = true;
        CopyControllerTiming(*old, *controller);
    }

    const uint16_t flags = old->GetLookAtFlags();
    NiPointer<NiLookAtInterpolator> lookAt = new NiLookAtInterpolator(
        old->GetLookAt(), static_cast<uint16_t>((flags & NiLookAtController::AXIS_MASK) >> NiLookAtController::AXIS_SHIFT),
        (flags & NiLookAtController::TOWARDS) != 0);
    lookAt->SetLookAtName(nullptr);

    // Keeps the replaced interpolator, and with it the key data, alive beyond the
    // SetInterpolatorAt call below.
    NiPointer<NiInterpolator> previous = controller->InterpolatorAt(0);
    auto* transform = static_cast<NiTransformInterpolator*>(
        NiObject::CastIfKindOf(&NiTransformInterpolator::ms_RTTI, previous));
    if (NiTransformData* data = transform ? transform->GetData() : nullptr) {
        // The keys move over without a copy; the rotation keys stay, the
        // look-at interpolator computes the rotation.
        if (data->m_kPos.m_uiNumKeys != 0) {
            NiPointer<NiPoint3Interpolator> pos = new NiPoint3Interpolator;
            pos->ReplaceKeys(data->m_kPos.m_pkKeys, data->m_kPos.m_uiNumKeys, data->m_kPos.m_eType);
            // The array now belongs to the new interpolator, so the old track has to let go of it;
            // otherwise two owners would hold the same keys.
            data->AdoptPosKeys(nullptr, 0, 0);
            lookAt->SetTranslateInterpolator(pos);
        }
        if (data->m_kScale.m_uiNumKeys != 0) {
            NiPointer<NiFloatInterpolator> scale = new NiFloatInterpolator;
            scale->ReplaceKeys(data->m_kScale.m_pkKeys, data->m_kScale.m_uiNumKeys, data->m_kScale.m_eType);
            data->AdoptScaleKeys(nullptr, 0, 0);
            lookAt->SetScaleInterpolator(scale);
        }
    }
    controller->SetInterpolatorAt(lookAt, 0);
    lookAt->CollapseConstantTracks();
    if (isNew)
        controller->AttachToTarget(target);
    if (target)
        target->UnlinkController(old);
}

void ConvertOldRollController(NiRollController* old)
{
    NiObjectNET* target = old->GetTarget();
    NiTransformController* controller = nullptr;
    NiLookAtInterpolator* lookAt = nullptr;
    // Searches the whole chain, not just the first transform controller, because the look-at
    // interpolator may sit on a later one.
    for (NiTimeController* c = target ? target->GetControllers() : nullptr; c; c = c->GetNext()) {
        auto* transform =
            static_cast<NiTransformController*>(NiObject::CastIfKindOf(&NiTransformController::ms_RTTI, c));
        if (!transform)
            continue;
        lookAt = static_cast<NiLookAtInterpolator*>(
            NiObject::CastIfKindOf(&NiLookAtInterpolator::ms_RTTI, transform->InterpolatorAt(0)));
        if (lookAt) {
            controller = transform;
            break;
        }
    }
    if (controller) {
        NiPointer<NiFloatInterpolator> roll = new NiFloatInterpolator;
        roll->SetData(old->GetFloatData());
        lookAt->SetRollInterpolator(roll);
        CopyControllerTiming(*old, *controller);
        float begin = 0.0f;
        float end = 0.0f;
        // The order counts: the end keys need the range, and the tracks are collapsed after the
        // keys have been added.
        lookAt->GetKeyTimeRange(begin, end);
        lookAt->AddRangeEndKeys(begin, end);
        controller->RefreshKeyTimes();
        lookAt->CollapseConstantTracks();
    }
    if (target)
        target->UnlinkController(old);
}

void ConvertOldPathController(NiPathController* old)
{
    NiObjectNET* target = old->GetTarget();
    NiPointer<NiTransformController> found = FirstTransformController(target);

    NiPointer<NiPathInterpolator> path = new NiPathInterpolator(old->GetPathData(), old->GetPercentData());
    constexpr uint16_t copied = 0x007E;  // bits 1 to 6
    // Bits 1 to 6 come from the old flags, the others from the new interpolator: 0x0081 here and
    // an old 0x0013 give 0x0093.
    path->SetFlags(static_cast<uint16_t>((path->GetFlags() & ~copied) | (old->GetPathFlags() & copied)));
    path->SetBank(old->GetBankDir(), old->GetMaxBankAngle());
    path->SetSmoothing(old->GetSmoothing());
    path->SetFollowAxis(old->GetFollowAxis());
    if (path->GetFlags() & PathCurve::CONSTANT_VELOCITY)
        path->UpdateCurveLengths();

    // An empty interpolator slot on the first transform controller is filled. If the slot is
    // taken, its motion must stay, so the path gets a controller of its own.
    if (found && !found->InterpolatorAt(0)) {
        found->SetInterpolatorAt(path, 0);
        CopyControllerTiming(*old, *found);
    } else {
        NiPointer<NiTransformController> controller = new NiTransformController;
        controller->SetInterpolatorAt(path, 0);
        controller->AttachToTarget(target);
        CopyControllerTiming(*old, *controller);
        // From the head of the chain to just after the old controller, so
        // that it takes the old one's place once that is unlinked.
        if (target && target->GetControllers() == controller && controller->GetNext()) {
            // A chain of new, A, old, B becomes A, old, new, B here, and A, new, B once the old
            // one is unlinked. The local pointer keeps the new controller alive while nothing in
            // the chain refers to it.
            target->SetFirstController(controller->GetNext());
            controller->SetNextInChain(old->GetNext());
            old->SetNextInChain(controller);
        }
    }
    path->CollapseConstantTracks();
    if (target)
        target->UnlinkController(old);
}

void ConvertOldControllersInTree(NiObject* object)
{
    auto* av = static_cast<NiAVObject*>(NiObject::CastIfKindOf(&NiAVObject::ms_RTTI, object));
    if (!av)
        return;
    // The smart pointer keeps the old controller alive through its own conversion, which unlinks
    // it from the target while it is still in use.
    NiPointer<NiTimeController> controller = av->GetControllers();
    while (controller) {
        // The controller handled may leave the chain.
        NiPointer<NiTimeController> next = controller->GetNext();
        if (auto* roll = NiObject::CastIfKindOf(&NiRollController::ms_RTTI, controller))
            ConvertOldRollController(static_cast<NiRollController*>(roll));
        else if (auto* lookAt = NiObject::CastIfKindOf(&NiLookAtController::ms_RTTI, controller))
            ConvertOldLookAtController(static_cast<NiLookAtController*>(lookAt));
        else if (auto* path = NiObject::CastIfKindOf(&NiPathController::ms_RTTI, controller))
            ConvertOldPathController(static_cast<NiPathController*>(path));
        controller = next;
    }
    if (auto* node = static_cast<NiNode*>(NiObject::CastIfKindOf(&NiNode::ms_RTTI, av))) {
        for (uint32_t i = 0; i < node->GetArrayCount(); ++i)
            ConvertOldControllersInTree(node->GetAt(i));
    }
}

}  // namespace

void AnimationPostLoadHook(NiStream& stream, NiObject* object)
{
    if (stream.GetFileVersion() >= VERSION_INTERPOLATORS || !object)
        return;
    if (!NiObject::CastIfKindOf(&NiObjectNET::ms_RTTI, object))
        return;
    ConvertOldControllersInTree(object);
}
