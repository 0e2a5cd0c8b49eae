/*
 * Puts a monster record on a BattleField and checks how the monster behaves: approach, contact,
 * timed blows, damage taken, statuses, buffs and the ways it leaves. Hand-made records go straight
 * to the field with their numbers as given, while the tests of attack rate run the builders first.
 * Damage goes in as packets, through send or the moster_hurt group, and results are read from hp,
 * the data record and the trace. That record is working state: statuses and buffs change it, and
 * their end puts back the values from set-up. Random draws are scripted, so attacks that depend on
 * chance have a fixed outcome.
 */
#include <gtest/gtest.h>

#include <functional>

#include "BattleField.h"
#include "asset/main/Groups.h"
#include "asset/script/moster/Groups.h"
#include "util/MosterUtils.h"

using json = nlohmann::ordered_json;
using S = std::vector<std::string>;
using attrs::SetId;

namespace {
// Defence is fixed at 100 so that changes read straight off: a break of 40 leaves 60. Level 1 is
// set by hand for records that go straight to the field, and a test that depends on the level
// overwrites it.
json rec(const std::string& name, double hp, double atk, double speed = 0, const std::string& q = "普通级") {
    json m = FakeEnv::moster(name, q, hp, atk, 100, speed);
    m["lv"] = 1;
    return m;
}
size_t count(const S& calls, const std::string& c) { return static_cast<size_t>(std::count(calls.begin(), calls.end(), c)); }
}  // namespace

TEST(BaseMoster, HitsOncePerAttackCycleAtTheSpeedRate) {
    // A whole speed (as the builders leave it) divides as whole numbers; a real one exactly.
    struct { json speed; double period; } rows[] = {{json(0), 1.0},         {json(1500), 0.5}, {json(1999), 0.5},
                                                    {json(1500.0), 0.4},    {json(1500.5), 0.4}};
    // The rate is 6 x (1 + speed / 1000) and a blow falls every 6 / rate seconds. Whole 1500
    // divides to 1, giving 12 and 0.5 s; real 1500.0 gives 15 and 0.4 s, so the JSON number type
    // alone changes the pace.
    for (auto r : rows) {
        BattleField f;
        f.hero->strikes = false;
        // The hero must outlive five blows, and the loss is read as max_hp - hp, so both start
        // equal.
        f.hero->hp = f.hero->max_hp = 1e12;
        json mr = rec("哥布林", 1000, 40);
        mr["attr"]["speed"] = r.speed;
        BaseMoster* m = f.place(mr);
        m->position.x = f.hero->position.x + 60;  // touching
        f.run(1.0 / 60);
        EXPECT_EQ(m->moster_status, BaseMoster::MosterStatus::ATK);
        // Stops shortly before the fifth blow; the next step goes just past it, which catches a
        // drifting period as well as a wrong count.
        f.run(r.period * 5 - 0.05);
        EXPECT_EQ(count(f.trace.calls, "player_hurt.hurt"), 4u) << r.speed;
        f.run(0.1);
        EXPECT_EQ(count(f.trace.calls, "player_hurt.hurt"), 5u) << r.speed;
        EXPECT_DOUBLE_EQ(f.hero->max_hp - f.hero->hp, 5 * 40);  // hero defence 0: the attack itself
        // Contact reports the attack mode once; later blows do not repeat it.
        EXPECT_EQ(count(f.trace.calls, "player_hurt.attack_mode"), 1u);
    }
}

TEST(BaseMoster, ApproachAcceleratesUntilContact) {
    BattleField f;
    f.hero->strikes = false;
    BaseMoster* m = f.place(rec("哥布林", 1000, 0));
    f.run(0.5);
    EXPECT_LT(m->velocity.x, -200);
    EXPECT_LT(m->position.x, 1000);
    EXPECT_EQ(m->moster_status, BaseMoster::MosterStatus::RUN);
    f.run(2);
    EXPECT_EQ(m->moster_status, BaseMoster::MosterStatus::ATK);
    // Contact sets this flag and ends the run; the position is then noted and compared one second
    // later.
    EXPECT_TRUE(m->is_atk_start);
    double x = m->position.x;
    f.run(1);
    EXPECT_DOUBLE_EQ(m->position.x, x);  // no movement after contact
}

