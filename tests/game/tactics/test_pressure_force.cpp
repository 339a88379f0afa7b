// The regime's forceful pressure tactics: raids, ethnic cleansing, mass
// executions and attacks on insurgents, with scripted draws and the scenes
// the city records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AIController.h"
#include "Building.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "NationalMapFeature.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "SupportSet.h"
#include "TacticWorld.h"
#include "TacticsPressure.h"
#include "platform/crt/CrtRand.h"

using tactic_world::World;

namespace {

using tactic_world::Legitimacy;

// Reads the kind 1 target value of the character's first support set, so the Legitimacy set has to
// be the first one pushed. front() on an empty vector is undefined behaviour, so a character
// without a support set must not be passed in.
int32_t RegimeTarget(const Character* c) { return c->SupportSets.front()->GetTargetSupport(1); }

// The strings are positional and have to follow the member order of VignetteSet. Entry 0 is the
// text of a success, which the mass execution scenes expect in their aftermath request; swapping
// entries would still compile and only show up as a wrong scene text.
VignetteSet Texts()
{
    return VignetteSet{"success", "failure", "noViolence", "regViolence", "bothViolence", "mvmtviolence",
                       "regLethalViolence", "bothLethalViolence"};
}

// A world with a loaded city that plays scenes.
class ForceWorld : public World {
public:
    // The grid is reachable both through the city and through the grids list, so a test can delete
    // the CityData and leave the grid to the list. The name is fixed: a building that should play
    // its scene here needs the CityName "Capital", and a test that loads a second city must empty
    // Cities first, or two cities share the name.
    fakes::ScenePlayingGrid* LoadCity(const std::string& description)
    {
        auto* grid = new fakes::ScenePlayingGrid(description);
        grids.emplace_back(grid);
        auto* city = new CityData();
        city->Name = "Capital";
        city->m_pCityMap = grid;
        game->Cities.push_back(city);
        game->bVignettesEnabled = true;
        return grid;
    }

    // The feature is tied to its region by name, not by pointer, so Location must equal the name
    // given to AddRegion when a test checks effects on the region, as "Hills" does for the
    // insurgents' camp. The category matters too: a feature moved to category 5 is passed over
    // when the AI looks for insurgents.
    NationalInteractiveMapFeature* AddFeature(const std::string& name, const std::string& region)
    {
        auto* f = new NationalInteractiveMapFeature();
        f->Name = name;
        f->Location = region;
        f->Category = 20;
        f->my_GameData = game.get();
        game->MapFeatures.push_back(f);
        return f;
    }

