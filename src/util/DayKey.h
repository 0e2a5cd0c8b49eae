#pragma once
// Day keys ("%04d-%02d-%02d", the network day or the device date) order as text. Clock readings
// are judged before a key or a time away is taken from them.
#include <cstdint>
#include <optional>
#include <string>

namespace util {

inline bool is_day_key(const std::string& k) {
    if (k.size() != 10 || k[4] != '-' || k[7] != '-') return false;
    for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (k[i] < '0' || k[i] > '9') return false;
    return true;
}

// A daily count starts afresh only on a later day: the network day and the device date may take
// turns (the time source unreachable now and then, a device date set back), and each turn back
// would otherwise reopen the day. A stored value that is no day key (never set) gives way to any day.
inline bool is_later_day(const std::string& key, const std::string& stored) {
    if (!is_day_key(key)) return false;
    return !is_day_key(stored) || key > stored;
}

// The unix times a clock may read: none before this game existed, none centuries ahead. A reading
// outside is a failed one, whether a time server's or the device's.
constexpr int64_t kEarliestTime = 1'672'531'200;  // 2023-01-01 00:00 UTC
constexpr int64_t kLatestTime = 7'258'118'400;    // 2200-01-01 00:00 UTC
constexpr bool plausible_time(int64_t unix_time) { return unix_time >= kEarliestTime && unix_time < kLatestTime; }

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
constexpr int64_t days_from_civil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}
std::optional<int64_t> day_number(const std::string& key);  // nullopt: no day key
std::string day_key_of(int64_t day_number);

// One daily limit meeting today's key. `stored` is the key of its day, `held` how many days the
// key was moved back when a clock read far behind it (0: none). A key may be ahead because the
// clock lied then (a device date in 2106) or because it lies now (set back): moving the key back
// lets the real date go on from its next day, and the days it held stay closed, moving with the
// key, so going back and forth never reopens a day that was used.
struct DayTurn {
    bool fresh = false;  // a new day: the limit starts afresh
    bool changed = false;  // key or held changed (to be saved)
    std::string key;
    int64_t held = 0;
};
// Two sources of one real day differ by up to a day (UTC+8 against the device's zone).
constexpr int64_t kDayKeyMargin = 1;
DayTurn turn_day(const std::string& today, const std::string& stored, int64_t held);

}  // namespace util
