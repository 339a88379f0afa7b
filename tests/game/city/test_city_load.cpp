// The city over the grid: load results and error codes, the progress
// reports, the scene's camera, release and the per-frame update.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "CCity.h"
#include "CCityCamera.h"
#include "CVignette.h"
#include "CityGridFixture.h"
#include "CityMapsAdapter.h"
#include "CityRegistry.h"
#include "CityVignetteQueue.h"
#include "CCityTileBldg.h"
#include "CCityTileInstance.h"
#include "CCityTileNeighborhood.h"
#include "FakeAgentCity.h"
#include "FakeRenderer.h"
#include "NiAccumulator.h"
#include "SceneRenderHelper.h"
#include "PathPlanner.h"

namespace {
// A global because the progress hook is a plain function pointer and has no place for a test
// object. SetUp empties it before each test.
std::vector<std::pair<int, std::string>> g_kCityProgress;

// Copies the code and the text out of the pointers, so the record doesn't depend on how long the
// caller's objects live.
void RecordCityProgress(int* code, const ZqString* name)
{
    g_kCityProgress.emplace_back(*code, name->GetData());
}

// Sums the time it is given, so a test can tell how many updates reached it and with what step.
class TickCountingVignette : public CVignette {
public:
    bool CanRunAtLocation() override { return true; }
    void Tick(float dt) override { m_fTicked += dt; }
    float m_fTicked = 0.0f;
};

// Counts its deletions and opens its target marker's handle.
class CountedCityAgent : public fakes::SyncAgent {
public:
    // The counter belongs to the test and is written from the destructor, so it has to outlive the
    // agent.
    explicit CountedCityAgent(int* deleted) : m_piDeleted(deleted) {}
    ~CountedCityAgent() override { ++*m_piDeleted; }
    CityObjectHandle MarkerHandle() const { return markerHandle; }

private:
    int* m_piDeleted;
};

class CityLoadTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_kCityProgress.clear();
        // The process id keeps test processes that run at the same time out of each other's
        // folders. The final slash matters, since file names are appended to the folder as they
        // are.
        m_kFolder = testing::TempDir() + "/city_load_" + std::to_string(::getpid()) + "/";
        std::filesystem::create_directories(m_kFolder);
        ASSERT_TRUE(CTileLibrary::Get().Add(city_test::MakeDefinition(city_test::Named("A"))));
    }
    void TearDown() override
    {
        // The city list is shared by the process. Cities left behind would shift the indices that
        // the next test uses in GetCities() and SelectCityByIndex.
        UnloadAllCities();
        SetCityLoadProgressHook(nullptr);
        std::filesystem::remove_all(m_kFolder);
    }

    // A layout of rows x cols cells, every one holding tile "A".
    void WriteLayout(const std::string& file, uint32_t rows, uint32_t cols)
    {
        // The file comes from a real grid rather than from hand-written bytes, so the loader gets
        // what the game's own writer produces. A failed ASSERT leaves only this helper, not the
        // calling test, and the file is then not written.
        CCityTileGrid grid;
        grid.SetTileLibrary(&CTileLibrary::Get());
        grid.SetSize(rows, cols);
        grid.SetTileNames({"A"});
        for (uint32_t r = 0; r < rows; ++r)
            for (uint32_t c = 0; c < cols; ++c)
                ASSERT_NE(grid.AddTileInstance("A", 0, r, c), 0u);
        WriteBytes(file, city_test::GridBytes(grid));
    }
    void WriteBytes(const std::string& file, const std::vector<uint8_t>& bytes)
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a load opens the file.
        std::ofstream(m_kFolder + file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::string m_kFolder;
};
} // namespace

