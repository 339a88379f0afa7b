// People standing about: still poses, gestures, the idle pickers' states
// (cheering, onlooking, police, riot) and those that wait for a chance or a
// time before setting off. Also what every state shares.
#include "AgentStates.h"

#include "AgentAnimations.h"
#include "CActor2D.h"
#include "CityAgentHost.h"
#include "PathPlanner.h"
#include "PedestrianAgent.h"
#include "VehicleAgent.h"
#include "platform/crt/CrtRand.h"

namespace {

// One draw: true once in `n` frames.
bool OneIn(int n)
{
    const int draw = crt::rand();
    return draw % n == 0;
}

// A time-only state: every frame adds its step.
void CountTime(CCityAgent* agent, float dt) { agent->AddTimeInState(dt); }

// Plays one still pose with a random phase and stops the person.
void EnterPose(CCityAgent* agent, std::initializer_list<const char*> names, bool offset)
{
    CPedestrianAgent* person = PersonWithActor(agent);
    if (!person)
        return;
    // When none of the names plays, the current sequence goes on, but the person is still stopped.
    PlayFirstSequence(person->GetActor(), names);
    if (offset)
        ApplyRandomOffset(person->GetActor());
    person->SetSpeed(0.0f);
}

using PickerFn = bool (*)(CActor2D*);

// The slow pickers' Enter: the pose at half speed, or a wanderer when no
// pose plays. False when the state was changed.
bool EnterSlowPick(CCityAgent* agent, PickerFn pick)
{
    // Without a person or an actor nothing changes, and the answer is true because the state is
    // still the same.
    CPedestrianAgent* person = PersonWithActor(agent);
    if (!person)
        return true;
    if (!pick(person->GetActor())) {
        // This changes state from inside Enter, so nothing may be done for the old state
        // afterwards. The Enter methods here make this call their last step and can therefore drop
        // the result.
        person->ChangeState(StateWander());
        return false;
    }
    CActor2D* actor = person->GetActor();
    // The scale is halved, not set, so it builds on what is there: 1.0 becomes 0.5, and 0.5 would
    // become 0.25.
    actor->SetTimeScale(actor->GetTimeScale() * 0.5f);
    person->SetSpeed(0.0f);
    return true;
}

// StateCheer's Enter; false when the state was changed.
bool EnterCheer(CCityAgent* agent)
{
    CPedestrianAgent* person = PersonWithActor(agent);
    if (!person)
        return true;
    // Works like EnterSlowPick but leaves the time scale alone, so states entered this way need no
    // reset on Exit.
    if (!PickCheerAnimation(person->GetActor())) {
        person->ChangeState(StateWander());
        return false;
    }
    person->SetSpeed(0.0f);
    return true;
}

// Once in 500 frames the picker chooses a new pose.
void RepickNow(CCityAgent* agent, PickerFn pick)
{
    // The chance is per frame, not per second: at 60 frames a second a new pose comes about every
    // 8 seconds on average. If the pick fails, the old pose stays and the state does not change.
    if (OneIn(500))
        if (CPedestrianAgent* person = PersonWithActor(agent))
            pick(person->GetActor());
}

void ResetTimeScale(CCityAgent* agent)
{
    // Sets the scale to 1 whatever it was before the state was entered; an earlier custom scale is
    // not restored.
    if (CPedestrianAgent* person = PersonWithActor(agent))
        person->GetActor()->SetTimeScale(1.0f);
}

// A picker state's frame: time, then now and then a new pose.
void ExecutePicker(CCityAgent* agent, float dt, PickerFn pick)
{
    // Time is counted even for an agent without an actor; only the new pose needs one.
    agent->AddTimeInState(dt);
    if (PersonWithActor(agent))
        RepickNow(agent, pick);
}

// The wait of a timed state, after the frame's time is added.
bool WaitIsOver(CCityAgent* agent) { return agent->BehaviourWaitIsOver(agent->GetTimeInState()); }

// After ten seconds facing, a small chance each frame to walk back.
bool TurnsToWalkBack(CCityAgent* agent)
{
    // Exactly ten seconds still waits, and no random number is drawn until the time has passed.
    if (agent->GetTimeInState() <= 10.0f)
        return false;
    const int draw = crt::rand();
    // 100 in 10000 is one percent a frame, so the turn comes about 100 frames after the ten
    // seconds on average.
    return draw % 10000 < 100;
}

} // namespace

