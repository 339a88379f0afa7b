// The regime AI's day with scripted draws: focus, posture, the choice of
// character, tactic and target, the link to the tactic it plans, and its
// answers to protests inside a movement tactic's day.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "AIController.h"
#include "InteractiveMapFeature.h"
#include "NationalMapFeature.h"
#include "SupportSet.h"
#include "TacticClasses.h"
#include "TacticsRepression.h"
#include "TacticLinks.h"
#include "TacticTestUtil.h"
#include "TacticWorld.h"
#include "platform/crt/CrtRand.h"

using tactic_world::TestTactic;
using tactic_world::World;

namespace {

// Values for LeadershipStyleIndex. They decide how many days the AI smooths its readings over: 7
// for kPragmatist, 10 for kIdeologue and 14 for kBureaucrat. A regime without a leader gets 10 as
// well.
constexpr int32_t kPragmatist = 0;
constexpr int32_t kIdeologue = 1;
constexpr int32_t kBureaucrat = 2;

// Writes the two fields directly, so the stored number is exactly the one passed. The caller hands
// the new object on by pushing it into a SupportSets list.
SupportSet* RawLegitimacy(const std::string& alliance, float value)
{
    auto* set = new SupportSet();
    set->Alliance = alliance;
    set->Legitimacy = value;
    return set;
}

// Fixture for a game that already has its regime AI. Tests set fields on the game, the regime or
// the AI, script the random draws, call one step of the AI's day and read back the candidate lists
// or histories it leaves behind.
class RegimeAI : public World {
public:
    void SetUp() override
    {
        // Must come first: it prepares the game and the regime that the following lines use.
        World::SetUp();
        game->CreateRegimeAI();
        ai = game->RegimeAI;
        // A fatal check, because the tests go on to use ai without looking at it again.
        ASSERT_EQ(ai->my_Regime, regime);
        // Just above the AI's buffers, so the regime can afford free tactics.
        regime->Resources_Money = 5;
        // Equal to the default manpowerBuffer of 1, as the money equals the moneyBuffer of 5. A
        // tactic that costs nothing is still affordable at 5 money, but no longer at 4, as
        // TacticWeights checks.
        regime->Resources_Manpower = 1;
    }

    // Each call adds another character, who takes a place in the game's list even after
    // regime->Leader has moved on. Candidate values are positions in that list, so calling this
    // before other characters shifts their indices.
    Character* Leader(int32_t type)
    {
        Character* boss = AddCharacter("Boss", regime);
        boss->LeadershipStyleIndex = type;
        regime->Leader = boss;
        return boss;
    }

    // A prototype of a real class that the AI may choose.
    template <typename T>
    T* Prototype(int32_t minimumFocus = 1, float multiplier = 1.0f)
    {
        auto* t = new T();
        // The tactic is a candidate only once the AI's FocusLevel has reached this: at focus 2 a
        // minimum of 2 passes and a minimum of 3 does not.
        t->MinimumFocus = minimumFocus;
        t->AIWeightMultiplier = multiplier;
        game->AddTacticPrototype(t);
        return t;
    }

    // The same object as game->RegimeAI, borrowed from the game; the fixture does not delete it.
    AIController* ai = nullptr;
};

}  // namespace

// ---------------------------------------------------------------- candidates

TEST(AIControllerDefaults, AsTheRegimeStartsThem)
{
    AIController ai;
    EXPECT_EQ(ai.currentTactic, nullptr);
    EXPECT_EQ(ai.FocusLevel, 0);
    EXPECT_EQ(ai.FocusThreshold, 100);
    EXPECT_EQ(ai.actionCounter, 3);
    EXPECT_EQ(ai.manpowerBuffer, 1);
    EXPECT_EQ(ai.moneyBuffer, 5);
    EXPECT_EQ(ai.acceptableRisk, 15);
    // Starting at 2, three waiting days bring the count to 5, where Act stops asking for a draw
    // and acts anyway.
    EXPECT_EQ(ai.turnsSinceAIAction, 2);
    EXPECT_EQ(ai.GetClassName(), "AIController");
}

// ---------------------------------------------------------------- focus

TEST_F(RegimeAI, ThresholdAndWindowByLeaderAndDifficulty)
{
    // One row gives the leader and difficulty to set and the threshold and window length that must
    // follow from them.
    struct Case {
        int32_t leaderType;  // -1: no leader
        int32_t difficulty;
        int32_t threshold;
        size_t window;
    };
    const Case cases[] = {
        {kBureaucrat, 1, 337, 14}, {kPragmatist, 2, 187, 7}, {kBureaucrat, 5, 148, 14},
        {kIdeologue, 3, 150, 10},  {-1, 3, 150, 10},         {kPragmatist, 4, 112, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.leaderType) + " at difficulty " + std::to_string(c.difficulty));
        regime->Leader = nullptr;
        if (c.leaderType >= 0)
            Leader(c.leaderType);
        game->DifficultyLevel = c.difficulty;
        ai->FocusHistory.clear();
        // Messages are posted when the level passes the highest one so far. Starting from 5 keeps
        // the readings of 3 below from posting.
        ai->HighestFocus = 5;  // no messages here
        ai->FocusBonus = 0;
        // This first update is run for the threshold. The history it leaves is cleared again
        // before the window is checked.
        ai->UpdateFocus();
        EXPECT_EQ(ai->FocusThreshold, c.threshold);

        // The first day: W - 1 zeros and the day's reading; the draw picks one.
        ai->FocusHistory.clear();
        // The bonus is divided by the threshold, so three thresholds' worth gives a reading of 3.
        // For the first row that is 1011 / 337.
        ai->FocusBonus = 3 * c.threshold;
        // The draw is an index into the history, oldest first, so window - 1 picks today's
        // reading. Any smaller index would pick one of the padding zeros and give level 0.
        crt::ScriptedRand draws({static_cast<int>(c.window) - 1});
        ai->UpdateFocus();
        std::vector<int32_t> expected(c.window - 1, 0);
        expected.push_back(3);
        EXPECT_EQ(ai->FocusHistory, expected);
        EXPECT_EQ(ai->FocusLevel, 3);
        EXPECT_EQ(draws.Used(), 1u);
        // Every day in the window weighs 1, so the weights add up to the window's length.
        EXPECT_EQ(ai->tableTotal, static_cast<int64_t>(c.window));
    }
}