TEST_F(CityLoadTest, SceneCameraIsConfiguredFromTheGrid)
{
    // Unequal sides, 10 rows by 20 columns, so that mixing up the two axes would change the bounds
    // and the centre.
    WriteLayout("wide.lay", 10, 20);
    SetCityLoadProgressHook(&RecordCityProgress);
    CCity* city = CreateCity(ZqString("Capital"), "wide.lay", m_kFolder);
    EXPECT_EQ(LoadAllCities(), 1);
    EXPECT_EQ(g_kCityProgress, (std::vector<std::pair<int, std::string>>{{3, "Capital"}, {4, "Capital"}}));
    EXPECT_EQ(city->GetErrorCode(), 0);
    ASSERT_NE(city->GetBorder(), nullptr);

    CCityCamera* camera = city->GetCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetCamera()->GetViewFrustum().m_fFar, 5600.0f);
    EXPECT_EQ(camera->GetClampMask(), 0x33u);
    const CCityCellRect inner = city->GetInnerBounds();
    // The rectangle may run either way along an axis, while the camera needs its lower limit
    // first; hence min and max on both axes.
    EXPECT_EQ(camera->GetMinPosition().x, std::min(inner.left, inner.right));
    EXPECT_EQ(camera->GetMaxPosition().x, std::max(inner.left, inner.right));
    EXPECT_EQ(camera->GetMinPosition().y, std::min(inner.bottom, inner.top));
    EXPECT_EQ(camera->GetMaxPosition().y, std::max(inner.bottom, inner.top));
    // Tilt is in radians: -1.134464 is -65 degrees and -0.7853982 is -45. The camera starts at the
    // steeper limit, with a heading of +45 degrees.
    EXPECT_EQ(camera->GetMinTilt(), -1.134464f);
    EXPECT_EQ(camera->GetMaxTilt(), -0.7853982f);
    EXPECT_EQ(camera->GetMinZoom(), 0.4f);
    EXPECT_EQ(camera->GetMaxZoom(), 4.0f);
    EXPECT_EQ(camera->GetPosition().x, city->GetCentreX());
    EXPECT_EQ(camera->GetPosition().y, city->GetCentreY());
    EXPECT_EQ(camera->GetPosition().z, 350.0f);
    EXPECT_EQ(camera->GetHeading(), 0.7853982f);
    EXPECT_EQ(camera->GetTilt(), -1.134464f);
    EXPECT_EQ(camera->GetZoom(), 1.0f);

    // The two ways of selecting answer differently: by index gives success or failure, by pointer
    // gives the city's index, so 0 is the good result here.
    EXPECT_TRUE(SelectCityByIndex(0));
    EXPECT_EQ(SelectCity(city), 0);
}

TEST_F(CityLoadTest, ReplaceCameraHandsBackTheOldOneAndDropsItAsSceneCamera)
{
    WriteLayout("lent.lay", 8, 8);
    CCity* city = CreateCity(ZqString("Lent"), "lent.lay", m_kFolder);
    ASSERT_EQ(LoadAllCities(), 1);
    CCityCamera* own = city->GetCamera();
    ASSERT_NE(own, nullptr);
    // Makes the city's camera the scene camera first; otherwise the null check after the swap
    // would prove nothing.
    city->MakeCurrent();
    ASSERT_EQ(CurrentSceneCamera, own->GetCamera());

    auto lent = std::make_unique<CCityCamera>(nullptr);
    // The move below empties the unique_ptr, so the address is kept for the comparisons.
    CCityCamera* lentRaw = lent.get();
    std::unique_ptr<CCityCamera> kept = city->ReplaceCamera(std::move(lent));
    EXPECT_EQ(kept.get(), own);
    EXPECT_EQ(city->GetCamera(), lentRaw);
    // The camera the city gave up is no scene camera any more.
    EXPECT_EQ(CurrentSceneCamera, nullptr);
    // A swap alone doesn't install the new camera in the scene. That takes another MakeCurrent.
    city->MakeCurrent();
    EXPECT_EQ(CurrentSceneCamera, lentRaw->GetCamera());

    // Swapping back follows the same rule: the lent camera was the scene camera and must be
    // dropped before its ownership passes to the test, which destroys it at the end.
    std::unique_ptr<CCityCamera> back = city->ReplaceCamera(std::move(kept));
    EXPECT_EQ(back.get(), lentRaw);
    EXPECT_EQ(city->GetCamera(), own);
    EXPECT_EQ(CurrentSceneCamera, nullptr);
}

