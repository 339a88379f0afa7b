// The layout file form: exact bytes, the id counter, and damaged layouts
// that must fail whole without changing the counter.
#include "CityLayoutFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CityTileSerial.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Shifts by 0, 8, 16 and 24 bits, so the low byte comes first: 9 becomes 09 00 00 00 whatever the
// byte order of the host. The cast to uint32_t comes before the shift so that -1 gives FF FF FF FF
// without shifting a negative number.
void PutI32(Bytes& b, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

// Copies the bits of the float, not its rounded value: 1.0f is 0x3F800000 and lands as 00 00 80
// 3F.
void PutF32(Bytes& b, float v)
{
    uint32_t u = 0;
    std::memcpy(&u, &v, 4);
    PutI32(b, static_cast<int32_t>(u));
}

// A text is a 32-bit byte count and then the characters, with no terminator: "A" takes five bytes,
// 01 00 00 00 41.
void PutText(Bytes& b, const std::string& s)
{
    PutI32(b, static_cast<int32_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}

// Opens a record that is defined in place: tag 2, the record's number, then its class name. The
// damaged cases use two other tags, 0 for null and 1 for a reference to a record by number.
void PutNewRecord(Bytes& b, int32_t id, const std::string& cls)
{
    b.push_back(2);
    PutI32(b, id);
    PutText(b, cls);
}

void PutNeighborhood(Bytes& b, int32_t id, const std::string& label)
{
    PutNewRecord(b, id, "CCityTileNeighborhood");
    b.push_back(1);
    b.push_back(0);
    PutText(b, label);
    PutF32(b, 1.0f);
    PutF32(b, 0.0f);
    PutF32(b, 0.0f);
}

// The class name is a parameter so that a case can pass an unknown one while the rest stays well
// formed. The second text reads back as m_sLabel and the final 1 as m_uiTileID, the id that
// Assemble gives its only tile.
void PutBuilding(Bytes& b, int32_t id, const std::string& cls)
{
    PutNewRecord(b, id, cls);
    b.push_back(1);
    b.push_back(0);
    PutText(b, "B");
    PutText(b, "Town hall");
    PutI32(b, 1);
}

// The last two numbers are the tile's id and its neighbourhood index, where 0 means the first
// neighbourhood of the layout.
void PutInstance(Bytes& b, const std::string& name, int32_t variant, int32_t id)
{
    b.push_back(1);
    b.push_back(0);
    PutText(b, name);
    PutI32(b, variant);
    PutI32(b, 0);
    PutI32(b, 0);
    PutI32(b, id);
    PutI32(b, 0);
}

// The sections of a layout, each built by the case that damages it.
struct LayoutParts {
    // Each count is kept apart from the bytes it announces, so a case can make the two disagree.
    // The defaults match what SoundParts and Assemble supply, one of each.
    int32_t rows = 1, cols = 1;
    int32_t nameCount = 1;
    int32_t buildingCount = 1;
    int32_t neighborhoodCount = 1;
    int32_t tileCount = 1;
    Bytes buildings;
    Bytes neighborhoods;
};

Bytes Assemble(LayoutParts p)
{
    Bytes b = {4, 0};
    PutI32(b, p.rows);
    PutI32(b, p.cols);
    PutI32(b, 0);
    // The saved id counter; a good read hands it back in m_uiIdCounter.
    PutI32(b, 9);
    PutI32(b, p.nameCount);
    PutText(b, "A");
    PutI32(b, p.buildingCount);
    b.insert(b.end(), p.buildings.begin(), p.buildings.end());
    PutI32(b, p.neighborhoodCount);
    b.insert(b.end(), p.neighborhoods.begin(), p.neighborhoods.end());
    PutI32(b, p.tileCount);
    PutInstance(b, "A", 0, 1);
    return b;
}

// Record numbers run on across both lists: the building is 0 and the neighbourhood 1. A case that
// swaps in another record reuses the old number, so that only the intended part is wrong.
LayoutParts SoundParts()
{
    LayoutParts p;
    PutBuilding(p.buildings, 0, "CCityTileBldg");
    PutNeighborhood(p.neighborhoods, 1, "N");
    return p;
}

CityLayoutRead Read(const Bytes& bytes, CCityLayout& layout)
{
    CityBytesStream stream(bytes.data(), bytes.size());
    return ReadCityLayout(stream, layout);
}

}  // namespace

TEST(CityLayout, WritesTheExactBytesAndReadsThemBack)
{
    // The counter is shared by the whole process. Starting it at 0 makes the tile below get id 1,
    // whatever ran before.
    CCityTileSavedData::SetIdCounter(0);
    CCityLayout layout;
    layout.m_iRows = 1;
    layout.m_iCols = 1;
    layout.m_kTileNames = {"A"};
    auto hood = std::make_unique<CCityTileNeighborhood>();
    hood->m_Label = "N";
    hood->m_kColor = {1, 0, 0};
    layout.m_kNeighborhoods.push_back(std::move(hood));
    auto tile = std::make_unique<CCityTileSavedData>();
    EXPECT_EQ(tile->m_uiID, 1u);
    EXPECT_EQ(tile->m_nNeighborhood, -1);
    tile->m_sTileName = "A";
    tile->SetNeighborhood(0);
    layout.m_kInstances.push_back(std::move(tile));
    // Taken after the tile exists, so the saved counter is 1 and not 0.
    layout.m_uiIdCounter = CCityTileSavedData::GetIdCounter();

    CityByteSink sink;
    ASSERT_TRUE(WriteCityLayout(sink, layout));
    // In order: 04 00, one row, one column, a zero, id counter 1, one name "A", no buildings, one
    // neighbourhood, tag 2, record number 0, and 0x15 = 21, the length of the class name inserted
    // after it.
    const Bytes head = {0x04, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
                        0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00,
                        0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x15, 0x00, 0x00, 0x00};
    const std::string name = "CCityTileNeighborhood";
    // The neighbourhood's body comes first: 01 00, label "N", colour 1, 0, 0. Then one tile: 01
    // 00, name "A", three zero numbers, id 1 and neighbourhood index 0.
    const Bytes tail = {0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x4E, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00,
                        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01,
                        0x00, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                        0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    Bytes expected = head;
    expected.insert(expected.end(), name.begin(), name.end());
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(Bytes(sink.m_kBytes.begin(), sink.m_kBytes.end()), expected);

    // 50 differs from the 1 stored in the bytes, so a reader that applied the stored counter
    // itself would show up below.
    CCityTileSavedData::SetIdCounter(50);
    CCityLayout back;
    ASSERT_EQ(Read(expected, back), CityLayoutRead::Ok);
    EXPECT_EQ(CCityTileSavedData::GetIdCounter(), 50u);  // applied by the grid, not the reader
    EXPECT_EQ(back.m_uiIdCounter, 1u);
    EXPECT_EQ(back.m_iRows, 1);
    EXPECT_EQ(back.m_kTileNames, std::vector<std::string>{"A"});
    ASSERT_EQ(back.m_kNeighborhoods.size(), 1u);
    EXPECT_EQ(back.m_kNeighborhoods[0]->m_Label, "N");
    EXPECT_EQ(back.m_kNeighborhoods[0]->m_kLoadedColor.r, 1.0f);
    EXPECT_EQ(back.m_kNeighborhoods[0]->m_kLoadedColor.g, 0.0f);
    ASSERT_EQ(back.m_kInstances.size(), 1u);
    EXPECT_EQ(back.m_kInstances[0]->m_uiID, 1u);
    EXPECT_EQ(back.m_kInstances[0]->m_nNeighborhood, 0);
    EXPECT_EQ(back.m_kInstances[0]->m_sTileName, "A");
}

TEST(CityLayout, SoundLayoutWithABuildingReads)
{
    CCityLayout layout;
    ASSERT_EQ(Read(Assemble(SoundParts()), layout), CityLayoutRead::Ok);
    ASSERT_EQ(layout.m_kBuildings.size(), 1u);
    EXPECT_EQ(layout.m_kBuildings[0]->m_sLabel, "Town hall");
    EXPECT_EQ(layout.m_kBuildings[0]->m_uiTileID, 1u);
    EXPECT_EQ(layout.m_uiIdCounter, 9u);
    // Rows or columns of 0 make no city: refused, the layout left empty.
    for (const bool noRows : {true, false}) {
        // The same layout object is read into again. It still holds the building from the good
        // read in the first round, so the refused read has to clear it.
        LayoutParts empty = SoundParts();
        (noRows ? empty.rows : empty.cols) = 0;
        EXPECT_EQ(Read(Assemble(empty), layout), CityLayoutRead::Damaged);
        EXPECT_TRUE(layout.m_kBuildings.empty());
    }
}

TEST(CityLayout, EveryTruncationFails)
{
    const Bytes whole = Assemble(SoundParts());
    // Stops one byte short of the whole, so each length from 0 up to size - 1 is tried. Cuts near
    // the end come after the building and the neighbourhood were complete, and even then nothing
    // may stay in the layout.
    for (size_t n = 0; n < whole.size(); ++n) {
        CCityTileSavedData::SetIdCounter(77);
        CCityLayout layout;
        EXPECT_EQ(Read(Bytes(whole.begin(), whole.begin() + static_cast<long>(n)), layout), CityLayoutRead::Damaged)
            << n;
        EXPECT_EQ(CCityTileSavedData::GetIdCounter(), 77u);
        EXPECT_TRUE(layout.m_kNeighborhoods.empty());
        EXPECT_TRUE(layout.m_kInstances.empty());
    }
}

TEST(CityLayout, DamagedLayoutsFail)
{
    // The lambdas capture nothing, which lets them convert to plain function pointers. In the 33 x
    // 32 case each side is below the 65 refused on its own, so it is the 1056 cells together that
    // must be refused.
    struct Case {
        const char* what;
        void (*damage)(LayoutParts&);
    } cases[] = {
        {"negative rows", [](LayoutParts& p) { p.rows = -1; }},
        {"100,000 rows", [](LayoutParts& p) { p.rows = 100000; }},
        {"65 columns", [](LayoutParts& p) { p.cols = 65; }},
        {"33 x 32 cells", [](LayoutParts& p) { p.rows = 33, p.cols = 32; }},
        {"negative name count", [](LayoutParts& p) { p.nameCount = -1; }},
        {"name count past the bytes", [](LayoutParts& p) { p.nameCount = 1000; }},
        {"negative building count", [](LayoutParts& p) { p.buildingCount = -2; }},
        {"building count past the bytes", [](LayoutParts& p) { p.buildingCount = 0x7FFFFFFF; }},
        {"negative tile count", [](LayoutParts& p) { p.tileCount = -1; }},
        {"tile count past the bytes", [](LayoutParts& p) { p.tileCount = 2; }},
        {"null neighbourhood", [](LayoutParts& p) { p.neighborhoods = {0}; }},
        {"null building", [](LayoutParts& p) { p.buildings = {0}; }},
        {"back reference",
         [](LayoutParts& p) {
             // The count goes up to 2 so that the reference is reached as a second entry. It names
             // record 1, the neighbourhood just read, and is refused although its target exists.
             p.neighborhoodCount = 2;
             p.neighborhoods.push_back(1);
             PutI32(p.neighborhoods, 1);
         }},
        {"forward reference",
         [](LayoutParts& p) {
             // Only record 0, the building, has been defined by this point, so number 5 leads
             // nowhere.
             p.neighborhoods = {1};
             PutI32(p.neighborhoods, 5);
         }},
        {"neighbourhood in the building list",
         [](LayoutParts& p) {
             p.buildings.clear();
             PutNeighborhood(p.buildings, 0, "X");
         }},
        {"building in the neighbourhood list",
         [](LayoutParts& p) {
             p.neighborhoods.clear();
             PutBuilding(p.neighborhoods, 1, "CCityTileBldg");
         }},
        {"unknown class",
         [](LayoutParts& p) {
             p.buildings.clear();
             PutBuilding(p.buildings, 0, "CNoSuchClass");
         }},
    };
    for (const Case& c : cases) {
        // Fresh parts each round keep one case's damage out of the next.
        LayoutParts parts = SoundParts();
        c.damage(parts);
        CCityTileSavedData::SetIdCounter(33);
        CCityLayout layout;
        EXPECT_EQ(Read(Assemble(parts), layout), CityLayoutRead::Damaged) << c.what;
        EXPECT_EQ(CCityTileSavedData::GetIdCounter(), 33u) << c.what;
        // The tile count cases go wrong only after the building was read, so this also checks that
        // a late failure drops earlier sections.
        EXPECT_TRUE(layout.m_kBuildings.empty()) << c.what;
    }
}

TEST(CityLayout, UnopenableFileIsNotDamaged)
{
    CCityLayout layout;
    EXPECT_EQ(ReadCityLayoutFile("/nonexistent/dir/city.lay", layout), CityLayoutRead::NotOpened);
}
