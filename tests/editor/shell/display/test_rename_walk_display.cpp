// Renames typed through the editor's real windows, under a window manager:
// a region and a national-map feature keep the names the national map
// finds them by, with a word beside the box, and what was typed for the
// region is kept; a neighbourhood takes its new name and the box names the
// script that quotes the old one. The saved scenario plays with every
// feature in a region, every building in a neighbourhood and every name
// found, once the script is mended where the note said; opened again it
// shows what was typed. A character the scripts name is renamed: the box
// names the scripts too. Places and boxes are found where the editor's own
// layout puts them, read from the same editor run headless.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "FormDialogs.h"
#include "PlotforgeDisplayRun.h"
#include "ViewFixture.h"
#include "XClient.h"
#include "editor/dialogs/ActorDialogs.h"
#include "editor/dialogs/PlaceDialogs.h"
#include "editor/resources/CharacterIds.h"
#include "editor/resources/PlaceIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "editor/shell/PlotforgeDoc.h"
#include "editor/shell/Worklist.h"
#include "game/model/GameData.h"
#include "game/model/Neighborhood.h"
#include "platform/mfc/MfcDriver.h"

namespace {

namespace fs = std::filesystem;
using namespace plotforge_display;
using namespace plotforge_ids;

constexpr int kWait = EditorOnSample::kStartMs;

// The shown control of the id, the deepest.
mfc::Window* FindShown(mfc::Window* w, int id, int depth = 0, int* found = nullptr)
{
    int deepest = -1;
    if (!found)
        found = &deepest;
    mfc::Window* best = nullptr;
    for (mfc::Window* c : w->children) {
        if (!c->visible)
            continue;
        if (c->id == id && depth > *found) {
            best = c;
            *found = depth;
        }
        if (mfc::Window* inner = FindShown(c, id, depth + 1, found))
            best = inner;
    }
    return best;
}

// A control's centre in its dialog's client area, as the layout puts it.
struct Spot {
    int x = 0, y = 0, width = 0, height = 0;
    bool found = false;
};

// The shown list box of the id nearest the dialog (a page may give the
// same id to a control of its own).
mfc::Window* FindListBox(mfc::Window* top, int id)
{
    std::vector<mfc::Window*> level{top};
    while (!level.empty()) {
        std::vector<mfc::Window*> next;
        for (mfc::Window* w : level)
            for (mfc::Window* c : w->children) {
                if (!c->visible)
                    continue;
                if (c->id == id && c->kind == mfc::Kind::ListBox)
                    return c;
                next.push_back(c);
            }
        level = next;
    }
    return nullptr;
}

Spot SpotIn(CWnd& dialog, int id, bool listBox = false)
{
    Spot s;
    mfc::Window* top = dialog.Model();
    mfc::Window* box = !top ? nullptr : listBox ? FindListBox(top, id) : FindShown(top, id);
    if (!box)
        return s;
    int x = box->rect.Width() / 2, y = box->rect.Height() / 2;
    for (mfc::Window* w = box; w && w != top; w = w->parent)
        x += w->rect.left, y += w->rect.top;
    s.x = x, s.y = y, s.width = box->rect.Width(), s.height = box->rect.Height(), s.found = true;
    return s;
}

// The row of the tree's item shown as `text`, counting the rows shown
// above it (a collapsed branch's items are not shown); -1 when absent.
// `depth` gets how many branches hold it (0 for a root).
int TreeRow(CTreeCtrl& tree, const std::string& text, int* depth = nullptr)
{
    int level = 0;
    mfc::Window* model = tree.Model();
    auto expanded = [&](HTREEITEM item) {
        if (!model)
            return false;
        const auto node = model->tree.find(uintptr_t(item));
        return node != model->tree.end() && node->second.expanded;
    };
    int row = 0, found = -1;
    std::function<void(HTREEITEM)> walk = [&](HTREEITEM item) {
        for (; item && found < 0; item = tree.GetNextSiblingItem(item)) {
            if (tree.GetItemText(item) == text) {
                found = row;
                if (depth)
                    *depth = level;
                return;
            }
            ++row;
            if (expanded(item)) {
                ++level;
                walk(tree.GetChildItem(item));
                --level;
            }
        }
    };
    walk(tree.GetRootItem());
    return found;
}

// The editor headless on the scenario file, for where things are.
struct Headless {
    view_fixture::StartedEditor e{"rename-walk"};
    Headless(const fs::path& game, const std::string& scenario)
    {
        if (!e.doc)
            return;
        e.doc->m_strGameDir = game.string() + "/";
        opened = e.app->OpenDocumentFile(scenario.c_str()) != nullptr;
    }
    // Runs `look` on the dialog the form's button opens, then cancels it.
    void InDialog(int button, UINT layout, const std::function<void(CWnd&)>& look)
    {
        e.ui.OnModal(int(layout), [&](CWnd& w) {
            e.ui.Pump();
            look(w);
            e.ui.Cancel(w);
        });
        e.ui.Click(e.Item(button));
    }
    bool opened = false;
};

// The text typed to the window that has the keys, read from a file.
void TypeKeys(const fs::path& folder, const std::string& text)
{
    const fs::path file = folder / "typed.txt";
    std::ofstream(file, std::ios::binary) << text;
    xclient::Shell("xdotool type --delay 15 --file " + file.string());
}

// The focused box's text, selected and copied as a person reads it.
std::string ShownInFocused(EditorOnSample& run)
{
    const std::string mark = "(nothing copied)";
    xclient::ClipboardOffer offer(run.display, mark);
    std::string text = mark;
    Key("ctrl+a ctrl+c");
    xclient::WaitFor([&] { return xclient::ClipboardText(run.display, &text) && text != mark; }, kWait);
    return text;
}

// The notes a box shows beside itself, no window to answer.
bool IsNote(const std::string& title)
{
    for (const char* note : {"Map Name Kept", "Named in Scripts", "Name Taken"})
        if (title == note)
            return true;
    return false;
}

std::string WindowName(unsigned long w) { return FirstLine(xclient::Shell("xdotool getwindowname " + std::to_string(w))); }

// A dialog of the form opened by mouse, with where its controls lie.
struct Dialog {
    unsigned long window = 0;
    std::vector<Spot> spots;  // in the order of the ids asked for
    int treeRow = -1;         // the tree row asked for
};

// The button clicked on the form; the dialog's spots of `ids`, and the row
// of `item` in its tree (`tree` 0 for none), read headless first.
Dialog OpenDialog(EditorOnSample& run, Headless& layout, const char* title, UINT id, const std::vector<int>& ids)
{
    Dialog d;
    const FormDialog* button = nullptr;
    for (const FormDialog& f : kDialogs)
        if (f.layout == id)
            button = &f;
    if (!button)
        return d;
    int formButton = 0;
    for (const auto& [layoutId, control] :
         {std::pair<UINT, int>{kDemographicsDialog, kDemographicsButton}, {kMapFeaturesDialog, kMapFeaturesButton},
          {kCharactersDialog, kCharactersButton}})
        if (layoutId == id)
            formButton = control;
    layout.InDialog(formButton, id, [&](CWnd& w) {
        for (int control : ids)
            d.spots.push_back(SpotIn(w, control, control == character_ids::kCharacterList));
    });
    run.ClickFormButton(button->x, button->y);
    d.window = run.WaitForDialog(title);
    return d;
}

// A row of a tree chosen in a dialog just opened, clicked where it is
// drawn: `row` rows below the first, its label `depth` steps of indent
// right of the first's. (By keys, Down stops on a row the dialog hands back
// when the next is refused, a country's or a city's.)
constexpr int kTreeRowPitch = 18, kTreeIndent = 15;
void ChooseRow(EditorOnSample& run, unsigned long dialog, const Spot& list, int row, int depth)
{
    Click(dialog, list.x - list.width / 2 + 70 + kTreeIndent * depth,
          list.y - list.height / 2 + 10 + kTreeRowPitch * row);
    Grab chosen;
    chosen.WaitSteady(run.display, dialog, kWait);
}

// A list's row clicked where it is drawn: the band of the row the dialog
// selected as it opened is found on the screen down the list's middle (a
// blue one), and the row is its height times the row below it. (Chosen by
// keys, a row would give a page the keys, and the next keys would miss
// the list.)
bool ClickListRow(EditorOnSample& run, unsigned long dialog, const Spot& list, int row)
{
    Grab shown;
    shown.WaitSteady(run.display, dialog, kWait);
    auto blue = [&](int y) {
        const uint32_t c = shown.rgb[size_t(y) * size_t(shown.width) + size_t(list.x)];
        const int r = int(c >> 16) & 0xFF, b = int(c) & 0xFF;
        return b > r + 80;
    };
    int first = -1, last = -1;
    for (int y = 0; y < shown.height && (first < 0 || last < 0); ++y) {
        if (first < 0 && blue(y))
            first = y;
        else if (first >= 0 && !blue(y))
            last = y - 1;
    }
    if (first < 0 || last < first)
        return false;
    const int height = last - first + 1;
    Click(dialog, list.x, first + row * height + height / 2);
    shown.WaitSteady(run.display, dialog, kWait);
    return true;
}

// The box clicked, its text replaced by the typing and left with Tab; true
// when the note of `title` came; `shown` gets what the box then shows.
bool RenameAndLeave(EditorOnSample& run, unsigned long dialog, const Spot& box, const std::string& typed,
                    const std::string& note, std::string* shown)
{
    Click(dialog, box.x, box.y);
    Key("ctrl+a");
    TypeKeys(run.base, typed);
    Key("Tab");
    const bool told = xclient::WaitForWindow(run.display, "^" + note + "$", kWait) != 0;
    Key("shift+Tab");
    *shown = ShownInFocused(run);
    return told;
}

// The dialog's OK or Cancel clicked; true once the dialog went. A message
// box in the way fails the walk (named in the result).
bool Press(EditorOnSample& run, unsigned long dialog, const Spot& button, const std::string& title,
           std::vector<std::string>* faults)
{
    const std::vector<unsigned long> before = xclient::VisibleWindows(run.display, ".");
    Click(dialog, button.x, button.y);
    return xclient::WaitFor(
        [&] {
            const std::vector<unsigned long> same = xclient::VisibleWindows(run.display, "^" + title + "$");
            if (std::find(same.begin(), same.end(), dialog) == same.end())
                return true;
            for (unsigned long w : xclient::VisibleWindows(run.display, ".")) {
                if (w == dialog || std::find(before.begin(), before.end(), w) != before.end() || IsNote(WindowName(w)))
                    continue;
                faults->push_back(title + ": a box \"" + WindowName(w) + "\" at the button");
                Key("Return");
                xclient::WaitFor([&] {
                    const std::vector<unsigned long> now = xclient::VisibleWindows(run.display, ".");
                    return std::find(now.begin(), now.end(), w) == now.end();
                }, kWait);
                Click(dialog, button.x, button.y);
            }
            return false;
        },
        kWait);
}

// Ctrl+S on the form: a title naming a new folder is saved all the same.
bool Save(EditorOnSample& run)
{
    const std::string before = xclient::ReadFile(run.scenario);
    int x = 0, y = 0, r = 0, b = 0;
    TemplateRect(kMainForm, kFirstBoldCaption, &x, &y, &r, &b);
    Click(run.window, run.formX + x + 4, run.formY + y + 4);
    Key("ctrl+s");
    std::vector<unsigned long> answered;
    return xclient::WaitFor(
        [&] {
            for (unsigned long box : xclient::VisibleWindows(run.display, "^Save Scenario$"))
                if (std::find(answered.begin(), answered.end(), box) == answered.end()) {
                    answered.push_back(box);
                    Key("alt+y");
                }
            const std::string now = xclient::ReadFile(run.scenario);
            return !now.empty() && now != before;
        },
        kWait);
}

// What the headless runner says playing the saved scenario some days: its
// output, which shows the first kinds of report, then the reporter's log,
// which holds them all.
std::string Played(EditorOnSample& run, int days)
{
    const fs::path out = run.base / "played.txt", log = run.base / "defaultlog.html";
    std::error_code ec;
    fs::remove(log, ec);
    const std::string command = "cd " + run.base.string() + " && ASAN_OPTIONS=detect_leaks=0 VLTR_HEADLESS=1 " +
                                VLTR_VLTRSIM + " --data " + (run.base / "vltr").string() + " --load " +
                                run.scenario + " --days " + std::to_string(days) + " >" + out.string() + " 2>&1";
    const int status = std::system(command.c_str());
    std::string said = xclient::ReadFile(out.string()) + "\n" + xclient::ReadFile(log.string());
    std::replace(said.begin(), said.end(), '<', '\n');
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        said += "\n(vltrsim failed)";
    return said;
}

// The lines of the runner's words that tell of a feature without a region
// or a name not found. (Without the cities' scenes the runner finds no
// building's neighbourhood, whatever the scenario.)
std::vector<std::string> LinkReports(const std::string& said)
{
    std::vector<std::string> found;
    size_t at = 0;
    while (at < said.size()) {
        const size_t end = std::min(said.find('\n', at), said.size());
        const std::string line = said.substr(at, end - at);
        for (const char* mark : {"has no region", "Invalid", "not Found", "(vltrsim failed)"})
            if (line.find(mark) != std::string::npos) {
                found.push_back(line);
                break;
            }
        at = end + 1;
    }
    return found;
}

bool Tools() { return DesktopTools() && xclient::OnPath("xdotool"); }

}  // namespace

