// A memory group: one buffer from which the objects of a file carve their
// array data. The stream that read the file owns its groups.
#pragma once

#include <cstdint>
#include <memory>

class NiMemoryGroup {
public:
    explicit NiMemoryGroup(uint32_t size)
        : m_uiSize(size), m_pucBuffer(size ? new uint8_t[size]() : nullptr), m_pucFree(m_pucBuffer)
    {
    }
    ~NiMemoryGroup() { delete[] m_pucBuffer; }
    NiMemoryGroup(const NiMemoryGroup&) = delete;
    NiMemoryGroup& operator=(const NiMemoryGroup&) = delete;

    uint32_t GetSize() const { return m_uiSize; }
    uint32_t GetUsed() const { return static_cast<uint32_t>(m_pucFree - m_pucBuffer); }
    uint32_t GetCount() const { return m_uiCount; }

    // The next `bytes` of the buffer; null when they would pass its end, so
    // an array carved from a group never runs past it.
    void* Carve(uint32_t bytes)
    {
        if (bytes == 0 || bytes > m_uiSize - GetUsed())
            return nullptr;
        void* block = m_pucFree;
        m_pucFree += bytes;
        ++m_uiCount;
        return block;
    }

private:
    uint32_t m_uiSize;
    uint8_t* m_pucBuffer;
    uint8_t* m_pucFree;
    uint32_t m_uiCount = 0;
};
