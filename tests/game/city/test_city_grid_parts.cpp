// A grid built the normal way with its real parts: navigation patches, road
// nodes and their links across tiles, doors, the two object trees (made at
// first use), and the debug displays as the switches turn them on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CCityTileCell.h"
#include "CCityTileInstance.h"
#include "CityDebugSwitches.h"
#include "CityGridFixture.h"
#include "CityGridGeometry.h"
#include "CityGridLiveParts.h"
#include "CityLayoutFile.h"
#include "EngineFiles.h"
#include "CDebugLine.h"
#include "FakeRenderer.h"
#include "NiCamera.h"
#include "NiNode.h"
#include "SceneRenderHelper.h"
#include "ZQStream.h"

using namespace city_test;

namespace {

// Runs the grid with the parts it builds for itself, so tiles, road links, patches, trees and
// debug displays are checked together. Tests size the grid, place tiles or attach nodes, and then
// look at the graphs, trees and patches that result. Debug displays are driven by global switches,
// which take effect at the next Update. SetSize has to come before tiles or nodes are added, and a
// new size drops the trees along with the handles they gave out.
class CityLivePartsTest : public CityGridTest {
protected:
    void SetUp() override
    {
        CityGridTest::SetUp();
        m_spCamera = new NiCamera;
        m_spCamera->SetRenderer(m_spRenderer);
        m_spCamera->UpdateAtTime(0.0f, false);
        CurrentSceneCamera = m_spCamera;
        SceneRenderer = m_spRenderer;
    }
    void TearDown() override
    {
        // The grid goes with its displays still on: the road markers leave
        // the dynamic tree while it exists.
        CityGridTest::TearDown();
        // The switches are global, so they are turned off here or the next test would begin with
        // displays on.
        g_bCityShowNavigation = false;
        g_bCityShowRoads = false;
        CurrentSceneCamera = nullptr;
        SceneRenderer = nullptr;
    }
    // A cast to a reference throws if the grid holds some other kind of parts, so a wrong setup
    // fails at once instead of passing on a null pointer.
    CCityGridLiveParts& Parts() { return dynamic_cast<CCityGridLiveParts&>(m_kGrid->GetParts()); }

    // "End" holds a lane end (type 4) near its right edge, "Start" a lane
    // start (type 0) near its left edge: side by side they are 20 apart.
    void DefineRoads()
    {
        Define(Named("End"));
        Define(Named("Start"));
        AddRoadNode("End", 70.0f, 4);
        AddRoadNode("Start", 10.0f, 0);
    }
    void AddRoadNode(const std::string& tile, float x, int32_t type)
    {
        CCityTileExt* ext = m_kLibrary.Find(tile);
        ASSERT_NE(ext, nullptr);
        // The node goes into each variant of the tile, so it is there whichever variant is placed.
        // Its position is the same in all of them and is not turned.
        for (int v = 0; v < kTileVariants; ++v) {
            auto node = std::make_unique<CCityTileRoadNode>();
            node->m_kPos.x = x;
            node->m_kPos.y = 40.0f;
            node->m_nType = type;
            ext->GetTile(v)->m_kRoadNodes.push_back(std::move(node));
        }
    }
    // Returns the first node of the type, or null. The tests using it have at most one node of
    // each type, so the first is the one meant.
    CRoadNode* NodeOfType(int32_t type)
    {
        for (CRoadNode* node : m_kGrid->GetRoadGraph()->GetNodes())
            if (node->m_nodeType == type)
                return node;
        return nullptr;
    }

    NiPointer<fakes::RecordingRenderer> m_spRenderer = new fakes::RecordingRenderer;
    NiPointer<NiCamera> m_spCamera;
};

}  // namespace

