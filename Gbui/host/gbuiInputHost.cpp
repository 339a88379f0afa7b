/*
 * Moves one window's input from the message queue into the shared gbuiLib object. The constructor
 * registers a keyboard source built on the input system's keyboard, and the destructor withdraws
 * it. RunFrame polls the devices and then drains the queue through HandleMessage, between
 * BeginFrame and UpdateHeldButtons. Whatever HandleMessage does not take goes on to the window
 * procedure.
 */
#include "gbuiInputHost.h"

#include "gbuiLib.h"

gbuiInputHost::gbuiInputHost(HWND window, NiInputSystem* input) : m_window(window), m_spInput(input)
{
    if (input) {
        // A keyboard that is already open is reused; OpenKeyboard runs only when there is none
        // yet.
        NiInputKeyboard* keyboard = input->GetKeyboard() ? input->GetKeyboard() : input->OpenKeyboard();
        m_keyboard = gbuiDeviceKeyboardSource<NiInputKeyboard>(keyboard);
        gbuiLib::Get()->SetKeyboardSource(&m_keyboard);
        m_installed = true;
    }
}

gbuiInputHost::~gbuiInputHost()
{
    // The library keeps a pointer to m_keyboard, so it must be cleared before this object goes.
    // The comparison leaves a source that was registered later by someone else in place.
    if (m_installed && gbuiLib::Exists() && gbuiLib::Get()->GetKeyboardSource() == &m_keyboard)
        gbuiLib::Get()->SetKeyboardSource(nullptr);
}

void gbuiInputHost::RunFrame()
{
    if (m_spInput)
        m_spInput->UpdateAllDevices();
    gbuiLib* lib = gbuiLib::Get();
    lib->BeginFrame();
    MSG msg{};
    // The null window filter also fetches messages of the thread's other windows, which is why
    // msg.hwnd is compared below.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.hwnd != m_window || !HandleMessage(msg.message, msg.wParam, msg.lParam))
            DispatchMessageA(&msg);
    }
    lib->UpdateHeldButtons();
}

bool gbuiInputHost::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    gbuiLib* lib = gbuiLib::Get();
    const uint32_t flags = uint32_t(wParam & 0xFFFF);
    // Client coordinates are signed 16-bit values.
    const int32_t x = int16_t(LOWORD(uintptr_t(lParam)));
    // The cast through int16_t restores the sign: 0xFFFF becomes -1, not 65535.
    const int32_t y = int16_t(HIWORD(uintptr_t(lParam)));
    switch (message) {
    case WM_MOUSEMOVE: lib->OnMouseMove(flags, x, y); return true;
    case WM_LBUTTONDOWN: lib->OnLButtonDown(flags, x, y); return true;
    case WM_LBUTTONUP: lib->OnLButtonUp(flags, x, y); return true;
    case WM_LBUTTONDBLCLK: lib->OnLButtonDoubleClick(flags, x, y); return true;
    case WM_RBUTTONDOWN: lib->OnRButtonDown(flags, x, y); return true;
    case WM_RBUTTONUP: lib->OnRButtonUp(flags, x, y); return true;
    case WM_RBUTTONDBLCLK: lib->OnRButtonDoubleClick(flags, x, y); return true;
    case WM_MBUTTONDOWN: lib->OnMButtonDown(flags, x, y); return true;
    case WM_MBUTTONUP: lib->OnMButtonUp(flags, x, y); return true;
    case WM_MBUTTONDBLCLK: lib->OnMButtonDoubleClick(flags, x, y); return true;
    // The wheel delta is the signed high word of wParam; the low word holds the key flags.
    case WM_MOUSEWHEEL: lib->OnMouseWheel(flags, int16_t(HIWORD(uintptr_t(wParam))), x, y); return true;
    case WM_KEYDOWN: lib->OnKeyDown(int32_t(wParam), int32_t(lParam)); return true;
    case WM_KEYUP: lib->OnKeyUp(int32_t(wParam), int32_t(lParam)); return true;
    case WM_CHAR: lib->OnChar(int32_t(wParam), int32_t(lParam)); return true;
    default: return false;
    }
}
