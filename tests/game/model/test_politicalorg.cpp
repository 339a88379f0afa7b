// Alliances: policies, member groups, the day, messages, pictures and the
// saved form at every version.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ByteImage.h"
#include "FakeMessagePoster.h"
#include "FakeTextureCache.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "ModelServices.h"
#include "PoliticalOrg.h"
#include "Tactic.h"
#include "ZQSerialize.h"

namespace {

using fakes::Post;


// A game with one alliance, owned by the game; left current until the test
// ends.
class OrgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game = std::make_unique<GameData>();
        // The game's movement name equals the alliance's name. Posts to the player depend on this,
        // and later tests rename the alliance to silence them.
        game->MovementName = "Movement";
        org = new PoliticalOrg();
        org->Name = "Movement";
        org->my_GameData = game.get();
        // From here the game owns the alliance; org is a borrowed pointer.
        game->PoliticalOrgs.push_back(org);
    }
    void TearDown() override
    {
        // Destroying the game also frees the alliance, characters and groups added to it. The
        // current-game pointer is cleared afterwards so that the next test does not see a
        // destroyed game.
        game.reset();
        GameData::SetCurrent(nullptr);
    }

    // The game owns the character. Passing null makes one that belongs to no alliance.
    Character* AddCharacter(PoliticalOrg* allegiance)
    {
        auto* c = new Character();
        c->Allegiance = allegiance;
        c->my_GameData = game.get();
        game->Characters.push_back(c);
        return c;
    }
    // The game owns the group. With an allegiance, the link is made in both directions: the
    // group's Allegiance and the alliance's MemberGroups. With null, the group is in no member
    // list.
    Group* AddGroup(PoliticalOrg* allegiance)
    {
        auto* g = new Group();
        g->Allegiance = allegiance;
        game->Groups.push_back(g);
        if (allegiance)
            allegiance->AddMemberGroup(g);
        return g;
    }
    // A completed tactic finished on `day`, freed by the game.
    static void Finished(Character* c, int32_t day)
    {
        auto* t = new Tactic();
        t->DateFinished = day;
        c->CompletedTactics.push_back(t);
    }
    // Sets the date and runs one update. Days that are skipped between two calls are not
    // simulated, so a test can jump straight to the day it needs.
    void Day(int32_t day)
    {
        game->DayCount = day;
        org->DailyUpdate();
    }

    std::unique_ptr<GameData> game;
    PoliticalOrg* org = nullptr;
    // Collects what the alliance posts. Tests clear posts before a step when they want to see that
    // step alone.
    fakes::MessagePoster poster;
};

// Distinct values for every saved member.
struct OrgValues {
    std::string name = "Movement";
    // Listed in file order, and all different, so two swapped fields cannot go unnoticed.
    int32_t ints[17] = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117};
    int32_t daysWithoutLeader = 12;
    int32_t collapse = 40;
};

// The binary body of a PoliticalOrg at `version` with null references, an
// empty member list and 37-entry policy lists (preference i = i % 11, key
// policies the multiples of 5; the second lists preference 10 - i % 11 and
// key policies the multiples of 7).
bytes::Image OrgImage(int16_t version, const OrgValues& v = {})
{
    bytes::Image img;
    img.Version(version).Str(v.name).Str("Mvt").Str("MVT").Str("The movement");
    img.NullRecord();  // Leader
    if (ZQInVersion(version, PoliticalOrg::kVersionMostRecentlyKilled))
        img.NullRecord();  // MostRecentlyKilled
    // The second flag is IsPlayerControlled, which FillFromValues sets; the first stays at its
    // default.
    img.Bool(false).Bool(true);
    img.I32(0);  // MemberGroups
    if (ZQInVersion(version, PoliticalOrg::kVersionDaysWithoutLeader))
        img.I32(v.daysWithoutLeader);
    for (int32_t x : v.ints)
        img.I32(x);
    img.I32(37);
    for (int i = 0; i < 37; ++i)
        img.I32(i % 11);
    // The second preference list comes between the first preferences and the first key policies,
    // so the order is preferences, second preferences, keys, second keys. An older body leaves out
    // both second lists.
    if (ZQInVersion(version, PoliticalOrg::kVersionSecondPolicies)) {
        img.I32(37);
        for (int i = 0; i < 37; ++i)
            img.I32(10 - i % 11);
    }
    img.I32(37);
    for (int i = 0; i < 37; ++i)
        img.Bool(i % 5 == 0);
    if (ZQInVersion(version, PoliticalOrg::kVersionSecondPolicies)) {
        img.I32(37);
        for (int i = 0; i < 37; ++i)
            img.Bool(i % 7 == 0);
    }
    img.NullRecord();  // pScenario
    img.Str("big.tga").Str("medium.tga").Str("small.tga").Str("tiny.tga");
    if (ZQInVersion(version, PoliticalOrg::kVersionGraffiti))
        img.Str("graffiti.tga");
    // The one field here with an upper version limit: later bodies drop it, while the other
    // conditional fields appear from some version onwards.
    if (ZQInVersion(version, 0, PoliticalOrg::kLastVersionBuiGui))
        img.Bool(true);  // usingBuiGui
    if (ZQInVersion(version, PoliticalOrg::kVersionCollapseThreshold))
        img.I32(v.collapse);
    if (ZQInVersion(version, PoliticalOrg::kVersionEdited))
        img.Bool(true);  // edited
    img.NullRecord();    // my_GameData
    return img;
}

