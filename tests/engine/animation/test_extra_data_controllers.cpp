// The extra-data controllers: finding the item by exact name, writing the
// value (one element for the floats controller), identifiers, attaching
// again, clones, pose interpolators and the stream forms.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "CloningContext.h"
#include "NiBlendInterpolator.h"
#include "NiExtraDataController.h"
#include "NiNode.h"

namespace {

// Drives named extra data items through controllers that look the item up on their target. The
// helpers build items and controllers; a test adds items to a node, attaches the controller, calls
// Update and reads the item back. That order matters, because the lookup happens on attaching and
// its result is kept, so an item added afterwards is not seen until the controller attaches again.
// The last two tests load fixtures instead, to follow clones and to read older and damaged files.
NiPointer<NiFloatsExtraData> ThreeFloats(const char* name)
{
    NiPointer<NiFloatsExtraData> item = new NiFloatsExtraData;
    const float values[3] = {1.0f, 2.0f, 3.0f};
    item->SetArray(values, 3);
    item->SetName(name);
    return item;
}

NiPointer<NiFloatExtraData> OneFloat(const char* name, float value)
{
    NiPointer<NiFloatExtraData> item = new NiFloatExtraData;
    item->SetName(name);
    item->m_fValue = value;
    return item;
}

// A controller of the class named `name`, driven by a constant, over the
// times [0, 10].
template <class C>
NiPointer<C> Controller(const char* name, NiInterpolator* interpolator)
{
    NiPointer<C> controller = new C;
    controller->AssignTargetName(name);
    // The interpolator may be null; some callers want only the identifier or the pose functions.
    controller->SetInterpolator(interpolator);
    controller->SetBeginKeyTime(0.0f);
    controller->SetEndKeyTime(10.0f);
    return controller;
}

}  // namespace

TEST(NiExtraDataController, ItemsAreFoundByExactName)
{
    NiPointer<NiNode> node = new NiNode;
    NiPointer<NiFloatExtraData> lower = OneFloat("weight", 1.0f);
    node->AddExtraData(lower);
    auto controller = Controller<NiFloatExtraDataController>("Weight", new NiFloatInterpolator(0.5f));
    controller->AttachToTarget(node);
    // The names differ only in the case of one letter, which is enough to leave the controller
    // without an item, and its update then writes nothing.
    EXPECT_EQ(controller->GetExtraData(), nullptr);
    EXPECT_FALSE(controller->TargetIsRequiredType());
    controller->Update(0.0f);
    EXPECT_EQ(lower->m_fValue, 1.0f) << "\"Weight\" drives no \"weight\"";

    // An item added later is found when the controller attaches again.
    NiPointer<NiFloatExtraData> upper = OneFloat("Weight", 1.0f);
    node->AddExtraData(upper);
    // Adding an item does not refresh the cached lookup.
    EXPECT_EQ(controller->GetExtraData(), nullptr);
    controller->AttachToTarget(node);
    EXPECT_EQ(controller->GetExtraData(), upper.Get());
    EXPECT_TRUE(controller->TargetIsRequiredType());
    controller->Update(0.25f);
    EXPECT_EQ(upper->m_fValue, 0.5f);
    EXPECT_EQ(lower->m_fValue, 1.0f);
    EXPECT_STREQ(controller->ControllerId(), "Weight");

    // A second target: the first one's item leaves the cache.
    NiPointer<NiNode> other = new NiNode;
    NiPointer<NiFloatExtraData> theirs = OneFloat("Weight", 7.0f);
    other->AddExtraData(theirs);
    controller->AttachToTarget(other);
    EXPECT_EQ(controller->GetExtraData(), theirs.Get());
    // Attaching to another object also takes the controller out of the first object's chain.
    EXPECT_EQ(node->GetControllers(), nullptr);
    controller->AttachToTarget(nullptr);
    EXPECT_EQ(controller->GetExtraData(), nullptr);

    NiDebugStrings lines;
    controller->AddDebugStrings(lines);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Extra Data Name = Weight"), lines.end());
}

