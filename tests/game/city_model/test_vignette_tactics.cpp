// The funeral, march, parade, raid and execution scenes from their tactics
// in the sample scenario with its city loaded headless: started, queued at
// a day step, played in order, and deleted at the next one, after which
// only the populations' agents remain.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AppTimer.h"
#include "Building.h"
#include "CCity.h"
#include "CTileLibrary.h"
#include "CVignette.h"
#include "CityAgent.h"
#include "CityMapsAdapter.h"
#include "CityPopulations.h"
#include "CityRegistry.h"
#include "CityVignetteQueue.h"
#include "EngineFiles.h"
#include "GameData.h"
#include "Neighborhood.h"
#include "PathPlanner.h"
#include "SceneRenderHelper.h"
#include "SceneRequests.h"
#include "TacticsMassAction.h"
#include "TacticsPressure.h"
#include "TacticsRegime.h"
#include "VignettePlay.h"
#include "platform/crt/CrtRand.h"
#include "platform/win32/Clock.h"
#include "tests/TestPaths.h"

namespace {

namespace fs = std::filesystem;

// A long frame keeps the plays short: the stage timers run on the
// virtual clock either way.
constexpr float kTacticFrame = 0.25f;

// The city maps with the scenario's folder found under the data root.
class TacticCityMaps : public CityMapsAdapter {
public:
    // Rewrites the backslashes because std::filesystem treats them as separators on Windows only.
    // A folder such as Scenarios\Sample becomes Scenarios/Sample and is then joined under root, so
    // the base class gets a path that does not depend on the working directory.
    model::ICityGrid* CreateCity(const std::string& name, const std::string& mapFile,
                                 const std::string& scenarioFolder) override
    {
        std::string folder = scenarioFolder;
        std::replace(folder.begin(), folder.end(), '\\', '/');
        return CityMapsAdapter::CreateCity(name, mapFile, (root / folder).string());
    }
    // Read at each CreateCity call, so it has to be set before a game is loaded.
    fs::path root;
};

// Every test gets its own game and city, but the clock, city maps, cameras and tile library are
// reached through globals. Some of these point at members of the fixture, so TearDown must unhook
// them before the fixture is destroyed.
class VignetteTacticsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The virtual clock goes in before anything is loaded, and the timer then drops the
        // frequency it took from the clock before it.
        platform::SetClock(&m_kClock);
        AppTimerHP::ForgetFrequency();
        m_kRoot = fs::path(VLTR_SOURCE_DIR) / "data";
        // A failed ASSERT leaves SetUp at once. The test body is then skipped, but TearDown still
        // runs and has to cope with a half-built fixture.
        ASSERT_TRUE(fs::exists(m_kRoot / "Scenarios" / "Sample" / "Vellamar.lay"))
            << "the sample's own city is missing";
        m_pEngineRoot = std::make_unique<ScopedEngineDataRoot>(m_kRoot);
        CTileLibrary::Get().Clear();
        ASSERT_TRUE(CTileLibrary::Get().AddSearchFolder("CityTiles\\Default\\"));
        GameData::SetDataRoot(m_kRoot);
        // Both seeds are fixed before the load, so that random draws made during the import and
        // the scenes repeat from run to run.
        GameData::SetScenarioImportSeed(5);
        crt::srand(5);
        // LoadGame creates the city through these maps, so the root and both hooks must be in
        // place before it.
        m_kMaps.root = m_kRoot;
        model::SetCityMaps(&m_kMaps);
        model::SetCityCameras(&m_kMaps);
        m_pGame = std::make_unique<GameData>();
        // Success shows as LoadGame returning the very object it was called on.
        ASSERT_EQ(m_pGame->LoadGame("Scenarios\\Sample\\Scenario.csv", 3), m_pGame.get());
        m_pGame->Start();
        ASSERT_EQ(GetCities().size(), 1u);
        // A borrowed pointer: it is good until UnloadAllCities runs in TearDown.
        m_pCity = GetCities()[0];
        ASSERT_FALSE(m_pCity->IsReleased()) << m_pCity->GetErrorCode();
        m_pGame->bVignettesEnabled = true;
    }
    void TearDown() override
    {
        // The game's records go before the cities.
        m_pGame.reset();
        model::SetCityMaps(nullptr);
        model::SetCityCameras(nullptr);
        UnloadAllCities();
        // Null when SetUp stopped at its first check, in which case this fixture has not touched
        // the tile library either.
        if (m_pEngineRoot) {
            CTileLibrary::Get().Clear();
            m_pEngineRoot.reset();
        }
        CurrentSceneCamera = nullptr;
        // Comes after the game and cities are gone, so nothing of theirs runs on without the
        // clock. The cached frequency is dropped again so that the next user of the timer does not
        // inherit the virtual one.
        platform::SetClock(nullptr);
        AppTimerHP::ForgetFrequency();
    }

    // The in-game root's end of turn, without an autosave.
    void DayStep()
    {
        // The order matters: scenes that finished since the last step are deleted first, then the
        // day advances, and only then are the scenes still running stepped and queued. A test
        // therefore needs one DayStep between starting a scene and playing it, and another before
        // it can expect the scene to be gone.
        CCityTileGrid::PurgeFinishedVignettes();
        m_pGame->AdvanceDay();
        CCityTileGrid::StepRunningVignettes();
    }
    Building* Find(const char* name)
    {
        // EXPECT does not stop the test, so a null can be returned, and callers assert on it
        // before using the building.
        Building* b = m_pGame->FindBuilding(name);
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    // The head of the queue played: its class and stage.
    VignettePlayReport Play()
    {
        VignettePlayReport report;
        // Takes one scene off the queue per call, so two scenes queued by the same DayStep need
        // two calls. On failure the test goes on with whatever the report holds.
        EXPECT_TRUE(PlayHeadVignette(kTacticFrame, &report));
        return report;
    }
    std::vector<std::string> RunningClasses() const
    {
        // Keeps the running order, so comparing the whole vector checks both which scenes exist
        // and which was started first.
        std::vector<std::string> names;
        for (CVignette* v : GetRunningVignettes())
            names.push_back(v->m_sSceneClass);
        return names;
    }
    // Only the ambient people and traffic are left.
    void ExpectOnlyPopulations() const
    {
        // People and traffic share one planner, so a single agent list covers both kinds. An actor
        // left behind by a deleted scene would show up here with another kind.
        EXPECT_TRUE(GetRunningVignettes().empty());
        for (CCityAgent* agent : m_pCity->GetPedestrians()->GetPlanner()->GetAgents())
            EXPECT_TRUE(agent->GetKind() == 2 || agent->GetKind() == 4) << agent->GetKind();
    }

    // Members are destroyed in reverse order, so the clock declared first outlives the rest.
    platform::VirtualClock m_kClock;
    fs::path m_kRoot;
    TacticCityMaps m_kMaps;
    std::unique_ptr<ScopedEngineDataRoot> m_pEngineRoot;
    std::unique_ptr<GameData> m_pGame;
    CCity* m_pCity = nullptr;
};

}  // namespace

