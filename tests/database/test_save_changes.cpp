// Saves follow what changed: every change made through a store reaches the files after the next
// post, an unchanged table is neither serialised again nor rewritten, and what the files hold then
// is byte for byte what a full save of the same state writes.
#include "platform/BuildPaths.h"
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include "StoresFixture.h"
#include "database/StoreTestAccess.h"
#include "database/SaveCheck.h"
#include "platform/Files.h"

namespace stores_test {

namespace {

// A hard link is one more name of the same inode, so writing in place through either name changes
// both. A symbolic link is a file of its own that leads to the target's path.
enum class Link { hard, symbolic };
// `name` made anew as a second name of `target`, or a link to it.
void relink(const std::filesystem::path& name, const std::filesystem::path& target, Link kind) {
    // Creating a link fails when the name is taken, so the old one goes first. Removing a name
    // that does not exist is no error, and removing a symbolic link leaves its target alone.
    std::filesystem::remove(name);
    if (kind == Link::hard) std::filesystem::create_hard_link(target, name);
    else std::filesystem::create_symlink(target, name);
}

// The seven tables the checks below walk through. A table added here also needs a branch in
// live(), which answers with the camp record for a name it does not test for.
const char* kTables[] = {"role_table", "map_table", "bag_table", "ys_table", "skill_table", "equ_table", "camp_table"};
// The tables whose stores keep no change mark, serialised at every post: none.
constexpr uint64_t kUnmarked = 0;

// Fixture whose stores all hold something and whose state has been posted once, so a test starts
// from files on disk with no change waiting. The helpers compare those files with the records the
// stores hold in memory.
class SaveChanges : public StoresTest {
protected:
    void SetUp() override {
        // The base fixture goes first because everything after it works on the game's stores.
        StoresTest::SetUp();
        hero({{"gold", 10}});
        empty_bag();
        g->skills->refreshSkill();
        g->role->put_hq(json{{"role_id", 42}, {"hq_array", json::array()}});
        g->maps->put_map(json{{"role_id", 42}, {"local_id", 1}, {"local_lv", 1}});
        g->camp->put_camp(json{{"role_id", 42}, {"lv", 1}});
        // Later tests count on these pieces by identifier: 1001 is an ordinary weapon and 1002 an
        // epic helmet. The three units of item 5 added below are counted on as well.
        ASSERT_TRUE(g->bag->addEqu(body(1001)));
        ASSERT_TRUE(g->bag->addEqu(body(1002, "头盔", "史诗")));
        g->bag->append_bag(5, 3);
        post();
    }
    // Posting only queues the save, which is written in the background. Waiting until the saver is
    // idle is what makes it sound to read the files right after.
    void post() {
        g->sqlite->post();
        g->sqlite->wait_idle();
    }
    // The path is optional and is dereferenced unchecked, so the table must be a valid name, as
    // those in kTables are. The role is fixed at 42, the one SetUp fills.
    std::filesystem::path file(const std::string& table) { return *g->sqlite->get_save_file_path(table, 42); }
    // A missing file reads as a visible marker, so a comparison fails with a clear message instead
    // of throwing.
    std::string on_disk(const std::string& table) { return plat::read_file(file(table)).value_or("<missing>"); }
    // Points at the store's own record, not at a copy, so the result follows later changes. The
    // bag is read as const, so that looking at it can only use const access and does not itself
    // count as a change.
    const json* live(const std::string& table) {
        if (table == "role_table") return &g->role->role_data();
        if (table == "map_table") return &g->maps->map_data();
        if (table == "bag_table") return &std::as_const(*g->bag).bag_data();
        if (table == "ys_table") return &g->role->role_hq();
        if (table == "skill_table") return &g->skills->role_skill();
        if (table == "equ_table") return &std::as_const(*g->bag).equ();
        return &g->camp->camp_data();
    }
    // Every table's file holds the text of the live record.
    void expect_files_match_stores() {
        // The expected text comes from the same writer a save uses, so the comparison is byte for
        // byte. EXPECT rather than ASSERT lets one run name all the tables that differ.
        for (const char* t : kTables) EXPECT_EQ(on_disk(t), SqLiteDataBase::to_save_text(*live(t))) << t;
    }
    // The result has an entry for each of the seven tables even when a file is gone, so two
    // snapshots differ if a file vanished in between.
    std::map<std::string, std::string> all_files() {
        std::map<std::string, std::string> out;
        for (const char* t : kTables) out[t] = on_disk(t);
        return out;
    }
    // Adds defaults to the base fixture's maker: body(1001) is an ordinary weapon. The qualified
    // call is needed, since a bare body(...) would call this function again.
    static json body(int64_t id, const std::string& slot = "武器", const std::string& quality = "普通") {
        return StoresTest::body(id, slot, quality);
    }
};

// Tells whether a file was touched. A file renamed into place brings another inode, while one
// written in place keeps its inode and gets a new modification time, so both must match for the
// file to count as left alone.
struct FileId {
    ino_t ino = 0;
    int64_t mtime_ns = 0;
    bool operator==(const FileId&) const = default;
};
FileId file_id(const std::filesystem::path& p) {
    // Zeroed first, so a path that cannot be read gives inode 0 and time 0 rather than leftover
    // values. Two missing files therefore compare equal.
    struct stat st {};
    ::stat(p.c_str(), &st);
    // Seconds are widened to 64 bits before they are multiplied: 2 s and 5 ns become 2000000005.
    return {st.st_ino, static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

}  // namespace

TEST_F(SaveChanges, EveryChangeThroughAStoreReachesTheFilesAfterAPost) {
    auto& bag = *g->bag;
    // The steps share one state and run in order, so moving one can break those after it. Item 7
    // gets 2, then 5, then 1 from the list, which makes 8, and spending 3 leaves 5. Item 5 still
    // has the 3 from SetUp when it is removed, hence the expected 3.
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"goods added", [&] { bag.append_bag(7, 2); }},
        {"goods added to a held stack", [&] { bag.append_bag(7, 5); }},
        {"goods added as a list", [&] { bag.append_array(json::array({json::array({8, 1}), json::array({7, 1})})); }},
        {"goods spent", [&] { EXPECT_TRUE(bag.use_from_id(7, 3)); }},
        {"goods spent as a list", [&] { EXPECT_TRUE(bag.use_from_array(json::array({json::array({8, 1})}))); }},
        {"goods removed", [&] { EXPECT_EQ(bag.remove_bag_id(5), 3); }},
        {"gems added", [&] { bag.append_bag_gems(3, 2, 4); }},
        {"gems spent", [&] { EXPECT_TRUE(bag.remove_in_gems_bag(3, 2, 1)); }},
        {"the bag record replaced", [&] {
             // The record is copied, edited and handed back whole, so the store has to notice a
             // replacement and not just its own item operations.
             json b = bag.bag_data();
             b["max_size"] = 500;
             bag.put_bag(b);
         }},
        {"equipment added", [&] { EXPECT_TRUE(bag.addEqu(body(1003, "鞋子"))); }},
        {"a piece locked", [&] { EXPECT_TRUE(bag.toggle_lock(1001)); }},
        {"a piece worn", [&] { EXPECT_TRUE(bag.wear(1001, true)); }},
        {"a dark level opened", [&] { EXPECT_TRUE(bag.open_dark(1001)); }},
        {"a dark level raised", [&] { EXPECT_TRUE(bag.raise_dark(1001)); }},
        {"a piece strengthened", [&] { EXPECT_TRUE(bag.strengthen(1001, 2, 15, json::array({json{{"atk", 300}}}))); }},
        {"its attributes rerolled", [&] { EXPECT_TRUE(bag.set_other_attr(1001, json::array({json{{"hp", 5}}}))); }},
        {"a gem inlaid", [&] { EXPECT_EQ(bag.inlay_gem(1001, 3, 2), BagDataBase::Inlay::Set); }},
        {"a gem taken out", [&] { EXPECT_TRUE(bag.take_out_gem(1001, "gem1")); }},
        {"a piece blessed", [&] { EXPECT_TRUE(bag.bless(1001, "b1", 2)); }},
        {"the last piece changed", [&] { EXPECT_TRUE(bag.raise_dark(1003)); }},
        {"a piece sold", [&] { bag.remove_equ_id(1002); }},
        {"a quality sold", [&] { bag.remove_equ_type("普通"); }},
        {"the equipment record replaced", [&] {
             // The new list holds only piece 1005. The step after this one adds 1004, which must
             // land in the replaced list and not in text remembered from the old one.
             bag.put_equ(json{{"role_id", 42}, {"equ_array", json::array({json{{"id", 1005}, {"on_body", false}}})}});
         }},
        {"equipment added after the record was replaced", [&] { EXPECT_TRUE(bag.addEqu(body(1004))); }},
        {"the bag read again from its file", [&] {
             // The file is changed behind the store's back and then read in. The record now
             // differs from what the last save wrote, so the reload has to count as a change too.
             plat::write_atomic(file("bag_table"), R"({"role_id":42,"item_array":[[9,1]],"gems":[],"max_size":999})");
             bag.getBag();
         }},
        {"the equipment read again from its file", [&] {
             // As with the bag, but for the table whose text can also be extended: after a reload
             // the remembered text no longer belongs to the list.
             plat::write_atomic(file("equ_table"), R"({"role_id":42,"equ_array":[{"id":77,"on_body":false}]})");
             bag.get_equdata();
         }},
        {"role record", [&] { StoreTestAccess::role(*g->role)["gold"] = 12345; }},
        {"element record", [&] { g->role->add_hq(json{{"id", 1}}); }},
        {"map record replaced", [&] {
             json m = g->maps->map_data();
             m["local_id"] = 4;
             g->maps->put_map(m);
         }},
        {"map position chosen", [&] { g->maps->set_map_position(2, 3); }},
        {"distance walked", [&] { g->maps->add_distance(12.5); }},
        {"distance back to the start", [&] { g->maps->reset_distance(); }},
        {"distance set", [&] { g->maps->set_distance(40); }},
        {"level cleared", [&] { EXPECT_TRUE(g->maps->clear_level()); }},
        {"map progress read again from its file", [&] {
             // The loaded position differs from the one the earlier map steps left, so a reload
             // that did nothing would not pass unnoticed as long as the store and the file are
             // compared.
             plat::write_atomic(file("map_table"), R"({"role_id":42,"local_id":5,"local_lv":2,"local_distance":7})");
             g->maps->refresh();
         }},
        {"skills", [&] { StoreTestAccess::skills(*g->skills).push_back(json{{"name", "x"}, {"lv", 2}}); }},
        {"camp record replaced", [&] {
             json c = g->camp->camp_data();
             c["lv"] = 2;
             g->camp->put_camp(c);
         }},
        {"camp founded", [&] { g->camp->create(); }},
        {"a building upgraded", [&] { g->camp->upgrade("主城"); }},
        {"a worker sent", [&] { g->camp->assign_worker("矿洞"); }},
        {"a worker called back", [&] { g->camp->recall_worker("矿洞"); }},
        {"a worker recruited", [&] { g->camp->recruit_worker(); }},
        {"ore mined", [&] { g->camp->add_ore(1, 150); }},
        {"ore smelted", [&] { EXPECT_TRUE(g->camp->smelt_ore(1, 100)); }},
        {"ore taken", [&] { g->camp->take_ore(1, 20); }},
    };
    // One post follows each step, and all seven tables are compared each time. A store that forgot
    // to mark a change leaves its old text on disk, and the trace names the step that did it.
    for (auto& [what, change] : steps) {
        SCOPED_TRACE(what);
        change();
        post();
        expect_files_match_stores();
    }
}

// Each of the role store's changes moves its change mark: the next post writes the record as it stands.
TEST_F(SaveChanges, EveryRoleChangeReachesTheFileAfterAPost) {
    auto& role = *g->role;
    // Declared before the cases because the offline key case captures it by reference and uses it
    // as an output argument.
    bool added = false;
    // Here too the order carries state: 50 green gems come in before 20 are spent, skill points
    // are added before one is spent, and title 501 is gained before it is worn and taken off.
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"refresh: adventurer sums recomputed", [&] { role.refresh(); }},
        {"experience", [&] { role.addExp(10); }},
        {"levels up to 1000", [&] { role.direct_lvup_to_1000(); }},
        {"gold", [&] { role.addGold("绿宝石", 50); }},
        {"dims", [&] { role.addGold("红宝石", 5); }},
        {"gold spent", [&] { EXPECT_TRUE(role.useGold("绿宝石", 20)); }},
        {"skill points", [&] { role.add_skill_points(3); }},
        {"a skill point spent", [&] { EXPECT_TRUE(role.spend_skill_point()); }},
        {"adventurer experience", [&] { role.addAdvExp(10); }},
        {"breakthrough", [&] { role.break_through(2, 1, 10); }},
        {"rebirth", [&] { role.rebirth(); }},
        {"attribute points spent", [&] { role.spend_attr_points(1, json::array({2, 1, 1, 1, 1})); }},
        {"attribute points back", [&] { role.reset_attr_points(); }},
        {"a talent", [&] { role.learn_talent("初级剑技"); }},
        {"talents back", [&] { role.reset_talents(); }},
        {"a title", [&] { role.add_title(501); }},
        {"a title worn", [&] { role.wear_title(501); }},
        {"a title taken off", [&] { role.take_off_title(); }},
        {"job transfer", [&] { role.set_transfer(json::array({json::array({1, 1})})); }},
        {"a transfer skill raised", [&] { EXPECT_TRUE(role.raise_transfer_skill(1, 3)); }},
        {"a field", [&] { role.choose_field("火"); }},
        {"a field talent", [&] { role.learn_field_talent("火焰"); }},
        {"a specialization", [&] { role.learn_specialization("a"); }},
        {"an element task", [&] { role.mark_ys_task_done("b"); }},
        {"the dark bug", [&] { role.mark_dark_bug_taken(); }},
        {"ad keys", [&] { EXPECT_TRUE(role.ensure_ad_keys()); }},
        {"ad day", [&] { EXPECT_TRUE(role.turn_ad_day("2023-11-14")); }},
        {"an ad watched", [&] { role.count_ad_watched(); }},
        {"sign-in day", [&] { EXPECT_TRUE(role.turn_sign_in_day("2023-11-14").changed); }},
        {"stamina regained", [&] { role.regain_strength(5); }},
        {"stamina added", [&] { role.add_strength(3); }},
        {"stamina spent", [&] { role.spend_strength(1); }},
        {"a level gift", [&] { role.mark_level_gift_taken("lv10"); }},
        {"new player choice", [&] { role.settle_new_player_choice(); }},
        {"a login", [&] { role.count_login(); }},
        {"last mode", [&] { role.set_last_mode(2); }},
        {"preset", [&] { role.set_equ_index(2); }},
        {"a preset slot", [&] { role.set_preset_slot(0, 1001); }},
        {"current dungeon", [&] { role.set_current_fb("fb"); }},
        {"the book made", [&] { (void)role.ensure_book(); }},
        {"book progress made", [&] { role.ensure_book_progress(); }},
        {"a book skill", [&] { role.learn_book_skill("x"); }},
        {"book level", [&] { role.raise_book_level(); }},
        {"book progress", [&] { role.set_book_progress(0.5); }},
        {"a dungeon finished", [&] { role.mark_fb_over("fb"); }},
        {"a kill", [&] { role.count_kill(); }},
        {"a dark level", [&] { role.advance_dark_map(); }},
        {"an abyss layer", [&] { role.count_abyss_layer(); }},
        {"offline sync key", [&] {
             // The call reports through its argument whether it had to make the key. Expecting
             // true shows that the record had none before, so the case really changes it.
             EXPECT_TRUE(role.ensure_offline_sync_key(added));
             EXPECT_TRUE(added);
         }},
        {"offline sync time", [&] { role.set_offline_sync_time(1'700'000'000); }},
        {"offline stretch held", [&] { role.set_offline_sync_held(30); }},
        {"soul trial points", [&] { EXPECT_TRUE(role.add_soul_trial_point(5)); }},
        {"soul essence", [&] { EXPECT_TRUE(role.add_soul_trial_fragemt(200)); }},
        {"soul points spent", [&] { EXPECT_TRUE(role.add_soul_trial_attr(0, 2)); }},
        {"soul points back", [&] { EXPECT_EQ(role.reset_soul_trial_attr()["ok"], true); }},
        {"a soul blessing", [&] { EXPECT_EQ(role.upgrade_soul_trial_bless("edge")["ok"], true); }},
        {"a soul trial layer", [&] { EXPECT_EQ(role.grant_soul_trial_reward()["ok"], true); }},
        {"a dungeon time", [&] { role.set_fb_last_clear_time("fb", 12.5); }},
        {"a gift code", [&] { role.addCdk("CODE"); }},
        {"world boss tries", [&] { EXPECT_EQ(role.consume_world_boss_challenges(3, 2), 2); }},
        {"world boss first clear", [&] { role.mark_world_boss_first_clear(3); }},
        {"soul trial cap fix", [&] { role.apply_soul_trial_cap_fix_if_needed(); }},
        {"its notice seen", [&] { role.mark_soul_trial_fix_notice_seen(); }},
        {"the record read again from its file", [&] {
             // The copy differs in two ways, one value changed and one member gone, so the reload
             // has to replace the record and not merge into it. Reading 77 back shows that the
             // file was used.
             json r = role.role_data();
             r["gold"] = 77;
             r.erase("ad_daily_date");
             plat::write_atomic(file("role_table"), SqLiteDataBase::to_save_text(r));
             EXPECT_EQ(role.get_role_data()["gold"], 77);
         }},
    };
    for (const auto& [what, change] : cases) {
        SCOPED_TRACE(what);
        // Without this text a case that changed nothing would still pass, because an untouched
        // file goes on matching an untouched record.
        const std::string before = on_disk("role_table");
        change();
        post();
        EXPECT_NE(on_disk("role_table"), before) << "the case changes the record";
        EXPECT_EQ(on_disk("role_table"), SqLiteDataBase::to_save_text(role.role_data()));
    }
    // A second game on the same folder starts with empty hands, so what it loads can only come
    // from the files the cases above left.
    game::Game::Options opt;
    opt.user_data = dir;
    opt.res_root = std::filesystem::path(buildpaths::fixtures_dir()) / "stores";
    game::Game other(opt);
    EXPECT_EQ(other.sqlite->LoadData("role_table", 42), role.role_data());
}

TEST_F(SaveChanges, FilesWrittenByChangedTablesEqualAFullSaveAndLoadBack) {
    // A run of posts with a few changes each, then the same state written by a full save.
    for (int i = 0; i < 5; ++i) {
        // Gold changes in each round, the bag only in rounds 0, 2 and 4 with items 20, 22 and 24,
        // and the equipment only in round 3 with piece 2003. The posts thus write different sets
        // of tables.
        StoreTestAccess::role(*g->role)["gold"] = 100 + i;
        if (i % 2 == 0) g->bag->append_bag(20 + i, 1);
        if (i == 3) { ASSERT_TRUE(g->bag->addEqu(body(2000 + i))); }
        post();
    }
    const auto by_changes = all_files();
    // Makes the saver drop what it remembers of earlier writes. Otherwise the full save could skip
    // unchanged tables and the comparison would hold old files against themselves.
    g->sqlite->forget_written();
    ASSERT_TRUE(g->sqlite->save_all_for_role(42));
    EXPECT_EQ(all_files(), by_changes);

    // A fresh game loads every table back as the stores hold it.
    game::Game::Options opt;
    opt.user_data = dir;
    opt.res_root = std::filesystem::path(buildpaths::fixtures_dir()) / "stores";
    game::Game other(opt);
    for (const char* t : kTables) EXPECT_EQ(other.sqlite->LoadData(t, 42), *live(t)) << t;
}

TEST_F(SaveChanges, AnUnchangedTableIsNeitherSerialisedNorRewritten) {
    // The role reads below fill in what the record lacks the first time only.
    auto read_role = [&] {
        (void)g->role->ensure_book();
        (void)g->role->ensure_title_list();
        (void)g->role->get_soul_trial_data();
        (void)g->role->get_soul_trial_rebirth_count();
        (void)g->role->get_world_boss_today_remaining(3);
        (void)g->role->has_world_boss_first_clear(3);
        g->role->refresh();
    };
    // The first round of reads may add members to the record, which is a real change. It is done
    // and posted before the counters are read, so it does not show up in the differences below.
    read_role();
    post();
    // Taken after the post, when the files are settled. The role file is left out because it is
    // the one expected to change.
    const FileId equ_before = file_id(file("equ_table")), bag_before = file_id(file("bag_table")),
                 map_before = file_id(file("map_table"));
    // The counters run on from the game's start, so the checks use differences from these two
    // values.
    const uint64_t serialised = g->sqlite->tables_serialised();
    const uint64_t files = g->sqlite->files_written();
    StoreTestAccess::role(*g->role)["gold"] = 11;
    post();
    // Only the changed table and those without a change mark are serialised.
    EXPECT_EQ(g->sqlite->tables_serialised() - serialised, 1 + kUnmarked);
    // Serialising and writing are counted apart: a table can be turned into text and still not be
    // written when the text is the same, as the end of this test shows.
    EXPECT_EQ(g->sqlite->files_written() - files, 1u) << "only the role record changed";
    EXPECT_EQ(file_id(file("equ_table")), equ_before);
    EXPECT_EQ(file_id(file("bag_table")), bag_before);
    EXPECT_EQ(file_id(file("map_table")), map_before);
    expect_files_match_stores();

    // Reading through the store's views is not a change; its operations are, whatever they do.
    (void)g->bag->equ_list();
    (void)g->bag->get_equ_id(1001);
    (void)g->bag->find_in_bag(7);
    (void)g->bag->find_equ_array_id(json::array({1001}));
    (void)g->maps->map_data();
    (void)g->camp->camp_data();
    (void)g->camp->findName("主城");
    // The second round of reads, the refresh included, finds nothing left to fill in, so the count
    // stays at the one serialisation from the gold change.
    read_role();
    post();
    EXPECT_EQ(g->sqlite->tables_serialised() - serialised, 1 + 2 * kUnmarked);
    // Sets the wear flag to the value it already has. The store marks the operation without
    // comparing, so the table is serialised once more and the total goes from 1 to 2, but the text
    // is equal and the file keeps its inode and time.
    EXPECT_TRUE(g->bag->wear(1001, g->bag->get_equ_id(1001)->value("on_body", false)));
    post();
    EXPECT_EQ(g->sqlite->tables_serialised() - serialised, 2 + 3 * kUnmarked);
    EXPECT_EQ(file_id(file("equ_table")), equ_before) << "same text: not rewritten";
}

TEST_F(SaveChanges, AFileRemovedOrReplacedSinceItWasWrittenIsWrittenAgain) {
    // Kept because the equipment does not change in memory: the file written anew must hold this
    // same text.
    const std::string equ = on_disk("equ_table");
    std::filesystem::remove(file("equ_table"));
    plat::write_atomic(file("bag_table"), R"({"item_array":[]})");
    // Only the role changes in memory. The equipment and bag files can come back only if the save
    // looks at the files themselves and does not rely on the change marks alone.
    StoreTestAccess::role(*g->role)["gold"] = 12;
    post();
    EXPECT_EQ(on_disk("equ_table"), equ);
    expect_files_match_stores();
}

TEST_F(SaveChanges, AnotherFileFormRewritesEveryTable) {
    // No store is changed here. The switch of platform alone has to make the next post write all
    // the tables in the other form.
    g->platform.set_os_name("Android");
    post();
    for (const char* t : kTables) {
        // The raw bytes must carry the marker of the encrypted form, while the platform's own
        // reader must give back the same plain text as before. Comparing raw bytes with the save
        // text would fail here.
        EXPECT_TRUE(plat::Crypto::has_magic(on_disk(t))) << t;
        EXPECT_EQ(g->platform.read_text(file(t)).value_or(""), SqLiteDataBase::to_save_text(*live(t))) << t;
    }
}

TEST_F(SaveChanges, QueuedPostsAreWrittenAsTheNewestOne) {
    auto& db = *g->sqlite;
    // Both counters are read before the posts, since SetUp has already caused saves of its own.
    const uint64_t saves = db.full_saves_written(), superseded = db.saves_superseded();
    {
        // Holding the store's mutex keeps the saver from working through the queue while the posts
        // pile up. It is recursive, so the posts made by this same thread can still take it. The
        // inner scope releases it before wait_idle, which would otherwise wait for a saver that
        // cannot go on.
        std::unique_lock<std::recursive_mutex> hold(db.mutex());
        for (int i = 1; i <= 6; ++i) {
            StoreTestAccess::role(*g->role)["gold"] = i;
            g->bag->append_bag(30 + i, i);
            db.post();
        }
        // A save carries the state at the moment of its post. The file must therefore end with 6,
        // although the record already says -1 when the saver gets to run.
        StoreTestAccess::role(*g->role)["gold"] = -1;  // after the last post: not part of any save
    }
    db.wait_idle();
    // Each of the six posts is either written or replaced by a newer one, so the two differences
    // add up to 6. The saver may have picked up one post before it was held, which allows 2
    // written and 4 superseded as well as 1 and 5.
    const uint64_t written = db.full_saves_written() - saves;
    EXPECT_EQ(written + db.saves_superseded() - superseded, 6u);
    EXPECT_LE(written, 2u) << "the saver was held: what queued behind it is written once";
    EXPECT_EQ(util::parse(on_disk("role_table")).value()["gold"], 6);
    // The live bag can be compared directly, because unlike the gold it was not touched after the
    // last post.
    EXPECT_EQ(on_disk("bag_table"), SqLiteDataBase::to_save_text(std::as_const(*g->bag).bag_data()));
}

TEST_F(SaveChanges, PiecesAddedToTheListExtendItsLastTextAsAFullSaveWouldWriteIt) {
    auto& db = *g->sqlite;
    // An extension adds new entries to the text of the last save and is counted apart from a full
    // serialisation, so the two counters together show which way a table was written.
    const uint64_t serialised = db.tables_serialised(), extended = db.tables_extended();
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(g->bag->addEqu(body(3000 + i, "鞋子", "史诗")));  // posts by itself
        // Without this wait the save of the new piece could be superseded by the post below, and
        // the counts would depend on timing.
        db.wait_idle();
        StoreTestAccess::role(*g->role)["gold"] = 200 + i;
        post();
        expect_files_match_stores();
    }
    EXPECT_EQ(db.tables_extended() - extended, 4u) << "each new piece written into the last text";
    // Each round makes two saves: the piece extends the equipment text, and the gold serialises
    // the role table. Four rounds give 4 extensions and 4 serialisations.
    EXPECT_EQ(db.tables_serialised() - serialised, 4u + 8u * kUnmarked) << "the list itself never serialised again";

    // Any other change to the list: serialised whole, then extended again from the new text.
    g->bag->toggle_lock(3001);
    post();
    // The lock changes an entry already in the text, so the list is serialised whole and the count
    // goes from 4 to 5.
    EXPECT_EQ(db.tables_serialised() - serialised, 4u + 9u * kUnmarked + 1u);
    // Piece 3100 extends the text just written, which makes 5 extensions. Before 3101 a piece is
    // removed, so the remembered text is no longer a beginning of the list and the count stays at
    // 5.
    ASSERT_TRUE(g->bag->addEqu(body(3100)));
    db.wait_idle();
    g->bag->remove_equ_id(1002);
    ASSERT_TRUE(g->bag->addEqu(body(3101)));
    db.wait_idle();
    EXPECT_EQ(db.tables_extended() - extended, 5u) << "a piece sold in between: serialised whole";
    expect_files_match_stores();

    // What the files hold is byte for byte a full save of the same state, and loads back as held.
    const auto by_changes = all_files();
    // The same comparison as for plain changes, now over a file that was put together piece by
    // piece: a misplaced comma or bracket would show up here.
    db.forget_written();
    ASSERT_TRUE(db.save_all_for_role(42));
    EXPECT_EQ(all_files(), by_changes);
    game::Game::Options opt;
    opt.user_data = dir;
    opt.res_root = std::filesystem::path(buildpaths::fixtures_dir()) / "stores";
    game::Game other(opt);
    // Equality of bytes is not enough on its own; this shows that the extended text also parses
    // back to the list the store holds.
    EXPECT_EQ(other.sqlite->LoadData("equ_table", 42), std::as_const(*g->bag).equ());
}

TEST_F(SaveChanges, AnAddedPieceThatFailsTheChecksKeepsTheListFromBecomingTheBackup) {
    // The piece is sound except for its level, so the check can only object to that one value.
    json not_finite = body(3200);
    not_finite["lv"] = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::pair<std::string, json>> cases = {
        {"an identifier below zero", body(-5)},
        {"a level that is not a number", not_finite},
    };
    for (const auto& [what, piece] : cases) {
        SCOPED_TRACE(what);
        // Makes a list that passes and is written as the main file. Its text is what the backup
        // must still hold at the end of the case.
        ASSERT_TRUE(g->bag->addEqu(body(4000)));
        g->sqlite->wait_idle();
        const std::string good = on_disk("equ_table");
        ASSERT_TRUE(g->bag->addEqu(piece));
        g->sqlite->wait_idle();
        // A reference to the live list, not a copy. After piece 4100 is added below it shows that
        // piece as well, which is why it can be compared with the file then.
        const json& held = std::as_const(*g->bag).equ();
        ASSERT_TRUE(savecheck::check_table("equ_table", held, 42).has_value()) << "the case must fail a load";
        // The list holding it replaces the main file but never becomes the backup.
        ASSERT_TRUE(g->bag->addEqu(body(4100)));
        g->sqlite->wait_idle();
        EXPECT_EQ(on_disk("equ_table"), SqLiteDataBase::to_save_text(held));
        // The main file has moved on by two lists, while the backup stays at the last one that
        // passed.
        EXPECT_EQ(plat::read_file(plat::bak_path(file("equ_table"))).value_or(""), good);
        // A list that passes again, for the next case.
        g->bag->put_equ(json{{"role_id", 42}, {"equ_array", json::array()}});
        post();
    }
}

TEST_F(SaveChanges, ABackupThatIsAnotherNameOfSomeFileIsNeverWrittenThrough) {
    // In each case the backup name is made to share or lead to another file before a save. A save
    // that opened the backup name and wrote into it would change that other file.
    const auto role = file("role_table"), bak = plat::bak_path(role);
    const auto outside = dir / "outside.json";
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"the backup a second name of the main file (cut short between the two)", [&] {
             // Main file and backup are now one inode, so text written in place under one name
             // would at once be the text of the other.
             relink(bak, role, Link::hard);
         }},
        {"the backup a link to a file elsewhere", [&] {
             plat::write_atomic(outside, "outside");
             // Opening the backup for writing would follow the link and land in the outside file,
             // so the name itself has to be replaced.
             relink(bak, outside, Link::symbolic);
         }},
        {"the backup a second name of a file elsewhere", [&] {
             plat::write_atomic(outside, "outside");
             relink(bak, outside, Link::hard);
         }},
    };
    // Raised before each post, so that the role text is new each time. With the same text the save
    // would leave the file alone and nothing would be tested.
    int gold = 500;
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        StoreTestAccess::role(*g->role)["gold"] = ++gold;
        post();
        // Read before the names are tampered with. After the next save this text, and not what the
        // altered backup led to, has to be in the backup.
        const std::string before = on_disk("role_table");
        make();
        // Reads through the new name. It must not be empty, which proves that the link was made
        // and leads to a readable file.
        const std::string bak_before = plat::read_file(bak).value_or("");
        StoreTestAccess::role(*g->role)["gold"] = ++gold;
        post();
        EXPECT_EQ(on_disk("role_table"), SqLiteDataBase::to_save_text(StoreTestAccess::role(*g->role)));
        EXPECT_EQ(plat::read_file(bak).value_or(""), before) << "the backup is the file the main one was";
        // The first case makes no outside file, so the check applies only where one exists.
        if (std::filesystem::exists(outside)) { EXPECT_EQ(plat::read_file(outside).value_or(""), "outside"); }
        EXPECT_NE(bak_before, "") << "the case did make a backup";
        // Keeps an outside file from one case from being checked in the next; removing one that
        // does not exist does nothing.
        std::filesystem::remove(outside);
    }
}

