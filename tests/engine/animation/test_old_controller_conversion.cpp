// Loading files before 10.1.0.104: the roll, look-at and path controllers
// become transform controllers over look-at and path interpolators.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "NiKeyInterpolators.h"
#include "NiLookAtInterpolator.h"
#include "NiNode.h"
#include "NiTransformControllers.h"
#include "NifSceneAnimate.h"

namespace {

// A scene node over the looker and its target; the looker carries the
// old controllers.
const char* const kNodes =
    "object Scene NiNode\n u32 0 text \"Scene\" links link -1\n"
    " u16 0 point3 0 0 0 matrix3 1 0 0 0 1 0 0 0 1 f32 1 links link -1 links Root Target links\n"
    "object Root NiNode\n u32 0 text \"Root\" links link FIRST\n"
    " u16 0 point3 0 0 0 matrix3 1 0 0 0 1 0 0 0 1 f32 1 links link -1 links links\n"
    "object Target NiNode\n u32 0 text \"Target\" links link -1\n"
    " u16 0 point3 3 0 0 matrix3 1 0 0 0 1 0 0 0 1 f32 1 links link -1 links links\n"
    "object RD NiFloatData\n u32 0 u32 2 u32 1 f32 0 f32 0 f32 2 f32 1\n";

// Look-at (legacy word 88: axis z, towards) and roll controllers, chained
// in the order given.
std::string OldScene(const char* version, bool rollFirst)
{
    const std::string lookAt = std::string("object LC NiLookAtController\n u32 0 link ") + (rollFirst ? "-1" : "RC") +
                               " u16 88 f32 2 f32 0.5 f32 0 f32 2 link Root\n" +
                               (std::string(version) >= "10.0.1.2" ? " u16 5" : "") + " link Target\n";
    const std::string roll = std::string("object RC NiRollController\n u32 0 link ") + (rollFirst ? "LC" : "-1") +
                             " u16 8 f32 1 f32 0 f32 0 f32 2 link Root\n link RD\n";
    std::string nodes = kNodes;
    nodes.replace(nodes.find("FIRST"), 5, rollFirst ? "RC" : "LC");
    return std::string("version ") + version + "\n" + nodes + lookAt + roll + "top Scene\n";
}

NiNode* LoadRoot(NiStream& stream, const std::string& text)
{
    if (!LoadBytes(stream, BuildSceneText(text))) {
        ADD_FAILURE() << stream.GetErrorText();
        return nullptr;
    }
    auto* scene = static_cast<NiNode*>(stream.GetTopObjectAt(0));
    return static_cast<NiNode*>(scene->FindObjectNamed("Root"));
}

}  // namespace

TEST(OldControllerConversion, LookAtThenRollBecomesOneTransformController)
{
    ScopedAnimationModule module;
    NiStream stream;
    NiNode* root = LoadRoot(stream, OldScene("10.0.1.0", false));
    ASSERT_NE(root, nullptr);
    auto* controller = root->GetControllers();
    ASSERT_TRUE(NiObject::IsExactKind(&NiTransformController::ms_RTTI, controller));
    EXPECT_EQ(controller->GetNext(), nullptr);  // both old controllers gone
    EXPECT_EQ(controller->GetTarget(), root);
    auto* lookAt = static_cast<NiLookAtInterpolator*>(static_cast<NiTransformController*>(controller)->GetInterpolator());
    ASSERT_TRUE(NiObject::IsExactKind(&NiLookAtInterpolator::ms_RTTI, lookAt));
    EXPECT_EQ(lookAt->GetLookAt(), root->GetParent()->GetAt(1));
    EXPECT_EQ(lookAt->GetLookAtName(), nullptr);
    EXPECT_EQ(lookAt->GetAxis(), 2);
    EXPECT_TRUE(lookAt->GetFlip());
    auto* roll = static_cast<NiFloatInterpolator*>(lookAt->GetRollInterpolator());
    ASSERT_TRUE(NiObject::IsExactKind(&NiFloatInterpolator::ms_RTTI, roll));
    ASSERT_NE(roll->GetData(), nullptr);
    EXPECT_EQ(roll->GetData()->GetNumKeys(), 2u);
    // Timing came from the look-at controller, then from the roll controller.
    EXPECT_EQ(controller->GetFrequency(), 1.0f);
    EXPECT_EQ(controller->GetPhase(), 0.0f);
    EXPECT_EQ(controller->GetBeginKeyTime(), 0.0f);
    EXPECT_EQ(controller->GetEndKeyTime(), 2.0f);

    // The converted node faces its target (its z axis along +x), also
    // after saving in the present form and loading back.
    NiNode* scene = root->GetParent();
    // Twice: the target's world place is known from the first pass on.
    scene->UpdateAtTime(1.0f, true);
    scene->UpdateAtTime(1.0f, true);
    EXPECT_NEAR(root->GetRotate().m[0][2], 1.0f, 1e-4f);
    const std::vector<uint8_t> saved = SaveToBytes(stream);
    NiStream again;
    ASSERT_TRUE(LoadBytes(again, saved)) << again.GetErrorText();
    EXPECT_TRUE(again.GetTopObjectAt(0)->IsEquivalent(scene));
    auto* reloaded = static_cast<NiNode*>(again.GetTopObjectAt(0));
    reloaded->UpdateAtTime(1.0f, true);
    reloaded->UpdateAtTime(1.0f, true);
    EXPECT_NEAR(reloaded->FindObjectNamed("Root")->GetRotate().m[0][2], 1.0f, 1e-4f);

    // The scene tool's animate step prints the same facing for both.
    const std::string shown = AnimateLoadedScene(stream, {1.0f, 2.0f});
    EXPECT_NE(shown.find("NiNode \"Root\" translate 0 0 0 rotate "), std::string::npos) << shown;
    EXPECT_EQ(AnimateLoadedScene(again, {1.0f, 2.0f}), shown);
}

