// Scene files for the animation tests: the main and animation modules for a
// scope, scene texts built into bytes, and save and load shortcuts.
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

inline std::vector<uint8_t> SceneBytes(const std::string& text)
{
    NifScene scene;
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(ParseNifSceneText(text, scene, error)) << error;
    EXPECT_TRUE(BuildNifScene(scene, bytes, error)) << error;
    return bytes;
}

inline std::string SceneFixture(const std::string& name)
{
    std::ifstream in(std::string(VLTR_TEST_DATA) + "/scenes/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::vector<uint8_t> SavedBytes(NiStream& stream)
{
    uint8_t* data = nullptr;
    uint32_t size = 0;
    EXPECT_TRUE(stream.SaveToBuffer(data, size));
    std::vector<uint8_t> bytes(data, data + size);
    delete[] data;
    return bytes;
}

inline bool LoadSceneBytes(NiStream& stream, const std::vector<uint8_t>& bytes)
{
    return stream.LoadFromBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
}
