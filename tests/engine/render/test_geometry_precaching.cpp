// Precaching: what is queued, what the next frame packs from the queue and
// which arrays static data then drops, and how destroying queued data or
// partitions takes their records out first.
#include <gtest/gtest.h>

#include "NiDX9GeometryGroupManager.h"
#include "NiDX9VertexPacker.h"
#include "NiLines.h"
#include "NiScreenPolygon.h"
#include "PackingTestSupport.h"
#include "RendererTestSupport.h"

using namespace platform::d3d9;

namespace {

// The strides and offsets here are in bytes: 12 + 12 + 4 + 8 = 36, with the colour after position
// and normal at 24.
constexpr uint32_t kStride = 36;  // position, normal, colour, one texture set
constexpr uint32_t kColour = 24;

// Each test calls MakeRenderer itself, since some need a device with other capabilities and those
// have to be settled before the renderer exists.
class Precaching : public fakes::RendererTest {
protected:
    void SetUp() override { RendererTest::SetUp(); }
    void MakeRenderer(RecordingConfig config = {})
    {
        // The configuration goes in first because the renderer is created on the device it
        // describes; whether skinning runs in hardware depends on it.
        Install(std::move(config));
        ASSERT_NE(Make(fakes::FullScreenParams(640, 480)), nullptr) << LastError();
    }
    bool Precache(NiGeometry* geometry) { return m_renderer->PrecacheGeometry(geometry, 0, nullptr, false, false); }
    uint32_t Pending() { return m_renderer->GetPendingUpdateCount(); }
    // One empty frame is enough to work off the queue; no draw call is needed.
    void Frame()
    {
        m_renderer->BeginFrame();
        m_renderer->EndFrame();
    }
    // A shape sharing the data's set, skinned with one bone over every
    // vertex and partitioned for the device when asked.
    static NiTriShape* SkinnedShape(NiTriShapeData* data, fakes::PackingSkin& skin, bool partitioned)
    {
        auto* shape = new NiTriShape(data);
        if (partitioned) {
            auto* partition = new NiSkinPartition;
            // EXPECT is used because a fatal ASSERT returns without a value and so cannot stand in
            // a function that returns a pointer.
            EXPECT_TRUE(partition->BuildPartitions(data, skin.skin->GetSkinData(), 4, 4, false));
            skin.skin->SetSkinPartition(partition);
        }
        shape->SetSkinInstance(skin.skin);
        return shape;
    }
};

TEST_F(Precaching, AStaticShapeIsPackedWhenTheNextFrameBeginsAndKeepsOnlyWhatItsFlagsKeep)
{
    MakeRenderer();
    NiPointer<NiTriShapeData> data = fakes::PackingShape(4);
    // Positions and indices are to survive packing. Normals, colours and texture coordinates are
    // not named, so they are the ones expected to go.
    data->SetKeepFlags(NiGeometryData::KEEP_XYZ | NiGeometryData::KEEP_INDICES);
    NiPointer<NiTriShape> shape = new NiTriShape(data);

    ASSERT_TRUE(Precache(shape));
    EXPECT_EQ(Pending(), 1u);
    NiDX9GeometryBufferSet* set = fakes::SetOf(data->GetRendererData());
    ASSERT_NE(set, nullptr);
    ASSERT_TRUE(set->HasAllStreams());
    // Precaching creates the streams at once but writes no vertices yet, so vertex 3 still reads
    // zero instead of (3, 6, 9).
    EXPECT_EQ(fakes::VertexPoint(fakes::StreamBytes(set), kStride, 3), fakes::P(0.0f, 0.0f, 0.0f));
    EXPECT_NE(data->GetColors(), nullptr);  // nothing dropped before packing

    Frame();
    EXPECT_EQ(Pending(), 0u);
    const std::vector<uint8_t> bytes = fakes::StreamBytes(set);
    EXPECT_EQ(fakes::VertexPoint(bytes, kStride, 3), fakes::P(3.0f, 6.0f, 9.0f));
    EXPECT_EQ(fakes::VertexWord(bytes, kStride, 3, kColour), 0xFFFF8000u);
    EXPECT_EQ(fakes::IndexBufferContents(set), (std::vector<uint16_t>{0, 1, 2, 1, 2, 3}));
    EXPECT_NE(data->GetVertices(), nullptr);
    EXPECT_NE(data->GetTriList(), nullptr);
    EXPECT_EQ(data->GetNormals(), nullptr);
    EXPECT_EQ(data->GetColors(), nullptr);
    EXPECT_EQ(data->GetTextures(), nullptr);
    // The counts outlive the arrays they describe, so a count above zero does not mean that its
    // array is still there.
    EXPECT_EQ(data->GetVertexCount(), 4u);
    EXPECT_EQ(data->GetTextureSets(), 1u);
    EXPECT_EQ(data->GetDirtyFlags(), NiGeometryData::STATIC);

    // Not packed again: neither by its draws nor by precaching it anew.
    data->GetVertices()[3] = NiPoint3(-5.0f, -5.0f, -5.0f);
    // Even with every change bit set, neither a draw nor a second precache may repack. Most arrays
    // are gone by now, so there would be nothing to fill the normals, colours and texture
    // coordinates from.
    data->MarkAsChanged(NiGeometryData::DIRTY_MASK);
    EXPECT_TRUE(m_renderer->PackGeometryData(set, data, nullptr, nullptr, 0, false));
    // Precaching a shape that is already packed reports success and leaves the queue empty.
    EXPECT_TRUE(Precache(shape));
    EXPECT_EQ(Pending(), 0u);
    Frame();
    EXPECT_EQ(fakes::VertexPoint(fakes::StreamBytes(set), kStride, 3), fakes::P(3.0f, 6.0f, 9.0f));
}

TEST_F(Precaching, IndexDataGoesUnlessKeptButTheCountsAndStripLengthsStay)
{
    MakeRenderer();
    NiPointer<NiTriShapeData> shapeData = fakes::PackingShape(4);
    NiPointer<NiTriStripsData> stripData = fakes::PackingStrips();
    NiPointer<NiTriShape> shape = new NiTriShape(shapeData);
    NiPointer<NiTriStrips> strips = new NiTriStrips(stripData);
    ASSERT_TRUE(Precache(shape));
    ASSERT_TRUE(Precache(strips));
    EXPECT_EQ(Pending(), 2u);
    Frame();

    // No keep flags were set on this data, so the positions and the triangle list both go after
    // packing.
    EXPECT_EQ(shapeData->GetVertices(), nullptr);
    EXPECT_EQ(shapeData->GetTriList(), nullptr);
    EXPECT_EQ(shapeData->GetTriangleCount(), 2u);
    // The set borrowed this array from the data, so its pointer has to be cleared when the array
    // is freed or it would dangle.
    EXPECT_EQ(fakes::SetOf(shapeData->GetRendererData())->m_pusIndices, nullptr);
    EXPECT_EQ(stripData->GetStripLists(), nullptr);
    // The lengths stay because the set still points at them, and they are what divides the one
    // index buffer into its strips.
    ASSERT_NE(stripData->GetStripLengths(), nullptr);
    EXPECT_EQ(stripData->GetStripCount(), 2u);
    NiDX9GeometryBufferSet* set = fakes::SetOf(stripData->GetRendererData());
    EXPECT_EQ(set->m_pusStripLengths, stripData->GetStripLengths());
    EXPECT_EQ(fakes::IndexBufferContents(set), (std::vector<uint16_t>{0, 1, 2, 3, 3, 4, 5}));
    EXPECT_EQ(fakes::VertexPoint(fakes::StreamBytes(set), 20, 5), fakes::P(5.0f, 0.0f, 0.0f));
}

TEST_F(Precaching, AShapeDrawnWithoutPrecachingKeepsItsArrays)
{
    MakeRenderer();
    NiPointer<NiTriShapeData> data = fakes::PackingShape(4);
    // Prepares and packs as a draw does, without the queue. Dropping arrays belongs to the queued
    // path, so all five must still be there after the frame.
    m_renderer->GetGeometryGroupManager()->PrepareGeometry(m_renderer->GetStaticGroup(), data, nullptr, 0);
    ASSERT_TRUE(m_renderer->PackGeometryData(fakes::SetOf(data->GetRendererData()), data, nullptr, nullptr, 0, false));
    Frame();
    EXPECT_NE(data->GetVertices(), nullptr);
    EXPECT_NE(data->GetNormals(), nullptr);
    EXPECT_NE(data->GetColors(), nullptr);
    EXPECT_NE(data->GetTextures(), nullptr);
    EXPECT_NE(data->GetTriList(), nullptr);
}

TEST_F(Precaching, VolatileDataAndUnskinnableShapesQueueNothingAndBecomeVolatile)
{
    MakeRenderer();  // no vertex blending on the device
    NiPointer<NiTriShape> moving = new NiTriShape(fakes::PackingShape(3, NiGeometryData::VOLATILE));
    EXPECT_TRUE(Precache(moving));
    // Success here means that nothing had to be done: no set was made, and volatile data is packed
    // when it is drawn.
    EXPECT_EQ(moving->GetModelData()->GetRendererData(), nullptr);

    fakes::PackingSkin skin(3);
    NiPointer<NiTriShape> skinned = SkinnedShape(fakes::PackingShape(3), skin, true);
    EXPECT_TRUE(Precache(skinned));
    // Without hardware skinning the vertices are deformed on the processor as the bones move, so
    // the shape is switched from static to volatile.
    EXPECT_EQ(skinned->GetConsistency(), NiGeometryData::VOLATILE);
    EXPECT_EQ(Pending(), 0u);
    Frame();
    // Software skinning reads the source positions again for each deformation, so they must not be
    // dropped.
    EXPECT_NE(skinned->GetModelData()->GetVertices(), nullptr);
}

TEST_F(Precaching, OnlyTriangleGeometryIsPrecached)
{
    MakeRenderer();
    auto* p = new NiPoint3[2]{{0, 0, 0}, {1, 1, 1}};
    NiPointer<NiLines> lines = new NiLines(2, p, nullptr, nullptr, 0, 0, new uint8_t[2]{1, 0});
    EXPECT_FALSE(Precache(lines));
    // A null geometry is refused in the same way as lines, and neither leaves a record in the
    // queue.
    EXPECT_FALSE(Precache(nullptr));
    EXPECT_EQ(Pending(), 0u);
}

TEST_F(Precaching, DestroyingQueuedDataTakesItsRecordsOut)
{
    MakeRenderer();
    NiPointer<NiTriShape> kept = new NiTriShape(fakes::PackingShape(3));
    NiPointer<NiTriShape> dropped = new NiTriShape(fakes::PackingShape(5));
    ASSERT_TRUE(Precache(kept));
    ASSERT_TRUE(Precache(dropped));
    ASSERT_EQ(Pending(), 2u);
    // Releasing the shape destroys its data, and that takes the record out of the queue before the
    // next frame could pack from freed memory.
    dropped = nullptr;  // the data goes with its only shape
    EXPECT_EQ(Pending(), 1u);
    Frame();  // packs only what is left (the address checker sees any freed data read)
    EXPECT_EQ(Pending(), 0u);
    EXPECT_EQ(kept->GetModelData()->GetVertices(), nullptr);

    // The purge itself, with the data alive.
    NiPointer<NiTriShape> purged = new NiTriShape(fakes::PackingShape(3));
    ASSERT_TRUE(Precache(purged));
    // Purging drops the queued record and the set together but leaves the arrays alone. They were
    // never packed, so the data can still be prepared afresh.
    m_renderer->PurgeGeometryData(purged->GetModelData());
    EXPECT_EQ(Pending(), 0u);
    EXPECT_EQ(purged->GetModelData()->GetRendererData(), nullptr);
    Frame();
    EXPECT_NE(purged->GetModelData()->GetVertices(), nullptr);
}

TEST_F(Precaching, ArraysThatGrewSincePrecachingGetANewStream)
{
    MakeRenderer();
    NiPointer<NiTriShapeData> data = fakes::PackingShape(3);
    NiPointer<NiTriShape> shape = new NiTriShape(data);
    ASSERT_TRUE(Precache(shape));
    // Holds 3 x 36 = 108 bytes, the stream size settled when the shape was precached.
    const uint32_t before = fakes::SetOf(data->GetRendererData())->GetStreamRecord(0)->m_uiSize;

    // Ten vertices now where the stream holds three.
    auto* p = new NiPoint3[10];
    for (int v = 0; v < 10; ++v)
        p[v] = NiPoint3(float(v), 1.0f, 1.0f);
    // The old arrays go and the vertex count rises to ten while the record is still queued. The
    // pack has to use the count as it is now, otherwise vertices 3 to 9 would not fit.
    data->ReplaceArrays(10, p, new NiPoint3[10], new NiColorA[10], new NiTexCoord[10], 1, 0);
    Frame();
    NiDX9GeometryBufferSet* set = fakes::SetOf(data->GetRendererData());
    EXPECT_EQ(before, 3 * kStride);
    // The stream grew from 108 to 10 x 36 = 360 bytes, and vertex 9, read below, lies in the new
    // part.
    EXPECT_EQ(set->GetStreamRecord(0)->m_uiSize, 10 * kStride);
    EXPECT_EQ(fakes::VertexPoint(fakes::StreamBytes(set), kStride, 9), fakes::P(9.0f, 1.0f, 1.0f));
}

TEST_F(Precaching, IndexDataReplacedSincePrecachingIsTakenAsItIsNow)
{
    MakeRenderer();
    NiPointer<NiTriStripsData> data = fakes::PackingStrips();
    NiPointer<NiTriStrips> strips = new NiTriStrips(data);
    ASSERT_TRUE(Precache(strips));
    // One strip of five now; the old arrays are freed.
    data->SetStripData(1, new uint16_t[1]{5}, new uint16_t[5]{5, 4, 3, 2, 1});
    Frame();
    NiDX9GeometryBufferSet* set = fakes::SetOf(data->GetRendererData());
    EXPECT_EQ(set->m_uiStripCount, 1u);
    EXPECT_EQ(set->m_pusStripLengths, data->GetStripLengths());
    EXPECT_EQ(fakes::IndexBufferContents(set), (std::vector<uint16_t>{5, 4, 3, 2, 1}));
}

TEST_F(Precaching, HardwareSkinnedShapesQueueTheirPartitionsAndDropTheirWeights)
{
    RecordingConfig rich;
    // This profile is what gives the device hardware skinning; the default one sends the same kind
    // of shape down the volatile path.
    rich.profile = RichProfile();
    MakeRenderer(rich);
    ASSERT_TRUE(m_renderer->GetFlags() & NI_RENDERER_HW_SKINNING);
    NiPointer<NiTriShapeData> data = fakes::PackingShape(4);
    fakes::PackingSkin skin(4);
    NiPointer<NiTriShape> shape = SkinnedShape(data, skin, true);

    ASSERT_TRUE(Precache(shape));
    EXPECT_EQ(data->GetConsistency(), NiGeometryData::STATIC);
    EXPECT_EQ(data->GetRendererData(), nullptr);  // the partitions hold the sets
    NiSkinPartition::Partition& partition = skin.skin->GetSkinPartition()->GetPartitions()[0];
    NiDX9GeometryBufferSet* set = fakes::SetOf(partition.m_pvRendererData);
    ASSERT_NE(set, nullptr);
    // There is one record for each partition, and this small mesh with its single bone makes one.
    EXPECT_EQ(Pending(), 1u);

    Frame();
    EXPECT_EQ(Pending(), 0u);
    // Position, three weights, normal, colour, one texture set.
    EXPECT_EQ(set->m_uiFVF, 0x15Au);
    const uint32_t v = 2;
    // Partition vertex 2 comes from mesh vertex m, found through the map, so it must read (m, 2m,
    // 3m). The position is written undeformed because the device applies the bones.
    EXPECT_EQ(fakes::VertexPoint(fakes::StreamBytes(set), 48, v),
              fakes::P(float(partition.m_pusVertexMap[v]), float(2 * partition.m_pusVertexMap[v]),
                       float(3 * partition.m_pusVertexMap[v])));
    EXPECT_EQ(fakes::IndexBufferContents(set).size(), partition.GetTriangleEntries());
    // The weights are part of the packed vertices now, so the per-bone copy in the skin data is
    // dropped along with the mesh arrays.
    EXPECT_EQ(skin.skin->GetSkinData()->GetBoneData()[0].m_pkBoneVertData, nullptr);
    EXPECT_EQ(data->GetVertices(), nullptr);
}

TEST_F(Precaching, DestroyingAQueuedPartitionTakesItsRecordsOut)
{
    RecordingConfig rich;
    rich.profile = RichProfile();
    MakeRenderer(rich);
    NiPointer<NiTriShapeData> data = fakes::PackingShape(4);
    {
        fakes::PackingSkin skin(4);
        // Locals are destroyed in reverse order, so the shape lets go before the skin does.
        NiPointer<NiTriShape> shape = SkinnedShape(data, skin, true);
        ASSERT_TRUE(Precache(shape));
        ASSERT_EQ(Pending(), 1u);
    }  // shape, skin instance and partition go; the data stays
    EXPECT_EQ(Pending(), 0u);
    Frame();
    // The record left the queue unpacked, so the data has lost none of its arrays.
    EXPECT_NE(data->GetVertices(), nullptr);
}

}  // namespace

