// plotforge on the wx back end under an X server of the test's own, on the
// shipped sample saved as a scenario file: Cultural Attitudes' overview
// opened with "List" as a window of its own, closed and opened again, an
// objective typed by a person, added and saved with Ctrl+S, and a character
// renamed and saved; in a new scenario Escape and Return end the dialogs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PlotforgeDisplayRun.h"
#include "XClient.h"
#include "XvfbServer.h"
#include "tests/editor/RenamedBytes.h"
#include "editor/shell/PlotforgeDoc.h"
#include "game/model/Character.h"
#include "game/model/GameData.h"
#include "game/model/Phase.h"
#include "platform/mfc/MfcDriver.h"

namespace {

namespace fs = std::filesystem;
using namespace plotforge_display;

// The visible windows whose title is exactly `title`.
std::vector<unsigned long> WindowsNamed(const EditorOnSample& run, const std::string& title)
{
    return xclient::VisibleWindows(run.display, "^" + title + "$");
}

// Waits until exactly `count` visible windows are titled `title`.
bool WaitForWindows(const EditorOnSample& run, const std::string& title, size_t count)
{
    return xclient::WaitForWindowCount(run.display, "^" + title + "$", count, EditorOnSample::kStartMs);
}

// True when the window hangs straight from the screen's root, not inside
// another window of the program.
bool OnTheRoot(unsigned long window)
{
    const std::string info = xclient::Shell("xwininfo -children -id " + std::to_string(window));
    const size_t parent = info.find("Parent window id:");
    return parent != std::string::npos && info.find("(the root window)", parent) < info.find('\n', parent);
}

}  // namespace

TEST(DialogsDisplay, ListOpensTheOverviewAsAWindowOfItsOwnBesideCulturalAttitudes)
{
    if (!xclient::OnPath("Xvfb") || !xclient::OnPath("xdotool") || !xclient::OnPath("xwininfo"))
        GTEST_SKIP() << "no Xvfb, xdotool or xwininfo";
    EditorOnSample run("dialogs-attitudes");
    const std::string started = run.Start();
    ASSERT_EQ(started, "");

    // Cultural Attitudes lies at (393, 99) of the form.
    run.ClickFormButton(393, 99);
    const unsigned long dialog = run.WaitForDialog("Cultural Attitudes");
    ASSERT_NE(dialog, 0u) << "no Cultural Attitudes dialog";
    ASSERT_EQ(WindowsNamed(run, "Cultural Attitudes").size(), 1u);

    // "List" at (835, 120) of the dialog, 75 x 23; twice still one overview,
    // counted once the dialog has answered both presses and is done drawing.
    for (int press = 0; press < 2; ++press)
        Click(dialog, 835 + 37, 120 + 11);
    ASSERT_TRUE(WaitForWindows(run, "Cultural Attitudes", 2)) << "the overview is not a window of its own";
    Grab settled;
    EXPECT_TRUE(settled.WaitSteady(run.display, dialog));
    std::vector<unsigned long> both = WindowsNamed(run, "Cultural Attitudes");
    ASSERT_EQ(both.size(), 2u) << "a second press opened a second overview";
    const unsigned long overview = both[0] == dialog ? both[1] : both[0];
    Grab overviewShown;
    EXPECT_TRUE(overviewShown.WaitSteady(run.display, overview));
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
    // Its grid's white cells drawn in its own window (the grab taken once
    // it was done drawing).
    EXPECT_GT(overviewShown.Count(0xFFFFFF), 0);
    EXPECT_LT(overviewShown.Count(0xFFFFFF), long(width) * height);

    // Close (at the right of the bottom row) takes the overview away alone;
    // "List" brings one back.
    Click(overview, width / 2 + 10 + 37, height - 23 - 7 + 11);
    ASSERT_TRUE(WaitForWindows(run, "Cultural Attitudes", 1)) << "Close left the overview";
    both = WindowsNamed(run, "Cultural Attitudes");
    ASSERT_EQ(both.size(), 1u);
    EXPECT_EQ(both[0], dialog);
    Click(dialog, 835 + 37, 120 + 11);
    EXPECT_TRUE(WaitForWindows(run, "Cultural Attitudes", 2)) << "List brought no overview back";

    // Cancel (at (835, 534), clear of the overview) with the overview open
    // takes both away; the editor lives on and ends on its close request.
    Click(dialog, 835 + 37, 534 + 11);
    EXPECT_TRUE(WaitForWindows(run, "Cultural Attitudes", 0)) << "Cancel left a window";
    EXPECT_FALSE(run.editor.WaitEnd(200)) << "the editor ended";
    ASSERT_TRUE(run.Close());
    // A clean end: no overview freed twice, no message to a gone owner.
    EXPECT_TRUE(WIFEXITED(run.editor.status) && WEXITSTATUS(run.editor.status) == 0) << run.editor.status;
}

