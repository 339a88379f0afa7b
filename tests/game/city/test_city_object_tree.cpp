// The city object tree (filing, the outside set, re-filing, picking), the
// door index and the debug line.
#include <gtest/gtest.h>

#include <vector>

#include "CCityTileData.h"
#include "CDebugLine.h"
#include "CExtents.h"
#include "CRoadGraph.h"
#include "CityDoorIndex.h"
#include "CityObjectTree.h"
#include "NiCamera.h"
#include "NiExtraData.h"
#include "NiFrustum.h"
#include "NiNode.h"
#include "NiTriShape.h"

namespace {

// A 4 x 4 city: the tree covers -160..160 on both axes.
NiPointer<CCityObjectTree> FourByFourTree() { return new CCityObjectTree(CityGridRectFor(4, 4), 4, 4); }

// A unit box standing at (x, y) under a node, updated.
NiPointer<NiNode> BoxAt(float x, float y)
{
    CExtents e;
    // The box stands on z 0 and is one unit high, so its top is at z 1 before the node is moved.
    e.tl = {-0.5f, -0.5f, 0.0f};
    e.lr = {0.5f, 0.5f, 1.0f};
    NiPointer<NiTriShape> box = CreateExtentsBox(e);
    NiPointer<NiNode> node = new NiNode;
    node->AddChildNode(box);
    node->SetTranslate(NiPoint3(x, y, 0.0f));
    // The tree files an object by its world bound, so the bound must be up to date before Add.
    node->UpdateAtTime(0.0f, false);
    return node;
}

std::vector<CityPickHit> PickDown(CCityObjectTree& tree, float x, float y)
{
    std::vector<CityPickHit> hits;
    // The ray starts at z 100 and points straight down, so a hit distance is 100 less the height
    // of the surface met.
    tree.Pick(NiPoint3(x, y, 100.0f), NiPoint3(0.0f, 0.0f, -1.0f), hits);
    return hits;
}

TEST(CityObjectTree, AnObjectOutsideTheSquareIsKeptApartYetPickedAndRemoved)
{
    NiPointer<CCityObjectTree> tree = FourByFourTree();
    NiPointer<NiNode> far = BoxAt(1000, 0);
    const CityObjectHandle handle = tree->Add(far, CITY_PICK_TRIANGLES);
    ASSERT_NE(handle, kNoCityObject);
    // An index of -1 marks an object in the outside set. Such an object hangs under no node of the
    // tree, so it has no parent either.
    EXPECT_EQ(tree->GetEntry(handle)->m_iIndex, -1);
    EXPECT_TRUE(tree->IsOutside(far));
    EXPECT_EQ(far->GetParent(), nullptr);
    EXPECT_EQ(CityObjectHandleOf(far), handle);

    const std::vector<CityPickHit> hits = PickDown(*tree, 1000, 0);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].handle, handle);
    // From z 100 down to the top of the box at z 1.
    EXPECT_FLOAT_EQ(hits[0].distance, 99.0f);

    // Remove hands the object back. The explicit conversion gives EXPECT_EQ two raw pointers to
    // compare.
    EXPECT_EQ(tree->Remove(handle), far.operator NiNode*());
    EXPECT_FALSE(tree->IsOutside(far));
    // Remove also takes off the extra data that Add attached, from which the handle could be
    // found.
    EXPECT_EQ(far->FindExtraData(kCityRecordAddrName), nullptr);
    // A handle that has been used up gives null and does no harm to the tree.
    EXPECT_EQ(tree->Remove(handle), nullptr) << "removed already";
}

