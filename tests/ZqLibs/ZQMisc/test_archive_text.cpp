// The archive's text and XML encodings: value lines, reading rules and
// object graphs read back.
#include <gtest/gtest.h>

#include <sstream>

#include "ArchiveTestUtil.h"
#include "TestClasses.h"

namespace {

// The tests cover the archive's XML form, which is written and read back, and its plain listing,
// which is only written and searched. StoreText runs a callback on a storing archive over a text
// file and returns the file's bytes; XmlLoad puts text into a file and opens a loading archive on
// it. Round trips ask for members in the order they were stored. The tag, quote and trim helpers
// are also called directly, without a stream.
std::string StoreText(int32_t encoding, const std::function<void(ZQArchive&)>& fn, int32_t shallow = 0)
{
    const auto path = TempPath("text.txt");
    {
        // The block ends before the file is read back, so the archive is destroyed first and then
        // the stream it writes to.
        ZQFileStream s;
        s.Open(path.string(), ZQSTREAM_TEXT, ZQSTREAM_WRITE);
        ZQArchive ar(ZQAR_STORING, &s, encoding, 0, shallow);
        fn(ar);
        ar.Finish();
    }
    const auto bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Reads `text` as an XML archive.
struct XmlLoad {
    // As the archive holds a pointer to the stream, `ar` stays the last member and is destroyed
    // first.
    std::filesystem::path path = TempPath("xml-load.txt");
    ZQFileStream stream;
    ZQArchive ar;

    explicit XmlLoad(const std::string& text)
    {
        WriteFileBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
        stream.Open(path.string(), ZQSTREAM_TEXT, ZQSTREAM_READ);
        ar.Open(ZQAR_LOADING, &stream, ZQAR_XML);
    }
};

// Serves both as the expected start of stored text and as the prefix of handwritten input. That
// input leaves out the closing </XML>, which reading a value does not need.
const std::string kXmlHead = "<? xml version = \"1.0\" standalone = \"yes\" ?>\n<XML>\n";

}  // namespace

TEST(ArchiveXml, ValueLinesAndReadBack)
{
    const std::string text = StoreText(ZQAR_XML, [](ZQArchive& ar) {
        // One level puts the tag one space in and its value two. The header and the closing </XML>
        // stay at the margin.
        ar.Indent();
        int32_t count = -5;
        SerializeInt(ar, &count, "count");
        ar.Unindent();
    });
    EXPECT_EQ(text, kXmlHead + " <var name=\"count\" type=\"int\">\n  -5\n </var name=\"count\">\n</XML>\n");

    XmlLoad load(text);
    int32_t count = 0;
    // No Indent call is made on loading: the leading spaces in the text do not matter to the
    // reader.
    SerializeInt(load.ar, &count, "count");
    EXPECT_EQ(count, -5);
}

TEST(ArchiveXml, TypedValuesRoundTrip)
{
    // Makes a single value line of more than 10000 characters, which must come back uncut.
    const std::string longText(10000, 'q');
    const std::string text = StoreText(ZQAR_XML, [&](ZQArchive& ar) {
        bool b = true;
        std::string s = "hello world", e, l = longText;
        float f = 2.5f;
        uint32_t u = 0xFFFFFFFFu;
        int16_t sh = -300;
        char c = 'Z';
        int32_t unnamed = 17;
        SerializeBool(ar, &b, "b");
        SerializeString(ar, &s, "s");
        SerializeString(ar, &e, "e");
        SerializeString(ar, &l, "l");
        SerializeFloat(ar, &f, "f");
        SerializeUInt(ar, &u, "u");
        SerializeShort(ar, &sh, "sh");
        SerializeChar(ar, &c, "c");
        SerializeInt(ar, &unnamed, "");
    });
    // An empty name is written as ~NULL~, and a read that passes an empty name finds it again, as
    // `unnamed` shows below.
    EXPECT_NE(text.find("<var name=\"~NULL~\" type=\"int\">"), std::string::npos);
    EXPECT_NE(text.find("\"hello world\""), std::string::npos);

    XmlLoad load(text);
    bool b = false;
    // `e` starts as "x" so that loading the empty string has to clear it; an untouched target
    // would fail.
    std::string s, e = "x", l;
    float f = 0;
    uint32_t u = 0;
    int16_t sh = 0;
    char c = 0;
    int32_t unnamed = 0;
    SerializeBool(load.ar, &b, "b");
    SerializeString(load.ar, &s, "s");
    SerializeString(load.ar, &e, "e");
    SerializeString(load.ar, &l, "l");
    SerializeFloat(load.ar, &f, "f");
    SerializeUInt(load.ar, &u, "u");
    SerializeShort(load.ar, &sh, "sh");
    SerializeChar(load.ar, &c, "c");
    SerializeInt(load.ar, &unnamed, "");
    EXPECT_TRUE(b);
    EXPECT_EQ(s, "hello world");
    EXPECT_EQ(e, "");
    EXPECT_EQ(l, longText);
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(u, 0xFFFFFFFFu);
    EXPECT_EQ(sh, -300);
    EXPECT_EQ(c, 'Z');
    EXPECT_EQ(unnamed, 17);
}

TEST(ArchiveXml, ReadingRules)
{
    struct BoolCase {
        const char* line;
        bool expected;
    };
    // Case is ignored and only the start of the word counts, so "tRuEish" is true. "yes" does not
    // begin with "true" and reads as false.
    for (const BoolCase& bc : {BoolCase{"True", true}, BoolCase{"tRuEish", true}, BoolCase{"False", false},
                               BoolCase{"yes", false}}) {
        // The closing tag is in capitals on purpose: tag words match whatever their case.
        XmlLoad load(kXmlHead + "<var name=\"b\" type=\"bool\">\n" + bc.line + "\n</VAR name=\"b\">\n");
        // Starts as the opposite of the expected value, so a read that does nothing cannot pass.
        bool b = !bc.expected;
        SerializeBool(load.ar, &b, "b");
        EXPECT_EQ(b, bc.expected) << bc.line;
    }
    // A tag of another name or type leaves the value alone.
    XmlLoad load(kXmlHead + "<var name=\"other\" type=\"int\">\n5\n</var>\n");
    // Differs from the 5 in the text, so taking the value of the wrong tag would show.
    int32_t v = 9;
    SerializeInt(load.ar, &v, "v");
    EXPECT_EQ(v, 9);

    // ParseTag works on the given string alone, so an archive that was never opened is enough.
    ZQArchive ar;
    int32_t kind = -1, id = -1;
    std::string name, type;
    // "old obj" is a kind of two words; all four outputs are filled from the one line.
    EXPECT_TRUE(ar.ParseTag("<old obj name=\"m_p\" type=\"Foo\" id=\"12\">", &kind, &name, &type, &id));
    EXPECT_EQ(kind, ZQTAG_OLD_OBJECT);
    EXPECT_EQ(name, "m_p");
    EXPECT_EQ(type, "Foo");
    EXPECT_EQ(id, 12);
    // A bracketed word that is not a known kind of tag is refused, just as an empty line is.
    EXPECT_FALSE(ar.ParseTag("<Members>", &kind, &name, &type, &id));
    EXPECT_FALSE(ar.ParseTag("", &kind, &name, &type, &id));

    // Two quotes in front and one behind: every quote at the ends goes, not just one matching
    // pair.
    std::string q = "\"\"quoted\"";
    ZQArchive::StripQuotes(&q);
    EXPECT_EQ(q, "quoted");
    // Spaces, tabs and the newline go from both ends, while the space between a and b stays.
    std::string t = " \t  a b\n";
    ZQArchive::TrimLine(&t);
    EXPECT_EQ(t, "a b");
}

TEST(ArchiveXml, IndentIsCappedAt60)
{
    const std::string text = StoreText(ZQAR_XML, [](ZQArchive& ar) {
        ar.SetIndentDepth(75);
        ar.WriteIndent();
        // A negative depth writes no spaces at all, so the 60 from the first call are all that is
        // expected.
        ar.SetIndentDepth(-3);
        ar.WriteIndent();
    });
    // WriteIndent ends no line, so </XML> follows the 60 spaces directly.
    EXPECT_EQ(text, kXmlHead + std::string(60, ' ') + "</XML>\n");
}

TEST(ArchiveXml, GraphWithSharedAndSelfPointersRoundTrips)
{
    TestNode root, shared;
    root.m_sName = "root";
    shared.m_iValue = 11;
    // With this, `shared` is reached in four ways: as child, as ref, from the list and from
    // itself. A single copy must serve them all.
    shared.m_pSelf = &shared;
    root.m_pChild = &shared;
    root.m_pRef = &shared;
    root.m_items = {&shared};
    TestNode* top = &root;
    const std::string text = StoreText(ZQAR_XML, [&](ZQArchive& ar) { SerializePointer(ar, &top, "top"); });
    // Ids follow the order of first meeting: root is 0 and `shared` is 1. Later meetings write an
    // "old obj" tag carrying that id.
    EXPECT_NE(text.find("<obj name=\"top\" type=\"TestNode\" id=\"0\">"), std::string::npos);
    EXPECT_NE(text.find("<old obj name=\"m_pRef\" type=\"TestNode\" id=\"1\">"), std::string::npos);
    EXPECT_NE(text.find("<null obj name=\"m_pSelf\">"), std::string::npos);

    XmlLoad load(text);
    TestNode* loaded = nullptr;
    SerializePointer(load.ar, &loaded, "top");
    ASSERT_TRUE(load.ar.IsOk()) << load.ar.GetError();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_sName, "root");
    ASSERT_NE(loaded->m_pChild, nullptr);
    // Compares addresses, not contents: two equal copies of the shared node would fail here.
    EXPECT_EQ(loaded->m_pChild, loaded->m_pRef);
    // The self pointer must lead to the loaded node, so it has to resolve while that node is still
    // being read.
    EXPECT_EQ(loaded->m_pChild->m_pSelf, loaded->m_pChild);
    ASSERT_EQ(loaded->m_items.size(), 1u);
    EXPECT_EQ(loaded->m_items[0], loaded->m_pChild);
    EXPECT_EQ(loaded->m_pChild->m_iValue, 11);

