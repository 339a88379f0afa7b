// Recent use of tactics, violence and damage to targets, and the responses
// a tactic draws from guards and the regime.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "AIController.h"
#include "Building.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "ModelTypes.h"
#include "Neighborhood.h"
#include "Phase.h"
#include "PoliticalOrg.h"
#include "Tactic.h"
#include "TacticClasses.h"
#include "TacticWorld.h"
#include "platform/crt/CrtRand.h"

using tactic_world::TestTactic;
using tactic_world::World;

namespace {

// ---------------------------------------------------------------- recent use

class RecentUse : public World {};

// The penalty is the window less the days since the last use, never below 0. March ended on day 40
// of 50, so a window of 30 gives 30 - 10 = 20.
TEST_F(RecentUse, PenaltyFadesWithTheDaysSinceAFellowMemberUsedTheTactic)
{
    game->DayCount = 50;
    Character* ana = AddCharacter("Ana", movement);
    Character* bo = AddCharacter("Bo", movement);
    Character* otto = AddCharacter("Otto", regime);
    Finished(bo, "March", 40);
    Finished(bo, "Strike", 10);
    Finished(otto, "Vigil", 49);
    // Ana has finished nothing herself, so each answer below comes from the histories of others:
    // Bo's count because he is on her side, Otto's do not.
    auto* t = Attach(ana, new TestTactic("March"));

    EXPECT_EQ(t->DaysSinceUsed("March"), 10);
    EXPECT_EQ(t->UsePenalty("March", 30), 20);
    EXPECT_EQ(t->UsePenalty("Strike", 30), 0);  // 40 days ago
    // The edge of the window: 40 days ago gives 40 - 40 = 0, and one more day of window gives 1.
    EXPECT_EQ(t->UsePenalty("Strike", 40), 0);
    EXPECT_EQ(t->UsePenalty("Strike", 41), 1);
    EXPECT_EQ(t->DaysSinceUsed("Vigil"), model::kNever);  // another alliance's
    EXPECT_EQ(t->UsePenalty("Vigil", 30), 0);
    EXPECT_EQ(t->DaysSinceUsed("march"), model::kNever);  // names compare exactly

    // Used today gives the whole window.
    Finished(bo, "Vigil", 50);
    EXPECT_EQ(t->UsePenalty("Vigil", 30), 30);

    // This one is not attached to a character. It knows the game but has no alliance whose members
    // could be searched, so Bo's use of March does not reach it.
    TestTactic loose("March");
    loose.my_GameData = game.get();
    EXPECT_EQ(loose.DaysSinceUsed("March"), model::kNever);  // no alliance
    EXPECT_EQ(loose.UsePenalty("March", 30), 0);
}

// Each finished March has its own kind of target and its own day, so the number of days returned
// shows which record answered.
TEST_F(RecentUse, TargetedQueries)
{
    game->DayCount = 100;
    Character* ana = AddCharacter("Ana", movement);
    Character* x = AddCharacter("X", regime);
    Character* y = AddCharacter("Y", regime);
    Group* g = AddGroup("Clergy");
    Neighborhood* n = AddNeighborhood("Docks");
    Region* r = AddRegion("North");
    Building* b = AddBuilding("Mill", n);
    Finished(ana, "March", 90)->TargetCharacter = x;
    Finished(ana, "March", 95)->TargetBuilding = b;
    Finished(ana, "March", 70)->TargetGroup = g;
    // One finished tactic can hold a neighborhood and a region at once; a question about either
    // place must find it.
    Tactic* both = Finished(ana, "March", 80);
    both->TargetNeighborhood = n;
    both->TargetRegion = r;
    auto* t = Attach(ana, new TestTactic("March"));

    EXPECT_EQ(t->DaysSinceUsedOnCharacter("March", x), 10);
    EXPECT_EQ(t->DaysSinceUsedOnCharacter("March", y), model::kNever);
    // The latest March of all is the one on the building, on day 95, so 100 - 95 = 5.
    EXPECT_EQ(t->DaysSinceUsedOnCharacter("March", nullptr), 5);  // any target
    EXPECT_EQ(t->DaysSinceUsedOnBuilding("March", b), 5);
    EXPECT_EQ(t->DaysSinceUsedOnGroup("March", g), 30);
    EXPECT_EQ(t->DaysSinceUsedOnPlace("March", n), 20);
    EXPECT_EQ(t->DaysSinceUsedOnPlace("March", r), 20);
    EXPECT_EQ(t->DaysSinceUsedOnPlace("Strike", r), model::kNever);
    // The same rule as the untargeted penalty, fed by the targeted days: 30 - 10 = 20, 30 - 30 =
    // 0, 30 - 5 = 25 and 30 - 20 = 10.
    EXPECT_EQ(t->UsePenaltyOnCharacter("March", 30, x), 20);
    EXPECT_EQ(t->UsePenaltyOnGroup("March", 30, g), 0);
    EXPECT_EQ(t->UsePenaltyOnBuilding("March", 30, b), 25);
    EXPECT_EQ(t->UsePenaltyOnPlace("March", 30, n), 10);
}

// The records answer what a walk over every character's finished tactics
// answers, for the sides the characters are on when asked: as tactics
// finish one by one and as characters change sides between finishes.
TEST_F(RecentUse, RecordMatchesAWalkOverTheHistories)
{
    const std::vector<std::string> names = {"March", "Strike", "Vigil"};
    std::vector<Character*> people;
    for (int i = 0; i < 6; ++i) {
        std::string name = "C";
        name += std::to_string(i);
        // Indices 2 and 5 start with the regime, the other four with the movement. The target,
        // people[5], is therefore a regime character at first, but it can change sides like the
        // rest.
        people.push_back(AddCharacter(name, i % 3 == 2 ? regime : movement));
    }
    Character* target = people[5];
    Group* union_ = AddGroup("Union", movement);
    for (Character* c : {people[1], people[3]})
        c->SetMemberOf(union_);
    PoliticalOrg* const sides[] = {movement, regime, nullptr};
    // A fixed seed makes the mix of finishes and side changes repeatable, so a failing day can be
    // reached again. The draw uses the upper 16 bits because the low bits of such a generator
    // repeat after short periods.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    // Files one random tactic for a random character. With throughFinish the game's own Finish
    // runs; without it only the date is written, so the records can learn of the tactic from the
    // history alone.
    auto finishOne = [&](bool throughFinish, int32_t day) {
        Character* c = people[next(static_cast<uint32_t>(people.size()))];
        auto* t = new TestTactic(names[next(3)]);
        t->my_GameData = game.get();
        t->my_SourceCharacter = c;
        // The tactic keeps the side its character had on this day. Later side changes can leave
        // the two different, and the walks below go by the character's side.
        t->my_Alliance = c->Allegiance;
        t->ViolenceLevel = static_cast<int32_t>(next(3));
        t->bTurnedViolent = next(4) == 0;
        t->bSucceeded = next(2) == 0;
        // About half the tactics have no target. They count for a question about use in general
        // but must not count for one about the target.
        if (next(2) == 0)
            t->TargetCharacter = target;
        // Set before Finish, which dates the tactic from the game's day. After a check has moved
        // the clock three days on, this can also set it back.
        game->DayCount = day;
        if (throughFinish)
            t->Finish();
        else
            t->DateFinished = day;
        // Appended after finishing in both modes. Days never decrease from one call to the next,
        // so each history stays in date order, which the violence walk depends on.
        c->CompletedTactics.push_back(t);
    };
    // Sides change as the game changes them, and as a script's direct
    // write of the allegiance does.
    auto changeSides = [&]() {
        switch (next(4)) {
        // The three real cases are a character moved by the game, a bare write that tells no one,
        // and a whole group. The fourth draw changes nothing, so the second check then repeats the
        // first.
        case 0:
            game->ChangeCharacterAllegiance(people[next(static_cast<uint32_t>(people.size()))], sides[next(3)]);
            break;
        case 1:
            // No game function runs here, so records that were updated only on a call to
            // ChangeCharacterAllegiance would give old answers afterwards.
            people[next(static_cast<uint32_t>(people.size()))]->Allegiance = sides[next(3)];
            break;
        case 2: {
            // The union changes sides and its members follow it.
            PoliticalOrg* side = sides[next(2)];
            game->ChangeGroupAllegiance(union_, side);
            for (Character* member : game->GetGroupMembers(union_))
                game->ChangeCharacterAllegiance(member, side);
            break;
        }
        default: break;
        }
    };
    // A walk as the rules state it.
    auto walkDays = [&](const Tactic& asker, const std::string& name, const Character* on) {
        // Taking the minimum works because kNever is larger than a real gap in days; it survives
        // only if no tactic matches.
        int32_t best = model::kNever;
        if (!asker.my_Alliance)
            return best;
        for (const Character* c : game->Characters) {
            // The character's side now decides, not the alliance stored in the finished tactic.
            if (c->Allegiance != asker.my_Alliance)
                continue;
            for (const Tactic* t : c->CompletedTactics) {
                if (t->DisplayName == name && (!on || t->TargetCharacter == on))
                    best = std::min(best, game->DayCount - t->DateFinished);
            }
        }
        return best;
    };
    // Returns what is left of the window, not the days passed: violence 5 days ago in a window of
    // 60 gives 55. No violence, or violence older than the window, gives 0.
    auto walkViolence = [&](int32_t window, const std::string& alliance, bool turned) {
        int32_t best = model::kNever;
        for (const Character* c : game->Characters) {
            // The null test comes first because a side change can leave a character with no
            // alliance to take a name from.
            if (!c->Allegiance || c->Allegiance->Name != alliance)
                continue;
            // Newest first, so the first violent entry is this character's latest and the walk can
            // stop there. Level 1 does not count as violent; a tactic that turned violent counts
            // only when the caller asks for it.
            for (auto it = c->CompletedTactics.rbegin(); it != c->CompletedTactics.rend(); ++it) {
                if ((*it)->ViolenceLevel == 2 || (turned && (*it)->bTurnedViolent)) {
                    best = std::min(best, game->DayCount - (*it)->DateFinished);
                    break;
                }
            }
        }
        // kNever fails the upper bound, so a side with no violence gives 0 without a test of its
        // own.
        return best >= 0 && best <= window ? window - best : 0;
    };
    // Compares records and walks for each side, including none, and each tactic name. The probes
    // are local and never filed in a history, so asking adds nothing to what is counted.
    auto check = [&](int32_t day) {
        SCOPED_TRACE(day);
        for (PoliticalOrg* side : sides) {
            TestTactic probe;
            probe.my_GameData = game.get();
            probe.my_Alliance = side;
            for (const std::string& name : names) {
                EXPECT_EQ(probe.DaysSinceUsed(name), walkDays(probe, name, nullptr)) << name;
                EXPECT_EQ(probe.DaysSinceUsedOnCharacter(name, target), walkDays(probe, name, target)) << name;
            }
        }
        TestTactic probe;
        probe.my_GameData = game.get();
        // No alliance is called Nobody, so both ways must answer 0 for it.
        for (const char* alliance : {"Movement", "Regime", "Nobody"}) {
            for (bool turned : {false, true})
                EXPECT_EQ(probe.DaysSinceViolence(60, alliance, turned), walkViolence(60, alliance, turned));
        }
    };

    // Steps of 0 to 4 days let several tactics finish on the same day and still keep the days in
    // order.
    int32_t day = 1;
    for (int i = 0; i < 20; ++i, day += static_cast<int32_t>(next(5)))
        finishOne(false, day);  // as a loaded game holds them
    check(day);
    for (int i = 0; i < 60; ++i, day += static_cast<int32_t>(next(5))) {
        finishOne(true, day);
        // Asking three days after the finish keeps the gaps from being 0 for the newest tactic, so
        // a forgotten subtraction would show.
        game->DayCount = day + 3;
        check(day + 3);
        // The check before the change makes the records answer for the old sides; the one after it
        // fails if any of those answers is kept.
        changeSides();
        check(day + 3);
    }
    // Dropping the records must not change an answer: they have to be built again from histories
    // that now mix both kinds of finish and many side changes.
    Tactic::ResetUseRecords(game.get());
    check(day + 3);
}

// A character who finished a violent tactic and then changed sides counts
// for its new side in every question, and no longer for the old one.
TEST_F(RecentUse, AFinishedTacticGoesWithItsCharacterToTheNewSide)
{
    game->DayCount = 100;
    Character* ana = AddCharacter("Ana", movement);
    Character* bo = AddCharacter("Bo", movement);
    Character* otto = AddCharacter("Otto", regime);
    Group* g = AddGroup("Clergy");
    Neighborhood* n = AddNeighborhood("Docks");
    Building* b = AddBuilding("Mill", n);
    // One tactic with all four kinds of target, finished 10 days ago, so a single record has to
    // move in every kind of question at once.
    Tactic* done = Finished(ana, "Destroy Property", 90);
    done->ViolenceLevel = 2;
    done->bSucceeded = true;
    done->TargetCharacter = otto;
    done->TargetGroup = g;
    done->TargetBuilding = b;
    done->TargetNeighborhood = n;
    auto* forMovement = Attach(bo, new TestTactic("March"));
    auto* forRegime = Attach(otto, new TestTactic("March"));

    // All ten answers for one asker, so the same two checks can be applied to each side before and
    // after the change.
    struct Answers {
        int32_t used, onCharacter, onGroup, onBuilding, onPlace;
        int32_t penalty, penaltyOnCharacter, penaltyOnGroup, penaltyOnBuilding, penaltyOnPlace;
    };
    auto ask = [&](const Tactic& t) {
        const std::string name = "Destroy Property";
        return Answers{t.DaysSinceUsed(name),
                       t.DaysSinceUsedOnCharacter(name, otto),
                       t.DaysSinceUsedOnGroup(name, g),
                       t.DaysSinceUsedOnBuilding(name, b),
                       t.DaysSinceUsedOnPlace(name, n),
                       t.UsePenalty(name, 30),
                       t.UsePenaltyOnCharacter(name, 30, otto),
                       t.UsePenaltyOnGroup(name, 30, g),
                       t.UsePenaltyOnBuilding(name, 30, b),
                       t.UsePenaltyOnPlace(name, 30, n)};
    };
    // Day 90 seen from day 100 is 10 days, and a window of 30 leaves a penalty of 20, whichever
    // way the question is put.
    auto expectUsed = [](const Answers& a) {
        for (int32_t d : {a.used, a.onCharacter, a.onGroup, a.onBuilding, a.onPlace})
            EXPECT_EQ(d, 10);
        for (int32_t p : {a.penalty, a.penaltyOnCharacter, a.penaltyOnGroup, a.penaltyOnBuilding, a.penaltyOnPlace})
            EXPECT_EQ(p, 20);
    };
    auto expectNever = [](const Answers& a) {
        for (int32_t d : {a.used, a.onCharacter, a.onGroup, a.onBuilding, a.onPlace})
            EXPECT_EQ(d, model::kNever);
        for (int32_t p : {a.penalty, a.penaltyOnCharacter, a.penaltyOnGroup, a.penaltyOnBuilding, a.penaltyOnPlace})
            EXPECT_EQ(p, 0);
    };
    {
        SCOPED_TRACE("before");
        expectUsed(ask(*forMovement));
        expectNever(ask(*forRegime));
        // 365 - 10 = 355 for the side Ana is on. The name decides here and not the asker's
        // alliance, so the movement's tactic can ask about the regime.
        EXPECT_EQ(forMovement->DaysSinceViolence(365, "Movement", false), 355);
        EXPECT_EQ(forMovement->DaysSinceViolence(365, "Regime", true), 0);
    }

    // Only Ana moves. The finished tactic is not touched, and the two askers stay on their sides,
    // so any change in the answers comes from her allegiance.
    game->ChangeCharacterAllegiance(ana, regime);
    {
        SCOPED_TRACE("after");
        expectNever(ask(*forMovement));
        expectUsed(ask(*forRegime));
        EXPECT_EQ(forMovement->DaysSinceViolence(365, "Movement", false), 0);
        EXPECT_EQ(forMovement->DaysSinceViolence(365, "Regime", false), 355);
        EXPECT_EQ(forMovement->DaysSinceViolence(365, "Regime", true), 355);
    }

    // The public's sympathy for a target reads its side's record too: the
    // regime's violence now costs it 60 points of the draw.
    crt::ScriptedRand draws({99, 99, 99, 99});
    forMovement->TargetCharacter = otto;
    // The draw of 99 less 60 is 39: a bonus of 10 makes 49 and fails, 11 makes 50 and wins.
    EXPECT_FALSE(forMovement->TargetWinsSympathy(10));
    EXPECT_TRUE(forMovement->TargetWinsSympathy(11));
    forMovement->TargetCharacter = bo;
    // The movement has no violence left once Ana is gone, so nothing is taken off for Bo: 99 - 50
    // = 49 fails and 99 - 49 = 50 wins.
    EXPECT_FALSE(forMovement->TargetWinsSympathy(-50));
    EXPECT_TRUE(forMovement->TargetWinsSympathy(-49));
}

// Raid lies 100 days back and Patrol 20. Without turned tactics only Raid counts, 365 - 100 = 265;
// with them the later Patrol decides, 365 - 20 = 345. In a window of 50 Raid is too old and gives
// 0, while Patrol still gives 30.
TEST_F(RecentUse, ViolenceByAllianceName)
{
    game->DayCount = 300;
    Character* otto = AddCharacter("Otto", regime);
    Finished(otto, "Raid", 200)->ViolenceLevel = 2;
    Finished(otto, "Patrol", 280)->bTurnedViolent = true;
    Finished(otto, "Talk", 290);
    // The probe has no alliance of its own and needs none, since the question names the alliance.
    TestTactic probe;
    probe.my_GameData = game.get();
    EXPECT_EQ(probe.DaysSinceViolence(365, "Regime", false), 265);
    EXPECT_EQ(probe.DaysSinceViolence(365, "Regime", true), 345);
    EXPECT_EQ(probe.DaysSinceViolence(50, "Regime", false), 0);
    EXPECT_EQ(probe.DaysSinceViolence(50, "Regime", true), 30);
    EXPECT_EQ(probe.DaysSinceViolence(365, "Movement", true), 0);
}

// The sympathy draw x: -40 and -20 for violence in the last year, +20 for
// three peaceful successes in the last 30 days; true when bonus + x >= 50.
TEST_F(RecentUse, TargetWinsSympathy)
{
    game->DayCount = 200;
    Character* otto = AddCharacter("Otto", regime);
    Character* ana = AddCharacter("Ana", movement);
    Finished(otto, "Raid", 100)->ViolenceLevel = 2;
    auto* t = Attach(ana, new TestTactic());
    t->TargetCharacter = otto;
    struct Draw {
        int draw, bonus;
        bool wins;
    };
    // Plays each case with one scripted number and checks that exactly one was used, so an added
    // or dropped draw in the rule fails here too.
    auto run = [&](const std::vector<Draw>& draws) {
        for (const Draw& d : draws) {
            crt::ScriptedRand r({d.draw});
            EXPECT_EQ(t->TargetWinsSympathy(d.bonus), d.wins) << d.draw << " " << d.bonus;
            EXPECT_EQ(r.Used(), 1u);
        }
    };
    // The raid of 100 days ago costs 60, so 99 counts as 39. The draw is taken modulo 100, which
    // makes 199 the same as 99.
    run({{99, 0, false}, {199, 0, false}, {99, 10, false}, {99, 11, true}});

    // Three peaceful successes within 30 days (the 30th day counts).
    for (int32_t day : {170, 185, 199}) {
        Tactic* done = Finished(otto, "Talk", day);
        done->bSucceeded = true;
    }
    // It succeeded inside the window, so it would be the third success on day 201 if level 1
    // passed as peaceful. The expected loss of the +20 on that day shows that it does not.
    Finished(otto, "Rough talk", 195)->bSucceeded = true;  // not peaceful
    otto->CompletedTactics.back()->ViolenceLevel = 1;
    // The success flags and the level were written after the tactics were filed, so the records
    // are dropped and read those fields afresh.
    Tactic::ResetUseRecords(game.get());
    // With the +20 the draw loses 40 in total: 89 gives 49 and fails, 90 gives 50 and wins.
    run({{89, 0, false}, {90, 0, true}});
    game->DayCount = 201;  // day 170 is now 31 days back
    // Only two peaceful successes are left in the window, so the draw loses 60 again and 99 needs
    // a bonus of 11.
    run({{90, 0, false}, {99, 10, false}, {99, 11, true}});

    // A target without an alliance, or none: the bare draw.
    t->TargetCharacter = nullptr;
    run({{49, 0, false}, {50, 0, true}, {149, 0, false}});
}

// ---------------------------------------------------------------- violence and damage

class Damage : public World {
public:
    // Sets up the neutral case that the tests below vary. An unwillingness of 5 adds nothing to
    // the chance of violence, and a training of 10 holds it at 0.
    void SetUp() override
    {
        World::SetUp();
        game->GenPublic = new Group();
        game->GenPublic->ViolenceUnwillingness = 5;
        ana = AddCharacter("Ana");
        crowd = AddGroup("Crowd");
        ana->MemberOf = crowd;
        crowd->ViolenceUnwillingness = 5;
        crowd->TrainingOppDirect = 10;
        t = Attach(ana, new TestTactic());
    }
    Character* ana = nullptr;
    Group* crowd = nullptr;
    TestTactic* t = nullptr;
};

// Trained restraint 10, no skills, unwillingness 5 all round, no alliance,
// no allocation, no target: v = 0 + 0 + 10 - 10 + 0 = 0, never violent.
TEST_F(Damage, ViolenceChance)
{
    // Each case changes one or two inputs of the neutral setup. A threshold v means that draws 0
    // to v - 1 turn violent and v does not, so testing both sides of it pins the chance exactly.
    struct Case {
        const char* name;
        int32_t threshold;  // the first draw that stays peaceful
        std::function<void(Damage&)> setup;
    };
    const std::vector<Case> cases = {
        {"restrained", 0, [](Damage&) {}},
        {"untrained", 50, [](Damage& d) { d.crowd->TrainingOppDirect = 0; }},
        {"untrained after casualties", 10, [](Damage& d) {
             d.crowd->TrainingOppDirect = 0;
             d.t->casnum = 2;
         }},
        {"skills", 20, [](Damage& d) { d.ana->Skills = {"Crisis Management", "Organization"}; }},
        {"unwilling group", 10, [](Damage& d) { d.crowd->ViolenceUnwillingness = 10; }},
        {"alliance", 6, [](Damage& d) {
             d.movement->ViolenceUnwillingness = 7;
             d.t->my_Alliance = d.movement;
         }},
        {"public", 9, [](Damage& d) { d.game->GenPublic->ViolenceUnwillingness = 8; }},
        {"manpower", 25, [](Damage& d) {
             d.crowd->TrainingOppDirect = 5;
             d.t->Allocated_Manpower = 0;
         }},
        {"manpower spent", 20, [](Damage& d) {
             d.crowd->TrainingOppDirect = 5;
             d.t->Allocated_Manpower = 5;
         }},
        {"hostile place and present group", 35, [](Damage& d) {
             // Starts from the untrained 50. The acting group's attitude to the place takes 5 and
             // its attitude to the other group present takes 10, which leaves 35. The acting group
             // is in the list itself and adds nothing.
             d.crowd->TrainingOppDirect = 0;
             d.crowd->CulturalLabelIndices = {0};
             Neighborhood* n = d.AddNeighborhood("Docks");
             n->CulturalLabelIndices = {1};
             Building* b = d.AddBuilding("Mill", n);
             b->m_resilience = 10;  // never falls
             Group* other = d.AddGroup("Guild");
             other->CulturalLabelIndices = {2};
             b->PresentGroups = {d.crowd, other};
             d.game->CultAttTable[0][1] = -1;  // -5
             d.game->CultAttTable[0][2] = -2;  // -10
             d.t->TargetBuilding = b;
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Called again by hand so that each case starts from a fresh world; changes from the case
        // before would otherwise add up. It must run before the case's own setup, which writes to
        // the new objects.
        SetUp();
        k.setup(*this);
        // A threshold of 0 has no violent draw to test, as the draw below it would be -1.
        if (k.threshold > 0) {
            // A violent tactic goes on to roll for damage, so the script holds high numbers after
            // the first draw, which miss.
            crt::ScriptedRand draws({k.threshold - 1, 99, 99, 99, 99, 99, 99});
            EXPECT_TRUE(t->DamageBuilding());
        }
        crt::ScriptedRand draws({k.threshold});
        EXPECT_FALSE(t->DamageBuilding());
        // A peaceful result ends the method after the first draw; no building is rolled for.
        EXPECT_EQ(draws.Used(), 1u);
    }
}

// Even the lowest draw could not help: without a group there is no chance to work out, and the
// method returns before drawing.
TEST_F(Damage, NoActingGroupNoViolence)
{
    ana->MemberOf = nullptr;
    crt::ScriptedRand draws({0});
    EXPECT_FALSE(t->DamageBuilding());
    EXPECT_EQ(draws.Used(), 0u);
}

// The target falls (d = 2 x 20 - 15 = 25), then the other buildings of its
// place: 55 - 10 - 15 = 30 for the first, 5 more after each that falls.
TEST_F(Damage, TargetAndNeighboursFall)
{
    crowd->TrainingOppDirect = 0;
    t->my_Alliance = movement;
    game->DayCount = 77;
    Neighborhood* n = AddNeighborhood("Docks");
    Building* target = AddBuilding("Mill", n);
    Building* first = AddBuilding("Bakery", n);
    Building* second = AddBuilding("School", n);
    Building* third = AddBuilding("Church", n);
    Building* ruin = AddBuilding("Ruin", n);
    ruin->IsDestroyed = true;
    // The order of this list is the order of the rolls, and so of the rising chances. The target
    // and the ruin stand in the middle to show that they are passed over without a draw and
    // without raising the chance.
    n->Buildings = {first, target, ruin, second, third};
    for (Building* b : n->Buildings)
        b->m_resilience = 0;  // every resilience roll fails
    t->TargetBuilding = target;
    // The neutral value, so that having an alliance does not shift the chance of violence from 50.
    movement->ViolenceUnwillingness = 5;

    // 0 turns the tactic violent. Then come pairs of a damage draw and a resilience roll: 24 is
    // below 25 for the target, 29 below 30 and 34 below 35 for the next two. The last draw, 40, is
    // not below 40, so the church stands and gets no resilience roll.
    crt::ScriptedRand draws({0, 24, 0, 29, 0, 34, 0, 40});
    EXPECT_TRUE(t->DamageBuilding());
    EXPECT_EQ(draws.Used(), 8u);
    EXPECT_TRUE(target->IsDestroyed);
    EXPECT_EQ(target->DisruptionStartDate, 77);
    EXPECT_EQ(target->DisruptingAlliance, movement);
    EXPECT_TRUE(first->IsDestroyed);
    EXPECT_TRUE(second->IsDestroyed);
    EXPECT_FALSE(third->IsDestroyed);
    // Counted once for the tactic, however many buildings fall.
    EXPECT_EQ(movement->numViolentTactics, 1);
    ASSERT_EQ(poster.Count("BLDG DAMAGED"), 3);
    std::vector<std::pair<int32_t, void*>> posts;
    for (const tactic_world::Post& p : poster.posts) {
        if (p.tag == "BLDG DAMAGED")
            posts.emplace_back(p.kind, p.target);
    }
    // The post for the target points to the tactic, while those for the neighbours point to the
    // buildings themselves, so the kind must be read before the pointer is used.
    EXPECT_EQ(posts[0], std::make_pair(int32_t{model::kMsgTargetTactic}, static_cast<void*>(t)));
    EXPECT_EQ(posts[1], std::make_pair(int32_t{model::kMsgTargetBuilding}, static_cast<void*>(first)));
    EXPECT_EQ(posts[2], std::make_pair(int32_t{model::kMsgTargetBuilding}, static_cast<void*>(second)));
}

// Only a fall adds 5 to the chance. With the target still standing, the neighbour is rolled at 25
// and not at 30.
TEST_F(Damage, StandingTargetKeepsTheBaseChance)
{
    crowd->TrainingOppDirect = 0;
    Neighborhood* n = AddNeighborhood("Docks");
    Building* target = AddBuilding("Mill", n);
    Building* other = AddBuilding("Bakery", n);
    other->m_resilience = 0;
    // violent; the target's draw misses (25); the neighbour needs below 25.
    crt::ScriptedRand draws({0, 25, 24, 0});
    t->TargetBuilding = target;
    EXPECT_TRUE(t->DamageBuilding());
    EXPECT_FALSE(target->IsDestroyed);
    EXPECT_TRUE(other->IsDestroyed);
    EXPECT_EQ(draws.Used(), 4u);
}

// ---------------------------------------------------------------- regime response

class Response : public World {
public:
    // Gives the regime exactly what one response needs and puts an unanswered protest at the mill.
    // Each test then adds the regime characters who could answer it.
    void SetUp() override
    {
        World::SetUp();
        game->RegimeAI = new AIController();
        game->RegimeAI->my_GameData = game.get();
        // The controller works for this regime and looks for answers among its characters, so both
        // links must be set before a protest asks for a response.
        game->RegimeAI->my_Regime = regime;
        // The AI's buffers (money 5, manpower 1) and a response's costs
        // (money 10, manpower 1).
        regime->Resources_Money = 15;
        regime->Resources_Manpower = 2;
        ana = AddCharacter("Ana", movement);
        crowd = AddGroup("Crowd", movement);
        ana->MemberOf = crowd;
        crowd->TrainingOppDirect = 10;
        crowd->ViolenceUnwillingness = 0;  // with alliance and public: never violent
        crowd->Resources_Manpower = 5;
        crowd->Enthusiasm = 5;
        crowd->Fear = 5;
        mill = AddBuilding("Mill");
        mill->bUnderAttack = true;  // the protest is under way there
        protest = Attach(ana, new TestTactic("Mass Protest"));
        protest->TargetBuilding = mill;
        protest->Allocated_Manpower = 7;
        protest->DaysLeft = 3;
    }

    // Adds a regime character who is already protecting the mill. The shared target building is
    // what ties the guard to the protest. The character is returned, not the tactic, because the
    // response replaces the tactic.
    Character* Guard(const char* name)
    {
        Character* otto = AddCharacter(name, regime);
        Tactic* guard = game->CreateTacticByDisplayName("Protect Building");
        guard->my_SourceCharacter = otto;
        guard->my_Alliance = regime;
        guard->TargetBuilding = mill;
        otto->CurrentTactic = guard;
        return otto;
    }

    Character* ana = nullptr;
    Group* crowd = nullptr;
    Building* mill = nullptr;
    TestTactic* protest = nullptr;
};

// The method leaves before it draws or clears bFirstDay, so the first day is still to come once
// there is a building.
TEST_F(Response, NothingWithoutATargetBuilding)
{
    protest->TargetBuilding = nullptr;
    crt::ScriptedRand draws({0});
    protest->RegimeRespond();
    EXPECT_TRUE(protest->bFirstDay);
    EXPECT_EQ(draws.Used(), 0u);
}

TEST_F(Response, GuardsTurnToAProtestResponseOnTheFirstDay)
{
    game->DayCount = 12;
    Character* otto = Guard("Otto");
    Tactic* guard = otto->CurrentTactic;
    // The response's first day fails its roll (a success would hold it two
    // more days) and does not turn violent.
    crt::ScriptedRand draws({0, 99});
    // The guard answers on the spot: his tactic is finished and filed, and a response takes its
    // place and spends its first day within this same call.
    protest->RegimeRespond();

    auto* response = dynamic_cast<Tactic_Protest_Response*>(otto->CurrentTactic);
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->my_SourceCharacter, otto);
    EXPECT_EQ(response->my_Alliance, regime);
    EXPECT_EQ(response->TargetBuilding, mill);
    EXPECT_EQ(response->TargetGroup, crowd);
    EXPECT_EQ(response->my_GameData, game.get());
    // Copied from the manpower allocated to the protest.
    EXPECT_EQ(response->Mov_Manpower, 7);
    EXPECT_FALSE(response->bScatter);
    // The protest's 3 days + 1, less the first day taken at once.
    EXPECT_EQ(response->DaysLeft, 3);
    // The guard's work is over: finished, kept in the history.
    ASSERT_EQ(otto->CompletedTactics.size(), 1u);
    EXPECT_EQ(otto->CompletedTactics[0], guard);
    EXPECT_EQ(guard->DateFinished, 12);

    EXPECT_FALSE(protest->bFirstDay);
    // Already true on the first day, because the guards were at the building. A character who has
    // to be sent leaves it false until the next call.
    EXPECT_TRUE(protest->bRegimeResponds);
    EXPECT_FALSE(protest->bTacticSupressed);
    EXPECT_FALSE(protest->bRegimeViolence);
    EXPECT_EQ(protest->casnum, 0);
    EXPECT_FALSE(protest->bTurnedViolent);

    // The next day: the answer has succeeded and suppresses the protest.
    response->bSucceeded = true;
    protest->RegimeRespond();
    EXPECT_TRUE(protest->bTacticSupressed);
    EXPECT_EQ(otto->CurrentTactic, response);
}

// A response that turned violent: each casualty costs the acting group a
// man, enthusiasm and regime support, and adds fear.
TEST_F(Response, CasualtiesOfAViolentResponse)
{
    Character* otto = Guard("Otto");
    Group* police = AddGroup("Police", regime);
    // A higher value gives fewer clashes here, as the count is 10 less this number.
    police->ViolenceUnwillingness = 8;  // 10 - 8 = 2 clashes
    police->ViolenceTolerance = 0;      // no draws pass: no support changes
    otto->MemberOf = police;
    protest->bFirstDay = true;
    {
        crt::ScriptedRand draws({99});
        protest->RegimeRespond();
    }
    auto* response = otto->CurrentTactic;
    // Forced, since the scripted 99 kept the first day peaceful. The answer flag is cleared as
    // well, so the next call has to find the response again and resolve its clashes.
    response->bTurnedViolent = true;
    protest->bRegimeResponds = false;
    // clash 1 hits (16 > 15), its two side draws; clash 2 misses (15).
    crt::ScriptedRand draws({16, 99, 99, 15, 99, 99, 99, 99, 99, 99});
    protest->RegimeRespond();
    // One hit moves each of the group's numbers by one: manpower and enthusiasm go from 5 to 4,
    // fear from 5 to 6.
    EXPECT_EQ(protest->casnum, 1);
    EXPECT_TRUE(protest->bRegimeViolence);
    EXPECT_EQ(crowd->Resources_Manpower, 4);
    EXPECT_EQ(crowd->Enthusiasm, 4);
    EXPECT_EQ(crowd->Fear, 6);

    // A harsher option hits more often: 15 > 15 - 5.
    response->SelectedOption = 1;
    // The limit is now 10, so 15 and 11 both hit. Each is followed by its two side draws, and the
    // method returns the number of casualties, 2.
    crt::ScriptedRand harsh({15, 99, 99, 11, 99, 99});
    EXPECT_EQ(game->RegimeAI->ResolveProtestClash(mill), 2);
    EXPECT_EQ(game->RegimeAI->ResolveProtestClash(nullptr), 0);
}

// A group's unwillingness from a file or a script far out of its 0..10
// range still gives at most the 20 clashes the rules can reach.
TEST_F(Response, ClashesStopAtWhatTheRulesReach)
{
    Character* otto = Guard("Otto");
    Group* police = AddGroup("Police", regime);
    // The lowest int32 value: taking it from 10 does not fit in an int32, so the number of clashes
    // has to be bounded without relying on that subtraction.
    police->ViolenceUnwillingness = std::numeric_limits<int32_t>::min();
    police->ViolenceTolerance = 0;
    otto->MemberOf = police;
    protest->bFirstDay = true;
    {
        crt::ScriptedRand draws({99});
        protest->RegimeRespond();
    }
    otto->CurrentTactic->bTurnedViolent = true;
    // 19 is above 15, so the number of casualties equals the number of clashes and shows the limit
    // directly.
    crt::ScriptedRand draws({19});  // every clash hits
    EXPECT_EQ(game->RegimeAI->ResolveProtestClash(mill), 20);
}

TEST_F(Response, UnansweredProtestSendsAFreeRegimeCharacter)
{
    Character* busy = AddCharacter("Busy", regime);
    auto* queued = new TestTactic();
    busy->TacticQueue.push_back(queued);
    Character* jailed = AddCharacter("Jailed", regime);
    jailed->Status = model::kStatusJail;
    AddCharacter("Other", movement);
    // Rita is with the regime, has nothing current or queued, and belongs to a group of the
    // category that answers protests.
    Character* rita = AddCharacter("Rita", regime);
    rita->MemberOf = AddGroup("Riot police", regime);
    rita->MemberOf->Category = 15;  // only security forces answer protests

    crt::ScriptedRand draws({99, 3});
    protest->RegimeRespond();
    auto* response = dynamic_cast<Tactic_Protest_Response*>(rita->CurrentTactic);
    ASSERT_NE(response, nullptr);
    // 3 + 1 days, all still to run. A guard's response shows 3 at this point because it spends its
    // first day at once.
    EXPECT_EQ(response->DaysLeft, 4);
    EXPECT_EQ(response->Mov_Manpower, 7);
    EXPECT_EQ(response->TargetGroup, crowd);
    EXPECT_EQ(busy->CurrentTactic, nullptr);
    EXPECT_EQ(jailed->CurrentTactic, nullptr);
    EXPECT_FALSE(protest->bRegimeResponds);  // answered from the next day on

    // Answered now: no second response.
    Character* sam = AddCharacter("Sam", regime);
    protest->RegimeRespond();
    EXPECT_TRUE(protest->bRegimeResponds);
    EXPECT_EQ(sam->CurrentTactic, nullptr);
}

TEST_F(Response, NoResponseWhenTheScenarioForbidsIt)
{
    Tactic* proto = game->CreateTacticByDisplayName("Protest Response");
    // The ban is read from the prototype of that name, so it must be registered before the protest
    // asks for a response.
    proto->bAllowedInThisScenario = false;
    game->AddTacticPrototype(proto);
    Character* rita = AddCharacter("Rita", regime);
    Character* otto = Guard("Otto");
    Tactic* guard = otto->CurrentTactic;
    // The response's first day fails its roll (a success would hold it two
    // more days) and does not turn violent.
    crt::ScriptedRand draws({0, 99});
    protest->RegimeRespond();
    EXPECT_EQ(rita->CurrentTactic, nullptr);
    // The refusal must come before the guard's tactic is ended; otherwise he would be left with
    // neither his old work nor a response.
    EXPECT_EQ(otto->CurrentTactic, guard);
    EXPECT_TRUE(otto->CompletedTactics.empty());
}

TEST_F(Response, NoResponseTheRegimeCannotAfford)
{
    // Of the 15 the regime holds, 5 are left after the cost of 10. The usual buffer of 5 can just
    // be kept, with 0 over; a buffer of 6 cannot.
    game->RegimeAI->moneyBuffer = 6;  // regime money 5 - 6 < 0
    Character* rita = AddCharacter("Rita", regime);
    crt::ScriptedRand draws({99});
    protest->RegimeRespond();
    EXPECT_EQ(rita->CurrentTactic, nullptr);
}

// ---------------------------------------------------------------- the AI's table

TEST(AIControllerTable, WeightedPick)
{
    AIController ai;
    {
        crt::ScriptedRand draws({5});
        // An empty table answers 0, which can also be a real candidate, as in the long table
        // below, so callers cannot tell the two apart from the value alone.
        EXPECT_EQ(ai.PickWeighted(), 0);  // empty: no draw
        EXPECT_EQ(draws.Used(), 0u);
    }
    ai.AddWeightedCandidate(10, 3);
    ai.AddWeightedCandidate(99, 0);  // not added
    ai.AddWeightedCandidate(20, 1);
    EXPECT_EQ(ai.tableTotal, 4);
    // The candidates fill the range in the order they were added: draws 0 to 2 fall to 10 and draw
    // 3 to 20. A larger draw is reduced by the total first.
    crt::ScriptedRand draws({0, 1, 2, 3, 7});
    EXPECT_EQ(ai.PickWeighted(), 10);
    EXPECT_EQ(ai.PickWeighted(), 10);
    EXPECT_EQ(ai.PickWeighted(), 10);
    EXPECT_EQ(ai.PickWeighted(), 20);
    EXPECT_EQ(ai.PickWeighted(), 20);  // 7 % 4

    // Above 32766 the weights are halved until the draw reaches them all.
    ai.ClearCandidates();
    EXPECT_EQ(ai.tableTotal, 0);
    // The total of 60000 is more than a draw can reach, so the pick halves the weights to 20000
    // and 10000. Draw 19999 is then the last for the first candidate, and 20000 the first for the
    // second.
    ai.AddWeightedCandidate(1, 40000);
    ai.AddWeightedCandidate(2, 20000);
    crt::ScriptedRand big({19999, 20000});
    EXPECT_EQ(ai.PickWeighted(), 1);
    // The halving is written back to the table, so the next pick starts from the smaller total.
    EXPECT_EQ(ai.tableTotal, 30000);
    EXPECT_EQ(ai.PickWeighted(), 2);

    // A table too long to shrink still answers.
    ai.ClearCandidates();
    // Weights of 1 cannot be halved away, so the total stays at 40000 and the largest draw, 32767,
    // picks the candidate at that position.
    for (int32_t i = 0; i < 40000; ++i)
        ai.AddWeightedCandidate(i, 1);
    crt::ScriptedRand longTable({32767});
    EXPECT_EQ(ai.PickWeighted(), 32767);
}

// ---------------------------------------------------------------- target policy

class TargetPolicy : public World {
public:
    void SetUp() override
    {
        World::SetUp();
        // Every policy is open and Ana holds 5 on each, so a test makes candidates only by moving
        // the target's values away from 5 or by changing hers.
        game->PolicyIncluded.assign(model::kNumPolicies, 1);
        ana = AddCharacter("Ana", movement);
        ana->PolicyPreferences.assign(model::kNumPolicies, 5);
        t = Attach(ana, new TestTactic());
    }
    Character* ana = nullptr;
    TestTactic* t = nullptr;
};

TEST_F(TargetPolicy, MovementFollowsTheCurrentPhase)
{
    // For the movement the phase's policy is taken as it is, without a target or a draw.
    game->Phases[0]->SetTargetPolicy(5);
    t->ChooseTargetPolicy();
    EXPECT_EQ(t->TargetPolicy, 5);

    // Once marked as picked, the policy stays even though the phase now asks for 6.
    t->policyAlreadyPicked = true;
    game->Phases[0]->SetTargetPolicy(6);
    t->ChooseTargetPolicy();
    EXPECT_EQ(t->TargetPolicy, 5);
}

// Differences of 2 or more weigh 1; a key policy of the source 4, and 5 when
// the target does not hold it as key. The heaviest wins.
TEST_F(TargetPolicy, PolicyFromTheDifferencesWithTheTarget)
{
    // With -1 the phase names no policy, and the choice falls back on the differences with the
    // target.
    game->Phases[0]->SetTargetPolicy(-1);
    Character* x = AddCharacter("X", regime);
    x->PolicyPreferences.assign(model::kNumPolicies, 5);
    x->PolicyPreferences[3] = 7;   // gap 2
    x->PolicyPreferences[7] = 1;   // gap 4, key for the source only
    x->PolicyPreferences[9] = 8;   // gap 3, key for both
    x->PolicyPreferences[11] = 6;  // gap 1: no candidate
    // Policy 3 weighs 1. Policy 7 reaches 5 because only Ana holds it as key, and 9 reaches 4
    // because both do. Policy 11 is key for her too, but a gap of 1 keeps it out. So 7 wins.
    ana->KeyPolicies[7] = 1;
    ana->KeyPolicies[9] = 1;
    ana->KeyPolicies[11] = 1;
    x->KeyPolicies[9] = 1;
    t->TargetCharacter = x;
    t->TargetType = model::kTargetCharacter;
    crt::ScriptedRand draws({0});
    t->ChooseTargetPolicy();
    EXPECT_EQ(t->TargetPolicy, 7);

    // A policy that is not included cannot be a candidate whatever its weight, which leaves 9 as
    // the heaviest.
    game->PolicyIncluded[7] = 0;
    t->ChooseTargetPolicy();
    EXPECT_EQ(t->TargetPolicy, 9);

    // The target kind must match the target set.
    t->TargetType = model::kTargetGroup;
    ana->PolicyPreferences.assign(model::kNumPolicies, 0);
    ana->PolicyPreferences[4] = 2;
    ana->PolicyPreferences[6] = 2;
    ana->KeyPolicies.assign(model::kNumPolicies, 0);
    ana->KeyPolicies[6] = 1;
    // Candidates 4 (1), 6 (1), 6 (4): draws 0 -> 4, 1..5 -> 6.
    crt::ScriptedRand pick({0, 1, 5});
    t->ChooseTargetPolicy();
    EXPECT_EQ(t->TargetPolicy, 4);
    t->ChooseTargetPolicy();
    EXPECT_EQ(t->TargetPolicy, 6);
    t->ChooseTargetPolicy();
    EXPECT_EQ(t->TargetPolicy, 6);
}

// The guild's values stand in for the building's. Only policy 12 differs enough from Ana's 5, with
// a gap of 4, so it is the one candidate.
TEST_F(TargetPolicy, BuildingTargetsAskTheFirstPresentGroup)
{
    game->Phases[0]->SetTargetPolicy(-1);
    Group* guild = AddGroup("Guild");
    guild->PolicyPreferences.assign(model::kNumPolicies, 5);
    guild->PolicyPreferences[12] = 9;
    Building* b = AddBuilding("Mill");
    b->PresentGroups = {guild};
    t->TargetBuilding = b;
    t->TargetType = model::kTargetBuilding;
    crt::ScriptedRand draws({0});
    t->ChooseTargetPolicy();
    EXPECT_EQ(t->TargetPolicy, 12);
}

// There are no preferences to compare without a source, and the old value must survive rather than
// be reset.
TEST_F(TargetPolicy, WithoutASourceNothingChanges)
{
    game->Phases[0]->SetTargetPolicy(-1);
    t->my_SourceCharacter = nullptr;
    t->TargetPolicy = 17;
    t->ChooseTargetPolicy();
    EXPECT_EQ(t->TargetPolicy, 17);
}

// The choice is part of a successful start, but only for tactics that set this flag.
TEST_F(TargetPolicy, StartChoosesWhenTheTacticAsks)
{
    game->Phases[0]->SetTargetPolicy(8);
    t->bChoosesTargetPolicy = true;
    EXPECT_TRUE(t->TryStart());
    EXPECT_EQ(t->TargetPolicy, 8);
}

// ---------------------------------------------------------------- reasons and scenes

TEST_F(RecentUse, RandomReason)
{
    TestTactic t;
    crt::ScriptedRand draws({4});
    EXPECT_EQ(t.PickRandomReason(), "");
    EXPECT_EQ(draws.Used(), 0u);
    t.GenFailReasons = {"TOO FEW", "BAD WEATHER", "NO PRESS"};
    EXPECT_EQ(t.PickRandomReason(), "BAD WEATHER");
}

TEST_F(RecentUse, SceneMarkers)
{
    // Both buildings are listed in the city's scene, but only Mill has a marker line.
    AddCity("Capital", "building Mill Docks\nbuilding Shed Docks\nmarker Mill 0 1 2 3\n");
    Neighborhood* docks = AddNeighborhood("Docks", "Capital");
    Building* mill = AddBuilding("Mill", docks);
    Building* shed = AddBuilding("Shed", docks);
    Building* elsewhere = AddBuilding("Barn");
    TestTactic t;
    t.my_GameData = game.get();
    // Only the right building with the right marker name is accepted. The rest fail for different
    // reasons: another marker name, a building without markers, one outside the city's scene, and
    // no building at all.
    EXPECT_TRUE(t.HasSceneMarker(mill, "EFFECT01"));
    EXPECT_FALSE(t.HasSceneMarker(mill, "EXECUTIONPOINT01"));
    EXPECT_FALSE(t.HasSceneMarker(shed, "EFFECT01"));
    EXPECT_FALSE(t.HasSceneMarker(elsewhere, "EFFECT01"));
    EXPECT_FALSE(t.HasSceneMarker(nullptr, "EFFECT01"));
}

}  // namespace
