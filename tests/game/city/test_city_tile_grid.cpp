// The city grid: its layout's exact bytes, loading (damaged layouts change
// nothing, unplaceable tiles are dropped), sizing, the fill and buildings.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CCityTileCell.h"
#include "CCityTileInstance.h"
#include "CCityTileNeighborhood.h"
#include "CityAgentIndex.h"
#include "CityGridFixture.h"

using namespace city_test;

namespace {

using Bytes = std::vector<uint8_t>;

// Shifting the value puts the low byte first on any machine: 40 becomes 28 00 00 00. Signed fields
// are cast to uint32_t by the caller, so -1 goes out as FF FF FF FF.
void PutU32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A 32-bit length, then the characters without a terminator: "A" takes five bytes, 01 00 00 00 41.
// The byte offsets used by the damage cases depend on this.
void PutStr(Bytes& b, const std::string& s)
{
    PutU32(b, static_cast<uint32_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}

// One tile as a test wants it in the bytes, valid or not: nothing here is checked, so a row off
// the grid or a repeated id is written as given. `hood` is an index into the layout's
// neighbourhood list, -1 for none.
struct GridLayoutRecord {
    std::string name;
    int32_t variant;
    uint32_t row, col, id;
    int32_t hood;
};

// A layout with the tile names, no buildings, one neighbourhood "N" when
// `hood`, and the tile records.
Bytes GridLayoutBytes(int32_t rows, int32_t cols, uint32_t counter, const std::vector<std::string>& names,
                      const std::vector<GridLayoutRecord>& tiles, bool hood = false)
{
    // The head has fixed offsets: rows at byte 2, columns at 6, the counter at 14, the name count
    // at 18, and the names from 22. ADamagedLayoutChangesNothing cuts and patches by these
    // numbers, so a field added or moved here shifts its cases onto other fields.
    Bytes b = {4, 0};
    PutU32(b, static_cast<uint32_t>(rows));
    PutU32(b, static_cast<uint32_t>(cols));
    PutU32(b, 0);
    PutU32(b, counter);
    PutU32(b, static_cast<uint32_t>(names.size()));
    for (const auto& n : names)
        PutStr(b, n);
    PutU32(b, 0);
    PutU32(b, hood ? 1 : 0);
    if (hood) {
        b.push_back(2);
        PutU32(b, 0);
        PutStr(b, "CCityTileNeighborhood");
        b.push_back(1);
        b.push_back(0);
        PutStr(b, "N");
        // The bit pattern of 1.0f; with the two zeros after it the colour is {1, 0, 0}.
        PutU32(b, 0x3F800000);
        PutU32(b, 0);
        PutU32(b, 0);
    }
    PutU32(b, static_cast<uint32_t>(tiles.size()));
    for (const auto& t : tiles) {
        b.push_back(1);
        b.push_back(0);
        PutStr(b, t.name);
        PutU32(b, static_cast<uint32_t>(t.variant));
        PutU32(b, t.row);
        PutU32(b, t.col);
        PutU32(b, t.id);
        PutU32(b, static_cast<uint32_t>(t.hood));
    }
    return b;
}

// `why` may stay null when the reason doesn't matter. The fill is off by default, so a test finds
// just the tiles its bytes name.
bool LoadBytes(CCityTileGrid& grid, const Bytes& bytes, CityLayoutRead* why = nullptr, bool fill = false)
{
    CityBytesStream stream(bytes.data(), bytes.size());
    return grid.LoadStream(stream, fill, why);
}

// Keeps the order in which GetInstances gives the tiles. The tests compare with ascending lists,
// so that order is checked along with the ids.
std::vector<uint32_t> Ids(const CCityTileGrid& grid)
{
    std::vector<uint32_t> out;
    for (const auto& [id, instance] : grid.GetInstances())
        out.push_back(id);
    return out;
}

}  // namespace

TEST_F(CityGridTest, WritesTheLayoutsExactBytesAndReadsThemBack)
{
    DefineBasics();
    m_kGrid->SetSize(1, 1);
    m_kGrid->SetTileNames({"A"});
    auto hood = std::make_unique<CCityTileNeighborhood>();
    hood->m_Label = "N";
    hood->m_kColor = {1, 0, 0};
    // The grid takes the neighbourhood over by move; from here on it is reached through the grid,
    // as index 0 of its list.
    m_kGrid->AddNeighborhood(std::move(hood));
    ASSERT_EQ(m_kGrid->AddTileInstance("A", 0, 0, 0), 1u);
    m_kGrid->FindInstance(1)->SetNeighborhood(0);

    // Spelled out by hand and not built with GridLayoutBytes, so an error common to the writer and
    // that helper would still show. The class name is spliced in after its length, 0x15 for 21
    // characters.
    Bytes expected = {0x04, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
                      0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00,
                      0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x15, 0x00, 0x00, 0x00};
    const std::string name = "CCityTileNeighborhood";
    expected.insert(expected.end(), name.begin(), name.end());
    const Bytes tail = {0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x4E, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00,
                        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01,
                        0x00, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                        0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    expected.insert(expected.end(), tail.begin(), tail.end());
    const Bytes written = GridBytes(*m_kGrid);
    ASSERT_EQ(written, expected);

    // Through a real file, into a new grid.
    const std::string path = testing::TempDir() + "/city_grid_exact.lay";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file. LoadFile below needs that: with a named stream still open, it could read a short file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(written.data()),
                                                static_cast<std::streamsize>(written.size()));
    auto read = NewGrid();
    // Starts at a value the load must overwrite, so the Ok checked below can't be a leftover.
    CityLayoutRead why = CityLayoutRead::Damaged;
    ASSERT_TRUE(read->LoadFile(path, false, &why));
    EXPECT_EQ(why, CityLayoutRead::Ok);
    ASSERT_EQ(Ids(*read), std::vector<uint32_t>{1});
    const CCityTileInstance* tile = read->FindInstance(1);
    EXPECT_EQ(tile->m_nNeighborhood, 0);
    EXPECT_EQ(read->GetCell(0, 0)->GetTile(), tile);
    ASSERT_EQ(read->GetNeighborhoods().size(), 1u);
    // The colour was set in m_kColor but is looked up in m_kLoadedColor after a load. The bytes
    // written from the loaded grid must still come out the same.
    EXPECT_EQ(read->GetNeighborhoods()[0]->m_kLoadedColor.r, 1.0f);
    EXPECT_EQ(read->GetNeighborhoods()[0]->m_pkGrid, read.get());
    EXPECT_TRUE(read->NeedsFullUpdate());
    EXPECT_EQ(GridBytes(*read), expected);
    std::filesystem::remove(path);

    // A file that can't be opened has its own reason, apart from Damaged, and the tile loaded
    // before stays.
    EXPECT_FALSE(read->LoadFile(testing::TempDir() + "/no_such_city.lay", false, &why));
    EXPECT_EQ(why, CityLayoutRead::NotOpened);
    EXPECT_EQ(Ids(*read), std::vector<uint32_t>{1});
}

TEST_F(CityGridTest, OverlayTilesAreWrittenAfterEveryBaseTile)
{
    DefineBasics();
    m_kGrid->SetSize(1, 2);
    ASSERT_EQ(m_kGrid->AddTileInstance("Slot", 0, 0, 0), 1u);
    ASSERT_EQ(m_kGrid->AddTileInstance("O", 0, 0, 0), 2u);
    ASSERT_EQ(m_kGrid->AddTileInstance("A", 0, 0, 1), 3u);
    const Bytes bytes = GridBytes(*m_kGrid);

    auto read = NewGrid();
    CityBytesStream stream(bytes.data(), bytes.size());
    ZQArchive ar(ZQAR_LOADING, &stream, ZQAR_BINARY);
    // Read without a grid, because m_kInstances keeps the records in stream order. Tile 2 was
    // added before tile 3 but is an overlay, so the order is 1, 3, 2; on loading, a base tile is
    // then there before an overlay needs it.
    CCityLayout layout;
    ASSERT_TRUE(layout.Serialize(ar));
    ar.Finish();
    std::vector<uint32_t> order;
    for (const auto& t : layout.m_kInstances)
        order.push_back(t->m_uiID);
    EXPECT_EQ(order, (std::vector<uint32_t>{1, 3, 2}));

    // Read back, the overlay stands on its tile again.
    ASSERT_TRUE(LoadBytes(*read, bytes));
    EXPECT_EQ(read->GetCell(0, 0)->GetOverlayTile(), read->FindInstance(2));
}

TEST_F(CityGridTest, AfterALoadTheIdCounterIsTheFilesAndNewTilesTakeIdsAboveIt)
{
    DefineBasics();
    auto read = NewGrid();
    // The counter, 40, is well above the highest id, 9, so the test can tell which of the two the
    // load takes over.
    ASSERT_TRUE(LoadBytes(*read, GridLayoutBytes(2, 2, 40, {"A"}, {{"A", 0, 0, 0, 7, -1}, {"A", 1, 1, 1, 9, -1}})));
    EXPECT_EQ(CCityTileSavedData::GetIdCounter(), 40u);
    EXPECT_EQ(Ids(*read), (std::vector<uint32_t>{7, 9}));
    // 40 + 1. Had the counter been rebuilt from the tiles, this would be 10.
    EXPECT_EQ(read->AddTileInstance("A", 0, 0, 1), 41u);
}

TEST_F(CityGridTest, SizeSetsTheRectangleCellCentresAndAgentIndex)
{
    // Cells are 80 a side and the grid is centred on the origin: 6 columns give 480 in x, -240 to
    // 240, and 4 rows give 320 in y. The first cell's centre lies 40 in from the low corner, at
    // (-200, -120). Rows run along y and columns along x.
    m_kGrid->SetSize(4, 6);
    EXPECT_EQ(m_kGrid->GetRect().minX, -240.0f);
    EXPECT_EQ(m_kGrid->GetRect().maxX, 240.0f);
    EXPECT_EQ(m_kGrid->GetRect().minY, -160.0f);
    EXPECT_EQ(m_kGrid->GetRect().maxY, 160.0f);
    EXPECT_EQ(m_kGrid->GetCell(0, 0)->GetCentreX(), -200.0f);
    EXPECT_EQ(m_kGrid->GetCell(0, 0)->GetCentreY(), -120.0f);
    EXPECT_EQ(m_kGrid->GetCell(3, 5)->GetRow(), 3u);
    EXPECT_EQ(m_kGrid->GetCell(3, 5)->GetCol(), 5u);
    EXPECT_EQ(m_kGrid->GetCell(4, 0), nullptr);

    // The agent index follows the new size with squares of 20: 800 / 20 = 40 across, 640 / 20 = 32
    // along, and one layer in z. A tile cell thus covers 4 by 4 of them.
    m_kGrid->SetSize(8, 10);
    const SpatialGrid* g = m_kGrid->GetAgentIndex()->GetAgents()->GetGrid();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->divX, 40);
    EXPECT_EQ(g->divY, 32);
    EXPECT_EQ(g->divZ, 1);
    EXPECT_EQ(g->originX, -400.0f);
    EXPECT_EQ(g->originY, -320.0f);
    EXPECT_EQ(g->originZ, -0.5f);
    EXPECT_EQ(g->sizeX, 800.0f);
    EXPECT_EQ(g->sizeY, 640.0f);