// Sets the members to the values OrgImage writes by default. FileFormCurrentVersion compares the
// two byte for byte, so a change to one needs the same change in the other.
void FillFromValues(PoliticalOrg& o)
{
    o.Name = "Movement";
    o.ShortName = "Mvt";
    o.Acronym = "MVT";
    o.Description = "The movement";
    o.IsPlayerControlled = true;
    o.DaysWithoutLeader = 12;
    // The order is that of the saved ints: entry i receives 101 + i, so Cohesion gets 101 and
    // numViolentTactics 117.
    int32_t* ints[17] = {&o.Cohesion,
                         &o.GenPopInfluence,
                         &o.GoverningInefficiency,
                         &o.Resources_Money,
                         &o.Resources_Manpower,
                         &o.Resources_RAP,
                         &o.DomesticOpinionSensitivity,
                         &o.InternOpinionSensitivity,
                         &o.ViolenceTolerance,
                         &o.ViolenceUnwillingness,
                         &o.CommEfficiency,
                         &o.CommSecurity,
                         &o.RegimePosture,
                         &o.InitialFocusOnMovement,
                         &o.MessageEffectiveness,
                         &o.DecisionMakingStyle,
                         &o.numViolentTactics};
    for (int i = 0; i < 17; ++i)
        *ints[i] = 101 + i;
    // Writes by index without resizing, relying on the constructor having made all four lists 37
    // entries long.
    for (int i = 0; i < 37; ++i) {
        o.PolicyPreferences[i] = i % 11;
        o.PolicyPreferences2[i] = 10 - i % 11;
        o.KeyPolicies[i] = i % 5 == 0;
        o.KeyPolicies2[i] = i % 7 == 0;
    }
    o.ImageFilename = "big.tga";
    o.ImageFilenameMedium = "medium.tga";
    o.ImageFilenameSmall = "small.tga";
    o.ImageFilenameTiny = "tiny.tga";
    o.ImageFilenameGraffiti = "graffiti.tga";
    o.CollapseThreshold = 40;
    o.edited = true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Record and small operations

TEST(PoliticalOrg, Defaults)
{
    const PoliticalOrg o;
    EXPECT_EQ(o.Name, "default");
    EXPECT_EQ(o.Leader, nullptr);
    EXPECT_EQ(o.my_GameData, nullptr);
    // 37 policies, each at the preference 5; the same length and value reappear when a short list
    // from a file is filled up.
    EXPECT_EQ(o.PolicyPreferences, std::vector<int32_t>(37, 5));
    EXPECT_EQ(o.PolicyPreferences2, std::vector<int32_t>(37, 5));
    EXPECT_EQ(o.KeyPolicies, std::vector<uint8_t>(37, 0));
    EXPECT_EQ(o.KeyPolicies2, std::vector<uint8_t>(37, 0));
    EXPECT_EQ(o.ImageTexture, nullptr);
    EXPECT_FALSE(o.usingBuiGui);
    EXPECT_FALSE(o.edited);
}

TEST(PoliticalOrg, PolicyAccessorsAreBounded)
{
    // Valid indexes run from 0 to 36. Anything outside gives 0 or false without touching the
    // lists, and that 0 differs from the default preference of 5.
    PoliticalOrg o;
    o.PolicyPreferences[0] = 9;
    o.PolicyPreferences[36] = 2;
    o.KeyPolicies[36] = 1;
    EXPECT_EQ(o.GetPolicyPreference(0), 9);
    EXPECT_EQ(o.GetPolicyPreference(36), 2);
    EXPECT_EQ(o.GetPolicyPreference(-1), 0);
    EXPECT_EQ(o.GetPolicyPreference(37), 0);
    // The most negative int has no positive counterpart, so a bounds check that negates the index
    // could go wrong here.
    EXPECT_EQ(o.GetPolicyPreference(INT_MIN), 0);
    EXPECT_TRUE(o.IsPolicyKey(36));
    EXPECT_FALSE(o.IsPolicyKey(0));
    EXPECT_FALSE(o.IsPolicyKey(-1));
    EXPECT_FALSE(o.IsPolicyKey(37));
}

TEST_F(OrgTest, PolicyAgreementCounts)
{
    // Not made a member, since the counting functions compare the alliance with whichever group
    // they are given.
    Group* g = AddGroup(nullptr);
    // Alliance at 5 everywhere; the group's difference per policy:
    //   0: 0   1: +1   2: +2 (counts both ways)   3: -2 (both)   4: +3   5: -5
    //   the rest: 0. Policy 30 (not included by default) differs by 4.
    const int diffs[] = {0, 1, 2, -2, 3, -5};
    // Gives the group preferences 5, 6, 7, 3, 8 and 0 for policies 0 to 5.
    for (int i = 0; i < 6; ++i)
        g->PolicyPreferences[i] = 5 + diffs[i];
    g->PolicyPreferences[30] = 9;
    // Key: 2 for the alliance, 4 and 6 for the group.
    org->KeyPolicies[2] = 1;
    g->KeyPolicies[4] = 1;
    g->KeyPolicies[6] = 1;
    org->KeyPolicies[30] = 1;

    // 27 included: 4 disagreements (2, 3, 4, 5); agreements all but 4 and 5.
    EXPECT_EQ(org->CountPolicyAgreements(g), 25);
    // A difference of up to 2 agrees and one of 2 or more disagrees, so policies 2 and 3 fall in
    // both counts. That is why 25 and 4 add up to more than 27.
    EXPECT_EQ(org->CountPolicyDisagreements(g), 4);
    // Key policies 2, 4, 6 (30 is not included).
    EXPECT_EQ(org->CountKeyPolicyAgreements(g), 2);     // 2 and 6
    EXPECT_EQ(org->CountKeyPolicyDisagreements(g), 2);  // 2 and 4

    // Inclusion follows the game's table: any non-zero value includes.
    game->PolicyIncluded[30] = 7;
    // Policy 30 differs by 4 and is key for the alliance, so including it raises both disagreement
    // counts by one.
    EXPECT_EQ(org->CountPolicyDisagreements(g), 5);
    EXPECT_EQ(org->CountKeyPolicyDisagreements(g), 3);
    // With every entry at zero no policy is compared, so even identical preferences give no
    // agreement.
    game->PolicyIncluded.assign(37, 0);
    EXPECT_EQ(org->CountPolicyAgreements(g), 0);

    EXPECT_EQ(org->CountPolicyAgreements(nullptr), 0);
    EXPECT_EQ(org->CountKeyPolicyDisagreements(nullptr), 0);
    // An alliance not linked to a game includes nothing.
    PoliticalOrg loose;
    // The inclusion table belongs to the game, so without my_GameData there is nothing to count.
    EXPECT_EQ(loose.CountPolicyAgreements(g), 0);
}

TEST_F(OrgTest, MemberGroups)
{
    Group* a = AddGroup(org);
    Group* b = AddGroup(org);
    Group* c = AddGroup(org);
    a->Category = 3;
    b->Category = 5;
    c->Category = 3;
    a->TrainingRegSecurity = 2;
    b->TrainingRegSecurity = 7;
    c->TrainingRegSecurity = 4;
    EXPECT_EQ(org->CountMemberGroupsOfCategory(3), 2);
    EXPECT_EQ(org->CountMemberGroupsOfCategory(5), 1);
    EXPECT_EQ(org->CountMemberGroupsOfCategory(0), 0);
    // No group has category 20, yet all three are counted: this value stands for every category.
    EXPECT_EQ(org->CountMemberGroupsOfCategory(20), 3);
    EXPECT_EQ(org->GetMaxMemberSecurityTraining(), 7);

    // Adding does not check for duplicates; removing takes the first only
    // and keeps the order of the rest.
    org->AddMemberGroup(a);
    // The group is now listed twice, so the removal below shows which of the two entries goes.
    EXPECT_EQ(org->MemberGroups, (std::vector<Group*>{a, b, c, a}));
    org->RemoveMemberGroup(a);
    EXPECT_EQ(org->MemberGroups, (std::vector<Group*>{b, c, a}));
    Group stranger;
    // Removing a group that is not in the list must change nothing.
    org->RemoveMemberGroup(&stranger);
    EXPECT_EQ(org->MemberGroups.size(), 3u);

    PoliticalOrg empty;
    // With no members the maximum falls back to 0.
    EXPECT_EQ(empty.GetMaxMemberSecurityTraining(), 0);
    EXPECT_EQ(empty.CountMemberGroupsOfCategory(20), 0);
}

TEST_F(OrgTest, RecomputeAverages)
{
    // Recognisable values: if they are still 50 after a call, that call changed nothing.
    org->GenPopInfluence = 50;
    org->DomesticOpinionSensitivity = 50;

    // Groups without characters: nothing changes.
    Group* g1 = AddGroup(org);
    Group* g2 = AddGroup(org);
    g1->GenPopInfluence = 4;
    g2->GenPopInfluence = 6;
    g1->ViolenceTolerance = 1;
    g2->ViolenceTolerance = 2;
    g1->ViolenceUnwillingness = 9;
    g2->ViolenceUnwillingness = 0;
    org->RecomputeAverages();
    // The alliance has groups but no characters yet, and the recomputation needs both, so the old
    // value stays.
    EXPECT_EQ(org->GenPopInfluence, 50);

    Character* c1 = AddCharacter(org);
    Character* c2 = AddCharacter(org);
    Character* other = AddCharacter(nullptr);
    c1->GenPopInfluence = 3;
    c2->GenPopInfluence = 0;
    c1->ViolenceTolerance = 2;
    c2->ViolenceTolerance = 2;
    c1->ViolenceUnwillingness = 1;
    c2->ViolenceUnwillingness = 1;
    c1->DomesticOpinionSensitivity = 3;
    c2->DomesticOpinionSensitivity = 4;
    c1->InternOpinionSensitivity = -3;
    c2->InternOpinionSensitivity = 0;
    // Large enough to distort the average at once if a character without this allegiance were
    // included.
    other->GenPopInfluence = 1000;
    org->RecomputeAverages();
    // Groups and characters share one average: (4 + 6 + 3 + 0) over two groups and two characters
    // is 13 / 4, which integer division makes 3.
    EXPECT_EQ(org->GenPopInfluence, 13 / 4);
    EXPECT_EQ(org->ViolenceTolerance, 7 / 4);
    EXPECT_EQ(org->ViolenceUnwillingness, 11 / 4);
    // The two opinion sensitivities are averaged over the characters alone, so the divisor is 2:
    // (3 + 4) / 2 gives 3.
    EXPECT_EQ(org->DomesticOpinionSensitivity, 7 / 2);
    // -3 / 2 gives -1 in C++, where rounding down would give -2.
    EXPECT_EQ(org->InternOpinionSensitivity, -3 / 2);  // toward zero

    // Characters without groups: nothing changes either.
    org->MemberGroups.clear();
    org->GenPopInfluence = 77;
    org->RecomputeAverages();
    EXPECT_EQ(org->GenPopInfluence, 77);

    // Extreme values from a file do not overflow the sums.
    org->AddMemberGroup(g1);
    g1->GenPopInfluence = INT_MAX;
    c1->GenPopInfluence = INT_MAX;
    c2->GenPopInfluence = INT_MAX;
    org->RecomputeAverages();
    // One group and two characters at INT_MAX sum to three times that value, which needs a wider
    // type than int32_t; dividing by 3 gives INT_MAX back.
    EXPECT_EQ(org->GenPopInfluence, INT_MAX);
}

// ---------------------------------------------------------------------------
// The day

TEST_F(OrgTest, LeaderlessWarningEverySeventhDay)
{
    Character* leader = AddCharacter(org);
    org->Leader = leader;
    for (int day = 1; day <= 9; ++day)
        Day(day);
    // Nine days with a leader present keep the count at 0 and post nothing.
    EXPECT_EQ(org->DaysWithoutLeader, 0);
    EXPECT_TRUE(poster.posts.empty());

    // The leader goes missing on day 10: warnings on leaderless days 7, 14, 21.
    leader->Status = model::kStatusMissing;
    std::vector<int> warned;
    // Day 10 is leaderless day 1, so the warnings fall on days 16, 23 and 30, and day 31 ends with
    // a count of 22.
    for (int day = 10; day <= 31; ++day) {
        poster.posts.clear();
        Day(day);
        for (const Post& p : poster.posts) {
            // Filters by tag because day 30 is also the day of the monthly effectiveness step,
            // which may post a message of its own.
            if (p.tag == "NO LDR WARNING") {
                warned.push_back(org->DaysWithoutLeader);
                EXPECT_TRUE(p.noHeadline);
                EXPECT_EQ(p.kind, 0);
                EXPECT_EQ(p.onceIndex, 4);
                EXPECT_FALSE(p.urgent);
            }
        }
    }
    EXPECT_EQ(warned, (std::vector<int>{7, 14, 21}));
    EXPECT_EQ(org->DaysWithoutLeader, 22);

    // Both missing statuses count as no leader; any other status (even a
    // dead leader still named) resets the count.
    leader->Status = model::kStatusMissing2;
    Day(32);
    EXPECT_EQ(org->DaysWithoutLeader, 23);
    leader->Status = model::kStatusJail;
    Day(33);
    EXPECT_EQ(org->DaysWithoutLeader, 0);
    // A null leader counts as leaderless too, so the count starts again at 1.
    org->Leader = nullptr;
    Day(34);
    EXPECT_EQ(org->DaysWithoutLeader, 1);

    // Only the movement is warned.
    org->Name = "Other";
    // One below the warning step: the update reaches 7, which would post a warning if the alliance
    // still had the movement's name.
    org->DaysWithoutLeader = 6;
    poster.posts.clear();
    Day(35);
    EXPECT_EQ(org->DaysWithoutLeader, 7);
    EXPECT_TRUE(poster.posts.empty());

    // A count at its limit stays there.
    org->DaysWithoutLeader = INT_MAX;
    Day(36);
    EXPECT_EQ(org->DaysWithoutLeader, INT_MAX);
}

TEST_F(OrgTest, MonthlyMessageEffectiveness)
{
    // On a multiple of 30 other than day 0 the value drops by one, not below 0, and the tag
    // follows from the new value. So 11 becomes 10 and posts MAXMSG, 8 becomes 7 and posts
    // nothing, and -5 is lifted to 0 and posts BADMSG.
    struct Case {
        int32_t before;
        int32_t day;
        int32_t after;
        const char* tag;  // null: nothing posted
    };
    const Case cases[] = {
        {11, 30, 10, "MAXMSG"}, {10, 60, 9, "HIGHMSG"}, {7, 90, 6, "AVERAGEMSG"}, {4, 30, 3, "LOWMSG"},
        {1, 30, 0, "BADMSG"},   {0, 30, 0, "BADMSG"},   {8, 30, 7, nullptr},      {-5, 30, 0, "BADMSG"},
        {11, 0, 11, nullptr},   {11, 31, 11, nullptr},  {11, 29, 11, nullptr},
    };
    Character* leader = AddCharacter(org);
    // A present leader keeps the leaderless warning out, so the posts checked below come from the
    // monthly step.
    org->Leader = leader;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " on day " << c.day);
        org->MessageEffectiveness = c.before;
        poster.posts.clear();
        Day(c.day);
        EXPECT_EQ(org->MessageEffectiveness, c.after);
        if (c.tag) {
            // Stops the test here on a wrong count, because the next lines index posts[0].
            ASSERT_EQ(poster.posts.size(), 1u);
            EXPECT_EQ(poster.posts[0].tag, c.tag);
            EXPECT_FALSE(poster.posts[0].noHeadline);
            EXPECT_EQ(poster.posts[0].kind, 0);
            EXPECT_EQ(poster.posts[0].target, nullptr);
        } else {
            EXPECT_TRUE(poster.posts.empty());
        }
    }

    // Another alliance decays but posts nothing.
    org->Name = "Regime";
    org->MessageEffectiveness = 11;
    poster.posts.clear();
    Day(30);
    // The decay applies to any alliance; just the message depends on the movement's name.
    EXPECT_EQ(org->MessageEffectiveness, 10);
    EXPECT_TRUE(poster.posts.empty());
}

