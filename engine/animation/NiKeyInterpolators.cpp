// The single-track key-based interpolators: value kinds, the value cache,
// collapse, ranges and stream records.
#include "NiKeyInterpolators.h"

#include <algorithm>

#include "NiAnimationModule.h"
#include "NiStream.h"

namespace {
// Evaluates single-track interpolators, which hold a current value and an optional link to shared
// key data. A request evaluates the keys into the value and remembers the time, so that a repeat
// at the same time is answered from the value; without keys the value itself is the constant
// answer. Collapsing turns a constant track into that keyless form. The timeline bool interpolator
// adds a check for changes that fall between two updates.
NiAnimationModuleGuard s_kKeyInterpolatorsGuard;
const bool s_bKeyInterpolatorsKeys = AnimKeyRegistry::RegisterAll();
}  // namespace

const NiTypeRecord NiFloatInterpolator::ms_RTTI("NiFloatInterpolator", &NiKeyBasedInterpolator::ms_RTTI);
const NiTypeRecord NiPoint3Interpolator::ms_RTTI("NiPoint3Interpolator", &NiKeyBasedInterpolator::ms_RTTI);
const NiTypeRecord NiQuaternionInterpolator::ms_RTTI("NiQuaternionInterpolator", &NiKeyBasedInterpolator::ms_RTTI);
const NiTypeRecord NiColorInterpolator::ms_RTTI("NiColorInterpolator", &NiKeyBasedInterpolator::ms_RTTI);
const NiTypeRecord NiBoolInterpolator::ms_RTTI("NiBoolInterpolator", &NiKeyBasedInterpolator::ms_RTTI);
const NiTypeRecord NiBoolTimelineInterpolator::ms_RTTI("NiBoolTimelineInterpolator", &NiBoolInterpolator::ms_RTTI);

// --- The family's shared operations
template <class D, class V, class Data, uint32_t C>
bool NiSingleKeyInterpolator<D, V, Data, C>::ValueAt(float time, V& out)
{
    if (time == m_fLastTime) {
        // Validity is tested even for a repeated time, because collapsing an empty track
        // invalidates the value without resetting the last time.
        if (!Kind::IsValid(m_Value))
            return false;
        out = m_Value;
        return true;
    }
    if (m_spData && m_spData->GetNumKeys() > 0)
        Kind::Evaluate(m_Value, time, m_spData->GetKeys(), m_spData->GetKeyType(), m_spData->GetNumKeys(),
                       m_uiLastIdx, m_spData->GetKeySize());
    // An invalid value leaves both the output and the last time alone, so the next request
    // evaluates again.
    if (!Kind::IsValid(m_Value))
        return false;
    out = m_Value;
    m_fLastTime = time;
    return true;
}

template <class D, class V, class Data, uint32_t C>
NiObject* NiSingleKeyInterpolator<D, V, Data, C>::MakeCopy(CloningContext& context)
{
    D* copy = new D;
    RecordCloneMapping(this, copy, context);
    // The key data is shared by pointer, which also keeps the copied key index meaningful. The
    // last time is not copied, so the copy evaluates on its first request.
    copy->m_Value = m_Value;
    copy->m_spData = m_spData;
    copy->m_uiLastIdx = m_uiLastIdx;
    return copy;
}

template <class D, class V, class Data, uint32_t C>
void NiSingleKeyInterpolator<D, V, Data, C>::LoadFromStream(NiStream& stream)
{
    NiKeyBasedInterpolator::LoadFromStream(stream);
    Kind::Load(stream, m_Value);
    m_spData = static_cast<Data*>(stream.ReadAndResolveLink(&Data::ms_RTTI));
}

template <class D, class V, class Data, uint32_t C>
bool NiSingleKeyInterpolator<D, V, Data, C>::RegisterForSave(NiStream& stream)
{
    if (!NiKeyBasedInterpolator::RegisterForSave(stream))
        return false;
    if (m_spData)
        m_spData->RegisterForSave(stream);
    return true;
}

template <class D, class V, class Data, uint32_t C>
void NiSingleKeyInterpolator<D, V, Data, C>::SaveToStream(NiStream& stream)
{
    NiKeyBasedInterpolator::SaveToStream(stream);
    Kind::Save(stream, m_Value);
    stream.WriteObjectIndex(m_spData);
}

