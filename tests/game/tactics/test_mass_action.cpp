// The mass protest and the concert: who may lead, difficulty, the day's
// effects under scripted draws, the finish and the city scenes they ask for.
#include <gtest/gtest.h>

#include "SupportSet.h"
#include "TacticWorld.h"
#include "TacticsMassAction.h"
#include "platform/crt/CrtRand.h"

namespace {

using tactic_world::World;
using Place = model::SceneRequest::Place;

// A protest whose success test and regime response the test decides.
class ScriptedProtest : public Tactic_Demonstration {
public:
    // The result comes from the test and takes no random draw, so the draws a test scripts are
    // left for the day's effects.
    bool TestSuccess() override { return pass; }
    void RegimeRespond() override
    {
        // The counter goes up before it is compared, so day 1 is the first call and the default of
        // 0 matches no day.
        if (violenceOnDay == ++day) {
            bRegimeViolence = true;
            // The aftermath scene is later expected to report this same number of casualties.
            casnum = 2;
        }
    }
    bool pass = true;
    int violenceOnDay = 0;
    int day = 0;
};

// A concert that succeeds every time and leaves the regime out of it, so the day's outcome depends
// on the margin and the random draws.
class ScriptedConcert : public Tactic_Organize_Concert {
public:
    bool TestSuccess() override
    {
        // Replacing the real test means the margin must be stored here, because recruiting
        // compares its draws with it.
        SuccessMargin = margin;
        return true;
    }
    void RegimeRespond() override {}
    int32_t margin = 0;
};

// The place's legitimacy support for the alliance.
void SetLegitimacy(Neighborhood& place, const std::string& alliance, int32_t value)
{
    // An existing set is updated in place, so a test can call this again to change the balance. A
    // new set is added only when the alliance has none here.
    SupportSet* set = nullptr;
    for (SupportSet* s : place.SupportSets)
        set = s->Alliance == alliance ? s : set;
    if (!set) {
        set = new SupportSet();
        set->Alliance = alliance;
        place.SupportSets.push_back(set);
    }
    // Current and target value are set together, so code reading either one sees the same support.
    set->Legitimacy = static_cast<float>(value);
    set->TargetLegitimacy = value;
}

// Each text spells out the slot it fills, so a test can tell from a scene request's text which
// slot the tactic picked. The strings are matched to the members by position, so their order
// matters.
VignetteSet Tags()
{
    return {"success", "failure", "noViolence", "regViolence", "bothViolence", "mvmtviolence",
            "regLethalViolence", "bothLethalViolence"};
}

// Gives each test a movement leader, the group he leads and a hall to act in. The city, its
// neighbourhood and the scene grid exist only after LoadCity, so tests of plain rules can do
// without them.
class MassAction : public World {
public:
    void SetUp() override
    {
        // Must come first: the alliance and the helpers used below belong to the base fixture.
        World::SetUp();
        leader = AddCharacter("Lea", movement);
        own = AddLedGroup(*leader);
        hall = AddBuilding("Hall");
    }

    // A loaded city playing scenes; the hall stands in its neighbourhood North.
    void LoadCity(const std::string& extra = "")
    {
        // The old cities are freed and the list emptied at once, so no dead pointer stays behind
        // when a test loads a city more than once.
        for (CityData* c : game->Cities)
            delete c;
        game->Cities.clear();
        // Each load brings a new grid, so the counts of requested and stopped scenes start again
        // from zero.
        scenes = new fakes::ScenePlayingGrid("building Hall North\nneighborhood North\n" + extra);
        grids.emplace_back(scenes);
        auto* city = new CityData();
        city->Name = "Capital";
        city->m_pCityMap = scenes;
        game->Cities.push_back(city);
        // The neighbourhood is made on the first load and kept. Making it again would leave two
        // called North and list the hall twice.
        if (!north) {
            north = AddNeighborhood("North", "Capital");
            north->Buildings.push_back(hall);
        }
        hall->CityName = "Capital";
        hall->Location = "North";
        game->bVignettesEnabled = true;
    }

    template <typename T = ScriptedProtest>
    T* Protest(int32_t option)
    {
        auto* t = Attach(leader, new T());
        t->SelectedOption = option;
        t->TargetBuilding = hall;
        t->my_Group = own;
        // Equal sets for options 0 to 2, so the expected texts are the same whichever form of
        // protest a test picks.
        t->VignetteSets = {Tags(), Tags(), Tags()};
        return t;
    }

