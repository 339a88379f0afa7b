// The transform tracks (rotation, position, scale) and the four texture
// coordinate tracks.
#include "DebugText.h"
#include "NiAnimationModule.h"
#include "NiKeyData.h"
#include "NiStream.h"

namespace {
// Stores animation keys for two kinds of data object: rotation, position and scale tracks in one,
// four float tracks for texture coordinates in the other. Both hand the work to AnimTrack, telling
// it at each call which kind of key the track contains. That kind must agree between loading,
// saving, comparing and freeing a given track.
NiAnimationModuleGuard s_kTransformDataGuard;
// The constant exists for its initializer, which runs the key registration during static
// initialization.
const bool s_bTransformDataKeys = AnimKeyRegistry::RegisterAll();
}  // namespace

const NiTypeRecord NiTransformData::ms_RTTI("NiTransformData", &NiObject::ms_RTTI);
const NiTypeRecord NiUVData::ms_RTTI("NiUVData", &NiObject::ms_RTTI);

// --- NiTransformData

NiTransformData::~NiTransformData()
{
    // The key arrays are released explicitly here, with the same key kinds that were used to load
    // them.
    m_kRot.Free(KEY_ROT);
    m_kPos.Free(KEY_POS);
    m_kScale.Free(KEY_FLOAT);
}

void NiTransformData::LoadFromStream(NiStream& stream)
{
    NiObject::LoadFromStream(stream);
    // Rotation, position, scale is the order of the stream record. SaveToStream writes the same
    // order, and changing one alone would make the tracks read each other's bytes.
    m_kRot.Load(stream, KEY_ROT, true);
    m_kPos.Load(stream, KEY_POS, true);
    m_kScale.Load(stream, KEY_FLOAT, true);
}

void NiTransformData::SaveToStream(NiStream& stream)
{
    NiObject::SaveToStream(stream);
    m_kRot.Save(stream, KEY_ROT);
    m_kPos.Save(stream, KEY_POS);
    m_kScale.Save(stream, KEY_FLOAT);
}

bool NiTransformData::IsEquivalent(const NiObject* other) const
{
    if (!NiObject::IsEquivalent(other))
        return false;
    // The cast relies on the base comparison above having accepted the other object.
    const auto* o = static_cast<const NiTransformData*>(other);
    return m_kRot.Equals(o->m_kRot, KEY_ROT) && m_kPos.Equals(o->m_kPos, KEY_POS) &&
           m_kScale.Equals(o->m_kScale, KEY_FLOAT);
}

void NiTransformData::AddDebugStrings(NiDebugStrings& lines) const
{
    NiObject::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiTransformData"));
    lines.push_back(FormatDebugUnsigned("m_uiNumRotKeys", m_kRot.m_uiNumKeys));
    lines.push_back(FormatDebugUnsigned("m_uiNumPosKeys", m_kPos.m_uiNumKeys));
    lines.push_back(FormatDebugUnsigned("m_uiNumScaleKeys", m_kScale.m_uiNumKeys));
}

void NiTransformData::AddRangeEndKeys(float begin, float end)
{
    // Empty tracks are skipped, so a channel without keys gains none here and can still take its
    // value from the interpolator's pose.
    if (m_kRot.m_uiNumKeys != 0)
        m_kRot.AddRangeEndKeys(KEY_ROT, begin, end);
    if (m_kPos.m_uiNumKeys != 0)
        m_kPos.AddRangeEndKeys(KEY_POS, begin, end);
    if (m_kScale.m_uiNumKeys != 0)
        m_kScale.AddRangeEndKeys(KEY_FLOAT, begin, end);
}

NiPointer<NiTransformData> NiTransformData::CopyForRange(float begin, float end)
{
    // The stream copy supplies a complete separate object. Its tracks are then refilled from this
    // object's tracks, limited to the range from begin to end.
    NiPointer<NiObject> copy = NiObject::CopyViaStream(this);
    auto* data = static_cast<NiTransformData*>(copy.Get());
    if (data) {
        data->m_kRot.CopyRangeFrom(m_kRot, KEY_ROT, begin, end);
        data->m_kPos.CopyRangeFrom(m_kPos, KEY_POS, begin, end);
        data->m_kScale.CopyRangeFrom(m_kScale, KEY_FLOAT, begin, end);
    }
    // The returned pointer takes its own reference before the local one lets go, which keeps the
    // copy alive. A failed copy comes back as a null pointer.
    return NiPointer<NiTransformData>(data);
}

// --- NiUVData

NiUVData::~NiUVData()
{
    for (AnimTrack& track : m_akTracks)
        track.Free(KEY_FLOAT);
}

void NiUVData::LoadFromStream(NiStream& stream)
{
    NiObject::LoadFromStream(stream);
    // The tracks have no tags in this loop, so their array order is the file order, shared with
    // SaveToStream.
    for (AnimTrack& track : m_akTracks)
        track.Load(stream, KEY_FLOAT, true);
}

void NiUVData::SaveToStream(NiStream& stream)
{
    NiObject::SaveToStream(stream);
    // Just the tracks are written. The values in m_afDefault, where the UV controller records what
    // it last applied, are not part of the record.
    for (const AnimTrack& track : m_akTracks)
        track.Save(stream, KEY_FLOAT);
}

bool NiUVData::IsEquivalent(const NiObject* other) const
{
    if (!NiObject::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiUVData*>(other);
    // Tracks are compared pairwise by position, and the first difference ends the comparison.
    // m_afDefault plays no part in it.
    for (int i = 0; i < 4; ++i) {
        if (!m_akTracks[i].Equals(o->m_akTracks[i], KEY_FLOAT))
            return false;
    }
    return true;
}

void NiUVData::AddDebugStrings(NiDebugStrings& lines) const
{
    NiObject::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiUVData"));
    lines.push_back(FormatDebugUnsigned("m_uiNumUOffsetKeys", m_akTracks[U_OFFSET].m_uiNumKeys));
    lines.push_back(FormatDebugUnsigned("m_uiNumUTilingKeys", m_akTracks[U_TILING].m_uiNumKeys));
    lines.push_back(FormatDebugUnsigned("m_uiNumVOffsetKeys", m_akTracks[V_OFFSET].m_uiNumKeys));
    lines.push_back(FormatDebugUnsigned("m_uiNumVTilingKeys", m_akTracks[V_TILING].m_uiNumKeys));
}
