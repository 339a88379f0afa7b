// Group behaviour: support changes and their spreading to the general
// public, the leader and the members; policies; the leader rift; disrupted
// buildings; places; the group's day.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Building.h"
#include "CharacterWorld.h"
#include "FakeTextureCache.h"
#include "InteractiveMapFeature.h"
#include "ModelServices.h"
#include "NationalMapFeature.h"
#include "Neighborhood.h"
#include "Scenario.h"
#include "platform/crt/CrtRand.h"

namespace {

using charworld::World;

// The fixture starts both groups with enthusiasm 5 and a Movement support set of 5, 5, 5, so the
// tests read most results as an offset from 5. A ScriptedRand supplies the random draws. A list of
// one value answers any number of them, and Used() tells how many were taken, which shows which
// steps were tried at all, not just which succeeded.
class GroupBehaviour : public World {
protected:
    void SetUp() override
    {
        World::SetUp();
        game->SetSupportSourceNames();
        pub = new Group();
        pub->Name = "General Public";
        pub->my_GameData = game.get();
        pub->Enthusiasm = 5;
        World::AddSet(pub->SupportSets, "Movement", 5, 5, 5);
        // The game must know the general public before any group changes, since groups reach it
        // through this pointer when a change spreads.
        game->GenPublic = pub;

        workers = AddGroup("Workers");
        workers->Enthusiasm = 5;
        World::AddSet(workers->SupportSets, "Movement", 5, 5, 5);
    }

    // A character of the group with the given follow chance inputs.
    Character* Member(const std::string& name, int32_t ambition, int32_t will)
    {
        // A member follows a one-point change of the group on a draw below (ambition + 2) x 5 -
        // will. With ambition 0 and will 0 that is 10, so draw 9 follows and draw 10 does not.
        // MemberOf ties the character to the group; merely sharing the alliance does not.
        Character* c = AddCharacter(name, movement);
        c->MemberOf = workers;
        c->PoliticalAmbition = ambition;
        c->Will = will;
        World::AddSet(c->SupportSets, "Movement", 5, 5, 5);
        return c;
    }

    Group* pub = nullptr;
    Group* workers = nullptr;
};

}  // namespace

// ---------------------------------------------------------------------------
// Enthusiasm and fear

