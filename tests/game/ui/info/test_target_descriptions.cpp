// The target description panes (19 to 22): their texts, meters and lists
// from the model, the root attached under the target selector's area while
// shown, and the clicks that open subjects and support breakdowns.
#include <gtest/gtest.h>

#include "Building.h"
#include "CharacterPortrait.h"
#include "InfoPaneSeams.h"
#include "SupportLevelsDisplays.h"
#include "TargetDescriptionPanes.h"
#include "gbuiButton.h"
#include "gbuiPanel.h"
#include "gbuiScrollableListOfStrings.h"
#include "tests/game/ui/info/InfoGame.h"

namespace {

// Shows the four target description panes on subjects from the model and checks their texts,
// meters, lists and clicks. ShowOn() sets a pane's subject and reopens it, and the test then reads
// controls by pane number and id. Clicks go straight to the pane's OnCommand, and their effect is
// read from the host's history or from the support panes 25 and 26. A pane keeps its subject by
// pointer, so a local subject must live as long as the pane uses it.
class TargetDescriptionTest : public InfoGameTest {
protected:
    // Each layout class carries its own pane number, so naming the type is enough to find the
    // pane. The cast to a reference throws if another kind of pane holds that number.
    template <class Pane>
    Pane& PaneOf()
    {
        return dynamic_cast<Pane&>(*Host().GetPaneByNumber(Pane::kPaneNumber));
    }
    template <class Pane, class Subject>
    Pane& ShowOn(Subject* subject)
    {
        Pane& pane = PaneOf<Pane>();
        pane.subject = subject;
        // Closing first lets a test change the same subject and call this again to have the texts
        // filled anew.
        Host().ShowPane(false, Pane::kPaneNumber);
        Host().ShowPane(true, Pane::kPaneNumber);
        return pane;
    }
    std::string Text(int32_t pane, int32_t id) { return Control(pane, id)->GetText(); }
    // Meters move 16 per band, so an offset of 32 reads as band 2.
    float MeterBand(int32_t pane, int32_t id) { return Control(pane, id)->m_foregroundGlyphOffset[1] / 16.0f; }
    SupportLevelsDisplay& Support25() { return dynamic_cast<SupportLevelsDisplay&>(*Host().GetPaneByNumber(25)); }
    SupportLevelsDisplayOther& Support26()
    {
        return dynamic_cast<SupportLevelsDisplayOther&>(*Host().GetPaneByNumber(26));
    }
};

TEST_F(TargetDescriptionTest, CategoryTexts)
{
    EXPECT_EQ(TargetDescriptionPane::CategoryText(1, false, false), "Category: Academic/Professional");
    // The second argument asks for the ownership suffix and the third picks which one. Without the
    // second, the third has no effect.
    EXPECT_EQ(TargetDescriptionPane::CategoryText(9, false, true), "Category: Media");
    EXPECT_EQ(TargetDescriptionPane::CategoryText(9, true, true), "Category: Media, State-Controlled");
    EXPECT_EQ(TargetDescriptionPane::CategoryText(9, true, false), "Category: Media, Independent");
    // Category 18 gets no suffix even when it is asked for.
    EXPECT_EQ(TargetDescriptionPane::CategoryText(18, true, false), "Category: Security");
    // Code 10 lies between the valid codes 9 and 18, so a plain range check would not be enough.
    for (int32_t code : {-1, 0, 10, 19})
        EXPECT_EQ(TargetDescriptionPane::CategoryText(code, false, false), "Category: None") << code;
}

TEST_F(TargetDescriptionTest, AllianceTypeLeaderAndMembers)
{
    // The regime is the player's here and must still read as "Regime".
    regime->IsPlayerControlled = true;
    PoliticalOrg* third = AddOrg("Third", false, false);
    Character* a = AddCharacter("Anna", movement);
    // Bela belongs to the regime, so the movement's list has to skip her and hold Anna and Cora.
    AddCharacter("Bela", regime);
    AddCharacter("Cora", movement);
    movement->Leader = a;
    Enter();
    using Pane = TargetAllianceDescriptionLayout;
    ShowOn<Pane>(regime);
    EXPECT_EQ(Text(22, Pane::kTypeId), "Alliance Type:  Regime");
    EXPECT_EQ(Text(22, Pane::kLeaderId), "No Leader");
    ShowOn<Pane>(third);
    EXPECT_EQ(Text(22, Pane::kTypeId), "Alliance Type:  Third-Party");
    ShowOn<Pane>(movement);
    EXPECT_EQ(Text(22, Pane::kNameId), "Movement");
    EXPECT_EQ(Text(22, Pane::kTypeId), "Alliance Type:  Movement");
    EXPECT_EQ(Text(22, Pane::kLeaderId), "Anna");
    EXPECT_FLOAT_EQ(Control(22, Pane::kNameId)->GetLineSpacing(), -5.0f);
    auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(Control(22, Pane::kMembersId));
    ASSERT_EQ(list->GetStringCount(), 2);
    // Index 1 is Cora. The click below opens whichever entry is selected, so the selection has to
    // come first.
    list->SetSelectedIndex(1, true, false);
    EXPECT_EQ(list->GetSelectedString(), "Cora");
    PaneOf<Pane>().OnCommand(Event(25, Pane::kMembersId));
    // Checked with ASSERT because back() on an empty history is undefined.
    ASSERT_FALSE(Host().GetHistory().empty());
    EXPECT_EQ(Host().GetHistory().back(), "Cora");
}

TEST_F(TargetDescriptionTest, CharacterTexts)
{
    Group* led = AddGroup("Led");
    Group* joined = AddGroup("Joined");
    // The character starts with no alliance, group or category, to bring out each fallback text.
    Character* c = AddCharacter("Ilse", nullptr);
    c->LocationName = "Harbour";
    c->Title = "Editor";
    Enter();
    using Pane = TargetCharacterDescriptionLayout;
    ShowOn<Pane>(c);
    EXPECT_EQ(Text(20, Pane::kNameId), "Ilse");
    EXPECT_EQ(Text(20, Pane::kPlaceId), "Harbour");
    EXPECT_EQ(Text(20, Pane::kTitleId), "Editor");
    EXPECT_EQ(Text(20, Pane::kAllianceId), "Unaligned");
    EXPECT_EQ(Text(20, Pane::kGroupId), "Not affiliated with a group");
    EXPECT_EQ(Text(20, Pane::kCategoryId), "Category: None");

    c->Allegiance = movement;
    // Leading one group and belonging to another, the character shows the one led; the membership
    // shows once LeaderOf is cleared below.
    c->LeaderOf = led;
    c->SetMemberOf(joined);
    c->Category = 9;
    c->Enthusiasm = 5;
    c->Fear = 10;
    // These statuses take the place of the location, which is still "Harbour" throughout. Codes 7
    // and 9 share one text.
    const std::pair<int32_t, const char*> statuses[] = {
        {6, "STATUS_IN_JAIL"}, {7, "STATUS_MISSING"}, {9, "STATUS_MISSING"}, {8, "IN_EXILE"}, {10, "STATUS_DEAD"}};
    for (const auto& [status, text] : statuses) {
        c->Status = status;
        ShowOn<Pane>(c);
        EXPECT_EQ(Text(20, Pane::kPlaceId), text) << status;
    }
    EXPECT_EQ(Text(20, Pane::kAllianceId), "Movement");
    EXPECT_EQ(Text(20, Pane::kGroupId), "Led");
    EXPECT_EQ(Text(20, Pane::kCategoryId), "Category: Media");
    EXPECT_EQ(MeterBand(20, Pane::kEnthusiasmId), 2.0f);
    EXPECT_EQ(MeterBand(20, Pane::kFearId), 4.0f);
    c->LeaderOf = nullptr;
    ShowOn<Pane>(c);
    EXPECT_EQ(Text(20, Pane::kGroupId), "Joined");
}

TEST_F(TargetDescriptionTest, TheCharacterPortraitShowsTheSubject)
{
    // Takes index 0 in the character list, so the subject's index is 1 and a portrait left on the
    // first entry would be caught.
    AddCharacter("First", movement);
    Character* c = AddCharacter("Second", movement);
    Enter();
    using Pane = TargetCharacterDescriptionLayout;
    CharacterPortrait* portrait = PaneOf<Pane>().GetPortrait();
    ASSERT_NE(portrait, nullptr);
    EXPECT_EQ(portrait->main->GetParent(), Control(20, Pane::kRootId));
    EXPECT_FLOAT_EQ(portrait->main->m_x, 0.0125f);
    EXPECT_FLOAT_EQ(portrait->main->m_y, 0.0583333f);
    ShowOn<Pane>(c);
    EXPECT_EQ(portrait->m_characterIndex, 1);
    EXPECT_FALSE(portrait->IsShowingTacticDays());
    EXPECT_TRUE(portrait->selection->IsOutOfPlay());
    // Not in the list: the portrait stays as it was.
    Character stranger;
    // The pane finds the portrait by the character's place in the game's list. One that is not
    // there has no index, so the earlier 1 stays.
    ShowOn<Pane>(&stranger);
    EXPECT_EQ(portrait->m_characterIndex, 1);
}

TEST_F(TargetDescriptionTest, GroupTextsMetersAndOtherAlliances)
{
    Group* g = AddGroup("Dockers");
    g->Category = 9;
    g->bStateOwned = true;
    // 8.6 falls in band 3, the band of 7 to 9, and the movement's 2.0 in band 1.
    Support(g->SupportSets, "Regime", 8.6f);
    Support(g->SupportSets, "Movement", 2.0f);
    Enter();
    using Pane = TargetGroupDescriptionLayout;
    ShowOn<Pane>(g);
    EXPECT_EQ(Text(21, Pane::kLeaderId), "No Leader");
    EXPECT_EQ(Text(21, Pane::kBuildingId), "Unknown");
    EXPECT_EQ(Text(21, Pane::kCategoryId), "Category: Media, State-Controlled");
    EXPECT_EQ(MeterBand(21, Pane::kRegimeSupportId), 3.0f);
    EXPECT_EQ(MeterBand(21, Pane::kMovementSupportId), 1.0f);
    // Two alliances: nobody else to break down.
    EXPECT_TRUE(Control(21, Pane::kOtherAlliancesId)->IsOutOfPlay());
}

TEST_F(TargetDescriptionTest, ThreeAlliancesFillOnlyTheFirstOtherEntry)
{
    PoliticalOrg* third = AddOrg("Third", false, false);
    Group* g = AddGroup("Dockers");
    // The set's address is kept so that the breakdown can be shown to use this very object, not a
    // copy.
    SupportSet* mine = Support(g->SupportSets, "Third", 4.0f);
    Building b;
    b.Name = "Quay";
    g->Buildings.push_back(&b);
    Enter();
    using Pane = TargetGroupDescriptionLayout;
    ShowOn<Pane>(g);
    EXPECT_EQ(Text(21, Pane::kBuildingId), "Quay");
    EXPECT_FALSE(Control(21, Pane::kOtherAlliancesId)->IsOutOfPlay());
    // With one alliance besides the regime and the movement, the first slot is filled and the
    // second stays null.
    PaneOf<Pane>().OnCommand(Event(1, Pane::kOtherAlliancesId));
    EXPECT_TRUE(Host().IsPaneShown(26));
    EXPECT_EQ(Support26().firstSupport, mine);
    EXPECT_EQ(Support26().firstAlliance, third);
    EXPECT_EQ(Support26().secondAlliance, nullptr);
    // The group belongs to the game and outlives the local building, so the pointer to it is taken
    // out before it dangles.
    g->Buildings.clear();
}

TEST_F(TargetDescriptionTest, SupportMeterClicksOpenTheBreakdown)
{
    Group* g = AddGroup("Dockers");
    // The regime alone gets an entry, which leaves the movement's meter without a set to hand
    // over.
    SupportSet* forRegime = Support(g->SupportSets, "Regime", 5.0f);
    Enter();
    using Pane = TargetGroupDescriptionLayout;
    ShowOn<Pane>(g);
    PaneOf<Pane>().OnCommand(Event(3, Pane::kRegimeSupportId));
    EXPECT_TRUE(Host().IsPaneShown(25));
    EXPECT_EQ(Support25().title, "Support Breakdown: Regime");
    EXPECT_EQ(Support25().supportSet, forRegime);
    // No entry for the movement: the display keeps the one it had.
    PaneOf<Pane>().OnCommand(Event(3, Pane::kMovementSupportId));
    EXPECT_EQ(Support25().title, "Support Breakdown: Movement");
    // The title has already moved on to the movement while the set is still the regime's.
    EXPECT_EQ(Support25().supportSet, forRegime);
}

TEST_F(TargetDescriptionTest, BuildingTextsAndItsGroupList)
{
    Group* dockers = AddGroup("Dockers");
    Building b;
    b.Name = "Quay";
    b.Location = "Old Town";
    b.EconomicSig = 7;
    // The null entry must be skipped, which is why the list below holds one string and not two.
    b.PresentGroups = {nullptr, dockers};
    Enter();
    using Pane = TargetBuildingDescriptionLayout;
    ShowOn<Pane>(&b);
    EXPECT_EQ(Text(19, Pane::kNameId), "Name: Quay");
    EXPECT_EQ(Text(19, Pane::kLocationId), "Location: Old Town");
    EXPECT_EQ(MeterBand(19, Pane::kEconomyId), 3.0f);
    auto* list = dynamic_cast<gbuiScrollableListOfStrings*>(Control(19, Pane::kGroupsId));
    ASSERT_EQ(list->GetStringCount(), 1);
    list->SetSelectedIndex(0, true, false);
    // Only the group list opens a subject.
    PaneOf<Pane>().OnCommand(Event(1, Pane::kNameId));
    // A group is selected by now, so an empty history shows that the click on the name was
    // ignored, not that there was nothing to open.
    EXPECT_TRUE(Host().GetHistory().empty());
    PaneOf<Pane>().OnCommand(Event(1, Pane::kGroupsId));
    ASSERT_FALSE(Host().GetHistory().empty());
    EXPECT_EQ(Host().GetHistory().back(), "Dockers");
    // The building is a local, so the pane is closed before it goes out of scope.
    Host().ShowPane(false, Pane::kPaneNumber);
}

TEST_F(TargetDescriptionTest, TheRootLivesInTheSelectorWhileShown)
{
    Enter();
    GamePane* selector = Host().GetPaneByNumber(18);
    // The selector's own area, or one made for a selector without it.
    gbuiBasicControl* area = selector->GetLayout().GetControlById(426);
    if (!area) {
        area = new gbuiPanel(426, nullptr, 0, 0, 100, 100, "", "");
        area->SetParent(selector->GetLayout().GetRootControl());
        selector->GetLayout().AddControl(area);
    }
    using Pane = TargetAllianceDescriptionLayout;
    // The cast gives the template a pointer type to deduce from, which a bare nullptr would not.
    // The root is attached even without a subject.
    Pane& pane = ShowOn<Pane>(static_cast<PoliticalOrg*>(nullptr));
    EXPECT_EQ(pane.GetRoot()->GetParent(), area);
    EXPECT_FLOAT_EQ(pane.GetRoot()->m_x, TargetDescriptionPane::kRootX);
    Host().ShowPane(false, Pane::kPaneNumber);
    // Hiding takes the root out of the selector, and the next showing must attach it again.
    EXPECT_EQ(pane.GetRoot()->GetParent(), nullptr);
    ShowOn<Pane>(regime);
    EXPECT_EQ(pane.GetRoot()->GetParent(), area);
}

}  // namespace