TEST(BaseMoster, DamageIntakeInItsOrder) {
    // The order of the steps shows in where amounts are cut: resistance 50 turns 100 into 50, mode
    // 2 takes 95 % of that, 47.5, and 47 is dealt. A resistance of 500 counts as 99 %, leaving 10
    // of 1000. Names match in full, so a type suffix switches the named resistance off.
    struct Row {
        const char* what;
        std::function<void(BattleField&, json&)> setup;
        json packet;
        double drop;
    } rows[] = {
        {"plain", [](BattleField&, json&) {}, BattleField::packet(100), 100},
        {"fraction cut first", [](BattleField&, json&) {}, BattleField::packet(100.9), 100},
        {"mode 2", [](BattleField& f, json&) { f.env.role_rec["mode"] = 2; }, BattleField::packet(100), 95},
        {"mode 3", [](BattleField& f, json&) { f.env.role_rec["mode"] = 3; }, BattleField::packet(100), 85},
        {"resistance then mode", [](BattleField& f, json& m) { m["other_attr"] = {{"hurt_exempt", 50}}; f.env.role_rec["mode"] = 2; },
         BattleField::packet(100), 47},
        {"resistance caps at 99 %", [](BattleField&, json& m) { m["other_attr"] = {{"hurt_exempt", 500}}; }, BattleField::packet(1000), 10},
        {"desert lord", [](BattleField&, json& m) { m["name"] = "荒漠领主"; }, BattleField::packet(100), 95},
        {"ruler", [](BattleField&, json& m) { m["name"] = "主宰者"; }, BattleField::packet(100), 65},
        {"suffix has no effect", [](BattleField&, json& m) { m["name"] = "荒漠领主▪力量型"; }, BattleField::packet(100), 100},
        {"physical pierce", [](BattleField& f, json&) { f.env.buff.atk_pass = 20; }, BattleField::packet(100), 120},
        {"true damage skips pierce", [](BattleField& f, json&) { f.env.buff.atk_pass = 20; }, BattleField::packet(100, "真伤"), 100},
        {"magic pierce", [](BattleField& f, json&) { f.env.buff.mtk_pass = 10; f.env.buff.atk_pass = 50; }, BattleField::packet(100, "魔伤"), 110},
        {"destroyer doubles true damage", [](BattleField& f, json&) { for (int i = 0; i < 6; ++i) f.env.tz.push_back("剑王套-毁灭者"); },
         BattleField::packet(100, "真伤"), 200},
        {"revelation eye", [](BattleField& f, json&) { for (int i = 0; i < 4; ++i) f.env.tz.push_back("天使套-启示之眼"); },
         BattleField::packet(100), 155},
        {"stigma above 70 %", [](BattleField& f, json&) { for (int i = 0; i < 4; ++i) f.env.tz.push_back("天使套-审判圣痕"); },
         BattleField::packet(100), 145},
        {"dark skill_4", [](BattleField& f, json&) { f.env.world = World::DARK; f.env.anim = "skill_4"; }, BattleField::packet(100), 63},
        {"negative becomes 1", [](BattleField&, json&) {}, BattleField::packet(-5), 1},
    };
    for (auto& r : rows) {
        BattleField f;
        // With 100000 hp no row can kill, and the monster stays above the 70 % mark that the
        // stigma row needs. Its defence of 100 takes nothing off here: the plain row loses the
        // full 100.
        json m = rec("哥布林", 100000, 0);
        // The row edits the record and the environment, so this has to run before the monster is
        // placed.
        r.setup(f, m);
        BaseMoster* mon = f.place(m);
        f.send(r.packet);
        EXPECT_DOUBLE_EQ(100000 - mon->hp, r.drop) << r.what;
    }
}

