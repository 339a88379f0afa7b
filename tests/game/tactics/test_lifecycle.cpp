// A tactic's life: copied from its prototype, queued, started, run and finished.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "Tactic.h"
#include "TacticWorld.h"
#include "platform/crt/CrtRand.h"

using tactic_world::TestTactic;
using tactic_world::World;

namespace {

// Follows a tactic from the copy of its prototype to its finish, partly through whole game days
// and partly by calling one stage at a time. In the day tests a character gets the tactic with
// AddTactic, and RunDay then moves the calendar and lets DailyUpdate start it, work off its days
// and finish it. The other tests attach a tactic to a character and call TryStart, DailyStep,
// SetSucceeded or Finish themselves. The stages share the game's day count, the resources of the
// movement and the recorded messages, so a test has to set the day and the resources before the
// call that reads them.
class LifeCycle : public World {
protected:
    // A movement character that leads its alliance, so queued tactics wait
    // no persuasion days.
    Character* Activist()
    {
        Character* c = AddCharacter("Ana", movement);
        MakeLeader(c);
        return c;
    }

    // The tactic messages posted so far: "" for the delay and outcome posts.
    std::vector<std::string> TacticPosts(const Tactic* t) const
    {
        // Posts are matched by the address of their target, so messages about a character or
        // another tactic are left out. The tags keep the order of posting, which the tests compare
        // as a whole.
        std::vector<std::string> tags;
        for (const tactic_world::Post& p : poster.posts) {
            if (p.target == t)
                tags.push_back(p.tag);
        }
        return tags;
    }

