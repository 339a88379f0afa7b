// A scenario built from File > New through the editor's real windows, under
// a window manager, with the keyboard and the pointer: a title (the pane
// keys pressed while it is typed), the sample's national map from the chooser, a character with a portrait, and
// a text longer than the box pasted into both Acronyms. Saved first into a
// folder lacking what the title's folder should hold, the question is
// answered No and the title stays as typed; saved then where Save As
// proposes, the scenario lies in a folder of its own with its map and
// portrait beside it, names that folder, and its worklist names what keeps
// it from playing. City Maps opens with the keys on a control that takes
// them. The boxes are found where the editor's own layout puts
// them, read from the same editor run headless on a new scenario.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FormDialogs.h"
#include "PlotforgeDisplayRun.h"
#include "ViewFixture.h"
#include "XClient.h"
#include "editor/resources/AllianceIds.h"
#include "editor/resources/CharacterIds.h"
#include "editor/resources/GroupIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "editor/shell/PlotforgeDoc.h"
#include "editor/shell/WorklistPlayChecks.h"
#include "game/model/Character.h"
#include "game/model/GameData.h"
#include "game/model/Group.h"
#include "game/model/PoliticalOrg.h"
#include "platform/d3d9/PngFile.h"
#include "platform/mfc/MfcDriver.h"
#include "platform/win32/Path.h"

namespace {

namespace fs = std::filesystem;
using namespace plotforge_display;
using namespace plotforge_ids;

constexpr int kWait = EditorOnSample::kStartMs;

// --- Where the boxes are: the editor's layout, run headless on a new scenario

struct Spot {
    int x = 0, y = 0;  // the control's centre in its dialog's client area
    int width = 0, height = 0;
    bool found = false;
};

// The shown control of the id, the deepest (a page's before its dialog's).
mfc::Window* FindVisible(mfc::Window* w, int id, int depth = 0, int* found = nullptr)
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
        if (mfc::Window* inner = FindVisible(c, id, depth + 1, found))
            best = inner;
    }
    return best;
}

// The dialog's own control of the id, not a page's.
mfc::Window* OwnControl(mfc::Window* top, int id)
{
    for (mfc::Window* c : top->children)
        if (c->visible && c->id == id)
            return c;
    return nullptr;
}

// A negative id names the dialog's own control of -id.
Spot SpotIn(CWnd& dialog, int id)
{
    Spot s;
    mfc::Window* top = dialog.Model();
    mfc::Window* box = !top ? nullptr : id < 0 ? OwnControl(top, -id) : FindVisible(top, id);
    if (!box)
        return s;
    int x = box->rect.Width() / 2, y = box->rect.Height() / 2;
    for (mfc::Window* w = box; w && w != top; w = w->parent)
        x += w->rect.left, y += w->rect.top;
    s.x = x, s.y = y, s.width = box->rect.Width(), s.height = box->rect.Height(), s.found = true;
    return s;
}

// A page's tabs stand taller on the screen than the layout reckons: a box
// lies lower, never higher. Its middle is found as the white run inside its
// edges from the layout's place down; `found` says whether one was.
Spot OnScreen(const Grab& shown, Spot s, bool* found = nullptr)
{
    auto white = [&](int x, int y) {
        return y >= 0 && y < shown.height && x >= 0 && x < shown.width &&
               shown.rgb[size_t(y) * size_t(shown.width) + size_t(x)] == 0xFFFFFF;
    };
    if (found)
        *found = s.height > 40;
    if (s.height > 40)
        return s;
    // An edge (not white) a few pixels about where the box's side should
    // be: a page's face is white too.
    auto edge = [&](int y, int side) {
        for (int d = -6; d <= 6; ++d)
            if (!white(s.x + side * (s.width / 2 + d), y))
                return true;
        return false;
    };
    int y = s.y;
    while (white(s.x, y - 1))
        --y;
    for (; y <= s.y + 30; ++y) {
        if (!white(s.x, y))
            continue;
        int bottom = y;
        while (white(s.x, bottom + 1))
            ++bottom;
        const int tall = bottom - y + 1;
        if (tall >= s.height / 3 && tall <= s.height + 6 && edge((y + bottom) / 2, -1) && edge((y + bottom) / 2, 1)) {
            s.y = (y + bottom) / 2;
            if (found)
                *found = true;
            return s;
        }
        y = bottom;
    }
    return s;
}

