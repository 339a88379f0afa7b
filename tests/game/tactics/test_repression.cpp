// The regime's repression tactics: target and source tests, daily work,
// outcomes and the AI's readings, with every draw scripted.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AIController.h"
#include "SupportSet.h"
#include "TacticsRepression.h"
#include "TacticWorld.h"
#include "platform/crt/CrtRand.h"

using tactic_world::World;

namespace {

using tactic_world::kPolice;

// A support set for the alliance whose target legitimacy starts at 5.
SupportSet* Backing(const std::string& alliance)
{
    // The caller puts the new set into the SupportSets of a group or character. Each holder gets
    // its own object, so a loss on one does not show on another.
    auto* set = new SupportSet();
    set->Alliance = alliance;
    set->TargetLegitimacy = 5;
    return set;
}
// Used for groups that, unlike the police, may detain someone without being present where the
// target is.
constexpr int32_t kParamilitary = 14;

// The common scene: a regime led by the boss, a police group with one officer and one station, a
// prison, and a movement activist at the station. The defaults make the activist open to arrest,
// and each test breaks one condition at a time.
class Repression : public World {
public:
    void SetUp() override
    {
        World::SetUp();
        game->CreateRegimeAI();
        ai = game->RegimeAI;
        // Day 100 leaves room for tactics finished weeks earlier and for shields that run out
        // later.
        game->DayCount = 100;
        boss = AddCharacter("Boss", regime);
        regime->Leader = boss;
        police = AddGroup("Police", regime);
        police->Category = kPolice;
        regime->AddMemberGroup(police);
        officer = AddCharacter("Officer", regime);
        // The category is set on the officer as well as on his group, since the two carry it
        // separately.
        officer->Category = kPolice;
        officer->SetMemberOf(police);
        station = AddBuilding("Station");
        station->CityName = "Capital";
        // Police presence depends on this list together with the activist's LocationName, which
        // matches the station by name. Tests take the presence away by moving the activist to
        // "Elsewhere".
        police->Buildings.push_back(station);
        jail = AddBuilding("Central Jail");
        // An arrest needs somewhere to hold people. Without a building of this kind the officer is
        // no valid source.
        jail->Category = Building::kCategoryPrison;
        activist = AddCharacter("Activist", movement);
        activist->LocationName = "Station";
        activist->PublicProfile = 6;
    }

    // A working tactic of the source aimed at the character.
    template <typename T>
    T* Make(Character* source, Character* target = nullptr)
    {
        T* t = Attach(source, new T());
        // The group is copied from the source by hand and stays null for someone like the boss,
        // who has no group here.
        t->my_Group = source && source->MemberOf ? source->MemberOf : nullptr;
        if (target)
            t->TargetCharacter = target;
        return t;
    }

    AIController* ai = nullptr;
    Character* boss = nullptr;
    Group* police = nullptr;
    Character* officer = nullptr;
    Building* station = nullptr;
    Building* jail = nullptr;
    Character* activist = nullptr;
};

// ---------------------------------------------------------------- Arrest

TEST_F(Repression, ArrestTargets)
{
    auto* arrest = Make<Tactic_Arrest>(officer);
    // Policy 17 is the bar a target's profile has to exceed: at 5, profile 5 is refused and 6
    // accepted.
    SetStatusQuoPolicy(17, 5);
    SetStatusQuoPolicy(18, 5);
    activist->PublicProfile = 5;
    EXPECT_FALSE(arrest->IsValidTarget(activist, officer));  // equal to the status quo
    activist->PublicProfile = 6;
    EXPECT_TRUE(arrest->IsValidTarget(activist, officer));
    for (int32_t status : {5, 6, 7, 8, 9, 10}) {
        activist->Status = status;
        EXPECT_FALSE(arrest->IsValidTarget(activist, officer)) << status;
    }
    activist->Status = model::kStatusFree;
    EXPECT_FALSE(arrest->IsValidTarget(boss, officer));          // the regime's own
    activist->LocationName = "Elsewhere";
    EXPECT_FALSE(arrest->IsValidTarget(activist, officer));  // the police are not there
    activist->LocationName = "Station";

    // Freed today: shielded for 30 days.
    activist->Status = model::kStatusJail;
    // The release goes through ChangeStatus and not a plain assignment, because the change from
    // jail to free is what sets the shield. Freed on day 100, the activist is protected through
    // day 129 and open to arrest again on day 130.
    activist->ChangeStatus(model::kStatusFree);
    game->DayCount = 129;
    EXPECT_FALSE(arrest->IsValidTarget(activist, officer));
    game->DayCount = 130;
    EXPECT_TRUE(arrest->IsValidTarget(activist, officer));

    // Strong rights: only a violent tactic of the last 365 days counts.
    SetStatusQuoPolicy(18, 7);
    EXPECT_FALSE(arrest->IsValidTarget(activist, officer));
    // Finished exactly 365 days ago, the riot is just too old; one day later it counts. Its
    // ViolenceLevel of 1 is what makes it violent.
    Tactic* riot = Finished(activist, "Riot", 130 - 365);
    riot->ViolenceLevel = 1;
    EXPECT_FALSE(arrest->IsValidTarget(activist, officer));
    riot->DateFinished = 130 - 364;
    EXPECT_TRUE(arrest->IsValidTarget(activist, officer));

    // Without a jail or prison nobody can arrest.
    EXPECT_TRUE(arrest->IsValidSource(officer));
    // Clearing the category leaves the world without a prison, although the building itself still
    // stands.
    jail->Category = 0;
    EXPECT_FALSE(arrest->IsValidSource(officer));
}

TEST_F(Repression, ArrestDeathRollAndJail)
{
    struct Case {
        int32_t torture;
        int32_t deathDraw;
        int32_t status;
    };
    // Only the policy value 0 can kill here: a death draw of 6 does and 7 does not. At 7 and 10
    // even a draw of 0 ends in jail.
    const Case cases[] = {{7, 0, model::kStatusJail}, {10, 0, model::kStatusJail}, {0, 6, model::kStatusDead},
                          {0, 7, model::kStatusJail}};
    // A second prison makes the jail check meaningful: the prisoner has to land in the one that
    // was added first.
    Building* second = AddBuilding("Second Jail");
    second->Category = Building::kCategoryPrison;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.torture * 100 + c.deathDraw);
        SetStatusQuoPolicy(20, c.torture);
        // A new target for each case, because the arrest changes the status for good.
        Character* target = AddCharacter("Target", movement);
        target->LocationName = "Station";
        auto* arrest = Make<Tactic_Arrest>(officer, target);
        // The roll (20 always succeeds), the death roll, a backlash test.
        crt::ScriptedRand draws({19, c.deathDraw, 99});
        arrest->DailyExecute();
        EXPECT_TRUE(arrest->bSucceeded);
        EXPECT_EQ(target->Status, c.status);
        if (c.status == model::kStatusJail) {
            EXPECT_EQ(target->LocationName, "Central Jail");
        }
    }
}

