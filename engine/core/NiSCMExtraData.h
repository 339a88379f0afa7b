// The extra-data item in which a shader keeps a geometry's per-object
// constants: a vertex and a pixel list of (register, extra-data item) entries.
#pragma once

#include <cstdint>

#include "NiExtraData.h"

// Made under the name "__KTV_SCMData"; neither streamed nor cloned. The
// items it lists belong to the geometry, not to it.
class NiSCMExtraData : public NiExtraData {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static constexpr const char* NAME = "__KTV_SCMData";

    struct Entry {
        uint32_t m_uiRegister = 0;
        NiExtraData* m_pkItem = nullptr;
    };

    NiSCMExtraData(const char* name, uint32_t vertexCapacity, uint32_t pixelCapacity);
    ~NiSCMExtraData() override;

    bool IsStreamable() const override { return false; }
    bool IsCloneable() const override { return false; }

    // False when the list is full.
    bool AddVertexEntry(uint32_t reg, NiExtraData* item);
    bool AddPixelEntry(uint32_t reg, NiExtraData* item);
    uint32_t GetVertexCapacity() const { return m_uiVertexCapacity; }
    uint32_t GetPixelCapacity() const { return m_uiPixelCapacity; }
    // Entries while filling, the read position while drawing.
    uint32_t GetVertexPosition() const { return m_uiVertexPosition; }
    uint32_t GetPixelPosition() const { return m_uiPixelPosition; }
    void ResetPositions() { m_uiVertexPosition = m_uiPixelPosition = 0; }
    // The entry at the read position, which then moves on; null at the end.
    const Entry* NextVertexEntry();
    const Entry* NextPixelEntry();
    const Entry* GetVertexEntries() const { return m_pkVertex; }
    const Entry* GetPixelEntries() const { return m_pkPixel; }

private:
    uint32_t m_uiVertexCapacity;
    uint32_t m_uiPixelCapacity;
    uint32_t m_uiVertexPosition = 0;
    uint32_t m_uiPixelPosition = 0;
    Entry* m_pkVertex = nullptr;
    Entry* m_pkPixel = nullptr;
};
