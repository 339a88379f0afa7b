// Nodes: child slots with holes, moving children, refused loops, the
// recursive update and bound passes, rigid updates, ApplyTransform, lookup,
// clones, and node files (holes, loops, depth, link kinds, old names).
#include <cmath>
#include <functional>

#include "NiNode.h"
#include "NiRenderProperties.h"
#include "NiRefObject.h"
#include "NifTestSupport.h"
#include "SceneTestClasses.h"

namespace {

// Shared by the node tests, which create, save and load scene classes by name. The class scope
// lasts for the whole test body, so streams and nodes made in a test are gone before it is.
class Nodes : public testing::Test {
protected:
    ScopedNifClasses m_kClasses;
};

// Builds a leaf whose model bound is the given sphere. Radius 0 stands for an empty bound, which
// suits tests that look only at slots. The returned pointer holds a reference, so a leaf passed
// straight to a node lives on through the node's own reference.
NiPointer<TestSceneLeaf> Leaf(const NiPoint3& centre, float radius, const char* name = nullptr)
{
    NiPointer<TestSceneLeaf> leaf = new TestSceneLeaf;
    leaf->m_kModel.m_kCenter = centre;
    leaf->m_kModel.m_fRadius = radius;
    if (name)
        leaf->AssignName(name);
    return leaf;
}

// --- Children

TEST_F(Nodes, AddingPlacesAtTheTopOrInTheFirstHoleAndMovesBetweenParents)
{
    NiPointer<NiNode> node = new NiNode;
    NiPointer<TestSceneLeaf> a = Leaf({}, 0);
    NiPointer<TestSceneLeaf> b = Leaf({}, 0);
    NiPointer<TestSceneLeaf> c = Leaf({}, 0);
    EXPECT_TRUE(node->AddChildNode(a));
    EXPECT_TRUE(node->AddChildNode(b));
    EXPECT_TRUE(node->AddChildNode(c));
    EXPECT_EQ(node->GetArrayCount(), 3u);
    EXPECT_EQ(a->GetParent(), node.Get());
    // The slots go from a, b, c to a, hole, c. The array count is the top slot plus one and stays
    // 3, while the child count skips holes and drops to 2.
    EXPECT_EQ(node->RemoveChildNode(b).Get(), b.Get());
    EXPECT_EQ(b->GetParent(), nullptr);
    EXPECT_EQ(node->GetArrayCount(), 3u);
    EXPECT_EQ(node->GetChildCount(), 2u);
    // With true the first hole is taken, so b returns to slot 1 and the array does not grow.
    EXPECT_TRUE(node->AddChildNode(b, true));
    EXPECT_EQ(node->GetAt(1), b.Get());
    // Added again to the same node: it leaves slot 0 and goes to the top.
    EXPECT_TRUE(node->AddChildNode(a));
    EXPECT_EQ(node->GetAt(0), nullptr);
    EXPECT_EQ(node->GetAt(3), a.Get());
    // ... or into the first hole, which may be the one it just left.
    EXPECT_TRUE(node->AddChildNode(c, true));
    // Before this call the slots were hole, b, c, a. Now they are c, b, hole, a.
    EXPECT_EQ(node->GetAt(0), c.Get());
    EXPECT_EQ(node->GetAt(2), nullptr);
    EXPECT_TRUE(node->AddChildNode(c, true));
    // The child leaves its slot before the search for a hole, so slots 0 and 2 are both free and
    // the lower one wins.
    EXPECT_EQ(node->GetAt(0), c.Get());
    EXPECT_EQ(node->GetArrayCount(), 4u);
    // To another node.
    NiPointer<NiNode> other = new NiNode;
    // Taking a child that has a parent detaches it there first, since a child has one parent at a
    // time.
    EXPECT_TRUE(other->AddChildNode(a));
    EXPECT_EQ(a->GetParent(), other.Get());
    // The top falls by one slot only. Slot 2 is a hole as well, yet it still counts, so the result
    // is 3 and not 2.
    EXPECT_EQ(node->GetArrayCount(), 3u); // a was the last slot
    EXPECT_FALSE(node->AddChildNode(nullptr));
    // The child now belongs to the other node, so this one has nothing to hand back.
    EXPECT_EQ(node->RemoveChildNode(a).Get(), nullptr);
}

TEST_F(Nodes, AChildHeldOnlyByItsOldParentSurvivesTheMove)
{
    NiPointer<NiNode> from = new NiNode;
    NiPointer<NiNode> to = new NiNode;
    // Taken once both nodes exist, so any difference later comes from the child alone.
    const uint32_t live = NiRefObject::GetTotalObjectCount();
    // A raw pointer on purpose: the test holds no reference, and the count of 1 below is the
    // parent's own.
    TestSceneLeaf* child = new TestSceneLeaf;
    from->AddChildNode(child);
    EXPECT_EQ(child->GetRefCount(), 1u);
    // Detaching drops the last reference the child has. The move must hold one of its own until
    // the new slot has it, or the child is deleted halfway.
    EXPECT_TRUE(to->AddChildNode(child));
    EXPECT_EQ(child->GetRefCount(), 1u);
    EXPECT_EQ(child->GetParent(), to.Get());
    EXPECT_EQ(to->ReplaceChildAt(0, nullptr).Get(), child); // the returned pointer releases it
    EXPECT_EQ(NiRefObject::GetTotalObjectCount(), live);

    child = new TestSceneLeaf;
    from->AddChildNode(child);
    // The same move through ReplaceChildAt, this time into a slot past the top. Null comes back
    // because slot 3 held nothing.
    EXPECT_EQ(to->ReplaceChildAt(3, child).Get(), nullptr);
    EXPECT_EQ(to->GetAt(3), child);
    EXPECT_EQ(child->GetRefCount(), 1u);
    EXPECT_EQ(from->GetChildCount(), 0u);
}

TEST_F(Nodes, LoopsAreRefusedBeforeAnythingMoves)
{
    // The chain is root, middle, bottom. The calls below try a node under itself, under its
    // grandchild and under its child.
    NiPointer<NiNode> root = new NiNode;
    NiPointer<NiNode> middle = new NiNode;
    NiPointer<NiNode> bottom = new NiNode;
    root->AddChildNode(middle);
    middle->AddChildNode(bottom);
    EXPECT_FALSE(root->AddChildNode(root));
    EXPECT_FALSE(bottom->AddChildNode(root));
    EXPECT_FALSE(bottom->AddChildNode(middle));
    // A refused replacement returns null, just as an empty slot does, so the return value cannot
    // tell them apart. The state checks that follow show that nothing moved.
    EXPECT_EQ(bottom->ReplaceChildAt(0, middle).Get(), nullptr);
    EXPECT_EQ(middle->ReplaceChildAt(0, middle).Get(), nullptr);
    EXPECT_EQ(middle->GetParent(), root.Get());
    EXPECT_EQ(middle->GetAt(0), bottom.Get());
    // The refusal comes before the child array grows, so not even an empty slot is left behind.
    EXPECT_EQ(bottom->GetArrayCount(), 0u);
    EXPECT_EQ(root->GetAt(0), middle.Get());
    // Moving down the other way is fine: the middle node becomes a leaf's sibling.
    EXPECT_TRUE(root->AddChildNode(bottom));
    EXPECT_EQ(middle->GetChildCount(), 0u);
}

TEST_F(Nodes, ReplacingPastTheTopGrowsAndLeavesHoles)
{
    // Room for two, filled at once, so the replacement below has to grow the array.
    NiPointer<NiNode> node = new NiNode(2);
    node->AddChildNode(Leaf({}, 0));
    node->AddChildNode(Leaf({}, 0));
    ASSERT_EQ(node->GetChildCapacity(), 2u);
    NiPointer<TestSceneLeaf> child = Leaf({}, 0);
    // Index 5 needs six slots, so both capacity and count become 6, and slots 2 to 4 are holes.
    EXPECT_EQ(node->ReplaceChildAt(5, child).Get(), nullptr);
    EXPECT_EQ(node->GetChildCapacity(), 6u);
    EXPECT_EQ(node->GetArrayCount(), 6u);
    for (uint32_t i = 2; i < 5; ++i)
        EXPECT_EQ(node->GetAt(i), nullptr) << i;
    EXPECT_EQ(node->GetAt(5), child.Get());

    // Below the top the old occupant comes back without its parent.
    NiPointer<TestSceneLeaf> replacement = Leaf({}, 0);
    // The returned pointer keeps the old child alive after its slot is taken over.
    NiPointer<NiAVObject> old = node->ReplaceChildAt(0, replacement);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->GetParent(), nullptr);
    EXPECT_EQ(replacement->GetParent(), node.Get());
    // A null child past the top still moves the top.
    node->ReplaceChildAt(7, nullptr);
    // Index 7 makes the count 8. The three children sit in slots 0, 1 and 5.
    EXPECT_EQ(node->GetArrayCount(), 8u);
    EXPECT_EQ(node->GetChildCount(), 3u);

