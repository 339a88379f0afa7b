// The scene-file container: header, versions, class and group tables, texts,
// the save order, round trips and post-load callbacks.
#include <algorithm>
#include <cstring>

#include "NifTestSupport.h"

namespace {

// The tests go both ways through NiStream: bytes built from scene text are loaded and the objects
// inspected, or objects are saved and the bytes inspected, in places with DumpNifScene as a second
// reader. Several rely on what a stream keeps between loads: top objects are replaced or dropped,
// while an error code stays. Post-load callbacks are shared by all streams, so the test that adds
// one also removes it.
class StreamFormat : public testing::Test {
protected:
    ScopedNifClasses m_kClasses;
};

TEST_F(StreamFormat, WrittenFileStartsWithHeaderVersionAndCount)
{
    NiStream stream;
    NiPointer<TestProperty> property = new TestProperty;
    stream.AddTopObject(property);
    const std::vector<uint8_t> bytes = SaveToBytes(stream);
    const std::string line = "Tessarin File Format, Version 10.2.0.0\n";
    // The offsets below are fixed at 39, so a changed header line should fail here first.
    ASSERT_EQ(line.size(), 39u);
    ASSERT_GE(bytes.size(), 51u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 39), line);
    const uint8_t after[] = {0x00, 0x00, 0x02, 0x0A, 0, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data() + 39, after, sizeof(after)), 0);
}

TEST_F(StreamFormat, HeaderAndVersionErrors)
{
    struct Case {
        const char* name;
        std::string text;
        int32_t code;
        const char* message;
    };
    const Case cases[] = {
        {"no words", "version 10.2.0.0\nuserversion 0\nheader \"Some Other Format 10.2.0.0\"\ntop\n", 2,
         "Not a NIF file"},
        {"too old", "version 3.3.0.10\ntop\n", 3, "NIF version is too old."},
        {"too new", "version 10.2.0.1\nuserversion 0\ntop\n", 4, "Unknown NIF version."},
        {"user version", "version 10.0.1.8\nuserversion 1\ntop\n", 4, "Unknown NIF user defined version."},
    };
    for (const Case& c : cases) {
        NiStream stream;
        EXPECT_FALSE(LoadBytes(stream, BuildSceneText(c.text))) << c.name;
        EXPECT_EQ(stream.GetErrorCode(), c.code) << c.name;
        EXPECT_EQ(stream.GetErrorText(), c.message) << c.name;
    }
    NiStream empty;
    // No bytes at all count as a wrong kind of file, not as a damaged one.
    EXPECT_FALSE(empty.LoadFromBuffer("", 0));
    EXPECT_EQ(empty.GetErrorCode(), NI_STREAM_NOT_NIF);
}

TEST_F(StreamFormat, HeaderLineMayHaveTextAroundTheWords)
{
    NiStream stream;
    const std::string text = "version 10.2.0.0\nuserversion 0\nheader \"My File Format is fine\"\n"
                             "object P TestProperty u32 5 color 1 2 3\ntop P\n";
    // The line holds no version number, so the version must come from the binary field after it;
    // the words "File Format" are enough to accept the line.
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(text))) << stream.GetErrorText();
    EXPECT_EQ(stream.GetTopObjectCount(), 1u);
    EXPECT_EQ(stream.GetHeaderLine(), "My File Format is fine");
}

TEST_F(StreamFormat, VersionsDecideUserVersionClassTableAndGroups)
{
    struct Case {
        const char* version;
        bool userVersion;
        bool groupIndex;
    };
    // 10.0.1.7 has no user version; 4.0.0.2 no class table; the group index
    // is there from 5.0.0.6 up to 10.1.0.113.
    const Case cases[] = {
        {"4.0.0.2", false, false},    {"5.0.0.5", false, false},    {"5.0.0.6", false, true},
        {"10.0.1.7", false, true},    {"10.0.1.8", true, true},     {"10.1.0.113", true, true},
        {"10.1.0.114", true, false},  {"10.2.0.0", true, false},    {"3.3.0.11", false, false},
    };
    for (const Case& c : cases) {
        NiStream stream;
        ASSERT_TRUE(LoadBytes(stream, BuildSceneText(OnePropertyScene(c.version, c.userVersion, c.groupIndex))))
            << c.version << ": " << stream.GetErrorText();
        const TestProperty* p = static_cast<TestProperty*>(stream.GetTopObjectAt(0));
        ASSERT_NE(p, nullptr) << c.version;
        // Value and colour come out right only if the fields before them were read at their proper
        // width; an extra or missing field would shift both.
        EXPECT_EQ(p->m_uiValue, 5u) << c.version;
        EXPECT_EQ(p->m_kColor.b, 3.0f) << c.version;
    }
    // With the index where the version has none the record is off by 4
    // bytes and the file does not load.
    NiStream stream;
    EXPECT_FALSE(LoadBytes(stream, BuildSceneText(OnePropertyScene("10.1.0.114", true, true))));
}

