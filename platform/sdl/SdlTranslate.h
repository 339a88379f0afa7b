// Translation tables from SDL's keys, mouse and game controllers to the
// values the window and input layers report. Pure functions: tested without
// a display.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>

namespace platform::sdl {

struct KeyCodes {
    uint8_t vk = 0;   // virtual key, 0 when the key has none
    uint8_t dik = 0;  // scan code as the input layer reports it (bit 7: extended), 0 for none
};
KeyCodes TranslateScancode(SDL_Scancode scancode);

// WM_KEYDOWN-style key data: repeat count 1, scan code, extended bit, Alt
// held (context), previous state and transition.
intptr_t KeyData(uint8_t dik, bool altHeld, bool wasDown, bool up);

// A game controller as a gamepad in the default action format.
constexpr uint32_t kNoAction = 0xFFFFFFFF;
// The action of a button (D-pad buttons give 8); kNoAction for none.
uint32_t ButtonAction(SDL_GameControllerButton button);
// The action of an axis: sticks 0-3, triggers 17/18; kNoAction for none.
uint32_t AxisAction(SDL_GameControllerAxis axis);
// A stick's value on the action format's axis range.
int32_t StickValue(int16_t raw, int32_t low, int32_t high);
// A trigger past half its travel counts as pressed (0x80), else 0.
uint32_t TriggerValue(int16_t raw);
// The D-pad's direction in hundredths of a degree, clockwise from up;
// 0xFFFFFFFF when centred (opposite directions cancel).
uint32_t DpadAngle(bool up, bool down, bool left, bool right);

}  // namespace platform::sdl
