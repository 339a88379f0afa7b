// How the engine finds its files. Every name the engine opens (scene files,
// textures and the candidates of the texture search) is a data path, read
// like any path found in data: under the engine's data root, with either
// separator and any letter case; absolute names, drive letters and ".."
// above the root find nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "BinaryStream.h"

// The folder the engine's data paths start from ("." until set).
void SetEngineDataRoot(const std::filesystem::path& root);
std::filesystem::path GetEngineDataRoot();

// Sets the data root for a scope and restores the previous one.
class ScopedEngineDataRoot {
public:
    explicit ScopedEngineDataRoot(const std::filesystem::path& root);
    ~ScopedEngineDataRoot();
    ScopedEngineDataRoot(const ScopedEngineDataRoot&) = delete;
    ScopedEngineDataRoot& operator=(const ScopedEngineDataRoot&) = delete;

private:
    std::filesystem::path m_kPrevious;
};

// The real file a data path names: an existing one for reading (mode 0), or
// where it goes for writing and appending. Nothing when the name may not be
// used.
std::optional<std::filesystem::path> ResolveEngineFile(const char* dataPath, int32_t mode);

// A file stream on a data path; never null. A name that resolves to nothing
// gives a stream that is not good.
std::unique_ptr<FileBinaryStream> OpenBinaryFile(const char* dataPath, int32_t mode, uint32_t bufferSize);
// Whether the data path opens in that mode (the file is closed again).
// A folder does not open for reading; in a writing mode the file is created
// or emptied, as opening it for writing does.
bool FileCanBeOpened(const char* dataPath, int32_t mode);

// The names tried for a file that a scene file refers to: the name itself,
// the bare file name, the name under the scene file's folder, and the bare
// file name there.
class FileSearchPath {
public:
    // Null or empty clears the name.
    void SetFilePath(const char* path);
    void Reset() { m_iIndex = 0; }
    // Keeps the drive and folder of the scene file's path; null or empty
    // clears it.
    void SetDirectoryFromFile(const char* filePath);
    // The next candidate; false when there are no more. A name that is
    // absolute, has a drive or climbs above its folder gives none.
    bool NextCandidate(std::string& out);

    const std::string& GetFilePath() const { return m_kFilePath; }
    const std::string& GetDirectory() const { return m_kDirectory; }

private:
    int32_t m_iIndex = 0;
    std::string m_kFilePath;
    std::string m_kDirectory;
};
