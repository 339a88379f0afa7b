// A person's typing through the editor's real windows, under a window
// manager: every printable character, in both cases, typed by the keyboard
// into the main form's boxes and into a box of each kind in every dialog,
// then saved; the saved scenario holds exactly what was typed, or what the
// box is known to keep of it. Next Pane and Previous Pane (F6, Shift+F6)
// type nothing: they take the keys to the tool bar and back. The boxes are found where the
// editor's own layout puts them, read from the same editor run headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FormDialogs.h"
#include "PlotforgeDisplayRun.h"
#include "ViewFixture.h"
#include "XClient.h"
#include "editor/resources/AllianceIds.h"
#include "editor/resources/CharacterIds.h"
#include "editor/resources/GoalIds.h"
#include "editor/resources/GroupIds.h"
#include "editor/resources/PlaceIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "editor/shell/PlotforgeDoc.h"
#include "game/model/GameData.h"
#include "platform/d3d9/PngFile.h"
#include "platform/mfc/MfcDriver.h"

namespace {

namespace fs = std::filesystem;
using namespace plotforge_display;
using namespace plotforge_ids;

constexpr int kWait = EditorOnSample::kStartMs;

// Every printable character once, from `first` on and round again: each
// box gets its own text, which starts and ends with no space.
std::string Printable(char first)
{
    std::string all;
    for (char c = ' '; c <= '~'; ++c)
        all += c;
    const size_t at = all.find(first);
    return all.substr(at) + all.substr(0, at);
}

// Every printable character but the digits, then `digits`: what a number
// box keeps is the digits.
std::string NumberTyping(const std::string& digits)
{
    std::string typed;
    for (char c = ' '; c <= '~'; ++c)
        if (c < '0' || c > '9')
            typed += c;
    return typed + digits;
}

// The text typed to the window that has the keys, character by character
// as a keyboard sends them (read from a file: no shell quoting).
void TypeKeys(const fs::path& folder, const std::string& text)
{
    const fs::path file = folder / "typed.txt";
    std::ofstream(file, std::ios::binary) << text;
    xclient::Shell("xdotool type --delay 15 --file " + file.string());
}

// --- Where the boxes are: the editor's layout, run headless on the same scenario

struct Spot {
    int x = 0, y = 0;  // the box's centre in its dialog's client area
    int width = 0, height = 0;
    bool found = false;
};

// The shown control of the id; a page's own before its dialog's control of
// the same id (the deepest).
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

Spot SpotIn(CWnd& dialog, int id)
{
    Spot s;
    mfc::Window* top = dialog.Model();
    mfc::Window* box = top ? FindVisible(top, id) : nullptr;
    if (!box)
        return s;
    int x = box->rect.Width() / 2, y = box->rect.Height() / 2;
    for (mfc::Window* w = box; w && w != top; w = w->parent)
        x += w->rect.left, y += w->rect.top;
    s.x = x, s.y = y, s.width = box->rect.Width(), s.height = box->rect.Height(), s.found = true;
    return s;
}

// The editor headless on a scenario file of the game folder.
struct Headless {
    view_fixture::StartedEditor e{"typing-walk"};
    explicit Headless(const fs::path& game, const std::string& scenario)
    {
        if (!e.doc)
            return;
        e.doc->m_strGameDir = game.string() + "/";
        opened = e.app->OpenDocumentFile(scenario.c_str()) != nullptr;
    }
    // Runs `look` on the dialog opened by the form's button, then cancels it.
    void InDialog(int button, UINT layout, const std::function<void(CWnd&)>& look)
    {
        e.ui.OnModal(int(layout), [&](CWnd& w) {
            look(w);
            e.ui.Cancel(w);
        });
        e.ui.Click(e.Item(button));
    }
    bool opened = false;
};

// --- The boxes walked

enum class BoxKind { Name, MultiLine, Number };

struct Box {
    int button;     // the form's button that opens the dialog
    UINT layout;    // the dialog's template
    const char* title;
    int id;
    BoxKind kind;
    char first;           // a text box's first character
    const char* digits;   // a number box's digits, and what it keeps
};

const Box kBoxes[] = {
    {kBackgroundGoalButton, kBackgroundGoalDialog, "Background & Goal", kGoalEdit, BoxKind::MultiLine, 'G', ""},
    {kCulturalAttitudesButton, kCulturalAttitudesDialog, "Cultural Attitudes", kFirstReligionEdit, BoxKind::Name, 'R',
     ""},
    {kDemographicsButton, kDemographicsDialog, "Demographics", int(place_ids::kPlaceGameName), BoxKind::Name, 'D', ""},
    {kDemographicsButton, kDemographicsDialog, "Demographics", int(place_ids::kPlaceNotes), BoxKind::MultiLine, 'd', ""},
    {kDemographicsButton, kDemographicsDialog, "Demographics", int(place_ids::kPlacePercent), BoxKind::Number, 0,
     "7"},
    // A national-map feature keeps its map name (test_rename_walk_display.cpp).
    {kMapFeaturesButton, kMapFeaturesDialog, "Map Features", int(place_ids::kFeatureNotes), BoxKind::MultiLine, 'm', ""},
    {kMapFeaturesButton, kMapFeaturesDialog, "Map Features", int(place_ids::kFeatureResilience), BoxKind::Number, 0,
     "3"},
    {kAlliancesButton, kAlliancesDialog, "Alliances", alliance_ids::kNameEdit, BoxKind::Name, 'A', ""},
    {kAlliancesButton, kAlliancesDialog, "Alliances", alliance_ids::kNotesEdit, BoxKind::MultiLine, 'a', ""},
    {kAlliancesButton, kAlliancesDialog, "Alliances", alliance_ids::kThresholdEdit, BoxKind::Number, 0, "37"},
    {kGroupsButton, kGroupsDialog, "Groups", group_ids::kNameEdit, BoxKind::Name, 'B', ""},
    {kGroupsButton, kGroupsDialog, "Groups", group_ids::kNotesEdit, BoxKind::MultiLine, 'b', ""},
    {kGroupsButton, kGroupsDialog, "Groups", group_ids::kMoneyEdit, BoxKind::Number, 0, "41"},
    {kCharactersButton, kCharactersDialog, "Characters", character_ids::kNameEdit, BoxKind::Name, 'C', ""},
    {kCharactersButton, kCharactersDialog, "Characters", character_ids::kNotesEdit, BoxKind::MultiLine, 'c', ""},
    {kObjectivesButton, kObjectivesDialog, "Objectives", kObjectiveDescriptionEdit, BoxKind::Name, 'O', ""},
    {kCityMapsButton, kCityMapsDialog, "City Maps", int(place_ids::kCityNoteBoxes[0]), BoxKind::Name, 'K', ""},
};

// A dialog whose boxes wait for a record: its tree's first item clicked,
// then Down the times given, which selects the record the boxes edit. Down
// stops on a row the dialog refuses to leave for a city's row, so a record
// below one is clicked where it is drawn instead: `downs` rows below the
// first, its label `indent` pixels right of the first row's.
struct Choice {
    UINT layout;
    int tree;
    int downs;
    const char* item;  // the record's item
    int indent = 0;
};
// A neighbourhood, whose name the editor may change: a region keeps the
// name the national map finds it by.
const Choice kChoices[] = {
    {kDemographicsDialog, int(place_ids::kPlaceTree), 3, "NBHD_EASTERN_TENEMENTS", 45},
    {kMapFeaturesDialog, int(place_ids::kFeatureTree), 2, "Dunmere Power Station"},
};
// A tree's rows, one under another.
constexpr int kTreeRowPitch = 18;

void ChooseRecord(unsigned long dialog, const Spot& tree, const Choice& choice)
{
    const int x = tree.x - tree.width / 2 + 70, y = tree.y - tree.height / 2 + 10;
    if (choice.indent > 0) {
        Click(dialog, x + choice.indent, y + kTreeRowPitch * choice.downs);
        return;
    }
    Click(dialog, x, y);
    for (int i = 0; i < choice.downs; ++i)
        Key("Down");
}

const Choice* ChoiceOf(UINT layout)
{
    for (const Choice& c : kChoices)
        if (c.layout == layout)
            return &c;
    return nullptr;
}

std::string Typed(const Box& b) { return b.kind == BoxKind::Number ? NumberTyping(b.digits) : Printable(b.first); }

// Where the form's button for a dialog is on the form.
const FormDialog* FormButton(UINT layout)
{
    for (const FormDialog& d : kDialogs)
        if (d.layout == layout)
            return &d;
    return nullptr;
}

// The box's centre on the screen's dialog: the layout's place, moved to the
// middle of the box found there, white inside its edges. A page's tabs
// stand taller on the screen than the layout reckons: its boxes lie lower,
// never higher, and the page's face is white too.
Spot OnScreen(const Grab& shown, Spot s)
{
    auto white = [&](int x, int y) {
        return y >= 0 && y < shown.height && x >= 0 && x < shown.width &&
               shown.rgb[size_t(y) * size_t(shown.width) + size_t(x)] == 0xFFFFFF;
    };
    // A tall box is hit anywhere near its middle.
    if (s.height > 40)
        return s;
    // An edge (not white) a few pixels about where the box's side should be.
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
        const int middle = (y + bottom) / 2, tall = bottom - y + 1;
        if (tall >= s.height / 3 && tall <= s.height + 6 && edge(middle, -1) && edge(middle, 1)) {
            s.y = middle;
            return s;
        }
        y = bottom;
    }
    return s;
}

