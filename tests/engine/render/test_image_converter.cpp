// The image converter: which conversions it allows, channel repacking and
// expansion, palettes, block decoding, mipmap chains, alpha scaling, bump
// maps and the platform format choice.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../core/EngineTestFiles.h"
#include "EngineFiles.h"
#include "ImageConverter.h"
#include "ImageTestFiles.h"

namespace {

// Feeds ImageConverter images of a few pixels, given byte by byte, and compares the result with
// values worked out by hand. Image builds a source, a conversion returns an image or null, and
// Bytes copies one level back for the comparison. Each test makes its own converter, so none
// depends on another having run. The last test writes small TGA files first, because there a
// mipmap chain is read with one file for each level.
const PixelFormat kX1R5G5B5(0x7C00, 0x3E0, 0x1F, 0, 16);

NiPointer<NiPixelData> Image(uint32_t w, uint32_t h, const PixelFormat& f, const std::vector<uint8_t>& bytes)
{
    NiPointer<NiPixelData> p = new NiPixelData(w, h, f, 1);
    // The smaller of the two sizes bounds the copy: a longer list is cut at the end of the pixel
    // buffer, and a shorter one leaves the rest as the constructor made it.
    std::memcpy(p->GetPixels(0), bytes.data(), std::min<size_t>(bytes.size(), p->GetTotalSizeInBytes()));
    return p;
}

// Copies a single level, so comparing the result checks the level's size as well as its contents.
std::vector<uint8_t> Bytes(const NiPixelData& p, uint32_t level = 0)
{
    return std::vector<uint8_t>(p.GetPixels(level), p.GetPixels(level) + p.GetSizeInBytes(level));
}

} // namespace

TEST(ImageConverter, WhatConvertsIntoWhat)
{
    ImageConverter c;
    EXPECT_FALSE(c.CanConvert(PixelFormat::PAL4(), ImageConverter::R5G6B5()));
    EXPECT_TRUE(c.CanConvert(PixelFormat::PAL8(), ImageConverter::R5G6B5()));
    // Block formats work in one direction: DXT5 can be decoded to RGBA32, but RGB24 cannot be
    // encoded to DXT1.
    EXPECT_FALSE(c.CanConvert(PixelFormat::RGB24(), PixelFormat::DXT1Format()));
    EXPECT_TRUE(c.CanConvert(PixelFormat::DXT5Format(), PixelFormat::RGBA32()));
    EXPECT_TRUE(c.CanConvert(PixelFormat::A1B5G5R5(), PixelFormat::A1R5G5B5()));
    // Bump maps are a destination only; the opposite direction, RGB24 to BUMP16, is exercised
    // further down.
    EXPECT_FALSE(c.CanConvert(PixelFormat::BUMP16(), PixelFormat::RGB24()));
}

TEST(ImageConverter, ChannelsRepackAndExpand)
{
    ImageConverter c;
    NiPointer<NiPixelData> white = Image(1, 1, ImageConverter::R5G6B5(), {0xFF, 0xFF});
    NiPointer<NiPixelData> rgb = c.ConvertPixelData(*white, PixelFormat::RGB24(), nullptr, false);
    ASSERT_NE(rgb, nullptr);
    // Channels widen by a shift that leaves the low bits zero: 31 << 3 = 248 and 63 << 2 = 252, so
    // full white does not reach 255.
    EXPECT_EQ(Bytes(*rgb), (std::vector<uint8_t>{248, 252, 248}));

    NiPointer<NiPixelData> colour = Image(1, 1, PixelFormat::RGB24(), {10, 20, 30});
    NiPointer<NiPixelData> packed = c.ConvertPixelData(*colour, kX1R5G5B5, nullptr, false);
    ASSERT_NE(packed, nullptr);
    // Each channel keeps its top five bits: 10, 20, 30 become 1, 2, 3, and 1 << 10 | 2 << 5 | 3 =
    // 0x0443, stored low byte first. The bit without a mask stays 0.
    EXPECT_EQ(Bytes(*packed), (std::vector<uint8_t>{0x43, 0x04}));

    // A short palette: indices past it read zero entries, never past it.
    NiPointer<NiPixelData> indexed = Image(2, 1, PixelFormat::PAL8(), {1, 200});
    const NiPaletteEntry entries[2] = {{0, 0, 0, 0}, {7, 8, 9, 0}};
    indexed->SetPalette(new NiPalette(false, 2, entries));
    NiPointer<NiPixelData> through = c.ConvertPixelData(*indexed, PixelFormat::RGBA32(), nullptr, false);
    ASSERT_NE(through, nullptr);
    // Alpha is 255 for both pixels although the entries hold 0 there, because the palette was made
    // without alpha.
    EXPECT_EQ(Bytes(*through), (std::vector<uint8_t>{7, 8, 9, 255, 0, 0, 0, 255}));
    // A palette with alpha gives its alpha, whichever palettised kind the
    // pixels name.
    const NiPaletteEntry translucent[2] = {{0, 0, 0, 0}, {7, 8, 9, 96}};
    indexed->SetPalette(new NiPalette(true, 2, translucent));
    NiPointer<NiPixelData> seeThrough = c.ConvertPixelData(*indexed, PixelFormat::RGBA32(), nullptr, false);
    ASSERT_NE(seeThrough, nullptr);
    // Index 200 now gives alpha 0 as well: a missing entry reads as zero in all four channels once
    // the palette's alpha counts.
    EXPECT_EQ(Bytes(*seeThrough), (std::vector<uint8_t>{7, 8, 9, 96, 0, 0, 0, 0}));
    // Without a palette there is nothing to convert through.
    NiPointer<NiPixelData> bare = Image(2, 1, PixelFormat::PAL8(), {1, 2});
    EXPECT_EQ(c.ConvertPixelData(*bare, PixelFormat::RGBA32(), nullptr, false), nullptr);
}

