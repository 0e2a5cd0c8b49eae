/*
 * Pins the text helpers, constants, damage and attack rate formulas and the data file loader with
 * tables of inputs and expected results. Most calls go through Utils; a few go straight to
 * AtkUtils or util::number_text, where an inner rule is easier to see. Only the loading test
 * builds a game, as the other helpers take all they need as arguments. The expected numbers sit on
 * unit limits, halving points and rounding edges, so a small change in a constant or in the order
 * of steps shows up.
 */
#include <gtest/gtest.h>

#include "Support.h"
#include "config/Config.h"
#include "util/AtkUtils.h"
#include "util/Utils.h"

using namespace testsupport;

TEST(UtilsText, GoldDistanceTimeTables) {
    struct Row {
        double in;
        const char* out;
    };
    // From 10000 the value is shown in K, from a million in M and from a hundred million in 亿,
    // with at most one decimal. The unit is chosen before rounding: 999999 is still below a
    // million, becomes 999.999 and rounds to "1000K", not "1M". In the same way 99999999 gives
    // "100M".
    for (auto r : std::initializer_list<Row>{{0, "0"},
                                             {9999, "9999"},
                                             {10000, "10K"},
                                             {12000, "12K"},
                                             {15500, "15.5K"},
                                             {15550, "15.6K"},
                                             {999999, "1000K"},
                                             {1000000, "1M"},
                                             {2345678, "2.3M"},
                                             {99999999, "100M"},
                                             {100000000, "1亿"},
                                             {250000000, "2.5亿"}})
        EXPECT_EQ(Utils::get_gold_string(r.in), r.out) << r.in;
    for (auto r : std::initializer_list<Row>{{0, "0M"}, {999, "999M"}, {1000, "1KM"}, {1500, "1.5KM"}, {12345, "12.3KM"}})
        EXPECT_EQ(Utils::get_distance_string(r.in), r.out) << r.in;
    // Minutes are cut to whole ones, so 119 seconds is one minute and 3599 is 59. Hours keep a
    // decimal: 5400 / 3600 = 1.5.
    for (auto r : std::initializer_list<Row>{
             {0, "0秒"}, {59, "59秒"}, {60, "1分钟"}, {119, "1分钟"}, {3599, "59分钟"}, {3600, "1小时"}, {5400, "1.5小时"}})
        EXPECT_EQ(Utils::get_time_string(r.in), r.out) << r.in;
}

TEST(UtilsText, RealsAreWrittenWithoutBinaryNoise) {
    struct Row {
        double in;
        const char* out;
    };
    // Noise far behind the point has to go (0.1 + 0.2 is stored as 0.30000000000000004) while real
    // digits stay, as in 0.000123 and 123456789.125. A tiny negative value must come out as "0",
    // without a minus sign, and large values must not switch to exponent form.
    for (auto r : std::initializer_list<Row>{{12, "12"},
                                             {12.0, "12"},
                                             {-7, "-7"},
                                             {12.5, "12.5"},
                                             {0.1 + 0.2, "0.3"},
                                             {-(0.1 + 0.2), "-0.3"},
                                             {237.14999999999998, "237.15"},
                                             {632.4000000000003, "632.4"},
                                             {367.59999999999997, "367.6"},
                                             {1.1 * 1.1, "1.21"},
                                             {0.000123, "0.000123"},
                                             {1e-13, "0"},
                                             {-1e-13, "0"},
                                             {123456789.125, "123456789.125"},
                                             {123456789012.0, "123456789012"}})
        EXPECT_EQ(util::number_text(r.in), r.out) << r.in;
    // The texts built on it.
    for (auto r : std::initializer_list<Row>{{237.14999999999998, "237.15M"},
                                             {0.1 + 0.2, "0.3M"},
                                             {999.5, "999.5M"},
                                             {1500.04, "1.5KM"},
                                             {1049.9999999999998, "1KM"},
                                             {1050, "1.1KM"}})
        EXPECT_EQ(Utils::get_distance_string(r.in), r.out) << r.in;
    // 9999.5 is still under the K limit, so it is written with its fraction instead of being
    // rounded up to 10000.
    for (auto r : std::initializer_list<Row>{{9999.5, "9999.5"}, {0.1 + 0.2, "0.3"}, {15500.000000000002, "15.5K"}})
        EXPECT_EQ(Utils::get_gold_string(r.in), r.out) << r.in;
    for (auto r : std::initializer_list<Row>{{12.300000000000001, "12.3秒"}, {5400.000000000001, "1.5小时"}})
        EXPECT_EQ(Utils::get_time_string(r.in), r.out) << r.in;
}