TEST_F(CityLoadTest, FailedLoadsReleaseTheCityWithTheirCode)
{
    WriteLayout("good.lay", 8, 8);
    // After 04 00 the row count reads as 0x7FFFFFFF, and a single byte is left where the four of
    // the column count should be.
    std::vector<uint8_t> damaged = {0x04, 0x00, 0xFF, 0xFF, 0xFF, 0x7F, 0x01};
    WriteBytes("damaged.lay", damaged);
    struct Case {
        std::string file;
        std::string folder;
        int32_t code;
    };
    // Cuts the final slash. The loader adds none of its own, so even the good file isn't found and
    // gives the same code 2 as a missing one, while code 3 is kept for a file that opens but can't
    // be read.
    const std::string noSeparator = m_kFolder.substr(0, m_kFolder.size() - 1);
    const Case cases[] = {
        {"good.lay", noSeparator, 2},
        {"missing.lay", m_kFolder, 2},
        {"damaged.lay", m_kFolder, 3},
    };
    for (const Case& c : cases)
        CreateCity(ZqString("City"), c.file, c.folder);
    EXPECT_EQ(LoadAllCities(), 0);
    // All three cities have the same name, so they are matched to their cases by position, which
    // is the order of creation.
    for (size_t i = 0; i < std::size(cases); ++i) {
        CCity* city = GetCities()[i];
        EXPECT_EQ(city->GetErrorCode(), cases[i].code) << cases[i].file;
        EXPECT_TRUE(city->IsReleased());
        EXPECT_EQ(city->GetCamera(), nullptr);
        EXPECT_TRUE(city->GetInstances().empty());
        EXPECT_FALSE(SelectCityByIndex(static_cast<uint32_t>(i)));
        // A released city's frame does nothing.
        city->Update(0.1f);
        city->Render();
    }
}

TEST_F(CityLoadTest, ReleaseWithoutSceneLeavesEveryOwnedPointerNull)
{
    // Owned by the test and not made through CreateCity, so it can be released and destroyed by
    // hand. The path planner exists from construction, before there is a scene.
    auto city = std::make_unique<CCity>(ZqString("Plain"), "none.lay", m_kFolder);
    ASSERT_NE(city->GetPathPlanner(), nullptr);
    EXPECT_FALSE(city->BuildScene()); // no tiles
    city->Release();
    EXPECT_EQ(city->GetCamera(), nullptr);
    EXPECT_EQ(city->GetPathPlanner(), nullptr);
    EXPECT_EQ(city->GetTraffic(), nullptr);
    EXPECT_EQ(city->GetPedestrians(), nullptr);
    EXPECT_EQ(city->GetAnimatedObjects(), nullptr);
    EXPECT_EQ(city->GetBorder(), nullptr);
    // Release must stand being repeated. The reset after it runs the destructor on a city that is
    // already released.
    city->Release();
    city.reset();
}

TEST_F(CityLoadTest, CityNotCurrentKeepsItsCameraButTicksTheVignettes)
{
    WriteLayout("a.lay", 8, 8);
    WriteLayout("b.lay", 8, 8);
    CCity* first = CreateCity(ZqString("First"), "a.lay", m_kFolder);
    CCity* second = CreateCity(ZqString("Second"), "b.lay", m_kFolder);
    ASSERT_EQ(LoadAllCities(), 2);
    ASSERT_TRUE(SelectCityByIndex(0));
    // The test never deletes the vignette. It keeps the raw pointer to read the sum, and doesn't
    // touch it after the frame that takes it off the running list.
    auto* vignette = new TickCountingVignette;
    ASSERT_TRUE(first->StartVignette(vignette));

    // The added heading is only stored until the camera updates. Since the second city isn't
    // current, its camera stays dirty and the heading stays at the starting 0.7853982.
    second->GetCamera()->AddHeading(0.5f);
    second->Update(0.25f);
    EXPECT_TRUE(second->GetCamera()->IsDirty());
    EXPECT_EQ(second->GetCamera()->GetHeading(), 0.7853982f);
    // The vignette was started through the first city but ticked by the second one's update:
    // running vignettes are shared between cities. 0.25 is exact in binary, so plain equality
    // holds here and for the 0.5 below.
    EXPECT_EQ(vignette->m_fTicked, 0.25f);

    first->GetCamera()->AddHeading(0.5f);
    first->Update(0.25f);
    EXPECT_FALSE(first->GetCamera()->IsDirty());
    EXPECT_FLOAT_EQ(first->GetCamera()->GetHeading(), 0.7853982f + 0.5f);
    EXPECT_EQ(vignette->m_fTicked, 0.5f);

    // A finished vignette leaves with the next frame.
    vignette->m_bFinished = true;
    second->Update(0.25f);
    EXPECT_TRUE(GetRunningVignettes().empty());
}