// SetSize alone makes no trees; asking for one here is what makes it. After Reset the grid must be
// usable again as soon as it has a new size.
TEST_F(CityLivePartsTest, ANewGridHasItsGraphsIndexAndTreesAfterEverySize)
{
    m_kGrid->SetSize(7, 5);
    EXPECT_NE(m_kGrid->GetNavGraph(), nullptr);
    EXPECT_NE(m_kGrid->GetRoadGraph(), nullptr);
    EXPECT_NE(m_kGrid->GetDoorIndex(), nullptr);
    EXPECT_NE(Parts().GetStaticTree(), nullptr);
    EXPECT_NE(Parts().GetDynamicTree(), nullptr);
    m_kGrid->Reset();
    m_kGrid->SetSize(2, 2);
    EXPECT_NE(m_kGrid->GetRoadGraph(), nullptr);
    EXPECT_NE(Parts().GetDynamicTree(), nullptr);
}

// Links are made as tiles are placed, from the lane end to the lane start 20 units away in the
// next tile. Removing a tile must also clear the links that neighbours hold to its nodes, or they
// would point at nodes no longer in the graph.
TEST_F(CityLivePartsTest, PlacedTilesLinkTheirRoadsAndRemovingOneDropsItsNeighboursLinks)
{
    DefineRoads();
    m_kGrid->SetSize(1, 2);
    const uint32_t end = m_kGrid->AddTileInstance("End", 0, 0, 0);
    const uint32_t start = m_kGrid->AddTileInstance("Start", 0, 0, 1);
    ASSERT_NE(end, 0u);
    ASSERT_NE(start, 0u);
    ASSERT_EQ(m_kGrid->GetRoadGraph()->GetNodes().size(), 2u);
    CRoadNode* endNode = NodeOfType(4);
    CRoadNode* startNode = NodeOfType(0);
    ASSERT_NE(endNode, nullptr);
    ASSERT_NE(startNode, nullptr);
    EXPECT_FLOAT_EQ(startNode->m_pos.x - endNode->m_pos.x, 20.0f);
    EXPECT_TRUE(endNode->GetLinks().contains(startNode, startNode->GetId()));

    ASSERT_TRUE(m_kGrid->FindInstance(start)->Remove());
    EXPECT_EQ(m_kGrid->GetRoadGraph()->GetNodes().size(), 1u);
    // The end node is looked up again, and the removed start node is not touched after this.
    EXPECT_TRUE(NodeOfType(4)->GetLinks().empty());
}

TEST_F(CityLivePartsTest, ShippedRoadsJoinTheirLanesThroughACrossing)
{
    // The data root is replaced only while this object lives, so it has to stay in scope while the
    // tiles are loaded and placed.
    ScopedEngineDataRoot root(std::filesystem::path(VLTR_SOURCE_DIR) / "data");
    ASSERT_TRUE(m_kLibrary.AddSearchFolder("CityTiles\\Default\\"));
    m_kGrid->SetSize(1, 3);
    const uint32_t west = m_kGrid->AddTileInstance("Road", 0, 0, 0);
    const uint32_t crossing = m_kGrid->AddTileInstance("Crossing", 1, 0, 1);
    const uint32_t east = m_kGrid->AddTileInstance("Road", 2, 0, 2);
    ASSERT_NE(west, 0u);
    ASSERT_NE(crossing, 0u);
    ASSERT_NE(east, 0u);
    ASSERT_EQ(m_kGrid->GetRoadGraph()->GetNodes().size(), 16u);
    // A tile's i-th lane node has the id tile * 256 + i.
    auto node = [&](uint32_t tile, int32_t index) -> CRoadNode* {
        for (CRoadNode* n : m_kGrid->GetRoadGraph()->GetNodes())
            if (n->GetId() == static_cast<int32_t>(tile * 256 + static_cast<uint32_t>(index)))
                return n;
        return nullptr;
    };
    // A missing node counts as not linked, so a failed lookup shows up as a failed expectation and
    // not as a crash.
    auto linked = [&](CRoadNode* from, CRoadNode* to) {
        return from && to && from->GetLinks().contains(to, to->GetId());
    };
    // Eastbound: the west road's exit, into the crossing, out to the east road.
    EXPECT_TRUE(linked(node(west, 1), node(crossing, 0)));
    EXPECT_TRUE(linked(node(crossing, 1), node(east, 0)));
    // Westbound back again.
    EXPECT_TRUE(linked(node(east, 3), node(crossing, 2)));
    EXPECT_TRUE(linked(node(crossing, 3), node(west, 2)));
    // The crossing turns a lane coming in onto the other road.
    EXPECT_TRUE(linked(node(crossing, 0), node(crossing, 5)));
    // Node 3 leads back west, so this link would be a U-turn. Both nodes took part in links
    // checked above, so false here means that there is no link, not that a node is missing.
    EXPECT_FALSE(linked(node(crossing, 0), node(crossing, 3)));
}

