// The font shipped in data/Fonts loads through the factory and kerns.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/TestPaths.h"
#include "FontTestSupport.h"

namespace {

class ShippedFont : public testing::Test {
protected:
    void SetUp() override
    {
        m_pkFont.reset(ZQBaseFont::CreateFromFile(m_spRenderer.Get(), "DejaVuSans", "Fonts\\DejaVuSans.cel", nullptr));
        // A fatal failure in SetUp keeps the test body from running, so the tests may use m_pkFont
        // without checking it.
        ASSERT_TRUE(m_pkFont);
    }
    // Declared ahead of the font, so the data root is set before SetUp loads and is still there
    // when the font is destroyed.
    ScopedEngineDataRoot m_kRoot{std::filesystem::path(VLTR_SOURCE_DIR) / "data"};
    NiPointer<fakes::RecordingRenderer> m_spRenderer = new fakes::RecordingRenderer;
    std::unique_ptr<ZQBaseFont> m_pkFont;
};

} // namespace

TEST_F(ShippedFont, LoadsWithEveryLatin1Character)
{
    auto& font = static_cast<ZQFont&>(*m_pkFont);
    EXPECT_EQ(font.GetPageCount(), 1);
    EXPECT_NE(font.GetPageTexture(0), nullptr);
    EXPECT_GT(font.GetLineHeight(), 10u);
    for (int32_t code = 32; code <= 255; ++code) {
        // Codes 127 to 159 are control characters and are left out.
        if (code >= 127 && code < 160)
            continue;
        GlyphPlacement p;
        font.GetGlyph(p, code);
        // Checking for null would not be enough, since a missing character is answered with the
        // first group's glyph; the code must match.
        EXPECT_EQ(p.m_pkGlyph->m_iCode, code);
    }
}

TEST_F(ShippedFont, KerningMovesPlacementNotWidth)
{
    GlyphPlacement a, v;
    m_pkFont->GetGlyph(a, 'A');
    m_pkFont->GetGlyph(v, 'V');
    const int32_t kerning = a.m_pkGlyph->GetKerning('V');
    // With a kerning of 0 the position check below would pass without proving anything.
    ASSERT_LT(kerning, 0);  // the font kerns this pair

    std::unique_ptr<FontTextLayout> layout(m_pkFont->LayoutText(FONT_LEFT_TO_RIGHT, u"AV"));
    const FontTextWord& word = *layout->m_kLines[0]->m_kWords[0];
    const float ax = word.m_kPlacements[0]->m_fX;
    EXPECT_EQ(ax, a.m_pkGlyph->m_fOffset);
    // The second glyph starts at the first one's x plus its advance, moved left by the kerning,
    // plus its own offset.
    EXPECT_EQ(word.m_kPlacements[1]->m_fX, ax + a.m_pkGlyph->m_fAdvance + float(kerning) + v.m_pkGlyph->m_fOffset);

    float w = 0, h = 0;
    m_pkFont->MeasureText(FONT_LEFT_TO_RIGHT, "AV", w, h);
    // Each glyph's offset plus advance is cut to a whole number before adding, and the kerning is
    // not counted.
    EXPECT_EQ(w, std::trunc(a.m_pkGlyph->m_fOffset + a.m_pkGlyph->m_fAdvance) +
                     std::trunc(v.m_pkGlyph->m_fOffset + v.m_pkGlyph->m_fAdvance));
    EXPECT_EQ(h, float(m_pkFont->GetLineHeight()));
}
