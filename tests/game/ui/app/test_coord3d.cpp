// The cursor point type: its fifteen operations, the nearly-equal tolerance
// and the operations that take the other value's y and z flipped.
#include <gtest/gtest.h>

#include <functional>

#include "Coord3D.h"

namespace {

// Checks Coord3D's arithmetic, its tolerance comparison and its default value on known numbers. A
// table row wraps one operation in a lambda, so operations that change their object and operations
// that return a new value are called alike, and one helper compares the result.
struct Coord3DCase {
    const char* name;
    // The first argument is taken by value: a changing operation works on that copy, and the
    // lambda returns it.
    std::function<Coord3D(Coord3D, const Coord3D&, const Point3&)> op;
    float x, y, z;
};

void ExpectCoord(const Coord3D& c, float x, float y, float z, const char* name)
{
    // The comparison allows a few units in the last place, and the name tells which row failed,
    // since the rows share these lines.
    EXPECT_FLOAT_EQ(c.x, x) << name;
    EXPECT_FLOAT_EQ(c.y, y) << name;
    EXPECT_FLOAT_EQ(c.z, z) << name;
}

}  // namespace

TEST(Coord3D, EveryOperationOnOnePairOfValues)
{
    // a = (1, 2, 3), o = (10, 20, 30), p = (100, 200, 300).
    const Coord3DCase cases[] = {
        {"0 set flipped", [](Coord3D a, const Coord3D& o, const Point3&) { a.SetFlipped(o); return a; }, 10, -20, -30},
        {"1 set from point", [](Coord3D a, const Coord3D&, const Point3& p) { a.SetFromPoint(p); return a; }, 100, 200,
         300},
        {"3 add", [](Coord3D a, const Coord3D& o, const Point3&) { a.Add(o); return a; }, 11, 22, 33},
        {"4 add point", [](Coord3D a, const Coord3D&, const Point3& p) { a.AddPoint(p); return a; }, 101, 202, 303},
        {"5 add flipped", [](Coord3D a, const Coord3D& o, const Point3&) { a.AddFlipped(o); return a; }, 11, -18, -27},
        {"6 add same", [](Coord3D a, const Coord3D& o, const Point3&) { a.AddSame(o); return a; }, 11, 22, 33},
        {"7 subtract flipped", [](Coord3D a, const Coord3D& o, const Point3&) { a.SubtractFlipped(o); return a; }, -9,
         22, 33},
        {"8 subtract", [](Coord3D a, const Coord3D& o, const Point3&) { a.Subtract(o); return a; }, -9, -18, -27},
        {"9 plus flipped", [](Coord3D a, const Coord3D& o, const Point3&) { return a.PlusFlipped(o); }, 11, -18, -27},
        {"10 plus", [](Coord3D a, const Coord3D& o, const Point3&) { return a.Plus(o); }, 11, 22, 33},
        {"11 minus point", [](Coord3D a, const Coord3D&, const Point3& p) { return a.MinusPoint(p); }, -99, -198, -297},
        {"12 minus flipped", [](Coord3D a, const Coord3D& o, const Point3&) { return a.MinusFlipped(o); }, -9, 22, 33},
        {"13 minus", [](Coord3D a, const Coord3D& o, const Point3&) { return a.Minus(o); }, -9, -18, -27},
        {"14 scaled", [](Coord3D a, const Coord3D&, const Point3&) { return a.Scaled(0.5f); }, 0.5f, 1, 1.5f},
    };
    // The flipped operations read this value as (10, -20, -30). Adding it to (1, 2, 3) gives (11,
    // -18, -27), and subtracting it gives (-9, 22, 33).
    const Coord3D o(10, 20, 30);
    Point3 p;
    p.p[0] = 100;
    p.p[1] = 200;
    p.p[2] = 300;
    for (const Coord3DCase& c : cases) {
        const Coord3D a(1, 2, 3);
        ExpectCoord(c.op(a, o, p), c.x, c.y, c.z, c.name);
    }
}

TEST(Coord3D, SetFlippedNegatesYAndZ)
{
    // Starts at zero, so the result can only come from the argument.
    Coord3D c;
    c.SetFlipped(Coord3D(1, 2, 3));
    ExpectCoord(c, 1, -2, -3, "operation 0");
}

TEST(Coord3D, NearlyEqualSumsTheThreeDifferences)
{
    const Coord3D a(1, 2, 3);
    // 0.0001 apart in each: the sum 0.0003 is beyond the tolerance.
    EXPECT_FALSE(a.NearlyEqual(Coord3D(1.0001f, 2.0001f, 3.0001f)));
    // Three differences of 0.00008 sum to about 0.00024, which is still accepted, so the limit
    // lies between that and 0.0003.
    EXPECT_TRUE(a.NearlyEqual(Coord3D(1.00008f, 2.00008f, 3.00008f)));
    EXPECT_TRUE(a.NearlyEqual(a));
    // One axis alone may carry the whole tolerance.
    EXPECT_TRUE(Coord3D(0, 0, 0).NearlyEqual(Coord3D(0.0002f, 0, 0)));
    // A difference counts by its size: -0.0003 is as far apart as 0.0003, where a signed sum could
    // slip under the limit.
    EXPECT_FALSE(Coord3D(0, 0, 0).NearlyEqual(Coord3D(0, 0, -0.0003f)));
}

TEST(Coord3D, StartsAtTheOrigin)
{
    const Coord3D c;
    ExpectCoord(c, 0, 0, 0, "default");
}
