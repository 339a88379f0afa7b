// A tactic's scene from request to deletion in the sample scenario with its
// city loaded headless: queued at a day step, played, and deleted at the
// next one, after which the tactic's handle names nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>
#include <memory>

#include "AppTimer.h"
#include "Building.h"
#include "CCity.h"
#include "CVignette.h"
#include "CityAgent.h"
#include "CityPopulations.h"
#include "PathPlanner.h"
#include "CTileLibrary.h"
#include "CityGridFixture.h"
#include "CityMapsAdapter.h"
#include "CityRegistry.h"
#include "CityVignetteQueue.h"
#include "EngineFiles.h"
#include "GameData.h"
#include "SceneRenderHelper.h"
#include "SceneRequests.h"
#include "Tactic.h"
#include "TacticLinks.h"
#include "TacticsMassAction.h"
#include "TacticsRegime.h"
#include "VignettePlay.h"
#include "platform/crt/CrtRand.h"
#include "platform/win32/Clock.h"
#include "tests/TestPaths.h"

namespace {

// Plays its success stage and closes at its end, as an aftermath does.
class EndToEndScene : public CVignette {
public:
    void RunSuccess() override
    {
        ++runs;
        // Lets the scene finish with its stage, so that the next day step can delete it. Without
        // the flag it would stay standing, as the protests below do.
        m_bCloseAtEnd = true;
    }
    // Shared by all instances, so a test resets it just before the play it wants to count.
    static inline int runs = 0;
};

// Matches the signature RegisterSceneVignette expects; the request and the other scene are not
// needed. The new scene passes to the caller.
CVignette* MakeEndToEndScene(const model::SceneRequest&, CVignette*) { return new EndToEndScene(); }

// Plays wherever it is put, even nowhere.
class AnywhereScene : public CVignette {
public:
    // Takes away the scene's own objection to its place, so that a refused start must come from
    // the code that works out the place.
    bool CanRunAtLocation() override { return true; }
};

CVignette* MakeAnywhereScene(const model::SceneRequest&, CVignette*) { return new AnywhereScene(); }

namespace fs = std::filesystem;

// The city maps with the scenario's folder (as the game writes it) found
// under the data root.
class RootedCityMaps : public CityMapsAdapter {
public:
    // Changes the folder alone and leaves the loading to the base class.
    model::ICityGrid* CreateCity(const std::string& name, const std::string& mapFile,
                                 const std::string& scenarioFolder) override
    {
        std::string folder = scenarioFolder;
        // Scenario paths are written with backslashes, which are ordinary characters in a POSIX
        // file name. "Scenarios\Sample" becomes "Scenarios/Sample" and can then be joined to the
        // root.
        std::replace(folder.begin(), folder.end(), '\\', '/');
        // The folder has to be relative: joining an absolute path with the slash operator would
        // drop the root.
        return CityMapsAdapter::CreateCity(name, mapFile, (root / folder).string());
    }
    // Set by StartSample before the game loads; until then a city would be looked for relative to
    // the working directory.
    fs::path root;
};

class CityScenesTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The clock is exchanged before the timer forgets its frequency, so that the next reading
        // is taken from the virtual clock. TearDown repeats the pair in the same order for the
        // real one.
        platform::SetClock(&m_kClock);
        AppTimerHP::ForgetFrequency();
        // The registry is global, so the name is taken out again in TearDown; a leftover entry
        // would stand in the way of the next test's registration.
        ASSERT_TRUE(RegisterSceneVignette("CEndToEndScene", MakeEndToEndScene));
        const fs::path data = fs::path(VLTR_SOURCE_DIR) / "data";
        m_kRoot = data;
        // The early return leaves m_pEngineRoot null, which is how a test later tells which city
        // it got.
        if (!fs::exists(data / "Scenarios" / "Sample" / "Vellamar.lay")) {
            MakeFixtureRoot(data);
            return;
        }
        // The shipped city on the shipped tiles, as the game loads them.
        m_pEngineRoot = std::make_unique<ScopedEngineDataRoot>(data);
        // Drops tiles defined by earlier tests, so that the shipped layout finds the shipped tiles
        // and nothing else.
        CTileLibrary::Get().Clear();
        ASSERT_TRUE(CTileLibrary::Get().AddSearchFolder("CityTiles\\Default\\"));
    }
    void TearDown() override
    {
        // Both globals point at m_kMaps, a member of this fixture, and must not outlive it.
        model::SetCityMaps(nullptr);
        model::SetCityCameras(nullptr);
        UnloadAllCities();
        // The library is emptied only if the shipped tiles were loaded into it, and before the
        // data root they came from is given up.
        if (m_pEngineRoot) {
            CTileLibrary::Get().Clear();
            m_pEngineRoot.reset();
        }
        UnregisterSceneVignette("CEndToEndScene");
        // The camera belonged to a city that has just been unloaded.
        CurrentSceneCamera = nullptr;
        if (!m_kTemp.empty())
            fs::remove_all(m_kTemp);
        platform::SetClock(nullptr);
        AppTimerHP::ForgetFrequency();
    }

    // Without the sample's own city: the sample's tables in a copy whose
    // Vellamar is an 8 x 8 city with the council palace's label.
    void MakeFixtureRoot(const fs::path& data)
    {
        m_kTemp = fs::path(testing::TempDir()) / ("city_scenes_" + std::to_string(::getpid()));
        // A folder left by an earlier process with the same id would make the copy below fail on
        // files that already exist.
        fs::remove_all(m_kTemp);
        fs::create_directories(m_kTemp);
        fs::copy(data / "Scenarios", m_kTemp / "Scenarios", fs::copy_options::recursive);
        // From here on the scenario is read from the copy, and the source tree is never written
        // to.
        m_kRoot = m_kTemp;
        ASSERT_TRUE(CTileLibrary::Get().Add(city_test::MakeDefinition(city_test::Named("A"))));
        city_test::TileSpec hall = city_test::Named("Hall");
        hall.objects = {{"ScenePalaceBody", "Body"}};
        hall.buildings = {{"Hall", {"ScenePalaceBody"}}};
        ASSERT_TRUE(CTileLibrary::Get().Add(city_test::MakeDefinition(hall)));
        m_kModels.emplace_back(Object3DManager::Get()->Find("ScenePalaceBody"));
        CCityTileGrid grid;
        grid.SetTileLibrary(&CTileLibrary::Get());
        grid.SetSize(8, 8);
        grid.SetTileNames({"A", "Hall"});
        // One cell, row 3 and column 4, gets the hall and the other 63 the plain tile.
        for (uint32_t r = 0; r < 8; ++r)
            for (uint32_t c = 0; c < 8; ++c)
                ASSERT_NE(grid.AddTileInstance(r == 3 && c == 4 ? "Hall" : "A", 0, r, c), 0u);
        ASSERT_EQ(grid.GetBuildings().size(), 1u);
        // The label ties this building to the palace record in the sample's tables; the scenes
        // report it back as their label.
        grid.GetBuildings().front()->m_sLabel = "BLDG_COUNCIL_PALACE";
        const std::vector<uint8_t> bytes = city_test::GridBytes(grid);
        // Written over or beside the copied tables under the file name the sample scenario asks
        // for, so the scenario itself needs no change.
        std::ofstream(m_kTemp / "Scenarios" / "Sample" / "Vellamar.lay", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Loads and starts the sample scenario, or returns null if it does not load. The root, the
    // seeds and the city services are all set before LoadGame, because the load already uses them.
    std::unique_ptr<GameData> StartSample()
    {
        GameData::SetDataRoot(m_kRoot);
        // Both random sources get a fixed seed, so each run sets up the same game.
        GameData::SetScenarioImportSeed(5);
        crt::srand(5);
        m_kMaps.root = m_kRoot;
        model::SetCityMaps(&m_kMaps);
        model::SetCityCameras(&m_kMaps);
        auto game = std::make_unique<GameData>();
        // A successful load returns the game it was called on; any other result counts as failure.
        if (game->LoadGame("Scenarios\\Sample\\Scenario.csv", 3) != game.get())
            return nullptr;
        game->Start();
        return game;
    }

    // The in-game root's end of turn, without an autosave.
    static void DayStep(GameData& game)
    {
        // The order decides how long a scene lives. Scenes finished since the last step are
        // deleted first, then the day advances, and last the running ones are stepped and queued
        // for play. A scene that ends while being played therefore exists until the following
        // DayStep.
        CCityTileGrid::PurgeFinishedVignettes();
        game.AdvanceDay();
        CCityTileGrid::StepRunningVignettes();
    }

    platform::VirtualClock m_kClock;
    fs::path m_kRoot;
    fs::path m_kTemp;
    RootedCityMaps m_kMaps;
    // Null when the small fixture city is in use.
    std::unique_ptr<ScopedEngineDataRoot> m_pEngineRoot;
    std::vector<NiPointer<CObject3D>> m_kModels;
};

} // namespace

