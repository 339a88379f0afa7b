// A file no program can use, where a program or a tool expects one: a pipe,
// a folder, a link loop, an empty file, a file of zeros, a number cell that
// is none. Every program that reads it and the check of its kind end at
// once (a pipe is never waited on), fail, name the file with the same cause
// in the same words, and write nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ProgramRun.h"

namespace fs = std::filesystem;

namespace refused_paths {

enum class Fault { kPipe, kFolder, kLinkLoop, kEmpty, kZeros };

struct FaultKind {
    Fault fault;
    const char* name;
    // The cause as every program and check words it; null where the words
    // are the reader's own for a damaged file (the file is named).
    const char* cause;
};

const FaultKind kFaults[] = {
    {Fault::kPipe, "a pipe", "is not a regular file"},
    {Fault::kFolder, "a folder", "is not a regular file"},
    {Fault::kLinkLoop, "a link loop", "is a link loop"},
    {Fault::kEmpty, "an empty file", nullptr},
    {Fault::kZeros, "a file of zeros", nullptr},
};

void PutBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// `path` made into the fault; a link loop is two links naming each other.
void Plant(const fs::path& path, Fault fault)
{
    std::error_code ec;
    fs::remove_all(path, ec);
    switch (fault) {
    case Fault::kPipe:
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
        break;
    case Fault::kFolder:
        fs::create_directories(path);
        PutBytes(path / "inside.txt", "a file in the folder\n");
        break;
    case Fault::kLinkLoop: {
        const fs::path other = path.string() + ".loop";
        fs::remove(other, ec);
        fs::create_symlink(other.filename(), path);
        fs::create_symlink(path.filename(), other);
        break;
    }
    case Fault::kEmpty:
        PutBytes(path, "");
        break;
    case Fault::kZeros:
        PutBytes(path, std::string(65536, '\0'));
        break;
    }
}

// Every file under `folder` with its bytes; anything else by its kind.
std::map<std::string, std::string> FolderFiles(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().lexically_relative(folder).string();
        const fs::file_status status = it->symlink_status(ec);
        if (fs::is_regular_file(status))
            files[name] = ReadFile(it->path());
        else if (!fs::is_directory(status))
            files[name] = "(not a regular file)";
    }
    return files;
}

// The names of the files that differ between two looks at a folder.
std::string Changed(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after)
{
    std::string names;
    for (const auto& [name, bytes] : after) {
        const auto it = before.find(name);
        if (it == before.end() || it->second != bytes)
            names += name + " ";
    }
    for (const auto& [name, bytes] : before)
        if (!after.count(name))
            names += name + " (gone) ";
    return names;
}

// One run of a program or check given the fault.
struct Attempt {
    std::string who;
    std::vector<std::string> argv;
    // The run fails (a check or a program that refuses); false: it may go
    // on, and only says so.
    bool fails = true;
};

class RefusedPaths : public ::testing::Test {
public:
    void SetUp() override
    {
        work = fs::temp_directory_path() / ("vltr-refused-paths-" + std::to_string(::getpid()));
        Fresh();
    }
    void TearDown() override { fs::remove_all(work); }

    // A copy of the sample as data/Scenarios/Bad, the crowd folders beside
    // it, and empty folders for outputs and for the runs.
    void Fresh()
    {
        fs::remove_all(work);
        folder = CopySampleScenario(work, "Bad");
        const fs::path sample = fs::path(VLTR_SOURCE_DIR) / "data";
        for (const char* crowd : {"Characters", "Vehicles", "Animations", "CityTiles"})
            fs::copy(sample / crowd, Data() / crowd, fs::copy_options::recursive);
        fs::create_directories(work / "out");
        fs::create_directories(work / "run");
    }

    fs::path Data() const { return work / "data"; }
    std::string Out(const std::string& name) const { return (work / "out" / name).string(); }