    // The holes survive a save and load.
    NiStream writer;
    writer.AddTopObject(node);
    const std::vector<uint8_t> bytes = SaveToBytes(writer);
    NiStream reader;
    ASSERT_TRUE(LoadBytes(reader, bytes)) << reader.GetErrorText();
    auto* loaded = static_cast<NiNode*>(reader.GetTopObjectAt(0));
    EXPECT_EQ(loaded->GetArrayCount(), 8u);
    EXPECT_EQ(loaded->GetChildCount(), 3u);
    EXPECT_EQ(loaded->GetAt(2), nullptr);
    EXPECT_NE(loaded->GetAt(5), nullptr);
    // The parent is set again while links are resolved, and it must be the loaded node, not the
    // one that was saved.
    EXPECT_EQ(loaded->GetAt(5)->GetParent(), loaded);
    EXPECT_TRUE(loaded->IsEquivalent(node));
    EXPECT_EQ(SaveToBytes(reader), bytes);
}

TEST_F(Nodes, ReservingRoomKeepsTheChildrenAndNeverShrinks)
{
    NiPointer<NiNode> node = new NiNode(1);
    NiPointer<TestSceneLeaf> first = Leaf({}, 0);
    node->AddChildNode(first);
    // Growing moves the slots to a larger array, and the children must come across in place.
    node->ReserveChildren(4);
    EXPECT_EQ(node->GetChildCapacity(), 4u);
    EXPECT_EQ(node->GetAt(0), first.Get());
    // One reference is the test's pointer and one is the slot's. A higher or lower number would
    // mean the move to the larger array leaked or dropped one.
    EXPECT_EQ(first->GetRefCount(), 2u);
    // A request below the present capacity changes nothing.
    node->ReserveChildren(2);
    EXPECT_EQ(node->GetChildCapacity(), 4u);
    // Three more fill the four slots exactly, so the reserved room is used before the array grows
    // again.
    for (int i = 0; i < 3; ++i)
        node->AddChildNode(Leaf({}, 0));
    EXPECT_EQ(node->GetChildCapacity(), 4u);
    EXPECT_EQ(node->GetArrayCount(), 4u);
    // Past the room the array grows by its step again.
    node->AddChildNode(Leaf({}, 0));
    EXPECT_EQ(node->GetChildCapacity(), 5u);
    EXPECT_EQ(node->GetChildCount(), 5u);
}

