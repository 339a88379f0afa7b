// Miles sources: settings passed to the handle when there is one, the file
// name with its provider, the stream fields, copies and comparison.
#include "NiMilesSource.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "CloningContext.h"
#include "NiAudioSystem.h"
#include "NiStream.h"
#include "platform/win32/Path.h"

// Connects an audio source to the Miles library. Setters pass each value to the base class first
// and then to the open handle, if there is one; most getters ask the handle and fall back to the
// base. The kind of source, positional, streamed or plain sample, decides which family of AIL
// calls receives the handle. Changing the file name or provider unloads the current sound first. Z
// changes sign when vectors come back from Miles.
const NiTypeRecord NiMilesSource::ms_RTTI("NiMilesSource", &NiAudioSource::ms_RTTI);

namespace {

// Null when the running audio system is not a Miles one.
MilesProvider* CurrentProvider()
{
    auto* system = static_cast<NiMilesAudioSystem*>(
        NiObject::CastIfKindOf(&NiMilesAudioSystem::ms_RTTI, NiAudioSystem::GetInstance()));
    return system ? system->GetCurrentProvider() : nullptr;
}

// The layer's scale of velocities: meters per millisecond.
float UnitsPerMillisecond()
{
    NiAudioSystem* system = NiAudioSystem::GetInstance();
    // Multiplying by 1000 turns milliseconds into seconds. At 100 units per meter, a layer
    // velocity of 0.01 becomes 0.01 · 100 · 1000 = 1000 units per second. Without an audio system
    // one unit counts as one meter.
    return (system ? system->GetUnitsPerMeter() : 1.0f) * 1000.0f;
}

} // namespace

NiMilesSource::NiMilesSource(uint32_t type) : NiAudioSource(type)
{
    SetAllowSharing(!IsStreamed());
}

NiMilesSource::~NiMilesSource()
{
    // Done here because a virtual call from the base destructor would no longer reach this class.
    // The provider is let go only afterwards.
    Unload();
    m_pkProvider = nullptr;
}

void NiMilesSource::SetAllowSharing(bool allow)
{
    // A request to share is ignored for a streamed source.
    SetFlag(ALLOW_SHARING, allow && !IsStreamed());
}

void NiMilesSource::SetStreamed(bool streamed)
{
    // Only ambient sources can stream; for other types a request to stream clears the flag
    // instead. Turning streaming on also ends sharing, and turning it off later does not bring
    // sharing back.
    streamed = streamed && m_uiType == TYPE_AMBIENT;
    SetFlag(STREAMED, streamed);
    if (streamed)
        SetFlag(ALLOW_SHARING, false);
}

void NiMilesSource::SetFilename(const char* name)
{
    SetFilename(name, CurrentProvider());
}

// A different name unloads the old sound. The same name with an open handle returns early and
// keeps the current provider, even if another one was passed. The same name without a handle, or a
// null on either side, goes on to store the name and provider and reset the status.
void NiMilesSource::SetFilename(const char* name, MilesProvider* provider)
{
    if (m_pcFilename && name) {
        if (std::strcmp(m_pcFilename, name) != 0)
            Unload();
        else if (m_pvHandle)
            return;
    }
    // Whatever is loaded goes through Unload, so shared data is freed once.
    if (IsLoaded())
        Unload();
    StoreFilename(name);
    m_pkProvider = provider;
    m_iStatus = NOT_SET;
}

void NiMilesSource::MakeBareName(const char* name, char*& bare)
{
    std::string file, ext;
    platform::SplitPath(name, nullptr, nullptr, &file, &ext);
    file += ext;
    // Allocated with new[] and handed to the caller, who must delete[] it; step.wav takes 9 bytes
    // with its terminator. An earlier value of bare is overwritten, not freed.
    bare = new char[file.size() + 1];
    std::memcpy(bare, file.c_str(), file.size() + 1);
}

bool NiMilesSource::SetConeData(float inner, float outer, float outerGain)
{
    // The base gets the values even without a 3D sample, so a false result means that only the
    // handle was not set. The other 3D setters follow the same pattern.
    NiAudioSource::SetConeData(inner, outer, outerGain);
    if (!Has3D())
        return false;
    AIL_set_3D_sample_cone(Sample3D(), inner, outer, outerGain);
    return true;
}

void NiMilesSource::GetConeData(float& inner, float& outer, float& outerGain)
{
    if (Has3D())
        AIL_3D_sample_cone(Sample3D(), &inner, &outer, &outerGain);
    else
        NiAudioSource::GetConeData(inner, outer, outerGain);
}

