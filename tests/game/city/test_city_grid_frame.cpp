// The grid each frame: the cells the camera sees, the update's steps, the
// drawing passes, and the marker search.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "CCitySunLight.h"
#include "CCityTileBuildingData.h"
#include "CCityTileCell.h"
#include "CCityTileInstance.h"
#include "CCityTileObjectData.h"
#include "CTileObjectSwitch.h"
#include "CityGridFixture.h"
#include "FakeGridParts.h"
#include "FakeRenderer.h"
#include "NiCamera.h"
#include "NiTexturingProperty.h"
#include "NiTriShape.h"
#include "SceneRenderHelper.h"

using namespace city_test;

namespace {

class CityFrameTest : public CityGridTest {
protected:
    // The base SetUp goes first because SetParts needs its grid. The raw parts pointer is taken
    // before the move, as the unique_ptr is empty afterwards. The camera is updated once so that
    // its world transform is ready for the first ray.
    void SetUp() override
    {
        CityGridTest::SetUp();
        auto parts = std::make_unique<RecordingGridParts>(m_spLog);
        m_pkParts = parts.get();
        m_kGrid->SetParts(std::move(parts));
        m_spCamera = new NiCamera;
        m_spCamera->SetRenderer(m_spRenderer);
        m_spCamera->UpdateAtTime(0.0f, false);
        CurrentSceneCamera = m_spCamera;
        SceneRenderer = m_spRenderer;
    }
    void TearDown() override
    {
        // The globals are reset so that they don't point at this test's camera and renderer once
        // the fixture is gone.
        CurrentSceneCamera = nullptr;
        SceneRenderer = nullptr;
        CityGridTest::TearDown();
    }
    // The visible cells as "row,col" of the first and last and the count.
    std::string Box(const std::vector<CCityTileCell*>& cells) const
    {
        // front() and back() need at least one cell, so an empty list gets its own word.
        if (cells.empty())
            return "none";
        auto at = [](const CCityTileCell* c) { return std::to_string(c->GetRow()) + "," + std::to_string(c->GetCol()); };
        // First cell, last cell and count together pin down a full rectangle listed row by row:
        // "2,1..7,8 #48" is 6 rows by 8 columns. A hole in the box or a cell listed twice would
        // change the count.
        return at(cells.front()) + ".." + at(cells.back()) + " #" + std::to_string(cells.size());
    }
    // Returns the log lines that start with the prefix, in the order they were written; rfind from
    // position 0 can match only at the start of a line. This member hides the free function of the
    // same name, which is why the tests below write ::city_test::Named to get a TileSpec.
    std::vector<std::string> Named(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& line : *m_spLog)
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line);
        return out;
    }

    // Shared with the parts, so the log stays valid whichever of the two goes first.
    std::shared_ptr<std::vector<std::string>> m_spLog = std::make_shared<std::vector<std::string>>();
    // Not owned: the grid holds the parts, so this pointer is good only as long as the grid keeps
    // them.
    RecordingGridParts* m_pkParts = nullptr;
    NiPointer<fakes::RecordingRenderer> m_spRenderer = new fakes::RecordingRenderer;
    NiPointer<NiCamera> m_spCamera;
};

