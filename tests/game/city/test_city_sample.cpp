// The shipped sample city loaded as the game loads it: its tiles from
// data/CityTiles/Default, its layout data/Scenarios/Sample/Vellamar.lay.
// Walks and drives cross it, and the scenes find their markers and doors.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CCity.h"
#include "CCityTileBldg.h"
#include "CCityTileCell.h"
#include "CCityTileInstance.h"
#include "CTileLibrary.h"
#include "CityDoorIndex.h"
#include "CityMapsAdapter.h"
#include "CityRegistry.h"
#include "EngineFiles.h"
#include "PathSearch.h"
#include "SparseGraphKinds.h"
#include "SparseGraphVLTR.h"

namespace {

const char* const kSampleBuildings[] = {
    "BLDG_COUNCIL_PALACE", "BLDG_INTERIOR_MINISTRY", "BLDG_ASSEMBLY_HALL",      "BLDG_PALACE_OF_JUSTICE",
    "BLDG_POLICE_HQ",      "BLDG_KARSK_PRISON",      "BLDG_BROADCAST_TOWER",    "BLDG_PRINT_WORKS",
    "BLDG_UNIVERSITY",     "BLDG_HARBOUR_DOCKS",     "BLDG_MERCHANTS_EXCHANGE", "BLDG_OLD_MARKET",
    "BLDG_LIBERTY_SQUARE", "BLDG_CATHEDRAL",         "BLDG_CLINIC",             "BLDG_FORUM_HQ",
    "BLDG_GUARD_HALL",
};
// FindNeighborhoodIndex gives a negative number for a label it does not know, so the tests accept
// 0, the first neighbourhood, as a good answer.
const char* const kSampleNeighbourhoods[] = {"NBHD_GOVERNMENT", "NBHD_OLD_QUARTER", "NBHD_HARBOURSIDE",
                                             "NBHD_UNIVERSITY_HILL", "NBHD_EASTERN_TENEMENTS"};

// The shipped tiles in the process-wide library, the data folder as root.
class SampleTilesTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The library outlives a test, so tiles or folders left by an earlier one could otherwise
        // answer this test's lookups.
        CTileLibrary::Get().Clear();
        // The folder is relative to the engine's data root, which m_kRoot has already set by the
        // time SetUp runs. A fatal failure here makes gtest skip the test body.
        ASSERT_TRUE(CTileLibrary::Get().AddSearchFolder("CityTiles\\Default\\"));
    }
    void TearDown() override
    {
        // Cities go first: their cells refer to tiles that came from the library, which is emptied
        // next.
        UnloadAllCities();
        CTileLibrary::Get().Clear();
    }

    // Must stay declared above m_kRoot. Members are initialised in declaration order, and
    // m_kRoot's initialiser reads this string.
    const std::string m_kData = (std::filesystem::path(VLTR_SOURCE_DIR) / "data").string();
    ScopedEngineDataRoot m_kRoot{m_kData};
};

// Adds one loaded city to the tile fixture. It has no TearDown of its own: the inherited one
// unloads the city before it empties the library.
class SampleCityTest : public SampleTilesTest {
protected:
    void SetUp() override
    {
        // The tile folder has to be registered before the layout is loaded, since the layout's
        // cells take their tiles from the library.
        SampleTilesTest::SetUp();
        // CreateCity only registers the city and does not report a bad layout. The file is read in
        // LoadAllCities, which returns how many cities loaded, and the city's error code then says
        // how its own load went.
        m_pkCity = CreateCity(ZqString("Vellamar"), "Vellamar.lay", m_kScenario);
        ASSERT_EQ(LoadAllCities(), 1);
        ASSERT_EQ(m_pkCity->GetErrorCode(), 0);
    }

    // The path's nodes from the node nearest (x0, y0) to the one nearest
    // (x1, y1), both of the given kind; empty when none is found.
    std::vector<int32_t> FindPath(float x0, float y0, float x1, float y1, uint8_t kind, uint8_t mover)
    {
        const SparseGraphVLTR& graph = *m_pkCity->GetNavGraph();
        const int32_t start = graph.GetIndex(x0, y0);
        const int32_t goal = graph.GetIndex(x1, y1);
        // These are EXPECT, not ASSERT, because gtest's fatal assertions need a function returning
        // void. They catch a layout change that moves an end point onto other ground, which would
        // otherwise show up only as a missing path.
        EXPECT_EQ(graph.GetKindAt(x0, y0), kind);
        EXPECT_EQ(graph.GetKindAt(x1, y1), kind);
        CPathSearch search(graph);
        search.Start(start, goal, mover);
        bool found = false;
        // RunCycle does a slice of the search and returns false until it is finished; only then
        // does found hold the outcome. The loop has no body because the call does the work.
        while (!search.RunCycle(found)) {
        }
        return found ? search.BuildPath() : std::vector<int32_t>{};
    }

    const std::string m_kScenario = m_kData + "/Scenarios/Sample/";
    // Handed out by CreateCity and not deleted here; it must not be used after TearDown has called
    // UnloadAllCities.
    CCity* m_pkCity = nullptr;
};

} // namespace

