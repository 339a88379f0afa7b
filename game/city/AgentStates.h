// The behaviour states the agents start in. Each is a stateless singleton
// made on first use.
#pragma once

#include "CityAgent.h"

// Stands still and counts time.
class CStateIdle : public CAgentState {
public:
    void Enter(CCityAgent* agent) override;
    void Execute(CCityAgent* agent, float dt) override;
    void Exit(CCityAgent*) override {}
};

// A vehicle at rest: its motion values for driving off later.
class CStateVehicleParked : public CAgentState {
public:
    void Enter(CCityAgent* agent) override;
    void Execute(CCityAgent* agent, float dt) override;
    void Exit(CCityAgent*) override {}
};

CAgentState* StateIdle();
CAgentState* StateVehicleParked();
