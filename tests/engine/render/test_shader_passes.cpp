// Passes and their pieces on the recording device: pools, render-state
// lists, stage-state blocks, stage setups, passes and the pass shader's
// pass loop.
#include <gtest/gtest.h>

#include "NiD3DShader.h"
#include "NiTransform.h"
#include "RenderStateList.h"
#include "ShaderPass.h"
#include "ShaderTestSupport.h"
#include "StageStateBlock.h"
#include "TextureStageSetup.h"

namespace {

struct Pooled {
    bool pooled = false;
    void SetPooled(bool on) { pooled = on; }
};

TEST(ShaderObjectPool, BlocksDoubleAndTheFreeArrayIsNotAStack)
{
    ShaderObjectPool<Pooled> pool(8);
    Pooled* first = pool.Take();
    pool.Take();
    pool.Take();
    EXPECT_EQ(pool.GetBlockSizes(), std::vector<uint32_t>{8});
    EXPECT_TRUE(first->pooled);
    for (int i = 0; i < 5; ++i)
        pool.Take();
    EXPECT_EQ(pool.GetBlockSizes().size(), 1u);
    pool.Take();  // the ninth
    EXPECT_EQ(pool.GetBlockSizes(), (std::vector<uint32_t>{8, 16}));
    EXPECT_EQ(pool.GetNextBlockSize(), 32u);

    // Returning twice enters the object once.
    const size_t free = pool.GetFreeCount();
    pool.Return(first);
    pool.Return(first);
    EXPECT_EQ(pool.GetFreeCount(), free + 1);
}

TEST(ShaderObjectPool, EntriesStartWithBlocksOfSixteen)
{
    ShaderObjectPool<RenderStateEntry> pool(16);
    for (int i = 0; i < 3; ++i)
        pool.Take();
    EXPECT_EQ(pool.GetBlockSizes(), std::vector<uint32_t>{16});
}

class ShaderPasses : public fakes::ShaderSystemTest {};

TEST_F(ShaderPasses, RenderStateMovesBetweenListsWithItsSaveFlag)
{
    MakeBound();
    RenderStateList* list = RenderStateList::Create();
    list->SetState(D3DRS_ZENABLE, 1, false);
    list->SetState(D3DRS_ALPHABLENDENABLE, 1, true);
    EXPECT_EQ(list->GetPlainCount(), 1u);
    EXPECT_EQ(list->GetSavedCount(), 1u);

    list->SetState(D3DRS_ZENABLE, 0, true);
    DWORD value = 9;
    bool saved = false;
    ASSERT_TRUE(list->GetState(D3DRS_ZENABLE, value, saved));
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(saved);
    EXPECT_EQ(list->GetPlainCount(), 0u);
    EXPECT_EQ(list->GetSavedCount(), 2u);
    EXPECT_FALSE(list->GetState(D3DRS_FOGENABLE, value, saved));

    // Apply sets both; Restore puts back the values saved before.
    const DWORD before = m_cache->GetRenderState(D3DRS_ALPHABLENDENABLE);
    list->Apply();
    EXPECT_EQ(m_cache->GetRenderState(D3DRS_ALPHABLENDENABLE), 1u);
    list->Restore();
    EXPECT_EQ(m_cache->GetRenderState(D3DRS_ALPHABLENDENABLE), before);
    RenderStateList::Release(list);
}

TEST_F(ShaderPasses, StageStateSlotsAndApplyWithoutSaving)
{
    MakeBound();
    StageStateBlock* block = StageStateBlock::Create();
    block->SetStageState(D3DTSS_COLOROP, D3DTOP_ADD, true);
    block->SetStageState(40, 1, false);  // past the table: ignored
    block->SetSamplerState(TextureStageSetup::MAGFILTER, D3DTEXF_POINT, false);
    block->SetSamplerState(14, 1, false);
    DWORD value = 0;
    bool saved = false;
    ASSERT_TRUE(block->GetStageState(D3DTSS_COLOROP, value, saved));
    EXPECT_TRUE(saved);
    EXPECT_FALSE(block->GetStageState(40, value, saved));
    block->SetStageState(D3DTSS_COLOROP, D3DTOP_MODULATE, false);
    ASSERT_TRUE(block->GetStageState(D3DTSS_COLOROP, value, saved));
    EXPECT_FALSE(saved);
    EXPECT_EQ(value, DWORD(D3DTOP_MODULATE));

    block->SetStageState(D3DTSS_ALPHAOP, D3DTOP_ADD, true);
    block->Apply(1);
    EXPECT_EQ(m_cache->GetTextureStageState(1, D3DTSS_COLOROP), DWORD(D3DTOP_MODULATE));
    EXPECT_EQ(m_cache->GetTextureStageState(1, D3DTSS_ALPHAOP), DWORD(D3DTOP_ADD));
    EXPECT_EQ(m_cache->GetSamplerState(1, TextureStageSetup::MAGFILTER), DWORD(D3DTEXF_POINT));
    StageStateBlock::Release(block);
}

TEST_F(ShaderPasses, GapInTheStagesStopsApplyAndDisablesTheRest)
{
    MakeBound();
    ShaderPassPtr pass = ShaderPass::Create();
    for (uint32_t s : {0u, 2u}) {
        TextureStageSetupPtr setup = TextureStageSetup::Create();
        setup->SetStageState(D3DTSS_COLOROP, D3DTOP_ADD);
        setup->SetStageState(D3DTSS_ALPHAOP, D3DTOP_ADD);
        EXPECT_EQ(pass->SetStage(s, setup), 0u);
    }
    EXPECT_EQ(pass->GetNextStage(), 1u);
    EXPECT_EQ(pass->GetStageCount(), 2u);
    m_cache->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_MODULATE);
    pass->SetupStates(nullptr, nullptr, nullptr, nullptr, nullptr, NiTransform(), NiBound(), 0);
    EXPECT_EQ(m_cache->GetTextureStageState(0, D3DTSS_COLOROP), DWORD(D3DTOP_ADD));
    for (uint32_t s = 1; s < D3DShaderSystem::GetMaxBlendStages(); ++s) {
        EXPECT_EQ(m_cache->GetTextureStageState(s, D3DTSS_COLOROP), DWORD(D3DTOP_DISABLE)) << s;
        EXPECT_EQ(m_cache->GetTextureStageState(s, D3DTSS_ALPHAOP), DWORD(D3DTOP_DISABLE)) << s;
    }
}

