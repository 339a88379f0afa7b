/*
 * Guards the toolkit with one recursive mutex and counts per thread how deep it is held, so that a
 * scope can give up each level and take them all back.
 */
#include "gbuiLock.h"

#include <mutex>

namespace {
std::recursive_mutex& ToolkitMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}
thread_local int t_depth = 0;
}  // namespace

void gbuiToolkitLock::Lock()
{
    ToolkitMutex().lock();
    ++t_depth;
}

void gbuiToolkitLock::Unlock()
{
    --t_depth;
    ToolkitMutex().unlock();
}

bool gbuiToolkitLock::HeldByCaller() { return t_depth > 0; }

gbuiLockRelease::gbuiLockRelease() : m_depth(t_depth)
{
    // Unlock lowers t_depth, so the loop runs on the saved depth.
    for (int i = 0; i < m_depth; ++i)
        gbuiToolkitLock::Unlock();
}

gbuiLockRelease::~gbuiLockRelease()
{
    for (int i = 0; i < m_depth; ++i)
        gbuiToolkitLock::Lock();
}
