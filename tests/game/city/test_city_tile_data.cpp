// The tile data classes: what each file version holds, the footprint and
// model queries, and damaged tiles refused without crashing.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "CCityTileData.h"
#include "CityTestSupport.h"
#include "NiNode.h"

using namespace city_test;

namespace {

// The type is written for version 1 as well, because that version's reader has to consume it even
// though it discards the value. The four bounds differ, so that two swapped sides show.
bytes::Image Door(int16_t version, uint32_t type)
{
    bytes::Image i;
    i.I16(version).U32(type).F32(1).F32(2).F32(3).F32(4);  // left, top, right, bottom
    return i;
}

// An object of the version with the two "nTemp" values (where the version
// has them) and, from version 3, the flags.
bytes::Image Object(int16_t version, int32_t temp1, int32_t temp2, int32_t flags)
{
    bytes::Image i;
    i.I16(version).Str("Lamp").Str("LampBase");
    // The first value is stored up to version 2, the second only in version 2 and after the
    // floats. An argument the version has no place for is silently left out of the image.
    if (version <= 2)
        i.I32(temp1);
    // The second number is the one read back as m_nState, 2.
    i.I32(1).I32(2);
    for (float f : {1.0f, 2.0f, 3.0f, 0.5f, 0.0f, 0.0f, 1.0f, 1.0f})
        i.F32(f);
    if (version == 2)
        i.I32(temp2);
    if (version >= 3)
        i.I32(flags);
    return i;
}

// A tile of the version: a rows x cols footprint of `entry` (section 0,
// cell 0 or free), one section with one cell, and from version 2 one
// road node.
bytes::Image Tile(int16_t version, int32_t rows = 1, int32_t cols = 1, uint16_t section = 0)
{
    bytes::Image i;
    TileHead(i, version).I32(rows).I32(cols);
    // An entry is its version, the section as low and high byte, and the cell. Section 9 becomes
    // 9, 0 and section 0xFFFF becomes 255, 255, which reads as free.
    for (int32_t n = 0; n < rows * cols; ++n)
        i.I16(1).U8(static_cast<uint8_t>(section)).U8(static_cast<uint8_t>(section >> 8)).I16(0);
    // One section of version 1 with one cell.
    i.I32(1).I16(1).I32(1);
    Cell(i, 2);
    // No objects and no buildings. A version 1 image ends here, without even a count of road
    // nodes.
    i.I32(0).I32(0);
    // Count, version, position (5, 6), type 4, one unsigned value, then the link count 2 and the
    // links 0 and 7.
    if (version >= 2)
        i.I32(1).I16(1).F32(5).F32(6).I32(4).U32(0).U32(2).I32(0).I32(7);
    return i;
}

}  // namespace

