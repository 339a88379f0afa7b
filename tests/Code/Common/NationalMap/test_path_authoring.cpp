// Drawing a transport path point by point: the start, intermediate
// vertices, the closing feature, the editing lines on the current map and
// their following a moved vertex.
#include <gtest/gtest.h>

#include "CTransportPath.h"
#include "CVectorMap.h"
#include "InteractiveMapFeature.h"

namespace {

struct AuthoringMap {
    CVectorMap map;  // the current map: the lines hang under its root
    InteractiveMapFeature* city = new InteractiveMapFeature(1u, 100, 100);
    InteractiveMapFeature* farm = new InteractiveMapFeature(7u, 300, 100);
    // The features join the map's list, which then owns them; the tests never delete them.
    AuthoringMap() { map.m_features = {city, farm}; }
};

// The first feature given becomes the start, whichever method would otherwise close the path, so
// no edge or line is made yet.
TEST(PathAuthoring, EndFeatureWithoutAStartOnlyStartsThePath)
{
    AuthoringMap m;
    CTransportPath path(CTransportPath::kRailroad);
    path.AddEndFeature(m.city);
    EXPECT_EQ(path.m_startIMF, m.city);
    EXPECT_TRUE(path.m_edges.empty());
    EXPECT_TRUE(path.m_lines.empty());
    EXPECT_FALSE(path.m_finished);
}

TEST(PathAuthoring, VertexNeedsAStartAndIsTakenOnce)
{
    AuthoringMap m;
    CTransportPath path;
    auto* bend = new Vertex2D(200, 150);
    // A refused vertex is left untouched: the same bend is taken once the path has a start, and
    // refused again as a duplicate.
    EXPECT_FALSE(path.AddVertex(bend));
    EXPECT_TRUE(path.m_edges.empty());
    path.AddEndFeature(m.city);
    EXPECT_TRUE(path.AddVertex(bend));
    EXPECT_FALSE(path.AddVertex(bend));
    EXPECT_EQ(path.m_vertices.size(), 1u);
    EXPECT_EQ(path.m_edges.size(), 1u);
}

TEST(PathAuthoring, ClosingDrawsNamesAndFinishes)
{
    AuthoringMap m;
    // Counted before drawing, so the later checks do not depend on how many drawables an empty map
    // holds.
    const uint32_t before = m.map.m_rootNode->GetChildCount();
    {
        // The path lives in an inner block so that it is destroyed before the last count and while
        // its map still exists.
        CTransportPath path(CTransportPath::kRailroad);
        path.AddEndFeature(m.city);
        auto* bend = new Vertex2D(200, 150);
        ASSERT_TRUE(path.AddVertex(bend));
        // With a start in place, the second feature adds the last edge, names the path after its
        // type and both ends, and finishes it.
        path.AddEndFeature(m.farm);
        EXPECT_TRUE(path.m_finished);
        EXPECT_EQ(path.m_endIMF, m.farm);
        EXPECT_EQ(path.m_name, "Railroad between Capital City and Plantation");
        ASSERT_EQ(path.m_edges.size(), 2u);
        EXPECT_TRUE(path.m_edges[1]->Joins(bend, m.farm));
        ASSERT_EQ(path.m_lines.size(), 2u);
        EXPECT_EQ(path.m_lines[0]->m_x2, 200.0f);
        // Two lines and the bend's marker.
        EXPECT_EQ(m.map.m_rootNode->GetChildCount(), before + 3);

        bend->m_point = {220, 170};
        path.OnVertexMoved(bend);
        EXPECT_EQ(path.m_lines[0]->m_x2, 220.0f);
        EXPECT_EQ(path.m_lines[1]->m_y1, 170.0f);
        EXPECT_EQ(path.m_lines[0]->m_x1, 100.0f) << "the city did not move";
        EXPECT_NEAR(path.m_lines[0]->m_spScreenData->GetElement(0)->GetPositions()[1].x, 220.0f, 2.0f)
            << "the moved line is rebuilt at once";
        // An end vertex again is ignored.
        path.AddEndFeature(m.farm);
        EXPECT_EQ(path.m_edges.size(), 2u);
    }
    EXPECT_EQ(m.map.m_rootNode->GetChildCount(), before) << "a deleted path takes its drawables along";
}

}  // namespace
