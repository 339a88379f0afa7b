// 3D objects by name: loading object files into templates, renaming "Scene
// Root", data values, clones and their templates, the store's bookkeeping
// (removal, shutdown), paths, damaged files and a load racing clones.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "CObject3D.h"
#include "NiExtTestSupport.h"
#include "NiStream.h"
#include "Object3DManager.h"

namespace {

// Runs the object store and CObject3D against object files written into the test's data folder.
// LoadFile turns a file's objects into named templates, Find returns them as plain pointers, and
// the clone calls return objects that hold a reference to their template. The store holds no
// reference of its own, so a template's life depends on its clones and on pointers kept by the
// test. Several tests therefore end by comparing the live object count with m_iLiveAtStart, which
// exposes leaks.
class Object3DTest : public NiExtFilesTest {
protected:
    void SetUp() override
    {
        NiExtFilesTest::SetUp();
        // Sets the folder for bare names: LoadFile("house.nif") then finds Objects/house.nif.
        StoreLoadFolder("Objects\\index.txt");
        WriteFixture("Objects/house.nif", "object_one_10_2_0_0.txt");
        WriteFixture("Objects/block.nif", "object_three_10_2_0_0.txt");
    }
    Object3DManager& M() { return *Object3DManager::Get(); }
};

// File-level because the hook is a free function with nowhere else to put its results. The
// pointers hold no reference, so the list is cleared before use.
std::vector<CObject3D*> s_kWrapped;
void RecordWrap(CObject3D* object) { s_kWrapped.push_back(object); }

}  // namespace

TEST_F(Object3DTest, OneSceneRootTakesTheFileBaseNameAndItsDataValues)
{
    s_kWrapped.clear();
    g_pfnObject3DWrapHook = &RecordWrap;
    // EXPECT rather than ASSERT: a failed load must still reach the next line, or the global hook
    // would stay set for later tests.
    EXPECT_EQ(M().LoadFile("house.nif"), 1);
    g_pfnObject3DWrapHook = nullptr;
    CObject3D* house = M().Find("house");
    ASSERT_NE(house, nullptr);
    EXPECT_TRUE(house->IsRegistered());
    EXPECT_EQ(house->GetTemplate(), nullptr);
    EXPECT_EQ(house->GetData0(), 7);
    EXPECT_EQ(house->GetData1(), 0);
    ASSERT_EQ(house->GetArrayCount(), 1u);
    EXPECT_STREQ(house->GetAt(0)->NameText(), "Door");
    EXPECT_EQ(M().Find("Scene Root"), nullptr);
    // The hook saw the object made from the file's node.
    ASSERT_EQ(s_kWrapped.size(), 1u);
    EXPECT_EQ(s_kWrapped[0], house);
}

TEST_F(Object3DTest, SeveralSceneRootsAreNumberedAndDataDefaultsToOneZero)
{
    EXPECT_EQ(M().LoadFile("block.nif"), 3);
    struct Row {
        const char* name;
        int32_t data0;
        int32_t data1;
    };
    // With several roots the file's base name becomes a prefix, followed by a two-digit number
    // counted from 00. A single root, as in house.nif, takes the bare name.
    for (const Row& row : {Row{"block00", 1, 0}, Row{"block01", 4, 9}, Row{"block02", 1, 0}}) {
        CObject3D* object = M().Find(row.name);
        ASSERT_NE(object, nullptr) << row.name;
        EXPECT_EQ(object->GetData0(), row.data0) << row.name;
        EXPECT_EQ(object->GetData1(), row.data1) << row.name;
    }
}

TEST_F(Object3DTest, SecondLoadAddsNothingAndTheLiveCountReturns)
{
    ASSERT_EQ(M().LoadFile("block.nif"), 3);
    const int32_t live = CObject3D::GetTotalObjects();
    const uint32_t count = M().GetCount();
    EXPECT_EQ(M().LoadFile("block.nif"), 0);
    // The names are already taken, so whatever the second load builds must be released again; a
    // higher count here would be a leak.
    EXPECT_EQ(CObject3D::GetTotalObjects(), live);
    EXPECT_EQ(M().GetCount(), count);
}

