// Tile definition files: the tag, the four variant records, paths, and
// loading the models of chosen variants from the tile's bundle.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "CObject3D.h"
#include "CityTileFiles.h"
#include "ObjectCatalogFile.h"

using namespace city_test;

namespace {

// Every variant present and empty.
bool HasFourEmptyTiles(const CCityTileExt& tile)
{
    for (int i = 0; i < 4; ++i) {
        const CCityTileData* t = tile.GetTile(i);
        if (!t || !t->m_kObjects.empty() || !t->m_kSections.empty() || t->m_kFootprint.GetRows() != 0)
            return false;
    }
    // Four variants are the limit: index 4 gives null, not another empty tile.
    return tile.GetTile(4) == nullptr;
}

std::string ValidBytes()
{
    CCityTileExt tile;
    // One object per variant, each with its own name, so that a reader that mixes up the slots is
    // noticed.
    FillDefinition(tile, "Corner", {{"A"}, {"B"}, {"C"}, {"D"}});
    return DefinitionBytes(tile);
}

// The head of a file up to the first record: tag, version, name, text.
bytes::Image Head()
{
    bytes::Image i;
    // The length 14 takes in the terminating zero after the 13 characters; without it the string
    // would stop short and the tag would lack its last byte.
    for (const char c : std::string("VLTR TileData", 14))
        i.U8(static_cast<uint8_t>(c));
    i.I16(1).Str("Corner");
    return Text(i);
}

int ReadBytes(CCityTileExt& tile, const std::string& data, size_t* consumed = nullptr)
{
    CityBytesStream stream(data.data(), data.size());
    const int result = tile.Read(stream);
    // What was read is the whole length less what the stream has left. Callers that do not need it
    // pass no pointer.
    if (consumed)
        *consumed = data.size() - stream.MemoryLeft();
    return result;
}

}  // namespace

TEST(TileFile, WrittenFileStartsWithTheTagAndVersion)
{
    const std::string bytes = ValidBytes();
    // Written out as numbers, not built with Head, so that a change to the format cannot pass by
    // altering both sides. The last two bytes are version 1, low byte first.
    const unsigned char head[] = {0x56, 0x4C, 0x54, 0x52, 0x20, 0x54, 0x69, 0x6C,
                                  0x65, 0x44, 0x61, 0x74, 0x61, 0x00, 0x01, 0x00};
    ASSERT_GE(bytes.size(), sizeof(head));
    EXPECT_EQ(std::memcmp(bytes.data(), head, sizeof(head)), 0);
    CCityTileExt tile;
    ASSERT_EQ(ReadBytes(tile, bytes), TILE_LOAD_OK);
    EXPECT_EQ(tile.GetName(), "Corner");
    EXPECT_EQ(tile.GetTile(3)->m_kObjects[0]->m_sName, "D");
    EXPECT_EQ(DefinitionBytes(tile), bytes);
}

TEST(TileFile, AWrongTagIsRefusedWithFourEmptyTiles)
{
    const std::string good = ValidBytes();
    // Covers the 13 characters of the tag but not the zero that ends it. The XOR changes one bit,
    // turning V into v for example, so the comparison must respect letter case.
    for (size_t k = 0; k < 13; ++k) {
        std::string bad = good;
        bad[k] = static_cast<char>(bad[k] ^ 0x20);
        CCityTileExt tile;
        // A wrong tag is found before the name is read, so the definition keeps the name it had
        // while its variants are replaced by empty ones.
        tile.m_kName = "Kept";
        EXPECT_EQ(ReadBytes(tile, bad), TILE_LOAD_REFUSED) << k;
        EXPECT_TRUE(HasFourEmptyTiles(tile)) << k;
        EXPECT_EQ(tile.GetName(), "Kept") << k;
    }
    // 100 other bytes, then a whole valid file: the reader stops at 100.
    const std::string other = std::string(100, 'A') + good;
    CCityTileExt tile;
    size_t consumed = 0;
    EXPECT_EQ(ReadBytes(tile, other, &consumed), TILE_LOAD_REFUSED);
    EXPECT_EQ(consumed, 100u);
    EXPECT_TRUE(HasFourEmptyTiles(tile));
    // A file that ends inside the tag.
    EXPECT_EQ(ReadBytes(tile, "VLTR"), TILE_LOAD_REFUSED);
}

