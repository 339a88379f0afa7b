// The information screen's subject picker (pane 30): the categories in use
// first, the groups of the chosen one and the group handed on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InGameRoot.h"
#include "InfoScreen.h"
#include "OrgGame.h"
#include "gbuiStatic.h"

namespace {

// The picker over the information screen, whose chart takes the group.
class SubjectPickerTest : public OrgScreenTest {
protected:
    // Enters the game only if the test has not done so yet. The switch to the information screen
    // comes before the pane is shown, because the picker ignores its events while another view is
    // current.
    LayoutOrgScreenPopup* Show()
    {
        if (!root)
            Enter();
        root->SwitchView(InfoScreenView::kViewIndex, false);
        Host().ShowPane(true, LayoutOrgScreenPopup::kPaneNumber);
        return Picker();
    }
    Group* AddOfCategory(const std::string& name, int32_t category)
    {
        Group* group = AddGroupOf(name, movement);
        group->Category = category;
        return group;
    }
    // The chart's subject as the view keeps it and as its pane shows it.
    Group* Subject()
    {
        // Null comes back both when there is no view and when no subject is set, so a test
        // expecting null cannot tell the two apart.
        InfoScreenView* view = InfoScreenView::Get();
        if (!view)
            return nullptr;
        // The view can outlive its pane: after a switch to another view the pane is null, and only
        // the view's own settings are left to read.
        EXPECT_TRUE(!view->pane || view->pane->settings.subject == view->settings.subject);
        return view->settings.subject;
    }
};

TEST_F(SubjectPickerTest, UsedCategoriesFirstThenTheRestDisabled)
{
    AddOfCategory("Farmers", 16);
    AddOfCategory("Grain", 2);
    AddOfCategory("Traders", 4);
    // 25 lies past the codes that have a text, so this group brings no category row into play.
    AddOfCategory("Odd", 25);
    LayoutOrgScreenPopup* picker = Show();
    ASSERT_NE(picker, nullptr);
    const std::vector<std::string> rows = Rows(*picker, 565);
    // The used categories follow in code order, not in the order added: 2, 4, 16 for groups added
    // as 16, 2, 4. The unused ones come after them from code 0 up, and General Public, code 19,
    // appears a second time at the end.
    const std::vector<std::string> expected{
        "All Categories", "General Public", "Agricultural", "Business", "Political", "None",
        "Academic/Professional", "Bureaucracy", "Criminal", "Judicial", "Labor", "Legislative",
        "Media, State-Controlled", "Media, Independent", "Military", "Miscellaneous", "NGO", "Paramilitary",
        "Police", "Religious", "Security", "General Public",
    };
    EXPECT_EQ(rows, expected);
    // Five rows are in play: the two fixed entries and the three used categories. "None" at index
    // 5 is the first one disabled.
    for (int32_t i = 0; i < static_cast<int32_t>(rows.size()); ++i)
        EXPECT_EQ(picker->FirstList()->GetItem(i)->IsOutOfPlay(), i >= 5) << rows[i];
    EXPECT_EQ(picker->FirstList()->GetSelectedIndex(), 0);
    EXPECT_STREQ(picker->GetLayout().GetControlById(564)->GetText(), "Categories:");
}

TEST_F(SubjectPickerTest, AllCategoriesEndsWithTheGeneralPublic)
{
    Group* farmers = AddOfCategory("Farmers", 2);
    Group* dockers = AddOfCategory("Dockers", 7);
    LayoutOrgScreenPopup* picker = Show();
    ASSERT_NE(picker, nullptr);
    const std::vector<std::string> expected{"Farmers", "Dockers", "General Public"};
    EXPECT_EQ(Rows(*picker, 566), expected);
    // The groups stand in the same order as the rows of list 566, so a row's index also finds its
    // group.
    EXPECT_EQ(picker->GetGroups(), (std::vector<Group*>{farmers, dockers, game->GenPublic}));
    Choose(*picker, 566, 2);
    EXPECT_EQ(Subject(), game->GenPublic);
    EXPECT_FALSE(Host().IsPaneShown(LayoutOrgScreenPopup::kPaneNumber));
}

TEST_F(SubjectPickerTest, ACategoryListsItsGroupsWithoutTheGeneralPublic)
{
    AddOfCategory("Farmers", 2);
    Group* dockers = AddOfCategory("Dockers", 7);
    Group* stevedores = AddOfCategory("Stevedores", 7);
    LayoutOrgScreenPopup* picker = Show();
    ASSERT_NE(picker, nullptr);
    // Labor stands after All Categories, General Public and Agricultural.
    Choose(*picker, 565, 3);
    EXPECT_EQ(Rows(*picker, 566), (std::vector<std::string>{"Dockers", "Stevedores"}));
    EXPECT_TRUE(Host().IsPaneShown(LayoutOrgScreenPopup::kPaneNumber));
    // Row 1 counts within the filtered list. In the list of all groups the same index would be
    // Dockers, so this catches a pick that looks in the wrong list.
    Choose(*picker, 566, 1);
    EXPECT_EQ(Subject(), stevedores);
    (void)dockers;
    // The general public alone under its own entry.
    Host().ShowPane(true, LayoutOrgScreenPopup::kPaneNumber);
    // The pick above closed the pane, which is why it is shown again before this choice.
    Choose(*picker, 565, 1);
    EXPECT_EQ(Rows(*picker, 566), std::vector<std::string>{"General Public"});
}

TEST_F(SubjectPickerTest, AStateOwnedIndependentCategoryCountsAsStateControlled)
{
    Group* broadcaster = AddOfCategory("State Broadcasting", 10);
    broadcaster->bStateOwned = true;
    Group* lantern = AddOfCategory("The Lantern", 9);
    // The code follows ownership rather than the stored category: a state-owned 10 becomes 9, and
    // a 9 not marked as state-owned becomes 10.
    EXPECT_EQ(LayoutOrgScreenPopup::GroupCode(*broadcaster), 9);
    EXPECT_EQ(LayoutOrgScreenPopup::GroupCode(*lantern), 10);
    LayoutOrgScreenPopup* picker = Show();
    ASSERT_NE(picker, nullptr);
    const std::vector<std::string> rows = Rows(*picker, 565);
    // Stops the test here if rows 2 and 3, read next, do not exist.
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows[2], "Media, State-Controlled");
    EXPECT_EQ(rows[3], "Media, Independent");
    Choose(*picker, 565, 2);
    EXPECT_EQ(picker->GetGroups(), std::vector<Group*>{broadcaster});
    Choose(*picker, 565, 3);
    EXPECT_EQ(picker->GetGroups(), std::vector<Group*>{lantern});
}