// The dialog drawn, done drawing, with the box at `spot` shown white (a
// dialog just mapped shows what lay under it until it draws); the box's
// place on the screen, or a spot not found.
Spot WaitForBox(EditorOnSample& run, unsigned long dialog, const Spot& spot)
{
    Grab g;
    Spot at;
    bool found = false;
    g.WaitSteady(
        run.display, dialog,
        [&](const Grab& shown) {
            at = OnScreen(shown, spot, &found);
            return found;
        },
        kWait);
    at.found = found;
    return at;
}

// The spots of a dialog opened on a new scenario, after `prepare` (an
// item added and selected, as the walk does).
struct Layout {
    view_fixture::StartedEditor e{"new-walk-layout"};
    Layout()
    {
        if (auto* frame = e.app ? dynamic_cast<CFrameWnd*>(e.app->m_pMainWnd) : nullptr)
            frame->Command(ID_FILE_NEW);
    }
    std::vector<Spot> In(int button, UINT layout, const std::function<void(CWnd&)>& prepare,
                         const std::vector<int>& ids)
    {
        std::vector<Spot> spots;
        e.ui.OnModal(int(layout), [&](CWnd& w) {
            e.ui.Pump();
            if (prepare)
                prepare(w);
            for (int id : ids)
                spots.push_back(SpotIn(w, id));
            e.ui.Cancel(w);
        });
        e.ui.Click(e.Item(button));
        return spots;
    }
    // Adds an item by the dialog's name box and Add, as the walk does.
    void Add(CWnd& w, int nameBox, int add, const std::string& name)
    {
        e.ui.Type(mfc::ScopedUi::Item(w, nameBox), name);
        e.ui.Click(mfc::ScopedUi::Item(w, add));
        e.ui.Pump();
    }
};

// --- The walk's hands

// The text typed to the window that has the keys (read from a file: no
// shell quoting).
void TypeKeys(const fs::path& folder, const std::string& text)
{
    const fs::path file = folder / "typed.txt";
    std::ofstream(file, std::ios::binary) << text;
    xclient::Shell("xdotool type --delay 15 --file " + file.string());
}

// The form's box clicked and its text replaced by the typing.
void TypeIntoFormBox(EditorOnSample& run, int id, const std::string& text)
{
    int x = 0, y = 0, r = 0, b = 0;
    ASSERT_TRUE(TemplateRect(kMainForm, id, &x, &y, &r, &b));
    Click(run.window, run.formX + (x + r) / 2, run.formY + (y + b) / 2);
    Key("ctrl+a");
    TypeKeys(run.base, text);
}

// The keys on the form (its "Title" caption clicked), then the chord.
void KeysOnForm(EditorOnSample& run, const std::string& keys)
{
    int x = 0, y = 0, r = 0, b = 0;
    TemplateRect(kMainForm, kFirstBoldCaption, &x, &y, &r, &b);
    Click(run.window, run.formX + x + 4, run.formY + y + 4);
    Key(keys);
}

// What the form's box holds, copied as a person copies it.
std::string FormBoxText(EditorOnSample& run, int id)
{
    int x = 0, y = 0, r = 0, b = 0;
    if (!TemplateRect(kMainForm, id, &x, &y, &r, &b))
        return "";
    Click(run.window, run.formX + (x + r) / 2, run.formY + (y + b) / 2);
    std::string text;
    xclient::WaitFor([&] { return run.CopyFocusedText(&text); }, kWait);
    return text;
}