    std::ostringstream dump;
    load.ar.DumpObjectMaps(dump);
    EXPECT_NE(dump.str().find("Load Map:"), std::string::npos);
    EXPECT_NE(dump.str().find("<TestNode>"), std::string::npos);
    // The loaded nodes are the test's to delete. They point at each other, so the archive's set of
    // created objects is used, with each one listed once.
    DeleteAll(CreatedObjects(load.ar));
}

TEST(ArchiveText, ListingLines)
{
    TestNode root, child;
    root.m_pChild = &child;
    root.m_pRef = &child;
    TestNode* top = &root;
    const std::string text = StoreText(ZQAR_TEXT, [&](ZQArchive& ar) {
        // A null pointer still gets a line of its own, Object<NULL>, and the object after it is
        // listed as usual.
        TestNode* none = nullptr;
        SerializePointer(ar, &none, "m_pkGameData");
        SerializePointer(ar, &top, "top");
    });
    // Position 0 means the listing opens with its first value; unlike XML it has no header.
    EXPECT_EQ(text.find("m_pkGameData = Object<NULL>\n"), 0u);
    EXPECT_NE(text.find("top = Object<TestNode>\n\n[BaseClass]\n"), std::string::npos);
    EXPECT_NE(text.find("m_iValue = 7\n"), std::string::npos);
    EXPECT_NE(text.find("m_sName = \"\"\n"), std::string::npos);
    EXPECT_NE(text.find("m_pChild = Object<TestNode>\n"), std::string::npos);
    EXPECT_EQ(text.find("m_pRef = Object<TestNode>"), std::string::npos);  // already listed

    // Shallow: pointers inside a listed object are skipped.
    const std::string shallow = StoreText(ZQAR_TEXT, [&](ZQArchive& ar) { SerializePointer(ar, &top, "top"); }, 1);
    // The line is missing altogether, not written as NULL, although root.m_pChild is set.
    EXPECT_EQ(shallow.find("m_pChild = "), std::string::npos);
}
