// Starting a back end and decoding sound files through what the real audio
// library installed, with silence and PCM WAV alone when the program links
// none.
#include <atomic>
#include <string>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioWav.h"
#include "platform/win32/Debug.h"

namespace platform::audio {

namespace {

constexpr const char* kNoDecoder = "no sound decoder in this program";

// Set while static objects are built, so constant-initialised.
std::atomic<const RealAudio*> g_real{nullptr};

}  // namespace

void InstallRealAudio(const RealAudio* real) { g_real.store(real); }

AudioBackend* StartBackend(std::string* reason)
{
    if (AudioBackend* installed = InstalledBackend())
        return installed->Start(reason) ? installed : nullptr;
    if (const RealAudio* real = g_real.load())
        return real->startDevice();
    OutputDebugStringA("audio: no device (this program plays no sound); silent\n");
    std::unique_ptr<AudioBackend> backend = MakeSilentBackend();
    backend->Start(nullptr);
    return backend.release();
}

std::unique_ptr<SoundReader> OpenSoundFile(const std::filesystem::path& path, std::string* reason)
{
    if (const RealAudio* real = g_real.load())
        return real->openFile(path, reason);
    if (reason)
        *reason = kNoDecoder;
    return nullptr;
}

bool DecodeImage(const uint8_t* data, size_t size, Pcm* out, std::string* reason)
{
    if (const RealAudio* real = g_real.load())
        return real->decodeImage(data, size, out, reason);
    if (reason)
        *reason = kNoDecoder;
    return false;
}

}  // namespace platform::audio
