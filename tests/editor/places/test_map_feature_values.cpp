// The Map Features dialog's records: defaults, the change rule, unique
// names, image file names and the write back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/places/MapFeatureValues.h"
#include "game/model/Building.h"
#include "game/model/GameData.h"
#include "game/model/NationalMapFeature.h"

namespace {

using editor::MapFeaturePlace;

// A map feature's place leaves the city empty, since features are looked up by kind and map name
// alone. BuildingAt fills the city in because two cities may each have a building of the same
// label.
MapFeaturePlace FeatureAt(const std::string& map) { return {kMapFeaturePlace, map, ""}; }
MapFeaturePlace BuildingAt(const std::string& map, const std::string& city)
{
    return {kCityBuildingPlace, map, city};
}

}  // namespace

TEST(MapFeatureValues, DefaultCategoriesAndTypeNames)
{
    struct Case {
        uint32_t kind;
        int32_t category;
    };
    // Kinds 1, 3 and 4 share category 10. Kind 27, one past the last kind with a category here,
    // and the largest unsigned value both fall back to 0, so a kind out of range gets an answer
    // instead of failing.
    for (const Case& c : {Case{0, 9}, Case{1, 10}, Case{3, 10}, Case{4, 10}, Case{5, 11}, Case{26, 32},
                          Case{27, 0}, Case{0xffffffffu, 0}})
        EXPECT_EQ(editor::DefaultFeatureCategory(c.kind), c.category) << c.kind;
    EXPECT_EQ(editor::BuildingTypeIndex("Village"), 10);
    EXPECT_EQ(editor::BuildingTypeIndex("Mountain Pass"), 32);
    EXPECT_EQ(editor::BuildingTypeIndex("None"), 0);
    // An unknown name gives 0 just as "None" does, so a caller can't tell the two apart by the
    // result.
    EXPECT_EQ(editor::BuildingTypeIndex("Castle"), 0);
}

TEST(MapFeatureValues, ImageFileNames)
{
    EXPECT_EQ(editor::StoredImageFile("/home/a/pictures/mine.tga"), ".//gui//images//mine.tga");
    EXPECT_EQ(editor::StoredImageFile("C:\\pics\\mine.tga"), ".//gui//images//mine.tga");
    EXPECT_EQ(editor::StoredImageFile("mine.tga"), ".//gui//images//mine.tga");
    EXPECT_EQ(editor::ImageFileIn(".//gui//images//mine.tga", "/game/gui/images/"), "/game/gui/images/mine.tga");
    // Only the stored image prefix is swapped for the given folder. A path without that prefix
    // comes back unchanged and is not joined to the folder.
    EXPECT_EQ(editor::ImageFileIn("other/mine.tga", "/game/gui/images/"), "other/mine.tga");
}

TEST(MapFeatureValues, AStoredImageFileShowsAsAPlainPath)
{
    struct Case {
        const char* stored;
        const char* shown;
    };
    // Each run of slashes shrinks to one, however long it is: "pictures///a//b.tga" becomes
    // "pictures/a/b.tga". The leading "./" stays, and a path that is already plain is not altered.
    for (const Case& c : {Case{".//gui//images//UI_BLDG_PRISON.tga", "./gui/images/UI_BLDG_PRISON.tga"},
                          Case{".//gui//images//", "./gui/images/"}, Case{"mine.tga", "mine.tga"},
                          Case{"./gui/images/mine.tga", "./gui/images/mine.tga"},
                          Case{"pictures///a//b.tga", "pictures/a/b.tga"}, Case{"//", "/"}, Case{"", ""}})
        EXPECT_EQ(editor::ShownImageFile(c.stored), c.shown) << c.stored;
}

TEST(MapFeatureValues, AnEditStartsFromWhatWasShown)
{
    std::vector<MapFeatureValues> list;
    // With no record for the place yet, one is made with defaults and the callback runs on top of
    // them. The result refers into the vector, so r must be read before the next ChangeMapFeature
    // call, which may reallocate or reorder the list.
    const MapFeatureValues& r = editor::ChangeMapFeature(list, FeatureAt("Karsk Mine"), 20,
                                                         [](MapFeatureValues& v) { v.shortName = "Mine"; });
    EXPECT_EQ(r.kind, kMapFeaturePlace);
    EXPECT_EQ(r.name, "Karsk Mine");
    EXPECT_EQ(r.mapName, "Karsk Mine");
    EXPECT_EQ(r.cityName, "");
    EXPECT_EQ(r.shortName, "Mine");
    EXPECT_EQ(r.category, 20);
    EXPECT_EQ(r.resilience, 5);
    EXPECT_EQ(r.economicSignificance, 0);
    EXPECT_EQ(r.createdHere, 1);
    const MapFeatureValues& b = editor::ChangeMapFeature(list, BuildingAt("Hall", "Port"), 0,
                                                         [](MapFeatureValues& v) { v.resilience = 8; });
    EXPECT_EQ(b.cityName, "Port");
    EXPECT_EQ(b.category, 0);
    EXPECT_EQ(b.resilience, 8);
    // A found record moves to the end and keeps its mark.
    const MapFeatureValues& again = editor::ChangeMapFeature(list, FeatureAt("Karsk Mine"), 0,
                                                             [](MapFeatureValues& v) { v.economicSignificance = 4; });
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(&again, &list[1]);
    // The category argument only seeds a new record. This call passed 0, yet the record found
    // keeps the 20 from its first edit.
    EXPECT_EQ(again.category, 20);
    EXPECT_EQ(again.economicSignificance, 4);
    EXPECT_EQ(list[0].mapName, "Hall");
}