template <class D, class V, class Data, uint32_t C>
bool NiSingleKeyInterpolator<D, V, Data, C>::IsEquivalent(const NiObject* other) const
{
    if (!NiKeyBasedInterpolator::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiSingleKeyInterpolator*>(other);
    if (!Kind::Same(m_Value, o->m_Value))
        return false;
    // Two missing links match, one missing link does not. Separate data objects with equal tracks
    // still count as equivalent.
    if (!m_spData || !o->m_spData)
        return !m_spData && !o->m_spData;
    return m_spData->IsEquivalent(o->m_spData);
}

template <class D, class V, class Data, uint32_t C>
void NiSingleKeyInterpolator<D, V, Data, C>::AddDebugStrings(NiDebugStrings& lines) const
{
    NiKeyBasedInterpolator::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle(GetTypeRecord()->GetName()));
    lines.push_back(Kind::Debug(m_Value));
    lines.push_back(FormatDebugPointer("m_spData", m_spData.Get()));
}

template <class D, class V, class Data, uint32_t C>
void NiSingleKeyInterpolator<D, V, Data, C>::CollapseConstantTracks()
{
    if (!m_spData)
        return;
    const uint32_t n = m_spData->GetNumKeys();
    const uint32_t type = m_spData->GetKeyType();
    // A track without keys has no value to offer, so the interpolator is made to answer false from
    // now on.
    if (n == 0) {
        m_spData = nullptr;
        m_Value = Kind::Invalid();
        return;
    }
    // An Euler rotation track keeps its keys in three arrays inside its first key, so neither the
    // key count nor that key's value shows whether it is constant.
    if (C == KEY_ROT && type == EULERKEY)
        return;
    // Copied out before the data link is dropped, since dropping it may free the keys.
    const V first = Kind::KeyValue(m_spData->GetKeys());
    bool constant = n == 1;
    // Linear keys 2, 2, 2 collapse to the value 2, while 2, 2, 3 stay a track. Other key types
    // with several keys are kept, as equal key values alone do not prove a flat curve.
    if (!constant && (type == LINKEY || type == STEPKEY)) {
        constant = true;
        for (uint32_t i = 1; i < n && constant; ++i)
            constant = Kind::Same(first, Kind::KeyValue(KeyAt(m_spData->GetKeys(), i, m_spData->GetKeySize())));
    }
    if (constant) {
        // Only this interpolator lets go of the data; others that share it keep their track.
        m_spData = nullptr;
        m_Value = first;
    }
}

template <class D, class V, class Data, uint32_t C>
void NiSingleKeyInterpolator<D, V, Data, C>::GetKeyTimeRange(float& begin, float& end) const
{
    // The times of an Euler track lie in its axis arrays, out of reach of the channel accessors.
    // With x keys from 0 to 2, no y keys and z keys from 1 to 3, the range is 0 to 3.
    if (C == KEY_ROT && m_spData && m_spData->GetNumKeys() > 0 && m_spData->GetKeyType() == EULERKEY) {
        const auto* key = static_cast<const EulerRotKey*>(m_spData->GetKeys());
        begin = FLT_MAX;
        end = -FLT_MAX;
        for (int axis = 0; axis < 3; ++axis) {
            const uint32_t n = key->m_uiNumKeys[axis];
            if (n == 0)
                continue;
            begin = std::min(begin, KeyAt(key->m_apkKeys[axis], 0, key->m_ucSize[axis])->m_fTime);
            end = std::max(end, KeyAt(key->m_apkKeys[axis], n - 1, key->m_ucSize[axis])->m_fTime);
        }
        if (begin == FLT_MAX && end == -FLT_MAX)
            begin = end = 0.0f;
        return;
    }
    NiKeyBasedInterpolator::GetKeyTimeRange(begin, end);
}

template <class D, class V, class Data, uint32_t C>
void NiSingleKeyInterpolator<D, V, Data, C>::AddRangeEndKeys(float start, float end)
{
    // Changes the data object in place, so the added keys show in each interpolator that shares
    // it.
    if (m_spData)
        m_spData->m_kTrack.AddRangeEndKeys(C, start, end);
}

template <class D, class V, class Data, uint32_t C>
NiPointer<NiInterpolator> NiSingleKeyInterpolator<D, V, Data, C>::CopyForRange(float start, float end)
{
    // The clone still shares the source's data here. Giving it a cut copy of its own leaves the
    // source track whole.
    NiPointer<NiInterpolator> copy = NiInterpolator::CopyForRange(start, end);
    auto* self = static_cast<NiSingleKeyInterpolator*>(copy.Get());
    if (self && m_spData) {
        self->m_spData = m_spData->CopyForRange(start, end);
        // The old index refers to the longer track and could lie past the end of the cut one.
        self->m_uiLastIdx = 0;
    }
    return copy;
}

// The template bodies live in this file, so a new single-key class needs its own line here to
// link. Bool uses uint8_t because the value must also be able to hold NI_INVALID_BOOL.
template class NiSingleKeyInterpolator<NiFloatInterpolator, float, NiFloatData, KEY_FLOAT>;
template class NiSingleKeyInterpolator<NiPoint3Interpolator, NiPoint3, NiPosData, KEY_POS>;
template class NiSingleKeyInterpolator<NiQuaternionInterpolator, NiQuaternion, NiRotData, KEY_ROT>;
template class NiSingleKeyInterpolator<NiColorInterpolator, NiColorA, NiColorData, KEY_COLOR>;
template class NiSingleKeyInterpolator<NiBoolInterpolator, uint8_t, NiBoolData, KEY_BOOL>;

