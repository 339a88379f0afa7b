// The cell font: finding and reading its description and pages, its error
// codes, glyph lookups, and right-to-left shaping.
#include <gtest/gtest.h>

#include "FontTestSupport.h"
#include "NiSourceTexture.h"

using namespace FontTestFiles;

namespace {

// Font paths are data paths under the engine's data root.
class CelFontFiles : public EngineFilesTest {
protected:
    void SetUp() override
    {
        // The data root scope takes m_root from the base fixture, so the base SetUp has to run
        // before it.
        EngineFilesTest::SetUp();
        m_pkRoot = std::make_unique<ScopedEngineDataRoot>(m_root);
    }
    void TearDown() override
    {
        // Teardown mirrors SetUp: the engine lets go of the data root while the base fixture is
        // still in place.
        m_pkRoot.reset();
        EngineFilesTest::TearDown();
    }
    std::unique_ptr<ScopedEngineDataRoot> m_pkRoot;

    // Writes "<name>.cel" and the listed pages; answers the description's path.
    std::string WriteFont(const std::string& base, const celfont::Description& d, std::vector<int32_t> pages)
    {
        // Page n is filled from seed n * 50, so page 0 holds pattern 0 and page 1 pattern 50, and
        // PageHolds can tell them apart. A page left out of the list gets no file, which is how
        // the tests make a missing page.
        for (int32_t page : pages)
            Write(celfont::PagePath(base, page),
                  AsString(celfont::TgaPageBytes(16, 16, PagePixels(16, 16, uint8_t(page * 50)))));
        // The description is written whichever pages are listed, so it may name pages that have no
        // file.
        Write(base + ".cel", AsString(celfont::CelBytes(d)));
        return base + ".cel";
    }
    std::unique_ptr<ZQBaseFont> Create(const char* name, const std::string& path, CatalogArchive* archive = nullptr)
    {
        // The factory's raw pointer belongs to the caller, so it is wrapped at once. A failed load
        // comes back as null, which the tests check as a boolean.
        return std::unique_ptr<ZQBaseFont>(ZQBaseFont::CreateFromFile(m_spRenderer.Get(), name, path.c_str(), archive));
    }
    // As a fixture member the renderer outlives the fonts held by a test body.
    NiPointer<fakes::RecordingRenderer> m_spRenderer = new fakes::RecordingRenderer;
};

// Answers false, without crashing, for a page that has no texture or no source pixels; otherwise
// the page must match the pattern PagePixels makes from the seed. The cast relies on the font's
// pages being source textures.
bool PageHolds(ZQBaseFont& font, int32_t page, uint8_t seed)
{
    auto* texture = static_cast<NiSourceTexture*>(font.GetPageTexture(page));
    if (!texture || !texture->GetSourcePixelData())
        return false;
    const NiPixelData& pixels = *texture->GetSourcePixelData();
    const std::vector<uint8_t> want = PagePixels(16, 16, seed);
    // Size and format come first, and && stops at the first mismatch, so memcmp does not read
    // want.size() bytes out of a smaller picture.
    return pixels.GetWidth(0) == 16 && pixels.GetHeight(0) == 16 &&
           pixels.GetPixelFormat().SameFormat(PixelFormat::RGBA32()) &&
           std::memcmp(pixels.GetPixels(0), want.data(), want.size()) == 0;
}

// Lays the text out and reduces the result to cell indices, which the tests can compare as plain
// lists. The direction is a bare integer so that a value matching neither constant can be passed
// too.
std::vector<int32_t> Shape(ZQFont& font, std::u16string text, int32_t direction = FONT_RIGHT_TO_LEFT)
{
    std::unique_ptr<FontTextLayout> layout(font.LayoutText(direction, text.c_str()));
    return CellsOf(font, *layout);
}

} // namespace

