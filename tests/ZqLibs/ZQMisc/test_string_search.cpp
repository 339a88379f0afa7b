// The text type's comparison, search, sub-strings and editing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZQString.h"
#include "platform/win32/Debug.h"
#include "StringTestUtil.h"

namespace {

// Walks the whole text with Tokenize and copies each token into a std::string at once, since
// Tokenize hands out a shared result. The loop ends on the position reaching the length, not on an
// empty token, because an empty token can be a real answer: ",,," gives one. An empty text gives
// an empty list.
std::vector<std::string> TokensOf(const ZqString& s, const char* set)
{
    std::vector<std::string> out;
    int32_t pos = 0;
    while (pos < s.GetLength())
        out.push_back(s.Tokenize(pos, set).ToStdString());
    return out;
}

}  // namespace

TEST(StringCompare, Table)
{
    // Compare looks at the text from start on and at no more than count bytes; a count of -1 sets
    // no limit. With "abcdef" and "abcxyz", a count of 3 sees equal bytes, while 4 reaches 'd'
    // against 'x' and gives less.
    struct Case {
        const char* a;
        const char* b;
        int32_t start;
        int32_t count;
        int32_t sign;
    };
    // A start at the end, or beyond it, leaves an empty rest: "abc" from 3 equals "", and from 5
    // it sorts before "x". Bytes compare as unsigned, so 0xC4 (196) comes after 'a' (97); with
    // signed char it would come before. A count of 0 compares nothing and answers equal.
    const Case cases[] = {
        {"abc", "abd", 0, -1, -1},   {"abc", "", 0, -1, 1},      {"", "abc", 0, -1, -1},
        {"", "", 0, -1, 0},          {"abc", "", 3, -1, 0},      {"abc", "c", 2, -1, 0},
        {"abcdef", "abcxyz", 0, 3, 0}, {"abcdef", "abcxyz", 0, 4, -1}, {"abc", "abcd", 0, -1, -1},
        {"abcd", "abc", 0, -1, 1},   {"\xC4", "a", 0, -1, 1},    {"abc", "x", 5, -1, -1},
        {"abc", "abc", 0, 0, 0},
    };
    // The table checks the direction of the answer and leaves its size open; the null and no-case
    // checks further down expect exactly -1 or 1.
    auto sign = [](int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
    for (const Case& c : cases) {
        const ZqString a(c.a);
        EXPECT_EQ(sign(a.Compare(c.b, c.start, c.count)), c.sign) << c.a << " / " << c.b << " @" << c.start;
        EXPECT_EQ(sign(a.Compare(ZqString(c.b), c.start, c.count)), c.sign) << c.a << " / " << c.b;
    }
    // A null string compares as an empty text would: before "x", and equal to another null string.
    const ZqString null;
    EXPECT_EQ(null.Compare("x"), -1);
    EXPECT_EQ(null.Compare(ZqString()), 0);
    EXPECT_EQ(ZqString("x").Compare(null), 1);

    EXPECT_EQ(ZqString("ABC").CompareNoCase("abc"), 0);
    EXPECT_EQ(ZqString("ABC").CompareNoCase("abd"), -1);
    // In Latin-1 these two bytes are the upper and lower case of one letter, so a mapping that
    // followed the locale would answer 0 here.
    EXPECT_EQ(ZqString("\xC4").CompareNoCase("\xE4"), -1) << "bytes above 127 are not case-mapped";

    EXPECT_TRUE(ZqString("") < ZqString("a"));
    EXPECT_TRUE(ZqString() < ZqString("a"));
    EXPECT_TRUE(ZqString("abc") < ZqString("abcd"));
    EXPECT_FALSE(ZqString("b") < ZqString("abc"));
    // Null and empty are equivalent for ordering: neither sorts before the other.
    EXPECT_FALSE(ZqString("") < ZqString());
    EXPECT_TRUE(ZqString("A") < ZqString("a"));
    EXPECT_TRUE(ZqString("abc") == "abc");
    // A string with a fixed buffer equals one with a heap buffer when the text is the same; buffer
    // kind and capacity play no part.
    EXPECT_TRUE(ZqString("abc") == ZqStringFixed("abc"));
    EXPECT_FALSE(ZqString("abc") == "ab");
    EXPECT_TRUE(ZqString("abc").Equals("abc"));
}

TEST(StringSearch, FindTable)
{
    struct Case {
        const char* text;
        const char* sub;
        int32_t start;
        int32_t found;
    };
    // An empty sub-string is found at 0 whatever the start, even at 5 in a text of three bytes. A
    // negative start searches from the beginning. The answer counts from the beginning of the
    // text, not from start: "bc" in "abcbc" from 2 is found at 3.
    const Case cases[] = {
        {"abc", "", 5, 0},      {"abcbc", "bc", 2, 3}, {"abcbc", "bc", 0, 1}, {"abcbc", "bc", 4, -1},
        {"abc", "abcd", 0, -1}, {"abc", "a", -3, 0},   {"", "a", 0, -1},      {"", "", 0, 0},
        {"abc", "c", 2, 2},     {"abc", "c", 3, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZqString(c.text).Find(c.sub, c.start), c.found) << c.text << " / " << c.sub << " @" << c.start;
        EXPECT_EQ(ZqString(c.text).Find(ZqString(c.sub), c.start), c.found) << c.text << " / " << c.sub;
    }
    EXPECT_EQ(ZqString().Find("a"), -1);
    EXPECT_EQ(ZqString("Hello World").FindNoCase("WORLD"), 6);
    // The 'o' at index 4 lies before the start of 5, so the one at 7 is the first match.
    EXPECT_EQ(ZqString("Hello World").FindNoCase("o", 5), 7);
    EXPECT_EQ(ZqString("x").FindNoCase(""), 0);
}

TEST(StringSearch, ReverseFindAndFindAnyOf)
{
    // The skip field has two meanings: for ReverseFind it is the number of bytes left out at the
    // end of the text, for FindAnyOf the index where the search begins.
    struct Case {
        const char* text;
        const char* sub;
        int32_t skip;
        int32_t found;
    };
    // Skipping 1 byte of "abcbc" leaves "abcb", whose last "bc" is at 1; skipping 4 leaves "a",
    // too short for a match. An empty sub-string answers 0, as with Find, and not the text's
    // length.
    const Case reverse[] = {
        {"abcbc", "bc", 0, 3}, {"abcbc", "bc", 1, 1}, {"abcbc", "bc", 4, -1},
        {"abc", "", 0, 0},     {"abc", "x", 0, -1},   {"abc", "abcd", 0, -1},
    };
    for (const Case& c : reverse)
        EXPECT_EQ(ZqString(c.text).ReverseFind(c.sub, c.skip), c.found) << c.text << " / " << c.sub << " skip " << c.skip;

    // Here sub is a set of single bytes, not a sequence. An empty set matches nothing and gives
    // -1, unlike the empty sub-string of Find. A negative start searches from the beginning.
    const Case anyOf[] = {
        {"a,b;c", ",;", 0, 1}, {"a,b;c", ",;", 2, 3}, {"a,b;c", "", 0, -1},
        {"abc", "xyz", 0, -1}, {"abc", "c", -5, 2},   {"abc", "a", 3, -1},
    };
    for (const Case& c : anyOf)
        EXPECT_EQ(ZqString(c.text).FindAnyOf(c.sub, c.skip), c.found) << c.text << " / " << c.sub << " @" << c.skip;
}

TEST(StringSubstrings, LeftMidRight)
{
    // Emptied first, so that the check after the table sees just the assertions raised by these
    // calls.
    platform::ClearRecordedAsserts();
    const ZqString s("abcdef");
    struct Case {
        const char* what;
        ZqString result;
        const char* text;  // null: a null string
        int32_t capacity;
    };
    // The capacity is the text plus its terminator, rounded up to an even number: "ab" needs 3 and
    // gets 4, "cdef" needs 5 and gets 6. A result without text has no buffer at all. Counts beyond
    // the end are cut to what is there, and Right(-1) gives a null string without an assertion,
    // unlike Left(-1) below.
    const Case cases[] = {
        {"Left(0)", s.Left(0), nullptr, 0},           {"Left(2)", s.Left(2), "ab", 4},
        {"Left(10)", s.Left(10), "abcdef", 8},        {"Mid(1, 2)", s.Mid(1, 2), "bc", 4},
        {"Mid(2)", s.Mid(2), "cdef", 6},              {"Mid(10, 2)", s.Mid(10, 2), nullptr, 0},
        {"Mid(6)", s.Mid(6), nullptr, 0},             {"Mid(4, 10)", s.Mid(4, 10), "ef", 4},
        {"Right(2)", s.Right(2), "ef", 4},            {"Right(-1)", s.Right(-1), nullptr, 0},
        {"Right(10)", s.Right(10), "abcdef", 8},      {"Left of null", ZqString().Left(3), nullptr, 0},
    };
    for (const Case& c : cases) {
        if (c.text)
            EXPECT_STREQ(c.result.GetData(), c.text) << c.what;
        else
            EXPECT_EQ(c.result.GetData(), nullptr) << c.what;
        EXPECT_EQ(c.result.GetCapacity(), c.capacity) << c.what;
        EXPECT_TRUE(LengthMatches(c.result)) << c.what;
    }
    EXPECT_TRUE(platform::RecordedAsserts().empty());

    // A negative start reads zero bytes before the text: an empty text whose
    // buffer still holds the rest.
    const ZqString m = ZqString("abc").Mid(-1);
    EXPECT_TRUE(m.IsEmpty());
    // The leading zero ends the text at once, while 'a' and 'b' stay behind it. The explicit size
    // of 4 is needed because std::string would otherwise stop at the first zero of the literal.
    EXPECT_EQ(BufferBytes(m), std::string("\0ab\0", 4));
    EXPECT_TRUE(LengthMatches(m));

    // A negative count to Left raises one assertion and still returns, with a null string.
    const ZqString bad = s.Left(-1);
    EXPECT_EQ(bad.GetData(), nullptr);
    const auto asserts = platform::RecordedAsserts();
    // Has to stop the test on a mismatch, since the next lines index the first element.
    ASSERT_EQ(asserts.size(), 1u);
    EXPECT_EQ(asserts[0].file, "ZqLibs\\ZQMisc/ZQString");
    // File, line and expression are compared literally, so changing any of them in the assertion
    // breaks this test.
    EXPECT_EQ(asserts[0].line, 2405);
    EXPECT_EQ(asserts[0].expression, "nCount >= 0");
    platform::ClearRecordedAsserts();
}

TEST(StringSubstrings, LeadingSpanIn)
{
    const ZqString s("abba");
    // The span is measured from index 1, where "bb" gives two bytes, but those two bytes are then
    // copied from index 0, which gives "ab".
    EXPECT_STREQ(s.LeadingSpanIn("b", 1).GetData(), "ab") << "counted from 1, taken from 0";
    EXPECT_STREQ(s.LeadingSpanIn("ab").GetData(), "abba");
    EXPECT_STREQ(s.LeadingSpanIn("ab", 0, 2).GetData(), "ab");
    EXPECT_TRUE(s.LeadingSpanIn("x").IsEmpty());
    EXPECT_TRUE(s.LeadingSpanIn("a", -1).IsEmpty());
    // Both calls return a reference to the same object, so a caller must read or copy one result
    // before asking for the next.
    EXPECT_EQ(&s.LeadingSpanIn("a"), &ZqString("zz").SpanIncluding("z")) << "one shared result";
}

TEST(StringEditing, Insert)
{
    struct Case {
        const char* text;
        int32_t index;
        const char* insert;
        const char* result;
    };
    // An index beyond the end appends and a negative one inserts at the front. A null insert acts
    // like an empty one. The return value is the new length.
    const Case cases[] = {
        {"abc", 99, "xy", "abcxy"}, {"abc", -4, "xy", "xyabc"}, {"abc", 1, "xy", "axybc"},
        {"abc", 1, "", "abc"},      {"", 0, "q", "q"},           {"abc", 3, nullptr, "abc"},
    };
    for (const Case& c : cases) {
        ZqString s(c.text);
        EXPECT_EQ(s.Insert(c.index, c.insert), static_cast<int32_t>(std::strlen(c.result))) << c.text;
        EXPECT_STREQ(s.GetData(), c.result) << c.text;
        // Adding 2 and clearing the lowest bit is the length plus terminator, rounded up to even:
        // 5 bytes of text give 7, then 6; 3 give 5, then 4.
        EXPECT_EQ(s.GetCapacity(), static_cast<int32_t>((std::strlen(c.result) + 2) & ~size_t(1))) << c.text;
        EXPECT_TRUE(LengthMatches(s)) << c.text;
    }
    // The result is sized to its text even when the buffer was larger.
    const std::string forty(40, 'x');
    ZqString big(forty.c_str());
    // Assigning the shorter text keeps the 42-byte buffer (40 + 1, rounded up), which sets up the
    // check that Insert goes down to 4.
    big = ZqString("ab");
    ASSERT_EQ(big.GetCapacity(), 42);
    big.Insert(1, ZqString("-"));
    EXPECT_STREQ(big.GetData(), "a-b");
    EXPECT_EQ(big.GetCapacity(), 4);

    ZqString empty("");
    // Inserting nothing into an empty text gives up the buffer, so the string turns from empty to
    // null.
    EXPECT_EQ(empty.Insert(0, ""), 0);
    EXPECT_EQ(empty.GetData(), nullptr);

    ZqString self("ab");
    // The argument is the string being changed. Its bytes must be read before the old buffer is
    // altered or freed, or the result would not be 'a' + "ab" + 'b'.
    self.Insert(1, self);
    EXPECT_STREQ(self.GetData(), "aabb");
}

TEST(StringEditing, Trim)
{
    const char* text = "  a b ";
    ZqString left(text);
    left.TrimLeft(" ");
    EXPECT_STREQ(left.GetData(), "a b ");
    EXPECT_EQ(left.GetCapacity(), 8) << "the buffer is kept";
    // The four remaining bytes move to the front and the rest of the buffer is zeroed; without
    // that the old 'b' would still stand behind the terminator.
    EXPECT_EQ(BufferBytes(left), std::string("a b \0\0\0\0", 8));
    EXPECT_TRUE(LengthMatches(left));

    ZqString right(text);
    right.TrimRight(ZqString(" "));
    EXPECT_STREQ(right.GetData(), "  a b");
    EXPECT_EQ(right.GetCapacity(), 8);

    ZqString all("   ");
    all.TrimLeft(" ");
    // Trimming everything leaves an empty text in its 4-byte buffer, not a null string.
    EXPECT_STREQ(all.GetData(), "");
    EXPECT_EQ(all.GetCapacity(), 4);

    ZqString none("abc");
    none.TrimLeft("x");
    none.TrimRight("");
    EXPECT_STREQ(none.GetData(), "abc");

    ZqString ws("\t\r\n x \n");
    // Without an argument the set is white space, here tabs, carriage returns, line feeds and
    // blanks.
    ws.TrimLeft();
    ws.TrimRight();
    EXPECT_STREQ(ws.GetData(), "x");
}

TEST(StringEditing, ReplaceAt)
{
    struct Case {
        const char* text;
        int32_t index;
        int32_t count;
        const char* with;
        int32_t answer;
        const char* result;
    };
    // A negative index is refused with 0 and the text stays as it was. A count beyond the end is
    // cut, so 10 bytes from index 4 replace just "ef"; an index beyond the end appends; a count of
    // 0 is a pure insertion.
    const Case cases[] = {
        {"abcdef", 1, 2, "XY", 1, "aXYdef"}, {"abcdef", -1, 2, "XY", 0, "abcdef"},
        {"abcdef", 4, 10, "Z", 1, "abcdZ"},  {"abcdef", 10, 0, "Z", 1, "abcdefZ"},
        {"abcdef", 0, 6, "", 1, ""},          {"abcdef", 2, 0, "--", 1, "ab--cdef"},
    };
    for (const Case& c : cases) {
        ZqString s(c.text);
        EXPECT_EQ(s.ReplaceAt(c.index, c.count, c.with), c.answer) << c.text << " @" << c.index;
        EXPECT_STREQ(s.CStr(), c.result) << c.text << " @" << c.index;
        EXPECT_TRUE(LengthMatches(s)) << c.text << " @" << c.index;
    }
    ZqString shrink("abcdef");
    shrink.ReplaceAt(0, 6, "x");
    EXPECT_EQ(shrink.GetCapacity(), 8) << "a shorter result keeps the buffer";
}

TEST(StringEditing, Replace)
{
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        int32_t count;
        const char* result;
        int32_t capacity;
    };
    // Matches are taken from left to right without overlap, so "aaaa" holds "aa" twice, and
    // inserted text is not searched again, or "a" to "xa" would not end. The buffer grows when the
    // result needs it, "xyzb" taking "ab" from 4 to 6, and is kept when the result is shorter, as
    // with "heo" in 6.
    const Case cases[] = {
        {"aaa", "a", "xa", 3, "xaxaxa", 8},
        {"a,b,,c", ",", ";", 3, "a;b;;c", 8},
        {"abc", "", "x", 0, "abc", 4},  // an empty old text changes nothing
        {"hello", "l", "", 2, "heo", 6},
        {"aaaa", "aa", "b", 2, "bb", 6},
        {"ab", "a", "xyz", 1, "xyzb", 6},
        {"abcabc", "abc", "abcabc", 2, "abcabcabcabc", 14},
        {"abc", "x", "y", 0, "abc", 4},
        {"abab", "ab", "", 2, "", 6},
    };
    for (const Case& c : cases) {
        ZqString s(c.text);
        EXPECT_EQ(s.Replace(c.from, c.to), c.count) << c.text << ": " << c.from << " -> " << c.to;
        EXPECT_STREQ(s.CStr(), c.result) << c.text << ": " << c.from << " -> " << c.to;
        EXPECT_EQ(s.GetCapacity(), c.capacity) << c.text << ": " << c.from << " -> " << c.to;
        EXPECT_TRUE(LengthMatches(s)) << c.text;
    }
    ZqString self("abc");
    // The old text is the string itself, so it must stay readable until the matches are found and
    // measured.
    EXPECT_EQ(self.Replace(self, ZqString("x")), 1);
    EXPECT_STREQ(self.GetData(), "x");
    ZqString empty;
    EXPECT_EQ(empty.Replace(ZqString(), ZqString("x")), 0);
}

