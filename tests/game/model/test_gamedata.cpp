// The game record: defaults, reset, ownership, the current game, lookups,
// and the saved forms of the game, its header and its wrapper.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AIController.h"
#include "Building.h"
#include "ByteImage.h"
#include "Character.h"
#include "FakeCity.h"
#include "FakeLoadingProgress.h"
#include "FakeMessagePoster.h"
#include "GameData.h"
#include "GameDataFile.h"
#include "Group.h"
#include "ModelServices.h"
#include "NationalMapFeature.h"
#include "Neighborhood.h"
#include "Phase.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "StringTable.h"
#include "SupportSet.h"
#include "Tactic.h"
#include "ZQSerialize.h"

namespace {

// Makes a tactic by its class name through the class registry, as a bare pointer the caller must
// free or hand to an owner. An object that is not a Tactic is deleted at once and null is
// returned; an unknown name that gives null passes through the same way, since deleting null does
// nothing.
Tactic* NewTactic(const std::string& className = "Tactic")
{
    ZQSerializeBase* obj = ZQClassRegistry::Get().CreateObject(className);
    auto* tactic = dynamic_cast<Tactic*>(obj);
    if (!tactic)
        delete obj;
    return tactic;
}

// Every test leaves no current game behind, whatever it did.
class CurrentGameGuard {
public:
    // Being a destructor, this also runs when a failed assertion leaves the test early.
    ~CurrentGameGuard() { GameData::SetCurrent(nullptr); }
};

// The guard is a member of the fixture, so it is destroyed after the locals of the test body.
// Games declared in a test are already gone when the current game is set to null.
class GameDataTest : public ::testing::Test {
protected:
    CurrentGameGuard guard;
};

}  // namespace

// ---------------------------------------------------------------------------
// Defaults, Reset and the small operations

TEST_F(GameDataTest, ConstructorDefaults)
{
    GameData g;
    EXPECT_TRUE(g.m_bNewGame);
    EXPECT_EQ(g.Inflation, 2);
    EXPECT_EQ(g.MaxDays, 99999);
    EXPECT_EQ(g.ChosenCourseOfAction, -1);
    EXPECT_EQ(g.nView, -1);
    EXPECT_EQ(g.AIWeightColumn, "Standard");
    EXPECT_TRUE(g.bActivateAI);
    EXPECT_TRUE(g.bMapLinksPending);
    EXPECT_TRUE(g.bLogTacticRolls && g.bLogTacticResults && g.bLogSupportChanges && g.bLogPolicyChanges);
    ASSERT_EQ(g.Phases.size(), 1u);
    ASSERT_NE(g.Phases[0], nullptr);
    EXPECT_EQ(g.Phases[0]->GetTargetPolicy(), -1);

    ASSERT_EQ(g.PolicyNames.size(), 37u);
    ASSERT_EQ(g.PolicyIncluded.size(), 37u);
    // Of the 37 policies the first 27 are included: indices 0 to 26 hold 1, indices 27 to 36 hold
    // 0.
    for (size_t i = 0; i < 37; ++i)
        EXPECT_EQ(g.PolicyIncluded[i], i < 27 ? 1 : 0) << i;
    ASSERT_EQ(g.PolicyCategories.size(), 37u);
    ASSERT_EQ(g.PolicyTooltips.size(), 37u);
    // Five texts for each policy, 37 * 5 = 185, stored policy by policy. Index 7 is policy 1,
    // level 2 (1 * 5 + 2), and index 184 is the last level of policy 36.
    ASSERT_EQ(g.PolicyLevelTexts.size(), 185u);
    EXPECT_EQ(g.PolicyLevelTexts[0], "No / None / Very Poor / Bad");
    EXPECT_EQ(g.PolicyLevelTexts[184], "Maximum / Best");
    EXPECT_EQ(g.PolicyLevelTexts[7], "Moderate / Mild");
    EXPECT_EQ(g.SupportSourceNames.size(), 4u);
    EXPECT_EQ(g.CulturalAttitudeNames.size(), 17u);
}

TEST_F(GameDataTest, ResetRestoresDefaultsAndRebuildsThePhases)
{
    GameData g;
    // This pointer must not be used after Reset, which frees the old phases. The checks at the end
    // go through g.Phases only.
    Phase* first = g.Phases[0];
    first->SetText("old");
    g.Phases.push_back(new Phase());
    g.Phases.push_back(first);  // a repeated phase is freed once
    g.Title = "Title";
    g.Inflation = 9;
    g.DayCount = 40;
    g.MaxDays = 3;
    g.bGameEnd = true;
    g.AIWeightColumn = "Hard";
    g.ChosenCourseOfAction = 2;
    g.nView = 3;
    // The table is left too short and the next one all zero, so both its size and its contents
    // have to be restored for the checks to pass.
    g.PolicyNames.resize(3);
    g.PolicyIncluded.assign(37, 0);
    g.CultAttTable[4][5] = 7;
    // Leaves one weight, one candidate and a total of 5. All three have to go back together, or
    // later draws would work with a total that matches no list.
    g.AddAdvisorCandidate(1, 5);
    g.DifficultyChanges.push_back({1, 2, "x", "y"});
    g.m_reservedInts1 = {1, 2};
    g.m_reservedNumbers = {3};

    g.Reset();
    EXPECT_EQ(g.Title, "");
    EXPECT_EQ(g.Inflation, 2);
    EXPECT_EQ(g.DayCount, 0);
    EXPECT_EQ(g.MaxDays, 99999);
    EXPECT_FALSE(g.bGameEnd);
    EXPECT_EQ(g.AIWeightColumn, "Standard");
    EXPECT_EQ(g.ChosenCourseOfAction, -1);
    EXPECT_EQ(g.nView, -1);
    EXPECT_EQ(g.PolicyNames.size(), 37u);
    EXPECT_EQ(g.PolicyIncluded[26], 1);
    EXPECT_EQ(g.PolicyIncluded[27], 0);
    EXPECT_EQ(g.CultAttTable[4][5], 0);
    EXPECT_TRUE(g.AdvisorWeights.empty());
    EXPECT_TRUE(g.AdvisorCandidates.empty());
    EXPECT_EQ(g.tableTotal, 0);
    EXPECT_TRUE(g.DifficultyChanges.empty());
    EXPECT_TRUE(g.m_reservedInts1.empty());
    EXPECT_TRUE(g.m_reservedNumbers.empty());
    // A single phase alone would not prove a rebuild, so the text is checked too: the old phase
    // said "old", a new one is empty.
    ASSERT_EQ(g.Phases.size(), 1u);
    EXPECT_EQ(g.Phases[0]->GetText(), "");
    // Reset also leaves this game as the current one.
    EXPECT_EQ(GameData::GetCurrent(), &g);
}

TEST_F(GameDataTest, AdvisorCandidates)
{
    GameData g;
    // A weight of zero adds nothing at all: neither the candidate nor the weight is stored.
    g.AddAdvisorCandidate(7, 0);
    EXPECT_TRUE(g.AdvisorWeights.empty());
    EXPECT_TRUE(g.AdvisorCandidates.empty());
    EXPECT_EQ(g.tableTotal, 0);

    g.AddAdvisorCandidate(7, 3);
    // A negative weight is kept and lowers the total: 3 + (-1) = 2. The two lists run in parallel,
    // so index 1 holds candidate 9 with weight -1.
    g.AddAdvisorCandidate(9, -1);
    EXPECT_EQ(g.AdvisorCandidates, (std::vector<int32_t>{7, 9}));
    EXPECT_EQ(g.AdvisorWeights, (std::vector<int32_t>{3, -1}));
    EXPECT_EQ(g.tableTotal, 2);

    // Weights from scripts cannot wrap the total around.
    g.AddAdvisorCandidate(1, 2147483647);
    // The plain sum would be 2 + 2147483647, which does not fit in 32 bits. The total stops at the
    // largest value instead.
    EXPECT_EQ(g.tableTotal, 2147483647);
}

