// The tactics that act on places, with scripted draws: the city blockade,
// confiscation and repair.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AIController.h"
#include "Building.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "ModelTypes.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "SupportSet.h"
#include "TacticWorld.h"
#include "TacticsRegime.h"
#include "platform/crt/CrtRand.h"

using tactic_world::World;

namespace {

// Builds a support set whose targets start at its current values, so a later difference in a
// target comes from the tactic. The casts drop any fraction. The caller hands the set to a group.
SupportSet* PlaceSupport(const std::string& alliance, float legitimacy, float money)
{
    auto* set = new SupportSet();
    set->Alliance = alliance;
    set->Legitimacy = legitimacy;
    set->Money = money;
    set->TargetLegitimacy = static_cast<int32_t>(legitimacy);
    set->TargetMoney = static_cast<int32_t>(money);
    return set;
}

// Shared base of the place tests: a world with a regime AI. Derived fixtures call this SetUp
// first, because they build on the game it prepares.
class Places : public World {
public:
    void SetUp() override
    {
        World::SetUp();
        game->CreateRegimeAI();
        ai = game->RegimeAI;
        ai->FocusLevel = 1;
    }
    AIController* ai = nullptr;
};

// ---------------------------------------------------------------- Blockade City

class Blockade : public Places {
public:
    void SetUp() override
    {
        Places::SetUp();
        city = AddCity("Capital", "building Mill Docks\nbuilding Depot Docks\n");
        docks = AddNeighborhood("Docks", "Capital");
        mill = AddBuilding("Mill", docks);
        depot = AddBuilding("Depot", docks);
        outside = AddBuilding("Farm");
        clerks = AddGroup("Clerks", regime);
        // The regime's group works in Mill, inside the city, and in Farm, outside it, but not in
        // Depot. The three buildings thus separate the two conditions for being disrupted: lying
        // in the city and having a regime group.
        for (Building* b : {mill, outside})
            b->PresentGroups.push_back(clerks);
        ana = AddCharacter("Ana", movement);
        crowd = AddGroup("Crowd", movement);
        ana->MemberOf = crowd;
        t = Attach(ana, new Tactic_Blockade_City());
        t->my_Group = crowd;
        t->TargetCity = city;
    }
    CityData* city = nullptr;
    Neighborhood* docks = nullptr;
    Building* mill = nullptr;
    Building* depot = nullptr;
    Building* outside = nullptr;
    Group* clerks = nullptr;
    Character* ana = nullptr;
    Group* crowd = nullptr;
    Tactic_Blockade_City* t = nullptr;
};

// The first blockade to mark a city owns the mark. A later one succeeds without replacing the
// alliance or the start date, and ending it leaves the mark in place until the owner ends.
TEST_F(Blockade, MarksTheCityAndItsRegimeWorkedBuildingsOnce)
{
    game->DayCount = 4;
    {
        // The inner block ends this script before the second blockade installs its own.
        crt::ScriptedRand draws({19});
        t->DailyExecute();
    }
    EXPECT_TRUE(t->bSucceeded);
    EXPECT_TRUE(city->IsDisrupted);
    EXPECT_EQ(city->DisruptingAlliance, movement);
    EXPECT_TRUE(mill->IsDisrupted);
    EXPECT_FALSE(depot->IsDisrupted) << "no regime group works there";
    EXPECT_FALSE(outside->IsDisrupted) << "outside the city";
    EXPECT_TRUE(t->ShowsWarning());

    // A second blockade by another alliance keeps the first one's mark.
    PoliticalOrg* other = AddOrg("Other");
    Character* bo = AddCharacter("Bo", other);
    auto* second = Attach(bo, new Tactic_Blockade_City());
    second->TargetCity = city;
    // A later day than the first blockade's, so an overwritten start date would read 6 instead of
    // 4.
    game->DayCount = 6;
    {
        crt::ScriptedRand draws({19});
        second->DailyExecute();
    }
    EXPECT_EQ(city->DisruptingAlliance, movement);
    EXPECT_EQ(city->DisruptionStartDate, 4);
    // The other's end lifts nothing of the first's.
    second->OnFinish();
    EXPECT_TRUE(city->IsDisrupted);
    EXPECT_TRUE(mill->IsDisrupted);
    t->OnFinish();
    EXPECT_FALSE(city->IsDisrupted);
    EXPECT_FALSE(mill->IsDisrupted);
}

// Once the regime responds or the protest turns violent, the day's execution ends the blockade
// before any roll: no draw is used, no day is left and today becomes the ending day.
TEST_F(Blockade, StopsOnTheFirstDayOfAClashWhateverTheRoll)
{
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        // Round 0 sets just the response and round 1 just the violence, so each is shown to be
        // enough alone.
        t->bRegimeResponds = which == 0;
        t->bTurnedViolent = which == 1;
        // Set again for each round, since the previous one brought it down to 0.
        t->DaysLeft = 5;
        game->DayCount = 8;
        crt::ScriptedRand draws({});
        t->DailyExecute();
        EXPECT_EQ(draws.Used(), 0u);
        EXPECT_EQ(t->DaysLeft, 0);
        EXPECT_EQ(t->EndingDay, 8);
        EXPECT_FALSE(t->bSucceeded);
        EXPECT_FALSE(city->IsDisrupted);
    }
}

