// The multi-target transform controller: slots of (embedded blend
// interpolator, scene object), its update, cloning and stream form.
#include "NiMultiTargetTransformController.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "CloningContext.h"
#include "NiAVObject.h"
#include "NiAnimationModule.h"
#include "NiKeyInterpolators.h"

namespace {
// Applies blended transforms to a fixed set of slots, each pairing an embedded blend interpolator
// with an uncounted scene object pointer at the same index of two parallel arrays. SetSlotCount
// makes both arrays, then AddTarget or loading fills the targets; a null target marks a free slot.
// Update evaluates the blends and writes the results to their objects. Cloning takes two passes:
// MakeCopy copies the blends, and FixUpClone fills the copy's targets once their copies can be
// looked up.
NiAnimationModuleGuard s_kMultiTargetTransformControllerGuard;
// The controller pairs whose targets are being compared on this thread.
thread_local std::vector<std::pair<const NiObject*, const NiObject*>> t_kOpenComparisons;
}

const NiTypeRecord NiMultiTargetTransformController::ms_RTTI("NiMultiTargetTransformController",
                                                             &NiInterpController::ms_RTTI);

NiMultiTargetTransformController::~NiMultiTargetTransformController() { FreeSlots(); }

void NiMultiTargetTransformController::FreeSlots()
{
    // The extra reference kept each embedded interpolator alive; the array
    // itself destroys them.
    delete[] m_pkBlendInterps;
    delete[] m_ppkTargets;
    m_pkBlendInterps = nullptr;
    m_ppkTargets = nullptr;
    m_usNumInterps = 0;
}

void NiMultiTargetTransformController::SetSlotCount(uint16_t count)
{
    FreeSlots();
    if (count == 0)
        return;
    // Elements of an array must not be deleted singly. The extra reference keeps a blend's count
    // above zero when an outside smart pointer to it is released: the count goes 1, 2 and back to
    // 1.
    m_pkBlendInterps = new NiBlendTransformInterpolator[count];
    for (uint16_t i = 0; i < count; ++i)
        m_pkBlendInterps[i].IncRefCount();
    m_ppkTargets = new NiAVObject*[count]();
    m_usNumInterps = count;
}

uint16_t NiMultiTargetTransformController::AddTarget(NiAVObject* object)
{
    // Takes the lowest free slot. An object already present is not looked for, so adding it twice
    // uses two slots; a null object returns an index but leaves that slot free.
    for (uint16_t i = 0; i < m_usNumInterps; ++i) {
        if (!m_ppkTargets[i]) {
            m_ppkTargets[i] = object;
            return i;
        }
    }
    return NO_INDEX;
}

void NiMultiTargetTransformController::Update(float time)
{
    for (uint16_t i = 0; i < m_usNumInterps; ++i) {
        NiAVObject* target = m_ppkTargets[i];
        if (!target || !(target->GetFlags() & NiAVObject::SELECTIVE_UPDATE))
            continue;
        NiQuatTransform value;
        // The embedded blends are exactly of this class: no virtual call.
        if (!m_pkBlendInterps[i].NiBlendTransformInterpolator::GetTransformValue(time, target, value))
            continue;
        // Each part is applied on its own: one the blend marks invalid leaves the object's current
        // value in place.
        if (value.IsTranslateValid())
            target->SetTranslate(value.m_kTranslate);
        if (value.IsRotateValid()) {
            Matrix3x3 rotation;
            value.m_kRotate.ToRotationMatrix(rotation);
            target->SetRotate(rotation);
        }
        // The sign is dropped: a blended scale of -2 is set as 2.
        if (value.IsScaleValid())
            target->SetScale(std::fabs(value.m_fScale));
    }
}

bool NiMultiTargetTransformController::TargetIsRequiredType() const
{
    return CastIfKindOf(&NiAVObject::ms_RTTI, m_pkTarget) != nullptr;
}

const char* NiMultiTargetTransformController::InterpolatorId(uint16_t index) const
{
    const NiAVObject* target = GetTargetAt(index);
    return target ? target->NameText() : nullptr;
}

uint16_t NiMultiTargetTransformController::InterpolatorIndex(const char* id) const
{
    if (!id)
        return NO_INDEX;
    // Names compare with case, and the lowest slot wins when targets share a name. Nothing is
    // cached, so a renamed target is found by its new name.
    for (uint16_t i = 0; i < m_usNumInterps; ++i) {
        const char* name = m_ppkTargets[i] ? m_ppkTargets[i]->NameText() : nullptr;
        if (name && std::strcmp(name, id) == 0)
            return i;
    }
    return NO_INDEX;
}

NiInterpolator* NiMultiTargetTransformController::InterpolatorAt(uint16_t index) const
{
    // Points into the embedded array, so it stops being valid once SetSlotCount or loading
    // replaces the slots.
    return index < m_usNumInterps ? &m_pkBlendInterps[index] : nullptr;
}

void NiMultiTargetTransformController::RefreshKeyTimes()
{
    m_fLoKeyTime = 0.0f;
    m_fHiKeyTime = 0.0f;
    for (uint16_t i = 0; i < m_usNumInterps; ++i) {
        float begin = 0.0f;
        float end = 0.0f;
        m_pkBlendInterps[i].GetKeyTimeRange(begin, end);
        // The first slot sets both ends, or the initial 0 would hold the low end down: ranges 2 to
        // 5 and 3 to 8 give 2 to 8, not 0 to 8. Free slots are included.
        if (i == 0 || begin < m_fLoKeyTime)
            m_fLoKeyTime = begin;
        if (i == 0 || end > m_fHiKeyTime)
            m_fHiKeyTime = end;
    }
}

