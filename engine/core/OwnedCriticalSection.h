// The recursive lock that guards the engine's process-wide tables: a
// critical section with the id of the thread holding it and the depth of
// nested entries.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

class OwnedCriticalSection {
public:
    OwnedCriticalSection() = default;
    OwnedCriticalSection(const OwnedCriticalSection&) = delete;
    OwnedCriticalSection& operator=(const OwnedCriticalSection&) = delete;

    // The owner may enter again; each Enter needs its Leave.
    void Enter()
    {
        m_kMutex.lock();
        m_kOwner.store(std::this_thread::get_id(), std::memory_order_relaxed);
        ++m_uiDepth;
    }
    void Leave()
    {
        if (--m_uiDepth == 0)
            m_kOwner.store(std::thread::id(), std::memory_order_relaxed);
        m_kMutex.unlock();
    }

    // The holding thread (a default id when free); any thread may ask.
    std::thread::id GetOwner() const { return m_kOwner.load(std::memory_order_relaxed); }
    // Nesting depth; meaningful to the owner only.
    uint32_t GetDepth() const { return m_uiDepth; }

private:
    std::recursive_mutex m_kMutex;
    std::atomic<std::thread::id> m_kOwner{};
    uint32_t m_uiDepth = 0;
};

// Holds the lock for a scope.
class OwnedLockGuard {
public:
    explicit OwnedLockGuard(OwnedCriticalSection& lock) : m_kLock(lock) { m_kLock.Enter(); }
    ~OwnedLockGuard() { m_kLock.Leave(); }
    OwnedLockGuard(const OwnedLockGuard&) = delete;
    OwnedLockGuard& operator=(const OwnedLockGuard&) = delete;

private:
    OwnedCriticalSection& m_kLock;
};
