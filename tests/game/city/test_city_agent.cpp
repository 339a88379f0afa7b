// The city agent base: world accessors, states and triggers, the path
// regulator, traffic speed control, blocking and the path display.
#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "FakeAgentCity.h"
#include "NiLines.h"
#include "NiTriShape.h"
#include "NiTriShapeData.h"
#include "platform/crt/CrtRand.h"

namespace {

using fakes::AgentCity;
using fakes::SyncAgent;

// Counts its calls and records the last dt.
class CountingState : public CAgentState {
public:
    void Enter(CCityAgent*) override { ++enters; }
    void Execute(CCityAgent* agent, float dt) override
    {
        lastDt = dt;
        // The state itself advances the agent's time in state; without this call it would stay at
        // 0 and the checks on it would fail.
        agent->AddTimeInState(dt);
    }
    void Exit(CCityAgent*) override { ++exits; }
    int enters = 0;
    int exits = 0;
    float lastDt = 0.0f;
};

SyncAgent* AddAgentAt(AgentCity& city, float x, float y, int kind = 0)
{
    auto* agent = new SyncAgent(kind);
    // The position comes before AddAgent, so that the agent is first filed where it stands and not
    // at the origin.
    agent->SetWorldPosition(x, y, 0);
    city.planner->AddAgent(agent);
    // Set once more after AddAgent, so the kind asked for holds whatever adding the agent stored
    // there.
    agent->kind = kind;
    return agent;
}

}  // namespace

TEST(CityAgent, WorldPositionSwapsHeight)
{
    AgentCity city;
    SyncAgent agent;
    agent.GiveNode(1.0f);
    agent.SetWorldPosition(10, 20, 3);
    // The agent's own frame has y as its height and the world has z. World (10, 20, 3) is
    // therefore stored as (10, 3, 20), while the scene node and the world accessor keep the
    // world's order.
    EXPECT_TRUE(agent.GetPosition().Equals(NiPoint3(10, 3, 20)));
    EXPECT_TRUE(agent.GetNode()->GetTranslate().Equals(NiPoint3(10, 20, 3)));
    EXPECT_TRUE(agent.GetWorldPosition().Equals(NiPoint3(10, 20, 3)));
    // Unset fields start at 0.
    EXPECT_EQ(agent.behaviourParam, 0);
    EXPECT_EQ(agent.lookAbsolute, 0);
    EXPECT_TRUE(agent.lookVector.Equals(NiPoint3::ZERO));
    EXPECT_EQ(agent.GetSpawnIndex(), -1);

    // The heading alone changes: side and up stay as they were.
    agent.SetWorldHeading(0, 1, 0);
    EXPECT_TRUE(agent.GetForward().Equals(NiPoint3(0, 0, 1)));
    agent.SetWorldHeading(1, 0, 0);
    EXPECT_TRUE(agent.GetSide().Equals(NiPoint3(-1, 0, 0)));
    EXPECT_TRUE(agent.GetUp().Equals(NiPoint3(0, 1, 0)));
    // A quarter turn counter-clockwise seen from above takes world x to world y.
    agent.TurnBy(std::numbers::pi_v<float> / 2);
    EXPECT_NEAR(agent.GetForward().x, 0.0f, 1e-6f);
    EXPECT_NEAR(agent.GetForward().z, 1.0f, 1e-6f);
}

// FollowPath may be called each frame but acts at intervals, and in between it answers true.
// Without a path an act answers false, which lets the test count the acts.
TEST(CityAgent, RegulatorActsEverySixthOrSeventhFrame)
{
    SyncAgent agent;
    EXPECT_TRUE(agent.FollowPath(1.0f / 60));  // only resets the timer
    // With no path every act answers false.
    std::vector<int> acts;
    for (int call = 1; call <= 60; ++call)
        if (!agent.FollowPath(1.0f / 60))
            acts.push_back(call);
    // Sixty calls with six or seven frames between acts give eight to ten of them, so fewer than
    // eight means the regulator is too slow.
    ASSERT_GE(acts.size(), 8u);
    int previous = 0;
    for (int call : acts) {
        EXPECT_TRUE(call - previous == 6 || call - previous == 7) << call;
        previous = call;
    }
}

