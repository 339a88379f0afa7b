// Oriented box values and the root finder.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "BinaryStream.h"
#include "CollisionShapes.h"
#include "CollisionTestSupport.h"
#include "OrientedBox.h"
#include "RootFinder.h"

namespace {

// Falls from 1 at x = 0 to -1 at x = 1, so those ends already bracket its one crossing at 0.5.
float Linear(float x, void*)
{
    return 1.0f - 2.0f * x;
}

// Negative over the whole range: the finder is handed a start that is already below zero and has
// no positive end to work from.
float MinusOne(float, void*)
{
    return -1.0f;
}

// Positive over the whole range, so halving never turns up a sign change and the search has to
// fail.
float AboveTolerance(float, void*)
{
    return 0.5f;
}

// Two crossings, at 0.25 and 0.75: positive outside, negative between.
float TwoCrossings(float x, void*)
{
    // The factor 16 gives 3 at x = 0 and x = 1, and -1 at the midpoint 0.5.
    return (x - 0.25f) * (x - 0.75f) * 16.0f;
}

struct Counted {
    int calls = 0;
};

// Same line as Linear, but it counts its evaluations through the user pointer, which must point at
// a Counted.
float CountedLinear(float x, void* data)
{
    ++static_cast<Counted*>(data)->calls;
    return 1.0f - 2.0f * x;
}

}  // namespace

// With four steps on Linear the midpoints are 0.5, 0.25, 0.375 and 0.4375. The value at 0.5 is
// exactly 0 and must count as the far end of the bracket, or the last midpoint would not be
// 0.4375.
TEST(RootFinder, Table)
{
    struct Case {
        RootFinder::Function f;
        int depth;
        unsigned steps;
        float x0, x1;
        bool found;
        float root;
        // Zero demands an exact match, which holds because these midpoints are exact in binary.
        float tolerance;
    } cases[] = {
        {Linear, 4, 4, 0.0f, 1.0f, true, 0.4375f, 0.0f},  // the last midpoint, gap still above 0.001
        {Linear, 4, 0, 0.0f, 1.0f, true, 0.0f, 0.0f},  // no steps: the bracket start
        {Linear, 4, 30, 0.0f, 1.0f, true, 0.5f, 0.001f},  // within the tolerance of the crossing
        {MinusOne, 4, 4, 2.0f, 3.0f, true, 2.0f, 0.0f},  // below at both ends: x0, not 0
        {AboveTolerance, 4, 4, 0.0f, 1.0f, false, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const RootFinder finder(c.f, c.depth, c.steps, nullptr);
        float root = -99.0f;
        // The caller evaluates both ends and passes the values in. The user pointer can be null
        // because these functions ignore it.
        const bool found = finder.FindRoot(c.x0, c.f(c.x0, nullptr), c.x1, c.f(c.x1, nullptr), root);
        EXPECT_EQ(found, c.found) << c.x0 << " " << c.steps;
        if (c.found) {
            EXPECT_NEAR(root, c.root, c.tolerance) << c.x0 << " " << c.steps;
        }
    }
}

TEST(RootFinder, TheLeftCrossingOnceTheHalvingSeparatesThem)
{
    // Positive at both ends: the bracket search must go down to the quarter.
    const RootFinder finder(TwoCrossings, 4, 20, nullptr);
    float root = 0.0f;
    // The value is 3 at both ends, so no bracket shows until the interval is halved and the middle
    // gives -1.
    ASSERT_TRUE(finder.FindRoot(0.0f, TwoCrossings(0.0f, nullptr), 1.0f, TwoCrossings(1.0f, nullptr), root));
    EXPECT_NEAR(root, 0.25f, 0.001f);
    // Too shallow to separate them.
    const RootFinder shallow(TwoCrossings, 0, 20, nullptr);
    // Depth 0 allows no halving, so two positive ends mean failure although the function has two
    // roots.
    EXPECT_FALSE(shallow.FindRoot(0.0f, TwoCrossings(0.0f, nullptr), 1.0f, TwoCrossings(1.0f, nullptr), root));
}

TEST(RootFinder, BracketAtTheCoarsestLevelAndUserData)
{
    Counted counted;
    const RootFinder finder(CountedLinear, 4, 4, &counted);
    float a, b, fa, fb;
    // The end values 1 and -1 are supplied and already differ in sign, so the bracket comes back
    // unchanged without one call of the function.
    ASSERT_TRUE(finder.FindBracket(4, 0.0f, 1.0f, 1.0f, -1.0f, a, b, fa, fb));
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(counted.calls, 0);
    float root = 0.0f;
    ASSERT_TRUE(finder.FindRoot(0.0f, 1.0f, 1.0f, -1.0f, root));
    // One evaluation for each of the four steps, and none for the ends, whose values were passed
    // in.
    EXPECT_EQ(counted.calls, 4);
}

TEST(OrientedBox, FromPoints)
{
    const NiPoint3 one(2, 3, 4);
    OrientedBox box;
    box.FromPoints(1, &one);
    EXPECT_TRUE(PointEq(box.m_kCenter, one));
    EXPECT_TRUE(PointEq(box.m_akAxis[0], NiPoint3(1, 0, 0)));
    EXPECT_TRUE(PointEq(box.m_akAxis[1], NiPoint3(0, 1, 0)));
    EXPECT_TRUE(PointEq(box.m_akAxis[2], NiPoint3(0, 0, 1)));
    // A single point has no spread, so each half-width is raised to 0.1 and the box keeps some
    // volume.
    for (float e : box.m_afExtent)
        EXPECT_EQ(e, 0.1f);

    // Flat in z: axis-aligned, centred on the middle of the range.
    const NiPoint3 flat[] = {NiPoint3(0, 0, 5), NiPoint3(4, 0, 5), NiPoint3(4, 2, 5), NiPoint3(3, 1, 5)};
    box.FromPoints(4, flat);
    EXPECT_TRUE(PointEq(box.m_kCenter, NiPoint3(2, 1, 5)));
    // Extents are half-widths: x runs from 0 to 4 and gives 2, y from 0 to 2 gives 1, and the flat
    // z gets 0.1.
    EXPECT_EQ(box.m_afExtent[0], 2.0f);
    EXPECT_EQ(box.m_afExtent[1], 1.0f);
    EXPECT_EQ(box.m_afExtent[2], 0.1f);

    // Spread in three coordinates: unit orthogonal axes holding every point.
    crt::srand(99);
    NiPoint3 cloud[40];
    for (NiPoint3& p : cloud) {
        const NiPoint3 r = RandomPoint(1.0f);
        // Mixing the coordinates skews the cloud, so its spread is not lined up with the world
        // axes.
        p = NiPoint3(3.0f * r.x + r.y, r.y - r.x, 0.5f * r.z + 0.2f * r.x);
    }
    box.FromPoints(40, cloud);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(box.m_akAxis[i].Length(), 1.0f, 1e-5f);
        EXPECT_NEAR(box.m_akAxis[i].Dot(box.m_akAxis[(i + 1) % 3]), 0.0f, 1e-5f);
    }
    for (const NiPoint3& p : cloud) {
        const NiPoint3 d(p.x - box.m_kCenter.x, p.y - box.m_kCenter.y, p.z - box.m_kCenter.z);
        // A point is inside when its offset from the centre, projected on each axis, is at most
        // that extent; the slack covers rounding.
        for (int i = 0; i < 3; ++i)
            EXPECT_LE(std::fabs(d.Dot(box.m_akAxis[i])), box.m_afExtent[i] + 1e-4f);
    }
}

