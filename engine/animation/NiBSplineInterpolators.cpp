// The B-spline interpolators: evaluation, stream records and copies.
#include "NiBSplineInterpolators.h"

#include "InterpValueKind.h"
#include "NiAnimationModule.h"
#include "NiStream.h"

namespace {
// Samples animation channels from B-spline curves and falls back to a stored value where a channel
// has no curve. The base class holds the time range and the links to the control points and basis;
// derived classes supply a handle and a dimension per channel, and the compact ones a value range
// as well. A query normalises the time, evaluates each channel and writes the result over the
// stored pose or value, which is then returned. Handles are checked once, after loading, because
// evaluation indexes the arrays directly. Records are read and written base part first, in
// matching order.
NiAnimationModuleGuard s_kBSplineInterpolatorsGuard;

// These overloads let the one-value template treat its three value types alike. The array must
// hold as many floats as the type has components.
void ToFloats(const NiPoint3& v, float* f) { f[0] = v.x; f[1] = v.y; f[2] = v.z; }
void ToFloats(const float& v, float* f) { f[0] = v; }
void ToFloats(const NiColorA& v, float* f) { f[0] = v.r; f[1] = v.g; f[2] = v.b; f[3] = v.a; }
void FromFloats(NiPoint3& v, const float* f) { v = NiPoint3(f[0], f[1], f[2]); }
void FromFloats(float& v, const float* f) { v = f[0]; }
void FromFloats(NiColorA& v, const float* f) { v = NiColorA(f[0], f[1], f[2], f[3]); }
}  // namespace

const NiTypeRecord NiBSplineInterpolator::ms_RTTI("NiBSplineInterpolator", &NiInterpolator::ms_RTTI);
const NiTypeRecord NiBSplineTransformInterpolator::ms_RTTI("NiBSplineTransformInterpolator", &NiBSplineInterpolator::ms_RTTI);
const NiTypeRecord NiBSplinePoint3Interpolator::ms_RTTI("NiBSplinePoint3Interpolator", &NiBSplineInterpolator::ms_RTTI);
const NiTypeRecord NiBSplineFloatInterpolator::ms_RTTI("NiBSplineFloatInterpolator", &NiBSplineInterpolator::ms_RTTI);
const NiTypeRecord NiBSplineColorInterpolator::ms_RTTI("NiBSplineColorInterpolator", &NiBSplineInterpolator::ms_RTTI);
// The parent of a compact record is the plain class of the same value type, not the common base,
// so a compact interpolator also counts as its plain one.
const NiTypeRecord NiBSplineCompTransformInterpolator::ms_RTTI("NiBSplineCompTransformInterpolator", &NiBSplineTransformInterpolator::ms_RTTI);
const NiTypeRecord NiBSplineCompPoint3Interpolator::ms_RTTI("NiBSplineCompPoint3Interpolator", &NiBSplinePoint3Interpolator::ms_RTTI);
const NiTypeRecord NiBSplineCompFloatInterpolator::ms_RTTI("NiBSplineCompFloatInterpolator", &NiBSplineFloatInterpolator::ms_RTTI);
const NiTypeRecord NiBSplineCompColorInterpolator::ms_RTTI("NiBSplineCompColorInterpolator", &NiBSplineColorInterpolator::ms_RTTI);

// --- Base

void NiBSplineInterpolator::LoadFromStream(NiStream& stream)
{
    NiInterpolator::LoadFromStream(stream);
    m_fStartTime = stream.ReadFloat();
    m_fEndTime = stream.ReadFloat();
    // The data link comes before the basis link, the order in which SaveToStream writes them.
    m_spData = static_cast<NiBSplineData*>(stream.ReadAndResolveLink(&NiBSplineData::ms_RTTI));
    m_spBasisData = static_cast<NiBSplineBasisData*>(stream.ReadAndResolveLink(&NiBSplineBasisData::ms_RTTI));
}

