/*
 * Keeps one shared set of screen sizes, created on first use, and recomputes the aspect on each
 * size change. Get reads an atomic pointer without locking once the object exists.
 */
#include "gbuiScreenMetrics.h"

#include <atomic>
#include <mutex>

namespace {
std::atomic<gbuiScreenMetrics*> g_metrics{nullptr};
std::mutex g_createLock;
}  // namespace

gbuiScreenMetrics* gbuiScreenMetrics::Get()
{
    gbuiScreenMetrics* metrics = g_metrics.load(std::memory_order_acquire);
    if (metrics)
        return metrics;
    std::lock_guard<std::mutex> lock(g_createLock);
    // Read again under the lock, since another thread may have created the object meanwhile.
    metrics = g_metrics.load(std::memory_order_relaxed);
    if (!metrics) {
        metrics = new gbuiScreenMetrics;
        g_metrics.store(metrics, std::memory_order_release);
    }
    return metrics;
}

void gbuiScreenMetrics::Destroy()
{
    std::lock_guard<std::mutex> lock(g_createLock);
    delete g_metrics.exchange(nullptr);
}

void gbuiScreenMetrics::UpdateAspect() { aspect = height != 0.0f ? width / height : 4.0f / 3.0f; }

void gbuiScreenMetrics::SetWidth(float value)
{
    width = value;
    UpdateAspect();
}

void gbuiScreenMetrics::SetHeight(float value)
{
    height = value;
    UpdateAspect();
}