TEST(OrientedBox, EqualsAndStreamForm)
{
    OrientedBox box;
    box.m_kCenter = NiPoint3(1, 2, 3);
    box.m_akAxis[1] = NiPoint3(0, 0.6f, 0.8f);
    box.m_afExtent[2] = 7.5f;
    OrientedBox copy = box;
    EXPECT_TRUE(box.Equals(copy));
    copy.m_afExtent[1] = 1.5f;
    EXPECT_FALSE(box.Equals(copy));
    OrientedBox nan = box;
    nan.m_akAxis[2].y = std::numeric_limits<float>::quiet_NaN();
    // A NaN is unequal even to itself, so Equals compares values and not bytes.
    EXPECT_FALSE(nan.Equals(nan));

    MemoryOutputStream out;
    ASSERT_TRUE(box.SaveToStream(out));
    // Centre, three axes and three extents are fifteen floats, 60 bytes, so the 59 used below cut
    // into the last one.
    ASSERT_EQ(out.GetSize(), OrientedBox::STREAM_SIZE);
    MemoryOutputStream in(out.GetData(), out.GetSize());
    OrientedBox back;
    ASSERT_TRUE(back.LoadFromStream(in));
    EXPECT_TRUE(back.Equals(box));

    // A short record fails and leaves the box as it was.
    MemoryOutputStream shortIn(out.GetData(), 59);
    OrientedBox untouched;
    EXPECT_FALSE(untouched.LoadFromStream(shortIn));
    EXPECT_TRUE(untouched.Equals(OrientedBox()));
}

TEST(ShapeValues, EqualityPointsAndNormals)
{
    const Segment s{NiPoint3(1, 2, 3), NiPoint3(2, 0, 0)};
    EXPECT_TRUE(PointEq(s.PointAt(0.25f), NiPoint3(1.5f, 2, 3)));
    Segment other = s;
    EXPECT_TRUE(s.Equals(other));
    // Equality has no tolerance: even a difference of 1e-7 counts.
    other.direction.z = 1e-7f;
    EXPECT_FALSE(s.Equals(other));
    EXPECT_TRUE((Capsule{s, 1.0f}).Equals(Capsule{s, 1.0f}));
    EXPECT_FALSE((Capsule{s, 1.0f}).Equals(Capsule{s, 1.5f}));
    const float a[4] = {1, 2, 3, 4}, b[4] = {1, 2, 3, 4}, c[4] = {1, 2, 3, 5};
    EXPECT_TRUE(FourFloatsEqual(a, b));
    EXPECT_FALSE(FourFloatsEqual(a, c));
    // The edges (0, 2, 0) and (0, 0, 2) have the cross product (4, 0, 0), which is scaled to unit
    // length.
    EXPECT_TRUE(PointEq((Triangle{NiPoint3(), NiPoint3(0, 2, 0), NiPoint3(0, 0, 2)}).Normal(), NiPoint3(1, 0, 0)));
    // Three points on a line give a zero cross product; the result must be the zero vector, not
    // NaN from dividing by its length.
    EXPECT_TRUE(PointEq((Triangle{NiPoint3(), NiPoint3(1, 0, 0), NiPoint3(2, 0, 0)}).Normal(), NiPoint3(0, 0, 0)));
}
