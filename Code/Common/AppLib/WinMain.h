// The program entry: starts the engine, builds the command line, runs the
// application's display settings, window, initialise / loop / shut down
// sequence, and reports leaked engine objects to the debugger output.
#pragma once

#include "platform/win32/Window.h"

// The window class both of the application's windows use.
constexpr const char* kAppWindowClass = "Tessarin Application";

// Registers that class for `instance`, with the application's icon and menu.
void RegisterAppWindowClass(HINSTANCE instance);

// The exit code of a start that failed: no application, or its initialise
// refused (a renderer the settings cannot make).
constexpr int kStartFailedExitCode = 1;

// The process exit code: the main loop's; kStartFailedExitCode when the
// start failed; 0 when the user cancelled the display settings.
int WinMain(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int showCommand);

// The window procedure of that class (AppWndProc.cpp).
LRESULT AppWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