TEST_F(Repression, ArrestConsequenceTags)
{
    auto* arrest = Make<Tactic_Arrest>(officer, activist);
    // The first pair of tags is for a jailed target and the second for a dead one; within each
    // pair, backlash comes first. The status and the flag are set by hand since no day is run.
    arrest->SuccessConsequences = {"J BACKLASH", "J QUIET", "D BACKLASH", "D QUIET"};
    activist->Status = model::kStatusJail;
    arrest->bBacklash = true;
    arrest->ChooseConsequenceTag();
    EXPECT_EQ(arrest->m_consequenceTag, "J BACKLASH");
    activist->Status = model::kStatusDead;
    arrest->bBacklash = false;
    arrest->ChooseConsequenceTag();
    EXPECT_EQ(arrest->m_consequenceTag, "D QUIET");
    // A short list keeps the tag.
    arrest->SuccessConsequences = {"ONLY"};
    // A dead target without backlash would need the fourth entry, which this list lacks, so the
    // earlier tag stays.
    arrest->ChooseConsequenceTag();
    EXPECT_EQ(arrest->m_consequenceTag, "D QUIET");
}

TEST_F(Repression, ArrestDesirabilityNeedsATarget)
{
    auto* arrest = Make<Tactic_Arrest>(officer);
    ai->taskedCharacter = officer;
    // Profile 0 is below the bar for everyone the officer could reach, so there is nobody to
    // arrest and the wish is 0.
    activist->PublicProfile = 0;
    EXPECT_EQ(arrest->GetAIDesirability(), 0);
    activist->PublicProfile = 9;
    // 30 - 5, times 4 for the police.
    EXPECT_EQ(arrest->GetAIDesirability(), 100);
}

// A running arrest that kills its own target finishes once, through the day.
TEST_F(Repression, ArrestThroughTheCharactersDay)
{
    // The full daily path also starts the tactic, so the regime is given money and manpower to pay
    // for it.
    regime->Resources_Money = regime->Resources_Manpower = 100;
    auto* arrest = new Tactic_Arrest();
    arrest->my_GameData = game.get();
    arrest->TargetCharacter = activist;
    // The tactic is handed to the officer through AddTactic, not Attach, so that his own daily
    // update starts, runs and finishes it.
    officer->AddTactic(arrest);
    SetStatusQuoPolicy(20, 0);
    // Start (backlash test), the roll, the death roll, the backlash test.
    crt::ScriptedRand draws({99, 19, 0, 99});
    // The loop stops at the first finished tactic and after three days at the latest, so a tactic
    // that never ends fails the next check and does not hang the test.
    for (int day = 0; day < 3 && officer->CompletedTactics.empty(); ++day)
        officer->DailyUpdate();
    ASSERT_EQ(officer->CompletedTactics.size(), 1u);
    // Killing the target ends the arrest in the middle of its own day. It must be listed exactly
    // once and no longer be current, or it would be run or finished a second time.
    EXPECT_EQ(officer->CompletedTactics[0], arrest);
    EXPECT_EQ(activist->Status, model::kStatusDead);
    EXPECT_EQ(officer->CurrentTactic, nullptr);
}

// ---------------------------------------------------------------- Mass Arrest

