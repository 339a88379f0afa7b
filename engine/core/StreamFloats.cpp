// Reading and writing runs of little-endian floats.
#include "StreamFloats.h"

#include <algorithm>
#include <bit>

#include "BinaryStream.h"

namespace {
constexpr uint32_t kChunk = 16;
}

// Works through a 64-byte buffer: 40 values go as 16, 16 and 8. If a later chunk falls short,
// values from the earlier chunks stay changed. A count of 0 succeeds without reading.
bool LoadFloats(BinaryStream& stream, float* values, uint32_t count)
{
    // Whole chunks are read before any value changes, so a short read of up
    // to 16 values leaves them all as they were.
    for (uint32_t done = 0; done < count;) {
        const uint32_t n = std::min(kChunk, count - done);
        uint8_t bytes[kChunk * 4];
        if (stream.Read(bytes, n * 4) != n * 4)
            return false;
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t* b = &bytes[i * 4];
            // Built byte by byte, so the host's byte order does not matter: 00 00 80 3F becomes
            // 0x3F800000, which is 1.0.
            const uint32_t word = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
            values[done + i] = std::bit_cast<float>(word);
        }
        done += n;
    }
    return true;
}

// The mirror of LoadFloats, lowest byte first. On a short write it stops, and chunks already
// written stay in the stream.
bool SaveFloats(BinaryStream& stream, const float* values, uint32_t count)
{
    for (uint32_t done = 0; done < count;) {
        const uint32_t n = std::min(kChunk, count - done);
        uint8_t bytes[kChunk * 4];
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t word = std::bit_cast<uint32_t>(values[done + i]);
            uint8_t* b = &bytes[i * 4];
            b[0] = static_cast<uint8_t>(word);
            b[1] = static_cast<uint8_t>(word >> 8);
            b[2] = static_cast<uint8_t>(word >> 16);
            b[3] = static_cast<uint8_t>(word >> 24);
        }
        if (stream.Write(bytes, n * 4) != n * 4)
            return false;
        done += n;
    }
    return true;
}

bool LoadFourFloats(BinaryStream& stream, float* values)
{
    // Four values fit in one chunk, so a failed read leaves all of them unchanged.
    return LoadFloats(stream, values, 4);
}

bool SaveFourFloats(BinaryStream& stream, const float* values)
{
    return SaveFloats(stream, values, 4);
}
