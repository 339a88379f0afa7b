// B-spline basis and interpolators: spans, end points, compact values and
// the load checks on counts and handles.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "NiBSplineInterpolators.h"

// Exercises B-spline curves from the bare basis up to whole saved streams. A basis turns a
// position from 0 to 1 into a range of control points and four weights; interpolators apply those
// weights to float or 16-bit points held in a separate data object. One data object and one basis
// serve several interpolators here, and each interpolator finds its own points through a handle.
// The last tests build bytes from text, load them, save them again and expect the same bytes, or
// expect the load to fail.
TEST(NiBSplineBasisData, SpansAndEnds)
{
    NiPointer<NiBSplineBasisData> basis = new NiBSplineBasisData;
    basis->SetControlPointCount(7);
    int32_t first = -1, last = -1;
    basis->ComputeBasis(0.5f, first, last);
    // Each cubic span uses four points, so seven points give 7 - 3 = 4 spans. Position 0.5 * 4 = 2
    // is the start of span 2, which uses points 2 to 5.
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 5);
    float sum = 0;
    for (int k = 0; k < 4; ++k)
        sum += basis->GetValues()[k];
    // The four weights of a span add up to 1, so equal control points give back exactly their own
    // value.
    EXPECT_NEAR(sum, 1, 1e-6f);
    basis->ComputeBasis(1.0f, first, last);
    // The end belongs to the last span, points 3 to 6, with the whole weight on point 6, so the
    // curve ends on its last control point.
    EXPECT_EQ(last, 6);
    EXPECT_FLOAT_EQ(basis->GetValues()[3], 1);
    // Before the start: the first span.
    basis->ComputeBasis(-0.8f, first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 3);

    // Four points: the cubic Bernstein polynomials.
    basis->SetControlPointCount(4);
    basis->ComputeBasis(0.5f, first, last);
    // (1 - t)^3 at t = 0.5 is 0.125, and 3t(1 - t)^2 is 0.375.
    EXPECT_FLOAT_EQ(basis->GetValues()[0], 0.125f);
    EXPECT_FLOAT_EQ(basis->GetValues()[1], 0.375f);
}

TEST(NiBSplineInterpolators, FloatAndCompactValues)
{
    NiPointer<NiBSplineData> data = new NiBSplineData;
    const float points[] = {0, 1, 2, 3};
    data->SetControlPoints(points, 4);
    // Two curves share this array: handle 0 starts the four points at the top of the range and
    // handle 4 the four at the bottom.
    const int16_t compact[] = {32767, 32767, 32767, 32767, -32767, -32767, -32767, -32767};
    data->SetCompactControlPoints(compact, 8);
    NiPointer<NiBSplineBasisData> basis = new NiBSplineBasisData;
    basis->SetControlPointCount(4);

    NiPointer<NiBSplineFloatInterpolator> f = new NiBSplineFloatInterpolator;
    f->SetData(data, basis);
    f->SetTimes(0, 2);
    f->SetControlHandle(0, 0);
    float out = -1;
    ASSERT_TRUE(f->GetFloatValue(0, nullptr, out));
    EXPECT_FLOAT_EQ(out, 0);
    ASSERT_TRUE(f->GetFloatValue(2, nullptr, out));
    EXPECT_FLOAT_EQ(out, 3);
    // Time 1 in [0, 2] is position 0.5: 0 * 0.125 + 1 * 0.375 + 2 * 0.375 + 3 * 0.125 = 1.5.
    ASSERT_TRUE(f->GetFloatValue(1, nullptr, out));
    EXPECT_FLOAT_EQ(out, 1.5f);
    // Equal start and end times: the start of the curve.
    f->SetTimes(1, 1);
    ASSERT_TRUE(f->GetFloatValue(5, nullptr, out));
    EXPECT_FLOAT_EQ(out, 0);

    NiPointer<NiBSplineCompFloatInterpolator> c = new NiBSplineCompFloatInterpolator;
    c->SetData(data, basis);
    c->SetTimes(0, 1);
    // The first number is the offset and the second the half range: 1 + 2 * (32767 / 32767) = 3
    // for the upper points, 1 - 2 = -1 for the lower ones.
    c->m_afRange[0] = 1;
    c->m_afRange[1] = 2;
    c->SetControlHandle(0, 0);
    // All four points of a handle are equal, so the time asked for does not affect the value.
    ASSERT_TRUE(c->GetFloatValue(0.5f, nullptr, out));
    EXPECT_FLOAT_EQ(out, 3);
    c->SetControlHandle(4, 0);
    ASSERT_TRUE(c->GetFloatValue(0.25f, nullptr, out));
    EXPECT_FLOAT_EQ(out, -1);
    EXPECT_EQ(c->CopyForRange(0, 1), nullptr);
    float begin = 5, end = 5;
    // Without data or times the range is 0 to 0; the fives show that both outputs are written.
    NiPointer<NiBSplinePoint3Interpolator>(new NiBSplinePoint3Interpolator)->GetKeyTimeRange(begin, end);
    EXPECT_EQ(begin, 0);
    EXPECT_EQ(end, 0);
}

