// The movement manifesto: rows by category or key flag, the bars written
// back into the player's alliance, at most 8 key policies, read-only after
// the first day.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SE2E_Manifesto.h"
#include "SEControlLayout.h"
#include "gbuiComboBox.h"
#include "gbuiScrollbar.h"
#include "tests/game/ui/estimate/PlanGame.h"

namespace {

// Drives the manifesto page through its controls and events and checks both sides: what the rows
// show and what is written into the alliance. A row number is a place on the page, not a policy
// number, and which policy a row holds depends on the category shown.
class ManifestoTest : public PlanGameTest {
protected:
    using Page = SE2E_Manifesto;
    // Picks a category as a player would. The combo box is set first and the selection event sent
    // after it, since the page reads the new index when the event arrives. Index 0 is the "Key"
    // list and the others match the policies' category numbers.
    Page& ShowCategory(int32_t category)
    {
        Page& page = ShowPage<Page>();
        dynamic_cast<gbuiComboBox*>(Control(62, Page::kCategoryId))->SetSelectedIndex(category);
        Send(page, 25, Page::kCategoryId);
        return page;
    }
    std::vector<int32_t> RowPolicies(const Page& page)
    {
        std::vector<int32_t> policies;
        for (int32_t r = 0; r < page.GetRowCount(); ++r)
            policies.push_back(page.GetRowPolicy(r));
        return policies;
    }
    gbuiScrollbar* Bar(int32_t id) { return dynamic_cast<gbuiScrollbar*>(Control(62, id)); }
    // The alliance the page edits. It is returned by reference, so the tests can set values before
    // the page is shown and read what the page wrote afterwards.
    PoliticalOrg& Harbour() { return *game->PoliticalOrgs[1]; }
};

}  // namespace

