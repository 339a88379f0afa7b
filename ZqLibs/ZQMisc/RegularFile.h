// Opening a file for reading only when it is a regular file: a pipe, a
// device or a folder is refused at once, without blocking and without
// reading from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// A read-only descriptor (closed on exec) on the regular file at `path`, or
// -1. `reason`, when given, gets why not ("is missing", "is not a regular
// file", "cannot be opened").
int OpenRegularFile(const char* path, std::string* reason = nullptr);
// The same as a C stream for reading, or null.
std::FILE* OpenRegularFileStream(const char* path, std::string* reason = nullptr);
// Reads the first bytes of the regular file at `path`, at most `max`, into
// `buffer` with one read: the count read (the whole file when it is that
// short), or -1 when it is no regular file or cannot be read.
int64_t ReadRegularFileStart(const char* path, void* buffer, size_t max);
// The same for a file a folder search has just found to be a regular file:
// that search was the look before opening, so none is taken again; a file
// that has become something else since is still refused once opened.
int64_t ReadFoundFileStart(const char* path, void* buffer, size_t max);
