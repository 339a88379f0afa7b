// Byte builders of small TGA, SGI, DDS and BMP files for the reader tests,
// the image fuzzer's seeds and the image benchmark.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ImageTestFiles {

// Keeps the low 16 bits, low byte first, and drops the rest: 0x1007 is stored as 07 10. The file
// builders append their fields in file order through these helpers, so a field's position follows
// from the calls before it. They do not check that the sizes passed in match the data.
inline void Le16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void Le32(std::vector<uint8_t>& b, uint32_t v)
{
    Le16(b, v & 0xFFFF);
    Le16(b, v >> 16);
}
// High byte first, as SGI files store their numbers: 474 becomes 01 DA.
inline void Be16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
inline void Be32(std::vector<uint8_t>& b, uint32_t v)
{
    Be16(b, v >> 16);
    Be16(b, v & 0xFFFF);
}
inline void Append(std::vector<uint8_t>& b, const std::vector<uint8_t>& more) { b.insert(b.end(), more.begin(), more.end()); }

inline std::vector<uint8_t> TgaMapped(uint8_t type, uint16_t w, uint16_t h, uint8_t depth, uint8_t descriptor,
                                      uint16_t first, uint16_t length, uint8_t entryBits,
                                      const std::vector<uint8_t>& map, const std::vector<uint8_t>& data)
{
    // The ID length is 0, so the colour map, or else the pixel data, follows the 18-byte header
    // directly. The map flag comes from `length`, not from `map`; the two have to agree for a
    // well-formed file.
    std::vector<uint8_t> b = {0, uint8_t(length ? 1 : 0), type};
    Le16(b, first);
    Le16(b, length);
    b.push_back(entryBits);
    Le16(b, 0);
    Le16(b, 0);
    Le16(b, w);
    Le16(b, h);
    b.push_back(depth);
    b.push_back(descriptor);
    Append(b, map);
    Append(b, data);
    return b;
}

inline std::vector<uint8_t> Tga(uint8_t type, uint16_t w, uint16_t h, uint8_t depth, uint8_t descriptor,
                                const std::vector<uint8_t>& data)
{
    // A map length of 0 also clears the colour map flag.
    return TgaMapped(type, w, h, depth, descriptor, 0, 0, 0, {}, data);
}

inline std::vector<uint8_t> SgiHeader(uint8_t storage, uint16_t w, uint16_t h, uint16_t channels)
{
    std::vector<uint8_t> b;
    Be16(b, 474);
    b.push_back(storage);
    b.push_back(1);
    // One channel is written as a two-dimensional image, more as a three-dimensional one with the
    // channels as planes.
    Be16(b, channels > 1 ? 3 : 2);
    Be16(b, w);
    Be16(b, h);
    Be16(b, channels);
    // The fields take 12 bytes; zeros fill the fixed 512-byte header, so that data or line tables
    // start at 512.
    b.resize(512, 0);
    return b;
}

// Planes one after the other, each with its rows bottom first.
inline std::vector<uint8_t> SgiVerbatim(uint16_t w, uint16_t h, uint16_t channels, const std::vector<uint8_t>& planes)
{
    std::vector<uint8_t> b = SgiHeader(0, w, h, channels);
    Append(b, planes);
    return b;
}

// One packet list per line (channel-major); `bias` moves every start.
inline std::vector<uint8_t> SgiRle(uint16_t w, uint16_t h, uint16_t channels,
                                   const std::vector<std::vector<uint8_t>>& lines, uint32_t bias)
{
    std::vector<uint8_t> b = SgiHeader(1, w, h, channels);
    // Two tables of 4-byte entries, starts and then lengths, sit between header and packets, hence
    // 8 bytes a line. Two lines of 3 and 5 bytes get the starts 528 and 531 when `bias` is 0.
    uint32_t offset = 512 + uint32_t(lines.size()) * 8;
    for (const auto& line : lines) {
        // The bias changes the stored number but not where the packets are, so a nonzero one makes
        // the table disagree with the data.
        Be32(b, offset + bias);
        offset += uint32_t(line.size());
    }
    for (const auto& line : lines)
        Be32(b, uint32_t(line.size()));
    for (const auto& line : lines)
        Append(b, line);
    return b;
}