TEST(UtilsText, LabelTables) {
    const char* points[] = {"力量：", "体质：", "敏捷：", "精神：", "智力：", "幸运：", "锻造：", "建筑：", "耐力：", "管理："};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Utils::get_select_string(i), points[i]);
    const char* jobs[] = {"勇者", "黑袍", "红帽", "女武神", "水元素", "剑术大师", "爆裂法师", "暗黑武士"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Utils::get_job_string(i), jobs[i]);
    // Indexes start at 0 but the picture names at 1: index 0 gives equ_1.png.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Utils::get_equ_bg(i), "textrue/UI/equ_" + std::to_string(i + 1) + ".png");
    // Ranks 1 to 6 have names of their own; 0 and 7 to 9 share the legendary one.
    const char* ranks[] = {"传说级冒险者", "黑铁级冒险者", "青铜级冒险者", "白银级冒险者", "黄金级冒险者",
                           "白金级冒险者", "黑金级冒险者", "传说级冒险者", "传说级冒险者", "传说级冒险者"};
    for (int r = 0; r <= 9; ++r) EXPECT_EQ(Utils::get_adv_name(r), ranks[r]) << r;
    // A rank may also arrive as a real number.
    EXPECT_EQ(Utils::get_adv_name(3.0), "白银级冒险者");
    EXPECT_EQ(Utils::get_adv_img(1), "textrue/UI/lv1.png");
    EXPECT_EQ(Utils::get_adv_img(6), "textrue/UI/lv6.png");
    // Rank 7 reuses the picture of rank 6. Outside 1 to 7 the path is empty, although
    // get_adv_name() still returns a name for 0 and 8.
    EXPECT_EQ(Utils::get_adv_img(7), "textrue/UI/lv6.png");
    EXPECT_EQ(Utils::get_adv_img(0), "");
    EXPECT_EQ(Utils::get_adv_img(8), "");
}

TEST(UtilsConstants, EnumsAndBuildConstants) {
    // The plain numbers are pinned, so inserting or reordering an enumerator fails here.
    EXPECT_EQ(Utils::WALK, 0);
    EXPECT_EQ(Utils::IDLE, 1);
    EXPECT_EQ(Utils::ATK, 2);
    EXPECT_EQ(Utils::DIE, 3);
    EXPECT_EQ(Utils::WAIT_ATK, 4);
    EXPECT_EQ(Utils::FB, 5);
    EXPECT_EQ(Utils::WorldMode::NOR, 0);
    EXPECT_EQ(Utils::WorldMode::YS, 1);
    EXPECT_EQ(Utils::WorldMode::DARK, 2);
    // The settings and table files in the other tests have names that begin with this text.
    EXPECT_STREQ(ConfigClass::VERSION, "batev3");
    EXPECT_DOUBLE_EQ(ConfigClass::MAX_ANIMATION_SPEED, 0.3);
    EXPECT_DOUBLE_EQ(ConfigClass::MAX_ANIMATION_SCALE, 0.85);
    EXPECT_STREQ(Utils::DOT, "▪");
    EXPECT_EQ(Utils::GEMS_HP, 220);
    EXPECT_DOUBLE_EQ(Utils::GEMS_CH, 0.2);
    EXPECT_DOUBLE_EQ(Utils::ATTR_STR_HP, 15.0);
}

