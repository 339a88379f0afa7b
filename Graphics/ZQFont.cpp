// The cell font's life: creation, finding its description and pages on disk
// or in a catalog, making page textures from TGA images, glyph lookups.
#include "ZQFont.h"

#include <cstdio>

#include "FontAssert.h"
#include "FontFileBytes.h"
#include "FormatPrefs.h"
#include "NiPixelData.h"
#include "NiSourceTexture.h"

namespace {

// Loads a font from a description file and one TGA image per page, and answers glyph and page
// lookups. Load reads the description first, because it supplies the page count and the page size
// that the images are read with. A failed description discards the font, while a failed page only
// leaves its slot without a texture. GetGlyph finds a character's group by binary search, and
// ShapeGlyph passes on right-to-left text only.
constexpr uint32_t kTgaHeaderBytes = 18;

std::string PageName(const std::string& base, int32_t page)
{
    char suffix[32];
    // The longest int32_t gives 22 characters, so the suffix fits. Page 2 of "fonts/title" becomes
    // "fonts/title_Image_2.tga".
    std::snprintf(suffix, sizeof suffix, "_Image_%d.tga", page);
    return base + suffix;
}

} // namespace

ZQFont::ZQFont(NiRenderer* renderer) : m_spRenderer(renderer) {}

ZQFont::~ZQFont() = default;

ZQBaseFont* ZQFont::CreateFromFile(NiRenderer* renderer, const char* name, const char* path, CatalogArchive* archive)
{
    FONT_ASSERT(renderer != nullptr, "pkRenderer");
    ZQFont* font = new ZQFont(renderer);
    font->SetName(name);
    if (!font->Load(name, path, archive)) {
        delete font;
        return nullptr;
    }
    return font;
}

bool ZQFont::Load(const char* name, const char* path, CatalogArchive* archive)
{
    const std::string base1 = StripFontExtension(name);
    const std::string base2 = StripFontExtension(path);
    // Null is carried through separately, since the joined string would otherwise turn a missing
    // name into a plain ".cel".
    const char* first = name ? base1.c_str() : nullptr;
    const char* second = path ? base2.c_str() : nullptr;
    const std::string cel1 = base1 + ".cel";
    const std::string cel2 = base2 + ".cel";
    if (!LoadCel(first ? cel1.c_str() : nullptr, second ? cel2.c_str() : nullptr, archive))
        return false;
    for (int32_t i = 0; i < m_iPageCount; ++i) {
        const std::string page1 = PageName(base1, i);
        const std::string page2 = PageName(base2, i);
        // The result is ignored on purpose: GetPageTexture answers null for a page that did not
        // load.
        LoadPage(first ? page1.c_str() : nullptr, second ? page2.c_str() : nullptr, archive, i);
    }
    return true;
}

bool ZQFont::LoadCel(const char* first, const char* second, CatalogArchive* archive)
{
    FontFileBuffer file;
    // Either candidate may be null; the fourth argument falls back to the path when there is no
    // name.
    if (!ReadFontFile(first, second, archive, first ? first : second, file))
        return Fail(ZQFONT_BAD_MAGIC);
    MemoryOutputStream stream(file.m_pucData.get(), file.m_uiSize);
    return ReadCel(stream);
}

bool ZQFont::LoadPage(const char* first, const char* second, CatalogArchive* archive, int32_t page)
{
    FontFileBuffer file;
    if (!ReadFontFile(first, second, archive, first ? first : second, file))
        return false;
    MemoryOutputStream stream(file.m_pucData.get(), file.m_uiSize);
    return ReadPage(stream, page);
}