TEST_F(OrgTest, MostRecentlyKilledIsKeptSevenDays)
{
    // A living leader keeps the leaderless count out of this test.
    org->Leader = AddCharacter(org);
    Character* victim = AddCharacter(org);
    victim->DayKilled = 10;
    org->MostRecentlyKilled = victim;
    Day(17);
    // 17 - 10 is exactly 7 days, which still keeps the reference; the next day makes it 8 and
    // clears it.
    EXPECT_EQ(org->MostRecentlyKilled, victim);
    Day(18);
    // Just the reference is dropped. The character still belongs to the game, which is why the
    // test can use victim again below.
    EXPECT_EQ(org->MostRecentlyKilled, nullptr);
    // Far-apart days from a file do not overflow.
    victim->DayKilled = INT_MIN;
    org->MostRecentlyKilled = victim;
    // The distance is 4294967295 days. Wrapped to 32 bits it would become -1, look recent and keep
    // the reference.
    Day(INT_MAX);
    EXPECT_EQ(org->MostRecentlyKilled, nullptr);
}

TEST_F(OrgTest, InactivityLowersEnthusiasm)
{
    PoliticalOrg* rival = new PoliticalOrg();
    rival->Name = "Rival";
    rival->my_GameData = game.get();
    // Owned by the game, but not updated by Day, which runs org's update alone.
    game->PoliticalOrgs.push_back(rival);

    Character* idle = AddCharacter(org);
    Character* active = AddCharacter(org);
    Character* low = AddCharacter(org);
    Character* outsider = AddCharacter(rival);
    org->Leader = idle;
    idle->Enthusiasm = 8;
    active->Enthusiasm = 8;
    // Already at the floor, to show that the decay does not go below 5.
    low->Enthusiasm = 5;
    outsider->Enthusiasm = 8;
    Finished(active, 0);  // an older tactic first: only the last one counts
    Finished(active, 100);
    // On day 114 this tactic is 4 days old, so counting it would hold back the decay expected
    // there.
    Finished(outsider, 110);  // another alliance's activity does not count

    Day(113);  // 13 days after: everyone keeps
    EXPECT_EQ(idle->Enthusiasm, 8);
    // Active's tactic of day 100 also shields idle, who has none: activity is judged for the whole
    // alliance, not for each character.
    EXPECT_EQ(active->Enthusiasm, 8);

    Day(114);  // 14 days: the decay applies, never below 5
    EXPECT_EQ(idle->Enthusiasm, 7);
    EXPECT_EQ(active->Enthusiasm, 7);
    EXPECT_EQ(low->Enthusiasm, 5);
    // Characters of another alliance are not touched by org's update.
    EXPECT_EQ(outsider->Enthusiasm, 8);

    // A null record at the end of a list is no activity.
    active->CompletedTactics.push_back(nullptr);
    Day(115);
    // Once the alliance is idle the loss is one point a day: 7 on day 114, 6 on day 115, 5 on day
    // 116, and it stays there on days 117 and 118.
    EXPECT_EQ(idle->Enthusiasm, 6);
    Day(116);
    Day(117);
    EXPECT_EQ(idle->Enthusiasm, 5);
    Day(118);
    EXPECT_EQ(idle->Enthusiasm, 5);
}