    // Either side 0, or the same size, changes nothing.
    DefineBasics();
    ASSERT_NE(m_kGrid->AddTileInstance("A", 0, 0, 0), 0u);
    m_kGrid->SetSize(0, 3);
    m_kGrid->SetSize(8, 10);
    EXPECT_EQ(m_kGrid->GetInstances().size(), 1u);
    // Cell (0, 0) exists at 2 by 2 as well, yet its tile goes: a real change of size empties the
    // grid and carries nothing over.
    m_kGrid->SetSize(2, 2);
    EXPECT_TRUE(m_kGrid->GetInstances().empty());
}

// A grid of no cells is no city (zeros read as a layout give one): refused,
// and the grid keeps what it held.
TEST_F(CityGridTest, ZeroRowsOrColumnsAreRefused)
{
    DefineBasics();
    m_kGrid->SetSize(2, 2);
    ASSERT_NE(m_kGrid->AddTileInstance("A", 0, 0, 0), 0u);
    // One side is 0 at a time, so each is refused on its own. The layout's tile must not be left
    // pending either, hence the check on the pending count.
    for (const auto& [rows, cols] : {std::pair{0, 2}, std::pair{2, 0}}) {
        EXPECT_FALSE(LoadBytes(*m_kGrid, GridLayoutBytes(rows, cols, 5, {"A"}, {{"A", 0, 0, 0, 1, -1}})));
        EXPECT_EQ(m_kGrid->GetInstances().size(), 1u);
        EXPECT_EQ(m_kGrid->GetRows(), 2u);
        EXPECT_NE(m_kGrid->GetCell(0, 0), nullptr);
        EXPECT_EQ(m_kGrid->GetPendingCount(), 0u);
    }
}

