// Calendar date of the game (Gregorian) and its calendar helpers.
#pragma once

#include <cstdint>
#include <string>

#include "ZQArchive.h"
#include "ZQSerialize.h"

class sDate : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(sDate)

public:
    // 0/0/0: the registry's object before its fields are read, and an unset date.
    sDate() = default;
    sDate(int32_t d, int32_t m, int32_t y) : day(d), month(m), year(y) {}

    // True when this date is earlier than `other` or the same day.
    bool IsNotLaterThan(const sDate& other) const;
    // Moves to the next day. The calendar ends on 31 December of the largest
    // year: stepping there changes nothing.
    void NextDay();
    // Moves n days forward, as n calls of NextDay would; n <= 0 changes nothing.
    void AddDays(int32_t n);
    // "5 Mar 06": day, short month name, year modulo 100.
    std::string Format() const;

    // Month names; a month below 1 gives January's, above 12 December's.
    static std::string GetMonthName(int32_t month);
    static std::string GetLongMonthName(int32_t month);

    int32_t day = 0;
    int32_t month = 0;
    int32_t year = 0;
};

// Calendar helpers; months run 1..12.
bool IsLeapYear(int32_t year);
// Length of the month; -1 for a month outside 1..12.
int32_t DaysInMonth(int32_t month, bool leap);
int32_t DaysInYear(int32_t year);
// 1 January is day 1.
int32_t DayOfYear(int32_t month, int32_t day, int32_t year);
int32_t DaysLeftInMonth(int32_t month, int32_t day, int32_t year);
// 31 December gives 0.
int32_t DaysLeftInYear(int32_t month, int32_t day, int32_t year);
// Days from the earlier date to the later one; never negative.
int32_t DaysBetween(int32_t month1, int32_t day1, int32_t year1, int32_t month2, int32_t day2, int32_t year2);
int32_t DaysBetween(const sDate& a, const sDate& b);
// Month 1..12, year at least 1, day within the month.
bool IsValidDate(int32_t month, int32_t day, int32_t year);
bool IsValidDate(const sDate& date);