// The length-prefixed string of the scenario file: a field that holds
// exactly `text`.
bool HoldsField(const std::string& file, const std::string& text)
{
    const uint32_t n = uint32_t(text.size());
    std::string field(4, '\0');
    for (int i = 0; i < 4; ++i)
        field[size_t(i)] = char((n >> (8 * i)) & 0xFF);
    return file.find(field + text) != std::string::npos;
}

// The saved field that holds the middle of `text`, for the report; "none".
std::string SavedNear(const std::string& file, const std::string& text)
{
    const size_t at = file.find(text.substr(text.size() / 3, 12));
    if (at == std::string::npos)
        return "none";
    // Back to the field's length, a 32-bit count just before its text.
    for (size_t start = at; start >= 4 && at - start < 200; --start) {
        uint32_t n = 0;
        for (int i = 0; i < 4; ++i)
            n |= uint32_t(uint8_t(file[start - 4 + size_t(i)])) << (8 * i);
        if (n > 0 && n < 400 && start + n >= at + 12 && start + n <= file.size())
            return "\"" + file.substr(start, n) + "\"";
    }
    return "part of a longer field";
}

// Text saved beside the scenario file (the background's own files).
bool HoldsBeside(const fs::path& folder, const std::string& scenario, const std::string& text)
{
    std::error_code ec;
    for (const fs::directory_entry& f : fs::recursive_directory_iterator(folder, ec))
        if (f.is_regular_file() && f.path() != scenario &&
            xclient::ReadFile(f.path().string()).find(text) != std::string::npos)
            return true;
    return false;
}

