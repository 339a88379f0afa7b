// Settings files: lines and tokens, sections, includes and failed loads.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/TestPaths.h"
#include "AtomicFileWriter.h"
#include "SettingsFile.h"
#include "SettingsTestUtil.h"

namespace fs = std::filesystem;

namespace {

// The fixed input files. Tests that write files do so in a TempDir, so this folder stays
// unchanged.
const fs::path kData = fs::path(VLTR_TEST_DATA) / "settings";

bool LoadText(SettingsFile& settings, const std::string& text)
{
    // The size is passed along, so the text needs no terminator. The callers here ignore the
    // result and check what was read instead.
    return settings.LoadFromMemory(text.data(), text.size());
}

// Binary mode keeps line ends as they are on the disk, so the tests compare exact bytes. A file
// that cannot be opened reads as "".
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A folder of its own for the running test, removed with all its content when the object goes. The
// name holds the test's name and the process id, so test processes running side by side do not
// meet, but two TempDirs in one test would share a folder.
class TempDir {
public:
    TempDir()
    {
        // GoogleTest gives null here when no test is running, so a TempDir can only be made inside
        // a test body and not as a global.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_path = fs::temp_directory_path() /
                 (std::string("vltr_settings_") + info->name() + "_" + std::to_string(::getpid()));
        // An earlier process with the same id may have ended without cleaning up; its files would
        // falsify tests that list the folder.
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~TempDir() { fs::remove_all(m_path); }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

}  // namespace

// ---------------------------------------------------------------------------
// Reading single values

struct ValueCase {
    // Becomes the end of the test's name, so it must be unique in the table and consist of letters
    // and digits only.
    const char* name;
    const char* text;      // file contents
    const char* section;   // null = "null"
    const char* key;
    // At most 4, the size of the array in the test. With 0 a null pointer is passed for the
    // numbers.
    int count;             // numbers wanted
    bool wantText;
    bool result;
    // The expected start of the array. A -7 stands for a place that GetValue must not have
    // written.
    std::vector<int32_t> numbers;
    // Compared only when wantText is set, so the "" in the other rows says nothing about the
    // result.
    const char* expectText;
};

class SettingsValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(SettingsValue, Reads)
{
    const ValueCase& c = GetParam();
    SettingsFile settings;
    LoadText(settings, c.text);
    // Both buffers start with values that no case would produce by reading, so a write where none
    // should happen shows up.
    int32_t values[4] = {-7, -7, -7, -7};
    char text[64] = "untouched";
    const bool result = settings.GetValue(c.section, c.key, c.count ? values : nullptr, c.count,
                                          c.wantText ? text : nullptr, sizeof text);
    EXPECT_EQ(result, c.result);
    for (size_t i = 0; i < c.numbers.size(); ++i)
        EXPECT_EQ(values[i], c.numbers[i]) << "number " << i;
    if (c.wantText) {
        EXPECT_STREQ(text, c.expectText);
    }
}

// A ';' cuts the value even inside quotes. An 'h' at the end makes the whole list hexadecimal, so
// "10 1Fh" is 16 and 31. Without quotes a blank ends the value, so "1, 2" gives only the 1 and the
// call fails, though the 1 has been stored. Numbers are taken first and the text is what remains;
// NumberAlone therefore stores 5 but fails for lack of text. Too large hex values stop at
// 0xFFFFFFFF, which reads as -1, and decimal ones at the limits of 32 bits. Only the first section
// and the first key of a name are found.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsValue,
    ::testing::Values(
        ValueCase{"Spaced", "[S]\nwidth = 640\n", "S", "width", 1, false, true, {640}, ""},
        ValueCase{"Unspaced", "[S]\nwidth=640\n", "S", "width", 1, false, true, {640}, ""},
        ValueCase{"KeyCase", "[s]\nwidth=640\n", "S", "WIDTH", 1, false, true, {640}, ""},
        ValueCase{"QuotedWords", "[S]\nk = \"two words\"\n", "S", "k", 0, true, true, {}, "two words"},
        ValueCase{"UnquotedWords", "[S]\nk = two words\n", "S", "k", 0, true, true, {}, "two"},
        ValueCase{"CommentInQuotes", "[S]\nk = \"a;b\"\n", "S", "k", 0, true, true, {}, "a"},
        ValueCase{"BeforeHeader", "k = 3\n[S]\n", nullptr, "k", 1, false, true, {3}, ""},
        ValueCase{"HexPrefix", "[S]\nk = 0x1F\n", "S", "k", 1, false, true, {31}, ""},
        ValueCase{"HexSuffix", "[S]\nk = 1Fh\n", "S", "k", 1, false, true, {31}, ""},
        ValueCase{"HexSuffixList", "[S]\nk = \"10 1Fh\"\n", "S", "k", 2, false, true, {16, 31}, ""},
        ValueCase{"TwoNumbers", "[S]\nk = \"1, 2\"\n", "S", "k", 2, false, true, {1, 2}, ""},
        ValueCase{"CommaList", "[S]\nk = 1,2\n", "S", "k", 2, false, true, {1, 2}, ""},
        ValueCase{"BlankEndsValue", "[S]\nk = 1, 2\n", "S", "k", 2, false, false, {1, -7}, ""},
        ValueCase{"HashList", "[S]\nk = # 1 2 -3\n", "S", "k", 3, false, true, {1, 2, -3}, ""},
        ValueCase{"TooFewNumbers", "[S]\nk = 1\n", "S", "k", 2, false, false, {1, -7}, ""},
        ValueCase{"NumberAndWord", "[S]\nk = \"5 apples\"\n", "S", "k", 1, true, true, {5}, "apples"},
        ValueCase{"NumberAlone", "[S]\nk = 5\n", "S", "k", 1, true, false, {5}, ""},
        ValueCase{"TextTrimmed", "[S]\nk = \", x y ,\"\n", "S", "k", 0, true, true, {}, "x y"},
        ValueCase{"NotANumber", "[S]\nk = abc\n", "S", "k", 1, false, true, {0}, ""},
        ValueCase{"Negative", "[S]\nk = -12\n", "S", "k", 1, false, true, {-12}, ""},
        ValueCase{"AllBitsHex", "[S]\nk = 0xFFFFFFFF\n", "S", "k", 1, false, true, {-1}, ""},
        ValueCase{"HexTooLarge", "[S]\nk = 0x123456789\n", "S", "k", 1, false, true, {-1}, ""},
        ValueCase{"UnsignedDecimal", "[S]\nk = 4294967295\n", "S", "k", 1, false, true, {-1}, ""},
        ValueCase{"DecimalTooLarge", "[S]\nk = 99999999999\n", "S", "k", 1, false, true, {INT32_MAX}, ""},
        ValueCase{"DecimalTooSmall", "[S]\nk = -99999999999\n", "S", "k", 1, false, true, {INT32_MIN}, ""},
        ValueCase{"EmptyValueText", "[S]\nk =\n", "S", "k", 0, true, false, {}, ""},
        ValueCase{"EmptyValuePresent", "[S]\nk =\n", "S", "k", 0, false, true, {}, ""},
        ValueCase{"MissingKey", "[S]\nk = 1\n", "S", "j", 1, true, false, {-7}, "untouched"},
        ValueCase{"MissingSection", "[S]\nk = 1\n", "T", "k", 1, true, false, {-7}, "untouched"},
        ValueCase{"SecondDuplicateHidden", "[S]\na = 1\n[S]\nk = 2\n", "S", "k", 1, false, false, {-7}, ""},
        ValueCase{"FirstDuplicateKeyWins", "[S]\nk = 1\nk = 2\n", "S", "k", 1, false, true, {1}, ""},
        ValueCase{"QuotedHeader", "\"[My Section]\"\nk = 1\n", "my section", "k", 1, false, true, {1}, ""},
        ValueCase{"QuotedKey", "[S]\n\"a = b\" = c\n", "S", "a = b", 0, true, true, {}, "c"},
        ValueCase{"ControlAndHighBytes", "[S]\nk\x01""e\xC3\xA9y\t= 7\r\n", "S", "key", 1, false, true, {7}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsFile, TextBufferNeverOverrun)
{
    SettingsFile settings;
    LoadText(settings, "[S]\nk = \"hello world\"\n");
    // The buffer is larger than the sizes passed below, so a write past the stated size lands in
    // it and changes a 'Z'.
    char guard[16];
    std::memset(guard, 'Z', sizeof guard);
    // Exactly fits: 11 characters and the terminator.
    EXPECT_TRUE(settings.GetValue("S", "k", nullptr, 0, guard, 12));
    EXPECT_STREQ(guard, "hello world");
    // One short: cut, terminated, reported; nothing past the size is written.
    std::memset(guard, 'Z', sizeof guard);
    EXPECT_FALSE(settings.GetValue("S", "k", nullptr, 0, guard, 6));
    EXPECT_STREQ(guard, "hello");
    // Size 6 holds five characters and the terminator at index 5; index 6 is the first byte that
    // must stay as it was.
    EXPECT_EQ(guard[6], 'Z');
    // No room at all.
    std::memset(guard, 'Z', sizeof guard);
    // With size 0 not even a terminator may be written.
    EXPECT_FALSE(settings.GetValue("S", "k", nullptr, 0, guard, 0));
    EXPECT_EQ(guard[0], 'Z');
}

TEST(SettingsFile, LinesAndTokens)
{
    SettingsFile settings;
    // A physical line longer than 511 characters is read in pieces; the
    // second piece is a key without a value and is dropped.
    const std::string longValue(600, 'v');
    // A line that starts with ':' is a comment like one with ';', and blanks before a key are
    // dropped.
    LoadText(settings, "[S]\n; comment\n: ignored\n k = 1\nlong = " + longValue + "\nlast = 2\n");
    EXPECT_EQ(DumpSettings(settings), "S: k=1; long=" + std::string(511 - 7, 'v') + "; last=2;");

    // The scanner keeps at most 1023 characters of a text.
    SettingsTokenizer tokens;
    const std::string huge(3000, 'x');
    // The tokenizer keeps its place in the text: a call with a text starts anew, and one with null
    // goes on behind the last token.
    const char* token = tokens.NextToken(huge.c_str(), " ");
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(std::strlen(token), 1023u);
    // The characters beyond the 1023 are lost and do not come back as a second token.
    EXPECT_EQ(tokens.NextToken(nullptr, " "), nullptr);

    // Only separators: an empty token, then nothing.
    EXPECT_STREQ(tokens.NextToken("  = ", " ="), "");
    EXPECT_EQ(tokens.NextToken(nullptr, " ="), nullptr);
    // A '#' ends scanning except at the very start of a line.
    EXPECT_STREQ(tokens.NextToken("#a b#c = d", " "), "#a");
    EXPECT_STREQ(tokens.NextToken(nullptr, " "), "c = d");
    // Characters after a closing quote up to the separator are dropped.
    EXPECT_STREQ(tokens.NextToken("\"ab\"cd ef", " "), "ab");
    EXPECT_STREQ(tokens.NextToken(nullptr, " "), "ef");
}

TEST(SettingsFile, SetValueAndSections)
{
    SettingsFile settings;
    // Without a section of that name the call has no effect, so AddSection has to come first.
    settings.SetValue("Video", "width", "640");
    EXPECT_FALSE(settings.HasSection("Video"));  // missing sections are not made

    settings.AddSection("Video");
    // Section and key names are compared without regard to case. The later "WIDTH" therefore
    // replaces this value, while the pair keeps its place and its first spelling.
    settings.SetInt("video", "width", -640);
    settings.SetUInt("VIDEO", "colour", 0xFF00FF00u);
    settings.SetValue("Video", "WIDTH", "800");  // replaces the first pair
    settings.AddSection("Video");                // a second section of that name
    // The section without a name appears as "null" in the dump. AddSection returns the new
    // section, so pairs can be added to it directly.
    settings.AddSection(nullptr)->AddPair("k", "v");
    EXPECT_EQ(DumpSettings(settings), "Video: width=800; colour=4278255360; | Video: | null: k=v;");

    int32_t value = 0;
    // 0xFF00FF00 is stored as the decimal 4278255360, which is beyond the signed range. Reading
    // gives the same 32 bits as a negative number, and the cast brings the colour back.
    ASSERT_TRUE(settings.GetValue("Video", "colour", &value, 1, nullptr, 0));
    EXPECT_EQ(static_cast<uint32_t>(value), 0xFF00FF00u);
    // With neither numbers nor text wanted, the result only tells whether the key exists.
    EXPECT_TRUE(settings.GetValue(nullptr, "k", nullptr, 0, nullptr, 0));  // presence only

    settings.Clear();
    EXPECT_EQ(settings.GetFirstSection(), nullptr);
    EXPECT_FALSE(settings.HasSection("Video"));
}

// ---------------------------------------------------------------------------
// Files and includes

TEST(SettingsFile, IncludesBesideInFolderMissingAndCyclic)
{
    SettingsFile settings;
    // Includes that are skipped do not fail the load; it still answers true.
    ASSERT_TRUE(settings.Load((kData / "main.ini").string().c_str()));
    // beside.ini (found beside, named with a folder) changes the section for
    // what follows; common.ini lives only under include/; empty.ini beside
    // gives nothing, so include/empty.ini is read; the self-include, the
    // cycle back to cycle_a.ini and the unknown file are skipped.
    EXPECT_EQ(DumpSettings(settings),
              "null: top=1; | Main: a=1; b=2; | Beside: c=3; afterBeside=2; common=4; "
              "fromIncludeFolder=5; | Cycle: x=1; y=2; z=3;");
}

TEST(SettingsFile, IncludeDepthIsLimited)
{
    TempDir dir;
    // Five files more than the limit allows, so the chain is cut by the limit and not by running
    // out of files.
    const int files = SettingsFile::kMaxIncludeDepth + 5;
    for (int i = 0; i < files; ++i) {
        std::string name = "f";
        name += std::to_string(i);
        name += ".ini";
        std::string text = "k";
        // File number i holds the single pair "ki = i" and then includes file i + 1, so the number
        // of pairs read equals the number of files opened.
        text += std::to_string(i);
        text += " = ";
        text += std::to_string(i);
        text += "\n#include f";
        text += std::to_string(i + 1);
        text += ".ini\n";
        WriteFile(dir.path() / name, text);
    }
    SettingsFile settings;
    ASSERT_TRUE(settings.Load((dir.path() / "f0.ini").string().c_str()));
    // No file has a header, so all pairs gather in the section without a name, across the
    // includes.
    const SettingsSection* section = settings.FindSection(nullptr);
    ASSERT_NE(section, nullptr);
    int pairs = 0;
    for (const SettingsPair* p = section->GetFirstPair(); p; p = p->GetNext())
        ++pairs;
    // The first file is not an include and comes on top of the limit: k0 up to k followed by
    // kMaxIncludeDepth.
    EXPECT_EQ(pairs, SettingsFile::kMaxIncludeDepth + 1);
}

TEST(SettingsFile, LoadFailureAndEmptyFile)
{
    TempDir dir;
    SettingsFile settings;
    // Content from before the failing loads; it must still be there after all three of them.
    settings.AddSection("Keep")->AddPair("k", "1");
    EXPECT_FALSE(settings.Load((dir.path() / "missing.ini").string().c_str()));
    EXPECT_FALSE(settings.Load(nullptr));
    WriteFile(dir.path() / "comments.ini", "; only a comment\n\n");
    // The file exists and can be read, but holds no pair or section. That counts as a failure, so
    // it does not wipe the settings either.
    EXPECT_FALSE(settings.Load((dir.path() / "comments.ini").string().c_str()));
    EXPECT_EQ(DumpSettings(settings), "Keep: k=1;");
}

TEST(SettingsFile, SaveWritesTheFormatAndRoundTrips)
{
    TempDir dir;
    SettingsFile settings;
    SettingsSection* null = settings.AddSection(nullptr);
    null->AddPair("top", "1");
    SettingsSection* s = settings.AddSection("Game Options");
    s->AddPair("plain", "value");
    s->AddPair("two words", "a b");
    // The value decides the form in the file. Numbers with blanks or commas between them go behind
    // a '#', and so do hex numbers with 0x. "ff 1" has no 0x, so it is a text and needs quotes
    // because of its blank.
    s->AddPair("list", "1, 2 -3");
    s->AddPair("hex", "0xFF 0x1a");
    s->AddPair("notHex", "ff 1");
    s->AddPair("plain", "duplicate");
    s->AddPair("empty", "");
    settings.AddSection("Z")->AddPair("k", "v");
    // A second section of the same name is kept apart and written in its own place after Z, not
    // merged into the first.
    settings.AddSection("Game Options")->AddPair("again", "2");

    const fs::path path = dir.path() / "out.ini";
    ASSERT_TRUE(settings.Save(path.string().c_str()));
    // The section without a name is written without a header. A name with a blank is quoted
    // together with its brackets, and each section ends with two empty lines.
    EXPECT_EQ(ReadFile(path),
              "top = 1\n\n\n"
              "\"[Game Options]\"\n"
              "plain = value\n"
              "\"two words\" = \"a b\"\n"
              "list = # 1, 2 -3\n"
              "hex = # 0xFF 0x1a\n"
              "notHex = \"ff 1\"\n"
              "plain = duplicate\n"
              "empty = \n\n\n"
              "[Z]\nk = v\n\n\n"
              "\"[Game Options]\"\nagain = 2\n\n\n");
    // Saving goes through a temporary file in the same folder; after a success none may be left
    // behind.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(AtomicFileWriter::IsTemporaryName(entry.path().filename().string()));

    // Order and duplicates survive; a number list keeps the blank after '#'.
    SettingsFile reread;
    ASSERT_TRUE(reread.Load(path.string().c_str()));
    EXPECT_EQ(DumpSettings(reread),
              "null: top=1; | Game Options: plain=value; two words=a b; list= 1, 2 -3; "
              "hex= 0xFF 0x1a; notHex=ff 1; plain=duplicate; empty=; | Z: k=v; | "
              "Game Options: again=2;");
    // Saving what was read writes the same file again, however often.
    const fs::path again = dir.path() / "again.ini";
    // The list values now start with a blank of their own. If the writer added another after the
    // '#', the file would grow with every save, so the bytes are compared with the first file.
    ASSERT_TRUE(reread.Save(again.string().c_str()));
    EXPECT_EQ(ReadFile(again), ReadFile(path));
}

TEST(SettingsFile, FailedSaveKeepsTheOldFile)
{
    TempDir dir;
    const fs::path path = dir.path() / "keep.ini";
    WriteFile(path, "[Old]\nk = 1\n");
    SettingsFile settings;
    settings.AddSection("New")->AddPair("k", "2");

    // The temporary file cannot be made: every name it tries is taken.
    AtomicFileWriter::SetNameSourceForTests([]() -> uint64_t { return 7; });
    fs::create_directory(dir.path() / AtomicFileWriter::TemporaryNameFor("keep.ini", 7));
    EXPECT_FALSE(settings.Save(path.string().c_str()));
    // The name source outlives this object, so it is reset at once; later saves would otherwise
    // all try the same name.
    AtomicFileWriter::SetNameSourceForTests(nullptr);
    EXPECT_EQ(ReadFile(path), "[Old]\nk = 1\n");

    // Saving does not create missing folders, and a null path is refused.
    EXPECT_FALSE(settings.Save((dir.path() / "no" / "such" / "folder.ini").string().c_str()));
    EXPECT_FALSE(settings.Save(nullptr));

    // A full disk or a folder the user may not write: the caller is told
    // which, and the old file stays.
    const struct {
        AtomicFileWriter::Step step;
        int error;
        std::string why;
    } failures[] = {
        {AtomicFileWriter::Step::Write, ENOSPC, "write failed: no room left on the disk"},
        {AtomicFileWriter::Step::Create, EACCES,
         "cannot write in the folder " + dir.path().string() + ": permission denied"},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.why);
        // Made anew in each round, so a message from the round before cannot pass for this one.
        std::string why;
        AtomicFileWriter::SetFailureForTests(failure.step, failure.error);
        EXPECT_FALSE(settings.Save(path.string().c_str(), &why));
        // An error of 0 switches the forced failure off. This comes before the checks, so the next
        // round and later tests start without it.
        AtomicFileWriter::SetFailureForTests(failure.step, 0);
        EXPECT_EQ(why, failure.why);
        EXPECT_EQ(ReadFile(path), "[Old]\nk = 1\n");
    }
}