TEST(MapFeatureValues, SameLabelledBuildingsOfTwoCitiesKeepTwoRecords)
{
    std::vector<MapFeatureValues> list;
    std::vector<std::string> shown;
    auto none = [](MapFeatureValues&) {};
    editor::ChangeMapFeature(list, BuildingAt("Hall", "Port"), 0, none);
    // The second building wants the name "Hall", which the Port record already holds, so it
    // becomes "Hall_2" and the last argument is called once with the new name. The first record is
    // left as it was.
    const MapFeatureValues& second =
        editor::ChangeMapFeature(list, BuildingAt("Hall", "Vellamar"), 0, none, false,
                                 [&](const std::string& n) { shown.push_back(n); });
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(second.name, "Hall_2");
    EXPECT_EQ(shown, std::vector<std::string>{"Hall_2"});
    ASSERT_NE(editor::FindMapFeatureValues(list, BuildingAt("Hall", "Port")), nullptr);
    EXPECT_EQ(editor::FindMapFeatureValues(list, BuildingAt("Hall", "Port"))->name, "Hall");
    // The city is part of the key: two records labelled "Hall" exist, but none for this city, so
    // the lookup gives null.
    EXPECT_EQ(editor::FindMapFeatureValues(list, BuildingAt("Hall", "Karsk")), nullptr);
    // A feature of the same name is another kind.
    EXPECT_EQ(editor::ChangeMapFeature(list, FeatureAt("Hall"), 0, none).name, "Hall");
    // A typed name taken by another record is bumped, again and again.
    auto named = [](const std::string& n) { return [n](MapFeatureValues& v) { v.name = n; }; };
    // The Port building asks for "Hall_2", which the Vellamar record holds, so the count goes on
    // to "Hall_3".
    EXPECT_EQ(editor::ChangeMapFeature(list, BuildingAt("Hall", "Port"), 0, named("Hall_2"), true).name, "Hall_3");
}

TEST(MapFeatureValues, LoadAndWriteThroughTheModel)
{
    GameData g;
    auto* hall = new Building();
    // Label3D and CityName are what a record is matched on, while Name is the editable text. They
    // differ here so that a mix-up of label and name would show.
    hall->Label3D = "Hall";
    hall->CityName = "Vellamar";
    hall->Name = "Town Hall";
    hall->ShortName = "Hall";
    hall->Category = 4;
    hall->EconomicSig = 3;
    hall->m_resilience = 7;
    hall->ImageFilename = ".//gui//images//hall.tga";
    g.Buildings.push_back(hall);
    MapFeatureValues r = editor::LoadMapFeatureValues(*hall, kCityBuildingPlace, "Hall", "Vellamar");
    EXPECT_EQ(r.name, "Town Hall");
    EXPECT_EQ(r.category, 4);
    EXPECT_EQ(r.economicSignificance, 3);
    EXPECT_EQ(r.resilience, 7);
    EXPECT_EQ(r.imageFile, ".//gui//images//hall.tga");
    EXPECT_EQ(r.createdHere, 0);

    r.name = "Town Hall  ";
    // Trailing spaces are cut on the write, but leading spaces and the line break stay: "  old\n
    // " is stored as "  old\n".
    r.notes = "  old\n  ";
    r.resilience = 2;
    // Comparing addresses proves that the existing building was updated in place and not replaced
    // by an equal one.
    EXPECT_EQ(&editor::WriteMapFeatureValues(r, g), hall);
    EXPECT_EQ(hall->Name, "Town Hall");
    EXPECT_EQ(hall->Description, "  old\n");
    EXPECT_EQ(hall->m_resilience, 2);

    // A building of another city of the same label is a new object.
    r.cityName = "Port";
    Building& made = editor::WriteMapFeatureValues(r, g);
    ASSERT_EQ(g.Buildings.size(), 2u);
    EXPECT_EQ(&made, g.Buildings[1]);
    EXPECT_EQ(made.CityName, "Port");
    EXPECT_EQ(made.Label3D, "Hall");
    // A building made by the write must point back to its GameData, as it did not come from a
    // loaded model.
    EXPECT_EQ(made.my_GameData, &g);

    // The kind is left at its default, which the write treats as a map feature: the object lands
    // in MapFeatures and the count of Buildings stays at 2.
    MapFeatureValues f;
    f.mapName = "Karsk Prison";
    f.name = "Karsk Prison";
    f.resilience = 7;
    f.category = 17;
    Building& feature = editor::WriteMapFeatureValues(f, g);
    ASSERT_EQ(g.MapFeatures.size(), 1u);
    EXPECT_EQ(static_cast<Building*>(g.MapFeatures[0]), &feature);
    EXPECT_EQ(feature.m_resilience, 7);
    EXPECT_EQ(feature.Category, 17);
    // The record's city is empty, but the new feature gets "default" as its CityName.
    EXPECT_EQ(feature.CityName, "default");
    EXPECT_EQ(g.Buildings.size(), 2u);
}
