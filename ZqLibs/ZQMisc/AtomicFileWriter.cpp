// Writing a user's file through a temporary file beside it, renamed over the
// target only once every byte is written and flushed.
#include "AtomicFileWriter.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/crt/RegularFile.h"

namespace {

// Temporary names: "." + target name + ".~vltr" + 16 hex digits + ".tmp".
constexpr std::string_view kMarker = ".~vltr";
constexpr std::string_view kSuffix = ".tmp";
constexpr size_t kUniqueDigits = 16;
// Room for the marker within the longest file name the system takes.
constexpr size_t kMaxNamePart = 120;
constexpr int kAttempts = 16;

std::atomic<AtomicFileWriter::RenameFn> g_renameFn{nullptr};
std::atomic<AtomicFileWriter::NameSourceFn> g_nameSource{nullptr};
// The error each step of a write is made to fail with in tests; 0: none.
std::atomic<int> g_failFolder{0};
std::atomic<int> g_failCreate{0};
std::atomic<int> g_failWrite{0};
std::atomic<int> g_failSync{0};

// The step's injected error, set in errno as the system call would.
bool Injected(const std::atomic<int>& failure)
{
    const int error = failure.load();
    if (error == 0)
        return false;
    errno = error;
    return true;
}

// Not a game draw: the game's own random sequence must not move.
uint64_t DefaultNameSource()
{
    uint64_t value = 0;
    if (::getrandom(&value, sizeof value, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof value))
        return value;
    static std::atomic<uint64_t> counter{0};
    const auto now = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return now ^ (static_cast<uint64_t>(::getpid()) << 40) ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
}

std::string TemporaryName(const std::string& base)
{
    const AtomicFileWriter::NameSourceFn source = g_nameSource.load();
    return AtomicFileWriter::TemporaryNameFor(base, source ? source() : DefaultNameSource());
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

std::string Describe(const char* what, int error) { return std::string(what) + ": " + FileErrorText(error); }

// A folder as a failure names it: one given from the working folder (the
// game's folders are "./Saves" and the like) without its "./", so a player
// reads "the folder Saves", or "Saves is not a folder" where the name is
// all; the working folder itself by that name.
std::string PlainFolderName(std::string folder)
{
    while (folder.size() > 2 && folder.compare(0, 2, "./") == 0)
        folder.erase(0, 2);
    return folder == "." ? std::string("the working folder") : folder;
}

std::string FolderWords(const std::string& folder)
{
    const std::string name = PlainFolderName(folder);
    return name == "the working folder" ? name : "the folder " + name;
}

void SyncFolder(const std::string& folder)
{
    // Opened only to flush its entries; nothing is read.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

AtomicFileWriter::~AtomicFileWriter() { Abandon(); }

bool AtomicFileWriter::Fail(std::string reason, int errorNumber)
{
    m_error = std::move(reason);
    m_errorNumber = errorNumber;
    m_bFailed = true;
    return false;
}

bool AtomicFileWriter::FailWithErrno(const char* what)
{
    const int error = errno;
    return Fail(Describe(what, error), error);
}

void AtomicFileWriter::RemoveTemporary()
{
    if (m_fd < 0)
        return;
    // Still locked by this writer, so no one else has touched the name.
    ::unlink(m_temporary.c_str());
    ::close(m_fd);
    m_fd = -1;
}

void AtomicFileWriter::Abandon() { RemoveTemporary(); }

bool AtomicFileWriter::Begin(const std::string& target, bool makeFolder)
{
    Abandon();
    m_target = target;
    m_temporary.clear();
    m_error.clear();
    m_errorNumber = 0;
    m_bFailed = false;

    const size_t slash = target.rfind('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    m_folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash == 0 ? 1 : slash);
    if (base.empty() || base == "." || base == "..")
        return Fail("not a file name");

    struct stat st;
    m_bKeepMode = false;
    if (::lstat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return Fail("not a regular file");
        // A file its owner made read-only stays as it is, whoever runs the
        // program (the superuser's writes pass every permission check).
        if ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)
            return Fail("the file is read-only", EACCES);
        // The new file takes the old one's permissions.
        m_mode = st.st_mode & 07777;
        m_bKeepMode = true;
    } else if (errno != ENOENT && errno != ENOTDIR) {
        return FailWithErrno("cannot be reached");
    }
    // ENOTDIR: a part of the path is a file; the folder's own look below
    // names it.
    if (::stat(m_folder.c_str(), &st) != 0) {
        // Said with the folder's name: "the folder Saves cannot be made: the
        // disk is read-only" tells a player what to mend.
        auto folderFailed = [this](const char* what) {
            const int error = errno;
            const std::string text = FolderWords(m_folder) + " " + what;
            errno = error;
            return FailWithErrno(text.c_str());
        };
        if (errno == ENOTDIR)
            return Fail(FolderWords(m_folder) + " cannot be reached: a part of it is a file, not a folder");
        if (errno != ENOENT)
            return folderFailed("cannot be reached");
        if (!makeFolder)
            return Fail(FolderWords(m_folder) + " is missing");
        if (Injected(g_failFolder) || ::mkdir(m_folder.c_str(), 0777) != 0)
            return folderFailed("cannot be made");
    } else if (!S_ISDIR(st.st_mode)) {
        return Fail(PlainFolderName(m_folder) + " is not a folder");
    } else if ((st.st_mode & 0222) == 0 || ::access(m_folder.c_str(), W_OK) != 0) {
        // A folder made read-only takes no new file, the superuser's
        // included.
        return Fail("cannot write in " + FolderWords(m_folder) + ": the folder is read-only", EACCES);
    }

    RemoveStaleTemporaries(m_folder);

    const std::string prefix = m_folder == "/" ? m_folder : m_folder + "/";
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::string path = prefix + TemporaryName(base);
        const int fd = Injected(g_failCreate)
                           ? -1
                           : ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            // Named too: a folder already there on a read-only disk.
            const int error = errno;
            return Fail(Describe(("cannot write in " + FolderWords(m_folder)).c_str(), error), error);
        }
        // Another writer may have found the new file before it was locked
        // and taken it for a stale one: then it is left to that writer.
        struct stat held;
        struct stat now;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 ||
            ::lstat(path.c_str(), &now) != 0 || !SameFile(held, now)) {
            ::close(fd);
            continue;
        }
        m_fd = fd;
        m_temporary = path;
        return true;
    }
    return Fail("cannot make a temporary file: every name is taken");
}

