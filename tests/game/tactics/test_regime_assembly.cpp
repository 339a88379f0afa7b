// Regime Assembly with scripted draws: the rally's and the parade's effects,
// its reach, its targets, the AI's choice of policy and its wish to assemble,
// and the scene it leaves behind.
#include <gtest/gtest.h>

#include <memory>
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

// An assembly whose success roll the test sets.
class FixedAssembly : public Tactic_Regime_Assembly {
public:
    // Replaces the roll: the tactic succeeds whatever the margin, even at 0, and the effects under
    // test then depend on the margin the test chose.
    bool TestSuccess() override
    {
        SuccessMargin = margin;
        return true;
    }
    int32_t margin = 0;
};

class Assembly : public World {
public:
    void SetUp() override
    {
        // The base fixture comes first, since the lines below already use the game and the regime
        // it provides.
        World::SetUp();
        game->CreateRegimeAI();
        ai = game->RegimeAI;
        ai->FocusLevel = 1;
        game->PolicyIncluded.assign(model::kNumPolicies, 1);
        otto = AddCharacter("Otto", regime);
        unit = AddLedGroup(*otto);
        unit->Enthusiasm = 5;
        // Mill and Shed share one neighborhood. The tactic targets Mill, so an effect on a group
        // in Shed shows that the reach goes beyond the target building.
        docks = AddNeighborhood("Docks");
        mill = AddBuilding("Mill", docks);
        shed = AddBuilding("Shed", docks);
        t = Attach(otto, new FixedAssembly());
        t->TargetBuilding = mill;
        t->PrepDaysLeft = 0;
    }

    // Puts a group into a building with one support set for the regime, which the tests read as
    // SupportSets[0]. A null side gives a group of no organization. The set is handed over to the
    // group and not freed here.
    Group* Present(const std::string& name, PoliticalOrg* side, Building* at)
    {
        Group* g = AddGroup(name, side);
        auto* set = new SupportSet();
        set->Alliance = "Regime";
        g->SupportSets.push_back(set);
        g->Enthusiasm = 5;
        at->PresentGroups.push_back(g);
        return g;
    }

    AIController* ai = nullptr;
    Character* otto = nullptr;
    Group* unit = nullptr;
    Neighborhood* docks = nullptr;
    Building* mill = nullptr;
    Building* shed = nullptr;
    FixedAssembly* t = nullptr;
};

// Runs the rally at three margins. At 12 a regime group goes from 5 to 5 + 2 + 3 = 10 and a
// movement group from 5 to 6; at 3 just the general +2 for the regime's groups remains.
TEST_F(Assembly, RallyGainsFollowTheMargin)
{
    struct Case {
        int32_t margin;
        int32_t regimeGain;
        int32_t movementGain;
    } cases[] = {{7, 1, 1}, {12, 3, 1}, {3, 0, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.margin);
        // Groups of the previous round leave Mill here and Shed at the end of the loop, so each
        // round affects a fresh pair.
        mill->PresentGroups.clear();
        Group* ours = Present("Ours", regime, mill);
        Group* theirs = Present("Theirs", movement, shed);
        t->SelectedOption = 1;
        t->TargetPolicy = 3;
        t->margin = k.margin;
        // Reset in each round, because the rally adds 2 every time and the check expects exactly
        // 7.
        unit->Enthusiasm = 5;
        // Equal positions persuade below 30; every draw here misses.
        crt::ScriptedRand draws({30, 30});
        t->DailyExecute();
        EXPECT_TRUE(t->bSucceeded);
        EXPECT_FALSE(t->bPolicyHit);
        EXPECT_EQ(ours->Enthusiasm, 5 + 2 + k.regimeGain) << "+2 to every regime group first";
        EXPECT_EQ(ours->SupportSets[0]->TargetLegitimacy, k.regimeGain);
        EXPECT_EQ(theirs->Enthusiasm, 5 + k.movementGain);
        EXPECT_EQ(theirs->SupportSets[0]->TargetLegitimacy, k.movementGain);
        EXPECT_EQ(unit->Enthusiasm, 7) << "not reached: only the +2";
        shed->PresentGroups.clear();
    }
}

