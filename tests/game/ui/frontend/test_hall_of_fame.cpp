// The hall of fame over records the test writes: the rows and the newest
// selected (the autosave's name no exception), the detail lines and their
// colours, the hidden load button and the long list's content height.
#include <gtest/gtest.h>

#include <string>

#include "EvaluationScreen.h"
#include "FrontEndScreenTest.h"
#include "HallOfFameScreen.h"
#include "MainMenuScreen.h"
#include "SavedGames.h"
#include "gbuiBasicControl.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiScrollablePanel.h"
#include "gbuiString2D.h"

namespace {

// Checks the hall of fame pane against record files written for each test. A test writes its
// records first, enters the screen, and then reads the rows, the selection and the detail lines
// from the pane that has become current. The files have to exist before the screen is entered,
// because no test asks the pane to read the folder again. Input goes through Send as an event code
// and a control id, and its effect is read from the fake services or the pane.
class HallOfFameTest : public FrontEndScreenTest {
protected:
    std::filesystem::path Records() const { return folder.Root() / "Saves" / "HOF"; }
    // The larger the minutes, the newer the record: with 10, 20 and 30 on disk, the pane selects
    // the one with 30.
    void Record(const std::string& name, int minutes, const std::vector<TestCondition>& conditions = {})
    {
        WriteTestGame(Records(), name, minutes, "Spring", 3, conditions, true);
    }
    HallOfFamePane* Open()
    {
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot stand
        // in a function that returns one.
        EXPECT_TRUE(Enter(new HallOfFameScreen()));
        return Current<HallOfFamePane>();
    }
    gbuiScrollableListOfStrings* List(HallOfFamePane* pane)
    {
        return dynamic_cast<gbuiScrollableListOfStrings*>(
            pane->GetLayout().GetControlById(SavedHeaderListPane::kListId));
    }
};

bool SameColour(const gbuiStatic& line, float r, float g, float b)
{
    // A line without a drawable counts as a mismatch. The exact float comparison works because the
    // tests pass the very constants they expect, with no arithmetic between.
    NiPointer<gbuiString2D> text = line.GetTextDrawable();
    return text && text->m_color.r == r && text->m_color.g == g && text->m_color.b == b && text->m_color.a == 1.0f;
}

}  // namespace

TEST_F(HallOfFameTest, TwoRecordsOfOneScenarioAreTwoRowsAndTheNewerIsSelected)
{
    Record("Spring  (05-07-06 091530).hof", 10);
    Record("Spring  (05-08-06 101530).hof", 20);
    // The newest of the three also sorts first, so selected row 0 shows that age decides and that
    // this name is not skipped here.
    Record("CurrentSave.hof", 30);
    HallOfFamePane* pane = Open();
    gbuiScrollableListOfStrings* list = List(pane);
    ASSERT_EQ(list->GetStringCount(), 3);
    EXPECT_EQ(list->GetString(1), "Spring  (05-07-06 091530)");
    // No name is passed over.
    EXPECT_EQ(pane->GetSelectedIndex(), 0);
    EXPECT_EQ(list->GetString(0), "CurrentSave");
}

TEST_F(HallOfFameTest, DetailsGiveTheReasonThenThreeLinesPerChosenCondition)
{
    // Two of the three conditions are chosen, so the panel holds 1 + 2 * 3 = 7 lines; "Unseated"
    // is not chosen and takes no number either.
    Record("Spring.hof", 1, {{"Hold a vote", true, 0, 2, true}, {"Unseated", false, 1}, {"Free the press", true, 1, 2}});
    HallOfFamePane* pane = Open();
    const PanelLines& lines = pane->GetLines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_STREQ(lines[0]->GetText(), "The regime fell.");
    EXPECT_TRUE(SameColour(*lines[0], 0.0f, 0.0f, 0.8f));
    EXPECT_FLOAT_EQ(lines[0]->m_y, 0.01f);
    EXPECT_STREQ(lines[1]->GetText(), "1. Hold a vote");
    EXPECT_STREQ(lines[2]->GetText(), "Hold a vote achieved");
    EXPECT_TRUE(SameColour(*lines[2], 0.0f, 0.6f, 0.0f));
    EXPECT_STREQ(lines[3]->GetText(), EvaluationScreen::kLowerComment);
    EXPECT_TRUE(SameColour(*lines[3], 0.0f, 0.0f, 0.8f));
    EXPECT_STREQ(lines[4]->GetText(), "2. Free the press");
    EXPECT_STREQ(lines[5]->GetText(), "Free the press failed");
    EXPECT_TRUE(SameColour(*lines[5], 1.0f, 0.0f, 0.0f));
    EXPECT_STREQ(lines[6]->GetText(), EvaluationScreen::kSameComment);
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i]->GetId(), 5000 + static_cast<int32_t>(i));
}

TEST_F(HallOfFameTest, TheLoadButtonIsHiddenAndTheListNeverLoads)
{
    Record("Spring.hof", 1);
    HallOfFamePane* pane = Open();
    EXPECT_NE(pane->GetLayout().GetControlById(SavedHeaderListPane::kLoadId)->m_state & 0x20u, 0u);
    EXPECT_FALSE(List(pane)->GetInternalList()->IsEventEnabled(4));
    EXPECT_FALSE(List(pane)->GetInternalList()->IsEventEnabled(1));
    // Both events are sent although the list has them disabled, so the pane itself is also shown
    // not to react to them.
    Send(4, SavedHeaderListPane::kListId);
    Send(1, SavedHeaderListPane::kListId);
    EXPECT_EQ(services.difficultyToStart, -1);
    EXPECT_EQ(Current<HallOfFamePane>(), pane);
    Send(1, SavedHeaderListPane::kBackId);
    EXPECT_NE(Current<MainMenuPane>(), nullptr);
}

TEST_F(HallOfFameTest, FortyOneRecordsStretchTheContentFortyDoNot)
{
    for (int count : {40, 41}) {
        SCOPED_TRACE(count);
        for (int i = 0; i < count; ++i) {
            // The second pass writes the first 40 names over again and adds one, so the folder
            // then holds 41 records, not 81.
            std::string name = "r";
            name += std::to_string(100 + i);
            name += ".hof";
            Record(name, i);
        }
        HallOfFamePane* pane = Open();
        gbuiScrollableListOfStrings* list = List(pane);
        ASSERT_EQ(list->GetStringCount(), count);
        const float inner = list->GetInternalList()->m_h;
        EXPECT_FLOAT_EQ(list->GetContentPanel()->m_maxScrollableHeight, count > 40 ? inner * 1.113f : inner);
    }
}

TEST_F(HallOfFameTest, WithoutTheFolderTheListIsEmpty)
{
    HallOfFamePane* pane = Open();
    EXPECT_EQ(List(pane)->GetStringCount(), 0);
    EXPECT_EQ(pane->GetSelectedIndex(), -1);
    EXPECT_TRUE(pane->GetLines().empty());
}
