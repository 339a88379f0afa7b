// Training, reorganisation and change of leader with scripted draws: when
// training counts, the skills it teaches, the styles the regime chooses, the
// cost of a change of style and the shake-up of a change of leader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AIController.h"
#include "TacticClasses.h"
#include "TacticWorld.h"
#include "platform/crt/CrtRand.h"

using tactic_world::World;

namespace {

// Each test builds a small world, attaches a tactic to a source character who leads a group in the
// movement, sets the fields under test by hand and calls single steps such as DailyExecute,
// OnFinish or ChooseConsequenceTag directly. No calendar runs, so a test must set days left,
// success flags and success counts itself before the step that reads them. Where chance matters, a
// ScriptedRand created just before the call supplies the draws. ChangeOfLeader builds on the same
// source and group, adding a sitting leader and an uninvolved group. Loops reuse one world, so
// each case resets what earlier cases changed or makes new characters and groups.
class AllianceTactics : public World {
public:
    void SetUp() override
    {
        World::SetUp();
        source = AddCharacter("Sara", movement);
        home = AddLedGroup(*source);
        movement->MemberGroups.push_back(home);
    }

    // Hands a new tactic to the source through Attach and keeps the concrete type, so tests can
    // reach members of the derived class. my_Group is set here, which ties the tactic to the
    // source's own group. The tests never delete the result.
    template <typename T>
    T* Make()
    {
        T* t = Attach(source, new T());
        t->my_Group = home;
        return t;
    }

    Character* source = nullptr;
    Group* home = nullptr;
};

TEST_F(AllianceTactics, TrainTeachesOnlyInItsLastWeek)
{
    // The option picks the skill that rises by one: 0 direct, 1 support, 2 political. Option 3
    // raises none of these, yet enthusiasm still goes up. Rows with 7 and 6 days left pin the
    // boundary: 7 teaches nothing, 6 teaches.
    const struct {
        int32_t option;
        int32_t daysLeft;
        int32_t direct, support, political, enthusiasm;
    } cases[] = {
        {0, 7, 0, 0, 0, 5}, {0, 30, 0, 0, 0, 5}, {0, 6, 1, 0, 0, 6},
        {1, 1, 0, 1, 0, 6}, {2, 3, 0, 0, 1, 6},  {3, 2, 0, 0, 0, 6},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "option " << k.option << " days " << k.daysLeft);
        Group* target = AddGroup("Students", movement);
        target->Enthusiasm = 5;
        auto* t = Make<Tactic_Train>();
        t->TargetGroup = target;
        t->SetSelectedOption(k.option);
        t->DaysLeft = k.daysLeft;
        game->bEasymode = true;
        crt::ScriptedRand draws({19});
        t->DailyExecute();
        EXPECT_TRUE(t->bSucceeded);
        // The success is counted even with 7 or 30 days left, when nothing is taught. OnFinish
        // later depends on this count.
        EXPECT_EQ(t->numSuccesses, 1);
        EXPECT_EQ(target->TrainingOppDirect, k.direct);
        EXPECT_EQ(target->TrainingOppSupport, k.support);
        EXPECT_EQ(target->TrainingRegPolitical, k.political);
        EXPECT_EQ(target->Enthusiasm, k.enthusiasm);
    }
}

TEST_F(AllianceTactics, TrainPreparesAndFailsWithoutTeaching)
{
    Group* target = AddGroup("Students", movement);
    target->Enthusiasm = 0;
    target->Fear = 10;
    auto* t = Make<Tactic_Train>();
    t->TargetGroup = target;
    t->PrepDaysLeft = 2;
    {
        // The scripted draw must stay unused, because a preparation day rolls nothing and only
        // adds to PrepBonus. The inner block ends this script before the next one begins.
        crt::ScriptedRand draws({0});
        t->DailyExecute();
        EXPECT_EQ(draws.Used(), 0u);
    }
    EXPECT_EQ(t->PrepBonus, 1);
    t->PrepDaysLeft = 0;
    // Preparation is over, so this day does roll. A draw of 0 fails for a fearful group without
    // enthusiasm, and a failed day leaves the skills alone.
    crt::ScriptedRand draws({0});
    t->DailyExecute();
    EXPECT_FALSE(t->bSucceeded);
    EXPECT_EQ(target->TrainingOppDirect, 0);
}