TEST_F(SampleTilesTest, ModelNamesTheLayoutByItsDataPath)
{
    // As the game model names it: the scenario's folder under the data
    // root, backslashes and any letter case.
    CityMapsAdapter adapter;
    // File and folder differ in letter case from the names on disk, so this city loads only if the
    // lookup ignores case, also on file systems that do not.
    ASSERT_NE(adapter.CreateCity("Vellamar", "vellamar.LAY", "scenarios\\SAMPLE\\"), nullptr);
    // A layout that does not exist still gives a city. The failure appears at load time, and it
    // must not stop the other city from loading.
    ASSERT_NE(adapter.CreateCity("Nowhere", "Nowhere.lay", "Scenarios\\Sample\\"), nullptr);
    adapter.LoadAllCities();
    // The failed city stays in the list, and the order is that of creation, which the indices 0
    // and 1 below depend on.
    ASSERT_EQ(GetCities().size(), 2u);
    EXPECT_EQ(GetCities()[0]->GetErrorCode(), 0);
    EXPECT_EQ(GetCities()[0]->GetRows(), 10u);
    EXPECT_EQ(GetCities()[1]->GetErrorCode(), CCity::CITY_ERROR_OPEN);
}

// A layout that is not there fails to open, one that is garbled is
// damaged; either way the city is left released and says why.
TEST_F(SampleTilesTest, ALayoutThatCannotBeReadSaysWhy)
{
    // Cleared before use as well as after, because a run that stopped early may have left its
    // files behind.
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "city_layout_errors";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        // The inner block closes the stream, which flushes the text to disk before the loop loads
        // the file.
        std::ofstream garbled(folder / "Garbled.lay", std::ios::binary);
        garbled << "not a city layout, only some text";
    }
    struct Case {
        const char* file;
        int32_t error;
    };
    const Case cases[] = {{"Missing.lay", CCity::CITY_ERROR_OPEN}, {"Garbled.lay", CCity::CITY_ERROR_DAMAGED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Removes the previous case's city, so that the count of 0 from LoadAllCities speaks of
        // this case alone.
        UnloadAllCities();
        CCity* city = CreateCity(ZqString("Broken"), c.file, folder.string() + "/");
        ASSERT_NE(city, nullptr);
        EXPECT_EQ(LoadAllCities(), 0);
        EXPECT_EQ(city->GetErrorCode(), c.error);
        // The pointer stays usable after the failed load: the city gives up its contents, not its
        // own object, and can still report its error.
        EXPECT_TRUE(city->IsReleased());
    }
    std::filesystem::remove_all(folder);
}

TEST_F(SampleCityTest, EveryCellStandsAndTheCameraHasRoom)
{
    EXPECT_EQ(m_pkCity->GetRows(), 10u);
    EXPECT_EQ(m_pkCity->GetCols(), 12u);
    // GetCell takes the row first, then the column. All 10 x 12 = 120 cells need a base tile; an
    // overlay tile is a separate layer on top of it.
    for (uint32_t r = 0; r < 10; ++r)
        for (uint32_t c = 0; c < 12; ++c)
            EXPECT_NE(m_pkCity->GetCell(r, c)->GetTile(), nullptr) << r << " " << c;
    // Both squares hold their fountains.
    EXPECT_NE(m_pkCity->GetCell(0, 6)->GetOverlayTile(), nullptr);
    EXPECT_NE(m_pkCity->GetCell(4, 4)->GetOverlayTile(), nullptr);
    const CCityCellRect inner = m_pkCity->GetInnerBounds();
    // Only a difference is asked for, not which side is larger. The walking test likewise sorts
    // the edges with fmin and fmax before using them.
    EXPECT_NE(inner.left, inner.right);
    EXPECT_NE(inner.bottom, inner.top);
}

TEST_F(SampleCityTest, EveryLabelResolves)
{
    for (const char* label : kSampleBuildings) {
        // Fatal, because the next line passes the building on to the neighbourhood query.
        const CCityTileBldg* building = m_pkCity->FindBuildingByLabel(label);
        ASSERT_NE(building, nullptr) << label;
        EXPECT_NE(m_pkCity->GetBuildingNeighborhood(building), nullptr) << label;
    }
    for (const char* label : kSampleNeighbourhoods)
        EXPECT_GE(m_pkCity->FindNeighborhoodIndex(label), 0) << label;
}

TEST_F(SampleCityTest, PeopleWalkAndCarsDriveAcrossTheCity)
{
    const CCityCellRect inner = m_pkCity->GetInnerBounds();
    // Both ends are drawn 4 units inwards, so that the nearest graph nodes lie inside the inner
    // bounds and not on their edge.
    const float west = std::fmin(inner.left, inner.right) + 4.0f;
    const float east = std::fmax(inner.left, inner.right) - 4.0f;
    // The second east-west road (row 6): its northern sidewalk and its lanes.
    const float road = m_pkCity->GetCell(6, 0)->GetCentreY();
    ASSERT_GT(road - 40.0f, std::fmin(inner.bottom, inner.top));
    ASSERT_LT(road + 40.0f, std::fmax(inner.bottom, inner.top) + 0.5f);
    const std::vector<int32_t> walk = FindPath(west, road - 32.0f, east, road - 32.0f, kKindSidewalk, kMoverPedestrian);
    // The count is of path nodes, not of units. A failed search returns an empty path and so fails
    // here too.
    EXPECT_GT(walk.size(), 100u);
    const std::vector<int32_t> drive = FindPath(west, road, east, road, kKindRoad, kMoverVehicle);
    EXPECT_GT(drive.size(), 100u);
}

