// The transform, roll, look-at and path controllers: what they write into
// their target, clones, their scene records at the present and older
// versions, and playing a scene with the scene tool's animate step.
#include <gtest/gtest.h>

#include <cmath>

#include "AnimTestSupport.h"
#include "CloningContext.h"
#include "ControllerTestSupport.h"
#include "KeyBuilders.h"
#include "NiBlendInterpolators.h"
#include "NiNode.h"
#include "NiTransformControllers.h"
#include "NifSceneAnimate.h"

namespace {

// The tests attach a controller to a node, call Update and read the node's translation, rotation
// and scale, with ExpectColumn comparing a matrix column, the direction in which one axis of the
// node ends up. Later tests load scene records from text, save them again, and compare bytes,
// links and clones, for the present version and for older ones. The last test plays a whole scene
// at a list of times and compares the printed text with that of a saved copy. The tests hold the
// animation module in a local declared first, so it is shut down after the other locals are gone.
void ExpectColumn(const Matrix3x3& m, int c, const NiPoint3& want, const char* what)
{
    EXPECT_NEAR(m.m[0][c], want.x, 1e-5f) << what;
    EXPECT_NEAR(m.m[1][c], want.y, 1e-5f) << what;
    EXPECT_NEAR(m.m[2][c], want.z, 1e-5f) << what;
}

// Expands along the first row. A proper rotation gives 1, while a frame with one axis mirrored
// gives -1.
float Determinant(const Matrix3x3& m)
{
    const auto& a = m.m;
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

// A deep copy whose objects keep their names.
NiPointer<NiObject> NamedClone(NiObject* object)
{
    CloningContext context;
    // Copied names let the round-trip test find "Looker" and "Mover" inside a clone by the names
    // they had in the source.
    context.m_uiNameMode = CloningContext::NAME_COPY;
    return NiObject::CloneWithContext(object, context);
}

// Both casts are unchecked: the stream's first top object must be a scene object, and the named
// object must really be a T.
template <class T>
T* Named(NiStream& stream, const char* name)
{
    auto* root = static_cast<NiAVObject*>(stream.GetTopObjectAt(0));
    return static_cast<T*>(root->FindObjectNamed(name));
}

// The points get the times 0, 1, 2 and so on, in the order given, with linear keys between them.
NiPointer<NiPosData> PathKeys(std::initializer_list<NiPoint3> points)
{
    NiPointer<NiPosData> data = new NiPosData;
    const uint32_t n = static_cast<uint32_t>(points.size());
    AnimKey* keys = AnimKeyRegistry::CreateKeys[AnimKeyKind(KEY_POS, LINKEY)](n);
    uint32_t i = 0;
    for (const NiPoint3& p : points) {
        // The cast is applied before the index, so the array is stepped by the size of a PosKey
        // and not by that of its base type.
        static_cast<PosKey*>(keys)[i].m_fTime = static_cast<float>(i);
        static_cast<PosKey*>(keys)[i].m_Pos = p;
        ++i;
    }
    data->ReplaceKeys(keys, n, LINKEY);
    return data;
}

}  // namespace

TEST(NiTransformController, WritesTheValidPartsAndTheScaleUnsigned)
{
    ScopedAnimationModule module;
    NiPointer<NiNode> node = new NiNode;
    node->SetTranslate(NiPoint3(1, 2, 3));
    node->SetScale(4);
    // Only the rotation is filled in. The translation and scale stay marked as not valid, so the
    // update must leave the node's (1, 2, 3) and 4 alone.
    NiQuatTransform turn;
    turn.m_kRotate = AboutZ(90);
    NiPointer<NiTransformController> c = new NiTransformController;
    c->SetBeginKeyTime(0);
    c->SetEndKeyTime(10);
    c->SetInterpolator(new NiTransformInterpolator(turn));
    c->AttachToTarget(node);
    c->Update(0);
    EXPECT_TRUE(node->GetTranslate().Equals(NiPoint3(1, 2, 3)));
    EXPECT_EQ(node->GetScale(), 4);
    // A quarter turn about z takes the x axis to y, so column 0 becomes (0, 1, 0).
    ExpectColumn(node->GetRotate(), 0, NiPoint3(0, 1, 0), "turned x axis");

    NiQuatTransform flipped;
    // This time the scale alone is valid, and it is negative: -2 must arrive in the node as 2.
    flipped.m_fScale = -2;
    c->SetInterpolator(new NiTransformInterpolator(flipped));
    c->Update(1);
    EXPECT_EQ(node->GetScale(), 2);

    // Pose and blend interpolators for sequences.
    NiPointer<NiInterpolator> pose = c->MakePoseInterpolator(0);
    NiQuatTransform held;
    ASSERT_TRUE(pose->GetTransformValue(0, nullptr, held));
    EXPECT_TRUE(held.m_kTranslate.Equals(NiPoint3(1, 2, 3)));
    EXPECT_EQ(held.m_fScale, 2);
    // The third argument chooses between the plain blend interpolator and the accumulating one.
    // IsExactKind is used so that a derived type would not pass for the plain one.
    NiPointer<NiBlendInterpolator> blend = c->MakeBlendInterpolator(0, true, false, 0, 2);
    EXPECT_TRUE(NiObject::IsExactKind(&NiBlendTransformInterpolator::ms_RTTI, blend));
    NiPointer<NiBlendInterpolator> accum = c->MakeBlendInterpolator(0, true, true, 0, 2);
    EXPECT_TRUE(NiObject::IsExactKind(&NiBlendAccumTransformInterpolator::ms_RTTI, accum));
    EXPECT_TRUE(c->AcceptsInterpolator(pose, 0));
    // A float interpolator serves twice: as an interpolator of the wrong value type here, and as
    // an object that is no scene object below.
    NiPointer<NiInterpolator> floats = new NiFloatInterpolator(1.0f);
    EXPECT_FALSE(c->AcceptsInterpolator(floats, 0));

    // Only scene objects are targets.
    NiPointer<NiTransformController> wrong = new NiTransformController;
    EXPECT_FALSE(wrong->AcceptsTarget(nullptr));
    EXPECT_FALSE(wrong->AcceptsTarget(floats));
}

TEST(NiRollController, RollsOnTopOfTheCurrentRotation)
{
    ScopedAnimationModule module;
    NiPointer<NiNode> node = new NiNode;
    NiPointer<NiRollController> roll = new NiRollController;
    // Both keys hold 0.5, so the time of an update does not change the angle.
    roll->SetFloatData(FloatKeysData(LINKEY, {{0, 0.5f}, {10, 0.5f}}));
    roll->SetBeginKeyTime(0);
    roll->SetEndKeyTime(10);
    roll->AttachToTarget(node);
    node->AssignName("rolled");
    // The clone is taken after the name is set and before any update, so the two nodes should
    // still match fully.
    NiPointer<NiObject> clone = NamedClone(node);
    EXPECT_TRUE(clone->IsEquivalent(node));
    // An update turns the node further from where it stands and does not set an absolute angle.
    // Two updates of 0.5 therefore add up to 1, and the roll runs against the sense of
    // RotationAboutZ, hence the -1.0f.
    roll->Update(1);
    roll->Update(2);
    Matrix3x3 twice;
    twice.RotationAboutZ(-1.0f);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(node->GetRotate().m[r][c], twice.m[r][c], 1e-6f);
    }
}