TEST_F(ShaderPasses, StagesPastTheSamplersAreRefusedAndRoomIsCounted)
{
    MakeBound();
    D3DShaderSystem::SetDeviceLimits(2, 2, 2);
    ShaderPassPtr pass = ShaderPass::Create();
    TextureStageSetupPtr setup = TextureStageSetup::Create();
    EXPECT_EQ(pass->SetStage(2, setup), 1u);
    EXPECT_EQ(pass->GetStageCount(), 0u);
    EXPECT_TRUE(pass->HasRoom(2, 2));
    EXPECT_EQ(pass->SetStage(0, setup), 0u);
    EXPECT_TRUE(pass->HasRoom(1, 1));
    EXPECT_FALSE(pass->HasRoom(2, 0));
    EXPECT_FALSE(pass->HasRoom(1, 2));
    // Clearing the last stage lowers the next index, not the counts.
    pass->SetStage(0, nullptr);
    EXPECT_EQ(pass->GetNextStage(), 0u);
    EXPECT_EQ(pass->GetStageCount(), 1u);
}

TEST_F(ShaderPasses, VertexProgramPassesSetCoordinateIndexPerStage)
{
    MakeBound(platform::d3d9::RecordingConfig{platform::d3d9::RichProfile(), {}});
    ShaderPassPtr pass = ShaderPass::Create();
    TextureStageSetupPtr setup = TextureStageSetup::Create();
    setup->SetTexCoordIndex(0x30000 | 3);
    setup->SetStageState(D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3 | D3DTTFF_PROJECTED);
    pass->SetStage(0, setup);
    VertexProgramPtr program = new VertexProgram;
    pass->SetVertexProgram(program);
    pass->SetupPrograms(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, NiTransform(), NiBound(), 0);
    for (uint32_t s = 0; s < D3DShaderSystem::GetMaxBlendStages(); ++s)
        EXPECT_EQ(m_cache->GetTextureStageState(s, D3DTSS_TEXCOORDINDEX), s);
    EXPECT_EQ(m_cache->GetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS), DWORD(D3DTTFF_PROJECTED));
    EXPECT_EQ(m_cache->GetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS), 0u);
}

class CountingPass : public ShaderPass {
public:
    int32_t FinishPass(uint32_t pass) override
    {
        ++finished;
        return ShaderPass::FinishPass(pass);
    }
    int finished = 0;
};

TEST_F(ShaderPasses, NextPassRunsEachPassOnceAndStopsAtTheLast)
{
    MakeBound();
    NiPointer<NiD3DShader> shader = new NiD3DShader;
    std::vector<NiPointer<CountingPass>> passes;
    for (int i = 0; i < 3; ++i) {
        passes.push_back(new CountingPass);
        shader->AppendPass(passes.back());
    }
    ASSERT_EQ(shader->FirstPass(), 3u);
    EXPECT_EQ(shader->NextPass(), 2u);
    EXPECT_EQ(shader->NextPass(), 1u);
    EXPECT_EQ(shader->NextPass(), 0u);
    EXPECT_EQ(shader->GetCurrentPass(), passes[2].Get());
    for (auto& pass : passes)
        EXPECT_EQ(pass->finished, 1);
}

TEST_F(ShaderPasses, PooledPassesComeBackEmpty)
{
    MakeBound();
    auto* pool = D3DShaderSystem::PassPool();
    ShaderPassPtr first = ShaderPass::Create();  // fills the first block
    first = nullptr;
    const size_t free = pool->GetFreeCount();
    {
        ShaderPassPtr pass = ShaderPass::Create();
        pass->AddRenderState(D3DRS_ZENABLE, 0, true);
        pass->SetStage(0, TextureStageSetup::Create());
        pass->SetProgramText(ShaderPass::PIXEL_FILE, "a.psh");
        EXPECT_TRUE(pass->IsPooled());
    }
    ASSERT_EQ(pool->GetFreeCount(), free);
    ShaderPassPtr again = ShaderPass::Create();
    EXPECT_EQ(again->GetRenderStates(), nullptr);
    EXPECT_EQ(again->GetStageCount(), 0u);
    EXPECT_EQ(again->GetProgramText(ShaderPass::PIXEL_FILE), nullptr);
}

}  // namespace
