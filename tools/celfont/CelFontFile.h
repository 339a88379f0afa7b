// A cell font as plain records, and the bytes of its ".cel" description and
// its 32-bit TGA pages. The celfont tool writes fonts with it; the tests
// build their fixtures with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace celfont {

struct Cell {
    uint32_t stored[2] = {0, 0};
    uint32_t width = 0;
    uint32_t unused = 0;
    int32_t offset = 0;     // pen to the image start
    uint32_t advanceA = 0;  // the advance (image start to the next pen) is A + B
    uint32_t advanceB = 0;
    float rect[4] = {0, 0, 0, 0};  // left, top, right, bottom on the page
};

struct Form {
    int32_t code = 0;
    int32_t ligatureKey = 0;
    int32_t joiningType = 1;
    int32_t isolated = 0;
    // Written as they stand after the isolated cell: initial for type 3;
    // initial, medial, final for type 4; final for type 5.
    std::vector<int32_t> joined;
};

struct Pair {
    int32_t code = 0;
    int32_t adjustment = 0;
};

struct Group {
    int32_t code = 0;
    std::vector<Pair> kerning;  // ascending by code
    std::vector<Form> forms;
};

struct Description {
    uint32_t version = 1;
    int32_t pageCount = 1;
    uint32_t pageWidth = 0;
    uint32_t pageHeight = 0;
    uint32_t lineHeight = 0;
    uint32_t widestGlyph = 0;
    std::vector<Cell> cells;
    std::vector<Group> groups;  // ascending by code
};

std::vector<uint8_t> CelBytes(const Description& font);

// An uncompressed true-colour TGA of raw R, G, B, A bytes, first row first
// (the font reader takes the bytes as they stand).
std::vector<uint8_t> TgaPageBytes(uint16_t width, uint16_t height, const std::vector<uint8_t>& rgba,
                                  uint8_t bitsPerPixel = 32, const std::string& imageId = std::string());

// "<base>_Image_<page>.tga"
std::string PagePath(const std::string& base, int32_t page);

// Writes through a temporary file renamed over the target; false with the
// reason in `error`.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);

} // namespace celfont
