// Buffer sets and the three geometry-group kinds: chunk pools with their
// sorted free list, dedicated buffers and the volatile rings.
#include <memory>

#include "DX9DeviceFixture.h"
#include "NiDX9ChunkedGeometryGroup.h"
#include "NiDX9VolatileGeometryGroup.h"
#include "NiScreenPolygon.h"
#include "NiTriShapeData.h"

using namespace platform::d3d9;

namespace {

// Sets up buffer sets by hand, without a renderer or packed geometry, so that tests can drive a
// group's CreateStream and ReleaseStream directly. MakeSet stores a plain pointer to the group, so
// a test declares the group first: locals are destroyed in reverse order and the sets go before
// it.
class GeometryGroups : public DX9DeviceTest {
protected:
    // A set of one stream attached to the group by hand.
    std::unique_ptr<NiDX9GeometryBufferSet> MakeSet(NiDX9GeometryGroup& group, uint32_t fvf, uint32_t stride,
                                                    uint32_t vertices, uint32_t streams = 1)
    {
        auto set = std::make_unique<NiDX9GeometryBufferSet>();
        set->m_pkGroup = &group;
        set->m_uiFVF = fvf;
        set->m_uiVertexCount = vertices;
        set->SetStreamCount(streams);
        for (uint32_t i = 0; i < streams; ++i)
            set->m_kStrides[i] = stride;
        return set;
    }
    // Asks the group for a stream and stores the answer in the set, null included. After a refusal
    // the set has therefore lost the record it held; a test that wants to keep it calls
    // CreateStream itself.
    NiDX9StreamRecord* Stream(NiDX9GeometryGroup& group, NiDX9GeometryBufferSet& set, uint32_t i = 0)
    {
        NiDX9StreamRecord* r = group.CreateStream(&set, i);
        set.m_kRecords[i] = r;
        return r;
    }
};

// Builds a single triangle with optional normals and texture sets. The coordinates of all sets
// share one array of 3 * sets entries, and what is absent is passed as null.
NiTriShapeData* MakeShape(bool normals, uint8_t sets)
{
    auto* p = new NiPoint3[3];
    auto* n = normals ? new NiPoint3[3] : nullptr;
    auto* t = sets ? new NiTexCoord[3 * sets] : nullptr;
    auto* tri = new uint16_t[3]{0, 1, 2};
    return new NiTriShapeData(3, p, n, nullptr, t, sets, 0, 1, tri);
}

}  // namespace

TEST_F(GeometryGroups, ChunkRegionsReleaseFromTheEndAndFreeTheChunkWithTheLast)
{
    NiDX9ChunkedGeometryGroup group;
    group.SetDevice(Dev());
    auto a = MakeSet(group, D3DFVF_XYZ, 12, 100);  // 1200 bytes each
    auto b = MakeSet(group, D3DFVF_XYZ, 12, 100);
    auto c = MakeSet(group, D3DFVF_XYZ, 12, 100);
    NiDX9StreamRecord* ra = Stream(group, *a);
    NiDX9StreamRecord* rb = Stream(group, *b);
    NiDX9StreamRecord* rc = Stream(group, *c);
    ASSERT_TRUE(ra && rb && rc);
    // One managed, write-only buffer of 65,536 bytes serves all three sets. The second region
    // starts at byte 1200, which at a stride of 12 is base vertex 100.
    EXPECT_EQ(Log().Count("CreateVertexBuffer(65536, 0x8, 0x2, 1)"), 1u);
    EXPECT_EQ(ra->m_pkVB, rc->m_pkVB);
    EXPECT_EQ(rb->m_uiOffset, 1200u);
    EXPECT_EQ(b->m_uiBaseVertexIndex, 100u);
    VertexChunkPool* pool = group.FindPool(D3DFVF_XYZ);
    ASSERT_NE(pool, nullptr);
    VertexChunk* chunk = pool->GetChunk(0);
    EXPECT_EQ(chunk->m_uiHighWaterMark, 3600u);

    group.ReleaseStream(b.get(), 0);  // the middle one
    // Releasing a region in the middle leaves a hole: its bytes count as unallocated, but the
    // high-water mark stays at 3600. Once the last region goes, the mark falls past the hole to
    // 1200.
    EXPECT_EQ(chunk->m_uiHighWaterMark, 3600u);
    EXPECT_EQ(chunk->m_uiUnallocatedBytes, 65536u - 2400u);
    group.ReleaseStream(c.get(), 0);  // the last one: down to a's end
    EXPECT_EQ(chunk->m_uiHighWaterMark, 1200u);
    EXPECT_EQ(chunk->m_uiFreeBytes, 65536u - 1200u);
    const uint32_t live = LiveObjectCount();
    group.ReleaseStream(a.get(), 0);
    EXPECT_EQ(pool->GetChunkCount(), 0u);
    EXPECT_EQ(LiveObjectCount(), live - 1);  // the chunk's buffer went with its last region
    EXPECT_TRUE(pool->GetFreeList().empty());
}

