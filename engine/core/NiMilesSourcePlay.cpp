// Miles sources at play: loading with shared twins, unloading, the handle
// and its settings, statuses, times and positions, and the per-frame update.
#include <cstring>

#include "DebugText.h"
#include "NiAudioSystem.h"
#include "NiMilesSource.h"
#include "platform/win32/Debug.h"

namespace {

// Carries a source from file to sound and back. Load fills m_pvSoundData or, for a stream, only
// checks the file; Play makes a handle through SetUpHandle, sends it the stored settings and
// starts it; Update watches for the end and ReleaseHandles gives the handle back. The one
// m_pvHandle holds a 3D sample, a stream or a 2D sample, so calls to the layer branch on the
// source type and then on IsStreamed. Sound data is shared by plain pointer, without a count,
// which is why Unload searches the other sources before freeing it.
NiMilesSource* AsMiles(NiAudioSource* source)
{
    return static_cast<NiMilesSource*>(NiObject::CastIfKindOf(&NiMilesSource::ms_RTTI, source));
}

// Gives units per metre times 1000, or 1000 without an audio system. Update divides by it: at 70
// units per metre a stored velocity of 140 becomes 140 / 70000 = 0.002.
float UnitsPerMillisecondForUpdate()
{
    NiAudioSystem* system = NiAudioSystem::GetInstance();
    return (system ? system->GetUnitsPerMeter() : 1.0f) * 1000.0f;
}

NiMilesAudioSystem* MilesSystem()
{
    return static_cast<NiMilesAudioSystem*>(
        NiObject::CastIfKindOf(&NiMilesAudioSystem::ms_RTTI, NiAudioSystem::GetInstance()));
}

void LogLoadFailure(const char* name, const char* why)
{
    OutputDebugStringA(FormatDebugPrintf("audio: cannot load \"%s\": %s\n", name, why).c_str());
}

} // namespace

// Update takes DONE and FREE from here as the end of a sound. A status not listed becomes NOT_SET,
// which leaves the handle in place.
int32_t NiMilesSource::StatusFromLayer(S32 status)
{
    switch (status) {
    case SMP_FREE:
        return NiAudioSource::FREE;
    case SMP_DONE:
        return NiAudioSource::DONE;
    case SMP_PLAYING:
        return NiAudioSource::PLAYING;
    case SMP_STOPPED:
        return NiAudioSource::STOPPED;
    case SMP_PLAYINGBUTRELEASED:
        return NiAudioSource::PLAYING_RELEASED;
    default:
        return NiAudioSource::NOT_SET;
    }
}

// A source that is already loaded also gets false and keeps its data, so loading another file
// takes an Unload first.
bool NiMilesSource::Load()
{
    if (IsLoaded() || !m_pcFilename)
        return false;
    // Clears a DONE left by an earlier play, which GetStatus would otherwise report for the newly
    // loaded sound.
    m_iStatus = NOT_SET;
    NiAudioSystem* system = NiAudioSystem::GetInstance();
    if (GetAllowSharing() && !IsStreamed() && system && m_pcBareFilename) {
        NiTListPosition position;
        for (NiAudioSource* other = system->GetFirstSource(position); other;
             other = system->GetNextSource(position)) {
            NiMilesSource* twin = AsMiles(other);
            // The type must match as well as the name: an ambient source holds the file image as
            // read, while a positional one may hold decompressed data.
            if (!twin || twin == this || !twin->GetAllowSharing() || twin->m_uiType != m_uiType ||
                !twin->m_pcBareFilename || std::strcmp(twin->m_pcBareFilename, m_pcBareFilename) != 0)
                continue;
            // A streamed match has no data to lend. It ends the whole search, and this source goes
            // on to read the file itself.
            if (twin->IsStreamed())
                break;
            m_pvSoundData = twin->m_pvSoundData;
            SetLoaded(true);
            return true;
        }
    }
    if (m_uiType == TYPE_POSITIONAL)
        return LoadPositional();
    if (m_uiType != TYPE_AMBIENT)
        return true;
    if (IsStreamed()) {
        // The stream opens the file when it plays; a missing one fails now.
        if (AIL_file_size(m_pcFilename) < 0) {
            LogLoadFailure(m_pcFilename, AIL_last_error());
            return false;
        }
    } else {
        m_pvSoundData = AIL_file_read(m_pcFilename, nullptr);
        if (!m_pvSoundData) {
            LogLoadFailure(m_pcFilename, AIL_last_error());
            return false;
        }
    }
    SetLoaded(true);
    return true;
}

