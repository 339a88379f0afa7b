// Shared helpers for fuzz entry points.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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

// A new object of the game's lists, named, appended to `list`, which owns it.
template <class T>
T* AddNamed(std::vector<T*>& list, const std::string& name)
{
    auto* item = new T();
    item->Name = name;
    list.push_back(item);
    return item;
}
