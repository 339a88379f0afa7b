// The one reader of the files the programs take from a scenario, a save,
// the game folder or the user: only a regular file is opened (a pipe, a
// device or a folder is refused at once, without blocking and without
// reading from it), a whole read is held to a size cap before any byte is
// kept, and a file may be held to lie inside a folder once its links are
// followed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

// The cause of a failed file call in a user's words: "not found", "no room
// left on the disk", "permission denied", "the disk is read-only", ...
std::string FileErrorText(int errorNumber);
// Why a look at a path failed, as every refusal words it: "is missing",
// "is a link loop", "cannot be reached: permission denied", ...
std::string PathErrorWords(int errorNumber);
// Why `path` is no regular file the program may read, in those words ("is
// missing", "is a link loop", "is not a regular file" for a folder, a pipe
// or a device, "cannot be opened: permission denied"); empty when it is one.
// Only looked at: a pipe is never opened.
std::string FileCause(const char* path);
// A read-only descriptor (closed on exec) on the regular file at `path`, or
// -1. `reason`, when given, gets why not ("is missing", "is not a regular
// file", "cannot be opened: permission denied").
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

// What a whole read of one kind of file is held to.
struct FileReadRule {
    explicit FileReadRule(uint64_t most, std::string in = {}, std::string name = {})
        : maxBytes(most), folder(std::move(in)), shown(std::move(name))
    {
    }

    // The most bytes a file of this kind may hold.
    uint64_t maxBytes = 0;
    // The folder the file must lie in once every link is followed; empty for
    // a file the user named, which may lie anywhere.
    std::string folder;
    // The file's name as a refusal cites it; empty: the path.
    std::string shown;
};

// Reads the regular file at `path` whole into `bytes` (replaced). False,
// `bytes` empty, when it is missing, no regular file, outside the rule's
// folder, larger than the rule's cap, or cannot be read; `refusal` then
// gets "<shown or path>: <why>" ("is missing", "is not a regular file", "leads
// outside <folder>", "holds more than <cap>", ...).
bool ReadCheckedFile(const std::string& path, const FileReadRule& rule, std::string* bytes,
                     std::string* refusal = nullptr);
// Whether the regular file at `path`, once every link is followed, lies in
// `folder` (after its own links are followed too). False when either is
// missing.
bool FileLiesInFolder(const std::string& path, const std::string& folder);
// A cap as a refusal cites it: "64 MB", or bytes when not whole megabytes.
std::string SizeText(uint64_t bytes);
