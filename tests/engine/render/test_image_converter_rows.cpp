// The row loops of the common conversions give the same bytes as the
// per-pixel path, at sizes whose rows and mipmap levels are odd.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ImageConverter.h"

namespace {

// Converts the same noise-filled image twice, through ConvertInto and through
// ConvertLevelPerPixel, and requires equal buffers. RowsSource builds the source for a RowCase,
// with a palette where the case needs one, and the first test runs every case at every size, with
// one level and with a full chain. The second test compares single conversions with literal bytes
// instead.
const PixelFormat kRowsX8R8G8B8(0xFF0000, 0xFF00, 0xFF, 0, 32);

// Bytes that differ in every channel, from a fixed seed.
void FillNoise(uint8_t* p, size_t n, uint32_t seed)
{
    for (size_t i = 0; i < n; ++i) {
        // Unsigned arithmetic wraps, so a seed gives the same sequence on every platform.
        seed = seed * 1664525u + 1013904223u;
        // The top byte is used because the low bits of such a generator repeat after very few
        // steps; the lowest one merely alternates.
        p[i] = static_cast<uint8_t>(seed >> 24);
    }
}

struct RowCase {
    const char* name;
    // Formats are held by reference, so whatever a case names must live as long as the table.
    const PixelFormat& source;
    const PixelFormat& destination;
    int palette;  // 0 none, 1 opaque of 256, 2 with alpha of 256, 3 short (indices past it)
};

NiPointer<NiPixelData> RowsSource(const RowCase& c, uint32_t w, uint32_t h, uint32_t levels)
{
    NiPointer<NiPixelData> p = new NiPixelData(w, h, c.source, levels);
    // The levels share one buffer, so the total size from level 0 fills the whole chain. The seed
    // depends on the size: 3 x 5 gives 3 * 131 + 5 = 398.
    FillNoise(p->GetPixels(0), p->GetTotalSizeInBytes(), w * 131 + h);
    if (c.palette) {
        // Noise indices cover 0 to 255, so with 40 entries most of them fall past the end of the
        // palette.
        const uint32_t count = c.palette == 3 ? 40 : 256;
        std::vector<NiPaletteEntry> entries(count);
        // The alpha bytes get noise too, even for opaque palettes, so a path that wrongly used
        // them would differ from one that gives 255.
        FillNoise(reinterpret_cast<uint8_t*>(entries.data()), entries.size() * sizeof(NiPaletteEntry), count);
        p->SetPalette(new NiPalette(c.palette == 2, count, entries.data()));
    }
    return p;
}

} // namespace

TEST(ImageConverterRows, MatchThePerPixelPath)
{
    // A new row loop is covered by adding its pair of formats here; sizes and level counts are
    // applied to every entry.
    const RowCase cases[] = {
        {"RGBA32 to A8R8G8B8", PixelFormat::RGBA32(), ImageConverter::A8R8G8B8(), 0},
        {"A8R8G8B8 to RGBA32", ImageConverter::A8R8G8B8(), PixelFormat::RGBA32(), 0},
        {"RGB24 to X8R8G8B8", PixelFormat::RGB24(), kRowsX8R8G8B8, 0},
        {"RGB24 to A8R8G8B8", PixelFormat::RGB24(), ImageConverter::A8R8G8B8(), 0},
        {"PAL8 to A8R8G8B8", PixelFormat::PAL8(), ImageConverter::A8R8G8B8(), 1},
        {"PAL8 with an alpha palette to A8R8G8B8", PixelFormat::PAL8(), ImageConverter::A8R8G8B8(), 2},
        {"PALA8 to A8R8G8B8", PixelFormat::PALA8(), ImageConverter::A8R8G8B8(), 2},
        {"PAL8 with a short palette to RGBA32", PixelFormat::PAL8(), PixelFormat::RGBA32(), 3},
        {"PAL8 to X8R8G8B8", PixelFormat::PAL8(), kRowsX8R8G8B8, 1},
    };
    // The sizes reach different edges: a single pixel, odd sides, a row one pixel longer than 16,
    // and 64 x 2, whose width goes on halving after the height has reached 1.
    const uint32_t sizes[][2] = {{1, 1}, {3, 5}, {17, 9}, {64, 2}};
    ImageConverter converter;
    for (const RowCase& c : cases) {
        for (const auto& size : sizes) {
            // Level 0 alone, then a whole chain: the levels sit at odd
            // offsets in one buffer.
            for (uint32_t levels : {1u, 0u}) {
                const std::string what = std::string(c.name) + " " + std::to_string(size[0]) + "x" +
                                         std::to_string(size[1]) + (levels ? " one level" : " chain");
                NiPointer<NiPixelData> source = RowsSource(c, size[0], size[1], levels);
                NiPointer<NiPixelData> fast = new NiPixelData(size[0], size[1], c.destination, levels);
                NiPointer<NiPixelData> slow = new NiPixelData(size[0], size[1], c.destination, levels);
                // The per-pixel loop below counts levels on the destination and reads the same
                // level of the source, so both must have equally many.
                ASSERT_EQ(fast->GetNumMipmapLevels(), source->GetNumMipmapLevels()) << what;
                // Both outputs start from the same noise, so a byte either
                // path leaves unwritten would show too.
                FillNoise(fast->GetPixels(0), fast->GetTotalSizeInBytes(), 7);
                FillNoise(slow->GetPixels(0), slow->GetTotalSizeInBytes(), 7);
                // With -1 every level is converted in one call; a level left out would keep its
                // noise and fail the comparison.
                ASSERT_TRUE(converter.ConvertInto(*fast, *source, -1)) << what;
                for (uint32_t level = 0; level < slow->GetNumMipmapLevels(); ++level)
                    ASSERT_TRUE(ImageConverter::ConvertLevelPerPixel(*slow, *source, level)) << what;
                const std::vector<uint8_t> a(fast->GetPixels(0), fast->GetPixels(0) + fast->GetTotalSizeInBytes());
                const std::vector<uint8_t> b(slow->GetPixels(0), slow->GetPixels(0) + slow->GetTotalSizeInBytes());
                // A mismatch is recorded without ending the test, so one run lists every failing
                // case, while the assertions above stop it at once.
                EXPECT_EQ(a, b) << what;
            }
        }
    }
}

