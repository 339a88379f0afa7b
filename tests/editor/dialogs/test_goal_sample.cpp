// The shipped sample edited through the Background and Goal, Cultural
// Attitudes, Objectives and Tactics dialogs, saved and opened again.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../shell/ViewFixture.h"
#include "tests/TestPaths.h"
#include "editor/dialogs/ObjectivesDlg.h"
#include "editor/resources/GoalIds.h"
#include "editor/resources/PlotforgeIds.h"
#include "game/model/GameData.h"
#include "game/model/Phase.h"
#include "game/model/Scenario.h"
#include "platform/mfc/MfcDriver.h"
#include "platform/mfc/MfcGrid.h"

namespace {

namespace fs = std::filesystem;
using namespace plotforge_ids;
using Ui = mfc::ScopedUi;

// The editor on a copy of the sample; Edit runs one dialog through its
// button, SaveAndReopen writes the scenario file and reads it back.
struct GoalSampleTrip : view_fixture::StartedEditor {
    // The folder of the copied sample, ending in a slash so that file names can be added directly.
    std::string sample;
    // Stays false when the editor has no view or the scenario fails to load; the tests assert it
    // before they touch the model.
    bool opened = false;
    // A second document for the saved file, so that the checks read what was written and not the
    // edited model still held by doc.
    CPlotforgeDoc again;

