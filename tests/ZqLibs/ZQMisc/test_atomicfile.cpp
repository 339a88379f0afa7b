// Writing a user's file through a unique temporary file, and reading only
// regular files: links, pipes, devices and folders in the way, interrupted
// and concurrent writers.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/HangLimit.h"
#include "AtomicFileWriter.h"
#include "CsvTable.h"
#include "FileHandle.h"
#include "platform/crt/RegularFile.h"
#include "SettingsFile.h"

namespace fs = std::filesystem;

namespace {

class AtomicFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("vltr-atomic-" + std::to_string(::getpid()) + "-" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        AtomicFileWriter::SetNameSourceForTests(nullptr);
        AtomicFileWriter::SetRenameForTests(nullptr);
        for (auto step : {AtomicFileWriter::Step::Folder, AtomicFileWriter::Step::Create,
                          AtomicFileWriter::Step::Write, AtomicFileWriter::Step::Sync})
            AtomicFileWriter::SetFailureForTests(step, 0);
        fs::remove_all(m_dir);
    }

    static std::string Read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static void Put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

    int Temporaries() const
    {
        int n = 0;
        for (const auto& entry : fs::directory_iterator(m_dir))
            n += AtomicFileWriter::IsTemporaryName(entry.path().filename().string()) ? 1 : 0;
        return n;
    }
    std::string Target(const char* name) const { return (m_dir / name).string(); }

    fs::path m_dir;
};

std::atomic<uint64_t> g_nextName{0};
uint64_t CountingNames() { return g_nextName.fetch_add(1); }
int FailingRename(const char*, const char*) { return -1; }

TEST_F(AtomicFileTest, WritesAndReplacesLeavingNoTemporary)
{
    std::string error;
    ASSERT_TRUE(AtomicFileWriter::WriteFile(Target("a.sav"), "first", &error)) << error;
    EXPECT_EQ(Read(m_dir / "a.sav"), "first");
    ASSERT_TRUE(AtomicFileWriter::WriteFile(Target("a.sav"), std::string(100000, 'x')));
    EXPECT_EQ(Read(m_dir / "a.sav"), std::string(100000, 'x'));
    EXPECT_EQ(Temporaries(), 0);

    // The folder is made, one level only.
    EXPECT_FALSE(AtomicFileWriter::WriteFile(Target("new/a.sav"), "x"));
    EXPECT_TRUE(AtomicFileWriter::WriteFile(Target("new/a.sav"), "x", nullptr, true));
    EXPECT_FALSE(AtomicFileWriter::WriteFile(Target("one/two/a.sav"), "x", nullptr, true));

    // A failed rename keeps the old file and removes the temporary one.
    AtomicFileWriter::SetRenameForTests(&FailingRename);
    EXPECT_FALSE(AtomicFileWriter::WriteFile(Target("a.sav"), "lost", &error));
    EXPECT_FALSE(error.empty());
    AtomicFileWriter::SetRenameForTests(nullptr);
    EXPECT_EQ(Read(m_dir / "a.sav"), std::string(100000, 'x'));
    EXPECT_EQ(Temporaries(), 0);

    // A writer dropped before its commit changes nothing.
    {
        AtomicFileWriter writer;
        ASSERT_TRUE(writer.Begin(Target("a.sav")));
        ASSERT_TRUE(writer.Write("half"));
        EXPECT_EQ(Temporaries(), 1);
    }
    EXPECT_EQ(Read(m_dir / "a.sav"), std::string(100000, 'x'));
    EXPECT_EQ(Temporaries(), 0);
}