bool AtomicFileWriter::Write(const void* data, size_t size)
{
    if (m_fd < 0 || m_bFailed)
        return m_bFailed ? false : Fail("not open");
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = Injected(g_failWrite) ? -1 : ::write(m_fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return FailWithErrno("write failed");
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool AtomicFileWriter::Commit()
{
    if (m_fd < 0)
        return m_bFailed ? false : Fail("not open");
    auto failed = [this](std::string reason) {
        RemoveTemporary();
        return Fail(std::move(reason));
    };
    auto failedWithErrno = [this](const char* what) {
        const int error = errno;
        RemoveTemporary();
        return Fail(Describe(what, error), error);
    };
    if (m_bFailed) {
        RemoveTemporary();
        return false;
    }
    if (m_bKeepMode && ::fchmod(m_fd, m_mode) != 0)
        return failedWithErrno("the file's permissions could not be kept");
    if (Injected(g_failSync) || ::fsync(m_fd) != 0)
        return failedWithErrno("sync failed");
    // The copy keeps the lock, so no other writer removes the file before
    // the rename; the close itself is checked.
    const int keep = ::dup(m_fd);
    if (keep < 0)
        return failedWithErrno("sync failed");
    const int closed = ::close(m_fd);
    m_fd = keep;
    if (closed != 0)
        return failedWithErrno("close failed");

    struct stat st;
    if (::lstat(m_target.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return failed("not a regular file");
    const RenameFn rename = g_renameFn.load();
    if ((rename ? rename(m_temporary.c_str(), m_target.c_str()) : std::rename(m_temporary.c_str(), m_target.c_str())) !=
        0)
        return failedWithErrno("rename failed");
    ::close(m_fd);
    m_fd = -1;
    SyncFolder(m_folder);
    return true;
}

bool AtomicFileWriter::WriteFile(const std::string& target, std::string_view content, std::string* error,
                                 bool makeFolder)
{
    AtomicFileWriter writer;
    const bool ok = writer.Begin(target, makeFolder) && writer.Write(content) && writer.Commit();
    if (!ok && error)
        *error = writer.GetError();
    return ok;
}

// A writer at work keeps its file locked until it is renamed or removed.
void AtomicFileWriter::RemoveStaleTemporaries(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        if (AtomicFileWriter::IsTemporaryName(entry->d_name))
            names.emplace_back(entry->d_name);
    }
    for (const std::string& name : names) {
        struct stat before;
        if (::fstatat(dirFd, name.c_str(), &before, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(before.st_mode))
            continue;  // only what this writer makes is removed
        // Opened only to take its lock; nothing is read.
        const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat held;
        struct stat now;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
            ::fstatat(dirFd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(held, now))
            ::unlinkat(dirFd, name.c_str(), 0);
        ::close(fd);
    }
    ::closedir(dir);
}

bool AtomicFileWriter::IsTemporaryName(std::string_view name)
{
    const size_t tail = kMarker.size() + kUniqueDigits + kSuffix.size();
    if (name.size() <= tail + 1 || name.front() != '.')
        return false;
    const std::string_view end = name.substr(name.size() - tail);
    if (end.substr(0, kMarker.size()) != kMarker || end.substr(end.size() - kSuffix.size()) != kSuffix)
        return false;
    for (char c : end.substr(kMarker.size(), kUniqueDigits)) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

std::string AtomicFileWriter::TemporaryNameFor(const std::string& targetName, uint64_t unique)
{
    char digits[kUniqueDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(unique));
    std::string name(".");
    name.append(targetName, 0, kMaxNamePart);
    name += kMarker;
    name += digits;
    name += kSuffix;
    return name;
}

void AtomicFileWriter::SetRenameForTests(RenameFn fn) { g_renameFn.store(fn); }

void AtomicFileWriter::SetNameSourceForTests(NameSourceFn fn) { g_nameSource.store(fn); }

void AtomicFileWriter::SetFailureForTests(Step step, int errorNumber)
{
    switch (step) {
    case Step::Folder:
        g_failFolder.store(errorNumber);
        break;
    case Step::Create:
        g_failCreate.store(errorNumber);
        break;
    case Step::Write:
        g_failWrite.store(errorNumber);
        break;
    case Step::Sync:
        g_failSync.store(errorNumber);
        break;
    }
}
