// A laid-out text: lines of words of placed glyphs, with alignment, wrapping
// and the undoing of a wrap (FontTextLayout.cpp). Nothing here draws.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "FontGlyph.h"
#include "FontPool.h"

class ZQBaseFont;
class FontTextLayout;

enum FontDirection : int32_t { FONT_LEFT_TO_RIGHT = 0, FONT_RIGHT_TO_LEFT = 1 };
enum FontHorizontalAlign : int32_t { FONT_ALIGN_LEFT = 0, FONT_ALIGN_HCENTER = 1, FONT_ALIGN_RIGHT = 2 };
enum FontVerticalAlign : int32_t { FONT_ALIGN_TOP = 0, FONT_ALIGN_VCENTER = 1, FONT_ALIGN_BOTTOM = 2 };

// One glyph of a word; x and y are relative to the word.
struct GlyphPlacement {
    FONT_POOLED_CLASS(GlyphPlacement)

    float m_fX = 0.0f;
    float m_fY = 0.0f;
    int32_t m_iStringIndex = 0;
    FontGlyph* m_pkGlyph = nullptr;  // the font's; never null once placed
};

// A run of non-space characters, or a run of spaces.
class FontTextWord {
public:
    FONT_POOLED_CLASS(FontTextWord)

    explicit FontTextWord(bool spaceRun = false) : m_bSpace(spaceRun ? 1 : 0) {}

    // Places the glyph after the word's last one and takes it over.
    void AddGlyph(int32_t direction, std::unique_ptr<GlyphPlacement> placement);
    // Hands the last placement back and takes its width off; null when empty.
    std::unique_ptr<GlyphPlacement> RemoveLastGlyph(int32_t direction);

    uint8_t m_bSpace = 0;
    float m_fWidth = 0.0f;  // sum of the truncated advances
    float m_fX = 0.0f;      // offset within the line
    std::vector<std::unique_ptr<GlyphPlacement>> m_kPlacements;
};

class FontTextLine {
public:
    void AddWord(int32_t direction, std::unique_ptr<FontTextWord> word);
    std::unique_ptr<FontTextWord> RemoveLastWord();
    // Appends every word of `other`, which is left empty with width 0.
    void TakeWords(int32_t direction, FontTextLine& other);
    // Keeps the words up to the first one past `maxWidth` and answers the
    // rest as a continuation line; null when nothing was split off.
    std::unique_ptr<FontTextLine> SplitAtWidth(int32_t direction, float maxWidth);

    FontTextLayout* m_pkOwner = nullptr;
    float m_fWidth = 0.0f;
    uint8_t m_bContinuation = 0;  // split off the line before it by wrapping
    int32_t m_iX = 0;             // pixels from the layout's anchor
    int32_t m_iY = 0;
    int32_t m_iFirstIndex = 0;    // string index of the first character
    std::vector<std::unique_ptr<FontTextWord>> m_kWords;
};

// Made by ZQBaseFont::LayoutText; the caller owns it. It must not outlive
// the font, whose glyph records it points at.
class FontTextLayout {
public:
    FontTextLayout(ZQBaseFont* font, int32_t direction) : m_pkFont(font), m_iDirection(direction) {}

    void GetSize(float& width, float& height) const;
    void SetHorizontalAlignment(int32_t kind);
    void SetVerticalAlignment(int32_t kind, int32_t lineSpacing);
    // 0 leaves the layout as it is.
    void WrapToWidth(uint32_t width);
    // Joins continuation lines back onto the line they were split from.
    void Consolidate();
    void Clear();

    void AddLine(std::unique_ptr<FontTextLine> line);
    // Replaces the lines; the width becomes the widest of them.
    void TakeLines(std::vector<std::unique_ptr<FontTextLine>> lines);
    void TrimTrailingSpaces();
    void AlignLeftToRight();
    void AlignRightToLeft();

    ZQBaseFont* m_pkFont = nullptr;
    int32_t m_iDirection = FONT_LEFT_TO_RIGHT;
    std::vector<std::unique_ptr<FontTextLine>> m_kLines;
    int32_t m_iLineSpacing = 0;
    float m_fWidth = 0.0f;  // the widest line
    int32_t m_iHorizontalAlign = FONT_ALIGN_LEFT;
    int32_t m_iVerticalAlign = FONT_ALIGN_TOP;

private:
    void ApplyAlignments();
    void PlaceVertically();
};
