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

    // Only a one-stream set can be written (see PrepareStreams).
    if ((changes & ~uint32_t(NiGeometryData::TRIANGLE_INDEX_MASK)) &&
        (set->GetStreamCount() != 1 ||
         !m_spVertexPacker->PackGeometry(data, skin, changes, set->GetStreamRecord(0), nullptr)))
        return false;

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

    if ((changes & ~uint32_t(NiGeometryData::TRIANGLE_INDEX_MASK)) &&
        (set->GetStreamCount() != 1 ||
         !m_spVertexPacker->PackSkinPartition(data, skin, partition, changes, set->GetStreamRecord(0), nullptr)))
        return false;

    if (index.indices && (changes & kIndexChanges) && !WriteIndices(set, index, m_spIndexBuffers))
        return false;
    // The skinned draw clears the change bits after its last partition.
    return true;
}

// --- Precaching and pending updates

bool NiDX9Renderer::AllocatePrecacheStreams(NiDX9GeometryBufferSet* set, NiGeometryData* data,
                                            IDirect3DVertexDeclaration9*, NiSkinPartition::Partition* partition)
{
    // A device declaration gives no stream layout here: the fixed layout
    // of the data (and partition) in one stream. Without a declaration the
    // device blends at most four matrices.
    if (partition && partition->m_usBones > NiDX9VertexPacker::kMaxBonesPerVertex)
        return false;
    const NiDX9VertexLayout layout = m_spVertexPacker->ComputeVertexLayout(data, partition);
    set->m_uiFVF = layout.fvf;
    set->m_pkDeclaration = nullptr;
    set->SetStreamCount(1);
    set->m_kStrides[0] = layout.stride;
    TakeKeyWord(set, data);
    for (uint32_t i = 0; i < set->GetStreamCount(); ++i) {
        if (!m_spVertexPacker->AllocateStream(set, i)) {
            for (uint32_t j = 0; j < i; ++j)
                set->m_pkGroup->ReleaseStream(set, j);
            return false;
        }
    }
    return true;
}

void NiDX9Renderer::QueuePendingStreams(const NiDX9PendingUpdate& update)
{
    NiDX9GeometryBufferSet* set = update.m_pkSet;
    for (uint32_t i = 0; i < set->GetStreamCount(); ++i) {
        NiDX9PendingUpdate record = update;
        record.m_uiStream = i;
        m_kPending.Add(set->GetStreamRecord(i)->m_pkVB, record);
    }
}

bool NiDX9Renderer::PrecacheGeometry(NiGeometry* geometry, uint32_t, NiRendererSpecificProperty*, bool, bool)
{
    if (!geometry || !NiObject::CastIfKindOf(&NiTriBasedGeom::ms_RTTI, geometry))
        return false;
    NiGeometryData* data = geometry->GetModelData();
    if (!data || !m_pkGroupManager || !m_spVertexPacker)
        return false;
    NiSkinInstance* skin = geometry->GetSkinInstance();
    const bool hardwareSkinned = IsHardwareSkinned(geometry, nullptr);
    if (skin && !hardwareSkinned)
        data->SetConsistency(NiGeometryData::VOLATILE);
    // Volatile data is packed when it is drawn.
    if (data->GetConsistency() == NiGeometryData::VOLATILE)
        return true;

    NiRendererLockGuard lock(GetGeometryLock());
    NiShader* shader = geometry->GetShader();
    IDirect3DVertexDeclaration9* declaration =
        shader && shader->GetTypeRecord()->IsKindOf(&NiD3DShaderInterface::ms_RTTI)
            ? static_cast<NiD3DShaderInterface*>(shader)->GetDeclaration()
            : nullptr;
    // The hint is only read by a declaration's own packer, which no
    // declaration here has.
    const uint32_t hint = 0;
    if (hardwareSkinned) {
        // Checked before preparing: partitions refused here must not leave
        // the data a static set of its own, which would freeze the skin.
        NiSkinPartition* partitions = skin->GetSkinPartition();
        if (!partitions || !((m_uiFlags & NI_RENDERER_HW_SKINNING) || m_bMixedVertexProcessing) ||
            !(m_pkGroupManager->GetFlags() & NiDX9GeometryGroupManager::HARDWARE_SKINNING))
            return false;
        m_pkGroupManager->PrepareGeometry(m_pkStaticGroup, data, skin, 0);
        bool all = true;
        for (uint32_t i = 0; i < partitions->GetPartitionCount(); ++i) {
            NiSkinPartition::Partition* p = &partitions->GetPartitions()[i];
            NiDX9GeometryBufferSet* set = SetOf(p->m_pvRendererData);
            if (set && set->HasAllStreams())
                continue;
            if (!set) {
                all = false;
                continue;
            }
            set->m_uiVertexCount = set->m_uiActiveVertexCount = p->m_usVertices;
            TakeIndexData(set, IndexDataOf(p));
            if (!AllocatePrecacheStreams(set, data, declaration, p)) {
                all = false;
                continue;
            }
            QueuePendingStreams({data, skin, p, declaration, hint, set, 0, nullptr});
        }
        return all;
    }

    m_pkGroupManager->PrepareGeometry(m_pkStaticGroup, data, nullptr, 0);
    NiDX9GeometryBufferSet* set = SetOf(data->GetRendererData());
    if (!set)
        return false;
    if (set->HasAllStreams())
        return true;
    if (!NiObject::CastIfKindOf(&NiTriShape::ms_RTTI, geometry) &&
        !NiObject::CastIfKindOf(&NiTriStrips::ms_RTTI, geometry))
        return false;
    if (data->GetActiveVertexCount() > data->GetVertexCount())
        return false;
    set->m_uiActiveVertexCount = data->GetActiveVertexCount();
    set->m_uiVertexCount = data->GetVertexCount();
    TakeIndexData(set, IndexDataOf(data));
    if (!AllocatePrecacheStreams(set, data, declaration, nullptr))
        return false;
    QueuePendingStreams({data, nullptr, nullptr, declaration, hint, set, 0, nullptr});
    return true;
}

