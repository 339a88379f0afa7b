// The remainder of x / y as std::fmod gives it, bit for bit, without the
// library call for the quotients animation time folding meets. The true
// remainder of two floats is itself a float, so working it out exactly in
// double (a quotient below 2^29 times a 24-bit divisor fits a double's 53
// bits) and correcting a quotient the division rounded gives the same value.
#pragma once

#include <cmath>
#include <cstdint>

// Whether magnitudes `ax` and `ay` take the exact path rather than the library's.
inline bool FloatRemainderIsExact(float ax, float ay)
{
    return ax < 0x1p29f * ay && ay >= 0x1p-100f && ay < 0x1p100f;
}

// The remainder |x| - q |y| worked out exactly; true when q is the quotient
// (the result then lies in [0, |y|)).
inline bool FloatRemainderWith(double dx, double dy, int64_t q, double& r)
{
    r = dx - static_cast<double>(q) * dy;
    return r >= 0.0 && r < dy;
}

// `quotient` (the one found by the caller's last call) is tried before any
// range test or division: a controller folds a time a little later than the
// last one each frame, so the quotient seldom changes. Below 2^29 its
// product with |y| is exact, and a remainder it leaves in [0, |y|) is then
// exact too, so it is fmod's; NaN, infinite and zero operands never land
// there. It is set to the quotient used when the exact path divides.
inline float FloatRemainder(float x, float y, uint32_t& quotient)
{
    const float ax = std::fabs(x), ay = std::fabs(y);
    const double dx = ax, dy = ay;
    double r;
    if (quotient < (1u << 29) && FloatRemainderWith(dx, dy, quotient, r))
        return std::copysign(static_cast<float>(r), x);
    // NaN, infinite or zero operands and tiny divisors take the library's
    // rules; |x| < |y| is x itself (signed zero included).
    if (!FloatRemainderIsExact(ax, ay))
        return std::fmod(x, y);
    if (ax < ay)
        return x;
    int64_t q = static_cast<int64_t>(dx / dy);
    if (!FloatRemainderWith(dx, dy, q, r))
        q += r < 0.0 ? -1 : 1;
    FloatRemainderWith(dx, dy, q, r);
    quotient = static_cast<uint32_t>(q);
    const float f = static_cast<float>(r);
    return x < 0.0f ? -f : f;
}

inline float FloatRemainder(float x, float y)
{
    uint32_t quotient = 0;
    return FloatRemainder(x, y, quotient);
}