// Ends with data a 3D sample accepts: a PCM file is kept as read, while ADPCM and MPEG layer 3 are
// decompressed into a new block. Each failure leaves the source unloaded.
bool NiMilesSource::LoadPositional()
{
    const S32 size = AIL_file_size(m_pcFilename);
    // A missing file (negative size) or an empty one skips the read and fails like an unreadable
    // one.
    void* image = size > 0 ? AIL_file_read(m_pcFilename, nullptr) : nullptr;
    if (!image) {
        LogLoadFailure(m_pcFilename, AIL_last_error());
        return false;
    }
    void* data = nullptr;
    switch (AIL_file_type(image, static_cast<U32>(size))) {
    case AILFILETYPE_PCM_WAV:
        // Here the file image itself becomes the sound data, so it is not freed until Unload.
        data = image;
        break;
    case AILFILETYPE_ADPCM_WAV: {
        AILSOUNDINFO info{};
        U32 outSize = 0;
        // A failed call must leave data null, because the check after the switch recognises
        // failure by that alone.
        if (!AIL_WAV_info(image, &info) || !AIL_decompress_ADPCM(&info, &data, &outSize))
            data = nullptr;
        // The decompressed sound lives in its own block, so the file image goes whether or not the
        // call succeeded.
        AIL_mem_free_lock(image);
        break;
    }
    case AILFILETYPE_MPEG_L3_AUDIO: {
        U32 outSize = 0;
        if (!AIL_decompress_ASI(image, static_cast<U32>(size), m_pcFilename, &data, &outSize, nullptr))
            data = nullptr;
        AIL_mem_free_lock(image);
        break;
    }
    default:
        AIL_mem_free_lock(image);
        m_pvSoundData = nullptr;
        LogLoadFailure(m_pcFilename, "not a sound file a positional source plays");
        return false;
    }
    if (!data) {
        LogLoadFailure(m_pcFilename, AIL_last_error());
        return false;
    }
    m_pvSoundData = data;
    SetLoaded(true);
    return true;
}

bool NiMilesSource::Unload()
{
    if (!IsLoaded())
        return false;
    // The handle goes before the data, since a sample still playing would read freed memory.
    ReleaseHandles();
    bool shared = false;
    if (NiAudioSystem* system = NiAudioSystem::GetInstance(); system && m_pvSoundData) {
        NiTListPosition position;
        for (NiAudioSource* other = system->GetFirstSource(position); other && !shared;
             other = system->GetNextSource(position)) {
            NiMilesSource* twin = AsMiles(other);
            // Sharing is recognised by the data pointer, not the name, so it still holds if a
            // twin's file name has changed since loading.
            shared = twin && twin != this && twin->m_pvSoundData == m_pvSoundData;
        }
    }
    if (!shared)
        AIL_mem_free_lock(m_pvSoundData);
    m_pvSoundData = nullptr;
    SetLoaded(false);
    return true;
}

// Makes the handle only when Play needs it and keeps one that already exists. Failure shows only
// as a null m_pvHandle, which Play tests.
void NiMilesSource::SetUpHandle()
{
    if (m_pvHandle || !IsLoaded())
        return;
    NiMilesAudioSystem* system = MilesSystem();
    HDIGDRIVER driver = system ? system->GetDriver() : nullptr;
    if (m_uiType == TYPE_AMBIENT) {
        if (IsStreamed())
            m_pvHandle = AIL_open_stream(driver, m_pcFilename, 0);
        else if (m_pvSoundData)
            m_pvHandle = AIL_allocate_file_sample(driver, m_pvSoundData, 0);
        return;
    }
    // A positional source needs its provider and data: a name set while no
    // provider was current, or data taken from a twin that was not loaded,
    // makes no handle.
    if (m_uiType != TYPE_POSITIONAL || IsStreamed() || !m_pkProvider || !m_pvSoundData)
        return;
    if (!m_pkProvider->IsOpen() && !m_pkProvider->Open())
        return;
    H3DSAMPLE sample = AIL_allocate_3D_sample_handle(m_pkProvider->GetHandle());
    // If the layer refuses the data, the handle is given back at once; otherwise it would stay
    // allocated with nothing pointing to it.
    if (sample && !AIL_set_3D_sample_file(sample, m_pvSoundData)) {
        AIL_release_3D_sample_handle(sample);
        sample = nullptr;
    }
    m_pvHandle = sample;
}

