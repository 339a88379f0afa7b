// The B-spline basis (clamped uniform knots, Cox-de Boor) and the control
// point arrays.
#include "NiBSplineData.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "DebugText.h"
#include "NiAnimationModule.h"
#include "NiStream.h"

namespace {
// Evaluates cubic B-spline curves from stored control points. The basis class turns a normalised
// time into four weights and the window of points they apply to; the data class sums its points
// with those weights, from a float array or a 16-bit one. The basis keeps its last result, so
// curves sampled at the same time through one basis share the work. A point count of at least four
// must be set first, and handles must be checked beforehand, since evaluation does no bounds test.
NiAnimationModuleGuard s_kBSplineDataGuard;
}

const NiTypeRecord NiBSplineBasisData::ms_RTTI("NiBSplineBasisData", &NiObject::ms_RTTI);
const NiTypeRecord NiBSplineData::ms_RTTI("NiBSplineData", &NiObject::ms_RTTI);

// --- Basis

void NiBSplineBasisData::SetControlPointCount(uint32_t count)
{
    m_uiControlPointCount = count;
    // The kept weights belong to the old count, because both the window and the knots depend on
    // it, so the kept state goes back to its initial values.
    m_fLastParam = -1.0f;
    m_iLastFirst = 0;
    m_iLastLast = 3;
}

