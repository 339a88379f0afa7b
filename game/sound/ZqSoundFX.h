// The game's layer over the engine's audio system: the sound table read from
// the sound definition file (one sound per key id, each with weighted
// alternative files), playing by key, and the books of playing sources.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>

#include "NiPointer.h"
#include "platform/win32/Win32Types.h"

class NiAudioSource;
class ZqSoundFX;

struct SoundFXInitParams {
    std::string m_kRedistFolder;
    HWND m_hWindow = nullptr;
    // 0 makes the manager muted.
    int32_t m_iSoundOn = 1;
    int32_t m_iEnabled = 1;
};

// One alternative file of a sound with its own loaded source, which keeps
// the file's data in memory for the sources that share it.
class SoundFileEntry {
public:
    SoundFileEntry(ZqSoundFX* manager, const std::string& fileName, int32_t weight, float volume, bool ambient,
                   bool streamed);
    // Unloads the entry's own source.
    virtual ~SoundFileEntry();
    SoundFileEntry(const SoundFileEntry&) = delete;
    SoundFileEntry& operator=(const SoundFileEntry&) = delete;

    int32_t m_iWeight = 1;
    bool m_bStreamed = false;
    bool m_bAmbient = false;
    float m_fVolume = 1.0f;
    ZqSoundFX* m_pkManager = nullptr;
    std::string m_kFileName;
    NiPointer<NiAudioSource> m_pkSource;
};

// One key id of the definition file: its alternatives and the sources of
// it that are playing.
class ZqOneSoundFX {
public:
    // A single weight is capped here, so that the total of a row stays far
    // from overflowing.
    static constexpr int32_t kMaxWeight = 1000000;

    ZqOneSoundFX(ZqSoundFX* manager, int32_t keyId, bool ambient, bool streamed);
    virtual ~ZqOneSoundFX();
    ZqOneSoundFX(const ZqOneSoundFX&) = delete;
    ZqOneSoundFX& operator=(const ZqOneSoundFX&) = delete;

    // A new source of a chosen entry, loaded, with its loop count and gain
    // min(volume, 1) x the entry's volume; started unless doNotStart. Null
    // when the sound has no entries or no source can be made.
    NiAudioSource* Play(float volume, int32_t ignored, int32_t loopCount, int32_t doNotStart);
    // A weighted draw; always an entry while there is one (the last when the
    // draw reaches the total), null only for a sound without entries.
    SoundFileEntry* PickEntry();
    void AddFile(const std::string& name, int32_t weight, float volume, bool streamed);
    // The entry a playing source was made from, or null.
    SoundFileEntry* FindEntry(NiAudioSource* source) const;

    // Each answers whether no playing source is left afterwards.
    bool RemoveFinished();
    bool StopAll();
    bool Stop(NiAudioSource* source);
    bool HasSource(NiAudioSource* source) const;
    // Whether the source was found.
    bool PauseSource(NiAudioSource* source);
    bool ResumeSource(NiAudioSource* source);

    struct Playing {
        NiPointer<NiAudioSource> m_spSource;
        SoundFileEntry* m_pkEntry = nullptr;
        int32_t m_iSavedPosition = 0;
        // A paused source is stopped at the audio layer but not finished.
        bool m_bPaused = false;
    };

    int32_t m_iKeyId = 0;
    ZqSoundFX* m_pkManager = nullptr;
    int32_t m_iTotalWeight = 0;
    bool m_bAmbient = false;
    bool m_bStreamed = false;
    std::list<SoundFileEntry*> m_kEntries;
    std::map<NiAudioSource*, Playing> m_kPlaying;

private:
    void StopAndDetach(NiAudioSource* source);
};

class ZqSoundFX {
public:
    // The two values of the definition file's "system" column.
    enum : int32_t { SYSTEM_FRONT_END = 0, SYSTEM_GAME = 1 };

    ZqSoundFX() = default;
    // Clear.
    virtual ~ZqSoundFX();
    ZqSoundFX(const ZqSoundFX&) = delete;
    ZqSoundFX& operator=(const ZqSoundFX&) = delete;

    // Starts the audio system and picks its provider; without one the layer
    // stays disabled and loads nothing.
    void Initialize(SoundFXInitParams params);
    // Stops and deletes every sound, then shuts the engine's audio module down.
    void Shutdown();
    // Replaces the table with the file's rows of the given system. Rows of
    // the other system or of neither, rows without a file name, and repeated
    // key ids (the first row wins) are skipped. Returns 0.
    int32_t LoadSoundSpecFile(const std::string& fileName, int32_t system);
    // The new source, or null (no sound for the key, or muted for a count
    // of at most 1). Muted with a larger count the source is made but not
    // started.
    NiAudioSource* PlaySound(int32_t keyId, float volume, int32_t ignored, int32_t loopCount);
    // Null without a sound (an unknown key is not added to the table).
    ZqOneSoundFX* GetSound(int32_t keyId) const;
    void Update(float time);
    bool IsSourcePlaying(NiAudioSource* source) const;
    void PauseSource(NiAudioSource* source);
    void ResumeSource(NiAudioSource* source);
    void StopSource(NiAudioSource* source);
    void StopAll();
    void Clear();

    bool IsEnabled() const { return m_bEnabled; }
    bool IsMuted() const { return m_bMuted; }

    bool m_bEnabled = false;
    bool m_bMuted = false;
    std::map<int32_t, ZqOneSoundFX*> m_kSounds;
    std::set<ZqOneSoundFX*> m_kActive;
};
