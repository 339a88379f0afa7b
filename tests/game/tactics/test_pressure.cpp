// Movement restriction, overloaded facilities, wasted money and hunger
// strikes: their days, outcomes and the regime AI's choices, with scripted draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AIController.h"
#include "Building.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "SupportSet.h"
#include "TacticWorld.h"
#include "TacticsPressure.h"
#include "platform/crt/CrtRand.h"

using tactic_world::World;

namespace {

using tactic_world::Legitimacy;

// ---------------------------------------------------------------- Restrict Movement

class RestrictMovement : public World {
public:
    // The cop's group gets category 14, which a later test contrasts with category 11, the one
    // that has to be present at the place. The tactic's my_Group is not set here; the difficulty
    // test does that itself.
    void SetUp() override
    {
        World::SetUp();
        cop = AddCharacter("Cop", regime);
        police = AddGroup("Guards", regime);
        police->Category = 14;
        cop->MemberOf = police;
        place = AddNeighborhood("Old Town");
        tactic = Attach(cop, new Tactic_Restrict_Movement());
        tactic->TargetNeighborhood = place;
    }

    Character* cop = nullptr;
    Group* police = nullptr;
    Neighborhood* place = nullptr;
    Tactic_Restrict_Movement* tactic = nullptr;
};

TEST_F(RestrictMovement, OptionSetsModifierAndEnthusiasmCost)
{
    struct Case {
        int32_t option, modifier, enthusiasmAfter;
    };
    // The harsher the option, the lower the modifier and the higher the price: options 0, 1 and 2
    // give 10, 5 and 0 and cost the police 1, 2 and 3 enthusiasm.
    for (const Case& c : {Case{0, 10, 9}, Case{1, 5, 8}, Case{2, 0, 7}}) {
        SCOPED_TRACE(c.option);
        // Restored for every case, since each day has already taken its cost from the same group.
        police->Enthusiasm = 10;
        tactic->SelectedOption = c.option;
        {
            // The inner block ends this script before the next one is created, so no two scripts
            // are active at once.
            crt::ScriptedRand draws({19});  // a 20
            tactic->DailyExecute();
        }
        EXPECT_TRUE(place->IsMovementRestricted());
        EXPECT_EQ(place->GetMovementRestrictionModifier(), c.modifier);
        EXPECT_EQ(place->GetRestrictedBy(), police);
        EXPECT_EQ(police->Enthusiasm, c.enthusiasmAfter);
    }
    // A failed day lifts the restriction; the cost is paid all the same.
    crt::ScriptedRand draws({0});
    tactic->DailyExecute();
    EXPECT_FALSE(place->IsMovementRestricted());
    EXPECT_EQ(place->GetRestrictedBy(), nullptr);
    // Option 2 is still selected from the last case, so the failed day takes 7 - 3 = 4.
    EXPECT_EQ(police->Enthusiasm, 4);
    // Three successful days and one failed day all count.
    EXPECT_EQ(tactic->dayCount, 4);
}

TEST_F(RestrictMovement, WeeklySupportLossOnlyAboveTheFloor)
{
    SetStatusQuoPolicy(17, 7);  // floor 10 - 7 = 3
    struct Case {
        float support;
        std::vector<int32_t> targetsAfterDays7_14_21;
    };
    // The test reads the present value, the loss lowers the target: without
    // a drift between weeks the loss repeats.
    for (const Case& c : {Case{5.0f, {4, 3, 2}}, Case{3.0f, {3, 3, 3}}}) {
        SCOPED_TRACE(c.support);
        // The neighbourhood's own sets are freed and replaced by a single one, so that index 0
        // below is certain to be the regime's.
        for (SupportSet* s : place->SupportSets)
            delete s;
        place->SupportSets.clear();
        place->SupportSets.push_back(Legitimacy("Regime", c.support));
        // The same tactic serves both cases, and the weekly loss depends on this count, so it
        // starts again from 0.
        tactic->dayCount = 0;
        crt::ScriptedRand draws({0});  // every roll fails
        for (int week = 0; week < 3; ++week) {
            for (int day = 0; day < 6; ++day)
                tactic->DailyExecute();
            const int32_t before = place->SupportSets[0]->GetTargetSupport(1);
            // Checks that the first six days of a week changed nothing: the value is still the
            // starting support or what the week before left behind.
            EXPECT_EQ(before, week == 0 ? static_cast<int32_t>(c.support) : c.targetsAfterDays7_14_21[week - 1]);
            // The seventh day is run separately because it is the one that may take the weekly
            // point.
            tactic->DailyExecute();
            EXPECT_EQ(place->SupportSets[0]->GetTargetSupport(1), c.targetsAfterDays7_14_21[week]);
        }
    }
}

TEST_F(RestrictMovement, TargetsAndSources)
{
    Region* north = AddRegion("North");
    SetStatusQuoPolicy(9, 6);
    EXPECT_TRUE(tactic->IsValidTarget(north, cop));
    EXPECT_TRUE(tactic->IsValidTarget(place, cop));
    // One step from 6 to 7 closes the region and leaves the neighbourhood valid.
    SetStatusQuoPolicy(9, 7);
    EXPECT_FALSE(tactic->IsValidTarget(north, cop));
    EXPECT_TRUE(tactic->IsValidTarget(place, cop));  // no such test for a neighbourhood

    // A movement character working there keeps the regime out.
    Character* activist = AddCharacter("Activist", movement);
    activist->CurrentTactic = new Tactic();  // the character frees it
    // The work of the other side is recognised by the target of the activist's current tactic. The
    // same place was valid for the cop until this line.
    activist->CurrentTactic->TargetNeighborhood = place;
    EXPECT_FALSE(tactic->IsValidTarget(place, cop));

    // Police (11) and military police (15) only where present; no group, no use.
    Neighborhood* quiet = AddNeighborhood("Quiet");
    // Changing the category is what brings the presence rule into force; the guards are not in the
    // quiet quarter.
    police->Category = 11;
    EXPECT_FALSE(tactic->IsValidTarget(quiet, cop));
    Character* clerk = AddCharacter("Clerk", regime);
    EXPECT_FALSE(tactic->IsValidTarget(quiet, clerk));
    EXPECT_FALSE(tactic->IsValidTarget(nullptr, cop));

    EXPECT_TRUE(tactic->IsValidSource(cop));
    // The cop was a valid source until the group's category changed, so the right comes from the
    // group. The clerk fails for having no group at all.
    police->Category = 3;
    EXPECT_FALSE(tactic->IsValidSource(cop));
    EXPECT_FALSE(tactic->IsValidSource(clerk));
    EXPECT_FALSE(tactic->IsValidSource(nullptr));
}

TEST_F(RestrictMovement, DifficultyWithAndWithoutGroup)
{
    // The group has to be set by hand, because the fixture leaves it empty and the terms for
    // enthusiasm and training are read from it.
    tactic->my_Group = police;
    police->Enthusiasm = 6;
    police->TrainingRegSecurity = 2;
    police->TrainingOppSupport = 1;
    cop->Skills = {"Intelligence", "Interrogation"};
    // 15 - 6 - 2 = 7; 5 - 0 + 7 = 12; - 4 = 8; + 5 - 1 = 12; + 0.5 x 3 = 13.5 -> 13
    tactic->dayCount = 3;
    EXPECT_EQ(tactic->GetDifficulty(), 13);
    // Without a group its terms are left out.
    tactic->my_Group = nullptr;
    // The two skills still take off 4 and the three days add 1.5, so 12.5 is cut to 12.
    EXPECT_EQ(tactic->GetDifficulty(), 15 - 4 + 1);
}

TEST_F(RestrictMovement, AIOptionAndConsequence)
{
    crt::ScriptedRand draws({5});
    // Three options are numbered 0 to 2, and a draw of 5 leaves 5 % 3 = 2.
    tactic->ChooseAIOption();
    EXPECT_EQ(tactic->SelectedOption, 2);

    tactic->SuccessConsequences = {"FIRST", "SECOND"};
    tactic->m_consequenceTag = "old";
    tactic->ChooseConsequenceTag();
    EXPECT_EQ(tactic->m_consequenceTag, "old");  // only on success
    tactic->bSucceeded = true;
    tactic->ChooseConsequenceTag();
    EXPECT_EQ(tactic->m_consequenceTag, "FIRST");
    // With the flag set, success takes the second entry and not the first.
    tactic->bFreeArrest = true;
    tactic->ChooseConsequenceTag();
    EXPECT_EQ(tactic->m_consequenceTag, "SECOND");
    // A short list keeps the tag.
    tactic->SuccessConsequences = {"ONLY"};
    tactic->ChooseConsequenceTag();
    EXPECT_EQ(tactic->m_consequenceTag, "SECOND");

    int32_t broadcast = 0;
    bool urgent = false;
    EXPECT_TRUE(tactic->GetHeadlineInfo(broadcast, urgent));
    EXPECT_EQ(broadcast, 1);
    EXPECT_TRUE(urgent);
}

TEST_F(RestrictMovement, AITargetWeighsKnownPlans)
{
    game->CreateRegimeAI();
    AIController* ai = game->RegimeAI;
    ai->taskedCharacter = cop;
    // Set through the AI so that the last check can see the plan being dropped.
    ai->SetCurrentTactic(tactic);
    Neighborhood* market = AddNeighborhood("Market");
    // A movement plan in the market, known: the movement's security is 0.
    movement->CommSecurity = 0;
    Character* activist = AddCharacter("Activist", movement);
    auto* plan = new Tactic();
    // The manpower drives the weight: a known plan of 4 adds 2 x 4 to the market's base of 1.
    plan->Allocated_Manpower = 4;
    plan->Visibility = 2;
    plan->TargetNeighborhood = market;
    activist->TacticQueue.push_back(plan);  // the character frees it

    // Old Town weight 1, Market 1 + 2 x 4 = 9: draws of the knowledge test
    // (any value is > -1... the threshold 10 x (10 - 0) = 100 is never passed,
    // so plans are known only through infiltration).
    police->Category = 14;
    activist->MemberOf = AddGroup("Cell", movement);
    // This is what makes the plan known to the regime. Without it the market would weigh 1 like
    // Old Town, and the knowledge draws of 0 could not reveal the plan.
    activist->MemberOf->SetInfiltratedBy("Regime", true);
    {
        // Old Town: knowledge draw; Market: knowledge draw; pick 1 of 10 -> Market.
        crt::ScriptedRand draws({0, 0, 1});
        EXPECT_EQ(tactic->ChooseAITarget(), 1);
    }
    EXPECT_EQ(tactic->TargetNeighborhood, market);

    // No valid place at all: the AI gives the tactic up.
    police->Category = 11;
    tactic->TargetNeighborhood = nullptr;
    crt::ScriptedRand draws({0});
    EXPECT_EQ(tactic->ChooseAITarget(), 0);
    EXPECT_EQ(ai->currentTactic, nullptr);
}

// ---------------------------------------------------------------- Waste Money

class WasteMoney : public World {
public:
    // The official is not made the regime's leader here, which a later check on valid sources
    // relies on.
    void SetUp() override
    {
        World::SetUp();
        official = AddCharacter("Official", regime);
        tactic = Attach(official, new Tactic_Waste_Money());
    }
    Character* official = nullptr;
    Tactic_Waste_Money* tactic = nullptr;
};

TEST_F(WasteMoney, CostFollowsCivicDuty)
{
    struct Case {
        int32_t civicDuty, money, wasted;
    };
    // 0.01 x 5 x 12 x 100 is 60.00000000000001 in double: the ceiling gives 61.
    for (const Case& c : {Case{12, 100, 0}, Case{0, 100, 61}, Case{0, 10, 7}, Case{0, 50, 31}}) {
        SCOPED_TRACE(c.money);
        official->CivicDuty = c.civicDuty;
        regime->Resources_Money = c.money;
        tactic->PayCosts();
        EXPECT_EQ(tactic->Allocated_Money, c.wasted);
        EXPECT_EQ(regime->Resources_Money, c.money - c.wasted);
    }
}

TEST_F(WasteMoney, EndsOnFirstDayAndMayRewardTheOfficial)
{
    // No draw is scripted, since success does not depend on a roll. The day itself cuts the
    // remaining 5 days to 0.
    tactic->DaysLeft = 5;
    tactic->DailyExecute();
    EXPECT_TRUE(tactic->bSucceeded);
    EXPECT_EQ(tactic->DaysLeft, 0);

    official->Enthusiasm = 5;
    // The amount wasted is also the chance of the reward: a draw below 30 adds 1 enthusiasm, so 30
    // misses and 29 hits.
    tactic->Allocated_Money = 30;
    {
        crt::ScriptedRand draws({30});
        tactic->OnFinish();
    }
    EXPECT_EQ(official->Enthusiasm, 5);
    {
        crt::ScriptedRand draws({29});
        tactic->OnFinish();
    }
    EXPECT_EQ(official->Enthusiasm, 6);
}

TEST_F(WasteMoney, ConsequenceByLeaderStyle)
{
    // The list holds two blocks of four. The leader's style picks the block and a draw picks the
    // entry within it, the second block starting at index 4.
    tactic->SuccessConsequences = {"K0", "K1", "K2", "K3", "B0", "B1", "B2", "B3"};
    tactic->m_consequenceTag = "kept";
    tactic->ChooseConsequenceTag();  // no leader: kept
    EXPECT_EQ(tactic->m_consequenceTag, "kept");
    Character* leader = AddCharacter("Leader", regime);
    regime->Leader = leader;
    struct Case {
        int32_t style;
        std::vector<int> draws;
        std::string tag;
    };
    // Style 3 reads the first block and style 2 the second, each with one draw. Style 0 needs two:
    // the first settles the block and the second the entry, where 13 % 4 = 1 gives B1.
    for (const Case& c : {Case{3, {2}, "K2"}, Case{2, {2}, "B2"}, Case{0, {2, 13}, "B1"}}) {
        SCOPED_TRACE(c.style);
        leader->LeadershipStyleIndex = c.style;
        crt::ScriptedRand draws(c.draws);
        tactic->ChooseConsequenceTag();
        EXPECT_EQ(tactic->m_consequenceTag, c.tag);
    }
    // A short list keeps the tag.
    tactic->SuccessConsequences = {"K0"};
    // Style 2 with a draw of 3 asks for index 4 + 3 = 7, which the one-entry list does not have.
    // The tag from the last case stays.
    leader->LeadershipStyleIndex = 2;
    crt::ScriptedRand draws({3});
    tactic->ChooseConsequenceTag();
    EXPECT_EQ(tactic->m_consequenceTag, "B1");
}

TEST_F(WasteMoney, DesirabilityHalvesBeforeDaySixty)
{
    game->CreateRegimeAI();
    AIController* ai = game->RegimeAI;
    ai->taskedCharacter = official;
    ai->FocusLevel = 4;
    SetStatusQuoPolicy(12, 3);
    regime->PolicyPreferences[12] = 4;
    official->LeadershipStyleIndex = 3;
    official->CivicDuty = 5;
    // (20 - 3 - 4 + 20 - 5) x (4 - 2) = 56
    game->DayCount = 60;
    EXPECT_EQ(tactic->GetAIDesirability(), 56);
    game->DayCount = 59;
    EXPECT_EQ(tactic->GetAIDesirability(), 28);

    // The official's skills and standing are the same in both checks; being the regime's leader is
    // what makes the source valid.
    EXPECT_FALSE(tactic->IsValidSource(official));
    regime->Leader = official;
    EXPECT_TRUE(tactic->IsValidSource(official));
}

// ---------------------------------------------------------------- Overload Facilities

class OverloadFacilities : public World {
public:
    // The tactic gets its group directly because the organizer only leads the crowd and is not a
    // member of it.
    void SetUp() override
    {
        World::SetUp();
        organizer = AddCharacter("Organizer", movement);
        crowd = AddLedGroup(*organizer);
        // Only led, not a member: the building takes no violent damage (no draws).
        organizer->MemberOf = nullptr;
        office = AddBuilding("Office");
        tactic = Attach(organizer, new Tactic_Overload_Facilities());
        tactic->TargetBuilding = office;
        tactic->my_Group = crowd;
        tactic->DaysLeft = 5;
    }
    Character* organizer = nullptr;
    Group* crowd = nullptr;
    Building* office = nullptr;
    Tactic_Overload_Facilities* tactic = nullptr;
};

TEST_F(OverloadFacilities, EachDayAddsOneToTheDifficulty)
{
    crowd->Enthusiasm = 10;
    const int32_t first = tactic->GetDifficulty();
    // Enthusiasm at 10 cancels the added 10 and leaves the base of 25, which makes the later
    // differences easy to read.
    EXPECT_EQ(first, 25);  // 25 + 10 - 10 - 0
    tactic->dayCount = 3;
    EXPECT_EQ(tactic->GetDifficulty(), first + 3);
    organizer->Skills = {"Organization", "Public Speaking"};
    tactic->PrepBonus = 1;
    // The two skills and the one preparation point together take off 6; the three days stay in the
    // sum.
    EXPECT_EQ(tactic->GetDifficulty(), first + 3 - 6);

    // Present regime police add 10; the groups' support averages in.
    Group* guards = AddGroup("Guards", regime);
    guards->Category = 15;
    // The guards count through being present in the building. They belong to the regime and have
    // category 15, and together that adds 10.
    office->PresentGroups.push_back(guards);
    EXPECT_EQ(tactic->GetDifficulty(), first + 3 - 6 + 10);
}

TEST_F(OverloadFacilities, SuccessThenFailureEndsAsSuccess)
{
    crowd->Enthusiasm = 10;
    Character* friendOfCause = AddCharacter("Friend", movement);
    friendOfCause->Enthusiasm = 5;
    {
        crt::ScriptedRand draws({19});  // 20 against 25 - the movement's -3 + difficulty 3 = 25: fails
        tactic->DailyExecute();
    }
    // A failure ends the action at once by setting the days left to 0. Without an earlier
    // successful day the result stays a failure.
    EXPECT_EQ(tactic->DaysLeft, 0);
    EXPECT_FALSE(tactic->bSucceeded);

    // An easier start: success disrupts, then a failure ends it.
    game->DifficultyLevel = 0;
    organizer->Skills = {"Organization", "Public Speaking", "Crisis Management"};
    // The failed run changed both values, so they are put back and the second run starts as a new
    // action.
    tactic->DaysLeft = 5;
    tactic->dayCount = 0;
    {
        crt::ScriptedRand draws({19});
        tactic->DailyExecute();
    }
    EXPECT_TRUE(tactic->bSucceeded);
    EXPECT_TRUE(office->IsDisrupted);
    EXPECT_EQ(office->DisruptingAlliance, movement);
    // A successful day leaves the days left untouched; DailyExecute itself does not count them
    // down.
    EXPECT_EQ(tactic->DaysLeft, 5);
    {
        crt::ScriptedRand draws({0});
        tactic->DailyExecute();
    }
    EXPECT_EQ(tactic->DaysLeft, 0);
    EXPECT_EQ(tactic->dayCount, 2);
    // The success of the first day outlives the failure that ended the action.
    EXPECT_TRUE(tactic->bSucceeded);

    organizer->Enthusiasm = 5;
    crowd->Enthusiasm = 5;
    tactic->OnFinish();
    // The finish lifts the disruption and then rewards the movement: the organizer and the crowd
    // gain 4 each, while the friend who took no part gains 2.
    EXPECT_FALSE(office->IsDisrupted);
    EXPECT_EQ(organizer->Enthusiasm, 9);
    EXPECT_EQ(crowd->Enthusiasm, 9);
    EXPECT_EQ(friendOfCause->Enthusiasm, 7);
}

TEST_F(OverloadFacilities, Ratings)
{
    EXPECT_EQ(tactic->GetSkillFactor(), -1);
    organizer->Skills = {"Organization"};
    EXPECT_EQ(tactic->GetSkillFactor(), 1);
    organizer->Skills = {"Organization", "Public Speaking"};
    EXPECT_EQ(tactic->GetSkillFactor(), 2);
    EXPECT_EQ(tactic->GetTrainingFactor(), -1);
    crowd->TrainingOppDirect = 5;
    // Each of the two trainings at 5 lifts the rating by one step, from -1 to 0 and on to 1.
    // Without a group the rating is a neutral 0.
    EXPECT_EQ(tactic->GetTrainingFactor(), 0);
    crowd->TrainingOppSupport = 5;
    EXPECT_EQ(tactic->GetTrainingFactor(), 1);
    tactic->my_Group = nullptr;
    EXPECT_EQ(tactic->GetTrainingFactor(), 0);
}

// ---------------------------------------------------------------- Hunger Strike

class HungerStrike : public World {
public:
    // The strike is linked as the prisoner's current tactic, as it would be in play. The 100 days
    // left are far more than a test uses, so a 0 means that the strike ended itself.
    void SetUp() override
    {
        World::SetUp();
        prisoner = AddCharacter("Prisoner", movement);
        prisoner->Status = model::kStatusJail;
        prisoner->Will = 5;
        tactic = Attach(prisoner, new Tactic_Hunger_Strike());
        prisoner->CurrentTactic = tactic;
        tactic->DaysLeft = 100;
    }
    // Undoes the link made by hand in SetUp before the fixture is destroyed, since a character
    // frees the tactic it still holds.
    void TearDown() override { prisoner->CurrentTactic = nullptr; }
    Character* prisoner = nullptr;
    Tactic_Hunger_Strike* tactic = nullptr;
};

TEST_F(HungerStrike, FirstEightDaysHoldNoTest)
{
    crt::ScriptedRand draws({0});
    for (int day = 0; day < 8; ++day)
        tactic->DailyExecute();
    // Proves that no roll was made at all, which a run of lucky draws could not show.
    EXPECT_EQ(draws.Used(), 0u);
    EXPECT_EQ(tactic->dayCount, 8);
    EXPECT_EQ(tactic->DaysLeft, 100);
    // Preparation days count nothing.
    tactic->PrepDaysLeft = 2;
    tactic->DailyExecute();
    EXPECT_EQ(tactic->dayCount, 8);
}

TEST_F(HungerStrike, DayEightSurrendersOnLowDraws)
{
    // Death needs a draw below 8 - 10 - 7: never. The success roll then
    // fails on a 1; the surrender draw succeeds below 8 - 5 = 3.
    struct Case {
        int surrenderDraw;
        bool ends;
    };
    // The limit is 3: draws 0 and 2 end the strike, 3 and 99 let it go on. In none of the cases
    // does the prisoner die or succeed.
    for (const Case& c : {Case{0, true}, Case{2, true}, Case{3, false}, Case{99, false}}) {
        SCOPED_TRACE(c.surrenderDraw);
        tactic->dayCount = 8;
        tactic->DaysLeft = 100;
        // The order of the draws matters: death first, then success, then surrender. The first 0
        // is not below 8 - 10 - 7 = -9, and the second makes a roll of 1.
        crt::ScriptedRand draws({0, 0, c.surrenderDraw});
        tactic->DailyExecute();
        EXPECT_EQ(prisoner->Status, model::kStatusJail);
        EXPECT_EQ(tactic->DaysLeft == 0, c.ends);
        EXPECT_FALSE(tactic->bSucceeded);
        EXPECT_EQ(tactic->dayCount, 9);
    }
}

TEST_F(HungerStrike, DayEightyDies)
{
    // By the same sum the death limit is now 80 - 10 - 7 = 63, and the scripted 10 lies below it.
    tactic->dayCount = 80;
    crt::ScriptedRand draws({10});  // below 50: no sympathy
    tactic->DailyExecute();
    EXPECT_EQ(prisoner->Status, model::kStatusDead);
    EXPECT_EQ(prisoner->LocationName, "N/A");
    // The movement keeps the dead prisoner on record, and the place name is cleared along with the
    // change of status.
    EXPECT_EQ(movement->MostRecentlyKilled, prisoner);
    EXPECT_EQ(tactic->DaysLeft, 0);
    EXPECT_EQ(tactic->dayCount, 81);
    EXPECT_FALSE(tactic->bOutcomeVariant);
    EXPECT_EQ(prisoner->CurrentTactic, tactic);  // the strike ends by its own steps
}

TEST_F(HungerStrike, FailureEntriesBySurrenderAndDeath)
{
    // The order of the entries is fixed: surrender first, then death with sympathy, then death
    // without it. A living striker takes the first whatever the sympathy flag says.
    tactic->FailureConsequences = {"SURRENDER", "MARTYR", "FORGOTTEN"};
    struct Case {
        int32_t status;
        bool sympathy;
        std::string tag;
    };
    for (const Case& c : {Case{model::kStatusJail, false, "SURRENDER"}, Case{model::kStatusDead, true, "MARTYR"},
                          Case{model::kStatusDead, false, "FORGOTTEN"}}) {
        prisoner->Status = c.status;
        tactic->bOutcomeVariant = c.sympathy;
        tactic->ChooseConsequenceTag();
        EXPECT_EQ(tactic->m_consequenceTag, c.tag);
    }
    // The prisoner is still dead without sympathy, which asks for the third entry of a list that
    // now has one.
    tactic->FailureConsequences = {"SURRENDER"};
    tactic->ChooseConsequenceTag();  // a short list keeps the tag
    EXPECT_EQ(tactic->m_consequenceTag, "FORGOTTEN");
}

TEST_F(HungerStrike, FailedLivingStrikerLosesSix)
{
    prisoner->Enthusiasm = 10;
    tactic->bSucceeded = false;
    tactic->OnFinish();
    EXPECT_EQ(prisoner->Enthusiasm, 4);
    // The finish is run again with the striker dead, and the loss of 6 is not applied a second
    // time.
    prisoner->Status = model::kStatusDead;
    tactic->OnFinish();
    EXPECT_EQ(prisoner->Enthusiasm, 4);
}

TEST_F(HungerStrike, DifficultyByWeeksAndViolentPast)
{
    // No regime leader: average sensitivities and will (5).
    prisoner->PublicProfile = 1;
    prisoner->GenPopInfluence = 1;
    // 50 - 2 - 5 - 5 + 5 - 1 = 42
    EXPECT_EQ(tactic->GetDifficulty(), 42);
    // Each full week takes off 2: day 13 is still within the second week and gives 42 - 2 = 40,
    // and day 14 completes it and gives 38.
    tactic->dayCount = 13;
    EXPECT_EQ(tactic->GetDifficulty(), 40);
    tactic->dayCount = 14;
    EXPECT_EQ(tactic->GetDifficulty(), 38);
    tactic->dayCount = 0;
    // The count goes back to 0 first, so the base is 42 again and the changes below come from the
    // violent past alone.
    game->DayCount = 500;
    Tactic* past = Finished(prisoner, "Riot", 400);
    past->ViolenceLevel = 2;
    // The past action needs its violence on record to count. Finished 100 days ago it adds 2, and
    // 400 days ago it adds 1.
    past->bTurnedViolent = true;
    EXPECT_EQ(tactic->GetDifficulty(), 44);
    past->DateFinished = 100;
    EXPECT_EQ(tactic->GetDifficulty(), 43);
}

}  // namespace