// A square drawn across the ray the fixture's camera casts through the
// middle of the screen (from the origin along +x), `ahead` along it, under
// `parent`; the whole scene above it brought up to date.
NiTriShape* SquareOnTheRay(NiNode* parent, float ahead)
{
    // Updating must start at the root, because a node's world transform is built from those of its
    // parents.
    NiAVObject* top = parent;
    while (top->GetParent())
        top = top->GetParent();
    top->UpdateAtTime(0.0f, false);
    // The corners are stored relative to the parent, so its world position is subtracted. With a
    // parent at x = -40 and 10 ahead, the local x is 50, which comes out at world x = 10. This
    // holds only while the parent and the nodes above it are neither turned nor scaled.
    const NiPoint3 at = parent->GetWorldTranslate();
    auto* points = new NiPoint3[4]{{ahead - at.x, -5.0f - at.y, -5.0f - at.z},
                                   {ahead - at.x, 5.0f - at.y, -5.0f - at.z},
                                   {ahead - at.x, 5.0f - at.y, 5.0f - at.z},
                                   {ahead - at.x, -5.0f - at.y, 5.0f - at.z}};
    // Two triangles share the diagonal from corner 0 to corner 2. Both arrays are handed to the
    // shape, and nothing here frees them.
    auto* square = new NiTriShape(4, points, nullptr, nullptr, nullptr, 0, 0, 2, new uint16_t[6]{0, 1, 2, 0, 2, 3});
    parent->AddChildNode(square);
    // The second update gives the new square its world transform and bounds; without it a pick
    // would work from stale ones.
    top->UpdateAtTime(0.0f, false);
    return square;
}

}  // namespace

// Each case gives four corner directions from an eye 100 above the ground and checks the box of
// cells that results. The box spans the cells under the ground points, widened by two cells on
// each side and cut off at the grid's edge.
TEST_F(CityFrameTest, CornerRaysGiveTheCellsAroundTheirGroundPoints)
{
    // Ten cells of 80 units span -400 to 400 on both axes. The ray (-120, 40, -100) lands at x =
    // -120, y = 40, so its column is (-120 + 400) / 80 = 3 and its row is (40 + 400) / 80 = 5.
    m_kGrid->SetSize(10, 10);
    const NiPoint3 eye(0.0f, 0.0f, 100.0f);
    // In the last case the infinite x ends at column 9 while the other rays fall straight down on
    // cell 5,5. Widening by two gives rows 3..7 and columns 3..9, which is 35 cells. The nearly
    // flat rays land about 1e32 away, still finite, and are cut to the edges in the same way.
    const float inf = std::numeric_limits<float>::infinity();
    struct RayCase {
        const char* what;
        NiPoint3 dirs[4];
        const char* box;
    } cases[] = {
        // Ground points on columns 3..6 and rows 4..5.
        {"middle", {{-120, 40, -100}, {120, 40, -100}, {120, -40, -100}, {-120, -40, -100}}, "2,1..7,8 #48"},
        {"column 1 widens to 0", {{-280, 40, -100}, {120, 40, -100}, {120, -40, -100}, {-280, -40, -100}}, "2,0..7,8 #54"},
        {"one ray above the horizon", {{-120, 40, -100}, {120, 40, 0.5f}, {120, -40, -100}, {-120, -40, -100}}, "0,0..9,9 #100"},
        {"nearly flat rays", {{1, 0, -1e-30f}, {-1, 0, -1e-30f}, {0, 1, -1e-30f}, {0, -1, -1e-30f}}, "0,0..9,9 #100"},
        {"infinite direction", {{inf, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}}, "3,3..7,9 #35"},
    };
    for (const RayCase& c : cases) {
        m_kGrid->CollectVisibleCells(c.dirs, eye);
        EXPECT_EQ(Box(m_kGrid->GetVisibleList()), c.box) << c.what;
    }
}

// The narrow box put in by hand serves as a mark: while GetVisibleCells still returns its 48 cells
// the cached list is in use, and 100 cells mean that the list was rebuilt from the camera.
TEST_F(CityFrameTest, TheVisibleListIsRebuiltOnlyAfterACameraOrLayoutChange)
{
    m_kGrid->SetSize(10, 10);
    // The default camera looks along x: its upper rays never reach the ground.
    EXPECT_EQ(Box(m_kGrid->GetVisibleCells()), "0,0..9,9 #100");
    const NiPoint3 dirs[4] = {{-120, 40, -100}, {120, 40, -100}, {120, -40, -100}, {-120, -40, -100}};
    m_kGrid->CollectVisibleCells(dirs, NiPoint3(0, 0, 100));
    EXPECT_EQ(Box(m_kGrid->GetVisibleCells()), "2,1..7,8 #48");  // cached: nothing moved
    m_kGrid->SetLayoutChanged();
    EXPECT_EQ(Box(m_kGrid->GetVisibleCells()), "0,0..9,9 #100");
    m_kGrid->CollectVisibleCells(dirs, NiPoint3(0, 0, 100));
    // Moving the camera by a single unit is enough to make the list stale. The update matters,
    // since SetTranslate alone changes only the local transform.
    m_spCamera->SetTranslate(NiPoint3(1, 0, 0));
    m_spCamera->UpdateAtTime(0.0f, false);
    EXPECT_EQ(Box(m_kGrid->GetVisibleCells()), "0,0..9,9 #100");
}

