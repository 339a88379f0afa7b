// The demographics chooser: its geographic and societal trees, the views a
// subject enables, the page each view shows and the subject kept across
// rebuilds.
#include <gtest/gtest.h>

#include <string>

#include "Character.h"
#include "Group.h"
#include "tests/game/ui/estimate/EstimateGame.h"

namespace {

// Sets up one small society before the pane is entered: a group of the movement with a leader and
// a member, and an unaligned group with one character. The chooser builds its trees from these
// links, so a change to them changes the expected trees and the subjects chosen by name in the
// tests below.
class DemographicsChooserTest : public EstimateGameTest {
protected:
    DemographicsChooserTest()
    {
        game->GenPublic = new Group();
        game->GenPublic->Name = "General Public";
        union_ = AddGroup("Dockers");
        // The link is set from both sides, the group's allegiance and the movement's member list,
        // so the two agree whichever one the tree is built from.
        union_->Allegiance = movement;
        movement->MemberGroups.push_back(union_);
        loners = AddGroup("Fishers");
        leader = AddCharacter("Ada", movement);
        member = AddCharacter("Bo", movement);
        union_->Leader = leader;
        leader->LeaderOf = union_;
        // Led and also recorded as a member: listed once.
        leader->MemberOf = union_;
        member->MemberOf = union_;
        // Cy has no allegiance but does belong to a group, so the societal tree lists him twice:
        // under Fishers and again under "Unaligned Characters".
        drifter = AddCharacter("Cy", nullptr);
        drifter->MemberOf = loners;
    }
    // Both trees belong to section 0 and the second argument picks between them. Calling either
    // again while its tree is up counts as a rebuild, which the last test relies on.
    void Societal() { Estimate().ShowSection(0, 1); }
    void Geographic() { Estimate().ShowSection(0, 2); }
    // Takes a pane number, not a view index. The two do not run in step: view 0 is pane 53, view 1
    // is pane 54, but view 5 is pane 52.
    bool Shown(int32_t page) { return Host().IsPaneShown(page); }

    Group* union_ = nullptr;
    Group* loners = nullptr;
    Character* leader = nullptr;
    Character* member = nullptr;
    Character* drifter = nullptr;
};

}  // namespace

TEST_F(DemographicsChooserTest, TheSocietalTree)
{
    Enter();
    Societal();
    EXPECT_EQ(TreeText(),
              "Regime\n"
              "Movement\n"
              "  Dockers\n"
              "    Ada\n"
              "    Bo\n"
              "Unaligned\n"
              "  Fishers\n"
              "    Cy\n"
              "  General Public\n"
              "  Unaligned Characters\n"
              "    Cy\n");
    // Nothing chosen yet: no subject, every view disabled.
    EXPECT_EQ(Chooser().subject.kind, 0);
    // One character per view, in view order: '+' for enabled and '-' for disabled.
    EXPECT_EQ(Views(), "------");
}

TEST_F(DemographicsChooserTest, TheGeographicTreeWithRegions)
{
    Region* coast = AddRegion("Coast");
    AddRegion("Hills");
    AddFeature("Lighthouse", "Coast");
    AddFeature("Pass", "Hills");
    AddCity("Port", "Coast");
    Neighborhood* docks = AddPlace("Docks", "Port", 10.0f);
    AddBuilding("Quay", docks);
    // This city names a region that was not added, so it has no parent in the tree and is left out
    // instead of moving to the top level.
    AddCity("Elsewhere", "Nowhere");
    Enter();
    Geographic();
    EXPECT_EQ(TreeText(),
              "Coast\n"
              "  Lighthouse\n"
              "  Port\n"
              "    Docks\n"
              "      Quay\n"
              "Hills\n"
              "  Pass\n");
    (void)coast;
}

TEST_F(DemographicsChooserTest, WithoutRegionsCitiesAreOnTopAndNoFeatures)
{
    // The feature still names a region, but none exists. Features hang under regions alone, so it
    // disappears, while the city moves up to the top level.
    AddFeature("Lighthouse", "Coast");
    AddCity("Port", "Coast");
    Neighborhood* docks = AddPlace("Docks", "Port", 10.0f);
    AddBuilding("Quay", docks);
    Enter();
    Geographic();
    EXPECT_EQ(TreeText(), "Port\n  Docks\n    Quay\n");
}

