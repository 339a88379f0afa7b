// plotforge on the wx back end under an X server of the test's own, on the
// shipped sample saved as a scenario file: Cultural Attitudes' overview
// opened with "List" as a window of its own, closed and opened again, an
// objective typed by a person, added and saved with Ctrl+S, and a character
// renamed and saved; in a new scenario Escape and Return end the dialogs,
// and portraits chosen for its characters leave the worklist; a portrait
// chosen by the arrow keys; the wheel over the Alliances dialog's controls.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "FormDialogs.h"
#include "PlotforgeDisplayRun.h"
#include "XClient.h"
#include "XvfbServer.h"
#include "tests/editor/RenamedBytes.h"
#include "editor/pages/DocumentImages.h"
#include "editor/resources/PlotforgeIds.h"
#include "editor/shell/PlotforgeDoc.h"
#include "editor/shell/Worklist.h"
#include "game/model/Character.h"
#include "game/model/GameData.h"
#include "game/model/Phase.h"
#include "game/model/PoliticalOrg.h"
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

namespace {

uint32_t At(const Grab& g, int x, int y) { return g.rgb[size_t(y) * size_t(g.width) + size_t(x)]; }

// How far the dialog's contents stand raised from where `opened` shows
// them, judged on the columns [x0, x1) above `bottom`: the move under which
// the rows match best, a control lit under the pointer aside; -1 when none
// matches.
int ContentsRaised(const Grab& now, const Grab& opened, int x0, int x1, int bottom)
{
    if (now.width != opened.width || now.height != opened.height)
        return -1;
    int best = -1;
    long fewest = 0;
    for (int raised = 0; raised < bottom / 2; ++raised) {
        long differ = 0, total = 0;
        for (int y = 0; y + raised < bottom; ++y)
            for (int x = x0; x < x1; ++x, ++total)
                differ += At(now, x, y) != At(opened, x, y + raised);
        if (differ * 50 < total && (best < 0 || differ < fewest))
            best = raised, fewest = differ;
    }
    return best;
}

// The top of the thumb in the dialog's bar along its right edge; -1 without one.
int ThumbTop(const Grab& g)
{
    const int across = BarThickness(g, true);
    if (across <= 0)
        return -1;
    const int x = g.width - across / 2;
    for (int y = 0; y < g.height - across; ++y) {
        const uint32_t p = At(g, x, y);
        if (((p >> 16) & 0xFF) < 0xB0 && ((p >> 8) & 0xFF) < 0xB0 && (p & 0xFF) < 0xB0)
            return y;
    }
    return -1;
}

}  // namespace

