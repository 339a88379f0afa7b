// Petitions and symbols: refused targets, the difficulty terms, the
// illegality of a display and its arrest roll, and the pressing day.
#include <gtest/gtest.h>

#include "SupportSet.h"
#include "TacticWorld.h"
#include "TacticsSymbols.h"
#include "platform/crt/CrtRand.h"

namespace {

using tactic_world::World;

// Fails each day, so no effect of a success can take draws, and the draws counted by the legality
// test come from the arrest roll.
class FailingDisplay : public Tactic_Display_Symbol {
public:
    bool TestSuccess() override { return false; }
};

// Convinces its target on each day, which leaves the pressing draw as the only thing that decides
// whether support moves.
class PassingPetition : public Tactic_Petition {
public:
    bool TestSuccess() override { return true; }
};

class Symbols : public World {
public:
    void SetUp() override
    {
        World::SetUp();
        source = AddCharacter("Sam", movement);
        own = AddLedGroup(*source);
    }
    Character* source = nullptr;
    Group* own = nullptr;
};

TEST_F(Symbols, APetitionRefusesItsOwnSideAndTheDeadOrMissing)
{
    Tactic_Petition t;
    t.my_GameData = game.get();
    Character* friendly = AddCharacter("Friend", movement);
    Character* official = AddCharacter("Official", regime);
    EXPECT_FALSE(t.IsValidTarget(friendly, source));
    EXPECT_TRUE(t.IsValidTarget(official, source));
    // The official was accepted just before, so the status alone turns him away; the allegiance is
    // unchanged.
    for (int32_t status : {7, 9, 10}) {
        official->Status = status;
        EXPECT_FALSE(t.IsValidTarget(official, source)) << status;
    }
    // Groups follow the same rule as characters: the source's own is refused, one of the regime's
    // is accepted.
    EXPECT_FALSE(t.IsValidTarget(own, source));
    EXPECT_TRUE(t.IsValidTarget(AddGroup("Clerks", regime), source));
}

TEST_F(Symbols, ThreeRecentNonViolentSuccessesLowerAPetitionByTen)
{
    game->DayCount = 100;
    auto* t = Attach(source, new Tactic_Petition());
    const int32_t plain = t->GetDifficulty();
    // Indexed by the number of successes, so entry 0 is only padding. The third success brings the
    // 10 and the fourth adds nothing: it is a threshold, not a sum.
    const int32_t lower[] = {0, 0, 0, 10, 10};
    for (int n = 1; n <= 4; ++n) {
        // Finished on day 80 with the game at day 100: 20 days old and inside the window of 30.
        Tactic* done = Finished(source, "Canvass", 80);
        done->bSucceeded = true;
        EXPECT_EQ(plain - t->GetDifficulty(), lower[n]) << n;
    }
    // Older than 30 days, failed or violent: not counted.
    for (Tactic* old : source->CompletedTactics)
        delete old;
    // The list holds plain pointers that were just deleted, so it must be emptied before
    // GetDifficulty walks it again.
    source->CompletedTactics.clear();
    // Day 69 is 31 days back, one day outside the window; the two entries after it are recent but
    // fail on success and on violence.
    Finished(source, "Canvass", 69)->bSucceeded = true;
    Finished(source, "Canvass", 90);
    Tactic* violent = Finished(source, "Riot", 90);
    violent->bSucceeded = true;
    violent->ViolenceLevel = 1;
    EXPECT_EQ(t->GetDifficulty(), plain);
    for (Tactic* old : source->CompletedTactics)
        delete old;
    source->CompletedTactics.clear();
}

TEST_F(Symbols, AConvincedTargetCostsTheRegimeLegitimacyEachPressingDay)
{
    Character* official = AddCharacter("Official", regime);
    auto* set = new SupportSet();
    // The set carries the official's support for the regime, and this is the value a petition by
    // the movement wears down.
    set->Alliance = "Regime";
    set->Legitimacy = 6.0f;
    set->TargetLegitimacy = 6;
    official->SupportSets.push_back(set);
    auto* t = Attach(source, new PassingPetition());
    t->TargetCharacter = official;
    t->TargetPolicy = 3;
    movement->PolicyPreferences[3] = 7;
    official->PolicyPreferences[3] = 7;
    const int32_t before = set->TargetLegitimacy;
    {
        // Pressing has a chance of 50: a day of 49s presses the official and costs one point of
        // legitimacy, a day of 50s does not. Sixty equal values make the result independent of how
        // many draws the day takes.
        crt::ScriptedRand draws(std::vector<int>(60, 49));
        t->DailyExecute();
    }
    EXPECT_EQ(set->TargetLegitimacy, before - 1);
    EXPECT_EQ(source->PublicProfile, 2);
    // An unlucky day presses nobody.
    crt::ScriptedRand draws(std::vector<int>(60, 50));
    t->DailyExecute();
    EXPECT_EQ(set->TargetLegitimacy, before - 1);
    EXPECT_EQ(source->PublicProfile, 2);
}

// Graffiti (option 0) is illegal where expression and assembly are both
// curbed, posters (option 1) wherever expression is.
TEST_F(Symbols, ADisplayIsIllegalOnlyWhereExpressionAndAssemblyAreCurbed)
{
    struct Case {
        int32_t option, expression, assembly;
        bool illegal;
    };
    // 5 counts as curbed and 6 does not. Graffiti at 5 and 6 is legal because assembly is free,
    // while posters at 5 and 6 are illegal because only expression matters to them.
    for (const Case k : {Case{0, 5, 5, true}, Case{0, 6, 5, false}, Case{0, 5, 6, false}, Case{1, 5, 5, true},
                         Case{1, 5, 6, true}, Case{1, 6, 5, false}}) {
        SetStatusQuoPolicy(8, k.expression);
        SetStatusQuoPolicy(17, k.assembly);
        auto* t = Attach(source, new FailingDisplay());
        t->SetSelectedOption(k.option);
        EXPECT_EQ(t->SelectedOption, k.option);
        EXPECT_EQ(t->IsIllegal(), k.illegal) << k.option;
        game->DayCount = 10;
        // The arrest roll belongs to the first execution day, so the game's day and the starting
        // day must agree here; moving the game to day 11 below is enough to skip the roll.
        t->ExecStartingDay = 10;
        crt::ScriptedRand draws(std::vector<int>(10, 99));
        t->DailyExecute();
        EXPECT_EQ(draws.Used() > 0, k.illegal) << k.option << " " << k.expression << " " << k.assembly;
        // Later execution days take no arrest roll.
        game->DayCount = 11;
        crt::ScriptedRand later({});
        t->DailyExecute();
        EXPECT_EQ(later.Used(), 0u);
    }
}

TEST_F(Symbols, WearingTheSymbolAtAGuardedBuildingIsTwentyHarder)
{
    Building* barracks = AddBuilding("Barracks");
    auto* t = Attach(source, new Tactic_Deliver_Symbol());
    t->TargetBuilding = barracks;
    Group* guards = AddGroup("Guards", regime);
    barracks->PresentGroups = {guards};
    guards->Category = 1;
    // The baseline is taken with the guards present in category 1, so the 20 below comes from the
    // category and not from their presence.
    const int32_t plain = t->GetDifficulty();
    for (int32_t category : {11, 14, 18}) {
        guards->Category = category;
        EXPECT_EQ(t->GetDifficulty(), plain + 20) << category;
    }
    Group* more = AddGroup("More guards", regime);
    more->Category = 11;
    barracks->PresentGroups = {guards, more};
    guards->Category = 1;
    // Measured anew with both groups in plain categories, so that the second group's presence is
    // in the baseline too. The outer line has already set the guards to 1.
    const int32_t twoPlain = [&] {
        more->Category = 1;
        return t->GetDifficulty();
    }();
    guards->Category = more->Category = 11;
    // Two guarding groups still add 20, not 40: the term asks whether there is one, not how many.
    EXPECT_EQ(t->GetDifficulty(), twoPlain + 20);  // once
}

TEST_F(Symbols, ConsequencesFollowTheFlagsAndAShortListKeepsTheTag)
{
    Tactic_Display_Symbol display;
    display.SuccessConsequences = {"FEAR", "NONE"};
    // Entry 1 is the choice without a fear hit and entry 0 the one with it; bSucceeded plays no
    // part.
    display.ChooseConsequenceTag();  // chosen whether or not it succeeded
    EXPECT_EQ(display.m_consequenceTag, "NONE");
    display.bFearHit = true;
    display.ChooseConsequenceTag();
    EXPECT_EQ(display.m_consequenceTag, "FEAR");

    Tactic_Deliver_Symbol wear;
    wear.SuccessConsequences = {"MOVED"};
    wear.bSucceeded = true;
    wear.ChooseConsequenceTag();
    // Success alone does not pick the single entry: the tag stays empty until coneffect is 1.
    EXPECT_EQ(wear.m_consequenceTag, "");
    wear.coneffect = 1;
    wear.ChooseConsequenceTag();
    EXPECT_EQ(wear.m_consequenceTag, "MOVED");
}

}  // namespace

namespace {

// The display chosen in the selector is the one carried out: posters keep
// their own legality and an easier roll, graffiti its own.
TEST_F(Symbols, TheChosenDisplayIsKeptWithItsLegalityAndDifficulty)
{
    auto* t = Attach(source, new Tactic_Display_Symbol());
    struct Case {
        int32_t option;
        int32_t lowerBy;
    };
    t->SetSelectedOption(0);
    // Graffiti is the reference. Going to posters and back again shows that the 5 points are
    // worked out from the option each time and do not pile up on repeated calls.
    const int32_t graffiti = t->GetDifficulty();
    for (const Case& c : {Case{0, 0}, Case{1, 5}, Case{0, 0}}) {
        t->SetSelectedOption(c.option);
        EXPECT_EQ(t->SelectedOption, c.option);
        EXPECT_EQ(t->Cost_Money, 3) << c.option;
        EXPECT_EQ(t->GetDifficulty(), graffiti - c.lowerBy) << c.option;
    }
}

}  // namespace
