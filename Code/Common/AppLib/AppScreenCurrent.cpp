// Handing over the one current screen.
#include "AppScreen.h"
#include "NiApplication.h"

bool NiApplication::SetScreen(AppScreen* screen)
{
    // The current screen's Leave would delete the screen that stays current.
    if (screen && screen == ms_pkScreen)
        return true;
    if (screen && !screen->Enter())
        return false;
    AppScreen* previous = ms_pkScreen;
    ms_pkScreen = screen;
    if (previous)
        previous->Leave();
    return true;
}
