// A run that refuses its input writes nothing: every output it names (a
// listing, a save, a built file, a text form, a picture, a folder of files,
// the editor's settings) is left as it was, and none is created. Each
// program and output option is fed inputs of the kinds it refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ProgramRun.h"

namespace fs = std::filesystem;

namespace {

// Every file under `folder`, by its path there, with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
        if (entry.is_regular_file())
            files[entry.path().lexically_relative(folder).string()] = ReadFile(entry.path());
        else if (!entry.is_directory())
            files[entry.path().lexically_relative(folder).string()] = "(not a regular file)";
    return files;
}

std::string RandomBytes(size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

void PutBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

void Replace(const fs::path& path, const std::string& from, const std::string& to)
{
    std::string text = ReadFile(path);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << path << ": " << from;
    text.replace(at, from.size(), to);
    PutBytes(path, text);
}

// The sample scenario's table, with the cell of `column` in its data row
// replaced.
void SetScenarioCell(const fs::path& folder, const std::string& column, const std::string& value)
{
    std::string text = ReadFile(folder / "Scenario.csv");
    const size_t headerEnd = text.find('\n');
    const std::string header = text.substr(0, headerEnd);
    size_t index = 0;
    size_t start = 0;
    for (size_t comma = header.find(','); comma != std::string::npos && header.substr(start, comma - start) != column;
         comma = header.find(',', start)) {
        start = comma + 1;
        ++index;
    }
    size_t cell = headerEnd + 1;
    for (size_t i = 0; i < index; ++i)
        cell = text.find(',', cell) + 1;
    size_t end = text.find_first_of(",\r\n", cell);
    text.replace(cell, end - cell, value);
    PutBytes(folder / "Scenario.csv", text);
}

class RefusedOutputs : public ::testing::Test {
protected:
    void SetUp() override
    {
        work = fs::temp_directory_path() / ("vltr-refused-outputs-" + std::to_string(::getpid()));
        fs::remove_all(work);
        fs::create_directories(work / "in");
        fs::create_directories(work / "out");
        fs::create_directories(work / "run");
    }
    void TearDown() override { fs::remove_all(work); }

    // Runs `argv` in work/run twice, once with each named output (under
    // work/out) already there and once with none: the run must fail, and
    // work/out and work/run must be as they were.
    void ExpectNothingWritten(const std::string& what, const std::vector<std::string>& argv,
                              const std::vector<std::string>& outputs)
    {
        SCOPED_TRACE(what);
        for (const bool existing : {true, false}) {
            fs::remove_all(work / "out");
            fs::create_directories(work / "out");
            if (existing) {
                for (const std::string& name : outputs) {
                    if (name.back() == '/') {
                        fs::create_directories(work / "out" / name);
                        PutBytes(work / "out" / name / "old.txt", "old folder file\n");
                    } else {
                        PutBytes(work / "out" / name, "old output of " + name + "\n");
                    }
                }
            }
            const auto outBefore = Snapshot(work / "out");
            const auto runBefore = Snapshot(work / "run");
            const ProgramRun run = RunProgram(argv, work / "run");
            EXPECT_FALSE(run.timedOut);
            EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) != 0)
                << (existing ? "outputs there: " : "no outputs: ") << run.status << "\n" << run.err;
            EXPECT_EQ(Snapshot(work / "out"), outBefore) << (existing ? "outputs there\n" : "no outputs\n") << run.err;
            // Logs the programs keep where they run are theirs; settings
            // files are not.
            auto runAfter = Snapshot(work / "run");
            runAfter.erase("defaultlog.html");
            auto runBeforeKept = runBefore;
            runBeforeKept.erase("defaultlog.html");
            EXPECT_EQ(runAfter, runBeforeKept) << run.err;
        }
    }

    std::string Out(const std::string& name) const { return (work / "out" / name).string(); }
    std::string In(const std::string& name) const { return (work / "in" / name).string(); }

    fs::path work;
};

