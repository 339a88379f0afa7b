// Recruits, group leaders, allegiance changes and media ripples, and the
// queries that need character and group behaviour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/TestPaths.h"
#include "Building.h"
#include "CharacterWorld.h"
#include "InteractiveMapFeature.h"
#include "NationalMapFeature.h"
#include "Neighborhood.h"
#include "platform/crt/CrtRand.h"
#include "platform/win32/Path.h"

namespace {

using charworld::TestTactic;
using charworld::World;

// Counts the tactics alive, so that dropping one can be seen to free it.
class CountedTactic : public TestTactic {
public:
    // Counts from construction on, whoever ends up owning the tactic: a character's queue, its
    // current tactic or a test.
    explicit CountedTactic(std::string name = "Counted") : TestTactic(std::move(name)) { ++alive; }
    // Reached through a plain Tactic pointer as well, so a tactic the game deletes from a queue
    // lowers the count.
    ~CountedTactic() override { --alive; }
    static int alive;
};
// Shared by all tests of the program. Most compare it with a value read just before;
// TacticsAgainstACharacterEndByTheirFlags expects exactly 0, so tactics left over from an earlier
// test would upset it.
int CountedTactic::alive = 0;

// Adds to the world a small table of names and a folder of test portraits, so that the name and
// face a recruit gets can be foretold from scripted draws.
class Recruits : public World {
protected:
    void SetUp() override
    {
        World::SetUp();
        // Saved before the root is replaced and before the assertion below can leave SetUp early,
        // so that TearDown has the right folder to restore.
        oldRoot = GameData::GetDataRoot();
        const std::filesystem::path data = std::filesystem::path(VLTR_TEST_DATA) / "model" / "recruits";
        GameData::SetDataRoot(data);
        ASSERT_TRUE(game->NamesTable.LoadFile((data / "Names.csv").string().c_str()));
        // Rows before the first empty cell, the header included.
        game->numFemaleNames = 4;
        // The header counts as a row, so 4, 2 and 4 leave three female names, one male name and
        // three surnames. Women therefore have 3 x 3 = 9 different full names, the number
        // NamesStayUnique relies on.
        game->numMaleNames = 2;
        game->numSurnames = 4;
        std::fill(game->PolicyIncluded.begin(), game->PolicyIncluded.end(), 0);
    }
    // The data root belongs to the GameData class and not to one game, so without this the test
    // folder would stay in force for the tests that follow.
    void TearDown() override { GameData::SetDataRoot(oldRoot); }

    // The usual source of recruits: a leaderless group of the movement whose ratings are the
    // middle of the ranges its recruits are drawn from. Each call adds another group of the same
    // name, so a test that needs two apart renames the later one.
    Group* Workers()
    {
        Group* g = AddGroup("Workers");
        g->Allegiance = movement;
        g->CulturalLabelIndices = {1, 3};  // female, 35-64
        g->Category = 7;
        g->EconWellBeing = 6;
        g->GenPopInfluence = 4;
        g->ViolenceUnwillingness = 3;
        g->ViolenceTolerance = 6;
        g->Fear = 3;
        g->Enthusiasm = 8;
        g->KeyPolicies[2] = 1;
        World::AddSet(g->SupportSets, "Movement", 6, 4, 2);
        return g;
    }

    // Takes the recruit out of the group again, so that it takes more.
    static void Detach(Character* c)
    {
        // The group's pointer has to go as well as the character's, or the group would still count
        // as led. The character itself stays in the game, and so its name stays taken.
        if (c->LeaderOf)
            c->LeaderOf->Leader = nullptr;
        c->LeaderOf = nullptr;
        c->MemberOf = nullptr;
    }

    // Deletes the newest character (a recruit counted and no longer needed).
    void Forget(Character* c)
    {
        // Links are cut first, so that no group is left with a deleted leader. Just the last entry
        // of the list can be removed, hence the check; if it fails, this helper returns and the
        // character stays alive.
        Detach(c);
        ASSERT_EQ(game->Characters.back(), c);
        game->Characters.pop_back();
        delete c;
    }

    std::filesystem::path oldRoot;
};

}  // namespace

// ---------------------------------------------------------------------------
// Recruits

