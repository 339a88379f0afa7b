// The source base: settings kept in fields, the fade step, file names and
// the stream fields shared by every source class.
#include "NiAudioSource.h"

#include <cmath>
#include <cstring>
#include <string>

#include "CloningContext.h"
#include "NiAudioSystem.h"
#include "NiStream.h"
#include "platform/win32/Path.h"

// Keeps a sound's settings in plain fields, so they can be set, faded, saved, copied and compared
// without a sound handle. A source joins the audio system's list on construction and leaves it on
// destruction. Many of the setters and getters here are pure virtual in the class yet have bodies,
// which a derived class can call to store the value before or after its own work. Loading from a
// stream and the fade step go through those virtual setters, so overrides see the new values too.
const NiTypeRecord NiAudioSource::ms_RTTI("NiAudioSource", &NiAVObject::ms_RTTI);

namespace {

// Files before this keep the source's flags in the scene object's flags word.
constexpr uint32_t kOwnFlagsVersion = NiPackVersion(10, 0, 1, 2);

// The copy is made with new[] and belongs to the caller, who frees it with delete[]. Null gives
// null; the extra byte carries the terminator, so "abc" copies four bytes.
char* CopyText(const char* text)
{
    if (!text)
        return nullptr;
    const size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

// Equal, or within a thousandth of the first value's size.
bool Near(float a, float b)
{
    // The tolerance scales with a: for 1000 it is 1, so 1000.5 matches and 1002 does not. When a
    // is zero only zero matches.
    return std::fabs(a - b) <= 0.001f * std::fabs(a);
}

bool Near(const NiPoint3& a, const NiPoint3& b)
{
    return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z);
}

} // namespace

NiAudioSource::NiAudioSource(uint32_t type) : m_uiType(type)
{
    // The system receives the pointer while only the base part is constructed, so AddSource cannot
    // count on the derived class's overrides yet.
    if (NiAudioSystem* system = NiAudioSystem::GetInstance())
        system->AddSource(this);
}

NiAudioSource::~NiAudioSource()
{
    // Handles are not released here: the derived part is already gone, and a virtual call would
    // reach the empty base ReleaseHandles.
    if (NiAudioSystem* system = NiAudioSystem::GetInstance())
        system->RemoveSource(this);
    delete[] m_pcFilename;
    delete[] m_pcBareFilename;
}

void NiAudioSource::SetAllowSharing(bool allow)
{
    SetFlag(ALLOW_SHARING, allow);
}

void NiAudioSource::SetStreamed(bool streamed)
{
    SetFlag(STREAMED, streamed);
}

void NiAudioSource::SetFilename(const char* name)
{
    if (m_pcFilename) {
        // The same name keeps the loaded sound. This return also covers a caller passing the
        // source's own GetFilename pointer, which StoreFilename would free before copying.
        if (name && std::strcmp(m_pcFilename, name) == 0)
            return;
        Unload();
    }
    StoreFilename(name);
}

void NiAudioSource::StoreFilename(const char* name)
{
    // Only the flag is cleared, no handle is released, which is why SetFilename calls Unload
    // before coming here.
    SetLoaded(false);
    delete[] m_pcFilename;
    delete[] m_pcBareFilename;
    m_pcFilename = nullptr;
    m_pcBareFilename = nullptr;
    if (!name)
        return;
    m_pcFilename = CopyText(name);
    // Virtual, so a derived class can form the bare name its own way. The old bare name is already
    // freed and null, as MakeBareName overwrites the pointer without freeing it.
    MakeBareName(name, m_pcBareFilename);
}

void NiAudioSource::MakeBareName(const char* name, char*& bare)
{
    std::string file;
    platform::SplitPath(name, nullptr, nullptr, &file, nullptr);
    bare = CopyText(file.c_str());
}

bool NiAudioSource::Load()
{
    return m_pcFilename && !IsLoaded();
}

bool NiAudioSource::Unload()
{
    if (!IsLoaded())
        return false;
    // The base version is empty; a derived class does the actual release in its override.
    ReleaseHandles();
    return true;
}

