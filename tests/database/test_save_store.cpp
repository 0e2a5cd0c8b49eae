#include <gtest/gtest.h>

#include <thread>

#include "Support.h"
#include "database/BagDataBase.h"
#include "database/StoreTestAccess.h"

using namespace testsupport;

namespace {
const char* kAll[] = {"role_table", "map_table", "bag_table", "ys_table", "skill_table", "equ_table", "camp_table"};
}

TEST(SaveStoreRepair, EachRepairPath) {
    HeroWorld w("repair");
    auto& db = *w.g->sqlite;
    const fs::path main = w.file("bag_table"), bak = plat::bak_path(main), tmp = plat::tmp_path(main);
    fs::path main_aside = main, bak_aside = bak;
    main_aside += ".damaged1";
    bak_aside += ".damaged1";
    const std::string good = R"({"item_array":[[1,2]],"max_size":999})";
    const std::string good2 = R"({"item_array":[[3,4]],"max_size":999})";
    const std::string missing = "<missing>";
    struct Case {
        const char* what;
        const char* main_text;  // nullptr: absent
        const char* bak_text;
        const char* tmp_text;
        json expect;
        std::string main_after, bak_after;
        std::string main_kept, bak_kept;  // what the damaged copies were kept as
    };
    const Case cases[] = {
        {"bad main, good bak", "{\"item_arr", good.c_str(), nullptr, json::parse(good), good, good, "{\"item_arr", missing},
        {"empty main, good bak", "", good.c_str(), nullptr, json::parse(good), good, good, "", missing},
        {"only bak", nullptr, good.c_str(), nullptr, json::parse(good), good, good, missing, missing},
        {"only tmp", nullptr, nullptr, good.c_str(), json::parse(good), good, missing, missing, missing},
        {"bad main and bak, good tmp", "x", "y", good2.c_str(), json::parse(good2), good2, missing, "x", "y"},
        {"bak wins over tmp", "x", good.c_str(), good2.c_str(), json::parse(good), good, good, "x", missing},
        {"null main, good bak", "null", good.c_str(), nullptr, json::parse(good), good, good, "null", missing},
        {"list main, good bak", "[]", good.c_str(), nullptr, json::parse(good), good, good, "[]", missing},
        // Read as the number it writes, which loses nothing: newer than the backup. The first save
        // keeps the file as it was aside.
        {"count as text, good bak", R"({"item_array":[[1,"2"]]})", good.c_str(), nullptr,
         json::parse(R"({"item_array":[[1,2]]})"), R"({"item_array":[[1,"2"]]})", good, missing, missing},
        {"negative count, good bak", R"({"item_array":[[1,-2]]})", good.c_str(), nullptr, json::parse(good), good, good,
         R"({"item_array":[[1,-2]]})", missing},
        {"another hero's bag, good bak", R"({"role_id":5,"item_array":[]})", good.c_str(), nullptr, json::parse(good),
         good, good, R"({"role_id":5,"item_array":[]})", missing},
        {"good main", good.c_str(), good2.c_str(), nullptr, json::parse(good), good, good2, missing, missing},
    };
    for (const auto& c : cases) {
        for (auto& p : {main, bak, tmp, main_aside, bak_aside}) fs::remove(p);
        if (c.main_text) write_raw(main, c.main_text);
        if (c.bak_text) write_raw(bak, c.bak_text);
        if (c.tmp_text) write_raw(tmp, c.tmp_text);
        EXPECT_EQ(db.LoadData("bag_table", w.id), c.expect) << c.what;
        EXPECT_EQ(read_raw(main), c.main_after) << c.what;
        EXPECT_EQ(read_raw(bak), c.bak_after) << c.what;
        EXPECT_EQ(read_raw(main_aside), c.main_kept) << c.what;
        EXPECT_EQ(read_raw(bak_aside), c.bak_kept) << c.what;
        EXPECT_FALSE(fs::exists(tmp)) << c.what;
    }
    // Only the repair is news to the player (a good copy taking a bad one's place is not).
    ASSERT_EQ(w.g->toast_log.size(), 1u);
    EXPECT_NE(w.g->toast_log[0].find("item_array"), std::string::npos) << w.g->toast_log[0];
    EXPECT_FALSE(db.saving_refused(w.id));
    // Nothing stored at all is a fresh table, not a damaged one.
    EXPECT_TRUE(db.LoadData("camp_table", w.id).is_null());
    EXPECT_FALSE(db.saving_refused(w.id));
    EXPECT_TRUE(db.damage(w.id).empty());
}

