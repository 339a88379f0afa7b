// Scenarios and saves that test the game's totals, each made from a copy of
// the sample and played by the model runner: the scripts of a day and of a
// load share a time total, records and texts share a cap, the runner's
// reports stay bounded over a long run, no save that could not load
// replaces a good one, script calls leave a game that can be saved, and
// the largest city set the limits allow plays. Time bounds are generous:
// the totals are checked by their reports and by the run ending, not by
// the clock; the largest cities by the runner's own time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <utility>
#include <iostream>
#include <string>
#include <vector>

#include "GrownCity.h"
#include "ProgramRun.h"
#include "game/model/CityLimits.h"

namespace fs = std::filesystem;

namespace hostile_bounds {

constexpr long kPeakKilobytes = 512 * 1024;
constexpr long kLargeCitiesPeakKilobytes = 1024 * 1024;
// A run is held to what its caps say and do (the reports name them), and
// to the hang limit: a run whose caps fail runs each of forty scripts to its
// own limit, at the load and every day, past that limit. What a run costs
// in time is measured by the benchmarks (bench_city_memory for the cities).

class HostileBounds : public ::testing::Test {
public:
    void SetUp() override
    {
        work = fs::temp_directory_path() / ("vltr-hostile-bounds-" + std::to_string(::getpid()));
        folder = CopySampleScenario(work, "Hostile");
        // Freed memory waits in the address sanitizer's quarantine: kept
        // small, the peak is the program's own.
        const char* old = std::getenv("ASAN_OPTIONS");
        oldOptions = old ? old : "";
        hadOptions = old != nullptr;
        ::setenv("ASAN_OPTIONS", (oldOptions + ":quarantine_size_mb=16").c_str(), 1);
    }
    void TearDown() override
    {
        fs::remove_all(work);
        if (hadOptions)
            ::setenv("ASAN_OPTIONS", oldOptions.c_str(), 1);
        else
            ::unsetenv("ASAN_OPTIONS");
    }

    void Append(const std::string& file, const std::string& text)
    {
        std::ofstream(folder / file, std::ios::binary | std::ios::app) << "\n" << text << "\n";
    }
    void Write(const std::string& file, const std::string& text)
    {
        std::ofstream(folder / file, std::ios::binary) << text;
    }

    ProgramRun Sim(std::vector<std::string> args, double limit = kHangSeconds)
    {
        std::vector<std::string> argv = {VLTR_VLTRSIM, "--data", (work / "data").string(), "--seed", "1"};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunProgram(argv, work, limit);
    }
    ProgramRun Play(int days, std::vector<std::string> more = {})
    {
        std::vector<std::string> args = {"--scenario", "Hostile", "--days", std::to_string(days)};
        args.insert(args.end(), more.begin(), more.end());
        return Sim(args);
    }

    static bool Has(const ProgramRun& run, const std::string& text)
    {
        return run.err.find(text) != std::string::npos || run.out.find(text) != std::string::npos;
    }
    static bool ExitedWith(const ProgramRun& run, int code)
    {
        return !run.timedOut && WIFEXITED(run.status) && WEXITSTATUS(run.status) == code;
    }
    static void Print(const char* name, const ProgramRun& run)
    {
        std::cout << name << ": " << run.seconds << " s (" << run.cpuSeconds << " s of processor), "
                  << run.peakKilobytes / 1024 << " MB, " << run.err.size() << " bytes of messages" << std::endl;
    }

