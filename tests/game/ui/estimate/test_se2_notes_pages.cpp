// The goals and vision page and the per-alliance notes pages: what the
// player types lands in the game at once and stays with its alliance.
#include <gtest/gtest.h>

#include "SE2A_Goals_Vision.h"
#include "SE2NotesPages.h"
#include "gbuiComboBox.h"
#include "gbuiScrollableMultilineEditBox.h"
#include "gbuiSimpleMultilineEditBox.h"
#include "tests/game/ui/estimate/PlanGame.h"

namespace {

using GoalsNotesTest = PlanGameTest;

}  // namespace

// Plays the estimate's text pages as a player would: a test puts text in a control, sends the page
// event 2 with that control's id, and then reads the game. Event 25 from the alliance combo moves
// a notes page to another alliance's record. Showing a page again must refill its controls from
// the game, so data is checked in both directions. EstimateTexts is indexed by alliance first and
// by text slot second, and the two notes pages share one record per alliance.
TEST_F(GoalsNotesTest, TheVisionIsKeptAsItIsTypedAndTheGoalsShown)
{
    SE2A_Goals_Vision& page = ShowPage<SE2A_Goals_Vision>();
    EXPECT_STREQ(Control(58, SE2A_Goals_Vision::kGoalsId)->GetText(), "Free and fair elections.");
    // The goals only show; the vision reports each change as it is typed.
    auto* goals = dynamic_cast<gbuiScrollableMultilineEditBox*>(Control(58, SE2A_Goals_Vision::kGoalsId));
    auto* vision = dynamic_cast<gbuiScrollableMultilineEditBox*>(Control(58, SE2A_Goals_Vision::kVisionId));
    // A failed dynamic_cast gives null, so the test stops here before the lines below dereference
    // the inner boxes.
    ASSERT_TRUE(goals && goals->GetInternalEditBox() && vision && vision->GetInternalEditBox());
    EXPECT_TRUE(goals->GetInternalEditBox()->m_editFlags & GBUI_EDIT_READ_ONLY);
    EXPECT_FALSE(vision->GetInternalEditBox()->m_editFlags & GBUI_EDIT_READ_ONLY);
    // The inner box is the one that reports the typing. It must have the event switched on and
    // carry the page's id for the vision, or the page could not tell which text changed.
    EXPECT_TRUE(vision->GetInternalEditBox()->IsEventEnabled(GBUI_EV_24));
    EXPECT_EQ(vision->GetInternalEditBox()->m_id, SE2A_Goals_Vision::kVisionId);
    Control(58, SE2A_Goals_Vision::kVisionId)->SetText("A country at peace");
    Send(page, 2, SE2A_Goals_Vision::kVisionId);
    EXPECT_EQ(game->VisionOfTomorrow, "A country at peace");
    // Still writable after the first day.
    game->DayCount = 3;
    Control(58, SE2A_Goals_Vision::kVisionId)->SetText("Later");
    Send(page, 2, SE2A_Goals_Vision::kVisionId);
    EXPECT_EQ(game->VisionOfTomorrow, "Later");
    // Set behind the page's back: showing the page again must load this text and not keep "Later"
    // from the box.
    game->VisionOfTomorrow = "From a save";
    ShowPage<SE2A_Goals_Vision>();
    EXPECT_STREQ(Control(58, SE2A_Goals_Vision::kVisionId)->GetText(), "From a save");
}