TEST_F(CityLoadTest, RenderBracketsTheGridAndTheBorderInOneFrame)
{
    NiPointer<fakes::RecordingRenderer> renderer = new fakes::RecordingRenderer;
    // Set before the load, because the city's camera is expected to hold this renderer once the
    // scene is built.
    SceneRenderer = renderer;
    WriteLayout("drawn.lay", 8, 8);
    CCity* city = CreateCity(ZqString("Drawn"), "drawn.lay", m_kFolder);
    ASSERT_EQ(LoadAllCities(), 1);
    ASSERT_TRUE(SelectCityByIndex(0));
    EXPECT_EQ(CurrentSceneCamera, city->GetCamera()->GetCamera());
    EXPECT_EQ(city->GetCamera()->GetCamera()->GetRenderer(), renderer.Get());

    // Remembers the accumulator from before the frame. Render may use another one meanwhile but
    // has to put this one back.
    NiPointer<NiAccumulator> sorter = renderer->GetAccumulator();
    // Drops the calls recorded while loading, so that the first entry belongs to the frame.
    renderer->ClearCalls();
    city->Render();
    std::vector<std::string> names;
    for (const std::string& call : renderer->m_kCalls)
        names.push_back(call.substr(0, call.find('(')));
    // Gives the position of the first call with that name, or names.size() when there is none.
    auto at = [&names](const std::string& name) {
        return std::find(names.begin(), names.end(), name) - names.begin();
    };
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "SetCameraData");
    EXPECT_EQ(names[1], "BeginFrame");
    EXPECT_EQ(names.back(), "EndFrame");
    EXPECT_LT(at("BeginFrame"), at("BeginBatch"));
    // The border is the frame's last batch: its eight quads.
    const auto lastBatch = std::find(names.rbegin(), names.rend(), "BeginBatch").base();
    // The base() of a reverse iterator points one past the element found, so lastBatch is the call
    // right after the last BeginBatch. Counting from there to the next EndBatch covers that batch
    // alone.
    const auto batchEnd = std::find(lastBatch, names.end(), "EndBatch");
    ASSERT_NE(batchEnd, names.end());
    EXPECT_EQ(std::count(lastBatch, batchEnd, "BatchRenderShape"), 8);
    EXPECT_EQ(renderer->GetAccumulator(), sorter.Get());

    // Releasing the current city leaves no scene camera behind.
    city->Release();
    EXPECT_EQ(CurrentSceneCamera, nullptr);
    // The global holds a reference too; clearing it keeps this renderer out of later tests.
    SceneRenderer = nullptr;
}

