// The toolkit's two key-code sets, kept apart: window key codes and
// characters (what the key entries and OnKeyDown, OnKeyUp and OnChar take)
// and the engine's keyboard codes 1 to 144 (what the polled handlers and the
// keyboard queries use).
#pragma once

#include <cstdint>

// Window key codes.
constexpr int32_t GBUI_VK_TAB = 0x09;
constexpr int32_t GBUI_VK_RETURN = 0x0D;
constexpr int32_t GBUI_VK_SHIFT = 0x10;
constexpr int32_t GBUI_VK_SPACE = 0x20;

// Engine keyboard codes.
constexpr uint32_t GBUI_EK_TAB = 15;
constexpr uint32_t GBUI_EK_RETURN = 28;
constexpr uint32_t GBUI_EK_SPACE = 57;
constexpr uint32_t GBUI_EK_NUMPAD_ENTER = 106;
constexpr uint32_t GBUI_EK_LAST = 144;

// The keyboard's modifier word.
constexpr uint32_t GBUI_MOD_LCONTROL = 0x1;
constexpr uint32_t GBUI_MOD_RCONTROL = 0x2;
constexpr uint32_t GBUI_MOD_LALT = 0x4;
constexpr uint32_t GBUI_MOD_RALT = 0x8;
constexpr uint32_t GBUI_MOD_LSHIFT = 0x40;
constexpr uint32_t GBUI_MOD_RSHIFT = 0x80;
constexpr uint32_t GBUI_MOD_SHIFT = GBUI_MOD_LSHIFT | GBUI_MOD_RSHIFT;
constexpr uint32_t GBUI_MOD_CAPSLOCK = 0x100;

// The character of an engine key code, plain or shifted; 0 for a code
// outside the tables (also any code past 255).
uint8_t gbuiKeyCharacter(uint32_t engineCode, bool shifted);

// The edit keys, in both sets.
constexpr int32_t GBUI_VK_BACK = 0x08;
constexpr int32_t GBUI_VK_ESCAPE = 0x1B;
constexpr int32_t GBUI_VK_END = 0x23;
constexpr int32_t GBUI_VK_HOME = 0x24;
constexpr int32_t GBUI_VK_LEFT = 0x25;
constexpr int32_t GBUI_VK_RIGHT = 0x27;
constexpr int32_t GBUI_VK_DELETE = 0x2E;
constexpr uint32_t GBUI_EK_ESCAPE = 1;
constexpr uint32_t GBUI_EK_BACK = 14;
constexpr uint32_t GBUI_EK_HOME = 120;
constexpr uint32_t GBUI_EK_LEFT = 123;
constexpr uint32_t GBUI_EK_RIGHT = 124;
constexpr uint32_t GBUI_EK_END = 125;
constexpr uint32_t GBUI_EK_DELETE = 129;
// The keys that move by lines and pages, in both sets.
constexpr int32_t GBUI_VK_PRIOR = 0x21;
constexpr int32_t GBUI_VK_NEXT = 0x22;
constexpr int32_t GBUI_VK_UP = 0x26;
constexpr int32_t GBUI_VK_DOWN = 0x28;
constexpr uint32_t GBUI_EK_UP = 121;
constexpr uint32_t GBUI_EK_PRIOR = 122;
constexpr uint32_t GBUI_EK_DOWN = 126;
constexpr uint32_t GBUI_EK_NEXT = 127;
