// Threads, critical sections and condition variables of the win32 layer.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/win32/Thread.h"

namespace {

// Runs real threads through the win32 calls, with this struct as the state that a test and its
// thread share. A test creates a thread on one of the two functions below, waits on the handle for
// its end and then closes it. The struct lives on the test's stack, so the wait must come before
// the test returns.
struct Shared {
    // The section and the condition need their Initialize calls before use; only the test that
    // sleeps makes them, as CountRun touches runs alone.
    CRITICAL_SECTION lock;
    CONDITION_VARIABLE changed;
    std::atomic<int> runs{0};
    bool ready = false;  // under the lock
};

DWORD WINAPI CountRun(void* p)
{
    static_cast<Shared*>(p)->runs.fetch_add(1);
    return 7;
}

DWORD WINAPI SignalReady(void* p)
{
    auto* s = static_cast<Shared*>(p);
    EnterCriticalSection(&s->lock);
    // Set while the section is held, so the change cannot fall between the waiter's look at ready
    // and its sleep, where the wake would be lost.
    s->ready = true;
    WakeConditionVariable(&s->changed);
    LeaveCriticalSection(&s->lock);
    return 0;
}

TEST(Thread, SuspendedThreadRunsOnlyOnceResumed)
{
    Shared shared;
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, &CountRun, &shared, CREATE_SUSPENDED, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    // A wait of 0 only polls, and the suspended thread is not finished.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
    EXPECT_EQ(shared.runs.load(), 0);
    DWORD code = 0;
    EXPECT_FALSE(GetExitCodeThread(thread, &code));
    // Returns the suspend count from before the call: 1 for a thread created suspended, 0 once it
    // has run.
    EXPECT_EQ(ResumeThread(thread), 1u);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(shared.runs.load(), 1);
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(ResumeThread(thread), 0u);
    EXPECT_TRUE(CloseHandle(thread));
}

TEST(Thread, CreationFailsWhileTheFaultIsInstalled)
{
    Shared shared;
    {
        // Creation fails only while this object lives; the same call after the scope succeeds, and
        // the single run counted below is that thread's.
        platform::ScopedThreadCreateFault fault;
        EXPECT_EQ(CreateThread(nullptr, 0, &CountRun, &shared, 0, nullptr), nullptr);
    }
    HANDLE thread = CreateThread(nullptr, 0, &CountRun, &shared, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(thread));
    EXPECT_EQ(shared.runs.load(), 1);
    EXPECT_FALSE(CloseHandle(nullptr));
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
}

TEST(Thread, SleepingOnAConditionReleasesTheSection)
{
    Shared shared;
    InitializeCriticalSection(&shared.lock);
    InitializeConditionVariable(&shared.changed);
    EnterCriticalSection(&shared.lock);
    // Held twice by this thread: it is entered again, not deadlocked.
    EnterCriticalSection(&shared.lock);
    LeaveCriticalSection(&shared.lock);
    // Nothing signals yet, so the sleep times out after 1 ms and returns false.
    EXPECT_FALSE(SleepConditionVariableCS(&shared.changed, &shared.lock, 1));
    HANDLE thread = CreateThread(nullptr, 0, &SignalReady, &shared, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // The section is still held here, so the new thread can set ready only once the sleep lets go
    // of it. The loop looks again because a sleep may end without a signal.
    while (!shared.ready)
        SleepConditionVariableCS(&shared.changed, &shared.lock, INFINITE);
    LeaveCriticalSection(&shared.lock);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    CloseHandle(thread);
    // Only after the wait, since the thread still has to leave the section after its signal.
    DeleteCriticalSection(&shared.lock);
}

}  // namespace