TEST(PoliticalOrg, DailyUpdateWithoutAGameDoesNothing)
{
    fakes::MessagePoster poster;
    PoliticalOrg o;
    o.Name = "Movement";
    o.MessageEffectiveness = 4;
    // One day short of a warning, so an update that ran without a game would change the count.
    o.DaysWithoutLeader = 6;
    o.DailyUpdate();
    EXPECT_EQ(o.DaysWithoutLeader, 6);
    EXPECT_EQ(o.MessageEffectiveness, 4);
    EXPECT_TRUE(poster.posts.empty());
}

// ---------------------------------------------------------------------------
// File form

TEST(PoliticalOrg, FileFormCurrentVersion)
{
    PoliticalOrg o;
    FillFromValues(o);
    o.usingBuiGui = true;  // not written at version 8
    const std::vector<uint8_t> body = bytes::StoreBody(o);
    // Checks the writer against the hand-built image; the round trip below could not reveal an
    // error that reader and writer share.
    EXPECT_EQ(body, OrgImage(8).Get());

    PoliticalOrg back;
    ASSERT_TRUE(bytes::LoadBody(back, body));
    EXPECT_EQ(bytes::StoreBody(back), body);
    EXPECT_EQ(back.Name, "Movement");
    EXPECT_EQ(back.DaysWithoutLeader, 12);
    EXPECT_EQ(back.numViolentTactics, 117);
    // Entry 1 of the second list is 10 - 1 = 9, while the first list holds 1 there, so mixed-up
    // lists would show.
    EXPECT_EQ(back.PolicyPreferences2[1], 9);
    EXPECT_TRUE(back.KeyPolicies2[7]);
    EXPECT_EQ(back.ImageFilenameGraffiti, "graffiti.tga");
    // It was true in the stored object, but version 8 has no place for it, so the loaded one keeps
    // its default.
    EXPECT_FALSE(back.usingBuiGui);
    EXPECT_TRUE(back.edited);
}

