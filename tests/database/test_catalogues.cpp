/*
 * Exercises the stores that load catalogue files and combine them with a hero's saved tables:
 * dungeons, equipment sets, skills, transfers, camp, maps, monsters and cards. On the fixture's
 * game, put_table supplies a saved table where one is needed, a reload or refresh brings it into
 * the store, and lookups are checked for whether they return a copy or a view of the held record.
 * The last two tests build games of their own, one with no resource files and one as a phone
 * build, to see how loading behaves when files are absent or in the wrong form.
 */
#include "StoresFixture.h"
#include "database/StoreSupport.h"
#include "database/StoreTestAccess.h"

#include <fstream>

using namespace stores_test;

TEST_F(StoresTest, DungeonCatalogueAndCurrentDungeon) {
    EXPECT_TRUE(g->fb->fb_data().at("剑王副本").is_null()) << "an unparsable file leaves its list null";
    EXPECT_EQ(g->fb->fb_data().at("熔岩副本").size(), 2u);
    EXPECT_TRUE(g->fb->now_fb().is_null());

    g->fb->get_fb("剑王副本");  // nothing to pick from
    EXPECT_TRUE(g->fb->now_fb().is_null());
    // The scripted 1 is the index drawn, so the second of the two entries is picked.
    g->platform.random.script({1});
    g->fb->get_fb("熔岩副本");
    EXPECT_EQ(g->fb->now_fb()["name"], "上神级熔岩副本");
    json picked = g->fb->now_fb();
    picked["name"] = "x";
    g->fb->set_now_fb(picked);
    EXPECT_EQ(g->fb->fb_data().at("熔岩副本")[1]["name"], "上神级熔岩副本") << "the current dungeon is a copy";
    g->fb->get_fb("不存在");
    EXPECT_EQ(g->fb->now_fb()["name"], "x");
    EXPECT_TRUE(g->fb->fb_list("不存在").is_null());
    EXPECT_EQ(g->fb->fb_data().count("不存在"), 0u) << "looking a kind up adds none";
}

TEST_F(StoresTest, SetVocabulary) {
    const auto& tz = FireFbDataBase::tz_array();
    const auto& angel = FireFbDataBase::angel_tz_array();
    ASSERT_EQ(tz.size(), 23u);
    ASSERT_EQ(angel.size(), 33u);
    // The angel list must begin with the same 23 names in the same order; the 10 names after them
    // are its own.
    EXPECT_TRUE(std::equal(tz.begin(), tz.end(), angel.begin()));
    EXPECT_EQ(tz[11], "剑王套-毁灭者");
    EXPECT_EQ(tz[20], "火神套-极速者");
    EXPECT_EQ(angel[32], "天使套-穹光回响");
    // Positions have to agree with attrs::kSetNames, or an index taken from one list would name a
    // different set in the other.
    for (size_t i = 0; i < angel.size(); ++i) EXPECT_STREQ(angel[i].c_str(), attrs::kSetNames[i]) << i;

    // The draw of a bonus: 8, 7 and 8 names over the list's order.
    struct { const char* kind; double r; const char* name; } draws[] = {
        {"熔岩套装", 7, "熔岩套-血之铠甲"}, {"剑王套装", 0, "剑王套-剑心"}, {"剑王套装", 6, "剑王套-无心者"},
        {"剑王套装", 7, "剑王套-剑心"},     // drawn modulo 7
        {"火神套装", 7, "火神套-火焰神格"}, {"天使套装", 3, "天使圣器"}, {"传奇套装", 3, "远古传奇套"}};
    // The three kinds start at positions 0, 8 and 15 of the list. 火神套装 with 7 lands on 15 + 7 =
    // 22, the last of the 23 names, and 剑王套装 with 7 wraps to 8 + 0, giving 剑王套-剑心 again.
    for (auto& d : draws) {
        g->platform.random.clear_script();
        g->platform.random.script({d.r});
        EXPECT_EQ(g->fb->get_tz_buff(d.kind), std::optional<std::string>(d.name)) << d.kind << d.r;
    }
    EXPECT_EQ(g->fb->get_tz_buff("普通套装"), std::nullopt);

    EXPECT_EQ(FireFbDataBase::tz_info("熔岩套-暴虐者"), "套装*2：暴击伤害提升150%\n套装*4：暴击伤害提升250%\n套装*6：暴击伤害提升350%\n");
    EXPECT_EQ(FireFbDataBase::tz_info("天使套-穹光回响").rfind("套装*2：释放职业技能时", 0), 0u);
    EXPECT_EQ(FireFbDataBase::tz_info("天使圣器"), "");
    EXPECT_EQ(FireFbDataBase::tz_info("远古传奇套"), "");
    EXPECT_EQ(FireFbDataBase::tz_info("别的"), "");
    for (auto& n : angel) EXPECT_FALSE(FireFbDataBase::tz_info(n).empty()) << n;

    struct { const char* kind; const char* slot; const char* img; } icons[] = {
        {"剑王套装", "武器", "textrue/equ/Sword/Icon48_no_effect.png"}, {"火神套装", "武器", "textrue/equ/Sword/Icon48.png"},
        {"熔岩套装", "饰品", "textrue/equ/Gear_17.png"}, {"传奇套装", "副手", "textrue/equ/Sigil/Icon46.png"},
        {"天使套装", "鞋子", "textrue/equ/Sabaton/Icon39.png"}, {"普通套装", "武器", "keep.png"}, {"熔岩套装", "戒指", "keep.png"}};
    for (auto& c : icons) {
        // The img set here has to survive when the kind or the slot has no icon, as the two
        // keep.png cases show.
        json body = {{"type", c.slot}, {"img", "keep.png"}};
        FireFbDataBase::set_tz_img(body, 3, c.kind);
        EXPECT_EQ(body["img"], c.img) << c.kind << c.slot;
    }
}

