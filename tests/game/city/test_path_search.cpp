// The path search: its ends, step costs, heap order, direction preference,
// snapping to a passable node, and its costs against a plain Dijkstra
// search on random grids.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <queue>

#include "FakeNavGraph.h"
#include "PathPlanner.h"
#include "PathSearch.h"
#include "platform/crt/CrtRand.h"

namespace {

// What one complete search leaves behind. An empty path alone does not tell success from failure,
// because a start that is already the goal gives no path either; `found` separates the two.
struct Result {
    bool found = false;
    int cycles = 0;
    std::vector<int32_t> path;
    float goalCost = -1.0f;
};

// Runs a fresh search object to its end, so nothing carries over between calls. RunCycle returns
// true once the search is over and writes the verdict to its argument; path and cost are read
// after that, while the object is still alive.
Result Search(const SparseGraphVLTR& graph, int32_t start, int32_t goal, uint8_t mover)
{
    CPathSearch search(graph);
    search.Start(start, goal, mover);
    Result r;
    do {
        // Counted before the call, so the cycle that ends the search is included and the smallest
        // possible count is 1.
        ++r.cycles;
    } while (!search.RunCycle(r.found));
    r.path = search.BuildPath();
    // This also runs for goals off the grid, such as 16 or -7 on a 4 by 4 field, so GetCost has to
    // accept them.
    r.goalCost = search.GetCost(goal);
    return r;
}

TEST(PathSearch, StartAtTheGoalIsFoundAtOnceWithAnEmptyPath)
{
    SparseGraphVLTR graph;
    fakes::FillGraph(graph, 5, 5, '.');
    const Result r = Search(graph, 12, 12, kMoverPedestrian);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.cycles, 1);
    EXPECT_TRUE(r.path.empty());
}

TEST(PathSearch, GoalTheMoverCannotEnterEndsEmpty)
{
    SparseGraphVLTR graph;
    fakes::DrawGraph(graph, {
                                ".....",
                                ".rrr.",
                                ".rrr.",
                                ".....",
                            });
    // The grid has 20 nodes and six are road, which leaves the 14 of the outer ring. The expected
    // 14 cycles therefore allow no extra one just for noticing that the heap is empty.
    const Result r = Search(graph, 0, graph.GetIndex(2, 2), kMoverPedestrian);
    EXPECT_FALSE(r.found);
    EXPECT_TRUE(r.path.empty());
    // Every node a pedestrian can reach was expanded once, then the heap ran dry.
    EXPECT_EQ(r.cycles, 14);
}

TEST(PathSearch, OutsideStartOrGoalEndsAtOnce)
{
    SparseGraphVLTR graph;
    fakes::FillGraph(graph, 4, 4, '.');
    // Valid indices run from 0 to 15, so 16 is the first one past the end. The pair 16, 16 shows
    // that an equal start and goal does not count as found when both are outside.
    for (auto [start, goal] : {std::pair{-1, 5}, std::pair{5, 16}, std::pair{16, 16}, std::pair{3, -7}}) {
        const Result r = Search(graph, start, goal, kMoverPedestrian);
        EXPECT_FALSE(r.found);
        EXPECT_EQ(r.cycles, 1);
        EXPECT_TRUE(r.path.empty());
    }
}

TEST(PathSearch, StepCostsByKindMoverAndDirection)
{
    SparseGraphVLTR sidewalk;
    fakes::FillGraph(sidewalk, 2, 2, '.');
    const Result diagonal = Search(sidewalk, 0, 3, kMoverPedestrian);
    EXPECT_EQ(diagonal.path, (std::vector<int32_t>{0, 3}));
    // The diagonal factor is the rounded 1.4142, not the exact root of two. The float comparison
    // allows only a few units in the last place, so a switch to the exact value would fail here.
    EXPECT_FLOAT_EQ(diagonal.goalCost, 1.4142f);

    SparseGraphVLTR roads;
    fakes::DrawGraph(roads, {"rc", "rr"});
    // The price is that of the node entered: the vehicle leaves a road node and pays 1.1 for the
    // crosswalk at node 1.
    EXPECT_FLOAT_EQ(Search(roads, 0, 1, kMoverVehicle).goalCost, 1.1f);
    fakes::DrawGraph(roads, {"rr", "rc"});
    EXPECT_FLOAT_EQ(Search(roads, 0, 3, kMoverVehicle).goalCost, 1.1f * 1.4142f);
    // A pedestrian pays 2 on a crosswalk and cannot use the road.
    fakes::DrawGraph(roads, {".c.", "rrr"});
    // The crosswalk costs 2 and the sidewalk at node 2 costs 1. The start node is not charged,
    // which gives 3.
    EXPECT_FLOAT_EQ(Search(roads, 0, 2, kMoverPedestrian).goalCost, 3.0f);
    // A blocked node is not entered.
    roads.AddBlocker(1.0f, 0.0f, 1.0f);
    // For a pedestrian the crosswalk is the only link between nodes 0 and 2, so blocking it leaves
    // no route.
    EXPECT_TRUE(Search(roads, 0, 2, kMoverPedestrian).path.empty());
}

