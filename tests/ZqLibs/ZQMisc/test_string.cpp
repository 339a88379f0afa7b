// The text type's storage: capacity, copies, moves and appending.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "ZQString.h"
#include "StringTestUtil.h"

namespace {

// Builds the full buffer a string should hold, with zeros from the end of the text up to the
// capacity. Comparing it with BufferBytes also checks the bytes behind the terminator, which a
// plain text comparison would miss. The capacity must be at least the text length, since resize
// would otherwise cut the text.
std::string Padded(const std::string& text, size_t capacity)
{
    std::string out = text;
    out.resize(capacity, '\0');
    return out;
}

}  // namespace

TEST(StringStorage, DefaultStringIsNull)
{
    // A default string owns no buffer, so GetData is null while CStr still gives a usable "". It
    // compares equal to both "" and nullptr. This differs from a string built from "", which has a
    // 2-byte buffer.
    const ZqString s;
    EXPECT_EQ(s.GetData(), nullptr);
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.GetCapacity(), 0);
    EXPECT_EQ(s.GetFlags(), ZQSTR_OWNED);
    EXPECT_STREQ(s.CStr(), "");
    EXPECT_EQ(s.GetAt(0), 0);
    EXPECT_TRUE(s == "");
    EXPECT_TRUE(s == nullptr);
}

TEST(StringStorage, CapacityRules)
{
    const std::string forty(40, 'x');
    struct Case {
        const char* what;
        ZqString s;
        int32_t capacity;
        const char* text;
    };
    // The capacity is the length plus one for the terminator, rounded up to an even number: 3
    // gives 4, 4 gives 5 and then 6, and 0 gives 1 and then 2. A length limit counts the kept
    // characters only, so two of "abcdef" need 3 bytes, rounded to 4.
    const Case cases[] = {
        {"3-byte text", ZqString("abc"), 4, "abc"},
        {"4-byte text", ZqString("abcd"), 6, "abcd"},
        {"empty text", ZqString(""), 2, ""},
        {"null pointer", ZqString(static_cast<const char*>(nullptr)), 2, ""},
        {"40-byte text", ZqString(forty.c_str()), 42, forty.c_str()},
        {"one character", ZqString('q'), 2, "q"},
        {"length-limited text", ZqString("abcdef", 2), 4, "ab"},
        {"std::string", ZqString(std::string("hello")), 6, "hello"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.s.GetCapacity(), c.capacity) << c.what;
        EXPECT_STREQ(c.s.GetData(), c.text) << c.what;
        EXPECT_EQ(c.s.GetFlags(), ZqStringFlag::ZQSTR_OWNED) << c.what;
        EXPECT_EQ(BufferBytes(c.s), Padded(c.text, static_cast<size_t>(c.capacity))) << c.what;
        EXPECT_TRUE(LengthMatches(c.s)) << c.what;
    }
}

TEST(StringStorage, AllocBufferRounding)
{
    struct Case {
        int32_t size;
        bool exact;
        int32_t capacity;
    };
    // Without the exact flag the size is a text length, so a terminator byte is added before
    // rounding up to even. With it the size is already in bytes and is only rounded: 4 stays 4 and
    // 5 becomes 6. A size of -1 plus the terminator comes to 0, which means no buffer.
    const Case cases[] = {{3, false, 4}, {4, false, 6}, {0, false, 2}, {4, true, 4},
                          {5, true, 6},  {0, true, 0},  {1, true, 2},  {-1, false, 0}};
    for (const Case& c : cases) {
        // Starting from a filled string shows that AllocBuffer drops the old text: the new buffer
        // must be all zeros.
        ZqString s("previous text");
        s.AllocBuffer(c.size, c.exact);
        EXPECT_EQ(s.GetCapacity(), c.capacity) << c.size << (c.exact ? " exact" : "");
        EXPECT_EQ(BufferBytes(s), std::string(static_cast<size_t>(c.capacity), '\0'));
        EXPECT_EQ(s.GetData() == nullptr, c.capacity == 0);
    }
}

