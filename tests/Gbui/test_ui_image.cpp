// The UI image buffer, its file readers and the texture loader.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "FileHandle.h"
#include "GbuiTestSupport.h"
#include "ImageBytes.h"
#include "NiNode.h"
#include "NiPixelData.h"
#include "NiSourceTexture.h"
#include "NiStream.h"
#include "TextureLoader.h"
#include "UiImage.h"
#include "platform/PictureBound.h"

namespace {

using namespace gbuitest;

UiImage Read(const std::vector<uint8_t>& bytes)
{
    UiImage image;
    image.LoadFromMemory(bytes.data(), bytes.size());
    return image;
}

std::vector<uint8_t> Pixel(const UiImage& image, int32_t x, int32_t y)
{
    const uint8_t* p = &image.pixels[size_t(y) * image.stride + size_t(x) * image.bytesPerPixel];
    return std::vector<uint8_t>(p, p + image.bytesPerPixel);
}

const uint8_t* TexturePixel(NiTexture* texture, uint32_t x, uint32_t y, uint32_t bpp)
{
    NiPixelData* data = static_cast<NiSourceTexture*>(texture)->GetSourcePixelData();
    return data->GetPixels(0) + (size_t(y) * texture->GetWidth() + x) * bpp;
}

// Pixel i of a w-wide picture has bytes (i, x, y[, 200]).
std::vector<uint8_t> Numbered(uint32_t w, uint32_t h, uint32_t bpp)
{
    std::vector<uint8_t> out;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            out.push_back(uint8_t(y * w + x));
            out.push_back(uint8_t(x));
            out.push_back(uint8_t(y));
            if (bpp == 4)
                out.push_back(200);
        }
    return out;
}

// TIFFs whose header, directory or strips do not fit the file.
std::vector<std::vector<uint8_t>> DamagedTiffs()
{
    std::vector<uint8_t> wideTiff = Tiff(100000, 1, 3, std::vector<uint8_t>(30, 1));
    std::vector<uint8_t> stripPastEnd = Tiff(3, 2, 3, Numbered(3, 2, 3), 2, true);
    stripPastEnd[8 + 2 + 9 * 12 + 4 + 3 * 2 + 3] = 0xF0;  // first strip offset, high byte
    std::vector<uint8_t> countsDiffer = Tiff(3, 2, 3, Numbered(3, 2, 3), 2, true);
    countsDiffer[8 + 2 + 7 * 12 + 4] = 3;  // three byte counts, two offsets
    std::vector<uint8_t> directoryPastEnd = Tiff(2, 2, 3, Numbered(2, 2, 3));
    directoryPastEnd[4] = 0xF0;
    std::vector<uint8_t> entriesPastEnd = Tiff(2, 2, 3, Numbered(2, 2, 3));
    entriesPastEnd[8] = 0xFF;
    return {wideTiff, stripPastEnd, countsDiffer, directoryPastEnd, entriesPastEnd};
}

class UiImages : public ToolkitTest {
protected:
    size_t Count(const std::string& text)
    {
        const std::string all = m_debug.Text();
        size_t n = 0;
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
            ++n;
        return n;
    }
};