TEST_F(StoresTest, SkillsLoadCapSyncAndScale) {
    hero();
    put_table("skill_table", json::parse(R"([
        {"name":"缓速打击","lv":170,"is_use":true,"role_id":42,"json_array":[1,1,1],"info":"旧"},
        {"name":"四值技能","lv":2,"is_use":false,"role_id":42,"json_array":[0]},
        {"name":"单值技能","lv":5,"is_use":false,"role_id":42},
        {"name":"攻速提升","lv":3,"is_use":false,"role_id":42},
        {"name":"已删除","lv":4,"is_use":false,"role_id":42,"json_array":[5,6]}])"));
    // Level 170 is cut to 150 on loading. The battle copy then multiplies a value by the level:
    // 1.5 * 150 = 225, 2 * 3 = 6 for 攻速提升, and 6 * 4 = 24 for 已删除, whose stored [5,6] is used. The
    // first number of those three stays as it is.
    g->skills->refreshSkill();
    EXPECT_EQ(flush(), std::vector<std::string>{"skill_panl/reload"});
    const json* slow = g->skills->findSkill_Role("缓速打击");
    ASSERT_NE(slow, nullptr);
    EXPECT_EQ((*slow)["lv"], 150);
    EXPECT_EQ((*slow)["info"], "{}%几率缓速{}，持续{}秒") << "texts and values follow the catalogue";
    EXPECT_EQ((*slow)["json_array"], json::parse("[20,1.5,3]"));
    EXPECT_EQ((*slow)["is_use"], true);
    struct { const char* name; const char* battle; } scaled[] = {
        {"缓速打击", "[20,225,3]"}, {"四值技能", "[10,4,6,4]"}, {"单值技能", "[7]"}, {"攻速提升", "[100,6]"},
        {"已删除", "[5,24]"}};
    for (auto& c : scaled) {
        const json* b = g->skills->findSkill_Role_in_atk(c.name);
        ASSERT_NE(b, nullptr) << c.name;
        EXPECT_EQ((*b)["json_array"], json::parse(c.battle)) << c.name;
    }
    // The battle copy is separate from the stored skills; a level raised is rescaled from the
    // stored values at the battle copy's level.
    g->skills->set_battle_level("攻速提升", 4);
    EXPECT_EQ((*g->skills->findSkill_Role("攻速提升"))["lv"], 3);
    // Raising adds one to both levels separately: the stored one goes from 3 to 4 and the battle
    // one from 4 to 5, so the scaled value is 2 * 5 = 10.
    ASSERT_TRUE(g->skills->raise_level("攻速提升"));
    EXPECT_EQ((*g->skills->findSkill_Role_in_atk("攻速提升"))["json_array"], json::parse("[100,10]"));
    EXPECT_EQ((*g->skills->findSkill_Role("攻速提升"))["lv"], 4);
    EXPECT_EQ((*g->skills->findSkill_Role("攻速提升"))["json_array"], json::parse("[100,2]")) << "stored values unscaled";
}

