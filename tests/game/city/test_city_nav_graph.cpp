// The city navigation graph: its size, kinds written by cell patches and
// overlays, and the kind texture and quads of the debug display.
#include <gtest/gtest.h>

#include <memory>

#include "CCityTileData.h"
#include "CityDebugSwitches.h"
#include "CityNavGraph.h"
#include "SparseGraphKinds.h"

namespace {

// Sets the navigation switch for a scope.
class ScopedNavSwitch {
public:
    // The old value is saved in the initialiser, before the body overwrites the switch. The
    // destructor restores it even when a failed ASSERT leaves the test early.
    explicit ScopedNavSwitch(bool on) : m_bOld(g_bCityShowNavigation) { g_bCityShowNavigation = on; }
    ~ScopedNavSwitch() { g_bCityShowNavigation = m_bOld; }
    // Leaves m_bOld alone, so the destructor still restores the value from before the scope.
    void Set(bool on) { g_bCityShowNavigation = on; }

private:
    bool m_bOld;
};

cgrid<uint8_t> KindGrid(uint32_t rows, uint32_t cols, uint8_t kind) { return cgrid<uint8_t>(rows, cols, kind); }

// Kind of the node at (x, y), read from the node array.
int KindAt(const CCityNavGraph& graph, float x, float y) { return graph.GetNode(graph.GetIndex(x, y)).GetKind(); }

TEST(CityNavGraph, FiveColumnsAndSevenRowsMakeOneNodePerUnit)
{
    ScopedNavSwitch on(true);
    CCityNavGraph graph;
    // Rows come before columns. A cell is 80 units wide, so 5 columns give 400 and 7 rows give
    // 560, centred on the origin: left is -200 and top, the smaller y, is -280.
    graph.Build(CityGridRectFor(7, 5), 7, 5);
    EXPECT_EQ(graph.GetLimits().m_width, 400.0f);
    EXPECT_EQ(graph.GetLimits().m_height, 560.0f);
    EXPECT_EQ(graph.GetLimits().m_top, -280.0f);
    EXPECT_EQ(graph.GetLimits().m_left, -200.0f);
    EXPECT_EQ(graph.GetNodesPerRow(), 400);
    EXPECT_EQ(graph.GetRowCount(), 560);
    EXPECT_EQ(graph.GetNodeCount(), 224000);
    ASSERT_NE(graph.GetPixelData(), nullptr);
    // Texture sides are rounded up to powers of two: 400 becomes 512 and 560 becomes 1024.
    EXPECT_EQ(graph.GetPixelData()->GetWidth(), 512u);
    EXPECT_EQ(graph.GetPixelData()->GetHeight(), 1024u);
    ASSERT_NE(graph.GetDisplayProperty(), nullptr);
    EXPECT_EQ(graph.GetDisplayProperty()->GetApplyMode(), 2u);
    EXPECT_EQ(graph.GetDisplayProperty()->GetBaseMap()->m_eFilter, NiTexturingProperty::FILTER_NEAREST);
    graph.Clear();
    EXPECT_EQ(graph.GetNodeCount(), 0);
    EXPECT_EQ(graph.GetRowCount(), 0);
    EXPECT_EQ(graph.GetPixelData(), nullptr);
}

TEST(CityNavGraph, AKindGridPastTheCityEdgeStopsThere)
{
    CCityNavGraph graph;
    graph.Build(CityGridRectFor(2, 2), 2, 2);  // -80..80
    // With a null kind grid the patch writes nothing: node (39, 40) lies in its cell and is still
    // 0 below.
    CCellNavPatch patch(graph, 0, 0, nullptr);
    // The grid would run to 140 on both axes, but the last node is at 79, so a 40 by 40 part of it
    // is written and the call still returns true.
    EXPECT_TRUE(graph.ApplyKindGrid(40, 40, KindGrid(100, 100, kKindRoad)));
    EXPECT_EQ(KindAt(graph, 40, 40), kKindRoad);
    EXPECT_EQ(KindAt(graph, 79, 79), kKindRoad);
    EXPECT_EQ(KindAt(graph, 39, 40), 0);
    // Past the right edge would be the next row's first nodes.
    EXPECT_EQ(KindAt(graph, -80, 41), 0);
    // Without clipping, the 60 surplus columns of row 40 would land in row 41 at x from -80 to
    // -21, so this node and the one before it would show the spill.
    EXPECT_EQ(KindAt(graph, -61, 41), 0);
    EXPECT_FALSE(graph.ApplyKindGrid(81, 0, KindGrid(1, 1, kKindRoad))) << "outside the graph";
    EXPECT_FALSE(graph.SetKindRect(-81, 0, 0, 10, kKindRoad));
}

// A tile whose first cell has a kind grid of one kind.
std::unique_ptr<CCityTileData> OverlayTile(uint8_t kind)
{
    auto tile = std::make_unique<CCityTileData>();
    auto section = std::make_unique<CSectionData>();
    auto cell = std::make_unique<CCityTileCellData>();
    // One cell is 80 by 80 nodes, so this grid covers the whole cell.
    cell->m_kItems = KindGrid(80, 80, kind);
    section->m_kCells.push_back(std::move(cell));
    tile->m_kSections.push_back(std::move(section));
    return tile;
}

TEST(CityNavGraph, OverlaysWriteTheirKindsAndLeaveKindZeroWhenRemoved)
{
    CCityNavGraph graph;
    graph.Build(CityGridRectFor(2, 2), 2, 2);
    const cgrid<uint8_t> base = KindGrid(80, 80, kKindSidewalk);
    // The constructor writes the base kinds at once, over x and y from -80 to -1. Node (0, -80)
    // already belongs to the next cell.
    CCellNavPatch patch(graph, -80, -80, &base);
    EXPECT_EQ(KindAt(graph, -80, -80), kKindSidewalk);
    EXPECT_EQ(KindAt(graph, -1, -1), kKindSidewalk);
    EXPECT_EQ(KindAt(graph, 0, -80), 0);
    EXPECT_FALSE(patch.RemoveOverlay()) << "no overlay yet";

    const auto overlay = OverlayTile(kKindGrass);
    EXPECT_TRUE(patch.ApplyOverlay(*overlay));
    EXPECT_EQ(KindAt(graph, -40, -40), kKindGrass);
    EXPECT_TRUE(patch.RemoveOverlay());
    EXPECT_EQ(KindAt(graph, -40, -40), 0) << "not the base kinds";
    EXPECT_EQ(KindAt(graph, -1, -1), 0);
    // Removing an overlay does not use up the patch, so the same tile can be applied again.
    EXPECT_TRUE(patch.ApplyOverlay(*overlay));
    EXPECT_EQ(KindAt(graph, -1, -1), kKindGrass);

    CCityTileData empty;
    // A tile without sections has no cell to take kinds from, so nothing is applied.
    EXPECT_FALSE(patch.ApplyOverlay(empty));
}

TEST(CityNavGraph, TheDisplayFollowsTheSwitchOnTheNextFrame)
{
    ScopedNavSwitch flag(false);
    CCityNavGraph graph;
    graph.Build(CityGridRectFor(2, 2), 2, 2);
    const cgrid<uint8_t> base = KindGrid(80, 80, kKindRoad);
    CCellNavPatch patch(graph, 0, -80, &base);
    EXPECT_EQ(graph.GetPixelData(), nullptr);
    EXPECT_EQ(patch.GetQuad(), nullptr);
    // Asking for the quad directly has no effect while the display is off.
    patch.BuildQuad();
    EXPECT_EQ(patch.GetQuad(), nullptr);

    flag.Set(true);
    EXPECT_EQ(patch.GetQuad(), nullptr) << "not before the frame";
    // The graph compares the switch with its state here and builds the texture. It also reaches
    // the patches made on it, since the quad appears without a call on the patch.
    graph.UpdateDisplay();
    ASSERT_NE(graph.GetPixelData(), nullptr);
    ASSERT_NE(patch.GetQuad(), nullptr);
    EXPECT_TRUE(graph.IsShown());

    // Texels: the road kind's colour over the patch, black elsewhere, all
    // at alpha 100; the texture is 256 x 256 for 160 x 160 nodes.
    const NiPixelData& pixels = *graph.GetPixelData();
    ASSERT_EQ(pixels.GetWidth(), 256u);
    const KindColour road = KindDebugColour(kKindRoad);
    // The byte offset is (row * texture width + column) * 4. Column 90, row 5 is the node at x 10,
    // y -75, inside the patch.
    const uint8_t* roadTexel = pixels.GetPixels() + (5u * 256u + 90u) * 4u;
    EXPECT_EQ(roadTexel[0], road.r);
    EXPECT_EQ(roadTexel[1], road.g);
    EXPECT_EQ(roadTexel[2], road.b);
    EXPECT_EQ(roadTexel[3], kNavTexelAlpha);
    const KindColour none = KindDebugColour(0);
    // Column 10, row 100 is the node at x -70, y 20: in the graph but outside the patch, so it has
    // the colour of kind 0.
    const uint8_t* emptyTexel = pixels.GetPixels() + (100u * 256u + 10u) * 4u;
    EXPECT_EQ(emptyTexel[1], none.g);
    EXPECT_EQ(emptyTexel[3], kNavTexelAlpha);
    // Column 200 is past the 160 nodes of a row, in the padding of the texture, which keeps alpha
    // 0.
    EXPECT_EQ(pixels.GetPixels()[(10u * 256u + 200u) * 4u + 3], 0) << "outside the nodes";

    // The quad covers the cell square with its share of the texture.
    const NiGeometryData* quad = patch.GetQuad()->GetModelData();
    ASSERT_EQ(quad->GetVertexCount(), 4);
    EXPECT_EQ(quad->GetVertices()[0].x, 0.0f);
    EXPECT_EQ(quad->GetVertices()[0].y, -80.0f);
    EXPECT_EQ(quad->GetVertices()[2].x, 80.0f);
    EXPECT_EQ(quad->GetVertices()[2].y, 0.0f);
    // The shares are taken of the texture's 256 texels, not of the 160 nodes. The left edge x 0 is
    // column 80, and the opposite corner (80, 0) is column 160, row 80.
    EXPECT_EQ(quad->GetTextures()[0].u, 80.0f / 256.0f);
    EXPECT_EQ(quad->GetTextures()[0].v, 0.0f);
    EXPECT_EQ(quad->GetTextures()[2].u, 160.0f / 256.0f);
    EXPECT_EQ(quad->GetTextures()[2].v, 80.0f / 256.0f);

    flag.Set(false);
    // The texture, property and quad go at this call, so the raw pointers taken above must not be
    // used after it.
    graph.UpdateDisplay();
    EXPECT_EQ(graph.GetPixelData(), nullptr);
    EXPECT_EQ(graph.GetDisplayProperty(), nullptr);
    EXPECT_EQ(patch.GetQuad(), nullptr);
}

TEST(CityNavGraph, SetKindPaintsItsTexelAndNothingOutsideTheNodes)
{
    ScopedNavSwitch on(true);
    CCityNavGraph graph;
    graph.Build(CityGridRectFor(1, 1), 1, 1);
    NiPixelData* pixels = graph.GetPixelData();
    ASSERT_NE(pixels, nullptr);
    const uint32_t revision = pixels->GetRevisionID();
    // The node count is the first index past the end. Neither this index nor -1 may touch the
    // texture, so the revision stays as it was.
    graph.SetKind(graph.GetNodeCount(), kKindRoad);
    graph.SetKind(-1, kKindRoad);
    EXPECT_EQ(pixels->GetRevisionID(), revision);
    graph.SetKind(81, kKindWater);  // column 1, row 1
    EXPECT_EQ(pixels->GetRevisionID(), revision + 1);
    EXPECT_EQ(graph.GetNode(81).GetKind(), kKindWater);
    // Rows are 80 nodes long but 128 texels wide, so node 81 is painted at texel 129, not 81. Byte
    // 2 of a texel is blue.
    EXPECT_EQ(pixels->GetPixels()[(1u * 128u + 1u) * 4u + 2], KindDebugColour(kKindWater).b);
}

}  // namespace
