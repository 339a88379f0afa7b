// Texels of the formats a back end cannot take as they are, decoded to four
// floats each as the API samples them: missing colour channels and a
// missing alpha read as one, luminance fills red, green and blue, signed
// channels keep their sign.
#include <cmath>
#include <cstring>

#include "platform/d3d9/D3D9Impl.h"

namespace platform::d3d9 {

namespace {

float Unsigned(uint32_t v, int bits) { return float(v) / float((1u << bits) - 1u); }

// Two's complement in `bits` bits; the most negative value reads as -1.
float Signed(uint32_t v, int bits)
{
    const uint32_t sign = 1u << (bits - 1);
    v &= (1u << bits) - 1u;
    const int value = (v & sign) ? int(v) - int(1u << bits) : int(v);
    const float f = float(value) / float(sign - 1u);
    return f < -1.0f ? -1.0f : f;
}

float Half(uint16_t h)
{
    const int exponent = (h >> 10) & 0x1F;
    const int mantissa = h & 0x3FF;
    float value;
    if (exponent == 0)
        value = std::ldexp(float(mantissa), -24);
    else if (exponent == 31)
        value = mantissa ? NAN : INFINITY;
    else
        value = std::ldexp(float(mantissa | 0x400), exponent - 25);
    return (h & 0x8000) ? -value : value;
}

uint16_t U16(const uint8_t* p, int i)
{
    uint16_t v;
    std::memcpy(&v, p + 2 * i, 2);
    return v;
}

uint32_t U32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

float F32(const uint8_t* p, int i)
{
    float v;
    std::memcpy(&v, p + 4 * i, 4);
    return v;
}

void Set(float* out, float r, float g, float b, float a)
{
    out[0] = r;
    out[1] = g;
    out[2] = b;
    out[3] = a;
}

}  // namespace

bool DecodableFormat(D3DFORMAT f)
{
    switch (f) {
    case D3DFMT_R8G8B8: case D3DFMT_R3G3B2: case D3DFMT_A8R3G3B2: case D3DFMT_A4L4: case D3DFMT_L16:
    case D3DFMT_A8B8G8R8: case D3DFMT_X8B8G8R8: case D3DFMT_A2R10G10B10: case D3DFMT_A2B10G10R10:
    case D3DFMT_G16R16: case D3DFMT_A16B16G16R16: case D3DFMT_R16F: case D3DFMT_G16R16F:
    case D3DFMT_A16B16G16R16F: case D3DFMT_R32F: case D3DFMT_G32R32F: case D3DFMT_A32B32G32R32F:
    case D3DFMT_V8U8: case D3DFMT_L6V5U5: case D3DFMT_X8L8V8U8: case D3DFMT_Q8W8V8U8: case D3DFMT_V16U16:
    case D3DFMT_A2W10V10U10: case D3DFMT_Q16W16V16U16: case D3DFMT_CxV8U8:
        return true;
    default:
        return false;
    }
}

void DecodeTexel(D3DFORMAT f, const uint8_t* p, float out[4])
{
    switch (f) {
    case D3DFMT_R8G8B8: Set(out, Unsigned(p[2], 8), Unsigned(p[1], 8), Unsigned(p[0], 8), 1); return;
    case D3DFMT_R3G3B2: Set(out, Unsigned(p[0] >> 5, 3), Unsigned((p[0] >> 2) & 7, 3), Unsigned(p[0] & 3, 2), 1); return;
    case D3DFMT_A8R3G3B2:
        Set(out, Unsigned(p[0] >> 5, 3), Unsigned((p[0] >> 2) & 7, 3), Unsigned(p[0] & 3, 2), Unsigned(p[1], 8));
        return;
    case D3DFMT_A4L4: {
        const float l = Unsigned(p[0] & 0xF, 4);
        Set(out, l, l, l, Unsigned(p[0] >> 4, 4));
        return;
    }
    case D3DFMT_L16: {
        const float l = Unsigned(U16(p, 0), 16);
        Set(out, l, l, l, 1);
        return;
    }
    case D3DFMT_A8B8G8R8: Set(out, Unsigned(p[0], 8), Unsigned(p[1], 8), Unsigned(p[2], 8), Unsigned(p[3], 8)); return;
    case D3DFMT_X8B8G8R8: Set(out, Unsigned(p[0], 8), Unsigned(p[1], 8), Unsigned(p[2], 8), 1); return;
    case D3DFMT_A2R10G10B10: {
        const uint32_t v = U32(p);
        Set(out, Unsigned((v >> 20) & 0x3FF, 10), Unsigned((v >> 10) & 0x3FF, 10), Unsigned(v & 0x3FF, 10),
            Unsigned(v >> 30, 2));
        return;
    }
    case D3DFMT_A2B10G10R10: {
        const uint32_t v = U32(p);
        Set(out, Unsigned(v & 0x3FF, 10), Unsigned((v >> 10) & 0x3FF, 10), Unsigned((v >> 20) & 0x3FF, 10),
            Unsigned(v >> 30, 2));
        return;
    }
    case D3DFMT_G16R16: Set(out, Unsigned(U16(p, 0), 16), Unsigned(U16(p, 1), 16), 1, 1); return;
    case D3DFMT_A16B16G16R16:
        Set(out, Unsigned(U16(p, 0), 16), Unsigned(U16(p, 1), 16), Unsigned(U16(p, 2), 16), Unsigned(U16(p, 3), 16));
        return;
    case D3DFMT_R16F: Set(out, Half(U16(p, 0)), 1, 1, 1); return;
    case D3DFMT_G16R16F: Set(out, Half(U16(p, 0)), Half(U16(p, 1)), 1, 1); return;
    case D3DFMT_A16B16G16R16F: Set(out, Half(U16(p, 0)), Half(U16(p, 1)), Half(U16(p, 2)), Half(U16(p, 3))); return;
    case D3DFMT_R32F: Set(out, F32(p, 0), 1, 1, 1); return;
    case D3DFMT_G32R32F: Set(out, F32(p, 0), F32(p, 1), 1, 1); return;
    case D3DFMT_A32B32G32R32F: Set(out, F32(p, 0), F32(p, 1), F32(p, 2), F32(p, 3)); return;
    case D3DFMT_V8U8: Set(out, Signed(p[0], 8), Signed(p[1], 8), 1, 1); return;
    case D3DFMT_L6V5U5: {
        const uint16_t v = U16(p, 0);
        Set(out, Signed(v & 0x1F, 5), Signed((v >> 5) & 0x1F, 5), Unsigned(v >> 10, 6), 1);
        return;
    }
    case D3DFMT_X8L8V8U8: Set(out, Signed(p[0], 8), Signed(p[1], 8), Unsigned(p[2], 8), 1); return;
    case D3DFMT_Q8W8V8U8: Set(out, Signed(p[0], 8), Signed(p[1], 8), Signed(p[2], 8), Signed(p[3], 8)); return;
    case D3DFMT_V16U16: Set(out, Signed(U16(p, 0), 16), Signed(U16(p, 1), 16), 1, 1); return;
    case D3DFMT_A2W10V10U10: {
        const uint32_t v = U32(p);
        Set(out, Signed(v, 10), Signed(v >> 10, 10), Signed(v >> 20, 10), Unsigned(v >> 30, 2));
        return;
    }
    case D3DFMT_Q16W16V16U16:
        Set(out, Signed(U16(p, 0), 16), Signed(U16(p, 1), 16), Signed(U16(p, 2), 16), Signed(U16(p, 3), 16));
        return;
    case D3DFMT_CxV8U8: {
        // The third channel is made from the first two: a unit vector's z.
        const float u = Signed(p[0], 8), v = Signed(p[1], 8);
        const float rest = 1.0f - u * u - v * v;
        Set(out, u, v, rest > 0.0f ? std::sqrt(rest) : 0.0f, 1);
        return;
    }
    default: Set(out, 1, 1, 1, 1); return;
    }
}

std::vector<float> DecodeLevel(D3DFORMAT f, const std::vector<uint8_t>& bytes, UINT width, UINT height)
{
    const UINT bpp = BytesPerPixel(f), pitch = RowPitch(f, width);
    std::vector<float> rgba(size_t(width) * height * 4, 1.0f);
    if (bpp == 0 || bytes.size() < size_t(pitch) * height)
        return rgba;
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x)
            DecodeTexel(f, &bytes[size_t(y) * pitch + size_t(x) * bpp], &rgba[(size_t(y) * width + x) * 4]);
    return rgba;
}

}  // namespace platform::d3d9
