/*
 * Joins what a hero has learned with the game's skill catalogues and derives from it the copy that
 * battles read. refreshSkill and addNewSkill change the stored list, then sync_and_copy refreshes
 * it from the catalogue, copies it whole and multiplies the copy's values by level. Stored values
 * stay unscaled, so the copy can be rebuilt from them. Later operations edit the copy first and
 * carry over to the stored list only what is to be saved. The change mark moves with access for
 * writing to the stored list, which is how the saver learns that its cached text is stale.
 */
#include "database/SkillDataBase.h"

#include <algorithm>

#include "database/Groups.h"
#include "database/SqLiteDataBase.h"
#include "database/StoreSupport.h"
#include "game/Game.h"

using json = util::json;

// The saver reuses its cached text while the mark is unchanged, so a write to role_skill_ that
// leaves skill_mark_ alone would not reach the file.
SkillDataBase::SkillDataBase(game::Game& g) : game_(g) {
    load();
    // Nothing is written for a hero whose skills were never loaded.
    game_.sqlite->register_table(
        SqLiteDataBase::skill_table, [this]() -> const json* { return loaded_ ? &role_skill_ : nullptr; },
        [this] { return skill_mark_; });
}

// A catalogue of the wrong shape becomes an empty one, so lookups find nothing instead of failing.
// Learned skills are not touched here; they take new catalogue values at the next sync_and_copy.
void SkillDataBase::load() {
    all_skill_ = stores::read_game_data(game_, "database/SkillData.json");
    if (!all_skill_.is_array()) all_skill_ = json::array();
    all_book_ = stores::read_game_data(game_, "database/BookData.json");
    if (!all_book_.is_object()) all_book_ = json::object();
    all_transkill_ = stores::read_game_data(game_, "database/TransferData.json");
    if (!all_transkill_.is_object()) all_transkill_ = json::object();
    all_field_ = stores::read_game_data(game_, "database/FieldData.json");
    if (!all_field_.is_array()) all_field_ = json::array();
}

const json* SkillDataBase::catalogue(const std::string& name) const {
    for (auto& s : all_skill_) {
        if (s.is_object() && util::str(s, "name") == name) return &s;
    }
    return nullptr;
}

// Works in place: [5, 10, 20, 3] at level 2 becomes [5, 20, 40, 3], and [5, 10] becomes [5, 20].
// Without `unscaled` a second call multiplies again, so the input must then hold unscaled values.
void SkillDataBase::scale_values(json& values, double lv, const json* unscaled) {
    if (!values.is_array()) return;
    const size_t n = values.size();
    if (n < 2) return;
    const size_t last = n == 2 ? 1 : n - 2;
    for (size_t i = 1; i <= last; ++i) {
        const json& src = (unscaled && unscaled->is_array() && i < unscaled->size()) ? (*unscaled)[i] : values[i];
        values[i] = util::num(src) * lv;
    }
}

// Call only on a fresh copy of the stored skills; on values already scaled the level would count
// twice.
void SkillDataBase::reload_in_atk() {
    for (auto& s : in_atk_) {
        if (s.is_object() && s.contains("json_array")) scale_values(s["json_array"], util::num(s, "lv"));
    }
}

// Multiplies by the battle copy's level, not the stored one, so that level must be set beforehand.
void SkillDataBase::reload_temp_skill(json& in_atk, const json& stored) {
    if (!in_atk.is_object() || !stored.is_object() || !in_atk.contains("json_array") || !stored.contains("json_array"))
        return;
    scale_values(in_atk["json_array"], util::num(in_atk, "lv"), &stored["json_array"]);
}

void SkillDataBase::sync_and_copy(bool cap_levels) {
    for (auto& s : stored_rec()) {
        if (!s.is_object()) continue;
        if (cap_levels && util::num(s, "lv") > SKILL_MAX_LV) s["lv"] = SKILL_MAX_LV;
        // Texts and values come from the catalogue so that a data change reaches saved skills;
        // the level, the in-use flag and the owner stay as saved.
        if (const json* cat = catalogue(util::str(s, "name"))) {
            // A key the catalogue record lacks keeps its saved value.
            for (const char* key : {"info", "json_array", "job", "type", "skill_frames", "title", "img"}) {
                if (cat->contains(key)) s[key] = (*cat)[key];
            }
        }
    }
    // The copy is replaced whole, so levels set only for battle and the in-use-first order are
    // lost here.
    in_atk_ = role_skill_;
    game_.broadcast(groups::skill_panl::reload);
    reload_in_atk();
}

void SkillDataBase::refreshSkill() {
    json data = stores::load_table(game_, "skill_table");
    stored_rec() = data.is_array() ? data : json::array();
    // Set even when no list was stored: from now on the table is saved, if only as an empty list.
    loaded_ = true;
    if (role_skill_.empty()) return;  // the role store rebuilds the battle copy
    sync_and_copy(true);
}