// --- Shared -----------------------------------------------------------------

bool IsWalkableKind(int kind) { return kind == 2 || kind == 3 || kind == 5; }

// The common gate of the pedestrian states. It gives null for a null agent, for an agent of
// another kind and for a pedestrian that has no actor, so callers need one test before using
// GetActor().
CPedestrianAgent* PersonWithActor(CCityAgent* agent)
{
    auto* person = dynamic_cast<CPedestrianAgent*>(agent);
    return person && person->GetActor() ? person : nullptr;
}

// Null for a null agent or one that is not a vehicle.
CVehicleAgent* AsVehicle(CCityAgent* agent) { return dynamic_cast<CVehicleAgent*>(agent); }

// Walks from agent to planner to city to grid and gives null as soon as a link is missing, so
// callers must test the result.
CCityTileGrid* AgentCityGrid(const CCityAgent* agent)
{
    ICityAgentHost* city = agent && agent->planner ? agent->planner->GetCity() : nullptr;
    return city ? city->GetTileGrid() : nullptr;
}

// lookVector has two meanings: with lookAbsolute set it is the heading itself, otherwise a world
// point to face. Facing the point (5, 3, 0) from (2, 3, 0) gives the heading (3, 0, 0). The group
// walking states reuse lookAbsolute to remember whether the person stands, so their last value
// decides which meaning applies here. The agent must not be null.
void FaceLook(CCityAgent* agent)
{
    const NiPoint3 look = agent->lookVector;
    if (agent->lookAbsolute) {
        agent->SetWorldHeading(look);
        return;
    }
    const NiPoint3 here = agent->GetWorldPosition();
    agent->SetWorldHeading(look.x - here.x, look.y - here.y, look.z - here.z);
}

// --- Still poses ------------------------------------------------------------

void CStateIdle::Enter(CCityAgent* agent) { agent->SetSpeed(0.0f); }
// Makes no check for a person, so any kind of agent can idle. Like the other still poses it has no
// way out of its own: something else must change the state.
void CStateIdle::Execute(CCityAgent* agent, float dt) { CountTime(agent, dt); }
void CStateIdle::Exit(CCityAgent*) {}

// No random phase is applied, so this pose takes no draw.
void CStateStand::Enter(CCityAgent* agent) { EnterPose(agent, {"Stand"}, false); }
void CStateStand::Execute(CCityAgent* agent, float dt) { CountTime(agent, dt); }
void CStateStand::Exit(CCityAgent*) {}

// The second name is a fallback for models that lack the first.
void CStateSit::Enter(CCityAgent* agent) { EnterPose(agent, {"Sit", "Sitting"}, false); }
void CStateSit::Execute(CCityAgent* agent, float dt) { CountTime(agent, dt); }
void CStateSit::Exit(CCityAgent*) {}

void CStateOnGround::Enter(CCityAgent* agent) { EnterPose(agent, {"OnGround"}, false); }
void CStateOnGround::Execute(CCityAgent* agent, float dt) { CountTime(agent, dt); }
void CStateOnGround::Exit(CCityAgent*) {}

// The random phase keeps people who enter together from moving in step.
void CStateHoldSign::Enter(CCityAgent* agent) { EnterPose(agent, {"Sign"}, true); }
void CStateHoldSign::Execute(CCityAgent* agent, float dt) { CountTime(agent, dt); }
void CStateHoldSign::Exit(CCityAgent*) {}

void CStateClap::Enter(CCityAgent* agent) { EnterPose(agent, {"Clap", "Clapping"}, true); }
void CStateClap::Execute(CCityAgent* agent, float dt) { CountTime(agent, dt); }
void CStateClap::Exit(CCityAgent*) {}

void CStateHandsOnHips::Enter(CCityAgent* agent) { EnterPose(agent, {"HandsOnHips"}, true); }
void CStateHandsOnHips::Execute(CCityAgent* agent, float dt) { CountTime(agent, dt); }
void CStateHandsOnHips::Exit(CCityAgent*) {}

// --- Pickers ----------------------------------------------------------------

void CStateCheer::Enter(CCityAgent* agent) { EnterCheer(agent); }
// The same picker serves Enter and the later changes, so the poses stay within the cheering set.
void CStateCheer::Execute(CCityAgent* agent, float dt) { ExecutePicker(agent, dt, &PickCheerAnimation); }
void CStateCheer::Exit(CCityAgent*) {}

