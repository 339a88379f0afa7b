// Each search lists its folder once, sorted, and hands the entries out one
// by one; handles are numbers of a table of open searches.
#include "platform/win32/FileSearch.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/win32/Path.h"

namespace fs = std::filesystem;

namespace {

// Answers pattern searches over one folder of the real file system with a listing taken in full at
// the start. FindFirstFileA splits the pattern, resolves its folder through SearchFolder, filters
// names with WildcardMatch, sorts the matches and stores them in the shared table with a position.
// FindNextFileA advances that position and FindClose drops the entry, so files created or deleted
// after the first call don't change a running search. The table's mutex guards lookups and
// positions, while the disk is read before it is taken.
struct FoundEntry {
    std::string name;
    std::string lowered;
    bool folder = false;
    bool regular = false;
    uint64_t size = 0;
    // 100-nanosecond steps since 1601, as FILETIME counts.
    uint64_t writeTime = 0;
};

// Seconds between 1601 and 1970, in FILETIME steps.
constexpr int64_t kFileTimeTo1970 = 116444736000000000LL;

// Converts Unix time to FILETIME steps: 1 s and 500 ns after 1970 is 10000005 steps, plus the 1601
// offset. Times before 1601 become 0, since the unsigned result can't hold them.
uint64_t ToFileTime(const struct timespec& when)
{
    const int64_t steps = (static_cast<int64_t>(when.tv_sec) * 1000000000 + when.tv_nsec) / 100;
    return steps + kFileTimeTo1970 < 0 ? 0 : uint64_t(steps + kFileTimeTo1970);
}

struct FileSearchTable {
    std::mutex lock;
    // The second half of the pair is the index of the next entry to hand out.
    std::map<uintptr_t, std::pair<std::vector<FoundEntry>, size_t>> open;
    // Starts at 1 and only counts up, so no handle is null and a closed one isn't given out again.
    uintptr_t next = 1;
};

FileSearchTable& Searches()
{
    static FileSearchTable table;
    return table;
}

// The folder a pattern's folder part names, or nothing.
std::optional<fs::path> SearchFolder(const std::string& folder)
{
    std::error_code ec;
    if (folder.empty()) {
        fs::path here = fs::current_path(ec);
        return ec ? std::nullopt : std::optional<fs::path>(here);
    }
    std::string rest = folder;
    std::replace(rest.begin(), rest.end(), '\\', '/');
    if (rest[0] == '/') {
        // A folder of slashes alone is emptied here, as find_first_not_of answers npos, and then
        // means the root.
        rest.erase(0, rest.find_first_not_of('/'));
        if (rest.empty())
            return fs::path("/");
        return platform::PathResolver("/").Resolve(rest);
    }
    fs::path here = fs::current_path(ec);
    if (ec)
        return std::nullopt;
    return platform::PathResolver(here).Resolve(rest);
}

void FillFound(const FoundEntry& e, WIN32_FIND_DATAA* data)
{
    std::memset(data, 0, sizeof *data);
    data->dwFileAttributes = e.folder    ? FILE_ATTRIBUTE_DIRECTORY
                             : e.regular ? FILE_ATTRIBUTE_NORMAL
                                         : FILE_ATTRIBUTE_DEVICE;
    data->nFileSizeHigh = DWORD(e.size >> 32);
    data->nFileSizeLow = DWORD(e.size);
    data->ftLastWriteTime.dwHighDateTime = DWORD(e.writeTime >> 32);
    data->ftLastWriteTime.dwLowDateTime = DWORD(e.writeTime);
    // The copy includes the terminator and fits because FindFirstFileA skips names of MAX_PATH
    // bytes or more.
    std::memcpy(data->cFileName, e.name.c_str(), e.name.size() + 1);
}

}  // namespace