    // Returns the game's own regime AI, so what a test sets on it is what the tactic's AI methods
    // read. ChooseAITarget empties currentTactic when it finds no target, so a test that chooses
    // repeatedly has to set the tactic again before the next choice.
    AIController* TaskAI(Character* tasked, Tactic* tactic)
    {
        game->CreateRegimeAI();
        AIController* ai = game->RegimeAI;
        ai->taskedCharacter = tasked;
        ai->SetCurrentTactic(tactic);
        return ai;
    }
};

// ---------------------------------------------------------------- Raid Building

class RaidBuilding : public ForceWorld {
public:
    // The starting point is a raid that is allowed. The squad is category 14, which needs no
    // presence in the hall, and the cell belongs to the other alliance. The cell's 30 money is
    // used twice later: as the base of the seized sum and as the hall's weight when the AI chooses
    // between targets.
    void SetUp() override
    {
        World::SetUp();
        cop = AddCharacter("Cop", regime);
        squad = AddGroup("Squad", regime);
        squad->Category = 14;
        cop->MemberOf = squad;
        hall = AddBuilding("Hall");
        cell = AddGroup("Cell", movement);
        cell->Resources_Money = 30;
        hall->PresentGroups = {cell};
        tactic = Attach(cop, new Tactic_Raid_Building());
        tactic->TargetBuilding = hall;
    }
    Character* cop = nullptr;
    Group* squad = nullptr;
    Building* hall = nullptr;
    Group* cell = nullptr;
    Tactic_Raid_Building* tactic = nullptr;
};

TEST_F(RaidBuilding, SourcesAndTargets)
{
    EXPECT_TRUE(tactic->IsValidSource(cop));
    Character* clerk = AddCharacter("Clerk", regime);
    EXPECT_FALSE(tactic->IsValidSource(clerk));
    Group* office = AddGroup("Office", regime);
    office->Category = 15;
    clerk->LeaderOf = office;  // leads police, belongs to nothing
    EXPECT_TRUE(tactic->IsValidSource(clerk));
    EXPECT_FALSE(tactic->IsValidTarget(hall, clerk));  // a raider must be a member

    // A paramilitary raider needs no presence, a police raider does.
    EXPECT_TRUE(tactic->IsValidTarget(hall, cop));
    squad->Category = 15;
    EXPECT_FALSE(tactic->IsValidTarget(hall, cop));
    // Presence is read from the squad's own building list; hall->PresentGroups still holds just
    // the cell at this point. PlaceNamesCollected is cleared after the list has changed and before
    // the target is checked again.
    squad->Buildings.push_back(hall);
    squad->PlaceNamesCollected = false;
    EXPECT_TRUE(tactic->IsValidTarget(hall, cop));

    // Only regime groups, or nobody: nothing to raid.
    hall->PresentGroups = {squad};
    EXPECT_FALSE(tactic->IsValidTarget(hall, cop));
    hall->PresentGroups.clear();
    EXPECT_FALSE(tactic->IsValidTarget(hall, cop));
    EXPECT_FALSE(tactic->IsValidTarget(nullptr, cop));
}

TEST_F(RaidBuilding, ResolvesOnItsFirstDayAndSeizesTwiceTheMoney)
{
    squad->TrainingRegSecurity = 20;  // an easy raid
    // With three days left, the later 0 can only come from the success ending the raid early, not
    // from time running out. The draw counts from zero, so 19 is a 20 on the die.
    tactic->DaysLeft = 3;
    {
        crt::ScriptedRand draws({19});
        tactic->DailyExecute();
    }
    EXPECT_TRUE(tactic->bSucceeded);
    EXPECT_EQ(tactic->DaysLeft, 0);
    EXPECT_EQ(tactic->PrepDaysLeft, 0);

    // The losing alliance may go into debt; an unaligned group's money goes
    // only into the raiders' hands.
    Group* loose = AddGroup("Loose", nullptr);
    loose->Resources_Money = 5;
    hall->PresentGroups = {cell, loose};
    movement->Resources_Money = 10;
    regime->Resources_Money = 0;
    cell->Fear = 3;
    tactic->OnFinish();
    // The raiders take twice what the groups hold: 2 x (30 + 5) = 70. Only the cell's part is
    // charged to an alliance, so the movement goes from 10 to 10 - 60 = -50. The cell's own 30
    // stays, because the debit goes to its alliance instead of the group.
    EXPECT_EQ(regime->Resources_Money, 70);
    EXPECT_EQ(movement->Resources_Money, -50);
    EXPECT_EQ(cell->Resources_Money, 30);
    EXPECT_EQ(cell->Fear, 4);
    EXPECT_EQ(loose->Fear, 1);

    // Finishing the same raid as a failure moves no money and takes back one point of the cell's
    // fear, from 4 to 3. The regime's 70 is left over from the success above.
    tactic->bSucceeded = false;
    tactic->OnFinish();
    EXPECT_EQ(regime->Resources_Money, 70);
    EXPECT_EQ(cell->Fear, 3);
}

TEST_F(RaidBuilding, DifficultyInfiltrationAndRisk)
{
    SetStatusQuoPolicy(17, 4);
    squad->TrainingRegSecurity = 2;
    squad->Enthusiasm = 6;
    cop->Skills = {"Street Smarts", "Interrogation"};
    movement->CommSecurity = 5;
    // 4 + (35 - 4) + 5 - 10 = 30; - 4 skills - 6 enthusiasm + 5 = 25
    EXPECT_EQ(tactic->GetDifficulty(), 25);
    cell->SetInfiltratedBy("Regime", true);   // -5
    squad->SetInfiltratedBy("Movement", true);  // +5
    // The two infiltrations cancel out, so 25 alone would also fit if neither counted. Clearing
    // the second and getting 20 shows that the first takes off 5, and therefore that the second
    // had added 5.
    EXPECT_EQ(tactic->GetDifficulty(), 25);
    squad->SetInfiltratedBy("Movement", false);
    EXPECT_EQ(tactic->GetDifficulty(), 20);

    AIController* ai = TaskAI(cop, tactic);
    EXPECT_EQ(tactic->GetAIRisk(cop), 30 + 4 - 4);
    // The risk follows the AI's tasked character, which is why a null argument works in the next
    // call. The loner has neither a group nor the cop's skills, so the final 4 is no longer taken
    // off: 34 instead of 30.
    ai->taskedCharacter = AddCharacter("Loner", regime);  // no group
    EXPECT_EQ(tactic->GetAIRisk(nullptr), 34);

    // A missing leader is no kleptocrat.
    EXPECT_EQ(tactic->GetMinimumFocus(), 3);
    Character* boss = AddCharacter("Boss", regime);
    MakeLeader(boss);
    // Style 3 lowers the required focus from 3 to 2 here. In the desirability test the same style
    // doubles the estimate from 18 to 36, so the result rises from 90 / 10 = 9 to 180 / 10 = 18.
    boss->LeadershipStyleIndex = 3;
    EXPECT_EQ(tactic->GetMinimumFocus(), 2);
}

TEST_F(RaidBuilding, DesirabilityAndTheChoiceBetweenBuildingsAndFeatures)
{
    SetStatusQuoPolicy(17, 4);
    squad->TrainingRegSecurity = 2;
    cop->Skills = {"Street Smarts", "Interrogation"};
    movement->Resources_Money = 500;
    Group* loose = AddGroup("Loose", nullptr);
    hall->PresentGroups = {cell, loose, squad};
    AIController* ai = TaskAI(cop, tactic);
    ai->appeaseOrRepress = 5;
    // N = 2 (the raiders' own group is left out); E = 20 + 2 + 4 + 4 - 8 - 4 = 18
    EXPECT_EQ(tactic->GetAIDesirability(), 5 * 18 / 10);
    Character* boss = AddCharacter("Boss", regime);
    MakeLeader(boss);
    boss->LeadershipStyleIndex = 3;
    EXPECT_EQ(tactic->GetAIDesirability(), 5 * 36 / 10);

    // A building with a regime group is skipped; a feature competes by its total.
    NationalInteractiveMapFeature* camp = AddFeature("Camp", "Hills");
    Group* band = AddGroup("Band", movement);
    band->Resources_Money = 9;
    camp->PresentGroups = {band};
    hall->PresentGroups = {cell, loose};  // 30 + 1
    struct Case {
        int32_t draw;
        Building* target;
    };
    // Only the third draw decides between the two kinds of target. The hall weighs 31, so draws 0
    // to 30 fall to it and 31 is the first that falls to the camp; the two cases sit on either
    // side of that border. The target is cleared in each round so that an old choice cannot pass
    // as a new one.
    for (const Case& c : {Case{30, hall}, Case{31, camp}}) {
        ai->SetCurrentTactic(tactic);
        tactic->TargetBuilding = nullptr;
        crt::ScriptedRand draws({0, 0, c.draw});
        EXPECT_EQ(tactic->ChooseAITarget(), 1);
        EXPECT_EQ(tactic->TargetBuilding, c.target);
    }
    // Both candidates drop out, one for its regime group and the other for being empty. The choice
    // then returns 0 and the AI gives up the tactic, instead of keeping one without a target.
    hall->PresentGroups = {cell, squad};
    camp->PresentGroups.clear();
    EXPECT_EQ(tactic->ChooseAITarget(), 0);
    EXPECT_EQ(ai->currentTactic, nullptr);
}

TEST_F(RaidBuilding, TheRaidPlaysInTheBuildingsCity)
{
    hall->CityName = "Capital";
    tactic->OnFinish();  // no city loaded: no scene, nothing reported
    fakes::ScenePlayingGrid* grid = LoadCity("building Hall North\nneighborhood North\n");
    // The scene's extras come from the state of the world: a category 11 squad puts soldiers in
    // it, and a category 9 group anywhere in the game brings a news crew. Both are set before
    // OnFinish, since the request is made there.
    squad->Category = 11;
    AddGroup("Daily", nullptr)->Category = 9;
    tactic->bSucceeded = true;
    tactic->OnFinish();
    ASSERT_EQ(grid->requests.size(), 1u);
    const model::SceneRequest& scene = grid->requests[0];
    EXPECT_EQ(scene.sceneClass, "CRaidBuildingVignette");
    EXPECT_EQ(scene.place, model::SceneRequest::Place::Building);
    EXPECT_EQ(scene.buildingName, "Hall");
    EXPECT_TRUE(scene.succeeded);
    EXPECT_TRUE(scene.soldiers);
    EXPECT_TRUE(scene.newsCrew);
    // The city is still loaded, so the switch alone must stop the scene. The request count stays
    // at 1, and nothing is posted about it.
    game->bVignettesEnabled = false;
    tactic->OnFinish();
    EXPECT_EQ(grid->requests.size(), 1u);
    EXPECT_TRUE(poster.posts.empty());
}

// ---------------------------------------------------------------- Ethnic Cleansing

class EthnicCleansing : public ForceWorld {
public:
    // The campaign needs three things that are arranged here. The regime has a leader whose
    // preference 20 is at most 2, the militia is category 14 and so needs no presence, and the
    // attitude of label 0 towards label 1 is negative, which makes the place a hostile target. The
    // sources test breaks these conditions one at a time.
    void SetUp() override
    {
        World::SetUp();
        general = AddCharacter("General", regime);
        militia = AddLedGroup(*general);
        militia->Category = 14;
        militia->CulturalLabelIndices = {0};
        boss = AddCharacter("Boss", regime);
        MakeLeader(boss);
        boss->ViolenceUnwillingness = 2;
        boss->PolicyPreferences[20] = 2;
        game->CultAttTable[0][1] = -1;
        place = AddNeighborhood("Old Town");
        place->CulturalLabelIndices = {1};
        place->PercentOfPopulation = 10.0f;
        tactic = Attach(general, new Tactic_Ethnic_Cleansing());
        tactic->TargetNeighborhood = place;
    }
    Character* general = nullptr;
    Character* boss = nullptr;
    Group* militia = nullptr;
    Neighborhood* place = nullptr;
    Tactic_Ethnic_Cleansing* tactic = nullptr;
};

TEST_F(EthnicCleansing, RollsOnlyOnPositiveMultiplesOfSeven)
{
    militia->TrainingRegSecurity = 40;  // every roll succeeds
    crt::ScriptedRand draws({19});
    // Three preparation days count too.
    tactic->PrepDaysLeft = 1;
    for (int day = 0; day < 3; ++day)
        tactic->DailyExecute();
    EXPECT_EQ(tactic->PrepBonus, 3);
    EXPECT_FALSE(tactic->bSucceeded);
    tactic->PrepDaysLeft = 0;
    std::vector<float> shares;
    for (int day = 3; day < 16; ++day) {
        tactic->DailyExecute();
        shares.push_back(place->PercentOfPopulation);
    }
    // Counts 3..15: the rolls come at 7 and 14.
    const std::vector<float> expected = {10, 10, 10, 10, 9, 9, 9, 9, 9, 9, 9, 8, 8};
    EXPECT_EQ(shares, expected);
    EXPECT_TRUE(tactic->bSucceeded);
    // Three preparation days and thirteen campaign days make 16. A success does not end this
    // tactic: the roll at 7 succeeded, and the share still fell again at 14.
    EXPECT_EQ(tactic->dayCount, 16);
}

TEST_F(EthnicCleansing, ASuccessRuinsEachHostileGroupOnce)
{
    militia->TrainingRegSecurity = 40;
    // A success takes off a whole point, so a share of 0.5 would go negative; it must stop at 0.
    // The villagers' manpower of 0 checks the same lower limit.
    place->PercentOfPopulation = 0.5f;
    Group* villagers = AddGroup("Villagers", nullptr);
    villagers->CulturalLabelIndices = {1};
    villagers->Resources_Money = 3;
    villagers->Resources_Manpower = 0;
    villagers->EconWellBeing = 4;
    Group* friends = AddGroup("Friends", nullptr);
    friends->CulturalLabelIndices = {0};
    friends->Resources_Money = 3;
    // The villagers stand in both buildings, so handling the place building by building would hit
    // them twice. Money going from 3 to 2, rather than to 1, shows that each group is counted
    // once. The friends share label 0 with the militia and keep their 3.
    for (const char* name : {"Mill", "Market"})
        AddBuilding(name, place)->PresentGroups = {villagers, friends};
    Character* bigot = AddCharacter("Bigot", nullptr);
    // Preference 2 at 7 is what sets this character apart from the neighbour, who starts with the
    // same support of 6. Only the bigot falls to 4, and then to 2 after the failed campaign.
    bigot->PolicyPreferences[2] = 7;
    bigot->SupportSets.push_back(Legitimacy("Regime", 6));
    Character* neighbour = AddCharacter("Neighbour", nullptr);
    neighbour->SupportSets.push_back(Legitimacy("Regime", 6));

    // Count 7 is a roll day, so a single call gives the result without playing the days before it.
    // The losses and the support changes already apply inside DailyExecute; OnFinish is called
    // only later, for the failure.
    tactic->dayCount = 7;
    {
        crt::ScriptedRand draws({19});
        tactic->DailyExecute();
    }
    EXPECT_TRUE(tactic->bSucceeded);
    EXPECT_EQ(place->PercentOfPopulation, 0.0f);
    EXPECT_EQ(place->Fear, 2);
    EXPECT_EQ(villagers->Resources_Money, 2);
    EXPECT_EQ(villagers->Resources_Manpower, 0);
    EXPECT_EQ(villagers->EconWellBeing, 3);
    EXPECT_EQ(villagers->Fear, 1);
    EXPECT_EQ(friends->Resources_Money, 3);
    EXPECT_EQ(RegimeTarget(bigot), 4);
    EXPECT_EQ(RegimeTarget(neighbour), 6);

    // A failed campaign frightens the place and costs the same legitimacy.
    tactic->bSucceeded = false;
    tactic->OnFinish();
    EXPECT_EQ(place->Fear, 4);
    EXPECT_EQ(RegimeTarget(bigot), 2);
}

TEST_F(EthnicCleansing, SourcesTargetsAndDifficulty)
{
    EXPECT_TRUE(tactic->IsValidSource(general));
    boss->PolicyPreferences[20] = 3;
    EXPECT_FALSE(tactic->IsValidSource(general));
    boss->PolicyPreferences[20] = 2;
    regime->Leader = nullptr;
    EXPECT_FALSE(tactic->IsValidSource(general));
    // The leader is restored before the target checks, and the neighbourhood is then refused for
    // two separate reasons: a shared cultural label, and a category 11 force that has no presence
    // in the place.
    MakeLeader(boss);

    EXPECT_TRUE(tactic->IsValidTarget(place, general));
    Neighborhood* kin = AddNeighborhood("Kin");
    kin->CulturalLabelIndices = {0};
    EXPECT_FALSE(tactic->IsValidTarget(kin, general));
    militia->Category = 11;  // the army only where it is present
    EXPECT_FALSE(tactic->IsValidTarget(place, general));

    // 2 x 3 - 2 + 29 = 33; hostile with an alliance: - (0 - 5) = 38;
    // + 4 - 5 = 37; - 1 prep bonus - 2 fear = 34; + 10 empathy = 44.
    militia->ViolenceUnwillingness = 3;
    militia->TrainingRegSecurity = 2;
    militia->CivicDuty = 4;
    tactic->PrepBonus = 1;
    place->Fear = 2;
    general->Skills = {"Empathy"};
    EXPECT_EQ(tactic->GetDifficulty(), 44);
}

// The choice between kinds goes by the number of candidates. Three towns cover draws 0 to 2, and
// the region gets draw 3. If the weights counted, the towns would hold 3 x 2 = 6 and draw 3 would
// still pick a town, so the second case tells the two rules apart.
TEST_F(EthnicCleansing, ThreeNeighbourhoodsAgainstOneRegionPickThreeToOne)
{
    AIController* ai = TaskAI(general, tactic);
    std::vector<Neighborhood*> towns = {place, AddNeighborhood("B"), AddNeighborhood("C")};
    for (Neighborhood* n : towns) {
        n->CulturalLabelIndices = {1};
        n->Fear = 7;  // weight 2
    }
    Region* south = AddRegion("South");
    south->CulturalLabelIndices = {1};
    south->Fear = 9;  // weight 4: the weights of single candidates do not count
    struct Case {
        int32_t draw;
        bool region;
    };
    for (const Case& c : {Case{2, false}, Case{3, true}}) {
        tactic->TargetNeighborhood = nullptr;
        tactic->TargetRegion = nullptr;
        ai->SetCurrentTactic(tactic);
        crt::ScriptedRand draws({0, 0, c.draw});
        EXPECT_EQ(tactic->ChooseAITarget(), 1);
        EXPECT_EQ(tactic->TargetRegion != nullptr, c.region);
        EXPECT_EQ(tactic->TargetNeighborhood == place, !c.region);
    }
}

// ---------------------------------------------------------------- Mass Execution

class MassExecution : public ForceWorld {
public:
    // The values fulfil the conditions for an execution: policy 18 is at 0, the guards'
    // unwillingness is 2, and the crowd is arrested with three people left. The crowd carries
    // label 1, towards which label 0 has an attitude of -2; the support test depends on that
    // entry.
    void SetUp() override
    {
        World::SetUp();
        warden = AddCharacter("Warden", regime);
        guards = AddGroup("Guards", regime);
        guards->Category = 15;
        guards->ViolenceUnwillingness = 2;
        regime->MemberGroups.push_back(guards);
        warden->MemberOf = guards;
        crowd = AddGroup("Crowd", movement);
        crowd->IsMassArrested = true;
        crowd->NumPeopleArrested = 3;
        crowd->CulturalLabelIndices = {1};
        game->CultAttTable[0][1] = -2;
        SetStatusQuoPolicy(18, 0);
        tactic = Attach(warden, new Tactic_Mass_Execution());
        tactic->TargetGroup = crowd;
    }
    Character* Person(const std::string& name, PoliticalOrg* side, int32_t label, int32_t dueProcess)
    {
        Character* c = AddCharacter(name, side);
        c->CulturalLabelIndices = {label};
        c->PolicyPreferences[18] = dueProcess;
        c->SupportSets.push_back(Legitimacy("Regime", 8));
        return c;
    }
    Character* warden = nullptr;
    Group* guards = nullptr;
    Group* crowd = nullptr;
    Tactic_Mass_Execution* tactic = nullptr;
};

TEST_F(MassExecution, SourcesAndTargets)
{
    EXPECT_TRUE(tactic->IsValidSource(warden));
    SetStatusQuoPolicy(18, 4);
    EXPECT_FALSE(tactic->IsValidSource(warden));
    SetStatusQuoPolicy(18, 3);
    warden->Skills = {"Empathy"};
    EXPECT_FALSE(tactic->IsValidSource(warden));
    warden->Skills.clear();
    // Each refusal is brought about by one change, and the earlier one is undone first. The crowd
    // stays a valid target although the guards are now unwilling, because the target check does
    // not repeat the source check.
    guards->ViolenceUnwillingness = 4;
    EXPECT_FALSE(tactic->IsValidSource(warden));

    EXPECT_TRUE(tactic->IsValidTarget(crowd, warden));
    // The mass arrest flag stays set, so an arrested group without any prisoners left must be
    // refused by its count alone.
    crowd->NumPeopleArrested = 0;
    EXPECT_FALSE(tactic->IsValidTarget(crowd, warden));
}

// The four people differ in label, due process value and alliance. Hostile is spared for a hostile
// culture and a value of only 3. Kin loses 2 because the crowd shares the label, and Lawful
// because the value reaches 4. Loyal would qualify on both counts but belongs to the regime, and
// so keeps 8.
TEST_F(MassExecution, SympathyCostsLegitimacyWhereTheCultureAllows)
{
    Character* hostile = Person("Hostile", nullptr, 0, 3);
    Character* kin = Person("Kin", nullptr, 1, 3);
    Character* lawful = Person("Lawful", nullptr, 0, 4);
    Character* loyal = Person("Loyal", regime, 1, 9);
    tactic->DailyExecute();
    EXPECT_TRUE(tactic->bSucceeded);
    {
        // Without a general public the bonus is 2 x 5: 40 + 10 reaches 50.
        crt::ScriptedRand draws({40, 99});
        tactic->OnFinish();
    }
    EXPECT_TRUE(tactic->bOutcomeVariant);
    EXPECT_TRUE(tactic->bLegitHit);
    EXPECT_EQ(crowd->NumPeopleArrested, 1);
    EXPECT_EQ(RegimeTarget(hostile), 8);
    EXPECT_EQ(RegimeTarget(kin), 6);
    EXPECT_EQ(RegimeTarget(lawful), 6);
    EXPECT_EQ(RegimeTarget(loyal), 8);
}

TEST_F(MassExecution, WithoutSympathyTheCountryIsFrightened)
{
    Character* fellow = Person("Fellow", movement, 1, 3);
    Character* bystander = Person("Bystander", nullptr, 1, 3);
    Neighborhood* town = AddNeighborhood("Town");
    Region* south = AddRegion("South");
    guards->SupportSets.push_back(Legitimacy("Regime", 8));
    {
        // The first draw falls just short: 39 + 10 = 49 is under 50, so there is no sympathy. The
        // second is just under 40, so the guards' own support drops from 8 to 6. That loss is
        // separate from bLegitHit, which stays false.
        crt::ScriptedRand draws({39, 39});  // no sympathy; 39 < 20 x 2: the guards doubt
        tactic->OnFinish();
    }
    EXPECT_FALSE(tactic->bOutcomeVariant);
    EXPECT_FALSE(tactic->bLegitHit);
    // Fear is doubled for the victims' side: the fellow and the crowd get 4, while the unaligned
    // bystander, the town and the region get 2 each.
    EXPECT_EQ(fellow->Fear, 4);
    EXPECT_EQ(bystander->Fear, 2);
    EXPECT_EQ(crowd->Fear, 4);
    EXPECT_EQ(town->Fear, 2);
    EXPECT_EQ(south->Fear, 2);
    EXPECT_EQ(guards->SupportSets.front()->GetTargetSupport(1), 6);
    EXPECT_EQ(crowd->NumPeopleArrested, 1);
}

TEST_F(MassExecution, ConsequenceByOutcome)
{
    tactic->SuccessConsequences = {"S-HIT", "S", "F-HIT", "F"};
    struct Case {
        bool sympathy, hit;
        const char* tag;
    };
    // Sympathy chooses the pair and the support loss chooses within it, giving entries 0, 1, 2 and
    // 3 in the order of these cases. The last case leaves both flags false, so the short list
    // below is asked for entry 3, which it lacks.
    for (const Case& c : {Case{true, true, "S-HIT"}, Case{true, false, "S"}, Case{false, true, "F-HIT"},
                          Case{false, false, "F"}}) {
        tactic->bOutcomeVariant = c.sympathy;
        tactic->bLegitHit = c.hit;
        tactic->ChooseConsequenceTag();
        EXPECT_EQ(tactic->m_consequenceTag, c.tag);
    }
    tactic->SuccessConsequences = {"ONLY"};
    tactic->ChooseConsequenceTag();
    EXPECT_EQ(tactic->m_consequenceTag, "F");  // a short list keeps the tag
}

TEST_F(MassExecution, DesirabilityFollowsTheLeader)
{
    AIController* ai = TaskAI(warden, tactic);
    ai->appeaseOrRepress = 4;
    ai->FocusLevel = 3;
    EXPECT_EQ(tactic->GetAIDesirability(), 6 * 5 / 10 * 1);  // no leader: B alone, focus 1
    Character* boss = AddCharacter("Boss", regime);
    MakeLeader(boss);
    boss->Will = 8;
    boss->ViolenceUnwillingness = 1;
    boss->ViolenceTolerance = 2;
    regime->DecisionMakingStyle = 2;
    // 5 + 5 - 4 + 8 - 1 - 2 = 11; 6 x 11 / 10 = 6
    EXPECT_EQ(tactic->GetAIDesirability(), 6);
    // The same sum now gives 5 + 5 - 4 + 0 - 9 - 2 = -5. A negative sum yields 0, not a negative
    // desirability.
    boss->Will = 0;
    boss->ViolenceUnwillingness = 9;
    EXPECT_EQ(tactic->GetAIDesirability(), 0);
}

TEST_F(MassExecution, ScenesAtAnExecutionPlaceAndTheirOrder)
{
    tactic->bSucceeded = true;
    tactic->VignetteSets = {Texts()};
    tactic->OnFinish();  // no city: nothing
    fakes::ScenePlayingGrid* grid = LoadCity("building Yard North\nscenepoint Yard EXECUTIONPOINT01\n");
    {
        // Sympathy draw, the guards' draw, then the order of the markers.
        crt::ScriptedRand draws({0, 99, 0});
        tactic->OnFinish();
    }
    ASSERT_EQ(grid->requests.size(), 3u);
    // A failed attempt is recorded as a request too. The third draw of 0 puts marker 02 first,
    // this city has only 01, and the second attempt plays there. The aftermath is tied to that
    // running scene, so there are three requests but only two scenes running.
    EXPECT_EQ(grid->requests[0].marker, "EXECUTIONPOINT02");  // tried first, not in this city
    EXPECT_EQ(grid->requests[1].sceneClass, "CMassExecutionVignette");
    EXPECT_EQ(grid->requests[1].marker, "EXECUTIONPOINT01");
    EXPECT_TRUE(grid->requests[1].succeeded);
    const model::SceneRequest& after = grid->requests[2];
    EXPECT_EQ(after.sceneClass, "CMassExecutionAftermathVignette");
    EXPECT_EQ(after.place, model::SceneRequest::Place::SameAs);
    EXPECT_EQ(after.sameAs, grid->running.front());
    EXPECT_FALSE(after.lethalResponse);
    EXPECT_EQ(after.text, "success");
    EXPECT_EQ(grid->running.size(), 2u);

    // Without either marker nothing plays.
    for (CityData* c : game->Cities)
        delete c;
    game->Cities.clear();
    fakes::ScenePlayingGrid* bare = LoadCity("building Yard North\n");
    {
        crt::ScriptedRand draws({0, 99, 1});
        tactic->OnFinish();
    }
    EXPECT_EQ(bare->requests.size(), 2u);
    EXPECT_TRUE(bare->running.empty());
    EXPECT_TRUE(poster.posts.empty());
}

// ---------------------------------------------------------------- Attack Insurgents

class AttackInsurgents : public ForceWorld {
public:
    // The region has the same name as the camp's location, which lets the attack change its fear.
    // Training of 40 makes a draw of 19 succeed, and the starting manpower of 5 and 10 is what the
    // loss checks count from.
    void SetUp() override
    {
        World::SetUp();
        colonel = AddCharacter("Colonel", regime);
        colonel->Category = 11;
        army = AddGroup("Army", regime);
        army->Category = 11;
        army->Resources_Manpower = 5;
        army->TrainingRegSecurity = 40;  // the attack succeeds on a 20
        colonel->MemberOf = army;
        hills = AddRegion("Hills");
        camp = AddFeature("Camp", "Hills");
        rebels = AddGroup("Rebels", movement);
        rebels->Category = 14;
        rebels->Resources_Manpower = 10;
        camp->PresentGroups = {rebels};
        tactic = Attach(colonel, new Tactic_Attack_Insurgents());
        tactic->TargetBuilding = camp;
    }
    Character* colonel = nullptr;
    Group* army = nullptr;
    Region* hills = nullptr;
    NationalInteractiveMapFeature* camp = nullptr;
    Group* rebels = nullptr;
    Tactic_Attack_Insurgents* tactic = nullptr;
};

TEST_F(AttackInsurgents, SourcesAndTargets)
{
    EXPECT_TRUE(tactic->IsValidSource(colonel));
    colonel->Category = 15;
    EXPECT_FALSE(tactic->IsValidSource(colonel));
    // The officer's category 15 rules him out as a source but not the target, which is judged by
    // the insurgents present in it.
    EXPECT_TRUE(tactic->IsValidTarget(camp, colonel));
    // A city building is never a target, whoever is there.
    Building* barracks = AddBuilding("Barracks");
    barracks->Category = 8;
    barracks->PresentGroups = {rebels};
    EXPECT_FALSE(tactic->IsValidTarget(barracks, colonel));
    camp->PresentGroups = {army};
    EXPECT_FALSE(tactic->IsValidTarget(camp, colonel));
}

TEST_F(AttackInsurgents, ResilienceDecidesTheDestruction)
{
    struct Case {
        int32_t resilience, draw;
        bool destroyed;
    };
    // The cases fit a chance of 10 percent for each point of resilience below 10. At 10 even draw
    // 0 fails, at 0 even 99 succeeds, and at 5 the border lies between 49 and 50.
    for (const Case& c : {Case{10, 0, false}, Case{0, 99, true}, Case{5, 49, true}, Case{5, 50, false}}) {
        SCOPED_TRACE(c.resilience);
        camp->IsDestroyed = false;
        camp->SetResilience(c.resilience);
        tactic->m_bDestroyedBuilding = false;
        tactic->bSucceeded = false;
        rebels->Resources_Manpower = 10;
        army->Resources_Manpower = 5;
        {
            // Roll, destruction, the rebels' loss (1 + 2), the attackers' odd draw.
            crt::ScriptedRand draws({19, c.draw, 2, 1});
            tactic->DailyExecute();
        }
        EXPECT_TRUE(tactic->bSucceeded);
        EXPECT_EQ(tactic->m_bDestroyedBuilding, c.destroyed);
        EXPECT_EQ(camp->IsDestroyed, c.destroyed);
        EXPECT_EQ(rebels->Resources_Manpower, 7);
        EXPECT_EQ(army->Resources_Manpower, 4);
        EXPECT_TRUE(tactic->m_bLostPeople);
    }
    // The region's fear is not reset between the cases, so it adds up: four successful attacks at
    // 2 each give 8.
    EXPECT_EQ(hills->Fear, 8);
}

TEST_F(AttackInsurgents, FailureEmboldensTheInsurgents)
{
    hills->Fear = 5;
    army->Enthusiasm = 5;
    rebels->Enthusiasm = 5;
    {
        // The losses swap sides compared with a success. Now the attackers lose 1 plus the draw, 1
        // + 0 = 1, and the insurgents lose someone only on an odd draw, so 0 spares them.
        crt::ScriptedRand draws({0, 0});  // the attackers lose 1; the rebels lose nobody
        tactic->OnFinish();
    }
    EXPECT_EQ(army->Resources_Manpower, 4);
    EXPECT_EQ(army->Enthusiasm, 2);
    EXPECT_EQ(rebels->Enthusiasm, 8);
    EXPECT_EQ(rebels->Resources_Manpower, 10);
    EXPECT_EQ(hills->Fear, 3);
    tactic->FailureConsequences = {"HELD", "BLED"};
    tactic->ChooseConsequenceTag();
    EXPECT_EQ(tactic->m_consequenceTag, "HELD");

    tactic->SuccessConsequences = {"0", "1", "2", "3"};
    tactic->bSucceeded = true;
    tactic->m_bLostPeople = true;
    tactic->m_bDestroyedBuilding = true;
    tactic->ChooseConsequenceTag();
    EXPECT_EQ(tactic->m_consequenceTag, "3");
}

TEST_F(AttackInsurgents, TheAIAimsAtTheBestScoredFeature)
{
    AIController* ai = TaskAI(colonel, tactic);
    // 20 + 5 - 0 = 25, with the region's 0 support - 5 = 20.
    EXPECT_EQ(tactic->TargetScore(camp, colonel), 20);
    Character* fighter = AddCharacter("Fighter", movement);
    fighter->Category = 14;
    fighter->MemberOf = rebels;
    EXPECT_EQ(tactic->TargetScore(camp, colonel), 22);
    NationalInteractiveMapFeature* town = AddFeature("Town", "Plains");
    town->Category = 5;  // a city category
    town->PresentGroups = {rebels};
    tactic->TargetBuilding = nullptr;
    {
        crt::ScriptedRand draws({0});
        EXPECT_EQ(tactic->ChooseAITarget(), 1);
    }
    EXPECT_EQ(tactic->TargetBuilding, camp);
    // The town still holds the same rebels, yet no target is found. Its category keeps it out
    // altogether, so the camp had not won merely by a better score.
    camp->PresentGroups.clear();
    EXPECT_EQ(tactic->ChooseAITarget(), 0);
    EXPECT_EQ(ai->currentTactic, nullptr);
}

}  // namespace
