// The lava dungeon's selection screen and the run board on a real game context, and one run
// entered from the screen into the main scene's battlefield.
#include "asset/YsAsset/Groups.h"
#include "asset/main/Groups.h"
#include "asset/role/HeroInfoFixture.h"

#include "asset/YsAsset/FbBroad.h"
#include "asset/YsAsset/FbScene.h"
#include "asset/main/ChallengeField.h"
#include "asset/script/bag/GoodsShow.h"
#include "asset/main/Land.h"
#include "asset/script/moster/FbMoster.h"
#include "asset/script/moster/Groups.h"
#include "asset/script/player/Player.h"
#include "database/FireFbDataBase.h"
#include "database/StoreTestAccess.h"

using S = std::vector<std::string>;

namespace {
// Counts whole lines of a log, not mere occurrences. For the log "ab\nb\n" and the line "b", the
// hit at 1 follows an 'a' and is passed over, the hit at 3 follows a newline and counts, so the
// result is 1. A last line without its newline is not counted.
size_t lines_of(const std::string& log, const std::string& line) {
    size_t n = 0, pos = 0;
    const std::string l = line + "\n";
    while ((pos = log.find(l, pos)) != std::string::npos) {
        if (pos == 0 || log[pos - 1] == '\n') ++n;
        // The match ends in a newline, so the search resumes exactly at the start of the next line
        // and cannot skip one.
        pos += l.size();
    }
    return n;
}
}  // namespace

// Base of the screen tests: a game context with a hero of level 1000, an empty bag and no
// equipment. There is no main scene, so calls to the battlefield's group go unanswered. Each group
// call delivered to a node is kept in calls as "group/method".
struct FbScreens : ShellFixture {
    std::vector<std::string> calls;
    void SetUp() override {
        ShellFixture::SetUp();
        // The whole record is replaced, so neither a drawn dungeon (fb1) nor a finished list
        // (fb_over) exists when a test begins.
        StoreTestAccess::role(*g.role) = {{"id", 42}, {"role_lv", 1000}, {"mode", 1}};
        g.bag->put_bag({{"item_array", json::array()}, {"gems", json::array()}, {"max_size", 999}, {"role_id", ""}});
        g.bag->put_equ({{"equ_array", json::array()}, {"role_id", ""}});
        g.tree.set_trace([this](const std::string& grp, const std::string& m, eng::Node*, const eng::Args&) {
            calls.push_back(grp + "/" + m);
        });
    }
    // The trace writes into calls, which is destroyed before the base fixture's g. Without this
    // reset a group call made while the tree is torn down would write to a dead vector.
    void TearDown() override { g.tree.set_trace({}); }
    // The tree owns the screen and the returned pointer only borrows it. The frame lets the screen
    // set itself up before a test reads it.
    FbScene* open_scene() {
        auto* s = g.tree.root()->make_child<FbScene>(g);
        frame();
        return s;
    }
    // Number of goods held, read from the second field of the bag entry. An id that is not in the
    // bag counts as 0.
    int64_t held(int64_t id) {
        const json* p = g.bag->find_in_bag(id);
        return p ? util::whole((*p)[1]) : 0;
    }
};

// The first opening draws a dungeon and stores it in the hero's record under fb1. Later openings
// must show the stored one, or reopening the screen would be a free refresh.
TEST_F(FbScreens, OpeningDrawsTheLavaDungeonOnceAndShowsTheKeys) {
    auto* s = open_scene();
    ASSERT_TRUE(StoreTestAccess::role(*g.role).contains("fb1"));
    const std::string name = util::str(StoreTestAccess::role(*g.role)["fb1"], "name");
    EXPECT_NE(name.find("熔岩副本"), std::string::npos);
    EXPECT_EQ(s->fb_text(), "当前副本：" + name);
    EXPECT_EQ(s->key_text(), "当前拥有副本钥匙：0");  // no keys: the label keeps its text
    s->queue_free();
    // Altering the stored name marks the record: a new draw on the second opening would overwrite
    // it.
    StoreTestAccess::role(*g.role)["fb1"]["name"] = "上神级熔岩副本";
    g.bag->append_bag(FbScene::kKey, 3);
    auto* again = open_scene();
    EXPECT_EQ(util::str(g.fb->now_fb(), "name"), "上神级熔岩副本");
    EXPECT_EQ(again->key_text(), "当前拥有副本钥匙：3");
}