TEST_F(GameDataTest, TacticPrototypesAndTheLog)
{
    GameData g;
    Tactic* proto = NewTactic();
    ASSERT_NE(proto, nullptr);
    // From here the game owns the prototype, so the test does not delete it. Adding it also sets
    // its pointer back to the game.
    g.AddTacticPrototype(proto);
    // A null prototype is dropped, not stored, so the list stays at one entry.
    g.AddTacticPrototype(nullptr);
    ASSERT_EQ(g.TacticPrototypes.size(), 1u);
    EXPECT_EQ(proto->my_GameData, &g);

    // One tactic on the stack is logged twice with the flag changed in between. The log keeps
    // lines of text, so the first line stays "It worked." after the flag changes, and the null
    // tactic adds no line.
    Tactic t;
    t.Success_Stub = "It worked.";
    t.Failure_Stub = "It failed.";
    t.bSucceeded = true;
    g.LogCompletedTactic(&t);
    t.bSucceeded = false;
    g.LogCompletedTactic(&t);
    g.LogCompletedTactic(nullptr);
    EXPECT_EQ(g.LogLines, (std::vector<std::string>{"It worked.", "It failed."}));
}

TEST_F(GameDataTest, PrepareSaveStoresTheCityCameras)
{
    // Declared before the game so that it outlives the city that points at it.
    fakes::CityGrid grid("");
    GameData g;
    auto* mapped = new CityData();
    mapped->m_pCityMap = &grid;
    auto* unmapped = new CityData();
    g.Cities = {mapped, unmapped};

    g.PrepareSave();  // no camera source: cameras untouched
    // Preparing a save ends the new-game state even when there is no camera to store.
    EXPECT_FALSE(g.m_bNewGame);
    EXPECT_FALSE(mapped->m_bCamSet);

    {
        // The camera source exists only inside this block, so the second PrepareSave is the one
        // that finds it.
        fakes::CityCameras cameras;
        // The camera is keyed by the grid's address. Distinct numbers show that each one lands in
        // its own field: the first in X, the fifth in the pitch, the sixth in the zoom.
        cameras.cameras[&grid] = {1.0f, 2.0f, 3.0f, 0.5f, -0.25f, 40.0f};
        g.PrepareSave();
    }
    EXPECT_TRUE(mapped->m_bCamSet);
    EXPECT_FLOAT_EQ(mapped->m_fCamX, 1.0f);
    EXPECT_FLOAT_EQ(mapped->m_fCamPitch, -0.25f);
    EXPECT_FLOAT_EQ(mapped->m_fCamZoom, 40.0f);
    // A city without a map has no camera to ask for, so its flag stays false.
    EXPECT_FALSE(unmapped->m_bCamSet);
    // The grid lives on the stack and does not belong to the city. The link is cut before the
    // game's destructor frees the city.
    mapped->m_pCityMap = nullptr;
}

// ---------------------------------------------------------------------------
// Clear and ownership (the sanitizers report any leak or second free)

namespace {

// The caller owns the new set until it goes into one of the owning lists.
SupportSet* NewSet(const std::string& alliance)
{
    auto* s = new SupportSet();
    s->Alliance = alliance;
    return s;
}

// A game holding at least one object in every owning place.
void Fill(GameData& g)
{
    auto* regime = new PoliticalOrg();
    regime->Name = "Regime";
    g.PoliticalOrgs.push_back(regime);
    // This only refers to the alliance; the list of alliances owns it.
    g.ActiveAlliance = regime;

    // Both character lists own what they hold, so each gets a character of its own with the same
    // kinds of contents.
    for (std::vector<Character*>* list : {&g.Characters, &g.SecondCharacters}) {
        auto* c = new Character();
        // Each list gets a separate set, because the support sets and the starting support sets
        // both own their entries.
        c->SupportSets.push_back(NewSet("Regime"));
        c->StartingSupportSets.push_back(NewSet("Regime"));
        c->SupportChanges.push_back(new SupportChange());
        c->TacticQueue.push_back(NewTactic());
        // A derived class in the queue checks that a tactic is freed properly through a pointer to
        // its base.
        c->TacticQueue.push_back(NewTactic("Tactic_Arrest"));
        // This tactic is in no list, so a game that freed only the lists would leak it.
        c->CurrentTactic = NewTactic();
        c->CompletedTactics.push_back(NewTactic());
        c->Allegiance = regime;
        list->push_back(c);
    }
    auto* group = new Group();
    group->SupportSets.push_back(NewSet("Regime"));
    g.Groups.push_back(group);
    // The media list names a group that the list of groups already owns. It must be emptied
    // without freeing the group again.
    g.MediaGroups.push_back(group);
    g.Buildings.push_back(new Building());
    g.MapFeatures.push_back(new NationalInteractiveMapFeature());
    auto* n = new Neighborhood();
    n->SupportChanges.push_back(new SupportChange());
    g.Neighborhoods.push_back(n);
    auto* r = new Region();
    r->StartingSupportSets.push_back(NewSet("Regime"));
    g.Regions.push_back(r);
    g.Cities.push_back(new CityData());
    g.Objectives.push_back(new Objective());
    g.VictoryConditions.push_back(new VictoryCondition());
    // The header gets the same pointers, not new conditions, so these too must be freed once
    // although two lists name them.
    g.Header.m_victoryConditions = g.VictoryConditions;
    g.Phases.push_back(new Phase());
    g.TacticPrototypes.push_back(NewTactic());
    g.pScenario = new Scenario();
    g.GenPublic = new Group();
    g.StatusQuo = new Group();
    g.stringTable = new StringTable();
    g.AllowedTactics["Arrest"] = true;
    g.CoursesOfAction.push_back({"a", "b", "c"});
    g.ChosenCourseOfAction = 0;
    g.RegimeCOA = "x";
    g.VisionOfTomorrow = "y";
    g.EstimateTexts.resize(1);
    g.CountryName = "Land";
    g.LogLines.push_back("day 1");
    g.m_reservedInts2 = {1};
    g.m_reservedStrings = {"s"};
    g.m_reservedNumbers = {2};
    g.AIWeightColumn = "Hard";
    g.bGameDataLoaded = true;
    g.RegimeName = "Regime";
    // This call does more than check: it fills the regime cache, so that the test of Clear can see
    // the cache dropped. It needs both the alliance and the regime name set above.
    EXPECT_EQ(g.GetRegimeOrg(), regime);
}

// A map that counts its own destruction. The count lives with the caller, so it can still be read
// once the map is gone.
struct CountingMap : model::INationalMap {
    explicit CountingMap(int* deleted) : m_deleted(deleted) {}
    ~CountingMap() override { ++*m_deleted; }
    float GetTravelTime(const InteractiveMapFeature*, const InteractiveMapFeature*, const PoliticalOrg*) const override
    {
        return 0.0f;
    }
    int* m_deleted;
};

}  // namespace

TEST_F(GameDataTest, ClearFreesEverythingAndEmptiesTheLists)
{
    GameData g;
    Fill(g);
    // This counter leaves scope before the game does, so the map has to be destroyed while the
    // counter still exists. Clear does that below.
    int mapsDeleted = 0;
    // The game takes over the map and is the one to delete it.
    g.SetNationalMap(new CountingMap(&mapsDeleted));

    g.Clear();
    EXPECT_EQ(mapsDeleted, 1);
    EXPECT_EQ(g.GetNationalMap(), nullptr);
    EXPECT_TRUE(g.PoliticalOrgs.empty());
    EXPECT_TRUE(g.Characters.empty());
    EXPECT_TRUE(g.SecondCharacters.empty());
    EXPECT_TRUE(g.Groups.empty());
    EXPECT_TRUE(g.MediaGroups.empty());
    EXPECT_TRUE(g.Buildings.empty());
    EXPECT_TRUE(g.MapFeatures.empty());
    EXPECT_TRUE(g.Neighborhoods.empty());
    EXPECT_TRUE(g.Regions.empty());
    EXPECT_TRUE(g.Cities.empty());
    EXPECT_TRUE(g.Objectives.empty());
    EXPECT_TRUE(g.VictoryConditions.empty());
    // The header's copy of the pointers has to be emptied as well, or it would point at freed
    // conditions.
    EXPECT_TRUE(g.Header.m_victoryConditions.empty());
    EXPECT_TRUE(g.Phases.empty());
    EXPECT_TRUE(g.TacticPrototypes.empty());
    EXPECT_TRUE(g.AllowedTactics.empty());
    EXPECT_TRUE(g.CoursesOfAction.empty());
    EXPECT_TRUE(g.EstimateTexts.empty());
    EXPECT_TRUE(g.LogLines.empty());
    EXPECT_TRUE(g.m_reservedInts2.empty());
    EXPECT_TRUE(g.m_reservedStrings.empty());
    EXPECT_TRUE(g.m_reservedNumbers.empty());
    EXPECT_EQ(g.pScenario, nullptr);
    EXPECT_EQ(g.GenPublic, nullptr);
    EXPECT_EQ(g.StatusQuo, nullptr);
    EXPECT_EQ(g.stringTable, nullptr);
    EXPECT_EQ(g.ActiveAlliance, nullptr);
    EXPECT_EQ(g.ChosenCourseOfAction, -1);
    EXPECT_EQ(g.RegimeCOA, "");
    EXPECT_EQ(g.VisionOfTomorrow, "");
    EXPECT_EQ(g.CountryName, "");
    EXPECT_EQ(g.AIWeightColumn, "Standard");
    EXPECT_FALSE(g.bGameDataLoaded);
    // The regime cache went with the alliances.
    EXPECT_EQ(g.GetRegimeOrg(), nullptr);

    // A cleared game can be filled and cleared again; the destructor clears too.
    Fill(g);
}

