/*
 * Loads the current hero's role record, fills in keys that older records lack, and keeps the daily
 * world boss counts, first clears and the one-time soul trial reset. Reads use role_data() and
 * changes use write(), which moves the mark registered with the SQLite store; post_save() then
 * asks that store to save. get_role_data() must run first, as the other operations on the loaded
 * record do nothing, or return a default, while it is null. The daily state is brought up to date
 * before any challenge count is read or spent.
 */
#include "database/RoleDataBase.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "database/SaveTables.h"
#include "database/SettingDataBase.h"
#include "database/SqLiteDataBase.h"
#include "game/Game.h"
#include "util/DayKey.h"

namespace {

using json = util::json;

json six_nulls() { return json::array({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}); }
json five_zeros() { return json::array({0, 0, 0, 0, 0}); }

json bless_zeros() {
    return json{{"edge", 0},   {"barrier", 0}, {"quick", 0},  {"crit", 0},
                {"echo", 0},   {"pierce", 0},  {"secret", 0}, {"immortal", 0}};
}

json ach_counts() { return json{{"kill_count", 0}, {"login_count", 0}, {"ad_count", 0}, {"remake_count", 0}}; }

json full_soul_trial() {
    return json{{"layer", 1},   {"max_layer", 1},        {"rebirth_count", 0}, {"point", 0},
                {"essence", 0}, {"attr", five_zeros()}, {"bless", bless_zeros()}};
}

}  // namespace

RoleDataBase::RoleDataBase(game::Game& g) : game_(g) {
    // The callbacks return pointers to the live records and their current marks, so this object
    // must keep its address while the tables are registered.
    game_.sqlite->register_table(
        SqLiteDataBase::role_table, [this]() -> const json* { return &role_.get(); }, [this] { return role_.mark(); });
    game_.sqlite->register_table(
        SqLiteDataBase::ys_table, [this]() -> const json* { return &role_hq_; }, [this] { return ys_mark_; });
}

void RoleDataBase::post_save() { game_.sqlite->post(); }

json RoleDataBase::role_id() const { return game_.settings->role(); }

json RoleDataBase::new_role_record(int64_t id, const std::string& device_id, const std::string& name, int64_t job,
                                   const json& base_attr, int64_t mode) {
    json r = savetables::new_record(*savetables::find(SqLiteDataBase::role_table));
    r["id"] = id;
    r["role_id"] = device_id;
    r["role_name"] = name;
    r["role_job"] = job;
    r["base_attr"] = base_attr;
    // Both lists start equal, meaning no attribute points have been spent beyond the base ones.
    r["role_attr"] = base_attr;
    r["strength"] = max_strength;
    r["mode"] = mode;
    return r;
}

int64_t RoleDataBase::draw_new_role_id() {
    for (;;) {
        // A clock reading of 1000000 and a draw of 4321 give id 1004321. The loop has no retry
        // limit and ends only when an id has a folder path that is not taken.
        int64_t id = game_.platform.clock.system_ms() + game_.platform.random.randi_mod(10000);
        auto dir = game_.sqlite->hero_folder(id);
        std::error_code ec;
        if (dir && !std::filesystem::exists(*dir, ec)) return id;
        game_.platform.clock.advance_ms(1);
    }
}

// Works on the record in memory without saving or moving a mark. Running it again changes nothing,
// because values already present in a usable shape are kept.
void RoleDataBase::migrate(json& rec) {
    if (!rec.is_object()) return;
    if (!rec.contains("equ_index")) {
        rec["equ_index"] = 1;
        // A record from before presets has its single equipment list copied to preset 1, while
        // presets 2 and 3 start with six empty slots.
        rec["equ_1"] = (rec.contains("equ") && rec["equ"].is_array()) ? rec["equ"] : six_nulls();
        rec["equ_2"] = six_nulls();
        rec["equ_3"] = six_nulls();
    }
    if (!rec.contains("lv_seal_break")) rec["lv_seal_break"] = false;

    // A soul trial or achievement record of the wrong shape cannot be filled in: start it afresh.
    if (!rec.contains("soul_trial") || !rec["soul_trial"].is_object()) {
        rec["soul_trial"] = full_soul_trial();
    } else if (!rec["soul_trial"].contains("attr")) {
        rec["soul_trial"]["attr"] = five_zeros();
    }
    // Taken only after the branches above have made sure that soul_trial is an object.
    json& st = rec["soul_trial"];
    if (!st.contains("rebirth_count")) st["rebirth_count"] = 0;
    if (!st.contains("essence")) st["essence"] = 0;
    if (!st.contains("bless")) st["bless"] = bless_zeros();

    if (!rec.contains("ach") || !rec["ach"].is_object())
        rec["ach"] = json{{"ach_count", ach_counts()}, {"ach_array", json::array()}};
    json& ach = rec["ach"];
    if (!ach.contains("ach_count") || !ach["ach_count"].is_object()) ach["ach_count"] = ach_counts();
    // Adds the counters that are absent and leaves the held ones alone, so a record with only
    // kill_count keeps its kills.
    util::fill_missing(ach["ach_count"], ach_counts());
    if (!ach.contains("ach_array")) ach["ach_array"] = json::array();

    util::fill_missing(rec, json{{"ad_daily_date", ""},
                                 {"ad_daily_count", 0},
                                 {"tap_cloud_archive_uuid", ""},
                                 {"tap_cloud_archive_file_id", ""},
                                 {"tap_cloud_archive_name", ""},
                                 {"daily_sign_in_date", ""},
                                 {"last_offline_sync_unix", 0}});
}

