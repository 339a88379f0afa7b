// The social event, hiding, travel and exile with scripted draws: the event's
// target, its joint option and repeat penalty; the weekly test of hiding;
// the border controls that decide the arrest risk of travel and exile.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "InteractiveMapFeature.h"
#include "TacticClasses.h"
#include "TacticWorld.h"
#include "platform/crt/CrtRand.h"

using tactic_world::World;

namespace {

// Each test runs against the same small cast: Sara in the movement leading the home group, and a
// police group on the regime's side. Tests set fields and call the tactic's hooks themselves, so a
// hook runs only when a test names it; only the last test goes through the character's daily
// update.
class TravelTactics : public World {
public:
    void SetUp() override
    {
        // The base set-up has to come first, because the lines below already use movement and
        // regime.
        World::SetUp();
        source = AddCharacter("Sara", movement);
        home = AddLedGroup(*source);
        movement->MemberGroups.push_back(home);
        police = AddGroup("Police", regime);
        regime->MemberGroups.push_back(police);
    }

    // Builds a tactic of the wanted type with Sara as its source and home as its group. Nothing
    // else is started, so target, option and days left stay as constructed until the test sets
    // them.
    template <typename T>
    T* Make()
    {
        T* t = Attach(source, new T());
        t->my_Group = home;
        return t;
    }

    // Any character exposed is caught and jailed: the best security against
    // the laxest arrest policy, and no deaths in custody for draws of 2 on.
    void MakeBordersDangerous()
    {
        police->TrainingRegSecurity = 20;
        SetStatusQuoPolicy(17, 0);
    }

    // Counts posts by the identity of the tactic they point at, so news about other tactics, or
    // tagged posts about this one, do not disturb the number.
    int OutcomePosts(const Tactic* t) const
    {
        return static_cast<int>(std::count_if(poster.posts.begin(), poster.posts.end(), [&](const auto& p) {
            return p.tag.empty() && p.kind == model::kMsgTargetTactic && p.target == t;
        }));
    }

