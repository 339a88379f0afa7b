// The multi-target transform controller: slots, the update of selected
// targets, lookup by target name, cloning and the stream form.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "NiMultiTargetTransformController.h"
#include "NiNode.h"
#include "NiTransformControllers.h"

namespace {

// Tests one controller that moves several scene nodes through numbered slots. The first test
// reserves slots, fills them with nodes, adds a pose to each slot's blend interpolator, updates
// once and reads the nodes back. The second loads a node with such a controller, saves and clones
// it, then loads damaged copies of the text. Nodes made here carry exactly the flags passed in,
// and the update depends on them.
NiPointer<NiNode> NamedNode(const char* name, uint16_t flags)
{
    NiPointer<NiNode> node = new NiNode;
    node->AssignName(name);
    node->SetFlags(flags);
    return node;
}

}  // namespace

TEST(NiMultiTargetTransformController, SlotsLookupAndUpdate)
{
    NiPointer<NiMultiTargetTransformController> controller = new NiMultiTargetTransformController;
    NiPointer<NiNode> root = NamedNode("Root", 0);
    NiPointer<NiNode> arm = NamedNode("Arm", NiAVObject::SELECTIVE_UPDATE);
    NiPointer<NiNode> leg = NamedNode("Leg", 0);
    // Slots have to exist before targets: AddTarget takes a free slot and never makes one, so it
    // answers NO_INDEX here.
    EXPECT_EQ(controller->AddTarget(arm), NiInterpController::NO_INDEX);
    controller->SetSlotCount(2);
    EXPECT_EQ(controller->AddTarget(arm), 0u);
    EXPECT_EQ(controller->AddTarget(leg), 1u);
    // Both slots are taken, so a third target is refused and the slots stay as they are.
    EXPECT_EQ(controller->AddTarget(root), NiInterpController::NO_INDEX);

    EXPECT_EQ(controller->InterpolatorIndex("Leg"), 1u);
    EXPECT_EQ(controller->InterpolatorIndex("Hand"), NiInterpController::NO_INDEX);
    EXPECT_EQ(controller->InterpolatorIndex(nullptr), NiInterpController::NO_INDEX);
    EXPECT_STREQ(controller->InterpolatorId(0), "Arm");
    // The call returns the interpolator held by the slot itself. That is why entries added through
    // the returned pointer in the loop below take part in the update.
    EXPECT_EQ(controller->MakeBlendInterpolator(1, false, false, 0, 2), controller->InterpolatorAt(1));

    // A negative blended scale lands as its absolute value; the target
    // without the selective-update bit stays as it is.
    NiQuatTransform pose;
    pose.m_kTranslate = NiPoint3(1, 2, 3);
    pose.m_fScale = -2.0f;
    for (uint16_t slot = 0; slot < 2; ++slot) {
        NiBlendInterpolator* blend = controller->MakeBlendInterpolator(slot, false, false, 0, 2);
        blend->AddEntry(new NiTransformInterpolator(pose), 1.0f, 0, 1.0f);
    }
    controller->Update(0.0f);
    EXPECT_TRUE(arm->GetTranslate().Equals(NiPoint3(1, 2, 3)));
    EXPECT_EQ(arm->GetScale(), 2.0f);
    EXPECT_TRUE(leg->GetTranslate().Equals(NiPoint3(0, 0, 0)));
    EXPECT_EQ(leg->GetScale(), 1.0f);

    // The pose is taken from the slot's target, so this has to follow the update that moved the
    // arm to (1, 2, 3).
    NiPointer<NiInterpolator> posed = controller->MakePoseInterpolator(0);
    NiQuatTransform value;
    ASSERT_TRUE(posed->GetTransformValue(0.0f, nullptr, value));
    EXPECT_TRUE(value.m_kTranslate.Equals(NiPoint3(1, 2, 3)));
}

TEST(NiMultiTargetTransformController, FileRoundTripAndClone)
{
    ScopedAnimationModule module;
    const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("multi_target_10_2_0_0.txt"));
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, bytes)) << stream.GetErrorText();
    EXPECT_EQ(SaveToBytes(stream), bytes);
    auto* root = static_cast<NiNode*>(stream.GetTopObjectAt(0));
    auto* controller = static_cast<NiMultiTargetTransformController*>(root->GetControllers());
    ASSERT_EQ(controller->InterpolatorCount(), 2u);
    EXPECT_EQ(controller->GetTargetAt(1), root->GetAt(1));

    NiPointer<NiNode> copy = static_cast<NiNode*>(NiObject::MakeClone(root));
    auto* copied = static_cast<NiMultiTargetTransformController*>(copy->GetControllers());
    ASSERT_NE(copied, nullptr);
    // The copied slots must point at the copied children. If they kept the old pointers, updating
    // the copy would move the nodes of the original.
    EXPECT_EQ(copied->GetTargetAt(0), copy->GetAt(0));
    EXPECT_EQ(copied->GetTargetAt(1), copy->GetAt(1));
    // Either answer is accepted, but node and controller have to agree on it.
    EXPECT_EQ(copy->IsEquivalent(root), copied->IsEquivalent(controller));

    // A slot linking a controller instead of a scene object, and counts
    // the file cannot hold, fail the load.
    std::string text = ReadSceneFixture("multi_target_10_2_0_0.txt");
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"link A  link B", "link MT  link B"},
                                   {"u16 2  link A", "u16 60000  link A"}}) {
        // A fresh copy for each pass keeps the damage to one place. The searched text must occur
        // in the fixture, as replace throws when find returns npos.
        std::string damaged = text;
        damaged.replace(damaged.find(from), from.size(), to);
        NiStream bad;
        EXPECT_FALSE(LoadBytes(bad, BuildSceneText(damaged))) << to;
    }
}
