// The named text form: its lines, its reading rules and its errors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "ArchiveTestUtil.h"
#include "TestClasses.h"

namespace {

// The tests drive the archive's named text encoding in both directions. StoreNamed runs a callback
// on a storing archive over a memory sink and returns the bytes. NamedLoad puts text into a
// temporary file and opens a loading archive on it, and ReadTop uses that to read one object graph
// and report its error. The tests then compare whole texts, loaded values or exact error messages.
std::string StoreNamed(const std::function<void(ZQArchive&)>& fn)
{
    // The sink is declared outside the block so that it outlives the archive writing into it. Its
    // bytes are taken only after Finish and the archive's destruction.
    ZQByteSink sink;
    {
        ZQArchive ar(ZQAR_STORING, &sink, ZQAR_NAMED);
        fn(ar);
        ar.Finish();
    }
    return sink.m_kBytes;
}

// Reads `text` as named text through a file.
struct NamedLoad {
    // Members are built in this order and destroyed in reverse, so the archive goes before the
    // stream it holds a pointer to. Keep `ar` last.
    std::filesystem::path path = TempPath("named-load.txt");
    ZQWholeFileStream stream;
    ZQArchive ar;

    explicit NamedLoad(const std::string& text)
    {
        WriteFileBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
        stream.OpenWhole(path.string(), int64_t(1) << 20);
        ar.Open(ZQAR_LOADING, &stream, ZQAR_NAMED);
    }
};

// Reads one TestNode named "top" from `text`; null and the error on failure.
TestNode* ReadTop(const std::string& text, std::string* error, std::set<ZQSerializeBase*>* made)
{
    // The archive lives only for this call, so the error and the set of created objects are handed
    // out through the pointers. The caller deletes that set, which covers the returned node too.
    NamedLoad load(text);
    TestNode* top = nullptr;
    SerializePointer(load.ar, &top, "top");
    // This has to follow the read of "top": it turns lines that no read asked for, such as "stray
    // 1", into an error, which GetError then returns.
    load.ar.CheckAllMembersRead();
    *error = load.ar.GetError();
    *made = CreatedObjects(load.ar);
    // The pointer may already be set when a later line fails, so the archive's state decides the
    // result, not `top`.
    return load.ar.IsOk() ? top : nullptr;
}

}  // namespace

TEST(ArchiveNamed, WritesOneMemberPerLineWithObjectsInBraces)
{
    TestNode root, child;
    // One character of each escaped kind: quote, backslash, newline and the control byte 1, which
    // come out as \", \\, \n and \x01.
    root.m_sName = "a \"b\"\\\n\x01";
    root.m_fExtra = 0.1f;
    root.m_pChild = &child;
    // The child is reached twice. The first pointer written, m_pChild, holds the whole object as
    // number 1; m_pRef then becomes "ref 1".
    root.m_pRef = &child;
    TestNode* top = &root;
    const std::string text = StoreNamed([&](ZQArchive& ar) { SerializePointer(ar, &top, "top"); });
    // Numbers follow the order of first meeting, root 0 and child 1. The child was left at its
    // defaults, yet 7, "" and 0.5 are still written: storing omits nothing.
    EXPECT_EQ(text,
              "top new TestNode 0 {\n"
              "    m_versionNum 2\n"
              "    m_iValue 7\n"
              "    m_sName \"a \\\"b\\\"\\\\\\n\\x01\"\n"
              "    m_fExtra 0.1\n"
              "    m_pChild new TestNode 1 {\n"
              "        m_versionNum 2\n"
              "        m_iValue 7\n"
              "        m_sName \"\"\n"
              "        m_fExtra 0.5\n"
              "        m_pChild null\n"
              "        m_pRef null\n"
              "        m_pSelf null\n"
              "        count 0\n"
              "    }\n"
              "    m_pRef ref 1\n"
              "    m_pSelf null\n"
              "    count 0\n"
              "}\n");
}

