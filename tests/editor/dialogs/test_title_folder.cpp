// The game looks for a scenario file's scripts and maps in the game folder's
// "Scenarios/<title>/": a title naming a folder without them is caught at
// Save, where the author saves nothing (the title stays as typed) or saves
// all the same,
// and listed in the worklist while it stands.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../SampleRoundTrip.h"
#include "editor/resources/PlotforgeIds.h"
#include "editor/shell/TitleFolder.h"
#include "game/model/GameData.h"

// Named, so that its helpers stay apart from other files' in a unity build.
namespace title_folder {

namespace fs = std::filesystem;
using sample_round_trip::ReadWhole;
using sample_round_trip::SampleRoundTrip;

// The sample saved as Sample.scn and opened from it, as an author works.
bool OpenSavedSample(SampleRoundTrip& t)
{
    if (!t.opened || !t.SaveAndReopen())
        return false;
    return t.e.app->OpenDocumentFile((t.folder + "Sample.scn").c_str()) != nullptr;
}

size_t TitleEntries(SampleRoundTrip& t, const std::string& part)
{
    size_t n = 0;
    for (const editor::WorklistEntry& e : t.e.doc->WorklistEntries().Entries())
        n += e.kind == editor::kTitleFolderKind && e.text.find(part) != std::string::npos;
    return n;
}


// " v2" typed after the title: the worklist names the folder and what it
// lacks; Save warns the same, and No saves nothing and keeps the title as
// typed, for the author to mend it; the title typed back saves a scenario
// that plays.
TEST(TitleFolder, NoKeepsTheTitleTypedAndSavesNothing)
{
    SampleRoundTrip t("title-back");
    ASSERT_TRUE(OpenSavedSample(t));
    EXPECT_EQ(TitleEntries(t, ""), 0u);
    const std::string before = ReadWhole(t.folder + "Sample.scn");

    t.e.ui.Type(t.e.Item(plotforge_ids::kTitleEdit), "Sample v2");
    const std::string folder = t.e.folder.GameDir() + "Scenarios/Sample v2/";
    EXPECT_EQ(TitleEntries(t, folder + " (where the game looks, by the title) lacks Kestria.ntl, Vellamar.lay"), 1u);

    t.e.ui.AnswerMessageBox(IDNO, "in the folder its title names: " + folder);
    t.e.doc->OnFileSave();
    EXPECT_EQ(t.e.Model().Title, "Sample v2");
    EXPECT_EQ(t.e.Text(plotforge_ids::kTitleEdit), "Sample v2");
    EXPECT_EQ(ReadWhole(t.folder + "Sample.scn"), before);
    EXPECT_EQ(TitleEntries(t, folder), 1u);
    EXPECT_TRUE(t.e.doc->IsModified());

    // The old title typed back: the entry goes.
    t.e.ui.Type(t.e.Item(plotforge_ids::kTitleEdit), "Sample");
    EXPECT_EQ(TitleEntries(t, ""), 0u);

    // Saved with its own title, the scenario plays.
    t.e.ui.Type(t.e.Item(plotforge_ids::kDescriptionEdit), "Changed too.");
    t.e.doc->OnFileSave();
    EXPECT_FALSE(t.e.doc->IsModified());
    EXPECT_EQ(t.PlaySaved(30), 0);
}

// Yes saves with the new title, as the author chose; the warning said why
// the game will then not find the scenario's files.
TEST(TitleFolder, SavingAnywayWritesTheNewTitle)
{
    SampleRoundTrip t("title-anyway");
    ASSERT_TRUE(OpenSavedSample(t));
    t.e.ui.Type(t.e.Item(plotforge_ids::kTitleEdit), "Sample v2");
    t.e.ui.AnswerMessageBox(IDYES, "VC_WinCapital.lua");
    t.e.doc->OnFileSave();
    EXPECT_FALSE(t.e.doc->IsModified());
    EXPECT_NE(ReadWhole(t.folder + "Sample.scn").find("Sample v2"), std::string::npos);
    EXPECT_EQ(TitleEntries(t, "Scenarios/Sample v2/"), 1u);
    EXPECT_NE(t.PlaySaved(1), 0);

    // A folder of that name holding the scenario's files answers it.
    fs::copy(t.folder, t.e.folder.game / "Scenarios" / "Sample v2", fs::copy_options::recursive);
    t.e.ui.Type(t.e.Item(plotforge_ids::kTitleEdit), "Sample v2 ");
    t.e.doc->OnFileSave();
    EXPECT_EQ(TitleEntries(t, ""), 0u);
    EXPECT_EQ(t.PlaySaved(1), 0);
}

// A double click on the title's entry in the worklist leads to the title
// box, where it is mended.
TEST(TitleFolder, TheWorklistEntryLeadsToTheTitle)
{
    SampleRoundTrip t("title-entry");
    ASSERT_TRUE(OpenSavedSample(t));
    t.e.ui.Type(t.e.Item(plotforge_ids::kTitleEdit), "Sample v4");
    const auto& entries = t.e.doc->WorklistEntries().Entries();
    int at = -1;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].kind == editor::kTitleFolderKind)
            at = int(i);
    ASSERT_GE(at, 0);
    t.e.ui.Focus(t.e.Item(plotforge_ids::kWorklist));
    t.e.ui.DoubleClickItem(t.e.Item(plotforge_ids::kWorklist), at);
    EXPECT_EQ(mfc::FocusWindow(), t.e.Item(plotforge_ids::kTitleEdit));
}