// A change of leader changes the window, and the stored history has to be stretched or cut to fit
// before the day's reading goes in.
TEST_F(RegimeAI, HistoryKeepsItsWindowWhenTheLeaderChanges)
{
    Leader(kBureaucrat);
    crt::ScriptedRand draws({0});
    ai->FocusHistory = {4, 1, 2};
    ai->HighestFocus = 5;
    ai->UpdateFocus();
    // Padded at the front with the oldest reading, then shifted by one.
    EXPECT_EQ(ai->FocusHistory, (std::vector<int32_t>{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 1, 2, 0}));
    // The window falls from 14 to 7. The new 0 goes in at the back and the oldest readings are
    // dropped from the front, which leaves the last three 4s, then 1, 2, 0, 0.
    regime->Leader->LeadershipStyleIndex = kPragmatist;
    ai->UpdateFocus();
    EXPECT_EQ(ai->FocusHistory, (std::vector<int32_t>{4, 4, 4, 1, 2, 0, 0}));
}

// Gives each source of focus points its own amount, so the sum can be compared with multiples of
// the threshold of 150.
TEST_F(RegimeAI, PointsFromTheMovement)
{
    game->DifficultyLevel = 3;  // threshold 150
    Character* ana = AddCharacter("Ana", movement);
    ana->PublicProfile = 5;
    ana->GenPopInfluence = 3;
    Character* jailed = AddCharacter("Jailed", movement);
    jailed->PublicProfile = 10;
    jailed->Status = model::kStatusJail;
    Character* officer = AddCharacter("Officer", regime);
    AddCharacter("Bystander", nullptr);
    Group* police = AddGroup("Police", regime);
    // 4 characters: 20 / 4 + 30 / 4 = 5 + 7.
    Tactic* seen = Finished(ana, "Petition", 0);
    seen->Visibility = 2;                 // +1
    seen->TargetCharacter = officer;      // +4
    seen->TargetGroup = police;           // +4
    Building* ministry = AddBuilding("Ministry");
    ministry->PresentGroups.push_back(police);
    seen->TargetBuilding = ministry;      // +4
    Group* union_ = AddGroup("Union", movement);
    movement->MemberGroups.push_back(union_);
    union_->GenPopInfluence = 2;          // 6
    union_->StartingRegimeBasePoints = 3;  // 15
    union_->Resources_Money = 7;
    union_->Resources_Manpower = 4;
    movement->Resources_Money = 300;  // (300 - 200) / 1 = 100; and richer: +25
    movement->numViolentTactics = 2;
    regime->ViolenceTolerance = 0;  // counts as 1: 5 * 2 * 1 = 10
    Building* depot = AddBuilding("Depot");
    depot->IsDisrupted = true;
    depot->DisruptingAlliance = movement;
    depot->OriginalEconomicSig = 9;
    // Damage done by the regime itself earns no points. If these 50 counted, the first total would
    // be 172 instead of 122 and the first reading would be 1, not 0.
    Building* other = AddBuilding("Other");
    other->IsDestroyed = true;
    other->DisruptingAlliance = regime;
    other->OriginalEconomicSig = 50;
    // Map features: one cut off by the movement as the national map tells.
    auto* map = new fakes::DisruptionMap();
    game->SetNationalMap(map);
    InteractiveMapFeature bridgeOnMap;
    InteractiveMapFeature mineOnMap;
    auto* bridge = new NationalInteractiveMapFeature();
    bridge->Name = "Bridge";
    bridge->nationalMapIMF = &bridgeOnMap;
    bridge->OriginalEconomicSig = 11;
    auto* mine = new NationalInteractiveMapFeature();
    mine->Name = "Mine";
    mine->nationalMapIMF = &mineOnMap;
    mine->OriginalEconomicSig = 13;
    game->MapFeatures = {bridge, mine};
    map->isolatedBy[&bridgeOnMap] = movement;
    map->isolatedBy[&mineOnMap] = regime;

    // 5 + 7 + 13 + 6 + 15 + 7 + 4 + 100 + 25 + 10 + 9 + 11 = 212: reading 1.
    ai->HighestFocus = 5;  // money term: (300 - 200) / 10 = 10, so 122: reading 0
    // Without a leader the window is 10, so index 9 picks the newest reading.
    crt::ScriptedRand draws({9});
    ai->UpdateFocus();
    EXPECT_EQ(ai->FocusHistory.back(), 0);
    // The national map is asked once about each of the two features during one update.
    EXPECT_EQ(map->asked.size(), 2u);
    // With no highest focus yet the money term is divided by 1 and gives its full 100, so the
    // total is 212 and the reading 212 / 150 = 1.
    ai->HighestFocus = 0;
    ai->UpdateFocus();
    EXPECT_EQ(ai->FocusHistory.back(), 1);
    // A bonus of the remaining 88 points lifts it to 2.
    ai->HighestFocus = 0;
    // 212 + 88 = 300 is exactly two thresholds, so a single point lost from any source would drop
    // the reading to 1.
    ai->FocusBonus = 88;
    ai->UpdateFocus();
    EXPECT_EQ(ai->FocusHistory.back(), 2);
    // The list is emptied before the features are deleted, so the game never holds pointers to
    // freed objects.
    game->MapFeatures.clear();
    delete bridge;
    delete mine;
    game->SetNationalMap(nullptr);
}

