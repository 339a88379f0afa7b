// The road graph: the lane linking rule, kind changes and queries, removal
// of a tile's nodes, the debug display and the road node's saved form.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../model/ByteImage.h"
#include "CCityTileData.h"
#include "CRoadGraph.h"
#include "CityTestSupport.h"
#include "CityTileRoadNodes.h"
#include "FakeCityScene.h"
#include "NiLines.h"
#include "NiNode.h"
#include "NiRenderProperties.h"
#include "NiTriShape.h"
#include "platform/crt/CrtRand.h"

namespace {

using city_test::FakeCityScene;

// A 4 x 4 tile city (-160..160 on both axes) and nodes the test owns.
struct RoadFixture {
    // The graph takes the scene's address, so scene is declared before it below and is already
    // built when this initializer runs.
    explicit RoadFixture(int32_t rows = 4, int32_t cols = 4) : graph(&scene, CityGridRectFor(rows, cols), rows, cols) {}
    // The graph holds plain pointers to nodes that the fixture owns. Members are destroyed in
    // reverse order, so nodes would be freed before the graph; taking them out here keeps the
    // graph from ever holding freed nodes.
    ~RoadFixture()
    {
        for (auto& node : nodes)
            graph.RemoveNode(node.get());
    }
    // Ids count up from 1 in the order of adding. The kind is set before the node enters the
    // graph. Adding makes no links, which a test does with LinkAround or Link. The returned
    // pointer stays valid as the vector grows, since only the owning pointers move.
    CRoadNode* Add(float x, float y, int32_t type, int32_t kind = 0)
    {
        nodes.push_back(std::make_unique<CRoadNode>(x, y, type, static_cast<int32_t>(nodes.size()) + 1));
        nodes.back()->m_activeFlag = kind;
        graph.AddNode(nodes.back().get());
        return nodes.back().get();
    }
    // The arguments come as two corners, x and y together, while ConstructFromRect takes both x
    // values first and then both y values, hence the changed order.
    void LinkAround(float x0, float y0, float x1, float y1)
    {
        CExtents e;
        e.ConstructFromRect(x0, x1, y0, y1);
        graph.LinkNodesInRect(e);
    }
    FakeCityScene scene;
    CRoadGraph graph;
    std::vector<std::unique_ptr<CRoadNode>> nodes;
};

// Copies the links into a vector, so that gtest can compare and print them against an expected
// list.
std::vector<CRoadNode*> LinksOf(const CRoadNode* node)
{
    return std::vector<CRoadNode*>(node->GetLinks().begin(), node->GetLinks().end());
}

struct LinkCase {
    const char* what;
    // Type of the node at the origin whose links are checked. The others are placed relative to
    // it.
    int32_t endType;
    struct Other {
        float x, y;
        int32_t type;
    };
    std::vector<Other> others;
    std::vector<int> linked;  // indices into others, in set order
};

// The first group of rows fixes the rule for a type 4 end, which looks towards +x for type 0
// starts: the distance must be below 40, so 39.99 links and 40 does not, and of starts at 10 and
// 30 only the nearer is taken. A type 5 end looks towards -y and may link three nodes, the nearest
// of each of types 2, 1 and 0, while the start at +10 lies behind it.
TEST(RoadGraph, LaneEndsLinkTheNearestStartAheadOfEachType)
{
    const std::vector<LinkCase> cases = {
        {"start ahead at +x under 40", 4, {{20, 0, 0}}, {0}},
        {"start behind at -x", 4, {{-20, 0, 0}}, {}},
        {"the nearer of two starts", 4, {{10, 0, 0}, {30, 0, 0}}, {0}},
        {"exactly 40 away", 4, {{40, 0, 0}}, {}},
        {"just under 40", 4, {{39.99f, 0, 0}}, {0}},
        {"a start is not an end", 0, {{20, 0, 0}}, {}},
        {"end to -y takes types 2, 1, 0 below", 5, {{0, -10, 2}, {0, -20, 1}, {0, -30, 0}, {0, 10, 1}}, {0, 1, 2}},
        {"end to +x ignores type 2 and ends", 4, {{10, 0, 2}, {10, 0, 4}}, {}},
        {"out lane joins the nearest in lane", 9, {{5, 5, 8}}, {}},
        {"in lane joins nothing", 8, {{5, 5, 9}}, {}},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.what);
        RoadFixture f;
        // The node under test goes in first, at the origin, so the offsets in the table are also
        // distances from it.
        CRoadNode* end = f.Add(0, 0, c.endType);
        std::vector<CRoadNode*> others;
        for (const auto& o : c.others)
            others.push_back(f.Add(o.x, o.y, o.type));
        // Linking runs once, after the nodes of the case are in place, over a square that reaches
        // 40 to each side and so takes in the whole table.
        f.LinkAround(-40, -40, 40, 40);
        std::vector<CRoadNode*> expected;
        for (int i : c.linked)
            expected.push_back(others[static_cast<size_t>(i)]);
        EXPECT_EQ(LinksOf(end), expected);
    }
}