TEST_F(AllianceTactics, TrainEndsWithSkillsForTheTargetsMembers)
{
    // Fewer than three successes cost the source one enthusiasm, 8 to 7; three or more leave it at
    // 8. With at least one success, each free member takes one draw to see whether he learns, and
    // a second to pick the skill if he does. In the first taught case, 5 passes for A, 0 picks
    // "Writing" and 50 fails for B, which makes three draws.
    const struct {
        int32_t successes;
        bool alreadyWrites;
        std::vector<int> draws;
        int32_t enthusiasm;  // the source's afterwards, from 8
        int newSkills;
        size_t used;
    } cases[] = {
        {0, false, {5, 0}, 7, 0, 0},         // nothing taught
        {1, false, {5, 0, 50}, 7, 1, 3},     // first member learns to write
        {2, true, {5, 0, 50}, 7, 0, 3},      // a skill held already: no news
        {3, false, {50, 9, 5}, 8, 1, 3},     // second member: 5 % 6 = "Vision"
        {4, false, {99, 99}, 8, 0, 2},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "successes " << k.successes);
        // A new group for each case keeps the members of earlier cases out of the draws.
        Group* target = AddGroup("Students", movement);
        Character* a = AddCharacter("A", movement);
        a->MemberOf = target;
        Character* b = AddCharacter("B", movement);
        b->LeaderOf = target;
        Character* jailed = AddCharacter("C", movement);
        jailed->MemberOf = target;
        jailed->Status = model::kStatusJail;
        if (k.alreadyWrites)
            a->Skills.push_back("Writing");
        source->Enthusiasm = 8;
        auto* t = Make<Tactic_Train>();
        t->TargetGroup = target;
        t->numSuccesses = k.successes;
        // Posts pile up across cases, so they are cleared to count only this case's notices.
        poster.posts.clear();
        crt::ScriptedRand draws(k.draws);
        t->OnFinish();
        // The count also shows that the jailed member takes no draw: with 99 and 99, A and B fail
        // and nothing is drawn for C.
        EXPECT_EQ(draws.Used(), k.used);
        EXPECT_EQ(source->Enthusiasm, k.enthusiasm);
        EXPECT_EQ(poster.Count("NEWSKILL"), k.newSkills);
        if (k.newSkills == 1) {
            Character* learner = k.successes == 3 ? b : a;
            EXPECT_EQ(poster.posts.back().target, learner);
            EXPECT_EQ(learner->Skills.back(), k.successes == 3 ? "Vision" : "Writing");
        }
        EXPECT_TRUE(jailed->Skills.empty());
    }
}

// A successful tactic picks its tag by index. Two training successes or a reorganisation cost of
// -3 choose the second entry; four successes or a cost of 1 choose the first. When the list is too
// short for the index, the earlier tag stays.
TEST_F(AllianceTactics, ConsequenceTagsReadOnlyWhatTheListHolds)
{
    auto* train = Make<Tactic_Train>();
    train->bSucceeded = true;
    train->numSuccesses = 2;
    train->m_consequenceTag = "kept";
    train->SuccessConsequences = {"many"};
    train->ChooseConsequenceTag();
    EXPECT_EQ(train->m_consequenceTag, "kept");
    train->SuccessConsequences = {"many", "few"};
    train->ChooseConsequenceTag();
    EXPECT_EQ(train->m_consequenceTag, "few");
    train->numSuccesses = 4;
    train->ChooseConsequenceTag();
    EXPECT_EQ(train->m_consequenceTag, "many");

    auto* reorganize = Make<Tactic_Reorganize>();
    reorganize->eCost = -3;
    reorganize->m_consequenceTag = "kept";
    reorganize->SuccessConsequences = {"up"};
    reorganize->ChooseConsequenceTag();
    EXPECT_EQ(reorganize->m_consequenceTag, "kept");
    reorganize->SuccessConsequences = {"up", "down"};
    reorganize->ChooseConsequenceTag();
    EXPECT_EQ(reorganize->m_consequenceTag, "down");
    reorganize->eCost = 1;
    reorganize->ChooseConsequenceTag();
    EXPECT_EQ(reorganize->m_consequenceTag, "up");
}

