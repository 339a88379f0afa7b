// The engine font and its adapter: the ".nff" versions, glyph extents and
// widths, the glyph table, pages, files and debug lines.
#include <gtest/gtest.h>

#include "FontTestSupport.h"
#include "NiSourceTexture.h"
#include "ZQNiFont.h"

using namespace FontTestFiles;

namespace {

// Builds the file in memory and loads it without a renderer. A font that failed is returned as
// well, so its error code can be read; ok may be left out when the test looks only at the font.
std::unique_ptr<ZQNiFont> Load(const Nff& f, bool* ok = nullptr)
{
    const std::vector<uint8_t> bytes = NffBytes(f);
    auto font = std::make_unique<ZQNiFont>(nullptr);
    MemoryOutputStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    const bool loaded = font->Load(stream);
    if (ok)
        *ok = loaded;
    return font;
}

// Collects the debug lines as a list, which lets two fonts be compared by their header values in
// one check.
NiDebugStrings Lines(const NiFont& font)
{
    NiDebugStrings lines;
    font.AddDebugStrings(lines);
    return lines;
}

} // namespace

TEST(NiFontFile, VersionZeroEqualsVersionOne)
{
    Nff f;
    // 6.4 and 6.5 lie on either side of the rounding point, so a version that rounded differently
    // would show.
    f.glyphs = NffGlyphs({3, 6.4f, 6.5f});
    f.version = 0;
    // Both fonts come from the same Nff and differ in nothing but the version.
    auto old = Load(f);
    f.version = 1;
    auto now = Load(f);
    ASSERT_EQ(old->GetErrorCode(), 0u);
    ASSERT_EQ(now->GetErrorCode(), 0u);
    EXPECT_EQ(Lines(*old), Lines(*now));
    EXPECT_EQ(old->m_kCharacterMap, now->m_kCharacterMap);
    EXPECT_EQ(old->m_kRects, now->m_kRects);
    EXPECT_EQ(0, std::memcmp(old->m_auiStored, now->m_auiStored, sizeof old->m_auiStored));
    EXPECT_EQ(old->GetWidestGlyphWidth(), now->GetWidestGlyphWidth());
    auto* a = static_cast<NiSourceTexture*>(old->GetTexture());
    auto* b = static_cast<NiSourceTexture*>(now->GetTexture());
    // An assertion, because the next line dereferences both textures and their pixels.
    ASSERT_TRUE(a && b && a->GetSourcePixelData() && b->GetSourcePixelData());
    EXPECT_TRUE(a->GetSourcePixelData()->IsEquivalent(b->GetSourcePixelData()));
    EXPECT_EQ(old->m_spPixelData, nullptr);  // dropped once the texture exists
}

TEST(NiFontFile, HeaderErrors)
{
    Nff f;
    f.glyphs = NffGlyphs({3});
    // Versions 0 and 1 are the ones that load, so 2 is the first unknown one.
    f.version = 2;
    bool ok = true;
    EXPECT_EQ(Load(f, &ok)->GetErrorCode(), uint32_t(NIFONT_BAD_VERSION));
    EXPECT_FALSE(ok);
    f.version = 1;
    std::vector<uint8_t> bytes = NffBytes(f);
    // Changes only the fourth byte, which shows that the magic number is compared over all four.
    bytes[3] = 'X';
    ZQNiFont font(nullptr);
    MemoryOutputStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    EXPECT_FALSE(font.Load(stream));
    EXPECT_EQ(font.GetErrorCode(), uint32_t(NIFONT_BAD_MAGIC));
}

TEST(NiFontFile, GlyphWidthsRoundAtHalfATexel)
{
    Nff f;
    f.glyphs = NffGlyphs({6.4f, 6.5f, 0});
    auto font = Load(f);
    const FontGlyph* table = font->GetGlyphTable();
    // Widths go to the nearest whole texel with halves going up: 6.4 becomes 6 and 6.5 becomes 7.
    // The advance is this same rounded width.
    EXPECT_EQ(table[0].m_iWidth, 6);
    EXPECT_EQ(table[0].m_fAdvance, 6.0f);
    EXPECT_EQ(table[1].m_iWidth, 7);
    EXPECT_EQ(table[1].m_fAdvance, 7.0f);
    EXPECT_EQ(table[2].m_iWidth, 0);
    EXPECT_EQ(table[1].m_iCode, 33);  // the character map's byte
    // A rectangle takes four floats, so glyph 1 starts at element 4. The table points into the
    // font's own array, which must therefore stay in place while the table is used.
    EXPECT_EQ(table[1].m_pfTexRect, &font->m_kRects[4]);
    EXPECT_EQ(table[1].m_fOffset, 0.0f);
    EXPECT_EQ(table[1].m_iKerningCount, 0);
    float w = 0, h = 0;
    font->GetCharExtent(33, w, h);
    // The extent is the unrounded width, 6.5, whereas the glyph table has 7 for the same
    // character.
    EXPECT_FLOAT_EQ(w, 6.5f);
    // The height comes from the texture rectangle: 0.75 of a texture 16 high is 12.
    EXPECT_FLOAT_EQ(h, 0.75f * 16);
}

