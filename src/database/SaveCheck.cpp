#include "database/SaveCheck.h"

#include <cmath>
#include <functional>

namespace savecheck {

namespace {

using Why = std::optional<std::string>;

// Every number finite, nesting bounded. Iterates siblings, recurses only into containers.
bool sane(const json& j, int depth) {
    if (j.is_number_float()) return std::isfinite(j.get<double>());
    if (!j.is_structured()) return true;
    if (depth >= kMaxDepth) return false;
    for (const auto& e : j)
        if (!sane(e, depth + 1)) return false;
    return true;
}

bool is_num(const json& v) { return v.is_number() && std::isfinite(v.get<double>()); }
bool is_count(const json& v) { return is_num(v) && v.get<double>() >= 0 && v.get<double>() <= kMaxCount; }
// A tally the game's own rules may take below zero (stamina spent by a card, points handed back).
bool is_tally(const json& v) { return is_num(v) && std::fabs(v.get<double>()) <= kMaxCount; }
bool is_whole_in(const json& v, double lo, double hi) {
    if (!is_num(v)) return false;
    const double d = v.get<double>();
    return d == std::trunc(d) && d >= lo && d <= hi;
}

bool same_hero(const json& v, int64_t hero) {
    return v.is_number() && v.get<double>() == static_cast<double>(hero);
}

// The owner key of a hero table: absent, empty text (a store's fallback) or the folder's hero.
Why owner(const json& rec, int64_t hero) {
    auto it = rec.find("role_id");
    if (it == rec.end()) return std::nullopt;
    if (it->is_string() && it->get_ref<const std::string&>().empty()) return std::nullopt;
    if (!same_hero(*it, hero)) return std::string("role_id does not match the hero folder");
    return std::nullopt;
}

// Key checks on an object: required or optional, with a predicate on the value.
struct Keys {
    const json& rec;
    Why why;
    void need(const char* key, const std::function<bool(const json&)>& ok, const char* what) {
        if (why) return;
        auto it = rec.find(key);
        if (it == rec.end()) why = std::string("missing ") + key;
        else if (!ok(*it)) why = std::string(key) + " is not " + what;
    }
    void may(const char* key, const std::function<bool(const json&)>& ok, const char* what) {
        if (why) return;
        auto it = rec.find(key);
        if (it != rec.end() && !ok(*it)) why = std::string(key) + " is not " + what;
    }
};

bool counts_only(const json& v) {
    if (!v.is_object()) return false;
    for (const auto& e : v)
        if (!is_count(e)) return false;
    return true;
}
bool numbers_list(const json& v) {
    if (!v.is_array()) return false;
    for (const auto& e : v)
        if (!is_num(e)) return false;
    return true;
}
bool preset(const json& v) {
    if (!v.is_array()) return false;
    for (const auto& e : v)
        if (!e.is_null() && !is_count(e)) return false;
    return true;
}
bool arr(const json& v) { return v.is_array(); }
bool obj(const json& v) { return v.is_object(); }
bool text(const json& v) { return v.is_string(); }
bool flag(const json& v) { return v.is_boolean(); }

Why role(const json& r, int64_t hero) {
    if (!r.is_object()) return std::string("not a record");
    auto it = r.find("id");
    if (it == r.end() || !it->is_number() || !same_hero(*it, hero)) return std::string("id does not match the hero folder");
    Keys k{r, std::nullopt};
    k.need("role_job", [](const json& v) { return is_whole_in(v, 0, 7); }, "a job");
    k.need("role_lv", [](const json& v) { return is_whole_in(v, 1, kMaxRoleLevel); }, "a level");
    k.may("base_attr", numbers_list, "a list of numbers");
    k.may("role_attr", numbers_list, "a list of numbers");
    for (const char* c : {"gold", "role_exp", "dims", "sy", "dark_map", "dark_map_max", "tp", "ad_daily_count",
                          "last_offline_sync_unix", "book_prg"})
        k.may(c, is_count, "a count");
    for (const char* c : {"strength", "attr_count", "skill_num", "talent_num"}) k.may(c, is_tally, "a number");
    k.may("equ_index", [](const json& v) { return is_whole_in(v, 1, 3); }, "a preset number");
    k.may("mode", [](const json& v) { return is_whole_in(v, 1, 3); }, "a mode");
    for (const char* p : {"equ_1", "equ_2", "equ_3", "equ"}) k.may(p, preset, "a preset");
    for (const char* a : {"talent_array", "cdk", "lvgif", "title", "fb_over", "trans"}) k.may(a, arr, "a list");
    k.may("role_name", text, "a text");
    k.may("lv_seal_break", flag, "a flag");
    k.may("new_role_choose", flag, "a flag");
    k.may("field", obj, "a record");
    k.may("adv_attr", [](const json& v) {
        if (!v.is_object()) return false;
        for (const char* c : {"adv_lv", "adv_exp", "adv_grade"})
            if (v.contains(c) && !is_count(v[c])) return false;
        return true;
    }, "an adventurer rank");
    k.may("book", [](const json& v) {
        return v.is_object() && (!v.contains("lv") || is_count(v["lv"])) && (!v.contains("skill") || v["skill"].is_array());
    }, "a book record");
    k.may("soul_trial", [](const json& v) {
        if (!v.is_object()) return false;
        for (const char* c : {"layer", "max_layer", "point", "essence", "rebirth_count"})
            if (v.contains(c) && !is_count(v[c])) return false;
        if (v.contains("attr") && !numbers_list(v["attr"])) return false;
        if (v.contains("bless") && !counts_only(v["bless"])) return false;
        return true;
    }, "a soul trial record");
    k.may("ach", [](const json& v) {
        if (!v.is_object()) return false;
        if (v.contains("ach_count") && !counts_only(v["ach_count"])) return false;
        if (v.contains("ach_array") && !v["ach_array"].is_array()) return false;
        return true;
    }, "an achievement record");
    return k.why;
}

Why equipment_piece(const json& e) {
    if (!e.is_object()) return std::string("an equipment entry is not a record");
    Keys k{e, std::nullopt};
    k.need("id", is_count, "an identifier");
    k.may("last_equ", obj, "a record");
    k.may("local_equ", obj, "a record");
    k.may("type", [](const json& v) { return is_whole_in(v, 0, 5); }, "a slot");
    for (const char* c : {"qh", "qh_num", "dark"}) k.may(c, is_count, "a count");
    k.may("on_body", flag, "a flag");
    k.may("lock", flag, "a flag");
    if (k.why) return "equ_array: " + *k.why;
    return std::nullopt;
}

Why equipment(const json& r, int64_t hero) {
    if (!r.is_object()) return std::string("not a record");
    auto it = r.find("equ_array");
    if (it == r.end() || !it->is_array()) return std::string("missing equ_array");
    for (const auto& e : *it)
        if (auto why = equipment_piece(e)) return why;
    return owner(r, hero);
}

Why bag(const json& r, int64_t hero) {
    if (!r.is_object()) return std::string("not a record");
    auto it = r.find("item_array");
    if (it == r.end() || !it->is_array()) return std::string("missing item_array");
    for (const auto& p : *it)
        if (!p.is_array() || p.size() < 2 || !is_count(p[0]) || !is_count(p[1]))
            return std::string("item_array holds an entry that is not [id, count]");
    auto g = r.find("gems");
    if (g != r.end()) {
        if (!g->is_array()) return std::string("gems is not a list");
        for (const auto& s : *g)
            if (!s.is_object() || !is_count(s.value("id", json())) || !is_count(s.value("lv", json())) ||
                !is_count(s.value("num", json())))
                return std::string("gems holds an entry that is not a gem stack");
    }
    Keys k{r, std::nullopt};
    k.may("max_size", is_count, "a count");
    return k.why ? k.why : owner(r, hero);
}

Why map(const json& r, int64_t hero) {
    if (!r.is_object()) return std::string("not a record");
    Keys k{r, std::nullopt};
    k.need("local_id", is_count, "a count");
    k.need("local_lv", is_count, "a count");
    k.may("local_distance", is_count, "a count");
    k.may("lucky", is_tally, "a number");
    k.may("map_lock", arr, "a list");
    return k.why ? k.why : owner(r, hero);
}

Why artifacts(const json& r, int64_t hero) {
    if (!r.is_object()) return std::string("not a record");
    auto it = r.find("hq_array");
    if (it == r.end() || !it->is_array()) return std::string("missing hq_array");
    for (const auto& e : *it) {
        if (!e.is_object()) return std::string("an artifact is not a record");
        Keys k{e, std::nullopt};
        k.may("name", text, "a text");
        k.may("lv", is_count, "a count");
        if (k.why) return "hq_array: " + *k.why;
    }
    return owner(r, hero);
}

Why skills(const json& r, int64_t hero) {
    if (!r.is_array()) return std::string("not a list");
    for (const auto& s : r) {
        if (!s.is_object()) return std::string("a skill is not a record");
        Keys k{s, std::nullopt};
        k.need("name", text, "a text");
        k.may("lv", is_count, "a count");
        k.may("is_use", flag, "a flag");
        if (k.why) return "skill: " + *k.why;
        auto id = s.find("role_id");
        if (id != s.end() && id->is_number() && !same_hero(*id, hero)) return std::string("a skill of another hero");
    }
    return std::nullopt;
}

Why camp(const json& r, int64_t hero) {
    if (!r.is_object()) return std::string("not a record");
    Keys k{r, std::nullopt};
    k.need("lv", is_count, "a count");
    k.may("build", obj, "a record");  // an old camp without it gains one at load
    for (const char* c : {"max_people", "worker", "worker_now"}) k.may(c, is_count, "a count");
    return k.why ? k.why : owner(r, hero);
}

}  // namespace

std::optional<std::string> check_table(const std::string& table, const json& record, int64_t hero_id) {
    if (!sane(record, 0)) return std::string("nested too deep or holds a number that is not finite");
    if (table == "role_table") return role(record, hero_id);
    if (table == "equ_table") return equipment(record, hero_id);
    if (table == "bag_table") return bag(record, hero_id);
    if (table == "map_table") return map(record, hero_id);
    if (table == "ys_table") return artifacts(record, hero_id);
    if (table == "skill_table") return skills(record, hero_id);
    if (table == "camp_table") return camp(record, hero_id);
    if (record.is_null()) return std::string("empty");
    return std::nullopt;
}

std::optional<std::string> check_list_entry(const std::string& table, const std::string& list, const json& entry) {
    // The entry sits two levels down: record, list, entry.
    if (!sane(entry, 2)) return std::string("nested too deep or holds a number that is not finite");
    if (table == "equ_table" && list == "equ_array") return equipment_piece(entry);
    return std::string("not a list whose entries are checked one by one");
}

std::string table_part_name(const std::string& table) {
    if (table == "role_table") return "角色数据";
    if (table == "equ_table") return "装备";
    if (table == "bag_table") return "背包";
    if (table == "map_table") return "地图进度";
    if (table == "ys_table") return "魂器";
    if (table == "skill_table") return "技能";
    if (table == "camp_table") return "营地";
    return table;
}

}  // namespace savecheck