// A patch exists only while a tile stands on the cell, and an overlay on that tile marks the patch
// as applied until it is removed. The overlay shares the cell with the tile below and goes through
// RemoveOverlay, while the tile itself goes through Remove.
TEST_F(CityLivePartsTest, CellsMakeNavigationPatchesAndOverlaysWriteTheirKinds)
{
    DefineBasics();
    m_kGrid->SetSize(1, 2);
    const uint32_t slot = m_kGrid->AddTileInstance("Slot", 0, 0, 0);
    ASSERT_NE(slot, 0u);
    CCityTileCell* cell = m_kGrid->GetCell(0, 0);
    ASSERT_NE(Parts().GetPatch(*cell), nullptr);
    EXPECT_EQ(Parts().GetPatch(*m_kGrid->GetCell(0, 1)), nullptr);
    const uint32_t overlay = m_kGrid->AddTileInstance("O", 0, 0, 0);
    ASSERT_NE(overlay, 0u);
    EXPECT_TRUE(Parts().GetPatch(*cell)->IsApplied());
    ASSERT_TRUE(m_kGrid->FindInstance(overlay)->RemoveOverlay());
    EXPECT_FALSE(Parts().GetPatch(*cell)->IsApplied());
    ASSERT_TRUE(m_kGrid->FindInstance(slot)->Remove());
    EXPECT_EQ(Parts().GetPatch(*cell), nullptr);
}

// Of the flag values tried, only 0x10 by itself leads to the static tree. Adding 0x4 or 0x8 sends
// the node to the dynamic tree, and so does leaving 0x10 out.
TEST_F(CityLivePartsTest, RigidStillNodesGoToTheStaticTreeOthersToTheDynamicOne)
{
    m_kGrid->SetSize(2, 2);
    struct Case {
        uint16_t flags;
        bool isStatic;
    };
    for (const Case& c : {Case{0x10, true}, Case{0x14, false}, Case{0x18, false}, Case{0x00, false}}) {
        NiPointer<NiNode> node = new NiNode;
        node->SetFlags(c.flags);
        node->UpdateAtTime(0.0f, true);
        const uint32_t handle = m_kGrid->AttachObjectNode(node, CITY_PICK_NONE);
        ASSERT_NE(handle, 0u);
        CCityObjectTree* tree = c.isStatic ? Parts().GetStaticTree() : Parts().GetDynamicTree();
        EXPECT_NE(tree->GetEntry(handle), nullptr) << c.flags;
        // The grid takes a handle without being told the tree, so a handle has to lead to the
        // right one by itself.
        EXPECT_EQ(m_kGrid->GetObjectNode(handle), node.Get());
        EXPECT_EQ(m_kGrid->DetachObjectNode(handle).Get(), node.Get());
        EXPECT_EQ(m_kGrid->GetObjectNode(handle), nullptr);
    }
}