TEST_F(GeometryGroups, ChunkSizesFreeListAndForcedChunks)
{
    NiDX9ChunkedGeometryGroup group;
    group.SetDevice(Dev());
    // Above 65,536 bytes: a chunk of exactly the request.
    auto big = MakeSet(group, D3DFVF_XYZ, 12, 6000);
    ASSERT_NE(Stream(group, *big), nullptr);
    EXPECT_EQ(Log().Count("CreateVertexBuffer(72000,"), 1u);
    // Filled to within the keep threshold: the chunk leaves the free list.
    auto nearlyFull = MakeSet(group, 0, 16, 65536 / 16 - 4);  // 64 bytes left
    ASSERT_NE(Stream(group, *nearlyFull), nullptr);
    // A set without a vertex format code is pooled by its stride with the top bit set, here 16 |
    // 0x80000000. The same key is logged as the buffer's format, 0x80000010.
    VertexChunkPool* pool = group.FindPool(16 | 0x80000000u);
    ASSERT_NE(pool, nullptr);
    EXPECT_TRUE(pool->GetFreeList().empty());
    EXPECT_EQ(Log().Count("CreateVertexBuffer(65536, 0x8, 0x80000010, 1)"), 1u);
    // Free lists sort ascending; the first chunk with room is taken.
    auto half = MakeSet(group, 0, 16, 2048);  // 32 KB: a second chunk
    ASSERT_NE(Stream(group, *half), nullptr);
    auto small = MakeSet(group, 0, 16, 2);
    ASSERT_NE(Stream(group, *small), nullptr);
    EXPECT_EQ(small->m_kRecords[0]->m_pkOwner, half->m_kRecords[0]->m_pkOwner);
    // Two streams always get a chunk of their own.
    auto two = MakeSet(group, 0, 16, 2, 2);
    ASSERT_NE(Stream(group, *two, 0), nullptr);
    // One chunk is nearly full, one holds `half` and `small`, and one belongs to `two`. The
    // 72,000-byte chunk is in the pool of the other format and does not count here.
    EXPECT_EQ(pool->GetChunkCount(), 3u);
    EXPECT_EQ(two->m_uiBaseVertexIndex, 0u);
    // Software processing pools apart, with its usage.
    auto soft = MakeSet(group, D3DFVF_XYZ, 12, 2);
    soft->m_bSoftwareVP = true;
    ASSERT_NE(Stream(group, *soft), nullptr);
    EXPECT_NE(group.FindPool(D3DFVF_XYZ + 0x40000000u), nullptr);
    EXPECT_EQ(Log().Count("CreateVertexBuffer(65536, 0x18, 0x40000002, 1)"), 1u);
    for (auto* s : {big.get(), nearlyFull.get(), half.get(), small.get(), two.get(), soft.get()})
        s->ReleaseAll();
    EXPECT_EQ(pool->GetChunkCount(), 0u);
}

