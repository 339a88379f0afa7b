// Finding files by a pattern: FindFirstFileA, FindNextFileA and FindClose
// (FileSearch.cpp). The folder part of the pattern is an absolute path or
// one relative to the current folder (a data path), each component matched
// exactly first, then without regard to case; the name part may hold `*`
// and `?`, compared without regard to case; "*.*" matches every name, as
// "*" does. Names come in byte order of
// their lower-cased form, so what a search finds first never depends on the
// disk.
#pragma once

#include <cstddef>

#include "platform/win32/Win32Types.h"

constexpr int MAX_PATH = 260;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
// Neither a folder nor a regular file (a pipe, a device, a socket, a link
// to nothing): not to be opened.
constexpr DWORD FILE_ATTRIBUTE_DEVICE = 0x00000040;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(intptr_t(-1));

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    char cFileName[MAX_PATH];
    char cAlternateFileName[14];
};
using WIN32_FIND_DATA = WIN32_FIND_DATAA;

// Each match carries its size and last-write time (ftLastWriteTime; the
// other times stay 0).
// The first match into `data` and a handle for the rest; INVALID_HANDLE_VALUE
// when the folder is missing or nothing matches. "." and ".." are never
// answered, nor names too long for cFileName.
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data);
// The next match; FALSE when there is none left or the handle is unknown.
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data);
// FALSE for an unknown handle (one closed already included).
BOOL FindClose(HANDLE search);
inline HANDLE FindFirstFile(const char* pattern, WIN32_FIND_DATAA* data) { return FindFirstFileA(pattern, data); }
inline BOOL FindNextFile(HANDLE search, WIN32_FIND_DATAA* data) { return FindNextFileA(search, data); }

namespace platform {
// Whether the name matches the pattern's `*` (any run) and `?` (one
// character), letters compared without regard to case.
bool WildcardMatch(const char* pattern, const char* name);
// Searches not yet closed (for tests that check every handle is closed).
size_t OpenFileSearches();
}  // namespace platform
