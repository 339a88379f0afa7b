// What a sequence start would do, for tests and benchmarks only: the system
// has no start operation, so states are armed and blend entries added here.
#pragma once

#include <cfloat>

#include "NiControllerSequence.h"

class NiControllerSequenceTestSeam {
public:
    // The state with its fade (from the next update) and the sequence time
    // starting at 0 at the next update.
    static void Arm(NiControllerSequence& sequence, uint32_t state, float fadeTime = 0.0f)
    {
        sequence.m_eState = state;
        sequence.m_fStartTime = -FLT_MAX;
        sequence.m_fEndTime = fadeTime;
        sequence.m_fOffset = -FLT_MAX;
    }
    // Adds every bound item's entry to its blend interpolator.
    static void AddEntries(NiControllerSequence& sequence, int8_t priority, float weight = 1.0f,
                           float easeFactor = 1.0f)
    {
        for (uint32_t i = 0; i < sequence.m_uiArraySize; ++i) {
            NiControllerSequence::InterpItem& item = sequence.m_pkItems[i];
            if (item.m_pkBlendInterp && item.m_spInterpolator)
                item.m_ucBlendIdx = item.m_pkBlendInterp->AddEntry(item.m_spInterpolator, weight, priority, easeFactor);
        }
    }
    static void SetOffset(NiControllerSequence& sequence, float offset) { sequence.m_fOffset = offset; }
    static void SetPartner(NiControllerSequence& sequence, NiControllerSequence* partner)
    {
        sequence.m_pkPartner = partner;
    }
    static uint8_t BlendIndex(const NiControllerSequence& sequence, uint32_t item)
    {
        return sequence.m_pkItems[item].m_ucBlendIdx;
    }
};