json RoleDataBase::get_role_data() {
    json rec = game_.sqlite->LoadData(SqLiteDataBase::role_table, role_id());
    if (!rec.is_object()) {
        // Clears the previous record, so a failed load cannot leave another hero's data in place.
        write() = nullptr;
        return nullptr;
    }
    migrate(write() = std::move(rec));
    ensure_world_boss_daily_state();
    // This reference stays good across the write() below, which changes the same object in place,
    // so the returned copy includes the added list.
    const json& r = role_data();
    if (!r.contains("world_boss_first_clear") || !r["world_boss_first_clear"].is_array()) {
        write()["world_boss_first_clear"] = json::array();
        post_save();
    }
    return r;
}

std::string RoleDataBase::get_today_day_key() const {
    auto d = game_.platform.clock.local_date_opt();
    if (!d) return "";
    char buf[32];
    // tm_year counts from 1900 and tm_mon from 0, hence the additions. Zero padding keeps the keys
    // the same width.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d->tm_year + 1900, d->tm_mon + 1, d->tm_mday);
    return buf;
}

std::string RoleDataBase::boss_key(const json& boss_id) {
    if (boss_id.is_string()) return boss_id.get<std::string>();
    // Numbers become text so that 3 and "3" share one counter and one first-clear entry.
    if (boss_id.is_number()) return util::number_text(boss_id.get<double>());
    if (boss_id.is_null()) return "";
    return boss_id.dump();
}

void RoleDataBase::ensure_world_boss_daily_state() {
    const json& r = role_data();
    if (!r.is_object()) return;
    bool changed = false;
    // Missing keys are added first because the const lookups further down need them to exist.
    if (!r.contains("world_boss_daily_date")) {
        write()["world_boss_daily_date"] = "";
        changed = true;
    }
    if (!r.contains("world_boss_daily_count") || !r["world_boss_daily_count"].is_object()) {
        write()["world_boss_daily_count"] = json::object();
        changed = true;
    }
    // A device clock off the plausible window gives no day: nothing resets.
    const std::string today =
        util::plausible_time(game_.platform.clock.unix_time()) ? get_today_day_key() : std::string();
    const json& stored = r["world_boss_daily_date"];
    // Copied as text before the record is changed, since stored refers into that record. A date
    // that is not text counts as empty.
    const std::string stored_text = stored.is_string() ? stored.get<std::string>() : "";
    const char* held_key = "world_boss_daily_held";
    const util::DayTurn turn = util::turn_day(today, stored_text, util::whole(r, held_key, 0));
    if (turn.changed) {
        json& w = write();
        w["world_boss_daily_date"] = turn.key;
        // The held value is written when it is above 0 or the key is already there, so a stale one
        // is overwritten while other records gain no extra key.
        if (turn.held > 0 || w.contains(held_key)) w[held_key] = turn.held;
        if (turn.fresh) w["world_boss_daily_count"] = json::object();
        changed = true;
    }
    // Every query for remaining challenges comes through here, so a save is posted only after a
    // real change.
    if (changed) post_save();
}

int64_t RoleDataBase::get_world_boss_today_remaining(const json& boss_id) {
    if (!role_data().is_object()) return WORLD_BOSS_DAILY_CHALLENGE_LIMIT;
    ensure_world_boss_daily_state();
    const int64_t used = util::whole(role_data()["world_boss_daily_count"], boss_key(boss_id).c_str(), 0);
    const int64_t left = WORLD_BOSS_DAILY_CHALLENGE_LIMIT - used;
    // With 7 of the 10 used, 3 are left; a stored count of 12 gives 0 rather than -2.
    return left < 0 ? 0 : left;
}

