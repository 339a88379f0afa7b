// The key state GetKeyState answers when windows are real: SDL's modifiers.
#include <SDL2/SDL.h>

#include "platform/win32/Keyboard.h"
#include "platform/win32/Window.h"

namespace platform::win32 {

namespace {

// SDL's view of a modifier key: down, or toggled for the lock keys.
SHORT SdlKeyState(int virtualKey)
{
    const SDL_Keymod mod = SDL_GetModState();
    switch (virtualKey) {
    case int(VK_CAPITAL):
        return (mod & KMOD_CAPS) ? 1 : 0;
    case int(VK_SHIFT):
        return (mod & KMOD_SHIFT) ? SHORT(0x8000) : 0;
    case int(VK_CONTROL):
        return (mod & KMOD_CTRL) ? SHORT(0x8000) : 0;
    case int(VK_MENU):
        return (mod & KMOD_ALT) ? SHORT(0x8000) : 0;
    default:
        return 0;
    }
}

void SdlClearCapsLock() { SDL_SetModState(SDL_Keymod(SDL_GetModState() & ~KMOD_CAPS)); }

const RealKeyboard kKeyboard{&SdlKeyState, &SdlClearCapsLock};

const bool s_keyboardInstalled = (InstallRealKeyboard(&kKeyboard), true);

}  // namespace

}  // namespace platform::win32