TEST(TileVersions, EachVersionReadsItsOwnMembers)
{
    // Each check is a function, so that one table can cover tiles, cells, doors and objects; the
    // text names the case that failed.
    struct Case {
        const char* what;
        std::function<bool()> check;
    };
    const Case cases[] = {
        {"v1 tile has no road nodes",
         [] {
             CCityTileData t;
             // A node from before the read must be gone afterwards: a version without road nodes
             // empties the list instead of leaving it alone.
             t.m_kRoadNodes.push_back(std::make_unique<CCityTileRoadNode>());
             return ReadInline(t, Tile(1)) && t.m_kRoadNodes.empty() && t.m_kSections.size() == 1;
         }},
        {"v2 tile reads its road node",
         [] {
             CCityTileData t;
             // The size is tested before element 0 is used, and && stops at the first false term.
             return ReadInline(t, Tile(2)) && t.m_kRoadNodes.size() == 1 && t.m_kRoadNodes[0]->m_nType == 4 &&
                    t.m_kRoadNodes[0]->m_kLinks == std::vector<int32_t>{0, 7} && t.m_kRoadNodes[0]->m_kPos.y == 6;
         }},
        {"v1 cell has no doors",
         [] {
             CCityTileCellData c;
             bytes::Image i;
             // The item is written as 0x0103 and comes back as 3, so only its low byte is kept.
             Cell(i, 1, 1, 2, 0x0103);
             return ReadInline(c, i) && c.m_kDoors.empty() && c.m_kItems.GetCols() == 2 && c.m_kItems(0, 1) == 3;
         }},
        {"v1 door is of type 1 whatever the file held",
         [] {
             CCityTileDoorData d;
             return ReadInline(d, Door(1, 7)) && d.m_dwType == 1;
         }},
        {"v2 door keeps its type; bounds kept left, right, top, bottom",
         [] {
             CCityTileDoorData d;
             // The file's order is left, top, right, bottom. Were right and top read the other way
             // round, m_right would be 2 and m_top 3.
             const auto& b = d.m_kBounds;
             return ReadInline(d, Door(2, 7)) && d.m_dwType == 7 && b.m_left == 1 && b.m_top == 2 &&
                    b.m_right == 3 && b.m_bottom == 4;
         }},
        {"v1 object with a first nTemp gains the ground tag",
         [] {
             CCityTileObjectData o;
             // 5 becomes the single flag 0x4: the old value is only tested for being non-zero, not
             // copied into the flags.
             return ReadInline(o, Object(1, 5, 0, 0)) && o.m_nFlags == 0x4 && o.m_nState == 2 && o.m_fScale == 1;
         }},
        {"v1 object with a zero nTemp has no flags",
         [] {
             CCityTileObjectData o;
             return ReadInline(o, Object(1, 0, 0, 0)) && o.m_nFlags == 0;
         }},
        {"v2 object: first nTemp ground, second hide",
         [] {
             // Two objects separate the two sources: 1 and 1 give 0x4 + 0x2000 = 0x2004, while 0
             // and 9 give 0x2000 alone.
             CCityTileObjectData o;
             CCityTileObjectData p;
             return ReadInline(o, Object(2, 1, 1, 0)) && o.m_nFlags == 0x2004 &&
                    ReadInline(p, Object(2, 0, 9, 0)) && p.m_nFlags == 0x2000;
         }},
        {"v3 object reads its flags as written",
         [] {
             CCityTileObjectData o;
             return ReadInline(o, Object(3, 0, 0, 0x4810)) && o.m_nFlags == 0x4810 && o.m_sBaseName == "LampBase";
         }},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(c.check()) << c.what;
}

TEST(TileData, WrittenAsTheCurrentVersionAndReadBackTheSame)
{
    CCityTileData t;
    // Starting from version 1 makes the store upgrade the tile, not merely repeat its input.
    ASSERT_TRUE(ReadInline(t, Tile(1)));
    const std::vector<uint8_t> again = StoreInline(t);
    CCityTileData u;
    ASSERT_TRUE(ReadInline(u, again));
    // Comparing a second store with the first covers the stored members without naming them one by
    // one.
    EXPECT_EQ(StoreInline(u), again);
    // The current version has a road-node count after the buildings.
    EXPECT_EQ(again.size(), Tile(1).Get().size() + 4);
}

TEST(TileData, FootprintQueries)
{
    CCityTileData free;
    ASSERT_TRUE(ReadInline(free, Tile(2, 2, 3, 0xFFFF)));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(free.GetFootprintEntry(r, c).m_usSection, kFootprintFree) << r << "," << c;
    CCityTileData covered;
    ASSERT_TRUE(ReadInline(covered, Tile(2, 1, 2, 0)));
    EXPECT_EQ(covered.GetFootprintEntry(0, 1).m_usSection, 0);
    // The footprint is 1 x 2, so these are the nearest positions outside it on its four sides.
    // Callers may ask beyond the edge and get a free entry instead of an error.
    for (const auto& [r, c] : {std::pair{-1, 0}, {0, -1}, {1, 0}, {0, 2}})
        EXPECT_EQ(covered.GetFootprintEntry(r, c).m_usSection, kFootprintFree) << r << "," << c;
    EXPECT_NE(covered.m_kSections[0]->GetCell(0), nullptr);
    // The section has one cell, so 1 is the first index past the end; that and a negative index
    // give null.
    EXPECT_EQ(covered.m_kSections[0]->GetCell(1), nullptr);
    EXPECT_EQ(covered.m_kSections[0]->GetCell(-1), nullptr);
    const CExtents e = covered.GetExtents();
    // Two footprint columns put the right edge at 80. A tile without a footprint has empty
    // extents.
    EXPECT_EQ(e.lr.x, 80);
    EXPECT_TRUE(CCityTileData().GetExtents().IsEmpty());
}

TEST(TileData, ModelStateOverlayAndPlacement)
{
    CCityTileData t;
    // With no objects there is nothing to hold, and the state is none held, not all held.
    EXPECT_EQ(t.GetModelLoadState(), MODELS_NONE_HELD);
    t.m_kObjects.push_back(std::make_unique<CCityTileObjectData>());
    t.m_kObjects.push_back(std::make_unique<CCityTileObjectData>());
    t.m_kObjects[0]->m_nFlags = SCENE_TAG_PROXY;
    // A proxy is only marked held; the other's template does not exist.
    EXPECT_EQ(t.LoadModels(), 1);
    // One of the two objects is held, which is neither none nor all.
    EXPECT_EQ(t.GetModelLoadState(), MODELS_SOME_HELD);
    EXPECT_TRUE(t.m_kObjects[0]->LoadModel(false));

    CSectionData section;
    section.m_kCells.push_back(std::make_unique<CCityTileCellData>());
    EXPECT_FALSE(section.IsOverlay());
    section.m_kCells[0]->m_dwAttr = CELL_ATTR_OVERLAY;
    EXPECT_TRUE(section.IsOverlay());
    section.m_kCells.push_back(std::make_unique<CCityTileCellData>());
    // The second cell lacks the attribute, and that alone ends the section's being an overlay.
    EXPECT_FALSE(section.IsOverlay());

    CCityTileObjectData o;
    o.m_sName = "Placed";
    o.m_fX = 1;
    // ApplyTo drops the sign: a scale of -2 reaches the node as 2.
    o.m_fScale = -2.0f;
    NiPointer<NiNode> node = new NiNode(0);
    o.ApplyTo(node);
    EXPECT_EQ(node->GetScale(), 2.0f);
    EXPECT_STREQ(node->NameText(), "Placed");
    EXPECT_EQ(node->GetTranslate().x, 1.0f);
}

TEST(TileData, ClearEmptiesEverythingAndCellGridsFreeAlone)
{
    CCityTileData t;
    ASSERT_TRUE(ReadInline(t, Tile(2, 1, 1, 0)));
    // Gives the cell a grid known to be non-empty, so that 0 rows afterwards can only come from
    // FreeCellGrids.
    t.m_kSections[0]->m_kCells[0]->m_kItems.Resize(2, 2, 1);
    t.FreeCellGrids();
    EXPECT_EQ(t.m_kSections[0]->m_kCells[0]->m_kItems.GetRows(), 0u);
    // The footprint is a grid too, but it belongs to the tile and must survive the freeing of the
    // cell grids.
    EXPECT_EQ(t.m_kFootprint.GetRows(), 1u);
    // Set by hand to show that Clear resets the state flags along with the containers.
    t.m_bStates[1] = true;
    t.Clear();
    EXPECT_TRUE(t.m_kSections.empty());
    EXPECT_TRUE(t.m_kRoadNodes.empty());
    EXPECT_EQ(t.m_kFootprint.GetRows(), 0u);
    EXPECT_FALSE(t.m_bStates[1]);
}

TEST(TileData, DamagedTilesFailCleanly)
{
    struct Case {
        const char* what;
        bytes::Image image;
    };
    std::vector<Case> cases;
    {
        bytes::Image i;
        TileHead(i, 2).I32(-1).I32(1);
        cases.push_back({"negative footprint rows", i});
    }
    {
        bytes::Image i;
        // The product overflows 32 bits: (2^31 - 1) squared leaves 1 in the low 32 bits, which
        // would pass for a footprint of one entry. The sizes must be checked without that wrap.
        TileHead(i, 2).I32(0x7FFFFFFF).I32(0x7FFFFFFF);
        cases.push_back({"footprint larger than the file", i});
    }
    {
        bytes::Image i;
        // 0 x 0x7FFFFFFF is 0 entries, so a check of the product alone would accept it. The counts
        // after it are valid, which leaves the side as the only reason to refuse.
        TileHead(i, 2).I32(0).I32(0x7FFFFFFF).I32(0).I32(0).I32(0).I32(0);
        cases.push_back({"empty footprint with a huge side", i});
    }
    // Puts -1 into one of the four counts per round and 0 into the rest; round 2, for example,
    // writes 0, 0, -1, 0 and so hits the building count.
    for (int which = 0; which < 4; ++which) {
        bytes::Image i;
        TileHead(i, 2).I32(0).I32(0);
        for (int k = 0; k < 4; ++k)
            i.I32(k == which ? -1 : 0);
        cases.push_back({"a negative section, object, building or road count", i});
    }
    {
        bytes::Image i;
        // Well formed at this point; the loop at the end writes the bad grid size into its bytes.
        TileHead(i, 2).I32(0).I32(0).I32(1).I16(1).I32(1);
        Cell(i, 2);
        cases.push_back({"cell with an item grid of 0xFFFFFFFF x 2", i});
    }
    // The bytes themselves read correctly. The tile is refused because the footprint refers to
    // section 9 while only section 0 exists.
    cases.push_back({"footprint naming section 9", Tile(2, 1, 1, 9)});
    {
        bytes::Image i;
        TileHead(i, 2).I32(0).I32(0).I32(0).I32(0).I32(1).I16(1).Str("B").I32(-1);
        cases.push_back({"building with a negative name count", i});
    }
    {
        bytes::Image i;
        // The link count is unsigned, so a test for negative numbers does not catch it; it has to
        // be measured against the bytes left, of which there are none.
        TileHead(i, 2).I32(0).I32(0).I32(0).I32(0).I32(0).I32(1).I16(1).F32(0).F32(0).I32(0).U32(0).U32(0xFFFFFFFF);
        cases.push_back({"road node with more links than the file holds", i});
    }
    for (Case& c : cases) {
        std::vector<uint8_t> data = c.image.Get();
        // The case is recognised by its text, so that text must keep the number, or the image
        // would go through unpatched and read successfully.
        if (std::string(c.what).find("0xFFFFFFFF") != std::string::npos) {
            // uirows, uicols and the door count end the image.
            const size_t at = data.size() - 12;
            const uint32_t rows = 0xFFFFFFFF, cols = 2;
            std::memcpy(&data[at], &rows, 4);
            std::memcpy(&data[at + 4], &cols, 4);
        }
        CCityTileData t;
        std::string error;
        EXPECT_FALSE(ReadInline(t, data, &error)) << c.what;
        // A refusal must also give a reason, not just return false.
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(TileData, TextsAreWrittenWithZerosAfterTheirTerminator)
{
    CCityTileData t;
    t.m_kText1.AllocBuffer(8, true);
    // The literal has 7 characters and its own terminator, exactly the 8 bytes of the buffer. The
    // text ends after "ab"; the rest is stale content that must not reach the file.
    std::memcpy(t.m_kText1.GetBuffer(), "ab\0junk", 8);
    t.m_kText1.ReleaseBuffer();
    const std::vector<uint8_t> written = StoreInline(t);
    // After both versions: the text's version, size 8, flags, then its buffer.
    const size_t at = 2 + 2 + 2 + 4 + 2;
    ASSERT_GT(written.size(), at + 8);
    EXPECT_EQ(std::vector<uint8_t>(written.begin() + at, written.begin() + at + 8),
              (std::vector<uint8_t>{'a', 'b', 0, 0, 0, 0, 0, 0}));
}