TEST_F(Recruits, ARecruitOfAGroupDrawFromTheGroup)
{
    Group* g = Workers();
    // The bank comes first in the list but has no groups in it. The recruit is expected at the
    // mill, where its group is present, and no draw is spent on choosing the place.
    auto* bank = new Building();
    bank->Name = "Bank";
    game->Buildings.push_back(bank);
    auto* mill = new Building();
    mill->Name = "Mill";
    // A local object standing for the mill's place on the map; the recruit's CurrentLocation is
    // expected to be this very object.
    InteractiveMapFeature millSite;
    mill->nationalMapIMF = &millSite;
    mill->PresentGroups = {g};
    game->Buildings.push_back(mill);

    // One entry for each random number, in the order SpawnCharacter asks for them; a draw added or
    // moved there shifts the meaning of all that follow. For values taken from the group the draw
    // less 2 is added, so 4 means +2, 2 means no change and 0 means -2. Sex and age are drawn even
    // where a label settles them.
    std::vector<int> d = {
        0,  // sex: male by the draw, but the group's label says female
        2,  // age: old by the draw, the label says 35-64
        1,  // first name, row 2: "Bea"
        2,  // surname, row 3: "Okafor"
        4,  // ideology 4 + 2
        0,  // legitimacy 6 - 2
        2,  // money 2
        1,  // Idealogue
    };
    d.push_back(4);  // policy 0: 5 + 2
    d.push_back(0);  // policy 1: 5 - 2
    // Starts at 2 because the first two policies have their own draws above. A draw of 2 leaves
    // the group's preference of 5 as it is.
    for (int i = 2; i < model::kNumPolicies; ++i)
        d.push_back(2);
    d.insert(d.end(), {
                          0,   // economic rating 6 - 2
                          7,   // ambition
                          10,  // will
                          2,   // violence unwillingness 3
                          4,   // violence tolerance 8
                          0,   // fear 1
                          4,   // enthusiasm 10, then traded down to 5 against fear 6
                          2,   // influence 4
                          3,   // international opinion
                          9,   // domestic opinion
                          10,  // skill 10: construction, for a labour recruit
                          1,   // the second free portrait
                      });
    crt::ScriptedRand draws(d);
    Character* c = game->SpawnCharacter(g, true);
    ASSERT_NE(c, nullptr);
    // Fewer or more numbers used than scripted would mean that the values below came from other
    // draws than the list says.
    EXPECT_EQ(draws.Used(), d.size());

    EXPECT_FALSE(c->Sex);
    EXPECT_EQ(c->Age, 1);
    // The group's labels 1 and 3 come first, then the recruit's own: 3 for its age band and 1 for
    // its sex. Repeats are kept.
    EXPECT_EQ(c->CulturalLabelIndices, (std::vector<int32_t>{1, 3, 3, 1}));
    EXPECT_EQ(c->Name, "Bea Okafor");
    EXPECT_EQ(c->Category, 7);
    ASSERT_EQ(c->SupportSets.size(), 1u);
    ASSERT_EQ(c->StartingSupportSets.size(), 1u);
    for (const SupportSet* s : {c->SupportSets[0], c->StartingSupportSets[0]}) {
        EXPECT_EQ(s->Alliance, "Movement");
        EXPECT_EQ(s->Ideology, 6.0f);
        EXPECT_EQ(s->TargetIdeology, 6);
        EXPECT_EQ(s->Legitimacy, 4.0f);
        EXPECT_EQ(s->Money, 2.0f);
    }
    // Equal in value but separate objects, so that later changes of support leave the starting
    // values untouched. WithoutCandidatesARecruitOrAnyFreeMemberLeads reads the drawn value from
    // the starting set for that reason.
    EXPECT_NE(c->SupportSets[0], c->StartingSupportSets[0]);
    EXPECT_EQ(c->LeadershipStyleIndex, 1);
    EXPECT_EQ(c->LeadershipStyle, "Idealogue");
    EXPECT_EQ(c->PolicyPreferences[0], 7);
    EXPECT_EQ(c->PolicyPreferences[1], 3);
    EXPECT_EQ(c->PolicyPreferences[36], 5);
    // Key policies are copied from the group without a draw: 2 is key for the workers, 3 is not.
    EXPECT_EQ(c->KeyPolicies[2], 1);
    EXPECT_EQ(c->KeyPolicies[3], 0);
    EXPECT_EQ(c->EconRating, 4);
    EXPECT_EQ(c->StartingEconRating, 4);
    EXPECT_EQ(c->PoliticalAmbition, 7);
    EXPECT_EQ(c->Will, 10);
    EXPECT_EQ(c->ViolenceUnwillingness, 3);
    EXPECT_EQ(c->ViolenceTolerance, 8);
    // Hope is traded for fear point by point until it is the smaller: 10 and 1 become 5 and 6,
    // with the sum of 11 kept. The starting values are taken after the trade.
    EXPECT_EQ(c->Enthusiasm, 5);
    EXPECT_EQ(c->Fear, 6);
    EXPECT_EQ(c->StartingEnthusiasm, 5);
    EXPECT_EQ(c->StartingFear, 6);
    EXPECT_EQ(c->GenPopInfluence, 4);
    EXPECT_EQ(c->InternOpinionSensitivity, 3);
    EXPECT_EQ(c->DomesticOpinionSensitivity, 9);
    EXPECT_EQ(c->Skills, (std::vector<std::string>{"Construction"}));
    EXPECT_EQ(c->FaceFilename, ".//gui//images//UI_CHP_LABOR_F_M-A_07.tga");
    EXPECT_EQ(c->Allegiance, movement);
    EXPECT_EQ(c->MemberOf, g);
    EXPECT_EQ(c->LeaderOf, g);
    EXPECT_EQ(g->Leader, c);
    EXPECT_EQ(c->my_GameData, game.get());
    EXPECT_EQ(game->Characters.back(), c);
    EXPECT_EQ(poster.Tags(), (std::vector<std::string>{"CHR SPAWN"}));
    EXPECT_EQ(poster.Targets().back(), c);
    EXPECT_EQ(c->LocationName, "Mill");
    EXPECT_EQ(c->CurrentLocation, &millSite);

    // The second recruit finds the group led, and the portrait taken.
    d.back() = 0;
    // The same numbers again, save that the last one now picks the first portrait still free.
    crt::ScriptedRand again(d);
    Character* second = game->SpawnCharacter(g, true);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->LeaderOf, nullptr);
    EXPECT_EQ(g->Leader, c);
    // The same name draws would give "Bea Okafor" a second time, so a different name shows that
    // taken names are turned down.
    EXPECT_NE(second->Name, "Bea Okafor");
    EXPECT_EQ(second->FaceFilename, ".//gui//images//UI_CHP_LABOR_F_M-A_02.tga");
}

TEST_F(Recruits, AFreeStandingRecruitDrawsMiddlingValues)
{
    // Neither building has any group in it, and this recruit belongs to none, so the place is left
    // to the last draw: 1 picks the second building.
    auto* kiosk = new Building();
    kiosk->Name = "Kiosk";
    game->Buildings.push_back(kiosk);
    auto* post = new Building();
    post->Name = "Post Office";
    game->Buildings.push_back(post);

    // Without a group no labels override the draws, so sex and age are what the first two numbers
    // say. Support and policies start from a fixed 3 and not from a group's values.
    std::vector<int> d = {
        0,  // male
        2,  // old
        0,  // "Bert" (the only male name)
        0,  // "Smith"
        0,  // category 3: no bureaucracy portrait, so the wider search
    };
    // Three values, ideology, legitimacy and money, for each of the two alliances, hence six
    // draws.
    for (int i = 0; i < 6; ++i)
        d.push_back(4);  // both alliances' support: 3 + 4
    d.push_back(3);      // Kleptocrat
    for (int i = 0; i < model::kNumPolicies; ++i)
        d.push_back(1);  // 3 + 1
    // The skill draw is not repeated when the skill does not suit the category: the recruit goes
    // without, and the next number already belongs to the portrait.
    d.insert(d.end(), {
                          4,   // economic rating 1 + 4
                          0,   // ambition
                          0,   // will
                          0,   // violence unwillingness 1
                          0,   // violence tolerance 1
                          4,   // fear 5
                          4,   // enthusiasm 5: traded to 4 against 6
                          0,   // influence 1
                          0, 0,
                          17,  // "Weapons" is not for a bureaucrat: no skill
                          1,   // the second free portrait: NGO after MEDIA
                          1,   // a random building: the post office
                      });
    crt::ScriptedRand draws(d);
    Character* c = game->SpawnCharacter(nullptr, false);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(draws.Used(), d.size());
    EXPECT_TRUE(c->Sex);
    EXPECT_EQ(c->Age, 2);
    // With no group to copy from, only the recruit's own labels are left: 4 for the oldest band
    // and 0 for a man.
    EXPECT_EQ(c->CulturalLabelIndices, (std::vector<int32_t>{4, 0}));
    EXPECT_EQ(c->Name, "Bert Smith");
    EXPECT_EQ(c->Category, 3);
    ASSERT_EQ(c->SupportSets.size(), 2u);
    EXPECT_EQ(c->SupportSets[1]->Alliance, "Movement");
    EXPECT_EQ(c->SupportSets[1]->TargetLegitimacy, 7);
    EXPECT_EQ(c->LeadershipStyle, "Kleptocrat");
    EXPECT_EQ(c->PolicyPreferences[20], 4);
    EXPECT_EQ(c->EconRating, 5);
    // Equal values are not enough: 5 and 5 are traded once more to 4 and 6, so that fear is truly
    // the greater.
    EXPECT_EQ(c->Enthusiasm, 4);
    EXPECT_EQ(c->Fear, 6);
    EXPECT_TRUE(c->Skills.empty());
    EXPECT_EQ(c->FaceFilename, ".//gui//images//UI_CHP_NGO_M_OLD_04.tga");
    EXPECT_EQ(c->Allegiance, nullptr);
    EXPECT_EQ(c->MemberOf, nullptr);
    EXPECT_EQ(c->LocationName, "Post Office");
}

