// Particles as camera-facing quads and lines by connect flags on the
// recording device: the vertices written, the chunks of the 16-bit index
// limit, the draw calls; and the purge of a light's record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "NiDX9GeometryBufferSet.h"
#include "NiDX9GeometryGroupManager.h"
#include "NiDX9LightBinder.h"
#include "NiFrustum.h"
#include "NiLight.h"
#include "NiLines.h"
#include "NiParticles.h"
#include "NiParticlesData.h"
#include "NiRenderProperties.h"
#include "NiTextureEffect.h"
#include "NiTexturingProperty.h"
#include "PackingTestSupport.h"
#include "RendererTestSupport.h"

using namespace platform::d3d9;

namespace {

// Draw records geometry data in m_kDrawn. The counted pointers keep it alive after a test's own
// pointers are gone, so TearDown can still hand its buffer set back through the renderer's group
// manager before the base class tears down.
class ParticleDrawing : public fakes::CameraRendererTest {
protected:
    // Buffer sets go back to their groups while the renderer is here.
    void TearDown() override
    {
        for (NiGeometryData* data : m_kDrawn)
            m_renderer->GetGeometryGroupManager()->RemoveGeometryData(data, nullptr);
        m_kDrawn.clear();
        RendererTest::TearDown();
    }

    // Draws the object inside a frame, through its own draw.
    void Draw(NiGeometry* geometry)
    {
        // A test that draws twice lists the same data twice, so TearDown asks for its removal
        // twice.
        m_kDrawn.push_back(geometry->GetModelData());
        geometry->UpdateDownward(0.0f, false);
        m_renderer->BeginFrame();
        geometry->RenderImmediate(m_renderer);
        m_renderer->EndFrame();
    }

    // Keeps only log lines that begin with the call's name, in log order, so tests can compare
    // draws without the state and buffer calls around them.
    std::vector<std::string> Draws() const
    {
        std::vector<std::string> out;
        for (const std::string& line : m_rec->Log().Lines())
            if (line.rfind("DrawIndexedPrimitive(", 0) == 0)
                out.push_back(line);
        return out;
    }

    // The bytes of the data's stream 0.
    static std::vector<uint8_t> StreamBytes(const NiGeometryData* data)
    {
        return fakes::StreamBytes(static_cast<const NiDX9GeometryBufferSet*>(data->GetRendererData()));
    }