TEST(ImageConverter, BlockDecoding)
{
    ImageConverter c;
    // c0 = c1, every index 3: the transparent entry of DXT1.
    NiPointer<NiPixelData> dxt = Image(4, 4, PixelFormat::DXT1Format(), {0x1F, 0x00, 0x1F, 0x00, 0xFF, 0xFF, 0xFF, 0xFF});
    // Both colours are 0x001F, low byte first, which is pure blue in 5:6:5. DXT1 has a transparent
    // index 3 only when c0 is not greater than c1, so equal colours select that mode.
    NiPointer<NiPixelData> rgba = c.ConvertPixelData(*dxt, PixelFormat::RGBA32(), nullptr, false);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->PixelAddress(3, 3, 0)[3], 0);
    // The colour under the zero alpha is checked too: blue 31 widens to 31 << 3 = 248.
    EXPECT_EQ(rgba->PixelAddress(0, 0, 0)[2], 248);
    // An image smaller than its block copies only what lies inside.
    NiPointer<NiPixelData> small = Image(2, 3, PixelFormat::DXT5Format(), std::vector<uint8_t>(16, 0));
    // A 2 x 3 image still stores one whole 16-byte block, which decodes to 16 pixels for an image
    // of 6. Only success is checked here, not the colours.
    EXPECT_NE(ImageConverter::DecodeBlocks(*small), nullptr);
}

TEST(ImageConverter, MipmapsAlphaAndBumps)
{
    ImageConverter c;
    NiPointer<NiPixelData> column = Image(1, 8, PixelFormat::RGB24(), std::vector<uint8_t>(24, 0));
    for (uint32_t y = 0; y < 8; ++y)
        column->PixelAddress(0, y, 0)[0] = static_cast<uint8_t>(y * 10);
    // Source and destination formats are equal, so the mipmap flag alone asks for work. The width
    // is already 1 and only the height can halve: 8, 4, 2, 1 makes four levels.
    NiPointer<NiPixelData> chain = c.ConvertPixelData(*column, PixelFormat::RGB24(), nullptr, true);
    ASSERT_NE(chain, nullptr);
    ASSERT_EQ(chain->GetNumMipmapLevels(), 4u);
    EXPECT_EQ(chain->GetHeight(1), 4u);
    EXPECT_EQ(chain->GetHeight(3), 1u);
    EXPECT_EQ(chain->PixelAddress(0, 0, 1)[0], 5);   // (0 + 10) / 2
    // Each level averages the one above: 5, 25, 45, 65, then 15, 55, then 35.
    EXPECT_EQ(chain->PixelAddress(0, 0, 3)[0], 35);

    NiPointer<NiPixelData> alpha = Image(2, 1, PixelFormat::RGBA32(), {0, 0, 0, 255, 0, 0, 0, 1});
    // The image is changed in place. Alpha 255 becomes the scale itself, 128, while alpha 1 gives
    // 128 / 255, about 0.502, and ends as 0: the fraction is dropped, not rounded.
    EXPECT_TRUE(c.ScaleAlpha(alpha, 128.0f));
    EXPECT_EQ(alpha->GetPixels(0)[3], 128);
    EXPECT_EQ(alpha->GetPixels(0)[7], 0);
    EXPECT_FALSE(c.ScaleAlpha(nullptr, 128.0f));

    NiPointer<NiPixelData> flat = Image(3, 2, PixelFormat::RGB24(), std::vector<uint8_t>(18, 77));
    NiPointer<NiPixelData> bump = c.ConvertPixelData(*flat, PixelFormat::BUMP16(), nullptr, false);
    ASSERT_NE(bump, nullptr);
    // A bump map holds slopes, not heights, so an even grey of any value gives zeros: 3 x 2 pixels
    // of two bytes each.
    EXPECT_EQ(Bytes(*bump), std::vector<uint8_t>(12, 0));
}