// The expected hits fit a chance of 30 less 3 for each step between the positions. Group 8 against
// regime 5 gives 30 - 9 = 21, so a draw of 20 hits and 21 misses; ten steps apart gives 0, so even
// a draw of 0 misses.
TEST_F(Assembly, PersuasionByDistanceOfPositions)
{
    struct Case {
        int32_t groupPosition;
        int32_t draw;
        bool hit;
    } cases[] = {{5, 29, true}, {5, 30, false}, {0, 0, false}, {10, 0, false}, {8, 20, true}, {8, 21, false}};
    regime->PolicyPreferences[3] = 5;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.groupPosition * 100 + k.draw);
        regime->PolicyPreferences[3] = k.groupPosition == 0 ? 10 : k.groupPosition == 10 ? 0 : 5;  // 0 and 10: ten apart
        Group* g = Present("G", nullptr, mill);
        g->PolicyPreferences[3] = k.groupPosition;
        t->SelectedOption = 1;
        t->TargetPolicy = 3;
        // Cleared so that a hit from an earlier case cannot pass for one in this case.
        t->bPolicyHit = false;
        t->margin = 0;
        // Forty equal draws make the outcome independent of which draw in the sequence decides the
        // persuasion.
        crt::ScriptedRand draws(std::vector<int>(40, k.draw));
        t->DailyExecute();
        EXPECT_EQ(t->bPolicyHit, k.hit);
        mill->PresentGroups.clear();
    }
}

TEST_F(Assembly, ParadeFrightensThePlaceAndItsGroups)
{
    Group* a = Present("A", nullptr, mill);
    Group* b = Present("B", nullptr, shed);
    t->SelectedOption = 0;
    t->margin = 3;
    crt::ScriptedRand draws({});
    t->DailyExecute();
    EXPECT_EQ(docks->Fear, 1);
    EXPECT_EQ(a->Fear, 0) << "margin below 4";
    EXPECT_EQ(b->Fear, 0);
    EXPECT_EQ(otto->Enthusiasm, 10);
    EXPECT_EQ(unit->Enthusiasm, 6);
    // The second parade adds to the first: the neighborhood's fear goes from 1 to 2 at either
    // margin, while the groups' gain fits a quarter of the margin in whole points, 3 / 4 = 0 and
    // then 8 / 4 = 2.
    t->margin = 8;
    t->DailyExecute();
    EXPECT_EQ(docks->Fear, 2);
    EXPECT_EQ(a->Fear, 2);
    EXPECT_EQ(b->Fear, 2);
}

TEST_F(Assembly, ALocationNamingNoPlaceReachesOnlyTheBuilding)
{
    Building* lone = AddBuilding("Lone");
    lone->Location = "Nowhere";
    Group* in = Present("In", nullptr, lone);
    Group* out = Present("Out", nullptr, shed);
    t->TargetBuilding = lone;
    const auto reach = t->FindReach();
    ASSERT_EQ(reach.groups.size(), 1u);
    EXPECT_EQ(reach.groups[0], in);
    EXPECT_EQ(reach.place, nullptr);
    // Mill itself holds no group here, so finding the one in Shed shows that the reach covers the
    // other buildings of the neighborhood.
    t->TargetBuilding = mill;
    EXPECT_EQ(t->FindReach().groups, std::vector<Group*>{out});
    EXPECT_EQ(t->FindReach().place, docks);
}

