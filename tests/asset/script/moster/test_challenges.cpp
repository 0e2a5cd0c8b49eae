// The soul trial, the world boss, the abyss chain and the training slime on the battlefield.
#include "ModeField.h"

#include "asset/main/Groups.h"
#include "asset/script/moster/ChallengeMoster.h"
#include "asset/script/moster/Groups.h"
#include "asset/script/moster/SlimeMoster.h"

using json = nlohmann::ordered_json;
using S = std::vector<std::string>;

namespace {
// The stored layer is 3 with 2 as the highest reached, so a fight is for layer 3 and a win moves
// the record to 4.
struct SoulField : ModeField {
    SoulField() { env.soul = {{"layer", 3}, {"max_layer", 2}, {"rebirth_count", 0}, {"point", 0}, {"essence", 0}}; }
};
// A world boss with 1000 hit points and an attack of 1. The id 3 also serves, as the text "3", as
// the key for its used challenges and first clear.
json boss_record(double speed = 500) {
    json b = FakeEnv::moster("魔龙", "BOSS级", 1000, 1, 0, speed);
    b["id"] = 3;
    // One full pair of id and count, and one entry with its count missing; a win is expected to
    // grant the first alone.
    b["reward_goods"] = json::array({json::array({76, 2}), json::array({1})});
    return b;
}
}  // namespace

// ---- soul trial -----------------------------------------------------------------------------------

TEST(SoulTrial, StartsOneFightForTheStoredLayer) {
    SoulField f;
    ASSERT_TRUE(f.land->go_soul_trial());
    EXPECT_TRUE(f.land->is_in_soul_trial);
    EXPECT_TRUE(f.env.in_fb);
    // The state must already count as valid right after the start, before a single frame has run.
    EXPECT_TRUE(f.land->ensure_soul_trial_state());
    f.env.t.step(1.0 / 60);
    auto* m = f.first<SoulTrialMoster>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(util::str(m->data, "name"), "灵魂试炼体");
    EXPECT_EQ(util::str(f.hero->atk_moster, "quality"), "试炼级");
    EXPECT_TRUE(f.trace.shown("进入灵魂试炼 第3层"));
    // The filter also asks for moster_hurt.clear, and its absence from the result shows that
    // starting the trial sends no field clear.
    EXPECT_EQ(f.trace.only({"moster_hurt.clear", "role_status.roleStatusUpdate", "role_status.wait_atk"}),
              (S{"role_status.roleStatusUpdate", "role_status.wait_atk"}));
    EXPECT_EQ(f.env.tree().nodes_in_group(groups::soul_trial_moster::group).size(), 1u);
}

TEST(SoulTrial, RefusalsSayWhy) {
    // Each row spoils one condition of an otherwise startable trial. The first three share a
    // message, the rest name their own reason.
    struct Row { const char* what; std::function<void(SoulField&)> set; const char* toast; } rows[] = {
        {"no hero", [](SoulField& f) { f.env.hero_ref = {}; }, "当前无法进入灵魂试炼"},
        {"attacking", [](SoulField& f) { f.env.is_atk = true; }, "当前无法进入灵魂试炼"},
        {"in a dungeon or world boss", [](SoulField& f) { f.env.in_fb = true; }, "当前无法进入灵魂试炼"},
        {"no record", [](SoulField& f) { f.env.soul = nullptr; }, "灵魂试炼数据错误"},
        {"cycle limit", [](SoulField& f) { f.env.rebirth_due = true; }, "已达到当前轮次上限，请先灵魂转生"},
        {"no base entry", [](SoulField& f) { f.env.catalogue = json::array(); }, "灵魂试炼怪物创建失败"},
    };
    for (const auto& r : rows) {
        // A new field for each row, since the row's change would otherwise carry over into the
        // next.
        SoulField f;
        r.set(f);
        EXPECT_FALSE(f.land->go_soul_trial()) << r.what;
        // Comparing the whole toast list also rules out a second message on top of the expected
        // one.
        EXPECT_EQ(f.env.toasts, S{r.toast}) << r.what;
        EXPECT_FALSE(f.land->is_in_soul_trial) << r.what;
    }
}

