// Many agents ask the real planner for paths asynchronously; the main thread
// polls their pending flags, takes delivered paths and deletes half of the
// agents while their requests are in flight. Under the thread sanitizer it
// must stay silent, and no path may reach a deleted agent.
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "FakeAgentCity.h"
#include "platform/crt/CrtRand.h"

namespace {

constexpr int kThreadAgents = 200;

int DrawBelow(int n)
{
    const int v = crt::rand();
    return v % n;
}

}  // namespace

TEST(CityAgentsThreads, AsynchronousPathsWhileAgentsAreDeleted)
{
    crt::srand(66);
    fakes::AgentCity city(4, 4, 96);
    std::vector<fakes::SyncAgent*> agents;
    for (int i = 0; i < kThreadAgents; ++i) {
        auto* agent = new fakes::SyncAgent(1);
        const int x = DrawBelow(96), y = DrawBelow(96), tx = DrawBelow(96), ty = DrawBelow(96);
        agent->SetWorldPosition(float(x), float(y), 0.0f);
        city.planner->AddAgent(agent);
        agent->SetTarget(float(tx), float(ty), 0.0f);
        ASSERT_TRUE(agent->RequestPath(kMoverCrowd, true));
        agents.push_back(agent);
    }

    size_t accepted = 0;
    size_t deleted = 0;
    bool halved = false;
    // Polls until every remaining agent has taken its path.
    for (int round = 0; round < 200000; ++round) {
        size_t waiting = 0;
        for (fakes::SyncAgent*& agent : agents) {
            if (!agent)
                continue;
            if (agent->IsPathPending()) {
                ++waiting;
                continue;
            }
            if (agent->AcceptPath()) {
                ++accepted;
                EXPECT_TRUE(agent->newPath.empty());
                if (!agent->GetPath().empty()) {
                    const NiPoint3 at = agent->GetTarget();
                    EXPECT_TRUE(city.graph.Contains(at.x, at.y));
                }
            }
            agent = nullptr;  // done with this one
        }
        if (!halved) {
            // Every other agent goes mid-flight, pending or not.
            for (size_t i = 0; i < agents.size(); i += 2)
                if (agents[i]) {
                    delete agents[i];
                    agents[i] = nullptr;
                    ++deleted;
                }
            halved = true;
        }
        if (waiting == 0)
            break;
        std::this_thread::yield();
    }
    for (fakes::SyncAgent* agent : agents)
        EXPECT_EQ(agent, nullptr) << "an agent still waits for its path";
    EXPECT_GT(deleted, 0u);
    EXPECT_EQ(accepted + deleted, size_t(kThreadAgents));
    EXPECT_EQ(city.planner->GetAgents().size(), size_t(kThreadAgents) - deleted);
    EXPECT_EQ(city.index.GetRegisteredCount(), city.planner->GetAgents().size());
}