// Each row sets up one reason to be turned away, and the last has none. The single toast shows
// which test stopped the entry, and the key may be spent only when the entry succeeds.
TEST_F(FbScreens, EntryTestsInOrder) {
    struct Row { const char* what; std::function<void(FbScreens&)> set; const char* toast; bool keys; } rows[] = {
        {"below 1000", [](FbScreens& f) { StoreTestAccess::role(*f.g.role)["role_lv"] = 999; }, "1000级解锁熔岩副本", true},
        {"not walking", [](FbScreens& f) { f.g.role->set_walk_status(Utils::IDLE); }, "请在空闲状态下进入副本", true},
        {"no key", [](FbScreens&) {}, "请携带副本钥匙，野外宝箱可开出！", false},
        {"enters", [](FbScreens&) {}, "进入成功", true},
    };
    for (const auto& r : rows) {
        StoreTestAccess::role(*g.role)["role_lv"] = 1000;
        g.role->set_walk_status(Utils::WALK);
        // Keys left over from the row before are used up first, so the bag holds exactly one key
        // or none.
        if (int64_t n = held(FbScene::kKey)) g.bag->use_from_id(FbScene::kKey, n);
        if (r.keys) g.bag->append_bag(FbScene::kKey, 1);
        r.set(*this);
        auto* s = open_scene();
        // Cleared after the screen has opened, so that only the press is judged.
        g.toast_log.clear();
        calls.clear();
        s->press_enter();
        frame();
        EXPECT_EQ(g.toast_log, S{r.toast}) << r.what;
        bool entered = std::string(r.toast) == "进入成功";
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "land/go_fb"), 0) << r.what;  // no battlefield here
        // A successful entry closes the screen, while a refusal leaves it open for another try.
        EXPECT_EQ(s->is_queued_for_deletion() || !g.tree.root()->find_node("FbScene", false), entered) << r.what;
        // The refused rows that had a key still hold it. The row without one and the row that
        // enters both end at 0.
        EXPECT_EQ(held(FbScene::kKey), r.keys && !entered ? 1 : 0) << r.what;
        if (!entered) s->queue_free();
        frame();
    }
}

TEST_F(FbScreens, TheLevelLockShowsBeforeAnyPress) {
    StoreTestAccess::role(*g.role)["role_lv"] = 999;
    auto* s = open_scene();
    EXPECT_EQ(s->lock_text(), "1000级解锁熔岩副本（当前999级）");
    // No frame runs between this change and the next reading, so the lock text follows the stored
    // level directly.
    StoreTestAccess::role(*g.role)["role_lv"] = 1000;
    EXPECT_EQ(s->lock_text(), "");
}

// A refresh costs one key and replaces the stored dungeon. Unlike entering, it has no level limit,
// so it works at level 1.
TEST_F(FbScreens, RefreshTakesAKey) {
    auto* s = open_scene();
    s->press_refresh();
    EXPECT_EQ(g.toast_log, S{"钥匙不足！"});
    g.bag->append_bag(FbScene::kKey, 2);
    StoreTestAccess::role(*g.role)["role_lv"] = 1;  // no level test
    g.toast_log.clear();
    s->press_refresh();
    EXPECT_EQ(g.toast_log, S{"刷新成功！"});
    EXPECT_EQ(held(FbScene::kKey), 1);
    // The new draw must reach the hero's record as well as the current dungeon, otherwise the next
    // opening would show another one.
    EXPECT_EQ(StoreTestAccess::role(*g.role)["fb1"], g.fb->now_fb());
    EXPECT_EQ(s->key_text(), "当前拥有副本钥匙：1");
}

