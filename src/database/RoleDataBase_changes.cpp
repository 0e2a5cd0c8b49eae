// The role record's changes that screens ask for, each named for what it does.
#include "database/RoleDataBase.h"

#include "database/StoreSupport.h"
#include "util/Json.h"

using json = util::json;

namespace {

// Appends to one of the record's name lists, which starts as a list when missing or of another type.
void append_to_list(json& record, const char* key, const json& value) {
    // A record that is not an object is left as it is, so a caller can pass write() straight in.
    if (!record.is_object()) return;
    json& list = record[key];
    // operator[] inserts null for a missing key, and null is not an array, so this one test covers
    // both a missing list and one of another type.
    if (!list.is_array()) list = json::array();
    list.push_back(value);
}

}  // namespace

// Trades the current level for lasting points. Level, experience and unspent attribute points are
// reset, and attr_gain goes into each of the five entries of base_attr. Points the player had
// placed are dropped, because role_attr restarts as a copy of base_attr: with a base of 5 each and
// a gain of 10, both lists end at 15 each.
void RoleDataBase::break_through(double attr_gain, double skill_gain, size_t talent_cap) {
    json& r = write();
    if (!r.is_object()) return;
    r["tp"] = r.contains("tp") ? util::num(r, "tp") + 1 : 1.0;
    r["role_lv"] = 1;
    r["role_exp"] = 0;
    r["attr_count"] = 0;
    // The list is made and padded to five entries first, so the loop below can index 0 to 4
    // without running past the end.
    if (!r.contains("base_attr") || !r["base_attr"].is_array()) r["base_attr"] = json::array();
    json& base = r["base_attr"];
    while (base.size() < 5) base.push_back(0);
    for (size_t i = 0; i < 5; ++i) base[i] = util::num(base[i]) + attr_gain;
    // This must follow the loop, or role_attr would miss the gain just added to the base.
    r["role_attr"] = base;
    r["skill_num"] = util::num(r, "skill_num") + skill_gain;
    // Learned talents and unspent points count together against talent_cap. With a cap of 10, 7
    // learned and 2 unspent give one more point, while 7 learned and 3 unspent give none.
    const size_t learned = r.contains("talent_array") && r["talent_array"].is_array() ? r["talent_array"].size() : 0;
    const double points = util::num(r, "talent_num");
    if (static_cast<double>(learned) + points < static_cast<double>(talent_cap)) r["talent_num"] = points + 1;
}

// Resets level and experience only; attribute points, base_attr and tp stay as they are. The
// rebirth is counted in ach.ach_count.remake_count, which get_remake_count reads before it falls
// back to tp.
void RoleDataBase::rebirth() {
    json& r = write();
    if (!r.is_object()) return;
    r["role_lv"] = 1;
    r["role_exp"] = 0;
    if (!r.contains("ach") || !r["ach"].is_object()) r["ach"] = json::object();
    if (!r["ach"].contains("ach_count") || !r["ach"]["ach_count"].is_object()) r["ach"]["ach_count"] = json::object();
    json& count = r["ach"]["ach_count"]["remake_count"];
    count = util::num(count) + 1;
}

void RoleDataBase::wear_title(int64_t goods_id) {
    if (role_data().is_object()) write()["title_up"] = goods_id;
}

void RoleDataBase::take_off_title() {
    if (role_data().is_object()) write().erase("title_up");
}

void RoleDataBase::set_transfer(json skills) {
    if (role_data().is_object()) write()["trans"] = std::move(skills);
}

// trans holds pairs of skill id and level. The first pair with this id and a level above zero gets
// lv as its new level, set outright and not added. A pair at level zero counts as not learned, as
// in getTransSkill, and gives false when no other pair matches.
bool RoleDataBase::raise_transfer_skill(int64_t skill_id, int64_t lv) {
    const json& r = role_data();
    if (!r.is_object() || !r.contains("trans") || !r["trans"].is_array()) return false;
    for (json& pair : write()["trans"]) {
        if (!pair.is_array() || pair.size() < 2 || !stores::same_id(pair[0], double(skill_id)) || util::num(pair[1]) <= 0)
            continue;
        pair[1] = lv;
        return true;
    }
    return false;
}

// Changes only the type. Names already in the field's array survive a switch to another type.
void RoleDataBase::choose_field(const std::string& name) {
    if (!role_data().is_object()) return;
    json& rec = write()["field"];
    if (!rec.is_object()) rec = json::object();
    rec["type"] = name;
    if (!rec.contains("array")) rec["array"] = json::array();
}

