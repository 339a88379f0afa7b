// The program entry.
#include "WinMain.h"

int WinMain(HINSTANCE, HINSTANCE, const char*, int) { return 0; }