    Character* source = nullptr;
    Group* home = nullptr;
    Group* police = nullptr;
};

TEST_F(TravelTactics, SocialEventAtABuildingTakesItsFirstGroup)
{
    Group* dockers = AddGroup("Dockers");
    Group* fishers = AddGroup("Fishers");
    Building* pier = AddBuilding("Pier");
    Building* empty = AddBuilding("Empty");
    pier->PresentGroups = {dockers, fishers};
    auto* t = Make<Tactic_Organize_Event>();
    t->TargetBuilding = pier;
    t->OnStart();
    EXPECT_EQ(t->TargetGroup, dockers);
    t->TargetBuilding = empty;
    // Fishers differ from the dockers picked by the first call, so seeing them survive proves that
    // an empty building leaves an earlier target alone.
    t->TargetGroup = fishers;
    t->OnStart();
    EXPECT_EQ(t->TargetGroup, fishers);
    // Without a target group a success changes nothing.
    auto* aimless = Make<Tactic_Organize_Event>();
    aimless->TargetBuilding = empty;
    aimless->OnStart();
    game->bEasymode = true;
    // Scripted values count from zero: 19 is a roll of 20, which succeeds. The single draw used
    // shows that nothing further is rolled once the target turns out to be missing.
    crt::ScriptedRand draws({19});
    aimless->DailyExecute();
    EXPECT_TRUE(aimless->bSucceeded);
    EXPECT_EQ(draws.Used(), 1u);
}

TEST_F(TravelTactics, JointEventWithItselfCountsOnce)
{
    // Group, leader and member all start at 5, so one gain of 2 reads 7. If home were rewarded
    // both as organiser and as guest, the numbers would go past that.
    home->Enthusiasm = 5;
    source->Enthusiasm = 5;
    Character* member = AddCharacter("Member", movement);
    member->MemberOf = home;
    member->Enthusiasm = 5;
    auto* t = Make<Tactic_Organize_Event>();
    t->SetSelectedOption(1);
    EXPECT_EQ(t->Allocated_Manpower, 2);
    EXPECT_EQ(t->Allocated_Money, 4);
    EXPECT_EQ(t->PersuasionTime, 3);
    t->TargetGroup = home;
    game->bEasymode = true;
    crt::ScriptedRand draws({19, 99});
    t->DailyExecute();
    EXPECT_TRUE(t->bSucceeded);
    EXPECT_EQ(home->Enthusiasm, 7);
    EXPECT_EQ(home->Resources_Manpower, 2);
    EXPECT_EQ(source->Enthusiasm, 7);
    EXPECT_EQ(member->Enthusiasm, 7);

    // With another group both gain; a joint event needs a group on our side.
    Group* friends = AddGroup("Friends", movement);
    Group* strangers = AddGroup("Strangers");
    EXPECT_TRUE(t->IsValidTarget(friends, source));
    EXPECT_FALSE(t->IsValidTarget(strangers, source));
    // One member from the movement is enough to make an otherwise unaligned group a valid partner.
    AddCharacter("Insider", movement)->MemberOf = strangers;
    EXPECT_TRUE(t->IsValidTarget(strangers, source));
    t->TargetGroup = friends;
    t->DailyExecute();
    EXPECT_EQ(friends->Resources_Manpower, 2);
    // Home keeps the 2 from the first event and earns 2 more as organiser, while friends get their
    // own 2 as guests.
    EXPECT_EQ(home->Resources_Manpower, 4);
}

TEST_F(TravelTactics, SecondEventForAGroupWithinAWeekIsHarder)
{
    Group* target = AddGroup("Dockers");
    auto* t = Make<Tactic_Organize_Event>();
    t->TargetGroup = target;
    // The baseline is taken before any event is in the histories, so each case below measures only
    // the repeat penalty.
    const int32_t fresh = t->GetDifficulty();
    game->DayCount = 100;
    const struct {
        int32_t daysAgo, extra;
    } cases[] = {{0, 14}, {1, 12}, {3, 8}, {6, 2}, {7, 0}, {30, 0}};
    for (const auto& k : cases) {
        Character* other = AddCharacter("Friend", movement);
        other->Status = model::kStatusDead;  // not one more free character
        Finished(other, "Organize Social Event", game->DayCount - k.daysAgo)->TargetGroup = target;
        // The history was changed by hand, so the use records are reset before the difficulty is
        // asked for again.
        Tactic::ResetUseRecords(game.get());
        EXPECT_EQ(t->GetDifficulty(), fresh + k.extra) << k.daysAgo;
        // Each round's event stays in its character's history. Taking its target away keeps it out
        // of later rounds; otherwise the event of day 0 would still weigh on the case of 30 days.
        other->CompletedTactics.back()->TargetGroup = nullptr;
        Tactic::ResetUseRecords(game.get());
    }
    // State forces keep away from socials.
    target->Category = 11;
    // With the earlier events detached, the 10 comes from the group's category alone.
    EXPECT_EQ(t->GetDifficulty(), fresh + 10);
}

TEST_F(TravelTactics, HidingIsTestedOnTheFirstDayThenWeekly)
{
    source->PublicProfile = 6;
    auto* t = Make<Tactic_Hide>();
    t->OnStart();
    // Difficulty 20 - 5 of communication security: a roll of 1 fails, 20 passes.
    const struct {
        int day;
        int draw;
        bool succeeded;
        // The profile drops to 0 while hiding works and returns to 6 when a weekly test fails, so
        // the tests alternate to show both directions.
        int32_t profile;
    } tests[] = {{1, 0, false, 6}, {8, 19, true, 0}, {15, 0, false, 6}, {22, 19, true, 0}};
    size_t next = 0;
    for (int day = 1; day <= 22; ++day) {
        const bool testDay = next < std::size(tests) && tests[next].day == day;
        // On the days between tests the script holds a failing 0, but the count of used draws must
        // stay at zero, which proves no roll was made.
        crt::ScriptedRand draws({testDay ? tests[next].draw : 0});
        t->DailyExecute();
        EXPECT_EQ(draws.Used(), testDay ? 1u : 0u) << "day " << day;
        if (testDay) {
            EXPECT_EQ(t->bSucceeded, tests[next].succeeded) << "day " << day;
            EXPECT_EQ(source->PublicProfile, tests[next].profile) << "day " << day;
            ++next;
        }
    }
    // Day 22 ended in success with the profile at 0, so the 6 below shows that finishing gives the
    // old profile back.
    t->OnFinish();
    EXPECT_EQ(source->PublicProfile, 6);
    EXPECT_TRUE(t->IsValidTarget(source, source));
    EXPECT_FALSE(t->IsValidTarget(home, source));
}

TEST_F(TravelTactics, HidingChafesTheAmbitiousAndStrongWilled)
{
    const struct {
        int32_t will, ambition, enthusiasm;
    } cases[] = {{7, 1, 9}, {6, 6, 10}, {5, 7, 9}};
    for (const auto& k : cases) {
        source->Will = k.will;
        source->PoliticalAmbition = k.ambition;
        // Paying lowers both values, so they are put back to 10 for each case.
        source->Enthusiasm = 10;
        home->Enthusiasm = 10;
        auto* t = Make<Tactic_Hide>();
        t->PayCosts();
        EXPECT_EQ(source->Enthusiasm, k.enthusiasm) << k.will << " " << k.ambition;
        EXPECT_EQ(home->Enthusiasm, k.enthusiasm);
    }
}

TEST_F(TravelTactics, TravelTakesTheMapsDays)
{
    InteractiveMapFeature here;
    InteractiveMapFeature there;
    Building* port = AddBuilding("Port");
    port->nationalMapIMF = &there;
    source->CurrentLocation = &here;
    auto* t = Make<Tactic_Move>();
    t->TargetBuilding = port;
    // A stale value, so that the zero expected below shows it was overwritten and not merely left
    // unset.
    t->TravelDaysLeft = 3;
    t->ComputeAllocation();
    EXPECT_EQ(t->DaysLeft, 0);  // no map
    EXPECT_EQ(t->TravelDaysLeft, 0);
    auto* map = new fakes::NationalMap();
    // The map is keyed by the pair of start and destination; its 4.5 days come out as 4 whole
    // days.
    map->times[{&here, &there}] = 4.5f;
    game->SetNationalMap(map);
    t->ComputeAllocation();
    EXPECT_EQ(t->DaysLeft, 4);
    t->my_Alliance = nullptr;
    t->ComputeAllocation();
    EXPECT_EQ(t->DaysLeft, 0);
    // The map holds the addresses of here and there, so it is taken out of the game while both
    // still exist.
    game->SetNationalMap(nullptr);
}

TEST_F(TravelTactics, HomeFromExileDependsOnTheBorders)
{
    InteractiveMapFeature there;
    Building* port = AddBuilding("Port");
    port->nationalMapIMF = &there;
    MakeBordersDangerous();
    // Coming home is lawful from borders of 7 up and takes no draw; at 6 it is illegal. When
    // illegal, the first draw decides: 20 is caught, while 0 gets through even at borders 0.
    const struct {
        int32_t borders;
        int draw;
        bool illegal;
        size_t used;
        int32_t status;
    } cases[] = {
        {7, 20, false, 0, model::kStatusFree}, {10, 20, false, 0, model::kStatusFree},
        {6, 20, true, 3, model::kStatusJail},  {0, 0, true, 1, model::kStatusFree},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.borders);
        SetStatusQuoPolicy(9, k.borders);
        // The previous case may have left Sara free or in jail, so exile is set up anew.
        source->Status = model::kStatusExile;
        source->LocationName = "Abroad";
        source->CurrentLocation = nullptr;
        auto* t = Make<Tactic_Move>();
        t->TargetBuilding = port;
        EXPECT_EQ(t->IsIllegal(), k.illegal);
        crt::ScriptedRand draws({k.draw, 99, 99});
        t->OnFinish();
        // A catch also draws for the news and the regime's support.
        if (k.status == model::kStatusJail)
            EXPECT_GE(draws.Used(), k.used);
        else
            EXPECT_EQ(draws.Used(), k.used);
        EXPECT_EQ(source->Status, k.status);
        // This flag hides the fixture's group of the same name until the end of the loop body;
        // Make has already used the group above.
        const bool home = k.status == model::kStatusFree;
        EXPECT_EQ(t->bSucceeded, home);
        EXPECT_EQ(source->LocationName, home ? "Port" : "Abroad");
        EXPECT_EQ(source->CurrentLocation, home ? &there : nullptr);
        int32_t kind = 0;
        bool urgent = false;
        // Both outcomes make a headline, but only the arrest is urgent.
        EXPECT_TRUE(t->GetHeadlineInfo(kind, urgent));
        EXPECT_EQ(urgent, !home);
    }
    // At home travel is lawful and always arrives; the regime's news is not posted.
    source->Status = model::kStatusFree;
    SetStatusQuoPolicy(9, 0);
    auto* t = Make<Tactic_Move>();
    EXPECT_FALSE(t->IsIllegal());
    crt::ScriptedRand draws({20});
    t->OnFinish();
    EXPECT_EQ(draws.Used(), 0u);
    EXPECT_TRUE(t->bSucceeded);
    t->my_Alliance = regime;
    int32_t kind = 0;
    bool urgent = false;
    EXPECT_FALSE(t->GetHeadlineInfo(kind, urgent));
}