TEST_F(Nodes, RemovingTheLastChildLowersTheTopAndAMiddleOneLeavesAHole)
{
    NiPointer<NiNode> node = new NiNode;
    for (int i = 0; i < 3; ++i)
        node->AddChildNode(Leaf({}, 0));
    // Slot 2 is the top, so the count drops with it. Taking slot 0 afterwards leaves a hole and
    // the count stays at 2.
    NiPointer<NiAVObject> last = node->RemoveChildAt(2);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetParent(), nullptr);
    EXPECT_EQ(node->GetArrayCount(), 2u);
    EXPECT_NE(node->RemoveChildAt(0), nullptr);
    EXPECT_EQ(node->GetArrayCount(), 2u);
    EXPECT_EQ(node->GetChildCount(), 1u);
    EXPECT_EQ(node->RemoveChildAt(0), nullptr); // the hole
    // An index past the top gives null, as a hole does.
    EXPECT_EQ(node->RemoveChildAt(9), nullptr);
}

TEST_F(Nodes, DestroyingANodeClearsItsChildrensParent)
{
    // Held outside the inner scope, so the child outlives its parent. Its parent pointer has to be
    // cleared by then, or it would point at a deleted node.
    NiPointer<TestSceneLeaf> child = Leaf({}, 0);
    {
        NiPointer<NiNode> node = new NiNode;
        node->AddChildNode(child);
    }
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(child->GetRefCount(), 1u);
}

// --- Passes

TEST_F(Nodes, UpdateComposesTransformsAndMergesBounds)
{
    NiPointer<NiNode> root = new NiNode;
    NiPointer<NiNode> inner = new NiNode;
    NiPointer<TestSceneLeaf> a = Leaf({0, 0, 0}, 1);
    NiPointer<TestSceneLeaf> b = Leaf({0, 0, 0}, 1);
    // The root's scale also acts on the offsets below it. For a: (1,0,0) plus inner's (0,1,0) is
    // (1,1,0), times 2 is (2,2,0), plus (10,0,0) is (12,2,0). By the same sum b lands at (8,2,0).
    root->SetTranslate(NiPoint3(10, 0, 0));
    root->SetScale(2.0f);
    inner->SetTranslate(NiPoint3(0, 1, 0));
    a->SetTranslate(NiPoint3(1, 0, 0));
    b->SetTranslate(NiPoint3(-1, 0, 0));
    root->AddChildNode(inner);
    inner->AddChildNode(a);
    inner->AddChildNode(b);
    root->UpdateAtTime(0.0f, false);
    EXPECT_EQ(a->GetWorldTranslate().x, 12.0f);
    EXPECT_EQ(a->GetWorldTranslate().y, 2.0f);
    EXPECT_EQ(a->GetWorldScale(), 2.0f);
    EXPECT_EQ(a->GetWorldBound().m_fRadius, 2.0f);
    const NiBound& bound = root->GetWorldBound();
    // Two spheres of radius 2 stand 4 apart, at x 8 and x 12. The sphere round both has its centre
    // halfway, at x 10, and radius 2 + 2 = 4.
    EXPECT_FLOAT_EQ(bound.m_kCenter.x, 10.0f);
    EXPECT_FLOAT_EQ(bound.m_kCenter.y, 2.0f);
    EXPECT_FLOAT_EQ(bound.m_fRadius, 4.0f);

    // A child's update refreshes the bounds up to the root.
    a->SetTranslate(NiPoint3(5, 0, 0));
    // Only the leaf is updated, yet the new bound has to travel up. a is now at x 20 and b still
    // at 8, so the merged radius is (12 + 4) / 2 = 8. The inner node is the root's one child, so
    // both radii agree.
    a->UpdateAtTime(0.0f, false);
    EXPECT_GT(root->GetWorldBound().m_fRadius, 4.0f);
    EXPECT_FLOAT_EQ(inner->GetWorldBound().m_fRadius, root->GetWorldBound().m_fRadius);
}