// The role record and the equipment list have no default a player would accept: with no good
// copy the hero is not saved over, and every file stays as it was.
TEST(SaveStoreRepair, DamagedEquipmentListStopsSavingThatHero) {
    HeroWorld w("refuse");
    auto& db = *w.g->sqlite;
    const fs::path main = w.file("equ_table");
    write_raw(main, "{broken");
    write_raw(plat::bak_path(main), "");
    ASSERT_TRUE(db.save("role_table", w.id, StoreTestAccess::role(*w.g->role)));
    const std::string role_before = read_raw(w.file("role_table"));

    EXPECT_TRUE(db.LoadData("equ_table", w.id).is_null());
    ASSERT_EQ(w.g->toast_log.size(), 1u);
    EXPECT_NE(w.g->toast_log[0].find("batev3equ_table.json"), std::string::npos) << w.g->toast_log[0];
    EXPECT_TRUE(db.saving_refused(w.id));
    EXPECT_EQ(db.unplayable_file(w.id), "batev3equ_table.json");

    db.open_save();
    EXPECT_FALSE(db.is_save_start());
    EXPECT_EQ(w.g->toast_log.size(), 2u);
    StoreTestAccess::role(*w.g->role)["gold"] = 5;
    db.post();
    db.wait_idle();
    EXPECT_FALSE(db.save_all_for_role(w.id));
    EXPECT_FALSE(db.save("equ_table", w.id, w.equ));
    EXPECT_EQ(read_raw(main), "{broken") << "the damaged file is kept for recovery";
    EXPECT_EQ(read_raw(plat::bak_path(main)), "");
    EXPECT_EQ(read_raw(w.file("role_table")), role_before);
    EXPECT_EQ(db.full_saves_written(), 0u);

    // Another hero is unaffected.
    json other = 2002;
    db.make_hero_folder(other);
    EXPECT_TRUE(db.save("bag_table", other, w.bag));
}

// Any other table with no good copy: its copies are kept aside, its store starts from defaults,
// the player is told which part was reset, and saving goes on.
TEST(SaveStoreRepair, DamagedBagIsKeptAsideAndResetAndSavingGoesOn) {
    HeroWorld w("reset");
    auto& db = *w.g->sqlite;
    const fs::path main = w.file("bag_table"), bak = plat::bak_path(main);
    write_raw(main, R"({"item_array":"lots"})");
    write_raw(bak, "{tor");
    EXPECT_TRUE(db.LoadData("bag_table", w.id).is_null());
    EXPECT_FALSE(db.saving_refused(w.id));
    EXPECT_FALSE(fs::exists(main));
    EXPECT_FALSE(fs::exists(bak));
    fs::path main_aside = main, bak_aside = bak;
    main_aside += ".damaged1";
    bak_aside += ".damaged1";
    EXPECT_EQ(read_raw(main_aside), R"({"item_array":"lots"})");
    EXPECT_EQ(read_raw(bak_aside), "{tor");
    ASSERT_EQ(w.g->toast_log.size(), 1u);
    EXPECT_NE(w.g->toast_log[0].find("背包已重置"), std::string::npos) << w.g->toast_log[0];
    EXPECT_NE(w.g->toast_log[0].find("batev3bag_table.json.damaged1"), std::string::npos) << w.g->toast_log[0];
    auto d = db.damage(w.id);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].table, "bag_table");
    EXPECT_FALSE(db.unplayable_file(w.id));

    db.open_save();
    ASSERT_TRUE(db.is_save_start());
    ASSERT_TRUE(db.save_all_for_role(w.id));
    ASSERT_TRUE(db.save_all_for_role(w.id));
    EXPECT_EQ(w.on_disk("bag_table"), w.bag);
    EXPECT_EQ(read_raw(main_aside), R"({"item_array":"lots"})") << "never written over";
    EXPECT_EQ(read_raw(bak_aside), "{tor");
}