TEST_F(TravelTactics, LeavingTheCountryRisksArrestByTheBorders)
{
    MakeBordersDangerous();
    InteractiveMapFeature town;
    // The first draw decides whether the departure is noticed, the second whether it ends in
    // arrest. Even the lowest draw goes unnoticed at borders 10, and even 99 is noticed at 0.
    // Closed borders also raise the price from 10 to 20.
    const struct {
        int32_t borders;
        std::vector<int> draws;
        size_t used;
        int32_t status;
        int32_t money;
    } cases[] = {
        {10, {0, 20, 99, 99}, 1, model::kStatusExile, 10},  // never noticed
        {0, {99, 0}, 2, model::kStatusExile, 20},           // always noticed, escapes
        {0, {99, 20, 99, 99}, 4, model::kStatusJail, 20},   // caught
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.borders);
        SetStatusQuoPolicy(9, k.borders);
        source->Status = model::kStatusFree;
        source->CurrentLocation = &town;
        auto* t = Make<Tactic_Leave_Country>();
        t->ComputeAllocation();
        EXPECT_EQ(t->Allocated_Money, k.money);
        // A day of preparation left means no risk yet, so the update must take no draw. The inner
        // block ends this script before the next one begins.
        t->PrepDaysLeft = 1;
        {
            crt::ScriptedRand none({0});
            t->DailyExecute();
            EXPECT_EQ(none.Used(), 0u);
        }
        t->PrepDaysLeft = 0;
        crt::ScriptedRand draws(k.draws);
        t->DailyExecute();
        if (k.status == model::kStatusJail)
            EXPECT_GE(draws.Used(), k.used);
        else
            EXPECT_EQ(draws.Used(), k.used);
        EXPECT_EQ(source->Status, k.status);
        EXPECT_EQ(t->bSucceeded, k.status == model::kStatusExile);
        if (k.status == model::kStatusExile) {
            EXPECT_EQ(source->CurrentLocation, nullptr);
        }
    }
    // This relies on the last case above having ended in jail; with another order of cases Sara
    // might be in exile here.
    EXPECT_FALSE(Make<Tactic_Leave_Country>()->IsValidSource(source));  // jailed
    source->Status = model::kStatusFree;
    EXPECT_TRUE(Make<Tactic_Leave_Country>()->IsValidSource(source));
    EXPECT_FALSE(Make<Tactic_Leave_Country>()->IsValidSource(AddCharacter("Official", regime)));
}