bool RoleDataBase::consume_world_boss_challenge(const json& boss_id) {
    return consume_world_boss_challenges(boss_id, 1) == 1;
}

int64_t RoleDataBase::consume_world_boss_challenges(const json& boss_id, double count) {
    if (!role_data().is_object()) return 0;
    // This call also turns the day and guarantees that the count dictionary exists, which the
    // write below relies on.
    const int64_t left = get_world_boss_today_remaining(boss_id);
    if (!std::isfinite(count) || count <= 0) return 0;
    // Comparing before the cast keeps a huge count from overflowing. With 3 left, a request for 25
    // takes 3 and one for 2.9 takes 2; 0.5 takes none. The caller must use the returned number,
    // not the one it asked for.
    int64_t n = count >= static_cast<double>(left) ? left : static_cast<int64_t>(count);
    if (n <= 0) return 0;
    json& counts = write()["world_boss_daily_count"];
    const std::string key = boss_key(boss_id);
    counts[key] = util::whole(counts, key.c_str(), 0) + n;
    post_save();
    return n;
}

// Moves the change mark even when the list is only fetched, so it is meant for changes.
json& RoleDataBase::first_clear_list() {
    json& r = write();
    if (!r.contains("world_boss_first_clear") || !r["world_boss_first_clear"].is_array())
        r["world_boss_first_clear"] = json::array();
    return r["world_boss_first_clear"];
}

bool RoleDataBase::has_world_boss_first_clear(const json& boss_id) {
    const json& r = role_data();
    if (!r.is_object()) return false;
    auto it = r.find("world_boss_first_clear");
    // A record without the list gets it, as when the list is changed.
    const json& list = it != r.end() && it->is_array() ? *it : first_clear_list();
    const std::string key = boss_key(boss_id);
    for (const auto& e : list)
        if (boss_key(e) == key) return true;
    return false;
}

void RoleDataBase::mark_world_boss_first_clear(const json& boss_id) {
    if (!role_data().is_object()) return;
    // Keeps each boss in the list once and avoids a save when nothing is new.
    if (has_world_boss_first_clear(boss_id)) return;
    first_clear_list().push_back(boss_key(boss_id));
    post_save();
}

void RoleDataBase::apply_soul_trial_cap_fix_if_needed() {
    const json& r = role_data();
    if (!r.is_object()) return;
    auto mark = r.find(SOUL_TRIAL_CAP_FIX_MARK);
    // The mark makes the reset run once per record. A record without a soul trial returns below
    // unmarked and is looked at again on the next call.
    if (mark != r.end() && mark->is_boolean() && mark->get<bool>()) return;
    auto found = r.find("soul_trial");
    if (found == r.end() || !found->is_object()) return;
    const json& seen = *found;
    // A hero still at the start (every new one) loses nothing: it is marked, but has no notice due.
    auto differs = [&](const char* key, double start) { return util::num(seen, key, start) != start; };
    // Has to be worked out before the writes below, because seen refers to the same object that
    // they reset.
    bool reset = differs("layer", 1) || differs("max_layer", 1) || differs("rebirth_count", 0) || differs("point", 0);
    if (auto a = seen.find("attr"); a != seen.end() && a->is_array())
        for (const auto& v : *a) reset = reset || util::num(v) != 0;
    json& w = write();
    json& st = w["soul_trial"];
    st["layer"] = 1;
    st["max_layer"] = 1;
    st["rebirth_count"] = 0;
    st["point"] = 0;
    // Essence and blessings are not touched by the reset.
    st["attr"] = five_zeros();
    w[SOUL_TRIAL_CAP_FIX_MARK] = true;
    // A hero at layer 5 is reset and left without this mark, so the notice is due; one still at
    // the start is marked as having seen it.
    if (!reset) w[SOUL_TRIAL_CAP_FIX_NOTICE_MARK] = true;
    post_save();
}

bool RoleDataBase::should_show_soul_trial_fix_notice() const {
    const json& r = role_data();
    if (!r.is_object()) return false;
    auto fixed = r.find(SOUL_TRIAL_CAP_FIX_MARK);
    if (fixed == r.end() || !fixed->is_boolean() || !fixed->get<bool>()) return false;
    auto seen = r.find(SOUL_TRIAL_CAP_FIX_NOTICE_MARK);
    // A missing or non-boolean mark counts as not seen yet.
    return seen == r.end() || !seen->is_boolean() || !seen->get<bool>();
}

void RoleDataBase::mark_soul_trial_fix_notice_seen() {
    if (!role_data().is_object()) return;
    write()[SOUL_TRIAL_CAP_FIX_NOTICE_MARK] = true;
    post_save();
}
