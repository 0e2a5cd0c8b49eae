// Daily limits against clocks that lie: a day key far ahead stops the real date for one day at
// most, and no going back or switching sources opens a day twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/DayKey.h"

namespace {

// One daily limit as the game keeps it: its stored key and held days, and the uses it granted.
struct Limit {
    std::string key;
    int64_t held = 0;
    std::vector<std::string> granted;  // the real day of each use
    void read(const std::string& real_day, const std::string& reading) {
        const util::DayTurn t = util::turn_day(reading, key, held);
        if (t.changed) key = t.key, held = t.held;
        if (t.fresh) granted.push_back(real_day);
    }
};

std::string day(int64_t n) { return util::day_key_of(util::days_from_civil(2026, 1, 1) + n); }

struct Reading {
    int64_t real;     // the real day, counted from 2026-01-01
    int64_t reading;  // the day the clock says, counted the same way
};

struct Scenario {
    const char* what;
    std::vector<Reading> readings;
    std::vector<int64_t> granted;  // the real days a use was granted, in order
};

TEST(DayTurn, LyingClocksNeverOpenADayTwiceAndTheRealDateGoesOn) {
    const int64_t y2106 = util::days_from_civil(2106, 2, 7) - util::days_from_civil(2026, 1, 1);
    const Scenario scenarios[] = {
        {"a date in 2106, then the real date", {{0, y2106}, {0, 0}, {0, 0}, {1, 1}, {2, 2}}, {0, 1, 2}},
        {"set back a day and forward again", {{0, 0}, {0, -1}, {0, 0}, {1, 1}}, {0, 1}},
        {"the other source a day behind, then ahead", {{0, 0}, {0, -1}, {0, 0}, {0, -1}, {1, 0}, {1, 1}}, {0, 1}},
        {"set back ten days and forward again", {{0, 0}, {0, -10}, {0, 0}, {0, -1}, {1, 1}}, {0, 1}},
        {"ten days back for a real day, then put right",
         {{0, 0}, {0, -10}, {1, -9}, {1, 1}, {1, 0}, {1, -9}, {2, 2}},
         {0, 1, 2}},
        {"back ten days, back further, then right", {{0, 0}, {0, -10}, {0, -30}, {0, 0}, {1, 1}}, {0, 1}},
        {"no reading changes nothing", {{0, 0}, {0, 0}}, {0}},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.what);
        Limit l;
        for (const Reading& r : s.readings) l.read(day(r.real), day(r.reading));
        std::vector<std::string> want;
        for (int64_t d : s.granted) want.push_back(day(d));
        EXPECT_EQ(l.granted, want);
    }
}

TEST(DayTurn, ReadingsThatAreNoDayChangeNothing) {
    for (const char* bad : {"", "2026-13-01", "20260101", "x"}) {
        const util::DayTurn t = util::turn_day(bad, "2026-01-01", 3);
        EXPECT_FALSE(t.fresh) << bad;
        EXPECT_FALSE(t.changed) << bad;
    }
    const util::DayTurn first = util::turn_day("2026-01-01", "", 0);
    EXPECT_TRUE(first.fresh);
    EXPECT_EQ(first.key, "2026-01-01");
}

TEST(DayTurn, DayNumbersRoundTrip) {
    for (const char* k : {"1970-01-01", "2000-02-29", "2026-12-31", "2106-02-07", "2199-12-31"})
        EXPECT_EQ(util::day_key_of(*util::day_number(k)), k);
    EXPECT_EQ(*util::day_number("1970-01-02"), 1);
}

}  // namespace