TEST_F(CityScenesTest, ATacticsSceneIsQueuedPlayedAndDeleted)
{
    std::unique_ptr<GameData> game = StartSample();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(GetCities().size(), 1u);
    CCity* city = GetCities()[0];
    // The city's error code is printed on failure, since a city that did not load is still listed.
    ASSERT_FALSE(city->IsReleased()) << city->GetErrorCode();
    Building* palace = game->FindBuilding("Council Palace");
    ASSERT_NE(palace, nullptr);
    game->bVignettesEnabled = true;

    Tactic tactic;
    tactic.my_GameData = game.get();
    model::SceneRequest scene;
    scene.sceneClass = "CEndToEndScene";
    scene.succeeded = true;
    // Name and label both come from the palace record, so the scene is placed on whichever of the
    // two cities was loaded.
    scene.buildingName = palace->Name;
    scene.label3D = palace->Label3D;
    model::SceneHandle handle = 0;
    ASSERT_TRUE(tactic_links::StartScene(tactic, palace, scene, handle));
    ASSERT_NE(handle, 0u);
    CVignette* running = FindSceneVignette(city, handle);
    ASSERT_NE(running, nullptr);
    // Starting a scene makes it run but does not queue it; that waits for the day step.
    EXPECT_EQ(GetVignetteQueueCount(), 0u);

    DayStep(*game);
    ASSERT_EQ(GetHeadVignette(), running);
    // Reset after the day step, so that the 1 below counts the play alone.
    EndToEndScene::runs = 0;
    VignettePlayReport report;
    ASSERT_TRUE(PlayHeadVignette(1.0f / 30.0f, &report));
    EXPECT_EQ(EndToEndScene::runs, 1);
    EXPECT_EQ(report.stage, VignetteStage::Success);
    EXPECT_EQ(report.city, "Vellamar");
    EXPECT_EQ(report.label, "BLDG_COUNCIL_PALACE");
    // 360 frames of a thirtieth of a second make a scene of 12 seconds.
    EXPECT_EQ(report.frames, 360);
    // Playing takes the scene off the queue but not out of the city, so the handle still finds it.
    EXPECT_EQ(GetVignetteQueueCount(), 0u);
    EXPECT_EQ(FindSceneVignette(city, handle), running) << "finished, deleted by the next day step";

    DayStep(*game);
    EXPECT_EQ(FindSceneVignette(city, handle), nullptr);
    EXPECT_TRUE(GetRunningVignettes().empty());
    // The kept handle is stale: stopping it does nothing.
    tactic_links::StopScene(tactic, palace, handle);

    // The game's records go before the cities.
    game.reset();
}

