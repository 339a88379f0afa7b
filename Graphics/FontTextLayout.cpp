// Placing glyphs in words, words in lines and lines in a layout; horizontal
// and vertical alignment, wrapping to a width and undoing a wrap.
#include "FontTextLayout.h"

#include <cmath>
#include <limits>
#include <utility>

#include "FontAssert.h"
#include "ZQBaseFont.h"

namespace {

// Float to a 32-bit integer toward zero, saturating instead of overflowing
// (a huge line spacing makes huge positions).
int32_t TruncToInt(double v)
{
    // The negated comparison is also true for NaN, which the next line turns into 0. Without it
    // NaN would reach the cast, whose result is undefined.
    if (!(v > -2147483648.0))
        return v != v ? 0 : std::numeric_limits<int32_t>::min();
    if (v >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

// What a glyph adds to its word's width.
float WidthStep(int32_t direction, const FontGlyph& glyph)
{
    // The step is cut to whole pixels: an offset of 1.5 and an advance of 7.25 add 8. AddGlyph and
    // RemoveLastGlyph both use it, so removing a glyph takes off what adding it put on. Kerning
    // moves positions only and is not counted.
    if (direction == FONT_LEFT_TO_RIGHT)
        return std::trunc(glyph.m_fOffset + glyph.m_fAdvance);
    if (direction == FONT_RIGHT_TO_LEFT)
        return std::trunc(glyph.m_fAdvance);
    return 0.0f;
}

} // namespace

// --- Words

void FontTextWord::AddGlyph(int32_t direction, std::unique_ptr<GlyphPlacement> placement)
{
    GlyphPlacement& p = *placement;
    const FontGlyph& g = *p.m_pkGlyph;
    const GlyphPlacement* last = m_kPlacements.empty() ? nullptr : m_kPlacements.back().get();
    if (direction == FONT_LEFT_TO_RIGHT) {
        if (last) {
            const FontGlyph& gl = *last->m_pkGlyph;
            const float kerning = static_cast<float>(gl.GetKerning(g.m_iCode));
            // The previous image start plus its advance is the pen; kerning and this glyph's
            // offset then lead to the new image start. With 10, 8, -1 and 1 the glyph lands at 18.
            p.m_fX = last->m_fX + gl.m_fAdvance + kerning + g.m_fOffset;
            p.m_fY = last->m_fY;
        } else {
            p.m_fX = 0.0f + g.m_fOffset;
            p.m_fY = 0.0f;
        }
    } else if (direction == FONT_RIGHT_TO_LEFT) {
        if (last) {
            const FontGlyph& gl = *last->m_pkGlyph;
            // Positions are left edges, so the step goes from the previous glyph's right edge back
            // by its advance, then by the new glyph's width. A glyph at -10 with width 10 and
            // advance 12, followed by one of width 6, gives -10 + 10 - 12 - 6 = -18.
            p.m_fX = last->m_fX + static_cast<float>(gl.m_iWidth) - gl.m_fAdvance - static_cast<float>(g.m_iWidth);
            p.m_fY = last->m_fY;
        } else {
            p.m_fX = -static_cast<float>(g.m_iWidth);
            p.m_fY = 0.0f;
        }
    } else {
        // For other directions glyphs stay at the origin and add no width.
        p.m_fX = 0.0f;
        p.m_fY = 0.0f;
    }
    m_fWidth += WidthStep(direction, g);
    if (m_kPlacements.capacity() == 0)
        m_kPlacements.reserve(8);  // most words fit without growing
    m_kPlacements.push_back(std::move(placement));
}

// Hands the glyph to the caller, still with its old position, or returns null for an empty word.
std::unique_ptr<GlyphPlacement> FontTextWord::RemoveLastGlyph(int32_t direction)
{
    if (m_kPlacements.empty())
        return nullptr;
    std::unique_ptr<GlyphPlacement> last = std::move(m_kPlacements.back());
    m_kPlacements.pop_back();
    m_fWidth -= WidthStep(direction, *last->m_pkGlyph);
    return last;
}

// --- Lines

void FontTextLine::AddWord(int32_t direction, std::unique_ptr<FontTextWord> word)
{
    // A word's position is relative to its line. Left to right, each word starts where the last
    // one ends; right to left, positions fall, so words of width 40, 30 and 20 sit at 0, -40 and
    // -70. For other directions the word keeps the position it came with.
    if (direction == FONT_LEFT_TO_RIGHT || direction == FONT_RIGHT_TO_LEFT) {
        if (m_kWords.empty()) {
            word->m_fX = 0.0f;
        } else {
            const FontTextWord& last = *m_kWords.back();
            word->m_fX = direction == FONT_LEFT_TO_RIGHT ? last.m_fX + last.m_fWidth : last.m_fX - last.m_fWidth;
        }
    }
    m_fWidth += word->m_fWidth;
    if (m_kWords.capacity() == 0)
        m_kWords.reserve(16);
    m_kWords.push_back(std::move(word));
}

std::unique_ptr<FontTextWord> FontTextLine::RemoveLastWord()
{
    if (m_kWords.empty())
        return nullptr;
    std::unique_ptr<FontTextWord> last = std::move(m_kWords.back());
    m_kWords.pop_back();
    m_fWidth -= last->m_fWidth;
    return last;
}

// Moves the other line's words to the end of this one and places them again. The other line's list
// holds only null pointers after the loop, so it is cleared and its width reset.
void FontTextLine::TakeWords(int32_t direction, FontTextLine& other)
{
    m_kWords.reserve(m_kWords.size() + other.m_kWords.size());
    for (std::unique_ptr<FontTextWord>& word : other.m_kWords)
        AddWord(direction, std::move(word));
    other.m_kWords.clear();
    other.m_fWidth = 0.0f;
}

std::unique_ptr<FontTextLine> FontTextLine::SplitAtWidth(int32_t direction, float maxWidth)
{
    // The words are added one by one until a word that is not a space run
    // takes the width past the maximum; that word and all after it move to
    // the remainder. Done in place: the kept words are re-placed as adding
    // them again would place them, without moving them anywhere.
    if (m_kWords.empty())
        return nullptr;
    const size_t n = m_kWords.size();
    size_t split = n;
    // The first word is kept even when it is wider than the maximum. Each split therefore takes at
    // least one word, which is what ends the loop in WrapToWidth.
    float width = 0.0f + m_kWords[0]->m_fWidth;
    for (size_t i = 1; i < n; ++i) {
        const float wider = width + m_kWords[i]->m_fWidth;
        // A word that fits exactly stays. With widths 40, 5 (spaces) and 50 and a maximum of 60,
        // the sum reaches 45 and then 95, so the split is at index 2. Spaces never split a line,
        // even when they pass the maximum.
        if (!m_kWords[i]->m_bSpace && maxWidth < wider) {
            split = i;
            break;
        }
        width = wider;
    }
    m_fWidth = width;
    if (direction == FONT_LEFT_TO_RIGHT || direction == FONT_RIGHT_TO_LEFT) {
        m_kWords[0]->m_fX = 0.0f;
        for (size_t i = 1; i < split; ++i) {
            const FontTextWord& last = *m_kWords[i - 1];
            m_kWords[i]->m_fX = direction == FONT_LEFT_TO_RIGHT ? last.m_fX + last.m_fWidth : last.m_fX - last.m_fWidth;
        }
    }
    if (split == n)
        return nullptr;
    auto rest = std::make_unique<FontTextLine>();
    // Marks the remainder as produced by a wrap, so that Consolidate can join it to the line
    // before it.
    rest->m_bContinuation = 1;
    const FontTextWord& first = *m_kWords[split];
    rest->m_iFirstIndex = first.m_kPlacements.empty() ? 0 : first.m_kPlacements.front()->m_iStringIndex;
    rest->m_kWords.reserve(n - split);
    for (size_t i = split; i < n; ++i)
        rest->AddWord(direction, std::move(m_kWords[i]));
    // The entries from split onward are null after the moves; resizing drops them.
    m_kWords.resize(split);
    return rest;
}

// --- Layout

void FontTextLayout::GetSize(float& width, float& height) const
{
    width = m_fWidth;
    // A negative spacing works through unsigned wraparound: a line height of 20 and a spacing of
    // -4 give a pitch of 16.
    const uint32_t pitch = m_pkFont->GetLineHeight() + static_cast<uint32_t>(m_iLineSpacing);
    height = static_cast<float>(static_cast<uint32_t>(m_kLines.size()) * pitch);
}

// Takes ownership and only ever widens the layout. The line's own position is not set here; the
// alignment calls do that.
void FontTextLayout::AddLine(std::unique_ptr<FontTextLine> line)
{
    line->m_pkOwner = this;
    if (line->m_fWidth > m_fWidth)
        m_fWidth = line->m_fWidth;
    m_kLines.push_back(std::move(line));
}

void FontTextLayout::TakeLines(std::vector<std::unique_ptr<FontTextLine>> lines)
{
    m_kLines = std::move(lines);
    // Recomputed from zero, because the new lines may all be narrower than the old ones.
    m_fWidth = 0.0f;
    for (const std::unique_ptr<FontTextLine>& line : m_kLines) {
        line->m_pkOwner = this;
        if (line->m_fWidth > m_fWidth)
            m_fWidth = line->m_fWidth;
    }
}

void FontTextLayout::Clear()
{
    m_kLines.clear();
    m_kLines.shrink_to_fit();
}

// A line's x is its offset from the layout's anchor. Adding 0.5 and taking the floor rounds to the
// nearest pixel, halves upward: a centred line of width 101 goes from -50.5 to -50.
void FontTextLayout::AlignLeftToRight()
{
    for (const std::unique_ptr<FontTextLine>& line : m_kLines) {
        const float w = line->m_fWidth;
        float v = 0.0f;
        if (m_iHorizontalAlign == FONT_ALIGN_HCENTER)
            v = -w * 0.5f;
        else if (m_iHorizontalAlign == FONT_ALIGN_RIGHT)
            v = -w;
        line->m_iX = TruncToInt(std::floor(v + 0.5f));
    }
}

// Words here extend to the left of the line's origin, so right alignment needs no shift and left
// alignment moves the line right by its full width. A centred line of width 100 gets x = 50.
void FontTextLayout::AlignRightToLeft()
{
    for (const std::unique_ptr<FontTextLine>& line : m_kLines) {
        const float w = line->m_fWidth;
        float v = 0.0f;
        if (m_iHorizontalAlign == FONT_ALIGN_LEFT)
            v = w;
        else if (m_iHorizontalAlign == FONT_ALIGN_HCENTER)
            v = w * 0.5f;
        line->m_iX = TruncToInt(std::floor(v + 0.5f));
    }
}

// An empty layout ignores the call and does not store the new kind. For other directions the kind
// is stored but line positions stay unchanged.
void FontTextLayout::SetHorizontalAlignment(int32_t kind)
{
    if (m_kLines.empty())
        return;
    m_iHorizontalAlign = kind;
    if (m_iDirection == FONT_LEFT_TO_RIGHT)
        AlignLeftToRight();
    else if (m_iDirection == FONT_RIGHT_TO_LEFT)
        AlignRightToLeft();
}

// Spreads the lines one pitch apart around the anchor. Three lines at a pitch of 20 are 60 high;
// centred they start at -30 and get y = -30, -10 and 10. Top alignment starts at 0, bottom
// alignment at -60.
void FontTextLayout::PlaceVertically()
{
    const uint32_t sum = m_pkFont->GetLineHeight() + static_cast<uint32_t>(m_iLineSpacing);
    const float pitch = static_cast<float>(sum);
    const int32_t total = TruncToInt(static_cast<float>(m_kLines.size()) * pitch);
    float v = 0.0f;
    if (m_iVerticalAlign == FONT_ALIGN_VCENTER)
        v = static_cast<float>(total * -0.5);
    else if (m_iVerticalAlign == FONT_ALIGN_BOTTOM)
        v = static_cast<float>(-static_cast<int64_t>(total));
    for (size_t i = 0; i < m_kLines.size(); ++i)
        m_kLines[i]->m_iY = TruncToInt(std::floor(v + static_cast<float>(i) * pitch + 0.5f));
}

void FontTextLayout::SetVerticalAlignment(int32_t kind, int32_t lineSpacing)
{
    if (m_kLines.empty())
        return;
    m_iVerticalAlign = kind;
    m_iLineSpacing = lineSpacing;
    PlaceVertically();
}

// Runs both setters with the values already stored, to place the lines again after their number or
// widths have changed.
void FontTextLayout::ApplyAlignments()
{
    SetHorizontalAlignment(m_iHorizontalAlign);
    SetVerticalAlignment(m_iVerticalAlign, m_iLineSpacing);
}

// Only the width shrinks; the space word stays in the line, so Consolidate can count it again when
// it joins the lines.
void FontTextLayout::TrimTrailingSpaces()
{
    for (const std::unique_ptr<FontTextLine>& line : m_kLines)
        if (!line->m_kWords.empty() && line->m_kWords.back()->m_bSpace)
            line->m_fWidth -= line->m_kWords.back()->m_fWidth;
}

void FontTextLayout::WrapToWidth(uint32_t width)
{
    if (width == 0 || m_kLines.empty())
        return;
    // Earlier wraps are undone first, so wrapping to a larger width can bring words back onto one
    // line.
    Consolidate();
    const float maxWidth = static_cast<float>(width);
    std::vector<std::unique_ptr<FontTextLine>> wrapped;
    wrapped.reserve(m_kLines.size());
    for (std::unique_ptr<FontTextLine>& line : m_kLines) {
        std::unique_ptr<FontTextLine> rest = line->SplitAtWidth(m_iDirection, maxWidth);
        wrapped.push_back(std::move(line));
        // Each remainder is split before it is moved into the list, since the move leaves rest
        // null. The pieces thus stay in reading order.
        while (rest) {
            std::unique_ptr<FontTextLine> next = rest->SplitAtWidth(m_iDirection, maxWidth);
            wrapped.push_back(std::move(rest));
            rest = std::move(next);
        }
    }
    TakeLines(std::move(wrapped));
    // Trimming comes before alignment, so that centred and right-aligned lines are placed without
    // their trailing spaces.
    TrimTrailingSpaces();
    ApplyAlignments();
}

// Undoes a wrap by appending each continuation to the last line that began on its own. Fewer than
// two lines leave nothing to join.
void FontTextLayout::Consolidate()
{
    if (m_kLines.size() < 2)
        return;
    std::vector<std::unique_ptr<FontTextLine>> joined;
    joined.reserve(m_kLines.size());
    FontTextLine* target = nullptr;
    for (std::unique_ptr<FontTextLine>& line : m_kLines) {
        if (line->m_bContinuation && target) {
            // The emptied line stays in m_kLines until TakeLines replaces the whole list.
            target->TakeWords(m_iDirection, *line);
            continue;
        }
        FONT_ASSERT(!line->m_bContinuation, "pLineConsolidate");
        // A continuation with nothing before it stands on its own.
        line->m_bContinuation = 0;
        target = line.get();
        joined.push_back(std::move(line));
    }
    // A wrap took the trailing spaces off the line widths; undoing it gives
    // each line the width of all its words again.
    for (const std::unique_ptr<FontTextLine>& line : joined) {
        line->m_fWidth = 0.0f;
        for (const std::unique_ptr<FontTextWord>& word : line->m_kWords)
            line->m_fWidth += word->m_fWidth;
    }
    // The joined lines differ in number and width, so the layout's width and all positions are
    // worked out again.
    TakeLines(std::move(joined));
    ApplyAlignments();
}