// With the game's own pictures, every face a recruit is given is one the
// game ships: the few free portraits go first, then the defaults.
TEST_F(Recruits, EveryPortraitARecruitWearsIsShipped)
{
    const std::filesystem::path shipped = std::filesystem::path(VLTR_SOURCE_DIR) / "data";
    // Replaces the test folder set by the fixture, so the portrait search runs over the game's
    // real pictures, and the resolver below looks in the same folder.
    GameData::SetDataRoot(shipped);
    const platform::PathResolver resolver(shipped);
    // A fixed seed keeps the run the same each time, so a failure can be repeated.
    crt::srand(162);
    std::set<std::string> faces;
    for (int i = 0; i < 40; ++i) {
        Character* c = game->SpawnCharacter(nullptr, false);
        ASSERT_NE(c, nullptr);
        // Names the picture in the failure message, since the recruit's number in the loop would
        // say little.
        SCOPED_TRACE(c->FaceFilename);
        const auto file = resolver.Resolve(c->FaceFilename);
        ASSERT_TRUE(file.has_value());
        EXPECT_TRUE(std::filesystem::is_regular_file(*file));
        faces.insert(c->FaceFilename);
    }
    // Both sexes drawn, each past its free portraits.
    EXPECT_GE(faces.size(), 2u);
}

TEST_F(Recruits, RegimeRecruitsAreOlderAndEveryRecruitFearsMoreThanItHopes)
{
    Group* police = AddGroup("Police");
    police->Allegiance = regime;
    // Enthusiasm 10 against fear 0 needs the longest trade, so it tests best that recruits still
    // end with more fear than hope.
    police->Enthusiasm = 10;  // the most hopeful group there is
    police->Fear = 0;
    Group* students = AddGroup("Students");
    students->Allegiance = movement;
    students->Enthusiasm = 10;
    students->Fear = 10;

    // No portraits on disk: the age draws alone, and quickly.
    GameData::SetDataRoot(oldRoot / "no-such-folder");
    crt::srand(20240601);
    // Large enough for the shares to settle. For a share of 40 in 100 the standard deviation is
    // about 27 recruits, so the margin of 100 is more than three times that.
    const int n = 3000;
    for (Group* g : {police, students}) {
        int bands[3] = {0, 0, 0};
        for (int i = 0; i < n; ++i) {
            Character* c = game->SpawnCharacter(g, false);
            ASSERT_NE(c, nullptr);
            ASSERT_GE(c->Age, 0);
            ASSERT_LE(c->Age, 2);
            ++bands[c->Age];
            ASSERT_LT(c->Enthusiasm, c->Fear);
            ASSERT_EQ(c->StartingEnthusiasm, c->Enthusiasm);
            // Without this the group would have four members after four rounds, and the fifth call
            // would return null.
            Forget(c);
        }
        SCOPED_TRACE(g->Name);
        if (g == police) {
            EXPECT_NEAR(bands[0], n * 20 / 100, 100);
            EXPECT_NEAR(bands[1], n * 40 / 100, 100);
            EXPECT_NEAR(bands[2], n * 40 / 100, 100);
        } else {
            // The bands add up to n, so checking two of them settles the third at about 25 in 100.
            EXPECT_NEAR(bands[0], n * 50 / 100, 100);
            EXPECT_NEAR(bands[1], n * 25 / 100, 100);
        }
    }
    // Without a group as well.
    for (int i = 0; i < 500; ++i) {
        Character* c = game->SpawnCharacter(nullptr, false);
        ASSERT_LT(c->Enthusiasm, c->Fear);
        Forget(c);
    }
}

TEST_F(Recruits, NamesStayUnique)
{
    Group* g = Workers();  // recruits are women
    crt::srand(7);
    std::set<std::string> names;
    for (int i = 0; i < 12; ++i) {
        Character* c = game->SpawnCharacter(g, false);
        ASSERT_NE(c, nullptr);
        // The second part of what insert returns is false when the name was already there, which
        // makes this the check for duplicates.
        EXPECT_TRUE(names.insert(c->Name).second) << c->Name;
        // Detached and not deleted: the group keeps room for the next recruit, while the earlier
        // ones stay in the game and keep their names taken.
        Detach(c);
    }
    // Nine pairs in the table; the rest are numbered.
    int numbered = 0;
    for (const std::string& name : names)
        numbered += std::isdigit(static_cast<unsigned char>(name.back())) ? 1 : 0;
    // Twelve recruits less the nine pairs leave three, and these are told apart by a number at the
    // end of the name.
    EXPECT_EQ(numbered, 3);
    EXPECT_EQ(names.count("Anna Smith"), 1u);
}

TEST_F(Recruits, TooFewNamesGiveAFallbackName)
{
    // Counts of 1, 0 and -3 all leave no usable row once the header is taken off, so no name can
    // be drawn from any of the three columns.
    game->numFemaleNames = 1;  // the header only
    game->numMaleNames = 0;
    game->numSurnames = -3;  // a damaged count
    crt::ScriptedRand draws({0});
    Character* a = game->SpawnCharacter(nullptr, false);
    Character* b = game->SpawnCharacter(nullptr, false);
    Character* c = game->SpawnCharacter(nullptr, false);
    EXPECT_EQ(a->Name, "Unnamed Recruit");
    // Fallback names are kept unique as well: the first has no number and the next ones count from
    // 2.
    EXPECT_EQ(b->Name, "Unnamed Recruit 2");
    EXPECT_EQ(c->Name, "Unnamed Recruit 3");
}

TEST_F(Recruits, AnEmptyNameCellIsLoggedAndTheRecruitStillMade)
{
    game->numMaleNames = 4;  // a stale count: row 2 of "Male" is empty
    Group* g = Workers();
    g->CulturalLabelIndices = {0};  // men
    // Sex, age, the movement's age weights, the first name (row 2), the surname.
    crt::ScriptedRand draws({0, 0, 0, 1, 0});
    Character* c = game->SpawnCharacter(g, true);
    ASSERT_NE(c, nullptr);
    // The empty first name is joined to the surname as it is, which leaves the blank in front.
    EXPECT_EQ(c->Name, " Smith");
    EXPECT_NE(std::find(game->LogLines.begin(), game->LogLines.end(), "Name failed on male number: 2"),
              game->LogLines.end());
}

TEST_F(Recruits, AGroupOfFourLivingMembersTakesNoRecruit)
{
    Group* g = Workers();
    std::vector<Character*> members;
    for (const char* name : {"A", "B", "C"}) {
        Character* c = AddCharacter(name, movement);
        c->MemberOf = g;
        members.push_back(c);
    }
    Character* lead = AddCharacter("L", movement);
    // The leader is tied to the group through LeaderOf alone, without MemberOf, and still makes
    // the fourth member.
    lead->LeaderOf = g;  // the leader counts as well
    g->Leader = lead;
    crt::ScriptedRand draws({2});
    EXPECT_EQ(game->SpawnCharacter(g, true), nullptr);
    // The group's size is checked before anything is drawn or announced, so a refusal leaves the
    // random sequence and the messages as they were.
    EXPECT_EQ(draws.Used(), 0u);
    EXPECT_TRUE(poster.Tags().empty());

    // The dead count only while they are their alliance's latest loss.
    members[0]->Status = model::kStatusDead;
    // One of the four is dead but still the movement's latest loss, so the place is not yet free.
    // Clearing the pointer below frees it, and the same call succeeds.
    movement->MostRecentlyKilled = members[0];
    EXPECT_EQ(game->SpawnCharacter(g, true), nullptr);
    movement->MostRecentlyKilled = nullptr;
    EXPECT_NE(game->SpawnCharacter(g, true), nullptr);
}

// ---------------------------------------------------------------------------
// Group leaders

