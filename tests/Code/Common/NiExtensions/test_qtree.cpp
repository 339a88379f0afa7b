// The quad tree: its shape, where objects land by size and position,
// relocation through the parents, removal, and culling a square at a time.
#include <gtest/gtest.h>

#include <vector>

#include "CQTreeNode.h"
#include "NiCamera.h"
#include "NiFrustum.h"

namespace {

// Builds small quad trees centred on the origin and checks where objects end up. InsertObject
// hands an object down to the deepest square that accepts its bound and returns its slot in that
// holder, or -1; RelocateObject starts from the current holder and climbs through the parents when
// the object has left the square. Quadrants are numbered with bit 0 for +x and bit 1 for +y. In a
// CQTreeNode they fill slots 0 to 3, so its own objects start at slot 4.
NiBound At(float x, float y, float radius)
{
    NiBound b;
    b.m_kCenter = NiPoint3(x, y, 0.0f);
    b.m_fRadius = radius;
    return b;
}

// Counts how often the cull pass finds it visible.
class CountedObject : public NiNode {
public:
    // The base method is not called, so the visit ends here and only the count changes.
    void OnVisible(NiCamera*) override { ++m_iSeen; }
    int m_iSeen = 0;
};

// size is the full edge of the root square. At level 1 the four quadrants are already leaves.
NiPointer<CQTreeNode> Tree(int32_t level, float size)
{
    NiPointer<CQTreeNode> root = new CQTreeNode;
    root->BuildChildren(level, 0.0f, 0.0f, size);
    return root;
}

// The cast is unchecked: node must really be a CQTreeNode, never a leaf.
CQTreeLeafNode* Quadrant(CQTreeLeafNode* node, uint32_t q)
{
    return static_cast<CQTreeNode*>(node)->GetQuadrant(q);
}

}  // namespace

TEST(QuadTree, LevelTwoHasFourNodesAndSixteenLeaves)
{
    NiPointer<CQTreeNode> root = Tree(2, 1024.0f);
    EXPECT_EQ(root->GetHalfSize(), 512.0f);
    EXPECT_TRUE(root->GetFlags() & NiAVObject::SELECTIVE_UPDATE);
    uint32_t nodes = 0;
    uint32_t leaves = 0;
    // Quadrant centres lie a quarter of the edge from the middle: 1024 / 4 = 256.
    const float ox[4] = {-256, 256, -256, 256};
    const float oy[4] = {-256, -256, 256, 256};
    for (uint32_t q = 0; q < 4; ++q) {
        CQTreeLeafNode* node = root->GetQuadrant(q);
        // An exact test is needed because CQTreeNode derives from CQTreeLeafNode, so a kind-of
        // test for the leaf class would accept inner nodes too.
        ASSERT_TRUE(NiObject::IsExactKind(&CQTreeNode::ms_RTTI, node));
        EXPECT_EQ(node->GetHalfSize() * 2.0f, 512.0f);
        EXPECT_EQ(node->GetWorldBound().m_kCenter.x, ox[q]);
        EXPECT_EQ(node->GetWorldBound().m_kCenter.y, oy[q]);
        ++nodes;
        for (uint32_t l = 0; l < 4; ++l) {
            CQTreeLeafNode* leaf = Quadrant(node, l);
            ASSERT_TRUE(NiObject::IsExactKind(&CQTreeLeafNode::ms_RTTI, leaf));
            EXPECT_EQ(leaf->GetHalfSize() * 2.0f, 256.0f);
            EXPECT_EQ(leaf->GetLevel(), 0);
            ++leaves;
        }
    }
    EXPECT_EQ(nodes, 4u);
    EXPECT_EQ(leaves, 16u);
}

TEST(QuadTree, ObjectsLandAtTheDeepestNodeThatTakesThem)
{
    NiPointer<CQTreeNode> root = Tree(2, 1024.0f);
    struct Case {
        NiBound bound;
        CQTreeLeafNode* holder;
    };
    NiPointer<NiNode> big = new NiNode;
    // The radius decides the depth. The root, half size 512, takes 200 but not 300; a level-1
    // node, half size 256, refuses 200 but takes 100; a leaf, half size 128, refuses 100.
    EXPECT_EQ(root->InsertObject(big, At(10, 10, 200)), 4);
    EXPECT_EQ(big->GetParent(), root);
    NiPointer<NiNode> huge = new NiNode;
    EXPECT_EQ(root->InsertObject(huge, At(10, 10, 300)), -1);
    EXPECT_EQ(huge->GetParent(), nullptr);
    // On the centre lines: +x and -y.
    NiPointer<NiNode> small = new NiNode;
    EXPECT_EQ(root->InsertObject(small, At(0, 0, 1)), 0);
    EXPECT_EQ(small->GetParent()->GetParent(), root->GetQuadrant(1));
    NiPointer<NiNode> outside = new NiNode;
    // The centre is past the edge at 512, so even a radius of 1 does not help.
    EXPECT_EQ(root->InsertObject(outside, At(600, 0, 1)), -1);
    EXPECT_EQ(outside->GetParent(), nullptr);
    // A level-1 node takes what its leaves refuse.
    NiPointer<NiNode> medium = new NiNode;
    EXPECT_EQ(root->InsertObject(medium, At(-300, 300, 100)), 4);
    EXPECT_EQ(medium->GetParent(), root->GetQuadrant(2));
}

