// plotforge on the wx back end under an X server of the test's own, on the
// shipped sample saved as a scenario file: the Policies sheet's Status Quo
// page against a golden image with its gauges' exact colours, and a policy
// switched off by a person and saved with Ctrl+S.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "PlotforgeDisplayRun.h"
#include "XClient.h"
#include "XvfbServer.h"
#include "editor/shell/PlotforgeDoc.h"
#include "game/model/GameData.h"
#include "platform/mfc/MfcDriver.h"
#include "tests/platform/GoldenImage.h"

namespace {

using namespace plotforge_display;

}  // namespace

TEST(PoliciesDisplay, TheStatusQuoPageAndAPolicySwitchedOffAndSaved)
{
    if (!xclient::OnPath("Xvfb") || !xclient::OnPath("xdotool"))
        GTEST_SKIP() << "no Xvfb or xdotool";
    EditorOnSample run("policies");
    ASSERT_EQ(run.Start(), "");
    const std::string& display = run.display;

    // The Policies button lies at (393, 135) of the form; the sheet opens on
    // Active Policies, with no gauge.
    run.ClickFormButton(393, 135);
    const unsigned long sheet = run.WaitForDialog("Policies");
    ASSERT_NE(sheet, 0u) << "no Policies sheet";
    // The Status Quo tab (the third tab at (318, 18) of the sheet): the
    // grab waits for every gauge's five bands in their exact colours.
    const uint32_t bands[] = {0xFF0000u, 0xFF8000u, 0xFFFF80u, 0x48FF48u, 0x00B400u};
    auto gauges = [&](const Grab& g) {
        for (uint32_t band : bands)
            if (g.Count(band) <= 5 * 300)
                return false;
        return true;
    };
    Click(sheet, 318, 18);
    Grab quo;
    EXPECT_TRUE(quo.WaitSteady(display, sheet, gauges)) << "the Status Quo page's gauges never showed";
    EXPECT_TRUE(fakes::MatchesGolden("plotforge_status_quo", ToImage(quo.rgb, quo.width, quo.height)));
    for (uint32_t band : bands)
        EXPECT_GT(quo.Count(band), 5 * 300) << std::hex << band;
    // Beside and below the inner tabs the page's white alone: no panel of
    // another grey behind them.
    for (const auto& [x, y] : {std::pair{820, 100}, std::pair{820, 460}, std::pair{400, 480}})
        EXPECT_EQ(quo.rgb[size_t(y) * size_t(quo.width) + size_t(x)], 0xFFFFFFu) << x << ", " << y;

    // Active Policies again (the gauges gone), "Trade" cleared, OK, then
    // Ctrl+S on the form.
    Click(sheet, 68, 18);
    Grab back;
    ASSERT_TRUE(back.WaitSteady(display, sheet, [&](const Grab& g) { return g.Count(bands[0]) == 0; }))
        << "Active Policies never came back";
    Click(sheet, 231, 185);
    Grab cleared;
    ASSERT_TRUE(cleared.WaitSteady(display, sheet, [&](const Grab& g) { return g.rgb != back.rgb; }))
        << "the click on Trade changed nothing";
    Click(sheet, back.width - 134, back.height - 19);  // OK, in the row at the sheet's foot
    ASSERT_TRUE(run.WaitGone("Policies")) << "OK left the sheet";
    ASSERT_TRUE(run.SaveWithCtrlS()) << "Ctrl+S wrote nothing";
    EXPECT_TRUE(run.Close()) << "the editor did not end on its close request";
    run.editor.Stop();

    mfc::ScopedUi ui;
    CPlotforgeDoc again;
    again.m_strGameDir = (run.base / "vltr").string() + "/";
    ASSERT_TRUE(again.OnOpenDocument(run.scenario.c_str()));
    ASSERT_GT(again.Model().PolicyIncluded.size(), 7u);
    EXPECT_EQ(again.Model().PolicyIncluded[7], 0);
    EXPECT_NE(again.Model().PolicyIncluded[6], 0);
}
