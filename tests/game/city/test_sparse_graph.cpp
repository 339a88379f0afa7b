// The navigation graph: limits, indices, neighbours, kinds and blockers,
// rectangles, lines of sight and path trimming.
#include <gtest/gtest.h>

#include "FakeNavGraph.h"
#include "PathSearch.h"
#include "SparseGraphVLTR.h"

namespace {

// A 10 x 6 sidewalk graph whose limits are x -5..5 and y 100..106.
struct SmallGraph : ::testing::Test {
    // Ten nodes to a row, one unit apart, numbered row by row from the lower limits: index = row *
    // 10 + column, 0 to 59. The point (-2, 102) is column 3 of row 2, so node 23, which the tests
    // below use as their inner node.
    SmallGraph() { fakes::FillGraph(graph, 10, 6, '.', -5.0f, 100.0f); }
    SparseGraphVLTR graph;
};

// The limits are closed on all four sides, corners included, and a hundredth of a unit beyond is
// outside. Both overloads must agree.
TEST_F(SmallGraph, ContainsEveryLimitAndNothingBeyond)
{
    struct Case {
        float x, y;
        bool inside;
    };
    const Case cases[] = {
        {-5.0f, 103.0f, true},  {5.0f, 103.0f, true},   {0.0f, 100.0f, true},   {0.0f, 106.0f, true},
        {-5.0f, 100.0f, true},  {5.0f, 106.0f, true},   {-5.01f, 103.0f, false}, {5.01f, 103.0f, false},
        {0.0f, 99.99f, false},  {0.0f, 106.01f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(graph.Contains(c.x, c.y), c.inside) << c.x << ", " << c.y;
        EXPECT_EQ(graph.Contains(GraphPoint{c.x, c.y}), c.inside) << c.x << ", " << c.y;
    }
}

TEST_F(SmallGraph, IndexAndPositionFollowTheRows)
{
    EXPECT_EQ(graph.GetIndex(-5.0f, 100.0f), 0);
    // Offsets from the lower limits are rounded down: 0.5 and 0.9 stay in column 0 of row 0, just
    // as 9.99 on the next line stays in column 9.
    EXPECT_EQ(graph.GetIndex(-4.5f, 100.9f), 0);
    EXPECT_EQ(graph.GetIndex(4.99f, 100.0f), 9);
    EXPECT_EQ(graph.GetIndex(-2.0f, 102.5f), 23);
    // A point on the right limit lies on the next row's first node.
    EXPECT_EQ(graph.GetIndex(5.0f, 100.0f), 10);
    // The position is the node's lower corner, not its middle, so (-2, 102.5) comes back as (-2,
    // 102). Feeding it in again gives the same index.
    const GraphPoint p = graph.GetPosition(23);
    EXPECT_EQ(p.x, -2.0f);
    EXPECT_EQ(p.y, 102.0f);
    EXPECT_EQ(graph.GetIndex(p), 23);
}

// A blocked node keeps its own kind underneath: GetKind answers kKindNoWalk as long as one blocker
// remains, then road again. Two agents on one node must both leave before it opens.
TEST_F(SmallGraph, BlockedNodeReadsNoWalkUntilItsBlockersAreRemoved)
{
    const int node = graph.GetIndex(0.0f, 103.0f);
    graph.SetKind(node, kKindRoad);
    graph.AddBlocker(0.0f, 103.0f, 1.0f);
    graph.AddBlocker(0.0f, 103.0f, 1.0f);
    EXPECT_EQ(graph.GetNode(node).GetBlockers(), 2);
    EXPECT_EQ(graph.GetKind(node), kKindNoWalk);
    EXPECT_EQ(graph.GetKindAt(0.5f, 103.5f), kKindNoWalk);
    // Removal takes the square around the disc instead of centre and radius, so it has to be built
    // from the same three numbers as the add.
    const GraphRect square = SparseGraphVLTR::BlockerSquare(0.0f, 103.0f, 1.0f);
    graph.RemoveBlocker(square);
    EXPECT_EQ(graph.GetKind(node), kKindNoWalk);
    graph.RemoveBlocker(square);
    EXPECT_EQ(graph.GetKind(node), kKindRoad);
}

// The count sticks at its limits instead of wrapping. The sixteenth add is forgotten, so fifteen
// removals are enough to reach zero after sixteen adds.
TEST_F(SmallGraph, BlockerCountsStopAtFifteenAndAtZero)
{
    const int node = graph.GetIndex(0.0f, 103.0f);
    graph.SetKind(node, kKindCrosswalk);
    const GraphRect square = SparseGraphVLTR::BlockerSquare(0.0f, 103.0f, 1.0f);
    // Reads the kind from the node itself, because the graph's GetKind would answer kKindNoWalk
    // while it is blocked. Checking it along with the count would show a count that spilled over
    // into the kind.
    const auto expectCount = [&](int count) {
        EXPECT_EQ(graph.GetNode(node).GetBlockers(), count);
        EXPECT_EQ(graph.GetNode(node).GetKind(), kKindCrosswalk);
    };
    for (int i = 0; i < 15; ++i)
        graph.AddBlocker(0.0f, 103.0f, 1.0f);
    expectCount(15);
    graph.AddBlocker(0.0f, 103.0f, 1.0f);
    expectCount(15);
    for (int i = 0; i < 15; ++i)
        graph.RemoveBlocker(square);
    expectCount(0);
    graph.RemoveBlocker(square);
    expectCount(0);
}

TEST_F(SmallGraph, RemovingASquareTakesBackOnlyWhatItsAddPutDown)
{
    // One agent blocks a disc; another's blocker sits in the first's square
    // corner, outside its disc. Taking the first square away leaves it.
    graph.AddBlocker(0.0f, 103.0f, 3.0f);
    // The point lies 3 across and 2 down from the first centre, about 3.6 away. That is outside
    // the radius of 3 but inside the square reaching 3 each way, so its count of 1 comes from this
    // blocker alone.
    graph.AddBlocker(-3.0f, 101.0f, 1.0f);
    const int corner = graph.GetIndex(-3.0f, 101.0f);
    ASSERT_EQ(graph.GetNode(corner).GetBlockers(), 1);
    // A snapshot of the counts while both blockers are down. The third, centred between nodes, has
    // to leave them exactly as they were after its add and removal.
    std::vector<int> before(graph.GetNodeCount());
    for (int i = 0; i < graph.GetNodeCount(); ++i)
        before[i] = graph.GetNode(i).GetBlockers();
    graph.AddBlocker(1.5f, 102.5f, 2.5f);
    graph.RemoveBlocker(SparseGraphVLTR::BlockerSquare(1.5f, 102.5f, 2.5f));
    for (int i = 0; i < graph.GetNodeCount(); ++i)
        EXPECT_EQ(graph.GetNode(i).GetBlockers(), before[i]) << "node " << i;
    graph.RemoveBlocker(SparseGraphVLTR::BlockerSquare(0.0f, 103.0f, 3.0f));
    EXPECT_EQ(graph.GetNode(corner).GetBlockers(), 1);
}

// With ten nodes to a row, a column past the east edge has the index of a west edge node one row
// on. Both adding and removing must clip to the columns, or they would touch nodes on the far
// side.
TEST_F(SmallGraph, BlockersStayOnTheirSideOfTheGraph)
{
    // A square at the east edge reaches past m_right; the west edge's nodes
    // on the rows below keep their blockers when it is taken away.
    for (float y : {101.0f, 102.0f, 103.0f, 104.0f})
        graph.AddBlocker(-5.0f, y, 1.0f);
    // The square runs from x 1.5 to 7.5, beyond the limit of 5. Unclipped, its last columns would
    // fall on the first nodes of the following rows.
    graph.AddBlocker(4.5f, 102.0f, 3.0f);
    EXPECT_EQ(graph.GetNode(graph.GetIndex(4.0f, 102.0f)).GetBlockers(), 1);
    graph.RemoveBlocker(SparseGraphVLTR::BlockerSquare(4.5f, 102.0f, 3.0f));
    for (int i = 0; i < graph.GetNodeCount(); ++i) {
        // Nodes 10, 20, 30 and 40, one for each y above. They hold 1 and not 2 because a disc of
        // radius 1 covers its centre node but not the neighbours exactly 1 away.
        const bool westEdge = i % 10 == 0 && i >= 10 && i < 50;
        EXPECT_EQ(graph.GetNode(i).GetBlockers(), westEdge ? 1 : 0) << "node " << i;
    }
    // Far outside: nothing, and the sentinel still reads kind 0.
    graph.AddBlocker(500.0f, 500.0f, 5.0f);
    // This square's rows are within the graph and its columns far to the west, so clamping the
    // columns to 0 would wrongly take blockers from the west edge.
    graph.RemoveBlocker(SparseGraphVLTR::BlockerSquare(-500.0f, 103.0f, 5.0f));
    // Both indices just outside the range read as an empty node. A blocker written out of range
    // could show up here.
    EXPECT_EQ(graph.GetNode(-1).GetByte(), 0);
    EXPECT_EQ(graph.GetNode(graph.GetNodeCount()).GetByte(), 0);
    EXPECT_EQ(graph.GetKindAt(500.0f, 500.0f), kKindNone);
    EXPECT_EQ(graph.GetNode(10).GetBlockers(), 1);
}

// A step that would leave the graph returns the node it started from, so a caller sees the edge as
// no movement. A direction outside 0 to 7 or an index past the last node also comes back
// unchanged.
TEST_F(SmallGraph, NeighboursStopAtEveryEdge)
{
    struct Case {
        int index, direction, expected;
    };
    // Directions run from 0 along +x through 2 at -y, 4 at -x and 6 at +y, odd ones between. From
    // node 9, direction 0 would give 10 by plain arithmetic, which is the next row's first node,
    // so the expected answer is 9.
    const Case cases[] = {
        {0, 4, 0},    {0, 2, 0},    {0, 3, 0},    {0, 5, 0},   {0, 0, 1},   {0, 6, 10},  {0, 7, 11},
        {9, 0, 9},    {9, 1, 9},    {9, 7, 9},    {9, 6, 19},  {9, 4, 8},   {10, 4, 10}, {10, 3, 10},
        {10, 5, 10},  {19, 0, 19},  {19, 7, 19},  {59, 6, 59}, {59, 0, 59}, {50, 5, 50}, {23, 0, 24},
        {23, 1, 14},  {23, 2, 13},  {23, 3, 12},  {23, 4, 22}, {23, 5, 32}, {23, 6, 33}, {23, 7, 34},
        {23, 8, 23},  {23, -1, 23}, {60, 4, 60},
    };
    for (const Case& c : cases)
        EXPECT_EQ(graph.GetNeighbor(c.index, c.direction), c.expected) << c.index << " dir " << c.direction;
}

TEST(SparseGraph, DirectionsAndTurns)
{
    // No nodes are needed: a direction follows from the two points alone.
    SparseGraphVLTR graph;
    struct Case {
        float dx, dy;
        int direction;
    };
    // The last two rows bracket the switch from straight to diagonal: a slope of 0.7 is still
    // direction 0, 0.71 is already 7. Two equal points give 7, so a caller can't recognise
    // standing still by the result.
    const Case cases[] = {{1, 0, 0}, {1, 1, 7}, {0, -1, 2}, {-1, -1, 3}, {0, 0, 7}, {-1, 0, 4},
                          {0, 1, 6}, {-1, 1, 5}, {1, -1, 1}, {10, 7, 0}, {10, 7.1f, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(graph.GetDirection(3.0f, 4.0f, 3.0f + c.dx, 4.0f + c.dy), c.direction) << c.dx << ", " << c.dy;
    // Turns wrap round the eight directions both ways: 7 + 1 gives 0 and 0 - 1 gives 7.
    EXPECT_EQ(graph.RotateDirection(7, 1), 0);
    EXPECT_EQ(graph.RotateDirection(0, -1), 7);
    EXPECT_EQ(graph.RotateDirection(3, 2), 5);
    EXPECT_TRUE(graph.IsDiagonal(5));
    EXPECT_FALSE(graph.IsDiagonal(6));
}

// The fields are left, right, top, bottom, and both ends are included, so a rectangle of no size
// still yields one node. Results come in rising index order, row after row.
TEST_F(SmallGraph, RectanglesKeepToTheirColumnsAndRows)
{
    // One point.
    EXPECT_EQ(graph.GetNodesInRect(GraphRect{-2.0f, -2.0f, 102.0f, 102.0f}), std::vector<int>{23});
    // 2 x 2, top the larger y.
    EXPECT_EQ(graph.GetNodesInRect(GraphRect{-2.0f, -1.0f, 103.0f, 102.0f}), (std::vector<int>{23, 24, 33, 34}));
    // Past m_right and m_left: clipped, never the next or previous row.
    EXPECT_EQ(graph.GetNodesInRect(GraphRect{3.0f, 9.0f, 101.0f, 101.0f}), (std::vector<int>{18, 19}));
    // Column -9 is clipped to -5, which leaves columns 0 and 1 of row 1. Without the clip the row
    // would begin among the last nodes of row 0.
    EXPECT_EQ(graph.GetNodesInRect(GraphRect{-9.0f, -4.0f, 101.0f, 101.0f}), (std::vector<int>{10, 11}));
    // Past the first and last rows.
    EXPECT_EQ(graph.GetNodesInRect(GraphRect{-5.0f, -5.0f, 200.0f, 0.0f}).size(), 6u);
    // Upside down or wholly outside: nothing.
    EXPECT_TRUE(graph.GetNodesInRect(GraphRect{-2.0f, -1.0f, 102.0f, 103.0f}).empty());
    // Wholly beyond the east edge the answer is empty; the rectangle is not pulled back onto the
    // last column.
    EXPECT_TRUE(graph.GetNodesInRect(GraphRect{50.0f, 60.0f, 103.0f, 102.0f}).empty());
}

// The first string is row 0 and each character one column, so the wall stands in column 4 with a
// door at row 3.
TEST(SparseGraph, LinesOfSight)
{
    SparseGraphVLTR graph;
    fakes::DrawGraph(graph, {
                                "..........",
                                "....#.....",
                                "....#.....",
                                "....d.....",
                                "....#.....",
                                "....#.....",
                            });
    struct Case {
        int x0, y0, x1, y1;
        bool walkable;
    };
    // The edge cases matter because of the row numbering: (10, 0) would have the index of (0, 1),
    // a free node, so the coordinates must be tested before they become an index.
    const Case cases[] = {
        {0, 1, 9, 2, false},  // across the wall
        {0, 3, 9, 3, true},   // through the door gap
        {2, 0, 2, 5, true},   // along a free column, steep
        {4, 0, 4, 0, true},   // one node
        {9, 0, 10, 0, false}, // across the east edge
        {0, 0, -1, 0, false}, // across the west edge
        {5, 5, 5, 6, false},  // past the last row
        {0, 5, 3, 0, true},   // steep diagonal
    };
    for (const Case& c : cases) {
        const int mask = kMoverPedestrian;
        EXPECT_EQ(graph.IsLineWalkable(c.x0, c.y0, c.x1, c.y1, mask), c.walkable)
            << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
    }
    // A door admits pedestrians, not crowds.
    EXPECT_FALSE(graph.IsLineWalkable(0, 3, 9, 3, kMoverCrowd));
    // The form taking two indices has to give the same answer as the one taking coordinates, here
    // for the line through the door.
    EXPECT_TRUE(graph.IsLineWalkableBetween(graph.GetIndex(0, 3), graph.GetIndex(9, 3), kMoverPedestrian));
}

TEST(SparseGraph, TrimPathStartStraightensOnlyWhatTheFirstNodeSees)
{
    SparseGraphVLTR graph;
    fakes::DrawGraph(graph, {
                                ".....",
                                ".#...",
                                ".....",
                            });
    // Turns column and row of the drawing into a node index, so the expected paths can be read
    // against the map.
    const auto at = [&](int x, int y) { return graph.GetIndex(static_cast<float>(x), static_cast<float>(y)); };
    std::vector<int32_t> two = {at(0, 0), at(4, 2)};
    graph.TrimPathStart(two);
    // With a start and an end alone there is nothing between them to drop.
    EXPECT_EQ(two, (std::vector<int32_t>{at(0, 0), at(4, 2)}));

    std::vector<int32_t> straight = {at(0, 0), at(1, 0), at(2, 0)};
    graph.TrimPathStart(straight);
    // The middle node goes because the start sees the one after it. The path is edited in place
    // and keeps both ends.
    EXPECT_EQ(straight, (std::vector<int32_t>{at(0, 0), at(2, 0)}));

    // (0, 2) sees (2, 2) and (2, 1), but the line to (2, 0) crosses the wall.
    std::vector<int32_t> bend = {at(0, 2), at(1, 2), at(2, 2), at(2, 1), at(2, 0)};
    // The direct line from (0, 2) to (2, 0) runs through the wall at (1, 1). So (2, 1) becomes the
    // first stop, the two nodes before it go, and the goal stays.
    graph.TrimPathStart(bend);
    EXPECT_EQ(bend, (std::vector<int32_t>{at(0, 2), at(2, 1), at(2, 0)}));
}

TEST_F(SmallGraph, KindsKeepTheirBlockersAndWritesOutsideDoNothing)
{
    graph.AddBlocker(0.0f, 103.0f, 1.0f);
    const int node = graph.GetIndex(0.0f, 103.0f);
    // Returns the index it wrote to. The fractions 0.2 and 0.7 round down to the node blocked
    // above, whose count must survive the change of kind.
    EXPECT_EQ(graph.SetKindAt(0.2f, 103.7f, kKindGrass), node);
    EXPECT_EQ(graph.GetNode(node).GetKind(), kKindGrass);
    EXPECT_EQ(graph.GetNode(node).GetBlockers(), 1);
    const int count = graph.GetNodeCount();
    graph.SetKind(count, kKindRoad);
    graph.SetKind(-1, kKindRoad);
    EXPECT_EQ(graph.GetNodeCount(), count);
    // Still no kind: the write at this index has neither grown the graph nor altered what
    // out-of-range reads return.
    EXPECT_EQ(graph.GetKind(count), kKindNone);
    graph.Clear();
    EXPECT_EQ(graph.GetNodeCount(), 0);
    EXPECT_FALSE(graph.IsInitialised());
    // Clearing drops the nodes but keeps the limits, so limits that look valid don't mean the
    // graph has nodes. IsInitialised tells.
    EXPECT_EQ(graph.GetLimits().m_right, 5.0f);
}

TEST(SparseGraph, KindTables)
{
    SparseGraphVLTR graph;
    struct Case {
        int kind;
        uint8_t mask;
        float walk, drive;
    };
    // Where the mask is 0 neither way is open, and both costs are 9999. Kind 3 is open to both at
    // different prices, 2 on foot and 1.1 driving.
    const Case cases[] = {{2, 5, 1, 9999},  {3, 7, 2, 1.1f}, {4, 6, 5, 1},      {5, 5, 1, 9999},
                          {7, 5, 3, 9999},  {9, 5, 4, 9999}, {10, 5, 5, 9999},  {1, 0, 9999, 9999},
                          {6, 0, 9999, 9999}, {15, 0, 9999, 9999}, {-3, 0, 9999, 9999}};
    for (const Case& c : cases) {
        for (bool diagonal : {false, true}) {
            // Set to 99 so that a mask left unwritten can't pass for the 0 expected of closed
            // kinds.
            uint8_t mask = 99;
            float walk = 0, drive = 0;
            graph.GetKindCosts(c.kind, diagonal, &mask, &walk, &drive);
            // The diagonal factor applies to the closed cost too, about 14140.6 instead of 9999,
            // so a test for closed must not compare for equality with the straight value.
            const float factor = diagonal ? 1.4142f : 1.0f;
            EXPECT_EQ(mask, c.mask) << c.kind;
            EXPECT_FLOAT_EQ(walk, c.walk * factor) << c.kind;
            EXPECT_FLOAT_EQ(drive, c.drive * factor) << c.kind;
        }
    }
    EXPECT_STREQ(KindName(0), "");
    EXPECT_STREQ(KindName(3), "VLTRCROSSWALK");
    EXPECT_STREQ(KindName(10), "VLTRROUGH");
    EXPECT_STREQ(KindName(11), "");
    EXPECT_EQ(KindDebugColour(2).b, 255);
    EXPECT_EQ(KindDebugColour(12).r, 0);
}

// The mask and the step cost are two answers to one question, and a search using one would
// disagree with code using the other if they drifted apart. A new kind is covered once kKindCount
// includes it.
TEST(SparseGraph, MoverMaskAndStepCostAgreeOnWhatIsPassable)
{
    for (int kind = 0; kind < kKindCount; ++kind)
        for (uint8_t bit : {kMoverPedestrian, kMoverVehicle, kMoverWalker, kMoverCrowd}) {
            const bool entered = (KindMoverMask(kind) & bit) != 0;
            const float cost = NodeStepCost(SparseGraphNode::Of(kind, 0), bit);
            EXPECT_EQ(entered, cost < kNoPassCost) << "kind " << kind << " bit " << int(bit);
            // A single blocker closes the node to each mover, whatever its kind.
            EXPECT_EQ(NodeStepCost(SparseGraphNode::Of(kind, 1), bit), kNoPassCost);
        }
    // The value 3 has two bits set. The cost is defined for one mover at a time, so a combined
    // mask is refused even on an open sidewalk.
    EXPECT_EQ(NodeStepCost(SparseGraphNode::Of(kKindSidewalk, 0), 3), kNoPassCost);
}

// Counts of zero and below add nothing, so one node plus three copies make four.
TEST(SparseGraph, AddNodesAppendsCopiesAfterTheNodesThere)
{
    SparseGraphVLTR graph;
    graph.AddNode(SparseGraphNode::Of(kKindSidewalk, 0));
    graph.AddNodes(SparseGraphNode::Of(kKindGrass, 2), 3);
    graph.AddNodes(SparseGraphNode::Of(kKindGrass, 0), 0);
    graph.AddNodes(SparseGraphNode::Of(kKindGrass, 0), -4);
    ASSERT_EQ(graph.GetNodeCount(), 4);
    EXPECT_EQ(graph.GetNode(0).GetKind(), kKindSidewalk);
    // Starts at 1 because node 0 was there before. The copies carry the blocker count of 2 along
    // with the kind.
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(graph.GetNode(i).GetKind(), kKindGrass) << i;
        EXPECT_EQ(graph.GetNode(i).GetBlockers(), 2) << i;
    }
}

}  // namespace
