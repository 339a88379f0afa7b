// plotforge on the wx back end under an X server of the test's own, worked
// as a scenario author works it, on the shipped sample saved as a scenario
// file: double clicks in the grids, Return in a custom policy's cell, a
// date typed in the short form, a slider moved by keys, and leaving with
// and without changes. Every step waits for the state it needs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "PlotforgeDisplayRun.h"
#include "XClient.h"
#include "XvfbServer.h"
#include "editor/shell/PlotforgeDoc.h"
#include "game/model/GameData.h"
#include "platform/mfc/MfcDriver.h"

namespace {

namespace fs = std::filesystem;
using namespace plotforge_display;

constexpr int kWait = 60000;  // generous: a busy machine under the sanitizers is slow

// The visible window whose title matches the pattern, or 0.
unsigned long FindWindowNamed(const std::string& pattern)
{
    const std::string found = FirstLine(xclient::Shell("xdotool search --onlyvisible --name '" + pattern + "'"));
    return found.empty() ? 0 : std::strtoul(found.c_str(), nullptr, 10);
}

unsigned long WaitWindow(const std::string& pattern)
{
    unsigned long id = 0;
    xclient::WaitFor([&] { return (id = FindWindowNamed(pattern)) != 0; }, kWait);
    return id;
}

bool WaitGone(const std::string& pattern)
{
    return xclient::WaitFor([&] { return FindWindowNamed(pattern) == 0; }, kWait);
}

void ClickAt(unsigned long window, int x, int y, int times = 1)
{
    xclient::Shell("xdotool mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " +
                   std::to_string(y) + " click --repeat " + std::to_string(times) + " --delay 90 1");
}

// Clicks a button that opens the window titled `pattern` and waits for it;
// a click the program was not yet ready for is given again (a second click
// on a form behind an open dialog goes nowhere).
unsigned long OpenBy(unsigned long window, int x, int y, const std::string& pattern)
{
    unsigned long id = 0;
    for (int attempt = 0; attempt < 3 && !id; ++attempt) {
        ClickAt(window, x, y);
        xclient::WaitFor([&] { return (id = FindWindowNamed(pattern)) != 0; }, kWait / 3);
    }
    return id;
}

void Keys(const std::string& keys) { xclient::Shell("xdotool key --delay 60 " + keys); }
void TypeText(const std::string& text) { xclient::Shell("xdotool type --delay 60 '" + text + "'"); }

// The pixel at (x, y) of a window as 0xRRGGBB, or -1.
long PixelAt(const std::string& display, unsigned long window, int x, int y)
{
    std::vector<uint32_t> rgb;
    if (!xclient::GrabWindow(display, window, x, y, 1, 1, &rgb) || rgb.empty())
        return -1;
    return long(rgb[0]);
}

long long ModifiedAt(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return -1;
    return (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
}

// The editor on the saved sample; the form is the window titled by its file.
struct Author {
    FreshFolder folder;
    fs::path base;
    std::string scenario, display, fonts;
    xclient::Xvfb server;
    Editor editor;
    unsigned long form = 0;
    int top = 0;  // the form's place below where it stands without a tool bar

    explicit Author(const std::string& tag) : folder("author-" + tag), base(folder.Path()) {}
    ~Author() { editor.Stop(); }
    std::string Start()
    {
        if (!MakeSavedSample(base, &scenario))
            return "no saved sample";
        fonts = WriteFontConfig(base);
        if (!server.Start("1280x1024x24"))
            return "no X server";
        display = server.Display();
        setenv("DISPLAY", display.c_str(), 1);
        return Again();
    }
    // The editor started (again) on the scenario.
    std::string Again()
    {
        if (!editor.Start(base, display, fonts, scenario))
            return "no editor process";
        // A first start on a busy machine may load the toolkit's libraries
        // from disk: the window gets longer than a step.
        xclient::WaitFor([&] { return (form = FindWindowNamed("Sample.scn")) != 0 || !Alive(); }, 3 * kWait);
        if (!form)
            return Alive() ? "no editor window" : "the editor ended before its window showed";
        // The form is drawn and takes input once its inflation gauge shows
        // its red band, which also tells how far below the window's top the
        // form begins (under the menu and tool bars). The tool bar may come
        // after the form's first picture and push it down: the band must
        // stay where it is for a few readings in a row.
        int seen = -1, same = 0;
        if (!xclient::WaitFor(
                [&] {
                    int found = -1;
                    for (int y = 560; y < 700 && found < 0; ++y)
                        if (PixelAt(display, form, 100, y) == 0xFF0000)
                            found = y;
                    same = found >= 0 && found == seen ? same + 1 : 0;
                    seen = found;
                    if (same < 3)
                        return false;
                    top = found - 572;  // its top edge without a tool bar
                    return true;
                },
                kWait))
            return "no inflation gauge on the form";
        return "";
    }
    bool Alive() { return editor.pid > 0 && waitpid(editor.pid, &editor.status, WNOHANG) == 0; }
    // Closes the form by the window manager's request; true when the editor
    // ended by itself with exit code 0.
    bool CloseAndEnd()
    {
        xclient::SendDeleteWindow(display, form);
        return EndsCleanly();
    }
    bool EndsCleanly()
    {
        if (!xclient::WaitFor([&] { return !Alive(); }, kWait))
            return false;
        editor.pid = -1;
        return WIFEXITED(editor.status) && WEXITSTATUS(editor.status) == 0;
    }
    // Ctrl+S on the form, waiting for the file to be written.
    bool Save()
    {
        const long long before = ModifiedAt(scenario);
        ClickAt(form, 20, top + 41);  // the "Title" caption: the pointer and the keys on the form
        Keys("ctrl+s");
        return xclient::WaitFor([&] { return ModifiedAt(scenario) != before; }, kWait);
    }
    // The saved scenario read back in this process.
    std::unique_ptr<CPlotforgeDoc> Reopen() const
    {
        auto doc = std::make_unique<CPlotforgeDoc>();
        doc->m_strGameDir = (base / "vltr").string() + "/";
        if (!doc->OnOpenDocument(scenario.c_str()))
            return nullptr;
        return doc;
    }
};

bool Tools() { return xclient::OnPath("Xvfb") && xclient::OnPath("xdotool"); }

}  // namespace

TEST(AuthorPathsDisplay, GridsTakeDoubleClicksAndReturnEndsACellsEdit)
{
    if (!Tools())
        GTEST_SKIP() << "no Xvfb or xdotool";
    Author run("grids");
    ASSERT_EQ(run.Start(), "");

    // Cultural Attitudes: a cell clicked, then double-clicked (its editor
    // opens), then another cell double-clicked while the first edits.
    const unsigned long attitudes = OpenBy(run.form, 467, run.top + 134, "^Cultural Attitudes$");
    ASSERT_NE(attitudes, 0u);
    ClickAt(attitudes, 160, 319);
    ClickAt(attitudes, 160, 319, 2);
    ClickAt(attitudes, 400, 379, 2);
    ClickAt(attitudes, 160, 419);
    ClickAt(attitudes, 160, 419, 2);
    // Cancel, at the bottom right.
    ClickAt(attitudes, 870, 545);
    ASSERT_TRUE(WaitGone("^Cultural Attitudes$"));
    ASSERT_TRUE(run.Alive()) << "the editor ended in the grid";

    // Tactics: a check cell clicked, then double-clicked; OK.
    const unsigned long tactics = OpenBy(run.form, 467, run.top + 199, "^Tactics$");
    ASSERT_NE(tactics, 0u);
    ClickAt(tactics, 207, 418);
    ClickAt(tactics, 207, 438, 2);
    ClickAt(tactics, 442, 22);
    ASSERT_TRUE(WaitGone("^Tactics$"));
    ASSERT_TRUE(run.Alive()) << "the editor ended in the tactics grid";

    // Policies, Custom Policies: a new row's name typed and ended with
    // Return, its category chosen in the cell and ended with Return, Add, OK.
    const unsigned long sheet = OpenBy(run.form, 467, run.top + 170, "^Policies$");
    ASSERT_NE(sheet, 0u);
    ClickAt(sheet, 200, 18);
    // The page shows its colour scale (the red band at its foot).
    ASSERT_TRUE(xclient::WaitFor([&] { return PixelAt(run.display, sheet, 790, 280) == 0xFF0000; }, kWait));
    // The labels grid of the selected policy takes a double click too, on
    // a level's row (the rows between levels take no edit).
    ClickAt(sheet, 100, 97);
    ClickAt(sheet, 790, 117, 2);
    Keys("Escape");
    ClickAt(sheet, 140, 137);
    ClickAt(sheet, 140, 137, 2);
    TypeText("Harbor Tolls");
    Keys("Return");
    ClickAt(sheet, 320, 137);
    ClickAt(sheet, 320, 137, 2);
    Keys("Return");
    ClickAt(sheet, 50, 354);
    EXPECT_TRUE(run.Alive());
    EXPECT_NE(FindWindowNamed("^Policies$"), 0u) << "Return closed the sheet";
    ClickAt(sheet, 771, 532);  // OK
    ASSERT_TRUE(WaitGone("^Policies$"));
    ASSERT_TRUE(run.Save());
    EXPECT_TRUE(run.CloseAndEnd());

    mfc::ScopedUi ui;
    std::unique_ptr<CPlotforgeDoc> saved = run.Reopen();
    ASSERT_NE(saved, nullptr);
    const std::vector<std::string>& names = saved->Model().PolicyNames;
    const auto at = std::find(names.begin(), names.end(), "Harbor Tolls");
    ASSERT_NE(at, names.end()) << "the new custom policy was lost";
    const size_t slot = size_t(at - names.begin());
    ASSERT_LT(slot, saved->Model().PolicyIncluded.size());
    EXPECT_NE(saved->Model().PolicyIncluded[slot], 0);
}

TEST(AuthorPathsDisplay, LeavingAsksOnlyWhenTheScenarioChanged)
{
    if (!Tools())
        GTEST_SKIP() << "no Xvfb or xdotool";
    Author run("leave");
    ASSERT_EQ(run.Start(), "");
    // Opened, renewed with Ctrl+N and left: no question, a clean end.
    ClickAt(run.form, 20, run.top + 41);
    Keys("ctrl+n");
    EXPECT_NE(WaitWindow("^Untitled"), 0u) << "Ctrl+N did not renew without a question";
    EXPECT_TRUE(run.CloseAndEnd());

    // A title typed, then the close: the question, answered Yes, saves.
    ASSERT_EQ(run.Again(), "");
    ClickAt(run.form, 190, run.top + 62, 3);
    TypeText("Spring Fair");
    xclient::SendDeleteWindow(run.display, run.form);
    const unsigned long box = WaitWindow("^Plotforge$");
    ASSERT_NE(box, 0u) << "no question before leaving a changed scenario";
    // Laid out: wide enough for its three buttons.
    int width = 0, height = 0;
    ASSERT_TRUE(xclient::WaitFor(
        [&] { return xclient::WindowSize(run.display, box, &width, &height) && width > 150 && height > 50; }, kWait));
    // No, Cancel, Yes along the foot: Yes at the right.
    ClickAt(box, width * 5 / 6, height - 18);
    // The new title names a folder without the sample's files: saved anyway.
    ASSERT_NE(WaitWindow("^Save Scenario$"), 0u) << "no warning about the title's folder";
    Keys("alt+y");
    EXPECT_TRUE(run.EndsCleanly());
    mfc::ScopedUi ui;
    std::unique_ptr<CPlotforgeDoc> saved = run.Reopen();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->Model().Title, "Spring Fair");
}

