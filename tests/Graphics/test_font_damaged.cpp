// Damaged font files: every truncation, hostile counts, bad cell indices,
// unusable pages and pixel blocks fail cleanly or leave a page empty.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "FontTestSupport.h"
#include "ZQNiFont.h"
#include "platform/PictureBound.h"

using namespace FontTestFiles;

namespace {

// Loads an engine font from memory without a renderer. The font comes back even when loading
// failed, so the tests can read its error code; the outcome goes to ok.
std::unique_ptr<ZQNiFont> NiFontFrom(const std::vector<uint8_t>& bytes, bool* ok)
{
    auto font = std::make_unique<ZQNiFont>(nullptr);
    MemoryOutputStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    *ok = font->Load(stream);
    return font;
}

} // namespace

TEST(DamagedFonts, CelTruncatedAnywhere)
{
    for (const celfont::Description& d : {LeftToRight(), RightToLeft()}) {
        const std::vector<uint8_t> whole = celfont::CelBytes(d);
        // Stops one byte short of the whole file, which has to load and is checked after the loop.
        // Length 0 is the empty file.
        for (size_t n = 0; n < whole.size(); ++n) {
            const std::vector<uint8_t> part(whole.begin(), whole.begin() + n);
            bool ok = true;
            auto font = CelFont(part, &ok);
            // An assertion ends the test at the first wrong length, where an expectation would
            // report once for each byte of the file.
            ASSERT_FALSE(ok) << n;
            // With 0 to 3 bytes the magic number is incomplete. From 4 bytes on it is right, and
            // whatever is cut off after it counts as damage.
            EXPECT_EQ(font->GetErrorCode(), n < 4 ? uint32_t(ZQFONT_BAD_MAGIC) : uint32_t(ZQFONT_DAMAGED)) << n;
            // Counts read before the cut must not survive: a failed font reports no groups and no
            // pages.
            EXPECT_EQ(font->GetGroupCount(), 0);
            EXPECT_EQ(font->GetPageCount(), 0);
        }
        // The uncut file must load, or the failures above could come from a bad description rather
        // than from the cut. Starting from false makes the load prove itself.
        bool ok = false;
        CelFont(whole, &ok);
        EXPECT_TRUE(ok);
    }
}

