// The loading progress both threads touch: the step count, the total and the
// status text under one lock, the hooks' target and the thread's entry.
#include <atomic>
#include <string>

#include "GameServices.h"
#include "InGameRoot.h"
#include "LoadingScreen.h"
#include "OwnedCriticalSection.h"
#include "platform/win32/Clock.h"

namespace {

// Guards the three values below; both threads only read or write them while
// holding it and call nothing else meanwhile.
OwnedCriticalSection g_loadingLock;
// Can run past the total when more steps are reported than announced; the bar limits the fraction
// itself.
uint32_t g_progressCount = 0;
uint32_t g_progressTotal = 0;
std::string g_sharedStatus;
// Atomic because it is read on the loading thread without the lock.
std::atomic<LoadingStepHook> g_stepHook{nullptr};

const char* StatusKey(int32_t code)
{
    switch (code) {
    case 1: return "UI_LOADSCREEN_MSG1";
    case 2: return "UI_LOADSCREEN_MSG2";
    case 3: return "UI_LOADSCREEN_MSG3";
    case 4: return "UI_LOADSCREEN_MSG4";
    case 5: return "UI_LOADSCREEN_MSG5";
    // Code 0 and unknown codes share the general message.
    default: return "UI_LOADSCREEN_MSG0";
    }
}

}  // namespace

std::string FormatLoadingStatus(const std::string& text, const std::string& detail)
{
    // With "Loading %s..." and "Rome", at is 8 and the tail starts at 10, giving "Loading
    // Rome...". Without a marker the detail is dropped.
    const size_t at = text.find("%s");
    if (at == std::string::npos)
        return text;
    return text.substr(0, at) + detail + text.substr(at + 2);
}

void LoadingStatusCallback(int32_t code, const std::string& detail)
{
    GameServices* services = GetGameServices();
    std::string text = services ? services->GetLocalizedString(StatusKey(code)) : std::string();
    // Other codes show their text untouched, even if it holds a "%s".
    if (code >= 3 && code <= 5)
        text = FormatLoadingStatus(text, detail);
    SetLoadingProgressText(1, text);
    // Loaded once into a local, so a hook cleared between test and call cannot lead to a null
    // call.
    if (LoadingStepHook hook = g_stepHook.load())
        hook(code);
}

void SetLoadingStepHook(LoadingStepHook hook) { g_stepHook.store(hook); }

void SetLoadingProgressText(uint32_t step, const std::string& text)
{
    // Copying before the lock and swapping inside it keeps the allocation, and the release of the
    // old text, out of the guarded section.
    std::string copy = text;
    g_loadingLock.Enter();
    g_progressCount += step;
    g_sharedStatus.swap(copy);
    g_loadingLock.Leave();
}

uint32_t GetLoadingProgressCount()
{
    g_loadingLock.Enter();
    const uint32_t count = g_progressCount;
    g_loadingLock.Leave();
    return count;
}

uint32_t GetLoadingProgressTotal()
{
    g_loadingLock.Enter();
    const uint32_t total = g_progressTotal;
    g_loadingLock.Leave();
    return total;
}

std::string GetLoadingStatusText()
{
    g_loadingLock.Enter();
    std::string text = g_sharedStatus;
    g_loadingLock.Leave();
    return text;
}

void ResetLoadingProgress(uint32_t total, const std::string& text)
{
    g_loadingLock.Enter();
    g_progressCount = 0;
    g_progressTotal = total;
    g_sharedStatus = text;
    g_loadingLock.Leave();
}

DWORD LoadingThreadProc(void*)
{
    CreateInGameRoot();
    // Reported after the root is built, so it adds one step beyond those of the load itself.
    LoadingStatusCallback(5, std::string());
    Sleep(1);
    return 0;
}
