// The regime's own tactics with scripted draws: protection and protest
// response, regime training, bribery and the change of policy.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AIController.h"
#include "Building.h"
#include "CMessageSystem.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "ModelTypes.h"
#include "PoliticalOrg.h"
#include "TacticWorld.h"
#include "TacticsRegime.h"
#include "platform/crt/CrtRand.h"

using tactic_world::World;

namespace {

// Shared ground for the tests below: a regime AI at focus 1 and a full list of included policies.
// ProtestResponse, Bribe and ChangePolicy derive from it and run its SetUp before their own, since
// their characters and tactics need the game and the AI to exist.
class RegimeTactics : public World {
public:
    void SetUp() override
    {
        // The base has to build the world first, because the following lines already go through
        // game and take the AI it creates.
        World::SetUp();
        game->CreateRegimeAI();
        ai = game->RegimeAI;
        ai->FocusLevel = 1;
        // One entry per policy, all switched on, so that a later test can leave single policies
        // out by writing 0 at their index.
        game->PolicyIncluded.assign(model::kNumPolicies, 1);
        SetStatusQuoPolicy(0, 5);
    }

    // A regime character in a group of that category.
    Character* Member(const std::string& name, int32_t category, PoliticalOrg* side = nullptr)
    {
        // A null side means the regime, so this helper cannot make an unaligned character. The
        // group then takes its side from the character, which keeps the two in agreement.
        Character* c = AddCharacter(name, side ? side : regime);
        Group* g = AddGroup(name + "'s unit", c->Allegiance);
        g->Category = category;
        c->MemberOf = g;
        return c;
    }

    template <typename T>
    T* Make(Character* source)
    {
        // Attach links the new tactic to its source, and the tests never delete what they get back
        // from here.
        return Attach(source, new T());
    }

    AIController* ai = nullptr;
};

// ---------------------------------------------------------------- Protect Building

TEST_F(RegimeTactics, ProtectionOptionsSetCostsAndTheDailyProtection)
{
    // Money and manpower share one cost column. The levels are negative because protection is
    // added to a difficulty: -20 on a building makes a protest response 20 easier, as the
    // ProtestResponse tests show.
    struct Case {
        int32_t option;
        int32_t cost;
        int32_t visibility;
        int32_t enthusiasm;
        int32_t level;
    } cases[] = {{0, 3, 1, 1, -10}, {1, 6, 2, 2, -15}, {2, 10, 2, 3, -20}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.option);
        Character* otto = Member("Otto", 18);
        Building* mill = AddBuilding("Mill");
        auto* t = Make<Tactic_Protect_Building>(otto);
        t->TargetBuilding = mill;
        t->SetSelectedOption(k.option);
        EXPECT_EQ(t->Cost_Money, k.cost);
        EXPECT_EQ(t->Allocated_Money, k.cost);
        EXPECT_EQ(t->Cost_Manpower, k.cost);
        EXPECT_EQ(t->Allocated_Manpower, k.cost);
        EXPECT_EQ(t->Visibility, k.visibility);
        EXPECT_EQ(t->EnthusiasmCost, k.enthusiasm);
        // With no preparation days left, the next DailyExecute does the day's work and rolls for
        // success.
        t->PrepDaysLeft = 0;
        {
            // The inner block ends this script before the next one starts, so each day runs on its
            // own draws. A draw of 19 counts as a roll of 20.
            crt::ScriptedRand draws({19});  // roll 20
            t->DailyExecute();
        }
        EXPECT_TRUE(t->bSucceeded);
        EXPECT_EQ(mill->ProtectionLevel, k.level);
        {
            // Protection has to be earned daily: the failed roll takes the level won the day
            // before back to 0.
            crt::ScriptedRand draws({0});  // roll 1
            t->DailyExecute();
        }
        EXPECT_FALSE(t->bSucceeded);
        EXPECT_EQ(mill->ProtectionLevel, 0);
        // The failed day has already cleared the level. It is put back by hand so that the check
        // after OnFinish proves that finishing clears it too.
        mill->ProtectionLevel = k.level;
        t->OnFinish();
        EXPECT_EQ(mill->ProtectionLevel, 0);
        int32_t broadcast = 0;
        bool urgent = false;
        EXPECT_FALSE(t->GetHeadlineInfo(broadcast, urgent)) << "no outcome message";
    }
}