    std::vector<NiPointer<NiGeometryData>> m_kDrawn;
};

// memcpy is used because a byte vector promises no alignment for T. The offset is not checked:
// offset + sizeof(T) must stay within bytes, so the tests assert the size before they read.
template <class T>
T At(const std::vector<uint8_t>& bytes, size_t offset)
{
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// n particles at (i, 0, 0), radius 1 and size 1, without colours.
NiPointer<NiParticles> Row(uint16_t n)
{
    auto* data = new NiParticlesData;
    auto* points = new NiPoint3[n];
    for (uint16_t i = 0; i < n; ++i)
        points[i] = NiPoint3(float(i), 0.0f, 0.0f);
    data->ReplaceArrays(n, points, nullptr, nullptr, nullptr, 0, 0);
    // The draw goes by this count and not by the length of the arrays: set to 0 later, the same
    // data draws nothing.
    data->SetActiveVertexCount(n);
    return new NiParticles(data);
}

TEST_F(ParticleDrawing, TenParticlesFillOneStreamAndDrawTwentyTriangles)
{
    NiPointer<NiParticles> particles = Row(10);
    Draw(particles);
    const auto* set = static_cast<const NiDX9GeometryBufferSet*>(particles->GetModelData()->GetRendererData());
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->m_pkGroup, m_renderer->GetVolatileGroup());
    // 0x152 is position 0x002, normal 0x010, diffuse 0x040 and one texture set 0x100. That makes
    // 12 + 12 + 4 + 8 = 36 bytes a vertex.
    EXPECT_EQ(set->m_uiFVF, 0x152u);
    EXPECT_EQ(set->m_kStrides[0], 36u);
    // Four corners a particle give 40 vertices, and 40 × 36 = 1440 bytes. Two triangles a quad
    // give the 20 in the draw call, whose leading 4 is D3DPT_TRIANGLELIST.
    EXPECT_EQ(set->GetStreamRecord(0)->m_uiSize, 1440u);
    EXPECT_EQ(Draws(), std::vector<std::string>{"DrawIndexedPrimitive(4, 0, 0, 40, 0, 20)"});
    EXPECT_EQ(Log().Count("SetStreamSource(0, buffer, 0, 36)"), 1u);
    EXPECT_EQ(Log().Count("error: "), 0u);
    // Without colours every corner is opaque white.
    const std::vector<uint8_t> bytes = StreamBytes(particles->GetModelData());
    ASSERT_EQ(bytes.size(), 1440u);
    // Offset 24 is the diffuse colour, behind 12 bytes of position and 12 of normal.
    for (size_t v = 0; v < 40; ++v)
        EXPECT_EQ(At<uint32_t>(bytes, v * 36 + 24), 0xFFFFFFFFu) << v;

    // Outside a frame nothing is drawn.
    Log().Clear();
    particles->RenderImmediate(m_renderer);
    EXPECT_TRUE(Draws().empty());
    // No live particles: nothing either.
    particles->GetModelData()->SetActiveVertexCount(0);
    Draw(particles);
    EXPECT_TRUE(Draws().empty());
}

TEST_F(ParticleDrawing, ManyParticlesAreDrawnInChunksOfTheIndexLimit)
{
    // 16-bit indices reach 65,536 vertices, which is 16,384 quads. So 20,000 particles split into
    // 16,384 (32,768 triangles) and the remaining 3,616 (14,464 vertices, 7,232 triangles).
    NiPointer<NiParticles> particles = Row(20000);
    Draw(particles);
    const std::vector<std::string> draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    const std::string first = ", 0, 65536, 0, 32768)";
    const std::string second = ", 0, 14464, 0, 7232)";
    EXPECT_NE(draws[0].find(first), std::string::npos) << draws[0];
    EXPECT_NE(draws[1].find(second), std::string::npos) << draws[1];
    // Every index of each chunk lies inside that chunk's vertices.
    EXPECT_EQ(Log().Count("error: "), 0u);
    // The second chunk holds particles 16,384 on.
    const std::vector<uint8_t> bytes = StreamBytes(particles->GetModelData());
    // A particle takes 4 × 36 = 144 bytes. The stream has the size of the second chunk alone, so
    // the bytes read back are those packed last, not the start of the row.
    ASSERT_EQ(bytes.size(), 3616u * 144u);
    const float x = At<float>(bytes, 0);
    EXPECT_NEAR(x, 16384.0f, 1.5f);
}

TEST_F(ParticleDrawing, TheQuadsCarryTheirOwnTextureCoordinates)
{
    // The data holds no coordinates; the quads do, so the base map is used.
    NiPointer<NiParticles> particles = Row(3);
    NiPointer<NiPixelData> pixels = new NiPixelData(4, 4, PixelFormat::RGBA32(), 1);
    particles->AttachProperty(new NiTexturingProperty(pixels));
    // Comes after AttachProperty and before the draw, so that the texturing property is in the
    // state the draw works with.
    particles->RefreshPropertyState();
    Draw(particles);
    EXPECT_EQ(Log().Count("SetTexture(0, texture)"), 1u);
    EXPECT_EQ(Log().Count("DrawIndexedPrimitive(4, 0, 0, 12, 0, 6)"), 1u);
}

TEST_F(ParticleDrawing, CornersFaceTheCamera)
{
    auto* data = new NiParticlesData;
    data->ReplaceArrays(1, new NiPoint3[1]{{1, 2, 3}}, nullptr, new NiColorA[1]{{1.0f, 0.5f, 0.0f, 0.25f}}, nullptr,
                        0, 0);
    data->SetRadii(new float[1]{0.5f});
    data->SetSizes(new float[1]{2.0f});
    data->SetActiveVertexCount(1);
    NiPointer<NiParticles> particles = new NiParticles(data);
    particles->SetTranslate(NiPoint3(10, 0, 0));
    particles->SetScale(2.0f);
    Draw(particles);

    // Model-space right (2, 0, 0) and up (0, 2, 0), undone by 1 / scale:
    // P = (1, 1, 0), Q = (-1, 1, 0); radius × size 1; N = R × U.
    const struct {
        NiPoint3 position;
        float u, v;
    } corners[4] = {
        {{0, 1, 3}, 0, 1},
        {{2, 1, 3}, 1, 1},
        {{2, 3, 3}, 1, 0},
        {{0, 3, 3}, 0, 0},
    };
    const std::vector<uint8_t> bytes = StreamBytes(data);
    ASSERT_EQ(bytes.size(), 144u);
    // Traced from the centre (1, 2, 3): centre - P = (0, 1, 3), centre - Q = (2, 1, 3), centre + P
    // = (2, 3, 3), centre + Q = (0, 3, 3). The corners run round the quad, with v = 1 on the lower
    // edge.
    for (size_t k = 0; k < 4; ++k) {
        const size_t v = k * 36;
        EXPECT_FLOAT_EQ(At<float>(bytes, v), corners[k].position.x) << k;
        EXPECT_FLOAT_EQ(At<float>(bytes, v + 4), corners[k].position.y) << k;
        EXPECT_FLOAT_EQ(At<float>(bytes, v + 8), corners[k].position.z) << k;
        EXPECT_FLOAT_EQ(At<float>(bytes, v + 12), 0.0f);
        EXPECT_FLOAT_EQ(At<float>(bytes, v + 16), 0.0f);
        // (2, 0, 0) × (0, 2, 0) = (0, 0, 4): the normal is written without being brought to unit
        // length.
        EXPECT_FLOAT_EQ(At<float>(bytes, v + 20), 4.0f);
        // Packed as ARGB with rounding: alpha 0.25 × 255 = 63.75 becomes 0x40, red 0xFF, green
        // 127.5 becomes 0x80, blue 0.
        EXPECT_EQ(At<uint32_t>(bytes, v + 24), 0x40FF8000u) << k;
        EXPECT_EQ(At<float>(bytes, v + 28), corners[k].u) << k;
        EXPECT_EQ(At<float>(bytes, v + 32), corners[k].v) << k;
    }
    // The particles' world transform is the device's world matrix.
    D3DMATRIX world{};
    m_renderer->GetD3DDevice()->GetTransform(D3DTS_WORLD, &world);
    // Direct3D matrices work on row vectors: the scale 2 stands on the diagonal and the
    // translation in the fourth row.
    EXPECT_EQ(world.m[0][0], 2.0f);
    EXPECT_EQ(world.m[3][0], 10.0f);
}

TEST_F(ParticleDrawing, LinesFollowTheirConnectFlagsAndArrays)
{
    const struct {
        bool colours, textures;
        // The format is position 0x002, plus 0x040 with colours and 0x100 with textures. The
        // stride follows: 12 bytes, plus 4 and plus 8.
        uint32_t fvf, stride;
    } cases[] = {
        {false, false, 0x002, 12},
        {true, false, 0x042, 16},
        {false, true, 0x102, 20},
        {true, true, 0x142, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stride);
        NiColorA* colours = c.colours ? new NiColorA[4]{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0}}
                                      : nullptr;
        NiTexCoord* uv = c.textures ? new NiTexCoord[4]{{0, 0}, {1, 0}, {1, 1}, {0.5f, 0.25f}} : nullptr;
        NiPointer<NiLines> lines =
            new NiLines(4, new NiPoint3[4]{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, colours, uv, c.textures ? 1 : 0,
                        0, new uint8_t[4]{1, 0, 1, 1});
        Log().Clear();
        Draw(lines);
        // Pairs (0, 1), (2, 3), (3, 0): six indices, three lines.
        const std::vector<std::string> draws = Draws();
        ASSERT_EQ(draws.size(), 1u);
        // 2 is D3DPT_LINELIST. The base vertex, which follows it, is left open by both checks.
        EXPECT_EQ(draws[0].rfind("DrawIndexedPrimitive(2, ", 0), 0u) << draws[0];
        EXPECT_NE(draws[0].find(", 0, 4, 0, 3)"), std::string::npos) << draws[0];
        EXPECT_EQ(Log().Count("error: "), 0u);
        EXPECT_EQ(Log().Count("SetStreamSource(0, buffer, 0, " + std::to_string(c.stride) + ")"), 1u);
        const auto* set = static_cast<const NiDX9GeometryBufferSet*>(lines->GetModelData()->GetRendererData());
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->m_uiFVF, c.fvf);
        const std::vector<uint8_t> bytes = StreamBytes(lines->GetModelData());
        ASSERT_EQ(bytes.size(), 4u * c.stride);
        // Point 3 is (0, 1, 0), so its y is 1. A colour would follow at offset 12, and texture
        // coordinates fill the last 8 bytes whether or not there is a colour before them.
        const size_t last = 3 * c.stride;
        EXPECT_EQ(At<float>(bytes, last + 4), 1.0f);
        if (c.colours) {
            EXPECT_EQ(At<uint32_t>(bytes, last + 12), 0x00FFFFFFu);
        }
        if (c.textures) {
            EXPECT_EQ(At<float>(bytes, last + c.stride - 8), 0.5f);
            EXPECT_EQ(At<float>(bytes, last + c.stride - 4), 0.25f);
        }
    }

