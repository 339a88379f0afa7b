// The editor's import of a scenario whose tables have another shape than
// the game reads: a header refused keeps the open document as it was; rows
// of another width open, each named in the worklist.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "PlotforgeFixture.h"
#include "editor/shell/PlotforgeDoc.h"
#include "editor/shell/Worklist.h"
#include "game/model/Group.h"
#include "platform/mfc/MfcDriver.h"
#include "tests/TestPaths.h"

namespace {

using namespace plotforge_fixture;

// Reads in binary so that line ends stay byte for byte and a text edited and written back differs
// just where the test changed it. A path that cannot be opened gives an empty string, not an
// error.
std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// The sample's folder under a copy of the shipped data: "<game>/Scenarios/<name>/".
std::string CopySample(const GameFolder& folder, const std::string& name)
{
    const fs::path shipped = fs::path(VLTR_SOURCE_DIR) / "data" / "Scenarios";
    // The loose files of the shipped folder, the tables shared by the scenarios among them, go
    // beside the scenario folders; subfolders are passed over here. A second call for the same
    // game folder meets the files of the first, hence overwriting.
    for (const auto& entry : fs::directory_iterator(shipped))
        if (entry.is_regular_file())
            fs::copy_file(entry.path(), folder.game / "Scenarios" / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
    // This copy has no overwrite option, so a name already used in this game folder would make it
    // throw: give each copy its own name.
    fs::copy(shipped / "Sample", folder.game / "Scenarios" / name, fs::copy_options::recursive);
    // The ending slash lets callers append a bare file name, as in good + "groups.csv".
    return (folder.game / "Scenarios" / name).string() + "/";
}

TEST(TableShapeOpen, AHeaderTheGameCannotReadKeepsTheOpenDocument)
{
    GameFolder folder("table-shape");
    const std::string good = CopySample(folder, "Good");
    const std::string bad = CopySample(folder, "Bad");
    const std::string header = Read(good + "groups.csv").substr(0, Read(good + "groups.csv").find('\n'));
    // Without this text in the header, the first case's replace would get npos as its position and
    // throw, or hit a data row instead.
    ASSERT_NE(header.find(",Acronym,"), std::string::npos);

    // Each case swaps one piece of the header for another. In the second, the column at 22 takes
    // the name that column 14 already bears, so the message has to give both positions.
    const struct Case {
        const char* name;
        std::string from;
        std::string to;
        std::string message;
    } cases[] = {
        {"a name deleted", ",Acronym,", ",,", "no column \"Acronym\", which the game reads"},
        {"a name given twice", ",Fear,", ",Money,", "column 22: \"Money\" names column 14 again"},
    };
    mfc::ScopedUi ui;  // any other message box fails the test
    CPlotforgeDoc doc;
    doc.m_strGameDir = folder.GameDir();
    // A good scenario is opened first, so that there is a document for the refused ones to leave
    // alone.
    ASSERT_TRUE(doc.OnOpenDocument((good + "Scenario.csv").c_str()));
    // The address is kept, not a copy: a model built anew and put in place would show as another
    // pointer even if its contents were equal.
    const GameData* before = &doc.Model();
    const size_t groups = doc.Model().Groups.size();
    const std::vector<editor::WorklistEntry> worklist = doc.WorklistEntries().Entries();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every pass starts again from the good table, so the second case does not carry the first
        // one's deleted name.
        std::string text = Read(good + "groups.csv");
        text.replace(text.find(c.from), c.from.size(), c.to);
        // The unnamed stream closes at the end of this statement, so the file is complete on disk
        // before the document reads it.
        std::ofstream(bad + "groups.csv", std::ios::binary) << text;
        ui.AnswerMessageBox(IDOK, "Can't open Scenario.csv: Table Scenarios/Bad/groups.csv, line 1" +
                                      std::string(c.message.rfind("column", 0) == 0 ? ", " : ": ") + c.message +
                                      ".");  // the refusal's end: nothing of the table is said to be read
        EXPECT_FALSE(doc.OnOpenDocument((bad + "Scenario.csv").c_str()));
        EXPECT_EQ(&doc.Model(), before);
        // The global current model must also still be the old one; a load that switched it before
        // failing would leave the rest of the program on a discarded model.
        EXPECT_EQ(GameData::GetCurrent(), before);
        EXPECT_EQ(doc.Model().Groups.size(), groups);
        EXPECT_EQ(doc.WorklistEntries().Size(), worklist.size());
    }
}

TEST(TableShapeOpen, RowsOfAnotherWidthOpenAndAreListedFirst)
{
    GameFolder folder("table-rows");
    const std::string bad = CopySample(folder, "Bad");
    std::string groups = Read(bad + "groups.csv");
    groups += "%%%% this is not a table row ;;; \\\\ ####\r\n";
    std::ofstream(bad + "groups.csv", std::ios::binary) << groups;
    std::string names = Read(bad + "Names.csv");
    names.replace(names.find('\n') + 1, 0, "Ada,Bo,Cole,Extra\n");
    std::ofstream(bad + "Names.csv", std::ios::binary) << names;

    mfc::ScopedUi ui;
    CPlotforgeDoc doc;
    doc.m_strGameDir = folder.GameDir();
    // Unlike a header fault, a row of the wrong width must not refuse the file, and no message box
    // is announced to the scope above.
    ASSERT_TRUE(doc.OnOpenDocument((bad + "Scenario.csv").c_str()));
    const std::vector<editor::WorklistEntry>& entries = doc.WorklistEntries().Entries();
    // Stops the test here if there are fewer than two entries, since the next lines index them
    // directly.
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[0].kind, editor::kTableLineKind);
    EXPECT_EQ(entries[0].text, "Table Scenarios/Bad/groups.csv, line 22: 1 cell where its header has 64; the cells are "
                               "read in their order, the last 63 of the header's columns as empty");
    EXPECT_EQ(entries[1].kind, editor::kTableLineKind);
    EXPECT_EQ(entries[1].text, "Table Scenarios/Bad/Names.csv, line 2: 4 cells where its header has 3; the cells are "
                               "read in their order, the last 1 is not read");
    // The row is read as the game reads it: a group of that name.
    bool made = false;
    for (const Group* g : doc.Model().Groups)
        made = made || (g && g->Name == "%%%% this is not a table row ;;; \\\\ ####");
    EXPECT_TRUE(made);
}

