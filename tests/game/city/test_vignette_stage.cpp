// The vignette stage helpers: layout turned into the world, procession
// routes and their walkers, marker placement without a tile, and the reset
// of the road nodes around a scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "AgentStates.h"
#include "CRoadGraph.h"
#include "CRoadNode.h"
#include "CityAnimatedObjects.h"
#include "CrowdSpawnParams.h"
#include "CrowdTables.h"
#include "EngineFiles.h"
#include "FakeVignette.h"
#include "SceneBytes.h"
#include "SparseGraphVLTR.h"
#include "VehicleAgent.h"
#include "VignetteCityFixture.h"

namespace {

using city_test::RecordingVignette;

// Drives the scene helpers of a vignette through RecordingVignette and checks the state they leave
// in its lists, its routes and the city. Most tests load the capital, give the vignette a place or
// a bare centre, call one helper and compare positions with offsets worked out by hand. Vehicle
// and prop tests first write a scene file and a one-row table to the test folder, because the
// helpers look types up by name in global tables. Those tables outlive a single test, so the
// teardown order matters: cities first, then tables, then the data root, then the base fixture.
class VignetteStageTest : public city_test::VignetteCityTest {
protected:
    void TearDown() override
    {
        // The cities' vehicles go before their types.
        UnloadAllCities();
        // Both tables are cleared after each test, including tests that loaded neither, so no type
        // carries over into the next one.
        ClearCrowdVehicleTable();
        ClearCrowdAnimationTable();
        m_pDataRoot.reset();
        city_test::VignetteCityTest::TearDown();
    }
    // A vehicle table of one type, "Van", under the test's folder.
    void LoadVans()
    {
        // The root must point at the test folder before the table loads, since "Cars/" below is
        // given relative to it. The folder name is joined by plain concatenation and so has to end
        // in a slash.
        m_pDataRoot = std::make_unique<ScopedEngineDataRoot>(m_kFolder);
        std::filesystem::create_directories(m_kFolder + "Cars");
        std::string model = ReadSceneFixture("cobject3d_10_2_0_0.txt");
        const std::string crate = "text \"Crate\"";
        // The fixture's object is named "Crate"; the copy is renamed to match the table's Filename
        // column, "van". If the fixture lost that text, find would return npos and replace would
        // throw std::out_of_range.
        model.replace(model.find(crate), crate.size(), "text \"van\"");
        const std::vector<uint8_t> bytes = BuildSceneText(model);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the table load can look for the file.
        std::ofstream(m_kFolder + "Cars/van.nif", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        std::ofstream(m_kFolder + "Cars/Vehicles.csv") << "Name,Filename,Speed,Distribution,Radius\nVan,van,12,0,2\n";
        // A failed ASSERT here returns only from this helper. The calling test carries on, which
        // is why the callers also assert that the vehicle they get is not null.
        ASSERT_EQ(LoadCrowdVehicleTable("Cars/"), 1);
    }

    // An animation table of one object, "Barrier", a box.
    void LoadBarriers()
    {
        // Keeps the root that LoadVans may already have set, so a test can load vans first and
        // barriers after.
        if (!m_pDataRoot)
            m_pDataRoot = std::make_unique<ScopedEngineDataRoot>(m_kFolder);
        std::filesystem::create_directories(m_kFolder + "Anims");
        const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("cobject3d_10_2_0_0.txt"));
        std::ofstream(m_kFolder + "Anims/box.nif", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // The file name carries its extension here, unlike the vehicle table's. The fixture is
        // written unchanged, still named "Crate".
        std::ofstream(m_kFolder + "Anims/Animations.csv")
            << "Name,Filename,Scale,Speed,Type,ZOffset,Rotation\nBarrier,box.nif,1,1,1,0,0\n";
        ASSERT_EQ(LoadCrowdAnimationTable("Anims/"), 1);
    }

    // Stays null in tests that load no table. It has to live as long as files may be read from the
    // test folder, so it is a member and not a local of the loaders.
    std::unique_ptr<ScopedEngineDataRoot> m_pDataRoot;
};

// Pi / 2 in radians, a quarter turn: it carries a layout offset of (10, 0) to (0, 10).
constexpr float kHalfTurn = 1.5707964f;

} // namespace

// Positions turn counterclockwise about the centre while the heading argument has the vignette's
// heading subtracted from it, so the two change in opposite senses.
TEST_F(VignetteStageTest, LayoutTurnsAboutTheCentreByTheHeading)
{
    RecordingVignette v;
    v.m_vCentre = NiPoint3(100.0f, 50.0f, 0.0f);
    v.m_fHeading = kHalfTurn;
    float x = 110.0f;
    float y = 50.0f;
    float heading = 0.5f;
    // The offset from the centre is (10, 0); turned, it is (0, 10), giving (100, 60). The point
    // and heading are changed in place.
    v.LayoutToWorld(x, y, &heading, false);
    EXPECT_NEAR(x, 100.0f, 1e-4);
    EXPECT_NEAR(y, 60.0f, 1e-4);
    EXPECT_EQ(heading, 0.5f - kHalfTurn);
    // Feeds the result back in: offset (0, 10) becomes (-10, 0), giving (90, 50). A null heading
    // pointer is allowed when only the point matters.
    v.LayoutToWorld(x, y, nullptr, false);
    EXPECT_NEAR(x, 90.0f, 1e-4);
    EXPECT_NEAR(y, 50.0f, 1e-4);

    // Unturned, about the label's centre: points stay.
    CCity* city = LoadCapital();
    RecordingVignette labelled;
    labelled.SetLocation(ZqString("Depot"), "Depot", city);
    float px = 3.0f;
    float py = -4.0f;
    labelled.LayoutToWorld(px, py, nullptr, true);
    EXPECT_EQ(px, 3.0f);
    EXPECT_EQ(py, -4.0f);
}

// Checks both hands of the six-point loop. The mirrored loop is not a pure reflection: it starts
// at y 15 instead of 45 and ends at y 40 instead of 0, so its first and last legs are 47 and 72
// long against 77 and 32.
TEST_F(VignetteStageTest, RoutesGoRoundTheBlockOnEitherHand)
{
    CCity* city = LoadCapital();
    RecordingVignette v;
    v.SetLocation(ZqString("Depot"), "Depot", city);
    const CExtents depot = HallOf(city, "Depot")->GetWorldExtents();
    const float cx = (depot.tl.x + depot.lr.x) * 0.5f;
    const float cy = (depot.tl.y + depot.lr.y) * 0.5f;
    // Layout coordinates are about the label's centre: a quarter turn
    // moves a point around it.
    v.m_fHeading = 0.0f;
    const struct {
        bool mirrored;
        float points[6][2];
    } hands[] = {
        {false, {{40, 45}, {40, -32}, {32, -40}, {-32, -40}, {-40, -32}, {-40, 0}}},
        {true, {{-40, 15}, {-40, -32}, {-32, -40}, {32, -40}, {40, -32}, {40, 40}}},
    };
    for (const auto& hand : hands) {
        VignetteRoute route;
        // A stale segment, to show that BuildRoute rewinds a route that has been used before.
        route.segment = 3;
        // The 99 must not turn up in the waypoints, whose z stays 0, and the speed of -1 must fall
        // back to 1. Zero falls back the same way further down, while 3 is kept.
        v.BuildRoute(route, cx, cy, 99.0f, -1.0f, hand.mirrored);
        EXPECT_EQ(route.speed, 1.0f);
        ASSERT_EQ(route.waypoints.size(), 6u);
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(route.waypoints[i].x, cx + hand.points[i][0]) << hand.mirrored << i;
            EXPECT_EQ(route.waypoints[i].y, cy + hand.points[i][1]) << hand.mirrored << i;
            EXPECT_EQ(route.waypoints[i].z, 0.0f);
        }
        EXPECT_EQ(route.segment, 0);
        EXPECT_EQ(route.distanceAlong, 0.0f);
        // Either hand starts by going straight down its side, so the first direction is (0, -1)
        // for both.
        EXPECT_EQ(route.direction.x, 0.0f);
        EXPECT_EQ(route.direction.y, -1.0f);
    }
    VignetteRoute fast;
    v.BuildRoute(fast, cx, cy, 0.0f, 3.0f, false);
    EXPECT_EQ(fast.speed, 3.0f);
    v.BuildRoute(fast, cx, cy, 0.0f, 0.0f, false);
    EXPECT_EQ(fast.speed, 1.0f);
}

