// Members the style records write in groups: a colour as four named floats,
// and names indexed by visual state.
#pragma once

#include <string>
#include <string_view>

#include "NiPoint3.h"
#include "ZQArchive.h"

// Binary records carry no member names, so the names are built only for
// the named encodings: a layout's style records read without one string
// made per colour channel.
inline std::string Indexed(const ZQArchive& ar, const char* name, int i)
{
    if (ar.IsBinary())
        return std::string();
    return std::string(name) + "[" + std::to_string(i) + "]";
}

// `name` with `suffix` appended, or nothing for a binary record.
inline std::string MemberName(const ZQArchive& ar, std::string_view name, const char* suffix)
{
    if (ar.IsBinary())
        return std::string();
    return std::string(name) + suffix;
}

inline void SerializeColor(ZQArchive& ar, NiColorA& c, std::string_view name)
{
    SerializeFloat(ar, &c.r, MemberName(ar, name, ".r"));
    SerializeFloat(ar, &c.g, MemberName(ar, name, ".g"));
    SerializeFloat(ar, &c.b, MemberName(ar, name, ".b"));
    SerializeFloat(ar, &c.a, MemberName(ar, name, ".a"));
}
