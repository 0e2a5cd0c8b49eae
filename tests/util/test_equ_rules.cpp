/*
 * Checks the static rules behind equipment: growth curves, quality and text tables, scores,
 * rounding and the auto-sell decision. These functions need no generator, random source or host;
 * each result follows from the arguments alone. The numeric tables pin the formulas at sample
 * points, and lookups with an unknown name or index must give an empty result rather than a
 * default. The auto-sell cases show how the quality list and the set list of the settings work
 * together.
 */
#include <gtest/gtest.h>

#include "util/EquUtils.h"

using json = util::json;

TEST(EquRules, GrowthCurvesMatchTheirTables) {
    EXPECT_EQ(EquUtils::getDarkNumber(0.3, 7.0, 0), 0.0);
    struct Row { double (*f)(double); double arg, want, tol; };
    // The tolerance of a row follows the number of decimals written in its expected value.
    const Row rows[] = {
        {EquUtils::getLvNumber, 1, 6.91, 0.005},      {EquUtils::getLvNumber, 10, 29.22, 0.005},
        {EquUtils::getLvNumber, 100, 125.87, 0.005},  {EquUtils::getLvNumber, 500, 352.08, 0.005},
        {EquUtils::getLvNumber, 1000, 549.14, 0.005}, {EquUtils::getLvNumber, 1500, 712.46, 0.005},
        {EquUtils::getLvNumberBs, 0.5, 4.482, 0.0005}, {EquUtils::getLvNumberBs, 1, 5.472, 0.0005},
        {EquUtils::getLvNumberBs, 2, 7.082, 0.0005},   {EquUtils::getLvNumberBs, 10, 14.54, 0.005},
        {EquUtils::getLvNumberBs, 50, 31.832, 0.0005}, {EquUtils::getLvNumberBs, 100, 44.88, 0.005},
        {EquUtils::getLvNumberBs, 150, 54.907, 0.0005},
    };
    for (const auto& r : rows) EXPECT_NEAR(r.f(r.arg), r.want, r.tol) << r.arg;
    // An argument of 0 gives the same as 1, so the curves have a floor at their start.
    EXPECT_EQ(EquUtils::getLvNumber(0), EquUtils::getLvNumber(1));
    EXPECT_EQ(EquUtils::getLvNumberBs(0), EquUtils::getLvNumberBs(1));

    const int64_t dark[] = {0, 5, 12, 26, 48, 80, 125};
    for (int i = 0; i <= 6; ++i) EXPECT_EQ(EquUtils::getDarkLvAttr(i), dark[i]) << i;
    EXPECT_EQ(EquUtils::getDarkPrg(0, 100), 625);
    EXPECT_EQ(EquUtils::getDarkPrg(1, 100), 1304);
    EXPECT_EQ(EquUtils::getDarkPrg(6, 100), 4920);
    EXPECT_EQ(EquUtils::getDarkPrg(0, 1000), 7180);
    EXPECT_EQ(EquUtils::getDarkPrg(6, 1000), 56485);
    // position factor of extra attributes
    const std::pair<int, double> pos[] = {{0, 0.13863}, {1, 0.17033}, {5, 0.2058}, {10, 0.22752}, {20, 0.25429}};
    // The argument is 10 x position + 1: position 0 gives 1 and position 20 gives 201. The curve
    // rises quickly at first and then flattens, from 0.13863 to 0.17033 in one step but to just
    // 0.25429 by position 20.
    for (auto [i, want] : pos) EXPECT_NEAR(0.1 + EquUtils::getDarkNumber(0.3, 0.36, 10.0 * i + 1) / 100, want, 5e-5);
}