void RoleDataBase::learn_field_talent(const std::string& name) {
    if (!role_data().is_object()) return;
    json& rec = write()["field"];
    if (!rec.contains("array")) rec["array"] = json::array();
    rec["array"].push_back(name);
}

void RoleDataBase::learn_specialization(const std::string& name) { append_to_list(write(), "ys_sz", name); }

void RoleDataBase::mark_ys_task_done(const std::string& name) { append_to_list(write(), "ys_task", name); }

void RoleDataBase::mark_dark_bug_taken() {
    if (role_data().is_object()) write()["dark_bug"] = true;
}

// Looks before it writes: when all keys are in place it returns false without calling write().
// Otherwise it adds what is missing, leaves present values alone and returns true if something was
// added.
bool RoleDataBase::ensure_ad_keys() {
    const json& seen = role_data();
    if (!seen.is_object()) return false;
    auto has_object = [](const json& o, const char* key) { return o.contains(key) && o[key].is_object(); };
    // This test has to name the same keys that are created below. A key added only below would
    // never be made for a record that passes here.
    if (seen.contains("ad_daily_date") && seen.contains("ad_daily_count") && has_object(seen, "ach") &&
        has_object(seen["ach"], "ach_count") && seen["ach"]["ach_count"].contains("ad_count"))
        return false;
    json& r = write();
    bool added = false;
    // The comma joins both assignments into one statement, so added is set only when the condition
    // holds.
    if (!r.contains("ad_daily_date")) r["ad_daily_date"] = "", added = true;
    if (!r.contains("ad_daily_count")) r["ad_daily_count"] = 0, added = true;
    if (!r.contains("ach") || !r["ach"].is_object()) r["ach"] = json::object(), added = true;
    if (!r["ach"].contains("ach_count") || !r["ach"]["ach_count"].is_object())
        r["ach"]["ach_count"] = json::object(), added = true;
    if (!r["ach"]["ach_count"].contains("ad_count")) r["ach"]["ach_count"]["ad_count"] = 0, added = true;
    return added;
}

// util::turn_day decides from the stored date and held value. The daily count goes back to zero
// only when the turn is marked fresh, so a change of the date or held value alone keeps the ads
// already counted.
bool RoleDataBase::turn_ad_day(const std::string& day_key) {
    const json& seen = role_data();
    if (!seen.is_object()) return false;
    const util::DayTurn turn =
        util::turn_day(day_key, util::str(seen, "ad_daily_date"), util::whole(seen, AD_DAILY_HELD_KEY, 0));
    if (!turn.changed) return false;
    json& r = write();
    r["ad_daily_date"] = turn.key;
    // A positive held value is stored, and zero is written only over an existing key. That clears
    // an old value without adding the key to records that never needed it.
    if (turn.held > 0 || r.contains(AD_DAILY_HELD_KEY)) r[AD_DAILY_HELD_KEY] = turn.held;
    if (turn.fresh) r["ad_daily_count"] = 0;
    return true;
}

void RoleDataBase::count_ad_watched() {
    json& r = write();
    if (!r.is_object()) return;
    // Must run before the chained lookups below, which need ach and ach_count to be objects.
    // ad_count keeps growing for good, while ad_daily_count is what turn_ad_day sets back.
    ensure_ad_keys();
    json& ad_count = r["ach"]["ach_count"]["ad_count"];
    ad_count = util::num(ad_count) + 1;
    r["ad_daily_count"] = util::num(r, "ad_daily_count") + 1;
}

util::DayTurn RoleDataBase::turn_sign_in_day(const std::string& day_key) {
    const json& seen = role_data();
    // The get<std::string> below throws on a value that is not a string, so a missing or wrongly
    // typed date is replaced first. seen is read again afterwards and has to show that write.
    if (!seen.contains("daily_sign_in_date") || !seen["daily_sign_in_date"].is_string())
        write()["daily_sign_in_date"] = "";
    const util::DayTurn turn =
        util::turn_day(day_key, seen["daily_sign_in_date"].get<std::string>(), util::whole(seen, SIGN_IN_HELD_KEY, 0));
    if (turn.changed) {
        json& rec = write();
        rec["daily_sign_in_date"] = turn.key;
        if (turn.held > 0 || rec.contains(SIGN_IN_HELD_KEY)) rec[SIGN_IN_HELD_KEY] = turn.held;
    }
    return turn;
}