TEST_F(RegimeTactics, PoliceAndArmyGuardOnlyWhereTheyArePresent)
{
    Building* mill = AddBuilding("Mill");
    // Source and target tests answer different questions. Category 3 may not guard at all, yet
    // IsValidTarget accepts the mill for it, so a caller needs both answers. Categories 11 and 15
    // pass as sources but fail on the mill, because their groups have no building there.
    for (int32_t category : {11, 14, 15, 18, 3}) {
        SCOPED_TRACE(category);
        std::string name = "C";
        name += std::to_string(category);
        Character* c = Member(name, category);
        Tactic_Protect_Building t;
        // This tactic lives on the stack and does not pass through Attach, so the test has to give
        // it the game data itself.
        t.my_GameData = game.get();
        const bool security = category != 3;
        EXPECT_EQ(t.IsValidSource(c), security);
        const bool anywhere = category == 14 || category == 18 || category == 3;
        EXPECT_EQ(t.IsValidTarget(mill, c), anywhere);
    }
    // A null source is refused, even by a tactic that has no game data set.
    EXPECT_FALSE(Tactic_Protect_Building().IsValidTarget(mill, nullptr));
}

TEST_F(RegimeTactics, KnownThreatsRaiseTheWishToGuard)
{
    // The result is a weight times a sum: weight 3 from focus 2, and a sum of 5 plus 25 for each
    // known plan against the mill. No plan gives 3 x 5 = 15, one gives 3 x 30 = 90, two give 3 x
    // 55 = 165.
    Character* otto = Member("Otto", 18);
    otto->MemberOf->Enthusiasm = 10;  // f = 10 + 0 - 10 + 0 = 0; e = 0 / 3 + 5
    ai->taskedCharacter = otto;
    ai->FocusLevel = 2;                // int(1.5 x 2) = 3
    Building* mill = AddBuilding("Mill");
    Tactic_Protect_Building t;
    t.my_GameData = game.get();
    {
        crt::ScriptedRand draws({});
        EXPECT_EQ(t.GetAIDesirability(), 15);
    }
    for (const char* name : {"Ana", "Bo"}) {
        Character* c = AddCharacter(name, movement);
        auto* plan = Attach(c, new tactic_world::TestTactic("March"));
        // Each plan is still in preparation, aims at the mill and is its owner's current tactic,
        // which is what makes it a threat that can be known.
        plan->PrepDaysLeft = 2;
        plan->TargetBuilding = mill;
        c->CurrentTactic = plan;
    }
    // CommSecurity 5: known on draws below 50.
    {
        // One draw for each planner. Both 10 and 49 are below 50, so both plans count.
        crt::ScriptedRand draws({10, 49});
        EXPECT_EQ(t.GetAIDesirability(), 3 * (5 + 50));
    }
    {
        // 50 is the first draw that misses, so only the first plan counts and the result drops to
        // 90.
        crt::ScriptedRand draws({10, 50});
        EXPECT_EQ(t.GetAIDesirability(), 3 * (5 + 25));
    }
    // An infiltrated group is known without a draw.
    game->Characters.back()->MemberOf = AddGroup("Cell", movement);
    // The last character added is Bo. With his cell infiltrated, the script needs a draw only for
    // Ana; her 99 misses, and one known plan remains.
    game->Characters.back()->MemberOf->SetInfiltratedBy("Regime", true);
    {
        crt::ScriptedRand draws({99});
        EXPECT_EQ(t.GetAIDesirability(), 3 * (5 + 25));
    }
    // The pointers are cleared before teardown, so that no character still refers to a plan that
    // the fixture releases.
    for (Character* c : game->Characters)
        c->CurrentTactic = nullptr;  // the fixture owns the plans
}