// ---------------------------------------------------------------- Send Letter

namespace {

// Fixture with a movement writer and a regime reader who is not the leader, since letters to the
// leader are refused. The day is set to 100 so that earlier letters can be dated back.
class SendLetter : public World {
public:
    void SetUp() override
    {
        World::SetUp();
        writer = AddCharacter("Writer", movement);
        reader = AddCharacter("Reader", regime);
        tactic = Attach(writer, new Tactic_Send_Letter());
        tactic->TargetCharacter = reader;
        tactic->TargetPolicy = 4;
        game->DayCount = 100;
    }
    Character* writer = nullptr;
    Character* reader = nullptr;
    Tactic_Send_Letter* tactic = nullptr;
};

TEST_F(SendLetter, SecondLetterWithinThirtyDaysIsHarder)
{
    EXPECT_EQ(tactic->GetDifficulty(), 35);
    struct Case {
        int32_t finished, extra;
    };
    // One past letter is reused for all cases and only its date moves, so the cases cannot add up.
    Tactic* last = Finished(writer, "Send Letter", 0);
    // The surcharge is 30 minus the days since the last letter: finished on day 95 it is 5 days
    // old and adds 25. Day 70 is exactly 30 days back and adds nothing.
    for (const Case& c : {Case{95, 25}, Case{100, 30}, Case{70, 0}, Case{60, 0}}) {
        SCOPED_TRACE(c.finished);
        last->DateFinished = c.finished;
        // The date was changed directly on the finished tactic, so the use records are reset
        // before the difficulty reads them again.
        Tactic::ResetUseRecords(game.get());
        EXPECT_EQ(tactic->GetDifficulty(), 35 + c.extra);
    }
}

TEST_F(SendLetter, SharedViewTurnsTheReaderAgainstTheRegime)
{
    // Movement and reader both stand at 8 on the letter's policy. This agreement sets bPolicySame
    // and selects the second consequence.
    movement->PolicyPreferences[4] = 8;
    reader->PolicyPreferences[4] = 8;
    reader->Enthusiasm = 5;
    writer->PublicProfile = 10;
    tactic->SuccessConsequences = {"MOVED", "CONFIRMED"};
    // The message takes off 20, so 35 - 20 = 15, and the scripted 19 makes a roll of 20 that
    // passes.
    movement->MessageEffectiveness = 20;  // difficulty 15
    {
        crt::ScriptedRand draws({19});
        tactic->DailyExecute();
    }
    EXPECT_TRUE(tactic->bSucceeded);
    EXPECT_TRUE(tactic->bPolicySame);
    EXPECT_EQ(tactic->Visibility, 2);
    EXPECT_EQ(reader->Enthusiasm, 7);
    // The letter would raise the profile, but it already stands at the upper limit.
    EXPECT_EQ(writer->PublicProfile, 10);  // capped
    tactic->ChooseConsequenceTag();
    EXPECT_EQ(tactic->m_consequenceTag, "CONFIRMED");
}

TEST_F(SendLetter, FailedLetterStillRaisesTheProfile)
{
    writer->PublicProfile = 3;
    writer->Enthusiasm = 5;
    {
        // A draw of 0 is a roll of 1, far below the difficulty of 35.
        crt::ScriptedRand draws({0});
        tactic->DailyExecute();
    }
    EXPECT_FALSE(tactic->bSucceeded);
    // A failed day leaves the profile alone. The point is added in OnFinish, together with the
    // loss of 2 enthusiasm, so the order of the two calls matters.
    EXPECT_EQ(writer->PublicProfile, 3);
    tactic->OnFinish();
    EXPECT_EQ(writer->PublicProfile, 4);
    EXPECT_EQ(writer->Enthusiasm, 3);
}

TEST_F(SendLetter, Targets)
{
    EXPECT_TRUE(tactic->IsValidTarget(reader, writer));
    EXPECT_FALSE(tactic->IsValidTarget(AddCharacter("Comrade", movement), writer));
    // The reader was valid until being made leader. The post is cleared again below so that the
    // next refusal comes from the status alone.
    regime->Leader = reader;
    EXPECT_FALSE(tactic->IsValidTarget(reader, writer));
    regime->Leader = nullptr;
    reader->Status = model::kStatusDead;
    EXPECT_FALSE(tactic->IsValidTarget(reader, writer));
    EXPECT_FALSE(tactic->IsValidTarget(nullptr, writer));
}

}  // namespace

