// Drawing triangle shapes and strips on the recording device: the draw calls
// of a buffer set, the pass protocol a shader is run through, frames and
// empty data, skinned shapes partition by partition, and batches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DX9RenderStateCache.h"
#include "NiD3DDefaultShader.h"
#include "NiDX9GeometryBufferSet.h"
#include "NiDX9GeometryGroupManager.h"
#include "NiDX9ShaderModule.h"
#include "NiRenderProperties.h"
#include "NiTriShape.h"
#include "NiTriShapeData.h"
#include "NiTriStripsData.h"
#include "RendererTestSupport.h"
#include "ShaderPass.h"

using namespace platform::d3d9;

namespace {

// A pass shader that writes down the protocol calls it is given.
class ProtocolShader : public NiD3DShader {
public:
    explicit ProtocolShader(uint32_t passes)
    {
        for (uint32_t i = 0; i < passes; ++i)
            AppendPass(ShaderPass::Create());
    }
    int32_t PrepareDraw(NiGeometry* g, NiSkinInstance* s, NiDX9GeometryBufferSet* b, RenderPropertySet* p,
                        DynamicEffectState* e, const NiTransform& w, const NiBound& bd) override
    {
        m_calls.push_back("PrepareDraw");
        return m_prepareResult ? m_prepareResult : NiD3DShader::PrepareDraw(g, s, b, p, e, w, bd);
    }
    int32_t UpdatePasses(NiGeometry* g, NiSkinInstance* s, NiDX9GeometryBufferSet* b, RenderPropertySet* p,
                         DynamicEffectState* e, const NiTransform& w, const NiBound& bd) override
    {
        m_calls.push_back("UpdatePasses");
        return NiD3DShader::UpdatePasses(g, s, b, p, e, w, bd);
    }
    int32_t SetupPassStates(NiGeometry* g, NiSkinInstance* s, NiDX9GeometryBufferSet* b, RenderPropertySet* p,
                            DynamicEffectState* e, const NiTransform& w, const NiBound& bd) override
    {
        m_calls.push_back("SetupPassStates");
        return NiD3DShader::SetupPassStates(g, s, b, p, e, w, bd);
    }
    int32_t SetupTransforms(NiGeometry* g, NiSkinInstance* s, NiSkinPartitionPiece* part,
                            NiDX9GeometryBufferSet* b, RenderPropertySet* p, DynamicEffectState* e,
                            const NiTransform& w, const NiBound& bd) override
    {
        m_calls.push_back("SetupTransforms");
        return NiD3DShader::SetupTransforms(g, s, part, b, p, e, w, bd);
    }
    NiDX9GeometryBufferSet* PrepareBuffers(NiGeometry* g, NiSkinPartitionPiece* part, NiDX9GeometryBufferSet* b,
                                           RenderStateCacheBase* c) override
    {
        m_calls.push_back("PrepareBuffers");
        return NiD3DShader::PrepareBuffers(g, part, b, c);
    }
    int32_t SetupPrograms(NiGeometry* g, NiSkinInstance* s, NiSkinPartitionPiece* part, NiDX9GeometryBufferSet* b,
                          RenderPropertySet* p, DynamicEffectState* e, const NiTransform& w,
                          const NiBound& bd) override
    {
        m_calls.push_back("SetupPrograms");
        return NiD3DShader::SetupPrograms(g, s, part, b, p, e, w, bd);
    }
    int32_t AfterPassDraw(NiGeometry* g, NiSkinInstance* s, NiSkinPartitionPiece* part, NiDX9GeometryBufferSet* b,
                          RenderPropertySet* p, DynamicEffectState* e, const NiTransform& w,
                          const NiBound& bd) override
    {
        m_calls.push_back("AfterPassDraw");
        return NiD3DShader::AfterPassDraw(g, s, part, b, p, e, w, bd);
    }
    int32_t FinishDraw(NiGeometry* g, NiSkinInstance* s, NiDX9GeometryBufferSet* b, RenderPropertySet* p,
                       DynamicEffectState* e, const NiTransform& w, const NiBound& bd) override
    {
        m_calls.push_back("FinishDraw");
        return NiD3DShader::FinishDraw(g, s, b, p, e, w, bd);
    }
    size_t Count(const std::string& name) const
    {
        size_t n = 0;
        for (const std::string& c : m_calls)
            n += c == name;
        return n;
    }