TEST_F(CelFontFiles, LoadsDescriptionAndPages)
{
    const std::string path = WriteFont("Fonts/Ltr", LeftToRight(), {0, 1});
    auto font = Create("Ltr", path);
    ASSERT_TRUE(font);
    // The name kept is the one passed in, not the path.
    EXPECT_STREQ(font->GetName(), "Ltr");
    EXPECT_EQ(font->GetLineHeight(), kLtrLineHeight);
    EXPECT_EQ(font->GetWidestGlyphWidth(), 5.0f);
    EXPECT_EQ(font->GetPageCount(), 2);
    EXPECT_TRUE(PageHolds(*font, 0, 0));
    EXPECT_TRUE(PageHolds(*font, 1, 50));
    // An index one past the last page and a negative one both give null; neither is clamped to a
    // page that exists.
    EXPECT_EQ(font->GetPageTexture(2), nullptr);
    EXPECT_EQ(font->GetPageTexture(-1), nullptr);

    // The cast is sound because a ".cel" path makes a ZQFont, which ExtensionChoosesTheFont
    // confirms with a dynamic_cast.
    auto& cel = static_cast<ZQFont&>(*font);
    EXPECT_EQ(cel.GetErrorCode(), 0u);
    const FontCell& a = cel.GetCell(1);
    EXPECT_EQ(a.m_auiStored[0], 0x11u);
    EXPECT_EQ(a.m_kGlyph.m_iCode, 'A');
    EXPECT_EQ(a.m_kGlyph.m_iWidth, 4);
    EXPECT_EQ(a.m_kGlyph.m_fOffset, 1.0f);
    EXPECT_EQ(a.m_kGlyph.m_fAdvance, 4.0f);
    // The glyph points at the rectangle inside its own cell and holds no copy, so the pointer is
    // good only while the cell stays where it is.
    EXPECT_EQ(a.m_kGlyph.m_pfTexRect, a.m_afTexRect);
    // Texture coordinates are fractions of the page side: texel 5 on a page 16 wide gives 0.3125.
    EXPECT_EQ(a.m_afTexRect[2], 5.0f / 16.0f);
    EXPECT_EQ(a.m_kGlyph.m_iKerningCount, 3);
    // Kerning is looked up on the first glyph by the code of the character that follows it.
    EXPECT_EQ(a.m_kGlyph.GetKerning('V'), kLtrKernAV);
    // 'V' adds an advance part that wraps below zero: the sum is what counts.
    EXPECT_EQ(cel.GetCell(2).m_kGlyph.m_fAdvance, 5.0f);
}

TEST_F(CelFontFiles, MissingSecondPageStillLoads)
{
    // The description has two pages but only page 0 gets a file. The font still loads and the
    // other page reads as null, so users of a font must check each page texture.
    auto font = Create("Ltr", WriteFont("Ltr", LeftToRight(), {0}));
    ASSERT_TRUE(font);
    EXPECT_TRUE(PageHolds(*font, 0, 0));
    EXPECT_EQ(font->GetPageTexture(1), nullptr);
}

TEST_F(CelFontFiles, NameIsTriedBeforePath)
{
    celfont::Description other = LeftToRight();
    // A line height of its own marks this font, so the test can see which of the two files was
    // read.
    other.lineHeight = 33;
    WriteFont("Fonts/ByName", other, {0});
    // This font gets no page files, so a page found later can only come from the font found by
    // name.
    const std::string byPath = WriteFont("ByPath", LeftToRight(), {});
    // In any letter case and with either separator.
    auto font = Create("FONTS\\byname.cel", byPath);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->GetLineHeight(), 33u);
    EXPECT_TRUE(PageHolds(*font, 0, 0));  // pages by the name's base too
}

TEST_F(CelFontFiles, ReadsFromCatalogAndPutsItsPositionBack)
{
    const celfont::Description d = LeftToRight();
    // The catalog has the description and page 0 but no page 1, and its entries carry no
    // directory.
    FontCatalog catalog(m_root / "fonts.cat",
                        {{"Ltr.cel", AsString(celfont::CelBytes(d))},
                         {"Ltr_Image_0.tga", AsString(celfont::TgaPageBytes(16, 16, PagePixels(16, 16, 0)))}});
    // A position other than the start is chosen so that simply rewinding the archive would not
    // pass for restoring it.
    catalog.m_kArchive.Seek(2);
    // Neither directory is written to disk, so the font must come from the catalog, by file name
    // without the directory. It is the name that matches: "Other.cel" is not an entry.
    auto font = Create("nowhere/Ltr.cel", "elsewhere/Other.cel", &catalog.m_kArchive);
    ASSERT_TRUE(font);
    EXPECT_EQ(catalog.m_kArchive.Tell(), 2);
    EXPECT_EQ(font->GetLineHeight(), kLtrLineHeight);
    EXPECT_TRUE(PageHolds(*font, 0, 0));
    // A page absent from the catalog is treated like one absent from disk: null, with the font
    // still loaded.
    EXPECT_EQ(font->GetPageTexture(1), nullptr);
    // Without the archive nothing is found.
    EXPECT_FALSE(Create("Ltr.cel", "elsewhere/Other.cel"));
}

