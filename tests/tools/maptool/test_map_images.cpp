// The map's images as maptool draws them: every name the map asks for, sides
// that are powers of two, and TGA bytes that the engine's reader turns back
// into the same pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "BinaryStream.h"
#include "CVectorMap.h"
#include "ImageFileReaders.h"
#include "InteractiveMapFeature.h"
#include "MapImages.h"

namespace {

// v & (v - 1) clears the lowest set bit, so 64 & 63 gives 0 while 96 & 95 leaves 64. Zero has no
// bit to clear and is turned away first.
bool IsPowerOfTwo(uint32_t v) { return v && !(v & (v - 1)); }

// The result points into the caller's vector, so it holds only while that vector lives unchanged;
// nullptr means no image has exactly this name.
const maptool::MapImage* Find(const std::vector<maptool::MapImage>& images, const std::string& name)
{
    for (const maptool::MapImage& i : images)
        if (i.name == name)
            return &i;
    return nullptr;
}

TEST(MapImages, EveryNameTheMapAsksForIsDrawn)
{
    const std::vector<maptool::MapImage> images = maptool::MakeMapImages();
    std::set<std::string> names;
    // Find stops at the first match, so a second image of the same name would never be looked at
    // below.
    for (const maptool::MapImage& i : images)
        EXPECT_TRUE(names.insert(i.name).second) << i.name << " twice";
    for (uint32_t kind = 1; kind < InteractiveMapFeature::kKindCount; ++kind) {
        const maptool::MapImage* icon = Find(images, InteractiveMapFeature::Kind(kind).icon);
        ASSERT_NE(icon, nullptr) << kind;
        // The badge fills the middle of the 38 × 38 the map shows.
        EXPECT_EQ(icon->rgba[(size_t(19) * icon->width + 4) * 4 + 3], 255) << icon->name;
        // Pixel (50, 50) lies outside the 38 × 38 shown and must be clear; the index also needs an
        // icon more than 50 pixels wide and high.
        EXPECT_EQ(icon->rgba[(size_t(50) * icon->width + 50) * 4 + 3], 0) << icon->name;
    }
    CVectorMap map;
    // The look depends on length as well as type, so each type is tried at five lengths.
    for (uint32_t type = CTransportPath::kPrimaryRoad; type <= CTransportPath::kSeaLane; ++type)
        for (float length : {10.0f, 30.0f, 60.0f, 120.0f, 300.0f}) {
            const CVectorMap::SegmentLook look = map.GetSegmentLook(type, length);
            const maptool::MapImage* line = Find(images, look.texture);
            ASSERT_NE(line, nullptr) << look.texture;
            EXPECT_EQ(line->height, uint32_t(look.texelHeight)) << look.texture;
            EXPECT_GE(line->width, uint32_t(look.texelWidth)) << look.texture;
        }
    for (const char* name : {CVectorMap::kBorderLineTexture, CVectorMap::kDefaultBackground,
                             CVectorMap::kDefaultForeground, "Kestria_Background.tga"})
        EXPECT_NE(Find(images, name), nullptr) << name;
}

TEST(MapImages, TheirBytesReadBackAsTheSamePixels)
{
    for (const maptool::MapImage& image : maptool::MakeMapImages()) {
        EXPECT_TRUE(IsPowerOfTwo(image.width) && IsPowerOfTwo(image.height)) << image.name;
        const std::string bytes = maptool::TgaRleBytes(image);
        // 18 bytes is a TGA header: a 64 × 64 image must take less than 16384 + 18 bytes, so the
        // run lengths have to save something.
        EXPECT_LT(bytes.size(), image.rgba.size() + 18) << image.name;
        MemoryOutputStream stream(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
        TGAReader reader;
        NiPointer<NiPixelData> read = reader.ReadFile(stream, nullptr);
        ASSERT_NE(read, nullptr) << image.name;
        ASSERT_EQ(read->GetWidth(0), image.width);
        ASSERT_EQ(read->GetHeight(0), image.height);
        // The row comparison below takes four bytes per pixel, so size and stride must be settled
        // first.
        ASSERT_EQ(read->GetPixelStride(), 4u);
        size_t differing = 0;
        // Rows are compared through PixelAddress, which also checks channel order and that row 0
        // is the same row in both.
        for (uint32_t y = 0; y < image.height; ++y)
            differing += std::memcmp(read->PixelAddress(0, y, 0), &image.rgba[size_t(y) * image.width * 4],
                                     size_t(image.width) * 4) != 0;
        EXPECT_EQ(differing, 0u) << image.name << ": rows differ";
    }
}

}  // namespace