    std::vector<std::string> m_calls;
    int32_t m_prepareResult = 0;
};

class Drawing : public fakes::RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        NiDX9ModuleStartup();
    }
    void Start(RecordingConfig config = {})
    {
        Install(std::move(config));
        ASSERT_NE(Make(fakes::FullScreenParams(640, 480)), nullptr) << LastError();
        NiD3DShaderSetRenderer(m_renderer, m_renderer->GetD3DDevice(), m_renderer->GetRenderState());
        m_properties = new RenderPropertySet;
        m_effects = new DynamicEffectState;
        m_renderer->SetCurrentStates(m_properties, m_effects);
    }
    void TearDown() override
    {
        // Buffer sets go with the renderer's purge of the data; until the
        // shapes go, take them back here.
        for (NiGeometry* g : m_kShapes)
            if (m_renderer && g->GetModelData())
                m_renderer->GetGeometryGroupManager()->RemoveGeometryData(g->GetModelData(), g->GetSkinInstance());
        m_kShapes.clear();
        m_properties = nullptr;
        m_effects = nullptr;
        NiD3DShaderClearRenderer();
        m_renderer = nullptr;
        NiDX9ModuleShutdown();
        RendererTest::TearDown();
    }
    NiPointer<ProtocolShader> Shader(uint32_t passes)
    {
        NiPointer<ProtocolShader> shader = new ProtocolShader(passes);
        EXPECT_TRUE(shader->Initialize(m_renderer));
        return shader;
    }
    // A lit quad of two triangles at x from `x`.
    NiTriShape* Quad(float x = 0.0f)
    {
        auto* p = new NiPoint3[4]{{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}, {x + 1, 1, 0}};
        auto* n = new NiPoint3[4]{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
        auto* tri = new uint16_t[6]{0, 1, 2, 2, 1, 3};
        auto* shape = new NiTriShape(new NiTriShapeData(4, p, n, nullptr, nullptr, 0, 0, 2, tri));
        shape->UpdateDownward(0.0f, false);
        m_kShapes.push_back(shape);
        return shape;
    }
    std::vector<std::string> Lines(const std::string& prefix)
    {
        std::vector<std::string> out;
        for (const std::string& l : Log().Lines())
            if (l.rfind(prefix, 0) == 0)
                out.push_back(l);
        return out;
    }

    NiPointer<RenderPropertySet> m_properties;
    NiPointer<DynamicEffectState> m_effects;
    std::vector<NiPointer<NiGeometry>> m_kShapes;
};

TEST_F(Drawing, StripsAreDrawnOneByOneFromSummedStartsSkippingShortOnes)
{
    Start();
    IDirect3DDevice9* device = m_renderer->GetD3DDevice();
    IDirect3DIndexBuffer9* ib = nullptr;
    ASSERT_TRUE(SUCCEEDED(device->CreateIndexBuffer(64, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr)));
    const struct {
        std::vector<uint16_t> lengths;
        std::vector<std::string> draws;
    } cases[] = {
        {{4, 3, 5}, {"DrawIndexedPrimitive(5, 7, 0, 9, 0, 2)", "DrawIndexedPrimitive(5, 7, 0, 9, 4, 1)",
                     "DrawIndexedPrimitive(5, 7, 0, 9, 7, 3)"}},
        // Strips of 0 to 2 indices hold no triangle but still take their place.
        {{2, 3, 0, 1, 4}, {"DrawIndexedPrimitive(5, 7, 0, 9, 2, 1)", "DrawIndexedPrimitive(5, 7, 0, 9, 6, 2)"}},
        {{1}, {}},
    };
    for (const auto& c : cases) {
        NiDX9GeometryBufferSet set;
        set.m_pkIB = ib;
        set.m_eType = D3DPT_TRIANGLESTRIP;
        set.m_uiBaseVertexIndex = 7;
        set.m_uiVertexCount = 9;
        set.m_uiStripCount = uint32_t(c.lengths.size());
        set.m_pusStripLengths = c.lengths.data();
        set.m_uiActivePrimitiveCount = 99;
        Log().Clear();
        m_renderer->DrawBufferSet(set);
        EXPECT_EQ(Lines("Draw"), c.draws);
        set.m_pkIB = nullptr;
    }
    // A list without strip lengths is one draw of its primitives; without
    // an index buffer a plain draw.
    NiDX9GeometryBufferSet list;
    list.m_pkIB = ib;
    list.m_uiVertexCount = 4;
    list.m_uiActivePrimitiveCount = 2;
    Log().Clear();
    m_renderer->DrawBufferSet(list);
    list.m_pkIB = nullptr;
    m_renderer->DrawBufferSet(list);
    EXPECT_EQ(Lines("Draw"), (std::vector<std::string>{"DrawIndexedPrimitive(4, 0, 0, 4, 0, 2)",
                                                       "DrawPrimitive(4, 0, 2)"}));
    ib->Release();
}

