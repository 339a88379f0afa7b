// The behaviour states: fallbacks of the poses, the wandering step and its
// walk goal, the dash's end, the traffic step, and the state parameter as a
// chance and as a wait.
#include <gtest/gtest.h>

#include <cmath>

#include "Actor2DTemplate.h"
#include "AgentStates.h"
#include "CActor2D.h"
#include "CityPopulations.h"
#include "CrowdTables.h"
#include "CityCrowdTest.h"
#include "NiExtTestSupport.h"
#include "PedestrianAgent.h"
#include "VehicleAgent.h"
#include "platform/crt/CrtRand.h"

namespace {

// Adds vehicles to the crowd city of the base fixture, which supplies the city, its planner and
// the people. Tests here drive agents in two ways: through Update for a whole frame, or through
// the state machine's Execute for the state's step alone.
class AgentStatesTest : public fakes::CityCrowdTest {
protected:
    CVehicleAgent* MakeVehicle()
    {
        auto* vehicle = new CVehicleAgent(nullptr);
        // The planner takes the vehicle over and deletes it together with its other agents, so a
        // test keeps the returned pointer without freeing it.
        city->planner->AddAgent(vehicle);
        return vehicle;
    }
};

}  // namespace

// The look has no sequence called Walk, so the state has to take the next name that fits. Standing
// still would be the wrong fallback although Stand is there too, hence the check on the speed.
TEST_F(AgentStatesTest, WalkingPlaysWhenWalkIsMissing)
{
    MakeCity(8);
    CPedestrianAgent* person = MakePerson("Walker", {"Walking", "Stand"});
    ASSERT_NE(person, nullptr);
    person->ChangeState(StateWalkPath());
    EXPECT_EQ(Playing(person), "Walking");
    EXPECT_GT(person->GetSpeed(), 0.0f);
}

// A state may replace itself while it is being entered. Sitter has none of the cheering poses, so
// ChangeState returns with the agent already wandering; Clapper has one and stays, standing still.
TEST_F(AgentStatesTest, CheerWithoutAnyPoseBecomesAWanderer)
{
    MakeCity(8);
    CPedestrianAgent* person = MakePerson("Sitter", {"Sit", "Walk"});
    ASSERT_NE(person, nullptr);
    person->ChangeState(StateCheer());
    EXPECT_EQ(person->GetState(), StateWander());
    // The fallback's Enter ran last: the wanderer walks.
    EXPECT_EQ(Playing(person), "Walk");
    EXPECT_GT(person->GetSpeed(), 0.0f);

    CPedestrianAgent* cheering = MakePerson("Clapper", {"Clapping"});
    ASSERT_NE(cheering, nullptr);
    crt::ScriptedRand draws({3});  // the clapping row
    cheering->ChangeState(StateCheer());
    EXPECT_EQ(cheering->GetState(), StateCheer());
    EXPECT_EQ(Playing(cheering), "Clapping");
    EXPECT_EQ(cheering->GetSpeed(), 0.0f);
}

// States are shared objects that can be handed to an agent of either class. On a mismatch the step
// must leave the agent in its state and not move it.
TEST_F(AgentStatesTest, AgentsOfTheWrongClassOnlyCountTime)
{
    MakeCity(8);
    CVehicleAgent* vehicle = MakeVehicle();
    const NiPoint3 before = vehicle->GetWorldPosition();
    for (CAgentState* state : {StateWander(), StateCheer(), StateDash(), StateGroupWalkSign(), StateFaceCheer()}) {
        vehicle->ChangeState(state);
        vehicle->Update(0.25f);
        EXPECT_EQ(vehicle->GetState(), state);
        // Entering a state sets its time back to 0. That is why the value is 0.25 after each of
        // the five states and does not grow to 0.5, 0.75 and so on.
        EXPECT_FLOAT_EQ(vehicle->GetTimeInState(), 0.25f);
    }
    CPedestrianAgent* person = MakePerson("Walker", {"Walk"});
    ASSERT_NE(person, nullptr);
    // The reverse case: a person under the vehicle states keeps them as well, so none of the three
    // switches to another state when it finds no vehicle.
    for (CAgentState* state : {StateVehicleTraffic(), StateVehicleSpawn(), StateVehicleCruise()}) {
        person->ChangeState(state);
        person->Update(0.25f);
        EXPECT_EQ(person->GetState(), state);
    }
    EXPECT_EQ(vehicle->GetWorldPosition().x, before.x);
}