TEST_F(Recruits, TheNextLeaderByProfileThenInfluenceWillAndAmbition)
{
    // The fields stand in the order in which they are compared. A later one is looked at when no
    // member reaches the old leader's value in those before it.
    struct Member {
        int32_t profile, influence, will, ambition;
    };
    struct Case {
        const char* what;
        Member old;
        std::vector<Member> members;
        int chosen;  // index; -1 a recruit
    };
    // Take the third case: profiles 3 and 4 both miss 5, so influence is compared and the first
    // member's 6 wins, although the second has the better profile, will and ambition. In the last
    // case the best values are 4, 4, 4 and 1, all short of 5, so a recruit has to be found.
    const Case cases[] = {
        {"profile decides", {5, 5, 5, 5}, {{4, 9, 9, 9}, {6, 0, 0, 0}}, 1},
        {"equal to the old leader's counts; the last of equals wins", {5, 5, 5, 5}, {{5, 0, 0, 0}, {5, 0, 0, 0}}, 1},
        {"below on profile: influence decides", {5, 5, 5, 5}, {{3, 6, 0, 0}, {4, 2, 9, 9}}, 0},
        {"then will", {5, 5, 5, 5}, {{3, 4, 2, 9}, {4, 2, 7, 0}}, 1},
        {"then ambition", {5, 5, 5, 5}, {{3, 4, 2, 9}, {4, 2, 4, 0}}, 0},
        {"nobody measures up: a recruit", {5, 5, 5, 5}, {{3, 4, 2, 1}, {4, 2, 4, 0}}, -1},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        Group* g = Workers();
        Character* old = AddCharacter("Old", movement);
        // The old leader is still a member of the group and would meet every one of its own
        // values. Passing it to AssignGroupLeader sets the measure and keeps it from being chosen
        // again.
        old->MemberOf = g;
        old->PublicProfile = tc.old.profile;
        old->GenPopInfluence = tc.old.influence;
        old->Will = tc.old.will;
        old->PoliticalAmbition = tc.old.ambition;
        std::vector<Character*> ms;
        for (const Member& m : tc.members) {
            std::string name = "M";
            name += std::to_string(ms.size());
            Character* c = AddCharacter(name, movement);
            c->MemberOf = g;
            c->PublicProfile = m.profile;
            c->GenPopInfluence = m.influence;
            c->Will = m.will;
            c->PoliticalAmbition = m.ambition;
            ms.push_back(c);
        }
        crt::ScriptedRand draws({2});
        // The number of characters tells the two outcomes apart: it stays the same when a member
        // is chosen and grows by one for a recruit.
        const size_t before = game->Characters.size();
        game->AssignGroupLeader(g, old, false);
        ASSERT_NE(g->Leader, nullptr);
        if (tc.chosen >= 0) {
            EXPECT_EQ(g->Leader, ms[static_cast<size_t>(tc.chosen)]);
            EXPECT_EQ(game->Characters.size(), before);
        } else {
            EXPECT_EQ(game->Characters.size(), before + 1);
            EXPECT_EQ(g->Leader, game->Characters.back());
        }
        EXPECT_EQ(g->Leader->LeaderOf, g);
        // Leaders are kept apart from the next case.
        for (Character* c : game->Characters)
            c->MemberOf = nullptr;
        g->Leader->LeaderOf = nullptr;
    }
}

TEST_F(Recruits, LeaderCandidatesAreFreeAndOfTheGroupsSideWhenAsked)
{
    Group* g = Workers();
    Character* jailed = AddCharacter("Jailed", movement);
    jailed->MemberOf = g;
    jailed->PublicProfile = 9;
    jailed->Status = model::kStatusJail;
    Character* turncoat = AddCharacter("Turncoat", regime);
    turncoat->MemberOf = g;
    turncoat->PublicProfile = 8;
    Character* loyal = AddCharacter("Loyal", movement);
    loyal->MemberOf = g;
    loyal->PublicProfile = 1;
    World::AddSet(loyal->SupportSets, "Movement", 3);

    // The last argument limits the choice to the group's own side, which rules out Turncoat, and
    // Jailed is not free. With no old leader there is no value to reach, so Loyal's profile of 1
    // is enough.
    game->AssignGroupLeader(g, nullptr, true);
    EXPECT_EQ(g->Leader, loyal);
    // A leader chosen by the passes gets no support bonus.
    EXPECT_EQ(loyal->SupportSets[0]->TargetLegitimacy, 3);

    // Already led: nothing happens.
    game->AssignGroupLeader(g, nullptr, false);
    EXPECT_EQ(g->Leader, loyal);
    // A null group is accepted and nothing is done.
    game->AssignGroupLeader(nullptr, nullptr, false);

    // Both directions of the link have to be cleared, or the group would count as led and the next
    // call would do nothing.
    g->Leader = nullptr;
    loyal->LeaderOf = nullptr;
    // Without the limit to the group's side the profile of 8 beats Loyal's 1. Jailed, with 9, is
    // still passed over.
    game->AssignGroupLeader(g, nullptr, false);
    EXPECT_EQ(g->Leader, turncoat);
}

TEST_F(Recruits, WithoutCandidatesARecruitOrAnyFreeMemberLeads)
{
    Group* g = Workers();
    // Four living members of another side: no candidate, and no recruit.
    std::vector<Character*> others;
    for (const char* name : {"A", "B", "C", "D"}) {
        Character* c = AddCharacter(name, regime);
        c->MemberOf = g;
        World::AddSet(c->SupportSets, "Movement", 1);
        others.push_back(c);
    }
    // A jailed member is alive and still fills a place, so the group remains full and a recruit is
    // ruled out.
    others[0]->Status = model::kStatusJail;
    crt::ScriptedRand draws({2});
    game->AssignGroupLeader(g, others[1], true);
    // Not the excluded one, not the jailed one: the first free member, who
    // is drawn toward the group's side.
    EXPECT_EQ(g->Leader, others[2]);
    EXPECT_EQ(others[2]->LeaderOf, g);
    // The last resort gains 2 points of support for the group's side: 1 becomes 3. A leader found
    // by the comparison of profiles does not get this.
    EXPECT_EQ(others[2]->SupportSets[0]->TargetLegitimacy, 3);

    // A room for a recruit: it leads and gains the same support.
    Group* h = Workers();
    h->Name = "Clerks";
    const size_t before = game->Characters.size();
    game->AssignGroupLeader(h, nullptr, true);
    ASSERT_EQ(game->Characters.size(), before + 1);
    Character* recruit = game->Characters.back();
    EXPECT_EQ(h->Leader, recruit);
    ASSERT_FALSE(recruit->SupportSets.empty());
    // The starting set was copied before the bonus and so still shows the number that was drawn.
    // The workers' 6 gives 4 to 8, and the bonus of 2 is added to that with 10 as the ceiling.
    const int32_t drawn = recruit->StartingSupportSets[0]->TargetLegitimacy;
    EXPECT_EQ(recruit->SupportSets[0]->TargetLegitimacy, std::min(10, drawn + 2));

    // Nobody free at all: the group stays leaderless.
    Group* k = Workers();
    k->Name = "Ghosts";
    for (const char* name : {"E", "F", "G", "H"}) {
        Character* c = AddCharacter(name, movement);
        c->MemberOf = k;
        c->Status = model::kStatusJail;
    }
    // Four jailed members leave no room for a recruit and no one free to lead, so all the ways of
    // finding a leader fail.
    game->AssignGroupLeader(k, nullptr, false);
    EXPECT_EQ(k->Leader, nullptr);
}