// ---------------------------------------------------------------- Mass Release

namespace {

// Fixture with a mass-arrested crowd and two jailed movement characters, one in the crowd and one
// in another group. The second shows that a release reaches only members of the target group.
class MassRelease : public World {
public:
    void SetUp() override
    {
        World::SetUp();
        judge = AddCharacter("Judge", regime);
        judge->Category = 6;
        crowd = AddGroup("Crowd", movement);
        crowd->IsMassArrested = true;
        crowd->NumPeopleArrested = 4;
        tactic = Attach(judge, new Tactic_Mass_Release());
        tactic->TargetGroup = crowd;
        member = AddCharacter("Member", movement);
        member->MemberOf = crowd;
        member->Status = model::kStatusJail;
        other = AddCharacter("Other", movement);
        other->MemberOf = AddGroup("Elsewhere", movement);
        other->Status = model::kStatusJail;
    }
    Character* judge = nullptr;
    Group* crowd = nullptr;
    Character* member = nullptr;
    Character* other = nullptr;
    Tactic_Mass_Release* tactic = nullptr;
};

TEST_F(MassRelease, SympathyLeavesTheReleasedSideOut)
{
    judge->Enthusiasm = 8;
    member->Enthusiasm = 8;
    const int32_t manpower = crowd->Resources_Manpower;
    tactic->SuccessConsequences = {"SCORNED", "PRAISED"};
    {
        // The limit is 50: this draw brings sympathy and 49 in the second run does not.
        crt::ScriptedRand draws({50});  // sympathy
        tactic->OnFinish();
    }
    // The flag is false when there is sympathy, the reverse of the hunger strike, where true
    // stands for it. False selects the second entry and true the first.
    EXPECT_FALSE(tactic->bOutcomeVariant);
    // Sympathy costs the regime's judge 3 points, 8 to 5. The second run brings none, and the 5
    // stays.
    EXPECT_EQ(judge->Enthusiasm, 5);
    EXPECT_EQ(member->Status, model::kStatusFree);
    EXPECT_EQ(member->Enthusiasm, 8);  // the released side is left out
    EXPECT_EQ(other->Status, model::kStatusJail);
    // The 4 people arrested return to the crowd's manpower, after which the count and the mass
    // arrest flag are cleared.
    EXPECT_EQ(crowd->Resources_Manpower, manpower + 4);
    EXPECT_EQ(crowd->NumPeopleArrested, 0);
    EXPECT_FALSE(crowd->IsMassArrested);
    tactic->ChooseConsequenceTag();
    EXPECT_EQ(tactic->m_consequenceTag, "PRAISED");

    // No sympathy: only legitimacy falls.
    crowd->IsMassArrested = true;
    {
        crt::ScriptedRand draws({49});
        tactic->OnFinish();
    }
    EXPECT_TRUE(tactic->bOutcomeVariant);
    EXPECT_EQ(judge->Enthusiasm, 5);
    tactic->ChooseConsequenceTag();
    EXPECT_EQ(tactic->m_consequenceTag, "SCORNED");
}

TEST_F(MassRelease, SourcesTargetsAndDesirability)
{
    EXPECT_TRUE(tactic->IsValidSource(judge));
    Character* clerk = AddCharacter("Clerk", regime);
    EXPECT_FALSE(tactic->IsValidSource(clerk));
    // The clerk lacks the judge's category, so being the regime's leader is a second way to
    // qualify.
    regime->Leader = clerk;
    EXPECT_TRUE(tactic->IsValidSource(clerk));
    // The target test goes by the mass arrest flag and not by the number held, so a crowd with
    // nobody counted is still valid.
    crowd->NumPeopleArrested = 0;
    EXPECT_TRUE(tactic->IsValidTarget(crowd, judge));
    EXPECT_FALSE(tactic->IsValidTarget(other->MemberOf, judge));

    game->CreateRegimeAI();
    game->RegimeAI->FocusLevel = 3;
    game->RegimeAI->appeaseOrRepress = 4;
    // Appeasement 4 times focus level 3 gives 12. Once no group is under mass arrest there is
    // nobody to release and the result is 0.
    EXPECT_EQ(tactic->GetAIDesirability(), 12);
    crowd->IsMassArrested = false;
    EXPECT_EQ(tactic->GetAIDesirability(), 0);
}

}  // namespace

