// Today's date as the editor gives it to a new scenario: local time, or the
// date a test set.
#pragma once

#include <ctime>
#include <optional>

namespace editor {

struct LocalDate {
    int year = 0, month = 0, day = 0;
};

inline std::optional<LocalDate>& TodayOverride()
{
    static std::optional<LocalDate> date;
    return date;
}

// A fixed date for tests; nullopt goes back to the local clock.
inline void SetToday(std::optional<LocalDate> date) { TodayOverride() = date; }

inline LocalDate Today()
{
    if (TodayOverride())
        return *TodayOverride();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace editor
