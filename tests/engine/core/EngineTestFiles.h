// A scratch folder per test, removed afterwards, with helpers to write and
// read its files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

// Gives each test a folder named from the process id and the test name, so test programs running
// side by side stay apart. Write takes a path relative to that folder, while Read takes a full
// one, such as the path Write returns.
class EngineFilesTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_root = std::filesystem::temp_directory_path() /
                 ("vltr-engine-" + std::to_string(getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a crashed run with the same name may have left.
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    std::filesystem::path Write(const std::string& relative, const std::string& bytes)
    {
        const std::filesystem::path p = m_root / relative;
        std::filesystem::create_directories(p.parent_path());
        // The temporary stream closes with this statement, before the caller gets the path.
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    std::string Read(const std::filesystem::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path m_root;
};