TEST_F(UiImages, TgaTexturesPutRedFirstAndPadCentred)
{
    AddFile("a.tga", TgaBytes(64, 64, 10, 20, 30));
    TextureLoader loader;
    NiPointer<NiTexture> texture = loader.LoadTexture("a.tga", false, false);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetWidth(), 64u);
    EXPECT_EQ(texture->GetHeight(), 64u);
    EXPECT_EQ(static_cast<NiSourceTexture*>(texture.Get())->GetSourcePixelData()->GetPixelStride(), 3u);
    EXPECT_EQ(TexturePixel(texture, 5, 7, 3)[0], 10);
    EXPECT_STREQ(static_cast<NiSourceTexture*>(texture.Get())->GetFileName(), "a.tga");

    std::vector<uint8_t> bgra(100 * 20 * 4, 0);
    for (size_t i = 0; i < bgra.size(); i += 4)
        bgra[i] = 1, bgra[i + 1] = 2, bgra[i + 2] = 3, bgra[i + 3] = 255;
    AddFile("b.tga", Tga(2, 100, 20, 32, 0x28, bgra));
    texture = loader.LoadTexture("b.tga", false, false);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetWidth(), 128u);
    EXPECT_EQ(texture->GetHeight(), 32u);
    const std::vector<uint8_t> inside(TexturePixel(texture, 14, 6, 4), TexturePixel(texture, 14, 6, 4) + 4);
    EXPECT_EQ(inside, (std::vector<uint8_t>{3, 2, 1, 255}));
    EXPECT_EQ(TexturePixel(texture, 13, 6, 4)[3], 0);
    EXPECT_EQ(TexturePixel(texture, 113, 25, 4)[0], 3);
    EXPECT_EQ(TexturePixel(texture, 114, 26, 4)[3], 0);
}

TEST_F(UiImages, PaddingToPowersOfTwo)
{
    const struct {
        int32_t w, h, outW, outH, x, y;
    } cases[] = {{300, 200, 512, 256, 106, 28}, {5000, 4, 4096, 4, -452, 0}, {64, 32, 64, 32, 0, 0}};
    for (const auto& c : cases) {
        UiImage image;
        ASSERT_TRUE(image.Create(c.w, c.h, UiImage::kBGR24));
        for (int32_t x = 0; x < c.w; ++x)
            image.pixels[size_t(x) * 3] = uint8_t(x % 251 + 1);
        image.PadToPowerOfTwo(true);
        EXPECT_EQ(image.width, c.outW);
        EXPECT_EQ(image.height, c.outH);
        const int32_t firstKept = std::max(0, -c.x);
        EXPECT_EQ(Pixel(image, std::max(0, c.x), c.y)[0], firstKept % 251 + 1) << c.w;
        if (c.x > 0) {
            EXPECT_EQ(Pixel(image, c.x - 1, c.y)[0], 0);
        }
        if (c.w == 5000) {
            EXPECT_EQ(Pixel(image, 4095, 0)[0], 4547 % 251 + 1);
        }
    }
}

// The loader pads straight into the texture's block: the same bytes as
// padding the picture itself, wider than 4096 cut, odd sides centred.
TEST_F(UiImages, CopyPaddedMatchesPadToPowerOfTwo)
{
    const struct {
        int32_t w, h, format;
    } cases[] = {{300, 200, UiImage::kBGR24}, {5000, 3, UiImage::kBGRA32}, {3, 5000, UiImage::kA1R5G5B5},
                 {7, 1, UiImage::kBGRA32},    {1, 1, UiImage::kBGR24},    {0, 2, UiImage::kBGR24}};
    for (const auto& c : cases) {
        for (bool centre : {true, false}) {
            UiImage image;
            ASSERT_TRUE(image.Create(c.w, c.h, c.format));
            for (size_t i = 0; i < image.pixels.size(); ++i)
                image.pixels[i] = uint8_t(i % 253 + 1);
            const int32_t w = UiImage::PowerOfTwoSide(c.w), h = UiImage::PowerOfTwoSide(c.h);
            // Left over from an earlier use of the block: all of it is set.
            std::vector<uint8_t> block(size_t(w) * h * image.bytesPerPixel, 0xEE);
            image.CopyPadded(block.data(), w, h, centre);
            image.PadToPowerOfTwo(centre);
            ASSERT_EQ(image.width, w);
            ASSERT_EQ(image.height, h);
            EXPECT_TRUE(std::equal(block.begin(), block.end(), image.pixels.begin()))
                << c.w << "x" << c.h << " centre " << centre;
        }
    }
}