TEST(BaseMoster, StatusesApplyOnceAndEndOnTheirTimers) {
    BattleField f;
    f.hero->strikes = false;
    BaseMoster* m = f.place(rec("哥布林", 100000, 0, 1000));
    // After the kind come the status, its strength, its duration in seconds and its icon.
    f.send(BattleField::packet(0, "无", "破甲", 40, 2, "icon/pj.png"));
    EXPECT_DOUBLE_EQ(m->hp, 100000);  // zero amount: status only, no number
    EXPECT_DOUBLE_EQ(m->data["attr"]["def"].get<double>(), 60);
    // The repeat neither deepens the break nor extends it to 9 s: the defence is back after two.
    f.send(BattleField::packet(0, "无", "破甲", 50, 9, "icon/pj.png"));  // ignored while the first runs
    EXPECT_DOUBLE_EQ(m->data["attr"]["def"].get<double>(), 60);
    // Shatter takes 30 off the 60 that is left; 30 % of 60 would leave 42. Its duration is 0, yet
    // it is still listed two seconds later.
    f.send(BattleField::packet(0, "无", "碎甲", 30, 0, "icon/sj.png"));
    EXPECT_DOUBLE_EQ(m->data["attr"]["def"].get<double>(), 30);
    // 90 % off 1000 would leave 100, so the lower limit decides.
    f.send(BattleField::packet(0, "无", "缓速", 90, 1, "icon/hs.png"));
    EXPECT_DOUBLE_EQ(m->data["attr"]["speed"].get<double>(), 200);  // never below 200
    EXPECT_DOUBLE_EQ(m->atk_fps, 7.2);  // a slowed speed is a real: 6 x (1 + 0.2)
    EXPECT_EQ(m->status_buff, (S{"破甲", "碎甲", "缓速"}));
    // The slow's second is up while the break has one more to run, so each timer is seen ending by
    // itself.
    f.run(1.0);
    EXPECT_DOUBLE_EQ(m->data["attr"]["speed"].get<double>(), 1000);
    EXPECT_DOUBLE_EQ(m->atk_fps, 12);
    f.run(1.0);
    EXPECT_DOUBLE_EQ(m->data["attr"]["def"].get<double>(), 100);  // the set-up defence, undoing the shatter
    EXPECT_EQ(m->status_buff, S{"碎甲"});
    EXPECT_TRUE(f.trace.shown("破甲状态结束"));
    EXPECT_TRUE(f.trace.shown("缓速状态结束"));
    // Four packets gave three icons, since the ignored one adds none, and two are taken down
    // because the shatter is still on.
    EXPECT_EQ(f.trace.only({"land.addMosterBuff", "land.removeMosterBuff"}),
              (S{"land.addMosterBuff", "land.addMosterBuff", "land.addMosterBuff", "land.removeMosterBuff", "land.removeMosterBuff"}));
    EXPECT_TRUE(f.land->moster_buff == S{"icon/sj.png"});
    f.send(BattleField::packet(0, "无", "破甲", 50, 1, "icon/pj.png"));  // after the end a new one applies
    EXPECT_DOUBLE_EQ(m->data["attr"]["def"].get<double>(), 50);
}

TEST(BaseMoster, AttackRateFollowsTheWholeNumbersTheBuildersLeave) {
    // The builders decide whether speed is stored whole or real, and the rate follows. A real is
    // divided as it is and the rate comes out to one decimal: 1599.2 gives 15.5952, kept as 15.6,
    // and 220 gives 7.32, kept as 7.3. Whole 3999 divides to 3 and gives 6 x 4 = 24.
    struct Row {
        const char* what;
        std::function<void(MosterUtils&, json&)> build;
        std::vector<double> draws;
        double fps;
    } rows[] = {
        // Normal world, L = 1: speed = whole part of (mode x 1999), divided as whole numbers.
        {"normal whole", [](MosterUtils& mu, json& m) { mu.createMoster(m); }, {99}, 12},
        // L = 3: the strength type leaves 1999 x 0.8 = 1599.2, a real.
        {"strength real", [](MosterUtils& mu, json& m) { mu.createMoster(m); }, {1, 99}, 15.6},
        // L = 3: the agile type keeps it whole: 3999 -> 3.
        {"agile whole", [](MosterUtils& mu, json& m) { mu.createMoster(m); }, {15, 99}, 24},
        // Abyss, layer 1: 200 + 20 = 220, a real.
        {"abyss real", [](MosterUtils& mu, json& m) { mu.create_sy_Moster(m); }, {99, 99, 99, 99}, 7.3},
    };
    for (const auto& r : rows) {
        BattleField f;
        // No type is drawn at L = 1, so the two type rows need a higher level; 3 is still below 5,
        // where the tier draw begins.
        if (std::string(r.what) != "normal whole") f.env.map_rec["local_id"] = 2;  // L = 3
        MosterUtils mu(f.env);
        json m = rec("哥布林", 1000, 10, 1999);
        // In the type rows the first value is the type and the second the drop slot; the abyss row
        // has four values for four slots.
        for (double d : r.draws) f.env.rng.script({d});
        r.build(mu, m);
        BaseMoster* mon = f.place(m);
        EXPECT_DOUBLE_EQ(mon->atk_fps, r.fps) << r.what;
    }
}