// A full disk, a folder the user may not write, a read-only disk: the
// failure names its cause, in the step where the system gave it (and the
// folder it could not write in), and the old file stays whole.
TEST_F(AtomicFileTest, AFailedWriteNamesItsCauseAndKeepsTheOldFile)
{
    using Step = AtomicFileWriter::Step;
    const std::string folder = m_dir.string();
    const struct Case {
        Step step;
        int error;
        std::string said;
    } cases[] = {
        {Step::Write, ENOSPC, "write failed: no room left on the disk"},
        {Step::Write, EDQUOT, "write failed: no room left on the disk"},
        {Step::Sync, ENOSPC, "sync failed: no room left on the disk"},
        {Step::Create, EACCES, "cannot write in the folder " + folder + ": permission denied"},
        {Step::Create, EROFS, "cannot write in the folder " + folder + ": the disk is read-only"},
        {Step::Write, EIO, "write failed: Input/output error"},
    };
    Put(m_dir / "a.sav", "old");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        AtomicFileWriter::SetFailureForTests(c.step, c.error);
        {
            AtomicFileWriter writer;
            const bool written =
                writer.Begin(Target("a.sav")) && writer.Write(std::string(70000, 'n')) && writer.Commit();
            EXPECT_FALSE(written);
            EXPECT_EQ(writer.GetError(), c.said);
            EXPECT_EQ(writer.GetErrorNumber(), c.error);
        }
        AtomicFileWriter::SetFailureForTests(c.step, 0);
        EXPECT_EQ(Read(m_dir / "a.sav"), "old");
        EXPECT_EQ(Temporaries(), 0);
    }
    // A folder that is missing names itself: a read-only game folder is
    // told as such, not as a missing one.
    for (const auto& [error, said] : {std::pair{EROFS, "cannot be made: the disk is read-only"},
                                      std::pair{EACCES, "cannot be made: permission denied"}}) {
        SCOPED_TRACE(said);
        AtomicFileWriter::SetFailureForTests(Step::Folder, error);
        std::string why;
        EXPECT_FALSE(AtomicFileWriter::WriteFile(Target("Saves/a.sav"), "new", &why, true));
        AtomicFileWriter::SetFailureForTests(Step::Folder, 0);
        EXPECT_EQ(why, "the folder " + Target("Saves") + " " + said);
        EXPECT_FALSE(fs::exists(m_dir / "Saves"));
    }
    std::string missing;
    EXPECT_FALSE(AtomicFileWriter::WriteFile(Target("Saves/a.sav"), "new", &missing));
    EXPECT_EQ(missing, "the folder " + Target("Saves") + " is missing");
    // A folder given from the working folder, as the game gives its own
    // ("./Saves"), is named as a player knows it, without the "./"; the
    // working folder itself by that name.
    {
        const fs::path previous = fs::current_path();
        fs::current_path(m_dir);
        const struct Case {
            const char* target;
            Step step;
            int error;
            const char* said;
        } relative[] = {
            {"./Saves/a.sav", Step::Folder, EROFS, "the folder Saves cannot be made: the disk is read-only"},
            {"././Saves/a.sav", Step::Folder, EACCES, "the folder Saves cannot be made: permission denied"},
            {"./a.sav", Step::Create, EROFS, "cannot write in the working folder: the disk is read-only"},
            {"a.sav", Step::Create, EACCES, "cannot write in the working folder: permission denied"},
        };
        for (const Case& c : relative) {
            SCOPED_TRACE(c.target);
            AtomicFileWriter::SetFailureForTests(c.step, c.error);
            std::string why;
            EXPECT_FALSE(AtomicFileWriter::WriteFile(c.target, "new", &why, true));
            AtomicFileWriter::SetFailureForTests(c.step, 0);
            EXPECT_EQ(why, c.said);
        }
        // A file where the folder should be is named, as the player knows
        // it, whichever level of the path it is.
        Put(m_dir / "Saves", "a file");
        for (const auto& [target, said] :
             {std::pair{"./Saves/a.sav", "Saves is not a folder"},
              std::pair{"Saves/a.sav", "Saves is not a folder"},
              std::pair{"./Saves/HOF/a.hof", "the folder Saves/HOF cannot be reached: a part of it is a file, not a folder"}}) {
            SCOPED_TRACE(target);
            std::string why;
            EXPECT_FALSE(AtomicFileWriter::WriteFile(target, "new", &why, true));
            EXPECT_EQ(why, said);
        }
        EXPECT_EQ(Read(m_dir / "Saves"), "a file");
        fs::remove(m_dir / "Saves");
        fs::current_path(previous);
    }
    // Not a system failure: no number.
    fs::create_directories(m_dir / "folder.sav");
    AtomicFileWriter writer;
    EXPECT_FALSE(writer.Begin(Target("folder.sav")));
    EXPECT_EQ(writer.GetError(), "not a regular file");
    EXPECT_EQ(writer.GetErrorNumber(), 0);
    // Then a write goes through again.
    EXPECT_TRUE(AtomicFileWriter::WriteFile(Target("a.sav"), "new"));
    EXPECT_EQ(Read(m_dir / "a.sav"), "new");
}

