// Opening a file for reading only when it is a regular file: a pipe, a
// device or a folder is refused at once, without blocking and without
// reading from it.
#pragma once

#include <cstdio>
#include <string>

// A read-only descriptor (closed on exec) on the regular file at `path`, or
// -1. `reason`, when given, gets why not ("is missing", "is not a regular
// file", "cannot be opened").
int OpenRegularFile(const char* path, std::string* reason = nullptr);
// The same as a C stream for reading, or null.
std::FILE* OpenRegularFileStream(const char* path, std::string* reason = nullptr);
