// Checks shared by the in-game screen tests: a pixel of a captured picture
// near a colour, and frames run until a state holds.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "platform/d3d9/PngFile.h"

namespace ui_test {

// Whether the pixel at (x, y) is within `tolerance` of the colour in each
// channel. A pixel outside the picture is not; a miss tells the colour
// found on standard error.
inline bool PixelNear(const platform::d3d9::RgbaImage& image, int x, int y, int r, int g, int b, int tolerance = 8)
{
    const size_t at = (static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 4;
    if (at + 2 >= image.pixels.size())
        return false;
    const int got[3] = {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]};
    const int want[3] = {r, g, b};
    for (int i = 0; i < 3; ++i) {
        if (std::abs(got[i] - want[i]) > tolerance) {
            std::fprintf(stderr, "pixel %d,%d is %d %d %d\n", x, y, got[0], got[1], got[2]);
            return false;
        }
    }
    return true;
}

// Runs frames of the game (a fakes::HeadlessGame) until the test holds or
// `limit` frames have run, or the game runs no more; whether it held.
template <class Game, class Test>
bool FramesUntil(Game& game, int limit, Test test)
{
    for (int i = 0; i < limit; ++i) {
        if (test())
            return true;
        if (!game.Frames(1))
            break;
    }
    return test();
}

}  // namespace ui_test