TEST(DialogsDisplay, AnObjectiveTypedAndAddedIsListedAndSaved)
{
    if (!xclient::OnPath("Xvfb") || !xclient::OnPath("xdotool"))
        GTEST_SKIP() << "no Xvfb or xdotool";
    EditorOnSample run("dialogs-objectives");
    const std::string started = run.Start();
    ASSERT_EQ(started, "");

    // Objectives lies at (393, 281) of the form.
    run.ClickFormButton(393, 281);
    const unsigned long dialog = run.WaitForDialog("Objectives");
    ASSERT_NE(dialog, 0u) << "no Objectives dialog";

    // The new description box at (10, 43), 240 x 19; keys go to the focus as
    // a person's do. Add at (258, 42), 52 x 22.
    const std::string typed = "Hold the Harbour Strike";
    Click(dialog, 10 + 100, 43 + 9);
    Type(typed);
    // The list at (10, 92), 300 x 390: one more line drawn, and selected.
    // (The keys reach the box before the click on Add: the server keeps
    // their order.)
    xclient::Area list{10, 92, 300, 390, {}};
    ASSERT_TRUE(xclient::WaitForSteadyArea(run.display, dialog, &list));
    const long before = long(list.rgb.size()) - list.Count(0xFFFFFF);
    Click(dialog, 258 + 26, 42 + 11);
    long after = before;
    EXPECT_TRUE(xclient::WaitFor([&] {
        after = xclient::CountPixelsNot(run.display, dialog, 10, 92, 300, 390, 0xFFFFFF);
        return after > before + 200;
    })) << "the added objective is not listed: " << before << " then " << after;
    // OK at (820, 567), 75 x 22; then Ctrl+S on the form.
    Click(dialog, 820 + 37, 567 + 11);
    ASSERT_TRUE(run.WaitGone("Objectives")) << "OK left the dialog";
    ASSERT_TRUE(run.SaveWithCtrlS()) << "Ctrl+S wrote nothing";
    EXPECT_TRUE(run.Close()) << "the editor did not end on its close request";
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
    EditorOnSample run("dialogs-characters");
    const std::string started = run.Start();
    ASSERT_EQ(started, "");

    // Characters lies at (393, 251) of the form.
    run.ClickFormButton(393, 251);
    const unsigned long dialog = run.WaitForDialog("Characters");
    ASSERT_NE(dialog, 0u) << "no Characters dialog";

    // The name box 1380 at (9, 58), 210 x 19; Add at (225, 56), 69 x 22; the
    // list at (9, 110), 285 x 292.
    const std::string typed = "Tomas Verrin";
    Click(dialog, 9 + 100, 58 + 9);
    Type(typed);
    xclient::Area list{9, 110, 285, 292, {}};
    ASSERT_TRUE(xclient::WaitForSteadyArea(run.display, dialog, &list));
    const long before = long(list.rgb.size()) - list.Count(0xFFFFFF);
    Click(dialog, 225 + 34, 56 + 11);
    EXPECT_TRUE(xclient::WaitFor(
        [&] { return xclient::CountPixelsNot(run.display, dialog, 9, 110, 285, 292, 0xFFFFFF) != before; }))
        << "the added character is not listed";
    // Enter in the emptied name box is the default button's: OK.
    Click(dialog, 9 + 100, 58 + 9);
    Key("Return");
    ASSERT_TRUE(run.WaitGone("Characters")) << "Enter left the dialog";
    ASSERT_TRUE(run.SaveWithCtrlS()) << "Ctrl+S wrote nothing";
    EXPECT_TRUE(run.Close()) << "the editor did not end on its close request";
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

// A character renamed by a person (its last letter typed over) and saved:
// the file differs from the program's headless save of the same sample only
// in the bytes of that name.
TEST(DialogsDisplay, ACharacterRenamedAndSavedChangesOnlyTheNamesBytes)
{
    if (!xclient::OnPath("Xvfb") || !xclient::OnPath("xdotool"))
        GTEST_SKIP() << "no Xvfb or xdotool";
    EditorOnSample run("dialogs-rename");
    const std::string started = run.Start();
    ASSERT_EQ(started, "");
    // Started on the headless save of the sample.
    const std::string headless = xclient::ReadFile(run.scenario);
    ASSERT_FALSE(headless.empty());

    run.ClickFormButton(393, 251);
    const unsigned long dialog = run.WaitForDialog("Characters");
    ASSERT_NE(dialog, 0u) << "no Characters dialog";
    // The list at (9, 110), 285 x 292, rolled down by the wheel and a
    // character in its middle chosen; the Name box of its Description page
    // at (414, 53), 224 x 19, takes the last letter typed over; Return is OK.
    xclient::Area list{9, 110, 285, 292, {}};
    ASSERT_TRUE(xclient::WaitForSteadyArea(run.display, dialog, &list));
    const std::vector<uint32_t> atTop = list.rgb;
    xclient::Shell("xdotool mousemove --window " + std::to_string(dialog) + " 150 250 click --repeat 4 5");
    ASSERT_TRUE(xclient::WaitForSteadyArea(run.display, dialog, &list,
                                           [&](const xclient::Area& a) { return a.rgb != atTop; }))
        << "the list did not roll";
    Click(dialog, 150, 250);
    Click(dialog, 414 + 112, 53 + 9);
    ASSERT_TRUE(xclient::WaitForSteadyArea(run.display, dialog, &list));
    const std::vector<uint32_t> chosen = list.rgb;
    Key("End BackSpace");
    Type("x");
    // The list stays where it was rolled to: its first lines, far above the
    // renamed one, are as they were.
    xclient::Area renamed = list;
    ASSERT_TRUE(xclient::WaitForChange(run.display, dialog, list, &renamed, EditorOnSample::kStartMs));
    ASSERT_TRUE(xclient::WaitForSteadyArea(run.display, dialog, &renamed));
    const size_t topLines = size_t(list.width) * 40;
    EXPECT_TRUE(std::equal(chosen.begin(), chosen.begin() + long(topLines), renamed.rgb.begin()))
        << "the list moved as the name changed";
    Key("Return");
    ASSERT_TRUE(run.WaitGone("Characters")) << "Return left the dialog";
    ASSERT_TRUE(run.SaveWithCtrlS()) << "Ctrl+S wrote nothing";
    EXPECT_TRUE(run.Close()) << "the editor did not end on its close request";
    run.editor.Stop();

    // The renamed character: the one name the two files' models differ in.
    mfc::ScopedUi ui;
    const std::string before = (run.base / "headless.scn").string();
    {
        std::ofstream copy(before, std::ios::binary);
        copy << headless;
    }
    CPlotforgeDoc was, now;
    was.m_strGameDir = now.m_strGameDir = (run.base / "vltr").string() + "/";
    ASSERT_TRUE(was.OnOpenDocument(before.c_str()));
    ASSERT_TRUE(now.OnOpenDocument(run.scenario.c_str()));
    const std::vector<Character*>& a = was.Model().Characters;
    const std::vector<Character*>& b = now.Model().Characters;
    ASSERT_EQ(a.size(), b.size());
    std::string from, to;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i]->Name != b[i]->Name) {
            EXPECT_TRUE(from.empty()) << "two names changed";
            from = a[i]->Name;
            to = b[i]->Name;
        }
    ASSERT_FALSE(from.empty()) << "no name changed";
    ASSERT_EQ(to, from.substr(0, from.size() - 1) + "x");
    // Every byte that differs lies where the old name stood.
    EXPECT_EQ(renamed_bytes::ChangedBesides(headless, xclient::ReadFile(run.scenario), from, to), "");
}