    explicit GoalSampleTrip(const std::string& tag) : StartedEditor(tag)
    {
        if (!view)
            return;
        // Works on a copy in the test's own game folder, so that saving leaves the sample in the
        // source tree unchanged.
        fs::copy(fs::path(VLTR_SOURCE_DIR) / "data" / "Scenarios", folder.game / "Scenarios",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        sample = (folder.game / "Scenarios" / "Sample").string() + "/";
        // The game folder is set before the scenario is opened, here and again for the second
        // document.
        doc->m_strGameDir = folder.GameDir();
        opened = doc->OnOpenDocument((sample + "Scenario.csv").c_str());
        Refill();
    }
    // The script is registered first because the click on the button opens the dialog, and the
    // script must be there to work it and close it.
    void Edit(int button, int dialog, const std::function<void(CWnd&)>& script)
    {
        ui.OnModal(dialog, script);
        ui.Click(Item(button));
    }
    // The answer to the file dialog is prepared before OnFileSave asks for it. The sample is
    // opened from Scenario.csv but saved as Sample.scn, and the result says whether that new file
    // loads.
    bool SaveAndReopen()
    {
        ui.AnswerFileDialog(sample + "Sample.scn");
        doc->OnFileSave();
        again.m_strGameDir = folder.GameDir();
        return again.OnOpenDocument((sample + "Sample.scn").c_str());
    }
    // Plays the saved scenario for 30 days; the game's listing as loaded, or
    // empty when the run failed.
    std::string PlayAndList() const
    {
        const std::string listing = (folder.base / "listing.txt").string();
        // Needs the Sample.scn written by SaveAndReopen. The settings in front of the program
        // apply to this one run; detect_leaks=0 keeps a leak report from turning a finished run
        // into a failed one.
        const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 VLTR_HEADLESS=1 ") + VLTR_VLTRSIM +
                                    " --data " + folder.game.string() + " --load " + sample + "Sample.scn" +
                                    " --days 30 --listing " + listing + " >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return "";
        std::ifstream in(listing, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// The lines of a listing, from 0.
std::vector<std::string> ListingLines(const std::string& text)
{
    // A final line break adds no empty line: "a\nb\n" gives two lines.
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Reads from the source tree, not from the test's copy, so the text is the sample as shipped. A
// file that can't be opened gives an empty string.
std::string SampleFileText(const std::string& name)
{
    std::ifstream in(fs::path(VLTR_SOURCE_DIR) / "data" / "Scenarios" / "Sample" / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Answers the first condition with this description, or null. The pointer leads into the model
// passed in, so it is good only while that model keeps the condition.
const VictoryCondition* FindSavedCondition(const GameData& g, const std::string& name)
{
    for (const VictoryCondition* v : g.VictoryConditions)
        if (v && v->DescriptionText == name)
            return v;
    return nullptr;
}

TEST(GoalSample, TheGoalReplacedIsSavedAndTheBackgroundKept)
{
    GoalSampleTrip t("goal-sample-goal");
    ASSERT_TRUE(t.opened);
    const std::string background = t.Model().pScenario->Background;
    // An empty background would make the comparison after reopening prove nothing.
    ASSERT_FALSE(background.empty());
    t.Edit(kBackgroundGoalButton, int(kBackgroundGoalDialog), [&](CWnd& w) {
        t.ui.Type(Ui::Item(w, kGoalEdit), "Free Kestria.");
        t.ui.Ok(w);
    });
    EXPECT_TRUE(t.doc->IsModified());
    ASSERT_TRUE(t.SaveAndReopen());
    EXPECT_EQ(t.again.Model().pScenario->Goals, "Free Kestria.");
    EXPECT_EQ(t.again.Model().pScenario->Background, background);
    // The first 40 characters are enough to show that the background kept is the one from the
    // sample's own text file.
    EXPECT_NE(SampleFileText("Background.txt").find(background.substr(0, 40)), std::string::npos);
    const std::string listing = t.PlayAndList();
    ASSERT_FALSE(listing.empty()) << "vltrsim failed";
    // The game must read the new goal from the saved file too, not just the editor.
    EXPECT_NE(listing.find("Goals = \"Free Kestria.\""), std::string::npos);
}

TEST(GoalSample, UpOnAVictoryConditionSwapsItsPriorityAndKeepsTheRest)
{
    GoalSampleTrip t("goal-sample-objectives");
    ASSERT_TRUE(t.opened);
    const VictoryCondition* before = FindSavedCondition(t.Model(), "Free Ilse Marhold");
    ASSERT_NE(before, nullptr);
    // Kept from before the edit, to show later that reordering the victory conditions leaves an
    // objective's message alone.
    std::string farmersMessage;
    for (const Objective* o : t.Model().Objectives)
        if (o && o->DescriptionText == "Win Over the Farmers")
            farmersMessage = o->CompletedMessage;
    ASSERT_FALSE(farmersMessage.empty());
    t.Edit(kObjectivesButton, int(kObjectivesDialog), [&](CWnd& w) {
        // FromHandlePermanent gives the dialog's own grid object and not a temporary wrapper,
        // which is what lets the cast reach CGridCtrl.
        auto& grid = *dynamic_cast<CGridCtrl*>(CWnd::FromHandlePermanent(Ui::Item(w, kPriorityGrid)));
        // The row is found by its text, so the test doesn't depend on where the condition stands
        // in the grid.
        for (int row = 0; row < grid.GetRowCount(); ++row)
            if (grid.GetItemText(row, 0) == "Free Ilse Marhold")
                t.ui.ClickCell(grid.m_hWnd, row, 0);
        // Up acts on the row clicked above, so the order of the two clicks matters.
        t.ui.Click(Ui::Item(w, kPriorityUp));
        t.ui.Ok(w);
    });
    ASSERT_TRUE(t.SaveAndReopen());
    const VictoryCondition* ilse = FindSavedCondition(t.again.Model(), "Free Ilse Marhold");
    const VictoryCondition* expression = FindSavedCondition(t.again.Model(), "Restore Free Expression");
    ASSERT_NE(ilse, nullptr);
    ASSERT_NE(expression, nullptr);
    // The two neighbours trade places: "Free Ilse Marhold" moves up to 2 and "Restore Free
    // Expression" down to 3.
    EXPECT_EQ(ilse->designerPriority, 2);
    EXPECT_EQ(expression->designerPriority, 3);
    EXPECT_EQ(ilse->SuccessText, "Ilse Marhold walked out of Karsk Prison.");
    bool found = false;
    for (const Objective* o : t.again.Model().Objectives)
        if (o && o->DescriptionText == "Win Over the Farmers") {
            found = true;
            EXPECT_EQ(o->CompletedMessage, farmersMessage);
        }
    // Without this, an objective lost in saving would go unnoticed, because the loop would simply
    // find nothing to compare.
    EXPECT_TRUE(found);
    EXPECT_FALSE(t.PlayAndList().empty()) << "vltrsim failed";
}

TEST(GoalSample, AnUntickedTacticIsSavedAsNotAllowed)
{
    GoalSampleTrip t("goal-sample-tactics");
    ASSERT_TRUE(t.opened);
    // Checked before at(), which throws when the key is absent.
    ASSERT_TRUE(t.Model().AllowedTactics.count("Boycott"));
    ASSERT_TRUE(t.Model().AllowedTactics.at("Boycott"));
    const size_t count = t.Model().AllowedTactics.size();
    t.Edit(kTacticsButton, int(kTacticsDialog), [&](CWnd& w) {
        auto& grid = *dynamic_cast<CGridCtrl*>(CWnd::FromHandlePermanent(Ui::Item(w, kTacticsGrid)));
        // Starts below the heading row. Column 0 holds the tactic's name and column 1 the tick
        // that the click turns over.
        for (int row = 1; row < grid.GetRowCount(); ++row)
            if (grid.GetItemText(row, 0) == "Boycott")
                t.ui.ClickCell(grid.m_hWnd, row, 1);
        t.ui.Ok(w);
    });
    EXPECT_TRUE(t.doc->IsModified());
    ASSERT_TRUE(t.SaveAndReopen());
    // An unticked tactic keeps its entry with the value false; it is not taken out of the map, so
    // the size stays the same.
    EXPECT_EQ(t.again.Model().AllowedTactics.size(), count);
    ASSERT_TRUE(t.again.Model().AllowedTactics.count("Boycott"));
    EXPECT_FALSE(t.again.Model().AllowedTactics.at("Boycott"));
    const std::string listing = t.PlayAndList();
    ASSERT_FALSE(listing.empty()) << "vltrsim failed";
    const size_t boycott = listing.find("name = \"Boycott\"");
    ASSERT_NE(boycott, std::string::npos);
    // Searching onward from the tactic's name finds its own flag and not that of an earlier
    // tactic. The 15 characters compared below are the length of "allowed = False".
    const size_t allowed = listing.find("allowed = ", boycott);
    ASSERT_NE(allowed, std::string::npos);
    EXPECT_EQ(listing.compare(allowed, 15, "allowed = False"), 0) << listing.substr(boycott, 80);
}

TEST(GoalSample, AnAttitudeSetInTheGridIsSavedBothWays)
{
    GoalSampleTrip t("goal-sample-culture");
    ASSERT_TRUE(t.opened);
    // The cell numbers below rest on these two positions: label 5 for the religion and label 11
    // for the ethnicity.
    ASSERT_EQ(t.Model().GetCulturalLabelName(5), "Synod Faithful");
    ASSERT_EQ(t.Model().GetCulturalLabelName(11), "Lowlander");
    const std::vector<std::string> names = t.Model().CulturalAttitudeNames;
    t.Edit(kCulturalAttitudesButton, int(kCulturalAttitudesDialog), [&](CWnd& w) {
        auto& grid = *dynamic_cast<CGridCtrl*>(CWnd::FromHandlePermanent(Ui::Item(w, kAttitudeGrid)));
        EXPECT_EQ(grid.GetItemText(11, 0), "Lowlander");
        // The names in column 0 push the labels one column to the right: label 5 has row 5 but
        // column 6. Its name stands where its row and column meet.
        EXPECT_EQ(grid.GetItemText(5, 6), "Synod Faithful");
        // One cell holds both directions. The first word is the row's attitude to the column, so
        // [11][5] becomes 2; the second is the reverse, so [5][11] becomes -2.
        t.ui.EditCell(grid.m_hWnd, 11, 6, "Admire | Detest");
        t.ui.Ok(w);
    });
    EXPECT_TRUE(t.doc->IsModified());
    ASSERT_TRUE(t.SaveAndReopen());
    EXPECT_EQ(t.again.Model().CultAttTable[11][5], 2);
    EXPECT_EQ(t.again.Model().CultAttTable[5][11], -2);
    EXPECT_EQ(t.again.Model().CulturalAttitudeNames, names);
    const std::string listing = t.PlayAndList();
    ASSERT_FALSE(listing.empty()) << "vltrsim failed";
    std::vector<std::string> cells;
    for (const std::string& line : ListingLines(listing))
        if (line.find("CultAttTable[") != std::string::npos)
            cells.push_back(line);
    // The listing gives the table row by row, 289 cells for 17 labels, so [11][5] is entry 11 * 17
    // + 5 = 192 and [5][11] is entry 96.
    ASSERT_EQ(cells.size(), 17u * 17u);
    EXPECT_NE(cells[11 * 17 + 5].find("= 2"), std::string::npos) << cells[11 * 17 + 5];
    EXPECT_NE(cells[5 * 17 + 11].find("= -2"), std::string::npos) << cells[5 * 17 + 11];
}

TEST(GoalSample, CancelLeavesTheModel)
{
    GoalSampleTrip t("goal-sample-cancel");
    ASSERT_TRUE(t.opened);
    const std::string goal = t.Model().pScenario->Goals;
    // Copies, not references: the comparisons at the end need the values from before the dialogs
    // ran.
    const auto allowed = t.Model().AllowedTactics;
    const size_t conditions = t.Model().VictoryConditions.size();
    const std::vector<std::string> names = t.Model().CulturalAttitudeNames;
    int32_t table[17][17];
    // The table is a plain array, so its bytes are copied here and compared whole afterwards.
    std::memcpy(table, t.Model().CultAttTable, sizeof table);
    t.Edit(kBackgroundGoalButton, int(kBackgroundGoalDialog), [&](CWnd& w) {
        t.ui.Type(Ui::Item(w, kGoalEdit), "Other");
        t.ui.Cancel(w);
    });
    t.Edit(kTacticsButton, int(kTacticsDialog), [&](CWnd& w) {
        t.ui.ClickCell(Ui::Item(w, kTacticsGrid), 1, 1);
        t.ui.Cancel(w);
    });
    t.Edit(kObjectivesButton, int(kObjectivesDialog), [&](CWnd& w) {
        t.ui.SelectItem(Ui::Item(w, kObjectiveList), 0);
        t.ui.Click(Ui::Item(w, kDeleteObjective));
        t.ui.Cancel(w);
    });
    t.Edit(kCulturalAttitudesButton, int(kCulturalAttitudesDialog), [&](CWnd& w) {
        t.ui.Type(Ui::Item(w, kFirstReligionEdit), "");
        // Moves the focus out of the emptied name box without pressing OK, so that the box has
        // lost the focus before the names are applied.
        t.ui.Focus(Ui::Item(w, IDOK));
        // Even names already applied inside the dialog must not reach the model once it is
        // cancelled.
        t.ui.Click(Ui::Item(w, kApplyNames));
        t.ui.Cancel(w);
    });
    EXPECT_EQ(t.Model().CulturalAttitudeNames, names);
    EXPECT_EQ(std::memcmp(table, t.Model().CultAttTable, sizeof table), 0);
    EXPECT_EQ(t.Model().pScenario->Goals, goal);
    EXPECT_EQ(t.Model().AllowedTactics, allowed);
    EXPECT_EQ(t.Model().VictoryConditions.size(), conditions);
    // Checked after all four dialogs, so a cancel in any one of them that marked the document as
    // changed fails here.
    EXPECT_FALSE(t.doc->IsModified());
}

}  // namespace
