/*
 * Turns play requests into integer handles and books the started sources as counted sounds, loops
 * or a stack of music, whose last element is the current one. The effects layer creates and stops
 * the sources; this code adds the player's switches and volume and the fades. A stopped source
 * leaves its book at once and, when it is to fade, waits in the fading list until it is nearly
 * silent. Load has to come first, since nothing starts without the layer. Update then has to run
 * regularly, to move the layer on and clear out what has ended.
 */
#include "SoundAssetList.h"

#include <algorithm>

#include "AppTimer.h"
#include "NiAudioSource.h"
#include "ZqSoundFX.h"

namespace {
// A fading source is dropped once its gain is below this.
constexpr float kSoundSilentGain = 0.01f;
}  // namespace

SoundAssetList::~SoundAssetList()
{
    // The books go first: they hold references to sources, which are let go while the audio system
    // still runs, and Shutdown ends it.
    m_kSounds.clear();
    m_kLoops.clear();
    m_kMusic.clear();
    m_kFading.clear();
    if (m_pkSoundFX) {
        m_pkSoundFX->Shutdown();
        delete m_pkSoundFX;
        m_pkSoundFX = nullptr;
    }
}

void SoundAssetList::Load(bool effectsOn, bool musicOn, float volume, HWND window, AppTimer* timer,
                          const std::string& specFile)
{
    m_bEffectsOn = effectsOn;
    m_bMusicOn = musicOn;
    m_fVolume = std::clamp(volume, 0.0f, 1.0f);
    m_pkTimer = timer;
    delete m_pkSoundFX;
    m_pkSoundFX = new ZqSoundFX;
    SoundFXInitParams params;
    params.m_kRedistFolder = "Sounds";
    params.m_hWindow = window;
    // Both flags stay on whatever the player chose: a muted layer refuses endless plays, while
    // PlayEndless needs a source even with its switch off, so that it can be resumed later.
    params.m_iSoundOn = 1;
    params.m_iEnabled = 1;
    m_pkSoundFX->Initialize(params);
    // Has to follow Initialize, because the layer reads the table only while it is enabled.
    m_pkSoundFX->LoadSoundSpecFile(specFile, ZqSoundFX::SYSTEM_GAME);
}

float SoundAssetList::Now() const { return m_pkTimer ? m_pkTimer->GetElapsed() : 0.0f; }

// Asks which file was drawn for this source, since the files of one key are separate entries. An
// unknown sound or source counts as 1, which leaves the player's volume unchanged.
float SoundAssetList::EntryGain(int32_t keyId, NiAudioSource* source) const
{
    ZqOneSoundFX* sound = m_pkSoundFX ? m_pkSoundFX->GetSound(keyId) : nullptr;
    SoundFileEntry* entry = sound ? sound->FindEntry(source) : nullptr;
    return entry ? entry->m_fVolume : 1.0f;
}

int32_t SoundAssetList::PlaySound(int32_t keyId, int32_t loopCount, float fadeIn)
{
    if (loopCount == 0)
        return PlayLoop(keyId, fadeIn);
    if (!m_bEffectsOn || !m_pkSoundFX)
        return -1;
    // The layer multiplies this start gain by the entry's own, so m_fVolume alone is passed; the
    // fade sets its target directly and needs both factors. With entry gain 0.8 and volume 0.5,
    // both ways end at 0.4.
    const float start = fadeIn > 0.0f ? 0.0f : m_fVolume;
    NiAudioSource* source = m_pkSoundFX->PlaySound(keyId, start, 0, loopCount);
    if (!source)
        return -1;
    const float gain = EntryGain(keyId, source);
    if (fadeIn > 0.0f)
        source->FadeToGain(gain * m_fVolume, Now(), fadeIn);
    // One counter serves all three books, so a handle is found in one of them at most.
    const int32_t handle = m_iNextHandle++;
    m_kSounds[handle] = Booked{gain, source};
    return handle;
}