TEST_F(GameDataTest, DestructorFreesAFilledGame)
{
    auto g = std::make_unique<GameData>();
    Fill(*g);
    // Runs the destructor with every list still filled and no Clear before it.
    g.reset();
    // The game became current when it was constructed, so its destructor has to take that pointer
    // away too.
    EXPECT_EQ(GameData::GetCurrent(), nullptr);
}

TEST_F(GameDataTest, ObjectsNamedTwiceAreFreedOnce)
{
    GameData g;
    auto* shared = NewSet("A");
    auto* a = new Character();
    a->SupportSets = {shared};
    // The same set stands in two owning lists of one character, with a null beside it.
    a->StartingSupportSets = {shared, nullptr};
    Tactic* queued = NewTactic();
    Tactic* completed = NewTactic();
    // One tactic stands twice in this queue, and below also in the other character's queue and as
    // that character's current tactic.
    a->TacticQueue = {queued, queued};
    a->CompletedTactics = {completed, nullptr};
    auto* b = new Character();
    b->TacticQueue = {queued};
    b->CurrentTactic = queued;  // current and queued elsewhere
    b->CompletedTactics = {completed};
    // Characters repeat within a list and across the two lists, and one entry is null.
    g.Characters = {a, b, a, nullptr};
    g.SecondCharacters = {b};

    auto* group = new Group();
    g.Groups = {group};
    // The group is named by the list and by a single pointer, two places that would each free it.
    g.GenPublic = group;
    auto* region = new Region();
    // A Region is also a Neighborhood, so one object can stand in two lists of different types.
    // The duplicate has to be found by the object, not by the type of the list.
    g.Neighborhoods = {region};
    g.Regions = {region};
    auto* vc = new VictoryCondition();
    // The same holds here: a victory condition can stand in the list of objectives.
    g.Objectives = {vc};
    g.VictoryConditions = {vc};
    Tactic* proto = NewTactic();
    g.TacticPrototypes = {proto};
    // The current tactic of one character is a prototype that the game's own list also holds.
    a->CurrentTactic = proto;

    // Afterwards each object has one owner. Of the places that name it the earlier one keeps it
    // and the later ones lose it, so the destructor can free every list without keeping track of
    // duplicates.
    g.EnforceSingleOwnership();
    // The first entries stay in their order; the second mention of a and the null are gone. Since
    // b is kept here, the second list loses it.
    EXPECT_EQ(g.Characters, (std::vector<Character*>{a, b}));
    EXPECT_TRUE(g.SecondCharacters.empty());
    // The support sets keep the shared set, and the starting sets lose both it and their null.
    EXPECT_EQ(a->SupportSets.size(), 1u);
    EXPECT_TRUE(a->StartingSupportSets.empty());
    EXPECT_EQ(a->TacticQueue, std::vector<Tactic*>{queued});
    // The tactic stays in a's queue, so b's queue gives it up.
    EXPECT_TRUE(b->TacticQueue.empty());
    EXPECT_EQ(g.GenPublic, nullptr);
    EXPECT_EQ(g.Neighborhoods.size(), 1u);
    EXPECT_TRUE(g.Regions.empty());
    // The objectives keep the shared object and the victory conditions lose it.
    EXPECT_EQ(g.Objectives.size(), 1u);
    EXPECT_TRUE(g.VictoryConditions.empty());
    // References that do not own stay as they are.
    EXPECT_EQ(b->CurrentTactic, queued);
    // The rest is freed by the destructor, each object once.
}

// ---------------------------------------------------------------------------
// The current game and the alive flag

TEST_F(GameDataTest, CurrentGameAcrossTwoGames)
{
    // Starts from a known state, because the current game is shared by the whole process.
    GameData::SetCurrent(nullptr);
    EXPECT_FALSE(IsGameDataAlive());

    auto first = std::make_unique<GameData>();
    EXPECT_EQ(GameData::GetCurrent(), first.get());
    EXPECT_TRUE(IsGameDataAlive());

    // The most recently constructed game is the current one.
    auto second = std::make_unique<GameData>();
    EXPECT_EQ(GameData::GetCurrent(), second.get());
    EXPECT_TRUE(IsGameDataAlive());

    // Destroying a game that is not current leaves the current one alone.
    first.reset();
    EXPECT_EQ(GameData::GetCurrent(), second.get());
    EXPECT_TRUE(IsGameDataAlive());

    // Destroying the current game leaves no pointer to freed memory.
    second.reset();
    EXPECT_EQ(GameData::GetCurrent(), nullptr);
    EXPECT_FALSE(IsGameDataAlive());
}

TEST_F(GameDataTest, DestroyingTheNewerGameAndRestoringTheOlder)
{
    auto older = std::make_unique<GameData>();
    auto newer = std::make_unique<GameData>();
    newer.reset();
    // Destroying the current game does not fall back to the older one, although that one still
    // lives. Whoever needs it has to set it again, as below.
    EXPECT_EQ(GameData::GetCurrent(), nullptr);
    EXPECT_FALSE(IsGameDataAlive());

    GameData::SetCurrent(older.get());
    EXPECT_EQ(GameData::GetCurrent(), older.get());
    EXPECT_TRUE(IsGameDataAlive());

    // Reset makes a game current again.
    auto other = std::make_unique<GameData>();
    // Constructing the other game has made it current. Reset takes that place back, so destroying
    // the other game afterwards changes nothing.
    older->Reset();
    EXPECT_EQ(GameData::GetCurrent(), older.get());
    other.reset();
    EXPECT_EQ(GameData::GetCurrent(), older.get());
    older.reset();
    EXPECT_EQ(GameData::GetCurrent(), nullptr);
}

TEST_F(GameDataTest, LoadingProgressHook)
{
    std::vector<std::pair<int32_t, std::string>> reports;
    GameData::ReportLoadingProgress(1, "");  // nothing installed: nothing happens
    {
        // The recorder receives reports only while it exists. The calls before and after this
        // block must not reach it.
        fakes::LoadingProgress recorder;
        GameData::ReportLoadingProgress(1, "");
        GameData::ReportLoadingProgress(2, "map");
        // Copied out because the recorder is gone once the block ends.
        reports = recorder.reports;
    }
    GameData::ReportLoadingProgress(3, "");
    // Four reports are made, and only the two inside the block count.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1], (std::pair<int32_t, std::string>{2, "map"}));
}

// ---------------------------------------------------------------------------
// Lookups the records use

