// Fundraising, charity and community work with scripted draws: what a poor
// target gives, the penalty for asking again, the days and money of charity,
// the crew of community work, who gains, and the regime AI's choice and aim.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AIController.h"
#include "TacticClasses.h"
#include "TacticWorld.h"
#include "platform/crt/CrtRand.h"

using tactic_world::World;

namespace {

// Checks the fundraising, charity and community work tactics by calling their single steps
// directly, without queueing them or running a game day. SetUp gives the tests one movement
// character and a group led by that character, and Make builds a tactic already tied to a source.
// A test then sets the target, the resources and the random draws, calls a step such as
// DailyExecute, OnFinish or ComputeAllocation, and reads the changes back from the tactic, the
// groups and the movement. ScriptedRand has to exist before the step that draws, because its
// values are used up in the order of the calls. RegimeGoodwill adds a regime AI and an official
// for the tests of affordability, desirability and aim.
class FundsTactics : public World {
public:
    void SetUp() override
    {
        World::SetUp();
        source = AddCharacter("Sara", movement);
        home = AddLedGroup(*source);
    }

    // Ties the new tactic to the given character, or to the fixture's source when none is passed.
    // The tactic's group comes from LeaderOf, not from MemberOf, so a test about plain membership
    // has to set MemberOf itself.
    template <typename T>
    T* Make(Character* by = nullptr)
    {
        T* t = Attach(by ? by : source, new T());
        t->my_Group = t->my_SourceCharacter->LeaderOf;
        return t;
    }

    Character* source = nullptr;
    Group* home = nullptr;
};

TEST_F(FundsTactics, FundraiseCollectsWhatTheTargetHas)
{
    // The target's well-being decides both the outcome and the sum. At 0 the day fails and the
    // money stays at 100; at 3 it succeeds and brings 3, giving 103.
    const struct {
        int32_t wellBeing;
        bool succeeded;
        int32_t money;
    } cases[] = {{0, false, 100}, {3, true, 103}, {7, true, 107}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.wellBeing);
        Group* target = AddGroup("Merchants");
        target->EconWellBeing = k.wellBeing;
        // The movement is shared by all rows, so its money goes back to 100 before each one;
        // otherwise the third row would start from 103.
        movement->Resources_Money = 100;
        auto* t = Make<Tactic_Fundraise>();
        t->TargetGroup = target;
        game->bEasymode = true;
        // A draw of 19 makes a roll of 20. It is the same in all rows, so the failure of the first
        // row comes from the target and not from the roll.
        crt::ScriptedRand draws({19});
        // Read before the execution day, because DailyExecute raises numrolls and the difficulty
        // with it.
        const int32_t before = t->GetDifficulty();
        t->DailyExecute();
        EXPECT_EQ(t->bSucceeded, k.succeeded);
        EXPECT_EQ(t->numSuccesses, k.succeeded ? 1 : 0);
        EXPECT_EQ(movement->Resources_Money, k.money);
        // Every execution day counts, and makes the next one harder.
        EXPECT_EQ(t->numrolls, 1);
        EXPECT_EQ(t->GetDifficulty(), before + 1);
    }
}