// Adds strength up to max_strength: with a maximum of 100, 98 plus 5 gives 100. add_strength, in
// contrast, has no ceiling.
void RoleDataBase::regain_strength(double n) {
    if (!role_data().is_object()) return;
    const double st = util::num(role_data(), "strength");
    write()["strength"] = st + n <= max_strength ? st + n : static_cast<double>(max_strength);
}

void RoleDataBase::add_strength(double n) {
    if (role_data().is_object()) write()["strength"] = util::num(role_data(), "strength") + n;
}

// Subtracts without comparing against the balance, so whether there is enough must be settled
// before the call.
void RoleDataBase::spend_strength(double n) {
    if (role_data().is_object()) write()["strength"] = util::num(role_data(), "strength") - n;
}

void RoleDataBase::mark_level_gift_taken(const json& name) { append_to_list(write(), "lvgif", name); }

void RoleDataBase::settle_new_player_choice() {
    if (role_data().is_object()) write()["new_role_choose"] = false;
}

// Counts only when ach.ach_count already exists as an object. Unlike count_kill, it does not
// create the path.
void RoleDataBase::count_login() {
    const json& r = role_data();
    if (r.is_object() && r.contains("ach") && r["ach"].is_object() && r["ach"].contains("ach_count") &&
        r["ach"]["ach_count"].is_object()) {
        json& count = write()["ach"]["ach_count"]["login_count"];
        count = util::num(count) + 1;
    }
}

void RoleDataBase::set_last_mode(int mode) {
    if (role_data().is_object()) write()["last_mode"] = mode;
}

// The index selects the preset that worn_preset and set_preset_slot work on: 2 makes them use the
// list equ_2.
void RoleDataBase::set_equ_index(int64_t index) {
    if (role_data().is_object()) write()["equ_index"] = index;
}

void RoleDataBase::set_current_fb(const json& fb) {
    if (role_data().is_object()) write()["fb1"] = fb;
}

// Two answers: the return value says whether there is a record to work with, and added says
// whether the key had to be created.
bool RoleDataBase::ensure_offline_sync_key(bool& added) {
    added = false;
    if (!role_data().is_object()) return false;
    if (!role_data().contains(OFFLINE_SYNC_KEY)) {
        write()[OFFLINE_SYNC_KEY] = 0;
        added = true;
    }
    return true;
}

void RoleDataBase::set_offline_sync_time(int64_t unix_seconds) {
    if (role_data().is_object()) write()[OFFLINE_SYNC_KEY] = unix_seconds;
}

void RoleDataBase::set_offline_sync_held(int64_t seconds) {
    // Zero is written only when the key exists, to clear an earlier held time.
    if (role_data().is_object() && (seconds > 0 || role_data().contains(OFFLINE_SYNC_HELD_KEY)))
        write()[OFFLINE_SYNC_HELD_KEY] = seconds;
}

// role_attr is the complete new list, not a difference, and replaces the old one. Neither it nor
// spent is checked against attr_count here.
void RoleDataBase::spend_attr_points(double spent, json role_attr) {
    if (!role_data().is_object()) return;
    json& r = write();
    r["attr_count"] = util::num(r, "attr_count") - spent;
    r["role_attr"] = std::move(role_attr);
}

void RoleDataBase::reset_attr_points() {
    if (!role_data().is_object()) return;
    json& r = write();
    // Five points for each level above the first, the same rate at which is_LvUp grants them:
    // level 21 gives 100. A missing level counts as 1 and gives none.
    r["attr_count"] = (util::whole(r, "role_lv", 1) - 1) * 5;
    // Going back to base_attr rather than to zeros keeps the points gained through break_through.
    r["role_attr"] = r.contains("base_attr") && r["base_attr"].is_array() ? r["base_attr"] : json::array();
}

void RoleDataBase::learn_talent(const std::string& name) {
    if (!role_data().is_object()) return;
    json& r = write();
    if (!r.contains("talent_array") || !r["talent_array"].is_array()) r["talent_array"] = json::array();
    r["talent_array"].push_back(name);
    r["talent_num"] = util::num(r, "talent_num") - 1;
}

// Gives back one point per learned talent, which mirrors the single point learn_talent takes.
void RoleDataBase::reset_talents() {
    const json& seen = role_data();
    if (!seen.is_object() || !seen.contains("talent_array") || !seen["talent_array"].is_array()) return;
    json& r = write();
    // The list's size is the refund, so it must be read before the list is emptied.
    r["talent_num"] = util::num(r, "talent_num") + static_cast<double>(r["talent_array"].size());
    r["talent_array"] = json::array();
}

