/*
 * Checks how the role store turns a blessing id and a stored level into a level, a value and a
 * text, and how the blessings on worn equipment become combat bonuses. Lookups go straight to the
 * loaded list, while the multiplier and mechanic bonuses come from two caches that stay neutral
 * until rebuild_equipped_blessing_bonus_cache is given the equipment, so a rebuild has to come
 * before a bonus is read. The last test opens its own games on a small blessing file, first as a
 * plain list and then broken.
 */
#include "StoresFixture.h"

#include <fstream>

using namespace stores_test;

namespace {
json blessed(const json& id, const json& lv) {
    return json{{"id", 1}, {"blessing", {{"state", "done"}, {"blessing_id", id}, {"blessing_level", lv}}}};
}
}  // namespace

TEST_F(StoresTest, BlessingLevelsClampAndLegacyIdentifiersMap) {
    struct { json id; json lv; int64_t level; double value; } cases[] = {
        {"bless_magic_blast", 5, 3, 30},       // above the top: clamped to the size of `value`
        {"bless_magic_blast", 2, 2, 20},
        {"bless_magic_blast", 0, 1, 10},       // no stored level: 1
        {"bless_magic_blast", -3, 1, 10},
        {"bless_magic_blast", 2.9, 2, 20},     // whole part
        {"bless_magic_blast_lv2", 0, 2, 20},   // older per-level id: the level of its ending
        {"bless_magic_blast_lv3", 1, 1, 10},   // a stored level wins over the ending
        {"bless_double_slash_lv3", nullptr, 3, 35},
        {"bless_magic_blast_lv4", 1, 0, 0},    // not an older id: no such blessing
        {"bless_speed_lv2", 0, 0, 0},          // only the thirteen skill blessings had per-level ids
        {"", 1, 0, 0},
        {nullptr, 1, 0, 0},
        {"nope", 1, 0, 0},
    };
    // The level is a 1-based index into the value list, so level 3 of 10, 20, 30 reads 30, and
    // level 0 stands for an unresolved blessing worth 0.
    for (auto& c : cases) {
        EXPECT_EQ(g->role->get_blessing_level(c.id, c.lv), c.level) << c.id << " " << c.lv;
        EXPECT_EQ(g->role->get_blessing_value(c.id, c.lv), c.value) << c.id << " " << c.lv;
    }
    EXPECT_EQ(g->role->get_blessing_data_by_id("bless_double_slash_lv1")["name"], "二连祝福");
}

TEST_F(StoresTest, BlessingTexts) {
    EXPECT_EQ(g->role->get_blessing_display_name("bless_magic_blast", 5), "魔爆祝福 LV3");
    EXPECT_EQ(g->role->get_blessing_display_name("nope", 1), "未祝福");
    EXPECT_EQ(g->role->get_blessing_display_name("bless_noname", 1), "未祝福 LV1");
    EXPECT_EQ(g->role->get_blessing_desc("bless_magic_blast", 5), "使【魔能爆破】的技能最终效果提高 30%。");
    EXPECT_EQ(g->role->get_blessing_desc("bless_combo_buff", 1), "二连击伤害+25%，再+25");
    EXPECT_EQ(g->role->get_blessing_desc("bless_atk", 1), "攻击提高5%") << "the value cut to a whole number";
    EXPECT_EQ(g->role->get_blessing_desc("bless_odd", 1), "");
    EXPECT_EQ(g->role->get_blessing_desc("nope", 1), "");
}

TEST_F(StoresTest, BlessingCachesAndPipelineStage) {
    EXPECT_EQ(g->role->get_skill_blessing_multiplier("二连击"), 1.0) << "nothing resolved";
    g->role->rebuild_equipped_blessing_bonus_cache(nullptr);
    EXPECT_EQ(g->role->get_skill_blessing_multiplier("二连击"), 1.0);

    // Level 5 of bless_magic_blast is clamped to 3 and gives 30, hence 1.3 below. The last four
    // entries, with an empty id, an unknown id, no blessing and a null one, must add nothing and
    // not stop the rebuild.
    json equ = json::array({blessed("bless_double_slash", 1), blessed("bless_combo_buff", 1), blessed("bless_magic_blast", 5),
                            blessed("bless_speed", 1), blessed("bless_atk", 2), blessed("", 0), blessed("nope", 1),
                            json{{"id", 9}}, json{{"id", 10}, {"blessing", nullptr}}});
    g->role->rebuild_equipped_blessing_bonus_cache(equ);
    EXPECT_DOUBLE_EQ(g->role->get_skill_blessing_multiplier("二连击"), 1.4);  // 15 + 25
    EXPECT_DOUBLE_EQ(g->role->get_skill_blessing_multiplier("魔能爆破"), 1.3);
    EXPECT_EQ(g->role->get_equipped_blessing_bonus("勇者重劈"), 0.0);
    EXPECT_EQ(g->role->get_mechanic_blessing_bonus("speed_buff"), 10);
    EXPECT_EQ(g->role->get_mechanic_blessing_bonus("atk_buff"), 8);

    attrs::CombatAttr a;
    attrs::BuffMap b;
    // The speed bonus is a percentage cut to a whole number: 10% of 1234 is 123.4, so 123 is
    // added. The attack bonus is added as it is, 1 + 8.
    a.speed = 1234;
    b.atk_buff = 1;
    g->role->apply_equipped_blessing_mechanics(a, b);
    EXPECT_EQ(a.speed, 1234 + 123);
    EXPECT_EQ(b.atk_buff, 9);

    g->role->rebuild_equipped_blessing_bonus_cache(json::array());
    EXPECT_EQ(g->role->get_skill_blessing_multiplier("二连击"), 1.0) << "both caches start over";
    EXPECT_EQ(g->role->get_mechanic_blessing_bonus("speed_buff"), 0.0);
}

TEST_F(StoresTest, BlessingListFormAndUnreadableFile) {
    auto res = dir / "res";
    std::filesystem::create_directories(res / "database");
    std::ofstream(res / "database" / "BlessingDataBase.json")
        << R"([{"id":"bless_ice_impact","name":"冰晶","type":"skill_multiplier","value":[5,6],"skill_name":"冰晶冲击"},
              {"id":7,"name":"七","type":"mechanic_bonus","value":[1],"stat_key":"dodge","desc_template":"{}"}])";
    game::Game::Options opt;
    opt.user_data = dir / "u";
    opt.res_root = res;
    {
        // The inner scope ends this game before the file is replaced and a second one opens on the
        // same user data.
        game::Game list(opt);
        EXPECT_EQ(list.role->get_blessing_value("bless_ice_impact_lv2", 0), 6);
        EXPECT_EQ(list.role->get_blessing_display_name(7, 1), "七 LV1") << "ids compare as text";
    }
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the next game reads it.
    std::ofstream(res / "database" / "BlessingDataBase.json") << "{broken";
    game::Game broken(opt);
    EXPECT_EQ(broken.role->get_blessing_data_list(), json::array());
    EXPECT_EQ(broken.role->get_blessing_display_name("bless_ice_impact", 1), "未祝福");
}
