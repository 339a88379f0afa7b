// A read-only stream over bytes the caller holds: the archive takes its
// values in place, with no file behind it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ZQStream.h"

// Reads bytes held in memory (not copied: they must outlive the stream).
class ZQBytesStream : public ZQFileStream {
public:
    ZQBytesStream(const void* data, size_t size)
    {
        m_pMemData = static_cast<const uint8_t*>(data);
        m_memSize = size;
    }
    bool IsOpen() override { return true; }
    bool Close() override { return true; }
    bool IsEof() override { return m_memPos >= m_memSize; }
    bool Write(const void*, int32_t) override { return false; }
    int64_t Remaining() override { return static_cast<int64_t>(m_memSize - m_memPos); }
    bool Read(void* buffer, int32_t* length) override
    {
        const size_t want = *length > 0 ? static_cast<size_t>(*length) : 0;
        const size_t n = want < m_memSize - m_memPos ? want : m_memSize - m_memPos;
        if (n > 0)
            std::memcpy(buffer, m_pMemData + m_memPos, n);
        m_memPos += n;
        *length = static_cast<int32_t>(n);
        return true;
    }
};