TEST_F(AllianceTactics, RegimeDrawsTheNextStyleUpMostOften)
{
    game->CreateRegimeAI();
    AIController* ai = game->RegimeAI;
    regime->DecisionMakingStyle = 2;
    auto* t = Make<Tactic_Reorganize>();
    // Weights 2, 3, 8, 2 for styles 0, 1, 3, 4: a draw of 5 of 15 lands on 3.
    crt::ScriptedRand draws({5});
    // Taken in order, the weights cover draws 0-1, 2-4, 5-12 and 13-14, so 5 is the lowest draw
    // that gives style 3. The current style, 2, is not a candidate.
    t->ChooseAIOption();
    EXPECT_EQ(ai->CandidateValues, (std::vector<int32_t>{0, 1, 3, 4}));
    EXPECT_EQ(ai->CandidateWeights, (std::vector<int32_t>{2, 3, 8, 2}));
    EXPECT_EQ(t->SelectedOption, 3);

    regime->DecisionMakingStyle = 0;
    // The candidate lists must start afresh on each call, or the values from style 2 would still
    // be in them. Only the candidates are checked here, not the option drawn.
    t->ChooseAIOption();
    EXPECT_EQ(ai->CandidateValues, (std::vector<int32_t>{1, 2, 3}));  // four steps are too far
    EXPECT_EQ(ai->CandidateWeights, (std::vector<int32_t>{8, 2, 1}));
}

TEST_F(AllianceTactics, ReorganisationCostsEveryMemberTheDistance)
{
    // The loss is the distance between the styles in either direction: 1 to 4 and 4 to 1 both take
    // 3 from 10, and staying at 2 costs nothing.
    const struct {
        int32_t from, to, enthusiasm;
    } cases[] = {{1, 4, 7}, {4, 1, 7}, {2, 2, 10}, {0, 1, 9}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.from << " to " << k.to);
        movement->DecisionMakingStyle = k.from;
        Character* member = AddCharacter("Member", movement);
        Character* outsider = AddCharacter("Outsider", regime);
        // New characters start at 10, as the untouched outsider shows, but the group and the
        // source carry their losses over from the previous case.
        home->Enthusiasm = 10;
        source->Enthusiasm = 10;
        auto* t = Make<Tactic_Reorganize>();
        t->SetSelectedOption(k.to);
        t->OnStart();
        t->OnFinish();
        EXPECT_EQ(movement->DecisionMakingStyle, k.to);
        EXPECT_EQ(member->Enthusiasm, k.enthusiasm);
        EXPECT_EQ(source->Enthusiasm, k.enthusiasm);
        EXPECT_EQ(home->Enthusiasm, k.enthusiasm);
        EXPECT_EQ(outsider->Enthusiasm, 10);
    }
}

// The regime AI's counter rises on the preparation day as well as the active day, and here it
// rises although the source belongs to the movement.
TEST_F(AllianceTactics, ReorganisationIsCountedEveryDayWhoeverReorganises)
{
    game->CreateRegimeAI();
    AIController* ai = game->RegimeAI;
    auto* t = Make<Tactic_Reorganize>();
    t->PrepDaysLeft = 1;
    t->DailyExecute();
    t->PrepDaysLeft = 0;
    t->DailyExecute();
    EXPECT_TRUE(t->bSucceeded);
    EXPECT_EQ(ai->numberOfTimesRegimeHasReorganized, 2);

    // The rows fit the posture less two for each counted reorganisation, never below 1: 7 with 2
    // gives 3, 7 with 3 gives 1, and 7 with 9 stays at 1.
    const struct {
        int32_t posture, times, desirability;
    } cases[] = {{7, 0, 7}, {7, 2, 3}, {7, 3, 1}, {7, 9, 1}, {0, 0, 1}};
    for (const auto& k : cases) {
        ai->appeaseOrRepress = k.posture;
        ai->numberOfTimesRegimeHasReorganized = k.times;
        EXPECT_EQ(t->GetAIDesirability(), k.desirability) << k.posture << " " << k.times;
    }
    // Only the alliance's leader may act.
    EXPECT_FALSE(t->IsValidSource(source));
    MakeLeader(source);
    EXPECT_TRUE(t->IsValidSource(source));
}

