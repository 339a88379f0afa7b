// Opening regular files for reading; pipes, devices and folders are refused.
#include "RegularFile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void SetReason(std::string* reason, const char* text)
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
        SetReason(reason, "is missing");
        return -1;
    }
    if (lookFirst && !S_ISREG(before.st_mode)) {
        SetReason(reason, "is not a regular file");
        return -1;
    }
    // Without blocking: the name may have become a pipe since.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        SetReason(reason, "cannot be opened");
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