TEST(RenameWalkDisplay, RenamesKeepTheLinksOrNameTheScriptsAndTheSavedScenarioPlays)
{
    if (!Tools())
        GTEST_SKIP() << "no Xvfb, xdotool or openbox";
    EditorOnSample run("rename-walk");
    run.windowManager = true;
    ASSERT_EQ(run.Start(), "");
    std::vector<std::string> faults;
    const std::string notes = "Steppe grass, typed before the rename";
    using namespace place_ids;
    {
        Headless layout(run.base / "vltr", run.scenario);
        ASSERT_TRUE(layout.opened);

        // Demographics, opened once for a neighbourhood and once for a region.
        int regionRow = -1, hoodRow = -1, regionDepth = 0, hoodDepth = 0;
        layout.InDialog(kDemographicsButton, kDemographicsDialog, [&](CWnd& w) {
            auto& d = dynamic_cast<CDemographicsDlg&>(w);
            regionRow = TreeRow(d.m_tree, "Eastern Plains", &regionDepth);
            hoodRow = TreeRow(d.m_tree, "NBHD_GOVERNMENT", &hoodDepth);
        });
        ASSERT_GT(regionRow, 0);
        ASSERT_GT(hoodRow, 0);
        std::string shown;
        for (const bool region : {false, true}) {
            Dialog demo = OpenDialog(run, layout, "Demographics", kDemographicsDialog,
                                     {int(kPlaceTree), int(kPlaceGameName), int(kPlaceNotes), IDOK});
            ASSERT_NE(demo.window, 0u) << "no Demographics dialog";
            for (const Spot& s : demo.spots)
                ASSERT_TRUE(s.found);
            ChooseRow(run, demo.window, demo.spots[0], region ? regionRow : hoodRow, region ? regionDepth : hoodDepth);
            Click(demo.window, demo.spots[1].x, demo.spots[1].y);
            const std::string chosen = ShownInFocused(run);
            if (chosen != (region ? "Eastern Plains" : "Government District"))
                faults.push_back("the place chosen is \"" + chosen + "\"");
            if (region) {
                Click(demo.window, demo.spots[2].x, demo.spots[2].y);
                Key("ctrl+a");
                TypeKeys(run.base, notes);
                if (!RenameAndLeave(run, demo.window, demo.spots[1], "Eastern Steppe", "Map Name Kept", &shown))
                    faults.push_back("a region renamed without a word");
                if (shown != "Eastern Plains")
                    faults.push_back("the region's box shows \"" + shown + "\", not the map's name");
            } else {
                if (!RenameAndLeave(run, demo.window, demo.spots[1], "Government Quarter", "Named in Scripts", &shown))
                    faults.push_back("a neighbourhood the scripts name renamed without a word");
                if (shown != "Government Quarter")
                    faults.push_back("the neighbourhood's box shows \"" + shown + "\"");
            }
            ASSERT_TRUE(Press(run, demo.window, demo.spots[3], "Demographics", &faults)) << "Demographics stayed";
        }

        // Map Features: a feature of the national map renamed.
        int featureRow = -1, featureDepth = 0;
        layout.InDialog(kMapFeaturesButton, kMapFeaturesDialog, [&](CWnd& w) {
            featureRow = TreeRow(dynamic_cast<CMapFeaturesDlg&>(w).m_tree, "Dunmere Power Station", &featureDepth);
        });
        ASSERT_GT(featureRow, 0);
        Dialog features =
            OpenDialog(run, layout, "Map Features", kMapFeaturesDialog, {int(kFeatureTree), int(kFeatureName), IDOK});
        ASSERT_NE(features.window, 0u) << "no Map Features dialog";
        for (const Spot& s : features.spots)
            ASSERT_TRUE(s.found);
        ChooseRow(run, features.window, features.spots[0], featureRow, featureDepth);
        Click(features.window, features.spots[1].x, features.spots[1].y);
        if (ShownInFocused(run) != "Dunmere Power Station")
            faults.push_back("the feature chosen is not Dunmere Power Station");
        if (!RenameAndLeave(run, features.window, features.spots[1], "Dunmere Power Plant", "Map Name Kept", &shown))
            faults.push_back("a map feature renamed without a word");
        if (shown != "Dunmere Power Station")
            faults.push_back("the feature's box shows \"" + shown + "\", not the map's name");
        ASSERT_TRUE(Press(run, features.window, features.spots[2], "Map Features", &faults)) << "Map Features stayed";
    }
    ASSERT_TRUE(Save(run));

    // The note named the script: the author mends it there.
    const fs::path script = fs::path(run.scenario).parent_path() / "VC_WinCapital.lua";
    std::string text = xclient::ReadFile(script.string());
    const size_t quoted = text.find("\"Government District\"");
    ASSERT_NE(quoted, std::string::npos);
    text.replace(quoted, 21, "\"Government Quarter\"");
    std::ofstream(script, std::ios::binary | std::ios::trunc) << text;
    std::vector<std::string> reports = LinkReports(Played(run, 3));
    std::sort(reports.begin(), reports.end());
    reports.erase(std::unique(reports.begin(), reports.end()), reports.end());
    for (const std::string& r : reports)
        faults.push_back("vltrsim: " + r);

    EXPECT_TRUE(run.Close());

    // Opened again: the region keeps its name and what was typed for it.
    Headless after(run.base / "vltr", run.scenario);
    ASSERT_TRUE(after.opened);
    for (const editor::WorklistEntry& e : after.e.doc->WorklistEntries().Entries())
        if (e.text == editor::RegionDemographicsText("Eastern Plains") ||
            e.text == editor::MapFeatureValuesText("Dunmere Power Station"))
            faults.push_back("the worklist opened again lists " + e.text);
    after.InDialog(kDemographicsButton, kDemographicsDialog, [&](CWnd& w) {
        auto& d = dynamic_cast<CDemographicsDlg&>(w);
        for (const char* place : {"Eastern Plains", "NBHD_GOVERNMENT"}) {
            HTREEITEM item = nullptr;
            std::function<void(HTREEITEM)> find = [&](HTREEITEM i) {
                for (; i && !item; i = d.m_tree.GetNextSiblingItem(i))
                    if (d.m_tree.GetItemText(i) == place)
                        item = i;
                    else
                        find(d.m_tree.GetChildItem(i));
            };
            find(d.m_tree.GetRootItem());
            if (!item) {
                faults.push_back(std::string("no ") + place + " opened again");
                continue;
            }
            after.e.ui.ClickTreeItem(d.m_tree.GetSafeHwnd(), item);
            const std::string name = mfc::ScopedUi::Text(mfc::ScopedUi::Item(w, int(kPlaceGameName)));
            const std::string kept = mfc::ScopedUi::Text(mfc::ScopedUi::Item(w, int(kPlaceNotes)));
            const bool region = std::string(place) == "Eastern Plains";
            if (name != (region ? "Eastern Plains" : "Government Quarter"))
                faults.push_back(std::string(place) + " opened again is named \"" + name + "\"");
            if (region && kept != notes)
                faults.push_back("Eastern Plains opened again shows the notes \"" + kept + "\"");
        }
    });
    EXPECT_TRUE(faults.empty()) << [&] {
        std::string all;
        for (const std::string& f : faults)
            all += f + "\n";
        return all;
    }();
}

