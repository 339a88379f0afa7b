// The engine font adapter: creation from a file or catalog entry, the glyph
// table and the widest glyph.
#include "ZQNiFont.h"

#include <cmath>

#include "FontAssert.h"
#include "FontFileBytes.h"

// Adapts the engine font to the program's glyph interface. CreateFromFile reads the bytes and
// hands them to Load, which lets the engine font parse them, measures the widest glyph and builds
// the glyph table; GetGlyph then answers from that table by position. Each glyph points into the
// engine font's rectangles, so the table has to be rebuilt whenever those change.
const NiTypeRecord ZQNiFont::ms_RTTI("ZQNiFont", nullptr);

namespace {

constexpr int32_t kFirstCode = 32;
constexpr int32_t kWidestGlyphsLooked = 96;

// Rounds halves up for positive widths (6.5 gives 7) and clamps to the int32_t range, because
// converting a float outside it is undefined. NaN fails the first comparison and gives 0.
int32_t RoundedWidth(float texels)
{
    const float v = std::trunc(texels + 0.5f);
    if (!(v > -2147483648.0f))
        return v != v ? 0 : INT32_MIN;
    return v >= 2147483647.0f ? INT32_MAX : static_cast<int32_t>(v);
}

} // namespace

ZQNiFont::ZQNiFont(NiRenderer* renderer) : NiFont(renderer) {}

ZQNiFont::~ZQNiFont() = default;

ZQBaseFont* ZQNiFont::CreateFromFile(NiRenderer* renderer, const char* name, const char* path,
                                     CatalogArchive* archive)
{
    FONT_ASSERT(renderer != nullptr, "pkRenderer");
    ZQNiFont* font = new ZQNiFont(renderer);
    font->SetName(name);
    FontFileBuffer file;
    bool loaded = false;
    if (ReadFontFile(name, path, archive, path, file)) {
        MemoryOutputStream stream(file.m_pucData.get(), file.m_uiSize);
        loaded = font->Load(stream);
    }
    if (!loaded) {
        delete font;
        return nullptr;
    }
    return font;
}

bool ZQNiFont::Load(BinaryStream& stream)
{
    if (!NiFont::Load(stream))
        return false;
    float widest = 0.0f;
    for (int32_t i = 0; i < kWidestGlyphsLooked && i < m_iGlyphCount; ++i) {
        float width = 0.0f, height = 0.0f;
        GetCharExtent(kFirstCode + i, width, height);
        if (width > widest)
            widest = width;
    }
    m_fWidestGlyph = widest;
    BuildGlyphTable();
    return true;
}

void ZQNiFont::BuildGlyphTable()
{
    const size_t count = m_iGlyphCount > 0 ? static_cast<size_t>(m_iGlyphCount) : 0;
    m_pkGlyphs = std::make_unique<FontGlyph[]>(count);
    for (size_t i = 0; i < count; ++i) {
        FontGlyph& glyph = m_pkGlyphs[i];
        const float* rect = &m_kRects[i * 4];
        glyph.m_iCode = m_kCharacterMap[i];
        // Rectangle edges are fractions of the texture: 0.125 to 0.25 on a texture 256 texels wide
        // is 32 texels.
        glyph.m_iWidth = RoundedWidth((rect[2] - rect[0]) * static_cast<float>(m_uiTextureWidth));
        glyph.m_fAdvance = static_cast<float>(glyph.m_iWidth);
        glyph.m_pfTexRect = rect;
    }
}

void ZQNiFont::GetGlyph(GlyphPlacement& placement, int32_t code)
{
    if (m_iGlyphCount <= 0 || !m_pkGlyphs) {
        placement.m_pkGlyph = &m_kBlankGlyph;
        return;
    }
    // Code 65 is glyph 33, whatever the character map holds for it.
    int32_t index = code - kFirstCode;
    if (index < 0 || index >= m_iGlyphCount)
        index = 0;
    placement.m_pkGlyph = &m_pkGlyphs[static_cast<size_t>(index)];
}