// The backup a save drops is kept under a spare name and the next save writes its table over it in
// place (then renames it into place), so a save neither frees one file nor allocates another.
TEST_F(SaveChanges, TheBackupASaveDropsCarriesTheNextSavesText) {
    const auto role = file("role_table"), bak = plat::bak_path(role);
    const auto spare = std::filesystem::path(role.string() + ".old.bak");
    int gold = 700;
    // A backup needs a main file to replace, and a spare needs a backup to drop, so several saves
    // go by before all three names are in use.
    for (int i = 0; i < 3; ++i) {
        StoreTestAccess::role(*g->role)["gold"] = ++gold;
        post();
    }
    ASSERT_TRUE(std::filesystem::exists(spare));
    for (int i = 0; i < 3; ++i) {
        // Three inodes change places with each save. With main A, backup B and spare C, the next
        // save writes over C and makes it the main file, A becomes the backup, and the dropped B
        // is the new spare.
        const FileId spare_before = file_id(spare), main_before = file_id(role);
        const std::string before = on_disk("role_table");
        StoreTestAccess::role(*g->role)["gold"] = ++gold;
        post();
        EXPECT_EQ(on_disk("role_table"), SqLiteDataBase::to_save_text(StoreTestAccess::role(*g->role)));
        EXPECT_EQ(file_id(role).ino, spare_before.ino) << "the new main file is the spare written over";
        EXPECT_EQ(plat::read_file(bak).value_or(""), before);
        // The backup keeps the inode of the former main file, so it was renamed and not copied.
        EXPECT_EQ(file_id(bak).ino, main_before.ino);
        ASSERT_TRUE(std::filesystem::exists(spare));
        EXPECT_NE(file_id(spare).ino, file_id(bak).ino);
        // One link means that no other name shares the spare, which is the condition for writing
        // over it in place.
        EXPECT_EQ(std::filesystem::hard_link_count(spare), 1u);
        // No temporary file may stay behind under its own name once the save is done.
        EXPECT_FALSE(std::filesystem::exists(plat::tmp_path(role)));
    }
}

