// Byte images of archive records, built by hand for the archive tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Builds the bytes of archive records from small pieces, for use as expected output or as input.
// Numbers are little-endian, so Le32(258) is 02 01 00 00, and Str puts a four-byte length before
// the text. A pointer record is a tag byte and an id; a new object adds its class name.
inline Bytes Le32(int32_t v)
{
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

inline Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes Str(const std::string& s)
{
    Bytes out = Le32(static_cast<int32_t>(s.size()));
    out.resize(4 + s.size());
    std::copy(s.begin(), s.end(), out.begin() + 4);
    return out;
}

// {2} is a list of one byte, the tag, not a count of two zero bytes.
inline Bytes NewRecord(int32_t id, const std::string& cls) { return Cat({{2}, Le32(id), Str(cls)}); }
inline Bytes NullRecord() { return {0, 0, 0, 0, 0}; }
inline Bytes BackRef(int32_t id) { return Cat({{1}, Le32(id)}); }

// The image of a TestNode body at `version` with no pointers and no items.
inline Bytes NodeBody(int16_t version, int32_t value, const std::string& name, float extra = 0.5f)
{
    Bytes out = {static_cast<uint8_t>(version), static_cast<uint8_t>(version >> 8)};
    out = Cat({out, Le32(value), Str(name)});
    if (version >= 2) {
        uint32_t bits;
        // Copies the float's bits unchanged, so 0.5f becomes 0x3F000000.
        std::memcpy(&bits, &extra, 4);
        out = Cat({out, Le32(static_cast<int32_t>(bits))});
    }
    return Cat({out, NullRecord(), NullRecord(), NullRecord(), Le32(0)});
}
