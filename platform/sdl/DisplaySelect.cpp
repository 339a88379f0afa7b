// The only code that knows both window back ends' names: SDL's windows
// (and SDL's clipboard) unless headless is asked for or SDL's video cannot
// start. Linking this library is what gives a program real windows.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/sdl/SdlClipboard.h"
#include "platform/sdl/SdlPump.h"
#include "platform/win32/Debug.h"
#include "platform/win32/WindowImpl.h"

namespace platform::win32 {

namespace {

bool EnvironmentWantsHeadless()
{
    const char* value = std::getenv("VLTR_HEADLESS");
    return value && *value && std::strcmp(value, "0") != 0;
}

std::unique_ptr<WindowBackend> Choose(bool headlessRequested, std::string* reason)
{
    if (headlessRequested) {
        *reason = "--headless";
        return nullptr;
    }
    if (EnvironmentWantsHeadless()) {
        *reason = "VLTR_HEADLESS is set";
        return nullptr;
    }
    std::string why;
    std::unique_ptr<WindowBackend> backend = CreateSdlBackend(&why);
    if (!backend) {
        *reason = "no display: " + why;
        OutputDebugStringA(("windows: no display (" + why + "); headless\n").c_str());
        return backend;
    }
    // With real windows comes the system's clipboard.
    InstallRealClipboard(sdl::Clipboard());
    return backend;
}

void Release()
{
    InstallRealClipboard(nullptr);
    NoteWindowGLChange();
    sdl::StopVideo();
}

const DisplayChooser kChooser{&Choose, &Release};

const bool s_installed = (InstallDisplayChooser(&kChooser), true);

}  // namespace

}  // namespace platform::win32
