// Vehicles: parked, cruising straight on, driving a planned path, and the
// ambient traffic that goes from road node to road node.
#include <cmath>

#include "AgentStates.h"
#include "CCityTileGrid.h"
#include "CRoadGraph.h"
#include "CRoadNode.h"
#include "VehicleAgent.h"
#include "VehicleTableRow.h"
#include "AgentAnimations.h"

namespace {

// How near a road node counts as reached, on the ground.
constexpr float kRoadNodeReach = 1.0f;
// How far a dead-end node looks for another node.
constexpr float kDeadEndReach = 20.0f;

// A vehicle without a type still gets a usable radius of 1; its speed falls back to 0 below, so it
// stands still.
float VehicleTypeRadius(const CVehicleAgent* vehicle)
{
    return vehicle->GetType() ? vehicle->GetType()->radius : 1.0f;
}

float VehicleTypeSpeed(const CVehicleAgent* vehicle)
{
    return vehicle->GetType() ? vehicle->GetType()->speed : 0.0f;
}

// A node exactly on an edge counts as outside, since all four comparisons are strict.
bool RoadNodeStrictlyInside(const CRoadNode* node, const CCityCellRect& rect)
{
    const NiPoint3& p = node->GetPosition();
    return p.x > rect.left && p.x < rect.right && p.y > rect.bottom && p.y < rect.top;
}

// Takes the vehicle's present speed as the cruising speed, so whoever starts a cruise or a path
// drive has to set the speed before changing the state.
void EnterCruising(CVehicleAgent* vehicle)
{
    vehicle->SetMass(1.0f);
    vehicle->SetRadius(VehicleTypeRadius(vehicle));
    vehicle->SetMaxForce(50.0f);
    vehicle->SetCruiseSpeed(vehicle->GetSpeed());
}

// The traffic's motion values: the type's speed as the cruising speed.
void EnterTraffic(CVehicleAgent* vehicle)
{
    vehicle->SetMass(0.7f);
    vehicle->SetRadius(VehicleTypeRadius(vehicle));
    vehicle->SetMaxForce(100.0f);
    // The value SetSpeed returns becomes the cruising speed, which the traffic step uses to set
    // off again after a stop.
    vehicle->SetCruiseSpeed(vehicle->SetSpeed(VehicleTypeSpeed(vehicle)));
}

// The road after the vehicle's current one: mostly a link inside the city,
// else any link; null when the node leads nowhere.
CRoadNode* NextRoadNode(CVehicleAgent* vehicle, const CCityTileGrid& grid)
{
    CRoadNode* road = vehicle->road;
    // A node without links would strand the vehicle, so the nearest node of any kind within
    // kDeadEndReach is taken instead; without a road graph the answer is null.
    if (road->GetLinks().empty()) {
        const CRoadGraph* roads = grid.GetRoadGraph();
        return roads ? roads->FindNearestOfKind(road, kDeadEndReach, kRoadAnyKind) : nullptr;
    }
    const CCityGridRect& city = grid.GetRect();
    const CRoadRect inside{city.minX, city.maxX, city.minY, city.maxY};
    CRoadNode* next = nullptr;
    // The random draw comes first, so it is used up even when no link lies inside the city.
    if (RandomPercent(80) && road->CountLinkedInRect(&inside) > 0)
        next = road->PickRandomLinked(&inside);
    else
        next = road->PickRandomLinked(nullptr);
    // The node itself means no link of a drivable kind.
    return next == road ? nullptr : next;
}

// The vehicle stays inside the city's rectangle.
void KeepInsideCity(CVehicleAgent* vehicle, const CCityGridRect& city)
{
    NiPoint3 p = vehicle->GetWorldPosition();
    const NiPoint3 was = p;
    // Clamps each axis on its own: with a city from 0 to 100, a vehicle at (105, 40) is put back
    // at (100, 40). The position is written only when a coordinate changed.
    p.x = std::fmin(std::fmax(p.x, city.minX), city.maxX);
    p.y = std::fmin(std::fmax(p.y, city.minY), city.maxY);
    if (p.x != was.x || p.y != was.y)
        vehicle->SetWorldPosition(p);
}

} // namespace

