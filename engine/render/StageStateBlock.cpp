/*
 * Records the texture-stage and sampler states of one stage and later replays them into the render
 * state cache. Setters write into fixed tables indexed by state number, and Apply walks those
 * tables and sends on what is set. Blocks come from a shared pool when one exists, so Release must
 * be used in place of delete.
 */
#include "StageStateBlock.h"

#include "RenderStateCacheBase.h"

StageStateBlock* StageStateBlock::Create()
{
    if (auto* pool = D3DShaderSystem::BlockPool())
        return pool->Take();
    return new StageStateBlock;
}

void StageStateBlock::Release(StageStateBlock* block)
{
    if (!block)
        return;
    if (!block->m_bPooled) {
        delete block;
        return;
    }
    block->Clear();
    if (auto* pool = D3DShaderSystem::BlockPool())
        pool->Return(block);
}

// The newest call wins: value 2 with save, then 5 without, leaves 5 as a plain value, and Get
// reports saved as false.
void StageStateBlock::Set(Slot& slot, DWORD value, bool save)
{
    if (save) {
        slot.saved = value;
        slot.savedSet = true;
        slot.plainSet = false;
    } else {
        slot.plain = value;
        slot.plainSet = true;
        slot.savedSet = false;
    }
}

bool StageStateBlock::Get(const Slot& slot, DWORD& value, bool& saved)
{
    if (slot.plainSet) {
        value = slot.plain;
        saved = false;
        return true;
    }
    if (slot.savedSet) {
        value = slot.saved;
        saved = true;
        return true;
    }
    // With neither flag set, value and saved are left as the caller had them.
    return false;
}

void StageStateBlock::SetStageState(uint32_t state, DWORD value, bool save)
{
    if (state < STAGE_STATES)
        Set(m_akStage[state], value, save);
}

bool StageStateBlock::GetStageState(uint32_t state, DWORD& value, bool& saved) const
{
    return state < STAGE_STATES && Get(m_akStage[state], value, saved);
}

void StageStateBlock::SetSamplerState(uint32_t state, DWORD value, bool save)
{
    if (state < SAMPLER_STATES)
        Set(m_akSampler[state], value, save);
}

bool StageStateBlock::GetSamplerState(uint32_t state, DWORD& value, bool& saved) const
{
    return state < SAMPLER_STATES && Get(m_akSampler[state], value, saved);
}

void StageStateBlock::Apply(uint32_t stage) const
{
    RenderStateCacheBase* cache = D3DShaderSystem::GetRenderState();
    if (!cache || stage >= D3DShaderSystem::GetMaxBlendStages())
        return;
    DWORD value;
    bool saved;
    // The saved flag is read but not used: values from both kinds of slot go out with a false save
    // argument.
    for (uint32_t s = 0; s < STAGE_STATES; ++s)
        if (Get(m_akStage[s], value, saved))
            cache->SetTextureStageState(stage, s, value, false);
    for (uint32_t s = 0; s < SAMPLER_STATES; ++s)
        if (Get(m_akSampler[s], value, saved))
            cache->SetSamplerState(stage, s, value, false);
}

void StageStateBlock::Clear()
{
    // Lowering the flags is enough, because Get reads a value only when its flag is set; the old
    // numbers stay behind.
    for (Slot& slot : m_akStage)
        slot.plainSet = slot.savedSet = false;
    for (Slot& slot : m_akSampler)
        slot.plainSet = slot.savedSet = false;
}
