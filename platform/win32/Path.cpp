// Windows-style path helpers and the data-path resolver.
#include "platform/win32/Path.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace platform {
namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

void Assign(std::string* out, std::string_view value)
{
    if (out)
        out->assign(value);
}

// Splits a data path into its components, dropping empty and "." ones and
// folding "..". Nothing when the path would leave its root.
std::optional<std::vector<std::string>> Components(std::string_view path)
{
    if (!path.empty() && IsSeparator(path.front()))
        return std::nullopt;  // absolute, or a network share
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t end = pos;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        std::string_view part = path.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (parts.empty())
                return std::nullopt;
            parts.pop_back();
            continue;
        }
        // A colon names a drive (or a stream); a NUL cuts the name short.
        if (part.find(':') != std::string_view::npos || part.find('\0') != std::string_view::npos)
            return std::nullopt;
        parts.emplace_back(part);
    }
    return parts;
}

// An entry of a folder, and whether it is a symbolic link. `status` is what
// was seen of a plain entry (not a link) found by its exact name, else none.
struct FolderEntry {
    fs::path path;
    bool link = false;
    std::optional<fs::file_status> status;
};

// Folder listings kept between lookups, so that a name spelt in another
// case costs one listing of its folder, not one per lookup. A listing is
// read again when it has no match for a name or its match is gone.
class FolderListings {
public:
    // The folder's entry equal to `name` without regard to case (the first
    // by byte order of several), as the folder stands now; none if none.
    std::optional<std::string> Match(const fs::path& folder, const std::string& name)
    {
        const std::string key = folder.string();
        const std::string wanted = ToLowerAscii(name);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it = m_listings.find(key);
            if (it != m_listings.end()) {
                auto found = it->second.find(wanted);
                if (found != it->second.end()) {
                    std::error_code ec;
                    if (fs::exists(fs::symlink_status(folder / found->second, ec)))
                        return found->second;
                }
            }
        }
        // A miss: the folder may have changed since it was listed.
        Listing listing = Read(folder);
        std::optional<std::string> match;
        if (auto found = listing.find(wanted); found != listing.end())
            match = found->second;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_listings.size() >= kMaxFolders)
            m_listings.clear();
        m_listings[key] = std::move(listing);
        return match;
    }

private:
    // Lower-case name to the first real name by byte order.
    using Listing = std::map<std::string, std::string>;
    static constexpr size_t kMaxFolders = 512;

    static Listing Read(const fs::path& folder)
    {
        Listing listing;
        std::error_code ec;
        fs::directory_iterator it(folder, ec);
        for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
            std::string name = it->path().filename().string();
            auto [at, added] = listing.emplace(ToLowerAscii(name), name);
            if (!added && name < at->second)
                at->second = std::move(name);
        }
        return listing;
    }

    std::mutex m_mutex;
    std::map<std::string, Listing> m_listings;
};

FolderListings& Listings()
{
    static FolderListings listings;
    return listings;
}

// The entry of `folder` named `name`: the exact name when it exists, else the
// first by byte order of those equal without regard to case.
std::optional<FolderEntry> FindEntry(const fs::path& folder, const std::string& name)
{
    std::error_code ec;
    fs::path exact = folder / name;
    const fs::file_status status = fs::symlink_status(exact, ec);
    if (fs::exists(status)) {
        const bool link = fs::is_symlink(status);
        return FolderEntry{std::move(exact), link, link ? std::nullopt : std::optional<fs::file_status>(status)};
    }
    const std::optional<std::string> match = Listings().Match(folder, name);
    if (!match)
        return std::nullopt;
    fs::path found = folder / *match;
    const bool link = fs::is_symlink(fs::symlink_status(found, ec));
    return FolderEntry{std::move(found), link, std::nullopt};
}

}  // namespace

void SplitPath(std::string_view path, std::string* drive, std::string* dir, std::string* fname,
               std::string* ext)
{
    std::string_view rest = path;
    if (rest.size() >= 2 && rest[1] == ':') {
        Assign(drive, rest.substr(0, 2));
        rest.remove_prefix(2);
    } else {
        Assign(drive, {});
    }

    size_t lastSep = rest.find_last_of("\\/");
    std::string_view name = rest;
    if (lastSep == std::string_view::npos) {
        Assign(dir, {});
    } else {
        Assign(dir, rest.substr(0, lastSep + 1));
        name = rest.substr(lastSep + 1);
    }

    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        Assign(fname, name);
        Assign(ext, {});
    } else {
        Assign(fname, name.substr(0, dot));
        Assign(ext, name.substr(dot));
    }
}

std::string MakePath(std::string_view drive, std::string_view dir, std::string_view fname,
                     std::string_view ext)
{
    std::string out;
    if (!drive.empty()) {
        out += drive.front();
        out += ':';
    }
    if (!dir.empty()) {
        out += dir;
        if (!IsSeparator(dir.back()))
            out += '\\';
    }
    out += fname;
    if (!ext.empty()) {
        if (ext.front() != '.')
            out += '.';
        out += ext;
    }
    return out;
}

char ToLowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string ToLowerAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = ToLowerAscii(c);
    return out;
}

int StrNICmp(const char* a, const char* b, size_t n)
{
    if (!a)
        a = "";
    if (!b)
        b = "";
    for (size_t i = 0; i < n; ++i) {
        int ca = static_cast<unsigned char>(ToLowerAscii(a[i]));
        int cb = static_cast<unsigned char>(ToLowerAscii(b[i]));
        if (ca != cb)
            return ca - cb;
        if (ca == 0)
            break;
    }
    return 0;
}

