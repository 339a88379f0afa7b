// A program that makes no application of its own (the tools, the fuzz
// entries) links this weak default: WinMain then reports that it could not
// make one.
#include "NiApplication.h"

[[gnu::weak]] NiApplication* CreateApplicationObject()
{
    return nullptr;
}