// In a new, empty scenario the dialogs take the keys as they open: Escape
// and Return end Characters though its record's fields wait disabled, and
// Return with the keys in the Alliances list presses OK.
TEST(DialogsDisplay, TheKeysEndTheDialogsOfANewScenario)
{
    if (!xclient::OnPath("Xvfb") || !xclient::OnPath("xdotool"))
        GTEST_SKIP() << "no Xvfb or xdotool";
    EditorOnSample run("dialogs-new-keys");
    ASSERT_EQ(run.Start(), "");
    // Ctrl+N on the form (its title box focused by a click).
    Click(run.window, run.formX + 60, run.formY + 33);
    Key("ctrl+n");
    ASSERT_NE(xclient::WaitForWindow(run.display, "^Untitled", EditorOnSample::kStartMs), 0u) << "no new scenario";

    for (const char* key : {"Escape", "Return"}) {
        SCOPED_TRACE(key);
        // Characters lies at (393, 251) of the form.
        run.ClickFormButton(393, 251);
        ASSERT_NE(run.WaitForDialog("Characters"), 0u) << "no Characters dialog";
        Key(key);
        EXPECT_TRUE(run.WaitGone("Characters")) << key << " left the dialog open";
    }

    // Alliances at (393, 193); its list at (9, 45), 285 x 81: the second
    // alliance chosen, then Return.
    run.ClickFormButton(393, 193);
    const unsigned long alliances = run.WaitForDialog("Alliances");
    ASSERT_NE(alliances, 0u) << "no Alliances dialog";
    Click(alliances, 60, 45 + 27);
    Grab chosen;
    ASSERT_TRUE(chosen.WaitSteady(run.display, alliances));
    Key("Return");
    EXPECT_TRUE(run.WaitGone("Alliances")) << "Return in the list left the dialog open";
}