// Walks the nodes in graph order and lets each suitable one replace the last choice, stopping on a
// 20 percent draw. With three suitable nodes the chances are 20, 16 and 64 percent, as the last
// one takes what is left. Null only when no node suits.
CRoadNode* ChooseSpawnRoadNode(CCityTileGrid& grid)
{
    const CRoadGraph* roads = grid.GetRoadGraph();
    if (!roads)
        return nullptr;
    const CCityCellRect rect = grid.GetInnerBounds();
    CRoadNode* choice = nullptr;
    for (CRoadNode* node : roads->GetNodes()) {
        if (!node->IsKind0() || node->GetLinks().empty() || !RoadNodeStrictlyInside(node, rect))
            continue;
        choice = node;
        if (RandomPercent(20))
            break;
    }
    return choice;
}

// Puts the vehicle on the node and aims it at the node's first link. Without links it targets its
// own spot and has no road, which makes the traffic step park it.
void PlaceOnRoad(CVehicleAgent* vehicle, CRoadNode* node)
{
    if (!vehicle || !node)
        return;
    const NiPoint3 at = node->GetPosition();
    vehicle->SetWorldPosition(at.x, at.y, 0.0f);
    if (node->GetLinks().empty()) {
        vehicle->road = nullptr;
        vehicle->SetTarget(at.x, at.y, 0.0f);
        return;
    }
    CRoadNode* road = *node->GetLinks().begin();
    vehicle->road = road;
    const NiPoint3 to = road->GetPosition();
    vehicle->SetTarget(to.x, to.y, 0.0f);
    const float dx = to.x - at.x;
    const float dy = to.y - at.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Two nodes on the same spot give no direction; the heading is then left as it was, which
    // avoids a division by zero.
    if (length > 0.0f)
        vehicle->SetWorldHeading(dx / length, dy / length, 0.0f);
}

// --- States -----------------------------------------------------------------

void CStateVehicleParked::Enter(CCityAgent* agent)
{
    if (!AsVehicle(agent))
        return;
    agent->SetMass(1.0f);
    agent->SetRadius(1.0f);
    agent->SetMaxForce(100.0f);
    agent->SetSpeed(0.0f);
}
void CStateVehicleParked::Execute(CCityAgent* agent, float dt) { agent->AddTimeInState(dt); }
void CStateVehicleParked::Exit(CCityAgent*) {}

void CStateVehicleCruise::Enter(CCityAgent* agent)
{
    if (CVehicleAgent* vehicle = AsVehicle(agent))
        EnterCruising(vehicle);
}
void CStateVehicleCruise::Execute(CCityAgent* agent, float dt)
{
    agent->AddTimeInState(dt);
    if (!AsVehicle(agent))
        return;
    const NiPoint3 here = agent->GetWorldPosition();
    const NiPoint3 f = agent->GetForward();
    // The target is set anew from the current position on every step, so it moves along with the
    // vehicle and this state never ends by itself.
    agent->SetTargetPoint(NiPoint3(here.x + f.x, here.y + f.z, here.z + f.y));
    agent->DriveToTarget(dt);
}
void CStateVehicleCruise::Exit(CCityAgent*) {}

void CStateVehicleDrivePath::Enter(CCityAgent* agent)
{
    if (CVehicleAgent* vehicle = AsVehicle(agent))
        EnterCruising(vehicle);
}
void CStateVehicleDrivePath::Execute(CCityAgent* agent, float dt)
{
    agent->AddTimeInState(dt);
    if (!AsVehicle(agent))
        return;
    // The vehicle steers only while FollowPath returns true; the first false ends the drive.
    if (agent->FollowPath(dt)) {
        agent->SteerToTarget(dt);
        return;
    }
    // At the end the vehicle blocks its spot and parks.
    agent->BlockArea();
    agent->ChangeState(StateVehicleParked());
}
// The triggers fire on leaving the state, not on arrival, so a drive cut short by another state
// change sets them off too. Either may be null.
void CStateVehicleDrivePath::Exit(CCityAgent* agent)
{
    if (!AsVehicle(agent))
        return;
    if (agent->triggerA)
        agent->triggerA->Fire();
    if (agent->triggerB)
        agent->triggerB->Fire();
}