    Attempt Simulator(const std::vector<std::string>& more = {}) const
    {
        std::vector<std::string> argv{VLTR_VLTRSIM, "--data", Data().string(), "--scenario", "Bad", "--days", "1",
                                      "--listing", Out("listing.txt"), "--save", Out("game.sav")};
        argv.insert(argv.end(), more.begin(), more.end());
        return {"vltrsim", argv};
    }
    Attempt Editor() const
    {
        return {"plotforge",
                {VLTR_PLOTFORGE, "--headless", "--save-as", Out("saved.scn"), "--data", Data().string(),
                 (folder / "Scenario.csv").string()}};
    }
    Attempt DataCheck(bool programs = false) const
    {
        std::vector<std::string> argv{"/usr/bin/python3",
                                      (fs::path(VLTR_SOURCE_DIR) / "tools/check_sample_data.py").string()};
        if (programs) {
            argv.insert(argv.end(), {"--vltrsim", VLTR_VLTRSIM});
#ifdef VLTR_CITYTOOL
            argv.insert(argv.end(), {"--citytool", VLTR_CITYTOOL});
#endif
#ifdef VLTR_CROWDTOOL
            argv.insert(argv.end(), {"--crowdtool", VLTR_CROWDTOOL});
#endif
        } else {
            argv.push_back("--no-programs");
        }
        argv.push_back(Data().string());
        return {"check_sample_data.py", argv};
    }

    // Runs each of `runs` in work/run with old outputs in work/out: each
    // ends within the hang limit, fails where it must, says `words` (all of
    // them), and leaves work/out as it was.
    void ExpectEach(const std::vector<Attempt>& runs, const std::vector<std::string>& words)
    {
        for (const Attempt& r : runs) {
            SCOPED_TRACE(r.who);
            for (const char* name : {"listing.txt", "game.sav", "saved.scn", "out.ntl", "out.txt", "font.cel"})
                PutBytes(work / "out" / name, std::string("old ") + name + "\n");
            const auto before = FolderFiles(work / "out");
            const ProgramRun run = RunProgram(r.argv, work / "run");
            ASSERT_FALSE(run.timedOut) << "waited on the fault";
            // A value refused as an option is a usage error (2).
            if (r.fails)
                EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) != 0) << run.status << "\n"
                                                                                    << run.err << run.out;
            const std::string said = run.err + run.out;
            for (const std::string& w : words)
                EXPECT_NE(said.find(w), std::string::npos) << "does not say: " << w << "\n" << said;
            if (r.fails)
                EXPECT_EQ(Changed(before, FolderFiles(work / "out")), "") << said;
            EXPECT_EQ(said.find("Too many levels"), std::string::npos) << said;
            EXPECT_EQ(said.find(" is missing or unreadable"), std::string::npos) << said;
        }
    }

    fs::path work;
    fs::path folder;
};

// The words a run must say of a fault in `file`: the file, and the cause
// where all say it alike.
std::vector<std::string> Words(const FaultKind& f, const std::string& file)
{
    std::vector<std::string> words{file};
    if (f.cause)
        words.push_back(f.cause);
    return words;
}

