// The challenge screens on the main scene's own battlefield: the fights they start run to their
// end and hand their results back to the screens.
#include "TrialFixture.h"

#include "asset/main/Groups.h"
#include "asset/main/Land.h"
#include "asset/script/moster/BaseMoster.h"
#include "asset/main/SoulTrialScene.h"
#include "asset/main/SySence.h"
#include "asset/main/WorldBossScene.h"
#include "asset/map/MapScene.h"
#include "database/MapDataBase.h"
#include "database/SettingDataBase.h"

namespace {
struct OnTheField : TrialFixture {
    Land* land = nullptr;
    void SetUp() override {
        TrialFixture::SetUp();
        land = dynamic_cast<Land*>(m->battlefield());
        ASSERT_NE(land, nullptr);
        g.broadcast(groups::land::clearMoster);
        frame();
    }
    // A hero whose spent soul points and blessings put it far beyond the first layers and bosses.
    void strong_hero() {
        trial()["attr"] = json::array({1e6, 1e6, 1e6, 1e6, 1e6});
        trial()["bless"]["truth"] = 15;
        trial()["bless"]["barrier"] = 20;
        g.role->refresh();
        frame();
    }
    // Runs the game until the condition holds or the seconds are up.
    bool run_until(const std::function<bool()>& done, double limit) {
        for (int i = 0; i < static_cast<int>(limit * 60) && !done(); ++i) frame();
        return done();
    }
    int64_t layer() { return util::whole(trial(), "layer"); }
};
}  // namespace

TEST_F(OnTheField, AWonTrialFightMovesTheScreenUpALayer) {
    strong_hero();
    auto* st = m->make_child<SoulTrialScene>(*sh);
    st->press_challenge();
    EXPECT_TRUE(g.toast_log.empty()) << g.toast_log.front();
    EXPECT_TRUE(land->is_in_soul_trial);
    st->refresh_buttons();
    EXPECT_EQ(st->challenge_button().text, "挑战中");
    ASSERT_TRUE(run_until([&] { return layer() == 2; }, 30));
    frame();
    EXPECT_NE(st->info_text().find("当前层数：1\n"), std::string::npos);
    EXPECT_FALSE(land->is_in_soul_trial);
    EXPECT_FALSE(st->is_auto_challenge);
    seconds(3);
    EXPECT_EQ(layer(), 2);  // no automatic fight follows a single challenge
}

TEST_F(OnTheField, TheAutoModeClimbsUntilTheScreenCloses) {
    strong_hero();
    auto* st = m->make_child<SoulTrialScene>(*sh);
    st->press_auto();
    ASSERT_TRUE(run_until([&] { return layer() >= 4; }, 60));
    EXPECT_TRUE(st->is_auto_challenge);
    st->press_close();
    frame();
    // The fight under way ends and is paid; no other follows.
    ASSERT_TRUE(run_until([&] { return !land->is_in_soul_trial && !hero_flags(g).busy(); }, 30));
    const int64_t reached = layer();
    seconds(5);
    EXPECT_EQ(layer(), reached);
    EXPECT_FALSE(land->is_in_soul_trial);
}

TEST_F(OnTheField, ALostTrialFightStopsTheAutoMode) {
    trial()["layer"] = 250;  // far beyond a new hero
    auto* st = m->make_child<SoulTrialScene>(*sh);
    st->press_auto();
    ASSERT_TRUE(land->is_in_soul_trial);
    ASSERT_TRUE(run_until([&] { return !st->is_auto_challenge; }, 120));
    EXPECT_EQ(layer(), 250);
    EXPECT_EQ(st->auto_button().text, "自动挑战");
}

