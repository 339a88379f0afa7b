// Passes and their pieces on the recording device: pools, render-state
// lists, stage-state blocks, stage setups, passes and the pass shader's
// pass loop; stage textures resolved through a renderer.
#include <gtest/gtest.h>

#include <cstring>

#include "NiD3DDefaultShader.h"
#include "NiD3DShader.h"
#include "NiDX9GeometryBufferSet.h"
#include "NiDX9ShaderModule.h"
#include "NiDX9TextureData.h"
#include "NiRenderProperties.h"
#include "NiSourceTexture.h"
#include "NiSCMExtraData.h"
#include "NiTextureEffect.h"
#include "NiTriShape.h"
#include "NiTriShapeData.h"
#include "ShaderConstantEntry.h"
#include "NiTransform.h"
#include "RenderStateList.h"
#include "RendererTestSupport.h"
#include "ShaderPass.h"
#include "ShaderTestSupport.h"
#include "StageStateBlock.h"
#include "TextureStageSetup.h"

namespace {

// The least an element type needs for this test's pool: a SetPooled method, whose effect is
// recorded so that the test can see the pool call it.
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
    // Three objects are already out, so these five use up the first block of 8 exactly; a second
    // block must not appear until one more is requested.
    for (int i = 0; i < 5; ++i)
        pool.Take();
    EXPECT_EQ(pool.GetBlockSizes().size(), 1u);
    pool.Take();  // the ninth
    EXPECT_EQ(pool.GetBlockSizes(), (std::vector<uint32_t>{8, 16}));
    // Each new block is twice the size of the one before: 8, then 16, and 32 is announced for the
    // next without being allocated yet.
    EXPECT_EQ(pool.GetNextBlockSize(), 32u);

    // Returning twice enters the object once.
    const size_t free = pool.GetFreeCount();
    // The same pointer is returned twice, yet the free count may grow by one only; a double entry
    // would let two callers take the same object.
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
    // The last argument is the save flag: false files the state in the plain list, true in the
    // list whose old device values are remembered for Restore.
    list->SetState(D3DRS_ZENABLE, 1, false);
    list->SetState(D3DRS_ALPHABLENDENABLE, 1, true);
    EXPECT_EQ(list->GetPlainCount(), 1u);
    EXPECT_EQ(list->GetSavedCount(), 1u);

    // Setting a state again with the other flag moves it instead of duplicating it: the plain
    // count goes from 1 to 0, the saved count from 1 to 2, and the value is replaced.
    list->SetState(D3DRS_ZENABLE, 0, true);
    // Both variables start with values that differ from the expected ones, so a GetState that
    // reported success without filling them would be noticed.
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
    // Restore relies on the values Apply recorded, so it has to follow an Apply of the same list.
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
    // A second write to the same slot replaces the save flag as well as the value, so the slot no
    // longer counts as saved.
    block->SetStageState(D3DTSS_COLOROP, D3DTOP_MODULATE, false);
    ASSERT_TRUE(block->GetStageState(D3DTSS_COLOROP, value, saved));
    EXPECT_FALSE(saved);
    EXPECT_EQ(value, DWORD(D3DTOP_MODULATE));