// Fixes the order among equal keys, which can decide which of several equally cheap paths a search
// returns. A change from a strict to a non-strict comparison in the heap would show up here.
TEST(PathSearch, HeapMovesOnlyPastStrictlyGreaterKeys)
{
    CPathHeap heap;
    heap.Reset(10);
    heap.Push(4, 1.0f);
    heap.Push(7, 1.0f);
    heap.Push(2, 1.0f);
    // Slots count from 1, with the top of the heap in slot 1. Equal keys keep the order in which
    // they were pushed.
    EXPECT_EQ(heap.At(1).node, 4);
    EXPECT_EQ(heap.At(2).node, 7);
    EXPECT_EQ(heap.At(3).node, 2);
    // The last slot takes the top and stays there against an equal child.
    EXPECT_EQ(heap.PopMin(), 4);
    EXPECT_EQ(heap.At(1).node, 2);
    EXPECT_EQ(heap.PopMin(), 2);
    EXPECT_EQ(heap.PopMin(), 7);
    EXPECT_TRUE(heap.IsEmpty());

    // Decrease-key: the pops come out by key.
    heap.Reset(10);
    // The map hands out its entries by node, so the keys arrive unsorted as 5, 3.5, 4, 3, 1, 9 and
    // the pushes have to reorder them.
    const std::map<int32_t, float> keys = {{1, 5.0f}, {2, 3.5f}, {3, 4.0f}, {4, 3.0f}, {5, 1.0f}, {6, 9.0f}};
    for (auto [node, key] : keys)
        heap.Push(node, key);
    // Node 6 drops from the largest key to the second smallest, behind node 5 with 1.0, and so
    // must be popped second.
    heap.Decrease(6, 2.0f);
    std::vector<int32_t> order;
    while (!heap.IsEmpty())
        order.push_back(heap.PopMin());
    EXPECT_EQ(order, (std::vector<int32_t>{5, 6, 4, 2, 3, 1}));
}

TEST(PathSearch, FirstStepOnAnOpenFieldGoesTowardTheGoal)
{
    SparseGraphVLTR graph;
    fakes::FillGraph(graph, 21, 21, '.');
    const int32_t centre = graph.GetIndex(10, 10);
    // One entry for each direction index, starting at +x and passing through -y. Odd indices are
    // the diagonals, which the step costs further down rely on as well.
    const int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    const int dy[8] = {0, -1, -1, -1, 0, 1, 1, 1};
    for (int d = 0; d < 8; ++d) {
        const int32_t goal = graph.GetIndex(10.0f + 7.0f * dx[d], 10.0f + 7.0f * dy[d]);
        const Result r = Search(graph, centre, goal, kMoverPedestrian);
        // Seven steps visit eight nodes, the start included. This is an ASSERT because path[1] is
        // read next.
        ASSERT_EQ(r.path.size(), 8u) << "direction " << d;
        EXPECT_EQ(r.path[1], graph.GetNeighbor(centre, kDirectionPreference[d][0])) << "direction " << d;
        // A straight run: every node expanded lies on the path.
        EXPECT_EQ(r.cycles, 8) << "direction " << d;
    }
}

