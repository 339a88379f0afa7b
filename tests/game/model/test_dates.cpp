// The calendar date: leap years, day counts, next day, adding days, extremes
// and its saved form.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <tuple>

#include "ByteImage.h"
#include "ZQSerialize.h"
#include "sDate.h"

namespace {

// Fields run day, month, year, the order in which this test builds sDate objects, so {1, 3, 2003}
// is 1 March. The free functions DayOfYear, DaysLeftInMonth, DaysLeftInYear and IsValidDate take
// the month first, so values can't be moved between the two without swapping them.
struct Ymd {
    int32_t d, m, y;
};

::testing::AssertionResult Same(const sDate& got, Ymd want)
{
    // Compares the raw fields and corrects nothing, so a date off the calendar such as day -1 of
    // month 13 can be expected exactly as it stands.
    if (got.day == want.d && got.month == want.m && got.year == want.y)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got.day << "/" << got.month << "/" << got.year << ", want "
                                         << want.d << "/" << want.m << "/" << want.y;
}

// The slow reference walk that AddDays is held against. The date comes in by value, so the
// caller's copy stays put.
sDate Stepped(sDate d, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        d.NextDay();
    return d;
}

}  // namespace

TEST(Dates, LeapYearsAndMonthLengths)
{
    // Century years need a multiple of 400: 2000 is a leap year, 1900 and 2100 are not. The same
    // rule runs on through zero and below, where 0 and -4 are leap years and -100 is not.
    const std::pair<int32_t, bool> leap[] = {{1900, false}, {2100, false}, {2000, true}, {2004, true},
                                             {2003, false}, {0, true},     {-4, true},   {-100, false}};
    for (auto [year, isLeap] : leap) {
        EXPECT_EQ(IsLeapYear(year), isLeap) << year;
        EXPECT_EQ(DaysInYear(year), isLeap ? 366 : 365) << year;
    }
    // Months count from 1 but this table from 0, hence lengths[m - 1]. The leap flag may change
    // February alone.
    const int32_t lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int32_t m = 1; m <= 12; ++m) {
        EXPECT_EQ(DaysInMonth(m, false), lengths[m - 1]) << m;
        EXPECT_EQ(DaysInMonth(m, true), m == 2 ? 29 : lengths[m - 1]) << m;
    }
    // A month outside 1..12 has no length and gives -1, so callers must check the month before
    // adding the result to a sum.
    EXPECT_EQ(DaysInMonth(0, false), -1);
    EXPECT_EQ(DaysInMonth(13, true), -1);
    EXPECT_EQ(DaysInMonth(INT_MIN, false), -1);
}

TEST(Dates, DayOfYearAndDaysLeft)
{
    struct Case {
        int32_t m, d, y, dayOfYear, leftInMonth, leftInYear;
    };
    // 1 March is day 31 + 29 + 1 = 61 in 2004 and 31 + 28 + 1 = 60 in 2003, yet both leave 305
    // days, because the leap year is one day longer as well.
    const Case cases[] = {
        {1, 1, 2005, 1, 30, 364},     {12, 31, 2005, 365, 0, 0},  {12, 31, 2004, 366, 0, 0},
        {3, 1, 2004, 61, 30, 305},    {3, 1, 2003, 60, 30, 305},  {2, 28, 2004, 59, 1, 307},
        {2, 29, 2004, 60, 0, 306},    {6, 15, 2006, 166, 15, 199},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DayOfYear(c.m, c.d, c.y), c.dayOfYear) << c.m << "/" << c.d << "/" << c.y;
        EXPECT_EQ(DaysLeftInMonth(c.m, c.d, c.y), c.leftInMonth) << c.m << "/" << c.d << "/" << c.y;
        EXPECT_EQ(DaysLeftInYear(c.m, c.d, c.y), c.leftInYear) << c.m << "/" << c.d << "/" << c.y;
    }
    // Months outside 1..12 never index past the month table, and extreme
    // days saturate instead of overflowing.
    EXPECT_EQ(DayOfYear(13, 1, 2005), 366);
    // A month above 12 counts as twelve full months: 365 days of 2005 plus day 1 make 366.
    EXPECT_EQ(DayOfYear(INT_MAX, 1, 2005), 366);
    // A month below 1 adds no month lengths, so the day comes back alone.
    EXPECT_EQ(DayOfYear(INT_MIN, 5, 2005), 5);
    // Month 0 has length -1, and the 365 days of the year still lie ahead of it, which gives 364.
    EXPECT_EQ(DaysLeftInYear(0, 0, 2005), -1 + 365);
    // The days of the first eleven months plus INT_MAX would overflow, so the sum stops at
    // INT_MAX. Taking INT_MIN from a month or year length in the next two checks stops there too.
    EXPECT_EQ(DayOfYear(12, INT_MAX, 2005), INT_MAX);
    EXPECT_EQ(DaysLeftInMonth(1, INT_MIN, 2005), INT_MAX);
    EXPECT_EQ(DaysLeftInYear(1, INT_MIN, 2005), INT_MAX);
}