TEST_F(RegimeAI, FocusMessagesOnANewHighestLevelOnly)
{
    game->DifficultyLevel = 3;
    Leader(kPragmatist);  // window 7: draw 6 picks the day's reading
    // A one-value script answers every draw with that value, so each day's level is the day's own
    // reading.
    crt::ScriptedRand draws({6});
    // Sets the bonus to a whole number of thresholds, so each day lands on the level asked for.
    auto day = [&](int32_t level, int32_t dayCount) {
        game->DayCount = dayCount;
        ai->FocusBonus = 150 * level;
        ai->UpdateFocus();
        EXPECT_EQ(ai->FocusLevel, level);
    };
    day(1, 1);
    day(2, 2);
    day(2, 3);
    // A dip below the highest level posts nothing, and the climb on day 5 is measured against the
    // 2 reached earlier, not against this 1.
    day(1, 4);
    day(3, 5);
    day(4, 6);
    day(5, 7);
    day(5, 8);
    // Eight days but five posts: the repeated levels on days 3 and 8 and the drop on day 4 are
    // silent.
    ASSERT_EQ(poster.posts.size(), 5u);
    const char* tags[] = {"FOCUS1", "FOCUS2", "FOCUS3", "FOCUS4", "FOCUS5"};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(tags[i]);
        EXPECT_EQ(poster.posts[i].tag, tags[i]);
        EXPECT_EQ(poster.posts[i].noHeadline, i < 2);
        EXPECT_EQ(poster.posts[i].urgent, i == 1);
        EXPECT_EQ(poster.posts[i].target, nullptr);
    }
    // Day 7 is when level 5 was first reached. Day 8 repeats the level and does not move the date.
    EXPECT_EQ(ai->DateOfLastFocusIncrease, 7);
    EXPECT_TRUE(ai->eligibleForBonusPolicyChange);
    // More than 30 days without a rise: the bonus policy change lapses.
    day(5, 37);
    EXPECT_TRUE(ai->eligibleForBonusPolicyChange);
    day(5, 38);
    EXPECT_FALSE(ai->eligibleForBonusPolicyChange);

    // A loaded game has no highest level yet: the message comes once more.
    ai->my_GameData = nullptr;  // the record alone, without the game
    ai->my_Regime = nullptr;
    const std::vector<uint8_t> bytes = tactic_test::StoreBody(*ai);
    // The links are put back at once, since the AI is still used below and belongs to the running
    // game.
    ai->my_GameData = game.get();
    ai->my_Regime = regime;
    AIController loaded;
    ASSERT_TRUE(tactic_test::LoadBody(loaded, bytes));
    loaded.my_GameData = game.get();
    loaded.my_Regime = regime;
    EXPECT_EQ(loaded.FocusHistory, ai->FocusHistory);
    // The highest focus is not part of the stored record, which is why level 5 counts as new again
    // after loading.
    EXPECT_EQ(loaded.HighestFocus, 0);
    EXPECT_TRUE(loaded.PostureHistory.empty());
    game->DayCount = 39;
    loaded.UpdateFocus();
    // One more post, not five: the jump from 0 to 5 announces the level reached and skips those in
    // between.
    ASSERT_EQ(poster.posts.size(), 6u);
    EXPECT_EQ(poster.posts.back().tag, "FOCUS5");
}

TEST_F(RegimeAI, NoRegimeKeepsTheHistoriesAndChoosesNothing)
{
    ai->my_Regime = nullptr;
    regime->Name = "Former Regime";  // the game finds none either
    ai->FocusHistory = {1, 2};
    ai->PostureHistory = {3};
    AddCharacter("Idle", regime)->Category = 11;
    crt::ScriptedRand draws({0});
    ai->DailyUpdate();
    EXPECT_EQ(ai->FocusHistory, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(ai->PostureHistory, (std::vector<int32_t>{3}));
    EXPECT_EQ(ai->DaysActed, 0);
    // The update stops before any random choice, so a missing regime does not shift the sequence
    // of draws.
    EXPECT_EQ(draws.Used(), 0u);
}

// ---------------------------------------------------------------- posture

TEST_F(RegimeAI, PostureFromTheRegimesBase)
{
    game->DifficultyLevel = 3;
    Character* boss = Leader(kPragmatist);
    boss->PoliticalAmbition = 0;
    boss->Will = 0;
    regime->DecisionMakingStyle = 0;  // the override needs a draw below 5
    regime->CollapseThreshold = 10;
    Group* army = AddGroup("Army", regime);
    army->StartingRegimeBasePoints = 100;
    army->RegimeBase = 60;
    // t = 0.2 * 100 + 10 = 30; 100 - 100 * 30 / 70 = 57.1: reading 5.
    crt::ScriptedRand draws({20, 6});
    ai->UpdatePosture();
    EXPECT_EQ(ai->PostureHistory, (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 5}));
    EXPECT_EQ(ai->appeaseOrRepress, 5);
    EXPECT_EQ(draws.Used(), 2u);
}

// The starting base equals t, so the divisor total - t is zero and the reading must be settled
// without dividing.
TEST_F(RegimeAI, PostureAtItsThresholdReadsZero)
{
    // t = 0.2 * 100 + 80 = 100 = total: no division, the reading is 0.
    Character* boss = Leader(kPragmatist);
    boss->PoliticalAmbition = 0;
    boss->Will = 0;
    regime->DecisionMakingStyle = 0;
    regime->CollapseThreshold = 80;
    AddGroup("Army", regime)->StartingRegimeBasePoints = 100;
    game->DifficultyLevel = 1;  // +2
    {
        crt::ScriptedRand overridden({0, 6});  // 0 < 5: the leader's reading stands
        ai->UpdatePosture();
        EXPECT_EQ(ai->PostureHistory.back(), 0);
    }
    // 5 is not below 5, so the override fails at its exact limit. The base reading of 0 plus 2 for
    // difficulty 1 stands, and today's 2 is picked by index 6.
    crt::ScriptedRand kept({5, 6});
    ai->UpdatePosture();
    EXPECT_EQ(ai->PostureHistory.back(), 2);
}