// Index 0 is an ordinary node, so neither the search nor the path building may take it for "no
// node". It is tried both as goal and as start.
TEST(PathSearch, PathsFromAndToNodeZero)
{
    SparseGraphVLTR graph;
    fakes::DrawGraph(graph, {
                                ".#.",
                                ".#.",
                                "...",
                            });
    const Result to = Search(graph, 2, 0, kMoverPedestrian);
    EXPECT_TRUE(to.found);
    // The wall fills the middle column of the upper two rows. The steps 5 to 7 and 7 to 3 pass its
    // corner diagonally, which the search allows.
    EXPECT_EQ(to.path, (std::vector<int32_t>{2, 5, 7, 3, 0}));
    const Result from = Search(graph, 0, 2, kMoverPedestrian);
    EXPECT_EQ(from.path, (std::vector<int32_t>{0, 3, 7, 5, 2}));
    // Two straight steps and two diagonal ones make 4.8284; going round through the bottom corners
    // would take six straight steps and cost 6.
    EXPECT_FLOAT_EQ(from.goalCost, 2.0f + 2.0f * 1.4142f);
}

TEST(PathSearch, SnapFindsTheNearestPassableNodeAlongTheRays)
{
    SparseGraphVLTR graph;
    fakes::DrawGraph(graph, {
                                "rrrrrrrrrr",
                                "rrrrrrrrrr",
                                "rrrrrrrrr.",
                                "rrrrrrrrrr",
                                "g.rrrrrrrr",
                            });
    const auto at = [&](int x, int y) { return graph.GetIndex(static_cast<float>(x), static_cast<float>(y)); };
    // From (3, 2) the sidewalk at (1, 4) lies two steps along direction 5,
    // the one at (9, 2) six steps along direction 0.
    EXPECT_EQ(CPathPlanner::SnapToPassable(graph, at(3, 2), kMoverPedestrian), at(1, 4));
    // At equal distance direction 0 comes first.
    fakes::DrawGraph(graph, {
                                "rrrrr",
                                "r.r.r",
                                "rrrrr",
                            });
    EXPECT_EQ(CPathPlanner::SnapToPassable(graph, at(2, 1), kMoverPedestrian), at(3, 1));
    // Passable already: itself. Rays stop at the edges: nothing wraps.
    EXPECT_EQ(CPathPlanner::SnapToPassable(graph, at(1, 1), kMoverPedestrian), at(1, 1));
    // A ray that wrapped would show here: (2, 1) is index 5, and index 6, one further along
    // direction 0, is the sidewalk at (0, 2). The expected answer is instead (1, 2), one step
    // along direction 5.
    fakes::DrawGraph(graph, {
                                "rrr",
                                "rrr",
                                "..r",
                            });
    EXPECT_EQ(CPathPlanner::SnapToPassable(graph, at(2, 1), kMoverPedestrian), at(1, 2));
    // Vehicles are already fine on a road.
    EXPECT_EQ(CPathPlanner::SnapToPassable(graph, at(2, 1), kMoverVehicle), at(2, 1));
    // Nothing within 100 steps: the node itself.
    fakes::FillGraph(graph, 150, 1, 'r');
    graph.SetKind(149, kKindSidewalk);
    EXPECT_EQ(CPathPlanner::SnapToPassable(graph, 0, kMoverPedestrian), 0);
    // From node 49 the sidewalk is exactly 100 steps away and is still found, so the limit is
    // inclusive. From node 0 it is 149 steps away.
    EXPECT_EQ(CPathPlanner::SnapToPassable(graph, 49, kMoverPedestrian), 149);
}

// ---------------------------------------------------------------------------
// Against Dijkstra

constexpr float kPerStepTolerance = 2e-5f;

// Plain Dijkstra over the same moves and step costs, in double.
std::vector<double> Dijkstra(const SparseGraphVLTR& graph, int32_t start, uint8_t mover)
{
    // Infinity marks a node that was not reached; the random grid test reads it as "no path".
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> dist(static_cast<size_t>(graph.GetNodeCount()), inf);
    using Item = std::pair<double, int32_t>;
    // std::greater turns the queue into a min-heap, ordered by distance and then by node index.
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    dist[start] = 0.0;
    open.push({0.0, start});
    while (!open.empty()) {
        const auto [d, u] = open.top();
        open.pop();
        // The queue has no decrease-key, so a node is pushed again whenever its distance improves.
        // Entries left from before an improvement are skipped here.
        if (d > dist[u])
            continue;
        for (int dir = 0; dir < 8; ++dir) {
            const int32_t v = graph.GetNeighbor(u, dir);
            // A neighbour equal to the node itself is no move. Only entered nodes are tested
            // against the mover, so a start on a closed node can still be left.
            if (v == u || (KindMoverMask(graph.GetKind(v)) & mover) == 0)
                continue;
            const double step = double(NodeStepCost(graph.GetNode(v), mover)) * (dir & 1 ? 1.4142 : 1.0);
            if (d + step < dist[v]) {
                dist[v] = d + step;
                open.push({dist[v], v});
            }
        }
    }
    return dist;
}

