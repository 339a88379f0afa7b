// Meetings, fraternising, harassment, recruitment and infiltration: who may
// act on whom, the difficulty terms, the day's work and the finish under
// scripted draws, and the regime AI's weighing of the three it uses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AIController.h"
#include "SupportSet.h"
#include "TacticWorld.h"
#include "TacticsPersuasion.h"
#include "platform/crt/CrtRand.h"

using tactic_world::World;

namespace {

using tactic_world::kPolice;

// The holder's support set for the alliance, made on first use.
template <typename Holder>
SupportSet* SetOf(Holder& holder, const std::string& alliance)
{
    // The search goes by alliance name and returns the stored set itself, so one call can write a
    // value and a later call for the same holder and name reads it back.
    for (SupportSet* s : holder.SupportSets) {
        if (s->Alliance == alliance)
            return s;
    }
    // Reached when no set matches. The new set goes into the holder's own list, and this helper
    // keeps no other pointer to it and never deletes it.
    auto* set = new SupportSet();
    // The name is the key of the loop above. Left unset, the next call would miss this set and
    // append a second one, and values written earlier would seem lost.
    set->Alliance = alliance;
    holder.SupportSets.push_back(set);
    return set;
}

// A tactic whose success test the test decides; it counts the tests.
template <typename Base>
class Scripted : public Base {
public:
    // Replaces the tactic's own success roll, so no draw is used up here and scripted draws go to
    // whatever else the day rolls for. The counter lets a test tell days that hold a success test
    // from days that do not.
    bool TestSuccess() override
    {
        ++tests;
        return pass;
    }
    bool pass = true;
    int tests = 0;
};

// Fixture with two sides: a regime in government with a leader and a plain official, and a
// movement whose activist leads a group. The official is kept apart from the leader so that tests
// can measure the terms that apply to a leader alone.
class Persuasion : public World {
public:
    void SetUp() override
    {
        // Has to run first, since the lines below already dereference the game, the regime and the
        // movement.
        World::SetUp();
        game->CreateRegimeAI();
        ai = game->RegimeAI;
        // At 5 the appeasement term cancels in the worked sums below, for example "appeasement 5 -
        // 5" in the meeting's desirability.
        ai->appeaseOrRepress = 5;
        // Leaves room for past dates: the oldest use recorded below lies 45 days back, which gives
        // day 55 and not a negative day.
        game->DayCount = 100;
        regime->IsGovernment = true;
        boss = AddCharacter("Boss", regime);
        regime->Leader = boss;
        official = AddCharacter("Official", regime);
        activist = AddCharacter("Activist", movement);
        own = AddLedGroup(*activist);
        // Tolerated opposition: no arrest draws unless a test asks for them.
        SetStatusQuoPolicy(8, 8);
        SetStatusQuoPolicy(12, 0);
        // With policy 17 at 5 the "5 - policy 17" term of infiltration comes to 0, and a
        // harassment preparation day subtracts 5.
        SetStatusQuoPolicy(17, 5);
    }

    // Creates a tactic for the character and fills in its group, preferring the group the
    // character leads over the one it belongs to. A null source, or a character without either,
    // gives a null group. The group is fixed at this moment: a SetMemberOf later in a test changes
    // the character but not the tactic's my_Group.
    template <typename T>
    T* Make(Character* source)
    {
        T* t = Attach(source, new T());
        t->my_Group = source ? (source->LeaderOf ? source->LeaderOf : source->MemberOf) : nullptr;
        return t;
    }

    // A finished tactic of the character aimed at the target, `days` ago.
    void Used(Character* by, const std::string& name, Character* target, int32_t days)
    {
        // Finished takes a day number and not an age, so 30 days ago becomes 100 - 30 = 70. The
        // target is set afterwards on the tactic it returns; without it the use could not be
        // matched to a person.
        Finished(by, name, game->DayCount - days)->TargetCharacter = target;
    }