// The count must come back to exactly what it was, so turning the display off can't leave markers
// behind. While it is on, only growth is checked, as the number of markers is a matter of drawing.
TEST_F(CityLivePartsTest, RoadDisplayPutsMarkersInTheDynamicTreeAndTakesThemOut)
{
    DefineRoads();
    m_kGrid->SetSize(1, 2);
    ASSERT_NE(m_kGrid->AddTileInstance("End", 0, 0, 0), 0u);
    ASSERT_NE(m_kGrid->AddTileInstance("Start", 0, 0, 1), 0u);
    const size_t before = Parts().GetDynamicTree()->GetEntryCount();
    g_bCityShowRoads = true;
    m_kGrid->Update(0.1f);
    EXPECT_GT(Parts().GetDynamicTree()->GetEntryCount(), before);
    g_bCityShowRoads = false;
    m_kGrid->Update(0.1f);
    EXPECT_EQ(Parts().GetDynamicTree()->GetEntryCount(), before);
    // Left on for the end of the test: TearDown then destroys the grid while markers are still in
    // the tree.
    g_bCityShowRoads = true;
    m_kGrid->Update(0.1f);
}

// Render doesn't act on the switch itself. Update first makes the display property and the quads
// of the patches, and Render then draws them as a third batch.
TEST_F(CityLivePartsTest, CtrlPDrawsTheNavigationPassTheFrameAfterItTurnsOn)
{
    DefineBasics();
    m_kGrid->SetSize(1, 2);
    ASSERT_NE(m_kGrid->AddTileInstance("A", 0, 0, 0), 0u);
    m_kGrid->Update(0.1f);
    m_spRenderer->ClearCalls();
    m_kGrid->Render();
    EXPECT_EQ(m_spRenderer->CallsNamed("BeginBatch").size(), 2u);
    EXPECT_EQ(Parts().GetNavigationDisplayProperty(), nullptr);

    g_bCityShowNavigation = true;
    m_kGrid->Update(0.1f);
    ASSERT_NE(Parts().GetNavigationDisplayProperty(), nullptr);
    ASSERT_NE(Parts().GetPatch(*m_kGrid->GetCell(0, 0))->GetQuad(), nullptr);
    m_spRenderer->ClearCalls();
    m_kGrid->Render();
    EXPECT_EQ(m_spRenderer->CallsNamed("BeginBatch").size(), 3u);
}

TEST_F(CityLivePartsTest, PickAtFilesBothTreesHitsAndPickFirstAnswersTheFirst)
{
    m_kGrid->SetSize(2, 2);
    // Makes a box 4 units wide centred on the ray, its front face 2 units nearer than x: at x = 30
    // the ray meets it at 28. The flags decide which tree takes it. The update comes before
    // attaching so that the world bounds are up to date.
    auto boxAt = [](float x, uint16_t flags) {
        CExtents e;
        e.tl = {-2.0f, -2.0f, -2.0f};
        e.lr = {2.0f, 2.0f, 2.0f};
        NiPointer<NiNode> node = new NiNode;
        node->AddChildNode(CreateExtentsBox(e));
        node->SetTranslate(NiPoint3(x, 0.0f, 0.0f));
        node->SetFlags(flags);
        node->UpdateAtTime(0.0f, false);
        return node;
    };
    // Two boxes on one spot: one moving, one still.
    NiPointer<NiNode> movingBox = boxAt(30.0f, 0x00);
    NiPointer<NiNode> stillBox = boxAt(30.0f, 0x10);
    const uint32_t moving = m_kGrid->AttachObjectNode(movingBox, CITY_PICK_BOUNDS);
    const uint32_t still = m_kGrid->AttachObjectNode(stillBox, CITY_PICK_BOUNDS);

    // Both trees file their hits into one list by distance; at one
    // distance the static tree's hit, asked first, stays first.
    std::vector<CityPickHit> hits;
    ASSERT_EQ(m_kGrid->PickAt(400, 300, hits), 2u);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].handle, still);
    EXPECT_EQ(hits[1].handle, moving);
    // PickAt returns the number of hits it added, not the length of the list, so it gives 2 again
    // while the list grows to 4. Callers that want a fresh answer must clear the list themselves.
    EXPECT_EQ(m_kGrid->PickAt(400, 300, hits), 2u);  // added to what is there
    EXPECT_EQ(hits.size(), 4u);
    const std::optional<CityPickHit> first = m_kGrid->PickFirst(400, 300);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->handle, still);

    // Outside the viewport the camera makes no ray.
    EXPECT_EQ(m_kGrid->PickAt(5000, 300, hits), 0u);
    EXPECT_FALSE(m_kGrid->PickFirst(5000, 300).has_value());
    // With the still box gone the moving one answers, which shows that PickFirst looks in the
    // dynamic tree as well.
    m_kGrid->DetachObjectNode(still);
    EXPECT_EQ(m_kGrid->PickFirst(400, 300)->handle, moving);
}