// The scenario faults each program refuses, made in a fresh copy of the
// sample: the model runner's listing and save, and the editor's saved
// scenario and settings, are left as they were after each.
TEST_F(RefusedOutputs, ARefusedScenarioWritesNoListingSaveOrScenarioFile)
{
    // The editor opens a scenario whose script or layout the game refuses:
    // its saves are the author's way to mend it.
    const struct {
        const char* name;
        std::function<void(const fs::path&)> damage;
        bool editorOpens = false;
    } faults[] = {
        {"a Starting Year of 20x1", [](const fs::path& f) { SetScenarioCell(f, "Starting Year", "20x1"); }},
        {"a bad month and day",
         [](const fs::path& f) {
             SetScenarioCell(f, "Starting Day", "31");
             SetScenarioCell(f, "Starting Month", "2");
         }},
        {"a Lua syntax error", [](const fs::path& f) { std::ofstream(f / "VLTR.lua", std::ios::app) << "\nif then\n"; },
         true},
        {"a NUL byte in a table",
         [](const fs::path& f) {
             std::ofstream(f / "Buildings.csv", std::ios::binary | std::ios::app) << "x" << '\0' << "y\n";
         }},
        {"a pipe as a table",
         [](const fs::path& f) {
             fs::remove(f / "groups.csv");
             ::mkfifo((f / "groups.csv").c_str(), 0600);
         }},
        {"a line too long",
         [](const fs::path& f) {
             std::ofstream(f / "characters.csv", std::ios::app) << std::string(12000, 'x') << "\n";
         }},
        {"a column named twice", [](const fs::path& f) { Replace(f / "groups.csv", "Fear", "Name"); }},
        {"a column missing", [](const fs::path& f) { Replace(f / "groups.csv", "Fear", "Feer"); }},
        {"an open quote",
         [](const fs::path& f) { std::ofstream(f / "Buildings.csv", std::ios::app) << "\"Open,quote\n"; }},
        {"too many rows",
         [](const fs::path& f) {
             std::ofstream out(f / "Regions.csv", std::ios::app);
             for (int i = 0; i < 70000; ++i)
                 out << "R" << i << "\n";
         }},
        {"a map path out of the folder", [](const fs::path& f) { SetScenarioCell(f, "MapFile", "../Kestria.ntl"); }},
        {"a layout in a subfolder",
         [](const fs::path& f) {
             fs::create_directories(f / "Sub");
             fs::copy_file(f / "Vellamar.lay", f / "Sub" / "Vellamar.lay");
             Replace(f / "Cities.csv", "Vellamar.lay", "Sub/Vellamar.lay");
         },
         true},
        {"a map of zeros", [](const fs::path& f) { PutBytes(f / "Kestria.ntl", std::string(1 << 20, '\0')); }},
    };
    for (const auto& fault : faults) {
        const fs::path folder = CopySampleScenario(work / "game", "Bad");
        fault.damage(folder);
        const std::string data = (work / "game" / "data").string();
        ExpectNothingWritten(std::string(fault.name) + ": vltrsim --listing --save",
                             {VLTR_VLTRSIM, "--data", data, "--scenario", "Bad", "--days", "1", "--listing",
                              Out("listing.txt"), "--save", Out("game.sav")},
                             {"listing.txt", "game.sav"});
        if (fault.editorOpens)
            continue;
        ExpectNothingWritten(std::string(fault.name) + ": plotforge --headless --save-as",
                             {VLTR_PLOTFORGE, "--headless", "--save-as", Out("saved.scn"), "--data", data,
                              (folder / "Scenario.csv").string()},
                             {"saved.scn"});
    }
}