TEST_F(StreamFormat, OldFileHasNoClassTable)
{
    const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("old_4_0_0_2.txt"));
    // Right after the object count comes the first record's class name.
    const size_t afterHeader = std::string("Old Scene File Format, Version 4.0.0.2\n").size() + 8;
    ASSERT_GT(bytes.size(), afterHeader + 16);
    // Low byte of the four-byte name length; the 12 letters follow it, from 4 to 16.
    EXPECT_EQ(bytes[afterHeader], 12);
    EXPECT_EQ(std::string(bytes.begin() + afterHeader + 4, bytes.begin() + afterHeader + 16), "TestProperty");
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, bytes)) << stream.GetErrorText();
    const TestNode* root = static_cast<TestNode*>(stream.GetTopObjectAt(0));
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->m_bOn);
    ASSERT_EQ(root->m_kChildren.size(), 1u);
    // Compares pointers, not contents: two links to one record must give one shared object.
    EXPECT_EQ(root->m_kChildren[0]->m_spProperty.Get(), root->m_spProperty.Get());
}

TEST_F(StreamFormat, TextsOfLengthBelowOneReadAsNull)
{
    // The length is signed. Read as unsigned, -5 would be over four billion and the file would be
    // refused as too short.
    for (int32_t length : {0, -5}) {
        // A bare i32 stands where the text would be, so the length is written with no letters
        // after it.
        const std::string text = "version 10.2.0.0\nuserversion 0\nobject L TestLeaf\ni32 " + std::to_string(length) +
                                 "\ncolora 0 0 0 0 matrix3 0 0 0 0 0 0 0 0 0 bound 0 0 0 0 u32 0 link -1\ntop L\n";
        NiStream stream;
        ASSERT_TRUE(LoadBytes(stream, BuildSceneText(text))) << stream.GetErrorText();
        EXPECT_EQ(static_cast<TestLeaf*>(stream.GetTopObjectAt(0))->m_pcName, nullptr) << length;
    }
}

TEST_F(StreamFormat, SharedObjectIsWrittenOnceAtItsFirstVisit)
{
    NiPointer<TestNode> a = new TestNode;
    NiPointer<TestNode> b = new TestNode;
    NiPointer<TestProperty> shared = new TestProperty;
    NiPointer<TestLeaf> leaf = new TestLeaf;
    // The property hangs on the leaf and on both nodes, and the leaf on both nodes. Writing each
    // use separately would give 8 records instead of 4.
    leaf->m_spProperty = shared;
    a->m_kChildren.emplace_back(leaf);
    a->m_spProperty = shared;
    b->m_spProperty = shared;
    b->m_kChildren.emplace_back(leaf);

    NiStream stream;
    stream.AddTopObject(a);
    stream.AddTopObject(b);
    const std::vector<uint8_t> bytes = SaveToBytes(stream);
    // Registration order: a, its leaf, the leaf's property, then b.
    NifScene scene;
    std::string error;
    ASSERT_TRUE(DumpNifScene(bytes.data(), static_cast<uint32_t>(bytes.size()), scene, error)) << error;
    ASSERT_EQ(scene.m_kObjects.size(), 4u);
    EXPECT_EQ(scene.m_kObjects[0].m_kClass, "TestNode");
    EXPECT_EQ(scene.m_kObjects[1].m_kClass, "TestLeaf");
    EXPECT_EQ(scene.m_kObjects[2].m_kClass, "TestProperty");
    EXPECT_EQ(scene.m_kObjects[3].m_kClass, "TestNode");
    // Dumped objects are named by position, so the top links point at records 0 and 3, the two
    // nodes.
    EXPECT_EQ(scene.m_kTop, (std::vector<std::string>{"o0", "o3"}));

    NiStream reader;
    ASSERT_TRUE(LoadBytes(reader, bytes));
    const TestNode* ra = static_cast<TestNode*>(reader.GetTopObjectAt(0));
    const TestNode* rb = static_cast<TestNode*>(reader.GetTopObjectAt(1));
    // Sharing must survive the load too: both nodes hold the same objects, not equal copies.
    EXPECT_EQ(ra->m_spProperty.Get(), rb->m_spProperty.Get());
    EXPECT_EQ(ra->m_kChildren[0].Get(), rb->m_kChildren[0].Get());
    EXPECT_TRUE(ra->IsEquivalent(a));
}

