// The blends over a cached value: quaternions renormalised entry by entry,
// points, floats and colours as a weighted mean whose total shrinks by the
// weight of failing entries, and booleans by majority of weight.
#include <type_traits>

#include "CloningContext.h"
#include "NiAnimationModule.h"
#include "NiBlendInterpolators.h"

namespace {
NiAnimationModuleGuard s_kBlendValueInterpolatorsGuard;

// These overloads pick the typed getter from the type of out, which lets SingleValue and
// MixedValue be written once as templates. A value type without an overload here cannot be used
// with those two.
bool EntryValue(NiInterpolator* i, float t, NiObject* target, NiQuaternion& out)
{
    return i->GetQuaternionValue(t, target, out);
}
bool EntryValue(NiInterpolator* i, float t, NiObject* target, NiPoint3& out) { return i->GetPoint3Value(t, target, out); }
bool EntryValue(NiInterpolator* i, float t, NiObject* target, float& out) { return i->GetFloatValue(t, target, out); }
bool EntryValue(NiInterpolator* i, float t, NiObject* target, NiColorA& out) { return i->GetColorValue(t, target, out); }

// Weighted sums of the mean blends: points and colours scale by the
// reciprocal of the total, floats divide by it.
void AddWeighted(float& sum, float w, float v) { sum += w * v; }
void AddWeighted(NiPoint3& sum, float w, const NiPoint3& v)
{
    sum = NiPoint3(sum.x + w * v.x, sum.y + w * v.y, sum.z + w * v.z);
}
void AddWeighted(NiColorA& sum, float w, const NiColorA& v)
{
    sum = NiColorA(sum.r + w * v.r, sum.g + w * v.g, sum.b + w * v.b, sum.a + w * v.a);
}
float MeanOf(float sum, float total) { return sum / total; }
NiPoint3 MeanOf(const NiPoint3& sum, float total)
{
    // The total must not be zero. MixedValue calls this only after at least one entry has
    // delivered a value.
    const float k = 1.0f / total;
    return NiPoint3(sum.x * k, sum.y * k, sum.z * k);
}
NiColorA MeanOf(const NiColorA& sum, float total)
{
    const float k = 1.0f / total;
    return NiColorA(sum.r * k, sum.g * k, sum.b * k, sum.a * k);
}
}  // namespace

const NiTypeRecord NiBlendQuaternionInterpolator::ms_RTTI("NiBlendQuaternionInterpolator",
                                                          &NiBlendInterpolator::ms_RTTI);
const NiTypeRecord NiBlendPoint3Interpolator::ms_RTTI("NiBlendPoint3Interpolator", &NiBlendInterpolator::ms_RTTI);
const NiTypeRecord NiBlendFloatInterpolator::ms_RTTI("NiBlendFloatInterpolator", &NiBlendInterpolator::ms_RTTI);
const NiTypeRecord NiBlendColorInterpolator::ms_RTTI("NiBlendColorInterpolator", &NiBlendInterpolator::ms_RTTI);
const NiTypeRecord NiBlendBoolInterpolator::ms_RTTI("NiBlendBoolInterpolator", &NiBlendInterpolator::ms_RTTI);

// A null pointer is refused before the capability is asked. The other blends follow the same
// pattern, each testing for the value type that its own sampling later requests from the entry.
bool NiBlendQuaternionInterpolator::AcceptsInterpolator(const NiInterpolator* i) const
{
    return i && i->SupportsQuaternion();
}
bool NiBlendPoint3Interpolator::AcceptsInterpolator(const NiInterpolator* i) const { return i && i->SupportsPoint3(); }
bool NiBlendFloatInterpolator::AcceptsInterpolator(const NiInterpolator* i) const { return i && i->SupportsFloat(); }
bool NiBlendColorInterpolator::AcceptsInterpolator(const NiInterpolator* i) const { return i && i->SupportsColor(); }
bool NiBlendBoolInterpolator::AcceptsInterpolator(const NiInterpolator* i) const { return i && i->SupportsBool(); }

// --- The family's record, copies and equivalence
template <class D, class V>
NiObject* NiBlendValueInterpolator<D, V>::MakeCopy(CloningContext& context)
{
    // The cached value and its validity flag go along with the blend state, so the copy starts
    // with the same cached result as its source.
    D* copy = new D;
    CopyBlendInto(copy, context);
    copy->m_Value = m_Value;
    copy->m_bValueValid = m_bValueValid;
    return copy;
}

