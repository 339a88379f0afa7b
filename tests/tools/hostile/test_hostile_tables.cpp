// Tables of a scenario in the shapes an author's slip or a hostile folder
// gives them: a header without a column the game reads or naming one twice,
// rows wider or narrower than their header, a table of 100,000 rows, a
// message table with damaged bytes, tables that are a pipe or a device, and
// start dates that are no dates. The model runner and the editor name the
// table, the line and the column alike; what they refuse ends them with a
// failing exit, without hanging and within memory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "tests/CsvLines.h"

namespace fs = std::filesystem;

namespace {

// Peak memory allowed to one program run, in kilobytes: 512 * 1024 = 524288, which is 512 MB. The
// test of the row cap holds both programs to it.
constexpr long kTablePeakKilobytes = 512 * 1024;

using csv_lines::Cells;
using csv_lines::Joined;
using csv_lines::Line;
using csv_lines::Lines;

// True only for a program that ended by exiting, with a nonzero code when `failing` is set and
// with zero when it is not. A run killed by a signal gives false either way, so a crash never
// passes for a refusal.
bool Exited(const ProgramRun& run, bool failing)
{
    return WIFEXITED(run.status) && (WEXITSTATUS(run.status) != 0) == failing;
}

// Gives each test its own copy of the sample scenario to damage, and runs the editor and the model
// runner on that copy. Tests that need a fresh copy for each case call TearDown and then SetUp
// themselves.
class HostileTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running side by side out of each other's folders.
        // Within one process the name is the same each time, so the folder must be removed before
        // the next SetUp.
        work = fs::temp_directory_path() / ("vltr-hostile-tables-" + std::to_string(::getpid()));
        // The name "Bad" is part of the paths in the expected messages ("Scenarios/Bad/...") and
        // of the runner's --scenario argument, so all of them change together.
        folder = CopySampleScenario(work, "Bad");
    }
    void TearDown() override { fs::remove_all(work); }

    std::vector<std::string> Table(const std::string& name) { return Lines(ReadFile(folder / name)); }
    void Write(const std::string& name, const std::vector<std::string>& lines)
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a program is started on it. Binary mode keeps the bytes as Joined
        // gives them.
        std::ofstream(folder / name, std::ios::binary) << Joined(lines);
    }

    // Opens the scenario without a window. With `worklist` set, the tests read the faults of a
    // scenario that did open from standard output; a refusal is looked for on standard error.
    ProgramRun Editor(bool worklist = false)
    {
        std::vector<std::string> argv = {VLTR_PLOTFORGE, "--headless", "--data", (work / "data").string()};
        if (worklist)
            argv.push_back("--worklist");
        argv.push_back((folder / "Scenario.csv").string());
        return RunProgram(argv, work);
    }
    // The fixed seed keeps runs alike from one time to the next. One day is enough to show that an
    // accepted scenario plays, and the days are text because they go straight into the arguments.
    ProgramRun Simulator(const std::string& days = "1")
    {
        return RunProgram({VLTR_VLTRSIM, "--data", (work / "data").string(), "--scenario", "Bad", "--seed", "1",
                           "--days", days},
                          work);
    }

    fs::path work;
    fs::path folder;
};

