/*
 * Runs whole fights through a BattleField: a monster is spawned by name, the game clock is
 * stepped, and the tests read back status, grants, saves, shown texts and the trace of group
 * calls. Random results are fixed by queueing draws with rng.script; spawn and payout share that
 * queue, so a script lists the draws in the order the code takes them. Payout and the end of a
 * fight are spread over game time, so what a check sees depends on how far run has advanced. The
 * last test works on the two rows of status icons alone.
 */
#include <gtest/gtest.h>

#include "BattleField.h"
#include "asset/main/Groups.h"

using json = nlohmann::ordered_json;
using S = std::vector<std::string>;

TEST(Land, SpawnPlacesAtMarkerOrPushesAheadAndHandsOverTheFight) {
    // The first two rows sit on either side of a switch: from 339 the monster stands at 560, as it
    // does from 100, while a hero at 340 gets it at 660.
    struct { double hero_x; double expect_x; } rows[] = {{340, 660}, {339, 560}, {100, 560}};
    for (auto r : rows) {
        BattleField f;
        f.hero->position.x = r.hero_x;
        f.env.rng.script({99});  // the one drop slot stays empty
        f.env.t.call_group(groups::land::addMoster, {std::string("哥布林")});
        f.env.t.step(1.0 / 60);
        ASSERT_NE(f.monster(), nullptr);
        EXPECT_DOUBLE_EQ(f.monster()->position.x, r.expect_x) << r.hero_x;
        EXPECT_EQ(f.env.status, WalkStatus::WAIT_ATK);
        EXPECT_TRUE(f.env.is_atk);
        EXPECT_EQ(f.trace.only({"land.addMoster", "role_status.wait_atk"}),
                  (S{"land.addMoster", "role_status.wait_atk"}));
        EXPECT_TRUE(f.trace.shown("遭遇怪物：普通级▪哥布林"));
        EXPECT_EQ(f.monster_count(), 1u);
    }
}

TEST(Land, BusyAndUnknownNamesSpawnNothing) {
    BattleField f;
    f.env.is_atk = true;
    // Spawn attempts in these tests end in WAIT_ATK or WALK, so finding IDLE unchanged shows that
    // the refused call did not touch the status.
    f.env.status = WalkStatus::IDLE;
    f.land->addMoster("哥布林");
    EXPECT_EQ(f.env.toasts, S{"正在战斗..."});
    EXPECT_EQ(f.monster_count(), 0u);
    EXPECT_EQ(f.env.status, WalkStatus::IDLE);  // the running fight's end sets walking
    // A name the catalogue lacks: a clear message and the hero walks on.
    f.env.is_atk = false;
    f.land->addMoster("无名怪");
    EXPECT_EQ(f.env.toasts.back(), "怪物数据缺失：无名怪");
    EXPECT_EQ(f.env.status, WalkStatus::WALK);
    EXPECT_EQ(f.monster_count(), 0u);
}

TEST(Land, FightRunsToKillAndPaysOutOnGameTime) {
    BattleField f;
    // The first value is taken at spawn and the other four at the kill; one extra draw in between
    // would shift all later results.
    f.env.rng.script({99,           // drop slot empty
                      99, 99,       // no insight stone, no gem essence
                      0, 60});      // equipment draw wins, quality "普通"
    f.land->addMoster("哥布林");
    f.run(0.05);
    BaseMoster* m = f.monster();
    ASSERT_NE(m, nullptr);
    EXPECT_DOUBLE_EQ(m->hp, 200);  // level 1: 100 x 2
    f.run(6);
    EXPECT_EQ(f.monster_count(), 0u);
    // The filter also names walk_event.walkOver and equ_bag.equ_update, which the expected list
    // lacks, so either call would fail the test.
    S fight = f.trace.only({"role_status.wait_atk", "player_hurt.attack_mode", "land.win", "walk_event.walkOver",
                            "player_hurt.hurt_over", "land.removeAllBuff", "equ_bag.equ_update"});
    EXPECT_EQ(fight, (S{"role_status.wait_atk", "player_hurt.attack_mode", "land.win", "player_hurt.hurt_over",
                        "land.removeAllBuff", "land.removeAllBuff"}));
    // four packets of 50 killed it; the monster hit back once per attack cycle in between
    size_t packets = 0;
    for (const auto& c : f.trace.calls) packets += c == "moster_hurt.hurt";
    EXPECT_EQ(packets, 4u);
    EXPECT_EQ(f.env.grants, (S{"exp 26", "绿宝石 13", "adv 2", "equ 野外掉落的 普通"}));
    EXPECT_TRUE(f.trace.shown("EXP +26"));
    EXPECT_TRUE(f.trace.shown("绿宝石 +13"));
    EXPECT_TRUE(f.trace.shown("勋章经验 +2"));
    EXPECT_TRUE(f.trace.shown("拾取 +野外掉落的武器"));
    EXPECT_EQ(f.env.saves, 1);
    EXPECT_EQ(f.env.status, WalkStatus::WALK);
    EXPECT_FALSE(f.env.is_atk);
    EXPECT_DOUBLE_EQ(f.env.role_rec["ach"]["ach_count"]["kill_count"].get<double>(), 1);
}