// The calls run in sequence on the same nodes, each starting from the kinds the one before left.
TEST(RoadGraph, SetKindInRectChangesOnlyKindsZeroToTwoOfMaskedNodesInside)
{
    RoadFixture f;
    CRoadNode* inside = f.Add(10, 10, 0, 0);
    CRoadNode* insideKind1 = f.Add(-10, -10, 0, 1);
    CRoadNode* outside = f.Add(30, 10, 0, 0);
    // Kind 3 lies outside the range that can be set, so the call changes nothing even though the
    // mask admits any kind.
    f.graph.SetKindInRect(-20, -20, 20, 20, 3, kRoadAnyKind);
    EXPECT_EQ(inside->m_activeFlag, 0);
    // The mask has only the bit for kind 0. The node of kind 1 is inside the rectangle too but
    // keeps its kind, and the one at x = 30 is outside.
    f.graph.SetKindInRect(-20, -20, 20, 20, 2, RoadKindBit(0));
    EXPECT_EQ(inside->m_activeFlag, 2);
    EXPECT_EQ(insideKind1->m_activeFlag, 1);
    EXPECT_EQ(outside->m_activeFlag, 0);
    f.graph.SetKindInRect(-20, -20, 20, 20, 0, kRoadAnyKind);
    EXPECT_EQ(inside->m_activeFlag, 0);
    EXPECT_EQ(insideKind1->m_activeFlag, 0);
}

// The mask has 32 bits, so kinds wrap around: 33 lands on bit 1, which is 2, and -1 on bit 31, the
// highest.
TEST(RoadGraph, KindBitsTakeTheKindModulo32)
{
    EXPECT_EQ(RoadKindBit(0), 1u);
    EXPECT_EQ(RoadKindBit(3), 8u);
    EXPECT_EQ(RoadKindBit(33), 2u);
    EXPECT_EQ(RoadKindBit(-1), 0x80000000u);
}

// The nodes at distance 1 are the nearest but have kinds 1 and 3. Mask 0x5 admits kinds 0 and 2,
// so the answer is the node at 3; with 0x1 only kind 0 is left, and it is the one at 5.
TEST(RoadGraph, FindNearestOfKindFiltersByMaskAndRadius)
{
    RoadFixture f;
    CRoadNode* from = f.Add(0, 0, 0, 0);
    f.Add(1, 0, 0, 1);
    f.Add(0, 1, 0, 3);
    CRoadNode* kind2 = f.Add(3, 0, 0, 2);
    CRoadNode* kind0 = f.Add(5, 0, 0, 0);
    EXPECT_EQ(f.graph.FindNearestOfKind(from, 20, 0x5), kind2);
    EXPECT_EQ(f.graph.FindNearestOfKind(from, 20, 0x1), kind0);
    // The starting node lies within this radius at distance 0, yet the answer is null, so a node
    // is never its own nearest.
    EXPECT_EQ(f.graph.FindNearestOfKind(from, 0.5f, kRoadAnyKind), nullptr);
    EXPECT_EQ(f.graph.FindNearestOfKind(from, 3.0f, 0x4), nullptr) << "exactly the radius is outside";
    EXPECT_EQ(f.graph.FindNearestOfKind(nullptr, 20, kRoadAnyKind), nullptr);
}

