// Triangle lists: normals from triangles with shared-normal lists, the
// pooled storage of those lists, and stream fields checked against the
// vertex and triangle counts.
#include "NiTriShapeData.h"

#include <algorithm>
#include <cstring>

#include "DebugText.h"
#include "NiModules.h"
#include "NiRenderer.h"
#include "NiStream.h"
#include "PointRoutines.h"

// Holds triangle meshes as vertex numbers, three per triangle, and derives normals from them. Each
// class handles its own fields after its base's, so a record runs: geometry data, triangle count,
// index list, shared-normal lists, then the active counts of dynamic data. Shared-normal lists
// name further vertices that take a vertex's face normals; their entries lie in a chain of pool
// blocks, which owns them. Both kinds of data compute normals by the same routine and differ in
// the counts they pass. Loading checks the indices against the vertex count because that routine
// uses them untested.
const NiTypeRecord NiTriBasedGeomData::ms_RTTI("NiTriBasedGeomData", &NiGeometryData::ms_RTTI);
const NiTypeRecord NiTriShapeData::ms_RTTI("NiTriShapeData", &NiTriBasedGeomData::ms_RTTI);
const NiTypeRecord NiTriShapeDynamicData::ms_RTTI("NiTriShapeDynamicData", &NiTriShapeData::ms_RTTI);

namespace {
NiMainModuleGuard s_kTriShapeDataGuard;

const bool s_bTriShapeDataDeclared = [] {
    NiDeclareCreateFunction("NiTriShapeData", NiTriShapeData::StreamCreate);
    return NiDeclareCreateFunction("NiTriShapeDynamicData", NiTriShapeDynamicData::StreamCreate);
}();

// The limit is exclusive: with 4 vertices, 3 passes and 4 does not. An empty array passes whatever
// the limit.
bool IndicesBelow(const uint16_t* entries, uint32_t count, uint32_t limit)
{
    for (uint32_t i = 0; i < count; ++i) {
        if (entries[i] >= limit)
            return false;
    }
    return true;
}
} // namespace

// --- NiTriBasedGeomData

void NiTriBasedGeomData::LoadFromStream(NiStream& stream)
{
    NiGeometryData::LoadFromStream(stream);
    // Must be read before the derived classes' fields, whose checks compare against it.
    m_usTriangles = stream.ReadUInt16();
}

void NiTriBasedGeomData::SaveToStream(NiStream& stream)
{
    NiGeometryData::SaveToStream(stream);
    stream.WriteUInt16(m_usTriangles);
}

bool NiTriBasedGeomData::IsEquivalent(const NiObject* other) const
{
    // The cast is reached only after the base has agreed, so the base has to turn away null and
    // objects of another class.
    return NiGeometryData::IsEquivalent(other) &&
           m_usTriangles == static_cast<const NiTriBasedGeomData*>(other)->m_usTriangles;
}

// Kept apart from the virtual method so that a derived class can call it directly and list its own
// lines after the base's.
void NiTriBasedGeomData::AddTriBasedDebugStrings(NiDebugStrings& lines) const
{
    NiGeometryData::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiTriBasedGeomData"));
    lines.push_back(FormatDebugUShort("m_usTriangles", m_usTriangles));
}

void NiTriBasedGeomData::AddDebugStrings(NiDebugStrings& lines) const { AddTriBasedDebugStrings(lines); }

// --- NiTriShapeData

NiTriShapeData::NiTriShapeData(uint16_t vertices, NiPoint3* positions, NiPoint3* normals, NiColorA* colors,
                               NiTexCoord* textures, uint8_t textureSets, uint16_t method, uint16_t triangles,
                               uint16_t* triangleList)
    : NiTriBasedGeomData(vertices, positions, normals, colors, textures, textureSets, method, triangles),
      m_uiTriListLength(3u * triangles), m_pusTriList(triangleList)
{
}

NiTriShapeData::~NiTriShapeData()
{
    // The renderer may be packing this data on another thread: it forgets
    // the data while the object is still whole, before the list goes.
    NiRenderer::OnGeometryDataDeleted(this);
    // The list belongs to this object and must come from new[].
    delete[] m_pusTriList;
    FreeSharedNormals();
}

// Single lists are not freed, since their entries lie inside the blocks' arrays. The fields are
// reset, so a second call finds nothing to do.
void NiTriShapeData::FreeSharedNormals()
{
    while (m_pkPool) {
        // Read before the block is deleted, as the link goes with it.
        PoolBlock* next = m_pkPool->m_pkNext;
        delete[] m_pkPool->m_pusEntries;
        delete m_pkPool;
        m_pkPool = next;
    }
    delete[] m_pkSharedNormals;
    m_pkSharedNormals = nullptr;
    m_usSharedNormalsCount = 0;
}

