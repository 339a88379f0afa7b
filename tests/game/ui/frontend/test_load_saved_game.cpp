// The load screen over saves the test writes: rows in the folder's order,
// the newest selected but not the autosave, the details of the selection,
// the long-list content height and the load itself.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "FrontEndScreenTest.h"
#include "GameDataFile.h"
#include "LoadSavedGameScreen.h"
#include "LoadingScreen.h"
#include "MainMenuScreen.h"
#include "SavedGames.h"
#include "TextFit.h"
#include "gbuiAutoScrollPanel.h"
#include "gbuiBasicControl.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiScrollablePanel.h"

namespace {

// Drives the load screen over save files that each test writes into its own folder. A test writes
// the files, enters the screen, and compares the rows, the selection and the details with what it
// wrote. The saves have to be on disk before Open, as the pane is not asked to read the folder
// again. Loading and going back are sent as events to the buttons, and the outcome is read from
// the fake services, which keep the requested game and the current screen.
class LoadSavedGameTest : public FrontEndScreenTest {
protected:
    std::filesystem::path Saves() const { return folder.Root() / "Saves"; }
    LoadSavedGamePane* Open()
    {
        EXPECT_TRUE(Enter(new LoadSavedGameScreen()));
        return Current<LoadSavedGamePane>();
    }
    gbuiScrollableListOfStrings* List(LoadSavedGamePane* pane)
    {
        return dynamic_cast<gbuiScrollableListOfStrings*>(
            pane->GetLayout().GetControlById(SavedHeaderListPane::kListId));
    }
    std::string Text(LoadSavedGamePane* pane, int32_t id)
    {
        gbuiBasicControl* control = pane->GetLayout().GetControlById(id);
        // A missing control and one without text both give an empty string, so a comparison fails
        // with a readable message and no null reaches std::string.
        return control && control->GetText() ? control->GetText() : "";
    }
};

}  // namespace

TEST_F(LoadSavedGameTest, TheNewestSaveIsSelectedButNeverTheAutosave)
{
    WriteTestGame(Saves(), "a.sav", 1);
    // The autosave is the newest at 30 minutes, so choosing by age alone would select row 2; the
    // expected row 1 is "b", the newest of the others.
    WriteTestGame(Saves(), "CurrentSave.sav", 30);
    WriteTestGame(Saves(), "b.sav", 20);
    LoadSavedGamePane* pane = Open();
    ASSERT_NE(pane, nullptr);
    gbuiScrollableListOfStrings* list = List(pane);
    ASSERT_EQ(list->GetStringCount(), 3);
    EXPECT_EQ(list->GetString(0), "a");
    EXPECT_EQ(list->GetString(1), "b");
    // The order ignores case: a plain byte comparison would put the capital C before "a" and "b".
    EXPECT_EQ(list->GetString(2), "CurrentSave");
    EXPECT_EQ(pane->GetSelectedIndex(), 1);
    // The pane and the list each keep an index, and the two have to agree, or the row marked would
    // not be the save that is loaded.
    EXPECT_EQ(list->GetSelectedIndex(), 1);
}

TEST_F(LoadSavedGameTest, TheAutosaveAloneIsSelected)
{
    WriteTestGame(Saves(), "CurrentSave.sav", 30);
    LoadSavedGamePane* pane = Open();
    // Passing over the autosave is a preference only; when there is nothing else to choose, it is
    // selected and can be loaded.
    EXPECT_EQ(pane->GetSelectedIndex(), 0);
    gbuiBasicControl* load = pane->GetLayout().GetControlById(SavedHeaderListPane::kLoadId);
    EXPECT_EQ(load->m_state & 0x10u, 0u);
}

TEST_F(LoadSavedGameTest, WithoutSavesNothingIsSelectedAndLoadIsDisabled)
{
    LoadSavedGamePane* pane = Open();
    EXPECT_EQ(pane->GetSelectedIndex(), -1);
    gbuiBasicControl* load = pane->GetLayout().GetControlById(SavedHeaderListPane::kLoadId);
    EXPECT_NE(load->m_state & 0x10u, 0u);
    // Greyed, it says why.
    EXPECT_STREQ(load->GetToolTipText(), SavedHeaderListPane::kNoSaves);
    // The direct call goes around the greyed button, so the pane has to refuse by itself when its
    // index is -1.
    EXPECT_FALSE(pane->LoadSelected());
}

