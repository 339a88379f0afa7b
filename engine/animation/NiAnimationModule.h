// The animation module: its guard, start-up and shutdown, and the class
// names it enters in the scene-file loader table.
#pragma once

#include <cstdint>

#include "NiStream.h"

// Each runs at most once per start; a second call does nothing.
void NiAnimationModuleStartup();
void NiAnimationModuleShutdown();
bool NiAnimationModuleIsStarted();

// Installed by start-up: rewrites the roll, look-at and path controllers of
// files before 10.1.0.104 into transform controllers with interpolators.
void AnimationPostLoadHook(NiStream& stream, NiObject* object);

// Counts the module's users; the first acquisition is where the module joins
// the engine's start-up table.
class NiAnimationModuleGuard {
public:
    NiAnimationModuleGuard() { Acquire(); }
    static void Acquire();
    static int32_t Count();
};

// The module's names in registration order, each with the class it creates
// (old names create a present class). A null create function marks a class
// this build does not have yet; start-up skips it.
struct NiAnimationModuleName {
    const char* m_pcName;
    const char* m_pcClassName;
    NiStream::CreateFunction m_pfnCreate;
};
const NiAnimationModuleName* GetAnimationModuleNames(uint32_t& count);