// Follows a path of three nodes to its end. Each act that finds the agent on its target hands out
// the next node, and the one on the last node answers false.
TEST(CityAgent, PathTargetsEveryNodeThenFinishes)
{
    AgentCity city;
    SyncAgent* agent = AddAgentAt(city, 1.0f, 1.0f);
    const int a = city.graph.GetIndex(3, 4), b = city.graph.GetIndex(5, 4), c = city.graph.GetIndex(5, 9);
    agent->newPath = {a, b, c};
    ASSERT_TRUE(agent->AcceptPath());
    EXPECT_TRUE(agent->newPath.empty());
    // Accepting the path already aims at its first node, so the list starts with a target before
    // FollowPath has run.
    std::vector<NiPoint3> targets{agent->GetTarget()};
    // The first call just starts the regulator's timer. From then on a dt of 0.1 is long enough
    // for each call in the loop to act.
    agent->FollowPath(0.1f);
    for (int step = 0; step < 3; ++step) {
        agent->SetWorldPosition(agent->GetTarget());  // at speed 0 only the point itself counts
        const bool more = agent->FollowPath(0.1f);
        if (step < 2) {
            EXPECT_TRUE(more);
            targets.push_back(agent->GetTarget());
        } else {
            EXPECT_FALSE(more);
        }
    }
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_TRUE(targets[0].Equals(NiPoint3(3, 4, 0)));
    EXPECT_TRUE(targets[1].Equals(NiPoint3(5, 4, 0)));
    EXPECT_TRUE(targets[2].Equals(NiPoint3(5, 9, 0)));
    EXPECT_TRUE(agent->GetPath().empty());
}

TEST(CityAgent, AcceptAndSwapPaths)
{
    AgentCity city;
    SyncAgent* agent = AddAgentAt(city, 7.0f, 8.0f);
    // With nothing in newPath the call still succeeds, and the agent's own position becomes its
    // target, so it has nowhere to go.
    ASSERT_TRUE(agent->AcceptPath());
    EXPECT_TRUE(agent->GetTarget().Equals(NiPoint3(7, 8, 0)));

    const std::vector<int32_t> first{1, 2, 3}, second{9, 8};
    agent->newPath = first;
    agent->AcceptPath();
    agent->newPath = second;
    // The paths change places and neither is lost, so a second swap brings the first one back.
    agent->SwapPaths();
    EXPECT_EQ(agent->GetPath(), second);
    EXPECT_EQ(agent->newPath, first);
    agent->SwapPaths();
    EXPECT_EQ(agent->GetPath(), first);

    // A pending request keeps the slot untouched.
    agent->pathPending.store(1);
    agent->newPath = second;
    EXPECT_FALSE(agent->AcceptPath());
    EXPECT_EQ(agent->GetPath(), first);
    agent->pathPending.store(0);
}

TEST(CityAgent, ChangeStateAndTriggers)
{
    SyncAgent agent;
    CountingState walk, stand;
    ASSERT_TRUE(agent.ChangeState(&walk));
    agent.Update(0.2f);
    EXPECT_FLOAT_EQ(agent.GetTimeInState(), 0.2f);
    // Changing to the state the agent is already in is a full change: it is left once, entered a
    // second time, and its time starts again at 0.
    agent.ChangeState(&walk);
    EXPECT_EQ(walk.enters, 2);
    EXPECT_EQ(walk.exits, 1);
    EXPECT_EQ(agent.GetTimeInState(), 0.0f);

    CAgentTrigger once(&stand, true);
    once.AddAgent(&agent);
    once.Fire();
    // Back to walk between the two firings, so that a second effect of the trigger would show in
    // the state as well as in the count.
    agent.ChangeState(&walk);
    once.Fire();
    EXPECT_EQ(stand.enters, 1);
    EXPECT_EQ(agent.GetState(), &walk);

    CAgentTrigger always(&stand, false);
    always.AddAgent(&agent);
    always.Fire();
    always.Fire();
    // One entry from the spent trigger and two from this one. The second firing counts too,
    // although the agent is already in stand.
    EXPECT_EQ(stand.enters, 3);
}

