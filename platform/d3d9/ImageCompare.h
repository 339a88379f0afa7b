// Comparing a drawn image with a reference image channel by channel, and
// the picture of where they differ.
#pragma once

#include <cstdint>

#include "platform/d3d9/PngFile.h"

struct ImageComparison {
    uint64_t m_uiPixels = 0;   // pixels of the reference
    uint64_t m_uiMatching = 0; // pixels whose every channel is within the tolerance
    int m_iLargestDifference = 0;
    // Matching pixels as a dimmed grey of the reference, the others red
    // with their largest channel difference as brightness (256 at least).
    platform::d3d9::RgbaImage m_kDifference;

    double MatchingShare() const { return m_uiPixels ? double(m_uiMatching) / double(m_uiPixels) : 0.0; }
};

// Images of different sizes match nowhere (every pixel of the reference
// counts as different). Alpha is compared like the other channels.
ImageComparison CompareImages(const platform::d3d9::RgbaImage& drawn, const platform::d3d9::RgbaImage& reference,
                              int tolerance);