TEST(StringEditing, MakeLowerIsAsciiOnly)
{
    // The literal is split because "\xC4BC" would take B and C as further hex digits.
    ZqString s("\xC4" "BC");
    s.MakeLower();
    EXPECT_EQ(s.View(), std::string("\xC4" "bc"));
    ZqString mixed("Hello, WORLD 123 [Z]");
    // '[' directly follows 'Z' in ASCII, so this pair checks the upper edge of the mapped range.
    EXPECT_STREQ(mixed.MakeLower().GetData(), "hello, world 123 [z]");
    ZqString null;
    // A null string stays null; no buffer is made for it.
    null.MakeLower();
    EXPECT_EQ(null.GetData(), nullptr);
}

TEST(StringTokenize, Walk)
{
    const ZqString s("a,,b");
    int32_t pos = 0;
    EXPECT_STREQ(s.Tokenize(pos, ",").GetData(), "a");
    // The position moves past the whole run of separators after the token, from 1 to 3, so the two
    // commas do not produce an empty token between them.
    EXPECT_EQ(pos, 3);
    EXPECT_STREQ(s.Tokenize(pos, ",").GetData(), "b");
    EXPECT_EQ(pos, 4);
    // At the end the answer is empty and the position stays put, so further calls are harmless but
    // make no progress.
    EXPECT_STREQ(s.Tokenize(pos, ZqString(",")).GetData(), "");
    EXPECT_EQ(pos, 4);

    pos = 0;
    EXPECT_STREQ(ZqString("").Tokenize(pos, ",").GetData(), "");
    EXPECT_EQ(pos, 0);
    // A negative position is refused: the token is empty and the position is not corrected to 0.
    pos = -2;
    EXPECT_STREQ(s.Tokenize(pos, ",").GetData(), "");
    EXPECT_EQ(pos, -2);

    struct Case {
        const char* text;
        const char* set;
        std::vector<std::string> tokens;
    };
    // Leading and trailing separators give no tokens of their own. An empty set makes the whole
    // text one token. A text of nothing but separators gives one empty token, because the first
    // call starts before the end and finds nothing.
    const Case cases[] = {
        {",a,", ",", {"a"}},
        {"one two  three ", " ", {"one", "two", "three"}},
        {"a b", "", {"a b"}},
        {"x=1;y=2", "=;", {"x", "1", "y", "2"}},
        {",,,", ",", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TokensOf(ZqString(c.text), c.set), c.tokens) << c.text;

    // The shared result may itself be tokenized.
    pos = 0;
    // The reference outlives the temporary it came from because it names the shared result. The
    // inner call then reads from the object it also writes its answer to, so the token must be
    // found before that object changes.
    const ZqString& first = ZqString("a,b c").Tokenize(pos, " ");
    int32_t inner = 0;
    EXPECT_STREQ(first.Tokenize(inner, ",").GetData(), "a");
}

