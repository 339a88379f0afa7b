// The engine's thin layer over the operating system: message box, clock,
// name comparison, input control codes, fast angles and the system
// module's start-up and shutdown.
#pragma once

#include <cstdint>

// A topmost message box with an OK button and no owner; answers 0.
int ShowMessage(const char* text, const char* caption);

// Seconds since the first call, from the platform's performance counter.
// 0 when the platform has no counter.
double QueryElapsedSeconds();
// Makes the next QueryElapsedSeconds take a new start (tests that install
// a virtual clock).
void ResetElapsedSeconds();

// Case-insensitive comparison: <0, 0 or >0 like the C run time's.
int CompareNamesNoCase(const char* a, const char* b);

// The device index of an input control code, or -1.
int32_t MapInputControlCode(uint32_t code);

// The engine's two-argument arc tangent, a polynomial fit (about 1e-5 rad).
float FastAtan2(float y, float x);
// A cheap angle of the direction (x, y), monotonic counter-clockwise and
// linear in the tangent within each eighth of the plane, in (-pi/4, 7pi/4].
// The origin answers 0.
float PseudoAngle(float y, float x);

// Each runs at most once in turn; true when it ran.
bool SystemStartup();
bool SystemShutdown();

// What the user must see of an error: a process-wide function (text,
// caption, extra) that shows it; null shows nothing. ShowMessageDefault
// (ShowMessage's box) until replaced.
using ShowMessageFunction = int (*)(const char* text, const char* caption, void* extra);
int ShowMessageDefault(const char* text, const char* caption, void* extra);
extern ShowMessageFunction ShowMessageHook;
