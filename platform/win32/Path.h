// Windows-style path helpers and the resolver that maps paths found in data
// onto real files under a root folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win32/Win32Types.h"

namespace platform {

// Splits like the C run time's _splitpath: drive ("C:"), folder (with its
// trailing separator), file name, extension (with its dot). Both '\\' and '/'
// separate. Any output may be null.
void SplitPath(std::string_view path, std::string* drive, std::string* dir, std::string* fname,
               std::string* ext);
// Joins like _makepath: adds ':' after a bare drive letter, a separator after
// a folder that lacks one, and a dot before an extension that lacks one.
std::string MakePath(std::string_view drive, std::string_view dir, std::string_view fname,
                     std::string_view ext);

// Case-insensitive comparisons in the C locale (ASCII letters only).
int StrICmp(const char* a, const char* b);
int StrNICmp(const char* a, const char* b, size_t n);
char ToLowerAscii(char c);
std::string ToLowerAscii(std::string_view s);

// Whether `inner`, a real path, is `outer` or lies below it.
bool IsPathWithin(const std::filesystem::path& inner, const std::filesystem::path& outer);

// Maps data paths ("Scenarios\\Sample\\Script.lua", "data//Tables/x.CSV")
// onto real paths under a root. Backslashes and doubled separators are
// accepted; each component is matched exactly first, then without regard to
// case. A data path may not leave the root: absolute paths, drive letters and
// ".." above the root are refused, and so is a name whose real path (every
// symbolic link followed) lies outside the root's real path.
class PathResolver {
public:
    explicit PathResolver(std::filesystem::path root);

    const std::filesystem::path& Root() const { return m_root; }

    // The existing regular file or folder the data path names, or nothing.
    // A pipe, a device or a socket is never answered. When something is
    // there but refused, `refusal` (if given) gets the reason; it is left
    // empty for a name that does not exist.
    std::optional<std::filesystem::path> Resolve(std::string_view dataPath, std::string* refusal = nullptr) const;
    // The same for a file to be read: only a regular file is answered.
    std::optional<std::filesystem::path> ResolveFile(std::string_view dataPath,
                                                     std::string* refusal = nullptr) const;
    // The real path for a file that may not exist yet (for writing): every
    // existing component is matched as in Resolve, the rest kept as given.
    // Refused when the existing part leads outside the root.
    std::optional<std::filesystem::path> ResolveForWrite(std::string_view dataPath) const;
    // Whether the data path stays under the root (no file system access).
    static bool IsContained(std::string_view dataPath);
    // Whether the name is one file's name of a folder: no separator, no
    // drive and no "..".
    static bool IsPlainName(std::string_view name);

private:
    std::filesystem::path m_root;
};

}  // namespace platform

// The process's current folder. GetCurrentDirectoryA answers the length
// written (without its 0), or, when the buffer is too small or null, the
// size needed with the 0 (the buffer untouched); 0 when the folder cannot be
// found. SetCurrentDirectoryA takes '\\' as a separator too.
DWORD GetCurrentDirectoryA(DWORD size, char* buffer);
BOOL SetCurrentDirectoryA(const char* path);
