// The look-at interpolator: the turn towards its target for each axis, the
// parent's space, roll, translation and scale sub-interpolators, binding
// through an object palette, copies, and its scene-file record.
#include <gtest/gtest.h>

#include <cmath>

#include "AnimTestSupport.h"
#include "CloningContext.h"
#include "Matrix3x3.h"
#include "NiAVObjectPalette.h"
#include "NiKeyInterpolators.h"
#include "NiLookAtInterpolator.h"
#include "NiNode.h"

namespace {

// Places nodes in small scenes, asks a look-at interpolator for an object's pose and compares the
// resulting rotation column by column, since a column is one of the object's axes in its parent's
// space. Aiming works from world positions, so nodes have to be updated after they are moved or
// attached and before a pose is requested. Later tests follow the target link through unbinding,
// cloning, range copies and streams. The fixture keeps the animation module alive for the whole of
// each test. The tolerance absorbs float error from the trip through a quaternion.
constexpr float kTolerance = 1e-5f;

// The update carries the local translation into the world transform, which the aim is computed
// from. A null name leaves the node unnamed.
NiPointer<NiNode> NodeAt(const char* name, const NiPoint3& at)
{
    NiPointer<NiNode> node = new NiNode;
    node->AssignName(name);
    node->SetTranslate(at);
    node->UpdateAtTime(0.0f, false);
    return node;
}

// A quaternion and its negative give the same matrix, so comparing matrices avoids false
// differences in sign.
Matrix3x3 RotationOf(const NiQuatTransform& value)
{
    Matrix3x3 m;
    value.m_kRotate.ToRotationMatrix(m);
    return m;
}

// The second index selects the column, so each listed point is where one of the object's axes ends
// up.
void ExpectColumns(const Matrix3x3& m, std::initializer_list<NiPoint3> columns)
{
    int j = 0;
    for (const NiPoint3& c : columns) {
        EXPECT_NEAR(m.m[0][j], c.x, kTolerance) << "column " << j;
        EXPECT_NEAR(m.m[1][j], c.y, kTolerance) << "column " << j;
        EXPECT_NEAR(m.m[2][j], c.z, kTolerance) << "column " << j;
        ++j;
    }
}

void ExpectSameMatrix(const Matrix3x3& a, const Matrix3x3& b)
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(a.m[i][j], b.m[i][j], kTolerance) << i << "," << j;
    }
}

// Returns a new object that no smart pointer holds yet, so the result should go straight to a
// setter that keeps it. The key array passes to the interpolator through ReplaceKeys and must not
// be released here.
NiFloatInterpolator* FloatKeys(float t0, float v0, float t1, float v1)
{
    auto* interpolator = new NiFloatInterpolator;
    AnimKey* keys = AnimKeyRegistry::CreateKeys[AnimKeyKind(KEY_FLOAT, LINKEY)](2);
    static_cast<FloatKey*>(keys)[0].m_fTime = t0;
    static_cast<FloatKey*>(keys)[0].m_fValue = v0;
    static_cast<FloatKey*>(keys)[1].m_fTime = t1;
    static_cast<FloatKey*>(keys)[1].m_fValue = v1;
    interpolator->ReplaceKeys(keys, 2, LINKEY);
    return interpolator;
}

// Changes the first match only. A missing match is reported and the text returned as it was;
// EXPECT is used because ASSERT cannot return from a function that has a result.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// As a member, the module is ready before the test body starts and outlives the nodes and
// interpolators local to it.
class LookAt : public testing::Test {
protected:
    ScopedAnimationModule m_kModule;
};

