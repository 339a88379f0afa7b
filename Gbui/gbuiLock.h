// The toolkit lock: one recursive lock for the library, its managers and the
// drawables. The main thread holds it for a frame's toolkit work, the loading
// thread for each layout it builds; the managers take it themselves.
#pragma once

class gbuiToolkitLock {
public:
    static void Lock();
    static void Unlock();
    // Whether the calling thread holds it.
    static bool HeldByCaller();
};

class gbuiLockGuard {
public:
    gbuiLockGuard() { gbuiToolkitLock::Lock(); }
    ~gbuiLockGuard() { gbuiToolkitLock::Unlock(); }
    gbuiLockGuard(const gbuiLockGuard&) = delete;
    gbuiLockGuard& operator=(const gbuiLockGuard&) = delete;
};

// Lets go of the lock for the scope, however deep the calling thread holds
// it, and takes it back as deep at the end: a thread that waits for another
// one that needs the lock (the main thread joining the loading thread) must
// not hold it while it waits.
class gbuiLockRelease {
public:
    gbuiLockRelease();
    ~gbuiLockRelease();
    gbuiLockRelease(const gbuiLockRelease&) = delete;
    gbuiLockRelease& operator=(const gbuiLockRelease&) = delete;

private:
    int m_depth;
};