TEST(OldControllerConversion, RollFirstIsDroppedAndNewFilesStayAsTheyAre)
{
    ScopedAnimationModule module;
    NiStream stream;
    NiNode* root = LoadRoot(stream, OldScene("10.0.1.0", true));
    ASSERT_NE(root, nullptr);
    auto* controller = static_cast<NiTransformController*>(root->GetControllers());
    ASSERT_TRUE(NiObject::IsExactKind(&NiTransformController::ms_RTTI, controller));
    EXPECT_EQ(controller->GetNext(), nullptr);
    auto* lookAt = static_cast<NiLookAtInterpolator*>(controller->GetInterpolator());
    ASSERT_TRUE(NiObject::IsExactKind(&NiLookAtInterpolator::ms_RTTI, lookAt));
    EXPECT_EQ(lookAt->GetRollInterpolator(), nullptr);
    EXPECT_EQ(controller->GetFrequency(), 2.0f);
    EXPECT_EQ(controller->GetPhase(), 0.5f);

    NiStream present;
    root = LoadRoot(present, OldScene("10.1.0.104", false));
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(NiObject::IsExactKind(&NiLookAtController::ms_RTTI, root->GetControllers()));
    EXPECT_TRUE(NiObject::IsExactKind(&NiRollController::ms_RTTI, root->GetControllers()->GetNext()));
}

TEST(OldControllerConversion, PathControllerTakesItsPlaceInTheChain)
{
    ScopedAnimationModule module;
    NiStream stream;
    // Look-at, then path: the look-at conversion heads the chain with a
    // transform controller that has an interpolator, so the path gets its
    // own, where the path controller stood.
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(ReadSceneFixture("transform_controllers_10_0_1_0.txt"))))
        << stream.GetErrorText();
    auto* root = static_cast<NiNode*>(stream.GetTopObjectAt(0));
    auto* first = static_cast<NiTransformController*>(root->GetControllers());
    ASSERT_TRUE(NiObject::IsExactKind(&NiTransformController::ms_RTTI, first));
    EXPECT_TRUE(NiObject::IsExactKind(&NiLookAtInterpolator::ms_RTTI, first->GetInterpolator()));
    auto* second = static_cast<NiTransformController*>(first->GetNext());
    ASSERT_TRUE(NiObject::IsExactKind(&NiTransformController::ms_RTTI, second));
    EXPECT_EQ(second->GetNext(), nullptr);
    auto* path = static_cast<NiPathInterpolator*>(second->GetInterpolator());
    ASSERT_TRUE(NiObject::IsExactKind(&NiPathInterpolator::ms_RTTI, path));
    EXPECT_EQ(path->GetFlags() & 0x7E, PathCurve::OPEN_CURVE | PathCurve::CONSTANT_VELOCITY | PathCurve::FOLLOW);
}
