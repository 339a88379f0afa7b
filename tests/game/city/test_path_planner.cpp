// The path planner: its set of agents, synchronous requests, and the worker
// thread driven step by step through its test hook.
#include <gtest/gtest.h>

#include <memory>

#include "FakeNavGraph.h"
#include "FakePlannerWorker.h"
#include "PathPlanner.h"
#include "PathSearch.h"

namespace {

using Step = CPathPlanner::WorkerStep;

// A 30 x 30 sidewalk field with a road column at x = 15.
struct Planner : ::testing::Test {
    // The road runs the full height of the field, so a pedestrian has no way round it. Cells with
    // x up to 14 and cells from 16 on are two separate areas, which the tests use for goals that
    // cannot be reached.
    Planner()
    {
        std::vector<std::string> rows(30, std::string(30, '.'));
        for (std::string& row : rows)
            row[15] = 'r';
        fakes::DrawGraph(graph, rows);
        owner.graph = &graph;
    }
    int32_t At(int x, int y) const { return graph.GetIndex(static_cast<float>(x), static_cast<float>(y)); }
    // The agent is made with new because the planner deletes the agents in its set, for example at
    // Shutdown. Tests must not use the pointer after that.
    fakes::Agent* NewAgent(int kind = 0)
    {
        auto* agent = new fakes::Agent(kind);
        planner.AddAgent(agent);
        return agent;
    }