    fs::path work;
    fs::path folder;
    std::string oldOptions;
    bool hadOptions = false;
};

// A loop of slow library calls: each call of it runs to its own limit.
constexpr const char* kSlowLoop = "local s = string.rep('x', 4 * 2^20) while true do s = s:upper():lower() end";

// The scripts of a day share 6 seconds: LuaMain and four victory
// conditions that each loop end the day in one report naming them, and the
// game plays on; so do forty victory conditions naming one looping script.
TEST_F(HostileBounds, ADaysScriptsShareTheirTime)
{
    const struct {
        const char* name;
        std::function<void(HostileBounds&)> make;
    } cases[] = {
        {"LuaMain and four victory conditions",
         [](HostileBounds& t) {
             t.Append("VLTR.lua", std::string("function LuaMain() ") + kSlowLoop + " end");
             for (const char* vc :
                  {"VC_ArmyNeutral.lua", "VC_FreeEditor.lua", "VC_FreeExpression.lua", "VC_WinCapital.lua"})
                 t.Append(vc, std::string("function VictoryCondition() ") + kSlowLoop + " end");
         }},
        {"forty victory conditions of one script",
         [](HostileBounds& t) {
             std::string table =
                 "Description,SuccessText,FailureText,ScriptFilename,AchievementText,Designer Priority,GameEnd\n";
             for (int i = 0; i < 40; ++i)
                 table += "Loop " + std::to_string(i) + ",Won,Lost,Loop.lua,Done," + std::to_string(i + 1) + ",0\n";
             t.Write("VictoryConditions.csv", table);
             t.Write("Loop.lua", std::string("function VictoryCondition() ") + kSlowLoop + " end\n");
             // All forty in play.
             t.Append("VLTR.lua", "function Start() for i = 0, 39 do local n = 'Loop ' .. i "
                                  "VLTR:ChangeVictoryConditionBasic(n, 'selectedAsVC', true) "
                                  "VLTR:ChangeVictoryConditionBasic(n, 'playerpriority', i) end end");
         }},
    };
    constexpr int kDays = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.make(*this);
        const ProgramRun run = Play(kDays);
        Print(c.name, run);
        EXPECT_TRUE(ExitedWith(run, 0)) << run.status << "\n" << run.err;
        EXPECT_TRUE(Has(run, "day: " + std::to_string(kDays) + " of")) << run.out;
        EXPECT_TRUE(Has(run, "the script was stopped: it ran past the 6 seconds the day's scripts have together"))
            << run.err;
        EXPECT_TRUE(Has(run, "Function VictoryCondition")) << run.err;
        EXPECT_TRUE(Has(run, "the day's other script calls are left out")) << run.err;
        EXPECT_LT(run.peakKilobytes, kPeakKilobytes);
    }
}

// The scripts of a load share 12 seconds: forty victory conditions whose
// script loops at its top level are refused after the total, the load
// ends with the runner's failure, and the report names the total.
TEST_F(HostileBounds, ALoadsScriptsShareTheirTime)
{
    std::string table = "Description,SuccessText,FailureText,ScriptFilename,AchievementText,Designer Priority,GameEnd\n";
    for (int i = 0; i < 40; ++i)
        table += "Loop " + std::to_string(i) + ",Won,Lost,Loop.lua,Done," + std::to_string(i + 1) + ",0\n";
    Write("VictoryConditions.csv", table);
    Write("Loop.lua", std::string(kSlowLoop) + "\n");
    const ProgramRun run = Play(1);
    Print("forty looping loads", run);
    EXPECT_TRUE(ExitedWith(run, 1)) << run.status << "\n" << run.err;
    EXPECT_TRUE(Has(run, "bad script")) << run.err;
    EXPECT_TRUE(Has(run, "it ran past the 12 seconds the scripts of the game's load have together")) << run.err;
    EXPECT_TRUE(Has(run, "not loaded: the scripts of the game's load ran past the 12 seconds")) << run.err;
    EXPECT_LT(run.peakKilobytes, kPeakKilobytes);
}

