// The game's calendar date: arithmetic, formatting and its saved form.
#include "sDate.h"

#include <algorithm>
#include <cstdio>
#include <limits>

// 1 is the only version.
ZQ_IMPLEMENT_SERIAL(sDate, ZQSerializeBase, 1)

namespace {

constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int64_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kDaysIn400Years = 146097;

// Dates come from files and scripts: arithmetic is done in 64 bits and the
// answers saturate at the int range.
int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp(v, kIntMin, kIntMax)); }

int64_t FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Leap years in [1, y] (as a difference, valid for any y).
int64_t LeapsUpTo(int64_t y) { return FloorDiv(y, 4) - FloorDiv(y, 100) + FloorDiv(y, 400); }

// Days of the whole years a..b, inclusive; 0 when b < a.
int64_t DaysInYears(int64_t a, int64_t b)
{
    if (b < a)
        return 0;
    return (b - a + 1) * 365 + LeapsUpTo(b) - LeapsUpTo(a - 1);
}

// Lengths of months first..last that exist (1..12); months outside add nothing.
int64_t MonthsLength(int64_t first, int64_t last, bool leap)
{
    int64_t sum = 0;
    for (int64_t m = std::max<int64_t>(first, 1); m <= std::min<int64_t>(last, 12); ++m)
        sum += DaysInMonth(static_cast<int32_t>(m), leap);
    return sum;
}

int64_t DayOfYear64(int32_t month, int32_t day, int32_t year)
{
    return day + MonthsLength(1, static_cast<int64_t>(month) - 1, IsLeapYear(year));
}

int64_t DaysLeftInMonth64(int32_t month, int32_t day, int32_t year)
{
    return static_cast<int64_t>(DaysInMonth(month, IsLeapYear(year))) - day;
}

int64_t DaysLeftInYear64(int32_t month, int32_t day, int32_t year)
{
    return DaysLeftInMonth64(month, day, year) + MonthsLength(static_cast<int64_t>(month) + 1, 12, IsLeapYear(year));
}

const char* const kShortMonths[13] = {"None", "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul",  "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonths[13] = {"None", "January", "February", "March",     "April",   "May",     "June",
                                     "July", "August",  "September", "October", "November", "December"};

int32_t ClampMonth(int32_t month) { return std::clamp(month, 1, 12); }

}  // namespace

bool IsLeapYear(int32_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int32_t DaysInMonth(int32_t month, bool leap)
{
    static const int32_t kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return -1;
    if (month == 2 && leap)
        return 29;
    return kLengths[month - 1];
}

int32_t DaysInYear(int32_t year) { return IsLeapYear(year) ? 366 : 365; }

int32_t DayOfYear(int32_t month, int32_t day, int32_t year) { return Saturate(DayOfYear64(month, day, year)); }

int32_t DaysLeftInMonth(int32_t month, int32_t day, int32_t year)
{
    return Saturate(DaysLeftInMonth64(month, day, year));
}

int32_t DaysLeftInYear(int32_t month, int32_t day, int32_t year)
{
    return Saturate(DaysLeftInYear64(month, day, year));
}

int32_t DaysBetween(int32_t m1, int32_t d1, int32_t y1, int32_t m2, int32_t d2, int32_t y2)
{
    if (y2 < y1) {
        std::swap(m1, m2);
        std::swap(d1, d2);
        std::swap(y1, y2);
    }
    int64_t days;
    if (y1 < y2) {
        // The years strictly between are counted in closed form.
        days = (DaysInYear(y1) - DayOfYear64(m1, d1, y1)) + DaysInYears(static_cast<int64_t>(y1) + 1,
                                                                        static_cast<int64_t>(y2) - 1) +
               DayOfYear64(m2, d2, y2);
    } else if (m1 == m2) {
        days = static_cast<int64_t>(d2) - d1;
        days = days < 0 ? -days : days;
    } else {
        days = DayOfYear64(m2, d2, y1) - DayOfYear64(m1, d1, y1);
        days = days < 0 ? -days : days;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(days, 0, kIntMax));
}

int32_t DaysBetween(const sDate& a, const sDate& b) { return DaysBetween(a.month, a.day, a.year, b.month, b.day, b.year); }

bool IsValidDate(int32_t month, int32_t day, int32_t year)
{
    if (month < 1 || month > 12 || year < 1)
        return false;
    return day >= 1 && day <= DaysInMonth(month, IsLeapYear(year));
}

bool IsValidDate(const sDate& date) { return IsValidDate(date.month, date.day, date.year); }

bool sDate::IsNotLaterThan(const sDate& other) const
{
    if (year != other.year)
        return year < other.year;
    if (month != other.month)
        return month < other.month;
    return day <= other.day;
}

void sDate::NextDay()
{
    if (DaysLeftInYear64(month, day, year) <= 0) {
        if (year == kIntMax)
            return;  // the end of the calendar
        year += 1;
        month = 1;
        day = 1;
    } else if (DaysLeftInMonth64(month, day, year) > 0) {
        day += 1;
    } else {
        month += 1;
        day = 1;
    }
}

void sDate::AddDays(int32_t n)
{
    // The same walk as n calls of NextDay, taken in strides: a run of day
    // steps within a month at once, a run of month steps from a month below 1
    // at once, and whole 400-year cycles (146097 days) once the date is a
    // real one.
    int64_t left = n;
    while (left > 0) {
        const int64_t yearLeft = DaysLeftInYear64(month, day, year);
        const int64_t monthLeft = DaysLeftInMonth64(month, day, year);
        if (yearLeft > 0 && monthLeft > 0) {
            // Days of the month still to come; each step lowers both counts.
            const int64_t k = std::min(left, monthLeft);
            day = static_cast<int32_t>(day + k);
            left -= k;
            continue;
        }
        if (month < 1 && day == 1 && yearLeft > 0) {
            // From a month below 1, each step only moves the month on.
            const int64_t k = std::min<int64_t>(left, 1 - static_cast<int64_t>(month));
            month = static_cast<int32_t>(month + k);
            left -= k;
            continue;
        }
        if (left >= kDaysIn400Years && month >= 1 && month <= 12 && day >= 1 &&
            day <= DaysInMonth(month, IsLeapYear(year))) {
            const int64_t cycles = left / kDaysIn400Years;
            if (static_cast<int64_t>(year) + cycles * 400 > kIntMax) {
                *this = sDate(31, 12, static_cast<int32_t>(kIntMax));
                return;
            }
            year = static_cast<int32_t>(year + cycles * 400);
            left -= cycles * kDaysIn400Years;
            continue;
        }
        const sDate before = *this;
        NextDay();
        --left;
        if (day == before.day && month == before.month && year == before.year)
            return;  // stuck at the end of the calendar
    }
}

std::string sDate::Format() const
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d %s %02d", day, GetMonthName(month).c_str(), year % 100);
    return buffer;
}

std::string sDate::GetMonthName(int32_t month) { return kShortMonths[ClampMonth(month)]; }

std::string sDate::GetLongMonthName(int32_t month) { return kLongMonths[ClampMonth(month)]; }

bool sDate::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeInt(ar, &day, "day");
    SerializeInt(ar, &month, "month");
    SerializeInt(ar, &year, "year");
    ZQ_SERIALIZE_END(ar);
    return true;
}
