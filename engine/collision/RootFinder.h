// The first-contact search: where a function of time passes from clearly
// positive to within 0.001 of zero, by halving for a bracket and then
// bisecting.
#pragma once

#include <cstdint>

class RootFinder {
public:
    using Function = float (*)(float x, void* userData);

    // The tolerance of every comparison.
    static constexpr float EPSILON = 0.001f;

    RootFinder(Function callback, int32_t maxDepth, uint32_t maxSteps, void* userData);

    // f0 and f1 are the function at x0 and x1. False when no sub-interval
    // down to the maximum depth passes from >= -0.001 to < 0.001. A function
    // below -0.001 at both ends answers x0.
    bool FindRoot(float x0, float f0, float x1, float f1, float& root) const;
    // The leftmost such sub-interval at the coarsest level that has one.
    bool FindBracket(int32_t depth, float x0, float f0, float x1, float f1, float& a, float& b, float& fa,
                     float& fb) const;

private:
    Function m_pfnCallback;
    int32_t m_iMaxDepth;
    uint32_t m_uiMaxSteps;
    void* m_pvUserData;
};