    // The day is set before the update because the start, the execution and the finish are stamped
    // with the current day count.
    void RunDay(Character* c, int32_t day)
    {
        game->DayCount = day;
        c->DailyUpdate();
    }
};

TEST_F(LifeCycle, CopyFromPrototypeTakesSettingsAndAppendsOptions)
{
    Tactic proto;
    proto.Description = "Proto";
    proto.Cost_Money = 7;
    proto.Visibility = 2;
    proto.MinimumFocus = 3;
    proto.PersuasionTime = 4;
    proto.PrepDaysLimit = 5;
    proto.ExecDaysLimit = 6;
    proto.SelectedOption = 1;
    // Empty entries are dropped on the way: A and B are added behind the tactic's own option,
    // which makes three, and one description is left of two.
    proto.Options = {"A", "", "B"};
    proto.OptionDescriptions = {"", "about B"};
    proto.SuccessConsequences = {"WIN"};
    proto.GenFailReasons = {"R1", "R2"};
    proto.DayOne_Stub = "First day";
    proto.MovementSucceedHeadline = "Hooray";
    proto.bAllowedInThisScenario = false;
    // These values differ from the defaults so that a copy of them would show. The tactic is
    // expected to keep 1.0, 0 and an empty list.
    proto.AIWeightMultiplier = 3.0f;
    proto.Prestige = 9;
    proto.LogOptions = {"log"};

    TestTactic t;
    t.Options = {"Own"};
    // Unlike the options, the failure reasons are not added to: this entry has to be gone after
    // the copy.
    t.GenFailReasons = {"old"};
    t.CopyFromPrototype(proto);

    EXPECT_EQ(t.Description, "Proto");
    EXPECT_EQ(t.Cost_Money, 7);
    EXPECT_EQ(t.Visibility, 2);
    EXPECT_EQ(t.MinimumFocus, 3);
    EXPECT_EQ(t.PersuasionTime, 4);
    EXPECT_EQ(t.PrepDaysLimit, 5);
    EXPECT_EQ(t.ExecDaysLimit, 6);
    EXPECT_EQ(t.SelectedOption, 1);
    EXPECT_EQ(t.Options, (std::vector<std::string>{"Own", "A", "B"}));
    EXPECT_EQ(t.OptionDescriptions, (std::vector<std::string>{"about B"}));
    EXPECT_EQ(t.SuccessConsequences, (std::vector<std::string>{"WIN"}));
    EXPECT_EQ(t.GenFailReasons, (std::vector<std::string>{"R1", "R2"}));  // replaced
    EXPECT_EQ(t.DayOne_Stub, "First day");
    EXPECT_EQ(t.MovementSucceedHeadline, "Hooray");
    EXPECT_FALSE(t.bAllowedInThisScenario);
    // Not copied: the tactic's own values.
    EXPECT_EQ(t.AIWeightMultiplier, 1.0f);
    EXPECT_EQ(t.Prestige, 0);
    EXPECT_TRUE(t.LogOptions.empty());
    EXPECT_EQ(t.DisplayName, "Test");

    // Because options are appended, a copy from itself without a special case would double the
    // list from 3 to 6.
    t.CopyFromPrototype(t);  // a copy from itself changes nothing
    EXPECT_EQ(t.Options.size(), 3u);
}

// Queued on day 100 with 2 preparation and 3 execution days: two
// preparation days, execution on days 102 to 104, "DAY 1" on day 102.
TEST_F(LifeCycle, QueuedTacticRunsToItsFinishOnSchedule)
{
    Character* c = Activist();
    auto* t = new TestTactic();
    // A tactic made with new and not through Attach has no game yet, so the test sets it before
    // queueing.
    t->my_GameData = game.get();
    t->PrepDaysLeft = 2;
    t->DaysLeft = 3;
    t->DayOne_Stub = "The first day";
    t->bDispersible = false;
    // The day must be right before AddTactic, since the planned start and end are counted from it.
    game->DayCount = 100;
    c->AddTactic(t);
    EXPECT_EQ(t->PersuasionDaysLeft, 0);

    // One row holds the state after that day's update. Start and first preparation day fall
    // together, so day 100 already leaves 1 of 2. The planned end is 100 + 2 + 3 = 105; the first
    // execution day corrects it to the real last day, 102 + 3 - 1 = 104. The start of execution
    // stays 0 until the preparation is used up on day 101, and then names the next day.
    struct Day {
        int32_t day, prep, left, execStart, ending;
        bool dayOnePosted;
    };
    const Day schedule[] = {
        {100, 1, 3, 0, 105, false},  // planned: 5 days from day 100
        {101, 0, 3, 102, 105, false},
        {102, 0, 2, 102, 104, true},
        {103, 0, 1, 102, 104, true},
    };
    for (const Day& d : schedule) {
        RunDay(c, d.day);
        SCOPED_TRACE(d.day);
        ASSERT_EQ(c->CurrentTactic, t);
        EXPECT_EQ(t->DateStarted, 100);
        EXPECT_EQ(t->AllocatedPrepTime, 2);
        EXPECT_EQ(t->PrepDaysLeft, d.prep);
        EXPECT_EQ(t->DaysLeft, d.left);
        EXPECT_EQ(t->ExecStartingDay, d.execStart);
        EXPECT_EQ(t->EndingDay, d.ending);
        EXPECT_EQ(t->bDayOneMessagePlayed, d.dayOnePosted);
    }
    EXPECT_EQ(t->started, 1);
    EXPECT_EQ(t->finished, 0);
    EXPECT_EQ(TacticPosts(t), (std::vector<std::string>{"DAY 1"}));

    // The third execution day is also the day of the finish: the same update moves the tactic from
    // the current place to the completed list.
    RunDay(c, 104);
    EXPECT_EQ(c->CurrentTactic, nullptr);
    ASSERT_EQ(c->CompletedTactics.size(), 1u);
    EXPECT_EQ(c->CompletedTactics[0], t);
    // Preparation days count as well: 2 of them and 3 of execution make 5.
    EXPECT_EQ(t->executed, 5);
    EXPECT_TRUE(t->seenAsCurrent);
    EXPECT_EQ(game->GetCurrentTactic(), nullptr);
    EXPECT_EQ(t->finished, 1);
    EXPECT_EQ(t->DateFinished, 104);
    // The outcome of a movement tactic is posted (an empty tag).
    EXPECT_EQ(TacticPosts(t), (std::vector<std::string>{"DAY 1", ""}));
}

TEST_F(LifeCycle, OneExecutionDayNeverPostsDayOne)
{
    Character* c = Activist();
    auto* t = new TestTactic();
    t->my_GameData = game.get();
    // With a single execution day and no preparation, the tactic starts, runs and finishes within
    // one update, and the first-day text is not posted although there is one.
    t->DaysLeft = 1;
    t->DayOne_Stub = "The first day";
    game->DayCount = 10;
    c->AddTactic(t);
    RunDay(c, 10);
    ASSERT_EQ(c->CompletedTactics.size(), 1u);
    EXPECT_EQ(poster.Count("DAY 1"), 0);
    EXPECT_FALSE(t->bDayOneMessagePlayed);
}

// 9 money for a tactic that takes 10: refused every day, the planned days
// move one a day, the delay is reported once; once the money is there it
// starts and pays.
TEST_F(LifeCycle, MoneyShortageDelaysTheStartAndReportsOnce)
{
    Character* c = Activist();
    movement->Resources_Money = 9;
    auto* t = new TestTactic();
    t->my_GameData = game.get();
    t->DaysLeft = 2;
    t->Allocated_Money = 10;
    game->DayCount = 100;
    c->AddTactic(t);
    // The plan is kept here because each refusal moves both days, and the loop measures the shift
    // against it.
    const int32_t plannedStart = t->StartingDay;
    const int32_t plannedEnd = t->EndingDay;
    EXPECT_EQ(plannedStart, 100);

    // Day 100 is already refused, so the shift is 1 after it and 5 after day 104.
    for (int32_t day = 100; day < 105; ++day) {
        RunDay(c, day);
        SCOPED_TRACE(day);
        EXPECT_EQ(t->started, 0);
        EXPECT_EQ(t->StartingDay - plannedStart, day - 100 + 1);
        EXPECT_EQ(t->EndingDay - plannedEnd, day - 100 + 1);
    }
    ASSERT_EQ(TacticPosts(t), (std::vector<std::string>{""}));
    // The post was made while the delay was still marked as pending. That mark is cleared
    // afterwards, and bDelayReported stays set, which keeps the next four refusals silent.
    EXPECT_TRUE(poster.posts.back().delayPending);
    EXPECT_TRUE(t->bDelayReported);
    EXPECT_FALSE(t->bDelayMessagePending);
    EXPECT_EQ(movement->Resources_Money, 9);

    // 25 - 10 leaves 15, so the price is paid once, at the start, and the refused days cost
    // nothing.
    movement->Resources_Money = 25;
    RunDay(c, 105);
    EXPECT_EQ(t->started, 1);
    EXPECT_EQ(t->DateStarted, 105);
    EXPECT_EQ(movement->Resources_Money, 15);
    RunDay(c, 106);
    RunDay(c, 107);
    ASSERT_EQ(c->CompletedTactics.size(), 1u);
    // After the delay the two execution days spread over three updates: the start is on 105 and
    // the finish on 107.
    EXPECT_EQ(t->DateFinished, 107);
    EXPECT_EQ(TacticPosts(t).size(), 2u);  // the delay, the outcome
}

TEST_F(LifeCycle, TryStartDirectlyShiftsDaysAndPays)
{
    Character* c = AddCharacter("Ana", movement);
    Group* g = AddGroup("Workers");
    c->MemberOf = g;
    c->Enthusiasm = 8;
    g->Enthusiasm = 9;
    auto* t = Attach(c, new TestTactic());
    t->Allocated_Money = 5;
    t->Allocated_Manpower = 3;
    t->EnthusiasmCost = 2;
    t->PrepDaysLeft = 4;
    t->StartingDay = 20;
    t->EndingDay = 30;
    // The money is exactly enough and the manpower one short. A single shortage refuses the start,
    // and the money has to stay untouched, as the later start pays all 5 of it.
    movement->Resources_Money = 5;
    movement->Resources_Manpower = 2;

    EXPECT_FALSE(t->TryStart());  // manpower short
    EXPECT_FALSE(t->TryStart());
    // Two refusals move the planned days by 2, from 20 to 22 and from 30 to 32, but the delay
    // itself stays at 1 and does not add up.
    EXPECT_EQ(t->DelayDaysLeft, 1);
    EXPECT_EQ(t->StartingDay, 22);
    EXPECT_EQ(t->EndingDay, 32);
    EXPECT_EQ(poster.posts.size(), 1u);

    movement->Resources_Manpower = 3;
    // The start is stamped with the real day, 40, and not with the planned day 22.
    game->DayCount = 40;
    t->bChoosesTargetPolicy = false;
    EXPECT_TRUE(t->TryStart());
    EXPECT_EQ(movement->Resources_Money, 0);
    EXPECT_EQ(movement->Resources_Manpower, 0);
    // The enthusiasm cost of 2 is taken from the source and also from the group it is a member of:
    // 8 to 6 and 9 to 7.
    EXPECT_EQ(c->Enthusiasm, 6);
    EXPECT_EQ(g->Enthusiasm, 7);
    // Keeps the full preparation of 4 for later, since PrepDaysLeft is counted down as the days
    // pass.
    EXPECT_EQ(t->AllocatedPrepTime, 4);
    EXPECT_EQ(t->DateStarted, 40);
    EXPECT_EQ(game->GetCurrentTactic(), nullptr);
}

TEST_F(LifeCycle, TryStartEndsTheTacticOfADeadOrJailedSource)
{
    // Statuses 7, 9 and 10 stop the start when bEndsOnDeath is set, and 6 stops it when
    // bEndsOnJail is set. The wrong flag does not count: 10 with neither flag starts, and so does
    // 6 with the death flag alone. Status 1 starts with both set.
    struct Case {
        int32_t status;
        bool endsOnDeath, endsOnJail, starts;
    };
    const Case cases[] = {
        {10, true, false, false}, {7, true, false, false}, {9, true, false, false}, {10, false, false, true},
        {6, false, true, false},  {6, true, false, true},  {1, true, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.status);
        Character* c = AddCharacter("C", movement);
        auto* t = new TestTactic();
        t->my_GameData = game.get();
        t->my_SourceCharacter = c;
        t->bEndsOnDeath = k.endsOnDeath;
        t->bEndsOnJail = k.endsOnJail;
        c->CurrentTactic = t;  // the game frees it
        c->Status = k.status;
        EXPECT_EQ(t->TryStart(), k.starts);
        // Unlike a shortage, which is tried again the next day, a refusal for this reason aborts
        // the tactic.
        EXPECT_EQ(t->bAborted, !k.starts);
        EXPECT_EQ(t->started, k.starts ? 1 : 0);
    }
}

// A movement tactic in a restricted neighbourhood risks an arrest on each
// execution day (one draw), never on a preparation day; a regime
// character's never does.
TEST_F(LifeCycle, ArrestRiskOnExecutionDaysInRestrictedPlaces)
{
    Neighborhood* n = AddNeighborhood("Old Town");
    n->SetMovementRestriction(true, nullptr, 100);  // so high that every draw escapes
    Character* mover = AddCharacter("Ana", movement);
    Character* officer = AddCharacter("Otto", regime);
    for (Character* c : {mover, officer}) {
        SCOPED_TRACE(c->Name);
        auto* t = Attach(c, new TestTactic());
        t->TargetNeighborhood = n;
        t->PrepDaysLeft = 1;
        t->DaysLeft = 2;
        // The count goes on past the single scripted value, so the two draws of the mover are seen
        // with a script of one.
        crt::ScriptedRand draws({0});
        t->DailyStep();  // preparation
        EXPECT_EQ(draws.Used(), 0u);
        t->DailyStep();
        t->DailyStep();
        EXPECT_EQ(draws.Used(), c == mover ? 2u : 0u);
        EXPECT_EQ(t->DaysLeft, 0);
        // With no days left a further step does nothing: the count stays at 3, one preparation and
        // two execution days.
        t->DailyStep();  // nothing left to do
        EXPECT_EQ(t->executed, 3);
    }
}

TEST_F(LifeCycle, ArrestCheckTakesTheBuildingsPlaceFirst)
{
    Neighborhood* free = AddNeighborhood("Free");
    Neighborhood* held = AddNeighborhood("Held");
    held->SetMovementRestriction(true, nullptr, -1000);  // every draw is caught
    Building* b = AddBuilding("Mill", held);
    Building* prison = AddBuilding("Prison");
    // The arrest moves the character into a building of this category, so one has to exist for the
    // check of the location below.
    prison->Category = Building::kCategoryPrison;
    Character* c = AddCharacter("Ana", movement);
    auto* t = Attach(c, new TestTactic());
    // The two targets disagree on purpose. The neighbourhood of the building is the restricted
    // one, and an arrest shows that it was used; the free one would have let the character go.
    t->TargetBuilding = b;
    t->TargetNeighborhood = free;
    t->DaysLeft = 1;
    SetStatusQuoPolicy(20, 10);  // nobody dies in custody
    crt::ScriptedRand draws({20, 0, 99});
    t->DailyStep();
    EXPECT_EQ(draws.Used(), 3u);
    EXPECT_EQ(c->Status, model::kStatusJail);
    EXPECT_TRUE(c->bAwaitingTrial);
    EXPECT_EQ(c->LocationName, "Prison");
    EXPECT_EQ(poster.Count("GOT ARRESTED NO TACTIC"), 1);
}

TEST_F(LifeCycle, SucceededMovementTacticRisksArrestWhereTheSourceStands)
{
    Group* police = AddGroup("Police", regime);
    police->Enthusiasm = 5;
    AddCity("Capital", "building Cafe OldTown\n");
    Neighborhood* n = AddNeighborhood("OldTown", "Capital");
    n->SetMovementRestriction(true, police, -1000);
    AddBuilding("Cafe", n);
    Character* c = AddCharacter("Ana", movement);
    // The tactic has no target here, so the place is found from where the source stands: the city
    // text puts Cafe in OldTown, which is restricted.
    c->LocationName = "Cafe";
    auto* t = Attach(c, new TestTactic());
    SetStatusQuoPolicy(20, 10);

    {
        // A script of its own for the failure, so that a count of 0 shows the arrest check was not
        // even tried.
        crt::ScriptedRand draws({0});
        t->SetSucceeded(false);  // a failure risks nothing
        EXPECT_EQ(draws.Used(), 0u);
        EXPECT_FALSE(t->bSucceeded);
    }
    crt::ScriptedRand draws({20, 0, 99});
    t->SetSucceeded(true);
    EXPECT_TRUE(t->bSucceeded);
    EXPECT_TRUE(t->bSucceededToday);
    EXPECT_EQ(c->Status, model::kStatusJail);
    // The police group was given to the restriction as its enforcer and gains 1 for the arrest, 5
    // to 6.
    EXPECT_EQ(police->Enthusiasm, 6);
    // The same script stays in force, so the count is kept here and must not have grown after the
    // regime's success. The officer stands in the same cafe, which leaves the side as the one
    // difference.
    const size_t used = draws.Used();

    // A regime tactic risks nothing.
    Character* officer = AddCharacter("Otto", regime);
    officer->LocationName = "Cafe";
    auto* r = Attach(officer, new TestTactic());
    r->SetSucceeded(true);
    EXPECT_EQ(draws.Used(), used);
}

TEST_F(LifeCycle, FinishRaisesTheProfileOfAVisibleSuccess)
{
    struct Case {
        int32_t before;
        bool succeeded;
        int32_t visibility, after;
    };
    // The profile rises by 1 for a success with visibility 2, but not past 10. A failure or a
    // visibility of 1 leaves it at 4.
    const Case cases[] = {{10, true, 2, 10}, {4, true, 2, 5}, {4, false, 2, 4}, {4, true, 1, 4}};
    for (const Case& k : cases) {
        Character* c = AddCharacter("C", movement);
        c->PublicProfile = k.before;
        auto* t = Attach(c, new TestTactic());
        t->bSucceeded = k.succeeded;
        t->Visibility = k.visibility;
        game->DayCount = 33;
        t->Finish();
        EXPECT_EQ(c->PublicProfile, k.after);
        EXPECT_EQ(t->DateFinished, 33);
        // No row was given consequence texts, and the placeholder is set for the failed one as
        // well.
        EXPECT_EQ(t->m_consequenceTag, "<Text to be added>");
    }
}

TEST_F(LifeCycle, AbortedTacticFinishesOnlyWhenDispersible)
{
    Character* c = AddCharacter("Ana", movement);
    auto* quiet = Attach(c, new TestTactic());
    quiet->bAborted = true;
    // A day already stored shows that Finish turns back early: it must still be 12 afterwards.
    quiet->DateFinished = 12;
    quiet->bRegimeResponds = true;
    quiet->bRegimeViolence = true;
    quiet->Finish();
    EXPECT_EQ(quiet->finished, 0);
    EXPECT_EQ(quiet->DateFinished, 12);
    EXPECT_TRUE(poster.posts.empty());

    auto* crowd = Attach(c, new TestTactic());
    crowd->bAborted = true;
    // This flag is what separates the two tactics; both are aborted and both met regime violence.
    // It lets Finish run to the end, with the finish hook, the day and the dispersal message.
    crowd->bDispersible = true;
    crowd->bRegimeResponds = true;
    crowd->bRegimeViolence = true;
    game->DayCount = 14;
    crowd->Finish();
    EXPECT_EQ(crowd->finished, 1);
    EXPECT_EQ(crowd->DateFinished, 14);
    EXPECT_FALSE(crowd->PostOutcomeMessage());
    // No outcome message, but the dispersal is told.
    EXPECT_EQ(poster.Tags(), (std::vector<std::string>{"ALC DISPERSE V1"}));
}

TEST_F(LifeCycle, DispersalMessagesAtTheFinish)
{
    struct Case {
        bool responds, suppressed, turnedViolent, regimeViolence, movementTactic;
        std::vector<std::string> tags;
    };
    // When the regime responds, suppression without violence gives NV2, regime violence alone V1,
    // and both with a violent crowd V2. A crowd that turned violent without suppression or regime
    // violence gives V3, with or without a response, but not for a regime tactic. A response with
    // nothing else is not told, nor is suppression without a response.
    const std::vector<Case> cases = {
        {true, true, false, false, true, {"ALC DISPERSE NV2"}},
        {true, false, false, true, true, {"ALC DISPERSE V1"}},
        {true, true, true, true, true, {"ALC DISPERSE V2"}},
        {true, false, false, false, true, {}},
        {true, false, true, false, true, {"ALC DISPERSE V3"}},
        {false, false, true, false, true, {"ALC DISPERSE V3"}},
        {false, false, true, false, false, {}},
        {false, true, true, false, true, {}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const Case& k = cases[i];
        // The poster is shared by all rows, so the messages of the row before have to go first.
        poster.posts.clear();
        Character* c = AddCharacter("C", k.movementTactic ? movement : regime);
        auto* t = Attach(c, new TestTactic());
        t->bRegimeResponds = k.responds;
        t->bTacticSupressed = k.suppressed;
        t->bTurnedViolent = k.turnedViolent;
        t->bRegimeViolence = k.regimeViolence;
        t->Finish();
        std::vector<std::string> tags;
        for (const tactic_world::Post& p : poster.posts) {
            // The outcome is posted by the same Finish and has no tag; leaving it in would add an
            // empty entry to the comparison.
            if (p.tag.empty())
                continue;  // the outcome
            EXPECT_EQ(p.kind, model::kMsgTargetTactic);
            EXPECT_EQ(p.target, t);
            tags.push_back(p.tag);
        }
        EXPECT_EQ(tags, k.tags);
    }
}

TEST_F(LifeCycle, OutcomeMessageNeedsAGameAndAnUnabortedTactic)
{
    Character* c = AddCharacter("Ana", movement);
    auto* t = Attach(c, new TestTactic());
    EXPECT_TRUE(t->PostOutcomeMessage());
    t->bAborted = true;
    EXPECT_FALSE(t->PostOutcomeMessage());
    // Never attached, so it has no game to post through. The count of 1 below covers all three
    // refusals and successes: one message came out of three calls.
    TestTactic loose;
    EXPECT_FALSE(loose.PostOutcomeMessage());
    EXPECT_EQ(poster.posts.size(), 1u);
}

TEST_F(LifeCycle, DaysRemaining)
{
    TestTactic t;
    t.TravelDaysLeft = 2;
    t.PrepDaysLeft = 3;
    t.DaysLeft = 4;
    t.DelayDaysLeft = 1;
    t.PersuasionDaysLeft = 6;
    // Travel, preparation and execution make 9. To these comes the longer of the delay and the
    // persuasion days still open after the days passed in: 9 + 6 = 15 for 0, 9 + 2 = 11 for 4, and
    // 9 + 1 = 10 for 10, where the persuasion is long over.
    EXPECT_EQ(t.GetDaysRemaining(0), 15);
    EXPECT_EQ(t.GetDaysRemaining(4), 11);
    EXPECT_EQ(t.GetDaysRemaining(10), 10);  // the delay is now the longer wait
    // The sum would overflow here, so the largest value is returned as it is and not a negative
    // number of days.
    t.DaysLeft = INT32_MAX;
    EXPECT_EQ(t.GetDaysRemaining(0), INT32_MAX);
}

}  // namespace
