// The text type's saved form: golden bytes, reading and damaged records.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ArchiveTestUtil.h"
#include "ZQString.h"
#include "StringTestUtil.h"

namespace {

using ByteList = std::vector<uint8_t>;

// A string's record: version 1, uLen, m_uFlag, then the raw bytes.
ByteList StringRecord(uint32_t len, uint16_t flag, const std::string& data)
{
    // The length is passed apart from the data so that tests can build records in which the two
    // disagree. All numbers are little-endian: a length of 42 becomes 2A 00 00 00. The header
    // takes 8 bytes: 2 for the version, 4 for the length and 2 for the flag word.
    ByteList out = {1, 0};
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(len >> (8 * i)));
    out.push_back(static_cast<uint8_t>(flag));
    out.push_back(static_cast<uint8_t>(flag >> 8));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::string Zeros(size_t n) { return std::string(n, '\0'); }


}  // namespace

TEST(StringSerialize, GoldenBytesAndRoundTrip)
{
    const std::string forty(40, 'x');
    ZqString null;
    ZqString empty("");
    ZqString abc("abc");
    ZqString reused(forty.c_str());
    reused = ZqString("ab");
    // Format writes "7" and its terminator over the first two bytes and grows the buffer to 34,
    // with the old "cdefgh" still behind them.
    ZqString formatted("abcdefgh");
    formatted.Format("%d", 7);
    ZqStringFixed fixed("ab");
    struct Case {
        const char* what;
        ZqStringAllocBase* s;
        ByteList bytes;
        const char* text;
    };
    // What is saved is the whole buffer, not just the text, so the stored length is the capacity:
    // 0 for a null string, 2 for an empty one, 42 for the re-used buffer and 512 for the fixed
    // one. Bytes behind the terminator are part of the record and must match too.
    const Case cases[] = {
        {"null string", &null, StringRecord(0, 1, ""), ""},
        {"empty string", &empty, StringRecord(2, 1, Zeros(2)), ""},
        {"abc", &abc, StringRecord(4, 1, std::string("abc", 3) + Zeros(1)), "abc"},
        {"larger buffer re-used", &reused, StringRecord(42, 1, "ab" + Zeros(40)), "ab"},
        {"old text behind the terminator", &formatted, StringRecord(34, 1, std::string("7\0cdefgh", 8) + Zeros(26)), "7"},
        {"fixed string", &fixed, StringRecord(512, 2, "ab" + Zeros(510)), "ab"},
    };
    for (const Case& c : cases) {
        const ByteList written = StoreBytes([&](ZQArchive& ar) { EXPECT_TRUE(c.s->Serialize(ar)) << c.what; });
        EXPECT_EQ(written, c.bytes) << c.what;

        LoadFixture load(c.bytes);
        // Starts with other text so that a read which leaves the target alone cannot pass.
        ZqString back("junk that is replaced");
        EXPECT_TRUE(back.Serialize(load.ar)) << c.what;
        EXPECT_TRUE(load.ar.IsOk()) << c.what;
        EXPECT_EQ(load.ar.BytesLeft(), 0) << c.what;
        EXPECT_STREQ(back.CStr(), c.text) << c.what;
        // The target decides the kind of buffer, not the record: even the fixed string's record,
        // with flag word 2, loads into an owned buffer, here of 512 bytes.
        EXPECT_EQ(back.GetFlags(), ZQSTR_OWNED) << c.what;
        EXPECT_EQ(back.GetCapacity(), c.s->GetCapacity()) << c.what;
        // Skips the 8 header bytes to leave just the stored buffer.
        const std::string stored(c.bytes.begin() + 8, c.bytes.end());
        EXPECT_EQ(BufferBytes(back), stored) << c.what;
    }
}

TEST(StringSerialize, ReadingTable)
{
    struct Case {
        const char* what;
        ByteList bytes;
        const char* text;
        int32_t capacity;
    };
    // The last byte of the buffer is set to zero after reading. Four bytes "abcd" fill a capacity
    // of 4, so the 'd' is lost; five bytes are rounded up to 6, which leaves room for the
    // terminator and keeps "abcde". The flag word has no influence on the result.
    const Case cases[] = {
        {"uLen 6", StringRecord(6, 1, std::string("abcd", 4) + Zeros(2)), "abcd", 6},
        {"no terminator in the data", StringRecord(4, 1, "abcd"), "abc", 4},
        {"odd length", StringRecord(5, 1, "abcde"), "abcde", 6},
        {"fixed flag word", StringRecord(4, 2, std::string("xyz", 3) + Zeros(1)), "xyz", 4},
        {"wide flag word", StringRecord(4, 5, std::string("xyz", 3) + Zeros(1)), "xyz", 4},
        {"flag word 0", StringRecord(2, 0, Zeros(2)), "", 2},
        {"uLen 0", StringRecord(0, 1, ""), "", 0},
    };
    for (const Case& c : cases) {
        LoadFixture load(c.bytes);
        ZqString s("old");
        EXPECT_TRUE(s.Serialize(load.ar)) << c.what;
        EXPECT_STREQ(s.CStr(), c.text) << c.what;
        EXPECT_EQ(s.GetCapacity(), c.capacity) << c.what;
        EXPECT_EQ(s.GetFlags(), ZQSTR_OWNED) << c.what;
        EXPECT_TRUE(LengthMatches(s)) << c.what;
        // A stored length of 0 leaves no buffer to look into, so the terminator check applies to
        // the other rows.
        if (s.GetData()) {
            EXPECT_EQ(s.GetData()[s.GetCapacity() - 1], 0) << c.what;
        }
    }
}