TEST_F(Object3DTest, CloneMostRecentFollowsTheLastLoad)
{
    ASSERT_EQ(M().LoadFile("block.nif"), 3);
    NiPointer<CObject3D> clone = M().CloneMostRecent();
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->NameText(), "block02");
    EXPECT_EQ(clone->GetTemplate(), M().Find("block02"));
    EXPECT_EQ(M().LoadFile("missing.nif"), 0);
    // A failed load also clears the most recent object. Otherwise the caller would receive a copy
    // of block02 for a file that was never read.
    EXPECT_EQ(M().CloneMostRecent(), nullptr);
    EXPECT_EQ(M().CloneByName("nobody"), nullptr);
}

TEST_F(Object3DTest, ClonesReferToTheFirstTemplateAndKeepItAlive)
{
    ASSERT_EQ(M().LoadFile("house.nif"), 1);
    CObject3D* house = M().Find("house");
    NiPointer<CObject3D> first = M().CloneByName("house");
    ASSERT_NE(first, nullptr);
    // A clone of a clone must not form a chain: it refers to house directly, so dropping the first
    // clone cannot affect it.
    NiPointer<CObject3D> second = static_cast<CObject3D*>(NiObject::MakeClone(first));
    EXPECT_EQ(first->GetTemplate(), house);
    EXPECT_EQ(second->GetTemplate(), house);
    EXPECT_EQ(second->GetData0(), 7);
    // One reference for each clone and none from the store.
    EXPECT_EQ(house->GetRefCount(), 2u);
    // The template lives while clones hold it and leaves the store with the
    // last of them.
    first = nullptr;
    EXPECT_EQ(M().Find("house"), house);
    // The last reference goes here and the template is destroyed, so from now on house may not be
    // dereferenced; the check below asks by name.
    second = nullptr;
    EXPECT_EQ(M().Find("house"), nullptr);
    EXPECT_EQ(CObject3D::GetTotalObjects(), m_iLiveAtStart);
}