// All three candidates are 2 units away. To know which the grid reports first, the test runs a
// query of its own with the same centre and radius; a later node at an equal distance must not
// replace the first.
TEST(RoadGraph, FindNearestOfKindKeepsTheFirstReportedOfATie)
{
    RoadFixture f;
    CRoadNode* from = f.Add(0, 0, 0);
    f.Add(2, 0, 0);
    f.Add(-2, 0, 0);
    f.Add(0, 2, 0);
    std::vector<CRoadNode*> order;
    // The lambda captures nothing and receives the result list through the query's state pointer.
    // The distance is left unnamed because only the order matters.
    auto collect = [](void* data, float, void* state) {
        static_cast<std::vector<CRoadNode*>*>(state)->push_back(static_cast<CRoadNode*>(data));
    };
    SpatialGridQuerySphere(f.graph.GetSpatialGrid(), 0, 0, 0, 20, collect, &order);
    // The query also reports the node at its centre, which the search skips, so it is taken out
    // before comparing.
    std::erase(order, from);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(f.graph.FindNearestOfKind(from, 20, kRoadAnyKind), order.front());
}

// Tiles are 80 units wide and the city is centred on the origin: six columns give 480 units, from
// -240, and four rows give 320, from -160. Unequal counts would reveal rows and columns being
// swapped.
TEST(RoadGraph, SpatialGridStartsAtTheGridsMinimumCorner)
{
    // 4 rows, 6 columns: x -240..240, y -160..160.
    RoadFixture f(4, 6);
    const SpatialGrid* grid = f.graph.GetSpatialGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->originX, -240.0f);
    EXPECT_EQ(grid->originY, -160.0f);
    EXPECT_EQ(grid->divX, 6);
    EXPECT_EQ(grid->divY, 4);
    CRoadNode* corner = f.Add(-239, -159, 0);
    CRoadNode* from = f.Add(-235, -155, 0);
    // One unit inside the minimum corner on both axes must fall into the very first bucket, which
    // fixes both the origin and the direction of the numbering.
    EXPECT_EQ(corner->m_kEntry.bucket, &grid->buckets[0]);
    EXPECT_EQ(f.graph.FindNearestOfKind(from, 20, kRoadAnyKind), corner);
    // Resized, the nodes move into the new grid.
    f.graph.RebuildSpatialGrid(CityGridRectFor(2, 2), 2, 2);
    // Two by two tiles reach only from -80 to 80, so the node at -239 goes to the bucket for
    // outside positions. It remains in the graph, and the next rebuild finds it a place again. The
    // grid is fetched anew, as the rebuild may have replaced the one held in grid.
    EXPECT_EQ(corner->m_kEntry.bucket, &f.graph.GetSpatialGrid()->outside) << "outside a smaller city";
    f.graph.RebuildSpatialGrid(CityGridRectFor(4, 6), 4, 6);
    EXPECT_EQ(f.graph.FindNearestOfKind(from, 20, kRoadAnyKind), corner);
}

// The node is declared outside the inner block, so the graph and its scene end first while the
// node is still entered.
TEST(RoadGraph, NodesOutliveTheirGraphSafely)
{
    CRoadNode node(10, 10, 0, 1);
    {
        FakeCityScene scene;
        CRoadGraph old(&scene, CityGridRectFor(2, 2), 2, 2);
        old.AddNode(&node);
    }
    // The destroyed graph must have cleared the node's entry. Otherwise it would point into freed
    // buckets when the second graph adds or removes the node.
    EXPECT_EQ(node.m_kEntry.bucket, nullptr);
    FakeCityScene scene;
    CRoadGraph graph(&scene, CityGridRectFor(2, 2), 2, 2);
    graph.AddNode(&node);
    EXPECT_TRUE(graph.RemoveNode(&node));
}

