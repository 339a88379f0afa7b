// Damaged scene files: every count, length, index and link is checked before
// use, and a failed load leaves no object behind.
#include <cstring>

#include "NifTestSupport.h"
#include "NiRefObject.h"

namespace {

// Scene text is turned into file bytes by BuildSceneText, damaged either in the text itself or by
// patching the bytes, and passed to ExpectFails, which loads it in a stream of its own and
// compares the error code and the number of live objects. CountOffset and Put32 find and overwrite
// fields whose place follows from the header. The truncation test instead keeps one stream for all
// its loads, so it also shows that a failed load leaves the stream usable.
class StreamDamaged : public testing::Test {
protected:
    // Loads the bytes, expecting failure with the code; nothing may stay.
    void ExpectFails(const std::vector<uint8_t>& bytes, int32_t code, const char* what)
    {
        // Counted before the stream exists and again after the inner block has destroyed it, so an
        // object still alive at the end was leaked by the load.
        const uint32_t live = NiRefObject::GetTotalObjectCount();
        {
            NiStream stream;
            EXPECT_FALSE(LoadBytes(stream, bytes)) << what;
            EXPECT_EQ(stream.GetErrorCode(), code) << what << ": " << stream.GetErrorText();
            EXPECT_EQ(stream.GetTopObjectCount(), 0u) << what;
        }
        EXPECT_EQ(NiRefObject::GetTotalObjectCount(), live) << what;
    }

    static size_t CountOffset(const std::vector<uint8_t>& bytes)
    {
        // The header line, the version and the user version.
        const size_t line = std::find(bytes.begin(), bytes.end(), '\n') - bytes.begin() + 1;
        // Two fields of four bytes follow the line, so a 39-byte line puts the object count at 47.
        // Versions without a user version have it four bytes earlier, and callers subtract 4 for
        // them.
        return line + 8;
    }

    static void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
    {
        // Lowest byte first: 0x7FFFFFFF is stored as FF FF FF 7F. All four bytes must already
        // exist, since the vector is not grown.
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }

    ScopedNifClasses m_kClasses;
};

TEST_F(StreamDamaged, TruncationAtEveryOffsetFailsCleanly)
{
    for (const char* fixture : {"basic.txt", "old_4_0_0_2.txt", "groups_5_0_0_6.txt", "node_10_2_0_0.txt",
                                "node_10_0_1_0.txt", "node_4_0_0_2.txt", "switch_5_0_0_1.txt",
                                "particles_10_2_0_0.txt", "particles_10_0_1_12.txt", "particles_4_0_0_2.txt"}) {
        const std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture(fixture));
        NiStream stream;
        // Taken once the stream exists, so objects the stream itself holds belong to the baseline.
        const uint32_t live = NiRefObject::GetTotalObjectCount();
        // Stops one byte short of the full length; the complete file is loaded at the end to prove
        // that the fixture was good and only the cuts made it fail.
        for (size_t n = 0; n < bytes.size(); ++n) {
            ASSERT_FALSE(stream.LoadFromBuffer(bytes.data(), static_cast<uint32_t>(n))) << fixture << " at " << n;
            ASSERT_NE(stream.GetErrorCode(), NI_STREAM_OK);
            ASSERT_EQ(stream.GetTopObjectCount(), 0u);
            // Textures registered by the part that was read must not outlive the failed load.
            ASSERT_EQ(stream.GetTexturePalette()->GetCount(), 0u) << fixture << " at " << n;
        }
        EXPECT_EQ(NiRefObject::GetTotalObjectCount(), live);
        EXPECT_TRUE(LoadBytes(stream, bytes)) << fixture;
    }
}

TEST_F(StreamDamaged, HugeObjectCount)
{
    std::vector<uint8_t> bytes = BuildSceneText(ReadSceneFixture("basic.txt"));
    Put32(bytes, CountOffset(bytes), 0x7FFFFFFF);
    ExpectFails(bytes, NI_STREAM_DAMAGED, "10.2.0.0");
    std::vector<uint8_t> old = BuildSceneText(ReadSceneFixture("old_4_0_0_2.txt"));
    Put32(old, CountOffset(old) - 4, 0x7FFFFFFF);
    ExpectFails(old, NI_STREAM_DAMAGED, "4.0.0.2");
}

TEST_F(StreamDamaged, ClassIndexAtOrPastTheClassCount)
{
    std::vector<uint8_t> bytes = BuildSceneText(OnePropertyScene("10.2.0.0", true, false));
    // One class name "TestProperty", then the one class index.
    const size_t index = CountOffset(bytes) + 4 + 2 + 4 + 12;
    // Confirms that the offset really hits the index before it is changed. With one class, 0 is
    // the only valid value and 1 is the first one past the table.
    ASSERT_EQ(bytes[index], 0);
    bytes[index] = 1;
    ExpectFails(bytes, NI_STREAM_DAMAGED, "class index");
}

