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

// Pixels of `bytes` bytes as run-length packets over the whole image (so
// packets cross rows): repeats where two neighbours agree, raw otherwise.
std::vector<uint8_t> TgaRunLength(const std::vector<uint8_t>& px, uint32_t bytes)
{
    const size_t count = px.size() / bytes;
    auto same = [&](size_t a, size_t b) { return std::memcmp(&px[a * bytes], &px[b * bytes], bytes) == 0; };
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < count) {
        size_t n = 1;
        if (i + 1 < count && same(i, i + 1)) {
            while (i + n < count && n < 128 && same(i, i + n))
                ++n;
            out.push_back(static_cast<uint8_t>(0x80 | (n - 1)));
            out.insert(out.end(), px.begin() + long(i * bytes), px.begin() + long((i + 1) * bytes));
        } else {
            while (i + n < count && n < 128 && !(i + n + 1 < count && same(i + n, i + n + 1)))
                ++n;
            out.push_back(static_cast<uint8_t>(n - 1));
            out.insert(out.end(), px.begin() + long(i * bytes), px.begin() + long((i + n) * bytes));
        }
        i += n;
    }
    return out;
}

// Claims more bytes than it holds, as a file cut while it is read would.
class ShrinkingStream : public BinaryStream {
public:
    ShrinkingStream(const std::vector<uint8_t>& bytes, uint32_t claimed) : m_kInner(bytes.data(), uint32_t(bytes.size())), m_uiExtra(claimed) {}
    bool IsGood() const override { return true; }
    uint32_t Read(void* buffer, uint32_t length) override { return m_kInner.Read(buffer, length); }
    uint32_t Write(const void*, uint32_t) override { return 0; }
    int64_t BytesLeft() override { return m_kInner.BytesLeft() + m_uiExtra; }

private:
    MemoryOutputStream m_kInner;
    uint32_t m_uiExtra;
};

} // namespace

TEST(TgaReader, WideRowsAgainstTheFileBytes)
{
    // 37 pixels a row: whole blocks of the row conversions and a tail.
    // Every pixel is checked against the file's blue-first bytes.
    struct Case {
        uint8_t type;
        uint8_t depth;
        uint8_t descriptor;
    };
    const Case cases[] = {{2, 24, 0}, {2, 24, 0x20}, {2, 32, 0}, {10, 24, 0x20}, {10, 24, 0}, {10, 32, 0x20}};
    const uint16_t w = 37, h = 4;
    TGAReader reader;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " depth " << int(c.depth));
        const uint32_t bytes = c.depth / 8;
        std::vector<uint8_t> px(size_t(w) * h * bytes);
        for (size_t p = 0; p < px.size() / bytes; ++p) {
            // Runs of five with single odd pixels among them.
            const size_t key = p % 7 == 3 ? p * 13 : p / 5;
            for (uint32_t b = 0; b < bytes; ++b)
                px[p * bytes + b] = static_cast<uint8_t>(key * 31 + b * 77 + 5);
        }
        const std::vector<uint8_t> data = c.type == 10 ? TgaRunLength(px, bytes) : px;
        NiPointer<NiPixelData> image = Read(reader, ImageTestFiles::Tga(c.type, w, h, c.depth, c.descriptor, data));
        ASSERT_NE(image, nullptr);
        for (uint32_t y = 0; y < h; ++y) {
            const uint32_t fileRow = (c.descriptor & 0x20) ? y : h - 1 - y;
            for (uint32_t x = 0; x < w; ++x) {
                const uint8_t* f = &px[(size_t(fileRow) * w + x) * bytes];
                std::vector<uint8_t> want = {f[2], f[1], f[0]};
                if (bytes == 4)
                    want.push_back(f[3]);
                ASSERT_EQ(Pixel(*image, x, y), want) << x << ", " << y;
            }
        }
    }
}

TEST(TgaReader, RowsAStreamFailsToGiveAreZero)
{
    // The stream promises all 3 rows but holds the first (the image's
    // last); the other two rows come out zero, never left as they were
    // allocated.
    const std::vector<uint8_t> file = ImageTestFiles::Tga(2, 2, 3, 24, 0, {1, 2, 3, 4, 5, 6});
    ShrinkingStream stream(file, 12);
    TGAReader reader;
    NiPointer<NiPixelData> image = reader.ReadFile(stream, nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Pixel(*image, 1, 2), (std::vector<uint8_t>{6, 5, 4}));
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 2; ++x)
            EXPECT_EQ(Pixel(*image, x, y), (std::vector<uint8_t>{0, 0, 0}));
}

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