// A path given to a Save As chooser: pasted over its name box, then Return.
std::string SaveInChooser(EditorOnSample& run, unsigned long chooser, const std::string& path)
{
    xclient::ClipboardOffer offer(run.display, path);
    if (!offer.Offered())
        return "the clipboard could not be had";
    Key("ctrl+a ctrl+v");
    if (!xclient::WaitFor([&] { return offer.Taken() > 0; }, kWait))
        return "the chooser did not paste";
    std::string holds;
    Grab pasted;
    if (!pasted.WaitSteady(run.display, chooser) ||
        !xclient::WaitFor([&] { return run.CopyFocusedText(&holds) && holds == path; }, kWait))
        return "the name box holds " + holds;
    Key("Return");
    return "";
}

// Into the box at `spot` of the dialog: `before` typed, all selected, then
// `pasted` pasted from the clipboard with Ctrl+V. What the box then holds,
// and whether a note "Too Long" showed.
std::string PasteInto(EditorOnSample& run, unsigned long dialog, const Spot& spot, const std::string& before,
                      const std::string& pasted, bool* noted)
{
    Click(dialog, spot.x, spot.y);
    Key("ctrl+a");
    TypeKeys(run.base, before);
    Key("ctrl+a");
    {
        xclient::ClipboardOffer offer(run.display, pasted);
        if (!offer.Offered())
            return "(no clipboard)";
        Key("ctrl+v");
        xclient::WaitFor([&] { return offer.Taken() > 0; }, kWait);
        *noted = xclient::WaitForWindow(run.display, "^Too Long$", kWait) != 0;
    }
    std::string holds;
    xclient::WaitFor([&] { return run.CopyFocusedText(&holds); }, kWait);
    return holds;
}

// With VLTR_WALK_SHOTS set, what a dialog shows and where the walk clicks
// in it, for a person to look at.
void Shot(EditorOnSample& run, unsigned long dialog, const std::string& name, const std::vector<Spot>& spots)
{
    if (!std::getenv("VLTR_WALK_SHOTS"))
        return;
    Grab g;
    if (g.Take(run.display, dialog))
        platform::d3d9::WritePng((fs::temp_directory_path() / ("new-walk-" + name + ".png")).string(),
                                 ToImage(g.rgb, g.width, g.height));
    for (const Spot& s : spots)
        std::cout << name << ": " << s.x << "," << s.y << " " << s.width << "x" << s.height << " -> "
                  << OnScreen(g, s).y << std::endl;
}

bool PressAt(unsigned long dialog, const Spot& s)
{
    if (!s.found)
        return false;
    Click(dialog, s.x, s.y);
    return true;
}

}  // namespace

