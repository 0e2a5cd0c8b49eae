/*
 * Finds blessing definitions in the game data and turns a blessing id and level into a value, a
 * name and a description. The definitions are read on first use and then served from a cache.
 * Lookups first reduce ids with a level suffix to their base id, so both forms reach the same
 * definition. The values of a list of equipped pieces are summed into two caches, and the bonus
 * getters read only those, so the rebuild has to run again whenever the equipped pieces change.
 */
#include "database/BlessingData.h"

#include <cmath>
#include <cstdio>

#include "database/StoreSupport.h"
#include "game/Game.h"

using json = util::json;

namespace {
// Only these ids are recognised with a suffix _lv1 to _lv3. Another id with such a suffix is
// looked up as it stands.
const char* kLegacySkills[] = {"bless_double_slash", "bless_brave_heavy_slash", "bless_magic_blast", "bless_magic_burst",
                               "bless_assassin_kill", "bless_deadly_strike",    "bless_blade_shield", "bless_skyfall",
                               "bless_black_blade",  "bless_abyss_light",       "bless_fire_bullet",  "bless_flame_chain",
                               "bless_ice_impact"};
}

// Ids may be text or numbers in the data, and both are compared as text. Other types give an empty
// text, which the lookup treats as no blessing.
std::string BlessingData::id_text(const json& id) {
    if (id.is_string()) return id.get<std::string>();
    if (id.is_number()) return util::number_text(id.get<double>());
    return "";
}

// Turns "bless_skyfall_lv2" into "bless_skyfall" and reports level 2. An id without a known suffix
// comes back unchanged, with level 0.
std::string BlessingData::legacy_base(const std::string& id, int* legacy_level) {
    if (legacy_level) *legacy_level = 0;
    for (const char* base : kLegacySkills) {
        for (int lv = 1; lv <= 3; ++lv) {
            if (id == std::string(base) + "_lv" + std::to_string(lv)) {
                if (legacy_level) *legacy_level = lv;
                return base;
            }
        }
    }
    return id;
}

const json& BlessingData::get_blessing_data_list(game::Game& g) {
    if (!loaded_) {
        // Set before reading, so when neither path gives data the empty list is kept and the files
        // are not tried again.
        loaded_ = true;
        json data = stores::read_game_data(g, "BlessingDataBase.json");
        if (!data.is_object() && !data.is_array()) data = stores::read_game_data(g, "database/BlessingDataBase.json");
        blessing_data_cache = (data.is_object() || data.is_array()) ? data : json::array();
    }
    return blessing_data_cache;
}

json BlessingData::get_blessing_data_by_id(game::Game& g, const json& id_value) {
    std::string id = id_text(id_value);
    if (id.empty()) return nullptr;
    id = legacy_base(id);
    const json& data = get_blessing_data_list(g);
    // The data may be an object keyed by id or an array of definitions that carry their id. Either
    // way the caller gets a copy, or null when there is no match.
    if (data.is_object()) {
        auto it = data.find(id);
        return it == data.end() ? json(nullptr) : *it;
    }
    for (auto& def : data) {
        if (def.is_object() && def.contains("id") && id_text(def["id"]) == id) return def;
    }
    return nullptr;
}

// Returns 0 when there is no definition or it has no values, and otherwise a level that is a valid
// position in the value list.
int64_t BlessingData::get_blessing_level(game::Game& g, const json& id, const json& level) {
    json def = get_blessing_data_by_id(g, id);
    if (!def.is_object() || !def.contains("value") || !def["value"].is_array() || def["value"].empty()) return 0;
    int64_t lv = util::whole(level, int64_t(0));
    // A given level wins over the suffix: "bless_skyfall_lv2" with level 3 is level 3, and with
    // level 0 it is level 2. Without either it is 1.
    if (lv <= 0) {
        int legacy = 0;
        legacy_base(id_text(id), &legacy);
        lv = legacy > 0 ? legacy : 1;
    }
    const int64_t top = int64_t(def["value"].size());
    if (lv < 1) lv = 1;
    // With three values, level 5 is treated as level 3.
    if (lv > top) lv = top;
    return lv;
}