TEST(CityObjectTree, PickTypesDecideWhatAPickReports)
{
    // A pick by bounds names no shape: the ray met a bound, not what is
    // drawn.
    struct Row {
        // A plain integer, so that a row can hold 7, a value with no named pick type. It behaves
        // like CITY_PICK_NONE.
        int32_t pickType;
        bool tagged;
        bool hit;
        bool shapeNamed;
    };
    for (const Row& row : {Row{CITY_PICK_NONE, false, false, false}, Row{7, false, false, false},
                           Row{CITY_PICK_EXTENTS_BOX, true, true, true}, Row{CITY_PICK_BOUNDS, true, true, false},
                           Row{CITY_PICK_TRIANGLES, true, true, true}}) {
        SCOPED_TRACE(row.pickType);
        NiPointer<CCityObjectTree> tree = FourByFourTree();
        NiPointer<NiNode> box = BoxAt(10, 10);
        const CityObjectHandle handle = tree->Add(box, row.pickType);
        // The pick type has no say in the filing: an object inside the square gets a slot in a
        // tree node even if it can't be picked.
        EXPECT_GE(tree->GetEntry(handle)->m_iIndex, 0);
        EXPECT_EQ(box->FindExtraData(kCityRecordAddrName) != nullptr, row.tagged);
        if (row.tagged) {
            // The cast relies on Add storing binary extra data under this name; FindExtraData does
            // not check the type.
            auto* item = static_cast<NiBinaryExtraData*>(box->FindExtraData(kCityRecordAddrName));
            EXPECT_EQ(item->GetSize(), 4u);
        }
        const std::vector<CityPickHit> hits = PickDown(*tree, 10, 10);
        EXPECT_EQ(hits.size(), row.hit ? 1u : 0u);
        if (!hits.empty())
            EXPECT_EQ(hits[0].shape != nullptr, row.shapeNamed);
        // The box spans 9.5 to 10.5 on both axes, so a ray at (50, 50) misses it whatever its pick
        // type.
        EXPECT_TRUE(PickDown(*tree, 50, 50).empty());
        tree->Remove(handle);
    }
}

TEST(CityObjectTree, HitsAreSortedByDistanceAndEqualOnesKeepTheirOrder)
{
    NiPointer<CCityObjectTree> tree = FourByFourTree();
    NiPointer<NiNode> first = BoxAt(20, 20);
    NiPointer<NiNode> second = BoxAt(20, 20);
    NiPointer<NiNode> higher = BoxAt(20, 20);
    // The top is now at z 6, so this box is met at distance 94 and the other two at 99. It is
    // added last but must be reported first.
    higher->SetTranslate(NiPoint3(20, 20, 5));
    higher->UpdateAtTime(0.0f, false);
    const CityObjectHandle a = tree->Add(first, CITY_PICK_TRIANGLES);
    const CityObjectHandle b = tree->Add(second, CITY_PICK_TRIANGLES);
    const CityObjectHandle c = tree->Add(higher, CITY_PICK_TRIANGLES);
    const std::vector<CityPickHit> hits = PickDown(*tree, 20, 20);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].handle, c);
    // Both boxes are at the same distance, so the order of adding decides. A sort that does not
    // keep equal items in order could swap them.
    EXPECT_EQ(hits[1].handle, a);
    EXPECT_EQ(hits[2].handle, b);
    EXPECT_EQ(hits[1].distance, hits[2].distance);
}

TEST(CityObjectTree, AMovingObjectIsRefiledOnUpdate)
{
    NiPointer<CCityObjectTree> tree = FourByFourTree();
    NiPointer<NiNode> mover = BoxAt(-100, -100);
    const CityObjectHandle handle = tree->Add(mover, CITY_PICK_TRIANGLES);
    NiNode* before = mover->GetParent();
    ASSERT_NE(before, nullptr);
    // There is no UpdateAtTime here: the tree's own Update has to bring the transform and bound up
    // to date before it files the object again.
    mover->SetTranslate(NiPoint3(100, 100, 0));
    tree->Update(0.0f);
    NiNode* after = mover->GetParent();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    const int32_t index = tree->GetEntry(handle)->m_iIndex;
    ASSERT_GE(index, 0);
    // The entry's index must follow the object to its new parent, where it names the slot that
    // holds it.
    EXPECT_EQ(after->GetAt(static_cast<uint32_t>(index)), mover.operator NiNode*());
    EXPECT_EQ(PickDown(*tree, 100, 100).size(), 1u);

    // Out of the square: still held, in the outside set.
    mover->SetTranslate(NiPoint3(500, 0, 0));
    // x 500 is past the edge at 160, so the object leaves its tree node for the outside set and
    // its index becomes -1. The handle stays valid through both moves.
    tree->Update(0.0f);
    EXPECT_TRUE(tree->IsOutside(mover));
    EXPECT_EQ(tree->GetEntry(handle)->m_iIndex, -1);
    EXPECT_EQ(PickDown(*tree, 500, 0).size(), 1u);
    EXPECT_EQ(tree->Remove(handle), mover.operator NiNode*());
    EXPECT_EQ(tree->GetOutsideCount(), 0u);
}

