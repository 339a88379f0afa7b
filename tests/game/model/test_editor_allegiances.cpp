// The editor's allegiance rule: the most supported alliance at 7 or more,
// above the current one's, unless locked.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "PoliticalOrg.h"
#include "SupportSet.h"
#include "platform/crt/CrtRand.h"

namespace {

// A game with two alliances and helpers that add actors backed by both. The game member must stay
// declared first: the initialisers of regime and movement call AddAlliance, which already uses it.
struct AllegianceWorld {
    std::unique_ptr<GameData> game = std::make_unique<GameData>();
    PoliticalOrg* regime = AddAlliance("Regime");
    PoliticalOrg* movement = AddAlliance("Movement");

    PoliticalOrg* AddAlliance(const std::string& name)
    {
        auto* a = new PoliticalOrg();
        a->Name = name;
        a->my_GameData = game.get();
        game->PoliticalOrgs.push_back(a);
        return a;
    }
    // A set refers to its alliance by name and not by pointer, so the text must match the name
    // given to AddAlliance exactly.
    static SupportSet* Set(const std::string& alliance, float legitimacy)
    {
        auto* s = new SupportSet();
        s->Alliance = alliance;
        s->Legitimacy = legitimacy;
        return s;
    }
    // With second set, the character goes to SecondCharacters, the list that an update for one
    // character must leave alone.
    Character* AddCharacter(float regimeSupport, float movementSupport, bool second = false)
    {
        auto* c = new Character();
        c->my_GameData = game.get();
        c->SupportSets = {Set("Regime", regimeSupport), Set("Movement", movementSupport)};
        (second ? game->SecondCharacters : game->Characters).push_back(c);
        return c;
    }
    Group* AddGroup(float regimeSupport, float movementSupport)
    {
        auto* g = new Group();
        g->my_GameData = game.get();
        g->SupportSets = {Set("Regime", regimeSupport), Set("Movement", movementSupport)};
        game->Groups.push_back(g);
        return g;
    }
};

struct AllegianceCase {
    const char* what;
    float regime, movement;
    int current;  // 0 none, 1 regime, 2 movement
    bool locked;
    int expected;
};

// The limit applies to the unrounded value, so 6.9 fails. In the fourth row 9 is at least 7 and
// also beats the current side's 7, so Movement takes over. In the last row 5 is too little for a
// change, and the actor keeps the side it has.
const AllegianceCase kAllegianceCases[] = {
    {"seven wins", 2, 7, 0, false, 2},
    {"six is too little", 2, 6.9f, 0, false, 0},
    {"equal to the current one's keeps it", 8, 8, 1, false, 1},
    {"above the current one's takes over", 7, 9, 1, false, 2},
    {"locked keeps its side", 0, 10, 1, true, 1},
    {"below seven never leaves a side", 3, 5, 2, false, 2},
};

class EditorAllegiance : public ::testing::TestWithParam<AllegianceCase> {};

// Turns the table's 0, 1 or 2 into the pointer that Allegiance holds, with null for no side.
PoliticalOrg* SideOf(AllegianceWorld& w, int side)
{
    return side == 1 ? w.regime : side == 2 ? w.movement : nullptr;
}

TEST_P(EditorAllegiance, CharactersAndGroupsFollowTheRule)
{
    const AllegianceCase& c = GetParam();
    AllegianceWorld w;
    // The character and the group get the same input because they are updated by separate calls,
    // which must reach the same answer.
    Character* ch = w.AddCharacter(c.regime, c.movement);
    Group* g = w.AddGroup(c.regime, c.movement);
    ch->Allegiance = g->Allegiance = SideOf(w, c.current);
    ch->lockAllegiance = g->lockAllegiance = c.locked;
    // Null means no particular object, so the whole game is updated.
    w.game->UpdateCharacterAllegiances(nullptr);
    w.game->UpdateGroupAllegiances(nullptr);
    EXPECT_EQ(ch->Allegiance, SideOf(w, c.expected)) << c.what;
    EXPECT_EQ(g->Allegiance, SideOf(w, c.expected)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, EditorAllegiance, ::testing::ValuesIn(kAllegianceCases));

TEST(EditorAllegianceScope, OneObjectLeavesTheOthersAndNullCoversBothCharacterLists)
{
    AllegianceWorld w;
    Character* first = w.AddCharacter(0, 9);
    Character* other = w.AddCharacter(0, 9);
    Character* second = w.AddCharacter(9, 0, true);
    // Naming one character must change that one alone. The other has the same support and would
    // switch as well if the call went through the list.
    w.game->UpdateCharacterAllegiances(first);
    EXPECT_EQ(first->Allegiance, w.movement);
    EXPECT_EQ(other->Allegiance, nullptr);
    EXPECT_EQ(second->Allegiance, nullptr);
    w.game->UpdateCharacterAllegiances(nullptr);
    EXPECT_EQ(other->Allegiance, w.movement);
    EXPECT_EQ(second->Allegiance, w.regime);
}

TEST(EditorAllegianceScope, ATieIsDrawnBetweenTheTiedAlliances)
{
    AllegianceWorld w;
    bool sawRegime = false, sawMovement = false;
    // A fixed seed makes the draws repeat from run to run, so the result of this test does not
    // vary.
    crt::srand(7);
    for (int i = 0; i < 64; ++i) {
        // Each round needs a new group. One that already has a side keeps it on a tie, so using it
        // again would give no second draw.
        Group* g = w.AddGroup(8, 8);
        w.game->UpdateGroupAllegiances(g);
        ASSERT_TRUE(g->Allegiance == w.regime || g->Allegiance == w.movement);
        sawRegime |= g->Allegiance == w.regime;
        sawMovement |= g->Allegiance == w.movement;
    }
    // Both sides must turn up over the 64 rounds; taking the first tied alliance each time would
    // fail here.
    EXPECT_TRUE(sawRegime && sawMovement);
}

}  // namespace