TEST(SoulTrial, KillGrantsTheLayerAndNothingOfAKill) {
    SoulField f;
    // With the hero's own strikes off, the packet sent below is the one hit that decides the
    // fight.
    f.hero->strikes = false;
    ASSERT_TRUE(f.land->go_soul_trial());
    f.env.t.step(1.0 / 60);
    f.send(BattleField::packet(1e18));
    f.run(0.1);
    EXPECT_FALSE(f.land->is_in_soul_trial);
    EXPECT_FALSE(f.env.in_fb);
    EXPECT_EQ(f.env.status, WalkStatus::WALK);
    EXPECT_TRUE(f.trace.shown("灵魂试炼通过：第3层"));
    EXPECT_TRUE(f.trace.shown("灵魂点 +1"));
    EXPECT_DOUBLE_EQ(f.env.soul["layer"].get<double>(), 4);
    // The trial ends through its own soul_trial_win instead of land.win, so no drops are granted,
    // yet the kill is still counted once in the achievements.
    EXPECT_EQ(f.calls_of("land.win"), 0u);
    EXPECT_TRUE(f.env.grants.empty());
    EXPECT_DOUBLE_EQ(f.env.role_rec["ach"]["ach_count"]["kill_count"].get<double>(), 1);
    // removeAllBuff is expected twice, so its position and number are both part of the check.
    EXPECT_EQ(f.trace.only({"land.soul_trial_win", "player_hurt.hurt_over", "land.removeAllBuff"}),
              (S{"land.soul_trial_win", "player_hurt.hurt_over", "land.removeAllBuff", "land.removeAllBuff"}));
    // A second report of the same fight changes nothing.
    f.land->soul_trial_win(json::object());
    EXPECT_DOUBLE_EQ(f.env.soul["layer"].get<double>(), 4);
}

// The loop stops at the first step in which the hero has lost hit points, so the difference is a
// single blow. It equals the monster's attack exactly, although the hero's defence of 1e9 would
// swallow it if it counted.
TEST(SoulTrial, BlowIsTheMonstersAttackWhateverTheHerosDefence) {
    SoulField f;
    f.hero->strikes = false;
    // Large enough that the hero outlives the blow and the loss can be measured.
    f.hero->hp = f.hero->max_hp = 1e12;
    f.env.battle.def = 1e9;
    ASSERT_TRUE(f.land->go_soul_trial());
    ASSERT_TRUE(f.run_until([&] { return f.hero->hp < 1e12; }, 10));
    double atk = f.first<SoulTrialMoster>()->data["attr"]["atk"].get<double>();
    EXPECT_GT(atk, 0);
    EXPECT_DOUBLE_EQ(1e12 - f.hero->hp, atk);
}

// A loss releases the dungeon flag, leaves the layer at 3 and tells the trial screen once to stop
// challenging on its own.
TEST(SoulTrial, HeroDeathEndsItAsLostAndStopsTheAutoChallenge) {
    SoulField f;
    f.hero->strikes = false;
    ASSERT_TRUE(f.land->go_soul_trial());
    ASSERT_TRUE(f.run_until([&] { return f.hero->dead; }, 10));
    f.run(0.1);
    EXPECT_FALSE(f.land->is_in_soul_trial);
    EXPECT_FALSE(f.env.in_fb);
    EXPECT_TRUE(f.trace.shown("灵魂试炼失败"));
    EXPECT_EQ(std::count(f.probe->got.begin(), f.probe->got.end(), "soul_trial_auto_stop"), 1);
    EXPECT_DOUBLE_EQ(f.env.soul["layer"].get<double>(), 3);
}

// Clearing the field removes the monster without reporting a win or a loss, so the trial flags
// would stay set. The state check finds no monster, answers false and frees the field for the next
// fight.
TEST(SoulTrial, StateHealsWhenAFieldClearTookTheMonster) {
    SoulField f;
    ASSERT_TRUE(f.land->go_soul_trial());
    f.env.t.step(1.0 / 60);
    f.land->clearMoster();
    f.env.t.step(1.0 / 60);
    EXPECT_FALSE(f.land->ensure_soul_trial_state());
    EXPECT_FALSE(f.env.in_fb);
}

