// The controller base: scaled time and its memo, activation, attaching to a
// target, starting a tree's controllers, the chain, clones and the stream
// record.
#include "NiTimeController.h"

#include <cmath>
#include <utility>

#include "CloningContext.h"
#include "FloatRemainder.h"
#include "NiGeometry.h"
#include "NiGeometryData.h"
#include "NiModules.h"
#include "NiNode.h"
#include "NiObjectNET.h"
#include "NiStream.h"

const NiTypeRecord NiTimeController::ms_RTTI("NiTimeController", &NiObject::ms_RTTI);

namespace {
NiMainModuleGuard s_kTimeControllerGuard;

// The last folding that missed. Many controllers of one animation share the
// key range, cycle type and time, so all but the first of a frame hit. The
// fold is a pure function of the keys, so each thread keeps its own entry
// and no lock is needed. Cycle type 3 never matches a computation.
struct ScaledTimeMemo {
    float m_fHiKeyTime = 0.0f;
    float m_fLoKeyTime = 0.0f;
    float m_fScaledTime = 0.0f;
    uint16_t m_usCycleType = NiTimeController::MAX_CYCLE_TYPES;
    bool m_bBackwards = false;
    float m_fResult = 0.0f;
};
thread_local ScaledTimeMemo t_kMemo;

float FoldScaledTime(float s, float lo, float hi, uint16_t cycle, bool backwards, uint32_t& quotient)
{
    const float span = hi - lo;
    float r = s;
    switch (cycle) {
    case NiTimeController::LOOP:
        if (span == 0.0f) {
            r = lo;
        } else {
            r = FloatRemainder(s - lo, span, quotient) + lo;
            if (r < lo)
                r += span;
        }
        break;
    case NiTimeController::REVERSE:
        if (span == 0.0f) {
            r = lo;
        } else {
            // The remainder of the scaled time itself, not of s - lo.
            const float period = 2.0f * span;
            float m = FloatRemainder(s, period, quotient);
            if (m < 0.0f)
                m += period;
            r = m <= span ? lo + m : lo + (period - m);
        }
        break;
    default:
        break;
    }
    if (r > hi)
        r = hi;
    else if (r < lo)
        r = lo;
    if (backwards)
        r = hi - (r - lo);
    return r;
}

const char* CycleTypeText(uint16_t cycle)
{
    switch (cycle) {
    case NiTimeController::LOOP:
        return "%s = LOOP";
    case NiTimeController::REVERSE:
        return "%s = REVERSE";
    case NiTimeController::CLAMP:
        return "%s = CLAMP";
    default:
        // Folds as CLAMP.
        return "%s = CLAMP (3)";
    }
}
}  // namespace

NiTimeController::NiTimeController() = default;

NiTimeController::~NiTimeController()
{
    // Releases the rest of the chain link by link: a long chain would
    // otherwise be deleted by one nested call per controller.
    NiPointer<NiTimeController> next = std::move(m_spNext);
    while (next && next->GetRefCount() == 1) {
        NiPointer<NiTimeController> after = std::move(next->m_spNext);
        next = std::move(after);
    }
}

// --- Scaled time

float NiTimeController::ComputeScaledTime(float time)
{
    if (m_fStartTime == TIME_UNSET)
        m_fStartTime = time;
    float elapsed;
    if (m_fLastTime == TIME_UNSET) {
        m_fScaledTime = 0.0f;
        elapsed = GetAnimType() == APP_INIT ? 0.0f : time;
    } else {
        elapsed = time - m_fLastTime;
    }
    m_fScaledTime += elapsed * m_fFrequency;
    m_fLastTime = time;
    const float s = m_fScaledTime + m_fPhase;

    const uint16_t cycle = GetCycleType();
    const bool backwards = GetPlayBackwards();
    ScaledTimeMemo& memo = t_kMemo;
    // The scaled input first: it is the field that differs most often.
    if (memo.m_fScaledTime == s && memo.m_fHiKeyTime == m_fHiKeyTime && memo.m_fLoKeyTime == m_fLoKeyTime &&
        memo.m_usCycleType == cycle && memo.m_bBackwards == backwards)
        return memo.m_fResult;
    memo.m_fHiKeyTime = m_fHiKeyTime;
    memo.m_fLoKeyTime = m_fLoKeyTime;
    memo.m_fScaledTime = s;
    memo.m_usCycleType = cycle;
    memo.m_bBackwards = backwards;
    memo.m_fResult = FoldScaledTime(s, m_fLoKeyTime, m_fHiKeyTime, cycle, backwards, m_uiFoldQuotient);
    return memo.m_fResult;
}