TEST_F(CityScenesTest, TheRegimesAssemblyPlaysItsRallyAtTheCouncilPalace)
{
    // The assertion stops the test at once on the small fixture city, which has no speaker's
    // marker.
    ASSERT_TRUE(m_pEngineRoot) << "the sample's own city, needed for its speaker's marker, is missing";
    std::unique_ptr<GameData> game = StartSample();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(GetCities().size(), 1u);
    CCity* city = GetCities()[0];
    Building* palace = game->FindBuilding("Council Palace");
    ASSERT_NE(palace, nullptr);
    game->bVignettesEnabled = true;

    Tactic_Regime_Assembly assembly;
    assembly.my_GameData = game.get();
    assembly.TargetBuilding = palace;
    assembly.SelectedOption = 1;
    // The outcome flag picks the stage that is played: success here, as the report confirms.
    assembly.bSucceeded = true;
    assembly.StartAssemblyVignette();
    ASSERT_EQ(GetRunningVignettes().size(), 1u);
    CVignette* rally = GetRunningVignettes().front();
    EXPECT_EQ(rally->m_sSceneClass, "CGovernmentRallyVignette");

    DayStep(*game);
    ASSERT_EQ(GetHeadVignette(), rally);
    VignettePlayReport report;
    ASSERT_TRUE(PlayHeadVignette(1.0f / 30.0f, &report));
    EXPECT_EQ(report.sceneClass, "CGovernmentRallyVignette");
    EXPECT_EQ(report.stage, VignetteStage::Success);
    EXPECT_EQ(report.label, "BLDG_COUNCIL_PALACE");
    EXPECT_EQ(report.frames, 360);
    EXPECT_EQ(report.sounds[0], 520);
    EXPECT_EQ(report.sounds[1], 522);

    // It closed at its end: the next day step deletes it, and only the
    // populations' agents remain.
    DayStep(*game);
    // Checked before the agents, because a scene still running could rightly own agents of its
    // own.
    EXPECT_TRUE(GetRunningVignettes().empty());
    ASSERT_NE(city->GetPedestrians(), nullptr);
    // Kinds 2 and 4 belong to the populations. An agent of another kind would be one the rally
    // left behind; its kind is printed on failure.
    for (CCityAgent* agent : city->GetPedestrians()->GetPlanner()->GetAgents())
        EXPECT_TRUE(agent->GetKind() == 2 || agent->GetKind() == 4) << agent->GetKind();
    game.reset();
}

