#include "GameServices.h"

#include <atomic>

namespace {

// Read by the loading thread.
std::atomic<GameServices*> g_inGameServices{nullptr};

}  // namespace

GameServices* GetGameServices() { return g_inGameServices.load(); }

void SetGameServices(GameServices* services) { g_inGameServices.store(services); }
