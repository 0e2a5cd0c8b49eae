/*
 * Runs the game from the loading screen into the main scene and checks what the player sees there,
 * what is stored and when. Most tests enter with a newly created hero, change the stores directly
 * through StoreTestAccess, press a control and then compare labels, toasts and the role, bag and
 * map data. Saves are posted to a queue, so tests that count them call wait_idle() first, while
 * the quit tests read the disk at once to prove that the write came before the exit. Some tests
 * build a second game of their own to start again from saved files or with other resources. The
 * last ones go through HeadlessUi, which draws the views so that their texts can be searched and
 * their buttons tapped.
 */
#include "HeadlessUi.h"
#include "ShellFixture.h"

#include "asset/login/Loading.h"
#include "asset/login/Login.h"
#include "asset/main/Dialog.h"
#include "asset/main/Groups.h"
#include "asset/script/player/AttrBuff.h"
#include "asset/script/player/Player.h"
#include "asset/main/MainScene.h"
#include "asset/main/Popups.h"
#include "asset/main/WalkEvent.h"
#include "asset/script/bag/RewardBox.h"
#include "asset/role/RoleCreate.h"
#include "asset/role/RoleInfo.h"
#include "database/BagDataBase.h"
#include "database/MapDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"
#include "database/SqLiteDataBase.h"
#include "database/StoreTestAccess.h"
#include "engine/UiInput.h"
#include "util/Utils.h"

using shell::json;

struct Main : ShellFixture {
    // Creates a hero through the creation screen and runs the loading screen into the main scene.
    json disk(const std::string& table) {
        // Read the file as written, without the store's repair.
        auto p = g.sqlite->get_save_file_path(table, hero);
        // Reads the table of the hero the fixture currently holds. A file that is missing or does
        // not parse gives a null value, so checks such as is_object() fail instead of passing on
        // repaired data.
        auto r = g.sqlite->load_json_file(*p);
        return r.ok ? r.result : json();
    }
    // The same read for a hero given by id, for tests that write their hero by hand instead of
    // creating one on screen.
    json disk_of(int64_t id, const std::string& table) {
        auto p = g.sqlite->get_save_file_path(table, id);
        auto r = g.sqlite->load_json_file(*p);
        return r.ok ? r.result : json();
    }
};

TEST_F(Main, LoadingBuildsTheMainSceneOneStageAFrameThenSwitches) {
    consent();
    write_hero(42, "甲");
    shell::set_current_role(g, 42);
    auto* loading = sh->change_to<Loading>(false);
    frame();  // the screen opens; the first stage runs in this frame
    const int n = 9;
    // Nine stages give a maximum of 8. The first frame runs a stage and shows 0, seven more show 1
    // to 7, and the ninth switches the scene, so the bar never reaches its maximum.
    EXPECT_EQ(loading->bar_max(), n - 1);
    std::vector<int> bar{loading->bar_value()};
    for (int i = 0; i < 20 && !g.tree.find_node("MainScene"); ++i) {
        frame();
        // The Loading node is gone once MainScene stands, so the tree is checked again after the
        // frame before the old pointer is read.
        if (!g.tree.find_node("MainScene")) bar.push_back(loading->bar_value());
    }
    ASSERT_NE(g.tree.find_node("MainScene"), nullptr);
    EXPECT_EQ(g.tree.find_node("Loading"), nullptr);
    EXPECT_EQ(bar, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));  // never shows N
}

// A failed load has to lead back to Login with a message and leave saving closed. With saving
// open, the empty state in memory could be written out as the hero's data.
TEST_F(Main, AHeroWhoseRoleTableCannotBeReadIsNotOpened) {
    consent();
    shell::set_current_role(g, 999);  // no such hero
    sh->change_to<Loading>(false);
    frame(5);
    EXPECT_EQ(g.tree.find_node("MainScene"), nullptr);
    EXPECT_NE(g.tree.find_node("Login"), nullptr);
    ASSERT_FALSE(g.toast_log.empty());
    EXPECT_EQ(g.toast_log.back(), "角色数据读取失败，无法进入游戏");
    EXPECT_FALSE(g.sqlite->is_save_start());
}

TEST_F(Main, MissingGameDataKeepsTheHeroClosed) {
    write_hero(42, "甲");
    fs::path empty_res = dir.path / "empty_res";
    fs::create_directories(empty_res);
    // A second game over the same save folder but with an empty resource folder, so the hero is
    // readable and only the game data is missing.
    game::Game g2{game::Game::Options{dir.path, empty_res, {}}};
    shell::Shell sh2(g2);
    // Consent goes straight into this game's settings, because the fixture's consent() acts on the
    // first game.
    StoreTestAccess::settings(*g2.settings)["policy"] = true;
    shell::set_current_role(g2, 42);
    sh2.change_to<Loading>(false);
    for (int i = 0; i < 5; ++i) g2.tree.step(1.0 / 60);
    EXPECT_EQ(g2.tree.find_node("MainScene"), nullptr);
    ASSERT_FALSE(g2.toast_log.empty());
    // rfind with position 0 tests for a prefix. The rest of the message depends on what failed to
    // load and is left open.
    EXPECT_EQ(g2.toast_log.back().rfind("游戏数据读取失败：", 0), 0u);
    EXPECT_FALSE(g2.sqlite->is_save_start());
    // The refused start must not have touched the stored hero.
    EXPECT_EQ(shell::load_table(g2, "role_table", 42)["role_name"], "甲");
}

