// Value-returning shorthands over NiPoint3 for the collision formulas, kept in
// their own namespace so they never meet operators the engine core may add.
#pragma once

#include "NiPoint3.h"

// On a function of the formulas: built twice, with AVX and without, the one
// the processor runs chosen when the program loads. The three-operand forms
// spare most of the register copies of the two-operand build; the same
// operations in the same order give the same results. GCC only: clang
// wants the attribute on every declaration, the headers' too, or its callers
// miss the chosen function at link time.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define VLTR_AVX_CLONES __attribute__((target_clones("avx", "default")))
#else
#define VLTR_AVX_CLONES
#endif

namespace cv {

inline NiPoint3 Add(const NiPoint3& a, const NiPoint3& b)
{
    return NiPoint3(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline NiPoint3 Sub(const NiPoint3& a, const NiPoint3& b)
{
    return NiPoint3(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline NiPoint3 Scale(float s, const NiPoint3& v)
{
    return NiPoint3(s * v.x, s * v.y, s * v.z);
}
inline NiPoint3 Neg(const NiPoint3& v)
{
    return NiPoint3(-v.x, -v.y, -v.z);
}
// a + s·v
inline NiPoint3 AddScaled(const NiPoint3& a, float s, const NiPoint3& v)
{
    return NiPoint3(a.x + s * v.x, a.y + s * v.y, a.z + s * v.z);
}
inline float Dot(const NiPoint3& a, const NiPoint3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// The same formula as NiPoint3::CrossProduct, inline: the box and triangle
// tests call it in their inner loops.
inline NiPoint3 Cross(const NiPoint3& a, const NiPoint3& b)
{
    return NiPoint3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline float SqrLen(const NiPoint3& v)
{
    return v.SquaredLength();
}
inline bool IsZero(const NiPoint3& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}
// NormalizeInPlace on a copy: zero for a length of 1e-6 or less.
inline NiPoint3 Unit(const NiPoint3& v)
{
    NiPoint3 out = v;
    out.NormalizeInPlace();
    return out;
}
inline float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

}  // namespace cv