TEST_F(StreamFormat, SaveLoadSaveIsByteIdentical)
{
    for (const char* fixture : {"basic.txt", "old_4_0_0_2.txt", "groups_5_0_0_6.txt"}) {
        NiStream first;
        ASSERT_TRUE(LoadBytes(first, BuildSceneText(ReadSceneFixture(fixture)))) << first.GetErrorText();
        // The first save is the reference, not the fixture's own bytes, because saving may change
        // the layout: the groups of groups_5_0_0_6.txt, for one, are not written back.
        const std::vector<uint8_t> saved = SaveToBytes(first);
        NiStream second;
        ASSERT_TRUE(LoadBytes(second, saved)) << fixture;
        EXPECT_EQ(SaveToBytes(second), saved) << fixture;
        // Matching bytes alone would miss a field that saving leaves out, since both saves would
        // lack it. Comparing the objects of the two loads catches that.
        for (uint32_t i = 0; i < first.GetTopObjectCount(); ++i)
            EXPECT_TRUE(first.GetTopObjectAt(i)->IsEquivalent(second.GetTopObjectAt(i))) << fixture;
    }
}

TEST_F(StreamFormat, GroupsAreReadAndSizedOnSave)
{
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(ReadSceneFixture("groups_5_0_0_6.txt")))) << stream.GetErrorText();
    ASSERT_NE(stream.GroupAt(1), nullptr);
    EXPECT_EQ(stream.GroupAt(1)->GetSize(), 16u);
    EXPECT_EQ(stream.GroupAt(2)->GetSize(), 8u);
    // No class here reports a group, so the saved file lists none.
    const std::vector<uint8_t> saved = SaveToBytes(stream);
    NifScene scene;
    std::string error;
    ASSERT_TRUE(DumpNifScene(saved.data(), static_cast<uint32_t>(saved.size()), scene, error)) << error;
    EXPECT_TRUE(scene.m_kGroups.empty());
}

TEST(MemoryGroup, CarvingNeverPassesTheSize)
{
    NiMemoryGroup group(10);
    EXPECT_NE(group.Carve(6), nullptr);
    // After 6 of 10 bytes, 4 are left. The refused request for 5 must take nothing, or the exact
    // fit of 4 on the next line would fail.
    EXPECT_EQ(group.Carve(5), nullptr);
    EXPECT_NE(group.Carve(4), nullptr);
    EXPECT_EQ(group.Carve(1), nullptr);
    EXPECT_EQ(group.GetUsed(), 10u);
    NiMemoryGroup empty(0);
    EXPECT_EQ(empty.Carve(1), nullptr);
}

// The callback is a plain function with no argument for test data, so it records into a global.
// The pointers are only compared, and the stream keeps the objects alive meanwhile.
std::vector<NiObject*> g_kSeen;
void RecordTop(NiStream&, NiObject* object) { g_kSeen.push_back(object); }

TEST_F(StreamFormat, CallbacksSeeEachTopObjectOnceInOrder)
{
    // Clears what an earlier run of this test in the same process may have recorded.
    g_kSeen.clear();
    NiStream::AddPostLoadCallback(RecordTop);
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(ReadSceneFixture("basic.txt"))));
    ASSERT_EQ(g_kSeen.size(), 2u);
    EXPECT_EQ(g_kSeen[0], stream.GetTopObjectAt(0));
    EXPECT_EQ(g_kSeen[1], stream.GetTopObjectAt(1));
    NiStream::RemovePostLoadCallback(RecordTop);
    g_kSeen.clear();
    // The same load with the callback removed must record nothing.
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(ReadSceneFixture("basic.txt"))));
    EXPECT_TRUE(g_kSeen.empty());
}