TEST_F(GoalsNotesTest, NotesStayWithTheirAlliance)
{
    SE2C_Strengths_Weaknesses& page = ShowPage<SE2C_Strengths_Weaknesses>();
    auto* combo = dynamic_cast<gbuiComboBox*>(Control(60, SE2C_Strengths_Weaknesses::kAllianceId));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->GetStringCount(), 3);
    EXPECT_EQ(combo->GetSelectedIndex(), 0);
    const int32_t ids[] = {SE2C_Strengths_Weaknesses::kText1Id, SE2C_Strengths_Weaknesses::kText2Id,
                           SE2C_Strengths_Weaknesses::kText3Id, SE2C_Strengths_Weaknesses::kText4Id};
    // Each box gets its own text, so a mixed-up slot would show: i = 3 writes "council 4" through
    // kText4Id into slot 3.
    for (int32_t i = 0; i < 4; ++i) {
        Control(60, ids[i])->SetText(("council " + std::to_string(i + 1)).c_str());
        Send(page, 2, ids[i]);
    }
    // The row is set before the event goes out, so the page finds the new alliance when it handles
    // the change.
    combo->SetSelectedIndex(2);
    Send(page, 25, SE2C_Strengths_Weaknesses::kAllianceId);
    // Alliance 2 has no notes yet. Text left over from alliance 0 would look like its own.
    EXPECT_STREQ(Control(60, SE2C_Strengths_Weaknesses::kText1Id)->GetText(), "");
    Control(60, SE2C_Strengths_Weaknesses::kText3Id)->SetText("guild 3");
    Send(page, 2, SE2C_Strengths_Weaknesses::kText3Id);
    // The edit made while alliance 2 was shown must leave the record of alliance 0 alone.
    EXPECT_EQ(game->EstimateTexts[0][0], "council 1");
    EXPECT_EQ(game->EstimateTexts[0][1], "council 2");
    EXPECT_EQ(game->EstimateTexts[0][3], "council 4");
    EXPECT_EQ(game->EstimateTexts[2][2], "guild 3");
    EXPECT_EQ(game->EstimateTexts[2][0], "");
    combo->SetSelectedIndex(0);
    Send(page, 25, SE2C_Strengths_Weaknesses::kAllianceId);
    EXPECT_STREQ(Control(60, SE2C_Strengths_Weaknesses::kText2Id)->GetText(), "council 2");

    // The slots of this page follow those of the strengths page in the same record: kText6Id is
    // slot 5, and slot 0 must still hold "council 1".
    SE2D_Assumptions& assumptions = ShowPage<SE2D_Assumptions>();
    Control(61, SE2D_Assumptions::kText6Id)->SetText("constraint");
    Send(assumptions, 2, SE2D_Assumptions::kText6Id);
    EXPECT_EQ(game->EstimateTexts[0][5], "constraint");
    EXPECT_EQ(game->EstimateTexts[0][0], "council 1");
}

TEST_F(GoalsNotesTest, AnAllianceWithoutARecordGetsAnEmptyOne)
{
    // As after a script added an alliance.
    game->EstimateTexts.resize(1);
    SE2D_Assumptions& page = ShowPage<SE2D_Assumptions>();
    auto* combo = dynamic_cast<gbuiComboBox*>(Control(61, SE2D_Assumptions::kAllianceId));
    // Only one record is left, so index 2 lies past the end. Reading it must give an empty text.
    combo->SetSelectedIndex(2);
    Send(page, 25, SE2D_Assumptions::kAllianceId);
    EXPECT_STREQ(Control(61, SE2D_Assumptions::kText5Id)->GetText(), "");
    Control(61, SE2D_Assumptions::kText5Id)->SetText("new");
    Send(page, 2, SE2D_Assumptions::kText5Id);
    // Writing slot 4 of alliance 2 grows the records from one to three, which also gives alliance
    // 1 its place. The size is asserted first because the next line indexes the third record.
    ASSERT_EQ(game->EstimateTexts.size(), 3u);
    EXPECT_EQ(game->EstimateTexts[2][4], "new");
}

TEST_F(GoalsNotesTest, ANameWiderThanTheBoxIsListedByItsShortName)
{
    game->PoliticalOrgs[2]->Name = "The Very Long Named Guild Of Harbour Weavers And Sail Makers";
    game->PoliticalOrgs[2]->ShortName = "Weavers";
    auto* combo = dynamic_cast<gbuiComboBox*>(Control(60, SE2C_Strengths_Weaknesses::kAllianceId));
    ASSERT_NE(combo, nullptr);
    // The fill is called directly, after the names were changed. It also leaves the first row
    // selected.
    SE2Page::FillAllianceCombo(combo);
    EXPECT_EQ(combo->GetSelectedIndex(), 0);
    ASSERT_EQ(combo->GetStringCount(), 3);
    combo->SetSelectedIndex(1);
    EXPECT_EQ(combo->GetSelectedString(), "Harbour Movement");
    combo->SetSelectedIndex(2);
    // The long name is swapped only in the list's label; the organisation keeps both names.
    EXPECT_EQ(combo->GetSelectedString(), "Weavers");
}

TEST_F(GoalsNotesTest, NotesStayWritableAfterTheFirstDay)
{
    game->DayCount = 5;
    SE2C_Strengths_Weaknesses& page = ShowPage<SE2C_Strengths_Weaknesses>();
    // The day was set before the page was shown, so both showing and updating have had the chance
    // to disable the box.
    page.Update();
    EXPECT_FALSE(IsDisabled(Control(60, SE2C_Strengths_Weaknesses::kText1Id)));
    Control(60, SE2C_Strengths_Weaknesses::kText1Id)->SetText("still ours");
    Send(page, 2, SE2C_Strengths_Weaknesses::kText1Id);
    EXPECT_EQ(game->EstimateTexts[0][0], "still ours");
}