TEST_F(RegimeAI, PostureWithoutALeader)
{
    // The other type: factor 0.1, window 10, leader values 0, no override.
    game->DifficultyLevel = 3;
    regime->CollapseThreshold = 0;
    Group* army = AddGroup("Army", regime);
    army->StartingRegimeBasePoints = 100;
    army->RegimeBase = 10;  // t = 10: 100 - 0 = 100: reading 10
    game->GenPublic = new Group();
    game->GenPublic->my_GameData = game.get();
    game->GenPublic->SupportSets.push_back(RawLegitimacy("Regime", 0.0f));
    game->GenPublic->SupportSets.push_back(RawLegitimacy("Movement", 2.0f));
    // Public opinion: 2 draws against a sensitivity of 0; only 0 moves.
    const float lead = game->GenPublic->GetSupportLevel("Movement") - game->GenPublic->GetSupportLevel("Regime");
    const int steps = static_cast<int>(lead);
    // With no steps the opinion part would ask for no draw and the test would prove nothing about
    // it.
    ASSERT_GT(steps, 0);
    std::vector<int> script(static_cast<size_t>(steps), 0);
    script.push_back(9);  // the smoothing draw: the newest of 10
    crt::ScriptedRand draws(script);
    ai->UpdatePosture();
    EXPECT_EQ(ai->PostureHistory.size(), 10u);
    // The base alone already reads 10, so steps that would raise it further must leave it there.
    EXPECT_EQ(ai->appeaseOrRepress, 10);  // clamped at 10
    // One draw for each opinion step and one for the smoothing. Without a leader the override draw
    // is not asked for, so an extra draw here means it was.
    EXPECT_EQ(draws.Used(), static_cast<size_t>(steps) + 1);
}

TEST_F(RegimeAI, PostureDrawsInOrder)
{
    // Violence, memory of violence and the forces' loyalty, one draw each in turn.
    game->DifficultyLevel = 1;  // +2
    game->DayCount = 130;
    Character* boss = Leader(kIdeologue);  // f = -0.02 * Will
    boss->Will = 5;
    boss->PoliticalAmbition = 0;
    regime->DecisionMakingStyle = 2;
    regime->ViolenceTolerance = 5;
    regime->ViolenceUnwillingness = 5;
    // One violent tactic means one violence roll, which takes the first two draws of the script.
    movement->numViolentTactics = 1;
    Character* ana = AddCharacter("Ana", movement);
    Tactic* riot = Finished(ana, "Riot", 120);  // 10 days ago: (365 - 10) / 60 = 5 rolls
    // The memory part looks at past tactics that were violent. Its rolls grow fewer with age: at
    // 10 days 355 / 60 gives 5, the fraction dropped.
    riot->ViolenceLevel = 2;
    Tactic::ResetUseRecords(game.get());
    Character* general = AddCharacter("General", regime);
    general->Category = 11;
    general->Will = 9;
    AddLedGroup(*general);
    Character* clerk = AddCharacter("Clerk", regime);  // no group: not asked
    clerk->Category = 15;
    crt::ScriptedRand draws({
        3, 6,           // violence: tolerated, and willing (6 > 5): -1
        0, 0, 9, 9, 9,  // memory: 2 of 5 rolls at most 5: +2
        6, 0, 0,        // general: 6 > 5; right 0, left 0: 0 + 9 > 0 + 5 + 0: -1
        20,             // the leader's will: 20 >= 0 + 5 + 2: no override
        9,              // smoothing
    });
    ai->UpdatePosture();
    // 2 for violence, 5 for memory, 3 for the general, 1 for the leader and 1 for smoothing. The
    // clerk would have added more if he had been asked.
    EXPECT_EQ(draws.Used(), 12u);
    // No base at all: total == t, reading 0; then 0 - 1 + 2 - 1 + 2.
    EXPECT_EQ(ai->PostureHistory.back(), 2);
}

// A count of violent tactics or a support lead from a file or a script far
// past what a game reaches: the posture rolls stop where the rules stop.
TEST_F(RegimeAI, PostureRollsStopAtWhatTheRulesUse)
{
    regime->ViolenceTolerance = 10;
    regime->ViolenceUnwillingness = -1;  // every roll takes both draws
    // Rolling once per tactic would take over two billion rounds, so the count has to be capped
    // before the loop.
    movement->numViolentTactics = std::numeric_limits<int32_t>::max();
    game->GenPublic = new Group();
    game->GenPublic->my_GameData = game.get();
    game->GenPublic->SupportSets.push_back(RawLegitimacy("Regime", 0.0f));
    // 3.0e9 does not fit in an int32_t, and converting such a float to int is undefined in C++, so
    // the lead must be limited while it is still a float.
    game->GenPublic->SupportSets.push_back(RawLegitimacy("Movement", 3.0e9f));
    crt::ScriptedRand draws({0});
    ai->UpdatePosture();
    // 10 opinion steps, 1,000 violence rolls of two draws, a few more.
    EXPECT_GE(draws.Used(), 2010u);
    EXPECT_LT(draws.Used(), 2030u);
    // The script also answers the smoothing draw with 0, which picks the oldest of the ten days, a
    // zero from the first day's padding.
    EXPECT_EQ(ai->appeaseOrRepress, 0);
}

// ---------------------------------------------------------------- action