    block->SetStageState(D3DTSS_ALPHAOP, D3DTOP_ADD, true);
    // The argument is the stage to write to; the block itself is not tied to one. ALPHAOP was set
    // with the save flag and COLOROP without it, and this call writes both.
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
    // Stages 0 and 2 are filled and 1 is left empty. The next stage is therefore 1, the lowest
    // free index, while the stage count is 2.
    for (uint32_t s : {0u, 2u}) {
        TextureStageSetupPtr setup = TextureStageSetup::Create();
        setup->SetStageState(D3DTSS_COLOROP, D3DTOP_ADD);
        setup->SetStageState(D3DTSS_ALPHAOP, D3DTOP_ADD);
        EXPECT_EQ(pass->SetStage(s, setup), 0u);
    }
    EXPECT_EQ(pass->GetNextStage(), 1u);
    EXPECT_EQ(pass->GetStageCount(), 2u);
    // A value other than DISABLE is planted in stage 2, so the loop below proves that the stage
    // was really switched off and not merely left untouched.
    m_cache->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_MODULATE);
    // Applying stops at the empty stage 1, so the ADD operations of the setup in stage 2 never
    // reach the device; every stage from 1 up is disabled instead.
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
    // SetStage answers 1 for a refusal and 0 for success. With limits of 2 the valid indices are 0
    // and 1, and the refused call leaves the counts alone.
    EXPECT_EQ(pass->SetStage(2, setup), 1u);
    EXPECT_EQ(pass->GetStageCount(), 0u);
    EXPECT_TRUE(pass->HasRoom(2, 2));
    EXPECT_EQ(pass->SetStage(0, setup), 0u);
    // Stage 0 has used one of two in both quantities. Asking for 1 and 1 just fits, 2 more of the
    // first would make 3, and so would 2 more of the second.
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
    // The requested index differs from the stage number on purpose: the 0 found in stage 0
    // afterwards cannot have come from this setup.
    setup->SetTexCoordIndex(0x30000 | 3);
    setup->SetStageState(D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3 | D3DTTFF_PROJECTED);
    pass->SetStage(0, setup);
    VertexProgramPtr program = new VertexProgram;
    pass->SetVertexProgram(program);
    // With a vertex program set, each stage is given its own number as coordinate index. Of the
    // transform flags the component count is dropped and just the projected bit survives; stage 1
    // has no setup and gets 0.
    pass->SetupPrograms(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, NiTransform(), NiBound(), 0);
    for (uint32_t s = 0; s < D3DShaderSystem::GetMaxBlendStages(); ++s)
        EXPECT_EQ(m_cache->GetTextureStageState(s, D3DTSS_TEXCOORDINDEX), s);
    EXPECT_EQ(m_cache->GetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS), DWORD(D3DTTFF_PROJECTED));
    EXPECT_EQ(m_cache->GetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS), 0u);
}

// Counts how often the pass loop finishes this pass and then forwards to the base class, so the
// normal end-of-pass work still happens.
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
    // FirstPass returns the number of passes, and each NextPass finishes the current one and
    // returns how many remain: 3, then 2, 1 and 0.
    ASSERT_EQ(shader->FirstPass(), 3u);
    EXPECT_EQ(shader->NextPass(), 2u);
    EXPECT_EQ(shader->NextPass(), 1u);
    EXPECT_EQ(shader->NextPass(), 0u);
    // The call that returned 0 finished the last pass without stepping beyond it, so the current
    // pass remains a valid object.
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
    // The count is taken after a first pass was created and given back, so the block allocation
    // has already happened and cannot disturb the comparison below.
    const size_t free = pool->GetFreeCount();
    {
        ShaderPassPtr pass = ShaderPass::Create();
        // The pass is filled with a render state, a stage and a program text; the three checks at
        // the end look for leftovers of exactly these.
        pass->AddRenderState(D3DRS_ZENABLE, 0, true);
        pass->SetStage(0, TextureStageSetup::Create());
        pass->SetProgramText(ShaderPass::PIXEL_FILE, "a.psh");
        EXPECT_TRUE(pass->IsPooled());
    }
    // Leaving the scope dropped the last reference, which hands the pass back to the pool, so the
    // free count is what it was before.
    ASSERT_EQ(pool->GetFreeCount(), free);
    ShaderPassPtr again = ShaderPass::Create();
    EXPECT_EQ(again->GetRenderStates(), nullptr);
    EXPECT_EQ(again->GetStageCount(), 0u);
    EXPECT_EQ(again->GetProgramText(ShaderPass::PIXEL_FILE), nullptr);
}

}  // namespace