// ---------------------------------------------------------------- Protest Response

class ProtestResponse : public RegimeTactics {
public:
    void SetUp() override
    {
        RegimeTactics::SetUp();
        otto = Member("Otto", 15);
        mill = AddBuilding("Mill");
        // The attack is what keeps the response going. With 4 days left at the start, both an
        // abort (0 days) and a success (2 days) show as a change.
        mill->bUnderAttack = true;
        t = Make<Tactic_Protest_Response>(otto);
        t->TargetBuilding = mill;
        t->DaysLeft = 4;
    }
    Character* otto = nullptr;
    Building* mill = nullptr;
    Tactic_Protest_Response* t = nullptr;
};

TEST_F(ProtestResponse, EndsWhenTheBuildingIsNoLongerUnderAttack)
{
    game->DayCount = 9;
    mill->bUnderAttack = false;
    // The script is empty because the abort comes before any roll.
    crt::ScriptedRand draws({});
    t->DailyExecute();
    EXPECT_TRUE(t->bAborted);
    EXPECT_EQ(t->DaysLeft, 0);
    EXPECT_EQ(t->EndingDay, 9);
    // It goes to the finished tactics with its day, and without an outcome.
    const size_t messages = game->Messages ? game->Messages->GetMessageCount() : 0;
    // The message count is compared from before to after, with a missing message system read as 0,
    // so the check holds whether or not the game has one.
    t->Finish();
    EXPECT_EQ(t->DateFinished, 9);
    EXPECT_EQ(game->Messages ? game->Messages->GetMessageCount() : 0, messages);
}

TEST_F(ProtestResponse, ASuccessHoldsTwoMoreDays)
{
    game->DayCount = 9;
    // Set beforehand so that the test can see a success clear it.
    t->bTurnedViolent = true;
    crt::ScriptedRand draws({19});
    t->DailyExecute();
    EXPECT_TRUE(t->bSucceeded);
    EXPECT_FALSE(t->bTurnedViolent);
    // The remaining days are set to 2, not lengthened from 4, and the end moves with them: day 9 +
    // 2 = 11.
    EXPECT_EQ(t->DaysLeft, 2);
    EXPECT_EQ(t->EndingDay, 11);
}

TEST_F(ProtestResponse, FlagsMoveTheDifficultyByFifteen)
{
    // The starting difficulty is measured, not written as a number, so the test pins only the
    // shifts. The two flags work in opposite directions and cancel when both are set: +15 - 15 =
    // 0.
    const int32_t base = t->GetDifficulty();
    t->bTargetedNeighborhood = true;
    EXPECT_EQ(t->GetDifficulty(), base + 15);
    t->bScatter = true;
    EXPECT_EQ(t->GetDifficulty(), base);
    t->bTargetedNeighborhood = false;
    EXPECT_EQ(t->GetDifficulty(), base - 15);
    // A running protection makes the answer easier.
    t->bScatter = false;
    // The building's level goes into the difficulty unchanged, here -20.
    mill->ProtectionLevel = -20;
    EXPECT_EQ(t->GetDifficulty(), base - 20);
}

