// The audio back end under the AIL_ calls: it only moves sound. Handles,
// stored settings, files, decoding and streaming live above it (AudioAil.cpp),
// so the recording back end runs them too.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform::audio {

// Interleaved 16-bit sound.
struct Pcm {
    std::vector<int16_t> samples;
    int channels = 1;
    int rate = 22050;

    size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    double Seconds() const { return rate > 0 ? static_cast<double>(Frames()) / rate : 0.0; }
};

// Everything a voice sounds like, in the layer's (left-handed, z forward)
// coordinates; back ends convert to their own.
struct VoiceParams {
    float gain = 1.0f;
    float pitch = 1.0f;
    bool relative = false;  // 2D: fixed at the listener
    float position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    float front[3] = {0, 0, 1};
    bool cone = false;
    float coneInner = 360.0f, coneOuter = 360.0f, coneOuterGain = 1.0f;
    float minDistance = 1.0f, maxDistance = 1.0e9f;
};

struct ListenerParams {
    float position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    float front[3] = {0, 0, 1};
    float up[3] = {0, 1, 0};
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Opens the output; false with a reason when there is none.
    virtual bool Start(std::string* reason) = 0;
    virtual void Shutdown() = 0;
    // One provider name per output.
    virtual std::vector<std::string> ProviderNames() = 0;
    // Whether a provider opens (a back end may refuse one).
    virtual bool OpenProvider(size_t /*index*/) { return true; }

    // A voice, or -1 when none is free.
    virtual int NewVoice() = 0;
    virtual void DeleteVoice(int voice) = 0;
    // Buffers play in the order queued; a looping voice repeats its one buffer.
    virtual void Queue(int voice, std::shared_ptr<const Pcm> pcm) = 0;
    virtual void SetLooping(int voice, bool looping) = 0;
    virtual void Play(int voice) = 0;
    virtual void Pause(int voice) = 0;
    // Stops and drops every queued buffer.
    virtual void Stop(int voice) = 0;
    // Drops and counts the buffers that finished playing.
    virtual int TakeProcessed(int voice) = 0;
    // Seconds played into the buffer now at the head of the queue.
    virtual double HeadOffset(int voice) = 0;
    // Whether the voice is still sounding (false once the queue ran out).
    virtual bool Playing(int voice) = 0;
    virtual void SetParams(int voice, const VoiceParams& params) = 0;
    virtual void SetListener(const ListenerParams& params) = 0;

    // Sees every AIL_ call with its arguments (only the recording back end keeps them).
    virtual void Record(const char* /*name*/, std::vector<double> /*args*/, std::string /*text*/ = {}) {}
};

// The back end AIL_quick_startup uses; null chooses one (AudioSelect.cpp).
// Not owned. Changing it while started is not allowed.
void InstallBackend(AudioBackend* backend);
AudioBackend* InstalledBackend();

// Installs a back end for a scope.
class ScopedBackend {
public:
    explicit ScopedBackend(AudioBackend* backend) : m_previous(InstalledBackend()) { InstallBackend(backend); }
    ~ScopedBackend() { InstallBackend(m_previous); }
    ScopedBackend(const ScopedBackend&) = delete;
    ScopedBackend& operator=(const ScopedBackend&) = delete;

private:
    AudioBackend* m_previous;
};

// The folder sound file names resolve under (default: the working folder).
void SetFileRoot(const std::filesystem::path& root);

// Memory handed out by AIL_mem_alloc_lock and not yet freed.
struct LedgerState {
    size_t liveBlocks = 0;
    size_t liveBytes = 0;
    size_t allocations = 0;
    size_t badFrees = 0;  // pointers freed twice or never handed out
};
LedgerState Ledger();

// --- Choosing a back end and decoding sound files (AudioLibrary.cpp)
// A sound file read piece by piece for a stream.
class SoundReader {
public:
    virtual ~SoundReader() = default;
    // Frames of 16-bit sound (channels samples each) read into `out`; 0 at
    // the end or on an error.
    virtual int64_t Read(int16_t* out, int64_t count) = 0;
    virtual bool Seek(int64_t frame) = 0;
    int channels = 0;
    int rate = 0;
    int64_t frames = 0;
};

// What the real audio library (platform_audio_openal) adds; its chooser
// installs it while static objects are built (AudioSelect.cpp). A program
// without it plays through the silent back end and decodes PCM WAV images
// only, and needs no sound library.
struct RealAudio {
    // Starts OpenAL Soft, else silence; never null.
    AudioBackend* (*startDevice)();
    // Any sound file image as 16-bit sound; false with a reason.
    bool (*decodeImage)(const uint8_t* data, size_t size, Pcm* out, std::string* reason);
    // A file opened for streaming (one to eight channels); null with a reason.
    std::unique_ptr<SoundReader> (*openFile)(const std::filesystem::path& path, std::string* reason);
};
void InstallRealAudio(const RealAudio* real);

// Starts a back end: the installed one, else the real library's choice,
// else silence. The chosen one; null only when the installed one fails.
AudioBackend* StartBackend(std::string* reason);
// Null with a reason when the file does not decode or no decoder is linked.
std::unique_ptr<SoundReader> OpenSoundFile(const std::filesystem::path& path, std::string* reason);
// The silent back end used as the last resort.
std::unique_ptr<AudioBackend> MakeSilentBackend();
// The OpenAL Soft back end (platform_audio_openal).
std::unique_ptr<AudioBackend> MakeOpenALBackend();

}  // namespace platform::audio