bool NiAudioSource::SetConeData(float inner, float outer, float outerGain)
{
    m_fConeInner = inner;
    m_fConeOuter = outer;
    m_fConeOuterGain = outerGain;
    // Setting cone values also switches the cone on, so callers restoring a source must call this
    // only when the cone was on.
    SetConeEnabled(true);
    return true;
}

void NiAudioSource::GetConeData(float& inner, float& outer, float& outerGain)
{
    inner = m_fConeInner;
    outer = m_fConeOuter;
    outerGain = m_fConeOuterGain;
}

bool NiAudioSource::SetMinMaxDistance(float minimum, float maximum)
{
    m_fMinDistance = minimum;
    m_fMaxDistance = maximum;
    return true;
}

void NiAudioSource::GetMinMaxDistance(float& minimum, float& maximum)
{
    minimum = m_fMinDistance;
    maximum = m_fMaxDistance;
}

bool NiAudioSource::SetGain(float gain)
{
    m_fGain = gain;
    return true;
}

float NiAudioSource::GetGain()
{
    return m_fGain;
}

bool NiAudioSource::FadeToGain(float target, float startTime, float duration)
{
    // Starting from the present gain lets a new fade take over from a running one without a jump.
    // The start time must be on the same clock as the time given to Update, and -1 is taken as no
    // fade.
    m_fFadeStartGain = GetGain();
    m_fFadeTargetGain = target;
    m_fFadeStartTime = startTime;
    m_fFadeDuration = duration;
    return true;
}

void NiAudioSource::GetFade(float& startGain, float& targetGain, float& startTime, float& duration) const
{
    startGain = m_fFadeStartGain;
    targetGain = m_fFadeTargetGain;
    startTime = m_fFadeStartTime;
    duration = m_fFadeDuration;
}

bool NiAudioSource::SetPlaybackRate(int32_t rate)
{
    m_iPlaybackRate = rate;
    return true;
}

int32_t NiAudioSource::GetPlaybackRate()
{
    return m_iPlaybackRate;
}

bool NiAudioSource::SetPlayTime(float seconds)
{
    m_fPlayTime = seconds;
    return true;
}

float NiAudioSource::GetPlayTime()
{
    return m_fPlayTime;
}

bool NiAudioSource::SetPlayPosition(int32_t position)
{
    m_iPlayPosition = position;
    return true;
}

int32_t NiAudioSource::GetPlayPosition()
{
    return m_iPlayPosition;
}

void NiAudioSource::Update(float time)
{
    // Before the start time the gain is left alone and the fade stays pending.
    if (m_fFadeStartTime == -1.0f || time < m_fFadeStartTime)
        return;
    // A fade without length lands on its target at its start time.
    if (m_fFadeDuration > 0.0f && time <= m_fFadeStartTime + m_fFadeDuration) {
        // Linear step: a fade from 1 to 0 starting at 10 and lasting 4 gives 1 + 0.25 * (0 - 1) =
        // 0.75 at time 11.
        SetGain(m_fFadeStartGain +
                (time - m_fFadeStartTime) / m_fFadeDuration * (m_fFadeTargetGain - m_fFadeStartGain));
        return;
    }
    // The first update past the end sets the exact target, however late it comes. Resetting the
    // start time to -1 then stops later updates from overriding gains set by hand.
    SetGain(m_fFadeTargetGain);
    m_fFadeStartTime = -1.0f;
    m_fFadeDuration = 0.0f;
}

bool NiAudioSource::SetRoomEffectLevel(float level)
{
    m_fRoomEffectLevel = level;
    return true;
}

float NiAudioSource::GetRoomEffectLevel()
{
    return m_fRoomEffectLevel;
}

bool NiAudioSource::SetOcclusion(float occlusion)
{
    m_fOcclusion = occlusion;
    return true;
}

float NiAudioSource::GetOcclusion()
{
    return m_fOcclusion;
}

bool NiAudioSource::SetObstruction(float obstruction)
{
    m_fObstruction = obstruction;
    return true;
}

float NiAudioSource::GetObstruction()
{
    return m_fObstruction;
}

// --- Stream fields