TEST_F(SubjectPickerTest, ScrollsAndEmptySelectionsPickNothing)
{
    AddOfCategory("Farmers", 2);
    LayoutOrgScreenPopup* picker = Show();
    ASSERT_NE(picker, nullptr);
    picker->SecondList()->SetSelectedIndex(0, true, true);
    // A row is selected at this point, so it is the event's code, 27 instead of 25, that keeps the
    // subject unset.
    picker->OnCommand(Event(27, 566));
    EXPECT_EQ(Subject(), nullptr);
    // "None" has no groups: its emptied list has no row to pick.
    Choose(*picker, 565, 3);
    EXPECT_TRUE(Rows(*picker, 566).empty());
    picker->OnCommand(Event(25, 566));
    EXPECT_EQ(Subject(), nullptr);
    EXPECT_TRUE(Host().IsPaneShown(LayoutOrgScreenPopup::kPaneNumber));
    // The close returns false even though it hides the pane, so the result does not tell whether
    // the event had an effect; the pane's state does.
    EXPECT_FALSE(picker->OnCommand(Event(1, 567)));
    EXPECT_FALSE(Host().IsPaneShown(LayoutOrgScreenPopup::kPaneNumber));
}

// Away from the information screen the picker takes no event: no row, no
// category and no close reaches anything.
TEST_F(SubjectPickerTest, WithoutTheInformationScreenNothingHappens)
{
    Group* farmers = AddOfCategory("Farmers", 2);
    LayoutOrgScreenPopup* picker = Show();
    ASSERT_NE(picker, nullptr);
    root->SwitchView(InGameRoot::kNationalMapView, false);
    ASSERT_NE(InfoScreenView::Get(), nullptr);
    ASSERT_EQ(InfoScreenView::Get()->pane, nullptr);
    // Shown again after the switch, so that the later checks can tell an ignored close from a pane
    // that was already hidden.
    Host().ShowPane(true, LayoutOrgScreenPopup::kPaneNumber);
    ASSERT_EQ(picker->GetGroups().front(), farmers);
    picker->SecondList()->SetSelectedIndex(0, true, true);
    EXPECT_FALSE(picker->OnCommand(Event(25, 566)));
    EXPECT_EQ(Subject(), nullptr);
    EXPECT_TRUE(Host().IsPaneShown(LayoutOrgScreenPopup::kPaneNumber));
    EXPECT_FALSE(picker->OnCommand(Event(1, 567)));
    EXPECT_TRUE(Host().IsPaneShown(LayoutOrgScreenPopup::kPaneNumber));
    // With Farmers alone, row 3 is "None", which has no groups. Farmers still being first
    // afterwards shows that the category was not applied.
    picker->FirstList()->SetSelectedIndex(3, true, true);
    EXPECT_FALSE(picker->OnCommand(Event(25, 565)));
    EXPECT_EQ(picker->GetGroups().front(), farmers);
}

TEST_F(SubjectPickerTest, CategoryTexts)
{
    // Takes both ends of the range: 0 and 20 have texts, while 21 and -1, just outside it, give
    // "UNKNOWN".
    const std::pair<int32_t, const char*> rows[] = {{0, "None"},    {9, "Media, State-Controlled"},
                                                    {18, "Security"}, {19, "General Public"},
                                                    {20, "All Categories"}, {21, "UNKNOWN"}, {-1, "UNKNOWN"}};
    for (const auto& [code, text] : rows)
        EXPECT_STREQ(LayoutOrgScreenPopup::CategoryText(code), text) << code;
}

}  // namespace
