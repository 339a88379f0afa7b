// The tile library: search folders, the later folder winning, the cache,
// and names from layout files that try to leave the folders.
#include <gtest/gtest.h>

#include <filesystem>

#include "CTileLibrary.h"
#include "CityTileFiles.h"

using namespace city_test;

namespace {

// The library is a member, so every test starts with no search folders and an empty cache.
class TileLibraryTest : public CityFilesTest {
protected:
    void TearDown() override
    {
        // Members live on until the fixture's destructor, which runs after TearDown. Clearing here
        // lets the tiles go while the base fixture is still set up.
        m_kLibrary.Clear();
        CityFilesTest::TearDown();
    }
    CTileLibrary m_kLibrary;
};

}  // namespace

TEST_F(TileLibraryTest, FoldersAreStoredWithOneTrailingBackslash)
{
    std::filesystem::create_directories(m_root / "Tiles");
    EXPECT_TRUE(m_kLibrary.AddSearchFolder("Tiles/"));
    // The literal is "Tiles", three backslashes and a space. The whole tail is cut and one
    // backslash put back.
    EXPECT_TRUE(m_kLibrary.AddSearchFolder("Tiles\\\\\\ "));
    EXPECT_TRUE(m_kLibrary.AddSearchFolder("tiles"));
    // The list keeps the order of adding and the letter case as given, and a repeated folder is
    // stored again instead of being merged.
    EXPECT_EQ(m_kLibrary.GetSearchFolders(), (std::vector<std::string>{"Tiles\\", "Tiles\\", "tiles\\"}));
    EXPECT_FALSE(m_kLibrary.AddSearchFolder("Missing"));
    Write("File", "x");
    EXPECT_FALSE(m_kLibrary.AddSearchFolder("File"));
    EXPECT_FALSE(m_kLibrary.AddSearchFolder("..\\Tiles"));
    EXPECT_EQ(m_kLibrary.GetSearchFolders().size(), 3u);
}

TEST_F(TileLibraryTest, TheLastFolderAddedIsTriedFirst)
{
    // Both folders define "Corner", and the object's name tells which of the two files was read.
    WriteDefinition("A", "Corner", {{"FromA"}}, {"FromA"});
    WriteDefinition("B", "Corner", {{"FromB"}}, {"FromB"});
    WriteDefinition("A", "Only", {{"OnlyA"}}, {"OnlyA"});
    ASSERT_TRUE(m_kLibrary.AddSearchFolder("A"));
    ASSERT_TRUE(m_kLibrary.AddSearchFolder("B"));
    ASSERT_TRUE(m_kLibrary.GetTile("Corner", 0));
    CCityTileExt* corner = m_kLibrary.Find("Corner");
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->GetTile(0)->m_kObjects[0]->m_sName, "FromB");
    EXPECT_EQ(corner->GetFolder(), "B\\");
    // Not in B: found in A.
    ASSERT_TRUE(m_kLibrary.GetTile("Only", 0));
    EXPECT_EQ(m_kLibrary.Find("Only")->GetFolder(), "A\\");
    EXPECT_FALSE(m_kLibrary.GetTile("Nowhere", 0));
    // A failed load must leave no entry behind under that name.
    EXPECT_EQ(m_kLibrary.Find("Nowhere"), nullptr);
}

TEST_F(TileLibraryTest, ACachedNameLoadsModelsOnlyAndReadsNoFile)
{
    WriteDefinition("Tiles", "Corner", {{"V0"}, {"V1"}}, {"V0", "V1"});
    ASSERT_TRUE(m_kLibrary.AddSearchFolder("Tiles"));
    ASSERT_TRUE(m_kLibrary.GetTile("Corner", 0));
    CCityTileExt* corner = m_kLibrary.Find("Corner");
    // Asking for variant 0 reads the whole definition but loads no models for variant 1, which is
    // the starting point for the check further down.
    EXPECT_EQ(corner->GetTile(1)->GetModelLoadState(), MODELS_NONE_HELD);
    // The definition file is gone; its bundle stays for the models.
    std::filesystem::remove(m_root / "Tiles" / "Corner.act");
    ASSERT_TRUE(m_kLibrary.GetTile("Corner", 1));
    // The same pointer as before shows that the entry was reused and not built again.
    EXPECT_EQ(m_kLibrary.Find("Corner"), corner);
    EXPECT_EQ(corner->GetTile(1)->GetModelLoadState(), MODELS_ALL_HELD);
    // Variant 2 stands nothing, so it counts as not loaded.
    EXPECT_FALSE(m_kLibrary.GetTile("Corner", 2));
    EXPECT_EQ(m_kLibrary.GetCount(), 1u);
}

TEST_F(TileLibraryTest, NamesThatLeaveTheFoldersAreRefusedUnopened)
{
    // Real definitions stand where "sub/x" and "..\x" would lead, so a refusal comes from the name
    // and not from a missing file.
    WriteDefinition("Tiles/sub", "x", {{"X"}}, {"X"});
    WriteDefinition(".", "x", {{"X"}}, {"X"});
    ASSERT_TRUE(m_kLibrary.AddSearchFolder("Tiles"));
    for (const char* name : {"..\\x", "sub/x", "sub\\x", "C:x", "..", ""})
        EXPECT_FALSE(m_kLibrary.GetTile(name, 0)) << name;
    EXPECT_EQ(m_kLibrary.GetCount(), 0u);
}

TEST_F(TileLibraryTest, AddRefusesATakenNameAndFreeingKeepsFootprints)
{
    // The first tile is handed over on the heap and not deleted here. The second can live on the
    // stack because a refused Add leaves it with its caller.
    auto* first = new CCityTileExt;
    first->m_kName = "Corner";
    CCityTileData* tile = first->GetTile(0);
    tile->m_kFootprint.Resize(1, 1, CCityTileDataGridObj());
    tile->m_kSections.push_back(std::make_unique<CSectionData>());
    tile->m_kSections[0]->m_kCells.push_back(std::make_unique<CCityTileCellData>());
    tile->m_kSections[0]->m_kCells[0]->m_kItems.Resize(80, 80, 1);
    ASSERT_TRUE(m_kLibrary.Add(first));
    CCityTileExt second;
    second.m_kName = "Corner";
    EXPECT_FALSE(m_kLibrary.Add(&second));
    m_kLibrary.FreeAllCellGrids();
    // The cell grid drops from 80 rows to none, while the footprint keeps its single row.
    EXPECT_EQ(tile->m_kSections[0]->m_kCells[0]->m_kItems.GetRows(), 0u);
    EXPECT_EQ(tile->m_kFootprint.GetRows(), 1u);
    m_kLibrary.Clear();
    EXPECT_EQ(m_kLibrary.Find("Corner"), nullptr);
}

TEST(TileLibraryProcess, OneLibraryForTheProcess)
{
    EXPECT_EQ(&CTileLibrary::Get(), &CTileLibrary::Get());
}
