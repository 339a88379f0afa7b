// Scenarios whose scripts try to stall a day or grow the game without
// bound, each made from a copy of the sample and played by the model runner:
// the load ends in under 20 seconds and every day in under 7, the program
// stays under 512 MB, and the reports name what was stopped or refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRun.h"

namespace fs = std::filesystem;

namespace {

constexpr int kDays = 2;
// A script the caps fail to stop runs for hours: the hang limit of the run
// catches it, the reports say which cap stopped the others.
constexpr long kPeakKilobytes = 512 * 1024;

// Generates, in the script, the order of 1..n that drives table.sort's
// median-of-three pivot to the second smallest value of every range.
constexpr const char* kCraftedOrder = R"(
local function crafted(n)
  local at, value, nxt = {}, {}, 1
  for p = 1, n do at[p] = p end
  local low, high = 1, n
  while high - low > 2 do
    local mid = low + math.floor((high - low) / 2)
    value[at[low]] = nxt nxt = nxt + 1
    value[at[mid]] = nxt nxt = nxt + 1
    at[mid], at[high - 1] = at[high - 1], at[mid]
    at[high - 1], at[low + 1] = at[low + 1], at[high - 1]
    low = low + 2
  end
  local order = {}
  for p = 1, n do order[p] = value[p] or 0 end
  for p = 1, n do if order[p] == 0 then order[p] = nxt nxt = nxt + 1 end end
  return order
end
Crafted = crafted(100000)
function VictoryCondition()
  while true do
    local t = {}
    for i = 1, #Crafted do t[i] = Crafted[i] end
    table.sort(t)
  end
end
)";

class HostileScriptRuns : public ::testing::Test {
public:
    void SetUp() override
    {
        work = fs::temp_directory_path() / ("vltr-hostile-script-runs-" + std::to_string(::getpid()));
        folder = CopySampleScenario(work, "Hostile");
    }
    void TearDown() override { fs::remove_all(work); }

    void Append(const std::string& file, const std::string& text)
    {
        std::ofstream(folder / file, std::ios::binary | std::ios::app) << "\n" << text << "\n";
    }

    // The first cell of every row of a table of the sample.
    std::vector<std::string> Names(const std::string& table)
    {
        std::ifstream in(folder / table, std::ios::binary);
        std::vector<std::string> names;
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line))
            if (const size_t comma = line.find(','); comma != std::string::npos && comma > 0)
                names.push_back(line.substr(0, comma));
        return names;
    }

    static std::string LuaList(const std::vector<std::string>& names)
    {
        std::string list = "{";
        for (const std::string& n : names)
            list += "[==[" + n + "]==],";
        return list + "}";
    }

    ProgramRun Play()
    {
        return RunProgram({VLTR_VLTRSIM, "--data", (work / "data").string(), "--scenario", "Hostile", "--seed", "1",
                           "--days", std::to_string(kDays)},
                          work);
    }

    fs::path work;
    fs::path folder;
};