TEST_F(FundsTactics, FundraiseAgainOnTheSameGroupIsHarder)
{
    Group* target = AddGroup("Merchants");
    target->EconWellBeing = 2;
    auto* t = Make<Tactic_Fundraise>();
    t->TargetGroup = target;
    const int32_t fresh = t->GetDifficulty();
    // The penalty starts at 20 and loses 1 for each full week since the last use, never going
    // below 0. Day 6 is still week 0 and gives 20, day 7 gives 19, day 139 is week 19 and gives 1,
    // and day 140 gives 0. After 400 days, 57 weeks, it is still 0 and not negative.
    const struct {
        int32_t daysAgo;
        int32_t extra;
    } cases[] = {{0, 20}, {6, 20}, {7, 19}, {70, 10}, {139, 1}, {140, 0}, {400, 0}};
    // Day 1000 leaves room for the oldest row: 400 days ago is day 600, still a positive day.
    game->DayCount = 1000;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.daysAgo);
        Character* friendOf = AddCharacter("Friend", movement);
        // The earlier fundraising belongs to another character than the one who asks now, so the
        // penalty follows the target group and not the person.
        Tactic* old = Finished(friendOf, "Fundraise", game->DayCount - k.daysAgo);
        old->TargetGroup = target;
        // Called after the finished tactic has got its target, so that the records the difficulty
        // is based on include it. The clean-up below calls it again for the same reason.
        Tactic::ResetUseRecords(game.get());
        // The friend is one more free character of the alliance: 1 easier.
        EXPECT_EQ(t->GetDifficulty(), fresh + k.extra - 1);
        // Takes this row's friend and tactic out of the count. A friend left alive would make the
        // next row 2 easier instead of 1, and a tactic left on the target would let the use on day
        // 1000 hide the older ones.
        friendOf->Status = model::kStatusDead;
        old->TargetGroup = nullptr;
        old->DisplayName = "Something else";
        Tactic::ResetUseRecords(game.get());
    }
    // Another group: no penalty.
    Group* elsewhere = AddGroup("Farmers");
    // This use is by the same source and on the same day, so the group is the one thing that
    // differs. The result is exactly the fresh difficulty, without the 1 off, because all the
    // friends are dead by now.
    Finished(source, "Fundraise", game->DayCount)->TargetGroup = elsewhere;
    Tactic::ResetUseRecords(game.get());
    EXPECT_EQ(t->GetDifficulty(), fresh);
}

TEST_F(FundsTactics, FundraiseTargetsAndEnthusiasm)
{
    auto* t = Make<Tactic_Fundraise>();
    // The groups differ in well-being, side and country, so that each refusal has one cause: Broke
    // has nothing to give, Ministry belongs to the regime, and Diaspora is abroad.
    Group* rich = AddGroup("Rich");
    rich->EconWellBeing = 5;
    Group* broke = AddGroup("Broke");
    Group* ministry = AddGroup("Ministry", regime);
    ministry->EconWellBeing = 5;
    Group* abroad = AddGroup("Diaspora");
    abroad->EconWellBeing = 3;
    abroad->IsDomestic = false;
    EXPECT_TRUE(t->IsValidTarget(rich, source));
    EXPECT_FALSE(t->IsValidTarget(broke, source));
    EXPECT_FALSE(t->IsValidTarget(ministry, source));
    // Exile turns the choice round: the domestic group that was valid a moment ago is refused and
    // the one abroad is accepted.
    source->Status = model::kStatusExile;
    EXPECT_FALSE(t->IsValidTarget(rich, source));
    EXPECT_TRUE(t->IsValidTarget(abroad, source));

    // Failure takes 2 from the source and from the group it leads, 5 to 3. The second OnFinish
    // goes on from 3, and success gives the 2 back.
    source->Enthusiasm = 5;
    home->Enthusiasm = 5;
    t->OnFinish();
    EXPECT_EQ(source->Enthusiasm, 3);
    EXPECT_EQ(home->Enthusiasm, 3);
    t->bSucceeded = true;
    t->OnFinish();
    EXPECT_EQ(source->Enthusiasm, 5);
    EXPECT_EQ(home->Enthusiasm, 5);
}

TEST_F(FundsTactics, CharityRunsADayPastItsPreparation)
{
    auto* t = Make<Tactic_Charity>();
    // The days are the preparation plus 1 and the money is the preparation plus 15: 3 days of
    // preparation give 4 days and 18 money, none gives 1 day and 15 money. Manpower stays at 5 in
    // all rows.
    const struct {
        int32_t prep, days, money;
    } cases[] = {{3, 4, 18}, {0, 1, 15}, {14, 15, 29}};
    // One tactic goes through all the rows, so ComputeAllocation has to set its values anew.
    // Adding to the old ones would give the second row 33 money instead of 15.
    for (const auto& k : cases) {
        t->PrepDaysLeft = k.prep;
        t->ComputeAllocation();
        EXPECT_EQ(t->DaysLeft, k.days);
        EXPECT_EQ(t->Default_Exec, k.days);
        EXPECT_EQ(t->Allocated_Money, k.money);
        EXPECT_EQ(t->Allocated_Manpower, 5);
        // Whatever day count the screen asks for.
        EXPECT_EQ(t->ClampPrepDaysLimit(0), k.prep + 1);
        EXPECT_EQ(t->ClampPrepDaysLimit(99), k.prep + 1);
    }
}

