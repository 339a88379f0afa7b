// Character behaviour: status, skills, persuasion, support and the day.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "Building.h"
#include "CharacterWorld.h"
#include "InteractiveMapFeature.h"
#include "Neighborhood.h"
#include "Scenario.h"
#include "TacticClasses.h"
#include "platform/crt/CrtRand.h"

namespace {

using charworld::TestTactic;

// Each test builds a small world through the inherited helpers, writes the fields it needs
// straight onto characters, groups and tactics, then calls a Character method or a day pass and
// checks what changed. The fixture supplies the shared state: the game with its day counter and
// log lines, the two alliances movement and regime, and the poster that collects player messages.
// Time moves when a test sets or increments DayCount, so a day is simulated by setting that
// counter first and calling DailyUpdate after it. Where chance matters, scripted draws replace the
// random source, so both the outcome and the number of draws can be checked.
class CharacterBehaviour : public charworld::World {};

// ---------------------------------------------------------------------------
// Status and skills

TEST_F(CharacterBehaviour, StatusTestsFollowTheStatusTable)
{
    struct Row {
        int32_t status;
        bool canAct;
        bool active;
    };
    // The two answers part at 6 and 8, where a character can do tactics but does not count as
    // active. In the other rows they agree, so being active implies being able to act, but not the
    // reverse.
    const Row rows[] = {{0, false, false}, {1, true, true},   {2, true, true},    {3, true, true},
                        {4, false, false}, {5, true, true},   {6, true, false},   {7, false, false},
                        {8, true, false},  {9, false, false}, {10, false, false}, {11, true, true}};
    Character* c = AddCharacter("Ann");
    for (const Row& r : rows) {
        // Status is written directly rather than through ChangeStatus, which would bring in the
        // side effects of release, jail or death and blur what the two queries depend on.
        c->Status = r.status;
        EXPECT_EQ(c->CanDoTacticsNow(), r.canAct) << r.status;
        EXPECT_EQ(c->IsActive(), r.active) << r.status;
    }
}

// The skill list itself is left alone here. What changes is the answer of GetSkillLevel, which
// falls to 0 and comes back as the status and the current tactic's flag change.
TEST_F(CharacterBehaviour, SkillsLapseOnlyWhileACurrentTacticIsHeldBack)
{
    Character* c = AddCharacter("Ann");
    c->Skills = {"Empathy", "Charisma"};
    c->Status = model::kStatusJail;
    EXPECT_EQ(c->GetSkillLevel("Empathy"), 1) << "without a current tactic the status is not looked at";
    EXPECT_EQ(c->GetSkillLevel("Vision"), 0);

    auto* t = new TestTactic();
    c->CurrentTactic = t;
    // One flag covers two statuses: with it set the skill reads 0 in jail and also under house
    // arrest. Clearing it brings the skill back to 1 while the character is still under house
    // arrest.
    t->bStopsInJail = true;
    EXPECT_EQ(c->GetSkillLevel("Empathy"), 0);
    c->Status = model::kStatusHouseArrest;
    EXPECT_EQ(c->GetSkillLevel("Empathy"), 0);
    t->bStopsInJail = false;
    EXPECT_EQ(c->GetSkillLevel("Empathy"), 1);
    // The flag is already cleared here, so a missing character loses the skill whatever the tactic
    // says about jail.
    c->Status = model::kStatusMissing;
    EXPECT_EQ(c->GetSkillLevel("Empathy"), 0);
    c->Status = model::kStatusFree;
    EXPECT_TRUE(c->HasSkill("Charisma"));
    // Skill names are compared with their case, so a skill spelled differently in data or code is
    // simply not held.
    EXPECT_FALSE(c->HasSkill("charisma"));
}

// The result is a plain sum: Will, 10 for a skill that counts, and the legitimacy held with the
// character's own alliance. Three skills are held but just two tens are added, so one of them
// brings nothing.
TEST_F(CharacterBehaviour, PersuasionStrengthCountsSkillsAndOwnLegitimacy)
{
    Character* c = AddCharacter("Ann");
    c->Will = 3;
    c->Skills = {"Empathy", "Charisma", "Vision"};
    EXPECT_EQ(c->GetPersuasionStrength(), 3 + 10 + 10);
    // Allegiance and the matching support set are both put in place before the second reading,
    // since the legitimacy comes from the set of the alliance the character belongs to: 23 + 4 =
    // 27.
    c->Allegiance = movement;
    AddSet(c->SupportSets, "Movement", 4);
    EXPECT_EQ(c->GetPersuasionStrength(), 3 + 10 + 10 + 4);
}

// ---------------------------------------------------------------------------
// Support

TEST_F(CharacterBehaviour, SupportReadsNeedASetForTheAlliance)
{
    Character* c = AddCharacter("Ann");
    c->Fear = 6;
    EXPECT_EQ(c->GetSupportLevel("Movement", model::kSupportFear), 0) << "fear too needs the alliance's set";
    SupportSet* s = AddSet(c->SupportSets, "Movement", 3, 7, 2);
    // The fraction shows that readings are cut down, not rounded: 7.9 is reported as 7. Fear, at
    // 6, has no part in the total below, which would otherwise reach 18.
    s->Ideology = 7.9f;
    EXPECT_EQ(c->GetSupportLevel("Movement", model::kSupportFear), 6);
    EXPECT_EQ(c->GetSupportLevel("Movement", model::kSupportIdeology), 7);
    EXPECT_EQ(c->GetHighestSupportLevel("Movement"), 7);
    EXPECT_EQ(c->GetTotalSupportLevel("Movement"), 12);  // 3 + 7.9 + 2 truncated
    EXPECT_EQ(c->GetHighestSupportLevel("Regime"), 0);
    AddSet(c->StartingSupportSets, "Movement", 1, 1, 5);
    EXPECT_EQ(c->GetStartingSupportLevel("Movement", model::kSupportMoney), 5);
    // The starting set holds no fear of its own. The answer is the character's present Fear of 6,
    // so a starting fear is not a record of the first day.
    EXPECT_EQ(c->GetStartingSupportLevel("Movement", model::kSupportFear), 6);

    // SetSupportLevel writes the target, not the present value. An 11 is dropped rather than
    // clamped to 10, so the target stays at the 3 that AddSet gave it.
    c->SetSupportLevel("Movement", model::kSupportLegitimacy, 11);
    EXPECT_EQ(s->TargetLegitimacy, 3) << "values outside 0..10 are ignored";
    c->SetSupportLevel("Movement", model::kSupportLegitimacy, 9);
    EXPECT_EQ(s->TargetLegitimacy, 9);
    // Fear lives on the character and not in a support set, so this call changes it directly, with
    // no target to drift towards.
    c->SetSupportLevel("Movement", model::kSupportFear, 2);
    EXPECT_EQ(c->Fear, 2);
}

TEST_F(CharacterBehaviour, FearAndEnthusiasmAreClampedButAlwaysRecorded)
{
    Character* c = AddCharacter("Ann");
    game->DayCount = 12;
    c->Fear = 8;
    // 8 + 5 = 13 is cut to 10. The record keeps the change that was asked for, 5, beside the old
    // value 8 and the new value 10, so Delta need not equal NewValue minus OldValue.
    c->IncFear(5);
    EXPECT_EQ(c->Fear, 10);
    ASSERT_EQ(c->SupportChanges.size(), 1u);
    const SupportChange* f = c->SupportChanges[0];
    EXPECT_EQ(f->Alliance, "");
    EXPECT_EQ(f->SupportType, model::kSupportFear);
    EXPECT_EQ(f->Delta, 5);
    EXPECT_EQ(f->NewValue, 10.0f);
    EXPECT_EQ(f->OldValue, 8.0f);
    EXPECT_EQ(f->DayCount, 12);

    c->Enthusiasm = 0;
    // At the lower bound nothing moves, yet a record with -3 is still added. Code that reads
    // SupportChanges must not take an entry as proof that the value changed.
    c->IncEnthusiasm(-3);
    EXPECT_EQ(c->Enthusiasm, 0);
    ASSERT_EQ(c->SupportChanges.size(), 2u);
    EXPECT_EQ(c->SupportChanges[1]->SupportType, model::kSupportEnthusiasm);
    EXPECT_EQ(c->SupportChanges[1]->Delta, -3);
}

TEST_F(CharacterBehaviour, IncSupportRaisesTheTargetAndLogs)
{
    Character* c = AddCharacter("Ann Lee");
    // The names and the logging flag are both set before the first change, because the expected
    // log lines spell out the kind of support in words.
    game->SetSupportSourceNames();
    game->bLogSupportChanges = true;
    SupportSet* s = AddSet(c->SupportSets, "Movement", 4);
    c->IncSupportLevel("Movement", model::kSupportLegitimacy, 3, false);
    EXPECT_EQ(s->TargetLegitimacy, 7);
    EXPECT_EQ(s->Legitimacy, 4.0f) << "the value drifts later";
    // A change to legitimacy leaves no entry in SupportChanges, while the fear change that follows
    // does, this time carrying the alliance's name instead of the blank one IncFear leaves.
    EXPECT_TRUE(c->SupportChanges.empty());
    c->IncSupportLevel("Movement", model::kSupportFear, -2, false);
    EXPECT_EQ(c->Fear, 0);
    ASSERT_EQ(c->SupportChanges.size(), 1u);
    EXPECT_EQ(c->SupportChanges[0]->Alliance, "Movement");
    // The size is asserted first because the next check indexes size() - 2, which would wrap round
    // to a huge unsigned index if fewer than two lines had been logged.
    ASSERT_GE(game->LogLines.size(), 2u);
    EXPECT_EQ(game->LogLines[game->LogLines.size() - 2], "Ann Lee Legitimacy support for Movement increased by 3");
    EXPECT_EQ(game->LogLines.back(), "Ann Lee Fear support for Movement increased by -2");

    c->IncSupportLevel("Movement", model::kSupportEnthusiasm, 1, false);
    EXPECT_EQ(game->LogLines.back(), "Ann Lee Fear support for Movement increased by -2") << "type 5 is not logged";
}

// Spreading to the led group: one draw per point of the change against
// (Will + 2 x (Vision + Charisma)) x 5 x the cultural factor.
TEST_F(CharacterBehaviour, SupportSpreadsToTheLedGroupOneDrawPerPoint)
{
    Character* c = AddCharacter("Ann");
    Group* g = AddGroup("Workers");
    Lead(c, g);
    c->Will = 2;
    // With Will 2 and Vision but no Charisma the chance is (2 + 2 x 1) x 5 = 20.
    c->Skills = {"Vision"};  // chance 20
    AddSet(c->SupportSets, "Movement", 4);
    SupportSet* gs = AddSet(g->SupportSets, "Movement", 4);

    {
        // A draw succeeds when it is below the chance of 20: 19 and 5 pass and 20 does not, so two
        // of the three points reach the group and its target goes from 4 to 6. Each script sits in
        // its own block so that Used() counts the draws of one call.
        crt::ScriptedRand draws({19, 20, 5});
        c->IncSupportLevel("Movement", model::kSupportLegitimacy, 3, true);
        EXPECT_EQ(draws.Used(), 3u) << "the group itself does not spread further";
    }
    EXPECT_EQ(gs->TargetLegitimacy, 6);
    {
        // A fall spreads by the same rule, with one draw per point lost: 0 passes and 99 fails, so
        // the group's target drops by one, from 6 to 5.
        crt::ScriptedRand draws({0, 99});
        c->IncSupportLevel("Movement", model::kSupportLegitimacy, -2, true);
        EXPECT_EQ(draws.Used(), 2u);
    }
    EXPECT_EQ(gs->TargetLegitimacy, 5);
    {
        crt::ScriptedRand draws({0});
        // With the last argument false no draw may be taken at all. A stray draw would shift the
        // random sequence for everything that follows in the day.
        c->IncSupportLevel("Movement", model::kSupportLegitimacy, 2, false);
        EXPECT_EQ(draws.Used(), 0u);
    }
}

TEST_F(CharacterBehaviour, SpreadingWithoutAnOwnSetStillGivesTheGroupItsDraws)
{
    Character* c = AddCharacter("Ann");
    Group* g = AddGroup("Workers");
    Lead(c, g);
    // Without Vision or Charisma the chance is 20 x 5 = 100, so both scripted draws pass and the
    // group's target rises from 4 to 6.
    c->Will = 20;  // chance 100
    game->SetSupportSourceNames();
    game->bLogSupportChanges = true;
    SupportSet* gs = AddSet(g->SupportSets, "Movement", 4);
    crt::ScriptedRand draws({0, 0});
    // The character has no set for the alliance, so there is nothing of its own to raise. The call
    // must not return early for that reason, since the log line and the spreading are still
    // expected.
    c->IncSupportLevel("Movement", model::kSupportLegitimacy, 2, true);
    EXPECT_TRUE(c->SupportChanges.empty());
    EXPECT_EQ(gs->TargetLegitimacy, 6);
    // The character's own line comes first, then the group's two steps.
    ASSERT_GE(game->LogLines.size(), 3u);
    EXPECT_EQ(game->LogLines[game->LogLines.size() - 3], "Ann Legitimacy support for Movement increased by 2");
}

TEST_F(CharacterBehaviour, CulturalAttitudesScaleTheSpreadingChance)
{
    // The led group's label 0 likes the alliance's member group (label 1):
    // the factor is 1 + 2/3 for a rise and 1 - 2/3 for a fall.
    game->CultAttTable[0][1] = 2;
    // The group's attitude is not towards the alliance itself but towards the labels of the
    // alliance's member groups, so the alliance needs a member with a label before the factor can
    // differ from 1.
    Group* member = AddGroup("Allies");
    member->CulturalLabelIndices = {1};
    movement->MemberGroups.push_back(member);
    Character* c = AddCharacter("Ann");
    Group* g = AddGroup("Workers");
    g->CulturalLabelIndices = {0};
    Lead(c, g);
    c->Will = 4;  // chance 20 before the factor
    SupportSet* gs = AddSet(g->SupportSets, "Movement", 5);

    struct Case {
        int delta;
        int draw;
        int target;
    };
    // The base chance of 20 becomes 20 x 5/3 = 33.3 for a rise, so 33 passes and 34 fails. For a
    // fall it becomes 20 x 1/3 = 6.7, so 6 passes and 7 fails. A liked alliance thus gains support
    // easily and loses it slowly.
    const Case cases[] = {{1, 33, 6}, {1, 34, 5}, {-1, 6, 4}, {-1, 7, 5}};
    for (const Case& k : cases) {
        // The cases share one group, so its target is put back to 5 before each of them. Otherwise
        // a success in one case would carry over into the next.
        gs->SetTargetSupport(model::kSupportLegitimacy, 5);
        crt::ScriptedRand draws({k.draw});
        c->IncSupportLevel("Movement", model::kSupportLegitimacy, k.delta, true);
        EXPECT_EQ(gs->TargetLegitimacy, k.target) << k.delta << " " << k.draw;
    }
}

TEST_F(CharacterBehaviour, HugeSpreadingDeltasAreBounded)
{
    Character* c = AddCharacter("Ann");
    Group* g = AddGroup("Workers");
    Lead(c, g);
    AddSet(g->SupportSets, "Movement", 5);
    crt::ScriptedRand draws({99});
    // INT32_MIN has no positive counterpart in 32 bits, so simply negating it would overflow, and
    // one draw per point would mean over two billion draws. The spread must therefore be capped
    // before it loops; the checks accept from 10 to 100 draws.
    c->IncSupportLevel("Movement", model::kSupportLegitimacy, INT32_MIN, true);
    EXPECT_LE(draws.Used(), 100u);
    EXPECT_GE(draws.Used(), 10u);
}

// ---------------------------------------------------------------------------
// Queue planning

TEST_F(CharacterBehaviour, AddTacticLinksAndPlansFromToday)
{
    game->DayCount = 10;
    Character* leader = AddCharacter("Boss", movement);
    // AddTactic looks up the alliance's leader as the one to be persuaded, so the leader has to be
    // set before the tactic is added.
    movement->Leader = leader;
    Character* c = AddCharacter("Ann", movement);
    Group* led = AddGroup("Led");
    Group* own = AddGroup("Own");
    c->MemberOf = own;

    auto* t = new TestTactic("Strike", 2, 3);
    t->TravelDaysLeft = 2;
    t->DelayDaysLeft = 1;
    // persuasionDays is what the tactic asks for, and AddTactic turns it into PersuasionDaysLeft,
    // the counter that runs down day by day.
    t->persuasionDays = 5;
    c->AddTactic(t);
    EXPECT_EQ(t->my_SourceCharacter, c);
    EXPECT_EQ(t->my_Alliance, movement);
    EXPECT_EQ(t->my_Group, own);
    EXPECT_EQ(t->persuasionAskedFor, leader);
    EXPECT_EQ(t->PersuasionDaysLeft, 5) << "the wait runs alongside, it does not shorten the agreement";
    // The delay of 1 vanishes inside the 5 persuasion days: travel 2, preparation 2, execution 3
    // and max(1, 5) make 12. The start is counted after travel and waiting, 10 + 2 + 5 = 17, and
    // the end is 10 + 12 = 22.
    EXPECT_EQ(t->TotalDays, 2 + 2 + 3 + 5);
    EXPECT_EQ(t->StartingDay, 10 + 2 + 5);
    EXPECT_EQ(t->EndingDay, 10 + 12);
    // The planned lengths are copied when the tactic is added, because the counters they come from
    // run down as the tactic proceeds.
    EXPECT_EQ(t->Default_Prep, 2);
    EXPECT_EQ(t->Default_Exec, 3);
    ASSERT_EQ(c->TacticQueue.size(), 1u);

    // The led group wins over the own group; the delay can exceed persuasion.
    c->LeaderOf = led;
    auto* u = new TestTactic("March", 0, 1);
    u->DelayDaysLeft = 3;
    u->persuasionDays = 2;
    c->AddTactic(u);
    EXPECT_EQ(u->my_Group, led);
    EXPECT_EQ(u->PersuasionDaysLeft, 2);
    // The work ahead ends on day 22, twelve days from today, so the 2 persuasion days are over by
    // then. The delay of 3 is counted from that end, which gives 22 + 3 = 25.
    EXPECT_EQ(u->StartingDay, t->EndingDay + 3) << "the wait counts after the work ahead";
}

TEST_F(CharacterBehaviour, AddTacticWithoutAllianceAsksWithoutLeader)
{
    Character* c = AddCharacter("Ann");
    Group* g = AddGroup("G");
    auto* t = new TestTactic();
    t->my_Group = g;
    t->persuasionDays = 3;
    c->AddTactic(t);
    // The request still counts as made although nobody is there to receive it, so readers of
    // persuasionAskedFor must accept a null next to a persuasionAsked of 1.
    EXPECT_EQ(t->persuasionAsked, 1);
    EXPECT_EQ(t->persuasionAskedFor, nullptr);
    EXPECT_EQ(t->my_Group, g) << "kept when the character has no group";
    EXPECT_EQ(t->my_Alliance, nullptr);
}

// Persuasion of a queued tactic runs while the work ahead of it is done:
// start = end of the work ahead + travel + max(delay, persuasion - days
// ahead), end = that end + the tactic's remaining days with those days
// passed. A tactic never starts before the work ahead of it ends.
TEST_F(CharacterBehaviour, AddTacticPlansAfterTheWorkAhead)
{
    struct Spec {
        int32_t travel, delay, persuasion, prep, exec;
    };
    struct Case {
        const char* name;
        int32_t currentDaysLeft;  // 0: no current tactic
        int32_t currentEnd;
        std::vector<Spec> ahead;  // queued first, in order
        Spec added;
        int32_t start, end;
    };
    // The last row traced: the current tactic ends on 23. The first queued one still has 5 - 3 = 2
    // persuasion days then, so it starts on 23 + 1 + 2 = 26 and ends on 28; the second runs from
    // 28 to 30. Ten days lie ahead of the added one, more than its 9 persuasion days, so it starts
    // on 30 and ends on 31.
    const Case cases[] = {
        {"nothing ahead: from today", 0, 0, {}, {2, 1, 5, 2, 3}, 20 + 2 + 5, 20 + 2 + 2 + 3 + 5},
        {"current, persuasion outlasts it", 5, 25, {}, {0, 0, 7, 1, 2}, 25 + 2, 25 + 1 + 2 + 2},
        {"current, persuasion done before it ends", 5, 25, {}, {0, 0, 3, 0, 2}, 25, 27},
        {"current, the delay is not shortened", 5, 25, {}, {1, 4, 6, 0, 2}, 25 + 1 + 4, 25 + 1 + 2 + 4},
        {"queue, persuasion outlasts it", 0, 0, {{0, 0, 0, 0, 4}}, {2, 0, 10, 0, 3}, 24 + 2 + 6, 24 + 2 + 3 + 6},
        {"queue, persuasion done before it ends", 0, 0, {{0, 0, 0, 0, 4}}, {0, 0, 1, 1, 1}, 24, 26},
        {"current and queue", 3, 23, {{0, 0, 0, 0, 4}}, {0, 2, 2, 0, 1}, 27 + 2, 27 + 1 + 2},
        {"current and a queue with travel", 3, 23, {{1, 0, 5, 1, 1}, {0, 0, 0, 0, 2}}, {0, 0, 9, 0, 1},
         23 + 1 + 2 + 2 + 2, 23 + 1 + 2 + 2 + 2 + 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        game->Clear();
        game->DayCount = 20;
        Character* c = AddCharacter("Ann");
        if (k.currentDaysLeft > 0) {
            auto* current = new TestTactic("Now", 0, k.currentDaysLeft);
            // The current tactic is put in place by hand and never passes through AddTactic, so
            // its end day must be set here to agree with its days left: 20 + 5 = 25 or 20 + 3 =
            // 23.
            current->EndingDay = k.currentEnd;
            c->CurrentTactic = current;
        }
        auto queue = [c](const Spec& s) {
            auto* t = new TestTactic("T", s.prep, s.exec);
            t->TravelDaysLeft = s.travel;
            t->DelayDaysLeft = s.delay;
            t->persuasionDays = s.persuasion;
            c->AddTactic(t);
            return t;
        };
        for (const Spec& s : k.ahead)
            queue(s);
        // This is read before the tested tactic joins the queue, because afterwards back() would
        // be that tactic itself. PlanNewTactic is called at this point for the same reason: it
        // plans behind whatever is queued now.
        const int32_t aheadEnd = c->TacticQueue.empty() ? (k.currentDaysLeft > 0 ? k.currentEnd : 20)
                                                        : c->TacticQueue.back()->EndingDay;
        // What the tactic screens show before it is queued: the same days.
        const Character::PlannedDays planned =
            c->PlanNewTactic(k.added.delay, k.added.persuasion, k.added.travel, k.added.prep, k.added.exec);
        TestTactic* t = queue(k.added);
        EXPECT_EQ(t->StartingDay, k.start);
        EXPECT_EQ(t->EndingDay, k.end);
        EXPECT_EQ(planned.start, k.start);
        EXPECT_EQ(planned.end, k.end);
        // The start day lies after travel, delay and persuasion, so those never show up in the
        // span between start and end.
        EXPECT_EQ(t->EndingDay - t->StartingDay, k.added.prep + k.added.exec);
        EXPECT_GE(t->StartingDay, aheadEnd);
    }
}

// A tactic needing 3 days to agree, with a wait of 0 to 6 days: the wait
// runs alongside the agreement, once. It never starts earlier than with no
// wait, each day of wait past the days of agreement left starts and ends it
// a day later, the days planned before it is queued are those it is queued
// with, and the day-by-day countdown runs its first step the day after its
// planned start and finishes it on its planned end. With nothing ahead (3
// days left to agree) and with a current tactic ending in 2 days: the
// agreement runs alongside that work, the wait only after it, so 1 day is
// left to agree.
TEST_F(CharacterBehaviour, AWaitCountsOnceAlongsideTheDaysToAgree)
{
    constexpr int32_t kToday = 14, kAgree = 3, kPrep = 1, kExec = 2;
    for (const int32_t aheadDays : {0, 2}) {
        // The first round of the inner loop, with no wait, fills this in as the yardstick for the
        // rounds after it, so that loop has to begin at 0.
        int32_t firstStart = 0;
        for (int32_t wait = 0; wait <= 6; ++wait) {
            SCOPED_TRACE("wait " + std::to_string(wait) + ", " + std::to_string(aheadDays) + " days ahead");
            game->Clear();
            game->DayCount = kToday;
            Character* c = AddCharacter("Mira");
            if (aheadDays > 0) {
                auto* current = new TestTactic("Now", 0, aheadDays);
                // This tactic runs through real days without having been added through AddTactic,
                // so its links to the game and to its character are set by hand. The start date
                // marks it as already under way, so its days count down at once.
                current->my_GameData = game.get();
                current->my_SourceCharacter = c;
                current->DateStarted = kToday;
                current->EndingDay = kToday + aheadDays;
                c->CurrentTactic = current;
            }
            const Character::PlannedDays planned = c->PlanNewTactic(wait, kAgree, 0, kPrep, kExec);
            auto* t = new TestTactic("Petition", kPrep, kExec);
            t->DelayDaysLeft = wait;
            t->persuasionDays = kAgree;
            c->AddTactic(t);
            EXPECT_EQ(t->StartingDay, planned.start);
            EXPECT_EQ(t->EndingDay, planned.end);
            if (wait == 0)
                firstStart = t->StartingDay;
            EXPECT_GE(t->StartingDay, firstStart);
            const int32_t agreeLeft = std::max(0, kAgree - aheadDays);
            // For a wait of 5 with nothing ahead, the start moves from 17 to 17 + (5 - 3) = 19.
            // With 2 days ahead, 1 day of agreement is left, the first start is 16 + 1 = 17 and
            // the wait of 5 gives 17 + 4 = 21, which is 16 + 5.
            EXPECT_EQ(t->StartingDay, firstStart + std::max(0, wait - agreeLeft));
            EXPECT_EQ(t->EndingDay, t->StartingDay + kPrep + kExec);

            // Zero stands for not yet seen in both variables, which works because the simulated
            // days begin at 15.
            int32_t firstStep = 0;
            int32_t finished = 0;
            // The day limit keeps the loop finite if the tactic never finishes; finished then
            // stays 0 and the check below it fails instead of hanging.
            for (int32_t day = kToday + 1; day <= kToday + 30 && !finished; ++day) {
                game->DayCount = day;
                c->DailyUpdate();
                if (!firstStep && t->executed > 0)
                    firstStep = day;
                if (!c->CompletedTactics.empty() && c->CompletedTactics.back() == t)
                    finished = day;
            }
            // With no wait and nothing ahead the plan is 17 to 20. Days 15, 16 and 17 use up the
            // agreement, and the three steps fall on 18, 19 and 20. The start day is thus the last
            // day of waiting, not the first day of work.
            EXPECT_EQ(firstStep, t->StartingDay + 1);
            EXPECT_EQ(finished, t->EndingDay);
        }
    }
}

// Over random queues, added one by one and rescheduled on later days, every
// tactic ends its preparation and execution days after its start and starts
// no earlier than the one ahead of it ends.
TEST_F(CharacterBehaviour, PlannedDaysSpanPreparationAndExecution)
{
    // The fixed seed and the small generator below make the 200 rounds the same on each run, so a
    // failing round number can be reproduced.
    uint32_t seed = 2024;
    auto next = [&seed](uint32_t n) {
        // Unsigned arithmetic wraps by definition, which the generator relies on. The result is
        // taken from the upper 16 bits because the low bits of such a generator repeat after short
        // periods.
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>((seed >> 16) % n);
    };
    // The check walks the queue in order and carries the end of one tactic forward as the earliest
    // start of the next. It begins with the current tactic's end, or with today when there is
    // none.
    auto check = [](const Character& c, int32_t today) {
        int32_t aheadEnd = c.CurrentTactic ? c.CurrentTactic->EndingDay : today;
        for (const Tactic* t : c.TacticQueue) {
            EXPECT_EQ(t->EndingDay - t->StartingDay, t->PrepDaysLeft + t->DaysLeft) << t->DisplayName;
            EXPECT_GE(t->StartingDay, aheadEnd) << t->DisplayName;
            aheadEnd = t->EndingDay;
        }
    };
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        game->Clear();
        game->DayCount = 1 + next(100);
        Character* c = AddCharacter("Ann");
        if (next(2) == 0) {
            auto* current = new TestTactic("Now", next(3), 1 + next(6));
            current->EndingDay = game->DayCount + current->PrepDaysLeft + current->DaysLeft;
            c->CurrentTactic = current;
        }
        const int count = 1 + next(5);
        for (int i = 0; i < count; ++i) {
            std::string name = "T";
            name += std::to_string(i);
            auto* t = new TestTactic(name, next(4), 1 + next(5));
            t->TravelDaysLeft = next(4);
            t->DelayDaysLeft = next(3);
            t->persuasionDays = next(15);
            c->AddTactic(t);
            check(*c, game->DayCount);
        }
        // Some days later, with persuasion counted down as the day does.
        const int32_t later = next(6);
        game->DayCount += later;
        // The counter stops at -1, the same resting value that queued tactics reach in the daily
        // countdown. Without that floor, a long gap would leave negative days that the day itself
        // never produces.
        for (Tactic* t : c->TacticQueue)
            t->PersuasionDaysLeft = std::max(-1, t->PersuasionDaysLeft - later);
        // The current tactic may slip by up to 2 days, so the queue's old dates can begin too
        // early until RescheduleQueue moves them.
        if (c->CurrentTactic)
            c->CurrentTactic->EndingDay += next(3);
        c->RescheduleQueue();
        check(*c, game->DayCount);
    }
}

// On day 30, a tactic after a queued one ending on day
// 40, with 12 persuasion days and 2 travel days, starts on 40 + 2 + 2 = 44.
TEST_F(CharacterBehaviour, RescheduleFollowsThePreviousEndAndPersuasionFromToday)
{
    game->DayCount = 30;
    Character* c = AddCharacter("Ann");
    auto* p = new TestTactic("Before", 0, 10);
    auto* t = new TestTactic("After", 0, 3);
    t->PersuasionDaysLeft = 12;
    t->TravelDaysLeft = 2;
    // The queue is filled directly, so none of the tactics has dates yet and RescheduleQueue has
    // to work them out from the remaining counters alone.
    c->TacticQueue = {p, t};
    c->RescheduleQueue();
    EXPECT_EQ(p->StartingDay, 30);
    EXPECT_EQ(p->EndingDay, 40);
    EXPECT_EQ(t->StartingDay, 44);
    EXPECT_EQ(t->EndingDay, 40 + 2 + 3 + 2);
    // The second tactic contributes 2 travel days, 3 execution days and the 2 persuasion days that
    // outlast the work ahead. The full 12 are not counted, as 10 of them pass while the first
    // tactic runs.
    EXPECT_EQ(c->GetTotalTacticDays(), 10 + 7);

    // With a current tactic the first queued one follows it.
    auto* current = new TestTactic("Now", 0, 4);
    // This end day is one earlier than today plus the 4 days left, and the queue follows the end
    // day: the first queued tactic starts on 33, not 34.
    current->EndingDay = 33;
    c->CurrentTactic = current;
    c->RescheduleQueue();
    EXPECT_EQ(p->StartingDay, 33);
    EXPECT_EQ(p->EndingDay, 43);
    EXPECT_EQ(t->StartingDay, 43 + 2 + 0);  // 30 + 12 - 43 < 0
    EXPECT_EQ(t->EndingDay, 43 + 2 + 3 + 0);
}

TEST_F(CharacterBehaviour, AddTacticTargetTextLogAndEnthusiasm)
{
    game->DayCount = 5;
    Character* c = AddCharacter("Ann", movement);
    Character* target = AddCharacter("Bob");
    Group* g = AddGroup("Clergy");
    Building b;
    b.Name = "Hall";

    auto* t = new TestTactic("Sit-in", 0, 2);
    t->TargetGroup = g;
    t->TargetCharacter = target;
    t->Visibility = 2;
    c->PublicProfile = 7;
    c->Enthusiasm = 5;
    c->AddTactic(t);
    // Both a group and a character are set as targets, and the character's name is the one logged.
    // With a building added in the next tactic, the building's name wins over both.
    EXPECT_EQ(game->LogLines.back(), "Ann begins Sit-in targeted at Bob to conclude in 2 days");
    EXPECT_EQ(c->Enthusiasm, 6) << "a visible tactic pleases a public figure";

    auto* u = new TestTactic("Vigil", 0, 1);
    u->TargetGroup = g;
    u->TargetCharacter = target;
    u->TargetBuilding = &b;
    c->AddTactic(u);
    EXPECT_EQ(game->LogLines.back(), "Ann begins Vigil targeted at Hall to conclude in 1 days");
    // The building is a local of this test, while the tactic stays in the character's queue until
    // the world is torn down. The pointer is cleared so that the tactic does not outlive what it
    // points to.
    u->TargetBuilding = nullptr;

    auto* v = new TestTactic("Rally", 0, 1);
    c->AddTactic(v);
    EXPECT_EQ(game->LogLines.back(), "Ann begins Rally targeted at  to conclude in 1 days");

    // Two key policies far from the alliance's: one enthusiasm less.
    c->SetKeyPolicy(0, true);
    c->SetKeyPolicy(1, true);
    movement->PolicyPreferences[0] = 9;
    movement->PolicyPreferences[1] = 0;
    c->Enthusiasm = 5;
    c->AddTactic(new TestTactic("Letter", 0, 1));
    // The two distant policies together cost a single point, 5 to 4, and not one point each.
    EXPECT_EQ(c->Enthusiasm, 4);
}

TEST_F(CharacterBehaviour, InfiltratedGroupsReportPlannedTacticsToTheMovement)
{
    Character* c = AddCharacter("Ann", regime);
    Group* g = AddGroup("Police");
    g->InfiltratedBy.push_back(movement);
    c->MemberOf = g;
    auto* t = new TestTactic();
    c->AddTactic(t);
    // The report is sent while the tactic is being queued, before any day has passed, and it names
    // the tactic itself as its subject.
    ASSERT_EQ(poster.Count("INFILTRATE MSG"), 1);
    EXPECT_EQ(poster.Targets().back(), t);

    Character* m = AddCharacter("Mo", movement);
    m->MemberOf = g;
    m->AddTactic(new TestTactic());
    EXPECT_EQ(poster.Count("INFILTRATE MSG"), 1) << "the movement's own people are no news";
}

TEST_F(CharacterBehaviour, FuneralTakesTheAlliancesLatestDead)
{
    Character* c = AddCharacter("Ann", movement);
    Character* dead = AddCharacter("Bob", movement);
    movement->MostRecentlyKilled = dead;
    auto* f = new Tactic_Funeral();
    c->AddTactic(f);
    EXPECT_EQ(f->corpse, dead);
    // The funeral takes over the dead character and clears the alliance's pointer, so a second
    // funeral cannot be given the same body.
    EXPECT_EQ(movement->MostRecentlyKilled, nullptr);

    // Without an alliance there is nobody to bury.
    Character* loner = AddCharacter("Cy");
    auto* g = new Tactic_Funeral();
    loner->AddTactic(g);
    EXPECT_EQ(g->corpse, nullptr);
}

TEST_F(CharacterBehaviour, EndCurrentTacticAbortsOnceAndTellsThePlayer)
{
    game->DayCount = 17;
    // Messages go to the alliance the player runs, so the movement is made active here. The regime
    // character at the end of the test shows the silent case.
    game->ActiveAlliance = movement;
    Character* c = AddCharacter("Ann", movement);
    auto* t = new TestTactic("March", 2, 3);
    t->DelayDaysLeft = 1;
    t->TravelDaysLeft = 1;
    t->PersuasionDaysLeft = 4;
    c->CurrentTactic = t;
    auto* q = new TestTactic("Next", 0, 2);
    c->TacticQueue.push_back(q);

    // Ending a tactic zeroes its five counters and sets its end to today, but leaves it in place
    // as the current one. The queue is replanned in the same call, so the next tactic moves up to
    // day 17 and ends on 19.
    c->EndCurrentTactic();
    EXPECT_TRUE(t->bAborted);
    EXPECT_EQ(t->DaysLeft + t->PrepDaysLeft + t->DelayDaysLeft + t->TravelDaysLeft + t->PersuasionDaysLeft, 0);
    EXPECT_EQ(t->EndingDay, 17);
    EXPECT_EQ(t->DateFinished, 17);
    EXPECT_EQ(c->CurrentTactic, t) << "the day moves it to the finished tactics";
    EXPECT_EQ(q->StartingDay, 17);
    EXPECT_EQ(q->EndingDay, 19);
    EXPECT_EQ(poster.Tags(), std::vector<std::string>{"TACTIC ABORTED"});

    // The tactic is already aborted but still current, so a second call finds it again. It must
    // not post the message twice.
    c->EndCurrentTactic();
    EXPECT_EQ(poster.Tags().size(), 1u);

    auto* d = new TestTactic("Crowd", 0, 3);
    d->bDispersible = true;
    // The aborted tactic is moved to the finished list by hand, since the next line overwrites the
    // pointer that held it and it would otherwise be lost.
    c->CompletedTactics.push_back(t);
    c->CurrentTactic = d;
    c->EndCurrentTactic();
    EXPECT_EQ(poster.Tags().back(), "TACTIC DISCONT");

    // Other alliances end theirs quietly.
    Character* r = AddCharacter("Rex", regime);
    r->CurrentTactic = new TestTactic();
    r->EndCurrentTactic();
    EXPECT_EQ(poster.Tags().size(), 2u);
}

// ---------------------------------------------------------------------------
// Place

TEST_F(CharacterBehaviour, TacticsThatTravelTakeTheCharacterToTheirTarget)
{
    InteractiveMapFeature home, hall, town;
    hall.m_name = "hall feature";
    auto* b = new Building();
    b->Name = "Hall";
    b->nationalMapIMF = &hall;
    game->Buildings.push_back(b);
    auto* city = new CityData();
    city->Name = "Town";
    city->nationalMapIMF = &town;
    game->Cities.push_back(city);
    Neighborhood n;
    // The neighborhood carries just a city name. Its place on the map is found by looking that
    // name up among the game's cities and taking that city's feature.
    n.CityName = "Town";

    Character* c = AddCharacter("Ann");
    c->CurrentLocation = &home;
    auto* t = new TestTactic();
    t->bStopsUnderHouseArrest = true;
    t->TargetBuilding = b;
    c->CurrentTactic = t;
    auto* q = new TestTactic();
    q->bStopsUnderHouseArrest = true;
    q->TargetNeighborhood = &n;
    c->TacticQueue.push_back(q);
    auto* stay = new TestTactic();  // usable under house arrest: no travel
    stay->TargetBuilding = b;
    c->TacticQueue.push_back(stay);

    // GetDestination looks past the current tactic into the queue, and the last travelling tactic
    // with a place wins: the queued one leads to the town although the current one leads to the
    // hall. The final queued tactic also has a building but does not travel, so it is passed over.
    EXPECT_EQ(c->GetDestination(), &town);
    q->TargetNeighborhood = nullptr;
    EXPECT_EQ(c->GetDestination(), &hall) << "a tactic without a target place leaves the place as it was";

    // Unlike GetDestination, this moves the character for the current tactic. It sets the map
    // feature and the readable location name together, and the two must stay in step.
    c->MoveToTacticTarget();
    EXPECT_EQ(c->CurrentLocation, &hall);
    EXPECT_EQ(c->LocationName, "Hall");

    t->TargetBuilding = nullptr;
    t->TargetNeighborhood = &n;
    c->MoveToTacticTarget();
    EXPECT_EQ(c->CurrentLocation, &town);
    EXPECT_EQ(c->LocationName, "Town");

    // The exception is recognised by the display name, so renaming this tactic would make the
    // character move twice, once here and once by its own effect.
    t->DisplayName = "Travel";
    t->TargetNeighborhood = nullptr;
    t->TargetBuilding = b;
    c->CurrentLocation = &home;
    c->MoveToTacticTarget();
    EXPECT_EQ(c->CurrentLocation, &home) << "travel moves the character itself";

    // The name is changed back to an ordinary one so that the travel exception no longer applies
    // and the exile status alone keeps the character at home.
    t->DisplayName = "Meet With";
    c->Status = model::kStatusExile;
    c->MoveToTacticTarget();
    EXPECT_EQ(c->CurrentLocation, &home);
}

// ---------------------------------------------------------------------------
// Status changes

TEST_F(CharacterBehaviour, ReleaseFromArrestGivesAThirtyDayShield)
{
    struct Case {
        int32_t from;
        int32_t shield;
    };
    // Release on day 50 from jail or house arrest sets the shield to 50 + 30 = 80. Coming back
    // from the other two statuses leaves the old value of 3 untouched.
    const Case cases[] = {{model::kStatusJail, 80}, {model::kStatusHouseArrest, 80}, {model::kStatusFree, 3},
                          {model::kStatusOutForDay, 3}};
    game->DayCount = 50;
    for (const Case& k : cases) {
        Character* c = AddCharacter("Ann");
        c->ArrestShieldDate = 3;
        c->Status = k.from;
        c->ChangeStatus(model::kStatusFree);
        EXPECT_EQ(c->Status, model::kStatusFree);
        EXPECT_EQ(c->ArrestShieldDate, k.shield) << k.from;
    }
}

TEST_F(CharacterBehaviour, ReleasedHungerStrikerWins)
{
    game->DayCount = 60;
    Character* c = AddCharacter("Ann");
    c->Status = model::kStatusJail;
    auto* t = new Tactic_Hunger_Strike();
    // Days are still left on purpose: the success must come from the release itself and not from
    // the strike having run its length. The counters are then zeroed, the strike ends today and
    // the queued tactic follows on day 60.
    t->DaysLeft = 5;
    t->PrepDaysLeft = 1;
    c->CurrentTactic = t;
    auto* q = new TestTactic("Later", 0, 2);
    c->TacticQueue.push_back(q);
    c->ChangeStatus(model::kStatusFree);
    EXPECT_TRUE(t->bSucceeded);
    EXPECT_EQ(t->DaysLeft, 0);
    EXPECT_EQ(t->PrepDaysLeft, 0);
    EXPECT_EQ(t->EndingDay, 60);
    EXPECT_EQ(q->StartingDay, 60);
    EXPECT_EQ(q->EndingDay, 62);
}

TEST_F(CharacterBehaviour, JailEndsOnlyTacticsThatEndOnJail)
{
    Character* c = AddCharacter("Ann");
    auto* t = new TestTactic("Speech", 0, 3);
    c->CurrentTactic = t;
    c->ChangeStatus(model::kStatusJail);
    EXPECT_EQ(c->Status, model::kStatusJail);
    EXPECT_FALSE(t->bAborted);
    // The character is freed by writing the field, not through ChangeStatus, so that no release
    // handling runs between the two jailings.
    c->Status = model::kStatusFree;
    t->bEndsOnJail = true;
    c->ChangeStatus(model::kStatusJail);
    EXPECT_TRUE(t->bAborted);

    InteractiveMapFeature somewhere;
    c->CurrentLocation = &somewhere;
    c->ChangeStatus(model::kStatusExile);
    EXPECT_EQ(c->Status, model::kStatusExile);
    // Going into exile takes the character off the map, so code that reads CurrentLocation has to
    // cope with null.
    EXPECT_EQ(c->CurrentLocation, nullptr);
    c->ChangeStatus(3);
    EXPECT_EQ(c->Status, 3);
}

TEST_F(CharacterBehaviour, DeathRecordsTheDayAndTheAlliancesLoss)
{
    game->DayCount = 44;
    Character* c = AddCharacter("Ann", movement);
    movement->Leader = c;
    auto* t = new TestTactic("Speech", 0, 3);
    t->bEndsOnDeath = true;
    c->CurrentTactic = t;
    c->ChangeStatus(9);
    EXPECT_EQ(c->Status, model::kStatusDead);
    EXPECT_EQ(c->DayKilled, 44);
    // Death leaves several traces at once: the day, a location that is no place, an aborted
    // tactic, an alliance without a leader and the character as its latest dead, which is what a
    // later funeral picks up.
    EXPECT_EQ(c->LocationName, "N/A");
    EXPECT_TRUE(t->bAborted);
    EXPECT_EQ(movement->MostRecentlyKilled, c);
    EXPECT_EQ(movement->Leader, nullptr);
}

TEST_F(CharacterBehaviour, ALostLeaderIsSucceededByTheMostVisibleMember)
{
    for (int32_t lost : {model::kStatusDead, model::kStatusMissing}) {
        // Each round makes a new group, so the members left over from the first round cannot be
        // chosen as successors in the second.
        Group* g = AddGroup("Workers");
        Character* leader = AddCharacter("Lead", movement);
        Lead(leader, g);
        Character* a = AddCharacter("A", movement);
        a->MemberOf = g;
        a->PublicProfile = 3;
        Character* b = AddCharacter("B", movement);
        b->MemberOf = g;
        b->PublicProfile = 5;
        Character* jailed = AddCharacter("C", movement);
        jailed->MemberOf = g;
        jailed->PublicProfile = 9;
        // The jailed member has the highest profile, 9, and must still be passed over. The choice
        // falls on B with 5 over A with 3.
        jailed->Status = model::kStatusJail;

        leader->ChangeStatus(lost);
        EXPECT_EQ(leader->LeaderOf, nullptr) << lost;
        EXPECT_EQ(g->Leader, b) << lost;
        EXPECT_EQ(b->LeaderOf, g) << lost;
    }
}

TEST_F(CharacterBehaviour, TacticsAgainstTheDeadAreDroppedAndDeleted)
{
    game->DayCount = 8;
    Character* victim = AddCharacter("Vic");
    Character* hunter = AddCharacter("Hunter");
    auto* current = new TestTactic("Watch", 0, 5);
    current->TargetCharacter = victim;
    current->bEndsOnTargetDeath = true;
    hunter->CurrentTactic = current;
    auto* queued = new TestTactic("Visit", 0, 2);
    queued->TargetCharacter = victim;
    queued->bEndsOnTargetDeath = true;
    auto* other = new TestTactic("Other", 0, 3);
    hunter->TacticQueue = {queued, other};

    // One death reaches into other characters' plans. The current tactic is aborted but stays
    // until the day clears it, while the queued one is removed outright; the unrelated one then
    // moves up to run from day 8 to 11.
    victim->Kill();
    EXPECT_TRUE(current->bAborted);
    ASSERT_EQ(hunter->TacticQueue.size(), 1u) << "the dropped tactic is freed (checked by the leak checker)";
    EXPECT_EQ(hunter->TacticQueue[0], other);
    EXPECT_EQ(other->StartingDay, 8);
    EXPECT_EQ(other->EndingDay, 11);
}

// ---------------------------------------------------------------------------
// The day

TEST_F(CharacterBehaviour, DailyUpdateLocksTheRegimeLeaderAndCountsDown)
{
    Character* c = AddCharacter("Rex", regime);
    regime->Leader = c;
    c->SwitchWarningDays = 2;
    c->DailyUpdate();
    EXPECT_TRUE(c->lockAllegiance);
    EXPECT_EQ(c->SwitchWarningDays, 1);
    c->DailyUpdate();
    // The third update finds the counter already at 0 and must leave it there.
    c->DailyUpdate();
    EXPECT_EQ(c->SwitchWarningDays, 0);

    Character* d = AddCharacter("Dee", movement);
    d->DailyUpdate();
    EXPECT_FALSE(d->lockAllegiance);
}

// A queued tactic with 2 preparation days and 3 execution days taken up on
// day 100: it starts and prepares that day, executes on 102..104 and is
// finished after the step of day 104.
TEST_F(CharacterBehaviour, AQueuedTacticRunsFromQueueToFinish)
{
    game->DayCount = 99;
    Character* c = AddCharacter("Ann");
    auto* t = new TestTactic("Strike", 2, 3);
    c->AddTactic(t);
    EXPECT_EQ(t->StartingDay, 99);
    // The plan is 99 + 2 + 3 = 104. The day of queueing does no work, so the five steps fall on
    // days 100 to 104.
    EXPECT_EQ(t->EndingDay, 104);

    for (int day = 100; day <= 104; ++day) {
        game->DayCount = day;
        c->DailyUpdate();
        if (day == 100) {
            EXPECT_EQ(c->CurrentTactic, t);
            EXPECT_EQ(t->DateStarted, 100);
            EXPECT_EQ(t->PrepDaysLeft, 1);
        }
        if (day == 101) {
            // The date is set on the day the last preparation day is used up, one day before
            // execution begins.
            EXPECT_EQ(t->ExecStartingDay, 102);
        }
        if (day < 104) {
            EXPECT_EQ(c->CurrentTactic, t) << day;
        }
    }
    EXPECT_EQ(c->CurrentTactic, nullptr);
    ASSERT_EQ(c->CompletedTactics.size(), 1u);
    EXPECT_EQ(c->CompletedTactics[0], t);
    EXPECT_EQ(t->DateFinished, 104);
    // Preparation days call the tactic's step as well, so the count is 2 + 3 = 5 and not just the
    // 3 execution days.
    EXPECT_EQ(t->executed, 5);
}

TEST_F(CharacterBehaviour, WaitingTacticCountsDownDelayPersuasionThenTravel)
{
    // The day must not be 0, because the test below reads a non-zero DateStarted as the sign that
    // the tactic has started.
    game->DayCount = 1;
    Character* c = AddCharacter("Ann");
    auto* t = new TestTactic("March", 0, 2);
    t->DelayDaysLeft = 2;
    t->PersuasionDaysLeft = 3;
    t->TravelDaysLeft = 1;
    t->my_GameData = game.get();
    t->my_SourceCharacter = c;
    c->CurrentTactic = t;

    struct Day {
        int delay, persuasion, travel;
        bool started;
    };
    // Delay and persuasion run down side by side, not one after the other. Travel waits until both
    // are at 0, and on the third day the last persuasion day and the single travel day pass
    // together, so the tactic starts that day and takes its first step on the next.
    const Day days[] = {{1, 2, 1, false}, {0, 1, 1, false}, {0, 0, 0, true}};
    for (const Day& d : days) {
        c->DailyUpdate();
        EXPECT_EQ(t->DelayDaysLeft, d.delay);
        EXPECT_EQ(t->PersuasionDaysLeft, d.persuasion);
        EXPECT_EQ(t->TravelDaysLeft, d.travel);
        EXPECT_EQ(t->DateStarted != 0, d.started);
        EXPECT_EQ(t->executed, 0);
        ++game->DayCount;
    }
    c->DailyUpdate();
    EXPECT_EQ(t->executed, 1);
}

TEST_F(CharacterBehaviour, QueuedTacticsAgreeWhileTheyWait)
{
    Character* c = AddCharacter("Ann");
    auto* current = new TestTactic("Now", 0, 10);
    // The start date marks the current tactic as under way with plenty of days left, so both
    // updates work on it and the queued ones stay in the queue.
    current->DateStarted = 1;
    c->CurrentTactic = current;
    auto* a = new TestTactic("A", 0, 1);
    a->PersuasionDaysLeft = 1;
    auto* b = new TestTactic("B", 0, 1);
    b->PersuasionDaysLeft = -1;
    c->TacticQueue = {a, b};
    c->DailyUpdate();
    EXPECT_EQ(a->PersuasionDaysLeft, 0);
    c->DailyUpdate();
    // After reaching 0 the counter takes one more step to -1 and rests there, as the second tactic
    // shows by staying at -1 through both days.
    EXPECT_EQ(a->PersuasionDaysLeft, -1);
    EXPECT_EQ(b->PersuasionDaysLeft, -1);
}

// A money shortage refuses the start: the tactic waits at the front of the
// queue, is tried each day and starts once the money is there.
TEST_F(CharacterBehaviour, RefusedStartsWaitAtTheFrontOfTheQueue)
{
    game->DayCount = 10;
    Character* c = AddCharacter("Ann", movement);
    movement->Resources_Money = 9;
    auto* t = new TestTactic("Concert", 0, 2);
    t->Allocated_Money = 10;
    c->AddTactic(t);
    auto* next = new TestTactic("Next", 0, 1);
    c->AddTactic(next);

    for (int day = 11; day <= 13; ++day) {
        game->DayCount = day;
        c->DailyUpdate();
        ASSERT_EQ(c->TacticQueue.size(), 2u) << day;
        EXPECT_EQ(c->TacticQueue[0], t);
        EXPECT_EQ(c->CurrentTactic, nullptr);
        // A refusal replans the tactic for the following day. On day 11 it is set to start on 12
        // and, with 2 days of work, to end on 14, which is where the next one begins: 11 + 3.
        EXPECT_EQ(t->StartingDay, day + 1);
        EXPECT_EQ(next->StartingDay, day + 3);
    }
    movement->Resources_Money = 10;
    game->DayCount = 14;
    c->DailyUpdate();  // takes it up; the delay day passes
    EXPECT_EQ(c->CurrentTactic, t);
    EXPECT_EQ(t->DateStarted, 14);
    // The allocated money is taken when the tactic starts, not when it is queued. Exactly 10 is
    // enough for a cost of 10.
    EXPECT_EQ(movement->Resources_Money, 0);
}

// The refusal ends the tactic through the character; the same day moves it
// to the finished tactics without logging it as completed.
TEST_F(CharacterBehaviour, AStartRefusedForJailEndsTheTactic)
{
    game->DayCount = 3;
    Character* c = AddCharacter("Ann");
    c->Status = model::kStatusJail;
    auto* t = new TestTactic("Speech", 0, 2);
    t->bEndsOnJail = true;
    c->AddTactic(t);
    // Queueing the tactic has already written to the log, so the count is taken after AddTactic to
    // isolate what the day itself adds.
    const size_t logged = game->LogLines.size();
    c->DailyUpdate();
    EXPECT_TRUE(t->bAborted);
    EXPECT_EQ(t->DateFinished, 3);
    EXPECT_TRUE(c->TacticQueue.empty());
    EXPECT_EQ(c->CurrentTactic, nullptr);
    ASSERT_EQ(c->CompletedTactics.size(), 1u);
    EXPECT_EQ(t->executed, 0);
    EXPECT_EQ(game->LogLines.size(), logged);
}

TEST_F(CharacterBehaviour, AViolentFinishEndsTheArrestShield)
{
    game->DayCount = 20;
    Character* c = AddCharacter("Ann");
    c->ArrestShieldDate = 45;
    // One day of work, already started, means this single update brings the tactic to its end. The
    // shield is then pulled back from day 45 to today, day 20.
    auto* t = new TestTactic("Riot", 0, 1);
    t->DateStarted = 19;
    t->bTurnedViolent = true;
    c->CurrentTactic = t;
    c->DailyUpdate();
    EXPECT_EQ(c->CurrentTactic, nullptr);
    EXPECT_EQ(c->ArrestShieldDate, 20);
}

// The public profile fades every 30 days after the last finished tactic
// other than "Hide", for characters of alliances other than the regime's.
TEST_F(CharacterBehaviour, PublicProfileFadesEveryThirtyDays)
{
    struct Case {
        PoliticalOrg* alliance;
        int lastFinished;  // -1: none
        int day;
        int profile;
    };
    // With a last finish on day 10, days 40 and 70 are 30 and 60 days later and take one point
    // off; day 41 is no multiple, and day 10 itself, zero days later, does not count. With no
    // finished tactic the count runs from day 0, so 30 and 60 fade and 45 does not.
    const Case cases[] = {
        {movement, 10, 40, 4},  {movement, 10, 70, 4},  {movement, 10, 41, 5}, {movement, 10, 10, 5},
        {movement, -1, 30, 4},  {movement, -1, 60, 4},  {movement, -1, 45, 5}, {nullptr, -1, 30, 5},
        {regime, -1, 30, 5},    {regime, 10, 40, 5},
    };
    for (const Case& k : cases) {
        Character* c = AddCharacter("Ann", k.alliance);
        c->PublicProfile = 5;
        if (k.lastFinished >= 0) {
            auto* done = new TestTactic("Rally");
            done->DateFinished = k.lastFinished;
            c->CompletedTactics.push_back(done);
            // The hiding tactic finishes three days later and sits last in the list. If it
            // counted, day 40 would be 27 days after it and the first case would not fade.
            auto* hide = new TestTactic("Hide");
            hide->DateFinished = k.lastFinished + 3;
            c->CompletedTactics.push_back(hide);
        }
        game->DayCount = k.day;
        c->DailyUpdate();
        EXPECT_EQ(c->PublicProfile, k.profile) << k.lastFinished << " day " << k.day;
    }
    Character* low = AddCharacter("Low", movement);
    low->PublicProfile = 0;
    game->DayCount = 30;
    low->DailyUpdate();
    // At 0 the profile has nothing left to lose, and it must not go negative on a fading day.
    EXPECT_EQ(low->PublicProfile, 0);
}

// ---------------------------------------------------------------------------
// The characters' pass of the day

// Government characters act first, then everyone else; recruits appended
// while the list is walked act the same day, in the pass that reaches them;
// nobody acts twice.
TEST_F(CharacterBehaviour, CharacterPassActsOnceEachGovernmentFirstRecruitsToo)
{
    std::vector<std::string> order;
    auto acting = [&](Character* c) {
        auto* t = new TestTactic("Work", 0, 5);
        // With the start date already set, the tactic executes on the first update, so one pass is
        // enough to see who acts.
        t->DateStarted = 1;
        t->my_SourceCharacter = c;
        t->onExecute = [&order](TestTactic& self) { order.push_back(self.my_SourceCharacter->Name); };
        c->CurrentTactic = t;
        return t;
    };
    Character* u = AddCharacter("Unaligned");
    Character* m = AddCharacter("Mover", movement);
    Character* g = AddCharacter("Gov", regime);
    acting(u);
    TestTactic* mt = acting(m);
    TestTactic* gt = acting(g);
    // This replaces the recording callback set by acting, so it has to note the character itself
    // before it adds recruits. Both recruits are appended while the pass is walking the list, so
    // the walk must bear the list growing under it.
    gt->onExecute = [&](TestTactic&) {
        order.push_back("Gov");
        acting(AddCharacter("RecruitGov", regime));
        acting(AddCharacter("RecruitFree"));
    };
    mt->onExecute = [&](TestTactic&) {
        order.push_back("Mover");
        acting(AddCharacter("LateGov", regime));
        // A government character that has acted moves to the movement: it
        // does not act again.
        g->Allegiance = movement;
    };

    game->DailyUpdateCharacters();
    // The list ends up as Unaligned, Mover, Gov, RecruitGov, RecruitFree, LateGov. The first pass
    // takes Gov and then RecruitGov. The second takes Unaligned, Mover and RecruitFree, and also
    // LateGov, who belongs to the government but was added after the first pass had ended.
    EXPECT_EQ(order, (std::vector<std::string>{"Gov", "RecruitGov", "Unaligned", "Mover", "RecruitFree", "LateGov"}));
}

// A leader killed during the pass leaves a group without members: the
// recruit that succeeds it is appended and acts the same day (its public
// profile fades on day 30 like any movement character's that never acted).
TEST_F(CharacterBehaviour, ARecruitSpawnedByADeathActsTheSameDay)
{
    game->DayCount = 30;
    Group* cell = AddGroup("Cell");
    cell->Allegiance = movement;
    Character* leader = AddCharacter("Lead", movement);
    Lead(leader, cell);
    Character* killer = AddCharacter("Killer", regime);
    auto* t = new TestTactic("Hit", 0, 3);
    t->DateStarted = 1;
    t->onExecute = [leader](TestTactic&) { leader->Kill(); };
    killer->CurrentTactic = t;

    // The seed is fixed so that whatever is drawn for the new recruit is the same on each run.
    crt::srand(7);
    game->DailyUpdateCharacters();
    ASSERT_EQ(game->Characters.size(), 3u);
    // New characters go to the end of the list, behind the leader and the killer. The recruit
    // takes its allegiance from the group, which was set to the movement above.
    Character* recruit = game->Characters[2];
    EXPECT_EQ(cell->Leader, recruit);
    EXPECT_EQ(recruit->Allegiance, movement);
    EXPECT_EQ(recruit->PublicProfile, 0);
    EXPECT_EQ(poster.Count("CHR SPAWN"), 1);
}

// A change of alliance in the middle of the step runs the character's day at
// once; the outer day does not finish the tactic a second time.
TEST_F(CharacterBehaviour, ATacticThatChangesItsSourcesAllianceFinishesOnce)
{
    game->DayCount = 5;
    Character* c = AddCharacter("Ann", movement);
    auto* t = new TestTactic("Defect", 0, 3);
    t->DateStarted = 1;
    t->my_GameData = game.get();
    t->my_SourceCharacter = c;
    t->onExecute = [this, c](TestTactic&) { game->ChangeCharacterAllegiance(c, regime); };
    c->CurrentTactic = t;
    c->DailyUpdate();
    EXPECT_EQ(c->Allegiance, regime);
    EXPECT_EQ(c->CurrentTactic, nullptr);
    // The tactic had 3 days of work but is finished after one step, by the day that ran inside the
    // change of alliance. The outer day still holds a pointer to it, so it must check that the
    // tactic is still current before finishing it.
    EXPECT_EQ(c->CompletedTactics, std::vector<Tactic*>{t});
    EXPECT_EQ(t->executed, 1);
}

// ---------------------------------------------------------------------------
// Group membership index

TEST_F(CharacterBehaviour, GroupMembersFollowMembershipWithoutScanning)
{
    Group* g = AddGroup("Workers");
    Group* h = AddGroup("Clergy");
    Character* a = AddCharacter("A");
    Character* b = AddCharacter("B");
    Character* c = AddCharacter("C");
    // Queries alternate with changes made through SetMemberOf, so an index built for one answer
    // must not survive the next change of membership.
    a->SetMemberOf(g);
    c->SetMemberOf(g);
    b->SetMemberOf(h);
    EXPECT_EQ(game->GetGroupMembers(g), (std::vector<Character*>{a, c}));
    // A null group has no members, even though characters without a group hold that same null.
    EXPECT_EQ(game->GetGroupMembers(nullptr), std::vector<Character*>{});

    b->SetMemberOf(g);
    EXPECT_EQ(game->GetGroupMembers(g), (std::vector<Character*>{a, b, c})) << "list order";
    EXPECT_TRUE(game->GetGroupMembers(h).empty());

    // A recruit appended to the list is seen too.
    a->SetMemberOf(nullptr);
    Character* d = AddCharacter("D");
    d->SetMemberOf(g);
    EXPECT_EQ(game->GetGroupMembers(g), (std::vector<Character*>{b, c, d}));

    // After the game is cleared and refilled to the same size the index
    // never reaches the freed characters.
    game->Clear();
    // Four is the number of characters before the clearing, A to D. An index that compared nothing
    // but the count would take its old entries for current ones.
    for (int i = 0; i < 4; ++i)
        AddCharacter("N");
    EXPECT_TRUE(game->GetGroupMembers(h).empty());
}

// A change of membership on a day when no character comes or goes, after
// the index was built that day: both groups answer at once.
TEST_F(CharacterBehaviour, MembershipChangesTheSameDayAreSeenAtOnce)
{
    game->DayCount = 12;
    Group* g = AddGroup("Workers");
    Group* h = AddGroup("Clergy");
    Character* a = AddCharacter("A");
    Character* b = AddCharacter("B");
    a->SetMemberOf(g);
    b->SetMemberOf(g);
    EXPECT_EQ(game->GetGroupMembers(g), (std::vector<Character*>{a, b}));
    EXPECT_TRUE(game->GetGroupMembers(h).empty());

    // The count is kept to show at the end that neither it nor the day has changed, so the index
    // cannot have been refreshed on the strength of either one.
    const size_t count = game->Characters.size();
    a->SetMemberOf(h);
    EXPECT_EQ(game->GetGroupMembers(h), std::vector<Character*>{a});
    EXPECT_EQ(game->GetGroupMembers(g), std::vector<Character*>{b});
    b->SetMemberOf(h);
    EXPECT_EQ(game->GetGroupMembers(h), (std::vector<Character*>{a, b}));
    EXPECT_TRUE(game->GetGroupMembers(g).empty());
    EXPECT_EQ(game->Characters.size(), count);
    EXPECT_EQ(game->DayCount, 12);

    // A group that changes sides ends the running tactics of the members it
    // has now, the one who joined today among them.
    auto* t = new TestTactic();
    t->bEndsOnAllegianceChange = true;
    // The tactic is given to B, the last to move over, so the abort shows that the change of sides
    // works from the up-to-date member list.
    b->CurrentTactic = t;
    game->ChangeGroupAllegiance(h, movement);
    EXPECT_TRUE(t->bAborted);
}

}  // namespace