// A wanderer standing on its own target has to pick a new direction in that same step, and must
// cope with there being none.
TEST_F(AgentStatesTest, StillWandererTurnsAtOnceOrStops)
{
    MakeCity(8);
    CPedestrianAgent* person = MakePerson("Walker", {"Walk"});
    ASSERT_NE(person, nullptr);
    person->ChangeState(StateWanderHere());
    // Heading, position, target and speed are set after the state change, so that nothing done on
    // entering the state can replace them.
    person->SetWorldHeading(1.0f, 0.0f, 0.0f);
    person->SetWorldPosition(10.5f, 10.5f, 0.0f);
    person->SetTarget(10.5f, 10.5f, 0.0f);
    person->SetSpeed(0.0f);
    crt::ScriptedRand draws({0});
    person->GetStateMachine()->Execute(0.1f);
    // Straight on (+x) is the first candidate: eight nodes along.
    EXPECT_EQ(person->GetTarget().x, 18.0f);
    // The goal is a graph node, not a point relative to the person: 10.5 becomes node 10, and
    // eight nodes further along x is 18, while y stays on row 10.
    EXPECT_EQ(person->GetTarget().y, 10.0f);
    EXPECT_EQ(person->turnCountdown, 10);

    // Walled in: it stands with itself as its target.
    for (int dy = -9; dy <= 9; ++dy)
        for (int dx = -9; dx <= 9; ++dx)
            if (dx || dy)
                city->SetGround(10.5f + dx, 10.5f + dy, '#');
    // The blocked square reaches nine cells to each side, one more than the eight nodes of a turn,
    // so no candidate is left. The person's own cell is spared.
    person->SetSpeed(1.0f);
    // Read again, because the step above may have moved the person away from 10.5. With the target
    // on this very point the wanderer has arrived and must look for a new goal.
    const NiPoint3 here = person->GetWorldPosition();
    person->SetTarget(here.x, here.y, 0.0f);
    person->GetStateMachine()->Execute(0.1f);
    // The target is the exact position and not the nearest node; a rounded one would send the
    // person off towards the corner of its cell.
    EXPECT_EQ(person->GetTarget().x, here.x);
    EXPECT_EQ(person->GetTarget().y, here.y);
    EXPECT_EQ(person->turnCountdown, 10);
}

// Coming too close to the city's edge is handled within one step: the person is moved to another
// place and goes on as an ordinary wanderer.
TEST_F(AgentStatesTest, WandererNearTheEdgeIsPlacedAnew)
{
    MakeCity(8);
    CPedestrianAgent* person = MakePerson("Walker", {"Walk"});
    ASSERT_NE(person, nullptr);
    person->ChangeState(StateWanderHere());
    const CCityGridRect& rect = city->GetRect();
    person->SetWorldPosition(rect.minX + 15.0f, 0.0f, 0.0f);
    person->GetStateMachine()->Execute(0.1f);
    EXPECT_EQ(person->GetState(), StateWander());
    // No draws are scripted here, so the new place is not known in advance. The test therefore
    // asks for a range, strictly inside the inner bounds.
    const NiPoint3 at = person->GetWorldPosition();
    const CCityCellRect inner = city->GetInnerBounds();
    EXPECT_GT(at.x, inner.left);
    EXPECT_LT(at.x, inner.right);
    EXPECT_GT(at.y, inner.bottom);
    EXPECT_LT(at.y, inner.top);
}