void NiAudioSource::LoadFromStream(NiStream& stream)
{
    NiAVObject::LoadFromStream(stream);
    uint16_t flags;
    // Newer files store a separate 16-bit word. In older ones the source's bits begin at bit 6 of
    // the object's flags, so 0x140 >> 6 gives 0x5, CONE_SET and STREAMED.
    if (stream.GetFileVersion() >= kOwnFlagsVersion)
        flags = stream.ReadUInt16();
    else
        flags = static_cast<uint16_t>(stream.GetOldObjectFlags() >> 6);
    m_uiType = stream.ReadUInt32();
    // The text buffer is owned here, and both the failure path and the normal path free it.
    char* name = stream.ReadText();
    const bool streamed = stream.ReadUInt8() != 0;
    const bool sharing = stream.ReadUInt8() != 0;
    stream.ReadPoint3(m_kFront);
    stream.ReadPoint3(m_kUp);
    float cone[3];
    for (float& value : cone)
        value = stream.ReadFloat();
    // Distances, gain and cone wait in locals because they go through virtual setters, which
    // should run only once the whole record has been read.
    float minimum = stream.ReadFloat();
    float maximum = stream.ReadFloat();
    float gain = stream.ReadFloat();
    m_iLoopCount = stream.ReadInt32();
    m_iPlaybackRate = stream.ReadInt32();
    m_fPlayTime = stream.ReadFloat();
    m_iPlayPosition = stream.ReadInt32();
    m_fRoomEffectLevel = stream.ReadFloat();
    m_fOcclusion = stream.ReadFloat();
    m_fObstruction = stream.ReadFloat();
    // The fade is restored field by field; FadeToGain would replace the saved start gain with the
    // present one.
    m_fFadeStartGain = stream.ReadFloat();
    m_fFadeTargetGain = stream.ReadFloat();
    m_fFadeStartTime = stream.ReadFloat();
    m_fFadeDuration = stream.ReadFloat();
    stream.ReadPoint3(m_kVelocity);
    if (stream.HasFailed()) {
        delete[] name;
        return;
    }
    // What is loaded depends on this process, not on the file.
    m_usFlags = static_cast<uint16_t>(flags & ~LOADED);
    SetFilename(name);
    delete[] name;
    // These two bytes are applied after the flags word, so they decide if the two disagree.
    SetStreamed(streamed);
    SetAllowSharing(sharing);
    // SetConeData would switch the cone on, so the values of a source saved without one are read
    // but not applied.
    if (flags & CONE_SET)
        SetConeData(cone[0], cone[1], cone[2]);
    SetMinMaxDistance(minimum, maximum);
    SetGain(gain);
}

void NiAudioSource::SaveToStream(NiStream& stream)
{
    NiAVObject::SaveToStream(stream);
    // The order and widths from here on must match LoadFromStream, in its newer layout with the
    // separate flags word. LOADED may be written too; loading masks it out.
    stream.WriteUInt16(m_usFlags);
    stream.WriteUInt32(m_uiType);
    stream.WriteText(m_pcFilename);
    stream.WriteUInt8(IsStreamed() ? 1 : 0);
    stream.WriteUInt8(GetAllowSharing() ? 1 : 0);
    stream.WritePoint3(m_kFront);
    stream.WritePoint3(m_kUp);
    float inner, outer, outerGain;
    // Cone, distances and gain are asked for through the virtual getters, so a derived class's
    // answer is what gets saved.
    GetConeData(inner, outer, outerGain);
    stream.WriteFloat(inner);
    stream.WriteFloat(outer);
    stream.WriteFloat(outerGain);
    float minimum, maximum;
    GetMinMaxDistance(minimum, maximum);
    stream.WriteFloat(minimum);
    stream.WriteFloat(maximum);
    stream.WriteFloat(GetGain());
    stream.WriteInt32(m_iLoopCount);
    stream.WriteInt32(m_iPlaybackRate);
    stream.WriteFloat(m_fPlayTime);
    stream.WriteInt32(m_iPlayPosition);
    stream.WriteFloat(m_fRoomEffectLevel);
    stream.WriteFloat(m_fOcclusion);
    stream.WriteFloat(m_fObstruction);
    stream.WriteFloat(m_fFadeStartGain);
    stream.WriteFloat(m_fFadeTargetGain);
    stream.WriteFloat(m_fFadeStartTime);
    stream.WriteFloat(m_fFadeDuration);
    stream.WritePoint3(m_kVelocity);
}

