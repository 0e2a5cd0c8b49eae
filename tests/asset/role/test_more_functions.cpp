// The more-functions popup of the main scene.
#include "HeroInfoFixture.h"

#include <chrono>
#include <thread>
#include <tuple>

#include "asset/YsAsset/DungeonEntry.h"
#include "asset/main/MoreFunctions.h"
#include "asset/main/SoulTrialScene.h"
#include "asset/main/SySence.h"
#include "asset/main/WorldBossScene.h"
#include "asset/net/GameWebSocketClient.h"
#include "asset/net/StandinServer.h"
#include "asset/role/RoleTransfer.h"
#include "asset/role/RoleTransferSkill.h"
#include "asset/script/bag/RewardBox.h"
#include "asset/script/player/Player.h"
#include "database/StoreTestAccess.h"
#include "util/Utils.h"

// Presses the popup's entries by number over an entered main scene and checks which screen
// appears, which toast comes and what is saved. SetUp keeps pointers to the popup and the player
// and calls calm(), because several entries refuse a hero who is fighting or in a dungeon.
// opened() turns the scene's children into titles and close_opened() clears them, so one test can
// go through many entries. The sign-in depends on a network answer, so its test swaps the user
// channel and runs frames until the waiting flag drops.
struct MoreTest : HeroInfoFixture {
    MoreFunctions* more = nullptr;
    hero::Player* player = nullptr;
    void SetUp() override {
        HeroInfoFixture::SetUp();
        ASSERT_NE(enter(), nullptr);
        m->press_more();
        more = dynamic_cast<MoreFunctions*>(m->find_node("more_bg", false));
        ASSERT_NE(more, nullptr);
        player = g.role->_player.as<hero::Player>();
        ASSERT_NE(player, nullptr);
        calm();
    }
    // The hero walks, free of any fight.
    void calm() {
        player->is_in_fb = false;
        player->is_atk = false;
        player->world_mode = hero::NOR;
        g.role->set_walk_status(Utils::WALK);
    }
    // Titles of the screens opened under the main scene, in order.
    std::vector<std::string> opened() {
        std::vector<std::string> out;
        for (const auto& c : m->children()) {
            // A closed screen stays among the children until a frame runs; without this it would
            // still be listed as open.
            if (c->is_queued_for_deletion()) continue;
            // The dungeon entry screens share one class and are told apart by kind(), while the
            // others are known by their type.
            if (auto* d = dynamic_cast<DungeonEntryScene*>(c.get())) out.push_back(d->kind());
            if (dynamic_cast<SySence*>(c.get())) out.push_back("深渊领主");
            if (dynamic_cast<SoulTrialScene*>(c.get())) out.push_back("灵魂试炼");
            if (dynamic_cast<WorldBossScene*>(c.get())) out.push_back("世界BOSS");
            if (dynamic_cast<RoleTransfer*>(c.get())) out.push_back("转职");
            if (dynamic_cast<RoleTransferSkill*>(c.get())) out.push_back("转职技能");
        }
        return out;
    }
    // Queues the deletions while walking the children and lets frame() carry them out afterwards,
    // so the list does not change under the loop. The popup is none of the types named here and
    // stays.
    void close_opened() {
        for (const auto& c : m->children()) {
            if (dynamic_cast<SySence*>(c.get()) || dynamic_cast<SoulTrialScene*>(c.get()) ||
                dynamic_cast<WorldBossScene*>(c.get()) || dynamic_cast<DungeonEntryScene*>(c.get()) ||
                dynamic_cast<RoleTransfer*>(c.get()) || dynamic_cast<RoleTransferSkill*>(c.get()))
                c->queue_free();
        }
        frame();
    }
    // A user channel under the main scene whose time source refuses at once: the sign-in then
    // answers on the device's day, a few frames later.
    GameWebSocketClient* add_game_net() {
        net::ServerConfig cfg;
        cfg.host = "127.0.0.1";
        int port = 0;
        {
            // The server lives for this block alone. It yields a port that could be opened, and
            // once it is gone nothing of the test listens there, so a connection is refused
            // quickly instead of waiting for the timeout.
            net::StandinServer s;
            port = s.api_port();
        }
        cfg.user_port = port;
        cfg.time_url = "http://127.0.0.1:" + std::to_string(port) + "/";
        cfg.timeout = std::chrono::milliseconds(1000);
        m->remove_child(m->get_child("GameNet"));  // the main scene's own, set up offline
        auto* c = static_cast<GameWebSocketClient*>(m->add_child(std::make_unique<GameWebSocketClient>(g, cfg)));
        c->retry_period = 1000;
        return c;
    }
    bool pump_until(const std::function<bool()>& pred) {
        // The limit is three seconds of real time, not a number of frames, because the answer
        // hangs on a network attempt. The short sleep in the loop leaves time to other threads.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < end) {
            frame();
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Asked once more, so a change during the last sleep still counts.
        return pred();
    }
};

