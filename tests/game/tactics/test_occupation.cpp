// The occupation and the picket: who may hold a building, the occupation's
// growing difficulty and its erosion of the regime around the building, the
// picket's bite, its early end, its failed days and its consequences.
#include <gtest/gtest.h>

#include "TacticWorld.h"
#include "TacticsOccupation.h"
#include "platform/crt/CrtRand.h"

namespace {

using tactic_world::SetSupport;
using tactic_world::World;

// Works for the occupation and the picket alike: the test sets whether the day's roll passes and
// whether the regime suppresses it.
template <typename Base>
class ScriptedHold : public Base {
public:
    bool TestSuccess() override { return pass; }
    // The member belongs to a base that depends on the template parameter, so it is found only
    // through this.
    void RegimeRespond() override { this->bTacticSupressed = suppress; }
    bool pass = true;
    bool suppress = false;
};

// Sets up a leader with his group and two buildings in one neighbourhood: the office is the
// target, and the mill shows what reaches beyond it.
class Holding : public World {
public:
    void SetUp() override
    {
        World::SetUp();
        leader = AddCharacter("Lea", movement);
        own = AddLedGroup(*leader);
        // The grid has to name the buildings and North, because a building without a tile in the
        // city counts as having no neighbourhood.
        AddCity("Capital", "building Office North\nbuilding Mill North\nneighborhood North\n");
        north = AddNeighborhood("North", "Capital");
        office = AddBuilding("Office", north);
        mill = AddBuilding("Mill", north);
    }

    template <typename T>
    T* Hold(T* t, int32_t days = 5)
    {
        Attach(leader, t);
        t->my_Group = own;
        t->TargetBuilding = office;
        // With no preparation left, the next DailyExecute is already a day of holding the
        // building.
        t->PrepDaysLeft = 0;
        t->TotalDays = t->DaysLeft = days;
        return t;
    }