TEST_F(HostileScriptRuns, EveryDayEndsOnTimeWithinMemory)
{
    // Freed memory waits in the address sanitizer's quarantine: kept small,
    // the peak is the program's own.
    const char* old = std::getenv("ASAN_OPTIONS");
    const std::string options = std::string(old ? old : "") + ":quarantine_size_mb=16";
    ::setenv("ASAN_OPTIONS", options.c_str(), 1);

    const struct Case {
        const char* name;
        std::function<void(HostileScriptRuns&)> make;
        std::vector<std::string> expected;
        // The runner ends with a failure when a script of the scenario did
        // not load.
        bool scriptRefused = false;
        // One of these at least: which limit stops a load first depends on
        // the machine's speed.
        std::vector<std::string> anyOf = {};
    } cases[] = {
        {"crafted sort order in every victory condition",
         [](HostileScriptRuns& t) {
             for (const char* vc : {"VC_ArmyNeutral.lua", "VC_FreeEditor.lua", "VC_FreeExpression.lua",
                                    "VC_WinCapital.lua"})
                 t.Append(vc, kCraftedOrder);
         },
         {"Error in Lua Script in Function VictoryCondition: ", "the script was stopped: it ran"}},
        {"constructors that each make an instance",
         [](HostileScriptRuns& t) {
             t.Append("VLTR.lua", "Flood = class.inherit()\n"
                                  "local list, make = {n = 65536}, function() Flood:new() end\n"
                                  "for i = 0, 65535 do list[i] = make end\n"
                                  "Flood.__CTORS__ = list\n"
                                  "function LuaMain() while true do Flood:new() end end");
         },
         {"Error in Lua Script in Function LuaMain: ", "the script was stopped: it ran"}},
        // Twelve ask for more than the program may hold: each past the cap
        // is refused at it, so more of them would only take more time.
        {"twelve victory conditions of 55 MB",
         [](HostileScriptRuns& t) {
             std::ofstream table(t.folder / "VictoryConditions.csv", std::ios::binary);
             table << "Description,SuccessText,FailureText,ScriptFilename,AchievementText,Designer Priority,GameEnd\n";
             for (int i = 0; i < 12; ++i)
                 table << "Hog " << i << ",Won,Lost,Hog.lua,Done," << i + 1 << ",0\n";
             std::ofstream(t.folder / "Hog.lua", std::ios::binary)
                 << "local s = string.rep('m', 2^20 - 64) keep = {} for i = 1, 55 do keep[i] = s .. i end\n";
         },
         {},
         true,
         // A slow machine spends the load's time before the memory: a
         // script is then stopped, or the ones after it are not loaded.
         {"the scenario's scripts together reached their memory cap of 128 MB",
          "it ran past the 12 seconds the scripts of the game's load have together",
          "not loaded: the scripts of the game's load ran past the 12 seconds they have together"}},
        // The cap is reached with short tags: a megabyte copied for each of
        // 4,096 timers would race the time limit on a slow machine.
        {"timers with megabyte tags",
         [](HostileScriptRuns& t) {
             t.Append("VLTR.lua", "function LuaMain() local tag = string.rep('t', 2^20) "
                                  "for i = 1, 3 do VLTR:SetEventTimer(tag .. i, 1, 1) end "
                                  "for i = 1, 2100 do VLTR:SetEventTimer('timer ' .. i, 1, 1) end end");
         },
         {"The game holds 4096 event timers", "1048577 bytes given, 1024 kept"}},
        {"28 MB descriptions on every character and group",
         [](HostileScriptRuns& t) {
             t.Append("VLTR.lua", "function LuaMain() local big = string.rep('d', 28 * 2^20) "
                                  "for _, n in ipairs(" +
                                      LuaList(t.Names("characters.csv")) +
                                      ") do VLTR:ChangeCharacterBasic(n, 'description', big) end "
                                      "for _, n in ipairs(" +
                                      LuaList(t.Names("groups.csv")) +
                                      ") do VLTR:ChangeGroupBasic(n, 'description', big) end end");
         },
         {"A text from a script was cut to the length the game keeps: 29360128 bytes given, 65536 kept"}},
        {"a message row of 450 unknown tags shown in a loop",
         [](HostileScriptRuns& t) {
             std::string row = "FLOOD,Stub,";
             for (int i = 0; i < 450; ++i)
                 row += "<NO TAG " + std::to_string(i) + ">";
             t.Append("ScenarioMessages.csv", row + ",SECRET,0,");
             t.Append("VLTR.lua", "function LuaMain() for i = 1, 100000 do VLTR:DisplayMessage('FLOOD') end end");
         },
         {"The scripts showed 100 messages today"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.make(*this);
        const ProgramRun run = Play();
        EXPECT_FALSE(run.timedOut);
        EXPECT_TRUE(WIFEXITED(run.status) && (WEXITSTATUS(run.status) != 0) == c.scriptRefused)
            << run.status << "\n"
            << run.err;
        EXPECT_LT(run.peakKilobytes, kPeakKilobytes);
        // Failures are reported once, not once a try.
        EXPECT_LT(run.err.size(), 64u * 1024u);
        for (const std::string& text : c.expected)
            EXPECT_NE(run.err.find(text), std::string::npos) << text << "\n" << run.err;
        if (!c.anyOf.empty())
            EXPECT_TRUE(std::any_of(c.anyOf.begin(), c.anyOf.end(),
                                    [&](const std::string& text) { return run.err.find(text) != std::string::npos; }))
                << run.err;
        for (const auto& entry : fs::recursive_directory_iterator(work))
            if (entry.path().filename() == "messageDebug.log")
                EXPECT_LT(entry.file_size(), 4u << 20);
        std::cout << c.name << ": " << run.seconds << " s, " << run.peakKilobytes / 1024 << " MB, " << run.err.size()
                  << " bytes of messages" << std::endl;
    }
    if (old)
        ::setenv("ASAN_OPTIONS", old, 1);
    else
        ::unsetenv("ASAN_OPTIONS");
}

}  // namespace