// ---------------------------------------------------------------- Destroy Property

namespace {

// Fixture with a regime thug, his squad and a building of significance 3. The squad is also
// entered in the regime's member groups by hand, in addition to the thug's own link to it.
class DestroyProperty : public World {
public:
    void SetUp() override
    {
        World::SetUp();
        thug = AddCharacter("Thug", regime);
        thug->Category = 11;
        squad = AddGroup("Squad", regime);
        squad->Category = 14;
        thug->MemberOf = squad;
        regime->MemberGroups.push_back(squad);
        depot = AddBuilding("Depot");
        depot->EconomicSig = 3;
        tactic = Attach(thug, new Tactic_Destroy_Property());
        tactic->TargetBuilding = depot;
        tactic->DaysLeft = 3;
    }
    Character* thug = nullptr;
    Group* squad = nullptr;
    Building* depot = nullptr;
    Tactic_Destroy_Property* tactic = nullptr;
};

TEST_F(DestroyProperty, NobodyMayUseItWhileEitherPolicyIsHigh)
{
    struct Case {
        int32_t policy18, policy3;
        bool allowed;
    };
    // Each policy is allowed up to 3 on its own account: a 4 in one bars the tactic even when the
    // other is 0.
    for (const Case& c : {Case{3, 3, true}, Case{4, 0, false}, Case{0, 4, false}}) {
        SetStatusQuoPolicy(18, c.policy18);
        SetStatusQuoPolicy(3, c.policy3);
        EXPECT_EQ(tactic->IsValidSource(thug), c.allowed);
    }
    // Both policies are set to 0 so that the refusals below come from the source, first its side
    // and then its status.
    SetStatusQuoPolicy(18, 0);
    SetStatusQuoPolicy(3, 0);
    EXPECT_FALSE(tactic->IsValidSource(AddCharacter("Activist", movement)));
    thug->Status = model::kStatusJail;
    EXPECT_FALSE(tactic->IsValidSource(thug));
}

TEST_F(DestroyProperty, FirstSuccessfulDayDestroysAndEnds)
{
    // Unwillingness 3 is low enough to be cheered by the destruction. The gentle character differs
    // only in having 4 and stays at 2.
    squad->ViolenceUnwillingness = 3;
    squad->Enthusiasm = 2;
    thug->ViolenceUnwillingness = 3;
    thug->Enthusiasm = 2;
    Character* gentle = AddCharacter("Gentle", regime);
    gentle->ViolenceUnwillingness = 4;
    gentle->Enthusiasm = 2;
    {
        crt::ScriptedRand draws({0});  // a 1 fails
        tactic->DailyExecute();
    }
    EXPECT_FALSE(depot->IsDestroyed);
    // A failed day costs nothing here: the building stands and the days left are unchanged, so the
    // next day can try again.
    EXPECT_EQ(tactic->DaysLeft, 3);
    {
        crt::ScriptedRand draws({19});  // 15 - 10 + 3 = 8 (+0 for the regime): a 20 succeeds
        tactic->DailyExecute();
    }
    EXPECT_TRUE(depot->IsDestroyed);
    EXPECT_TRUE(tactic->bSucceeded);
    EXPECT_EQ(tactic->Visibility, 2);
    EXPECT_EQ(tactic->DaysLeft, 0);
    // The enthusiasm gained equals the building's significance. If that is still 3, the squad and
    // the thug go from 2 to 5, with 10 as the limit.
    const int32_t gain = depot->EconomicSig;
    EXPECT_EQ(squad->Enthusiasm, std::min(2 + gain, 10));
    EXPECT_EQ(thug->Enthusiasm, std::min(2 + gain, 10));
    EXPECT_EQ(gentle->Enthusiasm, 2);
    EXPECT_FALSE(tactic->IsValidTarget(depot, thug));  // never again
}

TEST_F(DestroyProperty, AITargetsOnlyWhereNoUnalignedOrRegimeGroupIsPresent)
{
    game->CreateRegimeAI();
    AIController* ai = game->RegimeAI;
    ai->taskedCharacter = thug;
    ai->SetCurrentTactic(tactic);
    Group* cell = AddGroup("Cell", movement);
    Group* locals = AddGroup("Locals");
    Building* office = AddBuilding("Office");
    office->EconomicSig = 2;
    // The office is ruled out by the locals, who belong to no alliance, even though the movement's
    // cell is there too. The depot holds the cell alone and is the one place left.
    office->PresentGroups = {cell, locals};
    depot->PresentGroups = {cell};
    {
        crt::ScriptedRand draws({0});
        EXPECT_EQ(tactic->ChooseAITarget(), 1);
    }
    EXPECT_EQ(tactic->TargetBuilding, depot);
    EXPECT_GT(tactic->GetAIDesirability(), 0);

    // Adding the same locals to the depot removes the last target, so the desirability falls to 0
    // and the AI drops the plan.
    depot->PresentGroups = {cell, locals};
    EXPECT_EQ(tactic->GetAIDesirability(), 0);
    crt::ScriptedRand draws({0});
    EXPECT_EQ(tactic->ChooseAITarget(), 0);
    EXPECT_EQ(ai->currentTactic, nullptr);
}

}  // namespace