TEST(NiFontFile, WidestGlyphFromTheFirst96)
{
    Nff f;
    std::vector<float> widths(100, 2.0f);
    widths[5] = 9.25f;
    widths[97] = 30.0f;  // past the first 96: not looked at
    // The widths add up to 235.25 texels, more than the usual texture width of 64. The width given
    // here and the one in the header must agree, because the rectangles are fractions of it.
    f.glyphs = NffGlyphs(widths, 512);
    f.textureWidth = 512;
    EXPECT_FLOAT_EQ(Load(f)->GetWidestGlyphWidth(), 9.25f);
    f.glyphs = NffGlyphs({1, 3.5f, 2});  // fewer than 96: their own widest
    f.textureWidth = 64;
    EXPECT_FLOAT_EQ(Load(f)->GetWidestGlyphWidth(), 3.5f);
}

TEST(NiFontFile, CodesOutsideTheGlyphsAndEmptyFonts)
{
    Nff f;
    f.glyphs = NffGlyphs({3, 4, 5});
    auto font = Load(f);
    GlyphPlacement p;
    // Three glyphs cover codes 32 to 34, so 31 and 35 are the nearest codes outside. These and the
    // far ones all get the first glyph, not null.
    for (int32_t code : {31, 0, 35, 0xFFFF, -5}) {
        font->GetGlyph(p, code);
        EXPECT_EQ(p.m_pkGlyph, &font->GetGlyphTable()[0]) << code;
    }
    font->GetGlyph(p, 34);
    EXPECT_EQ(p.m_pkGlyph, &font->GetGlyphTable()[2]);
    // Starting from -1 shows that both values are written, also when they end up 0.
    float w = -1, h = -1;
    font->GetCharExtent(300, w, h);
    EXPECT_FLOAT_EQ(w, 3.0f);

    // Without glyphs there is no first one to fall back to, so extents and widths are 0 and a text
    // still lays out, with no width.
    f.glyphs.clear();
    auto empty = Load(f);
    empty->GetCharExtent(32, w, h);
    EXPECT_EQ(w, 0.0f);
    EXPECT_EQ(h, 0.0f);
    EXPECT_EQ(empty->GetWidestGlyphWidth(), 0.0f);
    std::unique_ptr<FontTextLayout> layout(empty->LayoutText(FONT_LEFT_TO_RIGHT, u"a b"));
    EXPECT_EQ(layout->m_fWidth, 0.0f);
}

TEST(NiFontFile, OnePageForEveryIndex)
{
    Nff f;
    f.glyphs = NffGlyphs({3});
    auto font = Load(f);
    ZQBaseFont& base = *font;
    EXPECT_EQ(base.GetPageCount(), 1);
    ASSERT_NE(base.GetPageTexture(0), nullptr);
    // The engine font has a single texture and ignores the index, unlike the cell font, which
    // answers null for a page it does not have.
    for (int32_t page : {1, -1, 50})
        EXPECT_EQ(base.GetPageTexture(page), base.GetPageTexture(0));
    // Line height is the character height, not the font's separate height field; the debug lines
    // show them as 12 and 14.
    EXPECT_EQ(base.GetLineHeight(), f.charHeight);
}

TEST(NiFontFile, DebugLinesAndTypeRecords)
{
    Nff f;
    f.glyphs = NffGlyphs({3, 4});
    auto font = Load(f);
    // The lists are compared whole, so the order and wording of the lines count as much as their
    // values.
    const NiDebugStrings want = {"--- NiFont ---", "m_uiHeight = 14", "m_uiCharHeight = 12", "m_uiFlags = 3",
                                 "m_iGlyphCount = 2", "m_uiTextureWidth = 64", "m_uiTextureHeight = 16",
                                 "m_fTextureScale = 1.5"};
    EXPECT_EQ(Lines(*font), want);
    EXPECT_STREQ(font->GetTypeRecord()->GetName(), "ZQNiFont");
    EXPECT_EQ(font->GetTypeRecord()->GetBase(), nullptr);
    NiFont plain(nullptr);
    EXPECT_STREQ(plain.GetTypeRecord()->GetName(), "NiFont");
}