    // Members are destroyed in reverse order, so the planner goes first, while the owner and the
    // graph it searches still exist.
    SparseGraphVLTR graph;
    fakes::NavGraphOwner owner;
    CPathPlanner planner{&owner};
};

// The last two arguments of RequestPath turn on snapping and the worker thread. Here the search
// runs inside the call: the old path {99} is replaced by the 9 nodes from x = 2 to x = 10, both
// ends included, and no thread is started.
TEST_F(Planner, SynchronousRequestDeliversAndClearsPending)
{
    fakes::Agent* agent = NewAgent();
    agent->newPath = {99};
    ASSERT_TRUE(planner.RequestPath(agent, At(2, 2), At(10, 2), kMoverPedestrian, true, false));
    EXPECT_FALSE(agent->IsPathPending());
    ASSERT_EQ(agent->newPath.size(), 9u);
    EXPECT_EQ(agent->newPath.front(), At(2, 2));
    EXPECT_EQ(agent->newPath.back(), At(10, 2));
    EXPECT_FALSE(planner.HasWorker());
}

TEST_F(Planner, SnappedRequestsStartAndEndWhereTheMoverCanStand)
{
    fakes::Agent* agent = NewAgent();
    // Both ends on the road: snapped onto the sidewalk beside it, east first.
    ASSERT_TRUE(planner.RequestPath(agent, At(15, 3), At(15, 9), kMoverPedestrian, true, false));
    // An ASSERT, because front and back on an empty vector are undefined.
    ASSERT_FALSE(agent->newPath.empty());
    EXPECT_EQ(agent->newPath.front(), At(16, 3));
    EXPECT_EQ(agent->newPath.back(), At(16, 9));
    // Without snapping the road goal cannot be reached.
    ASSERT_TRUE(planner.RequestPath(agent, At(15, 3), At(15, 9), kMoverPedestrian, false, false));
    // The request still returned true: the result says that it was taken, not that a path was
    // found. The path from the first request must be gone.
    EXPECT_TRUE(agent->newPath.empty());
}

// The road lies between x = 2 and x = 25. The old path has to be emptied, or the agent would go on
// along nodes that do not lead to its new goal.
TEST_F(Planner, UnreachableSynchronousGoalDeliversAnEmptyPath)
{
    fakes::Agent* agent = NewAgent();
    agent->newPath = {1, 2, 3};
    ASSERT_TRUE(planner.RequestPath(agent, At(2, 2), At(25, 2), kMoverPedestrian, true, false));
    EXPECT_TRUE(agent->newPath.empty());
    EXPECT_FALSE(agent->IsPathPending());
}

// With no graph the request is still answered at once, with an empty path and the pending mark
// cleared, so the agent is not left waiting.
TEST_F(Planner, RequestWithoutAGraphDeliversAnEmptyPath)
{
    owner.graph = nullptr;
    fakes::Agent* agent = NewAgent();
    agent->newPath = {4};
    ASSERT_TRUE(planner.RequestPath(agent, 0, 5, kMoverPedestrian, true, false));
    EXPECT_TRUE(agent->newPath.empty());
    EXPECT_FALSE(agent->IsPathPending());
}

TEST_F(Planner, FirstAsynchronousRequestStartsOneWorkerPerPlanner)
{
    // Attached before the first asynchronous request, since that request starts the thread whose
    // steps the helper counts.
    fakes::PlannerWorker worker(planner);
    fakes::Agent* agent = NewAgent();
    EXPECT_FALSE(planner.HasWorker());
    ASSERT_TRUE(planner.RequestPath(agent, At(1, 1), At(5, 5), kMoverPedestrian, true, true));
    ASSERT_TRUE(planner.HasWorker());
    const DWORD first = planner.GetWorkerThreadId();
    // Blocks until the worker has answered, and only then does this thread read the path. The
    // count is a running total, so the wait after the second request asks for 2.
    worker.WaitFor(Step::Answered, 1);
    EXPECT_FALSE(agent->IsPathPending());
    EXPECT_EQ(agent->newPath.back(), At(5, 5));

    ASSERT_TRUE(planner.RequestPath(agent, At(1, 1), At(7, 7), kMoverPedestrian, true, true));
    EXPECT_EQ(planner.GetWorkerThreadId(), first);
    worker.WaitFor(Step::Answered, 2);
    EXPECT_EQ(agent->newPath.back(), At(7, 7));

    // The first worker is still running here, so the two thread ids can be compared; an ended
    // thread's id could be used again.
    CPathPlanner other(&owner);
    fakes::PlannerWorker otherWorker(other);
    auto* otherAgent = new fakes::Agent;
    other.AddAgent(otherAgent);
    ASSERT_TRUE(other.RequestPath(otherAgent, At(1, 1), At(3, 3), kMoverPedestrian, true, true));
    EXPECT_NE(other.GetWorkerThreadId(), first);
    otherWorker.WaitFor(Step::Answered, 1);
    EXPECT_EQ(otherAgent->newPath.back(), At(3, 3));
}

TEST_F(Planner, SecondRequestReplacesAQueuedFirst)
{
    fakes::PlannerWorker worker(planner);
    fakes::Agent* busy = NewAgent();
    fakes::Agent* agent = NewAgent();
    // The hold is set before the request, or the worker might finish the search first. While it is
    // held on the busy agent, the requests below have to stay in the queue.
    worker.HoldNextSearch();
    ASSERT_TRUE(planner.RequestPath(busy, At(1, 1), At(9, 9), kMoverPedestrian, true, true));
    worker.WaitUntilHeld();
    ASSERT_TRUE(planner.RequestPath(agent, At(1, 1), At(4, 1), kMoverPedestrian, true, true));
    ASSERT_TRUE(planner.RequestPath(agent, At(1, 1), At(4, 4), kMoverPedestrian, true, true));
    // The second request takes the place of the first, so one is queued. That leaves two answers
    // in all, one for each agent, and nothing counts as dropped because the replaced request was
    // never being searched.
    EXPECT_EQ(planner.GetQueuedCount(), 1u);
    worker.Release();
    worker.WaitFor(Step::Answered, 2);
    EXPECT_EQ(agent->newPath.back(), At(4, 4));
    EXPECT_EQ(busy->newPath.back(), At(9, 9));
    EXPECT_EQ(worker.Count(Step::Dropped), 0);
    EXPECT_EQ(planner.GetQueuedCount(), 0u);
}

// Here the first request has already left the queue when the second arrives. The worker drops the
// held search without delivering it and answers the second, so the counts are one dropped and one
// answered.
TEST_F(Planner, SecondRequestCancelsAFirstBeingSearched)
{
    fakes::PlannerWorker worker(planner);
    fakes::Agent* agent = NewAgent();
    worker.HoldNextSearch();
    ASSERT_TRUE(planner.RequestPath(agent, At(1, 1), At(12, 12), kMoverPedestrian, true, true));
    worker.WaitUntilHeld();
    ASSERT_TRUE(planner.RequestPath(agent, At(1, 1), At(2, 9), kMoverPedestrian, true, true));
    worker.Release();
    worker.WaitFor(Step::Answered, 1);
    EXPECT_EQ(worker.Count(Step::Dropped), 1);
    EXPECT_FALSE(agent->IsPathPending());
    EXPECT_EQ(agent->newPath.back(), At(2, 9));
}

// The stranger was never added, yet its request is queued. RemoveAgent returns false for it and
// must leave that request alone, so both agents get their answers.
TEST_F(Planner, RemovingAnAgentNotInTheSetCancelsNothing)
{
    fakes::PlannerWorker worker(planner);
    fakes::Agent* busy = NewAgent();
    fakes::Agent stranger;
    worker.HoldNextSearch();
    ASSERT_TRUE(planner.RequestPath(busy, At(1, 1), At(9, 9), kMoverPedestrian, true, true));
    worker.WaitUntilHeld();
    ASSERT_TRUE(planner.RequestPath(&stranger, At(1, 1), At(3, 1), kMoverPedestrian, true, true));
    EXPECT_FALSE(planner.RemoveAgent(&stranger));
    EXPECT_EQ(planner.GetQueuedCount(), 1u);
    worker.Release();
    worker.WaitFor(Step::Answered, 2);
    EXPECT_EQ(stranger.newPath.back(), At(3, 1));
}

TEST_F(Planner, ShutdownDuringASearchJoinsTheWorkerAndWritesNothingLater)
{
    fakes::PlannerWorker worker(planner);
    fakes::Agent* agent = NewAgent();
    bool deleted = false;
    // Starts at 99, and the flag below at false, so the later checks can pass only if the callback
    // has really run.
    size_t pathAtDelete = 99;
    bool pendingAtDelete = false;
    // Copies the agent's state at the moment of its deletion, since the agent can no longer be
    // read once Shutdown returns.
    agent->OnDelete([&](fakes::Agent& a) {
        deleted = true;
        pathAtDelete = a.newPath.size();
        pendingAtDelete = a.IsPathPending();
    });
    // This hold is never released by the test. Shutdown is called with the search still held, and
    // the worker has ended by the time it returns.
    worker.HoldNextSearch(true);
    ASSERT_TRUE(planner.RequestPath(agent, At(1, 1), At(12, 12), kMoverPedestrian, true, true));
    worker.WaitUntilHeld();
    planner.Shutdown();
    // The worker ended before the agents went, and never answered.
    EXPECT_EQ(worker.Count(Step::Exit), 1);
    EXPECT_EQ(worker.Count(Step::Answered), 0);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(pathAtDelete, 0u);
    // The request was never answered, so it is still pending when the agent is deleted.
    EXPECT_TRUE(pendingAtDelete);
    EXPECT_FALSE(planner.HasWorker());
    EXPECT_TRUE(planner.GetAgents().empty());
    // A stopped planner starts no worker again.
    fakes::Agent late;
    EXPECT_FALSE(planner.RequestPath(&late, At(1, 1), At(2, 2), kMoverPedestrian, true, true));
    EXPECT_FALSE(late.IsPathPending());
}

// Waiting for the answer first leaves the worker with nothing queued. Shutdown then has to end a
// thread that has no search to break off.
TEST_F(Planner, IdleWorkerEndsAtShutdown)
{
    fakes::PlannerWorker worker(planner);
    fakes::Agent* agent = NewAgent();
    ASSERT_TRUE(planner.RequestPath(agent, At(1, 1), At(2, 2), kMoverPedestrian, true, true));
    worker.WaitFor(Step::Answered, 1);
    planner.Shutdown();
    EXPECT_EQ(worker.Count(Step::Exit), 1);
}

TEST_F(Planner, NoWorkerMeansNoQueuedRequest)
{
    fakes::Agent* agent = NewAgent();
    {
        // Makes thread creation fail within this scope. The request must be undone in full,
        // because a queued entry or a pending mark would wait for a worker that does not exist.
        // Outside the scope the same planner starts a worker as usual, so one failure is not
        // final.
        platform::ScopedThreadCreateFault fault;
        EXPECT_FALSE(planner.RequestPath(agent, At(1, 1), At(5, 5), kMoverPedestrian, true, true));
        EXPECT_EQ(planner.GetQueuedCount(), 0u);
        EXPECT_FALSE(agent->IsPathPending());
        EXPECT_FALSE(planner.HasWorker());
    }
    fakes::PlannerWorker worker(planner);
    ASSERT_TRUE(planner.RequestPath(agent, At(1, 1), At(5, 5), kMoverPedestrian, true, true));
    worker.WaitFor(Step::Answered, 1);
    EXPECT_EQ(agent->newPath.back(), At(5, 5));
}

TEST_F(Planner, AgentsJoinOnceAndLeaveWhenDeleted)
{
    // Made directly, because NewAgent would already have added it. The second AddAgent returns
    // false and the count of additions stays at 1.
    auto* agent = new fakes::Agent(2);
    EXPECT_TRUE(planner.AddAgent(agent));
    EXPECT_FALSE(planner.AddAgent(agent));
    EXPECT_EQ(agent->planner, &planner);
    EXPECT_EQ(agent->added, 1);
    // Deleting an agent takes it out of the planner's set, so no dangling pointer is left there.
    delete agent;
    EXPECT_TRUE(planner.GetAgents().empty());
    fakes::Agent stranger;
    EXPECT_FALSE(planner.RemoveAgent(&stranger));
}

TEST_F(Planner, DeletingAgentsOfAKind)
{
    std::vector<fakes::Agent*> all;
    for (int kind : {1, 2, 4, 2, 1})
        all.push_back(NewAgent(kind));
    // Kind 3 would match 1 and 2 if kinds were tested as bits. All five agents stay, so a kind is
    // matched by equality.
    planner.DeleteAgentsOfKind(3);
    EXPECT_EQ(planner.GetAgents(), (std::vector<CCityAgent*>{all[0], all[1], all[2], all[3], all[4]}));
    // Removes both agents of kind 2, and the others keep their order. The pointers all[1] and
    // all[3] are dangling from here on.
    planner.DeleteAgentsOfKind(2);
    EXPECT_EQ(planner.GetAgents(), (std::vector<CCityAgent*>{all[0], all[2], all[4]}));
}

// A dead agent still gets its update in this round and is deleted afterwards, which the callback
// checks by its count of 1. The living ones keep their order.
TEST_F(Planner, UpdateRunsEveryAgentOnceThenDeletesTheDead)
{
    std::vector<fakes::Agent*> agents;
    for (int i = 0; i < 4; ++i)
        agents.push_back(NewAgent());
    agents[1]->dead = true;
    agents[3]->dead = true;
    int deletedDead = 0;
    for (int i : {1, 3})
        agents[i]->OnDelete([&](fakes::Agent& a) {
            EXPECT_EQ(a.updates, 1);
            ++deletedDead;
        });
    planner.UpdateAgents(0.25f);
    EXPECT_EQ(deletedDead, 2);
    EXPECT_EQ(planner.GetAgents(), (std::vector<CCityAgent*>{agents[0], agents[2]}));
    EXPECT_EQ(agents[0]->updates, 1);
    EXPECT_EQ(agents[2]->updates, 1);
    EXPECT_EQ(agents[2]->lastDt, 0.25f);
}

TEST_F(Planner, AgentsAddedOrDeletedDuringAnUpdateAreNeitherLostNorUpdatedTwice)
{
    fakes::Agent* spawned = nullptr;
    fakes::Agent* victim = nullptr;
    auto* spawner = new fakes::Agent(0, [&](fakes::Agent&) {
        // Spawns once only, since this action runs again in the second update.
        if (!spawned) {
            spawned = new fakes::Agent;
            planner.AddAgent(spawned);
        }
    });
    planner.AddAgent(spawner);
    auto* killer = new fakes::Agent(0, [&](fakes::Agent&) {
        // The victim comes after the killer in the set, so it is deleted before its own turn. In
        // the second update the pointer is null, and deleting null does nothing.
        delete victim;
        victim = nullptr;
    });
    planner.AddAgent(killer);
    victim = NewAgent();
    // Stands right behind the victim and moves up when the victim goes. A plain index loop could
    // skip it, so its count is the one to watch.
    fakes::Agent* last = NewAgent();

    planner.UpdateAgents(0.1f);
    EXPECT_EQ(victim, nullptr);
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawner->updates, 1);
    EXPECT_EQ(killer->updates, 1);
    EXPECT_EQ(last->updates, 1);
    // An agent added during an update joins at the end of the set and gets its first update in the
    // next round.
    EXPECT_EQ(spawned->updates, 0);
    EXPECT_EQ(planner.GetAgents(), (std::vector<CCityAgent*>{spawner, killer, last, spawned}));
    planner.UpdateAgents(0.1f);
    EXPECT_EQ(spawned->updates, 1);
    EXPECT_EQ(last->updates, 2);
}

TEST_F(Planner, ToggleShowPathsTwiceLeavesEveryDisplayAsItWas)
{
    fakes::Agent* a = NewAgent();
    fakes::Agent* b = NewAgent();
    EXPECT_FALSE(a->showPath);
    EXPECT_TRUE(planner.ToggleShowPaths());
    EXPECT_TRUE(a->showPath);
    EXPECT_TRUE(b->showPath);
    // Joins while paths are shown, and AddAgent must pass that state on to it. The second toggle
    // then turns off all three, including the one that was not there for the first.
    fakes::Agent* c = NewAgent();
    EXPECT_TRUE(c->showPath);
    EXPECT_FALSE(planner.ToggleShowPaths());
    for (fakes::Agent* agent : {a, b, c})
        EXPECT_FALSE(agent->showPath);
}

}  // namespace