TEST_F(AtomicFileTest, TargetsThatAreNotRegularFilesAreRefused)
{
    Put(m_dir / "victim", "victim");
    fs::create_symlink(m_dir / "victim", m_dir / "link.sav");
    ASSERT_EQ(::mkfifo(Target("pipe.sav").c_str(), 0600), 0);
    fs::create_directories(m_dir / "folder.sav");
    for (const std::string& target : {Target("link.sav"), Target("pipe.sav"), Target("folder.sav"),
                                      std::string("/dev/null"), Target("")}) {
        SCOPED_TRACE(target);
        std::string error;
        EXPECT_FALSE(AtomicFileWriter::WriteFile(target, "new", &error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(Read(m_dir / "victim"), "victim");
    EXPECT_TRUE(fs::is_symlink(m_dir / "link.sav"));
    EXPECT_TRUE(fs::is_fifo(m_dir / "pipe.sav"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(Temporaries(), 0);
}

TEST_F(AtomicFileTest, NamesTakenByLinksOrFilesAreNeverWrittenThrough)
{
    Put(m_dir / "victim", "victim");
    // The first names tried are a link to another file and a pipe.
    g_nextName = 1;
    fs::create_symlink(m_dir / "victim", m_dir / AtomicFileWriter::TemporaryNameFor("game.sav", 1));
    ASSERT_EQ(::mkfifo((m_dir / AtomicFileWriter::TemporaryNameFor("game.sav", 2)).c_str(), 0600), 0);
    AtomicFileWriter::SetNameSourceForTests(&CountingNames);
    ASSERT_TRUE(AtomicFileWriter::WriteFile(Target("game.sav"), "saved"));
    EXPECT_EQ(Read(m_dir / "game.sav"), "saved");
    EXPECT_EQ(Read(m_dir / "victim"), "victim");
    // What the writer did not make stays where it is.
    EXPECT_TRUE(fs::is_symlink(m_dir / AtomicFileWriter::TemporaryNameFor("game.sav", 1)));
    EXPECT_TRUE(fs::is_fifo(m_dir / AtomicFileWriter::TemporaryNameFor("game.sav", 2)));
}

TEST_F(AtomicFileTest, StaleTemporariesGoButThoseOfWritersAtWorkStay)
{
    // Left by a save that was interrupted (no one holds it).
    const fs::path stale = m_dir / AtomicFileWriter::TemporaryNameFor("old.sav", 0xabc);
    Put(stale, "half a save");
    // A user's own file with a similar name is not touched.
    Put(m_dir / "notes.tmp", "mine");

    AtomicFileWriter atWork;
    ASSERT_TRUE(atWork.Begin(Target("busy.sav")));
    ASSERT_TRUE(atWork.Write("busy"));

    ASSERT_TRUE(AtomicFileWriter::WriteFile(Target("other.sav"), "other"));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(m_dir / "notes.tmp"));
    EXPECT_TRUE(fs::exists(atWork.GetTemporaryPath()));
    ASSERT_TRUE(atWork.Commit());
    EXPECT_EQ(Read(m_dir / "busy.sav"), "busy");
    EXPECT_EQ(Temporaries(), 0);

    // A process killed in the middle of its write leaves its temporary file
    // unlocked; the next write of the folder removes it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AtomicFileWriter writer;
        writer.Begin(Target("busy.sav"));
        writer.Write("interrupted");
        ::_exit(0);  // no commit, no cleanup
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(Temporaries(), 1);
    EXPECT_EQ(Read(m_dir / "busy.sav"), "busy");
    ASSERT_TRUE(AtomicFileWriter::WriteFile(Target("x.sav"), "x"));
    EXPECT_EQ(Temporaries(), 0);

    EXPECT_TRUE(AtomicFileWriter::IsTemporaryName(AtomicFileWriter::TemporaryNameFor("a", 0)));
    for (const char* name : {"a.tmp", ".a.tmp", ".a.~vltr0123.tmp", ".a.~vltr0123456789ABCDEF.tmp", ".~vltr0123456789abcdef.tmp"})
        EXPECT_FALSE(AtomicFileWriter::IsTemporaryName(name)) << name;
}

// Three processes save to one file at once, many times: the file is always
// whole, one of theirs.
TEST_F(AtomicFileTest, ConcurrentWritersLeaveOneWholeFile)
{
    const std::string target = Target("shared.sav");
    std::vector<std::string> contents;
    for (int i = 0; i < 3; ++i)
        contents.push_back(std::string(150000 + i * 1000, static_cast<char>('a' + i)));
    std::vector<pid_t> children;
    for (int i = 0; i < 3; ++i) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            bool ok = true;
            for (int round = 0; round < 25; ++round)
                ok = AtomicFileWriter::WriteFile(target, contents[static_cast<size_t>(i)]) && ok;
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string result = Read(target);
    EXPECT_TRUE(result == contents[0] || result == contents[1] || result == contents[2]);
    EXPECT_EQ(Temporaries(), 0);
}

// Readers: a pipe, a folder or a link's missing end fail at once.
TEST_F(AtomicFileTest, ReadersTakeOnlyRegularFiles)
{
    Put(m_dir / "Names.csv", "Female,Male\nAnna,Ben\n");
    ASSERT_EQ(::mkfifo(Target("Pipe.csv").c_str(), 0600), 0);
    fs::create_directories(m_dir / "Tactics.csv");

    std::string reason;
    const int fd = OpenRegularFile(Target("Names.csv").c_str(), &reason);
    EXPECT_GE(fd, 0);
    if (fd >= 0)
        ::close(fd);

    const auto start = std::chrono::steady_clock::now();
    for (const char* name : {"Pipe.csv", "Tactics.csv"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(OpenRegularFile(Target(name).c_str(), &reason), -1);
        EXPECT_EQ(reason, "is not a regular file");
        FileHandle handle;
        EXPECT_FALSE(handle.Open(Target(name).c_str()));
        CsvTable table;
        EXPECT_FALSE(table.LoadFile(Target(name).c_str()));
        SettingsFile settings;
        EXPECT_FALSE(settings.Load(Target(name).c_str()));
    }
    // No wait on the pipe's writer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, testlimits::kHang);
    // Each refusal in its own words: a link to a device is no regular file,
    // a name that cannot be looked at is not called missing.
    fs::create_symlink("/dev/zero", m_dir / "zero.sav");
    const struct {
        std::string path;
        const char* reason;
    } refusals[] = {
        {Target("absent.csv"), "is missing"},
        {Target("Names.csv") + "/inside.csv", "is missing"},
        {Target("zero.sav"), "is not a regular file"},
        {Target("Pipe.csv"), "is not a regular file"},
        {Target(std::string(300, 'n').c_str()), "cannot be reached: the name is too long"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.path);
        EXPECT_EQ(OpenRegularFile(refusal.path.c_str(), &reason), -1);
        EXPECT_EQ(reason, refusal.reason);
    }
    // The start of a file: all of a short one, no more than asked of a long one.
    char head[64] = {};
    ASSERT_EQ(ReadRegularFileStart(Target("Names.csv").c_str(), head, sizeof head), 21);
    EXPECT_EQ(std::string(head, 21), "Female,Male\nAnna,Ben\n");
    ASSERT_EQ(ReadRegularFileStart(Target("Names.csv").c_str(), head, 6), 6);
    EXPECT_EQ(std::string(head, 6), "Female");
    for (const char* name : {"Pipe.csv", "Tactics.csv", "absent.csv"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadRegularFileStart(Target(name).c_str(), head, sizeof head), -1);
        // Without the look first, still refused once opened, and at once.
        EXPECT_EQ(ReadFoundFileStart(Target(name).c_str(), head, sizeof head), -1);
    }
    ASSERT_EQ(ReadFoundFileStart(Target("Names.csv").c_str(), head, 6), 6);
    EXPECT_EQ(std::string(head, 6), "Female");
    ASSERT_EQ(ReadFoundFileStart(Target("Names.csv").c_str(), head, sizeof head), 21);
    CsvTable names;
    EXPECT_TRUE(names.LoadFile(Target("Names.csv").c_str()));
}

// A whole read: capped before a byte is kept, held to its folder once links
// are followed, and a refusal that names the file.
TEST_F(AtomicFileTest, WholeReadsAreCappedConfinedAndNamed)
{
    fs::create_directories(m_dir / "Scenario");
    Put(m_dir / "Scenario" / "Description.txt", "A short text.");
    Put(m_dir / "Outside.txt", "not the scenario's");
    fs::create_symlink(m_dir / "Outside.txt", m_dir / "Scenario" / "Linked.txt");
    fs::create_symlink("Description.txt", m_dir / "Scenario" / "Inside.txt");
    ASSERT_EQ(::mkfifo((m_dir / "Scenario" / "Pipe.txt").c_str(), 0600), 0);
    {
        // Sparse: a reader that took it whole would need a gigabyte.
        std::ofstream(m_dir / "Scenario" / "Huge.txt");
        fs::resize_file(m_dir / "Scenario" / "Huge.txt", uintmax_t(1) << 30);
    }
    const std::string folder = (m_dir / "Scenario").string();
    const struct {
        const char* name;
        uint64_t cap;
        const char* bytes;  // null: refused
        const char* why;
    } cases[] = {
        {"Description.txt", 13, "A short text.", ""},
        {"Inside.txt", 1 << 20, "A short text.", ""},
        {"Description.txt", 12, nullptr, ": holds 13 bytes, more than the 12 bytes such a file may hold"},
        {"Huge.txt", 1 << 20, nullptr, ": holds 1024 MB, more than the 1 MB such a file may hold"},
        {"Linked.txt", 1 << 20, nullptr, ": leads outside "},
        {"Pipe.txt", 1 << 20, nullptr, ": is not a regular file"},
        {"Absent.txt", 1 << 20, nullptr, ": is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + "/" + c.name;
        std::string bytes = "old";
        std::string why;
        const bool read = ReadCheckedFile(path, FileReadRule{c.cap, folder}, &bytes, &why);
        EXPECT_EQ(read, c.bytes != nullptr);
        EXPECT_EQ(bytes, c.bytes ? c.bytes : "");
        if (c.bytes)
            EXPECT_EQ(why, "");
        else
            EXPECT_EQ(why.rfind(path + c.why, 0), 0u) << why;
    }
    // Without a folder a link may lead anywhere; a shown name replaces the path.
    std::string bytes;
    EXPECT_TRUE(ReadCheckedFile(folder + "/Linked.txt", FileReadRule{1 << 20}, &bytes));
    EXPECT_EQ(bytes, "not the scenario's");
    std::string why;
    EXPECT_FALSE(ReadCheckedFile(folder + "/Linked.txt", FileReadRule{1 << 20, folder, "Linked.txt"}, &bytes, &why));
    EXPECT_EQ(why, "Linked.txt: leads outside " + folder);
}

}  // namespace
