// A little-endian byte builder for style records of any version, so older
// files can be made without an older writer.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace gbuitest {

class Bytes {
public:
    Bytes& I16(int16_t v) { return Raw(&v, 2); }
    Bytes& I32(int32_t v) { return Raw(&v, 4); }
    Bytes& U32(uint32_t v) { return Raw(&v, 4); }
    Bytes& F32(float v) { return Raw(&v, 4); }
    Bytes& Char(char v) { return Raw(&v, 1); }
    Bytes& Str(const std::string& s)
    {
        I32(int32_t(s.size()));
        return Raw(s.data(), s.size());
    }
    // The null record: its tag and id 0.
    Bytes& NullObject() { return Raw("\0\0\0\0\0", 5); }
    const std::vector<uint8_t>& Get() const { return m_bytes; }

private:
    Bytes& Raw(const void* p, size_t n)
    {
        const auto* b = static_cast<const uint8_t*>(p);
        m_bytes.insert(m_bytes.end(), b, b + n);
        return *this;
    }
    std::vector<uint8_t> m_bytes;
};

// A string style's record at `version` with the members each version has:
// id 5, no font, offsets (2, 3), white states with flags 0x4, shadow (1, 1,
// 0.5), wrap 0, mask 0, and then sweet x 0.25, sweet y 0.5, spacing 7
// where present.
inline std::vector<uint8_t> StringStyleRecord(int16_t version, int sweetXFrom, int sweetYFrom, int spacingFrom)
{
    Bytes b;
    b.I16(version).I32(5).Str("").F32(2.0f).F32(3.0f);
    for (int i = 0; i < 9; ++i)
        b.F32(1).F32(1).F32(1).F32(1).U32(0x4);
    b.F32(1.0f).F32(1.0f).F32(0.5f).F32(0.0f).Char(0);
    if (version >= sweetXFrom)
        b.F32(0.25f);
    if (version >= sweetYFrom)
        b.F32(0.5f);
    if (version >= spacingFrom)
        b.F32(7.0f);
    return b.Get();
}

// A basic control style's record at `version`: no drawable styles, and the
// sound style only where the version has it.
inline std::vector<uint8_t> BasicControlStyleRecord(int16_t version, int soundFrom)
{
    Bytes b;
    b.I16(version).I32(9).U32(0x100).F32(1.0f).F32(2.0f).U32(0xFF).F32(0).F32(0).F32(0).F32(1);
    for (int i = 0; i < 5; ++i)
        b.NullObject();
    if (version >= soundFrom)
        b.NullObject();
    return b.Get();
}

}  // namespace gbuitest
