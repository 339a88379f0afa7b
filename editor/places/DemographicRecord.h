// One region or neighbourhood as the Demographics dialog edits it: which
// place it is and whether the author entered its values.
#pragma once

#include <string>

struct DemographicRecord {
    std::string mapName;   // the region's or neighbourhood's name on its map
    std::string cityName;  // empty for a region
    bool entered = false;  // values entered in the dialog
};