// ---------------------------------------------------------------- Lockout

namespace {

// Fixture in which owners of the regime and workers of the movement are present in the same mill.
// Both are needed: without the workers the AI sees no use in a lockout.
class Lockout : public World {
public:
    void SetUp() override
    {
        World::SetUp();
        owner = AddCharacter("Owner", regime);
        owners = AddGroup("Owners", regime);
        owners->Category = 4;
        owner->MemberOf = owners;
        workers = AddGroup("Workers", movement);
        workers->EconWellBeing = 5;
        mill = AddBuilding("Mill");
        mill->EconomicSig = 3;
        mill->PresentGroups = {owners, workers};
        tactic = Attach(owner, new Tactic_Lockout());
        tactic->my_Group = owners;
    }
    Character* owner = nullptr;
    Group* owners = nullptr;
    Group* workers = nullptr;
    Building* mill = nullptr;
    Tactic_Lockout* tactic = nullptr;
};

TEST_F(Lockout, CostScalesWithSignificanceAndDays)
{
    // The days must be set before the building, because SetTargetBuilding works out the cost from
    // both: significance 3 x 5 days = 15 of money and of manpower.
    tactic->DaysLeft = 5;
    tactic->SetTargetBuilding(mill);
    EXPECT_EQ(tactic->Cost_Money, 15);
    EXPECT_EQ(tactic->Allocated_Manpower, 15);
    regime->Resources_Money = 20;
    regime->Resources_Manpower = 20;
    tactic->PayCosts();
    EXPECT_EQ(regime->Resources_Money, 5);
    EXPECT_EQ(regime->Resources_Manpower, 5);
}

TEST_F(Lockout, FirstDisruptionOnDaySevenAndCollapseOnFailure)
{
    tactic->TargetBuilding = mill;
    tactic->DaysLeft = 20;
    game->DifficultyLevel = 100;  // a regime roll: every roll holds
    {
        crt::ScriptedRand draws({0});
        // Seven days pass without disruption although every roll holds. The first one comes in the
        // eighth call, when the day count stands at 7.
        for (int day = 0; day < 7; ++day)
            tactic->DailyExecute();
        EXPECT_FALSE(mill->IsDisrupted);
        EXPECT_EQ(tactic->dayCount, 7);
        tactic->DailyExecute();  // the eighth day run
    }
    EXPECT_TRUE(mill->IsDisrupted);
    EXPECT_TRUE(tactic->bBuildingDisrupted);
    EXPECT_TRUE(workers->bLockedOut);
    // The lockout marks every group checked in the building, including the owners who ordered it.
    EXPECT_TRUE(owners->bLockedOut);

    // The level is now so low that even a roll of 20 fails, which forces the collapse.
    game->DifficultyLevel = -100;  // now it collapses
    {
        crt::ScriptedRand draws({19});
        tactic->DailyExecute();
    }
    EXPECT_EQ(tactic->DaysLeft, 0);
    // Unlike the overloaded facility, a lockout that collapses counts as a failure even though it
    // disrupted the building before.
    EXPECT_FALSE(tactic->bSucceeded);

    owners->Enthusiasm = 5;
    workers->Enthusiasm = 5;
    tactic->OnFinish();
    // A failed lockout costs the owners 2 points and gives the workers 2. The finish also lifts
    // the lockout and the disruption.
    EXPECT_EQ(owners->Enthusiasm, 3);
    EXPECT_EQ(workers->Enthusiasm, 7);
    EXPECT_FALSE(workers->bLockedOut);
    EXPECT_FALSE(mill->IsDisrupted);
}

TEST_F(Lockout, DifficultyGrowsAfterFourWeeks)
{
    tactic->TargetBuilding = mill;
    const int32_t base = tactic->GetDifficulty();
    tactic->dayCount = 27;
    EXPECT_EQ(tactic->GetDifficulty(), base + 1);
    // Day 27 was 1 above the start, and the second point arrives exactly with day 28.
    tactic->dayCount = 28;
    EXPECT_EQ(tactic->GetDifficulty(), base + 2);
}

TEST_F(Lockout, AIStaysAwayWhileARegimeLockoutIsPlanned)
{
    game->CreateRegimeAI();
    AIController* ai = game->RegimeAI;
    ai->taskedCharacter = owner;
    owners->Enthusiasm = 10;
    owners->TrainingOppSupport = 3;
    // A = 9 - 0 + 10 - 5 = 14; B = 0 - 5 + 14 = 9; no public: E = 9; x 10 / 10
    EXPECT_EQ(tactic->GetAIDesirability(), 9);
    Character* other = AddCharacter("Other", regime);
    auto* planned = new Tactic_Lockout();
    // The lockout is merely queued by another regime character and not yet running, and that is
    // enough to bring the desirability to 0.
    other->TacticQueue.push_back(planned);  // the character frees it
    EXPECT_EQ(tactic->GetAIDesirability(), 0);
    // The queue is emptied before the delete, or the character would free the same tactic again.
    other->TacticQueue.clear();
    delete planned;
    mill->PresentGroups = {owners};
    EXPECT_EQ(tactic->GetAIDesirability(), 0);
}

}  // namespace

