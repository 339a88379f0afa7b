// Packing geometry data and skin partitions into their buffer sets: what
// static, mutable and volatile data repack, software skinning once per
// packer frame, and the counts the set takes.
#include <gtest/gtest.h>

#include <limits>

#include "NiDX9GeometryGroup.h"
#include "NiDX9GeometryGroupManager.h"
#include "NiDX9VertexPacker.h"
#include "PackingTestSupport.h"
#include "RendererTestSupport.h"

using namespace platform::d3d9;

namespace {

// Position, normal, colour and one texture set.
constexpr uint32_t kStride = 36;
// Position and normal take three floats each, 2 x 12 = 24 bytes, so the colour starts at byte 24.
// Its 4 bytes and 8 for the texture coordinates bring the stride to 36.
constexpr uint32_t kColour = 24;

// Prepare gives the data a buffer set, and Pack finds that set again through the data's renderer
// data, so a test has to call Prepare before Pack.
class Packing : public fakes::RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        ASSERT_NE(Make(fakes::FullScreenParams(640, 480)), nullptr) << LastError();
    }
    // The data's set in the group, as a draw prepares it.
    NiDX9GeometryBufferSet* Prepare(NiGeometryData* data, NiDX9GeometryGroup* group = nullptr)
    {
        // A null group stands for the static group; the tests on volatile data pass the volatile
        // one. The set is read back from the data afterwards because preparing is what attaches
        // it.
        m_renderer->GetGeometryGroupManager()->PrepareGeometry(group ? group : m_renderer->GetStaticGroup(), data,
                                                               nullptr, 0);
        return fakes::SetOf(data->GetRendererData());
    }
    // The defaults match a plain draw: no skin to deform by, and static data left alone once it
    // has been packed.
    bool Pack(NiGeometryData* data, NiSkinInstance* skin = nullptr, bool force = false)
    {
        return m_renderer->PackGeometryData(fakes::SetOf(data->GetRendererData()), data, skin, nullptr, 0, force);
    }
};

TEST_F(Packing, GeometryDataFillsItsSetAndClearsTheChangeBits)
{
    NiPointer<NiTriShapeData> data = fakes::PackingShape(4);
    NiDX9GeometryBufferSet* set = Prepare(data);
    ASSERT_NE(set, nullptr);
    ASSERT_TRUE(Pack(data));

    // The mask covers bits 23 to 29. Bit 23 is set when the data has normals, and the field from
    // bit 24 upward reads 1 for one texture set.
    EXPECT_EQ(set->m_uiFlags & 0x3F800000u, 0x00800000u | 1u << 24);  // normals, one texture set
    EXPECT_EQ(set->m_uiVertexCount, 4u);
    EXPECT_EQ(set->m_uiActiveVertexCount, 4u);
    EXPECT_EQ(set->m_uiPrimitiveCount, 2u);
    EXPECT_EQ(set->m_uiActivePrimitiveCount, 2u);
    EXPECT_EQ(set->m_uiStripCount, 1u);
    // The set borrows the data's own index array instead of holding a copy, so the pointer is good
    // only as long as the data keeps that array.
    EXPECT_EQ(set->m_pusIndices, data->GetTriList());
    EXPECT_EQ(set->m_pusStripLengths, nullptr);
    // XYZ 0x002, NORMAL 0x010, DIFFUSE 0x040 and TEX1 0x100 add up to 0x152.
    EXPECT_EQ(set->m_uiFVF, 0x152u);
    ASSERT_TRUE(set->HasAllStreams());
    const std::vector<uint8_t> bytes = fakes::StreamBytes(set);
    // The helper shape puts vertex v at (v, 2v, 3v), so vertex 3 must read (3, 6, 9). The other
    // tests count on the same pattern.
    EXPECT_EQ(fakes::VertexPoint(bytes, kStride, 3), fakes::P(3.0f, 6.0f, 9.0f));
    // Colours are stored as a D3DCOLOR, alpha in the top byte, then red, green and blue: FF, FF,
    // 80, 00.
    EXPECT_EQ(fakes::VertexWord(bytes, kStride, 2, kColour), 0xFFFF8000u);
    EXPECT_EQ(set->m_uiIndexCount, 6u);
    EXPECT_EQ(fakes::IndexBufferContents(set), (std::vector<uint16_t>{0, 1, 2, 1, 2, 3}));
    EXPECT_EQ(data->GetDirtyFlags(), NiGeometryData::STATIC);  // change bits gone, consistency kept
}