TEST(Formulas, HeroDamageTable) {
    // Builds the smallest monster record the formula needs, with only the defence varying.
    auto mon = [](double def) { return json{{"attr", {{"def", def}, {"atk", 0}, {"max_hp", 100}}}, {"lv", 1}}; };
    struct Row {
        const char* what;
        double atk, def, atk_def, lv;
        int64_t out;
    };
    // The share of damage taken away is a = def / (def + 3600 * lv + 10), so 3610 halves at level
    // 1 and 7210 at level 2. Pierce is a percentage: 50 turns 7220 into 3610. At 100 the defence
    // is exactly 0 and the full attack lands, but at 150 it turns negative and is replaced by 0.1,
    // which costs a sliver: 999.97 is cut to 999. At level 0 a defence of 1e12 leaves about
    // 0.00000001 of damage, cut to 0.
    for (auto r : std::initializer_list<Row>{
             {"no defence: full attack", 1000.7, 0, 0, 1, 1000},
             {"level 1 vs 3610 halves", 1000, 3610, 0, 1, 500},
             {"level 2 vs 7210 halves", 1000, 7210, 0, 2, 500},
             {"pierce 50 of 7220 halves at level 1", 1000, 7220, 50, 1, 500},
             {"pierce 100 drives to 0", 1000, 3610, 100, 1, 1000},
             {"pierce 150: defence 0.1, almost full", 1000, 3610, 150, 1, 999},
             {"negative defence becomes 0.1", 1000, -50, 0, 1, 999},
             {"level 0 huge defence caps a", 1000, 1e12, 0, 0, 0},
         }) {
        EXPECT_EQ(Utils::get_player_hurt(r.atk, mon(r.def), r.atk_def, r.lv), r.out) << r.what;
    }
    // Fraction 0.99 leaves one percent of the defence: 361000 -> 3610 halves at level 1.
    EXPECT_EQ(Utils::get_player_hurt_def(1000, mon(361000), 0.99, 0, 1), AtkUtils::player_hurt(1000, 361000 * (1 - 0.99), 0, 1));
    // 1 - 0.99 is not exact in binary, so the result may be cut to 499 or 500; hence the
    // tolerance. The next line uses 0.5, which is exact, and can demand 500.
    EXPECT_NEAR(Utils::get_player_hurt_def(1000, mon(361000), 0.99, 0, 1), 500, 1);
    EXPECT_EQ(Utils::get_player_hurt_def(1000, mon(7220), 0.5, 0, 1), 500);
    // a reaching 1: level 0, K2 only, defence huge -> 0.999 keeps a thousandth.
    EXPECT_EQ(AtkUtils::player_hurt(1e6, 1e300, 0, 0), 1000);
}

TEST(Formulas, MonsterDamageTable) {
    struct Row {
        const char* what;
        json mon;
        double hero_def;
        int64_t out;
    };
    // The constants trade places compared with the hero's formula: a = def / (def + 3600 + 10 *
    // lv), so 3960 halves at level 36. Extra attributes apply in the order in which they are
    // stored: pass first gives 100 * 1.5 + 50 = 200, true first gives (100 + 50) * 1.5 = 225. A
    // json type that sorts its keys would make the two rows equal. A value that is no number, such
    // as "x", is skipped.
    const Row rows[] = {
        {"hero defence 0: the attack", json{{"attr", {{"atk", 500}}}, {"lv", 3}}, 0, 500},
        {"level 0 vs 3600 halves", json{{"attr", {{"atk", 500}}}, {"lv", 0}}, 3600, 250},
        {"level 36 vs 3960 halves", json{{"attr", {{"atk", 500}}}, {"lv", 36}}, 3960, 250},
        {"pass and true before defence", json{{"attr", {{"atk", 100}}}, {"lv", 0}, {"other_attr", {{"atk_pass", 50}, {"atk_true", 50}}}}, 0, 200},
        {"true then pass in stored order", json{{"attr", {{"atk", 100}}}, {"lv", 0}, {"other_attr", {{"atk_true", 50}, {"atk_pass", 50}}}}, 0, 225},
        {"pierce halves the defence", json{{"attr", {{"atk", 500}}}, {"lv", 0}, {"other_attr", {{"atk_def", 50}}}}, 7200, 250},
        {"other keys ignored", json{{"attr", {{"atk", 500}}}, {"lv", 0}, {"other_attr", {{"speed", 50}, {"atk_def", "x"}}}}, 0, 500},
    };
    for (const auto& r : rows) EXPECT_EQ(Utils::get_moster_hurt(r.mon, r.hero_def), r.out) << r.what;
    // A degenerate record (denominator 0) gives 0 rather than an undefined conversion.
    EXPECT_EQ(Utils::get_moster_hurt(json{{"attr", {{"atk", 100}}}, {"lv", 0}}, -3600), 0);
}

