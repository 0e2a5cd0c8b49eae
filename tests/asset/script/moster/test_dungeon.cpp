// Dungeon runs on the battlefield: 49 footmen then the boss, the board's count, the finished list,
// the timeout abort, and the dungeon monsters' intake, blows, drops and renewal of the hero.
#include "ModeField.h"

#include "asset/main/Groups.h"
#include "asset/script/moster/FbMoster.h"

using json = nlohmann::ordered_json;
using S = std::vector<std::string>;

// The probe collects the messages sent to the run's board, and the trace counts calls by name, so
// the whole run is judged from outside. The first footman already stands when go_fb returns, which
// is why the count reads 49 and not 50.
TEST(DungeonRun, SpawnsFortyNineFootmenThenTheBossAndRecordsTheClearAfterItsDeath) {
    ModeField f;
    f.env.rng.script({99});  // only the first death draws from the script; the rest are seeded
    f.land->go_fb();
    EXPECT_EQ(f.env.debuffs_applied.size(), 1u);
    EXPECT_EQ(f.env.debuffs_applied[0], f.env.fb["debuff"]);
    EXPECT_TRUE(f.env.in_fb);
    EXPECT_EQ(f.env.fb_boards, 1);
    EXPECT_EQ(f.land->fb_count, 49);
    ASSERT_NE(f.first<FbMoster>(), nullptr);
    EXPECT_EQ(util::str(f.first<FbMoster>()->data, "name"), "熔岩巨魔的打手");
    EXPECT_EQ(f.first<FbMoster>()->title, "1阶副本级");

    bool boss_seen = false;
    ASSERT_TRUE(f.run_until([&] {
        // Between a death and the next spawn there may be no monster at all, so the pointer is
        // tested before its data is read.
        if (auto* m = f.first<FbMoster>(); m && m->data.value("is_boss", false)) {
            boss_seen = true;
            EXPECT_FALSE(f.env.role_rec.contains("fb_over"));  // not before the boss's death
        }
        // The count reaches 0 when the boss appears and turns to -1 only once the boss is dead, so
        // -1 marks the finished run.
        return f.land->fb_count == -1;
    }, 400));
    EXPECT_TRUE(boss_seen);
    // One wait for the hero per monster: 49 footmen and the boss make 50.
    EXPECT_EQ(f.calls_of("role_status.wait_atk"), 50u);
    EXPECT_EQ(f.toasts_of("最终BOSS来袭！！！"), 3u);
    S counts;
    for (const auto& g : f.probe->got)
        if (g.rfind("fb_count", 0) == 0) counts.push_back(g);
    // Each spawn sends the number still to come, so message i carries 49 - i: index 0 holds 49,
    // index 48 holds 1, and the boss at index 49 holds 0.
    ASSERT_EQ(counts.size(), 50u);
    EXPECT_EQ(counts.front(), "fb_count 49");
    EXPECT_EQ(counts[48], "fb_count 1");
    EXPECT_EQ(counts.back(), "fb_count 0");
    // The closing message must follow the last count, or the board would be updated after it was
    // told to quit.
    EXPECT_EQ(f.probe->got.back(), "win_quit");
    EXPECT_EQ(f.env.role_rec["fb_over"], json::array({"普通级熔岩副本"}));
    EXPECT_FALSE(f.env.in_fb);
    EXPECT_EQ(f.env.load_skill_clears, 1);
    EXPECT_EQ(f.env.status, WalkStatus::WALK);
    // No kill reward of the battlefield and no kill count in a run.
    EXPECT_EQ(f.calls_of("land.win"), 0u);
    EXPECT_DOUBLE_EQ(f.env.role_rec["ach"]["ach_count"]["kill_count"].get<double>(), 0);
    // A second clear does not list the name twice.
    f.land->go_fb();
    // go_fb has already set the count back to 49, so the -1 left by the first run cannot satisfy
    // this wait at once.
    ASSERT_TRUE(f.run_until([&] { return f.land->fb_count == -1; }, 400));
    EXPECT_EQ(f.env.role_rec["fb_over"], json::array({"普通级熔岩副本"}));
}