uint32_t NiDX9Renderer::GetPendingUpdateCount()
{
    NiRendererLockGuard lock(GetGeometryLock());
    return m_kPending.GetRecordCount();
}

namespace {

// The set the record was queued for is still the one its data or
// partition holds (only then may the set be touched).
bool StillHoldsSet(const NiDX9PendingUpdate& r)
{
    const void* slot = r.m_pkPartition ? r.m_pkPartition->m_pvRendererData : r.m_pkData->GetRendererData();
    return slot == r.m_pkSet;
}

// The stream can take the data's vertices as the fixed layout writes them
// now: arrays changed since precaching would otherwise be written past the
// stream's region into its neighbours'.
bool FitsStream(const NiDX9PendingUpdate& r, const NiDX9StreamRecord* stream, const NiDX9VertexPacker* packer)
{
    const NiDX9GeometryBufferSet* set = r.m_pkSet;
    if (set->GetStreamCount() != 1 || r.m_uiStream != 0)
        return false;
    const uint32_t vertices = r.m_pkPartition ? r.m_pkPartition->m_usVertices : r.m_pkData->GetActiveVertexCount();
    if (!r.m_pkPartition && vertices > r.m_pkData->GetVertexCount())
        return false;
    const NiDX9VertexLayout layout = packer->ComputeVertexLayout(r.m_pkData, r.m_pkPartition);
    return layout.fvf == set->m_uiFVF && layout.stride == set->m_kStrides[0] &&
           size_t(layout.stride) * vertices <= stream->m_uiSize;
}

// Stream 0 of a packed record: the set takes the counts and index data the
// data (or partition) holds now, since its arrays may have been replaced
// since precaching, and the indices are written, counted from the strips
// or the primitives; a count past what the array holds is refused.
bool FinishPendingRecord(const NiDX9PendingUpdate& r, NiDX9IndexBufferManager* buffers)
{
    NiDX9GeometryBufferSet* set = r.m_pkSet;
    const IndexData held = r.m_pkPartition ? IndexDataOf(r.m_pkPartition) : IndexDataOf(r.m_pkData);
    if (r.m_pkPartition) {
        set->m_uiVertexCount = set->m_uiActiveVertexCount = r.m_pkPartition->m_usVertices;
    } else {
        set->m_uiVertexCount = r.m_pkData->GetVertexCount();
        set->m_uiActiveVertexCount = r.m_pkData->GetActiveVertexCount();
    }
    if (held.triangles)
        TakeIndexData(set, held);
    if (!held.indices)
        return true;
    uint32_t count = 0;
    if (held.lengths) {
        for (uint32_t i = 0; i < held.strips; ++i)
            count += held.lengths[i];
    } else if (set->m_eType == D3DPT_TRIANGLESTRIP) {
        count = held.allTriangles + 2;
    } else {
        count = 3 * held.allTriangles;
    }
    if (count > held.capacity)
        return false;
    IndexData index;
    index.indices = held.indices;
    index.count = index.capacity = count;
    return WriteIndices(set, index, buffers);
}

// Static data packed from the table frees the arrays its keep flags do
// not keep. The counts, the consistency and the strip lengths (which the
// draw reads through the set) stay.
void DropStaticArrays(const NiDX9PendingUpdate& r)
{
    NiGeometryData* data = r.m_pkData;
    const uint8_t keep = data->GetKeepFlags();
    data->ReplaceArrays(data->GetVertexCount(), (keep & NiGeometryData::KEEP_XYZ) ? data->GetVertices() : nullptr,
                        (keep & NiGeometryData::KEEP_NORM) ? data->GetNormals() : nullptr,
                        (keep & NiGeometryData::KEEP_COLOR) ? data->GetColors() : nullptr,
                        (keep & NiGeometryData::KEEP_UV) ? data->GetTextures() : nullptr,
                        uint8_t(data->GetTextureSets()), data->GetNormalBinormalTangentMethod());
    if (r.m_pkPartition) {
        if (!(keep & NiGeometryData::KEEP_BONEDATA) && r.m_pkSkin && r.m_pkSkin->GetSkinData())
            r.m_pkSkin->GetSkinData()->FreeBoneWeights();
        return;
    }
    if (keep & NiGeometryData::KEEP_INDICES)
        return;
    if (auto* shape = static_cast<NiTriShapeData*>(NiObject::CastIfKindOf(&NiTriShapeData::ms_RTTI, data)))
        shape->SetTriangles(shape->GetTriangleCount(), nullptr);
    else if (auto* strips = static_cast<NiTriStripsData*>(NiObject::CastIfKindOf(&NiTriStripsData::ms_RTTI, data)))
        strips->SetStripData(strips->GetStripCount(), strips->GetStripLengths(), nullptr);
    r.m_pkSet->m_pusIndices = nullptr;
}

}  // namespace

