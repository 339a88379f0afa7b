// The TGA, SGI, DDS and BMP readers on small generated files, including
// files that lie about their sizes, counts and offsets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BinaryStream.h"
#include "ImageFileReaders.h"
#include "ImageTestFiles.h"

namespace {

NiPointer<NiPixelData> Read(ImageFileReader& reader, const std::vector<uint8_t>& bytes)
{
    MemoryOutputStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return reader.ReadFile(stream, nullptr);
}

std::vector<uint8_t> Pixel(const NiPixelData& p, uint32_t x, uint32_t y)
{
    const uint8_t* a = p.PixelAddress(x, y, 0);
    return std::vector<uint8_t>(a, a + p.GetPixelStride());
}

} // namespace

TEST(TgaReader, RowOrderRunsAndGrey)
{
    TGAReader reader;
    // 3 x 2, 24 bits, rows stored bottom first.
    const std::vector<uint8_t> bgr = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    NiPointer<NiPixelData> raw = Read(reader, ImageTestFiles::Tga(2, 3, 2, 24, 0, bgr));
    ASSERT_NE(raw, nullptr);
    EXPECT_TRUE(raw->GetPixelFormat().SameFormat(PixelFormat::RGB24()));
    // The file's first row is the image's last.
    EXPECT_EQ(Pixel(*raw, 0, 1), (std::vector<uint8_t>{3, 2, 1}));
    EXPECT_EQ(Pixel(*raw, 0, 0), (std::vector<uint8_t>{12, 11, 10}));

    // One run of 4 equal pixels crossing from the first row into the
    // second, then 2 raw pixels: the same image as the raw file.
    const std::vector<uint8_t> same = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 1, 2, 3, 4, 5, 6};
    const std::vector<uint8_t> runs = {0x83, 9, 9, 9, 0x01, 1, 2, 3, 4, 5, 6};
    NiPointer<NiPixelData> a = Read(reader, ImageTestFiles::Tga(2, 3, 2, 24, 0x20, same));
    NiPointer<NiPixelData> b = Read(reader, ImageTestFiles::Tga(10, 3, 2, 24, 0x20, runs));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(a->IsEquivalent(b));

    NiPointer<NiPixelData> grey = Read(reader, ImageTestFiles::Tga(3, 2, 1, 8, 0x20, {40, 80}));
    ASSERT_NE(grey, nullptr);
    EXPECT_TRUE(grey->GetPixelFormat().SameFormat(PixelFormat::RGB24()));
    EXPECT_EQ(Pixel(*grey, 1, 0), (std::vector<uint8_t>{80, 80, 80}));
}

TEST(TgaReader, ColourMapsAndTheirIndices)
{
    TGAReader reader;
    // 3 x 2 with 4-bit indices and a first index of 2: ceil(3 / 2) bytes a
    // row, each nibble less the first index, packed two a byte.
    const std::vector<uint8_t> map = {0, 0, 255, 0, 255, 0, 255, 0, 0};  // blue, green, red (BGR)
    NiPointer<NiPixelData> four =
        Read(reader, ImageTestFiles::TgaMapped(1, 3, 2, 4, 0x20, 2, 3, 24, map, {0x23, 0x40, 0x42, 0x30}));
    ASSERT_NE(four, nullptr);
    EXPECT_TRUE(four->GetPixelFormat().SameFormat(PixelFormat::PAL4()));
    ASSERT_EQ(four->GetSizeInBytes(0), 3u);
    EXPECT_EQ(std::vector<uint8_t>(four->GetPixels(0), four->GetPixels(0) + 3), (std::vector<uint8_t>{0x01, 0x22, 0x01}));
    ASSERT_NE(four->GetPalette(), nullptr);
    EXPECT_EQ(four->GetPalette()->GetEntries()[0].r, 255);

    // An index below the first index, or past the map, is refused.
    EXPECT_EQ(Read(reader, ImageTestFiles::TgaMapped(1, 3, 1, 4, 0x20, 2, 3, 24, map, {0x21, 0x40})), nullptr);
    EXPECT_EQ(Read(reader, ImageTestFiles::TgaMapped(1, 2, 1, 8, 0x20, 0, 3, 24, map, {0, 3})), nullptr);
    // Combinations the reader has no decoder for are refused.
    EXPECT_EQ(Read(reader, ImageTestFiles::TgaMapped(9, 2, 1, 4, 0x20, 0, 3, 24, map, {0x81, 0x01})), nullptr);
    EXPECT_EQ(Read(reader, ImageTestFiles::TgaMapped(1, 2, 1, 4, 0x20, 0, 17, 24,
                                                     std::vector<uint8_t>(51, 0), {0x01})),
              nullptr);
    EXPECT_EQ(Read(reader, ImageTestFiles::TgaMapped(1, 2, 1, 8, 0x20, 0, 3, 12, map, {0, 1})), nullptr);
    EXPECT_EQ(Read(reader, ImageTestFiles::Tga(2, 2, 1, 12, 0, {0, 0, 0})), nullptr);
}

TEST(TgaReader, SizesTheFileCannotFill)
{
    TGAReader reader;
    // Sides past the limit, and raw or run-length data far shorter than
    // the header claims, are refused before anything is made.
    EXPECT_EQ(Read(reader, ImageTestFiles::Tga(2, 20000, 1, 24, 0, {1, 2, 3})), nullptr);
    EXPECT_EQ(Read(reader, ImageTestFiles::Tga(2, 16384, 16384, 32, 0, {1, 2, 3, 4})), nullptr);
    EXPECT_EQ(Read(reader, ImageTestFiles::Tga(10, 16384, 16384, 32, 0, {0xFF, 1, 2, 3, 4})), nullptr);
}