// ---------------------------------------------------------------------------
// Allegiance

namespace {

// Adds characters with support for both sides, since the decision to join or leave compares the
// two.
class Allegiance : public Recruits {
protected:
    // Takes the legitimacy of the regime and of the movement, in that order, and then the two
    // ratings that decide whether the character dares to act on them.
    Character* Person(const std::string& name, PoliticalOrg* side, int32_t r, int32_t m, int32_t enthusiasm,
                      int32_t fear)
    {
        Character* c = AddCharacter(name, side);
        World::AddSet(c->SupportSets, "Regime", r);
        World::AddSet(c->SupportSets, "Movement", m);
        c->Enthusiasm = enthusiasm;
        c->Fear = fear;
        return c;
    }
};

}  // namespace

TEST_F(Allegiance, TheFourCases)
{
    Character* waverer = Person("Waverer", nullptr, 5, 3, 4, 6);  // would join the regime, too afraid
    // The same support as Waverer, 5 against 3, but with more enthusiasm than fear, which is what
    // lets this one join.
    Character* joiner = Person("Joiner", nullptr, 5, 3, 6, 4);
    Character* rebel = Person("Rebel", nullptr, 2, 8, 6, 5);
    Character* doubter = Person("Doubter", regime, 4, 3, 6, 5);  // R <= 4: leaves the regime
    Character* steady = Person("Steady", regime, 5, 3, 6, 5);
    Character* drifter = Person("Drifter", movement, 2, 6, 6, 5);  // M < 7 and R < M: leaves
    Character* locked = Person("Locked", movement, 2, 3, 6, 5);
    // Support of 2 and 3 would make this member leave, as Drifter does with 2 and 6. The lock
    // prevents it, and death prevents it for the next character.
    locked->lockAllegiance = true;
    Character* dead = Person("Dead", movement, 2, 3, 6, 5);
    dead->Status = model::kStatusDead;

    game->UpdateAllegiances();
    EXPECT_EQ(waverer->Allegiance, nullptr);
    // The warning is kept for those held back from joining the movement, so someone too afraid to
    // join the regime starts no countdown.
    EXPECT_EQ(waverer->SwitchWarningDays, 0);
    EXPECT_EQ(joiner->Allegiance, regime);
    EXPECT_EQ(rebel->Allegiance, movement);
    EXPECT_EQ(doubter->Allegiance, nullptr);
    EXPECT_EQ(steady->Allegiance, regime);
    EXPECT_EQ(drifter->Allegiance, nullptr);
    EXPECT_EQ(locked->Allegiance, movement);
    EXPECT_EQ(dead->Allegiance, movement);
    EXPECT_EQ(poster.Count("CHRSWITCH"), 0);
    // Joiner and Rebel take a side, Doubter and Drifter give one up, so each message is posted
    // twice.
    EXPECT_EQ(poster.Count("CHR ALC CHANGE"), 2);
    EXPECT_EQ(poster.Count("CHR ALC LEAVE"), 2);
    EXPECT_NE(std::find(game->LogLines.begin(), game->LogLines.end(), "Joiner joins Regime"), game->LogLines.end());
    EXPECT_NE(std::find(game->LogLines.begin(), game->LogLines.end(), "Doubter is unaligned"), game->LogLines.end());
}

TEST_F(Allegiance, AFearfulRebelIsReportedOnceEveryFourteenDays)
{
    // Support of 2 against 8 draws this character to the movement, but fear 5 outweighs enthusiasm
    // 2 on all the days, so the only thing to see is the warning.
    Character* c = Person("Hesitant", nullptr, 2, 8, 2, 5);
    std::vector<int> days;
    for (int day = 0; day <= 30; ++day) {
        game->DayCount = day;
        // The daily update runs the countdown. Day 0 goes without one, so the fourteen days are
        // counted from the first report.
        if (day > 0)
            c->DailyUpdate();
        // The poster keeps a running total, so a report on this day shows as a rise between the
        // two readings.
        const int before = poster.Count("CHRSWITCH");
        game->UpdateAllegiances();
        if (poster.Count("CHRSWITCH") > before)
            days.push_back(day);
    }
    EXPECT_EQ(days, (std::vector<int>{0, 14, 28}));
    EXPECT_EQ(c->Allegiance, nullptr);
}

TEST_F(Allegiance, GroupsChangeSidesTheSameWay)
{
    auto group = [&](const std::string& name, PoliticalOrg* side, float r, float m, int32_t e, int32_t f) {
        Group* g = AddGroup(name);
        g->Allegiance = side;
        if (side)
            side->AddMemberGroup(g);
        World::AddSet(g->SupportSets, "Regime");
        World::AddSet(g->SupportSets, "Movement");
        // Written straight to the value as a fraction: 4.9 is compared as 4, 7.9 as 7 and 3.5 as
        // 3.
        g->SupportSets[0]->Legitimacy = r;  // truncated when compared
        g->SupportSets[1]->Legitimacy = m;
        g->Enthusiasm = e;
        g->Fear = f;
        return g;
    };
    Group* joiner = group("Joiner", nullptr, 4.9f, 3.0f, 6, 4);  // R 4
    Group* rebels = group("Rebels", nullptr, 2.0f, 7.9f, 6, 5);
    Group* fearful = group("Fearful", nullptr, 2.0f, 8.0f, 2, 5);
    Group* leaving = group("Leaving", regime, 3.0f, 3.5f, 6, 5);
    joiner->Resources_Manpower = 30;
    leaving->Resources_Manpower = 20;
    regime->Resources_Manpower = 100;

    game->UpdateAllegiances();
    EXPECT_EQ(joiner->Allegiance, regime);
    EXPECT_EQ(rebels->Allegiance, movement);
    EXPECT_EQ(fearful->Allegiance, nullptr);
    // The first update reports the group and starts a countdown of 14. The second update on the
    // same day finds it still running and posts nothing new.
    EXPECT_EQ(fearful->SwitchWarningDays, 14);
    EXPECT_EQ(leaving->Allegiance, nullptr);
    EXPECT_EQ(poster.Count("GRPSWITCH"), 1);
    // Manpower moves with the groups: 100 + 30 for Joiner - 20 for Leaving = 110.
    EXPECT_EQ(regime->Resources_Manpower, 110);
    EXPECT_EQ(regime->MemberGroups, (std::vector<Group*>{joiner}));
    game->UpdateAllegiances();
    EXPECT_EQ(poster.Count("GRPSWITCH"), 1);
}