TEST(NiLookAtController, TurnsTheChosenAxis)
{
    ScopedAnimationModule module;
    NiPointer<NiNode> root = new NiNode;
    NiPointer<NiNode> looker = new NiNode;
    NiPointer<NiNode> seen = new NiNode;
    root->AddChildNode(looker);
    root->AddChildNode(seen);
    seen->SetTranslate(NiPoint3(0, 0, 5));
    // Setting a translation changes the local transform; this update carries it into the world
    // transforms. The same call follows the later moves, before the controller runs.
    root->UpdateAtTime(0, false);

    NiPointer<NiLookAtController> c = new NiLookAtController;
    c->SetLookAt(seen);
    c->AttachToTarget(looker);
    // The low bit of the flags turns the axis towards the object and the bits above it pick the
    // axis: 5 is 2 * 2 + 1, so Z towards, while 4 is Z away and 3 is Y towards. The axis field is
    // the matrix column to check.
    struct Case {
        uint16_t flags;
        NiPoint3 at;
        int axis;
        NiPoint3 axisWants;
    } const cases[] = {
        {5, {0, 0, 5}, 2, {0, 0, 1}},     // Z towards, straight up: up is y
        {4, {0, 0, 5}, 2, {0, 0, -1}},    // Z away
        {5, {0, 0, -5}, 2, {0, 0, -1}},   // straight down: up is y too
        {1, {3, 0, 0}, 0, {1, 0, 0}},     // X towards
        {3, {0, 4, 0}, 1, {0, 1, 0}},     // Y towards
    };
    for (const Case& k : cases) {
        seen->SetTranslate(k.at);
        root->UpdateAtTime(0, false);
        c->SetLookAtFlags(k.flags);
        c->Update(0);
        const Matrix3x3& m = looker->GetRotate();
        ExpectColumn(m, k.axis, k.axisWants, "the chosen axis");
        // The chosen axis could be right in a mirrored frame too; the determinant rules that out.
        EXPECT_NEAR(Determinant(m), 1, 1e-5f) << k.flags;
    }
    // Straight up, the up vector is y: the frame's y axis stays y.
    seen->SetTranslate(NiPoint3(0, 0, 5));
    root->UpdateAtTime(0, false);
    c->SetLookAtFlags(5);
    c->Update(0);
    ExpectColumn(looker->GetRotate(), 1, NiPoint3(0, 1, 0), "up");

    // At the target's own place: the identity.
    seen->SetTranslate(NiPoint3(0, 0, 0));
    root->UpdateAtTime(0, false);
    // Both nodes are now at the origin, so there is no direction to look in. The rotation must
    // become the identity and not keep the one from the step before.
    c->Update(0);
    EXPECT_TRUE(looker->GetRotate().Equals(Matrix3x3()));
}

