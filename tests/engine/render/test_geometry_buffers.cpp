// The vertex packer's layouts and packers, the index-buffer manager's
// buffers, and the geometry-group manager over a recording device.
#include <cstring>
#include <memory>
#include <vector>

#include "DX9DeviceFixture.h"
#include "NiDX9ChunkedGeometryGroup.h"
#include "NiDX9GeometryGroupManager.h"
#include "NiDX9IndexBufferManager.h"
#include "NiDX9VertexPacker.h"
#include "NiScreenPolygon.h"
#include "NiSkinInstance.h"
#include "NiTriShapeData.h"

using namespace platform::d3d9;

namespace {

// Follows geometry from its arrays into vertex and index buffers and reads the results back
// through locks. A geometry group supplies a buffer set, which hangs on the renderer-data pointer
// of the geometry or skin partition; the packer finds it there, records the layout in it and
// returns the stream it wrote. Preparation therefore comes before packing, and removal before the
// group goes. The recording device lets the tests make locks fail, count created buffers and check
// that nothing stays alive.
class GeometryBuffers : public DX9DeviceTest {};

// Three vertices at (v, 2v, 3v) with the parts asked for.
NiPointer<NiTriShapeData> Shape(bool normals, bool colours, uint8_t sets, uint16_t vertices = 3)
{
    // The arrays are allocated with new and handed to NiTriShapeData; nothing here deletes them.
    auto* p = new NiPoint3[vertices];
    for (uint16_t v = 0; v < vertices; ++v)
        p[v] = NiPoint3(float(v), float(2 * v), float(3 * v));
    auto* n = normals ? new NiPoint3[vertices] : nullptr;
    for (uint16_t v = 0; normals && v < vertices; ++v)
        n[v] = NiPoint3(0, 0, 1);
    auto* c = colours ? new NiColorA[vertices] : nullptr;
    for (uint16_t v = 0; colours && v < vertices; ++v)
        c[v] = NiColorA{1.0f, 0.5f, 0.0f, 1.0f};
    // Holds vertices times sets entries, with u as the running index. With one set, vertex 2
    // therefore has u = 2.
    auto* t = sets ? new NiTexCoord[size_t(vertices) * sets] : nullptr;
    for (uint32_t i = 0; sets && i < uint32_t(vertices) * sets; ++i)
        t[i] = NiTexCoord{float(i), 0.25f};
    // The single triangle uses vertices 0 to 2, so a caller must ask for at least three.
    auto* tri = new uint16_t[3]{0, 1, 2};
    return new NiTriShapeData(vertices, p, n, c, t, sets, 0, 1, tri);
}

// A partition of the shape's vertices 2, 0 with `bones` weights each.
std::unique_ptr<NiSkinPartition::Partition> Partition(uint16_t bones, const std::vector<float>& weights)
{
    auto p = std::make_unique<NiSkinPartition::Partition>();
    p->m_usVertices = 2;
    p->m_usBonesPerVertex = bones;
    // Maps partition vertices to data vertices: the first one packed is data vertex 2, the second
    // is data vertex 0.
    p->m_pusVertexMap = new uint16_t[2]{2, 0};
    // Weights lie vertex by vertex, so the caller must pass 2 * bones of them; the size is not
    // checked.
    p->m_pfWeights = new float[weights.size()];
    std::copy(weights.begin(), weights.end(), p->m_pfWeights);
    return p;
}

// The position is in bytes and the count in floats. The range is not checked, so it must lie
// within the bytes.
std::vector<float> Floats(const std::vector<uint8_t>& bytes, size_t at, size_t count)
{
    std::vector<float> f(count);
    std::memcpy(f.data(), bytes.data() + at, count * 4);
    return f;
}

std::vector<uint8_t> Contents(IDirect3DVertexBuffer9* vb, uint32_t offset, uint32_t size)
{
    void* p = nullptr;
    // The result starts as zeros, so a failed lock shows up as a wrong comparison and not as a
    // crash.
    std::vector<uint8_t> out(size);
    if (SUCCEEDED(vb->Lock(offset, size, &p, D3DLOCK_READONLY))) {
        std::memcpy(out.data(), p, size);
        vb->Unlock();
    }
    return out;
}

// The count is in 16-bit indices, so the lock covers twice as many bytes, from the start of the
// buffer.
std::vector<uint16_t> Indices(IDirect3DIndexBuffer9* ib, uint32_t count)
{
    void* p = nullptr;
    std::vector<uint16_t> out(count);
    if (SUCCEEDED(ib->Lock(0, count * 2, &p, D3DLOCK_READONLY))) {
        std::memcpy(out.data(), p, count * 2);
        ib->Unlock();
    }
    return out;
}

}  // namespace

