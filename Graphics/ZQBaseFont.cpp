// The font base: naming, laying a text out into lines and words, measuring,
// kerning lookups, and the factory that picks a font by extension.
#include "ZQBaseFont.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "FontAssert.h"
#include "ZQFont.h"
#include "ZQNiFont.h"

// Splits text into lines, words and placed glyphs, measures it, looks up kerning and picks the
// concrete font for a file. LayoutText drives the work: for each character it asks the font's
// virtual GetGlyph for a record, lets ShapeGlyph adjust non-space ones, and adds the result to the
// current word. MeasureText builds such a layout only to read its size, then deletes it.
int32_t FontGlyph::GetKerning(int32_t code) const
{
    for (int32_t i = 0; i < m_iKerningCount; ++i) {
        if (m_pkKerning[i].m_iCode == code)
            return m_pkKerning[i].m_iAdjustment;
        // The pairs must be sorted by rising code. With codes 65, 84 and 90, a search for 80 stops
        // at 84 and answers 0.
        if (m_pkKerning[i].m_iCode > code)
            break;
    }
    return 0;
}

ZQBaseFont::~ZQBaseFont() = default;

void ZQBaseFont::ShapeGlyph(int32_t, FontTextWord&, GlyphPlacement&) {}

void ZQBaseFont::SetName(const char* name)
{
    // Kept apart from the string, so GetName can tell a null name from an empty one.
    m_bHasName = name != nullptr;
    m_kName = name ? name : "";
}

namespace {

bool HasExtension(const char* path, const char* extension)
{
    const char* dot = std::strrchr(path, '.');
    // A separator after the last dot means the dot belongs to a directory, as in
    // "fonts.cel/readme".
    if (!dot || std::strchr(dot, '/') || std::strchr(dot, '\\'))
        return false;
    return strcasecmp(dot, extension) == 0;
}

} // namespace

ZQBaseFont* ZQBaseFont::CreateFromFile(NiRenderer* renderer, const char* name, const char* path,
                                       CatalogArchive* archive)
{
    if (!path)
        return nullptr;
    // Only the path picks the font type; the name is just passed on.
    if (HasExtension(path, ".nff"))
        return ZQNiFont::CreateFromFile(renderer, name, path, archive);
    if (HasExtension(path, ".cel"))
        return ZQFont::CreateFromFile(renderer, name, path, archive);
    return nullptr;
}

FontTextLayout* ZQBaseFont::LayoutText(int32_t direction, const char16_t* text)
{
    FONT_ASSERT(text != nullptr, "pString != NULL");
    static const char16_t kEmpty[1] = {0};
    const char16_t* s = text ? text : kEmpty;

    auto* layout = new FontTextLayout(this, direction);
    std::unique_ptr<FontTextLine> line;
    std::unique_ptr<FontTextWord> word;

    auto startLine = [&](int32_t index) {
        if (line)
            return;
        line = std::make_unique<FontTextLine>();
        // A line is created only when its first word or space run is finished, so the index comes
        // from the pending word. In "ab cd" the line starts at the space, index 2, but records 0
        // from 'a'.
        line->m_iFirstIndex = word ? word->m_kPlacements.front()->m_iStringIndex : index;
    };
    auto endLine = [&](int32_t index) {
        // An empty line has to exist before it can be added, so "a\n" gives two lines, the second
        // empty with first index 2, and an empty text gives one.
        startLine(index);
        if (word)
            line->AddWord(direction, std::move(word));
        layout->AddLine(std::move(line));
    };

    for (int32_t i = 0;; ++i) {
        const char16_t c = s[i];
        if (c == 0) {
            endLine(i);
            break;
        }
        if (c == u'\n') {
            endLine(i);
            continue;
        }
        if (c == u' ') {
            startLine(i);
            if (word)
                line->AddWord(direction, std::move(word));
            auto spaces = std::make_unique<FontTextWord>(true);
            for (; s[i] == u' '; ++i) {
                auto placement = std::make_unique<GlyphPlacement>();
                placement->m_iStringIndex = i;
                GetGlyph(*placement, u' ');
                spaces->AddGlyph(direction, std::move(placement));
            }
            // The inner loop stops on the first character after the run, and the outer loop steps
            // forward again. In "a  b" it stops at 3, goes back to 2, and 'b' is handled next.
            --i;
            line->AddWord(direction, std::move(spaces));
            continue;
        }
        if (!word)
            word = std::make_unique<FontTextWord>(false);
        auto placement = std::make_unique<GlyphPlacement>();
        placement->m_iStringIndex = i;
        GetGlyph(*placement, c);
        // Shaping comes before AddGlyph because it can replace the glyph whose width the word then
        // adds.
        ShapeGlyph(direction, *word, *placement);
        word->AddGlyph(direction, std::move(placement));
    }
    return layout;
}

void ZQBaseFont::MeasureText(int32_t direction, const char* text, float& width, float& height)
{
    // One byte becomes one character of the same value.
    std::u16string wide;
    // The unsigned cast keeps byte 0xE9 at 0x00E9 where char is signed. Null text measures like
    // empty text, one line high.
    if (text)
        for (const char* p = text; *p; ++p)
            wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
    FontTextLayout* layout = LayoutText(direction, wide.c_str());
    width = layout->m_fWidth;
    height = static_cast<float>(static_cast<uint32_t>(layout->m_kLines.size()) * GetLineHeight());
    delete layout;
}