TEST_F(Blockade, BridgeAndDisruptedStateBuildingsMakeItEasier)
{
    const int32_t base = t->GetDifficulty();
    Building* bridge = AddBuilding("Bridge");
    // The city's name as Location ties the bridge to the blockaded city, which lowers the
    // difficulty by 10.
    bridge->Location = "Capital";
    bridge->Category = Building::kCategoryBridge;
    EXPECT_EQ(t->GetDifficulty(), base - 10);
    // Each of the three types lowers the difficulty by 10 once. With the bridge that makes 10 + 3
    // x 10 = 40; counting both copies would give 70. These buildings get no Location, so they
    // count without being placed in the city.
    for (int32_t type : {Building::kCategoryPoliceStation, Building::kCategoryGovernment, Building::kCategoryPrison}) {
        for (int copy = 0; copy < 2; ++copy) {  // each type counts once
            Building* b = AddBuilding("State" + std::to_string(type) + "_" + std::to_string(copy));
            b->Category = type;
            b->IsDisrupted = true;
        }
    }
    EXPECT_EQ(t->GetDifficulty(), base - 40);
}

TEST_F(Blockade, AGuardInTheCityTurnsToAProtestResponseOnTheFirstDay)
{
    Character* otto = AddCharacter("Otto", regime);
    Tactic* guard = game->CreateTacticByDisplayName("Protect Building");
    // The guard is not attached through the fixture's helper, so its owner, alliance and game are
    // filled in by hand.
    guard->my_SourceCharacter = otto;
    guard->my_Alliance = regime;
    guard->my_GameData = game.get();
    guard->TargetBuilding = mill;
    otto->CurrentTactic = guard;
    mill->bUnderAttack = true;
    t->DaysLeft = 5;
    // The response's roll fails and it stays calm; the crowd stays calm.
    crt::ScriptedRand draws({0, 99, 99, 99, 99});
    // Called directly, so the change of tactic and the cleared first-day flag come from the
    // response itself and not from a day's execution.
    t->RegimeRespond();
    auto* response = dynamic_cast<Tactic_Protest_Response*>(otto->CurrentTactic);
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->TargetBuilding, mill);
    // The replaced guard is moved to the completed tactics rather than deleted, so its pointer can
    // still be compared.
    ASSERT_EQ(otto->CompletedTactics.size(), 1u);
    EXPECT_EQ(otto->CompletedTactics[0], guard);
    EXPECT_TRUE(t->bRegimeResponds);
    EXPECT_FALSE(t->bFirstDay);
}