TEST(NiPathController, MovesFollowsAndClonesBankAlike)
{
    ScopedAnimationModule module;
    NiPointer<NiNode> node = new NiNode;
    // A quarter turn about z is set first, so a controller that wrote an identity rotation without
    // being asked to follow would be noticed.
    node->SetRotate(Matrix3x3(0, -1, 0, 1, 0, 0, 0, 0, 1));
    NiPointer<NiPathController> c = new NiPathController;
    c->SetPathData(PathKeys({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
    // The percentage runs from 0 to 1 over two seconds, so time 1.5 stands for 0.75 of the way.
    c->SetPercentData(FloatKeysData(LINKEY, {{0, 0}, {2, 1}}));
    c->SetPathFlags(PathCurve::OPEN_CURVE | PathCurve::CONSTANT_VELOCITY);
    c->SetBeginKeyTime(0);
    c->SetEndKeyTime(2);
    c->AttachToTarget(node);
    c->Update(1.5f);
    // The path has two legs of length 1. Three quarters of 2 is 1.5, which is the whole first leg
    // and half of the second: (1, 0.5).
    EXPECT_NEAR(node->GetTranslate().x, 1, 1e-4f);
    EXPECT_NEAR(node->GetTranslate().y, 0.5f, 1e-4f);
    // Without follow the rotation is the target's own.
    EXPECT_TRUE(node->GetRotate().Equals(Matrix3x3(0, -1, 0, 1, 0, 0, 0, 0, 1)));

    c->SetPathFlags(PathCurve::OPEN_CURVE | PathCurve::CONSTANT_VELOCITY | PathCurve::FOLLOW | PathCurve::BANK);
    c->SetBank(1, 0.3f);
    // The clone returned by NamedClone is a temporary that lives to the end of this statement, by
    // which time other holds a reference of its own.
    NiPointer<NiNode> other = static_cast<NiNode*>(NamedClone(node).Get());
    auto* copy = static_cast<NiPathController*>(other->GetControllers());
    EXPECT_TRUE(copy->IsEquivalent(c));
    // Two times fall on each leg, so the bank is compared before and after the corner. Both
    // controllers take the same steps from the same state, which allows an exact comparison.
    for (float t : {0.25f, 0.75f, 1.25f, 1.75f}) {
        c->Update(t);
        copy->Update(t);
        EXPECT_TRUE(node->GetRotate().Equals(other->GetRotate())) << t;
        EXPECT_TRUE(node->GetTranslate().Equals(other->GetTranslate())) << t;
    }

    // One path key: its position and no turn.
    NiPointer<NiNode> dot = new NiNode;
    // A path of one point has no length and no direction, so neither constant velocity nor follow
    // has anything to work with.
    NiPointer<NiPathController> single = new NiPathController;
    single->SetPathData(PathKeys({{4, 5, 6}}));
    single->SetPercentData(FloatKeysData(LINKEY, {{0, 0}, {1, 1}}));
    single->SetPathFlags(PathCurve::CONSTANT_VELOCITY | PathCurve::FOLLOW);
    single->SetBeginKeyTime(0);
    single->SetEndKeyTime(1);
    single->AttachToTarget(dot);
    single->Update(0.5f);
    EXPECT_TRUE(dot->GetTranslate().Equals(NiPoint3(4, 5, 6)));
    EXPECT_TRUE(dot->GetRotate().Equals(Matrix3x3()));
}

TEST(NiTransformControllers, SceneRecordsRoundTrip)
{
    ScopedAnimationModule module;
    const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("transform_controllers_10_2_0_0.txt"));
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, bytes)) << stream.GetErrorText();
    // Saving must give back the very bytes that were loaded, so no field may be dropped, reordered
    // or normalised.
    EXPECT_EQ(SaveToBytes(stream), bytes);
    auto* looker = Named<NiNode>(stream, "Looker");
    auto* lookAt = static_cast<NiLookAtController*>(looker->GetControllers());
    EXPECT_EQ(lookAt->GetLookAt(), Named<NiNode>(stream, "Mover"));
    auto* path = static_cast<NiPathController*>(Named<NiNode>(stream, "Mover")->GetControllers());
    EXPECT_EQ(path->GetPathFlags(), PathCurve::OPEN_CURVE | PathCurve::CONSTANT_VELOCITY | PathCurve::FOLLOW);

    NiStream again;
    ASSERT_TRUE(LoadBytes(again, SaveToBytes(stream)));
    EXPECT_TRUE(again.GetTopObjectAt(0)->IsEquivalent(stream.GetTopObjectAt(0)));
    NiPointer<NiObject> clone = NamedClone(stream.GetTopObjectAt(0));
    EXPECT_TRUE(clone->IsEquivalent(stream.GetTopObjectAt(0)));
    // The clone's look-at controller looks at the cloned mover.
    auto* clonedLooker = static_cast<NiAVObject*>(clone.Get())->FindObjectNamed("Looker");
    auto* clonedMover = static_cast<NiAVObject*>(clone.Get())->FindObjectNamed("Mover");
    ASSERT_NE(clonedLooker, nullptr);
    // The link must be redirected to the copy; a clone still pointing at the source's mover would
    // fail here.
    EXPECT_EQ(static_cast<NiLookAtController*>(clonedLooker->GetControllers())->GetLookAt(), clonedMover);

    // The loop tries the record cut at each length from 0 to one byte short of the whole, and a
    // load must fail at all of them.
    for (size_t n = 0; n < bytes.size(); ++n) {
        NiStream cut;
        ASSERT_FALSE(cut.LoadFromBuffer(bytes.data(), static_cast<uint32_t>(n))) << n;
    }
}