NiPointer<NiInterpolator> NiMultiTargetTransformController::MakePoseInterpolator(uint16_t index)
{
    NiQuatTransform pose;
    if (const NiAVObject* target = GetTargetAt(index)) {
        pose.m_kTranslate = target->GetTranslate();
        pose.m_kRotate.FromRotationMatrix(target->GetRotate());
        pose.m_fScale = target->GetScale();
    }
    return NiPointer<NiInterpolator>(new NiTransformInterpolator(pose));
}

NiBlendInterpolator* NiMultiTargetTransformController::MakeBlendInterpolator(uint16_t index, bool, bool, float,
                                                                             uint8_t)
{
    // No interpolator is made: the slot's embedded blend is handed out and the other arguments are
    // ignored.
    return index < m_usNumInterps ? &m_pkBlendInterps[index] : nullptr;
}

void NiMultiTargetTransformController::ExtendInterpolatorRanges(float start, float end)
{
    for (uint16_t i = 0; i < m_usNumInterps; ++i)
        m_pkBlendInterps[i].AddRangeEndKeys(start, end);
}

NiObject* NiMultiTargetTransformController::MakeCopy(CloningContext& context)
{
    auto* copy = new NiMultiTargetTransformController;
    CopyIntoClone(copy, context);
    // The copy needs its slots before members can be copied into them. Its targets stay null here,
    // as their copies may not exist yet; FixUpClone sets them.
    copy->SetSlotCount(m_usNumInterps);
    for (uint16_t i = 0; i < m_usNumInterps; ++i)
        m_pkBlendInterps[i].CopyMembersInto(copy->m_pkBlendInterps[i], context);
    return copy;
}

void NiMultiTargetTransformController::FixUpClone(CloningContext& context)
{
    NiInterpController::FixUpClone(context);
    for (uint16_t i = 0; i < m_usNumInterps; ++i)
        m_pkBlendInterps[i].FixUpClone(context);
    NiObject* found = nullptr;
    if (!context.m_kCopies.Lookup(this, found) || !found)
        return;
    auto* copy = static_cast<NiMultiTargetTransformController*>(found);
    // A target with no copy leaves the clone's slot free rather than sharing the original's
    // object.
    for (uint16_t i = 0; i < m_usNumInterps && i < copy->m_usNumInterps; ++i) {
        NiObject* target = nullptr;
        if (m_ppkTargets[i] && context.m_kCopies.Lookup(m_ppkTargets[i], target) && target)
            copy->m_ppkTargets[i] = static_cast<NiAVObject*>(target);
    }
}

void NiMultiTargetTransformController::LoadFromStream(NiStream& stream)
{
    NiInterpController::LoadFromStream(stream);
    FreeSlots();
    const uint16_t count = stream.ReadUInt16();
    const int64_t left = stream.GetBytesLeft();
    // Each slot takes a 4-byte link, so 10 slots need 40 bytes. Failing here leaves the controller
    // with no slots.
    if (stream.HasFailed() || (left >= 0 && static_cast<int64_t>(count) * 4 > left)) {
        stream.Fail("multi-target slots past the end of the file");
        return;
    }
    SetSlotCount(count);
    for (uint16_t i = 0; i < count && !stream.HasFailed(); ++i)
        m_ppkTargets[i] = static_cast<NiAVObject*>(stream.ReadAndResolveLink(&NiAVObject::ms_RTTI));
}

void NiMultiTargetTransformController::SaveToStream(NiStream& stream)
{
    NiInterpController::SaveToStream(stream);
    // Just the count and the target links are written; the blends are not, and loading makes fresh
    // ones.
    stream.WriteUInt16(m_usNumInterps);
    for (uint16_t i = 0; i < m_usNumInterps; ++i)
        stream.WriteObjectIndex(m_ppkTargets[i]);
}

bool NiMultiTargetTransformController::IsEquivalent(const NiObject* other) const
{
    if (!NiInterpController::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiMultiTargetTransformController*>(other);
    if (m_usNumInterps != o->m_usNumInterps)
        return false;
    // A target may hold this controller (the manager's target does) or
    // reach it again through a manager's sequences: a pair already being
    // compared further up counts as equal, or the comparison never ends.
    const std::pair<const NiObject*, const NiObject*> pair(this, other);
    for (const auto& open : t_kOpenComparisons) {
        if (open == pair)
            return true;
    }
    t_kOpenComparisons.push_back(pair);
    bool equal = true;
    // The loop ends through the flag rather than a return, so that the pair pushed above is popped
    // again; a leftover entry would make a later comparison of the same two controllers count as
    // equal.
    for (uint16_t i = 0; i < m_usNumInterps && equal; ++i) {
        const NiAVObject* a = m_ppkTargets[i];
        const NiAVObject* b = o->m_ppkTargets[i];
        if (!a || !b)
            equal = !a && !b;
        else
            equal = a->IsEquivalent(b);
    }
    t_kOpenComparisons.pop_back();
    return equal;
}

void NiMultiTargetTransformController::AddDebugStrings(NiDebugStrings& lines) const
{
    NiInterpController::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiMultiTargetTransformController"));
    lines.push_back(FormatDebugUShort("m_usNumInterps", m_usNumInterps));
    // Free slots are left out, but the numbers still follow the slot index.
    for (uint16_t i = 0; i < m_usNumInterps; ++i) {
        if (m_ppkTargets[i])
            lines.push_back(FormatDebugPointer(FormatDebugPrintf("Target%d", static_cast<int>(i)).c_str(), m_ppkTargets[i]));
    }
}
