// Message box, clock, names, input control codes, fast angles and the
// system module's start-up and shutdown.
#include "NiSystem.h"

#include <cmath>
#include <mutex>

#include "NiMathConstants.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Path.h"

// Independent helpers over Win32 and the math library. The clock and the start-up state each keep
// their own statics under their own mutex, while the code mapping and the two angle functions
// depend on their arguments alone. Errors meant for the user go through ShowMessageHook, which at
// first leads by way of ShowMessageDefault to the message box.
int ShowMessage(const char* text, const char* caption)
{
    MessageBoxA(nullptr, text, caption, MB_TOPMOST);
    return 0;
}

namespace {

// Guards the three values below; the start and the frequency mean something only while the flag is
// set.
std::mutex g_clockMutex;
bool g_bClockStarted = false;
int64_t g_iClockStart = 0;
int64_t g_iClockFrequency = 0;

std::mutex g_systemMutex;
bool g_bSystemStarted = false;

}  // namespace

double QueryElapsedSeconds()
{
    LARGE_INTEGER now;
    if (!QueryPerformanceCounter(&now))
        return 0.0;
    std::lock_guard<std::mutex> lock(g_clockMutex);
    if (!g_bClockStarted) {
        LARGE_INTEGER frequency;
        // The frequency is the divisor below, so 0 is refused. The flag then stays clear and the
        // next call tries again.
        if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0)
            return 0.0;
        g_iClockFrequency = frequency.QuadPart;
        g_iClockStart = now.QuadPart;
        g_bClockStarted = true;
    }
    // Subtracting as integers first keeps the precision of large counter values. At 10000000 ticks
    // a second, 25000000 ticks give 2.5.
    return static_cast<double>(now.QuadPart - g_iClockStart) / static_cast<double>(g_iClockFrequency);
}

void ResetElapsedSeconds()
{
    std::lock_guard<std::mutex> lock(g_clockMutex);
    g_bClockStarted = false;
}

int CompareNamesNoCase(const char* a, const char* b)
{
    return platform::StrICmp(a, b);
}

int32_t MapInputControlCode(uint32_t code)
{
    // The bits are tested in a fixed order, and a code with several of them set belongs to the
    // first match. 0x10000105 gives 5, 0x40001003 gives 3 and 0x20000002 gives 2.
    if (code & 0x10000000u) {
        switch (code) {
        case 0x10000001u: return 0x10001;
        case 0x10000002u: return 0x10002;
        case 0x10000003u: return 0x20001;
        case 0x10000004u: return 0x20002;
        case 0x10000100u: return 0;
        default:
            if (code >= 0x10000101u && code <= 0x1000010Fu)
                return static_cast<int32_t>(code - 0x10000100u);
            return -1;
        }
    }
    if (code & 0x40000000u) {
        switch (code) {
        case 0x40000001u: return 0;
        case 0x40000002u: return 1;
        case 0x40000003u: return 2;
        default:
            if (code >= 0x40001000u && code <= 0x40001007u)
                return static_cast<int32_t>(code - 0x40001000u);
            return -1;
        }
    }
    if (code & 0x20000000u) {
        // The high bit is known to be set here, so this in effect refuses codes with 0x00010000
        // set.
        if ((code & 0x20010000u) == 0x20010000u)
            return -1;
        return static_cast<int32_t>(code & ~0x20000000u);
    }
    return -1;
}

float FastAtan2(float y, float x)
{
    if (x == 0.0f && y == 0.0f)
        return 0.0f;
    float r;
    float offset;
    // Dividing the smaller magnitude by the larger keeps r within -1 to 1 for the polynomial;
    // offset then turns the angle of x / y into that of y / x.
    if (std::fabs(x) < std::fabs(y)) {
        r = x / y;
        // A zero ratio has no sign to choose the offset by, so the sign of y decides.
        if (r == 0.0f)
            return y > 0.0f ? NI_HALF_PI : -NI_HALF_PI;
        offset = r > 0.0f ? NI_HALF_PI : -NI_HALF_PI;
    } else {
        r = y / x;
        if (r == 0.0f)
            return x > 0.0f ? 0.0f : NI_PI;
        offset = 0.0f;
    }
    const float r2 = r * r;
    float p = r * ((((0.0208351f * r2 - 0.085133f) * r2 + 0.180141f) * r2 - 0.3302995f) * r2 + 0.999866f);
    if (offset != 0.0f)
        p = offset - p;
    // The ratio loses the quadrant when x is negative. For y = 1, x = -2, r is -0.5 and p about
    // -0.464; adding pi gives 2.678.
    if (y < 0.0f && x < 0.0f)
        p = p - NI_PI;
    else if (y > 0.0f && x < 0.0f)
        p = p + NI_PI;
    return p;
}

float PseudoAngle(float y, float x)
{
    // The direction of the origin is undefined; callers turn the angle into
    // an integer, so it must be a number.
    if (x == 0.0f && y == 0.0f)
        return 0.0f;
    // Counted in units of pi/4. For x = 1, y = 2 it is 2 - 0.5 = 1.5. The diagonal x = 1, y = -1
    // fails the strict comparison and gives 7, not -1.
    float eighths;
    if (x > 0.0f) {
        if (y > 0.0f)
            eighths = x > y ? y / x : 2.0f - x / y;
        else
            eighths = x > -y ? y / x : 6.0f + x / -y;
    } else {
        if (y > 0.0f)
            eighths = -x > y ? 4.0f - y / -x : 2.0f + -x / y;
        else
            eighths = -x > -y ? 4.0f + y / x : 6.0f - x / y;
    }
    return eighths * NI_QUARTER_PI;
}

bool SystemStartup()
{
    // The engine keeps no log files, so starting only marks the module up.
    std::lock_guard<std::mutex> lock(g_systemMutex);
    // A repeated start answers false and changes nothing until SystemShutdown clears the flag.
    if (g_bSystemStarted)
        return false;
    g_bSystemStarted = true;
    return true;
}

bool SystemShutdown()
{
    std::lock_guard<std::mutex> lock(g_systemMutex);
    if (!g_bSystemStarted)
        return false;
    g_bSystemStarted = false;
    return true;
}

// The third parameter is ignored and is there to match ShowMessageFunction.
int ShowMessageDefault(const char* text, const char* caption, void*)
{
    return ShowMessage(text, caption);
}

ShowMessageFunction ShowMessageHook = ShowMessageDefault;