TEST_F(OnTheField, AWorldBossWinUsesATryAndUnlocksTheOneTapChallenge) {
    strong_hero();
    role()["role_lv"] = 60;
    auto* wb = m->make_child<WorldBossScene>(*sh);
    ASSERT_EQ(wb->selected(), 0);
    wb->press_challenge();
    EXPECT_TRUE(wb->is_queued_for_deletion());
    EXPECT_TRUE(land->is_in_world_boss);
    ASSERT_TRUE(run_until([&] { return g.role->has_world_boss_first_clear("wb_1"); }, 60));
    EXPECT_EQ(g.role->get_world_boss_today_remaining("wb_1"), 9);
    EXPECT_EQ(held(76), 1);
    ASSERT_TRUE(run_until([&] { return !hero_flags(g).busy(); }, 5));

    wb = m->make_child<WorldBossScene>(*sh);
    EXPECT_EQ(wb->quick_text(), "一键挑战");
    g.toast_log.clear();
    wb->press_quick();
    EXPECT_EQ(g.toast_log, std::vector<std::string>{"世界BOSS一键挑战成功，共挑战9次"});
    EXPECT_EQ(held(76), 10);
    EXPECT_NE(wb->info_text().find("今日剩余挑战次数：0/10\n世界之心持有：10\n"), std::string::npos);
    EXPECT_EQ(wb->challenge_text(), "今日次数已用完");
}

TEST_F(OnTheField, TheAbyssScreenShowsTheLayerRisingWhileItsChainRuns) {
    strong_hero();
    auto* sy = m->make_child<SySence>(*sh);
    sy->press_toggle();
    sy->press_challenge();
    frame();
    ASSERT_TRUE(run_until([&] { return util::whole(role(), "sy") >= 2; }, 60));
    EXPECT_EQ(sy->layer_label(), "当前深渊层数 " + std::to_string(util::whole(role(), "sy")));
    sy->press_mask();
    frame();
    EXPECT_FALSE(g.settings->sy_auto());
    ASSERT_TRUE(run_until([&] { return !hero_flags(g).busy(); }, 30));
    const int64_t reached = util::whole(role(), "sy");
    seconds(5);
    EXPECT_EQ(util::whole(role(), "sy"), reached);
}


TEST_F(OnTheField, AMapChoiceDuringAChallengeEndsItTheHeroWalksOnAndTheNextChallengeIsTaken) {
    role()["role_lv"] = 60;
    json map = g.maps->map_data();
    map["map_lock"][0][1] = 0;  // the first map's second level is open
    g.maps->put_map(map);
    auto* maps = dynamic_cast<MapScene*>(m->find_node("MapScene"));
    ASSERT_NE(maps, nullptr);
    struct Case {
        const char* what;
        std::function<void()> start;  // from the challenge's screen, which is then closed
        std::function<bool()> running;
    };
    const Case cases[] = {
        {"world boss",
         [&] { m->make_child<WorldBossScene>(*sh)->press_challenge(); },
         [&] { return land->is_in_world_boss; }},
        {"soul trial",
         [&] {
             auto* st = m->make_child<SoulTrialScene>(*sh);
             st->press_challenge();
             st->press_close();
         },
         [&] { return land->is_in_soul_trial; }},
    };
    int level = 1;
    for (const auto& c : cases) {
        c.start();
        frame();
        ASSERT_TRUE(c.running()) << c.what;
        ASSERT_TRUE(player->is_in_fb) << c.what;
        g.role->role_in_atk_attr.hp = 1;  // the fight's wounds
        // The player picks another level on the map screen in the middle of the fight.
        g.toast_log.clear();
        maps->press_map(1)->_on_btn_lv1_pressed(level);
        level = 1 - level;
        frame(3);
        EXPECT_FALSE(c.running()) << c.what;
        EXPECT_FALSE(player->is_in_fb) << c.what;
        EXPECT_EQ(g.role->role_in_atk_attr.hp, g.role->role_in_atk_attr.max_hp) << c.what << ": battle attributes rebuilt";
        // Walking again: the distance grows.
        ASSERT_TRUE(run_until([&] { return util::num(g.maps->map_data(), "local_distance") > 0; }, 10)) << c.what;
        // The next challenge is taken (a road fight that may have begun is cleared first).
        g.broadcast(groups::land::clearMoster);
        frame();
        g.toast_log.clear();
        c.start();
        frame();
        EXPECT_TRUE(c.running()) << c.what << ": " << (g.toast_log.empty() ? "" : g.toast_log.front());
        g.broadcast(groups::land::clearMoster);
        frame(3);
        EXPECT_FALSE(c.running()) << c.what;
        EXPECT_FALSE(player->is_in_fb) << c.what;
    }
}