TEST_F(VignetteTacticsTest, TheFuneralAndItsAftermathPlayInOrder)
{
    Neighborhood* tenements = m_pGame->FindNeighborhood("Eastern Tenements");
    ASSERT_NE(tenements, nullptr);
    ASSERT_FALSE(tenements->Buildings.empty());
    Tactic_Funeral funeral;
    funeral.my_GameData = m_pGame.get();
    funeral.TargetNeighborhood = tenements;
    // These two flags together lead both scenes to the RegimeViolence stage checked below.
    funeral.bTacticSupressed = true;
    funeral.bRegimeViolence = true;
    funeral.casnum = 2;
    // One call starts both the funeral and its aftermath, before any day step.
    funeral.PlayVignette();
    ASSERT_EQ(RunningClasses(), (std::vector<std::string>{"CFuneralVignette", "CFuneralAftermathVignette"}));
    const std::vector<CVignette*> running = GetRunningVignettes();
    // The shared nonzero source ties the two scenes to the same tactic.
    EXPECT_NE(running[0]->m_pSourceTactic, 0u);
    EXPECT_EQ(running[0]->m_pSourceTactic, running[1]->m_pSourceTactic);
    EXPECT_EQ(running[1]->casnum, 2);

    DayStep();
    const VignettePlayReport first = Play();
    EXPECT_EQ(first.sceneClass, "CFuneralVignette");
    EXPECT_EQ(first.stage, VignetteStage::RegimeViolence);
    EXPECT_GT(first.counts[3], 9u) << "the procession and the column";
    EXPECT_EQ(first.sounds[0], 499);
    const VignettePlayReport second = Play();
    EXPECT_EQ(second.sceneClass, "CFuneralAftermathVignette");
    EXPECT_EQ(second.stage, VignetteStage::RegimeViolence);
    EXPECT_EQ(second.label, first.label);
    EXPECT_GT(second.counts[0], 0u);
    EXPECT_EQ(second.sounds[1], 508);
    EXPECT_EQ(GetVignetteQueueCount(), 0u);

    DayStep();
    ExpectOnlyPopulations();
}

