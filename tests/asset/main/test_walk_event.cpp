/*
 * Drives WalkEvent by hand, tick by tick, on a fake environment, and checks how ticks become
 * distance, card events, encounters and map progress, then how MainBackground picks and scrolls
 * its layers. Random draws are scripted in the order a tick takes them: the card roll first, then
 * the encounter roll, the monster name and the drop slots. State lives in the environment's
 * records, such as map_rec and role_rec, which tests set up directly and read back after the call.
 * Group calls connect the parts, so a tree step follows where their effect is checked.
 */
#include <gtest/gtest.h>

#include "BattleField.h"
#include "asset/main/Groups.h"
#include "asset/main/MainBackground.h"
#include "asset/main/WalkEvent.h"

using json = nlohmann::ordered_json;
using S = std::vector<std::string>;

namespace {
// Ten maps with the same length and reward, so expected numbers do not depend on the map: a lord
// is due at 2000, and a win pays 100 exp and 50 gold.
json map_rows() {
    json rows = json::array();
    for (int id = 1; id <= 10; ++id)
        rows.push_back({{"id", id}, {"name", "地图" + std::to_string(id)}, {"distance", 2000},
                        {"boss_name", "领主" + std::to_string(id)}, {"goods", {{"exp", 100}, {"gold", 50}}}});
    return rows;
}

struct Walk : BattleField {
    WalkEvent* walk = nullptr;
    // The eighteen cards are named by index, 0 to 17, so a test can read from the name which index
    // was picked.
    explicit Walk(bool add_cards = true) {
        env.rows = map_rows();
        if (add_cards)
            for (int i = 0; i < 18; ++i) env.card_rows.push_back({{"card_name", "卡" + std::to_string(i)}, {"card_type", "材料"}});
        auto w = std::make_unique<WalkEvent>(env);
        // Must be off before the node joins the tree. Otherwise the steps below would run ticks of
        // their own and use up scripted draws.
        w->ticking = false;
        // The tree root takes ownership; walk is a plain pointer that stays valid while the root
        // keeps the node.
        walk = static_cast<WalkEvent*>(env.t.root()->add_child(std::move(w)));
        env.t.step(1.0 / 60);
        // Drops the calls made while the node started, so a test's trace begins with its own
        // actions.
        trace.calls.clear();
    }
    // One tick with these draws: card roll (1 + d % 45), then the walking draws.
    void tick(std::initializer_list<double> draws) {
        env.rng.script(draws);
        walk->tick();
        // The step after the tick lets deferred work run, so a new monster and its group calls can
        // be checked at once.
        env.t.step(1.0 / 60);
    }
};
}  // namespace

TEST(WalkEvent, StartFindsTheMapAndShowsTheJourney) {
    Walk w;
    EXPECT_EQ(w.walk->row["id"], 1);
    EXPECT_DOUBLE_EQ(w.walk->role_speed, 26);
    EXPECT_EQ(w.walk->moster_list, (S{"哥布林", "史莱姆"}));
    EXPECT_EQ(w.walk->distance_text, "旅行路程：0M");
    EXPECT_EQ(w.walk->end_text, "终点距离：2KM");
    EXPECT_EQ(w.walk->map_text, "地图1·初");
    w.env.role_rec["mode"] = 2;
    w.env.speed_v = 2550;
    w.walk->roleDataUpdate();
    // The changed mode reaches the label through reload, while role_speed follows roleDataUpdate,
    // as the second call below shows without a reload.
    w.walk->reload();
    EXPECT_EQ(w.walk->map_text, "地图1·初 地狱");
    EXPECT_DOUBLE_EQ(w.walk->role_speed, 1 + 50.5);
    // A huge speed value checks the ceiling: role_speed stops at 1000.
    w.env.speed_v = 1e9;
    w.walk->roleDataUpdate();
    EXPECT_DOUBLE_EQ(w.walk->role_speed, 1000);
}

TEST(WalkEvent, AMapWithoutARowKeepsItsHellLabelFromGrowing) {
    BattleField f;
    f.env.role_rec["mode"] = 2;
    // Set before the node is added, because the map is looked up at start. That is why this test
    // builds the node itself and does not use Walk.
    f.env.map_rec["local_id"] = 11;  // the map data has no such row
    auto w = std::make_unique<WalkEvent>(f.env);
    w->ticking = false;
    auto* walk = static_cast<WalkEvent*>(f.env.t.root()->add_child(std::move(w)));
    f.env.t.step(1.0 / 60);
    const std::string first = walk->map_text;
    for (int i = 0; i < 3; ++i) {
        f.env.rng.script({44, 139});
        walk->tick();
    }
    EXPECT_EQ(walk->map_text, first);
    // Walking goes on without a row: three ticks of 26 make 78.
    EXPECT_DOUBLE_EQ(f.env.map_rec["local_distance"].get<double>(), 78);
}

