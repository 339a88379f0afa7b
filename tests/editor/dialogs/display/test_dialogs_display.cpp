// plotforge on the wx back end under an X server of the test's own, on the
// shipped sample saved as a scenario file: Cultural Attitudes' overview
// opened with "List" as a window of its own, closed and opened again, and
// an objective typed by a person, added and saved with Ctrl+S.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "PlotforgeDisplayRun.h"
#include "XClient.h"
#include "XvfbServer.h"
#include "editor/shell/PlotforgeDoc.h"
#include "game/model/Character.h"
#include "game/model/GameData.h"
#include "game/model/Phase.h"
#include "platform/mfc/MfcDriver.h"

namespace {

namespace fs = std::filesystem;
using namespace plotforge_display;

// The visible windows whose title is exactly `title`.
std::vector<unsigned long> WindowsNamed(const std::string& title)
{
    std::vector<unsigned long> ids;
    std::istringstream lines(xclient::Shell("xdotool search --onlyvisible --name '^" + title + "$'"));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            ids.push_back(std::strtoul(line.c_str(), nullptr, 10));
    return ids;
}

// True when the window hangs straight from the screen's root, not inside
// another window of the program.
bool OnTheRoot(unsigned long window)
{
    const std::string info = xclient::Shell("xwininfo -children -id " + std::to_string(window));
    const size_t parent = info.find("Parent window id:");
    return parent != std::string::npos && info.find("(the root window)", parent) < info.find('\n', parent);
}

// The window's place on the screen, from xdotool's "Position: x,y".
bool ScreenPlace(unsigned long window, int* x, int* y)
{
    const std::string info = xclient::Shell("xdotool getwindowgeometry " + std::to_string(window));
    const size_t at = info.find("Position: ");
    return at != std::string::npos && std::sscanf(info.c_str() + at, "Position: %d,%d", x, y) == 2;
}

}  // namespace

TEST(DialogsDisplay, ListOpensTheOverviewAsAWindowOfItsOwnBesideCulturalAttitudes)
{
    if (!xclient::OnPath("Xvfb") || !xclient::OnPath("xdotool") || !xclient::OnPath("xwininfo"))
        GTEST_SKIP() << "no Xvfb, xdotool or xwininfo";
    EditorOnSample run("/tmp/plotforge-dialogs-display-attitudes");
    const std::string started = run.Start();
    ASSERT_EQ(started, "");

    // Cultural Attitudes lies at (393, 99) of the form.
    run.ClickFormButton(393, 99);
    const std::string dialogId =
        FirstLine(xclient::Shell("xdotool search --sync --onlyvisible --name '^Cultural Attitudes$'"));
    ASSERT_FALSE(dialogId.empty()) << "no Cultural Attitudes dialog";
    const unsigned long dialog = std::strtoul(dialogId.c_str(), nullptr, 10);
    Pause(800);
    ASSERT_EQ(WindowsNamed("Cultural Attitudes").size(), 1u);

    // "List" at (835, 120) of the dialog, 75 x 23; twice still one overview.
    for (int press = 0; press < 2; ++press)
        Click(dialog, 835 + 37, 120 + 11);
    Pause(800);
    std::vector<unsigned long> both = WindowsNamed("Cultural Attitudes");
    ASSERT_EQ(both.size(), 2u) << "the overview is not a window of its own";
    const unsigned long overview = both[0] == dialog ? both[1] : both[0];
    EXPECT_TRUE(OnTheRoot(overview));
    EXPECT_TRUE(OnTheRoot(dialog));
    // Beside its owner: against the dialog's right edge, level with its top.
    int dialogX = 0, dialogY = 0, overviewX = 0, overviewY = 0, dialogWidth = 0, dialogHeight = 0;
    ASSERT_TRUE(ScreenPlace(dialog, &dialogX, &dialogY));
    ASSERT_TRUE(ScreenPlace(overview, &overviewX, &overviewY));
    ASSERT_TRUE(xclient::WindowSize(run.display, dialog, &dialogWidth, &dialogHeight));
    EXPECT_EQ(overviewX, dialogX + dialogWidth);
    EXPECT_EQ(overviewY, dialogY);
    int width = 0, height = 0;
    ASSERT_TRUE(xclient::WindowSize(run.display, overview, &width, &height));
    EXPECT_EQ(width, 288);
    EXPECT_EQ(height, 339);
    // Its grid's white cells drawn in its own window.
    EXPECT_GT(xclient::CountPixelsNot(run.display, overview, 0, 0, width, height, 0xFFFFFF), 0);
    EXPECT_LT(xclient::CountPixelsNot(run.display, overview, 0, 0, width, height, 0xFFFFFF), long(width) * height);

    // Close (at the right of the bottom row) takes the overview away alone;
    // "List" brings one back.
    Click(overview, width / 2 + 10 + 37, height - 23 - 7 + 11);
    Pause(800);
    both = WindowsNamed("Cultural Attitudes");
    ASSERT_EQ(both.size(), 1u) << "Close left the overview";
    EXPECT_EQ(both[0], dialog);
    Click(dialog, 835 + 37, 120 + 11);
    Pause(800);
    EXPECT_EQ(WindowsNamed("Cultural Attitudes").size(), 2u);

    // Cancel (at (835, 534), clear of the overview) with the overview open
    // takes both away; the editor lives on and ends on its close request.
    Click(dialog, 835 + 37, 534 + 11);
    Pause(1000);
    EXPECT_TRUE(WindowsNamed("Cultural Attitudes").empty());
    EXPECT_FALSE(run.editor.WaitEnd(200)) << "the editor ended";
    xclient::SendDeleteWindow(run.display, run.window);
    ASSERT_TRUE(run.editor.WaitEnd(5000));
    // A clean end: no overview freed twice, no message to a gone owner.
    EXPECT_TRUE(WIFEXITED(run.editor.status) && WEXITSTATUS(run.editor.status) == 0) << run.editor.status;
}