TEST(StringStorage, AssignKeepsALargerBuffer)
{
    const std::string forty(40, 'x');
    // Assigning from another string copies into the existing buffer if that is larger and clears
    // the rest, so 42 bytes survive a source that needs only 4. Code that relies on the capacity
    // must not expect it to shrink here.
    ZqString s(forty.c_str());
    s = ZqString("ab");  // moved temporary: same result as a copy
    EXPECT_EQ(s.GetCapacity(), 42);
    EXPECT_EQ(BufferBytes(s), Padded("ab", 42));

    const ZqString shortText("cd");
    s = shortText;
    EXPECT_EQ(s.GetCapacity(), 42);
    EXPECT_EQ(BufferBytes(s), Padded("cd", 42));

    // The source is a temporary made from the target itself, and the target's large buffer is
    // still kept.
    s = s.Left(1);
    EXPECT_EQ(s.GetCapacity(), 42);
    EXPECT_STREQ(s.GetData(), "c");

    // A smaller target takes the source's capacity exactly.
    ZqString small("z");
    small = ZqString(forty.c_str());
    EXPECT_EQ(small.GetCapacity(), 42);

    // Assigning text always sizes the buffer to the text.
    s = "ab";
    EXPECT_EQ(s.GetCapacity(), 4);
}

TEST(StringStorage, CopiesAndMovesMatchTheSource)
{
    // After Format the buffer starts with "7", a terminator and then "cdefgh". Copy and move must
    // reproduce those leftover bytes, so they work on the whole capacity and not just on the text
    // length.
    ZqString source("abcdefgh");
    source.Format("%d", 7);  // leaves old bytes behind the terminator
    ASSERT_STREQ(source.GetData(), "7");

    const ZqString copy(source);
    EXPECT_EQ(copy.GetCapacity(), source.GetCapacity());
    EXPECT_EQ(BufferBytes(copy), BufferBytes(source));

    ZqString moveSource(source);
    const ZqString moved(std::move(moveSource));
    EXPECT_EQ(moved.GetCapacity(), source.GetCapacity());
    EXPECT_EQ(BufferBytes(moved), BufferBytes(source));

    ZqString nullCopy{ZqString()};
    EXPECT_EQ(nullCopy.GetData(), nullptr);
    EXPECT_EQ(nullCopy.GetCapacity(), 0);

    // The wide mark travels with a copy and survives appending; only assigning plain text clears
    // it.
    ZqString wide("w");
    wide.SetWide(true);
    const ZqString wideCopy(wide);
    EXPECT_TRUE(wideCopy.IsWide());
    ZqString resized(wide);
    resized += "x";
    EXPECT_TRUE(resized.IsWide());
    resized = "plain";  // assigning text starts over as narrow
    EXPECT_FALSE(resized.IsWide());
}

TEST(StringStorage, Appending)
{
    ZqString s("abc");
    // Source and target share one buffer, so the old text must stay readable until the joined text
    // is built. Six characters plus the terminator round up to 8.
    s += s;
    EXPECT_STREQ(s.GetData(), "abcabc");
    EXPECT_EQ(s.GetCapacity(), 8);

    // Offset 4 of "abcabc" points at "bc" in the buffer that is about to be replaced. The result
    // has 8 characters, which need 9 bytes, rounded to 10; the next single character then fills
    // that buffer exactly.
    s += s.GetData() + 4;  // text inside the string itself
    EXPECT_STREQ(s.GetData(), "abcabcbc");
    EXPECT_EQ(s.GetCapacity(), 10);

    s += 'd';
    EXPECT_STREQ(s.GetData(), "abcabcbcd");
    EXPECT_EQ(s.GetCapacity(), 10);

    // Both operands have a 2-byte buffer, but a joined length of zero gives a null string instead
    // of an empty one.
    ZqString empty("");
    empty += ZqString("");
    EXPECT_EQ(empty.GetData(), nullptr) << "empty + empty is a null string";
    EXPECT_EQ(empty.GetCapacity(), 0);

    ZqString n;
    n += nullptr;
    EXPECT_EQ(n.GetData(), nullptr);
    n += "x";
    EXPECT_STREQ(n.GetData(), "x");
    EXPECT_EQ(n.GetCapacity(), 2);
}

