// The controller base: the chain link and its walks.
#include "NiTimeController.h"

#include "CloningContext.h"
#include "NiModules.h"
#include "NiStream.h"

const NiTypeRecord NiTimeController::ms_RTTI("NiTimeController", &NiObject::ms_RTTI);

namespace {
NiMainModuleGuard s_kGuard;
}

bool NiTimeController::RegisterForSave(NiStream& stream)
{
    if (!NiObject::RegisterForSave(stream))
        return false;
    if (m_spNext)
        m_spNext->RegisterForSave(stream);
    return true;
}

bool NiTimeController::IsEquivalent(const NiObject* other) const { return NiObject::IsEquivalent(other); }

void NiTimeController::AddDebugStrings(NiDebugStrings& lines) const
{
    NiObject::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiTimeController"));
}

void NiTimeController::FixUpClone(CloningContext& context)
{
    NiObject::FixUpClone(context);
    if (m_spNext)
        m_spNext->FixUpClone(context);
}

uint32_t NiTimeController::ChainLength(const NiTimeController* first)
{
    uint32_t count = 0;
    for (const NiTimeController* c = first; c; c = c->m_spNext)
        ++count;
    return count;
}

void NiTimeController::CopyChainInto(NiTimeController* copy, CloningContext& context)
{
    RecordCloneMapping(this, copy, context);
    if (m_spNext)
        copy->m_spNext = static_cast<NiTimeController*>(m_spNext->MakeCopy(context));
}
