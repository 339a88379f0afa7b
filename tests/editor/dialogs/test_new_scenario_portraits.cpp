// Portraits given to the characters of a scenario built from File > New, as
// an author gives them: six characters added in the Characters dialog and
// a portrait clicked in the Description page's list for each, while adding
// them, on a second visit, or through each one's worklist entry. A portrait
// kept takes the character's "No portrait selected" entry out of the
// worklist and its box, and the saved scenario holds it. A portrait already
// given to another character is refused with the red note: a game folder
// holding a single portrait (as the shipped game's does) leaves five of the
// six without one, and the worklist names those five.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "../EditorFixture.h"
#include "GroupBacking.h"
#include "editor/resources/CharacterIds.h"
#include "editor/shell/Worklist.h"

namespace {

namespace fs = std::filesystem;
using view_fixture::StartedEditor;

const std::vector<std::string> kNames = {"Ann", "Bo", "Cy", "Di", "Ed", "Flo"};

enum class Choice {
    WhileAdding,       // each portrait clicked right after its character is added
    SecondVisit,       // the six added and kept with OK, then the dialog opened again
    FromWorklistEntry  // the six added and kept, then each entry double-clicked
};

struct PortraitCase {
    const char* what;
    int portraits;  // UI_CHP_ files in the game's images folder
    Choice choice;
    int leftWithout;  // characters the worklist still names
};

void PrintTo(const PortraitCase& c, std::ostream* out) { *out << c.what; }

// The worklist's portrait entries, and those of its box.
std::vector<std::string> PortraitEntries(const StartedEditor& e)
{
    std::vector<std::string> named;
    for (const editor::WorklistEntry& entry : e.doc->WorklistEntries().Entries())
        if (entry.kind == 13)
            named.push_back(entry.object);
    return named;
}

std::vector<std::string> PortraitLinesShown(const StartedEditor& e)
{
    std::vector<std::string> shown;
    for (const std::string& line : mfc::ScopedUi::Items(e.Item(plotforge_ids::kWorklist)))
        if (line.rfind(editor::PrefixedText(13, ""), 0) == 0)
            shown.push_back(line);
    return shown;
}

// The character's portrait chosen with a click on the list's row; the
// note the page shows after it.
std::string ClickPortrait(StartedEditor& e, CCharactersDlg& d, int row)
{
    e.ui.ActivatePage(d.m_sheet, 0);
    e.ui.ClickCell(mfc::ScopedUi::Item(*d.m_pDescription, character_ids::kPortraitGrid), row, 0);
    return mfc::ScopedUi::Text(mfc::ScopedUi::Item(*d.m_pDescription, character_ids::kPortraitNote));
}

class NewScenarioPortraits : public ::testing::TestWithParam<PortraitCase> {};

TEST_P(NewScenarioPortraits, AKeptPortraitLeavesTheWorklistAndIsSaved)
{
    const PortraitCase& c = GetParam();
    StartedEditor e("new-portraits");
    ASSERT_NE(e.view, nullptr);
    e.doc->m_strGameDir = e.folder.GameDir();
    auto* frame = dynamic_cast<CFrameWnd*>(e.app->m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    frame->Command(ID_FILE_NEW);
    GameData& g = e.Model();
    ASSERT_TRUE(g.Characters.empty());
    e.doc->m_strImagesDir = e.folder.GameDir() + "gui/images/";
    fs::create_directories(e.doc->m_strImagesDir);
    for (int i = 0; i < c.portraits; ++i)
        editor_fixture::WriteImage(fs::path(e.doc->m_strImagesDir) / ("UI_CHP_" + std::to_string(i) + ".tga"), 64, 64,
                                   {uint8_t(40 * i), 90, 0, 255}, 24);
    // The n-th character takes the n-th portrait; past the last, the last.
    auto rowOf = [&](size_t n) { return std::min(int(n), c.portraits - 1); };
    std::vector<std::string> notes;

    e.ui.OnModal(int(plotforge_ids::kCharactersDialog), [&](CWnd& w) {
        e.ui.Pump();
        auto& d = dynamic_cast<CCharactersDlg&>(w);
        for (size_t i = 0; i < kNames.size(); ++i) {
            ASSERT_TRUE(group_backing::AddAndSelect(e.ui, d, d.m_list, character_ids::kNewName, character_ids::kAdd,
                                                    kNames[i]));
            if (c.choice == Choice::WhileAdding)
                notes.push_back(ClickPortrait(e, d, rowOf(i)));
        }
        e.ui.Ok(d);
    });
    e.ui.Click(e.Item(plotforge_ids::kCharactersButton));
    ASSERT_EQ(g.Characters.size(), kNames.size());

    if (c.choice != Choice::WhileAdding) {
        // Kept without portraits, the six are named.
        EXPECT_EQ(PortraitEntries(e), kNames);
        EXPECT_EQ(PortraitLinesShown(e).size(), kNames.size());
    }
    if (c.choice == Choice::SecondVisit) {
        e.ui.OnModal(int(plotforge_ids::kCharactersDialog), [&](CWnd& w) {
            e.ui.Pump();
            auto& d = dynamic_cast<CCharactersDlg&>(w);
            for (size_t i = 0; i < kNames.size(); ++i) {
                e.ui.SelectItem(d.m_list.GetSafeHwnd(), d.m_list.FindStringExact(-1, kNames[i].c_str()));
                notes.push_back(ClickPortrait(e, d, rowOf(i)));
            }
            e.ui.Ok(d);
        });
        e.ui.Click(e.Item(plotforge_ids::kCharactersButton));
    }
    if (c.choice == Choice::FromWorklistEntry) {
        for (size_t i = 0; i < kNames.size(); ++i) {
            const std::vector<std::string> lines = mfc::ScopedUi::Items(e.Item(plotforge_ids::kWorklist));
            const auto line = std::find(lines.begin(), lines.end(), editor::PrefixedText(13, kNames[i]));
            ASSERT_NE(line, lines.end()) << kNames[i];
            e.ui.OnModal(int(plotforge_ids::kCharactersDialog), [&](CWnd& w) {
                e.ui.Pump();
                auto& d = dynamic_cast<CCharactersDlg&>(w);
                // The dialog opens at the entry's character.
                EXPECT_EQ(d.CurrentCharacter() ? d.CurrentCharacter()->Name : "", kNames[i]);
                notes.push_back(ClickPortrait(e, d, rowOf(i)));
                e.ui.Ok(d);
            });
            e.ui.DoubleClickItem(e.Item(plotforge_ids::kWorklist), int(line - lines.begin()));
        }
    }

    // The first choice of each portrait is kept; a later one is refused in
    // the page's note, naming the first.
    ASSERT_EQ(notes.size(), kNames.size());
    for (size_t i = 0; i < kNames.size(); ++i)
        EXPECT_EQ(notes[i], int(i) < c.portraits ? "" : "This portrait already used by " + kNames[size_t(rowOf(i))])
            << kNames[i];
    const std::vector<std::string> without(kNames.end() - c.leftWithout, kNames.end());
    EXPECT_EQ(PortraitEntries(e), without);
    EXPECT_EQ(PortraitLinesShown(e).size(), without.size());

    // Saved with a national map (a scenario is saved with one) and a title
    // naming its folder, which holds the files the game reads there; opened
    // again, each character has the portrait it kept, and the opened
    // worklist names the same characters.
    const fs::path sample = fs::path(VLTR_SOURCE_DIR) / "data" / "Scenarios" / "Sample";
    for (const char* file : {"Kestria.ntl", "ScenarioMessages.csv", "Names.csv", "VLTR.lua"})
        fs::copy_file(sample / file, e.folder.ScenarioDir() + file);
    e.ui.Type(e.Item(plotforge_ids::kTitleEdit), "Test");
    const fs::path map = e.folder.ScenarioDir() + "Kestria.ntl";
    e.ui.AnswerFileDialog(map.string());
    e.ui.Click(e.Item(plotforge_ids::kBrowseMap));
    ASSERT_EQ(g.MapFile, "Kestria.ntl");
    EXPECT_EQ(PortraitEntries(e), without);
    const std::string saved = e.folder.ScenarioDir() + "Built.scn";
    e.ui.AnswerFileDialog(saved);
    frame->Command(ID_FILE_SAVE_AS);
    ASSERT_TRUE(fs::exists(saved));
    CPlotforgeDoc again;
    again.m_strGameDir = e.folder.GameDir();
    ASSERT_TRUE(again.OnOpenDocument(saved.c_str()));
    std::set<std::string> faces;
    for (size_t i = 0; i < kNames.size(); ++i) {
        const Character* c2 = again.Model().FindCharacter(kNames[i]);
        ASSERT_NE(c2, nullptr) << kNames[i];
        const bool kept = int(i) < c.portraits;
        EXPECT_EQ(c2->FaceFilename, kept ? ".//gui//images//UI_CHP_" + std::to_string(i) + ".tga" : "") << kNames[i];
        if (kept)
            faces.insert(c2->FaceFilename);
    }
    EXPECT_EQ(int(faces.size()), std::min(c.portraits, int(kNames.size())));
    std::vector<std::string> reopened;
    for (const editor::WorklistEntry& entry : again.WorklistEntries().Entries())
        if (entry.kind == 13)
            reopened.push_back(entry.object);
    EXPECT_EQ(reopened, without);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewScenarioPortraits,
    ::testing::Values(PortraitCase{"six portraits, each chosen as its character is added", 6, Choice::WhileAdding, 0},
                      PortraitCase{"six portraits, chosen on a second visit", 6, Choice::SecondVisit, 0},
                      PortraitCase{"six portraits, each chosen from its worklist entry", 6,
                                   Choice::FromWorklistEntry, 0},
                      PortraitCase{"the single portrait of the shipped game's folder", 1, Choice::WhileAdding, 5},
                      PortraitCase{"the single portrait, chosen on a second visit", 1, Choice::SecondVisit, 5}));

}  // namespace