TEST(Dates, NextDayAcrossMonthAndYearEnds)
{
    // Each pair is a start and the date one step later. A day past the month's end moves to the
    // 1st of the next month, month 13 moves to January of the next year, and day 0 rises to 1.
    const std::pair<Ymd, Ymd> cases[] = {
        {{28, 2, 2004}, {29, 2, 2004}}, {{29, 2, 2004}, {1, 3, 2004}},  {{28, 2, 2003}, {1, 3, 2003}},
        {{31, 12, 2005}, {1, 1, 2006}}, {{30, 4, 2006}, {1, 5, 2006}},  {{31, 1, 2006}, {1, 2, 2006}},
        {{14, 7, 2006}, {15, 7, 2006}}, {{28, 2, 1900}, {1, 3, 1900}},  {{28, 2, 2000}, {29, 2, 2000}},
        // Dates from a file that are not real ones move back onto the calendar.
        {{40, 3, 2005}, {1, 4, 2005}},  {{40, 12, 2005}, {1, 1, 2006}}, {{5, 13, 2005}, {1, 1, 2006}},
        {{0, 1, 2005}, {1, 1, 2005}},
    };
    for (const auto& [from, to] : cases) {
        sDate d(from.d, from.m, from.y);
        d.NextDay();
        EXPECT_TRUE(Same(d, to)) << "from " << from.d << "/" << from.m << "/" << from.y;
    }
}

TEST(Dates, AddDays)
{
    sDate d(1, 3, 2003);
    // 1 March 2003 to 1 March 2004 is 366 days, since 29 February 2004 lies between them. Adding
    // 365 must therefore stop on the leap day.
    d.AddDays(365);
    EXPECT_TRUE(Same(d, {29, 2, 2004}));

    sDate same(5, 5, 2005);
    same.AddDays(0);
    // AddDays never walks backwards: zero and negative counts leave the date alone. INT_MIN is
    // tried as well because it can't be negated in 32 bits.
    same.AddDays(-7);
    same.AddDays(INT_MIN);
    EXPECT_TRUE(Same(same, {5, 5, 2005}));
}

TEST(Dates, AddDaysWalksLikeNextDay)
{
    // The strides of AddDays must land where single steps do, for real dates
    // and for the odd ones a file may hold.
    const Ymd starts[] = {{1, 1, 2000},  {29, 2, 2004}, {31, 12, 1999}, {15, 6, 1},  {1, 3, -401},
                          {40, 3, 2005}, {0, 1, 2005},  {-10, 13, 2005}, {5, 0, 2005}, {1, -7, 2005},
                          {31, 2, 2004}, {-30, 5, 2005}, {3, -40, 2005}};
    // The values sit around the lengths where a stride could go wrong: a month, a year, the 1461
    // days of four years with one leap day, and the 146097 days of 400 years, with one day either
    // side.
    const int32_t counts[] = {1, 2, 27, 31, 59, 365, 366, 1461, 146096, 146097, 146098, 300000};
    for (const Ymd& s : starts) {
        sDate slow(s.d, s.m, s.y);
        int32_t stepped = 0;
        for (int32_t n : counts) {  // ascending: the slow walk continues
            // Steps just the difference from the last count, so one start costs 300000 steps in
            // total and not the sum of all counts.
            slow = Stepped(slow, n - stepped);
            stepped = n;
            // Starts afresh for each count, so one AddDays call has to cover the whole distance
            // and no earlier call can hide an error.
            sDate fast(s.d, s.m, s.y);
            fast.AddDays(n);
            EXPECT_TRUE(Same(fast, {slow.day, slow.month, slow.year}))
                << "from " << s.d << "/" << s.m << "/" << s.y << " + " << n;
        }
    }
}