TEST_F(GameDataTest, LookupsByName)
{
    GameData g;
    auto* city = new CityData();
    city->Name = "Capital";
    auto* n1 = new Neighborhood();
    n1->Name = "Old Town";
    n1->CityName = "Capital";
    n1->Label3D = "NB01";
    auto* n2 = new Neighborhood();
    // This one has no city and no label, so it could only be found by its name.
    n2->Name = "Old Town";  // the first match wins
    auto* region = new Region();
    region->Name = "North";
    auto* org = new PoliticalOrg();
    org->Name = "Movement";
    g.Cities = {city};
    g.Neighborhoods = {n1, n2};
    g.Regions = {region};
    g.PoliticalOrgs = {org};

    EXPECT_EQ(g.FindCity("Capital"), city);
    EXPECT_EQ(g.FindCity("capital"), nullptr);  // exact, case matters
    EXPECT_EQ(g.FindNeighborhood("Old Town"), n1);
    EXPECT_EQ(g.FindNeighborhood("Old Town "), nullptr);
    // City and label both have to match: the two checks that follow change one of them at a time
    // and find nothing.
    EXPECT_EQ(g.FindNeighborhoodByLabel("Capital", "NB01"), n1);
    EXPECT_EQ(g.FindNeighborhoodByLabel("Capital", "NB02"), nullptr);
    EXPECT_EQ(g.FindNeighborhoodByLabel("Other", "NB01"), nullptr);
    EXPECT_EQ(g.FindRegion("North"), region);
    // The name exists, but as a neighborhood. The search for a region looks through the regions
    // only.
    EXPECT_EQ(g.FindRegion("Old Town"), nullptr);
    EXPECT_EQ(g.FindPoliticalOrg("Movement"), org);
    // An empty name finds nothing.
    EXPECT_EQ(g.FindPoliticalOrg(""), nullptr);
}

TEST_F(GameDataTest, RegimeAndMovementCaches)
{
    GameData g;
    g.RegimeName = "Regime";
    g.MovementName = "Movement";
    // With no alliances yet, both searches miss. The miss must not be remembered, or the alliances
    // added below would never be found.
    EXPECT_EQ(g.GetRegimeOrg(), nullptr);
    EXPECT_EQ(g.GetMovementOrg(), nullptr);

    // A miss is looked up again.
    auto* regime = new PoliticalOrg();
    regime->Name = "Regime";
    auto* movement = new PoliticalOrg();
    movement->Name = "Movement";
    g.PoliticalOrgs = {regime, movement};
    EXPECT_EQ(g.GetRegimeOrg(), regime);
    EXPECT_EQ(g.GetMovementOrg(), movement);

    // A hit is kept even when the name changes afterwards.
    g.RegimeName = "Movement";
    // A new search would now return the other alliance, so this result can only come from the
    // cache. Code that changes the regime's name cannot count on getting another alliance here.
    EXPECT_EQ(g.GetRegimeOrg(), regime);
}

TEST_F(GameDataTest, StatusQuoPolicy)
{
    GameData g;
    // Without a status quo group every policy counts as 5.
    EXPECT_EQ(g.GetStatusQuoPolicy(25), 5);
    g.StatusQuo = new Group();
    g.StatusQuo->PolicyPreferences[25] = 8;
    EXPECT_EQ(g.GetStatusQuoPolicy(25), 8);
    // Only policy 25 was changed; the group's other preferences still give 5.
    EXPECT_EQ(g.GetStatusQuoPolicy(0), 5);
    // A policy index from a file that names no policy.
    EXPECT_EQ(g.GetStatusQuoPolicy(-1), 5);
    // The last valid index is 36, so 37 is the first one past the table. Both ends fall back to 5
    // and the table is not read.
    EXPECT_EQ(g.GetStatusQuoPolicy(37), 5);
}

