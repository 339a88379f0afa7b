// plotforge on the wx back end under an X server of the test's own, on the
// shipped sample saved as a scenario file, worked by a person's keys: Return
// keeps the name being typed in Cultural Attitudes, and Tab leaves the
// Tactics grid for the dialog's buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PlotforgeDisplayRun.h"
#include "XClient.h"
#include "XvfbServer.h"
#include "editor/shell/PlotforgeDoc.h"
#include "game/model/GameData.h"
#include "platform/mfc/MfcDriver.h"

using namespace plotforge_display;

// Cultural Attitudes keeps a name typed into its box when Return closes the
// dialog, as a click on OK does, though the box never lost the keys.
TEST(DialogsDisplay, ReturnKeepsTheNameBeingTyped)
{
    if (!xclient::OnPath("Xvfb") || !xclient::OnPath("xdotool"))
        GTEST_SKIP() << "no Xvfb or xdotool";
    EditorOnSample run("dialogs-return-name");
    ASSERT_EQ(run.Start(), "");
    run.ClickFormButton(393, 99);
    const unsigned long dialog = run.WaitForDialog("Cultural Attitudes");
    ASSERT_NE(dialog, 0u) << "no Cultural Attitudes dialog";
    // Ethnicity 6's box at (695, 85), 132 x 19, holds "Borderer".
    xclient::Area box{695, 85, 132, 19, {}};
    ASSERT_TRUE(xclient::WaitForSteadyArea(run.display, dialog, &box));
    Click(dialog, 760, 94);
    Key("End");
    Type("s");
    xclient::Area typed = box;
    ASSERT_TRUE(xclient::WaitForChange(run.display, dialog, box, &typed, EditorOnSample::kStartMs))
        << "the box never showed the letter typed";
    ASSERT_TRUE(xclient::WaitForSteadyArea(run.display, dialog, &typed));
    Key("Return");
    ASSERT_TRUE(run.WaitGone("Cultural Attitudes")) << "Return left the dialog";
    ASSERT_TRUE(run.SaveWithCtrlS()) << "Ctrl+S wrote nothing";
    EXPECT_TRUE(run.Close()) << "the editor did not end on its close request";
    run.editor.Stop();

    mfc::ScopedUi ui;
    CPlotforgeDoc saved;
    saved.m_strGameDir = (run.base / "vltr").string() + "/";
    ASSERT_TRUE(saved.OnOpenDocument(run.scenario.c_str()));
    const std::vector<std::string>& names = saved.Model().CulturalAttitudeNames;
    EXPECT_NE(std::find(names.begin(), names.end(), "Borderers"), names.end()) << "the typed name was not kept";
    EXPECT_EQ(std::find(names.begin(), names.end(), "Borderer"), names.end());
}

// Tab leaves the Tactics grid for its buttons: from a cell of the grid's
// first column, Tab crosses the row and then goes on to OK, which the space
// bar presses (in the grid it would tick the row's tactic).
TEST(DialogsDisplay, TabLeavesTheTacticsGrid)
{
    if (!xclient::OnPath("Xvfb") || !xclient::OnPath("xdotool"))
        GTEST_SKIP() << "no Xvfb or xdotool";
    EditorOnSample run("dialogs-tactics-tab");
    ASSERT_EQ(run.Start(), "");
    run.ClickFormButton(393, 164);
    const unsigned long dialog = run.WaitForDialog("Tactics");
    ASSERT_NE(dialog, 0u) << "no Tactics dialog";
    // A tactic's name in the grid's second row, under its labels.
    Click(dialog, 60, 40);
    Grab clicked;
    ASSERT_TRUE(clicked.WaitSteady(run.display, dialog));
    Key("Tab Tab");
    Key("space");
    EXPECT_TRUE(run.WaitGone("Tactics")) << "the keys stayed in the grid";
    EXPECT_TRUE(run.Close()) << "the editor did not end on its close request";
    run.editor.Stop();
}
