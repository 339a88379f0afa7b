// Object catalogs: the tag, merged entries, saving in name order and
// reopening, lookups from the last registered catalog first, and object
// files found in catalogs when missing on disk.
#include <gtest/gtest.h>

#include "NiExtTestSupport.h"
#include "NiStream.h"
#include "ObjectCatalogFile.h"

namespace {

// Tests ObjectCatalogFile alone and as a fallback source for the object store. A catalog is a
// scene file whose first top object is a tag and whose other top objects are entries named after
// object files, with the objects as their children. Open merges and sorts these entries; after
// RegisterObjectCatalog the store's LoadFile searches them for files not on disk. The tests make
// variants by replacing words in one text fixture and tell from the resulting object names which
// source was used.
class CatalogTest : public NiExtFilesTest {
protected:
    void SetUp() override
    {
        NiExtFilesTest::SetUp();
        StoreLoadFolder("Objects\\index.txt");
        WriteFixture("Objects/props.cat", "catalog_10_2_0_0.txt");
    }
    // A null node gives an empty list and empty slots are skipped. An unnamed child becomes "",
    // because a std::string may not be built from a null pointer.
    static std::vector<std::string> ChildNames(const NiNode* node)
    {
        std::vector<std::string> names;
        for (uint32_t i = 0; node && i < node->GetArrayCount(); ++i)
            if (const NiAVObject* child = node->GetAt(i))
                names.emplace_back(child->NameText() ? child->NameText() : "");
        return names;
    }
    Object3DManager& M() { return *Object3DManager::Get(); }
};

}  // namespace

TEST_F(CatalogTest, EntriesOfOneNameMergeUnderTheFirst)
{
    ObjectCatalogFile catalog;
    ASSERT_TRUE(catalog.Open("props.cat"));
    EXPECT_EQ(catalog.GetName(), "props.cat");
    // Tree and Tree2 share the name tree.nif, so three entries in the file become two, sorted by
    // name and not in file order.
    EXPECT_EQ(catalog.GetEntryNames(), (std::vector<std::string>{"lamp.nif", "tree.nif"}));
    EXPECT_EQ(ChildNames(catalog.GetEntry("tree.nif")), (std::vector<std::string>{"Scene Root", "Branch"}));
    std::vector<NiPointer<NiNode>> found;
    EXPECT_EQ(catalog.Lookup("tree.nif", found), 2);
    // Letter case counts. A miss adds nothing to found, which keeps its two objects.
    EXPECT_EQ(catalog.Lookup("Tree.nif", found), 0);
    EXPECT_EQ(found.size(), 2u);
}

TEST_F(CatalogTest, TagElsewhereThanFirstDoesNotOpen)
{
    const std::string text = ReadSceneFixture("catalog_10_2_0_0.txt");
    // The tag is present and intact but comes second; its position alone must make Open fail.
    WriteScene("Objects/second.cat", Replaced(text, "top Tag Tree Lamp Tree2", "top Lamp Tag Tree Tree2"));
    // The tag is in first place but lacks its last character.
    WriteScene("Objects/renamed.cat", Replaced(text, "ZQNICAT0001$", "ZQNICAT0001"));
    for (const char* name : {"second.cat", "renamed.cat", "missing.cat"}) {
        ObjectCatalogFile catalog;
        EXPECT_FALSE(catalog.Open(name)) << name;
        EXPECT_EQ(catalog.GetEntryCount(), 0u) << name;
    }
}

