// The planner under load from both threads: many agents ask for paths
// asynchronously while the main thread cancels, deletes agents, changes
// kinds and moves blockers, then shuts the planner down. Run under the
// thread sanitizer, it must stay silent.
#include <gtest/gtest.h>

#include "FakeNavGraph.h"
#include "FakePlannerWorker.h"
#include "PathPlanner.h"
#include "platform/crt/CrtRand.h"

namespace {

// The grid is 80 by 80, so starts and goals are drawn from 6400 nodes for 40 agents.
constexpr int kSide = 80;
constexpr int kAgents = 40;
constexpr int kRounds = 3000;

// Returns a number from 0 to n - 1 and uses up exactly one draw; n must be positive. Callers store
// each draw in its own statement, because C++ leaves the evaluation order of function arguments
// open and the sequence could otherwise differ between compilers.
int Draw(int n)
{
    const int v = crt::rand();
    return v % n;
}

TEST(PlannerThreads, FloodOfRequestsWhileTheMainThreadChangesEverything)
{
    // The seed repeats the main thread's actions from run to run; how the two threads interleave
    // still varies.
    crt::srand(6201);
    std::vector<std::string> rows(kSide, std::string(kSide, '.'));
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // Streets four nodes wide repeat every 20 nodes. (21, 5) is road, (21, 22) lies on two
            // streets and becomes a crosswalk, and (10, 10) is sidewalk or, one time in nine, a
            // '#'.
            if (x % 20 < 4 || y % 20 < 4)
                rows[y][x] = (x % 20 < 4 && y % 20 < 4) ? 'c' : 'r';
            else if (Draw(9) == 0)
                rows[y][x] = '#';
        }
    SparseGraphVLTR graph;
    fakes::DrawGraph(graph, rows);
    fakes::NavGraphOwner owner;
    owner.graph = &graph;
    CPathPlanner planner(&owner);
    // Declared after the planner, graph and owner, so the worker is destroyed before the objects
    // it works on.
    fakes::PlannerWorker worker(planner);

    std::vector<fakes::Agent*> agents;
    const auto addAgent = [&] {
        auto* agent = new fakes::Agent(1 + Draw(3));
        planner.AddAgent(agent);
        return agent;
    };
    for (int i = 0; i < kAgents; ++i)
        agents.push_back(addAgent());
    std::vector<GraphRect> blocked;
    const uint8_t movers[] = {kMoverPedestrian, kMoverVehicle, kMoverCrowd};
    const int nodes = graph.GetNodeCount();
    // A delivered path is added again in each round its agent is not pending, so this sum only
    // proves that paths arrived at all.
    size_t pathsSeen = 0;

    for (int round = 0; round < kRounds; ++round) {
        const int who = Draw(kAgents);
        // Half of the draws are asynchronous requests. A draw of 10 with no blocker left does
        // nothing.
        const int action = Draw(12);
        if (action < 6) {
            const int start = Draw(nodes);
            const int goal = Draw(nodes);
            const int mover = Draw(3);
            // The agent may still be waiting for an earlier answer, and either end may be a closed
            // node; the request must be accepted all the same.
            EXPECT_TRUE(planner.RequestPath(agents[who], start, goal, movers[mover], true, true));
        } else if (action == 6) {
            planner.CancelRequest(agents[who]);
        } else if (action == 7) {
            // Deleted without a cancel first, even while a request of its own may be pending.
            delete agents[who];
            agents[who] = addAgent();
        } else if (action == 8) {
            const int node = Draw(nodes);
            const int kind = Draw(11);
            graph.SetKind(node, static_cast<uint8_t>(kind));
        } else if (action == 9) {
            const int x = Draw(kSide);
            const int y = Draw(kSide);
            graph.AddBlocker(static_cast<float>(x), static_cast<float>(y), 3.0f);
            // The covered square is kept because RemoveBlocker takes that rectangle, not the
            // position and size.
            blocked.push_back(SparseGraphVLTR::BlockerSquare(static_cast<float>(x), static_cast<float>(y), 3.0f));
        } else if (action == 10 && !blocked.empty()) {
            graph.RemoveBlocker(blocked.back());
            blocked.pop_back();
        } else if (action == 11) {
            const int start = Draw(nodes);
            const int goal = Draw(nodes);
            // With the last argument false the answer is there on return, so the agent must not be
            // pending.
            EXPECT_TRUE(planner.RequestPath(agents[who], start, goal, kMoverCrowd, true, false));
            EXPECT_FALSE(agents[who]->IsPathPending());
        }
        // Agents take what was delivered once they see it.
        for (fakes::Agent* agent : agents)
            if (!agent->IsPathPending())
                pathsSeen += agent->newPath.size();
        // True in rounds 499, 999 and so on up to 2999, six times in all.
        if (round % 500 == 499) {
            const int kind = 1 + Draw(3);
            planner.DeleteAgentsOfKind(kind);
            for (fakes::Agent*& agent : agents)
                if (!planner.HasAgent(agent))
                    agent = addAgent();
            planner.UpdateAgents(0.016f);
        }
    }
    // One more answer proves the worker is still serving before it stops.
    fakes::Agent* last = agents[0];
    // Answers to earlier requests may still come in after this count. The loop below therefore
    // waits for one more answer at a time until this agent's own has arrived.
    int answers = worker.Count(CPathPlanner::WorkerStep::Answered);
    ASSERT_TRUE(planner.RequestPath(last, 0, 1, kMoverPedestrian, true, true));
    while (last->IsPathPending())
        worker.WaitFor(CPathPlanner::WorkerStep::Answered, ++answers);
    planner.Shutdown();
    EXPECT_TRUE(planner.GetAgents().empty());
    EXPECT_GT(worker.Count(CPathPlanner::WorkerStep::Answered), 10);
    EXPECT_GT(pathsSeen, 0u);
}

}  // namespace