void CStateCheerSlow::Enter(CCityAgent* agent) { EnterSlowPick(agent, &PickCheerSlowAnimation); }
void CStateCheerSlow::Execute(CCityAgent* agent, float dt) { ExecutePicker(agent, dt, &PickCheerSlowAnimation); }
// Undoes the half speed from EnterSlowPick, so that the next state's sequence does not run slowed.
void CStateCheerSlow::Exit(CCityAgent* agent) { ResetTimeScale(agent); }

void CStateOnlooker::Enter(CCityAgent* agent) { EnterSlowPick(agent, &PickOnlookerAnimation); }
void CStateOnlooker::Execute(CCityAgent* agent, float dt) { ExecutePicker(agent, dt, &PickOnlookerAnimation); }
void CStateOnlooker::Exit(CCityAgent* agent) { ResetTimeScale(agent); }

// Also where a patrol ends: CStatePatrol changes to this state once its path is done.
void CStatePoliceIdle::Enter(CCityAgent* agent) { EnterSlowPick(agent, &PickPoliceAnimation); }
void CStatePoliceIdle::Execute(CCityAgent* agent, float dt) { ExecutePicker(agent, dt, &PickPoliceAnimation); }
void CStatePoliceIdle::Exit(CCityAgent* agent) { ResetTimeScale(agent); }

void CStateRiot::Enter(CCityAgent* agent) { EnterSlowPick(agent, &PickRiotAnimation); }
void CStateRiot::Execute(CCityAgent* agent, float dt) { ExecutePicker(agent, dt, &PickRiotAnimation); }
void CStateRiot::Exit(CCityAgent*) {}

// --- Waiting for a chance or a time -----------------------------------------

void CStateCheerThenWalk::Enter(CCityAgent* agent) { EnterCheer(agent); }
void CStateCheerThenWalk::Execute(CCityAgent* agent, float dt)
{
    agent->AddTimeInState(dt);
    if (!PersonWithActor(agent))
        return;
    // Tested every frame, before the new pose is considered.
    if (agent->DrawBehaviourChance()) {
        // No path exists for this walk yet: the request state asks for one on Enter, waits until
        // it is ready and only then starts walking.
        agent->ChangeState(StateRequestWalk());
        // Returning here keeps a new pose from replacing the sequence that the next state has just
        // started.
        return;
    }
    RepickNow(agent, &PickCheerAnimation);
}
void CStateCheerThenWalk::Exit(CCityAgent*) {}

void CStateCheerThenRun::Enter(CCityAgent* agent) { EnterCheer(agent); }
void CStateCheerThenRun::Execute(CCityAgent* agent, float dt)
{
    agent->AddTimeInState(dt);
    if (!PersonWithActor(agent))
        return;
    if (agent->DrawBehaviourChance()) {
        // The request state also trims the start of the new path before the run begins.
        agent->ChangeState(StateRequestRun());
        return;
    }
    RepickNow(agent, &PickCheerAnimation);
}
void CStateCheerThenRun::Exit(CCityAgent*) {}

// Stands as an onlooker, cheers while it waits.
void CStateCheerTimedRun::Enter(CCityAgent* agent) { EnterSlowPick(agent, &PickOnlookerAnimation); }
void CStateCheerTimedRun::Execute(CCityAgent* agent, float dt)
{
    agent->AddTimeInState(dt);
    if (!PersonWithActor(agent))
        return;
    // The wait is measured against the time in this state, which is why the frame's step has to be
    // added first.
    if (WaitIsOver(agent)) {
        // The run state neither asks for a path nor accepts one, so the path planned beforehand
        // must be taken over before the change.
        agent->AcceptPath();
        agent->ChangeState(StateRunPath());
        return;
    }
    // New poses come from the cheering set although Enter picked an onlooker's pose, so the person
    // starts calm and livens up while waiting.
    RepickNow(agent, &PickCheerAnimation);
}
void CStateCheerTimedRun::Exit(CCityAgent*) {}

void CStateOnlookerThenWalk::Enter(CCityAgent* agent) { EnterSlowPick(agent, &PickOnlookerAnimation); }
void CStateOnlookerThenWalk::Execute(CCityAgent* agent, float dt)
{
    agent->AddTimeInState(dt);
    if (!PersonWithActor(agent))
        return;
    // The chance is drawn anew each frame, so the length of the wait is random, unlike in the
    // timed states.
    if (agent->DrawBehaviourChance()) {
        agent->ChangeState(StateRequestWalk());
        return;
    }
    RepickNow(agent, &PickOnlookerAnimation);
}
// Without this the walk that follows would play at half speed.
void CStateOnlookerThenWalk::Exit(CCityAgent* agent) { ResetTimeScale(agent); }