TEST_F(Nodes, ChildrenWithEmptyBoundsLeaveTheNodeEmpty)
{
    NiPointer<NiNode> node = new NiNode;
    // Radius 0 makes this bound empty, whatever its centre is. The childless node is empty too,
    // and the null at slot 4 adds holes that the merge has to step over.
    node->AddChildNode(Leaf({1, 2, 3}, 0));
    node->AddChildNode(new NiNode);
    node->ReplaceChildAt(4, nullptr);
    // A stale bound is planted here to show that the update clears it when no child has one to
    // offer.
    node->SetWorldBound(NiBound{NiPoint3(1, 1, 1), 5.0f});
    node->UpdateAtTime(0.0f, false);
    EXPECT_EQ(node->GetWorldBound().m_fRadius, 0.0f);
    NiDebugStrings lines;
    node->AddDebugStrings(lines);
    EXPECT_EQ(lines.back(), "m_bVisual = false");
    node->AddChildNode(Leaf({0, 0, 0}, 2));
    node->UpdateAtTime(0.0f, false);
    // The result is the new leaf's sphere alone. Had the empty leaf's centre at (1,2,3) been
    // merged, the radius would be larger than 2.
    EXPECT_EQ(node->GetWorldBound().m_fRadius, 2.0f);
}

TEST_F(Nodes, SelectedUpdateVisitsMarkedChildrenButMergesEveryBound)
{
    NiPointer<NiNode> node = new NiNode;
    NiPointer<TestSceneLeaf> marked = Leaf({}, 1);
    NiPointer<TestSceneLeaf> unmarked = Leaf({}, 1);
    node->AddChildNode(marked);
    node->AddChildNode(unmarked);
    // A full update first puts both leaves at the origin, which gives the unmarked one a known old
    // bound.
    node->UpdateAtTime(0.0f, false);
    marked->SetTranslate(NiPoint3(0, 4, 0));
    unmarked->SetTranslate(NiPoint3(0, -4, 0));
    node->SetFlags(NiAVObject::SELECTIVE_UPDATE | NiAVObject::SELECTIVE_XFORMS);
    marked->SetFlags(NiAVObject::SELECTIVE_UPDATE | NiAVObject::SELECTIVE_XFORMS);
    // Without SELECTIVE_UPDATE this leaf is passed over, even though it carries the transform
    // flag.
    unmarked->SetFlags(NiAVObject::SELECTIVE_XFORMS);
    node->UpdateSelectedDownward(1.0f);
    EXPECT_EQ(marked->GetWorldTranslate().y, 4.0f);
    EXPECT_EQ(unmarked->GetWorldTranslate().y, 0.0f);
    // The old bound at the origin still counts.
    EXPECT_FLOAT_EQ(node->GetWorldBound().m_kCenter.y, 2.0f);
    EXPECT_FLOAT_EQ(node->GetWorldBound().m_fRadius, 3.0f);
}

TEST_F(Nodes, SelectiveFlagsGatherFromTheSubtree)
{
    NiPointer<NiNode> root = new NiNode;
    NiPointer<NiNode> moving = new NiNode;
    NiPointer<TestSceneLeaf> below = Leaf({}, 1);
    NiPointer<TestSceneLeaf> still = Leaf({}, 1);
    TestController* controller = new TestController;
    // Tells the flag pass that this controller changes the transform, which marks the node and all
    // that hangs below it.
    controller->m_bTransform = true;
    moving->PrependController(controller);
    root->AddChildNode(moving);
    root->AddChildNode(still);
    moving->AddChildNode(below);
    // Both flags are gathered upward by reference: one starts false and turns true when something
    // needs updates, the other starts true and turns false when something moves against the root.
    bool selected = false;
    bool rigid = true;
    root->SetSelectiveUpdateFlags(selected, false, rigid);
    EXPECT_TRUE(selected);
    EXPECT_FALSE(rigid);
    // The mask keeps bits 1 to 4, where the selective flags lie, and drops others such as the cull
    // bit. The root needs visiting but does not move itself.
    EXPECT_EQ(root->GetFlags() & 0x1E, NiAVObject::SELECTIVE_UPDATE);
    // Rigid for its own subtree, not for its parent.
    EXPECT_EQ(moving->GetFlags() & 0x1E,
              NiAVObject::SELECTIVE_UPDATE | NiAVObject::SELECTIVE_XFORMS | NiAVObject::SELECTIVE_RIGID);
    // This leaf has no controller; it inherits the transform flag from its moving parent.
    EXPECT_EQ(below->GetFlags() & 0x1E,
              NiAVObject::SELECTIVE_UPDATE | NiAVObject::SELECTIVE_XFORMS | NiAVObject::SELECTIVE_RIGID);
    EXPECT_EQ(still->GetFlags() & 0x1E, NiAVObject::SELECTIVE_RIGID);

    // The rigid subtree's bound follows one transform of its model bound.
    root->UpdateAtTime(0.0f, false);
    // The order matters. The model bound is taken from the updated subtree before the node moves,
    // so the later pass can carry it along with one transform.
    root->ComputeModelBound();
    moving->SetTranslate(NiPoint3(0, 0, 7));
    root->UpdateSelectedAtTime(1.0f);
    // The count is 1 after two passes, so the first update, called with false, did not run the
    // controller.
    EXPECT_EQ(controller->m_uiUpdates, 1u);
    EXPECT_FLOAT_EQ(moving->GetWorldBound().m_kCenter.z, 7.0f);
    EXPECT_FLOAT_EQ(moving->GetWorldBound().m_fRadius, 1.0f);
    EXPECT_EQ(below->GetWorldTranslate().z, 7.0f);
}