TEST(SoulTrial, CannotStartDuringAWorldBossOrADungeon) {
    SoulField f;
    f.hero->strikes = false;
    ASSERT_TRUE(f.land->go_world_boss(boss_record()));
    EXPECT_FALSE(f.land->go_soul_trial());
    // The boss fight has to end first, so that the second refusal is caused by the dungeon and not
    // by the boss still being there.
    f.land->world_boss_fail();
    f.land->go_fb();
    EXPECT_FALSE(f.land->go_soul_trial());
    EXPECT_EQ(f.toasts_of("当前无法进入灵魂试炼"), 2u);
}

// ---- world boss -----------------------------------------------------------------------------------

TEST(WorldBoss, WonFightCountsOneChallengeAndGrantsItsGoods) {
    ModeField f;
    f.env.goods_names[76] = "世界之心";
    f.hero->strikes = false;
    ASSERT_TRUE(f.land->go_world_boss(boss_record()));
    EXPECT_TRUE(f.land->is_in_world_boss);
    EXPECT_TRUE(f.env.in_fb);
    f.env.t.step(1.0 / 60);
    EXPECT_TRUE(f.trace.shown("挑战世界BOSS：魔龙"));
    EXPECT_EQ(f.env.tree().nodes_in_group(groups::world_boss_moster::group).size(), 1u);
    EXPECT_EQ(f.env.world_boss_today_remaining(3), 10);  // nothing counted at the start
    // 5000 exceeds the boss's 1000 hit points, so one packet wins the fight.
    f.send(BattleField::packet(5000));
    f.run(0.1);
    EXPECT_FALSE(f.land->is_in_world_boss);
    EXPECT_FALSE(f.env.in_fb);
    // The challenge is counted on the win and not at the start: 10 remaining become 9.
    EXPECT_EQ(f.env.world_boss_today_remaining(3), 9);
    EXPECT_EQ(f.env.grants, S{"bag 76 2"});
    EXPECT_TRUE(f.trace.shown("世界之心 + 2"));
    EXPECT_EQ(f.env.toasts, S{"世界BOSS挑战成功"});
    EXPECT_TRUE(f.env.has_world_boss_first_clear(3));
    // Count, first clear and goods are stored with a single save.
    EXPECT_EQ(f.env.saves, 1);
    EXPECT_EQ(f.calls_of("land.win"), 0u);
    EXPECT_DOUBLE_EQ(f.env.role_rec["ach"]["ach_count"]["kill_count"].get<double>(), 1);
}

// A used-up day is refused with a message, while a field that is already held refuses silently,
// even when the record is empty.
TEST(WorldBoss, RefusedWithoutAChallengeLeftOrWhileHeld) {
    ModeField f;
    // Keyed by the id as text; 10 used challenges are the whole day's allowance.
    f.env.boss_used["3"] = 10;
    EXPECT_FALSE(f.land->go_world_boss(boss_record()));
    EXPECT_EQ(f.env.toasts, S{"该世界BOSS今日挑战次数已用完"});
    f.env.toasts.clear();
    f.env.boss_used.clear();
    f.env.in_fb = true;
    EXPECT_FALSE(f.land->go_world_boss(boss_record()));
    EXPECT_FALSE(f.land->go_world_boss(json()));
    EXPECT_TRUE(f.env.toasts.empty());
}