namespace {

// A constant map with fixed entries; setting constants records the call.
class FixedConstantMap : public ShaderConstantMap {
public:
    std::vector<ConstantEntry> entries;
    uint32_t GetEntryCount() const override { return uint32_t(entries.size()); }
    const ConstantEntry* GetEntry(uint32_t index) const override
    {
        return index < entries.size() ? &entries[index] : nullptr;
    }
    // Leaves the device alone and records just the global flag of each call, which is enough to
    // see whether and in what role the shader used the map.
    int32_t SetConstants(ShaderProgram*, NiGeometry*, NiSkinInstance*, NiSkinPartitionPiece*, NiDX9GeometryBufferSet*,
                         RenderPropertySet*, DynamicEffectState*, const NiTransform&, const NiBound&, uint32_t,
                         bool global) override
    {
        calls.push_back(global);
        return 0;
    }
    std::vector<bool> calls;
};

// The mapping kind sits in the bits from 28 upwards of an entry's flags, leaving the lower bits
// for the type that is combined with it below.
constexpr uint32_t kPerObject = uint32_t(ConstantEntry::MAPPING_OBJECT) << 28;

NiTriShape* Shape()
{
    auto* p = new NiPoint3[3];
    auto* tri = new uint16_t[3]{0, 1, 2};
    return new NiTriShape(new NiTriShapeData(3, p, nullptr, nullptr, nullptr, 0, 0, 1, tri));
}

TEST_F(ShaderPasses, PerObjectConstantsGetTheirDataOnTheGeometry)
{
    MakeBound();
    NiPointer<NiTriShape> shape = Shape();
    shape->AddExtraDataNamed("Tint", new NiExtraData);
    shape->AddExtraDataNamed("Scale", new NiExtraData);
    // Data from an earlier setup is simulated here. The shader has no constant maps yet, so
    // SetupGeometry must take it off the shape again.
    shape->AddExtraDataNamed(NiSCMExtraData::NAME, new NiSCMExtraData(NiSCMExtraData::NAME, 1, 1));

    NiPointer<NiD3DShader> shader = new NiD3DShader;
    ASSERT_TRUE(shader->SetupGeometry(shape));
    EXPECT_EQ(shape->FindExtraData(NiSCMExtraData::NAME), nullptr);  // nothing per object: removed

    NiPointer<FixedConstantMap> global = new FixedConstantMap;
    global->entries.emplace_back("Tint", 0, kPerObject | ConstantEntry::TYPE_POINT4, 5, 1);
    // This entry lacks the per-object mapping, so it adds neither to the capacity nor to the
    // entries that are checked below.
    global->entries.emplace_back("World", 0, ConstantEntry::TYPE_MATRIX4, 0, 4);
    NiPointer<FixedConstantMap> own = new FixedConstantMap;
    own->entries.emplace_back("Scale", 0, kPerObject | ConstantEntry::TYPE_FLOAT, 9, 1);
    // No extra data has this name. The entry is still counted when room is reserved, but nothing
    // is written for it.
    own->entries.emplace_back("Missing", 0, kPerObject | ConstantEntry::TYPE_FLOAT, 10, 1);
    shader->SetGlobalVertexConstantMap(global);
    for (int i = 0; i < 2; ++i) {
        ShaderPassPtr pass = ShaderPass::Create();
        if (i == 1)
            pass->SetPixelConstantMap(own);
        shader->AppendPass(pass);
    }
    ASSERT_TRUE(shader->SetupGeometry(shape));
    auto* data = static_cast<NiSCMExtraData*>(shape->FindExtraData(NiSCMExtraData::NAME));
    ASSERT_NE(data, nullptr);
    // The global entry counts once per pass; every per-object entry counts.
    EXPECT_EQ(data->GetVertexCapacity(), 2u);
    // Scale and Missing each reserve a place, and just the second pass has this pixel map, which
    // gives 2.
    EXPECT_EQ(data->GetPixelCapacity(), 2u);
    // The position counts entries written: Tint from the global map, once for each of the two
    // passes.
    ASSERT_EQ(data->GetVertexPosition(), 2u);
    // The low part is Tint's register 5; the bits above it set an entry of the global map apart
    // from one of a pass's own map, such as Scale with its plain 9.
    EXPECT_EQ(data->GetVertexEntries()[0].m_uiRegister, 0xFF0005u);
    EXPECT_EQ(data->GetVertexEntries()[0].m_pkItem, shape->FindExtraData("Tint"));
    ASSERT_EQ(data->GetPixelPosition(), 1u);  // no item named "Missing"
    EXPECT_EQ(data->GetPixelEntries()[0].m_uiRegister, 9u);

    // Drawing resets the read positions and sets the global map for the
    // pass's program only when there is one.
    shader->FirstPass();
    shader->SetupPrograms(shape, nullptr, nullptr, nullptr, nullptr, nullptr, NiTransform(), NiBound());
    EXPECT_EQ(data->GetVertexPosition(), 0u);
    EXPECT_TRUE(global->calls.empty());
    // Pass 0 is the current one after FirstPass. Giving it a program is the sole change between
    // the two SetupPrograms calls, so it alone accounts for the recorded call.
    shader->GetPass(0)->SetVertexProgram(new VertexProgram);
    shader->SetupPrograms(shape, nullptr, nullptr, nullptr, nullptr, nullptr, NiTransform(), NiBound());
    EXPECT_EQ(global->calls, std::vector<bool>{true});
}

}  // namespace