TEST(QuadTree, EmptyQuadrantSlotAnswersMinusOne)
{
    NiPointer<CQTreeNode> root = Tree(1, 1024.0f);
    // The slot stays in place but empty, so the other quadrants keep their numbers.
    NiPointer<NiAVObject> quadrant = root->RemoveChildAt(1);
    NiPointer<NiNode> object = new NiNode;
    // The point belongs to quadrant 1. The root does not take the object itself in place of the
    // missing quadrant.
    EXPECT_EQ(root->InsertObject(object, At(100, -100, 10)), -1);
    EXPECT_EQ(object->GetParent(), nullptr);
    // The others still take objects.
    EXPECT_EQ(root->InsertObject(object, At(-100, -100, 10)), 0);
}

TEST(QuadTree, RelocationMovesThroughTheParentAndOutOfTheTree)
{
    NiPointer<CQTreeNode> root = Tree(2, 1024.0f);
    NiPointer<NiNode> object = new NiNode;
    ASSERT_EQ(root->InsertObject(object, At(-400, -400, 10)), 0);
    CQTreeLeafNode* first = static_cast<CQTreeLeafNode*>(object->GetParent());
    EXPECT_EQ(first, Quadrant(root->GetQuadrant(0), 0));
    // To the neighbouring leaf, under the same level-1 node.
    EXPECT_EQ(first->RelocateObject(object, At(-100, -400, 10), 0), 0);
    EXPECT_EQ(object->GetParent(), Quadrant(root->GetQuadrant(0), 1));
    EXPECT_EQ(first->GetChildCount(), 0u);
    // Across the root to the far corner.
    CQTreeLeafNode* second = static_cast<CQTreeLeafNode*>(object->GetParent());
    // Here -1 stands for an unknown slot, so the leaf has to find the object itself.
    EXPECT_EQ(second->RelocateObject(object, At(400, 400, 10), -1), 0);
    EXPECT_EQ(object->GetParent(), Quadrant(root->GetQuadrant(3), 3));
    // Out of the square: removed.
    CQTreeLeafNode* third = static_cast<CQTreeLeafNode*>(object->GetParent());
    EXPECT_EQ(third->RelocateObject(object, At(4000, 0, 10), 0), -1);
    EXPECT_EQ(object->GetParent(), nullptr);
    EXPECT_EQ(third->GetChildCount(), 0u);
    // Only the test's own pointer is left; the tree has given up its reference.
    EXPECT_EQ(object->GetRefCount(), 1u);
    // Without a quad parent it stays where it was.
    NiPointer<NiNode> other = new NiNode;
    ASSERT_EQ(root->InsertObject(other, At(0, 0, 300 - 50)), 4);
    // -1 has two outcomes: below the root the object is taken out, but here it keeps its parent. A
    // caller that needs to know must look at the parent.
    EXPECT_EQ(root->RelocateObject(other, At(5000, 0, 1), 4), -1);
    EXPECT_EQ(other->GetParent(), root);
}

