// The progress-bar fixture built from its text and drawn: a two-range bar
// filled to 0.75 and an upright bar filled to 0.4.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../../platform/GoldenImage.h"
#include "GoldenPixels.h"

TEST(LayoutRenderBars, ProgressBarFixtureMatchesItsGoldenImage)
{
    const auto work = std::filesystem::temp_directory_path() / ("vltr-uilbars-" + std::to_string(::getpid()));
    std::filesystem::create_directories(work);
    const std::string data = std::string(VLTR_TEST_DATA) + "/uil/";
    const std::string uil = (work / "progress_bar.uil").string();
    const std::string png = (work / "progress_bar.png").string();
    const std::string build = std::string(VLTR_UILTOOL) + " build " + data + "progress_bar.txt " + uil;
    ASSERT_EQ(std::system(build.c_str()), 0) << build;
    const std::string render = std::string(VLTR_UILRENDER) + " " + uil + " " + png + " --size 200 100";
    ASSERT_EQ(std::system(render.c_str()), 0) << render;
    platform::d3d9::RgbaImage image;
    ASSERT_TRUE(platform::d3d9::ReadPng(png, &image));
    std::filesystem::remove_all(work);
    ASSERT_EQ(image.width, 200u);
    ASSERT_EQ(image.height, 100u);
    EXPECT_TRUE(fakes::MatchesGolden("uil/progress_bar", image));
    using gbuitest::CountNear;
    // The track's inner area is x 12..188: blue to x 100, orange to 144, then
    // the dark track; the upright bar is green from y 70 to its bottom at 90.
    EXPECT_EQ(CountNear(image, 14, 14, 98, 26, {51, 77, 230}), 84 * 12);
    EXPECT_EQ(CountNear(image, 102, 14, 142, 26, {242, 140, 26}), 40 * 12);
    EXPECT_EQ(CountNear(image, 148, 14, 186, 26, {26, 26, 26}), 38 * 12);
    EXPECT_EQ(CountNear(image, 14, 72, 26, 88, {51, 204, 77}), 12 * 16);
    EXPECT_EQ(CountNear(image, 14, 42, 26, 68, {51, 204, 77}), 0);
    EXPECT_GT(CountNear(image, 0, 0, 200, 8, {128, 128, 128}), 1500);
}