// AdvanceRoute takes a distance in world units, not a time: the route's speed is 2, yet a step of
// 10 moves it by 10.
TEST_F(VignetteStageTest, AdvancingARouteStopsOnItsLastWaypoint)
{
    RecordingVignette v;
    VignetteRoute route;
    v.BuildRoute(route, 0.0f, 0.0f, 0.0f, 2.0f, false);
    // Segment 0 runs 77 units down from (40, 45).
    CVignette::AdvanceRoute(route, 10.0f);
    EXPECT_EQ(route.segment, 0);
    EXPECT_EQ(route.distanceAlong, 10.0f);
    EXPECT_EQ(route.CurrentPoint().y, 35.0f);
    // 10 + 67 is exactly the 77 of the first leg. The next leg goes from (40, -32) to (32, -40),
    // so its unit direction is -8 / 11.31, or -0.7071, on both axes.
    CVignette::AdvanceRoute(route, 67.0f);
    EXPECT_EQ(route.segment, 1) << "a segment walked exactly to its end is left";
    EXPECT_EQ(route.distanceAlong, 0.0f);
    EXPECT_NEAR(route.direction.x, -std::sqrt(0.5f), 1e-6);
    // Zero and negative steps must not send the route back to an earlier leg.
    CVignette::AdvanceRoute(route, 0.0f);
    CVignette::AdvanceRoute(route, -5.0f);
    EXPECT_EQ(route.segment, 1);
    // About 118.6 units are left, so this overshoots. Segment 5 is the index of the last waypoint,
    // with no leg after it; the current point has to stay valid there, and further steps leave it
    // in place.
    CVignette::AdvanceRoute(route, 1000.0f);
    EXPECT_EQ(route.segment, 5);
    EXPECT_EQ(route.CurrentPoint().x, -40.0f);
    EXPECT_EQ(route.CurrentPoint().y, 0.0f);
    CVignette::AdvanceRoute(route, 10.0f);
    EXPECT_EQ(route.CurrentPoint().x, -40.0f);
    EXPECT_EQ(route.CurrentPoint().y, 0.0f);

    // A route without waypoints has nothing to index, so advancing it must leave it at segment 0.
    VignetteRoute empty;
    CVignette::AdvanceRoute(empty, 5.0f);
    EXPECT_EQ(empty.segment, 0);
}