TEST_F(StreamDamaged, TableOfCases)
{
    const std::string header = "version 10.2.0.0\nuserversion 0\n";
    // Stops before the byte count and the link of a leaf, so that each case can end the record in
    // its own way.
    const std::string leafTail = "colora 0 0 0 0 matrix3 0 0 0 0 0 0 0 0 0 bound 0 0 0 0\n";
    const std::string nodeHead = "object N TestNode text null u8 0 u16 0 i16 0 i32 0 f32 0 point3 0 0 0 bool 0\n";
    struct Case {
        const char* what;
        std::string text;
        int32_t code;
    };
    // Several cases sit right at a limit. With two objects, link 2 is the first past the end; -1
    // is the null link, but -7 is damage. A class name of 255 letters passes the length check and
    // fails only because nobody registered it, hence the other code, while 256 letters are refused
    // as damage.
    const Case cases[] = {
        {"link past the objects", header + "object P TestProperty u32 0 color 0 0 0\n"
                                           "object L TestLeaf text null " + leafTail + "u32 0 link 2\ntop L\n",
         NI_STREAM_DAMAGED},
        {"negative link", header + "object L TestLeaf text null " + leafTail + "u32 0 link -7\ntop L\n",
         NI_STREAM_DAMAGED},
        {"top link past the objects", header + "object P TestProperty u32 0 color 0 0 0\ntop 1\n",
         NI_STREAM_DAMAGED},
        {"wrong-class link", header + nodeHead + "links L link L links links\n"
                                      "object L TestLeaf text null " + leafTail + "u32 0 link -1\ntop N\n",
         NI_STREAM_DAMAGED},
        {"wrong-class child", header + nodeHead + "links P link -1 links links\n"
                                       "object P TestProperty u32 0 color 0 0 0\ntop N\n",
         NI_STREAM_DAMAGED},
        {"class name of 256", header + "object X " + std::string(256, 'A') + "\ntop\n", NI_STREAM_DAMAGED},
        {"class name of 255", header + "object X " + std::string(255, 'A') + "\ntop\n",
         NI_STREAM_NO_CREATE_FUNCTION},
        {"null create function", header + "object X TestNothing\ntop\n", NI_STREAM_NO_CREATE_FUNCTION},
        {"text longer than the file", header + "object L TestLeaf i32 1000 " + leafTail + "u32 0 link -1\ntop L\n",
         NI_STREAM_DAMAGED},
        {"byte count past the file", header + "object L TestLeaf text null " + leafTail + "u32 2147483647\ntop L\n",
         NI_STREAM_DAMAGED},
        {"link count past the file", header + nodeHead + "u32 4000000000\ntop N\n", NI_STREAM_DAMAGED},
        {"top count past the file", header + "object P TestProperty u32 0 color 0 0 0\ntop\n", NI_STREAM_DAMAGED},
        {"groups larger than the file", "version 10.1.0.113\nuserversion 0\ngroups 100000\n"
                                        "object P TestProperty u32 0 u32 0 color 0 0 0\ntop P\n",
         NI_STREAM_DAMAGED},
        {"group count past the file", "version 10.1.0.113\nuserversion 0\n", NI_STREAM_DAMAGED},
        {"group index past the table", "version 10.1.0.113\nuserversion 0\ngroups 4\n"
                                       "object P TestProperty u32 2 u32 0 color 0 0 0\ntop P\n",
         NI_STREAM_DAMAGED},
        {"old class name of 0", "version 4.0.0.2\nobject X TestProperty\ntop\n", NI_STREAM_DAMAGED},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = BuildSceneText(c.text);
        const std::string what = c.what;
        // Patches are chosen by the case's name, so a case renamed in the table must be renamed
        // here too, or its bytes stay as built.
        if (what == "top count past the file") {
            // The top list is empty, so its count is the last four bytes. At four bytes a link,
            // 0x40000000 links need 2^32 bytes, a size that would wrap to 0 in 32 bits and seem to
            // fit.
            Put32(bytes, bytes.size() - 4, 0x40000000);
        } else if (what == "group count past the file") {
            // Header, no objects, then a group count the file cannot hold.
            bytes = BuildSceneText(c.text + "top\n");
            bytes.resize(bytes.size() - 8);
            const uint8_t tail[] = {0, 0, 0xFF, 0xFF, 0xFF, 0x0F, 0, 0, 0, 0};
            bytes.insert(bytes.end(), tail, tail + sizeof(tail));
        } else if (what == "old class name of 0") {
            // Less 4 for the absent user version, plus 4 to step over the object count, lands on
            // the first record's name length.
            Put32(bytes, CountOffset(bytes) - 4 + 4, 0);
        }
        ExpectFails(bytes, c.code, c.what);
    }
}

TEST_F(StreamDamaged, NameWhoseCreateFunctionGivesNothing)
{
    NiStream::RegisterLoader("NiAudioSource", CreateNothing);
    // The valid property comes first in the file, so the leak check in ExpectFails also covers an
    // object next to the one that cannot be made.
    std::vector<uint8_t> bytes = BuildSceneText("version 10.2.0.0\nuserversion 0\nobject P TestProperty u32 0 color "
                                                "0 0 0\nobject S NiAudioSource\ntop P S\n");
    ExpectFails(bytes, NI_STREAM_NO_CREATE_FUNCTION, "NiAudioSource");
    // Loaders are registered for the whole process, so this one would stay for later tests.
    // ExpectFails does not end the test, so this line is reached even when a check fails.
    NiStream::UnregisterLoader("NiAudioSource");
}

} // namespace