// Road display is logged when its switch changes, not on each frame it stays on. The static tree
// is refreshed in the first update after a load, while the dynamic tree is refreshed in each
// update.
TEST_F(CityFrameTest, UpdateAppliesTheSwitchesAndRefreshesNodesOnceAfterALoad)
{
    DefineBasics();
    const std::vector<uint8_t> layout = {4, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,
                                         0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    CityBytesStream stream(layout.data(), layout.size());
    ASSERT_TRUE(m_kGrid->LoadStream(stream, false));
    // Loading may log as well, so the log is emptied to leave just the steps of the first update,
    // whose order is checked too.
    m_spLog->clear();
    m_kGrid->Update(0.5f);
    EXPECT_EQ(*m_spLog, (std::vector<std::string>{"nav display", "static tree", "dynamic tree"}));
    m_spLog->clear();
    m_pkParts->m_kSwitches.roads = true;
    m_kGrid->Update(0.5f);
    // The second update with the switch still on must not log "roads on" again.
    m_kGrid->Update(0.5f);
    m_pkParts->m_kSwitches.roads = false;
    m_kGrid->Update(0.5f);
    EXPECT_EQ(Named("roads"), (std::vector<std::string>{"roads on", "roads off"}));
    EXPECT_TRUE(Named("static").empty());
    EXPECT_EQ(Named("dynamic").size(), 3u);
}

// Without the navigation pass a frame has two batches; with it there are three, the last drawn
// with the same recorded state as the first. The log shows the cell lines and the trees coming
// before the navigation cells.
TEST_F(CityFrameTest, RenderDrawsFivePassesBlendingOnlyInsideTheBatches)
{
    DefineBasics();
    m_kGrid->SetSize(1, 2);
    ASSERT_NE(m_kGrid->AddTileInstance("A", 0, 0, 0), 0u);
    m_pkParts->m_pkTileState = m_kGrid->GetTileProperties();
    NiPointer<NiTexturingProperty> kinds = new NiTexturingProperty;
    m_spRenderer->ClearCalls();
    m_spLog->clear();
    m_kGrid->Render();
    EXPECT_EQ(*m_spLog, (std::vector<std::string>{"lines 0,0", "lines 0,1", "trees"}));
    EXPECT_EQ(m_spRenderer->CallsNamed("BeginBatch").size(), 2u);

    // The navigation pass needs both the switch and a display texture.
    m_pkParts->m_pkNavigation = kinds;
    m_kGrid->Render();
    m_pkParts->m_kSwitches.navigation = true;
    m_pkParts->m_pkNavigation = nullptr;
    m_kGrid->Render();
    m_pkParts->m_pkNavigation = kinds;
    // Dropping the entries of the renders above leaves the log and the batch count to the last
    // frame alone.
    m_spLog->clear();
    m_spRenderer->ClearCalls();
    m_kGrid->Render();
    EXPECT_EQ(*m_spLog, (std::vector<std::string>{"lines 0,0", "lines 0,1", "trees", "nav 0,0", "nav 0,1"}));
    const std::vector<std::string> batches = m_spRenderer->CallsNamed("BeginBatch");
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0], batches[2]);
    EXPECT_NE(batches[0], batches[1]);
    // NiAlphaProperty keeps its blending switch in the lowest bit, and 0x00EC has that bit clear:
    // blending is off again once Render returns, so it can't leak into whatever is drawn next with
    // these properties.
    const auto* alpha =
        static_cast<NiAlphaProperty*>(m_kGrid->GetTileProperties()->GetProperty(NiProperty::ALPHA));
    EXPECT_EQ(alpha->GetFlags(), 0x00EC);
}