// Validity is not part of the record: it is derived again from the value just read, so the flag
// and the loaded value cannot disagree.
template <class D, class V>
void NiBlendValueInterpolator<D, V>::LoadFromStream(NiStream& stream)
{
    NiBlendInterpolator::LoadFromStream(stream);
    Kind::Load(stream, m_Value);
    m_bValueValid = Kind::IsValid(m_Value);
}

template <class D, class V>
void NiBlendValueInterpolator<D, V>::SaveToStream(NiStream& stream)
{
    NiBlendInterpolator::SaveToStream(stream);
    Kind::Save(stream, m_Value);
}

// The cast relies on the base comparison having passed first. Of the members added here only the
// cached value takes part; the validity flag does not.
template <class D, class V>
bool NiBlendValueInterpolator<D, V>::IsEquivalent(const NiObject* other) const
{
    if (!NiBlendInterpolator::IsEquivalent(other))
        return false;
    return Kind::Same(m_Value, static_cast<const NiBlendValueInterpolator*>(other)->m_Value);
}

template <class D, class V>
void NiBlendValueInterpolator<D, V>::AddDebugStrings(NiDebugStrings& lines) const
{
    NiBlendInterpolator::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle(GetTypeRecord()->GetName()));
    lines.push_back(Kind::Debug(m_Value));
}

// --- Values
template <class D, class V>
bool NiBlendValueInterpolator<D, V>::BlendedValue(float time, NiObject* target, V& out)
{
    // With no entries at all, the result stays false and out is not written; only the time is
    // recorded.
    bool result = false;
    if (m_ucInterpCount == 1) {
        result = SingleValue(time, target, out);
    } else if (m_ucInterpCount != 0) {
        // MixedValue reads m_fNormalizedWeight from each entry, so the weights have to be computed
        // before it runs. The single-entry path uses no weights and skips this.
        ComputeNormalizedWeights();
        result = MixedValue(time, target, out);
    }
    m_fLastTime = time;
    return result;
}

template <class D, class V>
bool NiBlendValueInterpolator<D, V>::SingleValue(float time, NiObject* target, V& out)
{
    const float t = SingleTime(time);
    // A quaternion blend marks its output invalid even for an entry that
    // is not playing; the others leave the output alone.
    if (t == NI_INVALID_FLOAT && !std::is_same_v<V, NiQuaternion>)
        return false;
    // The entry writes straight into m_Value, so cache and output agree on success. An invalid
    // time short-circuits the test and the entry is not sampled.
    if (t != NI_INVALID_FLOAT && EntryValue(m_pkSingleInterpolator, t, target, m_Value)) {
        m_bValueValid = true;
        out = m_Value;
        return true;
    }
    // A refused sample replaces whatever the cache held, and out receives the invalid value as
    // well, so callers must go by the return value.
    m_Value = Kind::Invalid();
    m_bValueValid = false;
    out = m_Value;
    return false;
}

template <class D, class V>
bool NiBlendValueInterpolator<D, V>::MixedValue(float time, NiObject* target, V& out)
{
    if constexpr (std::is_same_v<V, NiQuaternion>) {
        // Renormalised after every entry, the result so far weighted by the
        // weight gathered so far.
        m_Value = NiQuaternion(0.0f, 0.0f, 0.0f, 0.0f);
        // Sum of the weights already folded into m_Value. With weights 0.5, 0.3 and 0.2, the
        // second step mixes 0.5 of the first rotation with 0.3 of the second, and the third mixes
        // 0.8 of that result with 0.2 of the last. Because of the normalising in between, the
        // result depends on the order of the entries.
        float gathered = 0.0f;
        for (uint8_t i = 0; i < m_ucArraySize; ++i) {
            const BlendEntry& entry = m_pkInterpArray[i];
            const float t = EntryTime(entry, time);
            NiQuaternion q;
            // A skipped entry needs no correction of the total as in the other branch: normalising
            // removes the missing scale.
            if (!Contributes(entry) || t == NI_INVALID_FLOAT || !EntryValue(entry.m_spInterpolator, t, target, q))
                continue;
            const float w = entry.m_fNormalizedWeight;
            // q and -q are the same rotation, but summing two that point apart would partly cancel
            // them. Flipping the sign keeps the blend on the shorter arc; the first entry has
            // nothing to be compared with.
            if (gathered > 0.0f && q.Dot(m_Value) < 0.0f)
                q = NiQuaternion(-q.w, -q.x, -q.y, -q.z);
            m_Value = NiQuaternion(m_Value.w * gathered + q.w * w, m_Value.x * gathered + q.x * w,
                                   m_Value.y * gathered + q.y * w, m_Value.z * gathered + q.z * w);
            m_Value.Normalize();
            gathered += w;
        }
        if (gathered > 0.0f) {
            out = m_Value;
            return true;
        }
    } else {
        V sum{};
        // Starts at the full weight and loses the share of each failing entry. With weights 0.5,
        // 0.3 and 0.2, values 10 and 20 and the third entry failing, the sum is 11, the total 0.8
        // and the mean 13.75.
        float total = 1.0f;
        bool any = false;
        m_bValueValid = false;
        for (uint8_t i = 0; i < m_ucArraySize; ++i) {
            const BlendEntry& entry = m_pkInterpArray[i];
            // An entry that does not contribute is passed over without lowering the total; only
            // contributing entries that fail give their weight back.
            if (!Contributes(entry))
                continue;
            const float w = entry.m_fNormalizedWeight;
            const float t = EntryTime(entry, time);
            V value;
            if (t == NI_INVALID_FLOAT || !EntryValue(entry.m_spInterpolator, t, target, value)) {
                total -= w;
                continue;
            }
            AddWeighted(sum, w, value);
            any = true;
        }
        // The flag decides, not the total: when all entries fail, repeated subtraction may leave a
        // small rounding remainder instead of zero.
        if (any) {
            m_Value = MeanOf(sum, total);
            m_bValueValid = true;
            out = m_Value;
            return true;
        }
    }
    // Both branches end here when no entry delivered a value, so a result from an earlier call
    // does not survive in the cache.
    m_Value = Kind::Invalid();
    m_bValueValid = false;
    out = m_Value;
    return false;
}