TEST(Dates, ExtremeDatesNeitherHangNorOverflow)
{
    // The largest step count: agrees with the day count between the two dates.
    sDate far(1, 1, 2000);
    far.AddDays(INT_MAX);
    EXPECT_TRUE(IsValidDate(far));
    EXPECT_EQ(DaysBetween(sDate(1, 1, 2000), far), INT_MAX);

    // A day far below 1 climbs one day per step; a month far below 1 one month per step.
    sDate lowDay(INT_MIN, 13, 2000);
    // INT_MIN + INT_MAX is -1, so the day is still below 1 after the last step and month 13 has
    // not yet been touched.
    lowDay.AddDays(INT_MAX);
    EXPECT_TRUE(Same(lowDay, {-1, 13, 2000}));
    sDate lowMonth(1, INT_MIN, 2000);
    // The month climbs in the same way to -1 while the day stays at 1.
    lowMonth.AddDays(INT_MAX);
    EXPECT_TRUE(Same(lowMonth, {1, -1, 2000}));

    // The calendar ends on 31 December of the largest year.
    sDate end(31, 12, INT_MAX);
    // The next day would need year INT_MAX + 1, which an int32_t can't hold, so the date stays
    // where it is.
    end.NextDay();
    EXPECT_TRUE(Same(end, {31, 12, INT_MAX}));
    sDate nearEnd(1, 1, INT_MAX - 100);
    // About 101 years are left here, far fewer days than INT_MAX, so the walk reaches the last
    // date and must stop there.
    nearEnd.AddDays(INT_MAX);
    EXPECT_TRUE(Same(nearEnd, {31, 12, INT_MAX}));
    sDate stuck(5, 14, INT_MAX);
    // Month 14 would normally roll into January of the next year. No such year exists, so even
    // this odd date is left unchanged.
    stuck.AddDays(INT_MAX);
    EXPECT_TRUE(Same(stuck, {5, 14, INT_MAX}));

    // The true distance is larger than 32 bits can hold, so the result is capped at INT_MAX.
    EXPECT_EQ(DaysBetween(1, 1, INT_MIN, 1, 1, INT_MAX), INT_MAX);
    EXPECT_EQ(DaysBetween(1, INT_MIN, 2000, 1, INT_MAX, 2000), INT_MAX);
    EXPECT_EQ(DaysBetween(1, 1, 2000, 1, 1, 2000), 0);
}

TEST(Dates, DaysBetween)
{
    struct Case {
        Ymd a, b;
        int32_t days;
    };
    // Swapped pairs give the same number, so the result is a distance without sign. From 1900 to
    // 2000 it is 100 * 365 + 24 = 36524, as 1900 has no leap day; 400 years make 400 * 365 + 97 =
    // 146097.
    const Case cases[] = {
        {{31, 12, 2005}, {1, 1, 2006}, 1},     {{1, 1, 2006}, {31, 12, 2005}, 1},
        {{3, 5, 2006}, {17, 5, 2006}, 14},     {{17, 5, 2006}, {3, 5, 2006}, 14},
        {{1, 1, 2004}, {1, 3, 2004}, 60},      {{1, 3, 2004}, {1, 1, 2004}, 60},
        {{1, 1, 2000}, {1, 1, 2001}, 366},     {{1, 1, 1900}, {1, 1, 2000}, 36524},
        {{1, 1, 1600}, {1, 1, 2000}, 146097},  {{15, 6, 1999}, {15, 6, 2005}, 2192},
        {{1, 1, -400}, {1, 1, 0}, 146097},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DaysBetween(sDate(c.a.d, c.a.m, c.a.y), sDate(c.b.d, c.b.m, c.b.y)), c.days)
            << c.a.d << "/" << c.a.m << "/" << c.a.y << " - " << c.b.d << "/" << c.b.m << "/" << c.b.y;

    // Counting agrees with stepping across leap days and centuries.
    const Ymd starts[] = {{28, 2, 1896}, {1, 3, 1999}, {31, 12, 2099}};
    // The starts lie shortly before 1900, 2000 and 2100, so the longer counts cross a century with
    // a leap day and two without.
    for (const Ymd& s : starts)
        for (int32_t n : {1, 400, 5000, 40000}) {
            sDate to(s.d, s.m, s.y);
            to.AddDays(n);
            EXPECT_EQ(DaysBetween(sDate(s.d, s.m, s.y), to), n);
        }
}