TEST(ArchiveNamed, ValuesRoundTripExactly)
{
    // Values that lose bits easily: the largest float, 1e-45 (which rounds to the smallest
    // subnormal), 16777217 (which a float rounds to 16777216), negative zero and infinity.
    const float floats[] = {0.1f, -1.5e-30f, 3.4028235e38f, 1e-45f, 16777217.0f, -0.0f,
                            std::numeric_limits<float>::infinity()};
    for (float f : floats) {
        int32_t i = std::numeric_limits<int32_t>::min();
        uint32_t u = 0xFFFFFFFFu;
        int16_t s = -32768;
        uint16_t us = 65535;
        char c = -3;
        uint8_t uc = 200;
        bool b = true;
        float v = f;
        // Bytes outside printable ASCII and a tab, to show that the quoted form brings back each
        // byte unchanged.
        std::string str("\x7f\xff tab\there");
        const std::string text = StoreNamed([&](ZQArchive& ar) {
            SerializeInt(ar, &i, "i");
            SerializeUInt(ar, &u, "u");
            SerializeShort(ar, &s, "s");
            SerializeUShort(ar, &us, "us");
            SerializeChar(ar, &c, "c");
            SerializeUChar(ar, &uc, "uc");
            SerializeBool(ar, &b, "b");
            SerializeFloat(ar, &v, "f");
            SerializeString(ar, &str, "str");
        });
        NamedLoad load(text);
        // Each target starts with a value other than the stored one, so a member that is silently
        // skipped fails its comparison.
        int32_t i2 = 0;
        uint32_t u2 = 0;
        int16_t s2 = 0;
        uint16_t us2 = 0;
        char c2 = 0;
        uint8_t uc2 = 0;
        bool b2 = false;
        float v2 = 0;
        std::string str2;
        SerializeInt(load.ar, &i2, "i");
        SerializeUInt(load.ar, &u2, "u");
        SerializeShort(load.ar, &s2, "s");
        SerializeUShort(load.ar, &us2, "us");
        SerializeChar(load.ar, &c2, "c");
        SerializeUChar(load.ar, &uc2, "uc");
        SerializeBool(load.ar, &b2, "b");
        SerializeFloat(load.ar, &v2, "f");
        SerializeString(load.ar, &str2, "str");
        ASSERT_TRUE(load.ar.IsOk()) << load.ar.GetError() << "\n" << text;
        // Compares bits, because -0.0f == 0.0f would hold even if the sign had been lost.
        EXPECT_EQ(std::memcmp(&v, &v2, sizeof v), 0) << text;
        EXPECT_EQ(i2, i);
        EXPECT_EQ(u2, u);
        EXPECT_EQ(s2, s);
        EXPECT_EQ(us2, us);
        EXPECT_EQ(c2, c);
        EXPECT_EQ(uc2, uc);
        EXPECT_EQ(b2, b);
        EXPECT_EQ(str2, str);
    }
}

TEST(ArchiveNamed, ReadsByNameWithDefaultsHexCommentsAndOrder)
{
    // Members in another order, some left out, a hex number, comments; the
    // two "item" lines fill the list in order.
    const std::string text =
        "# a node\n"
        "top new TestNode 5 {\n"
        "    count 2   # two items\n"
        "    item new TestDerived 9 {\n"
        "        m_sDerived 0x10\n"
        "    }\n"
        "    item ref 5\n"
        "    m_iValue -0x20\n"
        "}\n";
    std::string error;
    std::set<ZQSerializeBase*> made;
    TestNode* top = ReadTop(text, &error, &made);
    ASSERT_NE(top, nullptr) << error;
    EXPECT_EQ(top->m_iValue, -32);
    EXPECT_EQ(top->m_fExtra, 0.5f);  // left out: the default
    ASSERT_EQ(top->m_items.size(), 2u);
    // The list holds TestNode pointers, so the cast shows that the class named in the text decided
    // which type was made.
    auto* derived = dynamic_cast<TestDerived*>(top->m_items[0]);
    ASSERT_NE(derived, nullptr);
    EXPECT_EQ(derived->m_sDerived, 16);
    // The item gives no m_iValue, so it keeps its own default of 7; the -0x20 of the enclosing
    // node does not reach into it.
    EXPECT_EQ(derived->m_iValue, 7);
    // "ref 5" names the object whose braces are still open, so an object must be known by its
    // number before its members are read. The numbers 5 and 9 also show that they need not start
    // at 0 or be consecutive.
    EXPECT_EQ(top->m_items[1], top);
    // The graph contains itself, so deletion goes through the set, which holds each object once,
    // and not by following pointers.
    DeleteAll(made);
}

