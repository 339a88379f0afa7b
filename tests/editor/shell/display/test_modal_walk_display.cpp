// A dialog open over the editor's main window holds the input, through the
// real windows under a window manager: with each dialog the form opens, a
// click on the form's uncovered buttons, on its File menu and the keys
// Ctrl+N, Ctrl+O and Ctrl+S change nothing and open nothing; the dialog's
// OK then writes into the scenario it was opened on. Next Pane and Previous
// Pane (F6, Shift+F6) take the keys from the description box to the tool
// bar and back to the box.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "FormDialogs.h"
#include "PlotforgeDisplayRun.h"
#include "XClient.h"
#include "editor/resources/GoalIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "platform/mfc/MfcResources.h"

namespace {

using namespace plotforge_display;
namespace fs = std::filesystem;

constexpr int kWait = EditorOnSample::kStartMs;
// What may come of a click or a key that should do nothing: looked for this
// long before the walk goes on.
constexpr int kQuietMs = 3000;

// Every window of the program shown, named or not (a menu's too).
std::vector<unsigned long> ShownWindows(const std::string& display)
{
    std::vector<unsigned long> ids;
    const std::string list =
        xclient::Shell("env DISPLAY=" + display + " xdotool search --onlyvisible --class . 2>/dev/null");
    size_t at = 0;
    while (at < list.size()) {
        const size_t end = list.find('\n', at);
        if (const unsigned long id = std::strtoul(list.substr(at, end - at).c_str(), nullptr, 10))
            ids.push_back(id);
        at = end == std::string::npos ? list.size() : end + 1;
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Empty when the dialog stands above the main window and has the keys (a
// click on the main window may have raised that for a moment); else what
// is wrong, once the wait is over.
std::string InFront(const std::string& display, unsigned long dialog, unsigned long main)
{
    const std::string root = "xprop -display " + display + " -root ";
    std::string wrong;
    xclient::WaitFor([&] {
        const std::vector<unsigned long> stack = XpropWindows(xclient::Shell(root + "_NET_CLIENT_LIST_STACKING"));
        const std::vector<unsigned long> active = XpropWindows(xclient::Shell(root + "_NET_ACTIVE_WINDOW"));
        const auto dialogAt = std::find(stack.begin(), stack.end(), dialog);
        const auto mainAt = std::find(stack.begin(), stack.end(), main);
        if (dialogAt == stack.end() || mainAt == stack.end() || dialogAt < mainAt)
            wrong = "the dialog is not stacked above the main window";
        else if (active.size() != 1 || active[0] != dialog)
            wrong = "the dialog does not have the keys";
        else
            wrong.clear();
        return wrong.empty();
    }, kWait);
    return wrong;
}

// The text saved with the scenario: in its file or in a file beside it.
bool SavedAnywhere(const fs::path& folder, const std::string& text)
{
    std::error_code ec;
    for (const fs::directory_entry& f : fs::recursive_directory_iterator(folder, ec))
        if (f.is_regular_file() && xclient::ReadFile(f.path().string()).find(text) != std::string::npos)
            return true;
    return false;
}

}  // namespace

TEST(ModalWalkDisplay, AnOpenDialogHoldsTheMainWindowsClicksMenusAndKeysAndItsOkReachesTheScenario)
{
    if (!DesktopTools())
        GTEST_SKIP() << "no Xvfb, xdotool, openbox, xprop or xwininfo";
    EditorOnSample run("modal-walk");
    run.windowManager = true;
    ASSERT_EQ(run.Start(), "");
    const std::string opened = xclient::ReadFile(run.scenario);
    ASSERT_FALSE(opened.empty());
    const std::string kept = " Held by the dialog.";
    std::vector<std::string> faults;

    for (const FormDialog& d : kDialogs) {
        SCOPED_TRACE(d.title);
        run.ClickFormButton(d.x, d.y);
        Grab shown;
        const unsigned long dialog = run.WaitForDialog(d.title, &shown);
        ASSERT_NE(dialog, 0u) << "no " << d.title;
        // An edit the dialog's OK must bring to the scenario it was opened on.
        if (d.layout == plotforge_ids::kBackgroundGoalDialog) {
            int x = 0, y = 0;
            ASSERT_TRUE(TemplateCentre(d.layout, plotforge_ids::kBackgroundEdit, &x, &y));
            Click(dialog, x, y);
            Key("ctrl+End");
            Type(kept);
        }
        const std::vector<unsigned long> before = ShownWindows(run.display);

        // Two of the form's buttons the dialog leaves uncovered, the File
        // menu's title (twice: a menu opened is closed again), then the keys.
        int dx = 0, dy = 0, dw = 0, dh = 0, mx = 0, my = 0;
        ASSERT_TRUE(FrameRect(run.display, dialog, &dx, &dy, &dw, &dh));
        ASSERT_TRUE(ScreenPlace(run.window, &mx, &my));
        int clicked = 0;
        for (const FormDialog& other : kDialogs) {
            const int sx = mx + run.formX + other.x + 75, sy = my + run.formY + other.y + 11;
            if (clicked == 2 || (sx >= dx && sx < dx + dw && sy >= dy && sy < dy + dh))
                continue;
            run.ClickFormButton(other.x, other.y);
            ++clicked;
        }
        if (!(mx + 15 >= dx && mx + 15 < dx + dw && my + 10 >= dy && my + 10 < dy + dh)) {
            Click(run.window, 15, 10);
            if (xclient::WaitFor([&] { return ShownWindows(run.display) != before; }, kQuietMs))
                faults.push_back(std::string(d.title) + ": the main window's File menu opened");
            Click(run.window, 15, 10);
        }
        for (const char* keys : {"ctrl+n", "ctrl+o", "ctrl+s"})
            Key(keys);
        const bool changed = xclient::WaitFor(
            [&] { return ShownWindows(run.display) != before || xclient::ReadFile(run.scenario) != opened; },
            kQuietMs);
        if (changed) {
            for (unsigned long w : ShownWindows(run.display))
                if (std::find(before.begin(), before.end(), w) == before.end())
                    faults.push_back(std::string(d.title) + ": the main window opened \"" +
                                     FirstLine(xclient::Shell("xdotool getwindowname " + std::to_string(w))) + "\"");
            if (xclient::ReadFile(run.scenario) != opened)
                faults.push_back(std::string(d.title) + ": the main window saved the scenario");
            ADD_FAILURE() << "the main window took input under " << d.title << ":\n" << [&] {
                std::string all;
                for (const std::string& f : faults)
                    all += f + "\n";
                return all;
            }();
            return;  // what opened stands in the way of the rest of the walk
        }

        // The dialog in front with the keys again; OK where its layout puts it.
        EXPECT_EQ(InFront(run.display, dialog, run.window), "");
        int x = 0, y = 0;
        if (!d.layout) {
            x = shown.width - 7 - 2 * 82 + 37;
            y = shown.height - 30 + 11;
        } else {
            ASSERT_TRUE(TemplateCentre(d.layout, IDOK, &x, &y));
        }
        Click(dialog, x, y);
        ASSERT_TRUE(run.WaitGone(d.title)) << d.title << " stayed after OK";
    }
    EXPECT_TRUE(faults.empty());

    // Next Pane and Previous Pane through the keyboard: the letter typed
    // between them goes to the tool bar, not to the box; the box has the
    // keys again after.
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(TemplateRect(plotforge_ids::kMainForm, plotforge_ids::kDescriptionEdit, &left, &top, &right, &bottom));
    Click(run.window, run.formX + (left + right) / 2, run.formY + (top + bottom) / 2);
    Key("ctrl+End");
    Type(" uU");
    Key("F6");
    Type("u");
    Key("shift+F6");
    Type("U");
    Key("shift+F6");
    Type("v");
    Key("F6");
    Type("V");

    ASSERT_TRUE(run.SaveWithCtrlS());
    const std::string saved = xclient::ReadFile(run.scenario);
    const size_t typed = saved.find(" uU");
    EXPECT_NE(saved.find(" uUUV"), std::string::npos)
        << "the pane keys left the letters in the box, or lost them: the box ends \""
        << (typed == std::string::npos ? std::string("(none)") : saved.substr(typed, 8)) << "\"";
    EXPECT_TRUE(SavedAnywhere(fs::path(run.scenario).parent_path(), kept))
        << "Background & Goal's OK did not reach the scenario it was opened on";
    EXPECT_TRUE(run.Close());
}
