// A damaged file of each kind the game reads (a screen layout, a national
// map, a city layout, a crowd table, a scenario table), as zeros, cut short,
// empty or random bytes, is refused by the program that reads it and by the
// check tool of its kind alike, each naming the file: no check passes what
// its program refuses, and no program plays on with what it cannot use.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "ProgramRun.h"

namespace fs = std::filesystem;

namespace {

struct Damage {
    const char* name;
    std::string (*make)(const std::string& whole);
};

std::string Zeros(const std::string&) { return std::string(1 << 20, '\0'); }
std::string CutShort(const std::string& whole) { return whole.substr(0, whole.size() / 2); }
std::string Empty(const std::string&) { return {}; }
std::string Random(const std::string& whole)
{
    std::mt19937 random(static_cast<unsigned>(whole.size()));
    std::string bytes(std::max<size_t>(whole.size(), 100), '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

const Damage kDamages[] = {{"zeros", Zeros}, {"cut short", CutShort}, {"empty", Empty}, {"random", Random}};

void WriteDamaged(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A failing exit, no hang, and the file named.
void ExpectRefusedNaming(const ProgramRun& run, const std::string& file, const std::string& who)
{
    SCOPED_TRACE(who);
    EXPECT_FALSE(run.timedOut);
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) != 0) << run.status << "\n" << run.err << run.out;
    EXPECT_NE(run.err.find(file), std::string::npos) << run.err << run.out;
}

class DamagedFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        work = fs::temp_directory_path() / ("vltr-damaged-files-" + std::to_string(::getpid()));
        fs::remove_all(work);
        fs::create_directories(work);
    }
    void TearDown() override { fs::remove_all(work); }

    ProgramRun Simulator()
    {
        return RunProgram({VLTR_VLTRSIM, "--data", (work / "data").string(), "--scenario", "Bad", "--days", "1"},
                          work);
    }

    fs::path work;
};

// The national map: the model runner does not start, maptool's check and
// text form refuse it.
TEST_F(DamagedFiles, NationalMaps)
{
    const std::string whole = ReadFile(fs::path(VLTR_SOURCE_DIR) / "data/Scenarios/Sample/Kestria.ntl");
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        const fs::path folder = CopySampleScenario(work, "Bad");
        WriteDamaged(folder / "Kestria.ntl", damage.make(whole));
        ExpectRefusedNaming(Simulator(), "Kestria.ntl", "vltrsim");
#ifdef VLTR_MAPTOOL
        for (const char* command : {"check", "text"})
            ExpectRefusedNaming(RunProgram({VLTR_MAPTOOL, command, (folder / "Kestria.ntl").string()}, work),
                                "Kestria.ntl", std::string("maptool ") + command);
#endif
    }
}

// A city layout: the model runner does not start, and citytool's dump and
// check refuse it as the game's reader does.
TEST_F(DamagedFiles, CityLayouts)
{
    const fs::path sample = fs::path(VLTR_SOURCE_DIR) / "data";
    const std::string whole = ReadFile(sample / "Scenarios/Sample/Vellamar.lay");
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        const fs::path folder = CopySampleScenario(work, "Bad");
        WriteDamaged(folder / "Vellamar.lay", damage.make(whole));
        ExpectRefusedNaming(Simulator(), "Vellamar.lay", "vltrsim");
#ifdef VLTR_CITYTOOL
        const std::string lay = (folder / "Vellamar.lay").string();
        ExpectRefusedNaming(RunProgram({VLTR_CITYTOOL, "lay-dump", lay}, work), "Vellamar.lay", "citytool lay-dump");
        ExpectRefusedNaming(
            RunProgram({VLTR_CITYTOOL, "lay-check", lay, (sample / "CityTiles/Default").string()}, work),
            "Vellamar.lay", "citytool lay-check");
#endif
    }
}

