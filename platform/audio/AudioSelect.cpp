// The only code that knows both device back ends: OpenAL Soft, else silence.
// Linking this library is what lets a program play sound and decode sound
// files other than PCM WAV.
#include <string>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSndfile.h"
#include "platform/win32/Debug.h"

namespace platform::audio {

namespace {

AudioBackend* StartDevice()
{
    std::unique_ptr<AudioBackend> backend = MakeOpenALBackend();
    std::string why;
    if (backend->Start(&why))
        return backend.release();
    OutputDebugStringA(("audio: no device (" + why + "); silent\n").c_str());
    backend = MakeSilentBackend();
    backend->Start(nullptr);
    return backend.release();
}

const RealAudio kRealAudio{&StartDevice, &DecodeWithSndfile, &OpenWithSndfile};

const bool s_installed = (InstallRealAudio(&kRealAudio), true);

}  // namespace

}  // namespace platform::audio