// Counts how often the cull pass finds it visible.
class CullCountedNode : public NiNode {
public:
    // The base method is not called, so a visible node is counted and nothing is drawn.
    void OnVisible(NiCamera*) override { ++m_iSeen; }
    int m_iSeen = 0;
};

NiPointer<NiCamera> CameraAbove(float x, float y)
{
    NiPointer<NiCamera> camera = new NiCamera;
    camera->SetTranslate(NiPoint3(x, y, 500));
    // Turns the camera's view axis to -z, so that it looks straight down.
    camera->SetRotate(Matrix3x3(0, 0, 1, 0, 1, 0, -1, 0, 0));
    NiFrustum frustum;
    // At near distance 1 the half width is 0.1, so 500 units below the camera it sees about 50
    // units to each side. Neither test object comes into view from above the other.
    frustum.m_fLeft = -0.1f;
    frustum.m_fRight = 0.1f;
    frustum.m_fTop = 0.1f;
    frustum.m_fBottom = -0.1f;
    frustum.m_fNear = 1.0f;
    frustum.m_fFar = 2000.0f;
    camera->SetViewFrustum(frustum);
    camera->UpdateAtTime(0.0f, false);
    return camera;
}

TEST(CityObjectTree, CullingReachesQuadrantsAndOutsideObjects)
{
    NiPointer<CCityObjectTree> tree = FourByFourTree();
    NiPointer<CullCountedNode> inside = new CullCountedNode;
    NiPointer<CullCountedNode> outside = new CullCountedNode;
    NiBound b;
    b.m_fRadius = 1;
    b.m_kCenter = NiPoint3(-100, -100, 0);
    // These nodes have no geometry to give them a bound, so it is set by hand. Add and the cull
    // pass both go by it.
    inside->SetWorldBound(b);
    b.m_kCenter = NiPoint3(1000, 0, 0);
    outside->SetWorldBound(b);
    tree->Add(inside, CITY_PICK_NONE);
    tree->Add(outside, CITY_PICK_NONE);
    ASSERT_TRUE(tree->IsOutside(outside));
    tree->Cull(CameraAbove(1000, 0));
    EXPECT_EQ(outside->m_iSeen, 1);
    EXPECT_EQ(inside->m_iSeen, 0);
    tree->Cull(CameraAbove(-100, -100));
    // Still 1 from the first pass: the second camera is far from the outside object, so objects in
    // the outside set are culled one by one too.
    EXPECT_EQ(outside->m_iSeen, 1);
    EXPECT_EQ(inside->m_iSeen, 1);
}

TEST(CityObjectTree, TheCentreFallsInQuadrantOne)
{
    NiPointer<CCityObjectTree> tree = FourByFourTree();
    NiBound centre;
    // The bound's centre lies on both dividing lines, so the comparisons must settle the tie, and
    // they settle it on quadrant 1.
    EXPECT_EQ(tree->QuadrantIndex(centre), 1u);
}

TEST(CityObjectTree, EntriesAreCountedWhileAlive)
{
    // The count is shared by the whole process, so the test compares with the value at the start
    // and not with zero.
    const int32_t before = CCityObjectTreeEntry::GetLiveCount();
    {
        NiPointer<CCityObjectTree> tree = FourByFourTree();
        // The temporary pointer is gone after this statement, so the tree's own reference must
        // keep the box alive.
        tree->Add(BoxAt(0, 0), CITY_PICK_NONE);
        tree->Add(BoxAt(5, 0), CITY_PICK_BOUNDS);
        EXPECT_EQ(CCityObjectTreeEntry::GetLiveCount(), before + 2);
    }
    // Destroying the tree frees its entries without a Remove for each.
    EXPECT_EQ(CCityObjectTreeEntry::GetLiveCount(), before);
}

// A tile with one section of one cell at (80, 0) holding doors.
std::unique_ptr<CCityTileData> TileWithDoors(const std::vector<uint32_t>& types)
{
    auto tile = std::make_unique<CCityTileData>();
    auto section = std::make_unique<CSectionData>();
    auto cell = std::make_unique<CCityTileCellData>();
    cell->m_kExtents.ConstructFromRect(80, 160, 0, 80);
    float x = 0;
    for (uint32_t type : types) {
        auto door = std::make_unique<CCityTileDoorData>();
        door->m_dwType = type;
        // Left, right, top and bottom, measured from the corner of the cell. Each door is 4 wide
        // and 2 deep, and they start 10 apart.
        door->m_kBounds = {x, x + 4, 10, 12};
        cell->m_kDoors.push_back(std::move(door));
        x += 10;
    }
    section->m_kCells.push_back(std::move(cell));
    tile->m_kSections.push_back(std::move(section));
    return tile;
}

