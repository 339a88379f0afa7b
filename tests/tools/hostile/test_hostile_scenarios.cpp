// Scenario folders a person may be handed: a pipe in place of Scenario.csv,
// a Scenario.csv of random bytes, national maps the editor refuses, a
// missing table or city layout, tables with damaged bytes, too many or too
// large cities, names with control bytes. The editor and the model runner
// end with a message that says what is wrong and a failing exit, without
// hanging, and print no control byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <utility>

#include "ProgramRun.h"
#include "game/model/CityLimits.h"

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
                          work);
    }
    ProgramRun Simulator()
    {
        return RunProgram({VLTR_VLTRSIM, "--data", (work / "data").string(), "--scenario", "Bad", "--days", "1"}, work);
    }

    // The sample's main script runs `line` at the end of its "Start".
    void AddToStart(const std::string& line)
    {
        std::ofstream(folder / "VLTR.lua", std::ios::binary | std::ios::app)
            << "\nlocal sampleStart = Start\nfunction Start(n)\n  local r = sampleStart(n)\n  " << line
            << "\n  return r\nend\n";
    }

    // `days` played and saved, then the save loaded and `days` more played;
    // both runs end well.
    std::pair<ProgramRun, ProgramRun> PlaySavedAndLoaded(int days)
    {
        const std::string data = (work / "data").string();
        const std::string save = (work / "played.sav").string();
        const std::string n = std::to_string(days);
        ProgramRun first =
            RunProgram({VLTR_VLTRSIM, "--data", data, "--scenario", "Bad", "--days", n, "--save", save}, work);
        EXPECT_TRUE(WIFEXITED(first.status) && WEXITSTATUS(first.status) == 0) << first.err;
        ProgramRun again = RunProgram({VLTR_VLTRSIM, "--data", data, "--load", save, "--days", n}, work);
        EXPECT_TRUE(WIFEXITED(again.status) && WEXITSTATUS(again.status) == 0) << again.err;
        EXPECT_NE(again.out.find("day: " + std::to_string(2 * days) + " of"), std::string::npos) << again.out;
        return {std::move(first), std::move(again)};
    }

    fs::path work;
    fs::path folder;
};

// A file of a gigabyte that takes no room: a reader that kept it whole
// would need the gigabyte.
void MakeSparseGigabyte(const fs::path& path)
{
    std::ofstream{path};
    fs::resize_file(path, uintmax_t(1) << 30);
}

void ExpectRefused(const ProgramRun& run, const std::string& message)
{
    EXPECT_FALSE(run.timedOut);
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) != 0) << run.status << "\n" << run.err;
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
}

TEST_F(HostileScenarios, PipeAsScenarioTableIsRefusedAtOnce)
{
    fs::remove(folder / "Scenario.csv");
    ASSERT_EQ(::mkfifo((folder / "Scenario.csv").c_str(), 0600), 0);
    // A reader blocked on the pipe would wait for ever: the run's hang limit
    // ends it.
    ExpectRefused(Editor(), "not a regular file");
}