TEST(NiExtraDataController, FloatsWriteOneElementAndColoursAllFour)
{
    NiPointer<NiNode> node = new NiNode;
    NiPointer<NiFloatsExtraData> floats = ThreeFloats("Weights");
    NiPointer<NiColorExtraData> tint = new NiColorExtraData;
    tint->SetName("Tint");
    node->AddExtraData(floats);
    node->AddExtraData(tint);

    struct Case {
        int32_t index;
        float expected[3];
    };
    // Index 2 replaces just the third element. Index 3 is one past the end and -1 lies before the
    // start; both leave the array as it was.
    const Case cases[] = {{2, {1.0f, 2.0f, 9.0f}}, {3, {1.0f, 2.0f, 3.0f}}, {-1, {1.0f, 2.0f, 3.0f}}};
    for (const Case& c : cases) {
        const float start[3] = {1.0f, 2.0f, 3.0f};
        // Puts the starting values back, since the first case leaves a 9 in the array.
        floats->SetArray(start, 3);
        auto controller = Controller<NiFloatsExtraDataController>("Weights", new NiFloatInterpolator(9.0f));
        controller->SetElementIndex(c.index);
        controller->AttachToTarget(node);
        controller->Update(0.0f);
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(floats->ValueAt(i), c.expected[i]) << c.index << " " << i;
        // Detaches the controller so that the node's chain is empty for the next case.
        controller->AttachToTarget(nullptr);
    }
    auto element = Controller<NiFloatsExtraDataController>("Weights", nullptr);
    element->SetElementIndex(2);
    EXPECT_STREQ(element->ControllerId(), "Weights[2]");
    element->SetElementIndex(1);
    // The identifier is kept from the first request and does not follow a later index change, so
    // the index has to be set before anyone asks for it.
    EXPECT_STREQ(element->ControllerId(), "Weights[2]") << "built once";
    EXPECT_EQ(Controller<NiFloatsExtraDataController>(nullptr, nullptr)->ControllerId(), nullptr);

    auto colour = Controller<NiColorExtraDataController>(
        "Tint", new NiColorInterpolator(NiColorA(0.25f, 0.5f, 0.75f, 0.125f)));
    colour->AttachToTarget(node);
    colour->Update(0.0f);
    // Four different values would expose swapped channels, and all of them are exact in binary, so
    // plain equality is enough.
    EXPECT_EQ(tint->m_kColor.r, 0.25f);
    EXPECT_EQ(tint->m_kColor.g, 0.5f);
    EXPECT_EQ(tint->m_kColor.b, 0.75f);
    EXPECT_EQ(tint->m_kColor.a, 0.125f);

    // Pose interpolators hold the item's value; a sync takes it again.
    NiColorA pose;
    ASSERT_TRUE(colour->MakePoseInterpolator(0)->GetColorValue(0.0f, nullptr, pose));
    EXPECT_EQ(pose.a, 0.125f);
    NiPointer<NiFloatInterpolator> held = new NiFloatInterpolator(0.0f);
    element->AttachToTarget(node);
    // The element index is 1 by now, although the identifier still says 2, so the sync replaces
    // the 0 with the second element, 2.0.
    element->SyncPoseInterpolator(held, 0);
    float value = 0.0f;
    ASSERT_TRUE(held->GetFloatValue(0.0f, nullptr, value));
    EXPECT_EQ(value, 2.0f);
    NiPointer<NiBlendInterpolator> blend = colour->MakeBlendInterpolator(0, false, false, 0.0f, 2);
    EXPECT_TRUE(blend && blend->SupportsColor());
    element->AttachToTarget(nullptr);
    colour->AttachToTarget(nullptr);
}

