// Helpers of the scenario import tests: the data root of the fixtures, the
// log lines written meanwhile, and scenario folders written on the spot.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/TestPaths.h"
#include "GameData.h"
#include "platform/win32/Debug.h"
#include "tests/platform/FakeDebug.h"

namespace import_test {

// The fixture scenarios lie under tests/data; the seed is fixed and the log
// lines are collected.
class ImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldRoot = GameData::GetDataRoot();
        GameData::SetDataRoot(VLTR_TEST_DATA);
        GameData::SetScenarioImportSeed(7);
    }
    void TearDown() override
    {
        GameData::ClearScenarioImportSeed();
        GameData::SetDataRoot(m_oldRoot);
    }

    // Log lines that contain `part`.
    size_t LogLines(const std::string& part)
    {
        const std::vector<std::string> log = m_log.Lines();
        return static_cast<size_t>(std::count_if(log.begin(), log.end(), [&part](const std::string& line) {
            return line.find(part) != std::string::npos;
        }));
    }

    fakes::DebugOutput m_log;

private:
    std::filesystem::path m_oldRoot;
};

// A data root of its own with one scenario folder "Scen", removed at the end.
class TempScenario {
public:
    TempScenario()
    {
        static std::atomic<int> counter{0};
        root = std::filesystem::temp_directory_path() /
               ("vltr_import_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(root / "Scen");
        GameData::SetDataRoot(root);
    }
    ~TempScenario()
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    TempScenario(const TempScenario&) = delete;
    TempScenario& operator=(const TempScenario&) = delete;

    // A file of the scenario folder ("..\\" names the data root).
    void Write(const std::string& name, const std::string& text) const
    {
        std::filesystem::path file = root / "Scen";
        if (name.rfind("..\\", 0) == 0)
            file = root / name.substr(3);
        else
            file /= name;
        std::ofstream out(file, std::ios::binary);
        out << text;
    }

    // Builds `game` from the folder.
    void Load(GameData& game) const
    {
        game.sScenPath = "Scen\\";
        game.LoadScenarioCsv();
    }

    std::filesystem::path root;
};

// "Policies.csv" with no policy included but those listed (ID, name).
inline std::string PolicyTable(const std::vector<std::pair<int, std::string>>& included)
{
    std::string text = "ID,Name,Included\n";
    for (int i = 0; i < 27; ++i)
        text += std::to_string(i) + ",,0\n";
    for (const auto& [id, name] : included)
        text += std::to_string(id) + "," + name + ",1\n";
    return text;
}

}  // namespace import_test