// Only a file that passed the checks may become ".bak": a main file damaged behind the store's
// back is kept aside when the next save lands, and the good backup stays.
TEST(SaveStoreWrite, DamagedMainFileNeverBecomesTheBackup) {
    HeroWorld w("nobadbak");
    auto& db = *w.g->sqlite;
    const fs::path main = w.file("map_table"), bak = plat::bak_path(main);
    const std::string good = R"({"local_id":4,"local_lv":2})";
    write_raw(bak, good);
    write_raw(main, "[]");
    w.map = json{{"role_id", w.id}, {"local_id", 5}, {"local_lv", 1}};
    ASSERT_TRUE(db.save("map_table", w.id, w.map));
    EXPECT_EQ(read_raw(bak), good);
    fs::path aside = main;
    aside += ".damaged1";
    EXPECT_EQ(read_raw(aside), "[]");
    EXPECT_EQ(w.on_disk("map_table"), w.map);

    // A record that fails its own checks is written, but never becomes the backup either.
    ASSERT_TRUE(db.save("map_table", w.id, json{{"local_id", "x"}}));
    EXPECT_EQ(read_raw(bak), util::dump(w.map));
    ASSERT_TRUE(db.save("map_table", w.id, w.map));
    EXPECT_EQ(read_raw(bak), util::dump(w.map)) << "the failing text was replaced, not kept as backup";
}

TEST(SaveStoreWrite, NullRecordAndMissingFolder) {
    HeroWorld w("nullrec");
    auto& db = *w.g->sqlite;
    ASSERT_TRUE(db.save("map_table", w.id, json{{"v", 1}}));
    EXPECT_FALSE(db.save("map_table", w.id, nullptr));
    EXPECT_EQ(w.on_disk("map_table"), json({{"v", 1}}));
    EXPECT_FALSE(fs::exists(plat::bak_path(w.file("map_table"))));
    // No folder: ".tmp" cannot be written, nothing changes, and the store does not create it.
    json ghost = 31337;
    EXPECT_FALSE(db.save("map_table", ghost, json{{"v", 1}}));
    EXPECT_FALSE(fs::exists(w.dir / "v1role_31337"));
    EXPECT_FALSE(db.save("map_table", json("role1"), json{{"v", 1}}));
}

TEST(SaveStoreSaver, PostBeforeOpenSaveWritesNothingAndIsNotReplayed) {
    HeroWorld w("preopen");
    auto& db = *w.g->sqlite;
    for (int i = 0; i < 3; ++i) db.post();
    db.wait_idle();
    for (auto t : kAll) EXPECT_FALSE(fs::exists(w.file(t))) << t;
    db.open_save();
    ASSERT_TRUE(db.is_save_start());
    db.wait_idle();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(db.full_saves_written(), 0u);
    for (auto t : kAll) EXPECT_FALSE(fs::exists(w.file(t))) << t;
    db.post();
    db.wait_idle();
    EXPECT_EQ(db.full_saves_written(), 1u);
}