TEST_F(ProtestResponse, HarshOptionOnlyWhenNothingHoldsTheForcesBack)
{
    // Harsh response possible: focus 2, unwilling 1, due process 0, sensitivities 1.
    ai->FocusLevel = 2;
    SetStatusQuoPolicy(18, 0);
    regime->DomesticOpinionSensitivity = 1;
    regime->InternOpinionSensitivity = 1;
    // Character and group are both willing, and no case alters that, so each refusal below comes
    // from the one condition its case changes.
    otto->ViolenceUnwillingness = 1;
    otto->MemberOf->ViolenceUnwillingness = 1;
    struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"focus 1", [&] { ai->FocusLevel = 1; }},
        {"due process 5", [&] { SetStatusQuoPolicy(18, 5); }},
        {"domestic sensitivity 5", [&] { regime->DomesticOpinionSensitivity = 5; }},
        {"international sensitivity 5", [&] { regime->InternOpinionSensitivity = 5; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // All four conditions return to their permissive values first. Without this, a change left
        // from an earlier case could be the one that holds the forces back.
        ai->FocusLevel = 2;
        SetStatusQuoPolicy(18, 0);
        regime->DomesticOpinionSensitivity = 1;
        regime->InternOpinionSensitivity = 1;
        k.change();
        crt::ScriptedRand draws({});
        // Starts on the harsh option, so that ending on 0 proves the method chose it and did not
        // merely leave the field alone.
        t->SelectedOption = 1;
        t->ChooseAIOption();
        EXPECT_EQ(t->SelectedOption, 0);
        // When the harsh option is ruled out there is nothing to weigh, so no draw may be spent.
        EXPECT_EQ(draws.Used(), 0u);
    }
    // Nothing holds them back: a weighted pick; the harsh option costs more.
    ai->FocusLevel = 2;
    SetStatusQuoPolicy(18, 0);
    regime->DomesticOpinionSensitivity = 1;
    regime->InternOpinionSensitivity = 1;
    // One draw settles the weighted pick, and this high one falls on option 1. The cost and focus
    // checks show that the option was applied as well as stored.
    crt::ScriptedRand draws({32767});
    t->ChooseAIOption();
    EXPECT_EQ(draws.Used(), 1u);
    EXPECT_EQ(t->SelectedOption, 1);
    EXPECT_EQ(t->EnthusiasmCost, 3);
    EXPECT_EQ(t->MinimumFocus, 2);
}

TEST_F(ProtestResponse, LostControlMayTurnViolentButNeverWithoutAGroup)
{
    otto->MemberOf->Fear = 0;
    otto->MemberOf->ViolenceUnwillingness = 0;
    otto->DomesticOpinionSensitivity = 0;  // option 0: c = 40
    {
        // The first draw makes the daily roll fail, which opens the way to violence. The second is
        // compared with the chance of 40, so 39 is the last draw that turns violent.
        crt::ScriptedRand draws({0, 39});
        t->DailyExecute();
        EXPECT_TRUE(t->bTurnedViolent);
    }
    {
        // The flag is still true from the block above, so this miss also shows that a failed day
        // without violence resets it.
        crt::ScriptedRand draws({0, 40});
        t->DailyExecute();
        EXPECT_FALSE(t->bTurnedViolent);
    }
    otto->MemberOf = nullptr;
    // A draw of 0 would fall below any positive chance, so only the missing group can keep the
    // flag false.
    crt::ScriptedRand draws({0, 0});
    t->DailyExecute();
    EXPECT_FALSE(t->bTurnedViolent);
}

// ---------------------------------------------------------------- Regime Train

// A training whose success roll the test sets.
class FixedTrain : public Tactic_Regime_Train {
public:
    // Replaces the roll: it always succeeds and stores the chosen margin in SuccessMargin, from
    // which the inherited daily work derives the chance of a gain. It spends no draw, so the
    // script holds only the gain draw.
    bool TestSuccess() override
    {
        SuccessMargin = margin;
        return true;
    }
    int32_t margin = 0;
};

TEST_F(RegimeTactics, TrainingGainsComeWithTheMarginInTheLastSixDays)
{
    Character* otto = Member("Otto", 15);
    Group* target = otto->MemberOf;
    // The chance of a point is three times the margin. Margin 10 gives 30, so draw 29 gains and 30
    // does not; margin 34 gives 102, so even 99 gains; margin 0 never gains. With 7 days left
    // there is no gain whatever the margin.
    struct Case {
        int32_t margin;
        int32_t daysLeft;
        int32_t draw;
        int32_t gain;
    } cases[] = {{0, 6, 0, 0}, {34, 6, 99, 1}, {34, 7, 0, 0}, {10, 1, 29, 1}, {10, 1, 30, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.margin * 100 + k.daysLeft);
        auto* t = Attach(otto, new FixedTrain());
        t->TargetGroup = target;
        t->SelectedOption = 3;
        t->margin = k.margin;
        t->DaysLeft = k.daysLeft;
        // The cases share one group, so its training goes back to 4 before each of them.
        target->TrainingRegSecurity = 4;
        // A draw is scripted only within the last six days; before that the day's work must not
        // ask for one.
        crt::ScriptedRand draws(k.daysLeft < 7 ? std::vector<int>{k.draw} : std::vector<int>{});
        t->DailyExecute();
        EXPECT_TRUE(t->bSucceeded);
        // The day counts as a success even when it brings no training point.
        EXPECT_EQ(t->numSuccesses, 1);
        EXPECT_EQ(target->TrainingRegSecurity, 4 + k.gain);
    }
}