// Covers the filters one at a time: key, instance id (-1 for no particular one), box and the last
// argument, where 0 finds nothing although -1 finds the marker.
TEST_F(CityFrameTest, MarkersAreSearchedByKeyInsideTheBox)
{
    TileSpec spec = ::city_test::Named("Stage");
    spec.objects = {{"StageSpeaker", "SPEAKER01", 0, 0x4}};
    Define(spec);
    m_kGrid->SetSize(2, 2);
    const uint32_t id = m_kGrid->AddTileInstance("Stage", 0, 1, 1);
    ASSERT_NE(id, 0u);
    std::vector<CCityMarker> found;
    // The key matches although "_3" follows the object's own "SPEAKER01". Four zeros mean no box
    // at all, not a box of a single point.
    EXPECT_EQ(m_kGrid->FindNodesByName(found, "SPEAKER01_3", -1, 0, 0, 0, 0, -1), 1u);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].GetInstance(), m_kGrid->FindInstance(id));
    // The marker stands at the tile's origin (0, 0): on the box's edge it stays.
    found.clear();
    EXPECT_EQ(m_kGrid->FindNodesByName(found, "SPEAKER01", id, -80, 0, -80, 0, -1), 1u);
    found.clear();
    // The box now ends at -1 on both axes, one unit short of the marker at 0.
    EXPECT_EQ(m_kGrid->FindNodesByName(found, "SPEAKER01", id, -80, -1, -80, -1, -1), 0u);
    found.clear();
    EXPECT_EQ(m_kGrid->FindNodesByName(found, "SPEAKER01", id + 1, 0, 0, 0, 0, -1), 0u);
    EXPECT_EQ(m_kGrid->FindNodesByName(found, "SPEAKER01", -1, 0, 0, 0, 0, 0), 0u);
    // A NaN height drops the marker.
    const auto& switches = m_kGrid->FindInstance(id)->GetSwitches();
    ASSERT_EQ(switches.size(), 1u);
    // The search reads the height from the tile's object data when it is called, so changing the
    // data is enough and the tile need not be placed again.
    const_cast<CCityTileObjectData*>(switches.begin()->second->GetObject())->m_fZ =
        std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(m_kGrid->FindNodesByName(found, "SPEAKER01", -1, 0, 0, 0, 0, -1), 0u);
}

// A marker stands where its tile object stands, turned as the object is,
// whatever state its switch shows.
TEST_F(CityFrameTest, MarkersTakeTheirObjectsPlaceAndTurn)
{
    TileSpec spec = ::city_test::Named("Plaza");
    spec.states[1] = true;
    spec.objects = {{"PlazaStage", "STAGE01", 0, 0x4, 10.0f, 20.0f, 1.5f, 0.5f}};
    Define(spec);
    m_kGrid->SetSize(2, 2);
    const uint32_t id = m_kGrid->AddTileInstance("Plaza", 0, 1, 1);
    ASSERT_NE(id, 0u);
    CCityTileInstance* plaza = m_kGrid->FindInstance(id);
    const NiPoint3 origin = plaza->GetOrigin();
    // Both states must give the same place, so a marker can't depend on which state's nodes are
    // showing.
    for (int state : {0, 1}) {
        plaza->SetSwitchIndex(state);
        std::vector<CCityMarker> found;
        // The marker is 10 and 20 units from the tile's origin and is still found with four zeros,
        // which therefore don't limit the search.
        ASSERT_EQ(m_kGrid->FindNodesByName(found, "STAGE01", id, 0, 0, 0, 0, -1), 1u);
        const NiPoint3 at = found[0].GetWorldPosition();
        EXPECT_FLOAT_EQ(at.x, origin.x + 10.0f);
        EXPECT_FLOAT_EQ(at.y, origin.y + 20.0f);
        EXPECT_FLOAT_EQ(at.z, origin.z + 1.5f);
        float a = 0.0f;
        float b = 0.0f;
        float c = 0.0f;
        found[0].GetRotation().ExtractEulerAngles(a, b, c);
        // Only the size of the turn is compared, because its sign depends on the direction in
        // which the matrix counts angles. The other two angles stay at zero: the object turns
        // about one axis only.
        EXPECT_NEAR(std::fabs(c), 0.5f, 1e-5f);
        EXPECT_NEAR(a, 0.0f, 1e-5f);
        EXPECT_NEAR(b, 0.0f, 1e-5f);
    }
}