TEST_F(ManifestoTest, ACategoryShowsAtMostEightOfItsIncludedPolicies)
{
    Page& page = ShowCategory(2);
    EXPECT_EQ(RowPolicies(page), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    // The heading names the category shown.
    EXPECT_STREQ(Control(62, Page::kHeadingId)->GetText(), "Economics");
    EXPECT_STREQ(Control(62, Page::kRows[0].name)->GetText(), "Policy 0");
    ShowCategory(5);
    // Category 5 has no policies. The rows filled for category 2 must be emptied and their
    // controls hidden, or the old policies would stay on screen.
    EXPECT_EQ(page.GetRowCount(), 0);
    EXPECT_STREQ(Control(62, Page::kHeadingId)->GetText(), Page::kNoPolicies);
    EXPECT_TRUE(Control(62, Page::kRows[0].value)->m_state & GBUI_STATE_HIDDEN);
}

TEST_F(ManifestoTest, KeyListsTheKeyPoliciesInPolicyOrder)
{
    // The flags are set from the highest number down, so the ascending rows expected below cannot
    // come from the order of setting.
    for (int32_t p : {10, 3, 0})
        Harbour().KeyPolicies[static_cast<size_t>(p)] = 1;
    Harbour().KeyPolicies[11] = 1;  // not included in this conflict
    Page& page = ShowCategory(0);
    EXPECT_EQ(RowPolicies(page), (std::vector<int32_t>{0, 3, 10}));
    EXPECT_STREQ(Control(62, Page::kHeadingId)->GetText(), "Key");
    EXPECT_TRUE(Control(62, Page::kRows[0].key)->m_state & GBUI_STATE_SELECTED);
}

TEST_F(ManifestoTest, TheNinthKeyPolicyIsRefused)
{
    // Seven flags leave room for exactly one more: the first click below makes eight, the limit,
    // and the second would make nine.
    for (int32_t p = 0; p < 7; ++p)
        Harbour().KeyPolicies[static_cast<size_t>(p)] = 1;
    Page& page = ShowCategory(2);
    Send(page, 1, Page::kRows[7].key);  // policy 7: the eighth
    EXPECT_EQ(Harbour().KeyPolicies[7], 1);
    ShowCategory(3);
    Send(page, 1, Page::kRows[0].key);  // policy 10: the ninth
    // A refusal has three parts: the flag stays 0, the message is shown and the box is cleared
    // again, so that it does not show a key policy the alliance lacks.
    EXPECT_EQ(Harbour().KeyPolicies[10], 0);
    EXPECT_EQ(OverlayText(), Page::kTooManyKeys);
    EXPECT_FALSE(Control(62, Page::kRows[0].key)->m_state & GBUI_STATE_SELECTED);
    EXPECT_EQ(std::count(Harbour().KeyPolicies.begin(), Harbour().KeyPolicies.end(), 1), 8);
    // A hover over a key box changes nothing.
    Send(page, 18, Page::kRows[0].key);
    EXPECT_EQ(Harbour().KeyPolicies[10], 0);
}

TEST_F(ManifestoTest, ABarMovedChangesThePreferenceAndTheLevelText)
{
    // The two lists feed different bars: PolicyPreferences2 the start bar and PolicyPreferences
    // the value bar. Different numbers make a mix-up visible.
    Harbour().PolicyPreferences2[1] = 2;
    Harbour().PolicyPreferences[1] = 4;
    Page& page = ShowCategory(2);
    EXPECT_FLOAT_EQ(Bar(Page::kRows[1].start)->GetValue(), 2.0f);
    EXPECT_FLOAT_EQ(Bar(Page::kRows[1].value)->GetValue(), 4.0f);
    Bar(Page::kRows[1].value)->SetValue(9.0f, true);
    Send(page, 32, Page::kRows[1].value);
    EXPECT_EQ(Harbour().PolicyPreferences[1], 9);
    // Moving the value bar must leave the starting preference as it was.
    EXPECT_EQ(Harbour().PolicyPreferences2[1], 2);
    // The band is worked out with the same function and not written as a number, so the check
    // follows any change to the band limits.
    const int32_t band = Thermometer::ValueToBand(9);
    EXPECT_EQ(std::string(Control(62, Page::kRows[1].level)->GetText()), "P1 band " + std::to_string(band));
}

TEST_F(ManifestoTest, AfterTheFirstDayTheBarsAndKeyBoxesStayDisabled)
{
    Page& page = ShowCategory(2);
    game->DayCount = 1;
    for (int32_t category : {2, 3, 0}) {
        ShowCategory(category);
        // Filling the rows and updating the page are both run, since neither may switch the
        // controls back on. The loop then covers all rows of the page, including those without a
        // policy.
        page.Update();
        for (const Page::RowIds& row : Page::kRows) {
            EXPECT_TRUE(IsDisabled(Control(62, row.value))) << category;
            EXPECT_TRUE(IsDisabled(Control(62, row.key))) << category;
        }
    }
    // The event goes straight to the page, past the disabled box, and still no key flag may be
    // set.
    Send(page, 1, Page::kRows[0].key);
    EXPECT_EQ(std::count(Harbour().KeyPolicies.begin(), Harbour().KeyPolicies.end(), 1), 0);
}

TEST_F(ManifestoTest, NameHoverShowsThePolicyDescription)
{
    Page& page = ShowCategory(2);
    // Row 2 of this category holds policy 2, so the description shown is that of the row's policy.
    // Event 18 is the pointer entering and 20 its leaving.
    Send(page, 18, Page::kRows[2].name);
    EXPECT_EQ(tooltip.shown, "About policy 2");
    Send(page, 20, Page::kRows[2].name);
    EXPECT_TRUE(tooltip.hidden);
}

TEST_F(ManifestoTest, TheSectionControlsTabRefillsTheRows)
{
    Page& page = ShowCategory(3);
    ASSERT_EQ(RowPolicies(page), (std::vector<int32_t>{10}));
    // Policy 3 moves to category 3 while another page is shown.
    game->PolicyCategories[3] = 3;
    auto& sections = dynamic_cast<SEControlLayout&>(*Host().GetPaneByNumber(SEControlLayout::kPaneNumber));
    sections.ShowSection(1, 0);
    sections.ShowSection(1, 4);
    // The page handles its waiting events here, before the rows are read.
    page.DispatchEvents();
    EXPECT_TRUE(Host().IsPaneShown(Page::kPaneNumber));
    // The category chosen before the switch is still in force, and the policy that moved into it
    // takes its place by number, ahead of 10.
    EXPECT_EQ(RowPolicies(page), (std::vector<int32_t>{3, 10}));
}