TEST_F(Assembly, TargetsOfMilitaryLeadersAndOthers)
{
    // The map text gives Mill a guard point node and Shed none, which is the difference the
    // clerk's first two checks rest on.
    AddCity("default", "building Mill Docks\nnode Mill GUARDPOINT01\nbuilding Shed Docks\n");
    Building* square = AddBuilding("Square", docks);
    square->Category = 8;
    Character* clerk = AddCharacter("Clerk", regime);
    AddLedGroup(*clerk)->Category = 3;
    EXPECT_TRUE(t->IsValidTarget(mill, clerk)) << "a guard point";
    EXPECT_FALSE(t->IsValidTarget(shed, clerk));
    EXPECT_FALSE(t->IsValidTarget(square, clerk));
    // From here the leader's group category switches the rule: Square now passes by its building
    // category, and Mill's guard point no longer helps.
    unit->Category = 11;
    EXPECT_TRUE(t->IsValidTarget(square, otto));
    EXPECT_FALSE(t->IsValidTarget(mill, otto)) << "the guard point plays no part";
    // Shed was no target by its own category; the presence of a regime group of category 11 makes
    // it one.
    Present("Army", regime, shed)->Category = 11;
    EXPECT_TRUE(t->IsValidTarget(shed, otto));
    unit->Category = 14;
    EXPECT_TRUE(t->IsValidTarget(square, otto));
}

TEST_F(Assembly, NoDifferingPolicyLeavesElections)
{
    ai->taskedCharacter = otto;
    game->GenPublic = AddGroup("Public");
    // Takes the public out of the ordinary groups again, so it is reachable through GenPublic
    // alone. The test therefore deletes it itself and nulls the pointer afterwards.
    game->Groups.pop_back();
    t->TargetBuilding = nullptr;
    t->TargetPolicy = 0;
    crt::ScriptedRand draws({});
    t->ChooseAIOption();
    EXPECT_EQ(t->TargetPolicy, 25);
    EXPECT_EQ(t->SelectedOption, 1);
    game->GenPublic->PolicyPreferences[7] = 9;  // e = 4: weight 2 x 6
    // Policy 7 is the one on which the public now differs, so a draw of 0 lands on it instead of
    // the fallback 25.
    crt::ScriptedRand one({0});
    t->ChooseAIOption();
    EXPECT_EQ(t->TargetPolicy, 7);
    delete game->GenPublic;
    game->GenPublic = nullptr;
}

TEST_F(Assembly, DesirabilityWaitsWhileOneRunsAndForTwoWeeks)
{
    ai->taskedCharacter = otto;
    unit->Category = 3;
    otto->LeaderOf = nullptr;
    game->DayCount = 100;
    const int32_t fresh = t->GetAIDesirability();
    EXPECT_GT(fresh, 1);
    // Finished 10 days before day 100, inside the two weeks, so the wish drops to its floor of 1.
    Tactic* last = Finished(otto, "Regime Assembly", 90);
    EXPECT_EQ(t->GetAIDesirability(), 1);
    // 20 days have passed, 6 more than the 14 of the wait.
    last->DateFinished = 80;  // 20 days: s + 6
    const int32_t later = t->GetAIDesirability();
    EXPECT_GT(later, 1);
    Character* other = AddCharacter("Ulla", regime);
    auto* queued = new Tactic_Regime_Assembly();
    // An assembly waiting in another character's queue is enough to bring the wish to 0; it need
    // not be running or belong to the tasked character.
    other->TacticQueue.push_back(queued);
    EXPECT_EQ(t->GetAIDesirability(), 0);
    // The queue is emptied before the delete so that it never holds a pointer to a freed tactic.
    other->TacticQueue.clear();
    delete queued;
    otto->CurrentTactic = t;
    EXPECT_EQ(t->GetAIDesirability(), 0);
    otto->CurrentTactic = nullptr;
}