// The route remembers its last walker, and each new walker is linked behind that one. Between two
// walkers the caller advances the route, which sets the gap between them.
TEST_F(VignetteStageTest, WalkersChainAlongTheRouteAndGoAtTheEnd)
{
    CCity* city = LoadCapital();
    RecordingVignette v;
    v.SetLocation(ZqString("Ministry"), "Ministry", city);
    ASSERT_TRUE(v.Start());
    auto* route = new VignetteRoute();
    // The vignette holds routes as raw pointers. The route is read again after End, so End must
    // drop the walkers but keep the route itself.
    v.m_kRoutes.push_back(route);
    v.BuildRoute(*route, v.m_vCentre.x, v.m_vCentre.y, 0.0f, 4.0f, true);
    CVignette::AdvanceRoute(*route, 5.0f);
    CCityConvoyAgent* head = v.AddRouteWalker(*route);
    ASSERT_NE(head, nullptr);
    // The mirrored route starts at (-40, 15) from the centre and runs down, so 5 units along it is
    // 5 lower in y with x unchanged.
    const NiPoint3 headAt = head->GetWorldPosition();
    EXPECT_NEAR(headAt.x, route->waypoints[0].x, 1e-3);
    EXPECT_NEAR(headAt.y, route->waypoints[0].y - 5.0f, 1e-3);
    EXPECT_EQ(head->GetSpeed(), 4.0f);
    EXPECT_EQ(head->GetMaxSpeed(), 4.0f);
    CVignette::AdvanceRoute(*route, 10.0f);
    CCityConvoyAgent* second = v.AddRouteWalker(*route);
    EXPECT_EQ(head->GetNext(), second);
    EXPECT_EQ(second->GetPrev(), head);
    EXPECT_EQ(route->lastWalker, second);
    EXPECT_EQ(v.m_kWalkers, (std::vector<CCityAgent*>{head, second}));
    // Being in the vignette's own list is not enough: the walker must also be registered with the
    // city's path planner.
    const std::vector<CCityAgent*>& planned = city->GetPathPlanner()->GetAgents();
    EXPECT_NE(std::find(planned.begin(), planned.end(), second), planned.end());

    // End has to clear each pointer to a removed walker: the list, the route's chain end and the
    // camera's leader. One left behind would dangle.
    v.cameraLeader = head;
    v.End();
    EXPECT_TRUE(v.m_kWalkers.empty());
    EXPECT_EQ(route->lastWalker, nullptr);
    EXPECT_EQ(v.cameraLeader, nullptr);
    // A walker after the end starts a new chain.
    CCityConvoyAgent* again = v.AddRouteWalker(*route);
    EXPECT_EQ(again->GetPrev(), nullptr);
}