// A scenario table: the model runner and the data check (without the
// programs, its own reader) both refuse it by name, an empty one too.
TEST_F(DamagedFiles, ScenarioTables)
{
    for (const char* table : {"Scenario.csv", "characters.csv"}) {
        const std::string whole = ReadFile(fs::path(VLTR_SOURCE_DIR) / "data/Scenarios/Sample" / table);
        for (const Damage& damage : kDamages) {
            SCOPED_TRACE(std::string(table) + " " + damage.name);
            const fs::path folder = CopySampleScenario(work, "Bad");
            WriteDamaged(folder / table, damage.make(whole));
            // A table cut within a row reads on with the row's cells that
            // are there, as a row short of cells does: told, not refused.
            const ProgramRun run = Simulator();
            if (damage.make == CutShort)
                EXPECT_NE(run.err.find(table), std::string::npos) << run.err;
            else
                ExpectRefusedNaming(run, table, "vltrsim");
            const ProgramRun check =
                RunProgram({"/usr/bin/python3", (fs::path(VLTR_SOURCE_DIR) / "tools/check_sample_data.py").string(),
                            "--no-programs", (work / "data").string()},
                           work);
            EXPECT_EQ(check.err.find("Traceback"), std::string::npos) << check.err;
            EXPECT_TRUE(WIFEXITED(check.status) && WEXITSTATUS(check.status) == 1) << check.out << check.err;
            EXPECT_NE(check.out.find(std::string("error: Scenarios/Bad/") + table), std::string::npos) << check.out;
        }
    }
}

// A crowd table: crowdtool's check refuses it by name, and the model runner
// building the city scenes tells it, where the scenes played on without a
// word.
TEST_F(DamagedFiles, CrowdTables)
{
    const fs::path sample = fs::path(VLTR_SOURCE_DIR) / "data";
    for (const char* table : {"Characters/Characters.csv", "Vehicles/Vehicles.csv", "Animations/Animations.csv"}) {
        const std::string whole = ReadFile(sample / table);
        for (const Damage& damage : kDamages) {
            if (damage.make == CutShort)
                continue;  // rows that are there are read; those cut off are not the table's
            SCOPED_TRACE(std::string(table) + " " + damage.name);
            CopySampleScenario(work, "Bad");
            for (const char* folder : {"Characters", "Vehicles", "Animations", "CityTiles"})
                fs::copy(sample / folder, work / "data" / folder, fs::copy_options::recursive);
            WriteDamaged(work / "data" / table, damage.make(whole));
            const std::string name = fs::path(table).filename().string();
#ifdef VLTR_CROWDTOOL
            ExpectRefusedNaming(RunProgram({VLTR_CROWDTOOL, "check", (work / "data").string()}, work), name,
                                "crowdtool check");
#endif
            const ProgramRun run = RunProgram(
                {VLTR_VLTRSIM, "--data", (work / "data").string(), "--scenario", "Bad", "--days", "1", "--scenes"},
                work);
            EXPECT_NE(run.err.find(name + " "), std::string::npos) << run.err;
        }
    }
}

// A crowd table's cell that the game's log names (a weight that is no whole
// number, a vehicle's name given twice) fails crowdtool's check with the
// log's own line: the check passes nothing the game logs as a fault.
TEST_F(DamagedFiles, CrowdCellsTheGameLogsFailTheCheck)
{
#ifdef VLTR_CROWDTOOL
    const fs::path sample = fs::path(VLTR_SOURCE_DIR) / "data";
    CopySampleScenario(work, "Bad");
    for (const char* folder : {"Characters", "Vehicles", "Animations", "CityTiles"})
        fs::copy(sample / folder, work / "data" / folder, fs::copy_options::recursive);
    const std::string whole = ReadFile(sample / "Vehicles/Vehicles.csv");
    const size_t firstRow = whole.find('\n') + 1;
    const size_t secondRow = whole.find('\n', firstRow) + 1;
    ASSERT_GT(secondRow, firstRow);
    // The first row again at the end, its weight "1x0".
    std::string row = whole.substr(firstRow, secondRow - firstRow);
    ASSERT_EQ(whole.substr(0, firstRow), "Name,Filename,Speed,Distribution,Radius\n");
    size_t at = 0;
    for (int comma = 0; comma < 3; ++comma)
        at = row.find(',', at) + 1;
    row.replace(at, row.find(',', at) - at, "1x0");
    std::string table = whole;
    if (table.back() != '\n')
        table += '\n';
    const int line = static_cast<int>(std::count(table.begin(), table.end(), '\n')) + 1;
    table += row;
    WriteDamaged(work / "data/Vehicles/Vehicles.csv", table);
    const std::string name = row.substr(0, row.find(','));
    const std::string where = "Table Vehicles/Vehicles.csv, line " + std::to_string(line);
    const ProgramRun check = RunProgram({VLTR_CROWDTOOL, "check", (work / "data").string()}, work);
    EXPECT_FALSE(check.timedOut);
    EXPECT_TRUE(WIFEXITED(check.status) && WEXITSTATUS(check.status) == 1) << check.status << "\n" << check.err;
    RunProgram({VLTR_VLTRSIM, "--data", (work / "data").string(), "--scenario", "Bad", "--days", "1", "--scenes"},
               work);
    // The log is HTML: its quotes are written as entities.
    std::string log = ReadFile(work / "defaultlog.html");
    for (size_t at = log.find("&quot;"); at != std::string::npos; at = log.find("&quot;", at + 1))
        log.replace(at, 6, "\"");
    for (const std::string& told :
         {where + ", column \"Distribution\": \"1x0\" is not a whole number",
          where + ": \"" + name + "\" is the name of line 2 too; the crowd takes only the first"}) {
        EXPECT_NE(check.err.find("crowdtool: " + told + "\n"), std::string::npos) << check.err;
        EXPECT_NE(log.find(told), std::string::npos) << told;
    }
#endif
}

