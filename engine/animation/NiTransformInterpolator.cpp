// The transform interpolator: translation, rotation and scale tracks of one
// transform data object over a pose that supplies channels without keys.
#include <algorithm>

#include "NiAnimationModule.h"
#include "NiKeyInterpolators.h"
#include "NiStream.h"

namespace {
// Produces a translation, rotation and scale for a given time by evaluating the keys of a shared
// data object over a stored pose. The pose serves two purposes: it supplies channels without keys,
// and it receives the sampled values, so it is also the cache of the last result. Setting a pose
// value or collapsing constant tracks moves channels from keys to the pose. The channel getters go
// through one lookup, and copying for a range gives the copy its own key data.
NiAnimationModuleGuard s_kTransformInterpolatorGuard;
const bool s_bTransformInterpolatorKeys = AnimKeyRegistry::RegisterAll();

// Indexed by channel number, so the order must stay position, rotation, scale, in step with the
// channel constants.
constexpr uint32_t kChannelContent[3] = {KEY_POS, KEY_ROT, KEY_FLOAT};
}  // namespace

const NiTypeRecord NiTransformInterpolator::ms_RTTI("NiTransformInterpolator", &NiKeyBasedInterpolator::ms_RTTI);

// The one place that maps a channel number to a track. It gives null without data or for an
// unknown channel, which the getters below turn into zero, null or NO_KEY_CONTENT.
const AnimTrack* NiTransformInterpolator::Track(uint16_t channel) const
{
    if (!m_spData)
        return nullptr;
    switch (channel) {
    case POSITION: return &m_spData->m_kPos;
    case ROTATION: return &m_spData->m_kRot;
    case SCALE: return &m_spData->m_kScale;
    default: return nullptr;
    }
}

uint32_t NiTransformInterpolator::GetChannelKeyCount(uint16_t channel) const
{
    const AnimTrack* t = Track(channel);
    return t ? t->m_uiNumKeys : 0;
}

uint32_t NiTransformInterpolator::GetChannelKeyType(uint16_t channel) const
{
    const AnimTrack* t = Track(channel);
    return t ? t->m_eType : 0;
}

uint32_t NiTransformInterpolator::GetChannelKeyContent(uint16_t channel) const
{
    // The null test also guards the array index, since an unknown channel has no track. A track
    // with zero keys still reports its content kind.
    return Track(channel) ? kChannelContent[channel] : NO_KEY_CONTENT;
}

AnimKey* NiTransformInterpolator::GetChannelKeys(uint16_t channel) const
{
    const AnimTrack* t = Track(channel);
    return t ? t->m_pkKeys : nullptr;
}

uint8_t NiTransformInterpolator::GetChannelKeyStride(uint16_t channel) const
{
    const AnimTrack* t = Track(channel);
    return t ? t->m_ucKeySize : 0;
}

bool NiTransformInterpolator::IsChannelPosed(uint16_t channel) const
{
    // Keys take precedence over the pose, so a keyed channel does not count as posed even when the
    // pose has a valid value for it. A channel with neither keys nor a valid pose value is not
    // posed either.
    if (GetChannelKeyCount(channel) != 0)
        return false;
    switch (channel) {
    case POSITION: return m_kPose.IsTranslateValid();
    case ROTATION: return m_kPose.IsRotateValid();
    case SCALE: return m_kPose.IsScaleValid();
    default: return false;
    }
}

void NiTransformInterpolator::SetData(NiTransformData* data)
{
    m_spData = data;
    // The remembered positions belong to the old key arrays. Kept, they could point past the end
    // of a shorter new track.
    m_uiLastTransIdx = m_uiLastRotIdx = m_uiLastScaleIdx = 0;
}

