// The key-based interpolators: value caches, poses, collapse, the bool
// timeline, the quaternion transform and their scene-file records.
#include <gtest/gtest.h>

#include <cmath>

#include "AnimTestSupport.h"
#include "KeyBuilders.h"
#include "NiKeyInterpolators.h"

namespace {

// Checks what interpolators answer from hand-built key arrays, from poses and from scene records.
// An array made through AnimKeyRegistry::CreateKeys is passed to a data object or interpolator,
// which owns it from then on. Sampling calls return whether there is a value and hand the value
// back through an out parameter. Tests that save, load or cut ranges first hold a
// ScopedAnimationModule, since those paths go through the stream.
NiTransformData* LinearTranslation()
{
    auto* data = new NiTransformData;
    AnimKey* keys = AnimKeyRegistry::CreateKeys[AnimKeyKind(KEY_POS, LINKEY)](2);
    // Only the second key is filled in; the first keeps its defaults, which the tests rely on as
    // time 0 at the origin.
    static_cast<PosKey*>(keys)[1].m_fTime = 1;
    static_cast<PosKey*>(keys)[1].m_Pos = NiPoint3(2, 0, 0);
    data->ReplacePosKeys(keys, 2, LINKEY);
    return data;
}

}  // namespace

TEST(NiQuatTransform, ComposeInvertAndValidity)
{
    NiQuatTransform a, b;
    a.m_fScale = 2;
    a.m_kRotate = AboutZ(90);
    a.m_kTranslate = NiPoint3(0, 0, 1);
    b.m_fScale = 3;
    b.m_kRotate = NiQuaternion(1, 0, 0, 0);
    b.m_kTranslate = NiPoint3(1, 0, 0);
    // The scales multiply to 6, and that product also scales b's translation: (1, 0, 0) turned 90
    // degrees about z is (0, 1, 0), times 6 is (0, 6, 0), plus a's own (0, 0, 1) gives (0, 6, 1).
    const NiQuatTransform c = a.Compose(b);
    EXPECT_FLOAT_EQ(c.m_fScale, 6);
    EXPECT_NEAR(c.m_kTranslate.x, 0, 1e-5f);
    EXPECT_NEAR(c.m_kTranslate.y, 6, 1e-5f);
    EXPECT_NEAR(c.m_kTranslate.z, 1, 1e-5f);

    // The inverse translation is the negated (0, 0, 1), which a turn about z leaves alone, times
    // the inverse scale 0.5.
    const NiQuatTransform inverse = a.Invert();
    EXPECT_FLOAT_EQ(inverse.m_fScale, 0.5f);
    EXPECT_FLOAT_EQ(inverse.m_kRotate.z, -a.m_kRotate.z);
    EXPECT_NEAR(inverse.m_kTranslate.x, 0, 1e-6f);
    EXPECT_NEAR(inverse.m_kTranslate.y, 0, 1e-6f);
    EXPECT_FLOAT_EQ(inverse.m_kTranslate.z, -0.5f);

    NiQuatTransform onlyRotation;
    onlyRotation.m_kRotate = NiQuaternion(1, 0, 0, 0);
    EXPECT_FALSE(onlyRotation.IsInvalid());
    // Scale and translation are unset on the left side, so they stay invalid in the result even
    // though b has both.
    const NiQuatTransform mixed = onlyRotation.Compose(b);
    EXPECT_FALSE(mixed.IsScaleValid());
    EXPECT_FALSE(mixed.IsTranslateValid());
    EXPECT_TRUE(mixed.IsRotateValid());
}

TEST(NiTransformInterpolator, KeysOverThePoseAndTheCache)
{
    NiPointer<NiTransformInterpolator> interp = new NiTransformInterpolator(LinearTranslation());
    NiQuatTransform pose;
    pose.m_kRotate = AboutZ(30);
    // The data has position keys only, so the rotation has to come from this pose, while scale has
    // neither source.
    interp->SetPoseValue(pose);
    NiQuatTransform out;
    // The call succeeds when at least one part has a value; scale is still invalid in the result.
    // Position at 0.5 is halfway from 0 to 2, so x is 1.
    ASSERT_TRUE(interp->GetTransformValue(0.5f, nullptr, out));
    EXPECT_TRUE(out.m_kTranslate.Equals(NiPoint3(1, 0, 0)));
    EXPECT_FALSE(out.m_kRotate.NotEqual(pose.m_kRotate));
    EXPECT_FALSE(out.IsScaleValid());
    EXPECT_EQ(interp->GetLastTime(), 0.5f);
    float begin = 0, end = 0;
    interp->GetKeyTimeRange(begin, end);
    EXPECT_EQ(begin, 0);
    EXPECT_EQ(end, 1);
    EXPECT_TRUE(interp->IsChannelPosed(NiTransformInterpolator::ROTATION));
    EXPECT_FALSE(interp->IsChannelPosed(NiTransformInterpolator::POSITION));

    NiPointer<NiTransformInterpolator> empty = new NiTransformInterpolator;
    // out still holds the previous result here, so the invalid transform seen next shows that a
    // failed call overwrites it.
    EXPECT_FALSE(empty->GetTransformValue(1, nullptr, out));
    EXPECT_TRUE(out.IsInvalid());
    EXPECT_EQ(empty->GetLastTime(), NI_INVALID_FLOAT);
}