TEST_F(CityGridTest, UnplaceableRecordsAreDroppedAndTheRestStand)
{
    DefineBasics();
    // Fields are name, variant, row, column, id and neighbourhood. Each bad record differs from a
    // placeable one in a single respect, so a drop has one cause. Order matters for the clashes:
    // the first tile 6 takes its id and cell (0, 0) before the later records ask for them.
    const std::vector<GridLayoutRecord> tiles = {
        {"A", 7, 0, 0, 1, -1},           // variant outside 0..3
        {"A", -1, 0, 0, 2, -1},          // negative variant
        {"Nowhere", 0, 0, 0, 3, -1},     // unknown tile
        {"..\\A", 0, 0, 0, 4, -1},       // refused name
        {"A", 0, 5, 0, 5, -1},           // off the grid
        {"A", 0, 0, 0, 6, 9},            // stands; its neighbourhood index is past the list
        {"A", 0, 0, 1, 6, -1},           // duplicate id
        {"A", 0, 0, 0, 8, -1},           // cell taken
        {"A", 2, 1, 1, 10, 0},
    };
    ASSERT_TRUE(LoadBytes(*m_kGrid, GridLayoutBytes(2, 2, 10, {"A"}, tiles, true)));
    EXPECT_EQ(Ids(*m_kGrid), (std::vector<uint32_t>{6, 10}));
    // The second record with id 6 asked for this free cell. It is empty because the id was taken,
    // so a repeated id neither replaces nor moves the first tile.
    EXPECT_EQ(m_kGrid->GetCell(0, 1)->GetTile(), nullptr);
    // Index 9 means none: no overlay on its cell.
    EXPECT_TRUE(m_kGrid->GetCell(0, 0)->GetOverlayPieces().empty());
    EXPECT_FALSE(m_kGrid->GetCell(1, 1)->GetOverlayPieces().empty());
}

