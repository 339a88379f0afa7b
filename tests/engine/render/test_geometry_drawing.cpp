// Drawing triangle shapes and strips on the recording device: the draw calls
// of a buffer set, the pass protocol a shader is run through, frames and
// empty data, skinned shapes partition by partition, and batches.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DX9RenderStateCache.h"
#include "NiD3DDefaultShader.h"
#include "NiDX9GeometryBufferSet.h"
#include "NiDX9GeometryGroup.h"
#include "NiDX9ShaderModule.h"
#include "NiNode.h"
#include "NiRenderProperties.h"
#include "NiSkinData.h"
#include "NiSkinInstance.h"
#include "NiSkinPartition.h"
#include "NiStream.h"
#include "PackingTestSupport.h"
#include "NiTriShape.h"
#include "NiTriShapeData.h"
#include "NiTriStripsData.h"
#include "RendererTestSupport.h"
#include "ShaderPass.h"
#include "ShaderProgram.h"

using namespace platform::d3d9;

namespace {

// A pass shader that writes down the protocol calls it is given.
class ProtocolShader : public NiD3DShader {
public:
    // Appends one pass from ShaderPass::Create() per requested count. Zero is allowed and leaves a
    // shader without passes, which the hardware skinning test uses to show that such a shader
    // cannot blend.
    explicit ProtocolShader(uint32_t passes)
    {
        for (uint32_t i = 0; i < passes; ++i)
            AppendPass(ShaderPass::Create());
    }
    // Like the other overrides, it writes its name down before forwarding to NiD3DShader. The
    // order in m_calls is therefore the order in which the renderer entered the methods, and the
    // base class still does the real work, so draws reach the device log as usual.
    int32_t PrepareDraw(NiGeometry* g, NiSkinInstance* s, NiDX9GeometryBufferSet* b, RenderPropertySet* p,
                        DynamicEffectState* e, const NiTransform& w, const NiBound& bd) override
    {
        m_calls.push_back("PrepareDraw");
        // A nonzero m_prepareResult goes straight back to the renderer and the base PrepareDraw is
        // not run. The name is already recorded, so a refused draw still shows one PrepareDraw.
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
    // Counts exact matches over the whole life of the shader, since m_calls grows from draw to
    // draw until a test clears it. A test that reuses a shader must clear the list or allow for
    // the earlier calls.
    size_t Count(const std::string& name) const
    {
        size_t n = 0;
        for (const std::string& c : m_calls)
            n += c == name;
        return n;
    }

    std::vector<std::string> m_calls;
    // Zero means the base class decides; any other value is returned from PrepareDraw as a
    // refusal.
    int32_t m_prepareResult = 0;
};

class Drawing : public fakes::DrawingRendererTest {
protected:
    // Initialize is given m_renderer, so a test calls Start() before asking for a shader. The
    // check is an EXPECT because the fatal ASSERT macros only work in functions returning void.
    NiPointer<ProtocolShader> Shader(uint32_t passes)
    {
        NiPointer<ProtocolShader> shader = new ProtocolShader(passes);
        EXPECT_TRUE(shader->Initialize(m_renderer));
        return shader;
    }
    // A lit quad of two triangles at x from `x`.
    NiTriShape* Quad(float x = 0.0f)
    {
        // The arrays are allocated with new[] and handed to the NiTriShapeData without being
        // deleted here. The two triangles 0-1-2 and 2-1-3 share the edge between vertices 1 and 2
        // and wind the same way, so both face +z like the normals.
        auto* p = new NiPoint3[4]{{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}, {x + 1, 1, 0}};
        auto* n = new NiPoint3[4]{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
        auto* tri = new uint16_t[6]{0, 1, 2, 2, 1, 3};
        auto* shape = new NiTriShape(new NiTriShapeData(4, p, n, nullptr, nullptr, 0, 0, 2, tri));
        // Brings the world transform and world bound up to date. The shape has no parent whose
        // update would do it, and the protocol test compares the renderer's current bound with
        // this one.
        shape->UpdateDownward(0.0f, false);
        return shape;
    }
    // Returns the full log lines that start with the prefix, in log order, so a test can compare
    // arguments as well as counts. The prefix "Draw" catches both DrawIndexedPrimitive and
    // DrawPrimitive.
    std::vector<std::string> Lines(const std::string& prefix)
    {
        std::vector<std::string> out;
        // rfind with position 0 can only match at the very start of the line, which makes it a
        // starts-with test.
        for (const std::string& l : Log().Lines())
            if (l.rfind(prefix, 0) == 0)
                out.push_back(l);
        return out;
    }
};

TEST_F(Drawing, StripsAreDrawnOneByOneFromSummedStartsSkippingShortOnes)
{
    // The logged arguments of DrawIndexedPrimitive are the primitive type (5 is a triangle strip,
    // 4 a triangle list), base vertex, lowest index, vertex count, start index and primitive
    // count.
    Start();
    IDirect3DDevice9* device = m_renderer->GetD3DDevice();
    IDirect3DIndexBuffer9* ib = nullptr;
    // The buffer is never filled, because only the arguments of the draw calls are compared. The
    // longest case needs 12 indices of 2 bytes, well within 64 bytes.
    ASSERT_TRUE(SUCCEEDED(device->CreateIndexBuffer(64, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr)));
    const struct {
        std::vector<uint16_t> lengths;
        // A strip of n indices gives n - 2 triangles and starts at the sum of the lengths before
        // it. For lengths 2, 3, 0, 1, 4 the starts are 0, 2, 5, 5 and 6, so the strip of 3 draws 1
        // triangle from 2 and the strip of 4 draws 2 from 6.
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
        // The set points into the vector of the case, so the case must outlive the draw; the array
        // of cases lives until the end of the test.
        set.m_pusStripLengths = c.lengths.data();
        // A value that fits none of the strips. It would turn up in the log if the primitive count
        // were taken from here and not worked out from each strip length.
        set.m_uiActivePrimitiveCount = 99;
        Log().Clear();
        m_renderer->DrawBufferSet(set);
        EXPECT_EQ(Lines("Draw"), c.draws);
        // Detaches the buffer before the set is destroyed at the end of the loop body. The same
        // buffer serves the following cases, and the test gives up its own reference once, at the
        // end.
        set.m_pkIB = nullptr;
    }
    // A list without strip lengths is one draw of its primitives; without
    // an index buffer a plain draw.
    NiDX9GeometryBufferSet list;
    // The type is left at its default, and the expected 4 in both draws shows that this is a
    // triangle list. The primitive count now comes from m_uiActivePrimitiveCount, as there are no
    // strip lengths to derive it from.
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
    // PrepareDraw and UpdatePasses come once before the passes and FinishDraw once after them,
    // while the five calls of `pass` repeat for each pass. With two passes that makes 2 + 2 * 5 +
    // 1 = 13 calls.
    std::vector<std::string> expected = {"PrepareDraw", "UpdatePasses"};
    for (int i = 0; i < 2; ++i)
        expected.insert(expected.end(), pass.begin(), pass.end());
    expected.push_back("FinishDraw");
    EXPECT_EQ(shader->m_calls, expected);
    // The renderer keeps the bound of the shape it drew last, and it is still readable after the
    // frame has ended.
    EXPECT_EQ(m_renderer->GetCurrentBound().m_fRadius, quad->GetWorldBound().m_fRadius);

    // A refusing shader is asked nothing more.
    shader->m_calls.clear();
    // Any nonzero value will do. After the refusal the renderer also leaves out FinishDraw, so a
    // shader must not count on FinishDraw to undo something it did in a PrepareDraw that failed.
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
    // No BeginFrame has been called, so the shape is turned away before the shader is asked and
    // before anything is packed: its data gets no renderer data either.
    m_renderer->RenderShape(quad);
    EXPECT_TRUE(shader->m_calls.empty());
    EXPECT_EQ(quad->GetModelData()->GetRendererData(), nullptr);

    // No vertices, no triangles and null arrays. The raw pointer stays usable below because the
    // shape in `none` holds the data.
    auto* empty = new NiTriShapeData(0, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, nullptr);
    NiPointer<NiTriShape> none = new NiTriShape(empty);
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
    // Cleared after BeginBatch, so the counts below cover only what EndBatch and EndFrame send.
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
    // Three quads share one shader of two passes. Work done per batch is counted once, pass states
    // once a pass (2), and transforms once for each quad on each pass (3 * 2 = 6).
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
    // BatchRenderShape only queues the quads. The log is cleared between queuing and EndBatch, so
    // the six world matrices counted below are known to be sent by EndBatch.
    Log().Clear();
    m_renderer->EndBatch();
    m_renderer->EndFrame();
    EXPECT_EQ(shader->Count("PrepareDraw"), 1u);
    EXPECT_EQ(shader->Count("UpdatePasses"), 1u);
    EXPECT_EQ(shader->Count("SetupPassStates"), 2u);
    EXPECT_EQ(shader->Count("SetupTransforms"), 6u);
    EXPECT_EQ(shader->Count("FinishDraw"), 1u);
    // State 256 is D3DTS_WORLD. Within a pass the quads follow one another with different
    // matrices, so the next pass has to send all three again: 3 quads * 2 passes.
    EXPECT_EQ(Log().Count("SetTransform(256)"), 6u);
    EXPECT_EQ(m_renderer->GetBatchShader(), nullptr);
    EXPECT_EQ(m_renderer->GetBatchNodeCount(), 0u);
    // The nodes go back to a free list reached through a static method, so it may already hold
    // nodes from earlier tests. That is why the check is a lower bound.
    EXPECT_GE(NiDX9Renderer::GetFreeBatchNodeCount(), 3u);

    // Drawn one by one, the world matrix goes only with the first pass.
    Log().Clear();
    m_renderer->BeginFrame();
    m_renderer->RenderShape(quads[0]);
    m_renderer->EndFrame();
    EXPECT_EQ(Log().Count("SetTransform(256)"), 1u);
}

// Two triangles of three vertices each: the first blends bones 0 to 2 (one
// a vertex), the second bones 3 to 7 (up to two a vertex), so the mesh
// splits into a partition of 3 bones and one of 5.
struct TwoPartitionSkin {
    // Builds the mesh, the skin data, the bone nodes and the partitions in dependency order. The
    // result of the partitioning is kept in `built` for the test to assert before it uses the
    // partitions.
    TwoPartitionSkin()
    {
        auto* p = new NiPoint3[6]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {3, 0, 0}, {2, 1, 0}};
        auto* n = new NiPoint3[6];
        for (int v = 0; v < 6; ++v)
            n[v] = NiPoint3(0, 0, 1);
        auto* tri = new uint16_t[6]{0, 1, 2, 3, 4, 5};
        data = new NiTriShapeData(6, p, n, nullptr, nullptr, 0, 0, 2, tri);
        // The outer index is the bone, and each entry is a vertex with its weight. The weights of
        // a vertex add up to 1: vertex 3 takes 0.5 from bone 3 and 0.5 from bone 4, vertex 5 takes
        // 1.0 from bone 7.
        const std::vector<std::vector<NiSkinData::BoneVertData>> weights = {
            {{0, 1.0f}}, {{1, 1.0f}}, {{2, 1.0f}}, {{3, 0.5f}}, {{3, 0.5f}}, {{4, 0.5f}}, {{4, 0.5f}}, {{5, 1.0f}},
        };
        auto* bones = new NiSkinData::BoneData[weights.size()];
        // Must have as many entries as `weights`, since the loop fills one for each bone. The
        // pointers are raw; the `nodes` member keeps the bones alive.
        NiAVObject* boneList[8];
        for (size_t b = 0; b < weights.size(); ++b) {
            bones[b].m_kSkinToBone.SetIdentity();
            bones[b].m_usVerts = uint16_t(weights[b].size());
            bones[b].m_pkBoneVertData = new NiSkinData::BoneVertData[weights[b].size()];
            for (size_t i = 0; i < weights[b].size(); ++i)
                bones[b].m_pkBoneVertData[i] = weights[b][i];
            nodes.push_back(new NiNode);
            nodes.back()->UpdateDownward(0.0f, false);
            boneList[b] = nodes.back();
        }
        NiTransform identity;
        identity.SetIdentity();
        NiSkinData* skinData = new NiSkinData(uint32_t(weights.size()), bones, identity);
        skin = new NiSkinInstance(skinData, nullptr, boneList);
        NiPointer<NiSkinPartition> partitions = new NiSkinPartition;
        // At most 5 bones go into a partition and 4 to a vertex. The second triangle's five bones
        // just fit together, but all eight do not, so each triangle ends up in a partition of its
        // own.
        built = partitions->BuildPartitions(data, skinData, 5, 4, false);
        skin->SetSkinPartition(partitions);
        shape = new NiTriShape(data);
        shape->SetSkinInstance(skin);
        shape->UpdateDownward(0.0f, false);
    }
    // Finds the partition a device with 4 blend matrices cannot take, whichever position the
    // builder gave it. Returns null if there is none; the pointer is into the partition array and
    // lasts only as long as that does.
    NiSkinPartition::Partition* Wide() const
    {
        NiSkinPartition* p = skin->GetSkinPartition();
        for (uint32_t i = 0; i < p->GetPartitionCount(); ++i)
            if (p->GetPartitions()[i].m_usBones > 4)
                return &p->GetPartitions()[i];
        return nullptr;
    }
    std::vector<NiPointer<NiNode>> nodes;
    NiPointer<NiTriShapeData> data;
    NiPointer<NiSkinInstance> skin;
    NiPointer<NiTriShape> shape;
    bool built = false;
};

TEST_F(Drawing, ADefaultShaderDrawsAShapeFromItsPackedBuffers)
{
    Start();
    // No shader is set on the quad, so the renderer falls back to its default one.
    NiPointer<NiTriShape> quad = Quad();
    m_renderer->BeginFrame();
    Log().Clear();
    m_renderer->RenderShape(quad);
    m_renderer->EndFrame();
    EXPECT_EQ(Lines("Draw"), (std::vector<std::string>{"DrawIndexedPrimitive(4, 0, 0, 4, 0, 2)"}));
    EXPECT_EQ(Log().Count("error"), 0u);
    auto* set = static_cast<NiDX9GeometryBufferSet*>(quad->GetModelData()->GetRendererData());
    ASSERT_NE(set, nullptr);
    // A plain shape is packed into a group that is not volatile. Its buffers stay for later
    // frames, and the cleared dirty flags below say that nothing is waiting to be packed.
    EXPECT_FALSE(set->m_pkGroup->IsVolatile());
    EXPECT_EQ(quad->GetModelData()->GetDirtyFlags() & NiGeometryData::DIRTY_MASK, 0);
}

// A scene file whose vertex colour a damaged byte made NaN loads and draws;
// the channel packs as 0.
TEST_F(Drawing, ASceneWithANaNVertexColourDraws)
{
    std::ifstream in(std::string(VLTR_SOURCE_DIR) + "/fuzz/corpus/fuzz_nif/geometry_10_2_0_0.nif", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The high half of the third colour's blue channel.
    ASSERT_GT(bytes.size(), 636u);
    // The float is little-endian, so these are its two highest bytes. With both at 0xFF the
    // exponent is all ones and the mantissa is not zero, which is a NaN whatever the two lower
    // bytes hold.
    bytes[634] = 0xFF;
    bytes[635] = 0xFF;
    NiStream stream;
    ASSERT_TRUE(stream.LoadFromBuffer(bytes.data(), uint32_t(bytes.size())));
    ASSERT_EQ(stream.GetTopObjectCount(), 1u);
    // CastIfKindOf gives null for an object of another type, so the static_cast is checked by the
    // assertion that follows before anything is read through it.
    auto* root = static_cast<NiNode*>(NiObject::CastIfKindOf(&NiNode::ms_RTTI, stream.GetTopObjectAt(0)));
    ASSERT_NE(root, nullptr);
    NiPointer<NiTriShape> shape = static_cast<NiTriShape*>(NiObject::CastIfKindOf(&NiTriShape::ms_RTTI, root->GetAt(0)));
    ASSERT_NE(shape, nullptr);
    ASSERT_TRUE(std::isnan(shape->GetModelData()->GetColors()[2].b));
    // Drops any shader the file gave the shape, so that the default shader draws it.
    shape->SetShader(nullptr);
    shape->UpdateDownward(0.0f, false);

    Start();
    m_renderer->BeginFrame();
    m_renderer->RenderShape(shape);
    m_renderer->EndFrame();
    EXPECT_EQ(Lines("Draw").size(), 1u);
    auto* set = static_cast<NiDX9GeometryBufferSet*>(shape->GetModelData()->GetRendererData());
    ASSERT_NE(set, nullptr);
    // Position, normal, colour and one texture set; the alpha of the damaged
    // colour stays.
    const std::vector<uint8_t> vertices = fakes::StreamBytes(set);
    // Four vertices of 36 bytes: 12 for the position, 12 for the normal, 4 for the colour and 8
    // for the texture coordinates. The colour therefore sits at offset 24.
    ASSERT_EQ(vertices.size(), 4u * 36u);
    // The packed colour is ARGB. Vertex 2 keeps its full alpha of 0xFF over a blue of 0, and
    // vertex 3, which was not damaged, shows that the channels beside the NaN vertex are packed as
    // usual.
    EXPECT_EQ(fakes::VertexWord(vertices, 36, 2, 24), 0xFF000000u);
    EXPECT_EQ(fakes::VertexWord(vertices, 36, 3, 24), 0x80FFFFFFu);
}

TEST_F(Drawing, TriangleStripsAreDrawnPerStripWithSummedStarts)
{
    Start();
    // Strips of 4, 2 and 5 indices: the middle one holds no triangle.
    auto* p = new NiPoint3[8];
    // Two rows of four points; the integer division gives the row, so vertex 5 lies at (1, 1).
    for (int v = 0; v < 8; ++v)
        p[v] = NiPoint3(float(v % 4), float(v / 4), 0.0f);
    // The lengths add up to the 11 entries of the index list, and the 5 triangles given to the
    // data are 2 + 0 + 3. The last strip starts at index 4 + 2 = 6, after the strip that draws
    // nothing.
    auto* lengths = new uint16_t[3]{4, 2, 5};
    auto* list = new uint16_t[11]{0, 1, 4, 5, 5, 2, 2, 3, 6, 7, 2};
    NiPointer<NiTriStrips> strips = new NiTriStrips(new NiTriStripsData(8, p, nullptr, nullptr, nullptr, 0, 0, 5, 3,
                                                                        lengths, list));
    strips->UpdateDownward(0.0f, false);
    m_renderer->BeginFrame();
    Log().Clear();
    m_renderer->RenderTristrips(strips);
    m_renderer->EndFrame();
    EXPECT_EQ(Lines("Draw"), (std::vector<std::string>{"DrawIndexedPrimitive(5, 0, 0, 8, 0, 2)",
                                                       "DrawIndexedPrimitive(5, 0, 0, 8, 6, 3)"}));
    EXPECT_EQ(Log().Count("error"), 0u);
}

TEST_F(Drawing, HardwareSkinnedShapesAreDrawnPartitionByPartition)
{
    Start(RecordingConfig{RichProfile(), {}});
    ASSERT_EQ(m_renderer->GetMaxVertexBlendMatrices(), 4u);
    TwoPartitionSkin s;
    ASSERT_TRUE(s.built);
    ASSERT_EQ(s.skin->GetSkinPartition()->GetPartitionCount(), 2u);
    ASSERT_NE(s.Wide(), nullptr);
    // Marks everything as changed, so the flags found clear after the draw must have been cleared
    // by it.
    s.data->MarkAsChanged(NiGeometryData::DIRTY_MASK);

    // The default shader blends on the fixed-function pipeline: the
    // partition of 5 bones is past the device's 4 matrices.
    m_renderer->BeginFrame();
    Log().Clear();
    m_renderer->RenderShape(s.shape);
    m_renderer->EndFrame();
    EXPECT_TRUE(m_renderer->IsHardwareSkinned(s.shape, nullptr));
    // Buffers of a hardware-skinned shape hang on its partitions, so the shared geometry data gets
    // none of its own.
    EXPECT_EQ(s.data->GetRendererData(), nullptr);
    EXPECT_EQ(Lines("Draw"), (std::vector<std::string>{"DrawIndexedPrimitive(4, 0, 0, 3, 0, 1)"}));
    // The partition of 5 bones is packed although its draw is left out. Having renderer data
    // therefore does not mean that a partition was drawn.
    EXPECT_EQ(s.Wide()->m_pvRendererData != nullptr, true);
    EXPECT_EQ(s.data->GetDirtyFlags() & NiGeometryData::DIRTY_MASK, 0);
    EXPECT_FALSE(m_renderer->GetRenderState()->GetBoneScaleFlag());

    // A shader of its own draws both, each from its own buffers.
    NiPointer<ProtocolShader> shader = Shader(1);
    s.shape->SetShader(shader);
    m_renderer->BeginFrame();
    Log().Clear();
    m_renderer->RenderShape(s.shape);
    m_renderer->EndFrame();
    EXPECT_EQ(Lines("Draw"), (std::vector<std::string>{"DrawIndexedPrimitive(4, 0, 0, 3, 0, 1)",
                                                       "DrawIndexedPrimitive(4, 0, 0, 3, 0, 1)"}));
    // The pass states are set once for the whole shape, but the transforms once for each
    // partition, because each has its own set of bones.
    EXPECT_EQ(shader->Count("SetupPassStates"), 1u);
    EXPECT_EQ(shader->Count("SetupTransforms"), 2u);
    EXPECT_EQ(Log().Count("error"), 0u);

    // Batched with the default shader, the wide partition is skipped too.
    s.shape->SetShader(nullptr);
    NiPointer<NiTriShape> quad = Quad();
    m_renderer->BeginFrame();
    m_renderer->BeginBatch(m_properties, m_effects);
    m_renderer->BatchRenderShape(s.shape);
    m_renderer->BatchRenderShape(quad);
    // Each partition takes a node of its own: two for the skinned shape and one for the quad. The
    // wide partition is queued as well and only left out when the batch is drawn.
    EXPECT_EQ(m_renderer->GetBatchNodeCount(), 3u);
    Log().Clear();
    m_renderer->EndBatch();
    m_renderer->EndFrame();
    EXPECT_EQ(Lines("Draw"), (std::vector<std::string>{"DrawIndexedPrimitive(4, 0, 0, 3, 0, 1)",
                                                       "DrawIndexedPrimitive(4, 0, 0, 4, 0, 2)"}));
}

TEST_F(Drawing, ASoftwareSkinnedShapeDrawnTwiceInAFrameIsPackedOnce)
{
    Start();
    fakes::PackingSkin skin(3);
    NiPointer<NiTriShape> shape = new NiTriShape(fakes::PackingShape(3, NiGeometryData::MUTABLE));
    shape->SetSkinInstance(skin.skin);
    shape->UpdateDownward(0.0f, false);
    EXPECT_FALSE(m_renderer->IsHardwareSkinned(shape, nullptr));
    // Draws the shape in a BeginFrame/EndFrame pair of its own and returns where vertex 1 ended
    // up. Calling it twice without DisplayFrame still counts as the same frame.
    auto drawn = [&] {
        m_renderer->BeginFrame();
        m_renderer->RenderShape(shape);
        m_renderer->EndFrame();
        auto* set = static_cast<NiDX9GeometryBufferSet*>(shape->GetModelData()->GetRendererData());
        const std::vector<uint8_t> bytes = fakes::StreamBytes(set);
        // The base vertex counts from the start of the buffer, while the bytes are read from the
        // record's offset. With stride 16, offset 800 and base 50 the index is 1 + 50 - 800 / 16 =
        // 1. The max avoids a division by zero when there is no stride.
        const uint32_t stride = set->m_kStrides.empty() ? 0 : set->m_kStrides[0];
        // Vertex 1 of this draw's region of the stream.
        return fakes::VertexPoint(bytes, stride, 1 + set->m_uiBaseVertexIndex -
                                                     set->GetStreamRecord(0)->m_uiOffset / std::max(stride, 1u));
    };
    // The rest position of vertex 1 is (1, 2, 3), and the bone's offset is added to x. MoveBone
    // sets the offset and does not add to it: 10 gives 11, and 20 later gives 21, not 31.
    skin.MoveBone(10.0f);
    EXPECT_EQ(drawn(), fakes::P(11.0f, 2.0f, 3.0f));
    auto* set = static_cast<NiDX9GeometryBufferSet*>(shape->GetModelData()->GetRendererData());
    EXPECT_TRUE(set->m_pkGroup->IsVolatile());
    const uint32_t base = set->m_uiBaseVertexIndex;
    // Again in the same frame: the bone moved, the vertices stay.
    skin.MoveBone(20.0f);
    EXPECT_EQ(drawn(), fakes::P(11.0f, 2.0f, 3.0f));
    // The unchanged base shows that no new region of the ring was taken for the second draw.
    EXPECT_EQ(set->m_uiBaseVertexIndex, base);
    // DisplayFrame, not EndFrame, ends the frame as far as packing goes. Only after it does the
    // next draw skin the vertices again and pick up the moved bone.
    ASSERT_TRUE(m_renderer->DisplayFrame());
    EXPECT_EQ(drawn(), fakes::P(21.0f, 2.0f, 3.0f));
}

TEST_F(Drawing, ASoftwareSkinnedShapeIsPackedAgainWhenItsRingRestartsWithinAFrame)
{
    Start();
    fakes::PackingSkin skin(3);
    NiPointer<NiTriShape> shape = new NiTriShape(fakes::PackingShape(3, NiGeometryData::MUTABLE));
    shape->SetSkinInstance(skin.skin);
    shape->UpdateDownward(0.0f, false);
    // Same vertex layout, more bytes than the ring has left: it restarts.
    NiPointer<NiTriShape> large = new NiTriShape(fakes::PackingShape(200, NiGeometryData::VOLATILE));
    large->UpdateDownward(0.0f, false);
    // Has to run directly after a draw of `shape`: the ring's record is shared by sets of the same
    // vertex format, so drawing `large` moves the offset this calculation relies on.
    auto vertex1 = [&] {
        auto* set = static_cast<NiDX9GeometryBufferSet*>(shape->GetModelData()->GetRendererData());
        const std::vector<uint8_t> bytes = fakes::StreamBytes(set);
        const uint32_t stride = set->m_kStrides.empty() ? 0 : set->m_kStrides[0];
        return fakes::VertexPoint(bytes, stride, 1 + set->m_uiBaseVertexIndex -
                                                     set->GetStreamRecord(0)->m_uiOffset / std::max(stride, 1u));
    };
    m_renderer->BeginFrame();
    skin.MoveBone(10.0f);
    m_renderer->RenderShape(shape);
    EXPECT_EQ(vertex1(), fakes::P(11.0f, 2.0f, 3.0f));
    // Takes the ring back to its start and so gives up the region that still held the vertices of
    // `shape`, all within one frame.
    m_renderer->RenderShape(large);
    skin.MoveBone(20.0f);
    m_renderer->RenderShape(shape);
    m_renderer->EndFrame();
    // Its old bytes may be overwritten: the second draw packs it again.
    EXPECT_EQ(vertex1(), fakes::P(21.0f, 2.0f, 3.0f));
}

TEST_F(Drawing, HardwareSkinningNeedsBlendMatricesOrAVertexProgramInEveryPass)
{
    // Shaders 2.0 but only two blend matrices: the device alone does not
    // blend four bones.
    Profile profile = RichProfile();
    profile.caps.MaxVertexBlendMatrices = 2;
    Start(RecordingConfig{profile, {}});
    ASSERT_EQ(m_renderer->GetFlags() & NI_RENDERER_HW_SKINNING, 0u);
    TwoPartitionSkin s;
    ASSERT_TRUE(s.built);
    NiPointer<NiTriShape> plain = Quad();

    NiPointer<ProtocolShader> programs = Shader(2);
    for (uint32_t i = 0; i < 2; ++i)
        programs->GetPass(i)->SetVertexProgram(new VertexProgram);
    NiPointer<ProtocolShader> mixed = Shader(2);
    // Only the first of two passes gets a vertex program. One pass without a program is enough to
    // send the whole shape to software skinning.
    mixed->GetPass(0)->SetVertexProgram(new VertexProgram);
    NiPointer<ProtocolShader> none = Shader(0);

    EXPECT_FALSE(m_renderer->IsHardwareSkinned(plain, programs));
    EXPECT_TRUE(m_renderer->IsHardwareSkinned(s.shape, programs));
    EXPECT_FALSE(m_renderer->IsHardwareSkinned(s.shape, mixed));
    // A shader without passes has no program to blend with.
    EXPECT_FALSE(m_renderer->IsHardwareSkinned(s.shape, none));
    // Without a shader given, the geometry's own counts.
    EXPECT_FALSE(m_renderer->IsHardwareSkinned(s.shape, nullptr));
    // With a null shader argument the renderer asks the shader set on the geometry, so the same
    // call that was false a moment ago is now true.
    s.shape->SetShader(programs);
    EXPECT_TRUE(m_renderer->IsHardwareSkinned(s.shape, nullptr));
    s.shape->SetShader(nullptr);

    // Drawn once in software, the data holds its own buffers from then on.
    m_renderer->BeginFrame();
    // Without a shader and with too few blend matrices the shape is skinned in software, which
    // packs the whole mesh into buffers on its data. These then rule out hardware skinning, even
    // with a shader that has all its programs.
    m_renderer->RenderShape(s.shape);
    m_renderer->EndFrame();
    ASSERT_NE(s.data->GetRendererData(), nullptr);
    EXPECT_FALSE(m_renderer->IsHardwareSkinned(s.shape, programs));
}

TEST_F(Drawing, AScaledBoneNormalisesNormalsForItsOwnDrawOnly)
{
    Start(RecordingConfig{RichProfile(), {}});
    TwoPartitionSkin s;
    ASSERT_TRUE(s.built);
    // The scale reaches the bone matrices through the world transforms, so every node has to be
    // updated after it is set.
    for (auto& node : s.nodes) {
        node->SetScale(2.0f);
        node->UpdateDownward(0.0f, false);
    }
    NiPointer<NiTriShape> quad = Quad();
    m_renderer->BeginFrame();
    m_renderer->RenderShape(quad);
    EXPECT_EQ(m_renderer->GetRenderState()->GetRenderState(D3DRS_NORMALIZENORMALS), 0u);
    m_renderer->RenderShape(s.shape);
    // The render state is still on after the skinned draw, while the bone scale flag is already
    // down again. The flag is thus spent by the draw it was raised for, and the following quad
    // turns normalising off.
    EXPECT_EQ(m_renderer->GetRenderState()->GetRenderState(D3DRS_NORMALIZENORMALS), 1u);
    EXPECT_FALSE(m_renderer->GetRenderState()->GetBoneScaleFlag());
    // The next object, of unit scale, needs no normalising.
    m_renderer->RenderShape(quad);
    m_renderer->EndFrame();
    EXPECT_EQ(m_renderer->GetRenderState()->GetRenderState(D3DRS_NORMALIZENORMALS), 0u);
}

}  // namespace
