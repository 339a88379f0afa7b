// The game model over real cities: cities set up through the installed
// registry, the model's building and neighbourhood changes reaching the
// tiles, camera presets coming back, and the installer's leaving order.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Building.h"
#include "CCity.h"
#include "CCityCamera.h"
#include "CCityTileBldg.h"
#include "CCityTileInstance.h"
#include "CCityTileNeighborhood.h"
#include "CTileObjectSwitch.h"
#include "CityAnimatedObjects.h"
#include "CityGridFixture.h"
#include "CityMapsInstall.h"
#include "CityRegistry.h"
#include "EngineFiles.h"
#include "GameData.h"
#include "ModelServices.h"
#include "Neighborhood.h"
#include "NiTexture.h"
#include "NiTexturingProperty.h"
#include "PoliticalOrg.h"
#include "Scenario.h"
#include "SceneRenderHelper.h"
#include "platform/crt/CrtRand.h"

namespace {

// A texture as the game's texture cache hands it out; only its size counts.
class SizedGraffitiTexture : public NiTexture {
public:
    // The size is fixed at construction and reported through the two virtual getters, so a test
    // can pick dimensions without loading an image.
    SizedGraffitiTexture(uint32_t width, uint32_t height) : m_uiWidth(width), m_uiHeight(height) {}
    uint32_t GetWidth() const override { return m_uiWidth; }
    uint32_t GetHeight() const override { return m_uiHeight; }

private:
    uint32_t m_uiWidth, m_uiHeight;
};

// Gives the scene node behind one of a tile's switches, or null when the tile has no switch under
// that key. Keys are looked up exactly as given: the tests ask for "body" and "paint" in lower
// case although the tile spec spells them "Body" and "Paint".
NiSwitchNode* TileSwitch(const CCityTileInstance& tile, const std::string& key)
{
    auto found = tile.GetSwitches().find(key);
    return found == tile.GetSwitches().end() ? nullptr : found->second->GetNode();
}

// A game's records that see, as they go, how many cities are still loaded.
struct CityRecords {
    GameData game;
    // Must be set before the records go, because the destructor writes through it unchecked. The
    // counter it points at belongs to the test and has to outlive the records.
    size_t* citiesAtDeletion = nullptr;
    // A destructor's body runs before the members are destroyed, so the number is taken while the
    // GameData still exists. A count of 2 therefore means both cities were still loaded when the
    // deletion began.
    ~CityRecords() { *citiesAtDeletion = GetCities().size(); }
};

// Gives each test a scratch folder and a tile library holding the plain tile "A" and the "Hall"
// tile with its body, ruin, graffiti and smoke models. WriteCapital and AddCities then supply the
// layout file and the records that point at it; the tests call them in that order, as the layout
// is read when SetUpCities runs.
class CityModelTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder. The trailing slash matters, since file names are appended to this string
        // directly.
        m_kFolder = testing::TempDir() + "/city_model_" + std::to_string(::getpid()) + "/";
        std::filesystem::create_directories(m_kFolder);
        city_test::EnsureModel("HallPaint");
        CObject3D* paint = Object3DManager::Get()->Find("HallPaint");
        // The graffiti test later reads a texture from this model's texturing property, so the
        // model needs one. The check keeps a second property from being attached when the model
        // already carries one.
        if (!paint->FindPropertyByType(NiProperty::TEXTURING))
            paint->AttachProperty(new NiTexturingProperty);
        ASSERT_TRUE(CTileLibrary::Get().Add(city_test::MakeDefinition(city_test::Named("A"))));
        city_test::TileSpec hall = city_test::Named("Hall");
        // Switches on the tile's second state, the one HallRuin is listed under; the tests see it
        // as index 1 of the body switch.
        hall.states[1] = true;
        city_test::EnsureModel("HallSmoke");
        // Smoke rises where the hall's effect marker stands.
        hall.objects = {{"HallBody", "Body"},
                        {"HallRuin", "Body", 1},
                        {"HallPaint", "Paint", 0, 0x2800},
                        {"HallSmoke", "EFFECT01", 0, 0, 12.0f, 6.0f, 4.0f, 0.5f}};
        // Declares the hall body as a building, so that placing this tile gives the grid one
        // building to label and to find again.
        hall.buildings = {{"Hall", {"HallBody"}}};
        ASSERT_TRUE(CTileLibrary::Get().Add(city_test::MakeDefinition(hall)));
        // The models outlive the grids that place them.
        for (const char* name : {"HallBody", "HallRuin", "HallPaint", "HallSmoke"})
            m_kModels.emplace_back(Object3DManager::Get()->Find(name));
    }
    void TearDown() override
    {
        // Also covers a test that stopped at a failed assertion with its cities still loaded.
        UnloadAllCities();
        std::filesystem::remove_all(m_kFolder);
    }

    // An 8 x 8 layout: the hall (building "Ministry", in "Old Town") at
    // row 2, column 3, plain tiles elsewhere.
    void WriteCapital()
    {
        // The layout is built in memory and then serialised, so the tests load it from disk
        // through the same route as any city.
        CCityTileGrid grid;
        grid.SetTileLibrary(&CTileLibrary::Get());
        grid.SetSize(8, 8);
        grid.SetTileNames({"A", "Hall"});
        auto hood = std::make_unique<CCityTileNeighborhood>();
        hood->m_Label = "Old Town";
        grid.AddNeighborhood(std::move(hood));
        // The arguments after the state are row, then column. A returned id of 0 means the tile
        // was not placed.
        const uint32_t hallId = grid.AddTileInstance("Hall", 0, 2, 3);
        ASSERT_NE(hallId, 0u);
        // Neighbourhoods are referred to by index; 0 is "Old Town", the one just added.
        grid.FindInstance(hallId)->SetNeighborhood(0);
        for (uint32_t r = 0; r < 8; ++r)
            for (uint32_t c = 0; c < 8; ++c) {
                // The hall already stands in this cell. The loop places the other 63 of the 64
                // tiles.
                if (r != 2 || c != 3) {
                    ASSERT_NE(grid.AddTileInstance("A", 0, r, c), 0u);
                }
            }
        // With one building in the grid, front() below is certain to be the hall's.
        ASSERT_EQ(grid.GetBuildings().size(), 1u);
        // This label is what a Building record's Label3D has to match for the model to reach the
        // tile.
        grid.GetBuildings().front()->m_sLabel = "Ministry";
        const std::vector<uint8_t> bytes = city_test::GridBytes(grid);
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete when the method returns.
        std::ofstream(m_kFolder + "capital.lay", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Capital (its camera stored) and Village (its layout missing).
    void AddCities(GameData& game)
    {
        game.sScenPath = m_kFolder;
        // Index 0 is the capital in the list built below, which makes it the current city after
        // the setup.
        game.nCurrentCity = 0;
        auto* capital = new CityData();
        capital->Name = "Capital";
        capital->mapfilename = "capital.lay";
        // Marks the six values below as a stored camera. They all differ, so two fields swapped on
        // the way to the camera or back would show. The village leaves the flag unset.
        capital->m_bCamSet = true;
        capital->m_fCamX = 30.0f;
        capital->m_fCamY = -20.0f;
        capital->m_fCamZ = 300.0f;
        capital->m_fCamYaw = 0.25f;
        capital->m_fCamPitch = -1.0f;
        capital->m_fCamZoom = 2.0f;
        auto* village = new CityData();
        village->Name = "Village";
        // No test writes this file, so loading the village fails with CITY_ERROR_OPEN.
        village->mapfilename = "village.lay";
        game.Cities = {capital, village};
    }

    std::string m_kFolder;
    std::vector<NiPointer<CObject3D>> m_kModels;
};

}  // namespace

