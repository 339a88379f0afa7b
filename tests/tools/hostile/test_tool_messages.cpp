// Every tool fed files whose names and contents hold ESC, NUL and bytes
// over 127 fails with messages that show those bytes as \xNN: nothing a
// file holds reaches the terminal as a control sequence.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "platform/TerminalText.h"

namespace fs = std::filesystem;

namespace {

// A hostile piece of a name or a file: a colour change, a title change
// ended by BEL, NUL, a C1 control and bytes that are no UTF-8.
const std::string kHostile = std::string("\x1b[31m\x1b]0;owned\x07") + std::string(1, '\0') + "\x9b\xff\xc3";
// The same without NUL, for file names.
const std::string kHostileName = "\x1b[31m\x1b]0;owned\x07\x9b\xff\xc3";

// The first byte a terminal would take as a control, or npos: outside
// printable ASCII, line ends and tabs, with the ellipsis of a cut name
// allowed.
size_t FirstControlByte(const std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (text.compare(i, 3, "\xE2\x80\xA6") == 0) {
            i += 2;
            continue;
        }
        if (c == '\n' || c == '\t' || (c >= 0x20 && c < 0x7F))
            continue;
        return i;
    }
    return std::string::npos;
}

void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class ToolMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        work = fs::temp_directory_path() / ("vltr-tool-messages-" + std::to_string(::getpid()));
        fs::remove_all(work);
        fs::create_directories(work);
        // Text forms whose lines hold the bytes where names stand.
        text = "m_versionNum -21\nthis gbuiBasicControl new " + kHostile + " 1 {\n}\nregion \"" + kHostile + "\"\n" +
               kHostile + " " + kHostile + "\n";
        for (const char* ext : {".txt", ".uil", ".ntl", ".act", ".lay", ".nif", ".ttf"})
            WriteFile(work / (kHostileName + ext), ext == std::string(".txt") ? text : kHostile + text);
        fs::create_directories(work / (kHostileName + "dir"));
        // A layout whose first class name is hostile.
        std::string layout = ReadFile(fs::path(VLTR_SOURCE_DIR) / "data/GUI/Layouts/AllianceCSIP.uil");
        const size_t at = layout.find("gbuiButton");
        if (at != std::string::npos)
            layout.replace(at, 10, std::string("\x1b[31m\0\x9b\xff\x07X", 10));
        WriteFile(work / "classname.uil", layout);
    }
    void TearDown() override { fs::remove_all(work); }

    // Runs the program and expects a failure whose messages hold no
    // control byte.
    void ExpectSafeFailure(const char* program, const std::vector<std::string>& args)
    {
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), args.begin(), args.end());
        std::string shown;
        for (const std::string& a : argv)
            shown += platform::TerminalText(a) + " ";
        SCOPED_TRACE(shown);
        const ProgramRun run = RunProgram(argv, work);
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) != 0) << run.status;
        EXPECT_FALSE(run.err.empty());
        const size_t bad = FirstControlByte(run.err);
        EXPECT_EQ(bad, std::string::npos) << platform::TerminalText(run.err);
        EXPECT_EQ(run.err.find("owned\x07"), std::string::npos);
    }

    fs::path work;
    std::string text;
};

const std::string kMissing = "missing" + kHostileName;

TEST_F(ToolMessages, NoControlByteReachesTheErrorStream)
{
    const std::string name = kHostileName;
    int programs = 0;
#ifdef VLTR_UILTOOL
    ++programs;
    ExpectSafeFailure(VLTR_UILTOOL, {"text", "classname.uil", "out.txt", "--data", "."});
    ExpectSafeFailure(VLTR_UILTOOL, {"text", name + ".uil", "out.txt", "--data", "."});
    ExpectSafeFailure(VLTR_UILTOOL, {"build", name + ".txt", "out.uil", "--data", "."});
    ExpectSafeFailure(VLTR_UILTOOL, {"check", kMissing + ".uil", "--data", "."});
#endif
#ifdef VLTR_MAPTOOL
    ++programs;
    ExpectSafeFailure(VLTR_MAPTOOL, {"build", name + ".txt", "out.ntl"});
    ExpectSafeFailure(VLTR_MAPTOOL, {"text", name + ".ntl"});
    ExpectSafeFailure(VLTR_MAPTOOL, {"check", kMissing + ".ntl"});
#endif
#ifdef VLTR_CITYTOOL
    ++programs;
    ExpectSafeFailure(VLTR_CITYTOOL, {"act-build", name + ".txt", "out.act"});
    ExpectSafeFailure(VLTR_CITYTOOL, {"act-dump", name + ".act"});
    ExpectSafeFailure(VLTR_CITYTOOL, {"lay-build", name + ".txt", name + "dir", "out.lay"});
    ExpectSafeFailure(VLTR_CITYTOOL, {"lay-dump", name + ".lay"});
    ExpectSafeFailure(VLTR_CITYTOOL, {"lay-check", kMissing + ".lay", name + "dir"});
#endif
#ifdef VLTR_NIFSCENE
    ++programs;
    ExpectSafeFailure(VLTR_NIFSCENE, {"build", name + ".txt", "out.nif"});
    ExpectSafeFailure(VLTR_NIFSCENE, {"dump", name + ".nif"});
    ExpectSafeFailure(VLTR_NIFSCENE, {"animate", kMissing + ".nif", "--at", "0"});
#endif
#ifdef VLTR_CROWDTOOL
    ++programs;
    ExpectSafeFailure(VLTR_CROWDTOOL, {"check", name + "dir"});
    ExpectSafeFailure(VLTR_CROWDTOOL, {"check", kMissing});
#endif
#ifdef VLTR_CELFONT
    ++programs;
    ExpectSafeFailure(VLTR_CELFONT, {name + ".ttf", "out"});
    ExpectSafeFailure(VLTR_CELFONT, {"--nff", kMissing + ".ttf", "out.nff"});
#endif
    EXPECT_GE(programs, 3);
}

