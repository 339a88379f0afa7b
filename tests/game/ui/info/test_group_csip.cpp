// The group pane (8): the general public's reduced view and its untargetable
// button, categories, gauges and the cultural pop-up; the spare pane (4).
#include <gtest/gtest.h>

#include "CulturalAttributePopup.h"
#include "GroupCSIP.h"
#include "tests/game/ui/info/InfoGame.h"

namespace {

// These tests select groups by name through the host and read the group pane's controls back by
// id. The fixture prepares one allied group, Dockers, before the game is entered; each test that
// needs the pane calls Enter itself, after adding its own data. The general public is a separate
// Group held in GenPublic, and the same pane must switch between its reduced view and the full
// one. Pressing the cultural button fills and opens pane 14.
class GroupCSIPTest : public InfoGameTest {
protected:
    GroupCSIPTest()
    {
        dockers = AddGroup("Dockers");
        dockers->Category = 7;
        dockers->Resources_Money = 1200;
        dockers->Allegiance = movement;
        dockers->EconWellBeing = 3;
    }
    ~GroupCSIPTest() override
    {
        // A test may leave the address of a Tactic on its own stack here. That object is gone by
        // now, so the pointer is cleared before the base fixture takes the game down.
        game->TacticUnderConstruction.selectedTacticFromMasterList = nullptr;
    }
    GroupCSIP& Pane() { return dynamic_cast<GroupCSIP&>(*Host().GetPaneByNumber(GroupCSIP::kPaneNumber)); }
    bool Enabled(int32_t id) { return !(Control(8, id)->m_state & GBUI_STATE_DISABLED); }
    bool Hidden(int32_t id) { return Control(8, id)->IsHiddenInTree(); }
    std::string Text(int32_t id) { return Control(8, id)->GetText(); }

    Group* dockers = nullptr;
};

TEST_F(GroupCSIPTest, CategoryTexts)
{
    EXPECT_EQ(GroupCSIP::CategoryText(7, false), "Category:   Labor");
    // The flag picks the wording for category 9 alone in these cases. The media texts have one
    // space after the colon, the others three.
    EXPECT_EQ(GroupCSIP::CategoryText(9, true), "Category: Media, State-Controlled");
    EXPECT_EQ(GroupCSIP::CategoryText(9, false), "Category: Media, Independent");
    // Codes on both sides of the named range give None instead of failing.
    for (int32_t code : {-1, 0, 10, 19})
        EXPECT_EQ(GroupCSIP::CategoryText(code, false), "Category:   None") << code;
}

TEST_F(GroupCSIPTest, AGroupShowsEverything)
{
    Enter();
    Host().ShowSubjectByName("Dockers");
    ASSERT_TRUE(Host().IsPaneShown(8));
    EXPECT_EQ(Text(GroupCSIP::kTitleId), "Dockers");
    EXPECT_EQ(Text(GroupCSIP::kCategoryId), "Category:   Labor");
    EXPECT_EQ(Text(GroupCSIP::kMoneyId), "1200");
    EXPECT_EQ(Text(GroupCSIP::kAllianceId), "Movement");
    EXPECT_EQ(Text(GroupCSIP::kLeaderId), "None");
    // The 3 is the EconWellBeing set in the fixture, so the expected label comes from the same
    // table the game uses.
    EXPECT_EQ(Text(GroupCSIP::kWellBeingId), game->thermometer.GetLabel(34, 3));
    EXPECT_EQ(Control(8, GroupCSIP::kWellBeingId)->m_foregroundGlyphOffset[1], 16.0f);
    EXPECT_TRUE(Hidden(GroupCSIP::kPillarId));
    EXPECT_TRUE(Enabled(GroupCSIP::kTargetId));
    EXPECT_FALSE(Enabled(GroupCSIP::kOtherSupportId));  // two alliances
    for (int32_t id : GroupCSIP::kNotForPublic)
        EXPECT_FALSE(Hidden(id)) << id;
}

TEST_F(GroupCSIPTest, TheGeneralPublicHidesItsGroupControlsAndCannotBeTargeted)
{
    game->GenPublic = new Group();
    game->GenPublic->Name = "General Public";
    Enter();
    Host().ShowSubjectByName("General Public");
    ASSERT_TRUE(Host().IsPaneShown(8));
    EXPECT_EQ(Pane().subject, game->GenPublic);
    for (int32_t id : GroupCSIP::kNotForPublic)
        EXPECT_TRUE(Hidden(id)) << id;
    for (int32_t id : {GroupCSIP::kWellBeingId, GroupCSIP::kRegimeSupportId, GroupCSIP::kMovementSupportId,
                       GroupCSIP::kEnthusiasmId, GroupCSIP::kFearId})
        EXPECT_FALSE(Hidden(id)) << id;
    EXPECT_FALSE(Enabled(GroupCSIP::kTargetId));
    Tactic groups;
    groups.bTargetsGroup = true;
    // Even a tactic that targets groups must not enable the button for the general public. Hiding
    // and showing the pane makes it work out its state again with the tactic set.
    game->TacticUnderConstruction.selectedTacticFromMasterList = &groups;
    Host().ShowPane(false, 8);
    Host().ShowPane(true, 8);
    EXPECT_FALSE(Enabled(GroupCSIP::kTargetId));
    // Back to an ordinary group: shown and targetable again.
    Host().ShowSubjectByName("Dockers");
    EXPECT_FALSE(Hidden(GroupCSIP::kCategoryId));
    EXPECT_TRUE(Enabled(GroupCSIP::kTargetId));
}

TEST_F(GroupCSIPTest, TheLaterEthnicityWinsAndTheRestDefault)
{
    dockers->CulturalLabelIndices = {12, 14, 17};
    Enter();
    Host().ShowSubjectByName("Dockers");
    Pane().OnCommand(Event(1, GroupCSIP::kCulturalId));
    ASSERT_TRUE(Host().IsPaneShown(14));
    auto& popup = dynamic_cast<CulturalAttributePopup&>(*Host().GetPaneByNumber(14));
    // Of the labels 12, 14 and 17 the ethnicity line takes 14. Neither 12 before it nor 17 after
    // it shows there, and the other three lines keep their defaults.
    EXPECT_EQ(popup.ethnicityText, "Ethnicity:  " + game->GetCulturalLabelName(14));
    EXPECT_EQ(popup.religionText, "Religion:  No predominant religion");
    EXPECT_EQ(popup.ageGroupText, "Age Group:  No predominant age group");
    EXPECT_EQ(popup.genderText, "Gender:  No predominant gender");
}

TEST_F(GroupCSIPTest, TheSpareIsMadeAndHidden)
{
    Enter();
    GamePane* spare = Host().GetPaneByNumber(GroupCSIPSpare::kPaneNumber);
    // The pointer cast gives null for a missing pane as well as for one of the wrong type, so one
    // check covers both.
    ASSERT_NE(dynamic_cast<GroupCSIPSpare*>(spare), nullptr);
    EXPECT_FALSE(Host().IsPaneShown(GroupCSIPSpare::kPaneNumber));
    EXPECT_FLOAT_EQ(spare->GetLayout().GetRootControl()->m_x, 500.0f);
}

}  // namespace