    AIController* ai = nullptr;
    Character* boss = nullptr;
    Character* official = nullptr;
    Character* activist = nullptr;
    Group* own = nullptr;
};

// ---------------------------------------------------------------- survey and start

TEST_F(Persuasion, SurveyRatingsAndVisibleStarts)
{
    // All five tactics share one source and one group, so a single change of skills or training in
    // the loop reaches each of them.
    auto* meet = Make<Tactic_Meet_With>(activist);
    auto* frat = Make<Tactic_Fraternize>(activist);
    auto* harass = Make<Tactic_Confront>(activist);
    auto* recruit = Make<Tactic_Recruit_Char>(activist);
    auto* mole = Make<Tactic_Infiltrate>(activist);
    struct Case {
        std::vector<std::string> skills;
        int32_t training;
        int32_t meet, frat, harass, recruit, mole, trainingRating;
    };
    // In this table a skill rating is -1, 1 or 2 and a training rating -1, 0 or 1. The same skills
    // rate differently by tactic: Organization, Street Smarts and Intelligence give 2 for
    // fraternising and infiltration, 1 for harassment and recruitment, and -1 for a meeting.
    // Training 0 rates -1, 3 rates 0, and both 5 and 9 rate 1.
    const Case cases[] = {
        {{}, 0, -1, -1, -1, -1, -1, -1},
        {{"Negotiation"}, 3, 1, 1, -1, -1, -1, 0},
        {{"Organization", "Street Smarts", "Intelligence"}, 5, -1, 2, 1, 1, 2, 1},
        {{"Vision", "Charisma", "Negotiation"}, 9, 2, 2, -1, 2, -1, 1},
    };
    for (const Case& k : cases) {
        activist->Skills = k.skills;
        // Written to the led group, which Make stored as my_Group of the tactics read below.
        own->TrainingRegPolitical = k.training;
        EXPECT_EQ(meet->GetSkillFactor(), k.meet) << k.training;
        EXPECT_EQ(frat->GetSkillFactor(), k.frat) << k.training;
        EXPECT_EQ(harass->GetSkillFactor(), k.harass) << k.training;
        EXPECT_EQ(recruit->GetSkillFactor(), k.recruit) << k.training;
        EXPECT_EQ(mole->GetSkillFactor(), k.mole) << k.training;
        EXPECT_EQ(meet->GetTrainingFactor(), k.trainingRating) << k.training;
        EXPECT_EQ(frat->GetTrainingFactor(), k.trainingRating) << k.training;
    }
    // No group rates a neutral 0, which differs from the -1 of a group that is present but
    // untrained.
    meet->my_Group = nullptr;
    EXPECT_EQ(meet->GetTrainingFactor(), 0);

    // A prominent target or a public harassment is seen by everyone.
    official->PublicProfile = 6;
    meet->TargetCharacter = official;
    meet->Visibility = 1;
    meet->OnStart();
    EXPECT_EQ(meet->Visibility, 1);
    // The limit lies between 6 and 7: profile 6 left the visibility at the 1 set beforehand, while
    // 7 raises it to 2 on the next start.
    official->PublicProfile = 7;
    meet->OnStart();
    EXPECT_EQ(meet->Visibility, 2);
    harass->Visibility = 1;
    harass->OnStart();
    EXPECT_EQ(harass->Visibility, 1);
    // The same tactic started with its default option kept visibility 1, so the rise to 2 comes
    // from this option alone.
    harass->SelectedOption = 1;
    harass->OnStart();
    EXPECT_EQ(harass->Visibility, 2);
}

// ---------------------------------------------------------------- Meet With

TEST_F(Persuasion, AnExileMeetsForeignersAndExilesOnly)
{
    auto* t = Make<Tactic_Meet_With>(activist);
    Character* local = AddCharacter("Local");
    Character* foreigner = AddCharacter("Foreigner");
    foreigner->IsDomestic = false;
    Character* exile = AddCharacter("Exile");
    exile->Status = model::kStatusExile;

    // For an exiled source the local is out of reach, while a foreigner and a fellow exile are
    // both accepted.
    activist->Status = model::kStatusExile;
    EXPECT_FALSE(t->IsValidTarget(local, activist));
    EXPECT_TRUE(t->IsValidTarget(foreigner, activist));
    EXPECT_TRUE(t->IsValidTarget(exile, activist));

    // Back to free, the rule turns round for the two home characters: the local is accepted and
    // the exile refused. The foreigner passes in both cases.
    activist->Status = model::kStatusFree;
    EXPECT_TRUE(t->IsValidTarget(local, activist));
    EXPECT_TRUE(t->IsValidTarget(foreigner, activist));
    EXPECT_FALSE(t->IsValidTarget(exile, activist));
    EXPECT_FALSE(t->IsValidTarget(activist, activist));
    // Without a source there is nobody to compare whereabouts with, so the exile that was just
    // refused passes.
    EXPECT_TRUE(t->IsValidTarget(exile, nullptr));
    // The local was accepted by the same free source a few lines above, so each refusal here is
    // due to the status alone.
    for (int32_t status : {7, 9, 10}) {
        local->Status = status;
        EXPECT_FALSE(t->IsValidTarget(local, activist)) << status;
    }
    // Holds with no target chosen and with policy 8 at 8, a value at which harassment counts as
    // legal in a later test.
    EXPECT_TRUE(t->IsIllegal());
}

// The surcharge is 30 minus the days since the last meeting with the same person, and not below 0.
// Ten days ago gives 30 - 10 = 20, day 29 still gives 1, and 45 days ago gives 0 and not -15.
TEST_F(Persuasion, MeetingTheSamePersonAgainWithinThirtyDaysIsHarder)
{
    struct Case {
        int32_t daysAgo;
        int32_t extra;
    };
    for (const Case k : {Case{0, 30}, Case{10, 20}, Case{29, 1}, Case{30, 0}, Case{45, 0}}) {
        // A new target for each case keeps the meetings recorded in earlier passes out of the sum,
        // although they all belong to the same activist.
        Character* target = AddCharacter("Target");
        auto* t = Make<Tactic_Meet_With>(activist);
        t->TargetCharacter = target;
        // Read before the past meeting is recorded. The later difference then holds the repeat
        // term alone, whatever the other terms add up to.
        const int32_t fresh = t->GetDifficulty();
        Used(activist, "Meet With", target, k.daysAgo);
        EXPECT_EQ(t->GetDifficulty() - fresh, k.extra) << k.daysAgo;
        // Another character met is no repeat.
        t->TargetCharacter = AddCharacter("Other");
        // The past meeting is still on record here, so the return to the fresh value shows that
        // the surcharge follows the person met and not the source.
        EXPECT_EQ(t->GetDifficulty(), fresh) << k.daysAgo;
    }
}

TEST_F(Persuasion, OnlyATargetBringsItsLeaderType)
{
    auto* t = Make<Tactic_Meet_With>(activist);
    // -2 x influence 1 + (5 - training 0 - influence 0) - will 5.
    EXPECT_EQ(t->GetDifficulty(), -2);
    Character* target = AddCharacter("Target");
    t->TargetCharacter = target;
    const int32_t pragmatist = t->GetDifficulty();
    // Nothing but the style index changes between the two readings, so the difference of 5 is the
    // target's leader type.
    target->LeadershipStyleIndex = 1;
    EXPECT_EQ(t->GetDifficulty() - pragmatist, 5);
    t->TargetCharacter = boss;
    // The style is pinned before the reading because a change of style alone moved the difficulty
    // by 5 just above, which would blur the 10 for being the leader.
    boss->LeadershipStyleIndex = 0;
    // The regime's leader is 10 harder than one of its officials.
    const int32_t againstLeader = t->GetDifficulty();
    t->TargetCharacter = official;
    EXPECT_EQ(againstLeader - t->GetDifficulty(), 10);
}

TEST_F(Persuasion, AFailedMeetingMayBeExposed)
{
    // The fixture holds this policy at 0 to keep such draws out; the exposure roll of this test
    // needs it raised.
    SetStatusQuoPolicy(12, 5);
    game->GenPublic = AddGroup("General Public");
    SetOf(*game->GenPublic, "Movement")->TargetLegitimacy = 5;
    struct Case {
        int32_t draw;
        bool exposed;
    };
    // Neighbouring draws mark the limit: with these settings 23 exposes the meeting and 24 does
    // not.
    for (const Case k : {Case{23, true}, Case{24, false}}) {
        Character* target = AddCharacter("Minister", regime);
        target->PublicProfile = 7;
        activist->Enthusiasm = 6;
        // The first pass is exposed and changes both the focus bonus and the public's legitimacy,
        // so both are put back before the second pass compares them.
        ai->FocusBonus = 0;
        SetOf(*game->GenPublic, "Movement")->TargetLegitimacy = 5;
        auto* t = Make<Tactic_Meet_With>(activist);
        t->TargetCharacter = target;
        crt::ScriptedRand draws({k.draw});
        // Called without any day having run. The tactic has not succeeded, and the finish
        // therefore takes the path of a failure.
        t->OnFinish();
        EXPECT_EQ(t->m_bLegitLoss, k.exposed) << k.draw;
        // The failure costs the source 2 points, 6 to 4, in both cases; exposure adds no further
        // loss of enthusiasm.
        EXPECT_EQ(activist->Enthusiasm, 4);
        // 7 / 4 is 1 point of the public's legitimacy.
        EXPECT_EQ(SetOf(*game->GenPublic, "Movement")->TargetLegitimacy, k.exposed ? 4 : 5) << k.draw;
        // Exposure brings the bonus up to the AI's threshold, while an unexposed failure leaves it
        // at the 0 set above.
        EXPECT_EQ(ai->FocusBonus, k.exposed ? ai->FocusThreshold : 0) << k.draw;
    }
}

TEST_F(Persuasion, ASuccessfulMeetingMovesTheTargetAndCheersTheSource)
{
    Character* target = AddCharacter("Target");
    // Influence 3 matches the 3 points the activist gains below, from 5 to 8. The group would
    // reach 9 + 3 = 12 and stops at 10.
    target->GenPopInfluence = 3;
    target->PolicyPreferences[4] = 2;
    activist->PolicyPreferences[4] = 8;
    activist->Enthusiasm = 5;
    own->Enthusiasm = 9;
    auto* t = Make<Scripted<Tactic_Meet_With>>(activist);
    t->TargetCharacter = target;
    t->TargetPolicy = 4;
    t->PrepDaysLeft = 1;
    t->DailyExecute();  // preparation: no test
    EXPECT_EQ(t->tests, 0);
    EXPECT_EQ(t->PrepBonus, 1);
    // Preparation is ended by hand, so the next call is a working day and runs the success test.
    t->PrepDaysLeft = 0;
    // The high draw yields no step beyond the certain one: the target's view goes from 2 to 3 and
    // no further towards the activist's 8.
    crt::ScriptedRand draws({99});
    t->DailyExecute();
    EXPECT_TRUE(t->bSucceeded);
    EXPECT_EQ(target->PolicyPreferences[4], 3);  // the certain step
    EXPECT_EQ(activist->Enthusiasm, 8);
    EXPECT_EQ(own->Enthusiasm, 10);  // capped
}

TEST_F(Persuasion, MeetingHeadlines)
{
    // Both start with values the expected answers differ from, so the checks on kind 1 and not
    // urgent prove that the call wrote them.
    int32_t kind = -1;
    bool urgent = true;
    auto* mine = Make<Tactic_Meet_With>(official);
    mine->TargetCharacter = boss;
    EXPECT_FALSE(mine->GetHeadlineInfo(kind, urgent));  // among the regime's own
    mine->TargetCharacter = activist;
    EXPECT_TRUE(mine->GetHeadlineInfo(kind, urgent));
    EXPECT_EQ(kind, 1);
    EXPECT_FALSE(urgent);
    auto* theirs = Make<Tactic_Meet_With>(activist);
    theirs->TargetCharacter = official;
    EXPECT_TRUE(theirs->GetHeadlineInfo(kind, urgent));
    EXPECT_EQ(kind, 0);
    // Only the outcome changes here. A movement meeting is reported as kind 0 until it succeeds
    // and as kind 1 afterwards, whereas the regime's meeting above was kind 1 without a success.
    theirs->bSucceeded = true;
    EXPECT_TRUE(theirs->GetHeadlineInfo(kind, urgent));
    EXPECT_EQ(kind, 1);
}

TEST_F(Persuasion, TheRegimeMeetsThoseItHasNotMetLately)
{
    ai->taskedCharacter = official;
    auto* t = Make<Tactic_Meet_With>(official);
    // The AI must hold this very tactic, since the end of the test checks that giving up the plan
    // clears the pointer.
    ai->currentTactic = t;
    // Candidate values are positions in the game's character list, and the weights run parallel to
    // them. A result of -1 means the character is no candidate at all, which differs from the
    // lowest weight of 1.
    auto weightOf = [this](const Character* c) {
        for (size_t i = 0; i < ai->CandidateValues.size(); ++i) {
            if (game->Characters[static_cast<size_t>(ai->CandidateValues[i])] == c)
                return ai->CandidateWeights[i];
        }
        return -1;
    };
    crt::ScriptedRand draws({0});
    // Ideology 0, fear 0, enthusiasm 10, -2 x |5 - 1|, -2 x will 5, +15,
    // +5 leading a group; appeasement 5 adds nothing for the movement.
    EXPECT_EQ(t->ChooseAITarget(), 1);
    // The running sum is 10 - 8 - 10 + 15 + 5 = 12.
    EXPECT_EQ(weightOf(activist), 12);
    EXPECT_EQ(weightOf(official), -1);  // never itself
    EXPECT_NE(t->TargetCharacter, nullptr);

    // The boss held this meeting and not the official who plans now, so the use counts for the
    // whole regime. After 25 days 30 - 25 = 5 is taken off, and 12 becomes 7.
    Used(boss, "Meet With", activist, 25);
    t->ChooseAITarget();
    EXPECT_EQ(weightOf(activist), 7);
    // A meeting being held counts as today's: the weight floors at 1.
    auto* held = Make<Tactic_Meet_With>(boss);
    held->TargetCharacter = activist;
    // A meeting in progress is found through the character's current tactic. It counts as 0 days
    // old, and 12 - 30 would fall below the floor.
    boss->CurrentTactic = held;
    t->ChooseAITarget();
    EXPECT_EQ(weightOf(activist), 1);
    boss->CurrentTactic = nullptr;

    // Nobody left to meet: the plan is given up.
    for (Character* c : game->Characters) {
        // The official is spared as the source of the plan; it is no candidate for itself, so
        // killing the others empties the list.
        if (c != official)
            c->Status = model::kStatusDead;
    }
    EXPECT_EQ(t->ChooseAITarget(), 0);
    EXPECT_EQ(ai->currentTactic, nullptr);
}

TEST_F(Persuasion, TheRegimeArguesWhereItsTargetDisagrees)
{
    ai->taskedCharacter = official;
    auto* t = Make<Tactic_Meet_With>(official);
    t->TargetCharacter = activist;
    ai->currentTactic = t;
    // All policies are switched off before three are switched on again, so the candidates can come
    // only from policies 0 to 2.
    game->PolicyIncluded.assign(model::kNumPolicies, 0);
    game->PolicyIncluded[0] = game->PolicyIncluded[1] = game->PolicyIncluded[2] = 1;
    activist->PolicyPreferences[0] = 8;  // b = 3, weight 6
    activist->PolicyPreferences[1] = 5;  // agrees: no candidate
    activist->PolicyPreferences[2] = 1;  // but the official strays from the regime there
    official->PolicyPreferences[2] = 9;
    crt::ScriptedRand draws({5});
    t->ChooseAIOption();
    // Of the three policies one is left. Policy 1 drops out because the activist already agrees,
    // and policy 2 because the official's own view of 9 strays from the regime's.
    ASSERT_EQ(ai->CandidateValues, std::vector<int32_t>{0});
    EXPECT_EQ(ai->CandidateWeights, std::vector<int32_t>{6});
    EXPECT_EQ(t->TargetPolicy, 0);
    activist->PolicyPreferences[0] = 5;
    t->ChooseAIOption();
    // The empty candidate list still leaves a target policy set, here 6 under the same scripted
    // draw, although that policy was not switched on above.
    EXPECT_EQ(t->TargetPolicy, 6);  // nothing to argue
}

TEST_F(Persuasion, MeetingDesirability)
{
    ai->taskedCharacter = official;
    // The focus level multiplies the sum: the 3 worked out below becomes 3 x 2 = 6.
    ai->FocusLevel = 2;
    Tactic_Meet_With proto;
    // The prototype is attached to no character, so the game data it reads has to be handed to it
    // directly.
    proto.my_GameData = game.get();
    official->Category = 3;
    official->Skills = {"Negotiation"};
    Group* ministry = AddGroup("Ministry", regime);
    ministry->TrainingRegPolitical = 2;
    ministry->GenPopInfluence = 3;
    official->SetMemberOf(ministry);
    // 1 + (2 + 3 - 10) + will 5 + 2 x 1 + appeasement 5 - 5 = 3.
    EXPECT_EQ(proto.GetAIDesirability(), 6);
    // The sum becomes 3 - 5 = -2, and the result is held at 0 instead of going negative.
    official->Category = 0;  // not a state official: 5 less, below 0
    EXPECT_EQ(proto.GetAIDesirability(), 0);
}

// ---------------------------------------------------------------- Fraternize

TEST_F(Persuasion, FraternisingWithAGroupThatAgreesOnlyWarmsIt)
{
    struct Case {
        int32_t groupPref;
        bool policyHit;
        int32_t legitimacy;
        const char* tag;
    };
    // The movement stands at 7. Group views of 5 and 9 are both 2 away and count as agreement,
    // while 4 is 3 away and makes a policy hit. The tolerance thus works in both directions.
    movement->PolicyPreferences[3] = 7;
    for (const Case k : {Case{5, false, 6, "S0"}, Case{9, false, 6, "S0"}, Case{4, true, 5, "S1"}}) {
        Group* police = AddGroup("Police", regime);
        police->Fear = 4;
        police->PolicyPreferences[3] = k.groupPref;
        SetOf(*police, "Movement")->TargetLegitimacy = 5;
        auto* t = Make<Scripted<Tactic_Fraternize>>(activist);
        t->TargetGroup = police;
        t->TargetPolicy = 3;
        t->SuccessConsequences = {"S0", "S1"};
        crt::ScriptedRand draws({99});
        t->DailyExecute();
        // Has to follow the day's work, because the entry depends on the policy hit decided there:
        // no hit takes the first entry, a hit the second.
        t->ChooseConsequenceTag();
        EXPECT_EQ(police->Fear, 3) << k.groupPref;
        EXPECT_EQ(t->bPolicyHit, k.policyHit) << k.groupPref;
        // The two effects exclude each other in these cases. Agreement lifts legitimacy from 5 to
        // 6, while a policy hit leaves it at 5 and moves the group's view from 4 to 5 instead.
        // Fear falls by 1 either way.
        EXPECT_EQ(SetOf(*police, "Movement")->TargetLegitimacy, k.legitimacy) << k.groupPref;
        EXPECT_EQ(t->m_consequenceTag, k.tag) << k.groupPref;
        if (k.policyHit) {
            EXPECT_EQ(police->PolicyPreferences[3], k.groupPref + 1);
        }
        // A list too short for the entry keeps the tag.
        t->SuccessConsequences = {};
        t->ChooseConsequenceTag();
        EXPECT_EQ(t->m_consequenceTag, k.tag);
    }
}

TEST_F(Persuasion, FraternisingFailureAndTerms)
{
    Group* police = AddGroup("Police", regime);
    police->Category = kPolice;
    auto* t = Make<Scripted<Tactic_Fraternize>>(activist);
    t->TargetGroup = police;
    t->pass = false;
    activist->Enthusiasm = 5;
    own->Enthusiasm = 5;
    t->DailyExecute();
    EXPECT_EQ(activist->Enthusiasm, 4);
    EXPECT_EQ(own->Enthusiasm, 4);
    EXPECT_FALSE(t->bSucceeded);

    EXPECT_TRUE(t->IsValidTarget(police, activist));
    // A group without any alliance is acceptable too; what rules a group out here is being the
    // source's own, and a missing source rules out even the police.
    EXPECT_TRUE(t->IsValidTarget(AddGroup("Loose"), activist));
    EXPECT_FALSE(t->IsValidTarget(own, activist));
    EXPECT_FALSE(t->IsValidTarget(police, nullptr));
    t->PrepDaysLeft = 4;
    // Four days of preparation set aside 4 of money, one for each day.
    t->ComputeAllocation();
    EXPECT_EQ(t->Allocated_Money, 4);

    // A better message and a group of the same kind make it easier.
    const int32_t base = t->GetDifficulty();
    movement->MessageEffectiveness = 3;
    EXPECT_EQ(base - t->GetDifficulty(), 3);
    // The police had a category of their own until now. Matching the activist's group takes off 5
    // more, so the total from the base is 3 + 5 = 8.
    police->Category = own->Category;
    EXPECT_EQ(base - t->GetDifficulty(), 8);
}

// ---------------------------------------------------------------- Harass Official

TEST_F(Persuasion, HarassmentGrowsHarderDayByDay)
{
    Character* clerk = AddCharacter("Clerk", regime);
    // 15 + the clerk's profile 10 - 5, nothing off for enthusiasm: every
    // roll fails.
    clerk->PublicProfile = 10;
    activist->Enthusiasm = 0;
    auto* t = Make<Tactic_Confront>(activist);
    t->TargetCharacter = clerk;
    // Taken before any day has run, as the starting point for the growth of 1 a day checked after
    // four days.
    const int32_t first = t->DayDifficulty();
    crt::ScriptedRand draws({0});  // every test fails
    for (int day = 0; day < 4; ++day)
        t->DailyExecute();
    EXPECT_EQ(t->TimeBonus, 4);
    EXPECT_EQ(t->DayDifficulty() - first, 4);
    EXPECT_FALSE(t->bSucceeded);
    // Enthusiasm was 0 during the days so that it took nothing off the difficulty. It is raised
    // now because a loss of 1 at the finish would not show at 0.
    activist->Enthusiasm = 5;
    own->Enthusiasm = 5;
    t->OnFinish();
    EXPECT_EQ(activist->Enthusiasm, 4);
    EXPECT_EQ(own->Enthusiasm, 4);
}

TEST_F(Persuasion, HarassingTheRegimesLeaderUnderLowTolerance)
{
    SetStatusQuoPolicy(8, 2);
    // Equal profiles cancel out of the comparison, which leaves the 8 for the target being the
    // regime's leader.
    boss->PublicProfile = official->PublicProfile = 4;
    auto* t = Make<Tactic_Confront>(activist);
    t->TargetCharacter = official;
    const int32_t againstOfficial = t->DayDifficulty();
    t->TargetCharacter = boss;
    EXPECT_EQ(t->DayDifficulty() - againstOfficial, 8);
    EXPECT_TRUE(t->IsIllegal());
    // Legality follows policy 8: harassment is illegal at 2 and legal at 8, with the same source
    // and target.
    SetStatusQuoPolicy(8, 8);
    EXPECT_FALSE(t->IsIllegal());

    // A preparation day: 10 - the target's profile - policy 17.
    t->PrepDaysLeft = 2;
    // Preparation days use this separate sum, which gives 1 here. The target is still the boss
    // with profile 4, and the fixture holds policy 17 at 5.
    EXPECT_EQ(t->DayDifficulty(), 10 - 4 - 5);
}

TEST_F(Persuasion, HarassmentSourcesAndTargets)
{
    auto* t = Make<Tactic_Confront>(activist);
    EXPECT_TRUE(t->IsValidSource(activist));
    Character* member = AddCharacter("Member", movement);
    member->SetMemberOf(own);
    // Belonging to a group is not enough to be a source; the activist accepted above leads one.
    EXPECT_FALSE(t->IsValidSource(member));
    EXPECT_TRUE(t->IsValidTarget(official, activist));
    EXPECT_FALSE(t->IsValidTarget(member, activist));
    official->Status = model::kStatusOutForDay;
    EXPECT_FALSE(t->IsValidTarget(official, activist));
}

TEST_F(Persuasion, ASuccessfulHarassmentDay)
{
    auto* t = Make<Scripted<Tactic_Confront>>(activist);
    t->TargetCharacter = official;
    // Success calms the source and its group by 1 each and takes 1 off the target's enthusiasm, so
    // all three start away from the ends of their ranges.
    activist->Fear = own->Fear = 3;
    official->Enthusiasm = 7;
    t->DailyExecute();
    EXPECT_TRUE(t->bSucceeded);
    EXPECT_EQ(activist->Fear, 2);
    EXPECT_EQ(own->Fear, 2);
    EXPECT_EQ(official->Enthusiasm, 6);
    EXPECT_EQ(t->TimeBonus, 1);
    int32_t kind = 0;
    bool urgent = true;
    EXPECT_TRUE(t->GetHeadlineInfo(kind, urgent));
    EXPECT_EQ(kind, 1);
}

// ---------------------------------------------------------------- Recruit Character

TEST_F(Persuasion, WhoMayBeRecruited)
{
    auto* t = Make<Tactic_Recruit_Char>(activist);
    Character* comrade = AddCharacter("Comrade", movement);
    Character* loner = AddCharacter("Loner");
    EXPECT_FALSE(t->IsValidTarget(comrade, activist));
    EXPECT_TRUE(t->IsValidTarget(loner, activist));
    EXPECT_TRUE(t->IsValidTarget(official, activist));
    official->Status = model::kStatusJail;
    EXPECT_FALSE(t->IsValidTarget(official, activist));

    // The regime may turn a captive of another side, not one of its own.
    comrade->Status = model::kStatusMissing;
    // The same captive is judged by who asks: valid for the regime's leader, refused for the
    // activist of the captive's own movement.
    EXPECT_TRUE(t->IsValidTarget(comrade, boss));
    EXPECT_FALSE(t->IsValidTarget(comrade, activist));
    official->Status = model::kStatusMissing;
    EXPECT_FALSE(t->IsValidTarget(official, boss));
    // Without a source a captive is refused, while a free character without an alliance passes in
    // the next check.
    EXPECT_FALSE(t->IsValidTarget(comrade, nullptr));
    EXPECT_TRUE(t->IsValidTarget(loner, nullptr));
}

TEST_F(Persuasion, RecruitmentDifficultyTerms)
{
    struct Case {
        int32_t daysAgo;
        int32_t extra;
    };
    // The surcharge is 2 x (14 - days since the last attempt), and not below 0: 4 days ago gives 2
    // x 10 = 20, day 13 gives 2, and from day 14 on it is gone.
    for (const Case k : {Case{0, 28}, Case{4, 20}, Case{13, 2}, Case{14, 0}, Case{20, 0}}) {
        Character* target = AddCharacter("Target", regime);
        auto* t = Make<Tactic_Recruit_Char>(activist);
        t->TargetCharacter = target;
        const int32_t fresh = t->GetDifficulty();
        Used(activist, "Recruit Character", target, k.daysAgo);
        EXPECT_EQ(t->GetDifficulty() - fresh, k.extra) << k.daysAgo;
    }

    PoliticalOrg* other = AddOrg("Other");
    Character* target = AddCharacter("Target", other);
    auto* t = Make<Tactic_Recruit_Char>(activist);
    t->TargetCharacter = target;
    const int32_t aligned = t->GetDifficulty();
    // Leaving an alliance makes the same person 10 easier to win over, as no other side has to be
    // left.
    target->Allegiance = nullptr;
    EXPECT_EQ(aligned - t->GetDifficulty(), 10);

    // The regime pays 10 more for someone without a public profile.
    auto* theirs = Make<Tactic_Recruit_Char>(official);
    theirs->TargetCharacter = activist;
    activist->PublicProfile = 1;
    const int32_t known = theirs->GetDifficulty();
    activist->PublicProfile = 0;
    EXPECT_EQ(theirs->GetDifficulty() - known, 10);
    // The message term is the movement's only.
    movement->MessageEffectiveness = 5;
    // The activist is source and target at once. That is harmless here, because only the change in
    // difficulty is read and no validity check is made.
    t->TargetCharacter = activist;
    const int32_t withMessage = t->GetDifficulty();
    movement->MessageEffectiveness = 0;
    EXPECT_EQ(t->GetDifficulty() - withMessage, 5);
}

TEST_F(Persuasion, RecruitmentDecidesOnItsLastDay)
{
    Character* target = AddCharacter("Target");
    SetOf(*target, "Movement")->TargetLegitimacy = 3;
    target->Enthusiasm = 4;
    auto* t = Make<Scripted<Tactic_Recruit_Char>>(activist);
    t->TargetCharacter = target;
    ASSERT_EQ(t->DaysLeft, 5);
    crt::ScriptedRand draws({99});
    // The days left are set by hand for each call, running 5, 4, 3 and 2. None of these days may
    // hold a success test.
    for (int32_t left = 5; left > 1; --left) {
        t->DaysLeft = left;
        t->DailyExecute();
    }
    EXPECT_EQ(t->tests, 0);
    t->DaysLeft = 1;
    t->DailyExecute();
    EXPECT_EQ(t->tests, 1);
    EXPECT_TRUE(t->bSucceeded);
    EXPECT_EQ(SetOf(*target, "Movement")->TargetLegitimacy, 4);
    EXPECT_EQ(target->Enthusiasm, 5);

    auto* failed = Make<Scripted<Tactic_Recruit_Char>>(activist);
    failed->pass = false;
    failed->TargetCharacter = target;
    activist->Enthusiasm = 6;
    failed->DaysLeft = 1;
    failed->DailyExecute();
    failed->OnFinish();
    EXPECT_EQ(activist->Enthusiasm, 5);
    // The target keeps the 4 gained from the earlier success: a failed attempt costs the source 1
    // enthusiasm and leaves the target's legitimacy alone.
    EXPECT_EQ(SetOf(*target, "Movement")->TargetLegitimacy, 4);
}

TEST_F(Persuasion, ATurnedCaptiveMakesNoNews)
{
    Character* captive = AddCharacter("Captive", movement);
    captive->Status = model::kStatusMissing;
    auto* t = Make<Tactic_Recruit_Char>(official);
    t->TargetCharacter = captive;
    int32_t kind = -1;
    bool urgent = true;
    EXPECT_FALSE(t->GetHeadlineInfo(kind, urgent));
    // Freeing the target is the only change, so the missing headline above was due to the
    // captivity. The kind is 0 because the recruitment has not succeeded.
    captive->Status = model::kStatusFree;
    EXPECT_TRUE(t->GetHeadlineInfo(kind, urgent));
    EXPECT_EQ(kind, 0);
    EXPECT_FALSE(urgent);
}

TEST_F(Persuasion, TheRegimeRecruitsWhomItHasNotTriedLately)
{
    Character* loner = AddCharacter("Loner");
    ai->taskedCharacter = official;
    ai->FocusLevel = 2;
    Tactic_Recruit_Char proto;
    proto.my_GameData = game.get();
    // Empty use records mean no deduction for recent attempts, which gives the plain scores.
    const persuasion::RegimeUse none;
    // The activist: 1 + 3 x 1, +will 5 + 5 leading a group = 14; the loner:
    // 4 + 5 - will 5, + 5 without an alliance = 9; the regime's own score 0.
    EXPECT_EQ(proto.RecruitScore(activist, official, none), 14);
    EXPECT_EQ(proto.RecruitScore(loner, official, none), 9);
    EXPECT_EQ(proto.RecruitScore(boss, official, none), 0);
    // 15 (someone to recruit) - 3 x 5 missing skills + best 10 + enthusiasm 10 - 5.
    EXPECT_EQ(proto.GetAIDesirability(), 2 * 15);

    // Tried two days ago: 2 x (7 - 2) less; the desirability reads it from
    // the regime's use records.
    Used(boss, "Recruit Character", activist, 2);
    // The activist drops to 14 - 10 = 4, so the loner's 9 is now the best score. The sum becomes
    // 15 - 15 + 9 + 10 - 5 = 14 before doubling.
    EXPECT_EQ(proto.GetAIDesirability(), 2 * (9 + 5));
    // Being recruited now counts as today's.
    auto* running = Make<Tactic_Recruit_Char>(boss);
    running->TargetCharacter = loner;
    boss->CurrentTactic = running;
    // Read after the running attempt is linked to the boss, so it is included. For the loner 9 - 2
    // x 7 = -5 is raised to the floor of 1; the activist keeps 14 - 10 = 4.
    const persuasion::RegimeUse use = persuasion::ReadRegimeUse(*game, regime, "Recruit Character");
    EXPECT_EQ(proto.RecruitScore(loner, official, use), 1);
    EXPECT_EQ(proto.RecruitScore(activist, official, use), 4);
    boss->CurrentTactic = nullptr;

    ai->taskedCharacter = nullptr;
    EXPECT_EQ(proto.GetAIDesirability(), 15);
}

TEST_F(Persuasion, TheRegimePicksARecruitByScore)
{
    ai->taskedCharacter = official;
    auto* t = Make<Tactic_Recruit_Char>(official);
    ai->currentTactic = t;
    crt::ScriptedRand draws({0});
    EXPECT_EQ(t->ChooseAITarget(), 1);
    // The activist is the one character outside the regime, and the regime's own people score 0
    // and are not listed.
    ASSERT_EQ(ai->CandidateValues.size(), 1u);
    EXPECT_EQ(t->TargetCharacter, activist);
    // Nobody outside the regime: the plan is given up.
    activist->Allegiance = regime;
    EXPECT_EQ(t->ChooseAITarget(), 0);
    EXPECT_EQ(ai->currentTactic, nullptr);
}

// ---------------------------------------------------------------- Infiltrate

TEST_F(Persuasion, InfiltrationDifficultyTerms)
{
    Group* syndicate = AddGroup("Syndicate");
    Character* member = AddCharacter("Member", movement);
    member->SetMemberOf(own);
    auto* t = Make<Tactic_Infiltrate>(member);
    t->TargetGroup = syndicate;
    const int32_t elsewhere = t->GetDifficulty();
    // 25, no skills, no support, fear 0, + 5 - policy 17 at 5.
    EXPECT_EQ(elsewhere, 25);
    t->TargetGroup = own;
    // Everything except the target group is unchanged, so the 10 is the ease of working in a group
    // of the member's own side.
    EXPECT_EQ(elsewhere - t->GetDifficulty(), 10);

    Group* police = AddGroup("Police", regime);
    police->Category = kPolice;
    auto* mole = Make<Tactic_Infiltrate>(official);
    official->SetMemberOf(AddGroup("Ministry", regime));
    mole->TargetGroup = syndicate;
    const int32_t clerk = mole->GetDifficulty();
    // The tactic's my_Group stays null from Make, so the 5 points come from the official's current
    // membership and not from the tactic.
    official->SetMemberOf(police);
    EXPECT_EQ(clerk - mole->GetDifficulty(), 5);
    // Fear helps the regime and hinders the movement.
    syndicate->Fear = 3;
    // The earlier 5 for the police plus 3 for the syndicate's fear gives 8. The same fear adds 3
    // to the movement's difficulty below.
    EXPECT_EQ(clerk - mole->GetDifficulty(), 8);
    t->TargetGroup = syndicate;
    EXPECT_EQ(t->GetDifficulty() - elsewhere, 3);
}

TEST_F(Persuasion, AGroupOnceInfiltratedIsNoTargetAgain)
{
    Group* syndicate = AddGroup("Syndicate");
    Character* member = AddCharacter("Member", movement);
    member->SetMemberOf(own);
    auto* t = Make<Scripted<Tactic_Infiltrate>>(member);
    EXPECT_TRUE(t->IsValidSource(member));
    // Belonging to the movement is not enough; a source must be in a group.
    EXPECT_FALSE(t->IsValidSource(AddCharacter("Loose", movement)));
    EXPECT_TRUE(t->IsValidTarget(syndicate, member));
    EXPECT_FALSE(t->IsValidTarget(own, member));
    t->TargetGroup = syndicate;
    t->PrepDaysLeft = 1;  // preparation days test too
    t->DailyExecute();
    EXPECT_EQ(t->tests, 1);
    EXPECT_TRUE(syndicate->IsInfiltratedBy("Movement"));
    EXPECT_FALSE(t->IsValidTarget(syndicate, member));
    // The regime's own infiltration is its secret.
    int32_t kind = -1;
    bool urgent = true;
    EXPECT_TRUE(t->GetHeadlineInfo(kind, urgent));
    EXPECT_EQ(kind, 0);
    auto* theirs = Make<Tactic_Infiltrate>(official);
    EXPECT_FALSE(theirs->GetHeadlineInfo(kind, urgent));
}

TEST_F(Persuasion, TheRegimeInfiltratesGroupsThatBackIt)
{
    Group* police = AddGroup("Police", regime);
    official->Category = kPolice;
    official->SetMemberOf(police);
    Group* farmers = AddGroup("Farmers");
    SetOf(*farmers, "Regime")->Legitimacy = 4.5f;
    Group* done = AddGroup("Done");
    // The group with the stronger support is already infiltrated, so a candidate list that wrongly
    // included it would show a second weight.
    SetOf(*done, "Regime")->Legitimacy = 9.0f;
    done->SetInfiltratedBy("Regime", true);
    ai->taskedCharacter = official;
    ai->FocusLevel = 2;
    Tactic_Infiltrate proto;
    proto.my_GameData = game.get();
    // 30 for the police, -2 and -2 without the skills, + 5 - policy 17 at 5.
    EXPECT_EQ(proto.GetAIDesirability(), 26 * 3);
    regime->Leader = official;
    EXPECT_EQ(proto.GetAIDesirability(), 6 * 3);

    auto* t = Make<Tactic_Infiltrate>(official);
    ai->currentTactic = t;
    crt::ScriptedRand draws({0});
    EXPECT_EQ(t->ChooseAITarget(), 1);
    // Only the farmers weigh anything: the movement's group and the loose
    // one have no support for the regime.
    EXPECT_EQ(ai->CandidateWeights, std::vector<int32_t>{4});
    EXPECT_EQ(t->TargetGroup, farmers);

    farmers->SetInfiltratedBy("Regime", true);
    // The movement's group had no weight but was still open to infiltration. It has to be marked
    // as well before no target at all is left and the desirability falls to 0.
    own->SetInfiltratedBy("Regime", true);
    EXPECT_EQ(proto.GetAIDesirability(), 0);
    EXPECT_EQ(t->ChooseAITarget(), 0);
    EXPECT_EQ(ai->currentTactic, nullptr);
}

}  // namespace
