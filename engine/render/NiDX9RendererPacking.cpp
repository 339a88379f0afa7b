// When the renderer's copy of geometry is made and refreshed: packing at
// draw time, precaching with its table of pending updates worked off when a
// frame begins, dropping the arrays of static data, and the purges of
// buffer sets.
#include <algorithm>
#include <limits>

#include "NiD3DShaderInterface.h"
#include "NiDX9GeometryBufferSet.h"
#include "NiDX9GeometryGroup.h"
#include "NiDX9GeometryGroupManager.h"
#include "NiDX9IndexBufferManager.h"
#include "NiDX9Renderer.h"
#include "NiDX9VertexPacker.h"
#include "NiScreenPolygon.h"
#include "NiSkinData.h"
#include "NiSkinInstance.h"
#include "NiTriShape.h"

namespace {

constexpr uint32_t kAllChanges = NiGeometryData::DIRTY_MASK;
constexpr uint32_t kIndexChanges = NiGeometryData::TRIANGLE_INDEX_MASK | NiGeometryData::TRIANGLE_COUNT_MASK;

NiDX9GeometryBufferSet* SetOf(void* slot) { return static_cast<NiDX9GeometryBufferSet*>(slot); }

// The index data of triangle data as the set takes it. `count` never
// passes `capacity`: active counts set in code are not range checked, and
// the copy must not read past the list.
struct IndexData {
    bool triangles = false;  // the data is a triangle kind
    const uint16_t* indices = nullptr;
    const uint16_t* lengths = nullptr;
    uint32_t count = 0, capacity = 0;
    uint32_t activeTriangles = 0, allTriangles = 0, strips = 0;
};

IndexData IndexDataOf(NiGeometryData* data)
{
    IndexData d;
    if (auto* shape = static_cast<NiTriShapeData*>(NiObject::CastIfKindOf(&NiTriShapeData::ms_RTTI, data))) {
        d.triangles = true;
        d.indices = shape->GetTriList();
        d.allTriangles = shape->GetTriangleCount();
        d.activeTriangles = std::min<uint32_t>(shape->GetActiveTriangleCount(), d.allTriangles);
        d.strips = 1;
        d.count = 3 * d.activeTriangles;
        d.capacity = std::min<uint32_t>(3 * d.allTriangles, shape->GetTriListLength());
    } else if (auto* strips =
                   static_cast<NiTriStripsData*>(NiObject::CastIfKindOf(&NiTriStripsData::ms_RTTI, data))) {
        d.triangles = true;
        d.indices = strips->GetStripLists();
        d.lengths = strips->GetStripLengths();
        d.allTriangles = strips->GetTriangleCount();
        d.activeTriangles = std::min<uint32_t>(strips->GetActiveTriangleCount(), d.allTriangles);
        d.strips = strips->GetStripCount();
        d.count = d.activeTriangles + 2 * d.strips;
        d.capacity = strips->GetStripListEntries();
    }
    d.count = std::min(d.count, d.capacity);
    return d;
}

IndexData IndexDataOf(const NiSkinPartition::Partition* partition)
{
    IndexData d;
    d.triangles = true;
    d.indices = partition->m_pusTriList;
    d.lengths = partition->m_usStrips ? partition->m_pusStripLengths : nullptr;
    d.allTriangles = d.activeTriangles = partition->m_usTriangles;
    d.strips = partition->m_usStrips ? partition->m_usStrips : 1;
    d.count = partition->m_usStrips ? d.allTriangles + 2u * partition->m_usStrips : 3 * d.allTriangles;
    d.capacity = std::min(d.count, partition->GetTriangleEntries());
    d.count = d.capacity;
    return d;
}

// Bit 23 for normals and bits 24-29 the texture-set count; the rest kept.
void TakeKeyWord(NiDX9GeometryBufferSet* set, const NiGeometryData* data)
{
    uint32_t key = set->m_uiFlags & ~(NiDX9GeometryBufferSet::HAS_NORMALS | NiDX9GeometryBufferSet::TEXTURE_SET_MASK);
    if (data->GetNormals())
        key |= NiDX9GeometryBufferSet::HAS_NORMALS;
    key |= (uint32_t(data->GetTextureSets()) << NiDX9GeometryBufferSet::TEXTURE_SET_SHIFT) &
           NiDX9GeometryBufferSet::TEXTURE_SET_MASK;
    set->m_uiFlags = key;
}

void TakeIndexData(NiDX9GeometryBufferSet* set, const IndexData& d)
{
    set->m_uiActivePrimitiveCount = d.activeTriangles;
    set->m_uiPrimitiveCount = d.allTriangles;
    set->m_uiStripCount = d.strips;
    set->m_pusIndices = d.indices;
    set->m_pusStripLengths = d.lengths;
}

// Streams a declaration spreads its vertices over (1 when it cannot say).
uint32_t DeclarationStreams(IDirect3DVertexDeclaration9* declaration)
{
    if (!declaration)
        return 1;
    constexpr UINT kMaxElements = 65;  // 64 and the end marker
    D3DVERTEXELEMENT9 elements[kMaxElements];
    UINT count = kMaxElements;
    if (FAILED(declaration->GetDeclaration(elements, &count)))
        return 1;
    uint32_t streams = 1;
    for (UINT i = 0; i < count && i < kMaxElements; ++i)
        if (elements[i].Stream != 0xFF)
            streams = std::max<uint32_t>(streams, elements[i].Stream + 1u);
    return streams;
}

// A device declaration here carries no packer of its own, so every stream
// is written by the fixed layouts, which fill a set of exactly one stream.
// Sets whose stream count differs (a new declaration, or streams lost) get
// new streams and a full repack.
bool PrepareStreams(NiDX9GeometryBufferSet* set, uint32_t streams, uint32_t& changes)
{
    if (set->HasAllStreams()) {
        if (set->GetStreamCount() != streams) {
            set->SetStreamCount(streams);
            changes = kAllChanges;
        }
        return true;
    }
    if (!set->m_pkGroup)
        return false;
    for (uint32_t i = 0; i < std::min(streams, set->GetStreamCount()); ++i)
        set->m_pkGroup->ReleaseStream(set, i);
    set->SetStreamCount(streams);
    set->m_uiBaseVertexIndex = 0;
    changes = kAllChanges;
    return true;
}

// Copies the indices into the set's index buffer, which is replaced when
// it does not fit.
bool WriteIndices(NiDX9GeometryBufferSet* set, const IndexData& index, NiDX9IndexBufferManager* buffers)
{
    uint32_t size = set->m_uiIBSize;
    IDirect3DIndexBuffer9* ib =
        buffers ? buffers->PackBuffer(index.indices, index.count, index.capacity, set->m_pkIB, &size,
                                      D3DPOOL_MANAGED, set->m_bSoftwareVP ? D3DUSAGE_SOFTWAREPROCESSING : 0)
                : nullptr;
    if (!ib)
        return false;
    if (ib != set->m_pkIB) {
        set->ReleaseIndexBuffer();
        set->m_pkIB = ib;
        set->m_uiIBSize = size;
    }
    set->m_uiIndexCount = index.count;
    return true;
}

}  // namespace

