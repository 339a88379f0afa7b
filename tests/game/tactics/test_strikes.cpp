// The strike and the non-cooperation campaign: who may strike where, costs by
// option, the weekly sweep of the neighbourhood under scripted draws, the
// consequences and failure penalties; the campaign's weekly test, its pillar
// modifiers and the money it drains from the regime.
#include <gtest/gtest.h>

#include "TacticWorld.h"
#include "TacticsStrikes.h"
#include "platform/crt/CrtRand.h"

namespace {

using tactic_world::SetSupport;
using tactic_world::World;

// Replaces the success roll and the regime's response with two fields, so a test sets the outcome
// and the scripted draws are left to the rest of the strike's code.
class ScriptedStrike : public Tactic_Strike {
public:
    bool TestSuccess() override { return pass; }
    void RegimeRespond() override { bRegimeResponds = respond; }
    bool pass = true;
    bool respond = false;
};

// Counts its weekly tests, passing with the margin the test chose.
class ScriptedCampaign : public Tactic_Non_Coop_Campaign {
public:
    // dayCount still holds the days finished before this one when the test runs, hence the + 1:
    // the first execution day is recorded as 1. SuccessMargin is set here because this override
    // takes the place of the code that would work it out, and the place campaign reads it for its
    // drain.
    bool TestSuccess() override
    {
        tested.push_back(dayCount + 1);
        SuccessMargin = margin;
        return pass;
    }
    bool pass = true;
    int32_t margin = 0;
    std::vector<int32_t> tested;  // execution days tested, from 1
};

// The movement's leader, his group at work in the plant, and a shop in the same neighbourhood
// where he has nobody. Both buildings lie in North, so a strike at the plant can reach groups in
// the shop.
class Strikes : public World {
public:
    void SetUp() override
    {
        World::SetUp();
        boss = AddCharacter("Bo", movement);
        workers = AddLedGroup(*boss);
        // 7 is a category whose leader may strike; the source test later switches to 5 to be
        // refused.
        workers->Category = 7;
        AddCity("Capital", "building Plant North\nbuilding Shop North\nneighborhood North\n");
        north = AddNeighborhood("North", "Capital");
        plant = AddBuilding("Plant", north);
        shop = AddBuilding("Shop", north);
        plant->PresentGroups = {workers};
    }

    // Attaches a strike at the plant with its full length still to run. The scripted class is the
    // default; tests of costs and difficulty ask for Tactic_Strike itself.
    template <typename T = ScriptedStrike>
    T* Strike(int32_t option, int32_t days)
    {
        auto* t = Attach(boss, new T());
        t->my_Group = workers;
        t->TargetBuilding = plant;
        t->TotalDays = t->DaysLeft = days;
        t->SelectedOption = option;
        return t;
    }

