// Small TGA, BMP and TIFF files built in memory for the image reader tests.
#pragma once

#include <cstdint>
#include <vector>

namespace gbuitest {

inline void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    // Low byte first: 0x1234 is written as 34 12. Bits above the lowest 16 are dropped.
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

inline void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    // The low half goes first, which keeps the whole value little-endian: 0x00010002 becomes 02 00
    // 01 00.
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Header then the data as given (pixels or packets).
inline std::vector<uint8_t> Tga(uint8_t type, uint16_t w, uint16_t h, uint8_t depth, uint8_t descriptor,
                                const std::vector<uint8_t>& data, const std::vector<uint8_t>& map = {},
                                uint8_t mapBits = 24)
{
    std::vector<uint8_t> out = {0, uint8_t(map.empty() ? 0 : 1), type, 0, 0};
    // The map length is counted in entries, each rounded up to whole bytes: 6 bytes at 24 bits are
    // 2 entries, and a 15-bit entry takes 2 bytes.
    Put16(out, map.empty() ? 0 : uint32_t(map.size() / ((mapBits + 7) / 8)));
    out.push_back(map.empty() ? 0 : mapBits);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, w);
    Put16(out, h);
    out.push_back(depth);
    out.push_back(descriptor);
    out.insert(out.end(), map.begin(), map.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Rows as given (bottom row first), each padded to 4 bytes.
inline std::vector<uint8_t> Bmp(int32_t w, int32_t h, uint16_t bits, const std::vector<uint8_t>& rows)
{
    std::vector<uint8_t> out = {'B', 'M'};
    // The file size field stays 0, so a reader under test can't depend on it.
    Put32(out, 0);
    Put32(out, 0);
    // Pixels start after the 14-byte file header and the 40-byte info header.
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, uint32_t(w));
    Put32(out, uint32_t(h));
    Put16(out, 1);
    Put16(out, bits);
    // Zeroes the last 24 bytes of the info header, among them the compression field, where 0 means
    // uncompressed.
    out.resize(54, 0);
    // Rounds up to a multiple of 4: 3 pixels of 24 bits are 9 bytes, padded to 12. The depth must
    // be a multiple of 8.
    const size_t stride = size_t(w) * (bits / 8), padded = (stride + 3) & ~size_t(3);
    for (int32_t y = 0; y < h; ++y) {
        // The caller must supply at least stride * h bytes, without padding; nothing here checks
        // it.
        out.insert(out.end(), rows.begin() + y * stride, rows.begin() + (y + 1) * stride);
        out.resize(out.size() + padded - stride, 0);
    }
    return out;
}

// A chunky RGB(A) little-endian TIFF with its pixels (R, G, B order) in
// `strips` strips; the strip arrays use 32-bit entries when `longArrays`.
inline std::vector<uint8_t> Tiff(uint32_t w, uint32_t h, uint16_t samples, const std::vector<uint8_t>& pixels,
                                 uint32_t strips = 1, bool longArrays = true, uint16_t photometric = 2)
{
    std::vector<uint8_t> out = {'I', 'I', 42, 0};
    Put32(out, 8);
    // Header 8, entry count 2, nine entries of 12 and the next-directory offset 4 put the data at
    // 122. The constant must match the number of entry calls below.
    const uint32_t entries = 9, dataStart = 8 + 2 + entries * 12 + 4;
    const uint32_t arrayBytes = longArrays ? 4 : 2;
    // Bits per sample (8 each) lie ahead of the strip arrays.
    const uint32_t bitsAt = dataStart, offsetsAt = bitsAt + samples * 2;
    const uint32_t countsAt = offsetsAt + strips * arrayBytes;
    // A single strip has no arrays, so three samples put the pixels at 122 + 6 = 128. Two strips
    // with 32-bit entries put offsets at 128, counts at 136 and pixels at 144.
    const uint32_t pixelsAt = strips > 1 ? countsAt + strips * arrayBytes : offsetsAt;
    // The pixel bytes should divide evenly by the strip count, or the remainder belongs to no
    // strip.
    const uint32_t stripBytes = uint32_t(pixels.size()) / strips;
    Put16(out, entries);
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        Put16(out, tag);
        Put16(out, type);
        Put32(out, count);
        // Little-endian order puts a 16-bit value in the first two bytes of this field, where a
        // reader looks for it.
        Put32(out, value);
    };
    const uint16_t arrayType = longArrays ? 4 : 3;
    // Entries are written in ascending tag order, as the format requires.
    entry(256, 4, 1, w);
    entry(257, 4, 1, h);
    entry(258, 3, samples, bitsAt);
    entry(262, 3, 1, photometric);
    // With one strip the entry holds the pixel offset itself; with more it holds the place of the
    // array written below. The byte counts follow the same pattern.
    entry(273, arrayType, strips, strips == 1 ? pixelsAt : offsetsAt);
    entry(277, 3, 1, samples);
    entry(278, 4, 1, (h + strips - 1) / strips);
    entry(279, arrayType, strips, strips == 1 ? stripBytes : countsAt);
    entry(284, 3, 1, 1);
    // A next-directory offset of 0 ends the chain after this one image.
    Put32(out, 0);
    for (uint32_t i = 0; i < samples; ++i)
        Put16(out, 8);
    // The write order (bits, offsets, counts, pixels) must follow the offsets computed above,
    // since nothing else ties them together.
    if (strips > 1) {
        for (uint32_t s = 0; s < strips; ++s)
            longArrays ? Put32(out, pixelsAt + s * stripBytes) : Put16(out, pixelsAt + s * stripBytes);
        for (uint32_t s = 0; s < strips; ++s)
            longArrays ? Put32(out, stripBytes) : Put16(out, stripBytes);
    }
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

}  // namespace gbuitest