TEST_F(FundsTactics, FailedGoodwillCostsTheSourceAndItsGroup)
{
    // Each failure costs 3, so the two tactics take the volunteer from 8 to 2. The club loses the
    // same when the volunteer is a member; in the second round nothing links it to the volunteer
    // and it stays at 8.
    for (bool withGroup : {true, false}) {
        SCOPED_TRACE(withGroup);
        Character* c = AddCharacter("Volunteer", movement);
        c->Enthusiasm = 8;
        Group* g = AddGroup("Club", movement);
        g->Enthusiasm = 8;
        if (withGroup)
            c->MemberOf = g;
        Tactic* charity = Make<Tactic_Charity>(c);
        // Nothing has set bSucceeded on the new tactic, so OnFinish takes the path of a failure.
        charity->OnFinish();
        Tactic* work = Make<Tactic_Community_Work>(c);
        work->OnFinish();
        EXPECT_EQ(c->Enthusiasm, 2);
        EXPECT_EQ(g->Enthusiasm, withGroup ? 2 : 8);
    }
}

TEST_F(FundsTactics, SuccessByTheMovementFocusesTheRegime)
{
    game->CreateRegimeAI();
    AIController* ai = game->RegimeAI;
    // The threshold is set well above the bonus of 50 expected at the end, so that the sum can be
    // read as it was built up, without being reached on the way.
    ai->FocusThreshold = 100;
    Character* official = AddCharacter("Official", regime);
    // Both sides finish the same two successes on one AI, which makes FocusBonus a running total
    // over all four calls.
    for (Character* c : {source, official}) {
        auto* charity = Make<Tactic_Charity>(c);
        charity->bSucceeded = true;
        charity->OnFinish();
        auto* work = Make<Tactic_Community_Work>(c);
        work->bSucceeded = true;
        work->OnFinish();
    }
    EXPECT_EQ(ai->FocusBonus, 50);
    // Community work also cheers its people.
    EXPECT_EQ(source->Enthusiasm, 10);
    // Starting again from 5 shows the exact gain, 2 for the source and 2 for the group it leads,
    // which the value of 10 above does not tell.
    source->Enthusiasm = 5;
    home->Enthusiasm = 5;
    auto* work = Make<Tactic_Community_Work>();
    work->bSucceeded = true;
    work->OnFinish();
    EXPECT_EQ(source->Enthusiasm, 7);
    EXPECT_EQ(home->Enthusiasm, 7);
}

TEST_F(FundsTactics, GoodwillConsequenceBySideAndWarmth)
{
    Character* official = AddCharacter("Official", regime);
    // The list is read by position: 0 for the movement with a warm reception, 1 for the movement
    // without, 2 and 3 for the regime in the same order. When the list is too short for the
    // position the old tag stays: position 3 in a list of 3, or position 1 in a list of 1.
    const struct {
        bool regimeSide, enthusHit;
        size_t listSize;
        const char* tag;
    } cases[] = {
        {false, true, 4, "a"}, {false, false, 4, "b"}, {true, true, 4, "c"},
        {true, false, 4, "d"}, {true, false, 3, "kept"}, {false, false, 1, "kept"},
    };
    const std::vector<std::string> all = {"a", "b", "c", "d"};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.regimeSide << k.enthusHit << k.listSize);
        auto* charity = Make<Tactic_Charity>(k.regimeSide ? official : source);
        auto* work = Make<Tactic_Community_Work>(k.regimeSide ? official : source);
        charity->bEnthusHit = work->bEnthusHit = k.enthusHit;
        for (Tactic* t : std::vector<Tactic*>{charity, work}) {
            t->SuccessConsequences.assign(all.begin(), all.begin() + static_cast<long>(k.listSize));
            // Set again for each tactic, so that an untouched tag can be told from one chosen in
            // an earlier row.
            t->m_consequenceTag = "kept";
            t->ChooseConsequenceTag();
            EXPECT_EQ(t->m_consequenceTag, k.tag);
        }
    }
}

