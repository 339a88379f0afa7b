// The engine font as a program font: one glyph record per engine glyph,
// glyph i for character code 32 + i, and the font's one texture as its
// only page.
#pragma once

#include <memory>

#include "NiFont.h"
#include "ZQBaseFont.h"

class CatalogArchive;

class ZQNiFont : public NiFont, public ZQBaseFont {
public:
    static const NiTypeRecord ms_RTTI;

    explicit ZQNiFont(NiRenderer* renderer);
    ~ZQNiFont() override;

    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    // --- Program font slots
    // Codes outside 32 .. 31 + glyph count get glyph 0.
    void GetGlyph(GlyphPlacement& placement, int32_t code) override;
    uint32_t GetLineHeight() override { return m_uiCharHeight; }
    NiTexture* GetPageTexture(int32_t) override { return m_spTexture; }
    int32_t GetPageCount() override { return 1; }

    // Opens `name`, else `path`, from disk, else `path`'s file name in the
    // archive. Null when nothing opens or the file fails to load.
    static ZQBaseFont* CreateFromFile(NiRenderer* renderer, const char* name, const char* path,
                                      CatalogArchive* archive);
    // Loads the engine font, then the widest glyph and the glyph table.
    bool Load(BinaryStream& stream);
    void BuildGlyphTable();

    const FontGlyph* GetGlyphTable() const { return m_pkGlyphs.get(); }

private:
    std::unique_ptr<FontGlyph[]> m_pkGlyphs;
    FontGlyph m_kBlankGlyph;  // shown when the font has no glyphs
};