// Sets the source against a sitting leader, with three groups that fare differently: the
// challenger's, the old leader's and one that takes no side.
class ChangeOfLeader : public AllianceTactics {
public:
    void SetUp() override
    {
        AllianceTactics::SetUp();
        oldLeader = AddCharacter("Old", movement);
        oldGroup = AddLedGroup(*oldLeader);
        movement->MemberGroups.push_back(oldGroup);
        other = AddGroup("Other", movement);
        movement->MemberGroups.push_back(other);
        MakeLeader(oldLeader);
        for (Group* g : {home, oldGroup, other})
            g->Enthusiasm = 5;
        // Five leaves room to see both gains and losses, and is also enough for the source to be
        // allowed to challenge; 4 is not.
        source->Enthusiasm = 5;
    }

    Character* oldLeader = nullptr;
    Group* oldGroup = nullptr;
    Group* other = nullptr;
};

TEST_F(ChangeOfLeader, SuccessShakesTheAllianceUp)
{
    Character* second = AddCharacter("Second", movement);
    second->MemberOf = oldGroup;
    Character* third = AddCharacter("Third", movement);
    third->MemberOf = oldGroup;
    Character* outsider = AddCharacter("Outsider", regime);  // in the group, not the alliance
    outsider->MemberOf = oldGroup;
    Character* friendOfOurs = AddCharacter("Friend", movement);
    friendOfOurs->MemberOf = home;
    friendOfOurs->Enthusiasm = 5;
    Character* bystander = AddCharacter("Bystander", movement);
    bystander->MemberOf = other;
    bystander->Enthusiasm = 5;
    // Read before the takeover, since the check below is for a gain of one over the starting
    // profile.
    const int32_t profile = source->PublicProfile;

    auto* t = Make<Tactic_Change_A_Leader>();
    game->bEasymode = true;
    crt::ScriptedRand draws({19});
    // The takeover happens within the daily step, without OnFinish. The outsider raises no one's
    // loss, as he is not counted among the three, but suffers it as a member of the group. Losses
    // of 30 stop at 0, the challenger's side gains 4 and the rest of the alliance gains 1.
    t->DailyExecute();
    ASSERT_TRUE(t->bSucceeded);
    // Three alliance members in the old leader's group: 30 each, and 30 for it.
    for (Character* c : {oldLeader, second, third, outsider})
        EXPECT_EQ(c->Enthusiasm, 0) << c->Name;
    EXPECT_EQ(oldGroup->Enthusiasm, 0);
    EXPECT_EQ(source->Enthusiasm, 9);
    EXPECT_EQ(friendOfOurs->Enthusiasm, 9);
    EXPECT_EQ(bystander->Enthusiasm, 6);
    EXPECT_EQ(home->Enthusiasm, 9);
    EXPECT_EQ(other->Enthusiasm, 6);
    EXPECT_EQ(movement->Leader, source);
    EXPECT_EQ(t->m_OldLeader, oldLeader);
    EXPECT_EQ(source->PublicProfile, profile + 1);
}

