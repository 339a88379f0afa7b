// The command-line tools' shared argument and input helpers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/ProgramOptions.h"

namespace {

// argv as a program receives it, the program's name first.
struct ToolArguments {
    // Builds the list in two steps, first the finished strings and then a pointer to each one's
    // characters.
    explicit ToolArguments(std::vector<std::string> words) : texts(std::move(words))
    {
        // The name goes in before any pointer is taken: inserting at the front moves the other
        // strings, and a short string may hold its characters inside itself, so an earlier pointer
        // would go stale.
        texts.insert(texts.begin(), "tool");
        for (std::string& t : texts)
            pointers.push_back(t.data());
        // The list ends in a null pointer, as main's argv does. Count leaves it out: {"-h"} gives
        // a count of 2 and three pointers.
        pointers.push_back(nullptr);
    }
    int Count() const { return static_cast<int>(texts.size()); }
    char** Values() { return pointers.data(); }

    // Owns the characters that pointers refers to, so it must not change after construction. A
    // copied object would still point into the first one's strings.
    std::vector<std::string> texts;
    std::vector<char*> pointers;
};

// A help word counts only as the sole argument after the name, so {"--help", "x"} is no request
// for help but still holds an option. The option test wants a leading "--": "-h" and "-help" are
// not options to it, a bare "--" is.
TEST(ProgramOptions, HelpIsTheOnlyArgumentAndAnOptionStandsAnywhere)
{
    const struct {
        std::vector<std::string> words;
        bool help;
        bool option;
    } cases[] = {
        {{"--help"}, true, true},
        {{"-h"}, true, false},
        {{}, false, false},
        {{"--help", "x"}, false, true},
        {{"x", "--help"}, false, true},
        {{"build", "in.txt", "out.bin"}, false, false},
        {{"build", "in.txt", "--bogus"}, false, true},
        {{"-"}, false, false},
        {{"--"}, false, true},
        {{"-help"}, false, false},
    };
    for (const auto& c : cases) {
        ToolArguments args(c.words);
        SCOPED_TRACE(testing::PrintToString(c.words));
        EXPECT_EQ(platform::AsksForHelp(args.Count(), args.Values()), c.help);
        EXPECT_EQ(platform::HasAnyOption(args.Count(), args.Values()), c.option);
    }
}

// The limit itself is accepted and the next number refused, 4096 against 4097. Leading zeros are
// allowed, so "0004" gives 4, while a sign, a space or an exponent refuses the whole text.
TEST(ProgramOptions, AnImageSideIsDigitsFromOneToTheMost)
{
    const struct {
        const char* text;
        bool ok;
        uint32_t side;
    } cases[] = {
        {"1", true, 1},         {"800", true, 800},    {"4096", true, 4096}, {"0004", true, 4},
        {"4097", false, 0},     {"0", false, 0},       {"", false, 0},       {"-1", false, 0},
        {"+5", false, 0},       {" 5", false, 0},      {"5 ", false, 0},     {"5x", false, 0},
        {"1e3", false, 0},      {"99999999999999999999", false, 0},           {nullptr, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        // No row expects 7, so a side left alone can be told from one set to 0 or to a parsed
        // number.
        uint32_t side = 7;
        EXPECT_EQ(platform::ParseImageSide(c.text, 4096, &side), c.ok);
        EXPECT_EQ(side, c.ok ? c.side : 7u);  // untouched when refused
    }
}

TEST(ProgramOptions, AFileIsReadWholeAndAFolderOrAMissingFileIsRefused)
{
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "program_options_read";
    // The folder's name is the same on each run, so leftovers of a stopped run are removed first.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The length is given because the text holds a zero byte; without it the string would end
    // after "text", 4 bytes instead of 12.
    const std::string bytes("text\0\xff\r\nmore", 12);
    {
        // Binary mode keeps the line end's bytes as they are, and the inner scope closes the
        // stream so that the bytes are in the file before it is read.
        std::ofstream out(folder / "input.bin", std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string read = "old";
    // A file of exactly the limit, 12 bytes of 12, is still read, and the old text is replaced,
    // not added to.
    EXPECT_TRUE(platform::ReadWholeFile((folder / "input.bin").string(), &read, 12));
    EXPECT_EQ(read, bytes);
    {
        std::ofstream empty(folder / "empty.txt");
    }
    EXPECT_TRUE(platform::ReadWholeFile((folder / "empty.txt").string(), &read, 12));
    EXPECT_EQ(read, "");

    read = "old";
    std::string why;
    // One byte less in the limit refuses the file, and the refusal empties the text instead of
    // leaving "old" or the first 11 bytes.
    EXPECT_FALSE(platform::ReadWholeFile((folder / "input.bin").string(), &read, 11, &why));
    EXPECT_EQ(read, "");
    EXPECT_EQ(why, (folder / "input.bin").string() + ": holds 12 bytes, more than the 11 bytes such a file may hold");
    read = "old";
    EXPECT_FALSE(platform::ReadWholeFile((folder / "missing.txt").string(), &read, 12, &why));
    EXPECT_EQ(why, (folder / "missing.txt").string() + ": is missing");
    // A folder is refused before it is opened.
    EXPECT_FALSE(platform::ReadWholeFile(folder.string(), &read, 12, &why));
    EXPECT_EQ(read, "");
    EXPECT_EQ(why, folder.string() + ": is not a regular file");
    std::filesystem::remove_all(folder);
}

// The refusal of an option a program does not have names it, long or
// short, wherever it stands; a lone "-" is a value.
TEST(ProgramOptions, TheFirstOptionIsFoundFromWhereTheOptionsMayStand)
{
    const struct {
        std::vector<std::string> words;
        // An index into argv, where 0 is the program's name. For {"-x", "a", "--y"} a start at 2
        // passes over "-x" and finds "--y"; a start at the count itself, as with {"-x"} and 2,
        // finds nothing.
        int from;
        const char* option;
    } cases[] = {
        {{"check", "x"}, 1, nullptr},      {{"check", "--bogus"}, 1, "--bogus"}, {{"-x", "check"}, 1, "-x"},
        {{"check", "-", "x"}, 1, nullptr}, {{"a", "-x", "--y"}, 1, "-x"},        {{"-x", "a", "--y"}, 2, "--y"},
        {{"-x"}, 2, nullptr},              {{}, 1, nullptr},
    };
    for (const auto& c : cases) {
        ToolArguments args(c.words);
        SCOPED_TRACE(testing::PrintToString(c.words));
        const char* found = platform::FirstOption(args.Count(), args.Values(), c.from);
        // Null becomes "(none)" on both sides, so the texts are compared and not the pointers.
        EXPECT_EQ(found ? std::string(found) : "(none)", c.option ? c.option : "(none)");
    }
}

// A file written whole replaces only a regular file: a pipe, a device or a
// link there is refused before any work, as a missing folder is.
TEST(ProgramOptions, AFileReplacedWholeMustBeARegularFileOrNew)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(testing::TempDir()) / "program_options_replaced";
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "kept.txt") << "kept";
    // The link's target is a regular file that would be accepted by its own name, so the refusal
    // shows that the link itself is looked at.
    fs::create_symlink("kept.txt", folder / "link.txt");
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    // An empty problem means that the path may be written.
    const struct {
        std::string path;
        std::string problem;
    } cases[] = {
        {(folder / "new.txt").string(), ""},
        {(folder / "kept.txt").string(), ""},
        {(folder / "link.txt").string(), "a link, not a regular file"},
        {(folder / "pipe").string(), "not a regular file"},
        {"/dev/null", "not a regular file"},
        {folder.string(), "a folder, not a file"},
        {(folder / "none" / "x.txt").string(), "the folder " + (folder / "none").string() + " does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(platform::ReplacedFileProblem(c.path), c.problem);
    }
    // The folder's check alone says nothing of what stands at the name.
    EXPECT_EQ(platform::OutputFileProblem((folder / "link.txt").string()), "");
    fs::remove_all(folder);
}

}  // namespace
