// Reads a national map file from arbitrary bytes. A read that succeeds must
// write back and read again to the same bytes, then draw its regions,
// answer queries and write; a failed one must leave the map at its
// defaults.
#include <cstdint>
#include <vector>

#include "CVectorMap.h"
#include "FileHandle.h"
#include "FuzzUtil.h"
#include "ZQStream.h"

namespace {

bool ReadMap(CVectorMap& map, const uint8_t* data, size_t size)
{
    const int fd = MemoryFile(data, size);
    if (fd < 0)
        return false;
    FileHandle handle(0, fd, 0, static_cast<uint32_t>(size), nullptr, nullptr);
    ZQMemoryStream stream;
    stream.Attach(&handle, ZQSTREAM_BINARY, ZQSTREAM_READ);
    ZQArchive ar(ZQAR_LOADING, &stream, ZQAR_BINARY);
    return map.Serialize(ar);
}

std::vector<uint8_t> WriteMap(CVectorMap& map)
{
    const int fd = memfd_create("fuzz-output", MFD_CLOEXEC);
    if (fd < 0)
        return {};
    {
        ZQFileStream stream;
        stream.Open(MemoryFilePath(fd), ZQSTREAM_BINARY, ZQSTREAM_WRITE);
        ZQArchive ar(ZQAR_STORING, &stream, ZQAR_BINARY);
        if (!map.Serialize(ar))
            __builtin_trap();
        ar.Finish();
        stream.Close();
    }
    std::vector<uint8_t> out(static_cast<size_t>(lseek(fd, 0, SEEK_END)));
    if (pread(fd, out.data(), out.size(), 0) != static_cast<ssize_t>(out.size()))
        __builtin_trap();
    close(fd);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CVectorMap map;
    map.SetupDefaults();
    if (!ReadMap(map, data, size)) {
        if (map.m_countryName != "New Country" || !map.m_features.empty() || !map.m_paths.empty() ||
            !map.m_regions.empty() || !map.m_vertices.empty())
            __builtin_trap();
        return 0;
    }
    // Before the image is drawn every feature is written without a region,
    // so the bytes are stable across the round trip.
    const std::vector<uint8_t> first = WriteMap(map);
    CVectorMap again;
    if (!ReadMap(again, first.data(), first.size()) || WriteMap(again) != first)
        __builtin_trap();
    // Drawing the regions may move seeds a later region takes over; it must
    // only finish, answer queries and leave a map that writes.
    map.RebuildRegionImage();
    map.UpdateRegionPalette();
    for (const InteractiveMapFeature* f : map.m_features) {
        map.GetRegionAt(f->m_point.x, f->m_point.y);
        map.FindIndirectDisruptor(f);
        if (!map.m_features.empty())
            map.GetTravelTime(map.m_features.front(), f, nullptr);
    }
    WriteMap(map);
    return 0;
}