int32_t SoundAssetList::PlayEndless(int32_t keyId, float fadeIn, bool switchOn, bool music)
{
    if (!m_pkSoundFX)
        return -1;
    // Silent when the source will fade in or be paused, so that it is not heard before its gain is
    // settled below.
    const float start = switchOn && !(fadeIn > 0.0f) ? m_fVolume : 0.0f;
    NiAudioSource* source = m_pkSoundFX->PlaySound(keyId, start, 0, 0);
    if (!source)
        return -1;
    const float gain = EntryGain(keyId, source);
    if (!switchOn) {
        // Paused at once, at the gain it should have when switched on.
        m_pkSoundFX->PauseSource(source);
        source->SetGain(gain * m_fVolume);
    } else if (fadeIn > 0.0f) {
        source->FadeToGain(gain * m_fVolume, Now(), fadeIn);
    }
    const int32_t handle = m_iNextHandle++;
    if (music) {
        // Has to run before the push, while back() is still the earlier music.
        if (!m_kMusic.empty())
            m_pkSoundFX->PauseSource(m_kMusic.back().m_pkSource);
        m_kMusic.push_back(Music{handle, gain, source});
    } else {
        m_kLoops[handle] = Booked{gain, source};
    }
    return handle;
}

int32_t SoundAssetList::PlayLoop(int32_t keyId, float fadeIn) { return PlayEndless(keyId, fadeIn, m_bEffectsOn, false); }

int32_t SoundAssetList::PlayMusic(int32_t keyId, float fadeIn) { return PlayEndless(keyId, fadeIn, m_bMusicOn, true); }

// The caller has already taken the source out of its book and holds a reference until this
// returns. A fading source gets its next holder in m_kFading, and Update stops it in the end.
void SoundAssetList::StopSource(NiAudioSource* source, float fadeOut)
{
    if (fadeOut > 0.0f) {
        source->FadeToGain(0.0f, Now(), fadeOut);
        m_kFading.push_back(source);
    } else if (m_pkSoundFX) {
        m_pkSoundFX->StopSource(source);
    }
}

void SoundAssetList::StopSound(int32_t handle, float fadeOut)
{
    auto it = m_kSounds.find(handle);
    if (it == m_kSounds.end())
        return;
    // Keeps the source alive once the erase drops the book's reference. The handle is unknown from
    // then on, even while the fade still sounds.
    NiPointer<NiAudioSource> source = it->second.m_pkSource;
    m_kSounds.erase(it);
    StopSource(source, fadeOut);
}

void SoundAssetList::StopLoop(int32_t handle, float fadeOut)
{
    auto it = m_kLoops.find(handle);
    if (it == m_kLoops.end())
        return;
    NiPointer<NiAudioSource> source = it->second.m_pkSource;
    m_kLoops.erase(it);
    StopSource(source, fadeOut);
}

void SoundAssetList::StopMusic(float fadeOut)
{
    if (m_kMusic.empty())
        return;
    NiPointer<NiAudioSource> source = m_kMusic.back().m_pkSource;
    m_kMusic.pop_back();
    StopSource(source, fadeOut);
}

void SoundAssetList::StopMusicIfCurrent(int32_t handle, float fadeOut)
{
    // Music further down the stack is left alone, so a handle that newer music has covered stops
    // nothing.
    if (!m_kMusic.empty() && m_kMusic.back().m_iHandle == handle)
        StopMusic(fadeOut);
}

bool SoundAssetList::IsPlaying(int32_t handle) const
{
    auto it = m_kSounds.find(handle);
    // A paused sound still counts as playing, because the layer keeps its record.
    return it != m_kSounds.end() && m_pkSoundFX && m_pkSoundFX->IsSourcePlaying(it->second.m_pkSource);
}

bool SoundAssetList::HasSound(int32_t keyId) const { return m_pkSoundFX && m_pkSoundFX->GetSound(keyId); }

// The pointer carries no reference: a caller that needs it beyond the booking must hold one
// itself.
NiAudioSource* SoundAssetList::GetSource(int32_t handle) const
{
    if (auto it = m_kSounds.find(handle); it != m_kSounds.end())
        return it->second.m_pkSource;
    if (auto it = m_kLoops.find(handle); it != m_kLoops.end())
        return it->second.m_pkSource;
    for (const Music& music : m_kMusic)
        if (music.m_iHandle == handle)
            return music.m_pkSource;
    return nullptr;
}

