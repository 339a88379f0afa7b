// plotforge on the wx back end under an X server of the test's own, on the
// shipped sample saved as a scenario file: in Demographics a neighbourhood
// is clicked and a percentage past the top typed into its box by a person.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PlotforgeDisplayRun.h"
#include "XClient.h"
#include "XvfbServer.h"
#include "tests/platform/GoldenImage.h"

namespace {

namespace fs = std::filesystem;
using namespace plotforge_display;

const fs::path kPlacesBase = "/tmp/plotforge-places-display";

}  // namespace

TEST(PlacesDisplay, APercentPastTheTopTypedIntoDemographicsShowsOneHundred)
{
    if (!xclient::OnPath("Xvfb") || !xclient::OnPath("xdotool"))
        GTEST_SKIP() << "no Xvfb or xdotool";
    const int lock = open("/tmp/plotforge-places-display.lock", O_CREAT | O_RDWR, 0666);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    struct Unlock {
        int fd;
        ~Unlock() { close(fd); }
    } unlock{lock};
    std::string scenario;
    ASSERT_TRUE(MakeSavedSample(kPlacesBase, &scenario));
    const std::string fonts = WriteFontConfig(kPlacesBase);
    xclient::Xvfb server;
    ASSERT_TRUE(server.Start("1280x1024x24"));
    const std::string display = server.Display();
    setenv("DISPLAY", display.c_str(), 1);

    Editor editor;
    ASSERT_TRUE(editor.Start(kPlacesBase, display, fonts, scenario));
    const std::string found = FirstLine(xclient::Shell("xdotool search --sync --onlyvisible --name 'Sample.scn'"));
    ASSERT_FALSE(found.empty()) << "no editor window";
    const unsigned long window = std::strtoul(found.c_str(), nullptr, 10);
    Pause(1500);

    // The form's corner from the inflation gauge's red band; the
    // Demographics button lies at (393, 41).
    Grab form;
    ASSERT_TRUE(form.Take(display, window));
    int redX = 0, redY = 0;
    ASSERT_TRUE(form.Find(0xFF0000, &redX, &redY, true));
    const int formX = redX - 48, formY = redY + 1 - 562;
    Click(window, formX + 393 + 75, formY + 41 + 11);
    const std::string dialogId =
        FirstLine(xclient::Shell("xdotool search --sync --onlyvisible --name '^Demographics$'"));
    ASSERT_FALSE(dialogId.empty()) << "no Demographics dialog";
    const unsigned long dialog = std::strtoul(dialogId.c_str(), nullptr, 10);
    Pause(800);

    // The tree opens expanded; NBHD_HARBOURSIDE under Vellamar is its sixth
    // row. The percent box lies at (870, 29), 60 by 19.
    Click(dialog, 150, 157);
    Pause(500);
    Click(dialog, 900, 38);
    xclient::Shell("xdotool key ctrl+a");
    xclient::Shell("xdotool type --delay 120 150");
    Pause(800);
    Grab typed;
    ASSERT_TRUE(typed.Take(display, dialog));
    ASSERT_GE(typed.width, 932);
    ASSERT_GE(typed.height, 50);
    // The box alone: one digit's change is a large share of it.
    const int boxX = 870, boxY = 29, boxW = 62, boxH = 20;
    std::vector<uint32_t> box;
    for (int y = boxY; y < boxY + boxH; ++y)
        for (int x = boxX; x < boxX + boxW; ++x)
            box.push_back(typed.rgb[size_t(y) * size_t(typed.width) + size_t(x)]);
    EXPECT_TRUE(fakes::MatchesGolden("plotforge_demographics_percent", ToImage(box, boxW, boxH)));
    // Dark text on the box's light face.
    long dark = 0;
    for (uint32_t p : box)
        dark += ((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
    EXPECT_GT(dark, 10);
    EXPECT_GT(box[size_t(boxW) * 2 + 10] & 0xFF, 0xE0u);

    xclient::SendDeleteWindow(display, window);
    editor.WaitEnd(5000);
    editor.Stop();
}