TEST_F(MoreTest, IsOneNodeOfTheMainSceneShownByTheMoreButton) {
    EXPECT_TRUE(more->visible);
    more->press_close();
    EXPECT_FALSE(more->visible);
    m->press_more();
    // The same pointer as in SetUp: pressing the button again shows the existing node and does not
    // add a second one.
    EXPECT_EQ(m->find_node("more_bg", false), more);
    EXPECT_TRUE(more->visible);
    EXPECT_EQ(more->caption(11), "排行榜");
}

TEST_F(MoreTest, EntriesOpenTheirScreensUnderTheMainSceneAndHide) {
    // Entries 3 and 9 open the hang-up settings and the daily ad rewards (tests/asset/eventScene).
    const std::vector<std::pair<int, std::string>> entries = {
        {2, "深渊领主"}, {7, "剑王副本"},
        {8, "转职"},     {10, "火神副本"}, {12, "传奇副本"},
        {13, "天使之怒"}, {14, "灵魂试炼"}, {15, "世界BOSS"}};
    for (const auto& [entry, title] : entries) {
        // The popup hid itself on the previous entry and must be shown again. close_opened() below
        // matters as well, since a screen left over would put a second title into the list.
        m->press_more();
        more->press_entry(entry);
        EXPECT_FALSE(more->visible) << entry;
        EXPECT_EQ(opened(), std::vector<std::string>{title}) << entry;
        close_opened();
    }
    // Checked after the loop: none of the entries above may have opened its screen with a message
    // besides.
    EXPECT_TRUE(g.toast_log.empty());
    m->press_more();
    more->press_entry(5);
    EXPECT_FALSE(more->visible);
    // FbScene is not among the types opened() knows, so it is looked up by node name.
    EXPECT_NE(m->find_node("FbScene", false), nullptr);
    // The leaderboards are their own panel.
    m->press_more();
    more->press_entry(11);
    EXPECT_FALSE(more->visible);
    EXPECT_NE(m->find_node("TapTapLeaderboardScene", false), nullptr);
}

TEST_F(MoreTest, DungeonEntriesRefuseWhileTheHeroIsHeldButTheSoulTrialOpens) {
    player->is_in_fb = true;
    for (int entry : {5, 7, 10, 12, 13, 15}) {
        // The comparison covers the whole log, so the toast of the previous entry has to go first.
        g.toast_log.clear();
        more->press_entry(entry);
        EXPECT_EQ(g.toast_log, std::vector<std::string>{"已经在副本中了"}) << entry;
        // A refusal leaves the popup open, whereas an entry that opens its screen hides it.
        EXPECT_TRUE(more->visible) << entry;
        EXPECT_TRUE(opened().empty()) << entry;
    }
    // Still in the dungeon: entry 14 does not ask for a free hero.
    more->press_entry(14);
    EXPECT_EQ(opened(), std::vector<std::string>{"灵魂试炼"});
}

TEST_F(MoreTest, TheAbyssRefusesOnlyInTheElementDomain) {
    player->world_mode = hero::YS;
    more->press_entry(2);
    EXPECT_EQ(g.toast_log, std::vector<std::string>{"当前处于元素领域中，请先离开"});
    EXPECT_TRUE(more->visible);
    // The mode alone decides here. With DARK in place of YS the abyss opens, even though is_in_fb
    // is set and would stop the dungeon entries.
    player->world_mode = hero::DARK;
    player->is_in_fb = true;
    more->press_entry(2);
    EXPECT_EQ(opened(), std::vector<std::string>{"深渊领主"});
}

TEST_F(MoreTest, TheLavaDungeonEntryShowsItsLevelLock) {
    StoreTestAccess::role(*g.role)["role_lv"] = 32;
    // An empty note means no lock. Entry 5 keeps its note at level 32 and loses it at exactly
    // 1000.
    EXPECT_EQ(more->lock_note(5), "1000级解锁");
    for (int e : {1, 7, 10, 12, 13, 14, 15}) EXPECT_EQ(more->lock_note(e), "") << e;
    StoreTestAccess::role(*g.role)["role_lv"] = 1000;
    EXPECT_EQ(more->lock_note(5), "");
}