TEST(NiExtraDataController, ClonesDriveTheirOwnCopyOfTheItem)
{
    ScopedAnimationModule module;
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(ReadSceneFixture("extra_data_controllers_10_2_0_0.txt"))))
        << stream.GetErrorText();
    // The casts are unchecked and rely on the fixture: its first top object is a node, and that
    // node's first controller drives a single float.
    auto* root = static_cast<NiNode*>(stream.GetTopObjectAt(0));
    auto* weight = static_cast<NiFloatExtraDataController*>(root->GetControllers());
    ASSERT_NE(weight->GetExtraData(), nullptr) << "found once the load is linked";
    EXPECT_TRUE(weight->TargetIsRequiredType());

    CloningContext context;
    // The clone's controller finds its item by name on the copied node, so names must be copied
    // unchanged.
    context.m_uiNameMode = CloningContext::NAME_COPY;
    NiPointer<NiNode> copy = static_cast<NiNode*>(NiObject::CloneWithContext(root, context));
    auto* copied = static_cast<NiFloatExtraDataController*>(copy->GetControllers());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetExtraData(), copy->FindExtraData("Weight"));
    // Had the clone kept the source's item, its updates would write into the original scene.
    EXPECT_NE(copied->GetExtraData(), weight->GetExtraData());
    EXPECT_TRUE(copied->IsEquivalent(weight));
    copied->Update(0.0f);
    EXPECT_EQ(static_cast<NiFloatExtraData*>(copy->FindExtraData("Weight"))->m_fValue, 0.25f);
    // Only the clone was updated, so the source item still has its loaded value 0 while the copy
    // has 0.25.
    EXPECT_EQ(static_cast<NiFloatExtraData*>(root->FindExtraData("Weight"))->m_fValue, 0.0f);

    // The target name takes part in the comparison, even with everything else equal.
    copied->AssignTargetName("Other");
    EXPECT_FALSE(copied->IsEquivalent(weight));
}

TEST(NiExtraDataController, OlderFilesLinkKeyDataAndDamageFails)
{
    ScopedAnimationModule module;
    const std::string text = ReadSceneFixture("extra_data_controllers_10_1_0_103.txt");
    {
        NiStream stream;
        ASSERT_TRUE(LoadBytes(stream, BuildSceneText(text))) << stream.GetErrorText();
        auto* floats = static_cast<NiFloatsExtraDataController*>(stream.GetTopObjectAt(1));
        auto* colour = static_cast<NiColorExtraDataController*>(stream.GetTopObjectAt(2));
        EXPECT_EQ(floats->GetElementIndex(), 1);
        EXPECT_STREQ(floats->GetTargetName(), "Weights");
        float value = 0.0f;
        // These files link key data where newer ones link an interpolator; loading wraps the keys
        // in one, so callers see the same interface for both forms.
        ASSERT_NE(floats->GetInterpolator(), nullptr);
        ASSERT_TRUE(floats->GetInterpolator()->GetFloatValue(1.0f, nullptr, value));
        EXPECT_EQ(value, 0.5f);
        ASSERT_NE(colour->GetInterpolator(), nullptr);
        EXPECT_TRUE(colour->GetInterpolator()->SupportsColor());
    }
    const std::pair<std::string, std::string> damages[] = {
        {"text \"Tint\"  link CD", "text \"Tint\"  link FD"},  // colour keys that are float keys
        {"text \"Weight\"  link FD", "text \"Weight\"  link CD"},
        {"text \"Weight\"", "u32 0x40000000"},  // a name longer than the file
    };
    for (const auto& [from, to] : damages) {
        std::string damaged = text;
        // Checks that the fixture still contains the text to damage; replacing at npos would throw
        // std::out_of_range.
        ASSERT_NE(damaged.find(from), std::string::npos) << from;
        damaged.replace(damaged.find(from), from.size(), to);
        NiStream stream;
        EXPECT_FALSE(LoadBytes(stream, BuildSceneText(damaged))) << to;
        // A failed load must not leave a partly read scene behind.
        EXPECT_EQ(stream.GetTopObjectCount(), 0u);
    }
}
