/*
 * Keeps one process-wide pair of partition hooks, copied whole under a mutex, so a reader gets
 * load and destroy from the same call.
 */
#include "gbuiPlugs.h"

#include <algorithm>
#include <mutex>

#include "HtmlLog.h"
#include "NiSourceTexture.h"
#include "gbuiFiles.h"

namespace {
std::mutex g_hookLock;
gbuiPartitionHooks g_hooks;
}  // namespace

void SetGbuiPartitionHooks(const gbuiPartitionHooks& hooks)
{
    std::lock_guard<std::mutex> lock(g_hookLock);
    g_hooks = hooks;
}

gbuiPartitionHooks GetGbuiPartitionHooks()
{
    std::lock_guard<std::mutex> lock(g_hookLock);
    return g_hooks;
}
