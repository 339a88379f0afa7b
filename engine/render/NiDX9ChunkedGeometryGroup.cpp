/*
 * Places static vertex streams in shared vertex buffers. CreateStream turns a set's format into a
 * key, finds or makes the pool for that key and asks it for a region, which the pool cuts at a
 * chunk's high-water mark. ReleaseStream gets back to the pool through the region's owning chunk,
 * and a chunk that loses its last region gives up its buffer. Nodes for chunks and regions come
 * from two process-wide recyclers that lock a mutex; pools and groups take no lock, so calls on
 * one group must not overlap.
 */
#include "NiDX9ChunkedGeometryGroup.h"

#include <algorithm>
#include <limits>
#include <mutex>

namespace {

// Nodes are made 32 at a time and kept for reuse until freed.
template <class T>
class Recycler {
public:
    T* Take()
    {
        std::lock_guard<std::mutex> lock(m_kMutex);
        if (m_kFree.empty())
            for (int i = 0; i < 32; ++i)
                m_kFree.push_back(std::make_unique<T>());
        // The pointer is released from its unique_ptr first, so popping the emptied entry does not
        // delete the node. The caller owns it until Give.
        T* node = m_kFree.back().release();
        m_kFree.pop_back();
        return node;
    }
    // Resetting the node to a default T clears old pointers and sizes, so Take hands out nodes in
    // their initial state.
    void Give(T* node)
    {
        *node = T{};
        std::lock_guard<std::mutex> lock(m_kMutex);
        m_kFree.emplace_back(node);
    }
    void FreeAll()
    {
        std::lock_guard<std::mutex> lock(m_kMutex);
        m_kFree.clear();
    }

private:
    std::mutex m_kMutex;
    std::vector<std::unique_ptr<T>> m_kFree;
};

Recycler<VertexChunk>& Chunks()
{
    static Recycler<VertexChunk> r;
    return r;
}

Recycler<NiDX9StreamRecord>& Regions()
{
    static Recycler<NiDX9StreamRecord> r;
    return r;
}

}  // namespace

void FreeRecycledChunkNodes()
{
    Chunks().FreeAll();
    Regions().FreeAll();
}

// --- Pool

VertexChunkPool::VertexChunkPool(IDirect3DDevice9* device, uint32_t fvf, DWORD usage)
    : m_uiFVF(fvf), m_uiUsage(usage), m_pkDevice(device)
{
}

// Regions still in use go back to the recycler too, so buffer sets must not use their stream
// records once the pool is gone.
VertexChunkPool::~VertexChunkPool()
{
    for (VertexChunk* chunk : m_kChunks) {
        for (NiDX9StreamRecord* region : chunk->m_kRegions)
            Regions().Give(region);
        if (chunk->m_pkVB)
            chunk->m_pkVB->Release();
        Chunks().Give(chunk);
    }
}

void VertexChunkPool::Unlink(VertexChunk* chunk)
{
    auto it = std::find(m_kFreeList.begin(), m_kFreeList.end(), chunk);
    if (it != m_kFreeList.end())
        m_kFreeList.erase(it);
}

// Inserts before the first chunk with more free bytes, keeping the ascending order that Allocate's
// search relies on.
void VertexChunkPool::InsertSorted(VertexChunk* chunk)
{
    auto it = std::find_if(m_kFreeList.begin(), m_kFreeList.end(),
                           [&](const VertexChunk* c) { return c->m_uiFreeBytes > chunk->m_uiFreeBytes; });
    m_kFreeList.insert(it, chunk);
}

NiDX9StreamRecord* VertexChunkPool::Allocate(uint32_t size, bool forceNewChunk)
{
    VertexChunk* chunk = nullptr;
    if (!forceNewChunk) {
        // Because the list ascends, the first chunk that fits is also the one with the least room
        // to spare, which keeps larger gaps for larger streams.
        auto it = std::find_if(m_kFreeList.begin(), m_kFreeList.end(),
                               [&](const VertexChunk* c) { return c->m_uiFreeBytes >= size; });
        if (it != m_kFreeList.end()) {
            chunk = *it;
            m_kFreeList.erase(it);
        }
    }
    if (!chunk) {
        // A stream above 64 KB gets a chunk of exactly its own size: 100000 bytes make a
        // 100000-byte buffer with nothing left over.
        const uint32_t chunkSize = std::max(size, kChunkSize);
        IDirect3DVertexBuffer9* vb = nullptr;
        if (!m_pkDevice || FAILED(m_pkDevice->CreateVertexBuffer(chunkSize, m_uiUsage, m_uiFVF, m_ePool, &vb, nullptr)) ||
            !vb)
            return nullptr;
        chunk = Chunks().Take();
        chunk->m_pkPool = this;
        chunk->m_uiIndex = uint32_t(m_kChunks.size());
        chunk->m_pkVB = vb;
        chunk->m_uiSize = chunkSize;
        chunk->m_uiFVF = m_uiFVF;
        chunk->m_uiUsage = m_uiUsage;
        chunk->m_ePool = m_ePool;
        chunk->m_uiFreeBytes = chunk->m_uiUnallocatedBytes = chunkSize;
        m_kChunks.push_back(chunk);
    }
    NiDX9StreamRecord* region = Regions().Take();
    region->m_pkOwner = chunk;
    region->m_pkVB = chunk->m_pkVB;
    region->m_uiOffset = chunk->m_uiHighWaterMark;
    region->m_uiSize = size;
    region->m_uiIndex = uint32_t(chunk->m_kRegions.size());
    chunk->m_uiHighWaterMark += size;
    chunk->m_uiFreeBytes -= size;
    chunk->m_uiUnallocatedBytes -= size;
    chunk->m_kRegions.push_back(region);
    // The chosen chunk was taken off the list above, so it returns at its new position. With 128
    // free bytes or fewer it stays off, and later searches skip it.
    if (chunk->m_uiFreeBytes > kKeepThreshold)
        InsertSorted(chunk);
    return region;
}