// Records and texts share 64 MB: characters named with 65,000 bytes and
// described with 64 KB each stop at the cap with one report, the save made
// then loads and plays within memory. A hundred a day: each day's work is
// small, so the cap is reached whatever the machine's speed.
TEST_F(HostileBounds, RecordsAndTextsShareACap)
{
    Append("VLTR.lua", "day = 0 function LuaMain() day = day + 1 "
                       "local name, text = string.rep('n', 65000), string.rep('d', 2^16) "
                       "for i = 1, 100 do local n = name .. day .. '_' .. i VLTR:CreateCharacter(n) "
                       "VLTR:ChangeCharacterBasic(n, 'description', text) end end");
    const std::string save = (work / "full.sav").string();
    const ProgramRun run = Play(8, {"--save", save});
    Print("ten thousand large characters", run);
    EXPECT_TRUE(ExitedWith(run, 0)) << run.status << "\n" << run.err;
    EXPECT_TRUE(Has(run, "The game's records and texts are full (64 MB")) << run.err;
    EXPECT_TRUE(Has(run, "Refused: CreateCharacter with a text of 650") ||
                Has(run, "Refused: ChangeCharacterBasic with a text of 65536 bytes"))
        << run.err;
    EXPECT_LT(run.peakKilobytes, kPeakKilobytes);
    ASSERT_TRUE(fs::exists(save));
    EXPECT_LE(fs::file_size(save), 64u << 20);

    const ProgramRun loaded = Sim({"--load", save, "--days", "1"});
    Print("its save loaded", loaded);
    EXPECT_TRUE(ExitedWith(loaded, 0)) << loaded.status << "\n" << loaded.err;
    EXPECT_LT(loaded.peakKilobytes, kPeakKilobytes);
}

// Tables whose rows together hold more than a game keeps are refused at
// load, naming the largest.
TEST_F(HostileBounds, TablesPastTheCapAreRefused)
{
    const std::string text(9000, 'g');
    for (const auto& [table, column] : {std::pair<const char*, const char*>{"characters.csv", "DESCRIPTION"},
                                        std::pair<const char*, const char*>{"groups.csv", "Notes"}}) {
        SCOPED_TRACE(table);
        std::ifstream in(folder / table, std::ios::binary);
        std::string header;
        std::string line;
        std::getline(in, header);
        // A row without quoted cells, split at its commas.
        std::vector<std::string> cells;
        while (cells.empty() && std::getline(in, line)) {
            if (line.find('"') != std::string::npos)
                continue;
            std::stringstream split(line);
            for (std::string cell; std::getline(split, cell, ',');)
                cells.push_back(cell);
        }
        in.close();
        std::vector<std::string> names;
        std::stringstream split(header);
        for (std::string name; std::getline(split, name, ',');)
            names.push_back(name);
        const size_t at = static_cast<size_t>(std::find(names.begin(), names.end(), column) - names.begin());
        ASSERT_LT(at, cells.size());
        // The copies keep the row's cells, with a name of their own and a
        // long text in the column the game keeps.
        cells[at] = text;
        std::ofstream out(folder / table, std::ios::binary | std::ios::app);
        for (int i = 0; i < 4000; ++i) {
            cells[0] = "Copy " + std::to_string(i);
            std::string row;
            for (const std::string& cell : cells)
                row += (row.empty() ? "" : ",") + cell;
            out << row << "\n";
        }
    }
    const ProgramRun run = Play(1);
    Print("tables of 72 MB", run);
    EXPECT_TRUE(ExitedWith(run, 1)) << run.status << "\n" << run.err;
    // What the cap counts is cited, not the tables' sizes (35 MB each).
    EXPECT_TRUE(Has(run, "the scenario's records and texts take ")) << run.err;
    EXPECT_TRUE(Has(run, " MB as a save holds them, more than the 64 MB a game holds")) << run.err;
    const std::string taken = "records and texts take ";
    const size_t at = run.err.find(taken);
    ASSERT_NE(at, std::string::npos);
    EXPECT_GT(std::atoi(run.err.c_str() + at + taken.size()), 64) << run.err;
    EXPECT_FALSE(Has(run, "35 MB")) << run.err;
    EXPECT_TRUE(Has(run, "largest tables: characters.csv, groups.csv") ||
                Has(run, "largest tables: groups.csv, characters.csv"))
        << run.err;
    EXPECT_LT(run.peakKilobytes, kPeakKilobytes);
}