TEST_F(GeometryBuffers, LayoutsFollowTheGeometrysParts)
{
    NiPointer<NiDX9VertexPacker> packer = new NiDX9VertexPacker(Dev());
    EXPECT_EQ(packer->GetMaxTextureSets(), 8u);
    struct Case {
        bool normals, colours;
        uint8_t sets;
        uint16_t bones;
        // The second case adds up as XYZ 0x002, normal 0x010, diffuse 0x040 and two texture sets
        // 0x200, giving 0x252. Its stride is 12 + 12 + 4 + 2 * 8 = 44. A part that is absent has
        // offset 0.
        uint32_t fvf, stride, normal, colour, texture;
    } cases[] = {
        {false, false, 0, 0, 0x102, 20, 0, 0, 12},  // no sets still get one
        {true, true, 2, 0, 0x252, 44, 12, 24, 28},
        {true, false, 1, 3, 0x11A, 44, 24, 0, 36},  // three weight slots
        {false, false, 9, 0, 0x802, 76, 0, 0, 12},  // limited to the blend stages
    };
    for (const Case& c : cases) {
        NiPointer<NiTriShapeData> data = Shape(c.normals, c.colours, c.sets);
        NiSkinPartition::Partition partition;
        partition.m_usBonesPerVertex = c.bones;
        NiDX9VertexLayout l = packer->ComputeVertexLayout(data, c.bones ? &partition : nullptr);
        EXPECT_EQ(l.fvf, c.fvf) << int(c.sets);
        EXPECT_EQ(l.stride, c.stride) << int(c.sets);
        EXPECT_EQ(l.normal, c.normal);
        EXPECT_EQ(l.colour, c.colour);
        EXPECT_EQ(l.texture, c.texture);
    }
    // A limit of zero also removes the one set that untextured geometry otherwise gets, leaving
    // positions alone.
    packer->SetMaxTextureSets(0);
    NiPointer<NiTriShapeData> textured = Shape(false, false, 2);
    EXPECT_EQ(packer->ComputeVertexLayout(textured, nullptr).fvf, 0x2u);
}

TEST_F(GeometryBuffers, SkinPartitionsWriteTheirWeightSlots)
{
    NiPointer<NiDX9VertexPacker> packer = new NiDX9VertexPacker(Dev());
    NiPointer<NiTriShapeData> data = Shape(false, false, 0);
    NiDX9GeometryBufferSet set;
    const float x = -7.0f;  // untouched slots keep it
    struct Case {
        uint16_t bones;
        std::vector<float> weights;
        // For two and four bones the last weight is not stored, since it follows from the others:
        // 0.7 implies 0.3. One and three bones store all their weights.
        std::vector<float> slots;  // vertex 0's three
    } cases[] = {
        {1, {1.0f, 1.0f}, {1.0f, x, x}},
        {2, {0.7f, 0.3f, 0.5f, 0.5f}, {0.7f, x, x}},
        {3, {0.5f, 0.3f, 0.2f, 1, 0, 0}, {0.5f, 0.3f, 0.2f}},
        {4, {0.4f, 0.3f, 0.2f, 0.1f, 1, 0, 0, 0}, {0.4f, 0.3f, 0.2f}},
        {4, {0.4f, 0.3f, 0.2f, 0.09f, 1, 0, 0, 0}, {0.4f, 0.3f, 0.2f}},  // sums to 0.99: packed as given
    };
    for (const Case& c : cases) {
        auto partition = Partition(c.bones, c.weights);
        partition->m_pvRendererData = &set;
        // Each of the two vertices takes 32 bytes: position 12, three weight slots 12 and one
        // texture set 8.
        std::vector<uint8_t> dest(2 * 32);
        for (size_t i = 0; i < dest.size() / 4; ++i)
            std::memcpy(&dest[i * 4], &x, 4);
        EXPECT_EQ(packer->PackSkinPartition(data, nullptr, partition.get(), NiDX9VertexPacker::PACK_ALL, nullptr,
                                            dest.data()),
                  nullptr);  // no current stream: written all the same
        EXPECT_EQ(Floats(dest, 0, 3), (std::vector<float>{2, 4, 6})) << c.bones;  // vertex 2 of the data
        EXPECT_EQ(Floats(dest, 12, 3), c.slots) << c.bones;
        // 0x10A is XYZB3 with one texture set, the same for every bone count, so unused slots
        // still take up room.
        EXPECT_EQ(set.m_uiFVF, 0x10Au);
        // The set is a local shared by all cases, so it is taken off each partition before that
        // partition is destroyed.
        partition->m_pvRendererData = nullptr;
    }
    // Five bones would put weights past the three slots.
    auto five = Partition(5, std::vector<float>(10, 0.2f));
    five->m_pvRendererData = &set;
    std::vector<uint8_t> dest(2 * 32);
    NiDX9StreamRecord record;
    // The earlier null results came from passing no stream. Here a record is given, so null means
    // the partition was refused.
    EXPECT_EQ(packer->PackSkinPartition(data, nullptr, five.get(), 255, &record, dest.data()), nullptr);
    five->m_pvRendererData = nullptr;
}

