// The alliance selector (pane 1): its entries, the movement chosen at the
// start, a choice that sets the current alliance and refreshes the
// information panel, and the list that opens above the box.
#include <gtest/gtest.h>

#include "CharacterTacticList.h"
#include "FixedInfoPanel.h"
#include "gbuiComboBox.h"
#include "gbuiScreenMetrics.h"
#include "tests/game/ui/info/InfoGame.h"

namespace {

// Plays the selector pane's list against the game's vector of organisations, where a row's index
// is also the organisation's index. The list is filled when the game is entered, so organisations
// are added before Enter, and later changes to the vector make the two disagree on purpose.
// Choosing takes two steps, a new selected index and then event 25, and only the event changes the
// current alliance.
class AllianceSelectorTest : public InfoGameTest {
protected:
    CharacterTacticList& Selector()
    {
        return dynamic_cast<CharacterTacticList&>(*Host().GetPaneByNumber(CharacterTacticList::kPaneNumber));
    }
    gbuiComboBox& List() { return *Selector().GetList(); }
    void Choose(int32_t index)
    {
        List().SetSelectedIndex(index);
        Selector().OnCommand(Event(25, CharacterTacticList::kListId));
    }
};

TEST_F(AllianceSelectorTest, ListsEveryOrganisationWithTheMovementSelected)
{
    AddOrg("Third Way", false, false);
    Enter();
    gbuiComboBox& list = List();
    ASSERT_EQ(list.GetStringCount(), 3);
    // The regime was added first, so the movement, chosen at the start, is row 1.
    EXPECT_EQ(list.GetSelectedIndex(), 1);
    EXPECT_EQ(list.GetSelectedString(), "Movement");
    EXPECT_EQ(game->GetCurrentAlliance(), movement);
    // Moving the selection without an event only tests the text that the box gives back for each
    // row.
    list.SetSelectedIndex(2);
    EXPECT_EQ(list.GetSelectedString(), "Third Way");
    list.SetSelectedIndex(0);
    EXPECT_EQ(list.GetSelectedString(), "Regime");
}

TEST_F(AllianceSelectorTest, AChoiceSetsTheCurrentAllianceAndRefreshesThePanel)
{
    regime->Resources_Money = 777;
    movement->Resources_Money = 5;
    Enter();
    Choose(0);
    EXPECT_EQ(game->GetCurrentAlliance(), regime);
    // The current alliance is the one being looked at; ActiveAlliance remains the player's own and
    // must not follow the choice.
    EXPECT_EQ(game->ActiveAlliance, movement);
    // Only the digits are searched for, so the check does not depend on the text the panel puts
    // around the amount.
    EXPECT_NE(std::string(Control(FixedInfoPanel::kPaneNumber, FixedInfoPanel::kMoneyId)->GetText()).find("777"),
              std::string::npos);
    Choose(1);
    EXPECT_EQ(game->GetCurrentAlliance(), movement);
}

TEST_F(AllianceSelectorTest, OtherEventsChangeNothing)
{
    Enter();
    List().SetSelectedIndex(0);
    // Event 1 from the list and event 25 from an unknown id are both passed over with true. The
    // row was already moved to the regime, so acting on either would show in the current alliance.
    EXPECT_TRUE(Selector().OnCommand(Event(1, CharacterTacticList::kListId)));
    EXPECT_TRUE(Selector().OnCommand(Event(25, 99)));
    EXPECT_EQ(game->GetCurrentAlliance(), movement);
}

TEST_F(AllianceSelectorTest, AnIndexOutsideTheListKeepsTheChoice)
{
    Enter();
    Choose(0);
    List().SetSelectedIndex(1);
    // The movement leaves the vector while the list still has two rows. Row 1 now points past a
    // vector of one entry, and the choice has to be ignored.
    PoliticalOrg* gone = game->PoliticalOrgs.back();
    game->PoliticalOrgs.pop_back();
    Selector().OnCommand(Event(25, CharacterTacticList::kListId));
    EXPECT_EQ(game->GetCurrentAlliance(), regime);
    // Put back so that the model is whole again before the fixture is torn down.
    game->PoliticalOrgs.push_back(gone);
}

TEST_F(AllianceSelectorTest, ACurrentAllianceThatLeftTheListFallsBackToThePlayers)
{
    Enter();
    Choose(0);
    game->PoliticalOrgs.erase(game->PoliticalOrgs.begin());
    // The regime was chosen but is no longer in the vector, so the player's alliance is given in
    // its place.
    EXPECT_EQ(game->GetCurrentAlliance(), movement);
    game->PoliticalOrgs.insert(game->PoliticalOrgs.begin(), regime);
    // The earlier choice was kept, not overwritten by the fallback, so it counts again as soon as
    // the regime is back.
    EXPECT_EQ(game->GetCurrentAlliance(), regime);
}

TEST_F(AllianceSelectorTest, WithoutOrganisationsTheListIsEmptyAndTheFactoryGoesOn)
{
    // The organisations are deleted here because their pointers leave the vector. ActiveAlliance
    // and the fixture's two pointers are then set to null, so nothing refers to freed objects when
    // the game is entered.
    for (PoliticalOrg* org : game->PoliticalOrgs)
        delete org;
    game->PoliticalOrgs.clear();
    game->ActiveAlliance = nullptr;
    regime = movement = nullptr;
    Enter();
    EXPECT_EQ(List().GetStringCount(), 0);
    EXPECT_EQ(List().GetSelectedIndex(), -1);
    EXPECT_NE(Host().GetPaneByNumber(2), nullptr);
}

TEST_F(AllianceSelectorTest, TheListOpensAboveTheBox)
{
    Enter();
    gbuiComboBox& combo = List();
    gbuiComboboxList* rows = combo.GetList();
    ASSERT_NE(rows, nullptr);
    float x = 0, y = 0, z = 0;
    rows->GetPosition(x, y, z);
    // The position is relative to the box and y grows downwards, so the list's lower edge must lie
    // above zero: y -0.2 with height 0.15 ends at -0.05.
    EXPECT_LT(y + rows->m_h, 0.0f);
    const float height = gbuiScreenMetrics::Get()->height;
    // Fifteen pixels as a share of the screen's height: at 600 pixels a row is 0.025 high.
    EXPECT_FLOAT_EQ(rows->GetItemHeight(), 15.0f / height);
    EXPECT_FLOAT_EQ(rows->GetVerticalSpacing(), 1.0f / height);
}

}  // namespace