TEST_F(Drawing, ShaderRunsItsPassesInProtocolOrder)
{
    Start();
    NiPointer<ProtocolShader> shader = Shader(2);
    NiPointer<NiTriShape> quad = Quad();
    quad->SetShader(shader);
    m_renderer->BeginFrame();
    m_renderer->RenderShape(quad);
    m_renderer->EndFrame();
    const std::vector<std::string> pass = {"SetupPassStates", "SetupTransforms", "PrepareBuffers", "SetupPrograms",
                                           "AfterPassDraw"};
    std::vector<std::string> expected = {"PrepareDraw", "UpdatePasses"};
    for (int i = 0; i < 2; ++i)
        expected.insert(expected.end(), pass.begin(), pass.end());
    expected.push_back("FinishDraw");
    EXPECT_EQ(shader->m_calls, expected);
    EXPECT_EQ(m_renderer->GetCurrentBound().m_fRadius, quad->GetWorldBound().m_fRadius);

    // A refusing shader is asked nothing more.
    shader->m_calls.clear();
    shader->m_prepareResult = 3;
    m_renderer->BeginFrame();
    m_renderer->RenderShape(quad);
    m_renderer->EndFrame();
    EXPECT_EQ(shader->m_calls, (std::vector<std::string>{"PrepareDraw"}));
}

TEST_F(Drawing, NothingIsDrawnOutsideAFrameOrForDataWithoutActiveVertices)
{
    Start();
    NiPointer<ProtocolShader> shader = Shader(1);
    NiPointer<NiTriShape> quad = Quad();
    quad->SetShader(shader);
    m_renderer->RenderShape(quad);
    EXPECT_TRUE(shader->m_calls.empty());
    EXPECT_EQ(quad->GetModelData()->GetRendererData(), nullptr);

    auto* empty = new NiTriShapeData(0, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, nullptr);
    NiPointer<NiTriShape> none = new NiTriShape(empty);
    m_kShapes.push_back(none.Get());
    none->SetShader(shader);
    Log().Clear();
    m_renderer->BeginFrame();
    m_renderer->RenderShape(none);
    m_renderer->EndFrame();
    EXPECT_TRUE(shader->m_calls.empty());
    EXPECT_EQ(empty->GetRendererData(), nullptr);
    EXPECT_EQ(Log().Count("Draw"), 0u);
    EXPECT_EQ(Log().Count("CreateVertexBuffer"), 0u);
}

TEST_F(Drawing, AnEmptyBatchDrawsNothingAndHoldsNoShader)
{
    Start();
    m_renderer->BeginFrame();
    m_renderer->BeginBatch(m_properties, m_effects);
    EXPECT_TRUE(m_renderer->IsInBatch());
    Log().Clear();
    m_renderer->EndBatch();
    m_renderer->EndFrame();
    EXPECT_FALSE(m_renderer->IsInBatch());
    EXPECT_EQ(m_renderer->GetBatchShader(), nullptr);
    EXPECT_EQ(Log().Count("Draw"), 0u);
    EXPECT_EQ(Log().Count("SetTransform"), 0u);
}

TEST_F(Drawing, ABatchPreparesOnceAndSendsEachWorldMatrixOnEveryPass)
{
    Start();
    NiPointer<ProtocolShader> shader = Shader(2);
    std::vector<NiPointer<NiTriShape>> quads;
    for (int i = 0; i < 3; ++i) {
        quads.push_back(Quad(float(i)));
        quads.back()->SetShader(shader);
    }
    m_renderer->BeginFrame();
    m_renderer->BeginBatch(m_properties, m_effects);
    for (auto& q : quads)
        m_renderer->BatchRenderShape(q);
    EXPECT_EQ(m_renderer->GetBatchShader(), shader.Get());
    EXPECT_EQ(m_renderer->GetBatchNodeCount(), 3u);
    Log().Clear();
    m_renderer->EndBatch();
    m_renderer->EndFrame();
    EXPECT_EQ(shader->Count("PrepareDraw"), 1u);
    EXPECT_EQ(shader->Count("UpdatePasses"), 1u);
    EXPECT_EQ(shader->Count("SetupPassStates"), 2u);
    EXPECT_EQ(shader->Count("SetupTransforms"), 6u);
    EXPECT_EQ(shader->Count("FinishDraw"), 1u);
    EXPECT_EQ(Log().Count("SetTransform(256)"), 6u);
    EXPECT_EQ(m_renderer->GetBatchShader(), nullptr);
    EXPECT_EQ(m_renderer->GetBatchNodeCount(), 0u);
    EXPECT_GE(NiDX9Renderer::GetFreeBatchNodeCount(), 3u);

    // Drawn one by one, the world matrix goes only with the first pass.
    Log().Clear();
    m_renderer->BeginFrame();
    m_renderer->RenderShape(quads[0]);
    m_renderer->EndFrame();
    EXPECT_EQ(Log().Count("SetTransform(256)"), 1u);
}

}  // namespace