TEST_F(StreamFormat, UnregisteredClassFailsWithItsNameAndLeavesNoTopObjects)
{
    NiStream stream;
    // A good load comes first so that the failing one has top objects to drop.
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(ReadSceneFixture("basic.txt"))));
    ASSERT_EQ(stream.GetTopObjectCount(), 2u);
    const std::string text = "version 10.2.0.0\nuserversion 0\nobject X NiMysteryNode\ntop X\n";
    EXPECT_FALSE(LoadBytes(stream, BuildSceneText(text)));
    EXPECT_EQ(stream.GetErrorCode(), NI_STREAM_NO_CREATE_FUNCTION);
    EXPECT_EQ(stream.GetErrorText(), "NiMysteryNode: cannot find create function.");
    EXPECT_EQ(stream.GetTopObjectCount(), 0u);
    // A later success keeps the earlier error.
    ASSERT_TRUE(LoadBytes(stream, BuildSceneText(ReadSceneFixture("basic.txt"))));
    // Because the old code stays, judge a load by its return value and not by GetErrorCode alone.
    EXPECT_EQ(stream.GetErrorCode(), NI_STREAM_NO_CREATE_FUNCTION);
}

TEST_F(StreamFormat, SaveAnswersFalseOnABadStream)
{
    NiPointer<TestNode> node = new TestNode;
    NiStream stream;
    stream.AddTopObject(node);
    MemoryOutputStream readOnly("", 0);
    EXPECT_FALSE(stream.SaveToBinaryStream(readOnly));
    MemoryOutputStream handedOver;
    // HandOver passes the buffer to the caller, who must delete it; after that the stream no
    // longer accepts a save.
    delete[] handedOver.HandOver();
    EXPECT_FALSE(stream.SaveToBinaryStream(handedOver));
    MemoryOutputStream good;
    // The same NiStream saves at last, so the two refusals came from the output streams and did no
    // harm to the scene.
    EXPECT_TRUE(stream.SaveToBinaryStream(good));
}

} // namespace

namespace {

// A stream that cannot tell how many bytes it has left.
class UnsizedStream : public BinaryStream {
public:
    // Keeps its own copy, so the test can shorten its vector while an earlier stream still exists.
    explicit UnsizedStream(const std::vector<uint8_t>& bytes) : m_kBytes(bytes) {}
    // Stays true even at the end of the data, so a short count from Read is the only sign that the
    // bytes ran out.
    bool IsGood() const override { return true; }
    uint32_t Read(void* buffer, uint32_t length) override
    {
        // With 10 bytes left, a request for 16 returns 10, and the next one returns 0. The
        // position never passes the size, so the subtraction cannot go below zero.
        const uint32_t n = std::min<uint32_t>(length, static_cast<uint32_t>(m_kBytes.size() - m_uiAt));
        std::memcpy(buffer, m_kBytes.data() + m_uiAt, n);
        m_uiAt += n;
        return n;
    }
    uint32_t Write(const void*, uint32_t) override { return 0; }

private:
    std::vector<uint8_t> m_kBytes;
    uint32_t m_uiAt = 0;
};

TEST(StreamUnsized, StreamWithoutALengthIsCheckedLikeABuffer)
{
    // This test has no fixture class, so it registers the test classes for its own scope.
    ScopedNifClasses classes;
    std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("basic.txt"));
    NiStream stream;
    UnsizedStream whole(bytes);
    EXPECT_TRUE(stream.LoadFromBinaryStream(whole)) << stream.GetErrorText();
    EXPECT_EQ(stream.GetTopObjectCount(), 2u);
    // A count past the end is refused before anything is made for it.
    bytes.resize(bytes.size() - 12);
    UnsizedStream cut(bytes);
    EXPECT_FALSE(stream.LoadFromBinaryStream(cut));
    EXPECT_EQ(stream.GetErrorCode(), NI_STREAM_DAMAGED);
}

} // namespace