TEST_F(Repression, MassArrest)
{
    Building* court = AddBuilding("Court");
    court->Category = 3;
    auto* sweep = Make<Tactic_Mass_Arrest>(officer);
    // Policy 18 at 7 forbids the sweep, and 6 is the highest value that still allows it.
    SetStatusQuoPolicy(18, 7);
    EXPECT_FALSE(sweep->IsValidSource(officer));
    SetStatusQuoPolicy(18, 6);
    EXPECT_TRUE(sweep->IsValidSource(officer));

    Group* union_ = AddGroup("Union", movement);
    Character* head = AddCharacter("Head", movement);
    Character* member = AddCharacter("Member", movement);
    Character* mole = AddCharacter("Mole", regime);
    // The mole sits in the union but belongs to the regime, so the sweep has to pass him over.
    for (Character* c : {head, member, mole})
        c->SetMemberOf(union_);
    union_->Leader = head;
    head->PublicProfile = 9;
    union_->Resources_Manpower = 15;
    EXPECT_TRUE(sweep->IsValidTarget(union_, officer));

    police->TrainingRegSecurity = 10;  // nobody slips away easily
    sweep->TargetGroup = union_;
    sweep->bSucceeded = true;
    // Each member of the movement: escape, opinion, death roll; then the backlash test.
    crt::ScriptedRand draws({20, 0, 99, 20, 0, 99, 99});
    sweep->OnFinish();
    EXPECT_EQ(draws.Used(), 7u);
    // Of the 15 manpower 7 are arrested, half rounded down, and 15 - 7 = 8 remain.
    EXPECT_EQ(union_->NumPeopleArrested, 7);
    EXPECT_EQ(union_->Resources_Manpower, 8);
    EXPECT_TRUE(union_->IsMassArrested);
    EXPECT_EQ(head->Status, model::kStatusJail);
    EXPECT_EQ(member->Status, model::kStatusJail);
    EXPECT_EQ(mole->Status, model::kStatusFree);
    EXPECT_FALSE(sweep->IsValidTarget(union_, officer));  // once only
}

// ---------------------------------------------------------------- Detain

TEST_F(Repression, DetainTargetsAndSources)
{
    auto* detain = Make<Tactic_Detain>(officer);
    // Status 4 is the one a detention itself sets, so someone already held cannot be detained
    // again.
    activist->Status = 4;
    EXPECT_FALSE(detain->IsValidTarget(activist, officer));
    activist->Status = model::kStatusFree;
    activist->LocationName = "Elsewhere";
    EXPECT_FALSE(detain->IsValidTarget(activist, officer));  // police must be present

    Group* militia = AddGroup("Militia", regime);
    // The militia has no building at all, so the fighter can reach the activist only because his
    // category needs no presence.
    militia->Category = kParamilitary;
    Character* fighter = AddCharacter("Fighter", regime);
    fighter->Category = kParamilitary;
    fighter->SetMemberOf(militia);
    EXPECT_TRUE(detain->IsValidSource(fighter));
    EXPECT_TRUE(detain->IsValidTarget(activist, fighter));  // no presence needed

    // Held for the day; a wide margin frightens.
    detain->TargetCharacter = activist;
    // No will and a roll of 20 together give the wide margin.
    activist->Will = 0;
    crt::ScriptedRand draws({19});
    detain->DailyExecute();
    EXPECT_EQ(activist->Status, 4);
    EXPECT_TRUE(detain->m_bFearHit);
    // The tags stand for enthusiasm, fear, both and neither. Only the fear hit is set, so the
    // second is chosen.
    detain->SuccessConsequences = {"E", "F", "EF", "NONE"};
    detain->ChooseConsequenceTag();
    EXPECT_EQ(detain->m_consequenceTag, "F");
}

// ---------------------------------------------------------------- Release

TEST_F(Repression, LiftHouseArrest)
{
    // 5 and 4 lie on either side of the limit: below 5 the release causes anger.
    for (int32_t unwillingness : {5, 4}) {
        SCOPED_TRACE(unwillingness);
        Character* target = AddCharacter("Held", movement);
        target->Status = model::kStatusHouseArrest;
        target->ViolenceUnwillingness = unwillingness;
        target->Enthusiasm = 5;
        auto* lift = Make<Tactic_Lift_House_Arrest>(boss, target);
        lift->SuccessConsequences = {"CALM", "ANGER"};
        // No draws are scripted, because a release has nothing to roll for. This call only brings
        // the days to 0; the target is freed in OnFinish.
        lift->DailyExecute();
        EXPECT_EQ(lift->DaysLeft, 0);
        lift->OnFinish();
        lift->ChooseConsequenceTag();
        EXPECT_EQ(target->Status, model::kStatusFree);
        // The release sets the same 30-day shield against arrest, here up to day 130.
        EXPECT_EQ(target->ArrestShieldDate, game->DayCount + 30);
        EXPECT_EQ(target->Enthusiasm, 6);
        EXPECT_EQ(lift->m_consequenceTag, unwillingness < 5 ? "ANGER" : "CALM");
        // The release takes effect without ever being marked as a success, and the tag still comes
        // from the success list.
        EXPECT_FALSE(lift->bSucceeded);
    }
    // Creation by name refuses it.
    EXPECT_EQ(game->CreateTacticByDisplayName("Lift House Arrest"), nullptr);
}

