// The national map's text form (maptool build) from arbitrary bytes. A text
// that parses must write back as a map file that reads again, and its text
// must parse to the same text.
#include <cstdint>
#include <string>

#include "CTransportPath.h"
#include "CVectorMap.h"
#include "MapText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CVectorMap map;
    map.SetupDefaults();
    int version = 0;
    std::string error;
    if (!ParseMapText(text, map, version, error)) {
        if (error.empty())
            __builtin_trap();
        return 0;
    }
    for (const CTransportPath* path : map.m_paths)
        if (!(path->m_travelTime >= 0.0f))
            __builtin_trap();
    const std::string written = FormatMapText(map);
    CVectorMap again;
    again.SetupDefaults();
    if (!ParseMapText(written, again, version, error) || FormatMapText(again) != written)
        __builtin_trap();
    return 0;
}