TEST_F(RegimeTactics, SecurityTrainingOnlyForSecurityForces)
{
    Character* otto = Member("Otto", 3);
    Group* clerks = otto->MemberOf;
    Group* police = AddGroup("Police", regime);
    police->Category = 15;
    Group* rebels = AddGroup("Rebels", movement);
    rebels->Category = 15;
    Tactic_Regime_Train t;
    // The option has to be set before asking, since the answer depends on it: security training
    // refuses the clerks that option 2 accepts. Category alone is not enough, as the rebels share
    // the police's 15 but belong to the movement.
    t.SelectedOption = 3;
    EXPECT_FALSE(t.IsValidTarget(clerks, otto));
    EXPECT_TRUE(t.IsValidTarget(police, otto));
    EXPECT_FALSE(t.IsValidTarget(rebels, otto));
    t.SelectedOption = 2;
    EXPECT_TRUE(t.IsValidTarget(clerks, otto));
    int32_t broadcast = 0;
    bool urgent = false;
    EXPECT_FALSE(t.GetHeadlineInfo(broadcast, urgent));
}

TEST_F(RegimeTactics, TrainingOptionAndDays)
{
    Character* otto = Member("Otto", 15);
    Group* g = otto->MemberOf;
    // A value of 10 leaves nothing to train, so with all three at 10 no option is a candidate.
    g->TrainingOppSupport = 10;
    g->TrainingRegPolitical = 10;
    g->TrainingRegSecurity = 10;
    game->Inflation = 2;
    auto* t = Make<Tactic_Regime_Train>(otto);
    t->TargetGroup = g;
    {
        // No candidate: option 2; prep 3 + 2 + 5, exec 1 + 5.
        crt::ScriptedRand draws({3, 1});
        t->ChooseAIOption();
        EXPECT_EQ(t->SelectedOption, 2);
        EXPECT_EQ(t->PrepDaysLeft, 10);
        EXPECT_EQ(t->DaysLeft, 6);
    }
    g->TrainingRegSecurity = 0;  // only candidate: (3, 30)
    // One draw more than above, for the weighted pick among candidates. The days then lose their
    // random part: 0 + 2 + 5 = 7 for preparation and 0 + 5 = 5 for execution.
    crt::ScriptedRand draws({0, 0, 0});
    t->ChooseAIOption();
    EXPECT_EQ(t->SelectedOption, 3);
    EXPECT_EQ(t->PrepDaysLeft, 7);
    EXPECT_EQ(t->DaysLeft, 5);
}

// ---------------------------------------------------------------- Bribe

class Bribe : public RegimeTactics {
public:
    void SetUp() override
    {
        RegimeTactics::SetUp();
        boss = AddCharacter("Boss", regime);
        target = AddCharacter("Tom", movement);
        target->MemberOf = AddGroup("Union", movement);
        // Profile 6 leads to the price of 30 that the price test expects and the failure test sees
        // refunded.
        target->PublicProfile = 6;
        // These high values lift the success sum well over 50. The failure test sets ambition,
        // economic rating and the policy 12 preference to 0 to bring it down.
        target->PoliticalAmbition = 10;
        target->EconRating = 10;
        target->CivicDuty = 0;
        target->PolicyPreferences[12] = 10;
        t = Make<Tactic_Bribe>(boss);
        // Nothing else runs before the price test reads Allocated_Money, so the price must already
        // be set once the target is chosen.
        t->SetTargetCharacter(target);
    }
    Character* boss = nullptr;
    Character* target = nullptr;
    Tactic_Bribe* t = nullptr;
};