bool NiMilesSource::SetMinMaxDistance(float minimum, float maximum)
{
    NiAudioSource::SetMinMaxDistance(minimum, maximum);
    if (!Has3D())
        return false;
    // Miles takes the maximum first, the reverse of this method's parameters; the getter swaps
    // them in the same way.
    AIL_set_3D_sample_distances(Sample3D(), maximum, minimum);
    return true;
}

void NiMilesSource::GetMinMaxDistance(float& minimum, float& maximum)
{
    if (Has3D())
        AIL_3D_sample_distances(Sample3D(), &maximum, &minimum);
    else
        NiAudioSource::GetMinMaxDistance(minimum, maximum);
}

bool NiMilesSource::SetGain(float gain)
{
    NiAudioSource::SetGain(gain);
    if (!m_pvHandle)
        return false;
    // Only the level sent to Miles is limited. For a gain of 1.5 the base receives 1.5 and the
    // handle 1.0, so GetGain returns about 1.0 while a handle is open.
    const float level = std::clamp(gain, 0.0f, 1.0f);
    if (IsPositional())
        AIL_set_3D_sample_volume(Sample3D(), level);
    else if (IsStreamed())
        AIL_set_stream_volume_levels(Stream(), level, level);
    else
        AIL_set_sample_volume_levels(Sample2D(), level, level);
    return true;
}

float NiMilesSource::GetGain()
{
    if (!m_pvHandle)
        return NiAudioSource::GetGain();
    if (IsPositional())
        return AIL_3D_sample_volume(Sample3D());
    float left = 0.0f, right = 0.0f;
    if (IsStreamed())
        AIL_stream_volume_levels(Stream(), &left, &right);
    else
        AIL_sample_volume_levels(Sample2D(), &left, &right);
    // SetGain gives both channels the same level, so the left one stands for both.
    return left;
}

bool NiMilesSource::SetPlaybackRate(int32_t rate)
{
    NiAudioSource::SetPlaybackRate(rate);
    if (!m_pvHandle)
        return false;
    // The kind is tested before the handle is used, since each accessor treats the same m_pvHandle
    // as a different Miles type.
    if (IsPositional())
        AIL_set_3D_sample_playback_rate(Sample3D(), rate);
    else if (IsStreamed())
        AIL_set_stream_playback_rate(Stream(), rate);
    else
        AIL_set_sample_playback_rate(Sample2D(), rate);
    return true;
}

int32_t NiMilesSource::GetPlaybackRate()
{
    if (!m_pvHandle)
        return NiAudioSource::GetPlaybackRate();
    if (IsPositional())
        return AIL_3D_sample_playback_rate(Sample3D());
    return IsStreamed() ? AIL_stream_playback_rate(Stream()) : AIL_sample_playback_rate(Sample2D());
}

void NiMilesSource::SetLoopCount(int32_t count)
{
    NiAudioSource::SetLoopCount(count);
    // Outside playback only the base receives the count.
    if (GetStatus() != PLAYING)
        return;
    // The 3D call takes an unsigned count, so -1 would arrive as 4294967295.
    if (IsPositional())
        AIL_set_3D_sample_loop_count(Sample3D(), static_cast<U32>(count));
    else if (IsStreamed())
        AIL_set_stream_loop_count(Stream(), count);
    else
        AIL_set_sample_loop_count(Sample2D(), count);
}

bool NiMilesSource::SetRoomEffectLevel(float level)
{
    NiAudioSource::SetRoomEffectLevel(level);
    if (!Has3D())
        return false;
    AIL_set_3D_sample_effects_level(Sample3D(), level);
    return true;
}

float NiMilesSource::GetRoomEffectLevel()
{
    return Has3D() ? AIL_3D_sample_effects_level(Sample3D()) : NiAudioSource::GetRoomEffectLevel();
}

bool NiMilesSource::SetOcclusion(float occlusion)
{
    NiAudioSource::SetOcclusion(occlusion);
    if (!Has3D())
        return false;
    AIL_set_3D_sample_occlusion(Sample3D(), occlusion);
    return true;
}

float NiMilesSource::GetOcclusion()
{
    return Has3D() ? AIL_3D_sample_occlusion(Sample3D()) : NiAudioSource::GetOcclusion();
}

bool NiMilesSource::SetObstruction(float obstruction)
{
    NiAudioSource::SetObstruction(obstruction);
    if (!Has3D())
        return false;
    AIL_set_3D_sample_obstruction(Sample3D(), obstruction);
    return true;
}

float NiMilesSource::GetObstruction()
{
    return Has3D() ? AIL_3D_sample_obstruction(Sample3D()) : NiAudioSource::GetObstruction();
}