TEST_F(GeometryGroups, RefusedRequestsLeaveTheGroupAsItWas)
{
    NiDX9ChunkedGeometryGroup group;
    group.SetDevice(Dev());
    Faults f;
    f.failingResources = {D3DRTYPE_VERTEXBUFFER};
    SetFaults(f);
    auto set = MakeSet(group, D3DFVF_XYZ, 12, 10);
    EXPECT_EQ(Stream(group, *set), nullptr);
    EXPECT_EQ(group.FindPool(D3DFVF_XYZ), nullptr);
    SetFaults({});
    // Sizes past 32 bits are refused before the device is asked.
    auto huge = MakeSet(group, 0, 65536, 65537);
    EXPECT_EQ(Stream(group, *huge), nullptr);
    EXPECT_EQ(Log().Count("CreateVertexBuffer"), 1u);

    NiDX9VolatileGeometryGroup vol;
    vol.SetDevice(Dev());
    auto ring = MakeSet(vol, D3DFVF_XYZ, 12, 10);
    NiDX9StreamRecord* r = Stream(vol, *ring);
    ASSERT_NE(r, nullptr);
    IDirect3DVertexBuffer9* before = r->m_pkVB;
    SetFaults(f);
    ring->m_uiVertexCount = 1000;  // needs a larger ring the device refuses
    // Called directly and not through Stream(), which would overwrite the set's record with the
    // null result. The 12,000 bytes do not fit the old ring, whose buffer and position must
    // survive the refusal.
    EXPECT_EQ(vol.CreateStream(ring.get(), 0), nullptr);
    EXPECT_EQ(r->m_pkVB, before);
    SetFaults({});
    ring->m_uiVertexCount = 10;
    EXPECT_NE(Stream(vol, *ring), nullptr);
    EXPECT_EQ(r->m_uiOffset, 120u);  // the old ring goes on
    // The record belongs to the group, which hands out the same one for each request of a format,
    // so the set lets go of it before it is destroyed.
    ring->m_kRecords[0] = nullptr;
}

TEST_F(GeometryGroups, VolatileRingsDiscardWhenFullAndForMultipleStreams)
{
    NiDX9VolatileGeometryGroup group;
    group.SetDevice(Dev());
    auto set = MakeSet(group, D3DFVF_XYZ, 16, 50);  // 800 bytes
    NiDX9StreamRecord* r = Stream(group, *set);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Log().Count("CreateVertexBuffer(2048, 0x208, 0x2, 0)"), 1u);
    EXPECT_EQ(r->m_uiLockFlags, D3DLOCK_DISCARD);
    ASSERT_EQ(Stream(group, *set), r);  // one record per format
    EXPECT_EQ(r->m_uiOffset, 800u);
    EXPECT_EQ(r->m_uiLockFlags, D3DLOCK_NOOVERWRITE);
    EXPECT_EQ(set->m_uiBaseVertexIndex, 50u);
    // Two regions of 800 bytes leave 2048 - 1600 = 448, too little for a third. The ring starts
    // over at 0 with a discard lock (0x2000), so data the device may still be reading is not
    // overwritten.
    Stream(group, *set);  // 448 bytes left: restart
    EXPECT_EQ(r->m_uiOffset, 0u);
    EXPECT_EQ(r->m_uiLockFlags, 0x2000u);
    // Growing: rounded down to 16 and 32 added.
    set->m_kStrides[0] = 12;
    // 301 * 12 = 3612 bytes, rounded down to 3600 and raised by 32, gives the 3632 in the log.
    set->m_uiVertexCount = 301;  // 3612 bytes
    Stream(group, *set);
    EXPECT_EQ(Log().Count("CreateVertexBuffer(3632, 0x208, 0x2, 0)"), 1u);

    auto two = MakeSet(group, 0, 16, 4, 2);
    // Sets with several streams do not append to a ring: each request discards and starts at 0,
    // which keeps one base vertex valid for both streams. The two records are used in turn.
    for (int i = 0; i < 4; ++i) {
        NiDX9StreamRecord* s = Stream(group, *two, i % 2);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->m_uiLockFlags, D3DLOCK_DISCARD);
        EXPECT_EQ(s->m_uiOffset, 0u);
    }
    EXPECT_EQ(two->m_kRecords[0], group.CreateStream(two.get(), 0));  // the counter wraps at two
    two->m_kRecords = {nullptr, nullptr};
    set->m_kRecords[0] = nullptr;

    const uint32_t live = LiveObjectCount();
    group.ReleaseBuffers();  // device loss
    // Three buffers go: the grown ring of the first format and the two of the multi-stream set.
    // The records themselves stay, with a null buffer.
    EXPECT_EQ(LiveObjectCount(), live - 3);
    EXPECT_EQ(r->m_pkVB, nullptr);
}