TEST(SgiReader, ChannelsAndRunLengthRows)
{
    SGIReader reader;
    // 2 x 1, two channels, verbatim: grey plane then alpha plane.
    NiPointer<NiPixelData> ga = Read(reader, ImageTestFiles::SgiVerbatim(2, 1, 2, {10, 20, 200, 100}));
    ASSERT_NE(ga, nullptr);
    EXPECT_TRUE(ga->GetPixelFormat().SameFormat(PixelFormat::RGBA32()));
    EXPECT_EQ(Pixel(*ga, 1, 0), (std::vector<uint8_t>{20, 20, 20, 100}));

    // One channel run-length: a run of 3 then a literal of 1.
    const std::vector<std::vector<uint8_t>> rows = {{0x03, 7, 0x81, 9, 0x00}};
    NiPointer<NiPixelData> rle = Read(reader, ImageTestFiles::SgiRle(4, 1, 1, rows, 0));
    ASSERT_NE(rle, nullptr);
    EXPECT_EQ(Pixel(*rle, 2, 0), (std::vector<uint8_t>{7, 7, 7}));
    EXPECT_EQ(Pixel(*rle, 3, 0), (std::vector<uint8_t>{9, 9, 9}));
    // A row whose start lies past the data read is refused.
    EXPECT_EQ(Read(reader, ImageTestFiles::SgiRle(4, 1, 1, rows, 1000)), nullptr);
}

TEST(DdsReader, FormatsAndRefusals)
{
    DDSReader reader;
    EXPECT_EQ(Read(reader, ImageTestFiles::DdsFourCC("DXT2", 4, 4, 0, std::vector<uint8_t>(16))), nullptr);
    EXPECT_EQ(Read(reader, ImageTestFiles::DdsFourCC("DXT1", 4, 4, 0x200, std::vector<uint8_t>(8))), nullptr);
    NiPointer<NiPixelData> dxt = Read(reader, ImageTestFiles::DdsFourCC("DXT1", 4, 4, 0, std::vector<uint8_t>(8, 5)));
    ASSERT_NE(dxt, nullptr);
    EXPECT_TRUE(dxt->GetPixelFormat().SameFormat(PixelFormat::DXT1Format()));
    EXPECT_EQ(dxt->GetPixels(0)[7], 5);

    NiPointer<NiPixelData> wide = Read(reader, ImageTestFiles::Dds16(2, 1, 0xF800, 0x7E0, 0x1F, {0xFF, 0xFF, 0x00, 0xF8}));
    ASSERT_NE(wide, nullptr);
    EXPECT_TRUE(wide->GetPixelFormat().SameFormat(PixelFormat::RGB24()));
    EXPECT_EQ(Pixel(*wide, 0, 0), (std::vector<uint8_t>{255, 255, 255}));
    EXPECT_EQ(Pixel(*wide, 1, 0), (std::vector<uint8_t>{255, 0, 0}));
    // Level data longer than the file is refused.
    EXPECT_EQ(Read(reader, ImageTestFiles::DdsFourCC("DXT5", 4096, 4096, 0, std::vector<uint8_t>(16))), nullptr);
}

TEST(BmpReader, RowsPaddingPalettesAndHeaders)
{
    BMPReader reader;
    // 3 pixels of 24 bits: 9 bytes and 3 of padding per row; bottom up.
    const std::vector<uint8_t> rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0};
    NiPointer<NiPixelData> up = Read(reader, ImageTestFiles::Bmp(3, 2, 24, 0, 40, rows));
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(Pixel(*up, 0, 1), (std::vector<uint8_t>{3, 2, 1}));
    EXPECT_EQ(Pixel(*up, 2, 0), (std::vector<uint8_t>{19, 18, 17}));
    NiPointer<NiPixelData> down = Read(reader, ImageTestFiles::Bmp(3, -2, 24, 0, 40, rows));
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(Pixel(*down, 0, 0), (std::vector<uint8_t>{3, 2, 1}));

    // An 8-bit file with a V5 header: the palette follows the real header.
    std::vector<uint8_t> palette = {30, 20, 10, 0, 60, 50, 40, 0};
    NiPointer<NiPixelData> pal = Read(reader, ImageTestFiles::Bmp(2, 1, 8, 2, 124, {1, 0, 0, 0}, palette));
    ASSERT_NE(pal, nullptr);
    EXPECT_TRUE(pal->GetPixelFormat().SameFormat(PixelFormat::PAL8()));
    ASSERT_NE(pal->GetPalette(), nullptr);
    EXPECT_EQ(pal->GetPalette()->GetNumEntries(), 256u);
    EXPECT_EQ(pal->GetPalette()->GetEntries()[1].r, 40);
    EXPECT_EQ(pal->GetPixels(0)[0], 1);

    EXPECT_EQ(Read(reader, ImageTestFiles::Bmp(2, 1, 8, 257, 40, {0, 0, 0, 0})), nullptr);
    EXPECT_EQ(Read(reader, ImageTestFiles::Bmp(0, 1, 24, 0, 40, {0, 0, 0, 0})), nullptr);
    EXPECT_EQ(Read(reader, ImageTestFiles::Bmp(1, INT32_MIN, 24, 0, 40, {0, 0, 0, 0})), nullptr);
    EXPECT_EQ(Read(reader, ImageTestFiles::Bmp(16384, 16384, 32, 0, 40, {0, 0, 0, 0})), nullptr);
}