TEST_F(CityModelTest, ModelSetsUpItsCitiesAndReachesTheirTiles)
{
    WriteCapital();
    // Declared before the game so that it is destroyed after it: locals go in reverse order, and
    // the records pointing at the cities must be gone before the installer unloads them.
    CityMapsInstall install;
    GameData game;
    AddCities(game);
    game.SetUpCities();

    // Both are listed, the village's failed load included; the capital is
    // current with its stored camera.
    ASSERT_EQ(GetCities().size(), 2u);
    CCity* capital = GetCities()[0];
    // The record holds the interface pointer, so the city is converted to the same base before the
    // addresses are compared.
    EXPECT_EQ(game.Cities[0]->m_pCityMap, static_cast<model::ICityGrid*>(capital));
    EXPECT_EQ(game.Cities[1]->m_pCityMap, static_cast<model::ICityGrid*>(GetCities()[1]));
    EXPECT_EQ(GetCities()[1]->GetErrorCode(), CCity::CITY_ERROR_OPEN);
    EXPECT_EQ(GetCurrentCity(), capital);
    ASSERT_NE(capital->GetCamera(), nullptr);
    EXPECT_EQ(CurrentSceneCamera, capital->GetCamera()->GetCamera());
    EXPECT_EQ(capital->GetCamera()->GetZoom(), 2.0f);
    EXPECT_EQ(capital->GetCamera()->GetHeading(), 0.25f);

    // The stored camera comes back as applied; the village has none.
    CityData* stored = game.Cities[0];
    // Cleared first, so that the values checked below can only have been written back by
    // StoreCityCameras.
    stored->m_fCamX = stored->m_fCamY = stored->m_fCamZ = 0.0f;
    stored->m_fCamYaw = stored->m_fCamPitch = stored->m_fCamZoom = 0.0f;
    game.StoreCityCameras();
    EXPECT_EQ(stored->m_fCamX, 30.0f);
    EXPECT_EQ(stored->m_fCamY, -20.0f);
    EXPECT_EQ(stored->m_fCamZ, 300.0f);
    EXPECT_EQ(stored->m_fCamYaw, 0.25f);
    EXPECT_EQ(stored->m_fCamPitch, -1.0f);
    EXPECT_EQ(stored->m_fCamZoom, 2.0f);
    EXPECT_FALSE(game.Cities[1]->m_bCamSet);

    // A damaged building shows its ruin model; repaired, the whole one.
    CCityTileInstance* hall = capital->FindBuildingByLabel("Ministry")->m_pkInstance;
    ASSERT_NE(hall, nullptr);
    NiSwitchNode* body = TileSwitch(*hall, "body");
    NiSwitchNode* paint = TileSwitch(*hall, "paint");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(paint, nullptr);
    Building ministry;
    // The record names its tile by city and label, not by pointer; the two strings must match the
    // CityData's name and the label in the layout.
    ministry.CityName = "Capital";
    ministry.Label3D = "Ministry";
    ministry.my_GameData = &game;
    ministry.ShowDamagedModel();
    // Index 1 selects HallRuin, index 0 the whole HallBody.
    EXPECT_EQ(body->GetIndex(), 1);
    ministry.Repair();
    EXPECT_EQ(body->GetIndex(), 0);

    // Fresh graffiti of an organisation with a 256 x 256 texture, and no
    // unemployment: the neighbourhood's tiles show both.
    NiPointer<NiTexture> texture = new SizedGraffitiTexture(256, 256);
    auto* org = new PoliticalOrg();
    org->ImageTextureGraffiti = texture.Get();
    auto* town = new Neighborhood();
    town->CityName = "Capital";
    town->Label3D = "Old Town";
    town->Unemployment = 0;
    // With the day count at 10 this graffiti is one day old and shows. At day 40 further down it
    // is 31 days old and has faded.
    town->DayOfLastGraffiti = 9;
    town->GraffitiedBy = org;
    game.PoliticalOrgs = {org};
    game.Neighborhoods = {town};
    game.DayCount = 10;
    EXPECT_TRUE(paint->GetAppCulled());
    game.RefreshCityEffects();
    // Repair left this switch at 0, so the 1 comes from the refresh and the neighbourhood's
    // unemployment of zero, not from the earlier damage.
    EXPECT_EQ(body->GetIndex(), 1);
    EXPECT_FALSE(paint->GetAppCulled());
    ASSERT_NE(paint->GetAt(0), nullptr);
    // The texture sits on a property below the switch's first child, so the search starts there
    // and not at the switch itself.
    NiTexturingProperty* painted = FindFirstTexturingProperty(paint->GetAt(0));
    ASSERT_NE(painted, nullptr);
    ASSERT_NE(painted->GetBaseMap(), nullptr);
    EXPECT_EQ(painted->GetBaseMap()->GetTexture(), texture.Get());

    // Faded: hidden again, the texture kept.
    game.DayCount = 40;
    game.RefreshCityEffects();
    EXPECT_TRUE(paint->GetAppCulled());
    // The global still points at the capital's camera, which goes when the installer unloads the
    // cities at the end of this scope.
    CurrentSceneCamera = nullptr;
}