    Character* boss = nullptr;
    Group* workers = nullptr;
    Neighborhood* north = nullptr;
    Building* plant = nullptr;
    Building* shop = nullptr;
};

// ---------------------------------------------------------------- Strike

TEST_F(Strikes, OnlyTheLeaderOfAPresentWorkingGroupStrikesWhereItWorks)
{
    Tactic_Strike t;
    t.my_GameData = game.get();
    EXPECT_TRUE(t.IsValidSource(boss));
    EXPECT_TRUE(t.IsValidTarget(plant, boss));
    EXPECT_FALSE(t.IsValidTarget(shop, boss));
    Building stray;
    // The stray lists the workers as present, so presence cannot be the reason for the refusal:
    // the building must also belong to the game.
    stray.PresentGroups = {workers};
    EXPECT_FALSE(t.IsValidTarget(&stray, boss));  // not one of the game's buildings

    Character* member = AddCharacter("Mo", movement);
    // Mo belongs to the group but does not lead it, which is not enough to call the strike.
    member->MemberOf = workers;
    EXPECT_FALSE(t.IsValidSource(member));
    workers->Category = 5;
    EXPECT_FALSE(t.IsValidSource(boss));
    workers->Category = 15;
    plant->PresentGroups.clear();
    EXPECT_FALSE(t.IsValidSource(boss));  // present nowhere
}

TEST_F(Strikes, CostsFollowTheOptionAndTheWeeksBegun)
{
    struct Case {
        int32_t option, days, money, manpower, persuasion;
    };
    // Options 1 and 2 pay by the week begun: 15 days are three weeks, so 3 x 80 = 240 and 3 x 120
    // = 360, and the step from 7 to 8 days doubles 80 to 160. Option 0 pays a flat 10. Manpower is
    // the whole group's 40, except in the last row, where the 1 shows that nothing was computed.
    const Case cases[] = {
        {0, 15, 10, 40, 7}, {1, 15, 240, 40, 14}, {2, 15, 360, 40, 30},
        {1, 7, 80, 40, 14}, {1, 8, 160, 40, 14},  {7, 15, 10, 1, 7},  // another option keeps the costs
    };
    workers->Resources_Manpower = 40;
    for (const Case& k : cases) {
        auto* t = Strike<Tactic_Strike>(0, k.days);
        t->SelectedOption = k.option;
        t->ComputeAllocation();
        EXPECT_EQ(t->Cost_Money, k.money) << k.option << " " << k.days;
        EXPECT_EQ(t->Allocated_Money, k.money);
        EXPECT_EQ(t->Allocated_Manpower, k.manpower);
        EXPECT_EQ(t->PersuasionTime, k.persuasion);
    }
}

TEST_F(Strikes, TheGeneralStrikeSweepsTheNeighbourhoodOnDaysSevenAndFourteen)
{
    struct Case {
        int draw;
        bool legit;  // the fear chance is 100: every draw lowers fear
    };
    // 49 and 50 stand on either side of the legitimacy chance of 50: a draw hits when it is below
    // the chance.
    for (const Case k : {Case{49, true}, Case{50, false}}) {
        Group* clerks = AddGroup("Clerks", nullptr);  // no allegiance: not the government's
        Group* police = AddGroup("Police", regime);
        shop->PresentGroups = {clerks, police};
        for (Group* g : {clerks, police}) {
            g->Fear = 5;
            g->Enthusiasm = 5;
        }
        // The fixture is shared by both cases, so the fear lowered by the first has to be put back
        // before the second.
        north->Fear = 5;
        auto* t = Strike(2, 14);
        crt::ScriptedRand draws({k.draw});
        std::vector<int32_t> swept;
        for (int32_t day = 1; day <= 14; ++day) {
            // Fear falls on each sweep whatever the draw, so comparing it before and after a day
            // shows on which days a sweep ran.
            const int32_t before = clerks->Fear;
            t->DailyExecute();
            if (clerks->Fear != before)
                swept.push_back(day);
        }
        EXPECT_EQ(swept, (std::vector<int32_t>{7, 14})) << k.draw;
        // Two sweeps at +1 each take enthusiasm from 5 to 7. The neighbourhood's fear goes down by
        // the same step, 5 to 3, while the regime's police are passed over.
        EXPECT_EQ(clerks->Enthusiasm, k.legit ? 7 : 5);
        EXPECT_EQ(north->Fear, 3);
        EXPECT_EQ(police->Fear, 5);
        EXPECT_EQ(t->bLegitHit, k.legit);
        EXPECT_TRUE(t->bFearHit);
        EXPECT_TRUE(plant->IsDisrupted);
        EXPECT_EQ(plant->DisruptingAlliance, movement);
        // The finish has to undo both marks the strike left on the building, or the plant would
        // stay disrupted and under attack after the strike is over.
        t->OnFinish();
        EXPECT_FALSE(plant->IsDisrupted);
        EXPECT_FALSE(plant->bUnderAttack);
    }
}

TEST_F(Strikes, WithoutANeighbourhoodThereIsNoSweep)
{
    Building* depot = AddBuilding("Depot");  // no city tile: no neighbourhood
    depot->PresentGroups = {workers};
    auto* t = Strike(2, 7);
    t->TargetBuilding = depot;
    // Six days done make the next call the seventh, the day on which a sweep would be due.
    t->strikeDays = 6;
    // A 0 would hit any chance above zero, so a sweep could not go unnoticed; the count of draws
    // then shows that none was even rolled. Disruption does not depend on the sweep and still
    // happens.
    crt::ScriptedRand draws({0});
    t->DailyExecute();
    EXPECT_TRUE(t->bSucceeded);
    EXPECT_EQ(draws.Used(), 0u);
    EXPECT_TRUE(depot->IsDisrupted);
}

TEST_F(Strikes, TheRegimesNoticeEndsTheStrikeThatDay)
{
    game->DayCount = 30;
    auto* t = Strike(1, 10);
    // pass stays true, yet the strike does not succeed: the regime's response comes before the
    // day's success. The plant is already marked as under attack by then, but not disrupted.
    t->respond = true;
    t->DailyExecute();
    EXPECT_EQ(t->DaysLeft, 0);
    EXPECT_EQ(t->EndingDay, 30);
    EXPECT_FALSE(t->bSucceeded);
    EXPECT_FALSE(plant->IsDisrupted);
    EXPECT_TRUE(plant->bUnderAttack);
}

TEST_F(Strikes, ThePressedGroupsOfTheBuildingChooseTheConsequence)
{
    Group* owners = AddGroup("Owners", regime);
    plant->PresentGroups = {workers, owners};
    // The owners stand at 2 and the movement at 8 on policy 4, so a hit moves the owners one step
    // towards the movement, to 3.
    owners->PolicyPreferences[4] = 2;
    movement->PolicyPreferences[4] = 8;
    auto* t = Strike(0, 5);
    t->TargetPolicy = 4;
    {
        // The chance is 25: a draw of 25 misses and the 24 of the next day hits. The inner block
        // ends the first script before the second begins, so each day has its own draw.
        crt::ScriptedRand draws({25});
        t->DailyExecute();
    }
    EXPECT_FALSE(t->bPolicyHit);
    crt::ScriptedRand draws({24});
    t->DailyExecute();
    EXPECT_TRUE(t->bPolicyHit);
    EXPECT_EQ(owners->PolicyPreferences[4], 3);
    EXPECT_EQ(workers->PolicyPreferences[4], 5);  // the movement's own group is not pressed
    EXPECT_FALSE(plant->IsDisrupted);             // a one-week strike disrupts nothing
}

TEST_F(Strikes, ConsequenceByOptionAndHits)
{
    struct Case {
        int32_t option;
        bool succeeded, policy, legit, fear;
        std::string tag;
    };
    // On success the option and the three hits pick the entry: a policy hit alone gives S1 for
    // option 0 but S6 for option 1. On failure the hits do not count, and options 0 and 2 give F0
    // and F1. Option 3 has no entry and leaves the tag as it was.
    const Case cases[] = {
        {0, true, true, false, false, "S1"},  {0, true, false, true, true, "S3"},
        {2, true, false, false, true, "S5"},  {1, true, false, true, false, "S4"},
        {1, true, true, false, false, "S6"},  {2, true, false, true, true, "S7"},
        {1, true, true, true, false, "S8"},   {1, true, true, false, true, "S9"},
        {2, true, true, true, true, "S10"},   {1, true, false, false, false, "S11"},
        {3, true, true, true, true, "kept"},  {0, false, true, true, true, "F0"},
        {2, false, false, false, false, "F1"},
    };
    for (const Case& k : cases) {
        Tactic_Strike t;
        // Each tag spells its own index, so a mismatch names the entry that was picked instead.
        t.SuccessConsequences = {"S0", "S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8", "S9", "S10", "S11"};
        t.FailureConsequences = {"F0", "F1"};
        t.m_consequenceTag = "kept";
        t.SelectedOption = k.option;
        t.bSucceeded = k.succeeded;
        t.bPolicyHit = k.policy;
        t.bLegitHit = k.legit;
        t.bFearHit = k.fear;
        t.ChooseConsequenceTag();
        EXPECT_EQ(t.m_consequenceTag, k.tag) << k.option << k.policy << k.legit << k.fear;
    }
    Tactic_Strike shortList;
    // The entry wanted here lies beyond a list of two, so the tag must be left alone rather than
    // read past the end.
    shortList.SuccessConsequences = {"S0", "S1"};
    shortList.m_consequenceTag = "kept";
    shortList.bSucceeded = true;
    shortList.ChooseConsequenceTag();
    EXPECT_EQ(shortList.m_consequenceTag, "kept");
}

TEST_F(Strikes, AFailedStrikeCostsHeartAndTheNeighbourhoodsSupport)
{
    struct Case {
        int32_t option, heart, support;
    };
    // The strike is finished without a day executed, so bSucceeded is still false and the
    // penalties apply. Enthusiasm falls by 1, 2 or 4 and support by 0, 1 or 2 with the option:
    // option 2 takes 5 to 1 and 5 to 3.
    for (const Case k : {Case{0, 4, 5}, Case{1, 3, 4}, Case{2, 1, 3}}) {
        boss->Enthusiasm = workers->Enthusiasm = 5;
        Group* clerks = AddGroup("Clerks", nullptr);
        Group* police = AddGroup("Police", regime);
        shop->PresentGroups = {clerks, police};
        for (Group* g : {clerks, police, workers})
            SetSupport(g->SupportSets, "Movement", 5, 5);
        auto* t = Strike(k.option, 7);
        t->OnFinish();
        EXPECT_EQ(boss->Enthusiasm, k.heart) << k.option;
        EXPECT_EQ(workers->Enthusiasm, k.heart);
        // Unlike the sweep, the penalty does not spare the regime's groups: clerks and police lose
        // the same support.
        for (Group* g : {clerks, police}) {
            EXPECT_EQ(g->SupportSets[0]->TargetLegitimacy, k.support) << k.option << g->Name;
            EXPECT_EQ(g->SupportSets[0]->TargetMoney, k.support);
        }
        EXPECT_EQ(workers->SupportSets[0]->TargetLegitimacy, 5);  // the alliance's own group
    }
}

TEST_F(Strikes, TheFinishLiftsOnlyTheAlliancesOwnDisruption)
{
    // The regime disrupted the plant first. The finish compares DisruptingAlliance with the
    // striker's alliance and must leave another's disruption standing.
    plant->SetDisrupted(0, regime);
    auto* t = Strike(1, 3);
    t->bSucceeded = true;
    t->OnFinish();
    EXPECT_TRUE(plant->IsDisrupted);
    EXPECT_EQ(plant->DisruptingAlliance, regime);
}

TEST_F(Strikes, GeneralStrikesGrowHarderAfterTwoWeeksAndEasierAlongsideOthers)
{
    auto* t = Strike<Tactic_Strike>(2, 30);
    // No preparation days left, so the difficulty measured is that of the strike under way.
    t->PrepDaysLeft = 0;
    const int32_t plain = t->GetDifficulty();
    t->strikeDays = 21;
    // 21 days are one week past the first two, which adds 1.
    EXPECT_EQ(t->GetDifficulty(), plain + 1);
    t->strikeDays = 0;

    Character* ally = AddCharacter("Ally", regime);
    auto* other = new Tactic_Strike();  // the game frees a current tactic
    other->SelectedOption = 2;
    ally->CurrentTactic = other;
    // The other strike belongs to a character of the regime and still counts, lowering the roll by
    // 2; with option 1 it no longer does, as only general strikes help each other.
    EXPECT_EQ(t->GetDifficulty(), plain - 2);
    other->SelectedOption = 1;
    EXPECT_EQ(t->GetDifficulty(), plain);

    t->PrepDaysLeft = 2;
    boss->Skills.push_back("Vision");
    EXPECT_EQ(t->GetDifficulty(), 15);
}

// ---------------------------------------------------------------- Non-Cooperation Campaign

TEST_F(Strikes, TheCampaignsTargetsFollowItsOption)
{
    Tactic_Non_Coop_Campaign t;
    t.my_GameData = game.get();
    // The option is set through the method, not the field, because the method also switches the
    // target flags.
    t.SetSelectedOption(0);
    EXPECT_TRUE(t.bTargetsNeighborhood && t.bTargetsRegion && !t.bTargetsGroup);
    EXPECT_TRUE(t.IsValidTarget(north, boss));
    EXPECT_FALSE(t.IsValidTarget(workers, boss));

    t.SetSelectedOption(1);
    EXPECT_TRUE(t.bTargetsGroup && !t.bTargetsNeighborhood && !t.bTargetsRegion);
    Group* police = AddGroup("Police", regime);
    struct Case {
        Group* group;
        int32_t category;
        bool valid;
    };
    // Only a regime group of a fitting category is a target. The workers and the loose group have
    // the accepted category 15 and fail on allegiance alone.
    for (const Case k : {Case{police, 15, true}, Case{police, 16, true}, Case{police, 7, false},
                         Case{workers, 15, false}, Case{AddGroup("Loose", nullptr), 15, false}}) {
        k.group->Category = k.category;
        EXPECT_EQ(t.IsValidTarget(k.group, boss), k.valid) << k.group->Name << " " << k.category;
    }
    EXPECT_FALSE(t.IsValidTarget(north, boss));
}

TEST_F(Strikes, TwentyExecutionDaysAreTestedOnDaysOneEightAndFifteen)
{
    Group* army = AddGroup("Army", regime);
    army->Category = 18;
    auto* t = Attach(boss, new ScriptedCampaign());
    t->SetSelectedOption(1);
    t->TargetGroup = army;
    for (int32_t day = 0; day < 20; ++day)
        t->DailyExecute();
    EXPECT_EQ(t->tested, (std::vector<int32_t>{1, 8, 15}));
    EXPECT_EQ(t->dayCount, 20);
    // Three passed tests at 7 each; the days between them add nothing.
    EXPECT_EQ(army->ModifierDeny, 21);

    // Same army, other option: the gain goes to the manpower modifier instead of the denial one, 7
    // after a single test.
    auto* manpower = Attach(boss, new ScriptedCampaign());
    manpower->SetSelectedOption(2);
    manpower->TargetGroup = army;
    manpower->DailyExecute();
    EXPECT_EQ(army->ModifierManpower, 7);
}

TEST_F(Strikes, AFailedWeekEndsTheCampaignButKeepsAnEarlierSuccess)
{
    game->DayCount = 12;
    boss->Enthusiasm = 5;
    auto* t = Attach(boss, new ScriptedCampaign());
    t->SetSelectedOption(0);
    t->TargetNeighborhood = north;
    t->DaysLeft = 14;
    t->DailyExecute();
    // The first passed test gives the leader 3 enthusiasm. The six calls that follow are days 2 to
    // 7, without a test, so the failure set below meets the second test on day 8.
    EXPECT_EQ(boss->Enthusiasm, 8);
    for (int32_t day = 1; day < 7; ++day)
        t->DailyExecute();
    t->pass = false;
    t->DailyExecute();
    EXPECT_EQ(t->DaysLeft, 0);
    EXPECT_EQ(t->EndingDay, 12);
    EXPECT_TRUE(t->bSucceeded);
    t->OnFinish();
    EXPECT_EQ(boss->Enthusiasm, 8);

    auto* lost = Attach(boss, new ScriptedCampaign());
    lost->pass = false;
    lost->DailyExecute();
    lost->OnFinish();
    // A campaign that never passed costs 3 at its finish, 8 down to 5; the one above had an
    // earlier success and cost nothing.
    EXPECT_EQ(boss->Enthusiasm, 5);
}

TEST_F(Strikes, ThePlaceCampaignDrainsTheRegimeInTheGamesGroupOrder)
{
    // The regime's groups in the place, in the game's order 10 then 20: with
    // a margin above 10 the sum grows by half after each ((10 x 1.5 + 20) x 1.5).
    struct Case {
        int32_t margin, treasury, left;
    };
    // With margin 11 the sum is 52.5 and a treasury of 100 keeps 48; margin 10 takes the plain 30.
    // A treasury of 40 stops at 0 instead of going negative.
    for (const Case k : {Case{11, 100, 48}, Case{10, 100, 70}, Case{11, 40, 0}}) {
        Group* first = AddGroup("Guards", regime);
        Group* second = AddGroup("Clerks", regime);
        first->Resources_Money = 10;
        second->Resources_Money = 20;
        workers->Resources_Money = 500;      // not the regime's
        // Walking the buildings would meet the second group first and give (20 x 1.5 + 10) x 1.5 =
        // 60, so this layout tells the game's order from the order of presence.
        plant->PresentGroups = {workers, second};
        shop->PresentGroups = {second, first};  // present twice, counted once
        regime->Resources_Money = k.treasury;
        auto* t = Attach(boss, new ScriptedCampaign());
        t->SetSelectedOption(0);
        t->TargetNeighborhood = north;
        t->margin = k.margin;
        t->DailyExecute();
        EXPECT_EQ(regime->Resources_Money, k.left) << k.margin << " " << k.treasury;
    }
}

}  // namespace