TEST(NiTransformInterpolator, CollapseConstantTracks)
{
    NiPointer<NiTransformData> data = new NiTransformData;
    TestTrack<RotKey> rot(KEY_ROT, LINKEY, 2);
    rot[0].m_Quat = rot[1].m_Quat = AboutZ(45);
    rot[1].m_fTime = 1;
    data->ReplaceRotKeys(rot.keys, 2, LINKEY);
    // The data owns the keys after ReplaceRotKeys. The track must let go of them, or the array
    // would have two owners.
    rot.keys = nullptr;
    rot.count = 0;
    NiPointer<NiTransformInterpolator> interp = new NiTransformInterpolator(data);
    // Two equal rotation keys become a pose value, and since no other track has keys the data
    // object is dropped as well.
    interp->CollapseConstantTracks();
    EXPECT_EQ(interp->GetData(), nullptr);
    EXPECT_FALSE(interp->GetPoseValue().m_kRotate.NotEqual(AboutZ(45)));

    // One Euler key stays.
    NiPointer<NiTransformData> euler = new NiTransformData;
    euler->ReplaceRotKeys(AnimKeyRegistry::CreateKeys[AnimKeyKind(KEY_ROT, EULERKEY)](1), 1, EULERKEY);
    NiPointer<NiTransformInterpolator> keeps = new NiTransformInterpolator(euler);
    keeps->CollapseConstantTracks();
    EXPECT_EQ(keeps->GetData(), euler.Get());
    EXPECT_EQ(euler->m_kRot.m_uiNumKeys, 1u);

    NiPointer<NiFloatInterpolator> f = new NiFloatInterpolator(new NiFloatData);
    // Data without keys is dropped too, but there is no constant to keep, so the value stays
    // invalid.
    f->CollapseConstantTracks();
    EXPECT_EQ(f->GetData(), nullptr);
    EXPECT_EQ(f->GetValue(), NI_INVALID_FLOAT);
}

TEST(NiBoolTimelineInterpolator, ReportsAPulseBetweenUpdates)
{
    NiPointer<NiBoolData> data = new NiBoolData;
    AnimKey* keys = AnimKeyRegistry::CreateKeys[AnimKeyKind(KEY_BOOL, STEPKEY)](3);
    auto* k = static_cast<BoolKey*>(keys);
    k[0].m_fTime = 0; k[0].m_bValue = 0;
    k[1].m_fTime = 1; k[1].m_bValue = 1;
    k[2].m_fTime = 1.1f; k[2].m_bValue = 0;
    data->ReplaceKeys(keys, 3, STEPKEY);
    // Both interpolators read the same data object, so a difference in their answers comes from
    // the classes alone.
    NiPointer<NiBoolTimelineInterpolator> timeline = new NiBoolTimelineInterpolator(data.Get());
    NiPointer<NiBoolInterpolator> plain = new NiBoolInterpolator(data.Get());
    bool value = true;
    const struct {
        float time;
        bool timeline;
        // The order of the steps matters to the timeline. Going from 0.5 to 1.5 it passes the true
        // key at time 1 and reports it, while the plain one sees only the false key from 1.1. From
        // 1.5 to 2.0 no key is passed, so both are false.
        bool plain;
    } steps[] = {{0.5f, false, false}, {1.5f, true, false}, {2.0f, false, false}};
    for (const auto& s : steps) {
        ASSERT_TRUE(timeline->GetBoolValue(s.time, nullptr, value));
        EXPECT_EQ(value, s.timeline) << s.time;
        ASSERT_TRUE(plain->GetBoolValue(s.time, nullptr, value));
        EXPECT_EQ(value, s.plain) << s.time;
    }
    NiPointer<NiBoolInterpolator> absent = new NiBoolInterpolator(static_cast<uint8_t>(NI_INVALID_BOOL));
    // Set to true first, so the false expected below must have been written by the failing call.
    value = true;
    EXPECT_FALSE(absent->GetBoolValue(0, nullptr, value));
    EXPECT_FALSE(value);
}