TEST(TileFile, EachSlotMustHoldANewTileDataRecord)
{
    struct Case {
        const char* what;
        // Writes the record for slot 1. The other three slots are valid, so a refusal can only
        // come from this one.
        std::function<void(bytes::Image&)> second;
    };
    const Case cases[] = {
        {"null", [](bytes::Image& i) { i.NullRecord(); }},
        {"back reference to slot 0", [](bytes::Image& i) { i.U8(1).I32(0); }},
        {"forward reference", [](bytes::Image& i) { i.U8(5).I32(7); }},
        {"base class", [](bytes::Image& i) { i.NewRecord(1, "CTileBase").I16(1); }},
        {"other class", [](bytes::Image& i) { i.NewRecord(1, "CSectionData").I16(1).I32(0); }},
        {"unknown class", [](bytes::Image& i) { i.NewRecord(1, "NoSuchClass"); }},
        {"id used twice", [](bytes::Image& i) { EmptyTileBody(i.NewRecord(0, "CCityTileData")); }},
        {"footprint naming section 9",
         [](bytes::Image& i) {
             // The class is right here and the contents are wrong: a 1 x 1 footprint names section
             // 9, and the counts that follow say there are no sections.
             TileHead(i.NewRecord(1, "CCityTileData"), 2).I32(1).I32(1).I16(1).U8(9).U8(0).I16(0);
             i.I32(0).I32(0).I32(0).I32(0);
         }},
    };
    for (const Case& c : cases) {
        bytes::Image image = Head();
        EmptyTileBody(image.NewRecord(0, "CCityTileData"));
        c.second(image);
        // Ids rise with the slots; slot 0 used 0 and slot 1 is expected to use 1.
        for (int32_t id = 2; id < 4; ++id)
            EmptyTileBody(image.NewRecord(id, "CCityTileData"));
        const std::string data(image.Get().begin(), image.Get().end());
        CCityTileExt tile;
        EXPECT_EQ(ReadBytes(tile, data), TILE_LOAD_REFUSED) << c.what;
        // Slot 0 had a good record, yet it is empty as well: a file is taken whole or not at all.
        EXPECT_TRUE(HasFourEmptyTiles(tile)) << c.what;
    }
    // The same image with four new records reads.
    bytes::Image image = Head();
    for (int32_t id = 0; id < 4; ++id)
        EmptyTileBody(image.NewRecord(id, "CCityTileData"));
    CCityTileExt tile;
    EXPECT_EQ(ReadBytes(tile, std::string(image.Get().begin(), image.Get().end())), TILE_LOAD_OK);
}

TEST(TileFile, EveryCutFailsCleanly)
{
    const std::string good = ValidBytes();
    // Runs from an empty file to one byte short of the whole, so no byte at the end is optional.
    // The checks are fatal, as one fault would otherwise be reported for a long run of lengths.
    for (size_t n = 0; n < good.size(); ++n) {
        CCityTileExt tile;
        ASSERT_EQ(ReadBytes(tile, good.substr(0, n)), TILE_LOAD_REFUSED) << n;
        ASSERT_TRUE(HasFourEmptyTiles(tile)) << n;
    }
}

TEST(TileFile, SetPathsSplitsTheDefinitionsPath)
{
    CCityTileExt tile;
    tile.m_kName = "Other";
    tile.SetPaths("C:\\Tiles\\Corner.act");
    EXPECT_EQ(tile.GetName(), "Corner");
    // The folder loses the drive while the object folder keeps it. The name becomes the file's
    // name without its extension and replaces the one set before.
    EXPECT_EQ(tile.GetFolder(), "\\Tiles\\");
    EXPECT_EQ(tile.GetObjectFolder(), "C:\\Tiles\\Objects\\");
}

class TileLoadTest : public CityFilesTest {
protected:
    void SetUp() override
    {
        CityFilesTest::SetUp();
        // Sets the shared load folder to a place no test loads from. Loading a tile changes it for
        // a while, and ExpectRestored checks that this value is back.
        StoreLoadFolder("Elsewhere\\x.nif");
    }
    // Variant i stands model "Vi" (variant 3 none when `lastEmpty`).
    void WriteCorner(bool lastEmpty)
    {
        std::vector<std::vector<std::string>> models = {{"V0"}, {"V1"}, {"V2"}, {"V3"}};
        // The bundle still holds V3; only the definition's variant 3 loses its object. A tile
        // without objects counts as holding none, which is enough for the load to report a missing
        // model.
        if (lastEmpty)
            models[3].clear();
        WriteDefinition("Tiles", "Corner", models, {"V0", "V1", "V2", "V3"});
    }
    static bool Held(const CCityTileExt& tile, int variant)
    {
        // Some models held is not enough, and neither is a variant without objects.
        return tile.GetTile(variant)->GetModelLoadState() == MODELS_ALL_HELD;
    }
    void ExpectRestored()
    {
        EXPECT_EQ(GetObjectFolder(), "Elsewhere\\");
        std::vector<NiPointer<NiNode>> found;
        // The bundle is registered in the catalogs only during a load. Left there, it would answer
        // later lookups for other tiles, so this is checked after failed loads as well.
        EXPECT_EQ(LookupInObjectCatalogs("V0.nif", found), 0) << "the bundle is still registered";
    }
};

