/*
 * Checks how a fight gets its own copy of the hero's computed attributes and buffs. The tests fill
 * a pipeline by hand, call one of the two reload methods and read the role_in_atk members. Set and
 * talent bonuses and dungeon debuffs go into that copy, and the computed result stays as the
 * source for the next reload. While a fight status is passed in, a reload is refused, so damage
 * already taken is not undone by a refresh.
 */
#include <gtest/gtest.h>

#include "pipeline_fixture.h"

using json = util::json;

namespace {
// Sets the result members directly, so no compute run is needed before a reload. The three buffs
// are picked to lie near the caps tried below: atk_def 90, for example, is above a cap of 80,
// while hurt_exempt 50 is below one of 60.
RoleAttrPipeline with_result(double hp, std::vector<std::string> tz = {}) {
    RoleAttrPipeline p;
    attrs::CombatAttr a;
    a.atk = 500; a.hp = hp; a.def = 200; a.mp = 80; a.speed = 5000; a.crit = 1000;
    p.role_atk_attr = a;
    p.role_tz = std::move(tz);
    p.role_buff.atk_hf_xx = 40;
    p.role_buff.atk_def = 90;
    p.role_buff.hurt_exempt = 50;
    p.role_ys_attr = {1, 2, 3, 4, 5};
    return p;
}
}  // namespace

TEST(BattleCopies, SetAndTalentBonusesOfBattle) {
    json role = {{"talent_array", {"战前准备"}}};
    auto p = with_result(1000, std::vector<std::string>(6, "熔岩套-勇者庇护"));
    ASSERT_TRUE(p.reload_atk_attr(role, 0));
    // 1265 is 1000 x 1.1 x 1.15, so the two hp bonuses multiply rather than add (which would give
    // 1250). Attack and defence gain 10 %: 500 to 550 and 200 to 220.
    EXPECT_DOUBLE_EQ(p.role_in_atk_attr.hp, 1265);
    EXPECT_DOUBLE_EQ(p.role_in_atk_attr.max_hp, 1265);
    EXPECT_DOUBLE_EQ(p.role_in_atk_attr.atk, 550);
    EXPECT_DOUBLE_EQ(p.role_in_atk_attr.def, 220);
    EXPECT_EQ(p.role_in_atk_attr.max_mp, 80);
    EXPECT_EQ(p.role_in_atk_buff, p.role_buff);
    EXPECT_EQ(p.role_in_atk_ys_attr, p.role_ys_attr);
    // Five pieces are one short of the set bonus and there is no talent, so hp stays 999. Status 1
    // is not a fight status, so the copy is still taken.
    auto q = with_result(999, std::vector<std::string>(5, "熔岩套-勇者庇护"));
    ASSERT_TRUE(q.reload_atk_attr(json::object(), 1));
    EXPECT_EQ(q.role_in_atk_attr.hp, 999);
    EXPECT_EQ(q.role_in_atk_attr.max_hp, 999);
}

TEST(BattleCopies, AFightKeepsItsCopy) {
    auto p = with_result(1000);
    ASSERT_TRUE(p.reload_atk_attr(json::object(), 0));
    p.role_in_atk_attr.hp = 3;  // worn down in a fight
    p.role_atk_attr->hp = 2000; // refreshed meanwhile
    // Both methods must refuse in both statuses. The hp of 3 has to survive although the source
    // now holds 2000 and a debuff is passed.
    for (int status : {RoleAttrPipeline::kWalkAtk, RoleAttrPipeline::kWalkWaitAtk}) {
        EXPECT_FALSE(p.reload_atk_attr(json::object(), status));
        EXPECT_FALSE(p.reload_atk_attr_with_debuff(json::object(), status, false, json{{"hp", 0.5}}));
        EXPECT_EQ(p.role_in_atk_attr.hp, 3);
    }
    EXPECT_TRUE(p.reload_atk_attr(json::object(), 0));  // the fight ended: the copy catches up
    EXPECT_EQ(p.role_in_atk_attr.hp, 2000);
    // With no computed result there is nothing to copy: the reload fails and the flag stays unset.
    RoleAttrPipeline none;
    EXPECT_FALSE(none.reload_atk_attr(json::object(), 0));
    EXPECT_FALSE(none.has_battle_copy);
}

