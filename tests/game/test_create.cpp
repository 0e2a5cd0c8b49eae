/*
 * Drives the hero creation screen through its press and set methods, then checks what it shows,
 * which toasts come up and what lands in the save folder. A test calls open() before touching rc,
 * since that is where the pointer gets its value. After a job or scene change the tests step a
 * frame before reading the result. Where a known hero identifier matters, the random source is
 * scripted first. Two of the refusal tests try again on the same rc, which shows that a refused
 * creation leaves the screen usable.
 */
#include "ShellFixture.h"

#include "asset/login/Loading.h"
#include "asset/role/RoleCreate.h"
#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"

using shell::json;

struct Create : ShellFixture {
    RoleCreate* rc = nullptr;
    void open() {
        consent();
        rc = sh->change_to<RoleCreate>(false);
        frame();
    }
    // Puts the points that are left into whichever attribute is chosen at the moment, so
    // press_attr has to come first to pick another one. The loop ends only because press_plus
    // takes a point each time.
    void spend_all() {
        while (rc->points_left() > 0) rc->press_plus();
    }
};

TEST_F(Create, OpensOnJobZeroWithTwentyPointsAndTheFirstAttributeChosen) {
    open();
    EXPECT_EQ(rc->select_id(), 0);
    EXPECT_EQ(rc->points_label(), "剩余属性点：20");
    EXPECT_EQ(rc->info_line(), "每点力量增加3点基础攻击，6点生命值");
    EXPECT_EQ(rc->attr_label(0), "力量：6");
    EXPECT_EQ(rc->name(), "");  // desktop: no account to take a name from
}

TEST_F(Create, JobButtonsStopAtTheEndsAndAChangeResetsThePoints) {
    open();
    rc->press_left();
    frame();
    EXPECT_EQ(rc->select_id(), 0);
    // Nine presses from job 0 would reach 9, so stopping at 7 shows the upper limit. Six presses
    // back then give 7 - 6 = 1.
    for (int i = 0; i < 9; ++i) {
        rc->press_right();
        frame();
    }
    EXPECT_EQ(rc->select_id(), 7);
    for (int i = 0; i < 6; ++i) {
        rc->press_left();
        frame();
    }
    ASSERT_EQ(rc->select_id(), 1);  // 黑袍
    EXPECT_EQ(rc->attr_array(), (std::array<int, 10>{3, 5, 2, 2, 10, 5, 5, 5, 5, 5}));
    // Attribute 4 still stands at its base of 10, and minus does not go below the base.
    rc->press_attr(4);
    rc->press_minus();
    EXPECT_EQ(rc->attr_array()[4], 10);
    rc->press_attr(0);
    // The value goes from 3 to 5 and back to 3. The third minus finds no added point to return, so
    // the pool ends at 20 and not at 21.
    rc->press_plus();
    rc->press_plus();
    rc->press_minus();
    rc->press_minus();
    rc->press_minus();
    EXPECT_EQ(rc->attr_array()[0], 3);
    EXPECT_EQ(rc->points_left(), 20);
    // Spending 12 leaves 8 points, so the 20 read after the job change is a refill and not an
    // untouched pool.
    for (int i = 0; i < 12; ++i) rc->press_plus();
    rc->press_right();
    frame();
    EXPECT_EQ(rc->points_left(), 20);
    EXPECT_EQ(rc->attr_array(), RoleCreate::jobs()[2].base);
    EXPECT_EQ(rc->choose_index(), 0);
}

