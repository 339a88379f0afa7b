// The boycott: the penalties of a boycott that never succeeded, and its end
// on the day the business takes the boycotting group's position.
#include <gtest/gtest.h>

#include "TacticWorld.h"
#include "TacticsStrikes.h"
#include "platform/crt/CrtRand.h"

namespace {

using tactic_world::World;

// Overriding the test takes the success roll out of play, so a day can reach the code behind a
// successful test whatever the scripted draws are.
class PassingBoycott : public Tactic_Boycott {
public:
    bool TestSuccess() override { return true; }
};

class BoycottTest : public World {
public:
    // The base set-up has to come first, because the lines after it use the game and its two
    // sides. Category 4 is what makes the shop a valid target; the first test shows 5 being
    // refused.
    void SetUp() override
    {
        World::SetUp();
        source = AddCharacter("Bea", movement);
        own = AddLedGroup(*source);
        shop = AddGroup("Shopkeepers", regime);
        shop->Category = 4;
        game->GenPublic = AddGroup("Public");
    }
    Character* source = nullptr;
    Group* own = nullptr;
    Group* shop = nullptr;
};

TEST_F(BoycottTest, OnlyABusinessLedByTheSourcesGroup)
{
    Tactic_Boycott t;
    EXPECT_TRUE(t.IsValidSource(source));
    EXPECT_FALSE(t.IsValidSource(AddCharacter("Solo", movement)));
    EXPECT_TRUE(t.FilterTargetGroup(shop));
    shop->Category = 5;
    EXPECT_FALSE(t.FilterTargetGroup(shop));
}

TEST_F(BoycottTest, WithoutASuccessfulDayThePublicAndGroupLoseHeart)
{
    for (const int32_t successes : {0, 1}) {
        // Set again on each pass, since the pass with no successful day moves all three: the
        // public and the own group go from 5 to 4, the shop from 5 to 6. One successful day leaves
        // them at 5.
        game->GenPublic->Enthusiasm = own->Enthusiasm = shop->Enthusiasm = 5;
        auto* t = Attach(source, new Tactic_Boycott());
        t->TargetGroup = shop;
        t->numSuccesses = successes;
        t->OnFinish();
        EXPECT_EQ(game->GenPublic->Enthusiasm, successes ? 5 : 4);
        EXPECT_EQ(own->Enthusiasm, successes ? 5 : 4);
        EXPECT_EQ(shop->Enthusiasm, successes ? 5 : 6);
    }
}

TEST_F(BoycottTest, ItEndsTheDayTheBusinessTakesTheGroupsPosition)
{
    struct Case {
        int32_t shopPreference;
        bool ends;
    };
    // The own group holds 7 on policy 3. A shop at 7 matches and the boycott ends; a shop at 0
    // does not, and the 5 days left stay as they are although the chance was hit.
    for (const Case k : {Case{7, true}, Case{0, false}}) {
        game->DayCount = 40;
        own->PolicyPreferences[3] = 7;
        shop->PolicyPreferences[3] = k.shopPreference;
        auto* t = Attach(source, new PassingBoycott());
        t->TargetGroup = shop;
        t->my_Group = own;
        t->TargetPolicy = 3;
        t->DaysLeft = 5;
        crt::ScriptedRand draws(std::vector<int>(100, 0));
        t->DailyExecute();
        EXPECT_TRUE(t->m_bChanceHit);
        EXPECT_EQ(t->DaysLeft, k.ends ? 0 : 5) << k.shopPreference;
        if (k.ends) {
            EXPECT_EQ(t->EndingDay, 40);
        }
    }
}

TEST_F(BoycottTest, ConsequencesNeedTheBiteAndAShortListKeepsTheTag)
{
    // With the hit, entry 0 is chosen, and without it entry 2; entry 1 is chosen in neither case.
    Tactic_Boycott t;
    t.SuccessConsequences = {"BIT", "UNUSED", "NO BITE"};
    t.bSucceeded = true;
    t.ChooseConsequenceTag();
    EXPECT_EQ(t.m_consequenceTag, "NO BITE");
    t.m_bChanceHit = true;
    t.ChooseConsequenceTag();
    EXPECT_EQ(t.m_consequenceTag, "BIT");
    t.m_bChanceHit = false;
    t.SuccessConsequences = {"BIT"};
    t.ChooseConsequenceTag();
    EXPECT_EQ(t.m_consequenceTag, "BIT");
}

}  // namespace
