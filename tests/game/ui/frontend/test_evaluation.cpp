// The evaluation pane over a game the test builds: the record's name and
// file, the rows in both modes, the priority comments, the toggle's state
// and the cursor around the way back to the menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "EvaluationScreen.h"
#include "FrontEndScreenTest.h"
#include "GameDataFile.h"
#include "SavedGames.h"
#include "gbuiBasicControl.h"
#include "platform/win32/Window.h"

namespace fs = std::filesystem;

namespace {

// 7 May 2006, 09:15:30.
constexpr int64_t kEvaluationWallTime = 1146993330000LL;

// The same moment as kEvaluationWallTime, so names built from either carry the stamp "05-07-06
// 091530".
SYSTEMTIME EvaluationTime(int hour = 9)
{
    SYSTEMTIME t{};
    t.wYear = 2006;
    t.wMonth = 5;
    t.wDay = 7;
    t.wHour = static_cast<WORD>(hour);
    t.wMinute = 15;
    t.wSecond = 30;
    return t;
}

// The pane is created directly and not through a current screen, so these tests pass it to SendTo;
// Send would look for a screen in the services. The fixture keeps the pointer and deletes the pane
// itself.
class EvaluationTest : public FrontEndScreenTest {
protected:
    EvaluationTest()
    {
        fs::create_directories(folder.Root() / "Saves");
        // The clock is set before a pane is opened, since the record's file name carries the time.
        clock.SetWallTime(kEvaluationWallTime, 0);
    }
    ~EvaluationTest() override
    {
        // The pane goes while the base fixture's game is still there, as this destructor runs
        // before the base one. It is null when the test opened none.
        if (pane)
            pane->HideAndDelete();
        RunFrameEndDeletes();
    }
    // FillTestGame appends its conditions, so a second Open in one test needs the game's list
    // emptied first. Opening also writes the hall-of-fame record, as the record tests rely on.
    EvaluationScreen* Open(const std::vector<TestCondition>& conditions, const std::string& title = "Delta")
    {
        FillTestGame(*game, title, 3, conditions);
        pane = new EvaluationScreen();
        EXPECT_TRUE(pane->CreateLayout());
        return pane;
    }
    // A missing control and one without text both give "", so an expected "" does not tell them
    // apart.
    std::string Text(int32_t id)
    {
        gbuiBasicControl* control = pane->GetLayout().GetControlById(id);
        return control && control->GetText() ? control->GetText() : "";
    }
    // Joins the number column with a bar after each row, so empty rows show too: three rows on a
    // page of four read "1.|2.|3.||".
    std::string Numbers()
    {
        std::string out;
        for (int32_t id : EvaluationScreen::kNumberIds)
            out += Text(id) + "|";
        return out;
    }
    EvaluationScreen* pane = nullptr;
};

}  // namespace