// Each shape told in the same words by both programs. A header the game
// cannot read as its author meant is refused by the editor, which opens
// nothing, and ends the model runner's run; a row of another width is read
// as it stands and named in the editor's worklist and the runner's reports.
TEST_F(HostileTables, EveryShapeIsNamedByTableLineAndColumn)
{
    const std::string groups = "Table Scenarios/Bad/groups.csv";
    // `damage` edits the table's lines in place, and `refused` decides the exit code and the
    // output expected of both programs. A case that leaves out `table` damages groups.csv.
    const struct Case {
        const char* name;
        std::function<void(std::vector<std::string>&)> damage;
        std::string message;
        bool refused;
        const char* table = "groups.csv";
    } cases[] = {
        {"a middle cell of line 4 deleted",
         [](std::vector<std::string>& t) {
             std::vector<std::string> cells = Cells(t[3]);
             cells.erase(cells.begin() + 5);
             t[3] = Line(cells);
         },
         groups + ", line 4: 63 cells where its header has 64; the cells are read in their order, the last 1 of the "
                  "header's columns as empty",
         false},
        {"the header's name Acronym deleted",
         [](std::vector<std::string>& t) {
             std::vector<std::string> cells = Cells(t[0]);
             // The cell is emptied, not erased: the header keeps its 64 cells and only the name is
             // lost, so no row differs from it in width.
             cells[2].clear();
             t[0] = Line(cells);
         },
         groups + ", line 1: no column \"Acronym\", which the game reads", true},
        {"the column Sense of Civic Duty deleted",
         [](std::vector<std::string>& t) {
             // The column goes from the header and from the rows alike. Were it cut from the
             // header only, the rows would also be one cell too wide and the case would hold two
             // faults.
             for (std::string& line : t) {
                 std::vector<std::string> cells = Cells(line);
                 cells.erase(cells.begin() + 8);
                 line = Line(cells);
             }
         },
         groups + ", line 1: no column \"Sense of Civic Duty\", which the game reads",
         true},
        {"a line that is no table row",
         [](std::vector<std::string>& t) { t.push_back("%%%% this is not a table row ;;; \\\\ ####"); },
         groups + ", line 22: 1 cell where its header has 64; the cells are read in their order, the last 63 of the "
                  "header's columns as empty",
         false},
        {"a column named twice",
         [](std::vector<std::string>& t) {
             std::vector<std::string> cells = Cells(t[0]);
             // Index 21 is column 22 and index 13, the first "Money", is column 14, which gives
             // the two numbers in the message.
             cells[21] = "Money";  // in place of "Fear"
             t[0] = Line(cells);
         },
         groups + ", line 1, column 22: \"Money\" names column 14 again", true},
        {"the attitude table's columns Male and Female swapped",
         [](std::vector<std::string>& t) {
             for (std::string& line : t) {
                 std::vector<std::string> cells = Cells(line);
                 std::swap(cells[1], cells[2]);
                 line = Line(cells);
             }
         },
         "Table Scenarios/Bad/CultAttTable.csv, line 2, column 1: \"Male\" where the header's column 2 is "
         "\"Female\"; the rows must name the labels in the header's order",
         true, "CultAttTable.csv"},
    };
    // The undamaged table, kept to undo each case. The assertions after it pin the columns that
    // the cases reach by number, so a change to the sample's layout stops the test here and not in
    // a puzzling mismatch further down.
    const std::vector<std::string> sample = Table("groups.csv");
    ASSERT_EQ(Cells(sample[0]).size(), 64u);
    ASSERT_EQ(Cells(sample[0])[8], "Sense of Civic Duty");
    ASSERT_EQ(Cells(sample[0])[13], "Money");
    ASSERT_EQ(Cells(sample[0])[21], "Fear");
    ASSERT_EQ(Cells(Table("CultAttTable.csv")[0])[1], "Male");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, so the damage of the case before is undone first. Only
        // groups.csv is put back, which is why the case that damages CultAttTable.csv stands last.
        Write("groups.csv", sample);
        std::vector<std::string> table = Table(c.table);
        c.damage(table);
        Write(c.table, table);

        const ProgramRun sim = Simulator();
        EXPECT_FALSE(sim.timedOut);
        EXPECT_TRUE(Exited(sim, c.refused)) << sim.status << "\n" << sim.err;
        // The runner names the fault on standard error whether or not it goes on. A refusal also
        // carries the "bad table" prefix, and an accepted table must reach the first day.
        EXPECT_NE(sim.err.find(c.message), std::string::npos) << sim.err;
        if (c.refused)
            EXPECT_NE(sim.err.find("vltrsim: bad table: " + c.message), std::string::npos) << sim.err;
        else
            EXPECT_NE(sim.out.find("day: 1 of"), std::string::npos) << sim.out;

        const ProgramRun editor = Editor(true);
        EXPECT_FALSE(editor.timedOut);
        EXPECT_TRUE(Exited(editor, c.refused)) << editor.status << "\n" << editor.err;
        if (c.refused) {
            EXPECT_NE(editor.err.find("Can't open Scenario.csv: " + c.message + "."), std::string::npos)
                << editor.err;
            // A refused scenario gives no worklist at all, not even a partial one.
            EXPECT_EQ(editor.out, "");
        } else {
            // The worklist's first entry, of its own kind.
            EXPECT_EQ(editor.out.rfind("26\t" + c.message + "\n", 0), 0u) << editor.out;
        }
    }
}