namespace {

// The records of a hardware-skinned shape name its data, its partition and
// its skin instance; each can go before the others.
TEST_F(Precaching, QueuedPartitionsNeverReachADataOrSkinThatWent)
{
    RecordingConfig rich;
    rich.profile = RichProfile();
    MakeRenderer(rich);

    // The data goes with its shape; skin and partition stay.
    fakes::PackingSkin kept(4);
    NiPointer<NiTriShape> shape = SkinnedShape(fakes::PackingShape(4), kept, true);
    ASSERT_TRUE(Precache(shape));
    ASSERT_EQ(Pending(), 1u);
    // The shape held the last reference to its data. The record goes with the data, although the
    // partition it was queued for is still alive.
    shape = nullptr;
    EXPECT_EQ(Pending(), 0u);
    Frame();

    // The skin instance goes; its partition lives on elsewhere and is still
    // packed, without the instance.
    NiPointer<NiSkinPartition> partition;
    NiPointer<NiTriShapeData> data = fakes::PackingShape(4);
    {
        fakes::PackingSkin gone(4);
        NiPointer<NiTriShape> skinned = SkinnedShape(data, gone, true);
        // This reference keeps the partition alive past the end of the block, where the skin
        // instance goes.
        partition = gone.skin->GetSkinPartition();
        ASSERT_TRUE(Precache(skinned));
    }
    // Unlike the loss of the data, the loss of the skin instance leaves the record in place:
    // packing needs the mesh arrays and the partition, not the instance.
    EXPECT_EQ(Pending(), 1u);
    Frame();
    EXPECT_EQ(Pending(), 0u);
    NiDX9GeometryBufferSet* set = fakes::SetOf(partition->GetPartitions()[0].m_pvRendererData);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(fakes::IndexBufferContents(set).size(), partition->GetPartitions()[0].GetTriangleEntries());
    // The partition still holds its set, so purging hands it back and clears the pointer before
    // the partition itself is released.
    m_renderer->PurgeSkinPartitionRendererData(partition);
    EXPECT_EQ(partition->GetPartitions()[0].m_pvRendererData, nullptr);
}

}  // namespace