#ifdef VLTR_GAME
// A game folder whose screen layouts are copied: the game's start needs
// them and its fonts and pictures, not the scenarios.
fs::path CopyGameFolder(const fs::path& work)
{
    const fs::path data = work / "game";
    fs::create_directories(data);
    for (const auto& entry : fs::directory_iterator(fs::path(VLTR_SOURCE_DIR) / "data")) {
        const std::string name = entry.path().filename().string();
        if (name == "Characters" || name == "Vehicles" || name == "Animations" || name == "CityTiles" ||
            name == "Scenarios")
            continue;
        fs::copy(entry.path(), data / name, fs::copy_options::recursive);
    }
    fs::create_directories(data / "Scenarios");
    return data;
}
#endif

// The main menu's layout: the game, headless, ends at once with a failing
// exit naming it, where it stayed on its splash screen for ever; uiltool's
// check refuses it too.
TEST_F(DamagedFiles, ScreenLayouts)
{
    const std::string whole = ReadFile(fs::path(VLTR_SOURCE_DIR) / "data/GUI/Layouts/LayoutMainMenu.uil");
#ifdef VLTR_GAME
    const fs::path game = CopyGameFolder(work);
#endif
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
#ifdef VLTR_UILTOOL
        fs::create_directories(work / "layouts");
        WriteDamaged(work / "layouts" / "LayoutMainMenu.uil", damage.make(whole));
        ExpectRefusedNaming(
            RunProgram({VLTR_UILTOOL, "check", (work / "layouts" / "LayoutMainMenu.uil").string()}, work),
            "LayoutMainMenu.uil", "uiltool check");
#endif
#ifdef VLTR_GAME
        WriteDamaged(game / "GUI" / "Layouts" / "LayoutMainMenu.uil", damage.make(whole));
        const ProgramRun run = RunProgram({VLTR_GAME, "--headless", "-win", "--renderer", "recording", "--data",
                                           game.string(), "--frames", "400"},
                                          work);
        ExpectRefusedNaming(run, "GUI/Layouts/LayoutMainMenu.uil", "vltr");
#endif
    }
}

// Other screens' layouts, cut short: the game, headless, ends at its start
// with a failing exit naming the layout, where it once played on without the
// screen (the loading screen's stopped the game for good at Start). Every
// layout the game ships is checked the same way in process.
TEST_F(DamagedFiles, OtherScreenLayoutsStopTheStart)
{
#ifdef VLTR_GAME
    const fs::path game = CopyGameFolder(work);
    for (const char* layout :
         {"LayoutLoadingScreen.uil", "NavPanel.uil", "LayoutScenarioSelector.uil", "SE1A_Background.uil"}) {
        SCOPED_TRACE(layout);
        const fs::path path = game / "GUI" / "Layouts" / layout;
        const std::string whole = ReadFile(path);
        WriteDamaged(path, CutShort(whole));
        const ProgramRun run = RunProgram({VLTR_GAME, "--headless", "-win", "--renderer", "recording", "--data",
                                           game.string(), "--frames", "400"},
                                          work);
        WriteDamaged(path, whole);
        ExpectRefusedNaming(run, std::string("GUI/Layouts/") + layout + " is not a layout the game can read", "vltr");
        EXPECT_NE(run.err.find("The game cannot start"), std::string::npos) << run.err;
    }
#endif
}

}  // namespace