TEST(DungeonRun, BoardTimeoutAbortsWithoutARecordAndTheNextRunStartsAtFifty) {
    ModeField f;
    // A hero who does not strike leaves the first footman alive, so the abort meets a monster
    // still on the field.
    f.hero->strikes = false;
    f.land->go_fb();
    f.run(3);
    ASSERT_NE(f.first<FbMoster>(), nullptr);
    // The same group call that the run board makes when its time is up. The two steps after it let
    // queued work finish before the field is inspected.
    f.env.t.call_group(groups::land::fb_over);
    f.env.t.step(1.0 / 60);
    f.env.t.step(1.0 / 60);
    EXPECT_EQ(f.first<FbMoster>(), nullptr);
    EXPECT_FALSE(f.env.in_fb);
    EXPECT_FALSE(f.env.is_atk);
    EXPECT_EQ(f.land->fb_count, 49);  // kept until the next start
    EXPECT_FALSE(f.env.role_rec.contains("fb_over"));
    f.land->go_fb();
    // The new run does not go on from the 49 left behind: it starts at 50 and its first spawn
    // takes one. Continuing the old count would show 48 here.
    EXPECT_EQ(f.land->fb_count, 49);
    EXPECT_EQ(f.env.fb_boards, 2);
}

// The god-grade toast depends on the character "神" anywhere in the dungeon's name, not on the
// grade prefix alone. A name of no known kind spawns nothing and sets the count to -1.
TEST(DungeonRun, GodGradeToastAndUnknownKind) {
    struct Row { const char* name; bool god; bool spawns; } rows[] = {
        {"上神级熔岩副本", true, true},
        {"普通级天使之怒", false, true},
        {"普通级剑王副本", false, true},
        {"普通级传奇副本", false, true},
        {"普通级火神副本", true, true},  // the fire-god kind carries "神" in its name
        {"普通级迷雾森林", false, false},
    };
    for (const auto& r : rows) {
        // A new field for each row, so toasts and monsters of one name cannot be counted for the
        // next.
        ModeField f;
        f.env.fb["name"] = r.name;
        f.land->go_fb();
        EXPECT_EQ(f.toasts_of("神级副本！神级掉落增加60点"), r.god ? 1u : 0u) << r.name;
        EXPECT_EQ(f.first<FbMoster>() != nullptr, r.spawns) << r.name;
        if (!r.spawns) {
            EXPECT_EQ(f.env.toasts.back(), "副本错误！");
            EXPECT_EQ(f.land->fb_count, -1);
            EXPECT_TRUE(f.env.in_fb);  // the board's countdown ends it
        }
    }
}

// The count must drop only together with a real spawn. If a postponed call lowered it, the run
// would end up one monster short.
TEST(DungeonRun, SpawnWhileTheHeroAttacksWaitsWithTheCountKept) {
    ModeField f;
    f.land->fb_count = 10;
    f.env.is_atk = true;
    f.land->is_fb_next();
    EXPECT_EQ(f.land->fb_count, 10);
    EXPECT_EQ(f.first<FbMoster>(), nullptr);
}

// A hit of 1000 costs the lava footman 300, which is 30%, and the angel footman 250, which is 25%.
TEST(DungeonMonster, IntakeIsAPartOfEachHit) {
    struct Row { const char* name; double left; } rows[] = {{"普通级熔岩副本", 10000 - 300}, {"普通级天使之怒", 10000 - 250}};
    for (const auto& r : rows) {
        ModeField f;
        f.env.fb["name"] = r.name;
        // Enough life to survive the hit, so the remaining hp can be read from a living monster.
        f.env.fb["footman_attr"]["hp"] = 10000;
        f.hero->strikes = false;
        f.land->go_fb();
        f.send(BattleField::packet(1000));
        ASSERT_NE(f.first<FbMoster>(), nullptr);
        EXPECT_DOUBLE_EQ(f.first<FbMoster>()->hp, r.left) << r.name;
    }
}

