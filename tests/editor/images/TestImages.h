// Small TARGA and BMP files made in memory for the editor's image tests:
// an image of RGBA pixels (row 0 the top) written in the depth and form a
// test asks for, on the engine tests' byte builders.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/engine/render/ImageTestFiles.h"

namespace testimages {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

struct TestImage {
    int width = 0, height = 0;
    std::vector<Rgba> pixels;  // row 0 the top
    TestImage(int w, int h, Rgba fill = {}) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
    Rgba& At(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    const Rgba& At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// A pattern that tells rows and columns apart: red grows to the right,
// green downwards, blue is fixed.
inline TestImage Gradient(int w, int h)
{
    TestImage image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.At(x, y) = Rgba{uint8_t(x * 7), uint8_t(y * 5), 90, 255};
    return image;
}

enum class TargaKind { Plain, RunLength, Grey };

// Depth 24 or 32 (Plain, RunLength) or 8 (Grey, from the green channel);
// other depths write a header claiming them with 2 bytes a pixel. Rows
// bottom first unless topDown.
inline std::vector<uint8_t> Targa(const TestImage& image, int depth, TargaKind kind = TargaKind::Plain,
                                  bool topDown = false)
{
    std::vector<uint8_t> out =
        ImageTestFiles::Tga(kind == TargaKind::Grey ? 3 : kind == TargaKind::RunLength ? 10 : 2, uint16_t(image.width),
                            uint16_t(image.height), uint8_t(depth), uint8_t((depth == 32 ? 8 : 0) | (topDown ? 0x20 : 0)),
                            {});
    auto pixel = [&](const Rgba& p) {
        std::vector<uint8_t> bytes;
        if (depth == 8)
            bytes = {p.g};
        else if (depth == 24)
            bytes = {p.b, p.g, p.r};
        else if (depth == 32)
            bytes = {p.b, p.g, p.r, p.a};
        else
            bytes = {p.b, p.g};
        return bytes;
    };
    std::vector<Rgba> order;
    for (int k = 0; k < image.height; ++k) {
        int y = topDown ? k : image.height - 1 - k;
        for (int x = 0; x < image.width; ++x)
            order.push_back(image.At(x, y));
    }
    if (kind != TargaKind::RunLength) {
        for (const Rgba& p : order)
            for (uint8_t b : pixel(p))
                out.push_back(b);
        return out;
    }
    // Runs of equal pixels as run packets, the rest as raw packets; packets
    // cross row ends as the format allows.
    size_t i = 0;
    while (i < order.size()) {
        size_t run = 1;
        while (i + run < order.size() && run < 128 && order[i + run] == order[i])
            ++run;
        if (run >= 2) {
            out.push_back(uint8_t(0x80 | (run - 1)));
            for (uint8_t b : pixel(order[i]))
                out.push_back(b);
            i += run;
            continue;
        }
        size_t raw = 1;
        while (i + raw < order.size() && raw < 128 &&
               !(i + raw + 1 < order.size() && order[i + raw] == order[i + raw + 1]))
            ++raw;
        out.push_back(uint8_t(raw - 1));
        for (size_t k = 0; k < raw; ++k)
            for (uint8_t b : pixel(order[i + k]))
                out.push_back(b);
        i += raw;
    }
    return out;
}

// Depth 24 or 32; at 1, 4 or 8 the green channel's top bits index a grey
// palette. Rows bottom first, each padded to four bytes.
inline std::vector<uint8_t> Bmp(const TestImage& image, int depth)
{
    const uint32_t colours = depth <= 8 ? (1u << depth) : 0;
    const uint32_t rowBytes = ((uint32_t(image.width) * uint32_t(depth) + 31) / 32) * 4;
    std::vector<uint8_t> palette;
    for (uint32_t c = 0; c < colours; ++c) {
        uint8_t v = depth == 1 ? uint8_t(c * 255) : uint8_t(c);
        palette.insert(palette.end(), {v, v, v, 0});
    }
    std::vector<uint8_t> rows;
    for (int y = image.height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(rowBytes, 0);
        for (int x = 0; x < image.width; ++x) {
            const Rgba& p = image.At(x, y);
            if (depth == 1) {
                if (p.g & 0x80)
                    row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
            } else if (depth == 4) {
                row[size_t(x / 2)] |= uint8_t((p.g >> 4) << ((x % 2) ? 0 : 4));
            } else if (depth == 8) {
                row[size_t(x)] = p.g;
            } else {
                const size_t at = size_t(x) * size_t(depth / 8);
                row[at] = p.b, row[at + 1] = p.g, row[at + 2] = p.r;
                if (depth == 32)
                    row[at + 3] = p.a;
            }
        }
        rows.insert(rows.end(), row.begin(), row.end());
    }
    return ImageTestFiles::Bmp(image.width, image.height, uint16_t(depth), colours, 40, rows, palette);
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace testimages
