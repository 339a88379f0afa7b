/*
 * Turns a text into screen quads, at most one per glyph, in three stages: the setters store a wide
 * text, Relayout has the font lay it out in font pixels, and UpdateGeometry scales, clips and
 * writes the quads. m_dirty joins the last two stages: code here that changes the layout or its
 * scale sets it, and UpdateGeometry does nothing without it. A new wrap width, line spacing or
 * reference height reuses the layout, while a new text or font builds another. The position
 * queries read that same layout, so during a suspension they still answer for the text last laid
 * out.
 */
#include "gbuiString2D.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "ZQBaseFont.h"
#include "gbuiBatch.h"
#include "gbuiScreenMetrics.h"

const NiTypeRecord gbuiString2D::ms_RTTI("gbuiString2D", nullptr);

namespace {

// Counts 16-bit units, so a surrogate pair counts as two. The text must be non-null and end in a
// zero.
size_t WideLength(const char16_t* text)
{
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

}  // namespace

gbuiString2D::gbuiString2D(ZQBaseFont* font, float x, float y, int32_t layoutMode, const NiColorA& color,
                           uint32_t flags, float scaleX, float scaleY, float wrapWidth, float lineSpacing)
{
    InitDrawable(x, y, 0.0f, color, flags, scaleX, scaleY);
    m_dirty = 0;
    m_wrapWidth = wrapWidth;
    m_lineSpacing = lineSpacing;
    m_layoutMode = layoutMode;
    m_spFont = font;
    // Comes last because it reads the font, the scales and the flags set above; the scales decide
    // how the texture is filtered.
    CreateGeometry();
}

gbuiString2D::~gbuiString2D()
{
    delete m_pLayout;
    m_pLayout = nullptr;
    delete m_pLocCouple;
    m_pLocCouple = nullptr;
    // A localized text was only borrowed from the couple deleted above. m_ownsText is false for
    // it, so FreeText drops the pointer without touching the memory.
    FreeText();
    m_spFont = nullptr;
}

void gbuiString2D::FreeText()
{
    if (m_ownsText)
        delete[] m_pWideText;
    m_pWideText = nullptr;
    m_ownsText = false;
}

void gbuiString2D::CreateGeometry()
{
    if (!m_spFont) {
        m_spScreenGeometry = nullptr;
        return;
    }
    // EmitQuad reuses elements below this count, so it must restart at zero along with the new
    // geometry.
    m_elementCapacity = 0;
    NiTexturingProperty* texturing = BuildGeometries(m_spFont->GetPageTexture(0), nullptr, false);
    texturing->GetBaseMap()->m_eClamp = NiTexturingProperty::CLAMP_S_CLAMP_T;
    // Shrunk pixel text is sampled smoothly, or whole glyph columns drop out.
    if (!IsRelative() && (gbuiScreenMetrics::Get()->textScale != 1.0f || m_scaleX != 1.0f || m_scaleY != 1.0f))
        texturing->GetBaseMap()->m_eFilter = NiTexturingProperty::FILTER_BILERP;
    SetPosition2D(m_position.x, m_position.y, true);
    SetGeometryOffset(m_shadowOffset.x, m_shadowOffset.y, m_shadowOffset.z, true);
}

void gbuiString2D::SetText(const char* text)
{
    const char* source = text ? text : "";
    const size_t n = std::strlen(source);
    auto* wide = new char16_t[n + 1];
    // Each byte becomes one unit, with no multi-byte decoding. The cast to unsigned char stops
    // sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
    for (size_t i = 0; i < n; ++i)
        wide[i] = char16_t(static_cast<unsigned char>(source[i]));
    wide[n] = 0;
    FreeText();
    m_pWideText = wide;
    m_ownsText = true;
    Relayout();
}

void gbuiString2D::SetTextW(const char16_t* text)
{
    if (!text) {
        SetText("");
        return;
    }
    FreeText();
    m_pWideText = text;
    m_ownsText = false;
    Relayout();
}

void gbuiString2D::SetLocalizedText(const GBUILocCouple* couple)
{
    delete m_pLocCouple;
    m_pLocCouple = nullptr;
    if (couple && couple->GetTable() && !couple->GetId().empty()) {
        // The drawable keeps its own couple because SetTextW borrows the text: the couple that
        // supplied it has to live as long as the text is shown. A couple without a table or an id
        // gives the empty text instead.
        m_pLocCouple = new GBUILocCouple;
        m_pLocCouple->SetTable(couple->GetTable());
        m_pLocCouple->SetId(couple->GetId().c_str());
        SetTextW(m_pLocCouple->GetText());
        return;
    }
    SetText("");
}

void gbuiString2D::SetFont(ZQBaseFont* font, bool force)
{
    if (!font || (font == m_spFont && !force))
        return;
    const bool hadFont = m_spFont != nullptr;
    m_spFont = font;
    // With geometry in place only the page texture is swapped, which keeps the screen elements for
    // reuse. The glyph sizes and texture rectangles still change with the font, so the text is
    // laid out again in both cases.
    if (!hadFont || !m_spScreenData)
        CreateGeometry();
    else if (NiTexturingProperty* texturing = GetTexturing())
        if (NiTexturingProperty::Map* base = texturing->GetBaseMap())
            base->SetTexture(font->GetPageTexture(0));
    Relayout();
}

void gbuiString2D::SetWrapWidth(float width)
{
    if (width == m_wrapWidth)
        return;
    m_wrapWidth = width;
    // Without kWrap the width is only stored; a later Relayout applies it if the flag is set by
    // then.
    if (m_flags & kWrap) {
        m_dirty = 1;
        UpdateWrapWidth();
        UpdateGeometry();
    }
}

void gbuiString2D::SetLineSpacing(float spacing)
{
    if (spacing == m_lineSpacing)
        return;
    m_lineSpacing = spacing;
    m_dirty = 1;
    UpdateWrapWidth();
    UpdateGeometry();
}

void gbuiString2D::SetReferencePixelHeight(float height)
{
    if (height == m_referencePixelHeight)
        return;
    m_referencePixelHeight = height;
    if (IsRelative()) {
        m_dirty = 1;
        UpdateWrapWidth();
        UpdateGeometry();
    }
}

void gbuiString2D::Resume()
{
    // The flag must be cleared first, or Relayout would return at once. However many texts were
    // set while suspended, only the last one is laid out here.
    m_suspended = false;
    Relayout();
}

void gbuiString2D::Scales(float& sx, float& sy) const
{
    if (IsRelative()) {
        const gbuiScreenMetrics* m = gbuiScreenMetrics::Get();
        // Relative units are fractions of the screen, so height / width keeps glyphs in
        // proportion. With scales of 1, a reference height of 0.001 and a 1024 x 768 screen, sx is
        // 0.00075 and sy 0.001: both come to 0.768 pixels per font pixel.
        sx = m_scaleX * m_referencePixelHeight * m->height / m->width;
        sy = m_scaleY * m_referencePixelHeight;
    } else {
        const float text = gbuiScreenMetrics::Get()->textScale;
        sx = m_scaleX * text;
        sy = m_scaleY * text;
    }
}

void gbuiString2D::UpdateWrapWidth()
{
    if (m_suspended || !(m_flags & kWrap) || !(m_wrapWidth > 0.0f) || !m_pLayout)
        return;
    float u, unused;
    Scales(u, unused);
    // A pixel text's wrap width is in the layouts' pixels: on a smaller
    // screen it shrinks with the text, so the lines break where they did.
    if (!IsRelative())
        u = m_scaleX;
    if (!(u > 0.0f))
        return;
    // The layout wraps in font pixels: a pixel text with wrap width 200 and m_scaleX 0.5 wraps at
    // 400, whatever the text scale. The limit below is the largest float under 2^32; a larger
    // value would not fit the conversion to uint32_t.
    const float fontPixels = m_wrapWidth / u;
    // A width past what a line can hold is no wrap at all.
    const uint32_t width = fontPixels >= 4294967040.0f ? 0u : uint32_t(fontPixels);
    m_pLayout->WrapToWidth(width);
}

void gbuiString2D::Relayout()
{
    if (m_suspended || !m_spFont)
        return;
    delete m_pLayout;
    m_pLayout = nullptr;
    const char16_t* text = m_pWideText ? m_pWideText : u"";
    std::unique_ptr<char16_t[]> masked;
    // The masked copy has one unit for each unit of the text, so string indices from the layout
    // still fit the real text. Line feeds (10) are kept so that the lines break in the same
    // places.
    if (m_maskCharacter) {
        const size_t n = WideLength(text);
        masked.reset(new char16_t[n + 1]);
        for (size_t i = 0; i < n; ++i)
            masked[i] = text[i] == 10 ? char16_t(10) : char16_t(static_cast<unsigned char>(m_maskCharacter));
        masked[n] = 0;
        text = masked.get();
    }
    m_pLayout = m_spFont->LayoutText(m_layoutMode, text);
    // kCentreX wins when kRightAlign is set as well.
    const int32_t align = (m_flags & kCentreX) ? FONT_ALIGN_HCENTER : (m_flags & kRightAlign) ? FONT_ALIGN_RIGHT
                                                                                            : FONT_ALIGN_LEFT;
    m_pLayout->SetHorizontalAlignment(align);
    m_pLayout->SetVerticalAlignment((m_flags & kCentreY) ? FONT_ALIGN_VCENTER : FONT_ALIGN_TOP,
                                    int32_t(m_lineSpacing));
    // Order matters: the flag lets UpdateGeometry run, and wrapping has to move the words before
    // their quads are built.
    m_dirty = 1;
    UpdateWrapWidth();
    UpdateGeometry();
}

void gbuiString2D::EmitQuad(const gbuiQuad& q)
{
    // Elements left from an earlier build are overwritten in order; past the last one a new
    // element is added and the capacity grows with it.
    ScreenElement* element =
        m_elementsUsed < m_elementCapacity ? m_spScreenData->GetElement(m_elementsUsed) : nullptr;
    NiTexCoord* uv = element ? element->GetTextures() : new NiTexCoord[4];
    // The corners run top left, bottom left, bottom right, top right, in the order both calls
    // below receive them.
    uv[0] = NiTexCoord{q.u0, q.v0};
    uv[1] = NiTexCoord{q.u0, q.v1};
    uv[2] = NiTexCoord{q.u1, q.v1};
    uv[3] = NiTexCoord{q.u1, q.v0};
    if (element) {
        element->SetRectangle(q.x, q.y, q.width, q.height, nullptr, uv, 1);
    } else {
        m_spScreenData->AddRectElement(q.x, q.y, q.width, q.height, nullptr, uv, 1);
        ++m_elementCapacity;
    }
    ++m_elementsUsed;
}

void gbuiString2D::UpdateGeometry()
{
    // Each of these returns leaves m_dirty as it was, so a build put off here is still due on a
    // later call.
    if (!m_dirty || m_suspended || !m_spScreenGeometry || !m_spFont)
        return;
    // Inside a batch a text may be set and clipped several times before it
    // is seen: built once, at the close.
    if (gbuiBatch::DeferGeometry(this))
        return;
    DetachGeometries();
    if (!m_pLayout)
        return;
    // An all-zero clip rectangle means no clipping. A text clipped away entirely emits no quads
    // but still goes on to the collapse loop, which clears the glyphs of the last build.
    const bool clipped = !m_clipRect.IsZero();
    const bool hidden = m_clipRect.IsClippedAway();
    m_elementsUsed = 0;
    float sx, sy;
    Scales(sx, sy);
    const float glyphHeight = float(m_spFont->GetLineHeight()) * sy;
    if (!hidden) {
        for (const auto& line : m_pLayout->m_kLines) {
            for (const auto& word : line->m_kWords) {
                for (const auto& placement : word->m_kPlacements) {
                    const FontGlyph* glyph = placement->m_pkGlyph;
                    if (!glyph)
                        continue;
                    gbuiQuad q;
                    // Line, word and glyph offsets add up in font pixels and are scaled once. With
                    // offsets 10, 20.5 and 4 and sx 2, the quad starts at 69.
                    q.x = (float(line->m_iX) + word->m_fX + placement->m_fX) * sx;
                    q.y = float(line->m_iY) * sy;
                    q.width = float(glyph->m_iWidth) * sx;
                    q.height = glyphHeight;
                    if (glyph->m_pfTexRect) {
                        q.u0 = glyph->m_pfTexRect[0];
                        q.v0 = glyph->m_pfTexRect[1];
                        q.u1 = glyph->m_pfTexRect[2];
                        q.v1 = glyph->m_pfTexRect[3];
                    }
                    if (clipped && !ClipToRect(q, m_clipRect, IsRelative()))
                        continue;
                    EmitQuad(q);
                }
            }
        }
    }
    // After a build of ten glyphs, a text of four leaves elements 4 to 9 with their old quads;
    // zero size hides them and keeps them for a longer text.
    for (uint32_t i = m_elementsUsed; i < m_elementCapacity; ++i)
        if (ScreenElement* element = m_spScreenData->GetElement(i))
            element->SetRectangle(0.0f, 0.0f, 0.0f, 0.0f, nullptr, element->GetTextures(), 1);
    m_spScreenData->RebuildFromElements();
    AttachGeometries();
    gbuiBatch::UpdateAtTime(m_spNode);
    m_dirty = 0;
}

void gbuiString2D::GetExtent(float& width, float& height) const
{
    width = height = 0.0f;
    if (!m_pLayout)
        return;
    float w, h, sx, sy;
    m_pLayout->GetSize(w, h);
    Scales(sx, sy);
    width = w * sx;
    height = h * sy;
}

int32_t gbuiString2D::GetCharacterAt(float x, float y) const
{
    if (!m_spFont || !m_pLayout || m_pLayout->m_kLines.empty())
        return 0;
    if (IsRelative()) {
        // Undoes Scales for a pixel position: sx is a fraction of the width, and multiplied by the
        // width in pixels it leaves height * m_scaleX * m_referencePixelHeight.
        const float h = gbuiScreenMetrics::Get()->height;
        x /= h * m_scaleX * m_referencePixelHeight;
        y /= h * m_scaleY * m_referencePixelHeight;
    } else if (const float text = gbuiScreenMetrics::Get()->textScale; text > 0.0f && text != 1.0f) {
        x /= text;
        y /= text;
    }
    const float lineHeight = float(m_spFont->GetLineHeight());
    // The last line is the default, so a point below the text picks it; a point above the text
    // matches the first line. The word search below falls back to the last word in the same way.
    const FontTextLine* line = m_pLayout->m_kLines.back().get();
    for (const auto& candidate : m_pLayout->m_kLines) {
        if (float(candidate->m_iY) + lineHeight + m_lineSpacing > y) {
            line = candidate.get();
            break;
        }
    }
    if (line->m_kWords.empty())
        return line->m_iFirstIndex;
    const FontTextWord* word = line->m_kWords.back().get();
    for (const auto& candidate : line->m_kWords) {
        if (candidate->m_fX + candidate->m_fWidth > x) {
            word = candidate.get();
            break;
        }
    }
    if (word->m_kPlacements.empty())
        return line->m_iFirstIndex;
    for (const auto& placement : word->m_kPlacements)
        if (word->m_fX + placement->m_fX + placement->m_pkGlyph->m_fAdvance >= x)
            return placement->m_iStringIndex;
    // A point past the last glyph of the chosen word gives the index after it, as for a caret at
    // the end.
    return word->m_kPlacements.back()->m_iStringIndex + 1;
}

bool gbuiString2D::GetCharacterPosition(int32_t index, float& x, float& y) const
{
    if (!m_spFont || !m_pLayout)
        return false;
    for (const auto& line : m_pLayout->m_kLines) {
        // The start of a line has no glyph before it, so it is placed at the line's own left edge.
        // Any other index takes the right edge of the glyph before it: index 3 is found at the
        // glyph with string index 2.
        if (index == line->m_iFirstIndex) {
            x = float(line->m_iX) + 1.0f;
            y = float(line->m_iY);
            return true;
        }
        for (const auto& word : line->m_kWords)
            for (const auto& placement : word->m_kPlacements)
                if (placement->m_iStringIndex + 1 >= index) {
                    x = float(line->m_iX) + word->m_fX + placement->m_fX + placement->m_pkGlyph->m_fAdvance + 1.0f;
                    y = float(line->m_iY);
                    return true;
                }
    }
    return false;
}