TEST_F(Packing, StaticDataIsPackedOnlyOnceUnlessForced)
{
    NiPointer<NiTriShapeData> data = fakes::PackingShape();
    NiDX9GeometryBufferSet* set = Prepare(data);
    ASSERT_TRUE(Pack(data));
    data->GetVertices()[0] = NiPoint3(7.0f, 7.0f, 7.0f);
    // Every change bit is set, so nothing but the static rule can hold back the next pack.
    data->MarkAsChanged(NiGeometryData::DIRTY_MASK);
    Log().Clear();

    EXPECT_TRUE(Pack(data));
    EXPECT_EQ(fakes::VertexPoint(fakes::StreamBytes(set), kStride, 0), fakes::P(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Log().Count("CreateIndexBuffer"), 0u);
    // A skipped pack leaves the change bits standing; clearing them would claim that the new
    // vertex had reached the buffer.
    EXPECT_EQ(data->GetDirtyFlags() & NiGeometryData::DIRTY_MASK, NiGeometryData::DIRTY_MASK);

    EXPECT_TRUE(Pack(data, nullptr, true));
    EXPECT_EQ(fakes::VertexPoint(fakes::StreamBytes(set), kStride, 0), fakes::P(7.0f, 7.0f, 7.0f));
    EXPECT_EQ(Log().Count("CreateIndexBuffer"), 0u);  // the index buffer still fits
}

TEST_F(Packing, MutableDataRepacksOnlyWhatItsChangeBitsName)
{
    NiPointer<NiTriShapeData> data = fakes::PackingShape(4, NiGeometryData::MUTABLE);
    NiDX9GeometryBufferSet* set = Prepare(data);
    ASSERT_TRUE(Pack(data));
    // Kept to show that a partial repack writes into the existing buffer and does not replace it.
    IDirect3DVertexBuffer9* vb = set->GetStreamRecord(0)->m_pkVB;

    // Positions and colours change, only colours are named.
    data->GetVertices()[1] = NiPoint3(5.0f, 5.0f, 5.0f);
    data->GetColors()[1] = NiColorA{0.0f, 0.0f, 1.0f, 1.0f};
    data->MarkAsChanged(NiGeometryData::COLOR_MASK);
    ASSERT_TRUE(Pack(data));
    std::vector<uint8_t> bytes = fakes::StreamBytes(set);
    EXPECT_EQ(fakes::VertexWord(bytes, kStride, 1, kColour), 0xFF0000FFu);
    // The array already holds (5, 5, 5) here, but the stream keeps the old position: the change
    // bits select single components inside a vertex, not whole vertices.
    EXPECT_EQ(fakes::VertexPoint(bytes, kStride, 1), fakes::P(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(set->GetStreamRecord(0)->m_pkVB, vb);  // the stream is kept

    // Nothing named: nothing written.
    ASSERT_TRUE(Pack(data));
    EXPECT_EQ(fakes::VertexPoint(fakes::StreamBytes(set), kStride, 1), fakes::P(1.0f, 2.0f, 3.0f));

    // Index data is written only when named.
    data->GetTriList()[5] = 0;
    ASSERT_TRUE(Pack(data));
    EXPECT_EQ(fakes::IndexBufferContents(set)[5], 3u);
    data->MarkAsChanged(NiGeometryData::TRIANGLE_INDEX_MASK);
    ASSERT_TRUE(Pack(data));
    EXPECT_EQ(fakes::IndexBufferContents(set)[5], 0u);
    EXPECT_EQ(fakes::VertexPoint(fakes::StreamBytes(set), kStride, 1), fakes::P(1.0f, 2.0f, 3.0f));

    // The position edited at the start of the test is still waiting in the array; naming the
    // vertices at last brings it into the stream.
    data->MarkAsChanged(NiGeometryData::VERTEX_MASK);
    ASSERT_TRUE(Pack(data));
    EXPECT_EQ(fakes::VertexPoint(fakes::StreamBytes(set), kStride, 1), fakes::P(5.0f, 5.0f, 5.0f));
}

TEST_F(Packing, VolatileDataIsRepackedInFullEveryTime)
{
    NiPointer<NiTriShapeData> data = fakes::PackingShape(3, NiGeometryData::VOLATILE);
    NiDX9GeometryBufferSet* set = Prepare(data, m_renderer->GetVolatileGroup());
    ASSERT_TRUE(Pack(data));
    data->GetVertices()[2] = NiPoint3(-1.0f, -1.0f, -1.0f);
    data->GetColors()[2] = NiColorA{0.0f, 1.0f, 0.0f, 1.0f};
    // Checks that no change bit is set, so the repack below can come only from the data being
    // volatile.
    ASSERT_EQ(data->GetDirtyFlags() & NiGeometryData::DIRTY_MASK, 0u);
    ASSERT_TRUE(Pack(data));
    const std::vector<uint8_t> bytes = fakes::StreamBytes(set);
    EXPECT_EQ(fakes::VertexPoint(bytes, kStride, 2), fakes::P(-1.0f, -1.0f, -1.0f));
    EXPECT_EQ(fakes::VertexWord(bytes, kStride, 2, kColour), 0xFF00FF00u);
    EXPECT_EQ(data->GetConsistency(), NiGeometryData::VOLATILE);
}

// Colours from a scene file are not trusted: a NaN channel (a damaged file)
// packs as 0, channels past 0..1 are clamped.
TEST_F(Packing, NaNAndOutOfRangeColourChannelsPackClamped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Channels are listed red, green, blue, alpha but packed alpha first. In the second case the
    // NaN green and alpha become 00 and the ones FF, giving 0x00FF00FF. In the last, 0.5 gives 80
    // and 0.25 gives 40, one more than cutting 127.5 and 63.75 down would give.
    const struct {
        NiColorA colour;
        uint32_t packed;
    } cases[] = {
        {{nan, 0.0f, 0.0f, 1.0f}, 0xFF000000u}, {{1.0f, -nan, 1.0f, nan}, 0x00FF00FFu},
        {{inf, -inf, 2.0f, -1.0f}, 0x00FF00FFu}, {{0.5f, 0.25f, 1e30f, 1.0f}, 0xFF8040FFu},
    };
    // Volatile data lets every pass of the loop repack the changed colour without marking it.
    NiPointer<NiTriShapeData> data = fakes::PackingShape(3, NiGeometryData::VOLATILE);
    NiDX9GeometryBufferSet* set = Prepare(data, m_renderer->GetVolatileGroup());
    for (const auto& c : cases) {
        // The conversion is checked by itself and again through a full pack, so a packing path
        // that converted colours in its own way would show up.
        EXPECT_EQ(NiDX9VertexPacker::PackColor(c.colour), c.packed);
        data->GetColors()[1] = c.colour;
        ASSERT_TRUE(Pack(data));
        EXPECT_EQ(fakes::VertexWord(fakes::StreamBytes(set), kStride, 1, kColour), c.packed);
    }
}

TEST_F(Packing, SoftwareSkinnedDataIsDeformedOncePerPackerFrame)
{
    NiPointer<NiTriShapeData> data = fakes::PackingShape(3, NiGeometryData::MUTABLE);
    fakes::PackingSkin skin(3);
    NiDX9GeometryBufferSet* set = Prepare(data);
    NiDX9VertexPacker* packer = m_renderer->GetVertexPacker();

    // Moving the bone by 10 shifts x alone: vertex 1 goes from (1, 2, 3) to (11, 2, 3).
    skin.MoveBone(10.0f);
    ASSERT_TRUE(Pack(data, skin.skin));
    // The skin instance carries the number of the frame it was last deformed in. While that equals
    // the packer's frame number, the deformation is not repeated.
    EXPECT_EQ(uint32_t(skin.skin->GetFrameStamp()), packer->GetFrameNumber());
    EXPECT_EQ(fakes::VertexPoint(fakes::StreamBytes(set), kStride, 1), fakes::P(11.0f, 2.0f, 3.0f));

    // Drawn again in the same frame: the bones moved, the vertices stay.
    skin.MoveBone(20.0f);
    ASSERT_TRUE(Pack(data, skin.skin));
    EXPECT_EQ(fakes::VertexPoint(fakes::StreamBytes(set), kStride, 1), fakes::P(11.0f, 2.0f, 3.0f));

    packer->AdvanceFrame();
    ASSERT_TRUE(Pack(data, skin.skin));
    // The result is 1 + 20 = 21, not 11 + 20 = 31: each deformation starts from the undeformed
    // positions, so offsets do not pile up over the frames.
    EXPECT_EQ(fakes::VertexPoint(fakes::StreamBytes(set), kStride, 1), fakes::P(21.0f, 2.0f, 3.0f));
}

TEST_F(Packing, StripsTakeTheirLengthsAndActiveTrianglesPlusTwoPerStrip)
{
    NiPointer<NiTriStripsData> data = fakes::PackingStrips();
    NiDX9GeometryBufferSet* set = Prepare(data);
    ASSERT_TRUE(Pack(data));
    EXPECT_EQ(set->m_eType, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(set->m_uiStripCount, 2u);
    EXPECT_EQ(set->m_pusStripLengths, data->GetStripLengths());
    // A strip of n indices makes n - 2 triangles, so two strips with 7 indices together hold 7 - 2
    // x 2 = 3. The index count is found the other way round, 3 + 2 x 2 = 7.
    EXPECT_EQ(set->m_uiPrimitiveCount, 3u);
    EXPECT_EQ(set->m_uiIndexCount, 7u);
    EXPECT_EQ(fakes::IndexBufferContents(set), (std::vector<uint16_t>{0, 1, 2, 3, 3, 4, 5}));
    EXPECT_EQ(set->m_uiFlags & 0x3F800000u, 0u);  // no normals, no texture sets
}

TEST_F(Packing, ActiveCountsPastTheArraysAreNotTrusted)
{
    auto* p = new NiPoint3[3]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    NiPointer<NiTriShapeDynamicData> data =
        new NiTriShapeDynamicData(3, p, nullptr, nullptr, nullptr, 0, 0, 1, new uint16_t[3]{0, 1, 2}, 3, 1);
    data->SetConsistency(NiGeometryData::MUTABLE);
    NiDX9GeometryBufferSet* set = Prepare(data);

    // More active triangles than there are: the copy stops at the list's end.
    data->SetActiveTriangleCount(40);
    ASSERT_TRUE(Pack(data));
    EXPECT_EQ(set->m_uiIndexCount, 3u);
    EXPECT_EQ(set->m_uiActivePrimitiveCount, 1u);

    // More active vertices than there are: nothing is read past the arrays.
    data->SetActiveVertexCount(300);
    // The first pack cleared the change bits. Without a new one, mutable data would have no
    // vertices to write and the count of 300 would not be put to the test.
    data->MarkAsChanged(NiGeometryData::VERTEX_MASK);
    // Too many active vertices make the pack fail, whereas too many active triangles are cut down
    // to what the list holds.
    EXPECT_FALSE(Pack(data));
}

TEST_F(Packing, FailuresAreReported)
{
    NiPointer<NiTriShapeData> data = fakes::PackingShape();
    EXPECT_FALSE(m_renderer->PackGeometryData(nullptr, data, nullptr, nullptr, 0, false));
    NiDX9GeometryBufferSet loose;
    EXPECT_FALSE(m_renderer->PackGeometryData(&loose, nullptr, nullptr, nullptr, 0, false));
    EXPECT_FALSE(m_renderer->PackGeometryData(&loose, data, nullptr, nullptr, 0, false));  // no group to ask

    // The set is prepared before any fault is armed, so the buffer creation that fails belongs to
    // Pack, which has to report it.
    Prepare(data);
    Faults faults;
    faults.failingResources = {D3DRTYPE_VERTEXBUFFER};
    m_rec->SetFaults(faults);
    EXPECT_FALSE(Pack(data));
    // This replaces the earlier list, so vertex buffers can be created again and the failure moves
    // on to the index buffer.
    faults.failingResources = {D3DRTYPE_INDEXBUFFER};
    m_rec->SetFaults(faults);
    EXPECT_FALSE(Pack(data));
    m_rec->SetFaults({});
    // Forcing makes the pack run in full whatever the failed attempts left behind in the static
    // set.
    EXPECT_TRUE(Pack(data, nullptr, true));
}

TEST_F(Packing, SkinPartitionsTakeTheirOwnCountsAndLeaveTheChangeBits)
{
    NiPointer<NiTriShapeData> data = fakes::PackingShape(4, NiGeometryData::STATIC);
    NiSkinPartition::Partition partition;
    partition.m_usVertices = 3;
    partition.m_usTriangles = 1;
    partition.m_usBones = 1;
    partition.m_usBonesPerVertex = 1;
    partition.m_pusBones = new uint16_t[1]{0};
    partition.m_pfWeights = new float[3]{1.0f, 1.0f, 1.0f};
    // Triangle indices count within the partition and this map leads back to the mesh: triangle 0,
    // 1, 2 uses mesh vertices 3, 2 and 1.
    partition.m_pusVertexMap = new uint16_t[3]{3, 2, 1};
    partition.m_pusTriList = new uint16_t[3]{0, 1, 2};
    m_renderer->GetStaticGroup()->PrepareGeometry(data, nullptr, &partition, 0);
    NiDX9GeometryBufferSet* set = fakes::SetOf(partition.m_pvRendererData);
    ASSERT_NE(set, nullptr);

    ASSERT_TRUE(m_renderer->PackSkinPartitionData(set, data, nullptr, &partition, nullptr, 0, false));
    EXPECT_EQ(set->m_uiVertexCount, 3u);
    EXPECT_EQ(set->m_uiActiveVertexCount, 3u);
    EXPECT_EQ(set->m_uiPrimitiveCount, 1u);
    EXPECT_EQ(set->m_uiStripCount, 1u);  // a partition without strips counts one
    EXPECT_EQ(set->m_uiIndexCount, 3u);
    // XYZB3 0x00A takes the place of XYZ 0x002 in 0x152, which gives 0x15A. Its three extra floats
    // lengthen the vertex from 36 to 48 bytes, the stride used below.
    EXPECT_EQ(set->m_uiFVF, 0x15Au);  // position with weights
    // Partition vertex 0 is mesh vertex 3; one weight slot follows it.
    EXPECT_EQ(fakes::VertexPoint(fakes::StreamBytes(set), 48, 0), fakes::P(3.0f, 6.0f, 9.0f));
    // Partitions of one mesh share its data, so clearing the bits after packing one would hide the
    // change from the rest.
    EXPECT_EQ(data->GetDirtyFlags() & NiGeometryData::DIRTY_MASK, NiGeometryData::DIRTY_MASK);

    // Static: once its streams exist it is not packed again.
    data->GetVertices()[3] = NiPoint3(0.0f, 0.0f, 0.0f);
    ASSERT_TRUE(m_renderer->PackSkinPartitionData(set, data, nullptr, &partition, nullptr, 0, false));
    EXPECT_EQ(fakes::VertexPoint(fakes::StreamBytes(set), 48, 0), fakes::P(3.0f, 6.0f, 9.0f));
    // The partition is a local variable, so its set goes back to the group while the partition
    // still exists.
    m_renderer->GetStaticGroup()->RemoveSkinPartition(&partition);
}

}  // namespace

namespace {

// A device declaration is packed by the fixed layouts, which fill one
// stream: a declaration over two streams cannot be packed.
TEST_F(Packing, ADeclarationOverTwoStreamsCannotBePacked)
{
    IDirect3DDevice9* device = m_renderer->GetD3DDevice();
    const D3DVERTEXELEMENT9 one[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
    const D3DVERTEXELEMENT9 two[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                     {1, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
                                     D3DDECL_END()};
    IDirect3DVertexDeclaration9* single = nullptr;
    IDirect3DVertexDeclaration9* split = nullptr;
    ASSERT_TRUE(SUCCEEDED(device->CreateVertexDeclaration(one, &single)));
    ASSERT_TRUE(SUCCEEDED(device->CreateVertexDeclaration(two, &split)));

    NiPointer<NiTriShapeData> data = fakes::PackingShape(3, NiGeometryData::MUTABLE);
    NiDX9GeometryBufferSet* set = Prepare(data);
    // A declaration of position alone is enough to pack: the layout need not use every array the
    // data has.
    EXPECT_TRUE(m_renderer->PackGeometryData(set, data, nullptr, single, 0, false));
    EXPECT_EQ(set->GetStreamCount(), 1u);
    EXPECT_FALSE(m_renderer->PackGeometryData(set, data, nullptr, split, 0, false));
    // The failed call has already reshaped the set to the two streams of the declaration, so a
    // failure does not leave the set as it was.
    EXPECT_EQ(set->GetStreamCount(), 2u);
    // Back to one stream: everything is written anew.
    EXPECT_TRUE(m_renderer->PackGeometryData(set, data, nullptr, nullptr, 0, false));
    EXPECT_EQ(fakes::VertexPoint(fakes::StreamBytes(set), kStride, 2), fakes::P(2.0f, 4.0f, 6.0f));
    single->Release();
    split->Release();
}

}  // namespace