TEST(AuthorPathsDisplay, ATypedDateAndAKeyedSliderAreStored)
{
    if (!Tools())
        GTEST_SKIP() << "no Xvfb or xdotool";
    Author run("date-slider");
    ASSERT_EQ(run.Start(), "");
    // A day the calendar lacks typed as the end is told, and the end stays
    // 13 Mar 2012.
    ClickAt(run.form, 275, run.top + 108, 3);
    TypeText("02/30/2012");
    Keys("Tab");
    ASSERT_NE(xclient::WaitForWindow(run.display, "^Date$", kWait), 0u) << "02/30/2012 was not told";
    Keys("Return");
    ASSERT_TRUE(xclient::WaitForWindowCount(run.display, "^Date$", 0, kWait));
    // The start date typed over in the short form; the end (13 Mar 2012)
    // stays where it was.
    ClickAt(run.form, 80, run.top + 108, 3);
    TypeText("06/01/2011");
    Keys("Tab");
    // The inflation slider's thumb focused, then a step and the end of its
    // scale by the keyboard.
    ClickAt(run.form, 26, run.top + 547);
    Keys("Up Home");
    ASSERT_TRUE(run.Save());
    EXPECT_TRUE(run.CloseAndEnd());

    mfc::ScopedUi ui;
    std::unique_ptr<CPlotforgeDoc> saved = run.Reopen();
    ASSERT_NE(saved, nullptr);
    const GameData& g = saved->Model();
    EXPECT_EQ(g.StartDate.year, 2011);
    EXPECT_EQ(g.StartDate.month, 6);
    EXPECT_EQ(g.StartDate.day, 1);
    EXPECT_EQ(g.CurrentDate.year, 2011);
    // 1 Jun 2011 to 13 Mar 2012.
    EXPECT_EQ(g.MaxDays, 286);
    // The sample's 3 sat in the middle band; an end of the scale is -2 or 6.
    EXPECT_TRUE(g.Inflation == -2 || g.Inflation == 6) << g.Inflation;
}

