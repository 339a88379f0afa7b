// The sample's portraits scaled up to the largest picture allowed (4096 x
// 4096), and the steps of a headless run at 800 x 600 that opens "Choose who
// acts": for the test and the benchmark of what such portraits cost.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "UiImage.h"

namespace largeportraits {

constexpr int kSide = 4096;

// The picture scaled up to 4096 x 4096, each pixel a square block, as a
// run-length TGA (32 bits, top row first): a few hundred kilobytes on disk.
inline std::vector<uint8_t> ScaledUp(const UiImage& picture)
{
    std::vector<uint8_t> out = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kSide >> 8, 0, kSide >> 8, 32, 0x28};
    const int32_t blockW = kSide / picture.width, blockH = kSide / picture.height;
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < picture.width; ++x) {
            const uint8_t* p =
                &picture.pixels[size_t(y / blockH) * picture.stride + size_t(x) * picture.bytesPerPixel];
            const uint8_t alpha = picture.bytesPerPixel == 4 ? p[3] : 255;
            for (int32_t left = blockW; left > 0; left -= 128) {
                out.push_back(uint8_t(0x80 | (std::min(left, 128) - 1)));
                out.insert(out.end(), {p[0], p[1], p[2], alpha});
            }
        }
    return out;
}

// Every portrait ("UI_CHP_*.tga") of the pictures folder replaced by itself
// scaled up; answers how many.
inline int ScaleUpPortraits(const std::filesystem::path& folder)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("UI_CHP_", 0) != 0 || entry.path().extension() != ".tga")
            continue;
        std::vector<uint8_t> bytes;
        {
            std::ifstream in(entry.path(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        UiImage picture;
        if (!picture.LoadFromMemory(bytes.data(), bytes.size()) || kSide % picture.width || kSide % picture.height)
            continue;
        const std::vector<uint8_t> large = ScaledUp(picture);
        std::ofstream(entry.path(), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(large.data()), std::streamsize(large.size()));
        ++count;
    }
    return count;
}

// The play-through's steps at 800 x 600 as a vltr input script: the splash,
// New Campaign, Start, the estimate closed, then "Choose who acts" in the
// strip and a shot "chooser.png".
inline std::string ChooserScript()
{
    std::string text = "frame 2\nwait 5.5\nframe 3\n";
    auto click = [&](int x, int y, int frames) {
        const std::string at = std::to_string(x) + " " + std::to_string(y);
        text += "move " + at + "\nframe\ndown left " + at + "\nup left " + at + "\nframe " + std::to_string(frames) +
                "\n";
    };
    click(400, 224, 10);
    click(705, 547, 60);
    text += "wait 5\nframe 120\n";
    click(755, 44, 30);
    click(230, 518, 10);
    text += "shot chooser.png\n";
    return text;
}

// Frames enough for the script and a few after it.
constexpr int kChooserFrames = 260;

}  // namespace largeportraits