TEST_F(MoreTest, TheSlimeComesOnlyToAWalkingHero) {
    // The refusal names what runs when something does.
    const std::vector<std::tuple<const char*, std::function<void()>, std::string>> fights = {
        {"attacking", [&] { player->is_atk = true; }, "战斗状态无法召唤史莱姆（正在战斗，结束后再试）"},
        {"in a dungeon", [&] { player->is_in_fb = true; }, "战斗状态无法召唤史莱姆（副本进行中，结束后再试）"},
        {"waiting to attack", [&] { g.role->set_walk_status(Utils::WAIT_ATK); }, "战斗状态无法召唤史莱姆"},
        {"standing", [&] { g.role->set_walk_status(Utils::IDLE); }, "战斗状态无法召唤史莱姆"},
    };
    for (const auto& [what, set, toast] : fights) {
        // Undoes the previous case; otherwise is_atk from the first would still be set in the
        // second and change the toast.
        calm();
        set();
        g.toast_log.clear();
        calls.clear();
        more->press_entry(6);
        // A frame passes before counting, so a call delivered with the frame and not at the press
        // would be noticed too.
        frame();
        EXPECT_EQ(g.toast_log, std::vector<std::string>{toast}) << what;
        EXPECT_EQ(count("land/call_slime"), 0u) << what;
    }
    calm();
    calls.clear();
    g.toast_log.clear();
    more->press_entry(6);
    frame();
    EXPECT_EQ(count("land/call_slime"), 1u);
    EXPECT_TRUE(g.toast_log.empty());
    // Calling the slime opens no screen, and the popup stays up.
    EXPECT_TRUE(more->visible);
}

TEST_F(MoreTest, TheTransferEntryFollowsTheTransfer) {
    more->press_entry(8);
    EXPECT_EQ(opened(), std::vector<std::string>{"转职"});
    close_opened();
    // One pair in trans is enough for the hero to count as transferred, and entry 8 then leads to
    // the skills.
    role()["trans"] = json::array({json::array({1, 1})});
    m->press_more();
    more->press_entry(8);
    EXPECT_EQ(opened(), std::vector<std::string>{"转职技能"});
}

TEST_F(MoreTest, TransferringFromEntryEightIsSavedAndLeadsToTheSkills) {
    more->press_entry(8);
    EXPECT_FALSE(more->visible);
    RoleTransfer* t = nullptr;
    for (const auto& c : m->children())
        if (auto* x = dynamic_cast<RoleTransfer*>(c.get())) t = x;
    ASSERT_NE(t, nullptr);
    t->press_transfer();
    frame();
    // The full list is compared, so the transfer screen must be gone as well as the skill screen
    // there.
    EXPECT_EQ(opened(), std::vector<std::string>{"转职技能"});
    // Read from the saved file and not from memory: the transfer saves by itself, without a call
    // from the test.
    EXPECT_EQ(disk_role()["trans"], json::parse("[[1,1],[2,1],[3,1]]"));
    EXPECT_EQ(more->caption(8), "转职技能");
}

TEST_F(MoreTest, DailySignInSendsOneRequestAndGrantsOnce) {
    // Needed for the waiting state: the main scene's own channel decides at once, as the next test
    // shows, and a second press during the wait could not be tried.
    add_game_net();
    const double logins = util::num(role()["ach"]["ach_count"], "login_count");
    more->press_entry(4);
    EXPECT_TRUE(more->is_in_day_gif());
    more->press_entry(4);  // no answer yet: nothing more
    ASSERT_TRUE(pump_until([&] { return !more->is_in_day_gif(); }));
    frame(3);
    EXPECT_EQ(util::num(role()["ach"]["ach_count"], "login_count"), logins + 1);
    int boxes = 0;
    // Exactly one box: the second press during the wait must not lead to a second grant.
    for (const auto& c : m->children()) boxes += dynamic_cast<bag::CdkBox*>(c.get()) != nullptr;
    EXPECT_EQ(boxes, 1);
    EXPECT_FALSE(more->visible);
    // Tested for being filled in and not for its value, which depends on the day the test runs.
    EXPECT_FALSE(role()["daily_sign_in_date"].get<std::string>().empty());
    // The same day again: told so, the popup stays.
    m->press_more();
    g.toast_log.clear();
    more->press_entry(4);
    ASSERT_TRUE(pump_until([&] { return !more->is_in_day_gif(); }));
    // The log was cleared before the press, so this one message is all that a repeated sign-in may
    // give.
    EXPECT_EQ(g.toast_log, std::vector<std::string>{"今日已经领取过了，明天再来吧"});
    EXPECT_TRUE(more->visible);
    EXPECT_EQ(util::num(role()["ach"]["ach_count"], "login_count"), logins + 1);
}

TEST_F(MoreTest, TheMainScenesUserChannelSignsInWithoutAServer) {
    // No game server or time source set: the device's day decides at once.
    more->press_entry(4);
    // No frame is run in between: the flag is down again by the time the press returns.
    EXPECT_FALSE(more->is_in_day_gif());
    EXPECT_FALSE(more->visible);
    EXPECT_FALSE(role()["daily_sign_in_date"].get<std::string>().empty());
    // opened() does not look for reward boxes, so the empty list speaks of the dungeon, boss and
    // transfer screens alone.
    EXPECT_TRUE(opened().empty());
}