void NiBSplineBasisData::ComputeBasis(float u, int32_t& first, int32_t& last)
{
    // Compares the bit patterns, so only exactly the same time reuses the weights. 0.0 and -0.0
    // count as different and are simply computed again.
    if (std::bit_cast<uint32_t>(u) == std::bit_cast<uint32_t>(m_fLastParam)) {
        first = m_iLastFirst;
        last = m_iLastLast;
        return;
    }
    const int32_t n = static_cast<int32_t>(m_uiControlPointCount);
    // Stretches u over the n - 3 spans of the curve. With n = 6 and u = 0.5, s is 1.5, so last
    // becomes 4 and first 1: points 1 to 4 are blended.
    const float s = u * static_cast<float>(n - 3);
    last = u >= 1.0f ? n - 1 : static_cast<int32_t>(s) + 3;
    // Before the start the first span's polynomial carries on.
    if (last < 3)
        last = 3;
    // Keeps the window inside the array when rounding in s reaches the end early. s itself is not
    // clamped, so past the end the last span's polynomial carries on.
    if (last > n - 1)
        last = n - 1;
    first = last - 3;
    m_fLastParam = u;
    m_iLastFirst = first;
    m_iLastLast = last;

    // Knot k of the clamped uniform vector is min(max(k - 3, 0), n - 3).
    auto knot = [n](int32_t k) {
        // For n = 6 the knots from k = 0 run 0, 0, 0, 0, 1, 2, 3, 3, 3, 3. The repeated ends make
        // the curve start at the first point and finish at the last.
        const int32_t v = k - 3 < 0 ? 0 : (k - 3 > n - 3 ? n - 3 : k - 3);
        return static_cast<float>(v);
    };
    float left[4], right[4];
    float* values = m_afValues;
    values[0] = 1.0f;
    // Raises the degree from 0 to 3 in place. With n = 6 and s = 1.5 the values go from 1 to (0.5,
    // 0.5), then (0.125, 0.75, 0.125), then (0.03125, 0.46875, 0.46875, 0.03125), and each stage
    // sums to 1.
    for (int j = 1; j <= 3; ++j) {
        left[j] = s - knot(last + 1 - j);
        right[j] = knot(last + j) - s;
        float saved = 0.0f;
        for (int r = 0; r < j; ++r) {
            // The divisor is a distance between two knots that enclose the current span, so it is
            // at least 1 as long as n is 4 or more.
            const float temp = values[r] / (right[r + 1] + left[j - r]);
            values[r] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        values[j] = saved;
    }
}

NiObject* NiBSplineBasisData::MakeCopy(CloningContext& context)
{
    auto* copy = new NiBSplineBasisData;
    RecordCloneMapping(this, copy, context);
    copy->m_uiControlPointCount = m_uiControlPointCount;
    // The weights travel together with their time and window, so the copy can reuse them at once.
    std::memcpy(copy->m_afValues, m_afValues, sizeof m_afValues);
    copy->m_fLastParam = m_fLastParam;
    copy->m_iLastFirst = m_iLastFirst;
    copy->m_iLastLast = m_iLastLast;
    return copy;
}

void NiBSplineBasisData::LoadFromStream(NiStream& stream)
{
    NiObject::LoadFromStream(stream);
    const uint32_t count = stream.ReadUInt32();
    if (count != 0 && count < 4)
        stream.Fail("a B-spline basis needs four control points");
    // A failed stream leaves a count of 0, which evaluation through the interpolators refuses.
    SetControlPointCount(stream.HasFailed() ? 0 : count);
}

void NiBSplineBasisData::SaveToStream(NiStream& stream)
{
    NiObject::SaveToStream(stream);
    stream.WriteUInt32(m_uiControlPointCount);
}

bool NiBSplineBasisData::IsEquivalent(const NiObject* other) const
{
    return NiObject::IsEquivalent(other) &&
           m_uiControlPointCount == static_cast<const NiBSplineBasisData*>(other)->m_uiControlPointCount;
}

void NiBSplineBasisData::AddDebugStrings(NiDebugStrings& lines) const
{
    NiObject::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiBSplineBasisData"));
}

// --- Control points

NiBSplineData::~NiBSplineData()
{
    delete[] m_pfControlPoints;
    delete[] m_psCompactControlPoints;
}

void NiBSplineData::SetControlPoints(const float* values, uint32_t count)
{
    // The old array goes before the new values are read, so the source must not point into it. A
    // count of 0 frees the array and accepts a null source, which is how loading clears the
    // object.
    delete[] m_pfControlPoints;
    m_pfControlPoints = count ? new float[count] : nullptr;
    if (count)
        std::memcpy(m_pfControlPoints, values, count * sizeof(float));
    m_uiControlPointCount = count;
}

void NiBSplineData::SetCompactControlPoints(const int16_t* values, uint32_t count)
{
    delete[] m_psCompactControlPoints;
    m_psCompactControlPoints = count ? new int16_t[count] : nullptr;
    if (count)
        std::memcpy(m_psCompactControlPoints, values, count * sizeof(int16_t));
    m_uiCompactControlPointCount = count;
}

void NiBSplineData::LoadFromStream(NiStream& stream)
{
    NiObject::LoadFromStream(stream);
    SetControlPoints(nullptr, 0);
    SetCompactControlPoints(nullptr, 0);
    const uint32_t count = stream.ReadCount(4);
    if (count) {
        m_pfControlPoints = new float[count];
        m_uiControlPointCount = count;
        for (uint32_t i = 0; i < count; ++i)
            m_pfControlPoints[i] = stream.ReadFloat();
    }
    const uint32_t compact = stream.ReadCount(2);
    if (compact) {
        m_psCompactControlPoints = new int16_t[compact];
        m_uiCompactControlPointCount = compact;
        for (uint32_t i = 0; i < compact; ++i)
            m_psCompactControlPoints[i] = stream.ReadInt16();
    }
}

void NiBSplineData::SaveToStream(NiStream& stream)
{
    NiObject::SaveToStream(stream);
    stream.WriteUInt32(m_uiControlPointCount);
    for (uint32_t i = 0; i < m_uiControlPointCount; ++i)
        stream.WriteFloat(m_pfControlPoints[i]);
    stream.WriteUInt32(m_uiCompactControlPointCount);
    for (uint32_t i = 0; i < m_uiCompactControlPointCount; ++i)
        stream.WriteInt16(m_psCompactControlPoints[i]);
}

bool NiBSplineData::IsEquivalent(const NiObject* other) const
{
    if (!NiObject::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiBSplineData*>(other);
    return m_uiControlPointCount == o->m_uiControlPointCount &&
           m_uiCompactControlPointCount == o->m_uiCompactControlPointCount;
}

void NiBSplineData::AddDebugStrings(NiDebugStrings& lines) const
{
    NiObject::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiBSplineData"));
    lines.push_back(FormatDebugUnsigned("m_uiControlPointCount", m_uiControlPointCount));
    lines.push_back(FormatDebugUnsigned("m_uiCompactControlPointCount", m_uiCompactControlPointCount));
}

void NiBSplineData::GetValueDegree3(float u, float* out, uint32_t dimension, NiBSplineBasisData* basis,
                                    uint32_t handle) const
{
    int32_t first = 0, last = 0;
    basis->ComputeBasis(u, first, last);
    // Points into the basis itself, so the weights hold only until its next ComputeBasis call with
    // another time.
    const float* b = basis->GetValues();
    for (uint32_t c = 0; c < dimension; ++c) {
        float sum = 0.0f;
        // Points are stored whole, one after another. With handle 10, dimension 3 and first = 1,
        // component 1 of the point at k = 2 is element 10 + 3 * 3 + 1 = 20.
        for (int32_t k = 0; k < 4; ++k)
            sum += b[k] * m_pfControlPoints[handle + static_cast<uint32_t>(first + k) * dimension + c];
        out[c] = sum;
    }
}

void NiBSplineData::GetCompactValueDegree3(float u, float* out, uint32_t dimension, NiBSplineBasisData* basis,
                                           uint32_t handle, float offset, float halfRange) const
{
    int32_t first = 0, last = 0;
    basis->ComputeBasis(u, first, last);
    const float* b = basis->GetValues();
    for (uint32_t c = 0; c < dimension; ++c) {
        float sum = 0.0f;
        for (int32_t k = 0; k < 4; ++k) {
            const int16_t raw = m_psCompactControlPoints[handle + static_cast<uint32_t>(first + k) * dimension + c];
            // Unpacks before weighting: raw 32767 gives about offset + halfRange, 0 gives offset
            // and -32767 about offset - halfRange. With offset 2 and halfRange 0.5, raw 16384
            // becomes about 2.25.
            sum += b[k] * (offset + halfRange * (static_cast<float>(raw) * 3.0518509e-05f));
        }
        out[c] = sum;
    }
}
