// The texture-stage and sampler states one stage of a pass sets. Each
// state has a plain and a saved slot; at most one of them is set.
#pragma once

#include <cstdint>

#include "D3DShaderSystem.h"

class StageStateBlock {
public:
    static constexpr uint32_t STAGE_STATES = 33;    // device texture-stage states 0 to 32
    static constexpr uint32_t SAMPLER_STATES = 14;  // engine sampler states 0 to 13

    // From the block pool when there is one; Release clears a pooled block
    // and gives it back, and deletes another.
    static StageStateBlock* Create();
    static void Release(StageStateBlock* block);

    // States past the table are ignored.
    void SetStageState(uint32_t state, DWORD value, bool save);
    bool GetStageState(uint32_t state, DWORD& value, bool& saved) const;
    void SetSamplerState(uint32_t state, DWORD value, bool save);
    bool GetSamplerState(uint32_t state, DWORD& value, bool& saved) const;
    // Every set state reaches the cache without saving, texture-stage
    // states in ascending order, then sampler states; nothing for a stage
    // at or past the blend stages.
    void Apply(uint32_t stage) const;
    void Clear();

    void SetPooled(bool pooled) { m_bPooled = pooled; }
    bool IsPooled() const { return m_bPooled; }

private:
    struct Slot {
        DWORD plain = 0, saved = 0;
        bool plainSet = false, savedSet = false;
    };
    static void Set(Slot& slot, DWORD value, bool save);
    static bool Get(const Slot& slot, DWORD& value, bool& saved);

    bool m_bPooled = false;
    Slot m_akStage[STAGE_STATES];
    Slot m_akSampler[SAMPLER_STATES];
};