// The cost of walking the path, checking that each step is a legal move.
double WalkCost(const SparseGraphVLTR& graph, const std::vector<int32_t>& path, uint8_t mover)
{
    double cost = 0.0;
    for (size_t i = 1; i < path.size(); ++i) {
        int dir = -1;
        for (int d = 0; d < 8; ++d)
            if (graph.GetNeighbor(path[i - 1], d) == path[i] && path[i] != path[i - 1])
                dir = d;
        EXPECT_GE(dir, 0) << "step " << i << " is not a move";
        EXPECT_NE(KindMoverMask(graph.GetKind(path[i])) & mover, 0) << "step " << i << " enters a closed node";
        cost += double(NodeStepCost(graph.GetNode(path[i]), mover)) * (dir & 1 ? 1.4142 : 1.0);
    }
    return cost;
}

TEST(PathSearch, CostsMatchDijkstraOnRandomGrids)
{
    constexpr int kSide = 60;
    // Repeated characters weight the draw: sidewalk comes up in 4 of 14 cases, road and '#' in 2
    // of 14 each.
    const char kinds[] = {'.', '.', '.', '.', 'c', 'r', 'r', 'g', 'x', 'b', 'd', '#', '#', 'w'};
    crt::srand(62);
    int compared = 0, unreachable = 0;
    for (int grid = 0; grid < 12; ++grid) {
        std::vector<std::string> rows(kSide, std::string(kSide, '.'));
        for (std::string& row : rows)
            for (char& c : row) {
                const int draw = crt::rand();
                c = kinds[draw % static_cast<int>(sizeof(kinds))];
            }
        SparseGraphVLTR graph;
        fakes::DrawGraph(graph, rows, -30.0f, 7.0f);
        for (uint8_t mover : {kMoverPedestrian, kMoverVehicle, kMoverWalker, kMoverCrowd}) {
            const int drawStart = crt::rand();
            const int32_t start = drawStart % graph.GetNodeCount();
            // One run gives the distances from this start to every node, so the six goals below
            // share it.
            const std::vector<double> best = Dijkstra(graph, start, mover);
            for (int pair = 0; pair < 6; ++pair) {
                const int drawGoal = crt::rand();
                const int32_t goal = drawGoal % graph.GetNodeCount();
                const Result r = Search(graph, start, goal, mover);
                SCOPED_TRACE(testing::Message() << "grid " << grid << " mover " << int(mover) << " " << start
                                                << " -> " << goal);
                if (std::isinf(best[goal])) {
                    EXPECT_FALSE(r.found);
                    EXPECT_TRUE(r.path.empty());
                    ++unreachable;
                    continue;
                }
                ASSERT_TRUE(r.found);
                // Such a search is found but has an empty path, which the size check below would
                // reject.
                if (goal == start)
                    continue;
                ASSERT_GE(r.path.size(), 2u);
                EXPECT_EQ(r.path.front(), start);
                EXPECT_EQ(r.path.back(), goal);
                const double cost = WalkCost(graph, r.path, mover);
                const double steps = static_cast<double>(r.path.size() - 1);
                // Rounding errors grow with the length of the path, so the tolerance does too: 50
                // steps allow 0.001.
                EXPECT_NEAR(cost, best[goal], kPerStepTolerance * steps);
                EXPECT_NEAR(r.goalCost, cost, kPerStepTolerance * steps);
                ++compared;
            }
        }
    }
    // Guards against a test that passes without testing. At most 12 * 4 * 6 = 288 pairs are drawn,
    // and both outcomes must occur often enough.
    EXPECT_GT(compared, 100);
    EXPECT_GT(unreachable, 10);
}

}  // namespace