TEST(PoliticalOrg, OlderVersionsKeepDefaults)
{
    for (int16_t version = 1; version <= 8; ++version) {
        SCOPED_TRACE(version);
        PoliticalOrg o;
        // A successful load at each version shows that the reader skips the absent fields and
        // stays aligned to the end.
        ASSERT_TRUE(bytes::LoadBody(o, OrgImage(version)));
        EXPECT_EQ(o.Name, "Movement");
        EXPECT_TRUE(o.IsPlayerControlled);
        EXPECT_EQ(o.Cohesion, 101);
        EXPECT_EQ(o.numViolentTactics, 117);
        // 12 % 11 is 1, and policy 35 is a multiple of 5, so both values come from the file and
        // not from the defaults.
        EXPECT_EQ(o.PolicyPreferences[12], 1);
        EXPECT_TRUE(o.KeyPolicies[35]);
        EXPECT_EQ(o.ImageFilenameTiny, "tiny.tga");
        EXPECT_EQ(o.DaysWithoutLeader, ZQInVersion(version, PoliticalOrg::kVersionDaysWithoutLeader) ? 12 : 0);
        // Without second lists in the file the defaults must remain: 37 preferences of 5 and no
        // key policies.
        if (!ZQInVersion(version, PoliticalOrg::kVersionSecondPolicies)) {
            EXPECT_EQ(o.PolicyPreferences2, std::vector<int32_t>(37, 5));
            EXPECT_EQ(o.KeyPolicies2, std::vector<uint8_t>(37, 0));
        } else {
            EXPECT_EQ(o.PolicyPreferences2[0], 10);
            // 10 - 12 % 11 gives 9; among the second key policies 14 is a multiple of 7 and 15 is
            // not.
            EXPECT_EQ(o.PolicyPreferences2[12], 9);
            EXPECT_TRUE(o.KeyPolicies2[14]);
            EXPECT_FALSE(o.KeyPolicies2[15]);
        }
        EXPECT_EQ(o.ImageFilenameGraffiti, ZQInVersion(version, PoliticalOrg::kVersionGraffiti) ? "graffiti.tga" : "");
        // Runs the other way round from the neighbouring checks: true in the old versions that
        // carry the flag, false in the later ones.
        EXPECT_EQ(o.usingBuiGui, ZQInVersion(version, 0, PoliticalOrg::kLastVersionBuiGui));
        EXPECT_EQ(o.CollapseThreshold, ZQInVersion(version, PoliticalOrg::kVersionCollapseThreshold) ? 40 : 0);
        EXPECT_EQ(o.edited, ZQInVersion(version, PoliticalOrg::kVersionEdited));
        EXPECT_EQ(o.PolicyPreferences.size(), 37u);
        EXPECT_EQ(o.KeyPolicies2.size(), 37u);
    }
}