TEST_F(SaveChanges, ASpareThatIsAnotherNameOfSomeFileIsNeverWrittenThrough) {
    const auto role = file("role_table"), bak = plat::bak_path(role);
    // The spare is the one file a save writes over in place, so it is the name where a shared
    // inode does the most harm.
    const auto spare = std::filesystem::path(role.string() + ".old.bak");
    const auto outside = dir / "outside.json";
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"the spare a second name of the backup (cut short between the two)", [&] {
             // This is the state left when a save stops after linking the backup to the spare name
             // and before the old name is gone. Writing over the spare would then destroy the
             // backup.
             relink(spare, bak, Link::hard);
         }},
        {"the spare a second name of the main file", [&] {
             // Here an in-place write would overwrite the main file while it is still the current
             // save.
             relink(spare, role, Link::hard);
         }},
        {"the spare a link to a file elsewhere", [&] {
             plat::write_atomic(outside, "outside");
             relink(spare, outside, Link::symbolic);
         }},
        {"the spare a second name of a file elsewhere", [&] {
             plat::write_atomic(outside, "outside");
             relink(spare, outside, Link::hard);
         }},
    };
    int gold = 900;
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        // Two posts set main and backup to different texts before the names are altered. In the
        // first case the main file holds 902 and the backup 901; after the third post they hold
        // 903 and 902.
        StoreTestAccess::role(*g->role)["gold"] = ++gold;
        post();
        StoreTestAccess::role(*g->role)["gold"] = ++gold;
        post();
        const std::string before = on_disk("role_table");
        const std::string bak_before = plat::read_file(bak).value_or("");
        make();
        StoreTestAccess::role(*g->role)["gold"] = ++gold;
        post();
        EXPECT_EQ(on_disk("role_table"), SqLiteDataBase::to_save_text(StoreTestAccess::role(*g->role)));
        EXPECT_EQ(plat::read_file(bak).value_or(""), before) << "the backup is the file the main one was";
        // Shows that the backup did move on: if the text before and the text after were the same,
        // the check above would prove nothing.
        EXPECT_NE(bak_before, before);
        if (std::filesystem::exists(outside)) { EXPECT_EQ(plat::read_file(outside).value_or(""), "outside"); }
        std::filesystem::remove(outside);
    }
}