// What failed in a step, gathered so that one walk tells every fault.
struct Findings {
    std::vector<std::string> faults;
    void Add(const std::string& what) { faults.push_back(what); }
    std::string Text() const
    {
        std::string all;
        for (const std::string& f : faults)
            all += f + "\n";
        return all;
    }
};

// The notes a box shows beside itself: no window to answer, the keys stay
// with the box.
const char* const kNotes[] = {"Digits Only", "Number Too Large", "Number Too Small", "Name Taken", "No Commas",
                              "Map Name Kept", "Named in Scripts"};

bool IsNote(const std::string& name)
{
    return std::any_of(std::begin(kNotes), std::end(kNotes), [&](const char* n) { return name == n; });
}

// A number box typed in one burst, as a person types who does not stop
// at each refusal: the characters that are no digits are dropped with a
// word beside the box ("Digits Only"), and the digits typed after them
// still go into the box.
void TypeNumberKeys(EditorOnSample& run, const Box& box, const char* title, Findings* findings)
{
    TypeKeys(run.base, Typed(box));
    if (xclient::WaitForWindow(run.display, "^Digits Only$", kWait) == 0)
        findings->Add(std::string(title) + ": box " + std::to_string(box.id) + " took what is no digit without a word");
}

// Presses OK where the dialog's layout puts it and waits for the dialog to
// go. A box standing in the way (a value told of or refused) is answered
// with Return, OK pressed again, and the box named in `findings`.
bool PressOk(EditorOnSample& run, unsigned long dialog, const Spot& ok, const char* title, Findings* findings)
{
    const std::vector<unsigned long> before = xclient::VisibleWindows(run.display, ".");
    Click(dialog, ok.x, ok.y);
    const std::string pattern = std::string("^") + title + "$";
    return xclient::WaitFor(
        [&] {
            const std::vector<unsigned long> same = xclient::VisibleWindows(run.display, pattern);
            if (std::find(same.begin(), same.end(), dialog) == same.end())
                return true;
            for (unsigned long w : xclient::VisibleWindows(run.display, ".")) {
                if (w == dialog || std::find(before.begin(), before.end(), w) != before.end() ||
                    IsNote(FirstLine(xclient::Shell("xdotool getwindowname " + std::to_string(w)))))
                    continue;
                findings->Add(std::string(title) + ": a box \"" +
                              FirstLine(xclient::Shell("xdotool getwindowname " + std::to_string(w))) + "\" at OK");
                Key("Return");
                xclient::WaitFor([&] {
                    const std::vector<unsigned long> now = xclient::VisibleWindows(run.display, ".");
                    return std::find(now.begin(), now.end(), w) == now.end();
                }, kWait);
                Click(dialog, ok.x, ok.y);
            }
            return false;
        },
        kWait);
}