TEST(StringStorage, AppendingPieceByPieceKeepsExactCapacities)
{
    ZqString s;
    std::string expected;
    for (int i = 0; i < 1000; ++i) {
        const char piece[2] = {static_cast<char>('a' + i % 26), 0};
        s += piece;
        expected += piece;
        // For n characters this is n + 1 rounded up to even: 3 gives 5 with the low bit cleared,
        // so 4, and 4 gives 6. Appending reserves nothing for later growth, so the capacity
        // changes on every second character.
        ASSERT_EQ(s.GetCapacity(), static_cast<int32_t>((expected.size() + 2) & ~size_t(1))) << i;
        ASSERT_EQ(s.GetLength(), static_cast<int32_t>(expected.size())) << i;
    }
    EXPECT_EQ(s.View(), expected);
    EXPECT_EQ(BufferBytes(s), Padded(expected, static_cast<size_t>(s.GetCapacity())));
}

TEST(StringStorage, ConcatSizesToTheResult)
{
    ZqStringFixed fixed("ab");
    // The result is sized from the joined text alone, so it needs 4 bytes and does not inherit the
    // fixed operand's 512.
    const ZqString r = Concat(fixed, ZqString("c"));
    EXPECT_STREQ(r.GetData(), "abc");
    EXPECT_EQ(r.GetCapacity(), 4);
    EXPECT_STREQ((ZqString("x") + "yz").GetData(), "xyz");
    EXPECT_STREQ(("x" + ZqString("yz")).GetData(), "xyz");
    EXPECT_EQ((ZqString("") + ZqString("")).GetData(), nullptr);
}

TEST(StringFixed, StorageAndCut)
{
    ZqStringFixed f;
    EXPECT_EQ(f.GetCapacity(), 512);
    EXPECT_EQ(f.GetFlags(), ZQSTR_FIXED);
    EXPECT_TRUE(f.IsEmpty());

    // The 512 bytes include the terminator, so at most 511 characters fit and the last byte must
    // stay zero.
    const std::string six(600, 'k');
    f.Assign(six.c_str());
    EXPECT_EQ(f.GetLength(), 511);
    EXPECT_EQ(f.GetCapacity(), 512);
    EXPECT_EQ(f.GetBuffer()[511], 0);

    f.Assign("path/");
    f += "file.lua";
    EXPECT_STREQ(f.GetData(), "path/file.lua");
    EXPECT_EQ(f.GetCapacity(), 512);

    // Appending past the buffer is cut at 511 bytes; the terminator stays.
    const std::string fill(505, 'p');
    f.Assign(fill.c_str());
    f += ZqString("0123456789");
    EXPECT_EQ(f.GetLength(), 511);
    EXPECT_EQ(f.View(), fill + "012345");
    EXPECT_EQ(f.GetBuffer()[511], 0);
    f += f;  // no room left
    EXPECT_EQ(f.GetLength(), 511);
    f.AppendText("more");
    EXPECT_EQ(f.GetLength(), 511);

    // A heap string larger than the buffer is cut too.
    ZqString big(six.c_str());
    ZqStringFixed fromBig;
    // Assigning a heap string copies its text into the fixed buffer. The 602-byte capacity and the
    // owned flag of the source are not taken over.
    fromBig = big;
    EXPECT_EQ(fromBig.GetLength(), 511);
    EXPECT_EQ(fromBig.GetCapacity(), 512);
    EXPECT_EQ(fromBig.GetFlags(), ZQSTR_FIXED);

    // Copies between fixed strings copy the 512 bytes; a heap copy of a fixed
    // string takes its capacity.
    ZqStringFixed src("abc");
    EXPECT_TRUE(LengthMatches(f));
    EXPECT_TRUE(LengthMatches(fromBig));
    const ZqStringFixed copy(src);
    EXPECT_STREQ(copy.GetData(), "abc");
    EXPECT_EQ(copy.GetCapacity(), 512);
    const ZqString heap(src);
    EXPECT_EQ(heap.GetCapacity(), 512);
    EXPECT_EQ(heap.GetFlags(), ZQSTR_OWNED);
    EXPECT_STREQ(heap.GetData(), "abc");
}

