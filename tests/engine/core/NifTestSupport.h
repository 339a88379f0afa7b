// Shared helpers of the stream tests: the main module and the test classes
// for a scope, scene texts built into bytes, and save and load shortcuts.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "NiModules.h"
#include "NiStream.h"
#include "NifSceneDump.h"
#include "NifSceneText.h"
#include "NifTestClasses.h"
#include "SceneBytes.h"

// Starts the main module and registers the test classes; shuts both down.
class ScopedNifClasses {
public:
    ScopedNifClasses()
    {
        NiMainModuleStartup();
        RegisterNifTestClasses();
    }
    ~ScopedNifClasses()
    {
        UnregisterNifTestClasses();
        NiMainModuleShutdown();
    }
    ScopedNifClasses(const ScopedNifClasses&) = delete;
    ScopedNifClasses& operator=(const ScopedNifClasses&) = delete;
};

// The smallest loadable file of a version: one property, listed on top.
inline std::string OnePropertyScene(const std::string& version, bool userVersion, bool groupIndex)
{
    std::string text = "version " + version + "\n";
    if (userVersion)
        text += "userversion 0\n";
    text += "object P TestProperty\n";
    if (groupIndex)
        text += "u32 0\n";
    return text + "u32 5 color 1 2 3\ntop P\n";
}