TEST_F(CityModelTest, CitiesUnloadOnlyAfterTheRecordsPointingAtThemAreGone)
{
    WriteCapital();
    // A value no deletion here could record: as long as it reads 99, the records' destructor has
    // not run.
    size_t citiesAtDeletion = 99;
    auto install = std::make_unique<CityMapsInstall>();
    EXPECT_EQ(model::GetCityMaps(), &install->GetAdapter());
    EXPECT_EQ(model::GetCityCameras(), &install->GetAdapter());
    // Shared ownership lets the test keep the records alive after the installer has given up its
    // own hold.
    auto records = std::make_shared<CityRecords>();
    records->citiesAtDeletion = &citiesAtDeletion;
    AddCities(records->game);
    records->game.SetUpCities();
    ASSERT_EQ(GetCities().size(), 2u);

    // Someone else still holds the records: the services go, the cities stay.
    std::shared_ptr<CityRecords> elsewhere = records;
    install->HoldRecords(std::move(records));
    // Returns false because the records outlived the installer's release. The services are
    // withdrawn all the same, while unloading the cities is put off.
    EXPECT_FALSE(install->Remove());
    EXPECT_EQ(model::GetCityMaps(), nullptr);
    EXPECT_EQ(model::GetCityCameras(), nullptr);
    EXPECT_EQ(GetCities().size(), 2u);
    EXPECT_EQ(citiesAtDeletion, 99u);

    // Drops the last owner, so the records are deleted here, with both cities still loaded. Only
    // then can the second Remove finish the job.
    elsewhere.reset();
    EXPECT_EQ(citiesAtDeletion, 2u);
    EXPECT_TRUE(install->Remove());
    EXPECT_TRUE(GetCities().empty());
    install.reset();  // a second removal changes nothing
    EXPECT_TRUE(GetCities().empty());
}

