// The game's sound object: every sound, loop and music the screens start
// becomes a handle; the player's effects, music and volume options apply to
// them, fades run against the application timer, and finished or faded
// sounds are dropped once a frame.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "NiAudioSource.h"
#include "NiPointer.h"
#include "platform/win32/Win32Types.h"

class AppTimer;
class ZqSoundFX;

class SoundAssetList {
public:
    // The keys the game plays itself.
    enum : int32_t { KEY_MUSIC = 1, KEY_CITY_LOOP = 2, KEY_CLICK = 3 };
    static constexpr const char* kSpecFile = "SoundAssetList.csv";

    SoundAssetList() = default;
    // Shuts the effects layer down and deletes it.
    ~SoundAssetList();
    SoundAssetList(const SoundAssetList&) = delete;
    SoundAssetList& operator=(const SoundAssetList&) = delete;

    // Creates and starts the effects layer and loads the "game" rows of the
    // definition file (from the working folder unless told).
    void Load(bool effectsOn, bool musicOn, float volume, HWND window, AppTimer* timer,
              const std::string& specFile = kSpecFile);

    // Each answers a handle, or -1 when nothing started. A loop count of 0
    // makes a loop.
    int32_t PlaySound(int32_t keyId, int32_t loopCount, float fadeIn);
    // Started paused while its switch is off; it sounds when switched on.
    int32_t PlayLoop(int32_t keyId, float fadeIn);
    // Pauses the music playing before; that one stays paused when this stops.
    int32_t PlayMusic(int32_t keyId, float fadeIn);
    // A handle not booked (-1 too) does nothing.
    void StopSound(int32_t handle, float fadeOut);
    void StopLoop(int32_t handle, float fadeOut);
    void StopMusic(float fadeOut);
    void StopMusicIfCurrent(int32_t handle, float fadeOut);
    // Only counted sounds are reported.
    bool IsPlaying(int32_t handle) const;
    bool HasSound(int32_t keyId) const;

    void SetEffectsEnabled(bool on);
    void SetMusicEnabled(bool on);
    // Clamped to 0..1.
    void SetVolume(float volume);
    void PauseAll();
    void ResumeAll();
    void Update();

    bool IsEffectsOn() const { return m_bEffectsOn; }
    bool IsMusicOn() const { return m_bMusicOn; }
    float GetVolume() const { return m_fVolume; }
    ZqSoundFX* GetSoundFX() const { return m_pkSoundFX; }
    // The source of a booked handle, or null (tests and the vignettes).
    NiAudioSource* GetSource(int32_t handle) const;
    // The current music's handle, or -1.
    int32_t GetCurrentMusic() const { return m_kMusic.empty() ? -1 : m_kMusic.back().m_iHandle; }
    size_t GetMusicCount() const { return m_kMusic.size(); }
    size_t GetFadingCount() const { return m_kFading.size(); }

private:
    // The books hold their sources, so a source the effects layer dropped
    // (finished) is still safe to ask and to stop.
    struct Booked {
        float m_fEntryGain = 1.0f;
        NiPointer<NiAudioSource> m_pkSource;
    };
    struct Music {
        int32_t m_iHandle = -1;
        float m_fEntryGain = 1.0f;
        NiPointer<NiAudioSource> m_pkSource;
    };

    float Now() const;
    float EntryGain(int32_t keyId, NiAudioSource* source) const;
    int32_t PlayEndless(int32_t keyId, float fadeIn, bool switchOn, bool music);
    // Fades into the fading list or stops at once.
    void StopSource(NiAudioSource* source, float fadeOut);

    ZqSoundFX* m_pkSoundFX = nullptr;
    AppTimer* m_pkTimer = nullptr;
    bool m_bEffectsOn = true;
    bool m_bMusicOn = true;
    float m_fVolume = 1.0f;
    int32_t m_iNextHandle = 0;
    std::map<int32_t, Booked> m_kSounds;
    std::map<int32_t, Booked> m_kLoops;
    std::deque<Music> m_kMusic;
    std::vector<NiPointer<NiAudioSource>> m_kFading;
};