inline std::vector<uint8_t> DdsHeader(uint32_t w, uint32_t h, uint32_t pfFlags, const char* fourCC, uint32_t bits,
                                      const uint32_t masks[4], uint32_t caps2)
{
    // Magic and header make 128 bytes: 4 for the magic and 124 for the size stored next.
    std::vector<uint8_t> b = {'D', 'D', 'S', ' '};
    Le32(b, 124);
    Le32(b, 0x1007);
    // Height comes before width in this format.
    Le32(b, h);
    Le32(b, w);
    Le32(b, 0);
    Le32(b, 0);
    Le32(b, 1);
    // Skips the reserved words, so the 32-byte pixel format starts at byte 76.
    b.resize(b.size() + 44, 0);
    Le32(b, 32);
    Le32(b, pfFlags);
    // A non-null `fourCC` must have at least four readable characters; null stores zeros, as do
    // null masks below.
    for (int i = 0; i < 4; ++i)
        b.push_back(fourCC ? uint8_t(fourCC[i]) : 0);
    Le32(b, bits);
    for (int i = 0; i < 4; ++i)
        Le32(b, masks ? masks[i] : 0);
    Le32(b, 0x1000);
    Le32(b, caps2);
    b.resize(128, 0);
    return b;
}

inline std::vector<uint8_t> DdsFourCC(const char* code, uint32_t w, uint32_t h, uint32_t caps2,
                                      const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> b = DdsHeader(w, h, 4, code, 0, nullptr, caps2);
    Append(b, data);
    return b;
}

inline std::vector<uint8_t> Dds16(uint32_t w, uint32_t h, uint32_t r, uint32_t g, uint32_t bl,
                                  const std::vector<uint8_t>& data)
{
    // The alpha mask is 0, so these pixels carry no alpha.
    const uint32_t masks[4] = {r, g, bl, 0};
    std::vector<uint8_t> b = DdsHeader(w, h, 0x40, nullptr, 16, masks, 0);
    Append(b, data);
    return b;
}

inline std::vector<uint8_t> Dds32(uint32_t w, uint32_t h, const std::vector<uint8_t>& data)
{
    // Read as little-endian words, the data bytes of a pixel are blue, green, red, alpha.
    const uint32_t masks[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000u};
    std::vector<uint8_t> b = DdsHeader(w, h, 0x41, nullptr, 32, masks, 0);
    Append(b, data);
    return b;
}

// Rows as stored (padded); the palette as stored (4 bytes an entry).
inline std::vector<uint8_t> Bmp(int32_t w, int32_t h, uint16_t bits, uint32_t colors, uint32_t infoSize,
                                const std::vector<uint8_t>& rows, const std::vector<uint8_t>& palette = {})
{
    std::vector<uint8_t> b = {'B', 'M'};
    // Pixels follow both headers and the palette: an info header of 40 bytes with four palette
    // entries gives 14 + 40 + 16 = 70.
    const uint32_t offset = 14 + infoSize + uint32_t(palette.size());
    Le32(b, offset + uint32_t(rows.size()));
    Le32(b, 0);
    Le32(b, offset);
    Le32(b, infoSize);
    Le32(b, uint32_t(w));
    // A negative height keeps its two's complement bits, which is how BMP marks rows stored top
    // first.
    Le32(b, uint32_t(h));
    Le16(b, 1);
    Le16(b, bits);
    Le32(b, 0);
    Le32(b, uint32_t(rows.size()));
    Le32(b, 2835);
    Le32(b, 2835);
    Le32(b, colors);
    Le32(b, 0);
    // Pads a longer info header with zeros. The fields above already fill 14 + 40 bytes, so an
    // `infoSize` below 40 cuts the last ones off.
    b.resize(14 + infoSize, 0);
    Append(b, palette);
    Append(b, rows);
    return b;
}

} // namespace ImageTestFiles
