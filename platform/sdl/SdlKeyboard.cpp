// The Caps Lock toggle GetKeyState answers when windows are real: SDL's.
#include <SDL2/SDL.h>

#include "platform/win32/Keyboard.h"
#include "platform/win32/Window.h"

namespace platform::win32 {

namespace {

// The lock key's toggle as SDL has it; whether keys are down the window
// layer answers from its key messages.
SHORT SdlKeyState(int virtualKey) { return virtualKey == int(VK_CAPITAL) && (SDL_GetModState() & KMOD_CAPS) ? 1 : 0; }

void SdlClearCapsLock() { SDL_SetModState(SDL_Keymod(SDL_GetModState() & ~KMOD_CAPS)); }

const RealKeyboard kKeyboard{&SdlKeyState, &SdlClearCapsLock};

const bool s_keyboardInstalled = (InstallRealKeyboard(&kKeyboard), true);

}  // namespace

}  // namespace platform::win32
