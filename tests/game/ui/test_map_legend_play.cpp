// The overlay legends reached as a person reaches them, headless at 800 x
// 600: from the main menu into the Sample, the estimate closed, the city
// view's support button clicked, then the map chosen on the navigation panel
// and its support button clicked, each a pointer click; each legend named in
// the state the game writes and drawn in the shot, and the map's gone again
// when the demographic button has cycled past its last kind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FakeApplication.h"
#include "PlayScript.h"
#include "ShippedData.h"
#include "VltrProcess.h"
#include "platform/d3d9/PngFile.h"

namespace {

using fakes::PlayScript;
using fakes::PlayState;
using fakes::Rgb;

TEST(PlayThrough, AClickOnAnOverlayButtonShowsTheLegendWithTheOverlaysTitle)
{
    fakes::ScopedWorkFolder work;
    fakes::CopyShippedData(work.Path());
    PlayScript s;
    s.Frames(2).Wait(5.5).Frames(3);
    s.Click(400, 224);
    s.Click(705, 547, 60).Wait(5).Frames(120);
    // The estimate's close leaves the player in the city; its support
    // button stands where the map's does.
    s.Click(755, 44, 30).Shot("city");
    s.Click(32, 49, 20).Shot("city_support");
    // N on the navigation panel.
    s.Click(663, 541, 30).Shot("map");
    // The support button, under the pointer at the map's top left.
    s.Click(32, 49, 20).Shot("support");
    // The demographic button seven times: fear ... literacy, then none.
    s.Click(32, 89, 20).Shot("enthusiasm");
    for (int i = 0; i < 6; ++i)
        s.Click(32, 89, 5);
    s.Frames(10).Shot("none");
    work.Write("play.txt", s.Text());
    fakes::VltrProcess vltr({"--headless", "-win", "--renderer", "gl", "--frames", "1100", "--input", "play.txt",
                             "--dump", "state.txt"},
                            work.Path(), {"LP_NUM_THREADS=0"});
    ASSERT_EQ(vltr.Wait(300), 0) << vltr.Err();
    const PlayState state(work.Read("state.txt"));
    SCOPED_TRACE(work.Read("state.txt"));

    EXPECT_EQ(state.Get("city", "view"), "0");
    EXPECT_EQ(state.Get("city", "legend"), "hidden \"\"");
    EXPECT_EQ(state.Get("city_support", "view"), "0");
    EXPECT_EQ(state.Get("city_support", "overlay"), "support 0 demographic -1");
    EXPECT_EQ(state.Get("city_support", "legend"), "shown \"Support for National Renewal Council\"");
    EXPECT_EQ(state.Get("map", "view"), "1");
    EXPECT_EQ(state.Get("map", "legend"), "hidden \"\"");
    EXPECT_EQ(state.Get("support", "overlay"), "support 0 demographic -1");
    EXPECT_EQ(state.Get("support", "legend"), "shown \"Support for National Renewal Council\"");
    EXPECT_EQ(state.Get("enthusiasm", "legend"), "shown \"Enthusiasm\"");
    EXPECT_EQ(state.Get("none", "overlay"), "support -1 demographic -1");
    EXPECT_EQ(state.Get("none", "legend"), "hidden \"\"");

    // Drawn: the legend's paper and its green and red swatches under the
    // buttons, none of it before the click or after the overlay went.
    platform::d3d9::RgbaImage before, support, none;
    ASSERT_TRUE(platform::d3d9::ReadPng((work.Path() / "map.png").string(), &before));
    ASSERT_TRUE(platform::d3d9::ReadPng((work.Path() / "support.png").string(), &support));
    ASSERT_TRUE(platform::d3d9::ReadPng((work.Path() / "none.png").string(), &none));
    const Rgb paper{214, 204, 175}, green{67, 173, 54}, red{217, 102, 96};
    EXPECT_TRUE(fakes::PixelNear(support, 190, 150, paper, 10));
    EXPECT_TRUE(fakes::PixelNear(support, 30, 164, green, 10));
    EXPECT_TRUE(fakes::PixelNear(support, 30, 224, red, 10));
    for (const platform::d3d9::RgbaImage* image : {&before, &none}) {
        EXPECT_FALSE(fakes::PixelNear(*image, 190, 150, paper, 10));
        EXPECT_FALSE(fakes::PixelNear(*image, 30, 164, green, 10));
    }
    // The city's legend under its zoom bar, on opaque paper.
    platform::d3d9::RgbaImage city, citySupport;
    ASSERT_TRUE(platform::d3d9::ReadPng((work.Path() / "city.png").string(), &city));
    ASSERT_TRUE(platform::d3d9::ReadPng((work.Path() / "city_support.png").string(), &citySupport));
    auto cityLegendDrawn = [&](const platform::d3d9::RgbaImage& image) {
        return fakes::PixelNear(image, 191, 295, Rgb{219, 209, 179}, 4) &&
               fakes::PixelNear(image, 30, 283, green, 10) && fakes::PixelNear(image, 30, 348, red, 10);
    };
    EXPECT_TRUE(cityLegendDrawn(citySupport));
    EXPECT_FALSE(cityLegendDrawn(city));
}

}  // namespace