TEST_F(DemographicsChooserTest, EachKindEnablesItsViews)
{
    // The flag is tried both ways for kind 9 alone, where setting it takes view 3 away: "++++--"
    // becomes "+++---".
    const struct {
        int32_t kind;
        bool map;
        const char* views;
    } cases[] = {
        {1, false, "++++++"}, {2, false, "++++++"}, {3, false, "++-+--"}, {4, false, "+----+"},
        {8, false, "+----+"}, {5, false, "+++-+-"}, {6, false, "+++-+-"}, {7, false, "+--+--"},
        {9, true, "+++---"},  {9, false, "++++--"}, {10, false, "+-++--"}, {0, false, "------"},
    };
    for (const auto& c : cases) {
        // Called on the class, so no pane has to be entered. Bit i stands for view i, lowest
        // first: kind 4 enables views 0 and 5, which is 1 + 32 = 33 and reads "+----+".
        const uint32_t bits = SE1B_Demographics_Control::EnabledViews(c.kind, c.map);
        std::string views;
        for (int32_t i = 0; i < 6; ++i)
            views += (bits & (1u << i)) ? '+' : '-';
        EXPECT_EQ(views, c.views) << c.kind;
    }
}

TEST_F(DemographicsChooserTest, ChoosingAnEntryShowsItsViewOrFallsBackToTheGeneralPage)
{
    AddCity("Port", "");
    Neighborhood* docks = AddPlace("Docks", "Port", 10.0f);
    Building* quay = AddBuilding("Quay", docks);
    Enter();
    Societal();
    ASSERT_TRUE(Choose("Bo"));
    EXPECT_EQ(Chooser().subject.kind, 1);
    EXPECT_EQ(Chooser().subject.character, member);
    EXPECT_EQ(Views(), "++++++");
    EXPECT_TRUE(Shown(53));
    // The subject does not change with the view. The new page replaces the old one in the host and
    // is handed the character already chosen.
    PickView(1);
    EXPECT_TRUE(Shown(54));
    EXPECT_FALSE(Shown(53));
    EXPECT_EQ(PageOf<SE1B_Demographics_Societal>().subject.character, member);

    // A building while "Societal" is selected: back to the general page.
    Geographic();
    // View 1 is still selected from the step before, but a building enables only views 0 and 5.
    // The chooser therefore has to move its selection to 0 as well as swap the page, or the list
    // and the page would disagree.
    ASSERT_TRUE(Choose("Quay"));
    EXPECT_EQ(Chooser().subject.building, quay);
    EXPECT_EQ(Views(), "+----+");
    EXPECT_EQ(Chooser().GetViews()->GetSelectedIndex(), 0);
    EXPECT_TRUE(Shown(53));
    EXPECT_FALSE(Shown(54));
    // A disabled view is not shown.
    PickView(2);
    EXPECT_FALSE(Shown(55));
    // View 5 is the other one a building enables, so this pick goes through where the pick of view
    // 2 did not.
    PickView(5);
    EXPECT_TRUE(Shown(52));
}

TEST_F(DemographicsChooserTest, TheGeneralPublicAndEntriesWithoutAnObject)
{
    Enter();
    Societal();
    ASSERT_TRUE(Choose("General Public"));
    // The general public is stored as a group but has its own kind, 10, and so gets "+-++--" where
    // an ordinary group, kind 2, gets all six views.
    EXPECT_EQ(Chooser().subject.kind, 10);
    EXPECT_EQ(Chooser().subject.group, game->GenPublic);
    EXPECT_EQ(Views(), "+-++--");
    // "Unaligned" names no object: the views are disabled and the general
    // page shows no subject.
    ASSERT_TRUE(Choose("Unaligned"));
    // The general public was the subject a moment ago, so this also checks that an entry without
    // an object clears the old subject and does not leave it in place.
    EXPECT_EQ(Chooser().subject.kind, 0);
    EXPECT_TRUE(Chooser().GetViews()->m_state & GBUI_STATE_DISABLED);
    EXPECT_TRUE(Shown(53));
    EXPECT_EQ(PageOf<SE1B_Demographics_General>().subject.kind, 0);
}

TEST_F(DemographicsChooserTest, SwitchingTheTreeKeepsOnlyASubjectItHolds)
{
    AddCity("Port", "");
    AddPlace("Docks", "Port", 10.0f);
    Enter();
    Societal();
    ASSERT_TRUE(Choose("Ada"));
    // Shown again in the same view: kept, its entry not left selected.
    Societal();
    // A rebuild makes the tree again, so the chooser has to find the entry of the kept subject
    // anew. It remembers that entry in selectedItem without marking it selected.
    EXPECT_EQ(Chooser().subject.character, leader);
    ASSERT_NE(Chooser().selectedItem, nullptr);
    EXPECT_STREQ(Chooser().selectedItem->GetText(), "Ada");
    EXPECT_FALSE(Chooser().selectedItem->m_state & GBUI_STATE_SELECTED);
    // The geographic tree has no characters: the subject goes.
    Geographic();
    EXPECT_EQ(Chooser().subject.kind, 0);
    EXPECT_EQ(Chooser().subject.character, nullptr);
    ASSERT_TRUE(Choose("Docks"));
    Societal();
    EXPECT_EQ(Chooser().subject.kind, 0);
    // Docks is in this tree again, but the subject was dropped when the societal tree was shown. A
    // dropped subject is not brought back by returning to its tree.
    Geographic();
    EXPECT_EQ(Chooser().subject.kind, 0);
}