// Ctrl+S on the form; a title that names a new folder is saved all the
// same (Yes). True once the file is written anew.
bool Save(EditorOnSample& run)
{
    const std::string before = xclient::ReadFile(run.scenario);
    int x = 0, y = 0, r = 0, b = 0;
    TemplateRect(kMainForm, kFirstBoldCaption, &x, &y, &r, &b);
    Click(run.window, run.formX + x + 4, run.formY + y + 4);  // the "Title" caption: the keys on the form
    Key("ctrl+s");
    std::vector<unsigned long> answered;
    const bool saved = xclient::WaitFor(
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
    if (!saved) {
        // What the form showed, for a person to look at.
        Grab shown;
        if (shown.Take(run.display, run.window))
            platform::d3d9::WritePng((fs::temp_directory_path() / "typing-walk-save.png").string(),
                                     ToImage(shown.rgb, shown.width, shown.height));
    }
    if (!saved)
        for (unsigned long w : xclient::VisibleWindows(run.display, "."))
            ADD_FAILURE() << "shown at Save: " << FirstLine(xclient::Shell("xdotool getwindowname " + std::to_string(w)));
    return saved;
}

// The form's box clicked, its text selected and replaced by the typing.
void TypeIntoFormBox(EditorOnSample& run, int id, const std::string& text)
{
    int x = 0, y = 0, r = 0, b = 0;
    ASSERT_TRUE(TemplateRect(kMainForm, id, &x, &y, &r, &b));
    Click(run.window, run.formX + (x + r) / 2, run.formY + (y + b) / 2);
    Key("ctrl+a");
    TypeKeys(run.base, text);
}

bool Tools() { return DesktopTools(); }

// Each dialog of the boxes opened once, every box of `kind` typed into, OK.
void WalkDialogs(EditorOnSample& run, Headless& layout, const std::function<bool(const Box&)>& take,
                 Findings* findings)
{
    std::vector<UINT> done;
    for (const Box& first : kBoxes) {
        if (!take(first) || std::find(done.begin(), done.end(), first.layout) != done.end())
            continue;
        done.push_back(first.layout);
        std::vector<std::pair<const Box*, Spot>> spots;
        Spot ok, tree;
        const Choice* choice = ChoiceOf(first.layout);
        layout.InDialog(first.button, first.layout, [&](CWnd& w) {
            ok = SpotIn(w, IDOK);
            if (choice)
                tree = SpotIn(w, choice->tree);
            for (const Box& b : kBoxes)
                if (b.layout == first.layout && take(b))
                    spots.push_back({&b, SpotIn(w, b.id)});
        });
        const FormDialog* button = FormButton(first.layout);
        ASSERT_TRUE(button) << first.title;
        run.ClickFormButton(button->x, button->y);
        Grab shown;
        const unsigned long dialog = run.WaitForDialog(first.title, &shown);
        ASSERT_NE(dialog, 0u) << "no " << first.title << " dialog";
        if (choice) {
            // The first row's label: a little below the tree's top, past
            // its button.
            ASSERT_TRUE(tree.found) << first.title;
            ChooseRecord(dialog, tree, *choice);
            Grab chosen;
            chosen.WaitSteady(run.display, dialog, kWait);
            shown = chosen;
        }
        for (auto& [box, spot] : spots) {
            if (!spot.found) {
                findings->Add(std::string(first.title) + ": no box " + std::to_string(box->id) + " shown");
                continue;
            }
            const Spot at = OnScreen(shown, spot);
            Click(dialog, at.x, at.y);
            Key("ctrl+a");
            if (box->kind == BoxKind::Number)
                TypeNumberKeys(run, *box, first.title, findings);
            else
                TypeKeys(run.base, Typed(*box));
        }
        if (std::getenv("VLTR_WALK_SHOTS")) {
            Grab typed;
            typed.WaitSteady(run.display, dialog, kWait);
            platform::d3d9::WritePng((fs::temp_directory_path() / (std::string("walk-") + first.title + ".png")).string(),
                                     ToImage(typed.rgb, typed.width, typed.height));
            for (auto& [box, spot] : spots)
                std::cout << first.title << " box " << box->id << " at " << spot.x << "," << spot.y << " -> "
                          << OnScreen(shown, spot).y << "\n";
        }
        ASSERT_TRUE(ok.found) << first.title;
        ASSERT_TRUE(PressOk(run, dialog, ok, first.title, findings)) << first.title << " stayed after OK";
    }
}

// Texts: the main form's title and description and every dialog's name and
// multi-line boxes, each found in the saved file as typed.
TEST(TypingWalkDisplay, EveryPrintableCharacterTypedIntoTextBoxesIsSaved)
{
    if (!Tools())
        GTEST_SKIP() << "no Xvfb, xdotool or openbox";
    EditorOnSample run("typing-texts");
    run.windowManager = true;
    ASSERT_EQ(run.Start(), "");
    Headless layout(run.base / "vltr", run.scenario);
    ASSERT_TRUE(layout.opened);
    Findings findings;

    // The title names the scenario's folder: a colon would name a drive,
    // which Save refuses, and commas are dropped as typed.
    std::string typedTitle = Printable('U');
    typedTitle.erase(typedTitle.find(':'), 1);
    std::string title = typedTitle;
    title.erase(title.find(','), 1);
    const std::string description = Printable('u');
    TypeIntoFormBox(run, kTitleEdit, typedTitle);
    TypeIntoFormBox(run, kDescriptionEdit, description);
    WalkDialogs(run, layout, [](const Box& b) { return b.kind != BoxKind::Number; }, &findings);
    ASSERT_TRUE(Save(run));
    EXPECT_TRUE(run.Close());

    const std::string saved = xclient::ReadFile(run.scenario);
    const fs::path folder = fs::path(run.scenario).parent_path();
    EXPECT_TRUE(HoldsField(saved, title)) << "the title typed was not saved as typed";
    EXPECT_TRUE(HoldsField(saved, description)) << "the description typed was not saved as typed";
    for (const Box& b : kBoxes)
        if (b.kind != BoxKind::Number && !HoldsField(saved, Typed(b)) && !HoldsBeside(folder, run.scenario, Typed(b)))
            findings.Add(std::string(b.title) + ": box " + std::to_string(b.id) + " did not keep \"" + Typed(b) +
                         "\"; saved: " + SavedNear(saved, Typed(b)));
    EXPECT_TRUE(findings.faults.empty()) << findings.Text();
}

// Numbers: every printable character but the digits, then the digits, into
// each dialog's number box: the box keeps the digits, and so does the saved
// scenario opened again. A date box told letters keeps its date; F6 and
// Shift+F6 type nothing: the letter between them goes to the tool bar, and
// the keys come back to the description box.
TEST(TypingWalkDisplay, NumberBoxesKeepTheirDigitsDatesRefuseLettersAndPaneKeysTypeNothing)
{
    if (!Tools())
        GTEST_SKIP() << "no Xvfb, xdotool or openbox";
    EditorOnSample run("typing-numbers");
    run.windowManager = true;
    ASSERT_EQ(run.Start(), "");
    Findings findings;
    std::string description;
    int startYear = 0, startMonth = 0, startDay = 0;
    {
        Headless before(run.base / "vltr", run.scenario);
        ASSERT_TRUE(before.opened);
        const GameData& g = before.e.Model();
        description = g.Description;
        startYear = g.StartDate.year, startMonth = g.StartDate.month, startDay = g.StartDate.day;
    }

    // The description's end, then keys with the pane keys between them.
    int x = 0, y = 0, r = 0, b = 0;
    ASSERT_TRUE(TemplateRect(kMainForm, kDescriptionEdit, &x, &y, &r, &b));
    Click(run.window, run.formX + (x + r) / 2, run.formY + (y + b) / 2);
    Key("ctrl+End");
    TypeKeys(run.base, " uU");
    Key("F6");
    TypeKeys(run.base, "u");
    Key("shift+F6");
    TypeKeys(run.base, "U");

    // The start date told every printable character: refused with a word.
    ASSERT_TRUE(TemplateRect(kMainForm, kStartDate, &x, &y, &r, &b));
    Click(run.window, run.formX + x + 20, run.formY + (y + b) / 2);
    Key("ctrl+a");
    TypeKeys(run.base, Printable('a'));
    Key("Tab");
    if (xclient::WaitForWindow(run.display, "^Date$", kWait) == 0)
        findings.Add("the start date took letters without a word");
    else {
        Key("Return");
        EXPECT_TRUE(xclient::WaitForWindowCount(run.display, "^Date$", 0, kWait));
    }

    {
        Headless layout(run.base / "vltr", run.scenario);
        ASSERT_TRUE(layout.opened);
        WalkDialogs(run, layout, [](const Box& b) { return b.kind == BoxKind::Number; }, &findings);
    }
    ASSERT_TRUE(Save(run));
    EXPECT_TRUE(run.Close());

    Headless after(run.base / "vltr", run.scenario);
    ASSERT_TRUE(after.opened);
    const GameData& g = after.e.Model();
    EXPECT_EQ(g.Description, description + " uUU") << "the pane keys typed or stayed, or the description lost keys";
    EXPECT_EQ(g.StartDate.year, startYear);
    EXPECT_EQ(g.StartDate.month, startMonth);
    EXPECT_EQ(g.StartDate.day, startDay);
    for (const Box& box : kBoxes) {
        if (box.kind != BoxKind::Number)
            continue;
        after.InDialog(box.button, box.layout, [&](CWnd& w) {
            // The record chosen as on the screen.
            if (const Choice* choice = ChoiceOf(box.layout))
                if (mfc::Window* tree = FindVisible(w.Model(), choice->tree))
                    for (const auto& [item, node] : tree->tree)
                        if (node.text == choice->item) {
                            after.e.ui.ClickTreeItem(tree->Handle(), HTREEITEM(item));
                            break;
                        }
            mfc::Window* at = FindVisible(w.Model(), box.id);
            const std::string kept = at ? at->text : "(no box)";
            if (kept != box.digits)
                findings.Add(std::string(box.title) + ": number box " + std::to_string(box.id) + " keeps \"" + kept +
                             "\", not " + box.digits);
        });
    }
    EXPECT_TRUE(findings.faults.empty()) << findings.Text();
}

// --- What a box shows is what the scenario keeps

// The focused box's text read as a person reads it: selected and copied.
// The clipboard holds a mark of the test's own first, so that the text
// read is the one copied now.
std::string ShownInFocused(EditorOnSample& run)
{
    const std::string mark = "(nothing copied)";
    xclient::ClipboardOffer offer(run.display, mark);
    std::string text = mark;
    Key("ctrl+a ctrl+c");
    xclient::WaitFor([&] { return xclient::ClipboardText(run.display, &text) && text != mark; }, kWait);
    return text;
}

// A box typed over and left with Tab, then taken back with Shift+Tab and
// read: what it shows once the typing was committed.
std::string TypeLeaveAndRead(EditorOnSample& run, unsigned long window, int x, int y, const std::string& typed)
{
    Click(window, x, y);
    Key("ctrl+a");
    TypeKeys(run.base, typed);
    Key("Tab");
    Key("shift+Tab");
    return ShownInFocused(run);
}

// A date box typed over and left with Tab, then clicked again and read; a
// calendar the click opened is closed with Escape.
std::string TypeDateLeaveAndRead(EditorOnSample& run, unsigned long window, int x, int y, const std::string& typed)
{
    Click(window, x, y);
    Key("ctrl+a");
    TypeKeys(run.base, typed);
    Key("Tab");
    Click(window, x, y);
    const std::string text = ShownInFocused(run);
    Key("Escape");
    return text;
}

// The dialog's list box of the id, the shallowest shown (a page may give
// the same id to a control of its own).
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

// One box of a dialog: what is typed into it, and the text it must show
// once typed and left (Tab), which the saved scenario must hold too.
struct KeptBox {
    int button;
    UINT layout;
    const char* title;
    int id;
    int list;              // the dialog's list of names, for a name box; 0 else
    std::string typed;     // a name box: "" types an existing name, then that name and " Army"
    std::string shown;
    const char* other = nullptr;  // a place's name box: another place's name of its kind
};

// The names in the dialog's list, the selected one first.
std::vector<std::string> NamesShown(CWnd& dialog, int list)
{
    mfc::Window* at = dialog.Model() ? FindListBox(dialog.Model(), list) : nullptr;
    std::vector<std::string> names;
    if (!at)
        return names;
    for (int i = 0; i < int(at->items.size()); ++i)
        if (i == at->selection)
            names.insert(names.begin(), at->items[size_t(i)].text);
        else
            names.push_back(at->items[size_t(i)].text);
    return names;
}

// The two Acronyms, the main Title, the dates and every name box: typed as a
// person types, read back from the box, saved and compared with the file. A
// name that begins like another's ("Red", then "Red Army") reaches the box
// as typed; the other's very name is made unique when the box is left, with
// a word beside it.
TEST(TypingWalkDisplay, EveryBoxShowsWhatTheScenarioKeeps)
{
    if (!Tools())
        GTEST_SKIP() << "no Xvfb, xdotool or openbox";
    EditorOnSample run("typing-kept");
    run.windowManager = true;
    ASSERT_EQ(run.Start(), "");
    Findings findings;
    sDate start, end;
    {
        Headless before(run.base / "vltr", run.scenario);
        ASSERT_TRUE(before.opened);
        start = before.e.Model().StartDate;
        end = start;
        end.AddDays(before.e.Model().MaxDays);
    }
    auto dateText = [](const sDate& d, bool fullYear) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d/%02d/%0*d", int(d.month), int(d.day), fullYear ? 4 : 2,
                      fullYear ? int(d.year) : int(d.year) % 100);
        return std::string(text);
    };

    // The main form: a comma typed into the title, two-digit years.
    auto formBox = [&](int id, const std::string& typed, const std::string& shown) {
        int x = 0, y = 0, r = 0, b = 0;
        ASSERT_TRUE(TemplateRect(kMainForm, id, &x, &y, &r, &b));
        const int at = id == kTitleEdit ? (x + r) / 2 : x + 20;
        const std::string now = id == kTitleEdit
                                    ? TypeLeaveAndRead(run, run.window, run.formX + at, run.formY + (y + b) / 2, typed)
                                    : TypeDateLeaveAndRead(run, run.window, run.formX + at, run.formY + (y + b) / 2, typed);
        if (now != shown)
            findings.Add("the form's box " + std::to_string(id) + " typed \"" + typed + "\" shows \"" + now +
                         "\", not \"" + shown + "\"");
        // The focus stays where it is: a click on a date box that had it
        // would open its calendar.
    };
    formBox(kTitleEdit, "Sam,ple Walk", "Sample Walk");
    if (xclient::WaitForWindow(run.display, "^No Commas$", kWait) == 0)
        findings.Add("the title's comma was dropped without a word");
    {
        // A start typed past the end, four-digit year and all, then at once
        // typed back: the end date's word comes beside the box, and the keys
        // after it land in the box, not in a message box.
        sDate later = end;
        later.year += 1;
        int x = 0, y = 0, r = 0, b = 0;
        ASSERT_TRUE(TemplateRect(kMainForm, kStartDate, &x, &y, &r, &b));
        const int atX = run.formX + x + 20, atY = run.formY + (y + b) / 2;
        Click(run.window, atX, atY);
        Key("ctrl+a");
        TypeKeys(run.base, dateText(later, true));
        Key("ctrl+a");
        TypeKeys(run.base, dateText(start, true));
        Key("Tab");
        if (xclient::WaitForWindow(run.display, "^Dates$", kWait) == 0)
            findings.Add("a start typed past the end moved the end without a word");
        Click(run.window, atX, atY);
        const std::string now = ShownInFocused(run);
        Key("Escape");
        if (now != dateText(start, true))
            findings.Add("the keys typed after a start past the end went elsewhere: the box shows \"" + now + "\"");
    }
    formBox(kStartDate, dateText(start, false), dateText(start, true));
    formBox(kEndDate, dateText(end, false), dateText(end, true));

    const KeptBox boxes[] = {
        {kGroupsButton, kGroupsDialog, "Groups", group_ids::kAcronymEdit, 0, "uUvwxyzABC", "uUvwxy"},
        {kGroupsButton, kGroupsDialog, "Groups", group_ids::kNameEdit, group_ids::kGroupList, "", ""},
        {kAlliancesButton, kAlliancesDialog, "Alliances", alliance_ids::kAcronymEdit, 0, "ABCDEFGHIJKL", "ABCDEF"},
        {kAlliancesButton, kAlliancesDialog, "Alliances", alliance_ids::kNameEdit, alliance_ids::kAllianceList, "",
         ""},
        {kCharactersButton, kCharactersDialog, "Characters", character_ids::kNameEdit, character_ids::kCharacterList,
         "", ""},
        {kObjectivesButton, kObjectivesDialog, "Objectives", kObjectiveDescriptionEdit, kObjectiveList, "", ""},
        // The tree's chosen place, beside another of its kind.
        {kDemographicsButton, kDemographicsDialog, "Demographics", int(place_ids::kPlaceGameName),
         int(place_ids::kPlaceTree), "", "", "Government District"},
    };
    std::vector<std::string> keptNames;
    {
        Headless layout(run.base / "vltr", run.scenario);
        ASSERT_TRUE(layout.opened);
        std::vector<UINT> done;
        for (const KeptBox& first : boxes) {
            if (std::find(done.begin(), done.end(), first.layout) != done.end())
                continue;
            done.push_back(first.layout);
            struct Placed {
                const KeptBox* box;
                Spot spot;
                std::vector<std::string> names;
            };
            std::vector<Placed> placed;
            Spot ok, tree;
            const Choice* choice = ChoiceOf(first.layout);
            layout.InDialog(first.button, first.layout, [&](CWnd& w) {
                ok = SpotIn(w, IDOK);
                if (choice)
                    tree = SpotIn(w, choice->tree);
                for (const KeptBox& b : boxes)
                    if (b.layout == first.layout) {
                        std::vector<std::string> names;
                        if (b.other)
                            names = {"", b.other};
                        else if (b.list)
                            names = NamesShown(w, b.list);
                        placed.push_back({&b, SpotIn(w, b.id), names});
                    }
            });
            const FormDialog* button = FormButton(first.layout);
            ASSERT_TRUE(button) << first.title;
            run.ClickFormButton(button->x, button->y);
            Grab shown;
            const unsigned long dialog = run.WaitForDialog(first.title, &shown);
            ASSERT_NE(dialog, 0u) << "no " << first.title << " dialog";
            if (choice) {
                // The place chosen as in the number walk: the first row, then down.
                ASSERT_TRUE(tree.found) << first.title;
                ChooseRecord(dialog, tree, *choice);
                Grab chosen;
                chosen.WaitSteady(run.display, dialog, kWait);
                shown = chosen;
            }
            for (Placed& p : placed) {
                const std::string where = std::string(first.title) + ": box " + std::to_string(p.box->id);
                if (!p.spot.found) {
                    findings.Add(where + " not shown");
                    continue;
                }
                const Spot at = OnScreen(shown, p.spot);
                auto typeAndLeave = [&](const std::string& text) {
                    return TypeLeaveAndRead(run, dialog, at.x, at.y, text);
                };
                if (!p.box->list) {
                    const std::string now = typeAndLeave(p.box->typed);
                    if (now != p.box->shown)
                        findings.Add(where + " typed \"" + p.box->typed + "\" shows \"" + now + "\", not \"" +
                                     p.box->shown + "\"");
                    continue;
                }
                if (p.names.size() < 2) {
                    findings.Add(where + ": no other name in the list");
                    continue;
                }
                // Another record's very name: made unique once left, with a word.
                const std::string other = p.names[1];
                const std::string unique = typeAndLeave(other);
                if (unique != other + "_2")
                    findings.Add(where + " typed another's name \"" + other + "\" and left shows \"" + unique + "\"");
                if (xclient::WaitForWindow(run.display, "^Name Taken$", kWait) == 0)
                    findings.Add(where + " made \"" + other + "\" unique without a word");
                // A name that begins like the other's: as typed, caret and all.
                const std::string longer = other + " Army";
                const std::string now = typeAndLeave(longer);
                if (now != longer)
                    findings.Add(where + " typed \"" + longer + "\" shows \"" + now + "\"");
                keptNames.push_back(now);
            }
            ASSERT_TRUE(ok.found) << first.title;
            ASSERT_TRUE(PressOk(run, dialog, ok, first.title, &findings)) << first.title << " stayed after OK";
        }
    }
    ASSERT_TRUE(Save(run));
    EXPECT_TRUE(run.Close());

    const std::string saved = xclient::ReadFile(run.scenario);
    for (const KeptBox& b : boxes)
        if (!b.list && !HoldsField(saved, b.shown))
            findings.Add(std::string(b.title) + ": box " + std::to_string(b.id) + " showed \"" + b.shown +
                         "\"; saved: " + SavedNear(saved, b.shown));
    for (const std::string& name : keptNames)
        if (saved.find(name) == std::string::npos)
            findings.Add("the name \"" + name + "\" shown was not saved");
    Headless after(run.base / "vltr", run.scenario);
    ASSERT_TRUE(after.opened);
    const GameData& g = after.e.Model();
    EXPECT_EQ(g.Title, "Sample Walk");
    EXPECT_EQ(g.StartDate.year, start.year);
    EXPECT_EQ(g.StartDate.month, start.month);
    EXPECT_EQ(g.StartDate.day, start.day);
    sDate endAfter = g.StartDate;
    endAfter.AddDays(g.MaxDays);
    EXPECT_EQ(dateText(endAfter, true), dateText(end, true));
    EXPECT_TRUE(findings.faults.empty()) << findings.Text();
}

}  // namespace