bool ZQFont::ReadPage(BinaryStream& stream, int32_t page)
{
    // The page table must already be sized when a page is read; this does not grow it.
    if (page < 0 || static_cast<size_t>(page) >= m_kPages.size())
        return false;
    FontByteReader reader(stream);
    uint8_t header[kTgaHeaderBytes];
    if (!reader.Bytes(header, kTgaHeaderBytes))
        return false;
    // Only the ID length and the depth are read: the page's size comes from
    // the description, and the pixels are taken as they stand.
    const uint32_t uiBitsPerPixel = header[16];
    FONT_ASSERT(uiBitsPerPixel == 32, "uiBitsPerPixel == 32");
    // The ID field lies between header and pixels, so an ID length of 10 puts the first pixel at
    // byte 28. The depth is tested again here so that other depths are refused even if execution
    // continues past the assert.
    if (uiBitsPerPixel != 32 || !reader.Skip(header[0]))
        return false;
    const uint32_t w = m_uiPageWidth;
    const uint32_t h = m_uiPageHeight;
    // Checked before the image is allocated: a 256 x 256 page needs 262144 bytes left in the
    // stream.
    if (w == 0 || h == 0 || !NiPixelData::IsSizeAllowed(w, h) || !reader.Holds(uint64_t(w) * h, 4))
        return false;
    NiPointer<NiPixelData> pixels = new NiPixelData(w, h, PixelFormat::RGBA32(), 1);
    if (!pixels->GetPixels(0) || !reader.Bytes(pixels->GetPixels(0), w * h * 4))
        return false;
    NiPointer<NiTexture> texture = NiSourceTexture::CreateFromPixelData(pixels, FormatPrefs());
    if (!texture)
        return false;
    // Stored as the last step, so a failure above leaves the slot as it was.
    m_kPages[static_cast<size_t>(page)] = texture;
    return true;
}

NiTexture* ZQFont::GetPageTexture(int32_t page)
{
    if (page < 0 || static_cast<size_t>(page) >= m_kPages.size())
        return nullptr;
    return m_kPages[static_cast<size_t>(page)];
}

// The groups must be sorted by the low 16 bits of their codes, or the search can miss a character
// that is present.
FontGlyphGroup* ZQFont::FindGroup(int32_t code)
{
    const int32_t m_CharacterCount = GetGroupCount();
    FONT_ASSERT(m_CharacterCount > 0, "m_CharacterCount > 0");
    if (m_CharacterCount <= 0)
        return nullptr;
    // Both sides are masked, so 0x10041 finds the group of 0x0041.
    const uint32_t key = static_cast<uint32_t>(code) & 0xFFFF;
    int32_t low = 0;
    int32_t high = m_CharacterCount - 1;
    while (low <= high) {
        // With codes 32, 65, 66 and 97, a search for 66 tries index 1, moves low to 2 and finds it
        // at index 2.
        const int32_t middle = (low + high) / 2;
        const uint32_t here = static_cast<uint32_t>(m_kGroups[static_cast<size_t>(middle)].m_iCode) & 0xFFFF;
        if (here == key)
            return &m_kGroups[static_cast<size_t>(middle)];
        if (key < here)
            high = middle - 1;
        else
            low = middle + 1;
    }
    // A character the font lacks is shown with the first group's glyph, so callers cannot tell it
    // from a real match.
    return &m_kGroups[0];
}

void ZQFont::GetGlyph(GlyphPlacement& placement, int32_t code)
{
    // The stored pointer leads into the font's own records and is valid only while they are kept.
    FontGlyphGroup* group = FindGroup(code);
    // A loaded font has groups, each with form 0 and its isolated cell.
    placement.m_pkGlyph = group ? &group->m_kForms[0].m_apkCells[FONT_CELL_ISOLATED]->m_kGlyph : &m_kBlankGlyph;
}

void ZQFont::ShapeGlyph(int32_t direction, FontTextWord& word, GlyphPlacement& placement)
{
    if (direction == FONT_RIGHT_TO_LEFT)
        ShapeRightToLeft(word, placement);
}

bool ZQFont::Fail(uint32_t code)
{
    // The code survives the release below, so the cause can still be read from the emptied font.
    m_uiErrorCode = code;
    ReleaseDescription();
    return false;
}

void ZQFont::ReleaseDescription()
{
    // Groups reach cells through raw pointers and cells point back at forms, so they are cleared
    // together. Placements that still point at these glyphs dangle afterwards.
    m_kGroups.clear();
    m_kCells.clear();
    m_kPages.clear();
    // Keeps GetPageCount in step with the emptied page table.
    m_iPageCount = 0;
}