TEST_F(LoadSavedGameTest, AFileThatIsNoSaveIsLeftOut)
{
    WriteTestGame(Saves(), "good.sav", 1);
    {
        // The inner block closes the stream, so the bytes are on disk before the screen reads the
        // folder.
        std::ofstream bad(Saves() / "bad.sav", std::ios::binary);
        bad << "VLTR GameData";  // the tag without its zero, and nothing else
    }
    LoadSavedGamePane* pane = Open();
    ASSERT_EQ(List(pane)->GetStringCount(), 1);
    EXPECT_EQ(List(pane)->GetString(0), "good");
}

// Names as long as a save name may be end with "..." at their row's edge,
// after their last whole word that fits, whole in the row's tooltip and in
// the list; a short name is shown whole.
TEST_F(LoadSavedGameTest, ANameLongerThanItsRowEndsWithDotsAtItsEdge)
{
    // With ".sav" this makes 255 characters, the longest a single file name may be on Windows.
    const std::string word(251, 'k');
    std::string words;
    // Each step adds six characters, so the loop stops at 41 words and 246 characters; one more
    // would make 252, over the limit of 251.
    while (words.size() + 6 <= 251)
        words += words.empty() ? "Spring" : " march";
    WriteTestGame(Saves(), word + ".sav", 1);
    WriteTestGame(Saves(), words + ".sav", 2);
    WriteTestGame(Saves(), "short.sav", 3);
    LoadSavedGamePane* pane = Open();
    gbuiScrollableListOfStrings* list = List(pane);
    ASSERT_EQ(list->GetStringCount(), 3);
    for (int32_t r = 0; r < 3; ++r) {
        const std::string& whole = list->GetString(r);
        SCOPED_TRACE(whole);
        const gbuiBasicControl* row = list->GetItem(r);
        // Rows are told apart by their text, so the test does not depend on the order in which the
        // three names are listed.
        if (whole == "short") {
            EXPECT_STREQ(row->GetText(), "short");
            continue;
        }
        EXPECT_TRUE(whole == word || whole == words);
        ASSERT_NE(row, nullptr);
        const std::string shown = row->GetText() ? row->GetText() : "";
        ASSERT_GE(shown.size(), 3u);
        EXPECT_EQ(shown.substr(shown.size() - 3), "...");
        // Without its three dots, the shown text has to be an exact beginning of the whole name,
        // so nothing is dropped or changed in the middle.
        EXPECT_EQ(whole.compare(0, shown.size() - 3, shown, 0, shown.size() - 3), 0) << shown;
        EXPECT_TRUE(TextFitsWidth(*row)) << shown;
        EXPECT_EQ(WholeText(*row), whole);
        if (whole == words) {
            EXPECT_GT(shown.size(), 6u) << "the first words fit";
        }
    }
}

TEST_F(LoadSavedGameTest, HeadersOfAnyLengthAreListedWhole)
{
    // Past the first read of each file, and past the second.
    const std::string medium(17000, 'm');
    const std::string longest(70000, 'l');
    WriteTestGame(Saves(), "long.sav", 1, "Spring", 3, {{longest.c_str(), true, 0}});
    WriteTestGame(Saves(), "medium.sav", 2, "Spring", 3, {{medium.c_str(), true, 0}});
    WriteTestGame(Saves(), "short.sav", 3, "Spring", 3, {{"Hold a vote", true, 0}});
    {
        std::ofstream bad(Saves() / "zbad.sav", std::ios::binary);
        // As long as the medium condition but with no valid header, so a file that needs more than
        // one read is still left out when it turns out not to be a save.
        bad << std::string(17000, 'x');
    }
    LoadSavedGamePane* pane = Open();
    ASSERT_EQ(List(pane)->GetStringCount(), 3);
    const auto& entries = pane->GetEntries();
    ASSERT_EQ(entries.size(), 3u);
    const std::string* expected[] = {&longest, &medium};
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_EQ(entries[i].header->m_victoryConditions.size(), 1u);
        // The whole text is compared, so a header cut off or joined wrongly where one read ends
        // and the next begins would fail here.
        EXPECT_EQ(entries[i].header->m_victoryConditions[0]->DescriptionText, *expected[i]);
    }
    // "short" is the newest at 3 minutes, so the details show its single condition and neither of
    // the long ones.
    EXPECT_EQ(pane->GetSelectedIndex(), 2);
    ASSERT_EQ(pane->GetLines().size(), 1u);
    EXPECT_STREQ(pane->GetLines()[0]->GetText(), "1. Hold a vote");
}