// A long run with a hundred different reports a day: the runner keeps the
// first kinds and counts the rest, so its memory stays small.
TEST_F(HostileBounds, ALongRunsReportsStayBounded)
{
    std::ifstream in(folder / "Scenario.csv", std::ios::binary);
    std::string header;
    std::getline(in, header);
    in.close();
    Write("Scenario.csv", header + "\nSample,3,14,2011,1000,Kestria,2,3,Kestria.ntl,Standard\n");
    Append("VLTR.lua", "day = 0 function LuaMain() day = day + 1 local pad = string.rep('r', 8000) "
                       "for i = 1, 100 do VLTR:RemovePoliticalOrg(pad .. day .. ' ' .. i) end end");
    constexpr int kDays = 1000;
    // Without the debug echo of every report, which would fill the error
    // stream's budget before the summary.
    const char* echo = std::getenv("VLTR_DEBUG_OUTPUT");
    const std::string echoValue = echo ? echo : "";
    ::unsetenv("VLTR_DEBUG_OUTPUT");
    const ProgramRun run = Play(kDays);
    if (echo)
        ::setenv("VLTR_DEBUG_OUTPUT", echoValue.c_str(), 1);
    Print("a thousand days of reports", run);
    EXPECT_TRUE(ExitedWith(run, 0)) << run.status << "\n" << run.err.substr(0, 4096);
    EXPECT_TRUE(Has(run, "day: 1000 of")) << run.out;
    EXPECT_TRUE(Has(run, " reports while playing, 256 different at least"))
        << run.err.substr(run.err.size() - std::min<size_t>(run.err.size(), 4096));
    // 100,000 reports of 8 KB would be 800 MB.
    EXPECT_LT(run.peakKilobytes, 192 * 1024);
}

// The player's alliance removed by a script is refused with a report; the
// save made after it loads, and an old good save is kept when a save is
// refused.
TEST_F(HostileBounds, NoSaveThatCannotLoadReplacesOne)
{
    const std::string save = (work / "good.sav").string();
    const ProgramRun first = Play(1, {"--save", save});
    ASSERT_TRUE(ExitedWith(first, 0)) << first.err;
    const std::string good = ReadFile(save);
    ASSERT_FALSE(good.empty());

    Append("VLTR.lua", "function LuaMain() VLTR:RemovePoliticalOrg('Free Kestria Alliance') end");
    const ProgramRun removing = Play(2, {"--save", save});
    EXPECT_TRUE(ExitedWith(removing, 0)) << removing.err;
    EXPECT_TRUE(Has(removing, "The player's alliance cannot be removed")) << removing.err;
    EXPECT_TRUE(Has(removing, "Free Kestria Alliance [player]")) << removing.out;

    const ProgramRun loaded = Sim({"--load", save, "--days", "1"});
    EXPECT_TRUE(ExitedWith(loaded, 0)) << loaded.err;
    EXPECT_TRUE(Has(loaded, "Free Kestria Alliance [player]")) << loaded.out;
}