// A walker can always step to the result: with nothing suitable to choose, the node answers with
// itself. Only links of kinds 0 and 2 are candidates, so the one of kind 1 changes nothing.
TEST(RoadGraph, PickRandomLinkedNeverAnswersNull)
{
    RoadFixture f;
    CRoadNode* node = f.Add(0, 0, 4);
    EXPECT_EQ(node->PickRandomLinked(nullptr), node) << "no links";
    CRoadNode* kind1 = f.Add(10, 0, 0, 1);
    f.graph.Link(node, kind1);
    EXPECT_EQ(node->PickRandomLinked(nullptr), node) << "no link of kind 0 or 2";

    CRoadNode* a = f.Add(20, 0, 0, 0);
    CRoadNode* b = f.Add(30, 0, 0, 2);
    f.graph.Link(node, a);
    f.graph.Link(node, b);
    EXPECT_EQ(node->CountLinkedInRect(nullptr), 2);
    // The fields are the x range followed by the y range. No link lies in this rectangle, so the
    // count is 0 and the choice falls back to a link outside it, not to the node itself.
    const CRoadRect none{100, 200, 100, 200};
    EXPECT_EQ(node->CountLinkedInRect(&none), 0);
    EXPECT_EQ(node->PickRandomLinked(&none), b) << "the last of kind 0 or 2 met";

    // Each of the three picks uses up one draw. With two candidates 0 gives a and 1 gives b; with
    // only b inside the rectangle a draw of 3 still lands on it.
    crt::ScriptedRand draws({0, 1, 3});
    EXPECT_EQ(node->PickRandomLinked(nullptr), a);
    EXPECT_EQ(node->PickRandomLinked(nullptr), b);
    const CRoadRect onlyB{25, 35, -1, 1};
    EXPECT_EQ(node->PickRandomLinked(&onlyB), b);
    EXPECT_EQ(draws.Used(), 3u);
}

// A tile with a lane start near its left edge and a lane end near its right.
std::unique_ptr<CCityTileData> TwoLaneTile()
{
    // Positions are relative to the tile, which is 80 units wide, so the two nodes sit 5 units
    // from its left and right edges.
    auto tile = std::make_unique<CCityTileData>();
    auto start = std::make_unique<CCityTileRoadNode>();
    start->m_kPos = {5, 40};
    start->m_nType = 0;
    // Indices into the tile's own node list, which has two entries: 1 is the lane end below, while
    // 7 and -1 name no node and must be passed over.
    start->m_kLinks = {1, 7, -1};
    auto end = std::make_unique<CCityTileRoadNode>();
    end->m_kPos = {75, 40};
    end->m_nType = 4;
    tile->m_kRoadNodes.push_back(std::move(start));
    tile->m_kRoadNodes.push_back(std::move(end));
    return tile;
}

CExtents TileExtents(float x0, float y0)
{
    // Covers one whole tile of 80 by 80 units from its minimum corner.
    CExtents e;
    e.ConstructFromRect(x0, x0 + 80, y0, y0 + 80);
    return e;
}