TEST_F(CityLoadTest, ModelSeesNeighbourhoodsAndBuildingsByName)
{
    {
        CCityTileGrid grid;
        grid.SetTileLibrary(&CTileLibrary::Get());
        // 8 rows and 9 columns, so swapped Rows() and Columns() would be noticed.
        grid.SetSize(8, 9);
        grid.SetTileNames({"A"});
        auto hood = std::make_unique<CCityTileNeighborhood>();
        hood->m_Label = "Old Town";
        grid.AddNeighborhood(std::move(hood));
        for (uint32_t r = 0; r < 8; ++r)
            for (uint32_t c = 0; c < 9; ++c)
                ASSERT_NE(grid.AddTileInstance("A", 0, r, c), 0u);
        // Index 0 is "Old Town", the only neighbourhood of this grid.
        grid.FindInstance(1)->SetNeighborhood(0);
        WriteBytes("named.lay", city_test::GridBytes(grid));
    }
    CCity* city = CreateCity(ZqString("Named"), "named.lay", m_kFolder);
    ASSERT_EQ(LoadAllCities(), 1);
    model::ICityGrid& seen = *city;
    EXPECT_EQ(seen.Columns(), 9);
    EXPECT_EQ(seen.Rows(), 8);
    EXPECT_EQ(seen.FindNeighborhoodIndex("Old Town"), 0);
    EXPECT_EQ(seen.FindNeighborhoodIndex("Nowhere"), -1);

    seen.SetNeighborhoodTileState("Old Town", 1);
    EXPECT_EQ(city->GetNeighborhood(0)->m_iTileState, 1);
    seen.SetNeighborhoodGraffiti("Old Town", nullptr, true);
    EXPECT_TRUE(city->GetNeighborhood(0)->m_bGraffitiVisible);
    // Passes false where "Old Town" holds true. If an unknown name fell back to the first
    // neighbourhood, the check after these two calls would fail.
    seen.SetNeighborhoodGraffiti("Nowhere", nullptr, false);
    seen.SetNeighborhoodTileState("Nowhere", 0);
    EXPECT_TRUE(city->GetNeighborhood(0)->m_bGraffitiVisible);

    // Unknown buildings answer nothing and change nothing.
    EXPECT_FALSE(seen.HasBuilding("Ministry"));
    EXPECT_EQ(seen.BuildingNeighborhoodLabel("Ministry"), "");
    EXPECT_TRUE(seen.FindBuildingMarkers("Ministry", "GATHERPOINT01").empty());
    seen.SetBuildingState("Ministry", 2);
    seen.ShowBuildingGraffiti("Ministry", true);
}

TEST_F(CityLoadTest, MapsAdapterCreatesLoadsSelectsAndKeepsCameraPresets)
{
    WriteLayout("preset.lay", 10, 10);
    CityMapsAdapter adapter;
    model::ICityGrid* grid = adapter.CreateCity("Harbour", "preset.lay", m_kFolder);
    // Creating a city doesn't open its file, so the missing one only fails in LoadAllCities. Its
    // pointer can still be passed to the adapter afterwards.
    model::ICityGrid* broken = adapter.CreateCity("Broken", "missing.lay", m_kFolder);
    ASSERT_NE(grid, nullptr);
    model::CityCamera camera;
    EXPECT_FALSE(adapter.GetCamera(grid, camera)); // no scene yet
    adapter.LoadAllCities();

    const CCity* city = GetCities()[0];
    model::CityCamera preset;
    // The preset lies inside the camera's limits, close to the centre, with pitch -1.0 between
    // -1.134464 and -0.7853982 and zoom 2.0 between 0.4 and 4.0. Clamping therefore leaves it
    // alone and the values can be compared exactly.
    preset.x = city->GetCentreX() + 10.0f;
    preset.y = city->GetCentreY() - 20.0f;
    preset.z = 300.0f;
    preset.yaw = 0.25f;
    preset.pitch = -1.0f;
    preset.zoom = 2.0f;
    adapter.SetCamera(grid, preset);
    // A city whose load failed has no camera. Setting one must do nothing, and reading it back
    // below must return false.
    adapter.SetCamera(broken, preset);
    ASSERT_TRUE(adapter.GetCamera(grid, camera));
    EXPECT_EQ(camera.x, preset.x);
    EXPECT_EQ(camera.y, preset.y);
    EXPECT_EQ(camera.z, 300.0f);
    EXPECT_EQ(camera.yaw, 0.25f);
    EXPECT_EQ(camera.pitch, -1.0f);
    EXPECT_EQ(camera.zoom, 2.0f);
    EXPECT_FALSE(adapter.GetCamera(broken, camera));

    adapter.SelectCityByIndex(1); // the broken city cannot become current
    adapter.SelectCityByIndex(-1);
    EXPECT_EQ(GetCurrentCityIndex(), 0u);
    adapter.SelectCityByIndex(0);
    EXPECT_EQ(CurrentSceneCamera, city->GetCamera()->GetCamera());
    // The test ends with its city still current, so the global is cleared by hand before TearDown
    // unloads the city.
    CurrentSceneCamera = nullptr;
}

