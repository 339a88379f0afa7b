// 16-bit quantised values back to floats (animation keys store them so).
#pragma once

#include <cstdint>

// out[i] = offset + scale·(values[i]/32767) for i below n.
void DequantizeShortArray(const int16_t* values, float offset, float scale, float* out, uint32_t n);
