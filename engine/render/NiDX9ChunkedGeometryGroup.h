// The chunked geometry group: small static streams share 64 KB managed
// vertex buffers, one pool of chunks per vertex format, with a list of the
// chunks that still have room sorted by their free bytes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "NiDX9GeometryGroup.h"

class VertexChunkPool;

// One vertex buffer cut into regions from the front; a region is a stream
// record. Space is only taken back from the end (the high-water mark).
class VertexChunk {
public:
    VertexChunkPool* m_pkPool = nullptr;
    uint32_t m_uiIndex = 0;  // place in the pool's array
    IDirect3DVertexBuffer9* m_pkVB = nullptr;
    uint32_t m_uiSize = 0;
    uint32_t m_uiFVF = 0;
    DWORD m_uiUsage = 0;
    D3DPOOL m_ePool = D3DPOOL_MANAGED;
    uint32_t m_uiHighWaterMark = 0;
    uint32_t m_uiFreeBytes = 0;         // size - high-water mark
    uint32_t m_uiUnallocatedBytes = 0;  // size - bytes in regions
    std::vector<NiDX9StreamRecord*> m_kRegions;
};

class VertexChunkPool {
public:
    static constexpr uint32_t kChunkSize = 65536;
    // A chunk with more free bytes than this stays on the free list.
    static constexpr uint32_t kKeepThreshold = 128;

    VertexChunkPool(IDirect3DDevice9* device, uint32_t fvf, DWORD usage);
    // Releases every chunk's vertex buffer and recycles chunks and regions.
    ~VertexChunkPool();
    VertexChunkPool(const VertexChunkPool&) = delete;
    VertexChunkPool& operator=(const VertexChunkPool&) = delete;

    // A region of `size` bytes; null when the device refuses a new chunk,
    // with the pool as it was.
    NiDX9StreamRecord* Allocate(uint32_t size, bool forceNewChunk);
    void Release(NiDX9StreamRecord* region);

    uint32_t GetChunkCount() const { return uint32_t(m_kChunks.size()); }
    VertexChunk* GetChunk(uint32_t i) const { return m_kChunks[i]; }
    const std::vector<VertexChunk*>& GetFreeList() const { return m_kFreeList; }

private:
    void Unlink(VertexChunk* chunk);
    void InsertSorted(VertexChunk* chunk);

    uint32_t m_uiFVF;
    DWORD m_uiUsage;
    D3DPOOL m_ePool = D3DPOOL_MANAGED;
    IDirect3DDevice9* m_pkDevice;  // the group's reference
    std::vector<VertexChunk*> m_kChunks;
    std::vector<VertexChunk*> m_kFreeList;  // ascending free bytes
};

class NiDX9ChunkedGeometryGroup : public NiDX9GeometryGroup {
public:
    ~NiDX9ChunkedGeometryGroup() override;
    // Every pool destroyed.
    void ReleaseBuffers() override;
    NiDX9StreamRecord* CreateStream(NiDX9GeometryBufferSet* set, uint32_t stream) override;
    void ReleaseStream(NiDX9GeometryBufferSet* set, uint32_t stream) override;
    bool IsVolatile() const override { return false; }

    // The pool of a key, or null (tests and diagnostics).
    VertexChunkPool* FindPool(uint32_t key) const;
    // The format a set's stream is pooled under.
    static uint32_t PoolKey(const NiDX9GeometryBufferSet* set, uint32_t stride);

private:
    std::map<uint32_t, std::unique_ptr<VertexChunkPool>> m_kPools;
};

// Chunks and stream records are recycled through process-wide free lists;
// this frees the nodes waiting on them.
void FreeRecycledChunkNodes();
