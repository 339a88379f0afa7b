// The alliance pane (9) and the building or map feature pane (10).
#include <gtest/gtest.h>

#include "AllianceCSIP.h"
#include "Building.h"
#include "gbuiScrollableListOfStrings.h"
#include "tests/game/ui/info/InfoGame.h"

namespace {

// Checks the wording helpers of the alliance pane (9) and the map feature pane (10) on bare
// objects first, then opens the panes in a running game and reads their controls. Pane 9 is
// reached by the subject's name, while pane 10 gets its subject set directly and is hidden and
// shown to read it. Clicks and list choices are sent as events, and their effect is seen in which
// pane is open and in the tactic under construction.
class AllianceFeatureTest : public InfoGameTest {
protected:
    std::string Text(int32_t pane, int32_t id) { return Control(pane, id)->GetText(); }
    void Reshow(int32_t pane)
    {
        Host().ShowPane(false, pane);
        Host().ShowPane(true, pane);
    }
};

TEST_F(AllianceFeatureTest, AllianceTypes)
{
    // The flags are added one after another on the same object, so the last check has both set:
    // government wins over player control.
    PoliticalOrg org;
    EXPECT_STREQ(AllianceCSIP::TypeText(org), "Third-Party");
    org.IsPlayerControlled = true;
    EXPECT_STREQ(AllianceCSIP::TypeText(org), "Movement");
    org.IsGovernment = true;
    EXPECT_STREQ(AllianceCSIP::TypeText(org), "Regime");
}

TEST_F(AllianceFeatureTest, DecisionStyleLevels)
{
    // Styles 0 to 4 map to levels 0, 2, 5, 8 and 10. A style outside that range, such as 5 or -1,
    // gives level 0.
    const std::pair<int32_t, int32_t> rows[] = {{0, 0}, {1, 2}, {2, 5}, {3, 8}, {4, 10}, {5, 0}, {-1, 0}};
    for (const auto& [style, level] : rows)
        EXPECT_EQ(AllianceCSIP::DecisionStyleLevel(style), level) << style;
}

TEST_F(AllianceFeatureTest, TheAlliancePaneAndItsMembers)
{
    AddCharacter("Mira Solvane", movement);
    // Ansel belongs to the other alliance and must be missing from the list, which keeps the order
    // in which members were added.
    AddCharacter("Ansel Varro", regime);
    AddCharacter("Dora Pell", movement);
    movement->DecisionMakingStyle = 3;
    movement->CommSecurity = 10;
    Enter();
    Host().ShowSubjectByName("Movement");
    ASSERT_TRUE(Host().IsPaneShown(9));
    EXPECT_EQ(Text(9, AllianceCSIP::kTitleId), "Movement");
    EXPECT_EQ(Text(9, AllianceCSIP::kLeaderId), "None");
    EXPECT_EQ(Text(9, AllianceCSIP::kTypeId), "Movement");
    // Style 3 stands at level 8 in the table above, so the label asked of the thermometer is the
    // one for 8.
    EXPECT_EQ(Text(9, AllianceCSIP::kDecisionStyleId),
              "Decision Making Style: " + game->thermometer.GetLabel(51, 8));
    EXPECT_EQ(Control(9, AllianceCSIP::kSecurityId)->m_foregroundGlyphOffset[1], 64.0f);
    auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(Control(9, AllianceCSIP::kMembersId));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetStringCount(), 2);
    EXPECT_EQ(list->GetString(0), "Mira Solvane");
    EXPECT_EQ(list->GetString(1), "Dora Pell");
    // The row is chosen first and event 25 sent after it, as the pane looks up the selected member
    // when the event comes. The character pane then takes the alliance pane's place.
    list->SetSelectedIndex(1, true, true);
    auto& pane = dynamic_cast<AllianceCSIP&>(*Host().GetPaneByNumber(9));
    pane.OnCommand(Event(25, AllianceCSIP::kMembersId));
    EXPECT_TRUE(Host().IsPaneShown(7));
    EXPECT_FALSE(Host().IsPaneShown(9));
}

TEST_F(AllianceFeatureTest, BuildingStatesAndTooltip)
{
    Building b;
    EXPECT_STREQ(MapFeatureCSIP::StateText(b), "OK");
    b.IsDestroyed = true;
    EXPECT_STREQ(MapFeatureCSIP::StateText(b), "Destroyed");
    // IsDestroyed is still true here, so this shows that a disrupted building is called Disrupted
    // even when both flags are set.
    b.IsDisrupted = true;
    EXPECT_STREQ(MapFeatureCSIP::StateText(b), "Disrupted");
}

TEST_F(AllianceFeatureTest, TheFeaturePaneListsItsGroups)
{
    Group* dockers = AddGroup("Dockers");
    Building quay;
    quay.Name = "Quay";
    quay.Location = "Harbour";
    quay.EconomicSig = 7;
    // The null entry stands for a gap in the list of groups; the pane has to skip it and show one
    // row.
    quay.PresentGroups = {dockers, nullptr};
    Enter();
    auto& pane = dynamic_cast<MapFeatureCSIP&>(*Host().GetPaneByNumber(10));
    // The building is local to the test and not in the game's model, so it is handed to the pane
    // directly. Showing the pane again makes its controls take up the new subject.
    pane.subject = &quay;
    Reshow(10);
    EXPECT_EQ(Text(10, MapFeatureCSIP::kTitleId), "Quay");
    EXPECT_EQ(Text(10, MapFeatureCSIP::kLocationId), "Harbour");
    EXPECT_EQ(Text(10, MapFeatureCSIP::kStateId), "OK");
    EXPECT_EQ(Text(10, MapFeatureCSIP::kSignificanceId), game->thermometer.GetLabel(34, 7));
    EXPECT_TRUE(Control(10, MapFeatureCSIP::kSpareId)->IsHiddenInTree());
    auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(Control(10, MapFeatureCSIP::kGroupsId));
    ASSERT_EQ(list->GetStringCount(), 1);
    EXPECT_EQ(list->GetString(0), "Dockers");
    const std::string tip = Control(10, MapFeatureCSIP::kTargetId)->GetToolTipText();
    // The wording depends on the kind of feature, so the expected text is chosen by the same
    // question put to the building.
    EXPECT_EQ(tip, quay.IsCityBuilding() ? "Target this building with a Tactic"
                                          : "Target this map feature with a Tactic");
    pane.OnCommand(Event(1, MapFeatureCSIP::kTargetId));
    EXPECT_EQ(game->TacticUnderConstruction.targetBuilding, &quay);
    EXPECT_FALSE(Host().IsPaneShown(10));
    // The tactic under construction outlives this test's local building, so its pointer to it is
    // dropped before the building goes.
    game->TacticUnderConstruction.ClearTargets();
}

}  // namespace