TEST_F(Nodes, ApplyTransformIsReExpressedInTheNodesFrame)
{
    NiPointer<NiNode> node = new NiNode;
    NiPointer<TestSceneLeaf> leaf = Leaf({}, 1);
    node->AddChildNode(leaf);
    node->SetTranslate(NiPoint3(1, 0, 0));
    node->SetScale(2.0f);
    Matrix3x3 identity;
    // The move of 2 is divided by the node's scale of 2, so the leaf receives 1. The node's own
    // translation cancels out and must not be taken off the move.
    node->ApplyTransform(identity, NiPoint3(2, 0, 0), true);
    EXPECT_EQ(leaf->m_uiApplied, 1u);
    EXPECT_TRUE(leaf->m_kAppliedRotation.Equals(identity));
    EXPECT_FLOAT_EQ(leaf->m_kAppliedTranslation.x, 1.0f);

    // A quarter turn about z: a move along y becomes a move along x.
    Matrix3x3 turn;
    turn.RotationAboutZ(static_cast<float>(M_PI / 2));
    node->SetRotate(turn);
    node->SetTranslate(NiPoint3(0, 0, 0));
    node->SetScale(1.0f);
    // This call needs the identity matrix intact. Further down the same variable is overwritten
    // with the transposed turn.
    node->ApplyTransform(identity, NiPoint3(0, 2, 0), true);
    NiPoint3 expected;
    // The expected vector comes from the inverse rotation, which for a pure rotation is the
    // transpose, so the test does not depend on which way RotationAboutZ turns.
    turn.Transpose(identity);
    identity.TransformVector(expected, NiPoint3(0, 2, 0));
    // Compared with a tolerance, because the cosine of a quarter turn is not exactly zero in
    // floating point.
    EXPECT_NEAR(leaf->m_kAppliedTranslation.x, expected.x, 1e-6);
    EXPECT_NEAR(leaf->m_kAppliedTranslation.y, expected.y, 1e-6);
    // Not relative: passed on unchanged.
    node->ApplyTransform(turn, NiPoint3(3, 4, 5), false);
    EXPECT_TRUE(leaf->m_kAppliedRotation.Equals(turn));
    EXPECT_EQ(leaf->m_kAppliedTranslation.y, 4.0f);
}

TEST_F(Nodes, FindObjectNamedSearchesDepthFirstInSlotOrder)
{
    NiPointer<NiNode> root = new NiNode;
    NiPointer<NiNode> left = new NiNode;
    NiPointer<TestSceneLeaf> deep = Leaf({}, 0, "x");
    NiPointer<TestSceneLeaf> shallow = Leaf({}, 0, "x");
    // Slot 0 stays a hole, so the search has to step over it.
    root->ReplaceChildAt(1, left);
    root->ReplaceChildAt(2, shallow);
    left->AddChildNode(deep);
    // The leaf at the deeper level wins, because slot 1 is searched to its end before slot 2 is
    // looked at.
    EXPECT_EQ(root->FindObjectNamed("x"), deep.Get());
    EXPECT_EQ(root->FindObjectNamed("y"), nullptr);
    root->AssignName("x");
    // A node tests its own name before its children's.
    EXPECT_EQ(root->FindObjectNamed("x"), root.Get());
}

TEST_F(Nodes, CloneKeepsSlotsAndIsEquivalent)
{
    NiPointer<NiNode> root = new NiNode;
    // The slots are filled out of order, which leaves holes at 0 and 2 and a count of 4.
    root->ReplaceChildAt(3, Leaf({}, 1));
    root->ReplaceChildAt(1, new NiNode);
    NiPointer<NiNode> copy = static_cast<NiNode*>(NiObject::MakeClone(root));
    EXPECT_EQ(copy->GetArrayCount(), 4u);
    EXPECT_EQ(copy->GetChildCapacity(), 4u);
    EXPECT_EQ(copy->GetAt(0), nullptr);
    ASSERT_NE(copy->GetAt(3), nullptr);
    // The child must be a copy. If it were shared, it could not have the clone as its parent.
    EXPECT_NE(copy->GetAt(3), root->GetAt(3));
    EXPECT_EQ(copy->GetAt(3)->GetParent(), copy.Get());
    EXPECT_TRUE(copy->IsEquivalent(root));
    // Losing one child is enough to end the equivalence, so the check above is not true for any
    // two nodes.
    copy->RemoveChildAt(1);
    EXPECT_FALSE(copy->IsEquivalent(root));
}

