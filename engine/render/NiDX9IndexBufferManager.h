// Index buffers of 16-bit indices: copies of index lists, and the two
// temporary buffers that draw points as quads and lines by connectivity.
#pragma once

#include <cstdint>

#include "NiRefObject.h"
#include "platform/d3d9/D3D9.h"

class NiDX9IndexBufferManager : public NiRefObject {
public:
    // 16-bit indices reach 4 i + 3 for point i: larger requests are refused
    // so that the caller draws in chunks.
    static constexpr uint32_t kMaxPoints = 16384;
    // Line indices name vertices 0 .. count - 1.
    static constexpr uint32_t kMaxLineVertices = 65536;

    // Holds one device reference.
    explicit NiDX9IndexBufferManager(IDirect3DDevice9* device);
    // Clears the device's index source first.
    ~NiDX9IndexBufferManager() override;

    // The current buffer when it fits (INDEX16, same usage and pool, at
    // least capacity indices), else a new one whose size goes to *size; the
    // old one is left to the caller. The first count indices are copied.
    IDirect3DIndexBuffer9* PackBuffer(const uint16_t* indices, uint32_t count, uint32_t capacity,
                                      IDirect3DIndexBuffer9* current, uint32_t* size, D3DPOOL pool, DWORD usage);
    // Six indices a point, two triangles of its quad. Null for no points or
    // more than kMaxPoints.
    IDirect3DIndexBuffer9* ResizeTempPointConnectivity(uint32_t points, bool refill, DWORD usage, D3DPOOL pool);
    // A pair (i, i + 1) for each flagged vertex below the last; a flagged
    // last vertex closes the line to 0. *count gets the index count.
    IDirect3DIndexBuffer9* ResizeTempLineConnectivity(uint32_t vertices, const uint8_t* flags, uint32_t* count,
                                                      DWORD usage, D3DPOOL pool);
    // On device loss; made anew on next use.
    void ReleaseTempBuffers();

    IDirect3DIndexBuffer9* GetPointConnectivity() const { return m_pkPoints; }
    IDirect3DIndexBuffer9* GetLineConnectivity() const { return m_pkLines; }

private:
    bool Fits(IDirect3DIndexBuffer9* buffer, size_t bytes, DWORD usage, D3DPOOL pool) const;
    // Releases *buffer and makes one of `bytes`; false leaves none.
    bool Replace(IDirect3DIndexBuffer9** buffer, uint32_t* held, size_t bytes, DWORD usage, D3DPOOL pool);

    IDirect3DDevice9* m_pkDevice;
    IDirect3DIndexBuffer9* m_pkPoints = nullptr;
    uint32_t m_uiPointBytes = 0;
    IDirect3DIndexBuffer9* m_pkLines = nullptr;
    uint32_t m_uiLineBytes = 0;
};