TEST_F(Main, StartStepsOfANewHero) {
    auto* m = enter_new_hero(2);
    ASSERT_NE(m, nullptr);
    // One more frame after entry, so that start steps falling into the scene's first frame are
    // done before the checks.
    frame();
    EXPECT_TRUE(g.sqlite->is_save_start());
    EXPECT_EQ(m->level_label(), "Lv.1");
    EXPECT_EQ(m->gold_label(), "10K");  // 10000 is not below 10000
    EXPECT_EQ(m->dims_label(), "50");
    EXPECT_EQ(m->exp_bar().label, "EXP:0 / 150");
    EXPECT_EQ(m->strength_bar().label, "体力:200/200");
    EXPECT_TRUE(m->need_show_visible());  // mode 2: the notice once
    // The flag is already cleared while the notice is still visible, which is what keeps it from
    // coming up a second time.
    EXPECT_FALSE(g.role->is_need_show);
    EXPECT_TRUE(m->new_role_choose_visible());
    EXPECT_TRUE(m->field3_visible());
    EXPECT_NE(m->find_node("tip_main"), nullptr);
    // Menu panels: all hidden, the hero information screen added last (on top).
    for (auto* p : m->menu_array()) EXPECT_FALSE(p->visible);
    // Children are drawn in their order in the list, so the last one lies on top. The names are
    // collected in child order, not in menu_array order, where hero information has index 0.
    std::vector<std::string> order;
    for (auto& c : m->children())
        for (auto* p : m->menu_array())
            if (c.get() == p) order.push_back(p->name());
    EXPECT_EQ(order, (std::vector<std::string>{"BagScene", "CampSence", "BookScene", "MapScene", "RoleInfo"}));
    for (const char* slot : {"card_1", "card_2", "card_3", "card_4"}) EXPECT_NE(m->find_node(slot), nullptr) << slot;
    EXPECT_TRUE(m->is_in_group("role_data"));
    EXPECT_TRUE(m->is_in_group("main"));
    EXPECT_TRUE(m->is_in_group("setting"));
    EXPECT_EQ(StoreTestAccess::role(*g.role).value("soul_trial_cap_1000_fixed", false), true);
}

TEST_F(Main, FirstRunTipCloseWaitsTwoSecondsAndIsRememberedForEveryHero) {
    auto* m = enter_new_hero();
    auto* tip = dynamic_cast<tip_main*>(m->find_node("tip_main"));
    ASSERT_NE(tip, nullptr);
    tip->press_close();
    // The press starts the wait and disables the button, and nothing is remembered yet. The tip
    // goes away and is recorded only with the second press, once the two seconds have passed.
    EXPECT_FALSE(tip->close_enabled());
    EXPECT_FALSE(shell::settings_record(g).value("tip", false));
    seconds(2.05);
    ASSERT_TRUE(tip->close_enabled());
    tip->press_close();
    frame();
    EXPECT_EQ(m->find_node("tip_main"), nullptr);
    // Stored in the device settings rather than in the hero's role table, which is why the second
    // hero below sees no tip either.
    EXPECT_EQ(g.settings->setting_data().value("tip", json()), true);
    // A second hero on this device sees no tip.
    auto* m2 = enter_new_hero();
    ASSERT_NE(m2, nullptr);
    EXPECT_EQ(m2->find_node("tip_main"), nullptr);
}

TEST_F(Main, MenusToggleAndHideEachOtherButHeroInformationOnlyShows) {
    auto* m = enter_new_hero();
    auto& menu = m->menu_array();
    // Index 0 is hero information, 1 the bag. Pressing the bag again closes it, while hero
    // information opens without closing what is already there.
    m->press_menu(0);
    EXPECT_TRUE(menu[0]->visible);
    m->press_menu(1);  // the bag hides all five first
    EXPECT_FALSE(menu[0]->visible);
    EXPECT_TRUE(menu[1]->visible);
    m->press_menu(0);  // hero information over the open bag
    EXPECT_TRUE(menu[0]->visible);
    EXPECT_TRUE(menu[1]->visible);
    m->press_menu(1);
    EXPECT_FALSE(menu[1]->visible);
    m->press_menu(4);
    EXPECT_TRUE(menu[4]->visible);
    // The field buttons open their screens over the scene.
    for (auto [which, name] : {std::pair{1, "RoleField"}, {2, "RoleAchievement"}, {3, "bug_dialog"}}) {
        // The screen must be the last child to cover the scene. It is freed and a frame run before
        // the next button, so that each check starts from the bare scene.
        m->press_field(which);
        frame();
        eng::Node* screen = m->get_child(name);
        ASSERT_NE(screen, nullptr) << name;
        EXPECT_EQ(m->children().back().get(), screen) << name;
        screen->queue_free();
        frame();
    }
    m->press_help();
    frame();
    auto* help = dynamic_cast<HelpScene*>(m->find_node("HelpScene"));
    ASSERT_NE(help, nullptr);
    help->press_backdrop();
    frame();
    EXPECT_EQ(m->find_node("HelpScene"), nullptr);
    EXPECT_FALSE(m->settings_visible());
    m->press_settings();
    EXPECT_TRUE(m->settings_visible());
}