void NiTimeController::Activate(float time)
{
    SetActive(true);
    m_fLastTime = TIME_UNSET;
    if (GetAnimType() == APP_INIT)
        m_fStartTime = time;
}

void NiTimeController::Deactivate()
{
    SetActive(false);
    m_fLastTime = TIME_UNSET;
    if (GetAnimType() == APP_INIT)
        m_fStartTime = TIME_UNSET;
}

// --- Target and chain

void NiTimeController::SetTargetPointer(NiObjectNET* target)
{
    m_pkTarget = target;
    m_bTargetUsable = target && TargetIsRequiredType();
}

void NiTimeController::AttachToTarget(NiObjectNET* target)
{
    if (target == m_pkTarget)
        return;
    // Leaving the old chain may drop the last other reference.
    NiPointer<NiTimeController> self(this);
    if (m_pkTarget && m_pkTarget->GetControllers())
        m_pkTarget->UnlinkController(this);
    SetTargetPointer(target);
    if (!target)
        return;
    for (NiTimeController* c = target->GetControllers(); c; c = c->GetNext()) {
        if (c == this)
            return;
    }
    target->PrependController(this);
    if (ChangesTargetGeometry()) {
        if (NiGeometry* geometry = static_cast<NiGeometry*>(CastIfKindOf(&NiGeometry::ms_RTTI, target)))
            geometry->SetConsistency(NiGeometryData::VOLATILE);
    }
}

uint32_t NiTimeController::ChainLength(const NiTimeController* first)
{
    uint32_t count = 0;
    for (const NiTimeController* c = first; c; c = c->m_spNext)
        ++count;
    return count;
}

void StartControllersInTree(NiObjectNET* object, float time)
{
    if (!object)
        return;
    for (NiTimeController* c = object->GetControllers(); c; c = c->GetNext())
        c->Activate(time);
    NiAVObject* av = static_cast<NiAVObject*>(NiObject::CastIfKindOf(&NiAVObject::ms_RTTI, object));
    if (!av)
        return;
    for (const NiPropertyList::Node* n = av->GetPropertyList().GetHead(); n; n = n->m_pkNext) {
        if (n->m_element && n->m_element->GetControllers())
            StartControllersInTree(n->m_element, time);
    }
    if (NiNode* node = static_cast<NiNode*>(NiObject::CastIfKindOf(&NiNode::ms_RTTI, object))) {
        for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
            if (NiAVObject* child = node->GetAt(i))
                StartControllersInTree(child, time);
        }
    }
}

// --- Clones

void NiTimeController::CopyIntoClone(NiTimeController* clone, CloningContext& context)
{
    RecordCloneMapping(this, clone, context);
    clone->m_usFlags = m_usFlags;
    clone->m_fFrequency = m_fFrequency;
    clone->m_fPhase = m_fPhase;
    clone->m_fLoKeyTime = m_fLoKeyTime;
    clone->m_fHiKeyTime = m_fHiKeyTime;
    clone->m_fStartTime = m_fStartTime;
    clone->m_fLastTime = m_fLastTime;
    clone->m_fScaledTime = m_fScaledTime;
    if (m_pkTarget) {
        NiObject* copy = nullptr;
        if (context.m_kCopies.Lookup(m_pkTarget, copy) && copy &&
            copy->GetTypeRecord() == m_pkTarget->GetTypeRecord())
            clone->SetTargetPointer(static_cast<NiObjectNET*>(copy));
        else
            clone->SetTargetPointer(nullptr);
    }
    if (m_spNext)
        clone->m_spNext = static_cast<NiTimeController*>(m_spNext->MakeCopy(context));
}

void NiTimeController::FixUpClone(CloningContext& context)
{
    NiObject::FixUpClone(context);
    if (m_spNext)
        m_spNext->FixUpClone(context);
}

bool NiTimeController::IsEquivalent(const NiObject* other) const
{
    if (!NiObject::IsEquivalent(other))
        return false;
    const NiTimeController* o = static_cast<const NiTimeController*>(other);
    return m_usFlags == o->m_usFlags && m_fFrequency == o->m_fFrequency && m_fPhase == o->m_fPhase &&
           m_fLoKeyTime == o->m_fLoKeyTime && m_fHiKeyTime == o->m_fHiKeyTime &&
           !m_pkTarget == !o->m_pkTarget;
}