TEST(Land, PayoutWaitsPerKeyAndPerGoods) {
    BattleField f;
    // 9.9 pays 9: the amount is cut, not rounded.
    json rec = {{"name", "x"}, {"quality", "普通级"},
                {"goods", {{"exp", 9.9}, {"gold", 3}, {"adv", 1}, {"goods", json::array({json::array({1, 2}), json::array({6, 1})})}}}};
    // Three misses, for the stone, the essence and the equipment, keep bonus rolls out of the
    // grants.
    f.env.rng.script({99, 99, 99});
    f.land->win(rec);
    // one key every 0.35 s, one goods pair every 0.35 s inside "goods", then 0.35 s after the key
    S expect[] = {{"exp 9"}, {"exp 9", "绿宝石 3"}, {"exp 9", "绿宝石 3", "adv 1"},
                  {"exp 9", "绿宝石 3", "adv 1", "bag 1 2"}, {"exp 9", "绿宝石 3", "adv 1", "bag 1 2", "bag 6 1"}};
    // The check comes before the step, so the first reward is due at the kill itself, the second
    // at 0.35 s and the fifth at 1.40 s.
    for (const auto& e : expect) {
        EXPECT_EQ(f.env.grants, e);
        f.run(0.35);
    }
    // The loop ends at 1.75 s and the next step at 2.05 s, both short of the save at 2.10 s; the
    // last step reaches 2.15 s.
    EXPECT_EQ(f.env.saves, 0);
    f.run(0.3);
    EXPECT_EQ(f.env.saves, 0);
    f.run(0.1);  // (4 + 2) x 0.35 after the kill
    EXPECT_EQ(f.env.saves, 1);
    EXPECT_TRUE(f.trace.shown("铁块 +2"));
    EXPECT_TRUE(f.trace.shown("中等晶石 +1"));
}

// A kill reads its reward as every other road does: red gems and skill points pay too, goods the
// catalogue does not know and negative counts give nothing and take no time.
TEST(Land, KillPaysEveryRewardKeyAndSkipsGoodsItCannotGive) {
    BattleField f;
    json rec = {{"name", "x"}, {"quality", "普通级"},
                {"goods", {{"dims", 4}, {"skill", 1.5}, {"goods", json::array({json::array({999, 2}), json::array({1, -3}),
                                                                                 json::array({2, 1})})}}}};
    f.env.rng.script({99, 99, 99});
    f.land->win(rec);
    // Three keys and one valid pair make 1.40 s. A pause for either rejected pair would push the
    // save past this step.
    f.run(0.35 * 4 + 0.05);
    EXPECT_EQ(f.env.grants, (S{"红宝石 4", "skill 1", "bag 2 1"}));
    EXPECT_TRUE(f.trace.shown("红宝石 +4"));
    EXPECT_TRUE(f.trace.shown("技能点 +1"));
    EXPECT_TRUE(f.trace.shown("金块 +1"));
    EXPECT_EQ(f.env.saves, 1);  // (3 keys + 1 goods) x 0.35 after the kill
}

// Draws are read as stone, essence, then equipment, with a quality draw after a win: 2 passes the
// first two, 0 wins equipment where 5 misses at luck 0, and luck 285 lets even 99 through. In the
// dark row the last two draws, 24 and 0, yield three fragments and no equipment.
TEST(Land, BonusRollsDarkFragmentsAndEquipmentRules) {
    struct Row {
        const char* what; World world; double luck; std::vector<double> draws; S grants; bool hp_array;
    } rows[] = {
        {"insight and essence", World::NOR, 0, {2, 2, 99}, {"bag 53 1", "bag 35 1"}, false},
        {"dark: fragments, never equipment", World::DARK, 0, {99, 99, 24, 0}, {"bag 54 3"}, false},
        {"luck 285 always passes", World::NOR, 285, {99, 99, 99, 60}, {"equ 野外掉落的 普通"}, false},
        {"luck 0: 5 misses", World::NOR, 0, {99, 99, 5}, {}, false},
        {"quality draw 1 gives nothing", World::NOR, 0, {99, 99, 0, 1}, {}, false},
        {"epic", World::NOR, 0, {99, 99, 0, 2}, {"equ 野外掉落的 史诗"}, false},
        {"sold on sight", World::NOR, 0, {99, 99, 0, 30}, {"绿宝石 1000"}, true},
    };
    for (const auto& r : rows) {
        BattleField f;
        f.env.world = r.world;
        f.env.luck_v = r.luck;
        // With 精良 listed here, quality draw 30 pays 1000 green gems in place of the piece.
        if (r.hp_array) f.env.setting["hp_array"] = json::array({"精良"});
        for (double d : r.draws) f.env.rng.script({d});
        // Empty goods leave nothing to wait for, so the grants hold the bonus rolls alone and the
        // save is done when win returns.
        f.land->win(json{{"name", "x"}, {"goods", json::object()}});
        EXPECT_EQ(f.env.grants, r.grants) << r.what;
        EXPECT_EQ(f.env.rng.scripted_left(), 0u) << r.what;
        EXPECT_EQ(f.env.saves, 1) << r.what;
    }
}