TEST_F(Allegiance, ACharacterChangingSidesDropsItsPlans)
{
    game->DayCount = 5;
    Character* turncoat = AddCharacter("Turncoat", regime);
    World::AddSet(turncoat->SupportSets, "Regime", 6);
    regime->Leader = turncoat;
    turncoat->Enthusiasm = 7;
    auto* running = new CountedTactic("Running");
    running->DaysLeft = 4;
    turncoat->CurrentTactic = running;
    // Queued tactics belong to the character, and dropping them has to free them, which the count
    // below shows.
    turncoat->TacticQueue = {new CountedTactic("Plan A"), new CountedTactic("Plan B")};

    Character* hunter = AddCharacter("Hunter", movement);
    auto* watch = new CountedTactic("Watch");
    watch->TargetCharacter = turncoat;
    watch->bEndsOnTargetAllegianceChange = true;
    auto* keep = new CountedTactic("Keep");
    keep->TargetCharacter = turncoat;  // not flagged: stays
    hunter->TacticQueue = {watch, keep};
    // Read once all five tactics of this test exist, so the difference afterwards comes from the
    // change of side alone.
    const int alive = CountedTactic::alive;

    game->ChangeCharacterAllegiance(turncoat, movement);
    EXPECT_EQ(CountedTactic::alive, alive - 3);  // both plans and the watch
    EXPECT_TRUE(turncoat->TacticQueue.empty());
    EXPECT_EQ(turncoat->CurrentTactic, nullptr);  // ended and moved on the spot
    // Still readable because the running tactic is ended and moved away, not deleted. That is why
    // it is missing from the three that were freed.
    EXPECT_TRUE(running->bAborted);
    EXPECT_EQ(hunter->TacticQueue, (std::vector<Tactic*>{keep}));
    // Changing sides costs one point of support for the side that is left, 6 to 5. Enthusiasm
    // falls by two, from 7 to 5.
    EXPECT_EQ(turncoat->SupportSets[0]->TargetLegitimacy, 5);
    // An organisation may not keep a leader who has gone over to the other side, so the post is
    // emptied.
    EXPECT_EQ(regime->Leader, nullptr);
    EXPECT_EQ(turncoat->Allegiance, movement);
    EXPECT_EQ(turncoat->Enthusiasm, 5);
    EXPECT_EQ(poster.Count("CHR ALC CHANGE"), 1);
    EXPECT_EQ(game->LogLines.back(), "Turncoat joins Movement");

    game->ChangeCharacterAllegiance(turncoat, nullptr);
    EXPECT_EQ(turncoat->Allegiance, nullptr);
    EXPECT_EQ(poster.Count("CHR ALC LEAVE"), 1);
    EXPECT_EQ(game->LogLines.back(), "Turncoat is unaligned");
    // A null character is accepted and ignored.
    game->ChangeCharacterAllegiance(nullptr, movement);
}

TEST_F(Allegiance, AGroupChangingSidesEndsWhatDependedOnIt)
{
    Group* g = AddGroup("Clerks");
    World::AddSet(g->SupportSets, "Regime", 5);
    g->Allegiance = regime;
    regime->AddMemberGroup(g);
    g->Resources_Manpower = 12;
    regime->Resources_Manpower = 40;
    movement->Resources_Manpower = 3;
    g->Enthusiasm = 6;

    Character* clerk = AddCharacter("Clerk", regime);
    // Membership is what ties the clerk to the group's change: the clerk's own flagged tactic
    // ends, and so do flagged tactics of others aimed at the clerk.
    clerk->MemberOf = g;
    auto* duty = new CountedTactic("Duty");
    duty->bEndsOnAllegianceChange = true;
    clerk->CurrentTactic = duty;
    Character* outsider = AddCharacter("Outsider", movement);
    auto* tail = new CountedTactic("Tail");
    tail->TargetCharacter = clerk;
    tail->bEndsOnTargetGroupChange = true;
    outsider->CurrentTactic = tail;
    auto* later = new CountedTactic("Later");
    later->TargetCharacter = clerk;
    later->bEndsOnTargetGroupChange = true;
    // Aimed at the same clerk but without the flag, so it has to stay in the queue while its
    // neighbour goes.
    auto* other = new CountedTactic("Other");
    other->TargetCharacter = clerk;
    outsider->TacticQueue = {later, other};
    const int alive = CountedTactic::alive;

    game->ChangeGroupAllegiance(g, movement);
    // The group takes its manpower of 12 along: 40 - 12 = 28 for the side it leaves and 3 + 12 =
    // 15 for the one it joins.
    EXPECT_EQ(regime->Resources_Manpower, 28);
    EXPECT_EQ(movement->Resources_Manpower, 15);
    EXPECT_TRUE(regime->MemberGroups.empty());
    EXPECT_EQ(movement->MemberGroups, (std::vector<Group*>{g}));
    EXPECT_EQ(g->SupportSets[0]->TargetLegitimacy, 4);
    EXPECT_EQ(g->Allegiance, movement);
    // A group loses one point of enthusiasm, 6 to 5, where a character loses two.
    EXPECT_EQ(g->Enthusiasm, 5);
    EXPECT_TRUE(duty->bAborted);
    EXPECT_TRUE(tail->bAborted);
    EXPECT_EQ(outsider->TacticQueue, (std::vector<Tactic*>{other}));
    // Only the queued "Later" is freed. "Duty" and "Tail" were running, so they are marked as
    // aborted and still exist.
    EXPECT_EQ(CountedTactic::alive, alive - 1);
    EXPECT_EQ(poster.Count("GRP ALC CHANGE"), 1);
    EXPECT_EQ(game->LogLines.back(), "Clerks joins Movement");
    game->ChangeGroupAllegiance(g, nullptr);
    EXPECT_EQ(poster.Count("GRP ALC LEAVE"), 1);
    EXPECT_EQ(game->LogLines.back(), "Clerks is unaligned");
    EXPECT_TRUE(movement->MemberGroups.empty());
}

// ---------------------------------------------------------------------------
// Media ripples

namespace {

// Sets up one independent and one state-owned media group with separate places, so that the places
// that change show which of the two has reacted.
class Ripple : public Recruits {
protected:
    void SetUp() override
    {
        Recruits::SetUp();
        tactic = new TestTactic("Rally");
        // The lowest visibility used here that makes ripples;
        // OnlyVisibleTacticsOfAnAllianceMakeRipples shows that 1 is too low.
        tactic->Visibility = 2;
        tactic->my_Alliance = movement;
        game->TacticPrototypes.push_back(tactic);  // owned by the game
        game->SetCurrentTactic(tactic);

        oldTown = Place<Neighborhood>(game->Neighborhoods, "Old Town");
        docks = Place<Neighborhood>(game->Neighborhoods, "Docks");
        hills = Place<Region>(game->Regions, "Hills");
        // The repeated place checks that two buildings in one town do not count twice, and
        // "Nowhere" that an unknown place is passed over.
        press = Media("Press", false, {"Old Town", "Old Town", "Hills", "Nowhere"});
        tv = Media("State TV", true, {"Docks"});
    }
    // Serves quarters and regions alike. Enthusiasm and regime support both start at 5, so a
    // ripple can be read off as the difference from 5.
    template <class T>
    T* Place(std::vector<T*>& list, const std::string& name)
    {
        auto* p = new T();
        p->Name = name;
        p->my_GameData = game.get();
        p->Enthusiasm = 5;
        World::AddSet(p->SupportSets, "Regime", 5);
        list.push_back(p);
        return p;
    }
    // The places a group reaches come from the Location of its buildings, so one building is made
    // for each name. The game's list and the group's list hold the same object.
    Group* Media(const std::string& name, bool stateOwned, const std::vector<std::string>& places)
    {
        Group* g = AddGroup(name);
        g->bStateOwned = stateOwned;
        g->GenPopInfluence = 4;
        World::AddSet(g->SupportSets, "Movement", 5);  // 4 x 5 x 0.5 x weight
        for (const std::string& where : places) {
            auto* b = new Building();
            b->Location = where;
            game->Buildings.push_back(b);
            g->Buildings.push_back(b);
        }
        game->MediaGroups.push_back(g);
        return g;
    }

