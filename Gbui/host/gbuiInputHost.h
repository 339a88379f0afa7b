// Feeds one window's mouse and key messages to the toolkit, the way the
// game's screens do: each pass of the message pump is bracketed by the
// library's BeginFrame and UpdateHeldButtons, and the input system's
// keyboard is read once a pass for the toolkit's keyboard queries.
#pragma once

#include "NiInputDevices.h"
#include "NiInputSystem.h"
#include "gbuiKeyboardSource.h"
#include "platform/win32/Window.h"

class gbuiInputHost {
public:
    // The input system may be null (no keyboard queries).
    gbuiInputHost(HWND window, NiInputSystem* input);
    ~gbuiInputHost();
    gbuiInputHost(const gbuiInputHost&) = delete;
    gbuiInputHost& operator=(const gbuiInputHost&) = delete;

    // One pass: the devices are read, BeginFrame, every waiting message of
    // the window is forwarded (others are dispatched), UpdateHeldButtons.
    void RunFrame();
    // A mouse or key message of the window to the library's entry; false
    // for any other message.
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    HWND GetWindow() const { return m_window; }

private:
    HWND m_window = nullptr;
    NiPointer<NiInputSystem> m_spInput;
    gbuiDeviceKeyboardSource<NiInputKeyboard> m_keyboard{nullptr};
    bool m_installed = false;
};
