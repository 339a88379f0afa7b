// The bulk point routines and their replaceable pointers.
#include <gtest/gtest.h>

#include <cstring>

#include "NiMathConstants.h"
#include "NiQuaternion.h"
#include "PointRoutines.h"

namespace {

NiTransform QuarterTurnScaledAndRaised()
{
    // 90 degrees about z in the quaternion convention: x goes to y.
    NiTransform t;
    t.m_Rotate = Matrix3x3(0, -1, 0, 1, 0, 0, 0, 0, 1);
    t.m_fScale = 2;
    t.m_Translate = NiPoint3(0, 0, 5);
    return t;
}

TEST(PointRoutines, BothTransformVariantsAgree)
{
    const NiTransform t = QuarterTurnScaledAndRaised();
    for (TransformPointsRoutine routine : {&TransformPointsPortable, &TransformPointsPrescaled}) {
        NiPoint3 in[7], out[7];
        for (int i = 0; i < 7; ++i)
            in[i] = NiPoint3(1, float(i), 0);
        routine(7, in, out, t);
        EXPECT_TRUE(out[0].Equals(NiPoint3(0, 2, 5)));
        for (int i = 0; i < 7; ++i)
            EXPECT_TRUE(out[i].Equals(NiPoint3(-2.0f * i, 2, 5))) << i;

        // The same rotation built from the quaternion, up to cos(pi/2) in float.
        NiTransform fromQuaternion = t;
        NiQuaternion q;
        q.FromAngleAxis(NI_HALF_PI, NiPoint3(0, 0, 1));
        q.ToRotationMatrix(fromQuaternion.m_Rotate);
        routine(1, in, out, fromQuaternion);
        EXPECT_NEAR(out[0].x, 0.0f, 1e-6f);
        EXPECT_NEAR(out[0].y, 2.0f, 1e-6f);
        EXPECT_NEAR(out[0].z, 5.0f, 1e-6f);

        NiPoint3 untouched[1] = {NiPoint3(9, 9, 9)};
        routine(0, in, untouched, t);
        EXPECT_TRUE(untouched[0].Equals(NiPoint3(9, 9, 9)));
    }
}

TEST(PointRoutines, PointersAreReplaceableAndInitChoosesTheAlternative)
{
    const NiTransform t = QuarterTurnScaledAndRaised();
    static int calls = 0;
    calls = 0;
    SetTransformPointsRoutine([](uint16_t, const NiPoint3*, NiPoint3*, const NiTransform&) { ++calls; });
    NiPoint3 in(1, 0, 0), out;
    TransformPoints(1, &in, &out, t);
    EXPECT_EQ(calls, 1);

    InitPointRoutines();
    EXPECT_EQ(GetTransformPointsRoutine(), &TransformPointsPrescaled);
    EXPECT_EQ(GetRotatePointsRoutine(), &RotatePointsUnrolled);
    TransformPoints(1, &in, &out, t);
    EXPECT_TRUE(out.Equals(NiPoint3(0, 2, 5)));

    NiPoint3 vectors[5], rotated[5], expected[5];
    for (int i = 0; i < 5; ++i)
        vectors[i] = NiPoint3(float(i), 1, -1);
    RotatePoints(5, vectors, rotated, t.m_Rotate);
    RotatePointsPortable(5, vectors, expected, t.m_Rotate);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(rotated[i].Equals(expected[i])) << i;

    SetTransformPointsRoutine(nullptr);
    EXPECT_EQ(GetTransformPointsRoutine(), &TransformPointsPortable);
}

TEST(PointRoutines, NormalizeArrayWithStrideLeavesTheFourthFloat)
{
    float records[6][4];
    for (int i = 0; i < 6; ++i) {
        records[i][0] = 3.0f * (i + 1);
        records[i][1] = 0;
        records[i][2] = 4.0f * (i + 1);
        records[i][3] = 100.0f + i;
    }
    records[5][0] = records[5][2] = 0;
    NormalizeArray(records, 6, 16);
    for (int i = 0; i < 5; ++i) {
        NiPoint3 expected(3.0f * (i + 1), 0, 4.0f * (i + 1));
        expected.FastNormalize();
        EXPECT_EQ(records[i][0], expected.x) << i;
        EXPECT_EQ(records[i][2], expected.z) << i;
        EXPECT_EQ(records[i][3], 100.0f + i);
    }
    EXPECT_EQ(records[0][0], 0.6f);
    EXPECT_EQ(records[5][0], 0.0f);
    EXPECT_EQ(records[5][3], 105.0f);
}

TEST(PointRoutines, AddScaledArray)
{
    NiPoint3 destination[5], source[5];
    for (int i = 0; i < 5; ++i) {
        destination[i] = NiPoint3(1, 2, 3);
        source[i] = NiPoint3(float(i), 1, -1);
    }
    AddScaledArray(destination, 0, source, 5);
    for (const NiPoint3& p : destination)
        EXPECT_TRUE(p.Equals(NiPoint3(1, 2, 3)));
    AddScaledArray(destination, 2, source, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(destination[i].Equals(NiPoint3(1.0f + 2 * i, 4, 1))) << i;
}

}  // namespace