// The id counter belongs to the class, not to a grid, so a failed load could leave it changed even
// with the grid intact. It is therefore checked beside the bytes: 30 must stay, although the
// damaged layouts carry 99.
TEST_F(CityGridTest, ADamagedLayoutChangesNothing)
{
    DefineBasics();
    ASSERT_TRUE(LoadBytes(*m_kGrid, GridLayoutBytes(2, 2, 30, {"A"}, {{"A", 0, 0, 0, 3, -1}})));
    const Bytes before = GridBytes(*m_kGrid);

    const Bytes sound = GridLayoutBytes(1, 1, 99, {"A"}, {{"A", 0, 0, 0, 1, 0}}, true);
    struct DamageCase {
        const char* what;
        Bytes bytes;
    };
    // In `sound`, 5 falls within the rows, 21 within the name count, 27 just after the name, 40
    // before the neighbourhood's class name, 70 within its label's length, and size - 1 within the
    // last tile's neighbourhood index.
    std::vector<DamageCase> cases;
    // Cut in each section: head, names, neighbourhood record, tile record.
    for (size_t cut : {size_t(5), size_t(21), size_t(27), size_t(40), size_t(70), sound.size() - 1})
        cases.push_back({"truncated", Bytes(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(cut))});
    Bytes negative = GridLayoutBytes(1, 1, 99, {}, {});
    // Bytes 18 to 21 are the name count; all ones read as -1 when signed, or as over four billion
    // when not. Either way it has to be refused.
    negative[18] = 0xFF, negative[19] = 0xFF, negative[20] = 0xFF, negative[21] = 0xFF;
    cases.push_back({"negative name count", negative});
    cases.push_back({"100,000 rows", GridLayoutBytes(100000, 1, 99, {}, {})});
    cases.push_back({"65 columns", GridLayoutBytes(1, 65, 99, {}, {})});
    cases.push_back({"negative rows", GridLayoutBytes(-1, 1, 99, {}, {})});
    Bytes null = GridLayoutBytes(1, 1, 99, {}, {});
    // With no names the neighbourhood count sits at byte 26 and its records start at 30. A leading
    // 0 there stands for a null record, where GridLayoutBytes writes 2 for a real one.
    null[26] = 1;  // one neighbourhood ...
    null.insert(null.begin() + 30, 0);  // ... that is a null record
    cases.push_back({"null record", null});
    for (const auto& c : cases) {
        CityLayoutRead why = CityLayoutRead::Ok;
        EXPECT_FALSE(LoadBytes(*m_kGrid, c.bytes, &why)) << c.what;
        EXPECT_EQ(why, CityLayoutRead::Damaged) << c.what;
        EXPECT_EQ(CCityTileSavedData::GetIdCounter(), 30u) << c.what;
        EXPECT_EQ(GridBytes(*m_kGrid), before) << c.what;
    }
}