// --- Files

TEST_F(Nodes, CurrentFixtureLoadsAndSavesToTheSameBytes)
{
    const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("node_10_2_0_0.txt"));
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, bytes)) << stream.GetErrorText();
    auto* root = static_cast<NiNode*>(stream.GetTopObjectAt(0));
    // Checked for the exact class, so a derived class loaded in its place would fail too.
    ASSERT_TRUE(NiObject::IsExactKind(&NiNode::ms_RTTI, root));
    EXPECT_EQ(root->GetArrayCount(), 3u);
    EXPECT_EQ(root->GetAt(1), nullptr);
    auto* inner = root->GetAt(0);
    auto* leaf = static_cast<TestSceneLeaf*>(root->GetAt(2));
    EXPECT_TRUE(inner->GetAppCulled());
    // Both lookups must give the same object: a property linked twice in the file is loaded once
    // and shared.
    EXPECT_EQ(root->FindPropertyByType(NiProperty::MATERIAL), leaf->FindPropertyByType(NiProperty::MATERIAL));
    // Written tail to head, linked at the head: the list order is back.
    EXPECT_EQ(leaf->GetPropertyList().GetHead()->m_element, leaf->FindPropertyByType(NiProperty::ALPHA));
    ASSERT_NE(leaf->GetCollisionObject(), nullptr);
    EXPECT_EQ(SaveToBytes(stream), bytes);

    // World values are worked out by this pass, so the position and bound are checked after it.
    root->UpdateAtTime(0.0f, false);
    EXPECT_FLOAT_EQ(leaf->GetWorldTranslate().y, 3.0f);
    EXPECT_FLOAT_EQ(root->GetWorldBound().m_fRadius, 2.0f);
}

// One row per shape of tree: it saves, loads back equivalent and saves to
// the same bytes; its copy through the stream and its clone are equivalent.
TEST_F(Nodes, SceneTreesRoundTrip)
{
    struct Row {
        const char* m_pcName;
        // A function rather than a ready tree, so each tree is built in its own turn of the loop.
        // It returns a raw pointer, and the loop takes the first reference.
        std::function<NiNode*()> m_kMake;
    };
    const std::vector<Row> rows = {
        {"an empty node", [] { return new NiNode; }},
        {"a node with holes",
         [] {
             NiNode* node = new NiNode;
             // Slots 0, 2 and 3 are left as holes, so a writer that packed the children together
             // would fail this row.
             node->ReplaceChildAt(1, Leaf({1, 0, 0}, 2));
             node->ReplaceChildAt(4, new NiNode);
             return node;
         }},
        {"a moved, turned, scaled and culled node",
         [] {
             NiNode* node = new NiNode;
             node->SetTranslate(NiPoint3(1, -2, 3));
             Matrix3x3 turn;
             turn.RotationAboutX(0.25f);
             node->SetRotate(turn);
             node->SetScale(0.5f);
             // Bit 0 culls the node, and the high bits show that all 16 bits of the flags survive
             // the file.
             node->SetFlags(0xF3C1);
             node->AssignName("moved");
             return node;
         }},
        {"every property kind",
         [] {
             NiNode* node = new NiNode;
             for (const char* kind :
                  {"NiAlphaProperty", "NiDitherProperty", "NiFogProperty", "NiMaterialProperty",
                   "NiRendererSpecificProperty", "NiShadeProperty", "NiSpecularProperty", "NiStencilProperty",
                   "NiVertexColorProperty", "NiWireframeProperty", "NiZBufferProperty"}) {
                 NiObject* property = NiStream::CreateObjectByClassName(kind);
                 // An EXPECT, since an ASSERT returns without a value and does not compile in a
                 // lambda that returns one.
                 EXPECT_NE(property, nullptr) << kind;
                 node->AttachProperty(static_cast<NiProperty*>(property));
             }
             return node;
         }},
        {"a property shared by two leaves and a collision object",
         [] {
             NiNode* node = new NiNode;
             // One property sits on both leaves and comes second on b, so the row covers sharing
             // and list order together.
             NiAlphaProperty* alpha = new NiAlphaProperty;
             TestSceneLeaf* a = new TestSceneLeaf;
             TestSceneLeaf* b = new TestSceneLeaf;
             a->AttachProperty(alpha);
             b->AttachProperty(new NiShadeProperty);
             b->AttachProperty(alpha);
             b->AssignCollisionObject(new TestCollisionObject);
             node->AddChildNode(a);
             node->AddChildNode(b);
             return node;
         }},
        {"three levels",
         [] {
             NiNode* root = new NiNode;
             NiNode* middle = new NiNode;
             root->AddChildNode(middle);
             middle->AddChildNode(new NiNode);
             middle->AddChildNode(Leaf({}, 1, "leaf"));
             return root;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.m_pcName);
        // Takes ownership of the new tree, which is released at the end of each turn.
        NiPointer<NiNode> tree = row.m_kMake();
        NiStream writer;
        writer.AddTopObject(tree);
        const std::vector<uint8_t> first = SaveToBytes(writer);
        NiStream reader;
        ASSERT_TRUE(LoadBytes(reader, first)) << reader.GetErrorText();
        NiObject* loaded = reader.GetTopObjectAt(0);
        EXPECT_TRUE(loaded->IsEquivalent(tree));
        // Flags are compared on their own, so a lost bit is reported directly.
        EXPECT_EQ(static_cast<NiNode*>(loaded)->GetFlags(), tree->GetFlags());
        EXPECT_EQ(SaveToBytes(reader), first);
        EXPECT_TRUE(NiObject::CopyViaStream(tree)->IsEquivalent(tree));
        CloningContext context;
        // Some rows name their objects, so names are copied for the comparison with the original.
        context.m_uiNameMode = CloningContext::NAME_COPY;
        NiPointer<NiObject> clone = NiObject::CloneWithContext(tree, context);
        EXPECT_TRUE(clone->IsEquivalent(tree));
    }
}

TEST_F(Nodes, TenZeroFixtureKeepsLowFlagsAndTellsTheCollisionObject)
{
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(ReadSceneFixture("node_10_0_1_0.txt")))) << stream.GetErrorText();
    auto* root = static_cast<NiNode*>(stream.GetTopObjectAt(0));
    EXPECT_EQ(root->GetFlags(), 0x0030);
    auto* leaf = static_cast<TestSceneLeaf*>(root->GetAt(0));
    EXPECT_EQ(leaf->GetFlags(), 0x0021);
    // Bit 0 of 0x0021 is the cull bit, so the leaf counts as culled.
    EXPECT_TRUE(leaf->GetAppCulled());
    auto* collision = static_cast<TestCollisionObject*>(leaf->GetCollisionObject());
    ASSERT_NE(collision, nullptr);
    // The one entry shows that the collision object was told about the load once, with the version
    // of the file and not the current one.
    EXPECT_EQ(collision->m_kAfterLoads, std::vector<uint32_t>{NiPackVersion(10, 0, 1, 0)});
    ASSERT_NE(root->FindPropertyByType(9), nullptr);
    // Saved in the current form, it loads back equivalent.
    NiStream again;
    // The second stream reads what the first one writes, so an old tree has to pass through the
    // current layout unharmed.
    ASSERT_TRUE(LoadBytes(again, SaveToBytes(stream)));
    EXPECT_TRUE(again.GetTopObjectAt(0)->IsEquivalent(root));
}

