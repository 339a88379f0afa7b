// plotforge on the wx back end under an X server of the test's own, on the
// shipped sample saved as a scenario file: the Policies sheet's Status Quo
// page against a golden image with its gauges' exact colours, and a policy
// switched off by a person and saved with Ctrl+S.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "PlotforgeDisplayRun.h"
#include "XClient.h"
#include "XvfbServer.h"
#include "editor/shell/PlotforgeDoc.h"
#include "game/model/GameData.h"
#include "platform/mfc/MfcDriver.h"
#include "tests/platform/GoldenImage.h"

namespace {

namespace fs = std::filesystem;
using namespace plotforge_display;

const fs::path kPoliciesBase = "/tmp/plotforge-policies-display";

}  // namespace

TEST(PoliciesDisplay, TheStatusQuoPageAndAPolicySwitchedOffAndSaved)
{
    if (!xclient::OnPath("Xvfb") || !xclient::OnPath("xdotool"))
        GTEST_SKIP() << "no Xvfb or xdotool";
    EditorOnSample run(kPoliciesBase);
    ASSERT_EQ(run.Start(), "");
    const std::string& display = run.display;
    const unsigned long window = run.window;

    // The Policies button lies at (393, 135) of the form.
    run.ClickFormButton(393, 135);
    const std::string sheetId = FirstLine(xclient::Shell("xdotool search --sync --onlyvisible --name '^Policies$'"));
    ASSERT_FALSE(sheetId.empty()) << "no Policies sheet";
    const unsigned long sheet = std::strtoul(sheetId.c_str(), nullptr, 10);
    Pause(800);
    // The Status Quo tab (the third tab at (318, 18) of the sheet).
    Click(sheet, 318, 18);
    Pause(800);
    Grab quo;
    ASSERT_TRUE(quo.Take(display, sheet));
    EXPECT_TRUE(fakes::MatchesGolden("plotforge_status_quo", ToImage(quo.rgb, quo.width, quo.height)));
    // Every gauge's five bands in their exact colours.
    for (uint32_t band : {0xFF0000u, 0xFF8000u, 0xFFFF80u, 0x48FF48u, 0x00B400u})
        EXPECT_GT(quo.Count(band), 5 * 300) << std::hex << band;

    // Active Policies: "Trade" cleared, OK, then Ctrl+S on the form.
    Click(sheet, 68, 18);
    Pause(500);
    Click(sheet, 231, 185);
    Click(sheet, 771, 517);
    Pause(800);
    Click(window, run.formX + 60, run.formY + 33);
    xclient::Shell("xdotool key ctrl+s");
    Pause(1500);
    xclient::SendDeleteWindow(display, window);
    run.editor.WaitEnd(5000);
    run.editor.Stop();

    mfc::ScopedUi ui;
    CPlotforgeDoc again;
    again.m_strGameDir = (kPoliciesBase / "vltr").string() + "/";
    ASSERT_TRUE(again.OnOpenDocument(run.scenario.c_str()));
    ASSERT_GT(again.Model().PolicyIncluded.size(), 7u);
    EXPECT_EQ(again.Model().PolicyIncluded[7], 0);
    EXPECT_NE(again.Model().PolicyIncluded[6], 0);
}