namespace {

// A still (static-tree) box 4 units wide at the centre of the grid's cell.
NiPointer<NiNode> StillBoxInCell(const CCityTileGrid& grid, uint32_t row, uint32_t col)
{
    float x = 0.0f, y = 0.0f;
    // Row and column may lie beyond the grid, since the centre is plain arithmetic on the
    // rectangle. In a 9 x 2 grid, cell 40,40 comes out at x = -80 + 40 * 80 + 40 = 3160 and y =
    // -360 + 40 * 80 + 40 = 2880.
    CityCellCentre(grid.GetRect(), row, col, x, y);
    CExtents e;
    e.tl = {-2.0f, -2.0f, -2.0f};
    e.lr = {2.0f, 2.0f, 2.0f};
    NiPointer<NiNode> node = new NiNode;
    node->AddChildNode(CreateExtentsBox(e));
    node->SetTranslate(NiPoint3(x, y, 0.0f));
    // This flag value alone puts the node in the static tree, whose bounds the tests check.
    node->SetFlags(0x10);
    node->UpdateAtTime(0.0f, false);
    return node;
}

}  // namespace

// The trees take their extent from the grid at the moment they are made, so they must not outlive
// a change of size. Lookups and detaching leave them unmade; attaching a node makes them.
TEST_F(CityLivePartsTest, TreesAreMadeAtFirstUseOverTheGridAsItIsThen)
{
    m_kGrid->SetSize(2, 2);
    EXPECT_FALSE(Parts().HasTrees());
    // Asking after a handle no tree could hold makes none.
    EXPECT_EQ(m_kGrid->GetObjectNode(1), nullptr);
    EXPECT_EQ(m_kGrid->DetachObjectNode(1), nullptr);
    EXPECT_EQ(m_kGrid->DetachSceneNode(1), nullptr);
    EXPECT_FALSE(Parts().HasTrees());

    // The far corner cell is inside the trees made on first use.
    NiPointer<NiNode> corner = StillBoxInCell(*m_kGrid, 1, 1);
    const uint32_t first = m_kGrid->AttachObjectNode(corner, CITY_PICK_NONE);
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(Parts().HasTrees());
    EXPECT_NE(Parts().GetStaticTree()->GetEntry(first), nullptr);
    EXPECT_FALSE(Parts().GetStaticTree()->IsOutside(corner));

    // A larger grid drops those trees; the next ones cover it all (trees
    // kept from the 2 x 2 grid would leave its far cells outside).
    struct Case {
        uint32_t rows, cols;
    };
    // The uneven sizes would show rows and columns being swapped: a tree made for 9 x 3 would not
    // reach the last column of a 3 x 9 grid. In the 6 x 6 grid the far centre is at 200, well past
    // the 80 where the first grid ended.
    for (const Case& c : {Case{6, 6}, Case{3, 9}, Case{9, 2}}) {
        m_kGrid->SetSize(c.rows, c.cols);
        EXPECT_FALSE(Parts().HasTrees()) << c.rows << "x" << c.cols;
        // The old handle went with its tree. The node itself lives on, because the test still
        // holds a pointer to it.
        EXPECT_EQ(m_kGrid->GetObjectNode(first), nullptr);
        for (const auto& [row, col] : {std::pair{0u, 0u}, std::pair{c.rows - 1, c.cols - 1}}) {
            NiPointer<NiNode> box = StillBoxInCell(*m_kGrid, row, col);
            const uint32_t handle = m_kGrid->AttachObjectNode(box, CITY_PICK_NONE);
            ASSERT_NE(handle, 0u);
            EXPECT_NE(Parts().GetStaticTree()->GetEntry(handle), nullptr);
            EXPECT_FALSE(Parts().GetStaticTree()->IsOutside(box)) << c.rows << "x" << c.cols << " " << row << "," << col;
            EXPECT_EQ(m_kGrid->DetachObjectNode(handle).Get(), box.Get());
        }
    }
    // Beyond the grid is outside, as ever.
    NiPointer<NiNode> far = StillBoxInCell(*m_kGrid, 40, 40);
    // A node outside the tree's extent is still accepted and gets a working handle; IsOutside
    // tells it apart.
    const uint32_t farHandle = m_kGrid->AttachObjectNode(far, CITY_PICK_NONE);
    ASSERT_NE(farHandle, 0u);
    EXPECT_TRUE(Parts().GetStaticTree()->IsOutside(far));
    EXPECT_EQ(m_kGrid->DetachObjectNode(farHandle).Get(), far.Get());

    // A cleared grid keeps no trees and makes none.
    m_kGrid->Clear();
    // A cleared grid has no extent to build a tree over, so attaching gives the handle 0, which
    // stands for failure.
    EXPECT_EQ(m_kGrid->AttachObjectNode(corner, CITY_PICK_NONE), 0u);
    EXPECT_EQ(m_kGrid->AttachSceneNode(corner, CITY_PICK_NONE), 0u);
    EXPECT_FALSE(Parts().HasTrees());
}