// The finished list is tested before the ticket: the first press has neither, yet logs only the
// missing clear. The log grows with each press, so the second expectation includes the first line.
TEST_F(FbScreens, SweepNeedsAFinishedDungeonAndATicket) {
    auto* s = open_scene();
    s->press_sweep();
    EXPECT_EQ(s->log(), "请先通关一次副本\n");
    // The list is matched by the dungeon's full name, so the name of the current draw is entered.
    StoreTestAccess::role(*g.role)["fb_over"] = json::array({util::str(g.fb->now_fb(), "name")});
    StoreTestAccess::role(*g.role)["role_lv"] = 1;  // a hero whose level was reset keeps its finished list
    s->press_sweep();
    EXPECT_EQ(s->log(), "请先通关一次副本\n需要扫荡券*1\n");
    EXPECT_FALSE(s->sweeping());
}

// Three tickets pay for three sweeps of 50 kills. The fourth finds no ticket, logs that and ends
// the chain, although the option would allow more.
TEST_F(FbScreens, TenTimesOptionRunsAsManySweepsAsTicketsPay) {
    auto* s = open_scene();
    StoreTestAccess::role(*g.role)["fb_over"] = json::array({util::str(g.fb->now_fb(), "name")});
    g.bag->append_bag(FbScene::kTicket, 3);
    s->press_ten_times(true);
    EXPECT_EQ(s->repeat_count(), 10);
    s->press_sweep_button();
    s->press_sweep();
    EXPECT_TRUE(s->sweeping());
    // During a sweep neither a second press nor a press beside the panel takes effect. Both answer
    // with the same toast, and the panel stays open.
    s->press_sweep();
    s->press_sweep_backdrop();
    EXPECT_EQ(g.toast_log, (S{"请等待扫荡结束", "请等待扫荡结束"}));
    EXPECT_TRUE(s->sweep_panel_open());
    // A sweep spreads its kills over time: after 9.5 seconds the first one has not yet reached its
    // 50th.
    seconds(9.5);
    EXPECT_EQ(lines_of(s->log(), "击杀第50个怪物"), 0u);
    seconds(25);
    EXPECT_FALSE(s->sweeping());
    EXPECT_EQ(lines_of(s->log(), "击杀第1个怪物"), 3u);
    EXPECT_EQ(lines_of(s->log(), "击杀第50个怪物"), 3u);
    EXPECT_EQ(lines_of(s->log(), "需要扫荡券*1"), 1u);
    // The end is logged once for the whole chain, not after each sweep.
    EXPECT_EQ(lines_of(s->log(), "扫荡结束"), 1u);
    const std::string tail = "需要扫荡券*1\n扫荡结束\n";
    EXPECT_EQ(s->log().substr(s->log().size() - tail.size()), tail);
    // Each kill logs one of three results: nothing, a piece thrown away by the filter, or a piece
    // gained. The first two are fixed lines; the third contains the item's name and is therefore
    // counted by its opening words. 3 sweeps * 50 kills give 150.
    size_t results = lines_of(s->log(), "未获得装备") + lines_of(s->log(), "已丢弃过滤装备");
    size_t pos = 0;
    while ((pos = s->log().find("获得装备【", pos)) != std::string::npos) ++results, ++pos;
    EXPECT_EQ(results, 150u);
    EXPECT_EQ(held(FbScene::kTicket), 0);
    // Running out of tickets must leave the option and its repeat count as the player set them.
    EXPECT_TRUE(s->ten_times());
    EXPECT_EQ(s->repeat_count(), 10);
    s->press_sweep_backdrop();
    EXPECT_FALSE(s->sweep_panel_open());
}

// The option adds ten repeats to the sweep that was pressed, so 1 + 10 = 11 run and 20 - 11 = 9
// tickets remain. The chain ends by its count, which is why no missing ticket is logged.
TEST_F(FbScreens, ElevenSweepsFromTwentyTickets) {
    auto* s = open_scene();
    StoreTestAccess::role(*g.role)["fb_over"] = json::array({util::str(g.fb->now_fb(), "name")});
    g.bag->append_bag(FbScene::kTicket, 20);
    s->press_ten_times(true);
    s->press_sweep();
    // Time for all eleven sweeps, each of which takes around ten seconds.
    seconds(115);
    EXPECT_FALSE(s->sweeping());
    EXPECT_EQ(lines_of(s->log(), "击杀第50个怪物"), 11u);
    EXPECT_EQ(held(FbScene::kTicket), 9);
    EXPECT_EQ(lines_of(s->log(), "需要扫荡券*1"), 0u);
}