TEST_F(GeometryBuffers, PackedGeometryLandsInItsStreamAndReusesIt)
{
    NiPointer<NiDX9VertexPacker> packer = new NiDX9VertexPacker(Dev());
    NiDX9ChunkedGeometryGroup group;
    group.SetDevice(Dev());
    NiPointer<NiTriShapeData> data = Shape(true, true, 1);
    // Hangs a buffer set on the data; the packer is given no set and takes it from there.
    group.PrepareGeometry(data, nullptr, nullptr, 0);
    auto* set = static_cast<NiDX9GeometryBufferSet*>(data->GetRendererData());
    set->m_uiVertexCount = 3;

    NiDX9StreamRecord* r = packer->PackGeometry(data, nullptr, NiDX9VertexPacker::PACK_POSITIONS, nullptr, nullptr);
    ASSERT_NE(r, nullptr);
    // 0x152 is XYZ, normal, diffuse and one texture set. The 36-byte vertex has them at offsets 0,
    // 12, 24 and 28, which the reads below rely on.
    EXPECT_EQ(set->m_uiFVF, 0x152u);
    EXPECT_EQ(set->m_kStrides[0], 36u);
    std::vector<uint8_t> bytes = Contents(r->m_pkVB, r->m_uiOffset, 3 * 36);
    EXPECT_EQ(Floats(bytes, 36, 3), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(Floats(bytes, 36 + 12, 3), (std::vector<float>{0, 0, 1}));  // a new stream packs everything
    uint32_t colour;
    std::memcpy(&colour, &bytes[36 + 24], 4);
    // The order is ARGB, and the green of 0.5 becomes 0x80, so (1, 0.5, 0, 1) packs to FF FF 80
    // 00.
    EXPECT_EQ(colour, 0xFFFF8000u);
    EXPECT_EQ(Floats(bytes, 2 * 36 + 28, 2), (std::vector<float>{2.0f, 0.25f}));

    data->GetVertices()[1] = NiPoint3(9, 9, 9);
    // Passing the earlier stream back lets the packer write into it again, so no second vertex
    // buffer is created.
    EXPECT_EQ(packer->PackGeometry(data, nullptr, NiDX9VertexPacker::PACK_POSITIONS, r, nullptr), r);
    EXPECT_EQ(Log().Count("CreateVertexBuffer"), 1u);
    bytes = Contents(r->m_pkVB, r->m_uiOffset, 3 * 36);
    EXPECT_EQ(Floats(bytes, 36, 3), (std::vector<float>{9, 9, 9}));
    EXPECT_EQ(Floats(bytes, 36 + 12, 3), (std::vector<float>{0, 0, 1}));  // kept through the shadow copy
    // Three vertices of 36 bytes need 108 bytes.
    EXPECT_GE(packer->GetShadowCapacity(), 108u);

    // Failed locks fail the pack.
    Faults f;
    f.failLocks = true;
    SetFaults(f);
    EXPECT_EQ(packer->PackGeometry(data, nullptr, 1, r, nullptr), nullptr);
    // The fault applies to the whole device, so it is lifted before the clean-up.
    SetFaults({});
    group.RemovePreparedGeometry(data);
}

TEST_F(GeometryBuffers, ScreenAndScaledVertices)
{
    NiPointer<NiDX9VertexPacker> packer = new NiDX9VertexPacker(Dev());
    NiDX9DedicatedGeometryGroup group;
    group.SetDevice(Dev());
    NiDX9GeometryBufferSet set;
    // No geometry is prepared for this set, so the test names the group that supplies its stream.
    set.m_pkGroup = &group;
    const NiDX9ScreenPoint points[2] = {{1, 2}, {3, 4}};
    const NiColorA colours[2] = {{0, 0, 1, 0.5f}, {1, 1, 1, 1}};
    NiDX9StreamRecord* r = packer->PackScreenVertices(&set, 2, points, colours, nullptr, 0xFF, nullptr, nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(set.m_uiFVF, D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    std::vector<uint8_t> bytes = Contents(r->m_pkVB, 0, 40);
    // A vertex is 16 bytes of position and 4 of colour, so the second starts at byte 20. Depth is
    // filled in as 0 and the reciprocal w as 1.
    EXPECT_EQ(Floats(bytes, 20, 4), (std::vector<float>{3, 4, 0, 1}));
    uint32_t colour;
    std::memcpy(&colour, &bytes[16], 4);
    EXPECT_EQ(colour, 0x800000FFu);
    // With no vertices to write, the given stream comes back as it is.
    EXPECT_EQ(packer->PackScreenVertices(&set, 0, points, nullptr, nullptr, 1, r, nullptr), r);

    NiPoint3 places[3] = {{1, 2, 0}, {1, 2, 1}, {0, 0, 2}};
    NiTexCoord uv[3] = {{0.5f, 0.5f}, {}, {}};
    NiPointer<NiScreenPolygon> polygon = new NiScreenPolygon(3, places, uv, nullptr);
    group.AddScreenPolygon(polygon, 0);
    auto* ps = static_cast<NiDX9GeometryBufferSet*>(polygon->GetRendererData());
    std::vector<float> dest(3 * 5);
    // Each depth becomes 2 + 0.5 * z, and x and y are multiplied by it. Vertex (1, 2, 1) has depth
    // 2.5 and lands at (2.5, 5, 2.5).
    packer->PackScaledVertices(polygon, 2.0f, 0.5f, 0xFF, nullptr, dest.data());
    EXPECT_EQ(ps->m_uiFVF, D3DFVF_XYZ | D3DFVF_TEX1);
    EXPECT_EQ(std::vector<float>(dest.begin(), dest.begin() + 10),
              (std::vector<float>{2, 4, 2, 0.5f, 0.5f, 2.5f, 5, 2.5f, 0, 0}));
    group.RemoveScreenPolygon(polygon);
    // This set was tied to the group by hand, so the polygon's removal does not cover its stream.
    set.ReleaseAll();
}

TEST_F(GeometryBuffers, ConnectivityBuffersForPointsAndLines)
{
    NiPointer<NiDX9IndexBufferManager> ibm = new NiDX9IndexBufferManager(Dev());
    IDirect3DIndexBuffer9* points = ibm->ResizeTempPointConnectivity(3, false, D3DUSAGE_WRITEONLY, D3DPOOL_MANAGED);
    ASSERT_NE(points, nullptr);
    // Each point is a quad of four vertices drawn as two triangles: point i uses 4i, 4i+1, 4i+2
    // and 4i, 4i+2, 4i+3. Three points make 18 indices.
    EXPECT_EQ(Indices(points, 18), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11}));
    // The indices for two points are the start of those for three, so the larger buffer serves.
    EXPECT_EQ(ibm->ResizeTempPointConnectivity(2, false, D3DUSAGE_WRITEONLY, D3DPOOL_MANAGED), points);
    EXPECT_EQ(Log().Count("CreateIndexBuffer"), 1u);
    // 16-bit indices reach 4 i + 3 only for 16,384 points.
    EXPECT_EQ(ibm->ResizeTempPointConnectivity(16385, true, D3DUSAGE_WRITEONLY, D3DPOOL_MANAGED), nullptr);
    points = ibm->ResizeTempPointConnectivity(16384, true, D3DUSAGE_WRITEONLY, D3DPOOL_MANAGED);
    ASSERT_NE(points, nullptr);
    // The last point, 16383, ends at 4 * 16383 + 3 = 65535, the highest 16-bit value.
    EXPECT_EQ(Indices(points, 16384 * 6).back(), 65535);
    EXPECT_EQ(ibm->ResizeTempPointConnectivity(0, true, 0, D3DPOOL_MANAGED), nullptr);

    const uint8_t flags[4] = {1, 0, 1, 1};
    uint32_t count = 99;
    IDirect3DIndexBuffer9* lines = ibm->ResizeTempLineConnectivity(4, flags, &count, 0, D3DPOOL_MANAGED);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(count, 6u);
    EXPECT_EQ(Indices(lines, 6), (std::vector<uint16_t>{0, 1, 2, 3, 3, 0}));
    EXPECT_EQ(ibm->ResizeTempLineConnectivity(4, nullptr, &count, 0, D3DPOOL_MANAGED), nullptr);

    const uint32_t live = LiveObjectCount();
    ibm->ReleaseTempBuffers();
    // Only the current point buffer and line buffer were still held; the outgrown point buffer had
    // already been released.
    EXPECT_EQ(LiveObjectCount(), live - 2);
}

TEST_F(GeometryBuffers, PackBufferReusesWhatFitsAndFailsCleanly)
{
    NiPointer<NiDX9IndexBufferManager> ibm = new NiDX9IndexBufferManager(Dev());
    const uint16_t list[6] = {0, 1, 2, 2, 1, 3};
    uint32_t size = 0;
    IDirect3DIndexBuffer9* ib = ibm->PackBuffer(list, 6, 8, nullptr, &size, D3DPOOL_MANAGED, D3DUSAGE_WRITEONLY);
    ASSERT_NE(ib, nullptr);
    // The size follows the capacity of 8 indices, not the 6 written: 8 * 2 bytes.
    EXPECT_EQ(size, 16u);
    EXPECT_EQ(Indices(ib, 6), std::vector<uint16_t>(list, list + 6));
    // Fewer indices with the same capacity, pool and usage fit the buffer passed in, so it is
    // returned again.
    EXPECT_EQ(ibm->PackBuffer(list, 3, 8, ib, &size, D3DPOOL_MANAGED, D3DUSAGE_WRITEONLY), ib);
    EXPECT_EQ(ibm->PackBuffer(list, 0, 8, ib, &size, D3DPOOL_MANAGED, D3DUSAGE_WRITEONLY), ib);
    // Another usage: a new buffer; the old one stays the caller's.
    IDirect3DIndexBuffer9* other = ibm->PackBuffer(list, 6, 6, ib, &size, D3DPOOL_MANAGED, 0);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, ib);
    EXPECT_EQ(size, 12u);
    other->Release();
    // More indices than the capacity would be written past the buffer.
    EXPECT_EQ(ibm->PackBuffer(list, 6, 2, nullptr, &size, D3DPOOL_MANAGED, 0), nullptr);
    const uint32_t live = LiveObjectCount();
    Faults f;
    f.failLocks = true;
    SetFaults(f);
    EXPECT_EQ(ibm->PackBuffer(list, 6, 6, nullptr, &size, D3DPOOL_MANAGED, 0), nullptr);
    // The buffer is created before the lock fails, so it has to be released again on that path.
    EXPECT_EQ(LiveObjectCount(), live);
    // A failed rewrite also gives null, but the buffer passed in still belongs to the caller, who
    // releases it below.
    EXPECT_EQ(ibm->PackBuffer(list, 6, 8, ib, &size, D3DPOOL_MANAGED, D3DUSAGE_WRITEONLY), nullptr);
    SetFaults({});
    ib->Release();
}

