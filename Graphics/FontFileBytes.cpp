// Font files from disk or a catalog, and the checked field reader.
#include "FontFileBytes.h"

#include <cstring>
#include <string>

#include "EngineFiles.h"
#include "FileHandle.h"

namespace {

// Returns what follows the last separator or drive colon: "c:fonts\a.fnt" gives "a.fnt", and a
// path ending in a separator gives an empty string. The path must not be null.
std::string FileNameAndExtension(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\' || *p == ':')
            name = p + 1;
    return name;
}

// Font names come from data: they are data paths under the engine's data
// root, in any letter case and with either separator.
bool OpenDataFile(FileHandle& handle, const char* path)
{
    const auto real = ResolveEngineFile(path, 0);
    return real && handle.Open(real->c_str());
}

bool TakeAll(FileHandle& handle, FontFileBuffer& out)
{
    uint32_t size = 0;
    // Called without a buffer, ReadAll returns one that the caller owns. It is handed to out
    // before the size test, so the buffer of an empty file is released too.
    uint8_t* data = handle.ReadAll(nullptr, 0, &size);
    if (!data)
        return false;
    out.m_pucData.reset(data);
    out.m_uiSize = size;
    return size > 0;
}

} // namespace

std::string StripFontExtension(const char* path)
{
    if (!path)
        return std::string();
    std::string s = path;
    // A dot counts only after the last slash: "dir/font.tga" becomes "dir/font", while "v1.2/font"
    // stays whole.
    const size_t dot = s.find_last_of('.');
    const size_t slash = s.find_last_of("/\\");
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        s.erase(dot);
    return s;
}

bool ReadFontFile(const char* first, const char* second, CatalogArchive* archive, const char* entryPath,
                  FontFileBuffer& out)
{
    out = FontFileBuffer();
    for (const char* path : {first, second}) {
        FileHandle handle;
        // The first file that opens decides the result. If it turns out empty the call fails,
        // without trying the second path or the archive.
        if (path && OpenDataFile(handle, path))
            return TakeAll(handle, out);
    }
    if (!archive || !entryPath)
        return false;
    const int32_t position = archive->Tell();
    FileHandle entry;
    bool read = false;
    if (archive->OpenEntry(FileNameAndExtension(entryPath).c_str(), &entry))
        read = TakeAll(entry, out);
    archive->Seek(position);
    return read;
}

bool FontByteReader::U32(uint32_t& value)
{
    uint8_t b[4];
    if (!Bytes(b, 4))
        return false;
    // Built byte by byte, so the result does not depend on the machine's byte order: 01 02 00 00
    // gives 0x0201, 513.
    value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

bool FontByteReader::I32(int32_t& value)
{
    uint32_t u;
    if (!U32(u))
        return false;
    value = static_cast<int32_t>(u);
    return true;
}

bool FontByteReader::F32(float& value)
{
    uint32_t u;
    if (!U32(u))
        return false;
    // Copies the bit pattern; a cast would convert the integer's value instead.
    std::memcpy(&value, &u, 4);
    return true;
}

bool FontByteReader::Bytes(void* buffer, uint32_t count)
{
    // A length beyond the end is refused before any byte is read or written.
    if (!Holds(count, 1))
        return false;
    return count == 0 || m_kStream.Read(buffer, count) == count;
}

bool FontByteReader::Skip(uint32_t count)
{
    // Skips by reading into a scratch buffer: 600 bytes take reads of 256, 256 and 88.
    uint8_t scratch[256];
    if (!Holds(count, 1))
        return false;
    while (count > 0) {
        const uint32_t n = count < sizeof scratch ? count : sizeof scratch;
        if (m_kStream.Read(scratch, n) != n)
            return false;
        count -= n;
    }
    return true;
}

bool FontByteReader::Holds(uint64_t count, uint64_t size)
{
    const int64_t left = m_kStream.BytesLeft();
    if (left < 0)
        return true;  // the stream cannot tell; its reads will
    // Dividing avoids the overflow that count * size could have. With 100 bytes left and items of
    // 12, 8 fit and 9 do not.
    return size == 0 || count <= static_cast<uint64_t>(left) / size;
}
