// The game's national map reader: defaults without a file, the sample's
// map with its places, a damaged file as a missing one, and the toolkit's
// root folder put back afterwards; a saved game links to the map it reads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <set>

#include "CRegionData.h"
#include "CVectorMap.h"
#include "GameNationalMap.h"
#include "InteractiveMapFeature.h"
#include "NationalMapFeature.h"
#include "Neighborhood.h"
#include "Scenario.h"
#include "gbuiFiles.h"
#include "tests/game/script/SampleGame.h"

namespace {

// Reads a map file and hands the result to the test as its real class. The reader returns a bare
// pointer to the interface that the caller has to free. If the object is of another class, the
// cast gives null, the failure is recorded, and the original object is deleted here since nothing
// else holds it. The caller then gets an empty pointer, which is why each test asserts the map
// before using it.
std::unique_ptr<model::GameNationalMap> ReadSeamMap(const std::string& file)
{
    model::INationalMap* read = model::ReadGameNationalMap(file);
    auto* map = dynamic_cast<model::GameNationalMap*>(read);
    EXPECT_NE(map, nullptr);
    if (!map)
        delete read;
    return std::unique_ptr<model::GameNationalMap>(map);
}

TEST(GameNationalMap, WithoutAFileTheMapKeepsItsDefaults)
{
    const auto map = ReadSeamMap("");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->GetCountryName(), "New Country");
    EXPECT_TRUE(map->GetRegionRecords().empty());
    EXPECT_TRUE(map->GetFeatureObjects().empty());
}

TEST(GameNationalMap, TheSampleMapAnswersWithItsOwnPlaces)
{
    // The toolkit's folders are shared by the whole process, so recognizable values are set before
    // the read. A reader that moved them and did not put them back would show in the two checks
    // below.
    SetGbuiRootFolder("Fonts", "Sub\\");
    const std::string before = GetGbuiRootFolder();
    const auto map = ReadSeamMap(std::string(VLTR_SOURCE_DIR) + "/data/Scenarios/Sample/Kestria.ntl");
    EXPECT_EQ(GetGbuiRootFolder(), before);
    EXPECT_EQ(GetGbuiSubFolder(), "Sub\\");
    // Put back before the assertion, which may leave the test early and would otherwise carry
    // these folders into the next test.
    SetGbuiRootFolder(".", nullptr);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->GetCountryName(), "Kestria");
    const std::vector<CRegionData*> regions = map->GetRegionRecords();
    ASSERT_EQ(regions.size(), 4u);
    // Addresses are compared, not contents: the list has to point at the map's own regions, not at
    // copies of them.
    EXPECT_EQ(regions[0], &map->Map().m_regions[0]);
    const std::vector<InteractiveMapFeature*> features = map->GetFeatureObjects();
    ASSERT_EQ(features.size(), 12u);
    // The region found from a feature's point must be the one the feature stores. The second check
    // is needed because two null pointers would also be equal.
    for (const InteractiveMapFeature* f : features) {
        EXPECT_EQ(map->GetRegionAt(f->m_point.x, f->m_point.y), f->m_region) << f->m_name;
        EXPECT_NE(f->m_region, nullptr) << f->m_name;
    }
    EXPECT_GT(map->GetTravelTime(features[0], features.back(), nullptr), 0.0f);
    EXPECT_LT(map->GetTravelTime(features[0], features.back(), nullptr), 30.0f);
    EXPECT_EQ(map->GetTransportPaths().size(), map->Map().m_paths.size());
    EXPECT_EQ(map->FindIndirectDisruptor(features.back()), nullptr);
}

TEST(GameNationalMap, ADamagedFileReadsAsAMissingOne)
{
    // The process number keeps test runs side by side from using the same file.
    const auto path =
        std::filesystem::temp_directory_path() / ("vltr-damaged-map-" + std::to_string(::getpid()) + ".ntl");
    // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
    // map is read.
    std::ofstream(path, std::ios::binary) << "not a map at all";
    const auto map = ReadSeamMap(path.string());
    std::filesystem::remove(path);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->GetCountryName(), "New Country");
    EXPECT_TRUE(map->GetFeatureObjects().empty());
}

// A save carries the places its records point at; the loaded game must
// point at the places of the map it reads again, as a started game does, and
// the carried copies are freed (the sanitizer's leak check sees them).
TEST(GameNationalMap, ASavedGameLinksToTheMapItReads)
{
    model::SetNationalMapReader(&model::ReadGameNationalMap);
    const auto folder = std::filesystem::temp_directory_path() / ("vltr-map-save-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        // The started game lives only in this block. It is destroyed before the save is loaded, so
        // the loaded game cannot lean on its objects.
        std::unique_ptr<GameData> started = StartSample(11);
        ASSERT_TRUE(started);
        ASSERT_NE(dynamic_cast<model::GameNationalMap*>(started->GetNationalMap()), nullptr);
        ASSERT_TRUE(started->SaveGame("map.sav", folder.string() + "/"));
    }
    std::unique_ptr<GameData> loaded = LoadSaved(folder / "map.sav");
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(loaded);
    // The links are checked only after the game has been started.
    loaded->Start();
    const auto* map = dynamic_cast<model::GameNationalMap*>(loaded->GetNationalMap());
    ASSERT_NE(map, nullptr);
    const std::vector<InteractiveMapFeature*> featureList = map->GetFeatureObjects();
    // Sets of addresses make each check below a test of identity: a carried copy with equal
    // contents is not a member.
    const std::set<const InteractiveMapFeature*> features(featureList.begin(), featureList.end());
    const std::vector<CRegionData*> regionList = map->GetRegionRecords();
    const std::set<const CRegionData*> regions(regionList.begin(), regionList.end());

    // Counts the links that are not null. Each city, feature and region adds one only when its
    // pointer is set, so the final sum matches only if none is missing.
    size_t linked = 0;
    for (size_t i = 0; i < loaded->Cities.size(); ++i) {
        const CityData* city = loaded->Cities[i];
        ASSERT_NE(city, nullptr);
        EXPECT_TRUE(features.count(city->nationalMapIMF)) << city->IMFname;
        linked += city->nationalMapIMF ? 1 : 0;
    }
    for (const NationalInteractiveMapFeature* f : loaded->MapFeatures) {
        EXPECT_TRUE(features.count(f->nationalMapIMF)) << f->Name;
        linked += f->nationalMapIMF ? 1 : 0;
    }
    for (const Region* r : loaded->Regions) {
        EXPECT_TRUE(regions.count(r->nationalMapRegionData)) << r->Name;
        linked += r->nationalMapRegionData ? 1 : 0;
    }
    EXPECT_EQ(linked, loaded->Cities.size() + loaded->MapFeatures.size() + loaded->Regions.size());
    model::SetNationalMapReader(nullptr);
}

}  // namespace