// The ticket is taken when the sweep starts, so the player is owed all its drops even if the
// screen closes before they are shown.
TEST_F(FbScreens, APaidSweepDeliversEveryDrawWhenItsScreenClosesMidway) {
    // The same sweep, from the same draws: watched to its end, or left after a while.
    auto sweep = [&](double close_after) {
        { json q = g.bag->equ(); q["equ_array"] = json::array(); g.bag->put_equ(q); }
        // The same seed for each call makes the drops comparable between the runs.
        g.platform.random.seed(11);
        g.bag->append_bag(FbScene::kTicket, 1);
        auto* s = open_scene();
        StoreTestAccess::role(*g.role)["fb_over"] = json::array({util::str(g.fb->now_fb(), "name")});
        s->press_ten_times(true);  // the next sweeps of the chain are not paid yet
        s->press_sweep();
        EXPECT_EQ(held(FbScene::kTicket), 0);
        // A negative time stands for staying until the sweep has ended by itself.
        if (close_after < 0) {
            seconds(12);
            EXPECT_FALSE(s->sweeping());
            s->press_backdrop();
        } else {
            seconds(close_after);
            // Makes sure that the screen really closes in the middle of the sweep. A sweep that
            // had already ended would prove nothing.
            EXPECT_TRUE(s->sweeping());
            s->press_backdrop();
        }
        frame();
        EXPECT_EQ(g.tree.root()->find_node("FbScene", false), nullptr);
        seconds(12);  // nothing more comes later
        // The names are gathered in the order of the equipment list, so a missing, doubled or
        // reordered piece makes the comparison fail.
        json names = json::array();
        for (const auto& e : *g.bag->equ_list()) names.push_back(e["last_equ"]["name"]);
        return names;
    };
    const json watched = sweep(-1);
    // Two empty lists would be equal whatever the closing did, so the watched sweep has to drop
    // something.
    ASSERT_FALSE(watched.empty()) << "a seed whose sweep drops something";
    // Closing at once, in the middle and just before the last kills covers nearly all, part and
    // almost none of the drops still outstanding.
    for (double after : {0.0, 3.0, 9.9}) EXPECT_EQ(sweep(after), watched) << "closed after " << after << " s";
}

// A press adds a grade that is not in the filter and removes one that is. The remaining grades
// keep their order.
TEST_F(FbScreens, FilterTogglesItsGrades) {
    auto* s = open_scene();
    for (const auto& gr : FbScene::filter_grades()) s->press_filter(gr);
    EXPECT_EQ(s->filter(), FbScene::filter_grades());
    s->press_filter("黑金级");
    EXPECT_EQ(s->filter(), (S{"白金级", "暗金级", "上神级"}));
}

TEST(FbBroadText, DebuffLineKeyByKey) {
    util::json d = {{"atk", 0.3}, {"crit", 0.2}, {"speed_max", 5000}, {"xx_max", 0.25}, {"hp", 0.05},
                    {"def", 0.1}, {"speed", 0.02}, {"hurt_exempt_max", 60}, {"atk_def_max", 80}};
    // The entries follow the order of the keys. Reductions are fractions shown as percent, so 0.3
    // becomes -30%. Of the limits only xx_max is a fraction, 0.25 giving 25%; 5000, 60 and 80 are
    // printed as they are. The crit key adds no words but keeps its three spaces, hence the six
    // after the first entry.
    EXPECT_EQ(FbBroad::debuff_line(d),
              "攻击力 -30%      速度限制 5000%   吸血限制 25%   生命值 -5%   护甲 -10%   速度 -2%   免疫限制 60%   "
              "穿透限制 80%   ");
    // In binary floating point 0.1 * 3 is slightly more than 0.3, and the extra digits must not
    // reach the label.
    EXPECT_EQ(FbBroad::short_number(0.1 * 3), "0.3");
    EXPECT_EQ(FbBroad::short_number(123.4), "123.4");
}