namespace platform {

bool WildcardMatch(const char* pattern, const char* name)
{
    // Backtracking to the last star keeps this linear in practice.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || (*pattern && ToLowerAscii(*pattern) == ToLowerAscii(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            // Lets the last star swallow one more character and tries again. With "*ab" on "aab",
            // the first 'a' matches, 'b' fails on the second 'a', and the retry from there matches
            // "ab".
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

size_t OpenFileSearches()
{
    FileSearchTable& t = Searches();
    std::lock_guard<std::mutex> guard(t.lock);
    return t.open.size();
}

}  // namespace platform

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data)
{
    if (!pattern || !data)
        return INVALID_HANDLE_VALUE;
    const std::string whole = pattern;
    const size_t cut = whole.find_last_of("/\\");
    // The separator stays in the folder part: "/save*" must give "/", because an empty folder
    // means the current one.
    const std::string folder = cut == std::string::npos ? std::string() : whole.substr(0, cut + 1);
    std::string name = cut == std::string::npos ? whole : whole.substr(cut + 1);
    if (name.empty())
        return INVALID_HANDLE_VALUE;
    // "*.*" asks for every name, those without a dot too.
    if (name == "*.*")
        name = "*";
    const std::optional<fs::path> where = SearchFolder(folder);
    std::error_code ec;
    if (!where || !fs::is_directory(*where, ec))
        return INVALID_HANDLE_VALUE;

    std::vector<FoundEntry> found;
    DIR* dir = ::opendir(where->c_str());
    if (!dir)
        return INVALID_HANDLE_VALUE;
    // One status read per match, by its name inside the open folder: a folder
    // of hundreds of saves is listed each time the load screen opens, and
    // its whole path need not be walked again for each.
    const int dirFd = ::dirfd(dir);
    while (const struct dirent* entry = ::readdir(dir)) {
        FoundEntry e;
        e.name = entry->d_name;
        if (e.name == "." || e.name == ".." || e.name.size() >= size_t(MAX_PATH))
            continue;
        if (!platform::WildcardMatch(name.c_str(), e.name.c_str()))
            continue;
        struct stat status {};
        // Flag 0 follows links, so a link to a folder counts as a folder. A broken link fails
        // here, matches neither type below and ends up as FILE_ATTRIBUTE_DEVICE.
        if (::fstatat(dirFd, entry->d_name, &status, 0) == 0) {
            e.folder = S_ISDIR(status.st_mode);
            e.regular = S_ISREG(status.st_mode);
            if (e.regular)
                e.size = static_cast<uint64_t>(status.st_size);
            e.writeTime = ToFileTime(status.st_mtim);
        } else if (entry->d_type == DT_DIR) {
            e.folder = true;
        } else if (entry->d_type == DT_REG) {
            e.regular = true;
            e.size = static_cast<uint64_t>(-1);  // what a failed size query answers
        }
        e.lowered = platform::ToLowerAscii(e.name);
        found.push_back(std::move(e));
    }
    ::closedir(dir);
    if (found.empty())
        return INVALID_HANDLE_VALUE;
    std::sort(found.begin(), found.end(), [](const FoundEntry& a, const FoundEntry& b) {
        // The exact name breaks ties, so "A.sav" and "a.sav" keep a fixed order whatever readdir
        // answers.
        return a.lowered != b.lowered ? a.lowered < b.lowered : a.name < b.name;
    });
    // Must come before the list is moved into the table; the stored position is 1 because this
    // entry is already handed out.
    FillFound(found[0], data);
    FileSearchTable& t = Searches();
    std::lock_guard<std::mutex> guard(t.lock);
    const uintptr_t id = t.next++;
    t.open[id] = {std::move(found), 1};
    return reinterpret_cast<HANDLE>(id);
}

BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data)
{
    FileSearchTable& t = Searches();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.open.find(reinterpret_cast<uintptr_t>(search));
    if (it == t.open.end() || !data)
        return FALSE;
    // Bound by reference, so the increment below moves the stored position.
    auto& [entries, at] = it->second;
    if (at >= entries.size())
        return FALSE;
    FillFound(entries[at++], data);
    return TRUE;
}

BOOL FindClose(HANDLE search)
{
    FileSearchTable& t = Searches();
    std::lock_guard<std::mutex> guard(t.lock);
    // Erasing an unknown key removes nothing and gives FALSE, which also covers
    // INVALID_HANDLE_VALUE.
    return t.open.erase(reinterpret_cast<uintptr_t>(search)) ? TRUE : FALSE;
}