TEST_F(CityScenesTest, TheDemonstrationPlaysItsRallyAndVigilAtLibertySquare)
{
    ASSERT_TRUE(m_pEngineRoot) << "the sample's own city, needed for its speaker's marker, is missing";
    std::unique_ptr<GameData> game = StartSample();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(GetCities().size(), 1u);
    CCity* city = GetCities()[0];
    Building* square = game->FindBuilding("Liberty Square");
    ASSERT_NE(square, nullptr);
    game->bVignettesEnabled = true;

    // One row for each form of protest: the option chosen in the tactic, the scene class it must
    // lead to and the first sound that scene must play.
    struct Form {
        int32_t option;
        const char* sceneClass;
        int32_t firstSound;
    };
    for (const Form form : {Form{2, "CRallyVignette", 443}, Form{0, "CVigilVignette", 457}}) {
        // A new tactic for each form, so no handle or flag carries over from the one before.
        Tactic_Demonstration demonstration;
        demonstration.my_GameData = game.get();
        demonstration.TargetBuilding = square;
        demonstration.SelectedOption = form.option;
        demonstration.bSucceeded = true;
        demonstration.StartProtestVignette();
        ASSERT_NE(demonstration.ActiveVignette, 0u) << form.sceneClass;
        CVignette* protest = FindSceneVignette(city, demonstration.ActiveVignette);
        ASSERT_NE(protest, nullptr);
        EXPECT_EQ(protest->m_sSceneClass, form.sceneClass);

        DayStep(*game);
        ASSERT_EQ(GetHeadVignette(), protest);
        VignettePlayReport report;
        ASSERT_TRUE(PlayHeadVignette(1.0f / 30.0f, &report));
        EXPECT_EQ(report.sceneClass, form.sceneClass);
        EXPECT_EQ(report.stage, VignetteStage::Success);
        EXPECT_EQ(report.label, "BLDG_LIBERTY_SQUARE");
        EXPECT_EQ(report.sounds[0], form.firstSound);
        // The protest stays standing for its aftermath; stopping it ends it.
        EXPECT_EQ(FindSceneVignette(city, demonstration.ActiveVignette), protest);
        // Stopping only ends the scene; the day step that follows deletes it. The next form
        // depends on this, since it expects its own protest at the head of the queue.
        city->StopVignette(demonstration.ActiveVignette);
        DayStep(*game);
        EXPECT_EQ(FindSceneVignette(city, demonstration.ActiveVignette), nullptr);
    }
    EXPECT_TRUE(GetRunningVignettes().empty());
    for (CCityAgent* agent : city->GetPedestrians()->GetPlanner()->GetAgents())
        EXPECT_TRUE(agent->GetKind() == 2 || agent->GetKind() == 4) << agent->GetKind();
    game.reset();
}

