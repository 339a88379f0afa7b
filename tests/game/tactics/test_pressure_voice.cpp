// The movement's public voice: press conferences, websites and funerals,
// their difficulty, days and outcomes with scripted draws, and the funeral's
// scenes as the city records them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AIController.h"
#include "Building.h"
#include "Character.h"
#include "GameData.h"
#include "Group.h"
#include "Neighborhood.h"
#include "PoliticalOrg.h"
#include "SupportSet.h"
#include "TacticWorld.h"
#include "TacticsPressure.h"
#include "platform/crt/CrtRand.h"

using tactic_world::World;

namespace {

// Returns a new set for the caller to push onto a SupportSets list. The value may have a fraction;
// kind 1 is what the media tests read, and the blog in the website tests is given kind 2.
SupportSet* Support(const std::string& alliance, int32_t kind, float value)
{
    auto* set = new SupportSet();
    set->Alliance = alliance;
    set->SetSupport(kind, value);
    return set;
}

// The group has no alliance, and category 9 makes it count as media. The order of the two sets
// matters: tests reach the regime's set as entry 0 and the movement's as entry 1.
Group* Media(World& w, const std::string& name, float regime, float movement)
{
    Group* g = w.AddGroup(name, nullptr);
    g->Category = 9;
    g->SupportSets.push_back(Support("Regime", 1, regime));
    g->SupportSets.push_back(Support("Movement", 1, movement));
    return g;
}

// ---------------------------------------------------------------- Press Conference

class PressConference : public World {
public:
    void SetUp() override
    {
        World::SetUp();
        speaker = AddCharacter("Speaker", movement);
        speaker->Category = 1;
        speaker->PublicProfile = 0;
        place = AddNeighborhood("Old Town");
        tactic = Attach(speaker, new Tactic_Press_Conference());
    }
    Character* speaker = nullptr;
    Neighborhood* place = nullptr;
    Tactic_Press_Conference* tactic = nullptr;
};

TEST_F(PressConference, DifficultyOfABareAndASkilledSpeaker)
{
    // Without an alliance, the difficulty must still be computed, from the speaker alone. The five
    // skills together take off 10, from 15 to 5, while the skill factor rises from -1 to 2; Vision
    // alone gives 1.
    tactic->my_Alliance = nullptr;
    EXPECT_EQ(tactic->GetDifficulty(), 15);
    EXPECT_EQ(tactic->GetSkillFactor(), -1);
    speaker->Skills = {"Public Speaking", "Charisma", "Empathy", "Intelligence", "Vision"};
    EXPECT_EQ(tactic->GetDifficulty(), 5);
    EXPECT_EQ(tactic->GetSkillFactor(), 2);
    speaker->Skills = {"Vision"};
    EXPECT_EQ(tactic->GetSkillFactor(), 1);
}

TEST_F(PressConference, RecentConferenceAndMediaBalance)
{
    game->DayCount = 10;
    const int32_t base = tactic->GetDifficulty();
    Finished(speaker, "Press Conference", 7);
    // The records are reset after the past conference has been added and before the difficulty is
    // asked for again. The website test follows the same order. A conference three days old then
    // costs 2.
    Tactic::ResetUseRecords(game.get());
    EXPECT_EQ(tactic->GetDifficulty(), base + 2);

    Building* office = AddBuilding("Office", place);
    // Across both papers the movement has 2.9 + 8.5 = 11.4 and the regime 6.7 + 3.2 = 9.9. The
    // lead is small, and it lowers the difficulty by one whole point.
    office->PresentGroups = {Media(*this, "Daily", 6.7f, 2.9f), Media(*this, "Weekly", 3.2f, 8.5f)};
    tactic->TargetNeighborhood = place;
    EXPECT_EQ(tactic->GetDifficulty(), base + 2 - 1);
}

TEST_F(PressConference, AllocationFromThePopulationShare)
{
    struct Case {
        float share;
        int32_t manpower, money;
    };
    for (const Case& c : {Case{25.0f, 9, 4}, Case{12.5f, 4, 2}}) {
        place->PercentOfPopulation = c.share;
        tactic->SetTargetNeighborhood(place);
        EXPECT_EQ(tactic->Allocated_Manpower, c.manpower);
        EXPECT_EQ(tactic->Allocated_Money, c.money);
    }
    Region* north = AddRegion("North");
    north->PercentOfPopulation = 25.0f;
    tactic->SetTargetRegion(north);
    EXPECT_EQ(tactic->Allocated_Manpower, 9);

    auto* city = new CityData();
    city->Name = "Capital";
    game->Cities.push_back(city);
    // The city is allocated by the sum of its neighbourhoods: 10 + 12.5 + 7.5 = 30 gives 11 and 5,
    // compared with 9 and 4 for a share of 25. These fractions are exact in binary, so the sum is
    // too, and no rounding error can tip the whole numbers.
    const float shares[] = {10.0f, 12.5f, 7.5f};
    for (float share : shares)
        AddNeighborhood("N" + std::to_string(share), "Capital")->PercentOfPopulation = share;
    tactic->SetTargetCity(city);
    EXPECT_EQ(tactic->Allocated_Manpower, 11);
    EXPECT_EQ(tactic->Allocated_Money, 5);
}

TEST_F(PressConference, ASuccessMovesTheMediaOfThePlace)
{
    Building* office = AddBuilding("Office", place);
    Group* daily = Media(*this, "Daily", 6.0f, 4.0f);
    daily->Fear = 3;
    Group* state = Media(*this, "State", 8.0f, 1.0f);
    state->bStateOwned = true;
    office->PresentGroups = {daily, state};
    tactic->TargetNeighborhood = place;
    Group* own = AddGroup("Own", movement);
    own->Enthusiasm = 5;
    own->Fear = 5;
    speaker->Enthusiasm = 5;

    tactic->SuccessMargin = 7;
    tactic->bSucceeded = true;
    {
        // One draw is enough: the ordinary paper reacts to a success without one, and only the
        // state-owned paper needs it. The margin of 7 is still too small to raise the movement's
        // support, so only the regime's falls.
        crt::ScriptedRand draws({1});  // state media react
        tactic->OnFinish();
    }
    EXPECT_EQ(daily->Fear, 2);
    EXPECT_EQ(daily->SupportSets[0]->GetTargetSupport(1), 5);
    EXPECT_EQ(daily->SupportSets[1]->GetTargetSupport(1), 4);  // 7 / 8 is 0
    EXPECT_TRUE(tactic->bStateMediaReacted);
    EXPECT_EQ(state->SupportSets[0]->GetTargetSupport(1), 7);
    EXPECT_EQ(own->Enthusiasm, 7);
    EXPECT_EQ(own->Fear, 3);
    EXPECT_EQ(speaker->Enthusiasm, 7);
    tactic->SuccessConsequences = {"REACTED", "CALM"};
    tactic->ChooseConsequenceTag();
    EXPECT_EQ(tactic->m_consequenceTag, "REACTED");

    // A failure costs the alliance's people enthusiasm, whatever the place.
    tactic->bSucceeded = false;
    tactic->TargetNeighborhood = nullptr;
    tactic->OnFinish();
    EXPECT_EQ(own->Enthusiasm, 5);
    EXPECT_EQ(speaker->Enthusiasm, 5);
}

TEST_F(PressConference, TheFirstSuccessfulDayEndsIt)
{
    tactic->DaysLeft = 1;
    tactic->PrepDaysLeft = 1;
    tactic->DailyExecute();  // preparation: no roll
    EXPECT_FALSE(tactic->bSucceeded);
    tactic->PrepDaysLeft = 0;
    {
        // A failed roll leaves the conference open for another try, which the next block makes
        // with a 19. The success then sets DaysLeft to 0 itself.
        crt::ScriptedRand draws({0});
        tactic->DailyExecute();
    }
    EXPECT_FALSE(tactic->bSucceeded);
    {
        crt::ScriptedRand draws({19});
        tactic->DailyExecute();
    }
    EXPECT_TRUE(tactic->bSucceeded);
    EXPECT_EQ(tactic->DaysLeft, 0);

    EXPECT_TRUE(tactic->IsValidSource(speaker));
    speaker->Status = model::kStatusHouseArrest;
    EXPECT_FALSE(tactic->IsValidSource(speaker));
    EXPECT_FALSE(tactic->IsIllegal());
    // Policy 8 alone decides the legality here: nothing else changes between the two checks.
    SetStatusQuoPolicy(8, 3);
    EXPECT_TRUE(tactic->IsIllegal());
}

// ---------------------------------------------------------------- Publish Website

class PublishWebsite : public World {
public:
    // The blog starts at enthusiasm 0 so that its value directly counts the successful days. Its
    // kind 2 support of 8 for the movement marks it as an audience that the movement's site can
    // reach.
    void SetUp() override
    {
        World::SetUp();
        author = AddCharacter("Author", movement);
        movement->MessageEffectiveness = 10;
        movement->CommSecurity = 10;
        SetStatusQuoPolicy(17, 10);  // no exposure: no arrest risk
        blog = AddGroup("Blog", nullptr);
        blog->Category = 13;
        blog->Enthusiasm = 0;
        blog->SupportSets.push_back(Support("Movement", 2, 8.0f));
        tactic = Attach(author, new Tactic_Create_Website());
    }
    Character* author = nullptr;
    Group* blog = nullptr;
    Tactic_Create_Website* tactic = nullptr;
};

TEST_F(PublishWebsite, WorksOnTheFirstDayAndEverySeventh)
{
    Group* writers = AddGroup("Writers", nullptr);
    writers->Category = 9;
    author->MemberOf = blog;
    author->LeaderOf = writers;
    author->Enthusiasm = 0;
    crt::ScriptedRand draws({19});
    std::vector<int32_t> seen;
    for (int day = 0; day < 15; ++day) {
        tactic->DailyExecute();
        seen.push_back(blog->Enthusiasm);
    }
    // The website rolls on its very first day, at count 0, and then at 7 and 14, which gives the
    // steps on days 1, 8 and 15. The author belongs to one group and leads another but still ends
    // at 3, one point for each success.
    const std::vector<int32_t> expected = {1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 3};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(author->Enthusiasm, 3);  // once per qualifying group only
    EXPECT_EQ(movement->CommEfficiency, 6);  // only the first success
    EXPECT_TRUE(tactic->bMediaHit);
    EXPECT_FALSE(tactic->bRegionHit);
    EXPECT_EQ(tactic->Visibility, 2);
}

TEST_F(PublishWebsite, ConsequenceByWhatItReached)
{
    tactic->SuccessConsequences = {"MEDIA", "REGION", "BOTH", "NEITHER", "REGIME"};
    struct Case {
        bool media, region;
        const char* tag;
    };
    for (const Case& c : {Case{true, false, "MEDIA"}, Case{false, true, "REGION"}, Case{true, true, "BOTH"},
                          Case{false, false, "NEITHER"}}) {
        tactic->bMediaHit = c.media;
        tactic->bRegionHit = c.region;
        tactic->ChooseConsequenceTag();
        EXPECT_EQ(tactic->m_consequenceTag, c.tag);
    }

    // The regime's website works against the movement and takes entry 4.
    Character* censor = AddCharacter("Censor", regime);
    // The regime's site lowers the doubter's enthusiasm from 5 to 4 and leaves both flags false,
    // even with a rich, literate region present. Those flags would otherwise select NEITHER, so
    // REGIME shows that the alliance is considered before them.
    auto* site = Attach(censor, new Tactic_Create_Website());
    site->SuccessConsequences = tactic->SuccessConsequences;
    Group* doubter = AddGroup("Doubter", nullptr);
    doubter->Category = 9;
    doubter->Enthusiasm = 5;
    Region* rich = AddRegion("Rich");
    rich->EconomicWellBeing = 8;
    rich->Literacy = 8;
    censor->Skills = {"Technology"};
    regime->MessageEffectiveness = 10;
    {
        crt::ScriptedRand draws({19});
        site->DailyExecute();
    }
    EXPECT_TRUE(site->bSucceeded);
    EXPECT_EQ(doubter->Enthusiasm, 4);
    EXPECT_FALSE(site->bMediaHit);
    EXPECT_FALSE(site->bRegionHit);
    site->ChooseConsequenceTag();
    EXPECT_EQ(site->m_consequenceTag, "REGIME");
}

TEST_F(PublishWebsite, ARecentRegimeWebsiteLowersDesirability)
{
    Character* clerk = AddCharacter("Clerk", regime);
    clerk->Skills = {"Technology"};
    blog->GenPopInfluence = 10;
    game->CreateRegimeAI();
    game->RegimeAI->taskedCharacter = clerk;
    game->RegimeAI->FocusLevel = 2;
    game->DayCount = 20;
    // 5 + 10 + 15 - 1 = 29
    EXPECT_EQ(tactic->GetAIDesirability(), 29);
    // The regime's site finished ten days earlier still counts as recent and takes off 20, from 29
    // to 9. Making the tasked clerk the leader then brings the desirability down to 0.
    Finished(AddCharacter("Webmaster", regime), "Publish Website", 10);
    Tactic::ResetUseRecords(game.get());
    EXPECT_EQ(tactic->GetAIDesirability(), 9);
    MakeLeader(clerk);
    EXPECT_EQ(tactic->GetAIDesirability(), 0);
}

TEST_F(PublishWebsite, LegalityAndSources)
{
    game->ActiveAlliance = movement;
    EXPECT_FALSE(tactic->IsIllegal());
    // The policy has to be at the full 10 for the site to be legal; one step below already makes
    // it illegal. The status check is separate: exile still allows publishing, jail does not.
    SetStatusQuoPolicy(17, 9);
    EXPECT_TRUE(tactic->IsIllegal());
    author->Status = model::kStatusExile;
    EXPECT_TRUE(tactic->IsValidSource(author));
    author->Status = model::kStatusJail;
    EXPECT_FALSE(tactic->IsValidSource(author));
    tactic->ChooseAIOption();
    // The AI plans four weeks. With work at counts 0, 7, 14 and 21, that allows four rolls.
    EXPECT_EQ(tactic->DaysLeft, 28);
}

// ---------------------------------------------------------------- Funeral

class Funeral : public World {
public:
    // A funeral needs someone to bury, so the movement's most recent dead is set here together
    // with the day of death, from which the difficulty is counted.
    void SetUp() override
    {
        World::SetUp();
        mourner = AddCharacter("Mourner", movement);
        mourners = AddGroup("Mourners", movement);
        mourner->MemberOf = mourners;
        martyr = AddCharacter("Martyr", movement);
        martyr->Status = model::kStatusDead;
        martyr->DayKilled = 10;
        movement->MostRecentlyKilled = martyr;
        place = AddNeighborhood("Old Town", "Capital");
        tactic = Attach(mourner, new Tactic_Funeral());
        tactic->TargetNeighborhood = place;
    }
    Character* mourner = nullptr;
    Group* mourners = nullptr;
    Character* martyr = nullptr;
    Neighborhood* place = nullptr;
    Tactic_Funeral* tactic = nullptr;
};

TEST_F(Funeral, NearerTheDeathIsEasier)
{
    game->DayCount = 10;
    const int32_t sameDay = tactic->GetDifficulty();
    // The corpse is set as a side effect of asking for the difficulty, so this check has to come
    // after the first call.
    EXPECT_EQ(tactic->corpse, martyr);
    game->DayCount = 17;
    EXPECT_EQ(tactic->GetDifficulty(), sameDay + 7);
    game->DayCount = 18;
    EXPECT_EQ(tactic->GetDifficulty(), sameDay + 8);
    // Category 17 takes off 2, so eight days after the death the result is 8 - 2 = 6 above that of
    // the same day.
    mourner->Category = 17;
    EXPECT_EQ(tactic->GetDifficulty(), sameDay + 6);

    EXPECT_TRUE(tactic->IsValidSource(mourner));
    movement->MostRecentlyKilled = nullptr;
    EXPECT_FALSE(tactic->IsValidSource(mourner));
}

TEST_F(Funeral, ASuccessLiftsTheNeighbourhood)
{
    place->Enthusiasm = 2;
    place->Fear = 4;
    // The neighbourhood's changes, +5 enthusiasm and -1 fear, already happen on the successful
    // day, before OnFinish is called.
    mourners->TrainingOppDirect = 30;  // an easy funeral
    tactic->DaysLeft = 3;
    {
        crt::ScriptedRand draws({19});
        tactic->DailyExecute();
    }
    EXPECT_TRUE(tactic->bSucceeded);
    EXPECT_EQ(tactic->DaysLeft, 0);
    EXPECT_EQ(place->Enthusiasm, 7);
    EXPECT_EQ(place->Fear, 3);

    tactic->OnFinish();
    EXPECT_EQ(tactic->TargetCharacter, martyr);
    // The value is set after the successful finish, so a lift from that finish cannot blur the
    // failure's cost of 2.
    mourner->Enthusiasm = 5;
    tactic->bSucceeded = false;
    tactic->OnFinish();
    EXPECT_EQ(mourner->Enthusiasm, 3);
}

TEST_F(Funeral, TheRegimeAnswersOnlyWhereItGuards)
{
    Building* mill = AddBuilding("Mill", place);
    Building* market = AddBuilding("Market", place);
    mill->SetResilience(0);
    market->SetResilience(0);
    tactic->RegimeRespond();  // nobody guards: no draw, no violence
    EXPECT_FALSE(tactic->bTurnedViolent);
    EXPECT_FALSE(tactic->bFirstDay);

    Character* guard = AddCharacter("Guard", regime);
    // The response looks for a guard by the tactic's display name and target building, so the
    // class of the object does not matter. The guard protects only the market, but the violence
    // reaches the mill as well, which needs two draws for each building after the first one.
    auto* protect = new Tactic_Funeral();  // any tactic of that name
    protect->DisplayName = "Protect Building";
    protect->TargetBuilding = market;
    owned.emplace_back(protect);
    guard->CurrentTactic = protect;
    {
        // Violence, then each building's hit and resilience.
        crt::ScriptedRand draws({0, 0, 0, 0, 0});
        tactic->RegimeRespond();
    }
    guard->CurrentTactic = nullptr;
    EXPECT_TRUE(tactic->bTurnedViolent);
    EXPECT_EQ(movement->numViolentTactics, 1);
    EXPECT_TRUE(mill->IsDestroyed);
    EXPECT_TRUE(market->IsDestroyed);
}

TEST_F(Funeral, TheFuneralAndItsAftermathPlayAtABuildingOfTheNeighbourhood)
{
    Building* hall = AddBuilding("Hall", place);
    tactic->bSucceeded = true;
    tactic->VignetteSets = {VignetteSet{"success", "failure", "noViolence", "regViolence", "bothViolence",
                                        "mvmtviolence", "regLethalViolence", "bothLethalViolence"}};
    tactic->OnFinish();  // no city loaded: nothing
    auto* grid = new fakes::ScenePlayingGrid("building Hall North\nneighborhood North\n");
    grids.emplace_back(grid);
    auto* city = new CityData();
    city->Name = "Capital";
    city->m_pCityMap = grid;
    game->Cities.push_back(city);
    game->bVignettesEnabled = true;
    // The hall's city name leads to the loaded grid. The funeral takes its text from the
    // neighbourhood, "Old Town", but its place from a building there, and the aftermath is placed
    // at the funeral's own scene.
    hall->CityName = "Capital";
    tactic->OnFinish();
    ASSERT_EQ(grid->requests.size(), 2u);
    EXPECT_EQ(grid->requests[0].sceneClass, "CFuneralVignette");
    EXPECT_EQ(grid->requests[0].buildingName, "Hall");
    EXPECT_EQ(grid->requests[0].text, "Old Town");
    EXPECT_EQ(grid->requests[1].sceneClass, "CFuneralAftermathVignette");
    EXPECT_EQ(grid->requests[1].place, model::SceneRequest::Place::SameAs);
    EXPECT_EQ(grid->requests[1].text, "success");

    // A regime answer with live rounds: soldiers, and the lethal scene text.
    Character* officer = AddCharacter("Officer", regime);
    Group* troops = AddGroup("Troops", regime);
    troops->Category = 11;
    officer->MemberOf = troops;
    auto* answer = Attach(officer, new Tactic_Funeral());
    // The answer is found by its display name and the shared neighbourhood. The category 11 group
    // supplies the soldiers, and option 1 makes the response lethal; together with bRegimeViolence
    // this selects the lethal text instead of "regViolence".
    answer->DisplayName = "Protest Response";
    answer->TargetNeighborhood = place;
    answer->SelectedOption = 1;
    officer->CurrentTactic = answer;
    tactic->bSucceeded = false;
    tactic->bRegimeViolence = true;
    tactic->OnFinish();
    officer->CurrentTactic = nullptr;
    ASSERT_EQ(grid->requests.size(), 4u);
    EXPECT_TRUE(grid->requests[2].soldiers);
    EXPECT_TRUE(grid->requests[2].lethalResponse);
    EXPECT_EQ(grid->requests[3].text, "regLethalViolence");

    // A plain failure has no aftermath.
    tactic->bRegimeViolence = false;
    tactic->OnFinish();
    // Only the funeral itself is added, from 4 requests to 5. A failure without violence has no
    // aftermath text to show.
    EXPECT_EQ(grid->requests.size(), 5u);
}

}  // namespace