TEST(ArchiveNamed, ErrorsNameTheirLine)
{
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"top new TestNode 1 {\n  m_iValue 1\n  m_bogus 3\n}\n", "line 3: m_bogus does not belong in TestNode"},
        {"top new TestNode 1 {\n}\nstray 1\n", "line 3: stray does not belong here"},
        {"top new NoSuchClass 1 {\n}\n", "line 1: unknown class NoSuchClass"},
        {"top new TestOther 1 {\n}\n", "line 1: object of class TestOther where TestNode was expected"},
        {"top new TestNode 1 {\n\n  m_pChild ref 4\n}\n", "line 3: ref 4 names no object made before it"},
        {"top new TestNode 1 {\n  m_iValue 12x\n}\n", "line 2: bad number for m_iValue"},
        {"top new TestNode 1 {\n  m_iValue 4294967296\n}\n", "line 2: bad number for m_iValue"},
        {"top new TestNode 1 {\n  m_sName 12\n}\n", "line 2: m_sName must be a quoted string"},
        {"top new TestNode 1 {\n  m_sName \"open\n}\n", "line 2: damaged string"},
        {"top new TestNode 1 {\n  m_iValue 1\n", "line 1: object not closed"},
        {"}\n", "line 1: '}' without an open object"},
        {"top new TestNode 1 {\n  m_pChild new TestNode 1 {\n  }\n}\n", "line 2: object number 1 used twice"},
        {"top new TestNode 1 {\n  m_pChild 3\n}\n", "line 2: m_pChild is an object, not a value"},
        {"top new TestNode 1 {\n  count 1\n  item ref 7\n}\n", "line 3: ref 7 names no object made before it"},
        {"top\n", "line 1: top has no value"},
    };
    for (const Case& c : cases) {
        std::string error;
        std::set<ZQSerializeBase*> made;
        EXPECT_EQ(ReadTop(c.text, &error, &made), nullptr) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        // A failed read can still have made objects before the bad line, so they are deleted here
        // as well.
        DeleteAll(made);
    }
}

TEST(ArchiveNamed, WrittenNameIsTakenForItsReadName)
{
    // The name asked for by the reader comes first, the name found in the text second. The call is
    // static, so it is tied to no single archive.
    ZQArchive::AddNamedReadAlias("m_iValueRead", "m_iValueWritten");
    // Lines with the same name are used up in text order: the first read gets 3, the second 4.
    NamedLoad load("m_iValueWritten 3\nm_iValueWritten 4\n");
    int32_t a = 0, b = 0;
    SerializeInt(load.ar, &a, "m_iValueRead");
    SerializeInt(load.ar, &b, "m_iValueRead");
    EXPECT_TRUE(load.ar.CheckAllMembersRead()) << load.ar.GetError();
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 4);
}

TEST(ArchiveNamed, CountPastTheTextIsRefused)
{
    NamedLoad load("count 1000000\n");
    int32_t count = 0;
    SerializeInt(load.ar, &count, "count");
    // The number itself reads without error; this check refuses it. A million elements cannot come
    // from a text of 14 bytes, so a caller can stop before it sizes a container.
    EXPECT_FALSE(load.ar.CheckCount(count, 5));
    EXPECT_EQ(load.ar.GetError(), "line 1: count larger than the data left");
}
