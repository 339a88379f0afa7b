// A texture's format wishes, which the renderer's choice of a texture format
// reads: pixel layout, mipmaps and alpha.
#pragma once

#include <cstdint>

// Pixel layout: 0 palettised, 1 16-bit colour, 2 32-bit colour,
// 3 block-compressed, 4 bump map, 5 palettised with 4 bits, 6 default;
// mipmaps: 0 no, 1 yes, 2 default; alpha: 0 none, 1 one-bit, 2 smooth,
// 3 default.
struct FormatPrefs {
    int32_t pixelLayout = 6;
    int32_t mipMap = 2;
    int32_t alphaFormat = 3;

    bool operator==(const FormatPrefs& other) const = default;
};