// The left tile is created first, when its lane end has no start to link to. The link can only
// come when the right tile arrives, so creating a tile must also link the nodes next to it.
TEST(RoadGraph, TileNodesLinkToNeighboursAndLeaveNoLinksBehind)
{
    FakeCityScene scene;
    CRoadGraph graph(&scene, CityGridRectFor(2, 2), 2, 2);
    // Showing the links from the start gives nodes and links objects in the scene, so the counts
    // of held objects below reveal whatever is left behind.
    graph.SetShowLinks(true);
    const auto tile = TwoLaneTile();
    CCityTileRoadNodes left;
    CCityTileRoadNodes right;
    left.Create(graph, *tile, 1, -80, -80, TileExtents(-80, -80));
    right.Create(graph, *tile, 2, 0, -80, TileExtents(0, -80));
    ASSERT_EQ(left.GetNodes().size(), 2u);
    CRoadNode* leftStart = left.GetNodes()[0].get();
    CRoadNode* leftEnd = left.GetNodes()[1].get();
    CRoadNode* rightStart = right.GetNodes()[0].get();
    // Ids come from the tile's number times 256, so the first nodes of tiles 1 and 2 get 256 and
    // 512.
    EXPECT_EQ(leftStart->GetId(), 256);
    EXPECT_EQ(rightStart->GetId(), 512);
    // The tile starts at -80 and the node lies 75 into it, which gives -5. The right tile's start
    // is at 0 + 5, hence the 10 units between them.
    EXPECT_EQ(leftEnd->GetPosition().x, -5.0f);
    EXPECT_EQ(LinksOf(leftStart), std::vector<CRoadNode*>{leftEnd}) << "the tile's own list, bad indices skipped";
    EXPECT_EQ(LinksOf(leftEnd), std::vector<CRoadNode*>{rightStart}) << "10 units across the tile border";
    EXPECT_NE(graph.GetLineHandle(leftEnd, rightStart), kNoCityObject);

    const size_t held = scene.Held();
    // Removing the right tile must also drop the link that the left end holds to it. Left in
    // place, it would point to a destroyed node.
    right.Destroy(graph);
    EXPECT_TRUE(leftEnd->GetLinks().empty());
    EXPECT_EQ(graph.GetNodes().size(), 2u);
    // Two markers, one line of the right tile's own and the left end's line.
    EXPECT_EQ(scene.Held(), held - 4);
    CRoadNode stranger(0, 0, 0, 99);
    EXPECT_FALSE(graph.RemoveNode(&stranger)) << "never added";
    left.Destroy(graph);
    // After both tiles are gone not one marker or line may remain in the scene.
    EXPECT_EQ(scene.Held(), 0u);
}

TEST(RoadGraph, DisplayFollowsTheSwitch)
{
    RoadFixture f;
    CRoadNode* a = f.Add(0, 0, 4);
    CRoadNode* b = f.Add(10, 0, 0);
    // Linking while the display is off creates nothing in the scene, so switching it on has to
    // build markers and lines for what the graph already holds.
    f.graph.Link(a, b);
    EXPECT_EQ(f.scene.Held(), 0u) << "display off";
    f.graph.SetShowLinks(true);
    EXPECT_EQ(f.scene.Held(), 3u) << "two markers and a line";
    EXPECT_EQ(f.scene.lastPickType, 0);
    // Switching on again must not build a second set, so the number of attached objects stays at
    // 3.
    f.graph.SetShowLinks(true);
    EXPECT_EQ(f.scene.attaches, 3);
    f.graph.SetShowLinks(false);
    EXPECT_EQ(f.scene.Held(), 0u);
    // Hiding also forgets the handle, so it can't refer to an object the scene no longer has.
    EXPECT_EQ(f.graph.GetMarkerHandle(a), kNoCityObject);
}