TEST(WorldBoss, EnragesAtFifteenSecondsAndTimesOutAtThirty) {
    ModeField f;
    f.hero->strikes = false;
    // Keeps the hero alive through the full 30 seconds, so the fight can end by time alone.
    f.hero->hp = f.hero->max_hp = 1e12;
    json rec = boss_record(500);
    ASSERT_TRUE(f.land->go_world_boss(rec));
    f.env.t.step(1.0 / 60);
    auto* m = f.first<WorldBossMoster>();
    ASSERT_NE(m, nullptr);
    EXPECT_DOUBLE_EQ(m->atk_fps, 9);  // 6 x (1 + 500 / 1000)
    // The 30 seconds run from the moment this flag turns on, not from the start of the fight, so
    // the waits below are measured from here.
    ASSERT_TRUE(f.run_until([&] { return m->world_boss_timer_started; }, 10));
    f.env.t.step(1.0 / 60);
    EXPECT_TRUE(f.trace.shown("世界BOSS挑战计时开始：30秒内击杀"));
    // 14.9 seconds stay just short of the enrage at 15 and the next 0.2 cross it; the last 15
    // carry the clock past 30.
    f.run(14.9);
    EXPECT_FALSE(m->is_enraged);
    f.run(0.2);
    EXPECT_TRUE(m->is_enraged);
    // Enraging lifts the attack from 1 to 3 and the speed from 500 to 750.
    EXPECT_DOUBLE_EQ(m->data["attr"]["atk"].get<double>(), 3);
    EXPECT_DOUBLE_EQ(m->data["attr"]["speed"].get<double>(), 750);
    EXPECT_DOUBLE_EQ(m->data["other_attr"]["hurt_exempt"].get<double>(), 70);
    EXPECT_DOUBLE_EQ(m->data["other_attr"]["atk_def"].get<double>(), 95);
    // The same formula as above now gives 6 x (1 + 0) = 6 instead of 10.5, because the ratio is
    // cut to a whole number.
    EXPECT_DOUBLE_EQ(m->atk_fps, 6);  // 750 / 1000 cut to 0
    EXPECT_EQ(f.toasts_of("世界BOSS进入狂暴状态！"), 1u);
    EXPECT_FALSE(f.hero->atk_moster.contains("other_attr"));  // the hero's copy is unchanged
    // The exemption leaves 30% of each hit.
    double before = m->hp;
    f.send(BattleField::packet(1000));
    EXPECT_DOUBLE_EQ(before - m->hp, 300);
    f.run(15);
    EXPECT_EQ(f.first<WorldBossMoster>(), nullptr);
    EXPECT_EQ(f.calls_of("land.world_boss_fail"), 1u);
    EXPECT_EQ(f.calls_of("land.world_boss_win"), 0u);
    EXPECT_EQ(f.toasts_of("世界BOSS挑战失败"), 1u);
    EXPECT_TRUE(f.trace.shown("挑战超时，世界BOSS挑战失败"));
    // Running out of time is a loss, so no challenge is used up and no kill is counted.
    EXPECT_EQ(f.env.world_boss_today_remaining(3), 10);
    EXPECT_DOUBLE_EQ(f.env.role_rec["ach"]["ach_count"]["kill_count"].get<double>(), 0);
    EXPECT_FALSE(f.land->is_in_world_boss);
}

// The enrage value of 70 is a floor: a boss that already has 80 keeps it, while atk_def still
// rises to 95.
TEST(WorldBoss, EnrageKeepsAHigherExemption) {
    ModeField f;
    f.hero->strikes = false;
    f.hero->hp = f.hero->max_hp = 1e12;
    json rec = boss_record();
    rec["other_attr"] = {{"hurt_exempt", 80}};
    ASSERT_TRUE(f.land->go_world_boss(rec));
    f.env.t.step(1.0 / 60);
    auto* m = f.first<WorldBossMoster>();
    ASSERT_TRUE(f.run_until([&] { return m->is_enraged; }, 30));
    EXPECT_DOUBLE_EQ(m->data["other_attr"]["hurt_exempt"].get<double>(), 80);
    EXPECT_DOUBLE_EQ(m->data["other_attr"]["atk_def"].get<double>(), 95);
}