// The files of a scenario and the shared crowd tables, each as every kind
// of fault: the model runner, the editor, the data check and the check
// tool of the file's kind say the same cause.
TEST_F(RefusedPaths, ScenarioFilesAreRefusedAlikeByEveryReader)
{
    const struct {
        const char* file;  // under data/
        // Faults the file may hold: an empty script is a script, and an
        // empty description a description.
        bool content;
        std::function<std::vector<Attempt>(RefusedPaths&, const fs::path&)> runs;
    } files[] = {
        {"Scenarios/Bad/Scenario.csv", true,
         [](RefusedPaths& t, const fs::path&) {
             return std::vector<Attempt>{t.Simulator(), t.Editor(), t.DataCheck()};
         }},
        {"Scenarios/Bad/Cities.csv", true,
         [](RefusedPaths& t, const fs::path&) {
             return std::vector<Attempt>{t.Simulator(), t.Editor(), t.DataCheck()};
         }},
        {"Scenarios/Bad/VictoryConditions.csv", true,
         [](RefusedPaths& t, const fs::path&) {
             return std::vector<Attempt>{t.Simulator(), t.Editor(), t.DataCheck()};
         }},
        {"Scenarios/Bad/groups.csv", false,
         [](RefusedPaths& t, const fs::path&) {
             return std::vector<Attempt>{t.Simulator(), t.Editor(), t.DataCheck()};
         }},
        {"Scenarios/Bad/VLTR.lua", false,
         [](RefusedPaths& t, const fs::path&) {
             return std::vector<Attempt>{t.Simulator(), t.DataCheck()};
         }},
        {"Scenarios/Bad/Kestria.ntl", true,
         [](RefusedPaths& t, const fs::path& file) {
             // The check reads a map through the model runner.
             std::vector<Attempt> runs{t.Simulator(), t.Editor(), t.DataCheck(true)};
#ifdef VLTR_MAPTOOL
             runs.push_back({"maptool check", {VLTR_MAPTOOL, "check", file.string()}});
             runs.push_back({"maptool text", {VLTR_MAPTOOL, "text", file.string(), t.Out("out.txt")}});
#endif
             return runs;
         }},
        {"Scenarios/Bad/Vellamar.lay", true,
         [](RefusedPaths& t, const fs::path& file) {
             // The editor opens the scenario for the city to be linked
             // again, saying why its layout was not read.
             Attempt editor = t.Editor();
             editor.fails = false;
             std::vector<Attempt> runs{t.Simulator(), editor, t.DataCheck(true)};
#ifdef VLTR_CITYTOOL
             runs.push_back({"citytool lay-check",
                             {VLTR_CITYTOOL, "lay-check", file.string(), (t.Data() / "CityTiles/Default").string()}});
             runs.push_back({"citytool lay-dump", {VLTR_CITYTOOL, "lay-dump", file.string()}});
#endif
             return runs;
         }},
#ifdef VLTR_CROWDTOOL
        {"Characters/Characters.csv", true,
         [](RefusedPaths& t, const fs::path&) {
             // The scenes play on without the table's crowd, and say so.
             Attempt scenes = t.Simulator({"--scenes"});
             scenes.fails = false;
             return std::vector<Attempt>{{"crowdtool check", {VLTR_CROWDTOOL, "check", t.Data().string()}}, scenes};
         }},
#endif
    };
    for (const auto& f : files) {
        for (const FaultKind& kind : kFaults) {
            if (!f.content && (kind.fault == Fault::kEmpty || kind.fault == Fault::kZeros))
                continue;
            SCOPED_TRACE(std::string(f.file) + " as " + kind.name);
            Fresh();
            const fs::path file = Data() / f.file;
            Plant(file, kind.fault);
            ExpectEach(f.runs(*this, file), Words(kind, file.filename().string()));
        }
    }
}

// A file named to a program or tool on its command line, as every kind of
// fault: refused at once naming it, its cause in the words of them all, and
// nothing written.
TEST_F(RefusedPaths, FilesNamedOnTheCommandLineAreRefusedAlike)
{
    const fs::path in = work / "in";
    const struct {
        const char* file;  // under work/in
        std::function<std::vector<Attempt>(RefusedPaths&, const std::string&)> runs;
    } files[] = {
        {"game.sav",
         [](RefusedPaths& t, const std::string& file) {
             return std::vector<Attempt>{
                 {"vltrsim --load", {VLTR_VLTRSIM, "--data", t.Data().string(), "--load", file, "--save",
                                     t.Out("game.sav")}},
                 {"plotforge", {VLTR_PLOTFORGE, "--headless", "--save-as", t.Out("saved.scn"), "--data",
                                t.Data().string(), file}}};
         }},
        {"in.txt",
         [](RefusedPaths&, const std::string& file) {
             std::vector<Attempt> runs;
#ifdef VLTR_MAPTOOL
             runs.push_back({"maptool build", {VLTR_MAPTOOL, "build", file, (fs::path(file).parent_path().parent_path() /
                                                                               "out" / "out.ntl").string()}});
#endif
#ifdef VLTR_NIFSCENE
             runs.push_back({"nifscene build", {VLTR_NIFSCENE, "build", file, (fs::path(file).parent_path().parent_path() /
                                                                                 "out" / "out.ntl").string()}});
#endif
#ifdef VLTR_GAME
             Attempt game{"vltr --input", {VLTR_GAME, "--headless", "-win", "--renderer", "recording", "--frames", "5",
                                       "--input", file}};
             runs.push_back(game);
#endif
             return runs;
         }},
        {"font.ttf",
         [](RefusedPaths& t, const std::string& file) {
             std::vector<Attempt> runs;
#ifdef VLTR_CELFONT
             runs.push_back({"celfont", {VLTR_CELFONT, file, t.Out("font")}});
             runs.push_back({"celfont --nff", {VLTR_CELFONT, "--nff", file, t.Out("out.txt")}});
#endif
             (void)t;
             return runs;
         }},
        {"in.uil",
         [](RefusedPaths& t, const std::string& file) {
             std::vector<Attempt> runs;
#ifdef VLTR_UILTOOL
             runs.push_back({"uiltool check", {VLTR_UILTOOL, "check", file}});
             runs.push_back({"uiltool text", {VLTR_UILTOOL, "text", file, t.Out("out.txt")}});
#endif
             (void)t;
             return runs;
         }},
        {"in.nif",
         [](RefusedPaths&, const std::string& file) {
             std::vector<Attempt> runs;
#ifdef VLTR_NIFSCENE
             runs.push_back({"nifscene dump", {VLTR_NIFSCENE, "dump", file}});
#endif
             return runs;
         }},
    };
    for (const auto& f : files) {
        for (const FaultKind& kind : kFaults) {
            // An empty input text is one the tools' texts may be: told by
            // each in its own words, below.
            if (std::string(f.file) == "in.txt" && kind.fault == Fault::kEmpty)
                continue;
            SCOPED_TRACE(std::string(f.file) + " as " + kind.name);
            Fresh();
            fs::create_directories(in);
            const fs::path file = in / f.file;
            Plant(file, kind.fault);
            std::vector<Attempt> runs = f.runs(*this, file.string());
            // The game reads its input script on and ends its run well
            // without one: only a file it cannot read is refused.
            if (kind.cause == nullptr)
                runs.erase(std::remove_if(runs.begin(), runs.end(), [](const Attempt& r) { return r.who == "vltr --input"; }),
                           runs.end());
            ExpectEach(runs, Words(kind, f.file));
        }
    }
}

