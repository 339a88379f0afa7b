// The first-contact search: a bracket by halving, then bisection.
#include "RootFinder.h"

#include <cmath>

// Locates where a callback's value falls from positive to about zero within an interval. FindRoot
// keeps the whole interval if its right end is already clearly negative, and otherwise asks
// FindBracket for a part of it. It then halves the bracket, keeping the crossing between a and b.
RootFinder::RootFinder(Function callback, int32_t maxDepth, uint32_t maxSteps, void* userData)
    : m_pfnCallback(callback), m_iMaxDepth(maxDepth), m_uiMaxSteps(maxSteps), m_pvUserData(userData)
{
}

// Searches the left half before the right, so an earlier crossing is preferred. Each split costs
// one callback: depth 5 can need 2^5 - 1 = 31 calls.
bool RootFinder::FindBracket(int32_t depth, float x0, float f0, float x1, float f1, float& a, float& b, float& fa,
                             float& fb) const
{
    if (f0 >= -EPSILON && f1 < EPSILON) {
        a = x0;
        b = x1;
        fa = f0;
        fb = f1;
        return true;
    }
    if (depth <= 0)
        return false;
    const float xm = (x0 + x1) * 0.5f;
    const float fm = m_pfnCallback(xm, m_pvUserData);
    if (FindBracket(depth - 1, x0, f0, xm, fm, a, b, fa, fb))
        return true;
    return FindBracket(depth - 1, xm, fm, x1, f1, a, b, fa, fb);
}

bool RootFinder::FindRoot(float x0, float f0, float x1, float f1, float& root) const
{
    float a = x0, b = x1, fa = f0, fb = f1;
    if (f1 >= -EPSILON && !FindBracket(m_iMaxDepth, x0, f0, x1, f1, a, b, fa, fb))
        return false;
    if (std::fabs(fa) <= EPSILON) {
        root = a;
        return true;
    }
    if (std::fabs(fb) <= EPSILON) {
        root = b;
        return true;
    }
    if (fa >= -EPSILON && fb < EPSILON) {
        float candidate = a;
        float fm = fa;
        root = a;
        for (uint32_t step = 0; step < m_uiMaxSteps; ++step) {
            const float xm = (a + b) * 0.5f;
            root = xm;
            fm = m_pfnCallback(xm, m_pvUserData);
            bool go = true;
            if (fa >= -EPSILON && fm < EPSILON) {
                b = xm;
                fb = fm;
            } else if (fm >= -EPSILON && fb < EPSILON) {
                a = xm;
                fa = fm;
            } else {
                go = false;
            }
            if (fm >= -EPSILON)
                candidate = xm;
            if (!go)
                break;
        }
        // Falls back to the last midpoint not below -0.001, or to the bracket's left end if there
        // was none. For 1 - x on [0, 4] with one step, midpoint 2 gives -1, so the root is 0.
        if (m_uiMaxSteps > 0 && fm < EPSILON)
            root = candidate;
        return true;
    }
    // Below the tolerance at both ends: already in contact at the start of
    // the interval, which is x0 (not 0) when the interval starts elsewhere.
    if (fa < EPSILON && fb < EPSILON) {
        root = x0;
        return true;
    }
    return false;
}
