// The command-line parser: splitting, switches, option reads with ranges and
// bounded copies, the command-line file and the joined program arguments.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppCommandLine.h"
#include "tests/platform/FakeDebug.h"

namespace {

// Starts at 1 because entry 0 is the program name or the start of the text. The copies stay valid
// after a temporary command line is gone.
std::vector<std::string> Arguments(const AppCommandLine& line)
{
    std::vector<std::string> args;
    for (int i = 1; i < line.GetArgumentCount(); ++i)
        args.emplace_back(line.GetArgument(i));
    return args;
}

TEST(AppCommandLine, SplitsText)
{
    // Each '/' turns into '-', even inside a word, so "dir/file" comes out changed. A leading
    // blank gives an empty first argument while trailing ones give none. A closing quote ends its
    // argument at once, so "y" stands alone, and an open quote runs to the end of the text.
    const struct {
        const char* text;
        std::vector<std::string> args;
    } cases[] = {
        {"-win -fs", {"-win", "-fs"}},
        {"/fs\r\n/vb", {"-fs", "-vb"}},
        {"\"-a b\" c", {"-a b", "c"}},
        {" a", {"", "a"}},
        {"a \t b  ", {"a", "b"}},
        {"\"x\"y", {"x", "y"}},
        {"\"open", {"open"}},
        {"\"\"", {""}},
        {"dir/file", {"dir-file"}},
    };
    for (const auto& c : cases) {
        AppCommandLine line(c.text);
        EXPECT_EQ(Arguments(line), c.args) << c.text;
        // Splitting marks nothing as used, so the first argument is still free.
        EXPECT_EQ(line.FirstUnusedArgument(), 1) << c.text;
    }
    // No text gives a count of 0, without even the entry 0 that other lines have.
    EXPECT_EQ(AppCommandLine(nullptr).GetArgumentCount(), 0);
    EXPECT_EQ(AppCommandLine("").GetArgumentCount(), 0);
    // Entry 0 reads as the start of the text.
    EXPECT_STREQ(AppCommandLine("prog -x").GetArgument(0), "prog");
}

TEST(AppCommandLine, SwitchesAreConsumed)
{
    AppCommandLine line("-win -win");
    int found = -1;
    EXPECT_EQ(line.FindOption("win", found), 1);
    EXPECT_EQ(found, 1);
    // The first "-win" was used up by FindOption, so the next search finds the one at index 2.
    EXPECT_EQ(line.HasOption("win"), 2);
    EXPECT_EQ(line.FindOption("win", found), 0);
    // Index 0 can stand for "none" because arguments count from 1.
    EXPECT_EQ(found, 0);
    EXPECT_STREQ(line.GetMessage(), "option not found");

    AppCommandLine quoted("\"-a b\" c");
    EXPECT_EQ(quoted.HasOption("a"), 0);
    AppCommandLine cased("-Win -wi");
    // Names match whole and by case: neither "-Win" nor "-wi" is "win".
    EXPECT_EQ(cased.HasOption("win"), 0);
    cased.ResetUsage();
    // Resetting clears the last message as well as the used marks.
    EXPECT_EQ(cased.GetMessage(), nullptr);
    EXPECT_EQ(cased.HasOption("Win"), 1);
    cased.ResetUsage();
    EXPECT_EQ(cased.HasOption("Win"), 1);
}

TEST(AppCommandLine, NumericOptions)
{
    // The result is the index of the option, not its value, so "x -n -3" gives 2. A '-' before a
    // digit begins a number, but "-x" or a lone "-" counts as a missing argument, and so does text
    // that is no number. 99999999999 does not fit an int.
    const struct {
        const char* text;
        int result;
        int value;
        const char* message;
    } cases[] = {
        {"-n 12", 1, 12, nullptr},
        {"x -n -3", 2, -3, nullptr},
        {"-n -x", 0, 0, "option requires an argument"},
        {"-n", 0, 0, "option requires an argument"},
        {"-n -", 0, 0, "option requires an argument"},
        {"-n abc", 0, 0, "option requires an argument"},
        {"-n 99999999999", 0, 0, "argument out of range"},
        {"-m 1", 0, 0, "option not found"},
    };
    for (const auto& c : cases) {
        AppCommandLine line(c.text);
        int value = 0;
        EXPECT_EQ(line.GetIntOption("n", value), c.result) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        // Success uses up option and value: after "-n 12" nothing is free and the answer is 0,
        // while in "x -n -3" the "x" at index 1 remains.
        if (c.message)
            EXPECT_STREQ(line.GetMessage(), c.message) << c.text;
        else
            EXPECT_EQ(line.FirstUnusedArgument(), c.result == 1 ? 0 : 1) << c.text;
    }

    AppCommandLine line("-f 2.5 -f -0.5");
    float f = 0;
    EXPECT_EQ(line.GetFloatOption("f", f), 1);
    EXPECT_FLOAT_EQ(f, 2.5f);
    // The first pair is used up, so the same call moves on to the second, whose option is at index
    // 3.
    EXPECT_EQ(line.GetFloatOption("f", f), 3);
    EXPECT_FLOAT_EQ(f, -0.5f);
    EXPECT_EQ(line.FirstUnusedArgument(), 0);

    // A used value is no value.
    AppCommandLine used("-b 5");
    char name[8];
    // The "5" does not start with '-', so it is taken as a file name at index 2 and is no longer
    // there for "-b".
    EXPECT_EQ(used.GetFileName(name, sizeof name), 2);
    int v = 0;
    EXPECT_EQ(used.GetIntOption("b", v), 0);
    EXPECT_STREQ(used.GetMessage(), "option requires an argument");
}

TEST(AppCommandLine, RangeBounds)
{
    // The bound is 5 in every row: the inclusive forms accept 5 itself and the exclusive ones
    // refuse it.
    const struct {
        const char* value;
        int bound;  // 0 min, 1 max, 2 min exclusive, 3 max exclusive
        bool ok;
    } cases[] = {
        {"5", 0, true}, {"4", 0, false}, {"5", 1, true}, {"6", 1, false},
        {"6", 2, true}, {"5", 2, false}, {"4", 3, true}, {"5", 3, false},
    };
    for (const auto& c : cases) {
        AppCommandLine line((std::string("-n ") + c.value).c_str());
        if (c.bound == 0)
            line.SetMinimum(5);
        else if (c.bound == 1)
            line.SetMaximum(5);
        else if (c.bound == 2)
            line.SetMinimumExclusive(5);
        else
            line.SetMaximumExclusive(5);
        int value = 0;
        EXPECT_EQ(line.GetIntOption("n", value) != 0, c.ok) << c.value << " " << c.bound;
        if (!c.ok) {
            EXPECT_STREQ(line.GetMessage(), "argument out of range");
        }
    }

    // Out of range keeps the bounds armed; success and "not found" clear them.
    AppCommandLine line("-n 50 -n 50 -n 50");
    float f = 0;
    EXPECT_EQ(line.SetMinimum(0).SetMaximum(10).GetFloatOption("n", f), 0);
    // No bound is set again here, yet 50 is still refused, so the maximum of 10 outlived the
    // failure.
    EXPECT_EQ(line.GetFloatOption("n", f), 0);
    line.ResetUsage();
    // ResetUsage dropped the bounds too: 50 is accepted, at index 1.
    EXPECT_EQ(line.GetFloatOption("n", f), 1);
    EXPECT_EQ(line.SetMaximum(10).GetFloatOption("none", f), 0);
    // The failed search for "none" cleared the new maximum. Indices 1 and 2 are used, so the
    // answer is 3.
    EXPECT_EQ(line.GetFloatOption("n", f), 3);
}

TEST(AppCommandLine, StringsAndFileNamesFitTheBuffer)
{
    const std::string longValue(300, 'v');
    // The indices used below: "-s" 1, its value 2, "-t" 3, "ok" 4, "-u" 5, "-v" 6, the second long
    // value 7, "name" 8.
    AppCommandLine line(("-s " + longValue + " -t ok -u -v " + longValue + " name").c_str());
    char buffer[256];
    EXPECT_EQ(line.GetStringOption("s", buffer, sizeof buffer), 0);
    EXPECT_STREQ(line.GetMessage(), "argument too long");
    // A value that does not fit is not cut short: the buffer is left empty, and option and value
    // both stay free.
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(line.FirstUnusedArgument(), 1);
    EXPECT_EQ(line.GetStringOption("t", buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "ok");
    // The next argument, "-v", is an option and so no value for "-u".
    EXPECT_EQ(line.GetStringOption("u", buffer, sizeof buffer), 0);
    EXPECT_STREQ(line.GetMessage(), "option requires an argument");
    char exact[3];
    // "ok" and its terminator would fit into three bytes. The answer is 0 because "-t" was used up
    // above.
    EXPECT_EQ(line.GetStringOption("t", exact, sizeof exact), 0);

    // The first free argument not starting with '-' is the file name.
    EXPECT_EQ(line.GetFileName(buffer, sizeof buffer), 0);
    EXPECT_STREQ(line.GetMessage(), "argument too long");
    // Uses up "-s" alone, so its long value at index 2 stays free and can be read as a file name.
    line.HasOption("s");
    // Exactly 300 characters and the terminator.
    char large[301];
    EXPECT_EQ(line.GetFileName(large, sizeof large), 2);
    EXPECT_EQ(std::string(large), longValue);
    // Index 4 was taken by "-t" and 5 and 6 start with '-', so the next name is at 7.
    EXPECT_EQ(line.GetFileName(large, sizeof large), 7);
    EXPECT_EQ(line.GetFileName(large, sizeof large), 8);
    EXPECT_STREQ(large, "name");
    EXPECT_EQ(line.GetFileName(large, sizeof large), 0);
    EXPECT_STREQ(line.GetMessage(), "filename not found");
}

TEST(AppCommandLine, FromArgumentsKeepsTheArray)
{
    char a0[] = "prog", a1[] = "-n", a2[] = "7", a3[] = "file";
    char* argv[] = {a0, a1, a2, a3};
    AppCommandLine* line = CreateCommandLineFromArguments(4, argv);
    ASSERT_EQ(line, GetCommandLine());
    // Compares pointers, not text: the strings are not copied, so the array must outlive the
    // command line.
    EXPECT_EQ(line->GetArgument(3), a3);
    int n = 0;
    EXPECT_EQ(line->GetIntOption("n", n), 1);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(line->FirstUnusedArgument(), 3);
    DestroyCommandLine();
    // With no command line the question is still allowed and answers 0.
    EXPECT_EQ(CommandLineHasOption("n"), 0);
}

class CommandLineFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        m_dir = std::filesystem::temp_directory_path() / ("vltr_cmdline_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        DestroyCommandLine();
    }
    void TearDown() override
    {
        DestroyCommandLine();
        std::filesystem::remove_all(m_dir);
    }
    std::string Write(const std::string& bytes)
    {
        const std::string path = (m_dir / "cmdline.txt").string();
        // Binary mode keeps "\r\n" and zero bytes as given. The stream is a temporary and closes
        // at the end of the statement, so the file is complete when its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::filesystem::path m_dir;
};

TEST_F(CommandLineFile, Reads)
{
    EXPECT_FALSE(ReadCommandLineFile((m_dir / "missing.txt").string()).has_value());

    // Empty: no command line, no switch.
    const auto empty = ReadCommandLineFile(Write(""));
    // An empty file is a result, an empty string, and differs from a missing file, which gives no
    // value at all.
    ASSERT_TRUE(empty.has_value());
    CreateCommandLine(empty->c_str());
    EXPECT_EQ(GetCommandLine(), nullptr);
    EXPECT_EQ(CommandLineHasOption("fs"), 0);

    const auto lines = ReadCommandLineFile(Write("/fs\r\n/vb"));
    CreateCommandLine(lines->c_str());
    EXPECT_NE(CommandLineHasOption("fs"), 0);
    EXPECT_NE(CommandLineHasOption("vb"), 0);

    // At most 1023 characters are kept. The 'b' at 1022 is the last of them, so the expected text
    // ends in a blank and that one letter.
    std::string big(2000, 'a');
    big[1021] = ' ';
    big[1022] = 'b';
    EXPECT_EQ(ReadCommandLineFile(Write(big)), big.substr(0, 1023));

    // The length is given because the string constructor would otherwise stop at the zero byte.
    // The reader does stop there and drops "-b".
    EXPECT_EQ(ReadCommandLineFile(Write(std::string("-a\0-b", 5))), "-a");
}

// A pipe or a folder of that name is not waited on or read: no command
// line from it, and the debugger output says why.
TEST_F(CommandLineFile, SkipsWhatIsNotARegularFile)
{
    // Opening a pipe for reading normally waits for a writer, and here there is none, so a plain
    // open would hang the test.
    const std::filesystem::path fifo = m_dir / "fifo.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path folder = m_dir / "folder.txt";
    std::filesystem::create_directory(folder);
    for (const std::filesystem::path& path : {fifo, folder}) {
        // Made anew for each path, so the text compared holds one message only.
        fakes::DebugOutput debug;
        EXPECT_FALSE(ReadCommandLineFile(path.string()).has_value()) << path;
        EXPECT_EQ(debug.Text(), "Command-line file " + path.string() + " is not a regular file: not read\n");
    }
}

TEST(JoinCommandLine, QuotesArgumentsWithBlanks)
{
    // A tab counts as a blank and brings quotes. An empty argument is written as two quotes, or it
    // would vanish when the text is split.
    const struct {
        std::vector<std::string> args;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{"-win"}, "-win"},
        {{"-win", "-n", "5"}, "-win -n 5"},
        {{"-s", "my file.txt", "x"}, "-s \"my file.txt\" x"},
        {{"tab\there", ""}, "\"tab\there\" \"\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JoinCommandLine(c.args), c.text);
        // The joined text splits back into the same arguments.
        if (!c.args.empty()) {
            // This holds for arguments without '/', which splitting would turn into '-'; no row
            // has one.
            EXPECT_EQ(Arguments(AppCommandLine(JoinCommandLine(c.args).c_str())), c.args) << c.text;
        }
    }
}

}  // namespace
