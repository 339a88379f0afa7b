// Success rolls and their modifiers, and the arrest escape rolls.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Building.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "Tactic.h"
#include "TacticWorld.h"
#include "platform/crt/CrtRand.h"

using tactic_world::TestTactic;
using tactic_world::World;

namespace {

// Fixture for the success roll and persuasion tests, built on the shared test world. It reads a
// tactic's hidden difficulty modifiers back out of the margin that a roll with a known result
// leaves behind, so a test can compare the final difficulty as a plain number.
class Rolls : public World {
protected:
    // Rolls a 20 and answers the difficulty the roll was measured against.
    int32_t AdjustedDifficulty(Tactic& t, int32_t difficulty)
    {
        // A draw of 19 becomes a roll of 20, one more than the draw. The margin is roll minus
        // adjusted difficulty, so subtracting it from 20 gives the difficulty back: in the easy
        // mode case 25 drops to 5, the margin is 15, and 20 - 15 = 5.
        crt::ScriptedRand draws({19});
        t.RollSuccess(difficulty);
        return 20 - t.SuccessMargin;
    }
};

// One row of the modifier table: the difficulty passed in, the adjusted one expected back, and a
// setup that changes the freshly reset world. The gap between the two numbers is the sum of the
// terms the setup switches on.
struct RollCase {
    const char* name;
    int32_t difficulty;
    int32_t expected;
    std::function<void(World&, Character&, Tactic&, GameData&)> setup;
};

// At difficulty level 3 and inflation 0 the side terms of both sides are 0,
// so each case shows its own term.
TEST_F(Rolls, SuccessRollModifiers)
{
    using W = World;
    const std::vector<RollCase> cases = {
        {"no terms", 12, 12, [](W&, Character&, Tactic&, GameData&) {}},
        {"regime at 25", 25, 25, [](W&, Character& c, Tactic& t, GameData& g) {
             c.Allegiance = t.my_Alliance = g.GetRegimeOrg();
         }},
        {"easy mode", 25, 5, [](W&, Character&, Tactic&, GameData& g) { g.bEasymode = true; }},
        {"movement at level 5", 10, 12, [](W&, Character&, Tactic&, GameData& g) { g.DifficultyLevel = 5; }},
        {"regime, inflation 4, level 1", 10, 16, [](W&, Character& c, Tactic& t, GameData& g) {
             c.Allegiance = t.my_Alliance = g.GetRegimeOrg();
             g.Inflation = 4;
             g.DifficultyLevel = 1;
         }},
        {"economic, unemployment 4", 10, 14, [](W&, Character&, Tactic& t, GameData& g) {
             t.bIsEconTactic = true;
             g.Unemployment = 4;
         }},
        {"economic regime tactic", 10, 10, [](W&, Character& c, Tactic& t, GameData& g) {
             // Unemployment raises an economic tactic of the movement by its value, 10 + 4 in the
             // row above, but leaves the same tactic of the regime at 10.
             c.Allegiance = t.my_Alliance = g.GetRegimeOrg();
             t.bIsEconTactic = true;
             g.Unemployment = 4;
         }},
        {"no alliance", 10, 10, [](W&, Character& c, Tactic& t, GameData&) { c.Allegiance = t.my_Alliance = nullptr; }},
        {"house arrest, stops in jail", 10, 13, [](W&, Character& c, Tactic&, GameData&) { c.Status = 5; }},
        {"out for the day, stops in jail", 10, 13, [](W&, Character& c, Tactic&, GameData&) { c.Status = 4; }},
        {"jail, does not stop", 10, 10, [](W&, Character& c, Tactic& t, GameData&) {
             // Status 6 costs nothing once bStopsInJail is off, while status 10 in the next row
             // still adds 3 with the flag off. The flag therefore excuses jail but not death.
             c.Status = 6;
             t.bStopsInJail = false;
         }},
        {"dead", 10, 13, [](W&, Character& c, Tactic& t, GameData&) {
             c.Status = 10;
             t.bStopsInJail = false;
         }},
        {"missing", 10, 13, [](W&, Character& c, Tactic&, GameData&) { c.Status = 9; }},
        {"regime method 4, policy 0", 10, 16, [](W& w, Character& c, Tactic& t, GameData& g) {
             c.Allegiance = t.my_Alliance = g.GetRegimeOrg();
             t.MethodClass = 4;
             w.SetStatusQuoPolicy(12, 0);
         }},
        {"regime method 3, policy 2", 10, 14, [](W& w, Character& c, Tactic& t, GameData& g) {
             c.Allegiance = t.my_Alliance = g.GetRegimeOrg();
             t.MethodClass = 3;
             w.SetStatusQuoPolicy(12, 2);
         }},
        {"regime method 5, policy 6", 10, 12, [](W& w, Character& c, Tactic& t, GameData& g) {
             c.Allegiance = t.my_Alliance = g.GetRegimeOrg();
             t.MethodClass = 5;
             w.SetStatusQuoPolicy(12, 6);
         }},
        {"regime method 4, policy 8", 10, 10, [](W& w, Character& c, Tactic& t, GameData& g) {
             c.Allegiance = t.my_Alliance = g.GetRegimeOrg();
             t.MethodClass = 4;
             w.SetStatusQuoPolicy(12, 8);
         }},
        {"regime method 4, policy 10", 10, 8, [](W& w, Character& c, Tactic& t, GameData& g) {
             c.Allegiance = t.my_Alliance = g.GetRegimeOrg();
             t.MethodClass = 4;
             w.SetStatusQuoPolicy(12, 10);
         }},
        {"regime method 2, policy 0", 10, 10, [](W& w, Character& c, Tactic& t, GameData& g) {
             c.Allegiance = t.my_Alliance = g.GetRegimeOrg();
             t.MethodClass = 2;
             w.SetStatusQuoPolicy(12, 0);
         }},
        {"movement method 4, policy 0", 10, 10, [](W& w, Character&, Tactic& t, GameData&) {
             t.MethodClass = 4;
             w.SetStatusQuoPolicy(12, 0);
         }},
        {"one disruption over two buildings", 10, 12, [](W& w, Character& c, Tactic&, GameData&) {
             Group* g = w.AddLedGroup(c);
             g->Buildings = {w.AddBuilding("A"), w.AddBuilding("B")};
             // The same single disruption weighs less the more buildings the group holds: it adds
             // 2 with two buildings and 1 with three.
             g->numDisruptions = 1;
         }},
        {"one disruption over three buildings", 10, 11, [](W& w, Character& c, Tactic&, GameData&) {
             Group* g = w.AddLedGroup(c);
             g->Buildings = {w.AddBuilding("A"), w.AddBuilding("B"), w.AddBuilding("C")};
             g->numDisruptions = 1;
         }},
        {"manpower modifier, 3 people", 10, 20, [](W& w, Character& c, Tactic& t, GameData&) {
             // The modifier is a switch worth 10 that needs enough people: three allocated give
             // 20, two leave the difficulty at 10.
             w.AddLedGroup(c)->ModifierManpower = 1;
             t.Allocated_Manpower = 3;
         }},
        {"manpower modifier, 2 people", 10, 10, [](W& w, Character& c, Tactic& t, GameData&) {
             w.AddLedGroup(c)->ModifierManpower = 1;
             t.Allocated_Manpower = 2;
         }},
        {"deny modifier, method 4", 10, 20, [](W& w, Character& c, Tactic& t, GameData&) {
             // Also worth 10, but tied to the method class: class 4 gets it and class 3 does not.
             w.AddLedGroup(c)->ModifierDeny = 1;
             t.MethodClass = 4;
         }},
        {"deny modifier, method 3", 10, 10, [](W& w, Character& c, Tactic& t, GameData&) {
             w.AddLedGroup(c)->ModifierDeny = 1;
             t.MethodClass = 3;
         }},
        {"cultural distance, method 3", 10, 13, [](W& w, Character& c, Tactic& t, GameData& g) {
             w.AddLedGroup(c)->CulturalLabelIndices = {0};
             Character* target = w.AddCharacter("Target");
             target->CulturalLabelIndices = {1};
             t.TargetCharacter = target;
             t.MethodClass = 3;
             // Both directions of the table count, the group's view of the target and the target's
             // view of the group. Each is truncated by itself before adding, 5 - 2 = 3, hence 13;
             // truncating the sum of 2.5 once would give 12.
             g.CultAttTable[0][1] = -2;  // +5
             g.CultAttTable[1][0] = 1;   // -2 (trunc of -2.5)
         }},
        {"cultural distance, method 4", 10, 10, [](W& w, Character& c, Tactic& t, GameData& g) {
             w.AddLedGroup(c)->CulturalLabelIndices = {0};
             Character* target = w.AddCharacter("Target");
             target->CulturalLabelIndices = {1};
             t.TargetCharacter = target;
             t.MethodClass = 4;
             g.CultAttTable[0][1] = -2;
         }},
        {"below zero", -5, 0, [](W&, Character&, Tactic&, GameData&) {}},
    };
    for (const RollCase& k : cases) {
        SCOPED_TRACE(k.name);
        // The cases share one game, so each field a setup changes has to be put back here. Policy
        // 12 is not reset: a regime case with method class 3, 4 or 5 must set it itself, or it
        // inherits the value of an earlier row.
        game->bEasymode = false;
        game->DifficultyLevel = 3;
        game->Inflation = 0;
        game->Unemployment = 0;
        game->CultAttTable[0][1] = 0;
        game->CultAttTable[1][0] = 0;
        Character* c = AddCharacter("Ana", movement);
        auto* t = Attach(c, new TestTactic());
        k.setup(*this, *c, *t, *game);
        EXPECT_EQ(AdjustedDifficulty(*t, k.difficulty), k.expected);
        // Rolling also fills in the acting group. Cases without a led group expect null on both
        // sides.
        EXPECT_EQ(t->my_Group, c->LeaderOf);
    }
}

TEST_F(Rolls, RegimeTacticAtTwentyFiveNeverSucceeds)
{
    // A regime character gets no side term here, so 25 stays 25 and even the highest roll misses
    // by 5. Meeting the difficulty exactly is enough: 20 against 20 succeeds with margin 0.
    Character* c = AddCharacter("Otto", regime);
    auto* t = Attach(c, new TestTactic());
    crt::ScriptedRand draws({19});
    EXPECT_FALSE(t->RollSuccess(25));
    EXPECT_EQ(t->SuccessMargin, -5);
    EXPECT_TRUE(t->RollSuccess(20));
    EXPECT_EQ(t->SuccessMargin, 0);
    // Every roll beats a difficulty at or below 0; the margin is the roll.
    crt::ScriptedRand low({4});
    // The draw of 4 is a roll of 5. The difficulty is raised to 0 before the margin is taken, so
    // the margin is 5 and not 35.
    EXPECT_TRUE(t->RollSuccess(-30));
    EXPECT_EQ(t->SuccessMargin, 5);
}

TEST_F(Rolls, DifficultyChangesByTacticAndPlace)
{
    AddCity("Capital", "building Mill Docks\n");
    // The city points to its region by name. With this, the Mill can be reached through four place
    // names: its own, Docks, Capital and North.
    game->Cities.back()->Location = "North";
    Neighborhood* docks = AddNeighborhood("Docks", "Capital");
    Building* mill = AddBuilding("Mill", docks);
    Region* north = AddRegion("North");
    Character* c = AddCharacter("Ana", movement);

    struct Case {
        const char* name;
        std::vector<DifficultyChange> changes;
        int32_t expected;
    };
    // The payload is subtracted from the difficulty, so a positive one helps the tactic: 4 turns
    // 10 into 6 and -6 turns it into 16. The tactic name "all" and an empty place each match
    // without restriction.
    auto change = [](int32_t payload, const std::string& tactic, const std::string& place) {
        DifficultyChange d;
        d.payload = payload;
        d.duration = 5;
        d.tactictype = tactic;
        d.placename = place;
        return d;
    };
    const std::vector<Case> cases = {
        {"all, no place", {change(4, "all", "")}, 6},
        {"by name, no place", {change(4, "Test", "")}, 6},
        {"other tactic", {change(4, "Strike", "")}, 10},
        {"the building", {change(3, "all", "Mill")}, 7},
        {"its neighbourhood", {change(3, "all", "Docks")}, 7},
        {"its city", {change(3, "Test", "Capital")}, 7},
        {"the city's region", {change(3, "all", "North")}, 7},
        {"elsewhere", {change(3, "all", "South")}, 10},
        {"two entries", {change(3, "all", "Mill"), change(2, "Test", "")}, 5},
        {"raised", {change(-6, "all", "North")}, 16},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        game->DifficultyChanges = k.changes;
        auto* t = Attach(c, new TestTactic());
        t->TargetBuilding = mill;
        EXPECT_EQ(AdjustedDifficulty(*t, 10), k.expected);
    }

    // A change naming the region reaches a tactic against the region itself.
    game->DifficultyChanges = {change(3, "all", "North")};
    auto* t = Attach(c, new TestTactic());
    // No building is set on this tactic, so the match has to come from the region target alone.
    t->TargetRegion = north;
    EXPECT_EQ(AdjustedDifficulty(*t, 10), 7);
}

TEST_F(Rolls, RollLogLineAndActingGroup)
{
    game->bLogTacticRolls = true;
    Character* c = AddCharacter("Ana", movement);
    Group* led = AddGroup("Led");
    Group* member = AddGroup("Member");
    c->LeaderOf = led;
    c->MemberOf = member;
    auto* t = Attach(c, new TestTactic("March"));
    // The draw of 6 is logged as roll 7, and this one-value script serves all three rolls of the
    // test.
    crt::ScriptedRand draws({6});
    // The log label depends on the days of preparation left: 2 gives "Prep" and 0 gives "Exec".
    t->PrepDaysLeft = 2;
    t->RollSuccess(9);
    t->PrepDaysLeft = 0;
    t->RollSuccess(3);
    ASSERT_GE(game->LogLines.size(), 2u);
    // Reads the last two lines from the end, so anything logged earlier during setup does not
    // disturb the check.
    EXPECT_EQ(game->LogLines[game->LogLines.size() - 2], "March Prep: Roll = 7 vs. Difficulty 9");
    EXPECT_EQ(game->LogLines.back(), "March Exec: Roll = 7 vs. Difficulty 3");
    EXPECT_EQ(t->my_Group, led);
    // Leading a group takes precedence over belonging to one. The acting group is worked out again
    // at each roll, so dropping the led group makes the next roll fall back to the member group.
    c->LeaderOf = nullptr;
    t->RollSuccess(3);
    EXPECT_EQ(t->my_Group, member);
}

// ---------------------------------------------------------------- arrest

class Arrest : public World {
protected:
    void SetUp() override
    {
        World::SetUp();
        SetStatusQuoPolicy(17, 5);
        SetStatusQuoPolicy(20, 10);  // no deaths unless a case asks
    }
};

// The escape threshold s: a draw of s escapes, s + 1 is caught.
TEST_F(Arrest, EscapeThresholdTerms)
{
    struct Case {
        const char* name;
        int32_t modifier;
        int32_t expected;
        std::function<void(Arrest&, Character&, Tactic&)> setup;
    };
    // The threshold starts at 20 plus the modifier, and levels 1, 2, 3 and 5 add 6, 4, 2 and 0.
    // The first row is thus 20 - 10 + 2 = 12, and the others can be read against it.
    const std::vector<Case> cases = {
        {"level 3", -10, 12, [](Arrest&, Character&, Tactic&) {}},
        {"level 1", -10, 16, [](Arrest& a, Character&, Tactic&) { a.game->DifficultyLevel = 1; }},
        {"level 2", -10, 14, [](Arrest& a, Character&, Tactic&) { a.game->DifficultyLevel = 2; }},
        {"level 5", -10, 10, [](Arrest& a, Character&, Tactic&) { a.game->DifficultyLevel = 5; }},
        {"policing policy 8", -10, 15, [](Arrest& a, Character&, Tactic&) { a.SetStatusQuoPolicy(17, 8); }},
        {"visible", -15, 17, [](Arrest&, Character&, Tactic& t) { t.Visibility = 1; }},
        {"street smarts", -10, 17, [](Arrest&, Character& c, Tactic&) { c.Skills = {"Street Smarts"}; }},
        {"group infiltrated", 0, 12, [](Arrest& a, Character& c, Tactic&) {
             c.MemberOf = a.AddGroup("Cell");
             c.MemberOf->SetInfiltratedBy("Regime", true);
         }},
        {"regime group", 0, 12, [](Arrest& a, Character& c, Tactic&) { c.MemberOf = a.AddGroup("Guard", a.regime); }},
        {"regime security 3", -10, 9, [](Arrest& a, Character&, Tactic&) {
             Group* g = a.AddGroup("Police", a.regime);
             // Security training in a regime member group lowers the threshold by its value, 12 -
             // 3 = 9.
             g->TrainingRegSecurity = 3;
             a.regime->MemberGroups.push_back(g);
         }},
        {"secure communications", -10, 15, [](Arrest& a, Character&, Tactic&) { a.movement->CommSecurity = 8; }},
        {"no alliance of its own", -10, 12, [](Arrest& a, Character& c, Tactic&) {
             // The movement's security is raised on purpose although the character leaves it: the
             // result stays at 12, which shows the term follows the character's own alliance.
             a.movement->CommSecurity = 8;
             c.Allegiance = nullptr;
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        game->DifficultyLevel = 3;
        SetStatusQuoPolicy(17, 5);
        movement->CommSecurity = 5;
        regime->MemberGroups.clear();
        // Tests both sides of the boundary: the first pass draws exactly the threshold and
        // escapes, the second draws one more and is jailed. Each pass needs a new character, since
        // the arrest changes the status.
        for (int caught = 0; caught < 2; ++caught) {
            Character* c = AddCharacter("Ana", movement);
            auto* t = Attach(c, new TestTactic());
            k.setup(*this, *c, *t);
            // The values are used in the order escape, opinion, death. The 99 keeps the caught
            // character alive.
            crt::ScriptedRand draws({k.expected + caught, 0, 99});
            t->RiskArrest(c, k.modifier);
            EXPECT_EQ(c->Status, caught ? model::kStatusJail : model::kStatusFree);
            if (!caught) {
                // An escape ends the call after its first draw, with no opinion or death draw.
                EXPECT_EQ(draws.Used(), 1u);
            }
        }
    }
}

// Street Smarts, no group, no alliance, visible, policy 17 at 5, no regime
// security, level 1: s = 20 + 0 + 10 + 5 + 6 = 41, above every draw.
TEST_F(Arrest, StreetSmartCharacterAlwaysEscapes)
{
    game->DifficultyLevel = 1;
    Character* c = AddCharacter("Ana");
    c->Skills = {"Street Smarts"};
    auto* t = Attach(c, new TestTactic());
    t->Visibility = 1;
    crt::ScriptedRand draws({20});
    for (int i = 0; i < 5; ++i)
        t->RiskArrest(c, 0);
    // One draw per call shows that the roll is still made although its outcome is certain.
    // Skipping it would shift every later draw in a scripted sequence.
    EXPECT_EQ(draws.Used(), 5u);
    EXPECT_EQ(c->Status, model::kStatusFree);
    EXPECT_TRUE(poster.posts.empty());
}

TEST_F(Arrest, InactiveCharactersAreNotArrested)
{
    // The modifier of -100 would get anyone caught, so an unchanged status and zero draws show
    // that the status is checked before the dice. Status 5 is not among the values covered.
    for (int32_t status : {0, 4, 6, 7, 8, 9, 10}) {
        Character* c = AddCharacter("Ana", movement);
        c->Status = status;
        auto* t = Attach(c, new TestTactic());
        crt::ScriptedRand draws({20});
        t->RiskArrest(c, -100);
        EXPECT_EQ(draws.Used(), 0u) << status;
        EXPECT_EQ(c->Status, status);
    }
}

TEST_F(Arrest, CaughtCharacterIsJailedInTheFirstPrison)
{
    // An ordinary building comes first and a second prison last, so the test tells "first prison
    // in the list" apart from "first building" and "last prison".
    AddBuilding("Town Hall");
    Building* prison = AddBuilding("Old Prison");
    prison->Category = Building::kCategoryPrison;
    AddBuilding("New Prison")->Category = Building::kCategoryPrison;
    Character* c = AddCharacter("Ana", movement);
    c->LocationName = "Cafe";
    auto* current = new TestTactic();
    current->my_GameData = game.get();
    current->my_SourceCharacter = c;
    // Having a current tactic decides which message is posted: this character gets "GOT ARRESTED",
    // while the second one, without a tactic, gets "GOT ARRESTED NO TACTIC".
    c->CurrentTactic = current;  // the game frees it
    auto* t = Attach(c, new TestTactic());
    crt::ScriptedRand draws({20, 0, 99});
    t->RiskArrest(c, -100);
    EXPECT_EQ(c->Status, model::kStatusJail);
    EXPECT_TRUE(c->bAwaitingTrial);
    EXPECT_EQ(c->LocationName, "Old Prison");
    EXPECT_EQ(poster.Count("GOT ARRESTED"), 1);
    ASSERT_FALSE(poster.posts.empty());
    EXPECT_EQ(poster.posts.back().kind, model::kMsgTargetCharacter);
    EXPECT_EQ(poster.posts.back().target, c);

    // Without a prison the place stays.
    game->Buildings[1]->Category = 0;
    game->Buildings[2]->Category = 0;
    Character* d = AddCharacter("Bo", movement);
    d->LocationName = "Cafe";
    crt::ScriptedRand again({20, 0, 99});
    // The tactic still belongs to the first character. The one arrested is the argument, not the
    // tactic's source.
    t->RiskArrest(d, -100);
    EXPECT_EQ(d->Status, model::kStatusJail);
    EXPECT_EQ(d->LocationName, "Cafe");
    EXPECT_EQ(poster.Count("GOT ARRESTED NO TACTIC"), 1);
}

// Killed when the death draw is below 7 - policy 20; the target's sympathy
// draw decides which side's support moves.
TEST_F(Arrest, CaughtCharacterMayDieInCustody)
{
    SetStatusQuoPolicy(20, 5);  // deaths below 2
    Character* c = AddCharacter("Ana", movement);
    auto* t = Attach(c, new TestTactic());
    // The limit is 7 - 5 = 2, so the death draw of 1 kills. The fourth value is needed only
    // because a death is followed by the sympathy draw.
    crt::ScriptedRand draws({20, 0, 1, 0});
    t->RiskArrest(c, -100);
    EXPECT_EQ(c->Status, model::kStatusDead);
    EXPECT_EQ(draws.Used(), 4u);  // escape, opinion, death, sympathy
    EXPECT_EQ(poster.Count("TG CHR DEAD"), 1);
    EXPECT_EQ(poster.Count("GOT ARRESTED"), 0);

    // Policy 20 at 7 or more: nobody dies.
    SetStatusQuoPolicy(20, 7);
    Character* d = AddCharacter("Bo", movement);
    // The limit is now 7 - 7 = 0 and the comparison is strict, so even the lowest draw of 0 leaves
    // the character alive and jailed.
    crt::ScriptedRand never({20, 0, 0});
    t->RiskArrest(d, -100);
    EXPECT_EQ(d->Status, model::kStatusJail);
}

// ---------------------------------------------------------------- persuasion

TEST_F(Rolls, PersuasionDays)
{
    struct Case {
        const char* name;
        int32_t time, style, efficiency, will;
        bool leader, allied;
        std::vector<std::string> skills;
        int32_t expected;
    };
    // Style 2, efficiency 5 and will 5 are neutral, so each row varies from 4 days in, 4 days out.
    // A missing leader adds 5 days and a leader without alliance 3. Low efficiency or will adds
    // days and high values remove them: efficiency 0 gives 7 and 10 gives 1. Values outside the
    // known range have no effect.
    const std::vector<Case> cases = {
        {"no leader", 4, 2, 5, 5, false, false, {}, 9},
        {"leader without alliance", 4, 2, 5, 5, true, false, {}, 7},
        {"neutral leader", 4, 2, 5, 5, true, true, {}, 4},
        {"style 0 rounds 3 down to 0", 3, 0, 5, 5, true, true, {}, 0},
        {"style 1", 3, 1, 5, 5, true, true, {}, 1},
        {"style 3", 3, 3, 5, 5, true, true, {}, 6},
        {"style 4", 3, 4, 5, 5, true, true, {}, 9},
        {"style 7 unknown", 3, 7, 5, 5, true, true, {}, 3},
        {"efficiency 0", 4, 2, 0, 5, true, true, {}, 7},
        {"efficiency 2", 4, 2, 2, 5, true, true, {}, 6},
        {"efficiency 4", 4, 2, 4, 5, true, true, {}, 5},
        {"efficiency 7", 4, 2, 7, 5, true, true, {}, 3},
        {"efficiency 9", 4, 2, 9, 5, true, true, {}, 2},
        {"efficiency 10", 4, 2, 10, 5, true, true, {}, 1},
        {"efficiency 11 unknown", 4, 2, 11, 5, true, true, {}, 4},
        {"will 0", 4, 2, 5, 0, true, true, {}, 6},
        {"will 2", 4, 2, 5, 2, true, true, {}, 5},
        {"will 9", 4, 2, 5, 9, true, true, {}, 3},
        {"will 10", 4, 2, 5, 10, true, true, {}, 2},
        {"will 11 unknown", 4, 2, 5, 11, true, true, {}, 4},
        {"skills", 6, 2, 5, 5, true, true,
         {"Vision", "Charisma", "Organization", "Empathy", "Negotiation", "Guile"}, 1},
        {"never below 0", 0, 2, 10, 10, true, true, {}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PoliticalOrg* org = AddOrg("Party");
        org->DecisionMakingStyle = k.style;
        org->CommEfficiency = k.efficiency;
        // Style and efficiency sit on the organization, will and skills on the leader, so an
        // unallied leader has no organization to read the first two from.
        Character* leader = AddCharacter("Lead", k.allied ? org : nullptr);
        leader->Will = k.will;
        leader->Skills = k.skills;
        // The tactic is not attached to a character or game: the result here comes from its
        // PersuasionTime and the leader passed in, and a null leader is valid input.
        TestTactic t;
        t.PersuasionTime = k.time;
        EXPECT_EQ(t.GetPersuasionDays(k.leader ? leader : nullptr), k.expected);
    }
}

}  // namespace
