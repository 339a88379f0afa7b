// The vertex streams and index buffer of one drawn object (geometry data, a
// skin partition, a screen texture or polygon), and the stream record that
// says where one stream lives in which vertex buffer.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d9/D3D9.h"

class NiDX9GeometryGroup;
class VertexChunk;

// Where a stream's vertices live. The vertex buffer belongs to the chunk in
// a chunked group, to the record in the dedicated group, and to the ring
// buffer in the volatile group.
struct NiDX9StreamRecord {
    uint32_t m_uiIndex = 0;          // place in the owning chunk's regions
    VertexChunk* m_pkOwner = nullptr;
    IDirect3DVertexBuffer9* m_pkVB = nullptr;
    uint32_t m_uiOffset = 0;         // bytes into the vertex buffer
    uint32_t m_uiLockFlags = 0;      // for the next lock
    uint32_t m_uiSize = 0;           // bytes
};

class NiDX9GeometryBufferSet {
public:
    // Key-word bits the set-up code writes above the caller's parameter.
    enum : uint32_t {
        PARAMETER_MASK = 0x007FFFFF,
        HAS_NORMALS = 0x00800000,
        TEXTURE_SET_SHIFT = 24,
        TEXTURE_SET_MASK = 0x3F000000,
        ADDED = 0x01000000,
    };

    NiDX9GeometryBufferSet() = default;
    NiDX9GeometryBufferSet(const NiDX9GeometryBufferSet&) = delete;
    NiDX9GeometryBufferSet& operator=(const NiDX9GeometryBufferSet&) = delete;

    void ReleaseIndexBuffer();
    // Keeps the first min(old, n) strides and records; dropped streams go
    // back to the group first.
    void SetStreamCount(uint32_t n);
    // Every stream back to the group, the index buffer released, both arrays
    // emptied.
    void ReleaseAll();
    // False for no streams.
    bool HasAllStreams() const;
    NiDX9StreamRecord* GetStreamRecord(uint32_t index) const;
    uint32_t GetStreamCount() const { return uint32_t(m_kRecords.size()); }

    uint32_t m_uiFlags = 0;  // the key word
    NiDX9GeometryGroup* m_pkGroup = nullptr;
    uint32_t m_uiFVF = 0;    // 0 when a declaration is used
    IDirect3DVertexDeclaration9* m_pkDeclaration = nullptr;  // not held
    bool m_bSoftwareVP = false;
    uint32_t m_uiVertexCount = 0;
    uint32_t m_uiActiveVertexCount = 0;
    std::vector<uint32_t> m_kStrides;
    std::vector<NiDX9StreamRecord*> m_kRecords;
    uint32_t m_uiIndexCount = 0;
    uint32_t m_uiIBSize = 0;
    IDirect3DIndexBuffer9* m_pkIB = nullptr;  // one reference held
    uint32_t m_uiBaseVertexIndex = 0;
    D3DPRIMITIVETYPE m_eType = D3DPT_TRIANGLELIST;
    uint32_t m_uiPrimitiveCount = 0;
    uint32_t m_uiActivePrimitiveCount = 0;
    uint32_t m_uiStripCount = 0;
    const uint16_t* m_pusStripLengths = nullptr;  // not owned
    // The index array the set's indices are copied from, in the data or the
    // partition (not owned); null when it has none or dropped it.
    const uint16_t* m_pusIndices = nullptr;
};