// The commit file of a save of several tables is the spare the last one left, written over; one that
// is another name of some file is never written through.
TEST_F(SaveChanges, TheCommitFileIsWrittenOverTheLastOne) {
    const auto folder = file("role_table").parent_path();
    // The spare of the commit file follows the same naming as that of a table file, with .old.bak
    // added to the full name.
    const auto spare = folder / (std::string(SqLiteDataBase::commit_file) + ".old.bak");
    const auto outside = dir / "outside.txt";
    int gold = 1100;
    // Changes the role and the bag together, since a commit file belongs to a save of several
    // tables. It must be gone when the save is complete, and both tables must match their stores.
    auto two_tables = [&] {
        StoreTestAccess::role(*g->role)["gold"] = ++gold;
        g->bag->append_bag(5, 1);
        post();
        expect_files_match_stores();
        EXPECT_FALSE(std::filesystem::exists(folder / SqLiteDataBase::commit_file));
    };
    two_tables();
    ASSERT_TRUE(std::filesystem::exists(spare));
    const FileId before = file_id(spare);
    two_tables();
    // The inode is the same after another save: the spare was written over, served as the commit
    // file, and went back to its spare name.
    EXPECT_EQ(file_id(spare).ino, before.ino);
    plat::write_atomic(outside, "outside");
    // Now the spare shares its inode with an outside file, so writing over it would put the commit
    // text there.
    relink(spare, outside, Link::hard);
    two_tables();
    EXPECT_EQ(plat::read_file(outside).value_or(""), "outside");
    // The outside file is down to one name, so the save let go of the shared inode and did not
    // keep it as its spare.
    EXPECT_EQ(std::filesystem::hard_link_count(outside), 1u);
}

