// The layer's shared state: the window table, the posted queue, timers and
// registered messages. Only the layer's own files include this.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/MfcWnd.h"

namespace mfc::detail {

struct State {
    std::map<uintptr_t, std::unique_ptr<Window>> windows;
    uintptr_t nextHandle = 0x10000;
    HWND focus = nullptr;
    uint64_t paintGeneration = 1;
    std::deque<MSG> posted;
    std::vector<Timer> timers;
    std::map<std::string, UINT> registered;
    UINT nextRegistered = kFirstRegisteredMessage;
    int waitDepth = 0, waitCount = 0;
    std::vector<HWND> modals;  // the modal dialogs and sheets running, innermost last
};
State& S();

// The window kind's default behaviour (MfcControlsProc.cpp).
LRESULT ControlProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam);
// Whether a list box message runs its default before the map's handler.
bool DefaultRunsFirst(Kind kind, UINT message);
// Dialog units to pixels.
inline int DuX(int x) { return x * 3 / 2; }
inline int DuY(int y) { return y * 13 / 8; }
// Kind named by a window class name.
Kind KindOfClass(const char* className);

}  // namespace mfc::detail
