// The bitmap font described by a ".cel" file: cells (glyph images on 32-bit
// TGA pages "%s_Image_%d.tga"), groups (characters with their kerning pairs)
// and forms (a character's joining forms and its ligatures).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "NiPointer.h"
#include "NiRenderer.h"
#include "NiTexture.h"
#include "ZQBaseFont.h"

class BinaryStream;
class CatalogArchive;
struct FontGlyphForm;
struct FontGlyphGroup;

// Error codes kept in the font after a failed read.
enum ZQFontError : uint32_t {
    ZQFONT_OK = 0,
    ZQFONT_BAD_MAGIC = 0x80000001,  // also: the description cannot be read
    ZQFONT_BAD_VERSION = 0x80000002,
    ZQFONT_NO_CELLS = 0x80000006,
    ZQFONT_NO_GROUPS = 0x80000008,
    ZQFONT_NO_PAGES = 0x80000009,
    // A count past the file's end, more pages than MAX_PAGES, a cell index
    // past the cells, a group without forms, or a file that ends early.
    ZQFONT_DAMAGED = 0x8000000A,
};

enum FontCellKind : int32_t { FONT_CELL_ISOLATED = 0, FONT_CELL_FINAL = 1, FONT_CELL_MEDIAL = 2, FONT_CELL_INITIAL = 3 };

// Joining types of a form: which neighbours a letter joins.
enum FontJoiningType : int32_t {
    FONT_JOIN_NONE = 1,       // isolated cell only
    FONT_JOIN_SINGLE = 2,     // joins both sides with one form
    FONT_JOIN_FOLLOWING = 3,  // adds an initial cell
    FONT_JOIN_DUAL = 4,       // adds initial, medial and final cells
    FONT_JOIN_PRECEDING = 5,  // adds a final cell
};

struct FontCell {
    FontGlyphForm* m_pkOwner = nullptr;  // the last form that named it
    int32_t m_iIndex = 0;
    uint32_t m_auiStored[2] = {0, 0};    // kept, not interpreted
    int32_t m_iKind = FONT_CELL_ISOLATED;
    FontGlyph m_kGlyph;
    float m_afTexRect[4] = {0, 0, 0, 0};
};

struct FontGlyphForm {
    int32_t m_iIndex = 0;
    FontGlyphGroup* m_pkOwner = nullptr;
    int32_t m_iCode = 0;
    int32_t m_iLigatureKey = 0;  // forms 1 and later: the following character they absorb
    int32_t m_iJoiningType = 0;
    FontCell* m_apkCells[4] = {nullptr, nullptr, nullptr, nullptr};  // by FontCellKind
};

struct FontGlyphGroup {
    class ZQFont* m_pkOwner = nullptr;
    int32_t m_iCode = 0;  // compared in its low 16 bits
    std::vector<FontGlyphForm> m_kForms;
    std::vector<KerningPair> m_kKerning;
};

class ZQFont : public ZQBaseFont {
public:
    // Pages are files of their own; a count past this is a damaged file.
    static constexpr int32_t MAX_PAGES = 1024;

    explicit ZQFont(NiRenderer* renderer);
    ~ZQFont() override;

    // --- Slots
    void ShapeGlyph(int32_t direction, FontTextWord& word, GlyphPlacement& placement) override;
    void GetGlyph(GlyphPlacement& placement, int32_t code) override;
    uint32_t GetLineHeight() override { return m_uiLineHeight; }
    NiTexture* GetPageTexture(int32_t page) override;
    int32_t GetPageCount() override { return m_iPageCount; }

    // --- Loading (ZQFont.cpp; the description in ZQFontCel.cpp)
    // Null when the description fails; missing pages are allowed.
    static ZQBaseFont* CreateFromFile(NiRenderer* renderer, const char* name, const char* path,
                                      CatalogArchive* archive);
    bool Load(const char* name, const char* path, CatalogArchive* archive);
    bool LoadCel(const char* first, const char* second, CatalogArchive* archive);
    bool LoadPage(const char* first, const char* second, CatalogArchive* archive, int32_t page);
    // Parses a description; on failure the error code says why and the font
    // holds no cells or groups.
    bool ReadCel(BinaryStream& stream);
    // Makes page `page` from a TGA image; false leaves the page empty.
    bool ReadPage(BinaryStream& stream, int32_t page);

    // The character's group, or the first group when the font lacks it;
    // null only without a description.
    FontGlyphGroup* FindGroup(int32_t code);

    uint32_t GetErrorCode() const { return m_uiErrorCode; }
    uint32_t GetPageWidth() const { return m_uiPageWidth; }
    uint32_t GetPageHeight() const { return m_uiPageHeight; }
    int32_t GetCellCount() const { return static_cast<int32_t>(m_kCells.size()); }
    int32_t GetGroupCount() const { return static_cast<int32_t>(m_kGroups.size()); }
    const FontCell& GetCell(int32_t i) const { return m_kCells[static_cast<size_t>(i)]; }
    const FontGlyphGroup& GetGroup(int32_t i) const { return m_kGroups[static_cast<size_t>(i)]; }

private:
    // Right-to-left shaping (ZQFontShaping.cpp).
    void ShapeRightToLeft(FontTextWord& word, GlyphPlacement& placement);
    // The form a placed glyph shows, by its code and form index.
    FontGlyphForm& FormOf(const FontGlyph& glyph);
    bool Fail(uint32_t code);
    void ReleaseDescription();

    NiPointer<NiRenderer> m_spRenderer;
    std::vector<NiPointer<NiTexture>> m_kPages;
    uint32_t m_uiPageWidth = 0;
    uint32_t m_uiPageHeight = 0;
    std::vector<FontCell> m_kCells;
    std::vector<FontGlyphGroup> m_kGroups;
    uint32_t m_uiLineHeight = 0;
    uint32_t m_uiErrorCode = ZQFONT_OK;
    FontGlyph m_kBlankGlyph;  // shown by a font that holds no description
};