TEST_F(ChangeOfLeader, ConsequenceFollowsTheOldLeadersFate)
{
    // Jail, death and both missing states choose the third entry whatever the group, as the
    // missing leader in the source's group shows. Exile does not count as gone. With only two
    // entries the third cannot be read, so the tag is kept.
    const struct {
        int32_t status;
        bool sameGroup;
        size_t listSize;
        const char* tag;
    } cases[] = {
        {model::kStatusFree, true, 3, "same"},    {model::kStatusFree, false, 3, "other"},
        {model::kStatusJail, false, 3, "gone"},   {model::kStatusMissing, true, 3, "gone"},
        {model::kStatusDead, false, 3, "gone"},   {model::kStatusMissing2, false, 3, "gone"},
        {model::kStatusExile, false, 3, "other"}, {model::kStatusDead, false, 2, "kept"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "status " << k.status << " list " << k.listSize);
        auto* t = Make<Tactic_Change_A_Leader>();
        t->bSucceeded = true;
        t->m_OldLeader = oldLeader;
        oldLeader->Status = k.status;
        // LeaderOf is left as the set-up made it, so "same" rests on MemberOf alone.
        oldLeader->MemberOf = k.sameGroup ? home : oldGroup;
        // The source already leads by now, so the old leader has to come from m_OldLeader and not
        // from the alliance.
        movement->Leader = source;
        const std::vector<std::string> all = {"same", "other", "gone"};
        t->SuccessConsequences.assign(all.begin(), all.begin() + static_cast<long>(k.listSize));
        t->m_consequenceTag = "kept";
        t->ChooseConsequenceTag();
        EXPECT_EQ(t->m_consequenceTag, k.tag);
    }
    // Without an old leader: the third.
    auto* t = Make<Tactic_Change_A_Leader>();
    t->bSucceeded = true;
    t->SuccessConsequences = {"same", "other", "gone"};
    t->ChooseConsequenceTag();
    EXPECT_EQ(t->m_consequenceTag, "gone");
}

TEST_F(ChangeOfLeader, OptionalLinksAreTestedBeforeUse)
{
    // An old leader without a group, then an alliance without a leader.
    oldLeader->MemberOf = nullptr;
    oldLeader->LeaderOf = nullptr;
    for (bool leaderless : {false, true}) {
        if (leaderless)
            movement->Leader = nullptr;
        auto* t = Make<Tactic_Change_A_Leader>();
        game->bEasymode = true;
        crt::ScriptedRand draws({19});
        t->DailyExecute();
        EXPECT_TRUE(t->bSucceeded);
        EXPECT_EQ(movement->Leader, source);
        EXPECT_EQ(t->m_OldLeader, leaderless ? nullptr : oldLeader);
        // Puts a leader other than the source back for the next pass and for the failure checks
        // below.
        movement->Leader = oldLeader;
    }
    // A failure costs the source's group and its alliance members 4.
    auto* failed = Make<Tactic_Change_A_Leader>();
    home->Enthusiasm = 5;
    source->Enthusiasm = 5;
    // DailyExecute never ran on this tactic, so it has no success and OnFinish charges the
    // failure: 5 less 4 leaves 1.
    failed->OnFinish();
    EXPECT_EQ(home->Enthusiasm, 1);
    EXPECT_EQ(source->Enthusiasm, 1);
    // A source without a group loses nothing.
    source->MemberOf = nullptr;
    source->LeaderOf = nullptr;
    Make<Tactic_Change_A_Leader>()->OnFinish();
    // Any charge would show, since the source has only 1 left to lose.
    EXPECT_EQ(source->Enthusiasm, 1);
}

TEST_F(ChangeOfLeader, WhoMayChallengeTheLeader)
{
    auto* t = Make<Tactic_Change_A_Leader>();
    EXPECT_TRUE(t->IsValidSource(source));
    source->Enthusiasm = 4;
    EXPECT_FALSE(t->IsValidSource(source));
    // Restored first, so that the next refusal can only come from not being domestic.
    source->Enthusiasm = 5;
    source->IsDomestic = false;
    EXPECT_FALSE(t->IsValidSource(source));
    EXPECT_FALSE(t->IsValidSource(oldLeader));  // leads the alliance already
    // The target is accepted although the source is no longer domestic: that rule belongs to
    // IsValidSource.
    EXPECT_TRUE(t->IsValidTarget(oldLeader, source));
    EXPECT_FALSE(t->IsValidTarget(movement, source));
    // Persuasion: the base days plus the leader's profile and influence.
    oldLeader->PublicProfile = 3;
    oldLeader->GenPopInfluence = 4;
    // The qualified call bypasses the override to get the base days; profile 3 and influence 4 add
    // the 7.
    EXPECT_EQ(t->GetPersuasionDays(oldLeader), t->Tactic::GetPersuasionDays(oldLeader) + 7);
}

}  // namespace