TEST_F(CatalogTest, SaveWritesTheTagThenEntriesInOrderAndReopens)
{
    ObjectCatalogFile catalog;
    ASSERT_TRUE(catalog.Open("props.cat"));
    // Save is given the folder, while Open below finds the same file by its bare name through the
    // load folder.
    ASSERT_TRUE(catalog.Save("Objects/saved.cat"));
    {
        NiStream stream;
        ASSERT_TRUE(stream.LoadFromFile("Objects/saved.cat"));
        std::vector<std::string> tops;
        for (uint32_t i = 0; i < stream.GetTopObjectCount(); ++i)
            tops.emplace_back(static_cast<NiObjectNET*>(stream.GetTopObjectAt(i))->NameText());
        // The tag has to be written first, or Open would refuse the saved file.
        EXPECT_EQ(tops, (std::vector<std::string>{"ZQNICAT0001$", "lamp.nif", "tree.nif"}));
    }
    ObjectCatalogFile again;
    ASSERT_TRUE(again.Open("saved.cat"));
    EXPECT_EQ(again.GetEntryNames(), catalog.GetEntryNames());
    for (const std::string& entry : catalog.GetEntryNames())
        EXPECT_EQ(ChildNames(again.GetEntry(entry.c_str())), ChildNames(catalog.GetEntry(entry.c_str())));
    // Saving under its own name replaces the file in place.
    EXPECT_TRUE(again.SaveToOwnName());
    ObjectCatalogFile unnamed;
    // It was never opened, so it has no name to save under.
    EXPECT_FALSE(unnamed.SaveToOwnName());
}

TEST_F(CatalogTest, MissingObjectFilesAreFoundInTheLastRegisteredCatalog)
{
    ObjectCatalogFile first;
    ASSERT_TRUE(first.Open("props.cat"));
    const std::string text = ReadSceneFixture("catalog_10_2_0_0.txt");
    // Both catalogs have an entry lamp.nif; only the object inside is renamed, so the name found
    // in the store tells which catalog answered.
    WriteScene("Objects/newer.cat", Replaced(text, "\"Lamp\"", "\"NewLamp\""));
    ObjectCatalogFile second;
    ASSERT_TRUE(second.Open("newer.cat"));
    RegisterObjectCatalog(&first);
    RegisterObjectCatalog(&second);
    EXPECT_EQ(M().LoadFile("lamp.nif"), 1);
    EXPECT_NE(M().Find("NewLamp"), nullptr);
    EXPECT_EQ(M().Find("Lamp"), nullptr);
    // Two objects: "Scene Root" is numbered, the other keeps its name.
    EXPECT_EQ(M().LoadFile("tree.nif"), 2);
    EXPECT_NE(M().Find("tree00"), nullptr);
    EXPECT_NE(M().Find("Branch"), nullptr);
    UnregisterObjectCatalog(&second);
    // The folder is dropped for the catalog search, where entries are plain file names. With the
    // second catalog gone the first one answers, and Lamp is new to the store, so it counts as 1.
    EXPECT_EQ(M().LoadFile("Objects\\lamp.nif"), 1);
    EXPECT_NE(M().Find("Lamp"), nullptr);
    // The destructor unregisters: nothing is found once both are gone.
}

TEST_F(CatalogTest, FileOnDiskComesBeforeTheCatalogs)
{
    ObjectCatalogFile catalog;
    ASSERT_TRUE(catalog.Open("props.cat"));
    RegisterObjectCatalog(&catalog);
    WriteFixture("Objects/lamp.nif", "object_one_10_2_0_0.txt");
    EXPECT_EQ(M().LoadFile("lamp.nif"), 1);
    // The file on disk holds one "Scene Root", which is renamed to lamp; the catalog's object
    // would have arrived as Lamp.
    EXPECT_NE(M().Find("lamp"), nullptr);
    EXPECT_EQ(M().Find("Lamp"), nullptr);
}

TEST_F(CatalogTest, DamagedCatalogsFailCleanly)
{
    const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("catalog_10_2_0_0.txt"));
    for (size_t cut : CutOffsets(bytes.size())) {
        Write("Objects/cut.cat", std::string(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
        ObjectCatalogFile catalog;
        EXPECT_FALSE(catalog.Open("cut.cat")) << cut;
        // A failed Open must not leave the entries it had read so far.
        EXPECT_EQ(catalog.GetEntryCount(), 0u);
    }
}
