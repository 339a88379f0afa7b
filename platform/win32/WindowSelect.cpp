// The window back end in use: the installed one, else what the display
// chooser picks when the program links one, else the headless back end.
#include <atomic>

#include "platform/win32/WindowImpl.h"

namespace platform::win32 {

namespace {

// Keeps the one window back end of the process and makes it at the first Backend() call that finds
// none. The mutex guards the back end, the headless request, the reason and the stack of saved
// back ends, while the chooser pointer and the exposure counter are atomics. Taking the back end
// out leaves the slot empty, so a later call chooses again.
std::mutex g_selectMutex;
std::unique_ptr<WindowBackend> g_backend;
bool g_headlessRequested = false;
std::string g_headlessReason;
std::vector<std::unique_ptr<WindowBackend>> g_saved;
// Set while static objects are built, so constant-initialised.
std::atomic<const DisplayChooser*> g_display{nullptr};
std::atomic<uint64_t> g_exposures{0};

}  // namespace

void NoteWindowExposed() { g_exposures.fetch_add(1, std::memory_order_relaxed); }
uint64_t WindowExposures() { return g_exposures.load(std::memory_order_relaxed); }

void InstallDisplayChooser(const DisplayChooser* chooser) { g_display.store(chooser); }

void RequestHeadless()
{
    std::lock_guard<std::mutex> lock(g_selectMutex);
    g_headlessRequested = true;
}

WindowBackend& Backend()
{
    std::lock_guard<std::mutex> lock(g_selectMutex);
    // The chooser runs with the mutex held, and the mutex is not recursive, so choose() must not
    // call Backend() or HeadlessReason().
    if (!g_backend) {
        if (const DisplayChooser* display = g_display.load())
            g_backend = display->choose(g_headlessRequested, &g_headlessReason);
        else
            g_headlessReason = g_headlessRequested ? "--headless" : "no display support in this program";
        // A null answer from the chooser also ends in the headless back end.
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
    // The window layer is reset while its back end is still installed, and the display is released
    // only after that back end is destroyed.
    ResetWindowLayer();
    TakeBackend().reset();
    if (const DisplayChooser* display = g_display.load())
        display->release();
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
    // Null when nothing was chosen yet; it is saved all the same, so the destructor has an entry
    // to pop and scopes can nest.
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