TEST(NiKeyInterpolators, FloatKeysReplacedAndCutToARange)
{
    ScopedAnimationModule module;  // range copies go through the stream
    NiPointer<NiFloatInterpolator> f = new NiFloatInterpolator;
    float out = 0;
    EXPECT_FALSE(f->GetFloatValue(0, nullptr, out));
    AnimKey* keys = AnimKeyRegistry::CreateKeys[AnimKeyKind(KEY_FLOAT, LINKEY)](2);
    static_cast<FloatKey*>(keys)[1].m_fTime = 2;
    static_cast<FloatKey*>(keys)[1].m_fValue = 10;
    f->ReplaceKeys(keys, 2, LINKEY);
    // A second replacement frees the first array (the sanitizer checks).
    AnimKey* more = AnimKeyRegistry::CreateKeys[AnimKeyKind(KEY_FLOAT, LINKEY)](2);
    static_cast<FloatKey*>(more)[1].m_fTime = 2;
    static_cast<FloatKey*>(more)[1].m_fValue = 10;
    f->ReplaceKeys(more, 2, LINKEY);
    // The first key keeps its default time 0 and value 0, so time 1 lies halfway to the key of 10
    // at time 2 and gives 5.
    ASSERT_TRUE(f->GetFloatValue(1, nullptr, out));
    EXPECT_EQ(out, 5);
    // A key at 0 exists already, so only one at 4 is added: times 0, 2 and 4.
    f->AddRangeEndKeys(0, 4);
    EXPECT_EQ(f->GetChannelKeyCount(0), 3u);
    // Of the times 0, 2 and 4, two lie within 1 to 4. The copy has data of its own, so editing it
    // leaves the source alone.
    NiPointer<NiInterpolator> cut = f->CopyForRange(1, 4);
    auto* cutFloat = static_cast<NiFloatInterpolator*>(cut.Get());
    ASSERT_NE(cutFloat->GetData(), nullptr);
    EXPECT_NE(cutFloat->GetData(), f->GetData());
    EXPECT_EQ(cutFloat->GetChannelKeyCount(0), 2u);
    f->ReplaceKeys(nullptr, 0, 0);
    EXPECT_EQ(f->GetChannelKeyCount(0), 0u);
}

TEST(NiKeyInterpolators, SceneRecordsRoundTripAndOlderPoses)
{
    ScopedAnimationModule module;
    const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("interp_10_2_0_0.txt"));
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, bytes)) << stream.GetErrorText();
    EXPECT_EQ(SaveToBytes(stream), bytes);
    // The unchecked casts here depend on the order of the top objects in the fixture.
    auto* ti = static_cast<NiTransformInterpolator*>(stream.GetTopObjectAt(0));
    NiQuatTransform out;
    ASSERT_TRUE(ti->GetTransformValue(0.5f, nullptr, out));
    EXPECT_TRUE(out.m_kTranslate.Equals(NiPoint3(1, 0, 0)));
    float f = 0;
    ASSERT_TRUE(static_cast<NiInterpolator*>(stream.GetTopObjectAt(1))->GetFloatValue(1, nullptr, f));
    EXPECT_EQ(f, 5);

    const std::vector<uint8_t> old = BuildSceneText(ReadSceneFixture("interp_10_1_0_0.txt"));
    NiStream oldStream;
    ASSERT_TRUE(LoadBytes(oldStream, old)) << oldStream.GetErrorText();
    const auto* pose = &static_cast<NiTransformInterpolator*>(oldStream.GetTopObjectAt(0))->GetPoseValue();
    EXPECT_TRUE(pose->m_kTranslate.Equals(NiPoint3(1, 2, 3)));
    EXPECT_FALSE(pose->IsScaleValid());

    // A link to an object of the wrong kind fails the load.
    const std::vector<uint8_t> wrong = BuildSceneText(
        "version 10.2.0.0\nuserversion 0\nobject FI NiFloatInterpolator\n f32 1 link PD\n"
        "object PD NiPosData\n u32 0\ntop FI\n");
    // The empty position data is fine as a record; the float interpolator's link to it is what
    // must fail.
    NiStream wrongStream;
    EXPECT_FALSE(LoadBytes(wrongStream, wrong));
    for (size_t n = 0; n < bytes.size(); ++n) {
        NiStream cut;
        ASSERT_FALSE(cut.LoadFromBuffer(bytes.data(), static_cast<uint32_t>(n))) << n;
    }
}