void SoundAssetList::SetEffectsEnabled(bool on)
{
    // An unchanged switch must not reach the loops: resuming one that already plays would set it
    // back to its saved position.
    if (on == m_bEffectsOn || !m_pkSoundFX) {
        m_bEffectsOn = on;
        return;
    }
    m_bEffectsOn = on;
    if (!on) {
        for (auto& [handle, loop] : m_kLoops)
            m_pkSoundFX->PauseSource(loop.m_pkSource);
        // Counted sounds end for good and lose their handles, unlike the loops, which are paused
        // and can continue.
        std::map<int32_t, Booked> sounds;
        sounds.swap(m_kSounds);
        for (auto& [handle, sound] : sounds)
            m_pkSoundFX->StopSource(sound.m_pkSource);
    } else {
        for (auto& [handle, loop] : m_kLoops)
            m_pkSoundFX->ResumeSource(loop.m_pkSource);
    }
}

void SoundAssetList::SetMusicEnabled(bool on)
{
    if (on == m_bMusicOn) 
        return;
    m_bMusicOn = on;
    if (m_kMusic.empty() || !m_pkSoundFX)
        return;
    if (on)
        m_pkSoundFX->ResumeSource(m_kMusic.back().m_pkSource);
    else
        m_pkSoundFX->PauseSource(m_kMusic.back().m_pkSource);
}

void SoundAssetList::SetVolume(float volume)
{
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (volume == m_fVolume)
        return;
    m_fVolume = volume;
    // SetGain replaces the whole gain, so the entry's share is multiplied in again: entry gain 0.8
    // at volume 0.25 gives 0.2.
    if (!m_kMusic.empty())
        m_kMusic.back().m_pkSource->SetGain(m_kMusic.back().m_fEntryGain * volume);
    for (auto& [handle, sound] : m_kSounds)
        sound.m_pkSource->SetGain(sound.m_fEntryGain * volume);
}

void SoundAssetList::PauseAll()
{
    if (!m_pkSoundFX)
        return;
    if (m_bMusicOn && !m_kMusic.empty())
        m_pkSoundFX->PauseSource(m_kMusic.back().m_pkSource);
    if (m_bEffectsOn) {
        for (auto& [handle, loop] : m_kLoops)
            m_pkSoundFX->PauseSource(loop.m_pkSource);
        for (auto& [handle, sound] : m_kSounds)
            m_pkSoundFX->PauseSource(sound.m_pkSource);
        for (NiAudioSource* source : m_kFading)
            m_pkSoundFX->PauseSource(source);
    }
}

void SoundAssetList::ResumeAll()
{
    if (!m_pkSoundFX)
        return;
    // Sources whose switch is off stay paused; resuming them here would make them sound against
    // the player's option.
    if (m_bMusicOn && !m_kMusic.empty())
        m_pkSoundFX->ResumeSource(m_kMusic.back().m_pkSource);
    if (m_bEffectsOn) {
        for (auto& [handle, loop] : m_kLoops)
            m_pkSoundFX->ResumeSource(loop.m_pkSource);
        for (auto& [handle, sound] : m_kSounds)
            m_pkSoundFX->ResumeSource(sound.m_pkSource);
        for (NiAudioSource* source : m_kFading)
            m_pkSoundFX->ResumeSource(source);
    }
}

void SoundAssetList::Update()
{
    if (!m_pkSoundFX)
        return;
    // The layer goes first: it forgets finished sources, which is how the loop over m_kSounds
    // below notices them.
    m_pkSoundFX->Update(Now());
    for (size_t i = 0; i < m_kFading.size();) {
        NiAudioSource* source = m_kFading[i];
        if (source->GetGain() < kSoundSilentGain) {
            m_pkSoundFX->StopSource(source);
            // The source was stopped while the list still held it. The next one slides into slot
            // i, so i does not advance.
            m_kFading.erase(m_kFading.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    for (auto it = m_kSounds.begin(); it != m_kSounds.end();) {
        if (!m_pkSoundFX->IsSourcePlaying(it->second.m_pkSource)) {
            m_pkSoundFX->StopSource(it->second.m_pkSource);
            it = m_kSounds.erase(it);
        } else {
            ++it;
        }
    }
}
