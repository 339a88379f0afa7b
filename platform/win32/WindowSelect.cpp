// The only code that knows both window back ends' names.
#include <cstdlib>
#include <cstring>

#include "platform/sdl/SdlPump.h"
#include "platform/win32/Debug.h"
#include "platform/win32/WindowImpl.h"

namespace platform::win32 {

namespace {

std::mutex g_selectMutex;
std::unique_ptr<WindowBackend> g_backend;
bool g_headlessRequested = false;
std::string g_headlessReason;
std::vector<std::unique_ptr<WindowBackend>> g_saved;

bool EnvironmentWantsHeadless()
{
    const char* value = std::getenv("VLTR_HEADLESS");
    return value && *value && std::strcmp(value, "0") != 0;
}

}  // namespace

void RequestHeadless()
{
    std::lock_guard<std::mutex> lock(g_selectMutex);
    g_headlessRequested = true;
}

WindowBackend& Backend()
{
    std::lock_guard<std::mutex> lock(g_selectMutex);
    if (!g_backend) {
        if (g_headlessRequested) {
            g_headlessReason = "--headless";
        } else if (EnvironmentWantsHeadless()) {
            g_headlessReason = "VLTR_HEADLESS is set";
        } else {
            std::string reason;
            g_backend = CreateSdlBackend(&reason);
            if (!g_backend)
                g_headlessReason = "no display: " + reason;
        }
        if (!g_backend)
            g_backend = CreateHeadlessBackend();
    }
    return *g_backend;
}

bool HasRealWindows() { return Backend().Real(); }

std::string HeadlessReason()
{
    std::lock_guard<std::mutex> lock(g_selectMutex);
    return g_backend && !g_backend->Real() ? g_headlessReason : std::string();
}

void ShutdownWindowSystem()
{
    ResetWindowLayer();
    TakeBackend().reset();
    sdl::StopVideo();
}

void InstallBackend(std::unique_ptr<WindowBackend> backend)
{
    std::lock_guard<std::mutex> lock(g_selectMutex);
    g_backend = std::move(backend);
}

std::unique_ptr<WindowBackend> TakeBackend()
{
    std::lock_guard<std::mutex> lock(g_selectMutex);
    return std::move(g_backend);
}

ScopedHeadlessWindows::ScopedHeadlessWindows()
{
    std::unique_ptr<WindowBackend> previous = TakeBackend();
    {
        std::lock_guard<std::mutex> lock(g_selectMutex);
        g_saved.push_back(std::move(previous));
    }
    InstallBackend(CreateHeadlessBackend());
    ResetWindowLayer();
}

ScopedHeadlessWindows::~ScopedHeadlessWindows()
{
    ResetWindowLayer();
    std::unique_ptr<WindowBackend> previous;
    {
        std::lock_guard<std::mutex> lock(g_selectMutex);
        previous = std::move(g_saved.back());
        g_saved.pop_back();
    }
    InstallBackend(std::move(previous));
}

}  // namespace platform::win32