void NiDX9Renderer::PackPendingChain(IDirect3DVertexBuffer9* vb, NiDX9PendingUpdate* head,
                                     std::vector<std::pair<NiDX9PendingUpdate*, bool>>& work)
{
    struct Item {
        NiDX9PendingUpdate* record;
        NiDX9StreamRecord* stream;
        bool direct;
        bool packed;
    };
    std::vector<Item> items;
    uint32_t lo = std::numeric_limits<uint32_t>::max(), hi = 0;
    for (NiDX9PendingUpdate* r = head; r; r = r->m_pkNext) {
        Item item{r, nullptr, false, false};
        if (StillHoldsSet(*r)) {
            item.stream = r->m_pkSet->GetStreamRecord(r->m_uiStream);
            // A stream that moved since precaching is packed on its own.
            item.direct = vb && item.stream && item.stream->m_pkVB == vb &&
                          FitsStream(*r, item.stream, m_spVertexPacker);
            if (item.direct) {
                lo = std::min(lo, item.stream->m_uiOffset);
                hi = std::max(hi, item.stream->m_uiOffset + item.stream->m_uiSize);
            }
        }
        items.push_back(item);
    }

    // Every record of the buffer under one lock of the range they use.
    if (hi > lo) {
        if (auto* base = static_cast<uint8_t*>(m_spVertexPacker->LockStream(vb, lo, hi - lo, 0))) {
            for (Item& item : items) {
                if (!item.direct)
                    continue;
                NiDX9PendingUpdate& r = *item.record;
                uint8_t* at = base + (item.stream->m_uiOffset - lo);
                item.packed = (r.m_pkPartition ? m_spVertexPacker->PackSkinPartition(
                                                     r.m_pkData, r.m_pkSkin, r.m_pkPartition,
                                                     NiDX9VertexPacker::PACK_ALL, item.stream, at)
                                               : m_spVertexPacker->PackGeometry(r.m_pkData, r.m_pkSkin,
                                                                                NiDX9VertexPacker::PACK_ALL,
                                                                                item.stream, at)) != nullptr;
            }
            if (!m_spVertexPacker->UnlockStream(vb))
                for (Item& item : items)
                    item.packed = false;
        }
    }

    for (Item& item : items) {
        NiDX9PendingUpdate& r = *item.record;
        if (item.direct) {
            if (item.packed && r.m_uiStream == 0)
                item.packed = FinishPendingRecord(r, m_spIndexBuffers);
        } else if (item.stream && r.m_uiStream == 0) {
            // Packed through the draw-time path, which makes the streams anew.
            item.packed = r.m_pkPartition ? PackSkinPartitionData(r.m_pkSet, r.m_pkData, r.m_pkSkin, r.m_pkPartition,
                                                                  r.m_pkDeclaration, r.m_uiHint, true)
                                          : PackGeometryData(r.m_pkSet, r.m_pkData, r.m_pkSkin, r.m_pkDeclaration,
                                                             r.m_uiHint, true);
        }
        work.emplace_back(item.record, item.packed);
    }
}

void NiDX9Renderer::ProcessPendingUpdates()
{
    NiRendererLockGuard lock(GetGeometryLock());
    if (m_kPending.IsEmpty() || !m_spVertexPacker)
        return;
    const std::vector<NiDX9PendingGeometry::Chain> chains = m_kPending.TakeAll();
    std::vector<std::pair<NiDX9PendingUpdate*, bool>> work;
    for (const NiDX9PendingGeometry::Chain& chain : chains)
        PackPendingChain(chain.m_pkVB, chain.m_pkHead, work);
    // Arrays go only once everything is packed, and only where the packing
    // worked: a failed one leaves the data to be packed at its draw.
    for (const auto& [record, packed] : work) {
        if (!packed || record->m_uiStream != 0 || record->m_pkData->GetConsistency() != NiGeometryData::STATIC)
            continue;
        record->m_pkData->ClearRevisionID();
        DropStaticArrays(*record);
    }
    for (const NiDX9PendingGeometry::Chain& chain : chains)
        NiDX9PendingGeometry::FreeChain(chain.m_pkHead);
}

// --- Purges

void NiDX9Renderer::PurgeGeometryData(NiGeometryData* data)
{
    if (!data)
        return;
    {
        // Also when the data has no set of its own: the records of a
        // hardware-skinned shape's partitions name it too.
        NiRendererLockGuard lock(GetGeometryLock());
        m_kPending.RemoveData(data);
    }
    if (data->GetRendererData() && m_pkGroupManager)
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