bool NiFloatInterpolator::GetFloatValue(float time, NiObject*, float& out) { return ValueAt(time, out); }

// --- Key replacement. The array held before is freed here rather than left
// behind, and a zero count empties the data.
void NiFloatInterpolator::ReplaceKeys(AnimKey* keys, uint32_t count, uint32_t type)
{
    // Data is created only when there are keys to hold; emptying an interpolator that has none
    // does nothing to it.
    if (count != 0 && !m_spData)
        m_spData = new NiFloatData;
    if (m_spData)
        m_spData->m_kTrack.Replace(KEY_FLOAT, count != 0 ? keys : nullptr, count, type);
    // The search index belongs to the old array and may be out of range for the new one.
    m_uiLastIdx = 0;
}

void NiPoint3Interpolator::ReplaceKeys(AnimKey* keys, uint32_t count, uint32_t type)
{
    if (count != 0 && !m_spData)
        m_spData = new NiPosData;
    if (m_spData)
        m_spData->m_kTrack.Replace(KEY_POS, count != 0 ? keys : nullptr, count, type);
    m_uiLastIdx = 0;
}

// --- Booleans
bool NiBoolInterpolator::GetBoolValue(float time, NiObject*, bool& out)
{
    // Repeated times and missing keys skip evaluation and fall through to the held value.
    if (time != m_fLastTime && m_spData && m_spData->GetNumKeys() > 0)
        InterpValueKind<uint8_t>::Evaluate(m_Value, time, m_spData->GetKeys(), m_spData->GetKeyType(),
                                           m_spData->GetNumKeys(), m_uiLastIdx, m_spData->GetKeySize());
    if (m_Value == NI_INVALID_BOOL) {
        out = false;
        return false;
    }
    out = m_Value != 0;
    m_fLastTime = time;
    return true;
}

// The inherited copy would create a plain NiBoolInterpolator and lose the timeline behaviour.
NiObject* NiBoolTimelineInterpolator::MakeCopy(CloningContext& context)
{
    auto* copy = new NiBoolTimelineInterpolator;
    RecordCloneMapping(this, copy, context);
    copy->m_Value = m_Value;
    copy->m_spData = m_spData;
    copy->m_uiLastIdx = m_uiLastIdx;
    return copy;
}

bool NiBoolTimelineInterpolator::GetBoolValue(float time, NiObject* target, bool& out)
{
    // A repeated time must return the value already reported, including an inverted one, so it
    // goes to the base, which reads m_Value.
    if (time == m_fLastTime || !m_spData || m_spData->GetNumKeys() == 0)
        return NiBoolInterpolator::GetBoolValue(time, target, out);
    const uint32_t n = m_spData->GetNumKeys();
    const uint8_t size = m_spData->GetKeySize();
    const AnimKey* keys = m_spData->GetKeys();
    // Saved first because the lookup below moves m_uiLastIdx to the key for the new time.
    const uint32_t previous = m_uiLastIdx;
    const uint8_t v = BoolKeysValueAtTime(time, keys, m_spData->GetKeyType(), n, m_uiLastIdx, size) ? 1 : 0;
    const uint32_t k = m_uiLastIdx;
    uint8_t r = v;
    // An unchanged value can hide a short flip. With stepped keys false at 0, true at 1 and false
    // at 1.1, updates at 0.9 and 1.2 both read false, but key 1 was passed in between, so true is
    // reported once. A value that did change needs no scan, as the change shows by itself.
    if (v == m_bPreviousValue) {
        auto flips = [&](uint32_t from, uint32_t to) {
            for (uint32_t i = from; i < to && i < n; ++i) {
                if (static_cast<const BoolKey*>(KeyAt(keys, i, size))->m_bValue != v)
                    return true;
            }
            return false;
        };
        // Forward, the keys strictly between the old and new index are checked. A smaller index is
        // taken as a wrap: with five keys, going from 3 to 1 checks key 4 and then key 0. An
        // unchanged index has passed nothing.
        if (k > previous ? flips(previous + 1, k) : (k < previous && (flips(previous + 1, n) || flips(0, k))))
            r = v ? 0 : 1;
    }
    m_Value = r;
    // Keeps the track's real value, not the reported one, so that the next update compares against
    // the keys and an inverted result lasts for one new time only.
    m_bPreviousValue = v;
    out = m_Value != 0;
    m_fLastTime = time;
    return true;
}