    // No point joined to another: nothing to draw.
    NiPointer<NiLines> loose =
        new NiLines(2, new NiPoint3[2]{{0, 0, 0}, {1, 0, 0}}, nullptr, nullptr, 0, 0, new uint8_t[2]{0, 0});
    Log().Clear();
    Draw(loose);
    EXPECT_TRUE(Draws().empty());
}

TEST_F(ParticleDrawing, PurgingALightDropsItsRecordOtherEffectsNothing)
{
    NiPointer<DynamicEffectState> state = new DynamicEffectState;
    NiPointer<NiPointLight> light = new NiPointLight;
    state->Add(light);
    NiPointer<NiVertexColorProperty> colours = new NiVertexColorProperty;
    // Lighting with the state gives the light its record and switches it on at the device, which
    // the purge below has to undo.
    m_renderer->GetLightBinder()->SetLighting(state, nullptr, colours);
    ASSERT_NE(NiDX9LightBinder::GetRecord(light), nullptr);

    NiPointer<NiTextureEffect> effect = new NiTextureEffect;
    // Drops the calls made by SetLighting, so the empty log below speaks for the two purges alone.
    Log().Clear();
    m_renderer->PurgeEffect(effect);
    m_renderer->PurgeEffect(nullptr);
    EXPECT_TRUE(Log().Lines().empty());
    EXPECT_NE(NiDX9LightBinder::GetRecord(light), nullptr);

    m_renderer->PurgeEffect(light);
    EXPECT_EQ(NiDX9LightBinder::GetRecord(light), nullptr);
    // Purging also switches the light off at the device, under the index it was enabled with, and
    // takes it off the binder's enabled count.
    EXPECT_EQ(Log().Count("LightEnable(" + std::to_string(light->GetIndex()) + ", 0)"), 1u);
    EXPECT_EQ(m_renderer->GetLightBinder()->GetEnabledCount(), 0u);
}

}  // namespace
