// People on planned paths: asking for a path, walking, running and dashing
// along it, patrols and the walk back of facing crowds, the waits before
// setting off, and walking in a group beside a convoy.
#include <cmath>

#include "AgentAnimations.h"
#include "AgentStates.h"
#include "CActor2D.h"
#include "CityConvoyAgent.h"
#include "PedestrianAgent.h"
#include "SparseGraphKinds.h"
#include "SparseGraphVLTR.h"

namespace {

// Steers along the path; false once the path is done.
bool FollowAndSteer(CCityAgent* agent, float dt)
{
    if (!agent->FollowPath(dt))
        return false;
    agent->SteerToTarget(dt);
    return true;
}

// The frame of a state that follows its path and then changes to `next`.
void FollowThen(CCityAgent* agent, float dt, CAgentState* next)
{
    agent->AddTimeInState(dt);
    if (!PersonWithActor(agent))
        return;
    if (!FollowAndSteer(agent, dt))
        agent->ChangeState(next);
}

// As FollowThen, swapping the way there and the way back at the end.
void FollowThenTurnBack(CCityAgent* agent, float dt, CAgentState* next)
{
    agent->AddTimeInState(dt);
    if (!PersonWithActor(agent))
        return;
    if (FollowAndSteer(agent, dt))
        return;
    agent->SwapPaths();
    agent->ChangeState(next);
}

void AskForPath(CCityAgent* agent)
{
    if (PersonWithActor(agent))
        agent->RequestPath(kMoverCrowd, true);
}

// The motion values of someone waiting to set off.
void EnterWaiting(CCityAgent* agent)
{
    CPedestrianAgent* person = PersonWithActor(agent);
    if (!person)
        return;
    // An empty name plays nothing: the current sequence goes on.
    PlayFirstSequence(person->GetActor(), {""});
    person->SetMass(1.0f);
    person->SetRadius(1.0f);
    person->SetMaxForce(100.0f);
    person->SetSpeed(0.0f);
}

// Stands while the convoy stands and walks while it moves; the convoy places
// the person. lookAbsolute holds whether the person stands.
void GroupStep(CCityAgent* agent, float dt, std::initializer_list<const char*> stand,
               std::initializer_list<const char*> walk)
{
    agent->AddTimeInState(dt);
    CPedestrianAgent* person = PersonWithActor(agent);
    if (!person || !person->convoy)
        return;
    auto* convoy = dynamic_cast<CCityConvoyAgent*>(person->convoy);
    const bool stopped = convoy ? convoy->IsStopped() : person->convoy->GetSpeed() <= 0.0f;
    if (stopped && !person->lookAbsolute) {
        PlayFirstSequence(person->GetActor(), stand);
        ApplyRandomOffset(person->GetActor());
        person->lookAbsolute = 1;
    } else if (!stopped && person->lookAbsolute) {
        PlayFirstSequence(person->GetActor(), walk);
        ApplyRandomOffset(person->GetActor());
        person->lookAbsolute = 0;
    }
}

} // namespace

// --- Asking for a path ------------------------------------------------------

void CStateRequestWalk::Enter(CCityAgent* agent) { AskForPath(agent); }
void CStateRequestWalk::Execute(CCityAgent* agent, float dt)
{
    agent->AddTimeInState(dt);
    if (!PersonWithActor(agent) || agent->IsPathPending())
        return;
    agent->AcceptPath();
    agent->ChangeState(StateWalkPath());
}
void CStateRequestWalk::Exit(CCityAgent*) {}

void CStateRequestDash::Enter(CCityAgent* agent) { AskForPath(agent); }
void CStateRequestDash::Execute(CCityAgent* agent, float dt)
{
    agent->AddTimeInState(dt);
    if (!PersonWithActor(agent) || agent->IsPathPending())
        return;
    // The dash ends on the target's own node, smoothed like a run.
    if (SparseGraphVLTR* graph = agent->GetNavGraph()) {
        const NiPoint3 to = agent->GetTarget();
        const int32_t goal = graph->GetIndex(std::floor(to.x), std::floor(to.y));
        if (!agent->newPath.empty() && agent->newPath.back() != goal)
            agent->newPath.push_back(goal);
        graph->TrimPathStart(agent->newPath);
    }
    agent->AcceptPath();
    agent->ChangeState(StateDash());
}
void CStateRequestDash::Exit(CCityAgent*) {}

void CStateRequestRun::Enter(CCityAgent* agent) { AskForPath(agent); }
void CStateRequestRun::Execute(CCityAgent* agent, float dt)
{
    agent->AddTimeInState(dt);
    if (!PersonWithActor(agent) || agent->IsPathPending())
        return;
    if (SparseGraphVLTR* graph = agent->GetNavGraph())
        graph->TrimPathStart(agent->newPath);
    agent->AcceptPath();
    agent->ChangeState(StateRunPath());
}
void CStateRequestRun::Exit(CCityAgent*) {}

// --- Along the path ---------------------------------------------------------