// Takes entries from the newest block with enough room, or adds a block. Four lists asking for 3,
// 2 and then 9 entries: the first block holds 4 and keeps 1 free, the next holds 8 and keeps 6,
// and 9 fits neither, so a block of 16 follows. The entries come back uninitialised, and
// m_usSharedNormalsCount must be set before the first call, since it sizes the first block.
uint16_t* NiTriShapeData::CarveFromPool(uint32_t count)
{
    PoolBlock* block = m_pkPool;
    while (block && block->m_uiFree < count)
        block = block->m_pkNext;
    if (!block) {
        // The first block has room for one entry per list; later ones
        // double the newest block, and always hold the request.
        const uint32_t capacity =
            m_pkPool ? std::max(2 * m_pkPool->m_uiCapacity, count) : std::max<uint32_t>(m_usSharedNormalsCount, count);
        block = new PoolBlock;
        block->m_uiCapacity = block->m_uiFree = capacity;
        block->m_pusEntries = block->m_pusNext = new uint16_t[capacity];
        // New blocks go to the head, which is why the doubling above can take the head as the
        // newest.
        block->m_pkNext = m_pkPool;
        m_pkPool = block;
    }
    uint16_t* entries = block->m_pusNext;
    // Blocks do not grow or move, so entries handed out earlier stay valid until
    // FreeSharedNormals.
    block->m_pusNext += count;
    block->m_uiFree -= count;
    return entries;
}

std::vector<uint32_t> NiTriShapeData::PoolBlockCapacities() const
{
    // Filled from the head, so the newest block comes first: 16, 8, 4 in the example at
    // CarveFromPool.
    std::vector<uint32_t> capacities;
    for (const PoolBlock* block = m_pkPool; block; block = block->m_pkNext)
        capacities.push_back(block->m_uiCapacity);
    return capacities;
}

void NiTriShapeData::SetTriangles(uint16_t triangles, uint16_t* list)
{
    // Passing the current list again keeps it and changes only the counts. A non-null list must
    // hold at least three entries per triangle, and this object takes it over.
    if (m_pusTriList != list)
        delete[] m_pusTriList;
    m_usTriangles = triangles;
    m_pusTriList = list;
    m_uiTriListLength = 3u * triangles;
}

void NiTriShapeData::GetTriangleIndices(uint16_t i, uint16_t& a, uint16_t& b, uint16_t& c) const
{
    // Tests the list's length, not the triangle count. With 6 entries, triangle 1 ends at entry 5
    // and is answered; triangle 2 would end at 8 and gets 0, 0, 0.
    if (!m_pusTriList || 3u * i + 2 >= m_uiTriListLength) {
        a = b = c = 0;
        return;
    }
    a = m_pusTriList[3u * i];
    b = m_pusTriList[3u * i + 1];
    c = m_pusTriList[3u * i + 2];
}

void NiTriShapeData::GetIndexData(uint16_t& count, const uint16_t*& lengths, const uint16_t*& list,
                                  uint32_t& entries) const
{
    // Lends the list without copying it. lengths is null because a plain list has no strips to
    // measure. entries comes from the triangle count even when the list is null, and may be less
    // than the stored length.
    count = m_usTriangles;
    lengths = nullptr;
    list = m_pusTriList;
    entries = 3u * m_usTriangles;
}

void NiTriShapeData::CalculateNormals() { CalculateNormalsOver(GetActiveTriangleCount(), GetActiveVertexCount()); }