TEST(NewScenarioWalkDisplay, ANewScenarioKeepsItsTitleGoesToAFolderOfItsOwnAndAPasteKeepsWhatFits)
{
    if (!DesktopTools())
        GTEST_SKIP() << "no Xvfb, xdotool or openbox";
    EditorOnSample run("new-walk");
    run.windowManager = true;
    ASSERT_EQ(run.Start(), "");
    const fs::path game = run.base / "vltr";
    const fs::path scenarios = game / "Scenarios";
    const fs::path sample = scenarios / "Sample";

    // Where the walk's boxes lie, from the editor's layout.
    Layout layout;
    ASSERT_NE(layout.e.view, nullptr);
    const std::vector<Spot> alliances =
        layout.In(kAlliancesButton, kAlliancesDialog, {}, {alliance_ids::kAcronymEdit, -IDOK});
    const std::vector<Spot> groups = layout.In(kGroupsButton, kGroupsDialog, {}, {group_ids::kAcronymEdit, -IDOK});
    const std::vector<Spot> characters = layout.In(
        kCharactersButton, kCharactersDialog,
        [&](CWnd& w) { layout.Add(w, character_ids::kNewName, character_ids::kAdd, "Ann"); },
        {-character_ids::kNewName, -character_ids::kAdd, character_ids::kPortraitGrid, -IDOK});
    for (const auto* spots : {&alliances, &groups, &characters})
        for (const Spot& s : *spots)
            ASSERT_TRUE(s.found);

    // File > New, a title, the sample's map.
    KeysOnForm(run, "ctrl+n");
    ASSERT_NE(xclient::WaitForWindow(run.display, "^Untitled", kWait), 0u) << "no new scenario";
    // The keys to the tool bar and back (F6, Shift+F6) between two letters:
    // they come back to the title box with its caret where it was.
    TypeIntoFormBox(run, kTitleEdit, "Fenwic");
    Key("F6");
    Key("shift+F6");
    TypeKeys(run.base, "k");
    EXPECT_EQ(FormBoxText(run, kTitleEdit), "Fenwick") << "the pane keys took the title typed away";
    int x = 0, y = 0;
    ASSERT_TRUE(TemplateCentre(kMainForm, kBrowseMap, &x, &y));
    Click(run.window, run.formX + x, run.formY + y);
    const unsigned long open = run.WaitForDialog("Open");
    ASSERT_NE(open, 0u) << "no chooser for the national map";
    ASSERT_EQ(run.OpenInChooser(open, (sample / "Kestria.ntl").string()), "");
    ASSERT_TRUE(run.WaitGone("Open"));

    // The regime's Acronym: "ABCDEF" selected, "QRSTUVWXYZ" pasted.
    run.ClickFormButton(393, 193);
    unsigned long dialog = run.WaitForDialog("Alliances");
    ASSERT_NE(dialog, 0u);
    Spot box = WaitForBox(run, dialog, alliances[0]);
    Shot(run, dialog, "alliances", alliances);
    ASSERT_TRUE(box.found) << "no Acronym box shown (Alliances)";
    bool noted = false;
    EXPECT_EQ(PasteInto(run, dialog, box, "ABCDEF", "QRSTUVWXYZ", &noted), "QRSTUV");
    EXPECT_TRUE(noted) << "no note of what was left out (Alliances)";
    ASSERT_TRUE(PressAt(dialog, alliances[1]));
    ASSERT_TRUE(run.WaitGone("Alliances"));

    // The general public's Acronym, "DUV" selected, the same pasted.
    run.ClickFormButton(393, 222);
    dialog = run.WaitForDialog("Groups");
    ASSERT_NE(dialog, 0u);
    box = WaitForBox(run, dialog, groups[0]);
    Shot(run, dialog, "groups", groups);
    ASSERT_TRUE(box.found) << "no Acronym box shown (Groups)";
    noted = false;
    EXPECT_EQ(PasteInto(run, dialog, box, "DUV", "QRSTUVWXYZ", &noted), "QRSTUV");
    EXPECT_TRUE(noted) << "no note of what was left out (Groups)";
    ASSERT_TRUE(PressAt(dialog, groups[1]));
    ASSERT_TRUE(run.WaitGone("Groups"));

    // A character added and given a portrait from the list, which offers
    // the map's folder's.
    run.ClickFormButton(393, 251);
    dialog = run.WaitForDialog("Characters");
    ASSERT_NE(dialog, 0u);
    box = WaitForBox(run, dialog, characters[0]);
    Shot(run, dialog, "characters", characters);
    ASSERT_TRUE(box.found) << "no name box shown (Characters)";
    Click(dialog, box.x, box.y);
    TypeKeys(run.base, "Ann");
    ASSERT_TRUE(PressAt(dialog, characters[1]));
    Grab shown;
    ASSERT_TRUE(shown.WaitSteady(run.display, dialog, kWait));
    // The first portrait: the grid's first cell, its picture at the left.
    Click(dialog, characters[2].x - characters[2].width / 2 + 36, characters[2].y - characters[2].height / 2 + 30);
    ASSERT_TRUE(shown.WaitSteady(run.display, dialog, kWait));
    Shot(run, dialog, "characters-portrait", characters);
    ASSERT_TRUE(PressAt(dialog, characters[3]));
    ASSERT_TRUE(run.WaitGone("Characters"));

    // City Maps opens with the keys on a control that takes them, not on a
    // city's name, which the national map gives and no typing changes.
    run.ClickFormButton(10, 385);
    dialog = run.WaitForDialog("City Maps");
    ASSERT_NE(dialog, 0u);
    std::string focused;
    {
        xclient::ClipboardOffer mark(run.display, "(nothing copied)");
        run.CopyFocusedText(&focused);
    }
    EXPECT_NE(focused, "Vellamar") << "City Maps opened on the read-only name box";
    Key("Escape");
    ASSERT_TRUE(run.WaitGone("City Maps"));

    // Saved first into a folder lacking the map: the question names it, No
    // saves nothing and the title stays as typed.
    const fs::path elsewhere = scenarios / "Elsewhere";
    fs::create_directories(elsewhere);
    KeysOnForm(run, "ctrl+s");
    unsigned long chooser = run.WaitForDialog("Save As");
    ASSERT_NE(chooser, 0u) << "no Save As for the new scenario";
    ASSERT_EQ(SaveInChooser(run, chooser, (elsewhere / "Fenwick.scn").string()), "");
    ASSERT_NE(run.WaitForDialog("Save Scenario"), 0u) << "no question about the title's folder";
    Key("alt+n");
    ASSERT_TRUE(run.WaitGone("Save Scenario"));
    EXPECT_FALSE(fs::exists(elsewhere / "Fenwick.scn")) << "No saved";
    EXPECT_EQ(FormBoxText(run, kTitleEdit), "Fenwick") << "No took the title typed away";

    // Saved where Save As proposes: Return takes its folder and name; the
    // files carried are told.
    KeysOnForm(run, "ctrl+s");
    chooser = run.WaitForDialog("Save As");
    ASSERT_NE(chooser, 0u);
    Key("Return");
    ASSERT_NE(run.WaitForDialog("Save Scenario"), 0u) << "the files carried were not told";
    Key("Return");
    ASSERT_TRUE(run.WaitGone("Save Scenario"));
    const fs::path own = scenarios / "Fenwick";
    const fs::path saved = own / "Fenwick.scn";
    ASSERT_TRUE(xclient::WaitFor([&] { return fs::exists(saved); }, kWait)) << "not saved in Scenarios/Fenwick/";
    EXPECT_TRUE(fs::exists(own / "Kestria.ntl"));
    const std::string first = xclient::ReadFile(saved.string());
    EXPECT_NE(first.find("Scenarios\\Fenwick\\"), std::string::npos) << "the file does not name its folder";
    EXPECT_EQ(first.find("Scenarios\\Sample\\"), std::string::npos) << "the file names the map's folder";
    EXPECT_TRUE(fs::exists(sample / "Scenario.csv"));
    EXPECT_FALSE(fs::exists(sample / "Fenwick.scn"));
    EXPECT_TRUE(run.Close());

    // Read back as the editor opens it: the acronyms as kept, the portrait
    // where the game looks for it (the scenario's folder, then the game
    // folder), and the worklist naming what keeps it from playing.
    mfc::ScopedUi ui;
    CPlotforgeDoc doc;
    doc.m_strGameDir = game.string() + "/";
    ASSERT_TRUE(doc.OnOpenDocument(saved.string().c_str()));
    const GameData& g = doc.Model();
    ASSERT_FALSE(g.PoliticalOrgs.empty());
    EXPECT_EQ(g.PoliticalOrgs.front()->Acronym, "QRSTUV");
    EXPECT_TRUE(g.GenPublic && g.GenPublic->Acronym == "QRSTUV") << "the general public's Acronym was not kept";
    const Character* ann = g.FindCharacter("Ann");
    ASSERT_NE(ann, nullptr);
    ASSERT_FALSE(ann->FaceFilename.empty()) << "no portrait kept";
    EXPECT_TRUE(platform::PathResolver(own).ResolveFile(ann->FaceFilename) ||
                platform::PathResolver(game).ResolveFile(ann->FaceFilename))
        << ann->FaceFilename << " is not where the game looks";
    size_t noVictory = 0, collapse = 0;
    for (const editor::WorklistEntry& e : doc.WorklistEntries().Entries()) {
        noVictory += e.kind == editor::kNoVictoryConditionKind;
        collapse += e.kind == editor::kRegimeCollapseKind;
    }
    EXPECT_EQ(noVictory, 1u);
    EXPECT_EQ(collapse, 1u);
}