TEST(NiFontFile, LiveObjectCount)
{
    // Other objects may already be alive, so the test compares with this count and not with zero.
    const uint32_t before = NiRefObject::GetTotalObjectCount();
    {
        // The inner block ends the font's life, so its destructor has run before the count is read
        // again.
        ZQNiFont font(nullptr);
        EXPECT_EQ(NiRefObject::GetTotalObjectCount(), before + 1);
    }
    EXPECT_EQ(NiRefObject::GetTotalObjectCount(), before);
}

class NiFontFiles : public EngineFilesTest {
protected:
    void SetUp() override
    {
        EngineFilesTest::SetUp();
        // Set after the base fixture has its m_root, and released before that fixture is torn
        // down.
        m_pkRoot = std::make_unique<ScopedEngineDataRoot>(m_root);
    }
    void TearDown() override
    {
        m_pkRoot.reset();
        EngineFilesTest::TearDown();
    }
    std::unique_ptr<ZQBaseFont> Create(const char* name, const char* path, CatalogArchive* archive = nullptr)
    {
        // Takes plain character pointers and hands them on unchanged; the caller owns the font,
        // and null means it was not found or not loaded.
        return std::unique_ptr<ZQBaseFont>(ZQBaseFont::CreateFromFile(m_spRenderer.Get(), name, path, archive));
    }
    NiPointer<fakes::RecordingRenderer> m_spRenderer = new fakes::RecordingRenderer;
    std::unique_ptr<ScopedEngineDataRoot> m_pkRoot;
};

TEST_F(NiFontFiles, NameThenPathThenCatalog)
{
    Nff a;
    a.glyphs = NffGlyphs({3});
    // Heights 21, 22 and 23 mark the three fonts, so the line height tells which file was read.
    a.charHeight = 21;
    Nff b = a;
    b.charHeight = 22;
    Write("Fonts/A.nff", AsString(NffBytes(a)));
    Write("Fonts/B.nff", AsString(NffBytes(b)));
    // Both files exist, so the answer shows the order: the name is tried first.
    auto byName = Create("Fonts/A.nff", "Fonts/B.nff");
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->GetLineHeight(), 21u);
    EXPECT_STREQ(byName->GetName(), "Fonts/A.nff");
    // "Menu" is no file, so the path is used, here in other letter case and with a backslash.
    auto byPath = Create("Menu", "fonts\\b.NFF");
    ASSERT_TRUE(byPath);
    EXPECT_EQ(byPath->GetLineHeight(), 22u);

    Nff c = a;
    c.charHeight = 23;
    FontCatalog catalog(m_root / "fonts.cat", {{"C.nff", AsString(NffBytes(c))}});
    catalog.m_kArchive.Seek(1);
    // Nothing on disk matches, so the catalog is asked. Its entry has no directory, so "Nowhere/"
    // cannot have been part of the match.
    auto byEntry = Create("Menu", "Nowhere/C.nff", &catalog.m_kArchive);
    ASSERT_TRUE(byEntry);
    EXPECT_EQ(byEntry->GetLineHeight(), 23u);
    // The archive is back at the position it had before the search.
    EXPECT_EQ(catalog.m_kArchive.Tell(), 1);
    EXPECT_FALSE(Create("Menu", "Nowhere/C.nff"));
    Write("Fonts/Empty.nff", "");
    EXPECT_FALSE(Create("Menu", "Fonts/Empty.nff"));
}

TEST_F(NiFontFiles, NullRendererAsserts)
{
    Nff a;
    a.glyphs = NffGlyphs({3});
    Write("A.nff", AsString(NffBytes(a)));
    platform::ClearRecordedAsserts();
    // A null renderer is reported through an assert, but the font is created all the same.
    std::unique_ptr<ZQBaseFont> font(ZQBaseFont::CreateFromFile(nullptr, "A.nff", "A.nff", nullptr));
    EXPECT_TRUE(font);
    // An assertion, because the next line reads the first record.
    ASSERT_EQ(platform::RecordedAsserts().size(), 1u);
    EXPECT_EQ(platform::RecordedAsserts()[0].expression, "pkRenderer");
    // Leaves no record behind for tests that count asserts after this one.
    platform::ClearRecordedAsserts();
}