TEST_F(CelFontFiles, ExtensionChoosesTheFont)
{
    WriteFont("Upper", LeftToRight(), {0});
    // Only the description is renamed. Its page keeps the base "Upper", so finding page 0 later
    // shows that page lookup ignores letter case as well.
    std::filesystem::rename(m_root / "Upper.cel", m_root / "UPPER.CEL");
    // With a null name the path alone finds the font, and the name stays null.
    auto font = Create(nullptr, "UPPER.CEL");
    ASSERT_TRUE(font);
    EXPECT_NE(dynamic_cast<ZQFont*>(font.get()), nullptr);
    EXPECT_EQ(font->GetName(), nullptr);
    EXPECT_TRUE(PageHolds(*font, 0, 0));
    Nff nff;
    nff.glyphs = NffGlyphs({4, 5});
    Write("Mixed.Nff", AsString(NffBytes(nff)));
    EXPECT_TRUE(Create("x", "Mixed.Nff"));
    // These are valid cell font bytes under another extension. The load fails because the
    // extension decides, not the contents.
    Write("Font.fnt", AsString(celfont::CelBytes(LeftToRight())));
    EXPECT_FALSE(Create("x", "Font.fnt"));
    Write("nodot", AsString(celfont::CelBytes(LeftToRight())));
    EXPECT_FALSE(Create("x", "nodot"));
    // Data paths stay under the data root.
    EXPECT_FALSE(Create("x", (m_root / "Upper.cel").string()));
    EXPECT_FALSE(Create("x", "../Upper.cel"));
    // Called directly because Create takes a std::string, which must not be built from a null
    // pointer. A null path gives no font.
    EXPECT_EQ(ZQBaseFont::CreateFromFile(m_spRenderer.Get(), "x", nullptr, nullptr), nullptr);
}

TEST_F(CelFontFiles, HeaderErrors)
{
    struct Row {
        // Each row overwrites one 32-bit value at this byte offset in an otherwise good file, so
        // the expected code can only come from that value.
        size_t at;
        uint32_t value;
        uint32_t code;
    } rows[] = {
        {0, 0x80414D59, ZQFONT_BAD_MAGIC},  // "YMA" with a non-zero fourth byte
        {4, 2, ZQFONT_BAD_VERSION},
        {kCelPageCountAt, 0, ZQFONT_NO_PAGES},
        {kCelCellCountAt, 0, ZQFONT_NO_CELLS},
        {CelGroupCountAt(LeftToRight()), 0, ZQFONT_NO_GROUPS},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        std::vector<uint8_t> bytes = celfont::CelBytes(LeftToRight());
        Put32(bytes, row.at, row.value);
        // Starts as the wrong answer, so the check fails if the load never reports a result.
        bool ok = true;
        auto font = CelFont(bytes, &ok);
        EXPECT_FALSE(ok);
        // The font object outlives its failed load and keeps the reason, while its groups are left
        // empty.
        EXPECT_EQ(font->GetErrorCode(), row.code);
        EXPECT_EQ(font->GetGroupCount(), 0);
        // The same bytes through the factory give null: a caller gets either a loaded font or
        // nothing.
        Write("Bad.cel", AsString(bytes));
        EXPECT_FALSE(Create("Bad", "Bad.cel"));
    }
    // A description that cannot be read at all.
    ZQFont font(m_spRenderer.Get());
    // A file that cannot be opened reports the same code as one too short to hold the magic
    // number.
    EXPECT_FALSE(font.Load("missing", "missing.cel", nullptr));
    EXPECT_EQ(font.GetErrorCode(), uint32_t(ZQFONT_BAD_MAGIC));
    Write("Empty.cel", "");
    EXPECT_FALSE(Create("Empty", "Empty.cel"));
}

TEST(CelFont, MissingCharacterShowsTheFirstGroup)
{
    auto font = CelFont(celfont::CelBytes(LeftToRight()));
    GlyphPlacement p;
    // No group has 'z', so the lookup falls back to cell 0, of the first group, and does not
    // answer null.
    font->GetGlyph(p, 'z');
    EXPECT_EQ(CellOf(*font, p), 0);
    font->GetGlyph(p, 'c');
    EXPECT_EQ(CellOf(*font, p), 5);
    // Codes compare in their low 16 bits.
    font->GetGlyph(p, 0x10000 + 'c');
    // 0x10000 + 'c' is 0x10063; its low 16 bits are 0x63, which is 'c' again, hence the same cell.
    EXPECT_EQ(CellOf(*font, p), 5);
    // The range runs to 0x10F, past one byte, and takes in control codes, so codes without a group
    // are covered as well as those with one.
    for (int32_t code = 0; code < 0x110; ++code) {
        font->GetGlyph(p, code);
        EXPECT_NE(p.m_pkGlyph, nullptr);
    }
}