TEST_F(Blockade, AFailedBlockadeCostsItsPeopleEnthusiasm)
{
    crowd->Enthusiasm = 8;
    ana->Enthusiasm = 8;
    // Finished without having been executed, so it counts as a failure. The crowd and its member
    // Ana each lose 3, from 8 to 5.
    t->OnFinish();
    EXPECT_EQ(crowd->Enthusiasm, 5);
    EXPECT_EQ(ana->Enthusiasm, 5);
}

// ---------------------------------------------------------------- Confiscate Property

class Confiscate : public Places {
public:
    void SetUp() override
    {
        Places::SetUp();
        boss = AddCharacter("Boss", regime);
        clerks = AddLedGroup(*boss);
        clerks->Category = 3;
        mill = AddBuilding("Mill");
        mill->EconomicSig = 6;
        traders = AddGroup("Traders", movement);
        traders->Category = 4;
        traders->EconWellBeing = 6;
        traders->SupportSets.push_back(PlaceSupport("Regime", 4, 8));
        mill->PresentGroups.push_back(traders);
        t = Attach(boss, new Tactic_Confiscate_Property());
        // The target is set through the method, after EconomicSig, because the method also works
        // out the costs: a weight of 6 gives 7 in money and in manpower.
        t->SetTargetBuilding(mill);
    }
    Character* boss = nullptr;
    Group* clerks = nullptr;
    Building* mill = nullptr;
    Group* traders = nullptr;
    Tactic_Confiscate_Property* t = nullptr;
};

TEST_F(Confiscate, TheWholeWeightTakesEverything)
{
    EXPECT_EQ(t->Cost_Money, 7);
    EXPECT_EQ(t->Allocated_Manpower, 7);
    // More draws than one roll needs, each of the same value, so the result does not depend on how
    // many are used.
    crt::ScriptedRand draws(std::vector<int>(64, 19));
    t->DailyExecute();
    EXPECT_TRUE(t->bSucceeded);
    EXPECT_EQ(traders->EconWellBeing, 0);
    // Support moves toward its targets.
    EXPECT_EQ(traders->SupportSets[0]->TargetLegitimacy, 0);
    EXPECT_EQ(traders->SupportSets[0]->TargetMoney, 0);
}

TEST_F(Confiscate, NoEconomicWeightChangesNobody)
{
    // The groups' total well-being is now 0, so there is no share to take. The confiscation still
    // succeeds, and the support targets stay at 4 and 8.
    traders->EconWellBeing = 0;
    crt::ScriptedRand draws(std::vector<int>(64, 19));
    t->DailyExecute();
    EXPECT_TRUE(t->bSucceeded);
    EXPECT_EQ(traders->SupportSets[0]->TargetLegitimacy, 4);
    EXPECT_EQ(traders->SupportSets[0]->TargetMoney, 8);
}

TEST_F(Confiscate, TargetsAndSources)
{
    EXPECT_TRUE(t->IsValidTarget(mill, boss));
    mill->Confiscated = true;
    EXPECT_FALSE(t->IsValidTarget(mill, boss));
    // Restored first, so that the next refusal comes from the group's category alone.
    mill->Confiscated = false;
    traders->Category = 9;
    EXPECT_FALSE(t->IsValidTarget(mill, boss));

    EXPECT_TRUE(t->IsValidSource(boss));
    SetStatusQuoPolicy(18, 7);
    EXPECT_FALSE(t->IsValidSource(boss));
    // Set back so that the policy does not decide the checks that follow.
    SetStatusQuoPolicy(18, 0);
    clerks->Category = 11;
    EXPECT_TRUE(t->IsValidSource(boss)) << "no bureaucracy of the regime";
    // A leader of another category is accepted just while the regime has no group of category 3;
    // adding one turns the same leader away.
    AddGroup("Ministry", regime)->Category = 3;
    EXPECT_FALSE(t->IsValidSource(boss));
}

// ---------------------------------------------------------------- Repair

