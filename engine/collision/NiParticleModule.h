// The particle module: its guard, start-up and shutdown, and the class
// names it enters in the scene-file loader table.
#pragma once

#include <cstdint>

#include "NiStream.h"

// Start-up registers every name of the table, in order; a second call does
// nothing until shutdown has run. Shutdown removes the same names in the
// same order and does nothing when the module is not started.
void NiParticleModuleStartup();
void NiParticleModuleShutdown();
bool NiParticleModuleIsStarted();

// Counts the module's users; the first acquisition is where the module joins
// the engine's start-up table.
class NiParticleModuleGuard {
public:
    NiParticleModuleGuard() { Acquire(); }
    static void Acquire();
    static int32_t Count();
};

// The module's names in registration order with their create functions. A
// null create function marks a class this build does not have yet; start-up
// skips it.
struct NiParticleModuleName {
    const char* m_pcName;
    NiStream::CreateFunction m_pfnCreate;
};
const NiParticleModuleName* GetParticleModuleNames(uint32_t& count);