namespace {

TEST_F(Precaching, ScreenObjectPurgesGiveTheirSetsBack)
{
    MakeRenderer();
    NiDX9GeometryGroup* group = m_renderer->GetStaticGroup();
    // The static group may already be in use by the renderer, so the test compares with this
    // starting count and does not assume zero.
    const uint32_t before = group->GetUseCount();
    const NiPoint3 corners[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    NiPointer<NiScreenPolygon> polygon = new NiScreenPolygon(3, corners, nullptr, nullptr);
    NiPointer<NiScreenTexture> texture = new NiScreenTexture;
    ASSERT_TRUE(m_renderer->GetGeometryGroupManager()->AddScreenPolygon(group, polygon, 0));
    ASSERT_TRUE(m_renderer->GetGeometryGroupManager()->AddScreenTexture(group, texture, 0));
    EXPECT_EQ(group->GetUseCount(), before + 2);

    m_renderer->PurgeScreenPolygonRendererData(polygon);
    m_renderer->PurgeScreenTextureRendererData(texture);
    EXPECT_EQ(polygon->GetRendererData(), nullptr);
    EXPECT_EQ(texture->GetRendererData(), nullptr);
    // Both sets are back with the group. A purge that cleared the pointers alone would pass the
    // two checks above but leave the count too high.
    EXPECT_EQ(group->GetUseCount(), before);
    m_renderer->PurgeScreenPolygonRendererData(polygon);  // nothing left: nothing done
    m_renderer->PurgeScreenTextureRendererData(nullptr);
}

}  // namespace