void CStateOnlookerThenRun::Enter(CCityAgent* agent) { EnterSlowPick(agent, &PickOnlookerAnimation); }
void CStateOnlookerThenRun::Execute(CCityAgent* agent, float dt)
{
    agent->AddTimeInState(dt);
    if (!PersonWithActor(agent))
        return;
    // Leaving comes before repicking, so a frame that sets off draws nothing for a pose.
    if (agent->DrawBehaviourChance()) {
        agent->ChangeState(StateRequestRun());
        return;
    }
    RepickNow(agent, &PickOnlookerAnimation);
}
void CStateOnlookerThenRun::Exit(CCityAgent* agent) { ResetTimeScale(agent); }

void CStateOnlookerTimedRun::Enter(CCityAgent* agent) { EnterSlowPick(agent, &PickOnlookerAnimation); }
void CStateOnlookerTimedRun::Execute(CCityAgent* agent, float dt)
{
    agent->AddTimeInState(dt);
    if (!PersonWithActor(agent))
        return;
    // Once the wait is over the run starts in the same frame, with no request state in between.
    if (WaitIsOver(agent)) {
        agent->AcceptPath();
        agent->ChangeState(StateRunPath());
        return;
    }
    RepickNow(agent, &PickOnlookerAnimation);
}
void CStateOnlookerTimedRun::Exit(CCityAgent* agent) { ResetTimeScale(agent); }

void CStatePoliceTimedRun::Enter(CCityAgent* agent) { EnterSlowPick(agent, &PickPoliceAnimation); }
void CStatePoliceTimedRun::Execute(CCityAgent* agent, float dt)
{
    agent->AddTimeInState(dt);
    if (!PersonWithActor(agent))
        return;
    // Differs from the onlooker's timed run only in the poses shown while waiting.
    if (WaitIsOver(agent)) {
        agent->AcceptPath();
        agent->ChangeState(StateRunPath());
        return;
    }
    RepickNow(agent, &PickPoliceAnimation);
}
void CStatePoliceTimedRun::Exit(CCityAgent* agent) { ResetTimeScale(agent); }

void CStatePoliceTimedDash::Enter(CCityAgent* agent) { EnterSlowPick(agent, &PickPoliceAnimation); }
void CStatePoliceTimedDash::Execute(CCityAgent* agent, float dt)
{
    agent->AddTimeInState(dt);
    if (!PersonWithActor(agent))
        return;
    if (WaitIsOver(agent)) {
        // Unlike the timed runs, no path is accepted here: StateRequestDash asks for one now and
        // extends it to the target's own node.
        agent->ChangeState(StateRequestDash());
        return;
    }
    RepickNow(agent, &PickPoliceAnimation);
}
void CStatePoliceTimedDash::Exit(CCityAgent* agent) { ResetTimeScale(agent); }

// --- Facing a point ---------------------------------------------------------

void CStateFaceOnlooker::Enter(CCityAgent* agent)
{
    // Tested before FaceLook, which would otherwise turn agents that are not pedestrians as well.
    if (!PersonWithActor(agent))
        return;
    // Facing comes first because the pick below may hand the person over to wandering, whose
    // heading should not be overwritten.
    FaceLook(agent);
    EnterSlowPick(agent, &PickOnlookerAnimation);
}
void CStateFaceOnlooker::Execute(CCityAgent* agent, float dt)
{
    agent->AddTimeInState(dt);
    if (!PersonWithActor(agent))
        return;
    if (TurnsToWalkBack(agent)) {
        // When the walk back is done it swaps the paths and returns to this state, so the person
        // goes to and fro until something else changes the state.
        agent->ChangeState(StateWalkBack());
        return;
    }
    RepickNow(agent, &PickOnlookerAnimation);
}
void CStateFaceOnlooker::Exit(CCityAgent* agent) { ResetTimeScale(agent); }