TEST_F(StoresTest, LearningSkills) {
    hero();
    g->skills->refreshSkill();  // no table: nothing learned
    EXPECT_TRUE(g->skills->role_skill().empty());
    EXPECT_TRUE(flush().empty());
    EXPECT_FALSE(g->skills->addNewSkill("不存在"));
    EXPECT_TRUE(g->skills->addNewSkill("缓速打击"));
    EXPECT_FALSE(g->skills->addNewSkill("缓速打击"));
    ASSERT_EQ(g->skills->role_skill().size(), 1u);
    EXPECT_EQ(g->skills->role_skill()[0]["role_id"], 42);
    EXPECT_EQ(g->skills->role_skill()[0]["is_use"], false);
    EXPECT_EQ((*g->skills->findSkill_Role_in_atk("缓速打击"))["json_array"], json::parse("[20,1.5,3]"));  // level 1
    // Three calls were made since the queue was last emptied, yet one reload is queued: the
    // unknown and the repeated skill announce nothing.
    EXPECT_EQ(flush(), std::vector<std::string>{"skill_panl/reload"});
}

TEST_F(StoresTest, TransferSkillLookups) {
    // r is a reference to the held hero, so the edits to role_job and trans below take effect in
    // the lookups without a reload.
    json& r = hero();
    json t = g->skills->find_in_trans(2);
    ASSERT_TRUE(t.is_object());
    EXPECT_EQ(t["name"], "转职二");
    t["name"] = "x";
    EXPECT_EQ(g->skills->find_in_trans(2)["name"], "转职二");
    EXPECT_TRUE(g->skills->find_in_trans(4).is_null()) << "another class's transfer";
    r["role_job"] = 1;
    EXPECT_EQ(g->skills->find_in_trans(4)["name"], "转职四");

    r["role_job"] = 0;
    EXPECT_TRUE(g->role->getTransSkill(1).is_null()) << "no transfer done";
    // Each pair is a transfer id and its level. For id 1 the pair [1,0] is passed over and [1,2]
    // is used, while id 3 has no pair and gives null.
    r["trans"] = json::parse("[[1,0],[2,3],[1,2]]");
    json s = g->role->getTransSkill(1);
    EXPECT_EQ(s["name"], "转职一");
    EXPECT_EQ(s["lv"], 2) << "the first pair with a level above 0";
    EXPECT_EQ(g->role->getTransSkill(2)["lv"], 3);
    EXPECT_TRUE(g->role->getTransSkill(3).is_null());
}

TEST_F(StoresTest, CampCreateReloadAndGarden) {
    hero();
    EXPECT_TRUE(g->camp->reload().is_null());
    g->camp->create();
    json camp = g->camp->reload();  // founded, not saved yet: still there
    ASSERT_TRUE(camp.is_object());
    EXPECT_EQ(camp["role_id"], 42);
    EXPECT_EQ(camp["camp_name"], "冒险者营地");
    std::vector<std::string> names;
    for (auto it = camp["build"].begin(); it != camp["build"].end(); ++it) names.push_back(it.key());
    // Compared in order, so the record has to keep its keys as they were inserted rather than
    // sorted.
    EXPECT_EQ(names, (std::vector<std::string>{"主城", "矿洞", "伐木厂", "炼铁厂", "炼金厂", "锻造工厂", "花园"}));
    EXPECT_EQ(camp["build"]["矿洞"]["count"], json::parse("[0,0,0]"));
    EXPECT_EQ(camp["build"]["主城"]["need"].size(), 9u);
    EXPECT_EQ(camp["build"]["主城"]["count"], 10);
    EXPECT_FALSE(camp["build"]["锻造工厂"].contains("human"));

    const json* forge = g->camp->findName("锻造工厂");
    ASSERT_NE(forge, nullptr);
    g->camp->upgrade("锻造工厂");
    EXPECT_EQ((*forge)["lv"], 2) << "findName views the held record";
    EXPECT_EQ(g->camp->findName("城墙"), nullptr);

    // An older save without the garden gets it at level 1 with its older text.
    json old = camp;
    old["build"].erase("花园");
    put_table("camp_table", old);
    g->camp->reload();
    const json* garden = g->camp->findName("花园");
    ASSERT_NE(garden, nullptr);
    EXPECT_EQ((*garden)["lv"], 1);
    EXPECT_EQ((*garden)["info"], "花园会产出很多很多领悟之石，但同时升级也需要很多领悟之石，等级越高产出领悟之石的速度也就越快");
    EXPECT_EQ((*garden)["need"], json::parse("[250,420,600,1000,1600,2800,4000,8000,16000]"));
    const int posts = save_posts();
    g->camp->save();
    EXPECT_EQ(save_posts(), posts + 1);
}

TEST_F(StoresTest, CampIsNotCarriedToAHeroWithoutOne) {
    hero();
    // This camp is never saved, so it lives in memory alone; a reload for the same hero would keep
    // it, but one after the switch to hero 77 has to drop it.
    g->camp->create();
    // Another hero with no camp table is loaded next.
    g->settings->set_role(77);
    g->sqlite->make_hero_folder(77);
    hero({{"id", 77}});
    EXPECT_TRUE(g->camp->reload().is_null());
    EXPECT_TRUE(g->camp->camp_data().is_null());
}