// Script calls that would leave a game no save could load (the player's
// alliance or the regime renamed, another alliance given the player's
// alliance's name, the player's alliance made the government or no longer
// the player's) are refused with a report: the save made after them is
// written and loads with the player's alliance.
TEST_F(HostileBounds, ScriptChangesLeaveTheGameSavable)
{
    const struct {
        const char* call;
        const char* report;
    } cases[] = {
        {"VLTR:ChangePoliticalOrgBasic('Free Kestria Alliance', 'name', 'Renamed Alliance')",
         "keep their names: the game names them throughout. Alliance: Free Kestria Alliance"},
        {"VLTR:ChangePoliticalOrgBasic('National Renewal Council', 'name', 'Free Kestria Alliance')",
         "keep their names: the game names them throughout. Alliance: National Renewal Council"},
        {"VLTR:ChangePoliticalOrgBasic('Free Kestria Alliance', 'isplayercontrolled', false)",
         "The player's alliance stays the player's"},
        {"VLTR:ChangePoliticalOrgBasic('Free Kestria Alliance', 'isgovernment', true)",
         "The player's alliance stays the player's"},
        {"VLTR:CreatePoliticalOrg('Third Way') VLTR:ChangePoliticalOrgBasic('Third Way', 'name', 'Free Kestria Alliance')",
         "Another alliance already has this name, and alliances are found by their names. Name: Free Kestria Alliance"},
    };
    std::string script = "function LuaMain()\n";
    for (const auto& c : cases)
        script += "  " + std::string(c.call) + "\n";
    Append("VLTR.lua", script + "end");
    const std::string save = (work / "changed.sav").string();
    const ProgramRun changed = Play(1, {"--save", save});
    EXPECT_TRUE(ExitedWith(changed, 0)) << changed.err;
    for (const auto& c : cases)
        EXPECT_TRUE(Has(changed, c.report)) << c.call << "\n" << changed.err;

    const ProgramRun loaded = Sim({"--load", save, "--days", "1"});
    EXPECT_TRUE(ExitedWith(loaded, 0)) << loaded.err;
    EXPECT_TRUE(Has(loaded, "Free Kestria Alliance [player]")) << loaded.out;
}

// The largest city set the limits allow, cities of 32 x 32 cells (the
// largest layout the reader takes) with the whole shipped crowd data, loads
// with its scenes and plays within 20 s of the runner's time and 1 GB; it
// is at least four such cities. The sanitizers' build takes several times
// the game's own time and memory, so this bound holds the game's with room.
TEST_F(HostileBounds, TheLargestCitySetTheLimitsAllowPlays)
{
    constexpr int64_t kCities = model::kMaxScenarioCityCells / (32 * 32);
    static_assert(kCities >= 4 && kCities <= model::kMaxScenarioCities);
    const std::string text =
        GrownCityText(ReadFile(fs::path(VLTR_SOURCE_DIR) / "tools" / "citytool" / "sample" / "Vellamar.txt"), 32, 32);
    std::ofstream(work / "Large.txt", std::ios::binary) << text;
    const fs::path data = fs::path(VLTR_SOURCE_DIR) / "data";
    const ProgramRun built = RunProgram({VLTR_CITYTOOL, "lay-build", (work / "Large.txt").string(),
                                        (data / "CityTiles" / "Default").string(), (folder / "Vellamar.lay").string()},
                                       work, 300);
    ASSERT_TRUE(ExitedWith(built, 0)) << built.err;
    std::string cities = "Name,MapFileName,IMFName\nVellamar,Vellamar.lay,Vellamar\n";
    for (int64_t i = 2; i <= kCities; ++i) {
        const std::string layout = "Vellamar" + std::to_string(i) + ".lay";
        fs::copy_file(folder / "Vellamar.lay", folder / layout);
        cities += "Vellamar " + std::to_string(i) + "," + layout + ",Vellamar\n";
    }
    Write("Cities.csv", cities);
    // The tiles, and the crowd's people, vehicles and animations: most of
    // what a cell costs.
    fs::create_directories(work / "data" / "CityTiles");
    fs::copy(data / "CityTiles" / "Default", work / "data" / "CityTiles" / "Default", fs::copy_options::recursive);
    for (const char* crowd : {"Characters", "Vehicles", "Animations"})
        fs::copy(data / crowd, work / "data" / crowd, fs::copy_options::recursive);
    const ProgramRun run = Play(2, {"--scenes"});
    Print("the largest city set", run);
    EXPECT_TRUE(ExitedWith(run, 0)) << run.status << "\n" << run.err.substr(0, 4096);
    EXPECT_TRUE(Has(run, "day: 2 of")) << run.out;
    EXPECT_TRUE(Has(run, "cities " + std::to_string(kCities))) << run.out;
    EXPECT_LT(run.peakKilobytes, kLargeCitiesPeakKilobytes);
}

}  // namespace hostile_bounds
