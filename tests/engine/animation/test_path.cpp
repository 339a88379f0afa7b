// The path interpolator: percentages to segments (constant velocity and
// key times), the orientation along the curve, values and the record.
#include <gtest/gtest.h>

#include <cmath>

#include "AnimTestSupport.h"
#include "KeyBuilders.h"
#include "NiPathInterpolator.h"

namespace {

// Checks the curve arithmetic on bare PathCurve objects first and then through NiPathInterpolator.
// A Path fills a linear position track and points its curve at the same key array, so the curve is
// usable only as long as that array lives. The interpolator tests hand such an array to a
// NiPosData and pair it with percentage keys, which turn time into a share of the path. The last
// test loads, saves, clones and cuts a record, then tries damaged input.
struct Path {
    TestTrack<PosKey> track;
    PathCurve curve;

    Path(std::initializer_list<NiPoint3> points, std::initializer_list<float> times = {})
        : track(KEY_POS, LINKEY, static_cast<uint32_t>(points.size()))
    {
        uint32_t i = 0;
        for (const NiPoint3& p : points) {
            // A list of times must be as long as the list of points, or this reads past its end.
            // Without one the keys get the times 0, 1, 2 and so on.
            track[i].m_fTime = times.size() ? times.begin()[i] : static_cast<float>(i);
            track[i].m_Pos = p;
            ++i;
        }
        curve.m_pkKeys = track.keys;
        curve.m_uiNumKeys = track.count;
        curve.m_eType = LINKEY;
        curve.m_ucKeySize = track.Size();
    }
};

// The frame's axes are the matrix columns, and m has the row as its first index.
NiPoint3 Column(const Matrix3x3& m, int c) { return NiPoint3(m.m[0][c], m.m[1][c], m.m[2][c]); }

void ExpectPoint(const NiPoint3& got, const NiPoint3& want, const char* what)
{
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

// Makes two linear keys, from 0 at time 0 to endPercent at endTime. Percentages(2, 1) therefore
// gives 0.75 at time 1.5. The inner braces of each FloatKey fill the time and the outer value is
// the percentage.
NiFloatData* Percentages(float endTime, float endPercent)
{
    auto* data = new NiFloatData;
    AnimKey* keys = AnimKeyRegistry::CreateKeys[AnimKeyKind(KEY_FLOAT, LINKEY)](2);
    static_cast<FloatKey*>(keys)[0] = FloatKey{{0.0f}, 0.0f};
    static_cast<FloatKey*>(keys)[1] = FloatKey{{endTime}, endPercent};
    data->ReplaceKeys(keys, 2, LINKEY);
    return data;
}

}  // namespace

TEST(PathCurve, ConstantVelocityWrapsPercentages)
{
    Path path({{0, 0, 0}, {1, 0, 0}, {3, 0, 0}});
    float table[3];
    const float total = path.curve.FillCurveLengths(table);
    EXPECT_NEAR(total, 3, 1e-5f);
    EXPECT_NEAR(table[1], 1, 1e-5f);
    struct Case {
        float percent;
        float x;
    } const cases[] = {{0.25f, 0.75f}, {1.25f, 0.75f}, {-0.25f, 2.25f}, {-1.0f, 3.0f}, {1.0f, 3.0f}, {0.0f, 0.0f}};
    // With a length of 3, 0.25 is distance 0.75. 1.25 wraps to the same place, and -0.25 wraps to
    // 0.75 of the path, which is 2.25. The whole numbers 1 and -1 land on the end, while 0 stays
    // at the start.
    for (const Case& c : cases) {
        uint32_t i = 0, j = 0;
        float u = 0;
        path.curve.ConstantVelocityParam(c.percent, table, total, i, j, u);
        EXPECT_EQ(j, i + 1);
        EXPECT_NEAR(path.curve.PathPosition(i, j, u).x, c.x, 1e-4f) << c.percent;
    }

    // A span of zero length gives the segment's start, not 0/0.
    Path doubled({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}});
    const float doubledTotal = doubled.curve.FillCurveLengths(table);
    // Starting values that no right answer has, so an output left unwritten shows up.
    uint32_t i = 9, j = 9;
    float u = -1;
    doubled.curve.ConstantVelocityParam(2.0f, table, doubledTotal, i, j, u);
    EXPECT_EQ(i, 0u);
    EXPECT_EQ(u, 0.0f);
}

