// A font whose glyphs the test sets: by default every character is 3 pixels
// wide with advance 3, the space advances 2, and the line height is 10.
#pragma once

#include <map>
#include <vector>

#include "ZQBaseFont.h"

namespace fakes {

class FakeFont : public ZQBaseFont {
public:
    explicit FakeFont(uint32_t lineHeight = 10) : m_uiLineHeight(lineHeight) {}

    void Set(int32_t code, int32_t width, float offset, float advance, std::vector<KerningPair> kerning = {})
    {
        m_kKerning[code] = std::move(kerning);
        FontGlyph& g = m_kGlyphs[code];
        g.m_iCode = code;
        g.m_iWidth = width;
        g.m_fOffset = offset;
        g.m_fAdvance = advance;
        g.m_iKerningCount = static_cast<int32_t>(m_kKerning[code].size());
        g.m_pkKerning = m_kKerning[code].data();
    }

    void GetGlyph(GlyphPlacement& placement, int32_t code) override
    {
        if (!m_kGlyphs.count(code)) {
            if (code == ' ')
                Set(code, 0, 0.0f, 2.0f);
            else
                Set(code, 3, 0.0f, 3.0f);
        }
        placement.m_pkGlyph = &m_kGlyphs[code];
    }
    uint32_t GetLineHeight() override { return m_uiLineHeight; }
    NiTexture* GetPageTexture(int32_t) override { return nullptr; }
    int32_t GetPageCount() override { return 0; }

    uint32_t m_uiLineHeight;

private:
    std::map<int32_t, FontGlyph> m_kGlyphs;
    std::map<int32_t, std::vector<KerningPair>> m_kKerning;
};

} // namespace fakes
