// Threads over std::thread. A handle owns a shared record that the thread
// also holds, so a handle closed before the thread ends frees nothing the
// thread still uses.
#include "platform/win32/Thread.h"

#include <cassert>
#include <chrono>
#include <memory>
#include <system_error>
#include <thread>

namespace {

// Runs each thread through a wrapper that waits for permission to start, calls the routine and
// publishes its exit code. The handle and the running thread share one record, whose lock and
// single condition variable carry both the resume and the end signal. Creating, resuming, waiting
// and closing work on that record, while the critical section and condition variable functions
// pass straight to the standard types. A counter of active faults makes creation fail while it is
// above zero.
std::atomic<int> g_createFaults{0};
std::atomic<DWORD> g_nextThreadId{1};

struct ThreadRecord {
    std::mutex lock;
    std::condition_variable changed;
    bool resumed = false;
    bool ended = false;
    DWORD exitCode = 0;
};

// Magic first member tells a thread handle from anything else passed in.
constexpr uint32_t kThreadMagic = 0x54485244;  // "THRD"

struct ThreadHandle {
    uint32_t magic = kThreadMagic;
    std::shared_ptr<ThreadRecord> record;
    std::thread thread;
};

ThreadHandle* AsThread(HANDLE handle)
{
    auto* h = static_cast<ThreadHandle*>(handle);
    return h && h->magic == kThreadMagic ? h : nullptr;
}

void RunThread(std::shared_ptr<ThreadRecord> record, LPTHREAD_START_ROUTINE start, void* parameter)
{
    {
        std::unique_lock<std::mutex> hold(record->lock);
        // The flag is tested before sleeping, so a resume that came before the thread got here is
        // not lost.
        record->changed.wait(hold, [&] { return record->resumed; });
    }
    // Called without the lock, so that other threads can wait with a time limit, resume or ask for
    // the exit code while it runs.
    const DWORD code = start(parameter);
    std::lock_guard<std::mutex> hold(record->lock);
    // Set under the same lock as the ended flag, so whoever sees the thread ended also sees its
    // code.
    record->exitCode = code;
    record->ended = true;
    record->changed.notify_all();
}

}  // namespace

HANDLE CreateThread(void*, size_t, LPTHREAD_START_ROUTINE start, void* parameter, DWORD flags, DWORD* threadId)
{
    if (!start || g_createFaults.load() > 0)
        return nullptr;
    auto handle = std::make_unique<ThreadHandle>();
    handle->record = std::make_shared<ThreadRecord>();
    // Must be settled before the thread starts, as RunThread reads it at once.
    handle->record->resumed = (flags & CREATE_SUSPENDED) == 0;
    try {
        handle->thread = std::thread(RunThread, handle->record, start, parameter);
    } catch (const std::system_error&) {
        return nullptr;
    }
    // Taken only after the thread has started, so a failed creation uses up no id; the new thread
    // may already be running when the caller's id is written.
    const DWORD id = g_nextThreadId.fetch_add(1);
    if (threadId)
        *threadId = id;
    return handle.release();
}

DWORD ResumeThread(HANDLE thread)
{
    ThreadHandle* h = AsThread(thread);
    if (!h)
        return static_cast<DWORD>(-1);
    std::lock_guard<std::mutex> hold(h->record->lock);
    // The count is never above 1: the first call on a suspended thread answers 1, and a second
    // answers 0 and changes nothing.
    const DWORD previous = h->record->resumed ? 0 : 1;
    h->record->resumed = true;
    h->record->changed.notify_all();
    return previous;
}

DWORD WaitForSingleObject(HANDLE thread, DWORD milliseconds)
{
    ThreadHandle* h = AsThread(thread);
    if (!h)
        return WAIT_FAILED;
    std::unique_lock<std::mutex> hold(h->record->lock);
    // The predicate is tested before any sleep, so a wait of 0 milliseconds is a poll:
    // WAIT_OBJECT_0 if the thread has ended, WAIT_TIMEOUT if not.
    const auto ended = [&] { return h->record->ended; };
    if (milliseconds == INFINITE)
        h->record->changed.wait(hold, ended);
    else if (!h->record->changed.wait_for(hold, std::chrono::milliseconds(milliseconds), ended))
        return WAIT_TIMEOUT;
    return WAIT_OBJECT_0;
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode)
{
    ThreadHandle* h = AsThread(thread);
    if (!h || !exitCode)
        return FALSE;
    std::lock_guard<std::mutex> hold(h->record->lock);
    if (!h->record->ended)
        return FALSE;
    *exitCode = h->record->exitCode;
    return TRUE;
}

BOOL CloseHandle(HANDLE handle)
{
    ThreadHandle* h = AsThread(handle);
    if (!h)
        return FALSE;
    bool ended = false;
    {
        std::lock_guard<std::mutex> hold(h->record->lock);
        // Copied out so that the join below runs without the lock.
        ended = h->record->ended;
    }
    // An ended thread is joined so that nothing of it outlives the handle.
    if (ended)
        h->thread.join();
    else
        h->thread.detach();
    h->magic = 0;
    delete h;
    return TRUE;
}

void InitializeCriticalSection(CRITICAL_SECTION* section)
{
    section->initialised = true;
}

void EnterCriticalSection(CRITICAL_SECTION* section)
{
    assert(section->initialised);
    section->mutex.lock();
}

void LeaveCriticalSection(CRITICAL_SECTION* section)
{
    section->mutex.unlock();
}

void DeleteCriticalSection(CRITICAL_SECTION* section)
{
    section->initialised = false;
}

void InitializeConditionVariable(CONDITION_VARIABLE*) {}

BOOL SleepConditionVariableCS(CONDITION_VARIABLE* cv, CRITICAL_SECTION* section, DWORD milliseconds)
{
    if (milliseconds == INFINITE) {
        // The wait unlocks the mutex only once, so a section entered twice would stay held during
        // the sleep and shut out the thread meant to wake it.
        cv->cv.wait(section->mutex);
        return TRUE;
    }
    return cv->cv.wait_for(section->mutex, std::chrono::milliseconds(milliseconds)) == std::cv_status::no_timeout
               ? TRUE
               : FALSE;
}

void WakeConditionVariable(CONDITION_VARIABLE* cv)
{
    cv->cv.notify_one();
}

namespace platform {

ScopedThreadCreateFault::ScopedThreadCreateFault()
{
    // A count rather than a flag, so scopes may overlap: with two alive it is 2, and ending one
    // leaves 1, which still refuses creation.
    g_createFaults.fetch_add(1);
}

ScopedThreadCreateFault::~ScopedThreadCreateFault()
{
    g_createFaults.fetch_sub(1);
}

}  // namespace platform