TEST_F(CityScenesTest, TheConcertPlaysThenItsAftermathUnderOneSource)
{
    ASSERT_TRUE(m_pEngineRoot) << "the sample's own city, needed for its stage marker, is missing";
    std::unique_ptr<GameData> game = StartSample();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(GetCities().size(), 1u);
    CCity* city = GetCities()[0];
    game->bVignettesEnabled = true;

    // The marker is read from the city itself, so the expected position follows the layout and is
    // not written into the test.
    const std::vector<model::SceneMarker> stage = city->FindBuildingMarkers("BLDG_LIBERTY_SQUARE", "STAGE01");
    ASSERT_EQ(stage.size(), 1u);
    // At the square's own stage, and from a building without one at the
    // square's stage all the same (the scene keeps its target's name).
    for (const char* target : {"Liberty Square", "Council Palace"}) {
        Building* building = game->FindBuilding(target);
        ASSERT_NE(building, nullptr) << target;
        Tactic_Organize_Concert concert;
        concert.my_GameData = game.get();
        concert.TargetBuilding = building;
        // A concert that failed and was suppressed, with a count of 2 that must reach the
        // aftermath as well.
        concert.bSucceeded = false;
        concert.bTacticSupressed = true;
        concert.casnum = 2;
        concert.StartConcertVignettes();
        // One call starts both scenes, the concert first and its aftermath second; the indices
        // below rely on that order.
        ASSERT_EQ(GetRunningVignettes().size(), 2u) << target;
        CVignette* first = GetRunningVignettes()[0];
        CVignette* second = GetRunningVignettes()[1];
        EXPECT_EQ(first->m_sSceneClass, "CConcertVignette");
        EXPECT_EQ(second->m_sSceneClass, "CConcertAftermathVignette");
        EXPECT_NE(first->m_pSourceTactic, 0u);
        // The shared source is what ties the aftermath to its concert.
        EXPECT_EQ(second->m_pSourceTactic, first->m_pSourceTactic);
        EXPECT_EQ(second->casnum, 2);

        DayStep(*game);
        // Both are queued by the same day step, so they can be played one after the other without
        // another day between them.
        ASSERT_EQ(GetVignetteQueueCount(), 2u);
        for (CVignette* scene : {first, second}) {
            // Holds for both targets. With the council palace as target the scene still stands at
            // Liberty Square's stage, while the report's label further down remains the palace's
            // own.
            EXPECT_NEAR(scene->m_vCentre.x, stage[0].x, 0.001f) << target;
            EXPECT_NEAR(scene->m_vCentre.y, stage[0].y, 0.001f) << target;
        }
        VignettePlayReport report;
        ASSERT_TRUE(PlayHeadVignette(1.0f / 30.0f, &report));
        EXPECT_EQ(report.sceneClass, "CConcertVignette");
        EXPECT_EQ(report.stage, VignetteStage::Suppressed);
        EXPECT_EQ(report.label, building->Label3D);
        EXPECT_EQ(report.frames, 360);
        EXPECT_EQ(report.sounds[0], 485);
        EXPECT_EQ(report.counts[2], 4u) << "the regime's four vehicles";
        // The concert has left the queue, so the head is now the aftermath. The same report is
        // filled again, and the concert's values have to be checked before this call.
        ASSERT_TRUE(PlayHeadVignette(1.0f / 30.0f, &report));
        EXPECT_EQ(report.sceneClass, "CConcertAftermathVignette");
        EXPECT_EQ(report.stage, VignetteStage::Suppressed);
        EXPECT_EQ(report.sounds[0], 490);
        EXPECT_EQ(GetVignetteQueueCount(), 0u);

        // Both closed at their end: the next day step deletes them, and only
        // the populations' agents remain.
        DayStep(*game);
        EXPECT_TRUE(GetRunningVignettes().empty());
        for (CCityAgent* agent : city->GetPedestrians()->GetPlanner()->GetAgents())
            EXPECT_TRUE(agent->GetKind() == 2 || agent->GetKind() == 4) << agent->GetKind();
    }
    game.reset();
}