// Every object is read before links are taken back, so the data's counts
// are known here.
void NiBSplineInterpolator::LinkAfterLoad(NiStream& stream)
{
    NiInterpolator::LinkAfterLoad(stream);
    CheckHandles(stream);
}

bool NiBSplineInterpolator::RegisterForSave(NiStream& stream)
{
    // When the base class returns false, the linked objects are not visited either.
    if (!NiInterpolator::RegisterForSave(stream))
        return false;
    // The record refers to the data and the basis by object index, so both have to be registered
    // along with the interpolator.
    if (m_spData)
        m_spData->RegisterForSave(stream);
    if (m_spBasisData)
        m_spBasisData->RegisterForSave(stream);
    return true;
}

void NiBSplineInterpolator::SaveToStream(NiStream& stream)
{
    NiInterpolator::SaveToStream(stream);
    stream.WriteFloat(m_fStartTime);
    stream.WriteFloat(m_fEndTime);
    stream.WriteObjectIndex(m_spData);
    stream.WriteObjectIndex(m_spBasisData);
}

bool NiBSplineInterpolator::IsEquivalent(const NiObject* other) const
{
    if (!NiInterpolator::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiBSplineInterpolator*>(other);
    // Two missing objects match, one missing object does not, and two present ones are compared by
    // content rather than by address.
    auto same = [](const NiObject* a, const NiObject* b) { return (!a && !b) || (a && b && a->IsEquivalent(b)); };
    return m_fStartTime == o->m_fStartTime && m_fEndTime == o->m_fEndTime && same(m_spData, o->m_spData) &&
           same(m_spBasisData, o->m_spBasisData);
}

void NiBSplineInterpolator::AddDebugStrings(NiDebugStrings& lines) const
{
    NiInterpolator::AddDebugStrings(lines);
    // The title comes from the object's own type record, so derived classes show their own name
    // without overriding this line.
    lines.push_back(FormatDebugTitle(GetTypeRecord()->GetName()));
    lines.push_back(FormatDebugFloat("m_fStartTime", m_fStartTime));
    lines.push_back(FormatDebugFloat("m_fEndTime", m_fEndTime));
    if (m_spData)
        m_spData->AddDebugStrings(lines);
    if (m_spBasisData)
        m_spBasisData->AddDebugStrings(lines);
}

void NiBSplineInterpolator::GetKeyTimeRange(float& begin, float& end) const
{
    // A start at the largest float and an end at the smallest mark a range that was never set. It
    // is reported as 0 to 0, so callers do not receive the two extremes.
    if (m_fStartTime == FLT_MAX && m_fEndTime == -FLT_MAX) {
        begin = end = 0.0f;
        return;
    }
    begin = m_fStartTime;
    end = m_fEndTime;
}

uint32_t NiBSplineInterpolator::GetControlPointCount(uint16_t channel) const
{
    // Zero means that the channel has no curve to sample, which IsChannelPosed relies on. The
    // channel is tested first, so the handle is not asked for when the number is out of range.
    if (channel >= GetChannelCount() || !m_spData || !m_spBasisData || GetControlHandle(channel) == NI_BSPLINE_NO_HANDLE)
        return 0;
    return m_spBasisData->GetControlPointCount();
}

uint32_t NiBSplineInterpolator::GetChannelControlPointBytes(uint16_t channel) const
{
    const uint32_t bytes = GetChannelDimension(channel) * GetControlPointCount(channel) * 4;
    return UsesCompactControlPoints() ? bytes * 2 : bytes;
}

void NiBSplineInterpolator::CopyBaseInto(NiBSplineInterpolator* copy, CloningContext& context)
{
    RecordCloneMapping(this, copy, context);
    copy->m_fStartTime = m_fStartTime;
    copy->m_fEndTime = m_fEndTime;
    // The copy refers to the same control points, which evaluation only reads. The basis goes
    // through the cloning context instead, because ComputeBasis writes its kept weights into it.
    copy->m_spData = m_spData;
    if (m_spBasisData)
        copy->m_spBasisData = static_cast<NiBSplineBasisData*>(NiObject::CloneOrReuse(m_spBasisData, context));
}

void NiBSplineInterpolator::CheckHandles(NiStream& stream) const
{
    // With either link missing there is nothing to measure against, and EvaluateChannel refuses
    // such an interpolator anyway.
    if (!m_spData || !m_spBasisData)
        return;
    const uint64_t n = m_spBasisData->GetControlPointCount();
    // Handles index the array this class evaluates from, so the limit is the length of that one
    // array, counted in single values and not in points.
    const uint64_t size = UsesCompactControlPoints() ? m_spData->GetCompactControlPointCount()
                                                     : m_spData->GetControlPointCount();
    for (uint16_t channel = 0; channel < GetChannelCount(); ++channel) {
        const uint32_t handle = GetControlHandle(channel);
        if (handle == NI_BSPLINE_NO_HANDLE)
            continue;
        // A channel needs n times its dimension values from its handle on: with n = 10, dimension
        // 4 and handle 30, the array must hold at least 70. The sum is made in 64 bits, so a huge
        // handle cannot wrap round and pass.
        if (n < 4 || handle + n * GetChannelDimension(channel) > size) {
            stream.Fail("B-spline control points past the end of their array");
            return;
        }
    }
}

float NiBSplineInterpolator::NormalizedTime(float time) const
{
    const float span = m_fEndTime - m_fStartTime;
    // Start 2, end 6 and time 3 give 0.25. A range of no length gives 0 instead of dividing by
    // zero. Times outside the range are not clamped here and yield values below 0 or above 1.
    return span == 0.0f ? 0.0f : (time - m_fStartTime) / span;
}

bool NiBSplineInterpolator::EvaluateChannel(float u, uint16_t channel, float* out) const
{
    const uint32_t handle = GetControlHandle(channel);
    // Returning false leaves out untouched, so callers keep the value they already have. The count
    // test upholds the four-point rule of ComputeBasis.
    if (handle == NI_BSPLINE_NO_HANDLE || !m_spData || !m_spBasisData || m_spBasisData->GetControlPointCount() < 4)
        return false;
    const uint32_t d = GetChannelDimension(channel);
    if (UsesCompactControlPoints()) {
        // Start values that leave the unpacked numbers in about -1 to 1, unless GetCompactRange
        // replaces them.
        float offset = 0.0f, halfRange = 1.0f;
        GetCompactRange(channel, offset, halfRange);
        m_spData->GetCompactValueDegree3(u, out, d, m_spBasisData, handle, offset, halfRange);
    } else {
        m_spData->GetValueDegree3(u, out, d, m_spBasisData, handle);
    }
    return true;
}

// --- Transform

uint32_t NiBSplineTransformInterpolator::GetChannelDimension(uint16_t channel) const
{
    // Channel 0 is the translation with three values, 1 the rotation with four and 2 the scale
    // with one. The handles use the same order.
    static const uint32_t dims[3] = {3, 4, 1};
    return channel < 3 ? dims[channel] : 0;
}

bool NiBSplineTransformInterpolator::IsChannelPosed(uint16_t channel) const
{
    // A channel counts as posed only when no curve drives it and the stored pose holds a valid
    // value for it.
    if (channel >= 3 || GetControlPointCount(channel) != 0)
        return false;
    return channel == 0 ? m_kPose.IsTranslateValid() : channel == 1 ? m_kPose.IsRotateValid() : m_kPose.IsScaleValid();
}

uint32_t NiBSplineTransformInterpolator::GetControlHandle(uint16_t channel) const
{
    return channel < 3 ? m_auiHandles[channel] : NI_BSPLINE_NO_HANDLE;
}

void NiBSplineTransformInterpolator::SetControlHandle(uint32_t handle, uint16_t channel)
{
    if (channel < 3)
        m_auiHandles[channel] = handle;
}

bool NiBSplineTransformInterpolator::GetTransformValue(float time, NiObject*, NiQuatTransform& out)
{
    // A repeated query for the same time skips the curves and returns the pose left by the last
    // one.
    if (time != m_fLastTime) {
        const float u = NormalizedTime(time);
        float v[4];
        // A channel without a curve keeps its part of the pose. The later channels use the same u,
        // so the basis hands back its kept weights for them.
        if (EvaluateChannel(u, 0, v))
            m_kPose.m_kTranslate = NiPoint3(v[0], v[1], v[2]);
        if (EvaluateChannel(u, 1, v)) {
            NiQuaternion q(v[0], v[1], v[2], v[3]);
            // The four components are blended separately, so the result is in general not of unit
            // length and must be scaled back before it serves as a rotation.
            q.FastNormalize();
            m_kPose.m_kRotate = q;
        }
        if (EvaluateChannel(u, 2, v))
            m_kPose.m_fScale = v[0];
    }
    // The pose is handed out even when the call then returns false, so callers must go by the
    // return value.
    out = m_kPose;
    if (m_kPose.IsInvalid())
        return false;
    // Reached only with a usable pose, so a failed query does not mark its time as done and the
    // next one evaluates again.
    m_fLastTime = time;
    return true;
}

NiObject* NiBSplineTransformInterpolator::MakeCopy(CloningContext& context)
{
    // NewEmpty supplies the object, and the cast needs it to be of this class or one derived from
    // it. The last query time is not among the fields copied below.
    auto* copy = static_cast<NiBSplineTransformInterpolator*>(NewEmpty());
    CopyBaseInto(copy, context);
    copy->m_kPose = m_kPose;
    std::copy(std::begin(m_auiHandles), std::end(m_auiHandles), copy->m_auiHandles);
    return copy;
}

void NiBSplineTransformInterpolator::LoadFromStream(NiStream& stream)
{
    NiBSplineInterpolator::LoadFromStream(stream);
    // The pose sits between the base record and the three handles, and saving keeps the same
    // order.
    m_kPose.LoadFromStream(stream);
    for (uint32_t& handle : m_auiHandles)
        handle = stream.ReadUInt32();
}

void NiBSplineTransformInterpolator::SaveToStream(NiStream& stream)
{
    NiBSplineInterpolator::SaveToStream(stream);
    m_kPose.SaveToStream(stream);
    for (uint32_t handle : m_auiHandles)
        stream.WriteUInt32(handle);
}

bool NiBSplineTransformInterpolator::IsEquivalent(const NiObject* other) const
{
    if (!NiBSplineInterpolator::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiBSplineTransformInterpolator*>(other);
    // The pose also holds the latest sampled values, so two interpolators loaded alike can differ
    // here after being queried at different times.
    return m_kPose.Equals(o->m_kPose) && std::equal(std::begin(m_auiHandles), std::end(m_auiHandles), o->m_auiHandles);
}

void NiBSplineTransformInterpolator::AddDebugStrings(NiDebugStrings& lines) const
{
    NiBSplineInterpolator::AddDebugStrings(lines);
    m_kPose.AddDebugStrings(lines);
    lines.push_back(FormatDebugUnsigned("m_kTransCPHandle", m_auiHandles[0]));
    lines.push_back(FormatDebugUnsigned("m_kRotCPHandle", m_auiHandles[1]));
    lines.push_back(FormatDebugUnsigned("m_kScaleCPHandle", m_auiHandles[2]));
}

// --- One value

template <class D, class V, uint32_t DIM>
bool NiBSplineValueInterpolator<D, V, DIM>::ValueAt(float time, V& out)
{
    if (time != m_fLastTime) {
        // Four floats are room for the widest value type, the colour; EvaluateChannel fills only
        // as many as the channel's dimension.
        float v[4];
        if (EvaluateChannel(NormalizedTime(time), 0, v))
            FromFloats(m_Value, v);
    }
    // Without a curve this is the stored constant. Unlike the transform version, the call reports
    // success in either case.
    out = m_Value;
    m_fLastTime = time;
    return true;
}

template <class D, class V, uint32_t DIM>
NiObject* NiBSplineValueInterpolator<D, V, DIM>::MakeCopy(CloningContext& context)
{
    auto* copy = static_cast<NiBSplineValueInterpolator*>(NewEmpty());
    CopyBaseInto(copy, context);
    copy->m_Value = m_Value;
    copy->m_uiHandle = m_uiHandle;
    return copy;
}

template <class D, class V, uint32_t DIM>
void NiBSplineValueInterpolator<D, V, DIM>::LoadFromStream(NiStream& stream)
{
    NiBSplineInterpolator::LoadFromStream(stream);
    float v[4];
    // Only DIM floats are in the record, and FromFloats reads no more than that, so the rest of
    // the array may stay unset.
    for (uint32_t i = 0; i < DIM; ++i)
        v[i] = stream.ReadFloat();
    FromFloats(m_Value, v);
    m_uiHandle = stream.ReadUInt32();
}

template <class D, class V, uint32_t DIM>
void NiBSplineValueInterpolator<D, V, DIM>::SaveToStream(NiStream& stream)
{
    NiBSplineInterpolator::SaveToStream(stream);
    float v[4];
    ToFloats(m_Value, v);
    for (uint32_t i = 0; i < DIM; ++i)
        stream.WriteFloat(v[i]);
    stream.WriteUInt32(m_uiHandle);
}

template <class D, class V, uint32_t DIM>
bool NiBSplineValueInterpolator<D, V, DIM>::IsEquivalent(const NiObject* other) const
{
    if (!NiBSplineInterpolator::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiBSplineValueInterpolator*>(other);
    float a[4], b[4];
    ToFloats(m_Value, a);
    ToFloats(o->m_Value, b);
    // Compares just the DIM floats that ToFloats has filled in.
    return std::equal(a, a + DIM, b) && m_uiHandle == o->m_uiHandle;
}

// The template bodies are in this source file, so other files can link only to the versions made
// here. A new value type needs a line here and its own pair of ToFloats and FromFloats.
template class NiBSplineValueInterpolator<NiBSplinePoint3Interpolator, NiPoint3, 3>;
template class NiBSplineValueInterpolator<NiBSplineFloatInterpolator, float, 1>;
template class NiBSplineValueInterpolator<NiBSplineColorInterpolator, NiColorA, 4>;

// --- Compact

template <class Base, uint32_t C>
void NiBSplineCompact<Base, C>::LoadFromStream(NiStream& stream)
{
    // The ranges follow the whole record of the plain class, so that part is laid out the same in
    // both kinds.
    Base::LoadFromStream(stream);
    for (float& f : m_afRange)
        f = stream.ReadFloat();
}

template <class Base, uint32_t C>
void NiBSplineCompact<Base, C>::SaveToStream(NiStream& stream)
{
    Base::SaveToStream(stream);
    for (float f : m_afRange)
        stream.WriteFloat(f);
}

template <class Base, uint32_t C>
bool NiBSplineCompact<Base, C>::IsEquivalent(const NiObject* other) const
{
    // The cast is made only after the base comparison has accepted the other object. The ranges
    // count because the same raw points give different curves under different ranges.
    return Base::IsEquivalent(other) &&
           std::equal(std::begin(m_afRange), std::end(m_afRange), static_cast<const NiBSplineCompact*>(other)->m_afRange);
}

// The number is the count of channels: three for a transform, one for each single-value class.
template class NiBSplineCompact<NiBSplineTransformInterpolator, 3>;
template class NiBSplineCompact<NiBSplinePoint3Interpolator, 1>;
template class NiBSplineCompact<NiBSplineFloatInterpolator, 1>;
template class NiBSplineCompact<NiBSplineColorInterpolator, 1>;