// --- Copies and comparison

void NiAudioSource::CopySourceInto(NiAudioSource* copy, CloningContext& context)
{
    CopyIntoClone(copy, context);
    copy->m_uiType = m_uiType;
    // Only these three bits are taken over. The cone bit is left out because SetConeData below
    // sets it together with its values.
    copy->m_usFlags = static_cast<uint16_t>(
        (copy->m_usFlags & ~(STREAMED | ALLOW_SHARING | LOADED)) | (m_usFlags & (STREAMED | ALLOW_SHARING | LOADED)));
    copy->m_kFront = m_kFront;
    copy->m_kUp = m_kUp;
    if (IsConeEnabled())
        copy->SetConeData(m_fConeInner, m_fConeOuter, m_fConeOuterGain);
    // From here the fields are written directly, so the copy's setter overrides do not run. The
    // file names are not copied by this method.
    copy->m_fMinDistance = m_fMinDistance;
    copy->m_fMaxDistance = m_fMaxDistance;
    copy->m_fGain = m_fGain;
    copy->m_iLoopCount = m_iLoopCount;
    copy->m_iPlaybackRate = m_iPlaybackRate;
    copy->m_fPlayTime = m_fPlayTime;
    copy->m_iPlayPosition = m_iPlayPosition;
    copy->m_fRoomEffectLevel = m_fRoomEffectLevel;
    copy->m_fOcclusion = m_fOcclusion;
    copy->m_fObstruction = m_fObstruction;
    copy->m_fFadeStartGain = m_fFadeStartGain;
    copy->m_fFadeTargetGain = m_fFadeTargetGain;
    copy->m_fFadeStartTime = m_fFadeStartTime;
    copy->m_fFadeDuration = m_fFadeDuration;
    copy->m_kVelocity = m_kVelocity;
}

bool NiAudioSource::IsEquivalent(const NiObject* other) const
{
    if (!NiAVObject::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiAudioSource*>(other);
    constexpr uint16_t kCompared = STREAMED | ALLOW_SHARING | LOADED;
    if (m_uiType != o->m_uiType || (m_usFlags & kCompared) != (o->m_usFlags & kCompared))
        return false;
    // The negations compare presence first: one name missing means different, both missing means
    // equal, and strcmp runs only when both exist. Case counts.
    if (!m_pcFilename != !o->m_pcFilename || (m_pcFilename && std::strcmp(m_pcFilename, o->m_pcFilename) != 0))
        return false;
    if (!m_kFront.Equals(o->m_kFront) || !m_kUp.Equals(o->m_kUp))
        return false;
    if (m_iLoopCount != o->m_iLoopCount || IsConeEnabled() != o->IsConeEnabled())
        return false;
    // Cone values matter only while the cone is on; both sources agree on that bit by now.
    if (IsConeEnabled() && !(Near(m_fConeInner, o->m_fConeInner) && Near(m_fConeOuter, o->m_fConeOuter) &&
                             Near(m_fConeOuterGain, o->m_fConeOuterGain)))
        return false;
    // Whole numbers are compared with the same relative tolerance: a rate of 44100 allows a
    // difference of 44.1, so 44120 still matches.
    return Near(m_fMinDistance, o->m_fMinDistance) && Near(m_fMaxDistance, o->m_fMaxDistance) &&
           Near(m_fGain, o->m_fGain) && Near(float(m_iPlaybackRate), float(o->m_iPlaybackRate)) &&
           Near(m_fPlayTime, o->m_fPlayTime) && Near(float(m_iPlayPosition), float(o->m_iPlayPosition)) &&
           Near(m_fRoomEffectLevel, o->m_fRoomEffectLevel) && Near(m_fOcclusion, o->m_fOcclusion) &&
           Near(m_fObstruction, o->m_fObstruction) && Near(m_fFadeStartGain, o->m_fFadeStartGain) &&
           Near(m_fFadeTargetGain, o->m_fFadeTargetGain) && Near(m_fFadeStartTime, o->m_fFadeStartTime) &&
           Near(m_fFadeDuration, o->m_fFadeDuration) && Near(m_kVelocity, o->m_kVelocity);
}
