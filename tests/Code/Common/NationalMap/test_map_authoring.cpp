// Drawing a map: picking and adding vertices, edges and band edges with
// their lines, splitting an edge, deleting with everything that depends on
// it, and features with their ids and paths.
#include <gtest/gtest.h>

#include "CVectorMap.h"

namespace {

// Builds maps through the calls an editor makes, starting from an empty CVectorMap with no file
// read. The tests add, split, move and delete objects, then read the map's public lists, its line
// records and, in places, the child count of the root node, so the stored map and what is drawn
// must agree. Order matters: vertices come before the edges that point at them, and an edge before
// its band edge.
TEST(MapAuthoring, VerticesArePickedStrictlyWithinTheRadius)
{
    CVectorMap map;
    Vertex2D* v = map.AddVertex(100, 100);
    // This point is 3 away on each axis, about 4.24 in a straight line, and still gives v; the
    // next one is 4 away on x alone and misses. Together they fit a square reach, not a circle.
    EXPECT_EQ(map.AddVertex(103, 97), v);
    EXPECT_EQ(map.GetVertexAt(104, 100), nullptr);
    EXPECT_EQ(map.m_vertices.size(), 1u);
    EXPECT_EQ(map.m_rootNode->GetChildCount(), 1u) << "the marker";
}

TEST(MapAuthoring, EdgesJoinOutlineVerticesOnce)
{
    CVectorMap map;
    Vertex2D* a = map.AddVertex(0, 0);
    Vertex2D* b = map.AddVertex(100, 0);
    Vertex2D stray;
    EXPECT_EQ(map.AddEdge(a, a), nullptr);
    EXPECT_EQ(map.AddEdge(a, &stray), nullptr);
    Edge2D* e = map.AddEdge(a, b);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(map.AddEdge(b, a), nullptr);
    EXPECT_EQ(map.GetEdgeAt(50, 4), e);
    EXPECT_EQ(map.GetEdgeAt(50, 5), nullptr);
    map.AddBandEdge(e);
    map.AddBandEdge(e);
    EXPECT_EQ(map.m_bandEdges.size(), 1u);
    ASSERT_EQ(map.m_bandEdgeLines.size(), 1u);
    EXPECT_EQ(map.m_bandEdgeLines[0].line->m_lineWidth, map.m_lineWidth + 6.0f);
    EXPECT_EQ(map.m_rootNode->GetChildCount(), 4u) << "two markers, a border and a band line";

    // One call must also remove the edge, its band edge entry and both lines, or they would still
    // refer to the deleted vertex.
    map.DeleteVertex(a);
    EXPECT_TRUE(map.m_edges.empty());
    EXPECT_TRUE(map.m_bandEdges.empty());
    EXPECT_TRUE(map.m_edgeLines.empty());
    EXPECT_EQ(map.m_rootNode->GetChildCount(), 1u) << "only b's marker is left";
}

TEST(MapAuthoring, SplittingABandEdgeKeepsBothHalvesBandEdges)
{
    CVectorMap map;
    Vertex2D* a = map.AddVertex(0, 0);
    Vertex2D* b = map.AddVertex(100, 0);
    map.AddBandEdge(map.AddEdge(a, b));
    // Cleared by hand because the adds above may have set it; only then does the check below show
    // that the split marks the image.
    map.m_regionImageDirty = false;
    Vertex2D* mid = map.AddVertex(50, 3);
    map.SplitEdgeAt(mid);
    ASSERT_EQ(map.m_edges.size(), 2u);
    EXPECT_TRUE(map.m_edges[0]->Joins(a, mid));
    EXPECT_TRUE(map.m_edges[1]->Joins(mid, b));
    EXPECT_EQ(map.m_bandEdges.size(), 2u);
    EXPECT_TRUE(map.m_regionImageDirty);
    map.MoveVertex(mid, 50, 40);
    EXPECT_EQ(map.m_edgeLines[0].line->m_y2, 40.0f);
}

TEST(MapAuthoring, FeaturesTakeTheNextIdAndTakeTheirPathsAlong)
{
    CVectorMap map;
    // The repeated add that returns city must use up no id: 7 and 8 are handed out and 9 is next.
    map.m_maxIMFUniqueID = 7;
    InteractiveMapFeature* city = map.AddFeature(1, 100, 100);
    EXPECT_EQ(map.AddFeature(4, 110, 110), city) << "within the pick radius";
    InteractiveMapFeature* well = map.AddCustomFeature("Well", 300, 100);
    EXPECT_EQ(city->m_uniqueID, 7u);
    EXPECT_EQ(well->m_uniqueID, 8u);
    EXPECT_EQ(map.m_maxIMFUniqueID, 9u);
    auto* road = new CTransportPath();
    map.m_paths.push_back(road);
    road->AddEndFeature(city);
    road->AddEndFeature(well);
    map.MoveFeature(well, 300, 200);
    EXPECT_EQ(road->m_lines[0]->m_y2, 200.0f);
    map.DeleteFeature(city);
    EXPECT_TRUE(map.m_paths.empty());
    ASSERT_EQ(map.m_features.size(), 1u);
    EXPECT_EQ(map.FindPathVertexAt(nullptr, 0, 0), nullptr);
}

}  // namespace