// A stream over the same bytes that never lends them in place, as a file
// stream does: readers must give the same pixels both ways.
class CopyOnlyStream : public BinaryStream {
public:
    explicit CopyOnlyStream(const std::vector<uint8_t>& bytes) : m_kInner(bytes.data(), uint32_t(bytes.size())) {}
    bool IsGood() const override { return true; }
    uint32_t Read(void* buffer, uint32_t length) override { return m_kInner.Read(buffer, length); }
    uint32_t Write(const void*, uint32_t) override { return 0; }
    int64_t BytesLeft() override { return m_kInner.BytesLeft(); }

private:
    MemoryOutputStream m_kInner;
};

TEST(MemoryStream, LendsBytesInPlaceOnlyWhenItHoldsThem)
{
    const uint8_t bytes[] = {1, 2, 3, 4, 5};
    MemoryOutputStream stream(bytes, sizeof(bytes));
    EXPECT_EQ(stream.ReadInPlace(2), bytes);
    EXPECT_EQ(stream.ReadInPlace(4), nullptr);  // three left: nothing taken
    EXPECT_EQ(stream.ReadInPlace(3), bytes + 2);
    EXPECT_EQ(stream.BytesLeft(), 0);
}

// Whole rows of every channel count at widths that reach each decoding
// step and its tail, against the pixel rule worked out per pixel: the rows
// are stored bottom up, grey fills red, green and blue.
TEST(SgiReader, VerbatimRowsAtEveryWidth)
{
    SGIReader reader;
    for (uint16_t channels = 1; channels <= 4; ++channels) {
        for (uint16_t width : {1, 15, 16, 17, 18, 31, 32, 33, 50, 67}) {
            const uint16_t height = 3;
            std::vector<uint8_t> planes(size_t(width) * height * channels);
            for (size_t i = 0; i < planes.size(); ++i)
                planes[i] = static_cast<uint8_t>(i * 7 + i / 13);
            const std::vector<uint8_t> file = ImageTestFiles::SgiVerbatim(width, height, channels, planes);
            CopyOnlyStream copied(file);
            NiPointer<NiPixelData> viaCopy = reader.ReadFile(copied, nullptr);
            NiPointer<NiPixelData> inPlace = Read(reader, file);
            ASSERT_NE(inPlace, nullptr);
            ASSERT_NE(viaCopy, nullptr);
            ASSERT_EQ(std::memcmp(inPlace->GetPixels(0), viaCopy->GetPixels(0), inPlace->GetSizeInBytes(0)), 0);
            for (uint32_t y = 0; y < height; ++y) {
                for (uint32_t x = 0; x < width; ++x) {
                    auto at = [&](uint32_t c) { return planes[(size_t(c) * height + (height - 1 - y)) * width + x]; };
                    std::vector<uint8_t> want;
                    switch (channels) {
                    case 1: want = {at(0), at(0), at(0)}; break;
                    case 2: want = {at(0), at(0), at(0), at(1)}; break;
                    case 3: want = {at(0), at(1), at(2)}; break;
                    default: want = {at(0), at(1), at(2), at(3)}; break;
                    }
                    ASSERT_EQ(Pixel(*inPlace, x, y), want) << channels << " channels, " << width << " wide, x " << x;
                }
            }
        }
    }
}