TEST(WalkEvent, StaminaEverySixtyTicksAndOnlyStaminaInADungeon) {
    Walk w;
    w.env.role_rec["strength"] = 199;
    w.env.in_fb = true;
    // Stamina is paid on the 60th tick, so 59 ticks leave 199 as it was. The next one adds 2 in
    // one go and ends at 201, and two more full periods of 60 add nothing.
    for (int i = 0; i < 59; ++i) w.walk->tick();
    EXPECT_DOUBLE_EQ(w.env.role_rec["strength"].get<double>(), 199);
    w.walk->tick();
    EXPECT_DOUBLE_EQ(w.env.role_rec["strength"].get<double>(), 201);
    for (int i = 0; i < 120; ++i) w.walk->tick();
    EXPECT_DOUBLE_EQ(w.env.role_rec["strength"].get<double>(), 201);  // at the cap nothing counts
    // 180 ticks in the dungeon walk no distance, although the status was not changed from its
    // start value.
    EXPECT_DOUBLE_EQ(w.env.map_rec["local_distance"].get<double>(), 0);
    EXPECT_EQ(w.env.rng.scripted_left(), 0u);
}

TEST(WalkEvent, WalkingAddsDistanceAndEncountersSpawn) {
    Walk w;
    w.env.rng.script({44, 139});  // no card (46 >= 1), no encounter
    w.walk->tick();
    EXPECT_DOUBLE_EQ(w.env.map_rec["local_distance"].get<double>(), 26);
    EXPECT_EQ(w.walk->distance_text, "旅行路程：26M");
    // The distance is added before the encounter is rolled, so the tick that meets a monster still
    // counts: 26 + 26 = 52.
    w.tick({44, 99, 0});  // encounter (99 < 100), first name
    EXPECT_EQ(w.env.status, WalkStatus::WAIT_ATK);
    // The order matters as much as the calls: the status update goes out first, then the monster
    // is added, and the wait for the fight comes last.
    EXPECT_EQ(w.trace.only({"role_status.roleStatusUpdate", "land.addMoster", "role_status.wait_atk"}),
              (S{"role_status.roleStatusUpdate", "land.addMoster", "role_status.wait_atk"}));
    ASSERT_NE(w.monster(), nullptr);
    EXPECT_DOUBLE_EQ(w.env.map_rec["local_distance"].get<double>(), 52);
    // while not walking nothing moves
    w.tick({44});
    EXPECT_DOUBLE_EQ(w.env.map_rec["local_distance"].get<double>(), 52);
}

TEST(WalkEvent, EncounterThresholdFollowsTheSetting) {
    // Each pair of rows sits on both sides of a threshold: with speed on, 99 fights and 100 does
    // not; with it off, 9 fights and 10 does not. The last row sets abyss_auto, where no encounter
    // follows, so its tick scripts the card roll alone.
    struct { bool speed; bool sy; double draw; bool fight; } rows[] = {
        {true, false, 99, true}, {true, false, 100, false}, {false, false, 9, true}, {false, false, 10, false},
        {true, true, 0, false}};
    for (auto r : rows) {
        Walk w;
        w.env.setting["speed"] = r.speed;
        w.env.abyss_auto = r.sy;
        if (r.sy) w.tick({44});
        else w.tick({44, r.draw, 0});
        EXPECT_EQ(w.env.status != WalkStatus::WALK, r.fight) << r.speed << " " << r.draw;
    }
}

TEST(WalkEvent, TheLordComesWhenTheDistanceIsReachedWithoutAnEncounterRoll) {
    Walk w;
    w.env.catalogue.push_back(FakeEnv::moster("领主1", "领主级", 100, 10, 0, 0));
    // One tick of 26 takes 1990 to 2016, past the map's 2000. The overshoot is kept in the record
    // and not cut back to 2000.
    w.env.map_rec["local_distance"] = 1990;
    w.env.map_rec["local_lv"] = 3;
    w.env.rng.script({44, 99, 99, 99, 99});  // card roll; four empty drop slots of the lord
    w.walk->tick();
    w.env.t.step(1.0 / 60);
    EXPECT_EQ(w.env.titles, S{"领主来袭"});
    // An empty script proves that no encounter roll was taken: the five draws are used up by the
    // card roll and the lord's drop slots.
    EXPECT_EQ(w.env.rng.scripted_left(), 0u);
    ASSERT_NE(w.monster(), nullptr);
    EXPECT_EQ(w.monster()->data["name"], "领主1");
    EXPECT_DOUBLE_EQ(w.env.map_rec["local_distance"].get<double>(), 2016);
}