TEST(StringSerialize, DamagedRecordsFailTheRead)
{
    ByteList truncatedFlag = {1, 0, 4, 0, 0, 0};
    ByteList versionOnly = {1, 0};
    struct Case {
        const char* what;
        ByteList bytes;
    };
    // A length must be checked against the bytes left before it is used. 0xFFFFFFFF is the extreme
    // case, as rounding it up to even in 32 bits would wrap to 0; one past the data is the nearest
    // wrong value.
    const Case cases[] = {
        {"length beyond the data", StringRecord(100, 1, "short")},
        {"length 0xFFFFFFFF", StringRecord(0xFFFFFFFFu, 1, "abc")},
        {"length one past the data", StringRecord(5, 1, "abcd")},
        {"flag word missing", truncatedFlag},
        {"version only", versionOnly},
        {"nothing", {}},
    };
    for (const Case& c : cases) {
        LoadFixture load(c.bytes);
        ZqString s("keep");
        EXPECT_FALSE(s.Serialize(load.ar)) << c.what;
        EXPECT_FALSE(load.ar.IsOk()) << c.what;
        // A failed read leaves the old text, so the target may be changed only once the record has
        // proved readable.
        EXPECT_STREQ(s.CStr(), "keep") << c.what;
    }
}

TEST(StringSerialize, FixedStringReadsWhatFitsAndStaysInStep)
{
    // The record holds 600 bytes but the fixed buffer takes 512: 511 letters and the terminator.
    // The other bytes must still be consumed, or the integer behind the record would be read from
    // the middle of the letters.
    std::string data(599, 'k');
    data += '\0';
    ByteList bytes = StringRecord(600, 1, data);
    for (uint8_t b : {0x44, 0x33, 0x22, 0x11})
        bytes.push_back(b);
    LoadFixture load(bytes);
    ZqStringFixed f;
    EXPECT_TRUE(f.Serialize(load.ar));
    EXPECT_EQ(f.GetLength(), 511);
    EXPECT_EQ(f.GetCapacity(), 512);
    int32_t after = 0;
    EXPECT_TRUE(SerializeInt(load.ar, &after, "after"));
    // The bytes 44 33 22 11 read as little-endian.
    EXPECT_EQ(after, 0x11223344);
}

TEST(StringSerialize, RegistryAndPointerMembers)
{
    const ZQClassRegistry::Entry* entry = ZQClassRegistry::Get().Find("ZqStringAllocBase");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->info, &ZqStringAllocBase::s_classInfo);
    ASSERT_NE(entry->version, nullptr);
    EXPECT_EQ(entry->version->GetVersion(), 1);
    EXPECT_STREQ(ZqStringAllocBase::s_classInfo.m_pcBaseName, "ZQSerializeBase");

    // The registered name is that of the base, yet the object made is a ZqString, starting out
    // null. The caller owns it.
    ZQSerializeBase* made = ZQClassRegistry::Get().CreateObject("ZqStringAllocBase");
    ASSERT_NE(dynamic_cast<ZqString*>(made), nullptr);
    EXPECT_EQ(static_cast<ZqString*>(made)->GetData(), nullptr);
    EXPECT_EQ(made->GetClassName(), "ZqStringAllocBase");
    delete made;

    const ZqStringFixed fixed;
    // Both string kinds share one class info, so a saved class name does not tell them apart.
    EXPECT_EQ(fixed.GetClassInfo(), &ZqStringAllocBase::s_classInfo);
    EXPECT_EQ(fixed.GetClassName(), "ZqStringAllocBase");

    // A string reached through a pointer member is created by name.
    ZqString* original = new ZqString("abc");
    const ByteList written = StoreBytes([&](ZQArchive& ar) { SerializePointer(ar, &original, "p"); });
    // Deleted before loading, so the string read back has to be a new object.
    delete original;
    LoadFixture load(written);
    // SerializePointer allocates the object for this null pointer, and the test has to delete it.
    ZqString* back = nullptr;
    EXPECT_TRUE(SerializePointer(load.ar, &back, "p"));
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->GetData(), "abc");
    EXPECT_EQ(back->GetCapacity(), 4);
    delete back;
}