NiPoint3 NiMilesSource::GetPosition()
{
    if (!Has3D())
        return NiPoint3(0.0f, 0.0f, 0.0f);
    float x, y, z;
    AIL_3D_position(Sample3D(), &x, &y, &z);
    // Flips z between the two coordinate systems: (1, 2, 3) from Miles becomes (1, 2, -3).
    // Orientation and velocity do the same and have to stay in step.
    return NiPoint3(x, y, -z);
}

void NiMilesSource::GetOrientation(NiPoint3& front, NiPoint3& up)
{
    // Without a 3D sample the stored vectors are returned, unlike position and velocity, which
    // give zero.
    if (!Has3D()) {
        front = m_kFront;
        up = m_kUp;
        return;
    }
    float f[3], u[3];
    AIL_3D_orientation(Sample3D(), &f[0], &f[1], &f[2], &u[0], &u[1], &u[2]);
    front = NiPoint3(f[0], f[1], -f[2]);
    up = NiPoint3(u[0], u[1], -u[2]);
}

NiPoint3 NiMilesSource::GetVelocity()
{
    if (!Has3D())
        return NiPoint3(0.0f, 0.0f, 0.0f);
    float x, y, z;
    AIL_3D_velocity(Sample3D(), &x, &y, &z);
    const float scale = UnitsPerMillisecond();
    return NiPoint3(x * scale, y * scale, -(z * scale));
}

void NiMilesSource::SetSamplePreference(const char* name, const void* value)
{
    // Nothing is remembered when no 3D sample is loaded, so a preference set too early is lost and
    // has to be set again after loading.
    if (IsLoaded() && Has3D())
        AIL_set_3D_sample_preference(Sample3D(), name, value);
}

void NiMilesSource::GetSampleAttribute(const char* name, void* value)
{
    // Without a loaded 3D sample the caller's value is left untouched, so it should be initialised
    // beforehand.
    if (IsLoaded() && Has3D())
        AIL_3D_sample_attribute(Sample3D(), name, value);
}

// --- Stream fields: a positional source adds its provider's name.

void NiMilesSource::LoadFromStream(NiStream& stream)
{
    NiAudioSource::LoadFromStream(stream);
    // The provider name is present only for positional sources, as SaveToStream writes it; reading
    // it for others would shift every later field.
    if (stream.HasFailed() || !IsPositional())
        return;
    char* providerName = stream.ReadText();
    auto* system = static_cast<NiMilesAudioSystem*>(
        NiObject::CastIfKindOf(&NiMilesAudioSystem::ms_RTTI, NiAudioSystem::GetInstance()));
    if (!stream.HasFailed() && providerName && system) {
        NiTListPosition position;
        for (MilesProvider* p = system->GetFirstProvider(position); p; p = system->GetNextProvider(position)) {
            // A substring match, so the saved text may be only part of a provider's name; the
            // first provider that contains it wins. If none does, the provider stays as it was.
            if (std::strstr(p->GetName(), providerName)) {
                // The name is the same, so only the provider changes.
                char* name = m_pcFilename;
                // With the member cleared, SetFilename cannot take its early return for an equal
                // name, and the old text stays alive while it is stored again. It is freed just
                // below.
                m_pcFilename = nullptr;
                SetFilename(name, p);
                delete[] name;
                break;
            }
        }
    }
    delete[] providerName;
}

void NiMilesSource::SaveToStream(NiStream& stream)
{
    NiAudioSource::SaveToStream(stream);
    // A positional source without a provider still writes a null text, which keeps the field in
    // place for the reader.
    if (IsPositional())
        stream.WriteText(m_pkProvider ? m_pkProvider->GetName() : nullptr);
}

// --- Copies share the provider and the sound data.

NiObject* NiMilesSource::MakeCopy(CloningContext& context)
{
    auto* copy = new NiMilesSource(TYPE_POSITIONAL);
    copy->m_uiType = m_uiType;
    // The type is set before this call, and the sound data is assigned only later, because
    // SetFilename unloads whatever the source has loaded. The handle itself is not assigned here.
    copy->SetFilename(m_pcFilename, m_pkProvider);
    CopySourceInto(copy, context);
    copy->m_pvSoundData = m_pvSoundData;
    return copy;
}

bool NiMilesSource::IsEquivalent(const NiObject* other) const
{
    if (!NiAudioSource::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiMilesSource*>(other);
    // Compares pointers, not contents: sources holding separate sound data count as different even
    // when the data has the same bytes.
    return m_pkProvider == o->m_pkProvider && m_pvSoundData == o->m_pvSoundData;
}
