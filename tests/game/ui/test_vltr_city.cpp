// vltr --show-city run headless: the sample city drawn through OpenGL off
// screen matches its golden image, with a roof and a road checked by colour;
// the recording renderer runs it too, finding the scenario's pictures; both
// leave no engine object behind; a scenario that cannot be shown ends the
// program with a reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/TestPaths.h"
#include "tests/platform/GoldenImage.h"
#include "FakeApplication.h"
#include "UiTestSupport.h"
#include "VltrProcess.h"
#include "platform/d3d9/PngFile.h"

namespace {

using fakes::NoLeaks;

std::string SampleData() { return std::string(VLTR_SOURCE_DIR) + "/data"; }

// A copy of the sample data without its crowd tables in the folder: the
// crowd walks as time passes, so a picture of it differs from run to run.
// (Copied, not linked: the game keeps its files inside the data folder.)
std::string SampleDataWithoutCrowds(const std::filesystem::path& folder)
{
    const std::filesystem::path data = folder / "data";
    std::filesystem::create_directory(data);
    for (const auto& entry : std::filesystem::directory_iterator(SampleData())) {
        const std::string name = entry.path().filename().string();
        if (name == "Characters" || name == "Vehicles" || name == "Animations")
            continue;
        std::filesystem::copy(entry.path(), data / name, std::filesystem::copy_options::recursive);
    }
    return data.string();
}

TEST(VltrCity, SampleCityMatchesItsGolden)
{
    fakes::ScopedWorkFolder work;
    fakes::VltrProcess vltr({"--headless", "-win", "--data", SampleDataWithoutCrowds(work.Path()), "--show-city",
                             "Sample", "--frames", "40",
                             "--screenshot", "city.png"},
                            work.Path(), {"LP_NUM_THREADS=0"});
    ASSERT_EQ(vltr.Wait(), 0) << vltr.Err();
    EXPECT_TRUE(NoLeaks(vltr.Err())) << vltr.Err();
    platform::d3d9::RgbaImage image;
    ASSERT_TRUE(platform::d3d9::ReadPng((work.Path() / "city.png").string(), &image));
    ASSERT_EQ(image.width, 800u);
    ASSERT_EQ(image.height, 600u);
    EXPECT_TRUE(fakes::MatchesGolden("city_sample", image));
    // The hall's blue roof and the road in front of it.
    EXPECT_TRUE(ui_test::PixelNear(image, 650, 130, 91, 118, 170));
    EXPECT_TRUE(ui_test::PixelNear(image, 100, 180, 55, 54, 57));
}

TEST(VltrCity, RecordingRendererShowsTheCityToo)
{
    fakes::ScopedWorkFolder work;
    fakes::VltrProcess vltr(
        {"--headless", "-win", "--renderer", "recording", "--data", SampleData(), "--show-city", "Sample", "--frames", "40"},
        work.Path());
    EXPECT_EQ(vltr.Wait(), 0) << vltr.Err();
    EXPECT_TRUE(NoLeaks(vltr.Err())) << vltr.Err();
    // The scenario's pictures are found in its own folder, as in a game.
    EXPECT_EQ(vltr.Err().find("Can't load texture"), std::string::npos) << vltr.Err();
}

TEST(VltrCity, AScenarioThatCannotBeShownEndsWithItsReason)
{
    struct Case {
        const char* scenario;
        const char* reason;
    };
    const Case cases[] = {
        {"Nowhere", "--show-city Nowhere: no such scenario"},
        {"../Sample", "--show-city ../Sample: not a scenario name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        fakes::ScopedWorkFolder work;
        fakes::VltrProcess vltr({"--headless", "-win", "--renderer", "recording", "--data", SampleData(),
                                 "--show-city", c.scenario, "--frames", "5"},
                                work.Path());
        EXPECT_NE(vltr.Wait(), 0) << vltr.Err();
        EXPECT_NE(vltr.Err().find(c.reason), std::string::npos) << vltr.Err();
    }
}

// A city that cannot be shown is named with its layout and why: a layout
// that does not read is refused as the game refuses it, a missing one said
// to be missing.
TEST(VltrCity, ACityWithoutItsLayoutIsNamedWithWhy)
{
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> change;
        const char* reason;
    };
    const Case cases[] = {
        {"layout cut to half",
         [](const std::filesystem::path& layout) {
             const std::uintmax_t size = std::filesystem::file_size(layout);
             std::filesystem::resize_file(layout, size / 2);
         },
         "the scenario Sample cannot start: the city \"Vellamar\": its layout Vellamar.lay is not a city layout, or "
         "a damaged one"},
        {"layout missing", [](const std::filesystem::path& layout) { std::filesystem::remove(layout); },
         "the scenario Sample has no city that loads: the city \"Vellamar\": its layout "
         "Scenarios/Sample/Vellamar.lay is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::ScopedWorkFolder work;
        const std::string data = SampleDataWithoutCrowds(work.Path());
        c.change(std::filesystem::path(data) / "Scenarios" / "Sample" / "Vellamar.lay");
        fakes::VltrProcess vltr({"--headless", "-win", "--renderer", "recording", "--data", data, "--show-city",
                                 "Sample", "--frames", "5"},
                                work.Path());
        EXPECT_NE(vltr.Wait(), 0) << vltr.Err();
        EXPECT_NE(vltr.Err().find(c.reason), std::string::npos) << vltr.Err();
    }
}

}  // namespace