bool NiBlendBoolInterpolator::GetBoolValue(float time, NiObject* target, bool& out)
{
    bool result = false;
    if (m_ucInterpCount == 1) {
        // A single entry that is not playing leaves both out and the cached value as they were,
        // while one that fails to answer resets both.
        const float t = SingleTime(time);
        if (t != NI_INVALID_FLOAT) {
            result = m_pkSingleInterpolator->GetBoolValue(t, target, out);
            if (result) {
                // The cache is a byte with three states, 0, 1 and NI_INVALID_BOOL, because a plain
                // bool could not express "no value".
                m_Value = out ? 1 : 0;
            } else {
                out = false;
                m_Value = NI_INVALID_BOOL;
            }
        }
    } else if (m_ucInterpCount != 0) {
        ComputeNormalizedWeights();
        float sum = 0.0f;
        float total = 1.0f;
        bool any = false;
        for (uint8_t i = 0; i < m_ucArraySize; ++i) {
            const BlendEntry& entry = m_pkInterpArray[i];
            if (!Contributes(entry))
                continue;
            const float w = entry.m_fNormalizedWeight;
            const float t = EntryTime(entry, time);
            bool value = false;
            if (t == NI_INVALID_FLOAT || !entry.m_spInterpolator->GetBoolValue(t, target, value)) {
                total -= w;
                continue;
            }
            sum += value ? w : 0.0f;
            any = true;
        }
        if (any) {
            // Dividing by the remaining total keeps failing entries from counting as votes for
            // false, and a tie gives true. With 0.375 for true, 0.375 for false and 0.25 failing,
            // the sum 0.375 over 0.75 is exactly 0.5, so the result is true.
            out = sum / total >= 0.5f;
            m_Value = out ? 1 : 0;
            result = true;
        } else {
            out = false;
            m_Value = NI_INVALID_BOOL;
        }
    }
    m_fLastTime = time;
    return result;
}

// The template bodies are defined in this source file, so these instantiations are what other
// files link against. A new value type needs its own line here besides its EntryValue, AddWeighted
// and MeanOf overloads.
template class NiBlendValueInterpolator<NiBlendQuaternionInterpolator, NiQuaternion>;
template class NiBlendValueInterpolator<NiBlendPoint3Interpolator, NiPoint3>;
template class NiBlendValueInterpolator<NiBlendFloatInterpolator, float>;
template class NiBlendValueInterpolator<NiBlendColorInterpolator, NiColorA>;
// Booleans answer through their own frame (the output is a plain bool), so
// only the record and copy steps are made for them.
template NiObject* NiBlendValueInterpolator<NiBlendBoolInterpolator, uint8_t>::MakeCopy(CloningContext&);
template void NiBlendValueInterpolator<NiBlendBoolInterpolator, uint8_t>::LoadFromStream(NiStream&);
template void NiBlendValueInterpolator<NiBlendBoolInterpolator, uint8_t>::SaveToStream(NiStream&);
template bool NiBlendValueInterpolator<NiBlendBoolInterpolator, uint8_t>::IsEquivalent(const NiObject*) const;
template void NiBlendValueInterpolator<NiBlendBoolInterpolator, uint8_t>::AddDebugStrings(NiDebugStrings&) const;
