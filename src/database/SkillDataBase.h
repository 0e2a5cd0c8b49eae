#pragma once
// The skill catalogues (skills, legend book, transfer skills), the hero's learned skills and their
// battle copy, in which every per-level value is already multiplied by the skill's level.
#include <cstdint>
#include <string>
#include <vector>

#include "util/Json.h"

namespace game { class Game; }

class SkillDataBase {
public:
    using json = util::json;
    static constexpr int64_t SKILL_MAX_LV = 150;

    explicit SkillDataBase(game::Game& g);
    void load();  // reads the catalogues again

    // Catalogues.
    const json& all_skill() const { return all_skill_; }          // list of skill records
    const json& all_book() const { return all_book_; }            // "0".."7" → legend-book skills of that class
    const json& all_transkill() const { return all_transkill_; }  // "0".."7" → transfer skills of that class
    const json& all_field() const { return all_field_; }          // the fields and their talents (field screen)
    static constexpr const char* talent_file = "database/Talent.json";

    // The hero's skills (unscaled values, saved as skill_table) and their battle copy (scaled by
    // level), read here; changes go through the operations below, which move the change mark.
    const json& role_skill() const { return role_skill_; }
    const json& role_skill_in_atk() const { return in_atk_; }
    uint64_t skill_mark() const { return skill_mark_; }
    const json* findSkill_Role(const std::string& name) const;
    const json* findSkill_Role_in_atk(const std::string& name) const;
    json find_in_trans(int64_t id) const;  // copy or null
    // A skill is in use when its is_use is true or a number other than 0.
    static bool in_use(const json& skill);

    void refreshSkill();
    bool addNewSkill(const std::string& name);
    // The battle copy made again from the stored skills (unscaled until reload_in_atk).
    void reset_battle_copy();
    // Every battle copy's values scaled by its level.
    void reload_in_atk();
    // A skill switched on or off, in the battle copy and in the stored skills; false when the
    // battle copy has no such skill (nothing changed).
    bool set_in_use(const std::string& name, bool on);
    // One level more: the battle copy rescaled from the stored values, and the stored level.
    bool raise_level(const std::string& name);
    // The battle copy's level set to lv (the panel caps it); the stored skill stays.
    void set_battle_level(const std::string& name, int64_t lv);
    // Skills in use first, the rest after, each in its order: the order the skill roll walks.
    void put_in_use_first();

    // Per-level values of a json_array: index 1 .. n-1 for n == 2, 1 .. n-2 for n >= 3.
    static void scale_values(json& values, double lv, const json* unscaled = nullptr);

private:
    friend struct StoreTestAccess;  // tests only: tests/database/StoreTestAccess.h
    game::Game& game_;
    bool loaded_ = false;
    json all_skill_ = json::array();
    json all_book_ = json::object();
    json all_transkill_ = json::object();
    json all_field_ = json::array();
    json role_skill_ = json::array();
    json in_atk_ = json::array();
    uint64_t skill_mark_ = 0;
    json& stored_rec() { ++skill_mark_; return role_skill_; }
    json* stored_skill(const std::string& name);
    json* battle_skill(const std::string& name);
    void sync_and_copy(bool cap_levels);
    void reload_temp_skill(json& in_atk, const json& stored);
    const json* catalogue(const std::string& name) const;
};

// Rules of the transfer skills, read by the transfer screen and the transfer-skill screen.
namespace transfer {

constexpr int64_t kStartLv = 1;  // level of every transfer skill right after the transfer

// Job j owns the transfer skills 3j + 1 to 3j + 3.
std::vector<int64_t> skill_ids(int64_t job);
// `info` with each "{}" filled by the next value of `row`. A row shorter than the text starts
// over from its first value: one value may serve two effects of the same skill.
std::string fill_info(const std::string& info, const util::json& row);
// Row `lv` (1-based, kept inside the table) of a transfer skill record's `array`; null without rows.
util::json row_of(const util::json& skill, int64_t lv);
// Number of level rows of a transfer skill record.
int64_t max_lv(const util::json& skill);

}  // namespace transfer
