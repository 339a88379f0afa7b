#include "InGameServices.h"

#include <atomic>

namespace {

// Read by the loading thread.
std::atomic<InGameServices*> g_inGameServices{nullptr};

}  // namespace

InGameServices* GetInGameServices() { return g_inGameServices.load(); }

void SetInGameServices(InGameServices* services) { g_inGameServices.store(services); }
