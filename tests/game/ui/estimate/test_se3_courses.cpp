// The courses of action page: adding, choosing and deleting courses keeps
// the chosen one, and the page is read-only after the first day.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SE3A_Cost_Benefit_Analysis.h"
#include "gbuiScrollableListOfStrings.h"
#include "tests/game/ui/estimate/PlanGame.h"

namespace {

// Adds, chooses and deletes courses through the page's controls and compares the list's labels
// with the game's courses. The chosen course is kept as an index into CoursesOfAction, with -1 for
// none, so a deletion before it must move the index and deleting the course itself must reset it.
// Selecting a row comes before Choose or Delete, since both act on the selected course. Events go
// straight to the page, so the tests also reach its handlers while the buttons are disabled.
class CoursesTest : public PlanGameTest {
protected:
    using Page = SE3A_Cost_Benefit_Analysis;
    gbuiScrollableListOfStrings* List()
    {
        return dynamic_cast<gbuiScrollableListOfStrings*>(Control(Page::kPaneNumber, Page::kListId));
    }
    // These are the labels as shown, so the chosen course reads "B (Chosen)" and not "B".
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (int32_t i = 0; i < List()->GetStringCount(); ++i)
            rows.push_back(List()->GetString(i));
        return rows;
    }
    // The name has to be in its box before the press, because the page reads it from there.
    void Add(Page& page, const char* name)
    {
        Control(Page::kPaneNumber, Page::kNameId)->SetText(name);
        Send(page, 1, Page::kAddId);
    }
    void SelectRow(Page& page, int32_t row)
    {
        List()->SetSelectedIndex(row, true, true);
        // Delivers the selection change, so the page works on the new row before the test goes on.
        page.DispatchEvents();
    }
};

}  // namespace

TEST_F(CoursesTest, TheChosenCourseFollowsDeletions)
{
    Page& page = ShowPage<Page>();
    for (const char* name : {"A", "B", "C"})
        Add(page, name);
    ASSERT_EQ(game->CoursesOfAction.size(), 3u);
    // A new course becomes the selected one: after three additions that is index 2.
    EXPECT_EQ(List()->GetSelectedIndex(), 2);
    SelectRow(page, 1);
    Send(page, 1, Page::kChooseId);
    EXPECT_EQ(game->ChosenCourseOfAction, 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "B (Chosen)", "C"}));
    // Deletes A in front of the chosen B. B slides from index 1 to 0 and the chosen index must go
    // with it; left at 1 it would point at C.
    SelectRow(page, 0);
    Send(page, 1, Page::kDeleteId);
    EXPECT_EQ(game->ChosenCourseOfAction, 0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"B (Chosen)", "C"}));
    // A repeated or hover event of delete removes nothing more.
    Send(page, 18, Page::kDeleteId);
    Send(page, 2, Page::kDeleteId);
    EXPECT_EQ(game->CoursesOfAction.size(), 2u);
    // Row 0 is now the chosen course itself. After its deletion the index must be -1, as 0 would
    // mark C as chosen.
    SelectRow(page, 0);
    Send(page, 1, Page::kDeleteId);
    EXPECT_EQ(game->ChosenCourseOfAction, -1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"C"}));
}

TEST_F(CoursesTest, ABlankNameAddsNothingAndIsCleared)
{
    Page& page = ShowPage<Page>();
    // Spaces and tabs alone count as no name.
    Add(page, "   \t ");
    EXPECT_TRUE(game->CoursesOfAction.empty());
    EXPECT_STREQ(Control(63, Page::kNameId)->GetText(), "");
    // With no course the texts are off.
    EXPECT_TRUE(IsDisabled(Control(63, Page::kCostId)));
    EXPECT_TRUE(IsDisabled(Control(63, Page::kChooseId)));
}

TEST_F(CoursesTest, TextsLandInTheSelectedCourseAndTheRegimesCourseComesBack)
{
    Page& page = ShowPage<Page>();
    Add(page, "Boycott");
    Control(63, Page::kCostId)->SetText("cheap");
    Send(page, 2, Page::kCostId);
    Control(63, Page::kResponseId)->SetText("arrests");
    Send(page, 2, Page::kResponseId);
    Control(63, Page::kRegimeId)->SetText("divide and rule");
    Send(page, 2, Page::kRegimeId);
    EXPECT_EQ(game->CoursesOfAction[0].costAndBenefit, "cheap");
    EXPECT_EQ(game->CoursesOfAction[0].regimeResponse, "arrests");
    // The regime's own course belongs to the game as a whole, while the two texts above belong to
    // the selected course.
    EXPECT_EQ(game->RegimeCOA, "divide and rule");
    // Goes to another page and back, so the texts have to survive the change of page.
    Host().ShowEstimatePage(58);
    ShowPage<Page>();
    EXPECT_STREQ(Control(63, Page::kRegimeId)->GetText(), "divide and rule");
    EXPECT_STREQ(Control(63, Page::kCostId)->GetText(), "cheap");
}

TEST_F(CoursesTest, AfterTheFirstDayOnlyTheListWorks)
{
    Page& page = ShowPage<Page>();
    Add(page, "A");
    Add(page, "B");
    game->DayCount = 1;
    // The courses are added before the day moves on, because adding is refused from day 1. Update
    // is what brings the buttons in line with the new day.
    page.Update();
    for (int32_t id : {Page::kAddId, Page::kDeleteId, Page::kCostId, Page::kChooseId, Page::kRegimeId,
                       Page::kResponseId})
        EXPECT_TRUE(IsDisabled(Control(63, id))) << id;
    // The second addition left row 1 selected, so moving to row 0 is a real change.
    SelectRow(page, 0);
    EXPECT_EQ(List()->GetSelectedIndex(), 0);
    // Sent directly to the page, past the disabled buttons: the handlers must check the day
    // themselves.
    Send(page, 1, Page::kChooseId);
    Send(page, 1, Page::kDeleteId);
    Add(page, "C");
    EXPECT_EQ(game->ChosenCourseOfAction, -1);
    EXPECT_EQ(game->CoursesOfAction.size(), 2u);
}
