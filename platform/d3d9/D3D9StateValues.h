// Render-state words as the GL back end reads them: a float stored in a
// DWORD state, and a packed ARGB colour as four floats (r, g, b, a).
#pragma once

#include <cstring>

#include "platform/d3d9/D3D9Types.h"

namespace platform::d3d9 {

inline float AsFloat(DWORD d)
{
    float f;
    std::memcpy(&f, &d, 4);
    return f;
}

inline void Colour(D3DCOLOR c, float out[4])
{
    out[0] = float((c >> 16) & 0xFF) / 255.0f;
    out[1] = float((c >> 8) & 0xFF) / 255.0f;
    out[2] = float(c & 0xFF) / 255.0f;
    out[3] = float(c >> 24) / 255.0f;
}

}  // namespace platform::d3d9
