// A replaced file keeps its permissions; a file or a folder made read-only
// is never written, whoever runs the program (the superuser included), and
// the refusal says so.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "AtomicFileWriter.h"
#include "SettingsFile.h"

namespace fs = std::filesystem;

namespace {

// Fixture that gives each test a scratch folder of its own, named from the process id and the test
// name, so tests running at the same time do not share files. The tests write through
// AtomicFileWriter or SettingsFile, change mode bits directly with chmod, and look at the outcome
// through Read and Mode, which go straight to the file system and so do not depend on the code
// under test.
class AtomicFileModes : public testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("vltr-modes-" + std::to_string(::getpid()) + "-" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a folder left by an earlier run may already have this
        // name.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        // Entries cannot be deleted from a folder its owner may not write in, so the rights come
        // back before the removal.
        fs::permissions(m_dir, fs::perms::owner_all);
        fs::remove_all(m_dir);
    }
    static std::string Read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    // Gives the permission bits with the file type masked off. A failed stat also gives 0, so a
    // missing file looks the same as one with mode 0000.
    static unsigned Mode(const fs::path& p)
    {
        struct stat st{};
        return ::stat(p.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
    }
    fs::path m_dir;
};

TEST_F(AtomicFileModes, AReplacedFileKeepsItsPermissions)
{
    // Every mode here leaves the owner able to write, which the next pass needs: it starts by
    // writing "old" over the file this pass left behind. 0604 grants others more than the group,
    // so a usual umask would not produce it by chance.
    for (const unsigned mode : {0600u, 0640u, 0604u, 0755u}) {
        SCOPED_TRACE(mode);
        const fs::path target = m_dir / "App.ini";
        ASSERT_TRUE(AtomicFileWriter::WriteFile(target.string(), "old"));
        // chmod ignores the umask, so the file has exactly this mode before it is replaced.
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        std::string why;
        EXPECT_TRUE(AtomicFileWriter::WriteFile(target.string(), "new", &why)) << why;
        EXPECT_EQ(Read(target), "new");
        EXPECT_EQ(Mode(target), mode);
    }
}

TEST_F(AtomicFileModes, ReadOnlyFilesAndFoldersAreRefusedAndSaidSo)
{
    const struct {
        const char* name;
        unsigned fileMode;    // 0: the file is made writable
        unsigned folderMode;  // 0: the folder stays writable
        const char* said;
    } cases[] = {
        {"read-only file", 0444, 0, "the file is read-only"},
        {"file with no bits", 0000, 0, "the file is read-only"},
        {"read-only folder", 0644, 0555, "cannot write in the folder "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = m_dir / "Saves";
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms::owner_all);
        const fs::path target = folder / "Notes One.sav";
        ASSERT_TRUE(AtomicFileWriter::WriteFile(target.string(), "kept"));
        // The mode is applied as it stands, 0000 included, so the second case has a file with no
        // permission bits at all. A folderMode of 0, in contrast, skips the folder's chmod.
        ASSERT_EQ(::chmod(target.c_str(), c.fileMode), 0);
        if (c.folderMode)
            ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        std::string why;
        EXPECT_FALSE(AtomicFileWriter::WriteFile(target.string(), "replaced", &why));
        EXPECT_NE(why.find(c.said), std::string::npos) << why;
        // A new file in a read-only folder is refused too.
        if (c.folderMode) {
            EXPECT_NE(why.find("read-only"), std::string::npos) << why;
            EXPECT_FALSE(AtomicFileWriter::WriteFile((folder / "New.sav").string(), "x"));
            EXPECT_FALSE(fs::exists(folder / "New.sav"));
        }
        // The rights return before the checks: an ordinary user could not read the 0000 file, nor
        // empty the 0555 folder at the end of the pass.
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
        ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
        EXPECT_EQ(Read(target), "kept");
        // The target is the sole entry, so a refused write leaves no temporary file beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
        fs::remove_all(folder);
    }
}

TEST_F(AtomicFileModes, SettingsThatDoNotReadAreKeptAside)
{
    const struct {
        const char* name;
        // A std::string, because one case holds zero bytes: its length of 13 is ten characters of
        // text and three NULs, which a plain literal would lose.
        std::string bytes;
        SettingsFile::Found found;
    } cases[] = {
        {"settings", "[ApplicationSettings]\nScreenWidth = 800\n", SettingsFile::Found::Text},
        {"empty", "", SettingsFile::Found::Text},
        {"zero bytes", std::string("[a]\nb = 1\n\0\0\0", 13), SettingsFile::Found::Damaged},
        {"control bytes", "\x01\x02\x7f\x03garbage", SettingsFile::Found::Damaged},
        {"words", "just some words", SettingsFile::Found::Text},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = m_dir / "App.ini";
        const fs::path bad = m_dir / "App.ini.bad";
        // Removes what an earlier damaged case set aside, so that finding the .bad file or not
        // tells about this case alone.
        fs::remove(bad);
        // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
        // before the next call reads them.
        std::ofstream(file, std::ios::binary) << c.bytes;
        std::string note;
        EXPECT_EQ(SettingsFile::SetAsideIfDamaged(file.c_str(), &note), c.found);
        // Damaged content must leave its old place and turn up byte for byte under the .bad name,
        // with the note giving that path. Text, the empty file included, stays put and leaves the
        // note empty.
        if (c.found == SettingsFile::Found::Damaged) {
            EXPECT_FALSE(fs::exists(file));
            EXPECT_EQ(Read(bad), c.bytes);
            EXPECT_NE(note.find("kept as " + bad.string()), std::string::npos) << note;
        } else {
            EXPECT_EQ(Read(file), c.bytes);
            EXPECT_FALSE(fs::exists(bad));
            EXPECT_TRUE(note.empty()) << note;
        }
    }
    // A folder in the file's place is named and left.
    fs::remove(m_dir / "App.ini");
    fs::create_directory(m_dir / "App.ini");
    std::string note;
    EXPECT_EQ(SettingsFile::SetAsideIfDamaged((m_dir / "App.ini").c_str(), &note), SettingsFile::Found::NotAFile);
    EXPECT_TRUE(fs::is_directory(m_dir / "App.ini"));
    EXPECT_NE(note.find("is not a file"), std::string::npos) << note;
    EXPECT_EQ(SettingsFile::SetAsideIfDamaged((m_dir / "none.ini").c_str(), &note), SettingsFile::Found::Missing);
}

}  // namespace