// A run-length TGA (type 10) of w x h, top row first, whose pixel (x, y)
// has the bytes colour(x, y) (blue, green, red[, alpha]).
template <class Colour>
std::vector<uint8_t> RunLengthTga(uint16_t w, uint16_t h, uint8_t depth, Colour colour)
{
    const uint32_t bpp = depth / 8u;
    std::vector<uint8_t> packets;
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w;) {
            const std::vector<uint8_t> first = colour(x, y);
            uint32_t run = 1;
            while (x + run < w && run < 128 && colour(x + run, y) == first)
                ++run;
            packets.push_back(uint8_t(0x80 | (run - 1)));
            packets.insert(packets.end(), first.begin(), first.begin() + bpp);
            x += run;
        }
    }
    return Tga(10, w, h, depth, uint8_t(depth == 32 ? 0x28 : 0x20), packets);
}

// A picture larger than any is drawn is kept at 1024 on a side when it is
// read, each texel the area average of the pixels it covers: a portrait
// scaled up keeps its face, fine detail becomes its mean (not one of its
// pixels), clear pixels and the padding do not darken an edge, a short side
// keeps its size, and a picture of the largest drawn size is kept whole.
TEST_F(UiImages, LargePicturesAreKeptAtTheLargestDrawnSize)
{
    // A 64 x 64 "portrait" of distinct colours, and the same scaled up 64
    // times to 4096 x 4096.
    auto face = [](uint32_t x, uint32_t y) {
        return std::vector<uint8_t>{uint8_t(x * 4), uint8_t(y * 4), uint8_t((x * 7 + y * 13) % 256), 255};
    };
    AddFile("portrait.tga", RunLengthTga(4096, 4096, 32, [&](uint32_t x, uint32_t y) { return face(x / 64, y / 64); }));
    AddFile("fine.tga", RunLengthTga(2048, 2048, 24, [](uint32_t x, uint32_t y) {
                return (x + y) % 2 ? std::vector<uint8_t>{255, 255, 255} : std::vector<uint8_t>{0, 0, 0};
            }));
    // Opaque red, 3001 wide: centred in 4096 its first column is the last
    // pixel of texel 136's block.
    AddFile("edge.tga", RunLengthTga(3001, 3001, 32, [](uint32_t, uint32_t) {
                return std::vector<uint8_t>{0, 0, 255, 255};
            }));
    AddFile("strip.tga", RunLengthTga(4096, 256, 24, [](uint32_t x, uint32_t y) {
                return std::vector<uint8_t>{uint8_t(x / 16), uint8_t(y), 9};
            }));
    AddFile("kept.tga", RunLengthTga(1024, 1024, 24, [](uint32_t x, uint32_t y) {
                return std::vector<uint8_t>{uint8_t(x), uint8_t(y), uint8_t(x ^ y)};
            }));
    TextureLoader loader;
    const struct {
        const char* name;
        uint32_t width, height;
    } sizes[] = {{"portrait.tga", 1024, 1024}, {"fine.tga", 1024, 1024}, {"edge.tga", 1024, 1024},
                 {"strip.tga", 1024, 256},     {"kept.tga", 1024, 1024}};
    std::map<std::string, NiPointer<NiTexture>> textures;
    for (const auto& c : sizes) {
        NiPointer<NiTexture> texture = loader.LoadTexture(c.name, false, false);
        ASSERT_TRUE(texture) << c.name;
        EXPECT_EQ(texture->GetWidth(), c.width) << c.name;
        EXPECT_EQ(texture->GetHeight(), c.height) << c.name;
        textures[c.name] = texture;
    }
    auto texel = [&](const char* name, uint32_t x, uint32_t y, uint32_t bpp) {
        const uint8_t* p = TexturePixel(textures[name], x, y, bpp);
        return std::vector<uint8_t>(p, p + bpp);
    };
    // Every texel of the portrait is its face's pixel (red first).
    NiPointer<NiTexture> portrait = textures["portrait.tga"];
    int wrong = 0;
    for (uint32_t y = 0; y < 1024; ++y)
        for (uint32_t x = 0; x < 1024; ++x) {
            const std::vector<uint8_t> want = face(x / 16, y / 16);
            const uint8_t* p = TexturePixel(portrait, x, y, 4);
            wrong += p[0] != want[2] || p[1] != want[1] || p[2] != want[0] || p[3] != 255;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(texel("fine.tga", 300, 700, 3), (std::vector<uint8_t>{128, 128, 128}));
    EXPECT_EQ(texel("edge.tga", 135, 512, 4), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(texel("edge.tga", 136, 512, 4), (std::vector<uint8_t>{255, 0, 0, 64}));
    EXPECT_EQ(texel("edge.tga", 137, 512, 4), (std::vector<uint8_t>{255, 0, 0, 255}));
    // Four columns of the strip to a texel, its rows kept.
    EXPECT_EQ(texel("strip.tga", 100, 77, 3), (std::vector<uint8_t>{9, 77, 25}));
    EXPECT_EQ(texel("kept.tga", 1000, 3, 3), (std::vector<uint8_t>{uint8_t(1000 ^ 3), 3, uint8_t(1000)}));
}

TEST_F(UiImages, TgaRowOrderAndDepths)
{
    // Type 10, top to bottom: a run of 3 then 1 literal pixel.
    UiImage rle = Read(Tga(10, 2, 2, 32, 0x28, {0x82, 1, 2, 3, 4, 0x00, 9, 9, 9, 9}));
    EXPECT_EQ(rle.format, UiImage::kBGRA32);
    EXPECT_EQ(Pixel(rle, 0, 0), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(Pixel(rle, 1, 1), (std::vector<uint8_t>{9, 9, 9, 9}));
    // Right to left as well.
    rle = Read(Tga(10, 2, 1, 24, 0x30, {0x00, 1, 1, 1, 0x00, 2, 2, 2}));
    EXPECT_EQ(Pixel(rle, 1, 0)[0], 1);
    // Uncompressed, bottom up: the file's first row is the bottom row.
    UiImage flipped = Read(Tga(2, 2, 2, 24, 0, Numbered(2, 2, 3)));
    EXPECT_EQ(flipped.format, UiImage::kBGR24);
    EXPECT_EQ(Pixel(flipped, 0, 1)[0], 0);
    EXPECT_EQ(Pixel(flipped, 0, 0)[0], 2);
    EXPECT_EQ(Read(Tga(2, 2, 2, 15, 0, std::vector<uint8_t>(8, 1))).format, UiImage::kNone);
    EXPECT_EQ(Read(Tga(2, 2, 2, 16, 0x20, std::vector<uint8_t>(8, 1))).format, UiImage::kA1R5G5B5);
    // Colour-mapped run-length data: an index past the map reads as entry 0.
    UiImage mapped = Read(Tga(9, 3, 1, 24, 0x20, {0x02, 1, 0, 0, 0, 0, 0, 5, 0, 0}, {10, 11, 12, 20, 21, 22}));
    EXPECT_EQ(Pixel(mapped, 0, 0), (std::vector<uint8_t>{20, 21, 22}));
    EXPECT_EQ(Pixel(mapped, 1, 0), (std::vector<uint8_t>{10, 11, 12}));
    EXPECT_EQ(Pixel(mapped, 2, 0), (std::vector<uint8_t>{10, 11, 12}));
    // Data that ends early leaves the rest zero.
    UiImage shortRle = Read(Tga(10, 4, 1, 24, 0x20, {0x81, 7, 7, 7, 0x01, 8, 8, 8}));
    ASSERT_EQ(shortRle.format, UiImage::kBGR24);
    EXPECT_EQ(Pixel(shortRle, 2, 0)[0], 8);
    EXPECT_EQ(Pixel(shortRle, 3, 0)[0], 0);
}

TEST_F(UiImages, BmpRowsSkipTheirPadding)
{
    const std::vector<uint8_t> rows = Numbered(3, 2, 3);
    std::vector<uint8_t> file = Bmp(3, 2, 24, rows);
    EXPECT_EQ(file.size(), 54u + 2 * 12);
    UiImage image = Read(file);
    ASSERT_EQ(image.format, UiImage::kBGR24);
    EXPECT_EQ(image.stride, 9u);
    EXPECT_EQ(Pixel(image, 2, 1), (std::vector<uint8_t>{2, 2, 0}));  // first file row at the bottom
    EXPECT_EQ(Pixel(image, 0, 0), (std::vector<uint8_t>{3, 0, 1}));
}

TEST_F(UiImages, TiffStripsDecodeToBlueFirst)
{
    const struct {
        uint16_t samples;
        uint32_t strips;
        bool longArrays;
    } cases[] = {{3, 1, true}, {3, 2, false}, {4, 1, false}, {4, 2, true}};
    for (const auto& c : cases) {
        UiImage image = Read(Tiff(3, 4, c.samples, Numbered(3, 4, c.samples), c.strips, c.longArrays));
        ASSERT_EQ(image.format, c.samples == 3 ? UiImage::kBGR24 : UiImage::kBGRA32) << c.strips;
        EXPECT_EQ(Pixel(image, 1, 0)[2], 1);
        EXPECT_EQ(Pixel(image, 2, 3)[0], 3);
        EXPECT_EQ(Pixel(image, 2, 3)[2], 11);
    }
    EXPECT_EQ(Read(Tiff(3, 4, 3, Numbered(3, 4, 3), 1, true, 1)).format, UiImage::kNone);
}

TEST_F(UiImages, FilesNoReaderTakesGoToTheEngine)
{
    std::vector<uint8_t> mm = Tiff(2, 2, 3, Numbered(2, 2, 3));
    mm[0] = mm[1] = 'M';
    AddFile("big.tif", mm);
    AddFile("a.dds", {'D', 'D', 'S', ' ', 0, 0, 0, 0});
    NiStream stream;
    stream.AddTopObject(new NiNode);
    uint8_t* nif = nullptr;
    uint32_t nifSize = 0;
    ASSERT_TRUE(stream.SaveToBuffer(nif, nifSize));
    AddFile("Node.NIF", std::vector<uint8_t>(nif, nif + nifSize));
    delete[] nif;
    for (const char* name : {"big.tif", "a.dds", "Node.NIF"}) {
        TextureLoader loader;
        EXPECT_FALSE(loader.LoadTexture(name, false, false));
        EXPECT_EQ(Count(std::string("Can't load texture: ") + name), 2u) << name;
    }
    TextureLoader loader;
    loader.SetCurrentSource("Layouts\\Main.uil");
    EXPECT_FALSE(loader.LoadTexture("none.tga", false, false));
    EXPECT_EQ(Count("Loading Layouts\\Main.uil - Can't find texture: none.tga"), 1u);
}

TEST_F(UiImages, PicturesOverTheBoundAreRefusedFromTheirHeaders)
{
    // Well-formed pictures as sparse files: the header, then every byte the
    // pixels claim, none written. 16384 x 16384 at 32 bits is the gigabyte
    // portrait; 8193 across passes the side, 4097 x 4096 the count.
    auto patch32 = [](std::vector<uint8_t> bytes, size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
        return bytes;
    };
    auto bmp = [&](uint32_t w, uint32_t h) {
        std::vector<uint8_t> header = Bmp(1, 1, 24, {0, 0, 0});
        header.resize(54);
        return patch32(patch32(header, 18, w), 22, h);
    };
    // The one strip's byte count (tag 279, the eighth entry) claims them all.
    auto tiff = [&](uint32_t w, uint32_t h) { return patch32(Tiff(w, h, 3, {}), 8 + 2 + 7 * 12 + 8, w * h * 3); };
    const struct {
        const char* name;
        std::vector<uint8_t> header;
        uint32_t width, height, bytesPerPixel;
    } cases[] = {
        {"portrait.tga", Tga(2, 16384, 16384, 32, 0x28, {}), 16384, 16384, 4},
        {"strip.tga", Tga(10, 8193, 16, 24, 0x20, {}), 8193, 16, 3},
        {"square.bmp", bmp(4097, 4096), 4097, 4096, 3},
        {"strip.bmp", bmp(8193, 16), 8193, 16, 3},
        {"square.tif", tiff(4097, 4096), 4097, 4096, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AddFile(c.name, c.header);
        std::filesystem::resize_file(m_root / c.name, c.header.size() + uint64_t(c.width) * c.height * c.bytesPerPixel);
        const std::string why = platform::PictureTooLargeText(c.width, c.height);

        FileHandle file;
        ASSERT_TRUE(file.Open((m_root / c.name).string().c_str()));
        UiImage image;
        platform::ClearPictureRefusal();
        EXPECT_FALSE(image.LoadFromFile(file));
        EXPECT_EQ(image.pixels.capacity(), 0u);
        EXPECT_EQ(platform::TakePictureRefusal(), why);

        // The loader names the file and the size once, and tries no other way.
        TextureLoader loader;
        EXPECT_FALSE(loader.LoadTexture(c.name, false, false));
        EXPECT_EQ(Count(std::string("Can't load texture: ") + c.name), 1u);
        EXPECT_EQ(Count(std::string("Can't load texture: ") + c.name + ": " + why), 1u);
    }
    // Up to the bound a picture is read.
    AddFile("wide.tga", Tga(2, 8192, 2, 24, 0x20, std::vector<uint8_t>(8192 * 2 * 3, 7)));
    TextureLoader loader;
    EXPECT_TRUE(loader.LoadTexture("wide.tga", false, false));
}

TEST_F(UiImages, NifPixelDataBecomesATexture)
{
    NiStream stream;
    NiPointer<NiPixelData> pixels = new NiPixelData(4, 2, PixelFormat::RGBA32(), 1);
    stream.AddTopObject(pixels);
    uint8_t* nif = nullptr;
    uint32_t nifSize = 0;
    ASSERT_TRUE(stream.SaveToBuffer(nif, nifSize));
    AddFile("p.nif", std::vector<uint8_t>(nif, nif + nifSize));
    delete[] nif;
    TextureLoader loader;
    NiPointer<NiTexture> texture = loader.LoadTexture("p.nif", false, false);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetWidth(), 4u);
    EXPECT_EQ(texture->GetFormatPrefs(), FormatPrefs{});
}

TEST_F(UiImages, NifPixelDataOverTheBoundIsRefusedBeforeItsBlock)
{
    // Pixel data written small, then its level table made to claim
    // 16384 x 16384: the load fails naming the file and the size.
    NiStream stream;
    stream.AddTopObject(new NiPixelData(4, 4, PixelFormat::RGBA32(), 1));
    uint8_t* nif = nullptr;
    uint32_t nifSize = 0;
    ASSERT_TRUE(stream.SaveToBuffer(nif, nifSize));
    std::vector<uint8_t> file(nif, nif + nifSize);
    delete[] nif;
    // Level 0's width and height (4, 4), its offset 0 and the end (64).
    const uint8_t level[] = {4, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 64, 0, 0, 0};
    auto at = std::search(file.begin(), file.end(), std::begin(level), std::end(level));
    ASSERT_NE(at, file.end());
    const uint8_t huge[] = {0, 0x40, 0, 0, 0, 0x40, 0, 0};
    std::copy(std::begin(huge), std::end(huge), at);
    AddFile("big.nif", file);

    TextureLoader loader;
    EXPECT_FALSE(loader.LoadTexture("big.nif", false, false));
    EXPECT_GE(Count("Can't load texture: big.nif: " + platform::PictureTooLargeText(16384, 16384)), 1u);
}

TEST_F(UiImages, ConvertFormatKeysMagentaToClearAlpha)
{
    UiImage image;
    ASSERT_TRUE(image.Create(2, 1, UiImage::kBGR24));
    const uint8_t bytes[] = {0xFF, 0x00, 0xFF, 0xF8, 0x00, 0x00};  // magenta, then blue 0xF8
    std::memcpy(image.pixels.data(), bytes, sizeof bytes);
    ASSERT_TRUE(image.ConvertFormat(UiImage::kA1R5G5B5, false));
    EXPECT_EQ(image.bytesPerPixel, 2u);
    EXPECT_EQ(image.pixels[0] | image.pixels[1] << 8, 0x7C1F);
    EXPECT_EQ(image.pixels[2] | image.pixels[3] << 8, 0x801F);
    // Dithering spreads the error: a flat mid-level keeps its mean.
    UiImage grey;
    ASSERT_TRUE(grey.Create(16, 16, UiImage::kBGR24));
    std::fill(grey.pixels.begin(), grey.pixels.end(), uint8_t(132));
    ASSERT_TRUE(grey.ConvertFormat(UiImage::kR5G6B5, true));
    int blueSum = 0;
    for (size_t i = 0; i < grey.pixels.size(); i += 2)
        blueSum += (grey.pixels[i] & 31) << 3;
    EXPECT_NEAR(blueSum / 256.0, 132.0, 2.0);
}

TEST_F(UiImages, FillBlitAndZeroSizes)
{
    UiImage image;
    ASSERT_TRUE(image.Create(3, 2, UiImage::kBGR24));
    image.Fill(-1, 1, 3, 5);
    EXPECT_EQ(Pixel(image, 1, 1), (std::vector<uint8_t>{0xFF, 0x00, 0xFF}));
    EXPECT_EQ(Pixel(image, 2, 1), (std::vector<uint8_t>{0, 0, 0}));
    UiImage target;
    ASSERT_TRUE(target.Create(2, 2, UiImage::kBGR24));
    image.Blit(0, 0, 3, 2, target, -1, -1);  // the source start moves instead
    EXPECT_EQ(Pixel(target, 0, 0), (std::vector<uint8_t>{0xFF, 0x00, 0xFF}));
    EXPECT_EQ(Pixel(target, 1, 0), (std::vector<uint8_t>{0, 0, 0}));
}

// Damaged files fail cleanly: no pixels, format 0.
TEST_F(UiImages, DamagedFilesFailCleanly)
{
    const std::vector<std::vector<uint8_t>> whole = {
        Tga(2, 3, 2, 24, 0, Numbered(3, 2, 3)), Bmp(3, 2, 24, Numbered(3, 2, 3)),
        Tiff(3, 2, 3, Numbered(3, 2, 3)), Tiff(3, 2, 4, Numbered(3, 2, 4), 2, false)};
    for (const auto& file : whole)
        for (size_t cut = 0; cut < file.size(); ++cut) {
            UiImage image = Read(std::vector<uint8_t>(file.begin(), file.begin() + cut));
            EXPECT_EQ(image.format, UiImage::kNone) << cut;
            EXPECT_TRUE(image.pixels.empty());
        }
    // Run-length files: every cut either fails or leaves a whole image.
    const std::vector<uint8_t> rle = Tga(10, 4, 1, 24, 0x20, {0x81, 7, 7, 7, 0x01, 8, 8, 8, 9, 9, 9});
    for (size_t cut = 0; cut < rle.size(); ++cut) {
        UiImage image = Read(std::vector<uint8_t>(rle.begin(), rle.begin() + cut));
        EXPECT_EQ(image.pixels.size(), image.format ? 12u : 0u);
    }
    std::vector<uint8_t> negativeWidth = Bmp(2, 2, 24, Numbered(2, 2, 3));
    negativeWidth[21] = 0xFF;
    std::vector<uint8_t> huge = Tga(10, 20000, 20000, 32, 0, {0xFF, 1, 2, 3, 4});
    std::vector<uint8_t> hugeRle = Tga(10, 16384, 16384, 32, 0, {0xFF, 1, 2, 3, 4});
    std::vector<std::vector<uint8_t>> damaged = DamagedTiffs();
    damaged.insert(damaged.end(), {negativeWidth, huge, hugeRle});
    for (const auto& file : damaged) {
        UiImage image = Read(file);
        EXPECT_EQ(image.format, UiImage::kNone);
        EXPECT_TRUE(image.pixels.empty());
    }
    UiImage empty;
    EXPECT_FALSE(CreateTextureFromImage(empty, false, true, 0));
}

// A TIFF is read from its file a piece at a time: from a file of its own
// and from a catalog's entry amid other bytes it gives what the same bytes
// give in memory, whole, cut anywhere or damaged.
TEST_F(UiImages, TiffFromFilesMatchesMemory)
{
    std::vector<std::vector<uint8_t>> files = DamagedTiffs();
    for (uint16_t samples : {3, 4})
        for (uint32_t strips : {1u, 2u, 4u})
            for (bool longArrays : {true, false})
                files.push_back(Tiff(5, 4, samples, Numbered(5, 4, samples), strips, longArrays));
    std::vector<uint8_t> partPixels = Tiff(3, 4, 3, Numbered(3, 4, 3), 2, true);
    // Strips of 20 and 18 bytes (the second cut to 16): no whole pixels,
    // the exchange waits for the whole picture.
    partPixels[8 + 2 + 9 * 12 + 4 + 3 * 2 + 2 * 4] = 20;
    files.push_back(partPixels);
    const std::vector<uint8_t> cutEverywhere = Tiff(3, 2, 4, Numbered(3, 2, 4), 2, false);
    for (size_t cut = 0; cut < cutEverywhere.size(); ++cut)
        files.emplace_back(cutEverywhere.begin(), cutEverywhere.begin() + cut);

    const std::vector<uint8_t> before(7, 0xEE), after(5, 0xDD);
    for (size_t i = 0; i < files.size(); ++i) {
        const std::vector<uint8_t>& file = files[i];
        const UiImage memory = Read(file);
        std::vector<uint8_t> catalog = before;
        catalog.insert(catalog.end(), file.begin(), file.end());
        catalog.insert(catalog.end(), after.begin(), after.end());
        AddFile("alone.tif", file);
        AddFile("catalog.bin", catalog);
        FileHandle alone;
        ASSERT_TRUE(alone.Open((m_root / "alone.tif").c_str()));
        const int descriptor = ::open((m_root / "catalog.bin").c_str(), O_RDONLY);
        ASSERT_GE(descriptor, 0);
        FileHandle entry(1, descriptor, int32_t(before.size()), uint32_t(file.size()), "entry.tif", nullptr);
        for (FileHandle* handle : {&alone, &entry}) {
            UiImage image;
            EXPECT_EQ(image.LoadFromFile(*handle), memory.format != UiImage::kNone) << i;
            EXPECT_EQ(image.format, memory.format) << i;
            EXPECT_EQ(image.width, memory.width) << i;
            EXPECT_EQ(image.height, memory.height) << i;
            EXPECT_EQ(image.stride, memory.stride) << i;
            EXPECT_TRUE(image.pixels == memory.pixels) << i;
        }
        ::close(descriptor);
    }
    const UiImage part = Read(partPixels);
    ASSERT_EQ(part.format, UiImage::kBGR24);
    EXPECT_EQ(Pixel(part, 2, 3), (std::vector<uint8_t>{11, 3, 1}));  // file bytes 31..33, exchanged
}

}  // namespace