TEST_F(RegimeAI, LeaderWeight)
{
    Character* boss = Leader(kPragmatist);
    boss->Will = 5;
    boss->Enthusiasm = 6;
    boss->PoliticalAmbition = 4;
    boss->Skills = {"Organization", "Oratory"};
    boss->Category = 3;
    AddLedGroup(*boss);
    ai->appeaseOrRepress = 3;
    game->DayCount = 3;
    crt::ScriptedRand draws({0});
    ai->ChooseCharacter();
    EXPECT_EQ(ai->taskedCharacter, boss);
    EXPECT_EQ(ai->CandidateWeights, std::vector<int32_t>{165});
    ai->eligibleForBonusPolicyChange = true;
    ai->ChooseCharacter();
    // A pending bonus policy change triples the leader's weight: 3 * 165 = 495.
    EXPECT_EQ(ai->CandidateWeights, std::vector<int32_t>{495});
}

TEST_F(RegimeAI, WhoMayBeChosen)
{
    Character* loyal = AddCharacter("Loyal", regime);
    // 7.0 is the least support for the regime that makes an ordinary member a candidate; Lukewarm
    // just misses it with 6.9.
    loyal->SupportSets.push_back(RawLegitimacy("Regime", 7.0f));
    Character* lukewarm = AddCharacter("Lukewarm", regime);
    lukewarm->SupportSets.push_back(RawLegitimacy("Regime", 6.9f));
    Character* police = AddCharacter("Police", regime);
    // Police has no support set at all, yet is a candidate through this category. Busy, Jailed and
    // Rebel share the category and are shut out by a queued tactic, by jail and by the other
    // alliance.
    police->Category = 15;
    Character* busy = AddCharacter("Busy", regime);
    busy->Category = 15;
    busy->TacticQueue.push_back(new TestTactic());
    Character* jailed = AddCharacter("Jailed", regime);
    jailed->Category = 15;
    jailed->Status = model::kStatusJail;
    AddCharacter("Rebel", movement)->Category = 15;
    Character* apathetic = AddCharacter("Apathetic", regime);
    apathetic->Category = 15;
    apathetic->Will = 0;
    apathetic->Enthusiasm = -10;  // weight <= 0: left out
    apathetic->PoliticalAmbition = 0;
    ai->FocusLevel = 2;
    crt::ScriptedRand draws({0});
    ai->ChooseCharacter();
    // Loyal: 5 + 10 + 1; Police: 16 + 5 + focus 2.
    EXPECT_EQ(ai->CandidateValues, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(ai->CandidateWeights, (std::vector<int32_t>{16, 23}));
}

// The AI acts when its draw is below the focus level. Waiting days are counted, and enough of them
// make it act without a draw.
TEST_F(RegimeAI, WhenTheAIActs)
{
    ai->turnsSinceAIAction = 0;
    ai->FocusLevel = 1;
    {
        // At focus 1 the draws 1, 2 and 3 are all too high, so each call adds one waiting day.
        crt::ScriptedRand waits({1, 2, 3});
        ai->Act();
        ai->Act();
        ai->Act();
    }
    EXPECT_EQ(ai->turnsSinceAIAction, 3);
    EXPECT_EQ(ai->DaysActed, 0);
    {
        crt::ScriptedRand acts({0});
        ai->Act();
        EXPECT_EQ(ai->DaysActed, 1);
    }
    // After five waiting days no draw is asked.
    ai->turnsSinceAIAction = 5;
    {
        crt::ScriptedRand none({3});
        ai->Act();
        // There is nobody to choose here, so the later steps draw nothing either and any draw
        // would come from the decision to act.
        EXPECT_EQ(none.Used(), 0u);
        EXPECT_EQ(ai->DaysActed, 2);
    }
    // At focus 4 the draw never makes it wait.
    ai->turnsSinceAIAction = 0;
    ai->FocusLevel = 4;
    {
        // 3 is the highest of the four possible draws and still below 4.
        crt::ScriptedRand acts({3});
        ai->Act();
        EXPECT_EQ(ai->DaysActed, 3);
    }
    // At focus 0 a coin decides, then it acts as at focus 1.
    ai->FocusLevel = 0;
    {
        crt::ScriptedRand skipped({0});
        // The coin shows 0, so the day ends after one draw and the second decision is never
        // reached.
        ai->Act();
        EXPECT_EQ(ai->FocusLevel, 0);
        EXPECT_EQ(skipped.Used(), 1u);
    }
    {
        // The coin shows 1 and lifts the focus to 1, then the second draw, 0 < 1, lets the AI act.
        // The raised focus remains afterwards.
        crt::ScriptedRand heads({1, 0});
        ai->Act();
        EXPECT_EQ(ai->FocusLevel, 1);
        EXPECT_EQ(ai->DaysActed, 4);
    }
    // Switched off: nothing is drawn.
    game->bActivateAI = false;
    crt::ScriptedRand off({0});
    ai->Act();
    EXPECT_EQ(off.Used(), 0u);
}

TEST_F(RegimeAI, TacticWeights)
{
    ai->FocusLevel = 2;
    Leader(kPragmatist);  // killing needs a leader who allows it
    Character* officer = AddCharacter("Officer", regime);
    officer->Category = 14;
    Group* unit = AddGroup("Unit", regime);
    unit->Category = 14;
    officer->SetMemberOf(unit);
    AddCharacter("Prisoner", movement)->Status = model::kStatusJail;
    ai->taskedCharacter = officer;
    // The order matters: the candidate values checked below are positions in the list of
    // prototypes, so Interrogate is 1 and Assassinate 5.
    std::vector<Tactic*> protos = {
        Prototype<Tactic_Arrest>(1, 0.05f),        // a paramilitary cannot arrest
        Prototype<Tactic_Interrogate>(2, 1.0f),    // the prisoner
        Prototype<Tactic_Purge>(3, 1.0f),          // needs focus 3
        Prototype<Tactic_Execute>(1, -1.0f),       // needs focus 3 at policy 18 of 5
        Prototype<Tactic_Mass_Arrest>(1, 1.0e9f),  // not allowed
        Prototype<Tactic_Assassinate>(2, 2.0e9f),  // clamped to 32 bits
    };
    protos[4]->bAllowedInThisScenario = false;
    // With no cost, affordability depends only on what the regime holds against the AI's buffers,
    // which the last part of this test lowers.
    for (Tactic* p : protos)
        p->Allocated_Money = p->Allocated_Manpower = 0;
    crt::ScriptedRand draws({0});
    ai->ChooseTactic();
    // Four of the six drop out, each for the reason beside it. A huge weight, as on the mass
    // arrest, does not help a tactic that is not allowed.
    EXPECT_EQ(ai->CandidateValues, (std::vector<int32_t>{1, 5}));
    ASSERT_NE(ai->currentTactic, nullptr);
    // Halved until the draw reaches both: 20 shrank to 1 or more.
    EXPECT_EQ(ai->currentTactic->DisplayName, "Interrogate");
    EXPECT_EQ(ai->currentTactic->my_SourceCharacter, officer);
    EXPECT_EQ(ai->currentTactic->my_Alliance, regime);
    // The chosen tactic was not queued on a character, so the test deletes it. Its destructor
    // clears the AI's pointer.
    delete ai->currentTactic;
    EXPECT_EQ(ai->currentTactic, nullptr);

    // The regime's buffers count: without money nothing is affordable.
    regime->Resources_Money = 4;
    ai->ChooseTactic();
    EXPECT_TRUE(ai->CandidateValues.empty());
    EXPECT_EQ(ai->currentTactic, nullptr);
}

TEST_F(RegimeAI, PreparationDays)
{
    Tactic_Arrest arrest;
    arrest.AIPrepTime = 3;
    arrest.Default_Prep = 8;
    arrest.DefaultNumDays = 4;
    ai->SetCurrentTactic(&arrest);
    ai->PrepareTactic();
    // A set AIPrepTime wins over Default_Prep, and without a leader it is used as it stands.
    EXPECT_EQ(arrest.PrepDaysLeft, 3);
    EXPECT_EQ(arrest.DaysLeft, 4);
    Leader(kBureaucrat);
    ai->PrepareTactic();
    // A bureaucrat takes half as long again: 1.5 * 3 = 4.5, cut to 4.
    EXPECT_EQ(arrest.PrepDaysLeft, 4);  // trunc(1.5 * 3)
    arrest.AIPrepTime = 0;
    ai->PrepareTactic();
    // An AIPrepTime of 0 means none is given, so the calculation falls back to Default_Prep: 1.5 *
    // 8 = 12.
    EXPECT_EQ(arrest.PrepDaysLeft, 12);  // 1.5 * Default_Prep
    // Drops the link while the local tactic is still alive; the AI outlives it.
    ai->SetCurrentTactic(nullptr);
}

TEST_F(RegimeAI, CharacterTargets)
{
    // Targets from the movement have their weight multiplied by this, while someone in no alliance
    // keeps the plain sum: Loner stays at 1 + 1 = 2.
    ai->FocusLevel = 3;
    Character* ana = AddCharacter("Ana", movement);
    ana->PublicProfile = 2;
    ana->GenPopInfluence = 1;  // 3, times focus 3
    Character* star = AddCharacter("Star", movement);
    star->PublicProfile = 4;
    star->GenPopInfluence = 1;
    movement->Leader = star;  // 5 + 3 = 8 > 5: + 2 skills = 10, times 3
    star->Skills = {"a", "b"};
    AddLedGroup(*star);        // + 2 before the skills: 12 * 3
    Character* officer = AddCharacter("Officer", regime);
    officer->PublicProfile = 9;
    Character* loner = AddCharacter("Loner", nullptr);
    loner->PublicProfile = 1;
    loner->GenPopInfluence = 1;
    TestTactic plan;
    plan.my_GameData = game.get();
    plan.bTargetsCharacter = true;
    plan.bTargetsGroup = true;  // only the first kind is served
    ai->SetCurrentTactic(&plan);
    ai->taskedCharacter = officer;
    // The weights 9, 36 and 2 are laid end to end. A draw of 10 lies past Ana's 9 and within
    // Star's 36.
    crt::ScriptedRand draws({10});
    EXPECT_EQ(ai->ChooseTarget(), 1);
    // Index 2, the officer, is missing: he has a high profile but belongs to the regime, and he is
    // the one carrying out the tactic.
    EXPECT_EQ(ai->CandidateValues, (std::vector<int32_t>{0, 1, 3}));
    EXPECT_EQ(ai->CandidateWeights, (std::vector<int32_t>{9, 36, 2}));
    EXPECT_EQ(plan.TargetCharacter, star);
    EXPECT_EQ(plan.TargetGroup, nullptr);
    ai->SetCurrentTactic(nullptr);
}

// Runs each remaining kind of target on the same small world, so the rows differ only in the flag
// set on the plan and in the draws.
TEST_F(RegimeAI, OtherTargets)
{
    Group* union_ = AddGroup("Union", movement);
    union_->Resources_Manpower = 2;
    union_->Resources_Money = 3;
    Group* guild = AddGroup("Guild", nullptr);
    guild->RegimeBase = 4;
    AddGroup("Empty", regime);  // weight 0: left out
    Neighborhood* north = AddNeighborhood("North");
    Building* mill = AddBuilding("Mill", north);
    mill->EconomicSig = 4;
    mill->PresentGroups.push_back(union_);
    Building* shed = AddBuilding("Shed", north);
    Region* hills = AddRegion("Hills");
    north->SupportSets.push_back(RawLegitimacy("Movement", 6.0f));
    north->SupportSets.push_back(RawLegitimacy("Regime", 2.0f));
    hills->SupportSets.push_back(RawLegitimacy("Regime", 8.0f));

    struct Case {
        const char* name;
        // A plain function pointer is enough, because the lambdas below capture nothing.
        void (*flag)(Tactic&);
        std::vector<int> draws;
        std::vector<int32_t> weights;
    };
    const Case cases[] = {
        {"group", [](Tactic& t) { t.bTargetsGroup = true; }, {0}, {10, 4}},
        {"city building", [](Tactic& t) { t.bTargetsBuilding = true; }, {1, 0}, {12, 1}},
        {"map feature (none)", [](Tactic& t) { t.bTargetsBuilding = true; }, {0}, {}},
        {"neighbourhood", [](Tactic& t) { t.bTargetsNeighborhood = true; }, {0}, {4}},
        {"region", [](Tactic& t) { t.bTargetsRegion = true; }, {0}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestTactic plan;
        plan.my_GameData = game.get();
        c.flag(plan);
        ai->SetCurrentTactic(&plan);
        crt::ScriptedRand draws(c.draws);
        const int32_t answer = ai->ChooseTarget();
        EXPECT_EQ(ai->CandidateWeights, c.weights);
        if (c.weights.empty()) {
            EXPECT_EQ(answer, 0);
            EXPECT_EQ(ai->currentTactic, nullptr);  // dropped, not deleted: plan lives on
        } else {
            EXPECT_EQ(answer, 1);
            EXPECT_EQ(ai->currentTactic, &plan);
        }
        // The plan dies at the end of this round, so the AI must let go of it before the next one
        // is set.
        ai->SetCurrentTactic(nullptr);
    }
    EXPECT_NE(shed, nullptr);
}

TEST_F(RegimeAI, ActQueuesTheChosenTactic)
{
    game->DayCount = 9;
    Character* officer = AddCharacter("Officer", regime);
    officer->Category = 15;
    Group* unit = AddGroup("Unit", regime);
    unit->Category = 14;
    officer->SetMemberOf(unit);
    AddCharacter("Prisoner", movement)->Status = model::kStatusJail;
    Tactic* proto = Prototype<Tactic_Interrogate>(1, 1.0f);
    proto->Default_Prep = 2;
    proto->Allocated_Money = proto->Allocated_Manpower = 0;
    ai->FocusLevel = 2;
    // Acts (0 < 2), the character, the tactic, its prisoner.
    crt::ScriptedRand draws({0, 0, 0, 0});
    ai->Act();
    ASSERT_EQ(officer->TacticQueue.size(), 1u);
    Tactic* queued = officer->TacticQueue.front();
    // Queueing does not end the planning link: the AI's current tactic and the one in the queue
    // are the same object.
    EXPECT_EQ(ai->currentTactic, queued);
    EXPECT_EQ(ai->taskedCharacter, officer);
    EXPECT_TRUE(queued->policyAlreadyPicked);
    EXPECT_EQ(queued->PrepDaysLeft, 2);
    // Acting starts the count of waiting days again.
    EXPECT_EQ(ai->turnsSinceAIAction, 0);
    ASSERT_EQ(ai->Decisions.size(), 1u);
    EXPECT_EQ(ai->Decisions[0].day, 9);
    EXPECT_EQ(ai->Decisions[0].character, "Officer");
    EXPECT_EQ(ai->Decisions[0].tactic, "Interrogate");
    ASSERT_FALSE(game->LogLines.empty());
    // rfind with position 0 matches only at the start, so this checks the beginning of the line
    // and leaves the target's name open.
    EXPECT_EQ(game->LogLines.back().rfind("Officer begins Interrogate targeted at ", 0), 0u);

    // Deleting the queued tactic clears the AI's reference.
    officer->TacticQueue.clear();
    delete queued;
    EXPECT_EQ(ai->currentTactic, nullptr);

    // The next action starts from nothing.
    ai->turnsSinceAIAction = 5;
    officer->Status = model::kStatusJail;
    ai->Act();
    EXPECT_EQ(ai->currentTactic, nullptr);
    EXPECT_EQ(ai->taskedCharacter, nullptr);
}

// The AI and its tactic point at each other, so whichever is destroyed first must clear the
// other's pointer. Otherwise the survivor would later use freed memory.
TEST_F(RegimeAI, TheLinkOutlivesNeitherSide)
{
    auto* t = new Tactic_Arrest();
    {
        // Ends with the inner block, before the tactic does, which covers the case where the AI
        // goes first.
        AIController other;
        other.SetCurrentTactic(t);
        EXPECT_EQ(t->m_planner.ai, &other);
        // Copies are planned by nobody.
        std::unique_ptr<Tactic> copy(t->Clone());
        EXPECT_EQ(copy->m_planner.ai, nullptr);
    }
    EXPECT_EQ(t->m_planner.ai, nullptr);  // the AI went first
    ai->SetCurrentTactic(t);
    delete t;  // the tactic went first
    EXPECT_EQ(ai->currentTactic, nullptr);
}

// ---------------------------------------------------------------- protests

TEST_F(RegimeAI, ResponseInsideAMovementTacticsDay)
{
    // A movement protest at the mill, guarded: the guard's response takes its
    // first day inside the protest's day, and the characters' day goes on.
    Building* mill = AddBuilding("Mill");
    mill->bUnderAttack = true;  // the protest is under way there
    Character* otto = AddCharacter("Otto", regime);
    Tactic* guard = game->CreateTacticByDisplayName("Protect Building");
    guard->my_SourceCharacter = otto;
    guard->my_Alliance = regime;
    guard->TargetBuilding = mill;
    guard->DaysLeft = 10;
    // Makes the guard a tactic already in progress rather than one about to start.
    guard->bFirstDay = false;
    otto->CurrentTactic = guard;

    Character* ana = AddCharacter("Ana", movement);
    MakeLeader(ana);
    AddLedGroup(*ana);
    auto* protest = new TestTactic("Mass Protest");
    protest->TargetBuilding = mill;
    protest->DaysLeft = 3;
    Tactic* seenAfter = nullptr;
    // Runs in the middle of the protest's day. The response has its own first day inside this
    // call, so the game's current tactic changes and must be the protest again when the call
    // returns.
    protest->onExecute = [&](TestTactic& t) {
        t.RegimeRespond();
        seenAfter = game->GetCurrentTactic();
    };
    ana->CurrentTactic = protest;
    protest->my_SourceCharacter = ana;
    protest->my_GameData = game.get();
    protest->my_Alliance = movement;
    Character* bea = AddCharacter("Bea", movement);
    auto* later = new TestTactic("Later");
    later->my_SourceCharacter = bea;
    later->my_GameData = game.get();
    later->DaysLeft = 5;
    bea->CurrentTactic = later;

    // The guard's day fails its roll; the response's first day fails too and
    // does not turn violent.
    crt::ScriptedRand draws({0, 0, 99});
    game->DailyUpdateCharacters();
    EXPECT_EQ(seenAfter, protest);
    EXPECT_EQ(game->GetCurrentTactic(), nullptr);
    EXPECT_EQ(protest->executed, 1);
    EXPECT_EQ(later->executed, 1) << "the characters after the protest still act";
    auto* response = dynamic_cast<Tactic_Protest_Response*>(otto->CurrentTactic);
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->DaysLeft, 3);  // 3 + 1, less the first day
    // The response takes the guard's place before its days are up. The guard moves to the
    // completed tactics instead of being deleted.
    ASSERT_EQ(otto->CompletedTactics.size(), 1u);
    EXPECT_EQ(otto->CompletedTactics[0], guard);
    EXPECT_TRUE(protest->bRegimeResponds);
}

// ---------------------------------------------------------------- city scenes

TEST_F(RegimeAI, ScenesStartOnlyInALoadedCityThatPlaysThem)
{
    Neighborhood* north = AddNeighborhood("North", "Capital");
    Building* mill = AddBuilding("Mill", north);
    TestTactic t;
    t.my_GameData = game.get();
    model::SceneRequest scene;
    scene.sceneClass = "CVigilVignette";
    scene.buildingName = "Mill";
    scene.label3D = "Mill";
    // Starts at a value other than 0, so that the failed call is seen to reset it.
    model::SceneHandle handle = 7;

    // No loaded city, vignettes on: nothing.
    game->bVignettesEnabled = true;
    EXPECT_FALSE(tactic_links::StartScene(t, mill, scene, handle));
    EXPECT_EQ(handle, 0u);

    auto* grid = new fakes::ScenePlayingGrid("building Mill North\nneighborhood North\n");
    grids.emplace_back(grid);
    auto* city = new CityData();
    // The same name as the city given with North, which ties the mill to this loaded city and its
    // grid.
    city->Name = "Capital";
    city->m_pCityMap = grid;
    game->Cities.push_back(city);

    game->bVignettesEnabled = false;
    EXPECT_FALSE(tactic_links::StartScene(t, mill, scene, handle));
    // With vignettes off the request is stopped before it reaches the grid. The refusal below
    // differs: it comes from the grid itself, which has then recorded the request.
    EXPECT_TRUE(grid->requests.empty());

    game->bVignettesEnabled = true;
    grid->refuse = true;
    EXPECT_FALSE(tactic_links::StartScene(t, mill, scene, handle));
    EXPECT_EQ(handle, 0u);
    grid->refuse = false;
    ASSERT_TRUE(tactic_links::StartScene(t, mill, scene, handle));
    EXPECT_EQ(handle, 1u);
    // The refused request and the accepted one. The refused one used up no handle, so the accepted
    // scene got 1.
    ASSERT_EQ(grid->requests.size(), 2u);
    EXPECT_EQ(grid->requests.back().sceneClass, "CVigilVignette");

    // An aftermath at the same place, then both stopped by handle.
    model::SceneRequest after;
    after.sceneClass = "CVigilAftermathVignette";
    after.place = model::SceneRequest::Place::SameAs;
    // The aftermath names no building; its place comes from the first scene, so that scene's
    // handle must still be valid here.
    after.sameAs = handle;
    model::SceneHandle second = 0;
    ASSERT_TRUE(tactic_links::StartScene(t, mill, after, second));
    EXPECT_EQ(grid->requests.back().sameAs, 1u);
    tactic_links::StopScene(t, mill, handle);
    // Handle 0 stands for no scene, so this call must not reach the grid; the stopped list below
    // holds the one real handle.
    tactic_links::StopScene(t, mill, 0);
    EXPECT_EQ(grid->running, std::vector<model::SceneHandle>{second});
    EXPECT_EQ(grid->stopped, std::vector<model::SceneHandle>{1});
}

// ---------------------------------------------------------------- focus bonus

TEST_F(RegimeAI, TacticsRaiseTheFocusBonus)
{
    ai->FocusThreshold = 150;
    game->AddRegimeFocusBonus(0.5f);
    // The share is taken of the current threshold: 0.5 * 150 = 75.
    EXPECT_EQ(ai->FocusBonus, 75);
    game->AddRegimeFocusBonus(-0.33f);  // -49.5 truncates toward zero
    // 75 - 49 = 26. Rounding -49.5 down to -50 would give 25.
    EXPECT_EQ(ai->FocusBonus, 26);
    ai->FocusBonus = INT32_MAX - 10;
    // Adding 150 would pass the 32-bit limit by 140, so the sum has to stop at the maximum instead
    // of overflowing.
    game->AddRegimeFocusBonus(1.0f);
    EXPECT_EQ(ai->FocusBonus, INT32_MAX);
    game->RegimeAI = nullptr;
    game->AddRegimeFocusBonus(1.0f);  // nothing without an AI
    // Put back so that the game has its AI again when the fixture is torn down.
    game->RegimeAI = ai;
}
