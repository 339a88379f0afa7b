// The editing view of a map, its name labels under a point, a new root node
// and a reset to a new map's defaults.
#include <gtest/gtest.h>

#include "CVectorMap.h"
#include "MapAsRead.h"
#include "NiNode.h"

namespace {

TEST(MapEditScene, ShowsEveryPartOnceInLayoutPixels)
{
    CVectorMap map;
    maptest::FillAsRead(map);
    // 3 vertex markers, 3 border lines (the edge without an end has none),
    // 1 band line, the country and 2 region labels, 2 icons, the path's
    // vertex marker and its 2 lines, the region image.
    constexpr size_t kShown = 3 + 3 + 1 + 3 + 2 + 1 + 2 + 1;
    map.BuildEditScene();
    EXPECT_EQ(map.m_rootNode->GetChildCount(), kShown);
    map.BuildEditScene();
    EXPECT_EQ(map.m_rootNode->GetChildCount(), kShown) << "a second build replaces, never doubles";
    EXPECT_EQ(map.m_edgeLines.size(), 3u);
    EXPECT_EQ(map.m_bandEdgeLines.size(), 1u);
    EXPECT_EQ(map.m_bandEdges.size(), 2u) << "the band edge without ends is kept";
    EXPECT_EQ(map.m_paths[0]->m_lines.size(), 2u);
    ASSERT_NE(map.m_features[0]->m_marker, nullptr);
    EXPECT_EQ(map.m_features[0]->m_marker->m_position.z, 1.0f);
    EXPECT_EQ(map.m_vertices[0]->m_marker->m_position.z, 2.0f);
    ASSERT_NE(map.GetCountryLabel(), nullptr);
    EXPECT_FALSE(map.GetCountryLabel()->IsRelative());
    EXPECT_EQ(map.GetCountryLabel()->m_position.x, 40.0f);

    // Moving a vertex moves the line the view made for its edge.
    map.MoveVertex(map.m_vertices[0], 110, 100);
    EXPECT_EQ(map.m_edgeLines[0].line->m_x1, 110.0f);
}

TEST(MapEditScene, LabelsAreFoundByTheirRectangle)
{
    CVectorMap map;
    maptest::FillAsRead(map);
    EXPECT_EQ(map.GetRegionLabelAt(200, 120), 0) << "no labels before a scene";
    EXPECT_FALSE(map.IsOnCountryLabel(40, 30));
    // A third region's label on the coast's: the first in order answers.
    map.AddRegion()->m_regionNameLocation = {310, 280};
    map.BuildEditScene();
    // The labels' font is not shipped to this test: each label is an empty
    // rectangle at its place, holding that point alone.
    const struct {
        float x, y;
        int32_t region;
    } cases[] = {{200, 120, 2}, {310, 280, 3}, {310.5f, 280, 0}, {0, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(map.GetRegionLabelAt(c.x, c.y), c.region) << c.x << ", " << c.y;
    EXPECT_TRUE(map.IsOnCountryLabel(40, 30));
    EXPECT_FALSE(map.IsOnCountryLabel(39.5f, 30));
    EXPECT_FALSE(map.IsOnCountryLabel(40, 30.5f));
}

TEST(MapEditScene, ANewRootLeavesItsParentAndTakesLaterDrawables)
{
    CVectorMap map;
    NiPointer<NiNode> screen = new NiNode(0);
    NiPointer<NiNode> old = map.m_rootNode;
    screen->AddChildNode(old);
    NiPointer<NiNode> fresh = new NiNode(0);
    map.SetRootNode(fresh);
    EXPECT_EQ(old->GetParent(), nullptr);
    EXPECT_EQ(screen->GetChildCount(), 0u);
    map.AddVertex(10, 10);
    EXPECT_EQ(fresh->GetChildCount(), 1u);
    EXPECT_EQ(old->GetChildCount(), 0u);
}

TEST(MapEditScene, ResetGivesANewMapAndMovesTheCountryLabel)
{
    CVectorMap map;
    maptest::FillAsRead(map);
    map.m_maxIMFUniqueID = 12;
    map.m_backgroundFile = "Kestria_Background.tga";
    map.BuildEditScene();
    map.ResetToDefaults();
    EXPECT_TRUE(map.m_vertices.empty());
    EXPECT_TRUE(map.m_edges.empty());
    EXPECT_TRUE(map.m_regions.empty());
    EXPECT_TRUE(map.m_features.empty());
    EXPECT_TRUE(map.m_paths.empty());
    EXPECT_EQ(map.m_countryName, "New Country");
    EXPECT_EQ(map.m_backgroundFile, "DefaultBackground.tga");
    EXPECT_EQ(map.m_maxIMFUniqueID, 12u) << "ids already handed out stay taken";
    EXPECT_EQ(map.m_rootNode->GetChildCount(), 4u) << "the country label, region image and both default images";
    ASSERT_NE(map.GetBackgroundGlyph(), nullptr);
    EXPECT_EQ(map.GetBackgroundGlyph()->m_position.z, 10.0f);
    EXPECT_EQ(map.GetForegroundGlyph()->m_position.z, 6.0f);
    EXPECT_EQ(map.GetRegionGlyph()->m_position.z, 8.0f);
    EXPECT_TRUE(map.IsOnCountryLabel(5, 5));
    EXPECT_FALSE(map.IsOnCountryLabel(40, 30));
}

}  // namespace