TEST_F(FbScreens, BoardCountsDownAndEndsTheRunAtZero) {
    // The dungeon is set before the board is made, since the board takes its debuff text from it.
    g.fb->set_now_fb({{"name", "普通级熔岩副本"}, {"debuff", {{"atk", 0.3}}}});
    StoreTestAccess::role(*g.role)["trans"] = json::array();
    auto* b = g.tree.root()->make_child<FbBroad>(g);
    frame();
    EXPECT_EQ(b->title(), "地狱模式副本");
    EXPECT_EQ(b->debuff_text(), "攻击力 -30%   ");
    EXPECT_EQ(b->time_text(), "时间：300秒");
    // The board learns the number of monsters through this group call, the same one the
    // battlefield sends on each spawn.
    g.tree.call_group(groups::fb_broad::fb_count, {int64_t(49)});
    seconds(1);
    EXPECT_EQ(b->count_text(), "数量：49");
    EXPECT_EQ(b->time_text(), "时间：299秒");
    seconds(0.1);
    // Tenths are shown only when there are any: 299 is printed whole, 298.9 with its decimal.
    EXPECT_EQ(b->time_text(), "时间：298.9秒");
    calls.clear();
    // Together with the 1.1 seconds already spent this makes 300.1, just past the limit of 300.
    seconds(299);
    EXPECT_EQ(std::count(g.toast_log.begin(), g.toast_log.end(), "时间结束，挑战失败！"), 3);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "land/fb_over"), 0);  // no battlefield here: nobody answers
    EXPECT_TRUE(b->closing());
    // The board first marks itself as closing and leaves the tree a little later, so it is looked
    // for only after this wait.
    seconds(0.5);
    EXPECT_EQ(g.tree.root()->find_node("FbBroad", false), nullptr);
    EXPECT_FALSE(StoreTestAccess::role(*g.role).contains("fb_last_clear_time"));
}

// A win stores the time of this run under the dungeon's name, even when an earlier run was faster:
// 1.0 gives way to about 123.4. The upload opens only when both the top grade and the angel kind
// match; the lava dungeon of the same grade gets none.
TEST_F(FbScreens, BoardRecordsTheClearTimeAndOpensTheUploadForTheTopAngelDungeon) {
    struct Row { const char* name; bool upload; } rows[] = {{"上神级天使之怒", true}, {"上神级熔岩副本", false}};
    for (const auto& r : rows) {
        g.fb->set_now_fb({{"name", r.name}, {"debuff", json::object()}});
        StoreTestAccess::role(*g.role)["fb_last_clear_time"] = {{r.name, 1.0}};  // an earlier, faster run
        auto* b = g.tree.root()->make_child<FbBroad>(g);
        frame();
        seconds(123.4);
        b->win_quit();
        EXPECT_DOUBLE_EQ(g.role->get_fb_last_clear_time(r.name), b->clear_time()) << r.name;
        // The margin is a little over a tenth of a second, the step in which the board shows its
        // time.
        EXPECT_NEAR(b->clear_time(), 123.4, 0.11) << r.name;
        auto* up = dynamic_cast<CardUpload*>(g.tree.root()->find_node("CardUpload", false));
        EXPECT_EQ(up != nullptr, r.upload) << r.name;
        if (up) {
            // The dungeon's name is split into its grade and its kind for the upload.
            EXPECT_EQ(up->grade, "上神级");
            EXPECT_EQ(up->kind, "天使之怒");
            EXPECT_DOUBLE_EQ(up->seconds, b->clear_time());
            // Closed here so that the next row cannot find this upload and take it for its own.
            up->press_close();
        }
        seconds(0.5);
        EXPECT_EQ(g.tree.root()->find_node("FbBroad", false), nullptr) << r.name;
    }
}

