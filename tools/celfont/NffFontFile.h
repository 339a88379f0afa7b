// An engine bitmap font (".nff") as plain records and its bytes: one 32-bit
// texture holding every glyph, glyph i showing character 32 + i, each glyph
// as wide as its advance. celfont writes these with --nff.
#pragma once

#include <cstdint>
#include <vector>

namespace celfont {

struct NffGlyph {
    uint8_t code = 0;
    float rect[4] = {0, 0, 0, 0};  // left, top, right, bottom in shares of the texture
};

struct NffDescription {
    uint32_t height = 0;      // the size the font was made at
    uint32_t lineHeight = 0;  // what layouts step by
    uint32_t flags = 0;
    std::vector<NffGlyph> glyphs;
    uint32_t textureWidth = 0;
    uint32_t textureHeight = 0;
    float textureScale = 1.0f;
    std::vector<uint8_t> rgba;  // textureWidth × textureHeight, first row first
};

// Version 1 bytes; the texture's bytes follow as they stand.
std::vector<uint8_t> NffBytes(const NffDescription& font);

} // namespace celfont