// The score of sixteen such groups passes INT32_MAX, so it has to stay 64 bits wide through the
// choice of target as well; a narrowed value could turn negative and lose the building.
TEST_F(Assembly, SixteenMovementPillarsDoNotOverflowTheScore)
{
    for (int i = 0; i < 16; ++i)
        Present("Pillar" + std::to_string(i), movement, mill)->Category = 15;
    const int64_t score = t->ScoreBuilding(mill);
    EXPECT_GT(score, int64_t{INT32_MAX});
    ai->taskedCharacter = otto;
    // Leader category 11 with building category 8 makes Mill a valid target, as in the target test
    // above, so the choice depends on the score.
    unit->Category = 11;
    mill->Category = 8;
    ai->currentTactic = t;
    crt::ScriptedRand draws({0, 0});
    EXPECT_EQ(t->ChooseAITarget(), 1);
    EXPECT_EQ(t->TargetBuilding, mill);
    ai->currentTactic = nullptr;
}

TEST_F(Assembly, ConsequencesAndAShortList)
{
    // The lists differ in length on purpose: a rally with a policy hit takes entry 1, a parade
    // takes entry 2, and the failure list ends before that entry.
    t->SuccessConsequences = {"S0", "S1", "S2"};
    t->FailureConsequences = {"F0", "F1"};
    t->SelectedOption = 1;
    t->bSucceeded = true;
    t->bPolicyHit = true;
    t->ChooseConsequenceTag();
    EXPECT_EQ(t->m_consequenceTag, "S1");
    t->SelectedOption = 0;
    t->bSucceeded = false;
    t->ChooseConsequenceTag();
    EXPECT_EQ(t->m_consequenceTag, "S1") << "no third failure entry: the tag stays";
    // Both start at values other than the expected ones, so the checks prove that the call writes
    // them.
    int32_t broadcast = 5;
    bool urgent = true;
    EXPECT_TRUE(t->GetHeadlineInfo(broadcast, urgent));
    EXPECT_EQ(broadcast, 0);
    EXPECT_FALSE(urgent);
}

TEST_F(Assembly, TheSceneAtItsTargetBuilding)
{
    game->bVignettesEnabled = true;
    grids.push_back(std::make_unique<fakes::ScenePlayingGrid>("building Mill Docks\nnode Mill GUARDPOINT01\n"));
    // The grid stays owned by grids; the city receives a plain pointer to it.
    auto* grid = static_cast<fakes::ScenePlayingGrid*>(grids.back().get());
    auto* city = new CityData();
    city->Name = "default";
    city->m_pCityMap = grid;
    game->Cities.push_back(city);
    Group* news = AddGroup("TV");
    news->Category = 9;
    game->GenPublic = AddGroup("Public");
    game->Groups.pop_back();
    Character* boss = AddCharacter("Boss", regime);
    boss->Sex = false;
    regime->Leader = boss;
    t->SelectedOption = 1;
    t->bSucceeded = true;
    crt::ScriptedRand draws({});
    t->OnFinish();
    ASSERT_EQ(grid->requests.size(), 1u);
    // Refers into the grid's request list, so it is read before the next OnFinish adds to that
    // list.
    const model::SceneRequest& scene = grid->requests[0];
    EXPECT_EQ(scene.sceneClass, "CGovernmentRallyVignette");
    EXPECT_TRUE(scene.succeeded);
    EXPECT_TRUE(scene.speaker);
    EXPECT_TRUE(scene.newsCrew);
    EXPECT_EQ(scene.place, model::SceneRequest::Place::Building);
    EXPECT_EQ(scene.marker, "");
    EXPECT_EQ(scene.buildingName, "Mill");
    EXPECT_EQ(scene.margin, 5) << "left unset: the scene's default size";
    t->SelectedOption = 0;
    t->bSucceeded = false;
    t->OnFinish();
    ASSERT_EQ(grid->requests.size(), 2u);
    EXPECT_EQ(grid->requests[1].sceneClass, "CMilitaryParadeVignette");
    EXPECT_FALSE(grid->requests[1].succeeded);
    // With vignettes switched off OnFinish asks for no scene, so the count stays at 2.
    game->bVignettesEnabled = false;
    t->OnFinish();
    EXPECT_EQ(grid->requests.size(), 2u);
    delete game->GenPublic;
    game->GenPublic = nullptr;
}

}  // namespace
