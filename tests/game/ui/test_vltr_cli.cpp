// The vltr program run headless: both renderers end a scripted run with exit
// 0 and no leaked engine object; on GL the screenshot shows the background
// colour; bad options print the usage.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

#include "tests/TestPaths.h"
#include "FakeApplication.h"
#include "VltrProcess.h"
#include "platform/d3d9/PngFile.h"

namespace {

// The leak report with the same number on both sides.
bool NoLeaks(const std::string& err)
{
    static const std::regex report(
        "\nTessarin NiRefObject counts:  initial = ([0-9]+), final = ([0-9]+)\\. Application has no object "
        "leaks\\.\n\n");
    std::smatch m;
    return std::regex_search(err, m, report) && m[1] == m[2];
}

// Pixels of the image that are not the colour.
size_t PixelsNot(const platform::d3d9::RgbaImage& image, uint8_t r, uint8_t g, uint8_t b)
{
    size_t wrong = 0;
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4)
        wrong += image.pixels[i] != r || image.pixels[i + 1] != g || image.pixels[i + 2] != b;
    return wrong;
}

TEST(VltrCli, ScriptedRunOnBothRenderers)
{
    for (const char* renderer : {"gl", "recording"}) {
        SCOPED_TRACE(renderer);
        fakes::ScopedWorkFolder work;
        fakes::VltrProcess vltr({"--headless", "-win", "--frames", "60", "--renderer", renderer}, work.Path());
        EXPECT_EQ(vltr.Wait(), 0) << vltr.Err();
        const std::string err = vltr.Err();
        EXPECT_TRUE(NoLeaks(err)) << err;
        EXPECT_NE(err.find("headless"), std::string::npos) << err;
        const std::string ini = work.Read("App.ini");
        EXPECT_NE(ini.find("Windowed = 1\n"), std::string::npos) << ini;
        EXPECT_NE(ini.find("ShowEngineStats = 0\n"), std::string::npos) << ini;
    }
}

TEST(VltrCli, ScreenshotShowsTheBackground)
{
    fakes::ScopedWorkFolder work;
    fakes::VltrProcess vltr(
        {"--headless", "-win", "--frames", "40", "--screenshot", "shot.png", "--background", "3366CC"},
        work.Path());
    ASSERT_EQ(vltr.Wait(), 0) << vltr.Err();
    EXPECT_TRUE(NoLeaks(vltr.Err())) << vltr.Err();
    platform::d3d9::RgbaImage image;
    ASSERT_TRUE(platform::d3d9::ReadPng((work.Path() / "shot.png").string(), &image));
    EXPECT_EQ(image.width, 800u);
    EXPECT_EQ(image.height, 600u);
    EXPECT_EQ(PixelsNot(image, 0x33, 0x66, 0xCC), 0u);
}

// The data folder holds the cursor image; the command-line file replaces
// the switches given to the program.
TEST(VltrCli, DataFolderAndCommandLineFile)
{
    fakes::ScopedWorkFolder work;
    work.Write("cmdline.txt", "-win\r\n");
    fakes::VltrProcess vltr({"--headless", "--frames", "5", "--data", std::string(VLTR_SOURCE_DIR) + "/data", "-fs"},
                            work.Path());
    EXPECT_EQ(vltr.Wait(), 0) << vltr.Err();
    EXPECT_NE(work.Read("App.ini").find("Windowed = 1\n"), std::string::npos);
    EXPECT_TRUE(NoLeaks(vltr.Err())) << vltr.Err();
}

TEST(VltrCli, BadOptionsPrintTheUsage)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--renderer", "vulkan"}, {"--frames", "0"},       {"--frames"},
        {"--background", "33GG00"}, {"--data", "/no/such/folder"}, {"--screenshot"},
    };
    for (const auto& args : cases) {
        fakes::ScopedWorkFolder work;
        fakes::VltrProcess vltr(args, work.Path());
        EXPECT_EQ(vltr.Wait(), 2) << args[0];
        EXPECT_NE(vltr.Err().find("usage: vltr"), std::string::npos) << args[0];
        EXPECT_FALSE(std::filesystem::exists(work.Path() / "App.ini")) << args[0];
    }
}

}  // namespace
