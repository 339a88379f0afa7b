// Scenario folders a person may be handed: a pipe in place of Scenario.csv,
// a Scenario.csv of random bytes, a national map named outside the folder,
// a missing table or city layout. The editor and the model runner end with
// a message that says what is wrong and a failing exit, at once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "ProgramRun.h"

namespace fs = std::filesystem;

namespace {

class HostileScenarios : public ::testing::Test {
protected:
    void SetUp() override
    {
        work = fs::temp_directory_path() / ("vltr-hostile-scenarios-" + std::to_string(::getpid()));
        folder = CopySampleScenario(work, "Bad");
    }
    void TearDown() override { fs::remove_all(work); }

    // Scenario.csv with its MapFile cell replaced.
    void SetMapFile(const std::string& name)
    {
        std::string text = ReadFile(folder / "Scenario.csv");
        const size_t at = text.find("Kestria.ntl");
        ASSERT_NE(at, std::string::npos);
        text.replace(at, 11, name);
        std::ofstream(folder / "Scenario.csv", std::ios::binary) << text;
    }

    ProgramRun Editor()
    {
        return RunProgram({VLTR_PLOTFORGE, "--headless", "--data", (work / "data").string(),
                           (folder / "Scenario.csv").string()},
                          work, 20);
    }
    ProgramRun Simulator()
    {
        return RunProgram({VLTR_VLTRSIM, "--data", (work / "data").string(), "--scenario", "Bad", "--days", "1"}, work,
                          60);
    }

    fs::path work;
    fs::path folder;
};

void ExpectRefused(const ProgramRun& run, const std::string& message, double seconds)
{
    EXPECT_FALSE(run.timedOut);
    EXPECT_LT(run.seconds, seconds);
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) != 0) << run.status << "\n" << run.err;
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
}

TEST_F(HostileScenarios, PipeAsScenarioTableIsRefusedAtOnce)
{
    fs::remove(folder / "Scenario.csv");
    ASSERT_EQ(::mkfifo((folder / "Scenario.csv").c_str(), 0600), 0);
    ExpectRefused(Editor(), "not a regular file", 2.0);
}

TEST_F(HostileScenarios, RandomBytesAreNoScenario)
{
    std::mt19937 random(7);
    std::string bytes(3000, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    std::ofstream(folder / "Scenario.csv", std::ios::binary) << bytes;
    ExpectRefused(Editor(), "Scenario.csv is not a scenario table", 10);
    ExpectRefused(Simulator(), "Scenario.csv", 30);
}

TEST_F(HostileScenarios, MapOutsideTheFolderIsReported)
{
    SetMapFile("../../../outside/Kestria.ntl");
    ExpectRefused(Editor(), "../../../outside/Kestria.ntl", 10);
    ExpectRefused(Simulator(), "the national map \"../../../outside/Kestria.ntl\" leaves the scenario's folder", 30);
}

TEST_F(HostileScenarios, MissingTablesAreNamed)
{
    for (const char* table : {"Cities.csv", "VictoryConditions.csv"}) {
        SCOPED_TRACE(table);
        const std::string kept = ReadFile(folder / table);
        fs::remove(folder / table);
        const ProgramRun run = Editor();
        ExpectRefused(run, std::string(table) + " is missing", 10);
        EXPECT_EQ(run.err.find("is not a scenario file"), std::string::npos) << run.err;
        std::ofstream(folder / table, std::ios::binary) << kept;
    }
}

// A city linked to a layout whose file is gone: the editor says so (the
// scenario still opens) instead of calling it unlinked.
TEST_F(HostileScenarios, MissingLinkedLayoutIsNamed)
{
    fs::remove(folder / "Vellamar.lay");
    const ProgramRun run = Editor();
    EXPECT_FALSE(run.timedOut);
    EXPECT_NE(run.err.find("Vellamar.lay is missing"), std::string::npos) << run.err;
}

}  // namespace