TEST(NiTransformControllers, OlderRecords)
{
    ScopedAnimationModule module;
    const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("transform_controllers_10_0_1_0.txt"));
    NiStream stream;
    // The records as they stand, before start-up's hook converts them.
    NiStream::RemovePostLoadCallback(AnimationPostLoadHook);
    // The result is stored and checked after the hook is back in place. ASSERT_TRUE returns from
    // the test when it fails, and checking here would leave the hook removed for the tests that
    // follow.
    const bool loaded = LoadBytes(stream, bytes);
    NiStream::AddPostLoadCallback(AnimationPostLoadHook);
    ASSERT_TRUE(loaded) << stream.GetErrorText();
    auto* root = static_cast<NiNode*>(stream.GetTopObjectAt(0));
    auto* lookAt = static_cast<NiLookAtController*>(root->GetControllers());
    ASSERT_TRUE(NiObject::IsExactKind(&NiLookAtController::ms_RTTI, lookAt));
    EXPECT_EQ(lookAt->GetLookAtFlags(), 5);
    // The look-at flags are kept apart from the controller's general flags, so the 5 does not show
    // up here.
    EXPECT_EQ(lookAt->GetFlags(), 0x0008);
    auto* path = static_cast<NiPathController*>(lookAt->GetNext());
    EXPECT_EQ(path->GetPathFlags(), PathCurve::OPEN_CURVE | PathCurve::CONSTANT_VELOCITY | PathCurve::FOLLOW);
    const std::vector<uint8_t> saved = SaveToBytes(stream);
    NiStream again;
    ASSERT_TRUE(LoadBytes(again, saved)) << again.GetErrorText();
    // The older input cannot serve for comparison here, so the save is compared with a second save
    // made from it.
    EXPECT_EQ(SaveToBytes(again), saved);
    EXPECT_TRUE(again.GetTopObjectAt(0)->IsEquivalent(root));

    // "NiKeyframeController" creates the transform controller and saves
    // under its own name; 10.1.0.103 links keyframe data directly.
    const std::string node = "object N NiNode\n u32 0 text \"N\" links link C\n"
                             " u16 0 point3 0 0 0 matrix3 1 0 0 0 1 0 0 0 1 f32 1 links link -1 links links\n";
    const std::string old = "version 10.1.0.103\nuserversion 0\n" + node +
                            "object C NiKeyframeController\n u32 0 link -1 u16 8 f32 1 f32 0 f32 0 f32 2 link N\n"
                            " link D\nobject D NiKeyframeData\n u32 0 u32 0 u32 2 u32 1 f32 0 point3 0 0 0 f32 2 "
                            "point3 2 0 0 u32 0\ntop N\n";
    NiStream keyframes;
    ASSERT_TRUE(LoadBytes(keyframes, BuildSceneText(old))) << keyframes.GetErrorText();
    auto* c = static_cast<NiTransformController*>(
        static_cast<NiNode*>(keyframes.GetTopObjectAt(0))->GetControllers());
    ASSERT_TRUE(NiObject::IsExactKind(&NiTransformController::ms_RTTI, c));
    // The old record links its key data directly, so loading has to put an interpolator between
    // the controller and the data.
    ASSERT_TRUE(NiObject::IsExactKind(&NiTransformInterpolator::ms_RTTI, c->GetInterpolator()));
    const std::vector<uint8_t> resaved = SaveToBytes(keyframes);
    const std::string text(resaved.begin(), resaved.end());
    // Type names stand as plain text in the saved bytes, so a text search shows under which name
    // the controller was written.
    EXPECT_NE(text.find("NiTransformController"), std::string::npos);
    EXPECT_EQ(text.find("NiKeyframeController"), std::string::npos);

    // A look-at object outside the scene (held by nothing once loaded), and
    // links of the wrong kind, fail the load.
    const std::string head = "version 10.2.0.0\nuserversion 0\n";
    const std::string looker = "object N NiNode\n text \"N\" links link C\n"
                               " u16 0 point3 0 0 0 matrix3 1 0 0 0 1 0 0 0 1 f32 1 links link -1 links links\n";
    const std::string stray = "object S NiNode\n text \"S\" links link -1\n"
                              " u16 0 point3 0 0 0 matrix3 1 0 0 0 1 0 0 0 1 f32 1 links link -1 links links\n";
    const std::string timing = " link -1 u16 12 f32 1 f32 0 f32 0 f32 1 link N\n";
    // In order: a look-at object S that the top node does not reach, a look-at link to float data,
    // a path controller whose path link is float data, and a roll controller given position data.
    const std::string bad[] = {
        head + looker + "object C NiLookAtController\n" + timing + " u16 5 link S\n" + stray + "top N\n",
        head + looker + "object C NiLookAtController\n" + timing + " u16 5 link D\n"
                        "object D NiFloatData\n u32 0\ntop N\n",
        head + looker + "object C NiPathController\n" + timing + " u16 3 i32 1 f32 0 f32 0 i16 0 link D link D\n"
                        "object D NiFloatData\n u32 0\ntop N\n",
        head + looker + "object C NiRollController\n" + timing + " link D\nobject D NiPosData\n u32 0\ntop N\n",
    };
    for (const std::string& text : bad) {
        NiStream damaged;
        EXPECT_FALSE(LoadBytes(damaged, BuildSceneText(text))) << text;
    }
}