TEST(CityAgent, SyncToSceneCapsDtAndTurnsTheNode)
{
    SyncAgent agent;
    agent.GiveNode(1.0f);
    CountingState state;
    agent.ChangeState(&state);
    agent.Update(2.0f);
    // A long frame is cut to half a second before the state sees it, so 2.0 arrives as 0.5.
    EXPECT_EQ(state.lastDt, 0.5f);

    // forward is given in the agent's frame, where z is the world's y. The second case therefore
    // expects world x to be turned onto world y.
    const struct {
        NiPoint3 forward;
        NiPoint3 worldX;  // where the node's rotation takes world x
    } cases[] = {{{1, 0, 0}, {1, 0, 0}}, {{0, 0, 1}, {0, 1, 0}}};
    for (const auto& c : cases) {
        agent.SetForward(c.forward);
        agent.Update(0.1f);
        NiPoint3 turned;
        NiPoint3::TimesMatrix(turned, NiPoint3(1, 0, 0), agent.GetNode()->GetRotate());
        // The absolute values check the axis and leave open which way along it the node faces.
        EXPECT_NEAR(std::fabs(turned.x), std::fabs(c.worldX.x), 1e-5f);
        EXPECT_NEAR(std::fabs(turned.y), std::fabs(c.worldX.y), 1e-5f);
        EXPECT_NEAR(turned.z, 0.0f, 1e-5f);
    }
}

// The agent stands at the origin facing +x with a far target; one other agent, or none, is placed
// near it. The table gives the speed that must come out of a current speed of 5 and a cruise speed
// of 8.
TEST(CityAgent, DriveToTargetSpeedTable)
{
    enum Other { None, Vehicle, LeaderFollowingUs, Pedestrian };
    const struct {
        const char* name;
        Other other;
        // Place of the other agent seen from the driver: ahead is world x, lateral is world y.
        float ahead, lateral, otherSpeed;
        float expected;
    } cases[] = {
        {"nobody near", None, 0, 0, 0, 8.0f},
        {"close, straight ahead", Vehicle, 3, 0, 4, 0.0f},
        {"within three quarters of the gap", Vehicle, 5, 0, 4, 2.8f},
        {"wide and within twice the radius", Vehicle, 2, 5, 4, 5.6f},
        {"leader follows us", LeaderFollowingUs, 3, 0, 4, 5.0f},
        {"pedestrian ahead", Pedestrian, 3, 0, 0, 0.0f},
    };
    for (const auto& c : cases) {
        AgentCity city;
        SyncAgent* self = AddAgentAt(city, 0, 0, 3);
        self->GiveNode(2.0f);
        self->SetUnitForward(NiPoint3(1, 0, 0));
        self->SetCruiseSpeed(8.0f);
        self->SetTarget(40, 0, 0);
        if (c.other != None) {
            SyncAgent* u = AddAgentAt(city, c.ahead, c.lateral, c.other == Pedestrian ? 1 : 4);
            u->GiveNode(2.0f);
            u->SetSpeed(c.otherSpeed);
            // At the same distance an ordinary vehicle brings the speed to 0. One that is
            // following us must not, or the two would wait for each other; the speed stays at 5.
            if (c.other == LeaderFollowingUs)
                u->SetFollowingAgent(self);
        }
        // The second frame runs with whatever the first one left in the agent, such as whom it
        // follows, and must give the same speed. The dt of 0 keeps the distance from changing in
        // between.
        for (int frame = 0; frame < 2; ++frame) {
            self->SetSpeed(5.0f);
            self->DriveToTarget(0.0f);
            EXPECT_NEAR(self->GetSpeed(), c.expected, 1e-5f) << c.name;
        }
    }
}

// Blocking changes the graph shared by the whole city, so it must be undone to the byte.
TEST(CityAgent, BlockAndUnblockRestoreTheGraph)
{
    AgentCity city;
    SyncAgent* bare = AddAgentAt(city, 10, 10);
    // Without a scene node there is no size to block with, so nothing is recorded.
    bare->BlockArea();
    EXPECT_TRUE(bare->GetBlocked().empty());

    std::vector<uint8_t> before;
    for (int i = 0; i < city.graph.GetNodeCount(); ++i)
        before.push_back(city.graph.LoadByte(i));
    SyncAgent* truck = AddAgentAt(city, 20.5f, 30.25f);
    truck->GiveNode(3.0f);
    truck->BlockArea();
    // The move is shorter than the radius of 3, so the two blocked areas overlap. Nodes covered
    // twice are the hard part: they must return to their value from before the first blocking.
    truck->SetWorldPosition(22, 31, 0);
    truck->BlockArea();
    EXPECT_EQ(truck->GetBlocked().size(), 2u);
    EXPECT_EQ(city.graph.GetKindAt(20.5f, 30.25f), 1);
    truck->UnblockAreas();
    for (int i = 0; i < city.graph.GetNodeCount(); ++i)
        ASSERT_EQ(city.graph.LoadByte(i), before[size_t(i)]) << i;
}

