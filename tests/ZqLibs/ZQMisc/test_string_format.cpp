// The text type's printf-style formatting: size estimates and buffers.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <string>

#include "ZQString.h"
#include "platform/win32/Debug.h"
#include "StringTestUtil.h"

namespace {

// Turns a normal call into the va_list that the estimator takes, so each table row can pass its
// arguments directly. The types must match the format, because nothing converts them on the way.
int32_t Estimate(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int32_t n = ZqFormatEstimateV(format, args);
    va_end(args);
    return n;
}

// Formats through the C argument list, as callers with their own variadic
// functions do.
void FormatC(ZqStringAllocBase& s, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    s.FormatV(format, args);
    va_end(args);
}


// The wide conversions read 16-bit characters, so this is char16_t; wchar_t is 32 bits wide on
// many platforms.
const char16_t kWide[] = u"wide";

}  // namespace

TEST(StringFormatEstimate, Table)
{
    // The estimates run while the table below is being built, so earlier reports have to be
    // cleared before it.
    platform::ClearRecordedAsserts();
    const long long big = 1LL << 40;
    struct Case {
        const char* what;
        int32_t got;
        int32_t want;
    };
    // Integer conversions count 32, or width plus precision if that is larger: 10 + 30 gives 40.
    // The # flag adds 2, and %e and %g start from 128 instead. For text, precision caps the length
    // before width raises it, so %5.2s gives 5. The %f rows match the value printed with six
    // decimals more than asked: 12.5 with %3.1f takes 10, and 29 literal characters plus 10 plus 1
    // for %% make 40.
    const Case cases[] = {
        {"literal text", Estimate("abc"), 3},
        {"empty format", Estimate(""), 0},
        {"%% gives 1, takes nothing", Estimate("%%"), 1},
        {"percent example", Estimate("Percent of Total Population: %3.1f%%", 12.5), 40},
        {"%d", Estimate("%d", 5), 32},
        {"s, width 5, precision 2", Estimate("%5.2s", "abc"), 5},
        {"%s null", Estimate("%s", static_cast<const char*>(nullptr)), 6},
        {"%s empty", Estimate("%s", ""), 1},
        {"%-10s", Estimate("%-10s", "abc"), 10},
        {"%.2s", Estimate("%.2s", "abcdef"), 2},
        {"%I64d then %d", Estimate("%I64d %d", big, 7), 65},
        {"%#x", Estimate("%#x", 255), 34},
        {"%*d with 40", Estimate("%*d", 40, 7), 40},
        {"%*.*d", Estimate("%*.*d", 10, 30, 1), 40},
        {"%e", Estimate("%e", 1.0), 128},
        {"%100.50e", Estimate("%100.50e", 1.0), 150},
        {"%g", Estimate("%20.10g", 1.0), 128},
        {"%p", Estimate("%p", &big), 32},
        {"%c", Estimate("%c", 'x'), 2},
        {"%5c", Estimate("%5c", 'x'), 5},
        {"%C", Estimate("%C", 'x'), 2},
        {"%S wide", Estimate("%S", kWide), 4},
        {"%ls wide", Estimate("%ls", kWide), 4},
        {"%hS narrow", Estimate("%hS", "abc"), 3},
        {"%hs narrow", Estimate("%hs", "abcd"), 4},
        {"%f", Estimate("%f", 12.5), 9},
        {"%10.2f", Estimate("%10.2f", 3.14159), 10},
        {"%Lf", Estimate("%Lf", 12.5), 9},
        {"%Fs", Estimate("%Fs", "abc"), 3},
        {"%Ns", Estimate("%Ns", "abc"), 3},
        {"trailing %", Estimate("ab%"), 2},
        {"%s then %d", Estimate("[%s] %d", "hello", 3), 3 + 5 + 32},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
    EXPECT_TRUE(platform::RecordedAsserts().empty());

    // %n adds nothing to the estimate, which stays at the two literal characters.
    int count = 0;
    EXPECT_EQ(Estimate("ab%n", &count), 2);
}

TEST(StringFormatEstimate, PreconditionReports)
{
    struct Case {
        const char* what;
        std::function<void()> run;
        int line;
        const char* expression;
    };
    // Each call is wrapped in a function because the reports are kept in one shared record, which
    // must be emptied just before each run. A report does not stop the call, so the test can go on
    // and count exactly one. The last row shows that Format reaches the same check as a direct
    // estimate.
    const Case cases[] = {
        {"negative width", [] { Estimate("%*d", -5, 1); }, 1629, "nWidth >= 0"},
        {"negative precision", [] { Estimate("%.*s", -1, "abc"); }, 1649, "nPrecision >= 0"},
        {"unknown letter", [] { Estimate("%y"); }, 1836, "0"},
        {"%E is outside the table", [] { Estimate("%E", 1.0); }, 1836, "0"},
        {"through Format", [] { ZqString s; s.Format("%*d", -3, 1); }, 1629, "nWidth >= 0"},
    };
    for (const Case& c : cases) {
        platform::ClearRecordedAsserts();
        c.run();
        const auto asserts = platform::RecordedAsserts();
        ASSERT_EQ(asserts.size(), 1u) << c.what;
        EXPECT_EQ(asserts[0].file, "ZqLibs\\ZQMisc/ZQString") << c.what;
        EXPECT_EQ(asserts[0].line, c.line) << c.what;
        EXPECT_EQ(asserts[0].expression, c.expression) << c.what;
    }
    platform::ClearRecordedAsserts();
}

TEST(StringFormat, PlatformConversions)
{
    struct Case {
        const char* what;
        std::string got;
        const char* want;
    };
    // Minus 2 to the power 40 does not fit in 32 bits, so a conversion that read only half of the
    // value would print something else.
    const int64_t neg = -(int64_t(1) << 40);
    // Exponents have at least three digits, and padding is applied after that: "-1.50e+000" has 10
    // characters, so %012.2e puts two zeros behind the sign. %hd keeps the low 16 bits, so 70000 -
    // 65536 = 4464. A wide character with no narrow form becomes "?". Missing arguments print as 0
    // or "(null)", and an unknown letter vanishes together with its percent sign.
    const Case cases[] = {
        {"%I64d", ZqFormatText("%I64d", neg), "-1099511627776"},
        {"%I64u max", ZqFormatText("%I64u", UINT64_MAX), "18446744073709551615"},
        {"%I64x", ZqFormatText("%I64x|%d", uint64_t(0x123456789ab), 7), "123456789ab|7"},
        {"%hs", ZqFormatText("%hs", "narrow"), "narrow"},
        {"%S", ZqFormatText("%S", kWide), "wide"},
        {"%ls", ZqFormatText("%ls!", u"w"), "w!"},
        {"%hS", ZqFormatText("%hS", "n"), "n"},
        {"%Fs and %Ns", ZqFormatText("%Fs-%Ns", "far", "near"), "far-near"},
        {"%Lf", ZqFormatText("%.1Lf", 2.24), "2.2"},
        {"%c", ZqFormatText("%c", 'A'), "A"},
        {"%C", ZqFormatText("%C%C", 0x41, 0x263A), "A?"},
        {"%hc", ZqFormatText("%hc", 'z'), "z"},
        {"%e three exponent digits", ZqFormatText("%e", 12345.678), "1.234568e+004"},
        {"%E", ZqFormatText("%E", 1e300), "1.000000E+300"},
        {"%g small", ZqFormatText("%g", 1e-10), "1e-010"},
        {"%g plain", ZqFormatText("%g", 0.5), "0.5"},
        {"%10.2e", ZqFormatText("%10.2e", 1.5), " 1.50e+000"},
        {"%012.2e", ZqFormatText("%012.2e", -1.5), "-001.50e+000"},
        {"%-11.1e|", ZqFormatText("%-11.1e|", 2.0), "2.0e+000   |"},
        {"%5.1f", ZqFormatText("%5.1f", 3.14159), "  3.1"},
        {"%05s pads with zeros", ZqFormatText("%05s", "ab"), "000ab"},
        {"%s null", ZqFormatText("%s", static_cast<const char*>(nullptr)), "(null)"},
        {"%-5d|", ZqFormatText("%-5d|", 42), "42   |"},
        {"%+d", ZqFormatText("%+d", 5), "+5"},
        {"%#X", ZqFormatText("%#X", 255), "0XFF"},
        {"%o", ZqFormatText("%o", 8), "10"},
        {"%hd", ZqFormatText("%hd", 70000), "4464"},
        {"%.3d", ZqFormatText("%.3d", 7), "007"},
        {"%*d", ZqFormatText("%*d|", -4, 7), "7   |"},
        {"%p", ZqFormatText("%p", nullptr), "0000000000000000"},
        {"%%", ZqFormatText("100%%"), "100%"},
        {"unknown letter", ZqFormatText("a%yb"), "ab"},
        {"ZqString and std::string", ZqFormatText("%s/%s", ZqString("zq"), std::string("std")), "zq/std"},
        {"null ZqString", ZqFormatText("[%s]", ZqString()), "[]"},
        {"missing argument", ZqFormatText("%d %s"), "0 (null)"},
        {"%E keeps later arguments in step", ZqFormatText("%E %s", 1.5, "x"), "1.500000E+000 x"},
        {"64-bit value for %d", ZqFormatText("%d", int64_t(5)), "5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;

    // The start value differs from 2, the count that a standard %n would store after "ab", so any
    // write would show.
    int count = 77;
    EXPECT_EQ(ZqFormatText("ab%n", &count), "ab");
    EXPECT_EQ(count, 77) << "%n never writes";
}

TEST(StringFormat, ArgumentListPath)
{
    ZqString s;
    // 64-bit values, a pointer and an int are mixed on purpose: taking an argument with the wrong
    // size would shift every one after it.
    FormatC(s, "%I64d|%s|%d|%I64u", 1LL << 40, "mid", 9, 18446744073709551615ULL);
    EXPECT_STREQ(s.GetData(), "1099511627776|mid|9|18446744073709551615");
    FormatC(s, "%S %.2f %c", kWide, 2.5, 'q');
    EXPECT_STREQ(s.GetData(), "wide 2.50 q");

    std::string out = "pre:";
    // va_start works only inside a variadic function, so this small type supplies one. The call
    // has to add to the text already in the string, not replace it.
    struct {
        void operator()(std::string& o, const char* f, ...)
        {
            va_list a;
            va_start(a, f);
            ZqFormatAppendV(o, f, a);
            va_end(a);
        }
    } append;
    append(out, "%I64d", -5LL);
    EXPECT_EQ(out, "pre:-5");
}

TEST(StringFormat, BufferSizes)
{
    platform::ClearRecordedAsserts();
    // Formatting "x" into a string that held a 20-byte text.
    ZqString s("01234567890123456789");
    // Format does not keep a larger buffer as assignment from a string does: an estimate of 1 plus
    // the terminator gives 2 bytes.
    s.Format("x");
    EXPECT_STREQ(s.GetData(), "x");
    EXPECT_EQ(s.GetCapacity(), 2);

    // The buffer comes from the estimate and keeps the old text behind the
    // new terminator.
    ZqString old("abcdefgh");
    old.Format("%d", 7);
    EXPECT_STREQ(old.GetData(), "7");
    EXPECT_EQ(old.GetCapacity(), 34);
    // The estimate of 32 plus the terminator rounds up to 34. The new text covers two of the old
    // eight bytes, and 34 - 8 = 26 zeros follow. The explicit length 8 is needed because the
    // literal contains a zero byte.
    EXPECT_EQ(BufferBytes(old), std::string("7\0cdefgh", 8) + std::string(26, '\0'));
    EXPECT_TRUE(LengthMatches(old));

    ZqString zero;
    // The length is taken up to the first zero character, so the "b" written after it does not
    // count.
    zero.Format("a%cb", 0);
    EXPECT_EQ(zero.GetLength(), 1) << "a zero character ends the text";
    EXPECT_TRUE(LengthMatches(zero));

    ZqString pct;
    pct.Format("Percent of Total Population: %3.1f%%", 12.5);
    EXPECT_STREQ(pct.GetData(), "Percent of Total Population: 12.5%");
    EXPECT_EQ(pct.GetCapacity(), 42);

    // Empty and null formats leave a null string.
    ZqString e("abc");
    e.Format("");
    EXPECT_EQ(e.GetData(), nullptr);
    e.Format(static_cast<const char*>(nullptr));
    EXPECT_EQ(e.GetData(), nullptr);
    EXPECT_TRUE(platform::RecordedAsserts().empty());
}

TEST(StringFormat, NeverOverrunsTheBuffer)
{
    platform::ClearRecordedAsserts();
    // The estimate does not cover these: the buffer grows to the real text.
    ZqString e;
    // The estimator has no entry for %E and files a report, but the text is still complete: 14
    // characters plus the terminator round up to 16.
    e.Format("%E", -1.0e300);
    EXPECT_STREQ(e.GetData(), "-1.000000E+300");
    EXPECT_EQ(e.GetCapacity(), 16);

    ZqString longExp;
    longExp.Format("%.200e", 1.0);
    // One digit, the point, 200 decimals and "e+000" make 207 characters, more than the 200 that
    // width plus precision gives.
    EXPECT_EQ(longExp.GetLength(), 1 + 1 + 200 + 5);
    EXPECT_GE(longExp.GetCapacity(), longExp.GetLength() + 1);

    ZqString plus;
    // The sign makes this text 10 characters long, one more than the 9 that the estimate table
    // lists for 12.5 with %f.
    plus.Format("%+f", 12.5);
    EXPECT_STREQ(plus.GetData(), "+12.500000");
    // Drops the report left by %E above.
    platform::ClearRecordedAsserts();

    // Long texts and many 64-bit conversions.
    const std::string text(100000, 'w');
    ZqString big;
    big.Format("<%s>", text.c_str());
    EXPECT_EQ(big.GetLength(), 100002);
    EXPECT_EQ(big.GetCapacity(), 100004);
    EXPECT_EQ(big.View(), "<" + text + ">");

    ZqString many;
    std::string want;
    std::string format;
    for (int i = 0; i < 40; ++i) {
        format += "%I64d,";
        want += "-9223372036854775807,";
    }
    // There must be one value for each of the 40 conversions built in the loop, so a change to the
    // loop count needs the same change here.
    many.Format(format.c_str(), -INT64_MAX, -INT64_MAX, -INT64_MAX, -INT64_MAX, -INT64_MAX, -INT64_MAX, -INT64_MAX,
                -INT64_MAX, -INT64_MAX, -INT64_MAX, -INT64_MAX, -INT64_MAX, -INT64_MAX, -INT64_MAX, -INT64_MAX,
                -INT64_MAX, -INT64_MAX, -INT64_MAX, -INT64_MAX, -INT64_MAX, -INT64_MAX, -INT64_MAX, -INT64_MAX,
                -INT64_MAX, -INT64_MAX, -INT64_MAX, -INT64_MAX, -INT64_MAX, -INT64_MAX, -INT64_MAX, -INT64_MAX,
                -INT64_MAX, -INT64_MAX, -INT64_MAX, -INT64_MAX, -INT64_MAX, -INT64_MAX, -INT64_MAX, -INT64_MAX,
                -INT64_MAX);
    EXPECT_EQ(many.View(), want);

    // A huge width is bounded instead of allocating gigabytes.
    ZqString wide;
    wide.Format("%*d", 2000000000, 1);
    EXPECT_GT(wide.GetLength(), 0);
    // The limit allows 1048577 characters, far below the two thousand million requested, and the
    // call still produces text.
    EXPECT_LE(wide.GetLength(), (1 << 20) + 1);

    // A fixed string keeps its buffer and cuts the text.
    ZqStringFixed f;
    f.Format("%s", text.c_str());
    EXPECT_EQ(f.GetLength(), 511);
    EXPECT_EQ(f.GetCapacity(), 512);
    platform::ClearRecordedAsserts();
}

TEST(StringFormat, OwnTextAsFormatOrArgument)
{
    ZqString s("v=%d");
    // The format is the string's own buffer, so it must be read completely before that buffer is
    // replaced.
    s.Format(s, 5);
    EXPECT_STREQ(s.GetData(), "v=5");

    ZqString hello("hello");
    hello.Format("%s world", hello.GetData());
    EXPECT_STREQ(hello.GetData(), "hello world");

    ZqString again("abc");
    // Both arguments point into the target. If the output were written straight over the old text,
    // the second %s would read changed bytes.
    FormatC(again, "%s%s", again.GetData(), again.GetData());
    EXPECT_STREQ(again.GetData(), "abcabc");
}
