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

inline std::vector<uint8_t> BuildSceneText(const std::string& text)
{
    NifScene scene;
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(ParseNifSceneText(text, scene, error)) << error;
    EXPECT_TRUE(BuildNifScene(scene, bytes, error)) << error;
    return bytes;
}

inline std::string ReadSceneFixture(const std::string& name)
{
    std::ifstream in(std::string(VLTR_TEST_DATA) + "/scenes/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::vector<uint8_t> SaveToBytes(NiStream& stream)
{
    uint8_t* data = nullptr;
    uint32_t size = 0;
    EXPECT_TRUE(stream.SaveToBuffer(data, size));
    std::vector<uint8_t> bytes(data, data + size);
    delete[] data;
    return bytes;
}

inline bool LoadBytes(NiStream& stream, const std::vector<uint8_t>& bytes)
{
    return stream.LoadFromBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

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