bool NiTransformInterpolator::GetTransformValue(float time, NiObject*, NiQuatTransform& out)
{
    // A repeated request for the same time skips the key evaluation and returns the pose as it
    // stands.
    const bool cached = time == m_fLastTime;
    if (!cached && m_spData) {
        const AnimTrack& pos = m_spData->m_kPos;
        // The result goes straight into the pose. A track without keys is passed over, which
        // leaves the pose's own value in that channel.
        if (pos.m_uiNumKeys > 0)
            PosKeysValueAtTime(m_kPose.m_kTranslate, time, pos.m_pkKeys, pos.m_eType, pos.m_uiNumKeys,
                               m_uiLastTransIdx, pos.m_ucKeySize);
        const AnimTrack& rot = m_spData->m_kRot;
        if (rot.m_uiNumKeys > 0)
            RotKeysValueAtTime(m_kPose.m_kRotate, time, rot.m_pkKeys, rot.m_eType, rot.m_uiNumKeys, m_uiLastRotIdx,
                               rot.m_ucKeySize);
        const AnimTrack& scale = m_spData->m_kScale;
        if (scale.m_uiNumKeys > 0)
            m_kPose.m_fScale = FloatKeysValueAtTime(time, scale.m_pkKeys, scale.m_eType, scale.m_uiNumKeys,
                                                    m_uiLastScaleIdx, scale.m_ucKeySize);
    }
    // The output is written even when the call then returns false, so callers must go by the
    // return value.
    out = m_kPose;
    if (m_kPose.IsInvalid())
        return false;
    // The time is recorded just for a usable result; after a failure the same time is evaluated
    // again.
    m_fLastTime = time;
    return true;
}

void NiTransformInterpolator::SetPoseValue(const NiQuatTransform& pose)
{
    // Each valid channel replaces the stored value and loses its keys, because the next sample
    // would otherwise overwrite the new value. Invalid channels keep both their keys and their old
    // value. The keys are removed from the data object itself, so other holders of that object see
    // the change.
    if (pose.IsRotateValid()) {
        m_kPose.m_kRotate = pose.m_kRotate;
        if (m_spData)
            m_spData->ReplaceRotKeys(nullptr, 0, 0);
    }
    if (pose.IsScaleValid()) {
        m_kPose.m_fScale = pose.m_fScale;
        if (m_spData)
            m_spData->ReplaceScaleKeys(nullptr, 0, 0);
    }
    if (pose.IsTranslateValid()) {
        m_kPose.m_kTranslate = pose.m_kTranslate;
        if (m_spData)
            m_spData->ReplacePosKeys(nullptr, 0, 0);
    }
}

namespace {

// True when every key of a linear or step track holds the first key's value.
template <class K, class Same>
bool AllEqual(const AnimTrack& t, Same same)
{
    // Equal values prove a constant track just for these two types. Types with tangents or similar
    // shaping can move between two equal keys.
    if (t.m_eType != LINKEY && t.m_eType != STEPKEY)
        return false;
    const K* first = static_cast<const K*>(t.m_pkKeys);
    // Compares against the first key and steps by the track's stored key size. Linear values 5, 5,
    // 5 give true; 5, 5, 6 give false at i = 2.
    for (uint32_t i = 1; i < t.m_uiNumKeys; ++i) {
        if (!same(*first, *static_cast<const K*>(KeyAt(t.m_pkKeys, i, t.m_ucKeySize))))
            return false;
    }
    return true;
}

}  // namespace

