// The accumulator base: one pass at a time.
#include "NiAccumulator.h"

#include "NiModules.h"

const NiTypeRecord NiAccumulator::ms_RTTI("NiAccumulator", &NiObject::ms_RTTI);

namespace {
NiMainModuleGuard s_kAccumulatorGuard;
}

bool NiAccumulator::StartAccumulating(NiCamera* camera)
{
    if (m_pkCamera)
        return false;
    m_pkCamera = camera;
    return true;
}

void NiAccumulator::FinishAccumulating() { m_pkCamera = nullptr; }