// A letter's cell depends on whether its neighbours join it. Beh shows the whole scheme: cell 4
// alone, 5 when it joins only the next letter, 6 when it joins both, 7 when it joins only the
// previous one.
TEST(CelFont, RightToLeftShaping)
{
    auto font = CelFont(celfont::CelBytes(RightToLeft()));
    ASSERT_EQ(font->GetErrorCode(), 0u);
    const char16_t b = kBeh, a = kAlef, l = kLam, m = kMeem, h = kHamza, t = kTatweel, d = kDal;
    struct Row {
        // Text is in reading order, first letter first.
        std::u16string text;
        // Cells follow the order of the text, not of the screen. A -1 separates words, and a space
        // is a word of its own, so "b b" gives 4, -1, 0, -1, 4.
        std::vector<int32_t> cells;
    } rows[] = {
        {{b}, {4}},
        {{b, b}, {5, 7}},
        {{b, b, b}, {5, 6, 7}},                 // initial, medial, final
        {{b, b, b, b}, {5, 6, 6, 7}},
        {{b, a}, {5, 3}},                       // alef joins back only
        {{a, b}, {2, 4}},                       // ... so nothing joins it forward
        {{b, b, a}, {5, 6, 3}},
        {{b, h}, {4, 1}},                       // hamza joins nothing
        {{b, t}, {5, 10}},                      // tatweel has no final cell: its isolated one
        {{d, b}, {9, 7}},                       // dal joins forward only
        {{b, d, b}, {4, 9, 7}},                 // dal does not join back to the first
        {{l, a}, {15}},                         // the ligature alone: isolated
        {{b, l, a}, {5, 16}},                   // after a letter: its final cell
        {{b, m, a}, {5, 21}},                   // a ligature without a final cell
        {{b, u' ', b}, {4, -1, 0, -1, 4}},      // words shape apart
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.cells));
        // One font serves all the rows, so a result that depended on an earlier row's shaping
        // would show up here.
        EXPECT_EQ(Shape(*font, row.text), row.cells);
    }
    // The ligature keeps the second letter's string index.
    std::unique_ptr<FontTextLayout> layout(font->LayoutText(FONT_RIGHT_TO_LEFT, std::u16string{l, a}.c_str()));
    const FontTextWord& word = *layout->m_kLines[0]->m_kWords[0];
    // Lam and alef leave a single placement, so the number of placements in a word can be smaller
    // than its number of letters.
    ASSERT_EQ(word.m_kPlacements.size(), 1u);
    EXPECT_EQ(word.m_kPlacements[0]->m_iStringIndex, 1);
    // The width is the ligature's own 4, not the sum of the two letters it replaces.
    EXPECT_EQ(word.m_fWidth, 4.0f);
}

TEST(CelFont, LeftToRightIsNotShaped)
{
    auto font = CelFont(celfont::CelBytes(RightToLeft()));
    const char16_t b = kBeh, a = kAlef, l = kLam;
    // Even between joining neighbours each beh keeps its isolated cell.
    EXPECT_EQ(Shape(*font, {b, b, b}, FONT_LEFT_TO_RIGHT), (std::vector<int32_t>{4, 4, 4}));
    // Lam and alef stay two cells here, 11 and 2; right to left the same pair becomes the single
    // cell 15.
    EXPECT_EQ(Shape(*font, {l, a}, FONT_LEFT_TO_RIGHT), (std::vector<int32_t>{11, 2}));
    // A direction that is neither constant is laid out without shaping.
    EXPECT_EQ(Shape(*font, {b, b}, 5), (std::vector<int32_t>{4, 4}));
}

TEST(CelFont, ReshapedLettersArePlacedAgain)
{
    celfont::Description d = RightToLeft();
    // The initial cell must differ in width from the isolated one, which is 4 wide. With equal
    // widths, positions worked out before shaping would look right.
    d.cells[5].width = 6;  // beh's initial cell is wider
    auto font = CelFont(celfont::CelBytes(d));
    const char16_t b = kBeh;
    std::unique_ptr<FontTextLayout> layout(font->LayoutText(FONT_RIGHT_TO_LEFT, std::u16string{b, b}.c_str()));
    const FontTextWord& word = *layout->m_kLines[0]->m_kWords[0];
    // Right-to-left text grows to the left of 0, so the first letter starts at minus its own
    // width, and that must be the reshaped width.
    EXPECT_EQ(word.m_kPlacements[0]->m_fX, -6.0f);
    // Previous x + previous width - previous advance - own width.
    EXPECT_EQ(word.m_kPlacements[1]->m_fX, -6.0f + 6 - 4 - 4);
}
