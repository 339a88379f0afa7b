// The engine's message-box hook and the error reporter's message-box object.
#include "ErrorDisplay.h"

#include <atomic>

#include "platform/win32/Debug.h"

namespace {

// Starts with the default, so a box shown before any SetMessageBoxHook call still appears.
std::atomic<MessageBoxHookFn> g_messageBoxHook{&DefaultMessageBoxHook};

}  // namespace

int DefaultMessageBoxHook(const char* message, const char* caption, void* /*param*/)
{
    MessageBoxA(nullptr, message, caption, MB_TOPMOST);
    return 0;
}

MessageBoxHookFn GetMessageBoxHook()
{
    return g_messageBoxHook.load();
}

void SetMessageBoxHook(MessageBoxHookFn hook)
{
    g_messageBoxHook.store(hook);
}

ErrorDisplay::ErrorDisplay(const char* message, const char* caption)
{
    // The hook is loaded once and that copy is tested, so a switch to null on another thread
    // cannot come between test and call.
    if (MessageBoxHookFn hook = GetMessageBoxHook())
        hook(message ? message : "", caption ? caption : "", nullptr);
}