// The search steps through the graph from a door, so it needs a way out when no step can succeed.
// In the three cases of the table that way out is the node at the centre.
TEST_F(AgentStatesTest, WalkGoalSearchAlwaysEnds)
{
    const struct {
        const char* what;
        uint32_t side;
        // The character MakeCity fills the ground with; '#' is ground that cannot be walked on.
        char ground;
        bool doorsOutside;
    } cases[] = {
        {"no doors, no walkable ground", 8, '#', false},
        {"doors outside the inner bounds", 8, '#', true},
        {"empty inner bounds: every step rejected", 6, '.', false},
    };
    for (const auto& c : cases) {
        MakeCity(c.side, c.ground);
        if (c.doorsOutside) {
            // Bounds and doors are taken from the city just made, as they change with the side
            // given in the row.
            const CCityGridRect& rect = city->GetRect();
            city->AddDoor(rect.minX + 10.0f, rect.minY + 10.0f);
            city->AddDoor(rect.maxX - 10.0f, 0.0f);
        }
        const CCityCellRect inner = city->GetInnerBounds();
        // The middle of the inner bounds, brought down to whole coordinates for the lookup. It is
        // defined even for the city of side 6, whose inner bounds are empty.
        const int32_t centre =
            city->Graph().GetIndex(std::floor((inner.left + inner.right) / 2), std::floor((inner.bottom + inner.top) / 2));
        crt::ScriptedRand draws({1});
        EXPECT_EQ(ChooseWalkGoal(*city), centre) << c.what;
    }
    // With walkable ground the goal moves off the door, inside the bounds.
    MakeCity(8);
    city->AddDoor(20.5f, 20.5f);
    const int32_t goal = ChooseWalkGoal(*city);
    const GraphPoint at = city->Graph().GetPosition(goal);
    // The door at 20.5, 20.5 lies on node 20, 20. Getting that index back would mean that the
    // search had not taken a single step.
    EXPECT_NE(goal, city->Graph().GetIndex(20.0f, 20.0f));
    const CCityCellRect inner = city->GetInnerBounds();
    EXPECT_GT(at.x, inner.left);
    EXPECT_LT(at.x, inner.right);
}

// A dash is a run along a given path that leaves nothing behind: no state, no top speed and no
// sequence.
TEST_F(AgentStatesTest, DashEndsOnItsTargetWithoutAState)
{
    MakeCity(8);
    CPedestrianAgent* person = MakePerson("Runner", {"Run"});
    ASSERT_NE(person, nullptr);
    person->SetWorldPosition(2.5f, 2.5f, 0.0f);
    person->newPath = {city->Graph().GetIndex(4.0f, 2.0f), city->Graph().GetIndex(7.0f, 3.0f)};
    // The path has to be accepted before the state is entered, since the dash follows the path the
    // agent holds and does not ask for one.
    person->AcceptPath();
    person->ChangeState(StateDash());
    // The frame limit stops a dash that fails to arrive from hanging the test: 2000 frames of 0.05
    // s are 100 s, far more than a path of a few units needs.
    for (int frame = 0; frame < 2000 && person->GetState(); ++frame)
        person->Update(0.05f);
    EXPECT_EQ(person->GetState(), nullptr);
    // Compared exactly, because the runner must end on the last node, 7, 3, and not merely within
    // reach of it.
    EXPECT_EQ(person->GetWorldPosition().x, 7.0f);
    EXPECT_EQ(person->GetWorldPosition().y, 3.0f);
    EXPECT_EQ(person->GetMaxSpeed(), 0.0f);
    EXPECT_EQ(person->GetActor()->GetCurrentSequence(), nullptr);
}