// Does its work on entry: picks a node, places the vehicle and sets the traffic values. The first
// Execute then hands over to the traffic state.
void CStateVehicleSpawn::Enter(CCityAgent* agent)
{
    CVehicleAgent* vehicle = AsVehicle(agent);
    if (!vehicle)
        return;
    CCityTileGrid* grid = AgentCityGrid(vehicle);
    CRoadNode* node = grid ? ChooseSpawnRoadNode(*grid) : nullptr;
    // Without a road node to drive to the vehicle parks: the traffic step
    // would only send it back here.
    if (!node) {
        vehicle->ChangeState(StateVehicleParked());
        return;
    }
    PlaceOnRoad(vehicle, node);
    EnterTraffic(vehicle);
}
void CStateVehicleSpawn::Execute(CCityAgent* agent, float dt)
{
    agent->AddTimeInState(dt);
    if (AsVehicle(agent))
        agent->ChangeState(StateVehicleTraffic());
}
void CStateVehicleSpawn::Exit(CCityAgent*) {}

void CStateVehicleTraffic::Enter(CCityAgent* agent)
{
    if (CVehicleAgent* vehicle = AsVehicle(agent))
        EnterTraffic(vehicle);
}
void CStateVehicleTraffic::Execute(CCityAgent* agent, float dt)
{
    agent->AddTimeInState(dt);
    CVehicleAgent* vehicle = AsVehicle(agent);
    if (!vehicle)
        return;
    CCityTileGrid* grid = AgentCityGrid(vehicle);
    // PlaceOnRoad leaves the road null at a node without links, and such a vehicle ends up parked
    // here.
    if (!vehicle->road || !grid) {
        vehicle->ChangeState(StateVehicleParked());
        return;
    }
    const NiPoint3 here = vehicle->GetWorldPosition();
    const NiPoint3 target = vehicle->GetTarget();
    // Measured on the ground only, because targets are set at height 0.
    if (std::hypot(target.x - here.x, target.y - here.y) < kRoadNodeReach) {
        // A kind 2 node holds the vehicle: it stays the current road and is tested again on each
        // step until its kind changes.
        if (vehicle->road->IsKind2()) {
            vehicle->SetSpeed(0.0f);
        } else {
            CRoadNode* next = NextRoadNode(vehicle, *grid);
            if (!next) {
                // With nowhere to go the vehicle is placed afresh on a spawn node, and the rest of
                // this step is skipped because its road and target are out of date.
                vehicle->ChangeState(StateVehicleSpawn());
                return;
            }
            const NiPoint3& to = next->GetPosition();
            vehicle->SetTarget(to.x, to.y, 0.0f);
            vehicle->road = next;
        }
    }
    // Starts a stopped vehicle again once the road it is heading for is of kind 0. The exact test
    // works because a stop sets the speed to exactly 0.
    if (vehicle->road->IsKind0() && vehicle->GetSpeed() == 0.0f)
        vehicle->SetSpeed(vehicle->GetCruiseSpeed());
    // Saved before driving, so it holds where the vehicle stood before this step's move.
    vehicle->lastPosition = vehicle->GetWorldPosition();
    vehicle->DriveToTarget(dt);
    // Comes after the move, since NextRoadNode may pick a link outside the city and the drive
    // there would cross the edge.
    KeepInsideCity(vehicle, grid->GetRect());
}
void CStateVehicleTraffic::Exit(CCityAgent*) {}
