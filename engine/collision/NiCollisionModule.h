// The collision module's start-up and shutdown: the volume kind table and the
// four pair-test tables live from one to the other.
#pragma once

#include <cstdint>

// Each runs at most once per start; a second call does nothing.
void NiCollisionModuleStartup();
void NiCollisionModuleShutdown();
bool NiCollisionModuleIsStarted();

// Counts the module's users; the first acquisition is where the module joins
// the engine's start-up table.
class NiCollisionModuleGuard {
public:
    NiCollisionModuleGuard() { Acquire(); }
    static void Acquire();
    static int32_t Count();
};