// A character the sample's scripts name, renamed in the Characters dialog:
// the box names the scripts and lines that keep the old name.
TEST(RenameWalkDisplay, ACharacterTheScriptsNameIsRenamedWithAWordBesideTheBox)
{
    if (!Tools())
        GTEST_SKIP() << "no Xvfb, xdotool or openbox";
    EditorOnSample run("rename-walk-people");
    run.windowManager = true;
    ASSERT_EQ(run.Start(), "");
    std::vector<std::string> faults;
    {
        Headless layout(run.base / "vltr", run.scenario);
        ASSERT_TRUE(layout.opened);
        int row = -1;
        layout.InDialog(kCharactersButton, kCharactersDialog, [&](CWnd& w) {
            auto& d = dynamic_cast<CCharactersDlg&>(w);
            row = d.m_list.FindStringExact(-1, "Ilse Marhold");
        });
        ASSERT_GE(row, 0);
        Dialog people = OpenDialog(run, layout, "Characters", kCharactersDialog,
                                   {character_ids::kCharacterList, character_ids::kNameEdit, IDCANCEL});
        ASSERT_NE(people.window, 0u) << "no Characters dialog";
        for (const Spot& s : people.spots)
            ASSERT_TRUE(s.found);
        // A click the busy dialog missed is made again.
        std::string before;
        for (int attempt = 0; attempt < 3 && before != "Ilse Marhold"; ++attempt) {
            if (!ClickListRow(run, people.window, people.spots[0], row))
                continue;
            Click(people.window, people.spots[1].x, people.spots[1].y);
            before = ShownInFocused(run);
        }
        if (before != "Ilse Marhold")
            faults.push_back("the character chosen is \"" + before + "\"");
        std::string shown;
        if (!RenameAndLeave(run, people.window, people.spots[1], "Ilse Venn", "Named in Scripts", &shown))
            faults.push_back("a character the scripts name renamed without a word");
        if (shown != "Ilse Venn")
            faults.push_back("the character's box shows \"" + shown + "\"");
        ASSERT_TRUE(Press(run, people.window, people.spots[2], "Characters", &faults)) << "Characters stayed";
    }
    EXPECT_TRUE(run.Close());
    EXPECT_TRUE(faults.empty()) << [&] {
        std::string all;
        for (const std::string& f : faults)
            all += f + "\n";
        return all;
    }();
}