// Adds each triangle's unit normal to its three corners, and to the vertices sharing their
// normals, then normalises the sums. Vertex numbers are not checked here, so they must be below
// the vertex count.
void NiTriShapeData::CalculateNormalsOver(uint16_t triangles, uint16_t vertices)
{
    if (!m_pkVertex)
        return;
    // The loops below only add, so the normals must exist and start at zero.
    CreateNormals(true);
    // Counts set in code are not range checked: never walk past the arrays.
    const uint32_t usable = m_pusTriList ? std::min<uint32_t>(triangles, m_uiTriListLength / 3) : 0;
    // The lists are looked up by vertex number, so they are used only when there is exactly one
    // per vertex.
    const bool shared = m_pkSharedNormals && m_usSharedNormalsCount == m_usVertices;
    for (uint32_t t = 0; t < usable; ++t) {
        const uint16_t* tri = m_pusTriList + 3 * t;
        NiPoint3 e0, e1, f;
        m_pkVertex[tri[1]].Subtract(e0, m_pkVertex[tri[0]]);
        m_pkVertex[tri[2]].Subtract(e1, m_pkVertex[tri[1]]);
        // The corner order decides the side: (0,0,0), (1,0,0), (0,1,0) gives edges (1,0,0) and
        // (−1,1,0) and a normal of (0,0,1). Swapping two corners turns it round.
        e0.CrossProduct(f, e1);
        // Normalised before it is added, so a large triangle weighs no more than a small one.
        f.FastNormalize();
        for (int k = 0; k < 3; ++k) {
            NiPoint3 sum;
            m_pkNormal[tri[k]].Add(sum, f);
            m_pkNormal[tri[k]] = sum;
        }
        if (!shared)
            continue;
        // Gives the same face normal to the vertices listed for each corner, so that they are
        // shaded as one. A corner named in its own list would count the face twice.
        for (int k = 0; k < 3; ++k) {
            const SharedNormalList& list = m_pkSharedNormals[tri[k]];
            // Tests before decrementing, so the unsigned counter stops cleanly: a count of 3
            // visits 2, 1, 0, and a count of 0 visits nothing.
            for (uint32_t e = list.m_usCount; e-- > 0;) {
                NiPoint3& n = m_pkNormal[list.m_pusIndices[e]];
                NiPoint3 sum;
                n.Add(sum, f);
                n = sum;
            }
        }
    }
    // The smaller count keeps this within the array when the caller's count is larger than the
    // data's.
    NormalizeArray(m_pkNormal, std::min(vertices, m_usVertices), sizeof(NiPoint3));
    MarkAsChanged(NORMAL_MASK);
}

void NiTriShapeData::LoadFromStream(NiStream& stream)
{
    NiTriBasedGeomData::LoadFromStream(stream);
    if (stream.HasFailed())
        return;
    m_uiTriListLength = stream.ReadUInt32();
    const bool present = stream.GetFileVersion() < NiPackVersion(10, 0, 1, 17) || stream.ReadBool();
    if (stream.HasFailed())
        return;
    if (present) {
        // The list may be longer than needed but not shorter: 2 triangles take 6 entries, so 5
        // fails and 9 passes. When the list is absent this is skipped and the length stays as
        // read, so users must test the pointer too.
        if (m_uiTriListLength < 3u * m_usTriangles) {
            stream.Fail("a triangle list shorter than its triangles");
            return;
        }
        if (m_uiTriListLength > 0) {
            // Stored in the member at once, so the destructor frees the array even if the check
            // below fails the load.
            m_pusTriList = ReadIndexArray(stream, m_uiTriListLength);
            if (stream.HasFailed())
                return;
            if (!IndicesBelow(m_pusTriList, m_uiTriListLength, m_usVertices)) {
                stream.Fail("a triangle naming a vertex that does not exist");
                return;
            }
        }
    }
    const uint16_t lists = stream.ReadUInt16();
    if (stream.HasFailed() || lists == 0)
        return;
    // Set before any carving, because the pool sizes its first block by this count.
    m_usSharedNormalsCount = lists;
    m_pkSharedNormals = new SharedNormalList[lists];
    for (uint32_t k = 0; k < lists && !stream.HasFailed(); ++k) {
        const uint16_t count = stream.ReadUInt16();
        if (stream.HasFailed() || count == 0)
            continue;
        // Checked before memory is taken: 300 entries need 600 bytes, so 500 left fails the load.
        // A negative answer from the stream skips the test.
        if (stream.GetBytesLeft() >= 0 && 2ll * count > stream.GetBytesLeft()) {
            stream.Fail("a shared-normal list the file cannot hold");
            return;
        }
        uint16_t* entries = CarveFromPool(count);
        for (uint32_t e = 0; e < count; ++e)
            entries[e] = stream.ReadUInt16();
        m_pkSharedNormals[k].m_usCount = count;
        m_pkSharedNormals[k].m_pusIndices = entries;
        if (!IndicesBelow(entries, count, m_usVertices)) {
            stream.Fail("a shared-normal list naming a vertex that does not exist");
            return;
        }
    }
}

