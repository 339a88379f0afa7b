// Pictures for the image benchmarks: square, with runs so that run-length
// files stay realistic, and their run-length packets.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace benchpictures {

inline std::vector<uint8_t> Pixels(uint32_t side, uint32_t bytesPerPixel)
{
    std::vector<uint8_t> out(size_t(side) * side * bytesPerPixel);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<uint8_t>((i / (bytesPerPixel * 16)) * 37);
    return out;
}

inline std::vector<uint8_t> RunLength(const std::vector<uint8_t>& px, uint32_t bpp)
{
    std::vector<uint8_t> out;
    const size_t count = px.size() / bpp;
    size_t i = 0;
    while (i < count) {
        size_t n = 1;
        while (i + n < count && n < 128 && std::memcmp(&px[i * bpp], &px[(i + n) * bpp], bpp) == 0)
            ++n;
        out.push_back(static_cast<uint8_t>(0x80 | (n - 1)));
        out.insert(out.end(), px.begin() + long(i * bpp), px.begin() + long((i + 1) * bpp));
        i += n;
    }
    return out;
}

}  // namespace benchpictures