TEST(EquRules, QualityAndTextTables) {
    struct Row { const char* q; double f; int extra; const char* colour; const char* box; const char* check; };
    // Image numbers do not follow the quality order: 史诗 uses bd_5 and 传说 bd_4, and 远古 shares its
    // check image with 神器. Don't derive them from the row's position.
    const Row rows[] = {
        {"普通", 0.95, 1, "#4c4747", "bd_1.png", "bd_lv1_check.png"},
        {"精良", 1, 2, "#0058ff", "bd_2.png", "bd_lv2_check.png"},
        {"极品", 1.05, 3, "#33c01f", "bd_3.png", "bd_lv3_check.png"},
        {"史诗", 1.1, 4, "#a900ff", "bd_5.png", "bd_lv4_check.png"},
        {"传说", 1.2, 5, "#e69405", "bd_4.png", "bd_lv5_check.png"},
        {"神器", 1.3, 6, "#ff3838", "bd_6.png", "bd_lv6_check.png"},
        {"远古", 1.8, 7, "#dc2476", "bd_7.png", "bd_lv6_check.png"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(EquUtils::getQuality2Attr(r.q), r.f);
        EXPECT_EQ(EquUtils::getQualitySize(r.q), r.extra);
        EXPECT_EQ(EquUtils::get_equ_color(r.q), r.colour);
        EXPECT_EQ(EquUtils::get_equ_box(r.q), std::string("textrue/UI/") + r.box);
        EXPECT_EQ(EquUtils::get_equ_box_check(r.q), std::string("textrue/UI/") + r.check);
    }
    EXPECT_FALSE(EquUtils::getQuality2Attr("垃圾"));
    EXPECT_FALSE(EquUtils::get_equ_color("垃圾"));
    EXPECT_EQ(EquUtils::getDarkLv(0), "未开启");
    EXPECT_EQ(EquUtils::getDarkLv(6), "天启神器");
    EXPECT_FALSE(EquUtils::getDarkLv(7));
    EXPECT_EQ(EquUtils::get_database_type("饰品"), 5);
    EXPECT_EQ(EquUtils::get_database_type("副手"), 1);
    EXPECT_FALSE(EquUtils::get_database_type("披风"));
    EXPECT_EQ(EquUtils::get_attr_string("strong"), "体质");
    EXPECT_FALSE(EquUtils::get_attr_string("atk_buff"));
    EXPECT_EQ(EquUtils::get_other_attr_string("atk_mp"), "攻击附带自身法力值 {attr}%");
    EXPECT_EQ(EquUtils::get_other_attr_string("hf_buff"), "治疗强度 {attr}%");
    EXPECT_EQ(EquUtils::get_ys_attr_img("wind"), "textrue/UI/role/All elements/Icon 04s.png");
    EXPECT_FALSE(EquUtils::get_ys_attr_img("ice"));
    EXPECT_EQ(EquUtils::getGemsAttrInfo(36, 3, 100.0), "Lv.3 攻击 +400");
    EXPECT_EQ(EquUtils::getGemsAttrInfo(41, 1, 2.5), "Lv.1 爆伤加成 +2.5%");
    EXPECT_FALSE(EquUtils::getGemsAttrInfo(50, 1, 1.0));
}

TEST(EquRules, ScoresAndRounding) {
    json base = json::parse(R"([{"atk":100},{"hp":10},{"power":3},{"spirit":2},{"xx":1000},{"speed":7}])");
    // The weights are 1 for atk and spirit, 0.3 for hp, 2 for power and 0.2 for speed, so speed 7
    // adds 1.4. The unknown key xx adds nothing despite its 1000.
    EXPECT_EQ(EquUtils::get_point(base), 100 + 3 + 6 + 2 + 1);  // 112.4 truncated
    EXPECT_EQ(EquUtils::get_point(EquUtils::smp_equ()["base_attr"]), 55 + 14 + 75);
    attrs::CombatAttr a;
    a.atk = 10; a.hp = 10; a.mtk = 1; a.mp = 10; a.speed = 10; a.crit = 10; a.uncrit = 10; a.def = 10;
    EXPECT_EQ(EquUtils::get_point_role(a), 10 + 3 + 1 + 0 + 2 + 1 + 1 + 2);  // 20.5
    // The struct and its JSON form must score alike.
    EXPECT_EQ(EquUtils::get_point_role(a.to_json()), 20);
    EXPECT_DOUBLE_EQ(EquUtils::round_other("dodge", 0.0234), 0.023);
    // Halves round up, and dodge and hurt_exempt keep three decimals where atk_buff keeps one.
    EXPECT_DOUBLE_EQ(EquUtils::round_other("dodge", 0.0235), 0.024);
    EXPECT_DOUBLE_EQ(EquUtils::round_other("atk_buff", 5.27), 5.3);
    EXPECT_DOUBLE_EQ(EquUtils::round_other("atk_buff", 5.25), 5.3);
    EXPECT_DOUBLE_EQ(EquUtils::round_other("hurt_exempt", 1.23456), 1.235);
}

TEST(EquRules, AutoSellRule) {
    json lava = {{"quality", "神器"}, {"tz", "熔岩套-暴虐者"}};
    json plain = {{"quality", "普通"}};
    json angel = {{"quality", "神器"}, {"tz", "天使圣器"}, {"tz_array", {"熔岩套-邪能", "剑王套-魔剑"}}};
    struct Row { const char* settings; json equ; bool sell; };
    // A quality in hp_array is sold at once. Otherwise a non-empty auto_tz_array is a list of sets
    // to keep: an item that has a set is sold if none of its names is listed. That is why 剑王套-魔剑
    // sells the lava item but keeps the angel one, which carries that name in tz_array. Items
    // without a set are left alone by this list, and a blank or " NULL " name counts as no set.
    const Row rows[] = {
        {R"({})", lava, false},
        {R"({"hp_array":["普通"]})", plain, true},
        {R"({"hp_array":["普通"]})", lava, false},
        {R"({"hp_array":["神器"],"auto_tz_array":["熔岩套-暴虐者"]})", lava, true},  // quality wins
        {R"({"auto_tz_array":["剑王套-魔剑"]})", lava, true},
        {R"({"auto_tz_array":["熔岩套-暴虐者"]})", lava, false},
        {R"({"auto_tz_array":["剑王套-魔剑"]})", plain, false},
        {R"({"auto_tz_array":["剑王套-魔剑"]})", angel, false},
        {R"({"auto_tz_array":[]})", lava, false},
        {R"({"auto_tz_array":["x"]})", json{{"quality", "神器"}, {"tz", " NULL "}}, false},
        {R"({"auto_tz_array":["x"]})", json{{"quality", "神器"}, {"tz", "   "}}, false},
    };
    for (const auto& r : rows) {
        json s = json::parse(r.settings);
        EXPECT_EQ(EquUtils::should_auto_sell_equ(r.equ, &s), r.sell) << r.settings << " " << r.equ.dump();
    }
    json s = json::parse(R"({"hp_array":["普通"]})");
    // A null item or missing settings means no sale, so the item is kept.
    EXPECT_FALSE(EquUtils::should_auto_sell_equ(nullptr, &s));
    EXPECT_FALSE(EquUtils::should_auto_sell_equ(plain, nullptr));
    // Names are trimmed before they are compared; the second A and the text "null" are dropped,
    // and the order of first appearance stays.
    json dup = {{"tz", "A"}, {"tz_array", {"A", " B ", "null"}}};
    EXPECT_EQ(EquUtils::get_equ_tz_names(dup), (std::vector<std::string>{"A", "B"}));
}