TEST_F(Nodes, CollisionSwitchLoadsAsANode)
{
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(ReadSceneFixture("switch_5_0_0_1.txt")))) << stream.GetErrorText();
    NiObject* top = stream.GetTopObjectAt(0);
    // The exact kind is asked for, so a subclass standing in for the old switch would not pass.
    EXPECT_TRUE(NiObject::IsExactKind(&NiNode::ms_RTTI, top));
    EXPECT_EQ(static_cast<NiNode*>(top)->GetCollisionObject(), nullptr);
}

// A node record of the current version with these children links.
std::string NodeRecord(const std::string& label, const std::string& children, const std::string& effects = "",
                       const std::string& properties = "", const std::string& className = "NiNode")
{
    // The label doubles as the object's name. A list argument holds labels or raw object numbers
    // parted by spaces, and an empty one gives a list of no links. A plain "link -1" is a null
    // link. The fields have to stay in the loader's order.
    return "object " + label + " " + className + "\n  text \"" + label +
           "\"\n  links\n  link -1\n  u16 16\n  point3 0 0 0\n  matrix3 1 0 0 0 1 0 0 0 1\n  f32 1\n  links " +
           properties + "\n  link -1\n  links " + children + "\n  links " + effects + "\n";
}

const char* kHeader = "version 10.2.0.0\nuserversion 0\n";

