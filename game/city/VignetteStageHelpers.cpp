// The operations vignette stages build their scenes with: layout to world,
// vehicles placed, parked or driven, convoy riders, procession routes and
// their walkers, and the reset of the road nodes around the scene.
#include <algorithm>
#include <cmath>

#include "CCity.h"
#include "AgentStates.h"
#include "CRoadGraph.h"
#include "CCityTileCell.h"
#include "CCityTileInstance.h"
#include "CVignette.h"
#include "CityAnimatedObjects.h"
#include "CityConvoyAgent.h"
#include "CityPopulations.h"
#include "CrowdSpawnParams.h"
#include "Matrix3x3.h"
#include "PathPlanner.h"
#include "PedestrianAgent.h"
#include "SparseGraphVLTR.h"
#include "VehicleAgent.h"

namespace {
// The navigation node under a world point, as the agents' own path
// requests find it; -1 off the graph.
int32_t VignetteNodeAt(SparseGraphVLTR* graph, float x, float y)
{
    if (!graph)
        return -1;
    // Rounding down keeps negative coordinates in their own cell: -0.5 becomes -1, where a plain
    // cast to an integer would give 0.
    const int32_t index = graph->GetIndex(std::floor(x), std::floor(y));
    return graph->IsValidIndex(index) ? index : -1;
}

// A marker's turn about the vertical: the third of its Euler angles.
float VignetteMarkerAngle(const CCityMarker& marker)
{
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    marker.GetRotation().ExtractEulerAngles(a, b, c);
    return c;
}

// Points closer than about a millionth give the zero vector instead of a division by almost
// nothing, so callers can get a direction of length 0.
NiPoint3 VignetteUnit(const NiPoint3& from, const NiPoint3& to)
{
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float dz = to.z - from.z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (length <= 0.000001f)
        return NiPoint3(0.0f, 0.0f, 0.0f);
    return NiPoint3(dx / length, dy / length, dz / length);
}

float VignetteDistance(const NiPoint3& a, const NiPoint3& b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
} // namespace

// Turns a layout point about the scene's centre, in place. With the centre at (100, 50) and the
// point (110, 50), the offset (10, 0) is turned by the scene's heading and the centre added back.
// The heading, when asked for, has the scene's heading taken off.
void CVignette::LayoutToWorld(float& x, float& y, float* heading, bool useLabelCentre) const
{
    if (heading)
        *heading -= m_fHeading;
    float cx = m_vCentre.x;
    float cy = m_vCentre.y;
    CCitySceneRect rect;
    // The label's rectangle replaces the scene's centre only when it is found; otherwise m_vCentre
    // stays in use.
    if (useLabelCentre && GetRectByName(m_sLocationLabel, rect)) {
        cx = (rect.minX + rect.maxX) * 0.5f;
        cy = (rect.minY + rect.maxY) * 0.5f;
    }
    Matrix3x3 turn;
    turn.RotationAboutZ(m_fHeading);
    NiPoint3 turned;
    NiPoint3::TimesMatrix(turned, NiPoint3(x - cx, y - cy, 0.0f), turn);
    x = cx + turned.x;
    y = cy + turned.y;
}

// Resets the whole record first, so it has to be called before a scene sets its own fields.
void CVignette::MakeSpawnParams(CrowdSpawnParams& params) const
{
    params = CrowdSpawnParams();
    params.originX = m_vCentre.x;
    params.originY = m_vCentre.y;
    params.heading = m_fHeading;
    params.allowedKinds = {2, 3, 4, 9};
}

// Creates the vehicle by name and adds it to the scene. Any speed other than 0 sends it cruising;
// at 0 it stays in the parked state its constructor chose and blocks its spot. Null, with nothing
// added, when there is no traffic or the name gives no vehicle.
CCityAgent* CVignette::PlaceVehicle(const std::string& name, float x, float y, float heading, bool layout,
                                    bool useLabelCentre, float speed)
{
    CTrafficPopulation* traffic = m_pCity ? m_pCity->GetTraffic() : nullptr;
    CVehicleAgent* vehicle = traffic ? traffic->CreateVehicleByName(name) : nullptr;
    if (!vehicle)
        return nullptr;
    if (layout)
        LayoutToWorld(x, y, &heading, useLabelCentre);
    vehicle->SetWorldPosition(x, y, 0.0f);
    // With layout set, a heading h has become h - m_fHeading by now, so the vehicle is turned by
    // m_fHeading - h.
    vehicle->TurnBy(-heading);
    if (speed != 0.0f) {
        // Set before the change of state, because entering the cruise copies the current speed
        // into the cruising speed.
        vehicle->SetSpeed(speed);
        vehicle->SetMaxSpeed(speed);
        vehicle->ChangeState(StateVehicleCruise());
    } else {
        vehicle->BlockArea();
    }
    m_kVehicles.push_back(vehicle);
    return vehicle;
}

// Sends a new vehicle along a path between two world points; no layout turn is applied. The drive
// state blocks the spot and parks the vehicle once the path is done.
CCityAgent* CVignette::DriveVehicle(const std::string& name, float startX, float startY, float endX, float endY,
                                    float speed)
{
    CTrafficPopulation* traffic = m_pCity ? m_pCity->GetTraffic() : nullptr;
    CVehicleAgent* vehicle = traffic ? traffic->CreateVehicleByName(name) : nullptr;
    if (!vehicle)
        return nullptr;
    SparseGraphVLTR* graph = m_pCity->GetNavGraph();
    const int32_t startNode = VignetteNodeAt(graph, startX, startY);
    const int32_t endNode = VignetteNodeAt(graph, endX, endY);
    // Target and position both have to be in place before RequestPath, which is given neither of
    // them.
    vehicle->SetTarget(endX, endY, 0.0f);
    vehicle->SetWorldPosition(startX, startY, 0.0f);
    vehicle->RequestPath(2, false);
    // The drive runs from the start node to the end node whatever the
    // search snapped to.
    std::vector<int32_t>& path = vehicle->newPath;
    // With start node 12 and end node 40, a search result of 13, 27, 40 becomes 12, 13, 27, 40,
    // and an empty one becomes 12, 40. When both ends share a node, an empty result becomes that
    // single node. An end off the graph adds nothing.
    if (startNode >= 0 && (path.empty() || path.front() != startNode))
        path.insert(path.begin(), startNode);
    if (endNode >= 0 && (path.empty() || path.back() != endNode))
        path.push_back(endNode);
    // The path is completed while it is still in newPath, before AcceptPath takes it up; later
    // edits to newPath would come too late for this drive.
    vehicle->AcceptPath();
    vehicle->SetSpeed(speed);
    vehicle->SetMaxSpeed(speed);
    vehicle->ChangeState(StateVehicleDrivePath());
    m_kVehicles.push_back(vehicle);
    return vehicle;
}

// For callers that don't need the list of placed vehicles.
bool CVignette::PlaceVehiclesAtMarkers(const std::string& name, const std::string& marker, float speed, float dx,
                                       float dy, float dz)
{
    std::vector<CCityAgent*> ignored;
    return PlaceVehiclesAtMarkers(name, marker, ignored, speed, dx, dy, dz);
}

// Puts one vehicle at each marker found and appends it both to the scene's list and to `extra`,
// which is not cleared first. True when at least one was placed.
bool CVignette::PlaceVehiclesAtMarkers(const std::string& name, const std::string& marker,
                                       std::vector<CCityAgent*>& extra, float speed, float dx, float dy, float dz)
{
    // Markers are looked for in the location tile only: a scene placed in
    // a neighbourhood has none.
    CTrafficPopulation* traffic = m_pCity ? m_pCity->GetTraffic() : nullptr;
    if (!traffic || !m_pLocationTile)
        return false;
    std::vector<CCityMarker> markers;
    m_pCity->FindNodesByName(markers, marker, m_pLocationTile->m_uiID, 0.0f, 0.0f, 0.0f, 0.0f, -1);
    bool placed = false;
    for (const CCityMarker& one : markers) {
        CVehicleAgent* vehicle = traffic->CreateVehicleByName(name);
        // A vehicle that can't be made skips its marker only; the others are still tried.
        if (!vehicle)
            continue;
        // A marker at angle 0 turns its vehicle by kScenePi, and one at kScenePi leaves it
        // unturned.
        vehicle->TurnBy(kScenePi - VignetteMarkerAngle(one));
        const NiPoint3 at = one.GetWorldPosition();
        // The offset is added along the world's axes and does not turn with the marker.
        vehicle->SetWorldPosition(at.x + dx, at.y + dy, at.z + dz);
        if (speed != 0.0f) {
            vehicle->SetSpeed(speed);
            vehicle->SetMaxSpeed(speed);
            vehicle->ChangeState(StateVehicleCruise());
        } else {
            vehicle->BlockArea();
        }
        m_kVehicles.push_back(vehicle);
        extra.push_back(vehicle);
        placed = true;
    }
    return placed;
}

// With layout false the position and heading are taken as world values, which is how
// PlaceBloodPools calls it.
CCityAgent* CVignette::PlaceProp(const std::string& name, float x, float y, float heading, bool layout,
                                 bool useLabelCentre)
{
    CCityAnimatedObjectSet* objects = m_pCity ? m_pCity->GetAnimatedObjects() : nullptr;
    CCityAnimatedObject* prop = objects ? objects->Create(name) : nullptr;
    if (!prop)
        return nullptr;
    if (layout)
        LayoutToWorld(x, y, &heading, useLabelCentre);
    prop->TurnBy(heading);
    prop->SetWorldPosition(x, y, 0.0f);
    // Comes after the move, so that the area blocked is where the prop now stands.
    prop->BlockArea();
    m_kProps.push_back(prop);
    return prop;
}

// Works like PlaceVehiclesAtMarkers, but turns each prop by the marker's negated angle alone,
// without the added kScenePi.
bool CVignette::PlacePropsAtMarkers(const std::string& name, const std::string& marker, float dx, float dy, float dz)
{
    CCityAnimatedObjectSet* objects = m_pCity ? m_pCity->GetAnimatedObjects() : nullptr;
    if (!objects || !m_pLocationTile)
        return false;
    std::vector<CCityMarker> markers;
    m_pCity->FindNodesByName(markers, marker, m_pLocationTile->m_uiID, 0.0f, 0.0f, 0.0f, 0.0f, -1);
    bool placed = false;
    for (const CCityMarker& one : markers) {
        CCityAnimatedObject* prop = objects->Create(name);
        if (!prop)
            continue;
        prop->TurnBy(-VignetteMarkerAngle(one));
        const NiPoint3 at = one.GetWorldPosition();
        prop->SetWorldPosition(at.x + dx, at.y + dy, at.z + dz);
        prop->BlockArea();
        m_kProps.push_back(prop);
        placed = true;
    }
    return placed;
}

// Makes a prop that rides on a walker at the given offset. It isn't blocked in or added to
// m_kProps, so code that goes through the scene's props does not meet it.
void CVignette::AttachProp(CCityConvoyAgent* walker, const std::string& name, const NiPoint3& offset)
{
    CCityAnimatedObjectSet* objects = m_pCity ? m_pCity->GetAnimatedObjects() : nullptr;
    if (!walker || !objects)
        return;
    if (CCityAnimatedObject* rider = objects->Create(name)) {
        // The link is made both ways: the rider knows its convoy, and the walker holds the rider
        // with its offset.
        rider->convoy = walker;
        walker->AddRider(rider, offset.x, offset.y, offset.z);
    }
}

// The rider is left in its parked state and kept out of m_kVehicles; its place comes from the
// walker.
void CVignette::AttachVehicle(CCityConvoyAgent* walker, const std::string& name, const NiPoint3& offset)
{
    CTrafficPopulation* traffic = m_pCity ? m_pCity->GetTraffic() : nullptr;
    if (!walker || !traffic)
        return;
    if (CVehicleAgent* rider = traffic->CreateVehicleByName(name)) {
        rider->convoy = walker;
        walker->AddRider(rider, offset.x, offset.y, offset.z);
    }
}

void CVignette::AttachPerson(CCityConvoyAgent* walker, const std::string& model, const NiPoint3& offset,
                             CAgentState* state)
{
    CPedestrianPopulation* people = m_pCity ? m_pCity->GetPedestrians() : nullptr;
    if (!walker || !people)
        return;
    if (CPedestrianAgent* rider = people->CreatePersonByName(model)) {
        // The state is entered before the person joins the walker, so its Enter runs while
        // `convoy` is not yet set here.
        rider->ChangeState(state);
        rider->convoy = walker;
        walker->AddRider(rider, offset.x, offset.y, offset.z);
    }
}

// Differs from AttachPerson only in finding the person by table index instead of by name.
void CVignette::AttachPersonByColumn(CCityConvoyAgent* walker, int column, const NiPoint3& offset,
                                     CAgentState* state)
{
    CPedestrianPopulation* people = m_pCity ? m_pCity->GetPedestrians() : nullptr;
    if (!walker || !people)
        return;
    if (CPedestrianAgent* rider = people->CreatePersonByIndex(column)) {
        rider->ChangeState(state);
        rider->convoy = walker;
        walker->AddRider(rider, offset.x, offset.y, offset.z);
    }
}

// Lays six waypoints round three sides of a block centred on (x, y), with the two lower corners
// cut. For (0, 0) the plain route runs (40, 45), (40, -32), (32, -40), (-32, -40), (-40, -32),
// (-40, 0). The mirrored one starts on the left, and its end heights differ, so it is no exact
// reflection.
void CVignette::BuildRoute(VignetteRoute& route, float x, float y, float /*height*/, float speed,
                           bool mirrored) const
{
    // Zero, negative and NaN speeds become 1, so walkers on the route get a speed above 0.
    route.speed = speed > 0.0f ? speed : 1.0f;
    route.waypoints.clear();
    const float mirroredPoints[6][2] = {{x - 40, y + 15}, {x - 40, y - 32}, {x - 32, y - 40},
                                        {x + 32, y - 40}, {x + 40, y - 32}, {x + 40, y + 40}};
    const float plainPoints[6][2] = {{x + 40, y + 45}, {x + 40, y - 32}, {x + 32, y - 40},
                                     {x - 32, y - 40}, {x - 40, y - 32}, {x - 40, y}};
    const float(&points)[6][2] = mirrored ? mirroredPoints : plainPoints;
    for (const float(&p)[2] : points) {
        float px = p[0];
        float py = p[1];
        // Turned about the label's centre when it has one, so props and vehicles meant to line up
        // with the route need useLabelCentre too.
        LayoutToWorld(px, py, nullptr, true);
        route.waypoints.emplace_back(px, py, 0.0f);
    }
    route.segment = 0;
    route.distanceAlong = 0.0f;
    route.direction = VignetteUnit(route.waypoints[0], route.waypoints[1]);
}

// Moves the route's current point on by d. With segments of 10 and 20, 4 already walked and d = 9,
// the 6 left on the first are used up and the point ends 3 along the second.
void CVignette::AdvanceRoute(VignetteRoute& route, float d)
{
    const size_t count = route.waypoints.size();
    // Returns unchanged for a bad segment, a route at its end, or a d that is zero, negative or
    // NaN. The negative test has to come before the cast to size_t.
    if (route.segment < 0 || static_cast<size_t>(route.segment) + 1 >= count || !(d > 0.0f))
        return;
    float left = d;
    float along = route.distanceAlong;
    size_t segment = static_cast<size_t>(route.segment);
    while (segment + 1 < count) {
        const float rest = VignetteDistance(route.waypoints[segment], route.waypoints[segment + 1]) - along;
        // A distance that ends exactly on a waypoint moves on to the next segment at 0, so the
        // direction already turns there.
        if (rest > left)
            break;
        left -= rest;
        along = 0.0f;
        ++segment;
    }
    route.segment = static_cast<int32_t>(segment);
    if (segment + 1 >= count) {
        // On the last waypoint: the route is walked to its end.
        route.distanceAlong = 0.0f;
        // Any distance left over is dropped, and the direction of the last segment is kept so that
        // a walker placed here still faces along the route.
        route.direction = count >= 2 ? VignetteUnit(route.waypoints[count - 2], route.waypoints[count - 1])
                                     : NiPoint3(0.0f, 0.0f, 0.0f);
        return;
    }
    route.direction = VignetteUnit(route.waypoints[segment], route.waypoints[segment + 1]);
    route.distanceAlong = along + left;
}

// Creates a walker at the route's current point and gives it the waypoints still ahead. Each new
// walker becomes the previous one's next, so the order of calls sets the order of the chain.
// AdvanceRoute between calls spaces them out.
CCityConvoyAgent* CVignette::AddRouteWalker(VignetteRoute& route)
{
    // Checked before anything is created, so a failure leaves the route and its chain as they
    // were.
    CPathPlanner* planner = m_pCity ? m_pCity->GetPathPlanner() : nullptr;
    if (!planner)
        return nullptr;
    auto* walker = new CCityConvoyAgent();
    if (route.lastWalker)
        route.lastWalker->SetNext(walker);
    route.lastWalker = walker;
    planner->AddAgent(walker);
    SparseGraphVLTR* graph = m_pCity->GetNavGraph();
    std::vector<int32_t> path;
    // Starts with the waypoint that ends the current segment: on segment 1 of a six-point route
    // the path gets waypoints 2 to 5. Points off the graph are left out.
    for (size_t i = static_cast<size_t>(std::max(route.segment, 0)) + 1; i < route.waypoints.size(); ++i) {
        const int32_t node = VignetteNodeAt(graph, route.waypoints[i].x, route.waypoints[i].y);
        if (node >= 0)
            path.push_back(node);
    }
    walker->SetWorldPosition(route.CurrentPoint());
    walker->SetWorldHeading(route.direction);
    walker->SetSpeed(route.speed);
    walker->SetMaxSpeed(route.speed);
    walker->newPath = std::move(path);
    walker->AcceptPath();
    m_kWalkers.push_back(walker);
    return walker;
}

// Stands a crowd on both sides of each segment and adds them to m_kLining. The caller's record is
// overwritten, with kinds, formation and second size changed even when the function then returns
// early.
void CVignette::LineRoute(VignetteRoute& route, CrowdSpawnParams& record, int32_t density, bool firstSegmentOnly)
{
    CPedestrianPopulation* people = m_pCity ? m_pCity->GetPedestrians() : nullptr;
    record.allowedKinds = {2, 9};
    record.formation = kCrowdBox;
    record.SetSizeB(6.0f);
    if (!people || route.waypoints.size() < 2)
        return;
    const size_t segments = firstSegmentOnly ? 1 : route.waypoints.size() - 1;
    for (size_t i = 0; i < segments; ++i) {
        const NiPoint3& a = route.waypoints[i];
        const NiPoint3& b = route.waypoints[i + 1];
        float length = VignetteDistance(b, a);
        NiPoint3 u(0.0f, 0.0f, 0.0f);
        // Points from b back to a, which is why the midpoint below subtracts it. For a = (0, 0)
        // and b = (20, 0), u is (-1, 0) and the midpoint comes out as (10, 0).
        if (length > 0.000001f)
            u = NiPoint3((a.x - b.x) / length, (a.y - b.y) / length, (a.z - b.z) / length);
        else
            length = 0.0f;
        const float mx = a.x - u.x * length / 2.0f;
        const float my = a.y - u.y * length / 2.0f;
        // The full angle of the segment: acos(u.x) alone would lose the
        // sign of u.y and stand the crowds across a segment heading down.
        record.heading = std::atan2(u.y, u.x);
        // The count is for one side and is cut to a whole number: density 3 over a length of 5
        // gives 7.5, so 7 on each side before the stage's limit.
        record.count = StageCrowdCount(static_cast<int64_t>(static_cast<double>(density) * length * 0.5));
        record.sizeA = length;
        record.originX = mx;
        record.originY = my;
        record.lookAlong = true;
        record.areaX = mx;
        // The first crowd stands 10 above the midpoint and looks down in y, the second 10 below
        // and looks up, so the two face each other across the route.
        record.areaY = my + 10.0f;
        record.lookX = 0.0f;
        record.lookY = -1.0f;
        people->SpawnCrowd(record, m_kLining);
        // Only the side and the look change for the second crowd; count, size and heading carry
        // over from the first.
        record.areaY = my - 10.0f;
        record.lookY = 1.0f;
        people->SpawnCrowd(record, m_kLining);
    }
}

// Finds the cell under the scene's centre, builds one box around it and its neighbours, and sets
// the kind of the road nodes in that box. Does nothing without a road graph or a cell there.
void CVignette::ResetCityObjectsAround(int32_t state, uint32_t mask)
{
    CRoadGraph* roads = m_pCity ? m_pCity->GetRoadGraph() : nullptr;
    const CCityTileCell* cell = m_pCity ? m_pCity->GetTileAtPosition(m_vCentre.x, m_vCentre.y) : nullptr;
    if (!roads || !cell)
        return;
    // Unsigned, so one less than 0 would wrap to a huge index; the test on row and col below keeps
    // the loops from starting there.
    const uint32_t row = cell->GetRow();
    const uint32_t col = cell->GetCol();
    bool any = false;
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    auto cover = [&](uint32_t r, uint32_t c) {
        CCityCellRect rect;
        if (!m_pCity->GetTileRect(r, c, rect))
            return;
        // Puts the edges in ascending order, so a rectangle given either way round widens the box
        // correctly.
        const float left = std::min(rect.left, rect.right);
        const float right = std::max(rect.left, rect.right);
        const float bottom = std::min(rect.bottom, rect.top);
        const float top = std::max(rect.bottom, rect.top);
        // The first rectangle replaces the starting zeros; merging with them would stretch the box
        // to the world's origin.
        if (!any) {
            x0 = left, x1 = right, y0 = bottom, y1 = top;
            any = true;
            return;
        }
        x0 = std::min(x0, left), x1 = std::max(x1, right);
        y0 = std::min(y0, bottom), y1 = std::max(y1, top);
    };
    // The loops below visit this cell again, which changes nothing because the box only grows to
    // cover what it is given.
    cover(row, col);
    // The block around it only when the cell is off the first row and
    // column; GetTileRect skips cells past the far edges.
    if (row > 0 && col > 0)
        for (uint32_t r = row - 1; r <= row + 1; ++r)
            for (uint32_t c = col - 1; c <= col + 1; ++c)
                cover(r, c);
    // Without a single valid rectangle the box is still all zeros and must not be used.
    if (any)
        roads->SetKindInRect(x0, y0, x1, y1, state, mask);
}