// A shown path is a line with one vertex for each node: green at the start, red at the end, drawn
// colours in between.
TEST(CityAgent, PathDisplay)
{
    AgentCity city;
    SyncAgent* agent = AddAgentAt(city, 1, 1);
    agent->newPath = {city.graph.GetIndex(2, 2), city.graph.GetIndex(3, 2), city.graph.GetIndex(4, 2)};
    agent->AcceptPath();
    {
        // The three draws colour the middle vertex. Each adds draw / 1024 to a half: 0 gives 0.5,
        // 511 gives 0.9990234 and 256 gives 0.75.
        crt::ScriptedRand draws({0, 511, 256});
        agent->SetShowPath(true);
    }
    EXPECT_EQ(city.scene.Held(), 3u);
    ASSERT_NE(agent->GetPathLineNode(), nullptr);
    auto* lines = static_cast<NiLines*>(agent->GetPathLineNode()->GetAt(0));
    NiGeometryData* data = lines->GetModelData();
    ASSERT_EQ(data->GetVertexCount(), 3);
    const NiColorA* colours = data->GetColors();
    EXPECT_FLOAT_EQ(colours[1].r, 0.5f);
    EXPECT_FLOAT_EQ(colours[1].g, 0.9990234f);
    EXPECT_FLOAT_EQ(colours[1].b, 0.75f);
    EXPECT_FLOAT_EQ(colours[1].a, 1.0f);
    EXPECT_TRUE(colours[0].r == 0 && colours[0].g == 1 && colours[0].b == 0 && colours[0].a == 1);
    EXPECT_TRUE(colours[2].r == 1 && colours[2].g == 0 && colours[2].b == 0 && colours[2].a == 1);
    // The line lies half a unit above the ground.
    EXPECT_EQ(data->GetVertices()[2].z, 0.5f);

    NiPointer<NiNode> marker = agent->BuildTargetMarker(10, 20);
    auto* box = static_cast<NiTriShape*>(marker->GetAt(0));
    ASSERT_EQ(box->GetModelData()->GetVertexCount(), 8);
    // Eight shared corners and two triangles for each of the six faces.
    EXPECT_EQ(box->GetTriData()->GetTriangleCount(), 12);
    // Starting with the limits the wrong way round makes the first vertex replace both.
    NiPoint3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
    for (int i = 0; i < 8; ++i) {
        const NiPoint3& v = box->GetModelData()->GetVertices()[i];
        lo = NiPoint3(std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z));
        hi = NiPoint3(std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z));
        const NiColorA& colour = box->GetModelData()->GetColors()[i];
        EXPECT_TRUE(colour.r == 1 && colour.g == 1 && colour.b == 1 && colour.a == 0.5f);
    }
    // The box is half a unit wide and centred on 10, 20, which gives 9.75 to 10.25 in x; in height
    // it stands on the ground.
    EXPECT_TRUE(lo.Equals(NiPoint3(9.75f, 19.75f, 0)));
    EXPECT_TRUE(hi.Equals(NiPoint3(10.25f, 20.25f, 0.5f)));

    agent->SetShowPath(false);
    EXPECT_EQ(city.scene.Held(), 0u);
    // One detach for each of the three things that were held.
    EXPECT_EQ(city.scene.detaches, 3);
    EXPECT_EQ(agent->GetPathLineNode(), nullptr);
}

TEST(CityAgent, DeletedAgentLeavesPlannerAndIndex)
{
    AgentCity city;
    SyncAgent* agent = AddAgentAt(city, 3, 3);
    // Showing the path first puts something into the scene that the destructor has to take out
    // again.
    agent->SetShowPath(true);
    EXPECT_TRUE(city.index.IsRegistered(agent));
    delete agent;
    EXPECT_FALSE(city.index.IsRegistered(agent));
    // The planner deletes the agents it still lists, so an agent deleted directly has to leave
    // that list or it would be freed twice.
    EXPECT_FALSE(city.planner->HasAgent(agent));
    EXPECT_EQ(city.scene.Held(), 0u);
}