bool NiMilesSource::Play()
{
    if (!IsLoaded())
        return false;
    SetUpHandle();
    if (!m_pvHandle)
        return false;
    // Stored settings, in this order.
    if (IsConeEnabled())
        SetConeData(m_fConeInner, m_fConeOuter, m_fConeOuterGain);
    // Values up to 0.0001 count as not set and are not sent, here and for the similar tests below.
    if (m_fMinDistance > 0.0001f)
        SetMinMaxDistance(m_fMinDistance, m_fMaxDistance);
    // Gain is sent without a test, because 0 is a real setting: silence.
    SetGain(m_fGain);
    if (m_iPlaybackRate > 0)
        SetPlaybackRate(m_iPlaybackRate);
    // Time and position move the same play point, so when both are stored the position, sent
    // second, wins.
    if (m_fPlayTime > 0.0001f)
        SetPlayTime(m_fPlayTime);
    if (m_iPlayPosition != 0)
        SetPlayPosition(m_iPlayPosition);
    if (m_fRoomEffectLevel > 0.0001f)
        SetRoomEffectLevel(m_fRoomEffectLevel);
    if (m_fOcclusion > 0.0001f)
        SetOcclusion(m_fOcclusion);
    if (m_fObstruction > 0.0001f)
        SetObstruction(m_fObstruction);
    if (IsPositional()) {
        AIL_set_3D_sample_loop_count(Sample3D(), static_cast<U32>(m_iLoopCount));
        AIL_start_3D_sample(Sample3D());
    } else if (IsStreamed()) {
        AIL_set_stream_loop_count(Stream(), m_iLoopCount);
        AIL_start_stream(Stream());
    } else {
        AIL_set_sample_loop_count(Sample2D(), m_iLoopCount);
        AIL_start_sample(Sample2D());
    }
    return true;
}

// Stopping gives up the handle, so the next Play builds a new one from the stored settings instead
// of resuming.
bool NiMilesSource::Stop()
{
    if (!IsLoaded() || !m_pvHandle)
        return false;
    if (IsPositional())
        AIL_stop_3D_sample(Sample3D());
    else if (IsStreamed())
        AIL_pause_stream(Stream(), 1);
    else
        AIL_stop_sample(Sample2D());
    ReleaseHandles();
    return true;
}

// Moves only the live handle. A stored play time or position stays and is applied again by the
// next Play.
void NiMilesSource::Rewind()
{
    if (!IsLoaded() || !m_pvHandle)
        return;
    if (IsPositional())
        AIL_set_3D_sample_offset(Sample3D(), 0);
    else if (IsStreamed())
        AIL_set_stream_ms_position(Stream(), 0);
    else
        AIL_set_sample_ms_position(Sample2D(), 0);
}

int32_t NiMilesSource::GetStatus()
{
    if (!IsLoaded())
        return NOT_SET;
    // With the handle gone, m_iStatus is what tells a sound that ran to its end from one that was
    // never played.
    if (!m_pvHandle)
        return m_iStatus == DONE ? DONE : NOT_SET;
    if (IsPositional())
        return StatusFromLayer(static_cast<S32>(AIL_3D_sample_status(Sample3D())));
    if (IsStreamed())
        return StatusFromLayer(AIL_stream_status(Stream()));
    return StatusFromLayer(static_cast<S32>(AIL_sample_status(Sample2D())));
}

// Callers must hold a 3D handle. The rate is the handle's current one, not the file's, so the
// result follows SetPlaybackRate: 22050 at 16 bits gives 22050 x 16 / 8 = 44100.
float NiMilesSource::BytesPerSecond()
{
    AILSOUNDINFO info{};
    if (!m_pvSoundData || !AIL_WAV_info(m_pvSoundData, &info))
        return 0.0f;
    return static_cast<float>(AIL_3D_sample_playback_rate(Sample3D())) * static_cast<float>(info.bits) / 8.0f;
}

bool NiMilesSource::SetPlayTime(float seconds)
{
    // The base class gets the value even without a handle, so a time set before Play is not lost
    // although this returns false.
    NiAudioSource::SetPlayTime(seconds);
    if (!IsLoaded() || !m_pvHandle)
        return false;
    // At 44100 bytes a second, 0.5 seconds becomes byte offset 22050. An unknown rate gives offset
    // 0, the start.
    if (IsPositional())
        AIL_set_3D_sample_offset(Sample3D(), static_cast<U32>(BytesPerSecond() * seconds));
    else if (IsStreamed())
        AIL_set_stream_ms_position(Stream(), static_cast<S32>(seconds * 1000.0f));
    else
        AIL_set_sample_ms_position(Sample2D(), static_cast<S32>(seconds * 1000.0f));
    return true;
}

