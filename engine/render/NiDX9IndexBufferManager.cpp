/*
 * Fills Direct3D index buffers under a lock, reusing a buffer whenever Fits accepts its
 * description and creating one otherwise. PackBuffer works on a buffer that belongs to the caller,
 * while the two connectivity methods keep theirs in members, swap them through Replace and lend
 * them out without adding a reference. A temporary buffer that cannot be locked is released and
 * forgotten, so the next call makes a new one.
 */
#include "NiDX9IndexBufferManager.h"

#include <cstring>

NiDX9IndexBufferManager::NiDX9IndexBufferManager(IDirect3DDevice9* device) : m_pkDevice(device)
{
    if (m_pkDevice)
        m_pkDevice->AddRef();
}

NiDX9IndexBufferManager::~NiDX9IndexBufferManager()
{
    // A buffer set as the index source is also referenced by the device, so it is unbound before
    // the temporary buffers are released.
    if (m_pkDevice)
        m_pkDevice->SetIndices(nullptr);
    ReleaseTempBuffers();
    if (m_pkDevice)
        m_pkDevice->Release();
}

void NiDX9IndexBufferManager::ReleaseTempBuffers()
{
    if (m_pkPoints)
        m_pkPoints->Release();
    if (m_pkLines)
        m_pkLines->Release();
    m_pkPoints = m_pkLines = nullptr;
    m_uiPointBytes = m_uiLineBytes = 0;
}

bool NiDX9IndexBufferManager::Fits(IDirect3DIndexBuffer9* buffer, size_t bytes, DWORD usage, D3DPOOL pool) const
{
    D3DINDEXBUFFER_DESC desc{};
    // Usage and pool must match exactly but the size need only be large enough, so a large buffer
    // goes on serving smaller requests.
    return buffer && SUCCEEDED(buffer->GetDesc(&desc)) && desc.Format == D3DFMT_INDEX16 &&
           desc.Type == D3DRTYPE_INDEXBUFFER && desc.Usage == usage && desc.Pool == pool && desc.Size >= bytes;
}

IDirect3DIndexBuffer9* NiDX9IndexBufferManager::PackBuffer(const uint16_t* indices, uint32_t count, uint32_t capacity,
                                                           IDirect3DIndexBuffer9* current, uint32_t* size,
                                                           D3DPOOL pool, DWORD usage)
{
    if (!m_pkDevice || !indices || count > capacity)
        return nullptr;
    const size_t bytes = size_t(capacity) * 2;
    IDirect3DIndexBuffer9* buffer = current;
    // A current buffer that does not fit is not released here. *size is written only when a buffer
    // is created, so on reuse the caller's value stands.
    if (!Fits(current, bytes, usage, pool)) {
        buffer = nullptr;
        if (bytes == 0 || bytes > UINT32_MAX ||
            FAILED(m_pkDevice->CreateIndexBuffer(UINT(bytes), usage, D3DFMT_INDEX16, pool, &buffer, nullptr)) ||
            !buffer)
            return nullptr;
        if (size)
            *size = uint32_t(bytes);
    }
    // Direct3D reads a lock size of 0 as the whole buffer, so an empty list returns before the
    // lock.
    if (count == 0)
        return buffer;
    void* locked = nullptr;
    if (FAILED(buffer->Lock(0, count * 2, &locked, 0)) || !locked) {
        // Only a buffer made in this call is released; current stays with its owner.
        if (buffer != current)
            buffer->Release();
        return nullptr;
    }
    std::memcpy(locked, indices, size_t(count) * 2);
    buffer->Unlock();
    return buffer;
}

bool NiDX9IndexBufferManager::Replace(IDirect3DIndexBuffer9** buffer, uint32_t* held, size_t bytes, DWORD usage,
                                      D3DPOOL pool)
{
    if (*buffer)
        (*buffer)->Release();
    *buffer = nullptr;
    *held = 0;
    if (FAILED(m_pkDevice->CreateIndexBuffer(UINT(bytes), usage, D3DFMT_INDEX16, pool, buffer, nullptr)) || !*buffer) {
        *buffer = nullptr;
        return false;
    }
    *held = uint32_t(bytes);
    return true;
}

IDirect3DIndexBuffer9* NiDX9IndexBufferManager::ResizeTempPointConnectivity(uint32_t points, bool refill, DWORD usage,
                                                                            D3DPOOL pool)
{
    if (points == 0 || points > kMaxPoints || !m_pkDevice)
        return nullptr;
    const size_t bytes = size_t(points) * 12;
    // The pattern for few points is the start of the pattern for many, so a filled buffer can be
    // returned untouched. A newly made one is filled whatever refill says.
    if (Fits(m_pkPoints, bytes, usage, pool)) {
        if (!refill)
            return m_pkPoints;
    } else if (!Replace(&m_pkPoints, &m_uiPointBytes, bytes, usage, pool)) {
        return nullptr;
    }
    void* locked = nullptr;
    if (FAILED(m_pkPoints->Lock(0, UINT(bytes), &locked, 0)) || !locked) {
        m_pkPoints->Release();
        m_pkPoints = nullptr;
        m_uiPointBytes = 0;
        return nullptr;
    }
    auto* out = static_cast<uint16_t*>(locked);
    for (uint32_t i = 0; i < points; ++i) {
        // Point 2 owns vertices 8 to 11 and gets 8, 9, 10, 8, 10, 11.
        const uint16_t q = uint16_t(4 * i);
        const uint16_t quad[6] = {q, uint16_t(q + 1), uint16_t(q + 2), q, uint16_t(q + 2), uint16_t(q + 3)};
        std::memcpy(out + 6 * size_t(i), quad, sizeof quad);
    }
    m_pkPoints->Unlock();
    return m_pkPoints;
}

IDirect3DIndexBuffer9* NiDX9IndexBufferManager::ResizeTempLineConnectivity(uint32_t vertices, const uint8_t* flags,
                                                                           uint32_t* count, DWORD usage, D3DPOOL pool)
{
    if (vertices == 0 || vertices > kMaxLineVertices || !flags || !m_pkDevice)
        return nullptr;
    const size_t bytes = size_t(vertices) * 4 + 4;
    // The pairs depend on the flags, so unlike the points this buffer is rewritten on every call.
    if (!Fits(m_pkLines, bytes, usage, pool) && !Replace(&m_pkLines, &m_uiLineBytes, bytes, usage, pool))
        return nullptr;
    void* locked = nullptr;
    if (FAILED(m_pkLines->Lock(0, UINT(bytes), &locked, 0)) || !locked) {
        m_pkLines->Release();
        m_pkLines = nullptr;
        m_uiLineBytes = 0;
        return nullptr;
    }
    auto* out = static_cast<uint16_t*>(locked);
    uint32_t n = 0;
    for (uint32_t i = 0; i + 1 < vertices; ++i)
        if (flags[i]) {
            out[n++] = uint16_t(i);
            out[n++] = uint16_t(i + 1);
        }
    // Three vertices, all flagged, give 0 1 1 2 2 0 and a count of 6; with the last flag clear the
    // line stays open and the count is 4.
    if (flags[vertices - 1]) {
        out[n++] = uint16_t(vertices - 1);
        out[n++] = 0;
    }
    m_pkLines->Unlock();
    if (count)
        *count = n;
    return m_pkLines;
}