TEST(DungeonMonster, BlowsLandOnFramesThreeAndNineOnly) {
    ModeField f;
    f.env.anims = R"({"anims": {"run": {"frames": 6, "fps": 10, "loop": true},
        "atk": {"frames": 12, "fps": 6, "loop": true}, "die": {"frames": 4, "fps": 8, "loop": false}}})";
    f.hero->strikes = false;
    // The hero has to outlive the blows, as a death would break off the attack cycle being
    // counted.
    f.hero->hp = 1e9;
    f.land->go_fb();
    ASSERT_TRUE(f.run_until([&] { return f.env.status == WalkStatus::ATK; }, 10));
    FbMoster* m = f.first<FbMoster>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->title, "1阶副本级");
    // Blows may have landed before this point, so only the difference is compared.
    size_t before = f.calls_of("player_hurt.hurt");
    // A full cycle passes each of the two frames once wherever it begins, so the result does not
    // hang on the starting phase.
    f.run(2.0);  // 12 frames at 6 a second: one full cycle
    EXPECT_EQ(f.calls_of("player_hurt.hurt") - before, 2u);
    // An idle or running sheet lands nothing: stun it and nothing more comes.
    f.send(BattleField::packet(0, "无", "眩晕", 0, 5));
    before = f.calls_of("player_hurt.hurt");
    // One and a half cycles of the attack sheet, enough for three blows if the monster were still
    // attacking.
    f.run(3);
    EXPECT_EQ(f.calls_of("player_hurt.hurt"), before);
}

// The lava kind takes one draw, where 6 gives a piece and 7 does not. The angel kind takes two:
// the first decides whether a piece drops, the second has a part in its quality. A refused piece
// is still handed over, so it appears in the grants, but only the angel kind reports the refusal.
TEST(DungeonMonster, DropsOfTheLavaAndAngelKinds) {
    struct Row {
        const char* what; const char* dungeon; std::vector<double> draws; bool refused; S grants; S toasts;
    } rows[] = {
        {"lava miss", "普通级熔岩副本", {7}, false, {}, {}},
        {"lava piece", "普通级熔岩副本", {6}, false, {"tz 熔岩套装 神器 0 2"},
         {"拾取到 熔岩套装 - 白金级", "拾取到 熔岩套装 - 白金级", "拾取到 熔岩套装 - 白金级"}},
        {"lava god grade", "上神级熔岩副本", {0}, false, {"tz 熔岩套装 神器 20 2"},
         {"拾取到 熔岩套装 - 白金级", "拾取到 熔岩套装 - 白金级", "拾取到 熔岩套装 - 白金级"}},
        {"lava refused says nothing", "普通级熔岩副本", {0}, true, {"tz 熔岩套装 神器 0 2"}, {}},
        {"angel divine", "普通级天使之怒", {6, 5}, false, {"tz 天使套装 神器 20 2"},
         {"掉落了 天使套装 - 白金级", "掉落了 天使套装 - 白金级", "掉落了 天使套装 - 白金级"}},
        {"angel ancient", "上神级天使之怒", {6, 4}, false, {"tz 天使套装 远古 60 2"},
         {"掉落了 天使套装 - 白金级", "掉落了 天使套装 - 白金级", "掉落了 天使套装 - 白金级"}},
        {"angel refused", "普通级天使之怒", {0, 50}, true, {"tz 天使套装 神器 20 2"}, {"已丢弃过滤装备"}},
    };
    for (const auto& r : rows) {
        ModeField f;
        f.env.fb["name"] = r.dungeon;
        f.env.equ_tz_refused = r.refused;
        f.hero->strikes = false;
        f.land->go_fb();
        // Toasts from the start of the run are dropped, leaving those of the death.
        f.env.toasts.clear();
        // The draws are queued after go_fb so that nothing drawn while the run starts can use them
        // up.
        for (double d : r.draws) f.env.rng.script({d});
        f.send(BattleField::packet(1000));
        EXPECT_EQ(f.env.grants, r.grants) << r.what;
        // Nothing left over proves that the death took every draw listed, including the angel
        // kind's second one.
        EXPECT_EQ(f.env.rng.scripted_left(), 0u) << r.what;
        S toasts;
        for (const auto& t : f.env.toasts)
            if (t != "神级副本！神级掉落增加60点") toasts.push_back(t);
        EXPECT_EQ(toasts, r.toasts) << r.what;
    }
}