TEST_F(Repression, ReleasePrisonerDesirability)
{
    auto* release = Make<Tactic_Release_Prisoner>(boss);
    ai->taskedCharacter = boss;
    ai->my_Regime = regime;
    ai->appeaseOrRepress = 10;
    Character* first = AddCharacter("First", movement);
    Character* second = AddCharacter("Second", movement);
    first->Status = second->Status = model::kStatusJail;

    // Before day 30 the regime does not consider releases, even with two prisoners waiting.
    game->DayCount = 29;
    EXPECT_EQ(release->GetAIDesirability(), 0);
    game->DayCount = 100;
    // Equal scores: the first stays.
    crt::ScriptedRand draws({0});
    // Only a better score replaces the candidate already held, so on a tie the earlier prisoner
    // wins.
    EXPECT_EQ(release->ChooseAITarget(), 1);
    EXPECT_EQ(release->TargetCharacter, first);

    // Kept as the reference for the arrest checks that follow, so the test does not depend on the
    // exact score.
    const int32_t free = release->GetAIDesirability();
    EXPECT_GT(free, 0);
    // An arrest of the same prisoner blocks the wish for 13 days. Finished on day 86, 14 days ago,
    // it no longer has any effect.
    Tactic* taken = Finished(officer, "Arrest", 87);
    taken->TargetCharacter = first;
    EXPECT_EQ(release->GetAIDesirability(), 0);  // 13 days ago
    taken->DateFinished = 86;
    EXPECT_EQ(release->GetAIDesirability(), free);

    // No groups: nothing to weigh.
    for (Group* g : game->Groups)
        delete g;
    // The groups were just deleted, so each remaining pointer to them has to go before the next
    // call: the game's list, the regime's member list and the officer's group. The fixture's
    // police pointer must not be used after this.
    game->Groups.clear();
    regime->MemberGroups.clear();
    officer->MemberOf = nullptr;
    EXPECT_EQ(release->GetAIDesirability(), 0);
}

TEST_F(Repression, ReleaseBacklashUnderStrongRights)
{
    SetStatusQuoPolicy(18, 8);
    SetStatusQuoPolicy(19, 8);
    // The limit is 69 plus twice the profile, so 73 for profile 2. 73 causes no backlash and 74
    // does; the prisoner goes free either way.
    for (int32_t draw : {73, 74}) {
        Character* prisoner = AddCharacter("Prisoner", nullptr);
        prisoner->Status = model::kStatusJail;
        prisoner->PublicProfile = 2;
        auto* release = Make<Tactic_Release_Prisoner>(boss, prisoner);
        crt::ScriptedRand draws({draw});
        release->OnFinish();
        EXPECT_EQ(release->bBacklash, draw > 69 + 2 * 2) << draw;
        EXPECT_EQ(prisoner->Status, model::kStatusFree);
        EXPECT_TRUE(release->bSucceeded);
    }
}

// ---------------------------------------------------------------- Interrogate

TEST_F(Repression, InterrogationFate)
{
    struct Case {
        int32_t torture;
        bool succeeded;
        int32_t deathDraw;
        int32_t status;
        int32_t fear;
        int32_t enthusiasm;
    };
    // The death draw counts only after a successful interrogation: the failed one survives a draw
    // of 0. Fear for a survivor is 10 minus a third of the policy value, so 10 at value 0 and 10 -
    // 3 = 7 at value 10. Failure leaves fear alone and raises enthusiasm from 5 to 7.
    const Case cases[] = {
        {0, true, 0, model::kStatusJail, 10, 5},   // never kills
        {10, true, 19, model::kStatusDead, 0, 5},  // below 20
        {10, true, 20, model::kStatusJail, 7, 5},  // 10 - 10 / 3
        {10, false, 0, model::kStatusJail, 0, 7},  // only defiance
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.torture * 100 + c.deathDraw);
        SetStatusQuoPolicy(20, c.torture);
        Character* prisoner = AddCharacter("Prisoner", movement);
        prisoner->Status = model::kStatusJail;
        prisoner->Enthusiasm = 5;
        auto* ask = Make<Tactic_Interrogate>(officer, prisoner);
        ask->bSucceeded = c.succeeded;
        // The second draw is high enough that no plan is revealed.
        crt::ScriptedRand draws({c.deathDraw, 99});
        ask->OnFinish();
        EXPECT_EQ(prisoner->Status, c.status);
        // The row of the dead prisoner carries fear and enthusiasm values that are never compared.
        if (c.status != model::kStatusDead) {
            EXPECT_EQ(prisoner->Fear, c.fear);
            EXPECT_EQ(prisoner->Enthusiasm, c.enthusiasm);
        }
    }
}

