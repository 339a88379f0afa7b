// Building archive images byte by byte (binary encoding, little-endian) and
// running objects through a real file stream.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ZQArchive.h"
#include "ZQStream.h"

namespace bytes {

class Image {
public:
    Image& I16(int16_t v) { return Raw(&v, 2); }
    Image& I32(int32_t v) { return Raw(&v, 4); }
    Image& U32(uint32_t v) { return Raw(&v, 4); }
    Image& F32(float v) { return Raw(&v, 4); }
    Image& Bool(bool v)
    {
        const uint8_t b = v ? 1 : 0;
        return Raw(&b, 1);
    }
    Image& Str(const std::string& s)
    {
        I32(static_cast<int32_t>(s.size()));
        return Raw(s.data(), s.size());
    }
    // A class level's version (the root level writes nothing).
    Image& Version(int16_t v) { return I16(v); }
    Image& NullRecord() { return U8(0).I32(0); }
    Image& NewRecord(int32_t id, const std::string& className) { return U8(2).I32(id).Str(className); }
    Image& U8(uint8_t v) { return Raw(&v, 1); }
    Image& StrList(const std::vector<std::string>& items)
    {
        I32(static_cast<int32_t>(items.size()));
        for (const std::string& s : items)
            Str(s);
        return *this;
    }
    Image& Bytes(const std::vector<uint8_t>& more)
    {
        m_bytes.insert(m_bytes.end(), more.begin(), more.end());
        return *this;
    }

    const std::vector<uint8_t>& Get() const { return m_bytes; }
    operator const std::vector<uint8_t>&() const { return m_bytes; }

private:
    // Byte by byte: release builds warn falsely about a range inserted at
    // the end of an empty vector, and about one grown and copied into.
    Image& Raw(const void* p, size_t n)
    {
        const auto* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i)
            m_bytes.push_back(b[i]);
        return *this;
    }
    std::vector<uint8_t> m_bytes;
};

inline std::filesystem::path TempFile()
{
    static int counter = 0;
    auto dir = std::filesystem::temp_directory_path() / ("vltr-model-tests-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir / ("image" + std::to_string(counter++) + ".bin");
}

// Runs fn(archive) while storing and answers the bytes written.
template <class Fn>
std::vector<uint8_t> Store(Fn&& fn)
{
    const auto path = TempFile();
    {
        ZQFileStream s;
        s.Open(path.string(), ZQSTREAM_BINARY, ZQSTREAM_WRITE);
        ZQArchive ar(ZQAR_STORING, &s, ZQAR_BINARY);
        fn(ar);
        ar.Finish();
        s.Close();
    }
    std::vector<uint8_t> out;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF)
            out.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    std::filesystem::remove(path);
    return out;
}

// An archive loading from `data`.
struct Loader {
    std::filesystem::path path;
    ZQFileStream stream;
    ZQArchive ar;

    explicit Loader(const std::vector<uint8_t>& data) : path(TempFile())
    {
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            if (!data.empty())
                std::fwrite(data.data(), 1, data.size(), f);
            std::fclose(f);
        }
        stream.Open(path.string(), ZQSTREAM_BINARY, ZQSTREAM_READ);
        ar.Open(ZQAR_LOADING, &stream, ZQAR_BINARY);
    }
    ~Loader()
    {
        stream.Close();
        std::filesystem::remove(path);
    }
    // Every object the archive created, each once (for the test to free).
    std::set<ZQSerializeBase*> Created() const
    {
        std::set<ZQSerializeBase*> out;
        for (const auto& [id, obj] : ar.LoadMap())
            if (obj)
                out.insert(obj);
        return out;
    }
};

// Reads `data` into `obj` as a bare body; answers whether the archive stayed sound
// and every byte was read.
inline bool LoadBody(ZQSerializeBase& obj, const std::vector<uint8_t>& data)
{
    Loader l(data);
    obj.Serialize(l.ar);
    return l.ar.IsOk() && l.ar.BytesLeft() == 0;
}

inline std::vector<uint8_t> StoreBody(ZQSerializeBase& obj)
{
    return Store([&](ZQArchive& ar) { obj.Serialize(ar); });
}

}  // namespace bytes
