// Characters' policies: comparisons, moves toward a value or an alliance, key policies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CharacterWorld.h"
#include "FakeTextureCache.h"
#include "ModelServices.h"
#include "platform/crt/CrtRand.h"

namespace {

class CharacterPolicy : public charworld::World {
protected:
    // Only the listed policies take part.
    void IncludeOnly(std::initializer_list<int> policies)
    {
        game->PolicyIncluded.assign(model::kNumPolicies, 0);
        for (int p : policies)
            game->PolicyIncluded[static_cast<size_t>(p)] = 1;
    }
};

// d = v[i] - own preference; |d| = 2 counts as agreement and disagreement.
TEST_F(CharacterPolicy, ComparisonsCountIncludedPoliciesByDistance)
{
    Character* c = AddCharacter("Ann");
    IncludeOnly({0, 1, 2, 3, 4});
    std::vector<int32_t> v(model::kNumPolicies, 5);
    v[0] = 7;   // d = 2
    v[1] = 4;   // d = -1
    v[2] = 1;   // d = -4
    v[3] = 8;   // d = 3
    v[4] = 5;   // d = 0
    v[30] = 0;  // not included
    c->SetKeyPolicy(0, true);
    c->SetKeyPolicy(2, true);
    c->SetKeyPolicy(4, true);
    c->SetKeyPolicy(30, true);

    EXPECT_EQ(c->CountPolicyAgreements(v), 3);     // 0, 1, 4
    EXPECT_EQ(c->CountPolicyDisagreements(v), 3);  // 0, 2, 3
    EXPECT_EQ(c->CountKeyPolicyAgreements(v), 2);  // 0, 4
    EXPECT_EQ(c->CountKeyPolicyDisagreements(v), 2);
    EXPECT_EQ(c->SumKeyPolicyDisagreement(v), 2 + 4);

    // A short list compares only the policies it holds.
    EXPECT_EQ(c->CountPolicyAgreements(std::vector<int32_t>{5, 5}), 2);
    EXPECT_TRUE(c->IsPolicyKey(30));
    EXPECT_FALSE(c->IsPolicyKey(37));
    EXPECT_FALSE(c->IsPolicyKey(-1));
    c->SetKeyPolicy(37, true);  // ignored
    EXPECT_EQ(c->KeyPolicies.size(), static_cast<size_t>(model::kNumPolicies));
}

TEST_F(CharacterPolicy, MoveTowardsValueStepsSpreadsAndLogs)
{
    game->bLogPolicyChanges = true;
    game->PolicyNames[4] = "Press";
    Character* c = AddCharacter("Ann");
    Group* g = AddGroup("Workers");
    Lead(c, g);
    c->Will = 2;
    c->Skills = {"Charisma"};  // chance (2 + 2) x 5 = 20

    c->PolicyPreferences[4] = 10;
    {
        crt::ScriptedRand draws({0});
        const size_t logged = game->LogLines.size();
        c->MovePolicyTowardsValue(4, 10, true);
        EXPECT_EQ(c->PolicyPreferences[4], 10);
        EXPECT_EQ(draws.Used(), 0u) << "no step, no spreading";
        EXPECT_EQ(game->LogLines.size(), logged) << "and no log line";
    }
    c->PolicyPreferences[4] = 9;
    g->PolicyPreferences[4] = 3;
    {
        crt::ScriptedRand draws({19});
        c->MovePolicyTowardsValue(4, 10, true);
        EXPECT_EQ(c->PolicyPreferences[4], 10);
        EXPECT_EQ(g->PolicyPreferences[4], 4) << "the group moves toward the end of the scale";
        EXPECT_EQ(draws.Used(), 1u);
    }
    EXPECT_EQ(game->LogLines.back(), "Ann preference on the Press policy increased by 1");
    {
        crt::ScriptedRand draws({20});
        c->MovePolicyTowardsValue(4, 2, true);
        EXPECT_EQ(c->PolicyPreferences[4], 9);
        EXPECT_EQ(g->PolicyPreferences[4], 4);
    }
    EXPECT_EQ(game->LogLines.back(), "Ann preference on the Press policy increased by -1");
    c->PolicyPreferences[4] = 0;
    c->MovePolicyTowardsValue(4, 0, false);
    EXPECT_EQ(c->PolicyPreferences[4], 0);
    c->MovePolicyTowardsValue(40, 0, false);  // no such policy
}

// With chance 0 only the focus policy's own step moves it; close enough to
// the alliance it raises the legitimacy support first.
TEST_F(CharacterPolicy, MoveTowardsAllianceMovesTheFocusPolicyOnce)
{
    IncludeOnly({3});
    Character* c = AddCharacter("Ann");
    SupportSet* s = AddSet(c->SupportSets, "Movement", 4);
    std::vector<int32_t> v(model::kNumPolicies, 5);
    v[3] = 7;
    {
        crt::ScriptedRand draws({0});
        c->MovePolicyTowardsAlliance(3, v, 0, false, movement);
        EXPECT_EQ(draws.Used(), 1u);
    }
    EXPECT_EQ(c->PolicyPreferences[3], 6);
    EXPECT_EQ(s->TargetLegitimacy, 5);

    v[3] = 10;  // 6 against 10: too far for the support
    {
        crt::ScriptedRand draws({0});
        c->MovePolicyTowardsAlliance(3, v, 0, false, movement);
    }
    EXPECT_EQ(c->PolicyPreferences[3], 7);
    EXPECT_EQ(s->TargetLegitimacy, 5);

    // With a chance the step of the draw comes first and counts for the test.
    v[3] = 10;
    c->PolicyPreferences[3] = 7;
    {
        crt::ScriptedRand draws({49});
        c->MovePolicyTowardsAlliance(3, v, 50, false, movement);
    }
    EXPECT_EQ(c->PolicyPreferences[3], 9);
    EXPECT_EQ(s->TargetLegitimacy, 6);

    // Without an alliance nothing is raised.
    c->PolicyPreferences[3] = 9;
    {
        crt::ScriptedRand draws({99});
        c->MovePolicyTowardsAlliance(3, v, 50, false, nullptr);
    }
    EXPECT_EQ(c->PolicyPreferences[3], 10);
    EXPECT_EQ(s->TargetLegitimacy, 6);
}

// A key policy takes part when the draw is at most 75 - 5 x Will, less 20
// for an ideologue.
TEST_F(CharacterPolicy, KeyPoliciesResistByWillAndLeadershipStyle)
{
    IncludeOnly({1});
    struct Case {
        int32_t style;
        int draw;
        bool moves;
    };
    const Case cases[] = {{1, 30, true}, {1, 31, false}, {0, 50, true}, {0, 51, false}, {2, 50, true}};
    for (const Case& k : cases) {
        Character* c = AddCharacter("Ann");
        c->Will = 5;
        c->LeadershipStyleIndex = k.style;
        c->SetKeyPolicy(1, true);
        std::vector<int32_t> v(model::kNumPolicies, 5);
        v[1] = 9;
        crt::ScriptedRand draws({k.draw, 0});
        c->MovePolicyTowardsAlliance(1, v, 100, false, nullptr);
        // Taking part: the chance draw's step and the focus step.
        EXPECT_EQ(c->PolicyPreferences[1], k.moves ? 7 : 5) << k.style << " " << k.draw;
        EXPECT_EQ(draws.Used(), k.moves ? 2u : 1u);
    }
}

// score = agreements + 2 x key agreements; x = score x 10 / W + 0.5 with W
// the included policies (key ones thrice); the ideology target moves by
// x - ideology truncated.
TEST_F(CharacterPolicy, IdeologySupportFollowsPolicyAgreement)
{
    IncludeOnly({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    Character* c = AddCharacter("Ann");
    for (int i : {7, 8, 9})
        movement->PolicyPreferences[static_cast<size_t>(i)] = 9;  // 7 of 10 agree
    SupportSet* s = AddSet(c->SupportSets, "Movement", 0, 4);
    s->Ideology = 4.6f;
    AddSet(c->SupportSets, "Nobody", 0, 1);  // no such alliance: skipped

    c->UpdatePolicySupport();  // x = 7.5, diff 2.9
    EXPECT_EQ(s->TargetIdeology, 6);
    EXPECT_EQ(s->Ideology, 4.6f);

    // A key policy weighs three times: W = 12, score = 7 + 2 = 9, x = 7.5.
    c->SetKeyPolicy(0, true);
    s->SetSupport(model::kSupportIdeology, 7.0f);
    c->UpdatePolicySupport();
    EXPECT_EQ(s->TargetIdeology, 7) << "a difference of 0.5 moves nothing";

    // The government is compared with the status quo; without one every
    // policy reads as the middle level, so all agree: x = 10.
    SupportSet* r = AddSet(c->SupportSets, "Regime", 0, 3);
    c->UpdatePolicySupport();
    EXPECT_EQ(r->TargetIdeology, 10);

    // Nothing included: nothing to compare, nothing changes.
    IncludeOnly({});
    r->SetSupport(model::kSupportIdeology, 2.0f);
    c->UpdatePolicySupport();
    EXPECT_EQ(r->TargetIdeology, 2);
}

TEST_F(CharacterPolicy, EditorSetsIdeologyDirectly)
{
    IncludeOnly({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    Character* c = AddCharacter("Ann");
    for (int i : {7, 8, 9})
        movement->PolicyPreferences[static_cast<size_t>(i)] = 9;
    SupportSet* s = AddSet(c->SupportSets, "Movement", 0, 4);
    {
        fakes::EditorFlavour editor;
        c->UpdatePolicySupport();
    }
    // A whole level, as the scenario import settles it.
    EXPECT_EQ(s->Ideology, 7.0f);
    EXPECT_EQ(s->TargetIdeology, 7);
}

TEST_F(CharacterPolicy, LeaderRiftWeighsDisagreementAndSupportGaps)
{
    IncludeOnly({0, 1});
    Character* leader = AddCharacter("Lead", movement);
    Group* led = AddGroup("Led");
    Group* own = AddGroup("Own");
    leader->LeaderOf = led;
    led->Leader = leader;
    leader->MemberOf = own;
    leader->Will = 2;
    leader->SetKeyPolicy(1, true);
    own->PolicyPreferences[0] = 9;  // disagreement
    own->PolicyPreferences[1] = 0;  // key disagreement
    AddSet(leader->SupportSets, "Regime", 3);
    AddSet(leader->SupportSets, "Movement", 4);
    SupportSet* lr = AddSet(led->SupportSets, "Regime", 6);
    lr->Legitimacy = 6.5f;
    SupportSet* lm = AddSet(led->SupportSets, "Movement", 2);
    lm->Legitimacy = 2.25f;
    Character* member = AddCharacter("Next", movement);
    member->MemberOf = led;

    // x = 2 + 2 x 1 + trunc(2 x 3.5) = 11; a = trunc(1.75 + 11) - 2 = 10.
    {
        crt::ScriptedRand draws({10});
        EXPECT_FALSE(leader->CheckForLeaderRift());
        EXPECT_EQ(led->Leader, leader);
    }
    {
        crt::ScriptedRand draws({9});
        EXPECT_TRUE(leader->CheckForLeaderRift());
    }
    EXPECT_EQ(leader->LeaderOf, nullptr);
    EXPECT_EQ(led->Leader, member) << "the old leader is never the successor";
    EXPECT_EQ(member->LeaderOf, led);

    crt::ScriptedRand draws({0});
    EXPECT_FALSE(leader->CheckForLeaderRift()) << "no group, no rift";
    EXPECT_EQ(draws.Used(), 0u);
}

TEST_F(CharacterPolicy, AllianceRiftIsOneDrawAndChangesNothing)
{
    IncludeOnly({0, 1});
    Character* c = AddCharacter("Ann", movement);
    Group* led = AddGroup("Led");
    Lead(c, led);
    c->Will = 7;
    c->SetKeyPolicy(1, true);
    led->PolicyPreferences[0] = 9;
    led->PolicyPreferences[1] = 0;
    // No alliance leader: a = 0; b = 2, c = 1: the chance is 6.
    for (int draw : {5, 6}) {
        crt::ScriptedRand draws({draw});
        EXPECT_EQ(c->CheckForAllianceRift(), draw < 6);
        EXPECT_EQ(draws.Used(), 1u);
    }
    Character* boss = AddCharacter("Boss", movement);
    movement->Leader = boss;
    boss->Will = 4;  // a = 3
    for (int draw : {8, 9}) {
        crt::ScriptedRand draws({draw});
        EXPECT_EQ(c->CheckForAllianceRift(), draw < 9);
    }
    boss->Will = 9;  // a = 0, not negative
    {
        crt::ScriptedRand draws({5});
        EXPECT_TRUE(c->CheckForAllianceRift());
    }
    EXPECT_EQ(c->Allegiance, movement);
    EXPECT_EQ(led->Leader, c);
}

}  // namespace