TEST_F(Bribe, PriceFollowsTheTargetsProfile)
{
    EXPECT_EQ(t->Allocated_Money, 30);
}

TEST_F(Bribe, DutyTenNeverMakesAnInfiltrator)
{
    // Success: 99 + 10 + 50 + 20 - 10 - 35 > 50.
    target->CivicDuty = 10;
    // The sum is 134, a clear success. The second draw, 99, misses the enthusiasm loss, and the
    // third, 0, would plant an informant at any chance above zero, so duty 10 must bring that
    // chance down to nothing.
    crt::ScriptedRand draws({99, 99, 0});
    t->DailyExecute();
    EXPECT_TRUE(t->bSucceeded);
    EXPECT_FALSE(t->m_bCreatedInfiltrator);
    EXPECT_FALSE(target->MemberOf->IsInfiltratedBy("Regime"));
}

TEST_F(Bribe, SuccessMayLowerEnthusiasmAndPlantAnInformant)
{
    target->Enthusiasm = 5;
    // 99 + 10 + 50 + 20 - 35 > 50; 0 < 5 x (20 - 0 - 1); 49 < 50.
    crt::ScriptedRand draws({99, 0, 49});
    // All three draws hit: the sum is 144, the enthusiasm chance is 5 x 19 = 95, and 49 is the
    // last draw below the informant chance of 50.
    t->DailyExecute();
    EXPECT_TRUE(t->m_bEnthusBonus);
    EXPECT_EQ(target->Enthusiasm, 3);
    EXPECT_TRUE(t->m_bCreatedInfiltrator);
    EXPECT_TRUE(target->MemberOf->IsInfiltratedBy("Regime"));
    t->SuccessConsequences = {"S0", "S1", "S2", "S3"};
    t->ChooseConsequenceTag();
    EXPECT_EQ(t->m_consequenceTag, "S2");
    int32_t broadcast = 0;
    bool urgent = false;
    EXPECT_FALSE(t->GetHeadlineInfo(broadcast, urgent)) << "a regime bribe that worked stays quiet";
}

TEST_F(Bribe, FailureRefundsTheMoneyAndMayBeExposed)
{
    target->PoliticalAmbition = 0;
    target->EconRating = 0;
    target->PolicyPreferences[12] = 0;
    regime->Resources_Money = 100;
    SetStatusQuoPolicy(12, 5);  // exposed below 10 + 12
    {
        // 22 equals the exposure limit of 10 + 12 and so stays hidden; 21 in the second run is the
        // first draw that exposes the bribe.
        crt::ScriptedRand draws({0, 22});  // 0 - 35 is no success
        t->DailyExecute();
    }
    EXPECT_FALSE(t->bSucceeded);
    EXPECT_EQ(regime->Resources_Money, 130);
    EXPECT_EQ(t->Allocated_Money, 0);
    EXPECT_FALSE(t->m_bLegitLoss);
    // The first failure returned the 30 and left nothing allocated. Putting it back lets the
    // second failure refund again, from 130 to 160.
    t->Allocated_Money = 30;
    {
        crt::ScriptedRand draws({0, 21});
        t->DailyExecute();
    }
    EXPECT_TRUE(t->m_bLegitLoss);
    EXPECT_EQ(regime->Resources_Money, 160);
    t->FailureConsequences = {"F0", "F1", "F2"};
    t->ChooseConsequenceTag();
    EXPECT_EQ(t->m_consequenceTag, "F2");  // the target is not the regime's
}

TEST_F(Bribe, AShortConsequenceListKeepsTheTag)
{
    t->bSucceeded = true;
    // The list is too short for the choice a success makes, so the tag set beforehand must
    // survive.
    t->SuccessConsequences = {"S0"};
    t->m_consequenceTag = "kept";
    t->ChooseConsequenceTag();
    EXPECT_EQ(t->m_consequenceTag, "kept");
}