TEST_F(TravelTactics, LeaveCountryFinishesOnceInTheCharactersHistory)
{
    MakeBordersDangerous();
    MakeLeader(source);
    Character* friendOf = AddCharacter("Friend", movement);
    for (bool caught : {false, true}) {
        SCOPED_TRACE(caught);
        SetStatusQuoPolicy(9, caught ? 0 : 10);
        source->Status = model::kStatusFree;
        const size_t before = source->CompletedTactics.size();
        poster.posts.clear();
        // Handed over through AddTactic instead of Make, so that the daily update runs it from
        // start to finish; the game data is therefore set by hand.
        auto* t = new Tactic_Leave_Country();
        t->my_GameData = game.get();
        t->PrepDaysLeft = 0;
        t->Allocated_Money = 0;
        source->AddTactic(t);
        // 20: noticed at closed borders (never at open ones), then caught
        // and jailed.
        crt::ScriptedRand draws({20});
        // Stops on the day the history grows, at the latest after five days. The day count moves
        // before the update, so it still equals the finishing date when checked below.
        for (int day = 0; day < 5 && source->CompletedTactics.size() == before; ++day) {
            ++game->DayCount;
            source->DailyUpdate();
        }
        // Exactly one more entry proves the tactic was not filed twice, and stopping here on
        // failure keeps back() from reading an empty history.
        ASSERT_EQ(source->CompletedTactics.size(), before + 1);
        EXPECT_EQ(source->CompletedTactics.back(), t);
        EXPECT_EQ(source->CurrentTactic, nullptr);
        EXPECT_EQ(t->DateFinished, game->DayCount);
        EXPECT_EQ(source->Status, caught ? model::kStatusJail : model::kStatusExile);
        EXPECT_EQ(t->bSucceeded, !caught);
        EXPECT_EQ(OutcomePosts(t), caught ? 0 : 1);
        // The recent-use questions see it.
        Tactic::ResetUseRecords(game.get());
        // A different member of the movement asks, so the answer of 0 days shows that Sara's
        // departure counts for her allies too, whether or not it succeeded.
        EXPECT_EQ(Attach(friendOf, new Tactic())->DaysSinceUsed("Leave Country"), 0);
    }
}

}  // namespace