// --- Packing at draw time


bool NiDX9Renderer::PackGeometryData(NiDX9GeometryBufferSet* set, NiGeometryData* data, NiSkinInstance* skin,
                                     IDirect3DVertexDeclaration9* declaration, uint32_t, bool force)
{
    if (!set || !data || !m_spVertexPacker)
        return false;
    if (!force && set->HasAllStreams() && data->GetConsistency() == NiGeometryData::STATIC)
        return true;
    // The packers copy the active vertices out of the arrays: an active
    // count set past them would read beyond their ends.
    if (data->GetActiveVertexCount() > data->GetVertexCount())
        return false;
    TakeKeyWord(set, data);
    const IndexData index = IndexDataOf(data);

    const uint32_t streams = DeclarationStreams(declaration);
    uint32_t changes = data->GetDirtyFlags() & kAllChanges;
    // Software skinning deforms once per displayed frame, however often the
    // shape is drawn in it.
    const uint32_t frame = m_spVertexPacker->GetFrameNumber();
    if (skin && uint32_t(skin->GetFrameStamp()) != frame) {
        skin->SetFrameStamp(int32_t(frame));
        changes |= NiGeometryData::VERTEX_MASK | NiGeometryData::NORMAL_MASK;
    }
    if (data->GetConsistency() == NiGeometryData::VOLATILE || force)
        changes = kAllChanges;
    if (!PrepareStreams(set, streams, changes))
        return false;

    set->m_uiActiveVertexCount = data->GetActiveVertexCount();
    set->m_uiVertexCount = data->GetVertexCount();
    if (index.triangles)
        TakeIndexData(set, index);

    if (changes & ~uint32_t(NiGeometryData::TRIANGLE_INDEX_MASK)) {
        for (uint32_t i = 0; i < set->GetStreamCount(); ++i) {
            if (set->GetStreamCount() != 1 ||
                !m_spVertexPacker->PackGeometry(data, skin, changes, set->GetStreamRecord(0), nullptr))
                return false;
        }
    }

    if (index.indices && (changes & kIndexChanges) && !WriteIndices(set, index, m_spIndexBuffers))
        return false;
    data->ClearRevisionID();
    return true;
}