TEST(WalkEvent, CardEventsFillSlotsInOrder) {
    Walk w;
    w.env.status = WalkStatus::IDLE;  // not walking: only the card roll draws
    S got;
    // Records the slot number and the card name together, so one string shows both which slot was
    // filled and with what.
    w.walk->set_event = [&](size_t slot, const json& c) { got.push_back(std::to_string(slot) + util::str(c, "card_name")); };
    // A draw of 0 gives the lowest roll, 1. A lost roll raises the limit by one for the next tick,
    // so the same draw loses against 1 here and wins against 2 on the next line.
    w.tick({0});  // i = 1 < 1: no
    w.tick({0, 700, 5});  // i = 1 < 2: event, 601..999 -> index 6 (sixth of 0,1,2,3,4,6)
    EXPECT_EQ(got, S{"0卡6"});
    EXPECT_EQ(w.trace.only({"role_status.eventTrigger"}), S{"role_status.eventTrigger"});
    w.walk->role_lucky = 45;  // from now on every tick wins
    w.tick({0, 400, 6});  // 301..600 -> the seventh of 7, 8, 9, 10, 12, 15, 17
    w.tick({0, 150, 1});  // 101..300 -> 11
    w.tick({0, 60});      // 51..100 -> 13, no second draw
    EXPECT_EQ(got, (S{"0卡6", "1卡17", "2卡11", "3卡13"}));
    // all four full: a winning roll picks nothing and starts counting again
    w.tick({0});
    EXPECT_EQ(w.walk->range_count, 0);
    EXPECT_EQ(w.env.rng.scripted_left(), 0u);
}

TEST(WalkEvent, CardPickTable) {
    // The rows stand on both edges of each band of the first draw: 601 and 600, 301 and 300, 101
    // and 100, 51 and 50, 21 and 20. Inside a band the second draw is a position in that band's
    // list, so 601 with 5 takes the sixth entry, card 6.
    struct { double i; double pick; bool trans; int index; } rows[] = {
        {999, 0, false, 0}, {601, 5, false, 6}, {600, 0, false, 7}, {301, 6, false, 17}, {300, 1, false, 11},
        {101, 0, false, 5}, {100, 0, false, 13}, {51, 0, false, 13}, {50, 0, false, 14}, {21, 0, false, 14},
        {20, 4, true, 12}, {19, 0, true, 16}, {0, 0, true, 16}, {19, 2, false, 9}};
    for (auto r : rows) {
        Walk w;
        if (r.trans) w.env.role_rec["trans"] = json::array();
        w.env.rng.script({r.i, r.pick});
        json c = w.walk->pick_card();
        EXPECT_EQ(c["card_name"], "卡" + std::to_string(r.index)) << r.i;
    }
}

TEST(WalkEvent, LordKillAdvancesTheMapWithFirstClearBonus) {
    Walk w;
    w.walk->walkOver();
    EXPECT_EQ(w.env.map_rec["local_lv"], 2);
    // In map_lock, 1 marks a cleared level, 0 an open one and -1 a locked one. Winning level 1
    // writes the 1 and turns the next entry from -1 to 0.
    EXPECT_EQ(w.env.map_rec["map_lock"][0], json::array({1, 0, -1}));
    EXPECT_EQ(w.env.grants, S{"红宝石 500"});
    EXPECT_EQ(w.env.toasts, S{"首次通关，额外获得500红宝石"}) << "one toast for the one payment";
    ASSERT_EQ(w.env.win_boxes.size(), 1u);
    // An ordered_json object compares its keys in order too, so exp, gold and skill must be
    // written in this sequence for the test to pass.
    EXPECT_EQ(w.env.win_boxes[0], (json{{"exp", 100}, {"gold", 50}, {"skill", 2}}));
    EXPECT_EQ(w.env.saves, 1);
    EXPECT_EQ(w.env.status, WalkStatus::IDLE);
    w.walk->walkOver();
    w.walk->walkOver();
    // Clearing the third level moves on to level 1 of the next map and opens its first entry.
    EXPECT_EQ(w.env.map_rec["local_id"], 2);
    EXPECT_EQ(w.env.map_rec["local_lv"], 1);
    EXPECT_EQ(w.env.map_rec["map_lock"][0], json::array({1, 1, 1}));
    EXPECT_EQ(w.env.map_rec["map_lock"][1], json::array({0, -1, -1}));
    // the panel keeps the old row until next_land
    EXPECT_EQ(w.walk->row["id"], 1);
    // walkOver moves the record on, while next_land loads the new row and its monster list. Until
    // then the record says map 2 and the panel still works with map 1.
    w.walk->next_land();
    EXPECT_EQ(w.walk->row["id"], 2);
    EXPECT_EQ(w.env.titles.back(), "抵达新目的地 地图2▪初");
    EXPECT_EQ(w.walk->moster_list, (S{"蘑菇怪", "骷髅战士"}));
}

