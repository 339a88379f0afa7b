// The national map's images, drawn in code: the feature icons, the border,
// road, railroad and sea-lane textures, the default background and
// foreground, and the sample country's background. Each is a run-length
// TGA with alpha whose sides are powers of two; the part the map shows
// (38 × 38 of an icon, 800 × 600 of a layer) lies at the top left.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace maptool {

struct MapImage {
    std::string name;  // the file name the map asks for
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;  // first row first
};

// Every image, in a fixed order, the same on every run.
std::vector<MapImage> MakeMapImages();

// An uncompressed-header, run-length 32-bit TGA, first row first.
std::string TgaRleBytes(const MapImage& image);

}  // namespace maptool
