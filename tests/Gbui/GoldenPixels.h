// Reading drawn images in the golden tests: a pixel's colour and how many
// pixels of a box are close to a colour.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "platform/d3d9/PngFile.h"

namespace gbuitest {

struct Rgb {
    int r, g, b;
};

inline Rgb PixelAt(const platform::d3d9::RgbaImage& image, uint32_t x, uint32_t y)
{
    const uint8_t* p = &image.pixels[(size_t(y) * image.width + x) * 4];
    return {p[0], p[1], p[2]};
}

// Pixels in the box [x0, x1) x [y0, y1) within 40 of the colour in each channel.
inline int CountNear(const platform::d3d9::RgbaImage& image, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
                     Rgb c)
{
    int count = 0;
    for (uint32_t y = y0; y < y1; ++y)
        for (uint32_t x = x0; x < x1; ++x) {
            const Rgb p = PixelAt(image, x, y);
            if (std::abs(p.r - c.r) < 40 && std::abs(p.g - c.g) < 40 && std::abs(p.b - c.b) < 40)
                ++count;
        }
    return count;
}

}  // namespace gbuitest
