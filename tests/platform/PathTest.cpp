// Path splitting and joining, and finding files without regard to case.
#include "platform/win32/Path.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// One row: a path and the four parts it splits into. The parts keep their punctuation (the drive
// its colon, the folder its last separator, the extension its dot), so joined end to end they give
// the path again.
struct SplitCase {
    const char* path;
    const char* drive;
    const char* dir;
    const char* fname;
    const char* ext;
};

TEST(SplitPath, Table)
{
    // The rows fix the edge cases. Only the last dot of the name starts the extension, so
    // "file.tar.gz" gives "file.tar" and ".gz", while the dot in "dir.d/file" belongs to the
    // folder. ".profile" is all extension, and "C" without a colon is a name, not a drive.
    const SplitCase cases[] = {
        {"C:\\Games\\Data\\map.ntl", "C:", "\\Games\\Data\\", "map", ".ntl"},
        {"data/Tables/x.csv", "", "data/Tables/", "x", ".csv"},
        {"dir.d/file", "", "dir.d/", "file", ""},
        {"file.tar.gz", "", "", "file.tar", ".gz"},
        {"a\\b/c.txt", "", "a\\b/", "c", ".txt"},
        {"C:file.txt", "C:", "", "file", ".txt"},
        {"folder\\", "", "folder\\", "", ""},
        {"name.", "", "", "name", "."},
        {".profile", "", "", "", ".profile"},
        {"", "", "", "", ""},
        {"C", "", "", "C", ""},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.path);
        // Filled beforehand to show that a missing part is set to an empty string and not left as
        // it was.
        std::string drive = "junk", dir = "junk", fname = "junk", ext = "junk";
        platform::SplitPath(c.path, &drive, &dir, &fname, &ext);
        EXPECT_EQ(drive, c.drive);
        EXPECT_EQ(dir, c.dir);
        EXPECT_EQ(fname, c.fname);
        EXPECT_EQ(ext, c.ext);
    }
    std::string fname;
    // A part that is not wanted may be passed as null.
    platform::SplitPath("x/y.z", nullptr, nullptr, &fname, nullptr);
    EXPECT_EQ(fname, "y");
}