TEST_F(FbScreens, QuitClosesWithoutARecord) {
    // No debuff is given, so the board also has to open for a dungeon without that key.
    g.fb->set_now_fb({{"name", "普通级熔岩副本"}});
    g.tree.root()->make_child<FbBroad>(g);
    frame();
    g.tree.call_group(groups::fb_broad::quit);
    seconds(0.5);
    EXPECT_EQ(g.tree.root()->find_node("FbBroad", false), nullptr);
    EXPECT_FALSE(StoreTestAccess::role(*g.role).contains("fb_last_clear_time"));
}

// ---- entered from the screen into the main scene ------------------------------------------------

struct FbRunInMain : HeroInfoFixture {};

// Here the main scene is present, so the screen's call reaches a real battlefield, which starts
// the run and has its board opened below the main scene.
TEST_F(FbRunInMain, EnteringStartsARunWithItsBoardUnderTheMainScene) {
    ASSERT_NE(enter(), nullptr);
    auto* player = g.role->_player.as<hero::Player>();
    ASSERT_NE(player, nullptr);
    role()["role_lv"] = 1000;
    g.bag->append_bag(FbScene::kKey, 1);
    // The main scene takes over ownership of the screen; the plain pointer serves only to press
    // its button.
    auto* s = static_cast<FbScene*>(m->add_child(std::make_unique<FbScene>(g)));
    frame();
    s->press_enter();
    // The entry and the board it leads to are given two frames to appear before they are looked
    // up.
    frame(2);
    EXPECT_EQ(count("land/go_fb"), 1u);
    EXPECT_TRUE(player->is_in_fb);
    auto* board = dynamic_cast<FbBroad*>(m->find_node("FbBroad", false));
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->count_text(), "数量：49");
    auto* land = dynamic_cast<Land*>(g.tree.find_node("Land"));
    ASSERT_NE(land, nullptr);
    EXPECT_EQ(land->fb_count, 49);
    // The board's countdown ends the run: the hero leaves the dungeon, no record.
    seconds(301);
    // The 301 seconds exceed the board's 300, so its timeout has reached the battlefield and the
    // player's dungeon flag is cleared.
    EXPECT_FALSE(player->is_in_fb);
    EXPECT_EQ(m->find_node("FbBroad", false), nullptr);
    EXPECT_FALSE(role().contains("fb_over"));
}

// The finder looks for the battlefield on each call and does not remember the first result: the
// same object returns null before the main scene exists and the field afterwards.
TEST_F(FbRunInMain, ChallengeScreensReachTheRunningBattlefield) {
    ChallengeFieldFinder find = default_challenge_field(g);
    EXPECT_EQ(find(), nullptr);  // no main scene yet
    ASSERT_NE(enter(), nullptr);
    ChallengeField* f = find();
    ASSERT_NE(f, nullptr);
    auto* player = g.role->_player.as<hero::Player>();
    // A fight on the road may already have begun, and the start of the trial should not depend on
    // it.
    player->is_atk = false;
    EXPECT_TRUE(f->go_soul_trial());
    EXPECT_TRUE(f->is_in_soul_trial());
    EXPECT_TRUE(player->is_in_fb);
    frame();
    // A frame later the trial has to be still in force, not just at the moment it started.
    EXPECT_TRUE(f->ensure_soul_trial_state());
    // A world boss without any data is refused.
    EXPECT_FALSE(f->go_world_boss(json()));
}

TEST_F(FbRunInMain, AbyssBoxShowsInTheGoodsPopup) {
    ASSERT_NE(enter(), nullptr);
    g.role->_player.as<hero::Player>()->is_atk = false;
    auto* land = dynamic_cast<Land*>(g.tree.find_node("Land"));
    ASSERT_NE(land, nullptr);
    land->sy_mode(false);
    frame();
    // Damage far beyond the monster's life, so that one hit ends the fight.
    json hit = {{"hurt_num", 1e30}, {"hurt_type", "真伤"}, {"hurt_type_num", 0}, {"hurt_time", 0}, {"skill_type", "无"}};
    g.broadcast(groups::moster_hurt::hurt, {hit});
    frame();
    EXPECT_DOUBLE_EQ(util::num(role(), "sy"), 1);
    // Which of the three boxes drops is left open, so their numbers are added up and exactly one
    // is expected.
    int64_t boxes = 0;
    for (int64_t id : {25, 26, 27})
        if (const json* p = g.bag->find_in_bag(id)) boxes += util::whole((*p)[1]);
    EXPECT_EQ(boxes, 1);
    auto* pop = dynamic_cast<bag::GoodsShow*>(m->find_node("GoodsShow", false));
    ASSERT_NE(pop, nullptr);
    EXPECT_NE(pop->text().find("宝箱"), std::string::npos);
}

