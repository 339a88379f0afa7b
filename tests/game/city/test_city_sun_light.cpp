// The city's sun light: pending angles applied on update, wrapping and
// clamping, the light's flags and its rotation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CCitySunLight.h"
#include "Matrix3x3.h"

TEST(CitySunLight, PendingAnglesAreWrappedAndClampedOnUpdate)
{
    struct Case {
        float heading;
        float elevation;
        float wantHeading;
        float wantElevation;
    };
    // Headings wrap into 0 up to but not including 360: -30 + 360 = 330, 725 - 720 = 5, and 360
    // itself becomes 0. Elevations below 0 stop at 0 instead of wrapping. 90 is not the upper
    // limit, as the rotation test uses 135.
    const Case cases[] = {
        {-30.0f, 10.0f, 330.0f, 10.0f},
        {725.0f, -10.0f, 5.0f, 0.0f},
        {360.0f, 90.0f, 0.0f, 90.0f},
        {-720.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // A new sun for each case, so that its heading is still 0 when the check before the update
        // runs.
        CCitySunLight sun;
        sun.SetHeading(c.heading);
        sun.SetElevation(c.elevation);
        EXPECT_EQ(sun.GetHeading(), 0.0f) << "applied before the update";
        sun.Update(0.0f);
        EXPECT_FLOAT_EQ(sun.GetHeading(), c.wantHeading) << c.heading;
        EXPECT_FLOAT_EQ(sun.GetElevation(), c.wantElevation) << c.elevation;
    }
}

TEST(CitySunLight, ValuesThatAreNotFiniteAreIgnored)
{
    CCitySunLight sun;
    // Applied first, so that ignoring a bad value can be told from falling back to 0.
    sun.SetHeading(45.0f);
    sun.SetElevation(30.0f);
    sun.Update(0.0f);
    for (const float bad : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()}) {
        sun.SetHeading(bad);
        sun.SetElevation(bad);
        sun.Update(0.0f);
        // An exact comparison also catches a stored NaN, which equals nothing.
        EXPECT_EQ(sun.GetHeading(), 45.0f);
        EXPECT_EQ(sun.GetElevation(), 30.0f);
    }
}

TEST(CitySunLight, TheLightsFlagsAndRotation)
{
    CCitySunLight sun;
    NiDirectionalLight* light = sun.GetLight();
    ASSERT_NE(light, nullptr);
    const uint16_t flags = light->GetFlags();
    // Bits are tested one by one, so other flags may be set. Together the wanted ones make 0x16,
    // the value SetLight gives a new light.
    EXPECT_EQ(flags & 0x2, 0x2);
    EXPECT_EQ(flags & 0x4, 0x4);
    EXPECT_EQ(flags & 0x10, 0x10);
    EXPECT_EQ(flags & 0x8, 0);

    sun.SetHeading(90.0f);
    sun.SetElevation(135.0f);
    sun.Update(0.0f);
    // The matrices are compared exactly below, so the angles must be computed in the same steps as
    // the light's. Another order, such as pi / 180 * 135, can round differently.
    const float pi = 4.0f * std::atan(1.0f);
    Matrix3x3 z;
    z.RotationAboutZ(pi * 90.0f / 180.0f);
    Matrix3x3 y;
    y.RotationAboutY(-pi * 135.0f / 180.0f);
    Matrix3x3 want;
    // Multiply writes its result into the first argument: want = z * y, heading about Z and the
    // negated elevation about Y. Rotations do not commute, so swapping the two gives another
    // direction.
    z.Multiply(want, y);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(light->GetRotate().m[r][c], want.m[r][c]) << r << "," << c;

    // Nothing pending: the light is left as it is.
    Matrix3x3 marked;
    // A turn about X serves as a mark that a rebuild from heading and elevation would overwrite.
    // The update passes a non-zero time to show that time alone does not touch the light.
    marked.RotationAboutX(1.0f);
    light->SetRotate(marked);
    sun.Update(1.0f);
    EXPECT_EQ(light->GetRotate().m[1][1], marked.m[1][1]);
    EXPECT_EQ(light->GetRotate().m[1][2], marked.m[1][2]);
}

TEST(CitySunLight, SetLightTakesTheNewLightAndForgetsPendingValues)
{
    CCitySunLight sun;
    // Left pending on purpose: had SetLight kept it, the update at the end would make the heading
    // 10.
    sun.SetHeading(10.0f);
    NiPointer<NiDirectionalLight> other = new NiDirectionalLight;
    // Starts with just the bit that must be off, so 0x16 shows that it was cleared and the others
    // were set.
    other->SetFlags(0x8);
    sun.SetLight(other);
    EXPECT_EQ(sun.GetLight(), other);
    EXPECT_EQ(other->GetFlags(), 0x16);
    sun.Update(0.0f);
    EXPECT_EQ(sun.GetHeading(), 0.0f);
}
