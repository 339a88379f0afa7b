// Geometry groups: where the vertex memory of a buffer set comes from. The
// base adds and removes buffer sets to and from the objects that hold them;
// the kinds (chunked, dedicated, volatile) make and drop the streams.
#pragma once

#include <atomic>
#include <cstdint>

#include "NiDX9GeometryBufferSet.h"
#include "NiSkinPartition.h"

class NiGeometryData;
class NiScreenPolygon;
class NiScreenTexture;

class NiDX9GeometryGroup {
public:
    NiDX9GeometryGroup() = default;
    NiDX9GeometryGroup(const NiDX9GeometryGroup&) = delete;
    NiDX9GeometryGroup& operator=(const NiDX9GeometryGroup&) = delete;

    // Drops the group's own device memory.
    virtual void ReleaseBuffers() = 0;
    // The add operations do nothing when the object already holds a set.
    virtual void AddScreenTexture(NiScreenTexture* texture, uint32_t parameter);
    virtual void AddScreenPolygon(NiScreenPolygon* polygon, uint32_t parameter);
    // With a partition the set goes into the partition's slot, else into the
    // data's. The second argument is not used.
    virtual void PrepareGeometry(NiGeometryData* data, void* unused, NiSkinPartition::Partition* partition,
                                 uint32_t parameter);
    // Each releases the set held in the object's slot.
    virtual void RemoveScreenTexture(NiScreenTexture* texture);
    virtual void RemoveScreenPolygon(NiScreenPolygon* polygon);
    virtual void RemoveSkinPartition(NiSkinPartition::Partition* partition);
    virtual void RemovePreparedGeometry(NiGeometryData* data);
    // Null when the device refuses the memory.
    virtual NiDX9StreamRecord* CreateStream(NiDX9GeometryBufferSet* set, uint32_t stream) = 0;
    virtual void ReleaseStream(NiDX9GeometryBufferSet* set, uint32_t stream) = 0;
    virtual bool IsVolatile() const = 0;
    // Releases the device reference.
    virtual ~NiDX9GeometryGroup();

    uint32_t GetUseCount() const { return m_uiUseCount.load(std::memory_order_acquire); }
    uint32_t GetGroupID() const { return m_uiGroupID; }
    void SetGroupID(uint32_t id) { m_uiGroupID = id; }
    // Takes one reference.
    void SetDevice(IDirect3DDevice9* device);
    IDirect3DDevice9* GetDevice() const { return m_pkDevice; }

protected:
    // A new set in the slot, attached to this group; null when the slot
    // already holds one.
    NiDX9GeometryBufferSet* AttachNewSet(void*& slot, uint32_t key, D3DPRIMITIVETYPE type);
    // Streams, index buffer and set gone; the slot cleared.
    void ReleaseSet(void*& slot);

    std::atomic<uint32_t> m_uiUseCount{0};
    uint32_t m_uiGroupID = 0;
    IDirect3DDevice9* m_pkDevice = nullptr;
};

// A managed vertex buffer of its own for every stream: the renderer's static
// group.
class NiDX9DedicatedGeometryGroup : public NiDX9GeometryGroup {
public:
    void ReleaseBuffers() override {}
    NiDX9StreamRecord* CreateStream(NiDX9GeometryBufferSet* set, uint32_t stream) override;
    void ReleaseStream(NiDX9GeometryBufferSet* set, uint32_t stream) override;
    bool IsVolatile() const override { return false; }
};

// Usage of the static kinds' buffers: write-only, and usable by software
// vertex processing when the set asks for it.
inline DWORD StaticBufferUsage(bool softwareVP)
{
    return D3DUSAGE_WRITEONLY | (softwareVP ? D3DUSAGE_SOFTWAREPROCESSING : 0);
}
