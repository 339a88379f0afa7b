// The victory conditions page and the phases page: priorities follow the
// order the player sets, phases keep strictly increasing start days and
// their items follow deletions.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DatePrompt.h"
#include "SE4A_VictoryConditions.h"
#include "SE4B_PhasesAndObjectives.h"
#include "gbuiComboBox.h"
#include "gbuiString2D.h"
#include "tests/game/ui/estimate/PlanGame.h"
#include "tests/game/ui/estimate/WrappedText.h"

namespace {

// Plays the victory conditions page and the phases page through their events and compares the rows
// shown with the game's data. A chosen condition stores its priority from 0, while its row prints
// it from 1. On the phases page a phase is first shown through the combo, and the buttons then act
// on it. An item stores the index of its phase and the phase lists its objectives, so assigning,
// unassigning and deleting must change both sides together.
class VictoryPageTest : public PlanGameTest {
protected:
    using Page = SE4A_VictoryConditions;
    static std::vector<std::string> Texts(const PanelLines& rows)
    {
        std::vector<std::string> texts;
        for (const auto& row : rows)
            texts.push_back(row->GetText());
        return texts;
    }
    // The row counts among those available at the moment. A picked condition leaves that list, so
    // the same number can mean another condition next time.
    void Pick(Page& page, int32_t availableRow)
    {
        Send(page, 1, Page::kFirstAvailableRow + availableRow);
        Send(page, 1, Page::kSelectId);
    }
};

// Phases are counted from 0 here and in the game, but the page prints them from 1: index 1 is
// "Phase 2".
class PhasesPageTest : public PlanGameTest {
protected:
    using Page = SE4B_PhasesAndObjectives;
    std::vector<int32_t> StartDays()
    {
        std::vector<int32_t> days;
        for (const Phase* phase : game->Phases)
            days.push_back(phase->m_startDay);
        return days;
    }
    void ShowPhase(Page& page, int32_t p)
    {
        // The combo's row is set first, then event 25 makes the page show that phase.
        dynamic_cast<gbuiComboBox*>(Control(65, Page::kPhaseComboId))->SetSelectedIndex(p);
        Send(page, 25, Page::kPhaseComboId);
    }
    static std::vector<std::string> Texts(const PanelLines& rows)
    {
        std::vector<std::string> texts;
        for (const auto& row : rows)
            texts.push_back(row->GetText());
        return texts;
    }
    // The date prompt's answer for the phase shown.
    void AnswerDate(Page& page, const sDate& date)
    {
        auto* prompt = dynamic_cast<LayoutPopupDatePrompt*>(Host().GetPaneByNumber(47));
        ASSERT_NE(prompt, nullptr);
        // The event carries no date, so the date must be in the prompt before the answer is sent.
        prompt->m_kDate = date;
        // The answer comes back under the id of the control that opened the prompt.
        Send(page, LayoutPopupDatePrompt::kDateChosen, Page::kStartId);
    }
};

}  // namespace