TEST(PoliticalOrg, PolicyListsAreFittedAfterRead)
{
    // A version-8 body whose four policy lists hold 3, 40, 0 and 38 entries.
    bytes::Image img;
    img.Version(8).Str("Short").Str("").Str("").Str("").NullRecord().NullRecord().Bool(false).Bool(false);
    // No member groups and no days without a leader.
    img.I32(0).I32(0);
    for (int i = 0; i < 17; ++i)
        img.I32(0);
    // The count 3 and then its entries 9, 8 and 7; the three lists after it are longer than 37 or
    // empty.
    img.I32(3).I32(9).I32(8).I32(7);
    img.I32(40);
    for (int i = 0; i < 40; ++i)
        img.I32(1);
    img.I32(0);
    img.I32(38);
    for (int i = 0; i < 38; ++i)
        img.Bool(true);
    // The rest of the body: no scenario, five empty picture names, a collapse threshold of 0, the
    // edited flag and no game.
    img.NullRecord().Str("").Str("").Str("").Str("").Str("").I32(0).Bool(false).NullRecord();

    PoliticalOrg o;
    o.KeyPolicies.assign(37, 1);  // replaced, not kept
    ASSERT_TRUE(bytes::LoadBody(o, img));
    // What the short list must become: its three entries kept in front and the remaining 34 filled
    // with 5.
    std::vector<int32_t> first(37, 5);
    first[0] = 9;
    first[1] = 8;
    first[2] = 7;
    EXPECT_EQ(o.PolicyPreferences, first);
    // The 40 entries are cut to 37, as are the 38 of the last list, while the empty key list is
    // filled with zeros.
    EXPECT_EQ(o.PolicyPreferences2, std::vector<int32_t>(37, 1));
    EXPECT_EQ(o.KeyPolicies, std::vector<uint8_t>(37, 0));
    EXPECT_EQ(o.KeyPolicies2, std::vector<uint8_t>(37, 1));
    // A filled-up entry, which shows that the accessor's whole range is backed by data after a
    // short read.
    EXPECT_EQ(o.GetPolicyPreference(36), 5);
}

