// SDL's one event pump, shared by the window and input layers: each layer
// listens for the events it turns into its own messages or device data.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <string>

namespace platform::sdl {

// Starts SDL's video and game-controller parts once; false with a reason.
bool StartVideo(std::string* reason);
bool VideoStarted();
// Stops SDL and lets the display go.
void StopVideo();

using EventListener = std::function<void(const SDL_Event&)>;
int AddListener(EventListener listener);
void RemoveListener(int id);

// Hands every pending event to the listeners.
void Pump();
// Waits up to the timeout for an event, then pumps; false on a time-out.
bool WaitAndPump(uint32_t timeoutMs);

}  // namespace platform::sdl