TEST(Formulas, AttackRateTable) {
    struct Row {
        double speed;
        double rate[3];  // jobs 0..5, 6, 7
    };
    // Jobs 0 to 5 get 0.6 of the middle column and job 7 gets 1.6 of it. That column rises in
    // straight pieces: from 10 to 70 at speed 5000, to 100 at 20000 and to 226 at 200000. The last
    // row lies halfway along the first piece: 10 + 60 * 2500 / 5000 = 40.
    const Row rows[] = {{0, {6, 10, 16}},
                        {5000, {42, 70, 112}},
                        {20000, {60, 100, 160}},
                        {200000, {135.6, 226, 361.6}},
                        {2500, {24, 40, 64}}};
    for (const auto& r : rows) {
        EXPECT_DOUBLE_EQ(Utils::get_role_atk_speed(r.speed, 0), r.rate[0]) << r.speed;
        EXPECT_DOUBLE_EQ(Utils::get_role_atk_speed(r.speed, 5), r.rate[0]) << r.speed;
        EXPECT_DOUBLE_EQ(Utils::get_role_atk_speed(r.speed, 6), r.rate[1]) << r.speed;
        EXPECT_DOUBLE_EQ(Utils::get_role_atk_speed(r.speed, 7), r.rate[2]) << r.speed;
    }
    // The last piece ends at 200000; one more point of speed adds nothing.
    EXPECT_DOUBLE_EQ(Utils::get_role_atk_speed(200001, 0), 135.6);
    // Continuous and never falling as speed rises.
    for (int job : {0, 6, 7}) {
        double prev = 0;
        for (double s = 0; s <= 400000; s += 250) {
            double r = Utils::get_role_atk_speed(s, job);
            // Equality has to be allowed, because the rate stays flat past the last limit while
            // the loop runs on to 400000.
            EXPECT_GE(r, prev) << "job " << job << " speed " << s;
            prev = r;
        }
    }
    // Compares each limit with the next representable number above it, so a gap between two
    // neighbouring pieces would exceed the tolerance.
    for (double s : {5000.0, 20000.0, 200000.0}) {
        EXPECT_NEAR(AtkUtils::speed_bonus(s), AtkUtils::speed_bonus(std::nextafter(s, 1e9)), 1e-9);
    }
}

TEST(FileLoad, ReadsGameDataInTheBuildForm) {
    auto res = fresh_dir("res");
    write_raw(res / "database" / "A.json", R"({"k":[1,2.5]})");
    write_raw(res / "database" / "Bad.json", R"({"k":)");
    write_raw(res / "database" / "Empty.json", "");
    game::Game::Options o;
    o.user_data = fresh_dir("ud");
    o.res_root = res;
    game::Game g(o);
    // Loading needs an instance because it depends on the game's resource root and platform; the
    // helpers tested above are called without one.
    Utils u(g);
    EXPECT_EQ(u.FileLoad("database/A.json"), json::parse(R"({"k":[1,2.5]})"));
    // Malformed, empty and missing files all come back as null, so a caller cannot tell them apart
    // by the result.
    EXPECT_TRUE(u.FileLoad("database/Bad.json").is_null());
    EXPECT_TRUE(u.FileLoad("database/Empty.json").is_null());
    EXPECT_TRUE(u.FileLoad("database/Missing.json").is_null());
    // Unlike the settings store, which raises a toast for a damaged file, the loader leaves
    // reporting to its caller.
    EXPECT_TRUE(g.toast_log.empty()) << "FileLoad reports nothing";

    // Phone build: the plain file is refused; an encrypted one reads.
    g.platform.set_os_name("Android");
    // The same file was read a moment ago; only the platform name has changed, so the form is
    // chosen at each load and not fixed when the game is built.
    EXPECT_TRUE(u.FileLoad("database/A.json").is_null());
    // encode() runs after the switch to Android, so the bytes written here are in the encrypted
    // form that the loader now expects.
    write_raw(res / "database" / "E.json", *g.platform.encode(R"([1,2])"));
    EXPECT_EQ(u.FileLoad("database/E.json"), json::parse("[1,2]"));
}
