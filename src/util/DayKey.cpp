#include "util/DayKey.h"

#include <cstdio>

namespace util {

std::optional<int64_t> day_number(const std::string& key) {
    if (!is_day_key(key)) return std::nullopt;
    auto digits = [&](size_t at, size_t n) {
        int64_t v = 0;
        for (size_t i = at; i < at + n; ++i) v = v * 10 + (key[i] - '0');
        return v;
    };
    const int64_t y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
    if (m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    return days_from_civil(y, m, d);
}

std::string day_key_of(int64_t days) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = yoe + era * 400;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp + (mp < 10 ? 3 : -9);
    y += m <= 2;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
    return buf;
}

DayTurn turn_day(const std::string& today, const std::string& stored, int64_t held) {
    DayTurn out{false, false, stored, held > 0 ? held : 0};
    const auto t = day_number(today);
    if (!t) return out;  // no reading: nothing changes
    const auto s = day_number(stored);
    if (!s) return {true, true, today, 0};  // never used
    const int64_t hold = *s + out.held;  // the last used day, on the key's present footing
    if (*t > hold) return {true, true, today, 0};
    if (out.held > 0 && *t >= hold - kDayKeyMargin) return out;  // that very day, read from either source
    if (*t > *s) return {true, true, today, out.held};
    if (*t >= *s - kDayKeyMargin) return out;
    // Far behind: the key moves back to today, which stays closed, and holds the days it left.
    return {false, true, today, hold - *t};
}

}  // namespace util