TEST(WalkEvent, ReplayingAClearedLevelReopensTheNextOneWithItsFirstClearBonus) {
    Walk w;
    // All three levels of map 1 start as cleared and map 2 is partly done, so each entry that goes
    // back to 0 can be seen.
    w.env.map_rec["map_lock"][0] = json::array({1, 1, 1});
    w.env.map_rec["map_lock"][1] = json::array({1, 0, -1});
    w.env.map_rec["local_lv"] = 1;
    w.walk->walkOver();  // replay of level 1: no bonus, level 2 opened again
    // A win writes 0 into the following entry even when it held 1. The bonus depends on the won
    // entry being 0, which is why level 2 pays again on the next win.
    EXPECT_EQ(w.env.map_rec["map_lock"][0], json::array({1, 0, 1}));
    EXPECT_TRUE(w.env.grants.empty());
    EXPECT_FALSE(w.env.win_boxes[0].contains("skill"));
    w.walk->walkOver();  // level 2 counts as a first clear again
    EXPECT_EQ(w.env.grants, S{"红宝石 500"});
    EXPECT_EQ(w.env.win_boxes[1]["skill"], 2);
    EXPECT_EQ(w.env.map_rec["map_lock"][0], json::array({1, 1, 0}));
    w.walk->walkOver();  // level 3, then map 2 level 1 reopened
    EXPECT_EQ(w.env.grants, (S{"红宝石 500", "红宝石 500"}));
    // The same rule crosses the map border: map 2 level 1 goes from 1 to 0, while its other two
    // entries keep their values.
    EXPECT_EQ(w.env.map_rec["map_lock"][1], json::array({0, 0, -1}));
    EXPECT_EQ(w.env.map_rec["local_id"], 2);
}

TEST(WalkEvent, LastLevelOfTheLastMapGrantsTheBonusOnce) {
    Walk w;
    w.env.map_rec["local_id"] = 10;
    w.env.map_rec["local_lv"] = 3;
    // The last level is open but not yet cleared. The first win clears it and pays; there is no
    // later level to open, so the second win finds it cleared and pays nothing.
    w.env.map_rec["map_lock"][9] = json::array({1, 1, 0});
    w.env.map_rec["local_distance"] = 2100;
    w.walk->walkOver();
    w.walk->walkOver();
    EXPECT_EQ(w.env.grants, S{"红宝石 500"});
    EXPECT_EQ(w.env.map_rec["local_id"], 10);
    EXPECT_DOUBLE_EQ(w.env.map_rec["local_distance"].get<double>(), 0);
    EXPECT_EQ(std::count(w.env.toasts.begin(), w.env.toasts.end(), "恭喜通关苍澜王域！"), 2);
}

TEST(WalkEvent, LostLordFightSetsHalfTheMapBackOnlyInTheNormalWorld) {
    Walk w;
    w.env.map_rec["local_distance"] = 2600;
    w.env.status = WalkStatus::DIE;
    w.walk->killReBack();
    // The result is 1000, half of the map's 2000. Taking 1000 off the overshot 2600 would leave
    // 1600.
    EXPECT_DOUBLE_EQ(w.env.map_rec["local_distance"].get<double>(), 1000);
    EXPECT_EQ(w.env.status, WalkStatus::WALK);
    EXPECT_EQ(w.env.map_saves, 1);
    w.env.world = World::DARK;
    w.env.map_rec["local_distance"] = 1500;
    w.walk->killReBack();
    // In the dark world the distance stays and the map is not saved again, yet the hero still ends
    // up walking.
    EXPECT_DOUBLE_EQ(w.env.map_rec["local_distance"].get<double>(), 1500);
    EXPECT_EQ(w.env.map_saves, 1);
    EXPECT_EQ(w.env.status, WalkStatus::WALK);
}