TEST_F(GameDataTest, CulturalAttitudes)
{
    GameData g;
    // The first index is a label from the first list, the second a label from the second list. The
    // table is not symmetric: 0 towards 1 is 5, while 1 towards 0 is -1.
    g.CultAttTable[0][1] = 5;
    g.CultAttTable[1][0] = -1;
    g.CultAttTable[2][2] = -3;
    // Each case adds the table entries for all pairs of a label from a and one from b, then limits
    // the sum to the range -2 to 2.
    struct Case {
        std::vector<int32_t> a, b;
        int32_t expected;
    };
    const Case cases[] = {
        {{0}, {1}, 2},           // limited to 2
        {{1}, {0}, -1},
        {{2}, {2}, -2},          // limited to -2
        {{0, 1}, {0, 1}, 2},     // 0 + 5 - 1 + 0
        {{1, 1}, {0}, -2},       // duplicates count
        {{17}, {1}, 0},          // labels outside 0..16 add nothing
        {{0}, {17, -1, 1}, 2},
        {{}, {1}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(g.GetCulturalAttitudeSum(c.a, c.b), c.expected);

    auto* org = new PoliticalOrg();
    org->Name = "Movement";
    g.PoliticalOrgs = {org};
    auto* member = new Group();
    member->CulturalLabelIndices = {1};
    // The null member has to be skipped by the functions below.
    org->MemberGroups = {member, nullptr};
    g.Groups = {member};

    // Without an alliance the answer is a neutral 0.
    EXPECT_EQ(g.GetMaxCulturalAttitudeToOrg({0}, nullptr), 0);
    // The only member has label 1, so the sum is table[0][1] = 5, limited to 2. With one member
    // the largest and smallest values are the same.
    EXPECT_EQ(g.GetMaxCulturalAttitudeToOrg({0}, org), 2);
    EXPECT_EQ(g.GetMinCulturalAttitudeToOrg({0}, org), 2);
    // The attitude of 2 moves the factor by 2 * 0.333333 away from 1. A positive second argument
    // adds this and a negative one subtracts it. Only the sign matters, since -3 gives 1 -
    // 0.666666 and nothing larger.
    EXPECT_FLOAT_EQ(g.GetCulturalFactor("Movement", 1, {0}), 1.666666f);
    EXPECT_FLOAT_EQ(g.GetCulturalFactor("Movement", -3, {0}), 0.333334f);
    // A name that matches no alliance leaves the factor at 1, which changes nothing when
    // multiplied.
    EXPECT_FLOAT_EQ(g.GetCulturalFactor("Nobody", 1, {0}), 1.0f);

    // A member character of the other extreme pulls the minimum down.
    auto* c = new Character();
    // A character counts as a member through its allegiance, without standing in the member
    // groups.
    c->Allegiance = org;
    c->CulturalLabelIndices = {2};
    g.Characters = {c};
    // The character gives table[2][2] = -3, limited to -2, which is below the group's 0.
    EXPECT_EQ(g.GetMinCulturalAttitudeToOrg({2}, org), -2);
    EXPECT_EQ(g.GetMaxCulturalAttitudeToOrg({2}, org), 0);  // group: table[2][1] is 0
    // Here the largest attitude is 0 and the smallest is -2. The factor follows the -2, so one
    // hostile member outweighs a neutral one.
    EXPECT_FLOAT_EQ(g.GetCulturalFactor("Movement", 1, {2}), 1.0f - 0.666666f);
}

TEST_F(GameDataTest, MessagesGoToTheInstalledPoster)
{
    GameData g;
    g.PostMessage("MAXMSG", 0, nullptr);  // no poster: nothing, no crash
    // The return value tells whether the message was delivered; without a poster it is false.
    EXPECT_FALSE(g.PostMessageNoHeadline("NO LDR WARNING", 0, nullptr, 4, false));
    fakes::MessagePoster recorder;
    g.PostMessage("MAXMSG", 0, nullptr);
    EXPECT_TRUE(g.PostMessageNoHeadline("NO LDR WARNING", 0, nullptr, 4, false));
    // Both kinds of message arrive at the same poster in the order they were sent. The two
    // messages sent before it was installed are not kept for it.
    EXPECT_EQ(recorder.Tags(), (std::vector<std::string>{"MAXMSG", "NO LDR WARNING"}));
    ASSERT_EQ(recorder.posts.size(), 2u);
    EXPECT_TRUE(recorder.posts[1].noHeadline);
    EXPECT_EQ(recorder.posts[1].onceIndex, 4);
}

// ---------------------------------------------------------------------------
// The game's body in the file

namespace {

// What a test may vary in the body built below. The defaults give a valid saved game.
struct BodyOptions {
    bool newGame = false;
    // The count is written as given, but the pairs follow only when it is 2. Another number
    // therefore makes a file that claims entries it does not have.
    int32_t allowedCount = 2;  // the pairs of the allowed-tactics table (version 17 on)
    std::vector<uint8_t> regimeAiBody;  // the regime AI's record body; none: a null record
    // Has to agree with the number of records in the bytes below, because the body writes the two
    // independently.
    int32_t oldTacticCount = 0;   // records of the old allowed-tactics list (up to version 16)
    std::vector<uint8_t> oldTacticRecords;
};

// Writes a date in its file form: its own version number, then day, month and year. Returns the
// same image so that calls can be chained.
bytes::Image& Date(bytes::Image& img, int32_t d, int32_t m, int32_t y) { return img.Version(1).I32(d).I32(m).I32(y); }

// A game body of the given version, member by member, with empty object lists.
bytes::Image Body(int16_t v, const BodyOptions& o = {})
{
    // The body holds no field names, so the writes must keep the reader's exact order. A field
    // added, left out or moved for one version shifts everything after it. The version checks give
    // the first version that has a field and, where there is a third argument, the last one.
    bytes::Image img;
    img.Version(v);
    img.Bool(o.newGame).Str("T").Str("D");
    if (ZQInVersion(v, GameData::kVersionCountryName))
        img.Str("C");
    img.Str("Scenarios\\T\\");
    img.I32(0);         // alliances
    img.NullRecord();   // ActiveAlliance
    img.I32(0);         // characters
    if (ZQInVersion(v, GameData::kVersionSecondCharacters))
        img.I32(0);     // second character list
    img.I32(0);         // groups
    if (ZQInVersion(v, 0, GameData::kLastVersionTacticObjects)) {
        img.I32(o.oldTacticCount);
        for (uint8_t b : o.oldTacticRecords)
            img.U8(b);
    }
    if (ZQInVersion(v, GameData::kVersionAllowedTacticNames)) {
        // Count first, then a name and a flag for each entry. With other counts nothing follows,
        // which the tests of bad files rely on.
        img.I32(o.allowedCount);
        if (o.allowedCount == 2)
            img.Str("Arrest").Bool(true).Str("Bribe").Bool(false);
    }
    img.I32(0).I32(0).I32(0).I32(0).I32(0);  // buildings .. cities
    img.NullRecord().NullRecord().NullRecord();  // scenario, general public, status quo
    if (!o.regimeAiBody.empty())
        img.NewRecord(1, "AIController").Bytes(o.regimeAiBody);
    else
        img.NullRecord();
    // A list is its length followed by its values, so 2, 1, 2 is read as the two values 1 and 2.
    img.I32(2).I32(1).I32(2);  // reserved ints 1
    img.I32(1).I32(3);         // reserved ints 2
    img.I32(1).Str("log");     // LogLines
    // Three numbers the reader has to step over. They differ from zero so that a reader storing
    // them would be noticed.
    if (ZQInVersion(v, 0, GameData::kLastVersionNameCounts))
        img.I32(7).I32(8).I32(9);
    // The start date comes first, then the current date four days later, which agrees with the day
    // count of 4 written next.
    Date(img, 1, 4, 2006);
    Date(img, 5, 4, 2006);
    img.I32(4).Str("Player");
    if (ZQInVersion(v, GameData::kVersionDifficulty))
        img.I32(3);
    img.Str("Regime").Str("Movement").Str("map.ntl");
    img.I32(0).I32(0);                       // reserved ints 3, 4
    // Shorter than the 37 entries the game works with, so the reader has to fill up the rest. The
    // lists below are cut short, empty or too long for the same purpose.
    img.I32(2).Str("Tax").Str("Army");       // policy names: too few
    img.I32(2).I32(0).I32(0);                // included
    img.I32(0);                              // categories
    img.I32(0);                              // tooltips
    img.I32(1).Str("lvl");                   // level texts
    img.I32(5).Str("Fear").Str("Legitimacy").Str("Ideology").Str("Money").Str("Extra");  // too many
    img.I32(1).Str("Male");
    // The full 17 by 17 table row by row, with no length in front. Only row 0, column 1 holds a
    // value, so a reader that swapped rows and columns would be caught.
    for (int i = 0; i < 17; ++i) {
        for (int j = 0; j < 17; ++j)
            img.I32(i == 0 && j == 1 ? 5 : 0);
    }
    img.I32(0);        // media groups
    img.NullRecord();  // messages
    img.Bool(false).Bool(true).Bool(false).Bool(true).Bool(true);
    if (ZQInVersion(v, GameData::kVersionObjectives))
        img.I32(0);    // objectives
    img.I32(0);        // victory conditions
    img.I32(3).I32(4).I32(5).Str("Peso");
    img.Bool(true).Bool(false).Bool(true);
    img.I32(500).I32(0);
    if (ZQInVersion(v, GameData::kVersionPhases))
        img.I32(0);    // phases
    // Files in this range of versions carry older course texts, with one more string after the
    // choice. Both have to be read past to stay in step.
    if (ZQInVersion(v, GameData::kVersionCourseChoice, GameData::kLastVersionOldCourseTexts))
        img.I32(1).Str("t").Str("d");
    if (ZQInVersion(v, GameData::kVersionCoursesOfAction))
        img.I32(1).Str("coa").Str("cost").Str("response");
    if (ZQInVersion(v, GameData::kVersionCourseChoice))
        img.I32(0).Str("hold");
    if (ZQInVersion(v, GameData::kVersionCourseChoice, GameData::kLastVersionOldCourseTexts))
        img.Str("dummy");
    if (ZQInVersion(v, GameData::kVersionVision))
        img.Str("vision").I32(0);
    // An old copy of the scales: its version, 108 strings and 52 * 5 = 260 numbers. The filler "x"
    // differs from the built-in labels, so the test can tell which of the two the game ends up
    // with.
    if (ZQInVersion(v, 0, GameData::kLastVersionThermometer)) {
        img.Version(1);
        for (int i = 0; i < 108; ++i)
            img.Str("x");
        for (int i = 0; i < 52 * 5; ++i)
            img.I32(0);
    }
    // Two lists of one entry each and a number: weights {5}, candidates {9}, total 5.
    img.I32(1).I32(5).I32(1).I32(9).I32(5);  // advisor weights, candidates, total
    img.Bool(false);
    if (ZQInVersion(v, GameData::kVersionReasonForEnding))
        img.Str("reason");
    img.F32(0.5f);
    img.I32(1).Str("TIMER").I32(10);
    if (ZQInVersion(v, GameData::kVersionRepeatingTimers))
        img.Bool(true);
    // One pattern with its own version and five numbers. It is in the file in every version, but
    // the game does not keep it.
    img.I32(1).Version(1).I32(-2).I32(-1).I32(0).I32(1).I32(2);  // one opinion pattern
    if (ZQInVersion(v, GameData::kVersionAIWeightColumn))
        img.Str("Hard");
    if (ZQInVersion(v, GameData::kVersionView))
        img.I32(2).I32(1);
    if (ZQInVersion(v, GameData::kVersionStringTable)) {
        img.NullRecord();  // string table
        img.I32(1).I32(2).I32(10).Str("Arrest").Str("Capital");
    }
    if (ZQInVersion(v, GameData::kVersionReserved)) {
        img.I32(1).Str("r");
        img.I32(1).U32(7);
    }
    // Only the newest format has this last record. Without it, a version-19 body is the same as a
    // version-18 one but for the version number.
    if (ZQInVersion(v, GameData::kVersionChartedGroup))
        img.NullRecord();  // the information screen's group, read past
    return img;
}

}  // namespace

TEST_F(GameDataTest, BodyOfEveryVersion)
{
    const Thermometer builtIn;
    // The expected values below use plain version numbers and not the constants that build the
    // body. A constant changed by mistake would otherwise move both sides together and go unseen.
    for (int16_t v = 1; v <= 19; ++v) {
        SCOPED_TRACE(v);
        GameData g;
        ASSERT_TRUE(bytes::LoadBody(g, Body(v)));
        EXPECT_FALSE(g.m_bNewGame);
        EXPECT_EQ(g.Title, "T");
        // A saved game takes its folder from the file.
        EXPECT_EQ(g.sScenPath, "Scenarios\\T\\");
        EXPECT_EQ(g.CountryName, v >= 12 ? "C" : "");
        EXPECT_EQ(g.DifficultyLevel, v >= 2 ? 3 : 0);
        // Old files' name counts are read past: the counts come from the
        // names table, which this test has none of.
        EXPECT_EQ(g.numMaleNames, 0);
        EXPECT_EQ(g.numFemaleNames, 0);
        EXPECT_EQ(g.numSurnames, 0);
        EXPECT_EQ(g.AllowedTactics.size(), v >= 17 ? 2u : 0u);
        EXPECT_EQ(g.StartDate.month, 4);
        EXPECT_EQ(g.CurrentDate.day, 5);
        EXPECT_EQ(g.DayCount, 4);
        EXPECT_EQ(g.MovementName, "Movement");
        EXPECT_EQ(g.MapFile, "map.ntl");
        EXPECT_EQ(g.m_reservedInts1, (std::vector<int32_t>{1, 2}));
        EXPECT_EQ(g.LogLines, std::vector<std::string>{"log"});
        EXPECT_EQ(g.CultAttTable[0][1], 5);
        EXPECT_FALSE(g.bLogTacticRolls);
        EXPECT_TRUE(g.bEasymode);
        EXPECT_EQ(g.Literacy, 5);
        EXPECT_EQ(g.Currency, "Peso");
        EXPECT_TRUE(g.bCrushingResponse);
        EXPECT_EQ(g.MaxDays, 500);
        // Phases from version 4 on; before, the constructor's phase stays.
        EXPECT_EQ(g.Phases.size(), v >= 4 ? 0u : 1u);
        // Versions 5 to 9 do have a choice but only the older course texts, so their list stays
        // empty until version 10.
        EXPECT_EQ(g.CoursesOfAction.size(), v >= 10 ? 1u : 0u);
        EXPECT_EQ(g.ChosenCourseOfAction, v >= 5 ? 0 : -1);
        EXPECT_EQ(g.RegimeCOA, v >= 5 ? "hold" : "");
        EXPECT_EQ(g.VisionOfTomorrow, v >= 6 ? "vision" : "");
        // An old copy of the scales is read, then the built-in labels return.
        EXPECT_EQ(g.thermometer.m_listOfStrings[0], builtIn.m_listOfStrings[0]);
        EXPECT_EQ(g.thermometer.m_stringTable[3][2], builtIn.m_stringTable[3][2]);
        EXPECT_EQ(g.AdvisorCandidates, std::vector<int32_t>{9});
        EXPECT_EQ(g.tableTotal, 5);
        EXPECT_EQ(g.m_sReasonForEnding, v >= 18 ? "reason" : "");
        EXPECT_FLOAT_EQ(g.VoteResult, 0.5f);
        ASSERT_EQ(g.EventTimers.size(), 1u);
        EXPECT_EQ(g.EventTimers[0].Tag, "TIMER");
        EXPECT_EQ(g.EventTimers[0].maxDays, 10);
        EXPECT_EQ(g.EventTimers[0].repeatable, v >= 15);
        // Opinion patterns come from the survey table, not from the file.
        EXPECT_TRUE(g.OpinionPatterns.empty());
        EXPECT_EQ(g.AIWeightColumn, v >= 3 ? "Hard" : "Standard");
        EXPECT_EQ(g.nView, v >= 7 ? 2 : -1);
        EXPECT_EQ(g.nCurrentCity, v >= 7 ? 1 : 0);
        EXPECT_EQ(g.DifficultyChanges.size(), v >= 11 ? 1u : 0u);
        EXPECT_EQ(g.m_reservedStrings.size(), v >= 14 ? 1u : 0u);
        EXPECT_EQ(g.m_reservedNumbers, v >= 14 ? std::vector<uint32_t>{7} : std::vector<uint32_t>{});

        // Tables keep the shape the code indexes, whatever the file held.
        ASSERT_EQ(g.PolicyNames.size(), 37u);
        EXPECT_EQ(g.PolicyNames[1], "Army");
        ASSERT_EQ(g.PolicyIncluded.size(), 37u);
        // Indices 0 and 1 come from the file, which says 0. From index 2 on the defaults return: 1
        // up to 26, 0 from 27.
        EXPECT_EQ(g.PolicyIncluded[1], 0);
        EXPECT_EQ(g.PolicyIncluded[2], 1);
        EXPECT_EQ(g.PolicyIncluded[26], 1);
        EXPECT_EQ(g.PolicyIncluded[27], 0);
        EXPECT_EQ(g.PolicyCategories.size(), 37u);
        EXPECT_EQ(g.PolicyTooltips.size(), 37u);
        ASSERT_EQ(g.PolicyLevelTexts.size(), 185u);
        EXPECT_EQ(g.PolicyLevelTexts[0], "lvl");
        // The file held one text, so only index 0 is replaced and the second is the default again.
        EXPECT_EQ(g.PolicyLevelTexts[1], "Little / Poor / Bad");
        EXPECT_EQ(g.PolicyLevelTexts[184], "Maximum / Best");
        ASSERT_EQ(g.SupportSourceNames.size(), 4u);
        // Five names were in the file and four are kept; "Extra" is dropped.
        EXPECT_EQ(g.SupportSourceNames[3], "Money");
        ASSERT_EQ(g.CulturalAttitudeNames.size(), 17u);
        EXPECT_EQ(g.CulturalAttitudeNames[0], "Male");
    }
}

TEST_F(GameDataTest, AllowedTacticsTable)
{
    GameData g;
    ASSERT_TRUE(bytes::LoadBody(g, Body(18)));
    ASSERT_EQ(g.AllowedTactics.size(), 2u);
    EXPECT_TRUE(g.AllowedTactics.at("Arrest"));
    EXPECT_FALSE(g.AllowedTactics.at("Bribe"));

    // Older files listed tactic objects; their names and flags become the
    // table and the objects are freed.
    Tactic* arrest = NewTactic("Tactic_Arrest");
    Tactic* funeral = NewTactic("Tactic_Funeral");
    ASSERT_NE(arrest, nullptr);
    ASSERT_NE(funeral, nullptr);
    // One flag is cleared so that the table built from the objects holds one false and one true,
    // which a fixed default could not give.
    arrest->bAllowedInThisScenario = false;
    // Both records go through one archive, as they would in one list of a file.
    const std::vector<uint8_t> records = bytes::Store([&](ZQArchive& ar) {
        SerializePointer(ar, &arrest, "item");
        SerializePointer(ar, &funeral, "item");
    });
    // Copied now because the names go with the objects, which are deleted next. The lookups at the
    // end need them.
    const std::string arrestName = arrest->DisplayName;
    const std::string funeralName = funeral->DisplayName;
    delete arrest;
    delete funeral;

    BodyOptions old;
    old.oldTacticCount = 2;
    old.oldTacticRecords = records;
    GameData g16;
    // Version 16 is the last one with the list of objects. It has no table of names, so both
    // entries must come from the objects.
    ASSERT_TRUE(bytes::LoadBody(g16, Body(16, old)));
    ASSERT_EQ(g16.AllowedTactics.size(), 2u);
    EXPECT_FALSE(g16.AllowedTactics.at(arrestName));
    EXPECT_TRUE(g16.AllowedTactics.at(funeralName));
}

TEST_F(GameDataTest, ScenarioFileKeepsTheReadersFolder)
{
    BodyOptions scenario;
    // A scenario file carries the new-game flag. Its folder text, "Scenarios\\T\\" in this body,
    // must then not replace the one set before the load.
    scenario.newGame = true;
    GameData g;
    g.sScenPath = "Scenarios\\Mine\\";
    ASSERT_TRUE(bytes::LoadBody(g, Body(18, scenario)));
    EXPECT_TRUE(g.m_bNewGame);
    EXPECT_EQ(g.sScenPath, "Scenarios\\Mine\\");
}

TEST_F(GameDataTest, HostileBodiesFailCleanly)
{
    {
        BodyOptions huge;
        // Far more entries than the remaining bytes could hold, and no entries behind the number.
        // The load has to fail and not trust the count.
        huge.allowedCount = 1000000000;
        GameData g;
        EXPECT_FALSE(bytes::LoadBody(g, Body(18, huge)));
    }
    {
        BodyOptions negative;
        negative.allowedCount = -5;
        GameData g;
        EXPECT_FALSE(bytes::LoadBody(g, Body(18, negative)));
    }
    {
        // The regime AI's record is read into the game; a truncated one is refused.
        AIController saved;
        saved.FocusBonus = 77;
        BodyOptions ai;
        // The bare body of the record. The image builder puts the record's class name in front of
        // it.
        ai.regimeAiBody = bytes::StoreBody(saved);
        GameData g;
        ASSERT_TRUE(bytes::LoadBody(g, Body(18, ai)));
        ASSERT_NE(g.RegimeAI, nullptr);
        EXPECT_EQ(g.RegimeAI->FocusBonus, 77);
        // One byte is missing inside the file, not at its end. Everything after the record is then
        // out of step, and the load still has to fail.
        ai.regimeAiBody.resize(ai.regimeAiBody.size() - 1);
        GameData cut;
        EXPECT_FALSE(bytes::LoadBody(cut, Body(18, ai)));
    }
    // Every truncation fails, none crashes.
    const std::vector<uint8_t> whole = Body(18);
    // Cuts at 0, 97, 194 and so on, always below the full length, so each part lacks something.
    // The first one is an empty file.
    for (size_t cut = 0; cut < whole.size(); cut += 97) {
        GameData g;
        const std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(bytes::LoadBody(g, part)) << cut;
    }
}

TEST_F(GameDataTest, BodyRoundTrip)
{
    GameData g;
    auto* a1 = new PoliticalOrg();
    a1->Name = "Regime";
    auto* a2 = new PoliticalOrg();
    a2->Name = "Movement";
    // The player controls the second alliance while the first one is active, so the loaded game
    // shows which of the two rules the reader follows.
    a2->IsPlayerControlled = true;
    g.PoliticalOrgs = {a1, a2};
    g.ActiveAlliance = a1;
    auto* c = new Character();
    c->Name = "Ana Lima";
    c->Allegiance = a2;
    // A pointer back to the game that is being written, so the record refers to its own container.
    c->my_GameData = &g;
    g.Characters = {c};
    auto* group = new Group();
    group->Name = "Press";
    group->my_GameData = &g;
    g.Groups = {group};
    g.MediaGroups = {group};
    auto* vc = new VictoryCondition();
    vc->DescriptionText = "Win";
    g.VictoryConditions = {vc};
    auto* obj = new Objective();
    obj->DescriptionText = "Goal";
    g.Objectives = {obj};
    // The phase only names the objective; the list of objectives owns it. After loading, both must
    // again point at one object.
    g.Phases[0]->m_objectives = {obj};
    g.Phases[0]->SetText("First");
    g.stringTable = new StringTable();
    g.stringTable->Add("counter", StringTable::kInt);
    g.stringTable->SetInt("counter", 12);
    // Set only to show that it does not come back: the reader leaves the patterns empty.
    g.OpinionPatterns[1].m_pattern[4] = 3;
    // One entry for two alliances, so the reader has to add the second.
    g.EstimateTexts.resize(1);
    g.EstimateTexts[0][5] = "assumption";
    g.m_bNewGame = false;
    g.Title = "Spring";
    g.sScenPath = "Scenarios\\Spring\\";
    g.AllowedTactics = {{"Arrest", false}, {"Bribe", true}};
    g.DifficultyChanges.push_back({-1, 3, "Arrest", ""});
    g.CoursesOfAction.push_back({"n", "c", "r"});
    g.PolicyNames[36] = "Last";
    g.PolicyIncluded[30] = 1;
    g.CultAttTable[16][16] = -2;
    g.m_sReasonForEnding = "The regime fell.";
    // All 32 bits set, which would show a value cut short on the way.
    g.m_reservedNumbers = {0xFFFFFFFFu};

    // The game is written as the file writes it: its object record first,
    // so the records inside refer back to it.
    GameDataSerialize out(&g);
    const std::vector<uint8_t> image = bytes::StoreBody(out);
    GameData caller;
    GameDataSerialize in(&caller);
    {
        bytes::Loader l(image);
        ASSERT_TRUE(in.Serialize(l.ar));
        // Nothing is left over, so the reader consumed exactly what the writer produced.
        EXPECT_EQ(l.ar.BytesLeft(), 0);
    }
    // The wrapper replaces its pointer with a newly made game and does not fill the one it was
    // given.
    ASSERT_NE(in.m_pkGameData, &caller);
    // Takes ownership at once, so a failed assertion further down still frees the loaded game.
    std::unique_ptr<GameData> owned(in.m_pkGameData);
    GameData& back = *owned;
    EXPECT_EQ(back.Title, "Spring");
    EXPECT_EQ(back.sScenPath, "Scenarios\\Spring\\");
    ASSERT_EQ(back.PoliticalOrgs.size(), 2u);
    // The active alliance is the first one the player controls.
    EXPECT_EQ(back.ActiveAlliance, back.PoliticalOrgs[1]);
    ASSERT_EQ(back.Characters.size(), 1u);
    EXPECT_EQ(back.Characters[0]->Name, "Ana Lima");
    EXPECT_EQ(back.Characters[0]->Allegiance, back.PoliticalOrgs[1]);
    // Back references to the game being read are the game itself.
    EXPECT_EQ(back.Characters[0]->my_GameData, &back);
    EXPECT_EQ(back.Groups[0]->my_GameData, &back);
    ASSERT_EQ(back.MediaGroups.size(), 1u);
    // One object in both lists, not two equal ones: the second mention in the file is a reference
    // to the first.
    EXPECT_EQ(back.MediaGroups[0], back.Groups[0]);
    ASSERT_EQ(back.Phases.size(), 1u);
    EXPECT_EQ(back.Phases[0]->GetText(), "First");
    ASSERT_EQ(back.Phases[0]->m_objectives.size(), 1u);
    EXPECT_EQ(back.Phases[0]->m_objectives[0], back.Objectives[0]);
    ASSERT_EQ(back.VictoryConditions.size(), 1u);
    EXPECT_EQ(back.VictoryConditions[0]->DescriptionText, "Win");
    ASSERT_NE(back.stringTable, nullptr);
    EXPECT_EQ(back.stringTable->Find("counter").iItem, 12);
    // One entry of estimate texts per alliance.
    ASSERT_EQ(back.EstimateTexts.size(), 2u);
    EXPECT_EQ(back.EstimateTexts[0][5], "assumption");
    EXPECT_EQ(back.EstimateTexts[1][0], "");
    EXPECT_EQ(back.AllowedTactics, g.AllowedTactics);
    EXPECT_EQ(back.PolicyNames[36], "Last");
    EXPECT_EQ(back.CultAttTable[16][16], -2);
    EXPECT_EQ(back.m_sReasonForEnding, "The regime fell.");
    EXPECT_EQ(back.m_reservedNumbers, g.m_reservedNumbers);
    EXPECT_TRUE(back.OpinionPatterns.empty());

    // Written again, the game gives the same bytes but for what a reader
    // rebuilds: the opinion patterns and the padded estimate texts.
    g.OpinionPatterns.clear();
    g.EstimateTexts.resize(2);
    // Brings the original in line with what the reader chose, since the active alliance is written
    // to the file too.
    g.ActiveAlliance = a2;
    GameDataSerialize again(&back);
    // The wrapper "out" only points at the game, so storing it again here picks up the three
    // changes just made. The earlier image would not match.
    EXPECT_EQ(bytes::StoreBody(again), bytes::StoreBody(out));
}

// ---------------------------------------------------------------------------
// Header, wrapper and opinion patterns

namespace {

// Builds the text that opens a header file: the bare characters closed by a zero byte. The default
// is the tag the reader accepts; the tests pass others to see them refused.
bytes::Image Tag(const std::string& text = "VLTR GameData")
{
    bytes::Image img;
    for (char ch : text)
        img.U8(static_cast<uint8_t>(ch));
    return img.U8(0);
}

}  // namespace

// The writer keeps to version 18: a game read from a version-19 file (which
// held the information screen's group) is written back as the same game
// read from version 18.
TEST_F(GameDataTest, AVersion19FileIsWrittenBackAtVersion18)
{
    GameData from19, from18;
    ASSERT_TRUE(bytes::LoadBody(from19, Body(19)));
    ASSERT_TRUE(bytes::LoadBody(from18, Body(18)));
    const std::vector<uint8_t> written = bytes::StoreBody(from19);
    // Guards the two index accesses below.
    ASSERT_GE(written.size(), 2u);
    // The version is the first two bytes, low byte first.
    EXPECT_EQ(written[0] | (written[1] << 8), 18);
    EXPECT_EQ(written, bytes::StoreBody(from18));
}

TEST_F(GameDataTest, HeaderFileForm)
{
    GameDataHeader h;
    h.m_sTitle = "Spring";
    h.m_date = sDate(5, 4, 2006);
    h.m_sPlayerName = "Ana";
    h.m_nDifficulty = 3;
    h.m_sScenarioPath = "Scenarios\\Spring\\";
    h.m_nCityCount = 2;
    h.m_sDescription = "d";
    h.m_sNationalMap = "map.ntl";
    h.m_sReasonForEnding = "r";
    // Set so that the comparison below would fail if the picture name were written to the file.
    h.m_sPictureFile = "Scenario Picture.bmp";  // not saved
    // Spells out the whole layout field by field, ending with the number of victory conditions,
    // here 0. A change to the order or to a field breaks this test, as it would break reading
    // existing files.
    EXPECT_EQ(bytes::StoreBody(h), Tag()
                                       .Version(3)
                                       .Str("Spring")
                                       .Version(1).I32(5).I32(4).I32(2006)
                                       .Str("Ana")
                                       .I32(3)
                                       .Str("Scenarios\\Spring\\")
                                       .I32(2)
                                       .Str("d")
                                       .Str("map.ntl")
                                       .Str("r")
                                       .I32(0)
                                       .Get());

    // A version-2 header has no reason for ending.
    GameDataHeader v2;
    // Given a value beforehand, because a version-2 file has nothing to put here and the reader
    // must leave the field as it is.
    v2.m_sReasonForEnding = "kept";
    ASSERT_TRUE(bytes::LoadBody(v2, Tag()
                                        .Version(2)
                                        .Str("Old")
                                        .Version(1).I32(1).I32(1).I32(2000)
                                        .Str("")
                                        .I32(0)
                                        .Str("")
                                        .I32(1)
                                        .Str("")
                                        .Str("")
                                        .I32(0)));
    EXPECT_EQ(v2.m_sTitle, "Old");
    EXPECT_EQ(v2.m_date.year, 2000);
    EXPECT_EQ(v2.m_nCityCount, 1);
    EXPECT_EQ(v2.m_sReasonForEnding, "kept");
}

TEST_F(GameDataTest, HeaderCarriesTheVictoryConditions)
{
    GameData g;
    g.Title = "Spring";
    g.CurrentDate = sDate(9, 9, 2009);
    g.Cities = {new CityData(), new CityData(), new CityData()};
    auto* vc = new VictoryCondition();
    vc->DescriptionText = "Win";
    g.VictoryConditions = {vc};
    g.m_sReasonForEnding = "why";
    GameDataHeader h;
    h.FillFromGameData(g);
    EXPECT_EQ(h.m_sTitle, "Spring");
    EXPECT_EQ(h.m_date.day, 9);
    EXPECT_EQ(h.m_nCityCount, 3);
    EXPECT_EQ(h.m_sReasonForEnding, "why");
    // The header shares the pointers with the game, which stays their owner. The header must not
    // free them.
    EXPECT_EQ(h.m_victoryConditions, g.VictoryConditions);  // the same objects

    bytes::Loader l(bytes::StoreBody(h));
    GameDataHeader back;
    ASSERT_TRUE(back.Serialize(l.ar));
    ASSERT_EQ(back.m_victoryConditions.size(), 1u);
    EXPECT_EQ(back.m_victoryConditions[0]->DescriptionText, "Win");
    // The loaded conditions belong to no game, and the header does not free them. The loader's
    // list of created objects is the way to delete them.
    for (ZQSerializeBase* o : l.Created())
        delete o;
}

TEST_F(GameDataTest, HeaderTagIsChecked)
{
    const std::vector<uint8_t> good = bytes::StoreBody(*std::make_unique<GameDataHeader>());
    struct Case {
        std::vector<uint8_t> image;
        bool ok;
    };
    // The same length as the right tag with only the last letter changed, so the comparison must
    // reach the end.
    std::vector<uint8_t> wrongTag = Tag("VLTR GameDatX");
    // Starts with the whole right tag and goes on, so comparing only the beginning would wrongly
    // accept it.
    std::vector<uint8_t> longer = Tag("VLTR GameData2");
    std::vector<uint8_t> noZero(150, 'V');
    // Ends in the middle of the tag.
    std::vector<uint8_t> cut(good.begin(), good.begin() + 6);
    const Case cases[] = {{good, true}, {wrongTag, false}, {longer, false}, {noZero, false}, {cut, false}, {{}, false}};
    for (const Case& c : cases) {
        bytes::Loader l(c.image);
        GameDataHeader h;
        // A refused header must leave the fields alone, so this title has to survive each failing
        // case.
        h.m_sTitle = "untouched";
        EXPECT_EQ(h.Serialize(l.ar), c.ok);
        if (!c.ok) {
            EXPECT_EQ(h.m_sTitle, "untouched");
        }
    }
    // A tag without its zero is read only up to the limit, nothing more.
    bytes::Loader l(noZero);
    GameDataHeader h;
    EXPECT_FALSE(h.Serialize(l.ar));
    // Of the 150 bytes without a zero, 100 are read before the reader gives up.
    EXPECT_EQ(l.ar.BytesLeft(), 50);
}

TEST_F(GameDataTest, LoadingStepCount)
{
    GameDataHeader h;
    h.m_nCityCount = 3;
    h.m_sNationalMap = "map.ntl";
    // Three cities give 8 steps with a national map and 7 without one, so the map counts as one
    // step.
    EXPECT_EQ(h.GetLoadingStepCount(), 8);
    h.m_sNationalMap.clear();
    EXPECT_EQ(h.GetLoadingStepCount(), 7);
    h.m_nCityCount = 2147483647;  // from a file
    // Adding the fixed steps to the largest city count would overflow, so the result stays at the
    // limit.
    EXPECT_EQ(h.GetLoadingStepCount(), 2147483647);
}

TEST_F(GameDataTest, WrapperCarriesTheGame)
{
    GameDataSerialize empty;
    // A wrapper without a game reports failure and writes no bytes, not even a version number.
    EXPECT_TRUE(bytes::Store([&](ZQArchive& ar) { EXPECT_FALSE(empty.Serialize(ar)); }).empty());

    auto* game = new GameData();
    game->Title = "Spring";
    GameDataSerialize out(game);
    const std::vector<uint8_t> image = bytes::StoreBody(out);
    // Deleted before the image is read, so what comes back can only rest on the bytes.
    delete game;

    GameData caller;
    GameDataSerialize in(&caller);
    bytes::Loader l(image);
    ASSERT_TRUE(in.Serialize(l.ar));
    ASSERT_NE(in.m_pkGameData, nullptr);
    EXPECT_NE(in.m_pkGameData, &caller);
    EXPECT_EQ(in.m_pkGameData->Title, "Spring");
    // The game read from the file is the most recently constructed one.
    EXPECT_EQ(GameData::GetCurrent(), in.m_pkGameData);
    // The wrapper does not free the game it has read; that is left to the caller.
    delete in.m_pkGameData;

    // A null record carries no game.
    bytes::Loader nullRecord(bytes::Image().Version(1).NullRecord());
    GameDataSerialize none(&caller);
    // The bytes are well formed but hold no object, and that counts as a failed read.
    EXPECT_FALSE(none.Serialize(nullRecord.ar));
}

TEST_F(GameDataTest, OpinionPatternFileForm)
{
    OpinionPattern p;
    for (int32_t v : p.m_pattern)
        EXPECT_EQ(v, 0);
    // The first and last numbers are set to different values, so a reversed order would show in
    // the bytes.
    p.m_pattern[0] = -4;
    p.m_pattern[4] = 9;
    const std::vector<uint8_t> image = bytes::StoreBody(p);
    EXPECT_EQ(image, bytes::Image().Version(1).I32(-4).I32(0).I32(0).I32(0).I32(9).Get());
    OpinionPattern back;
    ASSERT_TRUE(bytes::LoadBody(back, image));
    EXPECT_EQ(back.m_pattern[0], -4);
    EXPECT_EQ(back.m_pattern[4], 9);
}
