// The update and reset-on-loop controllers of particle systems.
#include "NiPSysUpdateCtlrs.h"

#include "NiObjectNET.h"
#include "NiParticleSystem.h"

// Two time controllers whose target must be a particle system: one runs the system's modifiers at
// the scaled time, the other requests a reset when that time drops. Both read m_fLastScaledTime
// only after UpdateIsUnneeded has been called for the current time.
const NiTypeRecord NiPSysUpdateCtlr::ms_RTTI("NiPSysUpdateCtlr", &NiTimeController::ms_RTTI);
const NiTypeRecord NiPSysResetOnLoopCtlr::ms_RTTI("NiPSysResetOnLoopCtlr", &NiTimeController::ms_RTTI);

// --- Update controller

NiPSysUpdateCtlr::NiPSysUpdateCtlr()
{
    m_fLoKeyTime = 0.0f;
    m_fHiKeyTime = 0.0f;
}

NiObject* NiPSysUpdateCtlr::MakeCopy(CloningContext& context)
{
    auto* copy = new NiPSysUpdateCtlr;
    CopyIntoClone(copy, context);
    return copy;
}

void NiPSysUpdateCtlr::AddDebugStrings(NiDebugStrings& lines) const
{
    NiTimeController::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysUpdateCtlr"));
}

bool NiPSysUpdateCtlr::TargetIsRequiredType() const
{
    return CastIfKindOf(&NiParticleSystem::ms_RTTI, m_pkTarget) != nullptr;
}

void NiPSysUpdateCtlr::Update(float time)
{
    SetCycleType(CLAMP);
    // With both key times at 0 the clamp would hold the scaled time at 0, so the range is opened
    // for this one call. It is closed again before the early return, so the key times are 0 on
    // every way out.
    m_fLoKeyTime = -FLT_MAX;
    m_fHiKeyTime = FLT_MAX;
    const bool unneeded = UpdateIsUnneeded(time);
    m_fLoKeyTime = 0.0f;
    m_fHiKeyTime = 0.0f;
    if (unneeded || !HasUsableTarget())
        return;
    static_cast<NiParticleSystem*>(m_pkTarget)->RunModifiers(m_fLastScaledTime);
}

void NiPSysUpdateCtlr::AttachToTarget(NiObjectNET* target)
{
    NiTimeController::AttachToTarget(target);
    if (!target)
        return;
    // Unlinking may drop the chain's reference: hold one meanwhile.
    NiPointer<NiTimeController> self(this);
    target->UnlinkController(this);
    // With a stale next link, appending this controller behind its old followers would close the
    // chain into a loop.
    SetNextInChain(nullptr);
    NiTimeController* last = target->GetControllers();
    if (!last) {
        target->SetFirstController(this);
        return;
    }
    while (last->GetNext())
        last = last->GetNext();
    last->SetNextInChain(this);
}

// --- Reset-on-loop controller

NiObject* NiPSysResetOnLoopCtlr::MakeCopy(CloningContext& context)
{
    // The last loop time is not copied, so the copy begins with no earlier time to compare.
    auto* copy = new NiPSysResetOnLoopCtlr;
    CopyIntoClone(copy, context);
    return copy;
}

void NiPSysResetOnLoopCtlr::AddDebugStrings(NiDebugStrings& lines) const
{
    NiTimeController::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPSysResetOnLoopCtlr"));
}

bool NiPSysResetOnLoopCtlr::TargetIsRequiredType() const
{
    return CastIfKindOf(&NiParticleSystem::ms_RTTI, m_pkTarget) != nullptr;
}

void NiPSysResetOnLoopCtlr::Update(float time)
{
    SetCycleType(LOOP);
    if (!HasUsableTarget() || UpdateIsUnneeded(time))
        return;
    const float now = m_fLastScaledTime;
    if (m_fLastLoopTime == -FLT_MAX)
        m_fLastLoopTime = now;
    // Going from 1.9 to 0.1 asks for a reset; an equal or later time does not. The first update
    // compares the time with itself and asks for nothing.
    if (m_fLastLoopTime > now)
        static_cast<NiParticleSystem*>(m_pkTarget)->SetResetSystem(true);
    m_fLastLoopTime = now;
}