TEST_F(CityScenesTest, AnAftermathWhosePlaceCannotBeCopiedIsDiscarded)
{
    std::unique_ptr<GameData> game = StartSample();
    ASSERT_NE(game, nullptr);
    CCity* city = GetCities()[0];
    Building* palace = game->FindBuilding("Council Palace");
    ASSERT_NE(palace, nullptr);
    // Registered here and not in SetUp, as no other test needs it; the matching removal stands at
    // the end.
    ASSERT_TRUE(RegisterSceneVignette("CAnywhereScene", MakeAnywhereScene));
    model::SceneRequest scene;
    scene.sceneClass = "CAnywhereScene";
    scene.buildingName = palace->Name;
    scene.label3D = palace->Label3D;
    model::SceneHandle first = 0;
    // Goes to the city directly, without a tactic, so that the request's place can be set by hand
    // for the second start.
    ASSERT_TRUE(city->StartVignette(scene, first));
    CVignette* running = FindSceneVignette(city, first);
    ASSERT_NE(running, nullptr);
    // The running scene has lost its place: a scene that would start
    // anywhere is still not started in its place.
    running->m_pLocationTile = nullptr;
    running->m_pNeighborhood = nullptr;
    // Asks for the place of the scene named by the first handle, which now has neither a tile nor
    // a neighbourhood to hand on.
    scene.place = model::SceneRequest::Place::SameAs;
    scene.sameAs = first;
    // Starts at a value other than 0, so the 0 checked below must have been written by the failed
    // call.
    model::SceneHandle second = 7;
    EXPECT_FALSE(city->StartVignette(scene, second));
    EXPECT_EQ(second, 0u);
    // The refused scene must not linger in the list: the one left is the first.
    EXPECT_EQ(GetRunningVignettes().size(), 1u);
    // The first scene is ended and deleted before its class is taken out of the registry.
    city->StopVignette(first);
    DayStep(*game);
    UnregisterSceneVignette("CAnywhereScene");
    game.reset();
}