// Returns a reference into the role record, not a copy. write() is reached only when the book is
// missing or not an object.
const util::json& RoleDataBase::ensure_book() {
    const json& seen = role_data();
    if (seen.is_object() && seen.contains("book") && seen["book"].is_object()) return seen["book"];
    return book_rec();
}

util::json& RoleDataBase::book_rec() {
    json& r = write();
    if (!r.contains("book") || !r["book"].is_object()) r["book"] = json{{"lv", 0}, {"skill", json::array()}};
    return r["book"];
}

void RoleDataBase::learn_book_skill(const std::string& name) {
    if (!role_data().is_object()) return;
    json& b = write()["book"];
    if (!b.is_object()) b = json{{"lv", 0}, {"skill", json::array()}};
    if (!b.contains("skill") || !b["skill"].is_array()) b["skill"] = json::array();
    b["skill"].push_back(name);
}

// A new level starts with no progress, so book_prg is cleared together with the raise.
void RoleDataBase::raise_book_level() {
    json& b = book_rec();
    b["lv"] = util::num(b, "lv") + 1;
    write()["book_prg"] = 0.0;
}

// Creates the key only when it is missing; progress already made is kept.
void RoleDataBase::ensure_book_progress() {
    if (role_data().is_object() && !role_data().contains("book_prg")) write()["book_prg"] = 0.0;
}

void RoleDataBase::set_book_progress(double prg) {
    if (role_data().is_object()) write()["book_prg"] = prg;
}

const util::json& RoleDataBase::ensure_title_list() {
    const json& seen = role_data();
    if (seen.is_object() && seen.contains("title") && seen["title"].is_array()) return seen["title"];
    json& titles = write()["title"];
    if (!titles.is_array()) titles = json::array();
    return titles;
}

void RoleDataBase::add_title(int64_t goods_id) {
    json& titles = write()["title"];
    if (!titles.is_array()) titles = json::array();
    titles.push_back(goods_id);
}

// Points at the list inside the record, so the pointer holds only as long as that list stays in
// place. A missing equ_index means preset 1. Null when the preset is missing or not a list.
const util::json* RoleDataBase::worn_preset() const {
    if (!role_data().is_object()) return nullptr;
    const std::string key = "equ_" + std::to_string(util::whole(role_data(), "equ_index", 1));
    auto it = role_data().find(key);
    return it != role_data().end() && it->is_array() ? &*it : nullptr;
}

// Replaces an existing slot and never lengthens the preset. The key is built the same way as in
// worn_preset, so after its check the lookup below finds an existing list.
void RoleDataBase::set_preset_slot(size_t slot, json equ_id) {
    const json* seen = worn_preset();
    if (!seen || slot >= seen->size()) return;
    json& set = write()["equ_" + std::to_string(util::whole(role_data(), "equ_index", 1))];
    set[slot] = std::move(equ_id);
}

void RoleDataBase::mark_fb_over(const std::string& name) {
    const json& seen = role_data();
    if (!seen.is_object() || name.empty()) return;
    // seen refers to the record itself, so the loop below reads the list created here. Without it,
    // the const lookup would have no key to find.
    if (!seen.contains("fb_over") || !seen["fb_over"].is_array()) write()["fb_over"] = json::array();
    bool known = false;
    for (const auto& n : seen["fb_over"]) known = known || (n.is_string() && n.get<std::string>() == name);
    // Each dungeon name is stored once, however often it is cleared.
    if (!known) write()["fb_over"].push_back(name);
}

void RoleDataBase::count_kill() {
    json& role = write();
    if (!role.is_object()) return;
    json& ach = role["ach"];
    if (!ach.is_object()) ach = json::object();
    json& cnt = ach["ach_count"];
    if (!cnt.is_object()) cnt = json::object();
    cnt["kill_count"] = util::num(cnt, "kill_count") + 1;
}

void RoleDataBase::advance_dark_map() {
    json& role = write();
    if (!role.is_object()) return;
    // A missing dark_map_max counts as 1, so the first advance gives 2. dark_map then jumps to the
    // new maximum, whatever map was chosen before.
    role["dark_map_max"] = util::num(role, "dark_map_max", 1) + 1;
    role["dark_map"] = role["dark_map_max"];
}

void RoleDataBase::count_abyss_layer() {
    if (role_data().is_object()) write()["sy"] = util::num(role_data(), "sy") + 1;
}