TEST(MakePath, Table)
{
    struct Case {
        const char* drive;
        const char* dir;
        const char* fname;
        const char* ext;
        const char* expected;
    };
    // Joining adds just the punctuation that is missing: a colon after "C", a backslash after a
    // folder without a closing separator, a dot before "ntl". A folder ending in a forward slash
    // keeps it, so "data/" and "x" give "data/x.csv".
    const Case cases[] = {
        {"C", "\\Games", "map", "ntl", "C:\\Games\\map.ntl"},
        {"C:", "\\Games\\", "map", ".ntl", "C:\\Games\\map.ntl"},
        {"", "data/", "x", ".csv", "data/x.csv"},
        {"", "", "file.tar", ".gz", "file.tar.gz"},
        {"", "", "noext", "", "noext"},
        {"", "dir", "", "", "dir\\"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(platform::MakePath(c.drive, c.dir, c.fname, c.ext), c.expected);
    }
    // Split then join gives the path back.
    for (const char* path : {"C:\\a\\b.c", "dir.d/file", "x.tar.gz"}) {
        // This holds because splitting leaves each separator in its part, so joining has nothing
        // to add, and "dir.d/file" keeps its forward slash.
        std::string drive, dir, fname, ext;
        platform::SplitPath(path, &drive, &dir, &fname, &ext);
        EXPECT_EQ(platform::MakePath(drive, dir, fname, ext), path);
    }
}

TEST(CaseInsensitive, AsciiOnly)
{
    EXPECT_EQ(platform::StrICmp("Scenario.LUA", "scenario.lua"), 0);
    // The sign depends on folding: as raw bytes 'c' (99) is above 'D' (68), while folded it is
    // below 'd' (100).
    EXPECT_LT(platform::StrICmp("abc", "ABD"), 0);
    EXPECT_GT(platform::StrICmp("abcd", "ABC"), 0);
    EXPECT_LT(platform::StrICmp("", "a"), 0);
    // '_' lies between the upper and lower case letters: compared as lower.
    EXPECT_GT(platform::StrICmp("A", "_"), 0);
    // Bytes above 127 are not folded.
    EXPECT_NE(platform::StrICmp("\xC9", "\xE9"), 0);
    // Bytes compare as unsigned values, 0xE9 being 233 against 97 for 'a'. As a signed char it
    // would be negative and sort first.
    EXPECT_GT(platform::StrICmp("\xE9", "a"), 0);
    // The first seven characters, "Tables/", are equal when folded; the eighth, X against y, is
    // not.
    EXPECT_EQ(platform::StrNICmp("Tables/X", "tables/y", 7), 0);
    EXPECT_NE(platform::StrNICmp("Tables/X", "tables/y", 8), 0);
    // A limit beyond the end is fine: the comparison stops at the terminator.
    EXPECT_EQ(platform::StrNICmp("ab", "AB", 10), 0);
    EXPECT_EQ(platform::ToLowerAscii("MiXeD 123 \xC9"), "mixed 123 \xC9");
}

class PathResolverTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep tests that run at the same time in separate
        // folders.
        m_root = fs::temp_directory_path() /
                 ("vltr-resolver-" + std::to_string(getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        Touch("Scenarios/Sample/Script.lua");
        Touch("data/Tables/x.csv");
        // These two names differ only by case, so the fixture needs a case-sensitive file system;
        // elsewhere the second would overwrite the first.
        Touch("Dup/abc.txt");
        Touch("Dup/ABC.txt");
        Touch("Mixed/Name.TXT");
    }
    void TearDown() override { fs::remove_all(m_root); }

    // Creates the file along with its parent folders. Its content is its own relative path, so a
    // test can tell which file it opened.
    void Touch(const std::string& relative)
    {
        fs::path p = m_root / relative;
        fs::create_directories(p.parent_path());
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement, before any lookup.
        std::ofstream(p) << relative;
    }

    fs::path m_root;
};

TEST_F(PathResolverTest, MatchesComponentsWithoutRegardToCase)
{
    platform::PathResolver resolver(m_root);
    struct Case {
        const char* data;
        const char* expected;  // relative to the root
    };
    // Both separators count, and empty and "." components are dropped. ".." cancels the component
    // before it by text alone: "a/../Scenarios/" resolves although there is no folder "a".
    const Case cases[] = {
        {"Scenarios\\Sample\\Script.lua", "Scenarios/Sample/Script.lua"},
        {"scenarios\\SAMPLE\\script.LUA", "Scenarios/Sample/Script.lua"},
        {"data//TABLES/X.CSV", "data/Tables/x.csv"},
        {".\\Scenarios\\.\\Sample", "Scenarios/Sample"},
        {"a/../Scenarios/", "Scenarios"},
        {"mixed/name.txt", "Mixed/Name.TXT"},
        // Exact names win over names that differ only by case.
        {"Dup/abc.txt", "Dup/abc.txt"},
        {"Dup/ABC.txt", "Dup/ABC.txt"},
        {"dup/Abc.TXT", "Dup/ABC.txt"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        auto resolved = resolver.Resolve(c.data);
        ASSERT_TRUE(resolved.has_value());
        // An empty expectation is compared with m_root itself, because m_root / "" would add a
        // trailing separator and compare unequal.
        EXPECT_EQ(*resolved, *c.expected ? m_root / c.expected : m_root);
    }
    // Opening the result proves that the path leads to a real file, and its content tells which of
    // the two spellings was picked.
    std::ifstream in(*resolver.Resolve("DUP/abc.TXT"));
    std::string content;
    in >> content;
    EXPECT_EQ(content, "Dup/ABC.txt");
}

// Listings are kept between lookups; a folder changed after one is seen as
// it now stands.
TEST_F(PathResolverTest, AFolderChangedAfterALookupIsSeenAsItStands)
{
    platform::PathResolver resolver(m_root);
    // This first lookup makes the resolver list the folder. The same resolver is used to the end,
    // since a new one would have no earlier listing to go out of date.
    ASSERT_EQ(resolver.Resolve("mixed/name.txt"), m_root / "Mixed/Name.TXT");
    fs::rename(m_root / "Mixed/Name.TXT", m_root / "Mixed/NAME.txt");
    EXPECT_EQ(resolver.Resolve("mixed/name.txt"), m_root / "Mixed/NAME.txt");
    Touch("Mixed/Other.txt");
    EXPECT_EQ(resolver.Resolve("MIXED/OTHER.TXT"), m_root / "Mixed/Other.txt");
    fs::remove(m_root / "Mixed/Other.txt");
    EXPECT_FALSE(resolver.Resolve("MIXED/OTHER.TXT").has_value());
    // Of two names in two cases, the other is found when the first goes.
    ASSERT_EQ(resolver.Resolve("dup/Abc.TXT"), m_root / "Dup/ABC.txt");
    fs::remove(m_root / "Dup/ABC.txt");
    EXPECT_EQ(resolver.Resolve("dup/Abc.TXT"), m_root / "Dup/abc.txt");
}

TEST_F(PathResolverTest, MissingNamesAndEscapesAreRefused)
{
    platform::PathResolver resolver(m_root);
    // These stay inside the root but lead to nothing; the second one treats a file as a folder.
    // IsContained judges the text alone, so it still says true.
    for (const char* data : {"Scenarios/Missing.lua", "Scenarios/Sample/Script.lua/x", "nothing"}) {
        SCOPED_TRACE(data);
        EXPECT_FALSE(resolver.Resolve(data).has_value());
        EXPECT_TRUE(platform::PathResolver::IsContained(data));
    }
    // Absolute, drive and server paths are refused, as is a colon in any component. A path may not
    // climb above the root at any step: "a/../../x" goes one level down, back to the root, then
    // above it.
    for (const char* data : {"/etc/passwd", "C:\\x", "c:x", "..\\x", "a/../../x", "..", "\\\\server\\share\\x",
                             "Scenarios/../../x", "Scenarios/a:b"}) {
        SCOPED_TRACE(data);
        EXPECT_FALSE(platform::PathResolver::IsContained(data));
        EXPECT_FALSE(resolver.Resolve(data).has_value());
        // Checked separately because ResolveForWrite accepts names that do not exist, so a missing
        // target cannot be what makes it refuse.
        EXPECT_FALSE(resolver.ResolveForWrite(data).has_value());
    }
    // An empty path normally answers with the root, but not when the root itself does not exist.
    EXPECT_FALSE(platform::PathResolver(m_root / "absent").Resolve("").has_value());
}

TEST_F(PathResolverTest, WritePathsKeepExistingCaseAndNewNamesAsGiven)
{
    platform::PathResolver resolver(m_root);
    auto existing = resolver.ResolveForWrite("scenarios/sample/SCRIPT.lua");
    ASSERT_TRUE(existing.has_value());
    EXPECT_EQ(*existing, m_root / "Scenarios/Sample/Script.lua");

    // The part that exists takes its spelling from the disk, so SCENARIOS becomes Scenarios. From
    // the first missing component on, here "New", the names are kept as given.
    auto fresh = resolver.ResolveForWrite("SCENARIOS\\New\\Saves\\game.sav");
    ASSERT_TRUE(fresh.has_value());
    EXPECT_EQ(*fresh, m_root / "Scenarios/New/Saves/game.sav");

    auto root = resolver.ResolveForWrite("");
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(*root, m_root);
}

// Links and special files inside the data folder, as a hostile scenario
// would hold them.
TEST_F(PathResolverTest, LinksOutOfTheRootAndSpecialFilesAreRefused)
{
    // The outside folder is a sibling whose name begins with the root's full path, so a check that
    // merely compared the start of the two strings would take it for a folder inside. TearDown
    // removes just m_root, so this test has to delete it itself.
    const fs::path outside = m_root.string() + "-outside";
    fs::remove_all(outside);
    fs::create_directories(outside / "folder");
    std::ofstream(outside / "secret.txt") << "secret";
    std::ofstream(outside / "folder" / "x.csv") << "x";
    fs::create_symlink(outside / "secret.txt", m_root / "Scenarios/Sample/VLTR.lua");
    fs::create_symlink(outside / "folder", m_root / "Scenarios/Sample/Linked");
    // A relative target is read from the folder that holds the link, so this one and the two like
    // it stay inside the root and must be answered.
    fs::create_symlink("Sample/Script.lua", m_root / "Scenarios/Inside.lua");
    fs::create_symlink("Script.lua", m_root / "Scenarios/Sample/Again.lua");
    fs::create_directory_symlink("Sample", m_root / "Scenarios/Folder");
    // Opening a pipe to read would block until something writes to it, so it must be refused by
    // its type, before any open.
    ASSERT_EQ(mkfifo((m_root / "Scenarios/Sample/Names.csv").c_str(), 0600), 0);
    // A folder named like a data file: Resolve answers it, ResolveFile does not.
    fs::create_directories(m_root / "Scenarios/Sample/Tactics.csv");

    platform::PathResolver resolver(m_root);
    struct Case {
        const char* data;
        const char* refusal;  // null: answered
        bool file;            // answered by ResolveFile too
    };
    const Case cases[] = {
        {"Scenarios/Sample/VLTR.lua", "leads outside the data folder", false},
        {"scenarios/sample/vltr.LUA", "leads outside the data folder", false},
        {"Scenarios/Sample/Linked/x.csv", "leads outside the data folder", false},
        {"Scenarios/Sample/Linked", "leads outside the data folder", false},
        {"Scenarios/Sample/Names.csv", "is not a regular file", false},
        {"Scenarios/Inside.lua", nullptr, true},
        {"Scenarios/Sample/Again.lua", nullptr, true},
        {"Scenarios/Sample/Tactics.csv", nullptr, false},
        {"scenarios/sample/TACTICS.CSV", nullptr, false},
        {"Scenarios/Folder", nullptr, false},
        {"Scenarios/Folder/Script.lua", nullptr, true},
        {"scenarios/folder/AGAIN.LUA", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        // The old text must be gone after each call: replaced by the reason when refused, emptied
        // when answered.
        std::string refusal = "stale";
        auto resolved = resolver.Resolve(c.data, &refusal);
        EXPECT_EQ(resolved.has_value(), c.refusal == nullptr);
        EXPECT_EQ(refusal, c.refusal ? c.refusal : "");
        // For a folder, Resolve has just left the reason empty, so the text checked below must
        // come from ResolveFile.
        auto file = resolver.ResolveFile(c.data, &refusal);
        EXPECT_EQ(file.has_value(), c.file);
        if (!c.file) {
            EXPECT_FALSE(refusal.empty());
        }
    }
    std::string refusal = "stale";
    // A missing name gives no path and no reason either, so a caller can tell "not there" from
    // "refused".
    EXPECT_FALSE(resolver.Resolve("Scenarios/Sample/Missing.csv", &refusal).has_value());
    EXPECT_EQ(refusal, "");

    // A root reached through a link is judged by its own real path.
    const fs::path linkedRoot = m_root.string() + "-link";
    // fs::remove deletes the link and not what it points to, both for a leftover here and in the
    // cleanup at the end, where the real root is left to TearDown.
    fs::remove(linkedRoot);
    fs::create_directory_symlink(m_root, linkedRoot);
    platform::PathResolver throughLink(linkedRoot);
    EXPECT_TRUE(throughLink.ResolveFile("Scenarios/Inside.lua").has_value());
    // The answer is spelled with the root as it was given, through the link, although containment
    // is judged on the real path.
    EXPECT_EQ(throughLink.ResolveFile("scenarios/sample/script.lua"), linkedRoot / "Scenarios/Sample/Script.lua");
    EXPECT_FALSE(throughLink.Resolve("Scenarios/Sample/VLTR.lua").has_value());

    // Writing through a linked folder would leave the root as well.
    EXPECT_FALSE(resolver.ResolveForWrite("Scenarios/Sample/Linked/new.sav").has_value());
    EXPECT_TRUE(resolver.ResolveForWrite("Scenarios/Sample/new.sav").has_value());
    fs::remove(linkedRoot);
    fs::remove_all(outside);
}

}  // namespace

namespace {

// Puts the current folder back however the test ends.
struct CurrentFolderKeeper {
    fs::path saved = fs::current_path();
    ~CurrentFolderKeeper() { fs::current_path(saved); }
};

TEST(CurrentFolder, SetAndGetTheProcesssFolder)
{
    // Must be constructed before the folder is changed, since it notes the current folder at that
    // moment. A failed ASSERT returns from the test early, and the destructor still runs.
    CurrentFolderKeeper keep;
    const fs::path base = fs::temp_directory_path() / ("vltr_cwd_" + std::to_string(getpid()));
    fs::create_directories(base / "sub");
    ASSERT_TRUE(SetCurrentDirectoryA(base.string().c_str()));
    // Backslashes separate too.
    ASSERT_TRUE(SetCurrentDirectoryA(".\\sub"));
    const std::string expected = fs::current_path().string();
    // Compared in canonical form because the temporary folder may itself be reached through a
    // link, so that the two spellings differ.
    EXPECT_EQ(fs::canonical(expected), fs::canonical(base / "sub"));

    char buffer[4096];
    // On success the result leaves out the terminator; when the buffer is too small it includes
    // it. For a folder of 6 characters that is 6 here and 7 below.
    EXPECT_EQ(GetCurrentDirectoryA(sizeof(buffer), buffer), expected.size());
    EXPECT_EQ(std::string(buffer), expected);
    // Too small a buffer: the size with the 0, the buffer untouched.
    char small[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(GetCurrentDirectoryA(sizeof(small), small), expected.size() + 1);
    EXPECT_EQ(small[0], 'x');
    // A size of 0 with a null buffer asks for the space needed.
    EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), expected.size() + 1);

    // A failed change must leave the current folder alone, which the comparison after these three
    // calls confirms.
    EXPECT_FALSE(SetCurrentDirectoryA((base / "missing").string().c_str()));
    EXPECT_FALSE(SetCurrentDirectoryA(""));
    EXPECT_FALSE(SetCurrentDirectoryA(nullptr));
    EXPECT_EQ(fs::current_path().string(), expected);
    // The process leaves the folder before it is deleted, so its current folder does not vanish
    // beneath it.
    fs::current_path(keep.saved);
    fs::remove_all(base);
}

}  // namespace
