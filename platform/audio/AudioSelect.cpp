// The only code that knows both back ends: the installed one (tests), else
// OpenAL Soft, else silence.
#include <string>

#include "platform/audio/AudioDevice.h"
#include "platform/win32/Debug.h"

namespace platform::audio {

AudioBackend* StartBackend(std::string* reason)
{
    if (AudioBackend* installed = InstalledBackend())
        return installed->Start(reason) ? installed : nullptr;
    std::unique_ptr<AudioBackend> backend = MakeOpenALBackend();
    std::string why;
    if (backend->Start(&why))
        return backend.release();
    OutputDebugStringA(("audio: no device (" + why + "); silent\n").c_str());
    backend = MakeSilentBackend();
    backend->Start(nullptr);
    return backend.release();
}

}  // namespace platform::audio