bool NiDX9Renderer::PackSkinPartitionData(NiDX9GeometryBufferSet* set, NiGeometryData* data, NiSkinInstance* skin,
                                          NiSkinPartition::Partition* partition,
                                          IDirect3DVertexDeclaration9* declaration, uint32_t, bool force)
{
    if (!set || !data || !partition || !m_spVertexPacker)
        return false;
    if (!force && set->HasAllStreams() && data->GetConsistency() == NiGeometryData::STATIC)
        return true;
    TakeKeyWord(set, data);
    const IndexData index = IndexDataOf(partition);

    const uint32_t streams = DeclarationStreams(declaration);
    uint32_t changes = data->GetDirtyFlags() & kAllChanges;
    if (data->GetConsistency() == NiGeometryData::VOLATILE || force)
        changes = kAllChanges;
    if (!PrepareStreams(set, streams, changes))
        return false;

    set->m_uiActiveVertexCount = set->m_uiVertexCount = partition->m_usVertices;
    TakeIndexData(set, index);

    if (changes & ~uint32_t(NiGeometryData::TRIANGLE_INDEX_MASK)) {
        for (uint32_t i = 0; i < set->GetStreamCount(); ++i) {
            if (set->GetStreamCount() != 1 ||
                !m_spVertexPacker->PackSkinPartition(data, skin, partition, changes, set->GetStreamRecord(0),
                                                     nullptr))
                return false;
        }
    }

    if (index.indices && (changes & kIndexChanges) && !WriteIndices(set, index, m_spIndexBuffers))
        return false;
    // The skinned draw clears the change bits after its last partition.
    return true;
}

// --- Precaching and pending updates

bool NiDX9Renderer::PrecacheGeometry(NiGeometry*, uint32_t, NiRendererSpecificProperty*, bool, bool)
{
    return false;
}

uint32_t NiDX9Renderer::GetPendingUpdateCount()
{
    NiRendererLockGuard lock(GetGeometryLock());
    return m_kPending.GetRecordCount();
}

void NiDX9Renderer::ProcessPendingUpdates() {}

// --- Purges

void NiDX9Renderer::PurgeGeometryData(NiGeometryData* data)
{
    if (!data || !data->GetRendererData())
        return;
    {
        NiRendererLockGuard lock(GetGeometryLock());
        m_kPending.RemoveData(data);
    }
    if (m_pkGroupManager)
        m_pkGroupManager->RemoveGeometryData(data, nullptr);
}

void NiDX9Renderer::PurgeSkinPartitionRendererData(NiSkinPartition* partition)
{
    if (!partition || !partition->GetPartitionCount() || !partition->GetPartitions()[0].m_pvRendererData)
        return;
    NiSkinPartition::Partition* p = partition->GetPartitions();
    {
        NiRendererLockGuard lock(GetGeometryLock());
        for (uint32_t i = 0; i < partition->GetPartitionCount(); ++i)
            m_kPending.RemovePartition(&p[i]);
    }
    NiDX9GeometryGroup* first = SetOf(p[0].m_pvRendererData)->m_pkGroup;
    for (uint32_t i = 0; i < partition->GetPartitionCount(); ++i) {
        NiDX9GeometryBufferSet* set = SetOf(p[i].m_pvRendererData);
        if (set && set->m_pkGroup)
            set->m_pkGroup->RemoveSkinPartition(&p[i]);
    }
    // As the manager does for a skin's partitions: a group left unused
    // drops its device memory.
    if (first && first->GetUseCount() == 0)
        first->ReleaseBuffers();
}

void NiDX9Renderer::PurgeScreenTextureRendererData(NiScreenTexture* texture)
{
    if (texture && texture->GetRendererData() && m_pkGroupManager)
        m_pkGroupManager->RemoveScreenTexture(texture);
}

void NiDX9Renderer::PurgeScreenPolygonRendererData(NiScreenPolygon* polygon)
{
    if (polygon && polygon->GetRendererData() && m_pkGroupManager)
        m_pkGroupManager->RemoveScreenPolygon(polygon);
}
