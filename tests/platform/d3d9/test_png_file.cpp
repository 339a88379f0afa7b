// PNG files read through libpng: a picture over the picture bound is refused
// from its header, before its pixels are allocated, with the size noted; a
// failed write says why.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/PictureBound.h"
#include "platform/d3d9/PngFile.h"

namespace {

uint32_t PngCrc(const uint8_t* bytes, size_t count)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

void PutBe32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (24 - 8 * i));
}

}  // namespace

TEST(PngFile, APictureOverTheBoundIsRefusedFromItsHeader)
{
    const std::string small = ::testing::TempDir() + "png_bound_small.png";
    platform::d3d9::RgbaImage image;
    image.width = image.height = 2;
    image.pixels.assign(16, 0x80);
    ASSERT_TRUE(platform::d3d9::WritePng(small, image));
    std::ifstream in(small, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(bytes.size(), 33u);

    const struct {
        uint32_t width, height;
    } cases[] = {{16384, 16384}, {8193, 16}, {4097, 4096}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // The header chunk (after the 8-byte signature and its length) claims
        // the size; its check sum is made anew so only the size is wrong.
        std::vector<uint8_t> claimed = bytes;
        PutBe32(claimed, 16, c.width);
        PutBe32(claimed, 20, c.height);
        PutBe32(claimed, 29, PngCrc(&claimed[12], 17));
        const std::string path = ::testing::TempDir() + "png_bound_large.png";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(claimed.data()),
                                                    std::streamsize(claimed.size()));
        platform::ClearPictureRefusal();
        platform::d3d9::RgbaImage read;
        EXPECT_FALSE(platform::d3d9::ReadPng(path, &read));
        EXPECT_TRUE(read.pixels.empty());
        EXPECT_EQ(platform::TakePictureRefusal(), platform::PictureTooLargeText(c.width, c.height));
    }
    platform::d3d9::RgbaImage read;
    ASSERT_TRUE(platform::d3d9::ReadPng(small, &read));
    EXPECT_EQ(read.width, 2u);
}

// A write that fails (a full disk, a locked folder) is told in the words of
// its cause, keeps the old file and leaves no temporary file behind.
TEST(PngFile, AFailedWriteSaysWhyAndKeepsTheOldFile)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(::testing::TempDir()) / "png_write_failure";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string target = (folder / "picture.png").string();
    std::ofstream(target) << "old";
    platform::d3d9::RgbaImage image;
    image.width = image.height = 2;
    image.pixels.assign(16, 0x40);
    const struct {
        int error;
        const char* words;
    } cases[] = {{ENOSPC, "no room left on the disk"}, {EACCES, "permission denied"}, {EROFS, "the disk is read-only"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        platform::d3d9::SetPngWriteFailureForTests(c.error);
        std::string why;
        EXPECT_FALSE(platform::d3d9::WritePng(target, image, &why));
        platform::d3d9::SetPngWriteFailureForTests(0);
        EXPECT_EQ(why, c.words);
        std::ifstream in(target);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "old");
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    }
    // A folder where the picture would go is no file to write over.
    std::string why;
    fs::create_directories(folder / "taken.png");
    EXPECT_FALSE(platform::d3d9::WritePng((folder / "taken.png").string(), image, &why));
    EXPECT_EQ(why, "not a regular file");
    EXPECT_TRUE(platform::d3d9::WritePng(target, image, &why));
    platform::d3d9::RgbaImage read;
    ASSERT_TRUE(platform::d3d9::ReadPng(target, &read));
    EXPECT_EQ(read.pixels, image.pixels);
}
