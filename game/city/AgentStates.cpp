#include "AgentStates.h"

void CStateIdle::Enter(CCityAgent* agent)
{
    agent->SetSpeed(0.0f);
}

void CStateIdle::Execute(CCityAgent* agent, float dt)
{
    agent->AddTimeInState(dt);
}

void CStateVehicleParked::Enter(CCityAgent* agent)
{
    agent->SetMass(1.0f);
    agent->SetRadius(1.0f);
    agent->SetMaxForce(100.0f);
    agent->SetSpeed(0.0f);
}

void CStateVehicleParked::Execute(CCityAgent* agent, float dt)
{
    agent->AddTimeInState(dt);
}

CAgentState* StateIdle()
{
    static CStateIdle state;
    return &state;
}

CAgentState* StateVehicleParked()
{
    static CStateVehicleParked state;
    return &state;
}