// Each death rebuilds the hero's fighting values from the derived ones and then applies the
// debuffs. Crit goes from 500 to 500 * (1 - 0.2) = 400, speed 8000 is capped at 5000, and
// atk_hf_xx 50 is capped at 0.3 * 100 = 30.
TEST(DungeonMonster, DeathRenewsTheHeroKeepingWoundsUnderTheDebuffs) {
    ModeField f;
    f.hero->strikes = false;
    f.env.derived = attrs::CombatAttr{};
    f.env.derived.atk = 1000;
    f.env.derived.crit = 500;
    f.env.derived.speed = 8000;
    f.env.derived.def = 300;
    f.env.derived.hp = 10000;
    f.env.derived_buffs.atk_hf_xx = 50;
    f.env.fb["debuff"] = {{"crit", 0.2}, {"speed_max", 5000}, {"xx_max", 0.3}, {"hp", 0.5}};
    f.env.battle.hp = 4000;  // 40% of its maximum
    f.env.battle.max_hp = 10000;
    f.env.battle.max_mp = 77;
    // A value that differs from the derived 1000, so that the rebuild shows.
    f.env.battle.atk = 1;
    f.land->go_fb();
    f.env.rng.script({99});
    f.send(BattleField::packet(1000));
    // hp, max_hp and max_mp stay as the battle had them: the wound is not healed, and the hp
    // debuff of 0.5 does not cut the maximum here.
    EXPECT_DOUBLE_EQ(f.env.battle.hp, 4000);
    EXPECT_DOUBLE_EQ(f.env.battle.max_hp, 10000);
    EXPECT_DOUBLE_EQ(f.env.battle.max_mp, 77);
    EXPECT_DOUBLE_EQ(f.env.battle.atk, 1000);
    EXPECT_DOUBLE_EQ(f.env.battle.crit, 400);
    EXPECT_DOUBLE_EQ(f.env.battle.speed, 5000);
    EXPECT_DOUBLE_EQ(f.env.battle.def, 300);
    EXPECT_DOUBLE_EQ(f.env.buff.atk_hf_xx, 30);
    // hurt_over is queued before is_fb_next, so the next footman finds the hero free.
    f.env.t.step(1.0 / 60);
    S order = f.trace.only({"player_hurt.hurt_over", "land.is_fb_next", "role_data.top_bar_reload"});
    EXPECT_EQ(order, (S{"role_data.top_bar_reload", "player_hurt.hurt_over", "land.is_fb_next"}));
    // The first footman left 49, and the one spawned in this step takes the count to 48.
    EXPECT_EQ(f.land->fb_count, 48);
}

TEST(DungeonMonster, SealKeyMayDropFromTheTopGradeLegendBoss) {
    ModeField f;
    f.env.fb["name"] = "上神级传奇副本";
    f.hero->strikes = false;
    // With one monster left to come, the next spawn is the boss, which spares the test the 49
    // footmen.
    f.land->fb_count = 1;
    f.land->is_fb_next();
    f.env.t.step(1.0 / 60);
    f.env.rng.script({99, 9});  // no set piece; the key draw wins
    // Only a part of each hit is taken in, so the blow is made large enough to kill the boss at
    // once.
    f.send(BattleField::packet(1e6));
    EXPECT_EQ(f.env.grants, S{"bag 74 1"});
}