// Moving within its leaf, an object keeps its slot unless a hole lies
// before it, which it then takes; the leaf's slots grow past its first.
TEST(QuadTree, RelocationWithinALeafKeepsTheSlotOrTakesAnEarlierHole)
{
    CQTreeLeafNode leaf;
    leaf.Init(0, 0.0f, 0.0f, 256.0f);
    std::vector<NiPointer<NiNode>> objects;
    for (int i = 0; i < 40; ++i) {
        objects.push_back(new NiNode);
        ASSERT_EQ(leaf.InsertObject(objects.back(), At(0, 0, 1)), i);
    }
    EXPECT_EQ(leaf.GetArrayCount(), 40u);
    EXPECT_EQ(leaf.RelocateObject(objects[7], At(5, 5, 1), 7), 7);
    EXPECT_EQ(leaf.RelocateObject(objects[39], At(5, 5, 1), 39), 39);
    EXPECT_EQ(leaf.GetAt(7), objects[7]);
    EXPECT_EQ(leaf.GetChildCount(), 40u);
    // One reference from the vector and one from the leaf: moving within the leaf must neither add
    // nor lose one.
    EXPECT_EQ(objects[7]->GetRefCount(), 2u);
    ASSERT_TRUE(leaf.RemoveObject(objects[3]));
    // The hole at slot 3 lies behind slot 2, so the object stays put.
    EXPECT_EQ(leaf.RelocateObject(objects[2], At(6, 6, 1), 2), 2);
    // The results match taking the object out and putting it into the first free slot: that is 3
    // here, and 20 becomes the new hole.
    EXPECT_EQ(leaf.RelocateObject(objects[20], At(6, 6, 1), 20), 3);
    EXPECT_EQ(leaf.GetAt(3), objects[20]);
    EXPECT_EQ(leaf.GetAt(20), nullptr);
    EXPECT_EQ(leaf.GetChildCount(), 39u);
    EXPECT_EQ(objects[20]->GetParent(), &leaf);
}

TEST(QuadTree, RemoveAllObjectsKeepsTheQuadrants)
{
    NiPointer<CQTreeNode> root = Tree(2, 1024.0f);
    std::vector<NiPointer<NiNode>> objects;
    // Covers each depth: the first and last go to leaves, the one with radius 100 to a level-1
    // node and the one with radius 250 to the root.
    const NiBound bounds[] = {At(-400, -400, 5), At(300, 100, 100), At(0, 0, 250), At(10, 300, 1)};
    for (const NiBound& b : bounds) {
        objects.emplace_back(new NiNode);
        ASSERT_GE(root->InsertObject(objects.back(), b), 0);
    }
    root->RemoveAllObjects();
    for (const NiPointer<NiNode>& o : objects) {
        EXPECT_EQ(o->GetParent(), nullptr);
        EXPECT_EQ(o->GetRefCount(), 1u);
    }
    EXPECT_EQ(root->GetChildCount(), 4u);
    for (uint32_t q = 0; q < 4; ++q) {
        ASSERT_NE(root->GetQuadrant(q), nullptr);
        // Clearing runs down the whole tree but must spare the squares, which are children like
        // the objects.
        EXPECT_EQ(root->GetQuadrant(q)->GetChildCount(), 4u);
        for (uint32_t l = 0; l < 4; ++l)
            EXPECT_EQ(Quadrant(root->GetQuadrant(q), l)->GetChildCount(), 0u);
    }
}

TEST(QuadTree, CullingVisitsOnlyTheSquaresInView)
{
    NiPointer<CQTreeNode> root = Tree(2, 1024.0f);
    NiPointer<CountedObject> near = new CountedObject;
    NiPointer<CountedObject> far = new CountedObject;
    near->SetTranslate(NiPoint3(-400, -400, 0));
    far->SetTranslate(NiPoint3(400, 400, 0));
    root->InsertObject(near, At(-400, -400, 1));
    root->InsertObject(far, At(400, 400, 1));
    root->UpdateAtTime(0.0f, false);
    // The quad nodes keep the bounds they were built with.
    EXPECT_EQ(root->GetWorldBound().m_kCenter.x, 0.0f);
    EXPECT_EQ(near->GetWorldTranslate().x, -400.0f);
    // Childless nodes have no bound of their own: give them one.
    near->SetWorldBound(At(-400, -400, 1));
    far->SetWorldBound(At(400, 400, 1));

    // Looking down on the -x, -y corner.
    NiPointer<NiCamera> camera = new NiCamera;
    camera->SetTranslate(NiPoint3(-400, -400, 500));
    // By columns: direction -z, up +y, right +x.
    camera->SetRotate(Matrix3x3(0, 0, 1, 0, 1, 0, -1, 0, 0));
    NiFrustum frustum;
    // The view widens by 0.2 to each side per unit of distance. From a height of 500 it covers 100
    // around (-400, -400), so x and y run from -500 to -300, far from the object at (400, 400).
    frustum.m_fLeft = -0.2f;
    frustum.m_fRight = 0.2f;
    frustum.m_fTop = 0.2f;
    frustum.m_fBottom = -0.2f;
    frustum.m_fNear = 1.0f;
    frustum.m_fFar = 2000.0f;
    camera->SetViewFrustum(frustum);
    camera->UpdateAtTime(0.0f, false);
    root->CullAgainstCamera(camera);
    // Exactly one visit: reaching the object through several levels must not count it twice.
    EXPECT_EQ(near->m_iSeen, 1);
    EXPECT_EQ(far->m_iSeen, 0);
}