TEST_F(Object3DTest, ObjectRecordSavesAndLoadsWithItsTwoValues)
{
    const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("cobject3d_10_2_0_0.txt"));
    {
        NiStream stream;
        ASSERT_TRUE(LoadBytes(stream, bytes)) << stream.GetErrorText();
        CObject3D* crate = static_cast<CObject3D*>(
            NiObject::CastIfKindOf(&CObject3D::ms_RTTI, stream.GetTopObjectAt(0)));
        ASSERT_NE(crate, nullptr);
        EXPECT_EQ(crate->GetData0(), 7);
        EXPECT_EQ(crate->GetData1(), 3);
        // Saving gives back the very bytes that were loaded, so no field is lost or reordered.
        EXPECT_EQ(SaveToBytes(stream), bytes);
    }
    // A file's own 3D object is cloned into the store with its values.
    Write("Objects/crate.nif", std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(M().LoadFile("crate.nif"), 1);
    // The object is not called "Scene Root", so it keeps its own name instead of taking crate from
    // the file.
    CObject3D* crate = M().Find("Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->GetData0(), 7);
    EXPECT_EQ(crate->GetData1(), 3);
}

TEST_F(Object3DTest, RemovedTemplateLeavesTheNewcomerUnderItsName)
{
    ASSERT_EQ(M().LoadFile("house.nif"), 1);
    NiPointer<CObject3D> old = M().Remove("house");
    ASSERT_NE(old, nullptr);
    CObject3D* newcomer = new CObject3D("house", nullptr);
    ASSERT_TRUE(M().Add(newcomer));
    EXPECT_FALSE(M().Add(newcomer));
    // This destroys the removed object. Its end must not unregister by name alone, since house now
    // belongs to the newcomer.
    old = nullptr;
    EXPECT_EQ(M().Find("house"), newcomer);
}

TEST_F(Object3DTest, DeleteAllKeepsReferencedTemplatesForTheirUsers)
{
    ASSERT_EQ(M().LoadFile("block.nif"), 3);
    NiPointer<CObject3D> held = M().Find("block00");
    // Three situations in one store: block00 is held directly, block01 through its clone, and
    // block02 by nobody.
    NiPointer<CObject3D> clone = M().CloneByName("block01");
    M().DeleteAll();
    EXPECT_EQ(M().GetCount(), 0u);
    // Kept alive and unregistered: dropping them later touches no store.
    EXPECT_FALSE(held->IsRegistered());
    EXPECT_EQ(clone->GetTemplate()->GetRefCount(), 1u);
    // held, the clone and the clone's template are still alive, so the shutdown check for a zero
    // count has to fail and be recorded.
    bool reported = false;
    for (const platform::AssertRecord& a : platform::RecordedAsserts())
        reported = reported || a.expression == "CObject3D::GetTotalObjects() == 0";
    EXPECT_TRUE(reported);
    held = nullptr;
    clone = nullptr;
    EXPECT_EQ(CObject3D::GetTotalObjects(), m_iLiveAtStart);
}

TEST_F(Object3DTest, NamesResolveThroughTheDataRoot)
{
    // A name with a folder is used as given, in any letter case.
    EXPECT_EQ(M().LoadFile("OBJECTS\\House.NIF"), 1);
    // The name follows the caller's spelling, House, and not the file on disk.
    EXPECT_NE(M().Find("House"), nullptr);
    // Nothing outside the data root opens.
    Write("../escape.nif", "x");
    EXPECT_EQ(M().LoadFile("../escape.nif"), 0);
    EXPECT_EQ(M().LoadFile("..\\..\\etc\\passwd"), 0);
    // It was written beside the data folder, not inside it, so the test deletes it itself.
    std::filesystem::remove(m_root / "../escape.nif");
}

TEST_F(Object3DTest, DamagedObjectFilesFailCleanly)
{
    const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("object_three_10_2_0_0.txt"));
    for (size_t cut : CutOffsets(bytes.size())) {
        Write("Objects/cut.nif", std::string(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
        EXPECT_EQ(M().LoadFile("cut.nif"), 0) << cut;
    }
    // Objects built before the data ran out must have been released too.
    EXPECT_EQ(CObject3D::GetTotalObjects(), m_iLiveAtStart);
}

TEST_F(Object3DTest, LoadOnOneThreadWhileAnotherClones)
{
    ASSERT_EQ(M().LoadFile("house.nif"), 1);
    // Without this reference the first clone to be dropped would take the template out of the
    // store with it, and the next CloneByName would return null.
    NiPointer<CObject3D> keep = M().Find("house");
    for (int i = 0; i < 8; ++i)
        WriteFixture("Objects/extra" + std::to_string(i) + ".nif", "object_three_10_2_0_0.txt");
    std::atomic<bool> done{false};
    std::thread cloner([&] {
        while (!done.load()) {
            NiPointer<CObject3D> clone = M().CloneByName("house");
            EXPECT_NE(clone, nullptr);
        }
    });
    int32_t added = 0;
    // No ASSERT may stand between starting the thread and joining it: an early return would
    // destroy a joinable std::thread, which ends the process.
    for (int i = 0; i < 8; ++i)
        added += M().LoadFile(("extra" + std::to_string(i) + ".nif").c_str());
    // Must come before the join, since the cloner loops until it sees the flag.
    done = true;
    cloner.join();
    // 8 files with 3 objects each; the differing base names keep the numbered names from clashing.
    EXPECT_EQ(added, 24);
    keep = nullptr;
}