namespace {

// A renderer on the recording device with the shader system bound to it:
// stage textures resolve through the renderer's texture data.
class StageTextures : public fakes::RendererTest {
protected:
    void SetUp() override
    {
        // The module is started before the base fixture and shut down after it, so it is available
        // for the whole life of the renderer.
        NiDX9ModuleStartup();
        fakes::RendererTest::SetUp();
    }
    void TearDown() override
    {
        fakes::RendererTest::TearDown();
        NiDX9ModuleShutdown();
    }

    // Asks the device and not the render-state cache, so the tests see what was really sent. The
    // odd start value cannot pass for a filter if the call fails.
    DWORD DeviceSampler(uint32_t stage, D3DSAMPLERSTATETYPE state)
    {
        DWORD value = 0xDEADBEEF;
        EXPECT_EQ(m_renderer->GetD3DDevice()->GetSamplerState(stage, state, &value), D3D_OK);
        return value;
    }
    IDirect3DBaseTexture9* StageTexture(uint32_t stage) { return m_renderer->GetRenderState()->GetTexture(stage); }
};

// An 8 x 8 texture from pixels of the given level count (0: a full chain)
// with the given mipmap wish.
NiPointer<NiSourceTexture> SolidTexture(uint32_t levels, int32_t mipWish)
{
    NiPointer<NiPixelData> pixels = new NiPixelData(8, 8, ImageConverter::A8R8G8B8(), levels);
    // The loop uses the level count of the finished pixel data, not the argument: for 0 an 8 x 8
    // image has the four levels 8, 4, 2 and 1, and each has to be filled.
    for (uint32_t level = 0; level < pixels->GetNumMipmapLevels(); ++level)
        std::memset(pixels->GetPixels(level), 0x80, pixels->GetSizeInBytes(level));
    FormatPrefs prefs;
    prefs.pixelLayout = 2;
    prefs.mipMap = mipWish;
    return NiSourceTexture::CreateFromPixelData(pixels, prefs);
}

TEST_F(StageTextures, ATextureWithoutMipLevelsTurnsItsStagesMipFilterOff)
{
    ASSERT_NE(Make(fakes::WindowedParams()), nullptr) << LastError();
    NiPointer<NiSourceTexture> flat = SolidTexture(1, 0), chain = SolidTexture(0, 1);
    ASSERT_NE(flat, nullptr);
    ASSERT_NE(chain, nullptr);

    // Stage 0 untextured, stage 1 textured; both ask for a linear mip filter.
    ShaderPassPtr pass = ShaderPass::Create();
    TextureStageSetupPtr plain = TextureStageSetup::Create(), textured = TextureStageSetup::Create();
    plain->SetFilterMode(2);
    textured->SetFilterMode(2);
    // The untextured stage is needed for more than comparison: an empty stage 0 would be a gap,
    // and stage 1 would never be applied.
    pass->SetStage(0, plain);
    pass->SetStage(1, textured);

    // The chain again after the flat texture: the stage's own filter returns.
    const struct {
        NiSourceTexture* texture;
        DWORD mipFilter;
    } cases[] = {{chain, D3DTEXF_LINEAR}, {flat, D3DTEXF_NONE}, {chain, D3DTEXF_LINEAR}};
    for (const auto& c : cases) {
        // The pass keeps the same setup object throughout, so changing its texture is enough for
        // the next SetupStates to pick it up.
        textured->SetTexture(c.texture);
        pass->SetupStates(nullptr, nullptr, nullptr, nullptr, nullptr, NiTransform(), NiBound(), 0);
        const bool isFlat = c.texture == flat.Get();
        ASSERT_NE(StageTexture(1), nullptr) << isFlat;
        EXPECT_EQ(StageTexture(1), static_cast<NiDX9TextureDataBase*>(c.texture->GetRendererData())->GetD3DTexture());
        // Only the mip filter of the textured stage follows the texture; its minifying filter and
        // the mip filter of stage 0 must stay linear in all three rounds.
        EXPECT_EQ(DeviceSampler(1, D3DSAMP_MIPFILTER), c.mipFilter) << isFlat;
        EXPECT_EQ(DeviceSampler(1, D3DSAMP_MINFILTER), DWORD(D3DTEXF_LINEAR)) << isFlat;
        EXPECT_EQ(DeviceSampler(0, D3DSAMP_MIPFILTER), DWORD(D3DTEXF_LINEAR)) << isFlat;
    }
}

TEST_F(StageTextures, TheDefaultShadersClipStageTakesTheRenderersTwoTexelTexture)
{
    ASSERT_NE(Make(fakes::WindowedParams()), nullptr) << LastError();
    auto* shader = dynamic_cast<NiD3DDefaultShader*>(m_renderer->GetDefaultShaderObject());
    ASSERT_NE(shader, nullptr);
    NiSourceTexture* twoTexel = m_renderer->GetTwoTexelTexture();
    ASSERT_NE(twoTexel, nullptr);

    NiPointer<NiTextureEffect> light = new NiTextureEffect;
    light->SetEffectTexture(SolidTexture(1, 0));
    light->SetTextureType(NiTextureEffect::PROJECTED_LIGHT);
    // Clipping is what asks for a second stage beside the light's own, and that stage is the one
    // under test.
    light->SetClippingPlaneEnable(true);
    light->SetTextureCoordGen(NiTextureEffect::WORLD_PARALLEL);
    NiPointer<DynamicEffectState> effects = new DynamicEffectState;
    effects->Add(light);
    NiPointer<RenderPropertySet> properties = new RenderPropertySet;
    // The texturing property is left without maps, so no base texture takes a stage and the
    // projected light lands in stage 0.
    properties->StoreProperty(new NiTexturingProperty);
    NiPointer<NiTriShape> shape = Shape();
    NiDX9GeometryBufferSet buffers;
    ASSERT_EQ(shader->ConfigurePasses(shape, nullptr, &buffers, properties, effects), 0);

    // The light's stage, then its clip stage.
    ASSERT_GE(shader->GetPassCount(), 1u);
    ShaderPass* pass = shader->GetPass(0);
    ASSERT_GE(pass->GetNextStage(), 2u);
    EXPECT_EQ(pass->GetStage(0)->GetTexture(), light->GetEffectTexture());
    EXPECT_EQ(pass->GetStage(1)->GetTexture(), twoTexel);
    // ConfigurePasses only fills in the stages; the texture reaches the render state here, where
    // it is compared with the one held by the renderer data.
    pass->SetupStates(nullptr, nullptr, nullptr, nullptr, nullptr, NiTransform(), NiBound(), 0);
    ASSERT_NE(StageTexture(1), nullptr);
    EXPECT_EQ(StageTexture(1), static_cast<NiDX9TextureDataBase*>(twoTexel->GetRendererData())->GetD3DTexture());
}

}  // namespace
