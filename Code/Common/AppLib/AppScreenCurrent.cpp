// The one current screen and the hand-over between screens.
#include "AppScreen.h"

namespace {
AppScreen* g_pkCurrentScreen = nullptr;  // main thread
}

AppScreen* GetCurrentScreen() { return g_pkCurrentScreen; }

bool SetCurrentScreen(AppScreen* screen)
{
    if (screen && screen == g_pkCurrentScreen)
        return true;
    if (screen && !screen->Enter())
        return false;
    AppScreen* previous = g_pkCurrentScreen;
    g_pkCurrentScreen = screen;
    if (previous)
        previous->Leave();
    return true;
}

void ReleaseCurrentScreen()
{
    AppScreen* previous = g_pkCurrentScreen;
    g_pkCurrentScreen = nullptr;
    if (previous)
        previous->Leave();
}