TEST_F(FundsTactics, CharityWarmsThePoorGroupAndItsNeighbourhoods)
{
    Group* poor = AddGroup("Poor");
    poor->EconWellBeing = 1;
    poor->Enthusiasm = 5;
    // The city text places both buildings in Docks and has to agree with the objects added below.
    AddCity("Capital", "building Shelter Docks\nbuilding Market Docks\n");
    Neighborhood* docks = AddNeighborhood("Docks", "Capital");
    docks->Enthusiasm = 5;
    // A well-being of 9 makes the source's own group too well off for charity, although it stands
    // in the same shelter as the poor one.
    home->EconWellBeing = 9;
    Building* shelter = AddBuilding("Shelter", docks);
    Building* market = AddBuilding("Market", docks);
    // The poor group is in two buildings of the same neighbourhood, so Docks is warmed twice: 5 +
    // 1 + 1 = 7, while the group itself gains 1.
    shelter->PresentGroups = {poor, home};
    market->PresentGroups = {poor};
    auto* t = Make<Tactic_Charity>();
    t->TargetGroup = poor;
    EXPECT_TRUE(t->IsValidTarget(poor, source));
    EXPECT_FALSE(t->IsValidTarget(home, source));
    game->bEasymode = true;
    {
        // Roll 20 against 0: margin 20, so a draw of 40 or more gives nothing.
        crt::ScriptedRand draws({19, 40, 99});
        t->DailyExecute();
        EXPECT_TRUE(t->bSucceeded);
        EXPECT_FALSE(t->bEnthusHit);
        EXPECT_EQ(poor->Enthusiasm, 5);
    }
    // The rest: the spread of the changes, which no influence carries.
    crt::ScriptedRand draws({19, 39, 99, 99, 99, 99, 99, 99, 99, 99});
    // 39 is the last draw below the limit of 40, so the two runs hold that limit from both sides.
    // The first run changed no enthusiasm, so the gains below still count from 5.
    t->DailyExecute();
    EXPECT_TRUE(t->bEnthusHit);
    EXPECT_EQ(poor->Enthusiasm, 6);
    EXPECT_EQ(docks->Enthusiasm, 7);  // once for each building it is in
}

TEST_F(FundsTactics, CommunityWorkCrewGrowsWithLongPreparation)
{
    auto* t = Make<Tactic_Community_Work>();
    // The crew is 10 up to 5 days of preparation and grows by 1 for each day beyond: 7 days give
    // 12, 9 give 14. The days become the preparation plus 1 unless fewer were set before: 7 with 7
    // stays at 7, 2 with 7 drops to 3, 5 with 1 stays at 1.
    const struct {
        int32_t prep, daysBefore, manpower, days;
    } cases[] = {{7, 7, 12, 7}, {2, 7, 10, 3}, {5, 1, 10, 1}, {4, 9, 10, 5}, {9, 20, 14, 10}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.prep);
        t->PrepDaysLeft = k.prep;
        t->DaysLeft = k.daysBefore;
        t->ComputeAllocation();
        EXPECT_EQ(t->Cost_Manpower, k.manpower);
        EXPECT_EQ(t->Allocated_Manpower, k.manpower);
        EXPECT_EQ(t->Allocated_Money, 5);
        EXPECT_EQ(t->DaysLeft, k.days);
    }
}

