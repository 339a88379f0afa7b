// One national-map or city feature as the Map Features dialog edits it:
// which feature it is and whether the dialog made its values.
#pragma once

#include <cstdint>
#include <string>

struct MapFeatureValues {
    int32_t kind = 0;         // 0 a national-map feature, 1 a city's building
    std::string mapName;      // the feature's name on its map
    std::string cityName;     // empty for a national-map feature
    bool createdHere = false; // values entered in the dialog
};
