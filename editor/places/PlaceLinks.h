// Which place names link a record to a map the editor does not edit. The
// game finds a region and a national-map feature on the national map by
// their names, so their Game Name is the map's name; a neighbourhood and a
// city building are found by their map label, which the file keeps apart
// from the name, and may be renamed freely.
#pragma once

#include <cstdint>
#include <string>

namespace editor {

// True for a region (kDemographicRegion) or a national-map feature
// (kMapFeaturePlace): kinds whose name is their link to the national map.
bool NameLinksNationalMap(int32_t kind);

// The note's title when a typed name is refused for the link.
extern const char* const kLinkedNameNote;  // "Map Name Kept"
// Why `typed` was not kept for the place named `mapName` on the map.
std::string LinkedNameNote(int32_t kind, const std::string& mapName, const std::string& typed);

// The name a record of `kind` keeps: for a kind whose name links the map,
// the map's name. True when `gameName` was changed to it.
bool KeepLinkedName(int32_t kind, const std::string& mapName, std::string& gameName);

}  // namespace editor