TEST_F(CityModelTest, LeavingDeletesTheRecordsBeforeTheCities)
{
    WriteCapital();
    // Starting at 0 makes the check for 2 fail both when the records are deleted after the cities
    // and when they are never deleted.
    size_t citiesAtDeletion = 0;
    {
        // Remove is not called here: the destructor at the closing brace has to do the whole
        // leaving by itself.
        CityMapsInstall install;
        auto records = std::make_unique<CityRecords>();
        records->citiesAtDeletion = &citiesAtDeletion;
        AddCities(records->game);
        records->game.SetUpCities();
        install.HoldRecords(std::move(records));
    }
    EXPECT_EQ(citiesAtDeletion, 2u);
    EXPECT_TRUE(GetCities().empty());
    EXPECT_EQ(model::GetCityMaps(), nullptr);
}

TEST_F(CityModelTest, SmokeRisesInTheBuildingsOwnCity)
{
    WriteCapital();
    // The same layout under a second name gives two cities a "Ministry" each, so only the record's
    // city name can tell them apart.
    std::filesystem::copy_file(m_kFolder + "capital.lay", m_kFolder + "harbour.lay");
    CityMapsInstall install;
    // Held by pointer so that the records can be deleted before the installer, in the middle of
    // the test.
    auto game = std::make_unique<GameData>();
    AddCities(*game);
    auto* harbourData = new CityData();
    harbourData->Name = "Harbour";
    harbourData->mapfilename = "harbour.lay";
    game->Cities.push_back(harbourData);
    game->SetUpCities();
    ASSERT_EQ(GetCities().size(), 3u);
    CCity* capital = GetCities()[0];
    CCity* harbour = GetCities()[2];
    ASSERT_EQ(GetCurrentCity(), capital);
    ASSERT_FALSE(harbour->IsReleased());

    // Smoke kinds whose model is missing: objects that show nothing.
    ScopedEngineDataRoot root(m_kFolder);
    std::ofstream(m_kFolder + "Animations.csv") << "Name,Filename,Scale,Speed,Type,ZOffset,Rotation\n"
                                                   "BuildingSmokeLow01,none.nif,1,1,0,0,0\n"
                                                   "BuildingSmokeLow02,none.nif,1,1,0,0,0\n"
                                                   "BuildingSmokeLow03,none.nif,1,1,0,0,0\n";
    // The return value is the number of rows taken, one for each smoke kind above.
    ASSERT_EQ(LoadCrowdAnimationTable(""), 3);

    Building ministry;
    ministry.CityName = "Harbour";
    ministry.Label3D = "Ministry";
    ministry.my_GameData = game.get();
    const std::vector<model::SceneMarker> markers = harbour->FindBuildingMarkers("Ministry", "EFFECT01");
    ASSERT_EQ(markers.size(), 1u);
    // A heading of zero would let the direction checks below pass even if the smoke were never
    // turned.
    EXPECT_NE(markers[0].heading, 0.0f);
    {
        // The scripted draw of 1 picks the second of the three kinds, counted from 0, hence
        // BuildingSmokeLow02 below. The braces end the script once the smoke has started.
        crt::ScriptedRand draws({1});
        ASSERT_TRUE(ministry.StartSmokeEffects());
    }
    ASSERT_EQ(ministry.SmokeEffects.size(), 1u);
    // The capital is the current city, so smoke placed by currency instead of by the record's city
    // name would turn up here.
    EXPECT_TRUE(capital->GetAnimatedObjects()->GetObjects().empty());
    ASSERT_EQ(harbour->GetAnimatedObjects()->GetObjects().size(), 1u);
    CCityAnimatedObject* smoke = harbour->GetAnimatedObjects()->GetObjects().front();
    EXPECT_EQ(smoke->GetEntry()->name, "BuildingSmokeLow02");
    EXPECT_EQ(smoke->GetKind(), 5);
    EXPECT_NE(ministry.SmokeEffects.front(), static_cast<void*>(smoke));  // a handle, not the address
    const NiPoint3 at = smoke->GetWorldPosition();
    EXPECT_EQ(at.x, markers[0].x);
    EXPECT_EQ(at.y, markers[0].y);
    EXPECT_EQ(at.z, markers[0].z);
    // A bare object turned by the negated heading gives the expected direction through the same
    // arithmetic, which is why exact equality can be asked for.
    CCityAnimatedObject turned(nullptr, nullptr);
    turned.TurnBy(-markers[0].heading);
    EXPECT_EQ(smoke->GetForward().x, turned.GetForward().x);
    EXPECT_EQ(smoke->GetForward().z, turned.GetForward().z);

    ministry.StopSmokeEffects();
    EXPECT_TRUE(harbour->GetAnimatedObjects()->GetObjects().empty());
    EXPECT_TRUE(ministry.SmokeEffects.empty());

    // A handle kept past its city's unload is ignored.
    ASSERT_TRUE(ministry.StartSmokeEffects());
    // Copied so that the handles can still be presented after their city has gone.
    const std::vector<void*> kept = ministry.SmokeEffects;
    game.reset();
    install.Remove();
    EXPECT_TRUE(GetCities().empty());
    CityMapsAdapter adapter;
    // These calls have nothing to check but that they return: a stale handle and a null one must
    // both be ignored.
    adapter.PlaceAnimatedObject(kept.front(), 1.0f, 2.0f, 3.0f, 4.0f);
    adapter.DeleteAnimatedObject(kept.front());
    adapter.DeleteAnimatedObject(nullptr);
    // The game is gone, so the list is emptied directly and not through StopSmokeEffects.
    ministry.SmokeEffects.clear();
    // The table is global and would otherwise carry over into later tests.
    ClearCrowdAnimationTable();
}