    Character* leader = nullptr;
    Group* own = nullptr;
    Building* hall = nullptr;
    Neighborhood* north = nullptr;
    // Points to the newest grid and is null until LoadCity has run.
    fakes::ScenePlayingGrid* scenes = nullptr;
};

// ---------------------------------------------------------------- Mass Protest

TEST_F(MassAction, OnlyAGroupLeaderLeadsAProtest)
{
    Tactic_Demonstration t;
    EXPECT_TRUE(t.IsValidSource(leader));
    Character* member = AddCharacter("Mo", movement);
    member->MemberOf = own;
    EXPECT_FALSE(t.IsValidSource(member));
    EXPECT_FALSE(t.IsValidSource(AddCharacter("Solo", movement)));
    EXPECT_FALSE(t.IsValidSource(nullptr));

    t.PrepDaysLeft = 3;
    t.ComputeAllocation();
    // The cost is read from the tactic itself, so this pins only the extra part: one person for
    // each of the 3 preparation days.
    EXPECT_EQ(t.Allocated_Manpower, t.Cost_Manpower + 3);
    EXPECT_EQ(t.Allocated_Money, 2);
}

TEST_F(MassAction, AVigilSwaysEveryGroupAMarchOrRallyOnlyGovernmentOnes)
{
    struct Case {
        int32_t option;
        bool alliedSwayed, otherSwayed;
    };
    // Option 0 is the vigil, 1 the march and 2 the rally. Each round adds fresh groups at
    // enthusiasm 5, so nothing carries over from the round before.
    for (const Case k : {Case{0, true, true}, Case{1, true, false}, Case{2, true, false}}) {
        Group* allied = AddGroup("Police", regime);
        Group* other = AddGroup("Farmers", nullptr);
        hall->PresentGroups = {allied, other};
        for (Group* g : {allied, other}) {
            g->GenPopInfluence = 1;
            g->Enthusiasm = 5;
        }
        auto* t = Protest(k.option);
        t->OnStart();
        // c = 3 x 1 + 8 = 11 (5 x 1 + 8 = 13 for a march's allied group);
        // the spreading of support draws too.
        crt::ScriptedRand draws(std::vector<int>(40, 10));
        // The draw of 10 lies just under the smaller chance of 11, so every group that can be
        // swayed gains one point, and a group left at 5 was not open to this form of protest.
        t->ApplyDaysEffects();
        EXPECT_EQ(allied->Enthusiasm, k.alliedSwayed ? 6 : 5) << k.option;
        EXPECT_EQ(other->Enthusiasm, k.otherSwayed ? 6 : 5) << k.option;
        // Swaying the regime's group does not set the flag. These groups have no members; the next
        // test shows that reaching a member does.
        EXPECT_FALSE(t->bRegimeHit);
    }
}

TEST_F(MassAction, AReachedMemberSetsRegimeHitEvenWhenItsGroupWasNot)
{
    Group* allied = AddGroup("Police", regime);
    allied->GenPopInfluence = 1;
    allied->Enthusiasm = 5;
    Character* officer = AddCharacter("Officer", regime);
    officer->MemberOf = allied;
    officer->Enthusiasm = 5;
    hall->PresentGroups = {allied};
    auto* t = Protest(0);
    t->OnStart();
    {
        // The first draw is for the group and the second for its member. With 99 both miss, and
        // the closing brace ends this script before the next one begins.
        crt::ScriptedRand draws({99, 99});
        t->ApplyDaysEffects();
        EXPECT_FALSE(t->bRegimeHit);
    }
    // Now the group misses again on 99 while the officer is reached on 10, which separates the
    // member's effect from the group's.
    crt::ScriptedRand draws({99, 10});
    t->ApplyDaysEffects();
    EXPECT_TRUE(t->bRegimeHit);
    EXPECT_EQ(allied->Enthusiasm, 5);
    EXPECT_EQ(officer->Enthusiasm, 6);
}

TEST_F(MassAction, WithoutGroupsTheNeighbourhoodHasNoChance)
{
    LoadCity();
    north->Enthusiasm = 5;
    auto* t = Protest(0);
    t->OnStart();
    // Zero is the lowest possible draw and would pass any chance above zero, so an unchanged
    // enthusiasm means the chance itself was zero.
    crt::ScriptedRand draws(std::vector<int>(40, 0));
    t->ApplyDaysEffects();
    EXPECT_EQ(north->Enthusiasm, 5);
    EXPECT_FALSE(t->bRegimeHit);
}

TEST_F(MassAction, WithoutAnOpposingOrganisationOnlySupportIsLeftAlone)
{
    Group* allied = AddGroup("Police", regime);
    allied->GenPopInfluence = 1;
    allied->Enthusiasm = 5;
    hall->PresentGroups = {allied};
    auto* t = Protest(0);
    // Changed before OnStart, so no alliance bears the regime's name when the protest begins and
    // OppAlliance stays null.
    game->RegimeName = "Nobody";
    t->OnStart();
    ASSERT_EQ(t->OppAlliance, nullptr);
    // The one scripted draw goes to the group, which is still swayed without an opponent; only the
    // support step is left out.
    crt::ScriptedRand draws({0});
    t->ApplyDaysEffects();
    EXPECT_EQ(allied->Enthusiasm, 6);
}

TEST_F(MassAction, AMarchDisruptsTheBuildingAndLiftsOnlyItsOwnDisruption)
{
    auto* t = Protest(1);
    t->OnStart();
    t->ApplyDaysEffects();
    EXPECT_TRUE(hall->IsDisrupted);
    EXPECT_EQ(hall->DisruptingAlliance, movement);
    t->bSucceeded = true;
    t->OnFinish();
    EXPECT_FALSE(hall->IsDisrupted);

    // The regime already holds the building disrupted. The rally must neither take that over
    // during its day nor lift it when it finishes.
    hall->SetDisrupted(0, regime);
    auto* rally = Protest(2);
    rally->OnStart();
    rally->ApplyDaysEffects();
    rally->OnFinish();
    EXPECT_TRUE(hall->IsDisrupted);
    EXPECT_EQ(hall->DisruptingAlliance, regime);

    // A fresh building, so a disruption left from the steps above cannot be mistaken for the
    // vigil's.
    Building* square = AddBuilding("Square");
    auto* vigil = Protest(0);
    vigil->TargetBuilding = square;
    vigil->ApplyDaysEffects();
    EXPECT_FALSE(square->IsDisrupted);
}

TEST_F(MassAction, DestroyedPropertyWithinSevenDaysLowersTheDifficulty)
{
    game->DayCount = 100;
    auto* t = Protest(1);
    // Measured before any finished tactic is on record, as the base for both cases.
    const int32_t plain = t->GetDifficulty();
    struct Case {
        int32_t daysAgo;
        int32_t lower;
    };
    // Both sides of the limit: on day 100 a success from day 93 still takes 10 off the difficulty,
    // while one from day 92 takes off nothing.
    for (const Case k : {Case{7, 10}, Case{8, 0}}) {
        leader->CompletedTactics.clear();
        Tactic* old = Finished(leader, "Destroy Property", 100 - k.daysAgo);
        old->bSucceeded = true;
        EXPECT_EQ(plain - t->GetDifficulty(), k.lower) << k.daysAgo;
        delete old;
    }
    // The list still holds the tactic deleted in the last round, so it is emptied before anything
    // can follow that pointer.
    leader->CompletedTactics.clear();
}

TEST_F(MassAction, RegimeViolenceEndsTheProtestWithItsAftermathText)
{
    // Here -1 stands for no response at all, while 0 and 1 are the options of a Protest Response
    // at the same hall.
    for (const int32_t response : {-1, 0, 1}) {
        LoadCity("scenepoint Hall GATHERPOINT01\n");
        Tactic* answer = nullptr;
        if (response >= 0) {
            Character* chief = AddCharacter("Chief", regime);
            answer = new Tactic();  // the game frees a current tactic
            answer->my_GameData = game.get();
            answer->my_SourceCharacter = chief;
            answer->DisplayName = "Protest Response";
            answer->TargetBuilding = hall;
            answer->SelectedOption = response;
            chief->CurrentTactic = answer;
        }
        auto* t = Protest(0);
        t->violenceOnDay = 1;
        // Three days are planned, so the protest being over after one step is due to the violence
        // and not to time running out.
        t->TotalDays = t->DaysLeft = 3;
        t->OnStart();
        t->DailyStep();
        EXPECT_LE(t->DaysLeft, 0);
        EXPECT_FALSE(t->bSucceeded);
        ASSERT_EQ(scenes->requests.size(), 1u);
        EXPECT_EQ(scenes->requests[0].sceneClass, "CVigilVignette");
        // The start scene already knows of the violence, so it is asked for after the regime has
        // responded that day.
        EXPECT_TRUE(scenes->requests[0].regimeViolence);
        t->OnFinish();
        ASSERT_EQ(scenes->requests.size(), 2u);
        const model::SceneRequest& after = scenes->requests[1];
        EXPECT_EQ(after.sceneClass, "CVigilAftermathVignette");
        EXPECT_EQ(after.place, Place::SameAs);
        EXPECT_EQ(after.casualties, 2);
        // Only response option 1 turns the text into the lethal one. No answer and option 0 both
        // give the plain violence text.
        EXPECT_EQ(after.text, response == 1 ? "regLethalViolence" : "regViolence") << response;
        // This chief keeps his current tactic into the next round. Still aimed at the hall, it
        // could be taken for that round's answer.
        if (answer)
            answer->TargetBuilding = nullptr;  // answers elsewhere from now on
    }
}

TEST_F(MassAction, ARallyFindsASpeakerPointElsewhereOrShowsNothing)
{
    LoadCity();
    auto* t = Protest(2);
    t->StartProtestVignette();
    // A handle of zero means no scene is playing. The request was still made and recorded, but
    // this grid has no speaker point to serve it.
    EXPECT_EQ(t->ActiveVignette, 0u);
    ASSERT_EQ(scenes->requests.size(), 1u);
    EXPECT_EQ(scenes->requests[0].place, Place::Marker);
    EXPECT_EQ(scenes->requests[0].marker, "MOVSPEAKER01");
    t->StartProtestVignette();  // tried again after every day
    EXPECT_EQ(scenes->requests.size(), 2u);

    // The point belongs to another place than the hall, yet the rally accepts it, because it
    // searches for the marker and not for the building.
    LoadCity("scenepoint Square MOVSPEAKER01\n");
    auto* r = Protest(2);
    r->StartProtestVignette();
    EXPECT_NE(r->ActiveVignette, 0u);
    EXPECT_EQ(scenes->requests.back().place, Place::Marker);

    LoadCity("scenepoint Hall GATHERPOINT01\n");
    auto* v = Protest(0);
    v->StartProtestVignette();
    EXPECT_EQ(scenes->requests.back().place, Place::Building);
    EXPECT_EQ(scenes->requests.back().buildingName, "Hall");
}

TEST_F(MassAction, APlainFailureStopsTheSceneAndAnEndedSceneHasNoAftermath)
{
    LoadCity("scenepoint Hall GATHERPOINT01\n");
    auto* t = Protest(0);
    t->StartProtestVignette();
    // Saved before OnFinish, so the check below does not depend on what the tactic keeps
    // afterwards.
    const model::SceneHandle started = t->ActiveVignette;
    ASSERT_NE(started, 0u);
    t->OnFinish();
    EXPECT_EQ(scenes->stopped, std::vector<model::SceneHandle>{started});
    EXPECT_EQ(scenes->requests.size(), 1u);

    // A success whose start scene the grid has already ended.
    auto* s = Protest(0);
    s->StartProtestVignette();
    // Stopped through the grid, behind the tactic's back, so the tactic still holds a handle to a
    // scene that is gone.
    scenes->StopVignette(s->ActiveVignette);
    s->bSucceeded = true;
    s->OnFinish();
    // This looks at running scenes and not at requests, so it does not settle whether an aftermath
    // was asked for.
    EXPECT_EQ(scenes->running.size(), 0u);
}

TEST_F(MassAction, TheConsequenceFollowsRegimeHitAndAShortListKeepsTheTag)
{
    auto* t = Protest(0);
    t->SuccessConsequences = {"HIT", "MISS"};
    t->bSucceeded = true;
    t->ChooseConsequenceTag();
    EXPECT_EQ(t->m_consequenceTag, "MISS");
    t->bRegimeHit = true;
    t->ChooseConsequenceTag();
    EXPECT_EQ(t->m_consequenceTag, "HIT");
    // Without a regime hit the second entry is wanted, but the list has one. The tag from the
    // previous choice, HIT, must survive instead of a read past the end.
    t->SuccessConsequences = {"ONLY"};
    t->bRegimeHit = false;
    t->ChooseConsequenceTag();
    EXPECT_EQ(t->m_consequenceTag, "HIT");
}

// ---------------------------------------------------------------- Concert

TEST_F(MassAction, AConcertPlaysOnlyAtAUniversityOrATownSquare)
{
    Tactic_Organize_Concert t;
    // The range runs past both accepted categories, 2 and 8, so their neighbours on either side
    // are checked too.
    for (int32_t type = 0; type <= 10; ++type) {
        hall->Category = type;
        EXPECT_EQ(t.IsValidTarget(hall, leader), type == 2 || type == 8) << type;
        EXPECT_EQ(t.FilterTargetBuilding(hall), type == 2 || type == 8) << type;
    }
}

TEST_F(MassAction, EachConcertPreparationDayLowersTheDifficulty)
{
    auto* t = Protest<Tactic_Organize_Concert>(0);
    const int32_t before = t->GetDifficulty();
    t->PrepDaysLeft = 2;
    // The real concert class is used with an empty script, so a success roll made on a preparation
    // day would show up in the count of used draws.
    crt::ScriptedRand none({});
    t->DailyExecute();
    EXPECT_EQ(none.Used(), 0u);
    EXPECT_EQ(t->GetDifficulty(), before - 1);
}

TEST_F(MassAction, AConcertLiftsTheNeighbourhoodWhereTheMovementLeads)
{
    LoadCity();
    SetLegitimacy(*north, "Movement", 6);
    SetLegitimacy(*north, "Regime", 3);
    north->Enthusiasm = 10;
    north->Fear = 5;
    auto* t = Protest<ScriptedConcert>(0);
    t->DailyExecute();
    // Fear falls by two, from 5 to 3. Enthusiasm starts at 10 and has to stay there, so the lift
    // may not carry it beyond 10.
    EXPECT_EQ(north->Fear, 3);
    EXPECT_EQ(north->Enthusiasm, 10);
}

TEST_F(MassAction, ConcertRecruitsOnDrawsBelowTheMargin)
{
    // Every draw of the day takes the case's value.
    struct Case {
        int32_t margin;
        bool movementGroup;
        int draw;
        size_t recruits;
    };
    // The draw must be strictly below the margin: 29 against 30 recruits and 30 does not, and a
    // margin of 0 recruits nobody even on a draw of 0. A group of the movement brings two recruits
    // where an unaligned one brings one.
    const std::vector<Case> cases = {
        {0, false, 0, 0}, {30, false, 30, 0}, {30, false, 29, 1}, {30, true, 30, 0}, {30, true, 29, 2},
    };
    for (const Case& k : cases) {
        LoadCity();
        SetLegitimacy(*north, "Movement", 6);
        SetLegitimacy(*north, "Regime", 3);
        Group* g = AddGroup("Students", k.movementGroup ? movement : nullptr);
        hall->PresentGroups = {g};
        auto* t = Protest<ScriptedConcert>(0);
        t->margin = k.margin;
        // Recruits of earlier rounds stay in the game, so only the growth during this day is
        // compared.
        const size_t before = game->Characters.size();
        crt::ScriptedRand r(std::vector<int>(200, k.draw));
        t->DailyExecute();
        EXPECT_EQ(game->Characters.size() - before, k.recruits) << k.margin << " " << k.movementGroup;
    }
}

TEST_F(MassAction, AConcertWhereTheRegimeLeadsTakesTheSecondConsequence)
{
    LoadCity();
    SetLegitimacy(*north, "Movement", 3);
    SetLegitimacy(*north, "Regime", 6);
    auto* t = Protest<Tactic_Organize_Concert>(0);
    t->SuccessConsequences = {"LEADS", "TRAILS"};
    t->bSucceeded = true;
    t->ChooseConsequenceTag();
    EXPECT_EQ(t->m_consequenceTag, "TRAILS");
    // The existing set is raised from 3 to 7 against the regime's 6, which moves the choice from
    // the second entry to the first.
    SetLegitimacy(*north, "Movement", 7);
    t->ChooseConsequenceTag();
    EXPECT_EQ(t->m_consequenceTag, "LEADS");
}

TEST_F(MassAction, AConcertEndsWithItsSceneAndAftermath)
{
    LoadCity("scenepoint Hall STAGE01\n");
    auto* t = Protest<Tactic_Organize_Concert>(0);
    t->SelectedOption = 2;
    // No day was played, so both scenes come from finishing alone. Unlike a protest that simply
    // fails, a failed concert still gets its aftermath, and the chosen option is set back to 0.
    t->OnFinish();
    ASSERT_EQ(scenes->requests.size(), 2u);
    EXPECT_EQ(scenes->requests[0].sceneClass, "CConcertVignette");
    EXPECT_EQ(scenes->requests[0].place, Place::Building);
    EXPECT_EQ(scenes->requests[1].sceneClass, "CConcertAftermathVignette");
    EXPECT_EQ(scenes->requests[1].text, "failure");
    EXPECT_EQ(t->SelectedOption, 0);
}

}  // namespace
