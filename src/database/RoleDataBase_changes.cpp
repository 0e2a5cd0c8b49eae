// The role record's changes that screens ask for, each named for what it does.
#include "database/RoleDataBase.h"

#include "database/StoreSupport.h"
#include "util/Json.h"

using json = util::json;

void RoleDataBase::break_through(double attr_gain, double skill_gain, size_t talent_cap) {
    json& r = role_data;
    if (!r.is_object()) return;
    r["tp"] = r.contains("tp") ? util::num(r, "tp") + 1 : 1.0;
    r["role_lv"] = 1;
    r["role_exp"] = 0;
    r["attr_count"] = 0;
    if (!r.contains("base_attr") || !r["base_attr"].is_array()) r["base_attr"] = json::array();
    json& base = r["base_attr"];
    while (base.size() < 5) base.push_back(0);
    for (size_t i = 0; i < 5; ++i) base[i] = util::num(base[i]) + attr_gain;
    r["role_attr"] = base;
    r["skill_num"] = util::num(r, "skill_num") + skill_gain;
    const size_t learned = r.contains("talent_array") && r["talent_array"].is_array() ? r["talent_array"].size() : 0;
    const double points = util::num(r, "talent_num");
    if (static_cast<double>(learned) + points < static_cast<double>(talent_cap)) r["talent_num"] = points + 1;
}

void RoleDataBase::rebirth() {
    json& r = role_data;
    if (!r.is_object()) return;
    r["role_lv"] = 1;
    r["role_exp"] = 0;
    if (!r.contains("ach") || !r["ach"].is_object()) r["ach"] = json::object();
    if (!r["ach"].contains("ach_count") || !r["ach"]["ach_count"].is_object()) r["ach"]["ach_count"] = json::object();
    json& count = r["ach"]["ach_count"]["remake_count"];
    count = util::num(count) + 1;
}

void RoleDataBase::wear_title(int64_t goods_id) {
    if (role_data.is_object()) role_data["title_up"] = goods_id;
}

void RoleDataBase::take_off_title() {
    if (role_data.is_object()) role_data.erase("title_up");
}

void RoleDataBase::set_transfer(json skills) {
    if (role_data.is_object()) role_data["trans"] = std::move(skills);
}

bool RoleDataBase::raise_transfer_skill(int64_t skill_id, int64_t lv) {
    if (!role_data.is_object() || !role_data.contains("trans") || !role_data["trans"].is_array()) return false;
    for (json& pair : role_data["trans"]) {
        if (!pair.is_array() || pair.size() < 2 || !stores::same_id(pair[0], double(skill_id)) || util::num(pair[1]) <= 0)
            continue;
        pair[1] = lv;
        return true;
    }
    return false;
}

void RoleDataBase::choose_field(const std::string& name) {
    if (!role_data.is_object()) return;
    json& rec = role_data["field"];
    if (!rec.is_object()) rec = json::object();
    rec["type"] = name;
    if (!rec.contains("array")) rec["array"] = json::array();
}

void RoleDataBase::learn_field_talent(const std::string& name) {
    if (!role_data.is_object()) return;
    json& rec = role_data["field"];
    if (!rec.contains("array")) rec["array"] = json::array();
    rec["array"].push_back(name);
}

void RoleDataBase::learn_specialization(const std::string& name) {
    if (!role_data.is_object()) return;
    if (!role_data.contains("ys_sz") || !role_data["ys_sz"].is_array()) role_data["ys_sz"] = json::array();
    role_data["ys_sz"].push_back(name);
}

void RoleDataBase::mark_ys_task_done(const std::string& name) {
    if (!role_data.is_object()) return;
    if (!role_data.contains("ys_task") || !role_data["ys_task"].is_array()) role_data["ys_task"] = json::array();
    role_data["ys_task"].push_back(name);
}

void RoleDataBase::mark_dark_bug_taken() {
    if (role_data.is_object()) role_data["dark_bug"] = true;
}

bool RoleDataBase::ensure_ad_keys() {
    json& r = role_data;
    if (!r.is_object()) return false;
    bool added = false;
    if (!r.contains("ad_daily_date")) r["ad_daily_date"] = "", added = true;
    if (!r.contains("ad_daily_count")) r["ad_daily_count"] = 0, added = true;
    if (!r.contains("ach") || !r["ach"].is_object()) r["ach"] = json::object(), added = true;
    if (!r["ach"].contains("ach_count") || !r["ach"]["ach_count"].is_object())
        r["ach"]["ach_count"] = json::object(), added = true;
    if (!r["ach"]["ach_count"].contains("ad_count")) r["ach"]["ach_count"]["ad_count"] = 0, added = true;
    return added;
}