TEST_F(Repression, InterrogationRevealsAPlan)
{
    SetStatusQuoPolicy(20, 0);
    Neighborhood* square = AddNeighborhood("Square");
    Building* hall = AddBuilding("Hall", square);
    // A security force (not police or army, who act only where they work)
    // may guard the hall and restrict movement anywhere.
    police->Category = 14;
    Region* north = AddRegion("North");
    struct Case {
        const char* name;
        // A plain function pointer is enough, because the lambdas capture nothing. All share one
        // signature, and each sets a single target on the plan; the neighbourhood is reached
        // through the building that lies in it.
        void (*aim)(Tactic&, Building*, Region*, Character*);
        const char* answer;
    };
    const Case cases[] = {
        {"building", [](Tactic& t, Building* b, Region*, Character*) { t.TargetBuilding = b; }, "Protect Building"},
        {"region", [](Tactic& t, Building*, Region* r, Character*) { t.TargetRegion = r; }, "Restrict Movement"},
        {"neighbourhood", [](Tactic& t, Building* b, Region*, Character*) { t.TargetNeighborhood = b->InNeighborhood; },
         "Restrict Movement"},
        {"character", [](Tactic& t, Building*, Region*, Character* c) { t.TargetCharacter = c; }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Character* prisoner = AddCharacter("Prisoner", movement);
        prisoner->Status = model::kStatusJail;
        auto* plan = new tactic_world::TestTactic("Plan");
        c.aim(*plan, hall, north, boss);
        // The plan only waits in the prisoner's queue and has not started; that is already enough
        // for it to be revealed.
        prisoner->TacticQueue.push_back(plan);
        officer->TacticQueue.clear();
        auto* ask = Make<Tactic_Interrogate>(officer, prisoner);
        ask->bSucceeded = true;
        // Survives, then the reveal (below 25).
        crt::ScriptedRand draws({99, 0});
        ask->OnFinish();
        if (c.answer) {
            // An ASSERT, because the next lines read the first element and would go out of bounds
            // on an empty queue.
            ASSERT_EQ(officer->TacticQueue.size(), 1u);
            EXPECT_EQ(officer->TacticQueue[0]->DisplayName, c.answer);
            // The test deletes the queued answer itself and then empties the queue, so that the
            // officer is not left with a dangling pointer.
            delete officer->TacticQueue[0];
        } else {
            EXPECT_TRUE(officer->TacticQueue.empty());
        }
        officer->TacticQueue.clear();
    }
}

// An answer the scenario does not allow is deleted, never queued.
TEST_F(Repression, InterrogationAnswerNotAllowed)
{
    Tactic* guard = game->CreateTacticByDisplayName("Protect Building");
    ASSERT_NE(guard, nullptr);
    // The prototype is marked before it is registered. The answer created by name then has to
    // respect the mark.
    guard->bAllowedInThisScenario = false;
    game->AddTacticPrototype(guard);
    Building* hall = AddBuilding("Hall", AddNeighborhood("Square"));
    Character* prisoner = AddCharacter("Prisoner", movement);
    prisoner->Status = model::kStatusJail;
    auto* plan = new tactic_world::TestTactic("Plan");
    plan->TargetBuilding = hall;
    prisoner->TacticQueue.push_back(plan);
    auto* ask = Make<Tactic_Interrogate>(officer, prisoner);
    ask->bSucceeded = true;
    crt::ScriptedRand draws({99, 0});
    ask->OnFinish();
    // Both draws being used shows that the plan was revealed and its answer then dropped.
    // Otherwise an empty queue could simply mean that nothing was revealed.
    EXPECT_EQ(draws.Used(), 2u);
    EXPECT_TRUE(officer->TacticQueue.empty());
}

// What the finish reports: a failed interrogation its failure consequence,
// never the success list's "survived and talked"; a table without a
// failure list leaves the class's pick.
TEST_F(Repression, InterrogationReportsTheConsequenceOfItsOutcome)
{
    SetStatusQuoPolicy(20, 0);
    struct Case {
        bool succeeded;
        std::vector<std::string> failures;
        const char* tag;
    };
    const Case cases[] = {
        {true, {"SILENT"}, "TALKED"},
        {false, {"SILENT"}, "SILENT"},
        {false, {}, "TALKED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        Character* prisoner = AddCharacter("Prisoner", movement);
        prisoner->Status = model::kStatusJail;
        auto* ask = Make<Tactic_Interrogate>(officer, prisoner);
        ask->SuccessConsequences = {"OUTRAGE", "QUIET", "TALKED"};
        ask->FailureConsequences = c.failures;
        ask->bSucceeded = c.succeeded;
        crt::ScriptedRand draws({99, 99});
        // Finish is called here and not OnFinish, because the test is about the tag the whole
        // closing sequence leaves behind. The draws let the prisoner survive and reveal nothing.
        ask->Finish();
        EXPECT_EQ(ask->m_consequenceTag, c.tag);
    }
}

// ---------------------------------------------------------------- Execute

TEST_F(Repression, ExecuteSourceAndFocus)
{
    auto* execute = Make<Tactic_Execute>(boss);
    // Stronger rights demand more focus: 1 at value 0, 2 at value 3 and 3 at value 5.
    const std::pair<int32_t, int32_t> focus[] = {{0, 1}, {3, 2}, {5, 3}};
    for (auto [rights, minimum] : focus) {
        SetStatusQuoPolicy(18, rights);
        EXPECT_EQ(execute->GetMinimumFocus(), minimum) << rights;
    }
    SetStatusQuoPolicy(18, 3);
    EXPECT_TRUE(execute->IsValidSource(boss));
    // The officer is refused under the same rights that let the boss act, so the source test looks
    // at the person as well as the policy. At 4 even the leader is refused.
    EXPECT_FALSE(execute->IsValidSource(officer));
    SetStatusQuoPolicy(18, 4);
    EXPECT_FALSE(execute->IsValidSource(boss));

    // Focus 5 is above each minimum checked here, so a lack of focus is not what brings the wish
    // to 0.
    ai->FocusLevel = 5;
    EXPECT_EQ(execute->GetAIDesirability(), 0);  // nobody in jail
}

TEST_F(Repression, ExecuteKillsAndFrightens)
{
    activist->Status = model::kStatusJail;
    auto* execute = Make<Tactic_Execute>(boss, activist);
    execute->SuccessConsequences = {"OUTRAGE", "FEAR"};
    crt::ScriptedRand draws({0});  // no backlash
    execute->OnFinish();
    execute->ChooseConsequenceTag();
    EXPECT_EQ(activist->Status, model::kStatusDead);
    // The fear falls on the regime's own police and officer, not on the movement alone.
    EXPECT_EQ(police->Fear, 4);
    EXPECT_EQ(officer->Fear, 4);
    EXPECT_EQ(execute->m_consequenceTag, "FEAR");
}

TEST_F(Repression, ExecutionBacklashByRightsPreference)
{
    struct Case {
        int32_t preference;
        int32_t status;  // of the prisoner when the backlash is weighed
        int32_t loss;
    };
    // The loss is 2 for a prisoner in jail. A preference above the status quo of 5 adds 2, and so
    // does status 4, so preference 7 with status 4 costs 2 + 2 + 2 = 6.
    const Case cases[] = {{7, model::kStatusJail, 4}, {4, model::kStatusJail, 2}, {7, 4, 6}, {4, 4, 4}};
    SetStatusQuoPolicy(18, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preference * 100 + c.status);
        Group* guild = AddGroup("Guild", movement);
        guild->PolicyPreferences[18] = c.preference;
        guild->SupportSets.push_back(Backing("Regime"));
        // Raised from the usual 5 so that the largest loss still leaves a positive value: 8 - 6 =
        // 2.
        guild->SupportSets[0]->TargetLegitimacy = 8;
        Character* prisoner = AddCharacter("Prisoner", movement);
        prisoner->Status = c.status;
        auto* execute = Make<Tactic_Execute>(boss, prisoner);
        // The backlash test (99), then draws of the spreading support.
        crt::ScriptedRand draws({99, 99});
        execute->OnFinish();
        EXPECT_TRUE(execute->bBacklash);
        EXPECT_EQ(guild->SupportSets[0]->TargetLegitimacy, 8 - c.loss);
        EXPECT_EQ(prisoner->Status, model::kStatusDead);
    }
}

TEST_F(Repression, LiftHouseArrestCostsLegitimacyOutsideTheSide)
{
    for (int32_t unwillingness : {5, 4}) {
        SCOPED_TRACE(unwillingness);
        Group* guild = AddGroup("Guild", movement);
        Group* ministry = AddGroup("Ministry", regime);
        Character* loyalist = AddCharacter("Loyalist", regime);
        // Each holder gets a separate set, so the three results can be told apart.
        for (Group* g : {guild, ministry})
            g->SupportSets.push_back(Backing("Regime"));
        loyalist->SupportSets.push_back(Backing("Regime"));
        Character* held = AddCharacter("Held", movement);
        held->Status = model::kStatusHouseArrest;
        held->ViolenceUnwillingness = unwillingness;
        Make<Tactic_Lift_House_Arrest>(boss, held)->OnFinish();
        // An angry release costs one point, 5 - 1 = 4, with the regime's group and character but
        // never with the prisoner's own side.
        const int32_t expected = unwillingness < 5 ? 4 : 5;
        EXPECT_EQ(ministry->SupportSets[0]->TargetLegitimacy, expected);
        EXPECT_EQ(loyalist->SupportSets[0]->TargetLegitimacy, expected);
        EXPECT_EQ(guild->SupportSets[0]->TargetLegitimacy, 5);  // the target's own side
    }
}

// ---------------------------------------------------------------- Violence

TEST_F(Repression, AssassinationTargetsAndSources)
{
    auto* kill = Make<Tactic_Assassinate>(officer);
    // Being held or in hiding does not rule a person out: the valid statuses are mixed in with the
    // refused ones, so the check has to go by single values and not by a range.
    const std::pair<int32_t, bool> statuses[] = {{3, false}, {2, true}, {4, true}, {8, true}, {0, false}, {10, false}};
    for (auto [status, valid] : statuses) {
        activist->Status = status;
        EXPECT_EQ(kill->IsValidTarget(activist, officer), valid) << status;
    }
    Character* soldier = AddCharacter("Soldier", regime);
    soldier->Category = 11;
    EXPECT_TRUE(kill->IsValidSource(soldier));
    // The same soldier was valid a moment ago, so the missing leader alone makes the difference.
    regime->Leader = nullptr;
    EXPECT_FALSE(kill->IsValidSource(soldier));  // nobody to order it
}

TEST_F(Repression, AssassinatingTheMissingKillsThroughStatusNine)
{
    activist->Status = model::kStatusMissing;
    auto* kill = Make<Tactic_Assassinate>(officer, activist);
    // No day has run, so the success that OnFinish acts on has to be set by hand.
    kill->bSucceeded = true;
    int32_t kind = -1;
    bool urgent = false;
    kill->OnFinish();
    EXPECT_EQ(activist->Status, model::kStatusDead);
    EXPECT_TRUE(kill->GetHeadlineInfo(kind, urgent));
}

TEST_F(Repression, Kidnap)
{
    auto* grab = Make<Tactic_Kidnap>(officer);
    // Policy 18 at 5 already forbids a kidnapping, and 4 is the first value that allows it.
    SetStatusQuoPolicy(18, 5);
    EXPECT_FALSE(grab->IsValidSource(officer));
    SetStatusQuoPolicy(18, 4);
    EXPECT_TRUE(grab->IsValidSource(officer));

    // A failed kidnap of an unaligned target emboldens the unaligned.
    Character* loner = AddCharacter("Loner", nullptr);
    Character* bystander = AddCharacter("Bystander", nullptr);
    Group* club = AddGroup("Club", nullptr);
    // All start at fear 5, so a drop to 4 shows who was emboldened. The activist, who has a side,
    // serves as the control and has to stay at 5.
    loner->Fear = bystander->Fear = club->Fear = 5;
    activist->Fear = 5;
    grab->TargetCharacter = loner;
    crt::ScriptedRand draws({0});  // the roll fails
    grab->DailyExecute();
    EXPECT_FALSE(grab->bSucceeded);
    // A failed attempt is over at once and does not try again the next day.
    EXPECT_EQ(grab->DaysLeft, 0);
    EXPECT_EQ(loner->Fear, 4);
    EXPECT_EQ(bystander->Fear, 4);
    EXPECT_EQ(club->Fear, 4);
    EXPECT_EQ(activist->Fear, 5);

    // The leader's desirability is quartered, never below the floor.
    ai->my_Regime = regime;
    ai->appeaseOrRepress = 3;
    activist->GenPopInfluence = 9;
    ai->taskedCharacter = officer;
    const int32_t asOfficer = grab->GetAIDesirability();
    // The boss gets the officer's category, so that the two readings differ mainly in who leads.
    boss->Category = kPolice;
    ai->taskedCharacter = boss;
    const int32_t asLeader = grab->GetAIDesirability();
    // Integer division makes this floor 0, since 7 / 10 rounds down.
    EXPECT_GE(asLeader, (10 - 3) / 10);
    EXPECT_LT(asLeader, asOfficer);
}

TEST_F(Repression, Intimidate)
{
    // A strong will keeps fear at 0, while a weak one lets it rise to 4.
    for (auto [will, fear] : {std::pair{10, 0}, std::pair{1, 4}}) {
        Character* target = AddCharacter("Target", movement);
        target->Will = will;
        auto* scare = Make<Tactic_Intimidate>(officer, target);
        scare->bSucceeded = true;
        scare->OnFinish();
        EXPECT_EQ(target->Fear, fear) << will;
    }
    auto* scare = Make<Tactic_Intimidate>(officer, activist);
    scare->PrepDaysLeft = 2;
    // The difficulty is read before any preparation, and each of the two days lowers it by one. No
    // draw is scripted, because preparation days do not roll.
    const int32_t before = scare->GetDifficulty();
    scare->DailyExecute();
    EXPECT_EQ(scare->GetDifficulty(), before - 1);
    scare->DailyExecute();
    EXPECT_EQ(scare->GetDifficulty(), before - 2);
}

// ---------------------------------------------------------------- Purge and accusations

TEST_F(Repression, PurgeTargetsAndSources)
{
    auto* purge = Make<Tactic_Purge>(boss);
    // Style 3 is the last that lets the leader purge; 4 forbids it.
    regime->DecisionMakingStyle = 3;
    EXPECT_TRUE(purge->IsValidSource(boss));
    regime->DecisionMakingStyle = 4;
    EXPECT_FALSE(purge->IsValidSource(boss));

    Character* chief = AddCharacter("Chief", regime);
    // Leading a group is what makes the chief a target, and the group's category decides whether
    // he may be purged: the police yes, categories 1 and 2 no.
    AddLedGroup(*chief)->Category = kPolice;
    EXPECT_TRUE(purge->IsValidTarget(chief, boss));
    for (int32_t category : {1, 2}) {  // agricultural, business
        chief->LeaderOf->Category = category;
        EXPECT_FALSE(purge->IsValidTarget(chief, boss)) << category;
    }
    // The boss now leads a group of a permitted category, so the group cannot be the reason why he
    // may not purge himself.
    AddLedGroup(*boss)->Category = kPolice;
    EXPECT_FALSE(purge->IsValidTarget(boss, boss));
}

TEST_F(Repression, PurgeSpreadsFear)
{
    Character* chief = AddCharacter("Chief", regime);
    // The chief's influence sets the size of the shock. His own group and its member gain the full
    // 7, the rest of the regime half of it, 7 / 2 = 3, and the movement nothing.
    chief->GenPopInfluence = 7;
    Group* ministry = AddLedGroup(*chief);
    ministry->Category = 3;
    regime->AddMemberGroup(ministry);
    Character* clerk = AddCharacter("Clerk", regime);
    clerk->SetMemberOf(ministry);
    auto* purge = Make<Tactic_Purge>(boss, chief);
    // Even the lowest roll succeeds here, so the test does not depend on luck.
    crt::ScriptedRand draws({0});
    purge->DailyExecute();
    EXPECT_TRUE(purge->bSucceeded);
    EXPECT_EQ(chief->LeaderOf, nullptr);
    EXPECT_EQ(ministry->Fear, 7);
    EXPECT_EQ(clerk->Fear, 7);
    EXPECT_EQ(officer->Fear, 3);
    EXPECT_EQ(police->Fear, 3);
    EXPECT_EQ(activist->Fear, 0);
}

TEST_F(Repression, PurgeDesirabilityWaits)
{
    Character* chief = AddCharacter("Chief", regime);
    AddLedGroup(*chief)->Category = kPolice;
    chief->Enthusiasm = 10;
    chief->GenPopInfluence = 9;
    ai->taskedCharacter = boss;
    ai->my_Regime = regime;
    ai->FocusLevel = 1;
    boss->PoliticalAmbition = 4;
    boss->Will = 0;
    // Support for the movement at least that for the regime (both 0): found.
    Tactic* last = Finished(boss, "Purge", game->DayCount - 40);
    const int32_t recent = Make<Tactic_Purge>(boss)->GetAIDesirability();
    // The days since the last purge count up to 60: 40 + 29 - 60 = 9. After 100 days the capped
    // value gives 60 + 29 - 60 = 29, which is the 20 more expected below.
    EXPECT_EQ(recent, 40 + (10 + 9 + 5 + 5 + 4 - 4) - 60);
    last->DateFinished = game->DayCount - 100;
    EXPECT_EQ(Make<Tactic_Purge>(boss)->GetAIDesirability(), recent + 20);  // capped at 60
    // A purge run by someone else on the regime's side blocks the wish too, so two never run side
    // by side.
    auto* running = Make<Tactic_Purge>(officer);
    officer->CurrentTactic = running;
    EXPECT_EQ(Make<Tactic_Purge>(boss)->GetAIDesirability(), 0);
    officer->CurrentTactic = nullptr;
}

TEST_F(Repression, AccuseInfiltrator)
{
    Character* organiser = AddCharacter("Organiser", movement);
    movement->Leader = organiser;
    Group* cell = AddGroup("Cell", movement);
    movement->AddMemberGroup(cell);
    auto* accuse = Make<Tactic_Accuse_Infiltrator>(organiser);
    // Both leaders may accuse and the officer may not. The accusation is aimed inward: the
    // organiser can name a group of the movement but not the police, and the boss cannot name the
    // movement's cell.
    EXPECT_TRUE(accuse->IsValidSource(organiser));
    EXPECT_TRUE(accuse->IsValidSource(boss));
    EXPECT_FALSE(accuse->IsValidSource(officer));
    EXPECT_TRUE(accuse->IsValidTarget(cell, organiser));
    EXPECT_FALSE(accuse->IsValidTarget(police, organiser));
    EXPECT_FALSE(accuse->IsValidTarget(cell, boss));

    // Nobody infiltrated the cell: a false accusation.
    Character* member = AddCharacter("Member", movement);
    member->SetMemberOf(cell);
    member->Enthusiasm = organiser->Enthusiasm = cell->Enthusiasm = 5;
    accuse->TargetGroup = cell;
    // The verdict needs no draw. It depends only on whether the cell is really infiltrated.
    accuse->DailyExecute();
    EXPECT_FALSE(accuse->bSucceeded);
    crt::ScriptedRand draws({0});
    // A false accusation costs one point of enthusiasm each for the cell, its member and the
    // accuser, from 5 to 4.
    accuse->OnFinish();
    EXPECT_EQ(cell->Enthusiasm, 4);
    EXPECT_EQ(member->Enthusiasm, 4);
    EXPECT_EQ(organiser->Enthusiasm, 4);

    cell->SetInfiltratedBy("Regime", true);
    // A second tactic is used so that the outcome of the first cannot carry over. This time the
    // accusation is true, and finishing it clears the infiltrators from the cell.
    auto* again = Make<Tactic_Accuse_Infiltrator>(organiser);
    again->TargetGroup = cell;
    again->DailyExecute();
    EXPECT_TRUE(again->bSucceeded);
    again->OnFinish();
    EXPECT_TRUE(cell->InfiltratedBy.empty());
}

}  // namespace
