// The sample country's map drawn as the game shows it: background, region
// colours through the region image's palette, borders, paths, icons and
// labels, against tests/data/golden/national_map_sample.png.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../../platform/GoldenImage.h"
#include "CVectorMap.h"
#include "EngineFiles.h"
#include "GoldenPixels.h"
#include "MapRender.h"
#include "gbuiFiles.h"
#include "platform/win32/WindowSystem.h"

namespace {

using gbuitest::CountNear;
using gbuitest::PixelAt;
using gbuitest::Rgb;

TEST(MapRender, TheSampleMapMatchesItsGoldenImage)
{
    const auto work = std::filesystem::temp_directory_path() / ("vltr-maprender-" + std::to_string(::getpid()));
    std::filesystem::create_directories(work);
    const std::string source = VLTR_SOURCE_DIR;
    const std::string png = (work / "sample.png").string();
    const std::string render = std::string(VLTR_MAPTOOL) + " render " + source +
                               "/data/Scenarios/Sample/Kestria.ntl " + png + " --size 800 600 --data " + source + "/data";
    ASSERT_EQ(std::system(render.c_str()), 0) << render;
    platform::d3d9::RgbaImage image;
    ASSERT_TRUE(platform::d3d9::ReadPng(png, &image));
    std::filesystem::remove_all(work);
    ASSERT_EQ(image.width, 800u);
    ASSERT_EQ(image.height, 600u);
    EXPECT_TRUE(fakes::MatchesGolden("national_map_sample", image));

    const auto near = [&](uint32_t x, uint32_t y, Rgb c) {
        const Rgb p = PixelAt(image, x, y);
        return std::abs(p.r - c.r) < 12 && std::abs(p.g - c.g) < 12 && std::abs(p.b - c.b) < 12;
    };
    // The sea of the background shows where no region lies (the region
    // image is clear there), and the regions' translucent colours over the
    // land: the capital province's (200, 120, 80) at 96 of 255 over the land.
    EXPECT_TRUE(near(10, 590, {92, 142, 190}));
    EXPECT_TRUE(near(520, 500, {216, 178, 140}));
    EXPECT_TRUE(near(650, 350, {220, 205, 136}));
    // The capital's red badge around its white star, the sea lane's blue.
    EXPECT_TRUE(near(440, 480, {178, 44, 40}));
    EXPECT_TRUE(near(430, 470, {255, 255, 255}));
    EXPECT_TRUE(near(240, 560, {0, 64, 255}));
    // The country's name in dark letters at (40, 30).
    EXPECT_GT(CountNear(image, 40, 30, 120, 56, {0, 0, 0}), 30);
}

// The region colours reach the drawn texture through the palette's change
// counter: a new colour shows in the next frame with no new texture.
TEST(MapRender, APaletteChangeShowsInTheNextFrame)
{
    ScopedEngineDataRoot dataRoot(std::filesystem::path(VLTR_SOURCE_DIR) / "data");
    SetGbuiRootFolder("./gui/images/", nullptr);
    platform::win32::ScopedHeadlessWindows windows;
    MapSceneDrawer drawer;
    std::string error;
    ASSERT_TRUE(drawer.Start(200, 150, error)) << error;
    CVectorMap map;
    map.SetupDefaults();
    ASSERT_TRUE(map.LoadFile(std::string(VLTR_SOURCE_DIR) + "/data/Scenarios/Sample/Kestria.ntl"));
    map.BuildScene();
    // (520, 500) of the map lies in the capital province, region 0.
    ASSERT_EQ(map.GetRegionValueAt(520, 500), 2);
    platform::d3d9::RgbaImage before, after;
    ASSERT_TRUE(drawer.Draw(map, before, error)) << error;
    NiSourceTexture* texture = map.GetRegionTexture();
    map.m_regions[0].m_regionRed = 0;
    map.m_regions[0].m_regionGreen = 255;
    map.m_regions[0].m_regionBlue = 0;
    map.m_regions[0].m_regionAlpha = 255;
    map.UpdateRegionPalette();
    ASSERT_TRUE(drawer.Draw(map, after, error)) << error;
    EXPECT_EQ(map.GetRegionTexture(), texture);
    const Rgb was = PixelAt(before, 130, 125);
    const Rgb now = PixelAt(after, 130, 125);
    EXPECT_NEAR(was.r, 216, 12);
    EXPECT_NEAR(was.g, 178, 12);
    EXPECT_LT(now.r, 20);
    EXPECT_GT(now.g, 235);
    EXPECT_LT(now.b, 20);
    SetGbuiRootFolder(".", nullptr);
}

}  // namespace