// A pipe, a link to a device and a missing file given to each reader: the
// refusal says which it is, at once, and never calls a pipe "not found".
TEST_F(ToolMessages, EachReaderNamesTheTrueCause)
{
    ASSERT_EQ(::mkfifo((work / "pipe.in").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", work / "zero.in");
    struct Run {
        const char* program;
        std::vector<std::string> before;
        std::vector<std::string> after;
    };
    std::vector<Run> runs;
#ifdef VLTR_UILTOOL
    runs.push_back({VLTR_UILTOOL, {"text"}, {"out.txt", "--data", "."}});
    runs.push_back({VLTR_UILTOOL, {"build"}, {"out.uil", "--data", "."}});
    runs.push_back({VLTR_UILTOOL, {"check"}, {"--data", "."}});
#endif
#ifdef VLTR_MAPTOOL
    runs.push_back({VLTR_MAPTOOL, {"build"}, {"out.ntl"}});
    runs.push_back({VLTR_MAPTOOL, {"text"}, {}});
#endif
#ifdef VLTR_CITYTOOL
    runs.push_back({VLTR_CITYTOOL, {"act-build"}, {"out.act"}});
    runs.push_back({VLTR_CITYTOOL, {"act-dump"}, {}});
    runs.push_back({VLTR_CITYTOOL, {"lay-dump"}, {}});
#endif
#ifdef VLTR_NIFSCENE
    runs.push_back({VLTR_NIFSCENE, {"build"}, {"out.nif"}});
    runs.push_back({VLTR_NIFSCENE, {"dump"}, {}});
#endif
    runs.push_back({VLTR_VLTRSIM, {"--data", (fs::path(VLTR_SOURCE_DIR) / "data").string(), "--load"}, {"--days", "0"}});
    const struct {
        const char* file;
        const char* cause;
    } files[] = {{"pipe.in", "is not a regular file"}, {"zero.in", "is not a regular file"}};
    for (const Run& run : runs) {
        for (const auto& file : files) {
            std::vector<std::string> argv{run.program};
            argv.insert(argv.end(), run.before.begin(), run.before.end());
            argv.push_back(file.file);
            argv.insert(argv.end(), run.after.begin(), run.after.end());
            std::string shown;
            for (const std::string& a : argv)
                shown += a + " ";
            SCOPED_TRACE(shown);
            const ProgramRun ran = RunProgram(argv, work, 120);
            EXPECT_FALSE(ran.timedOut);
            EXPECT_TRUE(WIFEXITED(ran.status) && WEXITSTATUS(ran.status) != 0) << ran.status;
            EXPECT_NE(ran.err.find(file.cause), std::string::npos) << ran.err;
            EXPECT_NE(ran.err.find(file.file), std::string::npos) << ran.err;
            EXPECT_EQ(ran.err.find("not found"), std::string::npos) << ran.err;
        }
    }
    for (const char* name : {"out.txt", "out.uil", "out.ntl", "out.act", "out.nif"})
        EXPECT_FALSE(fs::exists(work / name)) << name;
}

// The quoting itself: bytes as \xNN, lines kept or joined, long words cut.
TEST(TerminalText, QuotesAndCuts)
{
    EXPECT_EQ(platform::TerminalText(std::string("a\x1b[1m\0\xff b\n", 10)), "a\\x1B[1m\\x00\\xFF b\n");
    EXPECT_EQ(platform::QuotedName("x\ny"), "\"x\\x0Ay\"");
    EXPECT_EQ(platform::TerminalText(std::string(300, 'n') + " end"), std::string(200, 'n') + "\xE2\x80\xA6 end");
    EXPECT_EQ(platform::QuotedName(std::string(100, 'n'), 10), "\"" + std::string(10, 'n') + "\xE2\x80\xA6\"");
}

}  // namespace
