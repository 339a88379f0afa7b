// Every engine image reader refuses a well-formed picture over the picture
// bound from its header: it reads no further, allocates nothing for the
// pixels and notes the size for the report; one within the bound passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BinaryStream.h"
#include "ImageFileReaders.h"
#include "ImageTestFiles.h"
#include "NiDX9TextureData.h"
#include "platform/PictureBound.h"
#include "platform/d3dx9/D3DX9.h"

namespace {

using namespace ImageTestFiles;

// A picture's header followed by every pixel byte it claims, all zero and
// none of them stored; counts what the reader takes.
class ClaimedPicture : public BinaryStream {
public:
    ClaimedPicture(std::vector<uint8_t> header, uint64_t pixelBytes)
        : m_header(std::move(header)), m_size(m_header.size() + pixelBytes)
    {
    }
    bool IsGood() const override { return true; }
    uint32_t Read(void* buffer, uint32_t length) override
    {
        const uint32_t n = uint32_t(std::min<uint64_t>(length, m_size - m_read));
        auto* out = static_cast<uint8_t*>(buffer);
        for (uint32_t i = 0; i < n; ++i, ++m_read)
            out[i] = m_read < m_header.size() ? m_header[size_t(m_read)] : 0;
        return n;
    }
    uint32_t Write(const void*, uint32_t) override { return 0; }
    int64_t BytesLeft() override { return int64_t(m_size - m_read); }
    uint64_t Taken() const { return m_read; }
    size_t HeaderBytes() const { return m_header.size(); }

private:
    std::vector<uint8_t> m_header;
    uint64_t m_size;
    uint64_t m_read = 0;
};

struct BoundCase {
    const char* name;
    std::function<std::unique_ptr<ImageFileReader>()> reader;
    std::vector<uint8_t> header;
    uint32_t width, height, bytesPerPixel;
};

std::vector<BoundCase> BoundCases(uint32_t width, uint32_t height)
{
    const uint32_t rgba[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000u};
    return {
        {"TGA", [] { return std::make_unique<TGAReader>(); }, Tga(2, uint16_t(width), uint16_t(height), 32, 0x28, {}),
         width, height, 4},
        {"BMP", [] { return std::make_unique<BMPReader>(); }, Bmp(int32_t(width), int32_t(height), 24, 0, 40, {}),
         width, height, 3},
        {"SGI", [] { return std::make_unique<SGIReader>(); }, SgiHeader(0, uint16_t(width), uint16_t(height), 3),
         width, height, 3},
        {"DDS", [] { return std::make_unique<DDSReader>(); }, DdsHeader(width, height, 0x41, nullptr, 32, rgba, 0),
         width, height, 4},
    };
}

}  // namespace

TEST(PictureBound, EveryReaderRefusesAPictureOverTheBoundFromItsHeader)
{
    // 16384 x 16384 at 32 bits is the gigabyte portrait; 8193 across passes
    // the side; 4097 x 4096 passes the count by one row.
    const struct {
        uint32_t width, height;
    } sizes[] = {{16384, 16384}, {8193, 16}, {4097, 4096}};
    for (const auto& size : sizes) {
        for (const BoundCase& c : BoundCases(size.width, size.height)) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(size.width) + " x " + std::to_string(size.height));
            ClaimedPicture stream(c.header, uint64_t(c.width) * c.height * c.bytesPerPixel);
            platform::ClearPictureRefusal();
            EXPECT_FALSE(c.reader()->ReadFile(stream, nullptr));
            EXPECT_LE(stream.Taken(), stream.HeaderBytes());
            EXPECT_EQ(platform::TakePictureRefusal(), platform::PictureTooLargeText(c.width, c.height));

            ClaimedPicture again(c.header, uint64_t(c.width) * c.height * c.bytesPerPixel);
            uint32_t w = 0, h = 0;
            PixelFormat format;
            bool mipmapped = false;
            EXPECT_FALSE(c.reader()->ReadHeader(again, w, h, format, mipmapped));
            EXPECT_EQ(platform::TakePictureRefusal(), platform::PictureTooLargeText(c.width, c.height));
        }
    }
}

TEST(PictureBound, PicturesUpToTheBoundAreRead)
{
    // The headers of the largest allowed: a square and a long strip.
    for (const auto& size : {std::pair<uint32_t, uint32_t>{4096, 4096}, {8192, 2048}}) {
        for (const BoundCase& c : BoundCases(size.first, size.second)) {
            SCOPED_TRACE(c.name);
            ClaimedPicture stream(c.header, 0);
            uint32_t w = 0, h = 0;
            PixelFormat format;
            bool mipmapped = false;
            platform::ClearPictureRefusal();
            EXPECT_TRUE(c.reader()->ReadHeader(stream, w, h, format, mipmapped));
            EXPECT_EQ(w, size.first);
            EXPECT_EQ(h, size.second);
            EXPECT_EQ(platform::TakePictureRefusal(), "");
        }
    }
    // And a small one through to its pixels.
    ClaimedPicture small(Tga(2, 300, 200, 32, 0x28, {}), 300 * 200 * 4);
    TGAReader tga;
    NiPointer<NiPixelData> pixels = tga.ReadFile(small, nullptr);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->GetWidth(0), 300u);
}

TEST(PictureBound, TheDirect3DDecoderRefusesFromTheHeader)
{
    // The decoder the renderer gives the D3DX layer: header-only files that
    // claim 16384 x 16384 are refused with the size noted, nothing decoded.
    const uint32_t rgba[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000u};
    for (const std::vector<uint8_t>& file :
         {Tga(2, 16384, 16384, 32, 0x28, {}), Bmp(16384, 16384, 32, 0, 40, {}),
          DdsHeader(16384, 16384, 0x41, nullptr, 32, rgba, 0)}) {
        platform::d3dx9::DecodedImage image;
        platform::ClearPictureRefusal();
        EXPECT_FALSE(DecodeImageForD3DX(file.data(), UINT(file.size()), &image));
        EXPECT_TRUE(image.levels.empty());
        EXPECT_EQ(platform::TakePictureRefusal(), platform::PictureTooLargeText(16384, 16384));
    }
}
