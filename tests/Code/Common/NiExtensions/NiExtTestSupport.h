// The engine extensions' tests: the engine modules started once for the
// program, a scratch data root per test with scene fixtures built into it,
// and the template store emptied after each test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "EngineFiles.h"
#include "EngineTestFiles.h"
#include "NiModules.h"
#include "Object3DManager.h"
#include "SceneBytes.h"
#include "platform/win32/Debug.h"

// Replaces every occurrence of `from` in a fixture text.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Where damaged copies of a file are cut: every offset of its last 24
// bytes, and every 11th before (each cut is a file written and loaded).
inline std::vector<size_t> CutOffsets(size_t size)
{
    std::vector<size_t> out;
    for (size_t n = 0; n < size; ++n)
        if (n % 11 == 0 || n + 24 >= size)
            out.push_back(n);
    return out;
}

class NiExtFilesTest : public EngineFilesTest {
protected:
    void SetUp() override
    {
        EngineFilesTest::SetUp();
        m_spRoot = std::make_unique<ScopedEngineDataRoot>(m_root);
        platform::ClearRecordedAsserts();
        m_iLiveAtStart = CObject3D::GetTotalObjects();
    }
    void TearDown() override
    {
        Object3DManager::Get()->DeleteAll();
        StoreLoadFolder("");
        m_spRoot.reset();
        EngineFilesTest::TearDown();
    }

    // A scene text built into a file under the data root.
    void WriteScene(const std::string& relative, const std::string& text)
    {
        const std::vector<uint8_t> bytes = BuildSceneText(text);
        Write(relative, std::string(bytes.begin(), bytes.end()));
    }
    void WriteFixture(const std::string& relative, const std::string& fixture)
    {
        WriteScene(relative, ReadSceneFixture(fixture));
    }

    std::unique_ptr<ScopedEngineDataRoot> m_spRoot;
    int32_t m_iLiveAtStart = 0;
};