// Blue-first 32-bit pixels, each different, at widths past the wide
// steps, lent in place and copied; without an alpha mask alpha is opaque.
TEST(DdsReader, BlueFirstPixelsSwappedAtEveryWidth)
{
    DDSReader reader;
    for (uint32_t width : {1u, 7u, 8u, 9u, 33u, 4100u}) {
        std::vector<uint8_t> data(size_t(width) * 2 * 4);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<uint8_t>(i * 5 + i / 11);
        for (bool alpha : {true, false}) {
            std::vector<uint8_t> file = ImageTestFiles::Dds32(width, 2, data);
            if (!alpha)
                file[80] = 0x40;  // pixel format flags: colour masks, no alpha
            CopyOnlyStream copied(file);
            NiPointer<NiPixelData> viaCopy = reader.ReadFile(copied, nullptr);
            NiPointer<NiPixelData> inPlace = Read(reader, file);
            ASSERT_NE(inPlace, nullptr);
            ASSERT_NE(viaCopy, nullptr);
            ASSERT_EQ(std::memcmp(inPlace->GetPixels(0), viaCopy->GetPixels(0), inPlace->GetSizeInBytes(0)), 0);
            const uint8_t* px = inPlace->GetPixels(0);
            for (size_t k = 0; k < size_t(width) * 2; ++k) {
                const uint8_t* in = data.data() + 4 * k;
                const std::vector<uint8_t> want = {in[2], in[1], in[0], alpha ? in[3] : uint8_t(255)};
                ASSERT_EQ(std::vector<uint8_t>(px + 4 * k, px + 4 * k + 4), want) << width << " wide, pixel " << k;
            }
        }
    }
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

TEST(DdsReader, ChannelMasksWidenToEightBits)
{
    // Each layout over 37 x 2 equal pixels (the whole-level conversions and
    // their tails); flags 0x41 carry an alpha mask, 0x40 do not.
    struct Case {
        const char* name;
        uint32_t bits;
        uint32_t flags;
        uint32_t masks[4];
        std::vector<uint8_t> pixel;
        std::vector<uint8_t> want;
    };
    const Case cases[] = {
        {"A8R8G8B8", 32, 0x41, {0xFF0000, 0xFF00, 0xFF, 0xFF000000u}, {1, 2, 3, 4}, {3, 2, 1, 4}},
        {"X8R8G8B8", 32, 0x40, {0xFF0000, 0xFF00, 0xFF, 0xFF000000u}, {1, 2, 3, 4}, {3, 2, 1, 255}},
        {"A8B8G8R8", 32, 0x41, {0xFF, 0xFF00, 0xFF0000, 0xFF000000u}, {1, 2, 3, 4}, {1, 2, 3, 4}},
        // 0xC0 3FF 200 001: red 1023, green 512, blue 1, alpha 3 of 3.
        {"A2R10G10B10", 32, 0x41, {0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000u}, {0x01, 0x00, 0xF8, 0xFF}, {255, 128, 0, 255}},
        {"A4R4G4B4", 16, 0x41, {0xF00, 0xF0, 0xF, 0xF000}, {0xC3, 0xA5}, {0x55, 0xCC, 0x33, 0xAA}},
        {"A1R5G5B5", 16, 0x41, {0x7C00, 0x3E0, 0x1F, 0x8000}, {0x20, 0xFC}, {255, 8, 0, 255}},
        {"X1R5G5B5", 16, 0x40, {0x7C00, 0x3E0, 0x1F, 0x8000}, {0x20, 0xFC}, {255, 8, 0}},
        {"R8G8B8", 24, 0x40, {0xFF0000, 0xFF00, 0xFF, 0}, {1, 2, 3}, {3, 2, 1}},
    };
    const uint32_t w = 37, h = 2;
    DDSReader reader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> file = ImageTestFiles::DdsHeader(w, h, c.flags, nullptr, c.bits, c.masks, 0);
        for (uint32_t k = 0; k < w * h; ++k)
            ImageTestFiles::Append(file, c.pixel);
        NiPointer<NiPixelData> image = Read(reader, file);
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->GetPixelStride(), c.want.size());
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                ASSERT_EQ(Pixel(*image, x, y), c.want) << x << ", " << y;
    }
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

// Only plain pixels are read: run lengths, bit-field masks (32-bit RGB,
// XBGR, 10:10:10:2) and embedded images are refused, not shown with wrong
// colours.
TEST(BmpReader, EveryCompressionButNoneIsRefused)
{
    BMPReader reader;
    std::vector<uint8_t> file = ImageTestFiles::Bmp(1, 1, 32, 0, 108, {10, 20, 30, 40});
    ASSERT_NE(Read(reader, file), nullptr);
    for (uint8_t compression : {1, 2, 3, 4, 5, 6, 0xFF}) {
        file[30] = compression;
        EXPECT_EQ(Read(reader, file), nullptr) << int(compression);
    }
}