TEST(BaseMoster, SlowTurnsAWholeSpeedRealAndItsEndRestoresIt) {
    BattleField f;
    f.hero->strikes = false;
    MosterUtils mu(f.env);
    json m = rec("哥布林", 100000, 0, 1000);
    f.env.rng.script({99});
    mu.createMoster(m);  // whole 1000: 12 a second
    BaseMoster* mon = f.place(m);
    EXPECT_DOUBLE_EQ(mon->atk_fps, 12);
    f.send(BattleField::packet(0, "无", "缓速", 50, 1));
    EXPECT_DOUBLE_EQ(mon->atk_fps, 9);  // 500 is a real: 6 x 1.5
    // Goes past the slow's one second; the next slow is accepted because this one has ended.
    f.run(1.05);
    EXPECT_DOUBLE_EQ(mon->atk_fps, 12);
    f.send(BattleField::packet(0, "无", "缓速", 10, 1));
    // Whole division would make 900 / 1000 zero and the rate 6; a slowed speed stays real.
    EXPECT_DOUBLE_EQ(mon->atk_fps, 11.4);  // 900: 6 x 1.9
}

TEST(BaseMoster, SlowNeverLeavesSpeedBelow200) {
    BattleField f;
    BaseMoster* m = f.place(rec("哥布林", 1000, 0, 150));
    // 10 % off 150 is 135, which the limit lifts to 200, above the speed the monster started with.
    f.send(BattleField::packet(0, "无", "缓速", 10, 1));
    EXPECT_DOUBLE_EQ(m->data["attr"]["speed"].get<double>(), 200);
}

TEST(BaseMoster, StunStopsHitsAndResumes) {
    BattleField f;
    f.hero->strikes = false;
    f.hero->hp = 1e9;
    BaseMoster* m = f.place(rec("哥布林", 100000, 10));
    m->position.x = f.hero->position.x + 60;
    f.run(1.0 / 60);
    f.send(BattleField::packet(0, "无", "眩晕", 0, 2.5, "icon/xy.png"));
    EXPECT_EQ(m->moster_status, BaseMoster::MosterStatus::IDLE);
    // At one blow a second, two would have fallen by now without the stun.
    f.run(2.4);
    EXPECT_EQ(count(f.trace.calls, "player_hurt.hurt"), 0u);
    f.run(0.2);
    EXPECT_EQ(m->moster_status, BaseMoster::MosterStatus::ATK);
    // One cycle after waking gives one blow: those lost to the stun are not made up.
    f.run(1.0);
    EXPECT_EQ(count(f.trace.calls, "player_hurt.hurt"), 1u);
    EXPECT_EQ(f.trace.only({"land.removeMosterBuff"}), S{"land.removeMosterBuff"});
}

TEST(BaseMoster, StunWhileRunningKeepsSlidingIntoContact) {
    BattleField f;
    f.hero->strikes = false;
    BaseMoster* m = f.place(rec("哥布林", 100000, 10));
    // The monster is moving but has not reached the hero yet, so the stun meets a run and not an
    // attack.
    f.run(0.8);
    f.send(BattleField::packet(0, "无", "眩晕", 0, 5));
    double v = m->velocity.x;
    f.run(0.2);
    EXPECT_DOUBLE_EQ(m->velocity.x, v);  // no more acceleration, still sliding
    f.run(2);
    // The stun of 5 s is about 2.2 s old here, and contact puts the monster into ATK all the same.
    EXPECT_TRUE(m->is_atk_start);
    EXPECT_EQ(m->moster_status, BaseMoster::MosterStatus::ATK);
}

TEST(BaseMoster, StatusAmplifiersOnTheRunningAmount) {
    BattleField f;
    BaseMoster* m = f.place(rec("哥布林", 100000, 0));
    // Both statuses go in with amount 0, so hp is still full when the measured packet arrives.
    f.send(BattleField::packet(0, "无", "气泡"));
    f.send(BattleField::packet(0, "无", "秘术探察"));
    m->set_angel_revelation(5);
    // Each amplifier works on the running total and its share is cut: the last is 55 % of 155,
    // 85.25, so 85. Shares of the first 100 alone would come to 205.
    f.send(BattleField::packet(100, "魔力"));
    // 100 -> +15 -> 115 + 40 (35 % of 115, cut) -> 155 + 85 -> 240
    EXPECT_DOUBLE_EQ(100000 - m->hp, 240);
    double before = m->hp;
    f.run(2.1);  // bubble gone
    // The kind is 无 this time, so the 15 that came with 魔力 is missing along with the bubble's
    // share.
    f.send(BattleField::packet(100, "无"));
    EXPECT_DOUBLE_EQ(before - m->hp, 155);  // only the revelation: +55
}

