// The role record's changes that screens ask for, each through its own operation.
#include <gtest/gtest.h>

#include <functional>

#include "database/RoleDataBase.h"
#include "database/StoreTestAccess.h"
#include "database/StoresFixture.h"

namespace {

using stores_test::json;
using RoleChanges = stores_test::StoresTest;

// The whole record is compared, so a key that a change touches without `after` listing it makes
// the row fail. A breakthrough here adds 60 to each of five attributes and counts missing ones as
// 0: {1, 2, 3} becomes {61, 62, 63, 60, 60}. Its last argument, 10, bounds learned plus unspent
// talents: 2 + 7 is below it and talent_num rises to 8, while 3 + 7 meets it and talent_num stays
// 7.
TEST_F(RoleChanges, EachChangeTouchesOnlyItsOwnKeys) {
    struct Row {
        const char* what;
        json before;  // keys over the fixture hero
        std::function<void(RoleDataBase&)> change;
        // Since null stands for a missing key, a row cannot ask for a key that is present and
        // null.
        json after;  // keys expected afterwards (null: absent)
    } rows[] = {
        {"breakthrough", json{{"role_lv", 250}, {"role_exp", 9}, {"attr_count", 4}, {"base_attr", {1, 2, 3}},
                              {"skill_num", 1}, {"talent_array", {"a", "b"}}, {"talent_num", 7}},
         [](RoleDataBase& r) { r.break_through(60, 2, 10); },
         json{{"tp", 1}, {"role_lv", 1}, {"role_exp", 0}, {"attr_count", 0}, {"base_attr", {61, 62, 63, 60, 60}},
              {"role_attr", {61, 62, 63, 60, 60}}, {"skill_num", 3}, {"talent_num", 8}}},
        {"breakthrough at the talent cap", json{{"talent_array", {"a", "b", "c"}}, {"talent_num", 7}},
         [](RoleDataBase& r) { r.break_through(60, 2, 10); },
         json{{"tp", 1}, {"talent_num", 7}, {"skill_num", 2}, {"base_attr", {60, 60, 60, 60, 60}},
              {"role_attr", {60, 60, 60, 60, 60}}}},
        {"breakthrough below the talent cap", json{{"tp", 4}, {"talent_array", {"a"}}, {"talent_num", 2}},
         [](RoleDataBase& r) { r.break_through(60, 2, 10); },
         json{{"tp", 5}, {"talent_num", 3}, {"skill_num", 2}, {"base_attr", {60, 60, 60, 60, 60}},
              {"role_attr", {60, 60, 60, 60, 60}}}},
        {"rebirth", json{{"role_lv", 900}, {"role_exp", 5}},
         [](RoleDataBase& r) { r.rebirth(); },
         json{{"role_lv", 1}, {"role_exp", 0}, {"ach", {{"ach_count", {{"kill_count", 0}, {"login_count", 0}, {"ad_count", 0}, {"remake_count", 1}}},
                                                       {"ach_array", json::array()}}}}},
        {"wear a title", json::object(), [](RoleDataBase& r) { r.wear_title(75); }, json{{"title_up", 75}}},
        {"take it off", json{{"title_up", 75}}, [](RoleDataBase& r) { r.take_off_title(); }, json{{"title_up", nullptr}}},
        {"transfer, then raise the first live pair",
         json::object(),
         [](RoleDataBase& r) {
             // The pair [3, 0] is passed over because its second value is 0; [3, 1] is the first
             // live one and becomes [3, 2].
             r.set_transfer(json::array({json::array({3, 0}), json::array({3, 1}), json::array({4, 1})}));
             EXPECT_TRUE(r.raise_transfer_skill(3, 2));
             // No pair starts with 9, so the call reports false and the list stays as it was.
             EXPECT_FALSE(r.raise_transfer_skill(9, 2));
         },
         json{{"trans", {{3, 0}, {3, 2}, {4, 1}}}}},
        {"field chosen and a talent learned", json{{"field", nullptr}},
         [](RoleDataBase& r) {
             r.choose_field("烈焰");
             r.learn_field_talent("火种");
         },
         json{{"field", {{"type", "烈焰"}, {"array", {"火种"}}}}}},
        {"specialization and soul task", json::object(),
         [](RoleDataBase& r) {
             r.learn_specialization("专精");
             r.mark_ys_task_done("任务");
         },
         json{{"ys_sz", {"专精"}}, {"ys_task", {"任务"}}}},
        {"dark bug", json::object(), [](RoleDataBase& r) { r.mark_dark_bug_taken(); }, json{{"dark_bug", true}}},
        {"an ad watched on a record without its keys", json::object(),
         [](RoleDataBase& r) {
             // The first call adds the missing keys and says so; the second finds them there. The
             // watched ad then raises both ad_count under ach and ad_daily_count, and leaves the
             // empty date alone, since turning the day is a separate operation.
             EXPECT_TRUE(r.ensure_ad_keys());
             EXPECT_FALSE(r.ensure_ad_keys());
             r.count_ad_watched();
         },
         json{{"ach", {{"ach_count", {{"kill_count", 0}, {"login_count", 0}, {"ad_count", 1}, {"remake_count", 0}}},
                       {"ach_array", json::array()}}},
              {"ad_daily_date", ""}, {"ad_daily_count", 1}}},
        {"a new day for ads", json{{"ad_daily_date", "2026-12-30"}, {"ad_daily_count", 3}},
         [](RoleDataBase& r) {
             // A changed date sets the count from 3 back to 0; the same date again changes
             // nothing.
             EXPECT_TRUE(r.turn_ad_day("2026-12-31"));
             EXPECT_FALSE(r.turn_ad_day("2026-12-31"));
         },
         json{{"ad_daily_date", "2026-12-31"}, {"ad_daily_count", 0}}},
        {"a new day for the sign-in", json::object(),
         [](RoleDataBase& r) {
             EXPECT_TRUE(r.turn_sign_in_day("2026-12-31").fresh);
             EXPECT_FALSE(r.turn_sign_in_day("2026-12-31").changed);
         },
         json{{"daily_sign_in_date", "2026-12-31"}}},
        {"stamina regained up to the cap, added by a potion, spent by a card", json{{"strength", 195}},
         [](RoleDataBase& r) {
             // Regaining stops at the cap of 200 but adding does not: 195 + 10 gives 200, then 200
             // + 30 - 2 gives 228. With no cap on the regain the result would be 233.
             r.regain_strength(10);
             r.add_strength(30);
             r.spend_strength(2);
         },
         json{{"strength", 228}}},
        {"level gift, the new player's choice, a login, the last mode, the preset, the dungeon",
         json{{"new_role_choose", true}},
         [](RoleDataBase& r) {
             r.mark_level_gift_taken("20级礼包");
             r.settle_new_player_choice();
             r.count_login();
             r.set_last_mode(2);
             r.set_equ_index(3);
             r.set_current_fb(json{{"name", "熔岩"}});
         },
         json{{"new_role_choose", false},
              {"ach", {{"ach_count", {{"kill_count", 0}, {"login_count", 1}, {"ad_count", 0}, {"remake_count", 0}}},
                       {"ach_array", json::array()}}},
              {"equ_index", 3}, {"lvgif", {"20级礼包"}}, {"last_mode", 2}, {"fb1", {{"name", "熔岩"}}}}},
        {"offline sync point: the key added once, the held stretch written only when there is one", json::object(),
         [](RoleDataBase& r) {
             bool added = false;
             // The return value is true both times; `added` alone tells whether the key was
             // missing.
             EXPECT_TRUE(r.ensure_offline_sync_key(added));
             EXPECT_TRUE(added);
             EXPECT_TRUE(r.ensure_offline_sync_key(added));
             EXPECT_FALSE(added);
             // No held key exists yet, so 0 writes none, and the expected record gains just the
             // time.
             r.set_offline_sync_held(0);
             r.set_offline_sync_time(1'800'000'000);
         },
         json{{"last_offline_sync_unix", 1'800'000'000}}},
        {"a held stretch, then none", json::object(),
         [](RoleDataBase& r) {
             r.set_offline_sync_held(40);
             // Once the key exists, 0 must overwrite the 40, or the old stretch would stay on the
             // record.
             r.set_offline_sync_held(0);
         },
         json{{"last_offline_sync_held", 0}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // hero() sets up a new record for the row, so rows do not affect each other. Its result is
        // copied before the change runs and becomes the expected record once `after` is laid over
        // it.
        json expected = hero(row.before);
        row.change(*g->role);
        for (auto it = row.after.begin(); it != row.after.end(); ++it) {
            if (it.value().is_null()) expected.erase(it.key());
            else expected[it.key()] = it.value();
        }
        EXPECT_EQ(StoreTestAccess::role(*g->role), expected);
    }
}

// hero() is not called here, so the store has no record. The two calls checked for a bool must
// answer false, and the final check shows that none of the others built a record by writing its
// key.
TEST_F(RoleChanges, ChangesWithoutARoleRecordDoNothing) {
    g->role->break_through(60, 2, 10);
    g->role->rebirth();
    g->role->wear_title(1);
    g->role->take_off_title();
    g->role->set_transfer(json::array());
    g->role->choose_field("x");
    g->role->learn_field_talent("x");
    g->role->learn_specialization("x");
    g->role->mark_ys_task_done("x");
    g->role->mark_dark_bug_taken();
    EXPECT_FALSE(g->role->ensure_ad_keys());
    EXPECT_FALSE(g->role->turn_ad_day("2026-12-31"));
    g->role->count_ad_watched();
    EXPECT_TRUE(StoreTestAccess::role(*g->role).is_null());
}

}  // namespace
