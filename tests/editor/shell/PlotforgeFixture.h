// A game folder in a temporary directory with one scenario folder, and the
// makers of the files a scenario names: its saved form, a national map and
// city layouts.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Code/Common/NationalMap/CVectorMap.h"
#include "Code/Common/NationalMap/InteractiveMapFeature.h"
#include "ZQArchive.h"
#include "ZQStream.h"
#include "game/city/CCityTileBldg.h"
#include "game/city/CCityTileGrid.h"
#include "game/city/CCityTileNeighborhood.h"
#include "game/city/CityLayoutFile.h"
#include "game/model/Building.h"
#include "game/model/Character.h"
#include "game/model/GameData.h"
#include "game/model/Group.h"
#include "game/model/NationalMapFeature.h"
#include "game/model/Neighborhood.h"
#include "game/model/PoliticalOrg.h"
#include "game/model/Scenario.h"

namespace plotforge_fixture {

namespace fs = std::filesystem;

// A fresh "vltr" game folder holding "Scenarios/Test/"; removed at the end.
struct GameFolder {
    fs::path base;
    fs::path game;
    fs::path scenario;
    // The process id keeps test programs running side by side apart, and the tag separates folders
    // within one program. Two live folders must not share a tag, since the second would wipe the
    // first.
    explicit GameFolder(const std::string& tag)
    {
        base = fs::temp_directory_path() / ("plotforge-" + tag + "-" + std::to_string(::getpid()));
        // Clears what an earlier run with the same process id may have left behind.
        fs::remove_all(base);
        game = base / "vltr";
        scenario = game / "Scenarios" / "Test";
        // Creates the base and game folders on the way.
        fs::create_directories(scenario);
    }
    ~GameFolder()
    {
        std::error_code ec;
        // The error_code overload reports failure without throwing a filesystem error, which would
        // end the program if it left a destructor.
        fs::remove_all(base, ec);
    }
    // Ends in a slash, so a file name can be appended directly.
    std::string GameDir() const { return game.string() + "/"; }
    std::string ScenarioDir() const { return scenario.string() + "/"; }
};

// Writes an object through its own Serialize in binary form. False means that the file did not
// open, Serialize failed or the stream did not close properly.
template <class T>
bool StoreToFile(T& object, const std::string& path)
{
    ZQFileStream stream;
    if (!stream.Open(path, ZQSTREAM_BINARY, ZQSTREAM_WRITE))
        return false;
    bool ok;
    {
        // Scoped so that the archive is finished and gone before the stream beneath it is closed.
        ZQArchive ar(ZQAR_STORING, &stream, ZQAR_BINARY);
        ok = object.Serialize(ar);
        ar.Finish();
    }
    // Close stands first so that it runs even when Serialize failed; the other order would skip
    // it.
    return stream.Close() && ok;
}

// A layout with these neighbourhood and building labels, read back into a
// grid first so that it is written in the grid's own form.
inline bool WriteLayout(const std::string& path, const std::vector<std::string>& hoods,
                        const std::vector<std::string>& buildings)
{
    // One cell: a grid of none is no city.
    CCityLayout layout;
    layout.m_iRows = 1;
    layout.m_iCols = 1;
    for (const std::string& label : hoods) {
        // Only the label is set; the other fields keep what the constructor gives them.
        auto n = std::make_unique<CCityTileNeighborhood>();
        n->m_Label = label;
        layout.m_kNeighborhoods.push_back(std::move(n));
    }
    for (const std::string& label : buildings) {
        auto b = std::make_unique<CCityTileBldg>();
        b->m_sLabel = label;
        layout.m_kBuildings.push_back(std::move(b));
    }
    return StoreToFile(layout, path);
}

// A place to put on the map; city decides whether the feature is flagged as having a 3D map.
struct MapPlace {
    std::string name;
    bool city;
    int region;  // index into the regions, -1 none
};

// A national map of regions (name, display-only) and places.
inline bool WriteNationalMap(const std::string& path, const std::vector<std::pair<std::string, bool>>& regions,
                             const std::vector<MapPlace>& places)
{
    CVectorMap map;
    // Keeps the regions in the order given, so that a place's index can be turned into a pointer.
    std::vector<CRegionData*> made;
    for (const auto& [name, displayOnly] : regions) {
        CRegionData* r = map.AddRegion();
        r->m_name = name;
        r->m_displayOnly = displayOnly;
        made.push_back(r);
    }
    int x = 20;
    for (const MapPlace& p : places) {
        InteractiveMapFeature* f = map.AddCustomFeature(p.name.c_str(), x, 40);
        x += 40;
        f->m_has3dMap = p.city;
        // Index and pointer are set together and must agree. With -1 the pointer is null; other
        // indexes must be below the number of regions passed in.
        f->m_regionIndex = p.region;
        f->m_region = p.region >= 0 ? made[size_t(p.region)] : nullptr;
    }
    return StoreToFile(map, path);
}

// Like the makers below, appends a new record to the model's list and returns it for the test to
// fill in further. The record points back to g, so g must stay in place while the record is used.
inline Character* AddCharacter(GameData& g, const std::string& name)
{
    auto* c = new Character();
    c->Name = name;
    c->my_GameData = &g;
    g.Characters.push_back(c);
    return c;
}
inline Group* AddGroup(GameData& g, const std::string& name, int category)
{
    auto* grp = new Group();
    grp->Name = name;
    grp->Category = category;
    grp->my_GameData = &g;
    g.Groups.push_back(grp);
    return grp;
}
inline PoliticalOrg* AddAlliance(GameData& g, const std::string& name)
{
    auto* a = new PoliticalOrg();
    a->Name = name;
    a->my_GameData = &g;
    g.PoliticalOrgs.push_back(a);
    return a;
}
// Unlike its neighbours, sets no pointer back to the model. The layout is the map file's name, and
// id is stored as m_uniqueIMFID.
inline CityData* AddCity(GameData& g, const std::string& name, const std::string& layout, uint32_t id)
{
    auto* c = new CityData();
    c->Name = name;
    c->mapfilename = layout;
    c->m_uniqueIMFID = id;
    g.Cities.push_back(c);
    return c;
}
// The label serves as both Name and Label3D, and the city is referred to by name, so it must be
// spelled as in AddCity for the two to match.
inline Neighborhood* AddNeighbourhood(GameData& g, const std::string& label, const std::string& city)
{
    auto* n = new Neighborhood();
    n->Name = label;
    n->Label3D = label;
    n->CityName = city;
    n->my_GameData = &g;
    g.Neighborhoods.push_back(n);
    return n;
}
// Follows the same naming as AddNeighbourhood: one label for both names, the city by its name.
inline Building* AddBuilding(GameData& g, const std::string& label, const std::string& city)
{
    auto* b = new Building();
    b->Name = label;
    b->Label3D = label;
    b->CityName = city;
    b->my_GameData = &g;
    g.Buildings.push_back(b);
    return b;
}
// Takes no city, as the feature belongs to the national map.
inline NationalInteractiveMapFeature* AddFeature(GameData& g, const std::string& label)
{
    auto* f = new NationalInteractiveMapFeature();
    f->Name = label;
    f->Label3D = label;
    f->my_GameData = &g;
    g.MapFeatures.push_back(f);
    return f;
}
inline Region* AddRegion(GameData& g, const std::string& label)
{
    auto* r = new Region();
    r->Name = label;
    r->Label3D = label;
    r->my_GameData = &g;
    g.Regions.push_back(r);
    return r;
}

}  // namespace plotforge_fixture