TEST(BaseMoster, RulerRevivesOnceStronger) {
    BattleField f;
    BaseMoster* m = f.place(rec("主宰者", 100, 40));
    // After the ruler's 35 % resistance this still deals 650 against 100 hp. The first death
    // refills hp and adds 55 %: attack 40 gains 22 and defence 100 becomes 155.
    f.send(BattleField::packet(1000));
    EXPECT_DOUBLE_EQ(m->hp, 100);
    EXPECT_DOUBLE_EQ(m->data["attr"]["atk"].get<double>(), 40 + 22);
    EXPECT_DOUBLE_EQ(m->data["attr"]["def"].get<double>(), 155);
    EXPECT_NE(m->moster_status, BaseMoster::MosterStatus::DIE);
    // The revival is used up, so the same packet now kills, and the win is reported once in all.
    f.send(BattleField::packet(1000));
    EXPECT_EQ(m->moster_status, BaseMoster::MosterStatus::DIE);
    EXPECT_EQ(count(f.trace.calls, "land.win"), 1u);
}

TEST(BaseMoster, ExecuteFiresOncePerFight) {
    BattleField f;
    for (int i = 0; i < 6; ++i) f.env.tz.push_back("天使套-审判圣痕");
    BaseMoster* m = f.place(rec("哥布林", 1000, 0));
    // The packet alone does not kill, so the death can come just from the execute, whose limit is
    // 15 % of the full 1000 hp.
    f.send(BattleField::packet(600));  // 1000 > 700: x1.45 -> 870 taken, 130 left (<= 150)
    EXPECT_EQ(m->moster_status, BaseMoster::MosterStatus::DIE);
    EXPECT_TRUE(f.trace.shown("审判处决"));
    EXPECT_EQ(count(f.trace.calls, "land.win"), 1u);
}

TEST(BaseMoster, DeathReportsInOrderAndLordsMoveProgress) {
    // The level tells a dark lord's layer: 1020 is layer 2, the highest so far, so the maximum
    // moves to 3; 1010 is layer 1 and leaves it at 2.
    struct Row { const char* what; World world; double lv; double max_before; S expect; double max_after; } rows[] = {
        {"normal lord", World::NOR, 3, 1, {"land.win", "walk_event.walkOver", "player_hurt.hurt_over", "land.removeAllBuff", "land.removeAllBuff"}, 1},
        {"dark lord of the top level", World::DARK, 1020, 2, {"land.win", "walk_event.reload", "player_hurt.hurt_over", "land.removeAllBuff", "land.removeAllBuff"}, 3},
        {"dark lord of a lower level", World::DARK, 1010, 2, {"land.win", "player_hurt.hurt_over", "land.removeAllBuff", "land.removeAllBuff"}, 2},
    };
    for (const auto& r : rows) {
        BattleField f;
        f.env.world = r.world;
        f.env.role_rec["dark_map_max"] = r.max_before;
        // The current layer starts below the maximum, so a jump to 3 can be told from adding one.
        f.env.role_rec["dark_map"] = 1;
        // An empty node in the walk_event group gives reload and walkOver a receiver; the trace
        // does the checking.
        auto* probe = f.env.t.root()->make_child<eng::Node>("WalkEvent");
        for (const char* k : {"reload", "walkOver"}) probe->bind(k, [](const eng::Args&) {});
        probe->add_to_group(groups::walk_event::group);
        f.hero->strikes = false;
        json m = rec("暗影傀儡", 10, 0, 0, "领主级");
        m["lv"] = r.lv;
        f.place(m);
        f.send(BattleField::packet(100));
        // The win comes first, then the progress call, then the end of the hero's fight. The
        // normal lord reports walkOver, the top dark lord reload, the lower one neither.
        EXPECT_EQ(f.trace.only({"land.win", "walk_event.walkOver", "walk_event.reload", "player_hurt.hurt_over", "land.removeAllBuff"}),
                  r.expect) << r.what;
        EXPECT_DOUBLE_EQ(f.env.role_rec["dark_map_max"].get<double>(), r.max_after) << r.what;
        if (r.max_after != r.max_before) {
            EXPECT_DOUBLE_EQ(f.env.role_rec["dark_map"].get<double>(), r.max_after);
            EXPECT_EQ(f.env.toasts, S{"前往下一层进度！"});
        }
        EXPECT_DOUBLE_EQ(f.env.role_rec["ach"]["ach_count"]["kill_count"].get<double>(), 1);
        f.run(1);
        EXPECT_EQ(f.monster_count(), 0u) << r.what;  // gone after "die"
    }
}