TEST_F(Places, RepairCostsAndDays)
{
    // The figures fit these rules. Money is twice the value, or four times for type 9. Days are 15
    // per point of value, three quarters of that with the Construction skill, then 2 percent less
    // per point of training, cut to whole days at each step: value 5 gives 75, then 56, then 44;
    // value 7 with training 3 gives 105, then 98.
    struct Case {
        int32_t type;
        int32_t value;
        bool construction;
        int32_t training;
        int32_t money;
        int32_t days;
    } cases[] = {
        {9, 4, false, 0, 16, 60}, {8, 4, false, 0, 8, 60}, {3, 5, true, 0, 10, 56},
        {3, 5, true, 10, 10, 44}, {3, 7, false, 3, 14, 98},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type * 1000 + k.value * 100 + k.training);
        // A new builder in each round keeps the Construction skill from carrying over to the next
        // case.
        Character* c = AddCharacter("Builder", regime);
        if (k.construction)
            c->Skills.push_back("Construction");
        Building* b = AddBuilding("Ruin");
        b->Category = k.type;
        b->OriginalEconomicSig = k.value;
        auto* t = Attach(c, new Tactic_Repair());
        // Without training the tactic keeps no group, so those cases also cover a repair by a
        // character alone.
        if (k.training) {
            t->my_Group = AddGroup("Crew", regime);
            t->my_Group->TrainingOppSupport = k.training;
        }
        // Comes after the skill, the value and the group, because this call computes the costs and
        // the days from them.
        t->SetTargetBuilding(b);
        EXPECT_EQ(t->Allocated_Money, k.money);
        EXPECT_EQ(t->Cost_Manpower, k.money / 2);
        EXPECT_EQ(t->PersuasionTime, 20 - k.value);
        EXPECT_EQ(t->DaysLeft, k.days);
    }
}

TEST_F(Places, RepairRestoresTheBuilding)
{
    Character* c = AddCharacter("Builder", regime);
    Building* b = AddBuilding("Ruin");
    b->OriginalEconomicSig = 5;
    b->IsDestroyed = true;
    b->DisruptingAlliance = movement;
    auto* t = Attach(c, new Tactic_Repair());
    EXPECT_TRUE(t->IsValidTarget(b, c));
    t->SetTargetBuilding(b);
    t->DailyExecute();
    EXPECT_TRUE(t->bSucceeded);
    // The building is restored when the tactic finishes; its weight comes back from
    // OriginalEconomicSig. Once it stands again it is no longer a valid target.
    t->OnFinish();
    EXPECT_FALSE(b->IsDestroyed);
    EXPECT_EQ(b->EconomicSig, 5);
    EXPECT_FALSE(t->IsValidTarget(b, c));
}

TEST_F(Places, RepairWishWithoutRoomAboveTheCollapse)
{
    Character* c = AddCharacter("Builder", regime);
    ai->taskedCharacter = c;
    Group* g = AddGroup("Farmers");
    g->StartingRegimeBasePoints = 3;
    g->GenPopInfluence = 1;
    // Equal to the group's support, so there is no margin above the collapse and that part of the
    // wish adds nothing.
    regime->CollapseThreshold = 3;  // S - threshold = 0
    Building* b = AddBuilding("Ruin");
    b->IsDestroyed = true;
    b->OriginalEconomicSig = 5;
    b->PresentGroups.push_back(g);
    game->DayCount = 10;
    // Never attached to a character: the wish is worked out for the AI's tasked character, so the
    // game pointer is what the tactic needs here.
    Tactic_Repair t;
    t.my_GameData = game.get();
    // a = min(30, 4 x (0 + 10 - 0)) = 30; p left out.
    EXPECT_EQ(t.GetAIDesirability(), 30);
    // The same character as leader of the regime brings the wish from 30 to 0.
    regime->Leader = c;
    EXPECT_EQ(t.GetAIDesirability(), 0);
}

}  // namespace