TEST_F(StoresTest, MapProgressMonstersAndCards) {
    hero();
    EXPECT_TRUE(g->maps->map_data().is_null());
    // With no saved table a refresh makes the starting record, ten rows of three in map_lock with
    // the first cell alone at 0; with one, as further down, the saved values win.
    g->maps->refresh();
    EXPECT_EQ(g->maps->map_data(), json::parse(R"({"role_id":42,"local_id":1,"local_lv":1,"local_distance":0,"lucky":0,
        "map_lock":[[0,-1,-1],[-1,-1,-1],[-1,-1,-1],[-1,-1,-1],[-1,-1,-1],[-1,-1,-1],[-1,-1,-1],[-1,-1,-1],[-1,-1,-1],[-1,-1,-1]]})"));
    json saved = g->maps->map_data();
    saved["local_id"] = 3;
    put_table("map_table", saved);
    g->maps->refresh();
    EXPECT_EQ(g->maps->map_data()["local_id"], 3);
    EXPECT_EQ(g->maps->base_data().size(), 10u);
    // Changes the catalogue the store holds, so the unchanged name on the next line can come only
    // from the file.
    StoreTestAccess::map_catalogue(*g->maps)[0]["name"] = "x";
    EXPECT_EQ(g->maps->getBaseData()[0]["name"], "地图1") << "getBaseData reads the file again";

    json a = g->monsters->findMoster("史莱姆");
    json b = g->monsters->findMoster("史莱姆");
    // Each lookup hands out its own copy, so changing a must reach neither b, taken earlier, nor
    // the catalogue behind a later lookup.
    a["attr"]["hp"] = 1;
    EXPECT_EQ(b["attr"]["hp"], 10);
    EXPECT_EQ(g->monsters->findMoster("史莱姆")["attr"]["hp"], 10);
    EXPECT_TRUE(g->monsters->findMoster("深渊领主").is_null());
    EXPECT_EQ(g->cards->card_data().size(), 2u);
}

TEST_F(StoresTest, MissingCatalogueFilesLeaveNullCatalogues) {
    game::Game::Options opt;
    opt.user_data = dir / "other";
    opt.res_root = dir / "no_res";
    game::Game empty(opt);
    EXPECT_TRUE(empty.goods->GoodsData().is_null());
    EXPECT_TRUE(empty.goods->getGoodsId(5).is_null());
    EXPECT_TRUE(empty.maps->base_data().is_null());
    EXPECT_TRUE(empty.monsters->moster_data().is_null());
    EXPECT_TRUE(empty.cards->card_data().is_null());
    EXPECT_TRUE(empty.skills->all_skill().empty());
    EXPECT_TRUE(empty.fb->fb_data().at("熔岩副本").is_null());
    EXPECT_EQ(empty.role->get_blessing_display_name("bless_magic_blast", 1), "未祝福");
    EXPECT_EQ(empty.role->get_skill_blessing_multiplier("二连击"), 1.0);
    EXPECT_EQ(stores::unreadable_catalogues(empty).size(), 14u);
    EXPECT_EQ(stores::unreadable_catalogues(*g), std::vector<std::string>{"database/SwFbDataBase.json"});
}

TEST_F(StoresTest, PhoneBuildReadsEncryptedCataloguesOnly) {
    auto res = dir / "phone_res";
    std::filesystem::create_directories(res / "database");
    game::Game::Options opt;
    opt.user_data = dir / "phone";
    opt.res_root = res;
    opt.os_name = "Android";
    game::Game phone(opt);
    auto write = [&](const char* rel, const std::string& bytes) { std::ofstream(res / rel, std::ios::binary) << bytes; };
    write("database/GoodsDataBase.json", R"([{"id":1,"name":"铁块"}])");  // plain: refused on the phone build
    // The game was built before any of these files existed, so load() has to be called after each
    // write for the store to see it.
    phone.goods->load();
    EXPECT_TRUE(phone.goods->GoodsData().is_null());
    // Encoded with the phone game's own platform, the same rows are accepted, and the repeated
    // load replaces the null catalogue.
    write("database/GoodsDataBase.json", *phone.platform.encode(R"([{"id":1,"name":"铁块"}])"));
    write("database/mosterData.json", *phone.platform.encode(R"([{"name":"史莱姆"}])"));
    phone.goods->load();
    phone.monsters->load();
    EXPECT_EQ(phone.goods->getGoodsId(1)["name"], "铁块");
    EXPECT_TRUE(phone.monsters->findMoster("史莱姆").is_object());
}