TEST_F(VictoryPageTest, PrioritiesFollowTheOrderChosen)
{
    Page& page = ShowPage<Page>();
    EXPECT_EQ(page.GetAvailableRows().size(), 4u);
    EXPECT_STREQ(Control(64, Page::kGoalsId)->GetText(), "Free and fair elections.");
    Pick(page, 0);  // Free elections
    Pick(page, 0);  // Release prisoners
    // Two rows are left by now, "End censorship" and "Fair wages", so row 1 is condition 3.
    Pick(page, 1);  // Fair wages
    EXPECT_EQ(Texts(page.GetSelectedRows()),
              (std::vector<std::string>{"1. Free elections", "2. Release prisoners", "3. Fair wages"}));
    // The rows left over are numbered afresh from 1.
    EXPECT_EQ(Texts(page.GetAvailableRows()), (std::vector<std::string>{"1. End censorship"}));
    // Selects the third row and moves it up twice, from 2 to 1 to 0. The second press works only
    // if the selection follows the condition and does not stay on its old row.
    Send(page, 1, Page::kFirstSelectedRow + 2);
    Send(page, 1, Page::kUpId);
    Send(page, 1, Page::kUpId);
    EXPECT_EQ(Texts(page.GetSelectedRows()),
              (std::vector<std::string>{"1. Fair wages", "2. Free elections", "3. Release prisoners"}));
    EXPECT_EQ(page.GetSelectedIndex(), 0);
    EXPECT_EQ(game->VictoryConditions[3]->playerPriority, 0);
    EXPECT_EQ(game->VictoryConditions[0]->playerPriority, 1);
    EXPECT_EQ(game->VictoryConditions[1]->playerPriority, 2);
    // Only a click acts.
    Send(page, 18, Page::kDownId);
    // The first row is selected, so a Down that acted would have made this 1.
    EXPECT_EQ(game->VictoryConditions[3]->playerPriority, 0);
    // Taking out the first condition closes the gap: the others go from 1 and 2 to 0 and 1.
    Send(page, 1, Page::kDeselectId);
    EXPECT_FALSE(game->VictoryConditions[3]->selectedAsVC);
    // A deselected condition also holds 0, the same as the one now first, so selectedAsVC and not
    // the priority tells whether a condition is chosen.
    EXPECT_EQ(game->VictoryConditions[3]->playerPriority, 0);
    EXPECT_EQ(game->VictoryConditions[0]->playerPriority, 0);
    EXPECT_EQ(game->VictoryConditions[1]->playerPriority, 1);
}

TEST_F(VictoryPageTest, AfterTheFirstDayNoButtonActs)
{
    Page& page = ShowPage<Page>();
    game->DayCount = 1;
    page.Update();
    for (int32_t id : {Page::kSelectId, Page::kDeselectId, Page::kUpId, Page::kDownId})
        EXPECT_TRUE(IsDisabled(Control(64, id))) << id;
    // These events reach the page although its buttons are disabled, so the handler itself has to
    // refuse them.
    Pick(page, 0);
    EXPECT_FALSE(game->VictoryConditions[0]->selectedAsVC);
}

// Goals longer than a line of the box.
class LongGoalsTest : public VictoryPageTest {
protected:
    void SetUp() override
    {
        // Set before the base SetUp, so that what it builds already finds the long text.
        game->pScenario->Goals =
            "Free and fair elections within two years, the release of every political prisoner held by the "
            "Council, an end to the state of emergency and a press that answers to its readers.";
        VictoryPageTest::SetUp();
    }
};

TEST_F(LongGoalsTest, TheGoalsWrapInsideTheirBox)
{
    ShowPage<Page>();
    gbuiBasicControl* goals = Control(64, Page::kGoalsId);
    gbuiBasicControl* panel = Control(64, Page::kGoalsPanelId);
    ASSERT_NE(goals, nullptr);
    ASSERT_NE(panel, nullptr);
    // The room for the text is the panel's width less the text's left offset.
    EXPECT_TRUE(TextWrapsInside(*goals, panel->m_w - goals->m_x));
    // The scrolling panel holds every line, the box its text with the
    // text's inset above and below.
    float w = 0.0f, h = 0.0f;
    goals->GetTextExtent(w, h);
    EXPECT_GT(h, 0.05f);
    const NiPointer<gbuiString2D> text = goals->GetTextDrawable();
    ASSERT_NE(text, nullptr);
    // The inset is the text's own y position, counted once above and once below: a text 0.2 high
    // with an inset of 0.01 needs a box of 0.22.
    EXPECT_FLOAT_EQ(goals->m_h, h + 2.0f * text->m_position.y);
    EXPECT_TRUE(TextWrapsInside(*goals, goals->m_w));
}

TEST_F(PhasesPageTest, TheCourseLineTellsWhereToChooseOne)
{
    ShowPage<Page>();
    EXPECT_STREQ(Control(65, Page::kCourseId)->GetText(), Page::kNoCourse);
    // The line shows the course that the chosen index points to, so the test sets the index along
    // with the course, then shows the page again to have it read.
    game->CoursesOfAction.push_back({"Boycott", "", ""});
    game->ChosenCourseOfAction = 0;
    ShowPage<Page>();
    EXPECT_STREQ(Control(65, Page::kCourseId)->GetText(), "Boycott");
    auto* policies = dynamic_cast<gbuiComboBox*>(Control(65, Page::kPolicyComboId));
    ASSERT_EQ(policies->GetStringCount(), 12);  // "None" and the 11 included
}