TEST_F(Main, LevelGiftsAreOfferedInOrderUntilClaimed) {
    // The gift list is replaced before the scene is entered, so the offer starts from these three.
    // Levels 10, 20 and 30 let one hero at level 25 claim two of them and be refused the third.
    StoreTestAccess::all_lv_gif(*g.settings) = json::parse(R"([
        {"name": "十级礼包", "img": "a.png", "lv": 10, "goods": {"gold": 1, "equ": "精良", "goods": [[22, 3]]}},
        {"name": "二十级礼包", "img": "b.png", "lv": 20, "goods": {"gold": 2}},
        {"name": "三十级礼包", "img": "c.png", "lv": 30, "goods": {"gold": 3}}])");
    auto* m = enter_new_hero();
    g.toast_log.clear();
    EXPECT_EQ(m->lv_gif()["name"], "十级礼包");
    m->press_lv_gif();
    // A new hero is level 1, so the press only tells the level needed and the same gift stays on
    // offer.
    EXPECT_EQ(g.toast_log, std::vector<std::string>{"需要10级才可以领取"});
    EXPECT_EQ(m->lv_gif()["name"], "十级礼包");
    StoreTestAccess::role(*g.role)["role_lv"] = 25;
    double gold = util::num(StoreTestAccess::role(*g.role), "gold");
    // The new hero may already own equipment, so the reward is checked as one piece more than
    // before.
    const size_t pieces = g.bag->equ_list()->size();
    m->press_lv_gif();
    frame();
    auto* box = dynamic_cast<bag::CdkBox*>(m->find_node("CdkBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "绿宝石 +1\n\n\n");
    EXPECT_EQ(util::num(StoreTestAccess::role(*g.role), "gold"), gold + 1);
    // The equipment reward comes from the generator, named as a reward, into the bag.
    ASSERT_EQ(g.bag->equ_list()->size(), pieces + 1);
    const json& made = g.bag->equ_list()->back()["last_equ"];
    EXPECT_EQ(util::str(made, "quality"), "精良");
    EXPECT_EQ(util::str(made, "name").rfind("奖励获取的", 0), 0u);
    // Two slots for the two kinds of goods: the generated piece, then the item from [22, 3] with
    // its count of 3. Gold appears in the box text instead.
    ASSERT_EQ(box->slots().size(), 2u);
    EXPECT_TRUE(box->slots()[0].is_equ());
    EXPECT_EQ(box->slots()[1].count_text(), "3");
    box->press_close();
    g.toast_log.clear();
    m->press_lv_gif();  // the level-20 gift warns first
    EXPECT_EQ(g.toast_log, std::vector<std::string>{"技能点是非常珍贵的东西哦！！"});
    // Both names are on the list after this single press, so the message does not hold the claim
    // back.
    EXPECT_EQ(StoreTestAccess::role(*g.role)["lvgif"], json::parse(R"(["十级礼包","二十级礼包"])"));
    g.toast_log.clear();
    m->press_lv_gif();
    EXPECT_EQ(g.toast_log, std::vector<std::string>{"需要30级才可以领取"});
    // Exactly level 30 is enough for the level-30 gift. With no gift left to offer, the button
    // disappears.
    StoreTestAccess::role(*g.role)["role_lv"] = 30;
    m->press_lv_gif();
    EXPECT_FALSE(m->lv_gif_visible());
}

TEST_F(Main, GoHomeNeedsTwoPressesWithinTwoSeconds) {
    auto* m = enter_new_hero();
    g.role->set_walk_status(Utils::IDLE);  // the hero stands still: only the button moves the distance
    g.maps->set_distance(500);
    g.toast_log.clear();
    // The first press counts 1 and 2.1 seconds bring it back to 0. The second counts 1 again and
    // only asks, and the third makes 2 and sets the distance from 500 to 0. That gives two asking
    // toasts and one that reports the return.
    m->press_go_home();
    seconds(2.1);
    m->press_go_home();  // the counter went back to 0
    EXPECT_EQ(g.maps->map_data()["local_distance"], 500);
    m->press_go_home();
    EXPECT_EQ(g.maps->map_data()["local_distance"], 0);
    EXPECT_EQ(g.toast_log, (std::vector<std::string>{"再次点击返回起点", "再次点击返回起点", "已返回至起点"}));
    EXPECT_FALSE(m->auto_fight_visible());
    // The label passed in decides whether the auto-fight control is offered: it was hidden after
    // the return and shows for 挑战BOSS.
    m->go_home_btn("挑战BOSS");
    EXPECT_TRUE(m->auto_fight_visible());
    m->press_auto_fight(true);
    EXPECT_TRUE(g.settings->auto_fight());
}

TEST_F(Main, OldPlayerGoesToLevelThousandAndTheChoiceIsNotOfferedAgain) {
    auto* m = enter_new_hero();
    m->press_old_player();
    EXPECT_FALSE(m->new_role_choose_visible());
    // The answer is kept in the hero's role data as well as on screen, so it belongs to this hero
    // and not to the device.
    EXPECT_EQ(StoreTestAccess::role(*g.role)["new_role_choose"], false);
    EXPECT_EQ(util::whole(StoreTestAccess::role(*g.role), "role_lv"), 1000);
    EXPECT_EQ(util::whole(StoreTestAccess::role(*g.role), "skill_num"), 13);
}

TEST_F(Main, SettingsMessagesDriveMusicAndTheAdIcon) {
    auto* m = enter_new_hero();
    m->update_setting(json{{"type", "ad"}, {"ad", true}});
    EXPECT_TRUE(m->ad_gift_visible());
    m->update_setting(json{{"type", "mute"}, {"is_play", true}});
    EXPECT_TRUE(m->music_playing());
    // A message of another type carries no is_play. The music must go on as it was, rather than
    // take the missing value as off.
    m->update_setting(json{{"type", "speed"}});
    EXPECT_TRUE(m->music_playing());
    m->update_setting(json{{"type", "mute"}, {"is_play", false}});
    EXPECT_FALSE(m->music_playing());
}

TEST_F(Main, QuitWritesEveryTableOfTheHeroThenQuitsAfterAShortWhile) {
    auto* m = enter_new_hero();
    // Saves still queued from entering the scene are finished first, so that the values found on
    // disk later can only come from the quit.
    g.sqlite->wait_idle();
    // Changes that no autosave has written yet.
    StoreTestAccess::role(*g.role)["gold"] = 123456;
    g.maps->set_distance(77);
    // The device clock is moved far ahead. If the offline time were taken from it, the check
    // against 1'800'000'000 further down would fail.
    g.platform.clock.pin_unix_ms(1'800'000'000'000);
    g.toast_log.clear();
    // The estimate runs on the real monotonic clock, so a second may tick over during the quit.
    const int64_t before = m->offline_sync()->estimate();
    m->press_quit();
    const int64_t after = m->offline_sync()->estimate();
    EXPECT_EQ(g.toast_log, std::vector<std::string>{"正在退出游戏..."});
    // Written at once, before the quit.
    EXPECT_EQ(disk("role_table")["gold"], 123456);
    // The offline time follows play on the monotonic clock: the device clock moved meanwhile is ignored.
    const int64_t written = util::whole(disk("role_table"), "last_offline_sync_unix");
    EXPECT_GE(written, before);
    EXPECT_LE(written, after);
    EXPECT_LT(util::whole(disk("role_table"), "last_offline_sync_unix"), 1'800'000'000);
    EXPECT_EQ(disk("map_table")["local_distance"], 77);
    for (const char* t : {"role_table", "map_table", "bag_table", "ys_table", "equ_table"})
        EXPECT_TRUE(disk(t).is_object()) << t;
    // The exit follows about a third of a second after the press, which leaves the toast some time
    // on screen.
    EXPECT_FALSE(sh->quit_requested);
    seconds(0.35);
    EXPECT_TRUE(sh->quit_requested);
}

TEST_F(Main, TheQuitButtonAsksOnceBeforeLeaving) {
    auto* m = enter_new_hero();
    g.toast_log.clear();
    m->press_quit_button();
    EXPECT_TRUE(m->quit_asking());
    // A second is well beyond the 0.35 that a confirmed quit needs, so a quit started by mistake
    // would have shown by now.
    seconds(1);
    EXPECT_FALSE(sh->quit_requested) << "the first press only asks";
    EXPECT_TRUE(g.toast_log.empty());
    m->press_quit_cancel();
    EXPECT_FALSE(m->quit_asking());
    seconds(1);
    EXPECT_FALSE(sh->quit_requested);
    m->press_quit_button();
    m->press_quit();  // the answer's confirm
    EXPECT_EQ(g.toast_log, std::vector<std::string>{"正在退出游戏..."});
    seconds(0.35);
    EXPECT_TRUE(sh->quit_requested);
}

TEST_F(Main, ContinueLoadsTheSameHeroAndState) {
    auto* m = enter_new_hero();
    StoreTestAccess::role(*g.role)["gold"] = 4242;
    m->on_close_request();
    // The shell is taken down first and the queue is then emptied, so no write can still be going
    // on while the folder is copied.
    int64_t id = hero;
    // A new run of the game on the same files (a copy: the first game still holds its folder).
    sh.reset();
    g.sqlite->wait_idle();
    TempDir again;
    fs::copy(dir.path, again.path, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // The lock file came along with the copy but speaks for the first game's folder, so it is
    // removed before the new game opens this one.
    fs::remove(again.path / plat::FolderLock::kFile);
    game::Game g2{game::Game::Options{again.path, shell_res_root(), {}}};
    g2.platform.clock.pin_unix_ms(1'700'000'000'000);  // no time away: no offline earnings
    shell::Shell sh2(g2);
    auto* login = sh2.change_to<Login>(false);
    g2.tree.step(1.0 / 60);
    ASSERT_EQ(login->roleData().size(), 1u);
    login->press_next_game();
    login->press_tile(1);
    // Loading takes several frames. The limit of 30 makes a start that hangs fail at the next
    // check instead of looping forever.
    for (int i = 0; i < 30 && !g2.tree.find_node("MainScene"); ++i) g2.tree.step(1.0 / 60);
    ASSERT_NE(g2.tree.find_node("MainScene"), nullptr);
    EXPECT_EQ(g2.settings->role(), id);
    EXPECT_EQ(util::whole(StoreTestAccess::role(*g2.role), "gold"), 4242);
    EXPECT_EQ(StoreTestAccess::role(*g2.role)["role_name"], "测试");
}

TEST_F(Main, AutosavePostsOneFullSavePerPeriodOnceSavingIsOpen) {
    // Set before the scene is entered, so its timer works with the short period from the start.
    sh->config.autosave_seconds = 5;
    auto* m = enter_new_hero();
    ASSERT_NE(m, nullptr);
    g.role->set_walk_status(Utils::IDLE);  // no fights: only the timer saves
    // Each post is written, or left out for a newer one queued behind it.
    auto saves = [&] { return g.sqlite->full_saves_written() + g.sqlite->saves_superseded(); };
    g.sqlite->wait_idle();
    uint64_t before = saves();
    // With a period of 5 seconds, 10.1 seconds hold the ticks at 5 and 10 but not the one at 15,
    // hence exactly two saves. The extra tenth keeps the second tick off the edge.
    seconds(10.1);
    g.sqlite->wait_idle();
    EXPECT_EQ(saves() - before, 2u);
    // Losing the focus posts a save of its own, outside the timer.
    m->on_focus_lost();
    g.sqlite->wait_idle();
    EXPECT_EQ(saves() - before, 3u);
}

// ---- event dialog and banner ----------------------------------------------------------------------

TEST_F(Main, EventDialogClosesOnceAndRestoresWalkingUnlessEventsRunUnseen) {
    // The hero is put into ATK before the dialog opens. With auto_off false, closing returns him
    // to WALK. With auto_off true he stays in ATK, and the dialog is hidden for DoingEventScene
    // but still shown for ForgeEventScene.
    struct Case {
        bool auto_off;
        const char* scene;
        bool visible;
        int walk_after;
    };
    for (const Case& c : {Case{false, "DoingEventScene", true, Utils::WALK},
                          Case{true, "DoingEventScene", false, Utils::ATK},
                          Case{true, "ForgeEventScene", true, Utils::ATK}}) {
        StoreTestAccess::settings(*g.settings)["auto_off"] = c.auto_off;
        g.role->set_walk_status(Utils::ATK);
        auto d = std::make_unique<Dialog>(*sh);
        // The event scene goes into the dialog before the dialog enters the tree, because
        // visibility depends on that scene's name and is checked right after add_child.
        d->add(std::make_unique<eng::Node>(c.scene));
        auto* dlg = static_cast<Dialog*>(g.tree.root()->add_child(std::move(d)));
        EXPECT_EQ(dlg->visible, c.visible) << c.scene;
        EXPECT_TRUE(dlg->close_enabled());
        std::vector<std::string> trace;
        g.tree.set_trace([&](const std::string& grp, const std::string& method, eng::Node*, const eng::Args&) {
            trace.push_back(grp + "." + method);
        });
        g.broadcast(groups::dialog_base::remove);
        // The second broadcast comes before any frame has run. The trace must still count one
        // delivery, so the dialog has to stop listening at the first, not when it is finally
        // freed.
        g.broadcast(groups::dialog_base::remove);
        frame();
        // The callback refers to the local trace vector, so it must be removed before this round
        // of the loop ends.
        g.tree.set_trace(nullptr);
        EXPECT_EQ(g.tree.find_node("Dialog"), nullptr);
        EXPECT_EQ(g.role->walk_status(), c.walk_after);
        EXPECT_EQ(std::count(trace.begin(), trace.end(), "dialog_base.remove"), 1);
    }
}

TEST_F(Main, EventDialogMarksTheHeroBusyUntilItCloses) {
    enter_new_hero();
    // The local pointer hides the fixture's hero id from here on. In hero::Player the name before
    // :: is still found as the namespace.
    auto* hero = dynamic_cast<hero::Player*>(g.tree.find_node("Player"));
    ASSERT_NE(hero, nullptr);
    auto d = std::make_unique<Dialog>(*sh);
    d->add(std::make_unique<eng::Node>("DoingEventScene"));
    g.tree.root()->add_child(std::move(d));
    // Adding the dialog marks the hero at once, without a frame. Closing it has to clear the mark
    // again, or the hero would stay busy.
    EXPECT_TRUE(hero->is_in_things);
    g.broadcast(groups::dialog_base::remove);
    frame();
    EXPECT_FALSE(hero->is_in_things);
}

TEST_F(Main, BannersEachLeaveAtTheEndOfTheirOwnAnimation) {
    consent();
    auto* a = static_cast<Title*>(g.tree.root()->add_child(std::make_unique<Title>(*sh)));
    a->titleShow("到达新地图");
    seconds(1.0);
    auto* b = static_cast<Title*>(g.tree.root()->add_child(std::make_unique<Title>(*sh)));
    b->titleShow("领主来袭");
    // The first banner started one second earlier. At this point it is 0.05 seconds past its end
    // while the second has about 0.95 seconds left, so exactly one remains, and another second
    // removes that one too.
    seconds(Title::kShowSeconds - 1.0 + 0.05);
    size_t titles = 0;
    for (auto& c : g.tree.root()->children()) titles += dynamic_cast<Title*>(c.get()) != nullptr;
    EXPECT_EQ(titles, 1u);
    seconds(1.0);
    titles = 0;
    for (auto& c : g.tree.root()->children()) titles += dynamic_cast<Title*>(c.get()) != nullptr;
    EXPECT_EQ(titles, 0u);
}

// ---- the program's hooks ------------------------------------------------------------------------

#include "game/CommandLine.h"
#include "game/ShellApp.h"
#include "testing/ShellDriver.h"

TEST_F(Main, WindowCloseAndFocusLossReachTheMainScenesSaving) {
    consent();
    write_hero(42, "甲");
    // argv needs writable char pointers, so the arguments are arrays rather than string literals.
    // The shell's script and the app's headless flag are parsed from the same line.
    char prog[] = "heroidle", flag[] = "--script", steps[] = "play;wait_main", other[] = "--headless";
    char* argv[] = {prog, flag, steps, other};
    game::CommandLine cl = game::parse_command_line(4, argv);
    shell::ShellArgs& args = cl.shell;
    args.run_script = testkit::run_script;
    EXPECT_EQ(args.script, "play;wait_main");
    EXPECT_TRUE(cl.app.headless);
    g.tree.change_scene_to(shell::make_entry(g, args));
    HeadlessUi ui(g.tree);  // the script taps its way in
    // The script taps real buttons, so the views are drawn whenever the input asks for it. The
    // limit of 600 frames ends the wait if the script never arrives at the main scene.
    for (int i = 0; i < 600 && !dynamic_cast<MainScene*>(g.tree.current_scene()); ++i) {
        frame();
        if (g.tree.ui_input().take_wanted()) ui.draw_taps();
    }
    auto* m = dynamic_cast<MainScene*>(g.tree.current_scene());
    ASSERT_NE(m, nullptr);
    g.sqlite->wait_idle();
    // Counted after the queue is empty, so the one save expected next can only come from the loss
    // of focus.
    uint64_t before = g.sqlite->full_saves_written();
    g.platform.clock.pin_unix_ms(1'900'000'000'000);
    g.tree.on_focus_changed(false);  // desktop: the time is kept and a save posted
    g.sqlite->wait_idle();
    EXPECT_EQ(g.sqlite->full_saves_written(), before + 1);
    // The stored time is the one counted on play, not the moved device clock.
    EXPECT_EQ(disk_of(42, "role_table")["last_offline_sync_unix"], StoreTestAccess::role(*g.role)["last_offline_sync_unix"]);
    EXPECT_LT(util::num(StoreTestAccess::role(*g.role), "last_offline_sync_unix"), 1'900'000'000);
    StoreTestAccess::role(*g.role)["gold"] = 31337;
    g.tree.on_quit_request();  // the window's close button: saved before the game ends
    // Read straight after the request, with no wait for the queue, since the process may end right
    // after it.
    EXPECT_EQ(disk_of(42, "role_table")["gold"], 31337);
    EXPECT_TRUE(g.tree.quitting());
}

TEST_F(Main, TheBattlefieldHeroShowsAttributeChangesAndReportsItsDungeonRun) {
    auto* m = enter_new_hero();
    ASSERT_NE(m, nullptr);
    frame();
    // More strength points: the refresh that follows shows the changes over the game.
    json& r = StoreTestAccess::role(*g.role);
    // Raises the first attribute by 50 in both arrays, skipping a key that is absent or not an
    // array.
    for (const char* key : {"role_attr", "base_attr"})
        if (r.contains(key) && r[key].is_array()) r[key][0] = util::num(r[key][0]) + 50;
    g.role->refresh();
    auto* change = g.tree.root()->find<hero::AttrChange>("AttrChange");
    ASSERT_NE(change, nullptr);
    ASSERT_FALSE(change->shown.empty());
    EXPECT_EQ(change->shown.front().rfind("攻击 + ", 0), 0u) << change->shown.front();
    // The store asks the hero on the battlefield whether a dungeon run holds it.
    auto* hero_node = g.role->_player.as<hero::Player>();
    ASSERT_NE(hero_node, nullptr);
    // is_in_fb on the store is a callable that the battlefield hero supplies. It is checked for
    // being set first, because calling an empty one would throw.
    ASSERT_TRUE(static_cast<bool>(g.role->is_in_fb));
    EXPECT_FALSE(g.role->is_in_fb());
    hero_node->is_in_fb = true;
    EXPECT_TRUE(g.role->is_in_fb());
    // Put back so that the hero does not count as being in a dungeon while the fixture is taken
    // down.
    hero_node->is_in_fb = false;
}

// ---- attributes after a start --------------------------------------------------------------------

TEST(MainStart, WornSetsAndAncientPiecesCountFromTheFirstScreenAfterAStart) {
    // Pieces with no attributes of their own: only their set and quality move the points.
    struct Case {
        const char* what;
        const char* set;  // "" for none
        const char* quality;
        int pieces;
        std::array<const char*, 5> points;  // power strong agile spirit intel on the hero screen
    };
    const Case cases[] = {
        {"four 射手之魂: +3000 agility", "熔岩套-射手之魂", "普通", 4, {"10", "10", "3010", "10", "10"}},
        {"six 远古: +6000 on each", "", "远古", 6, {"6010", "6010", "6010", "6010", "6010"}},
        {"three 射手之魂: no tier", "熔岩套-射手之魂", "普通", 3, {"10", "10", "10", "10", "10"}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const int64_t id = 501;
        json worn = json::array({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
        json list = json::array();
        for (int i = 0; i < c.pieces; ++i) {
            json body = {{"id", 9000 + i}, {"name", "测试装备"}, {"lv", 1}, {"type", "武器"}, {"quality", c.quality},
                         {"base_attr", json::array()}, {"other_attr", json::array()}};
            // Tests the first character: for an empty set name it is the terminator, and the "tz"
            // key is then left out altogether.
            if (*c.set) body["tz"] = c.set;
            list.push_back({{"id", 9000 + i}, {"last_equ", body}, {"local_equ", body}, {"type", i},
                            {"on_body", true}, {"lock", false}, {"qh", 0}});
            // The worn list has six places and holds ids, matching the list entries above. Places
            // past c.pieces stay null, meaning nothing is worn there.
            worn[i] = 9000 + i;
        }
        {
            // The hero as a previous run left it.
            game::Game before{game::Game::Options{dir.path, shell_res_root(), {}}};
            fs::create_directories(dir.path / shell::hero_folder(id));
            ASSERT_TRUE(shell::save_table(before, "role_table", id,
                                          json{{"id", id}, {"role_name", "套装"}, {"role_job", 6}, {"role_lv", 10},
                                               {"role_attr", {10, 10, 10, 10, 10, 5, 0, 0, 0, 0}},
                                               {"base_attr", {10, 10, 10, 10, 10, 5, 0, 0, 0, 0}},
                                               {"equ_index", 1}, {"equ_1", worn}}));
            ASSERT_TRUE(shell::save_table(before, "equ_table", id, json{{"role_id", id}, {"equ_array", list}}));
        }
        // A start: the login's continue path into the main scene.
        game::Game g{game::Game::Options{dir.path, shell_res_root(), {}}};
        g.platform.random.seed(7);
        g.platform.clock.pin_unix_ms(1'700'000'000'000);
        shell::Shell sh(g);
        StoreTestAccess::settings(*g.settings)["policy"] = true;
        shell::set_current_role(g, id);
        sh.change_to<Loading>(false);
        for (int i = 0; i < 30 && !g.tree.find_node("MainScene"); ++i) g.tree.step(1.0 / 60);
        auto* m = dynamic_cast<MainScene*>(g.tree.find_node("MainScene"));
        ASSERT_NE(m, nullptr) << c.what;
        auto* info = dynamic_cast<RoleInfo*>(m->find_node("RoleInfo"));
        ASSERT_NE(info, nullptr);
        // The panel is hidden after a start, so it is shown first to fill in the values being
        // compared.
        info->_show();
        for (size_t i = 0; i < 5; ++i) EXPECT_EQ(info->base_values()[i], c.points[i]) << c.what << ", point " << i;
        // The fight uses the same points: crit is three per agility point, and more.
        EXPECT_GE(g.role->role_in_atk_attr.crit, 3 * std::stod(c.points[2])) << c.what;
        // sh is destroyed before g, because locals go in reverse order. The screens in g's tree
        // are freed while the shell they were opened with still exists.
        for (auto& n : g.tree.root()->children()) n->queue_free();
        g.tree.step(1.0 / 60);
    }
}

// ---- the top bar's texts --------------------------------------------------------------------------

TEST_F(Main, TheTopBarShowsHitPointsFromZeroAndDistancesWithoutBinaryNoise) {
    auto* m = enter_new_hero();
    ASSERT_NE(m, nullptr);
    HeadlessUi ui(g.tree, shell_res_root().string());
    auto* walk = m->find<WalkEvent>("WalkEvent");
    ASSERT_NE(walk, nullptr);
    struct Row {
        double hp, walked;
        const char* hp_text;
        const char* walked_text;
        const char* left_text;  // of map 1, 1000 long
    };
    // Hit points are cut, not rounded, so 55.9 shows 55, and values below zero show 0 without a
    // minus sign. Distances drop the binary remainder: 0.1 + 0.2 shows as 0.3, and 1000 minus
    // 237.15 as 762.85.
    const Row rows[] = {
        {-103.4, 237.14999999999998, "HP:0 / ", "旅行路程：237.15M", "终点距离：762.85M"},
        {55.9, 632.4000000000003, "HP:55 / ", "旅行路程：632.4M", "终点距离：367.6M"},
        {0, 0.1 + 0.2, "HP:0 / ", "旅行路程：0.3M", "终点距离：999.7M"},
        {-0.5, 999, "HP:0 / ", "旅行路程：999M", "终点距离：1M"},
    };
    for (const auto& r : rows) {
        g.role->role_in_atk_attr.hp = r.hp;
        g.maps->set_distance(r.walked);
        // Distance and hit points are refreshed by two separate calls, and the text exists only
        // after the draw, so all three steps come before the checks.
        walk->reload();
        m->top_bar_reload();
        ui.draw();
        EXPECT_TRUE(ui.shows(r.hp_text)) << r.hp << "\n" << ui.text;
        EXPECT_FALSE(ui.shows("HP:-")) << ui.text;
        EXPECT_GE(m->hp_bar().value, 0) << r.hp;
        EXPECT_TRUE(ui.shows(r.walked_text)) << r.walked << "\n" << ui.text;
        EXPECT_TRUE(ui.shows(r.left_text)) << r.walked << "\n" << ui.text;
    }
}

// ---- presses through the views -----------------------------------------------------------------

TEST_F(Main, TheSideBarsQuitAsksOnceAndItsAnswersLieApart) {
    auto* m = enter_new_hero();
    ASSERT_NE(m, nullptr);
    HeadlessUi ui(g.tree, shell_res_root().string());
    eng::UiInput& in = g.tree.ui_input();
    // The first-run tip and the new-player choice go first (not what this test is about).
    seconds(2.05);
    if (auto* tip = dynamic_cast<tip_main*>(m->find_node("tip_main"))) tip->press_close();
    m->press_new_player();

    ASSERT_TRUE(ui.tap("SideBar/退出游戏"));
    ASSERT_TRUE(ui.shows("确定退出游戏吗？")) << ui.text;
    // Looked up after the question has been drawn, since the rectangles come from the drawn items.
    const eng::UiItem* leave = in.find("退出游戏/退出");
    const eng::UiItem* stay = in.find("退出游戏/取消");
    ASSERT_NE(leave, nullptr);
    ASSERT_NE(stay, nullptr);
    // Measured from the right edge of the leave button to the left edge of the stay button, so
    // leaving has to lie on the left with more than 100 units between them.
    EXPECT_GT(stay->rect.pos.x - (leave->rect.pos.x + leave->rect.size.x), 100) << "leaving and staying lie apart";
    seconds(1);
    EXPECT_FALSE(sh->quit_requested) << "the first press only asks";

    ASSERT_TRUE(ui.tap("退出游戏/取消"));
    EXPECT_FALSE(ui.shows("确定退出游戏吗？"));
    seconds(1);
    EXPECT_FALSE(sh->quit_requested);

    // Cancelling leaves nothing behind: the question has to be opened anew, and only its own
    // answer starts the quit.
    ASSERT_TRUE(ui.tap("SideBar/退出游戏"));
    ASSERT_TRUE(ui.tap("退出游戏/退出"));
    seconds(0.35);
    EXPECT_TRUE(sh->quit_requested);
}
