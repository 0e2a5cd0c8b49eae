/*
 * Checks how a stored hero record is loaded, filled in, repaired or refused, and how the daily
 * boss counters and the one-time soul trial repair change it. A test usually builds a RoleWorld,
 * which is a game on a new folder with a pinned clock, then either writes a role table as raw text
 * and loads it, or places a record straight into the store. It then compares the record, the
 * toasts, the files on disk and the number of save requests, the last as a difference from a count
 * read earlier in the test.
 */
#include "platform/BuildPaths.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "Support.h"
#include "database/StoreTestAccess.h"

using namespace testsupport;

namespace {

// The two days lie on either side of a year's end, so the step between them alters every part of
// the day key.
constexpr int64_t kDay1 = 1767139200000LL;  // 2025-12-31 00:00 UTC
constexpr int64_t kDay2 = 1767225600000LL;  // 2026-01-01 00:00 UTC

// Puts the process in UTC, so that day keys made from the pinned times do not depend on the
// machine's zone. tzset() makes the C library read the changed TZ.
struct UtcZone {
    UtcZone() {
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

std::string fixture(const std::string& name) {
    std::ifstream f(std::string(buildpaths::fixtures_dir()) + "/state/" + name);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// The order of the members matters: the zone is set first, dir exists before the game that runs on
// it, and role refers into that game, so g must not be replaced while role is in use.
struct RoleWorld {
    UtcZone utc;
    fs::path dir = fresh_dir("role");
    std::unique_ptr<game::Game> g = make_game(dir);
    RoleDataBase& role = *g->role;

    RoleWorld() { g->platform.clock.pin_unix_ms(kDay1 + 3600 * 1000); }
    // Installs a stored role table and makes that hero current.
    json load(const json& id, const std::string& text) {
        // The id is made current first because get_role_data() takes no id. The folder must exist
        // before the file is written, and the text bypasses save() so that damaged records can be
        // stored too. A second call switches the same world to another hero.
        g->settings->set_role(id);
        g->sqlite->make_hero_folder(id);
        write_raw(*g->sqlite->get_save_file_path("role_table", id), text);
        return role.get_role_data();
    }
};

const json kSixNulls = json::array({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
const json kBlessZero = json::parse(
    R"({"edge":0,"barrier":0,"quick":0,"crit":0,"echo":0,"pierce":0,"secret":0,"immortal":0})");

}  // namespace

// The keys are compared as a list, so their order counts as well as their names; a key added to
// new records has to be put at its place here too.
TEST(RoleRecord, NewHeroRecordHasEveryKeyInOrder) {
    json rec = RoleDataBase::new_role_record(1700000000123, "dev-1", "阿尔", 3,
                                             json::array({6, 5, 4, 3, 2, 1, 0, 0, 0, 0}), 2);
    std::vector<std::string> keys;
    for (auto it = rec.begin(); it != rec.end(); ++it) keys.push_back(it.key());
    const std::vector<std::string> expect = {
        "id", "role_id", "role_name", "role_job", "base_attr", "role_attr", "role_lv", "role_exp", "strength",
        "attr_count", "gold", "dims", "skill_num", "talent_num", "talent_array", "equ_1", "equ_2", "equ_3",
        "equ_index", "adv_attr", "sy", "mode", "cdk", "lvgif", "field", "dark_map", "dark_map_max", "book",
        "soul_trial", "new_role_choose", "lv_seal_break", "ach", "ad_daily_date", "ad_daily_count",
        "world_boss_daily_date", "world_boss_daily_count", "world_boss_first_clear", "tap_cloud_archive_uuid",
        "tap_cloud_archive_file_id", "tap_cloud_archive_name", "daily_sign_in_date", "last_offline_sync_unix",
        "title"};
    EXPECT_EQ(keys, expect);
    EXPECT_EQ(rec["equ_1"], json::parse("[1,null,null,null,null,null]"));
    EXPECT_EQ(rec["strength"], RoleDataBase::max_strength);
    EXPECT_EQ(rec["gold"], 10000);
    EXPECT_EQ(rec["dims"], 50);
    EXPECT_EQ(rec["adv_attr"], json::parse(
        R"({"adv_lv":1,"adv_exp":0,"adv_grade":1,"adv_atk":10,"adv_def":5,"adv_hp":100,"adv_speed":5})"));
    EXPECT_EQ(rec["soul_trial"], json::parse(R"({"layer":1,"max_layer":1,"point":0,"attr":[0,0,0,0,0]})"));
    EXPECT_EQ(rec["ach"], json::parse(
        R"({"ach_count":{"kill_count":0,"login_count":0,"ad_count":0,"remake_count":0},"ach_array":[]})"));
    EXPECT_EQ(rec["base_attr"], rec["role_attr"]);
}

TEST(RoleRecord, FreshHeroLoadsWithOnlySoulTrialKeysAddedAndTodaysDayKey) {
    RoleWorld w;
    json id = 1700000000123;
    json made = RoleDataBase::new_role_record(1700000000123, "dev-1", "阿尔", 0, json::array({5, 5, 5, 5, 5, 5, 0, 0, 0, 0}), 1);
    w.g->sqlite->make_hero_folder(id);
    ASSERT_TRUE(w.g->sqlite->save("role_table", id, made));
    w.g->settings->set_role(id);
    const uint64_t posts = w.g->sqlite->posts();
    json rec = w.role.get_role_data();
    ASSERT_TRUE(rec.is_object());
    // The load fills three keys inside soul_trial, which new_role_record() leaves out, and stamps
    // the boss day; the rest must equal what was saved.
    json expect = made;
    expect["soul_trial"]["rebirth_count"] = 0;
    expect["soul_trial"]["essence"] = 0;
    expect["soul_trial"]["bless"] = kBlessZero;
    expect["world_boss_daily_date"] = "2025-12-31";
    EXPECT_EQ(rec, expect);
    EXPECT_EQ(StoreTestAccess::role(w.role), rec);
    // The three added soul trial keys ask for no save of their own, or the count would be higher.
    EXPECT_EQ(w.g->sqlite->posts(), posts + 1) << "the new day key asks for a save";
}

// The old single `equ` list becomes the first preset and equ_index points to it, while the other
// two presets start empty. Values the record already had, such as gold and tp, stay, and title and
// book are not invented.
TEST(RoleRecord, MigrationOfARecordFromBeforePresets) {
    RoleWorld w;
    json rec = w.load(1650000000001.0, fixture("role_before_presets.json"));
    ASSERT_TRUE(rec.is_object());
    EXPECT_EQ(rec["equ_index"], 1);
    EXPECT_EQ(rec["equ_1"], json::parse("[1,17,null,null,23,null]"));
    EXPECT_EQ(rec["equ_2"], kSixNulls);
    EXPECT_EQ(rec["equ_3"], kSixNulls);
    EXPECT_TRUE(rec.contains("equ")) << "the old list stays";
    EXPECT_EQ(rec["lv_seal_break"], false);
    EXPECT_EQ(rec["soul_trial"], json::parse(
        R"({"layer":12,"max_layer":15,"point":7,"attr":[0,0,0,0,0],"rebirth_count":0,"essence":0,"bless":)" +
        kBlessZero.dump() + "}"));
    EXPECT_EQ(rec["ach"], json::parse(
        R"({"ach_count":{"kill_count":0,"login_count":0,"ad_count":0,"remake_count":0},"ach_array":[]})"));
    for (const char* k : {"ad_daily_date", "tap_cloud_archive_uuid", "tap_cloud_archive_file_id",
                          "tap_cloud_archive_name", "daily_sign_in_date"})
        EXPECT_EQ(rec[k], "") << k;
    EXPECT_EQ(rec["ad_daily_count"], 0);
    EXPECT_EQ(rec["last_offline_sync_unix"], 0);
    EXPECT_EQ(rec["world_boss_daily_date"], "2025-12-31");
    EXPECT_EQ(rec["world_boss_daily_count"], json::object());
    EXPECT_EQ(rec["world_boss_first_clear"], json::array());
    // Kept as they were.
    EXPECT_EQ(rec["gold"], 98765);
    EXPECT_EQ(rec["tp"], 4);
    EXPECT_FALSE(rec.contains("title")) << "added by the parts that use it";
    EXPECT_FALSE(rec.contains("book"));
}

TEST(RoleRecord, MigrationFillsPartialAchievementsAndRepairsWrongTypes) {
    RoleWorld w;
    const uint64_t posts = w.g->sqlite->posts();
    json rec = w.load(1650000000002.0, fixture("role_partial_ach.json"));
    EXPECT_EQ(rec["equ_index"], 2);
    EXPECT_EQ(rec["equ_2"], json::parse("[null,null,null,null,null,9]"));
    EXPECT_EQ(rec["lv_seal_break"], true);
    EXPECT_EQ(rec["soul_trial"]["layer"], 800);
    EXPECT_EQ(rec["soul_trial"]["bless"], json::parse(R"({"edge":4,"tide":1})")) << "an existing bless map is kept";
    // The stored counters survive, and the missing login_count and remake_count join them as 0.
    EXPECT_EQ(rec["ach"]["ach_count"], json::parse(R"({"kill_count":999,"ad_count":2,"login_count":0,"remake_count":0})"));
    EXPECT_EQ(rec["ach"]["ach_array"], json::array());
    EXPECT_EQ(rec["ad_daily_count"], 3);
    // A new day empties the counters; a first-clear list of the wrong type is replaced.
    EXPECT_EQ(rec["world_boss_daily_date"], "2025-12-31");
    EXPECT_EQ(rec["world_boss_daily_count"], json::object());
    EXPECT_EQ(rec["world_boss_first_clear"], json::array());
    EXPECT_EQ(w.g->sqlite->posts(), posts + 2);

    json odd = w.load(1650000000003.0, fixture("role_odd_shapes.json"));
    EXPECT_EQ(odd["soul_trial"]["layer"], 1) << "a missing soul trial starts afresh";
    EXPECT_EQ(odd["soul_trial"]["bless"], kBlessZero);
    EXPECT_EQ(odd["ach"]["ach_array"], json::parse(R"(["首杀"])"));
    EXPECT_EQ(odd["ach"]["ach_count"]["remake_count"], 0);
    EXPECT_EQ(odd["world_boss_daily_count"], json::object());
    // The clock stands at 2025-12-31, so this shows that loading stamps the boss day but leaves
    // the sign-in day as stored.
    EXPECT_EQ(odd["daily_sign_in_date"], "2025-12-30");
    EXPECT_EQ(odd["last_offline_sync_unix"], 1767000000);
    EXPECT_EQ(odd["equ_1"], kSixNulls) << "no old list: an empty preset";
}

// No file means no hero: null and no message. A file that does not parse also gives null, but with
// one toast, and saving is refused for that id, so a later save does not overwrite the text on
// disk.
TEST(RoleRecord, MissingOrUnreadableRoleTable) {
    RoleWorld w;
    w.g->settings->set_role(5555);
    EXPECT_TRUE(w.role.get_role_data().is_null());
    EXPECT_TRUE(StoreTestAccess::role(w.role).is_null());
    EXPECT_TRUE(w.g->toast_log.empty());
    json rec = w.load(6666, "{\"id\":66");
    EXPECT_TRUE(rec.is_null());
    EXPECT_EQ(w.g->toast_log.size(), 1u);
    EXPECT_TRUE(w.g->sqlite->saving_refused(6666));

    // A record without the shape of a hero, or of another hero, is no record.
    const std::string odd[] = {"[]", "\"x\"", "null", "{}", R"({"id":7777})", R"({"id":7777,"role_lv":12,"gold":5})",
                               R"({"id":8888,"role_job":0,"role_lv":12,"gold":5})",
                               R"({"id":"8888","role_job":0,"role_lv":12,"gold":5})"};
    // The refused texts include values that are not objects, objects short of the keys a hero
    // needs, and whole heroes whose id is 8888 in the folder of 7777. The third from last has id,
    // role_lv and gold, and fails for want of role_job.
    for (const auto& text : odd) {
        RoleWorld v;
        EXPECT_TRUE(v.load(7777, text).is_null()) << text;
        EXPECT_TRUE(v.g->sqlite->saving_refused(7777)) << text;
        EXPECT_EQ(read_raw(*v.g->sqlite->get_save_file_path("role_table", 7777)), text) << "left as it was";
    }
    RoleWorld ok;
    EXPECT_TRUE(ok.load(7777, R"({"id":7777,"role_job":0,"role_lv":12,"gold":5})").is_object());
    EXPECT_TRUE(ok.g->toast_log.empty());
}

TEST(RoleRecord, OneBadValueCostsOnlyItsKey) {
    struct Bad {
        std::string text;
        const char* key;
        json loaded;  // the key's value once loaded
    };
    // A value that still reads as a number is converted, "12" to 12. A level outside 1 to 1500
    // goes to the nearer end: 1501 to 1500, 0 to 1. Gold that is negative or far too large falls
    // back to 10000, the amount a new hero starts with, and negative experience at level 12
    // becomes 0.
    const Bad cases[] = {
        {R"({"id":7777,"role_job":0,"role_lv":"12","gold":5})", "role_lv", 12},
        {R"({"id":"7777","role_job":0,"role_lv":12,"gold":5})", "id", 7777},
        {R"({"id":7777,"role_job":0,"role_lv":12,"gold":-5})", "gold", 10000},
        {R"({"id":7777,"role_job":0,"role_lv":12,"gold":1e308})", "gold", 10000},
        {R"({"id":7777,"role_job":0,"role_lv":1501,"gold":5})", "role_lv", 1500},
        {R"({"id":7777,"role_job":0,"role_lv":0,"gold":5})", "role_lv", 1},
        {R"({"id":7777,"role_job":0,"role_lv":12,"gold":5,"role_exp":-3})", "role_exp", 0},
    };
    for (const auto& c : cases) {
        RoleWorld v;
        json rec = v.load(7777, c.text);
        ASSERT_TRUE(rec.is_object()) << c.text;
        EXPECT_EQ(rec[c.key], c.loaded) << c.text;
        // The stored text is parsed again to compare the four basic keys, leaving out the repaired
        // one: one bad value must not reset its neighbours.
        json as_stored = *util::parse(c.text);
        for (const char* k : {"id", "role_job", "role_lv", "gold"})
            if (k != std::string(c.key)) {
                EXPECT_EQ(rec[k], as_stored[k]) << c.text << " " << k;
            }
        EXPECT_FALSE(v.g->sqlite->saving_refused(7777)) << c.text;
        ASSERT_EQ(v.g->toast_log.size(), 1u) << c.text;
        EXPECT_NE(v.g->toast_log[0].find(c.key), std::string::npos) << v.g->toast_log[0];
        EXPECT_EQ(read_raw(*v.g->sqlite->get_save_file_path("role_table", 7777)), c.text)
            << "the file stays as it was until a save keeps it aside";
    }
    // The offline formula leaves negative experience above level 1001: that is no damage.
    RoleWorld high;
    // Level 1200 keeps its -4000, where -3 at level 12 became 0. The record has no gold key
    // either, and that raises no toast: a missing key is not a damaged one.
    json rec = high.load(7777, R"({"id":7777,"role_job":0,"role_lv":1200,"role_exp":-4000,"lv_seal_break":true})");
    EXPECT_EQ(rec["role_exp"], -4000);
    EXPECT_TRUE(high.g->toast_log.empty());
    // A soul trial of the wrong shape starts afresh and the rest is kept.
    RoleWorld st;
    json trial = st.load(7777, R"({"id":7777,"role_job":0,"role_lv":12,"gold":5,"soul_trial":"broken"})");
    EXPECT_EQ(trial["soul_trial"]["layer"], 1);
    EXPECT_EQ(trial["gold"], 5);
}

// The text "12" converts without loss, so the main file wins although a good backup exists. "很多"
// is no number and a repair would have to make the gold up, so the whole backup is taken, level
// included: 11 and 4.
TEST(RoleRecord, AGoodBackupWinsOverARepairThatLosesAValueNotOverOneThatLosesNothing) {
    // Its level and gold differ from those in the main files, so the loaded numbers show which
    // file was used.
    const std::string bak = R"({"id":7777,"role_job":0,"role_lv":11,"gold":4})";
    struct Main {
        std::string text;
        double level, gold;  // what loads
        bool from_backup;
    };
    const Main cases[] = {
        {R"({"id":7777,"role_job":0,"role_lv":"12","gold":5})", 12, 5, false},  // the text reads as 12
        {R"({"id":7777,"role_job":0,"role_lv":12,"gold":"很多"})", 11, 4, true},  // gold would be lost
    };
    for (const auto& c : cases) {
        RoleWorld v;
        const auto file = *v.g->sqlite->get_save_file_path("role_table", 7777);
        v.g->sqlite->make_hero_folder(7777);
        write_raw(plat::bak_path(file), bak);
        json rec = v.load(7777, c.text);
        ASSERT_TRUE(rec.is_object()) << c.text;
        EXPECT_EQ(util::num(rec, "role_lv"), c.level) << c.text;
        EXPECT_EQ(util::num(rec, "gold"), c.gold) << c.text;
        if (c.from_backup) {
            EXPECT_EQ(read_raw(file), bak) << "the backup took the main file's place";
            EXPECT_EQ(read_raw(file.string() + ".damaged1"), c.text) << "the main file was kept aside";
        } else {
            EXPECT_EQ(read_raw(file), c.text) << "kept aside by the first save";
            EXPECT_EQ(read_raw(plat::bak_path(file)), bak);
        }
    }
}

TEST(DayKey, FormatAndAbsence) {
    RoleWorld w;
    EXPECT_EQ(w.role.get_today_day_key(), "2025-12-31");
    w.g->platform.clock.pin_unix_ms(kDay2);
    EXPECT_EQ(w.role.get_today_day_key(), "2026-01-01");
    // The first term is midnight of 0001-01-01. Forty days later is 10 February, since January
    // takes 31 of them, and the year must still be padded to four digits.
    w.g->platform.clock.pin_unix_ms(-62135596800000LL + 86400000LL * 40);  // year 1, February
    EXPECT_EQ(w.role.get_today_day_key(), "0001-02-10");
    w.g->platform.clock.set_date_available(false);
    EXPECT_EQ(w.role.get_today_day_key(), "");
}

TEST(WorldBoss, DailyCountersTable) {
    RoleWorld w;
    // Without a record.
    EXPECT_EQ(w.role.get_world_boss_today_remaining(3), 10);
    EXPECT_FALSE(w.role.consume_world_boss_challenge(3));
    EXPECT_EQ(w.role.consume_world_boss_challenges(3, 5), 0);
    EXPECT_FALSE(w.role.has_world_boss_first_clear(3));
    w.role.mark_world_boss_first_clear(3);

    StoreTestAccess::role(w.role) = RoleDataBase::new_role_record(1, "d", "n", 0, json::array(), 1);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(w.role.consume_world_boss_challenge(3)) << i;
    EXPECT_EQ(w.role.get_world_boss_today_remaining(3), 0);
    const uint64_t posts = w.g->sqlite->posts();
    EXPECT_FALSE(w.role.consume_world_boss_challenge(3)) << "the eleventh win counts nothing";
    EXPECT_EQ(w.g->sqlite->posts(), posts);
    // Counters are keyed by the boss's text form, so 3, "3" and 3.0 share the key "3".
    EXPECT_EQ(w.role.get_world_boss_today_remaining("3"), 0) << "3 and \"3\" are one boss";
    EXPECT_EQ(w.role.get_world_boss_today_remaining(3.0), 0);
    EXPECT_EQ(w.role.get_world_boss_today_remaining(4), 10) << "bosses are independent";

    EXPECT_EQ(w.role.consume_world_boss_challenges("霸王", 4), 4);
    // The result is how many were granted, not how many were asked for: 10 - 4 leaves 6, and after
    // that 0.
    EXPECT_EQ(w.role.consume_world_boss_challenges("霸王", 10), 6);
    EXPECT_EQ(w.role.consume_world_boss_challenges("霸王", 10), 0);
    EXPECT_EQ(w.role.consume_world_boss_challenges(4, 0), 0);
    EXPECT_EQ(w.role.consume_world_boss_challenges(4, -3), 0);
    // A fraction is cut, 2.9 to 2; NaN grants none, and 1e300 is held to the ten that are left.
    EXPECT_EQ(w.role.consume_world_boss_challenges(4, 2.9), 2);
    EXPECT_EQ(w.role.consume_world_boss_challenges(5, std::nan("")), 0);
    EXPECT_EQ(w.role.consume_world_boss_challenges(5, 1e300), 10);
    EXPECT_EQ(StoreTestAccess::role(w.role)["world_boss_daily_count"], json::parse(R"({"3":10,"霸王":10,"4":2,"5":10})"));

    // The next day every boss has ten again.
    w.g->platform.clock.pin_unix_ms(kDay2 + 1000);
    // Asking what remains is what turns the day: this call stamps the new date and empties the
    // map, which the next two lines check.
    EXPECT_EQ(w.role.get_world_boss_today_remaining(3), 10);
    EXPECT_EQ(StoreTestAccess::role(w.role)["world_boss_daily_date"], "2026-01-01");
    EXPECT_EQ(StoreTestAccess::role(w.role)["world_boss_daily_count"], json::object());

    // No date: never reset, the stored date stays.
    EXPECT_TRUE(w.role.consume_world_boss_challenge(3));
    w.g->platform.clock.pin_unix_ms(kDay2 + 5 * 86400000LL);
    w.g->platform.clock.set_date_available(false);
    // Ten less the one consumed, although days have passed: with no date to compare, the counters
    // stay and are not handed out again.
    EXPECT_EQ(w.role.get_world_boss_today_remaining(3), 9);
    EXPECT_EQ(StoreTestAccess::role(w.role)["world_boss_daily_date"], "2026-01-01");
}

TEST(WorldBoss, FirstClears) {
    RoleWorld w;
    StoreTestAccess::role(w.role) = RoleDataBase::new_role_record(1, "d", "n", 0, json::array(), 1);
    EXPECT_FALSE(w.role.has_world_boss_first_clear(3));
    const uint64_t posts = w.g->sqlite->posts();
    w.role.mark_world_boss_first_clear(3);
    // The mark is stored as text, so "3" finds the 3 already there and neither adds an entry nor
    // asks for a save.
    w.role.mark_world_boss_first_clear("3");
    EXPECT_EQ(w.g->sqlite->posts(), posts + 1);
    EXPECT_TRUE(w.role.has_world_boss_first_clear("3"));
    EXPECT_EQ(StoreTestAccess::role(w.role)["world_boss_first_clear"], json::parse(R"(["3"])"));
    // A list of the wrong type is replaced without a save request.
    StoreTestAccess::role(w.role)["world_boss_first_clear"] = "3";
    // The query itself replaces the wrong type with an empty list, which is why the next check
    // already sees an array.
    EXPECT_FALSE(w.role.has_world_boss_first_clear(3));
    EXPECT_EQ(StoreTestAccess::role(w.role)["world_boss_first_clear"], json::array());
    EXPECT_EQ(w.g->sqlite->posts(), posts + 1);
}

TEST(SoulTrialFix, ResetsOnceAndShowsTheNoticeOnce) {
    RoleWorld w;
    w.role.apply_soul_trial_cap_fix_if_needed();  // no record: nothing
    EXPECT_FALSE(w.role.should_show_soul_trial_fix_notice());
    json rec = w.load(1650000000002.0, fixture("role_partial_ach.json"));
    const uint64_t posts = w.g->sqlite->posts();
    w.role.apply_soul_trial_cap_fix_if_needed();
    EXPECT_EQ(w.g->sqlite->posts(), posts + 1);
    const json& st = StoreTestAccess::role(w.role)["soul_trial"];
    EXPECT_EQ(st["layer"], 1);
    EXPECT_EQ(st["max_layer"], 1);
    EXPECT_EQ(st["rebirth_count"], 0);
    EXPECT_EQ(st["point"], 0);
    EXPECT_EQ(st["attr"], json::parse("[0,0,0,0,0]"));
    // Progress goes back to the start, but essence and the bless map are kept.
    EXPECT_EQ(st["essence"], 900);
    EXPECT_EQ(st["bless"], json::parse(R"({"edge":4,"tide":1})"));
    EXPECT_EQ(StoreTestAccess::role(w.role)[RoleDataBase::SOUL_TRIAL_CAP_FIX_MARK], true);
    EXPECT_TRUE(w.role.should_show_soul_trial_fix_notice());

    // Progress made after the repair is not reset again.
    StoreTestAccess::role(w.role)["soul_trial"]["layer"] = 30;
    // The mark set by the first run stops this one, so layer 30 stays and no save is asked for.
    w.role.apply_soul_trial_cap_fix_if_needed();
    EXPECT_EQ(StoreTestAccess::role(w.role)["soul_trial"]["layer"], 30);
    EXPECT_EQ(w.g->sqlite->posts(), posts + 1);

    w.role.mark_soul_trial_fix_notice_seen();
    EXPECT_FALSE(w.role.should_show_soul_trial_fix_notice());
    EXPECT_EQ(StoreTestAccess::role(w.role)[RoleDataBase::SOUL_TRIAL_CAP_FIX_NOTICE_MARK], true);
    EXPECT_EQ(w.g->sqlite->posts(), posts + 2);

    // A record without a soul trial is left alone and unmarked.
    StoreTestAccess::role(w.role) = json{{"id", 1}};
    w.role.apply_soul_trial_cap_fix_if_needed();
    EXPECT_FALSE(StoreTestAccess::role(w.role).contains(RoleDataBase::SOUL_TRIAL_CAP_FIX_MARK));
}

// The repair runs and sets its mark in each case; the notice follows only if the trial differed
// from layer 1, highest layer 1, no rebirths, no points and no attributes. A missing rebirth count
// is taken as 0, and 1.0 equals 1.
TEST(SoulTrialFix, TheNoticeIsDueOnlyWhenTheRepairResetSomething) {
    struct Case {
        const char* what;
        const char* trial;  // the soul trial record before the repair
        bool notice;
    };
    const Case cases[] = {
        {"a new hero at the start", R"({"layer":1,"max_layer":1,"rebirth_count":0,"point":0,"attr":[0,0,0,0,0]})", false},
        {"no rebirth count yet, still at the start", R"({"layer":1,"max_layer":1,"point":0,"attr":[0,0,0,0,0]})", false},
        {"the start written as reals", R"({"layer":1.0,"max_layer":1.0,"rebirth_count":0.0,"point":0.0,"attr":[0.0,0,0,0,0]})", false},
        {"a layer climbed", R"({"layer":2,"max_layer":2,"rebirth_count":0,"point":0,"attr":[0,0,0,0,0]})", true},
        {"only the highest layer kept", R"({"layer":1,"max_layer":40,"rebirth_count":0,"point":0,"attr":[0,0,0,0,0]})", true},
        {"a rebirth", R"({"layer":1,"max_layer":1,"rebirth_count":1,"point":0,"attr":[0,0,0,0,0]})", true},
        {"unspent points", R"({"layer":1,"max_layer":1,"rebirth_count":0,"point":5,"attr":[0,0,0,0,0]})", true},
        {"a point spent on spirit", R"({"layer":1,"max_layer":1,"rebirth_count":0,"point":0,"attr":[0,0,0,1,0]})", true},
    };
    for (const auto& c : cases) {
        RoleWorld w;
        w.load(1650000000002.0, fixture("role_partial_ach.json"));
        StoreTestAccess::role(w.role).erase(RoleDataBase::SOUL_TRIAL_CAP_FIX_MARK);
        StoreTestAccess::role(w.role).erase(RoleDataBase::SOUL_TRIAL_CAP_FIX_NOTICE_MARK);
        StoreTestAccess::role(w.role)["soul_trial"] = json::parse(c.trial);
        // Set after the trial is replaced, which would have dropped it. With 900 present in the
        // cases that expect no notice, it also shows that essence is not taken as progress.
        StoreTestAccess::role(w.role)["soul_trial"]["essence"] = 900;
        const uint64_t posts = w.g->sqlite->posts();
        w.role.apply_soul_trial_cap_fix_if_needed();
        // A save is asked for even if nothing was reset, because the mark has to be stored.
        EXPECT_EQ(w.g->sqlite->posts(), posts + 1) << c.what;
        EXPECT_EQ(StoreTestAccess::role(w.role)[RoleDataBase::SOUL_TRIAL_CAP_FIX_MARK], true) << c.what;
        EXPECT_EQ(w.role.should_show_soul_trial_fix_notice(), c.notice) << c.what;
        const json& st = StoreTestAccess::role(w.role)["soul_trial"];
        EXPECT_EQ(st["layer"], 1) << c.what;
        EXPECT_EQ(st["max_layer"], 1) << c.what;
        EXPECT_EQ(st["rebirth_count"], 0) << c.what;
        EXPECT_EQ(st["point"], 0) << c.what;
        EXPECT_EQ(st["attr"], json::parse("[0,0,0,0,0]")) << c.what;
        EXPECT_EQ(st["essence"], 900) << c.what;
    }
}

TEST(RoleRecord, DrawnIdsAvoidExistingFolders) {
    RoleWorld w;
    w.g->platform.random.seed(1);
    w.g->platform.random.script({5, 5});
    // The random source is scripted to give 5, so a folder at the clock's time plus 5 stands where
    // a first draw would land, and the drawn id has to pass over it.
    json first = w.g->platform.clock.system_ms() + 5;
    w.g->sqlite->make_hero_folder(first);
    const int64_t id = w.role.draw_new_role_id();
    EXPECT_NE(id, first.get<int64_t>());
    EXPECT_FALSE(fs::exists(*w.g->sqlite->hero_folder(id)));
}