void CStateFaceCheer::Enter(CCityAgent* agent)
{
    if (!PersonWithActor(agent))
        return;
    // As in CStateFaceOnlooker, the turn must precede a pick that can change the state.
    FaceLook(agent);
    EnterCheer(agent);
}
void CStateFaceCheer::Execute(CCityAgent* agent, float dt)
{
    agent->AddTimeInState(dt);
    if (!PersonWithActor(agent))
        return;
    // The time in the state already includes this frame, so the ten seconds are measured up to
    // now.
    if (TurnsToWalkBack(agent)) {
        agent->ChangeState(StateWalkBack());
        return;
    }
    RepickNow(agent, &PickCheerAnimation);
}
void CStateFaceCheer::Exit(CCityAgent*) {}

// --- Instances --------------------------------------------------------------

#define VLTR_AGENT_STATE_INSTANCE(Name)                                                                           \
    CAgentState* Name()                                                                                          \
    {                                                                                                            \
        static C##Name state;                                                                                    \
        return &state;                                                                                           \
    }

// Each function returns one object, built on its first call and shared by all agents in that
// state. Anything that differs between agents, such as the time in state, the look vector or the
// path, therefore has to live on the agent. The pointers stay valid until the program ends and
// must not be deleted. The macro puts a C before the name, so StateIdle returns a CStateIdle; a
// new state needs a class named that way and a line here.
VLTR_AGENT_STATE_INSTANCE(StateIdle)
VLTR_AGENT_STATE_INSTANCE(StateStand)
VLTR_AGENT_STATE_INSTANCE(StateSit)
VLTR_AGENT_STATE_INSTANCE(StateOnGround)
VLTR_AGENT_STATE_INSTANCE(StateHoldSign)
VLTR_AGENT_STATE_INSTANCE(StateClap)
VLTR_AGENT_STATE_INSTANCE(StateHandsOnHips)
VLTR_AGENT_STATE_INSTANCE(StateCheer)
VLTR_AGENT_STATE_INSTANCE(StateCheerSlow)
VLTR_AGENT_STATE_INSTANCE(StateOnlooker)
VLTR_AGENT_STATE_INSTANCE(StatePoliceIdle)
VLTR_AGENT_STATE_INSTANCE(StateRiot)
VLTR_AGENT_STATE_INSTANCE(StateCheerThenWalk)
VLTR_AGENT_STATE_INSTANCE(StateCheerThenRun)
VLTR_AGENT_STATE_INSTANCE(StateCheerTimedRun)
VLTR_AGENT_STATE_INSTANCE(StateOnlookerThenWalk)
VLTR_AGENT_STATE_INSTANCE(StateOnlookerThenRun)
VLTR_AGENT_STATE_INSTANCE(StateOnlookerTimedRun)
VLTR_AGENT_STATE_INSTANCE(StatePoliceTimedRun)
VLTR_AGENT_STATE_INSTANCE(StatePoliceTimedDash)
VLTR_AGENT_STATE_INSTANCE(StateFaceOnlooker)
VLTR_AGENT_STATE_INSTANCE(StateFaceCheer)
VLTR_AGENT_STATE_INSTANCE(StateRequestWalk)
VLTR_AGENT_STATE_INSTANCE(StateRequestDash)
VLTR_AGENT_STATE_INSTANCE(StateRequestRun)
VLTR_AGENT_STATE_INSTANCE(StateWalkPath)
VLTR_AGENT_STATE_INSTANCE(StateRunPath)
VLTR_AGENT_STATE_INSTANCE(StateDash)
VLTR_AGENT_STATE_INSTANCE(StatePatrol)
VLTR_AGENT_STATE_INSTANCE(StateWalkBack)
VLTR_AGENT_STATE_INSTANCE(StateWalkBackCheer)
VLTR_AGENT_STATE_INSTANCE(StateWaitThenRun)
VLTR_AGENT_STATE_INSTANCE(StateWaitThenWalk)
VLTR_AGENT_STATE_INSTANCE(StateGroupWalk)
VLTR_AGENT_STATE_INSTANCE(StateGroupWalkSign)
VLTR_AGENT_STATE_INSTANCE(StateWander)
VLTR_AGENT_STATE_INSTANCE(StateWanderHere)
VLTR_AGENT_STATE_INSTANCE(StateVehicleParked)
VLTR_AGENT_STATE_INSTANCE(StateVehicleCruise)
VLTR_AGENT_STATE_INSTANCE(StateVehicleDrivePath)
VLTR_AGENT_STATE_INSTANCE(StateVehicleSpawn)
VLTR_AGENT_STATE_INSTANCE(StateVehicleTraffic)

#undef VLTR_AGENT_STATE_INSTANCE