TEST_F(FundsTactics, CommunityWorkWinsOverTheLeastFriendlyGroup)
{
    Neighborhood* docks = AddNeighborhood("Docks");
    Building* pier = AddBuilding("Pier", docks);
    Building* yard = AddBuilding("Yard", docks);
    Group* first = AddGroup("Dockers");
    Group* second = AddGroup("Fishers");
    Group* last = AddGroup("Sailors");
    // Equal enthusiasm leaves the order of the visit to decide: the two groups in Pier come first,
    // then the one in Yard, so Sailors is the last.
    for (Group* g : {first, second, last})
        g->Enthusiasm = 5;
    pier->PresentGroups = {first, second};
    yard->PresentGroups = {last};
    auto* t = Make<Tactic_Community_Work>();
    t->TargetNeighborhood = docks;
    game->bEasymode = true;
    {
        // The roll, the spread of the enthusiasm, the chance of more.
        crt::ScriptedRand draws({19, 99, 99});
        t->DailyExecute();
        // The exact count guards the order of the draws. One more draw in between would shift the
        // values that later steps get, in this test and in the game.
        EXPECT_EQ(draws.Used(), 3u);
    }
    // Equal supports: the last of them gains.
    EXPECT_EQ(first->Enthusiasm, 5);
    EXPECT_EQ(second->Enthusiasm, 5);
    EXPECT_EQ(last->Enthusiasm, 6);
    EXPECT_FALSE(t->bEnthusHit);
    {
        // The third draw of 0 wins the extra chance that 99 lost above. Sailors then gains 2
        // instead of 1 and goes from 6 to 8.
        crt::ScriptedRand draws({19, 99, 0, 99, 99, 99, 99, 99, 99, 99, 99});
        t->DailyExecute();
    }
    EXPECT_TRUE(t->bEnthusHit);
    EXPECT_EQ(last->Enthusiasm, 8);
    // Without a place nothing more is drawn.
    auto* nowhere = Make<Tactic_Community_Work>();
    // The spare zeros would win the extra chance if they were drawn; a count of 1 shows that the
    // day ends after the roll.
    crt::ScriptedRand draws({19, 0, 0});
    nowhere->DailyExecute();
    EXPECT_TRUE(nowhere->bSucceeded);
    EXPECT_EQ(draws.Used(), 1u);
}

// Adds the regime AI and a tasked official to the fixture. The base SetUp has to run first,
// because the AI and the official are made in the game it prepares.
class RegimeGoodwill : public FundsTactics {
public:
    void SetUp() override
    {
        FundsTactics::SetUp();
        game->CreateRegimeAI();
        ai = game->RegimeAI;
        official = AddCharacter("Official", regime);
        official->Enthusiasm = 8;
        official->Category = 17;
        // The AI judges goodwill by the character it has given the task to, so the enthusiasm of 8
        // set here is the 8 that opens both sums in the desirability test.
        ai->taskedCharacter = official;
    }

    AIController* ai = nullptr;
    Character* official = nullptr;
};

TEST_F(RegimeGoodwill, RegimeAffordsGoodwillWithItsBuffers)
{
    auto* charity = Make<Tactic_Charity>(official);
    auto* work = Make<Tactic_Community_Work>(official);
    ai->moneyBuffer = 5;
    ai->manpowerBuffer = 1;
    // The regime must cover the cost and still keep its buffer. Charity needs 29 + 5 = 34 money
    // and 5 + 1 = 6 manpower; community work needs 5 + 5 = 10 money and 15 + 1 = 16 manpower.
    // Meeting the sum exactly is enough, and one less of either refuses.
    const struct {
        int32_t money, manpower;
        bool charity, work;
    } cases[] = {{34, 6, true, false}, {33, 6, false, false}, {34, 5, false, false}, {10, 16, false, true},
                 {9, 16, false, false},  {34, 15, true, false}, {34, 16, true, true}};
    for (const auto& k : cases) {
        regime->Resources_Money = k.money;
        regime->Resources_Manpower = k.manpower;
        EXPECT_EQ(charity->CanRegimeAfford(), k.charity) << k.money << " " << k.manpower;
        EXPECT_EQ(work->CanRegimeAfford(), k.work) << k.money << " " << k.manpower;
    }
}