double BlessingData::get_blessing_value(game::Game& g, const json& id, const json& level) {
    int64_t lv = get_blessing_level(g, id, level);
    if (lv <= 0) return 0.0;
    json def = get_blessing_data_by_id(g, id);
    // Levels count from 1 and the array from 0. A level above 0 also means that the definition and
    // its value list exist.
    return util::num(def["value"][size_t(lv - 1)]);
}

std::string BlessingData::get_blessing_display_name(game::Game& g, const json& id, const json& level) {
    json def = get_blessing_data_by_id(g, id);
    if (!def.is_object()) return "未祝福";
    std::string name = util::str(def, "name", "未祝福");
    return name + " LV" + std::to_string(get_blessing_level(g, id, level));
}

std::string BlessingData::get_blessing_desc(game::Game& g, const json& id, const json& level) {
    json def = get_blessing_data_by_id(g, id);
    if (!def.is_object()) return "";
    const std::string type = util::str(def, "type");
    // The text shows the value without its fraction, 12 for 12.9, while the bonus caches keep the
    // full value.
    const std::string v = std::to_string(int64_t(std::trunc(get_blessing_value(g, id, level))));
    if (type == "skill_multiplier") return "使【" + util::str(def, "skill_name") + "】的技能最终效果提高 " + v + "%。";
    if (type == "skill_buff_bonus" || type == "mechanic_bonus") {
        std::string text = util::str(def, "desc_template");
        // The search goes on behind the inserted number, so every placeholder is filled.
        for (size_t pos = text.find("{}"); pos != std::string::npos; pos = text.find("{}", pos + v.size()))
            text.replace(pos, 2, v);
        return text;
    }
    return "";
}

void BlessingData::rebuild_equipped_blessing_bonus_cache(game::Game& g, const json& role_equ) {
    // Emptied before any check, so bonuses of pieces taken off disappear, also when no list is
    // given.
    equipped_blessing_bonus_cache = json::object();
    equipped_blessing_mechanic_cache = json::object();
    if (!role_equ.is_array()) return;
    for (auto& item : role_equ) {
        if (!item.is_object()) continue;
        auto bit = item.find("blessing");
        if (bit == item.end() || !bit->is_object()) continue;
        const json& id = bit->value("blessing_id", json(""));
        const json& lv = bit->value("blessing_level", json(0));
        json def = get_blessing_data_by_id(g, id);
        if (!def.is_object()) continue;
        const double v = get_blessing_value(g, id, lv);
        const std::string type = util::str(def, "type");
        // Values under the same key add up over the pieces.
        auto add = [](json& cache, const std::string& key, double v) {
            if (key.empty()) return;
            cache[key] = util::num(cache.value(key, json(0.0))) + v;
        };
        // Both skill types share one cache, keyed by skill name; mechanic bonuses are kept apart,
        // keyed by stat.
        if (type == "skill_multiplier" || type == "skill_buff_bonus") add(equipped_blessing_bonus_cache, util::str(def, "skill_name"), v);
        else if (type == "mechanic_bonus") add(equipped_blessing_mechanic_cache, util::str(def, "stat_key"), v);
    }
}

double BlessingData::get_equipped_blessing_bonus(const std::string& skill_name) const {
    auto it = equipped_blessing_bonus_cache.find(skill_name);
    return it == equipped_blessing_bonus_cache.end() ? 0.0 : util::num(*it);
}

// Bonuses are percentages: pieces with 10 and 15 for one skill give 1.25, and a skill without a
// blessing gives 1.0.
double BlessingData::get_skill_blessing_multiplier(const std::string& skill_name) const {
    return 1.0 + get_equipped_blessing_bonus(skill_name) / 100.0;
}

double BlessingData::get_mechanic_blessing_bonus(const std::string& stat_key) const {
    auto it = equipped_blessing_mechanic_cache.find(stat_key);
    return it == equipped_blessing_mechanic_cache.end() ? 0.0 : util::num(*it);
}

const std::vector<std::string>& BlessingData::mechanic_buff_keys() {
    static const std::vector<std::string> keys = {"atk_buff", "mtk_buff", "def_buff", "hp_buff",    "hurt_buff",
                                                  "skill_buff", "crit_hrut", "dodge", "hurt_exempt"};
    return keys;
}