int StrICmp(const char* a, const char* b)
{
    return StrNICmp(a, b, static_cast<size_t>(-1));
}

PathResolver::PathResolver(fs::path root) : m_root(std::move(root)) {}

bool PathResolver::IsContained(std::string_view dataPath)
{
    return Components(dataPath).has_value();
}

namespace {

void SetRefusal(std::string* refusal, std::string text)
{
    if (refusal)
        *refusal = std::move(text);
}

// The real path of a root; an empty root is the working folder.
fs::path RealRoot(const fs::path& root, std::error_code& ec)
{
    return fs::canonical(root.empty() ? fs::path(".") : root, ec);
}

// The resolution of Resolve, with what is there (followed to its end).
std::optional<fs::path> ResolveUnder(const fs::path& root, std::string_view dataPath, std::string* refusal,
                                     fs::file_status& status)
{
    SetRefusal(refusal, {});
    auto parts = Components(dataPath);
    if (!parts) {
        SetRefusal(refusal, "leaves the data folder");
        return std::nullopt;
    }
    fs::path current = root;
    bool throughLink = false;
    // The last entry's own look is its status when it is no link: the
    // folders above it were followed to reach it either way.
    std::optional<fs::file_status> seen;
    for (const std::string& part : *parts) {
        auto next = FindEntry(current, part);
        if (!next) {
            // A folder on the way that is a link loop is no missing name.
            std::error_code loop;
            static_cast<void>(fs::status(current, loop));
            if (loop == std::errc::too_many_symbolic_link_levels)
                SetRefusal(refusal, "is a link loop");
            return std::nullopt;
        }
        current = std::move(next->path);
        throughLink = throughLink || next->link;
        seen = next->status;
    }
    std::error_code ec;
    status = seen ? *seen : fs::status(current, ec);
    if (ec == std::errc::too_many_symbolic_link_levels) {
        SetRefusal(refusal, "is a link loop");
        return std::nullopt;
    }
    if (ec || !fs::exists(status))
        return std::nullopt;  // the root itself is missing, or a dangling link
    // A link may point anywhere: the name is judged by where it really leads.
    // Without one below the root, it leads where it says.
    if (throughLink) {
        const fs::path real = fs::canonical(current, ec);
        std::error_code rootEc;
        const fs::path realRoot = RealRoot(root, rootEc);
        if (ec || rootEc || !IsPathWithin(real, realRoot)) {
            SetRefusal(refusal, "leads outside the data folder");
            return std::nullopt;
        }
    }
    if (!fs::is_regular_file(status) && !fs::is_directory(status)) {
        // Reading a pipe or a device would block or never end.
        SetRefusal(refusal, "is not a regular file");
        return std::nullopt;
    }
    return current;
}

}  // namespace

std::optional<fs::path> PathResolver::Resolve(std::string_view dataPath, std::string* refusal) const
{
    fs::file_status status;
    return ResolveUnder(m_root, dataPath, refusal, status);
}

std::optional<fs::path> PathResolver::ResolveFile(std::string_view dataPath, std::string* refusal) const
{
    fs::file_status status;
    auto found = ResolveUnder(m_root, dataPath, refusal, status);
    if (found && !fs::is_regular_file(status)) {
        SetRefusal(refusal, "is not a regular file");
        return std::nullopt;
    }
    return found;
}

bool IsPathWithin(const fs::path& inner, const fs::path& outer)
{
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty() && std::next(o) == outer.end())
            break;  // a trailing separator
        if (i == inner.end() || *i != *o)
            return false;
    }
    return true;
}

bool PathResolver::IsPlainName(std::string_view name)
{
    return !name.empty() && name != "." && name.find_first_of("/\\:") == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

std::optional<fs::path> PathResolver::ResolveForWrite(std::string_view dataPath) const
{
    auto parts = Components(dataPath);
    if (!parts)
        return std::nullopt;
    fs::path current = m_root;
    fs::path existing = m_root;
    bool throughLink = false;
    bool matching = true;
    for (const std::string& part : *parts) {
        if (matching) {
            if (auto next = FindEntry(current, part)) {
                current = std::move(next->path);
                existing = current;
                throughLink = throughLink || next->link;
                continue;
            }
            matching = false;
        }
        current /= part;
    }
    // The part that exists must not lead out of the root through a link.
    std::error_code ec;
    if (throughLink && (m_root.empty() || fs::exists(m_root, ec))) {
        std::error_code rootEc;
        const fs::path realRoot = RealRoot(m_root, rootEc);
        const fs::path real = fs::weakly_canonical(existing.empty() ? fs::path(".") : existing, ec);
        if (ec || rootEc || !IsPathWithin(real, realRoot))
            return std::nullopt;
    }
    return current;
}

}  // namespace platform

DWORD GetCurrentDirectoryA(DWORD size, char* buffer)
{
    std::error_code error;
    const std::string here = std::filesystem::current_path(error).string();
    if (error || here.size() >= 0xFFFFFFFFu)
        return 0;
    if (!buffer || size <= here.size())
        return DWORD(here.size() + 1);
    here.copy(buffer, here.size());
    buffer[here.size()] = '\0';
    return DWORD(here.size());
}

BOOL SetCurrentDirectoryA(const char* path)
{
    if (!path || !*path)
        return FALSE;
    std::string folder(path);
    std::replace(folder.begin(), folder.end(), '\\', '/');
    std::error_code error;
    std::filesystem::current_path(folder, error);
    return error ? FALSE : TRUE;
}