// Arriving at one node and aiming for the next must happen in one step, or the vehicle would spend
// a frame without a target ahead.
TEST_F(AgentStatesTest, VehicleTakesItsNextRoadNodeInTheSameStep)
{
    MakeCity(8);
    CRoadNode* a = city->AddRoad(0.0f, 0.0f);
    CRoadNode* b = city->AddRoad(30.0f, 0.0f);
    CRoadNode* c = city->AddRoad(30.0f, 30.0f);
    // The road runs along x from a to b, then turns up y to c, so a wrong next node shows in the
    // target's y.
    city->parts->roads->Link(a, b);
    city->parts->roads->Link(b, c);
    CVehicleAgent* vehicle = MakeVehicle();
    PlaceOnRoad(vehicle, a);
    // Placing a vehicle on a node makes the following node its road: it stands on a, heads for b
    // and therefore faces +x.
    EXPECT_EQ(vehicle->road, b);
    EXPECT_FLOAT_EQ(vehicle->GetForward().x, 1.0f);
    vehicle->ChangeState(StateVehicleTraffic());
    // Half a unit short of b counts as having arrived. The step then moves road on from b to c and
    // sets the target to 30, 30.
    vehicle->SetWorldPosition(29.5f, 0.0f, 0.0f);
    crt::ScriptedRand draws({0});
    vehicle->GetStateMachine()->Execute(0.1f);
    EXPECT_EQ(vehicle->road, c);
    EXPECT_EQ(vehicle->GetTarget().x, 30.0f);
    EXPECT_EQ(vehicle->GetTarget().y, 30.0f);

    // A stop node halts it; a node that leads nowhere sends it to a new spot.
    c->m_activeFlag = 2;
    vehicle->SetWorldPosition(30.0f, 29.5f, 0.0f);
    vehicle->GetStateMachine()->Execute(0.1f);
    // The vehicle is again half a unit short, the distance at which b was passed, yet c is kept
    // and the traffic state too. The flag value 2 is what holds it there.
    EXPECT_EQ(vehicle->road, c);
    EXPECT_EQ(vehicle->GetState(), StateVehicleTraffic());
}

// Parking is where a vehicle ends when the road offers nothing, whether it finds that out on being
// spawned or while driving.
TEST_F(AgentStatesTest, VehiclesWithoutARoadPark)
{
    MakeCity(8);
    CVehicleAgent* vehicle = MakeVehicle();
    vehicle->ChangeState(StateVehicleSpawn());  // no road node at all
    EXPECT_EQ(vehicle->GetState(), StateVehicleParked());
    // Traffic is entered by hand while the city still has no road node, so the step has to cope
    // with a vehicle that has none to drive to.
    vehicle->ChangeState(StateVehicleTraffic());
    vehicle->GetStateMachine()->Execute(0.1f);
    EXPECT_EQ(vehicle->GetState(), StateVehicleParked());

    // A road whose only link is of another kind: back to a new spot, which
    // parks when none is left.
    CRoadNode* a = city->AddRoad(0.0f, 0.0f);
    CRoadNode* b = city->AddRoad(10.0f, 0.0f);
    city->parts->roads->Link(a, b);
    b->m_activeFlag = 1;
    vehicle->ChangeState(StateVehicleSpawn());
    // Now a is a usable spot and b its next node. Unlike the case without roads, entering does not
    // switch the state; the change to traffic comes with the first step.
    EXPECT_EQ(vehicle->GetState(), StateVehicleSpawn());
    EXPECT_EQ(vehicle->road, b);
    vehicle->GetStateMachine()->Execute(0.1f);
    EXPECT_EQ(vehicle->GetState(), StateVehicleTraffic());
    a->m_activeFlag = 1;  // no spot of kind 0 left
    vehicle->SetWorldPosition(10.0f, 0.0f, 0.0f);
    // Target and position coincide, so the vehicle has arrived at a, whose link leads to b of kind
    // 1. It goes back to spawning, finds no spot there either and parks, all within the one
    // Execute.
    vehicle->road = a;
    vehicle->SetTarget(10.0f, 0.0f, 0.0f);
    vehicle->GetStateMachine()->Execute(0.1f);
    EXPECT_EQ(vehicle->GetState(), StateVehicleParked());
}