// ---------------------------------------------------------------- House Arrest

namespace {

// Fixture with a police officer and a well-known movement speaker. The police are not yet placed
// where the speaker is, so a test that needs a valid target has to arrange that first.
class HouseArrest : public World {
public:
    void SetUp() override
    {
        World::SetUp();
        officer = AddCharacter("Officer", regime);
        police = AddGroup("Police", regime);
        police->Category = 15;
        officer->MemberOf = police;
        speaker = AddCharacter("Speaker", movement);
        speaker->PublicProfile = 7;
        speaker->LocationName = "Square";
        tactic = Attach(officer, new Tactic_House_Arrest());
        tactic->TargetCharacter = speaker;
    }
    Character* officer = nullptr;
    Group* police = nullptr;
    Character* speaker = nullptr;
    Tactic_House_Arrest* tactic = nullptr;
};

TEST_F(HouseArrest, ProfileSevenPassesOnlyWhilePrivacyIsAtMostSix)
{
    // The police are present where the speaker is.
    AddNeighborhood("Square");
    police->PlaceNames = {"default"};  // the square's city
    // Marks the list as already collected, so that the hand-written place is used as it stands.
    police->PlaceNamesCollected = true;
    Character* cop = officer;
    struct Case {
        int32_t privacy;
        bool valid;
    };
    for (const Case& c : {Case{5, true}, Case{6, true}, Case{7, false}}) {
        SCOPED_TRACE(c.privacy);
        SetStatusQuoPolicy(17, c.privacy);
        EXPECT_EQ(tactic->IsValidTarget(speaker, cop), c.valid);
    }
    SetStatusQuoPolicy(17, 6);
    // A shield that lasts until tomorrow protects the speaker. It is cleared again below, so that
    // the last refusal is due to the existing house arrest.
    speaker->ArrestShieldDate = game->DayCount + 1;
    EXPECT_FALSE(tactic->IsValidTarget(speaker, cop));
    speaker->ArrestShieldDate = 0;
    speaker->Status = model::kStatusHouseArrest;
    EXPECT_FALSE(tactic->IsValidTarget(speaker, cop));
}

TEST_F(HouseArrest, InfiltrationLowersTheDifficultyByTen)
{
    SetStatusQuoPolicy(17, 4);
    tactic->my_Group = police;
    const int32_t plain = tactic->GetDifficulty();
    // Policy 17 stands at 4 and the rest of the sum is 15, giving 19 in all.
    EXPECT_EQ(plain, 4 + 15 + 5 - 5);
    for (int i = 0; i < 2; ++i) {
        Group* cell = AddGroup("Cell" + std::to_string(i), movement);
        cell->SetInfiltratedBy("Regime", true);
        movement->MemberGroups.push_back(cell);
        // The reduction does not add up: the second infiltrated cell leaves the difficulty at 19 -
        // 10 = 9.
        EXPECT_EQ(tactic->GetDifficulty(), plain - 10);
    }
}

TEST_F(HouseArrest, OutcomeAndNoTarget)
{
    tactic->SuccessConsequences = {"ALIGNED", "LONER"};
    // The speaker belongs to the movement and therefore takes the first entry; the tag is chosen
    // before any success is set.
    tactic->ChooseConsequenceTag();
    EXPECT_EQ(tactic->m_consequenceTag, "ALIGNED");
    speaker->PublicProfile = 1;
    tactic->OnFinish();  // failure
    // Even a failed attempt lowers the speaker's profile by 1, here from 1 to 0.
    EXPECT_EQ(speaker->PublicProfile, 0);
    tactic->bSucceeded = true;
    tactic->OnFinish();
    EXPECT_EQ(speaker->Status, model::kStatusHouseArrest);

    game->CreateRegimeAI();
    AIController* ai = game->RegimeAI;
    ai->taskedCharacter = officer;
    ai->SetCurrentTactic(tactic);
    // The speaker is now under house arrest and no longer a valid target, so the AI finds nothing
    // to want and gives up the plan below.
    EXPECT_EQ(tactic->GetAIDesirability(), 0);
    crt::ScriptedRand draws({0});
    EXPECT_EQ(tactic->ChooseAITarget(), 0);
    EXPECT_EQ(ai->currentTactic, nullptr);
}

}  // namespace