// Compares the check of a whole table with the check of a single entry, which a save uses when it
// handles entries one by one. Both return a value when something is wrong and none when the data
// passes. If they disagreed, a list could become the backup although loading it would fail.
TEST(SaveCheckEntry, AListPassesExactlyWhenEveryEntryDoes) {
    const json good = {{"id", 7}, {"last_equ", json::object()}, {"type", 2}, {"on_body", false}, {"qh", 3}};
    // Copies the good piece and replaces or adds one member, so a case differs from it in that
    // member only.
    auto with = [&](const char* key, json v) {
        json e = good;
        e[key] = std::move(v);
        return e;
    };
    json deep = json::array();
    // Forty wraps around an empty list give 41 lists nested in each other.
    for (int i = 0; i < 40; ++i) deep = json::array({deep});
    const std::vector<std::pair<std::string, json>> entries = {
        {"a good piece", good},
        {"no identifier", [&] { json e = good; e.erase("id"); return e; }()},
        {"a negative identifier", with("id", -1)},
        {"a slot out of range", with("type", 9)},
        {"a count below zero", with("qh", -2)},
        {"a flag that is a number", with("lock", 1)},
        {"a body that is a list", with("last_equ", json::array())},
        {"a number that is not finite", with("dark", std::numeric_limits<double>::infinity())},
        {"nested too deep", with("extra", deep)},
        {"not a record", json::array({1, 2})},
    };
    for (const auto& [what, entry] : entries) {
        // The good piece stands first, so a check that stopped after the first entry would miss
        // the bad one.
        const json list = {{"role_id", 42}, {"equ_array", json::array({good, entry})}};
        EXPECT_EQ(savecheck::check_table("equ_table", list, 42).has_value(),
                  savecheck::check_list_entry("equ_table", "equ_array", entry).has_value())
            << what;
    }
    // Fixes which answer means a pass. Without it, two checks that both refused everything would
    // agree in the whole table of cases.
    EXPECT_FALSE(savecheck::check_list_entry("equ_table", "equ_array", good).has_value());
}