TEST(SaveStoreSaver, TenPostsKeepTheStateAtEachPostAndRewriteOnlyWhatChanged) {
    HeroWorld w("tenposts");
    w.camp = json{{"role_id", 1001}, {"lv", 1}};
    auto& db = *w.g->sqlite;
    db.open_save();
    for (int i = 1; i <= 10; ++i) {
        StoreTestAccess::role(*w.g->role)["gold"] = i;
        db.post();
        // Changes after the post are not part of that save.
        StoreTestAccess::role(*w.g->role)["gold"] = -1;
    }
    db.wait_idle();
    // Each post is written, or left out because a newer one queued behind it holds every table.
    EXPECT_EQ(db.full_saves_written() + db.saves_superseded(), 10u);
    // The first save writes the seven tables; each later one only the role record, whose gold moved.
    EXPECT_EQ(db.files_written(), 7u + (db.full_saves_written() - 1));
    EXPECT_EQ(w.on_disk("role_table")["gold"], 10);
    for (auto t : kAll) EXPECT_TRUE(fs::exists(w.file(t))) << t;
    // Serialised in the fixed order on every post, whatever the registration order.
    std::vector<std::string> one(std::begin(kAll), std::end(kAll));
    ASSERT_EQ(w.serialised.size(), 50u);  // the two role-store tables are not traced
    std::vector<std::string> expect_traced = {"map_table", "bag_table", "skill_table", "equ_table", "camp_table"};
    for (size_t i = 0; i < w.serialised.size(); ++i) EXPECT_EQ(w.serialised[i], expect_traced[i % 5]);
}

TEST(SaveStoreSaver, NullTablesAreSkippedOthersWritten) {
    HeroWorld w("skipnull");
    w.camp = nullptr;
    w.g->role->put_hq(nullptr);
    auto& db = *w.g->sqlite;
    db.open_save();
    db.post();
    db.wait_idle();
    EXPECT_EQ(db.files_written(), 5u);
    EXPECT_FALSE(fs::exists(w.file("camp_table")));
    EXPECT_FALSE(fs::exists(w.file("ys_table")));
}

TEST(SaveStoreSaver, DirectFullSaveAndSaverNeverWriteAtOnceAndNewestWins) {
    HeroWorld w("overlap");
    // A heavy bag so that writes take a while.
    for (int i = 0; i < 2000; ++i) w.bag["item_array"].push_back(json::array({i, i * 3}));
    auto& db = *w.g->sqlite;
    db.open_save();
    for (int i = 1; i <= 60; ++i) {
        StoreTestAccess::role(*w.g->role)["gold"] = i;
        db.post();
        db.post();
        if (i % 3 == 0) {
            StoreTestAccess::role(*w.g->role)["gold"] = i * 1000;
            ASSERT_TRUE(db.save_all_for_role(w.id));
        }
    }
    StoreTestAccess::role(*w.g->role)["gold"] = 777;
    ASSERT_TRUE(db.save_all_for_role(w.id));
    db.wait_idle();
    EXPECT_EQ(db.max_concurrent_writes(), 1);
    EXPECT_EQ(w.on_disk("role_table")["gold"], 777) << "a queued older snapshot never lands over a newer save";
    EXPECT_EQ(db.full_saves_written() + db.saves_superseded(), 120u + 21u);
}

