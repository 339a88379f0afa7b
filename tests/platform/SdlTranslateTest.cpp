// SDL's keys, key data and game controllers translated to what the window
// and input layers report. No display needed.
#include <gtest/gtest.h>

#include "platform/dinput8/DIKeys.h"
#include "platform/sdl/SdlTranslate.h"
#include "platform/win32/Window.h"

using namespace platform::sdl;

namespace {

// Checks the translations from SDL's input values to Windows and DirectInput ones by calling each
// function directly with plain values. Keys go from a scancode to a virtual key and a DIK code,
// and a DIK code with three flags is packed into a key message's data. Controller buttons and axes
// go to action numbers, while stick, trigger and d-pad readings are scaled or combined into the
// values reported for them.
TEST(SdlTranslate, KeysToVirtualKeysAndScanCodes)
{
    struct Row {
        SDL_Scancode sdl;
        uint8_t vk, dik;
    };
    // Left and right Ctrl, Alt and Shift share one virtual key and differ only in the DIK code, as
    // the two Enter keys do. A zero stands for no code: F24 has a virtual key but no DIK code, and
    // an unknown key has neither.
    const Row rows[] = {
        {SDL_SCANCODE_ESCAPE, VK_ESCAPE, DIK_ESCAPE},   {SDL_SCANCODE_A, 'A', DIK_A},
        {SDL_SCANCODE_Q, 'Q', DIK_Q},                   {SDL_SCANCODE_Z, 'Z', DIK_Z},
        {SDL_SCANCODE_1, '1', DIK_1},                   {SDL_SCANCODE_0, '0', DIK_0},
        {SDL_SCANCODE_RETURN, VK_RETURN, DIK_RETURN},   {SDL_SCANCODE_KP_ENTER, VK_RETURN, DIK_NUMPADENTER},
        {SDL_SCANCODE_BACKSPACE, VK_BACK, DIK_BACK},    {SDL_SCANCODE_TAB, VK_TAB, DIK_TAB},
        {SDL_SCANCODE_SPACE, VK_SPACE, DIK_SPACE},      {SDL_SCANCODE_F1, VK_F1, DIK_F1},
        {SDL_SCANCODE_F2, VK_F2, DIK_F2},               {SDL_SCANCODE_F10, VK_F10, DIK_F10},
        {SDL_SCANCODE_F11, VK_F1 + 10, DIK_F11},        {SDL_SCANCODE_F12, VK_F12, DIK_F12},
        {SDL_SCANCODE_LCTRL, VK_CONTROL, DIK_LCONTROL}, {SDL_SCANCODE_RCTRL, VK_CONTROL, DIK_RCONTROL},
        {SDL_SCANCODE_LALT, VK_MENU, DIK_LMENU},        {SDL_SCANCODE_RALT, VK_MENU, DIK_RMENU},
        {SDL_SCANCODE_LSHIFT, VK_SHIFT, DIK_LSHIFT},    {SDL_SCANCODE_RSHIFT, VK_SHIFT, DIK_RSHIFT},
        {SDL_SCANCODE_LGUI, VK_LWIN, DIK_LWIN},         {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, DIK_CAPITAL},
        {SDL_SCANCODE_UP, VK_UP, DIK_UP},               {SDL_SCANCODE_LEFT, VK_LEFT, DIK_LEFT},
        {SDL_SCANCODE_HOME, VK_HOME, DIK_HOME},         {SDL_SCANCODE_PAGEDOWN, VK_NEXT, DIK_NEXT},
        {SDL_SCANCODE_DELETE, VK_DELETE, DIK_DELETE},   {SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7, DIK_NUMPAD7},
        {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, DIK_DIVIDE}, {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, DIK_SYSRQ},
        {SDL_SCANCODE_PAUSE, VK_PAUSE, DIK_PAUSE},      {SDL_SCANCODE_GRAVE, VK_OEM_3, DIK_GRAVE},
        {SDL_SCANCODE_MINUS, VK_OEM_MINUS, DIK_MINUS},  {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102, DIK_OEM_102},
        {SDL_SCANCODE_F24, VK_F24, 0},                  {SDL_SCANCODE_UNKNOWN, 0, 0},
    };
    for (const Row& r : rows) {
        KeyCodes c = TranslateScancode(r.sdl);
        EXPECT_EQ(c.vk, r.vk) << SDL_GetScancodeName(r.sdl);
        EXPECT_EQ(c.dik, r.dik) << SDL_GetScancodeName(r.sdl);
    }
}

TEST(SdlTranslate, KeyData)
{
    // The low word is the repeat count, 1 here, and the scan code sits in bits 16 to 23, so
    // Escape's code 1 gives 0x00010001.
    EXPECT_EQ(KeyData(DIK_ESCAPE, false, false, false), 0x00010001);
    // The last two flags together set bits 30 and 31, the key's earlier state and its release. The
    // cast makes the comparison one of 32 unsigned bits, since the top bit is set.
    EXPECT_EQ(uint32_t(KeyData(DIK_ESCAPE, false, true, true)), 0xC0010001u);
    // DIK_RCONTROL is 0x9D: its top bit 0x80 becomes the extended flag, bit 24, and the remaining
    // 0x1D is the scan code.
    EXPECT_EQ(KeyData(DIK_RCONTROL, false, false, false), 0x011D0001);  // extended
    EXPECT_EQ(KeyData(DIK_F4, true, false, false), 0x203E0001);       // Alt held
}

TEST(SdlTranslate, ControllerToActions)
{
    // The d-pad's directions share action 8, because they are reported together as one angle, and
    // the guide button has no action.
    const std::pair<SDL_GameControllerButton, uint32_t> buttons[] = {
        {SDL_CONTROLLER_BUTTON_Y, 9},          {SDL_CONTROLLER_BUTTON_A, 10},
        {SDL_CONTROLLER_BUTTON_X, 11},         {SDL_CONTROLLER_BUTTON_B, 12},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 13}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 14},
        {SDL_CONTROLLER_BUTTON_START, 15},     {SDL_CONTROLLER_BUTTON_BACK, 16},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, 19}, {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 20},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, 8},    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 8},
        {SDL_CONTROLLER_BUTTON_GUIDE, kNoAction},
    };
    for (auto [b, action] : buttons)
        EXPECT_EQ(ButtonAction(b), action) << b;
    const std::pair<SDL_GameControllerAxis, uint32_t> axes[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 0},        {SDL_CONTROLLER_AXIS_LEFTY, 1},
        {SDL_CONTROLLER_AXIS_RIGHTX, 2},       {SDL_CONTROLLER_AXIS_RIGHTY, 3},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 17}, {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 18},
    };
    for (auto [a, action] : axes)
        EXPECT_EQ(AxisAction(a), action) << a;

    // The raw range is lopsided, -32768 to 32767, yet both ends must reach the exact limits. Half
    // way, 16384 * 100 / 32767 is just over 50 and gives 50.
    EXPECT_EQ(StickValue(-32768, -100, 100), -100);
    EXPECT_EQ(StickValue(0, -100, 100), 0);
    EXPECT_EQ(StickValue(32767, -100, 100), 100);
    EXPECT_EQ(StickValue(16384, -100, 100), 50);
    // A trigger acts as a button that goes down at half of its 0 to 32767 travel, with 0x80 as the
    // pressed value.
    EXPECT_EQ(TriggerValue(16383), 0u);
    EXPECT_EQ(TriggerValue(16384), 0x80u);

    struct Pad {
        bool up, down, left, right;
        uint32_t angle;
    };
    // Angles are hundredths of a degree clockwise from up, so up with right is 4500, and
    // 0xFFFFFFFF means centred. Opposite directions cancel: up with down is centred, and adding
    // right to them leaves right alone, 9000.
    const Pad pads[] = {{1, 0, 0, 0, 0},     {1, 0, 0, 1, 4500},  {0, 0, 0, 1, 9000},  {0, 1, 0, 1, 13500},
                        {0, 1, 0, 0, 18000}, {0, 1, 1, 0, 22500}, {0, 0, 1, 0, 27000}, {1, 0, 1, 0, 31500},
                        {0, 0, 0, 0, 0xFFFFFFFF}, {1, 1, 0, 0, 0xFFFFFFFF}, {1, 1, 0, 1, 9000}};
    for (const Pad& p : pads)
        EXPECT_EQ(DpadAngle(p.up, p.down, p.left, p.right), p.angle) << p.up << p.down << p.left << p.right;
}

}  // namespace