// A scenario the model runner refuses once its tables are loaded leaves
// the listing alone, and says why: the listing is the game as accepted.
TEST_F(RefusedOutputs, AListingIsWrittenOnlyForAnAcceptedGame)
{
    const fs::path folder = CopySampleScenario(work / "game", "Bad");
    SetScenarioCell(folder, "Starting Year", "20x1");
    PutBytes(work / "out" / "listing.txt", "old listing\n");
    const ProgramRun run = RunProgram({VLTR_VLTRSIM, "--data", (work / "game" / "data").string(), "--scenario", "Bad",
                                       "--listing", Out("listing.txt")},
                                      work / "run");
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.err;
    EXPECT_NE(run.err.find("Starting Year"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(work / "out" / "listing.txt"), "old listing\n");
}

// The tools' commands that write a file, each given an input of zeros and
// one of random bytes.
TEST_F(RefusedOutputs, AToolGivenABadInputWritesNothing)
{
    for (const char* kind : {"zeros", "random"}) {
        const std::string bytes = kind == std::string("zeros") ? std::string(4096, '\0') : RandomBytes(4096, 5);
        for (const char* ext : {".txt", ".uil", ".ntl", ".ttf", ".spec"})
            PutBytes(work / "in" / (std::string("bad") + ext), bytes);
        const std::string tiles = (fs::path(VLTR_SOURCE_DIR) / "data" / "CityTiles" / "Default").string();
        const struct {
            const char* what;
            const char* program;
            std::vector<std::string> args;
            std::vector<std::string> outputs;
        } runs[] = {
#ifdef VLTR_UILTOOL
            {"uiltool build", VLTR_UILTOOL, {"build", In("bad.txt"), Out("out.uil")}, {"out.uil"}},
            {"uiltool text", VLTR_UILTOOL, {"text", In("bad.uil"), Out("out.txt")}, {"out.txt"}},
#endif
#ifdef VLTR_MAPTOOL
            {"maptool build", VLTR_MAPTOOL, {"build", In("bad.txt"), Out("out.ntl")}, {"out.ntl"}},
            {"maptool text", VLTR_MAPTOOL, {"text", In("bad.ntl"), Out("out.txt")}, {"out.txt"}},
            {"maptool regions", VLTR_MAPTOOL, {"regions", In("bad.ntl"), Out("out.png")}, {"out.png"}},
            {"maptool render", VLTR_MAPTOOL, {"render", In("bad.ntl"), Out("out.png")}, {"out.png"}},
#endif
#ifdef VLTR_CITYTOOL
            {"citytool act-build", VLTR_CITYTOOL, {"act-build", In("bad.txt"), Out("out.act")}, {"out.act"}},
            {"citytool lay-build", VLTR_CITYTOOL, {"lay-build", In("bad.txt"), tiles, Out("out.lay")}, {"out.lay"}},
#endif
#ifdef VLTR_NIFSCENE
            {"nifscene build", VLTR_NIFSCENE, {"build", In("bad.txt"), Out("out.nif")}, {"out.nif"}},
#endif
#ifdef VLTR_CELFONT
            {"celfont", VLTR_CELFONT, {In("bad.ttf"), Out("font")}, {"font.cel", "font_Image_0.tga"}},
            {"celfont --nff", VLTR_CELFONT, {"--nff", In("bad.ttf"), Out("font.nff")}, {"font.nff"}},
#endif
#ifdef VLTR_CROWDTOOL
            {"crowdtool actor", VLTR_CROWDTOOL, {"actor", In("bad.spec"), Out("actor")}, {"actor/"}},
#endif
        };
        for (const auto& r : runs) {
            std::vector<std::string> argv{r.program};
            argv.insert(argv.end(), r.args.begin(), r.args.end());
            ExpectNothingWritten(std::string(r.what) + " of " + kind, argv, r.outputs);
        }
    }
}

// The editor given a file it cannot open keeps the game folder it was given
// and its settings to itself: neither settings file appears where it runs,
// and those an earlier run wrote (naming another game folder) stay as they
// were.
TEST_F(RefusedOutputs, TheEditorWritesNoSettingsForAFileItCannotOpen)
{
    CopySampleScenario(work / "game", "Sample");
    const std::string data = (work / "game" / "data").string();
    PutBytes(work / "in" / "bad.scn", RandomBytes(4096, 9));
    PutBytes(work / "in" / "zeros.scn", std::string(4096, '\0'));
    const std::vector<std::string> files = {In("bad.scn"), In("zeros.scn"), In("missing.scn")};
    for (const std::string& file : files) {
        ExpectNothingWritten("plotforge --headless --data " + file,
                             {VLTR_PLOTFORGE, "--headless", "--data", data, file}, {});
        EXPECT_FALSE(fs::exists(work / "run" / "Registry.ini"));
        EXPECT_FALSE(fs::exists(work / "run" / "Plotforge.ini"));
    }
    const fs::path other = CopySampleScenario(work / "other", "Sample");
    const ProgramRun opened = RunProgram({VLTR_PLOTFORGE, "--headless", "--data", (work / "other" / "data").string(),
                                          (other / "Scenario.csv").string()},
                                         work / "run");
    ASSERT_TRUE(WIFEXITED(opened.status) && WEXITSTATUS(opened.status) == 0) << opened.err;
    ASSERT_TRUE(fs::exists(work / "run" / "Registry.ini"));
    ASSERT_TRUE(fs::exists(work / "run" / "Plotforge.ini"));
    for (const std::string& file : files)
        ExpectNothingWritten("plotforge --headless --data " + file + " after a run that opened a file",
                             {VLTR_PLOTFORGE, "--headless", "--data", data, file}, {});
}

}  // namespace