TEST(Land, ClearRemovesMonstersWithoutRewardsAndEndsTheFight) {
    BattleField f;
    f.env.rng.script({99});
    f.land->addMoster("哥布林");
    f.run(0.5);
    ASSERT_EQ(f.monster_count(), 1u);
    // The monster is still alive here, so the empty grants below show that clearing does not go
    // through the payout.
    f.env.t.call_group(groups::land::clearMoster);
    f.run(0.1);
    EXPECT_EQ(f.monster_count(), 0u);
    EXPECT_TRUE(f.env.grants.empty());
    EXPECT_FALSE(f.env.is_atk);
    EXPECT_EQ(f.env.status, WalkStatus::WALK);
}

TEST(Land, TwoSpawnsInOneFrameLeaveTheSecondMonster) {
    BattleField f;
    // An unknown name spawns nothing, so the second monster has to be in the catalogue first.
    f.env.catalogue.push_back(FakeEnv::moster("史莱姆", "普通级", 100, 10, 0, 0));
    f.env.rng.script({99, 99});
    f.env.t.call_group(groups::land::addCardMoster, {std::string("哥布林")});
    f.env.t.call_group(groups::land::addMoster, {std::string("史莱姆")});
    f.run(0.05);
    ASSERT_EQ(f.monster_count(), 1u);
    EXPECT_EQ(f.monster()->data["name"], "史莱姆");
    // The hero's target must follow the replacement, or the hero would go on fighting the record
    // of a monster that is gone.
    EXPECT_EQ(f.hero->atk_moster["name"], "史莱姆");
}

TEST(Land, LostFightGrantsNothingAndReturnsToWalking) {
    BattleField f;
    f.env.catalogue[0]["attr"]["atk"] = 500;  // kills the double (1000 hp) in a few blows
    f.hero->strikes = false;
    f.env.rng.script({99});
    f.land->addMoster("哥布林");
    f.run(4);
    EXPECT_TRUE(f.hero->dead);
    EXPECT_EQ(f.env.status, WalkStatus::DIE);
    f.run(1.1);
    EXPECT_EQ(f.monster_count(), 0u);  // gone 1 second after the hero's death
    f.run(3);
    EXPECT_EQ(f.env.status, WalkStatus::WALK);
    EXPECT_TRUE(f.env.grants.empty());
    EXPECT_EQ(f.env.saves, 0);
    S order = f.trace.only({"moster_hurt.player_death", "land.removeAllBuff", "land.win"});
    // land.win is in the filter but not in the list: a lost fight clears the buffs without
    // reaching the payout.
    EXPECT_EQ(order, (S{"moster_hurt.player_death", "land.removeAllBuff", "land.removeAllBuff"}));
}

TEST(BuffRows, AddStacksRemoveTakesAllAndRemoveAllEmptiesBoth) {
    BattleField f;
    // Lists a row as texture:count. A removed icon can still be a child until the frame is
    // stepped, so icons queued for deletion are skipped; otherwise one would show up beside its
    // replacement.
    auto icons = [](eng::Node2D* row) {
        S out;
        for (const auto& c : row->children())
            if (auto* i = dynamic_cast<SkillBuffItem*>(c.get()); i && !i->is_queued_for_deletion())
                out.push_back(i->texture + ":" + i->counter_text());
        return out;
    };
    const std::string a = "textrue/tf/48x48/skill_icons34.png", b = "textrue/skill/ys/release_v1.2_61.png";
    f.land->addRoleBuff(a);
    EXPECT_EQ(icons(f.land->role_row), S{a + ":"});
    f.land->addRoleBuff(a);
    f.land->addRoleBuff(a);
    EXPECT_EQ(icons(f.land->role_row), S{a + ":3"});
    f.land->removeRoleBuff(b);  // not shown: nothing changes
    EXPECT_EQ(icons(f.land->role_row), S{a + ":3"});
    // One removal takes the icon with all three stacks, not one off the count.
    f.land->removeRoleBuff(a);
    f.land->addRoleBuff(a);  // same frame: a fresh icon
    EXPECT_EQ(icons(f.land->role_row), S{a + ":"});
    f.land->addMosterBuff(b);
    f.land->removeAllBuff();
    // The icon nodes leave the tree with the frame, so the child lists are checked after this
    // step.
    f.env.t.step(1.0 / 60);
    EXPECT_TRUE(f.land->role_row->children().empty());
    EXPECT_TRUE(f.land->moster_row->children().empty());
    EXPECT_TRUE(f.land->role_buff.empty() && f.land->moster_buff.empty());
    f.land->addMosterBuff(b);
    EXPECT_EQ(icons(f.land->moster_row), S{b + ":"});
}
