// The bytes of ".cel" descriptions and TGA glyph pages.
#include "CelFontFile.h"

#include <cstring>
#include <string_view>

#include "AtomicFileWriter.h"

namespace celfont {

namespace {

// Appends the low byte first by shifting, so the output is the same on any host: 0x01020304
// becomes 04 03 02 01.
void U32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
void I32(std::vector<uint8_t>& b, int32_t v) { U32(b, static_cast<uint32_t>(v)); }
void F32(std::vector<uint8_t>& b, float f)
{
    uint32_t v;
    // Copies the float's bit pattern; a cast would convert its value instead.
    std::memcpy(&v, &f, 4);
    U32(b, v);
}
void U16(std::vector<uint8_t>& b, uint16_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

} // namespace

// The order of these calls is the file layout: a fixed header, then the cells, then the groups.
// Each list written with a count has it directly in front, so fields cannot be moved or added
// without changing the format.
std::vector<uint8_t> CelBytes(const Description& font)
{
    std::vector<uint8_t> b = {'Y', 'M', 'A', 0};
    U32(b, font.version);
    I32(b, font.pageCount);
    U32(b, font.pageWidth);
    U32(b, font.pageHeight);
    U32(b, font.lineHeight);
    U32(b, font.widestGlyph);
    I32(b, static_cast<int32_t>(font.cells.size()));
    for (const Cell& c : font.cells) {
        U32(b, c.stored[0]);
        U32(b, c.stored[1]);
        U32(b, c.width);
        U32(b, c.unused);
        I32(b, c.offset);
        U32(b, c.advanceA);
        U32(b, c.advanceB);
        for (float f : c.rect)
            F32(b, f);
    }
    I32(b, static_cast<int32_t>(font.groups.size()));
    for (const Group& g : font.groups) {
        I32(b, g.code);
        I32(b, static_cast<int32_t>(g.kerning.size()));
        for (const Pair& p : g.kerning) {
            I32(b, p.code);
            I32(b, p.adjustment);
        }
        I32(b, static_cast<int32_t>(g.forms.size()));
        for (const Form& f : g.forms) {
            I32(b, f.code);
            I32(b, f.ligatureKey);
            I32(b, f.joiningType);
            I32(b, f.isolated);
            // No count is written for these, so their number must follow from `joiningType`, as
            // the header describes.
            for (int32_t cell : f.joined)
                I32(b, cell);
        }
    }
    return b;
}

std::vector<uint8_t> TgaPageBytes(uint16_t width, uint16_t height, const std::vector<uint8_t>& rgba,
                                  uint8_t bitsPerPixel, const std::string& imageId)
{
    std::vector<uint8_t> b;
    // Only the length of the id goes here; its text follows the 18-byte header.
    b.push_back(static_cast<uint8_t>(imageId.size()));
    b.push_back(0);  // no colour map
    b.push_back(2);  // uncompressed true colour
    // The colour map fields stay zero because there is no map.
    for (int i = 0; i < 5; ++i)
        b.push_back(0);
    U16(b, 0);
    U16(b, 0);
    U16(b, width);
    U16(b, height);
    b.push_back(bitsPerPixel);
    b.push_back(bitsPerPixel == 32 ? 0x28 : 0x20);  // alpha bits, first row at the top
    b.insert(b.end(), imageId.begin(), imageId.end());
    // Copied unchanged, so `rgba` must already hold width * height * bitsPerPixel / 8 bytes in
    // file order.
    b.insert(b.end(), rgba.begin(), rgba.end());
    return b;
}

std::string PagePath(const std::string& base, int32_t page) { return base + "_Image_" + std::to_string(page) + ".tga"; }

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error)
{
    // The view carries an explicit length, so zero bytes in the data do not cut it short.
    return AtomicFileWriter::WriteFile(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

} // namespace celfont
