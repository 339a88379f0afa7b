// Finding a font's files (disk first, then a catalog entry) and reading
// their little-endian fields with every length checked against the bytes
// left.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "BinaryStream.h"

class CatalogArchive;

// A whole file in memory (malloc'd by the file layer).
struct FontFileBuffer {
    struct Free {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint8_t, Free> m_pucData;
    uint32_t m_uiSize = 0;
};

// Reads `first` from disk, else `second` (both data paths, see
// ResolveEngineFile), else, with an archive, the entry
// named by the file name and extension of `entryPath`; the archive's read
// position is put back afterwards. False when nothing opened or the file is
// empty. Null paths are skipped.
bool ReadFontFile(const char* first, const char* second, CatalogArchive* archive, const char* entryPath,
                  FontFileBuffer& out);

// The path without its extension.
std::string StripFontExtension(const char* path);

class FontByteReader {
public:
    explicit FontByteReader(BinaryStream& stream) : m_kStream(stream) {}

    bool U32(uint32_t& value);
    bool I32(int32_t& value);
    bool F32(float& value);
    bool Bytes(void* buffer, uint32_t count);
    bool Skip(uint32_t count);
    // Whether `count` items of `size` bytes fit in what is left.
    bool Holds(uint64_t count, uint64_t size);
    int64_t Left() { return m_kStream.BytesLeft(); }

private:
    BinaryStream& m_kStream;
};
