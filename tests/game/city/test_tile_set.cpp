// Tile sets: reading replaces the items, the empty set's bytes, the dump,
// and items that are not distinct new tile records.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "CTileSet.h"
#include "CityTestSupport.h"
#include "CCityTileData.h"

using namespace city_test;

namespace {

std::string SetBytes(CTileSet& set)
{
    // EXPECT is used because ASSERT needs a function that returns void. After a failed save the
    // bytes written so far are still returned.
    CityByteSink sink;
    EXPECT_TRUE(set.Save(sink));
    return sink.m_kBytes;
}

bool LoadBytes(CTileSet& set, const std::string& data)
{
    // The size is passed along because the data holds zero bytes and can't be measured as a C
    // string.
    CityBytesStream stream(data.data(), data.size());
    return set.Load(stream);
}

}  // namespace

TEST(TileSet, AnEmptySetIsItsVersionAndCount)
{
    CTileSet set;
    // Two bytes hold version 1 and four hold the count 0, low byte first. The length 6 is given
    // because the literal would otherwise end at its first zero.
    EXPECT_EQ(SetBytes(set), std::string("\x01\x00\x00\x00\x00\x00", 6));
}

TEST(TileSet, ReadingReplacesTheItemsAndSetsTheirOwner)
{
    CTileSet source;
    source.m_kItems.push_back(new CCityTileData);
    source.m_kItems.push_back(new CTileBase);
    static_cast<CCityTileData*>(source.m_kItems[0])->m_nR = 5;
    const std::string data = SetBytes(source);

    CTileSet target;
    // The target starts with three items and another value, so appending would give five items and
    // keeping the old first one would give 99.
    auto* old = new CCityTileData;
    old->m_nR = 99;
    target.m_kItems.push_back(old);
    target.m_kItems.push_back(new CTileBase);
    target.m_kItems.push_back(new CTileBase);
    ASSERT_TRUE(LoadBytes(target, data));
    ASSERT_EQ(target.m_kItems.size(), 2u);
    // The cast works only if the record brought back the derived class and not a plain CTileBase.
    auto* first = dynamic_cast<CCityTileData*>(target.m_kItems[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_nR, 5);
    EXPECT_EQ(target.m_kItems[1]->GetClassName(), "CTileBase");
    for (CTileBase* item : target.m_kItems)
        EXPECT_EQ(item->m_pOwner, &target);
    EXPECT_EQ(SetBytes(target), data);
}

TEST(TileSet, DumpWritesOneLinePerItemAndAnEmptyLine)
{
    CTileSet set;
    set.m_kItems.push_back(new CCityTileData);
    set.m_kItems.push_back(new CCityTileData);
    std::ostringstream out;
    set.Dump(out);
    // The text ends in two line breaks: one closes the last item's line, the other is the empty
    // line.
    EXPECT_EQ(out.str(), "[0] \n[1] \n\n");
}

TEST(TileSet, ItemsMustBeDistinctNewTiles)
{
    struct Case {
        const char* what;
        // Writes the second record. The first is a good tile in every case, so the second one
        // causes the failure.
        std::function<void(bytes::Image&)> second;
    };
    // The back reference names record 0, the tile already read as the first item, so the set would
    // hold one object twice.
    const Case cases[] = {
        {"back reference", [](bytes::Image& i) { i.U8(1).I32(0); }},
        {"null", [](bytes::Image& i) { i.NullRecord(); }},
        {"forward reference", [](bytes::Image& i) { i.U8(6).I32(3); }},
        {"not a tile", [](bytes::Image& i) { i.NewRecord(1, "CSectionData").I16(1).I32(0); }},
        {"negative count inside", [](bytes::Image& i) { TileHead(i.NewRecord(1, "CCityTileData"), 2).I32(-1); }},
    };
    for (const Case& c : cases) {
        bytes::Image image;
        image.I16(1).U32(2);
        EmptyTileBody(image.NewRecord(0, "CCityTileData"));
        c.second(image);
        CTileSet set;
        // An item held before the load must be gone after it fails, as must the good first record.
        set.m_kItems.push_back(new CTileBase);
        EXPECT_FALSE(LoadBytes(set, std::string(image.Get().begin(), image.Get().end()))) << c.what;
        EXPECT_TRUE(set.m_kItems.empty()) << c.what;
    }
    bytes::Image huge;
    // The count claims 4294967295 items and no record follows it.
    huge.I16(1).U32(0xFFFFFFFF);
    CTileSet set;
    EXPECT_FALSE(LoadBytes(set, std::string(huge.Get().begin(), huge.Get().end())));
}

TEST(TileSet, FilesAreWrittenWholeAndReadBack)
{
    // The process id keeps test processes that run at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("vltr-tileset-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "set.bin").string();
    CTileSet set;
    set.m_kItems.push_back(new CCityTileData);
    ASSERT_TRUE(set.SaveFile(path));
    CTileSet again;
    ASSERT_TRUE(again.LoadFile(path));
    EXPECT_EQ(again.m_kItems.size(), 1u);
    EXPECT_FALSE(again.LoadFile((dir / "missing.bin").string()));
    // Saving does not create a missing parent folder.
    EXPECT_FALSE(set.SaveFile((dir / "no-such-folder" / "set.bin").string()));
    std::filesystem::remove_all(dir);
}