TEST(ImageConverter, PlatformFormats)
{
    ImageConverter c;
    FormatPrefs prefs;
    prefs.pixelLayout = 1;
    EXPECT_TRUE(c.GetPlatformFormat(2, prefs, PixelFormat::RGB24(), PixelFormat::RGB24()).SameFormat(ImageConverter::R5G6B5()));
    prefs.pixelLayout = 3;
    prefs.alphaFormat = 2;
    EXPECT_TRUE(c.GetPlatformFormat(2, prefs, PixelFormat::RGBA32(), PixelFormat::RGBA32()).SameFormat(PixelFormat::DXT5Format()));
    NiPointer<NiPixelData> rgb = Image(1, 1, PixelFormat::RGB24(), {1, 2, 3});
    // The preferences object is shared by the three cases, so alphaFormat is still 2 here.
    prefs.pixelLayout = 2;
    NiPointer<NiPixelData> out = c.ConvertForPlatform(2, prefs, rgb, PixelFormat::RGB24());
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(out->GetPixelFormat().SameFormat(ImageConverter::A8R8G8B8()));
    // A8R8G8B8 is a 32-bit value stored low byte first, hence blue, green, red, alpha. RGB24 has
    // no alpha to carry over, so it is filled with 255.
    EXPECT_EQ(Bytes(*out), (std::vector<uint8_t>{3, 2, 1, 255}));
}

TEST(ImageConverter, ScaledPlanes)
{
    ImageConverter c;
    NiPointer<NiPixelData> rgb = Image(2, 1, PixelFormat::RGB24(), {255, 100, 2, 50, 10, 0});
    NiPointer<NiPixelData> planar = c.MakeScaledPlanar(rgb, 127.5f);
    ASSERT_NE(planar, nullptr);
    EXPECT_EQ(planar->GetPixelFormat().m_kind, uint32_t(PixelFormat::RGB24NOMASK));
    // The scale 127.5 / 255 halves every value and drops the fraction, so 255 gives 127. The
    // channels are then stored apart: reds 127, 25, greens 50, 5, blues 1, 0.
    EXPECT_EQ(Bytes(*planar), (std::vector<uint8_t>{127, 25, 50, 5, 1, 0}));
    NiPointer<NiPixelData> bump = Image(1, 1, PixelFormat::BUMP16(), {1, 2});
    EXPECT_EQ(c.MakeScaledPlanar(bump, 255.0f), nullptr);
    const char* none[] = {nullptr};
    EXPECT_EQ(c.ReadImageFileLevels(none, 1, nullptr), nullptr);
}

class ImageConverterFiles : public EngineFilesTest {};

TEST_F(ImageConverterFiles, LevelsFromOneFileEach)
{
    ScopedEngineDataRoot root(m_root);
    const auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
        // Building the string from a range keeps zero bytes, which a conversion from a C string
        // would stop at.
        Write(name, std::string(bytes.begin(), bytes.end()));
    };
    write("big.tga", ImageTestFiles::Tga(2, 2, 2, 24, 0x20, std::vector<uint8_t>(12, 9)));
    write("small.tga", ImageTestFiles::Tga(2, 1, 1, 24, 0x20, {1, 2, 3}));
    // Level 1 of a 2 x 2 image has to be 1 x 1, so this valid 2 x 1 file has the wrong size for
    // its place in the chain.
    write("wrong.tga", ImageTestFiles::Tga(2, 2, 1, 24, 0x20, std::vector<uint8_t>(6, 1)));
    ImageConverter c;
    EXPECT_TRUE(c.CanReadFile("big.tga"));
    EXPECT_FALSE(c.CanReadFile("big.xyz"));
    const char* good[] = {"big.tga", "small.tga", nullptr};
    NiPointer<NiPixelData> chain = c.ReadImageFileLevels(good, 2, nullptr);
    ASSERT_NE(chain, nullptr);
    // TGA stores blue first, so the file's 1, 2, 3 comes back as red 3, green 2, blue 1.
    EXPECT_EQ(Bytes(*chain, 1), (std::vector<uint8_t>{3, 2, 1}));
    const char* bad[] = {"big.tga", "wrong.tga", nullptr};
    EXPECT_EQ(c.ReadImageFileLevels(bad, 2, nullptr), nullptr);
    // A count of 3 reaches the null name at the end of the array, and one missing level refuses
    // the whole chain.
    EXPECT_EQ(c.ReadImageFileLevels(good, 3, nullptr), nullptr);
}
