// Communication tactics: the message's quality and who may craft it, the
// newspaper's and the leaflets' reach, communication upgrades by margin,
// dramatisation, and the figures canvasses and polls leave behind.
#include <gtest/gtest.h>

#include "AIController.h"
#include "Scenario.h"
#include "SupportSet.h"
#include "TacticWorld.h"
#include "TacticsCommunication.h"
#include "platform/crt/CrtRand.h"

namespace {

using tactic_world::World;

// Replaces only the success test and keeps the rest of the tactic, so the daily and finishing code
// under test is the real one and no draw is spent on the test.
template <class T>
class Passing : public T {
public:
    bool TestSuccess() override { return true; }
};

template <class T>
class Failing : public T {
public:
    bool TestSuccess() override { return false; }
};

// Upgrade Communications whose roll ends with a chosen margin.
class MarginUpgrade : public Tactic_Comm_Upgrade {
public:
    // Both the margin and the answer are given, as the code after the test reads SuccessMargin as
    // well as success. A margin of 0 still counts as a success.
    bool TestSuccess() override
    {
        SuccessMargin = margin;
        return margin >= 0;
    }
    int32_t margin = 0;
};

SupportSet* AddSupport(std::vector<SupportSet*>& sets, const std::string& alliance, float legitimacy)
{
    auto* set = new SupportSet();
    set->Alliance = alliance;
    set->Legitimacy = legitimacy;
    set->TargetLegitimacy = static_cast<int32_t>(legitimacy);
    sets.push_back(set);
    return set;
}

class Communication : public World {
public:
    // The character must exist before the group it leads, and both need the world made by the base
    // set-up.
    void SetUp() override
    {
        World::SetUp();
        source = AddCharacter("Sam", movement);
        own = AddLedGroup(*source);
    }

    // Matches by the tactic's address, so posts about other tactics in the same test do not count.
    // The tags keep the order of posting, which lets a test check for exactly one post.
    std::vector<std::string> PostsAbout(const Tactic* t) const
    {
        std::vector<std::string> tags;
        for (const tactic_world::Post& p : poster.posts) {
            if (p.target == t)
                tags.push_back(p.tag);
        }
        return tags;
    }