TEST_F(RegimeGoodwill, DesirabilityOfTheTaskedCharacter)
{
    auto* charity = Make<Tactic_Charity>(official);
    auto* work = Make<Tactic_Community_Work>(official);
    // Charity: 8 - 4 - 3 + 5 + 0 = 6; (6 + 2 poor groups) / 2 = 4.
    AddGroup("Poor")->EconWellBeing = 1;
    AddGroup("Poorer")->EconWellBeing = 0;
    // Keeps the source's group out of the count of poor groups. A third one would turn the last
    // charity case into (1 + 3) / 2 = 2.
    home->EconWellBeing = 5;
    EXPECT_EQ(charity->GetAIDesirability(), 4);
    // Community work: 8 - 3 - 5 + 5 + 0 = 5.
    EXPECT_EQ(work->GetAIDesirability(), 5);
    // Together the two skills add 6 to each tactic: charity goes from 6 to 12 before the poor
    // groups are counted, community work from 5 to 11.
    official->Skills = {"Organization", "Empathy"};
    EXPECT_EQ(charity->GetAIDesirability(), (12 + 2) / 2);
    EXPECT_EQ(work->GetAIDesirability(), 11);
    // A kleptocrat leader cares little: 1 at least.
    Character* boss = AddCharacter("Boss", regime);
    boss->LeadershipStyleIndex = 3;
    regime->Leader = boss;
    // The floor of 1 applies before the poor groups are added, and the division drops the
    // remainder: 3 / 2 = 1. The skills are still set, so the whole fall comes from the leader.
    EXPECT_EQ(charity->GetAIDesirability(), (1 + 2) / 2);
    EXPECT_EQ(work->GetAIDesirability(), 1);
}

TEST_F(RegimeGoodwill, AimsCharityAtThePoorAndCommunityWorkAtCrowdedPlaces)
{
    auto* charity = Make<Tactic_Charity>(official);
    ai->SetCurrentTactic(charity);
    Group* poor = AddGroup("Poor");
    poor->EconWellBeing = 1;
    poor->GenPopInfluence = 10;
    home->EconWellBeing = 9;  // not a valid target
    crt::ScriptedRand draws({0});
    EXPECT_EQ(charity->ChooseAITarget(), 1);
    EXPECT_EQ(charity->TargetGroup, poor);
    // w = 10 - 1 - 5 = 4, doubled for a group near the regime.
    EXPECT_EQ(ai->CandidateWeights, std::vector<int32_t>{8});
    // At 7 the group is no longer poor enough, which leaves no candidate. ChooseAITarget then
    // returns 0 and clears the AI's current tactic, so the tactic has to be set again before
    // another choice.
    poor->EconWellBeing = 7;
    EXPECT_EQ(charity->ChooseAITarget(), 0);
    EXPECT_EQ(ai->currentTactic, nullptr);

    auto* work = Make<Tactic_Community_Work>(official);
    ai->SetCurrentTactic(work);
    // No neighbourhood has been added yet, so community work has nowhere to go and gives up in the
    // same way.
    EXPECT_EQ(work->ChooseAITarget(), 0);
    EXPECT_EQ(ai->currentTactic, nullptr);
    // Added before Busy because the weights are listed in the order of creation: an empty place
    // still weighs 1, the crowded one 20.
    Neighborhood* empty = AddNeighborhood("Empty");
    Neighborhood* busy = AddNeighborhood("Busy");
    busy->EconomicWellBeing = 5;
    busy->Fear = 5;
    AddBuilding("Hall", busy)->PresentGroups = {poor, home};
    ai->SetCurrentTactic(work);
    // A draw of 5 out of a total of 21 passes the share of 1 that Empty has and lands in the 20 of
    // Busy.
    crt::ScriptedRand more({5});
    EXPECT_EQ(work->ChooseAITarget(), 1);
    EXPECT_EQ(ai->CandidateWeights, (std::vector<int32_t>{1, 20}));
    EXPECT_EQ(work->TargetNeighborhood, busy);
    (void)empty;
}

}  // namespace