TEST(NiBSplineInterpolators, LoadChecksCountsAndHandles)
{
    ScopedAnimationModule module;
    const std::string head = "version 10.2.0.0\nuserversion 0\n";
    const std::string data = "object D NiBSplineData\n u32 4 f32 0 f32 1 f32 2 f32 3 u32 0\n";
    // Objects in the order a save writes them: the interpolator, then its data.
    const std::string good = head + "object F NiBSplineFloatInterpolator\n f32 0 f32 1 link D link B f32 0 u32 0\n" +
                             data + "object B NiBSplineBasisData\n u32 4\ntop F\n";
    NiStream stream;
    const std::vector<uint8_t> bytes = BuildSceneText(good);
    ASSERT_TRUE(LoadBytes(stream, bytes)) << stream.GetErrorText();
    EXPECT_EQ(SaveToBytes(stream), bytes);

    // In order: three points cannot form a cubic span; handle 1 would need points 1 to 4 where the
    // last is 3; a compact interpolator refers to data with float points only; a count claims far
    // more floats than follow.
    const std::string bad[] = {
        head + "object B NiBSplineBasisData\n u32 3\ntop B\n",
        head + data + "object B NiBSplineBasisData\n u32 4\n"
                      "object F NiBSplineFloatInterpolator\n f32 0 f32 1 link D link B f32 0 u32 1\ntop F\n",
        head + data + "object B NiBSplineBasisData\n u32 4\n"
                      "object F NiBSplineCompFloatInterpolator\n f32 0 f32 1 link D link B f32 0 u32 0 f32 0 f32 1\ntop F\n",
        head + "object D NiBSplineData\n u32 999999 f32 0 u32 0\ntop D\n",
    };
    for (const std::string& text : bad) {
        NiStream damaged;
        EXPECT_FALSE(LoadBytes(damaged, BuildSceneText(text))) << text;
    }
}

TEST(NiBSplineInterpolators, SharedDataFixtureRoundTrips)
{
    ScopedAnimationModule module;
    const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("bspline_10_2_0_0.txt"));
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, bytes)) << stream.GetErrorText();
    EXPECT_EQ(SaveToBytes(stream), bytes);
    auto* t = static_cast<NiBSplineTransformInterpolator*>(stream.GetTopObjectAt(0));
    NiQuatTransform out;
    ASSERT_TRUE(t->GetTransformValue(0.5f, nullptr, out));
    EXPECT_FLOAT_EQ(out.m_kTranslate.x, 1.5f);
    EXPECT_FLOAT_EQ(out.m_fScale, 1);
    // A clone shares the control points and copies the basis.
    NiPointer<NiObject> clone = NiObject::MakeClone(t);
    EXPECT_TRUE(clone->IsEquivalent(t));
    // Every proper prefix must be refused, from the empty buffer at n = 0 to one byte short of the
    // whole.
    for (size_t n = 0; n < bytes.size(); ++n) {
        NiStream cut;
        ASSERT_FALSE(cut.LoadFromBuffer(bytes.data(), static_cast<uint32_t>(n))) << n;
    }
}
