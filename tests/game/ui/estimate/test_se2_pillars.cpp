// The pillars of support table: one toggle per click, the sort modes and
// the columns of the alliance chosen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SE2B_Pillars_Support.h"
#include "gbuiComboBox.h"
#include "gbuiScrollableListOfStrings.h"
#include "tests/game/ui/estimate/PlanGame.h"

namespace {

// Clicks and sorts the pillars table through page events, then reads the result from the groups'
// flags, the list's rows and the rows' selected state. Rows are looked up by name because sorting
// moves them, so an index is good only until the next sort. A click needs the caret row set before
// its two events, and the page's queued events delivered after them. The sort mode and the chosen
// alliance stay on the page from one step to the next, so the order of the steps in a test
// matters.
class PillarsTest : public PlanGameTest {
protected:
    // Gives null when the id belongs to no list of this type.
    gbuiScrollableListOfStrings* List(int32_t id)
    {
        return dynamic_cast<gbuiScrollableListOfStrings*>(Control(SE2B_Pillars_Support::kPaneNumber, id));
    }
    std::vector<std::string> Rows(int32_t id)
    {
        std::vector<std::string> rows;
        gbuiScrollableListOfStrings* list = List(id);
        // A null list gives no rows, so a missing control fails in the caller's comparison and
        // does not crash here.
        for (int32_t i = 0; list && i < list->GetStringCount(); ++i)
            rows.push_back(list->GetString(i));
        return rows;
    }
    // The first row with exactly this name, or -1 if there is none. In name order "Dockers" is row
    // 2.
    int32_t RowOf(const std::string& name)
    {
        const std::vector<std::string> rows = Rows(SE2B_Pillars_Support::kNamesId);
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i] == name)
                return static_cast<int32_t>(i);
        }
        return -1;
    }
    // A click on the row as the toggling list delivers it: the press, then
    // the selection change.
    void ClickRow(SE2B_Pillars_Support& page, const std::string& name)
    {
        gbuiScrollableListOfStrings* names = List(SE2B_Pillars_Support::kNamesId);
        const int32_t row = RowOf(name);
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_GE(row, 0);
        // The events name only the list, not the row, so the caret has to tell the page which row
        // was pressed.
        names->GetInternalList()->m_caretRowIndex = static_cast<float>(row);
        page.OnCommand(Event(1, SE2B_Pillars_Support::kNamesId));
        // One click brings both events. If the page toggled on each, the flag would end where it
        // began.
        page.OnCommand(Event(25, SE2B_Pillars_Support::kNamesId));
        page.DispatchEvents();
    }
    bool RowMarked(const std::string& name)
    {
        gbuiStatic* item = List(SE2B_Pillars_Support::kNamesId)->GetItem(RowOf(name));
        return item && (item->m_state & GBUI_STATE_SELECTED);
    }
};

}  // namespace

TEST_F(PillarsTest, AClickTogglesThePillarOnceAndTheMarkFollows)
{
    SE2B_Pillars_Support& page = ShowPage<SE2B_Pillars_Support>();
    Group* lantern = game->FindGroup("The Lantern");
    ClickRow(page, "The Lantern");
    EXPECT_TRUE(lantern->IsPillarOfSupport);
    EXPECT_TRUE(RowMarked("The Lantern"));
    // The page's own marks come back as no toggle.
    page.DispatchEvents();
    EXPECT_TRUE(lantern->IsPillarOfSupport);
    // The same row again: the flag and the mark must both go back, which shows a toggle and not a
    // plain set.
    ClickRow(page, "The Lantern");
    EXPECT_FALSE(lantern->IsPillarOfSupport);
    EXPECT_FALSE(RowMarked("The Lantern"));
    // Still writable after the first day.
    game->DayCount = 2;
    ClickRow(page, "Clergy");
    EXPECT_TRUE(game->FindGroup("Clergy")->IsPillarOfSupport);
}

TEST_F(PillarsTest, RowsCarryTheCategoryLabelAsTooltip)
{
    ShowPage<SE2B_Pillars_Support>();
    gbuiScrollableListOfStrings* names = List(SE2B_Pillars_Support::kNamesId);
    EXPECT_STREQ(names->GetItem(RowOf("The Lantern"))->GetToolTipText(), "Media, Independent");
    EXPECT_STREQ(names->GetItem(RowOf("Academy"))->GetToolTipText(), "Academic/Professional");
    // The second argument separates state media from independent media. Codes without a label give
    // "None", both 10, which lies between two labelled codes, and 42, which lies above them.
    EXPECT_EQ(SE2B_Pillars_Support::CategoryLabel(9, true), "Media, State-Controlled");
    EXPECT_EQ(SE2B_Pillars_Support::CategoryLabel(18, false), "Security");
    EXPECT_EQ(SE2B_Pillars_Support::CategoryLabel(10, false), "None");
    EXPECT_EQ(SE2B_Pillars_Support::CategoryLabel(42, false), "None");
}

TEST_F(PillarsTest, SortModesListTheHighestFirst)
{
    SE2B_Pillars_Support& page = ShowPage<SE2B_Pillars_Support>();
    // The page opens sorted by name.
    EXPECT_EQ(Rows(SE2B_Pillars_Support::kNamesId),
              (std::vector<std::string>{"Academy", "Clergy", "Dockers", "The Lantern"}));
    struct Case {
        int32_t button;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {SE2B_Pillars_Support::kSortByInfluenceId, {"The Lantern", "Clergy", "Dockers", "Academy"}},
        {SE2B_Pillars_Support::kSortByEconomyId, {"Academy", "Clergy", "The Lantern", "Dockers"}},
        // Support for entry 0, the Council: 10 less the harbour's.
        {SE2B_Pillars_Support::kSortBySupportId, {"Clergy", "Dockers", "Academy", "The Lantern"}},
    };
    for (const Case& c : cases) {
        Send(page, 1, c.button);
        EXPECT_EQ(Rows(SE2B_Pillars_Support::kNamesId), c.order) << c.button;
        // The support column must keep one row per group after each sort, or it would no longer
        // line up with the names.
        EXPECT_EQ(Rows(SE2B_Pillars_Support::kSupportId).size(), 4u);
    }
    auto* combo = dynamic_cast<gbuiComboBox*>(Control(59, SE2B_Pillars_Support::kAllianceId));
    // The last case left the sort on support. Choosing alliance 1 must sort again by its values,
    // and as the two alliances' values add up to 10 for each group, the order comes out exactly
    // reversed.
    combo->SetSelectedIndex(1);
    Send(page, 25, SE2B_Pillars_Support::kAllianceId);
    EXPECT_EQ(Rows(SE2B_Pillars_Support::kNamesId),
              (std::vector<std::string>{"The Lantern", "Academy", "Dockers", "Clergy"}));
    // A hover on the sort button sorts nothing.
    Send(page, 1, SE2B_Pillars_Support::kSortByNameId);
    // The mode was just set to name, so a hover that sorted would show as a changed mode.
    Send(page, 18, SE2B_Pillars_Support::kSortBySupportId);
    EXPECT_EQ(page.GetSortMode(), SE2B_Pillars_Support::kByName);
}