TEST(CityDoorIndex, DoorsAreFoundByPlaceAndMasks)
{
    CCityDoorIndex index(CityGridRectFor(4, 4), 4, 4);
    const auto tile = TileWithDoors({1, 2, 4});
    CCityTileDoors doors;
    doors.Create(index, nullptr, *tile, -160, -160);
    ASSERT_EQ(doors.GetDoors().size(), 3u);
    const CCityDoor& first = *doors.GetDoors()[0];
    // Tile origin, cell corner and door offset added up: -160 + 80 + 0 = -80. In the same way the
    // top is -160 + 0 + 10 = -150.
    EXPECT_EQ(first.m_fLeft, -80.0f);
    EXPECT_EQ(first.m_fRight, -76.0f);
    EXPECT_EQ(first.m_fTop, -150.0f);
    EXPECT_EQ(first.m_fCentreX, -78.0f);
    EXPECT_EQ(first.m_fCentreY, -149.0f);
    EXPECT_EQ(first.m_dwFlags, 1u);

    struct Query {
        float radius;
        uint32_t flags, types;
        size_t found;
    };
    // The door centres are 3, 7 and 17 units from the query point, so radius 5 finds one. Radius 2
    // finds none although the first door's edge is 1 unit away: the centre is what counts. The
    // height 7 is ignored, or radius 5 would miss as well. Type mask 6 picks the doors of types 2
    // and 4.
    for (const Query& q : {Query{50, 0xFFFF, 0xFFFF, 3}, Query{50, 2, 0xFFFF, 0}, Query{50, 1, 0x6, 2},
                           Query{5, 0xFFFF, 0xFFFF, 1}, Query{2, 0xFFFF, 0xFFFF, 0}}) {
        std::vector<CCityDoor*> found;
        EXPECT_EQ(index.FindObjectsInRadius(found, NiPoint3(-75, -149, 7), q.radius, q.flags, q.types), q.found)
            << q.radius << " " << q.flags << " " << q.types;
    }
    EXPECT_EQ(index.GetSpatialGrid()->originY, -160.0f) << "the grid starts at the smaller y";
    // Takes the doors out of the index, so the reference to the first door must not be used from
    // here on.
    doors.Destroy(index);
    EXPECT_EQ(index.GetCount(), 0u);
    // This door was made directly and never entered in the index, so Remove must report false.
    CCityDoor stranger(nullptr, 0, 0, *tile->m_kSections[0]->m_kCells[0], 0);
    EXPECT_FALSE(index.Remove(&stranger));
}

TEST(CDebugLine, SpansTheCornersAndTakesItsColour)
{
    // The ends are not sorted by axis: the smaller x comes from the second point, the smaller y
    // and larger z from the first. Min and max must be taken axis by axis.
    CDebugLine line(5, -1, 2, 1, 3, 0);
    EXPECT_EQ(line.GetMin().x, 1.0f);
    EXPECT_EQ(line.GetMin().y, -1.0f);
    EXPECT_EQ(line.GetMax().z, 2.0f);
    NiGeometryData* data = line.GetLines()->GetModelData();
    EXPECT_EQ(data->GetColors()[1].r, 0.7f);
    EXPECT_EQ(data->GetColors()[1].a, 1.0f);
    // Cleared so that the colour bit checked below can come from nothing but SetColor.
    data->ClearRevisionID();
    line.SetColor(1, 0, 0, 0.5f);
    EXPECT_EQ(data->GetColors()[0].r, 1.0f);
    EXPECT_EQ(data->GetColors()[1].a, 0.5f);
    EXPECT_TRUE(data->GetDirtyFlags() & NiGeometryData::COLOR_MASK);
    // The flag on vertex 0 joins it to vertex 1, which makes the segment.
    EXPECT_EQ(line.GetLines()->GetLinesData()->GetFlags()[0], 1);
}

}  // namespace
