// The bytes of an engine bitmap font.
#include "NffFontFile.h"

#include <cstring>

namespace celfont {

namespace {

// Shifts the low byte out first, so the file is little-endian whatever the host: 258 becomes the
// bytes 2, 1, 0, 0.
void PutNffU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutNffF32(std::vector<uint8_t>& out, float f)
{
    uint32_t v = 0;
    std::memcpy(&v, &f, sizeof v);
    PutNffU32(out, v);
}

} // namespace

std::vector<uint8_t> NffBytes(const NffDescription& font)
{
    std::vector<uint8_t> out = {'N', 'F', 'F', 0};
    PutNffU32(out, 1);
    PutNffU32(out, font.height);
    PutNffU32(out, font.lineHeight);
    PutNffU32(out, font.flags);
    PutNffU32(out, static_cast<uint32_t>(font.glyphs.size()));
    // The codes stand as one run and the rectangles as another further down, so a reader pairs
    // them by position; both loops must keep the order of font.glyphs.
    for (const NffGlyph& g : font.glyphs)
        out.push_back(g.code);
    PutNffU32(out, font.textureWidth);
    PutNffU32(out, font.textureHeight);
    PutNffF32(out, font.textureScale);
    for (const NffGlyph& g : font.glyphs)
        for (float v : g.rect)
            PutNffF32(out, v);
    for (int i = 0; i < 4; ++i)
        PutNffU32(out, 0);
    // The pixel block: the texture's size at 32 bits.
    PutNffU32(out, font.textureWidth);
    PutNffU32(out, font.textureHeight);
    PutNffU32(out, 32);
    // The length is the caller's duty: rgba must hold textureWidth × textureHeight × 4 bytes to
    // match the sizes just written.
    out.insert(out.end(), font.rgba.begin(), font.rgba.end());
    return out;
}

} // namespace celfont