// ---------------------------------------------------------------- Change Policy

class ChangePolicy : public RegimeTactics {
public:
    void SetUp() override
    {
        RegimeTactics::SetUp();
        boss = AddCharacter("Boss", regime);
        regime->Leader = boss;
        ai->taskedCharacter = boss;
        ai->eligibleForBonusPolicyChange = true;  // no popularity draw
        t = Make<Tactic_Change_Policy>(boss);
        // Repression lowers policies 8, 17, 18 and 20 and raises policy 12. All five start at the
        // end of their range, so none is a candidate until a test moves one.
        for (int32_t p : {8, 17, 18, 20, 12})
            SetStatusQuoPolicy(p, 0);
        SetStatusQuoPolicy(12, 10);
    }
    Character* boss = nullptr;
    Tactic_Change_Policy* t = nullptr;
};

TEST_F(ChangePolicy, RepressionStepsAndTheirEdges)
{
    // Policy 12 normally rises by two and stops at 10 (5 to 7, 9 to 10), but goes from 0 to 1 and
    // from 1 to 4. The others fall by two and stop at 0 (5 to 3, 1 to 0).
    struct Case {
        int32_t policy;
        int32_t sq;
        int32_t target;
    } cases[] = {
        {12, 9, 10}, {12, 0, 1}, {12, 1, 4}, {12, 2, 4}, {12, 5, 7}, {8, 5, 3}, {8, 1, 0}, {17, 2, 0}, {20, 4, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.policy * 100 + k.sq);
        for (int32_t p : {8, 17, 18, 20})
            SetStatusQuoPolicy(p, 0);
        SetStatusQuoPolicy(12, 10);
        SetStatusQuoPolicy(k.policy, k.sq);
        // Each choice uses up the bonus, so it has to be granted again for every case.
        ai->eligibleForBonusPolicyChange = true;
        crt::ScriptedRand draws({0});
        t->ChooseAIOption();
        EXPECT_EQ(t->TargetPolicy, k.policy);
        EXPECT_EQ(t->targetNumber, k.target);
        EXPECT_FALSE(ai->eligibleForBonusPolicyChange);
    }
}

TEST_F(ChangePolicy, NothingToRepressAtTenOrZero)
{
    // Every repression policy at its end: no candidate, the AI drops the tactic.
    ai->currentTactic = t;
    // With no candidate there is nothing to pick, so the script is empty. The AI's current tactic
    // was set to this one to make the drop visible.
    crt::ScriptedRand draws({});
    t->ChooseAIOption();
    EXPECT_EQ(ai->currentTactic, nullptr);
}

TEST_F(ChangePolicy, WithoutRepressionPoliciesTheBonusGoesToAppeasement)
{
    for (int32_t p : {8, 17, 18, 20, 12})
        game->PolicyIncluded[static_cast<size_t>(p)] = 0;
    // Only policy 3 differs between the public and the status quo.
    for (int32_t p = 0; p < model::kNumPolicies; ++p)
        SetStatusQuoPolicy(p, 5);
    game->GenPublic = AddGroup("Public");
    // AddGroup also lists the public among the ordinary groups. Taking it out leaves the test as
    // its owner, which is why it is deleted and the pointer cleared at the end.
    game->Groups.pop_back();
    game->GenPublic->PolicyPreferences[3] = 9;
    movement->PolicyPreferences[3] = 9;
    crt::ScriptedRand draws({0});
    t->ChooseAIOption();
    EXPECT_FALSE(ai->eligibleForBonusPolicyChange);
    EXPECT_EQ(t->TargetPolicy, 3);
    EXPECT_EQ(t->targetNumber, 7);  // ((9 + 9) / 2 - 5) / 2 = 2
    delete game->GenPublic;
    game->GenPublic = nullptr;
}

