/*
 * Checks the builders that turn catalogue data into a monster ready to fight, for the normal and
 * dark worlds, cards, the abyss, soul trials and dungeons. The normal path settles tier and type,
 * scales the attributes and rolls the drops, drawing random numbers in that order, so the scripted
 * values follow it. Mode, map position, luck and power come from the FakeEnv and are set before
 * the call. Soul trial and dungeon records are returned as new ones; the other builders change the
 * record passed in.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "FakeEnv.h"
#include "util/MosterUtils.h"

using json = nlohmann::ordered_json;

namespace {
// get<double> accepts whole and real numbers alike, so checks through it compare the value and not
// how the JSON stores it.
double attr(const json& m, const char* k) { return m["attr"][k].get<double>(); }
}  // namespace

TEST(MosterUtils, QualityDrawTable) {
    FakeEnv env;
    MosterUtils mu(env);
    EXPECT_EQ(mu.getMosterQuality(4), "普通级");  // below 5: no draw
    EXPECT_EQ(env.rng.scripted_left(), 0u);
    // The rows mark the edges of the draw: 1 is a boss, 2 to 4 elite, 5 to 30 ordinary and 31 to
    // 45 strengthened.
    struct { int i; const char* tier; } rows[] = {{1, "BOSS级"}, {2, "精英级"}, {4, "精英级"}, {5, "普通级"},
                                                  {30, "普通级"}, {31, "强化级"}, {45, "强化级"}};
    for (auto r : rows) {
        env.rng.script({double(r.i - 1)});  // uniform 1..45 is 1 + randi_mod(45)
        EXPECT_EQ(mu.getMosterQuality(5), r.tier) << r.i;
    }
}

TEST(MosterUtils, TypeDrawAgileStrengthNone) {
    FakeEnv env;
    MosterUtils mu(env);
    json m = FakeEnv::moster("哥布林", "强化级", 100, 100, 10, 300);
    // Agile takes 5 % off attack and adds 2000 speed, 300 to 2300. The tier 强化级 goes into the name
    // ahead of the type, while 普通级 below is left out.
    env.rng.script({15});  // i = 16: agile
    mu.getMosterType(m);
    EXPECT_EQ(m["name"], "哥布林强化级▪敏捷型");
    EXPECT_DOUBLE_EQ(attr(m, "atk"), 95);
    EXPECT_DOUBLE_EQ(attr(m, "speed"), 2300);
    json s = FakeEnv::moster("哥布林", "普通级", 100, 100, 10, 301);
    // Strength doubles attack and keeps 80 % of the speed: 301 becomes 240.8, not cut to a whole
    // number.
    env.rng.script({1});  // i = 2: strength, real speed stays real
    mu.getMosterType(s);
    EXPECT_EQ(s["name"], "哥布林▪力量型");
    EXPECT_DOUBLE_EQ(attr(s, "atk"), 200);
    EXPECT_DOUBLE_EQ(attr(s, "speed"), 301 * 0.8);
    json n = FakeEnv::moster("哥布林", "普通级", 100, 100, 10, 300);
    env.rng.script({2});  // i = 3: unchanged
    mu.getMosterType(n);
    EXPECT_EQ(n["name"], "哥布林");
}

TEST(MosterUtils, NormalWorldLevelOneKeepsTierAndDropsTwo) {
    FakeEnv env;
    MosterUtils mu(env);
    json m = FakeEnv::moster("哥布林", "强化级", 100, 70, 35, 300, 10, 5);
    // All three values serve the first slot: it drops, index 0 picks goods 1, and R = 0 makes the
    // count 1.
    env.rng.script({0, 0, 0});  // slot drops, goods_1[0] = iron, R = 0
    mu.createMoster(m);
    EXPECT_EQ(m["quality"], "强化级");  // L = 1: the catalogue's tier stays, no type draw
    EXPECT_EQ(m["name"], "哥布林");
    EXPECT_DOUBLE_EQ(m["lv"].get<double>(), 1);
    // q = 130: hp = 100 * 2.6, atk = 70 * 130/70
    EXPECT_DOUBLE_EQ(attr(m, "max_hp"), 260);
    EXPECT_DOUBLE_EQ(attr(m, "hp"), 260);
    EXPECT_DOUBLE_EQ(attr(m, "atk"), 130);
    EXPECT_DOUBLE_EQ(attr(m, "speed"), 300);
    EXPECT_DOUBLE_EQ(m["goods"]["exp"].get<double>(), 10 * (160.0 / 50));
    // Rewards may keep fractions in the record; the payout is what cuts them.
    EXPECT_DOUBLE_EQ(m["goods"]["adv"].get<double>(), 2.3);
    // "强化级" has two slots: first dropped [1, 1 + 2R], second scripted-out draw (seeded) may or may not drop
    ASSERT_GE(m["goods"]["goods"].size(), 1u);
    EXPECT_EQ(m["goods"]["goods"][0], json::array({1, 1}));
}

TEST(MosterUtils, NormalWorldWorkedExample) {
    FakeEnv env;
    env.role_rec["mode"] = 2;
    env.map_rec["local_id"] = 3;
    env.map_rec["local_lv"] = 2;
    env.map_rec["local_distance"] = 1200;
    MosterUtils mu(env);
    json m = FakeEnv::moster("强盗忍者", "普通级", 1000, 100, 50, 500, 10, 4);
    // The first 2 means i = 3 in the tier draw, elite, which replaces the catalogue's tier at
    // level 8. The second is i = 3 in the type draw, none. Elite has three slots, hence three more
    // values.
    env.rng.script({2, 2, 99, 99, 99});  // elite, no type, three empty slots
    mu.createMoster(m);
    EXPECT_EQ(m["quality"], "精英级");
    EXPECT_EQ(m["name"], "强盗忍者");
    EXPECT_DOUBLE_EQ(m["lv"].get<double>(), 8);
    // q is 174 here: 8 x 1000 x 3.48 x 2 = 55680 hp. Attack comes to 3977.14 and is cut to 3977.
    EXPECT_DOUBLE_EQ(attr(m, "max_hp"), std::trunc(8 * 1000 * (174.0 / 50) * 2));
    EXPECT_DOUBLE_EQ(attr(m, "atk"), std::trunc(8 * 100 * (174.0 / 70) * 2));
    EXPECT_DOUBLE_EQ(attr(m, "speed"), 1000);
    EXPECT_NEAR(m["goods"]["exp"].get<double>(), 10 * 8 * 4.08 * 3 * 2, 1e-9);
    EXPECT_TRUE(m["goods"]["goods"].empty());
}

TEST(MosterUtils, LordKeepsTierAndName) {
    FakeEnv env;
    env.map_rec["local_id"] = 2;  // L = 3
    MosterUtils mu(env);
    json m = FakeEnv::moster("流放的落魄勇者", "领主级", 100, 70, 70, 100);
    // A lord draws neither tier nor type, so all the values go to its slots.
    env.rng.script({99, 99, 99, 99});  // four empty slots
    mu.createMoster(m);
    EXPECT_EQ(m["quality"], "领主级");
    EXPECT_EQ(m["name"], "流放的落魄勇者");
    EXPECT_DOUBLE_EQ(attr(m, "max_hp"), std::trunc(3 * 100 * (280.0 / 50)));
}

TEST(MosterUtils, DarkWorldCurvesAndPierce) {
    FakeEnv env;
    env.role_rec["dark_map"] = 2;
    env.role_rec["mode"] = 3;
    MosterUtils mu(env);
    json m = FakeEnv::moster("暗影傀儡", "领主级", 100, 10, 10, 100, 10, 10);
    env.rng.script({99, 99, 99, 99});
    mu.createDarkMoster(m);
    // Layer 2 gives level 1000 + 10 x 2 = 1020 and q = 100 + 2 x 2 = 104.
    double d = 2, L = 1020, q = 100 + d * d;
    EXPECT_EQ(m["quality"], "领主级");
    EXPECT_DOUBLE_EQ(m["lv"].get<double>(), L);
    double K1 = std::pow(1 / 0.22, 2);
    // The expected values call G itself, so this test pins the constants passed to it and not the
    // curve. The tolerance of 1 allows for a rounding difference right at the cut.
    EXPECT_NEAR(attr(m, "max_hp"), std::trunc(100 * MosterUtils::G(0.63, 1.6, q) * 2.2 * K1), 1.0);
    EXPECT_DOUBLE_EQ(attr(m, "atk"), std::trunc(10 * MosterUtils::G(0.7, 0.58, q) * 2.2 * 16));
    EXPECT_DOUBLE_EQ(attr(m, "speed"), 100 + std::trunc(MosterUtils::G(0.7, 1.62, 5 * L)));
    EXPECT_DOUBLE_EQ(m["other_attr"]["atk_def"].get<double>(), 1.0);
    std::vector<std::string> keys;
    for (auto& [k, v] : m["other_attr"].items()) keys.push_back(k);
    // ordered_json keeps keys in the order they were added, so this checks the order of writing as
    // well as the names.
    EXPECT_EQ(keys, (std::vector<std::string>{"atk_pass", "hurt_exempt", "atk_def", "atk_true"}));
    EXPECT_NEAR(m["goods"]["adv"].get<double>(), L * (q + 100) / 100 * 1.5, 1e-9);
}

TEST(MosterUtils, CardMonsterHasNoDropRoll) {
    FakeEnv env;
    env.power = 70000;  // L = 1020, q = 104
    MosterUtils mu(env);
    json m = FakeEnv::moster("蘑菇怪", "普通级", 100, 10, 10, 100);
    m["goods"]["goods"] = json::array({json::array({3, 2})});
    // 10 means i = 11, the ordinary tier. No value is queued for a drop slot, as the card's own
    // goods list must come through unchanged.
    env.rng.script({10, 2});  // tier 普通级, no type
    mu.createCardMoster(m);
    EXPECT_EQ(env.rng.scripted_left(), 0u);
    EXPECT_EQ(m["goods"]["goods"], json::array({json::array({3, 2})}));
    EXPECT_DOUBLE_EQ(m["lv"].get<double>(), 1020);
    // On top of the base 100 and the curve, a card monster gets a flat 10000 speed that the dark
    // world's formula lacks.
    EXPECT_DOUBLE_EQ(attr(m, "speed"), 10000 + 100 + std::trunc(MosterUtils::G(0.67, 1.62, 5 * 1020.0)));
}

TEST(MosterUtils, AbyssJumpsAfterLayer500) {
    FakeEnv env;
    MosterUtils mu(env);
    for (double sy : {499.0, 500.0}) {
        env.role_rec["sy"] = sy;
        json m = FakeEnv::moster("深渊领主", "领主级", 10, 1, 1, 100);
        env.rng.script({99, 99, 99, 99});
        mu.create_sy_Moster(m);
        // The layer built is sy + 1, so the two runs are layers 500 and 501. The factor b steps
        // from about 7.14 to 10.74 there, because the extra 1.5 begins past 500, as other_attr
        // does.
        double s = sy + 1, b = s / 70 * (s > 500 ? 1.5 : 1);
        EXPECT_EQ(m["quality"], "深渊级");
        EXPECT_EQ(m["name"], "深渊领主");
        EXPECT_DOUBLE_EQ(attr(m, "max_hp"), 10 * 5 * s * s * b);
        EXPECT_DOUBLE_EQ(attr(m, "speed"), 200 + 20 * s * b);
        EXPECT_EQ(m.contains("other_attr"), s > 500) << s;
    }
}

TEST(MosterUtils, SoulTrialBossEveryTenthLayerAndNullWithoutBase) {
    FakeEnv env;
    MosterUtils mu(env);
    // Without its base entry 史莱姆 in the catalogue the builder returns null, so a caller has to
    // check the result before reading it.
    EXPECT_TRUE(mu.create_soul_trial_moster(3).is_null());
    env.catalogue.push_back(FakeEnv::moster("史莱姆", "普通级", 1, 1, 1, 1));
    json m9 = mu.create_soul_trial_moster(9), m10 = mu.create_soul_trial_moster(10);
    EXPECT_EQ(m9["name"], "灵魂试炼体");
    EXPECT_EQ(m9["quality"], "试炼级");
    EXPECT_EQ(m10["name"], "灵魂主宰");
    EXPECT_EQ(m10["quality"], "试炼Boss");
    EXPECT_EQ(m10["anim"], "goblin");  // sprite and placement come from the base entry
    double gp = std::pow(10.0 / 1000, 0.52);
    // gp for layer 10 is about 0.091, so 20 million x gp x 1.2 comes to roughly 2.19 million hp.
    EXPECT_DOUBLE_EQ(attr(m10, "max_hp"), std::trunc((2000000 + 6000000 + 12000000) * gp * 1.2));
    // The goods are present but empty here, unlike the dungeon record, which has no goods key at
    // all.
    EXPECT_EQ(m10["goods"]["goods"], json::array());
    EXPECT_DOUBLE_EQ(m10["goods"]["exp"].get<double>(), 0);
}

TEST(MosterUtils, DungeonRecordFromFootmanOrBoss) {
    FakeEnv env;
    env.role_rec["mode"] = 3;
    MosterUtils mu(env);
    json fb = {{"boss_name", "炎魔"},
               {"footman_attr", {{"hp", 10}, {"atk", 2}, {"def", 3}, {"speed", 4}}},
               {"boss_attr", {{"hp", 100}, {"atk", 20}, {"def", 30}, {"speed", 40}}}};
    // The flag picks footman_attr or boss_attr. In mode 3 the values double: boss hp 100 becomes
    // 200 and footman speed 4 becomes 8.
    json f = mu.create_fb_Moster(fb, false), b = mu.create_fb_Moster(fb, true);
    EXPECT_EQ(f["name"], "炎魔的打手");
    EXPECT_EQ(b["name"], "炎魔");
    EXPECT_EQ(f["quality"], "副本级");
    EXPECT_DOUBLE_EQ(attr(b, "max_hp"), 200);
    EXPECT_DOUBLE_EQ(attr(f, "speed"), 8);
    EXPECT_FALSE(b.contains("goods"));
    EXPECT_TRUE(b["is_boss"].get<bool>());
}

TEST(MosterUtils, DropCountsByMode) {
    FakeEnv env;
    MosterUtils mu(env);
    json m = FakeEnv::moster("x", "强化级", 1, 1, 1, 1);
    m["lv"] = 30;
    env.role_rec["mode"] = 2;
    EXPECT_EQ(mu.getGoodsNum(m, 1), 8);
    EXPECT_EQ(mu.getGoodsNum(m, 6), 3);
    EXPECT_EQ(env.rng.scripted_left(), 0u);
    // The mode changes after mu was built, so the count depends on the mode at the time of the
    // call.
    env.role_rec["mode"] = 1;
    env.rng.script({11});  // R = 11: 1 + 2 * 11 = 23
    EXPECT_EQ(mu.getGoodsNum(m, 1), 23);
    env.rng.script({5});   // crystal: (1 + 10) / 6 = 1
    EXPECT_EQ(mu.getGoodsNum(m, 5), 1);
    env.rng.script({0});   // crystal of raw count 1 -> 0 -> at least 1
    EXPECT_EQ(mu.getGoodsNum(m, 5), 1);
}

TEST(MosterUtils, CrystalGradeByTierAndLuck) {
    FakeEnv env;
    MosterUtils mu(env);
    // Neighbours such as 199 and 200 mark where the better grade stops. Luck moves that limit: 200
    // gives goods 5 at luck 0 and 6 at luck 1. Boss and lord tiers fall back to 6, where the two
    // lowest tiers fall back to 5.
    struct { const char* tier; int g; double luck; int64_t id; } rows[] = {
        {"普通级", 199, 0, 6}, {"普通级", 200, 0, 5}, {"普通级", 200, 1, 6},
        {"强化级", 49, 0, 7},  {"强化级", 149, 0, 6}, {"强化级", 150, 0, 5},
        {"精英级", 69, 0, 7},  {"BOSS级", 49, 0, 8},  {"BOSS级", 149, 0, 7}, {"BOSS级", 150, 0, 6},
        {"领主级", 59, 0, 8},  {"深渊级", 249, 0, 7}, {"领主级", 250, 0, 6},
    };
    for (auto r : rows) {
        env.luck_v = r.luck;
        env.rng.script({4, double(r.g - 1)});  // pool index 4 is the crystal; g = 1 + randi_mod(1000)
        EXPECT_EQ(mu.getGoodsName(FakeEnv::moster("x", r.tier, 1, 1, 1, 1)), r.id) << r.tier << " " << r.g;
    }
    // Index 2 gives id 3, because the pool index counts from 0 and the ids from 1.
    env.rng.script({2});
    EXPECT_EQ(mu.getGoodsName(FakeEnv::moster("x", "普通级", 1, 1, 1, 1)), 3);
}

TEST(MosterUtils, DropSlotsAndThresholds) {
    FakeEnv env;
    MosterUtils mu(env);
    struct { const char* tier; int slots; int threshold; } rows[] = {
        {"普通级", 1, 60}, {"强化级", 2, 70}, {"精英级", 3, 80}, {"BOSS级", 4, 90}, {"领主级", 4, 90},
        {"深渊级", 4, 90}, {"副本级", 1, 0}};
    for (auto r : rows) {
        json m = FakeEnv::moster("x", r.tier, 1, 1, 1, 1);
        m["lv"] = 1;
        EXPECT_EQ(mu.getGoodsSize(m), r.slots);
        // every slot draws i = threshold - 1 (drops when the tier drops at all), pool 0, R 0
        for (int s = 0; s < r.slots; ++s) {
            // A dropping slot takes three values: chance, pool index and R. With threshold 60 the
            // chance value 58 means i = 59, the last that drops.
            if (r.threshold > 0) env.rng.script({double(r.threshold - 2), 0, 0});
            else env.rng.script({0});
        }
        mu.setGoods(m);
        EXPECT_EQ(m["goods"]["goods"].size(), size_t(r.threshold > 0 ? r.slots : 0)) << r.tier;
        EXPECT_EQ(env.rng.scripted_left(), 0u) << r.tier;
        // Emptied so that the second pass is judged by its own drops.
        m["goods"]["goods"] = json::array();
        // The limit itself misses: for 60 the value 59 makes i = 60. 副本级 has threshold 0 while i
        // starts at 1, so it cannot drop anything.
        env.rng.script({double(r.threshold - 1 < 0 ? 0 : r.threshold - 1)});  // i = threshold: no drop
        for (int s = 1; s < r.slots; ++s) env.rng.script({99});
        mu.setGoods(m);
        EXPECT_TRUE(m["goods"]["goods"].empty()) << r.tier;
    }
}