void NiTransformInterpolator::CollapseConstantTracks()
{
    if (!m_spData)
        return;
    // Built separately so the branches can still read the old pose. A channel that neither
    // collapses nor has a valid old value remains as default constructed.
    NiQuatTransform pose;
    AnimTrack& pos = m_spData->m_kPos;
    if (pos.m_uiNumKeys == 0) {
        pos.Replace(KEY_POS, nullptr, 0, 0);
        if (m_kPose.IsTranslateValid())
            pose.m_kTranslate = m_kPose.m_kTranslate;
    } else if (pos.m_uiNumKeys == 1 ||
               AllEqual<PosKey>(pos, [](const PosKey& a, const PosKey& b) { return a.m_Pos.Equals(b.m_Pos); })) {
        // The value must be read before Replace discards the keys. A single key counts as constant
        // whatever its type.
        pose.m_kTranslate = static_cast<PosKey*>(pos.m_pkKeys)->m_Pos;
        pos.Replace(KEY_POS, nullptr, 0, 0);
    } else if (m_kPose.IsTranslateValid()) {
        // The track really varies, so its keys stay and the old pose value is carried over beside
        // them.
        pose.m_kTranslate = m_kPose.m_kTranslate;
    }

    AnimTrack& rot = m_spData->m_kRot;
    if (rot.m_uiNumKeys == 0) {
        rot.Replace(KEY_ROT, nullptr, 0, 0);
        if (m_kPose.IsRotateValid())
            pose.m_kRotate = m_kPose.m_kRotate;
    } else if (rot.m_eType != EULERKEY &&
               (rot.m_uiNumKeys == 1 || AllEqual<RotKey>(rot, [](const RotKey& a, const RotKey& b) {
                    return !a.m_Quat.NotEqual(b.m_Quat);
                }))) {
        // Euler tracks are kept out of this branch even with a single key: their key is an
        // EulerRotKey holding three arrays, not a RotKey with a quaternion to read.
        pose.m_kRotate = static_cast<RotKey*>(rot.m_pkKeys)->m_Quat;
        rot.Replace(KEY_ROT, nullptr, 0, 0);
    } else if (m_kPose.IsRotateValid()) {
        pose.m_kRotate = m_kPose.m_kRotate;
    }

    AnimTrack& scale = m_spData->m_kScale;
    if (scale.m_uiNumKeys == 0) {
        scale.Replace(KEY_FLOAT, nullptr, 0, 0);
        if (m_kPose.IsScaleValid())
            pose.m_fScale = m_kPose.m_fScale;
    } else if (scale.m_uiNumKeys == 1 || AllEqual<FloatKey>(scale, [](const FloatKey& a, const FloatKey& b) {
                   // The comparison is exact, so a tiny difference between two scale keys is
                   // enough to keep the track.
                   return a.m_fValue == b.m_fValue;
               })) {
        pose.m_fScale = static_cast<FloatKey*>(scale.m_pkKeys)->m_fValue;
        scale.Replace(KEY_FLOAT, nullptr, 0, 0);
    } else if (m_kPose.IsScaleValid()) {
        pose.m_fScale = m_kPose.m_fScale;
    }

    // The data object is let go once none of its tracks has keys left; one remaining animated
    // channel keeps it.
    if (pos.m_uiNumKeys == 0 && rot.m_uiNumKeys == 0 && scale.m_uiNumKeys == 0)
        m_spData = nullptr;
    m_kPose = pose;
}

void NiTransformInterpolator::GetKeyTimeRange(float& begin, float& end) const
{
    // Starts as an inverted range, so the first track found sets both ends. Position keys from 0.5
    // to 2 and scale keys from 0 to 1.5 give a range of 0 to 2.
    begin = FLT_MAX;
    end = -FLT_MAX;
    auto widen = [&](const AnimKey* keys, uint32_t n, uint8_t size) {
        if (n == 0 || !keys)
            return;
        // Looks at the first and last key alone, which relies on the keys being sorted by time.
        begin = std::min(begin, KeyAt(keys, 0, size)->m_fTime);
        end = std::max(end, KeyAt(keys, n - 1, size)->m_fTime);
    };
    if (m_spData) {
        widen(m_spData->m_kPos.m_pkKeys, m_spData->m_kPos.m_uiNumKeys, m_spData->m_kPos.m_ucKeySize);
        widen(m_spData->m_kScale.m_pkKeys, m_spData->m_kScale.m_uiNumKeys, m_spData->m_kScale.m_ucKeySize);
        const AnimTrack& rot = m_spData->m_kRot;
        if (rot.m_eType == EULERKEY && rot.m_uiNumKeys > 0) {
            // An Euler track keeps its times in separate arrays for the three axes, each with its
            // own count and key size. The outer key is read just to reach them.
            const auto* key = static_cast<const EulerRotKey*>(rot.m_pkKeys);
            for (int axis = 0; axis < 3; ++axis)
                widen(key->m_apkKeys[axis], key->m_uiNumKeys[axis], key->m_ucSize[axis]);
        } else {
            widen(rot.m_pkKeys, rot.m_uiNumKeys, rot.m_ucKeySize);
        }
    }
    // No track had keys: the inverted start values become 0 to 0 so that callers don't receive
    // them.
    if (begin == FLT_MAX && end == -FLT_MAX)
        begin = end = 0.0f;
}

