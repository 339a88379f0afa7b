// Checks shared by the in-game screen tests: a pixel of a captured picture
// near a colour, and frames run until a state holds.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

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

// Pixels in the box [left, right) x [top, bottom) darker than `below` in
// every channel: ink of dark text on a light ground.
inline int DarkPixels(const platform::d3d9::RgbaImage& image, int left, int top, int right, int bottom, int below = 90)
{
    int dark = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const size_t at = (static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 4;
            dark += image.pixels[at] < below && image.pixels[at + 1] < below && image.pixels[at + 2] < below;
        }
    }
    return dark;
}

// Pixels in the box [left, right) x [top, bottom) lighter than `above` in
// every channel: ink of light text on a dark ground.
inline int LightPixels(const platform::d3d9::RgbaImage& image, int left, int top, int right, int bottom,
                       int above = 160)
{
    int light = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const size_t at = (static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 4;
            light += image.pixels[at] > above && image.pixels[at + 1] > above && image.pixels[at + 2] > above;
        }
    }
    return light;
}

// The part of a picture from (left, top) up to (right, bottom), cut to the
// picture: a bar or a pop-up without the moving scene around it.
inline platform::d3d9::RgbaImage Crop(const platform::d3d9::RgbaImage& image, uint32_t left, uint32_t top,
                                      uint32_t right, uint32_t bottom)
{
    platform::d3d9::RgbaImage part;
    right = std::min(right, image.width);
    bottom = std::min(bottom, image.height);
    part.width = right > left ? right - left : 0;
    part.height = bottom > top ? bottom - top : 0;
    for (uint32_t y = top; y < top + part.height; ++y) {
        const auto row = image.pixels.begin() + static_cast<ptrdiff_t>((size_t(y) * image.width + left) * 4);
        part.pixels.insert(part.pixels.end(), row, row + static_cast<ptrdiff_t>(part.width * 4));
    }
    return part;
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

// Once the turn overlay holds its date, passes the hold (its `kDateShown`
// seconds on the frame clock) in one step: its frames would only draw the
// same picture again. False when the overlay never held.
template <class Game, class Overlay>
bool PassDateHold(Game& game, const Overlay& overlay, int limit = 4000)
{
    if (!FramesUntil(game, limit, [&] { return overlay.IsHolding(); }))
        return false;
    game.Clock().AdvanceMicroseconds(std::llround(Overlay::kDateShown * 1e6));
    return true;
}

// The picture drawn after two more frames of the game (a
// fakes::HeadlessGame on the GL device); empty when it could not be written
// or read back, so that every pixel checked of it fails.
template <class Game>
platform::d3d9::RgbaImage Shot(Game& game)
{
    game.Frames(2);
    const std::string path = (game.Folder() / "shot.png").string();
    platform::d3d9::RgbaImage image;
    if (!game.Shot(path) || !platform::d3d9::ReadPng(path, &image))
        return platform::d3d9::RgbaImage{};
    return image;
}

}  // namespace ui_test
