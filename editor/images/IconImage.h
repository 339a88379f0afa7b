// The image kit the icon checks ask for (IconImage.cpp): a TARGA or BMP
// file by name, offered as 24-bit rows, bottom row first, blue, green, red,
// with a separate alpha plane when the file had 32 bits. Files are outside
// input: the engine's readers check every size against the bytes first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class IconImage {
public:
    // The format a load asks for; the kit falls back to what the bytes say.
    enum Format { kFormatTarga = 1 };

    // Reads the file; false (and an empty image) for a missing, truncated or
    // unknown file, and for depths other than 8, 24 and 32 bits. Asked for
    // TARGA it tries that first; a file that is no TARGA but starts "BM" is
    // read as a BMP whatever its name. With a `folder`, a file that lies
    // outside it once its links are followed is refused too.
    bool Load(const std::string& path, Format format, const std::string& folder = {});
    // The same over bytes in memory.
    bool LoadBytes(const uint8_t* data, size_t size, Format format);

    bool IsValid() const { return m_width != 0; }
    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    // Always 24 once loaded: palette and grey files are widened, 32-bit ones
    // keep their alpha apart.
    uint32_t GetBpp() const { return IsValid() ? 24 : 0; }
    uint32_t GetPlanes() const { return IsValid() ? 1 : 0; }
    // The first stored row (the bottom one); rows of width x 3 bytes follow
    // back to back, GetBitsSize() bytes in all.
    const uint8_t* GetBits() const { return m_bits.data(); }
    size_t GetBitsSize() const { return m_bits.size(); }
    bool AlphaIsValid() const { return !m_alpha.empty(); }
    // Alpha of column x of stored row y (0 the bottom); 255 without alpha
    // or outside the image.
    uint8_t AlphaGet(uint32_t x, uint32_t y) const;

private:
    void Clear();
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    std::vector<uint8_t> m_bits;
    std::vector<uint8_t> m_alpha;
};
