// Opening regular files for reading; pipes, devices and folders are refused,
// whole reads are capped and may be confined to a folder.
#include "platform/crt/RegularFile.h"

#include "platform/ProgramOptions.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/win32/Path.h"

namespace {

void SetReason(std::string* reason, const std::string& text)
{
    if (reason)
        *reason = text;
}

// The regular file at `path` opened without blocking (a pipe does not wait
// for a writer), or -1 with the reason. `lookFirst` false: the caller has
// just seen a regular file there.
int OpenRegularNonBlocking(const char* path, std::string* reason, bool lookFirst = true)
{
    SetReason(reason, "");
    if (!path || !*path) {
        SetReason(reason, "is missing");
        return -1;
    }
    // Looked at first, so that a device is not even opened.
    struct stat before;
    if (lookFirst && ::stat(path, &before) != 0) {
        const int error = errno;
        SetReason(reason, PathErrorWords(error));
        return -1;
    }
    if (lookFirst && !S_ISREG(before.st_mode)) {
        SetReason(reason, "is not a regular file");
        return -1;
    }
    // Without blocking: the name may have become a pipe since.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        SetReason(reason, error == ENOENT || error == ELOOP ? PathErrorWords(error)
                                                           : "cannot be opened: " + FileErrorText(error));
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        SetReason(reason, "is not a regular file");
        return -1;
    }
    return fd;
}

}  // namespace

std::string FileErrorText(int errorNumber)
{
    switch (errorNumber) {
    case ENOENT:
    case ENOTDIR:
        return "not found";
    case ENOSPC:
    case EDQUOT:
        return "no room left on the disk";
    case EACCES:
    case EPERM:
        return "permission denied";
    case EROFS:
        return "the disk is read-only";
    case ENAMETOOLONG:
        return "the name is too long";
    case EISDIR:
        return "a folder, not a file";
    case ELOOP:
        return "a link loop";
    default:
        return std::strerror(errorNumber);
    }
}

std::string PathErrorWords(int errorNumber)
{
    switch (errorNumber) {
    case ENOENT:
    case ENOTDIR:
        return "is missing";
    case ELOOP:
        return "is a link loop";
    default:
        return "cannot be reached: " + FileErrorText(errorNumber);
    }
}

std::string FileCause(const char* path)
{
    struct stat st;
    if (!path || !*path)
        return "is missing";
    if (::stat(path, &st) != 0)
        return PathErrorWords(errno);
    if (!S_ISREG(st.st_mode))
        return "is not a regular file";
    if (::access(path, R_OK) != 0)
        return "cannot be opened: " + FileErrorText(errno);
    return {};
}

int OpenRegularFile(const char* path, std::string* reason)
{
    // The non-blocking flag stays: a regular file ignores it (its reads
    // never wait), and clearing it took two calls a file.
    return OpenRegularNonBlocking(path, reason);
}

namespace {

int64_t ReadOpenedFileStart(int fd, void* buffer, size_t max)
{
    // A regular file ignores the non-blocking flag: one read fills the
    // buffer unless the file is shorter (or a signal cut it short).
    auto* to = static_cast<char*>(buffer);
    size_t got = 0;
    while (got < max) {
        const ssize_t n = ::read(fd, to + got, max - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return -1;
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    return static_cast<int64_t>(got);
}

}  // namespace

int64_t ReadRegularFileStart(const char* path, void* buffer, size_t max)
{
    const int fd = OpenRegularNonBlocking(path, nullptr);
    return fd < 0 ? -1 : ReadOpenedFileStart(fd, buffer, max);
}

int64_t ReadFoundFileStart(const char* path, void* buffer, size_t max)
{
    const int fd = OpenRegularNonBlocking(path, nullptr, false);
    return fd < 0 ? -1 : ReadOpenedFileStart(fd, buffer, max);
}

std::FILE* OpenRegularFileStream(const char* path, std::string* reason)
{
    const int fd = OpenRegularFile(path, reason);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        SetReason(reason, "cannot be opened");
    }
    return file;
}

namespace {

namespace fs = std::filesystem;

// Where the open file really lies: the descriptor's own name, so that a
// link swapped after the open cannot mislead; the name followed otherwise.
fs::path RealPathOf(int fd, const std::string& path, std::error_code& ec)
{
    fs::path real = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
    if (ec || !real.is_absolute())
        real = fs::canonical(path, ec);
    return real;
}

bool OpenedFileInFolder(int fd, const std::string& path, const std::string& folder)
{
    std::error_code ec;
    const fs::path real = RealPathOf(fd, path, ec);
    if (ec)
        return false;
    const fs::path root = fs::canonical(folder, ec);
    return !ec && platform::IsPathWithin(real, root);
}

// Up to `most` + 1 bytes of the open file: one more than the cap tells a
// file that grew past it since its size was looked at.
bool ReadUpTo(int fd, uint64_t most, uint64_t sizeHint, std::string* bytes)
{
    bytes->clear();
    bytes->reserve(static_cast<size_t>(std::min(sizeHint, most) + 1));
    char chunk[65536];
    while (bytes->size() <= most) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(sizeof chunk, most + 1 - bytes->size()));
        const ssize_t n = ::read(fd, chunk, want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        bytes->append(chunk, static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

std::string SizeText(uint64_t bytes)
{
    constexpr uint64_t kMegabyte = uint64_t(1) << 20;
    if (bytes >= kMegabyte && bytes % kMegabyte == 0)
        return std::to_string(bytes / kMegabyte) + " MB";
    return std::to_string(bytes) + " bytes";
}

bool FileLiesInFolder(const std::string& path, const std::string& folder)
{
    std::error_code ec;
    const fs::path real = fs::canonical(path, ec);
    if (ec)
        return false;
    const fs::path root = fs::canonical(folder, ec);
    return !ec && platform::IsPathWithin(real, root);
}

bool ReadCheckedFile(const std::string& path, const FileReadRule& rule, std::string* bytes, std::string* refusal)
{
    bytes->clear();
    auto refuse = [&](const std::string& why) {
        bytes->clear();
        bytes->shrink_to_fit();
        SetReason(refusal, ((rule.shown.empty() ? path : rule.shown) + ": " + why).c_str());
        return false;
    };
    std::string why;
    const int fd = OpenRegularNonBlocking(path.c_str(), &why);
    if (fd < 0)
        return refuse(why);
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    if (!rule.folder.empty() && !OpenedFileInFolder(fd, path, rule.folder))
        return refuse("leads outside " + rule.folder);
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return refuse("cannot be read");
    const uint64_t size = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
    const std::string most = "the " + SizeText(rule.maxBytes) + " such a file may hold";
    if (size > rule.maxBytes)
        return refuse("holds " + SizeText(size) + ", more than " + most);
    if (!ReadUpTo(fd, rule.maxBytes, size, bytes))
        return refuse(std::string("cannot be read: ") + FileErrorText(errno));
    if (bytes->size() > rule.maxBytes)
        return refuse("holds more than " + most);
    SetReason(refusal, "");
    return true;
}

namespace platform {

// Out of line: inlined into its callers, GCC's -O3 warns of an overlapping
// copy in the string assignment that cannot happen.
std::string InputFileProblem(const std::string& path)
{
    if (path.empty())
        return "a file name is needed";
    std::string cause = FileCause(path.c_str());
    if (cause == "is missing")
        cause = "no such file";
    return cause;
}

}  // namespace platform