TEST(WorldBoss, HeroDeathIsALossThatCountsNothing) {
    ModeField f;
    f.hero->strikes = false;
    // One hit point against an attack of 1, so the first blow ends the fight.
    f.hero->hp = 1;
    ASSERT_TRUE(f.land->go_world_boss(boss_record()));
    ASSERT_TRUE(f.run_until([&] { return f.hero->dead; }, 10));
    f.run(0.1);
    EXPECT_EQ(f.toasts_of("世界BOSS挑战失败"), 1u);
    EXPECT_EQ(f.env.world_boss_today_remaining(3), 10);
    EXPECT_FALSE(f.land->is_in_world_boss);
    f.land->world_boss_fail();  // a second report is ignored
    EXPECT_EQ(f.toasts_of("世界BOSS挑战失败"), 1u);
}

// Needs a first clear, then settles the rest of the day at once: 10 - 3 used = 7 challenges, 7 x 2
// = 14 goods in one grant. Afterwards nothing is left and a further tap is refused.
TEST(WorldBoss, OneTapChallengeCountsEveryRemainingChallenge) {
    ModeField f;
    json rec = boss_record();
    EXPECT_FALSE(f.land->quick_world_boss(rec));
    EXPECT_EQ(f.env.toasts, S{"请先首通该世界BOSS"});
    f.env.first_clears.push_back("3");
    f.env.boss_used["3"] = 3;
    f.env.toasts.clear();
    EXPECT_TRUE(f.land->quick_world_boss(rec));
    EXPECT_EQ(f.env.grants, S{"bag 76 14"});
    EXPECT_EQ(f.env.world_boss_today_remaining(3), 0);
    EXPECT_EQ(f.env.toasts, S{"世界BOSS一键挑战成功，共挑战7次"});
    f.env.toasts.clear();
    EXPECT_FALSE(f.land->quick_world_boss(rec));
    EXPECT_EQ(f.env.toasts, S{"该世界BOSS今日挑战次数已用完"});
    // Without an id the name is the key.
    rec.erase("id");
    // The used-up count belongs to the key "3"; under the name nothing has been used yet, so the
    // challenge succeeds again.
    f.env.first_clears.push_back("魔龙");
    EXPECT_TRUE(f.land->quick_world_boss(rec));
}

// ---- abyss lord -----------------------------------------------------------------------------------

TEST(AbyssLord, DeathRaisesTheLayerGrantsOneBoxAndChainsWhenAuto) {
    ModeField f;
    f.hero->strikes = false;
    f.env.abyss_auto = true;
    f.env.rng.script({99, 99, 99, 99});  // four empty drop slots
    // Starts the fight through the group broadcast, with true asking for the automatic chain.
    f.env.t.call_group(groups::land::sy_mode, {true});
    f.env.t.step(1.0 / 60);
    auto* m = f.first<SyMoster>();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->auto_mode);
    // The monster's level is the stored layer plus one: layer 0 gives level 1 here, and after the
    // win layer 1 gives level 2.
    EXPECT_DOUBLE_EQ(m->data["lv"].get<double>(), 1);
    EXPECT_TRUE(f.trace.shown("遭遇怪物：深渊级▪深渊领主"));
    f.env.rng.script({200, 1});  // box: relic
    f.send(BattleField::packet(1e9));
    // No frame is stepped after the killing packet, so the new layer, the box and the next monster
    // must all come from handling that one hit.
    EXPECT_DOUBLE_EQ(f.env.role_rec["sy"].get<double>(), 1);
    EXPECT_EQ(f.toasts_of("挑战成功！深渊层数+1"), 1u);
    ASSERT_EQ(f.env.reveals.size(), 1u);
    EXPECT_EQ(util::str(f.env.reveals[0][0], "name"), "圣物宝箱");
    EXPECT_EQ(f.env.reveals[0][0]["num"], 1);
    EXPECT_EQ(f.env.grants.front(), "bag 26 1");
    // The first sy_mode is the test's own call and the last is the chain restarting. It comes
    // after the win and the screen's reload, so the next lord is built from the raised layer.
    EXPECT_EQ(f.trace.only({"land.win", "player_hurt.hurt_over", "sy_scnce.reload", "land.sy_mode"}),
              (S{"land.sy_mode", "land.win", "player_hurt.hurt_over", "sy_scnce.reload", "land.sy_mode"}));
    auto* next = f.first<SyMoster>();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, m);
    EXPECT_DOUBLE_EQ(next->data["lv"].get<double>(), 2);  // built for the new layer
    EXPECT_DOUBLE_EQ(f.env.role_rec["ach"]["ach_count"]["kill_count"].get<double>(), 0);
}