TEST(WalkEvent, WorldSwitches) {
    Walk w;
    // The background must be in the tree before the world changes, because it is reached through a
    // group call.
    auto* bg = w.env.t.root()->make_child<MainBackground>(w.env);
    w.env.t.step(1.0 / 60);
    w.walk->dark_land();
    w.env.t.step(1.0 / 60);
    EXPECT_EQ(w.env.world, World::DARK);
    EXPECT_EQ(bg->map_id, 7);
    EXPECT_EQ(w.walk->distance_text, "旅行路程：???");
    EXPECT_EQ(w.walk->map_text, "暗黑之地 Lv.1");
    // The filter also names main.go_home_btn, so its absence from the expected list checks that
    // switching worlds does not call it.
    EXPECT_EQ(w.trace.only({"main.go_home_btn", "background.changeBackGround", "land.clearMoster"}),
              (S{"background.changeBackGround", "land.clearMoster"}));
    // the dark world walks no distance; every encounter is the shadow ghost
    w.env.catalogue.push_back(FakeEnv::moster("暗影鬼", "普通级", 100, 10, 0, 0));
    // The draws are the card roll, the encounter roll, the name and four empty drop slots.
    w.tick({44, 0, 0, 99, 99, 99, 99});
    EXPECT_DOUBLE_EQ(w.env.map_rec["local_distance"].get<double>(), 0);
    ASSERT_NE(w.monster(), nullptr);
    // rfind with position 0 is a prefix test, so the name may carry an addition after the ghost's
    // own name.
    EXPECT_EQ(w.monster()->data["name"].get<std::string>().rfind("暗影鬼", 0), 0u);
    w.walk->next_land();
    w.env.t.step(1.0 / 60);
    EXPECT_EQ(w.env.world, World::NOR);
    EXPECT_EQ(bg->map_id, 1);
    EXPECT_EQ(w.monster(), nullptr);
}

TEST(MainBackground, LayerSetsAndScrollStyles) {
    FakeEnv env;
    auto* bg = env.t.root()->make_child<MainBackground>(env);
    env.t.step(1.0 / 60);
    env.t.call_group(groups::background::changeBackGround, {int64_t{3}});
    env.t.step(1.0 / 60);
    EXPECT_EQ(bg->layers[0]->texture, "textrue/background/map3/far.png");
    // A layer that the new map does not use gets an empty texture, so no picture from the map
    // before stays behind.
    EXPECT_EQ(bg->layers[2]->texture, "");
    bg->changeBackGround(4);
    EXPECT_EQ(bg->layers[6]->texture, "textrue/background/map4/Hills Layer 05.png");
    EXPECT_EQ(bg->layers[5]->texture, "");
    EXPECT_EQ(bg->layers[7]->texture, MainBackground::kGround);
    bg->changeBackGround(9);
    EXPECT_EQ(bg->layers[4]->texture, "textrue/background/2_game_background/layers/5.png");
    EXPECT_EQ(bg->layers[5]->texture, "");
    // during a fight: the whole sky stands still on maps 2..6, 8..10; map 1 and the dark world drift
    for (int id : {2, 6, 8, 10})
        for (int l = 0; l < 7; ++l) EXPECT_EQ(MainBackground::rate(id, l, false), 0) << id << " " << l;
    EXPECT_EQ(MainBackground::rate(1, 1, false), 15);
    EXPECT_EQ(MainBackground::rate(1, 3, false), 0);
    EXPECT_EQ(MainBackground::rate(7, 0, true), 0);
    EXPECT_EQ(MainBackground::rate(7, 2, false), 10);
    EXPECT_EQ(MainBackground::rate(7, 5, true), -15);
    EXPECT_EQ(MainBackground::rate(-1, 1, false), -18);
    EXPECT_EQ(MainBackground::rate(-2, 2, true), -23);
    EXPECT_EQ(MainBackground::rate(-1, 5, true), 0);
    bg->changeBackGround(2);
    // Starts from a known offset, since the earlier steps may have scrolled the layer.
    bg->layers[0]->scroll = 0;
    env.status = WalkStatus::WALK;
    for (int i = 0; i < 60; ++i) env.t.step(1.0 / 60);
    // Rates count per second: 60 steps of 1/60 second at -15 move the layer by -15.
    EXPECT_NEAR(bg->layers[0]->scroll, -15, 1e-6);
    env.status = WalkStatus::ATK;
    for (int i = 0; i < 60; ++i) env.t.step(1.0 / 60);
    EXPECT_NEAR(bg->layers[0]->scroll, -15, 1e-6);  // offsets stay; the sky stands still
}