TEST(AuthorPathsDisplay, PoliciesClosedWithOkAndNoChangeSaveTheSameFile)
{
    if (!Tools())
        GTEST_SKIP() << "no Xvfb or xdotool";
    Author run("policies-ok");
    ASSERT_EQ(run.Start(), "");
    std::ifstream in(run.scenario, std::ios::binary);
    const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const unsigned long sheet = OpenBy(run.form, 467, run.top + 170, "^Policies$");
    ASSERT_NE(sheet, 0u);
    ClickAt(sheet, 771, 532);  // OK
    ASSERT_TRUE(WaitGone("^Policies$"));
    ASSERT_TRUE(run.Save());
    EXPECT_TRUE(run.CloseAndEnd());
    std::ifstream again(run.scenario, std::ios::binary);
    const std::string after((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(after == before) << "the support values moved";
}

// " v2" typed after the title and Ctrl+S: the warning names the folder the
// game would look in; No saves nothing and leaves the title as typed, the
// keys back in the title box at its end, where " v2" is taken away again;
// the next Ctrl+S saves a scenario that plays.
TEST(AuthorPathsDisplay, ATitleChangeAtSaveWarnsAndNoKeepsWhatWasTyped)
{
    if (!Tools())
        GTEST_SKIP() << "no Xvfb or xdotool";
    Author run("title");
    ASSERT_EQ(run.Start(), "");
    const long long written = ModifiedAt(run.scenario);
    ClickAt(run.form, 20, run.top + 41);  // the pointer and the keys on the form first
    ClickAt(run.form, 190, run.top + 62);
    Keys("End");
    TypeText(" v2");
    Keys("ctrl+s");
    ASSERT_NE(WaitWindow("^Save Scenario$"), 0u) << "no warning at Save";
    Keys("alt+n");  // No: nothing saved, the title as typed
    ASSERT_TRUE(WaitGone("^Save Scenario$"));
    EXPECT_EQ(ModifiedAt(run.scenario), written) << "No saved";
    Keys("BackSpace BackSpace BackSpace");
    ASSERT_TRUE(run.Save());
    EXPECT_EQ(FindWindowNamed("^Save Scenario$"), 0u);
    run.editor.Stop();

    mfc::ScopedUi ui;
    std::unique_ptr<CPlotforgeDoc> saved = run.Reopen();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->Model().Title, "Sample");
    const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 VLTR_HEADLESS=1 ") + VLTR_VLTRSIM +
                                " --data " + (run.base / "vltr").string() + " --load " + run.scenario +
                                " --days 30 >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The editor started on a table form with a garbage line in one of its
// tables says so in a box (the text is checked headless) and stays open on
// a new scenario.
TEST(AuthorPathsDisplay, ABrokenTableIsRefusedAndTheEditorStaysOpen)
{
    if (!Tools())
        GTEST_SKIP() << "no Xvfb or xdotool";
    Author run("broken");
    ASSERT_EQ(run.Start(), "");
    run.editor.Stop();
    const fs::path sample = run.base / "vltr" / "Scenarios" / "Sample";
    const fs::path kept = run.base / "kept";
    fs::copy(sample, kept, fs::copy_options::recursive);
    run.scenario = (sample / "Scenario.csv").string();
    for (const char* table : {"characters.csv", "groups.csv", "alliances.csv"}) {
        SCOPED_TRACE(table);
        fs::copy_file(kept / table, sample / table, fs::copy_options::overwrite_existing);
        std::ofstream(sample / table, std::ios::app) << "this is, not a \"valid line\r\n";
        ASSERT_TRUE(run.editor.Start(run.base, run.display, run.fonts, run.scenario));
        ASSERT_NE(WaitWindow("^Open Scenario$"), 0u) << "no refusal";
        Keys("Return");
        ASSERT_TRUE(WaitGone("^Open Scenario$"));
        EXPECT_NE(WaitWindow("^Untitled"), 0u) << "the editor did not stay open";
        EXPECT_TRUE(run.Alive());
        run.editor.Stop();
        fs::copy_file(kept / table, sample / table, fs::copy_options::overwrite_existing);
    }
}