TEST_F(LoadSavedGameTest, DetailsShowTheDifficultyAndTheChosenConditionsByPriority)
{
    services.strings["UI_LOADSAVED_DIFFICULTY"] = "Difficulty: ";
    services.strings["UI_DIFFICULTY_LEVEL2"] = "Normal";
    services.strings["UI_LOADSAVED_VICTORYCONDITIONS"] = "Victory conditions";
    // The conditions are written out of order, with priorities 2, 0, 0 and 1. "Unseated" shares
    // priority 0 with "Hold a vote" but is not chosen, so it is left out before numbering and the
    // list still runs 1, 2, 3.
    WriteTestGame(Saves(), "game.sav", 1, "Spring", 3,
                  {{"Free the press", true, 2}, {"Unseated", false, 0}, {"Hold a vote", true, 0},
                   {"Keep it peaceful", true, 1}});
    LoadSavedGamePane* pane = Open();
    EXPECT_EQ(Text(pane, SavedHeaderListPane::kTitleId), "Spring");
    EXPECT_EQ(Text(pane, SavedHeaderListPane::kDifficultyId), "Difficulty: Normal");
    EXPECT_EQ(Text(pane, SavedHeaderListPane::kConditionsHeadingId), "Victory conditions");
    const PanelLines& lines = pane->GetLines();
    ASSERT_EQ(lines.size(), 3u);
    const char* expected[] = {"1. Hold a vote", "2. Keep it peaceful", "3. Free the press"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i]->GetId(), 5000 + static_cast<int32_t>(i));
        EXPECT_STREQ(lines[i]->GetText(), expected[i]);
    }
    // Each line is as tall as its text and a little more, one under the other.
    EXPECT_FLOAT_EQ(lines[1]->m_y, lines[0]->m_h);
    float w = 0.0f, h = 0.0f;
    lines[0]->GetTextExtent(w, h);
    // The small addition is the gap between lines: the next line starts where this height ends, so
    // no separate spacing is added.
    EXPECT_FLOAT_EQ(lines[0]->m_h, h + 0.008333334f);
}

TEST_F(LoadSavedGameTest, MoreThanFortySavesGiveTheListItsInnerHeight)
{
    for (int i = 0; i < 41; ++i)
        WriteTestGame(Saves(), "save" + std::to_string(100 + i) + ".sav", i);
    LoadSavedGamePane* pane = Open();
    gbuiScrollableListOfStrings* list = List(pane);
    ASSERT_EQ(list->GetStringCount(), 41);
    // The three-digit names sort in the order they were written, so the newest save, at 40
    // minutes, is also the last row.
    EXPECT_EQ(pane->GetSelectedIndex(), 40);
    // One row past forty, the content height is the inner list's own, without the factor of 1.113
    // that the hall of fame applies at the same count.
    EXPECT_FLOAT_EQ(list->GetContentPanel()->m_maxScrollableHeight, list->GetInternalList()->m_h);
}

TEST_F(LoadSavedGameTest, BackReturnsToTheMainMenuAndLoadStartsTheSelectedSave)
{
    WriteTestGame(Saves(), "game.sav", 1);
    Open();
    Send(1, SavedHeaderListPane::kLoadId);
    // The path is relative and built from the file's name with its extension, not from the row's
    // text, which has none.
    EXPECT_EQ(services.gameToStart, ".\\Saves\\game.sav");
    EXPECT_EQ(services.difficultyToStart, 0);
    EXPECT_NE(dynamic_cast<LoadingScreen*>(services.current), nullptr);
}

TEST_F(LoadSavedGameTest, BackGoesToTheMainMenu)
{
    // No save is written and no game to return to is set, so Back has to work on an empty list and
    // lead to the main menu.
    Open();
    Send(1, SavedHeaderListPane::kBackId);
    EXPECT_NE(Current<MainMenuPane>(), nullptr);
}
