// Fixture fonts for the font tests, the font fuzzer's seeds and the text
// benchmark: a left-to-right cell font with kerning, a right-to-left cell
// font with every joining type and ligature forms, engine font files, TGA
// pages, and the offsets at which tests damage them.
#pragma once

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "CelFontFile.h"

namespace FontTestFiles {

// --- Left to right
// Line height 10, two 16 x 16 pages. Groups ' ' (advance 2), 'A' (width 4,
// offset 1, advance 4; kerns T -1, V -2, Y -3), 'V' (width 4, offset -1,
// advance 5) and 'a' .. 'h' (width 3, advance 3). Cell i shows group i.
constexpr uint32_t kLtrLineHeight = 10;
constexpr int32_t kLtrKernAV = -2;

inline celfont::Cell MakeCell(uint32_t width, int32_t offset, uint32_t advance, float left)
{
    celfont::Cell c;
    c.stored[0] = 0x11;
    c.stored[1] = 0x22;
    c.width = width;
    c.offset = offset;
    c.advanceA = width;
    c.advanceB = advance - width;  // unsigned: may wrap, the sum does not
    c.rect[0] = left / 16.0f;
    c.rect[1] = 0.0f;
    c.rect[2] = (left + float(width)) / 16.0f;
    c.rect[3] = 10.0f / 16.0f;
    return c;
}

inline celfont::Group SimpleGroup(int32_t code, int32_t cell)
{
    celfont::Group g;
    g.code = code;
    celfont::Form f;
    f.code = code;
    f.joiningType = 1;
    f.isolated = cell;
    g.forms.push_back(f);
    return g;
}

inline celfont::Description LeftToRight()
{
    celfont::Description d;
    d.pageCount = 2;
    d.pageWidth = 16;
    d.pageHeight = 16;
    d.lineHeight = kLtrLineHeight;
    d.widestGlyph = 5;
    d.cells.push_back(MakeCell(0, 0, 2, 0));
    d.cells.push_back(MakeCell(4, 1, 4, 1));
    d.cells.push_back(MakeCell(4, -1, 5, 6));
    for (int i = 0; i < 8; ++i)
        d.cells.push_back(MakeCell(3, 0, 3, float(i)));
    d.groups.push_back(SimpleGroup(' ', 0));
    d.groups.push_back(SimpleGroup('A', 1));
    d.groups.back().kerning = {{'T', -1}, {'V', kLtrKernAV}, {'Y', -3}};
    d.groups.push_back(SimpleGroup('V', 2));
    for (int i = 0; i < 8; ++i)
        d.groups.push_back(SimpleGroup('a' + i, 3 + i));
    return d;
}

// --- Right to left
// Codes and the cells of their forms (isolated first).
constexpr int32_t kHamza = 0x0621;   // type 1: 1
constexpr int32_t kAlef = 0x0627;    // type 5: 2, final 3
constexpr int32_t kBeh = 0x0628;     // type 4: 4, initial 5, medial 6, final 7
constexpr int32_t kDal = 0x062F;     // type 3: 8, initial 9
constexpr int32_t kTatweel = 0x0640; // type 2: 10
constexpr int32_t kLam = 0x0644;     // type 4: 11, 12, 13, 14; with alef: type 5, 15, final 16
constexpr int32_t kMeem = 0x0645;    // type 4: 17, 18, 19, 20; with alef: type 1, 21 (no final)

inline celfont::Form JoinForm(int32_t code, int32_t type, int32_t isolated, std::vector<int32_t> joined,
                              int32_t ligatureKey = 0)
{
    celfont::Form f;
    f.code = code;
    f.ligatureKey = ligatureKey;
    f.joiningType = type;
    f.isolated = isolated;
    f.joined = std::move(joined);
    return f;
}

inline celfont::Description RightToLeft()
{
    celfont::Description d;
    d.pageCount = 1;
    d.pageWidth = 16;
    d.pageHeight = 16;
    d.lineHeight = 12;
    d.widestGlyph = 4;
    d.cells.push_back(MakeCell(0, 0, 2, 0));
    for (int i = 1; i <= 21; ++i)
        d.cells.push_back(MakeCell(4, 0, 4, float(i % 12)));
    d.groups.push_back(SimpleGroup(' ', 0));
    celfont::Group g;
    g = {kHamza, {}, {JoinForm(kHamza, 1, 1, {})}};
    d.groups.push_back(g);
    g = {kAlef, {}, {JoinForm(kAlef, 5, 2, {3})}};
    d.groups.push_back(g);
    g = {kBeh, {}, {JoinForm(kBeh, 4, 4, {5, 6, 7})}};
    d.groups.push_back(g);
    g = {kDal, {}, {JoinForm(kDal, 3, 8, {9})}};
    d.groups.push_back(g);
    g = {kTatweel, {}, {JoinForm(kTatweel, 2, 10, {})}};
    d.groups.push_back(g);
    g = {kLam, {}, {JoinForm(kLam, 4, 11, {12, 13, 14}), JoinForm(kLam, 5, 15, {16}, kAlef)}};
    d.groups.push_back(g);
    g = {kMeem, {}, {JoinForm(kMeem, 4, 17, {18, 19, 20}), JoinForm(kMeem, 1, 21, {}, kAlef)}};
    d.groups.push_back(g);
    return d;
}

// Byte offsets in a description's bytes, for tests that damage one field.
constexpr size_t kCelPageCountAt = 8;
constexpr size_t kCelPageWidthAt = 12;
constexpr size_t kCelCellCountAt = 28;
inline size_t CelGroupCountAt(const celfont::Description& d) { return 32 + 44 * d.cells.size(); }
// The start of group g.
inline size_t CelGroupAt(const celfont::Description& d, size_t g)
{
    size_t at = CelGroupCountAt(d) + 4;
    for (size_t i = 0; i < g; ++i) {
        at += 8 + 8 * d.groups[i].kerning.size() + 4;
        for (const celfont::Form& f : d.groups[i].forms)
            at += 16 + 4 * f.joined.size();
    }
    return at;
}
inline size_t CelPairCountAt(const celfont::Description& d, size_t g) { return CelGroupAt(d, g) + 4; }
inline size_t CelFormCountAt(const celfont::Description& d, size_t g)
{
    return CelGroupAt(d, g) + 8 + 8 * d.groups[g].kerning.size();
}
// The isolated cell index of form 0 of group g.
inline size_t CelIsolatedAt(const celfont::Description& d, size_t g) { return CelFormCountAt(d, g) + 4 + 12; }

inline void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

// A page of w x h pixels whose bytes count up from `seed`.
inline std::vector<uint8_t> PagePixels(uint32_t w, uint32_t h, uint8_t seed)
{
    std::vector<uint8_t> p(size_t(w) * h * 4);
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = uint8_t(seed + i);
    return p;
}

// --- Engine font files
struct NffGlyph {
    uint8_t mapped = 0;  // the character-map byte
    float rect[4] = {0, 0, 0, 0};
};

struct Nff {
    uint32_t version = 1;
    uint32_t height = 14;
    uint32_t charHeight = 12;
    uint32_t flags = 3;
    std::vector<NffGlyph> glyphs;
    uint32_t textureWidth = 64;
    uint32_t textureHeight = 16;
    float scale = 1.5f;
    uint32_t stored[4] = {1, 2, 3, 4};
    // The pixel block; 0 takes the texture's size at 32 bits.
    uint32_t blockWidth = 0;
    uint32_t blockHeight = 0;
    uint32_t bits = 32;
};

inline void Le32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
inline void LeF(std::vector<uint8_t>& b, float f)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    Le32(b, v);
}