// The node stands at a height of 5, but the box must still run from 0 to 1 in z: only x and y
// follow the node, with half a unit to each side of it.
TEST(RoadGraph, MarkerSpansAUnitBoxOnTheGroundInTheKindColour)
{
    CRoadNode node(10, 20, 0, 1);
    node.m_pos.z = 5;
    node.m_activeFlag = 1;
    NiPointer<NiNode> marker = CRoadGraph::CreateNodeMarker(node);
    ASSERT_EQ(marker->GetChildCount(), 2u);
    // The order of the children matters: the filled box is at 0 and the wireframe at 1.
    auto* solid = static_cast<NiTriShape*>(marker->GetAt(0));
    auto* wire = static_cast<NiTriShape*>(marker->GetAt(1));
    const NiGeometryData* data = solid->GetModelData();
    ASSERT_EQ(data->GetVertexCount(), 8);
    // The bounds start far outside the box, so the first vertex replaces them and the rest narrow
    // down the true minimum and maximum.
    float lo[3] = {1e9f, 1e9f, 1e9f};
    float hi[3] = {-1e9f, -1e9f, -1e9f};
    for (uint16_t i = 0; i < 8; ++i) {
        const NiPoint3& p = data->GetVertices()[i];
        const float v[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], v[k]);
            hi[k] = std::max(hi[k], v[k]);
        }
        EXPECT_EQ(data->GetColors()[i].r, 1.0f);
        EXPECT_EQ(data->GetColors()[i].b, 0.0f);
        EXPECT_EQ(data->GetColors()[i].a, 0.3f);
    }
    EXPECT_EQ(lo[0], 9.5f);
    EXPECT_EQ(hi[0], 10.5f);
    EXPECT_EQ(lo[1], 19.5f);
    EXPECT_EQ(hi[1], 20.5f);
    EXPECT_EQ(lo[2], 0.0f);
    EXPECT_EQ(hi[2], 1.0f);
    ASSERT_NE(data->GetNormals(), nullptr);

    // Only the filled box carries an alpha property, which its colours' alpha of 0.3 needs in
    // order to blend. The wireframe must have none.
    bool solidAlpha = false;
    for (auto* n = solid->GetPropertyList().GetHead(); n; n = n->m_pkNext)
        if (auto* alpha = dynamic_cast<NiAlphaProperty*>(n->m_element))
            solidAlpha = alpha->GetFlags() == 0xED;
    EXPECT_TRUE(solidAlpha);
    bool wireOn = false;
    for (auto* n = wire->GetPropertyList().GetHead(); n; n = n->m_pkNext) {
        EXPECT_EQ(dynamic_cast<NiAlphaProperty*>(n->m_element), nullptr);
        if (auto* w = dynamic_cast<NiWireframeProperty*>(n->m_element))
            wireOn = w->GetWireframe();
    }
    EXPECT_TRUE(wireOn);
}

// Kinds 0 to 3 are green, yellow, red and blue. Values on either side of that range, 4 and -1,
// give magenta and don't read past the table. The alpha is the same for all.
TEST(RoadGraph, KindColoursWithAFallbackOutsideTheTable)
{
    struct Row {
        int32_t kind;
        float r, g, b;
    };
    for (const Row& row : {Row{0, 0, 1, 0}, Row{1, 1, 1, 0}, Row{2, 1, 0, 0}, Row{3, 0, 0, 1}, Row{4, 1, 0, 1},
                           Row{-1, 1, 0, 1}}) {
        const NiColorA c = CRoadGraph::KindColour(row.kind);
        EXPECT_EQ(c.r, row.r) << row.kind;
        EXPECT_EQ(c.g, row.g) << row.kind;
        EXPECT_EQ(c.b, row.b) << row.kind;
        EXPECT_EQ(c.a, 0.3f) << row.kind;
    }
}

TEST(RoadGraph, RecolourTouchesMarkersOnlyWhileShown)
{
    RoadFixture f;
    CRoadNode* node = f.Add(0, 0, 0, 0);
    // No marker exists yet at this point, so the call has nothing to paint and must simply return.
    f.graph.RecolourNodeMarker(node);
    f.graph.SetShowLinks(true);
    // Held here: hiding the display lets go of the marker.
    NiPointer<NiNode> marker = f.scene.GetObjectNode(f.graph.GetMarkerHandle(node));
    ASSERT_NE(marker, nullptr);
    NiGeometryData* data = static_cast<NiTriShape*>(marker->GetAt(0))->GetModelData();
    // Clears the marks left from building the marker, so a colour flag seen afterwards comes from
    // the repaint.
    data->ClearRevisionID();
    // Changing the kind through the graph repaints the marker by itself: from green to red, so the
    // last vertex ends with red 1 and green 0.
    f.graph.SetKindInRect(-5, -5, 5, 5, 2, kRoadAnyKind);
    EXPECT_EQ(data->GetColors()[7].r, 1.0f);
    EXPECT_EQ(data->GetColors()[7].g, 0.0f);
    EXPECT_TRUE(data->GetDirtyFlags() & NiGeometryData::COLOR_MASK);

    f.graph.SetShowLinks(false);
    data->ClearRevisionID();
    // The kind is written straight into the node, which repaints nothing. Painted, kind 0 would
    // make green 1 again, so the 0 expected below shows that the hidden marker was left alone.
    node->m_activeFlag = 0;
    f.graph.RecolourNodeMarker(node);
    EXPECT_EQ(data->GetColors()[7].g, 0.0f) << "display off: nothing painted";
    EXPECT_FALSE(data->GetDirtyFlags() & NiGeometryData::COLOR_MASK);
}

