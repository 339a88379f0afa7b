// Scene texts built into bytes, fixtures read from the test data, and save
// and load shortcuts for streams: shared by every engine test program.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/TestPaths.h"
#include "NiStream.h"
#include "NifSceneText.h"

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