// Marker names are looked up on the location tile, so a place without one gives false from both
// overloads and leaves both lists untouched.
TEST_F(VignetteStageTest, MarkerPlacementNeedsALocationTile)
{
    CCity* city = LoadCapital();
    RecordingVignette street;
    street.SetLocation(ZqString("Docks"), "Docks", city);
    ASSERT_EQ(street.m_pLocationTile, nullptr);
    std::vector<CCityAgent*> extra;
    EXPECT_FALSE(street.PlaceVehiclesAtMarkers("PoliceCar", "GUARDPOINT01", 0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(street.PlaceVehiclesAtMarkers("PoliceCar", "GUARDPOINT01", extra, 5.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(street.m_kVehicles.empty());
    EXPECT_TRUE(extra.empty());

    // Unknown vehicles and unknown markers place nothing.
    RecordingVignette hall;
    hall.SetLocation(ZqString("Depot"), "Depot", city);
    EXPECT_FALSE(hall.PlaceVehiclesAtMarkers("NoSuchTruck", "GUARDPOINT01", 0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(hall.PlaceVehiclesAtMarkers("NoSuchTruck", "NOSUCHMARKER", 0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(hall.PlaceVehicle("NoSuchTruck", 0.0f, 0.0f, 0.0f, true, false, 0.0f), nullptr);
    EXPECT_EQ(hall.DriveVehicle("NoSuchTruck", 0.0f, 0.0f, 10.0f, 10.0f, 5.0f), nullptr);
    EXPECT_TRUE(hall.m_kVehicles.empty());
}

TEST_F(VignetteStageTest, ResetCoversTheBlockOnlyAwayFromTheFirstRowAndColumn)
{
    CCity* city = LoadCapital();
    CRoadGraph* roads = city->GetRoadGraph();
    ASSERT_NE(roads, nullptr);
    // A node at the middle of every cell, kind 0. The graph does not own
    // its nodes: they leave it before they go.
    std::vector<std::vector<CRoadNode*>> nodes(8, std::vector<CRoadNode*>(8, nullptr));
    std::vector<std::unique_ptr<CRoadNode>> owned;
    // Declared after the owning vector, so it is destroyed first, also when an ASSERT returns
    // early. The nodes therefore leave the graph while they still exist.
    struct LeaveGraph {
        CRoadGraph* graph;
        std::vector<std::unique_ptr<CRoadNode>>& nodes;
        ~LeaveGraph()
        {
            for (auto& node : nodes)
                graph->RemoveNode(node.get());
        }
    } leave{roads, owned};
    int32_t id = 9000;
    for (uint32_t r = 0; r < 8; ++r)
        for (uint32_t c = 0; c < 8; ++c) {
            CCityCellRect rect;
            ASSERT_TRUE(city->GetTileRect(r, c, rect));
            owned.push_back(
                std::make_unique<CRoadNode>((rect.left + rect.right) * 0.5f, (rect.bottom + rect.top) * 0.5f, 0, id++));
            nodes[r][c] = owned.back().get();
            roads->AddNode(nodes[r][c]);
        }
    auto kinds = [&]() {
        std::vector<std::vector<int32_t>> out(8, std::vector<int32_t>(8));
        for (uint32_t r = 0; r < 8; ++r)
            for (uint32_t c = 0; c < 8; ++c)
                out[r][c] = nodes[r][c]->m_activeFlag;
        return out;
    };
    // Each case gives the scene's cell, then the inclusive rows and columns expected to change.
    // Cell (2, 3) covers rows 1 to 3 and columns 2 to 4. In row 0 or column 0 only the cell itself
    // changes, and (7, 7) is clipped at the far edge to rows and columns 6 to 7.
    const struct {
        uint32_t row, col;
        uint32_t r0, r1, c0, c1;
    } cases[] = {{2, 3, 1, 3, 2, 4}, {0, 3, 0, 0, 3, 3}, {4, 0, 4, 4, 0, 0}, {7, 7, 6, 7, 6, 7}};
    for (const auto& c : cases) {
        // Flags set by the previous case are still on the nodes, so they go back to 0 before each
        // case.
        for (auto& row : nodes)
            for (CRoadNode* node : row)
                node->m_activeFlag = 0;
        CCityCellRect rect;
        ASSERT_TRUE(city->GetTileRect(c.row, c.col, rect));
        RecordingVignette v;
        // Set directly instead of through SetLocation, so that the centre can be the middle of any
        // cell, with or without a building.
        v.m_pCity = city;
        v.m_vCentre = NiPoint3((rect.left + rect.right) * 0.5f, (rect.bottom + rect.top) * 0.5f, 0.0f);
        v.ResetCityObjectsAround(2, 0xffff);
        const auto after = kinds();
        for (uint32_t r = 0; r < 8; ++r)
            for (uint32_t col = 0; col < 8; ++col) {
                const bool inside = r >= c.r0 && r <= c.r1 && col >= c.c0 && col <= c.c1;
                EXPECT_EQ(after[r][col], inside ? 2 : 0) << c.row << "," << c.col << " at " << r << "," << col;
            }
    }
    // The mask picks the kinds that change.
    RecordingVignette v;
    v.m_pCity = city;
    v.m_vCentre = nodes[2][3]->m_pos;
    nodes[2][3]->m_activeFlag = 2;
    nodes[2][4]->m_activeFlag = 0;
    // The first argument is the kind to set, the second the mask of present kinds it may replace.
    // Cell (2, 4) has kind 0 and becomes 1; (5, 5) also has kind 0 but lies outside rows 1 to 3,
    // so it stays.
    v.ResetCityObjectsAround(1, RoadKindBit(0));
    EXPECT_EQ(nodes[2][3]->m_activeFlag, 2) << "kind 2 is not in the mask";
    EXPECT_EQ(nodes[2][4]->m_activeFlag, 1);
    EXPECT_EQ(nodes[5][5]->m_activeFlag, 0);
}

// The first flag after the heading parks the vehicle. A parked one takes its cell and has no
// speed; a moving one must leave its cell free and uses the given speed as its maximum too.
TEST_F(VignetteStageTest, ParkedVehiclesBlockTheirCellsAndMovingOnesKeepTheirSpeed)
{
    CCity* city = LoadCapital();
    LoadVans();
    RecordingVignette v;
    v.SetLocation(ZqString("Depot"), "Depot", city);
    ASSERT_TRUE(v.Start());
    v.m_fHeading = kHalfTurn;
    // The offset (10, 0) is turned by the vignette's heading, so the van ends 10 above the centre
    // instead of beside it.
    CCityAgent* parked = v.PlaceVehicle("Van", v.m_vCentre.x + 10.0f, v.m_vCentre.y, 0.0f, true, false, 0.0f);
    ASSERT_NE(parked, nullptr);
    EXPECT_NEAR(parked->GetWorldPosition().x, v.m_vCentre.x, 1e-3);
    EXPECT_NEAR(parked->GetWorldPosition().y, v.m_vCentre.y + 10.0f, 1e-3);
    EXPECT_EQ(parked->GetBlocked().size(), 1u);
    EXPECT_EQ(parked->GetSpeed(), 0.0f);
    CCityAgent* moving = v.PlaceVehicle("Van", v.m_vCentre.x, v.m_vCentre.y, 0.0f, false, false, 5.0f);
    ASSERT_NE(moving, nullptr);
    EXPECT_TRUE(moving->GetBlocked().empty());
    EXPECT_EQ(moving->GetSpeed(), 5.0f);
    EXPECT_EQ(moving->GetMaxSpeed(), 5.0f);
    EXPECT_EQ(v.m_kVehicles, (std::vector<CCityAgent*>{parked, moving}));
    EXPECT_EQ(parked->GetState(), StateVehicleParked());
    EXPECT_EQ(moving->GetState(), StateVehicleCruise());
    // It cruises straight on: the parked one stays.
    const NiPoint3 parkedAt = parked->GetWorldPosition();
    const NiPoint3 from = moving->GetWorldPosition();
    const NiPoint3 facing = moving->GetForward();
    // Thirty frames of a thirtieth make one second of city time, enough for the moving van to
    // cover more than one unit.
    for (int frame = 0; frame < 30; ++frame)
        city->Update(1.0f / 30.0f);
    const NiPoint3 to = moving->GetWorldPosition();
    EXPECT_GT(std::hypot(to.x - from.x, to.y - from.y), 1.0f);
    EXPECT_NEAR(moving->GetForward().x, facing.x, 1e-4);
    EXPECT_NEAR(moving->GetForward().z, facing.z, 1e-4);
    EXPECT_EQ(parked->GetWorldPosition().x, parkedAt.x);
    EXPECT_EQ(parked->GetWorldPosition().y, parkedAt.y);
}

// The path is ready when DriveVehicle returns, not left pending with the planner. Its ends are the
// graph nodes of the start and end points with each coordinate rounded down.
TEST_F(VignetteStageTest, ADrivePathRunsFromTheStartNodeToTheEndNode)
{
    CCity* city = LoadCapital();
    LoadVans();
    RecordingVignette v;
    v.SetLocation(ZqString("Depot"), "Depot", city);
    ASSERT_TRUE(v.Start());
    SparseGraphVLTR* graph = city->GetNavGraph();
    ASSERT_NE(graph, nullptr);
    const float sx = v.m_vCentre.x - 100.0f;
    const float sy = v.m_vCentre.y - 100.0f;
    const float ex = v.m_vCentre.x + 60.0f;
    const float ey = v.m_vCentre.y + 30.0f;
    CCityAgent* van = v.DriveVehicle("Van", sx, sy, ex, ey, 7.0f);
    ASSERT_NE(van, nullptr);
    const std::vector<int32_t>& path = van->GetPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), graph->GetIndex(std::floor(sx), std::floor(sy)));
    EXPECT_EQ(path.back(), graph->GetIndex(std::floor(ex), std::floor(ey)));
    EXPECT_EQ(van->GetSpeed(), 7.0f);
    EXPECT_FALSE(van->IsPathPending());
    EXPECT_EQ(van->GetState(), StateVehicleDrivePath());
    EXPECT_EQ(v.m_kVehicles.size(), 1u);
}

// Depot has two markers of this name, at 5 and 60 along x from the tile's origin. The offset of
// (1, 2) is added to each, so the first van stands at (6, 7) from the origin.
TEST_F(VignetteStageTest, VehiclesStandAtEachMarkerOfTheLocationTile)
{
    CCity* city = LoadCapital();
    LoadVans();
    RecordingVignette v;
    v.SetLocation(ZqString("Depot"), "Depot", city);
    std::vector<CCityAgent*> extra;
    // This overload also reports the new vehicles to the caller's list, on top of the vignette's
    // own. The speed of 0 makes them block their cells.
    ASSERT_TRUE(v.PlaceVehiclesAtMarkers("Van", "GUARDPOINT01", extra, 0.0f, 1.0f, 2.0f, 0.0f));
    ASSERT_EQ(v.m_kVehicles.size(), 2u);
    EXPECT_EQ(extra, v.m_kVehicles);
    const NiPoint3 origin = HallOf(city, "Depot")->GetOrigin();
    EXPECT_NEAR(v.m_kVehicles[0]->GetWorldPosition().x, origin.x + 5.0f + 1.0f, 1e-3);
    EXPECT_NEAR(v.m_kVehicles[0]->GetWorldPosition().y, origin.y + 5.0f + 2.0f, 1e-3);
    EXPECT_NEAR(v.m_kVehicles[1]->GetWorldPosition().x, origin.x + 60.0f + 1.0f, 1e-3);
    EXPECT_EQ(v.m_kVehicles[0]->GetBlocked().size(), 1u);
    // Only the location tile's markers: Ministry's are not used.
    EXPECT_TRUE(v.PlaceVehiclesAtMarkers("Van", "GUARDPOINT01", 3.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(v.m_kVehicles.size(), 4u);
    // Index 3 is the second van of the second call; the speed argument applies to the vans of that
    // call.
    EXPECT_EQ(v.m_kVehicles[3]->GetSpeed(), 3.0f);
}

// The record is filled with other values first, so any field that MakeSpawnParams failed to reset
// would show. Callers may thus reuse one record for different crowds.
TEST_F(VignetteStageTest, SpawnRecordsStartFromTheCentreAndHeading)
{
    RecordingVignette v;
    v.m_vCentre = NiPoint3(12.0f, -7.0f, 3.0f);
    v.m_fHeading = 0.25f;
    CrowdSpawnParams p;
    p.count = 40;
    p.modelByName = true;
    p.modelName = "Farmer";
    p.formation = kCrowdRing;
    p.state = StateIdle();
    p.requestPath = true;
    v.MakeSpawnParams(p);
    EXPECT_EQ(p.originX, 12.0f);
    EXPECT_EQ(p.originY, -7.0f);
    EXPECT_EQ(p.heading, 0.25f);
    EXPECT_EQ(p.count, 0);
    EXPECT_FALSE(p.modelByName);
    EXPECT_TRUE(p.modelName.empty());
    EXPECT_EQ(p.formation, kCrowdBox);
    EXPECT_EQ(p.state, nullptr);
    EXPECT_FALSE(p.requestPath);
    EXPECT_EQ(p.allowedKinds, (std::vector<int32_t>{2, 3, 4, 9}));
}

// LineRoute changes the caller's record and leaves it as the last spawn used it, so the checks
// read the record instead of the people made.
TEST_F(VignetteStageTest, LiningBoxesLieAlongTheirSegments)
{
    CCity* city = LoadCapital();
    RecordingVignette v;
    v.m_pCity = city;
    // Segments at 45 and -45 degrees, and one of no length.
    VignetteRoute route;
    route.waypoints = {NiPoint3(0, 0, 0), NiPoint3(30, 30, 0), NiPoint3(60, 0, 0), NiPoint3(60, 0, 0)};
    // The heading is atan2(-u.y, -u.x) for unit direction u. The first leg is sqrt(1800), about
    // 42.43 long, so density 4 gives 4 x 42.43 / 2 = 84.85, cut to 84 for each side. The leg of no
    // length must give heading 0 and count 0, not a division by zero.
    const struct {
        size_t segment;
        float heading, length, midX, midY;
        int32_t count;
    } cases[] = {
        {0, std::atan2(-std::sqrt(0.5f), -std::sqrt(0.5f)), std::sqrt(1800.0f), 15.0f, 15.0f, 84},
        {1, std::atan2(std::sqrt(0.5f), -std::sqrt(0.5f)), std::sqrt(1800.0f), 45.0f, 15.0f, 84},
        {2, 0.0f, 0.0f, 60.0f, 0.0f, 0},
    };
    for (const auto& c : cases) {
        // A route of just one leg, so that the record left behind belongs to the leg under test.
        VignetteRoute one;
        one.waypoints = {route.waypoints[c.segment], route.waypoints[c.segment + 1]};
        CrowdSpawnParams record;
        v.MakeSpawnParams(record);
        // A ring is set on purpose: LineRoute must put the box formation back itself. It also
        // narrows the allowed kinds to 2 and 9 from the four that MakeSpawnParams gives.
        record.formation = kCrowdRing;
        v.LineRoute(one, record, 4, false);
        EXPECT_NEAR(record.heading, c.heading, 1e-6) << c.segment;
        EXPECT_NEAR(record.sizeA, c.length, 1e-4) << c.segment;
        EXPECT_EQ(record.count, c.count) << c.segment;
        EXPECT_NEAR(record.originX, c.midX, 1e-4) << c.segment;
        EXPECT_NEAR(record.originY, c.midY, 1e-4) << c.segment;
        // The last spawn was the far side, facing the route.
        EXPECT_NEAR(record.areaY, c.midY - 10.0f, 1e-4) << c.segment;
        EXPECT_TRUE(record.lookAlong);
        EXPECT_EQ(record.lookY, 1.0f);
        EXPECT_EQ(record.formation, kCrowdBox);
        EXPECT_EQ(record.SizeB(), 6.0f);
        EXPECT_EQ(record.allowedKinds, (std::vector<int32_t>{2, 9}));
    }
    // Below the route (u.y < 0) the box turns the other way from above
    // it, as the segment does.
    EXPECT_LT(cases[0].heading, 0.0f);
    EXPECT_GT(cases[1].heading, 0.0f);

    // Density 0 makes nobody; first segment only stops after segment 0.
    CrowdSpawnParams record;
    v.MakeSpawnParams(record);
    v.LineRoute(route, record, 0, false);
    EXPECT_TRUE(v.m_kLining.empty());
    EXPECT_EQ(record.count, 0);
    // Had the later legs been used too, the record would end on the last one, at x 60 with a count
    // of 0, instead of at x 15 with 84.
    v.LineRoute(route, record, 4, true);
    EXPECT_NEAR(record.originX, 15.0f, 1e-4);
    EXPECT_EQ(record.count, 84);

    // A huge density is held to a sane crowd.
    v.LineRoute(route, record, INT32_MAX, true);
    EXPECT_EQ(record.count, kMaxStageCrowd);
}

// Props follow the same turning and blocking rules as parked vehicles. A prop attached to a walker
// is different: the walker holds it, so it leaves with the walker and not with the props.
TEST_F(VignetteStageTest, PropsBlockTheirCellsAndRideWithTheirWalker)
{
    CCity* city = LoadCapital();
    LoadBarriers();
    RecordingVignette v;
    v.SetLocation(ZqString("Depot"), "Depot", city);
    ASSERT_TRUE(v.Start());
    v.m_fHeading = kHalfTurn;
    CCityAgent* prop = v.PlaceProp("Barrier", v.m_vCentre.x + 10.0f, v.m_vCentre.y, 0.0f, true, false);
    ASSERT_NE(prop, nullptr);
    EXPECT_NEAR(prop->GetWorldPosition().x, v.m_vCentre.x, 1e-3);
    EXPECT_NEAR(prop->GetWorldPosition().y, v.m_vCentre.y + 10.0f, 1e-3);
    EXPECT_EQ(prop->GetBlocked().size(), 1u);
    EXPECT_EQ(v.PlaceProp("NoSuchThing", 0.0f, 0.0f, 0.0f, false, false), nullptr);
    EXPECT_TRUE(v.PlacePropsAtMarkers("Barrier", "GUARDPOINT01", 0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(v.PlacePropsAtMarkers("Barrier", "NOSUCHMARKER", 0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(v.PlacePropsAtMarkers("NoSuchThing", "GUARDPOINT01", 0.0f, 0.0f, 0.0f));
    // One prop placed by hand and two at the markers; the calls with an unknown name or marker
    // added nothing. Index 2 is the one at the second marker, 60 along x although the vignette is
    // turned.
    ASSERT_EQ(v.m_kProps.size(), 3u);
    const NiPoint3 origin = HallOf(city, "Depot")->GetOrigin();
    EXPECT_NEAR(v.m_kProps[2]->GetWorldPosition().x, origin.x + 60.0f, 1e-3);
    EXPECT_EQ(v.m_kProps[2]->GetBlocked().size(), 1u);

    RecordingVignette street;
    street.SetLocation(ZqString("Docks"), "Docks", city);
    EXPECT_FALSE(street.PlacePropsAtMarkers("Barrier", "GUARDPOINT01", 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(street.m_kProps.empty());

    // A rider is the walker's, in none of the lists; it goes with it.
    VignetteRoute* route = new VignetteRoute();
    v.m_kRoutes.push_back(route);
    v.BuildRoute(*route, v.m_vCentre.x, v.m_vCentre.y, 0.0f, 1.0f, false);
    CCityConvoyAgent* walker = v.AddRouteWalker(*route);
    v.AttachProp(walker, "Barrier", NiPoint3(0.0f, 2.0f, 0.0f));
    // An unknown object and a null walker are both ignored, so one rider remains from the three
    // calls.
    v.AttachProp(walker, "NoSuchThing", NiPoint3(0.0f, 0.0f, 0.0f));
    v.AttachProp(nullptr, "Barrier", NiPoint3(0.0f, 0.0f, 0.0f));
    ASSERT_EQ(walker->GetRiders().size(), 1u);
    CCityAgent* rider = walker->GetRiders()[0].agent;
    EXPECT_EQ(rider->convoy, walker);
    EXPECT_EQ(v.m_kProps.size(), 3u);
    // Three standing props and the rider. The city counts the rider although the vignette's list
    // does not.
    EXPECT_EQ(city->GetAnimatedObjects()->GetObjects().size(), 4u);
    v.End();
    EXPECT_EQ(city->GetAnimatedObjects()->GetObjects().size(), 3u) << "the rider went with its walker";
    // Without this flag End leaves the standing props in place. Calling End a second time is
    // allowed, and with the flag set it removes them as well.
    v.m_bCloseAtEnd = true;
    v.End();
    EXPECT_TRUE(city->GetAnimatedObjects()->GetObjects().empty());
}
