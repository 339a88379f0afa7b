// The table of pending geometry updates: what precaching queued for the
// next frame, one chain of update records per vertex buffer, so that all
// records of one buffer are packed under a single lock of it. The renderer
// guards the table with its geometry lock; the table takes no lock.
#pragma once

#include <cstdint>
#include <vector>

#include "NiKeyedMap.h"
#include "NiSkinPartition.h"
#include "platform/d3d9/D3D9.h"

class NiDX9GeometryBufferSet;
class NiGeometryData;
class NiSkinInstance;

// One stream of one buffer set to fill. Nothing is held: the purges remove
// the records of data and partitions before they go.
struct NiDX9PendingUpdate {
    NiGeometryData* m_pkData = nullptr;
    NiSkinInstance* m_pkSkin = nullptr;
    NiSkinPartition::Partition* m_pkPartition = nullptr;
    IDirect3DVertexDeclaration9* m_pkDeclaration = nullptr;
    uint32_t m_uiHint = 0;
    NiDX9GeometryBufferSet* m_pkSet = nullptr;
    uint32_t m_uiStream = 0;
    NiDX9PendingUpdate* m_pkNext = nullptr;
};

class NiDX9PendingGeometry {
public:
    // A vertex buffer and its chain, newest record first.
    struct Chain {
        IDirect3DVertexBuffer9* m_pkVB = nullptr;
        NiDX9PendingUpdate* m_pkHead = nullptr;
    };

    NiDX9PendingGeometry() = default;
    // Frees every record still queued.
    ~NiDX9PendingGeometry();
    NiDX9PendingGeometry(const NiDX9PendingGeometry&) = delete;
    NiDX9PendingGeometry& operator=(const NiDX9PendingGeometry&) = delete;

    // A copy of the update goes to the head of the buffer's chain.
    void Add(IDirect3DVertexBuffer9* vb, const NiDX9PendingUpdate& update);
    // Remove and free every record naming the data, or the partition; a
    // chain left empty loses its key. They answer how many went.
    uint32_t RemoveData(const NiGeometryData* data);
    uint32_t RemovePartition(const NiSkinPartition::Partition* partition);
    // Records of a skin instance that goes keep their partition's packing
    // but no longer name the instance.
    void ForgetSkin(const NiSkinInstance* skin);
    // Hands every chain over and empties the table; the caller frees the
    // records with FreeChain.
    std::vector<Chain> TakeAll();
    static void FreeChain(NiDX9PendingUpdate* head);

    bool IsEmpty() const { return m_kChains.GetCount() == 0; }
    uint32_t GetRecordCount() const { return m_uiRecords; }

private:
    template <class Match>
    uint32_t RemoveIf(Match match);

    NiKeyedMap<IDirect3DVertexBuffer9*, NiDX9PendingUpdate*> m_kChains;
    uint32_t m_uiRecords = 0;
};