float NiMilesSource::GetPlayTime()
{
    if (!IsLoaded() || !m_pvHandle)
        return NiAudioSource::GetPlayTime();
    if (IsPositional()) {
        const float rate = BytesPerSecond();
        // An unknown rate is 0 and must not be divided by; the stored time is answered instead.
        return rate > 0.0f ? static_cast<float>(AIL_3D_sample_offset(Sample3D())) / rate
                           : NiAudioSource::GetPlayTime();
    }
    S32 total = 0, current = 0;
    if (IsStreamed())
        AIL_stream_ms_position(Stream(), &total, &current);
    else
        AIL_sample_ms_position(Sample2D(), &total, &current);
    return static_cast<float>(current) * 0.001f;
}

bool NiMilesSource::GetPlayLength(float& seconds)
{
    if (!IsLoaded())
        return false;
    // A stream keeps no sound data, so its length is known only while its handle is open. Other
    // sources can answer from the data before they play.
    if (IsStreamed()) {
        if (!m_pvHandle)
            return false;
        S32 total = 0, current = 0;
        AIL_stream_ms_position(Stream(), &total, &current);
        seconds = static_cast<float>(total) * 0.001f;
        return true;
    }
    AILSOUNDINFO info{};
    if (!m_pvSoundData || !AIL_WAV_info(m_pvSoundData, &info) || info.rate == 0)
        return false;
    // Uses the rate recorded in the data, not the playback rate: 44100 samples at 22050 are 2
    // seconds, however fast they play.
    seconds = static_cast<float>(info.samples) / static_cast<float>(info.rate);
    return true;
}

bool NiMilesSource::SetPlayPosition(int32_t position)
{
    NiAudioSource::SetPlayPosition(position);
    if (!IsLoaded() || !m_pvHandle)
        return false;
    if (IsPositional())
        AIL_set_3D_sample_offset(Sample3D(), static_cast<U32>(position));
    else if (IsStreamed())
        AIL_set_stream_position(Stream(), position);
    else
        AIL_set_sample_position(Sample2D(), static_cast<U32>(position));
    return true;
}

int32_t NiMilesSource::GetPlayPosition()
{
    if (!IsLoaded() || !m_pvHandle)
        return NiAudioSource::GetPlayPosition();
    if (IsPositional())
        return static_cast<int32_t>(AIL_3D_sample_offset(Sample3D()));
    if (IsStreamed())
        return AIL_stream_position(Stream());
    S32 total = 0, current = 0;
    AIL_sample_ms_position(Sample2D(), &total, &current);
    return current;
}

void NiMilesSource::Update(float time)
{
    NiAudioSource::Update(time);
    const int32_t status = GetStatus();
    // DONE is noted before the release, because afterwards GetStatus has no handle to ask. A
    // source that never played reports NOT_SET and is not marked.
    if (status == DONE || status == FREE) {
        m_iStatus = DONE;
        ReleaseHandles();
    }
    if (!Has3D())
        return;
    const NiPoint3& position = GetWorldTranslate();
    const float scale = 1.0f / UnitsPerMillisecondForUpdate();
    const NiPoint3 velocity(m_kVelocity.x * scale, m_kVelocity.y * scale, m_kVelocity.z * scale);
    // The layer's z axis runs the other way, so (1, 2, 3) goes out as (1, 2, -3). Velocity, front
    // and up need the same flip, or movement and cone would disagree with the position.
    AIL_set_3D_position(Sample3D(), position.x, position.y, -position.z);
    AIL_set_3D_velocity_vector(Sample3D(), velocity.x, velocity.y, -velocity.z);
    if (IsConeEnabled()) {
        NiPoint3 front, up;
        // Front and up are stored relative to the source, so they are turned by its world rotation
        // before they go out.
        GetWorldRotate().TransformVector(front, m_kFront);
        GetWorldRotate().TransformVector(up, m_kUp);
        AIL_set_3D_orientation(Sample3D(), front.x, front.y, -front.z, up.x, up.y, -up.z);
    }
}

// Does nothing without a handle, so Unload, Stop and Update can call it freely. Type and streaming
// must be the same as when the handle was made, since they choose the release call. Clearing the
// pointer lets SetUpHandle make a new handle.
void NiMilesSource::ReleaseHandles()
{
    if (!m_pvHandle)
        return;
    if (IsPositional()) {
        AIL_release_3D_sample_handle(Sample3D());
    } else if (IsStreamed()) {
        AIL_pause_stream(Stream(), 1);
        AIL_close_stream(Stream());
    } else {
        AIL_release_sample_handle(Sample2D());
    }
    m_pvHandle = nullptr;
}