TEST_F(CityScenesTest, TheDemonstrationsAftermathFollowsItsProtest)
{
    ASSERT_TRUE(m_pEngineRoot) << "the sample's own city, needed for its speaker's marker, is missing";
    std::unique_ptr<GameData> game = StartSample();
    ASSERT_NE(game, nullptr);
    CCity* city = GetCities()[0];
    Building* square = game->FindBuilding("Liberty Square");
    ASSERT_NE(square, nullptr);
    game->bVignettesEnabled = true;

    // The frame counts are those of the aftermath: at a thirtieth of a second each, 360 frames
    // last 12 seconds and 300 last 10.
    struct Form {
        int32_t option;
        const char* protest;
        const char* aftermath;
        int32_t frames;
    };
    for (const Form form : {Form{2, "CRallyVignette", "CRallyAftermathVignette", 360},
                            Form{0, "CVigilVignette", "CVigilAftermathVignette", 300}}) {
        Tactic_Demonstration demonstration;
        demonstration.my_GameData = game.get();
        demonstration.TargetBuilding = square;
        demonstration.SelectedOption = form.option;
        // Suppression and violence are both set, and the stage reported below is RegimeViolence:
        // violence takes precedence.
        demonstration.bTacticSupressed = true;
        demonstration.bRegimeViolence = true;
        demonstration.casnum = 2;
        demonstration.StartProtestVignette();
        CVignette* protest = FindSceneVignette(city, demonstration.ActiveVignette);
        ASSERT_NE(protest, nullptr) << form.protest;
        DayStep(*game);
        VignettePlayReport report;
        ASSERT_TRUE(PlayHeadVignette(1.0f / 30.0f, &report));
        EXPECT_EQ(report.sceneClass, form.protest);
        EXPECT_EQ(report.stage, VignetteStage::RegimeViolence);

        // The aftermath's start ends the protest, which the next day step
        // deletes; the aftermath plays and closes.
        demonstration.StartAftermathVignette();
        // The protest is already finished but stays in the list until the day step, so there are
        // two, with the aftermath behind it.
        ASSERT_EQ(GetRunningVignettes().size(), 2u) << form.aftermath;
        CVignette* after = GetRunningVignettes()[1];
        EXPECT_EQ(after->m_sSceneClass, form.aftermath);
        EXPECT_EQ(after->m_pSourceTactic, protest->m_pSourceTactic);
        EXPECT_TRUE(protest->m_bFinished);
        DayStep(*game);
        EXPECT_EQ(FindSceneVignette(city, demonstration.ActiveVignette), nullptr);
        // The protest was deleted at the start of the day step, before the queueing, which leaves
        // the aftermath at the head.
        ASSERT_EQ(GetHeadVignette(), after);
        ASSERT_TRUE(PlayHeadVignette(1.0f / 30.0f, &report));
        EXPECT_EQ(report.sceneClass, form.aftermath);
        EXPECT_EQ(report.stage, VignetteStage::RegimeViolence);
        EXPECT_EQ(report.frames, form.frames);
        DayStep(*game);
        EXPECT_TRUE(GetRunningVignettes().empty());
        for (CCityAgent* agent : city->GetPedestrians()->GetPlanner()->GetAgents())
            EXPECT_TRUE(agent->GetKind() == 2 || agent->GetKind() == 4) << agent->GetKind();
    }

    // No outcome flag: the protest is dismissed and no aftermath follows.
    Tactic_Demonstration quiet;
    // No success, suppression or violence is set, so the protest plays its failure stage.
    quiet.my_GameData = game.get();
    quiet.TargetBuilding = square;
    quiet.SelectedOption = 2;
    quiet.StartProtestVignette();
    CVignette* protest = FindSceneVignette(city, quiet.ActiveVignette);
    ASSERT_NE(protest, nullptr);
    DayStep(*game);
    VignettePlayReport report;
    ASSERT_TRUE(PlayHeadVignette(1.0f / 30.0f, &report));
    EXPECT_EQ(report.stage, VignetteStage::Failure);
    quiet.StartAftermathVignette();
    // With nothing to follow, the tactic gives up its handle. The one scene still listed is the
    // dismissed protest, which goes with the next day step.
    EXPECT_EQ(quiet.ActiveVignette, 0u);
    EXPECT_EQ(GetRunningVignettes().size(), 1u);
    DayStep(*game);
    EXPECT_TRUE(GetRunningVignettes().empty());
    // The records go before the fixture unloads the cities they point at.
    game.reset();
}