TEST_F(GeometryBuffers, ManagerKeepsGroupsAndRoutesSkinPartitions)
{
    NiPointer<NiDX9VertexPacker> packer = new NiDX9VertexPacker(Dev());
    {
        NiDX9GeometryGroupManager manager(Dev(), packer, 0x200 | 0x80);
        EXPECT_EQ(NiDX9GeometryGroupManager::GetCurrent(), &manager);
        EXPECT_EQ(manager.GetFlags(), 1u);
        NiDX9GeometryGroup* fixed = manager.CreateGeometryGroup(1, 0);
        NiDX9GeometryGroup* vol = manager.CreateGeometryGroup(2, 0);
        // Kinds 1 and 2 have one shared group each and the ID plays no part for them. Kind 0 makes
        // a new group on each call, even for a repeated ID, and kind 3 is unknown.
        EXPECT_EQ(manager.CreateGeometryGroup(1, 7), fixed);
        EXPECT_EQ(manager.CreateGeometryGroup(3, 0), nullptr);
        NiDX9GeometryGroup* chunked = manager.CreateGeometryGroup(0, 0x10000000);
        EXPECT_EQ(chunked->GetGroupID(), 0x10000000u);
        EXPECT_NE(manager.CreateGeometryGroup(0, 0x10000000), chunked);
        // One group of kind 1, one of kind 2 and two chunked ones.
        EXPECT_EQ(manager.GetGroupCount(), 4u);
        EXPECT_TRUE(vol->IsVolatile());

        // Hardware skinning: each partition gets a set.
        NiPointer<NiTriShapeData> data = Shape(false, false, 0);
        NiPointer<NiSkinPartition> partitions = new NiSkinPartition;
        NiSkinData::BoneData* bone = new NiSkinData::BoneData[1];
        bone[0].m_usVerts = 3;
        // Each vertex follows the single bone with full weight.
        bone[0].m_pkBoneVertData = new NiSkinData::BoneVertData[3]{{0, 1.0f}, {1, 1.0f}, {2, 1.0f}};
        NiPointer<NiSkinData> skinData = new NiSkinData(1, bone, NiTransform());
        ASSERT_TRUE(partitions->BuildPartitions(data, skinData, 4, 4, false));
        NiPointer<NiSkinInstance> skin = new NiSkinInstance;
        skin->SetSkinPartition(partitions);
        EXPECT_TRUE(manager.PrepareGeometry(chunked, data, skin, 0));
        // False means there was nothing left to prepare, since the partitions already have their
        // sets.
        EXPECT_FALSE(manager.PrepareGeometry(chunked, data, skin, 0));
        // With hardware skinning the sets hang on the partitions, so the geometry's own pointer
        // stays null.
        EXPECT_EQ(data->GetRendererData(), nullptr);
        NiSkinPartition::Partition& p = partitions->GetPartitions()[0];
        ASSERT_NE(p.m_pvRendererData, nullptr);
        EXPECT_NE(packer->PackSkinPartition(data, skin, &p, 255, nullptr, nullptr), nullptr);
        EXPECT_FALSE(manager.DeleteGroup(chunked));  // still in use
        EXPECT_TRUE(manager.RemoveGeometryData(data, skin));
        EXPECT_EQ(p.m_pvRendererData, nullptr);
        EXPECT_TRUE(manager.IsGroupUnused(chunked));
        // Deletion works only once the geometry is removed, as the refusal above shows.
        EXPECT_TRUE(manager.DeleteGroup(chunked));
        EXPECT_EQ(manager.GetGroupCount(), 3u);

        // Volatile geometry: the data holds the set and repacks every time.
        EXPECT_TRUE(manager.PrepareGeometry(vol, data, nullptr, 0));
        // Preparing in the volatile group changes the geometry's own consistency setting.
        EXPECT_EQ(data->GetConsistency(), NiGeometryData::VOLATILE);
        auto* set = static_cast<NiDX9GeometryBufferSet*>(data->GetRendererData());
        set->m_uiVertexCount = 3;
        NiDX9StreamRecord* r = packer->PackGeometry(data, nullptr, 255, nullptr, nullptr);
        ASSERT_NE(r, nullptr);
        // The first write discards the old contents. The next one goes behind it without
        // overwriting, at 3 vertices * 20 bytes = 60.
        EXPECT_EQ(r->m_uiLockFlags, D3DLOCK_DISCARD);
        EXPECT_EQ(packer->PackGeometry(data, nullptr, 255, r, nullptr), r);
        EXPECT_EQ(r->m_uiLockFlags, D3DLOCK_NOOVERWRITE);
        EXPECT_EQ(r->m_uiOffset, 60u);
        EXPECT_TRUE(manager.RemoveGeometryData(data, nullptr));
        // The set is already gone, so a second removal finds nothing and returns false.
        EXPECT_FALSE(manager.RemoveGeometryData(data, nullptr));

        // Without hardware skinning a skinned geometry's data holds the set,
        // and removing it with its skin still finds it.
        NiDX9GeometryGroupManager software(Dev(), packer, 0);
        EXPECT_EQ(NiDX9GeometryGroupManager::GetCurrent(), &software);
        NiDX9GeometryGroup* group = software.CreateGeometryGroup(1, 0);
        EXPECT_TRUE(software.PrepareGeometry(group, data, skin, 0));
        EXPECT_NE(data->GetRendererData(), nullptr);
        EXPECT_TRUE(software.RemoveGeometryData(data, skin));
        EXPECT_EQ(data->GetRendererData(), nullptr);
    }
    // The inner block has destroyed both managers, the newer one first, and no pointer to either
    // is left behind.
    EXPECT_EQ(NiDX9GeometryGroupManager::GetCurrent(), nullptr);
}