TEST_F(GeometryGroups, AddAndRemoveKeepUseCountsKeysAndSlots)
{
    NiDX9DedicatedGeometryGroup group;
    group.SetDevice(Dev());
    group.SetGroupID(0x40000000);
    NiPointer<NiTriShapeData> data = MakeShape(true, 2);
    group.PrepareGeometry(data, nullptr, nullptr, 0xFFFFFFFF);
    auto* set = static_cast<NiDX9GeometryBufferSet*>(data->GetRendererData());
    ASSERT_NE(set, nullptr);
    // The requested 0xFFFFFFFF is cut to its low 23 bits, so it cannot spill into the bits above.
    // The count of 2 texture sets sits from bit 24 up, and the group's ID is added on top.
    EXPECT_EQ(set->m_uiFlags, 0x7FFFFFu | 0x800000u | (2u << 24) | 0x40000000u);
    EXPECT_EQ(set->m_eType, D3DPT_TRIANGLELIST);
    EXPECT_EQ(group.GetUseCount(), 1u);
    group.PrepareGeometry(data, nullptr, nullptr, 0);  // already held: nothing
    EXPECT_EQ(group.GetUseCount(), 1u);
    set->m_uiVertexCount = 3;
    set->SetStreamCount(1);
    set->m_kStrides[0] = 12;
    // A dedicated group makes a buffer of exactly the needed size, 3 * 12 = 36 bytes, with no
    // chunk around it.
    set->m_kRecords[0] = group.CreateStream(set, 0);
    ASSERT_TRUE(set->HasAllStreams());
    EXPECT_EQ(Log().Count("CreateVertexBuffer(36, 0x8, 0x0, 1)"), 1u);

    NiPointer<NiScreenPolygon> polygon = new NiScreenPolygon(3, data->GetVertices(), nullptr, nullptr);
    NiDX9VolatileGeometryGroup vol;
    vol.SetDevice(Dev());
    vol.AddScreenPolygon(polygon, 5);
    auto* ps = static_cast<NiDX9GeometryBufferSet*>(polygon->GetRendererData());
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->m_eType, D3DPT_TRIANGLEFAN);
    EXPECT_EQ(ps->m_uiFlags, 5u);  // no texture coordinates: no bit 24
    // Adding the polygon marks all of it as changed, so that nothing is taken as already being in
    // the new buffers.
    EXPECT_EQ(polygon->GetChangedFlags(), 0xFFFF);
    vol.RemoveScreenPolygon(polygon);
    EXPECT_EQ(polygon->GetRendererData(), nullptr);
    EXPECT_EQ(vol.GetUseCount(), 0u);

    group.RemovePreparedGeometry(data);
    EXPECT_EQ(data->GetRendererData(), nullptr);
    EXPECT_EQ(group.GetUseCount(), 0u);
}