TEST_F(HostileScenarios, RandomBytesAreNoScenario)
{
    std::mt19937 random(7);
    std::string bytes(3000, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    std::ofstream(folder / "Scenario.csv", std::ios::binary) << bytes;
    // Its first line already holds a zero byte.
    const ProgramRun editor = Editor();
    ExpectRefused(editor, "Can't open Scenario.csv: Scenario.csv line 1, column ");
    EXPECT_NE(editor.err.find(" holds a NUL byte"), std::string::npos);
    ExpectRefused(Simulator(), "Scenario.csv");
}

TEST_F(HostileScenarios, MapOutsideTheFolderIsReported)
{
    SetMapFile("../../../outside/Kestria.ntl");
    ExpectRefused(Editor(), "../../../outside/Kestria.ntl");
    ExpectRefused(Simulator(),
                  "Can't open national map file: ../../../outside/Kestria.ntl: the name leaves the scenario's folder");
}

// The maps the editor refuses, the game refuses too, in the same words:
// one rule for both, a regular file of the scenario's own folder that reads
// as a map with regions.
TEST_F(HostileScenarios, MapsTheEditorRefusesTheGameRefuses)
{
    const fs::path outside = work / "outside.ntl";
    fs::copy_file(folder / "Kestria.ntl", outside);
    fs::create_symlink(outside, folder / "Linked.ntl");
    fs::copy(folder, folder.parent_path() / "Other", fs::copy_options::recursive);
    ASSERT_EQ(::mkfifo((folder / "Pipe.ntl").c_str(), 0600), 0);
    std::mt19937 random(11);
    std::string noise(2 << 20, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    std::ofstream(folder / "Noise.ntl", std::ios::binary) << noise;
    // No map at all: missing, a link to nothing, zero bytes, and a map of the
    // game folder that is another scenario's.
    fs::create_symlink(work / "nothing.ntl", folder / "Dangling.ntl");
    std::ofstream(folder / "Zeros.ntl", std::ios::binary) << std::string(4096, '\0');
    fs::create_symlink("../Other/Kestria.ntl", folder / "Sibling.ntl");
    for (const std::string& name : {outside.string(), std::string("Linked.ntl"), std::string("Pipe.ntl"),
                                    std::string("Noise.ntl"), std::string("Gone.ntl"), std::string("Dangling.ntl"),
                                    std::string("Zeros.ntl"), std::string("Sibling.ntl")}) {
        SCOPED_TRACE(name);
        SetMapFile(name);
        ExpectRefused(Editor(), "Can't open national map file: ");
        const ProgramRun run = Simulator();
        ExpectRefused(run, "the game cannot start: Can't open national map file: ");
        EXPECT_NE(run.err.find(name), std::string::npos) << run.err;
        // Back to the real map for the next name.
        std::string text = ReadFile(folder / "Scenario.csv");
        text.replace(text.find(name), name.size(), "Kestria.ntl");
        std::ofstream(folder / "Scenario.csv", std::ios::binary) << text;
    }
}

// A byte-order mark and CR line ends are read; a NUL byte or an overlong
// line refuses the table, naming it, its line and why.
TEST_F(HostileScenarios, DamagedTablesAreNamedWithTheirLine)
{
    const std::string characters = ReadFile(folder / "characters.csv");
    std::string groups = ReadFile(folder / "groups.csv");
    std::ofstream(folder / "characters.csv", std::ios::binary) << "\xEF\xBB\xBF" << characters;
    for (size_t at = 0; (at = groups.find("\r\n", at)) != std::string::npos;)
        groups.erase(at + 1, 1);
    std::replace(groups.begin(), groups.end(), '\n', '\r');
    std::ofstream(folder / "groups.csv", std::ios::binary) << groups;
    const ProgramRun read = Simulator();
    EXPECT_TRUE(WIFEXITED(read.status) && WEXITSTATUS(read.status) == 0) << read.err;
    EXPECT_EQ(read.out.find("characters: 0 "), std::string::npos) << read.out;
    EXPECT_EQ(read.out.find("counts: groups 0,"), std::string::npos) << read.out;

    std::string nul = characters;
    nul[nul.find('\n', nul.find('\n') + 1) + 3] = '\0';  // on line 3
    std::ofstream(folder / "characters.csv", std::ios::binary) << nul;
    std::ofstream(folder / "Buildings.csv", std::ios::binary | std::ios::app) << std::string(10000, 'x') << "\n";
    const ProgramRun refused = Simulator();
    EXPECT_NE(refused.err.find("characters.csv: line 3, column 1 holds a NUL byte; the table is not read"),
              std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("Buildings.csv: line "), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find(" is longer than 9999 characters; the table is not read"), std::string::npos)
        << refused.err;
}

// Many city rows, or rows naming a large layout again and again, are
// refused before any layout is loaded, naming the table's line.
TEST_F(HostileScenarios, TooManyOrTooLargeCitiesAreRefusedByTheirLine)
{
    // A 4 by 4 layout, as its first bytes say: the count of cities is
    // what is refused, not their cells.
    const unsigned char small[] = {4, 0, 4, 0, 0, 0, 4, 0, 0, 0, 0, 0};
    std::ofstream(folder / "Small.lay", std::ios::binary).write(reinterpret_cast<const char*>(small), sizeof small);
    std::string many = "Name,MapFileName,IMFName\n";
    for (int i = 0; i < 1000; ++i)
        many += "Vellamar,Small.lay,Vellamar\n";
    std::ofstream(folder / "Cities.csv", std::ios::binary) << many;
    ExpectRefused(Editor(), "Cities.csv line 66: more than 64 cities");
    const ProgramRun run = Simulator();
    ExpectRefused(run, "Cities.csv line 66: more than 64 cities");
    EXPECT_LT(run.peakKilobytes, 512 * 1024);

    // A 32 by 32 layout, as its first bytes say, named once more than the
    // cells allow after the sample's 10 x 12.
    const unsigned char big[] = {4, 0, 32, 0, 0, 0, 32, 0, 0, 0, 0, 0};
    std::ofstream(folder / "Big.lay", std::ios::binary).write(reinterpret_cast<const char*>(big), sizeof big);
    std::string large = "Name,MapFileName,IMFName\nVellamar,Vellamar.lay,Vellamar\n";
    const int64_t fit = model::kMaxScenarioCityCells / 1024;
    for (int64_t i = 0; i <= fit; ++i)
        large += "Big " + std::to_string(i) + ",Big.lay,Big " + std::to_string(i) + "\n";
    std::ofstream(folder / "Cities.csv", std::ios::binary) << large;
    const std::string refusal = "Cities.csv line " + std::to_string(fit + 2) + ": the city layouts so far hold " +
                                std::to_string(120 + fit * 1024) + " cells, more than the " +
                                std::to_string(model::kMaxScenarioCityCells);
    ExpectRefused(Editor(), refusal);
    ExpectRefused(Simulator(), refusal);
}

// Names a script or a table gives, with escape sequences and line ends,
// reach the terminal as text on their own line.
TEST_F(HostileScenarios, NamesWithControlBytesArePrintedAsText)
{
    AddToStart("VLTR:CreatePoliticalOrg('Free\\27[31m\\nKestria') "
               "print('printed \\27]0;title\\7')");
    const ProgramRun run = Simulator();
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.err;
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
    EXPECT_NE(run.out.find("  Free\\x1B[31m Kestria: public support"), std::string::npos) << run.out;

    // A table ends a line at a control byte, a scenario file does not: the
    // editor saves one, and its name gets an escape and a line end.
    std::string characters = ReadFile(folder / "characters.csv");
    characters.replace(characters.find("\n") + 1, 0, "EvilQQQQ,");
    std::ofstream(folder / "characters.csv", std::ios::binary) << characters;
    const std::string scn = (folder / "Evil.scn").string();
    const ProgramRun saved = RunProgram({VLTR_PLOTFORGE, "--headless", "--save-as", scn, "--data",
                                         (work / "data").string(), (folder / "Scenario.csv").string()},
                                        work);
    ASSERT_TRUE(WIFEXITED(saved.status) && WEXITSTATUS(saved.status) == 0) << saved.err;
    std::string bytes = ReadFile(scn);
    for (size_t at = 0; (at = bytes.find("EvilQQQQ", at)) != std::string::npos;)
        bytes.replace(at + 4, 4, "\x1b[2\n");
    std::ofstream(scn, std::ios::binary) << bytes;
    const ProgramRun editor =
        RunProgram({VLTR_PLOTFORGE, "--headless", "--worklist", "--data", (work / "data").string(), scn}, work);
    EXPECT_EQ(editor.out.find('\x1b'), std::string::npos) << editor.out;
    EXPECT_EQ(editor.err.find('\x1b'), std::string::npos) << editor.err;
    EXPECT_NE(editor.out.find("Evil\\x1B[2\\x0A\n"), std::string::npos) << editor.out;
}

// A count of violent tactics a script sets to the largest number, saved and
// loaded again: each day still ends at once.
TEST_F(HostileScenarios, ADayEndsSoonWhateverCountAScriptSets)
{
    AddToStart("VLTR:ChangePoliticalOrgBasic('Free Kestria Alliance', 'numviolenttactics', 2147483647)");
    const auto [first, again] = PlaySavedAndLoaded(3);
    EXPECT_FALSE(first.timedOut);
    EXPECT_FALSE(again.timedOut);
}

// A script removed the government and the game saved itself: the save
// loads and plays on; the player's game is not lost.
TEST_F(HostileScenarios, AGameWhoseScriptRemovedTheGovernmentLoadsAgain)
{
    AddToStart("VLTR:RemovePoliticalOrg('National Renewal Council')");
    PlaySavedAndLoaded(2);
}

// A pipe in place of the description or of a city's layout is refused at
// once by the editor and the model runner alike, naming the file. The
// editor opens a scenario whose layout it cannot read, telling it, for the
// author to link the city again.
TEST_F(HostileScenarios, PipesInPlaceOfTextsAndLayoutsAreRefusedAtOnce)
{
    const struct {
        const char* file;
        const char* editor;  // null: as the runner
        const char* runner;
    } cases[] = {
        {"Description.txt", nullptr, "Scenarios/Bad/Description.txt: is not a regular file"},
        {"Goals.txt", nullptr, "Scenarios/Bad/Goals.txt: is not a regular file; the text is not read"},
        {"Vellamar.lay", "The city Vellamar: its layout file Vellamar.lay is not a regular file.",
         "the city \"Vellamar\": its layout Vellamar.lay is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TearDown();
        SetUp();
        fs::remove(folder / c.file);
        ASSERT_EQ(::mkfifo((folder / c.file).c_str(), 0600), 0);
        // A reader blocked on the pipe would wait for ever: the run's hang
        // limit ends it.
        const ProgramRun editor = Editor();
        if (c.editor) {
            EXPECT_FALSE(editor.timedOut);
            EXPECT_NE(editor.err.find(c.editor), std::string::npos) << editor.err;
        } else {
            ExpectRefused(editor, c.runner);
        }
        ExpectRefused(Simulator(), c.runner);
    }
}

// The scenario's texts are read with a cap before any byte is kept, and only
// from its own folder: an endless file, a sparse gigabyte or a link out of
// the game folder is refused by name, within memory and time, and nothing of
// a file outside reaches a saved scenario.
TEST_F(HostileScenarios, TextsPastTheCapOrOutsideTheFolderAreRefused)
{
    const std::string secret = "SECRET-OUTSIDE-THE-GAME-FOLDER";
    const struct {
        const char* file;
        std::function<void(const fs::path&)> make;
        const char* why;
    } cases[] = {
        {"Description.txt", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "leads outside the data folder"},
        {"Description.txt", MakeSparseGigabyte,
         "holds 1024 MB, more than the 1 MB such a file may hold"},
        {"Description.txt", [&](const fs::path& p) { fs::create_symlink(work / "secret.txt", p); },
         "leads outside the data folder"},
        {"Background.txt", MakeSparseGigabyte,
         "holds 1024 MB, more than the 1 MB such a file may hold"},
        {"Goals.txt", [&](const fs::path& p) { fs::create_symlink("../Other/Goals.txt", p); }, "leads outside "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.why);
        TearDown();
        SetUp();
        std::ofstream(work / "secret.txt", std::ios::binary) << secret;
        fs::copy(folder, folder.parent_path() / "Other", fs::copy_options::recursive);
        fs::remove(folder / c.file);
        c.make(folder / c.file);
        const std::string named = std::string("Scenarios/Bad/") + c.file + ": " + c.why;
        const fs::path scn = work / "saved.scn";
        const ProgramRun editor = RunProgram({VLTR_PLOTFORGE, "--headless", "--save-as", scn.string(), "--data",
                                              (work / "data").string(), (folder / "Scenario.csv").string()},
                                             work);
        ExpectRefused(editor, named);
        EXPECT_FALSE(fs::exists(scn));
        const ProgramRun run = Simulator();
        ExpectRefused(run, named);
        EXPECT_FALSE(run.timedOut);
        EXPECT_LT(run.peakKilobytes, 512 * 1024);
        EXPECT_EQ(run.out.find(secret), std::string::npos);
    }
}

// A city's layout is one of the scenario's own files, by the same rule in
// the editor and the model runner: a path out of the folder, an absolute
// one, a link out of the game folder or into another scenario is refused
// naming the layout, rather than played, or dropped without a word. The
// runner does not start; the editor tells it and leaves the city unlinked.
TEST_F(HostileScenarios, LayoutsOutsideTheScenarioFolderAreRefusedByName)
{
    fs::copy(folder, folder.parent_path() / "Other", fs::copy_options::recursive);
    const std::string secret = "SECRET-OUTSIDE-THE-GAME-FOLDER";
    std::ofstream(work / "outside.lay", std::ios::binary) << ReadFile(folder / "Vellamar.lay") << secret;
    fs::create_symlink(work / "outside.lay", folder / "Out.lay");
    fs::create_symlink("../Other/Vellamar.lay", folder / "Sibling.lay");
    const std::string absolute = (work / "outside.lay").string();
    const struct {
        std::string layout;
        const char* why;
    } cases[] = {
        {"../Other/Vellamar.lay", " leaves the scenario's folder"},
        {absolute, " leaves the scenario's folder"},
        {"Out.lay", " leads outside the scenario's folder"},
        {"Sibling.lay", " leads outside the scenario's folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        std::ofstream(folder / "Cities.csv", std::ios::binary)
            << "Name,MapFileName,IMFName\nVellamar," << c.layout << ",Vellamar\n";
        const fs::path scn = work / "saved.scn";
        const ProgramRun editor = RunProgram({VLTR_PLOTFORGE, "--headless", "--save-as", scn.string(), "--data",
                                              (work / "data").string(), (folder / "Scenario.csv").string()},
                                             work);
        EXPECT_NE(editor.err.find("The city Vellamar: its layout file " + c.layout + c.why + "."), std::string::npos)
            << editor.err;
        EXPECT_TRUE(fs::exists(scn));
        EXPECT_EQ(ReadFile(scn).find(secret), std::string::npos);
        ExpectRefused(Simulator(), "the game cannot start: the city \"Vellamar\": its layout " + c.layout + c.why);
    }
}

// A layout that is there but does not read as one (cut short, NUL bytes,
// empty, random bytes) is refused by the model runner by name, on its error
// stream and in its log, rather than played as a city whose buildings have
// no place; the editor names it too and keeps the city, to be linked again.
TEST_F(HostileScenarios, ADamagedLayoutIsRefusedByName)
{
    const std::string whole = ReadFile(folder / "Vellamar.lay");
    ASSERT_GT(whole.size(), 100u);
    std::string noise(whole.size(), '\0');
    uint32_t state = 12345;
    for (char& c : noise) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    const std::string damaged = "is not a city layout, or a damaged one";
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut to half", whole.substr(0, whole.size() / 2)},
        {"empty", ""},
        {"random bytes", noise},
        // Zeros would read as a grid of no cell: no city either.
        {"NUL bytes", std::string(whole.size(), '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(folder / "Vellamar.lay", std::ios::binary | std::ios::trunc) << c.bytes;
        fs::remove(work / "defaultlog.html");
        const std::string why = "its layout Vellamar.lay " + damaged;
        ExpectRefused(Simulator(), "vltrsim: the game cannot start: the city \"Vellamar\": " + why + "\n");
        EXPECT_NE(ReadFile(work / "defaultlog.html").find(why), std::string::npos);
        const ProgramRun editor = RunProgram(
            {VLTR_PLOTFORGE, "--headless", "--data", (work / "data").string(), (folder / "Scenario.csv").string()},
            work);
        EXPECT_FALSE(editor.timedOut);
        EXPECT_NE(editor.err.find("The city Vellamar: its layout file Vellamar.lay " + damaged + "."),
                  std::string::npos)
            << editor.err;
    }
}

// A script that does not load is told in words that fit what happens: the
// report says the game disables it, the model runner says it ends the run
// instead; a pipe is no regular file; a saved game whose scenario folder is
// gone says so once, not once a script.
TEST_F(HostileScenarios, ScriptsThatDoNotLoadAreToldWhy)
{
    const std::string ends = "vltrsim: the game would play on with a script that does not load disabled; this run "
                             "ends here\n";
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::vector<std::string> told;
    } cases[] = {
        {"a syntax error", [](const fs::path& f) { std::ofstream(f / "VLTR.lua", std::ios::app) << "\n%%%\n"; },
         {"Script will be disabled.", "vltrsim: bad script: Scenarios\\Bad\\VLTR.lua did not load\n", ends}},
        {"a pipe",
         [](const fs::path& f) {
             fs::remove(f / "VLTR.lua");
             ASSERT_EQ(::mkfifo((f / "VLTR.lua").c_str(), 0600), 0);
         },
         {"cannot open Scenarios\\Bad\\VLTR.lua: it is not a regular file", ends}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.make(folder);
        const ProgramRun run = Simulator();
        ExpectRefused(run, c.told.back());
        for (const std::string& text : c.told)
            EXPECT_NE(run.err.find(text), std::string::npos) << text << "\n" << run.err;
    }

    TearDown();
    SetUp();
    const fs::path saved = work / "bad.sav";
    const ProgramRun save = RunProgram({VLTR_VLTRSIM, "--data", (work / "data").string(), "--scenario", "Bad",
                                        "--days", "1", "--save", saved.string()},
                                       work);
    ASSERT_TRUE(WIFEXITED(save.status) && WEXITSTATUS(save.status) == 0) << save.err;
    fs::remove_all(folder);
    const ProgramRun run = RunProgram({VLTR_VLTRSIM, "--data", (work / "data").string(), "--load", saved.string()}, work);
    ExpectRefused(run, "vltrsim: bad script: the scenario's folder Scenarios\\Bad\\ is missing, so none of its "
                       "scripts loads\n");
    // The runner's list of the load's reports: one names the folder.
    size_t told = 0;
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);)
        told += line.rfind("  ", 0) == 0 && line.find("cannot open") != std::string::npos;
    EXPECT_EQ(told, 1u) << run.err;
    EXPECT_NE(run.err.find("the scenario's folder Scenarios\\Bad\\ is missing, so none of its scripts opens"),
              std::string::npos)
        << run.err;
}

// A save cut short leaves its temporary file; the next save removes it.
TEST_F(HostileScenarios, ASaveRemovesTheTemporaryOfOneCutShort)
{
    const fs::path stale = work / ".played.sav.~vltr00000000000000aa.tmp";
    std::ofstream(stale, std::ios::binary) << std::string(1 << 20, 's');
    const ProgramRun run = RunProgram({VLTR_VLTRSIM, "--data", (work / "data").string(), "--scenario", "Bad",
                                       "--days", "1", "--save", (work / "played.sav").string()},
                                      work);
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.err;
    EXPECT_TRUE(fs::exists(work / "played.sav"));
    EXPECT_FALSE(fs::exists(stale));
}

}  // namespace