TEST(PoliticalOrg, DamagedBodiesFailCleanly)
{
    const std::vector<uint8_t> good = OrgImage(8);
    // Offset of the member-group count: version, four strings, two null
    // records, two bools.
    const size_t groupCount = 2 + (4 + 8) + (4 + 3) + (4 + 3) + (4 + 12) + 5 + 5 + 2;
    // Offset of the first policy count: after the member count, days
    // without leader and the 17 ints.
    const size_t policyCount = groupCount + 4 + 4 + 17 * 4;

    // The offsets come to 56 and 132: a string takes a 4-byte length plus its characters, a null
    // record 5 bytes and a bool one. A change to OrgImage or to its default strings means working
    // them out again.
    struct Case {
        const char* what;
        size_t offset;
        int32_t count;
    };
    const Case cases[] = {
        {"huge member count", groupCount, 1 << 30},
        {"negative member count", groupCount, -1},
        {"huge policy count", policyCount, 0x7FFFFFFF},
        {"negative policy count", policyCount, INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bad = good;
        // Overwrites the four count bytes and nothing else, so the failure can be traced to the
        // count.
        std::memcpy(&bad[c.offset], &c.count, 4);
        PoliticalOrg o;
        EXPECT_FALSE(bytes::LoadBody(o, bad));
        // A failed read must still leave the policy lists at 37 entries, the length that code
        // indexing up to 36 relies on.
        EXPECT_EQ(o.PolicyPreferences.size(), 37u);
        EXPECT_EQ(o.KeyPolicies.size(), 37u);
    }
    // Every cut of the body fails.
    for (size_t cut = 0; cut < good.size(); cut += 7) {
        PoliticalOrg o;
        // The lengths tried are 0, 7, 14 and so on, all shorter than the body, starting with an
        // empty one.
        EXPECT_FALSE(bytes::LoadBody(o, std::vector<uint8_t>(good.begin(), good.begin() + cut))) << cut;
    }
}

TEST(PoliticalOrg, ReferencesRoundTrip)
{
    // All the records are locals, so the alliance must not delete its leader or its groups when it
    // goes.
    PoliticalOrg o;
    Character leader;
    leader.Name = "Anna Leader";
    Character killed;
    killed.Name = "Boris Gone";
    Group g1;
    g1.Name = "Students";
    Group g2;
    g2.Name = "Workers";
    o.Leader = &leader;
    o.MostRecentlyKilled = &killed;
    o.MemberGroups = {&g1, &g2, &g1};
    // Closes a cycle: the alliance refers to its leader and the leader back to the alliance.
    leader.Allegiance = &o;

    const std::vector<uint8_t> image = bytes::Store([&](ZQArchive& ar) {
        // Stored through a pointer, not as a bare body, so that the alliance gets a record of its
        // own and the leader's Allegiance can refer back to it. SerializePointer takes the address
        // of a pointer, hence the local.
        PoliticalOrg* p = &o;
        SerializePointer(ar, &p, "org");
    });
    bytes::Loader l(image);
    PoliticalOrg* back = nullptr;
    SerializePointer(l.ar, &back, "org");
    // Each loaded object once. The graph has a cycle and a repeated group, so deleting by
    // following its pointers could free something twice.
    const std::set<ZQSerializeBase*> created = l.Created();
    ASSERT_TRUE(l.ar.IsOk());
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->Leader, nullptr);
    EXPECT_EQ(back->Leader->Name, "Anna Leader");
    // The reference back must lead to the alliance being loaded, not to a second copy.
    EXPECT_EQ(back->Leader->Allegiance, back);
    ASSERT_NE(back->MostRecentlyKilled, nullptr);
    EXPECT_EQ(back->MostRecentlyKilled->Name, "Boris Gone");
    ASSERT_EQ(back->MemberGroups.size(), 3u);
    EXPECT_EQ(back->MemberGroups[0]->Name, "Students");
    EXPECT_EQ(back->MemberGroups[1]->Name, "Workers");
    EXPECT_EQ(back->MemberGroups[2], back->MemberGroups[0]);
    EXPECT_EQ(back->my_GameData, nullptr);
    for (ZQSerializeBase* obj : created)
        delete obj;
}

