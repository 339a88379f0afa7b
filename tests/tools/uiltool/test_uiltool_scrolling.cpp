// The scrolling fixture built from its text and drawn after its input
// script: the list paged down with a row picked and another under the
// pointer, the combo box opened by its button, beside a two-range bar and
// an upright scroll bar with its step buttons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../../platform/GoldenImage.h"
#include "GoldenPixels.h"

TEST(LayoutRenderScrolling, ScrollingFixtureMatchesItsGoldenImage)
{
    const auto work = std::filesystem::temp_directory_path() / ("vltr-uilscroll-" + std::to_string(::getpid()));
    std::filesystem::create_directories(work);
    const std::string data = std::string(VLTR_TEST_DATA) + "/uil/";
    const std::string uil = (work / "scrolling.uil").string();
    const std::string png = (work / "scrolling.png").string();
    const std::string build = std::string(VLTR_UILTOOL) + " build " + data + "scrolling.txt " + uil;
    ASSERT_EQ(std::system(build.c_str()), 0) << build;
    const std::string render = std::string(VLTR_UILRENDER) + " " + uil + " " + png + " --size 320 240 --input " +
                               data + "scrolling.script";
    ASSERT_EQ(std::system(render.c_str()), 0) << render;
    platform::d3d9::RgbaImage image;
    ASSERT_TRUE(platform::d3d9::ReadPng(png, &image));
    std::filesystem::remove_all(work);
    ASSERT_EQ(image.width, 320u);
    ASSERT_EQ(image.height, 240u);
    EXPECT_TRUE(fakes::MatchesGolden("uil/scrolling", image));
    using gbuitest::CountNear;
    const gbuitest::Rgb blueRow = {51, 102, 242}, yellowRow = {242, 217, 51}, white = {230, 230, 230},
                        grey = {128, 128, 128}, red = {230, 51, 51};
    // The list paged down by 100: row 9 (picked) at y 75, row 11 (under
    // the pointer) at y 105, each 13 high and 100 wide.
    EXPECT_EQ(CountNear(image, 42, 77, 138, 86, blueRow), 96 * 9);
    EXPECT_EQ(CountNear(image, 42, 107, 138, 116, yellowRow), 96 * 9);
    // Its thumb a third of the way down the track (from y 53, 74 long).
    EXPECT_EQ(CountNear(image, 146, 80, 158, 100, white), 12 * 20);
    EXPECT_EQ(CountNear(image, 146, 54, 158, 76, white), 0);
    // Rows scrolled above the list are clipped away.
    EXPECT_EQ(CountNear(image, 42, 30, 138, 39, grey), 96 * 9);
    // The upright bar's thumb at 40 of 0..100 (y 56 + 47), a quarter long.
    EXPECT_EQ(CountNear(image, 12, 106, 24, 130, white), 12 * 24);
    // The combo box open: its button pressed, row 2 of its list picked.
    EXPECT_EQ(CountNear(image, 284, 44, 296, 56, red), 12 * 12);
    EXPECT_EQ(CountNear(image, 182, 92, 278, 101, blueRow), 96 * 9);
}