    Character* source = nullptr;
    Group* own = nullptr;
};

// ---------------------------------------------------------------- Craft Message

TEST_F(Communication, OneCraftedMessageAtATimeButTheSameCharacterMayQueueAnother)
{
    Character* other = AddCharacter("Olga", movement);
    // The probe is not attached to anyone, so it gets the game by hand; the check has to look
    // through the other characters of the side.
    Tactic_Craft_Message probe;
    probe.my_GameData = game.get();
    EXPECT_TRUE(probe.IsValidSource(source));
    EXPECT_TRUE(probe.IsValidSource(other));

    auto* running = Attach(other, new Tactic_Craft_Message());
    other->CurrentTactic = running;
    EXPECT_FALSE(probe.IsValidSource(source));
    EXPECT_TRUE(probe.IsValidSource(other));
    other->CurrentTactic = nullptr;

    // The current tactic was cleared first, so the queue alone now does the blocking. A craft that
    // only waits there keeps Sam out just as a running one does, while Olga, who holds it, may
    // still add another.
    other->TacticQueue.push_back(running);
    EXPECT_FALSE(probe.IsValidSource(source));
    EXPECT_TRUE(probe.IsValidSource(other));
    other->TacticQueue.clear();

    // The regime crafts no message, nor does a character without a side.
    EXPECT_FALSE(probe.IsValidSource(AddCharacter("Officer", regime)));
    EXPECT_FALSE(probe.IsValidSource(AddCharacter("Loner")));
}

TEST_F(Communication, TwelveGoodDaysCapTheQualityAtTen)
{
    auto* t = Attach(source, new Passing<Tactic_Craft_Message>());
    // A leftover quality that the start must wipe. If it stayed, the days would be added to 4
    // instead of 0.
    t->m_messageQuality = 4;
    t->OnStart();
    EXPECT_EQ(t->m_messageQuality, 0);
    for (int day = 0; day < 12; ++day)
        t->DailyExecute();
    EXPECT_EQ(t->m_messageQuality, 10);
    EXPECT_TRUE(t->bSucceeded);
    // The failing craft skips the start, as a new one already has quality 0; its day must neither
    // add to the quality nor mark the tactic as succeeded.
    auto* bad = Attach(source, new Failing<Tactic_Craft_Message>());
    bad->DailyExecute();
    EXPECT_EQ(bad->m_messageQuality, 0);
    EXPECT_FALSE(bad->bSucceeded);
}

TEST_F(Communication, TheMessageQualityChoosesTheMessageAndTheConsequence)
{
    struct Case {
        int32_t before, crafted;
        int32_t kept;
        const char* tag;
        const char* consequence;
    };
    // The alliance keeps the larger of the two values, and the level is taken from the value kept:
    // 3 is low, 4 to 6 average, 7 high. In the last case 6 stays against a crafted 2, so the
    // average message is posted and not the low one.
    const Case cases[] = {
        {0, 3, 3, "CRFT MSG LOW QUALITY", "Q0"},
        {0, 4, 4, "CRFT MSG AVG QUALITY", "Q1"},
        {0, 6, 6, "CRFT MSG AVG QUALITY", "Q1"},
        {0, 7, 7, "CRFT MSG HIGH QUALITY", "Q2"},
        // A weaker message leaves the better one and reports its level.
        {6, 2, 6, "CRFT MSG AVG QUALITY", "Q1"},
    };
    for (const Case& k : cases) {
        // Set on every pass, since the case before may have raised it.
        movement->MessageEffectiveness = k.before;
        auto* t = Attach(source, new Tactic_Craft_Message());
        t->SuccessConsequences = {"Q0", "Q1", "Q2"};
        t->bSucceeded = true;
        t->m_messageQuality = k.crafted;
        game->DayCount = 40;
        t->Finish();
        EXPECT_EQ(movement->MessageEffectiveness, k.kept) << k.crafted;
        EXPECT_EQ(PostsAbout(t), std::vector<std::string>{k.tag}) << k.crafted;
        EXPECT_EQ(t->m_consequenceTag, k.consequence) << k.crafted;
        EXPECT_EQ(t->DateFinished, 40);
    }
}

TEST_F(Communication, AFailedCraftPostsItsOutcomeAndAShortListKeepsTheTag)
{
    // With no quality gained, the alliance's 5 stays. One post is still made, with the tactic's
    // own empty tag, because no message level applies.
    movement->MessageEffectiveness = 5;
    auto* failed = Attach(source, new Tactic_Craft_Message());
    failed->m_messageQuality = 0;
    failed->Finish();
    EXPECT_EQ(movement->MessageEffectiveness, 5);
    EXPECT_EQ(PostsAbout(failed), std::vector<std::string>{""});

    // A value of 9 is high and would need the third consequence. The list has one, so the tag
    // stays as it was, while the message for the high level is posted all the same.
    movement->MessageEffectiveness = 9;
    auto* shortList = Attach(source, new Tactic_Craft_Message());
    shortList->SuccessConsequences = {"Q0"};
    shortList->m_consequenceTag = "kept";
    shortList->bSucceeded = true;
    shortList->Finish();
    EXPECT_EQ(shortList->m_consequenceTag, "kept");
    EXPECT_EQ(PostsAbout(shortList), std::vector<std::string>{"CRFT MSG HIGH QUALITY"});
}

TEST_F(Communication, ACraftRunByItsCharacterIsFiledOnceAndCountsAsRecentUse)
{
    MakeLeader(source);
    movement->Resources_Manpower = 10;
    // This craft goes through the character's own queue and daily update instead of being
    // attached, so the game has to be set before it is added. The character takes the pointer, and
    // it is still good after the loop because the tactic is kept among the completed ones.
    auto* t = new Passing<Tactic_Craft_Message>();
    t->my_GameData = game.get();
    source->AddTactic(t);
    // Four days are enough for the craft to finish, and the exact counts checked afterwards would
    // show it being filed or posted a second time.
    for (int32_t day = 1; day <= 4; ++day) {
        game->DayCount = day;
        source->DailyUpdate();
    }
    ASSERT_EQ(source->CompletedTactics.size(), 1u);
    EXPECT_EQ(source->CompletedTactics.front(), t);
    EXPECT_EQ(PostsAbout(t), std::vector<std::string>{"CRFT MSG LOW QUALITY"});
    EXPECT_EQ(movement->MessageEffectiveness, 1);
    Tactic_Craft_Message next;
    next.my_GameData = game.get();
    next.my_Alliance = movement;
    // The new craft finds the old one through its alliance and by display name. The result is
    // counted from the day of finishing, with today being 4, so it does not depend here on which
    // day that was.
    EXPECT_EQ(next.DaysSinceUsed("Craft Message"), 4 - t->DateFinished);
}

TEST_F(Communication, CraftingIsEasierWithAWideAllianceAndFreeHands)
{
    auto* t = Attach(source, new Tactic_Craft_Message());
    t->my_Group = own;
    own->TrainingRegPolitical = 5;
    own->Category = 2;
    // The baseline for the comparisons below. The training and category of the own group are set
    // before it, so they do not show up in the differences.
    const int32_t plain = t->GetDifficulty();
    EXPECT_TRUE(t->m_bLowIdle);
    // A second category counts once however many groups share it.
    for (const char* name : {"Press", "Radio"}) {
        Group* media = AddGroup(name, movement);
        media->Category = 9;
        media->GenPopInfluence = 2;
        movement->MemberGroups.push_back(media);
    }
    movement->MemberGroups.push_back(own);
    EXPECT_EQ(t->GetDifficulty(), plain - 2 - 4);
    // Four free characters of the alliance: one less each, and no longer idle-poor.
    for (const char* name : {"A", "B", "C"})
        AddCharacter(name, movement);
    // The source was already counted in the baseline, so three new characters make four free ones
    // and take off 3, not 4.
    EXPECT_EQ(t->GetDifficulty(), plain - 2 - 4 - 3);
    // The idle flag is refreshed as a side effect of working out the difficulty, so it is only
    // right after the call above.
    EXPECT_FALSE(t->m_bLowIdle);
}

// ---------------------------------------------------------------- Publish Newspaper

TEST_F(Communication, ANewspaperForARegionCostsTwice)
{
    // The three kinds of target are tried one at a time, and each is cleared before the next is
    // set, so that an earlier target cannot decide the price.
    Tactic_Publish_Newspaper t;
    t.TargetRegion = AddRegion("North");
    t.ComputeAllocation();
    EXPECT_EQ(t.Allocated_Money, 20);
    EXPECT_EQ(t.Allocated_Manpower, 20);
    t.TargetRegion = nullptr;
    t.TargetNeighborhood = AddNeighborhood("Docks");
    t.ComputeAllocation();
    EXPECT_EQ(t.Allocated_Money, 10);
    EXPECT_EQ(t.Allocated_Manpower, 10);
    t.TargetNeighborhood = nullptr;
    t.TargetCity = AddCity("Vell", "");
    t.ComputeAllocation();
    EXPECT_EQ(t.Allocated_Money, 10);
    EXPECT_EQ(t.Allocated_Manpower, 10);
}

TEST_F(Communication, ANewspaperReachesARegimeGroupAgainstItsSupport)
{
    Neighborhood* docks = AddNeighborhood("Docks");
    Building* office = AddBuilding("Office", docks);
    Group* clerks = AddGroup("Clerks", regime);
    // The paper is aimed at the neighbourhood, so the group is reached through a building there in
    // which it is present.
    office->PresentGroups = {clerks};
    SupportSet* set = AddSupport(clerks->SupportSets, "Regime", 10.0f);
    struct Case {
        float support;
        int draw;
        bool reached;
    };
    // The cases fit a chance of 5 x (10 - support) with the fraction cut off. Support 9.5 gives
    // 2.5, cut to 2, so draw 1 reaches the group and draw 2 does not. Support 0 gives 50, so 49 is
    // the last draw that works, and support 10 leaves no chance at all.
    for (const Case k : {Case{10.0f, 0, false}, Case{9.5f, 1, true}, Case{9.5f, 2, false}, Case{0.0f, 49, true},
                         Case{0.0f, 50, false}}) {
        set->Legitimacy = k.support;
        auto* t = Attach(source, new Passing<Tactic_Publish_Newspaper>());
        t->TargetNeighborhood = docks;
        // One draw is enough, because the overridden success test takes none.
        crt::ScriptedRand draws({k.draw});
        t->DailyExecute();
        EXPECT_EQ(t->bRegimeHit, k.reached) << k.support << " " << k.draw;
    }
}

TEST_F(Communication, ANewspaperOfALeaderWithoutAMemberGroupCountsNoGroupTerms)
{
    Character* editor = AddCharacter("Editor", movement);
    Group* paper = AddGroup("Paper", movement);
    editor->LeaderOf = paper;  // leads, belongs to nothing
    paper->TrainingOppSupport = 4;
    paper->GenPopInfluence = 3;
    Tactic_Publish_Newspaper probe;
    EXPECT_TRUE(probe.IsValidSource(editor));
    EXPECT_FALSE(probe.IsValidSource(AddCharacter("Nobody", movement)));

    auto* t = Attach(editor, new Tactic_Publish_Newspaper());
    // During preparation the group's training counts: 15 without membership and 15 - 4 = 11 with
    // it. Once preparation is over its influence of 3 counts instead, so losing the membership
    // makes the task 3 harder.
    t->PrepDaysLeft = 2;
    EXPECT_EQ(t->GetDifficulty(), 15);
    editor->MemberOf = paper;
    EXPECT_EQ(t->GetDifficulty(), 11);
    t->PrepDaysLeft = 0;
    const int32_t member = t->GetDifficulty();
    // The editor still leads the paper here, so the change in difficulty shows that the group
    // terms follow membership and not leadership.
    editor->MemberOf = nullptr;
    EXPECT_EQ(t->GetDifficulty(), member + 3);
}

TEST_F(Communication, ANewspaperForACityOfSmallSharesAddsNoPlaceTerm)
{
    CityData* city = AddCity("Vell", "");
    auto* t = Attach(source, new Tactic_Publish_Newspaper());
    // Taken before a target is set, so it is the difficulty with no place term.
    const int32_t none = t->GetDifficulty();
    t->TargetCity = city;
    for (const char* name : {"A", "B"}) {
        Neighborhood* n = AddNeighborhood(name, "Vell");
        n->Fear = 8;
        n->Literacy = 0;
        n->PercentOfPopulation = 0.9f;
    }
    // A share of 0.9 counts as 0, so the two neighbourhoods weigh nothing together. The average
    // must then be left out altogether, or it would divide by a total weight of zero.
    EXPECT_EQ(t->GetDifficulty(), none);
    // Weighted: fear 8 and literacy 0 everywhere, enthusiasm 10.
    for (Neighborhood* n : game->Neighborhoods)
        n->PercentOfPopulation = 2.0f;
    // With real weights the averages come through: fear adds 8, literacy is 5 short and adds 2 x
    // 5, and enthusiasm takes off 10, which makes 8 more in all.
    EXPECT_EQ(t->GetDifficulty(), none + 8 + 2 * 5 - 10);
}

TEST_F(Communication, ANewspaperThatMissesItsRegimeGroupTakesTheSecondConsequence)
{
    auto* t = Attach(source, new Tactic_Publish_Newspaper());
    t->SuccessConsequences = {"HIT", "MISSED"};
    t->bSucceeded = true;
    t->ChooseConsequenceTag();
    EXPECT_EQ(t->m_consequenceTag, "MISSED");
    t->bRegimeHit = true;
    t->ChooseConsequenceTag();
    EXPECT_EQ(t->m_consequenceTag, "HIT");
    // A list too short keeps the tag.
    t->SuccessConsequences = {"HIT"};
    // A miss asks for the second entry again, which the shorter list lacks, so the tag set by the
    // hit before remains.
    t->bRegimeHit = false;
    t->ChooseConsequenceTag();
    EXPECT_EQ(t->m_consequenceTag, "HIT");
}

TEST_F(Communication, ASecondConsequenceMissingFromTheListKeepsTheTag)
{
    Tactic_Literature leaflets;
    leaflets.bPolicyHit = true;
    Tactic_Dramatize drama;
    drama.bFearHit = true;
    // Both flags ask for the second entry. Calling through the base pointer puts the two classes
    // through the same steps: one entry leaves "kept" in place, two entries give "SECOND".
    for (Tactic* t : std::initializer_list<Tactic*>{&leaflets, &drama}) {
        t->SuccessConsequences = {"ONLY"};
        t->m_consequenceTag = "kept";
        t->ChooseConsequenceTag();
        EXPECT_EQ(t->m_consequenceTag, "kept") << t->DisplayName;
        t->SuccessConsequences = {"FIRST", "SECOND"};
        t->ChooseConsequenceTag();
        EXPECT_EQ(t->m_consequenceTag, "SECOND") << t->DisplayName;
    }
}

// ---------------------------------------------------------------- Distribute Literature

class Literature : public Communication {
public:
    // The workers are present in the hall, and the hall lies in the docks, so they can be reached
    // by either target. Both sides start with a support of 5, which lets a gain and a loss be
    // seen, and the movement's position on policy 3 is 8.
    void SetUp() override
    {
        Communication::SetUp();
        AddCity("Port", "building Hall Docks\n");
        docks = AddNeighborhood("Docks", "Port");
        docks->Literacy = 9;
        hall = AddBuilding("Hall", docks);
        workers = AddGroup("Workers");
        hall->PresentGroups = {workers};
        AddSupport(workers->SupportSets, "Movement", 5.0f);
        AddSupport(workers->SupportSets, "Regime", 5.0f);
        movement->PolicyPreferences[3] = 8;
    }