bool RoleDataBase::turn_ad_day(const std::string& day_key) {
    json& r = role_data;
    if (!r.is_object()) return false;
    const util::DayTurn turn = util::turn_day(day_key, util::str(r, "ad_daily_date"), util::whole(r, AD_DAILY_HELD_KEY, 0));
    if (!turn.changed) return false;
    r["ad_daily_date"] = turn.key;
    if (turn.held > 0 || r.contains(AD_DAILY_HELD_KEY)) r[AD_DAILY_HELD_KEY] = turn.held;
    if (turn.fresh) r["ad_daily_count"] = 0;
    return true;
}

void RoleDataBase::count_ad_watched() {
    json& r = role_data;
    if (!r.is_object()) return;
    ensure_ad_keys();
    json& ad_count = r["ach"]["ach_count"]["ad_count"];
    ad_count = util::num(ad_count) + 1;
    r["ad_daily_count"] = util::num(r, "ad_daily_count") + 1;
}

util::DayTurn RoleDataBase::turn_sign_in_day(const std::string& day_key) {
    json& rec = role_data;
    if (!rec.contains("daily_sign_in_date") || !rec["daily_sign_in_date"].is_string()) rec["daily_sign_in_date"] = "";
    const util::DayTurn turn =
        util::turn_day(day_key, rec["daily_sign_in_date"].get<std::string>(), util::whole(rec, SIGN_IN_HELD_KEY, 0));
    if (turn.changed) {
        rec["daily_sign_in_date"] = turn.key;
        if (turn.held > 0 || rec.contains(SIGN_IN_HELD_KEY)) rec[SIGN_IN_HELD_KEY] = turn.held;
    }
    return turn;
}

void RoleDataBase::regain_strength(double n) {
    if (!role_data.is_object()) return;
    const double st = util::num(role_data, "strength");
    role_data["strength"] = st + n <= max_strength ? st + n : static_cast<double>(max_strength);
}

void RoleDataBase::add_strength(double n) {
    if (role_data.is_object()) role_data["strength"] = util::num(role_data, "strength") + n;
}

void RoleDataBase::spend_strength(double n) {
    if (role_data.is_object()) role_data["strength"] = util::num(role_data, "strength") - n;
}

void RoleDataBase::mark_level_gift_taken(const json& name) {
    if (!role_data.is_object()) return;
    if (!role_data.contains("lvgif") || !role_data["lvgif"].is_array()) role_data["lvgif"] = json::array();
    role_data["lvgif"].push_back(name);
}

void RoleDataBase::settle_new_player_choice() {
    if (role_data.is_object()) role_data["new_role_choose"] = false;
}

void RoleDataBase::count_login() {
    json& r = role_data;
    if (r.is_object() && r.contains("ach") && r["ach"].is_object() && r["ach"].contains("ach_count") &&
        r["ach"]["ach_count"].is_object()) {
        json& count = r["ach"]["ach_count"]["login_count"];
        count = util::num(count) + 1;
    }
}

void RoleDataBase::set_last_mode(int mode) {
    if (role_data.is_object()) role_data["last_mode"] = mode;
}

void RoleDataBase::set_equ_index(int64_t index) {
    if (role_data.is_object()) role_data["equ_index"] = index;
}

void RoleDataBase::set_current_fb(const json& fb) {
    if (role_data.is_object()) role_data["fb1"] = fb;
}

bool RoleDataBase::ensure_offline_sync_key(bool& added) {
    added = false;
    if (!role_data.is_object()) return false;
    if (!role_data.contains(OFFLINE_SYNC_KEY)) {
        role_data[OFFLINE_SYNC_KEY] = 0;
        added = true;
    }
    return true;
}

void RoleDataBase::set_offline_sync_time(int64_t unix_seconds) {
    if (role_data.is_object()) role_data[OFFLINE_SYNC_KEY] = unix_seconds;
}

void RoleDataBase::set_offline_sync_held(int64_t seconds) {
    if (role_data.is_object() && (seconds > 0 || role_data.contains(OFFLINE_SYNC_HELD_KEY)))
        role_data[OFFLINE_SYNC_HELD_KEY] = seconds;
}