TEST(BattleCopies, DungeonDebuffsAndCaps) {
    struct Case { const char* debuff; const char* want_attr; const char* want_buff; };
    // Plain keys are shares taken off: crit 0.2 turns 1000 into 800. Keys ending in _max are
    // ceilings that can lower a value but not raise it: speed_max 3000 cuts 5000, while 9000
    // leaves it. Halving hp halves max_hp too.
    const Case cases[] = {
        {R"({"hp":0.5})", R"({"atk":500,"hp":500,"def":200,"speed":5000,"crit":1000,"max_hp":500,"max_mp":80})",
         R"({"atk_hf_xx":40,"atk_def":90,"hurt_exempt":50})"},
        {R"({"crit":0.2,"atk":0.1,"def":0.5,"speed":0.5,"other":3})",
         R"({"atk":450,"hp":1000,"def":100,"speed":2500,"crit":800,"max_hp":1000,"max_mp":80})",
         R"({"atk_hf_xx":40,"atk_def":90,"hurt_exempt":50})"},
        {R"({"speed_max":3000})", R"({"atk":500,"hp":1000,"def":200,"speed":3000,"crit":1000,"max_hp":1000,"max_mp":80})",
         R"({"atk_hf_xx":40,"atk_def":90,"hurt_exempt":50})"},
        {R"({"speed_max":9000,"atk_def_max":80,"hurt_exempt_max":60})",
         R"({"atk":500,"hp":1000,"def":200,"speed":5000,"crit":1000,"max_hp":1000,"max_mp":80})",
         R"({"atk_hf_xx":40,"atk_def":80,"hurt_exempt":50})"},
        // lifesteal cap is a fraction (0.3 = 30 %), the buff is in percent points
        {R"({"xx_max":0.3})", R"({"atk":500,"hp":1000,"def":200,"speed":5000,"crit":1000,"max_hp":1000,"max_mp":80})",
         R"({"atk_hf_xx":30,"atk_def":90,"hurt_exempt":50})"},
        {R"({"xx_max":0.5})", R"({"atk":500,"hp":1000,"def":200,"speed":5000,"crit":1000,"max_hp":1000,"max_mp":80})",
         R"({"atk_hf_xx":40,"atk_def":90,"hurt_exempt":50})"},
    };
    for (const auto& c : cases) {
        auto p = with_result(1000);
        ASSERT_TRUE(p.reload_atk_attr_with_debuff(json::object(), 0, false, json::parse(c.debuff)));
        json a = p.role_in_atk_attr.to_json(), want = json::parse(c.want_attr);
        // The loop runs over the expected keys, so a field left out of the table, such as mp, is
        // not compared.
        for (auto it = want.begin(); it != want.end(); ++it)
            EXPECT_DOUBLE_EQ(a[it.key()].get<double>(), it->get<double>()) << c.debuff << " " << it.key();
        json b = p.role_in_atk_buff.to_json(), wb = json::parse(c.want_buff);
        for (auto it = wb.begin(); it != wb.end(); ++it)
            EXPECT_DOUBLE_EQ(b[it.key()].get<double>(), it->get<double>()) << c.debuff << " " << it.key();
        EXPECT_EQ(p.role_buff.atk_def, 90);  // the pipeline's own map is untouched
    }
}

TEST(BattleCopies, InsideARunTheCopyKeepsItsManaCeiling) {
    auto p = with_result(1000);
    ASSERT_TRUE(p.reload_atk_attr(json::object(), 0));
    p.role_atk_attr->mp = 500;
    // With true as the third argument max_mp stays at the 80 of the earlier copy although the
    // source mp is now 500; with false it is taken anew.
    ASSERT_TRUE(p.reload_atk_attr_with_debuff(json::object(), 0, true, json::object()));
    EXPECT_EQ(p.role_in_atk_attr.max_mp, 80);
    ASSERT_TRUE(p.reload_atk_attr_with_debuff(json::object(), 0, false, json::object()));
    EXPECT_EQ(p.role_in_atk_attr.max_mp, 500);
}