// Unlike LoadStream, Serialize gives no promise to keep the old grid: after a failure the tiles,
// rows and names are gone. Code that must keep the city on a bad file has to go through LoadStream
// or LoadFile.
TEST_F(CityGridTest, SerializeAloneFailsOnADamagedLayoutAndLeavesAnEmptyGrid)
{
    DefineBasics();
    m_kGrid->SetSize(2, 2);
    ASSERT_NE(m_kGrid->AddTileInstance("A", 0, 0, 0), 0u);
    const uint32_t counter = CCityTileSavedData::GetIdCounter();
    const Bytes cut = GridLayoutBytes(2, 2, 77, {"A"}, {{"A", 0, 0, 0, 1, -1}});
    // Three bytes short, so the cut falls in the last field of the last record, after the counter
    // 77 has gone by in the stream. The class counter must still hold its earlier value.
    CityBytesStream stream(cut.data(), cut.size() - 3);
    ZQArchive ar(ZQAR_LOADING, &stream, ZQAR_BINARY);
    EXPECT_FALSE(m_kGrid->Serialize(ar));
    ar.Finish();
    EXPECT_TRUE(m_kGrid->GetInstances().empty());
    EXPECT_EQ(m_kGrid->GetRows(), 0u);
    EXPECT_TRUE(m_kGrid->GetTileNames().empty());
    EXPECT_EQ(CCityTileSavedData::GetIdCounter(), counter);
}

TEST_F(CityGridTest, TheFillCoversEveryCellAlikeOnEveryRun)
{
    DefineBasics();
    // Tile 1 is in the layout itself, so the fill has to work around it; it is checked by id at
    // the end.
    const Bytes layout = GridLayoutBytes(3, 4, 1, {"A", "Slot", "O"}, {{"A", 0, 1, 1, 1, -1}});
    ASSERT_TRUE(LoadBytes(*m_kGrid, layout, nullptr, true));
    auto again = NewGrid();
    ASSERT_TRUE(LoadBytes(*again, layout, nullptr, true));
    // Equal bytes mean equal names, variants and ids. The ids can match because each load sets the
    // shared counter back to the layout's 1 before the fill hands out more.
    EXPECT_EQ(GridBytes(*m_kGrid), GridBytes(*again));
    size_t overlays = 0;
    for (uint32_t r = 0; r < 3; ++r)
        for (uint32_t c = 0; c < 4; ++c) {
            const CCityTileCell* cell = m_kGrid->GetCell(r, c);
            ASSERT_NE(cell->GetTile(), nullptr) << r << "," << c;
            EXPECT_NE(cell->GetTile()->m_sTileName, "O");
            // Every cell that takes an overlay got one.
            EXPECT_EQ(cell->GetOverlayTile() != nullptr, cell->GetTile()->m_sTileName == "Slot");
            overlays += cell->GetOverlayTile() != nullptr;
        }
    // Keeps the overlay check above from passing on a grid without a single "Slot" tile.
    EXPECT_GT(overlays, 0u);
    EXPECT_EQ(m_kGrid->FindInstance(1)->m_sTileName, "A");

    // Without base tiles nothing is filled.
    auto none = NewGrid();
    // "O" goes on top of another tile and "Nowhere" isn't defined, so neither can start a cell.
    ASSERT_TRUE(LoadBytes(*none, GridLayoutBytes(2, 2, 0, {"O", "Nowhere"}, {}), nullptr, true));
    EXPECT_TRUE(none->GetInstances().empty());
}