// A number cell that is none ("abc") is refused by the model runner, the
// editor and the data check in one wording; a crowd table's is logged by
// the game and fails crowdtool's check with the log's line.
TEST_F(RefusedPaths, NumberCellsAreJudgedByOneRule)
{
    auto setCell = [](const fs::path& table, const std::string& column, const std::string& value) {
        std::string text = ReadFile(table);
        const size_t headerEnd = text.find('\n');
        std::string header = text.substr(0, headerEnd);
        if (!header.empty() && header.back() == '\r')
            header.pop_back();
        size_t index = 0;
        for (size_t start = 0;;) {
            const size_t comma = header.find(',', start);
            if (header.substr(start, comma - start) == column)
                break;
            ASSERT_NE(comma, std::string::npos) << column;
            start = comma + 1;
            ++index;
        }
        size_t cell = headerEnd + 1;
        for (size_t i = 0; i < index; ++i)
            cell = text.find(',', cell) + 1;
        const size_t end = text.find_first_of(",\r\n", cell);
        text.replace(cell, end - cell, value);
        PutBytes(table, text);
    };

    setCell(folder / "Scenario.csv", "Starting Year", "abc");
    ExpectEach({Simulator(), Editor(), DataCheck()}, {"Starting Year", "\"abc\" is not a whole number"});

#ifdef VLTR_CROWDTOOL
    Fresh();
    setCell(Data() / "Characters/Characters.csv", "WalkSpeedMultiplier", "abc");
    const std::string told = "Table Characters/Characters.csv, line 2, column \"WalkSpeedMultiplier\": \"abc\" is not "
                             "a number";
    ExpectEach({{"crowdtool check", {VLTR_CROWDTOOL, "check", Data().string()}}}, {told});
    Attempt scenes = Simulator({"--scenes"});
    scenes.fails = false;
    ExpectEach({scenes}, {});
    // The log is HTML: its quotes are written as entities.
    std::string log = ReadFile(work / "run" / "defaultlog.html");
    for (size_t at = log.find("&quot;"); at != std::string::npos; at = log.find("&quot;", at + 1))
        log.replace(at, 6, "\"");
    EXPECT_NE(log.find(told), std::string::npos) << told;
#endif
}

// A saved game with bytes after its end is refused as damaged, naming
// them, by the model runner, the editor and the data check alike; one cut
// short is named by the check in the editor's words.
TEST_F(RefusedPaths, ASaveWithBytesAfterItsEndIsDamaged)
{
    const fs::path save = folder / "Played.scn";
    const ProgramRun played = RunProgram(
        {VLTR_VLTRSIM, "--data", Data().string(), "--scenario", "Bad", "--days", "1", "--save", save.string()},
        work / "run");
    ASSERT_TRUE(WIFEXITED(played.status) && WEXITSTATUS(played.status) == 0) << played.err;
    const std::string whole = ReadFile(save);
    PutBytes(save, whole + std::string(70, 'x'));
    const std::string damaged = "the saved game is damaged: 70 bytes follow its end";
    ExpectEach({{"vltrsim --load", {VLTR_VLTRSIM, "--data", Data().string(), "--load", save.string(), "--save",
                                    Out("game.sav")}},
                {"plotforge", {VLTR_PLOTFORGE, "--headless", "--save-as", Out("saved.scn"), "--data",
                               Data().string(), save.string()}},
                DataCheck(true)},
               {"Played.scn", damaged});
    // The editor's and the check's words for a scenario file it refuses.
    ExpectEach({{"plotforge", {VLTR_PLOTFORGE, "--headless", "--data", Data().string(), save.string()}},
                DataCheck(true)},
               {"Played.scn is not a scenario file: " + damaged});

    PutBytes(save, whole.substr(0, whole.size() / 2));
    ExpectEach({{"plotforge", {VLTR_PLOTFORGE, "--headless", "--data", Data().string(), save.string()}},
                DataCheck(true)},
               {"Played.scn is not a scenario file: the saved game ends after"});
}