// At 1024 x 768 under a window manager the Alliances dialog is cut and
// scrolls. A notch of the wheel moves it 60 pixels over the Symbol box and
// over a closed drop-down list (whose choice stays), as over its face; a
// list or tree that has more to show takes the notch itself, one that shows
// all it holds or has reached its end passes it on. Saved, the scenario is
// the one it was.
TEST(DialogsDisplay, TheWheelMovesTheAlliancesDialogOverTheSymbolBoxAndAClosedList)
{
    if (!DesktopTools())
        GTEST_SKIP() << "no Xvfb, xdotool, openbox or the X utilities";
    EditorOnSample run("dialogs-alliances-wheel");
    run.screen = "1024x768x24";
    run.windowManager = true;
    run.gameImages = true;  // the symbols to choose from
    ASSERT_EQ(run.Start(), "");
    const std::string headless = xclient::ReadFile(run.scenario);
    ASSERT_FALSE(headless.empty());

    // Alliances at (393, 193) of the form, fitted to the screen.
    run.ClickFormButton(393, 193);
    const unsigned long dialog = run.WaitForDialog("Alliances");
    ASSERT_NE(dialog, 0u) << "no Alliances dialog";
    int fx = 0, fy = 0, fw = 0, fh = 0;
    ASSERT_TRUE(xclient::WaitFor(
        [&] {
            return FrameRect(run.display, dialog, &fx, &fy, &fw, &fh) && fx >= 0 && fy >= 0 && fx + fw <= 1024 &&
                   fy + fh <= 768;
        },
        EditorOnSample::kStartMs))
        << "the dialog was not fitted to the screen";
    Grab opened;
    ASSERT_TRUE(opened.WaitSteady(run.display, dialog));
    const int openedThumb = ThumbTop(opened);
    ASSERT_GE(openedThumb, 0) << "the cut dialog has no bar";
    // The contents judged right of the dialog's own lists, above the bar
    // along its foot.
    const int x0 = 310, x1 = opened.width - 40, bottom = opened.height - 40;
    auto raisedBy = [&](const Grab& g) { return ContentsRaised(g, opened, x0, x1, bottom); };
    ASSERT_EQ(raisedBy(opened), 0);
    // The Groups tree at (18, 227), 267 x 130, lists more groups than it
    // shows; it is looked at while the contents stand where they opened.
    auto treeOf = [&](const Grab& g) {
        std::vector<uint32_t> rows;
        for (int y = 230; y < 355; ++y)
            for (int x = 20; x < 270; ++x)
                rows.push_back(At(g, x, y));
        return rows;
    };

    // Each notch over a point of the dialog as it opened, the pointer
    // following the contents: the contents' rise after it, and whether the
    // control under the pointer moved its own instead. The Description
    // page's corner lies at (309, 47): the Symbol box at (330, 443), 600 x
    // 325; Decision Making Style at (430, 140), 238 wide; Notes at (318,
    // 222), 351 x 130, with a line of text. The Alliances list at (9, 45),
    // 285 x 81, shows all four.
    struct Notch {
        const char* over;
        int x, y;
        int button;  // 4 up, 5 down
        int raised;
        bool ownMoves;
    };
    const Notch notches[] = {
        {"the Symbol box", 620, 600, 5, 60, false},
        {"the closed Decision Making Style list", 550, 150, 4, 0, false},
        {"the Groups tree", 150, 290, 5, 0, true},
        {"the Alliances list", 150, 85, 5, 60, false},
        {"the Notes box", 495, 287, 4, 0, false},
    };
    const std::vector<uint32_t> treeAtTop = treeOf(opened);
    int raised = 0;
    for (const Notch& n : notches) {
        SCOPED_TRACE(n.over);
        xclient::Shell("xdotool mousemove --window " + std::to_string(dialog) + " " + std::to_string(n.x) + " " +
                       std::to_string(n.y - raised) + " click " + std::to_string(n.button));
        Grab after;
        const bool settled = after.WaitSteady(run.display, dialog, [&](const Grab& g) {
            return raisedBy(g) == n.raised && (!n.ownMoves || treeOf(g) != treeAtTop);
        });
        EXPECT_TRUE(settled) << "the dialog's contents stand raised by " << raisedBy(after) << ", not " << n.raised;
        // The bar shows where the dialog stands.
        if (n.raised > 0)
            EXPECT_GT(ThumbTop(after), openedThumb);
        else
            EXPECT_EQ(ThumbTop(after), openedThumb);
        raised = raisedBy(after);
    }

    // Return is OK; saved anew with Ctrl+S on the form, the scenario is the
    // headless save of the sample, byte for byte.
    Key("Return");
    ASSERT_TRUE(run.WaitGone("Alliances")) << "Return left the dialog";
    std::error_code ec;
    const fs::file_time_type written = fs::last_write_time(run.scenario, ec);
    ASSERT_FALSE(ec);
    Click(run.window, run.formX + 60, run.formY + 33);
    Key("ctrl+s");
    ASSERT_TRUE(xclient::WaitFor(
        [&] {
            std::error_code now;
            const fs::file_time_type at = fs::last_write_time(run.scenario, now);
            return !now && at != written;
        },
        EditorOnSample::kStartMs))
        << "Ctrl+S wrote nothing";
    EXPECT_TRUE(run.Close()) << "the editor did not end on its close request";
    run.editor.Stop();
    EXPECT_TRUE(xclient::ReadFile(run.scenario) == headless) << "the wheel changed the scenario";
}