// Attaching adds the sun to a node's effects and detaching takes it out, for object nodes and
// scene nodes alike. A handle given out for a scene node can also be looked up as an object node,
// and detaching it a second time gives null.
TEST_F(CityFrameTest, SceneNodesTakeTheSunLightWhileAttached)
{
    NiPointer<NiNode> node = new NiNode();
    NiPointer<NiNode> mover = new NiNode();
    ASSERT_NE(m_kGrid->GetSunLight()->GetLight(), nullptr);
    const uint32_t still = m_kGrid->AttachObjectNode(node, 0);
    const uint32_t moving = m_kGrid->AttachSceneNode(mover, 0);
    EXPECT_EQ(node->GetEffectList().GetSize(), 1u);
    EXPECT_EQ(mover->GetEffectList().GetSize(), 1u);
    EXPECT_EQ(m_kGrid->GetObjectNode(moving), mover.Get());
    EXPECT_EQ(m_kGrid->DetachObjectNode(still), node.Get());
    EXPECT_EQ(m_kGrid->DetachSceneNode(moving), mover.Get());
    EXPECT_EQ(m_kGrid->DetachSceneNode(moving), nullptr);
    EXPECT_EQ(node->GetEffectList().GetSize(), 0u);
    EXPECT_EQ(mover->GetEffectList().GetSize(), 0u);
}

// Only "BankFront" is listed under the building, so a hit on "BankYard" must give nothing although
// both belong to the same tile.
TEST_F(CityFrameTest, PickingABuildingGoesThroughItsNodes)
{
    TileSpec spec = ::city_test::Named("Bank");
    spec.objects = {{"BankFront", "Front"}, {"BankYard", "Yard"}};
    spec.buildings = {{"Bank", {"BankFront"}}};
    Define(spec);
    m_kGrid->SetSize(1, 1);
    const uint32_t id = m_kGrid->AddTileInstance("Bank", 0, 0, 0);
    CCityTileInstance& tile = *m_kGrid->FindInstance(id);
    // The point (400, 300) is the middle of the screen, where the ray runs from the origin along
    // +x.
    EXPECT_EQ(m_kGrid->PickBuilding(400, 300), nullptr);  // nothing hit
    // Each object picked by its bounds draws a square where the ray meets it.
    for (const char* name : {"BankFront", "BankYard"}) {
        NiNode* node = NiNode::CastIfNode(tile.FindNodeNamed(name));
        ASSERT_NE(node, nullptr) << name;
        SquareOnTheRay(node, 10.0f);
    }
    m_pkParts->m_pkPicked = tile.FindNodeNamed("BankFront");
    EXPECT_EQ(m_kGrid->PickBuilding(400, 300), m_kGrid->GetBuildings().front().get());
    m_pkParts->m_pkPicked = tile.FindNodeNamed("BankYard");
    EXPECT_EQ(m_kGrid->PickBuilding(400, 300), nullptr);
    // One ray was cast for each of the three calls so far, including the one that hit nothing.
    EXPECT_EQ(Named("pick ahead").size(), 3u);
    // Outside the viewport the camera makes no ray.
    m_spLog->clear();
    EXPECT_EQ(m_kGrid->PickBuilding(5000, 300), nullptr);
    EXPECT_TRUE(Named("pick").empty());
}