TEST_F(SaveChanges, PostsGatherWhileTheSaverRestsAndAWaiterCutsTheRestShort) {
    auto& db = *g->sqlite;
    // The rest is made far longer than the test should take, so waiting it out is easy to tell
    // from having it cut short.
    db.set_gather_time(std::chrono::seconds(30));
    StoreTestAccess::role(*g->role)["gold"] = 1;
    post();  // written at once; the saver then rests
    const uint64_t saves = db.full_saves_written(), superseded = db.saves_superseded();
    // Nineteen posts, from 2 to 20, arrive while the saver rests. Each replaces the one before it,
    // so 1 is written and 18 are superseded.
    for (int i = 2; i <= 20; ++i) {
        StoreTestAccess::role(*g->role)["gold"] = i;
        db.post();
    }
    const auto t0 = std::chrono::steady_clock::now();
    db.wait_idle();
    // The limit is half the gathering time: generous for a slow machine, yet out of reach if the
    // saver rested to the end.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(15)) << "the waiter did not cut the rest short";
    EXPECT_EQ(db.full_saves_written() - saves, 1u) << "nineteen posts gathered into one write";
    EXPECT_EQ(db.saves_superseded() - superseded, 18u);
    EXPECT_EQ(util::parse(on_disk("role_table")).value()["gold"], 20);

    // Posts still gathering when the game ends are written, the newest.
    StoreTestAccess::role(*g->role)["gold"] = 21;
    // This post is written and starts a new rest, so the two that follow are still gathering when
    // the game goes away.
    post();
    StoreTestAccess::role(*g->role)["gold"] = 22;
    db.post();
    StoreTestAccess::role(*g->role)["gold"] = 23;
    db.post();
    // Taken now because the path comes from the game's store, which no longer exists after the
    // reset.
    const auto role_file = file("role_table");
    // Destroying the game has to write the newest waiting post. The file must then hold 23, not
    // the 21 that was written last or the 22 that was replaced.
    g.reset();
    EXPECT_EQ(util::parse(plat::read_file(role_file).value_or("")).value()["gold"], 23);
}