TEST(Dates, Validity)
{
    EXPECT_TRUE(IsValidDate(2, 29, 2004));
    EXPECT_TRUE(IsValidDate(12, 31, 1));
    EXPECT_FALSE(IsValidDate(2, 29, 2005));
    EXPECT_FALSE(IsValidDate(13, 1, 2005));
    EXPECT_FALSE(IsValidDate(0, 1, 2005));
    // Year 0 is refused although IsLeapYear accepts it; the check above shows that year 1 passes.
    EXPECT_FALSE(IsValidDate(1, 1, 0));
    EXPECT_FALSE(IsValidDate(1, 0, 2005));
    EXPECT_FALSE(IsValidDate(4, 31, 2005));
    EXPECT_TRUE(IsValidDate(sDate(30, 4, 2005)));
    // A default-made sDate is not a calendar date, so it must be filled before code that expects a
    // valid one.
    EXPECT_FALSE(IsValidDate(sDate()));
}

TEST(Dates, Ordering)
{
    struct Case {
        Ymd a, b;
        bool notLater;
    };
    // Equal dates count as not later. 1 June against 30 May shows that the month decides before
    // the day, though 1 is less than 30.
    const Case cases[] = {
        {{5, 5, 2005}, {5, 5, 2005}, true},  {{4, 5, 2005}, {5, 5, 2005}, true},
        {{6, 5, 2005}, {5, 5, 2005}, false}, {{31, 12, 2004}, {1, 1, 2005}, true},
        {{1, 1, 2005}, {31, 12, 2004}, false}, {{1, 6, 2005}, {30, 5, 2005}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sDate(c.a.d, c.a.m, c.a.y).IsNotLaterThan(sDate(c.b.d, c.b.m, c.b.y)), c.notLater)
            << c.a.d << "/" << c.a.m << "/" << c.a.y << " vs " << c.b.d << "/" << c.b.m << "/" << c.b.y;
}

TEST(Dates, NamesAndFormat)
{
    EXPECT_EQ(sDate::GetMonthName(1), "Jan");
    EXPECT_EQ(sDate::GetMonthName(12), "Dec");
    // Month numbers off the calendar are pulled to the nearest end, January or December, so the
    // name lookup has an answer for any integer.
    EXPECT_EQ(sDate::GetMonthName(0), "Jan");
    EXPECT_EQ(sDate::GetMonthName(13), "Dec");
    EXPECT_EQ(sDate::GetMonthName(INT_MIN), "Jan");
    EXPECT_EQ(sDate::GetLongMonthName(9), "September");
    EXPECT_EQ(sDate::GetLongMonthName(-3), "January");
    EXPECT_EQ(sDate::GetLongMonthName(INT_MAX), "December");

    // The day has no leading zero and the year keeps its last two digits, zero included: 2001
    // becomes "01". Months 0 and 99 take the same clamped names as above.
    const std::pair<Ymd, const char*> cases[] = {
        {{9, 10, 2001}, "9 Oct 01"}, {{12, 5, 2010}, "12 May 10"}, {{5, 3, 2006}, "5 Mar 06"},
        {{1, 1, 1999}, "1 Jan 99"},  {{2, 0, 2005}, "2 Jan 05"},   {{2, 99, 2005}, "2 Dec 05"},
    };
    for (const auto& [d, text] : cases)
        EXPECT_EQ(sDate(d.d, d.m, d.y).Format(), text);
}

TEST(Dates, FileForm)
{
    sDate d(5, 3, 2006);
    const std::vector<uint8_t> body = bytes::StoreBody(d);
    // The body is a version followed by day, month and year as 32-bit integers. Changing that
    // order would break saved files.
    EXPECT_EQ(body, bytes::Image().Version(1).I32(5).I32(3).I32(2006).Get());

    sDate back;
    ASSERT_TRUE(bytes::LoadBody(back, body));
    EXPECT_TRUE(Same(back, {5, 3, 2006}));

    // As an object record, created through the registry.
    const auto record = bytes::Image().NewRecord(0, "sDate").Version(1).I32(9).I32(10).I32(2001).Get();
    bytes::Loader l(record);
    sDate* read = nullptr;
    // The record carries the class name, from which the object is created, so read goes from null
    // to a new sDate.
    SerializePointer<sDate>(l.ar, &read, "date");
    ASSERT_TRUE(l.ar.IsOk());
    // The test owns the object made by the load and frees it through this pointer, also when a
    // later check fails.
    std::unique_ptr<sDate> owned(read);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(Same(*read, {9, 10, 2001}));
    EXPECT_EQ(read->GetClassName(), "sDate");

    // A cut image fails the archive and leaves the fields that were not read.
    sDate cut(1, 2, 3);
    // Day and month are present but the third number is missing, so the load reports failure and
    // year keeps its 3.
    EXPECT_FALSE(bytes::LoadBody(cut, bytes::Image().Version(1).I32(7).I32(8).Get()));
    EXPECT_EQ(cut.year, 3);
}