TEST_F(ChangePolicy, AppeasementWithoutAMovementLeavesItsPositionsOut)
{
    ai->eligibleForBonusPolicyChange = false;
    ai->appeaseOrRepress = 10;
    for (int32_t p = 0; p < model::kNumPolicies; ++p)
        SetStatusQuoPolicy(p, 5);
    // No organisation has this name, so the public's 9 is used alone and not averaged: 5 + (9 - 5)
    // / 2 = 7.
    game->MovementName = "Nobody";
    game->GenPublic = AddGroup("Public");
    game->Groups.pop_back();
    game->GenPublic->PolicyPreferences[4] = 9;
    crt::ScriptedRand draws({0});
    t->ChooseAIOption();
    EXPECT_EQ(t->TargetPolicy, 4);
    EXPECT_EQ(t->targetNumber, 7);  // (9 - 5) / 2
    delete game->GenPublic;
    game->GenPublic = nullptr;
}

TEST_F(ChangePolicy, DecreeConsequenceByCoinToss)
{
    // From the old value 5, target 2 is a cut and 8 a rise. A draw below 50 gives S2 for the cut
    // and S4 for the rise; from 50 on it is S0 and S1.
    struct Case {
        int32_t draw;
        int32_t target;
        const char* tag;
    } cases[] = {{49, 2, "S2"}, {49, 8, "S4"}, {50, 2, "S0"}, {50, 8, "S1"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.draw * 100 + k.target);
        auto* d = Make<Tactic_Change_Policy>(boss);
        d->SuccessConsequences = {"S0", "S1", "S2", "S3", "S4", "S5"};
        d->TargetPolicy = 3;
        d->targetNumber = k.target;
        // Every successful decree overwrites the status quo, so it must return to 5 or the next
        // case would compare with the wrong old value.
        SetStatusQuoPolicy(3, 5);
        {
            crt::ScriptedRand draws({k.draw, 0});
            d->OnStart();
            EXPECT_EQ(d->SelectedOption, 1);
            d->DailyExecute();  // a decree has difficulty 0
        }
        EXPECT_TRUE(d->bSucceeded);
        EXPECT_EQ(d->m_oldPolicy, 5);
        EXPECT_EQ(game->GetStatusQuoPolicy(3), k.target);
        // The script has ended by now, so the coin has to be tossed while the decree starts or
        // runs, and its result kept until the tag is chosen.
        d->ChooseConsequenceTag();
        EXPECT_EQ(d->m_consequenceTag, k.tag);
    }
}

TEST_F(ChangePolicy, APolicyOutsideTheListNeverReachesTheStatusQuo)
{
    t->SelectedOption = 1;
    t->TargetPolicy = 40;
    t->targetNumber = 9;
    crt::ScriptedRand draws({0});
    t->DailyExecute();
    EXPECT_TRUE(t->bSucceeded);
    // The tactic still reports success, but the list must not have grown to make room for index
    // 40.
    EXPECT_EQ(game->StatusQuo->PolicyPreferences.size(), static_cast<size_t>(model::kNumPolicies));
}

TEST_F(ChangePolicy, DesirabilityWaitsForTheLastChange)
{
    ai->eligibleForBonusPolicyChange = true;
    ai->FocusLevel = 2;
    game->DayCount = 100;
    // Focus 2 doubles the sum. A policy never changed adds 15 to the base of 40; a change 20 days
    // ago leaves just 1, and at 35 days the base is back with 5 added.
    EXPECT_EQ(t->GetAIDesirability(), 2 * (40 + 15));  // never changed
    Finished(boss, "Change Policy", 80);                  // 20 days ago
    EXPECT_EQ(t->GetAIDesirability(), 2 * 1);
    game->DayCount = 115;                                 // 35 days ago
    EXPECT_EQ(t->GetAIDesirability(), 2 * (40 + 5));
    // A character already running the tactic must not want it again. The pointer is cleared
    // afterwards because the tactic is also attached through the fixture.
    boss->CurrentTactic = t;
    EXPECT_EQ(t->GetAIDesirability(), 0);
    boss->CurrentTactic = nullptr;
}

}  // namespace