TEST(BaseMoster, DeadMonsterIgnoresPacketsAndDiesOnce) {
    BattleField f;
    f.place(rec("哥布林", 10, 0));
    // Both calls go out before the clock moves. The second must find the monster dead and do
    // nothing, or the win and the kill count would double.
    f.env.t.call_group(groups::moster_hurt::hurt, {BattleField::packet(100)});
    f.env.t.call_group(groups::moster_hurt::hurt, {BattleField::packet(100)});
    f.run(0.1);
    EXPECT_EQ(count(f.trace.calls, "land.win"), 1u);
    EXPECT_DOUBLE_EQ(f.env.role_rec["ach"]["ach_count"]["kill_count"].get<double>(), 1);
}

TEST(BaseMoster, RemoveHpNeverKillsAndTheNextPacketFinishes) {
    BattleField f;
    BaseMoster* m = f.place(rec("哥布林", 100, 0));
    // This subtracts hp without a death check, so hp can stand at -400 with no win reported.
    f.env.t.call_group(groups::moster_hurt::removeHp, {500.0});
    f.run(0.1);
    EXPECT_DOUBLE_EQ(m->hp, -400);
    EXPECT_EQ(count(f.trace.calls, "land.win"), 0u);
    // A packet of 0 deals no damage but still runs the death check.
    f.send(BattleField::packet(0));
    EXPECT_EQ(count(f.trace.calls, "land.win"), 1u);
}

TEST(BaseMoster, SetUpWeakeningAndStartTexts) {
    BattleField f;
    // Two pieces take 15 % off hp, attack and defence. The weakening then works on the reduced
    // attack: 100 becomes 85, and 20 % of that, 17, leaves 68.
    f.env.tz = {"火神套-目中无神", "火神套-目中无神"};
    f.env.weaken = 10;  // "攻击削弱" with second value 10: 20 % of the attack
    BaseMoster* m = f.place(rec("哥布林", 1000, 100));
    EXPECT_DOUBLE_EQ(m->data["attr"]["atk"].get<double>(), 85 - 17);
    EXPECT_DOUBLE_EQ(m->hp, 850);
    EXPECT_DOUBLE_EQ(m->data["attr"]["def"].get<double>(), 85);
    // Later restores use this snapshot; one taken before the weakening would hand the lost attack
    // back when a buff ends.
    EXPECT_DOUBLE_EQ(m->moster_temp_data["attr"]["atk"].get<double>(), 68);  // snapshot after weakening
    f.run(0.4);
    EXPECT_FALSE(f.trace.shown("削弱攻击-17"));
    f.run(0.2);
    EXPECT_TRUE(f.trace.shown("削弱攻击-17"));
    EXPECT_TRUE(f.trace.shown("目中无神属性削弱！"));
}

TEST(BaseMoster, NoRecordClearsTheField) {
    BattleField f;
    // The record is set before the node joins the tree. add_child then takes ownership, so the
    // test keeps no pointer to it.
    auto node = std::make_unique<BaseMoster>(f.env);
    node->setData(nullptr);
    f.land->add_child(std::move(node));
    f.run(0.05);
    EXPECT_EQ(f.monster_count(), 0u);
    EXPECT_EQ(f.trace.only({"land.clearMoster"}), S{"land.clearMoster"});
}

TEST(BaseMoster, NumbersFollowTheSettingSkillTextsAlwaysShow) {
    BattleField f;
    f.env.setting["num_show"] = false;
    f.place(rec("哥布林", 1e6, 0));
    // One packet brings both kinds of text: with num_show off the number is held back while the
    // status name still appears.
    f.send(BattleField::packet(25000, "暴击", "干扰", 0, 1));
    EXPECT_FALSE(f.trace.shown("-25K"));
    EXPECT_TRUE(f.trace.shown("干扰"));
    f.env.setting["num_show"] = true;
    f.send(BattleField::packet(30, "暴击"));
    EXPECT_TRUE(f.trace.shown("-30"));
}