void VertexChunkPool::Release(NiDX9StreamRecord* region)
{
    VertexChunk* chunk = region->m_pkOwner;
    // The stored index must lead back to this very region; otherwise the swap below would remove
    // another set's region.
    if (!chunk || chunk->m_pkPool != this || region->m_uiIndex >= chunk->m_kRegions.size() ||
        chunk->m_kRegions[region->m_uiIndex] != region)
        return;
    const uint32_t oldFree = chunk->m_uiFreeBytes;
    // Only a region ending at the mark can lower it. With regions at 0-1000, 1000-3000 and
    // 3000-4000, releasing the middle one leaves the mark at 4000; releasing the last then drops
    // it to 1000 and recovers both.
    if (region->m_uiOffset + region->m_uiSize == chunk->m_uiHighWaterMark) {
        uint32_t top = 0;
        for (const NiDX9StreamRecord* other : chunk->m_kRegions)
            if (other != region)
                top = std::max(top, other->m_uiOffset + other->m_uiSize);
        chunk->m_uiHighWaterMark = top;
    }
    chunk->m_uiUnallocatedBytes += region->m_uiSize;
    chunk->m_uiFreeBytes = chunk->m_uiSize - chunk->m_uiHighWaterMark;
    // The last region takes the released one's place.
    const uint32_t at = region->m_uiIndex;
    chunk->m_kRegions[at] = chunk->m_kRegions.back();
    chunk->m_kRegions[at]->m_uiIndex = at;
    chunk->m_kRegions.pop_back();
    Regions().Give(region);

    // An unchanged free count means the gap lies below the mark. The chunk's place in the sorted
    // list is still right, and it is not empty, since another region ends at the mark.
    if (chunk->m_uiFreeBytes == oldFree)
        return;
    Unlink(chunk);
    // When no bytes remain in regions the chunk is destroyed. It has already been unlinked, so the
    // free list keeps no pointer to it.
    if (chunk->m_uiUnallocatedBytes != chunk->m_uiSize) {
        InsertSorted(chunk);
        return;
    }
    const uint32_t slot = chunk->m_uiIndex;
    m_kChunks[slot] = m_kChunks.back();
    m_kChunks[slot]->m_uiIndex = slot;
    m_kChunks.pop_back();
    if (chunk->m_pkVB)
        chunk->m_pkVB->Release();
    Chunks().Give(chunk);
}

// --- Group

NiDX9ChunkedGeometryGroup::~NiDX9ChunkedGeometryGroup() { ReleaseBuffers(); }

void NiDX9ChunkedGeometryGroup::ReleaseBuffers() { m_kPools.clear(); }

uint32_t NiDX9ChunkedGeometryGroup::PoolKey(const NiDX9GeometryBufferSet* set, uint32_t stride)
{
    // Sets without an FVF are pooled by stride with the top bit set: stride 32 gives 0x80000020,
    // or 0xC0000020 with software vertex processing. Streams that need different buffer usage thus
    // never share a pool.
    uint32_t key = set->m_uiFVF ? set->m_uiFVF : (stride | 0x80000000u);
    if (set->m_bSoftwareVP)
        key += 0x40000000u;
    return key;
}

VertexChunkPool* NiDX9ChunkedGeometryGroup::FindPool(uint32_t key) const
{
    auto it = m_kPools.find(key);
    return it == m_kPools.end() ? nullptr : it->second.get();
}

NiDX9StreamRecord* NiDX9ChunkedGeometryGroup::CreateStream(NiDX9GeometryBufferSet* set, uint32_t stream)
{
    if (stream >= set->GetStreamCount())
        return nullptr;
    const uint32_t stride = set->m_kStrides[stream];
    const size_t bytes = size_t(stride) * set->m_uiVertexCount;
    if (stride == 0 || bytes == 0 || bytes > std::numeric_limits<UINT>::max())
        return nullptr;
    const uint32_t key = PoolKey(set, stride);
    auto it = m_kPools.find(key);
    const bool made = it == m_kPools.end();
    if (made)
        it = m_kPools.emplace(key, std::make_unique<VertexChunkPool>(m_pkDevice, key,
                                                                      StaticBufferUsage(set->m_bSoftwareVP)))
                 .first;
    // A set has one base vertex index for all its streams. Forcing a new chunk for multi-stream
    // sets puts each region at offset 0, so base index 0 suits them all.
    NiDX9StreamRecord* region = it->second->Allocate(uint32_t(bytes), set->GetStreamCount() > 1);
    if (!region) {
        if (made)
            m_kPools.erase(it);  // a refused request leaves no empty pool behind
        return nullptr;
    }
    // Turns the byte offset into vertices: offset 6400 with stride 32 gives base vertex 200.
    set->m_uiBaseVertexIndex = region->m_uiOffset / stride;
    return region;
}

void NiDX9ChunkedGeometryGroup::ReleaseStream(NiDX9GeometryBufferSet* set, uint32_t stream)
{
    NiDX9StreamRecord* region = set->GetStreamRecord(stream);
    if (!region)
        return;
    // A record without a buffer or an owning chunk has no pool to return to, so it is just
    // detached from the set.
    if (region->m_pkVB && region->m_pkOwner)
        region->m_pkOwner->m_pkPool->Release(region);
    set->m_kRecords[stream] = nullptr;
}
