#pragma once
// Equipment blessings: the definitions file, older per-level identifiers, texts, and the two caches
// of what the active preset's blessed items add (per skill name, per buff key).
#include <string>
#include <vector>

#include "util/Json.h"

namespace game { class Game; }

class BlessingData {
public:
    using json = util::json;
    // The data file is read through the Game passed to the lookups (the store lives inside the role
    // store, which hands itself over on each call).
    BlessingData() = default;

    // The parsed file (a dictionary id → definition, or a list of definitions with `id`); read on
    // first use and kept, an empty list when it cannot be read.
    const json& get_blessing_data_list(game::Game& g);
    // Forgets the kept file so the next lookup reads it again (tests point res/ elsewhere).
    void reload() { loaded_ = false; blessing_data_cache = nullptr; }

    json get_blessing_data_by_id(game::Game& g, const json& id);  // copy of the definition, or null
    int64_t get_blessing_level(game::Game& g, const json& id, const json& level);
    double get_blessing_value(game::Game& g, const json& id, const json& level);
    std::string get_blessing_display_name(game::Game& g, const json& id, const json& level);
    std::string get_blessing_desc(game::Game& g, const json& id, const json& level);

    // `role_equ`: the active preset's stored entries; null when they are not resolved.
    void rebuild_equipped_blessing_bonus_cache(game::Game& g, const json& role_equ);
    double get_equipped_blessing_bonus(const std::string& skill_name) const;
    double get_skill_blessing_multiplier(const std::string& skill_name) const;
    double get_mechanic_blessing_bonus(const std::string& stat_key) const;
    // The buff keys whose mechanic sums the attribute pipeline adds to the buff of the same name;
    // "speed_buff" instead raises speed by that percent of itself (see the pipeline).
    static const std::vector<std::string>& mechanic_buff_keys();

    // An older identifier ("bless_double_slash_lv2") → base id and its level (0 when not older).
    static std::string legacy_base(const std::string& id, int* legacy_level = nullptr);

    json equipped_blessing_bonus_cache = json::object();
    json equipped_blessing_mechanic_cache = json::object();
    json blessing_data_cache;

private:
    bool loaded_ = false;
    static std::string id_text(const json& id);
};