namespace {

// The worklist's lines as drawn: the bands of rows with dark ink, each the
// picture of one entry's text.
std::vector<std::vector<uint32_t>> WorklistLines(const Grab& g, int left, int top, int right, int bottom)
{
    auto dark = [](uint32_t p) { return ((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0x80; };
    std::vector<std::vector<uint32_t>> lines;
    std::vector<uint32_t> line;
    for (int y = top; y < bottom; ++y) {
        bool ink = false;
        std::vector<uint32_t> row;
        for (int x = left; x < right; ++x) {
            row.push_back(At(g, x, y));
            ink = ink || dark(row.back());
        }
        if (ink) {
            line.insert(line.end(), row.begin(), row.end());
        } else if (!line.empty()) {
            lines.push_back(line);
            line.clear();
        }
    }
    return lines;
}

}  // namespace

// A scenario built from File > New in a game folder holding many portraits:
// six characters added and kept with OK (the worklist names each as
// without a portrait), then the Characters dialog opened again and a
// portrait clicked for each. The worklist then shows the same lines less
// the six portrait lines, and the scenario saved through Save As holds a
// portrait of its own for each character.
TEST(DialogsDisplay, PortraitsChosenForNewCharactersLeaveTheWorklistAndAreSaved)
{
    if (!xclient::OnPath("Xvfb") || !xclient::OnPath("xdotool"))
        GTEST_SKIP() << "no Xvfb or xdotool";
    EditorOnSample run("dialogs-new-portraits");
    run.gameImages = true;
    ASSERT_EQ(run.Start(), "");
    // The game's pictures hold the sample's portraits too, as a game's
    // folder holds many (the shipped one has a single portrait).
    const fs::path images = run.base / "vltr" / "GUI" / "Images";
    for (const auto& f : fs::directory_iterator(run.base / "vltr" / "Scenarios" / "Sample" / "GUI" / "Images"))
        if (f.path().filename().string().rfind("UI_CHP_", 0) == 0)
            fs::copy_file(f.path(), images / f.path().filename(), fs::copy_options::overwrite_existing);
    // Ctrl+N on the form (its title box focused by a click).
    Click(run.window, run.formX + 60, run.formY + 33);
    Key("ctrl+n");
    ASSERT_NE(xclient::WaitForWindow(run.display, "^Untitled", EditorOnSample::kStartMs), 0u) << "no new scenario";

    // Characters at (393, 251) of the form. In the dialog the name box lies
    // at (9, 58), 210 x 19, and Add at (225, 56), 69 x 22; the list at (9,
    // 110), its rows 18 apart; the portraits' list at (993, 79), its rows 66
    // apart, the sixth cut at the list's foot (410); the chosen portrait's
    // frame at (1059, 463), 66 x 64.
    const std::vector<std::string> names = {"Ann", "Bo", "Cy", "Di", "Ed", "Flo"};
    run.ClickFormButton(393, 251);
    unsigned long dialog = run.WaitForDialog("Characters");
    ASSERT_NE(dialog, 0u) << "no Characters dialog";
    for (const std::string& name : names) {
        Click(dialog, 9 + 100, 58 + 9);
        Type(name);
        Grab before;
        ASSERT_TRUE(before.WaitSteady(run.display, dialog));
        Click(dialog, 225 + 34, 56 + 11);
        Grab added;
        ASSERT_TRUE(added.WaitSteady(run.display, dialog, [&](const Grab& g) { return g.rgb != before.rgb; }))
            << name << " was not added";
    }
    // Return in the emptied name box is OK.
    Click(dialog, 9 + 100, 58 + 9);
    Key("Return");
    ASSERT_TRUE(run.WaitGone("Characters")) << "Return left the dialog";

    // The worklist at its place on the form, every line of it shown.
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(TemplateRect(plotforge_ids::kMainForm, plotforge_ids::kWorklist, &left, &top, &right, &bottom));
    left += run.formX + 4, right += run.formX - 20, top += run.formY + 2, bottom += run.formY - 2;
    // Two lines of what keeps the new scenario from playing (no victory
    // condition, a regime that falls on its first day), five of its
    // alliances, then three for each character (portrait, starting
    // location, group) and one more each (group category) below the box's
    // foot.
    const size_t leading = 2 + 5;
    Grab named;
    std::vector<std::vector<uint32_t>> namedLines;
    ASSERT_TRUE(named.WaitSteady(run.display, run.window, [&](const Grab& g) {
        namedLines = WorklistLines(g, left, top, right, bottom);
        return namedLines.size() >= leading + 2 * 3;
    })) << "the worklist shows " << namedLines.size() << " lines";

    run.ClickFormButton(393, 251);
    dialog = run.WaitForDialog("Characters");
    ASSERT_NE(dialog, 0u) << "no Characters dialog the second time";
    auto framed = [](const Grab& g) { return At(g, 1092, 495) != 0xFFFFFF; };
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        Click(dialog, 60, 110 + 9 + 18 * int(i));
        Grab chosen;
        ASSERT_TRUE(chosen.WaitSteady(run.display, dialog, [&](const Grab& g) { return !framed(g); }))
            << "no character without a portrait chosen";
        Click(dialog, 1025, i < 5 ? 111 + 66 * int(i) : 430);
        Grab framedNow;
        EXPECT_TRUE(framedNow.WaitSteady(run.display, dialog, framed)) << "the portrait was not shown chosen";
    }
    Click(dialog, 9 + 100, 58 + 9);
    Key("Return");
    ASSERT_TRUE(run.WaitGone("Characters")) << "Return left the dialog";

    // The lines are those shown before less each character's first one.
    std::vector<std::vector<uint32_t>> expected(namedLines.begin(), namedLines.begin() + leading);
    for (size_t at = leading; at < namedLines.size(); ++at)
        if ((at - leading) % 3 != 0 || at >= leading + 3 * names.size())
            expected.push_back(namedLines[at]);
    Grab kept;
    std::vector<std::vector<uint32_t>> keptLines;
    const bool shown = kept.WaitSteady(run.display, run.window, [&](const Grab& g) {
        keptLines = WorklistLines(g, left, top, right, bottom);
        return keptLines.size() >= expected.size() &&
               std::equal(expected.begin(), expected.end(), keptLines.begin());
    });
    EXPECT_TRUE(shown) << "the worklist still names a character without a portrait";

    // A scenario is saved with its national map: the sample's, chosen by
    // the box's button and the chooser; its folder is the scenario's. The
    // title names that folder; Ctrl+S asks where to save.
    int mapLeft = 0, mapTop = 0, mapRight = 0, mapBottom = 0;
    ASSERT_TRUE(TemplateRect(plotforge_ids::kMainForm, plotforge_ids::kBrowseMap, &mapLeft, &mapTop, &mapRight,
                             &mapBottom));
    Click(run.window, run.formX + (mapLeft + mapRight) / 2, run.formY + (mapTop + mapBottom) / 2);
    const unsigned long chooser = run.WaitForDialog("Open");
    ASSERT_NE(chooser, 0u) << "no file chooser for the national map";
    const fs::path sample = run.base / "vltr" / "Scenarios" / "Sample";
    ASSERT_EQ(run.OpenInChooser(chooser, (sample / "Kestria.ntl").string()), "");
    ASSERT_TRUE(run.WaitGone("Open")) << "the national map was not taken";
    Click(run.window, run.formX + 60, run.formY + 33);
    Key("ctrl+a");
    Type("Sample");
    Key("ctrl+s");
    ASSERT_NE(run.WaitForDialog("Save As"), 0u) << "no file chooser for the scenario";
    const std::string saved = (sample / "Built.scn").string();
    Key("ctrl+a");
    Type(saved);
    Key("Return");
    ASSERT_TRUE(xclient::WaitForFile(saved, [](const std::string& now) { return !now.empty(); },
                                     EditorOnSample::kStartMs))
        << "nothing saved";
    EXPECT_TRUE(run.Close()) << "the editor did not end on its close request";
    run.editor.Stop();

    mfc::ScopedUi ui;
    CPlotforgeDoc again;
    again.m_strGameDir = (run.base / "vltr").string() + "/";
    ASSERT_TRUE(again.OnOpenDocument(saved.c_str()));
    std::set<std::string> faces;
    for (const std::string& name : names) {
        const Character* c = again.Model().FindCharacter(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->FaceFilename.rfind(".//gui//images//UI_CHP_", 0), 0u) << name << ": " << c->FaceFilename;
        faces.insert(c->FaceFilename);
    }
    EXPECT_EQ(faces.size(), names.size()) << "two characters share a portrait";
    for (const editor::WorklistEntry& entry : again.WorklistEntries().Entries())
        EXPECT_NE(entry.kind, 13) << entry.text;
}

// A portrait chosen by the arrow keys is chosen as a click chooses it. In
// the sample's Characters dialog the first character is chosen and the
// first portrait of the list clicked (taken, or refused when another
// character has it); Down then walks the list to its first portrait no one
// has (one in the game's pictures, below the sample's). The chosen portrait's frame shows the new one, and the scenario
// saved with Ctrl+S gives that character that portrait.
TEST(DialogsDisplay, APortraitChosenByTheArrowKeysIsShownAndSaved)
{
    if (!xclient::OnPath("Xvfb") || !xclient::OnPath("xdotool"))
        GTEST_SKIP() << "no Xvfb or xdotool";
    EditorOnSample run("dialogs-portrait-keys");
    run.gameImages = true;
    ASSERT_EQ(run.Start(), "");
    // The game's pictures hold a portrait none of the sample's characters
    // has, unlike any of theirs: the game's own one with its colours turned.
    {
        const fs::path images = run.base / "vltr" / "GUI" / "Images";
        std::string tga = xclient::ReadFile((images / "UI_CHP_ACADEMIC_F_YNG_06.tga").string());
        ASSERT_EQ(tga.size(), 18u + 64 * 64 * 4);
        for (size_t at = 18; at < tga.size(); ++at)
            if ((at - 18) % 4 != 3)
                tga[at] = char(255 - static_cast<unsigned char>(tga[at]));
        std::ofstream((images / "UI_CHP_ZZ_KEYS_01.tga").string(), std::ios::binary) << tga;
    }
    // The portraits' list as the dialog shows it, and the first one after
    // its head that no character of the sample has.
    const std::string headless = xclient::ReadFile(run.scenario);
    ASSERT_FALSE(headless.empty());
    const std::string before = (run.base / "headless.scn").string();
    {
        std::ofstream copy(before, std::ios::binary);
        copy << headless;
    }
    std::vector<std::string> portraits;
    size_t free = 0;
    {
        mfc::ScopedUi ui;
        CPlotforgeDoc was;
        was.m_strGameDir = (run.base / "vltr").string() + "/";
        was.m_strImagesDir = was.m_strGameDir + "gui/images/";  // as the editor finds it
        ASSERT_TRUE(was.OnOpenDocument(before.c_str()));
        for (const FoundPicture& found :
             LoadSquarePictures(DocumentImageFolders(&was), kPortraitPattern, 64, false))
            portraits.push_back(".//gui//images//" + found.file);
        std::set<std::string> used;
        for (const Character* c : was.Model().Characters)
            used.insert(c->FaceFilename);
        for (free = 1; free < portraits.size() && used.count(portraits[free]); ++free) {
        }
        ASSERT_LT(free, portraits.size()) << "every portrait is given";
    }

    run.ClickFormButton(393, 251);
    const unsigned long dialog = run.WaitForDialog("Characters");
    ASSERT_NE(dialog, 0u) << "no Characters dialog";
    // The list at (9, 110), its rows 18 apart; the portraits' list at (993,
    // 79), its rows 66 apart; the chosen portrait's frame at (1059, 463),
    // 66 x 64.
    Click(dialog, 60, 110 + 9);
    Click(dialog, 1025, 79 + 33);
    xclient::Area frame{1059, 463, 66, 64, {}};
    ASSERT_TRUE(xclient::WaitForSteadyArea(run.display, dialog, &frame));
    const xclient::Area clicked = frame;
    std::string downs;
    for (size_t i = 0; i < free; ++i)
        downs += i ? " Down" : "Down";
    Key(downs);
    xclient::Area keyed;
    ASSERT_TRUE(xclient::WaitForChange(run.display, dialog, clicked, &keyed, EditorOnSample::kStartMs))
        << "the portrait chosen by the keys is not shown";
    ASSERT_TRUE(xclient::WaitForSteadyArea(run.display, dialog, &keyed));
    // A picture fills the frame: its middle is not the dialog's white.
    EXPECT_NE(keyed.At(33, 32), 0xFFFFFFu);
    // Return in the Description page's Name box at (414, 53) is OK.
    Click(dialog, 414 + 112, 53 + 9);
    Key("Return");
    ASSERT_TRUE(run.WaitGone("Characters")) << "Return left the dialog";
    ASSERT_TRUE(run.SaveWithCtrlS()) << "Ctrl+S wrote nothing";
    EXPECT_TRUE(run.Close()) << "the editor did not end on its close request";
    run.editor.Stop();

    // One character's portrait changed, to the one the keys reached.
    mfc::ScopedUi ui;
    CPlotforgeDoc was, now;
    was.m_strGameDir = now.m_strGameDir = (run.base / "vltr").string() + "/";
    ASSERT_TRUE(was.OnOpenDocument(before.c_str()));
    ASSERT_TRUE(now.OnOpenDocument(run.scenario.c_str()));
    const std::vector<Character*>& a = was.Model().Characters;
    const std::vector<Character*>& b = now.Model().Characters;
    ASSERT_EQ(a.size(), b.size());
    std::vector<std::string> changed;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i]->FaceFilename != b[i]->FaceFilename)
            changed.push_back(b[i]->FaceFilename);
    ASSERT_EQ(changed.size(), 1u) << "not one portrait changed";
    EXPECT_EQ(changed[0], portraits[free]);
}
