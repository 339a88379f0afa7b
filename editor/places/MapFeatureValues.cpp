// The Map Features dialog's working records: loading, the find-or-create
// change rule, unique names, and the write back.
#include "MapFeatureValues.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "editor/places/UniqueRecordName.h"
#include "game/data/GameVocabulary.h"
#include "game/model/Building.h"
#include "game/model/GameData.h"
#include "game/model/NationalMapFeature.h"

namespace {

// Moves map features and city buildings between the game's model and the dialog's working records.
// LoadMapFeatureValues copies an object out, ChangeMapFeature edits the copy in the dialog's list,
// and WriteMapFeatureValues puts it back, making an object when the model has none. A place is
// identified by kind and map name, plus the city for buildings, and not by the editable game name,
// so a rename keeps a record tied to its object. The image helpers convert between a chosen path,
// the stored slash-doubled form and the form shown to the author.
std::string WithoutTrailingBlanks(const std::string& text)
{
    const size_t last = text.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

bool IsFeaturePlace(const MapFeatureValues& r, const editor::MapFeaturePlace& place)
{
    // The city decides only for buildings; for a national-map feature any city in the place is
    // ignored rather than required to be empty.
    return r.kind == place.kind && r.mapName == place.mapName &&
           (place.kind != kCityBuildingPlace || r.cityName == place.cityName);
}

}  // namespace

namespace editor {

const char* const kImageFolderPrefix = ".//gui//images//";

std::string StoredImageFile(const std::string& chosenPath)
{
    // Both kinds of slash are cut, so "C:\art\dam.png" is stored as ".//gui//images//dam.png"; a
    // bare file name just gains the prefix.
    const size_t cut = chosenPath.find_last_of("/\\");
    return kImageFolderPrefix + (cut == std::string::npos ? chosenPath : chosenPath.substr(cut + 1));
}

std::string ImageFileIn(const std::string& stored, const std::string& imagesFolder)
{
    const std::string prefix = kImageFolderPrefix;
    // The prefix is swapped without adding a separator, so imagesFolder must end in one: with
    // "D:/pics/", ".//gui//images//dam.png" gives "D:/pics/dam.png". A name without the exact
    // doubled-slash prefix comes back unchanged.
    if (stored.compare(0, prefix.size(), prefix) == 0)
        return imagesFolder + stored.substr(prefix.size());
    return stored;
}

std::string ShownImageFile(const std::string& stored)
{
    std::string shown;
    shown.reserve(stored.size());
    // Backslashes pass through as they are. The result is for display: ImageFileIn would not
    // recognise the single-slash prefix.
    for (const char c : stored)
        if (c != '/' || shown.empty() || shown.back() != '/')
            shown += c;
    return shown;
}

int32_t DefaultFeatureCategory(uint32_t featureKind)
{
    if (featureKind >= uint32_t(vocab::kMapFeatureKindCount))
        return 0;
    return vocab::MapFeatureBuildingTypes[featureKind];
}

int32_t BuildingTypeIndex(const std::string& name)
{
    for (int32_t i = 0; i < vocab::kBuildingTypeCount; ++i)
        if (vocab::BuildingTypeNames[i] == name)
            return i;
    // Zero is also the index of the first name, so a caller cannot tell an unknown name from that
    // one.
    return 0;
}

MapFeatureValues LoadMapFeatureValues(const Building& object, int32_t kind, const std::string& mapName,
                                      const std::string& cityName)
{
    MapFeatureValues r;
    r.kind = kind;
    r.mapName = mapName;
    if (kind == kCityBuildingPlace)
        r.cityName = cityName;
    r.name = object.Name;
    r.shortName = object.ShortName;
    r.notes = object.Description;
    r.category = object.Category;
    r.economicSignificance = object.EconomicSig;
    r.imageFile = object.ImageFilename;
    r.resilience = object.m_resilience;
    r.createdHere = 0;
    return r;
}

MapFeatureValues* FindMapFeatureValues(std::vector<MapFeatureValues>& list, const MapFeaturePlace& place)
{
    for (MapFeatureValues& r : list)
        if (IsFeaturePlace(r, place))
            return &r;
    return nullptr;
}

void MakeFeatureNameUnique(const std::vector<MapFeatureValues>& list, MapFeatureValues& record,
                           const std::function<void(const std::string&)>& shown)
{
    MakeRecordNameUnique(list, record, &MapFeatureValues::name, shown);
}

MapFeatureValues& ChangeMapFeature(std::vector<MapFeatureValues>& list, const MapFeaturePlace& place,
                                   int32_t shownCategory, const std::function<void(MapFeatureValues&)>& change,
                                   bool renames, const std::function<void(const std::string&)>& shown)
{
    MapFeatureValues record;
    auto found = std::find_if(list.begin(), list.end(),
                              [&](const MapFeatureValues& r) { return IsFeaturePlace(r, place); });
    const bool made = found == list.end();
    if (made) {
        // What the dialog showed for the place is what the author edits.
        record.kind = place.kind;
        record.name = place.mapName;
        record.mapName = place.mapName;
        if (place.kind == kCityBuildingPlace)
            record.cityName = place.cityName;
        record.category = shownCategory;
        record.resilience = 5;
        record.economicSignificance = 0;
        record.createdHere = 1;
    } else {
        // The record leaves the list before the callback runs, so the callback cannot find it
        // there, and the name check below compares it only with the others.
        record = std::move(*found);
        list.erase(found);
    }
    if (change)
        change(record);
    if (made || renames)
        MakeFeatureNameUnique(list, record, shown);
    // Erasing and appending move elements, so pointers from FindMapFeatureValues must not be held
    // across this call; the returned reference lasts until the list next changes.
    list.push_back(std::move(record));
    return list.back();
}

Building& WriteMapFeatureValues(const MapFeatureValues& record, GameData& game)
{
    Building* object = nullptr;
    if (record.kind == kCityBuildingPlace) {
        for (Building* b : game.Buildings)
            if (b && b->Label3D == record.mapName && b->CityName == record.cityName) {
                object = b;
                break;
            }
        if (!object) {
            auto* made = new Building();
            made->Label3D = record.mapName;
            made->CityName = record.cityName;
            made->my_GameData = &game;
            game.Buildings.push_back(made);
            object = made;
        }
    } else {
        for (NationalInteractiveMapFeature* f : game.MapFeatures)
            if (f && f->Label3D == record.mapName) {
                object = f;
                break;
            }
        if (!object) {
            auto* made = new NationalInteractiveMapFeature();
            made->Label3D = record.mapName;
            made->my_GameData = &game;
            game.MapFeatures.push_back(made);
            object = made;
        }
    }
    // Both kinds of object share the Building fields, so one block serves them. Only trailing
    // blanks go: " Dam " becomes " Dam", and a text of nothing but blanks becomes empty.
    object->Name = WithoutTrailingBlanks(record.name);
    object->ShortName = WithoutTrailingBlanks(record.shortName);
    object->Description = WithoutTrailingBlanks(record.notes);
    object->m_resilience = record.resilience;
    object->Category = record.category;
    object->EconomicSig = record.economicSignificance;
    object->ImageFilename = record.imageFile;
    return *object;
}

}  // namespace editor