// A first draw of 201 gives the crystal box at once. With 200 or 0 a second draw decides, 1 for
// the relic box and 0 for the demon box.
TEST(AbyssLord, BoxDraws) {
    struct Row { std::vector<double> draws; const char* box; } rows[] = {
        {{201}, "水晶宝箱"}, {{200, 1}, "圣物宝箱"}, {{0, 0}, "恶魔宝箱"}};
    for (const auto& r : rows) {
        ModeField f;
        SyMoster s(f.env, false);
        for (double d : r.draws) f.env.rng.script({d});
        EXPECT_EQ(s.draw_box(), r.box);
        // No scripted draw may be left, which shows that the 201 row takes one draw and the others
        // two.
        EXPECT_EQ(f.env.rng.scripted_left(), 0u);
    }
}

TEST(AbyssLord, HeroDeathKeepsTheLayerAndStopsTheChain) {
    ModeField f;
    f.hero->strikes = false;
    f.hero->hp = 1;
    // Raises the lord's attack from 1 to 100, so that the hero with 1 hit point falls.
    f.env.catalogue[2]["attr"]["atk"] = 100;
    f.land->sy_mode(false);
    ASSERT_TRUE(f.run_until([&] { return f.hero->dead; }, 10));
    // Leaves time for the lord to leave the field before the checks; a chained successor would
    // also be found by then.
    f.run(1.5);
    EXPECT_DOUBLE_EQ(f.env.role_rec["sy"].get<double>(), 0);
    EXPECT_EQ(f.first<SyMoster>(), nullptr);
    EXPECT_EQ(f.calls_of("land.win"), 0u);
}

// ---- training slime -------------------------------------------------------------------------------

TEST(Slime, ComesWithoutAFieldClearAndHoldsTheHero) {
    ModeField f;
    // Stands on the field beforehand to show that calling the slime does not remove other
    // monsters.
    BaseMoster* standing = f.place(FakeEnv::moster("哥布林", "普通级", 100, 10, 0, 0));
    f.env.t.call_group(groups::land::call_slime);
    f.env.t.step(1.0 / 60);
    EXPECT_FALSE(standing->is_queued_for_deletion());
    auto* s = f.first<SlimeMoster>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(f.env.is_atk);
    EXPECT_EQ(f.env.status, WalkStatus::WAIT_ATK);
    EXPECT_TRUE(f.trace.shown("来了一个不会攻击人的史莱姆"));
    EXPECT_EQ(f.calls_of("moster_hurt.clear"), 0u);
    // The hero's record is the slime's changed one.
    EXPECT_EQ(f.hero->atk_moster["attr"]["max_hp"], 1);
    EXPECT_EQ(f.hero->atk_moster["attr"]["def"], 100);
    // A second call while it holds the field does nothing.
    f.land->call_slime();
    f.env.t.step(1.0 / 60);
    size_t slimes = 0;
    // Counts by type and includes slimes queued for deletion, so a second one that was made and
    // dropped at once would be noticed as well.
    for (const auto& c : f.land->children()) slimes += dynamic_cast<SlimeMoster*>(c.get()) != nullptr;
    EXPECT_EQ(slimes, 1u);
}