TEST(NifSceneAnimate, PlaysTheSceneAndPrintsTheSameAfterSaving)
{
    ScopedAnimationModule module;
    const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("transform_controllers_10_2_0_0.txt"));
    std::vector<float> times;
    ASSERT_TRUE(ParseAnimateTimes("0.5,1.5,2.0,2.5", times));
    EXPECT_FALSE(ParseAnimateTimes("1,,2", times));
    EXPECT_FALSE(ParseAnimateTimes("", times));
    // The two refused texts were parsed into the same vector, so the list is filled again before
    // it is used.
    ASSERT_TRUE(ParseAnimateTimes("0.5,1.5,2.0,2.5", times));

    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, bytes)) << stream.GetErrorText();
    // The bytes are taken before the scene is played, since playing moves its objects.
    const std::vector<uint8_t> saved = SaveToBytes(stream);
    const std::string first = AnimateLoadedScene(stream, times);
    size_t at = 0;
    // The motion repeats every 2 seconds, so time 2.0 is back at 0 and 2.5 gives 0.5 again.
    for (const char* x : {"0.5", "1.5", "0", "0.5"}) {
        // The search goes on from the last match, which makes the lines come in this order.
        // Stepping past that match keeps the second 0.5 from finding the first one again.
        at = first.find(std::string("NiNode \"Root\" translate ") + x + " 0 0 ", at);
        ASSERT_NE(at, std::string::npos) << x << "\n" << first;
        ++at;
    }
    std::string again, error;
    // The second run starts from the saved bytes and goes through loading again, so equal text
    // shows that saving lost nothing the animation prints.
    ASSERT_TRUE(AnimateNifScene(saved.data(), static_cast<uint32_t>(saved.size()), times, again, error)) << error;
    EXPECT_EQ(again, first);
}