    TestTactic* tactic = nullptr;
    Neighborhood* oldTown = nullptr;
    Neighborhood* docks = nullptr;
    Region* hills = nullptr;
    Group* press = nullptr;
    Group* tv = nullptr;
};

}  // namespace

TEST_F(Ripple, IndependentMediaSpreadWhatHelpsTheMovement)
{
    // Fear falling helps the movement: only the independent press reacts.
    // 4 x 5 x 0.5 x weight 2 = 20 > 19: it reports.
    crt::ScriptedRand draws({19});
    game->SpreadMediaRipple(model::kSupportFear, -1, 2, "");
    // One number for one reacting group: the state-owned television is ruled out before anything
    // is drawn.
    EXPECT_EQ(draws.Used(), 1u);
    EXPECT_TRUE(press->bReported);
    EXPECT_FALSE(tv->bReported);
    EXPECT_EQ(game->LogLines.back(), "Independent media group Press caused a ripple in fear.");
    // Its places, each once; a missing one is skipped.
    ASSERT_EQ(oldTown->SupportChanges.size(), 1u);
    EXPECT_EQ(oldTown->SupportChanges[0]->Delta, -1);
    EXPECT_EQ(hills->SupportChanges.size(), 1u);
    EXPECT_TRUE(docks->SupportChanges.empty());
}

TEST_F(Ripple, StateMediaSpreadWhatHurtsIt)
{
    // Legitimacy of the regime rising hurts the movement.
    crt::ScriptedRand draws({20});
    game->SpreadMediaRipple(model::kSupportLegitimacy, 2, 2, "Regime");
    EXPECT_EQ(draws.Used(), 1u);
    EXPECT_FALSE(tv->bReported);  // 20 is not above 20
    EXPECT_TRUE(game->LogLines.empty());
    // The change of 2 reaches Docks although nothing was reported. The draw decides the report and
    // the log line, not whether the group's places are affected.
    EXPECT_EQ(docks->SupportSets[0]->TargetLegitimacy, 7);
    // The press did not react to news that hurts the movement, so its town keeps the starting 5.
    EXPECT_EQ(oldTown->SupportSets[0]->TargetLegitimacy, 5);

    // The movement's legitimacy falling hurts it too; enthusiasm falling as well.
    crt::ScriptedRand more({0});
    game->SpreadMediaRipple(model::kSupportEnthusiasm, -1, 2, "");
    EXPECT_TRUE(tv->bReported);
    EXPECT_EQ(game->LogLines.back(), "State-Owned media group State TV caused a ripple in Enthusiasm.");
    EXPECT_EQ(docks->Enthusiasm, 4);
    // Ideology and money reach nobody's places, and log nothing.
    game->LogLines.clear();
    game->SpreadMediaRipple(model::kSupportIdeology, -1, 2, "Movement");
    EXPECT_TRUE(game->LogLines.empty());
}

TEST_F(Ripple, InfluentialMediaReachTheWholeCountry)
{
    press->GenPopInfluence = 8;  // nationwide on draws below 10
    // The first number is for the report and is drawn even with weight 0, where it cannot succeed.
    // The second decides on nationwide reach; the groups of influence 4 in the tests above needed
    // no such number.
    crt::ScriptedRand draws({99, 9});
    game->SpreadMediaRipple(model::kSupportEnthusiasm, 1, 0, "");
    EXPECT_EQ(draws.Used(), 2u);
    EXPECT_FALSE(press->bReported);  // weight 0 never reports
    EXPECT_EQ(oldTown->Enthusiasm, 6);
    // The press has no building in Docks, so this change can only come from the nationwide reach.
    EXPECT_EQ(docks->Enthusiasm, 6);
    EXPECT_EQ(hills->Enthusiasm, 6);
    // A second number of 10 just misses the limit, so the ripple stays with the places of the
    // press: Old Town rises again to 7 and Docks stays at 6.
    crt::ScriptedRand local({99, 10});
    game->SpreadMediaRipple(model::kSupportEnthusiasm, 1, 0, "");
    EXPECT_EQ(docks->Enthusiasm, 6);
    EXPECT_EQ(oldTown->Enthusiasm, 7);
}

TEST_F(Ripple, OnlyVisibleTacticsOfAnAllianceMakeRipples)
{
    // Each entry breaks a single condition and leaves the other two met, so a ripple that still
    // appears points to the one that was not checked.
    const std::vector<std::function<void()>> setups = {
        [&] { game->SetCurrentTactic(nullptr); },
        [&] { tactic->Visibility = 1; },
        [&] { tactic->my_Alliance = nullptr; },
    };
    for (const auto& setup : setups) {
        setup();
        crt::ScriptedRand draws({0});
        // With weight 10 the chance is 4 x 5 x 0.5 x 10 = 100, so the press would report on any
        // draw from 0 to 99 if the tactic were accepted.
        game->SpreadMediaRipple(model::kSupportFear, -1, 10, "");
        EXPECT_EQ(draws.Used(), 0u);
        EXPECT_TRUE(oldTown->SupportChanges.empty());
        // All three conditions are restored, whichever was broken, so the next entry starts from a
        // tactic that makes ripples.
        game->SetCurrentTactic(tactic);
        tactic->Visibility = 2;
        tactic->my_Alliance = movement;
    }
    // A group's own change reaches the ripple with its leader's weight.
    Group* g = AddGroup("Crowd");
    crt::ScriptedRand draws({0});
    g->IncFear(-1);  // no leader: weight 0, press does not report
    EXPECT_FALSE(press->bReported);
    Character* boss = AddCharacter("Boss");
    // A leader with a public profile gives the change some weight, so the draw of 0 is now low
    // enough for a report.
    boss->PublicProfile = 3;
    g->Leader = boss;
    g->IncFear(-1);
    EXPECT_TRUE(press->bReported);
}

// ---------------------------------------------------------------------------
// Queries

TEST_F(Recruits, WhoMayUseATactic)
{
    TestTactic stops("Stops");
    stops.bStopsInJail = stops.bStopsUnderHouseArrest = stops.bStopsWhenCleared = true;
    TestTactic goesOn("Goes On");
    goesOn.bStopsInJail = goesOn.bStopsUnderHouseArrest = goesOn.bStopsWhenCleared = false;
    Character* c = AddCharacter("C");
    // The three answers are for the tactic with the stop flags, the one without them, and no
    // tactic at all.
    struct Case {
        int32_t status;
        bool stops, goesOn, none;
    };
    // Statuses 5, 6 and 8 are the ones where the flags matter. For 7, 9, 10 and 11 nobody may act,
    // whatever the tactic, and for 0, 1, 3 and 4 everybody may. Without a tactic the answer is
    // that of the unflagged one.
    const Case cases[] = {
        {0, true, true, true},   {1, true, true, true},    {3, true, true, true},    {4, true, true, true},
        {5, false, true, true},  {6, false, true, true},   {7, false, false, false}, {8, false, true, true},
        {9, false, false, false}, {10, false, false, false}, {11, false, false, false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.status);
        c->Status = tc.status;
        EXPECT_EQ(game->CanCharacterUseTactic(c, &stops), tc.stops);
        EXPECT_EQ(game->CanCharacterUseTactic(c, &goesOn), tc.goesOn);
        EXPECT_EQ(game->CanCharacterUseTactic(c, nullptr), tc.none);
    }
    // Without a tactic the one chosen on the tactic screens is asked.
    game->TacticUnderConstruction.selectedTacticFromMasterList = &stops;
    c->Status = model::kStatusHouseArrest;
    EXPECT_FALSE(game->CanCharacterUseTactic(c, nullptr));
    // The pointer leads to a local object of this test, so it is taken back before that object
    // goes.
    game->TacticUnderConstruction.selectedTacticFromMasterList = nullptr;
    EXPECT_FALSE(game->CanCharacterUseTactic(nullptr, &goesOn));
}

