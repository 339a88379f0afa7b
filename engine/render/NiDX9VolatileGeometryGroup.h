// The volatile geometry group: streams rewritten every time they are drawn,
// streamed through dynamic vertex buffers used as rings with discard and
// no-overwrite locks, so the device never waits on a buffer in use.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "NiDX9GeometryGroup.h"

// A dynamic vertex buffer written front to back and restarted with a
// discard lock when the next request does not fit.
class NiDX9DynamicBuffer {
public:
    static constexpr uint32_t kInitialCapacity = 2048;

    NiDX9DynamicBuffer(IDirect3DDevice9* device, uint32_t fvf) : m_uiFVF(fvf), m_pkDevice(device) {}
    ~NiDX9DynamicBuffer() { Release(); }
    NiDX9DynamicBuffer(const NiDX9DynamicBuffer&) = delete;
    NiDX9DynamicBuffer& operator=(const NiDX9DynamicBuffer&) = delete;

    // Fills the record's buffer, offset, size and lock flags. False when the
    // device refuses a buffer; the ring is then as it was.
    bool Allocate(uint32_t size, bool forceDiscard, bool softwareVP, NiDX9StreamRecord* record);
    void Release();

    uint32_t GetCapacity() const { return m_uiCapacity; }
    uint32_t GetPosition() const { return m_uiPosition; }
    IDirect3DVertexBuffer9* GetBuffer() const { return m_pkVB; }

    // Multiples of 16 plus 32; 0 when the result would not fit 32 bits.
    static size_t RoundCapacity(size_t bytes);

private:
    uint32_t m_uiFVF;
    uint32_t m_uiCapacity = kInitialCapacity;
    IDirect3DDevice9* m_pkDevice;  // the group's reference
    IDirect3DVertexBuffer9* m_pkVB = nullptr;
    uint32_t m_uiPosition = 0;
    uint32_t m_uiGeneration = 0;
};

class NiDX9VolatileGeometryGroup : public NiDX9GeometryGroup {
public:
    ~NiDX9VolatileGeometryGroup() override;

    // The object is marked changed as well, so it is packed before drawing.
    void AddScreenTexture(NiScreenTexture* texture, uint32_t parameter) override;
    void AddScreenPolygon(NiScreenPolygon* polygon, uint32_t parameter) override;
    // Marks the data volatile with every change bit set.
    void PrepareGeometry(NiGeometryData* data, void* unused, NiSkinPartition::Partition* partition,
                         uint32_t parameter) override;
    // The records belong to the group: they are only let go.
    void RemoveScreenTexture(NiScreenTexture* texture) override;
    void RemoveScreenPolygon(NiScreenPolygon* polygon) override;
    void RemoveSkinPartition(NiSkinPartition::Partition* partition) override;
    void RemovePreparedGeometry(NiGeometryData* data) override;

    // Every dynamic buffer released; the records keep no buffer.
    void ReleaseBuffers() override;
    NiDX9StreamRecord* CreateStream(NiDX9GeometryBufferSet* set, uint32_t stream) override;
    void ReleaseStream(NiDX9GeometryBufferSet* set, uint32_t stream) override;
    bool IsVolatile() const override { return true; }

private:
    struct Keyed {
        NiDX9DynamicBuffer* buffer = nullptr;
        NiDX9StreamRecord* record = nullptr;
    };
    static void ClearRecords(void* slot);

    std::map<uint32_t, Keyed> m_kKeyed;
    std::vector<NiDX9DynamicBuffer*> m_kRotating;
    std::vector<NiDX9StreamRecord*> m_kRotatingRecords;
    uint32_t m_uiNext = 0;
};
