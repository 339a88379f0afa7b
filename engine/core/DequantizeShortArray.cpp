// Four values a step, then the rest one by one; every value goes through
// the same float operations, so the split does not change any result.
#include "DequantizeShortArray.h"

namespace {
constexpr float INV_SHORT_MAX = 3.0518509e-05f;

inline float One(int16_t value, float offset, float scale)
{
    return offset + scale * (static_cast<float>(value) * INV_SHORT_MAX);
}
} // namespace

void DequantizeShortArray(const int16_t* values, float offset, float scale, float* out, uint32_t n)
{
    uint32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        out[i] = One(values[i], offset, scale);
        out[i + 1] = One(values[i + 1], offset, scale);
        out[i + 2] = One(values[i + 2], offset, scale);
        out[i + 3] = One(values[i + 3], offset, scale);
    }
    for (; i < n; ++i)
        out[i] = One(values[i], offset, scale);
}