// A building whose node lies inside a tile's object is picked by any shape
// under its node (walls, roof), not by the shapes beside it; an object
// picked by its bounds or its box is tried against its own triangles: the
// building when its walls are drawn where the ray meets the object,
// nothing when the yard in front of them is, or nothing is drawn there.
TEST_F(CityFrameTest, PickingFindsTheBuildingThatHoldsTheShapeMet)
{
    TileSpec spec = ::city_test::Named("Shop");
    spec.objects = {{"ShopBlock", "Block"}};
    Define(spec);
    m_kGrid->SetSize(1, 1);
    const uint32_t id = m_kGrid->AddTileInstance("Shop", 0, 0, 0);
    CCityTileInstance& tile = *m_kGrid->FindInstance(id);
    NiNode* block = NiNode::CastIfNode(tile.FindNodeNamed("ShopBlock"));
    ASSERT_NE(block, nullptr);
    NiPointer<NiNode> shop = new NiNode();
    shop->AssignName("ShopBody");
    NiPointer<NiNode> walls = new NiNode();
    NiPointer<NiNode> roof = new NiNode();
    NiPointer<NiNode> yard = new NiNode();
    shop->AddChildNode(walls);
    walls->AddChildNode(roof);
    block->AddChildNode(shop);
    block->AddChildNode(yard);
    CCityTileBuildingData data;
    data.m_sName = "Shop";
    data.m_kNames = {"ShopBody"};
    // The tile's spec names no buildings, so this one is registered by hand, after its node has
    // been hung under the block where it can be found by name.
    CCityTileBldg* building = m_kGrid->RegisterBuilding(id, &data, &tile);
    ASSERT_NE(building, nullptr);
    m_pkParts->m_pkPicked = block;
    NiPointer<NiTriShape> wall;
    NiPointer<NiTriShape> ground;
    enum Drawn { kNothing, kWall, kYardInFront };
    const struct {
        Drawn drawn;
        NiAVObject* shape;
        CCityTileBldg* picked;
        const char* what;
    } cases[] = {
        {kWall, walls, building, "its walls"},
        {kWall, roof, building, "its roof, two nodes down"},
        {kWall, shop, building, "its own node"},
        {kWall, yard, nullptr, "the yard beside it"},
        {kWall, block, building, "the object around it, by its box: its wall drawn there"},
        {kWall, nullptr, building, "the object, by its bounds alone: its wall drawn there"},
        {kYardInFront, block, nullptr, "by its box, the yard drawn in front of the wall"},
        {kYardInFront, nullptr, nullptr, "by its bounds, the yard drawn in front of the wall"},
        {kNothing, block, nullptr, "by its box, nothing drawn there"},
        {kNothing, nullptr, nullptr, "by its bounds, nothing drawn there"},
    };
    // The squares of the previous case are taken out first, so that each case sees just what it
    // draws. The wall is 10 ahead and the yard 5, which makes the yard the nearer hit when both
    // are there. A null shape stands for an object met by its bounds alone.
    for (const auto& c : cases) {
        if (wall)
            walls->RemoveChildNode(wall);
        if (ground)
            yard->RemoveChildNode(ground);
        wall = c.drawn != kNothing ? SquareOnTheRay(walls, 10.0f) : nullptr;
        ground = c.drawn == kYardInFront ? SquareOnTheRay(yard, 5.0f) : nullptr;
        m_pkParts->m_pkShape = c.shape;
        EXPECT_EQ(m_kGrid->PickBuilding(400, 300), c.picked) << c.what;
    }
    // The parts belong to the grid and outlive this body, so they let go of the nodes made here
    // before those nodes go away.
    m_pkParts->m_pkShape = nullptr;
    m_pkParts->m_pkPicked = nullptr;
    block->RemoveChildNode(shop);
    block->RemoveChildNode(yard);
}
