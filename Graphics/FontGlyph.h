// The glyph record a font hands out to its layouts, and its kerning pairs.
#pragma once

#include <cstdint>

struct KerningPair {
    int32_t m_iCode = 0;        // the character that follows
    int32_t m_iAdjustment = 0;  // pixels added to the pen between the two
};

// Owned by its font and shared by every placement that shows it.
struct FontGlyph {
    int32_t m_iCode = 0;
    int32_t m_iWidth = 0;                 // pixels of the glyph's image
    const float* m_pfTexRect = nullptr;   // left, top, right, bottom on the glyph's page
    float m_fAdvance = 0.0f;              // image start to the next pen, left to right
    float m_fOffset = 0.0f;               // pen to the image start, left to right
    int32_t m_iKerningCount = 0;
    const KerningPair* m_pkKerning = nullptr;  // ascending by code
    int32_t m_iFormIndex = 0;             // the cell font's shaping; 0 otherwise

    // The adjustment before `code`; the walk stops at the first greater code.
    int32_t GetKerning(int32_t code) const;
};