// The points take x and y from the two nodes but a fixed height of 0.5, half that of the markers.
// The colour runs from the first node to the second and so shows the direction of the link.
TEST(RoadGraph, LinkLineRunsAtHalfHeightFromWhiteToBlue)
{
    CRoadNode from(1, 2, 4, 1);
    CRoadNode to(3, 4, 0, 2);
    NiPointer<NiNode> node = CRoadGraph::CreateLinkLine(from, to);
    auto* lines = static_cast<NiLines*>(node->GetAt(0));
    const NiLinesData* data = lines->GetLinesData();
    ASSERT_EQ(data->GetVertexCount(), 2);
    EXPECT_EQ(data->GetVertices()[0].x, 1.0f);
    EXPECT_EQ(data->GetVertices()[1].y, 4.0f);
    EXPECT_EQ(data->GetVertices()[1].z, 0.5f);
    EXPECT_EQ(data->GetColors()[0].g, 1.0f);
    EXPECT_EQ(data->GetColors()[1].g, 0.0f);
    // A flag of 1 joins a vertex to the one after it. The last vertex has none to join, so its
    // flag is 0.
    EXPECT_EQ(data->GetFlags()[0], 1);
    EXPECT_EQ(data->GetFlags()[1], 0);
}

// The six coordinates are all different, so a swapped axis or corner would show. Vertex 6 must be
// the lr corner exactly.
TEST(RoadGraph, ExtentsBoxHasTheSharedLayout)
{
    CExtents e;
    e.tl = {1, 2, 3};
    e.lr = {4, 5, 6};
    NiPointer<NiTriShape> box = CreateExtentsBox(e);
    auto* data = static_cast<NiTriShapeData*>(box->GetModelData());
    ASSERT_EQ(data->GetVertexCount(), 8);
    EXPECT_EQ(data->GetColors(), nullptr);
    ASSERT_EQ(data->GetTriangleCount(), 12);
    const NiPoint3& v6 = data->GetVertices()[6];
    EXPECT_EQ(v6.x, 4.0f);
    EXPECT_EQ(v6.y, 5.0f);
    EXPECT_EQ(v6.z, 6.0f);
    // The first two triangles share the corners 1 and 3 and together make one face from vertices 0
    // to 3. With 12 triangles there are 36 indices, so 35 is the last one.
    const uint16_t firstTwo[6] = {3, 2, 1, 3, 1, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(data->GetTriList()[i], firstTwo[i]);
    EXPECT_EQ(data->GetTriList()[35], 3);
}

// A road node's record: id, class name, then its members.
bytes::Image& RoadNodeRecord(bytes::Image& image, int32_t id, int32_t type, float x, float y, int32_t kind,
                             int32_t links)
{
    // The link count is written as given and isn't checked against what follows, so the damaged
    // cases can claim links they don't have. Returning the image lets the caller append the links.
    return image.NewRecord(id, "CRoadNode").Version(1).I32(type).F32(x).F32(y).I32(kind).I32(links);
}

// Record 1 announces two links. The first names record 7, which comes later in the data, and the
// second is record 2, stored in place; record 7 follows after them.
TEST(RoadNodeFile, LinksReadBackIncludingForwardReferences)
{
    bytes::Image image;
    RoadNodeRecord(image, 1, 4, 1.5f, 2.5f, 2, 2);
    image.U8(5).I32(7);  // forward reference to record 7
    RoadNodeRecord(image, 2, 0, 0, 0, 0, 0);
    RoadNodeRecord(image, 7, 1, 3, 4, 1, 0);
    const std::vector<uint8_t> data = image.Get();
    CityBytesStream stream(data.data(), data.size());
    ZQArchive ar(ZQAR_LOADING, &stream, ZQAR_BINARY);
    CRoadNode* read = nullptr;
    SerializePointer(ar, &read, "object");
    ASSERT_TRUE(ar.IsOk()) << ar.GetError();
    // No bytes may be left over, which shows that the record named in advance was read as well.
    EXPECT_EQ(ar.BytesLeft(), 0);
    // The loaded objects are handed over to the test, which has to free them. The object read
    // points to is among them, so it lives as long as this list.
    std::vector<std::unique_ptr<ZQSerializeBase>> made;
    for (const auto& [id, obj] : ar.TakeLoadMap())
        made.emplace_back(obj);
    ar.Finish();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_nodeType, 4);
    EXPECT_EQ(read->m_pos.x, 1.5f);
    EXPECT_EQ(read->m_activeFlag, 2);
    ASSERT_EQ(read->GetLinks().size(), 2u);
    std::vector<int32_t> types;
    for (CRoadNode* link : read->GetLinks())
        types.push_back(link->m_nodeType);
    // The order within the set of links isn't that of the records, so the types are sorted: 0
    // comes from record 2 and 1 from record 7.
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (std::vector<int32_t>{0, 1}));

    // Saved again: the same members (the writer numbers records itself).
    CRoadNode* again = read;
    const std::vector<uint8_t> saved = bytes::Store([&](ZQArchive& w) { SerializePointer(w, &again, "object"); });
    // Makes sure the saved data is long enough for the range taken from it below, which ends
    // before byte 39.
    ASSERT_GT(saved.size(), 39u);
    // Bytes 5 to 38 are compared, 34 in all. The opening bytes are left out because the record's
    // number may differ between the two.
    EXPECT_EQ(std::vector<uint8_t>(saved.begin() + 5, saved.begin() + 39),
              std::vector<uint8_t>(data.begin() + 5, data.begin() + 39));
}