TEST(PoliticalOrg, NullMemberRecordsAreDropped)
{
    // Member list of three records: null, null, null.
    bytes::Image img;
    img.Version(8).Str("X").Str("").Str("").Str("").NullRecord().NullRecord().Bool(false).Bool(false);
    // All three records are read in full, and the image ends right after them.
    img.I32(3).NullRecord().NullRecord().NullRecord();
    PoliticalOrg o;
    bytes::Loader l(img);
    o.Serialize(l.ar);  // the rest is missing: fails, but the list is sound
    EXPECT_FALSE(l.ar.IsOk());
    EXPECT_TRUE(o.MemberGroups.empty());
}

// ---------------------------------------------------------------------------
// Pictures

TEST(PoliticalOrg, PicturesAreLoadedInTheGameOnly)
{
    const std::vector<uint8_t> body = OrgImage(8);
    {
        fakes::TextureCache textures;
        {
            // Declared in an inner block so that it is destroyed while the texture cache still
            // exists to log the releases.
            PoliticalOrg o;
            ASSERT_TRUE(bytes::LoadBody(o, body));
            // One request per picture name, in the order of the saved names.
            EXPECT_EQ(textures.Acquired(), (std::vector<std::string>{"big.tga", "medium.tga", "small.tga", "tiny.tga",
                                                                   "graffiti.tga"}));
            EXPECT_EQ(o.ImageTexture, textures.Handle("big.tga"));
            EXPECT_EQ(o.ImageTextureGraffiti, textures.Handle("graffiti.tga"));

            // A second read gives back what the first one took, under the
            // names it took them by.
            o.ImageFilename = "changed.tga";
            ASSERT_TRUE(bytes::LoadBody(o, body));
            // The releases list big.tga and not changed.tga, so the alliance must remember the
            // names it acquired apart from its editable filename members.
            EXPECT_EQ(textures.Released(), (std::vector<std::string>{"big.tga", "medium.tga", "small.tga", "tiny.tga",
                                                                   "graffiti.tga"}));
            // Five pictures from each of the two reads.
            EXPECT_EQ(textures.Acquired().size(), 10u);
            // Empties the log so that the next check sees the destructor's releases alone.
            textures.log.clear();
        }
        // The destructor gives back what it holds.
        EXPECT_EQ(textures.Released(), (std::vector<std::string>{"big.tga", "medium.tga", "small.tga", "tiny.tga",
                                                               "graffiti.tga"}));

        // Version 3 has no graffiti picture: an empty name asks for nothing.
        textures.log.clear();
        {
            PoliticalOrg old;
            ASSERT_TRUE(bytes::LoadBody(old, OrgImage(3)));
            EXPECT_EQ(textures.Acquired(),
                      (std::vector<std::string>{"big.tga", "medium.tga", "small.tga", "tiny.tga"}));
            EXPECT_EQ(old.ImageTextureGraffiti, nullptr);
        }
        // Four taken and four given back: the absent graffiti picture must not cause a release
        // either.
        EXPECT_EQ(textures.Released().size(), 4u);

        // Storing loads nothing.
        textures.log.clear();
        PoliticalOrg stored;
        FillFromValues(stored);
        // The object has all its picture names set, so a store that loaded pictures would leave
        // requests in the log.
        bytes::StoreBody(stored);
        EXPECT_TRUE(textures.Acquired().empty());
    }
    {
        // The editor keeps the names only.
        fakes::TextureCache textures;
        {
            // In force from before the load until after the alliance is destroyed, because locals
            // go in reverse order of declaration.
            fakes::EditorFlavour editor;
            PoliticalOrg o;
            ASSERT_TRUE(bytes::LoadBody(o, body));
            EXPECT_EQ(o.ImageFilename, "big.tga");
            EXPECT_EQ(o.ImageTexture, nullptr);
        }
        EXPECT_TRUE(textures.Acquired().empty());
        // Checked after the alliance is gone, so its destructor too must release nothing that it
        // did not acquire.
        EXPECT_TRUE(textures.Released().empty());
    }
}
