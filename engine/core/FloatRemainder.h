// The remainder of x / y as std::fmod gives it, bit for bit, without the
// library call for the quotients animation time folding meets. The true
// remainder of two floats is itself a float, so working it out exactly in
// double (a quotient below 2^29 times a 24-bit divisor fits a double's 53
// bits) and correcting a quotient the division rounded gives the same value.
#pragma once

#include <cmath>
#include <cstdint>

inline float FloatRemainder(float x, float y)
{
    const float ax = std::fabs(x), ay = std::fabs(y);
    // NaN, infinite or zero operands and tiny divisors take the library's
    // rules; |x| < |y| is x itself (signed zero included).
    if (!(ax < 0x1p29f * ay) || !(ay >= 0x1p-100f) || !(ay < 0x1p100f))
        return std::fmod(x, y);
    if (ax < ay)
        return x;
    const double dx = ax, dy = ay;
    const int64_t q = static_cast<int64_t>(dx / dy);
    double r = dx - static_cast<double>(q) * dy;
    if (r < 0.0)
        r += dy;
    else if (r >= dy)
        r -= dy;
    const float f = static_cast<float>(r);
    return x < 0.0f ? -f : f;
}