void NiTimeController::AddDebugStrings(NiDebugStrings& lines) const
{
    lines.push_back(FormatDebugTitle("NiTimeController"));
    lines.push_back(FormatDebugFloat("m_fFrequency", m_fFrequency));
    lines.push_back(FormatDebugFloat("m_fPhase", m_fPhase));
    lines.push_back(FormatDebugFloat("m_fLoKeyTime", m_fLoKeyTime));
    lines.push_back(FormatDebugFloat("m_fHiKeyTime", m_fHiKeyTime));
    lines.push_back(FormatDebugFloat("m_fStartTime", m_fStartTime));
    lines.push_back(FormatDebugFloat("m_fLastTime", m_fLastTime));
    lines.push_back(FormatDebugPointer("m_pTarget", m_pkTarget));
    lines.push_back(FormatDebugPrintf(GetAnimType() == APP_INIT ? "%s = APP_INIT" : "%s = APP_TIME", "anim type"));
    lines.push_back(FormatDebugPrintf(CycleTypeText(GetCycleType()), "cycle type"));
    lines.push_back(FormatDebugPrintf(GetActive() ? "%s = true" : "%s = false", "Active"));
    lines.push_back(FormatDebugPrintf(GetPlayBackwards() ? "%s = true" : "%s = false", "Play Backwards"));
}

// --- Stream

// 1 next; 2 flags, frequency, phase, key-time range, target; 10.0.1.1 alone
// a play-backwards byte; before 10.0.1.1 the word lacks that bit; before
// 10.0.1.2 it also carries the derived classes' settings; before 10.1.0.109
// no manager bit.
void NiTimeController::LoadFromStream(NiStream& stream)
{
    NiObject::LoadFromStream(stream);
    stream.ReadObjectIndex();
    m_usFlags = stream.ReadUInt16();
    m_fFrequency = stream.ReadFloat();
    m_fPhase = stream.ReadFloat();
    m_fLoKeyTime = stream.ReadFloat();
    m_fHiKeyTime = stream.ReadFloat();
    stream.ReadObjectIndex();
    const uint32_t version = stream.GetFileVersion();
    if (version == VERSION_BACKWARDS_BYTE)
        SetPlayBackwards(stream.ReadUInt8() != 0);
    // Older words have no play-backwards bit: bits 4 and up move up by one.
    if (version < VERSION_BACKWARDS_BYTE)
        m_usFlags = static_cast<uint16_t>(((m_usFlags & 0xFFF0) << 1) | (m_usFlags & 0x000F));
    if (version < VERSION_OWN_FLAGS) {
        stream.SetOldControllerFlags(m_usFlags);
        m_usFlags &= 0x001F;
    }
    if (version < VERSION_MANAGER_BIT)
        SetManagerControlled(false);
}

void NiTimeController::LinkAfterLoad(NiStream& stream)
{
    NiObject::LinkAfterLoad(stream);
    NiTimeController* next = stream.ResolveNextLinkAs<NiTimeController>();
    // The links set so far hold no loop, so one through this controller
    // would close here.
    uint32_t length = 0;
    for (NiTimeController* c = next; c; c = c->GetNext()) {
        if (c == this) {
            stream.Fail("a controller chain that loops");
            return;
        }
        if (++length >= NI_MAX_CONTROLLER_CHAIN) {
            stream.Fail("a controller chain longer than the limit");
            return;
        }
    }
    m_spNext = next;
    SetTargetPointer(stream.ResolveNextLinkAs<NiObjectNET>());
}

void NiTimeController::AfterLinkFixUps(NiStream& stream)
{
    NiObject::AfterLinkFixUps(stream);
    if (!m_pkTarget)
        return;
    // The target is not counted: only its own chain may keep this
    // controller, or the controller could outlive it.
    bool chained = false;
    for (NiTimeController* c = m_pkTarget->GetControllers(); c && !chained; c = c->GetNext())
        chained = c == this;
    if (!chained) {
        ForgetTarget();
        return;
    }
    if (stream.GetFileVersion() < VERSION_MARKS_GEOMETRY && ChangesTargetGeometry()) {
        if (NiGeometry* geometry = static_cast<NiGeometry*>(CastIfKindOf(&NiGeometry::ms_RTTI, m_pkTarget)))
            geometry->SetConsistency(NiGeometryData::VOLATILE);
    }
}

bool NiTimeController::RegisterForSave(NiStream& stream)
{
    if (!NiObject::RegisterForSave(stream))
        return false;
    if (m_spNext)
        m_spNext->RegisterForSave(stream);
    return true;
}

void NiTimeController::SaveToStream(NiStream& stream)
{
    NiObject::SaveToStream(stream);
    NiTimeController* next = m_spNext;
    while (next && !next->IsStreamable())
        next = next->GetNext();
    stream.WriteObjectIndex(next);
    stream.WriteUInt16(m_usFlags);
    stream.WriteFloat(m_fFrequency);
    stream.WriteFloat(m_fPhase);
    stream.WriteFloat(m_fLoKeyTime);
    stream.WriteFloat(m_fHiKeyTime);
    stream.WriteObjectIndex(m_pkTarget);
}