TEST_F(Nodes, DamagedTreesFailCleanly)
{
    struct Case {
        const char* m_pcName;
        std::string m_kText;
    };
    // A valid object that is no node, leaf or NiProperty, used where a link needs one of the right
    // class.
    const std::string prop = "object P TestProperty\n  u32 0  color 0 0 0\n";
    // The loops cover both directions of linking. In the cycle of three the records stand as C, B,
    // A, so the link that closes the loop is met in a different order than in the cycle of two.
    const Case cases[] = {
        {"a child of itself", kHeader + NodeRecord("A", "A") + "top A\n"},
        {"a cycle of two", kHeader + NodeRecord("A", "B") + NodeRecord("B", "A") + "top A\n"},
        {"a cycle of three, linked last first",
         kHeader + NodeRecord("C", "A") + NodeRecord("B", "C") + NodeRecord("A", "B") + "top A\n"},
        {"a child of the wrong class", kHeader + NodeRecord("A", "P") + prop + "top A\n"},
        {"a property of the wrong class", kHeader + NodeRecord("A", "", "", "P") + prop + "top A\n"},
        {"an effect link", kHeader + NodeRecord("A", "", "B") + NodeRecord("B", "") + "top A\n"},
        {"a child link outside the file", kHeader + NodeRecord("A", "7") + "top A\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_pcName);
        // Counted before the stream exists and again after it is gone. Objects in a cycle hold
        // references to each other, so a failed load has to undo its links or they would stay
        // alive.
        const uint32_t live = NiRefObject::GetTotalObjectCount();
        {
            NiStream stream;
            EXPECT_FALSE(LoadBytes(stream, BuildSceneText(c.m_kText)));
            EXPECT_EQ(stream.GetErrorCode(), NI_STREAM_DAMAGED) << stream.GetErrorText();
            // A refused file must not hand out a half-built tree.
            EXPECT_EQ(stream.GetTopObjectCount(), 0u);
        }
        EXPECT_EQ(NiRefObject::GetTotalObjectCount(), live);
    }
}

TEST_F(Nodes, AChildCountTheFileCannotHoldFailsBeforeAnythingIsSized)
{
    std::vector<uint8_t> bytes = BuildSceneText(kHeader + NodeRecord("A", "") + "top A\n");
    // The children count is the second-to-last field of the only record,
    // before the effect count and the top-level list (count and one link).
    const size_t at = bytes.size() - 4 - 4 - 4 - 4;
    // Guards the offset: the count of an empty list is zero, and a changed layout would most
    // likely put another value here.
    ASSERT_EQ(bytes[at], 0u);
    // Low byte first, these four bytes make 0x7FFFFFFF, or 2147483647 children. The loader has to
    // weigh the count against the file before it reserves slots.
    bytes[at] = 0xFF;
    bytes[at + 1] = 0xFF;
    bytes[at + 2] = 0xFF;
    bytes[at + 3] = 0x7F;
    NiStream stream;
    EXPECT_FALSE(LoadBytes(stream, bytes));
    EXPECT_EQ(stream.GetErrorCode(), NI_STREAM_DAMAGED);
}

TEST_F(Nodes, TreesDeeperThanTheLimitFail)
{
    // A chain of nodes, each the only child of the one before; written
    // either root first or deepest first (the links then close bottom up).
    auto chain = [](uint32_t levels, bool rootFirst) {
        std::string text = kHeader;
        for (uint32_t k = 0; k < levels; ++k) {
            // k is the place in the file and i the node's number. With three levels written
            // deepest first, k = 0, 1, 2 gives N2, N1, N0.
            const uint32_t i = rootFirst ? k : levels - 1 - k;
            std::string child, name = "N";
            // The deepest node has no next one, so its child list stays empty.
            if (i + 1 < levels) {
                child = "N";
                child += std::to_string(i + 1);
            }
            name += std::to_string(i);
            text += NodeRecord(name, child);
        }
        // The top is named by label, so N0 is found wherever its record stands.
        return text + "top N0\n";
    };
    // The order matters for a depth check made while linking: deepest first, a parent has no
    // ancestors yet when its child is attached, so counting upward alone would miss the depth.
    for (bool rootFirst : {true, false}) {
        SCOPED_TRACE(rootFirst ? "root first" : "deepest first");
        NiStream atLimit;
        ASSERT_TRUE(LoadBytes(atLimit, BuildSceneText(chain(NI_MAX_TREE_DEPTH, rootFirst))))
            << atLimit.GetErrorText();
        auto* node = static_cast<NiNode*>(atLimit.GetTopObjectAt(0));
        // The recursive pass has to cope with the deepest tree the loader lets through.
        node->UpdateAtTime(0.0f, false);
        NiStream tooDeep;
        EXPECT_FALSE(LoadBytes(tooDeep, BuildSceneText(chain(NI_MAX_TREE_DEPTH + 1, rootFirst))));
        EXPECT_EQ(tooDeep.GetErrorCode(), NI_STREAM_DAMAGED);
        EXPECT_EQ(tooDeep.GetTopObjectCount(), 0u);
    }
}

TEST_F(Nodes, AChildListedTwiceEndsInItsLastSlot)
{
    NiStream stream;
    // The leaf's record has the same fields as a node up to its last null link, then a bound in
    // place of the child and effect lists.
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(kHeader + NodeRecord("A", "L L") +
                                                 "object L TestSceneLeaf\n  text \"L\"\n  links\n  link -1\n"
                                                 "  u16 16\n  point3 0 0 0\n  matrix3 1 0 0 0 1 0 0 0 1\n"
                                                 "  f32 1\n  links\n  link -1\n  bound 0 0 0 1\ntop A\n")))
        << stream.GetErrorText();
    auto* node = static_cast<NiNode*>(stream.GetTopObjectAt(0));
    // The second link moves the leaf out of slot 0, just as adding it twice by hand does. The node
    // is left with a hole and one child, and the load still succeeds.
    EXPECT_EQ(node->GetAt(0), nullptr);
    EXPECT_NE(node->GetAt(1), nullptr);
    EXPECT_EQ(node->GetChildCount(), 1u);
}

} // namespace