TEST_F(SampleCityTest, ScenesFindTheirMarkersOnTheirBuildings)
{
    struct Wanted {
        const char* building;
        const char* marker;
        size_t count;
    };
    const Wanted wanted[] = {
        {"BLDG_LIBERTY_SQUARE", "MOVSPEAKER01", 1}, {"BLDG_LIBERTY_SQUARE", "GATHERPOINT01", 1},
        {"BLDG_LIBERTY_SQUARE", "STAGE01", 1},      {"BLDG_LIBERTY_SQUARE", "POLICECAR01", 2},
        {"BLDG_LIBERTY_SQUARE", "VAN01", 1},        {"BLDG_LIBERTY_SQUARE", "POLICECAR02", 1},
        {"BLDG_LIBERTY_SQUARE", "VAN02", 1},        {"BLDG_LIBERTY_SQUARE", "NEWSCREW01", 1},
        {"BLDG_LIBERTY_SQUARE", "NEWSTRUCK02", 1},  {"BLDG_LIBERTY_SQUARE", "AMBULANCE02", 1},
        {"BLDG_COUNCIL_PALACE", "SPEAKER01", 1},    {"BLDG_COUNCIL_PALACE", "GUARDPOINT01", 3},
        {"BLDG_KARSK_PRISON", "EXECUTIONPOINT01", 1}, {"BLDG_COUNCIL_PALACE", "EXECUTIONPOINT02", 1},
    };
    for (const Wanted& w : wanted) {
        // The tile ID limits the search to one building. Without it GUARDPOINT01, which every
        // listed building carries, would also be counted elsewhere and the Council Palace would
        // not come to exactly 3.
        const uint32_t tile = m_pkCity->FindBuildingByLabel(w.building)->m_uiTileID;
        std::vector<CCityMarker> found;
        EXPECT_EQ(m_pkCity->FindNodesByName(found, w.marker, tile, 0, 0, 0, 0, -1), w.count) << w.building << " " << w.marker;
    }
    for (const char* label : kSampleBuildings) {
        const uint32_t tile = m_pkCity->FindBuildingByLabel(label)->m_uiTileID;
        // Here one marker is enough and more are welcome, whereas the table above fixes exact
        // counts. A building added to kSampleBuildings needs both of these markers.
        for (const char* marker : {"EFFECT01", "GUARDPOINT01"}) {
            std::vector<CCityMarker> found;
            EXPECT_GE(m_pkCity->FindNodesByName(found, marker, tile, 0, 0, 0, 0, -1), 1u) << label << " " << marker;
        }
    }
    // Liberty Square's markers are turned, so its scenes face another way.
    const std::vector<model::SceneMarker> stage = m_pkCity->FindBuildingMarkers("BLDG_LIBERTY_SQUARE", "STAGE01");
    // Fatal, since the heading is read from element 0.
    ASSERT_EQ(stage.size(), 1u);
    EXPECT_NE(stage[0].heading, 0.0f);
}

TEST_F(SampleCityTest, ScenesFindTheDoorsTheyNeed)
{
    // Searches a circle around the building's centre and then keeps only doors of the same tile
    // instance, because the circle can reach a neighbour's doors. The radius must be large enough
    // to reach from the centre to the building's own doors.
    auto doorsOf = [&](const char* label, float radius) {
        const CCityTileBldg* building = m_pkCity->FindBuildingByLabel(label);
        float x = 0.0f;
        float y = 0.0f;
        EXPECT_TRUE(building->GetCenter(x, y)) << label;
        std::vector<CCityDoor*> all;
        m_pkCity->GetDoorIndex()->FindObjectsInRadius(all, NiPoint3(x, y, 0.0f), radius, ~0u, ~0u);
        std::vector<CCityDoor*> own;
        for (CCityDoor* door : all)
            if (door->m_pkInstance == building->m_pkInstance)
                own.push_back(door);
        return own;
    };
    EXPECT_FALSE(doorsOf("BLDG_FORUM_HQ", 50.0f).empty());
    // The prison's doors open onto ground no one walks: 3 units out lies
    // no-walk ground.
    const std::vector<CCityDoor*> prison = doorsOf("BLDG_KARSK_PRISON", 80.0f);
    // An empty list would let the loop below pass without checking a single door.
    ASSERT_FALSE(prison.empty());
    // The probe is at the door's centre x and 3 less than its top: a door whose top is at y 100 is
    // probed at y 97.
    for (const CCityDoor* door : prison)
        EXPECT_EQ(m_pkCity->GetNavGraph()->GetKindAt(door->m_fCentreX, door->m_fTop - 3.0f), kKindNoWalk);
}