TEST_F(CityGridTest, BuildingsUnderOneIdStandByKeyDescending)
{
    TileSpec block = Named("Block");
    block.objects = {{"BlockHall", "Hall"}, {"BlockShop", "Shop"}};
    // Listed as A then B, but the grid keeps B first. "Missing" names no object of the tile, so it
    // is left out and building B still stands with one node.
    block.buildings = {{"A", {"BlockShop"}}, {"B", {"BlockHall", "Missing"}}};
    Define(block);
    m_kGrid->SetSize(1, 1);
    const uint32_t id = m_kGrid->AddTileInstance("Block", 0, 0, 0);
    ASSERT_NE(id, 0u);
    ASSERT_EQ(m_kGrid->GetBuildings().size(), 2u);
    EXPECT_EQ(m_kGrid->GetBuildings()[0]->m_sBldg, "B");
    EXPECT_EQ(m_kGrid->GetBuildings()[1]->m_sBldg, "A");
    const CCityTileBldg* hall = m_kGrid->GetBuildings()[0].get();
    EXPECT_EQ(hall->m_pkInstance, m_kGrid->FindInstance(id));
    ASSERT_EQ(hall->m_kNodes.size(), 1u);
    EXPECT_STREQ(hall->m_kNodes[0]->NameText(), "BlockHall");
    EXPECT_EQ(m_kGrid->FindBuildingByNode(hall->m_kNodes[0]), hall);
    // The id is right but the key is unknown: false, and both buildings stay.
    EXPECT_FALSE(m_kGrid->RemoveBuilding(id, "C"));
    EXPECT_EQ(m_kGrid->GetBuildings().size(), 2u);

    // Removing the tile unregisters its buildings.
    m_kGrid->SetSize(2, 2);
    EXPECT_TRUE(m_kGrid->GetBuildings().empty());
}

TEST_F(CityGridTest, ResetEmptiesTheGridAndTheCounter)
{
    DefineBasics();
    m_kGrid->SetSize(2, 2);
    ASSERT_NE(m_kGrid->AddTileInstance("Slot", 0, 0, 0), 0u);
    ASSERT_NE(m_kGrid->AddTileInstance("O", 0, 0, 0), 0u);
    // Reset also lets go of the tile library, while the sun light is still there and the detail
    // level reads 1.
    m_kGrid->Reset();
    EXPECT_TRUE(m_kGrid->GetInstances().empty());
    EXPECT_EQ(m_kGrid->GetRows(), 0u);
    EXPECT_EQ(CCityTileSavedData::GetIdCounter(), 0u);
    EXPECT_EQ(m_kGrid->GetTileLibrary(), nullptr);
    EXPECT_NE(m_kGrid->GetSunLight(), nullptr);
    EXPECT_EQ(m_kGrid->GetDetailLevel(), 1);
}

TEST_F(CityGridTest, ALayoutCutAnywhereFailsAndChangesNothing)
{
    DefineBasics();
    m_kGrid->SetSize(2, 2);
    m_kGrid->SetTileNames({"A", "Slot", "O"});
    auto hood = std::make_unique<CCityTileNeighborhood>();
    hood->m_Label = "N";
    m_kGrid->AddNeighborhood(std::move(hood));
    ASSERT_NE(m_kGrid->AddTileInstance("Slot", 1, 0, 0), 0u);
    ASSERT_NE(m_kGrid->AddTileInstance("O", 0, 0, 0), 0u);
    ASSERT_NE(m_kGrid->AddTileInstance("A", 3, 1, 1), 0u);
    const Bytes whole = GridBytes(*m_kGrid);

    auto read = NewGrid();
    // This load also moves the shared counter to 5, the value each failed load below must leave
    // alone. `whole` was taken before it, so it keeps the counter of the first grid.
    ASSERT_TRUE(LoadBytes(*read, GridLayoutBytes(1, 1, 5, {"A"}, {{"A", 0, 0, 0, 2, -1}})));
    const Bytes before = GridBytes(*read);
    // Runs from no bytes at all to one byte short. The asserts stop at the first length that
    // changes something, since later lengths would be compared with a grid already altered.
    for (size_t n = 0; n < whole.size(); ++n) {
        EXPECT_FALSE(LoadBytes(*read, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)))) << n;
        ASSERT_EQ(GridBytes(*read), before) << n;
        ASSERT_EQ(CCityTileSavedData::GetIdCounter(), 5u) << n;
    }
    // The uncut bytes load, so the failures above come from the cuts and not from the layout.
    ASSERT_TRUE(LoadBytes(*read, whole));
    EXPECT_EQ(GridBytes(*read), whole);
}