// Glyph i spans texels [4i, 4i + widths[i]) of a texture `texW` wide.
inline std::vector<NffGlyph> NffGlyphs(const std::vector<float>& widths, uint32_t texW = 64)
{
    std::vector<NffGlyph> out;
    for (size_t i = 0; i < widths.size(); ++i) {
        NffGlyph g;
        g.mapped = uint8_t(32 + i);
        g.rect[0] = float(4 * i) / float(texW);
        g.rect[1] = 0.25f;
        g.rect[2] = (float(4 * i) + widths[i]) / float(texW);
        g.rect[3] = 1.0f;
        out.push_back(g);
    }
    return out;
}

inline std::vector<uint8_t> NffBytes(const Nff& f)
{
    std::vector<uint8_t> b = {'N', 'F', 'F', 0};
    Le32(b, f.version);
    if (f.version == 0)
        for (int i = 0; i < 128; ++i)
            b.push_back(uint8_t(0xA0 + i));
    Le32(b, f.height);
    Le32(b, f.charHeight);
    Le32(b, f.flags);
    Le32(b, uint32_t(f.glyphs.size()));
    for (const NffGlyph& g : f.glyphs)
        b.push_back(g.mapped);
    Le32(b, f.textureWidth);
    Le32(b, f.textureHeight);
    LeF(b, f.scale);
    for (const NffGlyph& g : f.glyphs)
        for (float v : g.rect)
            LeF(b, v);
    for (uint32_t s : f.stored)
        Le32(b, s);
    const uint32_t w = f.blockWidth ? f.blockWidth : f.textureWidth;
    const uint32_t h = f.blockHeight ? f.blockHeight : f.textureHeight;
    Le32(b, w);
    Le32(b, h);
    Le32(b, f.bits);
    const std::vector<uint8_t> pixels = PagePixels(w, h, 7);
    b.insert(b.end(), pixels.begin(), pixels.begin() + std::min<size_t>(pixels.size(), size_t(w) * h * f.bits / 8));
    return b;
}
// The glyph count's offset.
inline size_t NffGlyphCountAt(const Nff& f) { return 8 + (f.version == 0 ? 128 : 0) + 12; }

} // namespace FontTestFiles
