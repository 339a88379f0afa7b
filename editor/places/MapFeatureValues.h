// One national-map feature or city building as the Map Features dialog
// edits it, and the rules by which the dialog loads, finds, changes and
// writes back these working copies. Nothing here touches a window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Building;
class GameData;

// The kinds of place, as the dialog's tree items code them.
constexpr int32_t kMapFeaturePlace = 3;
constexpr int32_t kCityBuildingPlace = 5;

struct MapFeatureValues {
    int32_t kind = kMapFeaturePlace;
    std::string name;       // Name in the game
    std::string shortName;
    std::string notes;      // Description
    int32_t category = 0;   // index into the building-type names
    std::string cityName;   // empty for a national-map feature
    int32_t economicSignificance = 0;  // 0..10
    std::string imageFile;  // ".//gui//images//" + file name
    std::string mapName;    // the place's name on its map (the model's Label3D)
    int32_t resilience = 0; // 0..10
    int32_t createdHere = 0;  // 1 when the dialog made the record
};

namespace editor {

// The stored form of an image file's name: its folder dropped.
extern const char* const kImageFolderPrefix;  // ".//gui//images//"
std::string StoredImageFile(const std::string& chosenPath);
// Where a stored image file lies: the prefix replaced by `imagesFolder`.
std::string ImageFileIn(const std::string& stored, const std::string& imagesFolder);
// A stored image file as the author reads it: each run of slashes one
// ("./gui/images/name"); the record keeps the stored form the game reads.
std::string ShownImageFile(const std::string& stored);

// The building type shown for a national-map feature of this kind before
// it has values; "None" (0) for a kind the table does not know.
int32_t DefaultFeatureCategory(uint32_t featureKind);
// The building-type index of a name (first match); 0 when absent.
int32_t BuildingTypeIndex(const std::string& name);

// Which place of the dialog's tree a change is for.
struct MapFeaturePlace {
    int32_t kind = kMapFeaturePlace;
    std::string mapName;
    std::string cityName;  // for a building
};

// The record holding the model object's values.
MapFeatureValues LoadMapFeatureValues(const Building& object, int32_t kind, const std::string& mapName,
                                      const std::string& cityName);
// The first record of the place; the city is compared for buildings only.
MapFeatureValues* FindMapFeatureValues(std::vector<MapFeatureValues>& list, const MapFeaturePlace& place);

// Changes the record's name until no record of the same kind has it (the
// buildings of every city count together); `shown` hears each new name.
void MakeFeatureNameUnique(const std::vector<MapFeatureValues>& list, MapFeatureValues& record,
                           const std::function<void(const std::string&)>& shown = {});

// The find-or-create rule: the place's record is taken out of the list, or
// made from what the dialog shows for a place without values (the map name,
// `shownCategory`, resilience 5, significance 0); `change` runs on it and it
// goes back at the end. A made record, and any record when `renames`, then
// gets a unique name. Answers the record, now last in the list.
MapFeatureValues& ChangeMapFeature(std::vector<MapFeatureValues>& list, const MapFeaturePlace& place,
                                   int32_t shownCategory, const std::function<void(MapFeatureValues&)>& change,
                                   bool renames = false, const std::function<void(const std::string&)>& shown = {});

// The record into its model object (a NationalInteractiveMapFeature or a
// Building), made and appended when there is none. Answers the object.
Building& WriteMapFeatureValues(const MapFeatureValues& record, GameData& game);

}  // namespace editor