TEST(Slime, MetersEveryKindAndNeverLosesItsOneHitPoint) {
    ModeField f;
    f.hero->strikes = false;
    f.land->call_slime();
    f.env.t.step(1.0 / 60);
    auto* s = f.first<SlimeMoster>();
    ASSERT_NE(s, nullptr);
    // Before any hit or tick the rate reads 0, so an elapsed time of zero must not be used as a
    // divisor.
    EXPECT_EQ(s->meter_lines()[6], "每秒伤害:0");
    struct Hit { double n; const char* kind; } hits[] = {
        {100, "暴击"}, {50, "魔力"}, {30, "撕咬"}, {20, "真伤"}, {10, "元素"}, {5, "魔伤"}, {7, "无"}, {1e12, "无"}};
    for (const auto& h : hits) f.send(BattleField::packet(h.n, h.kind));
    EXPECT_DOUBLE_EQ(s->hp, 1);
    EXPECT_DOUBLE_EQ(s->bar_value, 1);
    S lines = s->meter_lines();
    // The small hits add up to 100 + 50 + 30 + 20 + 10 + 5 + 7 = 222. The physical line takes the
    // critical 100 and the plain 7, which makes 107; the 30 of 撕咬 goes into the total alone.
    EXPECT_EQ(lines[0], "总计伤害:" + BaseMoster::get_hurt_string(1e12 + 222));
    EXPECT_EQ(lines[1], "物理伤害:" + BaseMoster::get_hurt_string(1e12 + 107));
    EXPECT_EQ(lines[2], "魔力伤害:50");
    EXPECT_EQ(lines[3], "真实伤害:20");
    EXPECT_EQ(lines[4], "元素伤害:10");
    EXPECT_EQ(lines[5], "魔力技能伤害:5");
    EXPECT_EQ(lines[6], "每秒伤害:" + BaseMoster::get_hurt_string(1e12 + 222));  // before the first tick
    EXPECT_EQ(lines[7], "持续时间:0");
    EXPECT_TRUE(f.trace.shown("-1000000000000"));  // plain numbers, not the K and M format
}

TEST(Slime, PerSecondDividesByTheTicksAndTheButtonEndsTheFight) {
    ModeField f;
    f.hero->strikes = false;
    f.land->call_slime();
    f.env.t.step(1.0 / 60);
    auto* s = f.first<SlimeMoster>();
    f.send(BattleField::packet(301));
    f.run(2);
    EXPECT_EQ(s->time, 2);
    // 301 damage over 2 ticks is 150.5, shown without its fraction.
    EXPECT_EQ(s->meter_lines()[6], "每秒伤害:150");
    EXPECT_EQ(s->meter_lines()[7], "持续时间:2");
    // Ending by the button is neither a win nor a kill: the hero is released, but no goods are
    // granted and no count goes up.
    s->press_end();
    f.run(1.5);
    EXPECT_EQ(f.first<SlimeMoster>(), nullptr);
    EXPECT_FALSE(f.env.is_atk);
    EXPECT_EQ(f.calls_of("land.win"), 0u);
    EXPECT_TRUE(f.env.grants.empty());
    EXPECT_DOUBLE_EQ(f.env.role_rec["ach"]["ach_count"]["kill_count"].get<double>(), 0);
}

TEST(Slime, StunBeforeContactStopsTheApproachForGood) {
    ModeField f;
    f.hero->strikes = false;
    f.land->call_slime();
    f.env.t.step(1.0 / 60);
    auto* s = f.first<SlimeMoster>();
    // Lets the slime get under way while it is still short of the hero, so the stun hits it during
    // the approach.
    f.run(0.3);
    f.send(BattleField::packet(0, "无", "眩晕", 0, 0.2));
    double v = s->velocity.x;
    ASSERT_LT(v, 0);
    // Longer than the 0.2 second stun, so the checks below look at the slime after it has ended:
    // it plays "atk" and does not resume its approach.
    f.run(0.5);
    EXPECT_EQ(s->sprite->animation(), "atk");
    EXPECT_DOUBLE_EQ(s->velocity.x, v);  // slides on at its velocity
    // The unchanged velocity still carries it to the hero, where its physics stop and attack_mode
    // is sent a single time.
    ASSERT_TRUE(f.run_until([&] { return !s->physics_on; }, 20));
    EXPECT_EQ(f.calls_of("player_hurt.attack_mode"), 1u);
    // Removal broadcasts reach the slime as nothing.
    f.env.t.call_group(groups::moster_hurt::removeHp, {1000.0});
    f.env.t.step(1.0 / 60);
    EXPECT_DOUBLE_EQ(s->hp, 1);
}
