// The achievement screen shows the hero's counters as they stand; the game ships no achievement
// table, so there is nothing to claim and the record is never written.
#include "FieldFixture.h"

using Achievement = FieldFixture;

TEST_F(Achievement, ShowsTheFourCountersOfTheRecord) {
    role()["ach"]["ach_count"] = json{{"kill_count", 1234.0}, {"login_count", 7}, {"ad_count", 3}, {"remake_count", 2}};
    const json before = role();
    auto* a = field_screen<RoleAchievement>(2);
    ASSERT_NE(a, nullptr);
    using P = std::pair<std::string, std::string>;
    EXPECT_EQ(a->counters(), (std::vector<P>{{"击杀怪物", "1234"}, {"累计登录", "7"}, {"观看广告", "3"}, {"累计重生", "2"}}));
    EXPECT_EQ(role(), before);
    a->press_close();
    EXPECT_TRUE(a->is_queued_for_deletion());
}

TEST_F(Achievement, MissingOrDamagedCountersReadAsZeroAndStayAsTheyAre) {
    const json cases[] = {
        json{{"ach_count", json{{"kill_count", "many"}, {"ad_count", -4}}}},  // unreadable values
        json{{"ach_count", json::array()}},                                     // wrong shape
        json("ach"),                                                            // not a record
    };
    for (const json& c : cases) {
        role()["ach"] = c;
        auto* a = field_screen<RoleAchievement>(2);
        for (const auto& [label, value] : a->counters()) EXPECT_EQ(value, "0") << label << " of " << c;
        EXPECT_EQ(role()["ach"], c);
    }
}