// Numbers are read by one rule in every table: a cell a reader takes as a
// whole number that holds none, or one past the game's 32-bit numbers, is
// refused by both programs naming its table, line and column, as a start
// year of "20x1" is; a row repeating an earlier row's name is told and the
// scenario plays.
TEST_F(HostileTables, NumbersAndRepeatedNamesAreToldInEveryTable)
{
    // An empty `message` marks the case whose text depends on the table's length; the loop builds
    // it once the damage is done.
    const struct Case {
        const char* name;
        const char* table;
        std::function<void(std::vector<std::string>&)> damage;
        std::string message;
        bool refused;
    } cases[] = {
        {"Arrest's Cost_Money 1x0", "../Tactics.csv",
         [](std::vector<std::string>& t) {
             std::vector<std::string> cells = Cells(t[1]);
             // A failed ASSERT inside a lambda leaves only the lambda, not the test. The table is
             // then written back without its damage and the checks below fail as well.
             ASSERT_EQ(cells[0], "Arrest");
             cells[2] = "1x0";
             t[1] = Line(cells);
         },
         "Table Scenarios/Tactics.csv, line 2, column \"Cost_Money\": \"1x0\" is not a whole number", true},
        {"MaxDays 99999999999", "Scenario.csv",
         [](std::vector<std::string>& t) {
             std::vector<std::string> cells = Cells(t[1]);
             // All digits, so it is well formed as a whole number, but it is larger than
             // 2147483647. This reaches the range check, where "1x0" reaches the one for form.
             cells[4] = "99999999999";
             t[1] = Line(cells);
         },
         "Table Scenarios/Bad/Scenario.csv, line 2, column \"MaxDays\": \"99999999999\" is outside the numbers "
         "the game holds (2147483647 is the largest)",
         true},
        {"a group's Money 12.5", "groups.csv",
         [](std::vector<std::string>& t) {
             std::vector<std::string> cells = Cells(t[2]);
             cells[13] = "12.5";
             t[2] = Line(cells);
         },
         "Table Scenarios/Bad/groups.csv, line 3, column \"Money\": \"12.5\" is not a whole number", true},
        {"a character's preference for Taxes 5x", "characters.csv",
         [](std::vector<std::string>& t) {
             std::vector<std::string> cells = Cells(t[1]);
             ASSERT_EQ(Cells(t[0])[29], "Taxes");
             cells[29] = "5x";
             t[1] = Line(cells);
         },
         "Table Scenarios/Bad/characters.csv, line 2, column \"Taxes\": \"5x\" is not a whole number", true},
        {"a repeated groups.csv row", "groups.csv",
         [](std::vector<std::string>& t) {
             std::vector<std::string> cells = Cells(t[1]);
             cells[4].clear();  // a character leads one group only
             t.push_back(Line(cells));
         },
         "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases damage different tables, one of them (Tactics.csv) outside the scenario's own
        // folder, so the whole copy is made anew. Each TearDown is paired with a SetUp, which
        // leaves the framework's own closing TearDown a folder to remove.
        TearDown();
        SetUp();
        std::vector<std::string> table = Table(c.table);
        c.damage(table);
        Write(c.table, table);
        std::string message = c.message;
        if (message.empty())
            message = "Table Scenarios/Bad/groups.csv, line " + std::to_string(table.size()) + ": \"" +
                      Cells(table[1])[0] + "\" is the name of line 2 too; the game finds only the first";

        const ProgramRun sim = Simulator();
        EXPECT_FALSE(sim.timedOut);
        EXPECT_TRUE(Exited(sim, c.refused)) << sim.status << "\n" << sim.err;
        // The newline after the message shows that the runner adds nothing to it. The editor ends
        // the same words with a period when it refuses, and puts them after a tab in its worklist.
        if (c.refused)
            EXPECT_NE(sim.err.find("vltrsim: bad table: " + message + "\n"), std::string::npos) << sim.err;
        else
            EXPECT_NE(sim.err.find(message), std::string::npos) << sim.err;

        const ProgramRun editor = Editor(true);
        EXPECT_FALSE(editor.timedOut);
        EXPECT_TRUE(Exited(editor, c.refused)) << editor.status << "\n" << editor.err;
        if (c.refused)
            EXPECT_NE(editor.err.find("Can't open Scenario.csv: " + message + "."), std::string::npos) << editor.err;
        else
            EXPECT_NE(editor.out.find("\t" + message + "\n"), std::string::npos) << editor.out;
    }
}

// 100,000 rows are refused at the first row past the cap, before they take
// memory or time; a table at the cap is read and played.
TEST_F(HostileTables, RowsPastTheCapAreRefusedSoonAndWithinMemory)
{
    const char* old = std::getenv("ASAN_OPTIONS");
    // AddressSanitizer holds freed blocks in a quarantine that counts toward peak memory. Limiting
    // it to 16 MB lets the peak reflect the program's own use; options already set are kept in
    // front.
    const std::string options = std::string(old ? old : "") + ":quarantine_size_mb=16";
    ::setenv("ASAN_OPTIONS", options.c_str(), 1);

    const std::vector<std::string> sample = Table("groups.csv");
    const std::vector<std::string> row = Cells(sample[1]);
    // Writes the sample's header and `rows` copies of its first group. Each copy gets a name of
    // its own, "Group 0" onward, so that the number of rows is what is tested and not repeated
    // names.
    auto write = [&](int rows) {
        std::ofstream out(folder / "groups.csv", std::ios::binary);
        out << sample[0] << "\r\n";
        for (int i = 0; i < rows; ++i) {
            std::vector<std::string> cells = row;
            cells[0] = "Group " + std::to_string(i);
            cells[4].clear();  // a character leads one group only
            out << Line(cells) << "\r\n";
        }
    };
    write(100000);
    const std::string message =
        "Table Scenarios/Bad/groups.csv: line 10002 is past the 10000 rows a table may hold after its header; "
        "the table is not read";
    for (const bool editor : {false, true}) {
        SCOPED_TRACE(editor ? "plotforge" : "vltrsim");
        const ProgramRun run = editor ? Editor() : Simulator();
        EXPECT_FALSE(run.timedOut);
        EXPECT_TRUE(Exited(run, true)) << run.status << "\n" << run.err;
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
        EXPECT_LT(run.peakKilobytes, kTablePeakKilobytes);
        std::cout << (editor ? "plotforge" : "vltrsim") << ", 100000 rows: " << run.seconds << " s, "
                  << run.peakKilobytes / 1024 << " MB" << std::endl;
    }

    write(10000);
    for (const bool editor : {false, true}) {
        SCOPED_TRACE(editor ? "plotforge" : "vltrsim");
        // No days are asked of the runner here; its count of 10000 groups is the proof that every
        // row was taken in.
        const ProgramRun run = editor ? Editor() : Simulator("0");
        EXPECT_FALSE(run.timedOut);
        EXPECT_TRUE(Exited(run, false)) << run.status << "\n" << run.err;
        EXPECT_EQ(run.err.find("rows a table may hold"), std::string::npos) << run.err;
        EXPECT_LT(run.peakKilobytes, kTablePeakKilobytes);
        if (!editor)
            EXPECT_NE(run.out.find("counts: groups 10000,"), std::string::npos) << run.out;
        std::cout << (editor ? "plotforge" : "vltrsim") << ", 10000 rows: " << run.seconds << " s, "
                  << run.peakKilobytes / 1024 << " MB" << std::endl;
    }
    if (old)
        ::setenv("ASAN_OPTIONS", old, 1);
    else
        ::unsetenv("ASAN_OPTIONS");
}

// The message table is named as every other table when its bytes refuse it.
TEST_F(HostileTables, ADamagedMessageTableIsNamed)
{
    const std::string table = "Table Scenarios/Bad/ScenarioMessages.csv";
    // The text with a NUL is built with its length, 3, because a string made from the bare literal
    // would end at the "a". The 12000 characters put the line past 9999 by themselves.
    const struct Case {
        const char* name;
        std::string text;  // put in line 2's third cell
        std::string message;
    } cases[] = {
        {"a NUL byte", std::string("a\0b", 3), table + ": line 2, column 3 holds a NUL byte; the table is not read"},
        {"a line of 12,000 characters", std::string(12000, 'x'),
         table + ": line 2 is longer than 9999 characters; the table is not read"},
        {"an escape", "a\x1b[31mb", table + ": line 2, column 3: control character 0x1B in the line"},
    };
    const std::vector<std::string> sample = Table("ScenarioMessages.csv");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = sample;
        std::vector<std::string> cells = Cells(lines[1]);
        // Index 2 is the column 3 of the messages. Each case begins from the sample's lines again,
        // so one case's bytes do not reach the next.
        cells[2] = c.text;
        lines[1] = Line(cells);
        Write("ScenarioMessages.csv", lines);
        for (const bool editor : {false, true}) {
            const ProgramRun run = editor ? Editor() : Simulator();
            EXPECT_TRUE(Exited(run, true)) << run.status << "\n" << run.err;
            EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
            // The message spells the character as 0x1B; the raw byte must not be passed on, since
            // a terminal would act on it.
            EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
        }
    }
}