    // One execution day with every draw at `draw`.
    Tactic_Literature* Distribute(bool atBuilding, int draw)
    {
        // The preparation is set to 0 days so that the daily call distributes instead of
        // preparing.
        auto* t = Attach(source, new Passing<Tactic_Literature>());
        t->PrepDaysLeft = 0;
        t->PrepBonus = 4;  // reach chance 20 before the literacy term
        t->TargetPolicy = 3;
        t->SuccessConsequences = {"S0", "S1"};
        t->ExecStartingDay = 99;  // not the first day: no arrest roll
        if (atBuilding)
            t->TargetBuilding = hall;
        else
            t->TargetNeighborhood = docks;
        // All forty draws are equal, so the reach roll meets the chosen value wherever it falls in
        // the day's sequence. The script lasts only until this helper returns.
        crt::ScriptedRand draws(std::vector<int>(40, draw));
        t->DailyExecute();
        return t;
    }

    Neighborhood* docks = nullptr;
    Building* hall = nullptr;
    Group* workers = nullptr;
};

TEST_F(Literature, ABuildingPaysNoPlaceSurchargeAndNoLiteracyTerm)
{
    auto* atHall = Attach(source, new Tactic_Literature());
    atHall->PrepDaysLeft = 0;
    atHall->TargetBuilding = hall;
    auto* inDocks = Attach(source, new Tactic_Literature());
    inDocks->PrepDaysLeft = 0;
    inDocks->TargetNeighborhood = docks;
    // The place surcharge of 10 is the whole difference, as both tactics share the source and the
    // stage.
    EXPECT_EQ(inDocks->GetDifficulty(), atHall->GetDifficulty() + 10);

    // Chance 20 at the building; 20 + 5 x (9 - 5) in the neighbourhood.
    EXPECT_EQ(Distribute(true, 19)->m_consequenceTag, "S1");
    EXPECT_EQ(Distribute(true, 20)->m_consequenceTag, "S0");
    // The neighbourhood's chance comes to 40, so 39 is the last draw that reaches the workers and
    // 40 the first that does not.
    EXPECT_EQ(Distribute(false, 39)->m_consequenceTag, "S1");
    EXPECT_EQ(Distribute(false, 40)->m_consequenceTag, "S0");
}

TEST_F(Literature, ThreeFailedDistributionsOfTheSideLowerTheReachByFifteen)
{
    Character* friendOf = AddCharacter("Friend", movement);
    // One failure is the source's own and two are the friend's, so failures are counted for the
    // whole side. They bring the chance from 20 to 5, which lets draw 4 through and stops draw 5.
    for (int i = 0; i < 3; ++i)
        Finished(i == 0 ? source : friendOf, "Distribute Literature", 1);
    // Neither this success nor the regime's failure may count. If either did, the chance would
    // fall further and draw 4 would no longer reach the group.
    Finished(friendOf, "Distribute Literature", 1)->bSucceeded = true;
    Finished(AddCharacter("Officer", regime), "Distribute Literature", 1);
    EXPECT_EQ(Distribute(true, 4)->m_consequenceTag, "S1");
    EXPECT_EQ(Distribute(true, 5)->m_consequenceTag, "S0");
}

TEST_F(Literature, GroupsAlreadyAgreeingOnlyMoveLegitimacy)
{
    // The workers already hold the movement's 8, so there is nothing to argue about. The leaflets
    // move the target legitimacy one step each way, from 5 to 6 for the movement and from 5 to 4
    // for the regime.
    workers->PolicyPreferences[3] = 8;
    SupportSet* forUs = workers->SupportSets[0];
    SupportSet* forThem = workers->SupportSets[1];
    Tactic_Literature* t = Distribute(true, 0);
    EXPECT_EQ(workers->PolicyPreferences[3], 8);
    EXPECT_EQ(forUs->TargetLegitimacy, 6);
    EXPECT_EQ(forThem->TargetLegitimacy, 4);
    EXPECT_FALSE(t->bPolicyHit);
    t->ChooseConsequenceTag();
    EXPECT_EQ(t->m_consequenceTag, "S0");

    // A group of another view is argued with instead.
    workers->PolicyPreferences[3] = 2;
    // Draw 0 reaches the group as before, so only the differing view of 2 accounts for the policy
    // hit and the second consequence.
    Tactic_Literature* argued = Distribute(true, 0);
    EXPECT_TRUE(argued->bPolicyHit);
    argued->ChooseConsequenceTag();
    EXPECT_EQ(argued->m_consequenceTag, "S1");
}

TEST_F(Literature, ThePreparationTestReadsOnlyAMemberGroup)
{
    own->TrainingOppSupport = 3;
    source->Skills.push_back("Writing");
    struct Case {
        bool member;
        int roll;  // d20 roll = draw + 1
        bool passes;
    };
    // 5 - 3 with the group, 5 alone.
    for (const Case k : {Case{true, 2, true}, Case{true, 1, false}, Case{false, 5, true}, Case{false, 4, false}}) {
        // The source leads the group throughout, so the 3 points of training must come from
        // membership alone. A roll equal to the difficulty passes: 2 against 2 as a member, 5
        // against 5 alone.
        source->MemberOf = k.member ? own : nullptr;
        auto* t = Attach(source, new Tactic_Literature());
        t->PrepDaysLeft = 3;
        crt::ScriptedRand draws({k.roll - 1});
        EXPECT_EQ(t->TestSuccess(), k.passes) << k.member << " " << k.roll;
    }
}

// ---------------------------------------------------------------- Upgrade Communications

TEST_F(Communication, AnUpgradeIsPricedByTheLevelAndPreparedByTheAlliance)
{
    movement->CommEfficiency = 3;
    movement->CommSecurity = 3;
    for (const char* name : {"A", "B", "C", "D", "E"})
        AddCharacter(name, movement);
    auto* t = Attach(source, new Tactic_Comm_Upgrade());
    t->SetSelectedOption(0);
    EXPECT_EQ(t->Cost_Money, 16);
    EXPECT_EQ(t->Allocated_Money, 16);
    EXPECT_EQ(t->PrepDaysLeft, 12);
    t->SetSelectedOption(1);
    EXPECT_EQ(t->Cost_Money, 15);
    // Option 2 is neither of the two upgrades. The price from option 1 stays at 15.
    t->SetSelectedOption(2);
    EXPECT_EQ(t->Cost_Money, 15);

    // Being assembled: the chosen character's alliance stands in.
    Tactic_Comm_Upgrade assembled;
    // With no alliance and no chosen character the price is 50 with no days of preparation. Once a
    // character is chosen, the same call gives 16, the price the attached upgrade had.
    assembled.my_GameData = game.get();
    assembled.SetSelectedOption(0);
    EXPECT_EQ(assembled.Cost_Money, 50);
    EXPECT_EQ(assembled.PrepDaysLeft, 0);
    game->TacticUnderConstruction.selectedCharacter = source;
    assembled.SetSelectedOption(0);
    EXPECT_EQ(assembled.Cost_Money, 16);
    game->TacticUnderConstruction.selectedCharacter = nullptr;
}

TEST_F(Communication, TheUpgradeMarginDecidesTheLevelAndTheConsequence)
{
    struct Case {
        int32_t margin;
        int32_t level;
        int32_t enthusiasm;
        const char* consequence;
    };
    // The level starts at 5. A margin of 8 adds one level and 9 adds two, while a loss of level
    // begins only at -9. The worse consequence already starts at -8, so at -8 the tag changes but
    // the level does not. Any of the failures costs the source one point of enthusiasm.
    const Case cases[] = {
        {8, 6, 5, ""}, {9, 7, 5, ""}, {-7, 5, 4, "F0"}, {-8, 5, 4, "F1"}, {-9, 4, 4, "F1"},
    };
    for (const Case& k : cases) {
        // Both values are put back on each pass, because the case before may have changed them.
        movement->CommSecurity = 5;
        source->Enthusiasm = 5;
        auto* t = Attach(source, new MarginUpgrade());
        t->SetSelectedOption(1);
        // This has to come after the option is chosen, since choosing it sets the days of
        // preparation. Left as they were, they could keep the daily call from reaching the
        // upgrade.
        t->PrepDaysLeft = 0;
        t->FailureConsequences = {"F0", "F1"};
        t->margin = k.margin;
        t->DailyExecute();
        t->ChooseConsequenceTag();
        EXPECT_EQ(movement->CommSecurity, k.level) << k.margin;
        EXPECT_EQ(source->Enthusiasm, k.enthusiasm) << k.margin;
        EXPECT_EQ(t->m_consequenceTag, k.consequence) << k.margin;
    }
    // A failure list too short keeps the tag.
    auto* t = Attach(source, new MarginUpgrade());
    t->FailureConsequences = {"F0"};
    // A margin of -9 asks for the second failure entry, which this list does not have.
    t->SuccessMargin = -9;
    t->ChooseConsequenceTag();
    EXPECT_EQ(t->m_consequenceTag, "");
}

TEST_F(Communication, TheRegimeUpgradesItsLowerLevelAndSecurityOnATie)
{
    struct Case {
        int32_t efficiency, security, option;
    };
    // Option 0 raises efficiency and option 1 security. With 3 and 5 efficiency is lower, with 5
    // and 3 security is, and with 4 and 4 security is taken.
    for (const Case k : {Case{3, 5, 0}, Case{5, 3, 1}, Case{4, 4, 1}}) {
        regime->CommEfficiency = k.efficiency;
        regime->CommSecurity = k.security;
        Character* officer = AddCharacter("Officer", regime);
        auto* t = Attach(officer, new Tactic_Comm_Upgrade());
        // Cleared so that the choice has to find the alliance through the officer; the check after
        // it shows that it is also stored in the tactic.
        t->my_Alliance = nullptr;
        t->ChooseAIOption();
        EXPECT_EQ(t->my_Alliance, regime);
        EXPECT_EQ(t->SelectedOption, k.option) << k.efficiency << " " << k.security;
        int32_t kind = -1;
        bool urgent = true;
        EXPECT_FALSE(t->GetHeadlineInfo(kind, urgent));
    }
}

TEST_F(Communication, TheRegimeWantsAnUpgradeMoreWithWeakMeansAndSkilledHands)
{
    Tactic_Comm_Upgrade t;
    t.my_GameData = game.get();
    // Without a regime AI the tactic gives a fixed 6 and counts as too dear. The AI set up next
    // needs its game, its regime and a tasked character before the fuller sum is used.
    EXPECT_EQ(t.GetAIDesirability(), 6);
    EXPECT_FALSE(t.CanRegimeAfford());
    AIController* ai = new AIController();
    game->RegimeAI = ai;
    ai->my_GameData = game.get();
    ai->my_Regime = regime;
    Character* officer = AddCharacter("Officer", regime);
    ai->taskedCharacter = officer;
    regime->CommEfficiency = 4;
    regime->CommSecurity = 4;
    // The sum is 7 here. With the three skills and both levels at 5 it comes to 10 + 2 - 2 - 2 = 8
    // below.
    EXPECT_EQ(t.GetAIDesirability(), 4 - 1 + 2 + 2);
    officer->Skills = {"Technology", "Training", "Finance Security"};
    regime->CommEfficiency = 5;
    regime->CommSecurity = 5;
    EXPECT_EQ(t.GetAIDesirability(), 10 + 2 - 2 - 2);

    // Five times the larger level, above the AI's buffers.
    regime->Resources_Money = ai->moneyBuffer + 25;
    regime->Resources_Manpower = ai->manpowerBuffer + t.Allocated_Manpower;
    EXPECT_TRUE(t.CanRegimeAfford());
    regime->CommSecurity = 6;
    EXPECT_FALSE(t.CanRegimeAfford());
}

// ---------------------------------------------------------------- Dramatize

class Drama : public Communication {
public:
    // The cast covers different ways of being reached: the bystander only stands in the theatre,
    // the regular stands there and also belongs to a group present, and the comrade belongs to the
    // source's group. The levels are set to 3 last, after every character has been added.
    void SetUp() override
    {
        Communication::SetUp();
        source->MemberOf = own;
        AddCity("Port", "building Theatre Square\n");
        square = AddNeighborhood("Square", "Port");
        theatre = AddBuilding("Theatre", square);
        audience = AddGroup("Audience");
        theatre->PresentGroups = {audience, own};
        bystander = AddCharacter("Bystander");
        bystander->LocationName = "Theatre";
        regular = AddCharacter("Regular");
        regular->LocationName = "Theatre";
        regular->MemberOf = audience;
        comrade = AddCharacter("Comrade", movement);
        comrade->MemberOf = own;
        for (Character* c : game->Characters)
            c->Enthusiasm = 3;
        own->Enthusiasm = audience->Enthusiasm = 3;
        square->Enthusiasm = 3;
    }
    Neighborhood* square = nullptr;
    Building* theatre = nullptr;
    Group* audience = nullptr;
    Character* bystander = nullptr;
    Character* regular = nullptr;
    Character* comrade = nullptr;
};

TEST_F(Drama, WithoutFearEveryoneReachedGainsEnthusiasmOnce)
{
    auto* t = Attach(source, new Passing<Tactic_Dramatize>());
    t->TargetBuilding = theatre;
    t->SuccessConsequences = {"CALM", "FEAR"};
    // High draws keep chance events that need a low one from happening, and there are enough of
    // them for the many people reached.
    crt::ScriptedRand draws(std::vector<int>(200, 99));
    t->DailyExecute();
    // The performer gains 4, from 3 to 7, while the others gain 2. The regular can be reached
    // through both the place and the group, yet ends at 5 and not 7, so nobody is counted twice.
    EXPECT_EQ(source->Enthusiasm, 7);
    EXPECT_EQ(own->Enthusiasm, 5);
    EXPECT_EQ(audience->Enthusiasm, 5);
    EXPECT_EQ(square->Enthusiasm, 5);
    for (Character* c : {bystander, regular, comrade})
        EXPECT_EQ(c->Enthusiasm, 5) << c->Name;
    EXPECT_FALSE(t->bFearHit);
    EXPECT_EQ(t->Visibility, 2);
    t->ChooseConsequenceTag();
    EXPECT_EQ(t->m_consequenceTag, "CALM");

    // Fear is lowered instead of raising enthusiasm, and is noted.
    regular->Fear = 4;
    auto* again = Attach(source, new Passing<Tactic_Dramatize>());
    again->TargetBuilding = theatre;
    again->SuccessConsequences = {"CALM", "FEAR"};
    again->DailyExecute();
    // A second act takes 2 off the fear of 4, and enthusiasm stays at the 5 left by the first act.
    // One frightened person is enough to set the flag that chooses the second consequence.
    EXPECT_EQ(regular->Fear, 2);
    EXPECT_EQ(regular->Enthusiasm, 5);
    EXPECT_TRUE(again->bFearHit);
    again->ChooseConsequenceTag();
    EXPECT_EQ(again->m_consequenceTag, "FEAR");
}

TEST_F(Drama, CurbedExpressionMakesItIllegalWithAnArrestRollOnSuccess)
{
    // One count of draws for each level of free expression: level 3, where the act is illegal,
    // goes into slot 0, and level 4 into slot 1.
    size_t used[2] = {0, 0};
    for (int32_t expression : {3, 4}) {
        SetStatusQuoPolicy(8, expression);
        auto* t = Attach(source, new Passing<Tactic_Dramatize>());
        EXPECT_EQ(t->IsIllegal(), expression == 3);
        crt::ScriptedRand draws(std::vector<int>(200, 99));
        t->DailyExecute();
        used[expression - 3] = draws.Used();
        // A failed act takes no roll.
        auto* failed = Attach(source, new Failing<Tactic_Dramatize>());
        // An empty script, so the count shows that a failed act asks for no draw even at the level
        // where the act is illegal.
        crt::ScriptedRand none({});
        failed->DailyExecute();
        EXPECT_EQ(none.Used(), 0u);
    }
    // Only the order is compared, so the test does not depend on how many draws the arrest roll
    // itself takes.
    EXPECT_GT(used[0], used[1]);
}

TEST_F(Drama, OnlyFreeMovementCharactersStageIt)
{
    Tactic_Dramatize probe;
    probe.my_GameData = game.get();
    EXPECT_TRUE(probe.IsValidSource(source));
    // The same character is accepted one line earlier, so the status alone causes the refusal. The
    // officer is refused because of the side.
    source->Status = 5;
    EXPECT_FALSE(probe.IsValidSource(source));
    EXPECT_FALSE(probe.IsValidSource(AddCharacter("Officer", regime)));
}

// ---------------------------------------------------------------- Canvass and Poll

class Surveys : public Communication {
public:
    // Policies and unemployment are fixed so that turnout rests on enthusiasm, fear and the draw.
    // The two neighbourhoods differ in both of the first, which gives the city two distinct
    // figures to combine.
    void SetUp() override
    {
        Communication::SetUp();
        SetStatusQuoPolicy(25, 5);
        SetStatusQuoPolicy(8, 5);
        game->Unemployment = 0;
        city = AddCity("Vell", "");
        // Turnout 3 x (enthusiasm - fear) + 55 with a middle draw.
        low = AddNeighborhood("Low", "Vell");
        low->Enthusiasm = 0;
        low->Fear = 5;
        high = AddNeighborhood("High", "Vell");
        high->Enthusiasm = 2;
        high->Fear = 0;
    }
    CityData* city = nullptr;
    Neighborhood* low = nullptr;
    Neighborhood* high = nullptr;
};

TEST_F(Surveys, ACanvassReportsTheTurnoutOfItsPlace)
{
    auto* t = Attach(source, new Tactic_Canvass());
    t->bSucceeded = true;
    t->TargetCity = city;
    {
        crt::ScriptedRand draws({10});
        t->OnFinish();
    }
    // The low one gets 3 x (0 - 5) + 55 = 40 and the high one 3 x (2 - 0) + 55 = 61. The city's
    // result is their plain mean, 50.5, which is cut to 50 as a whole number.
    EXPECT_EQ(low->turnout, 40);
    EXPECT_EQ(high->turnout, 61);
    EXPECT_FLOAT_EQ(game->VoteResult, 50.5f);
    EXPECT_EQ(model::TruncToInt(game->VoteResult), 50);

    // A region overwrites the neighbourhood's figure.
    Region* north = AddRegion("North");
    north->Enthusiasm = 5;
    north->Fear = 0;
    t->TargetCity = nullptr;
    t->TargetNeighborhood = low;
    t->TargetRegion = north;
    {
        crt::ScriptedRand draws({10});
        t->OnFinish();
    }
    // The region gives 3 x (5 - 0) + 55 = 70. The neighbourhood is still set as a target, so the
    // region's figure must be the one stored last.
    EXPECT_EQ(game->VoteResult, 70.0f);

    t->bSucceeded = false;
    t->OnFinish();
    // A failed canvass must not leave the 70 from the earlier one standing.
    EXPECT_EQ(game->VoteResult, 0.0f);
}

TEST_F(Surveys, APollsSizeSetsItsCostsAndDays)
{
    Tactic_Poll t;
    t.SetSelectedOption(3);
    EXPECT_EQ(t.Cost_Money, 60);
    EXPECT_EQ(t.Cost_Manpower, 10);
    EXPECT_EQ(t.Allocated_Money, 60);
    EXPECT_EQ(t.Allocated_Manpower, 10);
    EXPECT_EQ(t.PrepDaysLeft, 10);
    EXPECT_EQ(t.ExecDaysLimit, 10);
    // Option 4 is recorded as selected but sets no costs of its own, so the figures from option 3
    // stay.
    t.SetSelectedOption(4);
    EXPECT_EQ(t.SelectedOption, 4);
    EXPECT_EQ(t.Cost_Money, 60);
    EXPECT_EQ(t.Cost_Manpower, 10);
    EXPECT_EQ(t.PrepDaysLeft, 10);
}

TEST_F(Surveys, AFailedPollGarblesItsTrueFigure)
{
    // Only the movement has support: its share is the population share.
    AddSupport(low->SupportSets, "Movement", 6.0f);
    // With a single supporter the whole share of 5 goes to the movement, so 5 is the true figure
    // that the failed polls distort.
    low->PercentOfPopulation = 5.0f;
    auto* t = Attach(source, new Tactic_Poll());
    t->TargetNeighborhood = low;
    t->bSucceeded = true;
    t->OnFinish();
    EXPECT_FLOAT_EQ(game->VoteResult, 5.0f);
    EXPECT_EQ(low->turnout, 1);  // left so until the next election
    t->bSucceeded = false;
    struct Case {
        int draw;
        float reported;
    };
    // The distortion is 20 minus the draw, added to the true 5: draw 0 gives 25, draw 20 leaves 5,
    // and draw 25 gives 0. Draw 39 would give -14, which is held at 0.
    for (const Case k : {Case{0, 25.0f}, Case{20, 5.0f}, Case{25, 0.0f}, Case{39, 0.0f}}) {
        crt::ScriptedRand draws({k.draw});
        t->OnFinish();
        EXPECT_FLOAT_EQ(game->VoteResult, k.reported) << k.draw;
    }
}

TEST_F(Surveys, APollOfACityAddsItsNeighbourhoods)
{
    AddSupport(low->SupportSets, "Movement", 6.0f);
    AddSupport(high->SupportSets, "Movement", 6.0f);
    low->PercentOfPopulation = 5.0f;
    high->PercentOfPopulation = 7.0f;
    auto* t = Attach(source, new Tactic_Poll());
    t->TargetCity = city;
    t->bSucceeded = true;
    t->OnFinish();
    // The shares of the two neighbourhoods are added, 5 + 7, whereas a canvass takes the mean.
    EXPECT_FLOAT_EQ(game->VoteResult, 12.0f);

    // One fear term per neighbourhood.
    const int32_t both = t->GetDifficulty();
    // Neighbourhoods belong to a city by name, so renaming it takes this one out of the poll. Its
    // fear is 0, so its term of 2 x (5 - 0) = 10 goes with it.
    high->CityName = "Elsewhere";
    EXPECT_EQ(t->GetDifficulty(), both - 2 * (5 - high->Fear));
}

TEST_F(Surveys, CurbedSpeechExposesCanvassersEveryDayAndPollstersOnce)
{
    SetStatusQuoPolicy(8, 3);
    // Both tactics fail their test without drawing, so the draws counted below come from the
    // exposure to arrest and not from the success roll.
    auto* canvass = Attach(source, new Failing<Tactic_Canvass>());
    auto* poll = Attach(source, new Failing<Tactic_Poll>());
    EXPECT_TRUE(canvass->IsIllegal());
    EXPECT_TRUE(poll->IsIllegal());
    game->DayCount = 5;
    // The poll is exposed only on the day its execution starts, here day 5. On day 6 it must take
    // no draw at all, while the canvass takes some on both days.
    poll->ExecStartingDay = 5;
    for (int32_t day : {5, 6}) {
        game->DayCount = day;
        crt::ScriptedRand draws(std::vector<int>(20, 0));
        canvass->DailyExecute();
        EXPECT_GT(draws.Used(), 0u) << day;
        crt::ScriptedRand pollDraws(std::vector<int>(20, 0));
        poll->DailyExecute();
        EXPECT_EQ(pollDraws.Used() > 0, day == 5) << day;
    }
}

}  // namespace
