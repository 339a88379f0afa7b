// The window procedure: every message of the application's windows becomes
// an event operation of the application.
#include "AppWindow.h"

LRESULT AppWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}