TEST_F(LookAt, EachAxisLinesUpWithTheTargetAwayFromItUnlessFlipped)
{
    NiPointer<NiNode> object = NodeAt("object", NiPoint3(0, 0, 0));
    NiPointer<NiNode> east = NodeAt("east", NiPoint3(5, 0, 0));
    NiPointer<NiNode> above = NodeAt("above", NiPoint3(0, 0, 3));
    NiQuatTransform out;

    NiPointer<NiLookAtInterpolator> x = new NiLookAtInterpolator(east, 0, false);
    ASSERT_TRUE(x->GetTransformValue(0.0f, object, out));
    // The target lies along +x and the axis is not flipped, so the x column is the negated
    // direction (-1, 0, 0). World up goes to the y column, and z = x cross y = (0, 1, 0) completes
    // a right-handed frame.
    ExpectColumns(RotationOf(out), {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}});
    // No translation interpolator and an absent pose translation: only the
    // rotation is valid.
    EXPECT_FALSE(out.IsTranslateValid());
    EXPECT_FALSE(out.IsScaleValid());
    EXPECT_EQ(x->GetLastTime(), 0.0f);

    // Straight above, the up vector is y.
    NiPointer<NiLookAtInterpolator> zFlip = new NiLookAtInterpolator(above, 2, true);
    ASSERT_TRUE(zFlip->GetTransformValue(0.0f, object, out));
    ExpectColumns(RotationOf(out), {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    NiPointer<NiLookAtInterpolator> z = new NiLookAtInterpolator(above, 2, false);
    ASSERT_TRUE(z->GetTransformValue(0.0f, object, out));
    // Without the flip z turns away from the target. The y column stays on the up vector, so x has
    // to change sign too to keep the frame right-handed.
    ExpectColumns(RotationOf(out), {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}});
    NiPointer<NiLookAtInterpolator> y = new NiLookAtInterpolator(east, 1, true);
    ASSERT_TRUE(y->GetTransformValue(0.0f, object, out));
    // The y column now points at the target along +x, and x cross y = (0, 1, 0) cross (1, 0, 0)
    // gives the z column (0, 0, -1).
    ExpectColumns(RotationOf(out), {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}});

    // Axis 3 names no axis, and a target closer than about 0.03 gives no
    // direction: both leave the object unturned, roll or not.
    NiPointer<NiLookAtInterpolator> three = new NiLookAtInterpolator(east, 3, false);
    ASSERT_TRUE(three->GetTransformValue(0.0f, object, out));
    ExpectColumns(RotationOf(out), {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    NiPointer<NiNode> near = NodeAt("near", NiPoint3(0.03f, 0, 0));
    NiPointer<NiLookAtInterpolator> close = new NiLookAtInterpolator(near, 0, false);
    // The roll interpolator does supply an angle, so an unturned result shows that the roll is
    // skipped when there is no direction.
    close->SetRollInterpolator(new NiFloatInterpolator(1.0f));
    ASSERT_TRUE(close->GetTransformValue(0.0f, object, out));
    ExpectColumns(RotationOf(out), {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
}

TEST_F(LookAt, TheTurnIsInTheParentsSpaceThenRolledAboutZ)
{
    NiPointer<NiNode> parent = NodeAt("parent", NiPoint3(1, 1, 0));
    Matrix3x3 quarter;
    quarter.RotationAboutZ(1.5707964f);
    parent->SetRotate(quarter);
    // Turn, offset and scale together separate the parent's space from the world, so a pose
    // computed in the wrong space would not match.
    parent->SetScale(2.0f);
    NiPointer<NiNode> object = NodeAt("object", NiPoint3(1, 0, 0));
    parent->AddChildNode(object);
    // The object was last updated before it had a parent, so its world position must be computed
    // again.
    parent->UpdateAtTime(0.0f, false);
    NiPointer<NiNode> target = NodeAt("target", NiPoint3(7, -3, 2));

    NiPointer<NiLookAtInterpolator> interpolator = new NiLookAtInterpolator(target, 0, false);
    NiQuatTransform out;
    ASSERT_TRUE(interpolator->GetTransformValue(0.0f, object, out));
    // In the world, the object's x axis points away from the target.
    Matrix3x3 world;
    // The pose is relative to the parent. Multiplying by the parent's world rotation on the left
    // brings it into the world, where the direction to the target can be compared.
    parent->GetWorldRotate().Multiply(world, RotationOf(out));
    NiPoint3 d;
    target->GetWorldTranslate().Subtract(d, object->GetWorldTranslate());
    d.NormalizeInPlace();
    // With axis 0 and no flip, the x column is the negated unit direction from object to target.
    EXPECT_NEAR(world.m[0][0], -d.x, kTolerance);
    EXPECT_NEAR(world.m[1][0], -d.y, kTolerance);
    EXPECT_NEAR(world.m[2][0], -d.z, kTolerance);

    // Kept before the next call overwrites the output, as the rolled result is checked against it.
    const Matrix3x3 unrolled = RotationOf(out);
    interpolator->SetRollInterpolator(new NiFloatInterpolator(0.25f));
    ASSERT_TRUE(interpolator->GetTransformValue(1.0f, object, out));
    Matrix3x3 roll, expected;
    // A roll of 0.25 radians equals RotationAboutZ(-0.25) multiplied on the right, so it turns
    // about the object's own z axis after aiming.
    roll.RotationAboutZ(-0.25f);
    unrolled.Multiply(expected, roll);
    ExpectSameMatrix(RotationOf(out), expected);
}

TEST_F(LookAt, SubInterpolatorsFeedThePoseAndTheirFailuresInvalidateIt)
{
    NiPointer<NiNode> object = NodeAt("object", NiPoint3(0, 0, 0));
    NiPointer<NiNode> target = NodeAt("target", NiPoint3(0, 5, 0));
    NiPointer<NiLookAtInterpolator> interpolator = new NiLookAtInterpolator(target, 0, false);
    interpolator->SetTranslateInterpolator(new NiPoint3Interpolator(NiPoint3(0, 10, 0)));
    // The scale runs from 1 at time 0 to 3 at time 2, so at time 1 it is 1 + 2 * 0.5 = 2.
    interpolator->SetScaleInterpolator(FloatKeys(0, 1, 2, 3));
    NiQuatTransform out;
    ASSERT_TRUE(interpolator->GetTransformValue(1.0f, object, out));
    EXPECT_TRUE(out.m_kTranslate.Equals(NiPoint3(0, 10, 0)));
    EXPECT_EQ(out.m_fScale, 2.0f);
    // Seen from (0, 10, 0) the target lies along -y.
    EXPECT_NEAR(RotationOf(out).m[1][0], 1.0f, kTolerance);

    // A translation interpolator without a value makes the pose invalid and
    // leaves the output alone.
    interpolator->SetTranslateInterpolator(new NiPoint3Interpolator);
    // Saved to show that the failed call does not write a partly computed pose.
    NiQuatTransform untouched = out;
    EXPECT_FALSE(interpolator->GetTransformValue(2.0f, object, out));
    EXPECT_TRUE(out.Equals(untouched));
    EXPECT_TRUE(interpolator->GetPoseValue().IsInvalid());

    // Removing the translation interpolator leaves the roll without a value as the cause of the
    // next failure.
    interpolator->SetTranslateInterpolator(nullptr);
    interpolator->SetRollInterpolator(new NiFloatInterpolator);
    EXPECT_FALSE(interpolator->GetTransformValue(2.0f, object, out));
    EXPECT_TRUE(interpolator->GetPoseValue().IsInvalid());

    NiPointer<NiLookAtInterpolator> aimless = new NiLookAtInterpolator;
    EXPECT_FALSE(aimless->GetTransformValue(0.0f, object, out));
    // With no target at all the output itself ends up invalid, unlike the failed translation
    // above, which left it alone.
    EXPECT_TRUE(out.IsInvalid());

    float begin = 0, end = 0;
    aimless->GetKeyTimeRange(begin, end);
    // With no sub-interpolators the range is empty and is reported as 0 to 0.
    EXPECT_EQ(begin, 0.0f);
    EXPECT_EQ(end, 0.0f);
    interpolator->SetRollInterpolator(FloatKeys(1, 0, 5, 1));
    interpolator->GetKeyTimeRange(begin, end);
    // The range spans the sub-interpolators together: scale keys run from 0 to 2 and roll keys
    // from 1 to 5, giving 0 to 5.
    EXPECT_EQ(begin, 0.0f);
    EXPECT_EQ(end, 5.0f);
}

TEST_F(LookAt, TargetsUnbindToTheirNameAndBindThroughAPalette)
{
    NiPointer<NiNode> root = NodeAt("root", NiPoint3(0, 0, 0));
    NiPointer<NiNode> target = NodeAt("target", NiPoint3(1, 0, 0));
    root->AddChildNode(target);
    NiPointer<NiDefaultAVObjectPalette> palette = new NiDefaultAVObjectPalette(root);

    NiPointer<NiLookAtInterpolator> interpolator = new NiLookAtInterpolator(target, 0, false);
    // The target is already bound, so no palette is needed.
    EXPECT_TRUE(interpolator->BindTargets(nullptr));
    ASSERT_TRUE(interpolator->UnbindTargets());
    // Unbinding drops the pointer but first takes the name from the target, so that a later bind
    // can find it again.
    EXPECT_EQ(interpolator->GetLookAt(), nullptr);
    EXPECT_STREQ(interpolator->GetLookAtName(), "target");
    // Without a target there is nothing to unbind.
    EXPECT_FALSE(interpolator->UnbindTargets());
    EXPECT_STREQ(interpolator->GetLookAtName(), "target");
    // A name alone cannot be resolved without a palette.
    EXPECT_FALSE(interpolator->BindTargets(nullptr));
    EXPECT_TRUE(interpolator->BindTargets(palette));
    EXPECT_EQ(interpolator->GetLookAt(), target);

    interpolator->SetLookAt(nullptr);
    // No node under the palette's root has this name, so binding fails and the target stays null.
    interpolator->SetLookAtName("nobody");
    EXPECT_FALSE(interpolator->BindTargets(palette));
    EXPECT_EQ(interpolator->GetLookAt(), nullptr);

    // An unnamed target stays; the name goes.
    NiPointer<NiNode> unnamed = NodeAt(nullptr, NiPoint3(1, 0, 0));
    interpolator->SetLookAt(unnamed);
    // Without a name the target could not be found again, so it is kept and the call reports
    // failure. The old name is dropped because it belongs to another target.
    EXPECT_FALSE(interpolator->UnbindTargets());
    EXPECT_EQ(interpolator->GetLookAt(), unnamed);
    EXPECT_EQ(interpolator->GetLookAtName(), nullptr);
}

TEST_F(LookAt, CopiesCloneTheirSubInterpolatorsAndFollowAClonedTarget)
{
    NiPointer<NiNode> root = NodeAt("root", NiPoint3(0, 0, 0));
    NiPointer<NiNode> target = NodeAt("target", NiPoint3(1, 0, 0));
    root->AddChildNode(target);
    NiPointer<NiLookAtInterpolator> interpolator = new NiLookAtInterpolator(target, 1, true);
    interpolator->SetRollInterpolator(FloatKeys(1, 0, 4, 1));
    // Set while a target is bound, so the name disagrees with the node and shows which of the two
    // the copies use.
    interpolator->SetLookAtName("stale");

    NiPointer<NiObject> alone = NiObject::MakeClone(interpolator);
    auto* copy = static_cast<NiLookAtInterpolator*>(alone.Get());
    // Cloned alone, the interpolator has no copied scene to follow and keeps pointing at the
    // original target.
    EXPECT_EQ(copy->GetLookAt(), target);
    EXPECT_EQ(copy->GetLookAtName(), nullptr);
    EXPECT_NE(copy->GetRollInterpolator(), interpolator->GetRollInterpolator());
    // The copy has no name while the original still holds the stale one, and they count as
    // equivalent all the same.
    EXPECT_TRUE(copy->IsEquivalent(interpolator));

    CloningContext context;
    // The root must be cloned first in this context. The interpolator's clone then finds the
    // copied target there instead of the original.
    NiPointer<NiObject> rootCopy = NiObject::CloneWithContext(root, context);
    NiPointer<NiObject> withScene = NiObject::CloneWithContext(interpolator, context);
    EXPECT_EQ(static_cast<NiLookAtInterpolator*>(withScene.Get())->GetLookAt(),
              static_cast<NiNode*>(rootCopy.Get())->GetAt(0));

    // A copy for a range is unbound and cuts its sub-interpolators.
    NiPointer<NiInterpolator> range = interpolator->CopyForRange(1, 2);
    auto* cut = static_cast<NiLookAtInterpolator*>(range.Get());
    EXPECT_EQ(cut->GetLookAt(), nullptr);
    // The name is taken from the bound target, not from the stale one set earlier.
    EXPECT_STREQ(cut->GetLookAtName(), "target");
    ASSERT_NE(cut->GetRollInterpolator(), nullptr);
    EXPECT_NE(cut->GetRollInterpolator(), interpolator->GetRollInterpolator());
    float begin = 0, end = 0, ownBegin = 0, ownEnd = 0;
    cut->GetKeyTimeRange(begin, end);
    // The expected range comes from cutting the roll interpolator directly, so the test holds
    // whatever rule that cut follows for its end times.
    interpolator->GetRollInterpolator()->CopyForRange(1, 2)->GetKeyTimeRange(ownBegin, ownEnd);
    EXPECT_EQ(begin, ownBegin);
    EXPECT_EQ(end, ownEnd);
    interpolator->GetKeyTimeRange(begin, end);
    // The original still ends at 4, so cutting a copy did not change its keys.
    EXPECT_EQ(end, 4.0f);
}

TEST_F(LookAt, SceneRecordsRoundTripOlderPosesAndCheckedLinks)
{
    const std::string text = ReadSceneFixture("lookat_10_2_0_0.txt");
    const std::vector<uint8_t> bytes = BuildSceneText(text);
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, bytes)) << stream.GetErrorText();
    // Saving must reproduce the loaded bytes exactly, which also covers field order and link
    // numbering.
    EXPECT_EQ(SaveToBytes(stream), bytes);
    auto* target = static_cast<NiNode*>(stream.GetTopObjectAt(0));
    auto* interpolator = static_cast<NiLookAtInterpolator*>(stream.GetTopObjectAt(1));
    EXPECT_EQ(interpolator->GetLookAt(), target);
    EXPECT_EQ(interpolator->GetAxis(), 1u);
    EXPECT_TRUE(interpolator->GetFlip());
    // The record stores the name along with the link, so both are present after loading.
    EXPECT_STREQ(interpolator->GetLookAtName(), "Target");
    EXPECT_NE(interpolator->GetTranslateInterpolator(), nullptr);
    EXPECT_NE(interpolator->GetRollInterpolator(), nullptr);
    EXPECT_EQ(interpolator->GetScaleInterpolator(), nullptr);
    EXPECT_FALSE(interpolator->GetPoseValue().IsScaleValid());

    NiStream old;
    // In this older record the pose comes back with a valid rotation but no valid translation or
    // scale.
    ASSERT_TRUE(LoadBytes(old, BuildSceneText(ReadSceneFixture("lookat_10_1_0_0.txt")))) << old.GetErrorText();
    auto* older = static_cast<NiLookAtInterpolator*>(old.GetTopObjectAt(0));
    EXPECT_EQ(older->GetAxis(), 2u);
    EXPECT_STREQ(older->GetLookAtName(), "Gone");
    EXPECT_FALSE(older->GetPoseValue().IsTranslateValid());
    EXPECT_TRUE(older->GetPoseValue().IsRotateValid());
    EXPECT_FALSE(older->GetPoseValue().IsScaleValid());

    // The target must be a scene object, the translation give points and
    // the roll floats; linked to itself, nothing outlives the failed load.
    const uint32_t before = NiRefObject::GetTotalObjectCount();
    // The replacements put a float interpolator in the target's place, floats in the translation's
    // place, points in the roll's place, and finally the interpolator itself in the translation's
    // place. That last link would form a reference cycle and keep the object alive if it were
    // accepted.
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"  link Target\n", "  link FI\n"},
                                   {"  link PI\n  link FI\n", "  link FI\n  link FI\n"},
                                   {"  link PI\n  link FI\n", "  link PI\n  link PI\n"},
                                   {"  link PI\n  link FI\n", "  link LookAt\n  link FI\n"}}) {
        // A new stream for each case is destroyed at the end of the pass, so objects left over can
        // only come from the failed load.
        NiStream bad;
        EXPECT_FALSE(LoadBytes(bad, BuildSceneText(Replaced(text, from, to)))) << to;
        EXPECT_EQ(bad.GetTopObjectCount(), 0u);
    }
    EXPECT_EQ(NiRefObject::GetTotalObjectCount(), before);
    NiStream cut;
    const uint32_t live = NiRefObject::GetTotalObjectCount();
    // Tries every proper prefix of the file, from empty to one byte short. Each must fail, on the
    // same stream, without leaving objects behind.
    for (size_t n = 0; n < bytes.size(); ++n)
        ASSERT_FALSE(cut.LoadFromBuffer(bytes.data(), static_cast<uint32_t>(n))) << n;
    EXPECT_EQ(NiRefObject::GetTotalObjectCount(), live);
}

