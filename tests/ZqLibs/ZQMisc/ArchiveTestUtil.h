// Helpers for archive tests: write through a real file and read it back.
#pragma once

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ZQArchive.h"
#include "ZQStream.h"

inline std::filesystem::path TempPath(const std::string& name)
{
    auto dir = std::filesystem::temp_directory_path() / ("vltr-tests-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir / name;
}

inline std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& p)
{
    std::vector<uint8_t> out;
    if (FILE* f = std::fopen(p.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF)
            out.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    return out;
}

inline void WriteFileBytes(const std::filesystem::path& p, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(p.c_str(), "wb");
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Runs `fn(archive)` storing into a file and answers the bytes written.
template <class Fn>
std::vector<uint8_t> StoreBytes(Fn&& fn, const std::string& name = "store.bin")
{
    const auto path = TempPath(name);
    ZQFileStream s;
    s.Open(path.string(), ZQSTREAM_BINARY, ZQSTREAM_WRITE);
    ZQArchive ar(ZQAR_STORING, &s, ZQAR_BINARY);
    fn(ar);
    ar.Finish();
    s.Close();
    return ReadFileBytes(path);
}

// Objects an archive created while loading, each once.
inline std::set<ZQSerializeBase*> CreatedObjects(const ZQArchive& ar)
{
    std::set<ZQSerializeBase*> out;
    for (const auto& [id, obj] : ar.LoadMap())
        if (obj)
            out.insert(obj);
    return out;
}

inline void DeleteAll(const std::set<ZQSerializeBase*>& objs)
{
    for (ZQSerializeBase* o : objs)
        delete o;
}

// Opens `bytes` for loading through a file stream.
struct LoadFixture {
    std::filesystem::path path;
    ZQFileStream stream;
    ZQArchive ar;

    explicit LoadFixture(const std::vector<uint8_t>& bytes, const std::string& name = "load.bin")
        : path(TempPath(name))
    {
        WriteFileBytes(path, bytes);
        stream.Open(path.string(), ZQSTREAM_BINARY, ZQSTREAM_READ);
        ar.Open(ZQAR_LOADING, &stream, ZQAR_BINARY);
    }
};

// The same bytes read back whole into memory first.
struct WholeLoadFixture {
    ZQWholeFileStream stream;
    ZQArchive ar;
    bool opened = false;

    WholeLoadFixture(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
    {
        WriteFileBytes(path, bytes);
        opened = stream.OpenWhole(path.string(), int64_t(1) << 28);
        ar.Open(ZQAR_LOADING, &stream, ZQAR_BINARY);
    }
};