TEST(BaseMoster, NamedAttackEffects) {
    // For 丛林猎杀者 86 passes the first draw and 85 fails it; a second draw of 14 then gives 250,
    // while 15 leaves the plain 100. 火焰操纵者 has its effect without a scripted draw, and a name with
    // a type suffix gets none.
    struct Row { const char* name; std::vector<double> draws; double amount; const char* text; } rows[] = {
        {"丛林猎杀者", {86}, 150, "穿刺长矛"},
        {"丛林猎杀者", {85, 14}, 250, "秘技▪穿心矛"},
        {"丛林猎杀者", {85, 15}, 100, nullptr},
        {"怒海操纵者", {71}, 170, "咆哮巨浪"},
        {"魂武士", {81, 0, 0}, 200, "斩"},
        {"主宰者", {0, 73}, 380, "世界终结者！"},
        {"火焰操纵者", {}, 150, "火焰"},
        {"丛林猎杀者▪敏捷型", {}, 100, nullptr},
    };
    for (const auto& r : rows) {
        BattleField f;
        f.hero->strikes = false;
        f.hero->hp = f.hero->max_hp = 1e9;
        f.env.battle.hp = 1000;
        BaseMoster* m = f.place(rec(r.name, 1000, 100));
        m->position.x = f.hero->position.x + 60;
        f.run(1.0 / 60);
        // Queued after contact so that the first blow takes them; at speed 0 that blow falls
        // within the next second.
        for (double d : r.draws) f.env.rng.script({d});
        f.run(1.0);
        EXPECT_DOUBLE_EQ(f.hero->max_hp - f.hero->hp, r.amount) << r.name;
        if (r.text) {
            EXPECT_TRUE(f.trace.shown(r.text)) << r.name;
        }
        EXPECT_EQ(f.env.rng.scripted_left(), 0u) << r.name;
    }
}

TEST(BaseMoster, SelfBuffsRestoreFromTheSnapshot) {
    BattleField f;
    f.hero->strikes = false;
    f.hero->hp = 1e9;
    BaseMoster* m = f.place(rec("白银守卫者", 1000, 100));
    m->position.x = f.hero->position.x + 60;
    f.run(1.0 / 60);
    // 71 starts the buff on the first blow and lifts defence from 100 to 150.
    f.env.rng.script({71});
    f.run(1.0);
    EXPECT_DOUBLE_EQ(m->data["attr"]["def"].get<double>(), 150);
    EXPECT_EQ(m->buff_array, S{"主宰者庇护"});
    // 99 would start the buff, yet defence is not raised a second time; the two zeros keep the
    // following blows from renewing it.
    f.env.rng.script({99, 0, 0});  // a second roll while active changes nothing; then no new buff
    f.run(1.0);
    EXPECT_DOUBLE_EQ(m->data["attr"]["def"].get<double>(), 150);
    f.run(2.05);
    EXPECT_DOUBLE_EQ(m->data["attr"]["def"].get<double>(), 100);
    EXPECT_TRUE(m->buff_array.empty());
}

TEST(BaseMoster, HeroDeathStopsAndLeavesAfterOneSecond) {
    BattleField f;
    BaseMoster* m = f.place(rec("哥布林", 1000, 0));
    // This ends in the same DIE status as a kill but by another route: the buffs are cleared and
    // win is not called, so nothing is paid.
    f.env.t.call_group(groups::moster_hurt::player_death);
    f.run(0.5);
    EXPECT_EQ(m->moster_status, BaseMoster::MosterStatus::DIE);
    EXPECT_EQ(f.monster_count(), 1u);
    f.run(0.6);
    EXPECT_EQ(f.monster_count(), 0u);
    EXPECT_EQ(f.trace.only({"land.removeAllBuff", "land.win"}), S{"land.removeAllBuff"});
}

TEST(BaseMoster, HurtStringFormat) {
    // Short forms begin at 10000. Values are rounded to the digits shown, which is how 99999
    // becomes 100K, and trailing zeros are dropped.
    struct { double v; const char* s; } rows[] = {{9999, "9999"}, {12.5, "12.5"}, {25000, "25K"}, {1234567, "1.23M"},
                                                  {300000000, "3亿"}, {99999, "100K"}, {10000, "10K"}};
    for (auto r : rows) EXPECT_EQ(BaseMoster::get_hurt_string(r.v), r.s) << r.v;
}