void NiTransformInterpolator::AddRangeEndKeys(float start, float end)
{
    if (m_spData)
        m_spData->AddRangeEndKeys(start, end);
}

NiPointer<NiInterpolator> NiTransformInterpolator::CopyForRange(float start, float end)
{
    NiPointer<NiInterpolator> copy = NiInterpolator::CopyForRange(start, end);
    auto* self = static_cast<NiTransformInterpolator*>(copy.Get());
    // Replaces the data in the copy with one cut to the range, leaving this interpolator's keys
    // alone. SetData also clears the copied search positions, which would not fit the shorter
    // tracks.
    if (self && m_spData)
        self->SetData(m_spData->CopyForRange(start, end));
    return copy;
}

NiObject* NiTransformInterpolator::MakeCopy(CloningContext& context)
{
    auto* copy = new NiTransformInterpolator;
    RecordCloneMapping(this, copy, context);
    copy->m_kPose = m_kPose;
    // The clone refers to the same key data, not to a duplicate. The pose and the search positions
    // are its own, so original and clone can be sampled at different times.
    copy->m_spData = m_spData;
    copy->m_uiLastTransIdx = m_uiLastTransIdx;
    copy->m_uiLastRotIdx = m_uiLastRotIdx;
    copy->m_uiLastScaleIdx = m_uiLastScaleIdx;
    return copy;
}

void NiTransformInterpolator::LoadFromStream(NiStream& stream)
{
    NiKeyBasedInterpolator::LoadFromStream(stream);
    m_kPose.LoadFromStream(stream);
    // The link is resolved during loading, so there is no linking step for it. The pose comes
    // before it in the record, as in SaveToStream.
    m_spData = static_cast<NiTransformData*>(stream.ReadAndResolveLink(&NiTransformData::ms_RTTI));
}

bool NiTransformInterpolator::RegisterForSave(NiStream& stream)
{
    if (!NiKeyBasedInterpolator::RegisterForSave(stream))
        return false;
    // The data object must be registered with the stream before SaveToStream can refer to it by
    // index.
    if (m_spData)
        m_spData->RegisterForSave(stream);
    return true;
}

void NiTransformInterpolator::SaveToStream(NiStream& stream)
{
    NiKeyBasedInterpolator::SaveToStream(stream);
    m_kPose.SaveToStream(stream);
    stream.WriteObjectIndex(m_spData);
}

bool NiTransformInterpolator::IsEquivalent(const NiObject* other) const
{
    if (!NiKeyBasedInterpolator::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiTransformInterpolator*>(other);
    if (!m_kPose.Equals(o->m_kPose))
        return false;
    // Two interpolators without data match once their poses do; data on one side alone makes them
    // different.
    if (!m_spData || !o->m_spData)
        return !m_spData && !o->m_spData;
    return m_spData->IsEquivalent(o->m_spData);
}

void NiTransformInterpolator::AddDebugStrings(NiDebugStrings& lines) const
{
    NiKeyBasedInterpolator::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiTransformInterpolator"));
    m_kPose.AddDebugStrings(lines);
    lines.push_back(FormatDebugPointer("m_spData", m_spData.Get()));
    if (m_spData)
        m_spData->AddDebugStrings(lines);
}
