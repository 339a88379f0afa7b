// The names that link a place to the national map.
#include "PlaceLinks.h"

#include "DemographicRecord.h"
#include "MapFeatureValues.h"

namespace editor {

// Decides by kind whether a place's game name is tied to its map name, puts a changed one back,
// and words the note. Regions (2) and map features (3) come from two headers but share one
// numbering, so a single integer tells them apart.
bool NameLinksNationalMap(int32_t kind) { return kind == kDemographicRegion || kind == kMapFeaturePlace; }

const char* const kLinkedNameNote = "Map Name Kept";

std::string LinkedNameNote(int32_t kind, const std::string& mapName, const std::string& typed)
{
    // Meant for the linked kinds: whatever is not a region reads as a map feature.
    const std::string what = kind == kDemographicRegion ? "region" : "map feature";
    return "The game finds this " + what + " on the national map by its name, so its Game Name stays \"" + mapName +
           "\". \"" + typed + "\" was not kept.";
}

bool KeepLinkedName(int32_t kind, const std::string& mapName, std::string& gameName)
{
    if (!NameLinksNationalMap(kind) || gameName == mapName)
        return false;
    gameName = mapName;
    return true;
}

}  // namespace editor
