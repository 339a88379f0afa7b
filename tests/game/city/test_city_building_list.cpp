// The grid's building list: sorted places, exact keys and the pick map.
#include "CityBuildingList.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Flattens the list into (id, key) pairs in its own iteration order, so that one vector comparison
// checks the sorting, the contents and the absence of duplicates together.
std::vector<std::pair<uint32_t, std::string>> Order(const CCityBuildingList& list)
{
    std::vector<std::pair<uint32_t, std::string>> out;
    for (const auto& b : list.Buildings())
        out.emplace_back(b->m_uiTileID, b->m_sBldg);
    return out;
}

}  // namespace

TEST(CityBuildingList, SortedByIdThenKeyDescending)
{
    CCityBuildingList list;
    list.FindOrInsert(1, "B");
    list.FindOrInsert(1, "A");
    list.FindOrInsert(3, "A");
    list.FindOrInsert(0, "Z");
    list.FindOrInsert(1, "\xC3");  // byte order: above every ASCII key
    // A repeated insert must hand back the entry already there; a second {1, "B"} would show up in
    // the expected order below.
    CCityTileBldg* again = list.FindOrInsert(1, "B");
    EXPECT_EQ(Order(list), (std::vector<std::pair<uint32_t, std::string>>{
                               {0, "Z"}, {1, "\xC3"}, {1, "B"}, {1, "A"}, {3, "A"}}));
    EXPECT_EQ(again, list.Find(1, "B"));
    EXPECT_EQ(again->m_sLabel, "");
    EXPECT_EQ(list.Find(1, "b"), nullptr);
    EXPECT_EQ(list.Find(2, "A"), nullptr);

    // Id 1 exists but has no key "C": a removal needs both parts to match, and a miss leaves the
    // five entries alone.
    EXPECT_FALSE(list.Remove(1, "C"));
    EXPECT_EQ(list.Buildings().size(), 5u);
    EXPECT_TRUE(list.Remove(1, "B"));
    EXPECT_FALSE(list.Remove(1, "B"));
    EXPECT_EQ(Order(list), (std::vector<std::pair<uint32_t, std::string>>{{0, "Z"}, {1, "\xC3"}, {1, "A"}, {3, "A"}}));
}

TEST(CityBuildingList, LabelsAndPickMap)
{
    CCityBuildingList list;
    CCityTileBldg* a = list.FindOrInsert(1, "A");
    CCityTileBldg* b = list.FindOrInsert(2, "B");
    a->m_sLabel = "Town hall";
    b->m_sLabel = "Town hall";
    // Two entries carry this label; the one that sorts first wins.
    EXPECT_EQ(list.FindByLabel("Town hall"), a);
    EXPECT_EQ(list.FindByLabel("Town"), nullptr);

    // These addresses are made up and serve purely as map keys, so nothing may dereference them.
    auto* n1 = reinterpret_cast<NiAVObject*>(0x10);
    auto* n2 = reinterpret_cast<NiAVObject*>(0x20);
    list.AddNode(a, n1);
    list.AddNode(b, n2);
    EXPECT_EQ(list.FindByNode(n1), a);
    // Removing an entry must also drop its node from the pick map, or a later pick would return a
    // dangling pointer.
    ASSERT_TRUE(list.Remove(1, "A"));
    EXPECT_EQ(list.FindByNode(n1), nullptr);
    EXPECT_EQ(list.FindByNode(n2), b);
}