TEST_F(CityLoadTest, CitiesLoadedOnAnotherThreadAreDrawnOnThisOne)
{
    WriteLayout("north.lay", 8, 8);
    WriteLayout("south.lay", 9, 8);
    NiPointer<fakes::RecordingRenderer> renderer = new fakes::RecordingRenderer;
    SceneRenderer = renderer;
    // -1 can't be mistaken for a load that ran and found no good city, which would give 0.
    int32_t loaded = -1;
    // The loading thread hands the list over when it ends.
    std::thread loader([this, &loaded] {
        CreateCity(ZqString("North"), "north.lay", m_kFolder);
        CreateCity(ZqString("South"), "south.lay", m_kFolder);
        loaded = LoadAllCities();
        SelectCityByIndex(1);
    });
    // The join is what makes the shared list usable here: everything the loader wrote is visible
    // after it, and no city is touched on this thread before it.
    loader.join();
    ASSERT_EQ(loaded, 2);
    EXPECT_EQ(GetCurrentCityIndex(), 1u);

    CCity* north = GetCities()[0];
    auto* vignette = new TickCountingVignette;
    ASSERT_TRUE(north->StartVignette(vignette));
    for (int frame = 0; frame < 3; ++frame) {
        CCityTileGrid::StepRunningVignettes();
        for (CCity* city : GetCities()) {
            city->Update(0.05f);
            city->Render();
        }
    }
    EXPECT_EQ(GetVignetteQueueCount(), 1u);
    // Three frames times two cities times 0.05 gives 0.3. The StepRunningVignettes call in each
    // frame adds no time of its own, or the sum would be larger.
    EXPECT_FLOAT_EQ(vignette->m_fTicked, 0.3f);
    EXPECT_FALSE(renderer->CallsNamed("EndFrame").empty());
    // Unloads while the renderer is still set, and only then lets go of it. The call in TearDown
    // then finds no cities left.
    UnloadAllCities();
    SceneRenderer = nullptr;
}

TEST_F(CityLoadTest, ModelReachesALabelledBuildingAndItsMarkers)
{
    city_test::TileSpec spec = city_test::Named("Hall");
    spec.states[1] = true;
    spec.objects = {{"HallBody", "Body"}, {"HallRuin", "Body", 1}, {"HallGather", "GATHERPOINT01", 0, 0x4}};
    spec.buildings = {{"Hall", {"HallBody"}}};
    // The definition has to be in the library before the grid is filled, since AddTileInstance
    // finds "Hall" there by name.
    ASSERT_TRUE(CTileLibrary::Get().Add(city_test::MakeDefinition(spec)));
    uint32_t hallId = 0;
    {
        CCityTileGrid grid;
        grid.SetTileLibrary(&CTileLibrary::Get());
        grid.SetSize(8, 8);
        grid.SetTileNames({"A", "Hall"});
        hallId = grid.AddTileInstance("Hall", 0, 2, 3);
        ASSERT_NE(hallId, 0u);
        for (uint32_t r = 0; r < 8; ++r)
            for (uint32_t c = 0; c < 8; ++c) {
                // The hall already holds cell (2, 3); the other 63 cells get tile "A".
                if (r != 2 || c != 3) {
                    ASSERT_NE(grid.AddTileInstance("A", 0, r, c), 0u);
                }
            }
        ASSERT_EQ(grid.GetBuildings().size(), 1u);
        // Placing the tile created the building. The label is set before the bytes are written, so
        // "Ministry" is the name the loaded city knows it by.
        grid.GetBuildings().front()->m_sLabel = "Ministry";
        WriteBytes("hall.lay", city_test::GridBytes(grid));
    }
    CCity* city = CreateCity(ZqString("Seat"), "hall.lay", m_kFolder);
    ASSERT_EQ(LoadAllCities(), 1);
    model::ICityGrid& seen = *city;
    ASSERT_TRUE(seen.HasBuilding("Ministry"));
    seen.SetBuildingState("Ministry", 1);
    CCityTileInstance* hall = city->FindBuildingByLabel("Ministry")->m_pkInstance;
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(hall->GetSwitchIndex(), 1);
    seen.SetBuildingState("Ministry", 0);
    EXPECT_EQ(hall->GetSwitchIndex(), 0);

    const std::vector<model::SceneMarker> markers = seen.FindBuildingMarkers("Ministry", "GATHERPOINT01");
    std::vector<CCityMarker> direct;
    // Asks the city directly for the same node, limited to the hall's own tile id, to get a
    // position to compare the model's marker with.
    city->FindNodesByName(direct, "GATHERPOINT01", hall->m_uiID, 0, 0, 0, 0, -1);
    ASSERT_EQ(markers.size(), 1u);
    ASSERT_EQ(direct.size(), 1u);
    const NiPoint3 at = direct[0].GetWorldPosition();
    EXPECT_EQ(markers[0].x, at.x);
    EXPECT_EQ(markers[0].y, at.y);
    EXPECT_EQ(markers[0].heading, 0.0f);
}

