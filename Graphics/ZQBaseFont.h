// The program's font interface: glyph records for a text's layout, the
// layout itself, and the factory that picks a font by its file's extension.
// The layout classes live in FontTextLayout.h; the concrete fonts are
// ZQFont (".cel") and ZQNiFont (".nff").
#pragma once

#include <cstdint>
#include <string>

#include "FontGlyph.h"
#include "FontTextLayout.h"

class CatalogArchive;
class NiRenderer;
class NiTexture;

class ZQBaseFont {
public:
    ZQBaseFont() = default;
    ZQBaseFont(const ZQBaseFont&) = delete;
    ZQBaseFont& operator=(const ZQBaseFont&) = delete;

    // --- Operations in slot order
    virtual ~ZQBaseFont();
    // Called before a non-space glyph joins its word; may change the glyph
    // of the new placement and of those already in the word.
    virtual void ShapeGlyph(int32_t direction, FontTextWord& word, GlyphPlacement& placement);
    // Always stores a glyph, whatever the code.
    virtual void GetGlyph(GlyphPlacement& placement, int32_t code) = 0;
    virtual uint32_t GetLineHeight() = 0;
    // Null for a page without a texture.
    virtual NiTexture* GetPageTexture(int32_t page) = 0;
    virtual int32_t GetPageCount() = 0;

    // --- Factory and layout (ZQBaseFont.cpp)
    // ".cel" or ".nff", in any letter case; null for another extension or a
    // file that fails to load. The caller deletes the font.
    static ZQBaseFont* CreateFromFile(NiRenderer* renderer, const char* name, const char* path,
                                      CatalogArchive* archive);

    // A null text asserts and lays out as the empty text. Lines stay at 0, 0.
    FontTextLayout* LayoutText(int32_t direction, const char16_t* text);
    // Width and height (lines x line height) of a one-byte text, unwrapped.
    void MeasureText(int32_t direction, const char* text, float& width, float& height);

    void SetName(const char* name);
    const char* GetName() const { return m_bHasName ? m_kName.c_str() : nullptr; }
    float GetWidestGlyphWidth() const { return m_fWidestGlyph; }

protected:
    float m_fWidestGlyph = 0.0f;
    std::string m_kName;
    bool m_bHasName = false;
    int32_t m_iPageCount = 0;
};