TEST(RoadNodeFile, DamagedRecordsFail)
{
    struct Case {
        const char* what;
        bytes::Image image;
    };
    std::vector<Case> cases;
    cases.push_back({"negative count", bytes::Image()});
    // The record is complete except for its link count of -1, which must be refused and not taken
    // as a huge unsigned number.
    RoadNodeRecord(cases.back().image, 1, 0, 0, 0, 0, -1);
    cases.push_back({"count past the bytes left", bytes::Image()});
    // Three links are announced but only five bytes follow, a single empty reference at most, so
    // the count can't be met.
    RoadNodeRecord(cases.back().image, 1, 0, 0, 0, 0, 3).U8(0).I32(0);
    cases.push_back({"a link of another class", bytes::Image()});
    // The link is a well-formed record, but its class isn't CRoadNode, so it must not end up in
    // the set of road nodes.
    RoadNodeRecord(cases.back().image, 1, 0, 0, 0, 0, 1).NewRecord(2, "CCityTileRoadNode");
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> data = c.image.Get();
        CityBytesStream stream(data.data(), data.size());
        ZQArchive ar(ZQAR_LOADING, &stream, ZQAR_BINARY);
        CRoadNode* read = nullptr;
        SerializePointer(ar, &read, "object");
        EXPECT_FALSE(ar.IsOk());
        // A failed load can still have created objects before it stopped. They belong to the test
        // once taken from the archive, so they are freed here too.
        for (const auto& [id, obj] : ar.TakeLoadMap())
            delete obj;
        ar.Finish();
    }
}

}  // namespace