bool SkillDataBase::addNewSkill(const std::string& name) {
    if (findSkill_Role(name)) return false;
    const json* cat = catalogue(name);
    if (!cat) return false;
    json rec = *cat;
    rec["role_id"] = stores::current_role_id(game_);
    // The id in the role record, when there is one, wins over the current role id.
    if (const json* role = stores::role_record(game_); role && role->contains("id")) rec["role_id"] = (*role)["id"];
    rec["is_use"] = false;
    stored_rec().push_back(std::move(rec));
    sync_and_copy(false);
    return true;
}

namespace {

// Serves const and mutable lists alike; the first match wins. The pointer leads into the list and
// must not be kept once that list is replaced or grows.
template <class List>
auto* named(List& list, const std::string& name) {
    for (auto& s : list) {
        if (s.is_object() && util::str(s, "name") == name) return &s;
    }
    return static_cast<decltype(&*list.begin())>(nullptr);
}

}  // namespace

const json* SkillDataBase::findSkill_Role(const std::string& name) const { return named(role_skill_, name); }
const json* SkillDataBase::findSkill_Role_in_atk(const std::string& name) const { return named(in_atk_, name); }
json* SkillDataBase::battle_skill(const std::string& name) { return named(in_atk_, name); }

// The mark moves when the pointer is handed out, before the caller writes, so use this only for a
// change.
json* SkillDataBase::stored_skill(const std::string& name) {
    json* s = named(role_skill_, name);
    if (s) ++skill_mark_;
    return s;
}

// A missing flag, null or text counts as not in use.
bool SkillDataBase::in_use(const json& s) {
    auto u = s.find("is_use");
    return u != s.end() && ((u->is_boolean() && u->get<bool>()) || (u->is_number() && u->get<double>() != 0));
}

void SkillDataBase::reset_battle_copy() { in_atk_ = role_skill_; }

bool SkillDataBase::set_in_use(const std::string& name, bool on) {
    json* b = battle_skill(name);
    if (!b) return false;
    (*b)["is_use"] = on;
    if (json* s = stored_skill(name)) (*s)["is_use"] = on;
    return true;
}

// With stored values [5, 10, 20, 3] and both levels at 4, the battle copy goes to level 5 and [5,
// 50, 100, 3], then the stored level becomes 5. No cap applies here; refreshSkill applies
// SKILL_MAX_LV at the next load.
bool SkillDataBase::raise_level(const std::string& name) {
    json* b = battle_skill(name);
    if (!b) return false;
    (*b)["lv"] = util::num(*b, "lv") + 1;
    if (json* s = stored_skill(name)) {
        reload_temp_skill(*b, *s);
        (*s)["lv"] = util::num(*s, "lv") + 1;
    }
    return true;
}

// Only the level changes; the values keep their earlier scaling.
void SkillDataBase::set_battle_level(const std::string& name, int64_t lv) {
    if (json* b = battle_skill(name)) (*b)["lv"] = lv;
}

void SkillDataBase::put_in_use_first() {
    if (!in_atk_.is_array()) return;
    std::vector<json> sorted(in_atk_.begin(), in_atk_.end());
    std::stable_partition(sorted.begin(), sorted.end(), [](const json& s) { return s.is_object() && in_use(s); });
    in_atk_ = json(sorted);
}

// The hero's job number, as text, is the catalogue key: job 2 looks under "2". Null when there is
// no role record, no list for the job or no matching id.
json SkillDataBase::find_in_trans(int64_t id) const {
    const json* role = stores::role_record(game_);
    if (!role) return nullptr;
    const std::string job = std::to_string(util::whole(*role, "role_job"));
    auto it = all_transkill_.find(job);
    if (it == all_transkill_.end() || !it->is_array()) return nullptr;
    for (auto& t : *it) {
        if (t.is_object() && stores::same_id(t.value("id", json()), double(id))) return t;
    }
    return nullptr;
}

namespace transfer {

std::vector<int64_t> skill_ids(int64_t job) { return {3 * job + 1, 3 * job + 2, 3 * job + 3}; }

// With row [10, 20], "{} / {} / {}" gives "10 / 20 / 10"; an empty row leaves each "{}" standing.
std::string fill_info(const std::string& info, const json& row) {
    const size_t n = row.is_array() ? row.size() : 0;
    std::string out;
    size_t next = 0, from = 0;
    for (size_t at = info.find("{}"); at != std::string::npos; at = info.find("{}", from)) {
        out += info.substr(from, at - from);
        out += n ? util::number_text(util::num(row[next++ % n])) : "{}";
        from = at + 2;
    }
    return out + info.substr(from);
}

int64_t max_lv(const json& skill) {
    if (!skill.is_object() || !skill.contains("array") || !skill["array"].is_array()) return 0;
    return static_cast<int64_t>(skill["array"].size());
}

json row_of(const json& skill, int64_t lv) {
    const int64_t rows = max_lv(skill);
    // Must come before the clamp, whose upper bound would otherwise fall below its lower one.
    if (rows == 0) return nullptr;
    // With 5 rows, level 0 gives the first row and level 9 the fifth.
    return skill["array"][static_cast<size_t>(std::clamp<int64_t>(lv, 1, rows) - 1)];
}

}  // namespace transfer