    Character* leader = nullptr;
    Group* own = nullptr;
    Neighborhood* north = nullptr;
    Building* office = nullptr;
    Building* mill = nullptr;
};

TEST_F(Holding, AGrouplessCharacterCannotOccupyAndOnlyALeaderPickets)
{
    Tactic_Occupy_Building occupy;
    Tactic_Picket picket;
    Character* member = AddCharacter("Mo", movement);
    member->MemberOf = own;
    Character* loner = AddCharacter("Solo", movement);
    EXPECT_TRUE(occupy.IsValidSource(leader));
    // The difference between the two tactics: membership of a group is enough for an occupation,
    // while a picket needs the group's leader.
    EXPECT_TRUE(occupy.IsValidSource(member));
    EXPECT_FALSE(occupy.IsValidSource(loner));
    EXPECT_TRUE(picket.IsValidSource(leader));
    EXPECT_FALSE(picket.IsValidSource(member));
    EXPECT_FALSE(picket.IsValidSource(loner));
}

// ---------------------------------------------------------------- Occupy Building

TEST_F(Holding, EachDayHeldMakesTheNextHarder)
{
    auto* t = Hold(new ScriptedHold<Tactic_Occupy_Building>());
    t->OnStart();
    // Taken after OnStart and before the first day, so the three days held account for the whole
    // rise of 3.
    const int32_t first = t->GetDifficulty();
    for (int32_t day = 0; day < 3; ++day)
        t->DailyExecute();
    EXPECT_EQ(t->tacticDays, 3);
    EXPECT_EQ(t->GetDifficulty(), first + 3);
    EXPECT_TRUE(office->IsDisrupted);
    EXPECT_EQ(office->DisruptingAlliance, movement);

    // Holding it with its own group present, and every group's support.
    office->PresentGroups = {own};
    SetSupport(own->SupportSets, "Regime", 4);
    SetSupport(own->SupportSets, "Movement", 1);
    // The regime's legitimacy of 4 in the group is added and the movement's 1 taken off. Together
    // with the two reductions of 10 that comes to 14 below the first difficulty.
    EXPECT_EQ(t->GetDifficulty(), first + 3 - 10 - 10 + 4 - 1);
}

TEST_F(Holding, AnOccupationErodesTheRegimeBelowSevenAroundIt)
{
    struct Case {
        int32_t place;  // the regime's legitimacy in the neighbourhood
        int32_t placeAfter;
    };
    // The limit of seven is tested from both sides: legitimacy 6 drops to 5, while 7 stays. The
    // groups and characters below meet the same limit by their own values, whatever the
    // neighbourhood's is.
    for (const Case k : {Case{6, 5}, Case{7, 7}}) {
        SetSupport(north->SupportSets, "Regime", k.place);
        Group* clerks = AddGroup("Clerks", regime);
        Group* loyal = AddGroup("Loyal", regime);
        SetSupport(clerks->SupportSets, "Regime", 5);
        SetSupport(loyal->SupportSets, "Regime", 8);
        // The groups stand in the mill and not in the occupied office, so the loss has to spread
        // through the neighbourhood to reach them.
        mill->PresentGroups = {clerks, loyal};
        Character* clerk = AddCharacter("Clerk", regime);
        clerk->MemberOf = clerks;
        SupportSet* clerkSet = SetSupport(clerk->SupportSets, "Regime", 5);
        Character* chief = AddCharacter("Chief", regime);
        chief->MemberOf = loyal;
        SupportSet* chiefSet = SetSupport(chief->SupportSets, "Regime", 9);
        // He has the same support as the clerk but no group in the neighbourhood, so his value
        // must stay at 5.
        Character* outsider = AddCharacter("Outsider", regime);
        SupportSet* outsiderSet = SetSupport(outsider->SupportSets, "Regime", 5);

        auto* t = Hold(new ScriptedHold<Tactic_Occupy_Building>());
        crt::ScriptedRand draws({99});
        t->DailyExecute();
        EXPECT_EQ(north->SupportSets[0]->TargetLegitimacy, k.placeAfter) << k.place;
        EXPECT_EQ(clerks->SupportSets[0]->TargetLegitimacy, 4);
        EXPECT_EQ(loyal->SupportSets[0]->TargetLegitimacy, 8);
        EXPECT_EQ(clerkSet->TargetLegitimacy, 4);
        EXPECT_EQ(chiefSet->TargetLegitimacy, 9);
        EXPECT_EQ(outsiderSet->TargetLegitimacy, 5);
        // Finishing here closes this occupation before the next round starts another on the same
        // office.
        t->OnFinish();
    }
}

TEST_F(Holding, WithoutANeighbourhoodTheOccupationOnlyHoldsTheBuilding)
{
    Building* depot = AddBuilding("Depot");  // no city tile: no neighbourhood
    Group* clerks = AddGroup("Clerks", regime);
    SetSupport(clerks->SupportSets, "Regime", 5);
    depot->PresentGroups = {clerks};
    auto* t = Hold(new ScriptedHold<Tactic_Occupy_Building>());
    // Hold aims at the office, so the target is moved to the depot before the day is played.
    t->TargetBuilding = depot;
    t->DailyExecute();
    EXPECT_TRUE(t->bSucceeded);
    EXPECT_TRUE(depot->IsDisrupted);
    // These clerks are in the occupied building itself with support low enough to erode, yet lose
    // nothing, because the erosion works through the neighbourhood.
    EXPECT_EQ(clerks->SupportSets[0]->TargetLegitimacy, 5);
}

TEST_F(Holding, AFailedOrSuppressedDayEndsTheOccupationAndLiftsAnyDisruption)
{
    game->DayCount = 20;
    struct Case {
        bool pass, suppress;
    };
    // The second case passes its own test and is still ended, so suppression outweighs a success.
    for (const Case k : {Case{false, false}, Case{true, true}}) {
        // The disruption is the regime's, yet the failed occupation lifts it. A march's finish, in
        // contrast, leaves another alliance's disruption alone.
        office->SetDisrupted(0, regime);
        leader->Enthusiasm = own->Enthusiasm = 5;
        auto* t = Hold(new ScriptedHold<Tactic_Occupy_Building>());
        t->pass = k.pass;
        t->suppress = k.suppress;
        t->DailyExecute();
        EXPECT_EQ(t->DaysLeft, 0);
        EXPECT_EQ(t->EndingDay, 20);
        EXPECT_FALSE(office->IsDisrupted);
        // The mark stays on the building when the day ends the occupation; OnFinish is what clears
        // it.
        EXPECT_TRUE(office->bUnderAttack);
        t->OnFinish();
        EXPECT_FALSE(office->bUnderAttack);
        // The failure costs the leader and his group two points each, from 5 to 3.
        EXPECT_EQ(leader->Enthusiasm, 3);
        EXPECT_EQ(own->Enthusiasm, 3);
    }
}

// ---------------------------------------------------------------- Picket

TEST_F(Holding, APicketWithoutEconomicWeightEndsOnItsFirstSuccessfulDay)
{
    game->DayCount = 9;
    Group* traders = AddGroup("Traders", regime);
    traders->Category = 4;
    traders->EconWellBeing = 5;
    office->PresentGroups = {traders};
    office->EconomicSig = 0;
    auto* t = Hold(new ScriptedHold<Tactic_Picket>(), 3);
    crt::ScriptedRand draws({0});
    t->DailyExecute();
    EXPECT_TRUE(t->bSucceeded);
    EXPECT_TRUE(t->bEndsEarly);
    // Ending early sets the days left from 3 to 0 at once and records the current day as the end.
    EXPECT_EQ(t->DaysLeft, 0);
    EXPECT_EQ(t->EndingDay, 9);
    EXPECT_EQ(traders->EconWellBeing, 5);
    EXPECT_FALSE(t->bEconHit || t->bPolicyHit);
    EXPECT_EQ(draws.Used(), 1u);
}

TEST_F(Holding, OnlyWorkingGroupsLoseWellBeingToAPicket)
{
    struct Case {
        int32_t category, wellBeing;
        bool hit;
    };
    // Categories 4, 7, 2 and 1 lose one point and category 3 loses none. The last case is a
    // working group already at 0, which must not go below it or count as hit.
    for (const Case k : {Case{4, 5, true}, Case{7, 5, true}, Case{2, 5, true}, Case{1, 5, true},
                         Case{3, 5, false}, Case{4, 0, false}}) {
        Group* g = AddGroup("Present", regime);
        g->Category = k.category;
        g->EconWellBeing = k.wellBeing;
        office->PresentGroups = {g};
        office->EconomicSig = 50;
        // Emptied each round, so the size below counts only the lines this picket wrote.
        game->LogLines.clear();
        auto* t = Hold(new ScriptedHold<Tactic_Picket>());
        t->TargetPolicy = 2;
        crt::ScriptedRand draws({99, 99});  // bites, presses nobody
        t->DailyExecute();
        EXPECT_EQ(t->bEconHit, k.hit) << k.category;
        EXPECT_EQ(g->EconWellBeing, k.wellBeing - (k.hit ? 1 : 0));
        EXPECT_EQ(game->LogLines.size(), k.hit ? 1u : 0u);
        if (k.hit) {
            EXPECT_EQ(game->LogLines.back(), "Present economic well being changed by -1");
        }
    }
}

TEST_F(Holding, APicketGoesOnUntilEveryGroupPresentAgrees)
{
    struct Case {
        int32_t preference;
        bool ends;
    };
    for (const Case k : {Case{3, false}, Case{7, true}}) {
        Group* g = AddGroup("Traders", regime);
        // A category that loses no well-being to a picket, so only the group's view of the policy
        // can decide whether the picket ends.
        g->Category = 3;
        g->PolicyPreferences[2] = k.preference;
        movement->PolicyPreferences[2] = 7;
        office->PresentGroups = {g};
        office->EconomicSig = 50;
        auto* t = Hold(new ScriptedHold<Tactic_Picket>(), 4);
        t->TargetPolicy = 2;
        crt::ScriptedRand draws({99});
        t->DailyExecute();
        // The movement wants 7: a group at 3 keeps the picket going and one at 7 ends it. The days
        // left stay at 4 when it goes on, because DailyExecute alone does not count a day off.
        EXPECT_EQ(t->DaysLeft, k.ends ? 0 : 4) << k.preference;
        EXPECT_EQ(t->bEndsEarly, k.ends);
    }
}

TEST_F(Holding, APicketFailingEveryDayCostsMoneySupportAndTakesTheSecondConsequence)
{
    Group* traders = AddGroup("Traders", regime);
    // Legitimacy 5 and money 3. Three failed days use up the money and leave the legitimacy
    // untouched.
    SupportSet* set = SetSupport(traders->SupportSets, "Movement", 5, 3);
    office->PresentGroups = {traders};
    office->EconomicSig = 50;
    leader->Enthusiasm = 5;
    auto* t = Hold(new ScriptedHold<Tactic_Picket>(), 3);
    t->pass = false;
    t->SuccessConsequences = {"S0", "S1", "S2", "S3", "S4"};
    // DailyStep is used here because it also counts the days down, so the picket runs its full
    // three days and does not end early.
    for (int32_t day = 0; day < 3; ++day)
        t->DailyStep();
    EXPECT_LE(t->DaysLeft, 0);
    EXPECT_EQ(set->TargetMoney, 0);
    EXPECT_EQ(set->TargetLegitimacy, 5);
    EXPECT_FALSE(t->bEndsEarly || t->bPolicyHit || t->bEconHit);
    t->OnFinish();
    t->ChooseConsequenceTag();
    // With none of the three flags set, the second entry is taken.
    EXPECT_EQ(t->m_consequenceTag, "S1");
    EXPECT_EQ(leader->Enthusiasm, 3);
    EXPECT_FALSE(office->bUnderAttack);
}

TEST_F(Holding, PicketConsequencesByFlags)
{
    struct Case {
        bool early, policy, econ;
        std::string tag;
    };
    // Only four of these combinations choose a tag: all flags, none, economic alone, and policy
    // with economic but no early end. The others must leave the earlier tag as it was.
    const Case cases[] = {
        {true, true, true, "S0"},     {false, false, false, "S1"}, {false, false, true, "S2"},
        {false, true, true, "S4"},    {true, false, false, "kept"}, {false, true, false, "kept"},
        {true, true, false, "kept"},
    };
    for (const Case& k : cases) {
        Tactic_Picket t;
        t.SuccessConsequences = {"S0", "S1", "S2", "S3", "S4"};
        t.m_consequenceTag = "kept";
        t.bEndsEarly = k.early;
        t.bPolicyHit = k.policy;
        t.bEconHit = k.econ;
        t.ChooseConsequenceTag();
        EXPECT_EQ(t.m_consequenceTag, k.tag) << k.early << k.policy << k.econ;
    }
    // Policy and economic hits together ask for the fifth entry. The list has three, so the
    // earlier tag must remain.
    Tactic_Picket shortList;
    shortList.SuccessConsequences = {"S0", "S1", "S2"};
    shortList.m_consequenceTag = "kept";
    shortList.bPolicyHit = shortList.bEconHit = true;
    shortList.ChooseConsequenceTag();
    EXPECT_EQ(shortList.m_consequenceTag, "kept");
}

TEST_F(Holding, APicketerWithoutAGroupCountsNoTraining)
{
    // Roll 20 against 20 on a preparation day (margin 0); on an execution
    // day 25 - status quo 5 + the message term 5 = 25.
    Character* loner = AddCharacter("Solo", movement);
    struct Case {
        int32_t prepDays, margin;
    };
    for (const Case k : {Case{1, 0}, Case{0, -5}}) {
        // No group is set on this picket, so the roll must work without one and add no training.
        auto* t = Attach(loner, new Tactic_Picket());
        t->PrepDaysLeft = k.prepDays;
        // A draw of 19 becomes a roll of 20, since rolls start at 1. The margin is the roll less
        // the difficulty: 20 - 20 = 0 in preparation and 20 - 25 = -5 in execution.
        crt::ScriptedRand draws({19});
        t->TestSuccess();
        EXPECT_EQ(t->SuccessMargin, k.margin) << k.prepDays;
    }
    own->TrainingOppSupport = 4;
    auto* t = Hold(new Tactic_Picket());
    // Hold leaves no preparation days, so one is put back to meet the difficulty of 20 again. The
    // group's training of 4 then makes the margin 20 + 4 - 20 = 4.
    t->PrepDaysLeft = 1;
    crt::ScriptedRand draws({19});
    t->TestSuccess();
    EXPECT_EQ(t->SuccessMargin, 4);
}

TEST_F(Holding, ThePicketPaysADayOfMoneyPerPreparationDayAndAPersonPerDay)
{
    Tactic_Picket t;
    t.PrepDaysLeft = 2;
    t.DaysLeft = 4;
    t.ComputeAllocation();
    // Money comes to two for each of the 2 preparation days. Manpower counts both kinds of day, 2
    // + 4 = 6.
    EXPECT_EQ(t.Allocated_Money, 4);
    EXPECT_EQ(t.Allocated_Manpower, 6);
}

}  // namespace
