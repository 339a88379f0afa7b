// The map's names are kept as standard strings and written in the string
// class's own record, as the map file holds them.
#pragma once

#include <string>

#include "ZQArchive.h"

// Answers false once the archive has failed; the string is then unchanged.
bool SerializeMapString(ZQArchive& ar, std::string* text);
