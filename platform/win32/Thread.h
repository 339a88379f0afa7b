// Threads, critical sections and condition variables in the shape the city's
// path planner calls them, over std::thread, std::recursive_mutex and
// std::condition_variable_any. Tests can make thread creation fail.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "platform/win32/Win32Types.h"

#ifndef WINAPI
#define WINAPI
#endif

using LPTHREAD_START_ROUTINE = DWORD(WINAPI*)(void* parameter);

constexpr DWORD CREATE_SUSPENDED = 0x00000004;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// A critical section may be entered again by the thread that holds it. The
// object is usable once constructed; Initialize and Delete keep the callers'
// pairing and catch use outside it in debug builds.
struct CRITICAL_SECTION {
    std::recursive_mutex mutex;
    bool initialised = false;
};

// Sleeping on it releases the critical section given and retakes it before
// returning. Usable once constructed, as a zero-filled one is.
struct CONDITION_VARIABLE {
    std::condition_variable_any cv;
};

// Creates a thread that runs `start(parameter)`. With CREATE_SUSPENDED it
// waits for ResumeThread before calling `start`. Answers null (and creates
// nothing) on failure. The stack size and attributes are not used. The
// handle stays valid until CloseHandle, after the thread ends or not.
HANDLE CreateThread(void* attributes, size_t stackSize, LPTHREAD_START_ROUTINE start, void* parameter,
                    DWORD flags, DWORD* threadId);
// Lets a suspended thread run. Answers the previous suspend count (1 or 0),
// or (DWORD)-1 for a handle that is not a thread.
DWORD ResumeThread(HANDLE thread);
// Waits until the thread has ended or `milliseconds` have passed (INFINITE:
// no limit). WAIT_OBJECT_0 once it has ended.
DWORD WaitForSingleObject(HANDLE thread, DWORD milliseconds);
// The thread's exit code once it has ended.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);
// Frees the handle. A thread still running goes on to its end on its own.
BOOL CloseHandle(HANDLE handle);

void InitializeCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);

void InitializeConditionVariable(CONDITION_VARIABLE* cv);
// Releases the section (held once by the caller), sleeps until woken or the
// time is up, and takes it again. FALSE when the time ran out. Wake-ups may
// be spurious: callers test their condition again.
BOOL SleepConditionVariableCS(CONDITION_VARIABLE* cv, CRITICAL_SECTION* section, DWORD milliseconds);
void WakeConditionVariable(CONDITION_VARIABLE* cv);

namespace platform {

// While alive, every CreateThread answers null.
class ScopedThreadCreateFault {
public:
    ScopedThreadCreateFault();
    ~ScopedThreadCreateFault();
    ScopedThreadCreateFault(const ScopedThreadCreateFault&) = delete;
    ScopedThreadCreateFault& operator=(const ScopedThreadCreateFault&) = delete;
};

}  // namespace platform