TEST(ImageConverterRows, KnownPixels)
{
    // One pixel of each kind, byte by byte, so a shared mistake of both
    // paths would show as well.
    ImageConverter converter;
    NiPointer<NiPixelData> rgba = new NiPixelData(1, 1, PixelFormat::RGBA32(), 1);
    const uint8_t rgbaBytes[4] = {1, 2, 3, 4};
    std::memcpy(rgba->GetPixels(0), rgbaBytes, 4);
    NiPointer<NiPixelData> argb = converter.ConvertPixelData(*rgba, ImageConverter::A8R8G8B8(), nullptr, false);
    ASSERT_NE(argb, nullptr);
    // Red 1, green 2, blue 3, alpha 4 form the value 0x04010203, which is stored low byte first.
    EXPECT_EQ(std::vector<uint8_t>(argb->GetPixels(0), argb->GetPixels(0) + 4), (std::vector<uint8_t>{3, 2, 1, 4}));

    NiPointer<NiPixelData> rgb = new NiPixelData(1, 1, PixelFormat::RGB24(), 1);
    const uint8_t rgbBytes[3] = {10, 20, 30};
    std::memcpy(rgb->GetPixels(0), rgbBytes, 3);
    NiPointer<NiPixelData> xrgb = converter.ConvertPixelData(*rgb, kRowsX8R8G8B8, nullptr, false);
    ASSERT_NE(xrgb, nullptr);
    // Without an alpha mask the fourth byte is written as 0, not as an opaque 255.
    EXPECT_EQ(std::vector<uint8_t>(xrgb->GetPixels(0), xrgb->GetPixels(0) + 4), (std::vector<uint8_t>{30, 20, 10, 0}));

    NiPointer<NiPixelData> indexed = new NiPixelData(2, 1, PixelFormat::PAL8(), 1);
    // The indices run backwards, so output that followed the palette's order instead of the pixels
    // would be noticed.
    indexed->GetPixels(0)[0] = 1;
    indexed->GetPixels(0)[1] = 0;
    const NiPaletteEntry entries[2] = {{5, 6, 7, 8}, {50, 60, 70, 80}};
    indexed->SetPalette(new NiPalette(false, 2, entries));
    NiPointer<NiPixelData> through = converter.ConvertPixelData(*indexed, ImageConverter::A8R8G8B8(), nullptr, false);
    ASSERT_NE(through, nullptr);
    // Entry 1 comes first, with blue leading: 70, 60, 50. The entries' own alphas, 80 and 8, give
    // way to 255 because the palette was made without alpha.
    EXPECT_EQ(std::vector<uint8_t>(through->GetPixels(0), through->GetPixels(0) + 8),
              (std::vector<uint8_t>{70, 60, 50, 255, 7, 6, 5, 255}));
}
