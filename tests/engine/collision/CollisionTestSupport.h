// Shared helpers of the collision tests: the module started for a scope,
// random shapes from the project's generator, and point comparisons.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "crt/CrtRand.h"
#include "NiCollisionModule.h"
#include "NiPoint3.h"

// Starts the module for the test's lifetime and shuts it down after.
class ScopedCollisionModule {
public:
    ScopedCollisionModule() { NiCollisionModuleStartup(); }
    ~ScopedCollisionModule() { NiCollisionModuleShutdown(); }
    ScopedCollisionModule(const ScopedCollisionModule&) = delete;
    ScopedCollisionModule& operator=(const ScopedCollisionModule&) = delete;
};

// A float in [lo, hi] from one draw.
inline float RandomFloat(float lo, float hi)
{
    const int draw = crt::rand();
    return lo + (hi - lo) * static_cast<float>(draw) / static_cast<float>(crt::RAND_MAX_VALUE);
}

inline NiPoint3 RandomPoint(float extent)
{
    const float x = RandomFloat(-extent, extent);
    const float y = RandomFloat(-extent, extent);
    const float z = RandomFloat(-extent, extent);
    return NiPoint3(x, y, z);
}

inline ::testing::AssertionResult PointNear(const NiPoint3& actual, const NiPoint3& expected, float tolerance)
{
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ") within "
                                         << tolerance;
}

inline ::testing::AssertionResult PointEq(const NiPoint3& actual, const NiPoint3& expected)
{
    return PointNear(actual, expected, 0.0f);
}
