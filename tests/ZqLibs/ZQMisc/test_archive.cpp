// The binary archive: values and their golden bytes, object records and
// hierarchies, versions, shared and forward pointers, damaged input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "ArchiveBytes.h"
#include "ArchiveTestUtil.h"
#include "TestClasses.h"

// Stores values and objects through a ZQArchive into a file, compares the bytes with images built
// by hand, and loads such images back, whole or damaged. The first store of an object writes a new
// record with an id, a later one a short back reference, and loading keeps a map from id to
// object. The tests use that map to delete a loaded graph, in which several pointers may share one
// object. A failed archive stays failed, so IsOk is checked after the reads. Later tests put the
// same rules to deep chains, many objects and reads from memory.
TEST(ArchiveValues, GoldenBytesAndRoundTrip)
{
    struct Case {
        const char* what;
        std::function<void(ZQArchive&)> write;
        Bytes expected;
    };
    // Neither name nor type is stored, just the value, low byte first. Text after an embedded zero
    // is lost: the string of five keeps its length, but its bytes from the zero on are written as
    // zero. Version -23 is 0xFFE9, hence E9 FF.
    const std::vector<Case> cases = {
        {"int 258", [](ZQArchive& ar) { int32_t v = 258; SerializeInt(ar, &v, "v"); }, {0x02, 0x01, 0x00, 0x00}},
        {"long -1", [](ZQArchive& ar) { int32_t v = -1; SerializeLong(ar, &v, "v"); }, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"short -2", [](ZQArchive& ar) { int16_t v = -2; SerializeShort(ar, &v, "v"); }, {0xFE, 0xFF}},
        {"bool true", [](ZQArchive& ar) { bool v = true; SerializeBool(ar, &v, "v"); }, {0x01}},
        {"float 1.0", [](ZQArchive& ar) { float v = 1.0f; SerializeFloat(ar, &v, "v"); }, {0x00, 0x00, 0x80, 0x3F}},
        {"ushort", [](ZQArchive& ar) { uint16_t v = 0xBEEF; SerializeUShort(ar, &v, "v"); }, {0xEF, 0xBE}},
        {"uchar", [](ZQArchive& ar) { uint8_t v = 200; SerializeUChar(ar, &v, "v"); }, {200}},
        {"char", [](ZQArchive& ar) { char v = 'x'; SerializeChar(ar, &v, "v"); }, {'x'}},
        {"uint", [](ZQArchive& ar) { uint32_t v = 0x80000001u; SerializeUInt(ar, &v, "v"); }, {1, 0, 0, 0x80}},
        {"ulong", [](ZQArchive& ar) { uint32_t v = 5; SerializeULong(ar, &v, "v"); }, {5, 0, 0, 0}},
        {"empty string", [](ZQArchive& ar) { std::string v; SerializeString(ar, &v, "v"); }, {0, 0, 0, 0}},
        {"abc", [](ZQArchive& ar) { std::string v = "abc"; SerializeString(ar, &v, "v"); },
         {3, 0, 0, 0, 'a', 'b', 'c'}},
        {"embedded zero", [](ZQArchive& ar) { std::string v("ab\0cd", 5); SerializeString(ar, &v, "v"); },
         {5, 0, 0, 0, 'a', 'b', 0, 0, 0}},
        {"version -23", [](ZQArchive& ar) { ZQVersion v(-23); v.Serialize(ar); }, {0xE9, 0xFF}},
        {"null pointer", [](ZQArchive& ar) { TestNode* p = nullptr; SerializePointer(ar, &p, "p"); },
         {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StoreBytes(c.write), c.expected) << c.what;

    // The values follow each other without separators, so the reads below must match them in order
    // and size or the later ones would be misread.
    LoadFixture f(Cat({Le32(258), {0xFE, 0xFF}, {0x00, 0x00, 0x80, 0x3F}, Str("abc"), {5, 0, 0, 0, 'a', 'b', 0, 0, 0},
                       Le32(-7), {0x01}}));
    int32_t i = 0;
    int16_t s = 0;
    float fl = 0;
    // neg starts with text so that reading the length -7 is seen to clear it.
    std::string a, z, neg = "keep";
    bool b = false;
    SerializeInt(f.ar, &i, "i");
    SerializeShort(f.ar, &s, "s");
    SerializeFloat(f.ar, &fl, "f");
    SerializeString(f.ar, &a, "a");
    SerializeString(f.ar, &z, "z");
    SerializeString(f.ar, &neg, "neg");
    // This byte directly follows the negative length, so a true here shows that the length alone
    // was consumed.
    SerializeBool(f.ar, &b, "b");
    EXPECT_TRUE(f.ar.IsOk());
    EXPECT_EQ(i, 258);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(fl, 1.0f);
    EXPECT_EQ(a, "abc");
    // The text ends at its first zero, yet all five bytes were consumed; otherwise the reads after
    // it would be out of step.
    EXPECT_EQ(z, "ab");
    EXPECT_EQ(neg, "");  // a length below 1 reads as empty
    EXPECT_TRUE(b);
}

TEST(ArchiveObjects, HierarchyWritesEachLevelFromTheRoot)
{
    TestDerived d;
    d.m_iValue = 3;
    d.m_sName = "d";
    d.m_fExtra = 1.0f;
    d.m_sDerived = -2;
    // Serialize on the object itself writes the body alone, with no tag, id or class name in
    // front.
    const Bytes bytes = StoreBytes([&](ZQArchive& ar) { d.Serialize(ar); });
    // The base level comes first with its version 2, then the derived level with version 1 and its
    // short, -2 as FE FF.
    const Bytes expected = Cat({NodeBody(2, 3, "d", 1.0f), {0x01, 0x00}, {0xFE, 0xFF}});
    EXPECT_EQ(bytes, expected);
}

TEST(ArchiveObjects, OlderVersionKeepsConstructorValuesAndNewerVersionReadsAll)
{
    // Version 1 has no m_fExtra.
    {
        // In a version 1 body the pointers follow the name directly, so a reader that still took
        // four bytes for the float would run out of step.
        LoadFixture f(NodeBody(1, 42, "old"));
        TestNode n;
        ASSERT_TRUE(n.Serialize(f.ar));
        EXPECT_TRUE(f.ar.IsOk());
        EXPECT_EQ(n.m_iValue, 42);
        EXPECT_EQ(n.m_sName, "old");
        EXPECT_EQ(n.m_fExtra, 0.5f);
        EXPECT_EQ(f.stream.Remaining(), 0);
        // The version read from the file must not overwrite the class's static one, because that
        // is what the next store writes.
        EXPECT_EQ(TestNode::s_version.GetVersion(), 2);
        // Written back it is a current object.
        const Bytes again = StoreBytes([&](ZQArchive& ar) { n.Serialize(ar); });
        EXPECT_EQ(again, NodeBody(2, 42, "old", 0.5f));
    }
    {
        // A version above the class's own is read with the current layout; this image has no
        // fields beyond those of version 2.
        LoadFixture f(NodeBody(7, 1, "new", 2.0f));
        TestNode n;
        n.Serialize(f.ar);
        EXPECT_TRUE(f.ar.IsOk());
        EXPECT_EQ(n.m_fExtra, 2.0f);
    }
}

TEST(ArchiveObjects, SharedSelfAndNullPointers)
{
    // Ids go out in the order in which objects are first met: root 0, shared 1. An object has its
    // id before its body is written, so m_pSelf inside shared's body can refer back to 1 instead
    // of nesting without end.
    TestNode root, shared;
    shared.m_iValue = 11;
    shared.m_pSelf = &shared;
    root.m_pChild = &shared;
    root.m_pRef = &shared;
    TestNode* top = &root;
    const Bytes bytes = StoreBytes([&](ZQArchive& ar) { SerializePointer(ar, &top, "top"); });

    // The second pointer to `shared` is a five-byte back reference.
    const Bytes sharedImage = Cat({NewRecord(1, "TestNode"), Bytes{2, 0}, Le32(11), Str(""), Le32(0x3F000000),
                                   NullRecord(), NullRecord(), BackRef(1), Le32(0)});
    // The pointers stand in the order m_pChild, m_pRef, m_pSelf. The value 7 and the float 0.5,
    // which is 0x3F000000, are what a fresh TestNode holds.
    const Bytes expected = Cat({NewRecord(0, "TestNode"), Bytes{2, 0}, Le32(7), Str(""), Le32(0x3F000000),
                                sharedImage, BackRef(1), NullRecord(), Le32(0)});
    EXPECT_EQ(bytes, expected);

    LoadFixture f(bytes);
    TestNode* loaded = nullptr;
    SerializePointer(f.ar, &loaded, "top");
    ASSERT_TRUE(f.ar.IsOk());
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->m_pChild, nullptr);
    EXPECT_EQ(loaded->m_pChild, loaded->m_pRef);
    EXPECT_EQ(loaded->m_pChild->m_pSelf, loaded->m_pChild);
    EXPECT_EQ(loaded->m_pChild->m_iValue, 11);
    EXPECT_EQ(loaded->m_pSelf, nullptr);
    // Two members of the root and one of the shared object lead to the same address; the set holds
    // it once, so it is deleted once.
    auto created = CreatedObjects(f.ar);
    EXPECT_EQ(created.size(), 2u);
    DeleteAll(created);
}

TEST(ArchiveObjects, PointerSkipWritesNothingAndFinishRestartsIds)
{
    TestOther o;
    TestOther* p = &o;
    const auto path = TempPath("skip.bin");
    {
        ZQFileStream s;
        ASSERT_TRUE(s.Open(path.string(), ZQSTREAM_BINARY, ZQSTREAM_WRITE));
        // With these last two arguments SerializePointer leaves no bytes, so the file starts with
        // the record from the next archive.
        ZQArchive skip(ZQAR_STORING, &s, ZQAR_BINARY, 1, 0);
        SerializePointer(skip, &p, "p");
        skip.Finish();

        ZQArchive ar(ZQAR_STORING, &s, ZQAR_BINARY);
        SerializePointer(ar, &p, "p");
        ar.Finish();
        // Finish has dropped the ids, so the reopened archive sees the object as new; with the old
        // ids a five-byte back reference would stand here.
        ar.Open(ZQAR_STORING, &s, ZQAR_BINARY);
        SerializePointer(ar, &p, "p");  // a new record again, id 0
        ar.Finish();
    }
    const Bytes one = Cat({NewRecord(0, "TestOther"), Bytes{3, 0, 0xAB}});
    EXPECT_EQ(ReadFileBytes(path), Cat({one, one}));
}

TEST(ArchiveObjects, SubclassWithoutRecordIsWrittenAndReadAsItsBase)
{
    // The class answers its base's name, so that name goes into the file and loading can make
    // nothing but a plain TestNode.
    TestUnrecorded u;
    EXPECT_EQ(u.GetClassName(), "TestNode");
    TestNode* p = &u;
    const Bytes bytes = StoreBytes([&](ZQArchive& ar) { SerializePointer(ar, &p, "p"); });
    LoadFixture f(bytes);
    TestNode* loaded = nullptr;
    SerializePointer(f.ar, &loaded, "p");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(dynamic_cast<TestUnrecorded*>(loaded), nullptr);
    EXPECT_EQ(loaded->GetClassName(), "TestNode");
    delete loaded;
}

TEST(ArchiveObjects, ForwardReferenceTakesTheRecordThatFollows)
{
    // m_pChild announces id 3; m_pRef is null; at the end of that read the
    // pending reference takes the next record, a new TestNode.
    const Bytes bytes = Cat({Bytes{2, 0}, Le32(1), Str("root"), Le32(0x3F000000), Cat({{5}, Le32(3)}), NullRecord(),
                             NewRecord(3, "TestNode"), NodeBody(2, 9, "later"), NullRecord(), Le32(0)});
    // The bytes start with a body, not a record: root is filled in place and was not created by
    // the archive, so the cleanup below does not touch it.
    LoadFixture f(bytes);
    TestNode root;
    root.Serialize(f.ar);
    ASSERT_TRUE(f.ar.IsOk()) << f.ar.GetError();
    // Tag 5 gave m_pChild an id but no object yet; the record with id 3, which stands after
    // m_pRef, fills it in.
    ASSERT_NE(root.m_pChild, nullptr);
    EXPECT_EQ(root.m_pChild->m_iValue, 9);
    EXPECT_EQ(root.m_pRef, nullptr);
    EXPECT_EQ(f.stream.Remaining(), 0);
    DeleteAll(CreatedObjects(f.ar));
}

TEST(ArchiveDamage, EveryDamagedInputFailsCleanly)
{
    TestNode root, child, item;
    root.m_sName = "root";
    child.m_sName = "child";
    root.m_pChild = &child;
    root.m_pRef = &child;
    root.m_pSelf = &root;
    // The graph has new records, back references, a self pointer and a list, so the cuts below
    // fall into each of these.
    root.m_items = {&item, &child};
    TestNode* top = &root;
    const Bytes good = StoreBytes([&](ZQArchive& ar) { SerializePointer(ar, &top, "top"); });

    struct Case {
        std::string what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    // Stops before the full size: each shorter prefix must fail, the empty one included.
    for (size_t cut = 0; cut < good.size(); ++cut)
        cases.push_back({"truncated at " + std::to_string(cut), Bytes(good.begin(), good.begin() + cut)});
    // Version 2 and value 1, the part of a TestNode body in front of the name.
    const Bytes nodeHead = Cat({Bytes{2, 0}, Le32(1)});
    // The length of the name comes from the input. Sixteen bytes follow the bad value, so the read
    // does not fail merely because nothing is left.
    cases.push_back({"class name length -1", Cat({{2}, Le32(0), Le32(-1), Bytes(16, 'A')})});
    cases.push_back({"class name length 0x7FFFFFFF", Cat({{2}, Le32(0), Le32(0x7FFFFFFF), Bytes(16, 'A')})});
    cases.push_back({"class name length 0", Cat({{2}, Le32(0), Le32(0)})});
    cases.push_back({"class name too long", Cat({{2}, Le32(0), Str(std::string(300, 'X'))})});
    cases.push_back({"string length -1 then short", Cat({NewRecord(0, "TestNode"), nodeHead, Le32(-1)})});
    cases.push_back({"string length 0x7FFFFFFF", Cat({NewRecord(0, "TestNode"), nodeHead, Le32(0x7FFFFFFF), Bytes(8, 'a')})});
    cases.push_back({"unknown class", Cat({NewRecord(0, "NoSuchClass"), Bytes(40, 0)})});
    // The class is registered but is not a TestNode, so its object must not end up in a TestNode
    // pointer.
    cases.push_back({"class of the wrong kind", Cat({NewRecord(0, "TestOther"), Bytes{3, 0, 1}})});
    // The loop variable is a byte, so {tag} is a list of one byte; to_string widens it and prints
    // its number.
    for (uint8_t tag : {3, 4, 7, 200, 255})
        cases.push_back({"tag " + std::to_string(tag), Cat({{tag}, Le32(0), Bytes(32, 0)})});
    cases.push_back({"back reference to an unknown id", Cat({BackRef(12), Bytes(8, 0)})});
    // A sound node up to its item count, so that the count or item added after it is the first
    // thing wrong.
    const Bytes nodeUpToCount = Cat({NewRecord(0, "TestNode"), nodeHead, Str("x"), Le32(0), NullRecord(), NullRecord(), NullRecord()});
    // A count close to the largest int32 with five bytes behind it: the reader has to fail rather
    // than believe the count.
    cases.push_back({"huge item count", Cat({nodeUpToCount, Le32(0x7FFFFFF0), NullRecord()})});
    cases.push_back({"negative item count", Cat({nodeUpToCount, Le32(-3)})});
    // The child claims id 0, which its parent already holds while its body is still being read.
    cases.push_back({"id used twice", Cat({NewRecord(0, "TestNode"), Bytes{2, 0}, Le32(1), Str("x"), Le32(0), NewRecord(0, "TestNode"), NodeBody(2, 1, "y"), NullRecord(), NullRecord(), Le32(0)})});
    cases.push_back({"item of the wrong class", Cat({nodeUpToCount, Le32(1), NewRecord(1, "TestOther"), Bytes{3, 0, 1}})});

    for (const Case& c : cases) {
        LoadFixture f(c.bytes);
        TestNode* loaded = nullptr;
        SerializePointer(f.ar, &loaded, "top");
        EXPECT_FALSE(f.ar.IsOk()) << c.what;
        // Every read after a failure fails at once and changes nothing.
        int32_t after = 1234;
        EXPECT_FALSE(SerializeInt(f.ar, &after, "after")) << c.what;
        EXPECT_EQ(after, 1234) << c.what;
        // Objects made before the failure stay in the load map, and the test frees them from there
        // rather than through loaded.
        DeleteAll(CreatedObjects(f.ar));
    }

    // The undamaged bytes load to their end, which shows that the failures above come from the
    // damage.
    LoadFixture f(good);
    TestNode* loaded = nullptr;
    SerializePointer(f.ar, &loaded, "top");
    EXPECT_TRUE(f.ar.IsOk());
    EXPECT_EQ(f.stream.Remaining(), 0);
    DeleteAll(CreatedObjects(f.ar));
}

TEST(ArchiveDamage, DeepNestingStopsAtTheLimit)
{
    // A child's record lies inside its parent's body, so 60 linked nodes nest 60 deep, twice the
    // limit of 30 set below.
    std::vector<TestNode> chain(60);
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        chain[i].m_pChild = &chain[i + 1];
    TestNode* top = &chain[0];
    const Bytes bytes = StoreBytes([&](ZQArchive& ar) { SerializePointer(ar, &top, "top"); });

    LoadFixture f(bytes);
    f.ar.SetMaxDepth(30);
    TestNode* loaded = nullptr;
    SerializePointer(f.ar, &loaded, "top");
    EXPECT_FALSE(f.ar.IsOk());
    DeleteAll(CreatedObjects(f.ar));

    // Takes a file of its own, since f still has the default one open.
    LoadFixture g(bytes, "deep2.bin");
    SerializePointer(g.ar, &loaded, "top");
    EXPECT_TRUE(g.ar.IsOk());
    EXPECT_EQ(CreatedObjects(g.ar).size(), 60u);
    DeleteAll(CreatedObjects(g.ar));

    // The default limit itself fits on the stack, sanitizers included.
    std::vector<TestNode> longChain(ZQArchive::kDefaultMaxDepth);
    for (size_t i = 0; i + 1 < longChain.size(); ++i)
        longChain[i].m_pChild = &longChain[i + 1];
    top = &longChain[0];
    const Bytes longBytes = StoreBytes([&](ZQArchive& ar) {
        SerializePointer(ar, &top, "top");
        // Storing nests in the same way as loading, so it too must cope with this depth.
        EXPECT_TRUE(ar.IsOk());
    });
    LoadFixture h(longBytes, "deep3.bin");
    SerializePointer(h.ar, &loaded, "top");
    // A chain exactly as long as the limit still loads; the limit is the deepest nesting allowed,
    // not the first one refused.
    EXPECT_TRUE(h.ar.IsOk());
    EXPECT_EQ(CreatedObjects(h.ar).size(), longChain.size());
    DeleteAll(CreatedObjects(h.ar));
}

TEST(ClassRegistry, CreatesByExactNameOnly)
{
    ZQClassRegistry& reg = ZQClassRegistry::Get();
    // CreateObject hands over a new object that the caller has to delete.
    std::unique_ptr<ZQSerializeBase> node(reg.CreateObject("TestNode"));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetClassName(), "TestNode");
    EXPECT_EQ(reg.CreateObject("testnode"), nullptr);
    EXPECT_EQ(reg.CreateObject(""), nullptr);

    std::unique_ptr<ZQSerializeBase> root(reg.CreateObject("ZQSerializeBase"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetClassName(), "ZQSerializeBase");
    // The root class writes nothing, not even a version, which is why a TestNode body starts with
    // TestNode's own version.
    EXPECT_EQ(StoreBytes([&](ZQArchive& ar) { EXPECT_TRUE(root->Serialize(ar)); }), Bytes{});

    std::unique_ptr<ZQSerializeBase> version(reg.CreateObject("ZQVersion"));
    ASSERT_NE(dynamic_cast<ZQVersion*>(version.get()), nullptr);
    EXPECT_EQ(static_cast<ZQVersion*>(version.get())->GetVersion(), 0);

    // Registered only by its own file's static object.
    std::unique_ptr<ZQSerializeBase> unref(reg.CreateObject("UnreferencedTestClass"));
    EXPECT_NE(unref, nullptr);
    // The entry also carries a pointer to the class's version, so it can be asked without making
    // an object.
    const auto* e = reg.Find("UnreferencedTestClass");
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->version, nullptr);
    EXPECT_EQ(e->version->GetVersion(), 1);
}

TEST(ClassRegistry, SecondRegistrationReplacesTheFactory)
{
    // Static, so the lambda below can set it without a capture and stays convertible to a plain
    // function pointer like TestOther::Create.
    static bool called = false;
    ZQClassRegistry& reg = ZQClassRegistry::Get();
    // The registry outlives the test, so the name is one that no other test here uses.
    reg.Add("ReplacedTestClass", &TestOther::Create);
    reg.Add("ReplacedTestClass", [] {
        called = true;
        return static_cast<ZQSerializeBase*>(new TestDerived());
    });
    std::unique_ptr<ZQSerializeBase> obj(reg.CreateObject("ReplacedTestClass"));
    EXPECT_TRUE(called);
    EXPECT_NE(dynamic_cast<TestDerived*>(obj.get()), nullptr);
}

TEST(ArchiveDamage, InMemoryStreamsReadAsFilesDo)
{
    TestNode root, child, item;
    root.m_sName = "root";
    child.m_sName = "child";
    root.m_pChild = &child;
    root.m_pRef = &child;
    root.m_pSelf = &root;
    root.m_items = {&item, &child};
    TestNode* top = &root;
    const Bytes good = StoreBytes([&](ZQArchive& ar) { SerializePointer(ar, &top, "top"); });

    std::vector<Bytes> inputs;
    // Runs up to the full size, so the intact input is compared too.
    for (size_t cut = 0; cut <= good.size(); ++cut)
        inputs.emplace_back(good.begin(), good.begin() + cut);
    // Ids far beyond those read so far, or negative, are refused.
    inputs.push_back(Cat({NewRecord(5000, "TestNode"), NodeBody(2, 1, "far")}));
    inputs.push_back(Cat({NewRecord(-1, "TestNode"), NodeBody(2, 1, "negative")}));
    inputs.push_back(Cat({NewRecord(40, "TestNode"), NodeBody(2, 1, "near")}));
    // The keys are positions counted from the end, so these three inputs must stay last and in
    // this order: 5000 and -1 fail, 40 loads.
    const std::map<size_t, bool> idCases = {{inputs.size() - 3, false}, {inputs.size() - 2, false}, {inputs.size() - 1, true}};
    for (size_t i = 0; i < inputs.size(); ++i) {
        const Bytes& bytes = inputs[i];
        LoadFixture file(bytes);
        TestNode* fromFile = nullptr;
        SerializePointer(file.ar, &fromFile, "top");

        // A second file name, because the other fixture still has its own file open while the two
        // are compared.
        WholeLoadFixture memory(TempPath("whole.bin"), bytes);
        ASSERT_TRUE(memory.opened);
        ZQArchive& ar = memory.ar;
        TestNode* fromMemory = nullptr;
        SerializePointer(ar, &fromMemory, "top");

        EXPECT_EQ(ar.IsOk(), file.ar.IsOk()) << bytes.size();
        // Failing alike is not enough: both readers must give the same error, and below they must
        // stop at the same place with as many objects made.
        EXPECT_EQ(ar.GetError(), file.ar.GetError()) << bytes.size();
        if (idCases.count(i)) {
            EXPECT_EQ(ar.IsOk(), idCases.at(i)) << ar.GetError();
        }
        EXPECT_EQ(memory.stream.Remaining(), file.stream.Remaining()) << bytes.size();
        EXPECT_EQ(CreatedObjects(ar).size(), CreatedObjects(file.ar).size()) << bytes.size();
        // Follows pointers, so it runs just for the intact graph, in which they are known to be
        // set.
        if (bytes == good) {
            ASSERT_TRUE(ar.IsOk()) << ar.GetError();
            EXPECT_EQ(fromMemory->m_sName, fromFile->m_sName);
            ASSERT_NE(fromMemory->m_pChild, nullptr);
            EXPECT_EQ(fromMemory->m_pChild, fromMemory->m_pRef);
            EXPECT_EQ(fromMemory->m_pSelf, fromMemory);
        }
        DeleteAll(CreatedObjects(ar));
        DeleteAll(CreatedObjects(file.ar));
    }
    // The last round left a file longer than the limit of 3 bytes passed here, so it is refused.
    EXPECT_FALSE(ZQWholeFileStream().OpenWhole(TempPath("whole.bin").string(), 3));
    EXPECT_FALSE(ZQWholeFileStream().OpenWhole(TempPath("").string(), 1 << 20));  // a folder
}

TEST(ArchiveObjects, ManyObjectsKeepTheirIdsAndTakeTheMapOut)
{
    // Enough objects to grow the store map several times over, and for a
    // reader from memory to look for references ahead of where it reads.
    std::vector<TestNode> nodes(70000);
    std::vector<TestNode*> items;
    // Node i refers to node i / 2, so 9 refers to 4 and node 0 to itself. The list is written in
    // order, so each target has its id by then and the records stay flat instead of nesting.
    for (size_t i = 0; i < nodes.size(); ++i) {
        nodes[i].m_iValue = static_cast<int32_t>(i);
        nodes[i].m_pRef = &nodes[i / 2];  // written already
        items.push_back(&nodes[i]);
    }
    TestNode root;
    root.m_items = items;
    TestNode* top = &root;
    const Bytes bytes = StoreBytes([&](ZQArchive& ar) {
        SerializePointer(ar, &top, "top");
        // One more than the list, for root, which is stored first and has id 0. This is checked
        // inside the lambda because StoreBytes calls Finish right after it, and that drops the
        // ids.
        EXPECT_EQ(ar.StoreMap().Size(), nodes.size() + 1);
        EXPECT_EQ(ar.StoreMap().Find(&root), 0);
        EXPECT_EQ(ar.StoreMap().Find(nullptr), -1);
    });
    // Ids follow the order of storing, not addresses or an earlier archive, so a second store
    // gives the same bytes.
    EXPECT_EQ(StoreBytes([&](ZQArchive& ar) { SerializePointer(ar, &top, "top"); }, "again.bin"), bytes);

    const auto path = TempPath("many.bin");
    WriteFileBytes(path, bytes);
    for (const bool inMemory : {false, true}) {
        SCOPED_TRACE(inMemory ? "from memory" : "from the stream");
        ZQFileStream file;
        ZQWholeFileStream whole;
        ASSERT_TRUE(inMemory ? whole.OpenWhole(path.string(), 1 << 28)
                             : file.Open(path.string(), ZQSTREAM_BINARY, ZQSTREAM_READ));
        // The archive gets a ZQFileStream pointer either way; what differs is the object behind
        // it.
        ZQArchive ar(ZQAR_LOADING, inMemory ? static_cast<ZQFileStream*>(&whole) : &file, ZQAR_BINARY);
        TestNode* loaded = nullptr;
        SerializePointer(ar, &loaded, "top");
        ASSERT_TRUE(ar.IsOk()) << ar.GetError();
        // Takes the map of created objects out of the archive, so from here on the test must free
        // them through this copy.
        ZQLoadMap created = ar.TakeLoadMap();
        EXPECT_TRUE(ar.LoadMap().Empty());
        EXPECT_EQ(created.Size(), nodes.size() + 1);
        int32_t expectId = 0;
        // The map runs through its ids in ascending order without a gap, starting with root at 0.
        for (const auto& [id, obj] : created)
            EXPECT_EQ(id, expectId++);
        ASSERT_EQ(loaded->m_items.size(), nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i) {
            ASSERT_EQ(loaded->m_items[i]->m_iValue, static_cast<int32_t>(i));
            ASSERT_EQ(loaded->m_items[i]->m_pRef, loaded->m_items[i / 2]);
        }
        // This walks the loaded objects, so it has to come before the deletion below. Equal bytes
        // mean that ids, values and sharing survived the round trip.
        const Bytes again =
            StoreBytes([&](ZQArchive& a) { SerializePointer(a, &loaded, "top"); }, "resaved.bin");
        EXPECT_EQ(again, bytes);
        for (const auto& [id, obj] : created)
            delete obj;
    }
    // Cut inside the last records: the look ahead stops at the end of the
    // bytes, and the read fails as it would from the stream.
    for (const size_t cut : {size_t(1), size_t(5)}) {
        // The input ends with the last node's null m_pSelf, five bytes, and its four-byte item
        // count. Cutting 1 lands in the count; cutting 5 removes the count and the last byte of
        // the null record.
        WholeLoadFixture memory(path, Bytes(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(cut)));
        ASSERT_TRUE(memory.opened);
        TestNode* loaded = nullptr;
        SerializePointer(memory.ar, &loaded, "top");
        EXPECT_FALSE(memory.ar.IsOk()) << cut;
        DeleteAll(CreatedObjects(memory.ar));
    }
}

TEST(ArchiveValues, LongRunsAndBlockEdgesKeepTheirOrder)
{
    // Values up to and past the edge of the write buffer, then strings long
    // enough to go to the stream past it: every byte in the order written.
    const std::string longText(40000, 'x');
    const std::string longer(70000, 'y');
    std::string withZero = longText;
    withZero[3] = '\0';
    Bytes expected;
    const Bytes bytes = StoreBytes([&](ZQArchive& ar) {
        // 20000 values of four bytes make 80000 bytes of small writes before the first long
        // string.
        for (int32_t i = 0; i < 20000; ++i) {
            int32_t v = i;
            SerializeInt(ar, &v, "v");
            // Appended in place: joining a copy each time costs quadratic time.
            const Bytes le = Le32(i);
            expected.insert(expected.end(), le.begin(), le.end());
        }
        std::string a = longText, b = longer, c = withZero;
        int32_t seven = 7;
        SerializeString(ar, &a, "a");
        // A small value between two long strings must neither overtake the first nor fall behind
        // the second.
        SerializeInt(ar, &seven, "seven");
        SerializeString(ar, &b, "b");
        SerializeString(ar, &c, "c");
        Bytes zeroed = Str(withZero);
        // Skips the four length bytes and the three characters before the zero; the rest of the
        // 40000 is written as zeros.
        std::fill(zeroed.begin() + 4 + 3, zeroed.end(), 0);
        expected = Cat({expected, Str(longText), Le32(7), Str(longer), zeroed});
    });
    EXPECT_TRUE(bytes == expected);

    LoadFixture f(bytes);
    for (int32_t i = 0; i < 20000; ++i) {
        int32_t v = -1;
        SerializeInt(f.ar, &v, "v");
        ASSERT_EQ(v, i);
    }
    std::string a, b, c;
    int32_t seven = 0;
    SerializeString(f.ar, &a, "a");
    SerializeInt(f.ar, &seven, "seven");
    SerializeString(f.ar, &b, "b");
    SerializeString(f.ar, &c, "c");
    EXPECT_TRUE(f.ar.IsOk()) << f.ar.GetError();
    EXPECT_EQ(a, longText);
    EXPECT_EQ(seven, 7);
    EXPECT_EQ(b, longer);
    EXPECT_EQ(c, "xxx");
}

TEST(ArchiveObjects, StoreMapKeepsAddressesFarFromTheFirstOrOffBoundary)
{
    // The map only compares and hashes addresses, so made-up ones serve.
    auto at = [](uintptr_t a) { return reinterpret_cast<const ZQSerializeBase*>(a); };
    const uintptr_t first = uintptr_t(0x5555) << 32;
    // The order matters: the first address decides which of the others are near or far, and each
    // index serves as the id.
    const std::vector<uintptr_t> addresses = {
        first,                               // sets where the table's window lies
        first + 8,                           // near
        first - (uintptr_t(15) << 30),       // near, 15 GB below
        first + (uintptr_t(15) << 30) + 64,  // near, 15 GB above
        first + (uintptr_t(17) << 30),       // far above
        first - (uintptr_t(17) << 30),       // far below
        uintptr_t(0x7ffd) << 32,             // far, where a stack lies
        first + 4,                           // off an 8-byte boundary
        0x1008,                              // far, near the bottom
    };
    for (int round = 0; round < 2; ++round) {
        ZQStoreMap map;
        // Enough near objects around them to grow the table a few times.
        for (size_t i = 0; i < addresses.size(); ++i)
            ASSERT_EQ(map.FindOrAdd(at(addresses[i]), static_cast<int32_t>(i)), -1) << i;
        // FindOrAdd answers -1 when it has added the object. These start 4096 above the first
        // address and lie 16 bytes apart, so none of them coincides with one from the list.
        for (int32_t i = 0; i < 3000; ++i)
            ASSERT_EQ(map.FindOrAdd(at(first + 4096 + 16 * uintptr_t(i)), 100 + i), -1);
        EXPECT_EQ(map.Size(), addresses.size() + 3000);
        for (size_t i = 0; i < addresses.size(); ++i) {
            // For a known object FindOrAdd answers the id it has and ignores the new one, here -7,
            // while Set replaces the id. Neither adds an entry, so the size below is unchanged.
            EXPECT_EQ(map.FindOrAdd(at(addresses[i]), -7), static_cast<int32_t>(i)) << i;
            map.Set(at(addresses[i]), static_cast<int32_t>(i) + 50);
        }
        EXPECT_EQ(map.Size(), addresses.size() + 3000);
        // Collected by address to show that Entries lists near and far objects alike, and none of
        // them twice.
        std::map<const ZQSerializeBase*, int32_t> entries;
        for (const auto& [obj, id] : map.Entries())
            EXPECT_TRUE(entries.emplace(obj, id).second);
        ASSERT_EQ(entries.size(), map.Size());
        for (size_t i = 0; i < addresses.size(); ++i) {
            EXPECT_EQ(map.Find(at(addresses[i])), static_cast<int32_t>(i) + 50) << i;
            EXPECT_EQ(entries[at(addresses[i])], static_cast<int32_t>(i) + 50) << i;
        }
        EXPECT_EQ(map.Find(at(first + 4096 + 16 * 2999)), 100 + 2999);
        // Lies halfway between two of the 16-byte steps, so it is unknown although both neighbours
        // were added.
        EXPECT_EQ(map.Find(at(first + 4096 + 8)), -1);
        EXPECT_EQ(map.Find(at(first + (uintptr_t(20) << 30))), -1);
        map.Clear();
        EXPECT_EQ(map.Size(), 0u);
        EXPECT_EQ(map.Find(at(first)), -1);
        // Entry 6 is a far address: Clear has to forget those as well as the near ones.
        EXPECT_EQ(map.Find(at(addresses[6])), -1);
    }
    // A map whose first object is off a boundary, then one far from the next.
    ZQStoreMap map;
    map.Set(at(first + 4), 1);
    map.Set(at(uintptr_t(0x7ffd) << 32), 2);
    // Just 4 bytes below the object added first, and still to be kept apart from it.
    map.Set(at(first), 3);
    EXPECT_EQ(map.Find(at(first + 4)), 1);
    EXPECT_EQ(map.Find(at(uintptr_t(0x7ffd) << 32)), 2);
    EXPECT_EQ(map.Find(at(first)), 3);
    EXPECT_EQ(map.Size(), 3u);
}

TEST(ArchiveObjects, StoreMapFindsEveryObjectAndStartsEmptyAgain)
{
    // Sized once and not changed afterwards, so the addresses used as keys stay valid.
    std::vector<ZQSerializeBase> objects(30000);
    for (int round = 0; round < 2; ++round) {
        // The second map takes the table the first let go.
        ZQStoreMap map;
        EXPECT_EQ(map.Find(&objects[0]), -1);
        for (size_t i = 0; i < objects.size(); ++i)
            ASSERT_EQ(map.FindOrAdd(&objects[i], static_cast<int32_t>(i)), -1);
        // Even objects go through FindOrAdd and keep their id, odd ones go through Set and get
        // 100000 more. Object 4 ends with 4, object 5 with 100005.
        for (size_t i = 0; i < objects.size(); i += 2)
            EXPECT_EQ(map.FindOrAdd(&objects[i], -5), static_cast<int32_t>(i));
        for (size_t i = 1; i < objects.size(); i += 2)
            map.Set(&objects[i], static_cast<int32_t>(i) + 100000);
        EXPECT_EQ(map.Size(), objects.size());
        EXPECT_EQ(map.Find(nullptr), -1);
        ZQSerializeBase outside;
        EXPECT_EQ(map.Find(&outside), -1);
        std::map<const ZQSerializeBase*, int32_t> entries;
        for (const auto& [obj, id] : map.Entries())
            EXPECT_TRUE(entries.emplace(obj, id).second);
        ASSERT_EQ(entries.size(), objects.size());
        for (size_t i = 0; i < objects.size(); ++i) {
            const int32_t id = static_cast<int32_t>(i) + (i % 2 ? 100000 : 0);
            EXPECT_EQ(map.Find(&objects[i]), id);
            EXPECT_EQ(entries[&objects[i]], id);
        }
        map.Clear();
        EXPECT_EQ(map.Size(), 0u);
        EXPECT_EQ(map.Find(&objects[1]), -1);
    }
}

// A list writer's look-ahead only asks the cache for memory: the bytes are
// those written without it, and it reads no further than each item's own
// class size (objects of one word past the table pointer, items of a class
// without a record, null items, short lists).
TEST(ArchiveObjects, ListLookAheadLeavesTheBytesAlone)
{
    // owned keeps the objects alive; items is the list to write and also has nulls in it.
    std::vector<std::unique_ptr<ZQSerializeBase>> owned;
    std::vector<ZQSerializeBase*> items;
    for (int i = 0; i < 60; ++i) {
        if (i % 7 == 3) {
            items.push_back(nullptr);
            continue;
        }
        if (i % 3 == 0) {
            owned.push_back(std::make_unique<TestOther>());
        } else {
            auto node = std::make_unique<TestNode>();
            // Refers to the middle of the list so far, and the cast gives null where that is a
            // null or a TestOther. At i = 1 it is item 0, a TestOther; at i = 4 it is item 2, a
            // node.
            if (i % 3 == 1 && !items.empty())
                node->m_pRef = dynamic_cast<TestNode*>(items[items.size() / 2]);
            owned.push_back(std::move(node));
        }
        items.push_back(owned.back().get());
    }
    owned.push_back(std::make_unique<TestUnrecorded>());
    items.push_back(owned.back().get());
    // The full list has 61 items with the unrecorded one at its end. The short counts check that
    // looking ahead stops at the end of the list.
    for (const size_t count : {items.size(), size_t(9), size_t(1), size_t(0)}) {
        const std::vector<ZQSerializeBase*> list(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(count));
        const auto write = [&](bool ahead) {
            return StoreBytes([&](ZQArchive& ar) {
                for (size_t i = 0; i < list.size(); ++i) {
                    if (ahead)
                        ar.PrefetchListAhead(list, i);
                    // SerializePointer takes the address of a pointer it may change, and the list
                    // is const, so it gets a copy.
                    ZQSerializeBase* item = list[i];
                    SerializePointer(ar, &item, "item");
                }
            });
        };
        EXPECT_EQ(write(true), write(false)) << count << " items";
    }
}