TEST(SaveStoreSaver, DirectSaveWaitsForTheSaveMutex) {
    HeroWorld w("mutex");
    auto& db = *w.g->sqlite;
    db.open_save();
    std::atomic<bool> done{false};
    std::unique_lock<std::recursive_mutex> hold(db.mutex());
    // The saver holds off while the mutex is taken elsewhere.
    db.post();
    std::thread other([&] {
        db.wait_idle();
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(done);
    EXPECT_FALSE(fs::exists(w.file("role_table")));
    hold.unlock();
    other.join();
    EXPECT_TRUE(fs::exists(w.file("role_table")));
}

TEST(SaveStoreSaver, OnlyTheHeroOpenedForSavingIsWritten) {
    HeroWorld w("otherhero");
    auto& db = *w.g->sqlite;
    db.open_save();
    json b = 2002;
    db.make_hero_folder(b);
    w.g->settings->set_role(b);  // back on the entry screens, another hero chosen, not yet opened
    db.post();
    db.wait_idle();
    EXPECT_FALSE(db.save_all_for_role(b));
    EXPECT_TRUE(fs::is_empty(w.dir / "v1role_2002"));
    db.open_save();
    db.post();
    db.wait_idle();
    EXPECT_FALSE(fs::is_empty(w.dir / "v1role_2002"));
}

TEST(SaveStoreGuard, EquipmentIsWrittenOnlyOnceLoadedAndThenAsItStandsEvenEmpty) {
    // The real bag store on its own folder (HeroWorld's stand-ins would hide its rule).
    const fs::path dir = fresh_dir("equguard");
    auto g = make_game(dir);
    const json id = 1001;
    g->settings->set_role(id);
    ASSERT_TRUE(g->sqlite->make_hero_folder(id));
    const json stored = {{"equ_array", json::array({json{{"id", 7}, {"on_body", false}, {"lock", false}}})},
                         {"role_id", id}};
    ASSERT_TRUE(g->sqlite->save("equ_table", id, stored));
    const fs::path file = *g->sqlite->get_save_file_path("equ_table", id);
    const std::string text = read_raw(file);
    StoreTestAccess::role(*g->role) = json{{"id", id}, {"role_lv", 1}};
    g->sqlite->open_save();

    // Not loaded yet: nothing of the bag store's is the hero's list, stored equipment stays. A
    // piece picked up before the load does not replace it either.
    g->sqlite->post();
    g->sqlite->wait_idle();
    EXPECT_EQ(read_raw(file), text);
    ASSERT_TRUE(g->bag->addEqu(json{{"id", 8}, {"type", "武器"}, {"quality", "普通"}}));
    EXPECT_TRUE(g->sqlite->save_all_for_role(id));
    EXPECT_EQ(read_raw(file), text);
    EXPECT_TRUE(fs::exists(*g->sqlite->get_save_file_path("role_table", id))) << "the other tables are written";

    // Loaded, then emptied by the player: the empty list is saved and nothing comes back.
    g->bag->get_equdata();
    ASSERT_EQ(g->bag->equ_list()->size(), 1u);
    g->bag->remove_equ_id(7);
    g->sqlite->post();
    g->sqlite->wait_idle();
    for (int i = 0; i < 3; ++i) g->tree.step(1.0 / 60);
    EXPECT_TRUE(g->bag->equ_list()->empty());
    const json after = g->sqlite->LoadData("equ_table", id);
    ASSERT_TRUE(after.is_object());
    EXPECT_EQ(after["equ_array"], json::array());
    EXPECT_TRUE(g->sqlite->save_all_for_role(id));
    EXPECT_EQ(g->sqlite->LoadData("equ_table", id)["equ_array"], json::array());
    g.reset();
    fs::remove_all(dir);
}

TEST(SaveStoreEncrypted, PhoneBuildRoundTripAndRefusalOfPlainFiles) {
    HeroWorld w("phone", "Android");
    auto& db = *w.g->sqlite;
    db.open_save();
    StoreTestAccess::role(*w.g->role)["role_name"] = "雪";
    db.post();
    db.wait_idle();
    const std::string raw = read_raw(w.file("role_table"));
    EXPECT_TRUE(plat::Crypto::has_magic(raw));
    EXPECT_FALSE(util::parse(raw).has_value()) << "not readable as plain JSON";
    EXPECT_EQ(db.LoadData("role_table", w.id)["role_name"], "雪");

    // A plain JSON file is not accepted as a save.
    const std::string plain = R"({"local_id":1,"local_lv":1})";
    write_raw(w.file("map_table"), plain);
    fs::remove(plat::bak_path(w.file("map_table")));
    EXPECT_TRUE(db.LoadData("map_table", w.id).is_null());
    fs::path aside = w.file("map_table");
    aside += ".damaged1";
    EXPECT_EQ(read_raw(aside), plain) << "kept aside, not deleted";

    // The desktop build does not take the encrypted file either.
    HeroWorld desk("desk");
    desk.g->platform.paths.set_user_data(w.dir);
    EXPECT_TRUE(desk.g->sqlite->LoadData("role_table", w.id).is_null());
}