TEST_F(Recruits, TacticsAgainstACharacterEndByTheirFlags)
{
    Character* target = AddCharacter("Target");
    Character* hunter = AddCharacter("Hunter");
    // Makes a tactic against the target with exactly the given flags. The caller puts it into a
    // queue or makes it the current tactic.
    auto make = [&](const char* name, bool death, bool jail, bool side, bool group) {
        auto* t = new CountedTactic(name);
        t->TargetCharacter = target;
        t->bEndsOnTargetDeath = death;
        t->bEndsOnTargetJail = jail;
        t->bEndsOnTargetAllegianceChange = side;
        t->bEndsOnTargetGroupChange = group;
        return t;
    };
    struct Case {
        const char* what;
        int32_t status;
        bool statusChanged, sideChanged, groupChanged;
        std::vector<std::string> kept;
    };
    // A change of status shuts out the other two reasons: in jail just the jail flag counts, and
    // for a free target nothing ends, though side and group are given too. In the last case the
    // target is dead, but no change of status is reported, so "Death" stays.
    const Case cases[] = {
        {"jail ends jail-flagged tactics only", model::kStatusJail, true, true, true, {"Death", "Side", "Group"}},
        {"missing counts as death", model::kStatusMissing, true, false, false, {"Jail", "Side", "Group"}},
        {"status flag given, free target: nothing", model::kStatusFree, true, true, true,
         {"Death", "Jail", "Side", "Group"}},
        {"a change of side", model::kStatusFree, false, true, false, {"Death", "Jail", "Group"}},
        {"a change of group", model::kStatusDead, false, false, true, {"Death", "Jail", "Side"}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        target->Status = tc.status;
        hunter->TacticQueue = {make("Death", true, false, false, false), make("Jail", false, true, false, false),
                               make("Side", false, false, true, false), make("Group", false, false, false, true)};
        game->CancelTacticsAgainst(target, tc.statusChanged, tc.sideChanged, tc.groupChanged);
        std::vector<std::string> kept;
        for (const Tactic* t : hunter->TacticQueue)
            kept.push_back(t->DisplayName);
        EXPECT_EQ(kept, tc.kept);
        // The cancelled tactics were freed by the game and the kept ones are freed here, which is
        // why the count must be back to 0. The queue is then cleared so that no deleted pointer is
        // left in it.
        for (Tactic* t : hunter->TacticQueue)
            delete t;
        hunter->TacticQueue.clear();
        EXPECT_EQ(CountedTactic::alive, 0);
    }

    // The running tactic ends, unless it is the tactic now at work.
    target->Status = model::kStatusDead;
    auto* running = make("Running", true, false, false, false);
    hunter->CurrentTactic = running;
    // A tactic whose own effects bring about the change must not be ended in the middle of its
    // work. Once it is no longer the current one, the same call ends it.
    game->SetCurrentTactic(running);
    game->CancelTacticsAgainst(target, true, false, false);
    EXPECT_FALSE(running->bAborted);
    game->SetCurrentTactic(nullptr);
    game->CancelTacticsAgainst(target, true, false, false);
    EXPECT_TRUE(running->bAborted);
}

TEST_F(Recruits, RegimeSupportBySide)
{
    Character* m = AddCharacter("M", movement);
    Character* r = AddCharacter("R", regime);
    Character* u = AddCharacter("U");
    Group* gm = AddGroup("GM");
    gm->Allegiance = movement;
    Group* gu = AddGroup("GU");
    for (Character* c : {m, r, u})
        World::AddSet(c->SupportSets, "Regime", 5);
    for (Group* g : {gm, gu})
        World::AddSet(g->SupportSets, "Regime", 5);
    struct Case {
        int32_t sides;
        std::vector<int32_t> expected;  // m, r, u, gm, gu
    };
    // Read from the table, 1 is the movement, 2 the regime and 3 the unaligned; 4 is movement and
    // unaligned, 5 regime and unaligned, and 6 everybody. The values 0 and 7 lie outside that
    // range and change nothing.
    const Case cases[] = {
        {1, {6, 5, 5, 6, 5}}, {2, {5, 6, 5, 5, 5}}, {3, {5, 5, 6, 5, 6}}, {4, {6, 5, 6, 6, 6}},
        {5, {5, 6, 6, 5, 6}}, {6, {6, 6, 6, 6, 6}}, {0, {5, 5, 5, 5, 5}}, {7, {5, 5, 5, 5, 5}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.sides);
        // The order has to match the expected lists of the cases: three characters, then the two
        // groups.
        std::vector<SupportSet*> sets = {m->SupportSets[0], r->SupportSets[0], u->SupportSets[0],
                                         gm->SupportSets[0], gu->SupportSets[0]};
        // The same sets serve all cases, so they go back to 5 before each; otherwise the gains
        // would add up.
        for (SupportSet* s : sets)
            s->TargetLegitimacy = 5;
        crt::ScriptedRand draws({99});  // nobody follows
        game->IncRegimeSupportBySide(tc.sides, model::kSupportLegitimacy, 1);
        std::vector<int32_t> got;
        for (SupportSet* s : sets)
            got.push_back(s->TargetLegitimacy);
        EXPECT_EQ(got, tc.expected);
    }
}

TEST_F(Recruits, MaximumPenaltiesShareEachGroupsEconomicWeight)
{
    auto building = [&](int32_t sig) {
        auto* b = new Building();
        b->OriginalEconomicSig = sig;
        game->Buildings.push_back(b);
        return b;
    };
    Building* bank = building(8);
    Building* mill = building(2);
    Building* empty = building(0);
    // A map feature that is no building takes part like one: it adds to its group's total weight
    // and gets a penalty of its own.
    auto* mine = new NationalInteractiveMapFeature();
    mine->OriginalEconomicSig = 6;
    game->MapFeatures.push_back(mine);
    Group* a = AddGroup("A");
    a->Buildings = {bank, mill};  // 10
    Group* b = AddGroup("B");
    b->Buildings = {bank, mine};  // 14
    Group* none = AddGroup("None");
    none->Buildings = {empty};  // 0: adds nothing
    // The null entry has to be skipped, and the two groups after one another show that their
    // shares are added up.
    bank->PresentGroups = {a, b, nullptr};
    mill->PresentGroups = {a};
    // This group's total weight is 0, so a share of it would mean dividing by zero.
    empty->PresentGroups = {none};
    mine->PresentGroups = {b};

    // Runs after all lists are filled, since a place's share depends on the total of everything
    // its groups hold.
    game->ComputeMaxPenalties();
    // 8 x (8/10 + 8/14) = 10.97...
    EXPECT_EQ(bank->maxPenalty, 10);
    // The result is cut to a whole number, not rounded: 0.4 becomes 0 here, and 6 x 6/14 = 2.57
    // becomes 2 for the mine.
    EXPECT_EQ(mill->maxPenalty, 0);  // 2 x 2/10
    EXPECT_EQ(empty->maxPenalty, 0);
    EXPECT_EQ(mine->maxPenalty, 2);  // 6 x 6/14
}