TEST(DamagedFonts, CelCountsAndIndices)
{
    const celfont::Description ltr = LeftToRight();
    const celfont::Description rtl = RightToLeft();
    struct Row {
        const char* what;
        // The offset in a row depends on the contents before it, so it must be worked out from
        // this same description.
        const celfont::Description* d;
        // Fields are 32 bits wide and lie side by side: 4 bytes before a form's isolated cell is
        // its joining type, 4 bytes after it a joined cell.
        size_t at;
        // 0xFFFFFFFF reads as -1, so for pages, cells and groups it means "none" and gets that
        // code. 0x7FFFFFFF is positive but more than the file holds, so it is damage. Valid cell
        // indices run from 0 to the count less one, which makes the count itself the first bad
        // index.
        uint32_t value;
        uint32_t code;  // 0: loads
    } rows[] = {
        {"pages -1", &ltr, kCelPageCountAt, 0xFFFFFFFF, ZQFONT_NO_PAGES},
        {"pages huge", &ltr, kCelPageCountAt, 0x7FFFFFFF, ZQFONT_DAMAGED},
        {"pages at the limit", &ltr, kCelPageCountAt, ZQFont::MAX_PAGES, 0},
        {"cells -1", &ltr, kCelCellCountAt, 0xFFFFFFFF, ZQFONT_NO_CELLS},
        {"cells huge", &ltr, kCelCellCountAt, 0x7FFFFFFF, ZQFONT_DAMAGED},
        {"groups -1", &ltr, CelGroupCountAt(ltr), 0xFFFFFFFF, ZQFONT_NO_GROUPS},
        {"groups huge", &ltr, CelGroupCountAt(ltr), 0x7FFFFFFF, ZQFONT_DAMAGED},
        {"groups one more", &ltr, CelGroupCountAt(ltr), uint32_t(ltr.groups.size() + 1), ZQFONT_DAMAGED},
        {"kerning huge", &ltr, CelPairCountAt(ltr, 1), 0x7FFFFFFF, ZQFONT_DAMAGED},
        {"kerning -1 means none", &ltr, CelPairCountAt(ltr, 0), 0xFFFFFFFF, 0},
        {"forms 0", &ltr, CelFormCountAt(ltr, 2), 0, ZQFONT_DAMAGED},
        {"forms -1", &ltr, CelFormCountAt(ltr, 2), 0xFFFFFFFF, ZQFONT_DAMAGED},
        {"forms huge", &ltr, CelFormCountAt(ltr, 2), 0x7FFFFFFF, ZQFONT_DAMAGED},
        {"cell index = count", &ltr, CelIsolatedAt(ltr, 3), uint32_t(ltr.cells.size()), ZQFONT_DAMAGED},
        {"cell index -1", &ltr, CelIsolatedAt(ltr, 3), 0xFFFFFFFF, ZQFONT_DAMAGED},
        {"joined cell = count", &rtl, CelIsolatedAt(rtl, 3) + 4, uint32_t(rtl.cells.size()), ZQFONT_DAMAGED},
        {"joining type 9", &ltr, CelIsolatedAt(ltr, 3) - 4, 9, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<uint8_t> bytes = celfont::CelBytes(*row.d);
        // Patched in place: the file keeps its length, so a raised count promises more entries
        // than there are bytes.
        Put32(bytes, row.at, row.value);
        bool ok = false;
        auto font = CelFont(bytes, &ok);
        EXPECT_EQ(ok, row.code == 0);
        EXPECT_EQ(font->GetErrorCode(), row.code);
        if (ok) {
            // A font accepted with an odd value must also survive use. Right to left runs the
            // shaping, "AV" has a kerning pair, and a width of 7 is less than two of the widest
            // glyphs, which are 5 wide.
            std::unique_ptr<FontTextLayout> layout(font->LayoutText(FONT_RIGHT_TO_LEFT, u"abc AV hgf"));
            layout->WrapToWidth(7);
        }
    }
}

TEST(DamagedFonts, CellSharedAcrossGroupsShapesSafely)
{
    // Cell 16 (lam-alef's final) also serves hamza, a group of one form:
    // the ligature leaves form index 1 on it, which hamza does not have.
    celfont::Description d = RightToLeft();
    // Cell 16 is within the cell count, so the load accepts the change; sharing a cell between
    // groups is legal.
    d.groups[1].forms[0].isolated = 16;
    auto font = CelFont(celfont::CelBytes(d));
    ASSERT_EQ(font->GetErrorCode(), 0u);
    const char16_t b = kBeh, l = kLam, a = kAlef;
    // Beh follows the ligature so that shaping goes on past the shared cell after its form has
    // been set.
    std::unique_ptr<FontTextLayout> layout(font->LayoutText(FONT_RIGHT_TO_LEFT, std::u16string{b, l, a, b}.c_str()));
    // Four letters give three placements, because lam and alef merge into one.
    EXPECT_EQ(layout->m_kLines[0]->m_kWords[0]->m_kPlacements.size(), 3u);
}

TEST(DamagedFonts, UnusablePagesAreMissing)
{
    struct Row {
        const char* what;
        // The width in the page file's own header. The font goes by its description instead, so a
        // 3 here still loads.
        uint16_t tgaWidth;
        uint32_t pageSide;  // the description's
        // A 16 x 16 page at 4 bytes a pixel needs 1024 bytes; one row has 1023 and must be
        // refused.
        size_t pixelBytes;
        uint8_t bits;
        std::string id;
        bool loads;
    } rows[] = {
        {"whole", 16, 16, 16 * 16 * 4, 32, "", true},
        {"with an ID field", 16, 16, 16 * 16 * 4, 32, "font page", true},
        {"TGA's own size ignored", 3, 16, 16 * 16 * 4, 32, "", true},
        {"24-bit", 16, 16, 16 * 16 * 4, 24, "", false},
        {"short", 16, 16, 16 * 16 * 4 - 1, 32, "", false},
        {"ID past the end", 16, 16, 0, 32, "x", false},
        {"oversized side", 16, 16385, 16 * 16 * 4, 32, "", false},
        {"zero side", 16, 0, 16 * 16 * 4, 32, "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        celfont::Description d = LeftToRight();
        d.pageWidth = row.pageSide;
        // The rows with a side of 16385 or 0 may already fail here, and that result is not asked
        // for. Reading a page must be refused in either case.
        auto font = CelFont(celfont::CelBytes(d));
        std::vector<uint8_t> pixels = PagePixels(16, 16, 1);
        pixels.resize(row.pixelBytes);
        const std::vector<uint8_t> page = celfont::TgaPageBytes(row.tgaWidth, 16, pixels, row.bits, row.id);
        // Recorded asserts pile up, so they are cleared for each row to make the count its own.
        platform::ClearRecordedAsserts();
        MemoryOutputStream stream(page.data(), static_cast<uint32_t>(page.size()));
        EXPECT_EQ(font->ReadPage(stream, 0), row.loads);
        // A refused page leaves its slot null rather than holding a partly read picture.
        EXPECT_EQ(font->GetPageTexture(0) != nullptr, row.loads);
        // Only the wrong bit depth raises an assert; short data and bad sizes are refused quietly.
        EXPECT_EQ(platform::RecordedAsserts().size(), row.bits == 32 ? 0u : 1u);
    }
    platform::ClearRecordedAsserts();
    auto font = CelFont(celfont::CelBytes(LeftToRight()));
    const std::vector<uint8_t> page = celfont::TgaPageBytes(16, 16, PagePixels(16, 16, 1));
    MemoryOutputStream stream(page.data(), static_cast<uint32_t>(page.size()));
    // The page itself is good, so the refusal comes from the index alone: two pages mean 0 and 1.
    EXPECT_FALSE(font->ReadPage(stream, 2));  // the font has two pages
}

TEST(DamagedFonts, NffTruncatedAnywhere)
{
    for (uint32_t version : {0u, 1u}) {
        Nff f;
        f.version = version;
        f.glyphs = NffGlyphs({3, 4, 5});
        // A small texture keeps the file short, which matters because the loop loads the font once
        // for each of its bytes.
        f.textureWidth = 4;
        f.textureHeight = 2;
        const std::vector<uint8_t> whole = NffBytes(f);
        for (size_t n = 0; n < whole.size(); ++n) {
            bool ok = true;
            auto font = NiFontFrom(std::vector<uint8_t>(whole.begin(), whole.begin() + n), &ok);
            ASSERT_FALSE(ok) << n;
            // The boundary is the same as for cell fonts: under 4 bytes the magic number is
            // incomplete, after that the file is damaged.
            EXPECT_EQ(font->GetErrorCode(), n < 4 ? uint32_t(NIFONT_BAD_MAGIC) : uint32_t(NIFONT_DAMAGED)) << n;
            // No texture may be left from a load that broke off, even when the cut falls within
            // the pixels.
            EXPECT_EQ(font->GetTexture(), nullptr);
        }
        bool ok = false;
        NiFontFrom(whole, &ok);
        EXPECT_TRUE(ok);
    }
}

TEST(DamagedFonts, NffCountsAndPixelBlocks)
{
    Nff base;
    base.glyphs = NffGlyphs({3, 4});
    base.textureWidth = 4;
    base.textureHeight = 2;
    struct Row {
        const char* what;
        Nff f;
        // The marker is -2 because -1 is itself one of the counts to write.
        int64_t glyphCount;  // patched when not -2
        bool loads;
    } rows[] = {
        {"as built", base, -2, true},
        {"glyphs -1", base, -1, false},
        {"glyphs huge", base, 0x7FFFFFFF, false},
        {"glyphs one more", base, 3, false},
        {"same bytes, other shape", base, -2, true},
        {"oversized block", base, -2, false},
        {"undersized block", base, -2, false},
        {"24-bit block", base, -2, false},
        {"texture too large", base, -2, false},
        {"no glyphs, no pixels", base, -2, true},
    };
    // The rows are changed by index, so a row added or moved in the table means changing these
    // numbers. Here 2 x 4 is 8 pixels, as many as the 4 x 2 texture needs, and the block is
    // accepted.
    rows[4].f.blockWidth = 2;
    rows[4].f.blockHeight = 4;
    // 5 x 2 makes 10 pixels where the texture has 8.
    rows[5].f.blockWidth = 5;
    // 4 x 1 makes 4 pixels, half of what the texture needs.
    rows[6].f.blockHeight = 1;
    rows[7].f.bits = 24;
    rows[8].f.textureWidth = 16385;
    rows[8].f.textureHeight = 1;
    // The block stays 4 x 2, so the test file remains small while its header claims a side of
    // 16385.
    rows[8].f.blockWidth = 4;
    rows[8].f.blockHeight = 2;
    // Without glyphs, and with a texture 0 wide, there is nothing to read after the header, and
    // such an empty font counts as good.
    rows[9].f.glyphs.clear();
    rows[9].f.textureWidth = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<uint8_t> bytes = NffBytes(row.f);
        if (row.glyphCount != -2)
            Put32(bytes, NffGlyphCountAt(row.f), uint32_t(row.glyphCount));
        bool ok = false;
        auto font = NiFontFrom(bytes, &ok);
        EXPECT_EQ(ok, row.loads);
        EXPECT_EQ(font->GetErrorCode(), row.loads ? 0u : uint32_t(NIFONT_DAMAGED));
        if (ok) {
            // The two glyphs of the base font stand for codes 32 and 33, so the letters use the
            // fallback glyph, and in the last row there is no glyph at all. Layout, the line break
            // and wrapping must cope with both.
            std::unique_ptr<FontTextLayout> layout(font->LayoutText(FONT_LEFT_TO_RIGHT, u"ab cd\n!"));
            layout->WrapToWidth(3);
        }
    }
}

TEST(DamagedFonts, PagesOverThePictureBoundRefuseTheFontUnread)
{
    // A cell font's page size follows its page count; an engine font's
    // texture size is in its header. Over the bound, the font is refused
    // before any page, the size noted for the report.
    const celfont::Description ltr = LeftToRight();
    // The sizes exceed the bound in different ways: two long sides; one long side with only 131088
    // pixels in all; and 4097 x 4096, which is 16781312 pixels, just 4096 more than 4096 squared.
    for (const auto& size : {std::pair<uint32_t, uint32_t>{16384, 16384}, {8193, 16}, {4097, 4096}}) {
        SCOPED_TRACE(std::to_string(size.first) + " x " + std::to_string(size.second));
        std::vector<uint8_t> cel = celfont::CelBytes(ltr);
        // Page width and height follow the page count, 4 and 8 bytes after it. Patching them
        // leaves the file small, as no picture of that size is ever built.
        Put32(cel, kCelPageCountAt + 4, size.first);
        Put32(cel, kCelPageCountAt + 8, size.second);
        // Cleared first, so that a size noted earlier cannot pass for this one.
        platform::ClearPictureRefusal();
        bool ok = true;
        auto font = CelFont(cel, &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(font->GetErrorCode(), uint32_t(ZQFONT_DAMAGED));
        EXPECT_EQ(platform::TakePictureRefusal(), platform::PictureTooLargeText(size.first, size.second));

        Nff f;
        f.glyphs = NffGlyphs({3, 4});
        f.textureWidth = size.first;
        f.textureHeight = size.second;
        // The block is a mere 4 x 2, so the size in the report must come from the header and not
        // from the pixels.
        f.blockWidth = 4;
        f.blockHeight = 2;
        auto nff = NiFontFrom(NffBytes(f), &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(platform::TakePictureRefusal(), platform::PictureTooLargeText(size.first, size.second));
    }
}