void NiTriShapeData::SaveToStream(NiStream& stream)
{
    NiTriBasedGeomData::SaveToStream(stream);
    // The length is written even without a list; the flag after it tells a reader whether entries
    // follow.
    stream.WriteUInt32(m_uiTriListLength);
    stream.WriteBool(m_pusTriList != nullptr);
    for (uint32_t i = 0; m_pusTriList && i < m_uiTriListLength; ++i)
        stream.WriteUInt16(m_pusTriList[i]);
    stream.WriteUInt16(m_usSharedNormalsCount);
    for (uint32_t k = 0; k < m_usSharedNormalsCount; ++k) {
        // Entries are written list by list, so the pool's block layout is not stored and a load
        // builds its own.
        const SharedNormalList& list = m_pkSharedNormals[k];
        stream.WriteUInt16(list.m_usCount);
        for (uint32_t e = 0; e < list.m_usCount; ++e)
            stream.WriteUInt16(list.m_pusIndices[e]);
    }
}

bool NiTriShapeData::IsEquivalent(const NiObject* other) const
{
    if (!NiTriBasedGeomData::IsEquivalent(other))
        return false;
    const NiTriShapeData* o = static_cast<const NiTriShapeData*>(other);
    // The two negations compare presence: both lists null or both set. Shared-normal lists take no
    // part in the comparison.
    if (m_uiTriListLength != o->m_uiTriListLength || !m_pusTriList != !o->m_pusTriList)
        return false;
    // Two bytes per index over the whole stored length, including entries past the triangles in
    // use.
    return !m_pusTriList || std::memcmp(m_pusTriList, o->m_pusTriList, 2ull * m_uiTriListLength) == 0;
}

void NiTriShapeData::AddShapeDebugStrings(NiDebugStrings& lines) const
{
    AddTriBasedDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiTriShapeData"));
    lines.push_back(FormatDebugUnsigned("m_uiTriListLength", m_uiTriListLength));
    lines.push_back(FormatDebugPointer("m_pusTriList", m_pusTriList));
}

void NiTriShapeData::AddDebugStrings(NiDebugStrings& lines) const { AddShapeDebugStrings(lines); }

// --- NiTriShapeDynamicData

void NiTriShapeDynamicData::CalculateNormals() { CalculateNormalsOver(m_usActiveTriangles, m_usActiveVertices); }

void NiTriShapeDynamicData::GetIndexData(uint16_t& count, const uint16_t*& lengths, const uint16_t*& list,
                                         uint32_t& entries) const
{
    // Reports only the active part: with 10 triangles of which 4 are active, count is 4 and
    // entries is 12, while the list still holds the rest.
    count = m_usActiveTriangles;
    lengths = nullptr;
    list = m_pusTriList;
    entries = 3u * m_usActiveTriangles;
}

NiTriShapeDynamicData::~NiTriShapeDynamicData()
{
    // As for shape data, before the active counts stop being this kind's.
    NiRenderer::OnGeometryDataDeleted(this);
}

void NiTriShapeDynamicData::LoadFromStream(NiStream& stream)
{
    NiTriShapeData::LoadFromStream(stream);
    m_usActiveVertices = stream.ReadUInt16();
    m_usActiveTriangles = stream.ReadUInt16();
    // Active counts may equal the totals but not pass them. The comparison is skipped after a
    // failure, so the earlier message stands.
    if (!stream.HasFailed() && (m_usActiveVertices > m_usVertices || m_usActiveTriangles > m_usTriangles))
        stream.Fail("active counts past the vertex or triangle count");
}

void NiTriShapeDynamicData::SaveToStream(NiStream& stream)
{
    NiTriShapeData::SaveToStream(stream);
    stream.WriteUInt16(m_usActiveVertices);
    stream.WriteUInt16(m_usActiveTriangles);
}

bool NiTriShapeDynamicData::IsEquivalent(const NiObject* other) const
{
    if (!NiTriShapeData::IsEquivalent(other))
        return false;
    const NiTriShapeDynamicData* o = static_cast<const NiTriShapeDynamicData*>(other);
    return m_usActiveVertices == o->m_usActiveVertices && m_usActiveTriangles == o->m_usActiveTriangles;
}

void NiTriShapeDynamicData::AddDebugStrings(NiDebugStrings& lines) const
{
    // Calls the shared helper directly, so the lines run from base to derived with this class's
    // own last.
    AddShapeDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiTriShapeDynamicData"));
    lines.push_back(FormatDebugUShort("m_usActiveVertices", m_usActiveVertices));
    lines.push_back(FormatDebugUShort("m_usActiveTriangles", m_usActiveTriangles));
}