// Inside the dungeon the hero fights with a weakened copy of the attributes. After the win that
// copy has to equal a fresh rebuild, or the debuffs, caps and lost life would carry over into the
// next fight on the road.
TEST_F(FbRunInMain, AWonRunLeavesItsDebuffsCapsAndWoundsBehind) {
    ASSERT_NE(enter(), nullptr);
    auto* player = g.role->_player.as<hero::Player>();
    ASSERT_NE(player, nullptr);
    role()["role_lv"] = 1000;
    role()["role_attr"] = json::array({1e8, 1e8, 1e8, 1e8, 1e8, 5, 0, 0, 0, 0});  // beats the whole run
    // The attributes were written straight into the record, so the fighting values have to be
    // built anew from them.
    g.role->refresh();
    g.broadcast(groups::land::clearMoster);
    frame();
    g.bag->append_bag(FbScene::kKey, 1);
    auto* s = static_cast<FbScene*>(m->add_child(std::make_unique<FbScene>(g)));
    frame();
    // Name and debuffs are copied before entering, so the later checks do not depend on what the
    // current dungeon is by then.
    const std::string name = util::str(g.fb->now_fb(), "name");
    const json debuff = g.fb->now_fb()["debuff"];
    // Without an attack debuff the weakened and the normal value would be equal, and the checks
    // below could not tell them apart.
    ASSERT_GT(util::num(debuff, "atk"), 0) << "a dungeon whose debuffs show";
    s->press_enter();
    frame();
    ASSERT_TRUE(player->is_in_fb);
    // With a debuff of 0.3, for example, the copy holds 70% of the hero's own attack.
    EXPECT_DOUBLE_EQ(g.role->role_in_atk_attr.atk, g.role->role_atk_attr->atk * (1 - util::num(debuff, "atk")));
    auto finished = [&] {
        // Reading an absent key this way yields null, so the type is tested before the list is
        // searched.
        const json& over = role()["fb_over"];
        return over.is_array() && std::find(over.begin(), over.end(), json(name)) != over.end();
    };
    bool done = false;
    // At most 36000 frames, ten minutes at 60 a second, which is longer than the board's 300
    // seconds. Testing after each frame stops at the one that records the clear, before a later
    // fight can change the copy.
    for (int i = 0; i < 600 * 60 && !(done = finished()); ++i) frame();
    ASSERT_TRUE(done) << "the run did not finish";
    EXPECT_FALSE(player->is_in_fb);
    // The copy the next road fight starts from is the hero's own, as a fresh rebuild makes it.
    const attrs::BattleAttr after = g.role->role_in_atk_attr;
    const attrs::BuffMap after_buff = g.role->role_in_atk_buff;
    EXPECT_DOUBLE_EQ(after.atk, g.role->role_atk_attr->atk);
    EXPECT_DOUBLE_EQ(after.def, g.role->role_atk_attr->def);
    EXPECT_DOUBLE_EQ(after.speed, g.role->role_atk_attr->speed);
    // Full life shows that the wounds of the run are gone too.
    EXPECT_DOUBLE_EQ(after.hp, after.max_hp);
    // Builds the reference: what the hero's fighting copy looks like with no dungeon involved.
    g.role->reload_atk_attr();
    EXPECT_EQ(after.to_json(), g.role->role_in_atk_attr.to_json());
    EXPECT_DOUBLE_EQ(after.max_hp, g.role->role_in_atk_attr.max_hp);
    EXPECT_DOUBLE_EQ(after.max_mp, g.role->role_in_atk_attr.max_mp);
    EXPECT_EQ(after_buff.to_json(), g.role->role_in_atk_buff.to_json());
}
