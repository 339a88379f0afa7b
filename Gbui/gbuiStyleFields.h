// Members the style records write in groups: a colour as four named floats,
// and names indexed by visual state.
#pragma once

#include <string>

#include "NiPoint3.h"
#include "ZQArchive.h"

inline std::string Indexed(const char* name, int i) { return std::string(name) + "[" + std::to_string(i) + "]"; }

inline void SerializeColor(ZQArchive& ar, NiColorA& c, const std::string& name)
{
    SerializeFloat(ar, &c.r, name + ".r");
    SerializeFloat(ar, &c.g, name + ".g");
    SerializeFloat(ar, &c.b, name + ".b");
    SerializeFloat(ar, &c.a, name + ".a");
}
