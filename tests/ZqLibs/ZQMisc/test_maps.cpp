// The small saved containers: golden bytes, round trips and damaged counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArchiveTestUtil.h"
#include "ZQMaps.h"

namespace {

using ByteList = std::vector<uint8_t>;

// Writes the low 16 bits, low byte first: 1 becomes 01 00, and the version -1 becomes FF FF.
void Put16(ByteList& out, int v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Writes the low 32 bits, low byte first. The wide parameter takes negative numbers as well as
// unsigned sizes without a change of value; -3 becomes FD FF FF FF.
void Put32(ByteList& out, int64_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A string's record as a heap string writes it.
void PutString(ByteList& out, const std::string& text)
{
    // The size is the text plus at least one zero byte, rounded to an even number: "" gives 2,
    // "ab" gives 4 and "abc" gives (3 + 2) & ~1 = 4. The rest after the characters is filled with
    // zeros, two for "ab" and one for "abc".
    const uint32_t cap = static_cast<uint32_t>((text.size() + 2) & ~size_t(1));
    Put16(out, 1);
    Put32(out, cap);
    Put16(out, 1);
    out.insert(out.end(), text.begin(), text.end());
    out.resize(out.size() + (cap - text.size()), 0);
}

// Six bytes stand before the entries: the version in 16 bits and the count in 32. The count is
// taken as given, so damaged files can be made with it.
ByteList Header(int version, int64_t count)
{
    ByteList out;
    Put16(out, version);
    Put32(out, count);
    return out;
}

template <class T>
ByteList Store(T& obj)
{
    // The same Serialize also reads, depending on the archive it gets, which is why obj is not
    // const. A failure is noted by the test but the bytes are still returned.
    return StoreBytes([&](ZQArchive& ar) { EXPECT_TRUE(obj.Serialize(ar)); });
}

}  // namespace

TEST(Maps, GoldenBytes)
{
    IntStrMap intStr;
    intStr.m_map.emplace(3, ZqString("abc"));
    ByteList want = Header(-1, 1);
    Put32(want, 3);
    PutString(want, "abc");
    EXPECT_EQ(Store(intStr), want);

    IntStrMap emptyMap;
    EXPECT_EQ(Store(emptyMap), Header(-1, 0)) << "an empty map writes its count and nothing else";

    StrIntMap strInt;
    // The keys go in backwards, so the expected order below can only come from the sorting and not
    // from the order of insertion.
    strInt.m_map.emplace(ZqString("ab"), 4);
    strInt.m_map.emplace(ZqString("a"), 3);
    strInt.m_map.emplace(ZqString("A"), 2);
    strInt.m_map.emplace(ZqString(""), 1);
    want = Header(-1, 4);
    for (const auto& [key, value] : std::vector<std::pair<std::string, int>>{{"", 1}, {"A", 2}, {"a", 3}, {"ab", 4}}) {
        PutString(want, key);
        Put32(want, value);
    }
    EXPECT_EQ(Store(strInt), want) << "keys in byte-wise order, the empty text first";

    IntIntMap intInt;
    intInt.m_map = {{7, -1}, {-2, 9}};
    want = Header(-1, 2);
    // Keys are ordered as signed numbers, so the pair of -2 comes before that of 7.
    for (int v : {-2, 9, 7, -1})
        Put32(want, v);
    EXPECT_EQ(Store(intInt), want);

    IntSet set;
    set.m_set = {5, 1, 5};
    // The repeated 5 is held once, so the count is 2. The set has version 1 where the maps have
    // -1.
    want = Header(1, 2);
    Put32(want, 1);
    Put32(want, 5);
    EXPECT_EQ(Store(set), want);
}

TEST(Maps, RoundTrips)
{
    IntStrMap intStr;
    intStr.m_map.emplace(-5, ZqString("minus"));
    intStr.m_map.emplace(10, ZqString());
    intStr.m_map.emplace(2, ZqString("two"));
    IntStrMap intStrBack;
    {
        LoadFixture load(Store(intStr));
        EXPECT_TRUE(intStrBack.Serialize(load.ar));
        // Nothing may be left over: an object that reads less than it wrote would shift whatever
        // follows it in a file.
        EXPECT_EQ(load.ar.BytesLeft(), 0);
    }
    // The size is asserted first because operator[] below would quietly add a missing key.
    ASSERT_EQ(intStrBack.m_map.size(), 3u);
    EXPECT_STREQ(intStrBack.m_map[-5].GetData(), "minus");
    // A string that never had a text comes back with null data, not as an empty text.
    EXPECT_EQ(intStrBack.m_map[10].GetData(), nullptr);
    EXPECT_STREQ(intStrBack.m_map[2].GetData(), "two");

    StrIntMap strInt;
    strInt.m_map.emplace(ZqString("b"), 2);
    strInt.m_map.emplace(ZqString("a"), 1);
    StrIntMap strIntBack;
    {
        LoadFixture load(Store(strInt));
        EXPECT_TRUE(strIntBack.Serialize(load.ar));
    }
    EXPECT_EQ(strIntBack.m_map, strInt.m_map);

    IntIntMap intInt;
    // The extremes of the 32-bit range check that neither sign nor high bits get lost on the way.
    intInt.m_map = {{1, 2}, {3, 4}, {INT32_MIN, INT32_MAX}};
    IntIntMap intIntBack;
    {
        LoadFixture load(Store(intInt));
        EXPECT_TRUE(intIntBack.Serialize(load.ar));
    }
    EXPECT_EQ(intIntBack.m_map, intInt.m_map);

    IntSet set;
    set.m_set = {3, -1, 100};
    IntSet setBack;
    {
        LoadFixture load(Store(set));
        EXPECT_TRUE(setBack.Serialize(load.ar));
    }
    EXPECT_EQ(setBack.m_set, set.m_set);
}

TEST(Maps, ReadingReplacesAndKeepsTheFirstOfARepeatedKey)
{
    // Three pairs are stored but two share the key 5. The 20 must still be read although it is
    // dropped, or else 6 and 30 would be taken from the wrong place. The entries the map held
    // before are gone.
    ByteList bytes = Header(-1, 3);
    for (int v : {5, 10, 5, 20, 6, 30})
        Put32(bytes, v);
    IntIntMap m;
    m.m_map = {{1, 1}, {2, 2}};
    LoadFixture load(bytes);
    EXPECT_TRUE(m.Serialize(load.ar));
    EXPECT_EQ(m.m_map, (IntIntMap::Container{{5, 10}, {6, 30}}));

    ByteList strBytes = Header(-1, 2);
    PutString(strBytes, "k");
    Put32(strBytes, 1);
    PutString(strBytes, "k");
    Put32(strBytes, 2);
    StrIntMap s;
    s.m_map.emplace(ZqString("old"), 0);
    LoadFixture loadStr(strBytes, "load2.bin");
    EXPECT_TRUE(s.Serialize(loadStr.ar));
    ASSERT_EQ(s.m_map.size(), 1u);
    EXPECT_EQ(s.m_map.begin()->first, ZqString("k"));
    // The first value stays for text keys too, and the later 2 is read and ignored.
    EXPECT_EQ(s.m_map.begin()->second, 1);
}

TEST(Maps, DamagedCounts)
{
    struct Case {
        const char* what;
        ByteList bytes;
        bool ok;
        // The map starts with one entry, so 1 after a failed read means that it was not emptied,
        // and 0 means that a successful read replaced the content with nothing.
        size_t sizeAfter;
    };
    // Two entries need four numbers and only three follow, so the second key has no value.
    ByteList truncated = Header(-1, 2);
    for (int v : {1, 2, 3})
        Put32(truncated, v);
    const Case cases[] = {
        {"count beyond the data", Header(-1, 1000000), false, 1},
        {"count 0x7FFFFFFF", Header(-1, 0x7FFFFFFF), false, 1},
        {"entry cut short", truncated, false, 1},
        {"negative count reads no entries", Header(-1, -3), true, 0},
        {"count missing", ByteList{0xFF, 0xFF}, false, 1},
    };
    for (const Case& c : cases) {
        IntIntMap m;
        m.m_map = {{42, 42}};
        LoadFixture load(c.bytes);
        EXPECT_EQ(m.Serialize(load.ar), c.ok) << c.what;
        // The archive itself must be marked as failed, not only the return value, so that whoever
        // reads on from it notices.
        EXPECT_EQ(load.ar.IsOk(), c.ok) << c.what;
        EXPECT_EQ(m.m_map.size(), c.sizeAfter) << c.what;
    }

    // Strings inside a map are checked too.
    ByteList badString = Header(-1, 1);
    Put32(badString, 1);
    // The string claims 5000 bytes and the data ends there. The key was read correctly, but the
    // entry must not get into the map with a broken text.
    Put16(badString, 1);
    Put32(badString, 5000);
    Put16(badString, 1);
    IntStrMap strMap;
    LoadFixture load(badString);
    EXPECT_FALSE(strMap.Serialize(load.ar));
    EXPECT_TRUE(strMap.m_map.empty());

    // The set promises three numbers and holds one.
    ByteList bigSet = Header(1, 3);
    Put32(bigSet, 1);
    IntSet set;
    LoadFixture loadSet(bigSet, "load3.bin");
    EXPECT_FALSE(set.Serialize(loadSet.ar));
}

TEST(Maps, RegisteredWithTheirVersions)
{
    struct Case {
        const char* name;
        int16_t version;
        const ZQClassInfo* info;
    };
    const Case cases[] = {
        {"IntStrMap", -1, &IntStrMap::s_classInfo},
        {"StrIntMap", -1, &StrIntMap::s_classInfo},
        {"IntIntMap", -1, &IntIntMap::s_classInfo},
        {"IntSet", 1, &IntSet::s_classInfo},
    };
    for (const Case& c : cases) {
        const ZQClassRegistry::Entry* e = ZQClassRegistry::Get().Find(c.name);
        ASSERT_NE(e, nullptr) << c.name;
        // The pointers are compared, so the registry must hold the class's own info object and not
        // an equal copy.
        EXPECT_EQ(e->info, c.info) << c.name;
        ASSERT_NE(e->version, nullptr) << c.name;
        EXPECT_EQ(e->version->GetVersion(), c.version) << c.name;
        EXPECT_STREQ(c.info->m_pcBaseName, "ZQSerializeBase") << c.name;
        // The object is made from its name alone, as loading needs it. It belongs to the caller,
        // hence the delete below through the base pointer.
        ZQSerializeBase* made = ZQClassRegistry::Get().CreateObject(c.name);
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_EQ(made->GetClassName(), c.name);
        delete made;
    }
    IntStrMap m;
    m.m_map.emplace(1, ZqString("x"));
    m.Clear();
    EXPECT_TRUE(m.m_map.empty());
}