TEST_F(PhasesPageTest, AddingPhasesPushesEarlierStartsDown)
{
    Page& page = ShowPage<Page>();
    Send(page, 1, Page::kAddId);
    Send(page, 1, Page::kAddId);
    Send(page, 1, Page::kAddId);
    // Each new phase takes the last day and pushes the later starts down by one where they would
    // collide: {0, 99}, then {0, 98, 99}, then {0, 97, 98, 99}. The first phase stays on day 0.
    EXPECT_EQ(StartDays(), (std::vector<int32_t>{0, 97, 98, 99}));
    // The page moves on to the phase just added.
    EXPECT_EQ(page.GetShownPhase(), 3);
    EXPECT_STREQ(Control(65, Page::kNumberId)->GetText(), "4");
    // A hover on the button adds nothing.
    Send(page, 18, Page::kAddId);
    EXPECT_EQ(game->Phases.size(), 4u);
}

TEST_F(PhasesPageTest, NoStartDayIsPushedOntoTheFirstPhase)
{
    // Three days leave room for three phases, on days 0, 1 and 2.
    game->MaxDays = 3;
    Page& page = ShowPage<Page>();
    Send(page, 1, Page::kAddId);
    Send(page, 1, Page::kAddId);
    EXPECT_EQ(StartDays(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_TRUE(IsDisabled(Control(65, Page::kAddId)));
    // Sent although the button is disabled: making room for a fourth phase would push the second
    // one onto day 0.
    Send(page, 1, Page::kAddId);
    EXPECT_EQ(StartDays(), (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(PhasesPageTest, WithoutAnEndANewPhaseStartsAfterTheLast)
{
    // Both values mean a game without an end. Counting back from the last day would give -1 or -2,
    // so the new start has to come from the last phase.
    for (int32_t maxDays : {0, -1}) {
        SCOPED_TRACE(maxDays);
        game->MaxDays = maxDays;
        Page& page = ShowPage<Page>();
        Send(page, 1, Page::kAddId);
        Send(page, 1, Page::kAddId);
        for (size_t i = 1; i < game->Phases.size(); ++i)
            EXPECT_GT(game->Phases[i]->m_startDay, game->Phases[i - 1]->m_startDay);
        EXPECT_EQ(game->Phases[0]->m_startDay, 0);
        // The game lives on through both rounds, so the added phases are deleted again. Index 1 is
        // deleted each time, as the first phase cannot go.
        while (game->Phases.size() > 1) {
            ShowPhase(page, 1);
            Send(page, 1, Page::kDeleteId);
        }
    }
}

TEST_F(PhasesPageTest, DeletingAPhaseUnassignsItsItemsAndRenumbersLaterOnes)
{
    Page& page = ShowPage<Page>();
    Send(page, 1, Page::kAddId);
    Send(page, 1, Page::kAddId);
    // Phase 2: the first objective; phase 3: the first victory condition.
    ShowPhase(page, 1);
    // No row was picked, so the button takes the first one.
    Send(page, 1, Page::kAssignId);
    EXPECT_EQ(game->Phases[1]->m_objectives.size(), 1u);
    ShowPhase(page, 2);
    // Row 0 is the objective assigned to phase 2: assigning it again does
    // nothing.
    Send(page, 1, Page::kAssignId);
    EXPECT_EQ(game->Objectives[0]->phase, 1);
    EXPECT_TRUE(game->Phases[2]->m_objectives.empty());
    // Assigned items stay in this list, so the two objectives still fill rows 0 and 1, and the
    // victory conditions begin at row 2.
    Send(page, 1, Page::kFirstUnassignedRow + 2);  // "Free elections", after "Win the press"
    Send(page, 1, Page::kAssignId);
    EXPECT_TRUE(game->VictoryConditions[0]->selected);
    EXPECT_EQ(game->VictoryConditions[0]->phase, 2);
    ShowPhase(page, 1);
    // Deletes index 1. Its objective becomes free, and the condition in the phase behind it must
    // move from phase 2 to 1, or it would point past the end.
    Send(page, 1, Page::kDeleteId);
    EXPECT_EQ(game->Phases.size(), 2u);
    EXPECT_FALSE(game->Objectives[0]->selected);
    EXPECT_EQ(game->VictoryConditions[0]->phase, 1);
    ShowPhase(page, 0);
    const std::vector<std::string> rows = Texts(page.GetUnassignedRows());
    // The label prints the stored index 1 as "Phase 2".
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Free elections (Assigned to Phase 2)"), rows.end());
    ShowPhase(page, 0);
    Send(page, 1, Page::kDeleteId);
    EXPECT_EQ(OverlayText(), "You may not delete the first phase.");
    EXPECT_EQ(game->Phases.size(), 2u);
}

TEST_F(PhasesPageTest, UnassigningRemovesEveryEntryOfTheItem)
{
    Page& page = ShowPage<Page>();
    Objective* rally = game->Objectives[0];
    // Puts the same objective in the phase twice. The page must show it as one row, and one press
    // must take out both entries; one left behind would keep an unselected item in the phase.
    game->Phases[0]->m_objectives = {rally, rally};
    rally->selected = true;
    rally->phase = 0;
    // The data was changed directly, so the page has to rebuild its rows.
    page.ShowPhase();
    ASSERT_EQ(page.GetAssignedRows().size(), 1u);
    Send(page, 1, Page::kUnassignId);
    EXPECT_FALSE(rally->selected);
    EXPECT_TRUE(game->Phases[0]->m_objectives.empty());
}

TEST_F(PhasesPageTest, AStartDateMustLieBetweenTheNeighbours)
{
    // Day 0 of the game. The dates are given as day, month, year, so 11 January is day 10.
    game->StartDate = sDate(1, 1, 2011);
    Page& page = ShowPage<Page>();
    Send(page, 1, Page::kAddId);
    Send(page, 1, Page::kAddId);  // 0, 98, 99
    ShowPhase(page, 1);
    Send(page, 1, Page::kStartId);
    EXPECT_TRUE(Host().IsPaneShown(47));
    auto* prompt = dynamic_cast<LayoutPopupDatePrompt*>(Host().GetPaneByNumber(47));
    // The prompt must know whom to answer and under which id, or the chosen date would not reach
    // this page.
    EXPECT_EQ(prompt->m_pkReceiver, &page);
    EXPECT_EQ(prompt->m_iReceiverId, Page::kStartId);
    AnswerDate(page, sDate(11, 1, 2011));  // day 10
    EXPECT_EQ(game->Phases[1]->m_startDay, 10);
    struct Case {
        sDate date;
        const char* why;
    };
    // The neighbours' own days are refused too, as starts must strictly increase. 10 April is day
    // 99: 31 + 28 + 31 days up to 1 April, and 9 more.
    const Case refused[] = {
        {sDate(1, 1, 2011), "the first phase's day"},
        {sDate(1, 12, 2010), "before the start"},
        {sDate(10, 4, 2011), "the next phase's day (99)"},
    };
    for (const Case& c : refused) {
        OverlayText();
        AnswerDate(page, c.date);
        EXPECT_EQ(game->Phases[1]->m_startDay, 10) << c.why;
        EXPECT_EQ(OverlayText(), "That date is not valid, please try again.") << c.why;
    }
    ShowPhase(page, 0);
    AnswerDate(page, sDate(1, 1, 2011));
    // One day after the start would be a free day, but the first phase must stay on day 0.
    AnswerDate(page, sDate(2, 1, 2011));
    EXPECT_EQ(game->Phases[0]->m_startDay, 0);
}

TEST_F(PhasesPageTest, AfterTheFirstDayNoButtonActs)
{
    Page& page = ShowPage<Page>();
    game->DayCount = 1;
    page.Update();
    for (int32_t id : {Page::kAddId, Page::kDeleteId, Page::kStartId, Page::kPolicyComboId, Page::kTextId,
                       Page::kAssignId, Page::kUnassignId})
        EXPECT_TRUE(IsDisabled(Control(65, id))) << id;
    // Straight to the handlers again: neither a phase nor an assignment may come of it.
    Send(page, 1, Page::kAddId);
    Send(page, 1, Page::kAssignId);
    EXPECT_EQ(game->Phases.size(), 1u);
    EXPECT_FALSE(game->Objectives[0]->selected);
}
