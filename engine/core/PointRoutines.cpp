// The bulk point routines and the replaceable pointers that select them.
#include "PointRoutines.h"

#include <atomic>
#include <cstring>

#include "FastSqrtTable.h"

namespace {

// Both pointers start on valid routines, so points can be transformed before InitPointRoutines has
// run.
std::atomic<TransformPointsRoutine> g_pfnTransform{TransformPointsPortable};
std::atomic<RotatePointsRoutine> g_pfnRotate{RotatePointsPortable};

// The processor identification check: whether it has run and its answer.
// Without structured exceptions there is nothing to fault: it answers.
std::atomic<bool> g_bProcessorChecked{false};
std::atomic<uint32_t> g_uiProcessorCheck{0};

// The answer is 1 on every call, so InitPointRoutines ends with the alternative routines
// installed.
uint32_t CheckProcessor()
{
    g_bProcessorChecked.store(true);
    g_uiProcessorCheck.store(1);
    return 1;
}

// Runs body(i) for every i below count, four points per pass.
template <class Body>
void Unrolled(uint32_t count, Body body)
{
    uint32_t i = 0;
    // A count of 7 makes one pass for 0 to 3 and leaves 4, 5 and 6 to the second loop; indices
    // rise throughout.
    for (; i + 4 <= count; i += 4) {
        body(i);
        body(i + 1);
        body(i + 2);
        body(i + 3);
    }
    for (; i < count; ++i)
        body(i);
}

}  // namespace

void TransformPoints(uint16_t count, const NiPoint3* in, NiPoint3* out, const NiTransform& transform)
{
    // Acquire pairs with the release in SetTransformPointsRoutine; a routine swapped in meanwhile
    // takes effect from the next call.
    g_pfnTransform.load(std::memory_order_acquire)(count, in, out, transform);
}

void RotatePoints(uint16_t count, const NiPoint3* in, NiPoint3* out, const Matrix3x3& matrix)
{
    g_pfnRotate.load(std::memory_order_acquire)(count, in, out, matrix);
}

void TransformPointsPortable(uint16_t count, const NiPoint3* in, NiPoint3* out, const NiTransform& transform)
{
    const auto& m = transform.m_Rotate.m;
    const float s = transform.m_fScale;
    const NiPoint3& t = transform.m_Translate;
    Unrolled(count, [&](uint32_t i) {
        // p refers to the input itself: with in equal to out, the new x would already feed the y
        // and z rows.
        const NiPoint3& p = in[i];
        out[i].x = s * (m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z) + t.x;
        out[i].y = s * (m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z) + t.y;
        out[i].z = s * (m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z) + t.z;
    });
}

void TransformPointsPrescaled(uint16_t count, const NiPoint3* in, NiPoint3* out, const NiTransform& transform)
{
    Matrix3x3 scaled;
    // Folding the scale into the matrix saves three multiplications per point; rounding may differ
    // in the last bits from the portable routine.
    transform.m_Rotate.TimesScalar(scaled, transform.m_fScale);
    const auto& m = scaled.m;
    const NiPoint3& t = transform.m_Translate;
    Unrolled(count, [&](uint32_t i) {
        const NiPoint3& p = in[i];
        out[i].x = m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + t.x;
        out[i].y = m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + t.y;
        out[i].z = m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + t.z;
    });
}

void RotatePointsPortable(uint16_t count, const NiPoint3* in, NiPoint3* out, const Matrix3x3& matrix)
{
    for (uint32_t i = 0; i < count; ++i)
        matrix.TransformVector(out[i], in[i]);
}

void RotatePointsUnrolled(uint16_t count, const NiPoint3* in, NiPoint3* out, const Matrix3x3& matrix)
{
    // Makes the same per-point call as RotatePointsPortable, so the results are the same.
    Unrolled(count, [&](uint32_t i) { matrix.TransformVector(out[i], in[i]); });
}

void SetTransformPointsRoutine(TransformPointsRoutine routine)
{
    // Null brings the portable routine back, so the pointer is never null and TransformPoints can
    // call it unchecked.
    g_pfnTransform.store(routine ? routine : TransformPointsPortable, std::memory_order_release);
}

void SetRotatePointsRoutine(RotatePointsRoutine routine)
{
    g_pfnRotate.store(routine ? routine : RotatePointsPortable, std::memory_order_release);
}

TransformPointsRoutine GetTransformPointsRoutine()
{
    return g_pfnTransform.load(std::memory_order_acquire);
}

RotatePointsRoutine GetRotatePointsRoutine()
{
    return g_pfnRotate.load(std::memory_order_acquire);
}

void InitPointRoutines()
{
    if (!g_bProcessorChecked.load())
        CheckProcessor();
    // Replaces whatever was installed before; a caller on another thread meets a valid routine at
    // each step.
    SetTransformPointsRoutine(TransformPointsPortable);
    SetRotatePointsRoutine(RotatePointsPortable);
    if (g_uiProcessorCheck.load() != 0) {
        SetTransformPointsRoutine(TransformPointsPrescaled);
        SetRotatePointsRoutine(RotatePointsUnrolled);
    }
}

void NormalizeArray(void* vectors, uint32_t count, uint32_t stride)
{
    uint8_t* bytes = static_cast<uint8_t*>(vectors);
    Unrolled(count, [&](uint32_t i) {
        // The index is widened first, so with a 64-bit size_t the offset does not wrap at 32 bits.
        uint8_t* at = bytes + static_cast<size_t>(i) * stride;
        float v[3];
        // Copying through memcpy allows a stride that leaves the floats unaligned, and bytes
        // between the vectors stay untouched.
        std::memcpy(v, at, sizeof(v));
        const float factor = FastInverseSqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        v[0] *= factor;
        v[1] *= factor;
        v[2] *= factor;
        std::memcpy(at, v, sizeof(v));
    });
}

void AddScaledArray(NiPoint3* destination, float factor, const NiPoint3* source, uint32_t count)
{
    Unrolled(count, [&](uint32_t i) {
        // Each component reads only its own source value, so destination may equal source, which
        // scales it by 1 + factor.
        destination[i].x += factor * source[i].x;
        destination[i].y += factor * source[i].y;
        destination[i].z += factor * source[i].z;
    });
}
