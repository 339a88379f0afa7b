// The single-track key data classes: float, position, rotation, colour and
// bool tracks.
#include "NiKeyData.h"

#include "DebugText.h"
#include "NiAnimationModule.h"
#include "NiStream.h"

namespace {
// Loads, saves, compares and cuts the one track a key data object owns. The data classes share
// this code and differ in the content code given at construction, which the track needs for each
// of these operations, and in two virtual hooks that steer loading.
NiAnimationModuleGuard s_kKeyDataGuard;
const bool s_bKeyDataKeys = AnimKeyRegistry::RegisterAll();
// Bool tracks carry their key type from this version on.
constexpr uint32_t kTypedBoolVersion = NiPackVersion(10, 1, 0, 104);
}  // namespace

const NiTypeRecord NiFloatData::ms_RTTI("NiFloatData", &NiObject::ms_RTTI);
const NiTypeRecord NiPosData::ms_RTTI("NiPosData", &NiObject::ms_RTTI);
const NiTypeRecord NiRotData::ms_RTTI("NiRotData", &NiObject::ms_RTTI);
const NiTypeRecord NiColorData::ms_RTTI("NiColorData", &NiObject::ms_RTTI);
const NiTypeRecord NiBoolData::ms_RTTI("NiBoolData", &NiObject::ms_RTTI);

NiSingleTrackData::~NiSingleTrackData() { m_kTrack.Free(m_uiContent); }

void NiSingleTrackData::LoadFromStream(NiStream& stream)
{
    NiObject::LoadFromStream(stream);
    // STEPKEY is the type used when the stream holds none, which is the case for old bool tracks.
    m_kTrack.Load(stream, m_uiContent, FillsOnLoad(), TrackIsTyped(stream), STEPKEY);
}

void NiSingleTrackData::SaveToStream(NiStream& stream)
{
    NiObject::SaveToStream(stream);
    m_kTrack.Save(stream, m_uiContent);
}

bool NiSingleTrackData::IsEquivalent(const NiObject* other) const
{
    if (!NiObject::IsEquivalent(other))
        return false;
    // The cast depends on the base check having turned away objects of another class.
    return m_kTrack.Equals(static_cast<const NiSingleTrackData*>(other)->m_kTrack, m_uiContent);
}

void NiSingleTrackData::AddDebugStrings(NiDebugStrings& lines) const
{
    NiObject::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle(GetTypeRecord()->GetName()));
    lines.push_back(FormatDebugUnsigned("m_uiNumKeys", m_kTrack.m_uiNumKeys));
}

NiPointer<NiObject> NiSingleTrackData::CopyTrackForRange(float begin, float end)
{
    // Ordinary cloning shares key data, so the copy goes through a stream to get an object of its
    // own. Its full track is then replaced by the cut one, and the source keeps its keys.
    NiPointer<NiObject> copy = NiObject::CopyViaStream(this);
    if (copy)
        static_cast<NiSingleTrackData*>(copy.Get())->m_kTrack.CopyRangeFrom(m_kTrack, m_uiContent, begin, end);
    return copy;
}

bool NiBoolData::TrackIsTyped(const NiStream& stream) const { return stream.GetFileVersion() >= kTypedBoolVersion; }