TEST(HallOfFameRecordName, ReplacesWhatAFileNameCannotHold)
{
    struct Case {
        const char* scenario;
        const char* name;
    };
    // Slashes, backslashes and the other forbidden characters become dashes, one for one, but the
    // colon is dropped: "Rise/Fall: 1" gives "Rise-Fall 1". Dots stay, so "../.." becomes "..-..",
    // a plain name with no folder step in it. The stamp is month, day and year, then the time.
    const Case cases[] = {
        {"Rise/Fall: 1", "Rise-Fall 1  (05-07-06 091530).hof"},
        {"A\\B*", "A-B-  (05-07-06 091530).hof"},
        {"Delta", "Delta  (05-07-06 091530).hof"},
        {"Q?\"<>|\t", "Q------  (05-07-06 091530).hof"},
        {"../..", "..-..  (05-07-06 091530).hof"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HallOfFameRecordName(c.scenario, EvaluationTime()), c.name) << c.scenario;
}

TEST_F(EvaluationTest, ARecordIsWrittenAndReadsBackWithItsConditions)
{
    Open({{"Hold a vote", true, 0, 1, true}, {"Unseated", false, 1}}, "Rise/Fall: 1");
    const fs::path record = folder.Root() / "Saves" / "HOF" / "Rise-Fall 1  (05-07-06 091530).hof";
    ASSERT_TRUE(fs::exists(record));
    GameDataHeader header;
    ASSERT_EQ(header.ReadFromFile(record.string()), 1);
    // Only the file name is altered; the title inside the record keeps its slash and colon.
    EXPECT_EQ(header.m_sTitle, "Rise/Fall: 1");
    EXPECT_EQ(header.m_sReasonForEnding, "The regime fell.");
    ASSERT_EQ(header.m_victoryConditions.size(), 2u);
    EXPECT_TRUE(header.m_victoryConditions[0]->completed);
    EXPECT_FALSE(header.m_victoryConditions[1]->selectedAsVC);
}

TEST_F(EvaluationTest, AGameFolderWithoutSavesStillGetsItsRecord)
{
    // Takes away the folder the fixture made, so both Saves and HOF have to be created for the
    // record.
    fs::remove_all(folder.Root() / "Saves");
    Open({{"Hold a vote", true, 0}});
    EXPECT_TRUE(fs::exists(folder.Root() / "Saves" / "HOF" / "Delta  (05-07-06 091530).hof"));
}

TEST_F(EvaluationTest, ARecordThatCannotBeWrittenIsReportedAndTheEvaluationStillShows)
{
    fs::remove_all(folder.Root() / "Saves");
    // A plain file in the folder's place means that no HOF folder can be created below it, so
    // writing the record has to fail.
    std::ofstream(folder.Root() / "Saves") << "not a folder";
    Open({{"Hold a vote", true, 0}});
    EXPECT_FALSE(EvaluationScreen::WriteRecord(*game));
    EXPECT_EQ(Text(EvaluationScreen::kNumberIds[0]), "1.");
}

// "v" scrolls a row at a time down to the last full page and stays there:
// no empty rows past the last condition, no jump back to the first.
TEST_F(EvaluationTest, RowsFollowTheFirstRowAndStopAtTheLastPage)
{
    Open({{"A", true, 0}, {"B", true, 1}, {"C", true, 2}, {"D", true, 3}, {"E", true, 4}});
    EXPECT_EQ(Numbers(), "1.|2.|3.|4.|");
    // Five rows on pages of four make row 5 - 4 = 1 the last that may stand first. The first press
    // reaches it and the other three change nothing.
    EXPECT_EQ(pane->LastFirstRow(), 1);
    for (int press = 0; press < 4; ++press) {
        SendTo(*pane, 1, EvaluationScreen::kDownId);
        EXPECT_EQ(Numbers(), "2.|3.|4.|5.|") << press;
        EXPECT_EQ(pane->GetFirstRow(), 1);
    }
    SendTo(*pane, 1, EvaluationScreen::kUpId);
    EXPECT_EQ(pane->GetFirstRow(), 0);
    EXPECT_EQ(Numbers(), "1.|2.|3.|4.|");
}

// Greyed at the list's ends, the arrows say why; live, they say nothing.
TEST_F(EvaluationTest, TheGreyedArrowsSayWhy)
{
    Open({{"A", true, 0}, {"B", true, 1}, {"C", true, 2}, {"D", true, 3}, {"E", true, 4}});
    // No tip and an empty tip both read as "", which is what a live arrow is expected to give.
    auto tip = [&](int32_t id) {
        const char* text = pane->GetLayout().GetControlById(id)->GetToolTipText();
        return std::string(text ? text : "");
    };
    EXPECT_EQ(tip(EvaluationScreen::kUpId), EvaluationScreen::kAtTop);
    EXPECT_EQ(tip(EvaluationScreen::kDownId), "");
    // One press goes from the first row to the last possible one, so the two arrows swap states:
    // up becomes live and down greyed.
    SendTo(*pane, 1, EvaluationScreen::kDownId);
    EXPECT_EQ(tip(EvaluationScreen::kUpId), "");
    EXPECT_EQ(tip(EvaluationScreen::kDownId), EvaluationScreen::kAtEnd);
    // Every condition chosen: no others to show.
    EXPECT_EQ(tip(EvaluationScreen::kToggleId), EvaluationScreen::kAllChosen);
}

// The unselected conditions are counted on their own: three of them fit one
// page, and "v" leaves them where they are.
TEST_F(EvaluationTest, TheOtherConditionsStopAtTheirLastPageToo)
{
    Open({{"A", true, 0}, {"B", false, 0}, {"C", false, 0}, {"D", false, 0}});
    SendTo(*pane, 1, EvaluationScreen::kToggleId);
    ASSERT_TRUE(pane->IsShowingUnselected());
    // Only B, C and D count here. Three rows are fewer than a page, so the first row has to stay 0
    // and not become 3 - 4 = -1.
    EXPECT_EQ(pane->RowCount(), 3);
    EXPECT_EQ(Numbers(), "1.|2.|3.||");
    SendTo(*pane, 1, EvaluationScreen::kDownId);
    EXPECT_EQ(pane->GetFirstRow(), 0);
    EXPECT_EQ(Numbers(), "1.|2.|3.||");
}

TEST_F(EvaluationTest, SelectedRowsShowResultAndThePriorityComment)
{
    // The player's priority counts from 0 and the designer's from 1. A compares 0 + 1 with 1 and
    // is the same, B compares 2 with 4 and is lower, C compares 3 with 1 and is higher. D is not
    // selected, so the fourth row stays empty.
    Open({{"A", true, 0, 1, true}, {"B", true, 1, 4, false}, {"C", true, 2, 1}, {"D", false, 0}});
    EXPECT_EQ(Text(EvaluationScreen::kDescriptionIds[0]), "A");
    EXPECT_EQ(Text(EvaluationScreen::kWordIds[0]), "Success");
    EXPECT_EQ(Text(EvaluationScreen::kResultIds[0]), "A won");
    EXPECT_EQ(Text(EvaluationScreen::kCommentIds[0]), EvaluationScreen::kSameComment);
    EXPECT_EQ(Text(EvaluationScreen::kWordIds[1]), "Failure");
    EXPECT_EQ(Text(EvaluationScreen::kResultIds[1]), "B failed");
    EXPECT_EQ(Text(EvaluationScreen::kCommentIds[1]), EvaluationScreen::kLowerComment);
    EXPECT_EQ(Text(EvaluationScreen::kCommentIds[2]), EvaluationScreen::kHigherComment);
    EXPECT_EQ(Text(EvaluationScreen::kNumberIds[3]), "");
    EXPECT_EQ(Text(EvaluationScreen::kReasonId), "The regime fell.");
    // The other mode lists the unselected ones.
    SendTo(*pane, 1, EvaluationScreen::kToggleId);
    EXPECT_TRUE(pane->IsShowingUnselected());
    // Numbering starts again at 1 in this mode, although D is the game's fourth condition.
    EXPECT_EQ(Text(EvaluationScreen::kNumberIds[0]), "1.");
    EXPECT_EQ(Text(EvaluationScreen::kDescriptionIds[0]), "D");
    EXPECT_EQ(Text(EvaluationScreen::kWordIds[0]), "Not Selected");
    EXPECT_EQ(Text(EvaluationScreen::kCommentIds[0]), EvaluationScreen::kNotSelectedComment);
    EXPECT_EQ(Text(EvaluationScreen::kNumberIds[1]), "");
}

TEST(EvaluationComments, PlayerPriorityAgainstTheDesigners)
{
    EXPECT_STREQ(EvaluationScreen::PriorityComment(0, 1), EvaluationScreen::kSameComment);
    EXPECT_STREQ(EvaluationScreen::PriorityComment(0, 3), EvaluationScreen::kLowerComment);
    EXPECT_STREQ(EvaluationScreen::PriorityComment(2, 1), EvaluationScreen::kHigherComment);
}

TEST_F(EvaluationTest, TheToggleIsDisabledWhenEveryConditionWasSelected)
{
    Open({{"A", true, 0}, {"B", true, 1}});
    // Bit 0x10 of the state marks a disabled control; with no unselected conditions the other mode
    // would have no rows.
    EXPECT_NE(pane->GetLayout().GetControlById(EvaluationScreen::kToggleId)->m_state & 0x10u, 0u);
}

// The row bar takes keys only while there is something to scroll: four
// selected conditions fit, five do not; the other conditions count alone.
TEST_F(EvaluationTest, TheRowBarIsLiveOnlyWhenTheRowsDoNotFit)
{
    // The third case has five conditions, but after the toggle only the one unselected row counts,
    // so the bar is not live.
    const struct {
        std::vector<TestCondition> conditions;
        bool toggled;
        bool live;
    } cases[] = {
        {{{"A", true, 0}, {"B", true, 1}, {"C", true, 2}, {"D", true, 3}}, false, false},
        {{{"A", true, 0}, {"B", true, 1}, {"C", true, 2}, {"D", true, 3}, {"E", true, 4}}, false, true},
        {{{"A", true, 0}, {"B", true, 1}, {"C", true, 2}, {"D", true, 3}, {"E", false, 0}}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.conditions.size());
        // Each case needs a new pane over a new list. The old pane is deleted, and the deferred
        // deletes run, before the conditions it was opened over are freed.
        if (pane) {
            pane->HideAndDelete();
            pane = nullptr;
            RunFrameEndDeletes();
        }
        // The list holds plain pointers, so clearing it would not free the conditions.
        for (VictoryCondition* vc : game->VictoryConditions)
            delete vc;
        game->VictoryConditions.clear();
        Open(c.conditions);
        if (c.toggled)
            SendTo(*pane, 1, EvaluationScreen::kToggleId);
        const gbuiBasicControl* bar = pane->GetLayout().GetControlById(EvaluationScreen::kScrollId);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ((bar->m_state & 0x10u) == 0, c.live);
    }
}

TEST_F(EvaluationTest, TheMenuButtonLeavesTheCursorShown)
{
    Open({{"A", true, 0}, {"B", false, 1}});
    EXPECT_EQ(pane->GetLayout().GetControlById(EvaluationScreen::kToggleId)->m_state & 0x10u, 0u);
    // ShowCursor returns the count after its change, so raising it and subtracting one gives the
    // count as it stood. The call with FALSE then puts it back, and the measuring leaves no trace
    // in the comparison.
    const int before = ShowCursor(TRUE) - 1;
    ShowCursor(FALSE);
    SendTo(*pane, 1, EvaluationScreen::kMenuId);
    EXPECT_EQ(services.mainMenus, 1);
    const int after = ShowCursor(TRUE) - 1;
    ShowCursor(FALSE);
    EXPECT_EQ(after, before);
}