// A list written whole is checked entry by entry as it is written (a long one in pieces on several
// threads): one bad entry anywhere, or a bad member beside the list, keeps it from becoming the
// backup; a list that passes becomes it.
TEST_F(SaveChanges, AListWrittenWholeBecomesTheBackupOnlyWhenEveryPartPasses) {
    // Makes a whole equipment record of n pieces with consecutive identifiers beginning at first,
    // so lists from different starts have different texts.
    auto list_of = [](size_t n, int64_t first) {
        json list = json::array();
        for (size_t i = 0; i < n; ++i) {
            json piece = body(first + int64_t(i));
            piece["type"] = 0;  // as the store holds a weapon
            list.push_back(piece);
        }
        return json{{"role_id", 42}, {"equ_array", list}};
    };
    // The two largest values of the type stand for no bad entry and for a bad member beside the
    // list. Neither can be a position in lists of 40 or 1000.
    constexpr size_t kNone = size_t(-1), kBeside = size_t(-2);
    // Moves on by 2000 per list, more than the longest list, so no identifiers repeat: the first
    // round uses lists from 10000, 12000 and 14000.
    int64_t next = 10000;
    for (size_t n : {size_t(40), size_t(1000)}) {
        // The bad entry goes to the start, just past the middle and the end, positions 0, 21 and
        // 39 for 40 pieces and 0, 501 and 999 for 1000, so a check that skipped a piece of the
        // list would be caught.
        for (size_t bad_at : {kNone, size_t(0), n / 2 + 1, n - 1, kBeside}) {
            SCOPED_TRACE("n " + std::to_string(n) + ", bad at " + std::to_string(bad_at));
            // Each round saves three lists. The first is good, the second may be bad, and the
            // third pushes the second out of the main file, which is when it is decided whether
            // the second becomes the backup.
            g->bag->put_equ(list_of(n, next));
            next += 2000;
            post();
            const std::string first = on_disk("equ_table");
            json second = list_of(n, next);
            next += 2000;
            // The role is 42, so a record that says 43 fails although each entry in its list is
            // good.
            if (bad_at == kBeside) second["role_id"] = 43;
            else if (bad_at != kNone) second["equ_array"][bad_at]["id"] = -5;
            // Makes sure that the prepared record fails or passes as the case intends, before
            // anything is concluded from the backup.
            ASSERT_EQ(savecheck::check_table("equ_table", second, 42).has_value(), bad_at != kNone);
            g->bag->put_equ(second);
            post();
            // A list that fails is still written as the main file, since it is what the store
            // holds; only the backup is kept from it.
            EXPECT_EQ(on_disk("equ_table"), SqLiteDataBase::to_save_text(second));
            g->bag->put_equ(list_of(n, next));
            next += 2000;
            post();
            // When the second list passed, it is the backup now. When it failed, the backup is
            // still the first list, the last one that passed before it.
            EXPECT_EQ(plat::read_file(plat::bak_path(file("equ_table"))).value_or(""),
                      bad_at == kNone ? SqLiteDataBase::to_save_text(second) : first);
        }
    }
}

}  // namespace stores_test