// One field serves two meanings, and the state decides which: a threshold for a random draw, or a
// number of seconds.
TEST_F(AgentStatesTest, TheParameterIsAChanceOrAWait)
{
    MakeCity(8);
    CPedestrianAgent* person = MakePerson("Cop", {"Stand", "Run"});
    ASSERT_NE(person, nullptr);
    person->behaviourParam = 100;
    person->ChangeState(StateWaitThenWalk());
    {
        // The comparison is strict: with a parameter of 100 a draw of 100 stays and a draw of 99
        // leaves. The inner blocks end one set of scripted draws before the next begins.
        crt::ScriptedRand draws({100});
        person->GetStateMachine()->Execute(0.1f);
        EXPECT_EQ(person->GetState(), StateWaitThenWalk());
    }
    {
        crt::ScriptedRand draws({99});
        person->GetStateMachine()->Execute(0.1f);
        EXPECT_EQ(person->GetState(), StateWalkPath());
    }

    person->behaviourParam = 3;
    crt::ScriptedRand draws({1});  // no new pose
    person->ChangeState(StatePoliceTimedRun());
    EXPECT_EQ(Playing(person), "Stand");
    // Six steps of 0.5 s make exactly 3 s, as halves add up in a float without rounding. The limit
    // is therefore tested to the point, and the seventh step, at 3.5 s, is the first beyond it.
    for (int frame = 0; frame < 6; ++frame)
        person->GetStateMachine()->Execute(0.5f);
    EXPECT_EQ(person->GetState(), StatePoliceTimedRun());  // 3 s: not more than 3
    person->GetStateMachine()->Execute(0.5f);
    EXPECT_EQ(person->GetState(), StateRunPath());
    EXPECT_EQ(Playing(person), "Run");
}

// The leave and flee states of the aftermaths' crowds: a chance of the
// parameter in 100,000 each frame to ask for a path and walk or run it.
TEST_F(AgentStatesTest, LeaveAndFleeByChance)
{
    MakeCity(8);
    // The look is loaded once and shared by the people made below. It holds the poses the five
    // states may want, so no fallback for a missing pose interferes.
    ASSERT_TRUE(LoadLook("Cop", {"Stand", "Clap", "HandsOnHips", "Walk", "Run"}));
    CPedestrianPopulation people(city->planner.get());
    const struct {
        CAgentState* state;
        CAgentState* next;
    } cases[] = {{StateCheerThenWalk(), StateRequestWalk()},
                 {StateCheerThenRun(), StateRequestRun()},
                 {StateOnlookerThenWalk(), StateRequestWalk()},
                 {StateOnlookerThenRun(), StateRequestRun()},
                 {StateWaitThenRun(), StateRequestRun()}};
    for (const auto& c : cases) {
        CPedestrianAgent* person = people.CreatePersonByName("Cop");
        ASSERT_NE(person, nullptr);
        // The draws 100 and 99 below lie on either side of this value, so each state is seen to
        // stay once and then to leave.
        person->behaviourParam = 100;
        person->ChangeState(c.state);
        {
            crt::ScriptedRand draws({100});
            person->GetStateMachine()->Execute(0.1f);
            EXPECT_EQ(person->GetState(), c.state);
        }
        crt::ScriptedRand draws({99});
        person->GetStateMachine()->Execute(0.1f);
        // Leaving leads to a request state and not straight to walking or running, because these
        // people have no path yet.
        EXPECT_EQ(person->GetState(), c.next);
    }
}

// The chases' states wait the parameter in whole seconds, then run the path
// they were given.
TEST_F(AgentStatesTest, ChasersAndRunnersWaitTheirSeconds)
{
    MakeCity(8);
    ASSERT_TRUE(LoadLook("Cop", {"Stand", "Clap", "HandsOnHips", "Walk", "Run"}));
    CPedestrianPopulation people(city->planner.get());
    for (CAgentState* state : {StateCheerTimedRun(), StateOnlookerTimedRun(), StatePoliceTimedRun()}) {
        CPedestrianAgent* person = people.CreatePersonByName("Cop");
        ASSERT_NE(person, nullptr);
        person->behaviourParam = 2;
        // Set up before the state is entered, so that a draw made on entering is scripted as well
        // as those of the steps.
        crt::ScriptedRand draws({1});
        person->ChangeState(state);
        // Four steps of 0.5 s reach the 2 s of the parameter without passing it, so the state must
        // still hold. The fifth makes 2.5 s and releases the runner.
        for (int frame = 0; frame < 4; ++frame)
            person->GetStateMachine()->Execute(0.5f);
        EXPECT_EQ(person->GetState(), state);
        person->GetStateMachine()->Execute(0.5f);
        EXPECT_EQ(person->GetState(), StateRunPath());
    }
}