TEST_F(TileLoadTest, LoadsTheModelsOfTheChosenVariantsFromTheBundle)
{
    WriteCorner(false);
    CCityTileExt tile;
    ASSERT_EQ(tile.LoadFile("Tiles\\Corner.act", true, 2), TILE_LOAD_OK);
    EXPECT_EQ(tile.GetBundlePath(), "Tiles\\Objects\\Corner.nif");
    EXPECT_FALSE(Held(tile, 0));
    EXPECT_TRUE(Held(tile, 2));
    // The models of variants not asked for are not even created.
    EXPECT_EQ(Object3DManager::Get()->Find("V0"), nullptr);
    ExpectRestored();
    // 7 is no variant: the call reports success and loads nothing. Nor is it read as a set of
    // bits, since variant 1 would then be held.
    EXPECT_EQ(tile.LoadObjects(7), TILE_LOAD_OK);
    EXPECT_FALSE(Held(tile, 1));
    EXPECT_EQ(tile.LoadObjects(kAllTileVariants), TILE_LOAD_OK);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Held(tile, i)) << i;
    ExpectRestored();
    // The templates stay referenced while the definition holds them.
    CObject3D* v2 = Object3DManager::Get()->Find("V2");
    ASSERT_NE(v2, nullptr);
    // Variant 2 was covered by both load calls, yet the definition holds a single reference: a
    // model already held is not taken again.
    EXPECT_EQ(v2->GetRefCount(), 1u);
    tile.Reset(true);
}

TEST_F(TileLoadTest, AMissingModelGivesThreeAfterEveryVariantWasTried)
{
    WriteCorner(true);
    // Static because the hook is a lambda without captures and so cannot reach a local variable.
    // It keeps its contents if the test is repeated in one process, hence the clear.
    static std::vector<std::string> built;
    built.clear();
    g_pfnObject3DWrapHook = [](CObject3D* object) { built.emplace_back(object->NameText()); };
    CCityTileExt tile;
    EXPECT_EQ(tile.LoadFile("Tiles\\Corner.act", true, kAllTileVariants), TILE_LOAD_MODEL_MISSING);
    // Three variants did load, but one missing model discards them all.
    EXPECT_TRUE(HasFourEmptyTiles(tile));
    EXPECT_FALSE(tile.IsLoaded());
    // Taken off once the load is done, so that objects created later are not added to the list.
    g_pfnObject3DWrapHook = nullptr;
    // Every variant was tried.
    EXPECT_EQ(built, (std::vector<std::string>{"V0", "V1", "V2"}));
    ExpectRestored();
    // A failed definition loads nothing more.
    EXPECT_EQ(tile.LoadObjects(kAllTileVariants), TILE_LOAD_OK);
}

TEST_F(TileLoadTest, UnopenableAndRefusedFiles)
{
    CCityTileExt tile;
    EXPECT_EQ(tile.LoadFile("Tiles\\Missing.act", false, 0), TILE_LOAD_CANNOT_OPEN);
    EXPECT_EQ(tile.LoadFile("..\\Corner.act", false, 0), TILE_LOAD_CANNOT_OPEN);
    // No tag within its 100 bytes, so the file opens but is refused, which is a different result
    // from one that cannot be opened.
    Write("Tiles/Bad.act", std::string(100, 'x'));
    EXPECT_EQ(tile.LoadFile("Tiles\\Bad.act", true, 0), TILE_LOAD_REFUSED);
    EXPECT_TRUE(HasFourEmptyTiles(tile));
    ExpectRestored();
}

TEST_F(TileLoadTest, InstancesAreClonesOfHeldTemplatesPlacedByTheObject)
{
    WriteCorner(false);
    CCityTileExt tile;
    ASSERT_EQ(tile.LoadFile("Tiles\\Corner.act", true, 1), TILE_LOAD_OK);
    // A reference to the tile's own object. It is changed after the load to show that the
    // placement is taken when an instance is made, not when the model is loaded.
    CCityTileObjectData& object = *tile.GetTile(1)->m_kObjects[0];
    object.m_fX = 3.0f;
    object.m_fScale = -0.5f;
    NiPointer<CObject3D> clone = object.CreateInstance();
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->NameText(), "V1");
    EXPECT_EQ(clone->GetTranslate().x, 3.0f);
    // As with ApplyTo, the sign of the scale is dropped: -0.5 becomes 0.5.
    EXPECT_EQ(clone->GetScale(), 0.5f);
    // Not loaded: no instance, and nothing is loaded for it.
    EXPECT_EQ(tile.GetTile(0)->m_kObjects[0]->CreateInstance(), nullptr);
    EXPECT_EQ(Object3DManager::Get()->Find("V0"), nullptr);
    // Lets the instance go first, so that the definition is the only holder left when the store is
    // emptied.
    clone = nullptr;
    // The store lets go of a template the definition still holds; the
    // definition's release frees it.
    Object3DManager::Get()->DeleteAll();
    // Find looks only in the store, so it gives null although the definition keeps the template
    // alive until Reset.
    EXPECT_EQ(Object3DManager::Get()->Find("V1"), nullptr);
    tile.Reset(true);
}
