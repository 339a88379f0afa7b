// A headless window and input devices for the input system's tests, and
// the system made the way the application makes it.
#pragma once

#include <gtest/gtest.h>

#include "NiInputSystem.h"
#include "platform/dinput8/DInput8Headless.h"
#include "platform/win32/Window.h"
#include "platform/win32/WindowSystem.h"

namespace fakes {

inline LRESULT PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

class InputFixture {
public:
    explicit InputFixture(std::vector<std::shared_ptr<platform::dinput8::DeviceData>> devices =
                              {platform::dinput8::MakeKeyboard(), platform::dinput8::MakeMouse()})
        : m_input(std::move(devices))
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = PlainProc;
        wc.lpszClassName = "Input Test";
        RegisterClassA(&wc);
        m_window = CreateWindowExA(0, "Input Test", "Input", WS_CAPTION, 0, 0, 800, 600, nullptr, nullptr, nullptr,
                                   nullptr);
    }

    // The application's parameters: keyboard and mouse non-exclusive in the
    // foreground, gamepad mode 2, axes -100..100.
    NiDI8InputSystem::DI8CreateParams Params()
    {
        NiDI8InputSystem::DI8CreateParams p;
        p.m_uiKeyboardMode = 0x90000000;
        p.m_uiMouseMode = 0x90000000;
        p.m_uiGamePadMode = 2;
        p.m_iAxisRangeLow = -100;
        p.m_iAxisRangeHigh = 100;
        p.m_hInstance = &m_instance;
        p.m_hWnd = m_window;
        return p;
    }
    NiPointer<NiDI8InputSystem> Create()
    {
        auto p = Params();
        return NiDI8InputSystem::Create(&p);
    }

    platform::dinput8::DeviceData& Device(size_t i) { return *m_input.Devices()[i]; }
    platform::dinput8::ScopedHeadlessInput& Input() { return m_input; }
    HWND Window() const { return m_window; }

private:
    platform::win32::ScopedHeadlessWindows m_windows;
    platform::dinput8::ScopedHeadlessInput m_input;
    HWND m_window = nullptr;
    int m_instance = 0;
};

}  // namespace fakes