// A game folder without a tactic table: the scenario opens, in either
// form, and the worklist names what is missing.
TEST(TableShapeOpen, AMissingTacticTableIsNamedInTheWorklist)
{
    GameFolder folder("table-missing");
    const std::string sample = CopySample(folder, "Sample");
    // The table lies in the folder common to the scenarios, not in the sample's own, so it is
    // removed after CopySample has put it there.
    fs::remove(folder.game / "Scenarios" / "SurveyOpinion.csv");
    const std::string note =
        "Table Scenarios/SurveyOpinion.csv is missing: the game reads it for every scenario's tactics";
    // Picks out the table entries, so that whatever else the worklist says of the sample does not
    // matter. Comparing with a one-element vector also catches a note given twice.
    auto notes = [](CPlotforgeDoc& doc) {
        std::vector<std::string> found;
        for (const editor::WorklistEntry& e : doc.WorklistEntries().Entries())
            if (e.kind == editor::kTableLineKind)
                found.push_back(e.text);
        return found;
    };
    mfc::ScopedUi ui;
    CPlotforgeDoc doc;
    doc.m_strGameDir = folder.GameDir();
    ASSERT_TRUE(doc.OnOpenDocument((sample + "Scenario.csv").c_str()));
    EXPECT_EQ(notes(doc), std::vector<std::string>{note});
    ASSERT_TRUE(doc.OnSaveDocument((sample + "Sample.scn").c_str()));
    // A second document reads the saved form from scratch; in the first one the note could simply
    // be left over from the earlier open.
    CPlotforgeDoc saved;
    saved.m_strGameDir = folder.GameDir();
    ASSERT_TRUE(saved.OnOpenDocument((sample + "Sample.scn").c_str()));
    EXPECT_EQ(notes(saved), std::vector<std::string>{note});
}

}  // namespace