// Loading a layout changes the size as SetSize does, so trees made for the earlier grid must go
// too. A file of 5 rows and 7 columns without tiles is enough to show it.
TEST_F(CityLivePartsTest, ALayoutReadOverAUsedGridGetsTreesOfItsOwnSize)
{
    m_kGrid->SetSize(2, 2);
    NiPointer<NiNode> box = StillBoxInCell(*m_kGrid, 0, 0);
    ASSERT_NE(m_kGrid->AttachObjectNode(box, CITY_PICK_NONE), 0u);
    ASSERT_TRUE(Parts().HasTrees());

    CCityLayout layout;
    layout.m_iRows = 5;
    layout.m_iCols = 7;
    // The process id in the name keeps test runs going on at the same time from sharing one file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("city-trees-" + std::to_string(::getpid()) + ".lay");
    {
        ZQFileStream stream;
        ASSERT_TRUE(stream.Open(path.string(), ZQSTREAM_BINARY, ZQSTREAM_WRITE));
        ASSERT_TRUE(WriteCityLayout(stream, layout));
        // The file is closed before it is loaded, so that what was written has reached it.
        ASSERT_TRUE(stream.Close());
    }
    const bool loaded = m_kGrid->LoadFile(path.string(), false);
    // The file is removed before the result is checked, because a failed ASSERT leaves the test at
    // once and would leave it behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(m_kGrid->GetRows(), 5u);
    EXPECT_FALSE(Parts().HasTrees());
    // The far cell's centre is at x = -280 + 6 * 80 + 40 = 240 and y = -200 + 4 * 80 + 40 = 160,
    // past the 80 that trees of the 2 x 2 grid would reach.
    NiPointer<NiNode> corner = StillBoxInCell(*m_kGrid, 4, 6);
    ASSERT_NE(m_kGrid->AttachObjectNode(corner, CITY_PICK_NONE), 0u);
    EXPECT_FALSE(Parts().GetStaticTree()->IsOutside(corner));
}