TEST_F(GroupBehaviour, EnthusiasmSpreadsToThePublicOneDrawPerPoint)
{
    struct Case {
        const char* what;
        int32_t influence;
        bool onPublic;
        size_t draws;
        int32_t publicAfter;
    };
    // The public follows on a draw below 5 x GenPopInfluence. The scripted 99 therefore misses at
    // influence 0 (limit 0) and hits at influence 20 (limit 100). In the last row the public ends
    // at 8 through its own raise, without a draw.
    const Case cases[] = {
        {"no influence: three draws, none spreads", 0, false, 3, 5},
        {"influence 20: every step spreads", 20, false, 3, 8},
        {"the general public never spreads", 20, true, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases run on one fixture, so both levels go back to 5 each time; otherwise the
        // second case would start from what the first one left.
        pub->Enthusiasm = 5;
        workers->Enthusiasm = 5;
        workers->GenPopInfluence = c.influence;
        pub->GenPopInfluence = c.influence;
        Group* g = c.onPublic ? pub : workers;
        crt::ScriptedRand draws({99});
        g->IncEnthusiasm(3);
        EXPECT_EQ(draws.Used(), c.draws);
        EXPECT_EQ(pub->Enthusiasm, c.publicAfter);
        ASSERT_FALSE(g->SupportChanges.empty());
        // The list keeps growing over the cases, so only its newest entry belongs to the call just
        // made.
        const SupportChange* last = g->SupportChanges.back();
        EXPECT_EQ(last->SupportType, model::kSupportEnthusiasm);
        EXPECT_EQ(last->Delta, 3);
        EXPECT_EQ(last->NewValue, 8.0f);
        EXPECT_EQ(last->OldValue, 5.0f);
    }
}

TEST_F(GroupBehaviour, FearFollowsThePublicDrawByDraw)
{
    workers->GenPopInfluence = 4;  // the public follows on draws 0..19
    // The raise of 3 is cut to 10, so the group gains one point, yet three draws are taken: the
    // draws count the points asked for, not the points gained. The public follows on 19 and 0 but
    // not on 20, which brings it to 2.
    workers->Fear = 9;
    crt::ScriptedRand draws({19, 20, 0});
    workers->IncFear(3);
    EXPECT_EQ(draws.Used(), 3u);
    EXPECT_EQ(workers->Fear, 10);
    EXPECT_EQ(pub->Fear, 2);
    EXPECT_EQ(workers->SupportChanges.back()->NewValue, 10.0f);
    // A missing general public is never reached, but the draws stay the same.
    game->GenPublic = nullptr;
    // A fall of 2 takes two draws as well, so the number of draws goes by the size of the change
    // and not its sign.
    crt::ScriptedRand again({0});
    workers->IncFear(-2);
    EXPECT_EQ(again.Used(), 2u);
    EXPECT_EQ(workers->Fear, 8);
    // The pointer is put back so that the game ends the test holding the same group it was given
    // in SetUp.
    game->GenPublic = pub;
}

// ---------------------------------------------------------------------------
// Support

TEST_F(GroupBehaviour, SupportSpreadsToThePublicThenTheLeaderThenTheMembers)
{
    Character* boss = Member("Boss", 2, 0);  // ((2 + 2) x 5 - 0) = 20: draws 0..19
    World::Lead(boss, workers);
    Character* ann = Member("Ann", 0, 0);  // 10: draws 0..9
    // The outsider shares the alliance but has no MemberOf, and he stands between Ann and Bob in
    // the order of creation. If he were asked too, he would use up draws, and the count of 8 would
    // no longer hold.
    Character* outsider = AddCharacter("Outsider", movement);
    World::AddSet(outsider->SupportSets, "Movement", 5, 5, 5);
    Character* bob = Member("Bob", 0, 10);  // 0: never
    workers->GenPopInfluence = 2;            // 10: draws 0..9

    // Two points: two public draws, two leader draws, two draws per member.
    crt::ScriptedRand draws({9, 10, 19, 20, 0, 10, 0, 0});
    workers->IncSupportLevel("Movement", model::kSupportLegitimacy, 2, true);
    EXPECT_EQ(draws.Used(), 8u);
    EXPECT_EQ(workers->SupportSets[0]->TargetLegitimacy, 7);
    EXPECT_EQ(pub->SupportSets[0]->TargetLegitimacy, 6);
    EXPECT_EQ(boss->SupportSets[0]->TargetLegitimacy, 6);
    EXPECT_EQ(ann->SupportSets[0]->TargetLegitimacy, 6);
    EXPECT_EQ(bob->SupportSets[0]->TargetLegitimacy, 5);
    EXPECT_EQ(outsider->SupportSets[0]->TargetLegitimacy, 5);
}

TEST_F(GroupBehaviour, MoneyNeverReachesThePublicButReachesLeaderAndMembers)
{
    Character* boss = Member("Boss", 2, 0);
    World::Lead(boss, workers);
    Character* ann = Member("Ann", 2, 0);
    // Influence 20 would make the public follow on any draw up to 99, so its unchanged money shows
    // that this support type is never offered to it. Boss and Ann each have the limit (2 + 2) x 5
    // = 20, which draw 0 meets.
    workers->GenPopInfluence = 20;
    crt::ScriptedRand draws({0});
    workers->IncSupportLevel("Movement", model::kSupportMoney, -1, true);
    EXPECT_EQ(draws.Used(), 2u);  // the leader's and Ann's
    EXPECT_EQ(pub->SupportSets[0]->TargetMoney, 5);
    EXPECT_EQ(boss->SupportSets[0]->TargetMoney, 4);
    EXPECT_EQ(ann->SupportSets[0]->TargetMoney, 4);
}

TEST_F(GroupBehaviour, SupportWithoutAnOwnSetStillLogsAndSpreads)
{
    game->bLogSupportChanges = true;
    workers->GenPopInfluence = 20;
    // Only the public gets a Regime set, at index 1 behind Movement. Workers has nothing to change
    // or record for that alliance, but the change is still passed on.
    World::AddSet(pub->SupportSets, "Regime", 5, 5, 5);
    crt::ScriptedRand draws({0});
    workers->IncSupportLevel("Regime", model::kSupportIdeology, -1, true);
    // One point, no leader and no members leave just the public's draw.
    EXPECT_EQ(draws.Used(), 1u);
    EXPECT_TRUE(workers->SupportChanges.empty());
    EXPECT_EQ(pub->SupportSets[1]->TargetIdeology, 4);
    // Its own line and then the public's.
    ASSERT_EQ(game->LogLines.size(), 2u);
    // The wording stays "increased by" for a fall as well; the sign of the number carries the
    // direction.
    EXPECT_EQ(game->LogLines[0], "Workers Ideology support for Regime increased by -1");
    EXPECT_EQ(game->LogLines[1], "General Public Ideology support for Regime increased by -1");
}

TEST_F(GroupBehaviour, FearAndEnthusiasmBySupportTypeAreRecordedWithTheAlliance)
{
    crt::ScriptedRand draws({99});
    // With the last argument false nothing is spread, so no draw is taken whatever the influence
    // is.
    workers->IncSupportLevel("Movement", model::kSupportFear, 4, false);
    workers->IncSupportLevel("Movement", model::kSupportEnthusiasm, 9, false);
    EXPECT_EQ(draws.Used(), 0u);
    EXPECT_EQ(workers->Fear, 4);
    // 5 + 9 = 14 is cut to the top level of 10, and the recorded NewValue below is the level after
    // the cut.
    EXPECT_EQ(workers->Enthusiasm, 10);
    ASSERT_EQ(workers->SupportChanges.size(), 2u);
    EXPECT_EQ(workers->SupportChanges[0]->Alliance, "Movement");
    EXPECT_EQ(workers->SupportChanges[0]->SupportType, model::kSupportFear);
    EXPECT_EQ(workers->SupportChanges[1]->SupportType, model::kSupportEnthusiasm);
    EXPECT_EQ(workers->SupportChanges[1]->NewValue, 10.0f);
}

TEST_F(GroupBehaviour, SupportReadsAndTheSetter)
{
    SupportSet* s = workers->SupportSets[0];
    s->SetSupport(model::kSupportIdeology, 7.5f);
    workers->Fear = 3;
    EXPECT_FLOAT_EQ(workers->GetSupportLevel("Movement"), 7.5f);  // not truncated
    // The total adds the three parts of the set, 7.5 + 5 + 5 = 17.5. The group's fear of 3 is not
    // part of it.
    EXPECT_FLOAT_EQ(workers->GetTotalSupportLevel("Movement"), 17.5f);
    EXPECT_FLOAT_EQ(workers->GetSupportLevelOfType("Movement", model::kSupportFear), 3.0f);
    // Fear is kept on the group and not in a set, but it is read as 0 for an alliance the group
    // has no set for.
    EXPECT_FLOAT_EQ(workers->GetSupportLevelOfType("Regime", model::kSupportFear), 0.0f);
    World::AddSet(workers->StartingSupportSets, "Movement", 2, 2, 2);
    // The starting sets hold no fear, so the current fear of 3 is returned; the other types come
    // from the starting set.
    EXPECT_FLOAT_EQ(workers->GetStartingSupportLevelOfType("Movement", model::kSupportFear), 3.0f);
    EXPECT_FLOAT_EQ(workers->GetStartingSupportLevelOfType("Movement", model::kSupportMoney), 2.0f);

    // The setter drops a value outside 0 to 10 and leaves the old one, while IncSupportLevel cuts
    // to the limit. The 0 set next shows that the lower end is accepted.
    workers->SetSupportLevel("Movement", model::kSupportMoney, 11);  // ignored
    EXPECT_EQ(s->TargetMoney, 5);
    workers->SetSupportLevel("Movement", model::kSupportMoney, 0);
    EXPECT_EQ(s->TargetMoney, 0);
    workers->SetSupportLevel("Movement", model::kSupportFear, 6);
    EXPECT_EQ(workers->Fear, 6);
    workers->SetSupportLevel("Regime", model::kSupportFear, 1);  // no set: nothing
    EXPECT_EQ(workers->Fear, 6);
}

TEST_F(GroupBehaviour, ValuesAndResources)
{
    workers->Resources_Money = 40;
    EXPECT_EQ(workers->GetWeeklyContribution(), 40);
    workers->bLockedOut = true;
    EXPECT_EQ(workers->GetWeeklyContribution(), 0);
    workers->Resources_Manpower = 5;
    // 5 - 7 stops at 0 and the missing 2 are not remembered: adding 3 afterwards gives 3, not 1.
    workers->AddManpower(-7);
    EXPECT_EQ(workers->Resources_Manpower, 0);
    workers->AddManpower(3);
    EXPECT_EQ(workers->Resources_Manpower, 3);
    // This set of categories is smaller than the one that spares a group the leader rift in
    // DailyUpdate, so the two checks are not interchangeable.
    for (int32_t c = 0; c <= 20; ++c)
        EXPECT_EQ(Group::IsStateCategory(c), c == 3 || c == 6 || c == 8) << c;
}

// ---------------------------------------------------------------------------
// Policies

TEST_F(GroupBehaviour, PolicyAtItsTargetStillGivesThePublicItsDrawAndLogsZero)
{
    game->bLogPolicyChanges = true;
    game->PolicyNames[4] = "Press";
    Member("Ann", 10, 0);
    workers->GenPopInfluence = 20;
    // The group already stands at the target 6 while the public is still at 5. Ann's limit of 5 x
    // 10 + 10 = 60 would let her follow on draw 0, so the single draw shows that she is passed
    // over, not that she declined.
    workers->PolicyPreferences[4] = 6;
    crt::ScriptedRand draws({0});
    workers->MovePolicyTowardsValue(4, 6, true);
    EXPECT_EQ(draws.Used(), 1u);  // no change: the members are not asked
    EXPECT_EQ(pub->PolicyPreferences[4], 6);
    // The public's own line comes first: it moved before the group logged.
    ASSERT_EQ(game->LogLines.size(), 2u);
    EXPECT_EQ(game->LogLines[0], "General Public preference on the Press policy increased by 1");
    EXPECT_EQ(game->LogLines[1], "Workers preference on the Press policy increased by 0");
}

TEST_F(GroupBehaviour, PolicyStepReachesLeaderAndMembersThenThePublic)
{
    Character* boss = Member("Boss", 0, 0);  // 5 x 0 + 10 - 0 = 10: draws 0..9
    World::Lead(boss, workers);
    Character* ann = Member("Ann", 2, 5);  // 10 + 10 - 5 = 15
    workers->GenPopInfluence = 1;          // 5
    workers->PolicyPreferences[2] = 5;
    // The order differs from support, where the public comes first. The leader's 9 is below 10 and
    // moves him, Ann's 15 is not below 15, and the public's 4 is below 5. The group itself goes
    // one step, from 5 to 6, however far away the target 9 is.
    crt::ScriptedRand draws({9, 15, 4});
    workers->MovePolicyTowardsValue(2, 9, true);
    EXPECT_EQ(draws.Used(), 3u);
    EXPECT_EQ(workers->PolicyPreferences[2], 6);
    EXPECT_EQ(boss->PolicyPreferences[2], 6);
    EXPECT_EQ(ann->PolicyPreferences[2], 5);
    EXPECT_EQ(pub->PolicyPreferences[2], 6);

    // Out of range: nothing, no draws.
    crt::ScriptedRand none({0});
    workers->MovePolicyTowardsValue(37, 9, true);
    workers->MovePolicyTowardsValue(-1, 9, true);
    EXPECT_EQ(none.Used(), 0u);
}

TEST_F(GroupBehaviour, PolicyComparisonsCountIncludedPoliciesOnly)
{
    // The group's own preferences are all 5. A gap of at most 2 counts as agreement and a gap of
    // at least 2 as disagreement, so a gap of exactly 2 falls into both counts and the two need
    // not add up to the number of policies. Policy 30 has a gap of 5 and would make a third
    // disagreement if excluded policies were counted.
    std::vector<int32_t> v(model::kNumPolicies, 5);
    v[0] = 7;   // d = 2: agrees and disagrees
    v[1] = 2;   // d = -3
    v[30] = 0;  // not included by default
    workers->SetKeyPolicy(1, true);
    workers->SetKeyPolicy(40, true);  // out of range: ignored
    EXPECT_TRUE(workers->IsPolicyKey(1));
    EXPECT_FALSE(workers->IsPolicyKey(40));
    EXPECT_EQ(workers->CountPolicyAgreements(v), model::kNumIncludedByDefault - 1);
    EXPECT_EQ(workers->CountPolicyDisagreements(v), 2);
    EXPECT_EQ(workers->CountKeyPolicyAgreements(v), 0);
    EXPECT_EQ(workers->CountKeyPolicyDisagreements(v), 1);
    std::vector<uint8_t> extra(model::kNumPolicies, 0);
    // Only the gaps of key policies and of those flagged in extra are summed. Key policy 1 gives
    // 3; policy 0 has a gap of 2 but joins only once it is flagged, which gives 5.
    EXPECT_EQ(workers->SumPolicyDisagreement(v, extra), 3);
    extra[0] = 1;
    EXPECT_EQ(workers->SumPolicyDisagreement(v, extra), 5);
    // A short list only compares what it holds.
    EXPECT_EQ(workers->CountPolicyDisagreements({5, 2}), 1);
}

TEST_F(GroupBehaviour, KeyPoliciesTakePartByTheLeadersWill)
{
    // Only policy 0 included, and key: the key draw comes first.
    std::fill(game->PolicyIncluded.begin(), game->PolicyIncluded.end(), 0);
    // With a single included policy each draw can be assigned exactly: the first decides whether
    // the key policy takes part, the second whether it moves. If the first fails, the second is
    // never taken.
    game->PolicyIncluded[0] = 1;
    workers->SetKeyPolicy(0, true);
    std::vector<int32_t> v(model::kNumPolicies, 9);

    // Without a leader: draws 0..5 only.
    {
        crt::ScriptedRand draws({6});
        workers->MovePolicyTowardsAlliance(3, v, 100, false, nullptr);
        EXPECT_EQ(draws.Used(), 1u);
        EXPECT_EQ(workers->PolicyPreferences[0], 5);
    }
    {
        // The key draw includes its limit, so 5 passes where 6 failed. The policy then goes one
        // step from 5 towards 9.
        crt::ScriptedRand draws({5, 99});  // takes part; chance 100 moves it
        workers->MovePolicyTowardsAlliance(3, v, 100, false, nullptr);
        EXPECT_EQ(draws.Used(), 2u);
        EXPECT_EQ(workers->PolicyPreferences[0], 6);
    }
    // An ideologue leader of will 5: 75 - 25 - 20 = 30.
    Character* boss = Member("Boss", 0, 5);
    // The leader replaces the fixed limit of 5 with one of his own: 5 x his will of 5 is the 25
    // taken off, and a stronger will would lower the limit further. Draw 31 misses the limit of
    // 30, and draw 30 in the next block meets it.
    boss->LeadershipStyleIndex = 1;
    World::Lead(boss, workers);
    {
        crt::ScriptedRand draws({31});
        workers->MovePolicyTowardsAlliance(3, v, 100, false, nullptr);
        EXPECT_EQ(draws.Used(), 1u);
    }
    // The focus policy within 2 of the alliance's raises legitimacy and
    // moves once more.
    {
        crt::ScriptedRand draws({30, 99});
        // Policy 0 is now the focus policy. The ordinary step takes it from 6 to 7, which is
        // within 2 of the alliance's 9, so legitimacy rises from 5 to 6 and a further step leads
        // to 8. That further step takes no draw, which keeps the count at 2.
        workers->MovePolicyTowardsAlliance(0, v, 100, false, movement);
        EXPECT_EQ(draws.Used(), 2u);
        EXPECT_EQ(workers->PolicyPreferences[0], 8);
        EXPECT_EQ(workers->SupportSets[0]->TargetLegitimacy, 6);
    }
    // Further than 2 from the alliance's: no legitimacy, one step only.
    {
        workers->PolicyPreferences[0] = 5;
        crt::ScriptedRand draws({0, 99});
        // Chance 0 rules out the ordinary step on draw 99, so the one step from 5 to 6 is the
        // focus policy's own. The gap to 9 is too wide for legitimacy, which keeps the 6 it got in
        // the block before.
        workers->MovePolicyTowardsAlliance(0, v, 0, false, movement);
        EXPECT_EQ(workers->PolicyPreferences[0], 6);
        EXPECT_EQ(workers->SupportSets[0]->TargetLegitimacy, 6);
    }
}

TEST_F(GroupBehaviour, IdeologyFollowsPolicyAgreement)
{
    // Two included policies, one key: W = 4.
    std::fill(game->PolicyIncluded.begin(), game->PolicyIncluded.end(), 0);
    game->PolicyIncluded[0] = 1;
    game->PolicyIncluded[1] = 1;
    // A policy weighs 1 and a key policy 2 more, so the two together weigh 3 + 1 = 4.
    workers->SetKeyPolicy(0, true);
    movement->PolicyPreferences[1] = 9;  // policy 0 agrees (key), 1 does not
    // score 1 + 2 = 3; x = 30 / 4 + 0.5 = 7.5; ideology 4.6: target + 2
    workers->SupportSets[0]->Ideology = 4.6f;
    World::AddSet(workers->SupportSets, "Nobody", 0, 0, 0);  // no such alliance: skipped
    // 30 / 4 is a whole-number division and gives 7, hence x = 7.5 and not 8. The distance 7.5 -
    // 4.6 = 2.9 loses its fraction, and the target goes up by 2 from 5 to 7.
    workers->UpdatePolicySupport();
    EXPECT_EQ(workers->SupportSets[0]->TargetIdeology, 7);

    // The government is judged by the status quo; without one its policies
    // read as 5, so both agree: score 4, x = 10.5, at most 10.
    World::AddSet(workers->SupportSets, "Regime", 0, 0, 0);
    workers->UpdatePolicySupport();
    // The Regime set is at index 2 because the skipped Nobody set still takes up index 1.
    EXPECT_EQ(workers->SupportSets[2]->TargetIdeology, 10);

    // The editor sets value and target directly, to a whole level.
    {
        fakes::EditorFlavour editor;
        // The value starts well below the result so that the direct jump to 7 cannot be mistaken
        // for a drift. The 7 is x = 7.5 without its fraction, and it replaces whatever target the
        // earlier calls left.
        workers->SupportSets[0]->Ideology = 1.0f;
        workers->UpdatePolicySupport();
        EXPECT_FLOAT_EQ(workers->SupportSets[0]->Ideology, 7.0f);
        EXPECT_EQ(workers->SupportSets[0]->TargetIdeology, 7);
    }
}

// ---------------------------------------------------------------------------
// Alliances

TEST_F(GroupBehaviour, InfiltrationByName)
{
    workers->SetInfiltratedBy("Regime", true);
    workers->SetInfiltratedBy("Regime", true);
    workers->SetInfiltratedBy("Nobody", true);
    // Adding the same alliance twice keeps one entry, and a name without an alliance adds none.
    EXPECT_EQ(workers->InfiltratedBy, (std::vector<PoliticalOrg*>{regime}));
    EXPECT_TRUE(workers->IsInfiltratedBy("Regime"));
    EXPECT_FALSE(workers->IsInfiltratedBy("Movement"));
    EXPECT_FALSE(workers->IsInfiltratedBy("Nobody"));
    workers->SetInfiltratedBy("Regime", false);
    EXPECT_FALSE(workers->IsInfiltratedBy("Regime"));
    workers->SetInfiltratedBy("Movement", true);
    workers->ClearInfiltrators();
    EXPECT_TRUE(workers->InfiltratedBy.empty());
}

TEST_F(GroupBehaviour, AllianceRiftDrawsAgainstDisagreements)
{
    crt::ScriptedRand none({0});
    EXPECT_FALSE(workers->CheckForAllianceRift());  // no alliance, no draw
    EXPECT_EQ(none.Used(), 0u);

    workers->Allegiance = movement;
    movement->PolicyPreferences[0] = 9;
    // The key policy is marked on the alliance and not on the group, so it is the alliance's key
    // policies that weigh extra here. Policy 0 differs by 4 and policy 1 by 5, two disagreements,
    // and the key one adds 4. Draw 5 is below 6 and breaks; draw 6 is not.
    movement->KeyPolicies[0] = 1;
    movement->PolicyPreferences[1] = 0;
    // 2 disagreements + 4 x 1 key one = 6.
    crt::ScriptedRand draws({5, 6});
    EXPECT_TRUE(workers->CheckForAllianceRift());
    EXPECT_FALSE(workers->CheckForAllianceRift());
}

// ---------------------------------------------------------------------------
// Leader rift

namespace {

// A group allied with the regime, led by a member of the movement, with a second member ready to
// take over. The group and its leader start with equal support, so each test creates just the gaps
// it needs.
class LeaderRift : public GroupBehaviour {
protected:
    void SetUp() override
    {
        // The base SetUp comes first because it creates the game data and the group used below.
        GroupBehaviour::SetUp();
        // No policies: the rift comes from the support gaps alone, and the
        // day's ideology update draws nothing.
        std::fill(game->PolicyIncluded.begin(), game->PolicyIncluded.end(), 0);
        workers->Allegiance = regime;
        World::AddSet(workers->SupportSets, "Regime", 5, 5, 5);
        boss = Member("Boss", 5, 20);
        boss->Allegiance = movement;
        boss->PublicProfile = 1;
        // The leader's sets stand in the same order as the group's, Movement then Regime, because
        // the rift compares them index by index.
        World::AddSet(boss->SupportSets, "Regime", 5, 5, 5);
        World::Lead(boss, workers);
        heir = Member("Heir", 0, 0);
        heir->PublicProfile = 3;
    }
    Character* boss = nullptr;
    Character* heir = nullptr;
};

}  // namespace

TEST_F(LeaderRift, StateGroupsNeverBreakWithTheirLeader)
{
    for (int32_t category : {3, 6, 8, 11, 14, 15, 18}) {
        SCOPED_TRACE(category);
        workers->Category = category;
        // The odds are never below 1, so draw 0 would break the group apart if the rift were
        // tried. The unused script and the unchanged leader together show that it is not.
        crt::ScriptedRand draws({0});
        workers->DailyUpdate();
        EXPECT_EQ(draws.Used(), 0u);  // no drift either: values sit on their targets
        EXPECT_EQ(workers->Leader, boss);
    }
    // Another category: the rift is tried (one draw, then the pull's).
    workers->Category = 7;
    crt::ScriptedRand draws({99});
    workers->DailyUpdate();
    // Draw 99 keeps the leader. His legitimacy equals the group's in both sets, so there is
    // nothing to pull and no second draw follows.
    EXPECT_EQ(draws.Used(), 1u);
    EXPECT_EQ(workers->Leader, boss);
}

TEST_F(LeaderRift, BreakingHandsTheGroupToTheNextLeader)
{
    // Agreement everywhere: h = 0; odds = max(1, 0 + 5 - 20) = 1.
    crt::ScriptedRand draws({0});
    EXPECT_TRUE(workers->CheckLeaderRift());
    // Both ends of the link are changed: the old leader no longer points to the group, and the
    // group and the heir point to each other.
    EXPECT_EQ(boss->LeaderOf, nullptr);
    EXPECT_EQ(workers->Leader, heir);
    EXPECT_EQ(heir->LeaderOf, workers);
}

TEST_F(LeaderRift, SupportGapsWidenTheRiftTheRegimesTwice)
{
    boss->Will = 0;
    boss->SupportSets[0]->SetSupport(model::kSupportLegitimacy, 8.0f);  // movement: gap 3
    boss->SupportSets[1]->SetSupport(model::kSupportIdeology, 9.0f);    // regime: gap 4, twice
    // h = 3 + 8 = 11; odds 11 + 5 - 0 = 16.
    {
        // Draw 16 is not below 16, so the leader stays and the pull follows. The 99s make every
        // pull fail, which leaves the group's support and therefore the gaps as they were for the
        // second check, where 15 breaks.
        crt::ScriptedRand draws({16, 99, 99});
        EXPECT_FALSE(workers->CheckLeaderRift());
    }
    crt::ScriptedRand draws({15});
    EXPECT_TRUE(workers->CheckLeaderRift());
}

TEST_F(LeaderRift, AStayingLeaderPullsLegitimacyByWill)
{
    // The gaps set below cannot lift the odds: even counted in full, 4 and twice 4 give 12 + 5 -
    // 50 = -33, which is still raised to 1.
    boss->Will = 50;  // odds max(1, -45) = 1: draw 1 keeps the leader
    boss->SupportSets[0]->Legitimacy = 9.0f;  // above the group's 5
    boss->SupportSets[1]->Legitimacy = 1.0f;  // below
    // After the rift draw there is one pull draw for each set that differs, and it succeeds below
    // the leader's will. 49 is below 50 and moves the Movement target from 5 up to 6; 50 is not,
    // so the Regime target stays at 5.
    crt::ScriptedRand draws({1, 49, 50});
    EXPECT_FALSE(workers->CheckLeaderRift());
    EXPECT_EQ(draws.Used(), 3u);
    EXPECT_EQ(workers->SupportSets[0]->TargetLegitimacy, 6);
    EXPECT_EQ(workers->SupportSets[1]->TargetLegitimacy, 5);

    // A leader with fewer sets than the group: only the shared part is walked.
    delete boss->SupportSets.back();
    // The list holds plain pointers and pop_back removes only the pointer, which is why the set is
    // deleted before it.
    boss->SupportSets.pop_back();
    crt::ScriptedRand again({1, 0, 0});
    EXPECT_FALSE(workers->CheckLeaderRift());
    // One draw for the rift and one for the Movement set; the group's Regime set has no
    // counterpart left and takes none.
    EXPECT_EQ(again.Used(), 2u);
}

TEST_F(LeaderRift, WithoutLeaderNothingHappens)
{
    workers->Leader = nullptr;
    crt::ScriptedRand draws({0});
    EXPECT_FALSE(workers->CheckLeaderRift());
    EXPECT_EQ(draws.Used(), 0u);
}

// ---------------------------------------------------------------------------
// Disrupted buildings

namespace {

// Each running value starts equal to its starting value, so a loss and the later recovery can both
// be read against 5. The Regime set has money 1, so a single weekly drop uses it up and the next
// one has to turn to legitimacy.
class Disruption : public GroupBehaviour {
protected:
    void SetUp() override
    {
        GroupBehaviour::SetUp();
        workers->Allegiance = movement;
        World::AddSet(workers->SupportSets, "Regime", 5, 5, 1);
        workers->EconWellBeing = workers->StartingEconWellBeing = 5;
        workers->Resources_Money = workers->StartingMoney = 5;
        workers->RegimeBase = workers->StartingRegimeBasePoints = 5;
        mill = new Building();
        mill->my_GameData = game.get();
        mill->maxPenalty = 2;
        game->Buildings.push_back(mill);
        // The null entry checks on every simulated day that the update passes over empty places in
        // the list.
        workers->Buildings = {mill, nullptr};
    }
    void Day(int32_t day, const std::vector<int>& draws = {99})
    {
        // The day is set before the update because the weekly rhythm is worked out from it. The
        // script lasts only for this call, so its count is copied to a member that the test can
        // read afterwards.
        game->DayCount = day;
        crt::ScriptedRand rand(draws);
        workers->UpdateBuildingDisruption();
        used = rand.Used();
    }
    Building* mill = nullptr;
    size_t used = 0;
};

}  // namespace

TEST_F(Disruption, WeeklyPenaltiesFromTheDisruptionsStart)
{
    game->RegimeName = "Regime";
    // Disrupted on day 14, the building costs the group something on days 21, 28 and 35, each a
    // multiple of 7 days after the start. Day 22 still counts the disruption but takes nothing.
    mill->SetDisrupted(14, regime);
    Day(21, {0});
    EXPECT_EQ(workers->numDisruptions, 1);
    EXPECT_EQ(mill->DisruptionPenalty, 1);
    EXPECT_EQ(workers->EconWellBeing, 4);
    EXPECT_EQ(workers->Resources_Money, 4);
    EXPECT_EQ(workers->RegimeBase, 4);
    // The regime's money support drops first (no draw); it is the regime's own
    // disruption, so nothing more.
    EXPECT_EQ(used, 0u);
    EXPECT_EQ(workers->SupportSets[1]->TargetMoney, 0);

    Day(22);
    EXPECT_EQ(workers->numDisruptions, 1);
    EXPECT_EQ(mill->DisruptionPenalty, 1);
    EXPECT_EQ(workers->RegimeBase, 4);

    // No money support left: legitimacy drops on a draw at most (10 - 5) x 5.
    workers->SupportSets[1]->SetSupport(model::kSupportMoney, 0.0f);
    Day(28, {25});
    EXPECT_EQ(used, 1u);
    // The limit is met by an equal draw: 25 still lowers the target from 5 to 4.
    EXPECT_EQ(workers->SupportSets[1]->TargetLegitimacy, 4);
    EXPECT_EQ(mill->DisruptionPenalty, 2);
    Day(35, {26});
    EXPECT_EQ(mill->DisruptionPenalty, 2);  // at its maximum
    // The second point was lost on day 28. On day 35 the penalty is already at maxPenalty, so the
    // base is not lowered again and stays at 3.
    EXPECT_EQ(workers->RegimeBase, 3);
    EXPECT_EQ(workers->SupportSets[1]->TargetLegitimacy, 4);
}

TEST_F(Disruption, ADisruptionByAnotherSideAlsoCostsRegimeSupport)
{
    PoliticalOrg* third = AddOrg("Third");
    World::AddSet(workers->SupportSets, "Third", 2, 2, 2);
    workers->SupportSets[1]->SetSupport(model::kSupportMoney, 0.0f);
    mill->SetDisrupted(0, third);
    // Two sides pay on the same day. Third, as the disrupting side, loses money support from 2 to
    // 1 without a draw; the regime has no money support left, so its legitimacy is put to the
    // single draw.
    Day(7, {0});
    EXPECT_EQ(workers->SupportSets[2]->TargetMoney, 1);  // Third's money
    EXPECT_EQ(workers->SupportSets[1]->TargetLegitimacy, 4);  // the regime's, by draw
    EXPECT_EQ(used, 1u);

    // The group's own side disrupting it costs nothing.
    mill->DisruptingAlliance = movement;
    // Day 14 is a weekly day counted from day 0, so the zero count comes from the side that
    // disrupts and not from an off day.
    Day(14);
    EXPECT_EQ(workers->numDisruptions, 0);
    EXPECT_EQ(used, 0u);
}

TEST_F(Disruption, RecoveryClimbsBackToTheStartingValuesAndNoFurther)
{
    // The building is not disrupted but still carries a penalty from day 3, so days 10, 17 and 24
    // are its recovery days. Each one takes a point off the penalty and gives a point back to
    // values below their start.
    mill->DisruptionStartDate = 3;
    mill->DisruptionPenalty = 2;
    workers->RegimeBase = 3;
    workers->Resources_Money = 9;  // above its start: kept
    Day(10);
    EXPECT_EQ(mill->DisruptionPenalty, 1);
    EXPECT_EQ(workers->RegimeBase, 4);
    EXPECT_EQ(workers->Resources_Money, 9);
    Day(11);
    EXPECT_EQ(workers->RegimeBase, 4);
    Day(17);
    EXPECT_EQ(workers->RegimeBase, 5);
    EXPECT_EQ(mill->DisruptionPenalty, 0);
    workers->RegimeBase = 4;
    // The base is below its start again, but recovery is tied to the remaining penalty and not to
    // the gap, so it stays at 4.
    Day(24);  // no penalty left: nothing recovers
    EXPECT_EQ(workers->RegimeBase, 4);
}

TEST_F(Disruption, ADestroyedBuildingCountsWhoeverDestroyedIt)
{
    mill->IsDestroyed = true;
    // The movement is the group's own side, which costs nothing for a mere disruption. Destruction
    // is counted all the same, and the movement loses a point of money support.
    mill->DisruptingAlliance = movement;
    mill->DisruptionStartDate = 1;
    Day(8, {0});
    EXPECT_EQ(workers->numDisruptions, 1);
    EXPECT_EQ(mill->DisruptionPenalty, 1);
    EXPECT_EQ(workers->SupportSets[0]->TargetMoney, 4);  // the movement's money
    EXPECT_EQ(used, 0u);                                  // destroyed: the regime is not asked
}

// ---------------------------------------------------------------------------
// Places

namespace {

// Travel times by feature name pairs; anything else is 50 days.
class FakeMap : public model::INationalMap {
public:
    float GetTravelTime(const InteractiveMapFeature* from, const InteractiveMapFeature* to,
                        const PoliticalOrg*) const override
    {
        // A missing place gives 0 days, shorter than any real trip here. A building off the map
        // would thus win the search if it were compared, so the search has to leave it out
        // beforehand.
        if (!from || !to || from == to)
            return 0.0f;
        if (to->m_name == "Port")
            return 3.0f;
        if (to->m_name == "Mine")
            return 2.0f;
        return 50.0f;
    }
};

}  // namespace

TEST_F(GroupBehaviour, NearestBuildingSkipsBuildingsOffTheMap)
{
    InteractiveMapFeature home, port, mine, far;
    home.m_name = "Home";
    port.m_name = "Port";
    mine.m_name = "Mine";
    far.m_name = "Far";
    auto make = [&](InteractiveMapFeature* f) {
        auto* b = new Building();
        b->nationalMapIMF = f;
        game->Buildings.push_back(b);
        return b;
    };
    Building* offMap = make(nullptr);
    Building* atPort = make(&port);
    Building* atMine = make(&mine);
    Building* atMine2 = make(&mine);
    // The building off the map comes first and the port before the mine, so taking the first entry
    // or the first usable one would fail. Both mine buildings are 2 days away, and only their
    // order in the list decides between them.
    workers->Buildings = {offMap, atPort, atMine, atMine2, make(&far)};

    EXPECT_EQ(workers->GetNearestBuilding(&home, movement), nullptr);  // no map yet
    game->SetNationalMap(new FakeMap());
    EXPECT_EQ(workers->GetNearestBuilding(&home, movement), atMine);  // first on a tie
    EXPECT_EQ(workers->GetNearestBuilding(nullptr, movement), nullptr);
    workers->Buildings = {offMap};
    EXPECT_EQ(workers->GetNearestBuilding(&home, movement), nullptr);
}

TEST_F(GroupBehaviour, PresenceByWhatTheNameIs)
{
    auto* city = new CityData();
    city->Name = "Capital";
    city->Location = "Centre";
    game->Cities.push_back(city);
    auto* bank = new Building();
    bank->Name = "Bank";
    bank->CityName = "Capital";
    game->Buildings.push_back(bank);
    auto* mine = new NationalInteractiveMapFeature();
    mine->Name = "Mine";
    mine->Location = "Hills";
    game->MapFeatures.push_back(mine);
    auto* quarter = new Neighborhood();
    quarter->Name = "Old Town";
    quarter->CityName = "Capital";
    game->Neighborhoods.push_back(quarter);
    auto* hills = new Region();
    hills->Name = "Hills";
    game->Regions.push_back(hills);
    Character* miner = AddCharacter("Miner");
    miner->LocationName = "Mine";
    Character* lost = AddCharacter("Lost");
    lost->LocationName = "Nowhere";

    // The mine's Location, Hills, becomes the group's only place. The miner is found in two steps:
    // his location is Mine, and Mine lies in Hills. Bank, Old Town and Capital all lead to the
    // city and therefore do not match.
    workers->Buildings = {mine};  // places: "Hills"
    EXPECT_TRUE(workers->IsPresentAt("Miner"));
    EXPECT_FALSE(workers->IsPresentAt("Lost"));
    EXPECT_TRUE(workers->IsPresentAt("Hills"));
    EXPECT_TRUE(workers->IsPresentAt("Mine"));
    EXPECT_FALSE(workers->IsPresentAt("Bank"));
    EXPECT_FALSE(workers->IsPresentAt("Old Town"));
    EXPECT_FALSE(workers->IsPresentAt("Capital"));
    // Names of groups and alliances count as present without any place being compared, while a
    // name that matches nothing is absent.
    EXPECT_TRUE(workers->IsPresentAt("Workers"));
    EXPECT_TRUE(workers->IsPresentAt("Regime"));
    EXPECT_TRUE(workers->IsPresentAt("General Public"));
    EXPECT_FALSE(workers->IsPresentAt("Atlantis"));

    // The places were collected once: a later change is not seen.
    workers->Buildings = {bank};
    EXPECT_FALSE(workers->IsPresentAt("Bank"));
    // The first IsPresentAt call collects the places and later calls reuse them, so whoever
    // changes Buildings has to clear this flag for the change to show.
    workers->PlaceNamesCollected = false;
    EXPECT_TRUE(workers->IsPresentAt("Bank"));
    EXPECT_TRUE(workers->IsPresentAt("Old Town"));
    EXPECT_TRUE(workers->IsPresentAt("Capital"));

    // A place named by the city's own map place.
    hills->Name = "Centre";
    // The mine now lies in Centre, which is also the Location of the city Capital. Bank has only a
    // CityName, so it is matched by way of the city to that map place.
    mine->Location = "Centre";
    workers->Buildings = {mine};
    workers->PlaceNamesCollected = false;
    EXPECT_TRUE(workers->IsPresentAt("Bank"));
    EXPECT_TRUE(workers->IsPresentAt("Capital"));
}

// ---------------------------------------------------------------------------
// The day

TEST_F(GroupBehaviour, DailyUpdateCountsDownAndClearsTheDaysMarks)
{
    workers->SwitchWarningDays = 2;
    workers->ModifierDeny = 1;
    // A counter already at 0 stays there and does not run below it, unlike ModifierDeny, which
    // goes from 1 to 0.
    workers->ModifierManpower = 0;
    workers->bReported = true;
    // Without included policies the ideology update leaves the targets alone; otherwise it could
    // set off further drift draws and spoil the count of one.
    std::fill(game->PolicyIncluded.begin(), game->PolicyIncluded.end(), 0);
    SupportSet* s = workers->SupportSets[0];
    s->TargetLegitimacy = 6;  // one drift draw
    game->DayCount = 9;
    crt::ScriptedRand draws({0});
    workers->DailyUpdate();
    EXPECT_EQ(draws.Used(), 1u);
    EXPECT_EQ(workers->SwitchWarningDays, 1);
    EXPECT_EQ(workers->ModifierDeny, 0);
    EXPECT_EQ(workers->ModifierManpower, 0);
    EXPECT_FALSE(workers->bReported);
    // A successful draw moves the value by 0.2 towards its target of 6, not by a whole level.
    EXPECT_FLOAT_EQ(s->Legitimacy, 5.2f);
    ASSERT_FALSE(workers->SupportChanges.empty());
    EXPECT_EQ(workers->SupportChanges.back()->DayCount, 9);
}