TEST_F(VignetteTacticsTest, TheMarchGoesWithoutAnOutcomeAndMakesWayForItsAftermath)
{
    Building* forum = Find("Forum Headquarters");
    ASSERT_NE(forum, nullptr);
    // Both passes use the same game and city, so the first must leave no scene behind for the
    // second.
    for (const bool outcome : {false, true}) {
        Tactic_Demonstration march;
        march.my_GameData = m_pGame.get();
        march.TargetBuilding = forum;
        march.SelectedOption = 1;
        march.StartProtestVignette();
        ASSERT_NE(march.ActiveVignette, 0u) << outcome;
        // The pointer holds only until the DayStep after the march is finished, which deletes the
        // scene. Nothing below may use it past that point.
        CVignette* protest = FindSceneVignette(m_pCity, march.ActiveVignette);
        ASSERT_NE(protest, nullptr);
        EXPECT_EQ(protest->m_sSceneClass, "CMarchVignette");
        DayStep();
        const VignettePlayReport played = Play();
        EXPECT_EQ(played.sceneClass, "CMarchVignette");
        EXPECT_EQ(played.stage, VignetteStage::Failure);
        EXPECT_EQ(played.sounds[0], 429);
        // It ended but waits for its aftermath, its gathering standing.
        ASSERT_EQ(FindSceneVignette(m_pCity, march.ActiveVignette), protest);
        EXPECT_FALSE(protest->m_kCrowd.empty());

        // Set before the call, which chooses by it: without an outcome the march is just finished
        // and its id cleared, with one an aftermath is started as well.
        march.bTacticSupressed = outcome;
        march.StartAftermathVignette();
        if (!outcome) {
            EXPECT_EQ(march.ActiveVignette, 0u);
            EXPECT_TRUE(protest->m_bFinished);
            DayStep();
            ExpectOnlyPopulations();
            continue;
        }
        // The cancelled march is still listed, since finished scenes leave the list only at the
        // next purge.
        ASSERT_EQ(RunningClasses(), (std::vector<std::string>{"CMarchVignette", "CMarchAftermathVignette"}));
        EXPECT_TRUE(protest->m_bFinished) << "the aftermath's start cancels the march";
        EXPECT_TRUE(protest->m_kCrowd.empty());
        DayStep();
        EXPECT_EQ(RunningClasses(), std::vector<std::string>{"CMarchAftermathVignette"});
        const VignettePlayReport after = Play();
        EXPECT_EQ(after.sceneClass, "CMarchAftermathVignette");
        EXPECT_EQ(after.stage, VignetteStage::Suppressed);
        EXPECT_EQ(after.sounds[0], 434);
        DayStep();
        ExpectOnlyPopulations();
    }
}

TEST_F(VignetteTacticsTest, TheAssemblysParadeRaidAndExecutionPlay)
{
    Building* hall = Find("Iron Guard Hall");
    Building* forum = Find("Forum Headquarters");
    ASSERT_NE(hall, nullptr);
    ASSERT_NE(forum, nullptr);

    Tactic_Regime_Assembly assembly;
    assembly.my_GameData = m_pGame.get();
    assembly.TargetBuilding = hall;
    assembly.SelectedOption = 0;
    assembly.bSucceeded = true;
    assembly.StartAssemblyVignette();
    ASSERT_EQ(RunningClasses(), std::vector<std::string>{"CMilitaryParadeVignette"});
    DayStep();
    // The same variable is overwritten for each tactic, so every check must come before the next
    // Play.
    VignettePlayReport report = Play();
    EXPECT_EQ(report.sceneClass, "CMilitaryParadeVignette");
    EXPECT_EQ(report.stage, VignetteStage::Success);
    EXPECT_EQ(report.label, hall->Label3D);
    // An exact count, unlike the lower bounds for the other scenes: 17 rows plus two entries for
    // the carriers and the tank.
    EXPECT_EQ(report.counts[3], 19u) << "17 rows, the carriers and the tank";
    EXPECT_EQ(report.sounds[0], 524);
    DayStep();
    ExpectOnlyPopulations();

    Tactic_Raid_Building raid;
    raid.my_GameData = m_pGame.get();
    raid.TargetBuilding = forum;
    // No outcome is set on the raid, and its scene plays to the Failure stage.
    raid.PlayVignette();
    ASSERT_EQ(RunningClasses(), std::vector<std::string>{"CRaidBuildingVignette"});
    DayStep();
    report = Play();
    EXPECT_EQ(report.sceneClass, "CRaidBuildingVignette");
    EXPECT_EQ(report.stage, VignetteStage::Failure);
    EXPECT_GE(report.counts[2], 2u) << "the cars at least";
    EXPECT_EQ(report.sounds[0], 514);
    DayStep();
    ExpectOnlyPopulations();

    Tactic_Mass_Execution execution;
    execution.my_GameData = m_pGame.get();
    execution.bSucceeded = true;
    execution.PlayVignette();
    ASSERT_EQ(RunningClasses(),
              (std::vector<std::string>{"CMassExecutionVignette", "CMassExecutionAftermathVignette"}));
    DayStep();
    report = Play();
    EXPECT_EQ(report.sceneClass, "CMassExecutionVignette");
    EXPECT_EQ(report.stage, VignetteStage::Success);
    EXPECT_GT(report.counts[1], 0u) << "the firing squad";
    // No DayStep is needed in between, as the one above queued both scenes.
    const VignettePlayReport after = Play();
    EXPECT_EQ(after.sceneClass, "CMassExecutionAftermathVignette");
    EXPECT_EQ(after.label, report.label);
    DayStep();
    ExpectOnlyPopulations();
}
