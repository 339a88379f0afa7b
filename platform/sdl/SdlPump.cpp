// SDL start-up and the shared event pump.
#include "platform/sdl/SdlPump.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace platform::sdl {

namespace {

std::mutex g_mutex;
bool g_started = false;
std::map<int, EventListener> g_listeners;
int g_nextListener = 1;

void Dispatch(const SDL_Event& event)
{
    std::vector<EventListener> listeners;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        for (auto& [id, l] : g_listeners)
            listeners.push_back(l);
    }
    for (auto& l : listeners)
        l(event);
}

}  // namespace

bool StartVideo(std::string* reason)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_started)
        return true;
    // Without a display SDL would fall back to a driver that shows nothing
    // (and print its own complaints on the way there).
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if ((!driver || !*driver) && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        *reason = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    // The program draws its own cursor and handles every key itself;
    // interrupts are the program's to turn into a close.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        *reason = SDL_GetError();
        SDL_Quit();
        return false;
    }
    const char* chosen = SDL_GetCurrentVideoDriver();
    if (chosen && (std::strcmp(chosen, "offscreen") == 0 || std::strcmp(chosen, "dummy") == 0)) {
        *reason = std::string("SDL's video driver \"") + chosen + "\" shows no window";
        SDL_Quit();
        return false;
    }
    // Controllers are a bonus: the program runs without them.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    g_started = true;
    return true;
}

void StopVideo()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_started)
        return;
    SDL_Quit();
    g_started = false;
}

bool VideoStarted()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_started;
}

int AddListener(EventListener listener)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_listeners[g_nextListener] = std::move(listener);
    return g_nextListener++;
}

void RemoveListener(int id)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_listeners.erase(id);
}

void Pump()
{
    if (!VideoStarted())
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        Dispatch(event);
}

bool WaitAndPump(uint32_t timeoutMs)
{
    if (!VideoStarted())
        return false;
    SDL_Event event;
    if (!SDL_WaitEventTimeout(&event, int(timeoutMs > 0x7FFFFFFF ? 0x7FFFFFFF : timeoutMs)))
        return false;
    Dispatch(event);
    Pump();
    return true;
}

}  // namespace platform::sdl
