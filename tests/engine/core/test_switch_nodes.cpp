// Switch and level-of-detail nodes: only the active child is drawn and
// updated, stale children catch up when shown, the stamps follow the
// children, and range and screen data pick levels; files and clones.
#include <gtest/gtest.h>

#include "CloningContext.h"
#include "CullTestScenes.h"
#include "NiLODNode.h"
#include "NiSwitchNode.h"
#include "NifTestSupport.h"

namespace {

using fakes::RecordingRenderer;
using Order = std::vector<std::string>;

// Each test gets a renderer of its own, and what was drawn is read from its recorded calls.
// Members are destroyed in reverse order, so this reference to the renderer is dropped before the
// class scope ends.
class SwitchNodes : public testing::Test {
protected:
    ScopedNifClasses m_kClasses;
    NiPointer<RecordingRenderer> m_spRenderer = new RecordingRenderer;
};

// Changes the first occurrence only, so the searched text must be specific enough to hit the
// intended field. A text that is not found fails the test instead of quietly loading the unchanged
// scene.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // EXPECT_NE does not leave the function, and replace would throw on npos.
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Without an active child an ordinary update leaves the last world bound in place, here that of b.
// Only a direct UpdateWorldBound clears it to radius zero.
TEST_F(SwitchNodes, OnlyTheActiveChildIsDrawnAndNoneKeepsTheBound)
{
    NiPointer<NiSwitchNode> node = new NiSwitchNode;
    NiPointer<NiTriShape> a = MeshAt(NiPoint3(10, 0, 0), 1.0f);
    NiPointer<NiTriShape> b = MeshAt(NiPoint3(20, 0, 0), 2.0f);
    node->AddChildNode(a);
    node->AddChildNode(b);
    node->SetIndex(1);
    Refresh(node);
    EXPECT_TRUE(node->GetWorldBound().Equals(b->GetWorldBound()));
    NiPointer<NiCamera> camera = WideCamera(m_spRenderer);
    camera->SetScene(node);
    camera->RenderScene();
    EXPECT_EQ(DrawnShapes(*m_spRenderer, {{"a", a}, {"b", b}}), (Order{"b"}));

    node->SetIndex(-1);
    node->UpdateAtTime(1.0f, false);
    EXPECT_TRUE(node->GetWorldBound().Equals(b->GetWorldBound()));
    // The first frame drew b, and its call would otherwise still be in the record.
    m_spRenderer->ClearCalls();
    camera->RenderScene();
    EXPECT_TRUE(m_spRenderer->CallsNamed("RenderShape").empty());
    // Asked directly for its bound, it has none.
    node->UpdateWorldBound();
    EXPECT_EQ(node->GetWorldBound().m_fRadius, 0.0f);
}

// Each child has a stamp that is compared with the node's update counter. An update stamps just
// the active child. Culling finds a shown child with an old stamp and updates it with the last
// time before drawing it.
TEST_F(SwitchNodes, AChildShownAfterUpdatesCatchesUpWithTheLastTimeWhenCulled)
{
    NiPointer<NiSwitchNode> node = new NiSwitchNode;
    NiPointer<NiTriShape> a = MeshAt(NiPoint3(10, 0, 0), 1.0f);
    // A switch node as the second child remembers the time it was given.
    NiPointer<NiSwitchNode> inner = new NiSwitchNode;
    NiPointer<NiTriShape> b = MeshAt(NiPoint3(20, 0, 0), 1.0f);
    inner->AddChildNode(b);
    inner->SetIndex(0);
    node->AddChildNode(a);
    node->AddChildNode(inner);
    node->SetIndex(0);
    node->UpdateAtTime(2.5f, false);
    EXPECT_EQ(node->GetChildStamp(0), node->GetUpdateCounter());
    // The inactive child was passed over: its stamp is still 0 and its own time was never set.
    EXPECT_EQ(node->GetChildStamp(1), 0u);
    EXPECT_EQ(inner->GetLastUpdateTime(), 0.0f);

    node->SetIndex(1);
    NiPointer<NiCamera> camera = WideCamera(m_spRenderer);
    camera->SetScene(node);
    // No update follows the SetIndex above, so the 2.5 found in the inner node can only have come
    // through culling.
    camera->RenderScene();
    EXPECT_EQ(inner->GetLastUpdateTime(), 2.5f);
    EXPECT_EQ(node->GetChildStamp(1), node->GetUpdateCounter());
    EXPECT_EQ(DrawnShapes(*m_spRenderer, {{"a", a}, {"b", b}}), (Order{"b"}));

    // With every child updated, culling updates nothing again.
    node->SetUpdateOnlyActive(false);
    node->UpdateAtTime(4.0f, false);
    EXPECT_EQ(inner->GetLastUpdateTime(), 4.0f);
    node->SetIndex(1);
    // The inner node is moved to another time behind the outer node's back. Its stamp is current,
    // so culling leaves the 1.0 alone; a needless catch-up would put 4.0 back.
    inner->UpdateAtTime(1.0f, false);
    camera->RenderScene();
    EXPECT_EQ(inner->GetLastUpdateTime(), 1.0f);
}

// Stamps and slots must stay the same length through every change to the children, and the index
// must never be left on a slot whose child was removed.
TEST_F(SwitchNodes, StampsFollowTheChildrenAndRemovingTheActiveOneLeavesNone)
{
    NiPointer<NiSwitchNode> node = new NiSwitchNode;
    NiPointer<NiNode> a = new NiNode;
    NiPointer<NiNode> b = new NiNode;
    NiPointer<NiNode> c = new NiNode;
    node->AddChildNode(a);
    node->AddChildNode(b);
    node->SetIndex(1);
    node->UpdateAtTime(0.0f, false);
    EXPECT_EQ(node->GetUpdateCounter(), 2u);
    EXPECT_EQ(node->GetStampCount(), 2u);

    // Past the top: the stamps grow with the slots.
    node->ReplaceChildAt(4, c);
    EXPECT_EQ(node->GetStampCount(), 5u);
    EXPECT_EQ(node->GetUpdateCounter(), 1u);
    EXPECT_EQ(node->GetIndex(), 1);

    // Removing a child leaves a hole and does not shift the others, so b stays active in slot 1
    // until its own slot is emptied.
    node->RemoveChildNode(a);
    EXPECT_EQ(node->GetIndex(), 1);
    node->RemoveChildAt(1);
    EXPECT_EQ(node->GetIndex(), -1);
    // Into the first hole: slot 0.
    node->AddChildNode(b, true);
    EXPECT_EQ(node->GetAt(0), b);
    // A child put into a reused slot starts with stamp 0, not the stamp of the one before it, so
    // it counts as not yet updated.
    EXPECT_EQ(node->GetChildStamp(0), 0u);
    node->SetIndex(4);
    node->RemoveChildNode(c);
    EXPECT_EQ(node->GetIndex(), -1);
    // Compared with the array's own count, not a number, because removing the child at the top may
    // change the length of the array.
    EXPECT_EQ(node->GetStampCount(), node->GetArrayCount());

    // Controllers do not run without an active child: nothing to check but
    // that the pass is safe.
    node->UpdateControllers(1.0f);
}

// A level holds depths from its near value up to but not including its far value. Depth 10
// therefore belongs to the second range, and 60, beyond both, leaves no active child.
TEST_F(SwitchNodes, RangeDataPicksByDepthAlongTheViewDirection)
{
    NiPointer<NiLODNode> node = new NiLODNode;
    EXPECT_EQ(node->GetIndex(), 0);
    NiPointer<NiTriShape> nearMesh = MeshAt(NiPoint3(20, 0, 0), 1.0f);
    NiPointer<NiTriShape> farMesh = MeshAt(NiPoint3(20, 0, 0), 1.0f);
    node->AddChildNode(nearMesh);
    node->AddChildNode(farMesh);
    NiPointer<NiRangeLODData> ranges = new NiRangeLODData;
    ranges->SetRangeCount(2);
    ranges->SetRange(0, 0.0f, 10.0f);
    ranges->SetRange(1, 10.0f, 50.0f);
    node->SetLODData(ranges);
    NiPointer<NiCamera> camera = WideCamera(m_spRenderer);
    camera->SetScene(node);

    struct Case {
        NiPoint3 center;
        int32_t index;
        // Null when nothing should be drawn. It is turned into an empty list below, since a
        // std::string cannot be made from a null pointer.
        const char* drawn;
    };
    for (const Case& c : {Case{{10, 0, 0}, 1, "far"}, Case{{0, 5, 0}, 0, "near"}, Case{{60, 0, 0}, -1, nullptr}}) {
        ranges->SetCenter(c.center);
        // Starting from 0 each time keeps the result of the case before from passing for this one.
        node->SetIndex(0);
        // The centre is set in model space; the update carries it into the world space where the
        // depth is measured.
        node->UpdateAtTime(0.0f, false);
        m_spRenderer->ClearCalls();
        camera->RenderScene();
        EXPECT_EQ(node->GetIndex(), c.index) << c.center.x;
        EXPECT_EQ(DrawnShapes(*m_spRenderer, {{"near", nearMesh}, {"far", farMesh}}),
                  c.drawn ? Order{c.drawn} : Order{})
            << c.center.x;
    }

    // The node's scale widens the ranges; the camera's adjust deepens the
    // centre.
    node->SetScale(2.0f);
    ranges->SetCenter(NiPoint3(7.5f, 0, 0));
    node->UpdateAtTime(0.0f, false);
    EXPECT_TRUE(ranges->GetWorldCenter().Equals(NiPoint3(15, 0, 0)));
    EXPECT_EQ(ranges->GetLODLevel(camera, node), 0);
    camera->SetLODAdjust(2.0f);
    EXPECT_EQ(ranges->GetLODLevel(camera, node), 1);
}

// The level comes from the depth alone and may name a slot without a child. The search then goes
// downwards only, so a child in a higher slot is never picked, even if it is the only one.
TEST_F(SwitchNodes, ALevelNamingAnEmptySlotFallsBackToTheNearestLowerChild)
{
    NiPointer<NiCamera> camera = WideCamera(m_spRenderer);
    NiPointer<NiRangeLODData> ranges = new NiRangeLODData;
    ranges->SetRangeCount(3);
    ranges->SetRange(0, 0.0f, 10.0f);
    ranges->SetRange(1, 10.0f, 50.0f);
    ranges->SetRange(2, 50.0f, 100.0f);
    struct Case {
        std::vector<uint32_t> slots;
        float depth;
        int32_t index;
    };
    // Level 1 over slots 0 and 2; level 2 past a top of 2; level 1 with
    // only slot 2 below nothing.
    for (const Case& c : {Case{{0, 2}, 20.0f, 0}, Case{{0, 1}, 70.0f, 1}, Case{{2}, 20.0f, -1}}) {
        NiPointer<NiLODNode> node = new NiLODNode;
        for (uint32_t slot : c.slots)
            node->ReplaceChildAt(slot, MeshAt(NiPoint3(20, 0, 0), 1.0f));
        node->SetLODData(ranges);
        ranges->SetCenter(NiPoint3(c.depth, 0, 0));
        // Starts on a slot that has a child. In the last case that is slot 2, and culling has to
        // move the index from there to -1.
        node->SetIndex(static_cast<int32_t>(c.slots[0]));
        node->UpdateAtTime(0.0f, false);
        // Culling is what picks the level, so calling it directly is enough and no frame has to be
        // rendered.
        node->CullAgainstCamera(camera);
        EXPECT_EQ(node->GetIndex(), c.index) << c.depth;
    }
}

TEST_F(SwitchNodes, RangeLevelsMapToIndicesByAscendingNear)
{
    NiPointer<NiRangeLODData> ranges = new NiRangeLODData;
    // With no ranges there is no level to clamp to, so the answer is -1.
    EXPECT_EQ(ranges->LevelToIndex(0), -1);
    ranges->SetRangeCount(3);
    ranges->SetRange(0, 0.0f, 10.0f);
    ranges->SetRange(1, 10.0f, 50.0f);
    ranges->SetRange(2, 50.0f, 90.0f);
    // Levels outside the ranges are clamped to the nearest end: -3 gives 0 and 7 gives 2, the last
    // of three.
    for (const auto& [level, index] : {std::pair{-3, 0}, {0, 0}, {1, 1}, {2, 2}, {7, 2}})
        EXPECT_EQ(ranges->LevelToIndex(level), index) << level;
}

// The projected size is compared with the proportions in falling order. Two proportions separate
// three levels, so a size below both gives level 2, which is also the highest index LevelToIndex
// returns.
TEST_F(SwitchNodes, ScreenDataPicksByProjectedSize)
{
    NiPointer<RecordingRenderer> renderer = m_spRenderer;
    NiPointer<NiCamera> camera = WideCamera(renderer);
    // k = max(2 / 1, 2 / 1) = 2.
    camera->SetViewFrustum(NiFrustum(-0.5f, 0.5f, 0.5f, -0.5f, 1.0f, 100.0f, false));
    NiPointer<NiLODNode> node = new NiLODNode;
    NiPointer<NiScreenLODData> screen = new NiScreenLODData;
    screen->SetProportionCount(2);
    screen->SetProportion(0, 0.5f);
    screen->SetProportion(1, 0.1f);
    node->SetLODData(screen);
    EXPECT_EQ(screen->LevelToIndex(-1), 0);
    EXPECT_EQ(screen->LevelToIndex(5), 2);
    struct Case {
        float radius;
        int32_t level;
    };
    // Sizes r / 10 * 2: 1, 0.1, 0.002; inside the bound is level 0.
    for (const Case& c : {Case{5.0f, 0}, Case{0.5f, 1}, Case{0.01f, 2}, Case{11.0f, 0}}) {
        NiBound bound;
        bound.m_kCenter = NiPoint3(10, 0, 0);
        bound.m_fRadius = c.radius;
        screen->SetBound(bound);
        // GetLODLevel works on the world bound, so a newly set bound counts only after an update.
        node->UpdateAtTime(0.0f, false);
        EXPECT_EQ(screen->GetLODLevel(camera, node), c.level) << c.radius;
    }

    // Without a bound of its own it takes the children's, in model space.
    NiPointer<NiScreenLODData> fromChildren = new NiScreenLODData;
    fromChildren->SetProportionCount(1);
    NiPointer<NiLODNode> moved = new NiLODNode;
    // The shift belongs to the node itself, so it must be missing from the bound in model space
    // and appear once, as 5 along z, in the world bound.
    moved->SetTranslate(NiPoint3(0, 0, 5));
    moved->AddChildNode(MeshAt(NiPoint3(10, 0, 0), 1.0f));
    moved->SetLODData(fromChildren);
    moved->UpdateAtTime(0.0f, false);
    EXPECT_GT(fromChildren->GetBound().m_fRadius, 0.0f);
    EXPECT_EQ(fromChildren->GetWorldBound().m_kCenter.z, fromChildren->GetBound().m_kCenter.z + 5.0f);
}

TEST_F(SwitchNodes, FilesRoundTripAndOldFilesCarryTheirRangesInline)
{
    const std::string text = ReadSceneFixture("switch_node_10_2_0_0.txt");
    const std::vector<uint8_t> bytes = BuildSceneText(text);
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, bytes)) << stream.GetErrorText();
    // Saving gives back the very bytes that were loaded, so every field read is also written, in
    // the same order and form.
    EXPECT_EQ(SaveToBytes(stream), bytes);
    auto* root = static_cast<NiNode*>(stream.GetTopObjectAt(0));
    auto* switchNode = static_cast<NiSwitchNode*>(root->GetAt(0));
    EXPECT_EQ(switchNode->GetIndex(), 1);
    EXPECT_EQ(switchNode->GetStampCount(), 2u);
    auto* lod = static_cast<NiLODNode*>(root->GetAt(1));
    EXPECT_EQ(lod->GetStampCount(), 3u);
    // The cast gives null for data of another kind, and the check after it keeps the range calls
    // from running on that.
    auto* ranges = static_cast<NiRangeLODData*>(NiObject::CastIfKindOf(&NiRangeLODData::ms_RTTI, lod->GetLODData()));
    ASSERT_NE(ranges, nullptr);
    EXPECT_EQ(ranges->GetRangeCount(), 3u);
    EXPECT_EQ(ranges->GetRange(1).m_fFar, 50.0f);
    EXPECT_TRUE(NiObject::IsExactKind(&NiScreenLODData::ms_RTTI, static_cast<NiLODNode*>(root->GetAt(2))->GetLODData()));

    // Clones copy the data, and equal copies are equivalent.
    CloningContext context;
    context.m_uiNameMode = CloningContext::NAME_COPY;
    NiPointer<NiObject> copy = NiObject::CloneWithContext(root, context);
    EXPECT_TRUE(root->IsEquivalent(copy));
    auto* lodCopy = static_cast<NiLODNode*>(static_cast<NiNode*>(copy.Get())->GetAt(1));
    // The copy has range data of its own. Changing a range in the original must therefore end the
    // equivalence, which also shows that the comparison reaches into the data.
    EXPECT_NE(lodCopy->GetLODData(), lod->GetLODData());
    ranges->SetRange(2, 50.0f, 200.0f);
    EXPECT_FALSE(root->IsEquivalent(copy));

    // An index naming no child becomes none; the data link must be data.
    NiStream outside;
    // The index is changed from 1 to 7 while the node has two slots. The file still loads, unlike
    // the one with a link to the wrong kind of object.
    ASSERT_TRUE(LoadBytes(outside, BuildSceneText(Replaced(text, "  u16 1\n  i32 1\n", "  u16 1\n  i32 7\n"))));
    EXPECT_EQ(static_cast<NiSwitchNode*>(static_cast<NiNode*>(outside.GetTopObjectAt(0))->GetAt(0))->GetIndex(), -1);
    NiStream wrongKind;
    EXPECT_FALSE(LoadBytes(wrongKind, BuildSceneText(Replaced(text, "link Ranges", "link A"))));

    NiStream old;
    // In this version the centre and ranges stand in the node's own record, and loading builds a
    // range data object from them. The two nodes also come out with different update modes: on for
    // the level-of-detail node, off for the plain switch node.
    ASSERT_TRUE(LoadBytes(old, BuildSceneText(ReadSceneFixture("switch_node_10_0_1_0.txt")))) << old.GetErrorText();
    auto* oldLod = static_cast<NiLODNode*>(old.GetTopObjectAt(0));
    EXPECT_TRUE(oldLod->GetUpdateOnlyActive());
    EXPECT_FALSE(static_cast<NiSwitchNode*>(oldLod->GetAt(0))->GetUpdateOnlyActive());
    auto* inline_ = static_cast<NiRangeLODData*>(NiObject::CastIfKindOf(&NiRangeLODData::ms_RTTI, oldLod->GetLODData()));
    ASSERT_NE(inline_, nullptr);
    EXPECT_TRUE(inline_->GetCenter().Equals(NiPoint3(1, 2, 3)));
    ASSERT_EQ(inline_->GetRangeCount(), 2u);
    EXPECT_EQ(inline_->GetRange(1).m_fNear, 10.0f);
    EXPECT_EQ(inline_->GetRange(1).m_fFar, 50.0f);
    // A range count the file cannot hold fails the load.
    NiStream huge;
    // The count asks for 268,435,456 ranges, 2 GiB at two floats each, so it has to be checked
    // against the file and not simply allocated.
    EXPECT_FALSE(LoadBytes(huge, BuildSceneText(Replaced(ReadSceneFixture("switch_node_10_0_1_0.txt"), "  u32 2\n",
                                                         "  u32 0x10000000\n"))));
}

TEST_F(SwitchNodes, DebugLinesNameIndexModeAndData)
{
    NiPointer<NiLODNode> node = new NiLODNode;
    NiDebugStrings lines;
    node->AddDebugStrings(lines);
    // Guards the call to back(), which needs a list that is not empty. The lines about the data
    // come last, with a fixed text when there is none.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.back(), "NULL LOD Data");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "m_iIndex = 0"), lines.end());
    NiPointer<NiRangeLODData> ranges = new NiRangeLODData;
    ranges->SetRangeCount(1);
    ranges->SetRange(0, 1.5f, 4.0f);
    node->SetLODData(ranges);
    lines.clear();
    node->AddDebugStrings(lines);
    EXPECT_EQ(lines.back(), "range[0] = 1.5   4");
}

} // namespace