TEST(StringFixed, OperationsWorkAsOnAHeapString)
{
    // Operations that change the text work inside the fixed buffer and leave its capacity at 512,
    // while Left returns a separate heap string.
    ZqStringFixed f("Data/Scripts/Intro.LUA");
    f.MakeLower();
    EXPECT_STREQ(f.GetData(), "data/scripts/intro.lua");
    EXPECT_EQ(f.Find("scripts"), 5);
    EXPECT_EQ(f.FindNoCase("INTRO"), 13);
    EXPECT_EQ(f.GetAt(0), 'd');
    EXPECT_EQ(f.GetAt(100), 0);
    const ZqString left = f.Left(4);
    EXPECT_STREQ(left.GetData(), "data");
    EXPECT_EQ(left.GetFlags(), ZQSTR_OWNED);
    f.Replace("/", "\\");
    EXPECT_STREQ(f.GetData(), "data\\scripts\\intro.lua");
    EXPECT_EQ(f.GetCapacity(), 512);
    // The argument is a set of characters, not a suffix: trailing "a", "u", "l" and "." are
    // removed in whatever order they occur, and the "o" stops it.
    f.TrimRight("aul.");
    EXPECT_STREQ(f.GetData(), "data\\scripts\\intro");
    // Insert returns the new length: 18 characters plus one.
    EXPECT_EQ(f.Insert(0, "x"), 19);
    EXPECT_EQ(f.GetCapacity(), 512);
}

TEST(StringConversions, ToIntAndToFloat)
{
    struct IntCase {
        const char* text;
        int32_t value;
    };
    // Leading white space and one sign are accepted, and reading stops at the first character that
    // is not a digit. A space after the sign leaves no number, so "- 3" is 0. Values outside the
    // 32-bit range are clamped to its nearest end instead of wrapping.
    const IntCase ints[] = {{"12abc", 12},        {"", 0},           {"  -7", -7},   {"+5", 5},
                            {"abc", 0},           {"\t42\n", 42},    {"- 3", 0},     {"99999999999", INT_MAX},
                            {"-99999999999", INT_MIN}, {"-2147483648", INT_MIN}};
    for (const IntCase& c : ints)
        EXPECT_EQ(ZqString(c.text).ToInt(), c.value) << c.text;
    EXPECT_EQ(ZqString().ToInt(), 0);

    struct FloatCase {
        const char* text;
        float value;
    };
    // Only decimal notation counts: "0x10" stops at the x and gives 0, and the word "inf" is not a
    // number here. Trailing text is ignored after a valid exponent, and a value too small to
    // represent becomes 0.
    const FloatCase floats[] = {{"2.5", 2.5f},     {"", 0.0f},         {"  -1.25e2x", -125.0f}, {"abc", 0.0f},
                                {"0x10", 0.0f},    {".5", 0.5f},       {"+3", 3.0f},            {"+-3", 0.0f},
                                {"1e-400", 0.0f},  {"0.1", 0.1f},      {"inf", 0.0f}};
    for (const FloatCase& c : floats)
        EXPECT_EQ(ZqString(c.text).ToFloat(), c.value) << c.text;
    // 1e400 is beyond even a double, while 1e39 fits a double but not a float, whose limit is
    // about 3.4e38. Both become infinity, unlike ToInt, which clamps.
    EXPECT_TRUE(std::isinf(ZqString("1e400").ToFloat()));
    EXPECT_TRUE(std::isinf(ZqString("1e39").ToFloat()));
    EXPECT_EQ(ZqString().ToFloat(), 0.0f);
}

TEST(StringAccess, GetAtReadsOnlyTheText)
{
    ZqString s("abcdef");
    s.Format("%s%d", "x", 1);  // "x1", then the old "def" behind the terminator
    ASSERT_EQ(s.GetBuffer()[3], 'd');
    struct Case {
        int32_t index;
        char value;
    };
    // The limit is the text length, not the capacity: index 3 gives 0 although the buffer holds
    // 'd' there. Negative and distant indexes also give 0.
    const Case cases[] = {{0, 'x'}, {1, '1'}, {2, 0}, {3, 0}, {-1, 0}, {1000, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(s.GetAt(c.index), c.value) << c.index;
    EXPECT_EQ(ZqString::GetCharByteOffset("abc", 2), 2);
    // An offset beyond the end of the text is reported as -1.
    EXPECT_EQ(ZqString::GetCharByteOffset("abc", 4), -1);
}