TEST_F(Create, RefusesBadInputInOrderAndKeepsItsState) {
    open();
    struct Case {
        std::string name;
        bool spend;
        const char* toast;
    };
    for (const Case& c : {Case{"", true, "请输入名称"}, Case{"勇士", false, "请分配完初始属性点"}}) {
        // The whole log is compared below, so a toast from the previous case would break the
        // match.
        g.toast_log.clear();
        rc->set_name(c.name);
        if (c.spend) spend_all();
        int left = rc->points_left();
        EXPECT_FALSE(rc->press_create());
        EXPECT_EQ(g.toast_log, std::vector<std::string>{c.toast});
        EXPECT_EQ(rc->points_left(), left);
        frame();
        EXPECT_NE(g.tree.find_node("RoleCreate"), nullptr);
        // Choosing the job again gives the points back. The first case has spent them all, and the
        // second needs some unspent to be refused for that reason.
        rc->change_sprite(0);
    }
    // The name field keeps at most its maximum length, counted in characters.
    rc->set_name("一二三四五六七八九十甲乙丙丁");
    // Fourteen characters go in and twelve stay. Each takes three bytes in UTF-8, so a limit of
    // twelve bytes would have kept four.
    EXPECT_EQ(rc->name(), "一二三四五六七八九十甲乙");
    EXPECT_EQ(hero_folders(), 0u);
}

TEST_F(Create, EightHeroesRefuseUntilOneIsDeletedOnATile) {
    for (int i = 1; i <= 8; ++i) write_hero(100 + i, "h");
    open();
    rc->set_name("第九个");
    spend_all();
    EXPECT_FALSE(rc->press_create());
    EXPECT_EQ(g.toast_log, std::vector<std::string>{"存档已满，请先删除其他存档"});
    rc->press_tile(3);
    EXPECT_EQ(rc->slot_counter(), "3号");
    auto* t = rc->tile(3);
    // Deleting takes one press on delete and two on confirm; after that the tile is empty and 7 of
    // the 8 heroes remain.
    t->press_delete();
    t->press_confirm();
    t->press_confirm();
    EXPECT_FALSE(t->occupied());
    EXPECT_EQ(rc->role_array().size(), 7u);
    // Neither the name nor the points are entered again: what was set before the refusal still
    // counts.
    EXPECT_TRUE(rc->press_create());
}

TEST_F(Create, WritesTheFiveTablesOfTheNewHeroAndOpensLoading) {
    open();
    // The drawn number is added to 1'700'000'000'000 to form the identifier, so scripting 42 makes
    // the folder and the tables predictable.
    g.platform.random.script({42});
    rc->set_name("阿明");
    rc->press_mode_button();
    rc->press_mode_box(2);
    EXPECT_TRUE(g.role->is_need_show);
    EXPECT_FALSE(rc->mode_overlay_visible());
    // All twenty points go into attribute 2, which takes it from 5 to the 25 expected in
    // base_attr.
    rc->press_attr(2);
    spend_all();
    ASSERT_TRUE(rc->press_create());
    const int64_t id = 1'700'000'000'000 + 42;
    EXPECT_EQ(rc->created_id(), id);
    EXPECT_EQ(g.settings->role(), id);

    json role = shell::load_table(g, "role_table", id);
    ASSERT_TRUE(role.is_object());
    std::vector<std::string> keys;
    for (auto& [k, v] : role.items()) keys.push_back(k);
    // Comparing vectors pins the order of the keys as well as their names, so a field added or
    // moved in the role table has to be changed here too.
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "id", "role_id", "role_name", "role_job", "base_attr", "role_attr", "role_lv", "role_exp",
                        "strength", "attr_count", "gold", "dims", "skill_num", "talent_num", "talent_array", "equ_1",
                        "equ_2", "equ_3", "equ_index", "adv_attr", "sy", "mode", "cdk", "lvgif", "field", "dark_map",
                        "dark_map_max", "book", "soul_trial", "new_role_choose", "lv_seal_break", "ach",
                        "ad_daily_date", "ad_daily_count", "world_boss_daily_date", "world_boss_daily_count",
                        "world_boss_first_clear", "tap_cloud_archive_uuid", "tap_cloud_archive_file_id",
                        "tap_cloud_archive_name", "daily_sign_in_date", "last_offline_sync_unix", "title"}));
    EXPECT_EQ(role["id"], id);
    EXPECT_EQ(role["role_name"], "阿明");
    EXPECT_EQ(role["base_attr"], json::parse("[6,6,25,5,5,5,5,5,5,5]"));
    EXPECT_EQ(role["attr_count"], 0);
    EXPECT_EQ(role["mode"], 2);
    EXPECT_EQ(role["new_role_choose"], true);
    EXPECT_EQ(role["last_offline_sync_unix"], 0);
    // The 1 in the first slot is the identifier of the piece checked in equ_table below.
    EXPECT_EQ(role["equ_1"], json::parse("[1,null,null,null,null,null]"));

    json equ = shell::load_table(g, "equ_table", id);
    ASSERT_EQ(equ["equ_array"].size(), 1u);
    const json& e = equ["equ_array"][0];
    EXPECT_EQ(e["id"], 1);
    EXPECT_EQ(e["on_body"], true);
    EXPECT_EQ(e["type"], 0);
    EXPECT_EQ(e["last_equ"]["id"], 1);  // the piece and its body carry one identifier
    EXPECT_EQ(e["local_equ"]["id"], 1);
    // The template gets the piece's identifier first because the whole object is compared. Its
    // argument matches the mode pressed above, and the inequality after it proves that modes 1 and
    // 2 can be told apart.
    json body = shell::starter_weapon(2);
    body["id"] = 1;
    EXPECT_EQ(e["local_equ"], body);
    EXPECT_NE(shell::starter_weapon(2), shell::starter_weapon(1));
    json map = shell::load_table(g, "map_table", id);
    EXPECT_EQ(map["map_lock"][0], json::parse("[0,-1,-1]"));
    EXPECT_EQ(map["map_lock"].size(), 10u);
    EXPECT_EQ(shell::load_table(g, "bag_table", id), json::parse(R"({"role_id":1700000000042,"item_array":[],"max_size":999})"));
    EXPECT_EQ(shell::load_table(g, "ys_table", id)["hq_array"], json::array());
    // These two tables are not among the five written at creation, so loading them gives null.
    EXPECT_TRUE(shell::load_table(g, "skill_table", id).is_null());
    EXPECT_TRUE(shell::load_table(g, "camp_table", id).is_null());
    frame();
    EXPECT_NE(g.tree.find_node("Loading"), nullptr);
}

