// The behaviour states of the city's people and vehicles. Each is a
// stateless singleton made on first use; what a state remembers lives in
// the agent. A state that changes the agent's state returns right after the
// change. A pedestrian state on an agent without an actor, or a vehicle
// state on an agent that is no vehicle, only counts time.
#pragma once

#include <cstdint>

#include "CityAgent.h"

class CCityTileGrid;
class CPedestrianAgent;
class CRoadNode;
class CVehicleAgent;

// Declares a state class with its three operations.
#define VLTR_AGENT_STATE_CLASS(Name)                                                                              \
    class C##Name : public CAgentState {                                                                         \
    public:                                                                                                      \
        void Enter(CCityAgent* agent) override;                                                                  \
        void Execute(CCityAgent* agent, float dt) override;                                                      \
        void Exit(CCityAgent* agent) override;                                                                   \
    };                                                                                                           \
    CAgentState* Name();

// --- Standing, gestures and the idle pickers (AgentStates.cpp)
VLTR_AGENT_STATE_CLASS(StateIdle)
VLTR_AGENT_STATE_CLASS(StateStand)
VLTR_AGENT_STATE_CLASS(StateSit)
VLTR_AGENT_STATE_CLASS(StateOnGround)
VLTR_AGENT_STATE_CLASS(StateHoldSign)
VLTR_AGENT_STATE_CLASS(StateClap)
VLTR_AGENT_STATE_CLASS(StateHandsOnHips)
VLTR_AGENT_STATE_CLASS(StateCheer)
VLTR_AGENT_STATE_CLASS(StateCheerSlow)
VLTR_AGENT_STATE_CLASS(StateOnlooker)
VLTR_AGENT_STATE_CLASS(StatePoliceIdle)
VLTR_AGENT_STATE_CLASS(StateRiot)
VLTR_AGENT_STATE_CLASS(StateCheerThenWalk)
VLTR_AGENT_STATE_CLASS(StateCheerThenRun)
VLTR_AGENT_STATE_CLASS(StateCheerTimedRun)
VLTR_AGENT_STATE_CLASS(StateOnlookerThenWalk)
VLTR_AGENT_STATE_CLASS(StateOnlookerThenRun)
VLTR_AGENT_STATE_CLASS(StateOnlookerTimedRun)
VLTR_AGENT_STATE_CLASS(StatePoliceTimedRun)
VLTR_AGENT_STATE_CLASS(StatePoliceTimedDash)
VLTR_AGENT_STATE_CLASS(StateFaceOnlooker)
VLTR_AGENT_STATE_CLASS(StateFaceCheer)

// --- Paths, groups and waiting to set off (AgentPathStates.cpp)
VLTR_AGENT_STATE_CLASS(StateRequestWalk)
VLTR_AGENT_STATE_CLASS(StateRequestDash)
VLTR_AGENT_STATE_CLASS(StateRequestRun)
VLTR_AGENT_STATE_CLASS(StateWalkPath)
VLTR_AGENT_STATE_CLASS(StateRunPath)
VLTR_AGENT_STATE_CLASS(StateDash)
VLTR_AGENT_STATE_CLASS(StatePatrol)
VLTR_AGENT_STATE_CLASS(StateWalkBack)
VLTR_AGENT_STATE_CLASS(StateWalkBackCheer)
VLTR_AGENT_STATE_CLASS(StateWaitThenRun)
VLTR_AGENT_STATE_CLASS(StateWaitThenWalk)
VLTR_AGENT_STATE_CLASS(StateGroupWalk)
VLTR_AGENT_STATE_CLASS(StateGroupWalkSign)

// --- Wandering the sidewalks (AgentWander.cpp)
VLTR_AGENT_STATE_CLASS(StateWander)
VLTR_AGENT_STATE_CLASS(StateWanderHere)

// --- Vehicles (VehicleStates.cpp)
VLTR_AGENT_STATE_CLASS(StateVehicleParked)
VLTR_AGENT_STATE_CLASS(StateVehicleCruise)
VLTR_AGENT_STATE_CLASS(StateVehicleDrivePath)
VLTR_AGENT_STATE_CLASS(StateVehicleSpawn)
VLTR_AGENT_STATE_CLASS(StateVehicleTraffic)

#undef VLTR_AGENT_STATE_CLASS

// --- What the states share (AgentStates.cpp)
// Ground kinds a pedestrian walks on: sidewalk, crosswalk and door.
bool IsWalkableKind(int kind);
// The agent as a person with an actor, or null.
CPedestrianAgent* PersonWithActor(CCityAgent* agent);
// The agent as a vehicle, or null.
CVehicleAgent* AsVehicle(CCityAgent* agent);
// The grid of the agent's city; null without a planner or a city grid.
CCityTileGrid* AgentCityGrid(const CCityAgent* agent);
// Turns the agent towards its look vector: a direction when lookAbsolute is
// set, else a point. Side and up stay as they were.
void FaceLook(CCityAgent* agent);

// --- Wandering (AgentWander.cpp)
// A random walk goal: a node reached by straight runs over walkable ground
// from a random door inside the inner bounds (the centre of the inner bounds
// without one), moving ever farther from the start. Always ends; -1 without
// a navigation graph.
int32_t ChooseWalkGoal(CCityTileGrid& grid);

// --- Vehicles (VehicleStates.cpp)
// A free spot for a vehicle: the road nodes of kind 0 with a link strictly
// inside the inner bounds, walked in order, stopping at each with a chance
// of 20 in 100; the last one met when none stopped the walk; null for none.
CRoadNode* ChooseSpawnRoadNode(CCityTileGrid& grid);
// Puts the vehicle on the node, aimed at its first link, which becomes its
// road; without a link the vehicle stays aimed as it was, on no road.
void PlaceOnRoad(CVehicleAgent* vehicle, CRoadNode* node);