// The warning lists every file the game reads from the title's folder that
// the scenario's own folder holds, its messages among them.
TEST(TitleFolder, TheWarningNamesTheScenariosMessages)
{
    SampleRoundTrip t("title-messages");
    ASSERT_TRUE(OpenSavedSample(t));
    ASSERT_TRUE(fs::exists(t.folder + "ScenarioMessages.csv"));
    t.e.ui.Type(t.e.Item(plotforge_ids::kTitleEdit), "Sample v3");
    EXPECT_EQ(TitleEntries(t, "ScenarioMessages.csv"), 1u);
    t.e.ui.AnswerMessageBox(IDNO, "ScenarioMessages.csv");
    t.e.doc->OnFileSave();
    EXPECT_EQ(t.e.Model().Title, "Sample v3");
}

// A title whose folder leaves the game's Scenarios folder is refused at
// Save (the game would refuse to read it): the file stays as it was and the
// title as typed, for the author to mend. Titles that stay inside are not.
TEST(TitleFolder, ATitleLeavingTheScenariosFolderIsRefused)
{
    const struct {
        const char* title;
        bool leaves;
    } cases[] = {
        {"../../evil", true}, {"..", true},          {"a/../../b", true}, {"/tmp/x", true},
        {"..\\evil", true},  {"C:evil", true},      {"Sample v2", false}, {"a..b", false},
        {"a/b", false},       {"Sample..", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(editor::TitleLeavesScenarios(c.title), c.leaves) << c.title;

    SampleRoundTrip t("title-leaves");
    ASSERT_TRUE(OpenSavedSample(t));
    const std::string before = ReadWhole(t.folder + "Sample.scn");
    t.e.ui.Type(t.e.Item(plotforge_ids::kTitleEdit), "../../evil");
    t.e.ui.AnswerMessageBox(IDOK, "outside the game's Scenarios folder");
    t.e.doc->OnFileSave();
    EXPECT_EQ(ReadWhole(t.folder + "Sample.scn"), before);
    EXPECT_EQ(t.e.Model().Title, "../../evil");
    EXPECT_TRUE(t.e.doc->IsModified());
}

// What the title box shows is the title kept: a comma typed is dropped from
// the box too, with a note beside it, the caret where the comma was typed; a
// colon, which no folder's name holds, is named when Save refuses it.
TEST(TitleFolder, TheTitleBoxShowsTheTitleKeptAndSaveNamesAColon)
{
    SampleRoundTrip t("title-kept");
    ASSERT_TRUE(OpenSavedSample(t));
    const HWND box = t.e.Item(plotforge_ids::kTitleEdit);
    t.e.ui.SelectText(box, 0, -1);
    t.e.ui.Keys(box, "Sam,p");
    EXPECT_EQ(t.e.Text(plotforge_ids::kTitleEdit), "Samp");
    EXPECT_EQ(mfc::ScopedUi::TextSelection(box), std::make_pair(4, 4));
    EXPECT_NE(mfc::ScopedUi::Note(box).find("No Commas"), std::string::npos);
    t.e.ui.Keys(box, "le");
    EXPECT_EQ(t.e.Text(plotforge_ids::kTitleEdit), "Sample");
    EXPECT_EQ(t.e.Model().Title, "Sample");

    const std::string before = ReadWhole(t.folder + "Sample.scn");
    t.e.ui.Type(box, "Sample: the Sequel");
    t.e.ui.AnswerMessageBox(IDOK, "The title \"Sample: the Sequel\" holds \":\", which a folder's name cannot hold");
    t.e.doc->OnFileSave();
    EXPECT_EQ(ReadWhole(t.folder + "Sample.scn"), before);
}

}  // namespace title_folder