TEST_F(CityLoadTest, AgentsReachTheirCitysIndexAndSceneAndGoBeforeThem)
{
    WriteLayout("agents.lay", 8, 10);
    CCity* city = CreateCity(ZqString("Crossing"), "agents.lay", m_kFolder);
    ASSERT_EQ(LoadAllCities(), 1);
    CPathPlanner* planner = city->GetPathPlanner();
    ASSERT_NE(planner, nullptr);
    // A city has several base classes, so the cast picks the one the planner stores before the
    // addresses are compared.
    EXPECT_EQ(planner->GetCity(), static_cast<ICityAgentHost*>(city));
    EXPECT_EQ(planner->GetNavGraph(), city->GetNavGraph());

    // The index covers the city: 10 x 8 tiles of 80, buckets of a twentieth.
    const CPointIndex* points = city->GetAgentIndex()->GetAgents();
    ASSERT_NE(points, nullptr);
    ASSERT_NE(points->GetGrid(), nullptr);
    // 10 x 80 = 800 across and 8 x 80 = 640 deep, in buckets of 20, give 40 and 32. Height isn't
    // divided.
    EXPECT_EQ(points->GetGrid()->divX, 40);
    EXPECT_EQ(points->GetGrid()->divY, 32);
    EXPECT_EQ(points->GetGrid()->divZ, 1);

    int deleted = 0;
    auto* agent = new CountedCityAgent(&deleted);
    agent->SetWorldPosition(city->GetCentreX() + 30.0f, city->GetCentreY() - 20.0f, 0.0f);
    // From here the planner owns the agent; the test doesn't delete it.
    ASSERT_TRUE(planner->AddAgent(agent));
    EXPECT_TRUE(city->GetAgentIndex()->IsRegistered(agent));
    city->Update(0.05f);
    std::vector<CCityAgent*> near;
    // Searches within 5 of the starting point, after one short update, and expects this agent and
    // no other.
    city->GetAgentIndex()->FindAgentsNear(NiPoint3(city->GetCentreX() + 30.0f, city->GetCentreY() - 20.0f, 0.0f),
                                          5.0f, near);
    EXPECT_EQ(near, std::vector<CCityAgent*>{agent});

    // The path display (here only the target marker) enters the city's
    // tree of moving objects.
    ASSERT_TRUE(planner->ToggleShowPaths());
    // Read only after the display is switched on, when the marker has its handle.
    const CityObjectHandle marker = agent->MarkerHandle();
    ASSERT_NE(marker, kNoCityObject);
    EXPECT_NE(city->GetObjectNode(marker), nullptr);

    // Release deletes the agents while the index and the trees still stand.
    city->Release();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(city->GetPathPlanner(), nullptr);
    EXPECT_EQ(city->GetAgentIndex(), nullptr);
}