TEST_F(LookAt, EverySubInterpolatorIsSavedWhenOneWasRegisteredBefore)
{
    NiPointer<NiPoint3Interpolator> shared = new NiPoint3Interpolator(NiPoint3(1, 2, 3));
    NiPointer<NiLookAtInterpolator> interpolator = new NiLookAtInterpolator;
    interpolator->SetTranslateInterpolator(shared);
    interpolator->SetRollInterpolator(new NiFloatInterpolator(0.5f));
    interpolator->SetScaleInterpolator(new NiFloatInterpolator(2.0f));
    NiStream writer;
    // The shared interpolator goes in first, so it is already registered when the look-at's own
    // links are gathered. The roll and scale interpolators that follow it must still be collected.
    writer.AddTopObject(shared);
    writer.AddTopObject(interpolator);
    const std::vector<uint8_t> bytes = SaveToBytes(writer);
    NiStream reader;
    ASSERT_TRUE(LoadBytes(reader, bytes)) << reader.GetErrorText();
    auto* loaded = static_cast<NiLookAtInterpolator*>(reader.GetTopObjectAt(1));
    // The link must lead to the very object loaded at the top level, not to a second copy of it.
    EXPECT_EQ(loaded->GetTranslateInterpolator(), reader.GetTopObjectAt(0));
    ASSERT_NE(loaded->GetRollInterpolator(), nullptr);
    ASSERT_NE(loaded->GetScaleInterpolator(), nullptr);
    EXPECT_TRUE(loaded->IsEquivalent(interpolator));
}

}  // namespace
