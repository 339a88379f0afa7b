// Scene files for the animation tests: the main and animation modules for a
// scope (the byte shortcuts come from the engine tests' SceneBytes.h).
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "NiAnimationModule.h"
#include "NiModules.h"
#include "NiStream.h"
#include "NifSceneText.h"
#include "SceneBytes.h"

class ScopedAnimationModule {
public:
    ScopedAnimationModule()
    {
        NiMainModuleStartup();
        NiAnimationModuleStartup();
    }
    ~ScopedAnimationModule()
    {
        NiAnimationModuleShutdown();
        NiMainModuleShutdown();
    }
    ScopedAnimationModule(const ScopedAnimationModule&) = delete;
    ScopedAnimationModule& operator=(const ScopedAnimationModule&) = delete;
};