TEST_F(Create, HeroIdentifierIsRedrawnUntilItsFolderIsFree) {
    open();
    // The folder that a draw of 42 would use is taken beforehand, so that draw has to be dropped
    // and another one made.
    fs::create_directories(dir.path / shell::hero_folder(1'700'000'000'000 + 42));
    g.platform.random.script({42, 43});
    rc->set_name("乙");
    spend_all();
    ASSERT_TRUE(rc->press_create());
    EXPECT_NE(rc->created_id(), 1'700'000'000'000 + 42);
    EXPECT_TRUE(fs::is_directory(dir.path / shell::hero_folder(rc->created_id())));
}

TEST_F(Create, ACreationThatCannotWriteStaysWithAToastAndLeavesNoHero) {
    open();
    std::string before = g.settings->role();
    // The user data folder is a file: nothing can be written under it.
    fs::path blocked = dir.path / "blocked";
    std::ofstream(blocked) << "x";
    g.platform.paths.set_user_data(blocked);
    rc->set_name("丙");
    spend_all();
    EXPECT_FALSE(rc->press_create());
    ASSERT_EQ(g.toast_log.size(), 1u);
    EXPECT_EQ(g.toast_log[0], "创建角色失败：存档无法写入，请检查存储空间后重试");
    // The stored current hero must not change on a failed write, or the settings would point to a
    // hero that has no tables.
    EXPECT_EQ(g.settings->role(), before);
    frame();
    EXPECT_NE(g.tree.find_node("RoleCreate"), nullptr);
    // Once the folder is usable the same screen creates.
    g.platform.paths.set_user_data(dir.path);
    EXPECT_TRUE(rc->press_create());
}

TEST_F(Create, PhoneAccountNameFillsTheField) {
    phone();
    // The account is set before open() because the name is expected in the field as soon as the
    // screen is up.
    fake->account = json{{"name", "塔塔"}};
    open();
    EXPECT_EQ(rc->name(), "塔塔");
}
