// Shared helpers for fuzz entry points.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

// An anonymous in-memory file holding the bytes, positioned at 0; -1 on failure.
inline int MemoryFile(const uint8_t* data, size_t size)
{
    const int fd = memfd_create("fuzz-input", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) {
            close(fd);
            return -1;
        }
        done += static_cast<size_t>(n);
    }
    lseek(fd, 0, SEEK_SET);
    return fd;
}

// A real file path for readers that take a path: /proc/self/fd/N of a
// memory file. The caller closes the descriptor.
inline std::string MemoryFilePath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }
