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
        m_bCloseAtEnd = true;
    }
    static inline int runs = 0;
};

CVignette* MakeEndToEndScene(const model::SceneRequest&, CVignette*) { return new EndToEndScene(); }

namespace fs = std::filesystem;

// The city maps with the scenario's folder (as the game writes it) found
// under the data root.
class RootedCityMaps : public CityMapsAdapter {
public:
    model::ICityGrid* CreateCity(const std::string& name, const std::string& mapFile,
                                 const std::string& scenarioFolder) override
    {
        std::string folder = scenarioFolder;
        std::replace(folder.begin(), folder.end(), '\\', '/');
        return CityMapsAdapter::CreateCity(name, mapFile, (root / folder).string());
    }
    fs::path root;
};

class CityScenesTest : public testing::Test {
protected:
    void SetUp() override
    {
        platform::SetClock(&m_kClock);
        AppTimerHP::ForgetFrequency();
        ASSERT_TRUE(RegisterSceneVignette("CEndToEndScene", MakeEndToEndScene));
        const fs::path data = fs::path(VLTR_SOURCE_DIR) / "data";
        m_kRoot = data;
        if (!fs::exists(data / "Scenarios" / "Sample" / "Vellamar.lay")) {
            MakeFixtureRoot(data);
            return;
        }
        // The shipped city on the shipped tiles, as the game loads them.
        m_pEngineRoot = std::make_unique<ScopedEngineDataRoot>(data);
        CTileLibrary::Get().Clear();
        ASSERT_TRUE(CTileLibrary::Get().AddSearchFolder("CityTiles\\Default\\"));
    }
    void TearDown() override
    {
        model::SetCityMaps(nullptr);
        model::SetCityCameras(nullptr);
        UnloadAllCities();
        if (m_pEngineRoot) {
            CTileLibrary::Get().Clear();
            m_pEngineRoot.reset();
        }
        UnregisterSceneVignette("CEndToEndScene");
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
        fs::remove_all(m_kTemp);
        fs::create_directories(m_kTemp);
        fs::copy(data / "Scenarios", m_kTemp / "Scenarios", fs::copy_options::recursive);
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
        for (uint32_t r = 0; r < 8; ++r)
            for (uint32_t c = 0; c < 8; ++c)
                ASSERT_NE(grid.AddTileInstance(r == 3 && c == 4 ? "Hall" : "A", 0, r, c), 0u);
        ASSERT_EQ(grid.GetBuildings().size(), 1u);
        grid.GetBuildings().front()->m_sLabel = "BLDG_COUNCIL_PALACE";
        const std::vector<uint8_t> bytes = city_test::GridBytes(grid);
        std::ofstream(m_kTemp / "Scenarios" / "Sample" / "Vellamar.lay", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::unique_ptr<GameData> StartSample()
    {
        GameData::SetDataRoot(m_kRoot);
        GameData::SetScenarioImportSeed(5);
        crt::srand(5);
        m_kMaps.root = m_kRoot;
        model::SetCityMaps(&m_kMaps);
        model::SetCityCameras(&m_kMaps);
        auto game = std::make_unique<GameData>();
        if (game->LoadGame("Scenarios\\Sample\\Scenario.csv", 3) != game.get())
            return nullptr;
        game->Start();
        return game;
    }

    // The in-game root's end of turn, without an autosave.
    static void DayStep(GameData& game)
    {
        CCityTileGrid::PurgeFinishedVignettes();
        game.AdvanceDay();
        CCityTileGrid::StepRunningVignettes();
    }

    platform::VirtualClock m_kClock;
    fs::path m_kRoot;
    fs::path m_kTemp;
    RootedCityMaps m_kMaps;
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
    ASSERT_FALSE(city->IsReleased()) << city->GetErrorCode();
    Building* palace = game->FindBuilding("Council Palace");
    ASSERT_NE(palace, nullptr);
    game->bVignettesEnabled = true;

    Tactic tactic;
    tactic.my_GameData = game.get();
    model::SceneRequest scene;
    scene.sceneClass = "CEndToEndScene";
    scene.succeeded = true;
    scene.buildingName = palace->Name;
    scene.label3D = palace->Label3D;
    model::SceneHandle handle = 0;
    ASSERT_TRUE(tactic_links::StartScene(tactic, palace, scene, handle));
    ASSERT_NE(handle, 0u);
    CVignette* running = FindSceneVignette(city, handle);
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(GetVignetteQueueCount(), 0u);

    DayStep(*game);
    ASSERT_EQ(GetHeadVignette(), running);
    EndToEndScene::runs = 0;
    VignettePlayReport report;
    ASSERT_TRUE(PlayHeadVignette(1.0f / 30.0f, &report));
    EXPECT_EQ(EndToEndScene::runs, 1);
    EXPECT_EQ(report.stage, VignetteStage::Success);
    EXPECT_EQ(report.city, "Vellamar");
    EXPECT_EQ(report.label, "BLDG_COUNCIL_PALACE");
    EXPECT_EQ(report.frames, 360);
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
