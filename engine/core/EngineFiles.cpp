// The engine's data root, file opening through the path resolver, and the
// texture search path.
#include "EngineFiles.h"

#include <mutex>

#include "PathParts.h"
#include "platform/win32/Path.h"

namespace fs = std::filesystem;

namespace {
// Maps data paths to real files under one process-wide root and opens them there. The root is read
// and replaced only under this mutex, and each lookup builds a resolver from its current value, so
// a new root counts from the next call on. FileSearchPath touches no files: it only produces
// names, which a caller can then try one after another.
std::mutex g_rootMutex;
fs::path g_kDataRoot = ".";
}  // namespace

void SetEngineDataRoot(const fs::path& root)
{
    std::lock_guard<std::mutex> lock(g_rootMutex);
    g_kDataRoot = root;
}

// Returns a copy made while the lock is held, so a later change of the root cannot alter what the
// caller got.
fs::path GetEngineDataRoot()
{
    std::lock_guard<std::mutex> lock(g_rootMutex);
    return g_kDataRoot;
}

// The old root is saved before the new one is set. The root is shared by all threads, and nested
// scopes must end in reverse order to restore it correctly.
ScopedEngineDataRoot::ScopedEngineDataRoot(const fs::path& root) : m_kPrevious(GetEngineDataRoot())
{
    SetEngineDataRoot(root);
}

ScopedEngineDataRoot::~ScopedEngineDataRoot()
{
    SetEngineDataRoot(m_kPrevious);
}

std::optional<fs::path> ResolveEngineFile(const char* dataPath, int32_t mode)
{
    if (!dataPath || !*dataPath)
        return std::nullopt;
    const platform::PathResolver resolver(GetEngineDataRoot());
    if (mode == FileBinaryStream::READ)
        return resolver.Resolve(dataPath);
    return resolver.ResolveForWrite(dataPath);
}

std::unique_ptr<FileBinaryStream> OpenBinaryFile(const char* dataPath, int32_t mode, uint32_t bufferSize)
{
    const auto file = ResolveEngineFile(dataPath, mode);
    // An empty path opens nothing, so the stream comes back not good.
    return std::make_unique<FileBinaryStream>(file ? *file : fs::path(), mode, bufferSize);
}

bool FileCanBeOpened(const char* dataPath, int32_t mode)
{
    const auto file = ResolveEngineFile(dataPath, mode);
    if (!file)
        return false;
    std::error_code ec;
    // The error code overload reports a failed query as false instead of throwing.
    if (mode == FileBinaryStream::READ && !fs::is_regular_file(*file, ec))
        return false;
    FileBinaryStream stream(*file, mode, 0);
    return stream.IsGood();
}

void FileSearchPath::SetFilePath(const char* path)
{
    m_kFilePath = path ? path : "";
}

void FileSearchPath::SetDirectoryFromFile(const char* filePath)
{
    if (!filePath || !*filePath) {
        m_kDirectory.clear();
        return;
    }
    PathParts parts;
    PathParts::Split(parts, filePath);
    parts.m_kFileName.clear();
    parts.m_kExtension.clear();
    m_kDirectory = PathParts::Make(parts);
}

// Each success advances m_iIndex, which only Reset sets back, so call Reset before trying a new
// name. On false, out is left as it was. With no scene folder set, the fourth candidate equals the
// second; duplicates are not filtered.
bool FileSearchPath::NextCandidate(std::string& out)
{
    // The name comes from a scene file: it may not reach outside the folders
    // it is looked for in, whatever candidate would be built from it.
    if (m_kFilePath.empty() || !platform::PathResolver::IsContained(m_kFilePath))
        return false;
    PathParts parts;
    PathParts::Split(parts, m_kFilePath.c_str());
    switch (m_iIndex) {
    case 0:
        break;
    case 1:
        parts.m_kDrive.clear();
        parts.m_kDirectory.clear();
        break;
    case 2:
        // The name's own folder must be handed over before the next lines replace it with the
        // scene file's folder.
        PathParts::SetSubdirectory(parts, parts.m_kDirectory.c_str());
        parts.m_kDrive.clear();
        parts.m_kDirectory = m_kDirectory;
        break;
    case 3:
        parts.m_kDrive.clear();
        parts.m_kDirectory = m_kDirectory;
        break;
    default:
        return false;
    }
    out = PathParts::Make(parts);
    ++m_iIndex;
    return true;
}
