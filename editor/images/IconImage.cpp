/*
 * Turns TARGA or BMP bytes into one fixed pixel layout. Load reads the file under a size and
 * folder rule and passes the bytes to LoadBytes, which picks a reader, checks what it returned and
 * copies pixel by pixel. Both empty the image first, and the width and height are set only after
 * the last pixel, so a nonzero width means a complete image.
 */
#include "editor/images/IconImage.h"

#include <cstring>

#include "BinaryStream.h"
#include "ImageFileReaders.h"
#include "NiPalette.h"
#include "NiPixelData.h"
#include "platform/crt/RegularFile.h"

namespace {

// No icon file comes near this; larger files are refused unread.
constexpr size_t kMaxIconFileBytes = size_t(64) << 20;

// Low byte first, whatever the host's byte order: 0x18, 0x00 gives 24.
uint16_t IconLe16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// The bits a pixel takes in the file (an index's for palette files); 0 when
// the header is short.
uint32_t TargaFileDepth(const uint8_t* data, size_t size) { return size < 18 ? 0 : data[16]; }

// The depth takes bytes 28 and 29, hence the minimum of 30.
uint32_t BmpFileDepth(const uint8_t* data, size_t size) { return size < 30 ? 0 : IconLe16(data + 28); }

}  // namespace

void IconImage::Clear()
{
    m_width = m_height = 0;
    m_bits.clear();
    m_alpha.clear();
}

uint8_t IconImage::AlphaGet(uint32_t x, uint32_t y) const
{
    if (m_alpha.empty() || x >= m_width || y >= m_height)
        return 255;
    return m_alpha[size_t(y) * m_width + x];
}

bool IconImage::Load(const std::string& path, Format format, const std::string& folder)
{
    Clear();
    std::string bytes;
    if (!ReadCheckedFile(path, FileReadRule{kMaxIconFileBytes, folder}, &bytes))
        return false;
    return LoadBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), format);
}

bool IconImage::LoadBytes(const uint8_t* data, size_t size, Format format)
{
    Clear();
    // Repeated here for callers that bring their own bytes; it also keeps the uint32_t casts below
    // from cutting the size.
    if (!data || size == 0 || size > kMaxIconFileBytes)
        return false;
    NiPointer<NiPixelData> pixels;
    uint32_t depth = 0;
    if (format == kFormatTarga) {
        MemoryOutputStream stream(data, uint32_t(size));
        TGAReader targa;
        pixels = targa.ReadFile(stream, nullptr);
        depth = TargaFileDepth(data, size);
    }
    if (!pixels && size >= 2 && data[0] == 'B' && data[1] == 'M') {
        MemoryOutputStream stream(data, uint32_t(size));
        BMPReader bmp;
        pixels = bmp.ReadFile(stream, nullptr);
        depth = BmpFileDepth(data, size);
    }
    if (!pixels || (depth != 8 && depth != 24 && depth != 32))
        return false;

    const uint32_t w = pixels->GetWidth(), h = pixels->GetHeight();
    const uint32_t stride = pixels->GetPixelStride();
    const NiPalette* palette = pixels->GetPalette();
    // Widening w first stops a 32-bit wrap: 65536 x 65536 x 1 would otherwise come to 0 and pass
    // the size check.
    if (w == 0 || h == 0 || (stride != 1 && stride != 3 && stride != 4) || (stride == 1 && !palette) ||
        uint64_t(w) * h * stride > pixels->GetSizeInBytes())
        return false;
    const uint8_t* src = pixels->GetPixels();
    // Both must hold: four bytes a pixel from a file of another depth do not count as alpha.
    const bool alpha = depth == 32 && stride == 4;
    m_bits.resize(size_t(w) * h * 3);
    if (alpha)
        m_alpha.resize(size_t(w) * h);
    // The readers give rows top first in red, green, blue; the kit keeps
    // them bottom first in blue, green, red.
    for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* row = src + size_t(y) * w * stride;
        // Flips the rows: with h = 3, source row 0 lands in stored row 2 and source row 2 in
        // stored row 0.
        const size_t stored = size_t(h - 1 - y) * w;
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t r, g, b;
            if (stride == 1) {
                const uint8_t index = row[x];
                if (index >= palette->GetNumEntries()) {
                    // Earlier pixels are already written, so the buffers are dropped;
                    // GetBitsSize() would otherwise report bytes for a failed load.
                    Clear();
                    return false;
                }
                const NiPaletteEntry& e = palette->GetEntries()[index];
                r = e.r, g = e.g, b = e.b;
            } else {
                r = row[x * stride], g = row[x * stride + 1], b = row[x * stride + 2];
            }
            uint8_t* out = &m_bits[(stored + x) * 3];
            out[0] = b, out[1] = g, out[2] = r;
            if (alpha)
                m_alpha[stored + x] = row[x * stride + 3];
        }
    }
    m_width = w;
    m_height = h;
    return true;
}