TEST(DialogsDisplay, AnObjectiveTypedAndAddedIsListedAndSaved)
{
    if (!xclient::OnPath("Xvfb") || !xclient::OnPath("xdotool"))
        GTEST_SKIP() << "no Xvfb or xdotool";
    EditorOnSample run("/tmp/plotforge-dialogs-display-objectives");
    const std::string started = run.Start();
    ASSERT_EQ(started, "");

    // Objectives lies at (393, 281) of the form.
    run.ClickFormButton(393, 281);
    const std::string dialogId = FirstLine(xclient::Shell("xdotool search --sync --onlyvisible --name '^Objectives$'"));
    ASSERT_FALSE(dialogId.empty()) << "no Objectives dialog";
    const unsigned long dialog = std::strtoul(dialogId.c_str(), nullptr, 10);
    Pause(800);

    // The new description box at (10, 43), 240 x 19; keys go to the focus as
    // a person's do. Add at (258, 42), 52 x 22.
    const std::string typed = "Hold the Harbour Strike";
    Click(dialog, 10 + 100, 43 + 9);
    xclient::Shell("xdotool type --delay 20 '" + typed + "'");
    Pause(300);
    // The list at (10, 92), 300 x 390: one more line drawn, and selected.
    const long before = xclient::CountPixelsNot(run.display, dialog, 10, 92, 300, 390, 0xFFFFFF);
    Click(dialog, 258 + 26, 42 + 11);
    Pause(500);
    const long after = xclient::CountPixelsNot(run.display, dialog, 10, 92, 300, 390, 0xFFFFFF);
    ASSERT_GE(before, 0);
    EXPECT_GT(after, before + 200) << "the added objective is not listed";
    // OK at (820, 567), 75 x 22; then Ctrl+S on the form.
    Click(dialog, 820 + 37, 567 + 11);
    Pause(800);
    EXPECT_TRUE(WindowsNamed("Objectives").empty()) << "OK left the dialog";
    Click(run.window, run.formX + 60, run.formY + 33);
    xclient::Shell("xdotool key ctrl+s");
    Pause(1500);
    xclient::SendDeleteWindow(run.display, run.window);
    run.editor.WaitEnd(5000);
    run.editor.Stop();

    mfc::ScopedUi ui;
    CPlotforgeDoc again;
    again.m_strGameDir = (run.base / "vltr").string() + "/";
    ASSERT_TRUE(again.OnOpenDocument(run.scenario.c_str()));
    int found = 0;
    for (const Objective* o : again.Model().Objectives)
        if (o && o->DescriptionText == typed)
            ++found;
    EXPECT_EQ(found, 1) << "the typed objective was not listed";
}

TEST(DialogsDisplay, ACharacterTypedAndAddedIsListedAndEnterEndsWithOk)
{
    if (!xclient::OnPath("Xvfb") || !xclient::OnPath("xdotool"))
        GTEST_SKIP() << "no Xvfb or xdotool";
    EditorOnSample run("/tmp/plotforge-dialogs-display-characters");
    const std::string started = run.Start();
    ASSERT_EQ(started, "");

    // Characters lies at (393, 251) of the form.
    run.ClickFormButton(393, 251);
    const std::string dialogId = FirstLine(xclient::Shell("xdotool search --sync --onlyvisible --name '^Characters$'"));
    ASSERT_FALSE(dialogId.empty()) << "no Characters dialog";
    const unsigned long dialog = std::strtoul(dialogId.c_str(), nullptr, 10);
    Pause(1000);

    // The name box 1380 at (9, 58), 210 x 19; Add at (225, 56), 69 x 22; the
    // list at (9, 110), 285 x 292.
    const std::string typed = "Tomas Verrin";
    Click(dialog, 9 + 100, 58 + 9);
    xclient::Shell("xdotool type --delay 20 '" + typed + "'");
    Pause(300);
    const long before = xclient::CountPixelsNot(run.display, dialog, 9, 110, 285, 292, 0xFFFFFF);
    Click(dialog, 225 + 34, 56 + 11);
    Pause(600);
    const long after = xclient::CountPixelsNot(run.display, dialog, 9, 110, 285, 292, 0xFFFFFF);
    ASSERT_GE(before, 0);
    EXPECT_NE(after, before) << "the added character is not listed";
    // Enter in the emptied name box is the default button's: OK.
    Click(dialog, 9 + 100, 58 + 9);
    xclient::Shell("xdotool key Return");
    Pause(800);
    EXPECT_TRUE(WindowsNamed("Characters").empty()) << "Enter left the dialog";
    Click(run.window, run.formX + 60, run.formY + 33);
    xclient::Shell("xdotool key ctrl+s");
    Pause(1500);
    xclient::SendDeleteWindow(run.display, run.window);
    run.editor.WaitEnd(5000);
    run.editor.Stop();

    mfc::ScopedUi ui;
    CPlotforgeDoc again;
    again.m_strGameDir = (run.base / "vltr").string() + "/";
    ASSERT_TRUE(again.OnOpenDocument(run.scenario.c_str()));
    int found = 0;
    for (const Character* c : again.Model().Characters)
        if (c && c->Name == typed)
            ++found;
    EXPECT_EQ(found, 1) << "the typed character was not stored";
}