void CStateWalkPath::Enter(CCityAgent* agent) { SetUpWalk(PersonWithActor(agent)); }
void CStateWalkPath::Execute(CCityAgent* agent, float dt) { FollowThen(agent, dt, StateWanderHere()); }
void CStateWalkPath::Exit(CCityAgent*) {}

void CStateRunPath::Enter(CCityAgent* agent) { SetUpRun(PersonWithActor(agent)); }
void CStateRunPath::Execute(CCityAgent* agent, float dt) { FollowThen(agent, dt, StateWanderHere()); }
void CStateRunPath::Exit(CCityAgent* agent)
{
    if (PersonWithActor(agent))
        agent->SetMaxSpeed(1.0f);
}

void CStateDash::Enter(CCityAgent* agent)
{
    CPedestrianAgent* person = PersonWithActor(agent);
    if (!person)
        return;
    SetUpRun(person);
    person->SetMass(1.5f);
    person->SetMaxForce(300.0f);
}
void CStateDash::Execute(CCityAgent* agent, float dt)
{
    agent->AddTimeInState(dt);
    CPedestrianAgent* person = PersonWithActor(agent);
    if (!person || FollowAndSteer(person, dt))
        return;
    // The dash ends standing on the target, with no behaviour.
    person->GetActor()->StopSequence();
    person->ChangeState(nullptr);
}
void CStateDash::Exit(CCityAgent* agent)
{
    if (!PersonWithActor(agent))
        return;
    agent->SetMaxSpeed(0.0f);
    agent->SetWorldPosition(agent->GetTarget());
}

void CStatePatrol::Enter(CCityAgent* agent)
{
    CPedestrianAgent* person = PersonWithActor(agent);
    if (!person)
        return;
    SetUpWalk(person);
    person->AcceptPath();
}
void CStatePatrol::Execute(CCityAgent* agent, float dt) { FollowThen(agent, dt, StatePoliceIdle()); }
void CStatePatrol::Exit(CCityAgent*) {}

void CStateWalkBack::Enter(CCityAgent* agent) { SetUpWalk(PersonWithActor(agent)); }
void CStateWalkBack::Execute(CCityAgent* agent, float dt) { FollowThenTurnBack(agent, dt, StateFaceOnlooker()); }
void CStateWalkBack::Exit(CCityAgent*) {}

void CStateWalkBackCheer::Enter(CCityAgent* agent) { SetUpWalk(PersonWithActor(agent)); }
void CStateWalkBackCheer::Execute(CCityAgent* agent, float dt) { FollowThenTurnBack(agent, dt, StateFaceCheer()); }
void CStateWalkBackCheer::Exit(CCityAgent*) {}

// --- Waiting to set off -----------------------------------------------------

void CStateWaitThenRun::Enter(CCityAgent* agent) { EnterWaiting(agent); }
void CStateWaitThenRun::Execute(CCityAgent* agent, float dt)
{
    agent->AddTimeInState(dt);
    if (PersonWithActor(agent) && agent->DrawBehaviourChance())
        agent->ChangeState(StateRequestRun());
}
void CStateWaitThenRun::Exit(CCityAgent*) {}

// The path was set by whoever chose the state.
void CStateWaitThenWalk::Enter(CCityAgent* agent) { EnterWaiting(agent); }
void CStateWaitThenWalk::Execute(CCityAgent* agent, float dt)
{
    agent->AddTimeInState(dt);
    if (PersonWithActor(agent) && agent->DrawBehaviourChance())
        agent->ChangeState(StateWalkPath());
}
void CStateWaitThenWalk::Exit(CCityAgent*) {}

// --- In a group beside a convoy ---------------------------------------------

void CStateGroupWalk::Enter(CCityAgent* agent)
{
    CPedestrianAgent* person = PersonWithActor(agent);
    if (!person)
        return;
    PlayFirstSequence(person->GetActor(), {"Walk", "Walking"});
    ApplyRandomOffset(person->GetActor());
    person->lookAbsolute = 0;
}
void CStateGroupWalk::Execute(CCityAgent* agent, float dt)
{
    GroupStep(agent, dt, {"Stand", "Standing"}, {"Walk", "Walking"});
}
void CStateGroupWalk::Exit(CCityAgent*) {}

void CStateGroupWalkSign::Enter(CCityAgent* agent)
{
    CPedestrianAgent* person = PersonWithActor(agent);
    if (!person)
        return;
    if (!PlayFirstSequence(person->GetActor(), {"WalkWavingSign"})) {
        person->ChangeState(StateGroupWalk());
        return;
    }
    ApplyRandomOffset(person->GetActor());
    person->lookAbsolute = 0;
}
void CStateGroupWalkSign::Execute(CCityAgent* agent, float dt)
{
    GroupStep(agent, dt, {"StandingWithSign", "StandWithSign"}, {"WalkWavingSign"});
}
void CStateGroupWalkSign::Exit(CCityAgent*) {}