TEST(PathCurve, KeyTimesAsPercentages)
{
    Path path({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {0.1f, 0.5f, 1.0f});
    uint32_t last = 0, i = 0, j = 0;
    float u = 0;
    path.curve.PathParam(0.0f, last, i, j, u);
    ExpectPoint(path.curve.PathPosition(i, j, u), NiPoint3(0, 0, 0), "below the first key");
    // Lies halfway between the key times 0.5 and 1.0, so u is 0.5 and the point is halfway from
    // (1, 0, 0) to (1, 1, 0).
    path.curve.PathParam(0.75f, last, i, j, u);
    EXPECT_EQ(i, 1u);
    EXPECT_EQ(last, 1u);
    ExpectPoint(path.curve.PathPosition(i, j, u), NiPoint3(1, 0.5f, 0), "second segment");
    // The search wraps from the last segment found.
    path.curve.PathParam(0.3f, last, i, j, u);
    EXPECT_EQ(i, 0u);
    EXPECT_NEAR(u, 0.5f, 1e-6f);
    // Key times do not wrap as constant velocity does: a value past the last key stays on the last
    // point.
    path.curve.PathParam(2.0f, last, i, j, u);
    ExpectPoint(path.curve.PathPosition(i, j, u), NiPoint3(1, 1, 0), "above the last key");
}

TEST(PathCurve, OrientationAlongTheCurve)
{
    Path straight({{0, 0, 0}, {1, 0, 0}});
    Matrix3x3 m = straight.curve.PathRotation(0, 1, 0.5f);
    ExpectPoint(Column(m, 0), NiPoint3(1, 0, 0), "tangent");
    ExpectPoint(Column(m, 1), NiPoint3(0, 1, 0), "side");
    ExpectPoint(Column(m, 2), NiPoint3(0, 0, 1), "up");

    Path vertical({{0, 0, 0}, {0, 0, 1}});
    m = vertical.curve.PathRotation(0, 1, 0.5f);
    // A tangent along z leaves no side direction, and the column stays zero. The result is then
    // not a proper rotation.
    ExpectPoint(Column(m, 1), NiPoint3(0, 0, 0), "vertical tangent");

    straight.curve.m_usFlags = PathCurve::FLIP;
    straight.curve.m_sFollowAxis = 2;
    m = straight.curve.PathRotation(0, 1, 0.5f);
    ExpectPoint(Column(m, 2), NiPoint3(-1, 0, 0), "negated tangent in column 2");
    // Swapping two columns alone would mirror the frame; negating the one that moved undoes that.
    ExpectPoint(Column(m, 0), NiPoint3(0, 0, -1), "negated old column 2");

    // No curvature reaches the maximum of 0: the full bank angle.
    straight.curve.m_usFlags = PathCurve::BANK;
    // The curve keeps its settings between calls, so the axis used for the flip has to go back to
    // 0.
    straight.curve.m_sFollowAxis = 0;
    straight.curve.m_iBankDir = -1;
    straight.curve.m_fMaxBankAngle = 0.5f;
    m = straight.curve.PathRotation(0, 1, 0.5f);
    Matrix3x3 bank;
    // Direction -1 times the maximum 0.5 gives -0.5 radians about the tangent, here x. The
    // unbanked frame was the identity above, so this turn alone is the expected matrix.
    bank.RotationAboutAxis(-0.5f, 1, 0, 0);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(m.m[r][c], bank.m[r][c], 1e-6f);
    }

    // Allow flip: the Frenet frame (tangent, -normal, -binormal).
    Path bend({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    bend.curve.m_usFlags = PathCurve::ALLOW_FLIP;
    m = bend.curve.PathRotation(0, 1, 0.5f);
    ExpectPoint(Column(m, 0), NiPoint3(1, 0, 0), "frame tangent");
    // Only the length of this column is fixed here; its direction is left open.
    EXPECT_NEAR(Column(m, 1).Length(), 1, 1e-5f);
}

TEST(NiPathInterpolator, ValuesCacheAndShortPaths)
{
    Path points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    auto* path = new NiPosData;
    path->ReplaceKeys(points.track.keys, points.track.count, LINKEY);
    // The array now belongs with the position data, so the track lets go of it and two holders
    // never share it.
    points.track.keys = nullptr;
    points.track.count = 0;
    NiPointer<NiPathInterpolator> interp = new NiPathInterpolator(path, Percentages(2, 1));
    interp->SetFlags(PathCurve::LENGTHS_DIRTY | PathCurve::OPEN_CURVE | PathCurve::CONSTANT_VELOCITY | PathCurve::FOLLOW);
    // Constant velocity needs the lengths to turn a percentage into a distance. The two segments
    // measure 1 + 1 = 2.
    interp->UpdateCurveLengths();
    EXPECT_NEAR(interp->GetTotalLength(), 2, 1e-5f);
    NiQuatTransform out;
    // Time 1.5 of 2 is 0.75 of the path, or distance 1.5, which is halfway along the second
    // segment.
    ASSERT_TRUE(interp->GetTransformValue(1.5f, nullptr, out));
    ExpectPoint(out.m_kTranslate, NiPoint3(1, 0.5f, 0), "three quarters");
    EXPECT_FALSE(out.IsScaleValid());
    // Facing +y: a quarter turn about z.
    EXPECT_NEAR(std::fabs(out.m_kRotate.z), std::sqrt(0.5f), 1e-5f);
    NiQuatTransform again;
    ASSERT_TRUE(interp->GetTransformValue(1.5f, nullptr, again));
    EXPECT_TRUE(again.m_kTranslate.Equals(out.m_kTranslate));

    float begin = 0, end = 0;
    interp->GetKeyTimeRange(begin, end);
    EXPECT_EQ(end, 2);

    NiPointer<NiPathInterpolator> fresh = new NiPathInterpolator(nullptr, nullptr);
    NiQuatTransform none;
    // The scale serves as a marker. An invalid time resets the output, while a valid time without
    // data fails and leaves the output alone, so the marker is set again in between.
    none.m_fScale = 1;
    EXPECT_FALSE(fresh->GetTransformValue(NI_INVALID_FLOAT, nullptr, none));
    EXPECT_TRUE(none.IsInvalid());
    none.m_fScale = 1;
    EXPECT_FALSE(fresh->GetTransformValue(0, nullptr, none));
    EXPECT_EQ(none.m_fScale, 1);

    // One key: its position and no turn.
    TestTrack<PosKey> one(KEY_POS, LINKEY, 1);
    one[0].m_fTime = 0;
    one[0].m_Pos = NiPoint3(4, 5, 6);
    auto* single = new NiPosData;
    single->ReplaceKeys(one.keys, 1, LINKEY);
    one.keys = nullptr;
    one.count = 0;
    NiPointer<NiPathInterpolator> dot = new NiPathInterpolator(single, Percentages(1, 1));
    dot->SetFlags(PathCurve::OPEN_CURVE | PathCurve::CONSTANT_VELOCITY | PathCurve::FOLLOW);
    ASSERT_TRUE(dot->GetTransformValue(0.5f, nullptr, out));
    ExpectPoint(out.m_kTranslate, NiPoint3(4, 5, 6), "single key");
    // FOLLOW is set, but one key has no tangent to follow, so the rotation is the identity.
    EXPECT_EQ(out.m_kRotate.w, 1);
}

TEST(NiPathInterpolator, SceneRecordRoundTripsAndCopies)
{
    ScopedAnimationModule module;
    const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("path_10_2_0_0.txt"));
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, bytes)) << stream.GetErrorText();
    EXPECT_EQ(SaveToBytes(stream), bytes);
    auto* interp = static_cast<NiPathInterpolator*>(stream.GetTopObjectAt(0));
    EXPECT_NEAR(interp->GetTotalLength(), 2, 1e-5f);
    NiQuatTransform out;
    ASSERT_TRUE(interp->GetTransformValue(1, nullptr, out));
    ExpectPoint(out.m_kTranslate, NiPoint3(1, 0, 0), "halfway");

    NiPointer<NiObject> clone = NiObject::MakeClone(interp);
    EXPECT_TRUE(clone->IsEquivalent(interp));
    // A range copy cuts the percentages and keeps the whole path.
    NiPointer<NiInterpolator> cut = interp->CopyForRange(1, 2);
    auto* cutPath = static_cast<NiPathInterpolator*>(cut.Get());
    // The copy has percentages of its own, because cutting shared data would shorten the original
    // too.
    EXPECT_NE(cutPath->GetPercentData(), interp->GetPercentData());
    EXPECT_EQ(cutPath->GetChannelKeyCount(NiPathInterpolator::PERCENT), 1u);
    // Percentages are measured against the whole path, so dropping points would move every
    // position.
    EXPECT_EQ(cutPath->GetChannelKeyCount(NiPathInterpolator::PATH), 3u);

    // Both links name position data, though one of them has to lead to the percentages, so the
    // load must fail on the kind.
    const std::vector<uint8_t> wrong = BuildSceneText(
        "version 10.2.0.0\nuserversion 0\nobject PI NiPathInterpolator\n u16 3 i32 1 f32 0 f32 0 i16 0\n"
        " link PD link PD\nobject PD NiPosData\n u32 0\ntop PI\n");
    NiStream wrongStream;
    EXPECT_FALSE(LoadBytes(wrongStream, wrong));
    // Tries every shorter length, from empty to one byte short. A new stream each time keeps one
    // failed load from affecting the next.
    for (size_t n = 0; n < bytes.size(); ++n) {
        NiStream cutStream;
        ASSERT_FALSE(cutStream.LoadFromBuffer(bytes.data(), static_cast<uint32_t>(n))) << n;
    }
}