// A table that is a pipe or a device is refused by name, as the model runner
// already did, and nothing is saved.
TEST_F(HostileTables, TablesThatAreNoFilesRefuseTheImport)
{
    // `make` puts something other than a plain file at the table's path. An empty `why` leaves the
    // reason open, and then only the table's name and the closing words are checked.
    const struct Case {
        const char* table;
        std::function<void(const fs::path&)> make;
        const char* why;
    } cases[] = {
        {"characters.csv", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "is not a regular file"},
        {"groups.csv", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        TearDown();
        SetUp();
        // The copied table has to go first: neither mkfifo nor create_symlink replaces a path that
        // exists.
        fs::remove(folder / c.table);
        c.make(folder / c.table);
        const fs::path scn = work / "saved.scn";
        const ProgramRun run = RunProgram({VLTR_PLOTFORGE, "--headless", "--save-as", scn.string(), "--data",
                                           (work / "data").string(), (folder / "Scenario.csv").string()},
                                          work);
        // Opening a pipe that has no writer can wait forever, and /dev/zero never comes to an end,
        // so a program that simply read these tables would show up here as a timeout.
        EXPECT_FALSE(run.timedOut);
        EXPECT_TRUE(Exited(run, true)) << run.status << "\n" << run.err;
        const std::string named = std::string("Can't open Scenario.csv: Table Scenarios/Bad/") + c.table + " " + c.why;
        EXPECT_NE(run.err.find(named), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("; the table is not read."), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(scn));
        const ProgramRun sim = Simulator();
        EXPECT_TRUE(Exited(sim, true)) << sim.err;
        EXPECT_NE(sim.err.find(std::string("Table Scenarios/Bad/") + c.table + " " + c.why), std::string::npos)
            << sim.err;
    }
}

// A start date the game would not start from is refused by the editor's
// import in the game's words; nothing is saved.
TEST_F(HostileTables, StartDatesThatAreNoDatesRefuseTheImport)
{
    const struct Case {
        const char* month;
        const char* day;
        const char* year;
        const char* message;
    } cases[] = {
        {"13", "1", "2012", "Scenario.csv, column Starting Month, row 1: 13 is not a month (1 to 12)"},
        {"3", "0", "2012", "Scenario.csv, column Starting Day, row 1: 0 is not a day of that month"},
        {"3", "1", "-32768", "Scenario.csv, column Starting Year, row 1: -32768 is outside 1 to 9999"},
        {"2", "31", "2012", "Scenario.csv, column Starting Day, row 1: 31 is not a day of that month"},
    };
    const std::vector<std::string> sample = Table("Scenario.csv");
    ASSERT_EQ(Cells(sample[0])[1], "Starting Month");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> lines = sample;
        std::vector<std::string> cells = Cells(lines[1]);
        // All three cells are set in every case, so the result does not depend on the date the
        // sample holds.
        cells[1] = c.month;
        cells[2] = c.day;
        cells[3] = c.year;
        lines[1] = Line(cells);
        Write("Scenario.csv", lines);
        const fs::path scn = work / "saved.scn";
        const ProgramRun run = RunProgram({VLTR_PLOTFORGE, "--headless", "--save-as", scn.string(), "--data",
                                           (work / "data").string(), (folder / "Scenario.csv").string()},
                                          work);
        EXPECT_TRUE(Exited(run, true)) << run.status << "\n" << run.err;
        EXPECT_NE(run.err.find(std::string("Can't open Scenario.csv: ") + c.message + "; the scenario cannot start."),
                  std::string::npos)
            << run.err;
        // The editor was told to save here, so a file at this path would mean that it saved a
        // scenario it had refused.
        EXPECT_FALSE(fs::exists(scn));
        const ProgramRun sim = Simulator();
        EXPECT_TRUE(Exited(sim, true)) << sim.err;
        // The runner is held to the same words for the date, but not to the editor's text around
        // them.
        EXPECT_NE(sim.err.find(c.message), std::string::npos) << sim.err;
    }
}

}  // namespace