// A scenario's table form named to --load plays as --scenario plays it, by
// a path relative to where the runner runs or absolute; another table
// there is refused naming the option that plays a table form.
TEST_F(RefusedPaths, LoadPlaysATableFormOrSaysWhatPlaysIt)
{
    const std::string data = Data().string();
    for (const std::string& path : {(folder / "Scenario.csv").string(), std::string("../data/Scenarios/Bad/Scenario.csv")}) {
        SCOPED_TRACE(path);
        const ProgramRun run =
            RunProgram({VLTR_VLTRSIM, "--data", data, "--load", path, "--days", "1"}, work / "run");
        EXPECT_FALSE(run.timedOut);
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.err;
        EXPECT_NE(run.out.find("day: 1 of"), std::string::npos) << run.out << run.err;
    }
    const ProgramRun other =
        RunProgram({VLTR_VLTRSIM, "--data", data, "--load", (folder / "Cities.csv").string()}, work / "run");
    EXPECT_FALSE(WIFEXITED(other.status) && WEXITSTATUS(other.status) == 0) << other.err;
    EXPECT_NE(other.err.find("--scenario NAME"), std::string::npos) << other.err;
}

// Names a scenario gives are shown as given, with why they are refused,
// alike in the editor and the model runner; a Latin-1 byte in one is
// printed as \xE9 by the runner and the data check.
TEST_F(RefusedPaths, NamesAreShownAsGivenWithTheirCause)
{
    auto replaceIn = [](const fs::path& table, const std::string& from, const std::string& to) {
        std::string text = ReadFile(table);
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        PutBytes(table, text);
    };
    replaceIn(folder / "Scenario.csv", "Kestria.ntl", "../Other/Kestria.ntl");
    ExpectEach({Simulator(), Editor()}, {"../Other/Kestria.ntl", "leaves the scenario's folder"});

    Fresh();
    replaceIn(folder / "Cities.csv", "Vellamar.lay", "../Vellamar");
    Attempt editor = Editor();
    editor.fails = false;
    ExpectEach({editor}, {"its layout file ../Vellamar leaves the scenario's folder."});
    {
        const ProgramRun run = RunProgram(editor.argv, work / "run");
        EXPECT_EQ(run.err.find("../Vellamar.lay"), std::string::npos) << run.err;
    }

    Fresh();
    replaceIn(folder / "Scenario.csv", "Kestria.ntl", "K\xE9stria.ntl");
    ExpectEach({Simulator(), DataCheck(), DataCheck(true)}, {"K\\xE9stria.ntl"});
}

// A run of the game that ends before the frame its screenshot is taken at
// says which frame that is; maptool refuses to build a map its check would
// refuse, keeping the old output.
TEST_F(RefusedPaths, RunsThatCannotMakeTheirOutputSayWhy)
{
#ifdef VLTR_GAME
    ExpectEach({{"vltr --screenshot",
                 {VLTR_GAME, "--headless", "-win", "--renderer", "recording", "--data",
                  (fs::path(VLTR_SOURCE_DIR) / "data").string(), "--frames", "10", "--screenshot", Out("shot.png")}}},
               {"frame 30", "ended after 10 frames"});
#endif
#ifdef VLTR_MAPTOOL
    fs::create_directories(work / "in");
    PutBytes(work / "in" / "empty.txt", "");
    ExpectEach({{"maptool build", {VLTR_MAPTOOL, "build", (work / "in" / "empty.txt").string(), Out("out.ntl")}}},
               {"empty.txt: it holds no region, so it is no national map"});
#endif
}

}  // namespace refused_paths
